#pragma once
// The brand kit panel: the modal card opened from Home's "Brand kit" where the person sets the brand
// name, colours, logo, intro, outro, logo placement and title font once for every video. Each click
// or valid code is saved at once through the brand kit operations; the panel itself writes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/app.hpp"
#include "core/forms/settings_docs.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// The see-through option (30, 50, 75, 100) nearest to the kit's opacity; a tie keeps the smaller.
[[nodiscard]] std::uint32_t marked_see_through(float opacity);
// Whether a text colour on no box needs the light backdrop in the preview (luminance below 128).
[[nodiscard]] bool brand_preview_light(const core::BrandKit& kit);

// The second line of a file row: the hint without a file, its name, or its name with
// " (can't be found: choose it again)" when the file cannot be examined.
[[nodiscard]] std::string brand_file_line(const std::optional<std::string>& file, std::string_view hint);

// Nothing while the panel is closed (the first draw after closing drops its inputs and gives the
// keyboard back to the view); otherwise the dimmed backdrop with the card, its inputs made on the
// first draw after opening.
[[nodiscard]] std::optional<gui::AnyElement> render_brand_panel(Vexel& v, gui::Window& window,
                                                                const gui::WeakEntity<Vexel>& view);

}  // namespace app
