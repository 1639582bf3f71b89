#include "app/ui/stage.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/text/text_tool_panel.hpp"
#include "app/ui/framing_offer_bar.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/level_meter.hpp"
#include "app/ui/playback_parts.hpp"
#include "app/ui/podcast/podcast_window.hpp"
#include "app/ui/stage/canvas_overlays.hpp"
#include "app/ui/stage/short_box.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/graphics/infographic_editor.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/media/media_reading.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "base/unicode.hpp"
#include "core/ops/queries.hpp"
#include "media/kernels/bars.hpp"
#include "media/text/font_book.hpp"
#include "media/text/layout.hpp"
#include "media/text/raster.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/blend_cache.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace stage_ui {

using gui::px;

constexpr gui::Rgba kStageBg = gui::rgb(0x0E0F12);

// A click handler that runs `f` on the view and redraws.
template <class F>
gui::Interactivity::ClickFn on_view(gui::WeakEntity<Vexel> self, F f) {
    return [self, f](const gui::ClickEvent&, gui::Window&, gui::App& app) { (void)with_vexel(app, self, f); };
}

gui::Div full_screen_button(const Vexel& v) {
    gui::WeakEntity<Vexel> self = services_of(v).self;
    gui::Div b = frame_of(v).big_preview ? kit::with_hover(kit::button("big-preview", "shrink", exit_big_preview_label)
                                                               .bg(kit::PANEL)
                                                               .border(1)
                                                               .border_color(kit::LINE)
                                                               .text_color(kit::TEXT),
                                                           kit::hover_styles::raised())
                                         : kit::icon_button_bare("big-preview", "expand", true);
    b = kit::with_tip(std::move(b), kit::tip_text(frame_of(v).big_preview ? exit_big_preview_tip : big_preview_tip));
    return std::move(b).absolute().top(px(6)).right(px(10)).on_click(
        on_view(self, [](Vexel& vx) { toggle_big_preview(vx); }));
}

gui::Div large_shadow(gui::Div d) {
    return std::move(d).shadow(
        {gui::BoxShadow{gui::rgba(0x0000001A), {0, 10}, 15, -3}, gui::BoxShadow{gui::rgba(0x0000001A), {0, 4}, 6, -4}});
}

gui::Div busy_box(const Vexel& v, const BusyJob& job) {
    gui::WeakEntity<Vexel> self = services_of(v).self;
    const std::uint8_t kind = job.kind;
    gui::Div pill = qa_probe(gui::div(), "busy-bar");
    pill = large_shadow(std::move(pill)
                            .flex_row()
                            .items_center()
                            .gap(px(12))
                            .p_l(px(16))
                            .p_r(px(4))
                            .p_t(px(4))
                            .p_b(px(4))
                            .rounded(8)
                            .bg(kit::RAISED)
                            .border(1)
                            .border_color(kit::LINE)
                            .text_size(px(13)));
    gui::Div text = qa_probe(gui::div(), "busy-text");
    pill = std::move(pill)
               .child(std::move(text).child(gui::text(job.text)))
               .child(kit::with_hover(kit::button("busy-cancel", std::nullopt, "Cancel")
                                          .text_color(kit::MUTED)
                                          .border(1)
                                          .border_color(kit::HAIRLINE),
                                      kit::hover_styles::raised())
                          .on_click(on_view(self, [kind](Vexel& vx) {
                              // The clip tools keep their own slots; the other jobs stop by their kind.
                              // A stop that says what it took off or kept (the voice clean-up, a
                              // listening that kept words) leaves its own sentence.
                              const bool said = !stop_clip_tools_job(vx, kind) && stop_busy_job(vx, kind);
                              if (!said) set_status_str(vx, cancelled_text);
                          })));
    return gui::div().absolute().top(px(90)).left(px(0)).right(px(0)).flex_row().justify_center().child(
        std::move(pill));
}

gui::Div preview_copy_notice(const std::string& text, float top) {
    gui::Div pill = qa_probe(gui::div().id(std::string("preview-copy")), "preview-copy");
    pill = std::move(pill)
               .absolute()
               .top(px(top))
               .left(px(12))
               .p_x(px(8))
               .p_y(px(3))
               .rounded(6)
               .bg(kit::PANEL)
               .text_size(px(11.5f))
               .text_color(kit::MUTED)
               .child(gui::text(text));
    return kit::with_tip(std::move(pill), kit::tip_text(preview_copy_tip));
}

