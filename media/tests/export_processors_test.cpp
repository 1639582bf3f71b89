// The export's encoders stay on the processors the editor was given.

#include "media/export/encoder.hpp"
#include "media/export/writer.hpp"
#include "media/ffmpeg.hpp"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <dirent.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The first two processors of this process's mask, when it has two.
std::optional<cpu_set_t> two_allowed_processors() {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    // Pid 0 asks for the calling thread's own mask.
    if (::sched_getaffinity(0, sizeof(mine), &mine) != 0) return std::nullopt;
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the lowest-numbered permitted processors, which need not be 0 and 1: a mask of 3, 5
    // and 9 yields 3 and 5.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &mine)) continue;
        CPU_SET(cpu, &two);
        ++taken;
    }
    if (CPU_COUNT(&two) < 2) return std::nullopt;
    return two;
}

// Each thread of this process whose mask reaches past `allowed`, with its mask as the kernel lists it.
std::string threads_outside(const cpu_set_t& allowed) {
    std::string found;
    DIR* dir = ::opendir("/proc/self/task");
    if (dir == nullptr) return "cannot list the threads";
    while (const dirent* e = ::readdir(dir)) {
        // The listing also holds "." and ".."; only thread ids start with a digit.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        cpu_set_t mask;
        CPU_ZERO(&mask);
        // A thread may end between the listing and this call; it is then passed over.
        if (::sched_getaffinity(::atoi(e->d_name), sizeof(mask), &mask) != 0) continue;
        cpu_set_t both;
        CPU_AND(&both, &mask, &allowed);
        // The overlap equals the mask only when the mask has no processor outside the allowed set.
        // With 0-1 allowed, a thread on 1 passes, while one on 0-3 overlaps in 0-1 only and is
        // reported.
        if (CPU_EQUAL(&both, &mask)) continue;
        std::ifstream status(std::string("/proc/self/task/") + e->d_name + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("Cpus_allowed_list:")) found += std::string(" thread ") + e->d_name + " " + line;
    }
    ::closedir(dir);
    return found;
}

// Opens `name` for a 720p stream, feeds it pictures so that its pool has work, and tells which
// threads are outside `allowed` while it is open; empty when none.
std::string encode_and_look(std::string_view name, uint8_t codec, const cpu_set_t& allowed) {
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, codec == media::kCodecProRes ? "mov" : "mp4", nullptr) < 0)
        return "no output";
    // From here every return frees the context.
    media::OutputPtr output(raw);
    auto video = media::open_video_encoder(output.get(), 1280, 720, 30, 1, codec, std::nullopt, 60, std::string(name));
    if (!video) return "did not open: " + video.error().message();
    AVFrame* f = video->encoder_frame.get();
    for (int n = 0; n < 12; ++n) {
        // The encoder may still hold a reference to the picture sent last; this gives the frame a
        // buffer of its own before the pixels are overwritten.
        if (av_frame_make_writable(f) < 0) return "frame";
        // Only the first plane is written. The pattern shifts by 7 with each picture, so no two
        // successive ones are alike.
        for (int y = 0; y < f->height; ++y)
            for (int x = 0; x < f->linesize[0] && x < f->width; ++x)
                f->data[0][y * f->linesize[0] + x] = uint8_t((x * 3 + y + n * 7) & 0xff);
        f->pts = n;
        if (avcodec_send_frame(video->encoder.get(), f) < 0) return "send";
        // Packets are drained after each send, so that a full output queue does not make the next
        // send fail.
        media::PacketPtr pkt = media::make_packet();
        while (avcodec_receive_packet(video->encoder.get(), pkt.get()) == 0) av_packet_unref(pkt.get());
    }
    // Looked up while the encoder is still open, since closing it would end its threads.
    return threads_outside(allowed);
}

// Every software encoder the export would choose from, for each codec it offers.
std::vector<std::pair<std::string_view, uint8_t>> offered_encoders() {
    std::vector<std::pair<std::string_view, uint8_t>> all;
    for (uint8_t codec : {media::kCodecH264, media::kCodecHevc, media::kCodecProRes})
        for (std::string_view name : media::encoder_candidates(codec))
            if (media::is_software_encoder(name) && avcodec_find_encoder_by_name(std::string(name).c_str()))
                all.emplace_back(name, codec);
    // Names that the linked FFmpeg was built without have been left out.
    return all;
}

TEST(ExportProcessors, EveryEncoderStaysOnTheTwoProcessorsAChildIsGiven) {
    const auto two = two_allowed_processors();
    if (!two) GTEST_SKIP() << "this process may run on fewer than two processors";
    ASSERT_TRUE(media::ffmpeg_init_once());
    const auto encoders = offered_encoders();
    // With an empty list the loop below would pass without testing anything.
    ASSERT_FALSE(encoders.empty());
    for (const auto& [name, codec] : encoders) {
        SCOPED_TRACE(std::string(name));
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        // Each encoder gets a child of its own, so the narrowed mask never reaches the test
        // process or the next encoder.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            // The mask is set before the encoder opens because new threads inherit it from the
            // thread that creates them.
            std::string told = ::sched_setaffinity(0, sizeof(*two), &*two) == 0 ? encode_and_look(name, codec, *two)
                                                                                : "could not set the affinity";
            // Success is sent as a word, so a child that dies before reporting leaves an empty
            // string and fails the comparison.
            if (told.empty()) told = "ok";
            (void)!::write(report[1], told.data(), told.size());
            ::_exit(0);
        }
        ::close(report[1]);
        std::string told;
        char buf[4096];
        // Reads until the child's end of the pipe closes, and before waiting for it, so a long
        // report cannot fill the pipe and block both sides.
        for (ssize_t n; (n = ::read(report[0], buf, sizeof(buf))) > 0;) told.append(buf, size_t(n));
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(told, "ok");
    }
}

}  // namespace
