#pragma once
// Small pieces of the editor's own state that other parts show, compare or write: the debug texts of
// the page and the layout mode (the test-automation port's state reply shows them), whether a run of
// assistant chat entries waits for the person, and the object writers of keyed maps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/forms/form_rules.hpp"
#include "core/json.hpp"
#include "core/keyframe.hpp"

namespace core {

// Which screen the main window shows.
enum class Page : std::uint8_t { Home, Editor };
// The editor layout; changing it closes the open tool.
enum class Mode : std::uint8_t { Simple, Advanced };

// What decides whether one chat entry waits for the person.
struct ChatEntryStatus {
    enum class Kind : std::uint8_t { Other, PlanCard, ChoiceQuestion };
    Kind kind = Kind::Other;
    bool applied = false;  // plan cards
    bool cancelled = false;
    bool outdated = false;
    std::optional<std::size_t> chosen;  // choice questions: the option picked
};
// A plan card waits while it is neither applied, cancelled nor outdated; a choice question while no
// option is chosen and it is neither cancelled nor outdated; other entries never wait.
[[nodiscard]] bool entry_waits(const ChatEntryStatus& entry);
// True when an entry from `from` to the end waits (false for an empty range or `from` past the end).
[[nodiscard]] bool entry_awaiting_answer(std::span<const ChatEntryStatus> entries, std::size_t from);

// An object whose values are eight-number arrays (single precision widened exactly, non-finite as
// null), keys in the map's own iteration order.
template <class Map>
[[nodiscard]] JsonValue map_to_json_object(const Map& map) {
    JsonObject o;
    for (const auto& [key, group] : map) {
        const std::array<float, 8>& values = group;
        o.set(std::string(key), json_array_of_f32(values));
    }
    return JsonValue(std::move(o));
}
// A clip's keyframe lists by property name, keys in ascending byte order.
[[nodiscard]] JsonValue json_object_of_keyframe_lists(const KeyframesMap& map);

}  // namespace core
