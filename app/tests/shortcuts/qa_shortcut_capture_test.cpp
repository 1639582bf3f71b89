// The shortcut editor's key capture against a real key map and its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shortcuts/shortcut_capture.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_app.hpp"

namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;

// Parses the text into a keystroke and reports the text itself when it is no valid key.
gui::Keystroke press(const char* text) {
    auto k = gui::Keystroke::parse(text);
    EXPECT_TRUE(k.has_value()) << text;
    return *k;
}

// Must be built inside a running test, since the folder's name takes the current test's name. The
// member order matters: the capture is made from the key map, so the map is declared before it and
// outlives it.
struct CaptureRig {
    // The process id and the test's name keep parallel runs and other tests out of this folder.
    fs::path dir = fs::path(testing::TempDir()) / ("capture-" + std::to_string(::getpid()) +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    app::Keymap km;
    app::ShortcutCapture capture{km};
    std::size_t registered = 0;  // bindings registered at the last change
    CaptureRig() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Set before the load, so that the load already fills the count that the tests read right
        // after building the rig. The callback holds this rig's address, so the rig must stay
        // where it was built.
        km.on_bindings_changed = [this] { registered = km.build_key_bindings().size(); };
        km.load_shortcuts(dir / "shortcuts.json");
    }
    ~CaptureRig() { fs::remove_all(dir); }
    // The whole file as text, or an empty string when it can't be opened.
    std::string file() const {
        std::ifstream in(dir / "shortcuts.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST(ShortcutCapture, ClearsEveryBindingWhileWaitingAndStoresThePress) {
    CaptureRig rig;
    const std::size_t all = rig.registered;
    ASSERT_GT(all, 60u);

    rig.capture.begin("zoom-in", app::CaptureKind::Add);
    EXPECT_TRUE(rig.capture.waits_on_add("zoom-in"));
    // The count is written only by the change callback, so a zero also shows that begin announced
    // the change.
    EXPECT_EQ(rig.registered, 0u) << "no binding while capturing";
    // True means that the capture took the press, not that it has ended.
    EXPECT_TRUE(rig.capture.key_down(press("shift")));  // a modifier alone: still waiting
    EXPECT_TRUE(rig.capture.running());
    EXPECT_TRUE(rig.capture.key_down(press("s")));
    EXPECT_FALSE(rig.capture.running());
    // A key belongs to one command at a time: "s" is appended after zoom-in's two keys, and split
    // is left with its other two.
    EXPECT_EQ(rig.km.current_keys("zoom-in"), (Keys{"secondary-=", "secondary-+", "s"}));
    EXPECT_EQ(rig.km.current_keys("split"), (Keys{"secondary-b", "secondary-k"}));
    EXPECT_GT(rig.registered, 60u) << "the bindings come back";

    // Space and Ctrl+S are captured, not played or saved.
    rig.capture.begin("marker", app::CaptureKind::Replace, 0);
    EXPECT_TRUE(rig.capture.waits_on_key("marker", 0));
    rig.capture.key_down(press("space"));
    rig.capture.begin("go-end", app::CaptureKind::Replace, 0);
    rig.capture.key_down(press("ctrl-s"));
    // Each captured key is taken from the command that held it, so play and save end with no keys.
    // The press of Ctrl+S is stored as secondary-s, which is how it meets save's key.
    EXPECT_EQ(rig.km.current_keys("marker"), (Keys{"space"}));
    EXPECT_EQ(rig.km.current_keys("play"), Keys{});
    EXPECT_EQ(rig.km.current_keys("go-end"), (Keys{"secondary-s"}));
    EXPECT_EQ(rig.km.current_keys("save"), Keys{});

    // Shift+Escape is a key; Escape alone cancels.
    rig.capture.begin("loop", app::CaptureKind::Add);
    rig.capture.key_down(press("shift-escape"));
    EXPECT_EQ(rig.km.current_keys("loop"), (Keys{"secondary-l", "shift-escape"}));
    rig.capture.begin("loop", app::CaptureKind::Replace, 0);
    rig.capture.key_down(press("escape"));
    EXPECT_FALSE(rig.capture.running());
    // The cancelled Replace leaves key 0 in place, because a key gives way only once a new one is
    // pressed.
    EXPECT_EQ(rig.km.current_keys("loop"), (Keys{"secondary-l", "shift-escape"}));
    EXPECT_FALSE(rig.capture.key_down(press("x"))) << "no capture runs";

    // Replacing key 1 of redo with its own key 0: the list shrinks first, so the key is appended.
    rig.capture.begin("redo", app::CaptureKind::Replace, 1);
    rig.capture.key_down(press("ctrl-shift-z"));
    // From secondary-shift-z, ctrl-y, taking out the pressed key leaves ctrl-y alone at index 0.
    // Index 1 is then past the end, so the pressed key goes last and ctrl-y survives the Replace.
    EXPECT_EQ(rig.km.current_keys("redo"), (Keys{"ctrl-y", "secondary-shift-z"}));
}

TEST(ShortcutCapture, RemovingTheOnlyKeyLeavesTheCommandWithoutKeys) {
    CaptureRig rig;
    rig.capture.remove_key("marker", 5);  // past the end: nothing
    EXPECT_EQ(rig.km.current_keys("marker"), (Keys{"m"}));
    rig.capture.remove_key("marker", 0);
    EXPECT_EQ(rig.km.current_keys("marker"), Keys{});
    // An emptied command is written as an empty list, not left out, since a missing entry would
    // mean the default keys. Commands that weren't changed don't appear.
    EXPECT_EQ(rig.file(), "{\n  \"marker\": []\n}");
    rig.capture.begin("marker", app::CaptureKind::Add);
    rig.capture.cancel();
    EXPECT_FALSE(rig.capture.running());
    EXPECT_GT(rig.registered, 60u);
}

// The application's own bindings follow the capture: none while it waits, all of them after.
TEST(ShortcutCapture, TheApplicationsBindingsFollowTheCapture) {
    gui::TestApp t;
    app::Keymap km;
    // Runs on later changes only, which is why the next line registers the bindings a first time
    // by hand.
    km.on_bindings_changed = [&] { app::register_key_bindings(t.app(), km); };
    app::register_key_bindings(t.app(), km);
    // A reference, so the checks below see each new registration without asking for the key map
    // again.
    const gui::Keymap& bound = gui::Keyboard::of(t.app()).keymap();
    const std::size_t all = bound.bindings().size();
    EXPECT_FALSE(bound.bindings_for_action(vexel::SaveProject()).empty());
    EXPECT_FALSE(bound.bindings_for_action(gui::NoAction()).empty()) << "the text fields' own keys";

    app::ShortcutCapture capture(km);
    capture.begin("save", app::CaptureKind::Add);
    EXPECT_TRUE(bound.bindings().empty());
    capture.key_down(press("ctrl-shift-w"));
    // Holds only for a key that no other command has: taking one over would also remove the
    // bindings of its former owner.
    EXPECT_EQ(bound.bindings().size(), all + 2) << "the new key, and the same key kept from text fields";
    EXPECT_EQ(bound.bindings_for_action(vexel::SaveProject()).size(), 2u);
}

}  // namespace
