#pragma once
// Green screen and LUT files: keying the selected clip with a backdrop colour found in the frame at the
// playhead (a background job that decodes one small frame), finding the colour again while keeping the
// tuned strength and softness, and a LUT file chosen in a file window.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/forms/grade.hpp"

namespace app {

struct Vexel;

inline constexpr core::ChromaKey key_green{0, 200, 60, 0.5f, 0.4f};
inline constexpr core::ChromaKey key_blue{20, 70, 220, 0.5f, 0.4f};
inline constexpr std::string_view no_backdrop_text =
    "No coloured background found at the playhead; removing green. Advanced \u2192 Colour has more choices.";
inline constexpr std::string_view lut_tip =
    "Use a colour LUT (.cube file), from Resolve, Premiere, a camera maker or a colourist. Applied after the filter.";

// What the key-colour scan looks at: one frame of the clip's original file.
struct KeyScanInput {
    std::string path;
    double source_time = 0.0;
};
// The background body: the border colour of the frame decoded at most 160 × 160, when colourful enough.
[[nodiscard]] std::optional<core::ChromaKey> key_colour_scan(const KeyScanInput& input);

// The tools panel's switch: takes the key off a keyed clip at once, else keys it with the colour found.
void toggle_green_screen(Vexel& v);
// The "Auto" chip: finds the colour again; the clip's strength and softness stay (0.35 and 0.1 without a key).
void redetect_key_colour(Vexel& v);
void finish_green_screen(Vexel& v, const std::optional<core::ChromaKey>& found, std::string_view clip_id);
void finish_key_redetect(Vexel& v, const std::optional<core::ChromaKey>& found, std::string_view clip_id,
                         float strength, float soft);

// Which key chip shows chosen: "key-off", "key-auto", "key-green" or "key-blue".
[[nodiscard]] std::string_view key_chip_chosen(const std::optional<core::ChromaKey>& key);

// The LUT row of the clip's tools: "LUT…" or "LUT: " and the file's name without its ending, with
// whether the row shows active.
[[nodiscard]] std::pair<std::string, bool> lut_row(const Vexel& v);

// The LUT row: asks for a .cube file (only in a window that may show file windows).
void choose_lut_file(Vexel& v);
// The LUT of the selected media clips on unlocked tracks, as one undo step (the sound restarts while
// playing): `path` when it reads as a LUT, otherwise the status line says why and nothing changes;
// none takes the LUT off.
void set_clip_lut(Vexel& v, const std::optional<std::string>& path);
// Why the clip's LUT file is left out of its picture, once the stage or an export found it can't be
// read (remembered until the file changes); none while it reads.
[[nodiscard]] std::optional<std::string> clip_lut_problem(const std::string& path);

}  // namespace app
