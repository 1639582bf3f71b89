#pragma once
// Helpers of the preview-copy and preview-thread tests: scratch folders, file times, small files
// and ffprobe run as a child process.
#include "tests/support/media_fixtures.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace previewtest {

namespace fs = std::filesystem;

// A fresh folder for one test, removed at the end.
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& name) {
        static std::atomic<int> counter{0};
        path = fs::temp_directory_path() /
               ("korvane-preview-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

inline void write_bytes(const fs::path& p, size_t count, char fill = 'v') {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << std::string(count, fill);
}

// Sets a file's modification time to `seconds` since 1970.
inline bool set_mtime(const fs::path& p, int64_t seconds) {
    struct timespec times[2];
    times[0].tv_sec = seconds;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

inline int64_t mtime_of(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return -1;
    return int64_t(st.st_mtim.tv_sec);
}

// Standard output of a program started with an argument vector (no shell); stderr is dropped.
inline std::string run_capture(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// One ffprobe answer for the first video stream, values only, one per line.
inline std::string probe_value(const fs::path& file, const std::string& entries, bool count_frames = false) {
    std::vector<std::string> argv{"ffprobe", "-v", "error", "-select_streams", "v:0"};
    if (count_frames) argv.push_back("-count_frames");
    argv.insert(argv.end(), {"-show_entries", entries, "-of", "default=nw=1:nk=1", file.string()});
    return run_capture(argv);
}

// Presentation times and key flags of the first video stream's packets, in file order.
struct ProbedPacket {
    double time = 0;
    bool key = false;
};
inline std::vector<ProbedPacket> probe_packets(const fs::path& file) {
    const std::string text = run_capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                          "packet=pts_time,flags", "-of", "csv=p=0", file.string()});
    std::vector<ProbedPacket> packets;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        ProbedPacket p;
        p.time = std::stod(line.substr(0, comma));
        p.key = line.find('K', comma) != std::string::npos;
        packets.push_back(p);
    }
    return packets;
}

}  // namespace previewtest
