// Keys and clicks go where the person looks, in the real editor under a private X server at
// 1440×900: a title's words field picked on the timeline shows no highlight while the timeline has
// the keys (and takes the typing once clicked); keys typed while a menu of the menu bar is open never
// reach the timeline behind it; the export dialog's buttons never also press the tool strip under
// the dialog.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/e2e_fixture.hpp"

namespace overlay_input_e2e_test {
namespace {

using e2e::member;
using e2e::number;

// Where each fixture clip lies, and the markers: what a stray key would change.
std::string timing(const core::JsonValue& project) {
    std::string out = e2e::fixture_timing(project);
    if (out.starts_with("no ")) return out;
    const core::JsonValue* clips = member(project, "clips");
    out += "clips " + std::to_string(clips && clips->is_object() ? clips->as_object().size() : 0);
    const core::JsonValue* markers = member(project, "markers");
    out += "; markers " + std::to_string(markers && markers->is_array() ? markers->as_array().size() : 0);
    return out;
}

testsupport::EditorLaunch launch_at_1440(const char* name) {
    const auto folder = std::filesystem::path(testing::TempDir()) / name;
    testsupport::EditorLaunch launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env = {{"VEXEL_WINDOW", "1440x900"}};
    return launch;
}

struct Editor {
    testsupport::EditorWindow window;
    explicit Editor(const char* name) : window(launch_at_1440(name)) {}

    std::optional<e2e::Box> box(std::string_view probe) {
        const auto map =
            window.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        return map ? e2e::probe(*map, probe) : std::nullopt;
    }
    bool click(std::string_view probe) {
        const auto b = box(probe);
        return b && window.click("Korvane", b->cx(), b->cy());
    }
    bool gone(std::string_view probe) {
        return window.wait_for("map", [&](const core::JsonValue& m) { return !e2e::probe(m, probe); }).has_value();
    }
    std::optional<core::JsonValue> state_where(const std::function<bool(const core::JsonValue&)>& done) {
        return window.wait_for("state", done);
    }
    // Clicks a clip until it is the selection: a click lost on a loaded machine is made once more.
    bool pick(const std::string& clip) {
        return e2e::click_until(window, "clip-" + clip, "state",
                                [&](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == clip; })
            .has_value();
    }
};

// Pixels of the words field tinted by the selection's accent fill (a violet the white text and the
// dark field never have).
int highlighted_pixels(const gui::BgraImage& picture) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < picture.bytes.size(); i += 4) {
        const int b = picture.bytes[i], g = picture.bytes[i + 1], r = picture.bytes[i + 2];
        if (b > 80 && b - r > 30 && b - g > 45) ++n;
    }
    return n;
}

TEST(OverlayInputE2E, APickedTitlesWordsFieldLooksFocusedOnlyWhileItTakesTheKeys) {
    Editor editor("overlay_input_title");
    if (editor.window.no_display()) GTEST_SKIP() << editor.window.failure();
    ASSERT_TRUE(editor.window.ready()) << editor.window.failure();

    ASSERT_TRUE(editor.click("clip-c2"));
    ASSERT_TRUE(editor.click("rail-text"));
    ASSERT_TRUE(editor.click("add-title"));
    const auto added = editor.state_where([](const core::JsonValue& s) {
        const std::string sel = e2e::text(member(s, "selection"));
        return !sel.empty() && sel != "c2";
    });
    ASSERT_TRUE(added);
    const std::string title = e2e::text(member(*added, "selection"));
    ASSERT_TRUE(editor.window.xdotool({"type", "--delay", "40", "two"}));
    ASSERT_TRUE(editor.window.wait_for("project", [&](const core::JsonValue& p) {
        const core::JsonValue* c = e2e::clip_of(p, title);
        return c && e2e::text(member(*c, "text")) == "two";
    }));

    // Picked again on the timeline: the side panel shows its words, not as if they took the typing.
    ASSERT_TRUE(editor.pick("c1"));
    ASSERT_TRUE(editor.pick(title));
    ASSERT_TRUE(editor.box("title-words"));
    int lit = -1;
    // The field is drawn with its words before the highlight check counts: wait for a settled frame.
    ASSERT_TRUE(editor.window.wait_until(
        [&] {
            const auto picture = e2e::probe_picture(editor.window, "title-words");
            if (!picture) return false;
            lit = highlighted_pixels(*picture);
            return lit == 0;
        },
        std::chrono::seconds(10)))
        << lit << " highlighted pixels in the words field while the timeline has the keys";

    // A click in the field (past its short text: the caret goes to the end) gives it the keys: the
    // typing lands in the title and no letter key edits the timeline ("w" trims, "o" marks out,
    // space plays).
    const auto before = editor.window.qa_json("project");
    ASSERT_TRUE(before);
    const auto undo_before = editor.window.qa_json("state");
    ASSERT_TRUE(undo_before);
    ASSERT_TRUE(editor.click("title-words"));
    ASSERT_TRUE(editor.window.xdotool({"type", "--delay", "40", " Hello world"}));
    const auto typed = editor.window.wait_for(
        "project",
        [&](const core::JsonValue& p) {
            const core::JsonValue* c = e2e::clip_of(p, title);
            return c && e2e::text(member(*c, "text")) == "two Hello world";
        },
        std::chrono::seconds(15));
    ASSERT_TRUE(typed) << "the title does not read \"two Hello world\"";
    EXPECT_EQ(timing(*typed), timing(*before));
    const auto after = editor.window.qa_json("state");
    ASSERT_TRUE(after);
    EXPECT_FALSE(member(*after, "playing") && member(*after, "playing")->as_bool());
}