// A layer over the whole preview box, its content in the middle.
gui::Div over_the_preview() {
    return gui::div()
        .absolute()
        .top(px(0))
        .left(px(0))
        .w(gui::relative(1))
        .h(gui::relative(1))
        .flex_col()
        .items_center()
        .justify_center();
}

// The files of the picture at the playhead that are missing or can't be read, over the black they
// leave, as the Media list marks them.
gui::Div file_mark_notice(const std::string& text) {
    gui::Div pill = qa_probe(gui::div().id(std::string("stage-file-mark")), "stage-file-mark");
    pill = std::move(pill)
               .p_x(px(10))
               .p_y(px(5))
               .rounded(6)
               .bg(kit::PANEL)
               .border(1)
               .border_color(kit::DANGER)
               .text_size(px(12.5f))
               .text_color(kit::TEXT)
               .child(gui::text(text));
    return over_the_preview().child(std::move(pill));
}

gui::Div empty_hint(const Vexel& v) {
    gui::WeakEntity<Vexel> self = services_of(v).self;
    return over_the_preview()
        .gap(px(12))
        .p(px(16))
        .text_center()
        .text_color(kit::MUTED)
        .child(kit::glyph("film", 32, kit::DIM))
        .child(gui::text(std::string(empty_hint_text)))
        .child(kit::primary_button("stage-import", "plus", add_files_label)
                   .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                       (void)with_vexel(app, self, [](Vexel& vx) { ask_files_to_add(vx); });
                   }));
}

gui::Div transport_row(const Vexel& v, float w) {
    gui::WeakEntity<Vexel> self = services_of(v).self;
    gui::Div play = qa_probe(gui::div().id(std::string("play")), "play");
    play = kit::with_tip(std::move(play)
                             .flex_none()
                             .w(px(46))
                             .h(px(46))
                             .rounded_full()
                             .bg(kit::TEXT)
                             .flex_row()
                             .items_center()
                             .justify_center()
                             .cursor(gui::Cursor::PointingHand)
                             .child(kit::glyph(playback_of(v).playing ? "pause" : "play", 18, kStageBg))
                             .on_click(on_view(self, [](Vexel& vx) { toggle_play_pause(vx); })),
                         kit::tip_text("Play / pause (Space)"));
    return gui::div()
        .w(px(std::max(w, 420.0f)))
        .flex_row()
        .items_center()
        .gap(px(12))
        .child(kit::mono_text(transport_time_text(playback_of(v).playhead)).text_color(kit::MUTED))
        .child(render_level_meter(v))
        .child(gui::div().grow(1).shrink(1).basis(px(0)))
        .child(kit::icon_button("to-start", "prev", true).on_click(on_view(self, [](Vexel& vx) { go_to_start(vx); })))
        .child(std::move(play))
        .child(kit::icon_button("to-end", "next", true).on_click(on_view(self, [](Vexel& vx) { go_to_end(vx); })))
        .child(gui::div().grow(1).shrink(1).basis(px(0)));
}

}  // namespace stage_ui

