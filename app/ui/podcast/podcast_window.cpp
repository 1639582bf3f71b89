#include "app/ui/podcast/podcast_window.hpp"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "media/preview/copy_map.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/interactive.hpp"

namespace app {

using gui::px;
using gui::rems;

namespace podcast_ui {

constexpr std::string_view bullets[] = {
    "One video file per camera (one on each person, plus a wide shot if you have one): 2 to 4 files.",
    "Each video needs its own sound: they're lined up by it, so they don't have to start at the same moment.",
    "The picture then cuts to whoever is talking. Every shot is an ordinary clip you can trim or swap (or press 1, "
    "2, 3… while it plays).",
};

bool chosen(const Vexel& v, const std::filesystem::path& path) {
    if (!podcast_of(v).setup) return false;
    for (const auto& f : podcast_of(v).setup->files)
        if (media::path_eq(f, path)) return true;
    return false;
}

// The dialogs' ordinary button: muted label, hairline border, brighter under the pointer.
gui::Div plain_button(std::string_view id, kit::Icon icon, std::string_view label) {
    return kit::hover_raised_bright(kit::button(id, icon, label).text_color(kit::MUTED))
        .border(1)
        .border_color(kit::HAIRLINE);
}

}  // namespace podcast_ui

bool podcast_offer_shown(const Vexel& v) {
    if (template_preview_of(v)) return false;
    std::size_t videos = 0;
    for (const auto& [id, a] : project_of(v).assets)
        if (a.kind == core::AssetKind::Video && a.has_audio) ++videos;
    return videos >= 2;
}

gui::Div podcast_bullet_line(std::size_t id, std::string_view text) {
    const std::string name = fmt::format("podcast-bullet-{}", id);
    return qa_probe(gui::div().id(name), name)
        .flex_row()
        .gap(px(8))
        .text_size(px(12.5f))
        .text_color(kit::MUTED)
        .child(gui::div().flex_none().child(gui::text("•")))
        .child(gui::div().flex_1().min_w(px(0)).child(gui::text(std::string(text))));
}

gui::Div podcast_file_row(const Vexel& v, std::size_t i, const std::filesystem::path& path, bool busy) {
    const std::string name = fmt::format("podcast-file-{}", i);
    gui::Div row = qa_probe(gui::div().id(name), name);
    row.flex_row()
        .items_center()
        .gap(rems(0.5f))
        .p_y(px(8))
        .p_x(px(12))
        .rounded(8)
        .bg(kit::PANEL)
        .child(gui::div()
                   .text_size(px(12))
                   .text_color(gui::rgb(0x8D94A3))
                   .child(gui::text(fmt::format("Camera {}", i + 1))))
        .child(gui::div().flex_1().min_w(px(0)).text_size(px(12.5f)).child(
            gui::text(path.has_filename() ? path.filename().string() : std::string())));
    if (!busy) {
        const std::string remove = fmt::format("podcast-remove-{}", i);
        gui::Div button = qa_probe(gui::div().id(remove), remove);
        button.size(px(26))
            .flex_none()
            .flex_row()
            .items_center()
            .justify_center()
            .rounded(6)
            .cursor(gui::Cursor::PointingHand)
            .child(kit::glyph("x", 13, gui::rgb(0xB9BFCB)))
            .on_click(vexel_click(v, [i](Vexel& x) { remove_podcast_file(x, i); }));
        row.child(kit::with_tip(kit::hover_raised(std::move(button)), kit::tip_text("Take this camera out")));
    }
    return row;
}

gui::Div podcast_asset_row(const Vexel& v, std::size_t i, std::string_view name, const std::filesystem::path& path) {
    const bool on = podcast_ui::chosen(v, path);
    const std::string id = fmt::format("podcast-asset-{}", i);
    gui::Div row = qa_probe(gui::div().id(id), id);
    row.flex_row()
        .items_center()
        .gap(px(8))
        .p_y(px(6))
        .p_x(px(12))
        .rounded(8)
        .border(1)
        .border_color(on ? gui::rgb(0x7C5CFF) : gui::rgb(0x2A2E37))
        .cursor(gui::Cursor::PointingHand)
        .on_click(vexel_click(v, [path](Vexel& x) { toggle_podcast_file(x, path); }))
        .child(kit::glyph(on ? "check" : "plus", 13, gui::rgb(0xB9BFCB)))
        .child(gui::div().flex_1().min_w(px(0)).text_size(px(12.5f)).child(gui::text(std::string(name))));
    if (on) row.bg(gui::with_alpha(gui::rgb(0x7C5CFF), 0x24));
    return kit::hover_raised(std::move(row));
}

gui::Div camera_tile(const Vexel& v, std::size_t i, std::optional<std::size_t> showing) {
    const bool shown = showing && *showing == i;
    const std::string id = fmt::format("camera-tile-{}", i);
    gui::Div tile = qa_probe(gui::div().id(id), id);
    tile.relative()
        .flex_none()
        .w(px(150))
        .h(px(84))
        .rounded(6)
        .overflow_hidden()
        .bg(gui::rgb(0x000000))
        .border(2)
        .border_color(shown ? gui::rgb(0x7C5CFF) : gui::rgb(0x3A3F4B))
        .cursor(gui::Cursor::PointingHand)
        .on_click(vexel_click(v, [i](Vexel& x) { cut_to_camera(x, i); }));
    // The pictures count only when there is one for every camera: the tile of camera i takes the i-th.
    const std::vector<media::LayerImage>& pictures = podcast_of(v).shown.images;
    if (pictures.size() == core::podcast_cameras(project_of(v)).size() && i < pictures.size() && pictures[i].image) {
        const auto made = stage_of(v).images.find(pictures[i].image->id());
        if (made != stage_of(v).images.end())
            tile.child(gui::img(made->second).absolute().top(px(0)).left(px(0)).w(px(146)).h(px(80)));
    }
    tile.child(gui::div()
                   .absolute()
                   .left(px(4))
                   .bottom(px(4))
                   .p_x(rems(0.375f))
                   .rounded(4)
                   .text_size(px(10.5f))
                   .bg(shown ? gui::rgb(0x7C5CFF) : gui::with_alpha(gui::rgb(0x000000), 170))
                   .child(gui::text(fmt::format("{}", i + 1))));
    return kit::with_tip(std::move(tile),
                         kit::tip_text_owned(fmt::format("Camera {0}: click (or press {0}) to cut to it here", i + 1)));
}

// The window's heading with its close button, what it does, and its bullets.
void add_podcast_intro(const Vexel& v, gui::Div& window) {
    window.child(gui::div()
                     .flex_row()
                     .items_center()
                     .child(gui::div().font_weight(600).child(gui::text("Edit a podcast filmed on 2–4 cameras")))
                     .child(gui::div().flex_1())
                     .child(kit::icon_button("podcast-x", "x", true).on_click(vexel_click(v, [](Vexel& x) {
                         close_podcast_setup(x);
                     }))));
    window.child(gui::div().text_size(px(12.5f)).child(gui::text(
        "Use the recordings from each camera or phone of the same conversation. Korvane lines them up by their sound "
        "and cuts to whoever is talking.")));
    window.child(gui::div().text_size(px(12)).text_color(kit::DIM).child(gui::text(
        "Edits recordings you already have (it doesn't use live cameras). One camera only? Close this and add your "
        "video as usual.")));
    for (std::size_t i = 0; i < std::size(podcast_ui::bullets); ++i)
        window.child(podcast_bullet_line(i, podcast_ui::bullets[i]));
}

// Cancel while it works; else choosing the cameras' files and making the edit, inert below two cameras.
gui::Div podcast_buttons(const Vexel& v, bool busy, std::size_t chosen) {
    gui::Div buttons = gui::div().flex_row().items_center().gap(px(8));
    if (busy) {
        buttons.child(gui::div().flex_1());
        buttons.child(
            podcast_ui::plain_button("podcast-cancel", std::nullopt, "Cancel").on_click(vexel_click(v, [](Vexel& x) {
                cancel_podcast_setup(x);
            })));
    } else {
        buttons.child(podcast_ui::plain_button(
                          "podcast-choose", "folder",
                          chosen == 0 ? "Choose the video file from each camera…" : "Add another camera's video file…")
                          .on_click(vexel_click(v, [](Vexel& x) {
                              // No system file window in a view that may not open one.
                              if (interactive_of(x)) ask_podcast_files(x);
                          })));
        buttons.child(gui::div().flex_1());
        gui::Div make = kit::primary_button("podcast-make", "sparkle", "Edit the podcast");
        // Fewer than two cameras: dimmed and inert, with the hint below saying why.
        if (podcast_ready(v))
            make.on_click(vexel_click(v, [](Vexel& x) {
                if (podcast_of(x).setup) make_podcast(x, podcast_of(x).setup->files);
            }));
        else make.opacity(0.5f).cursor(gui::Cursor::Arrow);
        buttons.child(std::move(make));
    }
    return buttons;
}

gui::AnyElement render_podcast_window(const Vexel& v) {
    if (!podcast_of(v).setup) return {};
    const PodcastSetup& s = *podcast_of(v).setup;
    const bool busy = podcast_busy(v);
    const std::size_t chosen = s.files.size();

    gui::Div window = kit::press_guard(qa_probe(gui::div().id("podcast-window"), "podcast-window"))
                          .flex_col()
                          .with(gui::tab_scope())
                          // While it lines the cameras up it stays, and Escape closes nothing behind it.
                          .with(escape_closes(v,
                                              [](Vexel& x) {
                                                  if (!podcast_busy(x)) close_podcast_setup(x);
                                              }))
                          .w(px(560))
                          .max_w(gui::relative(0.94f))
                          .max_h(gui::relative(0.9f))
                          .overflow_y_scroll()
                          .gap(px(12))
                          .p(px(20))
                          .rounded(14)
                          .border(1)
                          .border_color(kit::HAIRLINE)
                          .bg(kit::DEEP)
                          .shadow(kit::large_shadow())
                          .text_color(kit::TEXT)
                          .on_click([](const gui::ClickEvent&, gui::Window& w, gui::App&) { w.stop_propagation(); });
    add_podcast_intro(v, window);

    if (!busy) {
        const std::vector<PodcastVideo> videos = podcast_project_videos(v);
        if (!videos.empty()) {
            gui::Div list = gui::div().flex_col().gap(px(4));
            list.child(gui::div().text_size(px(11)).text_color(kit::DIM).child(
                gui::text("VIDEOS IN THIS PROJECT: CLICK EACH CAMERA")));
            for (std::size_t i = 0; i < videos.size(); ++i)
                list.child(podcast_asset_row(v, i, videos[i].name, videos[i].path));
            window.child(std::move(list));
        }
    }
    for (std::size_t i = 0; i < chosen; ++i) window.child(podcast_file_row(v, i, s.files[i], busy));
    if (chosen == 0)
        window.child(gui::div()
                         .flex_row()
                         .justify_center()
                         .p_y(px(16))
                         .p_x(px(12))
                         .rounded(8)
                         .border(1)
                         .border_dashed()
                         .border_color(kit::HAIRLINE)
                         .text_size(px(12))
                         .text_color(kit::DIM)
                         .child(gui::text("No camera videos chosen yet")));
    if (busy)
        window.child(qa_probe(
            gui::div().text_size(px(12.5f)).text_color(kit::MUTED).child(gui::text(std::string(podcast_working_text))),
            "podcast-working"));
    if (s.note)
        window.child(qa_probe(gui::div().text_size(px(12.5f)).text_color(kit::DANGER).child(gui::text(*s.note)),
                              "podcast-error"));

    gui::Div buttons = podcast_buttons(v, busy, chosen);
    window.child(std::move(buttons));
    if (!busy && chosen < 2)
        window.child(qa_probe(gui::div()
                                  .flex_row()
                                  .justify_end()
                                  .text_size(px(11.5f))
                                  .text_color(kit::MUTED)
                                  .child(gui::text(std::string(podcast_hint_text))),
                              "podcast-hint"));

    return qa_probe(kit::closing_scrim("podcast-scrim",
                                       [weak = services_of(v).self](gui::App& app) {
                                           (void)with_vexel(app, weak, [](Vexel& x) {
                                               if (!podcast_busy(x)) close_podcast_setup(x);
                                           });
                                       }),
                    "podcast-scrim")
        .child(std::move(window));
}

std::optional<gui::Div> render_camera_strip(const Vexel& v) {
    const std::vector<core::PodcastCamera> cameras = core::podcast_cameras(project_of(v));
    if (cameras.size() < 2) return std::nullopt;
    if (podcast_of(v).strip_hidden) {
        return kit::quiet_button("cameras-show", "film", "Show cameras").on_click(vexel_click(v, [](Vexel& x) {
            podcast_of(x).strip_hidden = false;
        }));
    }
    const std::optional<std::pair<std::size_t, double>> at = podcast_camera_at_playhead(v);
    const std::optional<std::size_t> showing = at ? std::optional(at->first) : std::nullopt;
    gui::Div tiles = gui::div().flex_row().gap(px(8));
    for (std::size_t i = 0; i < cameras.size(); ++i) tiles.child(camera_tile(v, i, showing));
    return gui::div()
        .flex_none()
        .flex_col()
        .gap(px(6))
        .child(
            gui::div()
                .flex_row()
                .items_center()
                .gap(px(8))
                .child(gui::div().text_size(px(12)).font_weight(600).text_color(kit::MUTED).child(gui::text("Cameras")))
                .child(kit::quiet_button("cameras-hide", std::nullopt, "Hide")
                           .on_click(vexel_click(v, [](Vexel& x) { podcast_of(x).strip_hidden = true; }))))
        .child(std::move(tiles));
}

}  // namespace app
