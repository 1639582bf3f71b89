/*
 * Ties clip effect settings to the kernels that change the pixels and holds the rules on which
 * settings each kind uses. A caller can shape an effect for a moment in the clip with
 * effect_faded_at and effect_time, then give the result to apply_effects. That clamps the
 * settings, turns them into kernel parameters, runs one kernel in place through a switch and
 * blends the outcome with the original pixels. The kind tables, the caps and the two kind tests
 * depend on each other and have to agree. The blend mode functions at the end are separate from
 * this path.
 */
#include "media/effects/effects.hpp"

#include "media/color_tables.hpp"
#include "media/effects/hash.hpp"
#include "media/effects/kernels.hpp"
#include "media/effects/pixel_ops.hpp"
#include "media/effects/transition.hpp"

#include <algorithm>
#include <vector>

namespace media {

namespace efx_detail {

using K = ClipEffectKind;
using S = EffectSlot;

// One list per family of kinds that share the same settings. Ease is in each of them, which is why
// clip_effect_for_kind can carry it over without asking.
constexpr S kSlotsShake[] = {S::Strength, S::Speed, S::Ease};
constexpr S kSlotsTimed[] = {S::Strength, S::Speed, S::Mix, S::Ease};
constexpr S kSlotsStill[] = {S::Strength, S::Mix, S::Ease};
constexpr S kSlotsMirror[] = {S::Mix, S::Ease};
constexpr S kSlotsTimedColour[] = {S::Strength, S::Speed, S::Colour, S::Mix, S::Ease};
constexpr S kSlotsStillColour[] = {S::Strength, S::Colour, S::Mix, S::Ease};
constexpr S kSlotsParticles[] = {S::Strength, S::Speed, S::Amount, S::Size, S::Colour, S::Seed, S::Mix, S::Ease};
constexpr S kSlotsRain[] = {S::Strength, S::Speed, S::Amount, S::Angle, S::Colour, S::Seed, S::Mix, S::Ease};
constexpr S kSlotsSnow[] = {S::Strength, S::Speed, S::Amount, S::Size, S::Angle, S::Seed, S::Mix, S::Ease};
constexpr S kSlotsSmoke[] = {S::Strength, S::Speed, S::Amount, S::Size, S::Angle, S::Colour, S::Seed, S::Mix, S::Ease};
constexpr S kSlotsCentred[] = {S::Strength, S::Speed, S::Size, S::Colour, S::Centre, S::Seed, S::Mix, S::Ease};
constexpr S kSlotsSwarm[] = {S::Strength, S::Speed, S::Amount, S::Size, S::Colour, S::Centre, S::Seed, S::Mix, S::Ease};
constexpr S kSlotsFisheye[] = {S::Strength, S::Centre, S::Mix, S::Ease};
constexpr S kSlotsWarp[] = {S::Strength, S::Speed, S::Centre, S::Mix, S::Ease};
constexpr S kSlotsLines[] = {S::Strength, S::Speed, S::Amount, S::Colour, S::Centre, S::Seed, S::Mix, S::Ease};

// Single source for which settings a kind has. The kinds without Speed are the ones
// effect_kind_is_still names, and the kinds without Mix are those of effect_kind_is_full_mix, so a
// new kind has to be placed consistently in all three.
std::span<const S> slots_of(K k) {
    switch (k) {
    case K::Glitch:
    case K::CameraShake:
    case K::Heartbeat:
    case K::Ghost: return kSlotsShake;
    case K::Vhs:
    case K::OldFilm:
    case K::BwFlash:
    case K::Strobe:
    case K::OldTv:
    case K::BlurPulse:
    case K::Rewind: return kSlotsTimed;
    case K::RgbSplit:
    case K::ZoomBlur:
    case K::ChromaticAberration:
    case K::Pixelate:
    case K::Posterize:
    case K::DreamGlow:
    case K::CinemaBars: return kSlotsStill;
    case K::Mirror:
    case K::MirrorFour: return kSlotsMirror;
    case K::LightLeak:
    case K::FilmBurn: return kSlotsTimedColour;
    case K::Duotone:
    case K::NeonGlow:
    case K::LensStreak: return kSlotsStillColour;
    case K::Sparkle:
    case K::Embers: return kSlotsParticles;
    case K::Rain: return kSlotsRain;
    case K::Snow: return kSlotsSnow;
    case K::Smoke: return kSlotsSmoke;
    case K::Lightning:
    case K::EnergyRing: return kSlotsCentred;
    case K::ElectricSparks:
    case K::MagicParticles: return kSlotsSwarm;
    case K::Fisheye: return kSlotsFisheye;
    case K::Squish:
    case K::Vertigo: return kSlotsWarp;
    case K::SpeedLines: return kSlotsLines;
    }
    // Reached for a value outside the cases above; the empty list makes has_slot answer false for
    // each slot.
    return {};
}

bool has_slot(K k, S s) {
    const auto slots = slots_of(k);
    return std::find(slots.begin(), slots.end(), s) != slots.end();
}

// Runs the kernel of one kind in place. It expects s from 0 to 1 and tau already scaled by speed,
// as apply_effects prepares them; a value without a case changes nothing.
void dispatch(K kind, bool handheld, RgbaFrame& f, float s, double tau, const EffectParams& p) {
    switch (kind) {
    case K::Glitch: apply_glitch(f, s, tau); break;
    case K::Vhs: apply_vhs(f, s, tau); break;
    case K::RgbSplit: channel_split(f, 0.012f * s); break;
    case K::CameraShake: handheld ? apply_handheld_shake(f, s, tau) : apply_camera_shake(f, s, tau); break;
    case K::LightLeak: apply_light_leak(f, s, tau, p); break;
    case K::FilmBurn: apply_film_burn(f, s, tau, p); break;
    case K::OldFilm: apply_old_film(f, s, tau); break;
    case K::ZoomBlur: apply_zoom_blur(f, s); break;
    case K::Mirror: apply_mirror(f); break;
    case K::MirrorFour: apply_mirror_four(f); break;
    case K::BwFlash: apply_bw_flash(f, s, tau); break;
    case K::Strobe: apply_strobe(f, s, tau); break;
    case K::Sparkle: apply_sparkle(f, s, tau, p); break;
    case K::ChromaticAberration: apply_chromatic_aberration(f, s); break;
    // The argument grows from 1/110 near zero strength to 1/30 at full strength.
    case K::Pixelate: pixelate_frame(f, std::min(1.0f / (110.0f - 80.0f * s), 0.5f)); break;
    case K::Posterize: apply_posterize(f, s); break;
    case K::Duotone: apply_duotone(f, s, p); break;
    case K::NeonGlow: apply_neon_glow(f, s, p); break;
    case K::Rain: apply_rain(f, s, tau, p); break;
    case K::Snow: apply_snow(f, s, tau, p); break;
    case K::Heartbeat: apply_heartbeat(f, s, tau); break;
    case K::Ghost: apply_ghost(f, s, tau); break;
    case K::OldTv: apply_old_tv(f, s, tau); break;
    case K::BlurPulse: apply_blur_pulse(f, s, tau); break;
    case K::Lightning: apply_lightning(f, s, tau, p); break;
    case K::ElectricSparks: apply_electric_sparks(f, s, tau, p); break;
    case K::Embers: apply_embers(f, s, tau, p); break;
    case K::Smoke: apply_smoke(f, s, tau, p); break;
    case K::EnergyRing: apply_energy_ring(f, s, tau, p); break;
    case K::MagicParticles: apply_magic_particles(f, s, tau, p); break;
    case K::Rewind: apply_rewind(f, s, tau); break;
    case K::Fisheye: apply_fisheye(f, s, p); break;
    case K::Squish: apply_squish(f, s, tau, p); break;
    case K::SpeedLines: apply_speed_lines(f, s, tau, p); break;
    case K::LensStreak: apply_lens_streak(f, s, p); break;
    case K::DreamGlow: apply_dream_glow(f, s); break;
    case K::CinemaBars: apply_cinema_bars_effect(f, s); break;
    case K::Vertigo: apply_vertigo(f, s, tau, p); break;
    }
}

}  // namespace efx_detail

// Starting point for an effect: neutral multipliers, no colour, angle or centre, and an ease of 0,
// which effect_faded_at takes as no fade.
ClipEffect clip_effect_new(ClipEffectKind kind, float strength) {
    ClipEffect e;
    e.kind = kind;
    e.strength = fxp::unit_clamp(strength);
    e.handheld = true;
    e.speed = 1.0f;
    e.mix = 1.0f;
    e.amount = 1.0f;
    e.size = 1.0f;
    e.colour.reset();
    e.angle.reset();
    e.seed = 0;
    e.ease = 0.0f;
    e.centre.reset();
    return e;
}

// Changes the kind while keeping the settings that still make sense. Amount, size, colour, angle,
// centre, seed and the handheld flag go back to their defaults.
ClipEffect clip_effect_for_kind(const std::optional<ClipEffect>& previous, ClipEffectKind kind) {
    using efx_detail::has_slot;
    if (!previous) return clip_effect_new(kind, 1.0f);
    // A kind without a strength setting, such as a mirror, gets full strength; inheriting 0 would
    // make apply_effects skip it.
    ClipEffect e = clip_effect_new(kind, has_slot(kind, EffectSlot::Strength) ? previous->strength : 1.0f);
    // The cap belongs to the new kind: a speed of 2 carried from Glitch to Strobe becomes 1.
    if (has_slot(kind, EffectSlot::Speed)) e.speed = fxp::clampf(previous->speed, 0.25f, effect_speed_cap(kind));
    if (has_slot(kind, EffectSlot::Mix)) e.mix = previous->mix;
    e.ease = previous->ease;
    return e;
}

bool effect_kind_has_param(uint8_t kind, uint8_t slot) {
    // Both arguments are raw numbers, so they are checked before the casts to the enums. Centre
    // has to remain the highest slot value for this test to cover them all.
    if (kind >= kClipEffectKindCount || slot > uint8_t(EffectSlot::Centre)) return false;
    return efx_detail::has_slot(ClipEffectKind(kind), EffectSlot(slot));
}

// Upper limit for speed, used both when a kind is changed and when the effect is drawn, so a
// larger stored value is cut at drawing time too.
float effect_speed_cap(ClipEffectKind kind) {
    switch (kind) {
    case ClipEffectKind::BwFlash:
    case ClipEffectKind::Strobe: return 1.0f;
    case ClipEffectKind::Lightning: return 1.5f;
    default: return 2.0f;
    }
}

// Also the upper limit for size, since effect_params clamps both with it.
float effect_amount_cap(ClipEffectKind kind) {
    return kind == ClipEffectKind::Sparkle || kind == ClipEffectKind::MagicParticles ? 1.5f : 2.0f;
}

// Kinds whose kernels are called without a time, so their look does not change as the clip plays.
bool effect_kind_is_still(ClipEffectKind kind) {
    using K = ClipEffectKind;
    switch (kind) {
    case K::RgbSplit:
    case K::ZoomBlur:
    case K::Mirror:
    case K::MirrorFour:
    case K::ChromaticAberration:
    case K::Pixelate:
    case K::Posterize:
    case K::Duotone:
    case K::NeonGlow:
    case K::Fisheye:
    case K::LensStreak:
    case K::DreamGlow:
    case K::CinemaBars: return true;
    default: return false;
    }
}

// Kinds that ignore mix and are drawn at full weight. They fade by strength instead, since
// blending a displaced picture with the original would show both at once.
bool effect_kind_is_full_mix(ClipEffectKind kind) {
    using K = ClipEffectKind;
    return kind == K::Glitch || kind == K::CameraShake || kind == K::Heartbeat || kind == K::Ghost;
}

// Returns a copy weakened near both ends of a clip of length D, with u the position in it. With
// ease 1 and D = 4, u = 0.25 and u = 3.75 both give x = 0.25 and a gain of about 0.156. The input
// is not changed, so the fade should be applied once per frame from the original settings.
ClipEffect effect_faded_at(const ClipEffect& effect, double u, double D) {
    if (!(D > 0.0) || !(effect.ease > 0.0f)) return effect;
    // The ramp takes at most half the clip, so fade-in and fade-out meet in the middle: ease 3 in
    // a clip of 4 becomes 2.
    double f = std::min(double(effect.ease), 0.5 * D);
    // Keeps the divisions below away from a zero or tiny divisor.
    if (!(f > 0.001)) f = 0.001;
    const double x = fxp::clampd(std::min(u / f, (D - u) / f), 0.0, 1.0);
    const float g = float(x * x * (3.0 - 2.0 * x));
    ClipEffect out = effect;
    // Strength or mix is scaled according to which of the two the kind responds to.
    if (effect_kind_is_full_mix(effect.kind)) out.strength = g * effect.strength;
    else out.mix = g * effect.mix;
    return out;
}

// A still effect without ease gets time 0 for the whole clip, as its result does not depend on
// time. Negative times become 0.
double effect_time(const ClipEffect& effect, double time_in_clip) {
    if (effect_kind_is_still(effect.kind) && !(effect.ease > 0.0f)) return 0.0;
    return time_in_clip > 0.0 ? time_in_clip : 0.0;
}

EffectParams effect_params(const ClipEffect& effect) {
    EffectParams p;
    if (effect.colour) {
        p.has_colour = true;
        const auto& c = *effect.colour;  // red, green, blue
        // Reversed to blue, green, red to match the pixel bytes: a stored red of 255, 0, 0 becomes
        // 0, 0, 1.
        p.colour = {float(c[2]) / 255.0f, float(c[1]) / 255.0f, float(c[0]) / 255.0f};
    }
    if (effect.angle) {
        p.has_angle = true;
        p.angle = *effect.angle;
    }
    p.seed64 = seed64(effect.seed);
    if (effect.centre) {
        p.has_centre = true;
        // The centre is a fraction of the frame and is held between 0 and 1, so the kernels get
        // one inside the picture.
        p.centre_x = fxp::unit_clamp((*effect.centre)[0]);
        p.centre_y = fxp::unit_clamp((*effect.centre)[1]);
    }
    const float cap = effect_amount_cap(effect.kind);
    p.amount = fxp::clampf(effect.amount, 0.25f, cap);
    p.size = fxp::clampf(effect.size, 0.25f, cap);
    return p;
}

// Draws one effect in place. Unknown kinds, zero mix, zero strength and frames under 2 pixels on a
// side return early with the pixels untouched.
void apply_effects(const ClipEffect& effect, RgbaFrame& frame, double t) {
    if (uint8_t(effect.kind) >= kClipEffectKindCount) return;
    const float m = effect_kind_is_full_mix(effect.kind) ? 1.0f : fxp::unit_clamp(effect.mix);
    if (!(m > 0.0f)) return;
    if (frame.width < 2 || frame.height < 2 || !frame.is_valid()) return;
    if (!(effect.strength > 0.0f)) return;
    const float s = std::min(effect.strength, 1.0f);
    const double tau = double(fxp::clampf(effect.speed, 0.25f, effect_speed_cap(effect.kind))) * t;
    const EffectParams params = effect_params(effect);
    std::vector<uint8_t> unaffected;
    // The original is copied just when it will be blended back; from 0.999 up the mix counts as
    // full, which saves the copy.
    if (m < 0.999f) unaffected.assign(frame.data.begin(), frame.data.end());
    efx_detail::dispatch(effect.kind, effect.handheld, frame, s, tau, params);
    // An empty copy means full mix. The size check guards the shared offset used in the blend.
    if (unaffected.empty() || unaffected.size() != frame.data.size()) return;
    // Weight in 256ths: a mix of 0.5 gives 128, so an original of 100 and a result of 200 blend to
    // 150. The two weights add up to 256, which lets equal bytes pass unchanged, and alpha is
    // blended as well.
    const uint32_t w = uint32_t(m * 256.0f);
    fxp::for_chunks(frame.data, [&](std::span<uint8_t> piece, std::size_t first) {
        const uint8_t* orig = unaffected.data() + first;
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = uint8_t(((256 - w) * orig[i] + w * piece[i]) >> 8);
    });
}

// The position in the name list becomes the enum value, so list and enum must keep the same order.
// An unknown name falls back to Normal.
BlendMode blend_mode_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kBlendModeNames.size(); ++i)
        if (kBlendModeNames[i] == name) return BlendMode(i);
    return BlendMode::Normal;
}

uint8_t blend_channel(BlendMode mode, uint8_t backdrop, uint8_t layer) {
    return blend_value(int(mode), backdrop, layer);
}

// View of 65536 bytes, one for each pair of byte values. The span owns nothing and points into the
// table that blend_table provides.
std::span<const uint8_t, 65536> blend_mode_table(BlendMode mode) {
    return std::span<const uint8_t, 65536>(blend_table(int(mode)).data(), 65536);
}

}  // namespace media
