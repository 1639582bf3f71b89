// The keyboard's walk of a whole window (no dialog in front), the regions F6 moves between, the
// menus' arrows and Alt on its own, on the headless back end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/keys_layer.hpp"
#include "gui/tab_focus.hpp"
#include "gui/tests/app_fixture.hpp"

GUI_ACTIONS(tw_test, Play, StepBack)

namespace {

using namespace gui;

KeyInput key(std::string name, Modifiers m = {}, bool down = true) {
    KeyInput k;
    k.key = std::move(name);
    k.modifiers = m;
    k.down = down;
    if (k.key == "space" && down) k.key_char = " ";
    return k;
}

Modifiers shift() {
    Modifiers m;
    m.shift = true;
    return m;
}

// A window of three regions: a bar of three buttons, a column of two, and a content area whose
// buttons are drawn in another order than they are read (the last drawn stands left of the others),
// with a drag handle, a button under a card that covers it, and the card's own button. Space is
// bound to Play and Left to StepBack; `dialog` puts a dialog of two buttons in front; `notice` a
// notice of one button, in no region, over the content area.
struct Walk : ::testing::Test {
    TestApp t;
    std::vector<std::string> log;
    bool dialog = false;
    bool menu = false;
    bool notice = false;
    bool page = false;  // another page stands in for the window's (only `dialog` is drawn over it)
    WindowHandle w;

    Div button(const char* id, float w_px = 60) {
        return div()
            .id(id)
            .w(px(w_px))
            .h(px(24))
            .cursor(Cursor::PointingHand)
            .on_click([this, id](const ClickEvent& e, Window&, App&) {
                log.push_back(std::string(e.keyboard ? "key " : "") + id);
            });
    }