std::string transport_time_text(double playhead) {
    const double held = std::isnan(playhead) ? 0.0 : std::max(playhead, 0.0);
    const double r = std::floor(held + 0.5);
    const auto s = r >= 9.0e15 ? std::uint64_t{0} : static_cast<std::uint64_t>(r);
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

std::optional<std::string> preview_copy_text(const std::vector<PreviewCopyProgress>& copies) {
    if (copies.empty()) return std::nullopt;
    double sum = 0.0;
    for (const auto& c : copies) sum += c.progress;
    const double p = std::round(sum / static_cast<double>(copies.size()) * 100.0);
    if (copies.size() == 1) return fmt::format("Preparing smooth preview \u00b7 {}%", p);
    return fmt::format("Preparing smooth preview of {} videos \u00b7 {}%", copies.size(), p);
}

std::vector<PieceRect> piece_rects(const std::vector<PicturePiece>& pieces, float w, float h) {
    std::vector<PieceRect> out;
    for (const PicturePiece& p : pieces) {
        float k = static_cast<float>(std::min(w * p.scale / p.frame_size[0], h * p.scale / p.frame_size[1]));
        if (std::isnan(k)) k = static_cast<float>(w * p.scale / p.frame_size[0]);
        const float hw = p.image_size[0] * k / 2.0f;
        const float hh = p.image_size[1] * k / 2.0f;
        const float cx = static_cast<float>(p.centre[0] * w);
        const float cy = static_cast<float>(p.centre[1] * h);
        out.push_back({cx - hw, cy - hh, cx + hw, cy + hh});
    }
    return out;
}

std::vector<PieceRect> visible_piece_rects(const std::vector<PicturePiece>& pieces, const std::vector<PieceRect>& rects,
                                           std::size_t i, float w, float h) {
    const PicturePiece& p = pieces[i];
    if (p.under_next && i + 1 < rects.size()) {
        const PieceRect& n = rects[i + 1];
        const float L = std::clamp(n[0], 0.0f, w);
        const float T = std::clamp(n[1], 0.0f, h);
        const float R = std::clamp(n[2], L, w);
        const float B = std::clamp(n[3], T, h);
        std::vector<PieceRect> out;
        for (const PieceRect& r :
             {PieceRect{0, 0, w, T}, PieceRect{0, B, w, h}, PieceRect{0, T, L, B}, PieceRect{R, T, w, B}})
            if (r[0] < r[2] && r[1] < r[3]) out.push_back(r);
        return out;
    }
    return {PieceRect{p.region[0] * w, p.region[1] * h, p.region[2] * w, p.region[3] * h}};
}

std::vector<gui::AnyElement> piece_clip_boxes(const gui::Image& image, std::array<float, 2> centre,
                                              std::array<float, 2> size, float opacity,
                                              const std::vector<PieceRect>& visible) {
    using gui::px;
    std::vector<gui::AnyElement> out;
    for (const PieceRect& r : visible) {
        out.emplace_back(gui::div()
                             .absolute()
                             .left(px(r[0]))
                             .top(px(r[1]))
                             .w(px(std::max(0.0f, r[2] - r[0])))
                             .h(px(std::max(0.0f, r[3] - r[1])))
                             .overflow_hidden()
                             .child(gui::img(image)
                                        .absolute()
                                        .left(px(centre[0] - size[0] / 2.0f - r[0]))
                                        .top(px(centre[1] - size[1] / 2.0f - r[1]))
                                        .w(px(size[0]))
                                        .h(px(size[1]))
                                        .opacity(opacity)));
    }
    return out;
}

std::vector<gui::AnyElement> picture_piece_elements(const std::vector<PicturePiece>& pieces,
                                                    const std::vector<PieceRect>& rects, float w, float h,
                                                    float device_scale) {
    using gui::px;
    std::vector<gui::AnyElement> out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PicturePiece& p = pieces[i];
        const float f = static_cast<float>(std::min(p.scale * w / p.frame_size[0], p.scale * h / p.frame_size[1]));
        std::array<float, 2> size{p.image_size[0] * f, p.image_size[1] * f};
        std::array<float, 2> centre{static_cast<float>(p.centre[0] * w), static_cast<float>(p.centre[1] * h)};
        // A picture made for this box (within a pixel, as the export rounds its sizes) lands pixel
        // on pixel, its corner at the whole pixel the export puts it on, never resampled again.
        const float iw = static_cast<float>(p.image.width()), ih = static_cast<float>(p.image.height());
        if (device_scale > 0.0f && iw > 0.0f && ih > 0.0f && std::abs(size[0] * device_scale - iw) <= 1.0f &&
            std::abs(size[1] * device_scale - ih) <= 1.0f) {
            const float left = std::round(centre[0] * device_scale - iw / 2.0f);
            const float top = std::round(centre[1] * device_scale - ih / 2.0f);
            size = {iw / device_scale, ih / device_scale};
            centre = {(left + iw / 2.0f) / device_scale, (top + ih / 2.0f) / device_scale};
        }
        for (auto& e : piece_clip_boxes(p.image, centre, size, p.opacity, visible_piece_rects(pieces, rects, i, w, h)))
            out.push_back(std::move(e));
        if (!(p.bar_amount > 0.0f)) continue;
        const auto round_side = [](float s) {
            const float r = std::round(s);
            return r > 0.0f ? static_cast<std::uint32_t>(std::min(r, 4294967295.0f)) : 0u;
        };
        const std::uint32_t fw = round_side(w), fh = round_side(h);
        const media::BarSizes bars = media::cinema_bar_sizes(fw, fh, p.bar_amount, p.bar_kind);
        // The bands stand on the w × h frame the pictures are laid on, from the box's top-left corner, as
        // the export draws them into its frame: the box inside its border is 2 px smaller, so a band put
        // at its bottom or right edge would cover 2 px of the picture the export shows.
        const auto bar = [] { return gui::div().absolute().bg(gui::rgb(0x000000)); };
        const auto at = [](std::uint32_t side, std::uint32_t band) { return px(static_cast<float>(side - band)); };
        if (bars.top) out.emplace_back(bar().top(px(0)).left(px(0)).w(px(w)).h(px(static_cast<float>(bars.top))));
        if (bars.bottom)
            out.emplace_back(
                bar().top(at(fh, bars.bottom)).left(px(0)).w(px(w)).h(px(static_cast<float>(bars.bottom))));
        if (bars.left) out.emplace_back(bar().top(px(0)).left(px(0)).w(px(static_cast<float>(bars.left))).h(px(h)));
        if (bars.right)
            out.emplace_back(bar().top(px(0)).left(at(fw, bars.right)).w(px(static_cast<float>(bars.right))).h(px(h)));
    }
    return out;
}

