#include "app/ui/timeline/timeline.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <cmath>
#include <memory>
#include <tuple>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/drop_ghost.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/timeline/divider.hpp"
#include "app/ui/timeline/overlays.hpp"
#include "app/ui/timeline/toolbar.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/ui/playback_parts.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "gui/frame.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/timeline_pointer.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "base/key_hash.hpp"
#include "core/browse_lists.hpp"
#include "core/forms/transition.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/queries.hpp"
#include "gui/color.hpp"
#include "gui/frame.hpp"
#include "gui/paint.hpp"
#include "gui/window.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace timeline_view_detail {

using gui::px;

// The timeline's own colours; the rest are the theme's.
constexpr gui::Rgba snap_color = gui::rgb(0xFFD60A);
constexpr gui::Rgba marker_color = gui::rgb(0xFFB020);

using Weak = gui::WeakEntity<Vexel>;

// Runs `f` on the view from a listener and asks for a redraw.
template <class F>
void on_view(gui::App& app, const Weak& weak, F&& f) {
    (void)with_vexel(app, weak, std::forward<F>(f));
}

gui::Rgba bar_color(const core::Clip& clip, core::TrackKind track_kind) {
    switch (clip.kind()) {
    case core::ClipKind::Media: return gui::rgb(track_kind == core::TrackKind::Audio ? 0x15493F : 0x2C3F63);
    case core::ClipKind::Text: return gui::rgb(0x4C3184);
    case core::ClipKind::Caption: return gui::rgb(0x70500F);
    case core::ClipKind::Shape: return gui::rgb(0x4C3184);
    case core::ClipKind::Bleep: return gui::rgb(0x8A2B3A);
    }
    return gui::rgb(0x2C3F63);
}

const gui::Image* thumbnail(const Vexel& v, const std::string& key) {
    const auto it = timeline_of(v).thumbnails.find(key);
    return it == timeline_of(v).thumbnails.end() ? nullptr : &it->second;
}

// The strip of pictures over a video-track media bar: only the visible tiles, at most 160.
std::optional<gui::Div> filmstrip(const Vexel& v, const TimelineGeometry& g, const core::MediaClip& clip, float bar_x,
                                  float lane_h) {
    const auto asset = project_of(v).assets.find(clip.asset_id);
    if (asset == project_of(v).assets.end()) return std::nullopt;
    const gui::Image* poster = thumbnail(v, clip.asset_id);
    const double aspect =
        poster && poster->height() >= 1 ? static_cast<double>(poster->width()) / poster->height() : 16.0 / 9.0;
    // Whole pixels wide: side by side, a tile repainted leaves its neighbours out.
    const float w = static_cast<float>(std::round(std::min(140.0, std::max(24.0, aspect * lane_h))));
    const double len = asset->second.duration;
    const double step = std::max(len / 48.0, 1.0);
    const long frames = std::max(1L, static_cast<long>(std::ceil(len / step)));
    const long first = static_cast<long>(std::floor(std::max(-bar_x, 0.0f) / w));
    const float span = std::min(static_cast<float>(clip.duration * g.pixels_per_second) - 2.0f,
                                g.bounds.size.width - g.header_width - bar_x);
    const long end = std::min(std::max(first, static_cast<long>(std::ceil(span / w))), first + 160);
    const bool video = asset->second.kind == core::AssetKind::Video;
    gui::Div strip = gui::div().absolute().inset(px(0)).overflow_hidden().with(
        gui::first_child_key(static_cast<std::size_t>(first)));
    for (long i = first; i < end; ++i) {
        const gui::Image* pic = poster;
        if (video) {
            const double at = clip.start + std::min((i + 0.5) * w / g.pixels_per_second, clip.duration);
            const double src = core::is_freeze(clip) ? clip.source_in : core::source_time_at(clip, at);
            const long index = std::min(frames - 1, std::max(0L, std::lround(src / step)));
            if (const gui::Image* frame = thumbnail(v, "strip:" + clip.asset_id + ":" + std::to_string(index)))
                pic = frame;
        }
        if (!pic) continue;
        strip = std::move(strip).child(
            gui::img(*pic).absolute().left(px(static_cast<float>(i) * w)).top(px(0)).w(px(w)).h_full().opacity(0.9f));
    }
    return qa_probe(std::move(strip), "filmstrip-" + clip.id);
}

gui::Div trim_handle(const Weak& weak, const std::string& clip_id, DragEdge edge, bool is_selected) {
    const std::string id = (edge == DragEdge::Start ? "trim-start-" : "trim-end-") + clip_id;
    gui::Div h = gui::div()
                     .id(gui::ElementId(id))
                     .absolute()
                     .top(px(0))
                     .bottom(px(0))
                     .w(px(8))
                     .cursor(gui::Cursor::ResizeLeftRight)
                     .flex()
                     .items_center()
                     .justify_center();
    h = edge == DragEdge::Start ? std::move(h).left(px(0)) : std::move(h).right(px(0));
    if (is_selected)
        h = std::move(h).bg(kit::TEXT).child(gui::div().w(px(2)).h(px(12)).rounded_full().bg(gui::rgb(0x0E0F12)));
    h = std::move(h).on_mouse_down(gui::MouseButton::Left,
                                   [weak, clip_id, edge](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                                       on_view(app, weak, [&](Vexel& v) { press_trim_handle(v, clip_id, edge, e); });
                                       w.stop_propagation();
                                   });
    return qa_probe(std::move(h), id);
}

