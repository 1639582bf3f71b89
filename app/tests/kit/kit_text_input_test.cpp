#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/kit_fixture.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "gui/test_keys.hpp"
#include "gui/view.hpp"
#include "app/ui/kit/theme.hpp"

namespace kit_text_input_test {

using app::kit::ByteRange;
using app::kit::TextInput;
using app::kit::TextInputEvent;
using Cx = TextInput::Cx;

// One field in a 320 px column of a window, with the events it emits.
struct Field : ::testing::Test {
    kittest::KitApp k;
    gui::Entity<TextInput> field;
    gui::Entity<TextInput> other;  // a second field to move the focus to
    std::vector<TextInputEvent> events;
    gui::Subscription sub;

    void make(std::string initial, bool multiline = false, std::string placeholder = "Name", float gap = 10) {
        gui::App& app = k.t.app();
        field = TextInput::create(app, placeholder, std::move(initial), multiline);
        other = TextInput::create(app, "Other", "");
        sub = app.subscribe<TextInputEvent>(field.id(),
                                            [this](const TextInputEvent& e, gui::App&) { events.push_back(e); });
        k.open({400, 400}, [this, gap] {
            return gui::div()
                .size_full()
                .bg(app::kit::DEEP)
                .p(gui::px(10))
                .flex_col()
                .gap(gui::px(gap))
                .child(gui::div().id("field").w(gui::px(320)).child(gui::view(field)))
                .child(gui::div().id("other").w(gui::px(320)).child(gui::view(other)));
        });
    }
    const TextInput& state() { return field.read(k.t.app()); }
    const std::string& text() { return state().str(); }
    template <class F>
    void edit(F f) {
        field.update(k.t.app(), [&](TextInput& t, Cx& cx) { f(t, cx); });
        k.t.run_until_parked();
    }
    gui::Bounds box(const char* id) { return guitest::bounds(k.t, id); }
    void click_field_at(float x_in_box) {
        const gui::Bounds b = box("field");
        k.t.click({b.left() + x_in_box, b.top() + b.size.height / 2});
    }
    void keys(std::string_view s) { ASSERT_TRUE(gui::simulate_keystrokes(k.t, s).has_value()) << s; }
    void type(std::string_view s) { gui::simulate_typing(k.t, s); }
    gui::Clipboard& clipboard() { return gui::Keyboard::of(k.t.app()).clipboard(); }
};

TEST_F(Field, TypedCharactersUndoAsOneStepAndAMoveStartsANewOne) {
    make("");
    click_field_at(100);
    type("a");
    type("b");
    type("c");
    EXPECT_EQ(text(), "abc");
    keys("secondary-z");
    EXPECT_EQ(text(), "");
    keys("secondary-shift-z");
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(state().selected_range, (ByteRange{3, 3}));

    // A click elsewhere in the text ends the run: the next letter is its own step.
    type("x");
    click_field_at(1);  // before the first letter
    EXPECT_EQ(state().selected_range, (ByteRange{0, 0}));
    type("y");
    EXPECT_EQ(text(), "yabcx");
    keys("secondary-z");
    EXPECT_EQ(text(), "abcx");
    // Undo then a new edit forgets what could be redone.
    type("z");
    keys("secondary-y");
    EXPECT_EQ(text(), "zabcx");
}

TEST_F(Field, NewlineIsItsOwnStepAndAOneCharacterPasteJoinsTheTyping) {
    make("", true);
    click_field_at(100);
    type("a");
    keys("enter");
    type("b");
    clipboard().write_text("c");
    keys("secondary-v");
    EXPECT_EQ(text(), "a\nbc");
    keys("secondary-z");
    EXPECT_EQ(text(), "a\n");
    keys("secondary-z");
    EXPECT_EQ(text(), "a");
    keys("secondary-z");
    EXPECT_EQ(text(), "");
}

TEST_F(Field, HistoryKeepsTheLastHundredEdits) {
    make("");
    for (int i = 0; i < 101; ++i) edit([](TextInput& t, Cx& cx) { t.replace_text_in_range(std::nullopt, "ab", cx); });
    EXPECT_EQ(state().undo_stack.size(), TextInput::history_limit);
    for (int i = 0; i < 100; ++i) edit([](TextInput& t, Cx& cx) { t.undo(cx); });
    EXPECT_EQ(text(), "ab");  // the first edit can no longer be undone
    events.clear();
    edit([](TextInput& t, Cx& cx) { t.undo(cx); });
    EXPECT_EQ(text(), "ab");
    EXPECT_TRUE(events.empty());
    // Backspace at the start changes nothing but is still an undo step that reports a change.
    edit([](TextInput& t, Cx& cx) {
        t.move_to(0, cx);
        t.backspace(cx);
    });
    EXPECT_EQ(text(), "ab");
    EXPECT_EQ(state().undo_stack.size(), 1u);
    EXPECT_EQ(events, std::vector<TextInputEvent>{TextInputEvent::Changed});
    // An owner's new text forgets the history.
    edit([](TextInput& t, Cx& cx) { t.set_text("fresh", cx); });
    edit([](TextInput& t, Cx& cx) { t.undo(cx); });
    EXPECT_EQ(text(), "fresh");
    EXPECT_EQ(state().selected_range, (ByteRange{5, 5}));
}

TEST_F(Field, CombiningMarksAndFlagsStayWholeUnderMovesAndDeletes) {
    const std::string accent = "e\u0301";             // e + combining acute
    const std::string flag = "\U0001F1EB\U0001F1F7";  // two regional indicators
    make("x" + accent + flag + "y");
    click_field_at(100);
    keys("end left");
    EXPECT_EQ(state().cursor_offset(), 1 + accent.size() + flag.size());
    keys("left");
    EXPECT_EQ(state().cursor_offset(), 1 + accent.size());  // over the whole flag
    keys("backspace");
    EXPECT_EQ(text(), "x" + flag + "y");  // the letter and its accent go together
    keys("delete");
    EXPECT_EQ(text(), "xy");
    keys("shift-left");
    EXPECT_EQ(state().selected_range, (ByteRange{0, 1}));
    EXPECT_TRUE(state().selection_reversed);
    keys("right");
    EXPECT_EQ(state().selected_range, (ByteRange{1, 1}));
}

TEST_F(Field, PastedLineEndsFitTheShapeOfTheField) {
    struct Case {
        bool multiline;
        std::string expected;
    };
    for (const Case& c : {Case{true, "a\nb"}, Case{false, "a\r b"}}) {
        events.clear();
        make("", c.multiline);
        click_field_at(100);
        clipboard().write_text("a\r\nb");
        keys("secondary-v");
        EXPECT_EQ(text(), c.expected) << c.multiline;
    }
}

TEST_F(Field, SelectAllCopyAndCutOnAnEmptyAndAFullField) {
    make("");
    click_field_at(100);
    clipboard().write_text("kept");
    keys("secondary-a secondary-c secondary-x");
    EXPECT_EQ(state().selected_range, (ByteRange{0, 0}));
    EXPECT_EQ(clipboard().read_text(), "kept");
    type("hello");
    keys("secondary-a secondary-x");
    EXPECT_EQ(text(), "");
    EXPECT_EQ(clipboard().read_text(), "hello");
    keys("secondary-z");
    EXPECT_EQ(text(), "hello");
}

TEST_F(Field, EnterAndEscapeOnlyReportInASingleLineField) {
    make("keep");
    click_field_at(100);
    events.clear();
    keys("enter");
    keys("escape");
    EXPECT_EQ(text(), "keep");
    EXPECT_EQ(events, (std::vector<TextInputEvent>{TextInputEvent::Submitted, TextInputEvent::Cancelled}));
    EXPECT_TRUE(gui::focus_state(k.t.main_window()).is_focused(state().focus_handle));
    // Moving the focus elsewhere tells the owner once.
    const gui::Bounds o = box("other");
    k.t.click({o.left() + 50, o.top() + 10});
    EXPECT_EQ(events.back(), TextInputEvent::Blurred);
    EXPECT_EQ(std::count(events.begin(), events.end(), TextInputEvent::Blurred), 1);
}

TEST_F(Field, PlatformRangeInsideASurrogatePairMeansTheEndOfTheCharacter) {
    make("\U0001F600x");
    edit([](TextInput& t, Cx& cx) { t.replace_text_in_range(gui::Utf16Range{1, 1}, "y", cx); });
    EXPECT_EQ(text(), "\U0001F600yx");
    EXPECT_EQ(state().selected_range, (ByteRange{5, 5}));
    // Ranges past the end or backwards are brought to boundaries, never sliced.
    const auto whole = state().text_for_range({9, 0});
    EXPECT_EQ(whole.text, "\U0001F600yx");
    EXPECT_EQ(whole.adjusted, (gui::Utf16Range{0, 4}));
    EXPECT_EQ(state().selected_text_range().range, (gui::Utf16Range{3, 3}));
}

TEST_F(Field, FirstClickSelectsAllWhenAskedAndTheNextPlacesTheCaret) {
    make("#7C5CFF");
    edit([](TextInput& t, Cx&) {
        t.select_all_on_focus = true;
        t.selected_range = {0, 0};
    });
    click_field_at(30);
    EXPECT_EQ(state().selected_range, (ByteRange{0, 7}));
    click_field_at(30);
    EXPECT_TRUE(state().selected_range.empty());
    EXPECT_GT(state().selected_range.start, 0u);
    EXPECT_LT(state().selected_range.start, 7u);
}

TEST_F(Field, PressesAboveAndBelowTheTextRowGoToTheEnds) {
    make("hello world");
    const gui::Bounds b = box("field");
    k.t.click({b.left() + 100, b.top() + 3});
    EXPECT_EQ(state().selected_range, (ByteRange{0, 0}));
    k.t.click({b.left() + 100, b.bottom() - 3});
    EXPECT_EQ(state().selected_range, (ByteRange{11, 11}));
    // A drag selects from the press to the pointer.
    k.t.drag({b.left() + 13, b.top() + 17}, {b.left() + 300, b.top() + 17});
    EXPECT_EQ(state().selected_range, (ByteRange{0, 11}));
}

TEST_F(Field, TextAreaGrowsOnTheNextFrameAndVerticalMovesStopAtTheEnds) {
    make("one", true);
    // Five 20 px lines inside 8 px padding and a 1 px border on each side.
    EXPECT_EQ(box("field").size.height, 100 + 16 + 2);
    edit([](TextInput& t, Cx& cx) { t.set_text("1\n2\n3\n4\n5\n6", cx); });
    EXPECT_EQ(state().content_height, 120);
    EXPECT_EQ(box("field").size.height, 120 + 16 + 2);

    click_field_at(100);
    edit([](TextInput& t, Cx& cx) { t.move_to(t.str().size(), cx); });
    keys("down");
    EXPECT_EQ(state().cursor_offset(), text().size());
    keys("up");
    EXPECT_EQ(state().cursor_offset(), 9u);  // the same column one row up: after "5"
    keys("home");
    keys("down");
    EXPECT_EQ(state().cursor_offset(), 2u);
    keys("up up");
    EXPECT_EQ(state().cursor_offset(), 0u);
}

TEST_F(Field, SelectionOverRowsGivesOneRectanglePerRowUpToThree) {
    const gui::Bounds b{{10, 10}, {300, 200}};
    const float lh = 20;
    struct Case {
        gui::Point s, e;
        std::vector<gui::Bounds> rects;
    };
    const Case cases[] = {
        {{40, 10}, {90, 10}, {gui::Bounds::from_ltrb(40, 10, 90, 30)}},
        {{40, 10}, {40, 10}, {gui::Bounds::from_ltrb(40, 10, 42, 30)}},  // never narrower than 2 px
        {{40, 10},
         {10, 30},  // ends at the very start of the next row
         {gui::Bounds::from_ltrb(40, 10, 310, 30), gui::Bounds::from_ltrb(10, 30, 12, 50)}},
        {{40, 10},
         {70, 70},
         {gui::Bounds::from_ltrb(40, 10, 310, 30), gui::Bounds::from_ltrb(10, 30, 310, 70),
          gui::Bounds::from_ltrb(10, 70, 70, 90)}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::kit::text_area_selection_rects(c.s, c.e, b, lh), c.rects);
}

TEST_F(Field, ImeCompositionIsUnderlinedUntilCommitted) {
    make("", false, "");
    click_field_at(100);
    // The longest row of text-coloured pixels under the text: an underline spans the composed word.
    auto longest_line = [&] {
        const gui::Bounds text_box = *state().last_bounds;
        const float width = state().last_layout->width();
        const gui::BgraImage shot = k.t.snapshot();
        int longest = 0;
        for (float y = text_box.top(); y < text_box.bottom(); ++y) {
            int n = 0;
            for (float x = text_box.left(); x < text_box.left() + width; ++x)
                n += (guitest::pixel(shot, x, y) & 0xFFFFFF) == 0xECEEF3;
            longest = std::max(longest, n);
        }
        return std::pair{longest, static_cast<int>(width)};
    };
    gui::simulate_ime_composition(k.t, "nihon");
    EXPECT_EQ(text(), "nihon");
    ASSERT_TRUE(state().composition_range.has_value());
    const auto [composing, width] = longest_line();
    type("nihon");
    EXPECT_EQ(text(), "nihon");
    EXPECT_FALSE(state().composition_range.has_value());
    EXPECT_GE(composing, width - 2);
    EXPECT_LT(longest_line().first, width / 2);
    keys("secondary-z");
    EXPECT_EQ(text(), "nihon");  // the commit is its own step after the composition's
}

TEST_F(Field, BoundsForRangeAnswersOnlyAfterAPaint) {
    gui::App& app = k.t.app();
    auto unpainted = TextInput::create(app, "", "abc");
    EXPECT_FALSE(unpainted.read(app).bounds_for_range({0, 1}, {{0, 0}, {100, 20}}).has_value());
    make("abc");
    const auto r = state().bounds_for_range({0, 3}, *state().last_bounds);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->left(), state().last_bounds->left());
    EXPECT_NEAR(r->size.width, state().last_layout->width(), 0.01);
    EXPECT_EQ(state().character_index_for_point({r->left() + 1, r->top() + 5}), 0u);
}

// The window repaints a field only when what it shows changed; every change must still reach the
// screen as a whole paint of the frame would show it, and typing must reach the field whose pixels
// were left alone.
struct FieldPaint : Field {
    void run(bool multiline) {
        // Far enough apart that the window does not repaint the two fields as one box.
        make("", multiline, "Name", 120);
        gui::Window& w = k.t.main_window();
        auto same_as_whole = [&](const char* step) {
            k.t.run_until_parked();
            EXPECT_EQ(w.snapshot().bytes, w.snapshot_painted_whole().bytes) << step;
        };
        auto field_repainted = [&] {
            const gui::Bounds b = box("field");
            const gui::PixelBox field{static_cast<int32_t>(b.left()), static_cast<int32_t>(b.top()),
                                      static_cast<int32_t>(b.right()), static_cast<int32_t>(b.bottom())};
            return std::ranges::any_of(w.surface().last_damage(),
                                       [&](const gui::PixelBox& d) { return d.meets(field); });
        };
        same_as_whole("the placeholder");
        click_field_at(100);
        same_as_whole("focused: the caret");
        type("hello");
        same_as_whole("typed");
        keys("left left");
        same_as_whole("the caret moved");
        keys("shift-left");
        same_as_whole("one letter selected");
        keys("secondary-a");
        same_as_whole("all selected");
        gui::simulate_ime_composition(k.t, "nihon");
        same_as_whole("composing");
        type("nihon");
        same_as_whole("committed");
        if (multiline) {
            edit([](TextInput& t, Cx& cx) { t.set_text("1\n2\n3\n4\n5\n6\n7", cx); });
            same_as_whole("the area grew");
        }

        // The focus leaves: the caret goes. Then typing into the other field repaints only that one.
        const gui::Bounds o = box("other");
        k.t.click({o.left() + 20, o.top() + o.size.height / 2});
        same_as_whole("the focus moved away");
        const std::string before = text();
        type("x");
        EXPECT_EQ(other.read(k.t.app()).str(), "x");
        EXPECT_FALSE(field_repainted()) << "the field with nothing new was painted again";
        same_as_whole("the other field typed");

        // Back in the first field, whose paint step was skipped meanwhile, text still arrives there.
        const gui::Bounds f = box("field");
        k.t.click({f.left() + 5, f.top() + 12});
        type("y");
        EXPECT_EQ(text(), "y" + before);
        same_as_whole("typed after being left alone");
        // Focused, and skipped while something else changed, frame after frame: the next key still
        // reaches it.
        for (const char* t : {"z", "zz"}) {
            other.update(k.t.app(), [&](TextInput& second, Cx& cx) { second.set_text(t, cx); });
            k.t.run_until_parked();
            EXPECT_FALSE(field_repainted());
        }
        type("w");
        EXPECT_EQ(text(), "yw" + before);
        edit([](TextInput& t, Cx& cx) { t.set_text("", cx); });
        same_as_whole("emptied: the placeholder again");
    }
};

TEST_F(FieldPaint, EachChangeOfALineRepaintsAsAWholeFrameAndAnUnchangedOneIsLeftAlone) { run(false); }

// A focused field that cannot be seen (fully transparent) takes no typing until it shows again.
TEST(FieldShown, AFullyTransparentFieldTakesNoTyping) {
    kittest::KitApp k;
    gui::App& app = k.t.app();
    auto field = TextInput::create(app, "Name", "");
    float opacity = 0;
    k.open({300, 100}, [&] { return gui::div().size_full().opacity(opacity).child(gui::view(field)); });
    gui::focus(k.t.main_window(), field.read(app).focus_handle);
    k.t.run_until_parked();
    gui::simulate_typing(k.t, "a");
    EXPECT_EQ(field.read(app).str(), "");
    opacity = 1;
    k.t.main_window().refresh();
    k.t.run_until_parked();
    gui::simulate_typing(k.t, "b");
    EXPECT_EQ(field.read(app).str(), "b");
}
TEST_F(FieldPaint, EachChangeOfAnAreaRepaintsAsAWholeFrameAndAnUnchangedOneIsLeftAlone) { run(true); }

}  // namespace kit_text_input_test

namespace kit_text_input_test {

TEST(TextInputBindings, EveryKeyOfTheTableParsesInItsContext) {
    const auto bindings = app::kit::text_input_key_bindings();
    ASSERT_EQ(bindings.size(), 23u);  // a key string that failed to parse would be missing
    for (const gui::KeyBinding& b : bindings) {
        ASSERT_TRUE(b.context.has_value()) << b.source;
        const bool vertical = b.source == "up" || b.source == "down";
        EXPECT_EQ(b.context->identifiers(), std::vector<std::string>{vertical ? "TextArea" : "TextInput"}) << b.source;
    }
    auto action_of = [&](std::string_view keys) {
        for (const gui::KeyBinding& b : bindings)
            if (b.source == keys) return std::string(b.action->name());
        return std::string();
    };
    for (const char* redo : {"secondary-shift-z", "shift-secondary-z", "ctrl-y", "secondary-y"})
        EXPECT_EQ(action_of(redo), "text_input::Redo") << redo;
    EXPECT_EQ(action_of("shift-backspace"), "text_input::Backspace");
    EXPECT_EQ(action_of("enter"), "text_input::Submit");
}

}  // namespace kit_text_input_test
