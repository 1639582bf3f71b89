#pragma once
// Projects of every shape a person may ask about, drawn from a seed over the document's own kinds and
// fields: a main track of videos, photos or one talk cut in pieces (some under a frame or under a fade's
// length, some muted, at another speed, faded or with a look), no music or one or two songs, a narration
// or none, no title or several, captions or none, a shape and a bleep or none, any track maybe locked,
// and nothing, one or several clips selected with the playhead at 0, inside a clip or past the end.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/vexel/assistant/setting_names.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/chat.hpp"
#include "core/forms/text_style.hpp"
#include "core/tests/ops_support.hpp"
#include "media/compose/clip_look.hpp"

namespace shaped_project {

using namespace opstest;

struct Shaped {
    core::Project project;
    std::vector<std::string> selected;
    double playhead = 0.0;
    std::string shape;  // the draw in words, for a failure's message
    // How the chat names each clip ("p1" -> "“clip1.mp4”"); the clips of one name in one group (the
    // captions' lines are one thing to the person).
    std::vector<std::pair<std::string, std::string>> words;
};

class Draw {
public:
    explicit Draw(unsigned seed) : rng_(seed) {}
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }
    int upto(int n) { return std::uniform_int_distribution<int>(0, n)(rng_); }
    template <typename T>
    T of(std::initializer_list<T> xs) {
        return *(xs.begin() + upto(static_cast<int>(xs.size()) - 1));
    }

private:
    std::mt19937 rng_;
};

// A media clip's fields a person may have set already.
inline void dress(Draw& d, core::MediaClip& m, std::string& shape, bool picture) {
    if (d.chance(0.2)) m.speed = d.of({0.5, 2.0}), shape += fmt::format(" speed {}", m.speed);
    if (d.chance(0.2)) m.volume = d.of({0.0, 0.4, 1.5}), shape += fmt::format(" volume {}", m.volume);
    if (d.chance(0.2)) m.audio_muted = true, shape += " muted";
    if (d.chance(0.2)) m.fade_in = m.fade_out = std::min(0.5, m.duration / 2), shape += " faded";
    if (picture && d.chance(0.2)) {
        core::Clip c = m;
        media::write_clip_look(c, core::ClipLook{.filter = std::string(d.of({"warm", "vintage"}))});
        m = *c.get_if<core::MediaClip>();
        shape += " look";
    }
}

inline core::Track named_track(std::string id, core::TrackKind kind, std::string name, Draw& d, std::string& shape) {
    core::Track t = track(std::move(id), kind, d.chance(0.12));
    t.name = std::move(name);
    if (t.locked) shape += " [" + t.id + " locked]";
    return t;
}

// The main track: separate files, or one talk in pieces; lengths from under a frame to long.
inline void main_track(Draw& d, Shaped& s, bool& pieces_of_one) {
    const int count = d.of({0, 1, 2, 3, 4});
    pieces_of_one = count > 1 && d.chance(0.35);
    if (pieces_of_one) s.project.assets.emplace("talk", asset("talk", AssetKind::Video, 200.0, true, "talk.mp4"));
    double at = 0.0;
    for (int i = 1; i <= count; ++i) {
        const double length = d.of({0.02, 0.4, 3.0, 8.0, 12.5});
        const bool photo = !pieces_of_one && d.chance(0.3);
        const std::string id = fmt::format("p{}", i);
        std::string asset_id = "talk";
        if (!pieces_of_one) {
            asset_id = "a" + id;
            const std::string file = photo ? fmt::format("photo{}.jpg", i) : fmt::format("clip{}.mp4", i);
            s.project.assets.emplace(asset_id, photo ? asset(asset_id, AssetKind::Image, 0.0, false, file)
                                                     : asset(asset_id, AssetKind::Video, 30.0, true, file));
        }
        core::MediaClip m = opstest::media(id, "main", at, length, asset_id);
        if (pieces_of_one) m.source_in = at;
        s.shape += fmt::format(" {}:{}{}s", id, photo ? "photo " : "", length);
        dress(d, m, s.shape, true);
        put(s.project, m);
        at += length;
    }
}