gui::Div clip_bar(const Vexel& v, const TimelineGeometry& g, const Weak& weak, const core::Clip& clip,
                  const TimelineRow& row) {
    const float x = g.lane_x(clip.start());
    const float span = static_cast<float>(clip.duration() * g.pixels_per_second);
    const bool sel = is_clip_selected(v, clip.id());
    const core::MediaClip* media = clip.get_if<core::MediaClip>();
    // A bar covers its clip's time and never more: a short clip keeps up to 4 px where its time is
    // that wide, and its border and padding give way to the width it has rather than widen it over
    // the gap or the clip after it.
    const float width = std::max(span - 2.0f, std::min(span, 4.0f));
    float border = sel ? 2.0f : 1.0f;
    float pad_left = sel ? 12.0f : 6.0f;
    float pad_right = 6.0f;
    if (pad_left + pad_right + 2.0f * border > width) {
        pad_left = pad_right = 0.0f;
        border = std::min(border, width / 2.0f);
    }
    gui::Div bar = gui::div()
                       .id(gui::ElementId(std::string("clip-") + clip.id()))
                       .absolute()
                       .left(px(x))
                       .top(px(0))
                       .bottom(px(0))
                       .w(px(width))
                       .rounded(6)
                       .overflow_hidden()
                       .bg(bar_color(clip, row.kind))
                       .border(border)
                       .border_color(sel ? kit::TEXT : gui::with_alpha(gui::white, 0x1A))
                       .p_y(px(3))
                       .p_r(px(pad_right))
                       .p_l(px(pad_left))
                       .flex_col()
                       .text_size(px(10.5f))
                       .whitespace_nowrap()
                       .text_ellipsis()
                       .text_color(kit::TEXT)
                       .cursor(gui::Cursor::PointingHand)
                       .hover([](gui::StyleRefinement& r) { r.border_color = gui::with_alpha(gui::white, 0x6E); });
    if (media && core::json_flag_on(media->extra, "disabled")) bar = std::move(bar).opacity(0.35f);
    if (span >= 18.0f && media && row.kind == core::TrackKind::Video) {
        if (auto strip = filmstrip(v, g, *media, x, row.lane_height)) bar = std::move(bar).child(std::move(*strip));
    }
    add_media_overlays(bar, v, g, clip, row, sel);
    if (span >= 18.0f) {
        const bool dark_chip = media && row.kind == core::TrackKind::Video;
        gui::Div chip =
            gui::div().p_x(px(4)).rounded(3).overflow_hidden().text_ellipsis().child(gui::text(clip_label(v, clip)));
        if (dark_chip) chip = std::move(chip).bg(gui::rgba(0x0000008C));
        // A selected clip wide enough for fade handles has them along its top edge: the name goes below.
        const bool fade_handles = sel && media && span - 2.0f > 40.0f;
        const std::string name_id = "bar-name-" + clip.id();
        bar = std::move(bar).child(qa_probe(gui::div().id(gui::ElementId(name_id)), name_id)
                                       .flex()
                                       .items_start()
                                       .m_t(px(fade_handles ? 9.0f : 0.0f))
                                       .child(std::move(chip)));
        bar = std::move(bar).child(trim_handle(weak, clip.id(), DragEdge::Start, sel));
        bar = std::move(bar).child(trim_handle(weak, clip.id(), DragEdge::End, sel));
    }
    const std::string id = clip.id();
    const double drawn_start = clip.start();
    bar = std::move(bar)
              .on_mouse_down(gui::MouseButton::Left,
                             [weak, id, drawn_start](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                                 on_view(app, weak, [&](Vexel& view) { press_clip_body(view, id, drawn_start, e); });
                                 w.stop_propagation();
                             })
              .on_mouse_down(
                  gui::MouseButton::Right, [weak, id](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                      on_view(app, weak, [&](Vexel& view) { open_clip_menu(view, id, e.position.x, e.position.y); });
                      w.stop_propagation();
                  });
    return qa_probe(std::move(bar), std::string("clip-") + id);
}

void gaps(gui::Div& lane_el, const Vexel& v, const TimelineGeometry& g, const Weak& weak, std::size_t track_index,
          const core::Track& track);

// A media clip's incoming transition over its start: a remove button and a handle for its length.
std::optional<gui::Div> transition_marker(const TimelineGeometry& g, const Weak& weak, const core::Clip& clip,
                                          const TimelineRow& row) {
    const core::MediaClip* m = clip.get_if<core::MediaClip>();
    if (!m || !m->transition_in) return std::nullopt;
    const core::TransitionIn tr = core::media_clip_transition(*m);
    if (tr.kind == core::TransitionKind::None) return std::nullopt;
    const float x = g.lane_x(clip.start());
    const float w = std::max(14.0f, static_cast<float>(std::min(clip.duration(), tr.duration) * g.pixels_per_second));
    const std::string id = clip.id();
    gui::Div marker = gui::div()
                          .id(gui::ElementId("transition-bar-" + id))
                          .absolute()
                          .left(px(x - 1.0f))
                          .top(px(row.lane_height / 2.0f - 8.0f))
                          .w(px(w))
                          .h(px(16))
                          .rounded(4)
                          .bg(gui::with_alpha(kit::ACCENT, 0x96))
                          .border(1)
                          .border_color(kit::ACCENT)
                          .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& win,
                                                                    gui::App&) { win.stop_propagation(); })
                          .on_click([weak, id](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                              on_view(app, weak, [&](Vexel& view) { open_clip_transition(view, id); });
                          });
    marker = qa_probe(std::move(marker), "transition-marker");
    if (w >= 40.0f) {
        gui::Div remove = gui::div()
                              .id(gui::ElementId("transition-x-" + id))
                              .absolute()
                              .left(px(2))
                              .top(px(1))
                              .w(px(14))
                              .h(px(14))
                              .rounded(3)
                              .flex()
                              .items_center()
                              .justify_center()
                              .text_size(px(12))
                              .text_color(kit::TEXT)
                              .cursor(gui::Cursor::PointingHand)
                              .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{gui::rgba(0x00000064)}; })
                              .child(gui::text("×"))
                              .on_mouse_down(gui::MouseButton::Left, [weak, id](const gui::MouseDownEvent&,
                                                                                gui::Window& win, gui::App& app) {
                                  on_view(app, weak, [&](Vexel& view) { edit_with_undo_remove_transition(view, id); });
                                  win.stop_propagation();
                              });
        remove = kit::with_tip_text(std::move(remove), kit::tip_text("Remove this transition"));
        marker = std::move(marker).child(qa_probe(std::move(remove), "transition-x-" + id));
    }
    char tip[160];
    std::snprintf(tip, sizeof tip, "%s · %.2fs: drag to make it longer or shorter",
                  std::string(core::transition_display_name(tr.kind)).c_str(), tr.duration);
    gui::Div handle =
        gui::div()
            .id(gui::ElementId("transition-end-" + id))
            .absolute()
            .right(px(-4))
            .top(px(-2))
            .w(px(8))
            .h(px(18))
            .rounded(3)
            .bg(kit::TEXT)
            .cursor(gui::Cursor::ResizeLeftRight)
            .on_mouse_down(
                gui::MouseButton::Left, [weak, id](const gui::MouseDownEvent& e, gui::Window& win, gui::App& app) {
                    on_view(app, weak, [&](Vexel& view) { press_clip(view, id, DragTransitionLength{}, e.position); });
                    win.stop_propagation();
                });
    handle = kit::with_tip_text(std::move(handle), kit::tip_text(tip));
    marker = std::move(marker).child(qa_probe(std::move(handle), "transition-end-" + id));
    return qa_probe(std::move(marker), "transition-marker");
}

