#pragma once
// What the keyboard tests of the real editor share: the QA port's tab state, the controls a person
// can press as the QA map and "presses" list them, and the focus ring read off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "gui/tab_focus.hpp"

namespace keys_e2e {

struct Stop {
    std::string element;
    e2e::Box box;
    e2e::Box seen;  // the part not clipped away
    bool field = false;
    bool main = false;
    // Some of it is seen: one scrolled out of its box keeps its width and has no height.
    bool shown() const { return seen.w > 0 && seen.h > 0; }
};

// The "tabs" reply: the front scope ("" for the window's own walk), its controls in Tab's order, and
// the one with the tab focus.
struct Tabs {
    std::string scope;
    e2e::Box scope_box;
    std::vector<Stop> stops;
    std::optional<std::size_t> focused;
    std::optional<std::string> front;  // the layer Escape would close now
    bool capturing = false;            // every key is taken (a shortcut being recorded)
    std::string focused_element() const { return focused && *focused < stops.size() ? stops[*focused].element : ""; }
};

inline std::optional<Tabs> read_tabs(const core::JsonValue& reply) {
    const core::JsonValue* stops = e2e::member(reply, "stops");
    if (!stops || !stops->is_array()) return std::nullopt;
    Tabs t;
    t.scope = e2e::text(e2e::member(reply, "scope"));
    if (const core::JsonValue* b = e2e::member(reply, "scopeBox"); b && b->is_array() && b->as_array().size() == 4) {
        const auto& a = b->as_array();
        t.scope_box = {a[0].as_double(), a[1].as_double(), a[2].as_double(), a[3].as_double()};
    }
    for (const core::JsonValue& s : stops->as_array()) {
        const core::JsonValue* b = e2e::member(s, "box");
        if (!b || !b->is_array() || b->as_array().size() < 4) return std::nullopt;
        const auto& a = b->as_array();
        const auto flag = [&](const char* name) {
            const core::JsonValue* f = e2e::member(s, name);
            return f && f->is_bool() && f->as_bool();
        };
        e2e::Box seen;
        if (const core::JsonValue* v = e2e::member(s, "seen"); v && v->is_array() && v->as_array().size() == 4) {
            const auto& q = v->as_array();
            seen = {q[0].as_double(), q[1].as_double(), q[2].as_double(), q[3].as_double()};
        }
        t.stops.push_back({e2e::text(e2e::member(s, "element")),
                           {a[0].as_double(), a[1].as_double(), a[2].as_double(), a[3].as_double()},
                           seen,
                           flag("field"),
                           flag("main")});
    }
    if (const core::JsonValue* f = e2e::member(reply, "focused"); f && f->is_number())
        t.focused = static_cast<std::size_t>(f->as_double());
    if (const core::JsonValue* f = e2e::member(reply, "front"); f && f->is_string()) t.front = f->as_string();
    if (const core::JsonValue* c = e2e::member(reply, "capturing"); c && c->is_bool()) t.capturing = c->as_bool();
    return t;
}

inline bool near(std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= 40; }

// How many sides of the control show the ring, most of the length seen of them: the band just
// outside its border box `box`, or, where a box that clips the control cuts that band away, the band
// just inside the edge of what is seen of it (`seen`; empty: all of it). A side counts where, across
// the band, some whole pixel shows the ring: the box lies between pixels, and a round control's band
// bends in from the box's edge along its ends.
inline int ring_sides(const testsupport::Screenshot& shot, std::pair<int, int> origin, const e2e::Box& box,
                      const e2e::Box& seen = {}) {
    const double w = gui::focus_ring_width;
    const e2e::Box& in = seen.w > 0 && seen.h > 0 ? seen : box;
    const double ox = origin.first, oy = origin.second;
    const auto ring = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
        const std::uint32_t c = shot.rgb(x, y);
        const auto r = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                   b = static_cast<std::uint8_t>(c);
        return near(r, 0xB8) && near(g, 0xA6) && near(b, 0xFF);
    };
    // The whole pixels of a band `w` wide that ends at `edge` (before it) or starts there (after it).
    struct Band {
        int from, to;
    };
    const auto before = [&](double edge) { return Band{int(std::ceil(edge - w)), int(std::floor(edge)) - 1}; };
    const auto after = [&](double edge) { return Band{int(std::ceil(edge)), int(std::floor(edge + w)) - 1}; };
    // Along the middle third of the side seen: a round control's ring is round too.
    const auto side = [&](bool across, Band outside, Band inside, double from, double to) {
        int total = 0, lit = 0;
        const int a = int(std::floor(from + (to - from) / 3)), b = int(std::ceil(to - (to - from) / 3));
        for (int i = a; i < b; ++i, ++total) {
            bool any = false;
            for (const Band& band : {outside, inside})
                for (int j = band.from; j <= band.to && !any; ++j) any = across ? ring(i, j) : ring(j, i);
            lit += any ? 1 : 0;
        }
        return total > 0 && lit * 10 >= total * 8;
    };
    const double l = ox + box.x, t = oy + box.y, r = l + box.w, bt = t + box.h;
    const double il = ox + in.x, it = oy + in.y, ir = il + in.w, ib = it + in.h;
    return int{side(true, before(t), after(it), il, ir)} + int{side(true, after(bt), before(ib), il, ir)} +
           int{side(false, before(l), after(il), it, ib)} + int{side(false, after(r), before(ir), it, ib)};
}

