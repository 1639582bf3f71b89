#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/clipboard.hpp"
#include "gui/focus.hpp"
#include "gui/input.hpp"
#include "gui/keys_dispatch.hpp"
#include "gui/tests/input_field.hpp"

GUI_ACTIONS(input_test, Split, Save, Dismiss, Quit)

namespace {

using namespace gui;

Keystroke it_key(std::string name, std::optional<std::string> typed = std::nullopt, Modifiers m = {}) {
    Keystroke k;
    k.key = std::move(name);
    k.key_char = std::move(typed);
    k.modifiers = m;
    return k;
}

KeyBinding it_bind(const char* keys, std::unique_ptr<Action> a, std::optional<std::string_view> ctx = {}) {
    auto b = KeyBinding::make(keys, std::move(a), ctx);
    EXPECT_TRUE(b.has_value()) << keys;
    return std::move(*b);
}

// A window's keyboard side without the window: a root that may carry "Editor", a text field inside
// it that carries "TextInput" and tracks a focus handle.
struct KeyboardFixture : ::testing::Test {
    Keymap keymap;
    AppActionHandlers app_handlers;
    KeyDispatcher dispatcher;
    FocusState focus;
    FocusHandle field_handle;
    std::shared_ptr<guitest::TestField> field = std::make_shared<guitest::TestField>();
    ElementKeys root, text_box;
    std::vector<std::string> log;

