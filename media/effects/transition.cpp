/*
 * Works out how a clip looks at a moment inside a transition, then paints the parts of that look
 * that need pixel work. transition_look_at turns a slot and a time into progress values, lets
 * three functions fill in a TransitionLook by kind, and scales the result by strength.
 * apply_layer_transition later runs the row kernels over a BGRA frame in a fixed order. It does
 * not read opacity, offset, scale, rotation, blur or flash, so its caller has to handle those from
 * the same look. Noise depends only on the look's seed, so the same slot and time give the same
 * picture.
 */
#include "media/effects/transition.hpp"

#include "media/effects/hash.hpp"
#include "media/effects/pixel_ops.hpp"
#include "media/kernels/geometry.hpp"
#include "media/layer_draw.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

namespace media {

namespace trx_detail {

using namespace media::fxp;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kTwoPiF = 6.2831855f;
constexpr float kPiF = 3.1415927f;

// The ways of reading one moment: f is linear progress from 0 to 1 and p its float copy, e64 and e
// are the eased progress, q is a triangle that peaks halfway, h a step at halfway. d stays in
// unclamped seconds for the oscillating kinds. At f = 0.25, e64 is 0.15625, q is 0.5 and h is 0.
struct Progress {
    double f = 0, e64 = 0, d = 0;
    float p = 0, e = 0, q = 0, h = 0;
    double dx = 0, dy = 0;
    uint32_t n = 0;
};

Progress progress_of(const TransitionSlot& slot, double t) {
    Progress g;
    g.d = t - slot.start;
    // Only NaN differs from itself; without this a NaN time would spread into all the values
    // below.
    if (!(g.d == g.d)) g.d = 0;
    // The floor keeps a zero or negative duration from dividing by zero or running backwards; such
    // a slot jumps from 0 to 1 just after its start.
    const double f = g.d / std::max(slot.duration, 1e-6);
    g.f = clampd(f, 0.0, 1.0);
    g.p = float(g.f);
    g.e64 = g.f * g.f * (3.0 - 2.0 * g.f);
    g.e = float(g.e64);
    // Zero at both ends and 1 in the middle, so an effect driven by q leaves no trace where the
    // transition meets the untouched clip.
    g.q = std::max(1.0f - 2.0f * std::fabs(g.p - 0.5f), 0.0f);
    g.h = g.f >= 0.5 ? 1.0f : 0.0f;
    // Y grows downwards, so Up is negative. The axis that the direction does not use stays 0.
    switch (slot.direction) {
    case TransitionDirection::Left: g.dx = -1; break;
    case TransitionDirection::Right: g.dx = 1; break;
    case TransitionDirection::Up: g.dy = -1; break;
    case TransitionDirection::Down: g.dy = 1; break;
    }
    // Counts steps of 1/30 second since the start, so half a second gives 15. It becomes the seed
    // of the noisy kinds, whose pattern then changes 30 times a second whatever rate frames are
    // asked for. Times before the start count as 0.
    g.n = base::saturating_cast<uint32_t>(std::max(g.d * 30.0, 0.0));
    return g;
}

// Smoothstep of a progress ramp, worked in 64 bits so that the ramps end exactly at 0 and 1 (a
// 32-bit (1 − 0.85) ÷ 0.15 falls just short of 1 and would leave a trace of film border behind).
float smooth_ramp(double x) {
    x = clampd(x, 0.0, 1.0);
    return float(x * x * (3.0 - 2.0 * x));
}

// A new kind has to be listed here before Soft or Bold changes anything for it; the default leaves
// it at normal strength.
bool scales_with_strength(TransitionKind k) {
    switch (k) {
    case TransitionKind::Blur:
    case TransitionKind::Flash:
    case TransitionKind::Whip:
    case TransitionKind::CrossZoom:
    case TransitionKind::SpinBlur:
    case TransitionKind::Glitch:
    case TransitionKind::RgbSplit:
    case TransitionKind::PageSlide:
    case TransitionKind::Pixelate:
    case TransitionKind::Shake:
    case TransitionKind::LightLeak:
    case TransitionKind::FilmBurn:
    case TransitionKind::Rewind:
    case TransitionKind::Flashback:
    case TransitionKind::Roll:
    case TransitionKind::Offset:
    case TransitionKind::Spyglass: return true;
    default: return false;
    }
}

// One slot's look being worked out: its progress, its side and the look filled in so far.
struct LookWork {
    // Held by reference, so a LookWork must not outlive the slot it was built from.
    const TransitionSlot& slot;
    Progress g;
    bool out = false;
    TransitionLook look;
    // The picture leaves towards the direction, or arrives from the side opposite it.
    void push_out() {
        look.offset_x = g.e64 * g.dx;
        look.offset_y = g.e64 * g.dy;
    }
    void come_in() {
        look.offset_x = -(1.0 - g.e64) * g.dx;
        look.offset_y = -(1.0 - g.e64) * g.dy;
    }
    // The outgoing side is left alone: it stays whole underneath while the incoming picture is
    // uncovered over it.
    void reveal_in(RevealShape s) {
        if (!out) {
            look.reveal = g.e;
            look.shape = s;
        }
    }
};

// The kinds that fade, move, turn or size the picture.
void motion_look(LookWork& w) {
    TransitionLook& L = w.look;
    const bool out = w.out;
    const float e = w.g.e, q = w.g.q;
    const double e64 = w.g.e64;
    const Progress& g = w.g;
    const TransitionSlot& slot = w.slot;
    switch (w.slot.kind) {
    case TransitionKind::Fade:
        // The two halves do not overlap: the outgoing side reaches 0 at e = 0.5, just where the
        // incoming side starts to rise, so both are fully transparent at the midpoint.
        L.opacity = out ? std::max(1.0f - 2.0f * e, 0.0f) : std::max(2.0f * (e - 0.5f), 0.0f);
        break;
    case TransitionKind::Dissolve:
        // Only the incoming side fades. Fading the outgoing one as well would let the background
        // show through in the middle.
        if (!out) L.opacity = e;
        break;
    case TransitionKind::Slide: out ? w.push_out() : w.come_in(); break;
    case TransitionKind::Zoom:
        if (out) {
            L.scale = 1.0 + 0.4 * e64;
        } else {
            L.opacity = e;
            L.scale = 1.25 - 0.25 * e64;
        }
        break;
    case TransitionKind::Whip:
        if (out) {
            w.push_out();
            L.blur = 0.05f * e;
        } else {
            w.come_in();
            L.blur = 0.05f * (1.0f - e);
        }
        break;
    case TransitionKind::Spin:
        if (out) {
            L.rotation = 180.0 * e64;
            L.scale = 1.0 - 0.5 * e64;
        } else {
            L.opacity = e;
            L.scale = 0.5 + 0.5 * e64;
            L.rotation = -180.0 * (1.0 - e64);
        }
        break;
    case TransitionKind::CrossZoom:
        if (out) {
            L.scale = 1.0 + e64;
            L.blur = 0.03f * e;
        } else {
            L.opacity = e;
            L.scale = 2.0 - e64;
            L.blur = 0.03f * (1.0f - e);
        }
        break;
    case TransitionKind::SpinBlur: {
        // Outgoing turns from 0 to 90 degrees and incoming from -90 to 0, so both turn the same
        // way and the second ends upright.
        const double a = out ? 90.0 * e64 : -90.0 * (1.0 - e64);
        L.rotation = a;
        L.blur = out ? 0.05f * e : 0.05f * (1.0f - e);
        if (!out) L.opacity = e;
        const double rad = a * 0.017453292519943295;
        // The turned picture must still cover a 16:9 frame.
        L.scale = std::fabs(std::cos(rad)) + std::fabs(std::sin(rad)) * 16.0 / 9.0;
        break;
    }
    case TransitionKind::Cover:
        if (!out) w.come_in();
        break;
    case TransitionKind::PageSlide:
        if (out) {
            L.scale = 1.0 - 0.1 * e64;
            L.darken = 0.5f * e;
        } else {
            w.come_in();
        }
        break;
    case TransitionKind::Squeeze: {
        const bool horizontal =
            slot.direction == TransitionDirection::Left || slot.direction == TransitionDirection::Right;
        const float factor = out ? 1.0f - e : e;
        // squeeze_frame shrinks about the centre, so the picture also has to shift by half of what
        // it lost to stay against its edge. With offsets in frame widths, moving right at e =
        // 0.25, the outgoing picture spans -0.25 to 0.5 from the centre and the incoming one -0.5
        // to -0.25, so they meet without a gap.
        const double off = out ? 0.5 * e64 : -0.5 * (1.0 - e64);
        if (horizontal) {
            L.squeeze_x = factor;
            L.offset_x = off * g.dx;
        } else {
            L.squeeze_y = factor;
            L.offset_y = off * g.dy;
        }
        break;
    }
    case TransitionKind::Heartbeat:
        // The absolute sine gives four pulses over the transition, and q makes them start and end
        // at scale 1.
        L.scale = 1.0 + 0.12 * double(q) * std::fabs(std::sin(4.0 * std::numbers::pi * g.f));
        if (!out) L.opacity = e;
        break;
    case TransitionKind::Roll:
        out ? w.push_out() : w.come_in();
        L.wave = 0.02f * q;
        L.blur = 0.02f * q;
        L.seed = g.n;
        break;
    case TransitionKind::Offset: {
        // Moves in five jumps rather than smoothly: f = 0.5 gives ceil(2.5) / 5 = 0.6. Exactly at
        // f = 0 it is still 0, and the first jump comes right after. The incoming side uses s - 1,
        // so the pair stays joined through the jumps.
        const double s = std::min(std::ceil(5.0 * g.f) / 5.0, 1.0);
        const double k = out ? s : -(1.0 - s);
        L.offset_x = k * g.dx;
        L.offset_y = k * g.dy;
        L.channel_shift = 0.012f * q;
        break;
    }
    case TransitionKind::FilmRoll:
        if (out) {
            w.push_out();
            // The film border grows over the first 15% of the outgoing side and leaves over the
            // last 15% of the incoming one. smooth_ramp clamps its input, so the incoming border
            // stays at full until 0.85.
            L.film = smooth_ramp(g.f / 0.15);
        } else {
            w.come_in();
            L.film = 1.0f - smooth_ramp((g.f - 0.85) / 0.15);
        }
        break;
    default: break;
    }
}

// The kinds that uncover the incoming picture through a shape.
void reveal_look(LookWork& w) {
    TransitionLook& L = w.look;
    const bool out = w.out;
    const float e = w.g.e;
    const double e64 = w.g.e64;
    const Progress& g = w.g;
    switch (w.slot.kind) {
    case TransitionKind::Wipe: w.reveal_in(RevealShape::Wipe); break;
    case TransitionKind::Circle: w.reveal_in(RevealShape::Circle); break;
    case TransitionKind::ClockWipe: w.reveal_in(RevealShape::Clock); break;
    case TransitionKind::Blinds: w.reveal_in(RevealShape::Blinds); break;
    case TransitionKind::Doors: w.reveal_in(RevealShape::Doors); break;
    case TransitionKind::Diagonal: w.reveal_in(RevealShape::Diagonal); break;
    case TransitionKind::Heart: w.reveal_in(RevealShape::Heart); break;
    case TransitionKind::Star: w.reveal_in(RevealShape::Star); break;
    case TransitionKind::Slices: w.reveal_in(RevealShape::Slices); break;
    case TransitionKind::Iris:
        // Unlike the kinds above, both sides carry a shape: the outgoing circle closes to 0 by
        // halfway and the incoming one opens from there, so neither picture is visible at the
        // exact midpoint.
        L.shape = RevealShape::Circle;
        L.reveal = out ? 1.0f - smooth_ramp(2.0 * g.f) : smooth_ramp(2.0 * (g.f - 0.5));
        break;
    case TransitionKind::Spyglass:
        if (out) {
            L.scale = 1.0 + 0.12 * e64;
            L.darken = 0.35f * e;
        } else {
            L.reveal = e;
            L.shape = RevealShape::Circle;
            L.scale = 1.35 - 0.35 * e64;
            L.blur = 0.01f * (1.0f - e);
        }
        break;
    default: break;
    }
}

// The kinds that pass through an effect over the picture.
void effect_look(LookWork& w) {
    TransitionLook& L = w.look;
    const bool out = w.out;
    const float e = w.g.e, p = w.g.p, q = w.g.q, h = w.g.h;
    const Progress& g = w.g;
    switch (w.slot.kind) {
    case TransitionKind::Blur:
        if (out) {
            L.blur = 0.03f * e;
        } else {
            L.opacity = e;
            L.blur = 0.03f * (1.0f - e);
        }
        break;
    case TransitionKind::Flash:
        L.flash = q;
        if (!out) L.opacity = h;
        break;
    case TransitionKind::Glitch:
        L.glitch = q;
        L.channel_shift = 0.012f * q;
        L.seed = g.n;
        if (!out) L.opacity = h;
        break;
    case TransitionKind::RgbSplit:
        if (out) {
            L.channel_shift = 0.025f * e;
        } else {
            L.opacity = e;
            L.channel_shift = 0.025f * (1.0f - e);
        }
        break;
    case TransitionKind::Pixelate:
        L.pixelate = 0.06f * q;
        if (!out) L.opacity = h;
        break;
    case TransitionKind::Shake:
        // The two axes use different frequencies, so the shake does not retrace a simple loop. The
        // raw d may be negative before the start, but q is 0 there and cancels it.
        L.offset_x = 0.03 * double(q) * std::sin(31.0 * g.d);
        L.offset_y = 0.03 * double(q) * std::cos(23.0 * g.d);
        L.scale = 1.0 + 0.08 * double(q);
        L.blur = 0.012f * q;
        // The incoming picture fades in only between 35% and 65% of the transition, around the
        // strongest shaking.
        if (!out) L.opacity = smooth_ramp((g.f - 0.35) / 0.3);
        break;
    case TransitionKind::LightLeak:
        L.leak = q;
        L.leak_pos = p;
        if (!out) L.opacity = e;
        break;
    case TransitionKind::FilmBurn:
        L.burn = q;
        if (!out) L.opacity = h;
        break;
    case TransitionKind::TvOff: {
        // Reaches 1 at halfway on both sides, and the incoming side plays the same collapse in
        // reverse. The height is squeezed while r runs from 0 to 0.6 and the width from 0.6 to 1,
        // so the picture first becomes a line and then a dot. The factors stop at 0.005 and 0.01
        // instead of 0.
        const float r = out ? std::min(2.0f * p, 1.0f) : std::min(2.0f * (1.0f - p), 1.0f);
        if (r > 0.0f) {
            const float a = smooth01(r / 0.6f);
            const float b = smooth01((r - 0.6f) / 0.4f);
            L.squeeze_y = 1.0f - 0.995f * a;
            L.squeeze_x = 1.0f - 0.99f * b;
            L.flash = 0.8f * a;
        }
        if (!out) L.opacity = h;
        break;
    }
    case TransitionKind::Rewind:
        L.vhs = q;
        L.seed = g.n;
        L.channel_shift = 0.014f * q;
        L.blur = 0.008f * q;
        L.offset_y = 0.015 * double(q) * std::sin(38.0 * std::max(g.d, 0.0));
        L.scale = 1.0 + 0.06 * double(q);
        if (!out) L.opacity = h;
        break;
    case TransitionKind::Flashback:
        L.wave = 0.012f * q;
        L.blur = 0.014f * q;
        L.flash = 0.3f * q;
        L.seed = g.n;
        if (!out) L.opacity = e;
        break;
    default: break;
    }
}

// Soft and Bold weaken or strengthen the effects of the kinds that have them.
void apply_strength(TransitionLook& L, const TransitionSlot& slot) {
    if (scales_with_strength(slot.kind) && slot.strength != TransitionStrength::Normal) {
        const float k = slot.strength == TransitionStrength::Soft ? 0.5f : 1.7f;
        L.blur *= k;
        L.channel_shift *= k;
        L.wave *= k;
        // Amounts used as a mixing share are capped at 1, while blur, shifts, wave and block size
        // are lengths and may grow freely.
        L.darken = std::min(k * L.darken, 1.0f);
        L.leak = std::min(k * L.leak, 1.0f);
        // These are raised by Bold but not lowered by Soft, so at Soft a Flash still reaches full
        // white at its midpoint cut. With Bold the cap makes a plateau: 1.7 * q stays at 1 from q
        // = 0.59 up.
        if (slot.strength == TransitionStrength::Bold) {
            L.flash = std::min(k * L.flash, 1.0f);
            L.glitch = std::min(k * L.glitch, 1.0f);
            L.vhs = std::min(k * L.vhs, 1.0f);
            L.burn = std::min(k * L.burn, 1.0f);
            L.pixelate *= k;
        }
    }
}

}  // namespace trx_detail

// A slot with no side gets the default look. Any other side that is not Outgoing is treated as
// incoming. Each kind is handled by just one of the three look functions, so their order does not
// matter, but the strength step has to come last.
TransitionLook transition_look_at(const TransitionSlot& slot, double t) {
    using namespace trx_detail;
    if (slot.side == TransitionSide::None) return TransitionLook{};
    LookWork w{.slot = slot, .g = progress_of(slot, t), .out = slot.side == TransitionSide::Outgoing, .look = {}};
    w.look.direction = slot.direction;
    motion_look(w);
    reveal_look(w);
    effect_look(w);
    apply_strength(w.look, slot);
    return w.look;
}

// Lets a caller skip a layer that would draw nothing. A NaN opacity or reveal also counts as not
// visible.
bool transition_look_visible(const TransitionLook& look) { return look.opacity > 0.0f && look.reveal > 0.0f; }

// A wipe is a plain rectangle, so it is given as a window in frame fractions, in the order left,
// top, right, bottom, and apply_layer_transition leaves it out of its per-pixel shapes. The window
// grows from the side opposite the movement: Left at reveal 0.25 gives 0.75 to 1 across. Other
// shapes get the default window.
WipeWindow wipe_window(const TransitionLook& look) {
    if (look.shape != RevealShape::Wipe) return {};
    const float r = fxp::unit_clamp(look.reveal);
    switch (look.direction) {
    case TransitionDirection::Left: return {1.0f - r, 0.0f, 1.0f, 1.0f};
    case TransitionDirection::Right: return {0.0f, 0.0f, r, 1.0f};
    case TransitionDirection::Up: return {0.0f, 1.0f - r, 1.0f, 1.0f};
    case TransitionDirection::Down: return {0.0f, 0.0f, 1.0f, r};
    }
    return {};
}

// ---- whole-buffer kernels ----

namespace trx_detail {

// The colour bytes of every whole pixel mapped through a 256-entry table; alpha untouched. A table
// holds exactly the per-byte float result, so this is only a faster way to the same bytes.
void map_colour_bytes(std::span<uint8_t> bgra, const std::array<uint8_t, 256>& table) {
    // Stepping by four relies on each piece starting on a pixel boundary; otherwise alpha would be
    // mapped as a colour. The bound i + 3 < n skips a trailing partial pixel.
    fxp::for_chunks(bgra, [&](std::span<uint8_t> piece, std::size_t) {
        uint8_t* p = piece.data();
        const std::size_t n = piece.size();
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            p[i] = table[p[i]];
            p[i + 1] = table[p[i + 1]];
            p[i + 2] = table[p[i + 2]];
        }
    });
}

}  // namespace trx_detail

