// The free library's drawers: music and sounds ("audio-drawer") and stickers ("stickers-drawer"),
// and the search field the drawers share with the shapes drawer.
#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/library/drawer_state.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/media/media.hpp"
#include "base/unicode.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

namespace library_drawers_detail {

using gui::px;
using gui::rems;

gui::Div note(std::string_view text, float size, gui::Rgba color) {
    return gui::div().text_size(px(size)).text_color(color).child(gui::text(std::string(text)));
}

gui::Div small_heading(std::string_view text) {
    return gui::div().text_size(px(11)).font_weight(600).text_color(kit::DIM).child(gui::text(std::string(text)));
}

gui::Div round_button(std::string id, std::string_view icon, float icon_size, gui::Rgba ground, gui::Rgba ink,
                      std::string_view tip) {
    gui::Div b = qa_probe(gui::div().id(id), id);
    b.flex_none()
        .size(px(28))
        .rounded_full()
        .bg(ground)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor(gui::Cursor::PointingHand)
        .child(kit::glyph(icon, icon_size, ink));
    return kit::with_tip(std::move(b), kit::tip_text(tip));
}

// The media drawer's column with the library's wider inner margin.
gui::Div library_column(std::string_view id) { return drawer_column(id).p(rems(1)); }

gui::Div library_tab(std::string_view id, std::string_view label, bool lit) {
    return qa_probe(gui::div().id(std::string(id)), id)
        .p_x(rems(0.625f))
        .p_y(px(5))
        .rounded(7)
        .border(1)
        .border_color(lit ? kit::ACCENT : kit::HAIRLINE)
        .bg(lit ? gui::rgba(0x7C5CFF24) : kit::PANEL)
        .text_size(px(12))
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::string(label)));
}

}  // namespace library_drawers_detail

gui::AnyElement render_search_field(Vexel& v, DrawerSearch& search, std::string_view id, std::string_view placeholder) {
    if (!search.input && services_of(v).app != nullptr) {
        gui::App& app = *services_of(v).app;
        auto input = kit::TextInput::create(app, std::string(placeholder), search.text);
        // The view is found again through its handle, and the search by which of the two it is.
        const bool audio = &search == &drawers_of(v).audio_search;
        search.changes = app.subscribe<kit::TextInputEvent>(
            input.id(),
            [view = services_of(v).self, field = input.downgrade(), audio](const kit::TextInputEvent& e, gui::App& a) {
                auto f = field.upgrade();
                if (!f) return;
                if (e == kit::TextInputEvent::Submitted || e == kit::TextInputEvent::Cancelled) {
                    // Enter and Escape in the shapes search give the keyboard back to the editor.
                    if (audio) return;
                    const gui::FocusHandle field_focus = f->read(a).focus_handle;
                    (void)with_vexel(a, view,
                                     [&](Vexel& x) { kit::give_back_focus(a, field_focus, links_of(x).focus_handle); });
                    return;
                }
                if (e != kit::TextInputEvent::Changed) return;
                const std::string typed = f->read(a).str();
                (void)with_vexel(a, view, [&](Vexel& x) {
                    (audio ? drawers_of(x).audio_search : drawers_of(x).graphics_search).text = typed;
                });
            });
        search.input = std::move(input);
    }
    if (!search.input) return gui::AnyElement(gui::div());
    return gui::AnyElement(qa_probe(gui::div().id(std::string(id)), id)
                               .w_full()
                               .p_x(gui::px(8))
                               .p_y(gui::px(4))
                               .rounded(6)
                               .bg(kit::PANEL)
                               .child(gui::view(*search.input)));
}

namespace library_drawers_detail {

// "YOUR MUSIC": the project's own songs, each with its button that adds it at the playhead.
void add_your_music(Vexel& v, gui::Div& col) {
    const std::vector<const core::Asset*> mine = your_music(v);
    if (mine.empty()) return;
    // One box for the heading and its rows, with the drawer's own gap, so a driver finds the section.
    gui::Div section = qa_probe(gui::div().id("your-music"), "your-music").w_full().flex_col().gap(rems(0.25f));
    section.child(small_heading("YOUR MUSIC").p_t(rems(0.25f)));
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const std::string id = mine[i]->id;
        section.child(
            gui::div()
                .flex_row()
                .items_center()
                .gap(rems(0.5f))
                .child(
                    gui::div()
                        .flex_1()
                        .min_w(px(0))
                        .flex_col()
                        .child(gui::div().text_size(px(13)).whitespace_nowrap().text_ellipsis().overflow_hidden().child(
                            gui::text(mine[i]->name)))
                        .child(
                            kit::mono_text(tile_length_text(mine[i]->duration)).text_size(px(11)).text_color(kit::DIM)))
                .child(round_button(fmt::format("mine-add-{}", i), "plus", 13, kit::ACCENT, kit::TEXT,
                                    "Add at the playhead")
                           .size(px(26))
                           .on_click(vexel_click(v, [id](Vexel& x) { edit_with_undo_add_asset_at_playhead(x, id); }))));
    }
    col.child(std::move(section));
}

