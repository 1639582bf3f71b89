// The real editor under a private X server at the two smallest common window sizes: what is drawn past
// the box around it lies under whatever paints there and takes no input. A press on the timeline's
// toolbar reaches only the toolbar (not an inspector row laid out behind it), and no panel, drawer or
// inspector tab draws an element that listens for input where input cannot reach it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/window_shots.hpp"
#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace reach_e2e_test {
namespace {

using e2e::member;
using e2e::number;
using e2e::text;

constexpr std::pair<int, int> sizes[] = {{1280, 720}, {1440, 900}};

std::string size_text(std::pair<int, int> s) { return std::to_string(s.first) + "x" + std::to_string(s.second); }

testsupport::EditorLaunch launch(const std::filesystem::path& project, std::pair<int, int> size, bool advanced) {
    testsupport::EditorLaunch l{.program = KORVANE_EXE, .args = {project.string()}};
    l.env = {{"VEXEL_WINDOW", size_text(size)}};
    if (advanced) l.env.emplace_back("VEXEL_MODE", "advanced");
    return l;
}

// The project's clip c1 as the QA port writes it, and the undo count: what a stray press would change.
std::string clip_and_undo(testsupport::EditorWindow& editor) {
    const auto project = editor.qa_json("project");
    const auto state = editor.qa_json("state");
    if (!project || !state) return "no answer";
    const core::JsonValue* c = e2e::clip_of(*project, "c1");
    return (c ? core::json_to_string(*c, core::JsonStyle::compact) : std::string("no c1")) + " undo " +
           std::to_string(number(member(*state, "undo")));
}

// Selects c1 on the timeline and waits for the panel beside the stage to show its controls.
bool select_clip(testsupport::EditorWindow& editor) {
    const auto bar = e2e::fitted_clip_bar(editor, "c1");
    if (!bar || !editor.click("Korvane", bar->cx(), bar->cy())) return false;
    return editor.wait_for("state", [](const core::JsonValue& s) { return text(member(s, "selection")) == "c1"; })
        .has_value();
}

TEST(ReachE2E, TheTimelineToolbarsButtonsChangeNothingOfTheSelectedClip) {
    for (const auto& size : sizes) {
        SCOPED_TRACE(size_text(size));
        shell_test::TempDir files;
        const auto path = e2e::one_clip_project(files.path, "reach.korvane", 320, 240);
        testsupport::EditorWindow editor(launch(path, size, true));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(select_clip(editor));
        ASSERT_TRUE(
            editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "inspector").has_value(); }));
        e2e::keep_window_shot(editor, "advanced-inspector-" + size_text(size), size.first, size.second);
        const std::string before = clip_and_undo(editor);
        for (const char* button : {"tl-zoom-in", "tl-zoom-out"}) {
            SCOPED_TRACE(button);
            const auto state = editor.qa_json("state");
            ASSERT_TRUE(state);
            const double zoom = number(member(*state, "zoom"));
            ASSERT_TRUE(e2e::click_until(editor, button, "state", [&](const core::JsonValue& s) {
                return number(member(s, "zoom")) != zoom;
            })) << "the zoom did not change";
            EXPECT_EQ(clip_and_undo(editor), before);
        }
    }
}

// The elements of the frame on screen now that are drawn where no input reaches them, one per line.
std::string drawn_out_of_reach(testsupport::EditorWindow& editor, const std::string& where) {
    const auto reply = editor.qa_json("overflow");
    if (!reply) return where + ": no answer\n";
    std::string out;
    const core::JsonValue* items = member(*reply, "items");
    if (!items || !items->is_array()) return where + ": no items\n";
    for (const core::JsonValue& item : items->as_array())
        out += where + ": " + text(member(item, "element")) + " drawn " +
               core::json_to_string(*member(item, "drawn"), core::JsonStyle::compact) + " reached " +
               core::json_to_string(*member(item, "reach"), core::JsonStyle::compact) + "\n";
    return out;
}

// Opens each drawer of the rail in turn, waiting until the drawer says it is open.
void walk_drawers(testsupport::EditorWindow& editor, const std::string& where, std::string& found) {
    const std::pair<const char*, const char*> rails[] = {{"rail-media", "Media"},       {"rail-audio", "Audio"},
                                                         {"rail-stickers", "Stickers"}, {"rail-captions", "Captions"},
                                                         {"rail-text", "Text"},         {"rail-voice", "Voice"}};
    for (const auto& [rail, panel] : rails) {
        ASSERT_TRUE(e2e::click_until(editor, rail, "state",
                                     [&](const core::JsonValue& s) { return text(member(s, "panel")) == panel; }))
            << where << ": " << rail << " did not open its drawer";
        ASSERT_TRUE(e2e::settled_probe(editor, rail));
        found += drawn_out_of_reach(editor, where + " " + rail);
    }
}

TEST(ReachE2E, NoPanelDrawsAnElementThatTakesInputWhereInputCannotReachIt) {
    std::string found;
    for (const auto& size : sizes) {
        for (const bool advanced : {false, true}) {
            const std::string where = size_text(size) + (advanced ? " Advanced" : " Simple");
            SCOPED_TRACE(where);
            shell_test::TempDir files;
            testsupport::EditorWindow editor(launch(e2e::fixture_project(files.path), size, advanced));
            if (editor.no_display()) GTEST_SKIP() << editor.failure();
            ASSERT_TRUE(editor.ready()) << editor.failure();
            ASSERT_TRUE(select_clip(editor));
            ASSERT_TRUE(e2e::settled_probe(editor, "side-panel"));
            found += drawn_out_of_reach(editor, where + " clip selected");
            if (advanced) {
                for (const char* tab : {"tab-video", "tab-colour", "tab-speed", "tab-tools"}) {
                    ASSERT_TRUE(e2e::click_probe(editor, tab));
                    ASSERT_TRUE(e2e::settled_probe(editor, "inspector"));
                    found += drawn_out_of_reach(editor, where + " " + tab);
                }
            }
            walk_drawers(editor, where, found);
        }
    }
    EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace reach_e2e_test
