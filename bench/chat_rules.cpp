// Microseconds per request of chat_rule_parse and rank_actions over 1,000 typed requests (the
// example phrases, cycled, with the parser's own test sentences mixed in), printed with their ratio
// against prepare_text on the same requests.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/chat.hpp"
#include "core/chat/suggest.hpp"
#include "core/chat_rules.hpp"

namespace {

// Takes the text after the first tab of each corpus line, so "a\tb" yields "b"; lines without a
// tab are skipped. The phrases are then repeated in order until there are 1,000 requests.
std::vector<std::string> requests() {
    std::vector<std::string> phrases;
    const std::string_view corpus = core::chat_phrase_corpus();
    for (std::size_t start = 0; start < corpus.size();) {
        auto end = corpus.find('\n', start);
        // A last line without a newline ends at the end of the corpus; start then becomes size + 1
        // and the loop stops.
        if (end == std::string_view::npos) end = corpus.size();
        const std::string_view line = corpus.substr(start, end - start);
        if (const auto tab = line.find('\t'); tab != std::string_view::npos) phrases.emplace_back(line.substr(tab + 1));
        start = end + 1;
    }
    // These follow the corpus phrases in the cycle. They also keep the list from being empty,
    // which the modulo below relies on.
    for (const char* extra :
         {"cut here and add captions then export", "make a comparison diagram: speed, price and size",
          "tidy up my video", "please cut the first 10 seconds", "add a title that says Hello, world",
          "speed up the first 10 seconds 2x", "make it vertical, add music and fade out"})
        phrases.emplace_back(extra);
    std::vector<std::string> out;
    // The loop ends on the size of out, while i just picks the phrase: with 200 phrases each would
    // appear five times.
    for (std::size_t i = 0; out.size() < 1000; ++i) out.push_back(phrases[i % phrases.size()]);
    return out;
}

// Mean microseconds per call over five rounds, 5,000 calls for 1,000 requests. The callback must
// return a number, which is summed so that its work counts as used.
template <class F>
double micros_per_request(const std::vector<std::string>& reqs, F&& f) {
    std::size_t sink = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int round = 0; round < 5; ++round)
        for (const std::string& r : reqs) sink += f(r);
    const auto t1 = std::chrono::steady_clock::now();
    // Makes the sum matter to the program's output, so the calls can't be removed. It comes after
    // t1 and is not timed.
    if (sink == 0xFFFFFFFF) std::puts("");
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / (5.0 * static_cast<double>(reqs.size()));
}

}  // namespace

int main() {
    const auto reqs = requests();
    (void)core::rank_actions("warm up");  // the phrase index is built once, outside the timing
    const double prepare = micros_per_request(reqs, [](const std::string& r) { return core::prepare_text(r).size(); });
    // A request that yields no steps counts as 0 in the sum, but its parsing time is still
    // measured.
    const double parse = micros_per_request(reqs, [](const std::string& r) {
        const auto steps = core::chat_rule_parse(r);
        return steps ? steps->size() : 0;
    });
    const double rank = micros_per_request(reqs, [](const std::string& r) { return core::rank_actions(r).size(); });
    std::printf("requests: %zu\n", reqs.size());
    std::printf("prepare_text     %8.2f us/request (reference)\n", prepare);
    // The reference is the time for the same requests in the same process, so the ratio depends
    // less on the machine than the microseconds do.
    std::printf("chat_rule_parse  %8.2f us/request, ratio %.1f\n", parse, parse / prepare);
    std::printf("rank_actions     %8.2f us/request, ratio %.1f\n", rank, rank / prepare);
    return 0;
}
