#pragma once
// Layer transitions. A clip's incoming transition is drawn as two layers (an outgoing copy of the
// clip before it, and the clip itself on top); each carries a TransitionSlot, which at every frame
// time becomes a TransitionLook. The compositor applies the moving fields (offset, scale, turn,
// opacity, blur, white flash, wipe window); apply_layer_transition applies the pixel fields to the
// layer's own frame. No blending of the two pictures happens here: the ordinary stacking of the
// two layers produces the transition.
#include "core/forms/transition.hpp"
#include "media/frame.hpp"

#include <cstdint>
#include <span>

namespace media {

using TransitionKind = core::TransitionKind;
using TransitionDirection = core::TransitionDirection;
using TransitionStrength = core::TransitionStrength;

enum class TransitionSide : uint8_t { Incoming = 0, Outgoing = 1, None = 2 };

// The transition fields of one layer.
struct TransitionSlot {
    double start = 0.0;     // timeline seconds where the transition begins (the incoming clip's start)
    double duration = 0.0;  // seconds
    TransitionKind kind = TransitionKind::None;
    TransitionDirection direction = TransitionDirection::Right;
    TransitionStrength strength = TransitionStrength::Normal;
    TransitionSide side = TransitionSide::None;
    bool operator==(const TransitionSlot&) const = default;
};

// How a reveal that is not a straight wipe cuts the layer's alpha.
enum class RevealShape : uint8_t { Wipe, Circle, Clock, Blinds, Doors, Diagonal, Heart, Star, Slices };

// The look of one layer at one time. Defaults are the neutral look.
struct TransitionLook {
    double offset_x = 0.0, offset_y = 0.0;     // in output-frame widths and heights, y downwards
    double scale = 1.0;                        // multiplied with the clip's scale
    double rotation = 0.0;                     // degrees clockwise, added to the clip's rotation
    float squeeze_x = 1.0f, squeeze_y = 1.0f;  // picture size inside its own frame, 0..1
    float opacity = 1.0f;                      // multiplied with the clip's opacity
    float reveal = 1.0f;                       // 0..1
    float blur = 0.0f;                         // fraction of the layer width, added to the clip's blur
    float flash = 0.0f;                        // mix toward white
    float darken = 0.0f;
    float leak = 0.0f, leak_pos = 0.0f;
    float burn = 0.0f;
    float pixelate = 0.0f;       // block size as a fraction of the width
    float channel_shift = 0.0f;  // red/blue split as a fraction of the width
    float glitch = 0.0f;
    uint32_t seed = 0;  // animation counter of the noisy looks
    float vhs = 0.0f;
    float film = 0.0f;
    float wave = 0.0f;  // fraction of the width
    RevealShape shape = RevealShape::Wipe;
    TransitionDirection direction = TransitionDirection::Right;
    bool operator==(const TransitionLook&) const = default;
};

// The look of the slot's layer at timeline time t (seconds). Side None gives the neutral look.
[[nodiscard]] TransitionLook transition_look_at(const TransitionSlot& slot, double t);

// False when the look hides the layer (opacity or reveal 0 or less): it is not drawn at all.
[[nodiscard]] bool transition_look_visible(const TransitionLook& look);

// The visible part of the layer's picture (fractions of the picture) for the straight wipe; the
// whole picture for any other shape.
struct WipeWindow {
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    bool operator==(const WipeWindow&) const = default;
};
[[nodiscard]] WipeWindow wipe_window(const TransitionLook& look);

// The pixel fields of the look applied to the frame in place (darkening, light leak, burn,
// pixelate, colour split, glitch, tape tracking, wave, film border, reveal shapes, squeeze). The
// frame keeps its size; a neutral look or a frame 1 pixel wide or high is left alone. Squeeze
// factors above 1 are taken as 1 (the picture never outgrows its frame).
void apply_layer_transition(RgbaFrame& frame, const TransitionLook& look);

// Pixel kernels shared with the clip effects and the compositor.

// Every colour byte c → trunc(clamp(c × factor + 0.5, 0, 255)); alpha unchanged.
void scale_colour_bytes(std::span<uint8_t> bgra, float factor);
// Every colour byte c → trunc(clamp(c + (255 − c) × amount + 0.5, 0, 255)); alpha unchanged.
void mix_toward_white(std::span<uint8_t> bgra, float amount);
// mix_toward_white with min(amount, 1) over the whole frame; nothing when amount ≤ 0.
void whiten_frame(RgbaFrame& frame, float amount);
// Blocks of round(amount × width) pixels, the grid anchored at the frame centre, each replaced by
// the mean of its pixels (all four bytes). Nothing when the block is 1 pixel or less.
void pixelate_frame(RgbaFrame& frame, float amount);
// Blue taken from n = round(amount × width) pixels to the left, red from n to the right.
void channel_split(RgbaFrame& frame, float amount);
void channel_split_px(RgbaFrame& frame, int64_t n);
// Tape tracking: scrolling band of shifted, noisy rows with a bright tracking line and scan lines.
void vhs_tracking(RgbaFrame& frame, float amount, uint32_t seed);

}  // namespace media