// The scroll bars, their strips and the empty-timeline message, in painting order.
gui::Div scroll_controls(gui::Div b, const Vexel& v, const TimelineGeometry& g, const Weak& weak) {
    const auto bar = g.hscrollbar();
    const float h = g.bounds.size.height - tl_ruler_height - (bar ? tl_hscroll_strip : 0.0f);
    const float c = g.rows_height + tl_row_gap;
    const auto stop = [](const gui::MouseDownEvent&, gui::Window& win, gui::App&) { win.stop_propagation(); };
    if (h > 0.0f && c > h + 1.0f) {
        const float thumb = std::max(h * h / c, 18.0f);
        b = std::move(b)
                .child(gui::div()
                           .id("tl-vscroll-strip")
                           .absolute()
                           .top(px(tl_ruler_height))
                           .right(px(0))
                           .bottom(px(0))
                           .w(px(10))
                           .bg(kit::DEEP)
                           .on_mouse_down(gui::MouseButton::Left, stop))
                .child(qa_probe(gui::div()
                                    .id("tl-track-scroll")
                                    .absolute()
                                    .right(px(2))
                                    .top(px((h - thumb) * g.scroll_y / (c - h) + tl_ruler_height))
                                    .w(px(5))
                                    .h(px(thumb))
                                    .rounded_full()
                                    .bg(kit::DIM)
                                    .opacity(0.6f),
                                "tl-track-scroll"));
    }
    if (bar) {
        gui::Div thumb = gui::div()
                             .id("tl-hscroll-thumb")
                             .absolute()
                             .top(px(0))
                             .left(px(bar->thumb_offset))
                             .w(px(bar->thumb_length))
                             .h_full()
                             .rounded_full()
                             .bg(kit::DIM)
                             .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{kit::MUTED}; })
                             .on_mouse_down(gui::MouseButton::Left, [weak](const gui::MouseDownEvent& e,
                                                                           gui::Window& win, gui::App& app) {
                                 on_view(app, weak, [&](Vexel& view) { press_hscroll_thumb(view, e.position.x); });
                                 win.stop_propagation();
                             });
        gui::Div track =
            gui::div()
                .id("tl-hscroll")
                .absolute()
                .left(px(g.header_width + tl_lane_inset))
                .bottom(px(2))
                .w(px(bar->track_length))
                .h(px(10))
                .rounded_full()
                .bg(gui::with_alpha(gui::white, 0x14))
                .cursor(gui::Cursor::PointingHand)
                .on_mouse_down(gui::MouseButton::Left,
                               [weak](const gui::MouseDownEvent& e, gui::Window& win, gui::App& app) {
                                   on_view(app, weak, [&](Vexel& view) { press_hscroll_track(view, e.position.x); });
                                   win.stop_propagation();
                               })
                .child(qa_probe(std::move(thumb), "tl-hscroll-thumb"));
        b = std::move(b)
                .child(gui::div()
                           .id("tl-hscroll-strip")
                           .absolute()
                           .left(px(0))
                           .right(px(0))
                           .bottom(px(0))
                           .h(px(tl_hscroll_strip))
                           .bg(kit::DEEP)
                           .on_mouse_down(gui::MouseButton::Left, stop))
                .child(qa_probe(std::move(track), "tl-hscroll"));
    }
    if (project_of(v).clips.empty()) {
        b = std::move(b).child(qa_probe(gui::div()
                                            .absolute()
                                            .left(px(g.header_width))
                                            .top(px(tl_ruler_height))
                                            .right(px(0))
                                            .bottom(px(0))
                                            .flex()
                                            .items_center()
                                            .justify_center()
                                            .text_size(px(12.5f))
                                            .text_color(kit::DIM)
                                            .child(gui::text("Drag videos, photos or music here — or use Add files")),
                                        "timeline-empty"));
    }
    return b;
}

// The time a lane shows with its cull margins, and a second more each side against rounding: the
// clips and gaps to look at; the pixel tests then cull as before.
std::pair<double, double> lane_span(const TimelineGeometry& g) {
    const double pps = std::max(static_cast<double>(g.pixels_per_second), 1e-6);
    const double left = static_cast<double>(-tl_cull_margin - tl_lane_inset + g.scroll_x);
    const double right = static_cast<double>(g.cull_width() + tl_cull_margin - tl_lane_inset + g.scroll_x);
    return {left / pps - 1.0, right / pps + 1.0};
}

