// Every way a user's file is opened (probe, readers, thumbnails, waveforms, preview copies, export
// sources) goes through one function: only regular local files, never another protocol, never a
// playlist or list format.
#include "media/export/run.hpp"
#include "media/ffmpeg.hpp"
#include "media/preview/make_copy.hpp"
#include "media/preview/waveforms.hpp"
#include "media/probe.hpp"
#include "media/audio_reader.hpp"
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Scratch directory of one test. The test's name and the process id are both in its path, so tests
// running in parallel processes don't share one.
struct OpenDir {
    fs::path path;
    explicit OpenDir(const std::string& name) {
        path = fs::temp_directory_path() / ("korvane-open-" + name + "-" + std::to_string(::getpid()));
        // Process ids get reused, so a run that died may have left this directory behind; its old
        // FIFO would make mkfifo fail with EEXIST.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~OpenDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Each opener of user files, as "did it open".
std::vector<std::pair<std::string, std::function<bool(const fs::path&)>>> openers(const fs::path& scratch) {
    // Every entry is reduced to the same path-to-bool shape, so a test can loop over all of them
    // and name the one that failed.
    return {
        {"probe", [](const fs::path& p) { return media::probe_media(p).has_value(); }},
        {"video reader", [](const fs::path& p) { return media::VideoReader::open(p, 64, 64).has_value(); }},
        {"audio reader", [](const fs::path& p) { return media::AudioReader::open(p, 8000).has_value(); }},
        {"waveform", [](const fs::path& p) { return media::compute_waveform(p, 20).has_value(); }},
        {"preview copy",
         [scratch](const fs::path& p) {
             // Never set, so a false result can't come from a cancelled copy. The scratch path is
             // captured by value because the returned functions outlive this call's argument.
             const std::atomic<bool> cancel{false};
             return media::make_preview_copy(p, scratch / "copy.mp4", cancel, {}).has_value();
         }},
    };
}

// Runs `open` on a thread; a call still blocked after a while is freed by `unblock` and counts as a hang.
bool opens_without_hanging(const std::function<bool()>& open, const std::function<void()>& unblock, bool& opened) {
    // The explicit async policy matters: a deferred task would not start until get(), and wait_for
    // would never report it ready.
    auto done = std::async(std::launch::async, open);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        opened = done.get();
        return true;
    }
    // The future must finish before it can be dropped, so the blocked call is released first and
    // then waited for. If `unblock` doesn't free it, get() blocks here.
    unblock();
    opened = done.get();
    return false;
}

TEST(OpenUserFiles, OnlyRegularFilesAreOpened) {
    OpenDir dir("kinds");
    const fs::path fifo = dir.path / "pipe.mp4";
    // With no writer on the FIFO, a plain blocking open for reading would wait indefinitely, which
    // is the hang looked for below.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir.path / "folder.mp4";
    fs::create_directories(folder);
    // The clip has sound so that the audio reader and the waveform can succeed on it too.
    const fs::path good = testsupport::video_file({.width = 64, .height = 48, .seconds = 0.5, .audio = true});
    // A writer that opens and closes the FIFO lets a blocked reader go.
    auto unblock = [&] {
        // Without O_NONBLOCK this open would itself block when nobody reads the FIFO; with it, the
        // open fails with ENXIO, hence the check of fd.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    };
    for (const auto& [name, open] : openers(dir.path)) {
        // Four ways of not being a regular file: a FIFO, a directory, a device whose data never
        // ends, and a path that doesn't exist.
        for (const fs::path& bad : {fifo, folder, fs::path("/dev/zero"), dir.path / "missing.mp4"}) {
            bool opened = true;
            EXPECT_TRUE(opens_without_hanging([&, open = open] { return open(bad); }, unblock, opened))
                << name << " hung on " << bad;
            EXPECT_FALSE(opened) << name << " opened " << bad;
        }
        // The good clip shows that the refusals above don't come from an opener that fails on
        // everything. The preview copy is checked for refusals only.
        if (name != "preview copy") {
            EXPECT_TRUE(open(good)) << name;
        }
    }
    auto refused = media::probe_media(folder);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "This is a folder, not a media file.");
    EXPECT_EQ(media::probe_media(dir.path / "missing.mp4").error().code, AVERROR(ENOENT));
    // Export sources are opened the same way: the FIFO layer stays empty and is reported.
    media::ExportJob job;
    job.output = dir.path / "out.mp4";
    job.width = 64;
    job.height = 48;
    job.duration = 0.2;
    media::Layer layer;
    layer.source_path = fifo.string();
    layer.duration = 0.2;
    job.layers.push_back(layer);
    std::vector<fs::path> told;
    // `told` is filled during the export and read only after opens_without_hanging has collected
    // the result, so the two never overlap.
    job.unreadable = [&](const fs::path& file, const media::SourceFault&) { told.push_back(file); };
    const std::atomic<bool> cancel{false};
    bool exported = false;
    EXPECT_TRUE(opens_without_hanging(
        [&] { return media::export_video_parallel(std::move(job), cancel, nullptr).has_value(); }, unblock, exported));
    // An unreadable layer doesn't fail the export, and the exact comparison below also requires
    // that the FIFO is reported just once.
    EXPECT_TRUE(exported);
    EXPECT_EQ(told, std::vector<fs::path>{fifo});
}

// A listener on 127.0.0.1 that counts the connections made to it.
struct Listener {
    int fd = -1;
    int port = 0;
    std::atomic<int> connections{0};
    std::atomic<bool> stop{false};
    std::thread thread;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Port 0 in the address lets the system pick a free port, which getsockname then reads
        // back. On failure `port` stays 0 and no thread starts, so the test must check the port
        // before using it.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            while (!stop) {
                const int c = ::accept(fd, nullptr, nullptr);
                if (c < 0) break;
                // The destructor sets `stop` before making its own wake-up connection, so that one
                // isn't counted.
                if (!stop) ++connections;
                ::close(c);  // an opener that did connect sees the end at once instead of waiting
            }
        });
    }
    ~Listener() {
        stop = true;
        ::shutdown(fd, SHUT_RDWR);
        // accept() may not wake on shutdown everywhere: one last connection does it.
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        (void)::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(c);
        // The thread was never started if the constructor returned early. The socket is closed
        // only after the join, so accept() can't run on a descriptor number that has been reused.
        if (thread.joinable()) thread.join();
        ::close(fd);
    }
};

