#pragma once
// Escape closes what is on top. An element marked closes_on_escape(f) is a layer that Escape
// closes (a menu, a dialog, a card, a box): of the layers the last frame drew, the one painted in
// front gets the key, and only it. Its `close` decides what closing means; a layer that cannot close
// now (its job runs) still takes the key, so nothing behind it is closed in its place. UI thread.

#include <functional>
#include <optional>
#include <string>

#include "gui/element.hpp"

namespace gui {

class App;
class Window;

struct EscapeLayerMark : ElementExtension {
    std::function<void(Window&, App&)> close;
};

inline auto closes_on_escape(std::function<void(Window&, App&)> close) {
    return [close = std::move(close)](auto& builder) mutable {
        builder.node().template extension<EscapeLayerMark>().close = std::move(close);
    };
}

// Runs the close of the front-most layer drawn; false when the last frame drew none.
bool close_front_layer(Window& window);
// Whether the last frame drew a layer Escape closes.
bool escape_layer_drawn(Window& window);
// The element id of the layer Escape would close now ("" when it has none); none when none is drawn.
std::optional<std::string> front_layer_id(Window& window);

}  // namespace gui
