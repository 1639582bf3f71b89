/*
 * Builds the Home page from the current state: a fixed navigation column on the left and a
 * scrolling column with ways to start, recent projects and recently deleted ones. Nothing is kept
 * between renders; render_home puts the parts together and reads the lists from home_of. Clicks
 * run steps on the view that either set a flag, such as help_open or format_chooser_open, or call
 * an operation, such as opening a stored project. Handlers carry project ids and not list
 * positions, because the lists can change between a render and a click.
 */
#include "app/ui/home.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/ui/format_chooser.hpp"
#include "app/ui/kit/deleted_rows.hpp"
#include "app/ui/kit/rail.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/project/project_state.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/shell/store.hpp"
#include "core/graphics/search_and_times.hpp"
#include "core/time.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/interactive.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

using gui::px;

namespace home_detail {

// Gives the element and its QA probe the same id, so the two cannot drift apart.
gui::Div marked(const gui::ElementId& id) { return qa_probe(gui::div().id(id), id); }

// A chip of the quick-start row (a format tile or the screen-recording chip).
gui::Div quick_chip(gui::Div chip) {
    // Adds the shared look to an element that already has its id. Callers add the icon, the text
    // and the click afterwards, so chips differ in content and not in shape.
    return kit::hover_border_line_panel(std::move(chip)
                                            .flex_row()
                                            .items_center()
                                            .gap(px(8))
                                            .p_x(px(12))
                                            .p_y(px(8))
                                            .rounded(8)
                                            .border(1)
                                            .border_color(kit::HAIRLINE)
                                            .bg(kit::DEEP)
                                            .text_size(px(12.5f))
                                            .cursor(gui::Cursor::PointingHand));
}

// A null step gives an entry without a click, as used for Home, the page already shown. `step` is
// a plain function pointer, so a lambda passed here cannot capture anything and must work from the
// Vexel it is given.
gui::Div nav(const Vexel& v, std::string_view id, std::string_view icon, std::string_view label, bool selected,
             void (*step)(Vexel&)) {
    gui::Div item = kit::nav_item(id, icon, label, selected);
    if (step) item.on_click(vexel_click(v, step));
    return item;
}

// Here the step is attached without a test, unlike in nav, so it must not be null.
gui::Div start_card(const Vexel& v, std::string_view id, std::string_view icon, std::string_view title,
                    std::string_view description, bool highlighted, void (*step)(Vexel&)) {
    return kit::choice_card(id, icon, title, description, highlighted).on_click(vexel_click(v, step));
}

// The column is a tab region of its own, apart from the main column, which has another. Its width
// is fixed and it does not shrink, so a narrow window takes space from the main column. The menu
// button is moved in and sits before the logo.
gui::Div left_column(const Vexel& v, gui::AnyElement menu_button) {
    return gui::div()
        .with(gui::tab_region())
        .w(px(home_nav_width))
        .flex_none()
        .h_full()
        .flex_col()
        .gap(px(4))
        .p_y(px(16))
        .p_x(px(12))
        .bg(kit::DEEP)
        .border_r(1)
        .border_color(kit::HAIRLINE)
        .child(gui::div()
                   .flex_row()
                   .items_center()
                   .gap(px(8))
                   .p_x(px(8))
                   .p_b(px(20))
                   .font_weight(600)
                   .child(std::move(menu_button))
                   .child(kit::logo_mark(28))
                   .child(gui::text("Korvane")))
        .child(nav(v, "nav-home", "home", "Home", true, nullptr))
        .child(nav(v, "nav-templates", "grid", "Templates", false,
                   [](Vexel& view) { open_template_gallery(view, std::nullopt); }))
        .child(nav(v, "nav-brand", "palette", "Brand kit", false, [](Vexel& view) { open_brand_panel(view); }))
        .child(nav(v, "nav-help", "help", "Help", false, [](Vexel& view) { shortcuts_of(view).help_open = true; }))
        .child(gui::div().flex_1());
}

// The first two cards run the same function and differ in the start kind: make_short for one
// Short, best_moments for several. The first is the highlighted one. The template card opens the
// gallery with no preselection, just as the Templates entry on the left does. The blank card
// creates no project yet: it sets the flag that opens the format chooser.
gui::Div start_cards(const Vexel& v) {
    return gui::div()
        .flex_row()
        .gap(px(16))
        .max_w(px(1040))
        .child(start_card(v, "start-short", "wand", "Turn a video into a Short",
                          "Pick a video. We make it vertical, add captions and cut the pauses. You fine-tune.", true,
                          [](Vexel& view) { start_short_from_home(view, start_kind::make_short); }))
        .child(start_card(v, "start-moments", "scissors", "Long video → several Shorts",
                          "Pick a podcast, interview or stream. We find the best moments and make each one a "
                          "captioned Short.",
                          false, [](Vexel& view) { start_short_from_home(view, start_kind::best_moments); }))
        .child(start_card(v, "start-template", "layout", "Start from a template",
                          "Podcast clip, talking head, listicle, interview… Swap in your video.", false,
                          [](Vexel& view) { open_template_gallery(view, std::nullopt); }))
        .child(start_card(v, "start-blank", "plus", "Blank project",
                          "An empty timeline. Bring your own clips, photos and music.", false,
                          [](Vexel& view) { frame_of(view).format_chooser_open = true; }));
}

gui::Div quick_start(const Vexel& v) {
    // The position in this array becomes part of the element id, so the portrait tile is ("quick",
    // 0) and the landscape one ("quick", 1). Reordering the tiles changes which id belongs to
    // which format.
    static constexpr NewFormatTile tiles[] = {{core::FrameFormat::Portrait, "Short / Reel"},
                                              {core::FrameFormat::Landscape, "YouTube video"}};
    gui::Div row = gui::div().m_t(px(16)).max_w(px(1040)).flex_row().flex_wrap().items_center().gap(px(8));
    row.child(gui::div().text_size(px(12.5f)).text_color(kit::MUTED).m_r(px(4)).child(gui::text("Quick start:")));
    for (std::size_t i = 0; i < std::size(tiles); ++i) row.child(new_format_tile(tiles[i], i, v));
    // The recording chip shares quick_chip with the format tiles but has a fixed id, since it is
    // not part of the array. Its click opens the recording setup and does not start recording by
    // itself.
    row.child(quick_chip(marked("quick-screen"))
                  .child(gui::div().size(px(10)).flex_none().rounded_full().bg(kit::DANGER))
                  .child(gui::text("Record your screen"))
                  .on_click(vexel_click(v, [](Vexel& view) { open_record_setup(view); })));
    return row;
}

gui::Div drop_area(const Vexel& v) {
    // Never shrunk by the column: once recent cards follow, shrinking cut it to its border.
    return kit::with_hover(marked("home-drop-area")
                               .m_t(px(16))
                               .max_w(px(1040))
                               .h(px(64))
                               .flex_none()
                               .flex_row()
                               .items_center()
                               .justify_center()
                               .gap(px(8))
                               .rounded(10)
                               .border(1)
                               .border_dashed()
                               .border_color(kit::LINE)
                               .text_size(px(13))
                               .text_color(kit::MUTED)
                               .cursor(gui::Cursor::PointingHand),
                           [] {
                               // Names just what changes under the pointer: the border and the
                               // text colour. Fields left unset here keep the values of the
                               // element itself. The icon and the dimmer hint have colours of
                               // their own.
                               gui::StyleRefinement r;
                               r.border_color = kit::ACCENT;
                               r.text_color = kit::TEXT;
                               return r;
                           }())
        .child(kit::glyph("plus", 16, kit::MUTED))
        .child(gui::text("Drop a video here"))
        .child(gui::div().text_color(kit::DIM).child(gui::text("or click to choose one")))
        .on_click(vexel_click(v, [](Vexel& view) { start_short_from_home(view, start_kind::make_short); }));
}

// The hover style and the tip wrap the finished button, and the click is added last, on the result
// of both.
gui::Div open_file_button(const Vexel& v) {
    gui::Div b = marked("home-open-file")
                     .flex_row()
                     .items_center()
                     .gap(px(8))
                     .p_x(px(12))
                     .p_y(px(6))
                     .rounded(8)
                     .border(1)
                     .border_color(kit::HAIRLINE)
                     .text_size(px(12.5f))
                     .cursor(gui::Cursor::PointingHand)
                     .child(kit::glyph("folder", 15, kit::MUTED))
                     .child(gui::text("Open a project file…"));
    return kit::with_tip(kit::hover_border_line_panel(std::move(b)),
                         kit::tip_text("Open a .korvane project file you saved with File → Save As…"))
        .on_click(vexel_click(v, [](Vexel& view) {
            // When interactive_of is false the click does nothing, so no file window is opened.
            if (interactive_of(view)) open_project_window(view);
        }));
}

// A window under 1000 px tall tightens Home's spacing so the first row of recent cards shows whole.
bool short_home(const Vexel& v) { return menus_of(v).window_height > 0.0f && menus_of(v).window_height < 1000.0f; }

// The margin above depends on the window height: at 900 px it is 24, at 1000 px it is 48. A height
// of 0 counts as a tall window, so the wide spacing is used then too. The growing spacer between
// the titles and the button pushes the button to the right edge.
gui::Div recent_header(const Vexel& v) {
    return gui::div()
        .m_t(px(short_home(v) ? 24 : 48))
        .m_b(px(12))
        .flex_row()
        .items_end()
        .gap(px(12))
        .child(gui::div()
                   .flex_col()
                   .gap(px(2))
                   .child(gui::div().font_weight(600).child(gui::text("Recent projects")))
                   .child(gui::div().text_size(px(12)).text_color(kit::DIM).child(
                       gui::text("Saved automatically as you work. Click one to carry on where you "
                                 "left off."))))
        .child(gui::div().flex_1())
        .child(open_file_button(v));
}

// A section that folds open, with the number of deleted projects in its heading. The arrow in the
// heading and the rows below depend on the same flag, deleted_open, so they change together.
gui::AnyElement recently_deleted(const Vexel& v) {
    const auto& deleted = home_of(v).deleted_projects;
    // An empty element stands for "no section", which lets render_home add the result without
    // testing it.
    if (deleted.empty()) return {};
    gui::Div section = gui::div().m_t(px(24)).flex_col().gap(px(8));
    section.child(
        kit::hover_bright_text(
            marked("recently-deleted").text_size(px(12.5f)).text_color(kit::MUTED).cursor(gui::Cursor::PointingHand))
            .child(
                gui::text(fmt::format("{} Recently deleted ({})", home_of(v).deleted_open ? "▾" : "▸", deleted.size())))
            .on_click(vexel_click(v, [](Vexel& view) { home_of(view).deleted_open = !home_of(view).deleted_open; })));
    if (home_of(v).deleted_open) {
        // The rows report a project id, which the handler passes to restore_project. The weak
        // handle is captured by value, and the loop index serves the row itself, not the restore.
        const gui::WeakEntity<Vexel> weak = services_of(v).self;
        for (std::size_t i = 0; i < deleted.size(); ++i)
            section.child(kit::recently_deleted_row(
                i, deleted[i].id, deleted[i].name, [weak](const std::string& id, gui::Window&, gui::App& app) {
                    (void)with_vexel(app, weak, [&](Vexel& view) { restore_project(view, id); });
                }));
    }
    return section;
}

// A time that cannot be parsed becomes 0, so the cards are still drawn, though their relative
// times are then measured from 1970.
std::int64_t now_seconds(const Vexel& v) { return core::parse_iso8601_secs(now_iso8601_of(v)).value_or(0); }

}  // namespace home_detail

