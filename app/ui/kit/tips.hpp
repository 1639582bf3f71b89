#pragma once
// Tooltips: the small dark box every tooltip of the editor uses, the operations that attach one
// to an element, key symbols turned into words, and the built-in table that gives an element its
// tooltip by element id.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/vexel/kit/tip_texts.hpp"
#include "gui/app.hpp"
#include "gui/element.hpp"
#include "gui/view.hpp"

namespace app::kit {

using SharedText = std::shared_ptr<const std::string>;

// The tooltip view, made new each time a tooltip shows.
struct Tip {
    SharedText text;
    gui::AnyElement render(gui::Window& window, gui::Context<Tip>& cx);
};

// The tooltip box is drawn this much higher when the pointer is below the window's top band, so
// that it does not sit on the pointer's own target.
inline constexpr float tip_lift_px = 46;
inline constexpr float tip_lift_below_y = 90;
inline constexpr float tip_max_width_px = 360;

// The text of a tooltip as written; it shows with its key symbols as words.
SharedText tip_text(std::string_view text);
SharedText tip_text_owned(std::string text);
SharedText tip_text_shared(const SharedText& text);

// The tooltip builder that shows `text` in a new Tip.
gui::Interactivity::TooltipFn tip_builder(SharedText text);

// Attaches a tooltip showing `text` (replacing an earlier one). Not hoverable: it closes when the
// pointer leaves the element.
template <class E>
E&& with_tip(E&& element, SharedText text) {
    return std::forward<E>(element).tooltip(tip_builder(std::move(text)));
}
template <class E>
E&& with_tip_text(E&& element, SharedText text) {
    return with_tip(std::forward<E>(element), std::move(text));
}

// The table's tooltip for `id` when it has one: what buttons, icon buttons and rail tabs do.
template <class E>
E&& with_table_tip(E&& element, std::string_view id) {
    if (auto t = tip_for_id(id)) return with_tip_text(std::forward<E>(element), tip_text_owned(std::move(*t)));
    return std::forward<E>(element);
}

}  // namespace app::kit