    Walk() {
        Keyboard& keys = Keyboard::of(t.app());
        keys.bind_keys({*KeyBinding::make("space", std::make_unique<tw_test::Play>(), "Editor"),
                        *KeyBinding::make("left", std::make_unique<tw_test::StepBack>(), "Editor")});
        w = guitest::open(t, {600, 400}, [this] {
            if (page)
                return AnyElement(div().id("root").size_full().flex_row().child(button("p1")).child(button("p2")));
            auto root = div()
                            .id("root")
                            .relative()
                            .size_full()
                            .flex_col()
                            .with(key_context("Editor"))
                            .with(on_action<tw_test::Play>(
                                [this](const tw_test::Play&, KeyDispatchContext&) { log.push_back("play"); }))
                            .with(on_action<tw_test::StepBack>(
                                [this](const tw_test::StepBack&, KeyDispatchContext&) { log.push_back("step back"); }));
            root.child(div()
                           .id("bar")
                           .with(tab_region())
                           .flex_row()
                           .h(px(30))
                           .child(button("b1"))
                           .child(button("b2"))
                           .child(button("b3")));
            auto body = div().flex_row().flex_1();
            body.child(
                div().id("column").with(tab_region()).flex_col().w(px(100)).child(button("c1")).child(button("c2")));
            auto content = div().id("content").with(tab_region()).relative().flex_1().flex_col();
            content.child(div().flex_row().p_l(px(70)).child(button("late-left-neighbour")).child(button("right")));
            content.child(div()
                              .id("handle")
                              .h(px(8))
                              .w(px(200))
                              .cursor(Cursor::ResizeUpDown)
                              .on_click([](const ClickEvent&, Window&, App&) {}));
            content.child(div().h(px(40)).child(button("covered")));
            // Drawn last, read first on its line.
            content.child(button("first").absolute().left(px(0)).top(px(0)));
            // Only a press: it hears the press and its release.
            content.child(div()
                              .id("press-only")
                              .absolute()
                              .left(px(300))
                              .top(px(100))
                              .w(px(40))
                              .h(px(20))
                              .cursor(Cursor::PointingHand)
                              .on_mouse_down(MouseButton::Left,
                                             [this](const MouseDownEvent&, Window&, App&) { log.push_back("down"); })
                              .on_mouse_up(MouseButton::Left,
                                           [this](const MouseUpEvent&, Window&, App&) { log.push_back("up"); }));
            body.child(std::move(content));
            root.child(std::move(body));
            // A card over the covered button: it blocks nothing else.
            root.child(div()
                           .id("card")
                           .absolute()
                           .left(px(100))
                           .top(px(64))
                           .w(px(200))
                           .h(px(60))
                           .occlude()
                           .with(tab_region())
                           .child(button("card-ok")));
            if (notice)
                root.child(div().id("notice").absolute().left(px(300)).top(px(300)).occlude().child(
                    button("notice-close", 24)));
            if (dialog)
                root.child(div()
                               .id("dialog")
                               .absolute()
                               .left(px(200))
                               .top(px(200))
                               .flex_col()
                               .with(tab_scope())
                               .child(button("d1"))
                               .child(button("d2").with(starts_focus())));
            if (menu)
                root.child(div()
                               .id("menu")
                               .absolute()
                               .left(px(400))
                               .top(px(40))
                               .flex_col()
                               .with(tab_scope())
                               .with(arrow_walk())
                               .child(button("m1"))
                               .child(button("m2"))
                               .child(button("m3")));
            return AnyElement(std::move(root));
        });
    }
    Window& window() { return t.window(w); }
    void press(const KeyInput& k) {
        t.inject(k);
        if (k.key_char) t.inject(TextInput{*k.key_char});
    }
    void redraw() {
        window().refresh();
        t.run_until_parked();
    }
    // The element id of the control with the tab focus, or "" for none.
    std::string focused() {
        const TabStops s = tab_stops(window());
        return s.focused ? s.stops[*s.focused].id : std::string();
    }
    std::vector<std::string> stops() {
        std::vector<std::string> out;
        for (const TabStop& s : tab_stops(window()).stops) out.push_back(s.id);
        return out;
    }
};

TEST_F(Walk, TabWalksEveryButtonAPressReachesRegionByRegionInReadingOrderWithTheRing) {
    const std::vector<std::string> order{"b1",    "b2",         "b3",     "c1", "c2", "first", "late-left-neighbour",
                                         "right", "press-only", "card-ok"};
    EXPECT_EQ(stops(), order) << "the handle and the covered button are no stops";
    EXPECT_EQ(focused(), "") << "nothing has the tab focus before Tab";
    EXPECT_EQ(window().focus_ring(), "");
    for (std::size_t i = 0; i <= order.size(); ++i) {
        press(key("tab"));
        EXPECT_EQ(focused(), order[i % order.size()]);
        EXPECT_FALSE(window().focus_ring().empty());
    }
    press(key("tab", shift()));
    EXPECT_EQ(focused(), order.back());
    press(key("tab", shift()));
    EXPECT_EQ(focused(), order[order.size() - 2]);
}

TEST_F(Walk, SpaceAndEnterAreTheBindingsUntilTabAndAgainAfterThePointerOrLettingGo) {
    press(key("space"));
    EXPECT_EQ(log, (std::vector<std::string>{"play"}));
    press(key("tab"));
    press(key("space"));
    press(key("enter"));
    EXPECT_EQ(log, (std::vector<std::string>{"play", "key b1", "key b1"}));
    // The pointer pressed anywhere: the walk ends and Space plays again.
    t.click({590, 390});
    EXPECT_EQ(focused(), "");
    EXPECT_EQ(window().focus_ring(), "");
    press(key("space"));
    EXPECT_EQ(log.back(), "play");
    press(key("tab"));
    EXPECT_TRUE(let_go_of_window_walk(window()));
    EXPECT_FALSE(let_go_of_window_walk(window()));
    press(key("space"));
    EXPECT_EQ(log.back(), "play");
}

TEST_F(Walk, AControlThatTakesOnlyThePressHearsItsReleaseToo) {
    while (focused() != "press-only") press(key("tab"));
    log.clear();
    press(key("space"));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(focused(), "press-only") << "the key's click is no pointer press";
}

TEST_F(Walk, F6MovesToTheFirstControlOfTheNextRegionAndBack) {
    press(key("f6"));
    EXPECT_EQ(focused(), "b1");
    press(key("tab"));
    press(key("f6"));
    EXPECT_EQ(focused(), "c1");
    press(key("f6"));
    EXPECT_EQ(focused(), "first");
    press(key("f6"));
    EXPECT_EQ(focused(), "card-ok");
    press(key("f6"));
    EXPECT_EQ(focused(), "b1");
    press(key("f6", shift()));
    EXPECT_EQ(focused(), "card-ok");
}

// A notice outside every region joins Tab's walk but is no stop of F6: F6 goes round the same
// controls while it shows, and from its button goes on from the region before it.
TEST_F(Walk, F6GoesRoundTheSameRegionsWhileANoticeOutsideThemShows) {
    const auto round = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 6; ++i) {
            press(key("f6"));
            out.push_back(focused());
        }
        return out;
    };
    const std::vector<std::string> regions{"b1", "c1", "first", "card-ok", "b1", "c1"};
    EXPECT_EQ(round(), regions);
    notice = true;
    redraw();
    EXPECT_EQ(stops().back(), "notice-close") << "Tab reaches the notice";
    EXPECT_EQ(round(), (std::vector<std::string>{"first", "card-ok", "b1", "c1", "first", "card-ok"}));
    while (focused() != "notice-close") press(key("tab"));
    press(key("f6"));
    EXPECT_EQ(focused(), "b1");
    while (focused() != "notice-close") press(key("tab"));
    press(key("f6", shift()));
    EXPECT_EQ(focused(), "card-ok") << "Shift+F6 from the notice goes to the region it follows";
}