void scale_colour_bytes(std::span<uint8_t> bgra, float factor) {
    std::array<uint8_t, 256> table;
    for (int v = 0; v < 256; ++v) table[std::size_t(v)] = fxp::store_r(float(v) * factor);
    trx_detail::map_colour_bytes(bgra, table);
}

void mix_toward_white(std::span<uint8_t> bgra, float amount) {
    std::array<uint8_t, 256> table;
    // Closes the given share of each byte's distance to 255: a byte of 55 at amount 0.5 becomes
    // 155.
    for (int v = 0; v < 256; ++v) table[std::size_t(v)] = fxp::store_r(float(v) + (255.0f - float(v)) * amount);
    trx_detail::map_colour_bytes(bgra, table);
}

void whiten_frame(RgbaFrame& frame, float amount) {
    // Written as a negated comparison so that a NaN amount also returns here.
    if (!(amount > 0.0f) || !frame.is_valid()) return;
    mix_toward_white(frame.data, std::min(amount, 1.0f));
}

// Replaces each block with the mean of its pixels, alpha included. The block side is a share of
// the frame's width for both axes, so full blocks are square: 0.06 of 1920 gives 115 pixels.
void pixelate_frame(RgbaFrame& frame, float amount) {
    if (!fxp::usable(frame)) return;
    const uint64_t s = base::round_to<uint64_t>(double(amount) * double(frame.width));
    // A block of one pixel would be its own mean, and a size of 0 would divide by zero in the grid
    // below.
    if (s <= 1) return;
    const uint32_t W = frame.width, H = frame.height;
    // The grid is anchored at the centre, so edge blocks may be partial. A block wider than the frame cuts it
    // as the frame's own size does.
    const auto block = static_cast<uint32_t>(std::min<uint64_t>(s, std::max(W, H)));
    // The remainder is where the first grid line falls. For n = 10 and block = 4 it is 5 % 4 = 1,
    // giving lines at 1, 5 and 9, one of them on the centre.
    const auto bands_of = [block](uint32_t n) { return row_bands(n, (n / 2) % block, block); };
    const std::vector<RowBand> cols = bands_of(W), rows = bands_of(H);
    // Each task owns whole bands of rows and writes only inside them, so no two tasks touch the
    // same pixel.
    base::parallel_chunks(rows.size(), 1, [&](std::size_t b0, std::size_t b1) {
        for (std::size_t band = b0; band < b1; ++band) {
            const uint32_t y0 = rows[band].first, y1 = rows[band].end;
            for (const RowBand& col : cols) {
                const uint32_t x0 = col.first, x1 = col.end;
                uint64_t sum[4] = {0, 0, 0, 0};
                for (uint32_t y = y0; y < y1; ++y) {
                    const uint8_t* px = fxp::row_ptr(frame, y) + std::size_t(x0) * 4;
                    for (uint32_t x = x0; x < x1; ++x, px += 4)
                        for (int k = 0; k < 4; ++k) sum[k] += px[k];
                }
                const uint64_t count = uint64_t(y1 - y0) * (x1 - x0);
                uint8_t mean[4];
                // Rounds down. The division relies on no band being empty.
                for (int k = 0; k < 4; ++k) mean[k] = uint8_t(sum[k] / count);
                for (uint32_t y = y0; y < y1; ++y) {
                    uint8_t* px = fxp::row_ptr(frame, y) + std::size_t(x0) * 4;
                    for (uint32_t x = x0; x < x1; ++x, px += 4) std::copy(mean, mean + 4, px);
                }
            }
        }
    });
}