// ----- live text -----

namespace stage_ui {

// The title's lines as the frame renderer lays them out on this preview.
media::TextBlock live_text_block(const media::TextLayer& layer, float w, float h) {
    return media::lay_out_text_block(media::shared_font_book(), layer, w, h);
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        if (!out.empty()) out.push_back('\n');
        out += l;
    }
    return out;
}

}  // namespace stage_ui

gui::Div title_text_element(const std::string& family, std::uint16_t weight, float em, float line_height,
                            gui::Rgba color) {
    return gui::div()
        .text_center()
        .whitespace_nowrap()
        .font_family(family)
        .font_weight(weight)
        .text_size(gui::px(em))
        .line_height(gui::px(line_height))
        .text_color(color);
}

std::vector<gui::AnyElement> text_outline_copies(int first, int end, float r, const std::string& family,
                                                 std::uint16_t weight, float em, float line_height,
                                                 const std::string& text) {
    std::vector<gui::AnyElement> out;
    for (int i = first; i < end; ++i) {
        // Sixteen directions, as the frame renderer stamps its outline.
        const float a = static_cast<float>(i) * 0.0625f * 6.2831855f;
        out.emplace_back(title_text_element(family, weight, em, line_height, gui::rgb(0x000000))
                             .absolute()
                             .w(gui::relative(1))
                             .top(gui::px(std::sin(a) * r))
                             .left(gui::px(std::cos(a) * r))
                             .child(gui::text(text)));
    }
    return out;
}

namespace stage_ui {

gui::Rgba style_color(const std::string& text) {
    const media::Rgb c = media::parse_hex_color(text);
    return gui::rgb((static_cast<unsigned>(c.r) << 16) | (static_cast<unsigned>(c.g) << 8) | c.b);
}

}  // namespace stage_ui