// The names the QA map lists as seen (a box of some size).
inline std::set<std::string> seen_names(const core::JsonValue& map) {
    std::set<std::string> out;
    const core::JsonValue* items = e2e::member(map, "items");
    if (!items || !items->is_object()) return out;
    for (const auto& [name, box] : items->as_object()) {
        const std::optional<e2e::Box> b = e2e::probe(map, name);
        if (b && b->w > 0 && b->h > 0) out.insert(name);
    }
    return out;
}

struct Keys {
    testsupport::EditorWindow& editor;

    bool key(const std::string& keys) { return editor.xdotool({"key", keys}); }

    std::optional<Tabs> tabs() {
        const auto reply = editor.qa_json("tabs");
        return reply ? read_tabs(*reply) : std::nullopt;
    }
    // The tab state once `done` holds for it (a frame may still be on its way); none when it never did.
    std::optional<Tabs> tabs_where(const std::function<bool(const Tabs&)>& done,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::optional<Tabs> seen;
        const auto reply = editor.wait_for(
            "tabs",
            [&](const core::JsonValue& r) {
                seen = read_tabs(r);
                return seen && done(*seen);
            },
            timeout);
        return reply ? seen : std::nullopt;
    }

    // What a person can press now: the probes "presses" lists that the map shows.
    std::set<std::string> controls() {
        const auto map = editor.qa_json("map");
        const auto presses = editor.qa_json("presses");
        std::set<std::string> out;
        if (!map || !presses) return out;
        const std::set<std::string> seen = seen_names(*map);
        if (const core::JsonValue* items = e2e::member(*presses, "items"); items && items->is_array())
            for (const core::JsonValue& n : items->as_array())
                if (n.is_string() && seen.contains(n.as_string())) out.insert(n.as_string());
        return out;
    }

    // Whether the whole ring is on the screen around the stop, every side of it: read again until it
    // is, for a few seconds.
    bool ring_drawn(const Stop& stop, int& sides) {
        return editor.wait_until(
            [&] {
                const auto origin = editor.window_origin("Korvane");
                const auto shot = editor.screenshot();
                if (!origin || !shot) return false;
                sides = ring_sides(*shot, *origin, stop.box, stop.seen);
                return sides == 4;
            },
            std::chrono::seconds(5));
    }
};

}  // namespace keys_e2e

namespace keys_e2e {

// A stand-in `zenity` that answers every file window as cancelled and a quiet `xdg-open`, in
// `folder`/bin; the PATH value that puts them first. A walk that presses everything opens those too.
inline std::string path_with_quiet_windows(const std::filesystem::path& folder) {
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "zenity") << "#!/bin/sh\nexit 1\n";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    for (const char* name : {"zenity", "xdg-open"})
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
}

