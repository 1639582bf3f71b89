#pragma once
// What the window tests of the ways in share: the QA map read as named boxes and probe names as words,
// the outcome of trying a way in, and a drag of the pointer across the window.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "core/json.hpp"
#include "tests/support/editor_window.hpp"

namespace ways_in {

inline const core::JsonObject& object_of(const core::JsonValue& v, std::string_view key) {
    static const core::JsonObject none;
    const core::JsonValue* m = e2e::member(v, key);
    return m && m->is_object() ? m->as_object() : none;
}

// The probe names of a map, with their visible boxes.
inline std::vector<std::pair<std::string, e2e::Box>> probes(const core::JsonValue& map) {
    std::vector<std::pair<std::string, e2e::Box>> out;
    for (const auto& [name, b] : object_of(map, "items"))
        if (auto box = e2e::probe(map, name); box && box->w > 0 && box->h > 0) out.emplace_back(name, *box);
    return out;
}

inline bool inside(const e2e::Box& inner, const e2e::Box& outer) {
    const double cx = inner.x + inner.w / 2, cy = inner.y + inner.h / 2;
    return cx >= outer.x && cx <= outer.x + outer.w && cy >= outer.y && cy <= outer.y + outer.h;
}

// Whether `word` is one of the words of a probe name, which are joined by "-".
inline bool has_word(std::string_view name, std::string_view word) {
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t to = std::min(name.find('-', from), name.size());
        if (name.substr(from, to - from) == word) return true;
        from = to + 1;
    }
    return false;
}

// What trying a way in came to: it was used, the window refused it (a menu item that is off for the
// file), or the test could not get to it.
enum class Use { used, refused, failed };
inline Use used_if(bool ok) { return ok ? Use::used : Use::failed; }

// Presses the left button over `from`, moves through the middle to `to` and lets go there.
inline bool drag(testsupport::EditorWindow& editor, const e2e::Box& from, double to_x, double to_y) {
    const auto origin = editor.window_origin("Korvane");
    if (!origin) return false;
    const auto at = [&](double x, double y) {
        return std::vector<std::string>{"mousemove", "--sync", std::to_string(origin->first + static_cast<int>(x)),
                                        std::to_string(origin->second + static_cast<int>(y))};
    };
    std::vector<std::string> down = at(from.cx(), from.cy());
    down.insert(down.end(), {"mousedown", "1"});
    return editor.xdotool(down) && editor.xdotool(at((from.cx() + to_x) / 2, (from.cy() + to_y) / 2)) &&
           editor.xdotool(at(to_x, to_y)) && editor.xdotool({"mouseup", "1"});
}

}  // namespace ways_in
