// The export panel's size figure against the file a real export then writes at the same settings,
// on camera-like media with a music track (noisy, moving pictures like a phone's, and sound).
#include <cstdio>

#include <fmt/format.h>

#include "app/tests/export_support.hpp"
#include "app/vexel/export/export_size.hpp"

namespace export_size_test {
namespace {

using namespace export_test;

// A phone-like clip: moving test picture with grain that changes every frame, its own sound.
fs::path camera_clip(double seconds) {
    const std::string t = fmt::format("{:g}", seconds);
    return testsupport::make_media(
        "camera-720x1280-" + t + "s.mp4",
        {"-f",       "lavfi",     "-i",       "testsrc2=size=720x1280:rate=30,noise=alls=8:allf=t",
         "-f",       "lavfi",     "-i",       "sine=frequency=330:sample_rate=48000",
         "-t",       t,           "-c:v",     "libx264",
         "-preset",  "ultrafast", "-b:v",     "4M",
         "-pix_fmt", "yuv420p",   "-c:a",     "aac",
         "-b:a",     "128k",      "-shortest"});
}

// Music: pink noise in stereo, as busy as a song for the sound encoder.
fs::path music_track(double seconds) {
    const std::string t = fmt::format("{:g}", seconds);
    return testsupport::make_media("music-" + t + "s.m4a",
                                   {"-f", "lavfi", "-i", "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3", "-ac",
                                    "2", "-t", t, "-c:a", "aac", "-b:a", "160k"});
}

core::Project phone_project(double seconds) {
    core::Project p = core::new_project("Phone");
    core::Asset v;
    v.id = "cam";
    v.name = "phone.mp4";
    v.kind = core::AssetKind::Video;
    v.duration = seconds;
    v.width = 720;
    v.height = 1280;
    v.has_audio = true;
    v.src = camera_clip(seconds).string();
    p.assets.emplace(v.id, v);
    core::Asset m;
    m.id = "song";
    m.name = "song.m4a";
    m.kind = core::AssetKind::Audio;
    m.duration = seconds;
    m.has_audio = true;
    m.src = music_track(seconds).string();
    p.assets.emplace(m.id, m);
    p.clips.emplace("c1", media_clip("c1", "cam", p.tracks[1].id, 0, seconds));
    p.clips.emplace("m1", media_clip("m1", "song", p.tracks[2].id, 0, seconds));
    return p;
}

// A short stretch is measured whole; a longer one (over 12 s) from a sample of its start.
TEST(ExportSizeFigure, LandsNearTheRealFile) {
    for (const double seconds : {4.0, 13.0}) {
        SCOPED_TRACE(seconds);
        Fixture f(phone_project(seconds));
        f.act([](app::Vexel& v) {
            app::open_export_panel(v);
            v.exporting.panel->quality.short_side = 540;
            app::start_size_estimate(v);
        });
        f.wait_for([&] { return !f.panel().size.running_key; });
        const core::Quality quality = f.panel().quality;
        const auto [known, estimate] = app::cached_export_size(f.vexel(), quality, 0, seconds);
        ASSERT_TRUE(known);

        const fs::path out = f.dir.path / "phone.mp4";
        f.windows->answer = platform::PathAnswer(std::optional<fs::path>(out));
        f.act([](app::Vexel& v) { app::open_save_window(v); });
        f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
        ASSERT_TRUE(f.on_screen<app::ExportDone>());
        const double written = double(fs::file_size(out));
        std::printf("%g s: size figure %.0f bytes, file written %.0f bytes (%.3f)\n", seconds, estimate, written,
                    estimate / written);
        EXPECT_NEAR(estimate / written, 1.0, 0.25);
    }
}

}  // namespace
}  // namespace export_size_test
