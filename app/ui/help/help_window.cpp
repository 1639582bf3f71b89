/*
 * Connects the main window to the support steps: window activation retries the outbox, start-up
 * work is deferred, and menu actions open the dialogs. Each callback reaches the view through a
 * weak handle or gets it passed in.
 */
#include "app/ui/help/help_window.hpp"

#include <chrono>

#include "app/shell/support_report.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace help_window_detail {

// Seconds since 1970; a clock set before that gives 0 instead of wrapping to a huge unsigned
// number.
std::uint64_t unix_now() {
    const auto secs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return secs > 0 ? std::uint64_t(secs) : 0;
}

// Without an app in the dispatch context the action does nothing. The notify after `f` asks for
// the redraw.
template <class A, class F>
void on_help_action(gui::Div& root, const gui::WeakEntity<Vexel>& view, F f) {
    root.with(gui::on_action<A>([view, f = std::move(f)](const A&, gui::KeyDispatchContext& kc) {
        if (!kc.app()) return;
        (void)view.update(*kc.app(), [&](Vexel& v, gui::Context<Vexel>& cx) {
            f(v);
            cx.notify();
        });
    }));
}

}  // namespace help_window_detail

using namespace help_window_detail;

void install_help_services(Vexel& v, gui::App& app, gui::WindowHandle window, gui::Context<Vexel>& cx) {
    prefetch_os_version_text();
    // The subscription is stored with the view's links, which hold it after this function returns.
    links_of(v).subscriptions.push_back(
        app.on_window_activation([view = cx.weak_entity(), window](gui::WindowHandle h, bool active, gui::App& a) {
            // The app reports activation for any window, so others are ignored.
            if (h != window) return;
            (void)view.update(a, [&](Vexel& x, gui::Context<Vexel>&) { retry_outbox_on_activation(x, active); });
        }));
    cx.defer([](Vexel& x, gui::Context<Vexel>& c) {
        run_start_support_steps(x, unix_now());
        c.notify();
    });
}

void attach_help_actions(gui::Div& root, const gui::WeakEntity<Vexel>& view) {
    on_help_action<vexel::RateKorvane>(root, view, [](Vexel& v) { open_rating_dialog(v); });
    on_help_action<vexel::ReportProblem>(root, view, [](Vexel& v) { open_problem_report(v, ""); });
    on_help_action<vexel::ContactSupport>(root, view, [](Vexel& v) { email_support(v); });
    on_help_action<vexel::CheckForUpdates>(root, view, [](Vexel& v) { check_for_updates_now(v); });
}

}  // namespace app