// A song or sound of the library, `row_height` high: listen, its title and length, and add.
gui::AnyElement library_audio_row(Vexel& v, const core::LibraryItem& item, std::size_t n, bool music, gui::Instant now,
                                  float row_height) {
    const std::string_view kind = music ? "music" : "sound";
    const bool playing = library_item_playing(v, item, now);
    const core::LibraryItem copy = item;
    const bool sound = !music;
    return gui::AnyElement(
        gui::div()
            .flex_none()
            .h(px(row_height))
            .p_b(px(2))
            .child(kit::hover_panel(
                gui::div()
                    .flex_row()
                    .items_center()
                    .h_full()
                    .gap(rems(0.5f))
                    .p_x(rems(0.5f))
                    .p_y(rems(0.375f))
                    .rounded(7)
                    .child(round_button(fmt::format("{}-play-{}", kind, n), playing ? "pause" : "play", 13,
                                        playing ? kit::ACCENT : kit::RAISED, kit::TEXT, playing ? "Stop" : "Listen")
                               .on_click(vexel_click(v, [copy](Vexel& x) { toggle_library_preview(x, copy); })))
                    .child(gui::div()
                               .flex_1()
                               .min_w(px(0))
                               .text_size(px(13))
                               .whitespace_nowrap()
                               .text_ellipsis()
                               .overflow_hidden()
                               .child(gui::text(item.title)))
                    .child(kit::mono_text(library_length_text(item.seconds))
                               .flex_none()
                               .text_size(px(10.5f))
                               .text_color(kit::DIM))
                    .child(
                        round_button(
                            fmt::format("{}-add-{}", kind, n), "plus", 14, kit::ACCENT, kit::WHITE,
                            sound ? "Add at the playhead" : "Add as background music (from the playhead to the end)")
                            .on_click(vexel_click(v, [copy, sound](Vexel& x) { add_audio_row(x, copy, sound); }))))));
}

// The library's songs or sounds under their headings, only those near the visible part built.
gui::Div library_audio_list(Vexel& v, const std::vector<const core::LibraryItem*>& rows, bool music) {
    const gui::Instant now = services_of(v).app != nullptr ? services_of(v).app->now() : gui::Clock::now();
    // Every heading and row has a fixed height, so only those near the visible part are built and the
    // rest become two spacers: a library of thousands of songs costs a frame what a screenful does.
    // A row is its 28 px buttons with 0.375 rem above and below, and 2 px to the next.
    constexpr float row_height = 42.0f, heading_height = 22.0f, spare = 400.0f;
    struct Entry {
        std::size_t row;
        bool heading;
        float top;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size() + 8);
    float bottom = 0.0f;
    std::string_view previous;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::string& key = music ? rows[n]->mood : rows[n]->group;
        if (key != previous) {
            entries.push_back({n, true, bottom});
            bottom += heading_height;
        }
        previous = key;
        entries.push_back({n, false, bottom});
        bottom += row_height;
    }
    const gui::ScrollHandle& scroll = drawers_of(v).audio_scroll;
    const float seen = scroll.viewport().size.height > 0.0f ? scroll.viewport().size.height : 1200.0f;
    // The offset of the last layout may lie past a list that has just become shorter.
    const float top = std::clamp(-scroll.offset().y, 0.0f, std::max(0.0f, bottom - seen));
    const float from = top - spare, to = top + seen + spare;

    gui::Div list =
        qa_probe(gui::div().id("audio-list"), "audio-list").flex_1().min_h(px(0)).overflow_y_scroll().flex_col();
    list.track_scroll(scroll);
    float built_from = -1.0f, built_to = 0.0f;
    std::vector<gui::AnyElement> shown;
    for (const Entry& e : entries) {
        const float height = e.heading ? heading_height : row_height;
        if (e.top + height < from || e.top > to) continue;
        if (built_from < 0.0f) built_from = e.top;
        built_to = e.top + height;
        const core::LibraryItem& item = *rows[e.row];
        if (e.heading) {
            shown.emplace_back(small_heading(base::to_upper(music ? item.mood : item.group))
                                   .flex_none()
                                   .h(px(heading_height))
                                   .p_t(rems(0.5f)));
            continue;
        }
        shown.emplace_back(library_audio_row(v, item, e.row, music, now, row_height));
    }
    if (built_from > 0.0f) list.child(gui::div().flex_none().h(px(built_from)));
    list.children(std::move(shown));
    if (bottom > built_to) list.child(gui::div().flex_none().h(px(bottom - built_to)));
    return list;
}

}  // namespace library_drawers_detail

