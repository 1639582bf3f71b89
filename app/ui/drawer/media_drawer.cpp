/*
 * Builds the drawer at the window's side: the view's current page or panel picks what fills it,
 * and with neither set to something special it shows the project's own files. The files page is a
 * column of buttons that bring material in, followed by a scrolling grid of tiles. Elements are
 * made afresh from the view on each call and nothing is remembered here, so the big view flag and
 * the pending removal live in the view. Listeners keep a weak handle to the view and a copy of the
 * asset's id, and reach the view again through with_vexel when the click comes.
 */
#include "app/ui/drawer/media_drawer.hpp"

#include <cmath>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/captions/captions_panel.hpp"
#include "app/ui/podcast/podcast_window.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/ui/captions/transcript_drawer.hpp"
#include "app/ui/drop_ghost.hpp"
#include "app/ui/graphics/infographic_editor.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/left_panel_segment.hpp"
#include "app/ui/voice/voice_drawer.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/media/media_reading.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/ui/workspace/tour.hpp"
#include "core/media_files.hpp"
#include "core/ops/delete.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace media_drawer_detail {

using gui::px;
using gui::rems;

constexpr gui::Rgba sound_ground = gui::rgb(0x15493F);
constexpr std::string_view drop_hint = "Drop files here";
constexpr std::string_view drop_kinds = "Videos, photos and music";
constexpr std::string_view list_hint =
    "+ adds at the playhead, the layers button puts it on top of the video. Or drag it onto the timeline.";
constexpr std::string_view sequence_tip =
    "Pictures named by number (frame_0001.png, frame_0002.png …), like an animation or 3D program writes: pick them "
    "and they become one video";
constexpr std::string_view tile_tip =
    "Drag onto the timeline, double-click to add at the playhead, right-click for more";

}  // namespace media_drawer_detail

// The frame the drawers share: a fixed width that flex_none keeps from shrinking beside wider
// neighbours, and the full height of its parent. The element is returned by value so that a caller
// can go on chaining setters, as the library's drawers do to widen the padding. The id serves both
// the element and the probe.
gui::Div drawer_column(std::string_view id) {
    using gui::px;
    using gui::rems;
    return qa_probe(gui::div().id(std::string(id)), id)
        .flex_none()
        .w(px(drawer_width))
        .h_full()
        .flex_col()
        .gap(rems(0.5f))
        .p(rems(0.75f))
        .bg(kit::DEEP)
        .border_r(1)
        .border_color(kit::HAIRLINE)
        .text_color(kit::TEXT)
        .overflow_y_scroll();  // what a short window cannot fit is scrolled to, never cut off
}

namespace media_drawer_detail {

// The drawer's buttons under "Add videos…": a little smaller, so the longest label stays whole in the
// drawer's width and a short window keeps room for the tiles.
gui::Div secondary(gui::Div button) {
    // The minimum height repeats the height because a flex column that runs out of room may shrink
    // its children; with it a button stays 30 px high and the column scrolls instead.
    return std::move(button).h(px(30)).min_h(px(30)).p_x(rems(0.625f)).text_size(px(13)).text_color(kit::MUTED);
}

gui::Div hint(std::string_view text, float size = 11.0f) {
    return gui::div().text_size(px(size)).text_color(kit::DIM).child(gui::text(std::string(text)));
}

// A small round button on a tile.
gui::Div tile_button(std::string id, std::string_view icon, float icon_size, gui::Rgba ground, std::string_view tip) {
    // The id is copied rather than moved, since the element and the probe both need it. The caller
    // adds the click listener to what comes back.
    gui::Div b = qa_probe(gui::div().id(id), id);
    b.flex_none()
        .size(px(24))
        .rounded_full()
        .bg(ground)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor(gui::Cursor::PointingHand)
        .child(kit::glyph(icon, icon_size, kit::TEXT));
    return kit::with_tip(std::move(b), kit::tip_text(tip));
}

// The box that asks before an asset and its clips are taken out. It changes nothing itself: "Keep
// it" clears the pending removal, so the next build leaves the box out, and "Remove" hands the id
// to remove_asset.
gui::Div remove_confirmation(const Vexel& v, const core::Asset& asset) {
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    // Counted afresh at each build, so the sentence follows the timeline. A count of 1 reads "used
    // 1 time" and "that clip"; 3 reads "used 3 times" and "those clips".
    const std::size_t n = core::clips_using_asset(project_of(v), asset.id).first.size();
    // The click comes after this function has returned, when the asset reference may no longer
    // hold, so the listener owns a copy of the id.
    const std::string id = asset.id;
    return qa_probe(gui::div().id("media-remove-confirm"), "media-remove-confirm")
        .flex_col()
        .gap(rems(0.5f))
        .p(rems(0.75f))
        .rounded(8)
        .border(1)
        .border_color(kit::DANGER)
        .bg(kit::PANEL)
        .child(gui::div().font_weight(600).child(gui::text(fmt::format("Remove “{}”?", asset.name))))
        .child(gui::div()
                   .text_size(px(12))
                   .text_color(kit::MUTED)
                   .child(gui::text(fmt::format("It is used {} {} in the video. Removing it takes {} out too. Undo "
                                                "brings everything back, and your "
                                                "original file isn't touched.",
                                                n, n == 1 ? "time" : "times", n == 1 ? "that clip" : "those clips"))))
        .child(gui::div()
                   .flex_row()
                   .gap(rems(0.5f))
                   .child(kit::button("media-remove-no", std::nullopt, "Keep it")
                              .text_color(kit::MUTED)
                              .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                                  (void)with_vexel(app, self,
                                                   [](Vexel& x) { edit_of(x).pending_media_removal.reset(); });
                              }))
                   .child(kit::danger_button("media-remove-yes", std::nullopt, "Remove")
                              .on_click([self, id](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                                  (void)with_vexel(app, self, [&](Vexel& x) { remove_asset(x, id); });
                              })));
}

}  // namespace media_drawer_detail