gui::AnyElement render_live_text(const media::TextLayer& layer, float w, float h) {
    using gui::px;
    const media::NamedFace& face = media::shared_font_book().face(layer.style.font);
    const media::TextBlock b = stage_ui::live_text_block(layer, w, h);
    const float s = b.size;
    const float em = b.em;
    const float lh = b.line_height;
    const gui::Rgba color = stage_ui::style_color(layer.style.color);
    const std::string text = stage_ui::joined_lines(b.lines);
    // The lines are the renderer's, each centred on the layer's centre in a box wide enough never to
    // wrap again; the box's corner is the origin of the pieces below.
    const float left = b.cx - w;
    const float top = b.top;
    gui::Div group = gui::div()
                         .absolute()
                         .left(px(left))
                         .top(px(top))
                         .w(px(2.0f * w))
                         .h(px(b.block_height()))
                         .opacity(layer.opacity);
    const auto rect = [&](const media::TextBlock::Rect& r, const std::string& fill) {
        return gui::div()
            .absolute()
            .left(px(r.x - left))
            .top(px(r.y - top))
            .w(px(r.w))
            .h(px(r.h))
            .rounded(r.radius)
            .bg(stage_ui::style_color(fill));
    };
    if (b.box && layer.style.background) group = std::move(group).child(rect(*b.box, *layer.style.background));
    if (b.word && layer.style.highlight_box)
        group = std::move(group).child(rect(*b.word_box(), *layer.style.highlight_box));
    const auto copy = [&](gui::Rgba c) {
        return title_text_element(face.family, face.weight, em, lh, c).absolute().w(gui::relative(1));
    };
    if (layer.style.shadow)
        group = std::move(group).child(
            copy(gui::rgb(0x000000)).top(px(0.06f * s)).left(px(0.06f * s)).opacity(0.55f).child(gui::text(text)));
    if (layer.style.outline)
        for (auto& c : text_outline_copies(0, 16, 0.09f * s, face.family, face.weight, em, lh, text))
            group = std::move(group).child(std::move(c));
    group = std::move(group).child(copy(color).top(px(0)).left(px(0)).child(gui::text(text)));
    if (b.word && layer.style.highlight) {
        // The spoken word drawn again in its colour where the renderer puts it.
        const std::u32string line = base::decode_utf8(b.lines[b.word->line]);
        const std::string word = base::encode_utf8(line.substr(b.word->first, b.word->last - b.word->first));
        group = std::move(group).child(
            title_text_element(face.family, face.weight, em, lh, stage_ui::style_color(*layer.style.highlight))
                .absolute()
                .left(px(b.word->left - left))
                .top(px(b.line_top(b.word->line) - top))
                .child(gui::text(word)));
    }
    return group;
}

// ----- the stage -----

namespace stage_ui {

void press_on_canvas(Vexel& v, const gui::MouseDownEvent& e, gui::Window& window) {
    canvas_pointer_down(v, e.position.x, e.position.y, std::max(e.click_count, 1),
                        e.modifiers.ctrl || e.modifiers.shift);
    if (std::exchange(stage_of(v).canvas.infographic_focus_wanted, false)) {
        sync_infographic_inputs(v);
        const auto& inputs = graphics_of(v).infographic_inputs;
        if (inputs && !inputs->inputs.empty() && inputs->inputs.front().input && services_of(v).app != nullptr)
            gui::focus(window, inputs->inputs.front().input->read(*services_of(v).app).focus_handle);
        return;
    }
    if (!std::exchange(stage_of(v).canvas.text_edit_wanted, false)) return;
    // A double press on a title: its words are edited right on the picture.
    start_canvas_text_edit(v, window);
    if (stage_of(v).canvas_text_edit && services_of(v).app != nullptr)
        gui::focus(window, stage_of(v).canvas_text_edit->input.read(*services_of(v).app).focus_handle);
}

}  // namespace stage_ui

gui::AnyElement render_stage_picture(Vexel& v, gui::Window& window) {
    using gui::px;
    // Titles at the playhead, split into live text and the cached image. (At End they stay at the
    // playhead: a graphic whose last frame the export leaves out must not show there.)
    SplitTextLayers text = split_text_layers(stage_text_layers(v, playback_of(v).playhead));
    const auto [w, h] = preview_canvas_size(v);
    const std::optional<gui::Image> text_image = styled_text_image(v, text.styled, w, h);

    // The picture pieces at the playhead.
    const std::vector<LayerBox> boxes = layer_boxes_at_playhead(v);
    stage_of(v).laid_out_boxes = boxes.size();
    const std::vector<PicturePiece> pieces = blend_preview_pieces(v, boxes);
    // Pictures the blend preview replaced are let go now; the pieces hold the one shown.
    blend_cache_of(v).retired_images.clear();
    const std::vector<PieceRect> rects = piece_rects(pieces, w, h);

    // Over the whole preview box, under the handles drawn on it: a new picture draws this alone.
    gui::Div part = gui::div()
                        .absolute()
                        .top(px(0))
                        .left(px(0))
                        .w(gui::relative(1))
                        .h(gui::relative(1))
                        .with(gui::redrawn_alone(std::string(stage_picture_part)));
    for (auto& e : picture_piece_elements(pieces, rects, w, h, window.scale_factor()))
        part = std::move(part).child(std::move(e));
    for (const media::TextLayer& layer : text.plain) part = std::move(part).child(render_live_text(layer, w, h));
    if (text_image)
        part = std::move(part).child(gui::img(*text_image).absolute().top(px(0)).left(px(0)).w(px(w)).h(px(h)));
    return part;
}

