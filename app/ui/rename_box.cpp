/*
 * Builds the rename box anew on each render from the pending rename in the edit state, while the
 * text field itself lives on in the timeline state, so typing survives redraws. A key string made
 * from the rename's target ties that field to what it edits: the same key reuses the field,
 * another key replaces it. Typing, Escape and a mouse release outside the box are all passed to
 * on_rename_event; a later render that finds no rename pending drops the field.
 */
#include "app/ui/rename_box.hpp"
#include "app/ui/view_events.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/project/renames.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

using gui::px;

namespace rename_box_detail {

// A project rename wins when both are pending. The prefix keeps a project and a track with equal
// ids apart, and a project rename without an id gives just "project:", which still counts as a
// target.
std::optional<std::string> rename_target(const Vexel& v) {
    if (edit_of(v).pending_rename) return "project:" + edit_of(v).pending_rename->project_id.value_or(std::string());
    if (edit_of(v).pending_track_rename) return "track:" + *edit_of(v).pending_track_rename;
    return std::nullopt;
}

// The lower bound is applied last, so it wins in a window too small for the box: at 900 with room
// 770 gives 770, but room -30 gives 4. A NaN room leaves the position as it is.
float held(float at, float room) { return std::isnan(room) ? at : std::max(std::min(at, room), 4.0f); }

}  // namespace rename_box_detail

std::optional<gui::AnyElement> render_rename_box(Vexel& v, gui::Window& window) {
    using namespace rename_box_detail;
    auto& field = timeline_of(v).rename_field;
    const std::optional<std::string> target = rename_target(v);
    const std::optional<std::string> name = target ? name_being_renamed(v) : std::nullopt;
    if (!target || !name) {
        if (target) {  // its track or project is gone
            edit_of(v).pending_rename.reset();
            edit_of(v).pending_track_rename.reset();
        }
        // The field exists only until the first render after the rename ended, so the focus is
        // handed back once and later renders don't take it from another element.
        if (field) {
            field.reset();
            gui::focus(window, links_of(v).focus_handle);
        }
        return std::nullopt;
    }
    if (services_of(v).app == nullptr) return std::nullopt;
    gui::App& app = *services_of(v).app;
    const bool track = edit_of(v).pending_track_rename && !edit_of(v).pending_rename;
    if (!field || field->target != *target) {
        auto input = kit::new_table_field(app, track ? "Track name" : "Project name", *name);
        input.update(app, [](kit::TextInput& t, kit::TextInput::Cx& cx) { t.select_all(cx); });
        RenameField made{*target, std::nullopt, std::nullopt};
        // The callback holds the input weakly, so it does not keep alive the field whose events it
        // listens to, and it copies the key to compare with the rename pending when an event
        // arrives.
        made.subscription = app.subscribe<kit::TextInputEvent>(
            input.id(), [view = services_of(v).self, box = input.downgrade(), wanted = *target](
                            const kit::TextInputEvent& e, gui::App& a) {
                auto held_input = box.upgrade();
                if (!held_input) return;
                const std::string typed = held_input->read(a).str();
                const RenameEvent event = e == kit::TextInputEvent::Changed     ? RenameEvent::Changed
                                          : e == kit::TextInputEvent::Submitted ? RenameEvent::Submitted
                                          : e == kit::TextInputEvent::Cancelled ? RenameEvent::Cancelled
                                                                                : RenameEvent::Blurred;
                (void)with_vexel(a, view, [&](Vexel& vx) {
                    // A field of an earlier box that reports late changes nothing.
                    if (rename_target(vx) == wanted) on_rename_event(vx, event, typed);
                });
            });
        gui::focus(window, input.read(app).focus_handle);
        made.input = std::move(input);
        field = std::move(made);
    }
    const float w = menus_of(v).window_width, h = menus_of(v).window_height;
    // Without a track rename, pending_rename is set here, since a target exists, so reading its
    // position is valid. A track's box is centred: a width of 1000 gives 390, half the width less
    // half of the box's 220.
    const float x = track ? w / 2 - 110 : edit_of(v).pending_rename->x;
    const float y = track ? h / 2 - 30 : edit_of(v).pending_rename->y;
    const std::string probe = track ? "rename-track" : "rename-project";
    gui::Div card = qa_probe(gui::div().id(probe), probe).with(gui::tab_scope()).with(escape_closes(v, [](Vexel& vx) {
        on_rename_event(vx, RenameEvent::Cancelled, {});
    }));
    // A press on the box never reaches what it covers.
    card.absolute()
        .occlude()
        .left(px(held(x, w - 230)))
        .top(px(held(y, h - 60)))
        .w(px(220))
        .p(px(6))
        .rounded(10)
        .border(1)
        .border_color(kit::LINE)
        .bg(kit::DEEP)
        .shadow(kit::large_shadow())
        .flex_col()
        .child(gui::view(*field->input))
        .on_mouse_up_out(
            gui::MouseButton::Left, [view = services_of(v).self](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                (void)with_vexel(a, view, [](Vexel& vx) {
                    // The rename may have ended before this release arrives, and its field with
                    // it.
                    if (!timeline_of(vx).rename_field || !timeline_of(vx).rename_field->input ||
                        services_of(vx).app == nullptr)
                        return;
                    const std::string typed = timeline_of(vx).rename_field->input->read(*services_of(vx).app).str();
                    on_rename_event(vx, RenameEvent::Blurred, typed);
                });
            });
    return gui::AnyElement(std::move(card));
}

}  // namespace app
