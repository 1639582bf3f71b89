/*
 * Checks small helpers behind the panels: listing preview copies, reading model ids, splitting
 * paths, and building buttons, rows and text fields. The list and string helpers are called
 * directly with good and bad input mixed. The widgets are opened in a test window, then driven by
 * clicks, typing and a clock the test advances, and judged by recorded callbacks, layout or
 * pixels. Bounds and pixels exist only once a frame has been drawn, so each window is opened
 * before it is measured.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/chat_models.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/kit/deleted_rows.hpp"
#include "app/ui/kit/panel_functions.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "gui/test_keys.hpp"
#include "gui/view.hpp"
#include "app/ui/kit/theme.hpp"

namespace kit_panel_functions_test {

using namespace app::kit;
namespace fs = std::filesystem;

TEST(KitPanelFunctions, PreviewCopyFolderListsOnlyFinishedCopies) {
    const fs::path dir = fs::path(testing::TempDir()) / "kit-preview-copies";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the full size is on disk before
    // the folder is listed.
    auto write = [&](const char* name, size_t bytes) { std::ofstream(dir / name) << std::string(bytes, 'x'); };
    write("0123456789abcdef.mp4", 10);
    // This name also ends in .mp4, so a check of the extension alone would wrongly let it through.
    write("0123456789abcdef.42-1.part.mp4", 20);
    write("notes.txt", 30);
    fs::create_directories(dir / "fedcba9876543210.mp4");  // a folder with a copy's name has no file size
    const auto files = preview_copy_files(dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path.filename(), "0123456789abcdef.mp4");
    EXPECT_EQ(files[0].size, 10u);
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(preview_copy_files(dir / "missing").empty());
    fs::remove_all(dir);
}

TEST(KitPanelFunctions, ModelIdsAndPathComponents) {
    // Only an object whose id is a string counts: the number 7, the bare string and the object
    // without an id are skipped, and the order is kept.
    core::JsonArray models{core::JsonObject{{"id", "a"}}, core::JsonObject{{"id", 7}}, core::JsonObject{{"id", "c"}},
                           core::JsonValue("not an object"), core::JsonObject{{"name", "d"}}};
    EXPECT_EQ(app::provider_model_ids(models), (std::vector<std::string>{"a", "c"}));

    struct Case {
        fs::path path;
        size_t n;
        std::vector<std::string> texts;
    };
    // n caps the components, counted from the root: 2 keeps "/" and "home", while 9 exceeds the
    // four there are and returns them all. A byte that is not valid UTF-8 becomes U+FFFD.
    const Case cases[] = {
        {"/home/maya/Videos", 2, {"/", "home"}},
        {"/home/maya/Videos", 9, {"/", "home", "maya", "Videos"}},
        {"./../out", 3, {".", "..", "out"}},
        {fs::path(std::string("bad\xFFname")), 1, {"bad\uFFFDname"}},
        {"", 3, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(path_component_texts(c.path, c.n), c.texts) << c.path;
}

TEST(KitPanelFunctions, AlignChipsAndDeletedRowsReportTheValueTheyWereBuiltWith) {
    kittest::KitApp k;
    std::vector<std::string> got;
    k.open({600, 300}, [&] {
        gui::Div col = gui::div().size_full().flex_col().gap(gui::px(8));
        gui::Div chips = gui::div().flex_row().gap(gui::px(4));
        for (int mode = 0; mode < 6; ++mode)
            chips.child(gfx_align_button(
                mode, [&](int m, gui::Window&, gui::App&) { got.push_back("align " + std::to_string(m)); }));
        col.child(std::move(chips));
        // Modes run from 0 to 5; one past the end gives an empty result, even with no callback.
        EXPECT_TRUE(gfx_align_button(6, {}).empty());
        // Two deleted projects with the same name.
        const char* ids[] = {"p-first", "p-second"};
        // With equal names, only the id handed back tells the rows apart; the index goes into the
        // element name, so "restore-1" must report "p-second".
        for (size_t i = 0; i < 2; ++i)
            col.child(recently_deleted_row(i, ids[i], "Holiday", [&](const std::string& id, gui::Window&, gui::App&) {
                got.push_back("restore " + id);
            }));
        return col;
    });
    for (const char* id : {"gfx-align-middle", "restore-1", "restore-0"}) {
        const gui::Bounds b = guitest::bounds(k.t, id);
        k.t.click({b.left() + 4, b.top() + 4});
    }
    EXPECT_EQ(got, (std::vector<std::string>{"align 4", "restore p-second", "restore p-first"}));
    const gui::Bounds b = guitest::bounds(k.t, "gfx-align-centre");
    k.t.mouse_move({b.left() + 4, b.top() + 4});
    // The tooltip needs the pointer to rest, so the test clock is moved on after the mouse move.
    k.t.advance_clock(std::chrono::milliseconds(600));
    EXPECT_TRUE(k.t.main_window().tooltip_visible());
    const gui::ElementNode* restore = k.t.main_window().frame()->find("restore-0");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->layout.bounds.size.height, 34);
    EXPECT_EQ(restore->layout.text.color, MUTED);
}

TEST(KitTextFields, TableFieldsStartAsTheirRowSays) {
    kittest::KitApp k;
    gui::App& app = k.t.app();
    // One function makes differing fields from the prompt and text alone: here all 7 bytes of
    // "Holiday" start selected, while the multiline one below starts with its caret at 0.
    auto name = new_table_field(app, "Project name", "Holiday");
    EXPECT_EQ(name.read(app).selected_range, (ByteRange{0, 7}));
    EXPECT_FALSE(name.read(app).multiline);
    auto problem = new_table_field(app, "What went wrong?", "It froze");
    EXPECT_TRUE(problem.read(app).multiline);
    EXPECT_EQ(problem.read(app).selected_range, (ByteRange{0, 0}));
    EXPECT_TRUE(new_table_field(app, "#RRGGBB", "#7C5CFF").read(app).select_all_on_focus);
    EXPECT_EQ(server_key_placeholder(true), "A key is saved: paste a new one to replace it");

    // An empty focused text area: the placeholder in the dim colour and a 2 x 20 caret at its corner.
    auto lyrics = new_table_field(app, "Paste the lyrics, one line per line.");
    k.open({400, 200}, [&] { return gui::div().size_full().bg(DEEP).p(gui::px(10)).child(gui::view(lyrics)); });
    gui::focus(k.t.main_window(), lyrics.read(app).focus_handle);
    // The frame must be painted before last_bounds is dereferenced on the next line.
    k.t.run_until_parked();
    const gui::Bounds text_box = *lyrics.read(app).last_bounds;
    const gui::BgraImage shot = k.t.snapshot();
    // Offsets (0, 0) and (1, 19) are opposite corners of the caret; column 2 is the first one
    // outside it.
    EXPECT_EQ(guitest::pixel(shot, text_box.left(), text_box.top()), 0xFF9178FFu);
    EXPECT_EQ(guitest::pixel(shot, text_box.left() + 1, text_box.top() + 19), 0xFF9178FFu);
    EXPECT_NE(guitest::pixel(shot, text_box.left() + 2, text_box.top() + 1), 0xFF9178FFu);
    // Glyph pixels blend the panel with the dim colour and never get brighter than it.
    int brightest = 0;
    // Starting 4 px in keeps the caret's own pixels out of the maximum.
    for (float x = text_box.left() + 4; x < text_box.left() + 200; ++x)
        for (float y = text_box.top(); y < text_box.top() + 20; ++y)
            brightest = std::max(brightest, static_cast<int>(guitest::pixel(shot, x, y) >> 8 & 0xFF));
    // The lower limit proves that glyphs were drawn at all, since a blank field would pass the
    // upper one, which leaves 2 levels of slack.
    EXPECT_GE(brightest, 0x80);
    EXPECT_LE(brightest, 0x94 + 2);
    // The placeholder is never text: the first typed letter replaces it.
    gui::simulate_typing(k.t, "x");
    EXPECT_EQ(lyrics.read(app).str(), "x");
}

}  // namespace kit_panel_functions_test
