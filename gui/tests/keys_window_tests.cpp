#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/keys_layer.hpp"
#include "gui/test_keys.hpp"
#include "gui/menu.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/tests/input_field.hpp"

GUI_ACTIONS(kw_test, Split, ShowShortcuts, Save, Quit, Undo)

namespace {

using namespace gui;

// A text field element: registers its input handler for its focus handle each time it paints.
class FieldElement final : public CustomElement {
public:
    FieldElement(FocusHandle h, std::shared_ptr<guitest::TestField> f) : handle_(std::move(h)), field_(std::move(f)) {}
    LayoutRequest request_layout(const LayoutScope&) override {
        LayoutRequest r;
        r.style.width = px(120);
        r.style.height = px(20);
        return r;
    }
    void paint(const PaintInfo& info, std::any&, Painter&) override {
        handle_input(*Window::current(), handle_, field_, info.bounds);
    }

private:
    FocusHandle handle_;
    std::shared_ptr<guitest::TestField> field_;
};

KeyBinding kw_bind(const char* keys, std::unique_ptr<Action> a, std::optional<std::string_view> ctx = {}) {
    auto b = KeyBinding::make(keys, std::move(a), ctx);
    EXPECT_TRUE(b.has_value()) << keys;
    return std::move(*b);
}

KeyInput kw_key(std::string key, std::optional<std::string> typed = std::nullopt, Modifiers m = {}) {
    KeyInput k;
    k.key = std::move(key);
    k.key_char = std::move(typed);
    k.modifiers = m;
    return k;
}

// An editor-like window: the root carries "Editor" while `editor` is set and handles Split and
// ShowShortcuts; a text field with the "TextInput" context sits inside it.
struct EditorWindow : ::testing::Test {
    TestApp t;
    bool editor = true;
    bool show_field = true;
    FocusHandle root_handle, field_handle;
    std::shared_ptr<guitest::TestField> field = std::make_shared<guitest::TestField>();
    std::vector<std::string> log;
    WindowHandle w;

    EditorWindow() {
        Keyboard& keys = Keyboard::of(t.app());
        keys.bind_keys({kw_bind("s", std::make_unique<kw_test::Split>(), "Editor"),
                        kw_bind("shift-/", std::make_unique<kw_test::ShowShortcuts>(), "Editor"),
                        kw_bind("?", std::make_unique<kw_test::ShowShortcuts>(), "Editor"),
                        kw_bind("secondary-s", std::make_unique<kw_test::Save>()),
                        kw_bind("s", std::make_unique<NoAction>(), "TextInput"),
                        kw_bind("shift-/", std::make_unique<NoAction>(), "TextInput"),
                        kw_bind("?", std::make_unique<NoAction>(), "TextInput"),
                        kw_bind("secondary-z", std::make_unique<kw_test::Undo>(), "TextInput")});
        keys.on_action<kw_test::Quit>([this](const kw_test::Quit&, KeyDispatchContext&) { log.push_back("quit"); });
        w = guitest::open(t, {300, 200}, [this] {
            auto root = div().id("root").size_full().flex_col().with(track_focus(root_handle));
            if (editor) {
                root = std::move(root)
                           .with(key_context("Editor"))
                           .with(on_action<kw_test::Split>(
                               [this](const kw_test::Split&, KeyDispatchContext&) { log.push_back("split"); }))
                           .with(on_action<kw_test::ShowShortcuts>(
                               [this](const kw_test::ShowShortcuts&, KeyDispatchContext&) {
                                   log.push_back("shortcuts");
                               }));
            }
            root = std::move(root).with(
                on_action<kw_test::Save>([this](const kw_test::Save&, KeyDispatchContext&) { log.push_back("save"); }));
            if (show_field)
                root = std::move(root).child(
                    div()
                        .id("field")
                        .with(key_context("TextInput"))
                        .with(track_focus(field_handle))
                        .with(on_action<kw_test::Undo>(
                            [this](const kw_test::Undo&, KeyDispatchContext&) { log.push_back("field-undo"); }))
                        .child(custom(std::make_shared<FieldElement>(field_handle, field))));
            return AnyElement(std::move(root));
        });
    }
    Window& window() { return t.window(w); }
    void type(KeyInput k) {
        t.inject(k);
        if (k.key_char) t.inject(TextInput{*k.key_char});
    }
    void redraw() {
        window().refresh();
        t.run_until_parked();
    }
};

Modifiers kw_shift() {
    Modifiers m;
    m.shift = true;
    return m;
}

TEST_F(EditorWindow, EditorBindingFiresOnlyWhereTheContextIsActive) {
    type(kw_key("s", "s"));
    EXPECT_EQ(log, std::vector<std::string>{"split"});
    editor = false;  // the Home page: no "Editor" context, no editor handlers
    redraw();
    type(kw_key("s", "s"));
    EXPECT_EQ(log, std::vector<std::string>{"split"});
    EXPECT_TRUE(bindings_for_action(window(), kw_test::Split{}).empty());
    editor = true;
    redraw();
    ASSERT_EQ(bindings_for_action(window(), kw_test::Split{}).size(), 1u);
}

TEST_F(EditorWindow, NoActionInTextInputBlocksTheEditorKeyAndTheCharacterIsTyped) {
    focus(window(), field_handle);
    t.run_until_parked();
    type(kw_key("s", "s"));
    type(kw_key("/", "?", kw_shift()));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(field->text, "s?");
    // A binding without a context still works with the field focused, and types nothing.
    Modifiers ctrl;
    ctrl.ctrl = true;
    type(kw_key("s", "s", ctrl));
    EXPECT_EQ(log, std::vector<std::string>{"save"});
    // The field's own binding runs on the field.
    type(kw_key("z", "z", ctrl));
    EXPECT_EQ(log, (std::vector<std::string>{"save", "field-undo"}));
    EXPECT_EQ(field->text, "s?");
    // Focus back on the root: the editor key fires and nothing is typed.
    focus(window(), root_handle);
    t.run_until_parked();
    type(kw_key("s", "s"));
    EXPECT_EQ(field->text, "s?");
    EXPECT_EQ(log.back(), "split");
}

TEST_F(EditorWindow, ShiftSlashAndQuestionMarkBothFireTheirAction) {
    type(kw_key("/", "?", kw_shift()));  // a layout with "?" over "/"
    type(kw_key("?", "?"));              // a layout with "?" on its own key
    EXPECT_EQ(log, (std::vector<std::string>{"shortcuts", "shortcuts"}));
    // Both spellings are bound: the menu shows the first single-keystroke one.
    const auto b = bindings_for_action(window(), kw_test::ShowShortcuts{});
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->source, "shift-/");
}

