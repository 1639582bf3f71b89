#include "gui/escape_layers.hpp"

#include <functional>
#include <memory>

#include "gui/window.hpp"

namespace gui {

namespace {

// The layer painted last among those drawn (display none and wholly clipped ones are not drawn).
const ElementNode* front_layer(const ElementNode& n, const ElementNode* best) {
    if (n.style.display == Display::None) return best;
    if (n.find_extension<EscapeLayerMark>() && !n.layout.bounds.intersect(n.layout.content_mask).empty() &&
        (!best || n.layout.paint_order >= best->layout.paint_order))
        best = &n;
    for (const auto& c : n.children) best = front_layer(*c, best);
    return best;
}

const ElementNode* front_layer(Window& window) {
    const Frame* f = window.frame();
    return f ? front_layer(f->root(), nullptr) : nullptr;
}

}  // namespace

bool close_front_layer(Window& window) {
    const ElementNode* layer = front_layer(window);
    if (!layer) return false;
    // Held: closing redraws the window, which replaces the frame the mark belongs to.
    const std::function<void(Window&, App&)> close = layer->find_extension<EscapeLayerMark>()->close;
    if (close) close(window, window.app());
    window.refresh();
    return true;
}

bool escape_layer_drawn(Window& window) { return front_layer(window) != nullptr; }

std::optional<std::string> front_layer_id(Window& window) {
    const ElementNode* layer = front_layer(window);
    if (!layer) return std::nullopt;
    return layer->id ? layer->id->text() : std::string();
}

}  // namespace gui
