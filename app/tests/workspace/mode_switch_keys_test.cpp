// A switch of the window's layout (Simple and Advanced, the side panel's Properties and Ask tabs)
// while a field holds the keyboard: the field's words go on in the new layout's field of the same
// thing, and where the new layout has none the letters typed next run no command.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/assistant/chat_state.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/text/titles.hpp"
#include "core/ops/add_clips.hpp"
#include "gui/keys_focus.hpp"
#include "gui/keys_layer.hpp"
#include "gui/keys_simulate.hpp"

namespace mode_switch_keys_test {
namespace {

// The main window with the editor's own key bindings, as the program registers them.
struct MainFrame : frame_test::MainFrame {
    explicit MainFrame(gui::Size size) : frame_test::MainFrame(size, /*editor=*/true, project_with_title()) {
        app::register_key_bindings(kit.t.app(), app::keymap());
    }
    static core::Project project_with_title();
};

core::Project MainFrame::project_with_title() {
    core::Project p = frame_test::project_with_song();
    (void)core::add_text_clip(p, "Hi", 0.0, 3.0);
    return p;
}

std::string title_id(const app::Vexel& v) {
    for (const auto& [id, c] : v.project.clips)
        if (c.is<core::TextClip>()) return id;
    return {};
}

std::string title_text(const app::Vexel& v) { return v.project.clips.at(title_id(v)).get_if<core::TextClip>()->text; }

// The title is selected and its words box holds the keyboard, in the mode given.
void type_into_title(MainFrame& f, app::EditorMode mode) {
    f.update([mode](app::Vexel& v) {
        v.panels.mode = mode;
        v.selection.selected_clip = title_id(v);
        app::start_canvas_text_edit(v, false);
    });
    gui::focus(f.window(), f.vexel().stage.canvas_text_edit->input.read(f.kit.t.app()).focus_handle);
    f.kit.t.run_until_parked();
    ASSERT_TRUE(gui::focus_shown(f.window()));
    gui::simulate_typing(f.kit.t, "Hia");
    ASSERT_EQ(title_text(f.vexel()), "Hia");
}

void press(MainFrame& f, const char* key) {
    ASSERT_TRUE(gui::simulate_keystrokes(f.kit.t, key).has_value());
    f.kit.t.run_until_parked();
}

TEST(ModeSwitchKeys, EveryModeSwitchKeepsTheTitlesWordsBoxAndItsKeys) {
    struct Case {
        app::EditorMode from;
        const char* to;
    };
    for (const Case c :
         {Case{app::EditorMode::Simple, "mode-advanced"}, Case{app::EditorMode::Advanced, "mode-simple"}}) {
        for (const gui::Size size : {gui::Size{1280, 720}, gui::Size{1440, 900}}) {
            SCOPED_TRACE(std::string(c.to) + " at " + std::to_string(size.width));
            MainFrame f(size);
            type_into_title(f, c.from);
            f.click(c.to);
            EXPECT_TRUE(f.probe("title-words")) << "the new layout has the title's words box";
            EXPECT_TRUE(gui::focus_shown(f.window())) << "the box still holds the keyboard";
            press(f, "f");
            EXPECT_FALSE(f.vexel().frame.big_preview) << "a letter typed after the switch ran a command";
            EXPECT_EQ(title_text(f.vexel()), "Hiaf");
        }
    }
}

TEST(ModeSwitchKeys, LettersAfterASwitchThatTookTheFieldAwayRunNoCommand) {
    // The Ask box holds the keyboard; Properties has no such box.
    MainFrame f({1440, 900});
    f.click("tab-ask");
    f.update([](app::Vexel& v) {
        v.assistant.chat.model_use = app::ChatModelUse::Off;
        v.frame.ask_focus_pending = true;
    });
    ASSERT_TRUE(gui::focus_shown(f.window())) << "the Ask box has the focus";
    f.click("tab-properties");
    ASSERT_FALSE(gui::focus_shown(f.window()));
    press(f, "f");
    EXPECT_FALSE(f.vexel().frame.big_preview) << "a letter typed after the switch ran a command";

    // Picking a clip afterwards gives the keys back to the editor.
    f.update([](app::Vexel& v) { v.selection.selected_clip = "c1"; });
    press(f, "f");
    EXPECT_TRUE(f.vexel().frame.big_preview) << "a key after picking a clip runs its command";
}

TEST(ModeSwitchKeys, TypingInATitleThenPickingAClipLeavesSpaceToPlay) {
    MainFrame f({1440, 900});
    type_into_title(f, app::EditorMode::Simple);
    f.update([](app::Vexel& v) { v.selection.selected_clip = "c1"; });
    press(f, "f");
    EXPECT_TRUE(f.vexel().frame.big_preview) << "a key after picking a clip runs its command";
}

}  // namespace
}  // namespace mode_switch_keys_test