inline std::string size_text(std::pair<int, int> s) { return std::to_string(s.first) + "x" + std::to_string(s.second); }

// What the window shows at one moment, as the QA port tells it.
struct Snapshot {
    std::set<std::string> seen;  // the map's names with a box of some size
    std::map<std::string, e2e::Box> boxes;
    std::set<std::string> presses;  // of those, what a person can press
    Tabs tabs;
    bool typing = false;  // a text field has the keys
    std::string selection, mode;
    bool playing = false, busy = false;  // busy: a recording or an export runs
};

inline bool state_flag(const core::JsonValue& state, const char* name) {
    const core::JsonValue* f = e2e::member(state, name);
    return f && f->is_bool() && f->as_bool();
}

// Once what a press started beside the window has shown (a project opening, a template's preview
// being made): the window changes again when it does.
inline Snapshot snapshot(testsupport::EditorWindow& editor) {
    Snapshot s;
    auto state = editor.wait_for("state", [](const core::JsonValue& st) {
        return !state_flag(st, "opening") && !state_flag(st, "templatePreviewComing");
    });
    if (!state) state = editor.qa_json("state");
    const auto map = editor.qa_json("map");
    const auto presses = editor.qa_json("presses");
    const auto tabs = editor.qa_json("tabs");
    if (map) {
        s.seen = seen_names(*map);
        for (const std::string& n : s.seen) s.boxes.emplace(n, *e2e::probe(*map, n));
    }
    if (presses)
        if (const core::JsonValue* items = e2e::member(*presses, "items"); items && items->is_array())
            for (const core::JsonValue& n : items->as_array())
                if (n.is_string() && s.seen.contains(n.as_string())) s.presses.insert(n.as_string());
    if (tabs) {
        if (auto t = read_tabs(*tabs)) s.tabs = *t;
        const core::JsonValue* typing = e2e::member(*tabs, "typing");
        s.typing = typing && typing->is_bool() && typing->as_bool();
    }
    if (state) {
        s.selection = e2e::text(e2e::member(*state, "selection"));
        s.mode = e2e::text(e2e::member(*state, "mode"));
        const auto flag = [&](const char* name) { return state_flag(*state, name); };
        s.playing = flag("playing");
        const core::JsonValue* e = e2e::member(*state, "export");
        const std::string phase = e ? e2e::text(e2e::member(*e, "phase")) : std::string();
        s.busy = flag("voiceover") || flag("recording") || phase == "rendering";
    }
    return s;
}

// Something that holds the keys came up on top: another scope is in front, none of those it stood
// on. (A menu that switched to the next stays one scope; one that closed leaves the one under it.)
inline bool opened_on_top(const Snapshot& before, const Snapshot& now, const std::vector<std::string>& under) {
    return !now.tabs.scope.empty() && now.tabs.scope != before.tabs.scope &&
           std::ranges::find(under, now.tabs.scope) == under.end();
}

inline std::set<std::string> minus(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> out;
    for (const std::string& x : a)
        if (!b.contains(x)) out.insert(x);
    return out;
}

inline std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

// Escape closed nothing but what it was pressed for: what was under it can be pressed again (what
// the opening press itself closed, a menu, stays closed), and the selection and playback are as they
// were.
inline void expect_nothing_else_closed(const Snapshot& under, const Snapshot& top, const Snapshot& after,
                                       const std::string& where) {
    std::set<std::string> lost;
    for (const std::string& c : under.presses)
        if (top.seen.contains(c) && !after.presses.contains(c)) lost.insert(c);
    EXPECT_TRUE(lost.empty()) << where << ": Escape closed more than the top; gone: " << joined(lost);
    EXPECT_EQ(after.selection, top.selection) << where << ": Escape changed the selection";
    EXPECT_EQ(after.playing, top.playing) << where << ": Escape changed playback";
}

