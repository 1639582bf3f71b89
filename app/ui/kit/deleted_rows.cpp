/*
 * Lays a project's shown name beside a quiet button whose click handler carries its own string
 * copy of the id, since the view passed in may be gone by the time of the click.
 */
#include "app/ui/kit/deleted_rows.hpp"

#include "app/ui/kit/widgets.hpp"

namespace app::kit {

// `restore` has to hold a function, because a click calls it directly.
gui::AnyElement recently_deleted_row(size_t position, std::string_view project_id, std::string_view project_name,
                                     std::function<void(const std::string&, gui::Window&, gui::App&)> restore) {
    return gui::div()
        .flex_row()
        .items_center()
        .gap(gui::rems(0.75f))
        .child(gui::div().text_size(gui::px(12.5f)).child(gui::text(shown_name(project_name))))
        .child(quiet_button_indexed("restore", static_cast<int64_t>(position), {}, "Bring back")
                   .on_click([id = std::string(project_id), restore = std::move(restore)](
                                 const gui::ClickEvent&, gui::Window& w, gui::App& a) { restore(id, w, a); }));
}

}  // namespace app::kit
