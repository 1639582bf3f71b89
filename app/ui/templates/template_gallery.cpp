/*
 * Draws the template gallery, the bar shown during a template's preview and the banner about
 * sample pictures, all from the state in templates_of. Nothing here changes that state while
 * drawing: each button hands a step to the view, and the next draw shows the result. The gallery
 * has two forms, chosen by whether a place in the video is set: with one it adds to the open video
 * and shows the place chips, without one it starts a new project. Click handlers outlive the draw
 * that made them, so they carry copies of keys and a weak handle to the view.
 */
#include "app/ui/templates/template_gallery.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "base/unicode.hpp"
#include "core/panel_lists.hpp"
#include "media/text/font_book.hpp"
#include "media/text/raster.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace template_gallery_detail {

// A click that ends at this element: the card under a pill must not act too.
template <class F>
gui::Interactivity::ClickFn own_click(const Vexel& v, F step) {
    // Propagation stops before the step runs. Without that, a click on Preview would go on to the
    // card around it and use the template as well as preview it. The weak handle is there because
    // the handler can be called long after this draw.
    return [weak = services_of(v).self, step = std::move(step)](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
        w.stop_propagation();
        (void)with_vexel(app, weak, [&](Vexel& view) { step(view); });
    };
}

// A style's "#rrggbb"; anything else reads as white.
gui::Rgba colour(std::string_view text) {
    const media::Rgb c = media::parse_hex_color(text);
    // Packs the three bytes into one number: red 255, green 212, blue 0 become 0xFFD400. The casts
    // widen each byte before it is shifted.
    return gui::rgb((static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b);
}

// The template must have at least one title, since the first is read without a check;
// template_card tests for that before calling.
gui::Div title_sample(const core::Template& t) {
    const core::Title& title = t.titles.front();
    const auto table = media::font_table();
    auto row = std::find_if(table.begin(), table.end(),
                            [&](const media::FontTableRow& r) { return r.id == title.style.font; });
    // A font key that is not in the table falls back to the table's first face, so the sample
    // still shows. An empty table leaves row at the end, which the test before font_family
    // catches.
    if (row == table.end()) row = table.begin();
    // Upper-casing is done on a copy for display; the template's own title stays as written.
    const std::string text = title.style.uppercase ? base::to_upper(title.text) : title.text;
    gui::Div sample = gui::div()
                          .p_x(rems(0.5f))
                          .rounded(4)
                          .text_size(px(15))
                          .whitespace_nowrap()
                          .overflow_hidden()
                          .text_ellipsis()
                          .max_w(px(170))
                          .text_color(colour(title.style.color));
    if (row != table.end()) sample.font_family(std::string(row->family)).font_weight(row->weight);
    if (title.style.background) sample.bg(colour(*title.style.background));
    return std::move(sample).child(gui::text(text));
}

// The frame's outline, 16 px on its longer side.
gui::Div aspect_outline(const core::FrameFormat& aspect) {
    const auto [w, h] = aspect.frame_size();
    // The inner max picks the longer side and the outer one keeps the divisor at 1 or more, so a 0
    // by 0 frame gives an outline of no size rather than a division by zero. A 1080 by 1920 frame
    // has a longer side of 1920, which gives 9 by 16 px.
    const float longer = static_cast<float>(std::max<std::uint32_t>(std::max(w, h), 1u));
    return gui::div()
        .w(px(16.0f * static_cast<float>(w) / longer))
        .h(px(16.0f * static_cast<float>(h) / longer))
        .border(1)
        .border_color(kit::TEXT)
        .rounded(2);
}

}  // namespace template_gallery_detail

gui::Div template_category_chip(std::string id, std::string label, bool lit, std::optional<std::string> category,
                                const Vexel& v) {
    gui::Div chip = qa_probe(gui::div().id(id), id);
    chip.p_y(px(4)).p_x(rems(0.625f)).rounded(9999).text_size(px(12)).cursor(gui::Cursor::PointingHand);
    // A lit chip gets dark text on a light fill and no hover effect; the others brighten under the
    // pointer.
    if (lit) chip.bg(kit::TEXT).text_color(gui::rgb(0x0E0F12)).font_weight(600);
    else chip = kit::hover_bright_text(std::move(chip).text_color(kit::MUTED));
    // The category is captured by value because the click comes after this call has returned. An
    // empty category is a real choice too: it takes the filter off.
    return std::move(chip).child(gui::text(std::move(label))).on_click(vexel_click(v, [category](Vexel& x) {
        set_template_category(x, category);
    }));
}

