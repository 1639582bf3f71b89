// Recordings cut short by a kill: a screen or camera recording is killed (SIGKILL, in a child process)
// at ten moments and each file still plays with all but its last two seconds; the next look for cut-short
// recordings makes it a plain MP4. A sound take killed the same way keeps a valid header over its
// samples.
#include "media/record/recorder.hpp"
#include "media/record/recording_file.hpp"
#include "media/record/wav_writer.hpp"
#include "media/tests/record_support.hpp"
#include "media/probe.hpp"
#include "tests/support/small_drive.hpp"
#include "tests/support/media_fixtures.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using recordtest::ScratchDir;
using recordtest::wait_until;

// A count the child raises and the parent reads: a file both map.
struct SharedCount {
    std::atomic<std::int64_t>* value = nullptr;
    explicit SharedCount(const fs::path& file) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, sizeof(std::int64_t)), 0);
        void* at = ::mmap(nullptr, sizeof(std::int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        EXPECT_NE(at, MAP_FAILED);
        value = static_cast<std::atomic<std::int64_t>*>(at);
    }
    ~SharedCount() { ::munmap(value, sizeof(std::int64_t)); }
};

constexpr const char* child_variable = "KORVANE_CUT_SHORT_CHILD";

// Runs this program as the child `test` with `what` in its variable, and kills it (SIGKILL) once
// `count` reaches `at`; the count then.
std::int64_t kill_when(SharedCount& count, std::int64_t at, const char* test, const std::string& what) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = std::string("--gtest_filter=RecordingCutShortChild.") + test;
    ::setenv(child_variable, what.c_str(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(self.c_str(), self.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::unsetenv(child_variable);
    EXPECT_GT(child, 0);
    EXPECT_TRUE(wait_until([&] { return count.value->load() >= at; }, std::chrono::seconds(120)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
    return count.value->load();
}

// The child's three words: "<count file>|<source>|<output>".
std::vector<std::string> child_words() {
    const char* what = std::getenv(child_variable);
    std::vector<std::string> words;
    if (!what) return words;
    std::string rest = what;
    for (std::size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1))
        words.push_back(rest.substr(0, bar));
    words.push_back(rest);
    return words;
}

// The screen recording machine over a file read at 30 pictures a second, as a screen is grabbed.
void record_from(const fs::path& src, const fs::path& out, std::atomic<std::int64_t>& grabbed,
                 std::atomic<bool>& stop) {
    media::CaptureSource source;
    source.no_stream_text = "no pictures";
    source.output_size = media::screen_output_size;
    source.threads = {"test-convert", "test-encode"};
    source.paced_by = &media::steady_grab_clock();
    source.open = [&]() -> std::expected<media::FormatPtr, media::RecordError> {
        auto input = media::open_input(src);
        if (!input) return std::unexpected(media::record_error(input.error(), "opening"));
        return std::move(*input);
    };
    source.on_picture = [&grabbed](const AVFrame*) { grabbed.fetch_add(1); };
    auto [tx, rx] = base::Channel<media::StartSignal>::unbounded();
    EXPECT_TRUE(media::run_capture(source, out, stop, tx));
}

// Run only as the children of the tests below: records until killed.
TEST(RecordingCutShortChild, Records) {
    const auto words = child_words();
    if (words.size() != 3) GTEST_SKIP() << "runs only as the child of the kill test";
    SharedCount grabbed(words[0]);
    std::atomic<bool> stop{false};
    record_from(words[1], words[2], *grabbed.value, stop);
}

TEST(RecordingCutShortChild, WritesASoundTake) {
    const auto words = child_words();
    if (words.size() != 3) GTEST_SKIP() << "runs only as the child of the kill test";
    SharedCount written(words[0]);
    auto writer = media::WavWriter::create(words[2], 48000, 1);
    ASSERT_TRUE(writer);
    std::vector<float> chunk(480, 0.25f);  // a hundredth of a second, at ten times its pace
    for (;;) {
        ASSERT_TRUE(writer->write_samples(chunk));
        written.value->fetch_add(std::int64_t(chunk.size()));
        ::usleep(1000);
    }
}

TEST(RecordingCutShort, AKilledRecordingPlaysWithAllButItsLastTwoSecondsAndIsMadePlainAtTheNextLook) {
    ScratchDir dir("record-killed");
    const fs::path src = testsupport::video_file({320, 240, 30, 12.0, "libx264", 15});
    std::size_t playing = 0;
    for (int moment = 1; moment <= 10; ++moment) {
        // A picture short of each half second to five seconds: mid-fragment and just before a cut.
        const std::int64_t at = moment * 15 + (moment % 2 == 0 ? -1 : 3);
        SCOPED_TRACE("killed after " + std::to_string(at) + " pictures");
        const fs::path out = dir.path / ("take " + std::to_string(moment) + ".mp4");
        SharedCount grabbed(dir.path / ("count " + std::to_string(moment)));
        const std::int64_t got = kill_when(
            grabbed, at, "Records",
            (dir.path / ("count " + std::to_string(moment))).string() + "|" + src.string() + "|" + out.string());
        const std::size_t played = previewtest::probe_packets(out).size();
        if (played > 0) ++playing;
        std::cout << "killed after " << got << " pictures grabbed: " << played << " play\n";
        // All but the last two seconds of pictures (the first grab only sets the device up).
        EXPECT_GE(std::int64_t(played), got - 1 - 60) << got << " pictures were grabbed";
        if (got > 60) {
            EXPECT_GT(played, 0u) << "moov atom not found: the killed file does not play";
        }
    }
    // Each that holds a fragment is found; one killed before its first holds no picture to keep.
    const std::vector<fs::path> found = media::finish_cut_short_recordings(dir.path);
    EXPECT_EQ(found.size(), playing);
    EXPECT_GE(playing, 6u);
    for (const fs::path& file : found) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_FALSE(media::is_fragmented_mp4(file));
        recordtest::expect_recording(file, 320, 240, 1);
    }
    EXPECT_TRUE(media::finish_cut_short_recordings(dir.path).empty()) << "a plain file was looked at again";
}

// A recording stopped as usual is a plain MP4 with its index first, and no look takes it for a cut-short
// one; one running now holds its file, so the look passes it by.
TEST(RecordingCutShort, AStoppedRecordingIsPlainAndARunningOneIsLeftAlone) {
    ScratchDir dir("record-stopped");
    const fs::path src = testsupport::video_file({320, 240, 30, 12.0, "libx264", 15});
    const fs::path out = dir.path / "take.mp4";
    std::atomic<std::int64_t> grabbed{0};
    std::atomic<bool> stop{false};
    std::thread recording([&] { record_from(src, out, grabbed, stop); });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join() {
            stop.store(true);
            if (thread.joinable()) thread.join();
        }
    } join{stop, recording};
    ASSERT_TRUE(wait_until([&] { return media::is_fragmented_mp4(out); }));
    EXPECT_TRUE(media::finish_cut_short_recordings(dir.path).empty()) << "the running recording was taken";
    EXPECT_TRUE(media::is_fragmented_mp4(out));
    ASSERT_TRUE(wait_until([&] { return grabbed.load() >= 45; }));
    stop.store(true);
    recording.join();
    EXPECT_FALSE(media::is_fragmented_mp4(out));
    recordtest::expect_recording(out, 320, 240, 30);
    EXPECT_TRUE(media::finish_cut_short_recordings(dir.path).empty());
}

// A recording on a drive that fills: one that fills it while it records ends on the drive's error with
// its file closed at what was written; one that fits but leaves no room to make the file plain ends
// whole and says why its file is still in fragments. Either way the file opens as it is and plays to
// its end, every picture in it.
TEST(RecordingCutShort, ARecordingOnAFullDriveIsClosedAtWhatWasWrittenAndOpens) {
    const fs::path src = testsupport::video_file({640, 360, 30, 12.0, "libx264", 15});
    struct Case {
        const char* what;
        std::uint64_t drive;
        bool fills_while_recording;
    };
    for (const Case c : {Case{"filled while recording", 250'000, true}, Case{"no room to finish", 1'600'000, false}}) {
        SCOPED_TRACE(c.what);
        testsupport::SmallDrive drive(c.drive);
        if (drive.missing()) GTEST_SKIP() << drive.failure();
        ASSERT_TRUE(drive.ready()) << drive.failure();
        const fs::path out = drive.path() / "Screen.mp4";
        media::CaptureCounts counts;
        media::CaptureSource source;
        source.no_stream_text = "no pictures";
        source.output_size = media::screen_output_size;
        source.threads = {"test-convert", "test-encode"};
        source.paced_by = &media::steady_grab_clock();
        source.counts = &counts;
        source.open = [&]() -> std::expected<media::FormatPtr, media::RecordError> {
            auto input = media::open_input(src);
            if (!input) return std::unexpected(media::record_error(input.error(), "opening"));
            return std::move(*input);
        };
        std::atomic<bool> stop{false};
        auto [tx, rx] = base::Channel<media::StartSignal>::unbounded();
        std::expected<void, media::RecordError> ended;
        std::thread recording([&] { ended = media::run_capture(source, out, stop, tx); });
        if (!c.fills_while_recording) {
            // Stopped once the file takes half the drive: no room for a second copy.
            ASSERT_TRUE(wait_until([&] {
                std::error_code ec;
                return fs::file_size(out, ec) > c.drive / 2 && !ec;
            }));
            stop.store(true);
        }
        recording.join();
        if (c.fills_while_recording) {
            ASSERT_FALSE(ended) << "the recording did not fill the drive";
            EXPECT_EQ(ended.error().code, AVERROR(ENOSPC)) << ended.error();
        } else {
            ASSERT_TRUE(ended) << ended.error();
            ASSERT_TRUE(counts.unfinished) << "nothing says why the file is still in fragments";
            EXPECT_EQ(counts.unfinished->code, AVERROR(ENOSPC)) << *counts.unfinished;
        }
        const auto info = media::probe_media(out);
        ASSERT_TRUE(info) << info.error().message();
        const std::vector<previewtest::ProbedPacket> packets = previewtest::probe_packets(out);
        ASSERT_GT(packets.size(), 10u);
        double first = packets.front().time, last = first;
        for (const previewtest::ProbedPacket& p : packets) {
            first = std::min(first, p.time);
            last = std::max(last, p.time);
        }
        EXPECT_NEAR(info->duration, last - first + 1.0 / 30.0, 0.1);
        EXPECT_EQ(previewtest::probe_value(out, "stream=nb_read_frames", true), std::to_string(packets.size()))
            << "its pictures do not all decode";
    }
}

// The header's lengths read from a WAV file: (RIFF length, data length).
std::pair<std::uint32_t, std::uint32_t> wav_lengths(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[44] = {};
    in.read(reinterpret_cast<char*>(h), 44);
    const auto u32 = [&](int at) {
        return std::uint32_t(h[at]) | std::uint32_t(h[at + 1]) << 8 | std::uint32_t(h[at + 2]) << 16 |
               std::uint32_t(h[at + 3]) << 24;
    };
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 36), 4), "data");
    return {u32(4), u32(40)};
}

