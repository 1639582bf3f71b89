#include "core/ops/bleeps.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/markers.hpp"

namespace core {

namespace {

constexpr std::string_view bleeps_track_name = "Bleeps";

double bleep_clamped(double t) { return std::isnan(t) ? 0.0 : std::max(t, 0.0); }

}  // namespace

bool is_bleep_sound(std::string_view sound) {
    return sound == "tone" || sound == "silence" || sound == "boing" || sound == "quack" || sound == "scratch";
}

std::string bleep_sound(const Project& project) {
    const JsonValue* v = project.extra.find("bleepSound");
    if (v != nullptr && v->is_string() && is_bleep_sound(v->as_string())) return v->as_string();
    return "tone";
}

void set_bleep_sound(Project& project, std::string_view sound) {
    if (is_bleep_sound(sound)) project.extra.set("bleepSound", JsonValue(sound));
}

void set_bleep_mask(Project& project, std::string_view mask) {
    if (mask == "first" || mask == "tag" || mask == "none") project.extra.set("bleepMask", JsonValue(mask));
}

std::string bleeps_track(Project& project) {
    for (const Track& t : project.tracks) {
        if (t.kind == TrackKind::Text && t.name == bleeps_track_name) return t.id;
    }
    const std::string id = insert_track(project, TrackKind::Text, 0);
    find_track(project, id)->name = std::string(bleeps_track_name);
    return id;
}

std::optional<std::string> add_bleep(Project& project, double start, double end, std::optional<std::string_view> sound,
                                     std::optional<BleepAnchor> anchor) {
    const double fps = effective_fps(project);
    double s = snap_to_frames(bleep_clamped(start), fps);
    double e = snap_to_frames(bleep_clamped(end), fps);
    if (e - s < 1.0 / fps - 1e-6) e = s + 1.0 / fps;
    if (!(e - s > 1e-6)) return std::nullopt;
    const std::string chosen_sound = sound && is_bleep_sound(*sound) ? std::string(*sound) : bleep_sound(project);
    const std::string track = bleeps_track(project);

    std::vector<std::string> merged;
    for (const auto& [id, clip] : project.clips) {
        if (clip.is<BleepClip>() && clip.start() < e - 1e-6 && clip.start() + clip.duration() > s + 1e-6)
            merged.push_back(id);
    }
    bool mute_all = false;
    for (const std::string& id : merged) {
        const Clip& c = project.clips.at(id);
        const double cs = c.start();
        const double ce = cs + c.duration();
        if (!std::isnan(cs)) s = std::min(s, cs);
        if (!std::isnan(ce)) e = std::max(e, ce);
        if (c.get_if<BleepClip>()->mute == "all") mute_all = true;
        project.clips.erase(id);
    }

    BleepClip b;
    b.id = new_id();
    b.track_id = track;
    b.start = s;
    b.duration = e - s;
    b.origin = "user";
    b.keyframes = KeyframesMap{};
    b.sound = chosen_sound;
    b.mute = mute_all ? "all" : "main";
    if (anchor && merged.empty()) {
        b.asset = anchor->asset;
        b.src_start = anchor->src_start;
        b.src_end = anchor->src_end;
    }
    std::string id = b.id;
    project.clips.insert_or_assign(id, Clip(std::move(b)));
    return id;
}

std::optional<std::string> bleep_at(Project& project, std::optional<std::pair<double, double>> range, double playhead,
                                    std::optional<std::string_view> sound) {
    if (range && range->second - range->first > 1e-6) return add_bleep(project, range->first, range->second, sound);
    const double d = duration(project);
    double start = playhead;
    if (d > 0.5) start = std::min(start, d - 0.5);
    start = bleep_clamped(start);
    return add_bleep(project, start, start + 0.5, sound);
}

void set_chapter_markers(Project& project, std::span<const Chapter> chapters) {
    remove_chapter_markers(project.markers);
    for (const Chapter& c : chapters) {
        Marker m;
        m.id = new_id();
        m.time = c.start;
        m.label = c.title;
        m.color = "#4da3ff";
        m.extra.set("chapter", JsonValue(true));
        project.markers.push_back(std::move(m));
    }
    std::stable_sort(project.markers.begin(), project.markers.end(),
                     [](const Marker& a, const Marker& b) { return total_less(a.time, b.time); });
}

}  // namespace core
