// The framing offer in the real editor under a private X server: a wide video imported through the
// desktop's file window (a stand-in `zenity` first on PATH) into a tall project brings up the offer;
// clicking "Fill the frame" stores the fill on the clip as one step of undo and puts the offer away.
// Under a first start's tour, the import its first step asked for moves the tour on, and the next
// step's card stands clear of the offer's choices.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/tests/window_shots.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace framing_offer_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace opstest;

// Null both for a missing key and for a value that is no object, so callers test one pointer.
const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
// The box of a probe, which the QA map keeps under "items". Null means the probe is not on the
// map, and the tests wait for that as well as for its arrival.
const core::JsonValue* item(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    return items ? member(*items, probe) : nullptr;
}
// A missing key or a value of another type reads as false, so a false result does not prove that
// the key is there.
bool flag(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_bool() && m->as_bool();
}
// Reads 0 when the key is missing or no number. That suits the undo depth, but not a check where 0
// is itself the awaited value.
std::uint64_t number(const core::JsonValue& v, std::string_view key) {
    const core::JsonValue* m = member(v, key);
    return m && m->is_number() ? static_cast<std::uint64_t>(m->as_double()) : 0;
}
// The one clip of the project document, or none.
const core::JsonValue* only_clip(const core::JsonValue& project) {
    // The clips may come as an array or as an object with one entry per clip; both are read. No
    // clip, or two, gives null, so a test that relies on this also checks that the import made
    // exactly one.
    const core::JsonValue* clips = member(project, "clips");
    if (clips == nullptr) return nullptr;
    if (clips->is_array()) return clips->as_array().size() == 1 ? &clips->as_array()[0] : nullptr;
    if (clips->is_object() && clips->as_object().size() == 1) return &clips->as_object().begin()->second;
    return nullptr;
}

// A tall project with an empty video track, decided on its frame so the import keeps 9:16.
fs::path tall_project(const fs::path& folder) {
    core::Project p = empty_project();
    p.name = "Tall";
    p.settings.aspect = core::FrameFormat::Portrait;
    p.tracks = {track("v1", TrackKind::Video)};
    const fs::path path = folder / "tall.korvane";
    // The stream is a temporary that closes at the end of this statement, so the whole document is
    // on disk before the editor is given its path.
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// Unlike a real file window, this one prints its answer at once and exits. The path is put between
// single quotes in the script, so it must contain none itself. Returned is the folder to put on
// PATH, not the script.
fs::path fake_chooser(const fs::path& folder, const fs::path& answer) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << answer.string() << "'\n";
    // A newly written file is not executable, and the search along PATH would not run it.
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    return bin;
}

TEST(FramingOfferE2E, AWideVideoInATallProjectIsOfferedAndFillTakesOneUndoStep) {
    const fs::path folder = testsupport::own_test_folder("framing_offer_e2e");
    fs::create_directories(folder);
    const fs::path video = testsupport::video_file({.width = 320, .height = 180, .seconds = 1.0});
    const fs::path bin = fake_chooser(folder, video);
    const char* path = std::getenv("PATH");
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE,
         .args = {tall_project(folder).string()},
         .env = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}, {"VEXEL_WINDOW", "1600x1000"}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    // The shortcut must not be sent before the tall project is open, because the offer depends on
    // the project's shape.
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* aspect = member(s, "aspect");
        return aspect && aspect->is_string() && aspect->as_string() == "Portrait";
    }));

    // The search waits until a window with exactly this name exists, and %1 stands for the first
    // one found, so the keys go to that window.
    ASSERT_TRUE(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+i"}));
    const auto offered = editor.wait_for("state", [](const core::JsonValue& s) { return flag(s, "framingOffer"); });
    ASSERT_TRUE(offered) << editor.stderr_text();
    // Read after the import and before the click, so the later comparison counts the fill alone: a
    // depth of 1 here must become 2.
    const std::uint64_t depth = number(*offered, "undo");
    const auto imported = editor.qa_json("project");
    ASSERT_TRUE(imported && only_clip(*imported));
    EXPECT_FALSE(flag(*only_clip(*imported), "fillsFrame")) << "a wide picture starts on its blurred copy";

    const auto map = editor.wait_for("map", [](const core::JsonValue& m) { return item(m, "offer-fill") != nullptr; });
    ASSERT_TRUE(map);
    // The box holds x, y, width and height, and the click goes to its middle: 100, 200, 80, 30 is
    // clicked at 140, 215.
    const core::JsonArray& box = item(*map, "offer-fill")->as_array();
    ASSERT_TRUE(editor.click("Korvane", box[0].as_double() + box[2].as_double() / 2,
                             box[1].as_double() + box[3].as_double() / 2));

    const auto filled = editor.wait_for("project", [](const core::JsonValue& p) {
        const core::JsonValue* clip = only_clip(p);
        return clip && flag(*clip, "fillsFrame");
    });
    ASSERT_TRUE(filled);
    EXPECT_FALSE(member(*only_clip(*filled), "blurFill")) << "filling drops the blurred copy";
    // One read is enough for the offer and the undo depth, since the project already shows the
    // fill. The button's leaving the map is waited for below.
    const auto after = editor.qa_json("state");
    ASSERT_TRUE(after);
    EXPECT_FALSE(flag(*after, "framingOffer"));
    EXPECT_EQ(number(*after, "undo"), depth + 1);
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return item(m, "offer-fill") == nullptr; }));
}