// Moves blue right and red left by n pixels while green and alpha stay put; a negative n swaps the
// two. With n = 3, pixel 10 takes its blue from pixel 7 and its red from pixel 13, and reads past
// an edge repeat the edge pixel.
void channel_split_px(RgbaFrame& frame, int64_t n) {
    if (n == 0 || !fxp::usable(frame)) return;
    const int64_t W = frame.width;
    n = std::clamp<int64_t>(n, -W, W);  // any larger shift reads the same edge pixels
    fxp::for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* row = fxp::row_ptr(frame, y);
        // Reading from a copy is needed because the row is overwritten from the left, and blue
        // would otherwise be taken from pixels already changed.
        const std::vector<uint8_t> copy(row, row + W * 4);
        for (int64_t i = 0; i < W; ++i) {
            row[i * 4 + 0] = copy[std::size_t(fxp::clamp_index(i - n, W)) * 4 + 0];
            row[i * 4 + 2] = copy[std::size_t(fxp::clamp_index(i + n, W)) * 4 + 2];
        }
    });
}

void channel_split(RgbaFrame& frame, float amount) {
    if (!(amount > 0.0f)) return;
    channel_split_px(frame, base::round_to<int64_t>(double(amount) * double(frame.width)));
}

namespace trx_detail {

// Unsigned overflow wraps by definition, and this hash relies on it.
uint32_t vt_mix(uint32_t z) {
    z ^= z >> 15;
    z *= 0x2c1b3c6du;
    return z;
}
// Uses 16 bits of the hash and divides by 65535, so both 0 and 1 can come out.
float vt_unit(uint32_t z) { return float((z ^ (z >> 12)) & 0xFFFFu) / 65535.0f; }
uint32_t vt_u32(float v) { return base::saturating_cast<uint32_t>(double(v)); }
// Stays in 0 to 1 for negative input too: -0.25 gives 0.75.
float fract(float v) { return v - std::floor(v); }

// Shifts whole horizontal bands sideways. All rows in one of the 30 bands get the same hash and so
// the same shift, and a new seed picks new bands.
void glitch_rows(RgbaFrame& frame, float glitch, uint32_t seed) {
    const int64_t W = frame.width;
    const uint32_t H = frame.height;
    // The largest shift, 12% of the width at full glitch, or about 230 pixels at 1920.
    const float m = glitch * (float(W) * 0.12f);
    for_rows(frame.width, H, [&](uint32_t y) {
        const uint64_t b = uint64_t(y) * 30 / H;
        const uint64_t k = hash64(b, seed);
        // The hash remainder acts as a dice roll: at glitch 1 about 60% of the bands move, at 0.5
        // about 30%.
        if (!(float(k % 1000) < glitch * 600.0f)) return;
        // Takes higher bits than the roll above, so that size and direction are not tied to
        // whether the band moves. The result runs from -1 to 1 in steps of 0.001.
        const float frac = float((k >> 20) % 2001) / 1000.0f - 1.0f;
        const int64_t shift = std::clamp<int64_t>(base::round_to<int64_t>(double(frac * m)), -W, W);
        if (shift == 0) return;
        uint8_t* row = row_ptr(frame, y);
        const std::vector<uint8_t> copy(row, row + W * 4);
        for (int64_t j = 0; j < W; ++j) {
            const std::size_t src = std::size_t(clamp_index(j - shift, W)) * 4;
            std::copy(copy.begin() + long(src), copy.begin() + long(src) + 4, row + j * 4);
        }
    });
}

void wave_rows(RgbaFrame& frame, float wave, uint32_t seed) {
    const int64_t W = frame.width;
    const uint32_t H = frame.height;
    for_rows(frame.width, H, [&](uint32_t y) {
        // Five full sine waves fit down the frame, and each seed step moves the phase by half a
        // radian, which makes the wave travel.
        const float arg = float(seed) * 0.5f + float(y) / float(H) * kTwoPiF * 5.0f;
        const int64_t shift =
            std::clamp<int64_t>(base::round_to<int64_t>(double(std::sin(arg) * wave * float(W))), -W, W);
        if (shift == 0) return;
        uint8_t* row = row_ptr(frame, y);
        const std::vector<uint8_t> copy(row, row + W * 4);
        for (int64_t x = 0; x < W; ++x) {
            const std::size_t src = std::size_t(clamp_index(x - shift, W)) * 4;
            std::copy(copy.begin() + long(src), copy.begin() + long(src) + 4, row + x * 4);
        }
    });
}

void light_leak_rows(RgbaFrame& frame, float leak, float leak_pos) {
    const uint32_t W = frame.width, H = frame.height;
    // Carries the centre of the glow from -0.3 to 1.3. The slanted coordinate it is compared with
    // runs from 0 to about 1.1, so the bright line starts and ends outside the frame.
    const float c = 1.6f * leak_pos - 0.3f;
    for_rows(W, H, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        for (uint32_t x = 0; x < W; ++x, px += 4) {
            const float s = float(x) / float(W) * 0.8f + float(y) / float(H) * 0.3f - c;
            const float r = s / 0.28f;
            const float g = std::exp(-(r * r));
            // The constant 0.3 tints the whole frame even far from the glow. At leak 1 the weights
            // for red, green and blue are 1, 0.9 and 0.8 in the centre but 0.3, 0.18 and 0.06 far
            // away, so the light goes from nearly white to orange.
            const float i = (0.7f * g + 0.3f) * leak;
            px[kR] = screen(px[kR], i);
            px[kG] = screen(px[kG], (0.3f * g * leak + 0.6f) * i);
            px[kB] = screen(px[kB], (0.6f * g * leak + 0.2f) * i);
        }
    });
}