// Escape closed exactly the scope that stood on top: it is gone with what it brought to be pressed,
// and nothing else closed.
inline void expect_only_the_top_closed(const Snapshot& under, const Snapshot& top, const Snapshot& after,
                                       const std::string& where) {
    EXPECT_NE(after.tabs.scope, top.tabs.scope) << where << ": Escape left " << top.tabs.scope << " open";
    // What the top brought to be pressed: in its box, and not there before.
    const e2e::Box& box = top.tabs.scope_box;
    std::set<std::string> still;
    for (const std::string& c : minus(top.presses, under.presses)) {
        const e2e::Box& b = top.boxes.at(c);
        const double x = b.x + b.w / 2, y = b.y + b.h / 2;
        if (x >= box.x && x <= box.x + box.w && y >= box.y && y <= box.y + box.h && after.presses.contains(c))
            still.insert(c);
    }
    EXPECT_TRUE(still.empty()) << where << ": after Escape these can still be pressed: " << joined(still);
    expect_nothing_else_closed(under, top, after, where);
}

// Presses everything a person can press in a view, and in what each press brings up on top, and
// hands each outcome to the checks. The view is the program as `launch` starts it and `to_base`
// leaves it; a press that leaves it (another page, another mode, a recording, an export) starts the
// program again there, and what stood open on the way is opened again by the same presses.
struct Crawl {
    using Path = std::vector<std::string>;
    std::function<testsupport::EditorLaunch()> launch;
    std::function<bool(testsupport::EditorWindow&)> to_base;
    std::vector<std::string> anchors;  // names the view always shows
    int depth = 2;                     // how many layers deep presses go
    // How a control is pressed: true when the press was made.
    std::function<bool(testsupport::EditorWindow&, const std::string&)> press;
    // A way back to the view from where a press took the program (Home from a project a press made),
    // tried before starting again; none: start again.
    std::function<bool(testsupport::EditorWindow&)> back;
    // What the controls of what is in front are, in the order they are pressed.
    std::function<std::vector<std::string>(testsupport::EditorWindow&, const Snapshot&)> controls_of;
    // The checks, each told the presses that led there (the last made it): something blocking came
    // up on top of `under`; Escape closed it, leaving `after`; something appeared that blocks nothing.
    std::function<void(testsupport::EditorWindow&, const Snapshot& under, const Snapshot& top, const Path&)> on_top;
    std::function<void(testsupport::EditorWindow&, const Snapshot& under, const Snapshot& top, const Snapshot& after,
                       const Path&)>
        on_escape;
    std::function<void(testsupport::EditorWindow&, const Snapshot& before, const Snapshot& now, const Path&)> on_card;
    // Another view of what is in front came up (a drawer, a tab, the next menu).
    std::function<void(testsupport::EditorWindow&, const Snapshot& now, const Path&)> on_view;

    std::unique_ptr<testsupport::EditorWindow> editor;
    std::size_t presses = 0, tops = 0, cards = 0, views = 0, restarts = 0;

    bool start() {
        editor = std::make_unique<testsupport::EditorWindow>(launch());
        if (!editor->ready()) return false;
        return to_base(*editor);
    }
    // Still the program's view (another mode of it is the same view, a drawer or a mode away).
    bool at_base(const Snapshot& s) const {
        return !s.busy && std::ranges::all_of(anchors, [&](const std::string& a) { return s.seen.contains(a); });
    }
    // Back at the view with `path` open again; false when that could not be done.
    bool reopen(const std::vector<std::string>& path) {
        ++restarts;
        std::fprintf(stderr, "starting again at %s\n", text(path).c_str());
        if (!start()) return false;
        for (const std::string& step : path)
            if (!press(*editor, step)) return false;
        return true;
    }
    static std::string text(const Path& path) {
        std::string out = "the view";
        for (const std::string& p : path) out += " > " + p;
        return out;
    }

    // The same presses again, from what is in front now.
    bool replay(const Path& steps) {
        for (const std::string& step : steps)
            if (!press(*editor, step)) return false;
        return true;
    }

