#pragma once
// Helpers of the export tests: temporary folders, reading back exported files, small fixtures.
#include "media/export/run.hpp"
#include "media/ffmpeg.hpp"
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace exporttest {

namespace fs = std::filesystem;

// A fresh folder for one test, removed at the end.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name) {
        path = fs::temp_directory_path() / ("korvane-export-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Output of a program run without a shell.
inline std::string capture(const std::vector<std::string>& argv) {
    std::string cmd;
    for (const auto& a : argv) cmd += "'" + a + "' ";
    cmd += "2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

inline std::string ffprobe(const fs::path& file, const std::string& stream, const std::string& entries,
                           bool count = false) {
    std::vector<std::string> argv{"ffprobe", "-v", "error", "-select_streams", stream};
    if (count) argv.push_back("-count_frames");
    argv.insert(argv.end(), {"-show_entries", entries, "-of", "default=nw=1:nk=1", file.string()});
    return capture(argv);
}

// Offsets of the top-level boxes of an MP4/MOV file, by type.
inline std::vector<std::pair<std::string, uint64_t>> top_boxes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::pair<std::string, uint64_t>> out;
    uint64_t pos = 0;
    const uint64_t size = fs::file_size(file);
    while (pos + 8 <= size) {
        unsigned char h[16];
        in.seekg(std::streamoff(pos));
        in.read(reinterpret_cast<char*>(h), 16);
        uint64_t len = (uint64_t(h[0]) << 24) | (uint64_t(h[1]) << 16) | (uint64_t(h[2]) << 8) | h[3];
        if (len == 1) {
            len = 0;
            for (int i = 8; i < 16; ++i) len = (len << 8) | h[i];
        }
        out.emplace_back(std::string(reinterpret_cast<char*>(h + 4), 4), pos);
        if (len < 8) break;
        pos += len;
    }
    return out;
}

inline uint64_t box_offset(const fs::path& file, const std::string& type) {
    for (const auto& [t, off] : top_boxes(file))
        if (t == type) return off;
    return UINT64_MAX;
}

// Every decoded picture of the file at its own size.
inline std::vector<media::BgraFrame> decode_all(const fs::path& file, uint32_t w, uint32_t h) {
    std::vector<media::BgraFrame> out;
    auto reader = media::VideoReader::open(file, w, h);
    if (!reader) return out;
    while (true) {
        auto f = reader->take_frame();
        if (!f || !*f) break;
        out.push_back(std::move(**f));
    }
    return out;
}

inline const uint8_t* pixel(const media::BgraFrame& f, uint32_t x, uint32_t y) {
    return f.data.data() + (size_t(y) * f.width + x) * 4;
}

// A small export job of `seconds` at w × h, 30 fps, into `out`.
inline media::ExportJob small_job(const fs::path& out, uint32_t w = 64, uint32_t h = 48, double seconds = 0.5) {
    media::ExportJob job;
    job.output = out;
    job.width = w;
    job.height = h;
    job.fps_num = 30;
    job.fps_den = 1;
    job.duration = seconds;
    return job;
}

// What an export's readers tell of the files they could not read as they should, in order, from any
// of its threads; `damaged`: the stretches read with errors too.
struct ToldFaults {
    std::mutex lock;
    std::vector<std::pair<fs::path, media::SourceFault>> told;
    media::UnreadableSource sink(bool damaged = true) {
        return [this, damaged](const fs::path& file, const media::SourceFault& fault) {
            std::lock_guard hold(lock);
            if (damaged || fault.kind != media::SourceFault::Kind::damaged) told.emplace_back(file, fault);
        };
    }
    // By file, as the threads told them in any order.
    std::vector<std::pair<fs::path, media::SourceFault>> sorted() {
        std::lock_guard hold(lock);
        std::vector<std::pair<fs::path, media::SourceFault>> out = told;
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }
};

inline media::Layer video_layer(const fs::path& file, double start, double duration) {
    media::Layer l;
    l.source_path = file.string();
    l.start = start;
    l.duration = duration;
    return l;
}

}  // namespace exporttest
