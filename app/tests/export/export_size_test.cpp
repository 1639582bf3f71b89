// The export panel's size figure against the file a real export then writes at the same settings,
// on camera-like media with a music track (noisy, moving pictures like a phone's, and sound).
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <fmt/format.h>

#include "app/tests/export_support.hpp"
#include "app/vexel/export/export_size.hpp"
#include "media/export/run.hpp"
#include "media/export/size_estimate.hpp"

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

// A smooth moving picture as a phone films a plain wall or sky: little grain, so an encoder on its
// own for a few seconds spends far under its rate, though the whole file keeps it.
fs::path smooth_clip(double seconds) {
    const std::string t = fmt::format("{:g}", seconds);
    return testsupport::make_media(
        "smooth-720x1280-" + t + "s.mp4",
        {"-f", "lavfi", "-i", "gradients=s=720x1280:rate=30:speed=0.02", "-t", t, "-c:v", "libx264", "-preset",
         "ultrafast", "-crf", "12", "-g", "30", "-pix_fmt", "yuv420p"});
}

// One picture held still, as a photo is: far too plain to spend the rate.
fs::path still_clip(double seconds) {
    const std::string t = fmt::format("{:g}", seconds);
    return testsupport::make_media(
        "still-720x1280-" + t + "s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=720x1280:rate=1,loop=loop=-1:size=1,fps=30", "-t", t, "-c:v", "libx264",
         "-preset", "ultrafast", "-crf", "12", "-g", "30", "-pix_fmt", "yuv420p"});
}

// A phone's photo: a detailed picture with grain, 1080×1920.
fs::path photo() {
    return testsupport::make_media(
        "photo-1080x1920.png",
        {"-f", "lavfi", "-i", "testsrc2=size=1080x1920,noise=alls=8:allf=t", "-frames:v", "1", "-update", "1"});
}

core::Project phone_project(double seconds, const fs::path& picture, bool camera_sound) {
    core::Project p = core::new_project("Phone");
    core::Asset v;
    v.id = "cam";
    v.name = "phone.mp4";
    v.kind = core::AssetKind::Video;
    v.duration = seconds;
    v.width = 720;
    v.height = 1280;
    v.has_audio = camera_sound;
    v.src = picture.string();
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

// Captions burned in all along, a line of four words every two seconds.
void add_captions(core::Project& p, double seconds) {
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

// The figure against the file a real export writes at the same settings, over projects measured
// whole and projects measured by samples; within a quarter either way.
TEST(ExportSizeFigure, LandsNearTheRealFile) {
    struct Case {
        const char* what;
        double seconds;
        std::uint32_t short_side;
        core::Project project;
    };
    core::Project short_video = phone_project(10.0, smooth_clip(10.0), false);
    add_captions(short_video, 10.0);
    // A photo for 7 s, then the phone clip: a start that stands for the rest misleads, and the
    // encoder comes out of the photo at its finest quality.
    core::Project photo_then_clip = phone_project(14.0, camera_clip(7.0), false);
    photo_then_clip.assets.at("cam").duration = 7.0;
    photo_then_clip.clips.at("c1").common().start = 7.0;
    photo_then_clip.clips.at("c1").common().duration = 7.0;
    core::Asset picture;
    picture.id = "photo";
    picture.name = "photo.png";
    picture.kind = core::AssetKind::Image;
    picture.width = 1080;
    picture.height = 1920;
    picture.src = photo().string();
    photo_then_clip.assets.emplace(picture.id, picture);
    photo_then_clip.clips.emplace("p1", media_clip("p1", "photo", photo_then_clip.tracks[1].id, 0.0, 7.0));
    // A black second between two pieces of the phone clip.
    core::Project black_gap = phone_project(5.0, camera_clip(5.0), false);
    black_gap.clips.at("c1").common().duration = 2.0;
    black_gap.clips.emplace("c2", media_clip("c2", "cam", black_gap.tracks[1].id, 3.0, 2.0));
    const Case cases[] = {
        {"phone clip and music, 540p, 4 s", 4.0, 540, phone_project(4.0, camera_clip(4.0), true)},
        {"phone clip and music, 540p, 13 s", 13.0, 540, phone_project(13.0, camera_clip(13.0), true)},
        {"a Short: smooth moving picture, music, captions, 1080p, 10 s", 10.0, 1080, std::move(short_video)},
        {"a photo held with music, 540p, 20 s", 20.0, 540, phone_project(20.0, still_clip(20.0), false)},
        {"a photo for 7 s, then a phone clip, 1080p, 14 s", 14.0, 1080, std::move(photo_then_clip)},
        {"a phone clip with a black second, 1080p, 5 s", 5.0, 1080, std::move(black_gap)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.project);
        f.act([&](app::Vexel& v) {
            app::open_export_panel(v);
            v.exporting.panel->quality.short_side = c.short_side;
            app::start_size_estimate(v);
        });
        f.wait_for([&] { return !f.panel().size.running_key; });
        const core::Quality quality = f.panel().quality;
        const auto [known, estimate] = app::cached_export_size(f.vexel(), quality, 0, c.seconds);
        ASSERT_TRUE(known);

        const fs::path out = f.dir.path / "phone.mp4";
        f.windows->answer = platform::PathAnswer(std::optional<fs::path>(out));
        f.act([](app::Vexel& v) { app::open_save_window(v); });
        f.wait_for([&] { return !f.on_screen<app::ExportRunning>(); });
        ASSERT_TRUE(f.on_screen<app::ExportDone>());
        const double written = double(fs::file_size(out));
        std::printf("%s: size figure %.0f bytes, file written %.0f bytes (%.3f)\n", c.what, estimate, written,
                    estimate / written);
        EXPECT_NEAR(estimate / written, 1.0, 0.25);
    }
}

// The same project reads the same figure whatever the machine: measured on one core with one draw
// thread, and on every core with three; a stretch measured whole and one measured by samples.
TEST(ExportSizeFigure, IsTheSameOnAnyNumberOfCores) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &all)) continue;
        CPU_SET(cpu, &one);
        break;
    }
    for (const double seconds : {4.0, 13.0}) {
        SCOPED_TRACE(seconds);
        const core::Project project = phone_project(seconds, camera_clip(seconds), true);
        core::Quality quality = core::DEFAULT_QUALITY;
        quality.short_side = 540;
        const std::atomic<bool> stop{false};
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        media::set_export_workers_for_tests(1);
        const auto on_one = media::estimate_export_bytes(project, quality, 0, seconds, stop);
        ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
        media::set_export_workers_for_tests(3);
        const auto on_all = media::estimate_export_bytes(project, quality, 0, seconds, stop);
        media::set_export_workers_for_tests(0);
        ASSERT_TRUE(on_one && on_all);
        std::printf("%g s: one core %.0f bytes, %d cores %.0f bytes\n", seconds, *on_one, CPU_COUNT(&all), *on_all);
        EXPECT_EQ(*on_one, *on_all);
    }
}

}  // namespace
}  // namespace export_size_test
