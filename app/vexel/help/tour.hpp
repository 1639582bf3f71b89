#pragma once
// The guided tour over the editor: its four steps, where its card stands beside the part of the window
// a step talks about, and starting and ending it. The targets report where they were painted while the
// tour shows (named_bounds), and so does the stage's area, where a card beside a target on the right
// stands; a target never painted centres the card. UI thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "gui/geometry.hpp"

namespace app {

struct Vexel;

// What a step asks the person to do. Its room tells when it was done through a hook the tour fills
// (install_tour_hooks), and the step then moves on instead of covering what the action brought up.
enum class TourAction : std::uint8_t { Import, OpenTool, MakeCaptions, OpenExport };

struct TourStep {
    std::string_view target;  // the name its element reports its bounds under
    std::string_view title;
    std::string_view text;
    TourAction action;
};

inline constexpr std::array<TourStep, 4> tour_steps{{
    {"import", "Add your videos here",
     "Click this to pick videos, photos or music from your computer. You can also drop files on the window.",
     TourAction::Import},
    {"tools", "Click a clip, then pick a tool",
     "Click a clip on the timeline, then a tool in the line under the picture: Fit & Fill, Speed, Rewind, Filters "
     "and more. Its choices open here. Split and Delete are here too.",
     TourAction::OpenTool},
    {"rail-captions", "Make captions in one click",
     "Open Captions and press Make captions. Korvane writes down what is said, on your computer.",
     TourAction::MakeCaptions},
    {"export", "Export when you're done", "Save your finished video as a file, ready to upload.",
     TourAction::OpenExport},
}};

inline constexpr float tour_card_width = 310.0f;

// Where the card goes, and the ring around the target when it was found.
struct TourCardPlace {
    float left = 0.0f;
    float top = 0.0f;
    std::optional<gui::Bounds> ring;  // the target's bounds
    friend bool operator==(const TourCardPlace&, const TourCardPlace&) = default;
};

// Beside a target in the window's left third when the card fits to its right; beside a target right
// of `stage` (the picture's area) on its left, inside the stage, level with the target as far as the
// stage allows and below the stage's full-screen button; else under a target in the upper half of the
// work area, over one in the lower half, held inside the window; centred without a target. A window
// smaller than 334 x 300 counts as that size. `clear_to`: an x the card beside the target stays right
// of (the open drawer's edge for a rail button, whose buttons it would hide).
[[nodiscard]] TourCardPlace place_tour_card(std::optional<gui::Bounds> target, float window_width, float work_height,
                                            float clear_to = 0.0f, std::optional<gui::Bounds> stage = std::nullopt);

// The tour runs and the editor is open (on Home a running tour waits, undrawn).
[[nodiscard]] bool tour_showing(const Vexel& v);
// The step shown: the step index held to the last step. Only meaningful while the tour runs.
[[nodiscard]] std::size_t tour_shown_step(const Vexel& v);
// The card's place for the step shown, from the bounds its target last reported.
[[nodiscard]] TourCardPlace tour_card_place(const Vexel& v);

// Stores a target's painted bounds; true when they changed (the window then draws once more).
bool record_named_bounds(Vexel& v, std::string_view name, const gui::Bounds& bounds);

// "Show the Tour Again": from Home a new project opens first; the tour starts at its first step over
// the files drawer, with the help overlay closed.
void show_tour(Vexel& v);
// The person did `action`: the step shown moves on when it asked for it (the last one ends the tour).
void tour_action_done(Vexel& v, TourAction action);
// Leaves tour_action_done in the hooks of the rooms where the steps' actions happen (the import, a
// tool's opening, Make captions, the export panel's opening), which know nothing of the tour.
void install_tour_hooks(Vexel& v);

// "Skip", "Done" and Escape: the tour ends and "tour-seen" is written, so it never starts by itself again.
void end_tour(Vexel& v);

}  // namespace app