void burn_rows(RgbaFrame& frame, float burn) {
    const uint32_t W = frame.width, H = frame.height;
    // The burn spreads from a point near the lower left, and its radius grows from 0.15 to 1.75 in
    // frame fractions, enough to pass the far corner.
    const float R = 1.6f * burn + 0.15f;
    for_rows(W, H, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const float v = float(y) / float(H);
        for (uint32_t x = 0; x < W; ++x, px += 4) {
            const float u = float(x) / float(W);
            const float dist = std::sqrt((u - 0.1f) * (u - 0.1f) + (v - 0.9f) * (v - 0.9f));
            // Full strength out to a fifth of the radius, then falling to 0 at the radius. The
            // sine and cosine product bends the distance by up to 15% so the edge is not a clean
            // curve.
            const float w =
                unit_clamp((1.0f - (1.0f + 0.15f * std::sin(11.0f * u) * std::cos(9.0f * v)) * dist / R) / 0.8f);
            const float m = w * w * (3.0f - 2.0f * w);
            if (!(m > 0.0f)) continue;
            // Blue falls off fastest and red slowest: m = 0.5 gives 0.225, 0.35 and 0.5, so the
            // rim is reddish and the core nearly white.
            px[kB] = screen(px[kB], 0.9f * m * m);
            px[kG] = screen(px[kG], (0.5f * m + 0.45f) * m);
            px[kR] = screen(px[kR], m);
        }
    });
    const float b2 = burn * burn;
    // The fourth power holds the whitening back until the peak: burn 0.5 gives about 0.06 and burn
    // 1 gives 0.95, which hides the cut between the pictures at halfway.
    const float white = std::min(0.95f * b2 * b2, 1.0f);
    if (white > 0.0f) mix_toward_white(frame.data, white);
}

