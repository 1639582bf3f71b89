// At start the recordings a killed editor left are finished beside the window and named in a sentence:
// a screen recording still in fragments becomes a plain MP4, a sound take whose header lags its samples
// counts them all, and finished ones are left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/recording/cut_short.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/vexel.hpp"
#include "core/project.hpp"
#include "gui/test_app.hpp"
#include "media/record/recording_file.hpp"
#include "media/record/wav_writer.hpp"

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
    EXPECT_EQ(view.read(t.app()).status.text,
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
    view.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>&) { v.status.text.clear(); });
    gui::Task<void> again = t.app().foreground().spawn(app::keep_cut_short_recordings(view.downgrade(), t.app()));
    t.run_until_parked();
    EXPECT_EQ(view.read(t.app()).status.text, "");
}

}  // namespace
}  // namespace cut_short_test
