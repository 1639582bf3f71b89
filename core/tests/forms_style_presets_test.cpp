// The caption, title and text-look tables, every row's written style held against a committed file.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/forms/style_presets.hpp"

namespace forms_style_presets_test {

using namespace core;

// Checks the built-in tables of caption, title and text-look styles in two ways. One test turns
// the tables into a single JSON text with the helper below and compares it with a stored file, so
// a change to any row must be made in both places. The other checks rules between rows and that
// each call returns a new copy.
JsonValue rows_value(const std::vector<CaptionStylePreset>& rows) {
    JsonArray out;
    for (const CaptionStylePreset& r : rows) {
        JsonObject o;
        o.set("label", JsonValue(r.label));
        o.set("style", r.style.to_value());
        out.emplace_back(std::move(o));
    }
    return JsonValue(std::move(out));
}

TEST(StylePresets, TablesMatchTheirCommittedStyles) {
    const auto captions = caption_style_presets();
    const auto titles = title_style_presets();
    const auto looks = text_look_presets();
    const struct {
        // Only refers to the vectors, so captions, titles and looks must be named locals that
        // outlive this array.
        const std::vector<CaptionStylePreset>& rows;
        std::size_t count;
        const char* first;
        const char* last;
    } tables[] = {{captions, 30, "Classic", "Cyber wave"},
                  {titles, 47, "Lower third", "Compact Tall"},
                  {looks, 6, "Big bold", "Script"}};
    for (const auto& t : tables) {
        // Stops the test on a wrong count, since front() and back() on an empty vector are
        // undefined.
        ASSERT_EQ(t.rows.size(), t.count);
        EXPECT_EQ(t.rows.front().label, t.first);
        EXPECT_EQ(t.rows.back().label, t.last);
        std::set<std::string> labels;
        for (const auto& r : t.rows) labels.insert(r.label);
        // A set drops repeats, so a smaller size means two rows share a label. Labels are compared
        // only within one table.
        EXPECT_EQ(labels.size(), t.count) << t.first;
    }

    JsonObject all;
    all.set("captions", rows_value(captions));
    all.set("titles", rows_value(titles));
    all.set("looks", rows_value(looks));
    const std::string written = json_to_string(JsonValue(std::move(all)), JsonStyle::pretty);
    // If the file can't be opened, the expected text stays empty and the comparison below fails.
    std::ifstream in(std::string(KORVANE_CORE_TEST_DATA) + "/style_presets.expected.json", std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_TRUE(written == expected.str()) << "the written tables differ from style_presets.expected.json";
}

TEST(StylePresets, RowsAreFreshAndDistinct) {
    EXPECT_EQ(caption_style_presets().front().style, TextStyle::uppercase_default());
    auto titles = title_style_presets();
    const auto looks = text_look_presets();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        for (std::size_t j = i + 1; j < titles.size(); ++j)
            EXPECT_NE(titles[i].style, titles[j].style) << i << " " << j;
        for (const auto& look : looks) EXPECT_NE(titles[i].style, look.style) << titles[i].label;
        // A title may have a background or an outline, or neither, but not both.
        EXPECT_TRUE(!titles[i].style.background || !titles[i].style.outline) << titles[i].label;
    }
    // Changes this test's own copy; the next call must still give "inter".
    titles.front().style.font = "changed";
    EXPECT_EQ(title_style_presets().front().style.font, "inter");
    TextStyle big_bold = TextStyle::default_style();
    big_bold.size = 0.06f;
    EXPECT_EQ(looks.front().style, big_bold);
}

}  // namespace forms_style_presets_test