namespace stage_ui {

// The stage's column, with the measure that follows its size.
gui::Div stage_column(Vexel& v) {
    using gui::px;
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    gui::Div root = qa_probe(gui::div(), "stage");
    root = std::move(root)
               .grow(1)
               .shrink(1)
               .basis(px(0))
               .min_w(px(0))
               .min_h(px(0))
               .overflow_hidden()
               .relative()
               .flex_col()
               .items_center()
               .gap(px(12))
               .p_t(px(stage_top_padding(v)))
               .bg(stage_ui::kStageBg)
               // A media tile let go over the stage lands at the playhead, as the tile's own add puts it.
               .on_drop<DraggedAsset>([self = services_of(v).self](const DraggedAsset& a, gui::Window&, gui::App& app) {
                   (void)with_vexel(app, self, [&](Vexel& vx) { edit_with_undo_add_asset_at_playhead(vx, a.id); });
               });

    // 1. The stage measure: a new size costs one more render. Taken as the frame is laid out, not as
    // it is painted, so that the render it asks for is made before that frame is shown (the first
    // frame of an opened project then asks its picture at the stage's own size).
    root = std::move(root).child(
        gui::canvas(
            [self](const gui::PrepaintInfo& info) {
                gui::Window* win = gui::Window::current();
                // A stage under a see-through box is not painted, and its size then asks for nothing.
                if (win == nullptr || !info.shown) return std::any();
                const std::pair<float, float> size{info.bounds.size.width, info.bounds.size.height};
                (void)self.update(win->app(), [&](Vexel& vx, gui::Context<Vexel>& cx) {
                    if (stage_of(vx).stage_size == size) return;
                    stage_of(vx).stage_size = size;
                    cx.notify();
                });
                return std::any();
            },
            [](const gui::PaintInfo&, std::any&, gui::Painter&) {})
            .paints_nothing()
            .absolute()
            .top(px(0))
            .left(px(0))
            .w(gui::relative(1))
            .h(gui::relative(1)));
    return root;
}

// The preview box: the picture, its notices and overlays, and the pointer over it.
gui::Div preview_box(Vexel& v, gui::Window& window, float w, float h) {
    using gui::px;
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    // 9. The preview box.
    gui::Div box = qa_probe(gui::div().id(std::string("preview")), "preview");
    box = std::move(box)
              .relative()
              .flex_none()
              .w(px(w))
              .h(px(h))
              .rounded(14)
              .overflow_hidden()
              .border(1)
              .border_color(kit::HAIRLINE)
              .bg(gui::rgb(0x000000))
              .child(gui::canvas([](const gui::PrepaintInfo&) { return std::any(); },
                                 [self](const gui::PaintInfo& info, std::any&, gui::Painter&) {
                                     gui::Window* win = gui::Window::current();
                                     if (win == nullptr) return;
                                     (void)self.update(win->app(), [&](Vexel& vx, gui::Context<Vexel>&) {
                                         stage_of(vx).stage_rect = info.bounds;
                                     });
                                 })
                         .paints_nothing()
                         .absolute()
                         .top(px(0))
                         .left(px(0))
                         .w(gui::relative(1))
                         .h(gui::relative(1)));
    box = std::move(box).child(render_stage_picture(v, window));
    if (project_of(v).clips.empty()) box = std::move(box).child(stage_ui::empty_hint(v));
    if (auto marks = stage_file_marks(v)) box = std::move(box).child(stage_ui::file_mark_notice(*marks));
    for (auto& e : canvas_overlays(v, w, h)) box = std::move(box).child(std::move(e));
    box = std::move(box)
              .on_drop<DraggedGraphic>([self](const DraggedGraphic& g, gui::Window& win, gui::App& app) {
                  const gui::Point at = win.mouse_position();
                  (void)with_vexel(app, self, [&](Vexel& vx) { drop_graphic_on_canvas(vx, g, at.x, at.y); });
              })
              .on_hover([self](bool hovered, gui::Window&, gui::App& app) {
                  (void)self.update(app, [&](Vexel& vx, gui::Context<Vexel>& cx) {
                      if (stage_of(vx).pointer_over_stage == hovered) return;
                      // Of the picture, only the selection's handles follow the pointer: a pointer
                      // resting there as a project opens would draw the whole window once more.
                      const bool handles = canvas_handles_shown(vx);
                      stage_of(vx).pointer_over_stage = hovered;
                      if (canvas_handles_shown(vx) != handles) cx.notify();
                  });
              })
              .on_mouse_down(gui::MouseButton::Left,
                             [self](const gui::MouseDownEvent& e, gui::Window& win, gui::App& app) {
                                 (void)with_vexel(app, self, [&](Vexel& vx) {
                                     stage_of(vx).pointer_over_stage = true;
                                     stage_ui::press_on_canvas(vx, e, win);
                                 });
                             });
    return box;
}

// The preview box in the column, with what stands beside and over it.
gui::Div around_preview(Vexel& v, gui::Div root, gui::Div box, float w) {
    using gui::px;
    if (auto offer = render_framing_offer(v, true)) root = std::move(root).child(std::move(*offer));
    root = std::move(root).child(std::move(box));
    if (auto offer = render_framing_offer(v, false)) root = std::move(root).child(std::move(*offer));
    if (!frame_of(v).big_preview) {
        if (!podcast_of(v).strip_hidden) refresh_camera_pictures(v);
        if (auto strip = render_camera_strip(v)) root = std::move(root).child(std::move(*strip));
    }

    // 11. The transport row, unless the window is short and the top bar holds its controls.
    const float wh = frame_of(v).work_height;
    if (!(wh > 0.0f && wh < 1080.0f && !frame_of(v).big_preview))
        root = std::move(root).child(stage_ui::transport_row(v, w));
    // 13. The filler that keeps the preview at the top.
    root = std::move(root).child(gui::div().grow(1).shrink(1).basis(px(0)));
    // The boxes placed over the stage come last: a later child paints over the preview box, and being
    // placed absolutely they take no room in the column.
    root = std::move(root).child(stage_ui::full_screen_button(v));
    if (const auto job = busy_label(v)) root = std::move(root).child(stage_ui::busy_box(v, *job));
    if (auto card = render_short_card(v)) root = std::move(root).child(std::move(*card));
    if (const auto notice = preview_copy_text(stage_of(v).preview_copy_progress))
        // Under the framing offer's bar while it shows, never over its first choices.
        root = std::move(root).child(stage_ui::preview_copy_notice(
            *notice, framing_offer_shows(v) && framing_offer_upper_slot(v)
                         ? stage_top_padding(v) + framing_offer_above_room(stage_of(v).stage_size.first) - 2.0f
                         : 8.0f));
    if (auto picker = render_anim_picker(v))
        root = std::move(root).child(
            gui::div().absolute().top(px(24)).left(px(0)).w_full().flex_row().justify_center().child(
                std::move(*picker)));
    return root;
}

}  // namespace stage_ui

gui::AnyElement render_stage(Vexel& v, gui::Window& window) {
    // Called outside a render pass (a test, a host without one) the stage makes its own, so the
    // layer list is still built once.
    const bool own_pass = !stage_of(v).layer_cache_on;
    if (own_pass) begin_render_pass(v);
    if (own_pass) stage_prelude(v, window.scale_factor());

    const auto [w, h] = preview_canvas_size(v);
    gui::Div root = stage_ui::stage_column(v);
    gui::Div box = stage_ui::preview_box(v, window, w, h);
    root = stage_ui::around_preview(v, std::move(root), std::move(box), w);
    if (own_pass) end_render_pass(v);
    return root;
}

}  // namespace app