// The clips of a track by start (equal starts in id order), leaving out those far off screen.
gui::Div lane(const Vexel& v, const TimelineGeometry& g, const Weak& weak, const TimelineRow& row,
              std::size_t row_index, const core::Track& track) {
    // Everything on the lane stands moved by the scroll: following the playhead moves what is
    // painted instead of painting it again.
    gui::Div l = gui::div()
                     .id(gui::ElementId("tl-lane", static_cast<int64_t>(row_index)))
                     .absolute()
                     .inset(px(0))
                     .overflow_hidden()
                     .with(gui::content_moved_by({-g.scroll_x, 0.0f}));
    if (track.hidden || track.locked) l = std::move(l).opacity(0.45f);
    // Until the panel knows its size the fit cannot run, and bars laid out at the old zoom would be
    // shown, and could be pressed, where the next frame has other clips.
    if (timeline_of(v).pending_fit) return l;
    gaps(l, v, g, weak, row_index, track);
    const auto [from, to] = lane_span(g);
    const float right = g.cull_width() + tl_cull_margin;
    std::vector<const core::Clip*> built;
    for (const core::IndexedClip* near : clip_index(v)->meeting(row.track_id, from, to)) {
        // Drawn from the project's own record, which is the index's unless changed without an edit.
        const auto found = project_of(v).clips.find(near->clip().id());
        if (found == project_of(v).clips.end()) continue;
        const core::Clip* clip = &found->second;
        const float x = g.lane_x(clip->start());
        if (x > right || x + static_cast<float>(clip->duration() * g.pixels_per_second) < -tl_cull_margin) continue;
        l = std::move(l).child(clip_bar(v, g, weak, *clip, row));
        built.push_back(clip);
    }
    for (const core::Clip* clip : built) {
        if (auto marker = transition_marker(g, weak, *clip, row)) l = std::move(l).child(std::move(*marker));
    }
    return l;
}

struct HeaderButton {
    const char* word;
    const char* icon_off;
    const char* icon_on;
    const char* tip_off;
    const char* tip_on;
    bool on;
    MenuAction action;
};

gui::Div header_button(const Weak& weak, const HeaderButton& b, std::size_t row_index) {
    const std::string id = std::string("track-") + b.word + "-" + std::to_string(row_index);
    const gui::Rgba tint = b.on ? kit::DANGER : kit::DIM;
    gui::Div d = gui::div()
                     .id(gui::ElementId(id))
                     .w(px(22))
                     .h(px(22))
                     .rounded(5)
                     .flex()
                     .items_center()
                     .justify_center()
                     .cursor(gui::Cursor::PointingHand)
                     .hover([](gui::StyleRefinement& r) { r.background = gui::Fill{gui::rgb(0x252932)}; })
                     .child(kit::glyph(b.on ? b.icon_on : b.icon_off, 14, tint));
    if (b.on) d = std::move(d).bg(gui::with_alpha(kit::DANGER, 0x28));
    d = kit::with_tip_text(std::move(d), kit::tip_text(b.on ? b.tip_on : b.tip_off));
    d = std::move(d)
            .on_mouse_down(gui::MouseButton::Left,
                           [](const gui::MouseDownEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); })
            .on_click([weak, action = b.action](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                on_view(app, weak, [&](Vexel& view) { run_menu_action(view, action); });
            });
    return qa_probe(std::move(d), id);
}

std::string simple_track_word_of(const Vexel& v, const core::Track& track) {
    switch (track.kind) {
    case core::TrackKind::Video: return "Video";
    case core::TrackKind::Audio:
        for (const core::IndexedClip& on : clip_index(v)->track(track.id)) {
            const core::Clip& clip = on.clip();
            const core::MediaClip* m = clip.get_if<core::MediaClip>();
            if (!m) continue;
            const auto a = project_of(v).assets.find(m->asset_id);
            if (a != project_of(v).assets.end() && a->second.kind != core::AssetKind::Video &&
                !a->second.name.starts_with("Voiceover"))
                return "Music";
        }
        return "Sound";
    case core::TrackKind::Text:
        if (track.name == "Captions") return "Captions";
        for (const core::IndexedClip& on : clip_index(v)->track(track.id))
            if (on.clip().kind() == core::ClipKind::Caption) return "Captions";
        return "Text";
    }
    return "Video";
}

// Worked out once per project state: a track's clips are looked at only after a change.
std::string simple_track_word(const Vexel& v, const core::Track& track) {
    (void)clip_index(v);
    auto& words = stage_of(v).kept_index->track_words;
    const auto it = words.find(track.id);
    if (it != words.end()) return it->second;
    std::string word = simple_track_word_of(v, track);
    words.emplace(track.id, word);
    return word;
}

