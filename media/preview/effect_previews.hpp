#pragma once
// The small looping previews of a transition or an effect that the pickers show while the pointer
// rests on a choice: 24 frames of 192 × 108, drawn from two built-in sample pictures by the same
// compositing and effect code that export uses. Any thread; no project media is read.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/forms/clip_effect.hpp"
#include "core/forms/transition.hpp"
#include "media/compose/layers.hpp"
#include "media/frame.hpp"

namespace media {

inline constexpr std::uint32_t effect_preview_width = 192;
inline constexpr std::uint32_t effect_preview_height = 108;
inline constexpr std::size_t effect_preview_frames = 24;

// A card fading from the top colour (the low 24 bits: red, green, blue from bit 0) towards the bottom
// colour (the high 24 bits) with a white circle, or a white diamond, in the middle.
[[nodiscard]] std::shared_ptr<const BgraFrame> transition_sample_card(std::uint64_t colours, bool diamond);
inline constexpr std::uint64_t sample_card_a = 0xBEA014C8461Eull;  // circle
inline constexpr std::uint64_t sample_card_b = 0x5A32DC1E6EE6ull;  // diamond

// The layer of one sample picture: "preview-a" leaves (first), "preview-b" comes in, over one second.
[[nodiscard]] Layer preview_layer(core::TransitionKind kind, core::TransitionDirection direction, bool first);

[[nodiscard]] std::vector<BgraFrame> render_transition_preview_frames(core::TransitionKind kind,
                                                                      core::TransitionDirection direction);
// Four frames of the plain scene, then the effect at full strength over two seconds.
[[nodiscard]] std::vector<BgraFrame> render_effect_preview_frames(core::ClipEffectKind kind);

}  // namespace media
