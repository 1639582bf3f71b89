// An edit that makes a clip of the magnetic main track longer moves what follows it along: no other
// clip loses the head of its footage or any of its length. The clips are drawn from every kind a clip
// can be, at lengths under a frame, of a frame and longer, at several frame rates.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/ops/freeze.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/speed.hpp"
#include "core/ops/trim.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// The clip of alternative I of the clip variant, on the main track; a media clip shows `asset_id`.
template <std::size_t I>
Clip drawn_clip(const std::string& id, double start, double length, const std::string& asset_id) {
    std::variant_alternative_t<I, Clip::Variant> c{};
    c.id = id;
    c.track_id = "main";
    c.start = start;
    c.duration = length;
    if constexpr (std::is_same_v<decltype(c), MediaClip>) c.asset_id = asset_id;
    return Clip(std::move(c));
}

template <std::size_t... I>
std::vector<std::function<Clip(const std::string&, double, double, const std::string&)>> every_kind(
    std::index_sequence<I...>) {
    return {drawn_clip<I>...};
}

// The kinds: each alternative of the variant, and a media clip of each asset kind a video track takes.
struct Kind {
    std::string name;
    std::function<Clip(const std::string&, double, double, const std::string&)> make;
    std::string asset_id;
};

std::vector<Kind> clip_kinds() {
    const auto makers = every_kind(std::make_index_sequence<std::variant_size_v<Clip::Variant>>{});
    std::vector<Kind> out;
    for (std::size_t i = 0; i < makers.size(); ++i) {
        const Clip probe = makers[i]("x", 0, 1, "");
        if (!probe.is<MediaClip>()) {
            out.push_back({fmt::format("kind {}", i), makers[i], ""});
            continue;
        }
        for (const AssetKind a : {AssetKind::Video, AssetKind::Audio, AssetKind::Image})
            if (a != AssetKind::Audio)
                out.push_back({std::string(asset_kind_name(a)), makers[i], std::string(asset_kind_name(a))});
    }
    return out;
}

// What a clip keeps of its source: the in-point, the length, and the speed its length comes from.
struct Kept {
    double source_in = 0.0;
    double duration = 0.0;
};

std::map<std::string, Kept> kept(const Project& p) {
    std::map<std::string, Kept> out;
    for (const auto& [id, c] : p.clips) {
        const auto* m = c.get_if<MediaClip>();
        out[id] = {m != nullptr ? m->source_in : 0.0, c.duration()};
    }
    return out;
}

// Each video clip's sound laid under it on the sound track, linked to it.
void with_sound(Project& p, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        auto* m = p.clips.at(id).get_if<MediaClip>();
        if (m == nullptr || p.assets.at(m->asset_id).kind != AssetKind::Video) continue;
        m->link_id = "link " + id;
        MediaClip sound = *m;
        sound.id = id + " sound";
        sound.track_id = "sound";
        put(p, sound);
    }
}

using Edit = std::function<void(Project&, const std::string&)>;

// Every edit that can make a clip longer, each as the editor makes it (the clean-up pass after it).
std::vector<std::pair<std::string, Edit>> lengthening_edits() {
    const auto one = [](const std::string& id) { return std::vector<std::string>{id}; };
    return {
        {"slower", [](Project& p, const std::string& id) { set_clip_speed(p, id, 0.5); }},
        {"faster", [](Project& p, const std::string& id) { set_clip_speed(p, id, 3.0); }},
        {"speeds slower", [=](Project& p, const std::string& id) { set_clips_speed(p, one(id), 0.4); }},
        {"speeds faster", [=](Project& p, const std::string& id) { set_clips_speed(p, one(id), 2.0); }},
        {"speed by", [=](Project& p, const std::string& id) { set_clips_speed_by(p, one(id), 1.5); }},
        {"ramp",
         [](Project& p, const std::string& id) {
             apply_ramp(p, id, std::vector<double>{0.5, 2.0, 0.3});
         }},
        {"end out",
         [](Project& p, const std::string& id) {
             const Clip& c = p.clips.at(id);
             (void)trim_edge(p, id, TrimEdge::End, c.start() + c.duration() + 0.7);
         }},
        {"start out",
         [](Project& p, const std::string& id) {
             (void)trim_edge(p, id, TrimEdge::Start, p.clips.at(id).start() - 0.7);
         }},
        {"new video", [](Project& p, const std::string& id) { (void)replace_clip_media(p, id, "long"); }},
        {"new photo", [](Project& p, const std::string& id) { (void)replace_clip_media(p, id, "image"); }},
    };
}

}  // namespace

TEST(OpsLengthenMagnet, WhatFollowsMovesAlongAndKeepsItsFootage) {
    std::vector<std::string> faults;
    for (const std::uint32_t fps : {24u, 25u, 30u, 50u, 60u}) {
        const double frame = 1.0 / fps;
        for (const Kind& kind : clip_kinds()) {
            for (const double length : {0.3 * frame, 0.6 * frame, frame, 1.5 * frame, 2.0}) {
                for (const auto& [edit_name, edit] : lengthening_edits()) {
                    Project p = empty_project();
                    p.settings.fps = fps;
                    p.settings.magnetic = true;
                    p.tracks = {track("words", TrackKind::Text), track("main", TrackKind::Video),
                                track("sound", TrackKind::Audio)};
                    p.assets.emplace("video", asset("video", AssetKind::Video, 100.0));
                    p.assets.emplace("image", asset("image", AssetKind::Image, 0.0, false));
                    p.assets.emplace("long", asset("long", AssetKind::Video, 40.0));
                    MediaClip before = media("before", "main", 0, 1.0, "video");
                    before.source_in = 3.0;
                    put(p, before);
                    put(p, kind.make("grown", 1.0, length, kind.asset_id));
                    MediaClip next = media("next", "main", 1.0 + length, 2.0, "video");
                    next.source_in = 1.0;
                    put(p, next);
                    put(p, media("last", "main", 3.0 + length, length, "image"));
                    with_sound(p, {"before", "grown", "next"});
                    put(p, text("title", "words", 1.2 + length, 0.5));
                    (void)resolve_overlaps(p);
                    const std::map<std::string, Kept> was = kept(p);
                    edit(p, "grown");
                    (void)resolve_overlaps(p);
                    for (const auto& [id, k] : was) {
                        if (id.starts_with("grown")) continue;  // the edited clip and its own sound
                        const std::string where =
                            fmt::format("{} fps, {} clip of {:.4f} s, {}: {}", fps, kind.name, length, edit_name, id);
                        const auto it = p.clips.find(id);
                        if (it == p.clips.end()) {
                            faults.push_back(where + " went");
                            continue;
                        }
                        const auto* m = it->second.get_if<MediaClip>();
                        const double in = m != nullptr ? m->source_in : 0.0;
                        if (std::abs(in - k.source_in) > 1e-9 || std::abs(it->second.duration() - k.duration) > 1e-9)
                            faults.push_back(fmt::format("{} in {:.4f} -> {:.4f}, length {:.4f} -> {:.4f}", where,
                                                         k.source_in, in, k.duration, it->second.duration()));
                    }
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " clips lost footage, first ones:\n"
                                << fmt::format(
                                       "{}",
                                       fmt::join(faults.begin(),
                                                 faults.begin() + std::min<std::size_t>(faults.size(), 12), "\n"));
}