TEST_F(EditorWindow, SimulatedKeystrokesFireBindingsAndTypeIntoTheField) {
    ASSERT_TRUE(simulate_keystrokes(t, "s shift-/ secondary-s").has_value());
    EXPECT_EQ(log, (std::vector<std::string>{"split", "shortcuts", "save"}));
    focus(window(), field_handle);
    t.run_until_parked();
    ASSERT_TRUE(simulate_keystrokes(t, "s shift-/ shift-a space secondary-s").has_value());
    EXPECT_EQ(field->text, "s?A ");
    EXPECT_EQ(log.back(), "save");
    simulate_ime_composition(t, "ab", 1);
    simulate_typing(t, "AB");
    EXPECT_EQ(field->text, "s?A AB");
    EXPECT_FALSE(simulate_keystrokes(t, "s banana").has_value());
    EXPECT_EQ(field->text, "s?A AB");
}

TEST_F(EditorWindow, FocusOutFiresOnceAndAFieldNoLongerShownStopsTyping) {
    int outs = 0;
    FocusSubscription sub = on_focus_out(window(), field_handle, [&] { ++outs; });
    focus(window(), field_handle);
    t.run_until_parked();
    focus(window(), field_handle);
    focus(window(), root_handle);
    focus(window(), root_handle);
    t.run_until_parked();
    EXPECT_EQ(outs, 1);
    focus(window(), field_handle);
    blur(window());
    EXPECT_EQ(outs, 2);
    EXPECT_FALSE(focused(window()));

    focus(window(), field_handle);
    t.run_until_parked();
    type(kw_key("a", "a"));
    EXPECT_EQ(field->text, "a");
    show_field = false;  // not painted any more: it no longer receives text
    redraw();
    type(kw_key("b", "b"));
    EXPECT_EQ(field->text, "a");
}

