/*
 * Draws one bar that offers ways of fitting a clip into the frame, each as a small card with a
 * label and, if there is room, a sketch of the result. The bar has two possible places, and
 * render_framing_offer gives an element only when asked for the one that is in use. Whether the
 * stage is narrow decides the title, the spacing, the sketches and whether the cards wrap or
 * scroll. A click on a card goes to apply_framing_choice.
 */
#include "app/ui/framing_offer_bar.hpp"

#include <algorithm>
#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace framing_bar_detail {

using gui::px;

// Positions count from the top-left corner of the sketch's frame, which is why that frame is made
// relative.
gui::Div block(float left, float top, float w, float h, gui::Rgba color) {
    return gui::div().absolute().left(px(left)).top(px(top)).w(px(w)).h(px(h)).bg(color);
}

// The frame box of the project's shape with the choice's result drawn small in it.
gui::AnyElement sketch(const Vexel& v, FramingChoice choice) {
    const auto [fw_px, fh_px] = project_of(v).settings.aspect.frame_size();
    // At least 1, so the divisions below never see a zero.
    const float fw = static_cast<float>(std::max<std::uint32_t>(fw_px, 1));
    const float fh = static_cast<float>(std::max<std::uint32_t>(fh_px, 1));
    // B and C are the width and height of the small frame, with the longer side at 18 px: a 9:16
    // project gives 10.125 by 18.
    const float B = 18.0f * fw / std::max(fw, fh);
    const float C = 18.0f * fh / std::max(fw, fh);
    // With no offer present the picture counts as not wide.
    const bool wide = edit_of(v).framing_offer && edit_of(v).framing_offer->wide;
    // D and E are the picture's size inside the frame. It is drawn as 16:9 or 9:16, not in the
    // clip's exact ratio: a wide one in a 10.125 by 18 frame is 10.125 by about 5.7. The min keeps
    // it from growing past the frame.
    const float D = wide ? B : std::min(9.0f * C / 16.0f, B);
    const float E = wide ? std::min(9.0f * B / 16.0f, C) : C;
    gui::Div frame = gui::div().relative().flex_none().w(px(B)).h(px(C)).rounded(3).overflow_hidden().bg(kit::DEEP);
    switch (choice) {
    // The lighter block covers 60 percent of the width and half the height, centred.
    case FramingChoice::FollowFace:
        frame.child(block(0, 0, B, C, kit::MUTED)).child(block(0.2f * B, 0.25f * C, 0.6f * B, 0.5f * C, kit::TEXT));
        break;
    // The faint layer fills the frame and the picture lies centred on it, so the bars around it
    // show as the background.
    case FramingChoice::BlurredBackground:
        frame.child(block(0, 0, B, C, gui::with_alpha(kit::MUTED, 0x5A)))
            .child(block((B - D) / 2.0f, (C - E) / 2.0f, D, E, kit::MUTED));
        break;
    case FramingChoice::FillFrame: frame.child(block(0, 0, B, C, kit::MUTED)); break;
    // Two 2 px lines stand for the text, each 2 px from the top or bottom edge, with the picture
    // as a band over the middle half.
    case FramingChoice::HeadlineLayout:
        frame.child(block(3, 2, B - 6, 2, kit::MUTED))
            .child(block(0, 0.25f * C, B, 0.5f * C, kit::MUTED))
            .child(block(3, C - 4, B - 6, 2, kit::MUTED));
        break;
    case FramingChoice::LeaveAsIs: break;
    }
    return frame;
}

}  // namespace framing_bar_detail

using namespace framing_bar_detail;

gui::AnyElement framing_choice_card(bool narrow, const Vexel& v, const FramingCard& card) {
    gui::Div b = qa_probe(gui::div().id(std::string(card.id)), card.id);
    // Cards keep their full width, so a long list scrolls or wraps and the labels are not
    // squeezed.
    b.flex_none()
        .flex_row()
        .items_center()
        .gap(px(6))
        .p_x(px(narrow ? 6 : 8))
        .p_y(px(3))
        .rounded(5)
        .border(1)
        .border_color(kit::HAIRLINE)
        .text_size(px(11))
        .text_color(kit::MUTED)
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::string(card.label)));
    // Leaving things as they are has no result to show, so that card has its label only.
    if (!narrow && card.choice != FramingChoice::LeaveAsIs) b.child(sketch(v, card.choice));
    b = kit::with_tip(kit::hover_raised_bright(std::move(b)), kit::tip_text(card.tooltip));
    // Copied because the card belongs to the list built for this redraw, while the click comes
    // later.
    const FramingChoice choice = card.choice;
    return std::move(b).on_click(vexel_click(v, [choice](Vexel& view) { apply_framing_choice(view, choice); }));
}

std::optional<gui::AnyElement> render_framing_offer(Vexel& v, bool upper) {
    // The caller passes the place it is drawing; for the other place the answer is nothing, so the
    // bar cannot appear twice.
    if (!framing_offer_shows(v) || framing_offer_upper_slot(v) != upper) return std::nullopt;
    const bool narrow = framing_offer_narrow(v);
    // The card and its scrolling list are one box: it carries both names.
    gui::Div box =
        qa_probe(qa_probe(gui::div().id(std::string("framing-offer-scroll")), "framing-offer-scroll"), "framing-offer");
    box.flex_row()
        .items_center()
        .gap_x(px(narrow ? 5 : 8))
        .p_x(px(narrow ? 8 : 10))
        .max_w(gui::relative(1))
        .overflow_x_scroll()
        .rounded(8)
        .bg(kit::RAISED)
        .border(1)
        .border_color(kit::LINE)
        .text_size(px(11.5f))
        .text_color(kit::TEXT)
        .child(gui::div().flex_none().child(
            gui::text(std::string(narrow ? framing_offer_title_narrow : framing_offer_title))));
    for (const FramingCard& card : framing_offer_cards(v)) box.child(framing_choice_card(narrow, v, card));
    // The offer keeps clear of the full-screen button in the stage's top-right corner. On a narrow
    // stage the choices wrap onto a second row rather than scroll, so every one of them shows (above the
    // picture the stage keeps room for two rows then); on a wide one what does not fit scrolls.
    if (narrow) box.flex_wrap().gap_y(px(4)).p_y(px(4)).min_h(px(36));
    else box.h(px(36));
    // While the stage width is still 0, neither limit below applies and the bar may take the full
    // width of its parent.
    const float stage_w = stage_of(v).stage_size.first;
    const float button_room = big_preview_button_room(v);
    if (upper) {
        // The upper place leaves the button's room on both sides: a 600 px stage with 50 px of
        // room gives 500. The max stops a very small stage from giving a negative width.
        if (stage_w > 0.0f) box.max_w(px(std::max(stage_w - 2.0f * button_room, 0.0f)));
        return gui::AnyElement(std::move(box).flex_none());
    }
    // The lower place starts at the left edge, so only the right side needs room: the same stage
    // gives 550. Being absolute, the bar lies over the stage and takes no space in the layout.
    if (stage_w > 0.0f) box.max_w(px(std::max(stage_w - button_room, 0.0f)));
    return gui::AnyElement(std::move(box).absolute().top(px(2)).left(px(0)));
}

}  // namespace app