TEST(RecordingCutShort, AKilledSoundTakeKeepsAValidHeaderOverAllButItsLastSecond) {
    ScratchDir dir("wav-killed");
    constexpr std::uint32_t rate = 48000;
    for (int moment = 1; moment <= 10; ++moment) {
        const std::int64_t at = moment * 4800 * 3 + 1234;  // tenths of a second of sound, and a little
        SCOPED_TRACE("killed after " + std::to_string(at) + " samples");
        const fs::path take = dir.path / ("Voiceover " + std::to_string(moment) + ".wav");
        SharedCount written(dir.path / ("count " + std::to_string(moment)));
        const std::int64_t got =
            kill_when(written, at, "WritesASoundTake",
                      (dir.path / ("count " + std::to_string(moment))).string() + "||" + take.string());
        const auto [riff, data] = wav_lengths(take);
        EXPECT_EQ(riff, data + 36);
        EXPECT_LE(std::uint64_t(data) + 44, fs::file_size(take));
        EXPECT_GE(std::int64_t(data) / 2, got - rate - 480) << got << " samples were written";
        // The next look counts every whole sample the file holds.
        (void)media::finish_cut_short_recordings(dir.path);
        const auto [riff2, data2] = wav_lengths(take);
        EXPECT_EQ(std::uint64_t(data2) + 44, fs::file_size(take) - (fs::file_size(take) - 44) % 2);
        EXPECT_EQ(riff2, data2 + 36);
        EXPECT_GE(std::int64_t(data2) / 2, got - 8192 / 2 - 480);
    }
}

}  // namespace