gui::Div render_audio_drawer(Vexel& v) {
    using namespace library_drawers_detail;
    gui::Div col = library_column("audio-drawer");
    col.child(gui::div().font_weight(600).child(gui::text("Music and sounds")));
    // The two labels keep one line each rather than wrap; a little less side padding than a button's
    // own keeps them inside the drawer (with it they ran 3 px past its edge, out of reach there).
    col.child(gui::div()
                  .flex_row()
                  .gap(rems(0.5f))
                  .whitespace_nowrap()
                  .child(kit::with_tip(kit::primary_button("audio-add-mine", std::nullopt, "Add my music…")
                                           .p_x(rems(0.75f))
                                           .on_click(vexel_click(v, [](Vexel& x) { ask_music_to_import(x, false); })),
                                       kit::tip_text("Pick songs from this computer")))
                  .child(kit::with_tip(kit::button("audio-add-folder", std::nullopt, "Add a folder…")
                                           .p_x(rems(0.75f))
                                           .text_color(kit::MUTED)
                                           .on_click(vexel_click(v, [](Vexel& x) { ask_music_to_import(x, true); })),
                                       kit::tip_text("Add every song in a folder"))));

    add_your_music(v, col);
    // Above the tabs it opens the library's part of the drawer, whether or not the library is here.
    col.child(qa_probe(note(library_texts::terms, 12, kit::MUTED).id("audio-terms"), "audio-terms"));
    const bool music = drawers_of(v).audio_tab == AudioTab::Music;
    col.child(gui::div()
                  .flex_row()
                  .gap(rems(0.375f))
                  .child(library_tab("audio-tab-music", "Music", music)
                             .on_click(vexel_click(v, [](Vexel& x) { set_audio_tab(x, AudioTab::Music); })))
                  .child(library_tab("audio-tab-sounds", "Sound effects", !music).on_click(vexel_click(v, [](Vexel& x) {
                      set_audio_tab(x, AudioTab::Sounds);
                  }))));
    if (!drawers_of(v).library.installed()) {
        col.child(note(library_texts::missing, 12, kit::DIM));
        return col;
    }
    col.child(render_search_field(v, drawers_of(v).audio_search, "audio-search", "Search music and sounds\u2026"));
    const std::vector<const core::LibraryItem*> rows =
        audio_rows(drawers_of(v).library, drawers_of(v).audio_tab, drawers_of(v).audio_search.text);
    // Nothing kept (by the search, or a tab with no items): the hint in place of the list.
    if (rows.empty()) {
        col.child(qa_probe(gui::div().id("audio-none"), "audio-none")
                      .text_size(px(12.5f))
                      .text_color(kit::MUTED)
                      .child(gui::text(std::string(library_texts::no_match))));
        return col;
    }

    col.child(library_audio_list(v, rows, music));
    return col;
}

gui::Div render_stickers_drawer(Vexel& v) {
    using namespace library_drawers_detail;
    gui::Div col = library_column("stickers-drawer");
    col.child(gui::div().font_weight(600).child(gui::text("Stickers")));
    col.child(note("Click a sticker to add it at the playhead.", 12, kit::MUTED));
    // "Get more stickers" stays reachable without a library: packs fill the drawer then.
    auto more = [&v] {
        return kit::hover_raised(kit::button("stickers-more", "sparkle", "Get more stickers").text_color(kit::MUTED))
            .on_click(vexel_click(v, open_catalog_panel));
    };
    gui::Div chips = gui::div().flex_row().flex_wrap().gap(px(6));
    for (const StickerMovement& m : sticker_movements) {
        const std::uint8_t preset = m.preset;
        chips.child(
            kit::choice_chip(fmt::format("sticker-move-{}", m.key), m.label, imports_of(v).sticker_movement == preset)
                .p_x(rems(0.5f))
                .p_y(px(4))
                .on_click(vexel_click(v, [preset](Vexel& x) { set_sticker_movement(x, preset); })));
    }
    col.child(gui::div().flex_col().gap(px(6)).child(note("Movement", 12, kit::MUTED)).child(std::move(chips)));

    gui::Div tiles = gui::div().w_full().flex_row().flex_wrap().gap(px(6));
    const auto& stickers = drawers_of(v).library.lists.stickers;
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        const core::LibraryItem& item = stickers[i];
        const std::string id = fmt::format("sticker-{}", i);
        gui::Div tile = qa_probe(gui::div().id(id), id);
        tile.flex_none().size(px(58)).rounded(8).bg(kit::PANEL).overflow_hidden().cursor(gui::Cursor::PointingHand);
        if (auto picture = sticker_picture(v, library_item_file(drawers_of(v).library, item)))
            tile.child(gui::img(*picture).size_full().object_contain());
        const core::LibraryItem copy = item;
        tile.on_click(vexel_click(v, [copy](Vexel& x) { add_sticker(x, copy); }));
        tiles.child(kit::with_tip(kit::hover_raised(std::move(tile)), kit::tip_text(item.title)));
    }
    gui::Div list = qa_probe(gui::div().id("sticker-list"), "sticker-list");
    list.flex_1().min_h(px(70)).overflow_y_scroll().flex_col();
    // An empty grid alone reads as a fault of the drawer; say what is missing, as the Audio drawer does.
    if (stickers.empty() && !drawers_of(v).library.installed()) list.child(note(library_texts::missing, 12, kit::DIM));
    col.child(std::move(list).child(std::move(tiles)));
    col.child(more());
    col.child(note("Stickers: Microsoft Fluent Emoji (MIT licence) and packs from the library.", 11, kit::DIM));
    return col;
}

}  // namespace app
