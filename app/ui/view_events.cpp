/*
 * Keeps `with_vexel` and the view's services out of the header, whose listener templates reach
 * them through these two functions.
 */
#include "app/ui/view_events.hpp"

#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app::view_events_detail {

gui::WeakEntity<Vexel> handle_of(const Vexel& v) { return services_of(v).self; }

void run_on(gui::App& app, const gui::WeakEntity<Vexel>& weak, const std::function<void(Vexel&)>& step) {
    (void)with_vexel(app, weak, step);
}

}  // namespace app::view_events_detail
