/*
 * Builds one frame of the window as a flat list of layers and returns them as the children of one
 * full-size column. The strip, the notice and the main area come first, and what floats over them
 * follows, so the push order in render_main_window is also the stacking order. Builders that
 * return an optional are skipped when it is empty. Two steps lean on layout: the media sheet is
 * built after the main area, and the banner is placed from the top bar's bounds. Moving a push
 * changes what covers what.
 */
#include "app/ui/recording/record_setup.hpp"
#include "app/ui/main_window.hpp"

#include <utility>

#include "app/ui/project/file_conflict_question.hpp"
#include "app/ui/workspace/settings_file_bar.hpp"
#include "app/qa/qa.hpp"
#include "app/ui/export_panel.hpp"
#include "app/ui/format_button.hpp"
#include "app/ui/format_chooser.hpp"
#include "app/ui/podcast/podcast_window.hpp"
#include "app/ui/project/settings_dialog.hpp"
#include "app/ui/workspace/download_question.hpp"
#include "app/ui/workspace/tour.hpp"
#include "app/ui/workspace/welcome_sheet.hpp"
#include "app/ui/go_to_time_box.hpp"
#include "app/ui/help/help_overlay.hpp"
#include "app/ui/help/feedback_dialogs.hpp"
#include "app/ui/help/help_pieces.hpp"
#include "app/ui/help/notices.hpp"
#include "app/ui/rename_box.hpp"
#include "app/ui/shorts/moments_window.hpp"
#include "app/ui/text/brand_panel.hpp"
#include "app/ui/home.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/look/effects_browser.hpp"
#include "app/ui/media_sheet.hpp"
#include "app/ui/menu_bar.hpp"
#include "app/ui/paste_look_dialog.hpp"
#include "app/ui/library/catalog_panel.hpp"
#include "app/ui/templates/template_gallery.hpp"
#include "app/ui/posts/posts_panel.hpp"
#include "app/ui/captions/language_question.hpp"
#include "app/ui/project/opening_notice.hpp"
#include "app/ui/recording/cut_short_offer.hpp"
#include "app/ui/project_menu.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/stage.hpp"
#include "app/ui/status_notice.hpp"
#include "app/ui/timeline/context_menu.hpp"
#include "app/ui/timeline/timeline.hpp"
#include "app/ui/top_bar.hpp"
#include "app/ui/workspace.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace main_window_detail {

// Turns the optional burger into a plain element, empty while the button is not shown, so both
// screens can take it as an ordinary argument without a test of their own.
gui::AnyElement menu_button(const Vexel& v, const gui::WeakEntity<Vexel>& view) {
    auto burger = render_menu_burger(v, view);
    return burger ? std::move(*burger) : gui::AnyElement();
}

// Home, the editor, or the editor's big preview, taking the height the strips above leave.
gui::AnyElement main_area(Vexel& v, const gui::WeakEntity<Vexel>& view, gui::Window& window) {
    // The area grows into the free height of the column. The minimum height of 0 lets it shrink
    // below its content as well; a flex item otherwise refuses to, and a tall editor would run
    // past the bottom of the window.
    gui::Div area = gui::div().flex_1().min_h(gui::px(0)).w_full().flex();
    // Home and the editor exclude each other, so the menu button is built for just the one that is
    // drawn.
    if (!home_of(v).editor_open) return area.child(render_home(v, menu_button(v, view)));
    return area.child(render_workspace(v, window, menu_button(v, view)));
}

}  // namespace main_window_detail