// The button cluster then the label, both in the header column left of the row.
void header(gui::Div& row_el, const Vexel& v, const TimelineGeometry& g, const Weak& weak, std::size_t row_index,
            const core::Track& track) {
    namespace ma = menu_action;
    const bool advanced = panels_of(v).mode == EditorMode::Advanced;
    gui::Div cluster = gui::div()
                           .absolute()
                           .top(px(0))
                           .left(px(std::max(g.header_width - 96.0f, 0.0f) - g.header_width))
                           .w(px(92))
                           .h_full()
                           .flex_row()
                           .items_center()
                           .justify_end()
                           .gap(px(2));
    std::vector<HeaderButton> buttons;
    if (track.kind != core::TrackKind::Text)
        buttons.push_back({"mute", "volume", "volume-x", "Mute this track", "Unmute this track", track.muted,
                           ma::ToggleTrackMute{track.id}});
    if (advanced && track.kind != core::TrackKind::Audio)
        buttons.push_back({"hide", "eye", "eye-off", "Hide this track", "Show this track", track.hidden,
                           ma::ToggleTrackHidden{track.id}});
    if (advanced) {
        buttons.push_back({"lock", "unlock", "lock", "Lock this track (no accidental edits)", "Unlock this track",
                           track.locked, ma::ToggleTrackLock{track.id}});
        buttons.push_back({"delete", "trash", "trash", "Delete this track and everything on it (Undo brings it back)",
                           "", false, ma::DeleteTrack{track.id}});
    }
    for (const HeaderButton& b : buttons) cluster = std::move(cluster).child(header_button(weak, b, row_index));
    row_el = std::move(row_el).child(std::move(cluster));

    gui::Div label = gui::div()
                         .absolute()
                         .top(px(0))
                         .left(px(8.0f - g.header_width))
                         .h_full()
                         .flex_row()
                         .items_center()
                         .overflow_hidden()
                         .whitespace_nowrap()
                         .text_size(px(11))
                         .text_color(kit::MUTED);
    if (advanced) {
        static constexpr const char* kind_icons[] = {"film", "music", "cc"};
        label = std::move(label)
                    .w(px(g.header_width - 108.0f))
                    .gap(gui::rems(0.375f))
                    .child(kit::glyph(kind_icons[static_cast<std::size_t>(track.kind)], 14, kit::DIM).flex_none());
        // The name keeps the whole width of its line; what Simple calls the track ("Music" for
        // "Audio 1") and the "MAIN" badge go on a second line, so neither squeezes the name.
        gui::Div lines = gui::div().flex_col().justify_center().min_w(px(0)).gap(px(1)).child(
            gui::div()
                .id(gui::ElementId("track-label", static_cast<int64_t>(row_index)))
                .min_w(px(0))
                .overflow_hidden()
                .text_ellipsis()
                .child(gui::text(track.name)));
        const std::string word = simple_track_word(v, track);
        const bool word_differs = !track.name.starts_with(word);
        const auto main = core::main_track_id(project_of(v));
        const bool badge = core::magnet_on(project_of(v)) && main == track.id;
        if (word_differs || badge) {
            gui::Div second = gui::div().flex_row().items_center().gap(gui::rems(0.25f)).min_w(px(0));
            if (word_differs)
                second = std::move(second).child(
                    qa_probe(gui::div().id(gui::ElementId("track-word", static_cast<int64_t>(row_index))),
                             "track-word-" + std::to_string(row_index))
                        .text_size(px(10))
                        .text_color(kit::DIM)
                        .child(gui::text(word)));
            if (badge)
                second = std::move(second).child(qa_probe(gui::div().id("main-badge"), "main-badge")
                                                     .flex_none()
                                                     .p_x(gui::rems(0.25f))
                                                     .rounded(3)
                                                     .bg(gui::with_alpha(kit::ACCENT, 0x24))
                                                     .text_size(px(9))
                                                     .text_color(gui::rgb(0x9178FF))
                                                     .child(gui::text("MAIN")));
            lines = std::move(lines).child(std::move(second));
        }
        label = std::move(label).child(std::move(lines));
        row_el = std::move(row_el).child(std::move(label));
    } else {
        const std::string id = "track-name-" + std::to_string(row_index);
        label = std::move(label)
                    .id(gui::ElementId("track-name", static_cast<int64_t>(row_index)))
                    .w(px(g.header_width - 40.0f))
                    .child(gui::text(simple_track_word(v, track)));
        label = kit::with_tip_text(std::move(label), kit::tip_text("Right-click for track options"));
        row_el = std::move(row_el).child(qa_probe(std::move(label), id));
    }
}

// Empty time before and between a track's clips, selectable and closable.
void gaps(gui::Div& lane_el, const Vexel& v, const TimelineGeometry& g, const Weak& weak, std::size_t track_index,
          const core::Track& track) {
    if (track.locked) return;
    // The gaps come in time order: those far off screen are passed by a search, not looked at.
    const auto list = clip_index(v)->gaps(track.id);
    const auto [from, to] = lane_span(g);
    const auto first =
        std::partition_point(list.begin(), list.end(), [&](const auto& gap) { return gap.second < from; });
    for (std::size_t i = static_cast<std::size_t>(first - list.begin()); i < list.size(); ++i) {
        const auto [s, e] = list[i];
        if (s > to) break;
        const float x = g.lane_x(s);
        const float w = static_cast<float>((e - s) * g.pixels_per_second);
        if (x + w < -tl_cull_margin || x > g.cull_width() + tl_cull_margin) continue;
        const auto& sel = edit_of(v).selected_gap;
        const bool chosen =
            sel && sel->track_id == track.id && std::abs(sel->start - s) < 1e-6 && std::abs(sel->end - e) < 1e-6;
        const std::string id = "gap-" + std::to_string(track_index) + "-" + std::to_string(i);
        gui::Div gap = gui::div()
                           .id(gui::ElementId(id))
                           .absolute()
                           .top(px(0))
                           .bottom(px(0))
                           .left(px(x))
                           .w(px(w))
                           .rounded(6)
                           .border(1)
                           .border_dashed()
                           .border_color(chosen ? kit::ACCENT : gui::with_alpha(gui::white, 0))
                           .hover([](gui::StyleRefinement& r) {
                               r.border_color = gui::with_alpha(gui::white, 0x3C);
                               r.background = gui::Fill{gui::with_alpha(gui::white, 0x08)};
                           });
        if (chosen) gap = std::move(gap).bg(gui::with_alpha(kit::ACCENT, 0x2D));
        gap = kit::with_tip_text(std::move(gap), kit::tip_text("A gap: click it, then press Delete to close it"));
        const std::string track_id = track.id;
        gap = std::move(gap).on_mouse_down(
            gui::MouseButton::Left,
            [weak, track_id, s, e](const gui::MouseDownEvent& ev, gui::Window& win, gui::App& app) {
                on_view(app, weak, [&](Vexel& view) {
                    clear_selection(view);
                    edit_of(view).selected_gap = SelectedGap{track_id, s, e};
                    seek_to(view, timeline_geometry(view).time_at(ev.position.x));
                });
                win.stop_propagation();
            });
        if (chosen && w > 80.0f) {
            gui::Div button =
                gui::div()
                    .id("close-gap")
                    .p_y(px(3))
                    .p_x(px(8))
                    .rounded(5)
                    .bg(kit::ACCENT)
                    .text_size(px(11))
                    .text_color(gui::white)
                    .cursor(gui::Cursor::PointingHand)
                    .child(gui::text("Close gap"))
                    .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& win,
                                                              gui::App&) { win.stop_propagation(); })
                    .on_click([weak, track_id, s, e](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                        on_view(app, weak, [&](Vexel& view) {
                            edit_of(view).selected_gap.reset();
                            edit_with_undo_close_gap(view, track_id, s, e);
                        });
                    });
            gap = std::move(gap).flex().items_center().justify_center().child(qa_probe(std::move(button), "close-gap"));
        }
        lane_el = std::move(lane_el).child(qa_probe(std::move(gap), id));
    }
}

