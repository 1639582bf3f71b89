// The whole editor from the keyboard, in the real program under a private X server at 1280×720 and
// 1440×900. On Home and in the editor, Tab walks every control the QA map shows that a person can
// press, in reading order, each drawn with the focus ring, and Shift+Tab goes back; F6 moves from
// region to region; F10 opens the menu bar and the arrows walk it; with no control holding the ring,
// Space plays and Right steps the playhead. Then, on Home and in the editor (Simple and Advanced),
// every control is pressed with Space, and whatever blocking thing that brings up (a dialog, a menu,
// a box, and what their own controls bring up in turn) is walked the same way and closed with
// Escape, which closes only it and gives the ring back to the control that opened it. No list of
// controls or dialogs: the QA map is the source.
//
// What the crawl walks once, as the same: a view or a layer is known by its scope and the kinds of
// its Tab stops, so another category of the template gallery, or the gallery opened from "Start from
// a template" after "Templates", is the view already walked; controls named for the items of a list
// (every template's card and Preview, every media tile's buttons) are one kind, and a layer presses
// each kind once, whichever of its views shows it first. Controls named for a place (a menu's third
// entry) are pressed wherever they show, as each menu puts another command there.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/keys_e2e_support.hpp"

namespace window_keys_e2e_test {
namespace {

using e2e::member;
using e2e::number;
using keys_e2e::Keys;
using keys_e2e::Snapshot;
using keys_e2e::Stop;
using keys_e2e::Tabs;

constexpr std::pair<int, int> sizes[] = {{1280, 720}, {1440, 900}};

testsupport::EditorLaunch launch_at(std::pair<int, int> size, const std::filesystem::path& folder) {
    testsupport::EditorLaunch l = e2e::fixture_launch(e2e::fixture_project(folder));
    l.env = {{"VEXEL_WINDOW", keys_e2e::size_text(size)}, {"PATH", keys_e2e::path_with_quiet_windows(folder)}};
    return l;
}

// The editor with one of the fixture's clips selected (the first, a video: its panel shows the most
// controls), or none.
bool to_editor(testsupport::EditorWindow& editor, const std::string& clip = "c1") {
    if (clip.empty())
        return editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "timeline").has_value(); })
            .has_value();
    const auto bar = e2e::fitted_clip_bar(editor, clip);
    if (!bar || !editor.click("Korvane", bar->cx(), bar->cy())) return false;
    return editor.wait_for("state", [&](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == clip; })
        .has_value();
}

// Home, with the fixture project among the recent ones.
bool to_home(testsupport::EditorWindow& editor) {
    if (!e2e::click_probe(editor, "back")) return false;
    return editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "home-scroll").has_value(); })
        .has_value();
}

// The editor switched to Advanced.
bool to_advanced(testsupport::EditorWindow& editor) {
    return e2e::click_probe(editor, "mode-advanced") &&
           editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(member(s, "mode")) == "Advanced"; })
               .has_value();
}

// Two boxes on one line of reading: the middle of either lies within the other's height.
bool same_line(const e2e::Box& a, const e2e::Box& b) {
    const auto within = [](double y, const e2e::Box& box) { return y >= box.y && y <= box.y + box.h; };
    return within(a.y + a.h / 2, b) || within(b.y + b.h / 2, a);
}

// A probe's whole box (the map gives the part seen first, then the whole).
std::optional<e2e::Box> full_box(const core::JsonValue& map, std::string_view name) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, name) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 8) return std::nullopt;
    const auto& a = b->as_array();
    return e2e::Box{a[4].as_double(), a[5].as_double(), a[6].as_double(), a[7].as_double()};
}

// The stop drawn where the probe is: each one's middle lies in the other (a probe reports the padding
// box, a stop its border box, and their names need not be the same).
bool same_place(const e2e::Box& a, const e2e::Box& b) {
    const auto inside = [](double x, double y, const e2e::Box& box) {
        return x >= box.x - 1 && x <= box.x + box.w + 1 && y >= box.y - 1 && y <= box.y + box.h + 1;
    };
    return inside(a.x + a.w / 2, a.y + a.h / 2, b) && inside(b.x + b.w / 2, b.y + b.h / 2, a);
}

