#include "app/ui/timeline/overlays.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/motion/keyframes.hpp"
#include "gui/color.hpp"
#include "gui/paint.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace clip_overlays_detail {

using gui::px;
using Weak = gui::WeakEntity<Vexel>;

constexpr gui::Rgba mark_color = gui::rgb(0xFFD60A);

template <class F>
auto on_press(const Weak& weak, F f) {
    return [weak, f = std::move(f)](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
        (void)with_vexel(app, weak, [&](Vexel& view) { f(view, e); });
        w.stop_propagation();
    };
}

void waveform(gui::Div& bar, const Vexel& v, const core::MediaClip& m, const TimelineRow& row) {
    const auto peaks = timeline_of(v).waveforms.find(m.asset_id);
    if (peaks == timeline_of(v).waveforms.end() || !peaks->second) return;
    const bool audio = row.kind == core::TrackKind::Audio;
    CurveCanvasInput in;
    in.volume_keys = core::keyframes_of(m, "volume");
    in.peaks = peaks->second;
    in.duration = m.duration;
    in.source_in = m.source_in;
    in.speed = m.speed;
    in.fill = gui::with_alpha(gui::white, audio ? 0x6E : 0x46);
    in.pixels_per_second = timeline_of(v).timeline_zoom;
    in.gain = m.audio_muted ? 0.0f : static_cast<float>(m.volume);
    in.height = std::max(audio ? row.lane_height - 4.0f : 16.0f, 1.0f);
    in.reversed = m.reversed.value_or(false);
    const float h = in.height;
    bar = std::move(bar).child(qa_probe(gui::div().absolute().left(px(0)).right(px(0)).bottom(px(0)).h(px(h)).child(
                                            timeline_curve_canvas(std::move(in)).absolute().inset(px(0))),
                                        "waveform-" + m.id));
}

void volume_line(gui::Div& bar, const Vexel& v, const core::MediaClip& m, const TimelineRow& row, bool selected) {
    const float pps = timeline_of(v).timeline_zoom;
    const float w = static_cast<float>(m.duration * pps);
    const auto asset = project_of(v).assets.find(m.asset_id);
    if (asset == project_of(v).assets.end() || !asset->second.has_audio || core::has_keyframes(m, "volume") ||
        m.audio_muted || !(w >= 30.0f))
        return;
    const float lane = row.lane_height;
    gui::Div band = gui::div()
                        .absolute()
                        .left(px(0))
                        .right(px(0))
                        .top(px(volume_band_top(m.volume, lane)))
                        .h(px(9))
                        .flex_row()
                        .items_center()
                        .child(gui::div().w_full().h(px(1.5f)).bg(gui::with_alpha(gui::white, selected ? 0xC8 : 0x64)));
    if (selected && w >= 40.0f) {
        const std::string id = "volume-line-" + m.id;
        const float left = std::min(std::max(0.22f * w, 4.0f), std::max(w - 24.0f, 4.0f));
        char tip[64];
        std::snprintf(tip, sizeof tip, "Volume %.0f%%: drag up or down", std::round(m.volume * 100.0));
        const double volume = m.volume;
        const std::string clip_id = m.id;
        gui::Div grip = gui::div()
                            .id(gui::ElementId(id))
                            .absolute()
                            .left(px(left))
                            .top(px(0))
                            .w(px(22))
                            .h(px(9))
                            .rounded(4)
                            .bg(kit::TEXT)
                            .border(1)
                            .border_color(kit::DEEP)
                            .cursor(gui::Cursor::ResizeUpDown)
                            .on_mouse_down(gui::MouseButton::Left,
                                           on_press(services_of(v).self,
                                                    [clip_id, volume, lane](Vexel& view, const gui::MouseDownEvent& e) {
                                                        press_clip(view, clip_id, DragVolume{volume, lane}, e.position);
                                                    }));
        band = std::move(band).child(qa_probe(kit::with_tip(std::move(grip), kit::tip_text(tip)), id));
    }
    bar = std::move(bar).child(qa_probe(std::move(band), "volume-band-" + m.id));
}