// A sound or video reads one length wherever it is listed: the library's rule, rounded to the second.
std::string tile_length_text(double seconds) { return library_length_text(seconds); }

// One file as a tile, stacked from back to front: the placeholder ground, the thumbnail or music
// sign, the caption strip, then the round buttons. The whole tile also takes a right click, a
// double click and a drag, which is why the buttons on it have to stop their own clicks from
// travelling further.
gui::Div render_asset_row(const Vexel& v, const core::Asset& asset, std::size_t index, TileSize size) {
    using namespace media_drawer_detail;
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    const bool small = size == TileSize::Small;
    // Both sizes keep the same 1.6 shape (128 / 80 and 200 / 125), so a thumbnail is cropped alike
    // in either.
    const float w = small ? 128.0f : 200.0f;
    const float h = small ? 80.0f : 125.0f;
    const std::string id = asset.id;
    const bool sound = asset.kind == core::AssetKind::Audio;

    // The id comes from the asset and not from its place in the list, so a tile keeps its identity
    // when files are added or sorted differently. The index merely picks the placeholder's
    // gradient.
    gui::Div tile = qa_probe(gui::div().id("asset-" + id), "asset-" + id);
    // The relative position makes the tile the origin for its absolutely placed children, and the
    // hidden overflow trims them to its edges.
    tile.relative()
        .flex_none()
        .w(px(w))
        .h(px(h))
        .rounded(6)
        .overflow_hidden()
        .bg(kit::placeholder_gradient(index))
        .cursor(gui::Cursor::PointingHand);
    // A stored thumbnail wins, even for a sound. Without one a sound gets its music sign, while a
    // video or photo leaves the gradient showing.
    if (const auto thumb = timeline_of(v).thumbnails.find(id); thumb != timeline_of(v).thumbnails.end()) {
        tile.child(gui::img(thumb->second).absolute().top(px(0)).left(px(0)).w(px(w)).h(px(h)).object_cover());
    } else if (sound) {
        tile.child(gui::div()
                       .absolute()
                       .top(px(0))
                       .left(px(0))
                       .size_full()
                       .bg(sound_ground)
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .child(kit::glyph("music", 22, kit::MUTED)));
    }
    const std::optional<std::string_view> mark = file_mark(v, asset);
    // A marked file has the mark put ahead of its name, as in "mark: name". The strip cuts a long
    // text at its end, so the mark is the part that stays readable.
    const std::string name = mark ? fmt::format("{}: {}", *mark, asset.name) : asset.name;
    // A strip along the bottom edge with the name over the length; a photo says "Photo" there in
    // place of a length.
    tile.child(gui::div()
                   .absolute()
                   .left(px(0))
                   .bottom(px(0))
                   .w_full()
                   .flex_col()
                   .child(gui::div()
                              .flex_row()
                              .p_x(px(4))
                              .bg(gui::rgba(0x00000096))
                              .text_size(px(11))
                              .whitespace_nowrap()
                              .text_ellipsis()
                              .overflow_hidden()
                              .child(gui::text(name)))
                   .child(kit::mono_text(asset.kind == core::AssetKind::Image ? std::string("Photo")
                                                                              : tile_length_text(asset.duration))
                              .p_x(px(4))
                              .bg(gui::rgba(0x000000B2))
                              .text_size(px(10))));

    // Added to the tile after the picture and the caption, so the buttons are painted over them.
    gui::Div buttons = gui::div().absolute().top(px(4)).right(px(4)).flex_row().gap(px(4));
    buttons.child(tile_button("add-" + id, "plus", 13, kit::ACCENT, "Add at the playhead")
                      .on_click([self, id](const gui::ClickEvent&, gui::Window& win, gui::App& app) {
                          // The tile beneath adds the asset on a double click. Without this stop,
                          // two quick presses on the plus would reach the tile as well and add the
                          // asset once more.
                          win.stop_propagation();
                          (void)with_vexel(app, self, [&](Vexel& x) { edit_with_undo_add_asset_at_playhead(x, id); });
                      }));
    buttons.child(tile_button("del-" + id, "trash", 12, gui::rgba(0x000000AA),
                              "Remove from this project (your original file is not touched)")
                      .on_click([self, id](const gui::ClickEvent&, gui::Window& win, gui::App& app) {
                          // Stopped for the same reason: a quick second press on the bin must not
                          // count as a double click that adds the file.
                          win.stop_propagation();
                          (void)with_vexel(app, self, [&](Vexel& x) { remove_media(x, id); });
                      }));
    // A sound has no picture to lay over the video, so its tile goes without this button.
    if (!sound) {
        buttons.child(tile_button("on-top-" + id, "layers", 13, gui::rgba(0x000000AA),
                                  "Put it on top of the video (picture in picture)")
                          .on_click([self, id](const gui::ClickEvent&, gui::Window& win, gui::App& app) {
                              win.stop_propagation();
                              (void)with_vexel(app, self, [&](Vexel& x) { add_asset_at_playhead(x, id); });
                          }));
    }
    tile.child(std::move(buttons));
    // Acts on the press rather than the release, and passes the pointer's position so the menu can
    // open there. The event stops here so that elements around the tile do not answer the same
    // press.
    tile.on_mouse_down(
        gui::MouseButton::Right, [self, id](const gui::MouseDownEvent& e, gui::Window& win, gui::App& app) {
            (void)with_vexel(app, self, [&](Vexel& x) { open_asset_menu(x, id, e.position.x, e.position.y); });
            win.stop_propagation();
        });
    tile.on_click([self, id](const gui::ClickEvent& e, gui::Window&, gui::App& app) {
        // A single click does nothing, as it may be the start of a double click or a slip while
        // reaching for a button.
        if (e.click_count() < 2) return;
        (void)with_vexel(app, self, [&](Vexel& x) { edit_with_undo_add_asset_at_playhead(x, id); });
    });
    // The payload owns the id and the name, and the picture under the pointer is drawn from the
    // payload alone, so a drag does not depend on this tile still being there.
    tile.on_drag<DraggedAsset>(DraggedAsset{id, asset.name}, [](const DraggedAsset& a, gui::Point, gui::Window&,
                                                                gui::App&) { return render_dragged_asset(a); });
    return kit::with_tip(std::move(tile), kit::tip_text(tile_tip));
}

