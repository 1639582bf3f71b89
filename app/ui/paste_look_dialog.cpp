#include "app/ui/paste_look_dialog.hpp"
#include "app/ui/view_events.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "gui/app.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace paste_look_dialog_detail {

template <class F>
auto on_view(const gui::WeakEntity<Vexel>& view, F f) {
    return [view, f = std::move(f)](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        (void)with_vexel(app, view, f);
    };
}

gui::AnyElement check_box(bool checked) {
    auto box = gui::div().w(px(18)).h(px(18)).flex_none().rounded(4).border(1).flex().items_center().justify_center();
    if (!checked) return gui::AnyElement(std::move(box).border_color(kit::LINE));
    return gui::AnyElement(
        std::move(box).border_color(kit::ACCENT).bg(kit::ACCENT).child(kit::glyph("check", 13, gui::rgb(0xFFFFFF))));
}

}  // namespace paste_look_dialog_detail

std::vector<gui::AnyElement> paste_part_rows(const std::array<bool, 6>& choices, const gui::WeakEntity<Vexel>& view) {
    using namespace paste_look_dialog_detail;
    std::vector<gui::AnyElement> rows;
    for (std::size_t i = 0; i < paste_look_parts.size(); ++i) {
        const std::string id = "paste-part-" + std::to_string(i);
        rows.emplace_back(qa_probe(gui::div()
                                       .id(id)
                                       .flex_row()
                                       .items_center()
                                       .p_y(rems(0.375f))
                                       .p_x(rems(0.5f))
                                       .gap(rems(0.625f))
                                       .rounded(6)
                                       .cursor(gui::Cursor::PointingHand)
                                       .on_click(on_view(view, [i](Vexel& v) { on_paste_part_click(v, i); }))
                                       .child(check_box(choices[i]))
                                       .child(gui::text(std::string(paste_look_parts[i].label))),
                                   id));
    }
    return rows;
}

std::optional<gui::AnyElement> render_paste_look_dialog(Vexel& v, const gui::WeakEntity<Vexel>& view) {
    using namespace paste_look_dialog_detail;
    if (!clip_commands_of(v).paste_look_open) return std::nullopt;
    const bool any = std::ranges::any_of(clip_commands_of(v).paste_parts, [](bool b) { return b; });
    gui::Div cancel = kit::button("paste-look-cancel", std::nullopt, "Cancel").on_click(on_view(view, [](Vexel& x) {
        close_paste_look(x);
    }));
    // With nothing ticked Apply shows it cannot act, and does not.
    gui::Div apply = any ? kit::primary_button("paste-look-apply", std::nullopt, "Apply")
                               .on_click(on_view(view, [](Vexel& x) { apply_paste_look(x); }))
                         : kit::primary_button("paste-look-apply", std::nullopt, "Apply").opacity(0.5f);
    gui::Div card =
        gui::div()
            .with(gui::tab_scope())
            .with(escape_closes(v, close_paste_look))
            .flex_col()
            .gap(rems(0.75f))
            .w(px(360))
            .p(px(20))
            .rounded(12)
            .bg(kit::PANEL)
            .border(1)
            .border_color(kit::HAIRLINE)
            .text_color(kit::TEXT)
            .on_mouse_down(gui::MouseButton::Left,
                           [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
            .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
            .child(gui::div().text_size(px(15)).child(gui::text(paste_look_title(v))))
            .child(gui::div().text_size(px(12)).text_color(kit::DIM).child(
                gui::text("Choose what to bring over from the copied clip.")))
            .child(gui::div().flex_col().children(paste_part_rows(clip_commands_of(v).paste_parts, view)))
            .child(
                gui::div().flex_row().justify_end().gap(rems(0.5f)).child(std::move(cancel)).child(std::move(apply)));
    return gui::AnyElement(
        qa_probe(kit::scrim("paste-look-scrim")
                     .on_mouse_down(gui::MouseButton::Left,
                                    [view](const gui::MouseDownEvent&, gui::Window&, gui::App& app) {
                                        (void)with_vexel(app, view, close_paste_look);
                                    })
                     // Clicks end here too: nothing under the dialog may act.
                     .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
                     .child(qa_probe(std::move(card), "paste-look-window")),
                 "paste-look-scrim"));
}

}  // namespace app
