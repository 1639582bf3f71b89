#pragma once
// The count-up of a counting graphic: the first number written in its words runs from 0 to its
// written value while the clip starts.

#include <string>
#include <string_view>

namespace core {

// The words with their first number shown at progress x (held within 0..1, eased out), written with
// as many decimals as the written number has and with its thousands commas when it had any. Words
// without an ASCII digit come back unchanged. Never fails.
[[nodiscard]] std::string count_up_text(std::string_view words, float x);

}  // namespace core