    // One view to press through: `here` as it came up, `under` what `steps` were pressed on to bring
    // it up, the scopes of the layers it stands on, and the names to press.
    struct View {
        Path path;
        Snapshot here, under;
        Path steps;
        std::vector<std::string> scopes;
        int layers = 0;
        bool inner = false;  // a view that a press inside a layer switched to (the next menu)
    };
    std::set<std::string> views_seen;
    std::set<std::string> layers_walked, layers_lapped;  // the tops pressed through and walked round
    // What each layer (by its scope) has pressed: its controls, and the kinds of list done with.
    std::map<std::string, std::set<std::string>> kinds_pressed;
    std::size_t tops_again = 0;  // tops alike one walked before
    // The controls that came up with a card that blocks nothing: it may go by itself.
    std::set<std::string> card_controls;

    static bool number(std::string_view text) {
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    }
    // A name ending in a number names a place in what is shown (the third entry of whichever menu is
    // open), not one control: the same place in another view is another control.
    static bool placed(const std::string& name) {
        const std::size_t at = name.rfind('-');
        return number(std::string_view(name).substr(at == std::string::npos ? 0 : at + 1));
    }

    // What kind of control each stop is. Controls made for the items of a list (a template's card
    // and its Preview, a project's tile and its delete) are named "<kind>-<item>", and an item's part
    // ends the names of more than one kind: those are one kind, "<kind>-*". Any other control is a
    // kind of its own.
    static std::map<std::string, std::string> kinds(const std::vector<Stop>& stops) {
        std::map<std::string, std::set<std::string>> heads;  // an ending, and the names' parts before it
        for (const Stop& stop : stops)
            for (std::size_t at = stop.element.find('-'); at != std::string::npos; at = stop.element.find('-', at + 1))
                heads[stop.element.substr(at + 1)].insert(stop.element.substr(0, at));
        // The head of a name and its item: the longest ending shared with another head.
        const auto split = [&](const std::string& name) -> std::optional<std::size_t> {
            for (std::size_t at = name.find('-'); at != std::string::npos; at = name.find('-', at + 1))
                if (heads[name.substr(at + 1)].size() > 1) return at;
            return std::nullopt;
        };
        std::map<std::string, std::set<std::string>> items;
        for (const Stop& stop : stops)
            if (const auto at = split(stop.element))
                items[stop.element.substr(0, *at)].insert(stop.element.substr(*at + 1));
        // A list has at least three items, not all of them numbers: two controls that end alike by
        // chance (a split and a delete in the clip's bar and the timeline's) make none, and numbered
        // ones are places (the entries of a menu).
        const auto list = [&](const std::string& head) {
            const std::set<std::string>& of = items[head];
            return of.size() > 2 && !std::ranges::all_of(of, [](const std::string& i) { return number(i); });
        };
        std::map<std::string, std::string> out;
        for (const Stop& stop : stops) {
            const auto at = split(stop.element);
            const std::string head = at ? stop.element.substr(0, *at) : std::string();
            out.emplace(stop.element, at && list(head) ? head + "-*" : stop.element);
        }
        return out;
    }
    // A view as what it shows: its scope and the kinds of its stops. Two views alike so are the same
    // view whatever items their lists hold (another category of the gallery, the list of recent
    // projects grown by one).
    static std::string signature(const Snapshot& s) {
        std::set<std::string> shown;
        for (const auto& [name, kind] : kinds(s.tabs.stops)) shown.insert(kind);
        return s.tabs.scope + "|" + joined(shown);
    }

    static std::set<std::string> stop_names(const Snapshot& s) {
        std::set<std::string> out;
        for (const Stop& stop : s.tabs.stops) out.insert(stop.element);
        return out;
    }

