#pragma once
// The keys of a media clip's `extra` that hold its look, each spelt once here: every place that reads
// or writes one names it through these, so a key cannot be spelt two ways. Plain character arrays, so a
// name stands wherever its text did. The list of the look's fields (app/vexel/look/look_fields.hpp)
// says what each one does; docs/look-fields.md walks adding one.
namespace core::look_key {

inline constexpr char look[] = "look";               // the named look and its sliders (core::ClipLook)
inline constexpr char lut[] = "lut";                 // the .cube file's path
inline constexpr char curves[] = "curves";           // the colour curves
inline constexpr char grade[] = "grade";             // the colour wheels, the film look's grain and glow
inline constexpr char fills_frame[] = "fillsFrame";  // zoomed to fill the frame
inline constexpr char blur_fill[] = "blurFill";      // a blurred copy fills the frame behind it
inline constexpr char flip_h[] = "flipH";            // mirrored left to right
inline constexpr char chroma_key[] = "chromaKey";    // the green screen
inline constexpr char effect[] = "effect";           // the clip's effect (core::ClipEffect)
inline constexpr char mask[] = "mask";               // the first mask
inline constexpr char more_masks[] = "moreMasks";    // the masks after the first
inline constexpr char cinematic[] = "cinematic";     // the Cinematic tool's switch
inline constexpr char steady[] = "steady";           // steadying
inline constexpr char bubble[] = "bubble";           // the camera bubble
inline constexpr char blend[] = "blend";             // the blend mode
inline constexpr char motion_blur[] = "motionBlur";
inline constexpr char shutter_angle[] = "shutterAngle";

// The colour of the look: what a saved look holds and what "Paste look" brings as its colour.
inline constexpr const char* colour[] = {look, curves, grade, lut};

}  // namespace core::look_key