TEST_F(Walk, TheArrowsWalkWhereNoBindingTakesThemAndAMenusUpAndDownWalkIt) {
    press(key("right"));
    EXPECT_EQ(focused(), "b1") << "Right is bound to nothing: it walks";
    press(key("down"));
    EXPECT_EQ(focused(), "b2");
    press(key("left"));
    EXPECT_EQ(log, (std::vector<std::string>{"step back"}));
    EXPECT_EQ(focused(), "b2") << "Left is the binding's";
    menu = true;
    redraw();
    EXPECT_EQ(focused(), "m1");
    press(key("down"));
    press(key("down"));
    EXPECT_EQ(focused(), "m3");
    press(key("up"));
    EXPECT_EQ(focused(), "m2");
    // Opened by the pointer, a menu has no entry picked: Space presses none, Down starts at its first.
    menu = false;
    redraw();
    t.click({590, 390});
    menu = true;
    redraw();
    EXPECT_EQ(focused(), "");
    log.clear();
    press(key("space"));
    EXPECT_TRUE(log.empty()) << log.front();
    press(key("down"));
    EXPECT_EQ(focused(), "m1");
}

TEST_F(Walk, ADialogTakesTheRingAtItsStartAndGivesItBackWhereTheWalkWas) {
    press(key("tab"));
    press(key("tab"));
    EXPECT_EQ(focused(), "b2");
    dialog = true;
    redraw();
    EXPECT_EQ(tab_stops(window()).scope_id, "dialog");
    EXPECT_EQ(focused(), "d2") << "its marked control";
    press(key("tab"));
    EXPECT_EQ(focused(), "d1");
    press(key("space"));
    EXPECT_EQ(log, (std::vector<std::string>{"key d1"}));
    dialog = false;
    redraw();
    EXPECT_EQ(focused(), "b2");
    EXPECT_EQ(window().focus_ring(), tab_stops(window()).stops[1].key);
}