// Every control a person can press in what is in front is one of the controls Tab walks there, and
// along each line of reading they go from the left (read at one moment: reaching a control may scroll
// its panel).
void covered(Keys& k) {
    const std::set<std::string> controls = k.controls();
    const auto map = k.editor.qa_json("map");
    const std::optional<Tabs> ring = k.tabs();
    ASSERT_TRUE(map && ring);
    const auto inside = [&](const e2e::Box& b) {
        const e2e::Box& s = ring->scope_box;
        return b.x + b.w / 2 >= s.x && b.x + b.w / 2 <= s.x + s.w && b.y + b.h / 2 >= s.y && b.y + b.h / 2 <= s.y + s.h;
    };
    for (const std::string& c : controls) {
        const std::optional<e2e::Box> box = full_box(*map, c);
        // A scope's walk is its own controls; a box without a backdrop leaves the window pressable.
        if (box && !ring->scope.empty() && !inside(*box)) continue;
        EXPECT_TRUE(box && std::ranges::any_of(ring->stops, [&](const Stop& r) { return same_place(*box, r.box); }))
            << c << " can be pressed but is none of the controls Tab walks";
    }
    // Over the window, in what the person sees of each (a panel may have scrolled part of one away); a
    // dialog keeps the order it draws its controls in.
    for (std::size_t i = 1; ring->scope.empty() && i < ring->stops.size(); ++i) {
        const Stop& from = ring->stops[i - 1];
        const Stop& to = ring->stops[i];
        if (from.shown() && to.shown() && same_line(from.seen, to.seen)) {
            EXPECT_GE(to.seen.x + 1, from.seen.x)
                << to.element << " comes after " << from.element << " on the same line but stands left of it";
        }
    }
}

bool has(const Tabs& t, const std::string& element) {
    return std::ranges::any_of(t.stops, [&](const Stop& s) { return s.element == element; });
}

// Tab once around what is in front: every press moves the ring to the next control, drawn on the
// screen, in reading order along each line; every control a person can press is reached; Shift+Tab
// then goes all the way back the way Tab came. `rings`: read the ring off the screen at every
// control (else at the first only).
void lap(Keys& k, const std::string& where, bool rings) {
    SCOPED_TRACE(where);
    std::optional<Tabs> now = k.tabs();
    ASSERT_TRUE(now) << "no tab state";
    if (!now->focused) {
        ASSERT_TRUE(k.key("Tab"));
        now = k.tabs_where([](const Tabs& t) { return t.focused.has_value(); });
        ASSERT_TRUE(now) << "Tab gave no control the tab focus";
        EXPECT_EQ(*now->focused, 0u) << "the first Tab starts at the first control";
    }
    const std::string start = now->focused_element();
    covered(k);
    std::size_t at = *now->focused;
    std::vector<std::string> walked;  // the controls Tab took the ring to, from `start`
    for (std::size_t n = 0;; ++n) {
        const Stop stop = now->stops[at];
        if (rings || n == 0) {
            int sides = 0;
            EXPECT_TRUE(k.ring_drawn(stop, sides))
                << stop.element << " has the tab focus but not the whole ring around it (" << sides
                << " of 4 sides drawn)";
        }
        if (n > 0 && stop.element == start) break;
        walked.push_back(stop.element);
        ASSERT_LT(n, 2 * now->stops.size() + 2) << "Tab never came back round";
        ASSERT_TRUE(k.key("Tab"));
        const std::size_t count = now->stops.size();
        const std::size_t next = (at + 1) % count;
        // The control that stood next (reaching it may scroll its panel and change the count).
        const std::string want = now->stops[next].element;
        // A card's control that went by itself meanwhile (a notice's time ran out) is passed over.
        const std::optional<Tabs> moved = k.tabs_where([&](const Tabs& t) {
            return t.focused_element() == want || (!has(t, want) && t.focused && t.focused_element() != stop.element);
        });
        ASSERT_TRUE(moved) << "Tab from " << stop.element << " (" << at << " of " << count
                           << ") did not move the ring to the next control";
        // Both as this frame lays them out: reaching one may have scrolled its panel.
        const std::size_t to_at = *moved->focused;
        const Stop& to = moved->stops[to_at];
        const Stop& from = moved->stops[(to_at + moved->stops.size() - 1) % moved->stops.size()];
        if (moved->scope.empty() && to_at != 0 && from.shown() && to.shown() && same_line(from.seen, to.seen)) {
            EXPECT_GE(to.seen.x + 1, from.seen.x)
                << to.element << " comes after " << from.element << " on the same line but stands left of it";
        }
        now = moved;
        at = to_at;
    }
    // Back round to `start`, one control at a time.
    std::string from = start;
    // Tab passed over only controls that were gone when it reached them (the check above): one that Tab
    // never took the ring to and that is there again (a notice that covered it went by itself) may be
    // met on the way back.
    const auto tabbed = [&](const std::string& e) { return std::ranges::find(walked, e) != walked.end(); };
    std::size_t uncovered = 0;  // controls met that were gone while Tab went by
    for (std::size_t i = walked.size(); i-- > 0;) {
        ASSERT_TRUE(k.key("shift+Tab"));
        // A control gone by itself, this one or the one Shift+Tab left (the ring then moved to the control that
        // took its place, and Shift+Tab went on from there); or one that was gone while Tab went by and is
        // there again.
        const std::optional<Tabs> back = k.tabs_where([&](const Tabs& t) {
            return t.focused_element() == walked[i] ||
                   ((!has(t, walked[i]) || !has(t, from)) && t.focused && t.focused_element() != from) ||
                   (t.focused && t.focused_element() != from && !tabbed(t.focused_element()) &&
                    t.focused_element() != start);
        });
        ASSERT_TRUE(back) << "Shift+Tab from " << from << " went to " << k.tabs()->focused_element() << ", not back to "
                          << walked[i];
        const std::string to = back->focused_element();
        if (to != walked[i] && !tabbed(to) && to != start) {
            ASSERT_LT(++uncovered, now->stops.size() + 2) << "Shift+Tab keeps finding controls Tab never reached";
            from = to;
            ++i;  // still on the way back to walked[i]
            continue;
        }
        // Gone by itself: Shift+Tab is at a control Tab went through before this one.
        if (to != walked[i]) {
            const auto before = std::find(std::make_reverse_iterator(walked.begin() + static_cast<std::ptrdiff_t>(i)),
                                          walked.rend(), to);
            ASSERT_NE(before, walked.rend()) << "Shift+Tab from " << from << " went to " << to << ", not back to "
                                             << walked[i] << " (gone) or a control before it";
            i = static_cast<std::size_t>(walked.rend() - before) - 1;
        }
        from = to;
    }
}

