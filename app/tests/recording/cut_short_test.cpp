// At start the recordings a killed editor left are finished beside the window and named in a sentence:
// a screen recording still in fragments becomes a plain MP4, a sound take whose header lags its samples
// counts them all, and finished ones are left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/shell_support.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/recording/cut_short.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "gui/test_app.hpp"
#include "media/record/recording_file.hpp"
#include "media/record/wav_writer.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace cut_short_test {
namespace {

namespace fs = std::filesystem;

// A two-second test picture as FFmpeg writes it with `movflags`.
void make_video(const fs::path& file, const std::string& movflags) {
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=30:duration=2 -c:v libx264 "
        "-preset ultrafast -movflags " +
        movflags + " '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(CutShortRecordings, AtStartTheyAreFinishedAndNamedAndFinishedOnesAreLeftAlone) {
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    const fs::path folder = app::recordings_dir(fakes.store_dir);
    fs::create_directories(folder);
    make_video(folder / "Screen 1.mp4", "+frag_keyframe+empty_moov+default_base_moof");
    make_video(folder / "Screen 2.mp4", "+faststart");
    {
        // A take whose header was last written before its last samples.
        auto take = media::WavWriter::create(folder / "Voiceover 1.wav", 48000, 1);
        ASSERT_TRUE(take);
        ASSERT_TRUE(take->write_samples(std::vector<float>(48000 + 4800, 0.5f)));
        ASSERT_TRUE(take->update_header());
        std::vector<float> more(4800, 0.5f);
        ASSERT_TRUE(take->write_samples(more));
        ASSERT_TRUE(take->close());
        std::fstream raw(folder / "Voiceover 1.wav", std::ios::in | std::ios::out | std::ios::binary);
        const unsigned char lagging[4] = {0xa0, 0x86, 0x01, 0x00};  // 100000 bytes: 7600 samples short
        raw.seekp(40);
        raw.write(reinterpret_cast<const char*>(lagging), 4);
    }
    ASSERT_TRUE(media::is_fragmented_mp4(folder / "Screen 1.mp4"));
    gui::TestApp t;
    auto view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
    gui::Task<void> task = t.app().foreground().spawn(app::keep_cut_short_recordings(view.downgrade(), t.app()));
    t.run_until_parked();
    EXPECT_EQ(status_of(vexeltest::read_view(t.app(), view)).text,
              "2 recordings were cut short when Korvane last closed. What they recorded is kept in " + folder.string() +
                  ": “Screen 1.mp4”, “Voiceover 1.wav”. Add them with Import.");
    EXPECT_FALSE(media::is_fragmented_mp4(folder / "Screen 1.mp4"));
    std::ifstream header(folder / "Voiceover 1.wav", std::ios::binary);
    unsigned char h[44] = {};
    header.read(reinterpret_cast<char*>(h), 44);
    const std::uint32_t counted = h[40] | h[41] << 8 | h[42] << 16 | std::uint32_t(h[43]) << 24;
    EXPECT_EQ(counted, 2u * (48000 + 4800 + 4800)) << "the take's header still lags its samples";
    EXPECT_EQ(app::cut_short_recordings_text({folder / "Screen 3.mp4"}, folder),
              "A recording was cut short when Korvane last closed. What it recorded is kept as “Screen 3.mp4” in " +
                  folder.string() + ": add it with Import.");
    // Looked at again, nothing is left to tell.
    vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) { status_of(v).text.clear(); });
    gui::Task<void> again = t.app().foreground().spawn(app::keep_cut_short_recordings(view.downgrade(), t.app()));
    t.run_until_parked();
    EXPECT_EQ(status_of(vexeltest::read_view(t.app(), view)).text, "");
}

// A take of `seconds` written whole, as a take whose header happened to be whole when it was killed.
fs::path whole_take(const fs::path& file, double seconds) {
    auto take = media::WavWriter::create(file, 48000, 1);
    EXPECT_TRUE(take);
    EXPECT_TRUE(take->write_samples(std::vector<float>(std::size_t(48000 * seconds), 0.25f)));
    EXPECT_TRUE(take->close());
    return file;
}

