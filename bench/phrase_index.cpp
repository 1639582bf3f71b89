// Times the reading of every request of the typed-request corpus's work half with the phrase tables found through their
// first words, as a ratio to the same reading with every phrase of a table tried in turn; both read alike, which is
// checked request by request. The held-out half is never read here.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/chat/hinglish.hpp"
#include "core/chat/typed_request.hpp"

int main() {
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> requests;
    std::ifstream corpus(std::string(KORVANE_SOURCE_DIR) + "/app/tests/assistant/data/typed_requests.tsv");
    for (std::string line; std::getline(corpus, line);)
        if (line.starts_with("W\t")) requests.push_back(line.substr(line.rfind('\t') + 1));
    std::vector<core::TypedReading> scanned, indexed;
    const auto read_all = [&](std::vector<core::TypedReading>& into) {
        into.clear();
        for (const std::string& r : requests) into.push_back(core::read_typed_request(r));
    };
    // Once first, so both runs find the tables' words cut and the memory warm.
    read_all(indexed);
    core::set_phrase_index(false);
    const Clock::time_point t0 = Clock::now();
    read_all(scanned);
    core::set_phrase_index(true);
    const Clock::time_point t1 = Clock::now();
    read_all(indexed);
    const double scan = std::chrono::duration<double>(t1 - t0).count();
    const double index = std::chrono::duration<double>(Clock::now() - t1).count();
    std::size_t differ = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) differ += scanned[i] != indexed[i];
    std::printf("requests read: %zu, read otherwise with the index: %zu\n", requests.size(), differ);
    std::printf("every phrase tried (reference): %.1f ms\n", scan * 1e3);
    std::printf("first-word index: %.1f ms  ratio %.2f\n", index * 1e3, index / scan);
    return differ == 0 ? 0 : 1;
}
