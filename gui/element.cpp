/*
 * Wraps a shared custom element or view in a new node tagged with its kind.
 */
#include "gui/element.hpp"

namespace gui {

AnyElement custom(std::shared_ptr<CustomElement> element) {
    auto node = std::make_unique<ElementNode>();
    node->kind = NodeKind::Custom;
    node->custom = std::move(element);
    return AnyElement(std::move(node));
}

AnyElement view(std::shared_ptr<View> v) {
    auto node = std::make_unique<ElementNode>();
    node->kind = NodeKind::View;
    // Even when null, the node exists, so Div::child still adds it.
    node->view = std::move(v);
    return AnyElement(std::move(node));
}

}  // namespace gui
