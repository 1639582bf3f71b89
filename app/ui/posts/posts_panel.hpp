#pragma once
// The posts panel: a window-sized overlay in which the person picks the site, tone and quality,
// writes the post (on this computer or through their AI account), watches it arrive, edits, copies
// or writes it again. Drawn while the panel is open; every action goes to the posts operations.
#include <optional>
#include <vector>

#include "gui/element.hpp"

namespace app {

struct Vexel;

[[nodiscard]] std::optional<gui::AnyElement> render_posts_panel(Vexel& v);

// The chip rows of the panel, in list order.
[[nodiscard]] std::vector<gui::AnyElement> platform_chips(const Vexel& v);
[[nodiscard]] std::vector<gui::AnyElement> tone_chips(const Vexel& v);
[[nodiscard]] std::vector<gui::AnyElement> writer_model_chips(const Vexel& v);
[[nodiscard]] std::vector<gui::AnyElement> ai_provider_chips(const Vexel& v);
[[nodiscard]] std::vector<gui::AnyElement> ai_model_chips(const Vexel& v);

}  // namespace app
