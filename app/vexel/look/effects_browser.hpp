#pragma once
// The effects and transitions browser over the editor: which list it shows (from the open tool), when
// it closes by itself, its group and search, the card under the pointer and the choice it previews,
// applying a card, and the box it stands in. The cards, names and the search itself are core's browse
// lists; the preview pictures come from the one bounded preview cache. UI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/image.hpp"
#include "core/browse_lists.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view browser_search_placeholder = "Search: tape, heart, glow, funny\u2026";
inline constexpr std::string_view browser_no_match_text =
    "Nothing matches. Try another word, like \u201ctape\u201d, \u201cglow\u201d or \u201cheart\u201d.";
inline constexpr std::string_view browser_idle_text = "Move over a choice to see it play. Click one to use it.";

// The groups of each list, in chip order.
inline constexpr std::string_view effect_groups[] = {"Retro",  "Cinema", "Funny",
                                                     "Motion", "Colour", "Sparkle & weather"};
inline constexpr std::string_view transition_groups[] = {"Smooth", "Slides & wipes", "Fast", "Cinema", "Fun"};

// The list the open tool asks for: true transitions, false effects, none for any other tool.
[[nodiscard]] std::optional<bool> browser_lists_transitions(const Vexel& v);
// The render's check: the browser stays open only over a selected clip of the project with the
// Transition or Effects tool open; otherwise it closes (and forgets its hover). True while open.
bool keep_browser_open(Vexel& v);
// "More…", the close button and the backdrop: opens or closes the browser; either way the group
// is cleared and the search emptied (the box is made the first time it opens with an app).
void toggle_browser(Vexel& v);
// Escape: closes an open browser; false when it was closed.
bool dismiss_effects_browser(Vexel& v);
// A group chip: the group (none: "All"), and the search emptied.
void choose_browser_group(Vexel& v, std::optional<std::string> group);
// The search box's text as typed.
void set_browser_search(Vexel& v, std::string text);
// Escape in the search box: a search is emptied first, then the browser closes.
void cancel_browser_search(Vexel& v);

// The cards of a list under the search and group.
[[nodiscard]] std::vector<core::BrowseItem> browser_choices(const Vexel& v, bool transitions);
// The selected clip's own effect or transition, when it has one.
[[nodiscard]] std::optional<core::BrowseItem> browser_current_choice(const Vexel& v, bool transitions);
// The card under the pointer, else the clip's own choice.
[[nodiscard]] std::optional<core::BrowseItem> browser_previewed_choice(const Vexel& v, bool transitions);
// The pointer entering (or leaving) a card: it is previewed from its first picture.
void hover_browser_choice(Vexel& v, core::BrowseItem item, bool entered);
// A card's click (and a kind picked in the tools panel): the choice on the selected clip as one undo
// step, and the browser closed. A transition keeps the clip's transition length; an effect keeps what
// fits of the clip's effect, and picking the effect already on changes nothing.
void apply_browser_choice(Vexel& v, core::BrowseItem item);

// The picture of a 24-picture preview to show now by the clock rule, when it is made.
[[nodiscard]] std::optional<gui::Image> preview_picture_now(const Vexel& v, const std::string& key);

// Where the browser stands in a window W wide with a work height H, a timeline T high and a
// right-hand panel R wide: the width held to 380..700, centred left of the panel (at least 8 px in),
// its bottom T + 8 above the window's, and as high as fits up to 380.
struct BrowserBox {
    float left = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
[[nodiscard]] BrowserBox browser_box(float window_width, float work_height, float timeline_height, float right_room);

}  // namespace app
