/*
 * Draws the outline icons for frame formats and the dialog that starts a new project from one of
 * them. Each way of starting ends in start_new_project with a single number: the format cards pack
 * their format into it, while "Same as my video" and "Decide later" pass ready-made kinds. Cancel,
 * Escape and a click on the scrim only clear format_chooser_open. The thin icon and the list of
 * choices also serve the format button's menu.
 */
#include "app/ui/format_chooser.hpp"

#include <algorithm>
#include <string>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"

namespace app {

using gui::px;

namespace format_chooser_detail {

// Divides both sides by the longer one, so the shape is kept and fits a square of the given size:
// 16:9 at 80 gives 80 by 45, and 9:16 gives 45 by 80.
std::pair<float, float> scaled_shape(core::FrameFormat format, float size) {
    const auto [w, h] = format.frame_size();
    // The 1 in the list keeps the divisor above zero, so a 0 by 0 frame gives an empty shape and
    // not NaN.
    const float longer = static_cast<float>(std::max<std::uint32_t>({w, h, 1}));
    return {static_cast<float>(w) * size / longer, static_cast<float>(h) * size / longer};
}

// The dot grows with the icon: at size 80 it is 14.4 px across.
gui::Div dot(float size) { return gui::div().size(px(0.18f * size)).flex_none().rounded_full().bg(kit::ACCENT); }

// Custom leaves the switch and shares the last return, which also catches a kind that has no case
// of its own.
std::string_view format_tip(core::FrameFormat format) {
    switch (format.kind()) {
    case core::FrameFormat::Kind::Portrait: return "For YouTube Shorts, Instagram Reels and TikTok.";
    case core::FrameFormat::Kind::Square: return "For square posts.";
    case core::FrameFormat::Kind::Feed: return "For tall posts in the Instagram or Facebook feed.";
    case core::FrameFormat::Kind::Landscape: return "For YouTube and normal widescreen video.";
    case core::FrameFormat::Kind::Custom: break;
    }
    return "The shape of your own video.";
}

// The card frame both kinds of choice share.
gui::Div card_frame(std::string_view id, gui::Rgba border) {
    // The width is fixed and the card does not shrink, so a row that is too narrow wraps whole
    // cards. The border colour is the one thing in the frame that differs between the format cards
    // and the same-as-my-video card.
    gui::Div card = qa_probe(gui::div().id(std::string(id)), id);
    card.w(px(180))
        .flex_none()
        .flex_col()
        .items_center()
        .gap(px(8))
        .p_x(px(12))
        .p_y(px(16))
        .rounded(12)
        .border(1)
        .border_color(border)
        .bg(kit::PANEL)
        .cursor(gui::Cursor::PointingHand);
    return kit::hover_accent_border_raised(std::move(card));
}

// All icons get the same height, so the titles below line up. The cards draw at size 80, where the
// tallest outline just fits in 84; a larger size needs a taller area.
gui::Div icon_area(gui::AnyElement icon) {
    return gui::div().h(px(84)).flex_none().flex_row().items_center().justify_center().child(std::move(icon));
}

gui::Div card_title(std::string_view text) {
    return gui::div().text_size(px(13.5f)).font_weight(600).text_center().child(gui::text(std::string(text)));
}

gui::Div card_description(std::string_view text) {
    return gui::div().text_size(px(11.5f)).text_color(kit::DIM).text_center().child(gui::text(std::string(text)));
}

}  // namespace format_chooser_detail

gui::Div format_shape_icon(core::FrameFormat format, float size) {
    const auto [w, h] = format_chooser_detail::scaled_shape(format, size);
    return gui::div().w(px(w)).h(px(h)).flex_none().rounded(2).border(1).border_color(kit::MUTED);
}

// Uses the same scaling as the thin icon, so both show the same proportions. The size sets the dot
// as well as the outline.
gui::Div format_card_icon(core::FrameFormat format, float size) {
    const auto [w, h] = format_chooser_detail::scaled_shape(format, size);
    return gui::div()
        .w(px(w))
        .h(px(h))
        .flex_none()
        .rounded(4)
        .border(2)
        .border_color(kit::MUTED)
        .bg(kit::RAISED)
        .flex_row()
        .items_center()
        .justify_center()
        .child(format_chooser_detail::dot(size));
}

// Takes no format because the video's shape is not known yet. Size 80 gives a neutral box of 68 by
// 51.2, a little smaller than the format icons.
gui::Div format_chooser_icon(float size) {
    return gui::div()
        .w(px(0.85f * size))
        .h(px(0.64f * size))
        .flex_none()
        .rounded(4)
        .border(2)
        .border_dashed()
        .border_color(kit::MUTED)
        .bg(kit::RAISED)
        .flex_row()
        .items_center()
        .justify_center()
        .child(format_chooser_detail::dot(size));
}

// The ids do not follow the kind names: Portrait is "fmt-shorts", while "fmt-portrait" belongs to
// Feed. Custom gives "fmt-same", the id the dialog writes out by hand for its last card, so the
// two must be changed together.
std::string_view format_card_id(core::FrameFormat format) {
    switch (format.kind()) {
    case core::FrameFormat::Kind::Portrait: return "fmt-shorts";
    case core::FrameFormat::Kind::Square: return "fmt-square";
    case core::FrameFormat::Kind::Feed: return "fmt-portrait";
    case core::FrameFormat::Kind::Landscape: return "fmt-youtube";
    case core::FrameFormat::Kind::Custom: break;
    }
    return "fmt-same";
}

gui::Div format_choice_card(const FormatChoice& choice, const Vexel& v) {
    using namespace format_chooser_detail;
    // Kind and format travel as one number, which the handler captures by value and hands on at
    // the click.
    const std::uint64_t kind = start_kind_with_format(start_kind::format, choice.format);
    return kit::with_tip(card_frame(format_card_id(choice.format), kit::HAIRLINE),
                         kit::tip_text(format_tip(choice.format)))
        .child(icon_area(format_card_icon(choice.format, 80)))
        .child(card_title(choice.title))
        .child(card_description(choice.description))
        .on_click(vexel_click(v, [kind](Vexel& view) { start_new_project(view, kind); }));
}

// Builds the dialog from the inside out: cards, the two text buttons, the card around them, then
// the scrim that centres it.
gui::AnyElement render_format_chooser(const Vexel& v) {
    using namespace format_chooser_detail;
    // The cards and "Decide later" do not clear the flag themselves. The dialog leaves only when
    // format_chooser_open is cleared or editor_open is set in the course of, or after,
    // start_new_project.
    if (!frame_of(v).format_chooser_open || home_of(v).editor_open) return {};
    auto close = [](Vexel& view) { frame_of(view).format_chooser_open = false; };

    // Five cards of 180 px with four gaps of 12 need 948 px in one row. With less room the last
    // ones wrap.
    gui::Div cards = gui::div().flex_row().flex_wrap().gap(px(12));
    for (const FormatChoice& choice : format_choices) cards.child(format_choice_card(choice, v));
    // This card stands outside format_choices because no fixed FrameFormat describes it; its start
    // kind says so instead. It is added last and so follows the four formats.
    cards.child(kit::with_tip(card_frame("fmt-same", kit::LINE),
                              kit::tip_text("Pick your video: the project takes its exact shape (16:9, 4:3, a phone's "
                                            "tall shape…) and frame rate."))
                    .child(icon_area(format_chooser_icon(80)))
                    .child(card_title("Same as my video"))
                    .child(card_description("Your video's own shape and frame rate"))
                    .on_click(vexel_click(v, [](Vexel& view) { start_new_project(view, start_kind::same_as_video); })));

    // Starts a project at once, like the cards, but with the undecided kind, so no shape has to be
    // picked here.
    gui::Div later =
        kit::with_tip(kit::button("fmt-later", std::nullopt, "Decide later").border(1).border_color(kit::HAIRLINE),
                      kit::tip_text("The first video you add sets the shape to match it."));
    later = kit::hover_raised_bright(std::move(later).text_color(kit::MUTED)).on_click(vexel_click(v, [](Vexel& view) {
        start_new_project(view, start_kind::undecided);
    }));
    gui::Div cancel = kit::hover_raised_bright(kit::button("fmt-cancel", std::nullopt, "Cancel").text_color(kit::MUTED))
                          .on_click(vexel_click(v, close));

    gui::Div card = kit::dialog_card(qa_probe(gui::div().id("format-chooser-card"), "format-chooser"))
                        .with(escape_closes(v, [](Vexel& x) { frame_of(x).format_chooser_open = false; }));
    // The limit is a share of the scrim's width, so a strip of 2 percent stays free on each side
    // in a small window.
    card.max_w(gui::relative(0.96f))
        .gap(px(16))
        .child(gui::div().text_size(px(20)).font_weight(600).child(gui::text("What are you making?")))
        .child(
            gui::div()
                .text_size(px(13))
                .text_color(kit::MUTED)
                .child(gui::text("Pick the shape of your video. You can change it any time with the format button.")))
        .child(std::move(cards))
        .child(gui::div()
                   .flex_row()
                   .items_center()
                   .gap(px(8))
                   .child(gui::div().text_size(px(12)).text_color(kit::DIM).child(gui::text("Not sure yet?")))
                   .child(std::move(later))
                   .child(gui::div().flex_1())
                   .child(std::move(cancel)));

    // The scrim is black at 0x99 of 255, or 60 percent. It occludes what lies under it, and a
    // click on it does the same as Cancel.
    return qa_probe(gui::div().id("format-chooser-scrim"), "format-chooser-scrim")
        .absolute()
        .inset(px(0))
        .occlude()
        .bg(gui::with_alpha(gui::rgb(0x000000), 0x99))
        .flex_row()
        .items_center()
        .justify_center()
        .occlude()
        .on_click(vexel_click(v, close))
        .child(std::move(card));
}

}  // namespace app
