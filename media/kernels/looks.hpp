#pragma once
// The built-in looks of the gallery and the rule that merges a chosen look into a clip's sliders.
#include "core/forms/look.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

struct LookPreset {
    std::string id;     // kebab-case, unique
    std::string label;  // shown in the gallery
    core::Look look;
};

// The 40 built-in looks in gallery order; a fresh list on every call.
[[nodiscard]] std::vector<LookPreset> look_presets();

// The base sliders with a look added at strength (held to 0 … 1). A film-look name sets that film
// look at the strength; a table id adds strength × the row's sliders; an unknown or absent id
// returns the base unchanged.
[[nodiscard]] core::Look look_by_id(const core::Look& base, std::optional<std::string_view> id, float strength);

// The film look whose name equals the text exactly, case-sensitive.
[[nodiscard]] std::optional<core::FilmLookPreset> film_look_by_name(std::string_view name);

}  // namespace media