// F6 lands on a later control each time until it comes round to a control it landed on before,
// through at least `regions` regions and past the window's end exactly once in that round. Controls
// are told by name. The round is judged from the first landing it comes back to: a card that goes
// by itself meanwhile (a notice's time ran out) changes where the regions start, so the first press
// may land on a control that is no region's first once the card has gone.
void regions_by_f6(Keys& k, const std::string& where, std::size_t regions) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(k.key("F6"));
    std::optional<Tabs> first = k.tabs_where([](const Tabs& t) { return t.focused.has_value(); });
    ASSERT_TRUE(first) << "F6 gave no control the tab focus";
    // Each landing, and whether F6 went past the window's end to reach it.
    std::vector<std::pair<std::string, bool>> landed{{first->focused_element(), false}};
    std::string landings = landed.front().first;
    std::size_t round_from = 0;
    bool round = false;
    while (!round && landed.size() < 40) {
        const std::string at = landed.back().first;
        ASSERT_TRUE(k.key("F6"));
        const std::optional<Tabs> t =
            k.tabs_where([&](const Tabs& x) { return x.focused && x.focused_element() != at; });
        ASSERT_TRUE(t) << "F6 did not move from " << at;
        const auto was = std::ranges::find_if(t->stops, [&](const Stop& s) { return s.element == at; });
        const bool wrapped = was != t->stops.end() && *t->focused < static_cast<std::size_t>(was - t->stops.begin());
        const std::string to = t->focused_element();
        landings += " " + to;
        const auto before = std::ranges::find_if(landed, [&](const auto& l) { return l.first == to; });
        if (before != landed.end()) {
            round_from = static_cast<std::size_t>(before - landed.begin());
            round = true;
        }
        landed.emplace_back(to, wrapped);
    }
    ASSERT_TRUE(round) << "F6 never came round: " << landings;
    // The round: from the landing come back to, to its second landing.
    std::size_t wraps = 0;
    for (std::size_t i = round_from + 1; i < landed.size(); ++i) wraps += landed[i].second ? 1 : 0;
    EXPECT_EQ(wraps, 1u) << "F6 went back within a lap: " << landings;
    EXPECT_GE(landed.size() - 1 - round_from, regions) << "F6 reached too few regions: " << landings;
}