    // Whether `view` is what is in front in `now`: its scope, and most of the controls it brought.
    // Tab's stops, not what is seen: walking a long list scrolls its first controls out of view.
    static bool shows(const View& view, const Snapshot& now) {
        if (now.tabs.scope != view.here.tabs.scope) return false;
        const std::set<std::string> own =
            view.layers == 0 ? stop_names(view.here) : minus(stop_names(view.here), stop_names(view.under));
        const std::set<std::string> there = stop_names(now);
        std::size_t kept = 0;
        for (const std::string& c : own) kept += there.contains(c) ? 1 : 0;
        return kept * 2 >= own.size();
    }

    // Back at the program's view after a press left it: Escape first (big preview, a box), else the
    // program starts again with `path` opened again. False when that could not be done.
    bool back_at_base(const Path& path, Snapshot& now) {
        if (at_base(now)) return true;
        // The first Escape may only let go of the ring; one that changes nothing ends the tries.
        for (int i = 0; i < 3 && !now.busy; ++i) {
            const Snapshot was = now;
            if (!editor->xdotool({"key", "Escape"})) break;
            now = snapshot(*editor);
            if (at_base(now)) return true;
            if (now.seen == was.seen && now.tabs.focused == was.tabs.focused) break;
        }
        if (!now.busy && back && back(*editor)) {
            now = snapshot(*editor);
            if (at_base(now)) return true;
        }
        if (!reopen(path)) return false;
        now = snapshot(*editor);
        return at_base(now);
    }

    // Brings `view` back in front when a press closed it or left the program's view; false when it
    // cannot be.
    bool bring_back(const View& view, Snapshot& before) {
        if (!back_at_base(view.path, before)) return false;
        for (int tries = 0; view.layers > 0 && tries < 2 && !shows(view, before); ++tries) {
            Path steps = view.steps;
            if (before.tabs.scope == view.here.tabs.scope) {
                // Still in the layer, showing another of its views (the next menu, another list): an
                // inner view gets only the presses made inside the layer again; the layer's own view
                // comes back as the layer opens again.
                if (view.inner) steps.erase(steps.begin());
                else if (!editor->xdotool({"key", "Escape"})) break;
            }
            if (!replay(steps)) break;
            before = snapshot(*editor);
        }
        if (!shows(view, before)) {
            if (!reopen(view.path)) return false;
            before = snapshot(*editor);
        }
        return shows(view, before);
    }

    // The window once what Escape closed has gone: what it stood over can be pressed again (the
    // frame that takes it away may still be on its way).
    Snapshot after_escape(const Snapshot& under, const Snapshot& top) {
        Snapshot after = snapshot(*editor);
        (void)editor->wait_until(
            [&] {
                for (const std::string& c : under.presses)
                    if (top.seen.contains(c) && !after.presses.contains(c)) {
                        after = snapshot(*editor);
                        return false;
                    }
                return true;
            },
            std::chrono::seconds(5));
        return after;
    }

