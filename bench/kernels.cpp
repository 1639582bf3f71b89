// Times each pixel kernel on a 1080 × 1920 frame, on one thread and on all threads, and prints it
// next to a plain memcpy of the frame measured in the same run (ratio = kernel ÷ memcpy). The
// scalar reference path is timed in the same run too, so the gain of the vector path shows; then
// 1, 2, 4 and 8 half-transparent layers are composited onto a canvas per frame.
#include "bench/frame_bench.hpp"
#include "base/pool.hpp"
#include "media/kernels/adjust.hpp"
#include "media/kernels/bars.hpp"
#include "media/kernels/chroma.hpp"
#include "media/kernels/curves.hpp"
#include "media/kernels/geometry.hpp"
#include "media/kernels/grade.hpp"
#include "media/kernels/lut.hpp"
#include "media/kernels/scopes.hpp"
#include "media/kernels/simd.hpp"
#include "media/export/blend.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::median_ms;
using benchsupport::test_frame;

}  // namespace

int main(int argc, char** argv) {
    // An argument that is not a number reads as 0 and is raised to one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const media::BgraFrame src = test_frame(1080, 1920);
    // Shared scratch frame: the kernels change it in place or replace it, while src stays
    // untouched as the source for restoring it.
    media::BgraFrame work = src;
    auto nothing = [] {};
    std::vector<uint8_t> dst(src.data.size());
    // This single-threaded copy is the divisor for every ratio, the all-thread columns included.
    // It gets twice the runs and an empty setup step, since a copy leaves nothing to restore.
    const double memcpy_ms =
        median_ms(runs * 2, nothing, [&] { std::memcpy(dst.data(), src.data.data(), dst.size()); });

    // Three different tables, one inverting, one halving and one squaring: an input of 128 gives
    // 127, 64 and 64. Every result fits in a byte, as the largest, 255 * 255 / 255, is 255.
    media::ChannelTable t1{}, t2{}, t3{};
    for (size_t i = 0; i < 256; ++i) {
        t1[i] = uint8_t(255 - i);
        t2[i] = uint8_t(i / 2);
        t3[i] = uint8_t(i * i / 255);
    }
    core::Look table_look;
    table_look.exposure = 0.2f;
    table_look.temperature = 0.3f;
    // Copied from the first look, so the general row does the same exposure and temperature work
    // plus three further adjustments.
    core::Look full_look = table_look;
    full_look.vignette = 0.4f;
    full_look.saturation = 0.2f;
    full_look.highlights = -0.2f;
    core::Look film_look;
    film_look.film_look = core::FilmLookPreset::TealOrange;
    core::Curves curves;
    curves.master = {{0.25f, 0.2f}, {0.75f, 0.85f}};
    std::string cube = "LUT_3D_SIZE 33\n";
    // The cube format lists red fastest, hence red in the innermost loop. 33 samples span 32
    // steps, so dividing by 32 reaches exactly 1. Green is scaled by 0.9, which keeps the table
    // from being an identity. The loop bounds have to match the size in the header line.
    for (int b = 0; b < 33; ++b)
        for (int g = 0; g < 33; ++g)
            for (int r = 0; r < 33; ++r)
                cube += std::to_string(r / 32.0) + " " + std::to_string(g / 32.0 * 0.9) + " " +
                        std::to_string(b / 32.0) + "\n";
    const media::Lut3d lut = *media::parse_cube_lut(cube);
    core::Grade wheels;
    wheels.mids = {0.2f, -0.1f, 0.3f};
    // Both richer grades start from the wheels alone, so their rows show the cost of the added
    // effects on top of the wheels row.
    core::Grade full_grade = wheels;
    full_grade.glow = 0.5f;
    full_grade.grain = 0.5f;
    core::Grade film_grade = wheels;
    film_grade.halation = 0.5f;
    film_grade.glow = 0.5f;
    film_grade.grain = 0.5f;
    film_grade.grain_gauge = core::GrainGauge::Gauge16mm;
    core::ChromaKey key;
    core::Bubble bubble;
    // Made once here, so the upscale row times only the enlargement.
    media::BgraFrame small = media::frame_resize(src, 720, 1280);

    struct Entry {
        const char* name;
        bool simple;  // a plain per-pixel pass (geometry, blurs and multi-pass effects are not)
        std::function<void()> run;
    };
    // The closures hold references to the locals above, which must outlive this array. Those that
    // assign to work also pay for producing a new frame and may change its size: after the resize
    // to half it is 540 x 960 until the next restore from src.
    const Entry entries[] = {
        {"apply_channel_tables", true, [&] { media::apply_channel_tables(work, t1, t2, t3); }},
        {"apply_curves", true, [&] { media::apply_curves(curves, work); }},
        {"basic adjustments (tables)", true, [&] { media::apply_basic_adjustments(work, table_look); }},
        {"basic adjustments (general)", true, [&] { media::apply_basic_adjustments(work, full_look); }},
        {"basic adjustments (film look)", true, [&] { media::apply_basic_adjustments(work, film_look); }},
        {"apply_lut 33", true, [&] { media::apply_lut(lut, work); }},
        {"apply_grade wheels", true, [&] { media::apply_grade(wheels, work, 0, 0, 1.0); }},
        {"apply_grade wheels+glow+grain", false, [&] { media::apply_grade(full_grade, work, 0, 0, 1.0); }},
        {"apply_grade halation+glow+film grain", false, [&] { media::apply_grade(film_grade, work, 0, 0, 1.0); }},
        {"apply_chroma_key", true, [&] { media::apply_chroma_key(work, key); }},
        {"mirror_frame", false, [&] { media::mirror_frame(work); }},
        {"draw_cinema_bars", true, [&] { media::draw_cinema_bars(work, 1, core::FilmBarRatio::Scope239); }},
        {"apply_bubble_shape", false, [&] { media::apply_bubble_shape(work, 0, 0, 1080, 1920, bubble); }},
        {"frame_resize to half", false, [&] { work = media::frame_resize(src, 540, 960); }},
        {"frame_resize 720p up", false, [&] { work = media::frame_resize(small, 1080, 1920); }},
        {"crop_frame", false,
         [&] {
             work = media::crop_frame(src, core::Crop{0.1, 0.1, 0.1, 0.1});
         }},
        {"box_blur 8", false, [&] { work = media::box_blur(src, 8); }},
        {"layer_rotate 10 deg", false, [&] { work = media::layer_rotate(src, 10); }},
        {"compute_scopes", false, [&] { (void)media::compute_scopes(src); }},
    };

    // The standard lets hardware_concurrency return 0 when the count is unknown; the result is
    // then one thread.
    const size_t all = std::max(1u, std::thread::hardware_concurrency());
    // Read before any path is forced, so the heading names the path chosen by default.
    const media::SimdPath best = media::simd_path();
    std::printf("frame 1080 x 1920 (%.1f MiB), memcpy %.3f ms, median of %d runs, vector path %s\n",
                double(src.data.size()) / (1 << 20), memcpy_ms, runs, std::string(media::simd_path_name(best)).c_str());
    std::printf("%-38s %18s %18s %18s %18s\n", "kernel", "scalar 1 thread", "1 thread", "scalar all", "all");
    // With a memcpy of 0.50 ms, a kernel taking 2.00 ms prints as 4.00x.
    auto cell = [&](double ms) { std::printf(" %8.2f ms %6.2fx", ms, ms / memcpy_ms); };
    // Times one kernel under whichever path the caller has set and returns the one-thread median,
    // then the all-threads median. Each measurement gets a setup step that restores work from src,
    // so in-place kernels do not keep processing their own output.
    auto time_entry = [&](const std::function<void()>& run) {
        double one = 0, many = 0;
        work = src;
        run();  // warm-up: first-touch pages, pool start
        base::run_with_threads(1, [&] {
            one = median_ms(
                runs, [&] { work = src; }, run);
        });
        base::run_with_threads(all, [&] {
            many = median_ms(
                runs, [&] { work = src; }, run);
        });
        return std::pair{one, many};
    };
    for (const Entry& e : entries) {
        // The scalar path is forced for the first pair of timings and released with nullopt before
        // the second; without the release both pairs would measure scalar code. The cells are then
        // printed in the heading's order, which interleaves the two pairs.
        media::force_simd_path(media::SimdPath::Scalar);
        const auto [scalar_one, scalar_many] = time_entry(e.run);
        media::force_simd_path(std::nullopt);
        const auto [one, many] = time_entry(e.run);
        std::printf("%-38s", e.name);
        cell(scalar_one);
        cell(one);
        cell(scalar_many);
        cell(many);
        std::printf("%s\n", e.simple ? "  (per-pixel)" : "");
    }

    // Layers drawn in normal mode with a varying alpha (so no row is a plain copy), centred.
    media::BgraFrame layer = src;
    // Alpha is the fourth byte of each pixel. Dividing the index by 4 gives the pixel number, so
    // alpha runs from 96 to 223 and starts over every 128 pixels, never reaching 0 or 255.
    for (size_t i = 3; i < layer.data.size(); i += 4) layer.data[i] = uint8_t(96 + (i / 4) % 128);
    std::printf("\n%-38s %18s %18s %18s %18s\n", "composite per frame", "scalar 1 thread", "1 thread", "scalar all",
                "all");
    for (int layers : {1, 2, 4, 8}) {
        for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
            // Draws the same layer repeatedly onto work, so the layers pile up within one run. The
            // restore in time_entry gives each run a clean canvas again.
            auto run = [&] {
                for (int k = 0; k < layers; ++k)
                    media::blit_layer(work.data, work.width, work.height, layer, 540.0, 960.0, 0.8f,
                                      media::RevealRect{}, mode);
            };
            media::force_simd_path(media::SimdPath::Scalar);
            const auto [scalar_one, scalar_many] = time_entry(run);
            media::force_simd_path(std::nullopt);
            const auto [one, many] = time_entry(run);
            // Yields labels such as "4 layers screen". The temporary string lives until printf
            // returns, so its pointer stays valid for the call.
            std::printf("%-38s", (std::to_string(layers) + (layers == 1 ? " layer" : " layers") +
                                  (mode == 0 ? " normal" : " screen"))
                                     .c_str());
            cell(scalar_one);
            cell(one);
            cell(scalar_many);
            cell(many);
            std::printf("\n");
        }
    }
    return 0;
}