// With nothing holding the ring, Space and the arrows are the editor's: Space plays, Right steps.
void editor_keys_without_ring(testsupport::EditorWindow& editor, Keys& k) {
    const auto playing = [&](bool want) {
        return editor.wait_for("state", [&](const core::JsonValue& s) {
            const core::JsonValue* p = member(s, "playing");
            return p && p->is_bool() && p->as_bool() == want;
        });
    };
    ASSERT_FALSE(k.tabs()->focused) << "a control has the tab focus before any Tab";
    ASSERT_TRUE(k.key("space"));
    EXPECT_TRUE(playing(true)) << "Space did not play";
    ASSERT_TRUE(k.key("space"));
    ASSERT_TRUE(playing(false));
    const auto state = editor.qa_json("state");
    ASSERT_TRUE(state);
    const double playhead = number(member(*state, "playhead"));
    ASSERT_TRUE(k.key("Right"));
    EXPECT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
        return number(member(s, "playhead")) > playhead;
    })) << "Right did not step the playhead";
    EXPECT_FALSE(k.tabs()->focused) << "Right gave a control the tab focus where it is bound";
}

// The entries of the menu shown (the menus name them "menu-item-…").
std::set<std::string> entries(testsupport::EditorWindow& editor) {
    std::set<std::string> out;
    if (const auto map = editor.qa_json("map"))
        for (const std::string& name : keys_e2e::seen_names(*map))
            if (name.starts_with("menu-item-")) out.insert(name);
    return out;
}

// F10 opens the first menu with the ring on its first entry; Right walks to every other menu and
// round to the first; Down moves along each; Escape closes the menu.
void menus_by_f10(Keys& k) {
    ASSERT_TRUE(k.key("F10"));
    const std::optional<Tabs> opened = k.tabs_where([](const Tabs& t) { return !t.scope.empty() && t.focused; });
    ASSERT_TRUE(opened) << "F10 opened no menu";
    EXPECT_FALSE(opened->focused_element().starts_with("menu-tab")) << "the ring starts on an entry";
    const std::set<std::string> first = entries(k.editor);
    ASSERT_FALSE(first.empty());
    std::set<std::string> shown = first;
    std::size_t menus = 1;
    for (; menus < 12; ++menus) {
        ASSERT_TRUE(k.key("Right"));
        ASSERT_TRUE(k.editor.wait_until([&] {
            const std::set<std::string> now = entries(k.editor);
            if (now.empty() || now == shown) return false;
            shown = now;
            return true;
        })) << "Right did not move to another menu";
        if (shown == first) break;
        const std::optional<Tabs> t = k.tabs_where([](const Tabs& x) { return !x.scope.empty() && x.focused; });
        ASSERT_TRUE(t);
        ASSERT_TRUE(k.key("Down"));
        EXPECT_TRUE(k.tabs_where([&](const Tabs& x) { return x.focused && *x.focused == *t->focused + 1; }))
            << "Down did not move along the menu";
    }
    EXPECT_GE(menus, 3u) << "Right came back round after too few menus";
    ASSERT_TRUE(k.key("Escape"));
    EXPECT_TRUE(k.tabs_where([](const Tabs& t) { return t.scope.empty(); })) << "Escape left the menu open";
}

// Where a crawl starts and how far it goes.
struct Start {
    bool home = false, advanced = false;
    std::string clip = "c1";  // selected in the editor ("": none)
    // Every view the window's own presses bring up (a tab, a drawer) and every thing on top is walked
    // round with the whole ring read at each control, and F6 goes round each view's regions; presses
    // go no deeper than the window's own.
    bool every_ring = false;
};