// Formats a length in seconds as minutes and seconds, each with at least two digits. There is no
// hour field: 3725 seconds gives "62:05". Negative lengths and not-a-number give "00:00", while
// positive infinity is held at the cap.
std::string card_length_text(double seconds) {
    // Not-a-number reads as 0 as a negative length does (std::max would pass it on), and the cap
    // keeps the conversion defined.
    const double held = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e15) : (seconds > 0.0 ? 1e15 : 0.0);
    // Rounding to whole seconds comes before the split into minutes. A length of 59.6 becomes 60
    // and reads "01:00"; rounding the seconds part afterwards could give "00:60".
    const auto total = static_cast<std::int64_t>(std::llround(held));
    return fmt::format("{:02}:{:02}", total / 60, total % 60);
}

// One card: the picture with its overlays, then the name and the time since the last change.
// `index` serves the element ids and the placeholder colour, while all that acts on the project
// uses its id. `now` comes from the caller, so the cards of one render share the same moment.
gui::Div recent_project_card(const core::ProjectSummary& entry, std::size_t index, std::int64_t now, const Vexel& v) {
    const auto i = static_cast<std::int64_t>(index);
    gui::Div thumb = gui::div()
                         .relative()
                         .w(px(150))
                         .h(px(266))
                         .flex_none()
                         .rounded(10)
                         .overflow_hidden()
                         .border(1)
                         .border_color(kit::HAIRLINE)
                         .bg(kit::placeholder_gradient(index));
    thumb = kit::hover_border_line(std::move(thumb));
    // The cache key is the Home prefix followed by the project id. Without a cached picture the
    // placeholder gradient stays visible, so a card looks complete before its picture arrives. The
    // picture goes in before the menu button, the opening veil and the length, which are meant to
    // lie over it.
    if (auto it = home_of(v).thumbnail_cache.find(std::string(home_picture_prefix) + entry.id);
        it != home_of(v).thumbnail_cache.end())
        thumb.child(gui::img(it->second).absolute().top(px(0)).left(px(0)).size_full().object_cover());
    // A copy for the handlers, which run after this function has returned and must not refer to
    // `entry`.
    const std::string id = entry.id;
    thumb.child(
        kit::with_tip(kit::with_hover(home_detail::marked(gui::ElementId("recent-menu", i))
                                          .absolute()
                                          .top(px(6))
                                          .right(px(6))
                                          .p_x(px(8))
                                          .rounded(6)
                                          .bg(gui::with_alpha(gui::rgb(0x000000), 0xA6))
                                          .text_size(px(15))
                                          .cursor(gui::Cursor::PointingHand),
                                      [] {
                                          gui::StyleRefinement r;
                                          // The button darkens under the pointer: the alpha of the
                                          // black goes from 0xA6, about 65 percent, to 0xDC, about
                                          // 86 percent.
                                          r.background = gui::Fill{gui::with_alpha(gui::rgb(0x000000), 0xDC)};
                                          return r;
                                      }()),
                      kit::tip_text("Rename, duplicate or delete this project"))
            .child(gui::text("…"))
            .on_click([weak = services_of(v).self, id](const gui::ClickEvent& e, gui::Window& w, gui::App& app) {
                w.stop_propagation();  // the card behind would open the project
                (void)with_vexel(app, weak, [&](Vexel& view) {
                    // The menu is described by the project id and the point where the mouse button
                    // was released, in the event's own coordinates. Setting it replaces any menu
                    // held for another card.
                    home_of(view).project_menu = ProjectMenu{id, e.up.position.x, e.up.position.y};
                });
            }));
    // Matches by store id, so the veil covers the card of the project being opened and leaves the
    // other cards as they are.
    if (opening_of(v).store_id == entry.id)
        thumb.child(home_detail::marked("recent-opening")
                        .absolute()
                        .top(px(0))
                        .left(px(0))
                        .size_full()
                        .flex_row()
                        .items_center()
                        .justify_center()
                        .bg(gui::with_alpha(gui::rgb(0x000000), 0x99))
                        .text_size(px(13))
                        .child(gui::text("Opening\u2026")));
    thumb.child(gui::div()
                    .absolute()
                    .right(px(6))
                    .bottom(px(6))
                    .p_x(px(6))
                    .rounded(4)
                    .bg(gui::with_alpha(gui::rgb(0x000000), 0xA6))
                    .text_size(px(11))
                    .child(gui::text(card_length_text(entry.duration))));
    // The outer element opens the project, so a click on the picture, the name or the time works
    // alike. The menu button inside it stops its own click from reaching this handler. The name is
    // cut with an ellipsis at the card's 150 px and does not wrap, which keeps the cards in a row
    // equally tall.
    return home_detail::marked(gui::ElementId("recent", i))
        .w(px(150))
        .flex_none()
        .cursor(gui::Cursor::PointingHand)
        .on_click(vexel_click(v, [id](Vexel& view) { open_stored_project(view, id); }))
        .child(std::move(thumb))
        .child(gui::div()
                   .m_t(px(8))
                   .text_size(px(12.5f))
                   .font_weight(500)
                   .whitespace_nowrap()
                   .overflow_hidden()
                   .text_ellipsis()
                   .child(gui::text(kit::shown_name(entry.name))))
        .child(gui::div().text_size(px(11)).text_color(kit::DIM).child(
            gui::text(core::relative_time_text(entry.updated, now))));
}