    KeyboardFixture() {
        keymap.add(it_bind("s", std::make_unique<input_test::Split>(), "Editor"));
        keymap.add(it_bind("secondary-s", std::make_unique<input_test::Save>()));
        keymap.add(it_bind("escape", std::make_unique<input_test::Dismiss>()));
        keymap.add(it_bind("s", std::make_unique<NoAction>(), "TextInput"));
        root.on_action<input_test::Split>(
            [this](const input_test::Split&, KeyDispatchContext&) { log.push_back("split"); });
        root.on_action<input_test::Save>(
            [this](const input_test::Save&, KeyDispatchContext&) { log.push_back("save"); });
        text_box.context = KeyContext::parse("TextInput");
        text_box.focus = field_handle;
    }
    void set_editor(bool on) { root.context = on ? KeyContext::parse("Editor") : KeyContext(); }
    KeyPath path() const {
        if (focus.is_focused(field_handle)) return key_path_from(std::vector<const ElementKeys*>{&root, &text_box});
        return key_path_from(std::vector<const ElementKeys*>{&root});
    }
    // A press as the window sees it: the key, then the text it types.
    KeyDispatcher::Outcome type_key(Keystroke k) {
        auto out = dispatcher.key_down({k, false}, path(), keymap, app_handlers);
        if (k.key_char) dispatcher.text_input(*k.key_char, focus);
        return out;
    }
    void paint_field() {
        dispatcher.clear_input_handler();
        dispatcher.set_input_handler(field_handle, field, Bounds{{10, 10}, {200, 24}});
    }
};

TEST_F(KeyboardFixture, EditorBindingFiresOnlyWhereItsContextIsActive) {
    set_editor(false);
    type_key(it_key("s", "s"));
    EXPECT_TRUE(log.empty());
    set_editor(true);
    type_key(it_key("s", "s"));
    EXPECT_EQ(log, std::vector<std::string>{"split"});
}

TEST_F(KeyboardFixture, NoActionInTextInputBlocksEditorBindingAndTheCharacterIsTyped) {
    set_editor(true);
    paint_field();
    focus.focus(field_handle);
    const auto out = type_key(it_key("s", "s"));
    EXPECT_TRUE(log.empty());
    ASSERT_NE(out.binding, nullptr);
    EXPECT_TRUE(is_no_action(*out.binding->action));
    EXPECT_EQ(field->text, "s");
    // A binding without a context still fires with the field focused, and its key types nothing.
    Modifiers ctrl;
    ctrl.ctrl = true;
    type_key(it_key("s", "s", ctrl));
    EXPECT_EQ(log, std::vector<std::string>{"save"});
    EXPECT_EQ(field->text, "s");
    // An action with no handler anywhere lets its key's text through.
    type_key(it_key("escape"));
    type_key(it_key("x", "x"));
    EXPECT_EQ(field->text, "sx");
}

TEST_F(KeyboardFixture, TextReachesOnlyTheFocusedFieldsHandler) {
    paint_field();
    type_key(it_key("a", "a"));
    EXPECT_EQ(field->text, "");
    focus.focus(field_handle);
    type_key(it_key("a", "a"));
    EXPECT_EQ(field->text, "a");
    // Not painted this frame: nothing is registered, so nothing is typed.
    dispatcher.clear_input_handler();
    type_key(it_key("b", "b"));
    EXPECT_EQ(field->text, "a");
}

TEST_F(KeyboardFixture, ImeComposeThenCommit) {
    paint_field();
    focus.focus(field_handle);
    type_key(it_key("a", "a"));
    // Composition of two characters, the caret inside it after the first.
    EXPECT_TRUE(dispatcher.ime_composition("に", std::pair<size_t, size_t>{3, 3}, focus));
    EXPECT_EQ(field->text, "aに");
    ASSERT_TRUE(field->marked_text_range());
    EXPECT_EQ(*field->marked_text_range(), (Utf16Range{1, 2}));
    EXPECT_TRUE(dispatcher.ime_composition("にほ", std::pair<size_t, size_t>{6, 6}, focus));
    EXPECT_EQ(field->text, "aにほ");
    EXPECT_EQ(*field->marked_text_range(), (Utf16Range{1, 3}));
    EXPECT_EQ(field->selected_text_range()->range, (Utf16Range{3, 3}));
    // The commit replaces the composition and ends it.
    EXPECT_TRUE(dispatcher.text_input("日本", focus));
    EXPECT_EQ(field->text, "a日本");
    EXPECT_FALSE(field->marked_text_range());
    // A composition dropped halfway leaves the text as before it.
    EXPECT_TRUE(dispatcher.ime_composition("x", std::nullopt, focus));
    EXPECT_EQ(field->text, "a日本x");
    EXPECT_TRUE(dispatcher.ime_composition("", std::nullopt, focus));
    EXPECT_EQ(field->text, "a日本");
    EXPECT_FALSE(field->marked_text_range());
}

TEST_F(KeyboardFixture, KeyDownListenerSeesEveryPressAndCanStopIt) {
    set_editor(true);
    bool capture = true;
    std::vector<std::string> seen;
    root.key_down.push_back([&](const KeyDownEvent& e, KeyDispatchContext& cx) {
        seen.push_back(e.keystroke.unparse());
        if (capture) cx.stop_propagation();
    });
    type_key(it_key("s", "s"));
    EXPECT_EQ(seen, std::vector<std::string>{"s"});
    EXPECT_TRUE(log.empty());
    capture = false;
    type_key(it_key("s", "s"));
    EXPECT_EQ(log, std::vector<std::string>{"split"});
}

TEST_F(KeyboardFixture, ActionsBubbleFromTheFocusedElementAndCanPassOn) {
    set_editor(true);
    focus.focus(field_handle);
    std::vector<std::string> order;
    bool inner_passes = false;
    text_box.on_action<input_test::Dismiss>([&](const input_test::Dismiss&, KeyDispatchContext& cx) {
        order.push_back("field");
        if (inner_passes) cx.propagate();
    });
    root.on_action<input_test::Dismiss>([&](const input_test::Dismiss&, KeyDispatchContext& cx) {
        order.push_back("root-app-group");
        cx.propagate();
    });
    root.on_action<input_test::Dismiss>(
        [&](const input_test::Dismiss&, KeyDispatchContext&) { order.push_back("root-editor-group"); });
    app_handlers.on_action<input_test::Dismiss>(
        [&](const input_test::Dismiss&, KeyDispatchContext&) { order.push_back("app"); });
    type_key(it_key("escape"));
    EXPECT_EQ(order, std::vector<std::string>{"field"});
    order.clear();
    inner_passes = true;
    type_key(it_key("escape"));
    EXPECT_EQ(order, (std::vector<std::string>{"field", "root-app-group", "root-editor-group"}));
    // With nothing on the path handling it, the app-wide handler gets it (a menu entry fires it too).
    order.clear();
    EXPECT_TRUE(dispatcher.dispatch_action(input_test::Dismiss{}, key_path_from(std::vector<const ElementKeys*>{}),
                                           app_handlers));
    EXPECT_EQ(order, std::vector<std::string>{"app"});
    EXPECT_FALSE(dispatcher.dispatch_action(input_test::Quit{}, path(), app_handlers));
}

TEST_F(KeyboardFixture, SequenceSwallowsItsFirstKeyAndBreaksOffCleanly) {
    keymap.add(it_bind("ctrl-k ctrl-s", std::make_unique<input_test::Dismiss>()));
    int dismissed = 0;
    root.on_action<input_test::Dismiss>([&](const input_test::Dismiss&, KeyDispatchContext&) { ++dismissed; });
    Modifiers ctrl;
    ctrl.ctrl = true;
    EXPECT_TRUE(type_key(it_key("k", std::nullopt, ctrl)).handled);
    type_key(it_key("s", std::nullopt, ctrl));
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(log.empty());
    type_key(it_key("k", std::nullopt, ctrl));
    type_key(it_key("s", "s", ctrl));
    EXPECT_EQ(dismissed, 2);
    // A press that does not continue the sequence is tried alone.
    type_key(it_key("k", std::nullopt, ctrl));
    type_key(it_key("escape"));
    EXPECT_EQ(dismissed, 3);
}

TEST(Focus, FocusOutFiresOnceWhenFocusMoves) {
    FocusState focus;
    FocusHandle a, b;
    int a_out = 0, a_in = 0, b_in = 0;
    auto s1 = focus.on_focus_out(a, [&] {
        ++a_out;
        EXPECT_FALSE(focus.is_focused(a));  // listeners see the new state
    });
    auto s2 = focus.on_focus_in(a, [&] { ++a_in; });
    auto s3 = focus.on_focus_in(b, [&] { ++b_in; });
    focus.focus(a);
    focus.focus(a);
    EXPECT_EQ(a_in, 1);
    focus.focus(b);
    EXPECT_EQ(a_out, 1);
    EXPECT_EQ(b_in, 1);
    focus.focus(b);
    focus.blur();
    EXPECT_EQ(a_out, 1);
    focus.focus(a);
    focus.blur();
    EXPECT_EQ(a_out, 2);
    EXPECT_FALSE(focus.focused());
    // A dropped subscription no longer runs; copies of a handle are the same handle.
    s1.reset();
    FocusHandle a_copy = a;
    focus.focus(a_copy);
    EXPECT_TRUE(focus.is_focused(a));
    focus.blur();
    EXPECT_EQ(a_out, 2);
    EXPECT_NE(a.id(), b.id());
}

TEST(Utf16, OffsetsConvertAtCharacterBoundaries) {
    const std::string s = "a\xC3\xA9\xF0\x9F\x98\x80z";  // a é 😀 z: bytes 1+2+4+1, units 1+1+2+1
    EXPECT_EQ(utf8_to_utf16_offset(s, s.size()), 5u);
    EXPECT_EQ(utf8_to_utf16_offset(s, 3), 2u);
    EXPECT_EQ(utf16_to_utf8_offset(s, 2), 3u);
    EXPECT_EQ(utf16_to_utf8_offset(s, 3), 7u);  // inside the surrogate pair: end of the emoji
    EXPECT_EQ(utf16_to_utf8_offset(s, 4), 7u);
    EXPECT_EQ(utf16_to_utf8_offset(s, 99), s.size());
    EXPECT_EQ(utf8_to_utf16_offset(s, 2), 2u);  // inside é: its end
    const std::string emoji_first = "\xF0\x9F\x98\x80x";
    EXPECT_EQ(utf16_to_utf8_offset(emoji_first, 1), 4u);
    // Stray bytes count one each and never run past the end.
    const std::string broken = "a\xE3\x81";
    EXPECT_EQ(utf8_to_utf16_offset(broken, broken.size()), 3u);
    EXPECT_EQ(utf16_to_utf8_offset(broken, 3), 3u);
}

TEST(Clipboard, MemoryClipboardRoundTrips) {
    MemoryClipboard c;
    EXPECT_FALSE(c.read_text());
    c.write_text("héllo\n");
    EXPECT_EQ(c.read_text(), "héllo\n");
}

}  // namespace
