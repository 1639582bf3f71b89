// The caption looks on offer: the built-in presets, then the style files of the add-on folders (a good
// one read, one too big and one that is not a regular file skipped), then the brand kit's look.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/shell_utils.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/captions/caption_styles.hpp"
#include "core/forms/style_presets.hpp"

namespace caption_styles_test {
namespace {

namespace fs = std::filesystem;

TEST(CaptionStyles, AddonFilesThenTheBrand) {
    shell_test::TempDir dir;
    const fs::path folder = dir.path / "Library downloads" / "caption styles";
    fs::create_directories(folder);
    std::ofstream(folder / "a-good.json") << R"({"name": "Sunset", "style": {"color": "#ff8800"}, "other": 1})";
    std::ofstream(folder / "b-big.json") << R"({"name": "Big", "style": {}, "pad": ")"
                                         << std::string(app::caption_style_file_limit, 'x') << "\"}";
    ASSERT_EQ(::mkfifo((folder / "c-pipe.json").c_str(), 0600), 0);  // never opened: it would block
    fs::create_directories(folder / "d-folder.json");
    std::ofstream(folder / "e-nameless.json") << R"({"style": {}})";
    app::set_content_root(dir.path / "Library downloads");

    const std::size_t builtin = core::caption_style_presets().size();
    core::BrandKit kit;
    kit.colors = {"#1E6BFF", "#FFFFFF"};
    kit.font = "anton";
    const auto all = app::all_caption_styles(&kit);
    ASSERT_EQ(all.size(), builtin + 2);
    EXPECT_EQ(all[builtin].label, "Sunset");
    EXPECT_EQ(all[builtin].style.color, "#ff8800");
    EXPECT_TRUE(all[builtin].style.uppercase);  // over the caption base style
    EXPECT_EQ(all.back().label, "My brand");
    EXPECT_EQ(all.back().style.color, "#1E6BFF");
    EXPECT_EQ(all.back().style.background, "#FFFFFF");
    EXPECT_FALSE(all.back().style.outline);

    EXPECT_EQ(app::all_caption_styles(nullptr).size(), builtin + 1);
    core::BrandKit empty;
    empty.name = "   ";
    empty.font = "inter-black";
    EXPECT_EQ(app::all_caption_styles(&empty).size(), builtin + 1);
}

// Only a name with something besides white space (as Unicode counts it) sets the brand kit.
TEST(CaptionStyles, ABrandNameOfOnlyWhiteSpaceIsNotSet) {
    struct Row {
        const char* name;
        bool set;
    };
    const Row rows[] = {
        {"\u00A0", false},               // no-break space
        {"\v\f", false},                 // vertical tab, form feed
        {" \u2003\u3000\u2028", false},  // em space, ideographic space, line separator
        {"\u0085\u00A0\t", false},       // next line
        {"\u00A0Ada\u00A0", true},
        {"\u200B", true},  // a zero-width space is no white space
    };
    for (const Row& row : rows) {
        core::BrandKit kit;
        kit.name = row.name;
        kit.font = "inter-black";
        const auto all = app::all_caption_styles(&kit);
        EXPECT_EQ(all.back().label == "My brand", row.set) << "name " << testing::PrintToString(row.name);
    }
}

}  // namespace
}  // namespace caption_styles_test