gui::AnyElement render_main_window(Vexel& v, gui::Window& window, gui::Context<Vexel>& cx) {
    // Handlers stored in the elements run after this call has returned. They hold a weak handle,
    // which does not keep the Vexel alive.
    const gui::WeakEntity<Vexel> view = cx.weak_entity();
    // Later children stand over earlier ones; an overlay that is closed adds nothing.
    std::vector<gui::AnyElement> layers;
    // Strip and notice precede the main area, which fills what is left of the column; with neither
    // shown it gets the full height.
    if (auto strip = render_menu_strip(v, view)) layers.push_back(std::move(*strip));
    if (auto notice = render_support_notice(v)) layers.push_back(std::move(*notice));
    layers.push_back(main_window_detail::main_area(v, view, window));
    // After the main area: the sheet stands above the height the timeline just gave itself.
    layers.push_back(render_media_sheet(v));
    // Over the editor and its sheet, under every dialog, browser and menu: a status never covers the
    // window a person has open, and the scrim of one dims it as it dims the rest.
    layers.push_back(render_status_notice(v));
    if (auto browser = render_effects_browser(v)) layers.push_back(std::move(*browser));
    // Pushed after the effects browser, so the card is drawn over it.
    if (auto card = render_transition_hover_card(v)) layers.push_back(std::move(*card));
    // A builder that returns a plain element is pushed without a test: an empty element keeps a
    // slot in the list and draws nothing.
    layers.push_back(render_project_overlays(v));
    layers.push_back(render_format_chooser(v));
    layers.push_back(render_record_setup(v));
    layers.push_back(render_recording_banner(v));
    if (auto offer = render_cut_short_offer(v)) layers.push_back(std::move(*offer));
    layers.push_back(render_podcast_window(v));
    if (auto settings = render_settings_dialog(v)) layers.push_back(std::move(*settings));
    if (auto panel = render_export_panel(v, window)) layers.push_back(std::move(*panel));
    if (auto help = render_help(v, window)) layers.push_back(std::move(*help));
    if (auto moments = render_moments_window(v)) layers.push_back(std::move(*moments));
    if (auto paste = render_paste_look_dialog(v, view)) layers.push_back(std::move(*paste));
    if (auto brand = render_brand_panel(v, window, view)) layers.push_back(std::move(*brand));
    // The banner hangs under the top bar, never over its mode switch and voiceover button.
    const std::optional<gui::Bounds> top_bar = window.bounds_of("top-bar");
    // The top bar built above has not been laid out yet, so these bounds come from an earlier
    // layout. A bar at y 30 with height 44 puts the banner at 30 + 44 + 8 = 82; with no bounds
    // known it goes to 60.
    const float banner_top = top_bar ? top_bar->origin.y + top_bar->size.height + 8.0f : 60.0f;
    // One at a time: a settings file's question first.
    std::optional<gui::AnyElement> banner = render_settings_file_bar(v);
    // The samples banner is not even built while the settings file bar is there, so the two cannot
    // overlap at the same spot.
    if (!banner) banner = render_template_samples_banner(v);
    if (banner)
        layers.push_back(gui::AnyElement(gui::div()
                                             .absolute()
                                             .top(gui::px(banner_top))
                                             .left(gui::px(0))
                                             .w_full()
                                             .flex_row()
                                             .justify_center()
                                             .child(std::move(*banner))));
    // Layers from here on cover the banner; the dialogs and panels pushed before it lie under it.
    if (auto gallery = render_template_gallery(v)) layers.push_back(std::move(*gallery));
    if (auto library = render_catalog_panel(v)) layers.push_back(std::move(*library));
    if (auto posts = render_posts_panel(v)) layers.push_back(std::move(*posts));
    if (auto welcome = render_welcome_sheet(v)) layers.push_back(std::move(*welcome));
    if (auto tour = render_tour(v)) layers.push_back(std::move(*tour));
    // Should several questions be open together, the later push wins: file conflict over language,
    // language over download.
    if (auto question = render_download_question(v)) layers.push_back(std::move(*question));
    if (auto ask = render_language_question(v)) layers.push_back(std::move(*ask));
    if (auto ask = render_file_conflict_question(v)) layers.push_back(std::move(*ask));
    if (auto card = render_review_card(v)) layers.push_back(std::move(*card));
    // Gives a list, so several dialogs can be added at once, in their own order. The list lives
    // until the loop ends, which makes moving out of it sound.
    for (gui::AnyElement& dialog : render_feedback(v, window)) layers.push_back(std::move(dialog));
    if (auto menu = render_context_menu(v)) layers.push_back(std::move(*menu));
    if (auto menu = render_format_menu(v, window)) layers.push_back(std::move(*menu));
    if (auto box = render_go_to_time_box(v, window)) layers.push_back(std::move(*box));
    if (auto box = render_rename_box(v, window)) layers.push_back(std::move(*box));
    // Near the end because its backdrop has to catch presses meant for the layers below it; just
    // the opening notice goes over an open menu.
    if (auto dropdown = render_menu_dropdown(v, view, window)) layers.push_back(std::move(*dropdown));
    if (auto opening = render_opening_notice(v)) layers.push_back(std::move(*opening));
    // Being relative, the root is what the absolute layers measure their edges from, while the
    // layers in normal flow stack down the column.
    gui::AnyElement root(gui::div().relative().size_full().flex_col().children(std::move(layers)));
    // Takes the assembled root, so it has to follow the last push.
    mark_show_me_point(v, root);
    return root;
}

}  // namespace app
