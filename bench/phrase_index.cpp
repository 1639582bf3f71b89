// Times the reading of every request of the typed-request corpus's work half (and of each with words said
// around it, as people type them) with the phrase tables found through their first words, as a ratio to the
// same reading with every phrase of a table tried in turn; both read alike, which is checked request by request.
// The held-out half is never read here.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/chat/hinglish.hpp"
#include "core/chat/typed_request.hpp"

namespace {

std::vector<std::string> work_half_requests() {
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/app/tests/assistant/data/typed_requests.tsv");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("W\t")) continue;
        const std::size_t request = line.rfind('\t');
        out.push_back(line.substr(request + 1));
        out.push_back("why not " + out.back());
    }
    return out;
}

template <class F>
double seconds_of(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    const std::vector<std::string> requests = work_half_requests();
    std::vector<core::TypedReading> scanned, indexed;
    const auto read_all = [&](std::vector<core::TypedReading>& into) {
        into.clear();
        for (const std::string& r : requests) into.push_back(core::read_typed_request(r));
    };
    // Once each way first, so both runs find the tables' words cut and the memory warm.
    core::set_phrase_index(false);
    read_all(scanned);
    core::set_phrase_index(true);
    read_all(indexed);
    core::set_phrase_index(false);
    const double scan = seconds_of([&] { read_all(scanned); });
    core::set_phrase_index(true);
    const double index = seconds_of([&] { read_all(indexed); });
    std::size_t differ = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) differ += scanned[i] != indexed[i];
    std::printf("requests read: %zu, read otherwise with the index: %zu\n", requests.size(), differ);
    std::printf("every phrase tried (reference): %.1f ms\n", scan * 1e3);
    std::printf("first-word index: %.1f ms  ratio %.2f\n", index * 1e3, index / scan);
    return differ == 0 ? 0 : 1;
}