// A dialog opened by keys, then another page in its stead (where the walk is let go), then the
// dialog again: closing it gives the ring back to the control that opened it.
TEST_F(Walk, ADialogGivesTheRingBackToItsOpenerAfterAnotherPageStoodInForIt) {
    press(key("tab"));
    press(key("tab"));
    dialog = true;
    redraw();
    ASSERT_EQ(focused(), "d2");
    dialog = false;
    page = true;
    redraw();
    EXPECT_EQ(stops(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_TRUE(let_go_of_window_walk(window()));
    page = false;
    dialog = true;
    redraw();
    ASSERT_EQ(focused(), "d2");
    dialog = false;
    redraw();
    EXPECT_EQ(focused(), "b2") << "the ring did not come back to the control that opened the dialog";
}

// A part drawn alone (as the stage during playback) that opens or closes a dialog of its own, under,
// over or with none of the window's dialogs: after each part frame the front scope and its controls
// are what a second window, drawn whole from the same state each time, shows.
TEST(TabScopeInParts, APartDrawnAloneShowsTheFrontScopeAWholeFrameShows) {
    TestApp t;
    (void)Keyboard::of(t.app());  // which looks for the front scope after every frame, as in the editor
    struct State {
        bool early = false, late = false, inner = false;  // dialogs before the part, after it, inside it
    } now;
    const auto button = [](std::string id) {
        return div().id(id).w(px(40)).h(px(20)).on_click([](const ClickEvent&, Window&, App&) {});
    };
    const auto dialog = [&](const char* id, float left) {
        return div()
            .id(id)
            .absolute()
            .left(px(left))
            .top(px(100))
            .flex_col()
            .with(tab_scope())
            .child(button(std::string(id) + "-a"))
            .child(button(std::string(id) + "-b"));
    };
    const auto part = [&] {
        Div d = div().absolute().left(px(200)).top(px(0)).w(px(200)).h(px(300)).with(redrawn_alone("stage"));
        d.child(button("stage-button"));
        // In the dialog's place without it: the way to it leads somewhere still.
        if (now.inner) d.child(dialog("inner", 20));
        else d.child(div().id("no-dialog").absolute().left(px(20)).top(px(100)).w(px(40)).h(px(20)));
        return AnyElement(std::move(d));
    };
    const auto page = [&] {
        Div root = div().id("root").relative().size_full().child(button("w1")).child(button("w2"));
        if (now.early) root.child(dialog("early", 10));
        root.child(part());
        if (now.late) root.child(dialog("late", 420));
        return AnyElement(std::move(root));
    };
    const WindowHandle parts = guitest::open(t, {600, 400}, page);
    const WindowHandle whole = guitest::open(t, {600, 400}, page);
    const auto shown = [&](WindowHandle h) {
        const TabStops s = tab_stops(t.window(h));
        std::vector<std::string> ids{s.scope_id, s.scope_key.empty() ? "the window" : "a scope"};
        for (const TabStop& stop : s.stops) ids.push_back(stop.id);
        return ids;
    };
    // Each step: the dialogs outside the part (a whole frame in both windows), then the part's.
    const std::vector<State> steps = {
        {false, false, true}, {false, false, true}, {false, false, false}, {false, true, false}, {false, true, false},
        {false, true, true},  {false, true, false}, {true, false, false},  {true, false, true},  {true, false, true},
        {true, false, false}, {false, false, true}, {true, true, true},    {true, true, false},  {false, false, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool outside = steps[i].early != now.early || steps[i].late != now.late;
        now.early = steps[i].early;
        now.late = steps[i].late;
        if (outside) {
            t.window(parts).refresh();
            t.run_until_parked();
        }
        now.inner = steps[i].inner;
        t.window(whole).refresh();
        t.run_until_parked();
        // The part frame alone: a changed ring asks for a whole frame after it, which would hide it.
        const Frame* before = t.window(parts).frame();
        const uint64_t serial = before->serial(), edits = before->edits();
        ASSERT_TRUE(t.window(parts).redraw_part("stage", part));
        while (t.window(parts).frame()->serial() == serial && t.window(parts).frame()->edits() == edits) t.app().turn();
        ASSERT_EQ(t.window(parts).frame()->serial(), serial) << "step " << i << " drew a whole frame";
        EXPECT_EQ(shown(parts), shown(whole)) << "step " << i;
        t.run_until_parked();
    }
}

TEST(AltKey, OnItsOwnItIsPressedWhenLetGoAndNotWithAnotherKey) {
    TestApp t;
    Keyboard::of(t.app());
    std::vector<std::string> seen;
    // A listener on the root hears every press that reaches it.
    (void)guitest::open(t, {200, 100}, [&] {
        return AnyElement(
            div().id("root").size_full().with(on_key_down([&](const KeyDownEvent& e, KeyDispatchContext&) {
                seen.push_back(e.keystroke.key + (e.keystroke.modifiers.alt ? "+alt" : ""));
            })));
    });
    Modifiers alt;
    alt.alt = true;
    t.inject(key("alt", alt));
    t.inject(key("alt", {}, false));
    EXPECT_EQ(seen, (std::vector<std::string>{"alt+alt", "alt"}));
    seen.clear();
    t.inject(key("alt", alt));
    t.inject(key("f", alt));
    t.inject(key("alt", {}, false));
    EXPECT_EQ(seen, (std::vector<std::string>{"alt+alt", "f+alt"}));
    seen.clear();
    // A press of the pointer between is no Alt on its own either.
    t.inject(key("alt", alt));
    t.click({10, 10});
    t.inject(key("alt", {}, false));
    EXPECT_EQ(seen, (std::vector<std::string>{"alt+alt"}));
}

}  // namespace

// The ring around a control that a clipping box cuts (a clip flush with its lane, running past the
// timeline's end) is seen along every side that is seen, inside the box's edge where it cuts it; the
// ring of a control nothing cuts stays outside it.
TEST(FocusRing, IsSeenAlongEverySideOfAControlAClippingBoxCuts) {
    TestApp t;
    (void)Keyboard::of(t.app());
    const auto button = [](const char* id, float w, Rgba fill) {
        return div()
            .id(id)
            .w(px(w))
            .h(px(40))
            .flex_none()
            .bg(fill)
            .cursor(Cursor::PointingHand)
            .on_click([](const ClickEvent&, Window&, App&) {});
    };
    const WindowHandle h = guitest::open(t, {600, 200}, [&] {
        return AnyElement(div()
                              .id("root")
                              .size_full()
                              .bg(rgb(0x101010))
                              .flex_col()
                              .gap(px(40))
                              .p(px(20))
                              .child(div().flex_row().child(button("free", 100, rgb(0x204060))))
                              .child(div().id("lane").flex_row().w(px(300)).h(px(40)).overflow_hidden().child(
                                  button("cut", 500, rgb(0x406020)))));
    });
    Window& w = t.window(h);
    const auto is_ring = [](uint32_t px) {
        const auto near = [](uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) <= 40; };
        return near((px >> 16) & 0xFF, 0xB8) && near((px >> 8) & 0xFF, 0xA6) && near(px & 0xFF, 0xFF);
    };
    const auto focus = [&](const char* id) {
        for (int i = 0; i < 4 && (tab_stops(w).focused ? tab_stops(w).stops[*tab_stops(w).focused].id : "") != id;
             ++i) {
            KeyInput k;
            k.key = "tab";
            k.down = true;
            t.inject(k);
            t.run_until_parked();
        }
        ASSERT_EQ(tab_stops(w).stops[*tab_stops(w).focused].id, id);
    };
    focus("cut");
    {
        const Bounds lane = guitest::bounds(t, "lane");
        const BgraImage shot = t.snapshot(h);
        const float mx = lane.origin.x + lane.size.width / 2, my = lane.origin.y + lane.size.height / 2;
        const float r = lane.origin.x + lane.size.width, b = lane.origin.y + lane.size.height;
        EXPECT_TRUE(is_ring(guitest::pixel(shot, mx, lane.origin.y + 1))) << "no ring along the top";
        EXPECT_TRUE(is_ring(guitest::pixel(shot, mx, b - 2))) << "no ring along the bottom";
        EXPECT_TRUE(is_ring(guitest::pixel(shot, lane.origin.x + 1, my))) << "no ring along the left";
        EXPECT_TRUE(is_ring(guitest::pixel(shot, r - 2, my))) << "no ring where the lane cuts the control";
        EXPECT_FALSE(is_ring(guitest::pixel(shot, mx, my))) << "the ring fills the control";
    }
    focus("free");
    {
        const Bounds free = guitest::bounds(t, "free");
        const BgraImage shot = t.snapshot(h);
        const float my = free.origin.y + free.size.height / 2;
        EXPECT_TRUE(is_ring(guitest::pixel(shot, free.origin.x - 2, my))) << "no ring outside the control";
        EXPECT_FALSE(is_ring(guitest::pixel(shot, free.origin.x + 1, my))) << "the ring covers a control nothing cuts";
    }
}

// Controls packed edge to edge (a segmented switch, a grid of tiles): the ring is drawn over the
// neighbours drawn after the control too, so all four sides show; it stays on top when a neighbour
// is drawn again (hovered), and goes from over them when the ring moves on. A control dimmed to say
// it is off (a press still says why) keeps the ring in full.
TEST(FocusRing, IsDrawnOverTheNeighboursDrawnAfterTheControl) {
    TestApp t;
    (void)Keyboard::of(t.app());
    const Rgba tile = rgb(0x204060), hovered = rgb(0x602020);
    const auto cell = [&](std::string id) {
        const bool dim = id == "c1";
        return div()
            .id(std::move(id))
            .w(px(80))
            .h(px(40))
            .flex_none()
            .bg(tile)
            .cursor(Cursor::PointingHand)
            .hover([=](StyleRefinement& r) { r.background = Fill{hovered}; })
            .on_click([](const ClickEvent&, Window&, App&) {})
            .when(dim, [](Div& d) { d.opacity(0.5f); });
    };
    const WindowHandle h = guitest::open(t, {400, 240}, [&] {
        Div grid = div().flex_col().p(px(20));
        for (const char* row : {"a", "b", "c"}) {
            Div r = div().flex_row();
            for (int i = 0; i < 3; ++i) r = std::move(r).child(cell(std::string(row) + std::to_string(i)));
            grid = std::move(grid).child(std::move(r));
        }
        return AnyElement(div().id("root").size_full().bg(rgb(0x101010)).child(std::move(grid)));
    });
    Window& w = t.window(h);
    const auto is_ring = [](uint32_t px) {
        const auto near = [](uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) <= 40; };
        return near((px >> 16) & 0xFF, 0xB8) && near((px >> 8) & 0xFF, 0xA6) && near(px & 0xFF, 0xFF);
    };
    const auto focus = [&](const std::string& id) {
        for (int i = 0; i < 10 && (tab_stops(w).focused ? tab_stops(w).stops[*tab_stops(w).focused].id : "") != id; ++i)
            t.inject(key("tab"));
        ASSERT_EQ(tab_stops(w).stops[*tab_stops(w).focused].id, id);
    };
    // The middle of each side's band, just outside the control.
    const auto sides = [&](const std::string& id) {
        const Bounds b = guitest::bounds(t, id);
        const BgraImage shot = t.snapshot(h);
        const float mx = b.origin.x + b.size.width / 2, my = b.origin.y + b.size.height / 2;
        return std::vector<bool>{is_ring(guitest::pixel(shot, mx, b.origin.y - 2)),
                                 is_ring(guitest::pixel(shot, b.origin.x + b.size.width + 1, my)),
                                 is_ring(guitest::pixel(shot, mx, b.origin.y + b.size.height + 1)),
                                 is_ring(guitest::pixel(shot, b.origin.x - 2, my))};
    };
    const std::vector<bool> all{true, true, true, true}, none{false, false, false, false};
    focus("b1");
    EXPECT_EQ(sides("b1"), all) << "top, right, bottom, left: a neighbour drawn later covers the ring";
    // The neighbour on the right drawn again, alone.
    const Bounds right = guitest::bounds(t, "b2");
    t.mouse_move({right.origin.x + right.size.width / 2, right.origin.y + right.size.height / 2});
    EXPECT_EQ(guitest::pixel(t.snapshot(h), right.origin.x + 40, right.origin.y + 20), 0xFF000000u | 0x602020u);
    EXPECT_EQ(sides("b1"), all) << "the hovered neighbour is drawn over the ring";
    focus("b2");
    EXPECT_EQ(sides("b2"), all);
    EXPECT_EQ(sides("b1"), none) << "the ring left a side behind";
    focus("c0");
    EXPECT_EQ(sides("b1"), none);
    EXPECT_EQ(sides("b2"), none);
    focus("c1");
    EXPECT_EQ(sides("c1"), all) << "the ring is dimmed with the control";
}

