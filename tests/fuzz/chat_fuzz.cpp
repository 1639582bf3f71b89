// Feeds any bytes, made valid UTF-8, to the assistant's rule parser, its grounding, its suggester and
// the steps reader. None may crash; whatever the parser gives must be one to six valid-length steps.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/suggest.hpp"
#include "core/chat_rules.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = base::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    if (auto steps = core::chat_rule_parse(text)) {
        if (steps->empty() || steps->size() > 6) std::abort();
        (void)core::ground_rule_steps(text, std::move(*steps));
    }
    (void)core::chat_parse_steps(text);
    if (size < 400) (void)core::chat_suggest(text);
    return 0;
}
