#pragma once
// The fields of a media clip's look: every setting of the clip that changes how its picture looks or
// where it sits on the frame. Each says where the document keeps it (a typed member of the clip, or
// a key of its `extra` read by name), the "Paste look" part that brings it, the quick tool whose Reset
// takes it off, the inspector section that shows it and the field of the stage's and the export's
// records (media::LayerLookAt, media::LayerPlaceAt) it becomes. Paste look takes its colour keys from
// here, and the tests of paste look, Reset, the inspector and the stage-against-export corpus walk the
// whole list, so a field added here is checked by each of them. docs/look-fields.md walks adding one.
#include <array>
#include <optional>
#include <string_view>

#include "app/vexel/look/appearance.hpp"

namespace app {

enum class LookFieldKept : std::uint8_t {
    Member,  // a typed member of core::MediaClip, written by its own form
    Extra,   // a key of the clip's `extra`, read by name where it is used
};

struct LookField {
    std::string_view key;  // the member's or the extra key's name in the project file
    LookFieldKept kept;
    std::string_view paste;     // the paste_look_parts key that brings it; empty: not pasted
    std::optional<Tool> reset;  // the quick tool whose Reset takes it off; none: no Reset does
    std::string_view section;   // the inspector section that shows it; empty: the tools panel only
    std::string_view drawn;     // the name the corpus gives the record field it becomes
};

inline constexpr std::array<LookField, 21> look_fields{{
    {"look", LookFieldKept::Extra, "colour", Tool::Filters, "Colour", "look"},
    {"lut", LookFieldKept::Extra, "colour", std::nullopt, "LUT", "look file"},
    {"curves", LookFieldKept::Extra, "colour", std::nullopt, "Curves & scopes", "curves"},
    // The Cinematic Reset switches the film look's grain and glow off, which are the grade's.
    {"grade", LookFieldKept::Extra, "colour", Tool::Cinematic, "Colour wheels", "grade"},
    {"transform", LookFieldKept::Member, "framing", Tool::FitFill, "Fit, position & size", "x"},
    // Not copied: pasting the framing works it out again for the target's own frame.
    {"fillsFrame", LookFieldKept::Extra, "", Tool::FitFill, "Fit, position & size", "scale"},
    {"blurFill", LookFieldKept::Extra, "", Tool::FitFill, "Fill a tall frame", "blur"},
    {"crop", LookFieldKept::Member, "crop", Tool::Crop, "Crop", "crop"},
    {"transitionIn", LookFieldKept::Member, "transition", Tool::Transition, "Transition in", "transition"},
    // The picture's fade out at the end, apart from the sound's: the Transition section sets it.
    {"pictureFadeOut", LookFieldKept::Member, "transition", Tool::Transition, "", "opacity"},
    {"flipH", LookFieldKept::Extra, "", std::nullopt, "", "mirror"},
    {"chromaKey", LookFieldKept::Extra, "", std::nullopt, "Green screen", "key"},
    {"effect", LookFieldKept::Extra, "", Tool::Effects, "Effects", "effect"},
    {"mask", LookFieldKept::Extra, "", Tool::Mask, "Mask & blur", "mask"},
    {"moreMasks", LookFieldKept::Extra, "", Tool::Mask, "Mask & blur", "further masks"},
    {"cinematic", LookFieldKept::Extra, "", Tool::Cinematic, "Film look", "mask"},
    {"steady", LookFieldKept::Extra, "", std::nullopt, "Steady & follow", "steadying"},
    {"bubble", LookFieldKept::Extra, "", std::nullopt, "", "camera bubble"},
    {"blend", LookFieldKept::Extra, "", std::nullopt, "Blend", "blend"},
    {"motionBlur", LookFieldKept::Extra, "", std::nullopt, "", "motion blur"},
    {"shutterAngle", LookFieldKept::Extra, "", std::nullopt, "", "motion blur"},
}};

}  // namespace app
