#pragma once
// The paste-look dialog: a check row per part of the copied look, Cancel and Apply.
#include <array>
#include <optional>
#include <vector>

#include "gui/app.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The six check rows "paste-part-0" … "paste-part-5", in order; a click flips its part.
[[nodiscard]] std::vector<gui::AnyElement> paste_part_rows(const std::array<bool, 6>& choices,
                                                           const gui::WeakEntity<Vexel>& view);
// The dialog over the window while it is open; none otherwise.
[[nodiscard]] std::optional<gui::AnyElement> render_paste_look_dialog(Vexel& v, const gui::WeakEntity<Vexel>& view);

}  // namespace app
