#pragma once
// What the keyboard tests of the real editor share: the QA port's tab state, the controls a person
// can press as the QA map and "presses" list them, and the focus ring read off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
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

// How many sides of the band just outside `box` (the ring's width) are drawn in the ring's colour,
// most of their length: a side may lie past the edge of a scrolling box around the control.
inline int ring_sides(const testsupport::Screenshot& shot, std::pair<int, int> origin, const e2e::Box& box) {
    const int w = static_cast<int>(gui::focus_ring_width);
    const int x0 = origin.first + static_cast<int>(std::floor(box.x));
    const int y0 = origin.second + static_cast<int>(std::floor(box.y));
    const int x1 = origin.first + static_cast<int>(std::ceil(box.x + box.w));
    const int y1 = origin.second + static_cast<int>(std::ceil(box.y + box.h));
    const auto ring = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
        const std::uint32_t c = shot.rgb(x, y);
        const auto r = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                   b = static_cast<std::uint8_t>(c);
        return near(r, 0xB8) && near(g, 0xA6) && near(b, 0xFF);
    };
    // The middle third of the band's middle line on each side: a round control's ring is round too.
    const auto side = [&](bool across, int fixed, int from, int to) {
        int total = 0, lit = 0;
        const int third = (to - from) / 3;
        for (int i = from + third; i < to - third; ++i, ++total)
            lit += (across ? ring(i, fixed) : ring(fixed, i)) ? 1 : 0;
        return total > 0 && lit * 10 >= total * 8;
    };
    return int{side(true, y0 - w + 1, x0, x1)} + int{side(true, y1 + w - 2, x0, x1)} +
           int{side(false, x0 - w + 1, y0, y1)} + int{side(false, x1 + w - 2, y0, y1)};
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

    // Whether the ring is on the screen around the stop: read again until it is, for a few seconds.
    bool ring_drawn(const Stop& stop, int& sides) {
        return editor.wait_until(
            [&] {
                const auto origin = editor.window_origin("Korvane");
                const auto shot = editor.screenshot();
                if (!origin || !shot) return false;
                sides = ring_sides(*shot, *origin, stop.box);
                return sides >= 2;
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

}  // namespace keys_e2e