void fades(gui::Div& bar, const Vexel& v, const core::MediaClip& m, bool selected) {
    const float pps = timeline_of(v).timeline_zoom;
    const float a = static_cast<float>(m.fade_in) * pps;
    const float b = static_cast<float>(m.fade_out) * pps;
    if (a > 0.0f || b > 0.0f) {
        bar = std::move(bar).child(
            gui::canvas(
                [](const gui::PrepaintInfo&) { return std::any{}; },
                [a, b](const gui::PaintInfo& info, std::any&, gui::Painter& painter) {
                    const gui::Bounds& box = info.bounds;
                    const float left = box.origin.x;
                    const float top = box.origin.y;
                    const float right = left + box.size.width;
                    const float bottom = top + box.size.height;
                    const gui::Fill shade{gui::rgba(0x00000078)};
                    if (a > 0.0f)
                        painter.fill_path(
                            gui::Path().move_to({left, top}).line_to({left + a, top}).line_to({left, bottom}).close(),
                            shade);
                    if (b > 0.0f)
                        painter.fill_path(gui::Path()
                                              .move_to({right, top})
                                              .line_to({right - b, top})
                                              .line_to({right, bottom})
                                              .close(),
                                          shade);
                })
                .paint_key(gui::PaintKey().num(a).num(b).value())
                .absolute()
                .inset(px(0)));
    }
    const float w = static_cast<float>(m.duration * pps) - 2.0f;
    if (!selected || !(w > 40.0f)) return;
    const float anchors[2] = {std::min(a, w / 2.0f), w - std::min(b, w / 2.0f)};
    for (int i = 0; i < 2; ++i) {
        const FadeSide side = i == 0 ? FadeSide::In : FadeSide::Out;
        const std::string id = std::string(i == 0 ? "fade-in-" : "fade-out-") + m.id;
        const float left = std::min(std::max(anchors[i] - 6.0f, 10.0f), std::max(w - 22.0f, 10.0f));
        const std::string clip_id = m.id;
        gui::Div handle = gui::div()
                              .id(gui::ElementId(id))
                              .absolute()
                              .top(px(-1))
                              .left(px(left))
                              .w(px(12))
                              .h(px(12))
                              .rounded_full()
                              .bg(kit::TEXT)
                              .border(2)
                              .border_color(kit::DEEP)
                              .cursor(gui::Cursor::ResizeLeftRight)
                              .on_mouse_down(gui::MouseButton::Left,
                                             on_press(services_of(v).self,
                                                      [clip_id, side](Vexel& view, const gui::MouseDownEvent& e) {
                                                          press_clip(view, clip_id, DragFade{side}, e.position);
                                                      }));
        handle = kit::with_tip(std::move(handle), kit::tip_text(i == 0 ? "Drag to fade in" : "Drag to fade out"));
        bar = std::move(bar).child(qa_probe(std::move(handle), id));
    }
}

void keyframe_marks(gui::Div& bar, const Vexel& v, const core::MediaClip& m) {
    const std::vector<double> times = core::keyframe_times(m);
    if (times.size() > 80) return;
    const float pps = timeline_of(v).timeline_zoom;
    for (std::size_t j = 0; j < times.size(); ++j) {
        const float left = std::max(0.0f, static_cast<float>(times[j]) * pps - 5.0f);
        bar = std::move(bar).child(qa_probe(gui::div()
                                                .absolute()
                                                .bottom(px(1))
                                                .left(px(left))
                                                .text_size(px(10))
                                                .text_color(mark_color)
                                                .child(gui::text("◆")),
                                            "keyframe-mark-" + std::to_string(j)));
    }
}

