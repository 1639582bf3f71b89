#pragma once
// Small helpers shared by the document-form tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json.hpp"

namespace forms_support {

// Parses `text`, failing the test (not aborting it) when it is not JSON.
inline core::JsonValue json(std::string_view text) {
    auto v = core::json_from_str(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : core::JsonValue();
}

inline std::string compact(const core::JsonValue& v) { return core::json_to_string(v, core::JsonStyle::compact); }

}  // namespace forms_support
