// Transcribes the same sound with one part at a time and with the plan's parts at once on the
// generated stand-in model, then times the sound splitter over 3 hours against a plain pass.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "captions/sound.hpp"
#include "captions/transcribe.hpp"
#include "platform/child_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Loud bursts of 2 s every 5.5 s: each burst is a part of its own.
std::vector<float> bursts(int count) {
    // Each burst takes a 5.5 s slot after a first half second of silence, so 8 bursts give 0.5 +
    // 44 = 44.5 s, or 712,000 samples.
    std::vector<float> s(static_cast<std::size_t>((0.5 + 5.5 * count) * 16000));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / 16000.0;
        const double in = std::fmod(t - 0.5, 5.5);
        // The t >= 0.5 test is needed because fmod keeps the sign of its first argument: at t =
        // 0.2 it gives -0.3, which would pass in < 2.0 and sound during the opening silence. The
        // slow sin(3 * t) factor varies the loudness of the 220 Hz tone.
        s[i] = t >= 0.5 && in < 2.0 ? static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) * std::sin(3 * t)) : 0.0f;
    }
    return s;
}

// Returns the wall-clock seconds of one transcription. The plan is text of the form workers x
// threads, such as "4x2", handed over through the environment and not as an argument. A failure is
// printed but its time is still returned, so figures that follow a "failed" line don't stand for a
// full transcription.
double run(const std::string& model, const std::vector<float>& s, const std::string& plan) {
    // The last argument 1 overwrites the value left by the run before; with 0 the first plan would
    // stay in force for all later runs.
    setenv("VEXEL_CAPTION_WORKERS", plan.c_str(), 1);
    const auto t0 = Clock::now();
    auto words = captions::transcribe_parts(model, s, std::string("en"), 30, false, {},
                                            [](const captions::CaptionsProgress&) { return true; });
    const double took = seconds_since(t0);
    if (!words) std::printf("  failed: %s\n", words.error().c_str());
    return took;
}

}  // namespace

int main() {
    const std::filesystem::path model = std::filesystem::path(KORVANE_BENCH_WORK_DIR) / "standin-whisper.bin";
    // The model is made on the first run and reused while the file stays in the work directory;
    // delete it there after changing the script.
    if (!std::filesystem::exists(model)) {
        std::filesystem::create_directories(model.parent_path());
        auto child = platform::ChildProcess::spawn("/usr/bin/python3",
                                                   {"/usr/bin/python3", KORVANE_BENCH_MODEL_SCRIPT, model.string()});
        if (!child || child->wait().exit_status != 0) return 1;
    }
    // Set before the warm-up so that all the runs below work under the same setting.
    setenv("VEXEL_CAPTION_NO_VAD", "1", 1);

    const captions::TranscriptionPlan plan = captions::plan_for_processors(captions::available_processors());
    const auto sound = bursts(8);
    const double sound_s = static_cast<double>(sound.size()) / 16000.0;
    (void)run(model.string(), sound, "1x2");  // warm-up: library load and caches
    // Uses the plan's own thread count, so this run and the next differ in the number of parts at
    // once and in nothing else.
    const double one = run(model.string(), sound, "1x" + std::to_string(plan.threads));
    const double many = run(model.string(), sound, std::to_string(plan.workers) + "x" + std::to_string(plan.threads));
    // Halving the threads keeps the total near that of the first run: with 4 threads this is "2x2"
    // against "1x4". With 1 thread the division gives 0, which max lifts to 1.
    const double two = run(model.string(), sound, "2x" + std::to_string(std::max(1, plan.threads / 2)));
    std::printf("captions_speed: %.0f s of sound in %zu parts, plan %ux%d on %u processors\n", sound_s,
                captions::split_into_parts(sound, 30).size(), plan.workers, plan.threads,
                captions::available_processors());
    std::printf("  1 part at a time:        %.2f s of work, %.1f s of sound per second\n", one, sound_s / one);
    std::printf("  %u parts at once (plan):  %.2f s of work, %.1f s of sound per second\n", plan.workers, many,
                sound_s / many);
    std::printf("  2 parts at once, %d threads each: %.2f s of work, %.1f s of sound per second\n",
                std::max(1, plan.threads / 2), two, sound_s / two);
    // Both runs cover the same sound, so the quotient of times is the speed-up: 10 s against 4 s
    // prints 2.50.
    std::printf("  ratio plan/one-at-a-time speed: %.2f\n", one / many);

    // 3 hours of speech-like sound: loud stretches with pauses.
    std::vector<float> hours(static_cast<std::size_t>(3 * 3600 * 16000));
    // 172.8 million float samples, about 690 MB, filled before the clock starts. The pattern
    // repeats every 7 s: 5 s loud, then 2 s silent.
    for (std::size_t i = 0; i < hours.size(); ++i) {
        const double t = static_cast<double>(i) / 16000.0;
        hours[i] = std::fmod(t, 7.0) < 5.0 ? static_cast<float>(0.2 * std::sin(0.05 * static_cast<double>(i))) : 0.0f;
    }
    auto t0 = Clock::now();
    const auto parts = captions::split_into_parts(hours, 30);
    const double split_s = seconds_since(t0);
    t0 = Clock::now();
    double sum = 0;
    // The sum is printed below, which keeps the compiler from dropping this loop as unused work.
    for (float v : hours) sum += static_cast<double>(v) * v;
    const double pass_s = seconds_since(t0);
    std::printf("split_into_parts: 3 h of sound into %zu parts in %.3f s; one pass of sums of squares %.3f s (%.3g)\n",
                parts.size(), split_s, pass_s, sum);
    std::printf("  ratio split/plain pass: %.2f\n", split_s / pass_s);
    return 0;
}