// Everything the lanes show follows from these: the project (its clip index is made anew whenever the
// project is not what it was), what is selected, the geometry, and the pictures and waveforms the
// bars draw; a lane adds its row and track. Hover styles are laid over anew by the window each frame.
struct LanesInputs {
    const core::ClipIndex* clip_index = nullptr;
    std::uint64_t clip_indexes_built = 0;
    std::uint64_t project_revision = 0;
    std::optional<std::string> selected_clip;
    std::vector<std::string> also_selected;
    std::optional<std::pair<std::string, std::string>> selected_zoom;     // clip, zoom
    std::optional<std::tuple<std::string, double, double>> selected_gap;  // track, start, end
    std::array<float, 9> geometry{};  // bounds, header width, pixels a second, scroll, zoom
    bool pending_fit = false;
    // A picture's id is never reused: the ids alone tell which pictures stand under which names.
    std::vector<std::uint64_t> pictures;
    std::vector<const std::vector<float>*> waveforms;
    friend bool operator==(const LanesInputs&, const LanesInputs&) = default;
};

LanesInputs lanes_inputs(const Vexel& v, const TimelineGeometry& g) {
    LanesInputs in;
    in.clip_index = clip_index(v).get();
    in.clip_indexes_built = stage_of(v).clip_indexes_built;
    in.project_revision = project_revision_of(v);
    in.selected_clip = selection_of(v).selected_clip;
    in.also_selected = selection_of(v).also_selected;
    if (const auto& z = selection_of(v).selected_zoom) in.selected_zoom.emplace(z->clip_id, z->zoom_id);
    if (const auto& gap = edit_of(v).selected_gap) in.selected_gap.emplace(gap->track_id, gap->start, gap->end);
    in.geometry = {g.bounds.origin.x,    g.bounds.origin.y, g.bounds.size.width,
                   g.bounds.size.height, g.header_width,    g.pixels_per_second,
                   g.scroll_x,           g.scroll_y,        timeline_of(v).timeline_zoom};
    in.pending_fit = timeline_of(v).pending_fit;
    in.pictures.reserve(timeline_of(v).thumbnails.size());
    for (const auto& [name, picture] : timeline_of(v).thumbnails) in.pictures.push_back(picture.id());
    in.waveforms.reserve(timeline_of(v).waveforms.size());
    for (const auto& [asset, peaks] : timeline_of(v).waveforms) in.waveforms.push_back(peaks.get());
    return in;
}

// The lanes' inputs of the window's last frame and the version they stand for: raised whenever the
// inputs are not what they were.
struct LanesSeen final : gui::WindowExtension {
    LanesInputs inputs;
    std::uint64_t version = 0;
};

std::uint64_t lanes_version(const Vexel& v, const TimelineGeometry& g) {
    gui::Window* window = gui::Window::current();
    if (window == nullptr) return 0;  // outside a window's drawing kept parts are built anyway
    LanesInputs now = lanes_inputs(v, g);
    LanesSeen& seen = window->extension<LanesSeen>();
    if (!(seen.inputs == now)) {
        seen.inputs = std::move(now);
        ++seen.version;
    }
    return seen.version;
}

// While the playhead is scrubbed a lane stays as it is and only the playhead and the stage change, so
// it is kept from frame to frame rather than built again with its bars.
gui::AnyElement lane_or_kept(const Vexel& v, const TimelineGeometry& g, const Weak& weak, const TimelineRow& row,
                             std::size_t row_index, const core::Track& track, std::uint64_t lanes) {
    if (!timeline_of(v).scrubbing) return lane(v, g, weak, row, row_index, track);
    base::KeyHash key;
    key.value(lanes);
    key.text(row.track_id);
    key.value(row.kind);
    key.value(row.lane_height);
    key.value(track.hidden);
    key.value(track.locked);
    return gui::kept("tl-lane-" + std::to_string(row_index), key.h,
                     [&] { return gui::AnyElement(lane(v, g, weak, row, row_index, track)); });
}

// The rows scroll in a viewport between the ruler and the horizontal scroll bar's strip: a lane is never
// drawn under the bar, and what lies past it is reached by scrolling down.
gui::Div rows(const Vexel& v, const TimelineGeometry& g, const Weak& weak) {
    gui::Div out = gui::div().absolute().top(px(-g.scroll_y)).left(px(0)).right(px(0)).flex_col();
    const std::uint64_t lanes = timeline_of(v).scrubbing ? lanes_version(v, g) : 0;
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        const TimelineRow& row = g.rows[i];
        const core::Track* track = project_of(v).track_by_id(row.track_id);
        if (!track) continue;
        gui::Div row_el = gui::div()
                              .relative()
                              .flex_none()
                              .h(px(row.lane_height))
                              .m_t(px(tl_row_gap))
                              .m_l(px(g.header_width))
                              .child(lane_or_kept(v, g, weak, row, i, *track, lanes));
        header(row_el, v, g, weak, i, *track);
        out = std::move(out).child(std::move(row_el));
    }
    return gui::div()
        .id("tl-rows")
        .absolute()
        .top(px(tl_ruler_height))
        .left(px(0))
        .right(px(0))
        .bottom(px(g.hscrollbar() ? tl_hscroll_strip : 0.0f))
        .overflow_hidden()
        .child(std::move(out));
}

