// The real editor under a private X server on the fixture project: the files drawer's Big view
// opens the "Your files" sheet over the stage with a tile per file, and Escape closes it.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace media_sheet_e2e_test {
namespace {

TEST(MediaSheetE2E, BigViewOpensTheSheetWithTheTilesAndEscapeClosesIt) {
    const auto folder = testsupport::own_test_folder("media_sheet_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "media-expand").has_value(); });
    ASSERT_TRUE(map);
    const e2e::Box expand = *e2e::probe(*map, "media-expand");
    ASSERT_TRUE(editor.click("Korvane", expand.cx(), expand.cy()));

    const auto open = editor.wait_for("map", [](const core::JsonValue& m) {
        return e2e::probe(m, "media-sheet") && e2e::probe(m, "asset-vb").has_value();
    });
    ASSERT_TRUE(open) << "the sheet did not open";
    const e2e::Box sheet = *e2e::probe(*open, "media-sheet");
    for (const char* id : {"asset-va", "asset-vb", "asset-tone"}) {
        const auto tile = e2e::probe(*open, id);
        ASSERT_TRUE(tile) << id;
        EXPECT_GE(tile->x, sheet.x) << id;
        EXPECT_LE(tile->x + tile->w, sheet.x + sheet.w) << id;
    }
    // Above the timeline, clear of the side panel of a 1600 px window.
    const auto timeline = e2e::probe(*open, "timeline");
    ASSERT_TRUE(timeline);
    EXPECT_LT(sheet.y + sheet.h, timeline->y);
    EXPECT_NEAR(sheet.x + sheet.w, 1600 - 310, 1.0);

    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "Escape"}));
    EXPECT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
        return !e2e::probe(m, "media-sheet").has_value();
    })) << "Escape left the sheet open";
}

}  // namespace
}  // namespace media_sheet_e2e_test