void film_rows(RgbaFrame& frame, float film) {
    const uint32_t W = frame.width, H = frame.height;
    const float a = std::min(film, 1.0f);
    // Side strips are 7% of the width, the top and bottom bars 3.5% of the height, and the hole
    // spacing an eighth of the height, which puts eight holes on each side.
    const float S = 0.07f * float(W), B = 0.035f * float(H), T = 0.125f * float(H);
    for_rows(W, H, [&](uint32_t y) {
        const float yc = float(y) + 0.5f;
        const bool bar = yc < B || yc > float(H) - B;
        const float yp = std::fmod(yc, T);
        uint8_t* px = row_ptr(frame, y);
        for (uint32_t x = 0; x < W; ++x, px += 4) {
            const float xc = float(x) + 0.5f;
            // Distance to the nearer side edge, so one test serves both strips and the holes
            // mirror each other.
            const float e = std::min(xc, float(W) - xc);
            const float t = (bar || e < S) ? 1.0f - 0.94f * a : 1.0f;
            const bool hole = e < S && std::fabs(e - 0.5f * S) < 0.28f * S && std::fabs(yp - 0.5f * T) < 0.16f * T;
            const float k = hole ? 0.85f * a : 0.0f;
            // Outside the border t is 1 and k is 0, so the picture keeps its bytes. In a hole the
            // darkened pixel is mixed towards a light grey of 235 by up to 85%.
            for (int c = 0; c < 3; ++c) px[c] = store(float(px[c]) * t * (1.0f - k) + 235.0f * k);
        }
    });
}

