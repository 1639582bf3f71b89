/*
 * Supplies tests with repeatable inputs, built in memory except for the segmentation models, which
 * a script writes to disk. Frames hold four bytes per pixel with no padding between rows, and
 * drawing, reading a pixel and cutting rows all rely on that layout. The project helpers link
 * objects by string id alone: a clip names its track and its asset.
 */
#pragma once
// Small pictures, stand-in segmentation networks and hand-made projects for the compose tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>

#include "core/project.hpp"
#include "media/frame.hpp"
#include "tests/support/media_fixtures.hpp"

namespace composetest {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

inline media::RgbaFrame picture(uint32_t w, uint32_t h, const std::function<Pixel(uint32_t, uint32_t)>& at,
                                double time = 0.0) {
    media::RgbaFrame f;
    f.width = w;
    f.height = h;
    f.time = time;
    f.data.resize(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const Pixel p = at(x, y);
            std::copy(p.begin(), p.end(), f.data.begin() + (size_t(y) * w + x) * 4);
        }
    return f;
}

// Deterministic texture with every byte varying (alpha included).
inline media::RgbaFrame noise(uint32_t w, uint32_t h, uint32_t seed = 1) {
    return picture(w, h, [seed](uint32_t x, uint32_t y) {
        uint32_t z = (x * 73856093u) ^ (y * 19349663u) ^ (seed * 83492791u);
        z ^= z >> 13;
        z *= 0x5bd1e995u;
        z ^= z >> 15;
        // The top seven bits give 0 to 127, so alpha runs from 128 to 255 and no pixel is fully
        // transparent.
        return Pixel{uint8_t(z), uint8_t(z >> 8), uint8_t(z >> 16), uint8_t(128 + (z >> 25))};
    });
}

inline Pixel pixel(const media::RgbaFrame& f, uint32_t x, uint32_t y) {
    const uint8_t* p = f.data.data() + (size_t(y) * f.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Rows [first, end) of a frame as a frame of their own.
inline media::RgbaFrame band(const media::RgbaFrame& f, uint32_t first, uint32_t end) {
    media::RgbaFrame b;
    b.width = f.width;
    b.height = end - first;
    b.time = f.time;
    // Needs first ≤ end ≤ height. With first 1 and end 3 on an 8-pixel-wide frame, bytes 32 up to
    // 96 are copied, two rows.
    b.data.assign(f.data.begin() + size_t(first) * f.width * 4, f.data.begin() + size_t(end) * f.width * 4);
    return b;
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder with the stand-in networks (red.onnx, short.onnx), made once per build tree.
inline std::filesystem::path segment_models() {
    static std::once_flag once;
    static const std::filesystem::path dir = testsupport::fixture_dir() / "segment-standin";
    std::call_once(once, [] {
        // Comes before the early return so that a process finding the folder ready still gets the
        // variable; the 1 replaces any value already set.
        setenv("VEXEL_ORT_LIB", KORVANE_TEST_ORT_LIB, 1);
        if (std::filesystem::exists(dir / "short.onnx")) return;
        // Parallel test processes each write their own folder and move it into place in one step.
        const auto tmp = dir.parent_path() / ("segment-standin.tmp-" + std::to_string(getpid()));
        const auto script = std::filesystem::path(KORVANE_TEST_DATA_DIR).parent_path() / "make_segment_model.py";
        if (testsupport::run_program({KORVANE_TEST_PYTHON, script.string(), tmp.string()}) != 0)
            ADD_FAILURE() << "could not generate the stand-in segmentation models";
        std::error_code ec;
        // A rename onto a non-empty folder fails, which happens when another process finished
        // first. The error code keeps that from throwing, and the copy made here is deleted in
        // favour of the one in place.
        std::filesystem::rename(tmp, dir, ec);
        if (ec) std::filesystem::remove_all(tmp, ec);
    });
    return dir;
}

// ----- projects -----

inline core::Asset asset(std::string id, core::AssetKind kind, uint32_t w = 1920, uint32_t h = 1080) {
    core::Asset a;
    a.id = id;
    a.kind = kind;
    a.name = id;
    a.duration = 60.0;
    if (kind != core::AssetKind::Audio) {
        a.width = w;
        a.height = h;
    }
    a.src = "/media/" + id + ".mp4";
    return a;
}

inline core::Track track(std::string id, core::TrackKind kind = core::TrackKind::Video) {
    core::Track t;
    t.id = std::move(id);
    t.kind = kind;
    // Reads t.id because the parameter was already moved from.
    t.name = t.id;
    return t;
}

inline core::MediaClip clip(std::string id, std::string track_id, std::string asset_id, double start, double duration) {
    core::MediaClip c;
    c.id = std::move(id);
    c.track_id = std::move(track_id);
    c.asset_id = std::move(asset_id);
    c.start = start;
    c.duration = duration;
    return c;
}

// Portrait 30 fps project with one video asset "v" (landscape), an image "i" and a sound "a".
inline core::Project project(std::vector<core::Track> tracks) {
    core::Project p;
    p.settings.fps = 30;
    p.assets["v"] = asset("v", core::AssetKind::Video);
    p.assets["i"] = asset("i", core::AssetKind::Image);
    p.assets["a"] = asset("a", core::AssetKind::Audio);
    p.tracks = std::move(tracks);
    return p;
}

inline void add(core::Project& p, core::MediaClip c) {
    // Copied first because the right side of an assignment is evaluated before the left, so c.id
    // would already be moved from when the key is looked up. Adding the same id again replaces the
    // earlier clip.
    std::string id = c.id;
    p.clips[id] = core::Clip(std::move(c));
}

inline core::JsonValue json(std::string_view text) {
    auto v = core::json_from_str(text);
    // Records a failure without stopping the test; the caller goes on with a default value.
    if (!v) ADD_FAILURE() << "bad JSON in a test: " << text;
    return v ? *v : core::JsonValue{};
}

}  // namespace composetest
