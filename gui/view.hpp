#pragma once
// Entities as views: an entity whose type has `AnyElement render(Window&, Context<V>&)` can be
// embedded in an element tree or be a window's root. It renders under an update of its own (so
// a nested update of it from inside render stops the program), and the window notes it: a
// notify() of the entity redraws that window.

#include <concepts>
#include <memory>

#include "gui/app.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"

namespace gui {

template <class V>
concept Render = requires(V& v, Window& w, Context<V>& cx) {
    { v.render(w, cx) } -> std::convertible_to<AnyElement>;
};

namespace view_detail {
template <Render V>
class EntityView final : public View {
public:
    explicit EntityView(Entity<V> e) : entity_(std::move(e)) {}
    AnyElement render() override {
        Window* w = Window::current();
        if (!w) entity_detail::fatal("gui: an entity view rendered outside a window's frame");
        w->note_rendered_entity(entity_.id());
        return w->app().update(entity_, [w](V& v, Context<V>& cx) { return AnyElement(v.render(*w, cx)); });
    }

private:
    Entity<V> entity_;
};
}  // namespace view_detail

// Holds the entity strongly for as long as the AnyView lives.
template <Render V>
AnyView any_view(const Entity<V>& entity) {
    return AnyView(std::make_shared<view_detail::EntityView<V>>(entity));
}

// The entity's view as an element of a tree.
template <Render V>
AnyElement view(const Entity<V>& entity) {
    return view(any_view(entity));
}

}  // namespace gui
