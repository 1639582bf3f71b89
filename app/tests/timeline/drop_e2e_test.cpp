// The real editor under a private X server, in the editor on its demo project: a media item dragged
// from the drawer over a clip of the main track shows a ghost, and the clip the drop makes is drawn
// where the ghost was.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/tests/e2e_fixture.hpp"
#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace drop_e2e_test {
namespace {

using e2e::member;
using e2e::probe;

std::string text_of(const core::JsonValue& v, std::string_view key) { return e2e::text(member(v, key)); }

const core::JsonObject* clips_of(const core::JsonValue& project) {
    const core::JsonValue* clips = member(project, "clips");
    return clips && clips->is_object() ? &clips->as_object() : nullptr;
}

TEST(DropE2E, TheDroppedClipIsDrawnWhereItsGhostWas) {
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .env = {{"VEXEL_SCREEN", "editor"}, {"VEXEL_WINDOW", "1600x900"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);

    const auto before = editor.qa_json("project");
    ASSERT_TRUE(before && clips_of(*before));
    // The later of the demo's two main-track cuts of the episode, and the drawer's b-roll item.
    std::string over;
    const auto laid_out = editor.wait_for("map", [&](const core::JsonValue& m) {
        if (!probe(m, "asset-broll") || !probe(m, "timeline")) return false;
        double right = -1.0;
        for (const auto& [id, c] : *clips_of(*before)) {
            const auto bar = probe(m, "clip-" + id);
            if (text_of(c, "type") == "media" && text_of(c, "assetId") == "ep42" && bar && bar->w > 40.0 &&
                bar->x > right) {
                over = id;
                right = bar->x;
            }
        }
        return !over.empty();
    });
    ASSERT_TRUE(laid_out) << "no b-roll item and main-track clip bar in the map";
    const auto item = *probe(*laid_out, "asset-broll");
    const auto bar = *probe(*laid_out, "clip-" + over);
    const auto screen = [&](double x, double y) {
        return std::array<std::string, 2>{std::to_string(origin->first + static_cast<int>(x)),
                                          std::to_string(origin->second + static_cast<int>(y))};
    };
    const auto from = screen(item.x + item.w / 2.0, item.y + item.h / 2.0);
    // Past the cut's middle: the magnet puts the clip at the cut's end (a bar is drawn a few pixels short
    // of it), between it and the next one.
    const auto to = screen(bar.x + bar.w * 0.7, bar.y + bar.h / 2.0);
    const auto halfway = screen((item.x + bar.x) / 2.0, (item.y + bar.y) / 2.0);
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", from[0], from[1], "mousedown", "1"}));
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", halfway[0], halfway[1]}));
    ASSERT_TRUE(editor.xdotool({"mousemove", "--sync", to[0], to[1]}));
    const auto hovering =
        editor.wait_for("map", [](const core::JsonValue& m) { return probe(m, "drop-ghost").has_value(); });
    ASSERT_TRUE(hovering) << "no drop ghost over the main track";
    const auto ghost = *probe(*hovering, "drop-ghost");

    ASSERT_TRUE(editor.xdotool({"mouseup", "1"}));
    std::string added;
    const auto after = editor.wait_for("project", [&](const core::JsonValue& p) {
        for (const auto& [id, c] : *clips_of(p))
            if (!clips_of(*before)->find(id)) added = id;
        return !added.empty();
    });
    ASSERT_TRUE(after) << "the drop added no clip";
    EXPECT_EQ(text_of(*member(*clips_of(*after), added), "assetId"), "broll");
    const auto drawn = editor.wait_for("map", [&](const core::JsonValue& m) {
        return probe(m, "clip-" + added).has_value() && !probe(m, "drop-ghost");
    });
    ASSERT_TRUE(drawn) << "the new clip is not drawn, or the ghost stays";
    const auto placed = *probe(*drawn, "clip-" + added);
    EXPECT_NEAR(placed.x, ghost.x, 3.0) << "the clip's start is not where the ghost showed it";
    EXPECT_NEAR(placed.w, ghost.w, 3.0) << "the clip's length is not the ghost's";
    EXPECT_NEAR(placed.x, bar.x + bar.w, 8.0) << "the clip is not at the cut's end";
    const double middle = placed.y + placed.h / 2.0;
    EXPECT_TRUE(middle > ghost.y && middle < ghost.y + ghost.h) << "the clip is on another row than the ghost";
}

}  // namespace
}  // namespace drop_e2e_test