// Signed coverage in pixels of the reveal shape at pixel centre (X, Y).
struct ShapeCtx {
    float W, H, r, cx, cy, Dg;
    RevealShape shape;
    TransitionDirection dir;
};

// The eight slices start one after another: slice k waits until reveal k / 32 and takes 0.75 to
// cross, so slice 0 is done at 0.75 and slice 7 at about 0.97. Even slices fill from the left and
// odd ones from the right.
float slice_cover(const ShapeCtx& c, int k, float X) {
    const float sk = smooth01((c.r - float(k) / 32.0f) / 0.75f);
    const float t = (k % 2 == 0) ? c.W * sk - X + 0.5f : c.W * sk - (c.W - X) + 0.5f;
    return unit_clamp(t);
}

// The result is not clamped; the caller does that. Adding 0.5 to the distance inside the edge
// gives a pixel whose centre lies right on the edge half coverage, which smooths the outline.
float shape_t(const ShapeCtx& c, float X, float Y, uint32_t y) {
    switch (c.shape) {
    case RevealShape::Wipe: return 1.0f;
    case RevealShape::Circle: {
        const float dx = X - c.cx, dy = Y - c.cy;
        return c.r * c.Dg - std::sqrt(dx * dx + dy * dy) + 0.5f;
    }
    case RevealShape::Clock: {
        const float u = X - c.cx, v = Y - c.cy;
        // Passing (u, -v) puts 0 at twelve o'clock and turns clockwise, and removing the floor
        // maps the left half to 0.5 to 1. Three o'clock is 0.25.
        float a = std::atan2(u, -v) / kTwoPiF;
        a = a - std::floor(a);
        const float rho = std::sqrt(u * u + v * v);
        // Multiplying the angle by the circumference turns it into pixels along the arc, so the
        // edge is equally sharp at each radius. The minimum of 1 keeps the centre from losing its
        // edge.
        return (c.r - a) * kTwoPiF * std::max(rho, 1.0f) + 0.5f;
    }
    case RevealShape::Blinds: {
        const bool across = c.dir == TransitionDirection::Left || c.dir == TransitionDirection::Right;
        const float z = (across ? c.W : c.H) / 10.0f;
        const float g = (across ? X : Y) / z;
        const float fr = g - std::trunc(g);
        const bool forward = c.dir == TransitionDirection::Right || c.dir == TransitionDirection::Down;
        return forward ? z * (c.r - fr) + 0.5f : z * (c.r - (1.0f - fr)) + 0.5f;
    }
    case RevealShape::Doors: return c.r * c.cx - std::fabs(X - c.cx) + 0.5f;
    // The edge is a soft band 0.08 wide. The factor 1.08 pushes it fully past the last corner: at
    // r = 1 the bottom right gives (1.08 - 1) / 0.08 = 1, and at r = 0 no pixel is above 0.
    case RevealShape::Diagonal: return (1.08f * c.r - 0.5f * (Y / c.H + X / c.W)) / 0.08f;
    case RevealShape::Heart: {
        const float z = std::max(c.r * c.Dg * 1.3f, 1.0f);
        const float P = (X - c.cx) / z, Q = (c.cy - Y) / z + 0.15f;
        const float A = P * P, Bq = Q * Q + A - 1.0f;
        const float Q3 = Q * Q * Q;
        // The heart is the curve (P² + Q² - 1)³ = P²Q³, and F is negative inside it. F is no
        // distance, so it is divided by the length of its gradient and multiplied by z to
        // approximate pixels. The floor of 0.05 guards points where the gradient vanishes.
        const float F = Bq * Bq * Bq - A * Q3;
        const float gx = 6.0f * P * Bq * Bq - 2.0f * P * Q3, gy = 6.0f * Q * Bq * Bq - 3.0f * A * Q * Q;
        const float G = std::sqrt(gx * gx + gy * gy);
        return 0.5f - F / std::max(G, 0.05f) * z;
    }
    case RevealShape::Star: {
        // The notches lie at half the outer radius, so at full reveal they sit at 1.075 times the
        // corner distance and the star covers the frame.
        const float R = std::max(c.r * c.Dg * 2.15f, 1.0f);
        const float sector = kTwoPiF / 5.0f;
        float ang = std::atan2(Y - c.cy, X - c.cx) - c.r * kPiF;
        // fmod keeps the sign of its input, so negative angles are lifted by one sector. The angle
        // is then mirrored within the sector, leaving a single straight edge to solve for, from a
        // tip at 0 to a notch at 36 degrees.
        ang = std::fmod(ang, sector);
        if (ang < 0.0f) ang += sector;
        const float th = std::min(ang, sector - ang);
        const float C = -0.5f * R * 0.58778524f;
        // Intersects the pixel's ray with the line from tip to notch: th = 0 gives an edge of R,
        // and 36 degrees gives R / 2.
        const float den = std::sin(th) * (0.5f * R * 0.809017f - R) + std::cos(th) * C;
        const float edge = std::fabs(den) > 1e-6f ? R * C / den : R;
        const float dx = X - c.cx, dy = Y - c.cy;
        return edge - std::sqrt(dx * dx + dy * dy) + 0.5f;
    }
    case RevealShape::Slices: {
        // The row's share of each slice it overlaps.
        const float a = float(y) * 8.0f / c.H, b = float(y + 1) * 8.0f / c.H;
        const int k0 = std::clamp(int(std::floor(a)), 0, 7);
        // Taking ceil minus 1 keeps a row that ends right on a boundary out of the next slice.
        const int k1 = std::clamp(int(std::ceil(b)) - 1, k0, 7);
        if (k0 == k1) return slice_cover(c, k0, X);
        float cov = 0.0f;
        for (int k = k0; k <= k1; ++k) {
            const float lo = std::max(a, float(k)), hi = std::min(b, float(k + 1));
            // Weights each slice by how much of the row it takes. With H = 12, row 1 spans 0.67 to
            // 1.33, so slices 0 and 1 count half each.
            if (hi > lo) cov += (hi - lo) / (b - a) * slice_cover(c, k, X);
        }
        return cov;
    }
    }
    return 1.0f;
}

