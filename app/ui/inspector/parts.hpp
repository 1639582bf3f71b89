#pragma once
// What the inspector's files share: the section list a tab fills, the click helper and small rows.
#include <string>
#include <utility>
#include <vector>

#include "app/ui/inspector/inspector.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "gui/app.hpp"
#include "gui/element.hpp"
#include "app/vexel/view/with_vexel.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace app::inspector_ui {

// One titled, collapsible group of controls.
struct Section {
    std::string title;
    std::vector<gui::AnyElement> children;
};
using Sections = std::vector<Section>;

// The section that shows a field of the clip's look, titled as the list of the look's fields says.
inline Section look_section(const LookField& field) { return {std::string(field.section), {}}; }
namespace look_key = core::look_key;

// A click handler that runs `f(view)` on the view and redraws.
template <class F>
auto on_view_click(const gui::WeakEntity<Vexel>& view, F f) {
    return [view, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, f);
    };
}

inline gui::AnyElement note(std::string text, float size, gui::Rgba colour) {
    return gui::div().text_size(gui::px(size)).text_color(colour).child(gui::text(std::move(text)));
}

// A wrapping row of chips.
inline gui::AnyElement chip_row(std::vector<gui::AnyElement> chips) {
    return gui::div().flex_row().flex_wrap().gap(gui::rems(0.375f)).children(std::move(chips));
}

// A labelled row: the label (12 px, muted, `width` px wide when given) then the chips, wrapping.
inline gui::AnyElement labelled_row(std::string label, std::vector<gui::AnyElement> chips, float width = 0) {
    auto head = gui::div().text_size(gui::px(12)).text_color(kit::MUTED).flex_none().child(gui::text(std::move(label)));
    if (width > 0) head = std::move(head).w(gui::px(width));
    return gui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(gui::rems(0.375f))
        .child(std::move(head))
        .children(std::move(chips));
}

// The incoming transition of a media clip.
Section transition_section(Vexel& v, const core::MediaClip& clip);

void build_picture_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out);
void build_colour_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out);
void build_speed_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out);
void build_sound_tab(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out);
// The clip tools' sections, each put after the tab's section it belongs behind.
void add_colour_tool_sections(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out);
void add_picture_tool_sections(Vexel& v, gui::Window& window, const core::MediaClip& clip, Sections& out);
// The key colour chips of the green screen section: Off, Auto (finds the backdrop colour again), Green, Blue.
[[nodiscard]] gui::AnyElement key_chip_row(const Vexel& v);

}  // namespace app::inspector_ui