gui::Div template_place_chip(std::optional<TemplatePlace> current, std::string id, std::string label,
                             TemplatePlace place, const Vexel& v) {
    gui::Div chip = qa_probe(gui::div().id(id), id);
    chip.p_y(px(5)).p_x(rems(0.75f)).rounded(7).border(1).text_size(px(12)).cursor(gui::Cursor::PointingHand);
    // An empty current place equals none of the places, so no chip is marked then.
    if (current == place)
        chip.border_color(kit::ACCENT).bg(gui::rgba(0x7C5CFF24)).text_color(kit::TEXT).font_weight(600);
    else chip = kit::hover_bright_text(std::move(chip).border_color(kit::HAIRLINE).text_color(kit::MUTED));
    return std::move(chip).child(gui::text(std::move(label))).on_click(vexel_click(v, [place](Vexel& x) {
        set_template_place(x, place);
    }));
}

// Builds one card with two click targets: the Preview pill starts a preview, and the rest of the
// card uses the template. The ids come from the template's key, so keys must differ within the
// list. The index only picks the placeholder's gradient.
gui::Div template_card(const core::Template& t, std::size_t index, const Vexel& v) {
    using namespace template_gallery_detail;
    const std::string id = "template-" + t.key;
    const std::string pill_id = "tpreview-" + t.key;
    gui::Div thumb =
        gui::div().relative().h(px(96)).rounded(8).overflow_hidden().flex().items_center().justify_center().bg(
            kit::placeholder_gradient(index));
    // A template without titles shows the bare gradient, with its outline and pill still on top.
    if (!t.titles.empty()) thumb.child(title_sample(t));
    thumb.child(gui::div().absolute().top(px(6)).left(px(6)).child(aspect_outline(t.aspect)));
    gui::Div pill = qa_probe(gui::div().id(pill_id), pill_id);
    // Back from this template's preview, the keys go on from the Preview that opened it.
    if (templates_of(v).back_from == t.key) pill.with(gui::starts_focus());
    thumb.child(kit::hover_accent_fill(std::move(pill)
                                           .absolute()
                                           .bottom(px(6))
                                           .right(px(6))
                                           .flex_row()
                                           .items_center()
                                           .gap(rems(0.25f))
                                           .p_x(rems(0.5f))
                                           .p_y(px(3))
                                           .rounded(9999)
                                           .bg(gui::rgba(0x000000AA))
                                           .text_size(px(11))
                                           .text_color(kit::TEXT)
                                           .cursor(gui::Cursor::PointingHand))
                    .child(kit::glyph("play", 10, kit::TEXT))
                    .child(gui::text("Preview"))
                    .on_click(own_click(v, [key = t.key](Vexel& x) { start_template_preview(x, key); })));
    // The number of slots is the number of clips the template asks for. The footer writes it with
    // the right ending: 1 gives "uses 1 clip", while 0 and 6 give "uses 0 clips" and "uses 6
    // clips".
    const std::size_t n = t.slots.size();
    // The line breaks only between its two parts, never inside "uses 6 clips".
    gui::Div footer = gui::div()
                          .id("template-footer-" + t.key)
                          .m_t(rems(0.25f))
                          .flex_row()
                          .flex_wrap()
                          .text_size(px(11))
                          .text_color(kit::DIM)
                          .child(gui::div().whitespace_nowrap().child(
                              gui::text(fmt::format("{} ·\u00a0", template_aspect_label(t.aspect)))))
                          .child(gui::div().whitespace_nowrap().child(
                              gui::text(fmt::format("uses {} clip{}", n, n == 1 ? "" : "s"))));
    gui::Div card = qa_probe(gui::div().id(id), id);
    card.w(px(200))
        .flex_none()
        .flex_col()
        .p(rems(0.75f))
        .rounded(10)
        .border(1)
        .border_color(kit::HAIRLINE)
        .bg(kit::PANEL)
        .cursor(gui::Cursor::PointingHand);
    // The card's click takes its own copy of the key, because t belongs to a list that lasts for
    // this draw only.
    return kit::hover_accent_border(std::move(card))
        .child(std::move(thumb))
        .child(gui::div().m_t(rems(0.5f)).text_size(px(13)).font_weight(600).child(gui::text(t.name)))
        .child(gui::div().text_size(px(11.5f)).text_color(kit::MUTED).child(gui::text(t.about)))
        .child(std::move(footer))
        .on_click(vexel_click(v, [key = t.key](Vexel& x) { use_template(x, key); }));
}

