// Typed colour codes and the one form they are stored in.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/colour_code.hpp"

namespace {

TEST(ColourCode, AcceptedAndRejectedForms) {
    struct Row {
        std::string_view typed;
        std::optional<std::string> stored;
    };
    const Row rows[] = {
        {" 1E6BFF ", "#1e6bff"},
        {"#1E6BFF", "#1e6bff"},
        {"##1e6bff", "#1e6bff"},
        {"1e6bff", "#1e6bff"},
        {"\t#AbCdEf\n", "#abcdef"},
        {"\xc2\xa0#ffd400\xe3\x80\x80", "#ffd400"},  // no-break and ideographic spaces at the ends
        {"#000000", "#000000"},
        {"1e6bf", std::nullopt},
        {"1e6bff0", std::nullopt},
        {"1e6bfg", std::nullopt},
        {"#", std::nullopt},
        {"###", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"# 1e6bff", std::nullopt},  // only the two ends are trimmed
        {"#fff", std::nullopt},
        {"\xc3\xa9"
         "1e6b",
         std::nullopt},  // six bytes, not six digits
        {"0x1e6bff", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(core::parse_colour_code(row.typed), row.stored) << '"' << row.typed << '"';
}

}  // namespace