// Space on every control, and on every control of what that brings up on top: the top is walked,
// Escape closes it and gives the ring back to its opener; something that blocks nothing takes no
// ring from the control pressed.
void crawl_by_keys(std::pair<int, int> size, const Start& from) {
    const bool home = from.home, advanced = from.advanced;
    const auto folder =
        testsupport::own_test_folder(std::string("window_keys_crawl_") +
                                     (home       ? "home_"
                                      : advanced ? "advanced_"
                                                 : "editor_") +
                                     (from.every_ring ? "rings_" + from.clip + "_" : "") + keys_e2e::size_text(size));
    keys_e2e::Crawl crawl;
    if (from.every_ring) crawl.depth = 1;
    crawl.launch = [&] { return launch_at(size, folder); };
    crawl.to_base = [&](testsupport::EditorWindow& e) {
        if (!to_editor(e, home ? "c1" : from.clip) || (home && !to_home(e))) return false;
        return !advanced || to_advanced(e);
    };
    crawl.anchors =
        home ? std::vector<std::string>{"home-scroll"} : std::vector<std::string>{"top-bar", "side-panel", "timeline"};
    // Tab or Shift+Tab, whichever reaches the control sooner, one key at a time.
    crawl.press = [](testsupport::EditorWindow& e, const std::string& name) {
        Keys k{e};
        for (int i = 0; i < 300; ++i) {
            const std::optional<Tabs> t = k.tabs();
            if (!t) return false;
            const auto at = std::ranges::find_if(t->stops, [&](const Stop& s) { return s.element == name; });
            if (at == t->stops.end()) return false;
            if (t->focused_element() == name) return k.key("space");
            const std::size_t n = t->stops.size(), to = static_cast<std::size_t>(at - t->stops.begin());
            const bool back = t->focused && (*t->focused + n - to) % n < (to + n - *t->focused) % n;
            if (!k.key(back ? "shift+Tab" : "Tab")) return false;
        }
        return false;
    };
    // From a project a press on Home made, Home is a press away.
    if (home)
        crawl.back = [](testsupport::EditorWindow& e) {
            const auto map = e.qa_json("map");
            return map && e2e::probe(*map, "back") && to_home(e);
        };
    // On Home, what the person sees of each view when it comes up: the gallery lists a card and a
    // Preview for every template, and a card makes a project; the lap of the gallery still takes
    // the ring through every one of them.
    crawl.controls_of = [home](testsupport::EditorWindow&, const Snapshot& s) {
        std::vector<std::string> out;
        for (const Stop& stop : s.tabs.stops)
            if (!stop.main && !stop.field && (!home || stop.shown())) out.push_back(stop.element);
        return out;
    };
    using Path = keys_e2e::Crawl::Path;
    crawl.on_top = [&](testsupport::EditorWindow& e, const Snapshot&, const Snapshot&, const Path& path) {
        Keys k{e};
        lap(k, keys_e2e::Crawl::text(path), from.every_ring);
    };
    crawl.on_view = [&](testsupport::EditorWindow& e, const Snapshot&, const Path& path) {
        SCOPED_TRACE(keys_e2e::Crawl::text(path));
        Keys k{e};
        if (!from.every_ring) return covered(k);
        lap(k, "", true);
        if (!testing::Test::HasFatalFailure()) regions_by_f6(k, "", home ? 2 : 4);
    };
    crawl.on_escape = [](testsupport::EditorWindow&, const Snapshot& under, const Snapshot& top, const Snapshot& after,
                         const Path& path) {
        const std::string where = keys_e2e::Crawl::text(path);
        keys_e2e::expect_only_the_top_closed(under, top, after, where);
        // Opened from the window's own walk, its opener has the ring again.
        if (under.tabs.scope.empty()) {
            EXPECT_EQ(after.tabs.focused_element(), path.back())
                << where << ": Escape did not give the ring back to the control that opened it";
        }
    };
    crawl.on_card = [](testsupport::EditorWindow&, const Snapshot& before, const Snapshot& now, const Path& path) {
        // A card or notice that came up took no ring from the control pressed, while that is there
        // (a field the press itself gave the keys, as the Ask tab's, is where the person is now).
        if (before.tabs.scope == now.tabs.scope && !now.typing &&
            std::ranges::any_of(now.tabs.stops, [&](const Stop& s) { return s.element == path.back(); })) {
            EXPECT_EQ(now.tabs.focused_element(), path.back()) << keys_e2e::Crawl::text(path) << " moved the ring";
        }
    };
    // The crawl presses with the ring on: the first Tab gives it.
    const auto base = crawl.to_base;
    crawl.to_base = [&, base](testsupport::EditorWindow& e) { return base(e) && Keys{e}.key("Tab"); };
    crawl.run();
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
    { EXPECT_GT(crawl.tops, 3u) << "the walk opened hardly anything"; }
    std::fprintf(stderr,
                 "%s %s: %zu presses, %zu things on top (%zu alike one before), %zu other views, %zu cards, %zu "
                 "restarts\n",
                 home       ? "Home"
                 : advanced ? "Advanced editor"
                            : "editor",
                 keys_e2e::size_text(size).c_str(), crawl.presses, crawl.tops, crawl.tops_again, crawl.views,
                 crawl.cards, crawl.restarts);
}