void reveal_rows(RgbaFrame& frame, const TransitionLook& look) {
    ShapeCtx c{};
    c.W = float(frame.width);
    c.H = float(frame.height);
    c.r = std::max(look.reveal, 0.0f);
    c.cx = c.W / 2.0f;
    c.cy = c.H / 2.0f;
    c.Dg = std::sqrt(c.cx * c.cx + c.cy * c.cy);
    c.shape = look.shape;
    c.dir = look.direction;
    for_rows(frame.width, frame.height, [&](uint32_t y) {
        uint8_t* px = row_ptr(frame, y);
        const float Y = float(y) + 0.5f;
        for (uint32_t x = 0; x < frame.width; ++x, px += 4) {
            const float cov = unit_clamp(shape_t(c, float(x) + 0.5f, Y, y));
            // Coverage multiplies the alpha already there, so transparent parts of the layer stay
            // transparent. Colour is not touched.
            if (cov < 1.0f) px[kA] = store_r(cov * float(px[kA]));
        }
    });
}

// Shrinks the picture about the centre and leaves the frame size as it was, with transparent
// pixels around it. Factors above 1 count as 1. At 1920 wide, a factor of 0.25 gives 480 pixels
// starting at column 720.
void squeeze_frame(RgbaFrame& frame, float sx, float sy) {
    sx = std::min(sx, 1.0f);
    sy = std::min(sy, 1.0f);
    if (sx >= 1.0f && sy >= 1.0f) return;
    const uint32_t W = frame.width, H = frame.height;
    const uint32_t w = base::round_to<uint32_t>(double(std::max(sx, 0.0f) * float(W)));
    const uint32_t h = base::round_to<uint32_t>(double(std::max(sy, 0.0f) * float(H)));
    RgbaFrame out;
    out.width = W;
    out.height = H;
    out.time = frame.time;
    out.data.assign(frame.data.size(), 0);
    // A side that rounds to 0 pixels, or a resample that does not return the requested size,
    // leaves the frame fully transparent.
    if (w > 0 && h > 0) {
        const RgbaFrame scaled = (w == W && h == H) ? frame : frame_resample_region(frame, w, h, 0, w, 0, h);
        if (scaled.width == w && scaled.height == h && scaled.is_valid()) {
            const uint32_t x0 = (W - w) / 2, y0 = (H - h) / 2;
            for (uint32_t y = 0; y < h; ++y)
                std::copy_n(row_ptr(scaled, y), std::size_t(w) * 4, row_ptr(out, y0 + y) + std::size_t(x0) * 4);
        }
    }
    frame = std::move(out);
}

}  // namespace trx_detail