TEST(OverlayInputE2E, KeysTypedWithAMenuOfTheMenuBarOpenNeverReachTheTimeline) {
    Editor editor("overlay_input_menu");
    if (editor.window.no_display()) GTEST_SKIP() << editor.window.failure();
    ASSERT_TRUE(editor.window.ready()) << editor.window.failure();

    // The playhead inside c2 and c2 picked, so "s" would split it and "m" add a marker.
    ASSERT_TRUE(editor.pick("c2"));
    const double picked_at = number(member(*editor.window.qa_json("state"), "playhead"));
    ASSERT_TRUE(editor.window.xdotool({"key", "Right", "Right", "Right"}));
    // The snapshot below is taken only once the three steps have moved the playhead.
    ASSERT_TRUE(editor.state_where(
        [&](const core::JsonValue& s) { return number(member(s, "playhead")) > picked_at + 2.5 / 30.0; }));
    const auto before = editor.window.qa_json("project");
    const auto state_before = editor.window.qa_json("state");
    ASSERT_TRUE(before && state_before);

    ASSERT_TRUE(editor.click("menu-file"));
    ASSERT_TRUE(editor.box("menu-list"));
    ASSERT_TRUE(editor.window.xdotool({"key", "--delay", "60", "s", "m", "s", "w", "Delete", "space"}));
    // Escape closes the menu; only then are the keys known to have all been handled.
    ASSERT_TRUE(editor.window.xdotool({"key", "Escape"}));
    ASSERT_TRUE(editor.gone("menu-list"));
    const auto after = editor.window.qa_json("project");
    const auto state_after = editor.window.qa_json("state");
    ASSERT_TRUE(after && state_after);
    EXPECT_EQ(timing(*after), timing(*before));
    EXPECT_EQ(number(member(*state_after, "undo")), number(member(*state_before, "undo")));
    EXPECT_EQ(e2e::text(member(*state_after, "selection")), "c2");
    EXPECT_FALSE(member(*state_after, "playing")->as_bool());
}

TEST(OverlayInputE2E, TheExportDialogsButtonsNeverAlsoPressTheToolStripUnderIt) {
    Editor editor("overlay_input_export");
    if (editor.window.no_display()) GTEST_SKIP() << editor.window.failure();
    ASSERT_TRUE(editor.window.ready()) << editor.window.failure();

    // A picked clip shows the tool strip under where the dialog's buttons come.
    ASSERT_TRUE(editor.click("clip-c1"));
    ASSERT_TRUE(editor.box("tool-strip"));
    ASSERT_TRUE(editor.window.xdotool({"key", "ctrl+e"}));
    const auto cancel = editor.box("export-cancel");
    ASSERT_TRUE(cancel);
    const auto strip = editor.box("tool-strip");
    ASSERT_TRUE(strip);
    ASSERT_TRUE(cancel->cy() >= strip->y && cancel->cy() <= strip->y + strip->h)
        << "the tool strip no longer lies under the dialog's buttons at this size";
    ASSERT_TRUE(editor.click("export-cancel"));
    ASSERT_TRUE(editor.gone("export-window"));
    const auto state = editor.window.qa_json("state");
    ASSERT_TRUE(state);
    EXPECT_TRUE(!member(*state, "tool") || member(*state, "tool")->is_null())
        << "the click also opened the " << e2e::text(member(*state, "tool")) << " tool";
    EXPECT_EQ(e2e::text(member(*state, "selection")), "c1");
}

}  // namespace
}  // namespace overlay_input_e2e_test
