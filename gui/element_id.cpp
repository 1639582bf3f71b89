/*
 * Derives an id's text from whichever alternative its variant holds, storing nothing.
 */
#include "gui/element_id.hpp"

namespace gui {

std::string ElementId::text() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* n = std::get_if<int64_t>(&value_)) return std::to_string(*n);
    const auto& [name, index] = std::get<std::pair<std::string, int64_t>>(value_);
    // The index keeps its sign: ("row", -1) gives "row--1".
    return name + "-" + std::to_string(index);
}

}  // namespace gui
