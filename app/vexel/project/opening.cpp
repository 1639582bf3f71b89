#include "app/vexel/project/opening.hpp"

#include "app/vexel/project/project_state.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

std::uint64_t begin_opening(Vexel& v, std::string name, std::optional<std::string> store_id) {
    if (v.opening->dropped) v.opening->dropped->store(true);
    v.opening->dropped = std::make_shared<std::atomic<bool>>(false);
    v.opening->name = std::move(name);
    v.opening->store_id = std::move(store_id);
    return ++v.opening->generation;
}

bool opening_is_current(const Vexel& v, std::uint64_t generation) {
    return v.opening->name && v.opening->generation == generation;
}

void cancel_opening(Vexel& v) {
    ++v.opening->generation;
    if (v.opening->dropped) v.opening->dropped->store(true);
    v.opening->name.reset();
    v.opening->store_id.reset();
}

}  // namespace app