// What the start makes of the records a closed editor left: a take on no timeline is offered with its
// project and put back there, on its track at its place; a take its saved project holds goes unsaid; a
// screen recording cut off before its first picture goes with its sound.
TEST(CutShortRecordings, ARecordOnNoTimelineIsOfferedAndPutBackWhereItWasRecorded) {
    shell_test::TempDir dir;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    const app::ProjectStore store{fakes.store_dir};
    const fs::path folder = app::recordings_dir(fakes.store_dir);
    fs::create_directories(folder);
    core::Project trip = core::new_project("Trip");
    trip.tracks.push_back(core::Track{});
    trip.tracks.back().id = "narration";
    trip.tracks.back().kind = core::TrackKind::Audio;
    trip.tracks.back().name = "Narration";
    const auto record = [&](const fs::path& file, app::TakeKind kind) {
        app::TakeRecord r;
        r.kind = kind;
        r.project = trip.id;
        r.project_name = trip.name;
        r.track = "narration";
        r.at = 4.0;
        r.earliest = 3.5;
        r.file = file;
        return r;
    };
    const app::TakeRecord lost = record(whole_take(folder / "Voiceover 1.wav", 2.0), app::TakeKind::Voiceover);
    const app::TakeRecord saved = record(whole_take(folder / "Voiceover 2.wav", 1.0), app::TakeKind::Voiceover);
    core::Asset held;
    held.id = "held";
    held.kind = core::AssetKind::Audio;
    held.src = saved.file.string();
    trip.assets.emplace(held.id, held);
    ASSERT_TRUE(app::project_store_save(store, trip));
    // A screen recording killed before its encoder gave its first fragment: an index and nothing else.
    make_video(folder / "Screen 1.mp4", "+frag_keyframe+empty_moov+default_base_moof");
    {
        const auto boxes = media::recording_file_detail::top_level_boxes(folder / "Screen 1.mp4");
        ASSERT_GE(boxes.size(), 3u);
        fs::resize_file(folder / "Screen 1.mp4", boxes[2].start);
    }
    app::TakeRecord empty = record(folder / "Screen 1.mp4", app::TakeKind::Screen);
    empty.voice = std::pair{whole_take(folder / "Screen 1 voice.wav", 0.1), 0.0};
    for (const app::TakeRecord& r : {lost, saved, empty}) ASSERT_TRUE(app::write_take_record(r));

    const app::CutShortLook look = app::look_for_cut_short(folder, store);
    ASSERT_EQ(look.takes.size(), 1u);
    EXPECT_EQ(look.takes[0].record.file, lost.file);
    EXPECT_NEAR(look.takes[0].seconds, 2.0, 0.01);
    EXPECT_TRUE(look.takes[0].project_stored);
    EXPECT_TRUE(look.unnamed.empty());
    EXPECT_FALSE(fs::exists(app::take_record_path(saved.file))) << "the saved take's record stayed";
    for (const fs::path& gone :
         {folder / "Screen 1.mp4", folder / "Screen 1 voice.wav", app::take_record_path(empty.file)})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_EQ(app::cut_short_take_text(look.takes[0]), "A voice-over of 0:02 for “Trip”, at 00:04 on its timeline.");

    // Put back from another project: its own is opened, and the take lands on its track at its place.
    gui::TestApp t;
    auto view = app::new_test_vexel(t.app(), core::new_project("Other"), fakes);
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        screen_rec_of(v).cut_short = look.takes;
        app::put_back_cut_short(v, 0);
    });
    t.run_until_parked();
    const app::Vexel& v = vexeltest::read_view(t.app(), view);
    EXPECT_EQ(project_of(v).id, trip.id);
    EXPECT_TRUE(screen_rec_of(v).cut_short.empty());
    std::optional<core::Clip> placed;
    for (const auto& [id, c] : project_of(v).clips)
        if (const auto* m = c.get_if<core::MediaClip>();
            m && project_of(v).assets.at(m->asset_id).src == lost.file.string())
            placed = c;
    ASSERT_TRUE(placed) << "the take is not on the timeline";
    EXPECT_EQ(placed->track_id(), "narration");
    EXPECT_NEAR(placed->start(), 4.0, 1e-9);
    EXPECT_FALSE(fs::exists(app::take_record_path(lost.file))) << "the record stayed once the project was saved";
}

// The offer stands over Home: a click anywhere on it but its buttons reaches nothing under it.
TEST(CutShortRecordings, AClickOnTheOfferReachesNothingUnderIt) {
    frame_test::MainFrame f({1600, 900});
    app::TakeRecord r;
    r.project_name = "Trip";
    r.file = f.dir.path / "Voiceover 1.wav";
    f.update([&](app::Vexel& v) { screen_rec_of(v).cut_short = {app::CutShortTake{r, 12.0, false}}; });
    const std::optional<gui::Bounds> card = f.bounds("cut-short-offer");
    ASSERT_TRUE(card);
    std::vector<gui::Bounds> buttons;
    for (const char* id : {"cut-short-leave-0", "cut-short-put-back-0", "cut-short-later"})
        buttons.push_back(*f.bounds(id));
    int clicks = 0;
    for (float y = card->origin.y + 2; y < card->origin.y + card->size.height; y += 16)
        for (float x = card->origin.x + 2; x < card->origin.x + card->size.width; x += 24) {
            const gui::Point at{x, y};
            if (std::ranges::any_of(buttons, [&](const gui::Bounds& b) { return b.contains(at); })) continue;
            f.kit.t.click(at);
            ++clicks;
            const app::Vexel& v = f.vexel();
            ASSERT_FALSE(templates_of(v).gallery_open || home_of(v).editor_open || home_of(v).project_menu)
                << "a click at (" << x << ", " << y << ") went through the card";
            ASSERT_EQ(screen_rec_of(v).cut_short.size(), 1u);
        }
    EXPECT_GT(clicks, 100);
}

}  // namespace
}  // namespace cut_short_test
