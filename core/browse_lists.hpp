#pragma once
// The catalogue behind the transition and effect browsers: which tiles each lists and in which order,
// their names, categories, descriptions and search words, the search and category filter, tile ids and
// the keys of their preview pictures. Pure functions over fixed tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/clip_effect.hpp"
#include "core/forms/transition.hpp"

namespace core {

struct BrowseItem {
    std::uint8_t effect = 0;  // 0 transition, 1 clip effect
    std::uint8_t kind = 0;    // position in TransitionKind or ClipEffectKind
    friend bool operator==(const BrowseItem&, const BrowseItem&) = default;
};

struct BrowseTexts {
    std::string_view category;
    std::string_view description;
    std::string_view search_words;  // separated by blanks
};

// Transitions: every kind but None, in kind order. Effects: all 38 in the browser's own order.
[[nodiscard]] std::vector<BrowseItem> browse_items(bool transitions);
[[nodiscard]] BrowseTexts browse_item_texts(BrowseItem item);
[[nodiscard]] std::string_view browse_item_name(BrowseItem item);
[[nodiscard]] std::string_view transition_display_name(TransitionKind kind);
[[nodiscard]] TransitionDirection transition_default_direction(TransitionKind kind);
// Every blank-separated word of the lower-cased query occurs in the lower-cased name and texts.
[[nodiscard]] bool browse_item_matches(std::string_view query, std::string_view name, const BrowseTexts& texts);
// A query (trimmed) decides alone; without one the category, when given, must equal the item's.
[[nodiscard]] std::vector<BrowseItem> filter_browse_items(std::vector<BrowseItem> items, std::string_view query,
                                                          std::optional<std::string_view> category);
// "effect-rgb-split", "transition-cross-zoom".
[[nodiscard]] std::string browse_item_id(BrowseItem item);
// "fx-<key>", or the transition's preview key in its default direction.
[[nodiscard]] std::string browse_preview_key(BrowseItem item);
// "Slide-left", "Film roll-up": the name the transition previews are stored under.
[[nodiscard]] std::string transition_preview_key(TransitionKind kind, TransitionDirection direction);

}  // namespace core
