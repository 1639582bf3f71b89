// Words a second of moment_candidates (which scores every candidate) and pick_moments over a two-hour
// talk (about 2.5 words a second, a sentence every 8 to 20 words, a pause now and then), printed with
// the ratio against base::to_lower of the whole transcript text, the cheapest pass the score makes.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/unicode.hpp"
#include "core/passes/moments.hpp"

namespace {

std::vector<core::TimelineWord> two_hour_talk() {
    static const char* vocabulary[] = {"so",       "the",     "reason", "money", "we",    "never",
                                       "actually", "you",     "know",   "story", "how",   "it",
                                       "changed",  "because", "people", "think", "about", "this"};
    std::vector<core::TimelineWord> words;
    unsigned seed = 12345;
    double t = 0.0;
    int in_sentence = 0;
    while (t < 7200.0) {
        seed = seed * 1103515245u + 12345u;
        core::TimelineWord w;
        w.text = vocabulary[(seed >> 16) % std::size(vocabulary)];
        ++in_sentence;
        if (in_sentence > 8 && (seed >> 8) % 7 == 0) {
            w.text += (seed >> 4) % 5 == 0 ? "?" : ".";
            in_sentence = 0;
        }
        w.start = t;
        w.end = t + 0.3;
        t += (seed >> 12) % 23 == 0 ? 1.0 : 0.4;
        words.push_back(std::move(w));
    }
    return words;
}

template <class F>
double seconds_of(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    const std::vector<core::TimelineWord> words = two_hour_talk();
    std::string text;
    for (const core::TimelineWord& w : words) text += w.text + " ";
    std::size_t sink = 0;
    const double lower = seconds_of([&] { sink += base::to_lower(text).size(); });
    std::size_t candidates = 0;
    const double cut = seconds_of([&] {
        std::vector<core::Moment> found = core::moment_candidates(words);
        candidates = found.size();
        sink += core::pick_moments(std::move(found), 40).size();
    });
    const double n = static_cast<double>(words.size());
    std::printf("words: %zu, candidates: %zu (%zu)\n", words.size(), candidates, sink);
    std::printf("to_lower of the text        %12.0f words/s (reference)\n", n / lower);
    std::printf("candidates, scores, top 40  %12.0f words/s, ratio %.1f\n", n / cut, cut / lower);
    return 0;
}
