#pragma once
// The 2-hour project the drag and undo benchmarks share: 1,800 cuts of one recording on the main
// track, each linked to its sound on an audio track (3,600 clips), and the recording's transcript of
// 18,000 words. Also the deep copy both set an edit's time against, and the UI thread's CPU clock.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <time.h>

#include "core/ids.hpp"
#include "core/ops/transcript.hpp"
#include "core/project.hpp"

namespace benchsupport {

inline constexpr int two_hour_cuts = 1800;
inline constexpr double two_hour_cut_length = 4.0;

// `cuts` makes it longer or shorter with the same 4-second cuts (the frame benchmark's larger sizes);
// without `words` the recording has no transcript (a project of a million clips, as a save sees it).
inline core::Project two_hours(int cuts = two_hour_cuts, bool words = true) {
    core::ScopedIdSeed seed(7);
    core::Project p = core::new_project("Benchmark");
    const std::string video = p.tracks[1].id;
    const std::string audio = p.tracks[2].id;
    core::Asset rec;
    rec.id = "rec";
    rec.kind = core::AssetKind::Video;
    rec.name = "recording.mp4";
    rec.duration = cuts * two_hour_cut_length;
    rec.has_audio = true;
    rec.src = "/home/me/Videos/recording.mp4";
    p.assets[rec.id] = rec;
    if (words) {
        std::vector<core::TranscriptWord> heard;
        for (int i = 0; i < cuts * 10; ++i) heard.push_back({"word" + std::to_string(i % 97), i * 0.4, i * 0.4 + 0.3});
        core::words_to_json(p, "rec", heard, "en");
    }
    for (int i = 0; i < cuts; ++i) {
        const std::string link = core::new_id();
        for (const std::string& track : {video, audio}) {
            core::MediaClip m;
            m.id = core::new_id();
            m.track_id = track;
            m.start = i * two_hour_cut_length;
            m.duration = two_hour_cut_length;
            m.asset_id = "rec";
            m.source_in = i * two_hour_cut_length;
            m.link_id = link;
            std::string id = m.id;
            p.clips.emplace(std::move(id), core::Clip(std::move(m)));
        }
    }
    return p;
}

// A copy in which every clip record and transcript is copied too, as the edit wrapper's snapshot was
// before copies shared them: the reference an edit's time is set against.
inline core::Project deep_copy(const core::Project& p) {
    core::Project out = p;
    for (auto& [id, clip] : out.clips.edit_all())
        clip = std::visit([](const auto& record) { return core::Clip(record); }, std::as_const(clip).variant());
    for (auto& [id, record] : out.transcripts) record = core::JsonValue(record.get());
    return out;
}

// The calling thread's CPU time so far, in seconds.
inline double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace benchsupport
