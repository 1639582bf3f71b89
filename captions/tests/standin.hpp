#pragma once
// Shared pieces of the captions tests: the stand-in whisper model (random weights, generated once per
// build tree), sounds with loud and quiet stretches, and a private temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/child_process.hpp"

namespace captions_test {

inline const std::filesystem::path& standin_model() {
    static std::once_flag once;
    static const std::filesystem::path path = std::filesystem::path(KORVANE_TEST_WORK_DIR) / "standin-whisper.bin";
    std::call_once(once, [] {
        if (std::filesystem::exists(path)) return;
        std::filesystem::create_directories(path.parent_path());
        // Test processes run side by side: each writes its own file and renames it into place.
        const auto tmp = path.string() + "." + std::to_string(::getpid());
        auto child =
            platform::ChildProcess::spawn(KORVANE_TEST_PYTHON, {KORVANE_TEST_PYTHON, KORVANE_TEST_MODEL_SCRIPT, tmp});
        if (!child || child->wait().exit_status != 0) {
            ADD_FAILURE() << "could not generate the stand-in whisper model";
            return;
        }
        std::filesystem::rename(tmp, path);
    });
    return path;
}

// Loud (a 0.3 amplitude tone) where `loud(seconds)` says so, silence elsewhere.
template <typename F>
std::vector<float> sound(double seconds, F loud) {
    std::vector<float> s(static_cast<std::size_t>(seconds * 16000));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / 16000.0;
        s[i] = loud(t) ? static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t)) : 0.0f;
    }
    return s;
}

inline std::vector<float> loud_sound(double seconds) {
    return sound(seconds, [](double) { return true; });
}

inline std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_all(const std::filesystem::path& p, std::string_view bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own under the system's temporary folder, removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korvane-captions-test-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
        left().dirs.emplace_back(::getpid(), path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        std::erase(left().dirs, std::pair(::getpid(), path));
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

private:
    // A death test's child ends with std::exit, which skips the destructors of locals: the folders it
    // made are removed as it exits instead, and only by the process that made them.
    struct Left {
        std::vector<std::pair<pid_t, std::filesystem::path>> dirs;
        ~Left() {
            std::error_code ec;
            for (const auto& [pid, dir] : dirs)
                if (pid == ::getpid()) std::filesystem::remove_all(dir, ec);
        }
    };
    static Left& left() {
        static Left l;
        return l;
    }
};

}  // namespace captions_test
