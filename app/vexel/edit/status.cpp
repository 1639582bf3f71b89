#include "app/vexel/edit/status.hpp"

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/kit/tip_texts.hpp"
#include "app/vexel/vexel.hpp"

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
        if (v.status.task) {
            v.status.task->detach();
            v.status.task.reset();
        }
        v.status.text.clear();
        v.status.shown_at.reset();
        v.status.offers_format = false;
    });
}

}  // namespace status_detail

void set_status(Vexel& v, std::string text) {
    v.status.text = kit::key_symbols_to_words(text);  // shortcut symbols in words, as tooltips have them
    v.status.offers_format = false;
    v.status.shown_at = v.services.app ? std::optional(v.services.app->now()) : std::nullopt;
    // Replacing the handle cancels the older message's timer, so it can never clear this one.
    v.status.task.reset();
    if (v.services.app)
        v.status.task =
            v.services.app->foreground().spawn(status_detail::clear_later(v.services.self, *v.services.app));
}

void set_status_str(Vexel& v, std::string_view text) { set_status(v, std::string(text)); }

void dismiss_status(Vexel& v) {
    v.status.text.clear();
    v.status.shown_at.reset();
    v.status.offers_format = false;
    v.status.task.reset();
}

void status_change_format(Vexel& v) {
    v.status.text.clear();
    v.status.shown_at.reset();
    v.status.offers_format = false;
    // The frame-format menu opens from the window's handler; the timer is left to run out.
}

void show_pending_notice(Vexel& v) {
    if (v.edit->pending_notice) {
        std::string text = std::move(*v.edit->pending_notice);
        v.edit->pending_notice.reset();
        set_status(v, std::move(text));
    }
    v.history->trim();
}

}  // namespace app