inline void sound_tracks(Draw& d, Shaped& s) {
    const int songs = d.of({0, 1, 2});
    double at = 0.0;
    for (int i = 1; i <= songs; ++i) {
        const std::string id = fmt::format("m{}", i);
        s.project.assets.emplace("s" + id, asset("s" + id, AssetKind::Audio, 90.0, true, fmt::format("song{}.mp3", i)));
        core::MediaClip m = opstest::media(id, "music", at, d.of({0.3, 10.0, 40.0}), "s" + id);
        s.shape += fmt::format(" {}:{}s", id, m.duration);
        dress(d, m, s.shape, false);
        at += m.duration;
        put(s.project, m);
    }
    if (d.chance(0.4)) {
        s.project.assets.emplace("said", asset("said", AssetKind::Audio, 1.23, true, "Narration 1"));
        core::MediaClip v = opstest::media("v1", "voice", d.of({0.0, 0.9}), 1.23, "said");
        dress(d, v, s.shape, false);
        s.shape += " v1";
        put(s.project, v);
    }
}

inline void words_tracks(Draw& d, Shaped& s, double end) {
    const int titles = d.of({0, 0, 1, 3});
    for (int i = 1; i <= titles; ++i) {
        core::TextClip t = text(fmt::format("t{}", i), "text", (i - 1) * 2.0, d.of({0.3, 3.0}));
        t.text = fmt::format("Title {}", i);
        s.shape += " " + t.id;
        put(s.project, t);
    }
    if (end > 0 && d.chance(0.5)) {
        const int lines = d.of({1, 3});
        for (int i = 1; i <= lines; ++i) {
            core::CaptionClip c;
            c.id = fmt::format("k{}", i);
            c.track_id = "caps";
            c.start = end * (i - 1) / lines;
            c.duration = end / lines;
            c.words.push_back({fmt::format("line {}", i), 0.0, c.duration, {}});
            put(s.project, c);
        }
        s.shape += fmt::format(" {} captions", lines);
    }
    if (d.chance(0.2)) {
        core::ShapeClip sh;
        sh.id = "h1", sh.track_id = "shapes", sh.start = 0.0, sh.duration = 2.0, sh.shape = "arrow";
        put(s.project, sh);
        s.shape += " shape";
    }
}

inline double end_of(const core::Project& p) {
    double end = 0.0;
    for (const auto& [id, clip] : p.clips) end = std::max(end, clip.start() + clip.duration());
    return end;
}

// How the chat names each clip: its file's name, told apart by where it sits when a file has several
// clips; a title by its words; the captions as one; a shape by what it draws.
inline void name_clips(Shaped& s) {
    const auto tenths = [](double t) { return core::format_step_number(std::round(t * 10.0) / 10.0); };
    for (const auto& [id, clip] : s.project.clips) {
        if (const auto* m = clip.get_if<core::MediaClip>()) {
            const std::string name = "\u201c" + s.project.assets.at(m->asset_id).name + "\u201d";
            const bool shared = std::ranges::count_if(s.project.clips, [&](const auto& c) {
                                    const auto* o = c.second.template get_if<core::MediaClip>();
                                    return o != nullptr && o->asset_id == m->asset_id;
                                }) > 1;
            s.words.emplace_back(
                id, shared ? name + " (" + tenths(m->start) + "-" + tenths(m->start + m->duration) + " s)" : name);
        } else if (const auto* t = clip.get_if<core::TextClip>()) {
            s.words.emplace_back(id, "the title \u201c" + t->text + "\u201d");
        } else if (clip.is<core::CaptionClip>()) {
            s.words.emplace_back(id, "the captions");
        } else if (const auto* shape = clip.get_if<core::ShapeClip>()) {
            s.words.emplace_back(id, "\u201c" + shape->shape + "\u201d");  // the shape by what it draws
        }
    }
}