gui::Div ruler(const Vexel& v, const TimelineGeometry& g, const Weak& weak) {
    gui::Div r = gui::div()
                     .id("tl-ruler")
                     .absolute()
                     .top(px(0))
                     .left(px(0))
                     .right(px(0))
                     .h(px(tl_ruler_height))
                     .bg(kit::DEEP)
                     .border_b(1)
                     .border_color(kit::HAIRLINE)
                     .overflow_hidden()
                     .with(gui::content_moved_by({-g.scroll_x, 0.0f}));
    const auto body_x = [&](double t) { return g.header_width + g.lane_x(t); };
    if (const auto marks = marked_range(v)) {
        const float a = body_x(marks->first);
        const float b = body_x(marks->second);
        r = std::move(r).child(qa_probe(gui::div()
                                            .absolute()
                                            .top(px(0))
                                            .bottom(px(0))
                                            .left(px(a))
                                            .w(px(std::max(2.0f, b - a)))
                                            .bg(gui::with_alpha(kit::ACCENT, 0x24))
                                            .border_l(2)
                                            .border_r(2)
                                            .border_color(kit::ACCENT),
                                        "in-out-band"));
    }
    const double step = timeline_tick_step(g.pixels_per_second);
    const TickRange ticks = timeline_tick_range(g, step);
    // Each tick keeps its key while it scrolls, though the first ones drop out.
    gui::Div marks = gui::div().absolute().inset(px(0)).with(
        gui::first_child_key(static_cast<std::size_t>(std::max(0LL, ticks.first))));
    for (long long k = ticks.first; k < ticks.first + ticks.count; ++k) {
        const double t = static_cast<double>(k) * step;
        marks = std::move(marks).child(gui::div()
                                           .absolute()
                                           .top(px(0))
                                           .bottom(px(0))
                                           .left(px(body_x(t)))
                                           .border_l(1)
                                           .border_color(kit::HAIRLINE)
                                           .p_l(px(4))
                                           .p_t(px(5))
                                           .text_size(px(10))
                                           .text_color(kit::DIM)
                                           .whitespace_nowrap()
                                           .child(gui::text(timeline_tick_label(t, step))));
    }
    r = std::move(r).child(std::move(marks));
    for (std::size_t i = 0; i < project_of(v).markers.size(); ++i) {
        const core::Marker& m = project_of(v).markers[i];
        const float x = body_x(m.time);
        if (m.extra.find("beat")) {
            r = std::move(r).child(gui::div()
                                       .absolute()
                                       .bottom(px(0))
                                       .left(px(x - 1.0f))
                                       .w(px(2))
                                       .h(px(7))
                                       .bg(gui::with_alpha(marker_color, 0xC8)));
            continue;
        }
        const std::string id = "marker-" + std::to_string(i);
        const double time = m.time;
        const std::string marker_id = m.id;
        gui::Div pin = kit::with_tip_text(gui::div()
                                              .id(gui::ElementId(id))
                                              .absolute()
                                              .top(px(3))
                                              .left(px(x - 5.0f))
                                              .w(px(10))
                                              .h(px(10))
                                              .rounded(2)
                                              .bg(marker_color)
                                              .cursor(gui::Cursor::PointingHand),
                                          kit::tip_text_owned(marker_pin_tip(m.label, m.time)));
        r = std::move(r).child(qa_probe(
            std::move(pin)
                .on_mouse_down(gui::MouseButton::Left,
                               [weak, time](const gui::MouseDownEvent&, gui::Window& w, gui::App& app) {
                                   on_view(app, weak, [&](Vexel& view) { seek_to(view, time); });
                                   w.stop_propagation();
                               })
                .on_mouse_down(gui::MouseButton::Right,
                               [weak, marker_id](const gui::MouseDownEvent&, gui::Window& w, gui::App& app) {
                                   on_view(app, weak,
                                           [&](Vexel& view) { edit_with_undo_delete_marker(view, marker_id); });
                                   w.stop_propagation();
                               }),
            id));
    }
    return r;
}

// Records where the body was laid out. It asks for another render only when that render would show
// something else: a pending fit (made here, where this frame's size is known), or a new size, which
// the render's geometry reads (culling, ticks, scroll bars, the followed playhead). An unchanged
// timeline asks for nothing.
gui::AnyElement bounds_reporter(const Weak& weak, gui::App& app) {
    return gui::canvas(
               [weak, &app](const gui::PrepaintInfo& info) {
                   (void)weak.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
                       TimelineState& tl = timeline_of(v);
                       tl.bounds.origin = info.bounds.origin;
                       const bool resized = !(tl.bounds.size == info.bounds.size);
                       tl.bounds.size = info.bounds.size;
                       const bool fitted = fit_timeline_if_pending(v);
                       if (!resized && !fitted) return;
                       keep_timeline_in_view(v);
                       cx.notify();
                   });
                   return std::any{};
               },
               [](const gui::PaintInfo&, std::any&, gui::Painter&) {})
        .paints_nothing()
        .absolute()
        .inset(px(0));
}

}  // namespace timeline_view_detail

