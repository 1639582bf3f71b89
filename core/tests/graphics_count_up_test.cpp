// Counting numbers: the first number of a text counts up from 0 to its written value.
#include <gtest/gtest.h>

#include <string>

#include "core/graphics/count_up.hpp"

namespace core_graphics_count_up_cases {

struct CountCase {
    const char* text;
    float x;
    const char* shown;
};

TEST(GraphicsCountUp, CountsTheFirstNumberKeepingItsFormAndSurroundings) {
    const CountCase cases[] = {
        {"$4,800", 0.0f, "$0"},
        {"$4,800", 0.5f, "$4,200"},  // 4800 × 0.875, comma put back
        {"$4,800", 1.0f, "$4,800"},
        {"1,250 views", 0.2f, "610 views"},  // 1250 × 0.488: three digits, no comma
        {"85%", 0.5f, "74%"},                // 74.375 written with no decimals
        {"+300%", 0.0f, "+0%"},              // the sign stays in the prefix
        {"3.5x", 0.5f, "3.1x"},              // one decimal, as written
        {"1,234.5 kg", 1.0f, "1,234.5 kg"},
        {"1.2.3", 1.0f, "1.2.3"},  // the number is 1.2, the rest is suffix
        {"1.2.3", 0.0f, "0.0.3"},
        {"Top 10, then 20", 0.0f, "Top 0, then 20"},  // the comma is followed by a space
        {"007", 1.0f, "7"},                           // leading zeros are not kept
        {"1,234,567", 1.0f, "1,234,567"},
        {"9.", 0.0f, "0."},  // a point without a digit after it is suffix
        {"5", 2.0f, "5"},    // progress held within 0..1
        {"5", -1.0f, "0"},
    };
    for (const CountCase& c : cases) EXPECT_EQ(core::count_up_text(c.text, c.x), c.shown) << c.text << " at " << c.x;
}

TEST(GraphicsCountUp, TextWithoutDigitsComesBackUnchanged) {
    for (const char* text : {"", "no number here", "x,y.z", "٣ arabic digit"})
        for (float x : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(core::count_up_text(text, x), text);
}

}  // namespace core_graphics_count_up_cases
