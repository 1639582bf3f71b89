#pragma once
// The framing offer: after an import, clips whose picture does not have the frame's shape get a first
// framing (fill when within 8 % of it, else the blurred background) and the stage offers five ways to
// frame them; the headline layout that one of them turns on. UI thread; nothing here builds elements.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.hpp"

namespace app {

struct Vexel;

enum class FramingChoice : std::uint8_t {
    FollowFace = 0,
    BlurredBackground = 1,
    HeadlineLayout = 2,
    LeaveAsIs = 3,
    FillFrame = 4
};

struct FramingCard {
    FramingChoice choice;
    std::string_view id;
    std::string_view label;
    std::string_view tooltip;
};
// In the order the bar shows them.
inline constexpr std::array<FramingCard, 5> framing_cards{{
    {FramingChoice::FollowFace, "offer-follow", "Follow the face",
     "Best for talking videos and podcasts: the frame moves to keep the speaker in view (with two people, the "
     "larger one)."},
    {FramingChoice::BlurredBackground, "offer-blur", "Blurred background",
     "The whole picture shows, on a blurred copy of itself. Best for screen recordings and demos."},
    {FramingChoice::FillFrame, "offer-fill", "Fill the frame",
     "The picture covers the whole frame; whatever is past the edges is cut off."},
    {FramingChoice::HeadlineLayout, "offer-layout", "Headline layout",
     "The whole picture in the middle, a headline above and room for captions below."},
    {FramingChoice::LeaveAsIs, "offer-keep", "Leave as is",
     "Keep it as it is. (Fit & Fill is always in the clip's tools.)"},
}};

inline constexpr std::string_view framing_offer_title = "Your video doesn't match the frame. Pick one:";
inline constexpr std::string_view framing_offer_title_narrow = "Pick a fit:";
inline constexpr std::string_view headline_layout_text =
    "Headline layout: type your headline now. Click the line at the bottom to change it too, or delete it.";

// The offer may show: it is pending, the history stands as it did after the import, no job runs, and
// no tool but Fit & Fill is open (with none open, the drawer shows its media page).
[[nodiscard]] bool framing_offer_shows(const Vexel& v);
// The bar stands above the picture (taking room from it) on a stage at least 360 px tall; only a
// lower stage has it over the picture's top, where it would leave too little picture.
[[nodiscard]] bool framing_offer_upper_slot(const Vexel& v);
// The stage is under 1000 px wide: a short title and no sketches.
[[nodiscard]] bool framing_offer_narrow(const Vexel& v);
// The cards the bar shows: Follow the face and Headline layout only for wide pictures, Headline
// layout only in a frame no wider than tall.
[[nodiscard]] std::vector<FramingCard> framing_offer_cards(const Vexel& v);

// Carries out a card: a stale offer (the history moved) is only dropped.
void apply_framing_choice(Vexel& v, FramingChoice choice);

// The headline layout on or off as one edit with undo: main-track pictures centred and shrunk over
// their blurred copies, a headline above and an action line below (left out when there are captions).
void edit_with_undo_headline_layout(Vexel& v);
[[nodiscard]] bool has_headline_layout(const core::Project& p);

}  // namespace app
