// The export panel's size figure against the file a real export then writes at the same settings,
// on camera-like media with a music track (noisy, moving pictures like a phone's, and sound).
#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "app/tests/export_support.hpp"
#include "app/vexel/export/export_size.hpp"

namespace export_size_test {
namespace {

using namespace export_test;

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
    m.src = testsupport::music_file(seconds).string();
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

// The figure against the file a real export writes at the same settings, within a quarter either
// way, on stretches measured whole at the export's size and on longer ones measured by trials on
// smaller frames: rich pictures (the phone clip) and plain ones (the photo held) for a minute, and
// a photo that leaves its rate to the clip after it.
TEST(ExportSizeFigure, LandsNearTheRealFile) {
    struct Case {
        const char* what;
        double seconds;
        std::uint32_t short_side;
        core::Project project;
    };
    core::Project short_video = phone_project(10.0, testsupport::smooth_phone_clip(10.0), false);
    add_captions(short_video, 10.0);
    // A photo for 7 s, then the phone clip: a start that stands for the rest misleads, and the
    // encoder comes out of the photo spending far over its rate.
    core::Project photo_then_clip = phone_project(14.0, testsupport::phone_clip(7.0), false);
    photo_then_clip.assets.at("cam").duration = 7.0;
    photo_then_clip.clips.at("c1").common().start = 7.0;
    photo_then_clip.clips.at("c1").common().duration = 7.0;
    core::Asset picture;
    picture.id = "photo";
    picture.name = "photo.png";
    picture.kind = core::AssetKind::Image;
    picture.width = 1080;
    picture.height = 1920;
    picture.src = testsupport::phone_photo().string();
    photo_then_clip.assets.emplace(picture.id, picture);
    photo_then_clip.clips.emplace("p1", media_clip("p1", "photo", photo_then_clip.tracks[1].id, 0.0, 7.0));
    // A black second between two pieces of the phone clip.
    core::Project black_gap = phone_project(5.0, testsupport::phone_clip(5.0), false);
    black_gap.clips.at("c1").common().duration = 2.0;
    black_gap.clips.emplace("c2", media_clip("c2", "cam", black_gap.tracks[1].id, 3.0, 2.0));
    const Case cases[] = {
        {"phone clip and music, 540p, 4 s", 4.0, 540, phone_project(4.0, testsupport::phone_clip(4.0), true)},
        {"phone clip and music, 540p, 13 s", 13.0, 540, phone_project(13.0, testsupport::phone_clip(13.0), true)},
        {"a Short: smooth moving picture, music, captions, 1080p, 10 s", 10.0, 1080, std::move(short_video)},
        {"a photo held with music, 540p, 20 s", 20.0, 540,
         phone_project(20.0, testsupport::still_phone_clip(20.0), false)},
        {"a photo for 7 s, then a phone clip, 1080p, 14 s", 14.0, 1080, std::move(photo_then_clip)},
        {"a phone clip with a black second, 1080p, 5 s", 5.0, 1080, std::move(black_gap)},
        {"phone clip and music, 540p, 60 s", 60.0, 540, phone_project(60.0, testsupport::phone_clip(60.0), true)},
        {"a photo held with music, 540p, 60 s", 60.0, 540,
         phone_project(60.0, testsupport::still_phone_clip(60.0), false)},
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

}  // namespace
}  // namespace export_size_test
