/*
 * Builds the group chips and the ids they are found by. No state is kept here: the caller says
 * which chip is lit and is handed the chip's group on a click.
 */
#include "app/ui/drawer/browser_chips.hpp"

#include <cctype>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"

namespace app {

std::string browse_group_chip_id(std::string_view group) {
    std::string id = "browse-group-";
    for (const char c : group) {
        // Blanks and ampersands are skipped and the rest lower-cased, so "Slide & Swipes" gives
        // "browse-group-slideswipes".
        if (c == ' ' || c == '&') continue;
        // tolower is undefined for negative values, which a plain char may hold, hence the
        // unsigned cast.
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return id;
}

gui::Div browse_group_chip(std::string id, std::string_view label, bool lit, std::optional<std::string> group,
                           ChooseGroup choose) {
    gui::Div chip = qa_probe(gui::div().id(id), id);
    chip.flex_none()
        .p_x(gui::rems(0.625f))
        .p_y(gui::px(4))
        .rounded(7)
        .border(1)
        .border_color(lit ? kit::ACCENT : kit::HAIRLINE)
        .bg(lit ? gui::rgba(0x7C5CFF24) : kit::PANEL)
        .text_color(lit ? kit::TEXT : kit::MUTED)
        .text_size(gui::px(12))
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::string(label)))
        .on_click([group = std::move(group), choose = std::move(choose)](const gui::ClickEvent&, gui::Window& w,
                                                                         gui::App& a) {
            // An empty callback makes the click do nothing.
            if (choose) choose(group, w, a);
        });
    return chip;
}

}  // namespace app
