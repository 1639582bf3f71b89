#pragma once
// Looking up the first position property of a clip that already holds keys, for the motion keyframe builder.
// (The out-preset names and the summing of two key curves live in core/motion/presets.hpp.)

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clip.hpp"
#include "core/motion/key_point.hpp"

namespace core {

// Walks the candidates from `next` on: a candidate in `p` is kept only when it is also in `q`, it must be in
// `r`, and it must hold keys on the clip. Returns the first that qualifies with its keys and leaves `next`
// just after it, so a second call goes on from there; nothing when none is left.
[[nodiscard]] std::optional<std::pair<std::string, std::vector<KeyPoint>>> first_keyed_property(
    std::span<const std::string_view> candidates, std::span<const std::string_view> p,
    std::span<const std::string_view> q, std::span<const std::string_view> r, const ClipCommon& clip,
    std::size_t& next);

}  // namespace core