// Imitates a badly tracked tape: lines shift sideways, two noisy bands roll through the height,
// and odd rows darken. Colours move but alpha stays in place, so the layer's outline does not
// tear.
void vhs_tracking(RgbaFrame& frame, float amount, uint32_t seed) {
    using namespace trx_detail;
    if (!(amount > 0.0f) || !usable(frame)) return;
    const int64_t W = frame.width;
    const uint32_t H = frame.height;
    // Two separate noise streams from one seed, so that the fine line jitter does not follow the
    // tearing and grain.
    const uint32_t seed_rot = std::rotl(seed * 0x85ebca6bu, 13);
    const uint32_t seed55_rot = std::rotl((seed ^ 0x55u) * 0x85ebca6bu, 13);
    for_rows(frame.width, H, [&](uint32_t y) {
        const float v = float(y) / float(H);
        // Position within a rolling band. The factor 2 fits two bands into the height, and each
        // seed step moves them by 0.11 of a band.
        const float o = fract(float(seed) * 0.11f + 2.0f * v);
        // Band strength climbs until o = 0.06, holds until 0.12 and has faded out by 0.4.
        const float D = smooth01(std::min(o / 0.06f, 1.0f)) *
                        (1.0f - smooth01(std::min(std::max((o - 0.12f) / 0.28f, 0.0f), 1.0f)));
        const float r2 = vt_unit(vt_mix(seed55_rot ^ (vt_u32(v * 360.0f) * 0x9e3779b1u)));
        const float r1 = vt_unit(vt_mix((vt_u32(v * 180.0f) * 0x9e3779b1u) ^ seed_rot));
        // Adds a slow sway, a small jitter on all lines, and a tear of up to 16% of the width that
        // D confines to the bands.
        const float shift_f = (0.006f * std::sin(1.7f * float(seed) + 0.35f * float(y)) + 0.012f * (r2 - 0.5f) +
                               0.32f * (r1 - 0.5f) * D) *
                              amount * float(W);
        const int64_t E = std::clamp<int64_t>(base::round_to<int64_t>(double(shift_f)), -W, W);
        const float O = 0.7f * D * amount;
        // A bright streak inside the band, strongest at o = 0.08 and gone 0.03 to either side.
        const float L = 0.7f * amount * smooth01((std::fabs(o - 0.08f) - 0.03f) / -0.03f);
        const float P = (y % 2 == 1) ? 1.0f - 0.18f * amount : 1.0f;
        uint8_t* row = row_ptr(frame, y);
        const std::vector<uint8_t> copy(row, row + W * 4);
        uint32_t hh = y * 0xd1b76c81u;
        // The hash input has to advance once per pixel, even where no noise is drawn, so that the
        // grain depends only on position and seed.
        for (int64_t x = 0; x < W; ++x, hh += 0x9e3779b1u) {
            uint8_t* px = row + x * 4;
            const std::size_t src = std::size_t(clamp_index(x - E, W)) * 4;
            for (int c = 0; c < 3; ++c) px[c] = copy[src + std::size_t(c)];
            if (O > 0.0f) {
                const float g = vt_unit(vt_mix(hh ^ seed_rot)) * 255.0f * O;
                for (int c = 0; c < 3; ++c) px[c] = store(float(px[c]) * (1.0f - O) + g);
            }
            for (int c = 0; c < 3; ++c) px[c] = store((255.0f - float(px[c])) * L + P * float(px[c]));
        }
    });
}

// Applies the look in place. The order matters: the film border comes after the shifts and waves,
// so its edges stay straight, and the squeeze comes last, so that it shrinks the finished picture
// with its reveal shape.
void apply_layer_transition(RgbaFrame& frame, const TransitionLook& look) {
    using namespace trx_detail;
    if (frame.width <= 1 || frame.height <= 1 || !frame.is_valid()) return;
    // A finished reveal needs no pass, and a wipe is left to wipe_window.
    const bool shape_pending = look.shape != RevealShape::Wipe && look.reveal < 1.0f;
    const bool squeezes = look.squeeze_x < 1.0f || look.squeeze_y < 1.0f;
    // With nothing to do the frame is returned byte for byte as it came, without a pass over its
    // pixels. An effect added below needs its test here too, or it is skipped when used alone.
    if (!squeezes && !(look.darken > 0) && !(look.leak > 0) && !(look.burn > 0) && !(look.pixelate > 0) &&
        !(look.channel_shift > 0) && !(look.glitch > 0) && !(look.vhs > 0) && !(look.film > 0) && !(look.wave > 0) &&
        !shape_pending)
        return;
    if (look.darken > 0.0f) scale_colour_bytes(frame.data, 1.0f - std::min(look.darken, 1.0f));
    if (look.leak > 0.0f) light_leak_rows(frame, look.leak, look.leak_pos);
    if (look.burn > 0.0f) burn_rows(frame, look.burn);
    if (look.pixelate > 0.0f) pixelate_frame(frame, look.pixelate);
    if (look.channel_shift > 0.0f) channel_split(frame, look.channel_shift);
    if (look.glitch > 0.0f) glitch_rows(frame, look.glitch, look.seed);
    if (look.vhs > 0.0f) vhs_tracking(frame, look.vhs, look.seed);
    if (look.wave > 0.0f) wave_rows(frame, look.wave, look.seed);
    if (look.film > 0.0f) film_rows(frame, look.film);
    if (shape_pending) reveal_rows(frame, look);
    if (squeezes) squeeze_frame(frame, look.squeeze_x, look.squeeze_y);
}

}  // namespace media
