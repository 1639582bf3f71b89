/*
 * Fixes the sequence of the effect chips in one compile-time array, so that the places showing
 * them cannot drift apart. The array holds only enum values: names, icons and settings of an
 * effect have to come from elsewhere, looked up by kind. Being an inline constant, it is one
 * object shared by the sources that include this header, and it needs no set-up at run time. The
 * short alias sits in a nested namespace, which keeps such a brief name out of the surrounding
 * one.
 */
#pragma once
// The order the effect chips are shown in, shared by the inspector and the tools panel's Effects tool:
// it groups the kinds by what they look like.
#include <array>

#include "core/forms/clip_effect.hpp"

namespace app {

namespace effect_kinds_detail {
using K = core::ClipEffectKind;
}  // namespace effect_kinds_detail

// The position in the array is the position on screen: Glitch at index 0 comes first and Vertigo
// at index 37 last, and an entry inserted before Rain moves Rain from 16 to 17. Each kind stands
// here once; a repeated one would give two chips for the same effect. The size is written out and
// must change with the list. One entry too many fails to compile, but one too few compiles and
// fills the last place with the enum's zero value. A kind added to the enum does not appear here
// by itself.
inline constexpr std::array<core::ClipEffectKind, 38> effect_display_order{effect_kinds_detail::K::Glitch,
                                                                           effect_kinds_detail::K::Vhs,
                                                                           effect_kinds_detail::K::CameraShake,
                                                                           effect_kinds_detail::K::LightLeak,
                                                                           effect_kinds_detail::K::OldFilm,
                                                                           effect_kinds_detail::K::RgbSplit,
                                                                           effect_kinds_detail::K::ZoomBlur,
                                                                           effect_kinds_detail::K::Sparkle,
                                                                           effect_kinds_detail::K::FilmBurn,
                                                                           effect_kinds_detail::K::OldTv,
                                                                           effect_kinds_detail::K::ChromaticAberration,
                                                                           effect_kinds_detail::K::Ghost,
                                                                           effect_kinds_detail::K::Heartbeat,
                                                                           effect_kinds_detail::K::BlurPulse,
                                                                           effect_kinds_detail::K::BwFlash,
                                                                           effect_kinds_detail::K::Strobe,
                                                                           effect_kinds_detail::K::Rain,
                                                                           effect_kinds_detail::K::Snow,
                                                                           effect_kinds_detail::K::NeonGlow,
                                                                           effect_kinds_detail::K::Duotone,
                                                                           effect_kinds_detail::K::Posterize,
                                                                           effect_kinds_detail::K::Pixelate,
                                                                           effect_kinds_detail::K::Mirror,
                                                                           effect_kinds_detail::K::MirrorFour,
                                                                           effect_kinds_detail::K::Lightning,
                                                                           effect_kinds_detail::K::ElectricSparks,
                                                                           effect_kinds_detail::K::Embers,
                                                                           effect_kinds_detail::K::Smoke,
                                                                           effect_kinds_detail::K::EnergyRing,
                                                                           effect_kinds_detail::K::MagicParticles,
                                                                           effect_kinds_detail::K::Rewind,
                                                                           effect_kinds_detail::K::Fisheye,
                                                                           effect_kinds_detail::K::Squish,
                                                                           effect_kinds_detail::K::SpeedLines,
                                                                           effect_kinds_detail::K::LensStreak,
                                                                           effect_kinds_detail::K::DreamGlow,
                                                                           effect_kinds_detail::K::CinemaBars,
                                                                           effect_kinds_detail::K::Vertigo};

}  // namespace app