void focus_strip(gui::Div& bar, const Vexel& v, const core::MediaClip& m) {
    if (!m.focus_zooms) return;
    const float pps = timeline_of(v).timeline_zoom;
    const Weak weak = services_of(v).self;
    for (const core::FocusZoom& z : *m.focus_zooms) {
        const float x0 = static_cast<float>(z.start) * pps;
        const float b = std::max(6.0f, static_cast<float>(z.end - z.start) * pps);
        const gui::Rgba color = gui::rgb(z.automatic ? 0x2DD4BF : 0xA78BFA);
        const bool chosen = selection_of(v).selected_zoom && selection_of(v).selected_zoom->clip_id == m.id &&
                            selection_of(v).selected_zoom->zoom_id == z.id;
        const float in_w = std::min(static_cast<float>(z.zoom_in) * pps, x0);
        bar = std::move(bar)
                  .child(focus_zoom_wing(z, color, x0 - in_w, in_w, "zoom-in-wing"))
                  .child(focus_zoom_wing(z, color, x0 + b, static_cast<float>(z.zoom_out) * pps, "zoom-out-wing"));
        const std::string id = "focus-zoom-" + z.id;
        const std::string clip_id = m.id;
        const std::string zoom_id = z.id;
        const double clip_start = m.start;
        const double zoom_start = z.start;
        gui::Div zbar =
            gui::div()
                .id(gui::ElementId(id))
                .absolute()
                .left(px(x0))
                .w(px(b))
                .bottom(px(3))
                .h(px(10))
                .rounded(3)
                .bg(color)
                .border(1)
                .border_color(chosen ? kit::TEXT : gui::rgba(0x0000005A))
                .cursor(gui::Cursor::PointingHand)
                .on_mouse_down(
                    gui::MouseButton::Left,
                    on_press(weak,
                             [clip_id, zoom_id, clip_start, zoom_start](Vexel& view, const gui::MouseDownEvent& e) {
                                 select_focus_zoom(view, clip_id, zoom_id);
                                 const double local = timeline_geometry(view).time_at(e.position.x) - clip_start;
                                 press_clip(view, clip_id, DragZoomMove{zoom_id, local - zoom_start}, e.position);
                                 selection_of(view).selected_zoom = SelectedZoom{clip_id, zoom_id};
                             }))
                .child(focus_zoom_edge_handle(m.id, z.id, DragEdge::Start, weak))
                .child(focus_zoom_edge_handle(m.id, z.id, DragEdge::End, weak));
        zbar = kit::with_tip(
            std::move(zbar),
            kit::tip_text(z.automatic ? "An automatic zoom on a click. Drag to move, pull an end to "
                                        "change how long it holds."
                                      : "A zoom. Drag to move, pull an end to change how long it holds."));
        bar = std::move(bar).child(qa_probe(std::move(zbar), id));
    }
}

}  // namespace clip_overlays_detail

namespace cod = clip_overlays_detail;

gui::Path waveform_path(const CurveCanvasInput& in, const gui::Bounds& box, const gui::Bounds& visible) {
    gui::Path path;
    if (!in.peaks || !(in.pixels_per_second > 0.0f)) return path;
    const float left = box.origin.x;
    const float bottom = box.origin.y + box.size.height;
    const float h_max = std::max(in.height, 1.0f);
    const long first = std::max(0L, static_cast<long>(std::floor((visible.origin.x - left) / 3.0f)));
    const long end =
        std::max(0L, std::min(static_cast<long>(std::floor(box.size.width / 3.0f)),
                              static_cast<long>(std::ceil((visible.origin.x + visible.size.width - left) / 3.0f))));
    const std::vector<float>& peaks = *in.peaks;
    long last = -1;
    for (long i = first; i < end; ++i) {
        const float t = 3.0f * static_cast<float>(i) / in.pixels_per_second;
        if (t > in.duration) break;
        const double local = in.reversed ? in.duration - t : static_cast<double>(t);
        const double s = in.speed * local + in.source_in;
        const double index = std::floor(20.0 * s);
        const std::size_t k = index > 0.0 ? static_cast<std::size_t>(std::min(index, 1e15)) : 0;
        const float p = k < peaks.size() ? peaks[k] : 0.0f;
        float f = in.gain;
        if (in.gain > 0.0f)
            if (const auto keyed = core::keyframes_value_at(in.volume_keys, t)) f = static_cast<float>(*keyed);
        const float h = std::clamp(std::min(f, 1.5f) * p * h_max, 1.0f, h_max);
        const float x = left + 3.0f * static_cast<float>(i);
        if (last < 0) path.move_to({x, bottom});
        path.line_to({x, bottom - h}).line_to({x + 3.0f, bottom - h});
        last = i;
    }
    if (last >= 0) path.line_to({left + 3.0f * static_cast<float>(last) + 3.0f, bottom}).close();
    return path;
}