TEST(OpenUserFiles, NamesOfOtherProtocolsAreMissingFiles) {
    OpenDir dir("protocols");
    Listener server;
    ASSERT_GT(server.port, 0);
    const std::string good =
        testsupport::video_file({.width = 64, .height = 48, .seconds = 0.5, .audio = true}).string();
    // The concat and subfile names wrap a clip that exists, so an opener that honoured those
    // protocols could succeed.
    const std::vector<std::string> names{
        "http://127.0.0.1:" + std::to_string(server.port) + "/clip.mp4",
        "tcp://127.0.0.1:" + std::to_string(server.port),
        "concat:" + good + "|" + good,
        "subfile,,start,0,end,0,,:" + good,
        "pipe:0",
    };
    for (const auto& [opener, open] : openers(dir.path)) {
        for (const std::string& name : names) EXPECT_FALSE(open(name)) << opener << " opened " << name;
    }
    EXPECT_EQ(media::probe_media(names[0]).error().code, AVERROR(ENOENT));
    // The listener closes connections at once, so an HTTP attempt would fail to open anyway; only
    // this count shows that none was made.
    EXPECT_EQ(server.connections.load(), 0);
}

TEST(OpenUserFiles, PlaylistsAndListsAreRefused) {
    OpenDir dir("lists");
    const fs::path good = testsupport::video_file({.width = 64, .height = 48, .seconds = 0.5});
    // The lists name this file relative to themselves. It has to exist, or they could be refused
    // merely for a missing part.
    fs::copy_file(good, dir.path / "part.mp4");
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // closed before an opener reads it.
    std::ofstream(dir.path / "list.ffconcat") << "ffconcat version 1.0\nfile 'part.mp4'\n";
    std::ofstream(dir.path / "play.m3u8")
        << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\npart.mp4\n#EXT-X-ENDLIST\n";
    for (const char* list : {"list.ffconcat", "play.m3u8"}) {
        for (const auto& [opener, open] : openers(dir.path))
            EXPECT_FALSE(open(dir.path / list)) << opener << " " << list;
        auto refused = media::probe_media(dir.path / list);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message(),
                  "This file is a playlist or a list of other files; open the media itself.");
    }
    EXPECT_TRUE(media::probe_media(dir.path / "part.mp4"));
    // A format name may hold several comma-separated aliases, and one list format among them is
    // enough: the mov group is accepted below but counts as a list here once hls is added.
    for (const char* name : {"hls", "concat", "dash", "sdp", "rtsp", "mov,mp4,m4a,3gp,3g2,mj2,hls"})
        EXPECT_TRUE(media::is_list_format(name)) << name;
    for (const char* name : {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "png_pipe", "wav", "image2"})
        EXPECT_FALSE(media::is_list_format(name)) << name;
}

}  // namespace
