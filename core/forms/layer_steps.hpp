#pragma once
// What the layer builder and the canvas ask of a clip before drawing it: whether a keyed clip needs the
// blurred fill behind it, how far a clip must be scaled to cover the frame, which of a recording's focus
// zooms reach into the camera bubble, the prepared cursor overlay (cached once per file version and
// settings), and the bands that shade a canvas around a box. Beside them, small steps other features
// run over lists: clip moves for nudges and drags, the voice clean-up source bookkeeping and the model
// names of a Gemini account.
//
// Everything but the cursor cache and the cleaning set is a plain function of its input. Those two are
// process-wide, guarded by their own mutex, and safe from any thread; neither holds its lock while a
// file is read.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/clip.hpp"
#include "core/json.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/motion/cursor_fx.hpp"
#include "core/passes/id_sets.hpp"
#include "core/project.hpp"

namespace core {

// ----- covering the frame -----

// A picture is fitted into the frame before it is turned: at scale 1 its cropped picture (each side's
// visible part held to 0.02..1) touches two opposite edges of the unturned frame.

// Turned a quarter turn: the rotation folded into 0..180 lies strictly within half a degree of 90.
[[nodiscard]] bool is_quarter_turned(double rotation);
// The scale at which the clip's picture covers the whole frame of the project's format (the turned
// picture when the clip is turned a quarter turn; any other turn is ignored). 1 when the asset is not
// in the project or has no known picture size.
[[nodiscard]] double fill_frame_scale(const Project& project, const MediaClip& clip);
// The scale that keeps a quarter-turned picture inside the frame; 1 for any other turn or an unknown size.
[[nodiscard]] double quarter_turn_fit_scale(const Project& project, const MediaClip& clip);
// The scale of a picture shown over a blurred copy of itself in a frame of `frame_aspect` (width over
// height): 60 % of the frame's height, at most its fitted size. None for a sound, a missing asset or an
// unknown picture size. The headline layout places its pictures at this scale.
[[nodiscard]] std::optional<double> blur_fill_scale(const Project& project, const MediaClip& clip, double frame_aspect);
// After a change of crop (`after`, from `before`): a clip that filled the frame keeps its zoom over the
// new fill scale and is marked "fillsFrame"; one that sat fitted fits again and loses the mark; any
// other is left alone. Keys and the motion rest scale are not touched.
void refit_scale_after_crop(const Project& project, MediaClip& after, const MediaClip& before);
// The clip still carries exactly the framing recorded in its "autoFrame" ("fill" or "blur"): centred,
// unturned, without x or scale keys, and at the scale that framing gives.
[[nodiscard]] bool auto_frame_intact(const Project& project, const MediaClip& clip);

// True when the keyed clip covers the frame at some samples of its length and not at others (a clip
// that never covers it is a deliberate small picture and gets no automatic fill). False without
// placement keyframes or without assets. Samples: n + 1 with n = ceil(duration / 0.1) held to 2..400.
[[nodiscard]] bool needs_auto_blur_fill(const Project& project, const MediaClip& clip);

// The blur of the blurred fill: the extra "blurFillAmount" as a number, 0.022 when absent or not a number.
[[nodiscard]] float blur_fill_amount(const ClipCommon& clip);
inline constexpr float default_blur_fill_amount = 0.022f;

// ----- camera bubble against focus zooms -----

// For one clip with focus zooms: its span, its focus plan and per zoom whether the zoom box covers at
// least a tenth of the bubble. `bubble_box` is (x0, y0, x1, y1) in frame fractions. None when the clip
// is not a media clip, has no focus zooms, or its asset is not in the project.
[[nodiscard]] std::shared_ptr<const BubbleDodge> bubble_focus_entry(const Project& project,
                                                                    const std::array<double, 4>& bubble_box,
                                                                    const Clip& clip);

// ----- recorded cursor overlay -----

// The prepared cursor of a clip whose cursor effects are on and whose asset names a readable cursor
// file under its extra "cursorTrack". Prepared once per (file, settings, file modification time) and
// shared; a file that cannot be read gives none and is not cached.
[[nodiscard]] std::shared_ptr<const PreparedCursor> project_cursor_overlay(const Project& project,
                                                                           const MediaClip& clip);

// ----- canvas shading -----

struct ShadeRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    friend bool operator==(const ShadeRect&, const ShadeRect&) = default;
};
// The bands outside the box, in the order top, bottom, left, right, each only when it is not empty.
// The box is held inside the area first.
[[nodiscard]] std::vector<ShadeRect> shade_bands(float width, float height, float x0, float y0, float x1, float y1);

