/*
 * Hands out a pointer to the id held in the selection itself, null when nothing is selected.
 */
#include "app/vexel/look/appearance_detail.hpp"

#include "app/vexel/view/selection_state.hpp"

namespace app::appearance_detail {

const std::string* primary_id(const Vexel& v) {
    return selection_of(v).selected_clip ? &*selection_of(v).selected_clip : nullptr;
}

}  // namespace app::appearance_detail