gui::AnyElement render_timeline_playhead(const Vexel& v, const TimelineGeometry& g) {
    using gui::px;
    // Over the whole body, so a moving playhead is drawn again alone (gui::redrawn_alone).
    gui::Div part = gui::div().absolute().inset(px(0)).with(gui::redrawn_alone(std::string(timeline_playhead_part)));
    const float x = g.header_width + g.lane_x(playhead_of(v));
    if (x >= g.header_width) {
        part = std::move(part)
                   .child(qa_probe(
                       gui::div().absolute().top(px(0)).bottom(px(0)).left(px(x - 1.0f)).w(px(2)).bg(kit::DANGER),
                       "playhead"))
                   .child(gui::div()
                              .absolute()
                              .top(px(2))
                              .left(px(x - 6.0f))
                              .w(px(12))
                              .h(px(12))
                              .rounded_full()
                              .bg(kit::DANGER)
                              .cursor(gui::Cursor::ResizeLeftRight));
    }
    return part;
}

gui::AnyElement render_timeline_playhead(const Vexel& v) { return render_timeline_playhead(v, timeline_geometry(v)); }

namespace timeline_view_detail {

gui::Div overlays(gui::Div body, const Vexel& v, const TimelineGeometry& g) {
    // Drop preview, snap line, playhead, each over the one before: the line a drop snaps to shows
    // through the preview of that drop.
    body = std::move(body).child(render_drop_ghost(v, g));
    if (timeline_of(v).snap_line) {
        body = std::move(body).child(qa_probe(gui::div()
                                                  .absolute()
                                                  .top(px(0))
                                                  .bottom(px(0))
                                                  .left(px(g.header_width + g.lane_x(*timeline_of(v).snap_line) - 0.5f))
                                                  .w(px(1))
                                                  .bg(snap_color),
                                              "snap-line"));
    }
    body = std::move(body).child(render_timeline_playhead(v, g));
    return body;
}

gui::Div body(Vexel& v, const TimelineGeometry& g, gui::App& app) {
    const Weak weak = services_of(v).self;
    gui::Div b = gui::div()
                     .id("timeline")
                     .flex_1()
                     .min_h(px(0))
                     .relative()
                     .overflow_hidden()
                     .on_mouse_down(gui::MouseButton::Left,
                                    [weak](const gui::MouseDownEvent& e, gui::Window&, gui::App& a) {
                                        on_view(a, weak, [&](Vexel& view) { timeline_press(view, e); });
                                    })
                     .on_mouse_down(
                         gui::MouseButton::Right,
                         [weak](const gui::MouseDownEvent& e, gui::Window&, gui::App& a) {
                             on_view(a, weak, [&](Vexel& view) { open_track_menu(view, e.position.x, e.position.y); });
                         })
                     .on_mouse_move([weak](const gui::MouseMoveEvent& e, gui::Window&, gui::App& a) {
                         // A frame only for a move that changed something: each draws the whole window.
                         (void)weak.update(a, [&](Vexel& view, gui::Context<Vexel>& cx) {
                             if (timeline_move(view, e)) cx.notify();
                         });
                     })
                     .on_mouse_up(gui::MouseButton::Left,
                                  [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                                      on_view(a, weak, [&](Vexel& view) { timeline_release(view, true); });
                                  })
                     .on_mouse_up_out(gui::MouseButton::Left,
                                      [weak](const gui::MouseUpEvent&, gui::Window&, gui::App& a) {
                                          on_view(a, weak, [&](Vexel& view) { timeline_release(view, false); });
                                      })
                     .on_scroll_wheel([weak](const gui::ScrollWheelEvent& e, gui::Window&, gui::App& a) {
                         on_view(a, weak, [&](Vexel& view) { scroll_timeline_by_wheel(view, e); });
                     })
                     .on_hover([weak](bool over, gui::Window&, gui::App& a) {
                         on_view(a, weak, [&](Vexel& view) { timeline_of(view).pointer_over = over; });
                     })
                     .with(timeline_asset_drop(weak))
                     .child(bounds_reporter(weak, app));
    const SelectionBand& box = selection_of(v).band;
    if (box.phase == BandPhase::Dragging) {
        const float left = std::min(box.anchor.x, box.pointer.x) - g.bounds.origin.x;
        const float top = std::min(box.anchor.y, box.pointer.y) - g.bounds.origin.y;
        b = std::move(b).child(qa_probe(gui::div()
                                            .absolute()
                                            .left(px(left))
                                            .top(px(top))
                                            .w(px(std::abs(box.pointer.x - box.anchor.x)))
                                            .h(px(std::abs(box.pointer.y - box.anchor.y)))
                                            .border(1)
                                            .border_color(kit::ACCENT)
                                            .bg(gui::with_alpha(kit::ACCENT, 0x1E)),
                                        "marquee"));
    }
    b = std::move(b).child(rows(v, g, weak)).child(ruler(v, g, weak));
    b = scroll_controls(std::move(b), v, g, weak);
    return qa_probe(overlays(std::move(b), v, g), "timeline");
}

}  // namespace timeline_view_detail

gui::AnyElement render_timeline(Vexel& v, gui::Window& window) {
    using namespace timeline_view_detail;
    TimelineState& tl = timeline_of(v);
    tl.height = timeline_panel_height(panels_of(v).mode, tl.window_height, tl.custom_height);
    frame_of(v).timeline_panel_height = tl.height;  // the overlays built after the main area stand above it
    request_timeline_pictures(v);
    const TimelineGeometry g = timeline_geometry(v);
    gui::Div panel =
        gui::div().id("tl-panel").relative().flex_col().flex_none().w_full().h(px(tl.height)).bg(kit::DEEP);
    if (auto crumb = compound_crumb(v)) panel = std::move(panel).child(std::move(*crumb));
    return std::move(panel)
        .child(render_timeline_toolbar(v))
        .child(body(v, g, window.app()))
        .child(timeline_divider(v));
}

}  // namespace app
