#pragma once
// English forms of a request that say a step the rule parser reads in other words: a fade said with no way
// ("fade the music", "give clip two a fade", "fade it in and out") and the title's new words said in a sentence
// frame of their own ("the title should be "Sunday Sauce"", "put Best Lasagna as the title", "title text: Hi").
// What the steps work on is read from the whole request, as for every other step.
//
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ops/phrase_match.hpp"

namespace core {

// A fade in at the thing's start and a fade out at its end, for a fade said with no way or with both;
// none when the request says a way, a part, a look, a transition or anything else it could mean.
[[nodiscard]] std::optional<std::vector<ChatStep>> fade_both_ways(std::string_view request);

// The title's new words, for a request that gives them in a frame the title takes them in; none otherwise.
// Words that might be a look ("the title should be bigger") count only quoted or capitalised.
[[nodiscard]] std::optional<std::string> title_words_in_a_frame(std::string_view request);

// A multiple said of a thing's loudness or size as an equal ("twice as loud", "half as big", "double the size") in
// the comparative the rule parser reads ("2 times louder", "50% smaller"); none for any other request.
[[nodiscard]] std::optional<std::string> multiple_as_comparative(std::string_view request);

}  // namespace core