std::vector<gui::AnyElement> adding_placeholders(const Vexel& v) {
    std::vector<gui::AnyElement> cards;
    for (std::uint32_t i = 0; i < imports_of(v).pending_imports; ++i) {
        cards.push_back(gui::div()
                            .flex_none()
                            .w(gui::px(128))
                            .h(gui::px(80))
                            .rounded(6)
                            .bg(kit::PANEL)
                            .flex_row()
                            .items_center()
                            .justify_center()
                            .text_size(gui::px(11))
                            .text_color(kit::DIM)
                            .child(gui::text("Adding…")));
    }
    return cards;
}

// Builds the files page from top to bottom: the buttons, then either the drop zone or the heading,
// the removal question and the tiles. The view is const here; changes happen later, in listeners
// that get a mutable view from with_vexel.
gui::Div render_files_drawer(const Vexel& v) {
    using namespace media_drawer_detail;
    const gui::WeakEntity<Vexel> self = services_of(v).self;
    gui::Div col = drawer_column("media-drawer");
    col.child(tour_target(kit::primary_button("import", "plus", "Add videos, photos or music"), v, "import")
                  .w_full()
                  .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                      (void)with_vexel(app, self, [](Vexel& x) { ask_files_to_add(x); });
                  }));
    col.child(kit::with_tip(secondary(kit::button("image-sequence", "film", "Numbered pictures as a video…"))
                                .w_full()
                                .text_color(kit::MUTED)
                                .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                                    (void)with_vexel(app, self, [](Vexel& x) { ask_sequence_pictures(x); });
                                }),
                            kit::tip_text(sequence_tip)));
    col.child(secondary(kit::button("record-screen", "record", "Record your screen"))
                  .w_full()
                  .text_color(kit::MUTED)
                  .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                      (void)with_vexel(app, self, [](Vexel& x) { open_record_setup(x); });
                  }));
    // Left out while a template is being previewed, so a second template cannot be started from
    // this button in the middle of one.
    if (!template_preview_of(v))
        col.child(
            kit::with_tip(secondary(kit::button("template-insert", "layout", "Add a template"))
                              .w_full()
                              .text_color(kit::MUTED)
                              .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                                  (void)with_vexel(app, self, [](Vexel& x) {
                                      // Playback stops before the gallery opens, so the playhead
                                      // the template is to be placed near is not running on at
                                      // that moment.
                                      stop_playback(x);
                                      open_template_gallery(x, TemplatePlace::NearPlayhead);
                                  });
                              }),
                          kit::tip_text("An intro, a part in the middle or an ending from a ready-made template")));
    if (podcast_offer_shown(v)) {
        col.child(kit::with_tip(kit::quiet_button("podcast-from-project", "mic", "Edit a podcast from these videos…")
                                    .w_full()
                                    .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                                        (void)with_vexel(app, self, [](Vexel& x) { open_podcast_setup(x); });
                                    }),
                                kit::tip_text(podcast_offer_tip)));
    }
    // The tip's wording depends on the current brand kit and is made during this call, unlike the
    // fixed tips above, so it goes through the form that owns its text.
    col.child(kit::with_tip(secondary(kit::button("add-brand", "palette", "Add my brand (intro, outro, logo)"))
                                .w_full()
                                .text_color(kit::MUTED)
                                .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                                    (void)with_vexel(app, self, [](Vexel& x) { on_add_brand(x); });
                                }),
                            kit::tip_text_owned(brand_offer_tip(current_brand_kit(v)))));

    // These are pointers into the project's assets, used during this build and not captured by a
    // listener; the tiles copy what they need. Their order is the order of the grid.
    const std::vector<const core::Asset*> assets = sorted_assets(v);
    const std::uint32_t pending = imports_of(v).pending_imports;
    // Both must be empty for the drop zone to show. When the first file is still being read there
    // are 0 assets and 1 pending, so the page goes on to the list with one "Adding…" card. The
    // early return skips the heading, the removal question and the list.
    if (assets.empty() && pending == 0) {
        col.child(qa_probe(gui::div().id("media-drop-zone"), "media-drop-zone")
                      .flex_col()
                      .items_center()
                      .justify_center()
                      .gap(rems(0.375f))
                      .p(rems(1))
                      .rounded(10)
                      .border(1)
                      .border_dashed()
                      .border_color(kit::LINE)
                      .text_color(kit::MUTED)
                      .child(kit::glyph("folder", 28, kit::DIM))
                      .child(gui::div().font_weight(500).child(gui::text(std::string(drop_hint))))
                      .child(hint(drop_kinds, 12)));
        return col;
    }

    const bool big = imports_of(v).media_big_view;
    // The number counts files already in the project: with 3 files and 2 still being added it
    // reads 3. At zero the plain "0" carries no "media-count" probe, so that id exists once there
    // is a file. The empty flex_1 element takes up the slack and pushes the button to the right.
    col.child(
        gui::div()
            .flex_row()
            .items_center()
            .gap(rems(0.5f))
            .child(gui::div().font_weight(600).child(gui::text("In this project")))
            .child(assets.empty() ? hint("0", 12) : qa_probe(hint(fmt::format("{}", assets.size()), 12), "media-count"))
            .child(gui::div().flex_1())
            .child(kit::with_tip(kit::button("media-expand", std::nullopt, big ? "Close big view" : "Big view")
                                     .text_color(kit::MUTED)
                                     .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& app) {
                                         (void)with_vexel(app, self, [](Vexel& x) {
                                             // Flips the flag as it stands at the click, not the
                                             // value seen when the button was built, so a change
                                             // in between is respected.
                                             imports_of(x).media_big_view = !imports_of(x).media_big_view;
                                         });
                                     }),
                                 kit::tip_text(big ? "Close the big view of your files"
                                                   : "See your files as big pictures over the preview"))));
    // The pending id is looked up again because the asset may have left the project since the
    // question was raised, for instance by an undo. An id that is no longer found shows no box.
    if (const auto& pending_id = edit_of(v).pending_media_removal) {
        if (const auto found = project_of(v).assets.find(*pending_id); found != project_of(v).assets.end())
            col.child(remove_confirmation(v, found->second));
    }
    // The tiles wrap in a box of their own height, so rows stay packed at the top of the scroller.
    gui::Div tiles = gui::div().w_full().flex_row().flex_wrap().gap(rems(0.5f));
    // With the big view open the drawer shows one sentence in place of the tiles; the heading, the
    // removal question and the "Adding…" cards stay.
    if (big) {
        tiles.child(gui::div()
                        .w_full()
                        .text_size(px(12))
                        .text_color(kit::MUTED)
                        .child(gui::text("Your files are open in the big view.")));
    } else {
        // Position i feeds the placeholder gradient, so neighbours without a thumbnail need not
        // look alike.
        for (std::size_t i = 0; i < assets.size(); ++i)
            tiles.child(render_asset_row(v, *assets[i], i, TileSize::Small));
    }
    // Outside the branch above, so files being read in show after the tiles or after the big
    // view's sentence alike.
    for (gui::AnyElement& card : adding_placeholders(v)) tiles.child(std::move(card));
    // A flex child does not normally shrink below its content. The zero minimum height lets this
    // list take just the room left over and scroll inside it, rather than pushing the whole column
    // longer.
    gui::Div list = qa_probe(gui::div().id("media-list"), "media-list")
                        .flex_1()
                        .min_h(px(0))
                        .overflow_y_scroll()
                        .flex_col()
                        .gap(rems(0.5f))
                        .child(std::move(tiles))
                        .child(hint(list_hint));
    // The hint scrolls under the tiles: on a short window it never takes the room of a tile.
    col.child(std::move(list));
    return col;
}

