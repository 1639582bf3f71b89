#pragma once
// Small text helpers of the panels: the go-to-time field's reading, the help and graphic searches,
// and how long ago something happened on the Home list.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

// The go-to-time field: "83", "1:23" (minutes, seconds), "1:23:12" (minutes, seconds, frames) or
// "1:02:03:12" (hours first); ":" and ";" both separate. Every part is a non-negative decimal
// number with no bound on its range; the sum is not rounded. None for anything else, and for a
// three- or four-part time when fps is not above 0 (the frames would not be a number).
[[nodiscard]] std::optional<double> parse_typed_time(std::string_view text, double fps);

// One entry of the help overlay.
struct HelpEntry {
    std::string title;
    std::string place;  // where in the editor the feature is found
    std::string text;   // what it does
    std::uint32_t order = 0;
};

// Whether every word (already lower-cased, no white space) occurs in "title place text",
// lower-cased; no words match every entry.
[[nodiscard]] bool help_entry_matches(std::span<const std::string> words, const HelpEntry& entry);

// "Just now", "5 min ago", "2 hours ago", "Yesterday", a weekday ("Mon") or a date ("Mar 7"), all
// counted in UTC from whole seconds since 1970.
[[nodiscard]] std::string relative_time_text(std::int64_t then, std::int64_t now);

enum class GraphicGroup : std::uint8_t { Shapes = 0, Lines = 1, Callouts = 2, Numbers = 3, Templates = 4 };
inline constexpr std::array<std::string_view, 5> graphic_group_labels{"Shapes", "Lines", "Callouts", "Numbers",
                                                                      "Templates"};
[[nodiscard]] constexpr std::string_view graphic_group_label(GraphicGroup g) {
    return graphic_group_labels[static_cast<std::size_t>(g)];
}

// A ready-made graphic: `name` is what the add command takes.
struct GraphicCatalogEntry {
    std::string_view name;
    std::string_view title;
    std::string_view about;
    std::string_view search_words;
    GraphicGroup group = GraphicGroup::Shapes;
    bool soon = false;
};

extern const std::array<GraphicCatalogEntry, 20> graphic_catalog;

// The diagram layouts as search lists them, in diagram kind order; each is in the group
// "Templates" with the search words "layout diagram".
inline constexpr std::array<std::string_view, 7> diagram_layout_labels{"Flow: A \u2192 B \u2192 C",
                                                                       "Branch out",
                                                                       "One idea, four parts",
                                                                       "Compare two",
                                                                       "Numbered steps",
                                                                       "Timeline",
                                                                       "Cycle"};
inline constexpr std::string_view diagram_layout_search_words = "layout diagram";

// Every white-space separated part of the query occurs in "title group words", case ignored. A blank
// query matches everything.
[[nodiscard]] bool catalog_entry_matches(std::string_view title, std::string_view group_label,
                                         std::string_view search_words, std::string_view query);
[[nodiscard]] bool catalog_entry_matches(const GraphicCatalogEntry& entry, std::string_view query);

}  // namespace core