std::optional<gui::AnyElement> render_template_gallery(Vexel& v) {
    const TemplatesState& s = templates_of(v);
    // Past this line an unset place means that Home is showing, because over the editor the
    // gallery needs a place. The choice between the two wordings below relies on that.
    if (!s.gallery_open || (home_of(v).editor_open && !s.place)) return std::nullopt;
    const std::vector<core::Template> list = all_templates();
    // Decides the heading, the advice, the place chips and the sample-project button, so the two
    // forms of the gallery cannot mix.
    const bool into_video = s.place.has_value();

    gui::Div header =
        gui::div()
            .flex_row()
            .items_center()
            .justify_between()
            .p_x(rems(1.25f))
            .p_y(rems(1.0f))
            .border_b(1)
            .border_color(kit::HAIRLINE)
            .child(gui::div().font_weight(600).child(
                gui::text(into_video ? "Add a template to this video" : "Start from a template")))
            .child(kit::icon_button("template-x", "x", true).on_click(vexel_click(v, close_template_gallery)));

    gui::Div body = gui::div().flex_col().p(rems(1.25f)).gap(rems(0.75f));
    body.child(
        gui::div()
            .text_size(px(12.5f))
            .text_color(kit::MUTED)
            .child(gui::text(into_video ? "Pick a look and choose its clips. It goes into your video there; what "
                                          "comes after moves later."
                                        : "Pick a look, then choose your videos or photos. Preview plays a "
                                          "template first.")));
    if (into_video) {
        // The chip names the time where the template would go in, worked out afresh on each draw
        // so that it follows the playhead.
        const std::string near = fmt::format("Between clips, near the playhead ({})",
                                             template_time_text(template_insert_time(v, TemplatePlace::NearPlayhead)));
        body.child(
            gui::div()
                .flex_row()
                .items_center()
                .gap(rems(0.5f))
                .child(gui::div().text_size(px(12)).text_color(kit::MUTED).child(gui::text("Put it")))
                .child(template_place_chip(s.place, "template-at-start", "At the start", TemplatePlace::Start, v))
                .child(template_place_chip(s.place, "template-at-playhead", near, TemplatePlace::NearPlayhead, v))
                .child(template_place_chip(s.place, "template-at-end", "At the end", TemplatePlace::End, v)));
    }
    gui::Div cats = gui::div().flex_row().flex_wrap().gap(rems(0.25f));
    // "All" is lit while no category is set, and its click sends an empty category.
    cats.child(template_category_chip("template-cat-all", "All", !s.category, std::nullopt, v));
    // The chips come from the whole list, not the filtered one, so the other categories stay on
    // offer after one is picked. An unset filter equals no category name, so only "All" is lit
    // then.
    for (const std::string& c : template_categories(list))
        cats.child(template_category_chip(template_category_id(c), c, s.category == c, c, v));
    body.child(std::move(cats));

    // The cap follows the height of the work area. Cards that do not fit scroll inside the grid,
    // and the count and the buttons under it stay outside the scrolled part.
    const float grid_max = template_grid_max_height(frame_of(v).work_height);
    gui::Div grid = qa_probe(gui::div().id("template-grid"), "template-grid");
    grid.flex_row().flex_wrap().gap(rems(0.75f)).max_h(px(grid_max)).overflow_y_scroll();
    // Serves as the card's position and, after the loop, as the total in the footer. It counts the
    // filtered cards, so a template's placeholder gradient can change with the chosen category.
    std::size_t shown = 0;
    for (const core::Template& t : core::templates_in_category(list, s.category)) {
        grid.child(template_card(t, shown, v));
        ++shown;
    }
    body.child(std::move(grid));

    gui::Div footer = gui::div().flex_row().items_center().justify_between();
    footer.child(qa_probe(gui::div().id("template-count"), "template-count")
                     .text_size(px(11.5f))
                     .text_color(kit::DIM)
                     .child(gui::text(fmt::format("{} template{}", shown, shown == 1 ? "" : "s"))));
    // After a failed load the library window has nothing new to show from here.
    if (!s.catalog_failed)
        footer.child(kit::quiet_button("template-more", "sparkle", "More from the library")
                         .on_click(vexel_click(v, open_catalog_panel)));
    body.child(std::move(footer));
    // The other way to start, on a row of its own under the list's footer.
    if (!into_video)
        body.child(
            gui::div().flex_row().child(kit::quiet_button("template-sample", "film", "Or open the sample project")
                                            .on_click(vexel_click(v, [](Vexel& x) {
                                                // The gallery is closed first, then the sample
                                                // project starts, both within one click.
                                                close_template_gallery(x);
                                                start_new_project(x, start_kind::demo);
                                            }))));

    gui::Div panel = gui::div()
                         .with(gui::tab_scope())
                         .with(escape_closes(v,
                                             [](Vexel& x) {
                                                 // Escape closes the gallery and also sets the filter
                                                 // back to "All". The x button and the scrim call
                                                 // close_template_gallery alone.
                                                 close_template_gallery(x);
                                                 set_template_category(x, std::nullopt);
                                             }))
                         .flex_col()
                         .w(px(700))
                         .max_h(px(720))
                         .rounded(14)
                         .border(1)
                         .border_color(kit::HAIRLINE)
                         .bg(kit::DEEP)
                         .shadow(kit::large_shadow())
                         .text_color(kit::TEXT)
                         .child(std::move(header))
                         .child(std::move(body));
    // The scrim's handler holds a weak handle rather than a reference to v, because it runs after
    // this draw, when the view may be gone.
    return gui::AnyElement(qa_probe(kit::closing_scrim("template-scrim",
                                                       [weak = services_of(v).self](gui::App& app) {
                                                           (void)with_vexel(app, weak, close_template_gallery);
                                                       })
                                        .child(kit::press_guard(std::move(panel))),
                                    "template-scrim"));
}