// Some video and picture clips with the step language's settings at, or just inside, an end of their
// ranges. Drawn apart from the rest of the shape, so the other draws stay as they were.
inline void held_at_an_edge(unsigned seed, Shaped& s) {
    Draw d(seed * 7919u + 1u);
    std::vector<std::string> ids;
    for (const auto& [id, clip] : s.project.clips)
        if (clip.is<core::MediaClip>() && clip.track_id() == "main") ids.push_back(id);
    for (const std::string& id : ids) {
        if (!d.chance(0.5)) continue;
        s.shape += " " + id + " at edges";
        for (const core::SetSettingSpec& row : core::set_settings()) {
            const std::optional<app::SettingTarget> target = app::set_setting_from_name(row.name);
            if (!target || row.name.starts_with("text-") || !d.chance(0.6)) continue;
            const double inside = (row.max - row.min) * d.of({0.0, 0.05});
            const double value = d.chance(0.5) ? row.max - inside : row.min + inside;
            app::set_slider_value(static_cast<app::SliderKind>(target->kind), s.project.clips.at(id),
                                  value / target->divisor, 0.0);
        }
    }
}

// Some titles at other sizes and places than the usual, some at an end of those settings' ranges, drawn
// apart like the settings above.
inline void titles_apart(unsigned seed, Shaped& s) {
    Draw d(seed * 104729u + 3u);
    const std::optional<core::SettingRange> size = core::set_setting_range("text-size");
    const std::optional<core::SettingRange> place = core::set_setting_range("text-position");
    if (!size || !place) return;
    std::vector<std::string> titles;
    for (const auto& [id, clip] : s.project.clips)
        if (clip.is<core::TextClip>()) titles.push_back(id);
    for (const std::string& id : titles) {
        if (!d.chance(0.7)) continue;
        auto* t = s.project.clips.at(id).get_if<core::TextClip>();
        const double share = d.of({size->min, 45.0, 100.0, 180.0, size->max}) / 100.0;
        core::JsonObject style;
        style.insert("size", core::JsonValue(share * core::TextStyle::default_style().size));
        t->style = core::JsonValue(std::move(style));
        t->transform.y = d.of({place->min, 30.0, 70.0, place->max}) / 100.0;
        s.shape += fmt::format(" {} at {:.0f}% {:.0f}", id, share * 100.0, t->transform.y * 100.0);
    }
}

inline Shaped shaped(unsigned seed) {
    Draw d(seed);
    Shaped s;
    s.project = empty_project();
    s.project.settings.magnetic = d.chance(0.6);
    s.shape = fmt::format("seed {}{}:", seed, s.project.settings.magnetic.value_or(false) ? " magnet" : "");
    s.project.tracks = {named_track("text", TrackKind::Text, "Text 1", d, s.shape),
                        named_track("caps", TrackKind::Text, "Captions", d, s.shape),
                        named_track("shapes", TrackKind::Video, "Shapes", d, s.shape),
                        named_track("main", TrackKind::Video, "Layer 1", d, s.shape),
                        named_track("music", TrackKind::Audio, "Audio 1", d, s.shape),
                        named_track("voice", TrackKind::Audio, "Voice", d, s.shape)};
    bool pieces_of_one = false;
    main_track(d, s, pieces_of_one);
    sound_tracks(d, s);
    words_tracks(d, s, end_of(s.project));
    if (pieces_of_one && s.project.clips.contains("t1") && d.chance(0.5)) {
        s.project.clips.at("p1").common().link_id = "first";
        s.project.clips.at("t1").common().link_id = "first";
        s.shape += " t1 linked to p1";
    }
    std::vector<std::string> ids;
    for (const auto& [id, clip] : s.project.clips) ids.push_back(id);
    const int picked = ids.empty() ? 0 : d.of({0, 1, 1, 2});
    for (int i = 0; i < picked; ++i)
        if (const std::string& id = ids[d.upto(static_cast<int>(ids.size()) - 1)];
            std::ranges::find(s.selected, id) == s.selected.end())
            s.selected.push_back(id);
    const double end = end_of(s.project);
    s.playhead = d.of({0.0, end / 2, end + 5.0});
    s.shape += fmt::format(" | selected {} | playhead {:.3g}", fmt::join(s.selected, ","), s.playhead);
    held_at_an_edge(seed, s);
    titles_apart(seed, s);
    name_clips(s);
    return s;
}

}  // namespace shaped_project
