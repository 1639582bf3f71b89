#pragma once
// Clip effects: the kind table, which controls each kind offers, easing at the clip's ends, and
// apply_effects, which clamps an effect's values, runs the kernel of its kind on a frame and mixes
// the result with the unaffected frame. Also the clip blend modes of the compositor.
//
// Callers, for a layer at output time T whose clip starts at `start` and lasts `duration`:
//   const ClipEffect e = effect_faded_at(effect, T - start, duration);
//   apply_effects(e, frame, effect_time(effect, T - start));
#include "core/forms/clip_effect.hpp"
#include "media/frame.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace media {

using ClipEffect = core::ClipEffect;
using ClipEffectKind = core::ClipEffectKind;
inline constexpr std::size_t kClipEffectKindCount = 38;

// A fresh effect of the kind: strength clamped to 0..1, hand-held shake on, speed, mix, amount and
// size 1, no colour, angle or centre, seed 0, no ease.
[[nodiscard]] ClipEffect clip_effect_new(ClipEffectKind kind, float strength);
// The effect that replaces `previous` when another kind is picked: strength, speed (clamped to the
// new kind's range), mix and ease carry over where the new kind offers them.
[[nodiscard]] ClipEffect clip_effect_for_kind(const std::optional<ClipEffect>& previous, ClipEffectKind kind);

// The editor's controls, one per slot.
enum class EffectSlot : uint8_t { Strength, Speed, Mix, Amount, Size, Colour, Angle, Seed, Ease, Centre };
// Whether the kind (0..37) offers the slot (0..9); false for values outside those ranges.
[[nodiscard]] bool effect_kind_has_param(uint8_t kind, uint8_t slot);
[[nodiscard]] float effect_speed_cap(ClipEffectKind kind);
[[nodiscard]] float effect_amount_cap(ClipEffectKind kind);
// Kinds whose look does not change with time.
[[nodiscard]] bool effect_kind_is_still(ClipEffectKind kind);
// Kinds without a mix control (glitch, camera-shake, heartbeat, ghost): easing scales their strength.
[[nodiscard]] bool effect_kind_is_full_mix(ClipEffectKind kind);

// The effect with its ease fade at time `time_in_clip` of a clip lasting `clip_duration` seconds.
[[nodiscard]] ClipEffect effect_faded_at(const ClipEffect& effect, double time_in_clip, double clip_duration);
// The time handed to apply_effects: max(time_in_clip, 0), or 0 for a still kind without ease.
[[nodiscard]] double effect_time(const ClipEffect& effect, double time_in_clip);

// The kernels' parameter record, built from an effect with its values clamped. The colour lies in
// blue, green, red order, the byte order of a pixel.
struct EffectParams {
    bool has_colour = false;
    std::array<float, 3> colour{};  // blue, green, red fractions 0..1
    bool has_angle = false;
    float angle = 0.0f;  // degrees
    uint64_t seed64 = 0;
    bool has_centre = false;
    float centre_x = 0.5f, centre_y = 0.5f;  // fractions of the frame, 0..1
    float amount = 1.0f;
    float size = 1.0f;
};
[[nodiscard]] EffectParams effect_params(const ClipEffect& effect);

// Applies the effect to the frame in place at effect time t (seconds). Frames under 2 × 2 pixels,
// strength 0 or less and mix 0 or less leave the frame unchanged.
void apply_effects(const ClipEffect& effect, RgbaFrame& frame, double t);

// Clip blend modes, stored as text in the clip's "blend" extra.
enum class BlendMode : uint8_t { Normal, Screen, Multiply, Overlay, Add, Darken, SoftLight };
inline constexpr std::array<std::string_view, 7> kBlendModeNames{"normal", "screen", "multiply", "overlay",
                                                                 "add",    "darken", "softlight"};
// Exact, case-sensitive match; anything else is Normal.
[[nodiscard]] BlendMode blend_mode_from_name(std::string_view name);
// One blended channel byte.
[[nodiscard]] uint8_t blend_channel(BlendMode mode, uint8_t backdrop, uint8_t layer);
// The process-wide table of the mode (entry backdrop × 256 + layer), built once on first use.
[[nodiscard]] std::span<const uint8_t, 65536> blend_mode_table(BlendMode mode);
// One colour channel of a layer drawn in a blend mode with weight g = round(alpha / 255 × opacity × 256).
[[nodiscard]] inline uint8_t blend_mix(std::span<const uint8_t, 65536> table, uint32_t g, uint8_t backdrop,
                                       uint8_t layer) {
    return uint8_t((g * table[size_t(backdrop) * 256 + layer] + (256 - g) * backdrop + 128) >> 8);
}

}  // namespace media
