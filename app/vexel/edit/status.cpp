#include "app/vexel/edit/status.hpp"

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/kit/tip_texts.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/status_state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

namespace app {

namespace status_detail {

gui::Task<void> clear_later(gui::WeakEntity<Vexel> view, gui::App& app) {
    co_await app.foreground().timer(status_lifetime);
    (void)with_vexel(app, view, [](Vexel& v) {
        // The task is ending; releasing its handle here is its last act, not a cancel.
        if (status_of(v).task) {
            status_of(v).task->detach();
            status_of(v).task.reset();
        }
        status_of(v).text.clear();
        status_of(v).shown_at.reset();
        status_of(v).offers_format = false;
    });
}

}  // namespace status_detail

void set_status(Vexel& v, std::string text) {
    status_of(v).text = kit::key_symbols_to_words(text);  // shortcut symbols in words, as tooltips have them
    status_of(v).offers_format = false;
    status_of(v).shown_at = services_of(v).app ? std::optional(services_of(v).app->now()) : std::nullopt;
    // Replacing the handle cancels the older message's timer, so it can never clear this one.
    status_of(v).task.reset();
    if (services_of(v).app)
        status_of(v).task = services_of(v).app->foreground().spawn(
            status_detail::clear_later(services_of(v).self, *services_of(v).app));
}

void set_status_str(Vexel& v, std::string_view text) { set_status(v, std::string(text)); }

void dismiss_status(Vexel& v) {
    status_of(v).text.clear();
    status_of(v).shown_at.reset();
    status_of(v).offers_format = false;
    status_of(v).task.reset();
}

void status_change_format(Vexel& v) {
    status_of(v).text.clear();
    status_of(v).shown_at.reset();
    status_of(v).offers_format = false;
    // The frame-format menu opens from the window's handler; the timer is left to run out.
}

void show_pending_notice(Vexel& v) {
    if (edit_of(v).pending_notice) {
        std::string text = std::move(*edit_of(v).pending_notice);
        edit_of(v).pending_notice.reset();
        set_status(v, std::move(text));
    }
    history_of(v).trim();
}

}  // namespace app