    void visit(const View& view, const std::vector<std::string>& names) {
        views_seen.insert(signature(view.here));
        const std::map<std::string, std::string> kind = kinds(view.here.tabs.stops);
        std::set<std::string>& pressed = kinds_pressed[view.here.tabs.scope];
        for (const std::string& name : names) {
            // A layer presses each control once, in whichever of its views shows it first, and a place
            // in every view that shows it. Of a list, once one item's press left the view (a template's
            // card makes a project), the others would go the same way: one is pressed.
            const auto k = kind.find(name);
            const std::string& what = k == kind.end() ? name : k->second;
            const bool once = what != name || !placed(name);
            if (pressed.contains(what) || (once && pressed.contains(name))) continue;
            Snapshot before = snapshot(*editor);
            if (!bring_back(view, before)) return;
            const std::vector<std::string> listed = controls_of(*editor, before);
            if (std::ranges::find(listed, name) == listed.end()) continue;  // gone with an earlier press
            if (once) pressed.insert(name);
            if (!press(*editor, name)) {
                ADD_FAILURE() << text(view.path) << ": could not press " << name;
                continue;
            }
            ++presses;
            Path at = view.path;
            at.push_back(name);
            Snapshot now = snapshot(*editor);
            if (now.tabs.capturing) {
                // It records a shortcut: Escape ends that and changes nothing.
                if (!editor->xdotool({"key", "Escape"})) return;
                now = snapshot(*editor);
                EXPECT_FALSE(now.tabs.capturing) << text(at) << ": Escape did not end the recording of a key";
                continue;
            }
            if (!at_base(now)) {
                if (what != name) pressed.insert(what);
                continue;  // the next press starts again
            }
            if (opened_on_top(before, now, view.scopes)) {
                ++tops;
                // A layer reached a second way is the same layer: only its closing is checked again.
                // One seen where presses go no deeper was walked round, not pressed through.
                const std::string seen_as = signature(now);
                const bool lapped = !layers_lapped.insert(seen_as).second;
                const bool deep = view.layers + 1 < depth;
                const bool walked = deep && !layers_walked.insert(seen_as).second;
                const bool again = deep ? walked : lapped;
                tops_again += again ? 1 : 0;
                std::fprintf(stderr, "on top: %s (%s)%s\n", text(at).c_str(), now.tabs.scope.c_str(),
                             again ? ", walked before" : "");
                if (!lapped && on_top) on_top(*editor, before, now, at);
                const std::size_t started = restarts;
                if (deep && !walked) {
                    View top{at, now, before, {name}, view.scopes, view.layers + 1, false};
                    top.scopes.push_back(now.tabs.scope);
                    visit(top, controls_of(*editor, now));
                }
                const Snapshot top = snapshot(*editor);
                View opened{at, now, before, {name}, view.scopes, view.layers + 1, false};
                if (!at_base(top) || !shows(opened, top)) continue;
                if (!editor->xdotool({"key", "Escape"})) return;
                // What a card brought may have gone by itself meanwhile (a notice's time ran out).
                Snapshot under = before;
                for (const std::string& c : card_controls) under.presses.erase(c);
                const Snapshot after = after_escape(under, top);
                // A program started again on the way holds none of what the first one had under the
                // top (its undo steps, its selection): only what this one shows is checked then.
                if (on_escape) on_escape(*editor, restarts == started ? under : after, top, after, at);
                continue;
            }
            if (!minus(now.seen, before.seen).empty()) {
                ++cards;
                for (const std::string& c : minus(now.seen, before.seen))
                    if (now.presses.contains(c)) card_controls.insert(c);
                if (on_card) on_card(*editor, before, now, at);
                // A card Escape closes (the tour's) came up in front: it goes before the next press,
                // and with it only itself.
                if (now.tabs.front && now.tabs.front != before.tabs.front) {
                    if (!editor->xdotool({"key", "Escape"})) return;
                    const Snapshot after = after_escape(before, now);
                    EXPECT_NE(after.tabs.front, now.tabs.front) << text(at) << ": Escape left " << *now.tabs.front;
                    expect_nothing_else_closed(before, now, after, text(at));
                    continue;
                }
            }
            // The same layer showing other controls (another menu, another drawer): a view of its own.
            if (now.tabs.scope != before.tabs.scope || view.inner || now.presses == before.presses ||
                views_seen.contains(signature(now)))
                continue;
            views_seen.insert(signature(now));
            ++views;
            if (on_view) on_view(*editor, now, at);
            if (view.layers == 0) continue;  // the window's own views are walked, not pressed through
            Path steps = view.steps;
            steps.push_back(name);
            const std::vector<std::string> fresh = controls_of(*editor, now);
            visit(View{at, now, view.under, steps, view.scopes, view.layers, true}, fresh);
        }
    }

    void run() {
        if (!start()) {
            if (editor && editor->no_display()) GTEST_SKIP() << editor->failure();
            FAIL() << (editor ? editor->failure() : std::string()) << " (the view could not be reached)";
        }
        const Snapshot base = snapshot(*editor);
        visit(View{{}, base, base, {}, {base.tabs.scope}, 0, false}, controls_of(*editor, base));
    }
};

}  // namespace keys_e2e
