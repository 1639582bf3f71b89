#pragma once
// The question asked before a large model download, over the whole window: "Download now" lets the
// feature that waits go on, "Not now" ends it. Only the two buttons answer: neither Escape nor a press
// beside the card closes it.
#include <optional>

#include "gui/element.hpp"

namespace app {

struct Vexel;

// None while no question waits.
[[nodiscard]] std::optional<gui::AnyElement> render_download_question(const Vexel& v);

}  // namespace app
