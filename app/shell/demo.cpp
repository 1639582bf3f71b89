/*
 * Builds a sample project in memory from fixed tables, in dependency order: assets first, then the
 * video cuts and music that refer to them by id, then captions placed straight into the clip map.
 * Video clips go through the editor's own add and magnet operations, while caption times are
 * computed here. The cuts add up to 27.5 s, and the music is trimmed to match.
 */
#include "app/shell/demo.hpp"

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "core/graphics/clip_geometry.hpp"
#include "core/graphics/project_summary.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/magnet.hpp"

namespace app {

core::Project demo_project() {
    core::Project p = core::new_project("Podcast ep. 42 — the best part");

    struct DemoMedium {
        const char* id;
        core::AssetKind kind;
        const char* name;
        double duration;
    };
    constexpr std::array<DemoMedium, 3> media{{{"ep42", core::AssetKind::Video, "ep42.mp4", 3492},
                                               {"broll", core::AssetKind::Video, "b-roll.mp4", 12},
                                               {"music", core::AssetKind::Audio, "lofi-beat.mp3", 120}}};
    for (const DemoMedium& m : media) {
        core::Asset a = core::demo_asset(m.id, m.kind, m.name, m.duration);
        // The Home card and the media list show the file name, so the demo's source carries it.
        a.src = std::string("local:") + m.name;
        p.assets.emplace(a.id, std::move(a));
    }

    // Relies on new_project() supplying at least three tracks, used here as captions, video and
    // audio in that order.
    p.tracks[0].name = "Captions";
    const std::string captions_track = p.tracks[0].id;
    const std::string video_track = p.tracks[1].id;
    const std::string audio_track = p.tracks[2].id;

    struct Cut {
        const char* asset;
        double from;
        double length;
    };
    // Asset, start within the source and length, in seconds: the first cut plays ep42 from 1834 to
    // 1843.
    constexpr std::array<Cut, 3> cuts{{{"ep42", 1834, 9}, {"ep42", 1900, 11}, {"broll", 0, 7.5}}};
    for (const Cut& c : cuts) {
        const auto id = core::add_asset_clip(p, c.asset, video_track, std::nullopt);
        if (!id) continue;  // cannot happen: the asset and the track were just made
        auto& clip = *p.clips.at(*id).get_if<core::MediaClip>();
        clip.duration = c.length;
        clip.source_in = c.from;
        // Runs after each cut has its final length, so the magnet works with 9, 11 or 7.5 s, and
        // before the next clip is added.
        core::apply_magnet(p);
    }

    constexpr double length = 9 + 11 + 7.5;
    if (const auto music = core::add_asset_clip(p, "music", audio_track, 0.0))
        p.clips.at(*music).common().duration = length;

    constexpr std::array<const char*, 7> phrases{"So the real",    "thing is",   "this is insane", "honestly nobody",
                                                 "talks about it", "until it's", "too late"};
    double start = 0.0;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        // Spans cycle through 3.0, 3.6 and 4.2 s; the seven add up to 24.6 s, so the last caption
        // ends before the 27.5 s video does.
        const double span = 3.0 + 0.6 * static_cast<double>(i % 3);
        std::vector<std::string> words;
        std::istringstream in(phrases[i]);
        for (std::string w; in >> w;) words.push_back(w);
        core::CaptionClip c;
        c.id = core::new_id();
        c.track_id = captions_track;
        c.start = start;
        c.duration = span;
        c.origin = "ai";
        // Each word gets an equal share: "this is insane" has 4.2 s for three words, 1.4 s each.
        // The phrases must not be blank, or this would divide by zero.
        c.words = core::caption_words_evenly(words, span / static_cast<double>(words.size()));
        c.preset = "highlight";
        c.highlight_color = "#ffd400";
        c.transform = core::Transform{.x = 0.5, .y = 0.68, .scale = 1, .rotation = 0, .opacity = 1};
        // The key is copied out first, because the caption itself is moved into the map on the
        // next line.
        std::string id = c.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(c)));
        start += span;
    }
    return p;
}

}  // namespace app
