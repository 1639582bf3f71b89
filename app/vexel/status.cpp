/*
 * Stores the status sentence with its time, or none without an app.
 */
#include "app/vexel/status.hpp"

namespace app {

void set_status(Vexel& v, std::string text) {
    v.status.text = std::move(text);
    v.status.shown_at = v.services.app ? std::optional(v.services.app->now()) : std::nullopt;
}

}  // namespace app
