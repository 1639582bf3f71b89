/*
 * Answers yes-or-no questions about listed clips and turns names into enum values or indexes. The
 * clip questions take the ids in order, skip those the map lacks and leave at the first hit. The
 * name searches share one helper whose index is cast straight to the enum, so name arrays and
 * enums must keep the same order.
 */
#include "core/forms/lookup.hpp"

#include "core/forms/mask.hpp"

namespace core {

namespace lookup_detail {
// N comes from the array itself, so a longer name list needs no change here. "compare" in
// diagram_command_names gives 3.
template <std::size_t N>
std::optional<std::size_t> index_in(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}
}  // namespace lookup_detail

bool clip_covering_time(std::span<const std::string> ids, const ClipMap& clips, double t) {
    for (const std::string& id : ids) {
        auto it = clips.find(id);
        if (it == clips.end()) continue;
        const double start = it->second.start();
        // Both ends are open: a clip from 2.0 lasting 3.0 covers 4.9, but neither 2.0 nor 5.0.
        if (start < t && t < start + it->second.duration()) return true;
    }
    return false;
}

bool clip_with_mask(std::span<const std::string> ids, const ClipMap& clips) {
    for (const std::string& id : ids) {
        auto it = clips.find(id);
        if (it == clips.end() || !it->second.is<MediaClip>()) continue;
        auto mask = clip_mask(it->second);
        if (!mask) continue;
        // All three conditions are needed; a person blur that is not inverted still counts as a
        // mask.
        const bool background_blur =
            mask->shape == MaskShape::Person && mask->effect == MaskEffect::Blur && mask->invert;
        if (!background_blur) return true;
    }
    return false;
}

std::optional<ClipEffectKind> clip_effect_kind_find_by_name(std::string_view name) {
    auto i = lookup_detail::index_in(clip_effect_kind_names, name);
    if (!i) return std::nullopt;
    return static_cast<ClipEffectKind>(*i);
}

std::optional<std::size_t> motion_in_preset_find_by_name(std::string_view name) {
    return lookup_detail::index_in(motion_in_preset_names, name);
}

std::optional<DiagramKind> diagram_kind_find_by_name(std::string_view name) {
    auto i = lookup_detail::index_in(diagram_command_names, name);
    if (!i) return std::nullopt;
    return static_cast<DiagramKind>(*i);
}

}  // namespace core
