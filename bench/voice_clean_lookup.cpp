// Lookups of cleaned copies per second with the map filled: 2,000 recordings whose copies are on disk
// and recorded, looked up by one thread and by four at once (the map's lock is taken for reading
// only, so they do not wait for each other). The reference is the least a lookup must do: whether
// the copy's file exists. Prints lookups per second and the ratio of a lookup's time to the reference.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/voice_clean_service.hpp"
#include "dfnet/cleaner.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / ("korvane-clean-lookup-" + std::to_string(::getpid()));
    app::VoiceCleanShared shared;
    shared.folder = root / "cache";
    fs::create_directories(shared.folder);
    constexpr int recordings = 2000;
    std::vector<fs::path> sources;
    for (int i = 0; i < recordings; ++i) {
        const fs::path source = root / ("take-" + std::to_string(i) + ".wav");
        std::ofstream(source) << "recording " << i;
        std::ofstream(dfnet::voice_clean_cache_path(shared.folder, source)) << "copy";
        sources.push_back(source);
        if (!app::cleaned_audio_path(shared, source)) {
            std::fprintf(stderr, "the copy of %s was not found\n", source.c_str());
            return 1;
        }
    }

    constexpr int rounds = 25;
    std::size_t found = 0;
    auto t0 = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const fs::path& s : sources) found += app::cleaned_audio_path(shared, s).has_value();
    const double lookup_s = seconds_since(t0) / (rounds * recordings);

    std::vector<fs::path> copies;
    for (const fs::path& s : sources) copies.push_back(dfnet::voice_clean_cache_path(shared.folder, s));
    std::size_t exists = 0;
    t0 = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const fs::path& c : copies) {
            std::error_code ec;
            exists += fs::is_regular_file(c, ec);
        }
    const double exists_s = seconds_since(t0) / (rounds * recordings);

    std::atomic<std::size_t> found_together{0};
    t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&] {
            std::size_t n = 0;
            for (int r = 0; r < rounds; ++r)
                for (const fs::path& s : sources) n += app::cleaned_audio_path(shared, s).has_value();
            found_together += n;
        });
    for (std::thread& t : threads) t.join();
    const double together_s = seconds_since(t0);

    std::printf("cleaned_audio_path with %d recordings recorded (%zu of %d found)\n", recordings, found,
                rounds * recordings);
    std::printf("  one thread:         %.0f lookups/s (%.2f us each)\n", 1.0 / lookup_s, lookup_s * 1e6);
    std::printf("  four threads:       %.0f lookups/s in all (%zu found)\n",
                static_cast<double>(4 * rounds * recordings) / together_s, found_together.load());
    std::printf("  file exists only:   %.0f checks/s (reference, %zu found)\n", 1.0 / exists_s, exists);
    std::printf("  ratio lookup / exists: %.1f\n", exists_s > 0 ? lookup_s / exists_s : 0.0);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
