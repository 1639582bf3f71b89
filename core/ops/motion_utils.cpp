/*
 * Filters candidate names through three lists, cheapest tests first, and resumes from the caller's
 * cursor so repeated calls share one pass.
 */
#include "core/ops/motion_utils.hpp"

#include <algorithm>

#include "core/motion/keyframes.hpp"

namespace core {

std::optional<std::pair<std::string, std::vector<KeyPoint>>> first_keyed_property(
    std::span<const std::string_view> candidates, std::span<const std::string_view> p,
    std::span<const std::string_view> q, std::span<const std::string_view> r, const ClipCommon& clip,
    std::size_t& next) {
    const auto holds = [](std::span<const std::string_view> list, std::string_view name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    while (next < candidates.size()) {
        const std::string_view c = candidates[next++];
        // With `p` = {x, y} and `q` = {y}, x is dropped here, while y and a z outside both go on
        // to the `r` test.
        if (holds(p, c) && !holds(q, c)) continue;
        if (!holds(r, c)) continue;
        std::vector<KeyPoint> keys = keyframes_of(clip, c);
        // A returned key list is therefore never empty.
        if (keys.empty()) continue;
        return std::pair{std::string(c), std::move(keys)};
    }
    return std::nullopt;
}

}  // namespace core