// Chooses what fills the drawer, in a fixed order: the page first, then the named panel, then the
// files. A page with its own case therefore wins over whatever panel is set. The view is mutable
// because some pages change it while building, as the audio page does when it creates its search
// field on first use.
gui::AnyElement render_media_drawer(Vexel& v) {
    switch (drawer_page(v)) {
    case DrawerPage::Audio: return render_audio_drawer(v);
    case DrawerPage::Stickers: return render_segment_header(5, render_stickers_drawer(v), v);
    case DrawerPage::Shapes: return render_segment_header(6, render_shapes_drawer(v), v);
    case DrawerPage::Voice: return render_voice_drawer(v);
    // The remaining pages have no drawer of their own here and leave the choice to the panel's
    // name.
    default: break;
    }
    if (panels_of(v).panel == "captions") return render_segment_header(1, render_captions_panel(v), v);
    if (panels_of(v).panel == "words") return render_segment_header(3, render_transcript_drawer(v), v);
    // The text panel has two faces: the infographic editor when there is one to show, otherwise
    // the titles drawer with the current brand kit. The editor comes back as an optional and is
    // moved out, so it is built once.
    if (panels_of(v).panel == "text") {
        if (auto editor = render_infographic_editor(v)) return gui::AnyElement(std::move(*editor));
        return render_titles_drawer(v, brand_of(v).kit);
    }
    // Reached for panel names not tested above, so an unknown or empty name still gives a usable
    // drawer.
    return render_files_drawer(v);
}

}  // namespace app
