// Times the narration path without a voice model: the script conversion of a 30,000-character
// script for an American voice (one dictionary) and a British one (two), and synthesis of its
// chunks through the fake voice worker, which this program also is ("--voice-worker").
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "speech/g2p.hpp"
#include "speech/script.hpp"
#include "speech/synth.hpp"
#include "speech/worker.hpp"

namespace {

using bench_clock = std::chrono::steady_clock;

double ms_since(bench_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(bench_clock::now() - t0).count();
}

// Whole copies of the 275-character paragraph are added while the total stays within 30,000, so
// the script is 109 copies, or 29,975 characters, and never ends in the middle of a sentence.
std::string make_script() {
    const std::string para =
        "On 3/4 at 10:30pm we paid $1,250.50 for 22 new microphones, about 12.5% more than in 1999. "
        "Dr. Smith said the recording sounded clear, warm and natural, and the team agreed. "
        "Visit www.example.com or write to hello@example.org for the 2nd edition, then follow @KorvaneVideo.\n\n";
    std::string s;
    while (s.size() + para.size() <= 30'000) s += para;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // This check has to come before any timing: the program later starts its own executable with
    // this flag, and a child that missed it would run the whole benchmark and start a child of its
    // own.
    if (argc > 1 && std::string(argv[1]) == "--voice-worker") return speech::voice_worker_main(argc, argv);
    const std::string script = make_script();
    const std::unordered_map<std::string, std::string> none;

    // The braces destroy the lexicon before the clock is read, so each load time includes freeing
    // the dictionaries and the two lexicons are never in memory together.
    auto t0 = bench_clock::now();
    { speech::Lexicon lexicon(speech::Dialect::us); }
    const double us_load = ms_since(t0);
    t0 = bench_clock::now();
    { speech::Lexicon lexicon(speech::Dialect::gb); }
    const double gb_load = ms_since(t0);
    std::printf("lexicon load: us %.1f ms, gb (two dictionaries) %.1f ms; gb/us %.2f\n", us_load, gb_load,
                gb_load / us_load);

    t0 = bench_clock::now();
    auto us = speech::script_to_ids(script, speech::Dialect::us, none);
    const double us_ms = ms_since(t0);
    t0 = bench_clock::now();
    auto gb = speech::script_to_ids(script, speech::Dialect::gb, none);
    const double gb_ms = ms_since(t0);
    // Both results are tested before anything is printed, because the chunks of `us` are read
    // again for the synthesis.
    if (!us || !gb) {
        std::printf("the script was refused\n");
        return 1;
    }
    std::printf("script_to_ids, %zu characters: us %.1f ms, gb %.1f ms; gb/us %.2f\n", script.size(), us_ms, gb_ms,
                gb_ms / us_ms);

    // Reading one line here waits for the worker's first output, which keeps process start-up out
    // of the synthesis time.
    auto worker = speech::VoiceWorker::start("/proc/self/exe", {"--voice-worker", "--fake"});
    if (!worker || !(*worker)->read_line()) {
        std::printf("the fake worker did not start\n");
        return 1;
    }
    // The process id in the name keeps two runs at once from writing the same file.
    const auto out = std::filesystem::temp_directory_path() / ("speech-bench-" + std::to_string(::getpid()) + ".wav");
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    t0 = bench_clock::now();
    auto r = speech::synthesize_to_wav(us->chunks, {"af_heart", 1.0f, 1}, **worker, out, cancel, nullptr);
    const double synth_ms = ms_since(t0);
    // The file is removed before the result is tested, so a failed synthesis leaves nothing behind
    // either; with an error code passed, a missing file does not throw.
    std::error_code ec;
    std::filesystem::remove(out, ec);
    if (!r) {
        std::printf("synthesis failed: %s\n", r.error().message().c_str());
        return 1;
    }
    std::printf("synthesis of %zu chunks: %.1f s of sound in %.1f ms: %.1f s of sound per second of work\n",
                us->chunks.size(), r->duration, synth_ms, r->duration / (synth_ms / 1000.0));
    return 0;
}