// The order of the window's walk does not hang on where a panel is scrolled: a control scrolled out
// above a panel's list still comes after the panel's header, so Shift+Tab walks back the way Tab
// came.
TEST(ReadingOrder, AScrolledPanelKeepsItsControlsAfterItsHeader) {
    TestApp t;
    (void)Keyboard::of(t.app());
    ScrollHandle list;
    const auto button = [](std::string id) {
        return div()
            .id(std::move(id))
            .w(px(80))
            .h(px(30))
            .flex_none()
            .cursor(Cursor::PointingHand)
            .on_click([](const ClickEvent&, Window&, App&) {});
    };
    const WindowHandle h = guitest::open(t, {400, 200}, [&] {
        Div column = div().flex_col().flex_1().min_h(px(0)).overflow_y_scroll().track_scroll(list);
        for (int i = 0; i < 12; ++i) column.child(button("item-" + std::to_string(i)));
        return AnyElement(div()
                              .id("root")
                              .size_full()
                              .flex_col()
                              .child(div().flex_row().child(button("tab-a")).child(button("tab-b")))
                              .child(std::move(column)));
    });
    Window& w = t.window(h);
    const auto order = [&] {
        std::vector<std::string> out;
        for (const TabStop& s : tab_stops(w).stops) out.push_back(s.id);
        return out;
    };
    const std::vector<std::string> at_top = order();
    ASSERT_EQ(at_top.size(), 14u);
    EXPECT_EQ(at_top[0], "tab-a");
    for (const float y : {-45.f, -200.f}) {
        list.set_offset({0, y});
        w.refresh();
        t.run_until_parked();
        ASSERT_NE(guitest::bounds(t, "item-0").origin.y, 0) << "the list did not scroll";
        EXPECT_EQ(order(), at_top) << "scrolled by " << -y;
    }
}
