#pragma once
// The help overlay's pieces: the "HOW DO I…" cards with their "Show me →" links, the licences and
// credits rows, the feedback dialogs' check box and stars, and the support tab with its buttons
// (rating, problem report, contact, copy details, update check).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gui/app.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

struct HowToEntry {
    std::string_view id;  // the card's probe; the link is id + "-show"
    std::string_view link_id;
    std::string_view question;
    std::string_view answer;
    std::uint8_t target = 255;  // where "Show me →" goes (show_me); 255: no link
};

struct CreditEntry {
    std::string_view name;
    std::string_view authors;
    std::string_view licence;
};

[[nodiscard]] std::span<const HowToEntry> howto_entries();
[[nodiscard]] std::span<const CreditEntry> credit_entries();

[[nodiscard]] gui::AnyElement render_howto_card(const HowToEntry& entry, const gui::WeakEntity<Vexel>& view);
[[nodiscard]] gui::AnyElement render_credit_row(const CreditEntry& entry);

// The feedback dialogs' check box row (a box, ticked: accent fill with a white check, and its label;
// the caller attaches the click) and their five rating stars ("rate-star-1" …), filled up to `shown`,
// whose hover and click reach the rating dialog.
[[nodiscard]] gui::Div checkbox_row(std::string_view id, bool ticked, std::string_view label);
[[nodiscard]] std::vector<gui::AnyElement> rating_stars(std::uint8_t shown, const gui::WeakEntity<Vexel>& view);

// The help overlay's "Support" tab: the version line, the rating, report, contact, copy and update
// buttons, what each sends, and (while open) the licences and credits.
[[nodiscard]] gui::AnyElement render_support_tab(const Vexel& v, const gui::WeakEntity<Vexel>& view);

}  // namespace app