// ----- clip moves -----

// The clip shifted by `shift` seconds on its own track, never before 0; none when the id is no clip.
[[nodiscard]] std::optional<ClipMove> nudge_move_of(const Project& project, std::string_view clip_id, double shift);
// True when the clip exists and lies on the track.
[[nodiscard]] bool clip_on_track(const Project& project, std::string_view clip_id, std::string_view track_id);
// One clip of a drag: the dragged clip goes to the drop track, the others stay on their tracks; start
// shifted without a lower bound. None when the id is no clip.
[[nodiscard]] std::optional<ClipMove> drag_move_of(const Project& project, std::string_view clip_id,
                                                   std::string_view dragged_id, std::string_view drop_track_id,
                                                   double shift);

// ----- voice clean-up sources -----

// Paths compare component by component ("a//b" and "a/b" are one path).
[[nodiscard]] bool same_source_path(const std::filesystem::path& a, const std::filesystem::path& b);
// The source a clip's voice clean-up works on: the asset's file when the clip's extra "denoise" is an
// object (the clip asks for clean-up); none otherwise.
[[nodiscard]] std::optional<std::filesystem::path> clip_cleaning_source(const Project& project, const MediaClip& clip);
// True when the clip asks for clean-up and its source is among `sources`.
[[nodiscard]] bool clip_cleans_source_in(const Project& project, const MediaClip& clip,
                                         const std::vector<std::filesystem::path>& sources);
// False when a cleaned copy exists (`cleaned_exists`); else true the first time a source with an equal
// path is met (it is added to `taken`), false afterwards.
[[nodiscard]] bool needs_cleaning_once(const std::filesystem::path& source, bool cleaned_exists,
                                       std::vector<std::filesystem::path>& taken);

// The process-wide set of sources whose clean-up runs now. claim gives false when the source is
// already being cleaned; the guard releases it when dropped, also when the job fails.
class CleaningClaim {
public:
    CleaningClaim() = default;
    CleaningClaim(CleaningClaim&& other) noexcept;
    CleaningClaim& operator=(CleaningClaim&& other) noexcept;
    CleaningClaim(const CleaningClaim&) = delete;
    CleaningClaim& operator=(const CleaningClaim&) = delete;
    ~CleaningClaim();

    // A claim on `source`, or none when a job already holds it.
    [[nodiscard]] static std::optional<CleaningClaim> claim(const std::filesystem::path& source);
    [[nodiscard]] static bool is_cleaning(const std::filesystem::path& source);
    [[nodiscard]] const std::filesystem::path& source() const noexcept { return source_; }

private:
    explicit CleaningClaim(std::filesystem::path source) : source_(std::move(source)), held_(true) {}
    std::filesystem::path source_;
    bool held_ = false;
};
// Removes the source from the cleaning set (what a claim's guard runs when it is dropped).
void release_cleaning_source(const std::filesystem::path& source);

// ----- AI accounts -----

// One element of a Gemini model list: its name without every leading "models/" when its
// "supportedGenerationMethods" holds "generateContent" and its "name" is a string; none when anything is
// missing or the name was given already (`given` remembers it).
[[nodiscard]] std::optional<std::string> gemini_model_name(const JsonValue& element, std::set<std::string>& given);

}  // namespace core