TEST(WindowKeysE2E, TabWalksHomeAndTheEditorAndF6AndF10ReachTheirRegionsAndMenus) {
    for (const auto& size : sizes) {
        const std::string where = keys_e2e::size_text(size);
        SCOPED_TRACE(where);
        const auto folder = testsupport::own_test_folder("window_keys_laps_" + where);
        testsupport::EditorWindow editor(launch_at(size, folder));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(to_editor(editor));
        Keys k{editor};
        editor_keys_without_ring(editor, k);
        lap(k, "the editor", true);
        regions_by_f6(k, "the editor", 4);
        // Escape lets go of the walk: Space plays again.
        ASSERT_TRUE(k.key("Escape"));
        EXPECT_TRUE(k.tabs_where([](const Tabs& t) { return !t.focused; })) << "Escape kept the ring";
        editor_keys_without_ring(editor, k);
        menus_by_f10(k);
        ASSERT_TRUE(to_home(editor));
        // On Home nothing is bound to the arrows: they walk too.
        ASSERT_TRUE(k.key("Down"));
        EXPECT_TRUE(k.tabs_where([](const Tabs& t) { return t.focused == 0u; })) << "Down on Home reached no control";
        ASSERT_TRUE(k.key("Escape"));
        lap(k, "Home", true);
        regions_by_f6(k, "Home", 2);
        ASSERT_TRUE(k.key("Escape"));
        menus_by_f10(k);
    }
}

// A notice (here the one Ctrl+S leaves) is no region: F6 goes round the same controls while it
// shows as before it came, and after it went by itself. Each landing is read in the frame F6 drew
// it, with whether the notice was there.
TEST(WindowKeysE2E, F6GoesRoundTheSameRegionsWhileANoticeComesAndGoes) {
    const auto folder = testsupport::own_test_folder("window_keys_f6_notice");
    testsupport::EditorWindow editor(launch_at(sizes[1], folder));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(to_editor(editor, "") && to_advanced(editor));
    Keys k{editor};
    const auto notice = [](const Tabs& t) { return has(t, "notice-close"); };
    // F6 once, and the control it moved the ring to.
    const auto f6 = [&](bool save_first) -> std::optional<Tabs> {
        const std::string at = k.tabs() ? k.tabs()->focused_element() : "";
        // Saving again keeps the notice up: each save leaves it anew.
        if (save_first && !k.key("ctrl+s")) return std::nullopt;
        if (!k.key("F6")) return std::nullopt;
        return k.tabs_where([&](const Tabs& t) { return t.focused && t.focused_element() != at; });
    };
    std::vector<std::string> ring;
    for (;;) {
        const std::optional<Tabs> t = f6(false);
        ASSERT_TRUE(t) << "F6 did not move the ring";
        if (!ring.empty() && t->focused_element() == ring.front()) break;
        ring.push_back(t->focused_element());
        ASSERT_LT(ring.size(), 20u) << "F6 never came round";
    }
    ASSERT_GE(ring.size(), 4u);
    // F6 once from a landing of the round lands on the next one.
    const auto goes_on = [&](bool save_first, const char* when) {
        const std::string at = k.tabs()->focused_element();
        const auto here = std::ranges::find(ring, at);
        ASSERT_TRUE(here != ring.end()) << when << ", the ring is on " << at << ", no landing of F6's round";
        const std::string want = here + 1 == ring.end() ? ring.front() : *(here + 1);
        const std::optional<Tabs> t = f6(save_first);
        ASSERT_TRUE(t) << "F6 did not move the ring";
        // A landing drawn after the notice went, before the save that keeps it up came, is the plain round's.
        if (!save_first || notice(*t)) {
            EXPECT_EQ(t->focused_element(), want) << when << ", F6 left the regions' round";
        }
    };
    ASSERT_TRUE(k.key("ctrl+s"));
    ASSERT_TRUE(k.tabs_where(notice)) << "Ctrl+S left no notice";
    for (std::size_t i = 0; i < ring.size() && !testing::Test::HasFatalFailure(); ++i)
        goes_on(true, "with a notice up");
    ASSERT_TRUE(k.tabs_where([&](const Tabs& t) { return !notice(t); }, std::chrono::seconds(30)))
        << "the notice never went";
    for (std::size_t i = 0; i < ring.size() && !testing::Test::HasFatalFailure(); ++i)
        goes_on(false, "after the notice went");
}