TEST_F(EditorWindow, ImeComposeThenCommit) {
    focus(window(), field_handle);
    t.run_until_parked();
    t.inject(ImeComposition{"k", std::pair<size_t, size_t>{1, 1}});
    EXPECT_EQ(field->text, "k");
    t.inject(ImeComposition{"か", std::pair<size_t, size_t>{3, 3}});
    EXPECT_EQ(field->text, "か");
    ASSERT_TRUE(field->marked_text_range());
    EXPECT_EQ(*field->marked_text_range(), (Utf16Range{0, 1}));
    t.inject(TextInput{"花"});
    EXPECT_EQ(field->text, "花");
    EXPECT_FALSE(field->marked_text_range());
    EXPECT_EQ(field->calls, (std::vector<std::string>{"mark:k", "mark:か", "replace:花"}));
}

TEST_F(EditorWindow, MenuEntriesDispatchLikeTheirKeysAndAppWideHandlersRunLast) {
    Keyboard& keys = Keyboard::of(t.app());
    std::vector<Menu> menus;
    menus.push_back(Menu{"Edit", {}});
    menus[0].items.push_back(MenuItem::action_item<kw_test::Split>("Split at Playhead"));
    menus[0].items.push_back(MenuItem::separator_item());
    menus[0].items.push_back(MenuItem::action_item<kw_test::Quit>("Exit"));
    keys.set_menus(menus);
    ASSERT_EQ(keys.menus().size(), 1u);
    ASSERT_EQ(keys.menus()[0].items.size(), 3u);
    EXPECT_TRUE(keys.menus()[0].items[1].separator);

    EXPECT_TRUE(dispatch_action(window(), *keys.menus()[0].items[0].action));
    EXPECT_TRUE(dispatch_action(window(), *keys.menus()[0].items[2].action));
    EXPECT_EQ(log, (std::vector<std::string>{"split", "quit"}));
    // From inside the field the action still bubbles up to the root.
    focus(window(), field_handle);
    t.run_until_parked();
    EXPECT_TRUE(dispatch_action(window(), kw_test::Split{}));
    EXPECT_EQ(log.back(), "split");
    // Contexts seen from the field: the root's, then the field's.
    const auto path = context_path(window());
    ASSERT_EQ(path.size(), 2u);
    EXPECT_TRUE(path[0].contains("Editor"));
    EXPECT_TRUE(path[1].contains("TextInput"));
    // Without a handler anywhere nothing runs.
    editor = false;
    redraw();
    EXPECT_FALSE(dispatch_action(window(), kw_test::Split{}));
}

TEST_F(EditorWindow, KeyDownListenerOnTheRootCapturesEveryKey) {
    // A key capture: no binding is registered and a root listener takes every press.
    Keyboard::of(t.app()).clear_key_bindings();
    std::vector<std::string> captured;
    const WindowHandle capture = guitest::open(t, {100, 100}, [&] {
        return AnyElement(div().size_full().with(on_key_down([&](const KeyDownEvent& e, KeyDispatchContext& cx) {
            if (e.keystroke.key == "shift") return;  // a modifier alone: keep waiting
            captured.push_back(e.keystroke.unparse());
            cx.stop_propagation();
        })));
    });
    t.inject(kw_key("shift", std::nullopt, kw_shift()), capture);
    t.inject(kw_key("z", "Z", Modifiers{.ctrl = true, .shift = true}), capture);
    t.inject(TextInput{"Z"}, capture);
    EXPECT_EQ(captured, std::vector<std::string>{"ctrl-shift-z"});
    EXPECT_TRUE(log.empty());
}

// A table of handlers kept between frames: it answers like handlers attached anew, after the
// element's own ones, and swapping it from inside one of its handlers is safe.
TEST_F(EditorWindow, AKeptHandlerTableAnswersAfterTheElementsOwnHandlers) {
    using Table = std::vector<ElementKeys::ActionEntry>;
    auto make_table = [this](const char* tag) {
        ElementKeys k;
        k.on_action<kw_test::Split>([this, tag](const kw_test::Split&, KeyDispatchContext&) {
            log.push_back(std::string("table split ") + tag);
        });
        k.on_action<kw_test::Save>([this](const kw_test::Save&, KeyDispatchContext&) { log.push_back("table save"); });
        return std::make_shared<const Table>(std::move(k.actions));
    };
    std::shared_ptr<const Table> table = make_table("a");
    int frames = 0;
    const WindowHandle kept = guitest::open(t, {100, 100}, [&] {
        ++frames;
        auto root = div()
                        .size_full()
                        .with(key_context("Editor"))
                        .with(on_action<kw_test::Save>(
                            [this](const kw_test::Save&, KeyDispatchContext&) { log.push_back("own save"); }));
        root.node().extension<ElementKeys>().action_table = table;
        return AnyElement(std::move(root));
    });
    t.inject(kw_key("s", "s"), kept);
    t.inject(kw_key("s", std::nullopt, Modifiers{.ctrl = true}), kept);
    EXPECT_EQ(log, (std::vector<std::string>{"table split a", "own save"}));
    // A handler that hands the window a new table mid-dispatch; the next press finds the new one.
    ElementKeys swapper;
    swapper.on_action<kw_test::Split>([&](const kw_test::Split&, KeyDispatchContext&) {
        table = make_table("b");
        t.window(kept).refresh();
        log.push_back("swapped");
    });
    table = std::make_shared<const Table>(std::move(swapper.actions));
    t.window(kept).refresh();
    t.run_until_parked();
    t.inject(kw_key("s", "s"), kept);
    t.inject(kw_key("s", "s"), kept);
    EXPECT_EQ(log, (std::vector<std::string>{"table split a", "own save", "swapped", "table split b"}));
    // An empty table counts as no keyboard data.
    ElementKeys none;
    none.action_table = std::make_shared<const Table>();
    EXPECT_TRUE(none.empty());
    EXPECT_GT(frames, 1);
}

}  // namespace

