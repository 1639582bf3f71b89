// Cleans 10 minutes of noisy sound with the generated stand-in network through the whole
// cleaner (hops, latency, queues) and compares with the analysis and synthesis alone.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dfnet/cleaner.hpp"

// Any step that fails ends the run with 1 before the figures are printed, so printed timings
// always come from a full pass.
int main() {
    setenv("VEXEL_ORT_LIB", KORVANE_BENCH_ORT_LIB, 1);
    const std::filesystem::path dir = KORVANE_BENCH_WORK_DIR;
    // Once the directory holds a file named done, the script is not run again; a changed script
    // takes effect only after that file is removed.
    if (!std::filesystem::exists(dir / "done")) {
        const std::string cmd = std::string("/usr/bin/python3 ") + KORVANE_BENCH_MODEL_SCRIPT + " " + dir.string();
        if (std::system(cmd.c_str()) != 0) return 1;
    }
    std::ifstream in(dir / "identity.tar.gz", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto params = dfnet::DfnetParams::from_archive(bytes);
    if (!params) return 1;
    auto cleaner = dfnet::load_voice_clean_from(*params);
    if (!cleaner) {
        std::printf("cannot build the cleaner: %s\n", cleaner.error().text.c_str());
        return 1;
    }

    const double seconds = 600.0;
    // 600 s at 48000 samples a second is 28,800,000 samples: 1,200 whole chunks of 24,000 in the
    // first loop and 60,000 whole hops of 480 in the second.
    const std::size_t total = static_cast<std::size_t>(seconds * 48000);
    // The fixed seed gives the same noise on every run, so runs can be compared.
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    using clock = std::chrono::steady_clock;
    std::vector<float> chunk(24000), out;
    double check = 0;
    auto t0 = clock::now();
    for (std::size_t done = 0; done < total; done += chunk.size()) {
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = 0.2f * std::sin(0.0573f * static_cast<float>(done + i)) *
                           std::sin(1e-4f * static_cast<float>(done + i)) +
                       noise(rng);
        out.clear();
        if (!dfnet::clean_voice(*cleaner, chunk, out)) return 1;
        // A call may give nothing back yet, so the first sample is read only when there is one.
        if (!out.empty()) check += out[0];
    }
    out.clear();
    // Flushed before the clock is read, so the end of the sound counts in the clean-up time.
    if (!dfnet::finish_voice_clean(*cleaner, out)) return 1;
    const double clean_s = std::chrono::duration<double>(clock::now() - t0).count();

    auto state = dfnet::SpectralState::create(48000, 960, 480, 32, 2);
    // A 960-sample window of real sound has 960 / 2 + 1 = 481 frequency bins.
    std::vector<dfnet::Complex> spec(481);
    std::vector<float> hop(480), res(480);
    t0 = clock::now();
    for (std::size_t done = 0; done + 480 <= total; done += 480) {
        for (std::size_t i = 0; i < 480; ++i) hop[i] = noise(rng);
        dfnet::analyse_frame(hop, spec, state);
        dfnet::synthesise_frame(spec, res, state);
        check += res[0];
    }
    const double dsp_s = std::chrono::duration<double>(clock::now() - t0).count();

    std::printf("dfnet_cleanup: %.0f s of sound on the stand-in network\n", seconds);
    std::printf("  clean-up:        %.2f s of work, real-time factor %.4f\n", clean_s, clean_s / seconds);
    std::printf("  spectra only:    %.2f s of work, real-time factor %.4f\n", dsp_s, dsp_s / seconds);
    std::printf("  ratio clean-up/spectra time: %.1f (checksum %.3g)\n", clean_s / dsp_s, check);
    return 0;
}
