/*
 * Two signals retire an open: a generation number compared on the UI thread, and a shared flag its
 * background read can poll.
 */
#include "app/vexel/project/opening.hpp"

#include "app/vexel/project/project_state.hpp"

namespace app {

std::uint64_t begin_opening(Vexel& v, std::string name, std::optional<std::string> store_id) {
    if (opening_of(v).dropped) opening_of(v).dropped->store(true);
    // A fresh flag, since the earlier read still holds the old one.
    opening_of(v).dropped = std::make_shared<std::atomic<bool>>(false);
    opening_of(v).name = std::move(name);
    opening_of(v).store_id = std::move(store_id);
    return ++opening_of(v).generation;
}

bool opening_is_current(const Vexel& v, std::uint64_t generation) {
    return opening_of(v).name && opening_of(v).generation == generation;
}

void cancel_opening(Vexel& v) {
    // Cancelling open 4 leaves 5, so the next open is 6.
    ++opening_of(v).generation;
    if (opening_of(v).dropped) opening_of(v).dropped->store(true);
    opening_of(v).name.reset();
    opening_of(v).store_id.reset();
}

}  // namespace app
