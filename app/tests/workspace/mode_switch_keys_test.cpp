// A switch of the window's layout while a field holds the keyboard, for every switch the QA map
// shows: the typing goes on in the new layout's field of the same thing, and where the new layout
// has none the letters typed next run no command, until a press or another pick. Headless for the
// walk over every switch, and in the real editor under a private X server for the two named ones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/e2e_fixture.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat_state.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "core/json.hpp"
#include "core/ops/add_clips.hpp"
#include "gui/keys_focus.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_keys.hpp"
#include "tests/support/editor_window.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace mode_switch_keys_test {
namespace {

// The main window with the editor's own key bindings, as the program registers them.
struct MainFrame : frame_test::MainFrame {
    explicit MainFrame(gui::Size size) : frame_test::MainFrame(size, /*editor=*/true, project_with_title()) {
        app::register_key_bindings(kit.t.app(), app::keymap());
        update([](app::Vexel& v) { assistant_of(v).chat.model_use = app::ChatModelUse::Off; });
    }
    static core::Project project_with_title();
};

core::Project MainFrame::project_with_title() {
    core::Project p = frame_test::project_with_song();
    (void)core::add_text_clip(p, "Hi", 0.0, 3.0);
    return p;
}

std::string title_id(const app::Vexel& v) {
    for (const auto& [id, c] : project_of(v).clips)
        if (c.is<core::TextClip>()) return id;
    return {};
}

std::string title_text(const app::Vexel& v) {
    return project_of(v).clips.at(title_id(v)).get_if<core::TextClip>()->text;
}

// The probes that switch the layout: the mode, the side panel's and the inspector's tabs, the rail's
// drawer pages, a drawer's segments and the big preview.
bool switches_layout(std::string_view probe) {
    if (probe.ends_with("-badge")) return false;
    for (std::string_view family : {"mode-", "tab-", "rail-", "seg-"})
        if (probe.starts_with(family)) return true;
    return probe == "big-preview";
}

std::vector<std::string> switches_in_map() {
    std::vector<std::string> out;
    for (const auto& [name, at] : app::qa_probe_snapshot())
        if (switches_layout(name) && at.visible.size.width > 0.0f && at.visible.size.height > 0.0f) out.push_back(name);
    return out;
}

// A press in the middle of what the QA map shows of a probe; false when the map has none.
bool click_probe(MainFrame& f, const std::string& name) {
    const app::ProbeRegistry map = app::qa_probe_snapshot();
    const auto it = map.find(name);
    if (it == map.end() || it->second.visible.size.width <= 0.0f || it->second.visible.size.height <= 0.0f)
        return false;
    const gui::Bounds& b = it->second.visible;
    f.kit.t.click({b.origin.x + b.size.width / 2.0f, b.origin.y + b.size.height / 2.0f});
    f.kit.t.run_until_parked();
    return true;
}

// A field that can hold the keyboard: its probe and the layout that shows it.
struct Field {
    const char* name;
    const char* probe;
    std::function<void(MainFrame&)> show;
};

std::vector<Field> fields() {
    const auto title_in = [](app::EditorMode mode) {
        return [mode](MainFrame& f) {
            f.update([mode](app::Vexel& v) {
                panels_of(v).mode = mode;
                selection_of(v).selected_clip = title_id(v);
            });
        };
    };
    const auto drawer = [](app::EditorMode mode, const char* panel, bool video_picked) {
        return [=](MainFrame& f) {
            f.update([=](app::Vexel& v) {
                panels_of(v).mode = mode;
                panels_of(v).panel = panel;
                workspace_of(v).drawer_open = true;
                if (video_picked) selection_of(v).selected_clip = "c1";
            });
        };
    };
    return {
        {"a title's words in Simple", "title-words", title_in(app::EditorMode::Simple)},
        {"a title's words in Advanced", "title-words", title_in(app::EditorMode::Advanced)},
        {"the Ask box", "ask-input", [](MainFrame& f) { (void)click_probe(f, "tab-ask"); }},
        {"the voice script", "voice-script", drawer(app::EditorMode::Simple, "voice", false)},
        {"the voice script beside a video's inspector", "voice-script",
         drawer(app::EditorMode::Advanced, "voice", true)},
    };
}

// The field is shown and typed into; false when it never got the keyboard.
bool type_into(MainFrame& f, const Field& field) {
    field.show(f);
    if (!click_probe(f, field.probe)) return false;
    if (!gui::focus_shown(f.window())) return false;
    gui::simulate_typing(f.kit.t, "Hi");
    f.kit.t.run_until_parked();
    return true;
}

void press(MainFrame& f, const char* key) {
    ASSERT_TRUE(gui::simulate_keystrokes(f.kit.t, key).has_value());
    f.kit.t.run_until_parked();
}

bool is_mode_switch(std::string_view probe) { return probe.starts_with("mode-"); }

TEST(ModeSwitchKeys, EverySwitchInTheMapKeepsTheKeysOffTheCommands) {
    for (const gui::Size size : {gui::Size{1280, 720}, gui::Size{1440, 900}}) {
        for (const Field& field : fields()) {
            std::vector<std::string> switches;
            {
                MainFrame f(size);
                ASSERT_TRUE(type_into(f, field)) << field.name << " at " << size.width << ": the field takes the keys";
                switches = switches_in_map();
            }
            ASSERT_FALSE(switches.empty());
            for (const std::string& to : switches) {
                SCOPED_TRACE(std::string(field.name) + ", then " + to + " at " + std::to_string(size.width));
                MainFrame f(size);
                ASSERT_TRUE(type_into(f, field));
                const bool title = std::string_view(field.probe) == "title-words";
                const std::string typed = title ? title_text(f.vexel()) : std::string();
                ASSERT_TRUE(click_probe(f, to));
                if (title && is_mode_switch(to)) {
                    // Both modes have the title's words box: the keys stay in it.
                    EXPECT_TRUE(f.probe("title-words")) << "the new layout has the title's words box";
                    EXPECT_TRUE(gui::focus_shown(f.window())) << "the words box still holds the keyboard";
                }
                const bool big_before = frame_of(f.vexel()).big_preview;
                press(f, "f");
                press(f, "l");
                EXPECT_EQ(frame_of(f.vexel()).big_preview, big_before)
                    << "a letter typed after the switch ran a command";
                EXPECT_FALSE(playback_of(f.vexel()).playing) << "a letter typed after the switch started playback";
                if (title && is_mode_switch(to)) {
                    EXPECT_EQ(title_text(f.vexel()), typed + "fl");
                }
            }
        }
    }
}

TEST(ModeSwitchKeys, APressOrAPickAfterTheSwitchGivesTheKeysBack) {
    const auto stranded = [](MainFrame& f) {
        ASSERT_TRUE(type_into(f, fields()[2]));  // the Ask box
        ASSERT_TRUE(click_probe(f, "tab-properties"));
        ASSERT_FALSE(gui::focus_shown(f.window()));
        press(f, "f");
        ASSERT_FALSE(frame_of(f.vexel()).big_preview);
    };
    {
        MainFrame f({1440, 900});
        stranded(f);
        f.update([](app::Vexel& v) { selection_of(v).selected_clip = "c1"; });
        press(f, "f");
        EXPECT_TRUE(frame_of(f.vexel()).big_preview) << "a key after picking a clip runs its command";
    }
    {
        MainFrame f({1440, 900});
        stranded(f);
        ASSERT_TRUE(click_probe(f, "edit-panel"));
        press(f, "f");
        EXPECT_TRUE(frame_of(f.vexel()).big_preview) << "a key after a press runs its command";
    }
}

TEST(ModeSwitchKeys, TypingInATitleThenPickingAClipLeavesTheKeysToTheEditor) {
    MainFrame f({1440, 900});
    ASSERT_TRUE(type_into(f, fields()[0]));
    f.update([](app::Vexel& v) { selection_of(v).selected_clip = "c1"; });
    press(f, "f");
    EXPECT_TRUE(frame_of(f.vexel()).big_preview) << "a key after picking a clip runs its command";
}

// The same rule in the real editor under a private X server at both usual sizes: letters typed into
// a title's words box go on into it across Simple → Advanced, and after Ask → Properties took the Ask
// box away they start nothing.
TEST(ModeSwitchKeysE2E, TheRealWindowKeepsTheTypingOffTheCommandsAcrossASwitch) {
    const auto text_of = [](const core::JsonValue& v, std::string_view key) {
        const core::JsonValue* m = e2e::member(v, key);
        return m && m->is_string() ? m->as_string() : std::string();
    };
    const auto flag = [](const core::JsonValue& v, std::string_view key) {
        const core::JsonValue* m = e2e::member(v, key);
        return m && m->is_bool() && m->as_bool();
    };
    for (const char* size : {"1280x720", "1440x900"}) {
        SCOPED_TRACE(size);
        testsupport::EditorWindow editor(
            {.program = KORVANE_EXE,
             .env = {{"VEXEL_SCREEN", "editor"}, {"VEXEL_MENU", "title"}, {"VEXEL_WINDOW", size}}});
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        const auto title =
            editor.wait_for("state", [&](const core::JsonValue& s) { return !text_of(s, "selection").empty(); });
        ASSERT_TRUE(title);
        const std::string id = text_of(*title, "selection");
        const auto words = [&](const core::JsonValue& p) {
            const core::JsonValue* clips = e2e::member(p, "clips");
            const core::JsonValue* c = clips ? e2e::member(*clips, id) : nullptr;
            return c ? text_of(*c, "text") : std::string();
        };

        ASSERT_TRUE(e2e::click_probe(editor, "title-words"));
        ASSERT_TRUE(editor.xdotool({"type", "Hi"}));
        const auto typed =
            editor.wait_for("project", [&](const core::JsonValue& p) { return words(p).ends_with("Hi"); });
        ASSERT_TRUE(typed) << "the words box did not take the typing";
        const std::string before = words(*typed);
        ASSERT_TRUE(e2e::click_until(editor, "mode-advanced", "state",
                                     [&](const core::JsonValue& s) { return text_of(s, "mode") == "Advanced"; }));
        ASSERT_TRUE(editor.xdotool({"type", "fl"}));
        EXPECT_TRUE(editor.wait_for("project", [&](const core::JsonValue& p) { return words(p) == before + "fl"; }))
            << "the letters did not go on into the title's words box in Advanced";
        auto state = editor.qa_json("state");
        ASSERT_TRUE(state);
        EXPECT_FALSE(flag(*state, "bigPreview")) << "a letter typed after the switch ran a command";
        EXPECT_FALSE(flag(*state, "playing")) << "a letter typed after the switch started playback";

        // The Ask box holds the keys; Properties has no such box.
        ASSERT_TRUE(e2e::click_until(editor, "tab-ask", "state",
                                     [&](const core::JsonValue& s) { return text_of(s, "chatTab") == "Ask"; }));
        ASSERT_TRUE(e2e::click_probe(editor, "ask-input"));
        ASSERT_TRUE(e2e::click_until(editor, "tab-properties", "state",
                                     [&](const core::JsonValue& s) { return text_of(s, "chatTab") == "Properties"; }));
        ASSERT_TRUE(editor.xdotool({"type", "fl"}));
        state = editor.qa_json("state");
        ASSERT_TRUE(state);
        EXPECT_FALSE(flag(*state, "bigPreview")) << "a letter typed after Ask → Properties ran a command";
        EXPECT_FALSE(flag(*state, "playing")) << "a letter typed after Ask → Properties started playback";
    }
}

}  // namespace
}  // namespace mode_switch_keys_test
