#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"

namespace core {

std::optional<ChatStep> recognise_clause(std::string_view clause, bool removing) {
    (void)clause;
    (void)removing;
    return std::nullopt;
}

}  // namespace core