// In Advanced, with the timeline zoomed in until a clip runs past its end (its lane as tall as it
// cuts it too), Tab takes the ring round the editor and it is seen on every control, that clip too.
TEST(WindowKeysE2E, TheRingIsSeenOnEveryControlOfTheAdvancedEditorWhereTheTimelineCutsAClip) {
    for (const auto& size : sizes) {
        const std::string where = keys_e2e::size_text(size);
        SCOPED_TRACE(where);
        const auto folder = testsupport::own_test_folder("window_keys_cut_ring_" + where);
        testsupport::EditorWindow editor(launch_at(size, folder));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(to_editor(editor));
        ASSERT_TRUE(e2e::click_probe(editor, "mode-advanced"));
        ASSERT_TRUE(editor.wait_for(
            "state", [](const core::JsonValue& s) { return e2e::text(member(s, "mode")) == "Advanced"; }));
        // The clips' whole widths, and whether one of them is seen in part only.
        const auto clips = [](const core::JsonValue& map) {
            double widths = 0;
            bool cut = false;
            for (const std::string& name : keys_e2e::seen_names(map)) {
                if (!name.starts_with("clip-")) continue;
                const std::optional<e2e::Box> whole = full_box(map, name);
                const std::optional<e2e::Box> seen = e2e::probe(map, name);
                if (!whole || !seen) continue;
                widths += whole->w;
                cut = cut || whole->w > seen->w + 20;
            }
            return std::pair{widths, cut};
        };
        for (int zooms = 0;; ++zooms) {
            const auto map = editor.qa_json("map");
            ASSERT_TRUE(map);
            const auto [widths, cut] = clips(*map);
            if (cut) break;
            ASSERT_LT(zooms, 12) << "zooming in never took a clip past the timeline's end";
            ASSERT_TRUE(e2e::click_probe(editor, "tl-zoom-in"));
            ASSERT_TRUE(editor.wait_for("map", [&](const core::JsonValue& m) { return clips(m).first > widths; }));
        }
        Keys k{editor};
        lap(k, "the editor in Advanced, zoomed in", true);
    }
}

// While the video plays, the stage and the timeline's playhead are drawn anew every frame: Tab takes
// the ring round the editor meanwhile and it is whole on every control, those beside them too.
TEST(WindowKeysE2E, TheWholeRingIsOnEveryControlWhileTheVideoPlays) {
    const auto folder = testsupport::own_test_folder("window_keys_playing");
    // Five minutes of a small video: the lap ends long before it does.
    constexpr double seconds = 300;
    const auto video = testsupport::video_file({.fps = 5, .seconds = seconds});
    testsupport::EditorLaunch l =
        e2e::fixture_launch(e2e::one_clip_project(folder, "long.korvane", video, seconds, 320, 240));
    l.env = {{"VEXEL_WINDOW", keys_e2e::size_text(sizes[0])}, {"PATH", keys_e2e::path_with_quiet_windows(folder)}};
    testsupport::EditorWindow editor(l);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(to_editor(editor, ""));
    Keys k{editor};
    ASSERT_FALSE(k.tabs()->focused);
    const auto playing = [&] {
        return editor.wait_for("state", [](const core::JsonValue& s) { return keys_e2e::state_flag(s, "playing"); });
    };
    ASSERT_TRUE(k.key("space"));
    ASSERT_TRUE(playing()) << "Space did not play";
    lap(k, "while the video plays", true);
    const auto state = editor.qa_json("state");
    ASSERT_TRUE(state);
    EXPECT_TRUE(keys_e2e::state_flag(*state, "playing")) << "the video stopped during the lap";
}