gui::Canvas timeline_curve_canvas(CurveCanvasInput in) {
    // Everything waveform_path and the fill read. Peaks never change once made (a new list is a new
    // allocation while the old one is still held), so their address and length stand for them.
    gui::PaintKey key;
    key.ptr(in.peaks.get()).add(in.peaks ? in.peaks->size() : 0).num(in.duration).num(in.source_in).num(in.speed);
    key.color(in.fill).num(in.pixels_per_second).num(in.gain).num(in.height).add(in.reversed);
    key.add(in.volume_keys.size());
    for (const core::KeyPoint& k : in.volume_keys) key.num(k.t).num(k.v).add(k.linear);
    return gui::canvas([](const gui::PrepaintInfo&) { return std::any{}; },
                       [in = std::move(in)](const gui::PaintInfo& info, std::any&, gui::Painter& painter) {
                           // Only the columns this pass can change: a playhead moving over a long clip
                           // repaints a few pixels of it with every picture. Cut at whole columns, the
                           // path is the same wherever the pass paints.
                           double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                           cairo_clip_extents(painter.cairo(), &x0, &y0, &x1, &y1);
                           const gui::Bounds pass =
                               gui::Bounds::from_ltrb(static_cast<float>(x0), static_cast<float>(y0),
                                                      static_cast<float>(x1), static_cast<float>(y1));
                           const gui::Path path = waveform_path(in, info.bounds, info.content_mask.intersect(pass));
                           if (!path.empty()) painter.fill_path(path, gui::Fill{in.fill});
                       })
        .paint_key(key.value());
}

float volume_band_top(double volume, float lane) {
    const float v = std::clamp(static_cast<float>(volume) / 2.0f, 0.0f, 1.0f);
    return std::clamp((1.0f - v) * (lane - 2.0f) - 4.0f, 0.0f, std::max(lane - 9.0f, 0.0f));
}

gui::Div focus_zoom_wing(const core::FocusZoom& zoom, gui::Rgba color, float left, float width,
                         std::string_view prefix) {
    using gui::px;
    return qa_probe(gui::div().absolute().bottom(px(3)).left(px(left)).w(px(width)).h(px(10)).rounded(3).bg(
                        gui::with_alpha(color, 0x46)),
                    std::string(prefix) + "-" + zoom.id);
}

gui::Div focus_zoom_edge_handle(const std::string& clip_id, const std::string& zoom_id, DragEdge side,
                                const gui::WeakEntity<Vexel>& view) {
    using gui::px;
    const std::string id = std::string(side == DragEdge::Start ? "focus-edge-start-" : "focus-edge-end-") + zoom_id;
    gui::Div h =
        gui::div()
            .id(gui::ElementId(id))
            .absolute()
            .top(px(0))
            .bottom(px(0))
            .w(px(6))
            .cursor(gui::Cursor::ResizeLeftRight)
            .on_mouse_down(gui::MouseButton::Left,
                           cod::on_press(view, [clip_id, zoom_id, side](Vexel& v, const gui::MouseDownEvent& e) {
                               select_focus_zoom(v, clip_id, zoom_id);
                               press_clip(v, clip_id, DragZoomEdge{zoom_id, side}, e.position);
                               selection_of(v).selected_zoom = SelectedZoom{clip_id, zoom_id};
                           }));
    h = side == DragEdge::Start ? std::move(h).left(px(0)) : std::move(h).right(px(0));
    return qa_probe(std::move(h), id);
}

void add_media_overlays(gui::Div& bar, const Vexel& v, const TimelineGeometry&, const core::Clip& clip,
                        const TimelineRow& row, bool selected) {
    const core::MediaClip* m = clip.get_if<core::MediaClip>();
    if (!m) return;
    cod::waveform(bar, v, *m, row);
    cod::volume_line(bar, v, *m, row, selected);
    cod::fades(bar, v, *m, selected);
    cod::keyframe_marks(bar, v, *m);
    cod::focus_strip(bar, v, *m);
}

}  // namespace app
