// Reading the sound of five ticked moments (30 s each) of a 20-minute AAC talk at 16 kHz mono: one
// read over the stretch they span against a seek and a read per piece (what the moments listening
// job does unless the pieces touch). Prints both times and their ratio, for moments spread over the
// talk (the usual case) and bunched within five minutes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/vexel/captions/listen_sound.hpp"
#include "tests/support/media_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using Piece = std::pair<double, double>;

template <class F>
double seconds_of(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::size_t one_read(const fs::path& file, const std::vector<Piece>& pieces) {
    double lo = pieces.front().first - 0.5;
    double hi = pieces.front().second + 0.5;
    for (const auto& [s, e] : pieces) {
        lo = std::min(lo, s - 0.5);
        hi = std::max(hi, e + 0.5);
    }
    auto samples = app::read_sound_range(file, 16000, std::max(lo, 0.0), hi);
    return samples ? samples->size() : 0;
}

std::size_t read_per_piece(const fs::path& file, const std::vector<Piece>& pieces) {
    std::size_t n = 0;
    for (const auto& [s, e] : pieces) {
        auto samples = app::read_sound_range(file, 16000, std::max(s - 0.5, 0.0), e + 0.5);
        n += samples ? samples->size() : 0;
    }
    return n;
}

}  // namespace

int main() {
    const fs::path talk = testsupport::make_media(
        "bench_talk_20min.m4a", {"-f", "lavfi", "-i", "sine=frequency=220:sample_rate=44100:duration=1200", "-ac", "2",
                                 "-c:a", "aac", "-b:a", "64k"});
    const std::vector<std::pair<const char*, std::vector<Piece>>> cases = {
        {"spread over 20 min", {{1000, 1030}, {300, 330}, {600, 630}, {60, 90}, {1150, 1180}}},
        {"within 5 min", {{700, 730}, {640, 670}, {820, 850}, {600, 630}, {760, 790}}},
    };
    std::printf("moments_listen_read: 5 pieces of 30 s, 20-minute AAC talk, 16 kHz mono\n");
    for (const auto& [what, pieces] : cases) {
        std::size_t a = 0;
        std::size_t b = 0;
        const double once = seconds_of([&] { a = one_read(talk, pieces); });
        const double each = seconds_of([&] { b = read_per_piece(talk, pieces); });
        std::printf("%-20s one read %7.3f s (%zu samples)   per piece %7.3f s (%zu samples)   ratio %.2f\n", what, once,
                    a, each, b, once / each);
    }
    return 0;
}
