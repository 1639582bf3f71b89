#pragma once
// Projects as people make Shorts, shared by the export tests and the size figure's bench: a phone-like
// picture on the video track with music under it, captions burned in, and the corpus the figure is
// held to against the real file.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/export/settings.hpp"
#include "core/project.hpp"
#include "tests/support/media_fixtures.hpp"

namespace export_test {

inline core::Clip media_clip(std::string id, std::string asset, std::string track, double start, double length) {
    core::MediaClip c;
    c.id = std::move(id);
    c.asset_id = std::move(asset);
    c.track_id = std::move(track);
    c.start = start;
    c.duration = length;
    return core::Clip(std::move(c));
}

// A file as an asset: a 720×1280 clip, a 1080×1920 photo or a sound.
inline void add_phone_asset(core::Project& p, std::string id, core::AssetKind kind, const std::filesystem::path& src,
                            double seconds, bool sound) {
    core::Asset a;
    a.id = id;
    a.name = src.filename().string();
    a.kind = kind;
    a.duration = seconds;
    if (kind != core::AssetKind::Audio) {
        a.width = kind == core::AssetKind::Image ? 1080 : 720;
        a.height = kind == core::AssetKind::Image ? 1920 : 1280;
    }
    a.has_audio = sound;
    a.src = src.string();
    p.assets.emplace(id, std::move(a));
}

// `picture` ("cam", with its own sound when `sound`) on the video track and music under it, all along.
inline core::Project phone_project(double seconds, const std::filesystem::path& picture, bool sound) {
    core::Project p = core::new_project("Phone");
    add_phone_asset(p, "cam", core::AssetKind::Video, picture, seconds, sound);
    add_phone_asset(p, "song", core::AssetKind::Audio, testsupport::music_file(seconds), seconds, true);
    p.clips.emplace("c1", media_clip("c1", "cam", p.tracks[1].id, 0, seconds));
    p.clips.emplace("m1", media_clip("m1", "song", p.tracks[2].id, 0, seconds));
    return p;
}

// Captions burned in all along, a line of four words every two seconds.
inline void add_captions(core::Project& p, double seconds) {
    for (int i = 0; i * 2.0 < seconds; ++i) {
        core::CaptionClip c;
        c.id = fmt::format("cap{}", i);
        c.track_id = p.tracks[0].id;
        c.start = i * 2.0;
        c.duration = std::min(2.0, seconds - c.start);
        for (int w = 0; w < 4; ++w) c.words.push_back({fmt::format("word{}", i * 4 + w), w * 0.5, w * 0.5 + 0.45, {}});
        c.preset = "auto";
        c.highlight_color = "#ffd400";
        p.clips.emplace(c.id, core::Clip(std::move(c)));
    }
}

// A Short as people put one together: half of it from a phone's own HEVC film (with its sound), the
// rest an H.264 clip, music under both, captions all along and a title over the first seconds.
inline core::Project mixed_project(double seconds) {
    const double half = seconds * 0.5;
    core::Project p = phone_project(seconds, testsupport::phone_clip(half), true);
    p.assets.at("cam").duration = half;
    p.clips.at("c1").common().start = half;
    p.clips.at("c1").common().duration = half;
    add_phone_asset(p, "film", core::AssetKind::Video, testsupport::phone_hevc_clip(half), half, true);
    p.assets.at("film").width = 1080;
    p.assets.at("film").height = 1920;
    p.clips.emplace("f1", media_clip("f1", "film", p.tracks[1].id, 0, half));
    add_captions(p, seconds);
    p.tracks.push_back(core::Track::create(core::TrackKind::Text, "Titles"));
    core::TextClip title;
    title.id = "title";
    title.track_id = p.tracks.back().id;
    title.start = 0;
    title.duration = std::min(3.0, seconds);
    title.text = "Weekend in the hills";
    p.clips.emplace(title.id, core::Clip(std::move(title)));
    return p;
}

struct SizeCase {
    std::string what;
    double seconds = 0;
    std::uint32_t short_side = 1080;
    core::Project project;
    core::ExportFormat format = core::ExportFormat::Mp4;
};

// Stretches measured whole at the export's size and longer ones measured by trials on smaller
// frames: rich pictures (the phone clip) and plain ones (the photo held) for half a minute or more, and a photo
// that leaves its rate to the clip after it (a start that stands for the rest misleads, and the
// encoder comes out of the photo spending far over its rate). Row `row` makes only its own media.
inline constexpr std::size_t kSizeCorpusRows = 10;
inline SizeCase size_case(std::size_t row) {
    switch (row) {
    case 0: return {"phone clip and music, 540p, 4 s", 4, 540, phone_project(4, testsupport::phone_clip(4), true)};
    case 1: return {"phone clip and music, 540p, 13 s", 13, 540, phone_project(13, testsupport::phone_clip(13), true)};
    case 2: {
        core::Project short_video = phone_project(10, testsupport::smooth_phone_clip(10), false);
        add_captions(short_video, 10);
        return {"a Short: smooth moving picture, music, captions, 1080p, 10 s", 10, 1080, std::move(short_video)};
    }
    case 3:
        return {"a photo held with music, 540p, 20 s", 20, 540,
                phone_project(20, testsupport::still_phone_clip(20), false)};
    case 4: {
        core::Project photo_then_clip = phone_project(14, testsupport::phone_clip(7), false);
        photo_then_clip.assets.at("cam").duration = 7;
        photo_then_clip.clips.at("c1").common().start = 7;
        photo_then_clip.clips.at("c1").common().duration = 7;
        add_phone_asset(photo_then_clip, "photo", core::AssetKind::Image, testsupport::phone_photo(), 0, false);
        photo_then_clip.clips.emplace("p1", media_clip("p1", "photo", photo_then_clip.tracks[1].id, 0, 7));
        return {"a photo for 7 s, then a phone clip, 1080p, 14 s", 14, 1080, std::move(photo_then_clip)};
    }
    case 5: {
        // A black second between two pieces of the phone clip.
        core::Project black_gap = phone_project(5, testsupport::phone_clip(5), false);
        black_gap.clips.at("c1").common().duration = 2;
        black_gap.clips.emplace("c2", media_clip("c2", "cam", black_gap.tracks[1].id, 3, 2));
        return {"a phone clip with a black second, 1080p, 5 s", 5, 1080, std::move(black_gap)};
    }
    case 6: return {"phone clip and music, 540p, 30 s", 30, 540, phone_project(30, testsupport::phone_clip(30), true)};
    case 7:
        return {"a photo held with music, 540p, 30 s", 30, 540,
                phone_project(30, testsupport::still_phone_clip(30), false)};
    case 8:
        // HEVC's encoder holds a picture held still at a high quantizer while it spends little.
        return {"a photo held with music, HEVC, 540p, 60 s", 60, 540,
                phone_project(60, testsupport::still_phone_clip(60), false), core::ExportFormat::Hevc};
    case 9:
        return {"a phone's HEVC film, then an H.264 clip, music, captions, a title, 1080p, 24 s", 24, 1080,
                mixed_project(24)};
    }
    throw std::out_of_range("the size corpus has no row " + std::to_string(row));
}

inline std::vector<SizeCase> size_corpus() {
    std::vector<SizeCase> rows;
    for (std::size_t row = 0; row < kSizeCorpusRows; ++row) rows.push_back(size_case(row));
    return rows;
}

}  // namespace export_test