TEST(FramingOfferE2E, TheToursImportStepMovesOnAndItsCardLeavesTheOffersChoicesFree) {
    // Each size has its own folder, data and editor, so the tour begins anew and nothing imported
    // in the first round reaches the second.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1440, 900}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        const fs::path folder = testsupport::own_test_folder("framing_offer_tour_" + size);
        const fs::path data = folder / "data";
        fs::create_directories(data / "Projects");
        // The marker lies beside the Projects folder that VEXEL_DATA_DIR names, not inside it.
        std::ofstream(data / "welcome-seen") << "seen";
        const fs::path video = testsupport::video_file({.width = 320, .height = 180, .seconds = 1.0});
        const fs::path bin = fake_chooser(folder, video);
        const char* path = std::getenv("PATH");
        testsupport::EditorWindow editor({.program = KORVANE_EXE,
                                          .args = {tall_project(folder).string()},
                                          .env = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")},
                                                  {"VEXEL_WINDOW", size},
                                                  {"VEXEL_DATA_DIR", (data / "Projects").string()}},
                                          .unset_env = {"VEXEL_NO_WELCOME"}});
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        // Steps count from 0. The type is checked here because number() would also give 0 for a
        // state with no tour at all.
        ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
            const core::JsonValue* step = member(s, "tourStep");
            return step && step->is_number() && step->as_double() == 0.0;
        })) << "no tour at its first step";

        // The button the step points at.
        const auto drawer =
            editor.wait_for("map", [](const core::JsonValue& m) { return item(m, "import") != nullptr; });
        ASSERT_TRUE(drawer);
        const core::JsonArray& button = item(*drawer, "import")->as_array();
        ASSERT_TRUE(editor.click("Korvane", button[0].as_double() + button[2].as_double() / 2,
                                 button[1].as_double() + button[3].as_double() / 2));
        ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return flag(s, "framingOffer"); }));
        const auto moved = editor.wait_for(
            "state",
            [](const core::JsonValue& s) {
                const core::JsonValue* step = member(s, "tourStep");
                return step && step->is_number() && step->as_double() == 1.0;
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(moved) << "the tour stayed on its import step";
        // Both probes must be on the same map, so that the boxes compared below belong to one
        // moment.
        const auto map = editor.wait_for("map", [](const core::JsonValue& m) {
            return item(m, "offer-fill") != nullptr && item(m, "tour") != nullptr;
        });
        ASSERT_TRUE(map);
        // Taken before the boxes are compared, so the picture exists for a failing run too.
        e2e::keep_window_shot(editor, "tour-after-import-" + size, w, h);
        const core::JsonArray& card = item(*map, "tour")->as_array();
        for (const auto& [name, box] : member(*map, "items")->as_object()) {
            if (!name.starts_with("offer-")) continue;
            const core::JsonArray& b = box.as_array();
            // Two boxes are apart when one ends at or before the other's start on either axis;
            // touching edges count as apart. A choice at x 300, 200 wide, ends at 500, so a card
            // starting at x 500 is clear of it whatever their heights.
            const bool apart = card[0].as_double() >= b[0].as_double() + b[2].as_double() ||
                               b[0].as_double() >= card[0].as_double() + card[2].as_double() ||
                               card[1].as_double() >= b[1].as_double() + b[3].as_double() ||
                               b[1].as_double() >= card[1].as_double() + card[3].as_double();
            EXPECT_TRUE(apart) << "the tour's card covers " << name;
        }
    }
}

}  // namespace
}  // namespace framing_offer_e2e_test