namespace {

// Several fields paint in one frame; typed text reaches the focused one wherever it sits.
TEST(KeysWindow, TextReachesTheFocusedOfSeveralFieldsPaintedInOneFrame) {
    TestApp t;
    Keyboard::of(t.app());
    FocusHandle handles[3];
    std::shared_ptr<guitest::TestField> fields[3];
    for (auto& f : fields) f = std::make_shared<guitest::TestField>();
    guitest::open(t, {300, 100}, [&] {
        Div row = div().flex_row();
        for (int i = 0; i < 3; ++i)
            row.child(div()
                          .with(track_focus(handles[i]))
                          .child(custom(std::make_shared<FieldElement>(handles[i], fields[i]))));
        return AnyElement(std::move(row));
    });
    for (int target = 0; target < 3; ++target) {
        focus(t.main_window(), handles[target]);
        t.main_window().refresh();
        t.run_until_parked();
        simulate_typing(t, "x");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fields[i]->text.size(), i <= target ? 1u : 0u) << target << " " << i;
    }
}

}  // namespace

namespace {

// A field that takes the focus while the list around it is scrolled away from it comes into view,
// in each scrolling box around it (a list inside a scrolled panel), with or without a handle of its
// own; once shown, the list scrolls freely again while the field keeps the focus.
TEST(KeysWindow, AFieldThatTakesTheFocusIsScrolledIntoView) {
    using guitest::bounds;
    for (bool own_handle : {false, true}) {
        SCOPED_TRACE(own_handle ? "own handle" : "window's handle");
        TestApp t;
        Keyboard::of(t.app());
        FocusHandle handle;
        ScrollHandle inner;
        auto field = std::make_shared<guitest::TestField>();
        guitest::open(t, {200, 200}, [&] {
            auto list = div().id("list").w(px(100)).h(px(100)).flex_none().flex_col().overflow_y_scroll();
            if (own_handle) list.track_scroll(inner);
            for (int i = 0; i < 8; ++i) list.child(div().id(ElementId("row", i)).h(px(30)).flex_none());
            list.child(div()
                           .id("field")
                           .with(track_focus(handle))
                           .child(custom(std::make_shared<FieldElement>(handle, field))));
            auto panel = div().id("panel").w(px(150)).h(px(120)).flex_col().overflow_y_scroll();
            panel.child(div().id("top").h(px(150)).flex_none()).child(std::move(list));
            return AnyElement(div().size_full().child(std::move(panel)));
        });
        const Bounds panel = bounds(t, "panel");
        ASSERT_GT(bounds(t, "field").top(), panel.bottom());
        focus(t.main_window(), handle);
        t.run_until_parked();
        const Bounds shown = bounds(t, "field");
        const Bounds list = bounds(t, "list");
        EXPECT_GE(shown.top(), list.top());
        EXPECT_LE(shown.bottom(), list.bottom());
        EXPECT_GE(list.top(), panel.top());
        EXPECT_LE(shown.bottom(), panel.bottom());
        // Shown once: a wheel over the list then moves it away from the focused field and it stays there.
        t.scroll({50, list.center().y}, {{0, 40}, false});
        t.run_until_parked();
        EXPECT_GT(bounds(t, "field").top(), shown.top());
    }
}

}  // namespace