// On Home by keys alone: the gallery opened, a template's Preview pressed; the preview's controls
// are walked, and Escape (after the one that lets go of the walk) goes back to the gallery with the
// ring on the Preview that opened it, and the next closes the gallery with the ring on "Templates".
TEST(WindowKeysE2E, EscapeTakesATemplatesPreviewBackToTheGalleryAtItsPreview) {
    const auto folder = testsupport::own_test_folder("window_keys_preview");
    testsupport::EditorWindow editor(launch_at(sizes[0], folder));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(to_editor(editor) && to_home(editor));
    Keys k{editor};
    const auto press = [&](const std::function<bool(const Stop&)>& which) -> std::string {
        for (int i = 0; i < 400; ++i) {
            const std::optional<Tabs> t = k.tabs();
            if (!t) return {};
            if (t->focused && which(t->stops[*t->focused])) return k.key("space") ? t->focused_element() : "";
            if (!k.key("Tab")) return {};
        }
        return {};
    };
    ASSERT_FALSE(press([](const Stop& s) { return s.element == "nav-templates"; }).empty());
    const std::optional<Tabs> gallery = k.tabs_where([](const Tabs& t) { return !t.scope.empty(); });
    ASSERT_TRUE(gallery) << "the gallery did not open";
    // A card's Preview the person sees, past the first row.
    std::vector<std::string> pills;
    for (const Stop& s : gallery->stops)
        if (s.element.starts_with("tpreview-") && s.shown()) pills.push_back(s.element);
    ASSERT_GE(pills.size(), 2u);
    const std::string pill = press([&](const Stop& s) { return s.element == pills.back(); });
    ASSERT_EQ(pill, pills.back());
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return keys_e2e::state_flag(s, "templatePreview"); }))
        << "Space on " << pill << " showed no preview";
    lap(k, "the preview of " + pill, false);
    ASSERT_TRUE(k.key("Escape"));
    ASSERT_TRUE(k.tabs_where([](const Tabs& t) { return !t.focused; })) << "Escape kept the ring in the preview";
    ASSERT_TRUE(k.key("Escape"));
    EXPECT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return !keys_e2e::state_flag(s, "templatePreview") && keys_e2e::state_flag(s, "templatePicker");
    })) << "Escape did not take the preview back to the gallery";
    EXPECT_TRUE(k.tabs_where([&](const Tabs& t) { return t.scope == gallery->scope && t.focused_element() == pill; }))
        << "back in the gallery, the ring is not on " << pill << ", which opened the preview";
    // The preview's walk stood in for Home's meanwhile: closing the gallery still gives the ring back
    // to "Templates".
    ASSERT_TRUE(k.key("Escape"));
    EXPECT_TRUE(k.tabs_where([](const Tabs& t) { return t.scope.empty() && t.focused_element() == "nav-templates"; }))
        << "closing the gallery did not give the ring back to nav-templates, which opened it";
}

TEST(WindowKeysE2E, EveryStackOnHomeIsWalkedAt1280x720) { crawl_by_keys(sizes[0], {.home = true}); }
TEST(WindowKeysE2E, EveryStackOnHomeIsWalkedAt1440x900) { crawl_by_keys(sizes[1], {.home = true}); }
TEST(WindowKeysE2E, EveryStackInTheEditorIsWalkedAt1280x720) { crawl_by_keys(sizes[0], {}); }
TEST(WindowKeysE2E, EveryStackInTheEditorIsWalkedAt1440x900) { crawl_by_keys(sizes[1], {}); }
TEST(WindowKeysE2E, EveryStackInTheAdvancedEditorIsWalkedAt1280x720) { crawl_by_keys(sizes[0], {.advanced = true}); }
TEST(WindowKeysE2E, EveryStackInTheAdvancedEditorIsWalkedAt1440x900) { crawl_by_keys(sizes[1], {.advanced = true}); }

// The whole ring on every control of every view and every thing on top, read off the screen: on
// Home; in Simple with a song selected; in Advanced with nothing selected.
TEST(WindowKeysE2E, EveryViewAndTopOfHomeShowsTheWholeRing) {
    crawl_by_keys(sizes[0], {.home = true, .every_ring = true});
}
TEST(WindowKeysE2E, EveryViewAndTopOfTheEditorWithASongSelectedShowsTheWholeRing) {
    crawl_by_keys(sizes[0], {.clip = "m1", .every_ring = true});
}
TEST(WindowKeysE2E, EveryViewAndTopOfTheAdvancedEditorWithNothingSelectedShowsTheWholeRing) {
    crawl_by_keys(sizes[1], {.advanced = true, .clip = "", .every_ring = true});
}

}  // namespace
}  // namespace window_keys_e2e_test
