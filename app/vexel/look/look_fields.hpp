#pragma once
// The fields of a media clip's look: every setting of the clip that changes how its picture looks or
// where it sits on the frame. Each says where the document keeps it (a typed member of the clip, or
// a key of its `extra`, named in core/look_keys.hpp), the "Paste look" part that brings it, the quick
// tool whose Reset takes it off and how, the inspector section that shows it and the field of the
// stage's and the export's records (media::LayerLookAt, media::LayerPlaceAt) it becomes. Paste look and
// every tool's Reset take their fields from here, the inspector its sections' titles, and the tests of
// the stage-against-export corpus walk the whole list. docs/look-fields.md walks adding one.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/vexel/look/tool_numbers.hpp"
#include "core/look_keys.hpp"

namespace core {
struct MediaClip;
}

namespace app {

enum class LookFieldKept : std::uint8_t {
    Member,  // a typed member of core::MediaClip, written by its own form
    Extra,   // a key of the clip's `extra`, named in core/look_keys.hpp
};

// How the Reset of the field's tool takes it off.
enum class LookFieldOff : std::uint8_t {
    Whole,  // the extra key goes, or the member goes back to what a new clip has
    Part,   // the tool's own step takes off only what the tool put there; the rest stays
};

struct LookField {
    std::string_view key;  // the member's or the extra key's name in the project file
    LookFieldKept kept;
    std::string_view paste;     // the paste_look_parts key that brings it; empty: not pasted
    std::optional<Tool> reset;  // the quick tool whose Reset takes it off; none: no Reset does
    LookFieldOff off;
    std::string_view section;  // the inspector section that shows it; empty: the tools panel only
    std::string_view drawn;    // the name the corpus gives the record field it becomes
};

namespace look_field_rows {
using enum LookFieldKept;
using enum LookFieldOff;
namespace k = core::look_key;
inline constexpr std::optional<Tool> none = std::nullopt;

inline constexpr std::array<LookField, 21> all{{
    {k::look, Extra, "colour", Tool::Filters, Whole, "Colour", "look"},
    {k::lut, Extra, "colour", none, Whole, "LUT", "look file"},
    {k::curves, Extra, "colour", none, Whole, "Curves & scopes", "curves"},
    // The Cinematic Reset switches the film look's grain and glow off, which are the grade's; the wheels stay.
    {k::grade, Extra, "colour", Tool::Cinematic, Part, "Colour wheels", "grade"},
    // The Fit / fill Reset centres the picture at its own size; its turn and opacity stay.
    {"transform", Member, "framing", Tool::FitFill, Part, "Fit, position & size", "x"},
    // Not copied: pasting the framing works it out again for the target's own frame.
    {k::fills_frame, Extra, "", Tool::FitFill, Whole, "Fit, position & size", "scale"},
    {k::blur_fill, Extra, "", Tool::FitFill, Whole, "Fill a tall frame", "blur"},
    {"crop", Member, "crop", Tool::Crop, Whole, "Crop", "crop"},
    {"transitionIn", Member, "transition", Tool::Transition, Whole, "Transition in", "transition"},
    // The picture's fade out at the end, apart from the sound's: the Transition section sets it.
    {"pictureFadeOut", Member, "transition", Tool::Transition, Whole, "", "opacity"},
    {k::flip_h, Extra, "", none, Whole, "", "mirror"},
    {k::chroma_key, Extra, "", none, Whole, "Green screen", "key"},
    {k::effect, Extra, "", Tool::Effects, Whole, "Effects", "effect"},
    {k::mask, Extra, "", Tool::Mask, Whole, "Mask & blur", "mask"},
    {k::more_masks, Extra, "", Tool::Mask, Whole, "Mask & blur", "further masks"},
    // The Cinematic switch goes off with the blur, colour, grain, glow and bars it put on.
    {k::cinematic, Extra, "", Tool::Cinematic, Part, "Film look", "mask"},
    {k::steady, Extra, "", none, Whole, "Steady & follow", "steadying"},
    {k::bubble, Extra, "", none, Whole, "", "camera bubble"},
    {k::blend, Extra, "", none, Whole, "Blend", "blend"},
    {k::motion_blur, Extra, "", none, Whole, "", "motion blur"},
    {k::shutter_angle, Extra, "", none, Whole, "", "motion blur"},
}};
}  // namespace look_field_rows

inline constexpr const std::array<LookField, 21>& look_fields = look_field_rows::all;

// What a saved look holds and the colour part of "Paste look" are the same keys.
static_assert([] {
    std::size_t n = 0;
    for (const LookField& field : look_fields) {
        if (field.paste != "colour") continue;
        bool found = false;
        for (std::string_view key : core::look_key::colour) found = found || key == field.key;
        if (!found) return false;
        ++n;
    }
    return n == std::size(core::look_key::colour);
}());

// The entry of that key; a key the list lacks does not compile where it is asked for at compile time.
[[nodiscard]] consteval const LookField& look_field(std::string_view key) {
    for (const LookField& field : look_fields)
        if (field.key == key) return field;
    throw "no look field of that key";
}

// Takes off the clip the fields whose Reset is `tool` and that it takes off whole. The tool's own step
// does the rest (a Part field, and what the tool changes beside its fields).
void take_off_look_fields(core::MediaClip& clip, Tool tool);

}  // namespace app
