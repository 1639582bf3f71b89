#pragma once
// Stand-in networks for the tests, generated once per build tree by make_standin_models.py.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <expected>
#include <span>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "dfnet/clean_job.hpp"
#include "dfnet/params.hpp"

namespace dfnet_test {

inline std::filesystem::path standin_dir() {
    static std::once_flag once;
    static std::filesystem::path dir = std::filesystem::path(KORVANE_TEST_WORK_DIR) / "standin";
    std::call_once(once, [] {
        setenv("VEXEL_ORT_LIB", KORVANE_TEST_ORT_LIB, 1);
        if (std::filesystem::exists(dir / "done")) return;
        // Test processes run in parallel: each writes into its own folder and moves it into
        // place in one step, so no process reads a half-written model.
        const auto tmp = dir.parent_path() / ("standin.tmp-" + std::to_string(getpid()));
        std::filesystem::create_directories(tmp);
        const std::string cmd = std::string(KORVANE_TEST_PYTHON) + " " + KORVANE_TEST_MODEL_SCRIPT + " " + tmp.string();
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not generate the stand-in models";
        std::error_code ec;
        std::filesystem::rename(tmp, dir, ec);
        if (ec) std::filesystem::remove_all(tmp, ec);  // another process was first
    });
    return dir;
}

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A soft tone decoded from memory, as a voice clean-up job reads its recording.
struct ToneReader : dfnet::VoiceReader {
    std::size_t at = 0;
    std::expected<void, int> read(std::span<float> out) override {
        for (float& s : out) s = static_cast<float>(0.3 * std::sin(static_cast<double>(at++ / 2) * 0.05));
        return {};
    }
};

inline dfnet::DfnetParams standin_params(const std::string& variant) {
    auto bytes = read_bytes(standin_dir() / (variant + ".tar.gz"));
    auto p = dfnet::DfnetParams::from_archive(bytes);
    if (!p) ADD_FAILURE() << p.error().text;
    return p ? std::move(*p) : dfnet::DfnetParams{};
}

}  // namespace dfnet_test
