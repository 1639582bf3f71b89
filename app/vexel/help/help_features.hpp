#pragma once
// The help overlay's catalogue of everything the editor can do: seven groups of feature cards, each
// with where the feature is found, what it does and where its "Show me →" goes. One table, read by the
// overlay and by its tests; the texts keep the key symbols ⇧ ⌘ ⌥ (the search runs on them, the cards
// show them as words).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Where "Show me →" goes (show_me); `no_show_me` means the card has no link.
inline constexpr std::uint8_t no_show_me = 255;

struct HelpFeature {
    std::string_view name;
    std::string_view place;
    std::string_view description;
    std::uint8_t show_me = no_show_me;
};

struct FeatureGroup {
    std::string_view name;
    std::span<const HelpFeature> features;
};

// The seven groups in the order the overlay shows them.
[[nodiscard]] std::span<const FeatureGroup> feature_groups();

// The names of the features whose text holds every word of `query` (trimmed, lower-cased, split on
// white space; any order, anywhere in name, place and description), in catalogue order. An empty
// query matches every feature.
[[nodiscard]] std::vector<std::string_view> search_features(std::string_view query);

// The card's slug: letters and digits kept (A to Z lower-cased), every run of anything else one "-",
// none at the ends. "Save captions as .srt" gives "save-captions-as-srt".
[[nodiscard]] std::string feature_slug(std::string_view name);

}  // namespace app