std::optional<gui::AnyElement> render_template_preview_bar(const Vexel& v) {
    // Without a running preview there is no bar, and the next line can read the preview without a
    // further check.
    if (!template_preview_of(v)) return std::nullopt;
    // A saved project behind the preview means that it plays over an open video, which selects the
    // editor's hint; otherwise the hint is the one for Home.
    const bool over_video = (template_preview_of(v))->saved != nullptr;
    return gui::AnyElement(
        gui::div()
            .flex_row()
            .items_center()
            .gap(px(12))
            .child(kit::hover_raised(kit::button("preview-back", "back", "Back to templates").text_color(kit::MUTED))
                       .on_click(vexel_click(v, back_to_templates)))
            .child(gui::div().font_weight(600).whitespace_nowrap().child(
                gui::text(fmt::format("Preview · {}", previewed_template_name(v)))))
            .child(qa_probe(gui::div().id("preview-hint"), "preview-hint")
                       .text_size(px(12))
                       .text_color(kit::MUTED)
                       .child(gui::text(
                           std::string(over_video ? template_texts::hint_editor : template_texts::hint_home))))
            .child(kit::primary_button("preview-use", "check", "Use this template")
                       .on_click(vexel_click(v, use_previewed_template))));
}

std::optional<gui::AnyElement> render_template_samples_banner(const Vexel& v) {
    // A running preview hides the banner. The line that looks up the template reads sample_apply
    // without a test, so sample_offer_due may be true only while that is set.
    if (!sample_offer_due(v) || template_preview_of(v)) return std::nullopt;
    // A template gone from every folder leaves its name out rather than showing its key.
    const std::optional<core::Template> t = template_by_key(templates_of(v).sample_apply->key);
    const std::string name = t ? t->name : std::string();
    return gui::AnyElement(
        qa_probe(qa_probe(gui::div().id("template-samples-banner"), "template-samples-banner"), "sample-bar")
            .flex_row()
            .items_center()
            .gap(px(10))
            .p_x(px(12))
            .p_y(px(8))
            .rounded(10)
            .bg(kit::PANEL)
            .border(1)
            .border_color(kit::HAIRLINE)
            .text_color(kit::TEXT)
            .child(gui::div().text_size(px(13)).child(
                gui::text(fmt::format("\u201C{}\u201D is in, with sample pictures.", name))))
            .child(kit::with_tip(kit::primary_button("template-own-clips", "folder", "Put my clips in\u2026"),
                                 kit::tip_text(template_texts::own_clips_tip))
                       .on_click(vexel_click(v, ask_own_clips)))
            .child(kit::with_tip(kit::button("template-keep-samples", std::nullopt, "Later"),
                                 kit::tip_text(template_texts::keep_samples_tip))
                       .on_click(vexel_click(v, keep_template_samples))));
}

}  // namespace app