// The frame format is packed into the start kind, so one number tells start_new_project both what
// to do and which shape to use. It is worked out at render time and captured by value, so the
// handler does not depend on `tile` still being there.
gui::Div new_format_tile(const NewFormatTile& tile, std::size_t index, const Vexel& v) {
    const std::uint64_t kind = start_kind_with_format(start_kind::format_then_add, tile.format);
    return home_detail::quick_chip(home_detail::marked(gui::ElementId("quick", static_cast<std::int64_t>(index))))
        .child(format_shape_icon(tile.format, 16))
        .child(gui::text(std::string(tile.label)))
        .on_click(vexel_click(v, [kind](Vexel& view) { start_new_project(view, kind); }));
}

gui::AnyElement render_home(const Vexel& v, gui::AnyElement menu_button) {
    using namespace home_detail;
    // The minimum width of 0 lets this column become narrower than its content, which a flex item
    // would otherwise refuse, so the window can shrink without pushing the page out of its right
    // edge. The scrolling is on this column, so the navigation on the left stays in place.
    gui::Div main = marked("home-scroll").with(gui::tab_region());
    main.flex_1()
        .min_w(px(0))
        .h_full()
        .overflow_y_scroll()
        .p_x(px(48))
        .p_b(px(48))
        .p_t(px(short_home(v) ? 28 : 56))
        .flex_col()
        .child(gui::div().text_size(px(26)).font_weight(600).child(gui::text("What do you want to make?")))
        .child(gui::div()
                   .m_t(px(8))
                   .m_b(px(short_home(v) ? 20 : 32))
                   .text_color(kit::MUTED)
                   .child(gui::text("Pick a starting point — you can change everything later.")))
        .child(start_cards(v))
        .child(quick_start(v))
        .child(drop_area(v))
        .child(recent_header(v));
    const auto& projects = home_of(v).home_projects;
    // With no projects a line of text takes the place of the cards, under the same header, so
    // "Open a project file" stays within reach.
    if (projects.empty()) {
        main.child(gui::div().text_size(px(13)).text_color(kit::DIM).child(
            gui::text("Projects you make will show up here. They save as you go.")));
    } else {
        // Read once before the loop, so the time is parsed a single time and two cards with the
        // same update time show the same text.
        const std::int64_t now = now_seconds(v);
        gui::Div cards = gui::div().flex_row().flex_wrap().gap(px(16));
        for (std::size_t i = 0; i < projects.size(); ++i) cards.child(recent_project_card(projects[i], i, now, v));
        main.child(std::move(cards));
    }
    // Added whether or not there are projects: someone who deleted the last one must still be able
    // to restore it from here.
    main.child(recently_deleted(v));
    return gui::div().size_full().flex_row().child(left_column(v, std::move(menu_button))).child(std::move(main));
}

}  // namespace app
