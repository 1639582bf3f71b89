/*
 * Builds the help window as a fresh element tree on every frame, and draws the ring around a
 * control that help points at. render_help is the entry: while help is closed it returns nothing
 * and resets the reveal counter; while open it makes sure the search field exists, picks the
 * content of the current tab and wraps it in header, scrolling body and footer. All lasting state
 * lives in the help and shortcuts state of the Vexel, so clicks change that state through a weak
 * handle and a later frame shows the result. The reveal counter ties the frames together: zero
 * means help was not drawn last time, and any other value caps how many feature cards are drawn.
 */
#include "app/ui/help/help_overlay.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/shell/update_feed.hpp"
#include "app/ui/help/help_pieces.hpp"
#include "app/ui/kit/text_fields.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/shortcut_editor.hpp"
#include "app/ui/view_events.hpp"
#include "app/vexel/help/help_features.hpp"
#include "app/vexel/help/help_overlay.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/help/tour.hpp"
#include "app/vexel/help/show_me.hpp"
#include "app/vexel/help/support.hpp"
#include "app/vexel/kit/tip_texts.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/shortcuts/shortcut_commands.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "base/unicode.hpp"
#include "gui/keys_layer.hpp"
#include "gui/view.hpp"
#include "gui/tab_focus.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/window_links.hpp"

namespace app {

namespace help_overlay_detail {

using gui::px;
using gui::rems;

// Handed over once, when the search field is created, and not on each frame.
constexpr std::string_view kSearchPlaceholder = "Search: captions, music, speed\u2026";
// Shown under the how-to cards on the features tab, so it disappears as soon as a search has text.
constexpr std::string_view kSimpleAdvancedLine =
    "In Simple the tools are the line under the picture; click one and its choices open in the panel on the "
    "right. In Advanced the same tools are on the \"Tools\" tab of that panel.";
constexpr std::string_view kKeysLine =
    "Click a key, then press the one you want instead. + adds another key; right-click a key to take it away. A "
    "key already used elsewhere moves to the new command.";

// Shown only while keymap().file_changed_elsewhere() holds, next to the two buttons that settle
// which set of keys is kept.
constexpr std::string_view kKeysFileChanged =
    "Another program changed shortcuts.json after Korvane read it, so the keys changed here aren't saved yet.";

// The one place where the help window sets text size and colour; callers add weight on the
// returned element.
gui::Text help_text(std::string text, float size, gui::Rgba colour) {
    return std::move(gui::text(std::move(text)).text_size(px(size))).text_color(colour);
}

// The small capitals headings of the tabs ("HOW DO I…", a group's name).
gui::Text help_heading(std::string_view text) {
    // Works on a copy because the views passed in may point at literals or at the feature table.
    std::string upper(text);
    // Only the ASCII letters a to z change. The bytes of a multi-byte UTF-8 character lie outside
    // that range, so the ellipsis in "HOW DO I…" passes through whole.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return help_text(std::move(upper), 11, kit::DIM).font_weight(600);
}

// The search field: made once for the life of the view, so its text stays between openings.
void ensure_search_field(Vexel& v) {
    // Runs on every frame with help open, so the first test is what keeps the typed text and
    // prevents a second subscription. Without an app nothing can be created, and a later frame
    // tries again.
    if (help_of(v).search_input || services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    auto input = kit::new_table_field(app, kSearchPlaceholder);
    // The subscription is kept in the help state beside the field. Its handler holds the weak view
    // instead of a reference to v, because it can run long after this call has returned.
    help_of(v).search_subscription = app.subscribe<kit::TextInputEvent>(
        input.id(), [view = services_of(v).self](const kit::TextInputEvent& e, gui::App& a) {
            (void)with_vexel(a, view, [&](Vexel& x) { on_help_search_event(x, e); });
        });
    // Stored last: the subscription above still needs input.id(), and the move empties the local
    // handle.
    help_of(v).search_input = std::move(input);
}

// False as well when the field was never made, there is no app, or nothing in the window has
// focus.
bool search_has_focus(const Vexel& v, gui::Window& window) {
    if (!help_of(v).search_input || services_of(v).app == nullptr) return false;
    const auto focused = gui::focused(window);
    return focused && *focused == help_of(v).search_input->read(*services_of(v).app).focus_handle;
}

// One card of the features tab. The slug of the feature's name gives both ids, "feature-<slug>"
// for the card and "show-<slug>" for its link, so two features whose names give the same slug
// would share ids.
gui::AnyElement feature_card(const Vexel& v, const HelpFeature& f) {
    const std::string slug = feature_slug(f.name);
    const std::string id = "feature-" + slug;
    gui::Div card = gui::div()
                        .id(id)
                        .w(px(288))
                        .flex_col()
                        .gap(px(4))
                        .p(px(12))
                        .rounded(10)
                        .border(1)
                        .border_color(kit::HAIRLINE)
                        .bg(kit::PANEL)
                        .child(help_text(std::string(f.name), 13.5f, kit::TEXT).font_weight(600))
                        .child(help_text(kit::key_symbols_to_words(f.place), 11.5f, kit::ACCENT_LIGHT))
                        .child(help_text(kit::key_symbols_to_words(f.description), 12.5f, kit::MUTED));
    // Features marked no_show_me get a card without the link.
    if (f.show_me != no_show_me) {
        const std::string link = "show-" + slug;
        // Copied out so that the click handler owns its value and does not refer back to f.
        const std::uint8_t target = f.show_me;
        card = std::move(card).child(qa_probe(gui::div()
                                                  .id(link)
                                                  .cursor(gui::Cursor::PointingHand)
                                                  .on_click(vexel_click(v, [target](Vexel& x) { show_me(x, target); }))
                                                  .child(help_text("Show me \u2192", 12, kit::ACCENT_LIGHT)),
                                              link));
    }
    return qa_probe(std::move(card), id);
}

// Takes the rows by value and moves them in; elements are handed over, so the caller's vector is
// spent afterwards.
gui::Div shortcut_section(std::string_view title, std::vector<gui::AnyElement> rows) {
    return gui::div().flex_col().gap(px(8)).child(help_heading(title)).children(std::move(rows));
}

// flex_none keeps the footer at full height while the body scrolls, and the empty flex_1 div takes
// the spare width, which pushes the version to the right edge.
gui::AnyElement help_footer(const Vexel& v) {
    return gui::div()
        .flex_row()
        .flex_none()
        .items_center()
        .gap(px(8))
        .p_x(px(20))
        .p_y(px(8))
        .border_t(1)
        .border_color(kit::HAIRLINE)
        .child(kit::quiet_button("help-tour", std::nullopt, "Show the tour again").on_click(vexel_click(v, show_tour)))
        .child(kit::quiet_button("help-contact", std::nullopt, "Contact support")
                   .on_click(vexel_click(v, [](Vexel& x) { email_support(x); })))
        .child(gui::div().flex_1())
        .child(qa_probe(
            gui::div().id("help-version").child(help_text("Korvane " + std::string(kRunningVersion), 12, kit::MUTED)),
            "help-version"));
}

// The empty flex_1 div after the tab buttons pushes the search field and the close button to the
// right edge.
gui::AnyElement help_header(Vexel& v) {
    gui::Div row = gui::div()
                       .flex_row()
                       .flex_none()
                       .items_center()
                       .gap(px(12))
                       .p_x(px(20))
                       .p_y(px(12))
                       .border_b(1)
                       .border_color(kit::HAIRLINE)
                       .child(help_text("Help", 14, kit::TEXT).font_weight(600))
                       .child(help_tab_button(v, help_tabs::features, "help-features", "All features"))
                       .child(help_tab_button(v, help_tabs::shortcuts, "help-shortcuts", "Keyboard shortcuts"))
                       .child(help_tab_button(v, help_tabs::support, "help-support", "Support"))
                       .child(gui::div().flex_1());
    // The field is drawn on the features tab alone. The second test covers a frame on which
    // ensure_search_field had no app to make it with.
    if (help_of(v).help_tab == help_tabs::features && help_of(v).search_input)
        row = std::move(row).child(
            qa_probe(gui::div().id("help-search").w(px(280)).flex_none().child(gui::view(*help_of(v).search_input)),
                     "help-search"));
    return std::move(row).child(kit::icon_button("shortcuts-x", "x", true).on_click(vexel_click(v, close_help)));
}

}  // namespace help_overlay_detail

using namespace help_overlay_detail;

// The highlight is decided here from the current tab, so a click shows on the next frame that is
// drawn. The handler keeps the index by value and reaches the view through the weak handle, since
// this pill is gone by the time of the click.
gui::AnyElement help_tab_button(const Vexel& v, std::uint8_t index, std::string_view id, std::string_view text) {
    const bool open = help_of(v).help_tab == index;
    gui::Div pill =
        gui::div()
            .id(std::string(id))
            .flex_none()
            .text_size(px(12.5f))
            .p_x(px(12))
            .p_y(px(5))
            .rounded_full()
            .cursor(gui::Cursor::PointingHand)
            .on_click([weak = services_of(v).self, index](const gui::ClickEvent&, gui::Window& w, gui::App& app) {
                (void)with_vexel(app, weak, [&](Vexel& x) {
                    choose_help_tab(x, index);
                    // Keys go back to the editor, not to a search field that may be hidden now.
                    gui::focus(w, links_of(x).focus_handle);
                });
            })
            .child(gui::text(std::string(text)));
    if (open) pill = std::move(pill).bg(kit::TEXT).text_color(gui::rgb(0x0E0F12));
    else pill = kit::hover_bright_text(std::move(pill).text_color(kit::MUTED));
    return qa_probe(std::move(pill), id);
}

// Without a search the how-to cards and the feature heading come first, then the features by
// group. With a search only the matching features remain, still in the order of the groups and not
// in the order search_features returned them.
gui::AnyElement render_features_tab(Vexel& v, std::string_view query) {
    // A query of nothing but white space counts as empty here, and the trimmed text is what the
    // "Nothing about" message quotes.
    const std::string_view trimmed = base::trim_white_space(query);
    gui::Div body = gui::div().flex_col().gap(px(24));
    if (trimmed.empty()) {
        gui::Div cards = gui::div().flex_row().flex_wrap().gap(px(12));
        for (const HowToEntry& e : howto_entries())
            cards = std::move(cards).child(render_howto_card(e, services_of(v).self));
        body = std::move(body).child(gui::div()
                                         .flex_col()
                                         .gap(px(8))
                                         .child(help_heading("HOW DO I\u2026"))
                                         .child(std::move(cards))
                                         .child(gui::div().m_t(px(8)).child(help_heading("EVERY FEATURE")))
                                         .child(help_text(std::string(kSimpleAdvancedLine), 12, kit::MUTED)));
    }
    const std::vector<std::string_view> found = search_features(query);
    gui::Div column = gui::div().flex_col().gap(px(20));
    // Leaves early, so no reveal tick is started when there is nothing to draw.
    if (found.empty()) {
        column = std::move(column).child(
            help_text("Nothing about \u201c" + std::string(trimmed) +
                          "\u201d yet. Try another word, like \u201cmusic\u201d or \u201ccut\u201d.",
                      13, kit::MUTED));
        return std::move(body).child(std::move(column));
    }
    // A set, because the loop below asks about each feature of each group by name.
    const std::set<std::string_view> matching(found.begin(), found.end());
    // Read once, so the cap stays the same for the whole frame.
    const std::uint64_t limit = help_of(v).help_reveal;
    std::uint64_t drawn = 0;
    bool held_back = false;
    for (const FeatureGroup& g : feature_groups()) {
        std::vector<gui::AnyElement> cards;
        for (const HelpFeature& f : g.features) {
            if (!matching.contains(f.name)) continue;
            // The test comes after the match and before drawing, so held_back means that at least
            // one more match exists. With a limit of 6 and groups of 4 and 5 matches, the first
            // gives 4 cards, the second 2, and its third match stops the loop. With exactly 6
            // matches in all it stays false and no tick starts.
            if (drawn >= limit) {
                held_back = true;
                break;
            }
            cards.push_back(feature_card(v, f));
            ++drawn;
        }
        // A group without matches, or one reached with the limit already used up, gets no heading.
        // A group cut off halfway is still added with the cards it has, which is why this stands
        // before the outer break.
        if (!cards.empty())
            column = std::move(column).child(
                gui::div()
                    .flex_col()
                    .gap(px(8))
                    .child(help_heading(g.name))
                    .child(gui::div().flex_row().flex_wrap().gap(px(12)).children(std::move(cards))));
        if (held_back) break;
    }
    // The rest follows a tick later, so opening help costs one light frame.
    if (held_back) start_help_reveal_tick(v);
    return std::move(body).child(std::move(column));
}

// Rebuilt from the keymap and the command table on each frame, so a changed key or preset needs no
// separate refresh of the tab.
gui::AnyElement render_shortcuts_tab(const Vexel& v) {
    const gui::WeakEntity<Vexel>& view = services_of(v).self;
    gui::Div presets =
        gui::div().flex_row().flex_wrap().items_center().gap(px(6)).child(help_text("Keys:", 12.5f, kit::MUTED));
    for (std::size_t i = 0; i < shortcut_presets().size(); ++i)
        presets = std::move(presets).child(preset_chip(view, i));
    // No active preset means the current keys match none of the chips above, so this label stands
    // in for a highlighted one.
    if (!keymap().active_preset()) presets = std::move(presets).child(help_text("Your own set", 12, kit::DIM));

    // The groups in the order the command table first names them, then the mouse.
    std::vector<std::string_view> groups;
    // A linear search instead of a set, because a sorted container would lose the order of first
    // appearance. Commands of one group need not stand together in the table.
    for (const ShortcutCommand& c : shortcut_commands())
        if (std::find(groups.begin(), groups.end(), c.group) == groups.end()) groups.push_back(c.group);
    std::vector<gui::Div> sections;
    for (std::string_view g : groups) sections.push_back(shortcut_section(g, shortcut_row(v, view, g)));
    sections.push_back(shortcut_section("Mouse", mouse_help_rows(mouse_hints)));

    // Rounds up, so the left column takes the odd section: 7 sections split into 4 and 3. The
    // split counts sections, not their rows, so the columns can differ in height.
    const std::size_t left_count = (sections.size() + 1) / 2;
    // min_w(0) lets both columns shrink below the width of their content, so that a long row does
    // not force them out of equal halves.
    gui::Div left = gui::div().flex_1().min_w(px(0)).flex_col().gap(px(20));
    gui::Div right = gui::div().flex_1().min_w(px(0)).flex_col().gap(px(20));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Sections are moved out one by one and keep their order, so reading goes down the left
        // column and then down the right, with the mouse section last.
        if (i < left_count) left = std::move(left).child(std::move(sections[i]));
        else right = std::move(right).child(std::move(sections[i]));
    }
    gui::Div tab = gui::div().flex_col().gap(px(16));
    // Another program changed the keys file: the keys set here wait for the person's choice.
    if (keymap().file_changed_elsewhere())
        tab = std::move(tab).child(
            qa_probe(gui::div()
                         .flex_row()
                         .flex_wrap()
                         .items_center()
                         .gap(px(8))
                         .child(help_text(std::string(kKeysFileChanged), 12.5f, kit::TEXT))
                         .child(kit::quiet_button("keys-use-theirs", std::nullopt, "Use theirs")
                                    .on_click(vexel_click(v, [](Vexel&) { keymap().use_file_keys(); })))
                         .child(kit::danger_button("keys-replace-theirs", std::nullopt, "Replace theirs with mine")
                                    .on_click(vexel_click(v, [](Vexel&) { keymap().replace_file_keys(); }))),
                     "keys-file-changed"));
    return std::move(tab)
        .child(std::move(presets))
        .child(help_text(std::string(kKeysLine), 12, kit::DIM))
        .child(gui::div().flex_row().gap(px(24)).child(std::move(left)).child(std::move(right)));
}

// Must be called on closed frames too, since the first of them hands back the focus and resets the
// counter. An empty result means there is nothing to lay over the window.
std::optional<gui::AnyElement> render_help(Vexel& v, gui::Window& window) {
    if (!shortcuts_of(v).help_open) {
        // The first frame after closing: keys go back to the editor if the search field had them.
        if (help_of(v).help_reveal != 0 && search_has_focus(v, window)) gui::focus(window, links_of(v).focus_handle);
        // Comes after the focus test, which relies on the old value. Once it is zero, later closed
        // frames leave the focus alone, and the next opening starts again from the first reveal
        // limit.
        help_of(v).help_reveal = 0;
        return std::nullopt;
    }
    // Has to run before help_header and before the search text is read below, so that the field is
    // there on the first open frame.
    ensure_search_field(v);
    // The search waits for a click: Escape keeps closing what stands on top first.
    if (help_of(v).help_reveal == 0) help_of(v).help_reveal = first_reveal_limit(v);

    // Any tab value other than shortcuts and support falls through to the features tab.
    gui::AnyElement content;
    if (help_of(v).help_tab == help_tabs::shortcuts) content = render_shortcuts_tab(v);
    else if (help_of(v).help_tab == help_tabs::support) content = render_support_tab(v, services_of(v).self);
    else content = render_features_tab(v, help_search_text(v));

    // min_h(0) with flex_1 lets the body become smaller than its content; that is what makes it
    // scroll inside the card instead of pushing the footer out.
    gui::Div body =
        gui::div().id("help-body").flex_1().min_h(px(0)).overflow_y_scroll().p(px(20)).child(std::move(content));
    gui::Div card = kit::press_guard(gui::div()
                                         .id("shortcuts-window")
                                         .with(gui::tab_scope())
                                         .with(escape_closes(v, close_help))
                                         .w(px(980))
                                         .max_w(gui::relative(0.94f))
                                         .h(gui::relative(0.86f))
                                         .flex_col()
                                         .bg(kit::DEEP)
                                         .border(1)
                                         .border_color(kit::HAIRLINE)
                                         .rounded(14)
                                         .overflow_hidden()
                                         .child(help_header(v))
                                         .child(qa_probe(std::move(body), "help-body"))
                                         .child(help_footer(v)));
    // Holds the weak view, so a press that arrives after the view is gone does not touch a dead
    // object.
    gui::Div scrim = kit::closing_scrim(
        "shortcuts-scrim", [view = services_of(v).self](gui::App& app) { (void)with_vexel(app, view, close_help); });
    return gui::AnyElement(
        qa_probe(std::move(scrim).child(qa_probe(std::move(card), "shortcuts-window")), "shortcuts-scrim"));
}

namespace {

// Depth first, a parent before its children, and the first match wins when an id occurs twice. The
// pointer is borrowed from the tree and is good only as long as that node lives.
gui::ElementNode* find_element(gui::ElementNode& node, std::string_view id) {
    if (node.id && node.id->text() == id) return &node;
    for (const auto& child : node.children)
        if (gui::ElementNode* found = find_element(*child, id)) return found;
    return nullptr;
}

}  // namespace

// Changes a tree that is already built, so it has to run after the frame's elements are made. The
// test for an empty root must come before root.node() is dereferenced.
void mark_show_me_point(const Vexel& v, gui::AnyElement& root) {
    if (!shortcuts_of(v).show_me_point || shortcuts_of(v).help_open || root.empty()) return;
    gui::ElementNode* target = find_element(*root.node(), *shortcuts_of(v).show_me_point);
    // The control may not be on screen in this frame; then nothing is drawn and the point stays
    // set for a later one.
    if (target == nullptr) return;
    // Absolute with all four edges at 0, the ring covers its parent without taking part in the
    // layout. The fill has alpha 0x1A, 26 of 255 or about a tenth, so the control stays readable
    // beneath it.
    gui::AnyElement ring(qa_probe(gui::div(), "show-me-ring")
                             .absolute()
                             .top(gui::px(0))
                             .left(gui::px(0))
                             .right(gui::px(0))
                             .bottom(gui::px(0))
                             .rounded(8)
                             .border(2)
                             .border_color(kit::ACCENT_LIGHT)
                             .bg(gui::with_alpha(kit::ACCENT, 0x1A)));
    // release() hands the node over to the target's child list, which owns it from here on. Being
    // the last child, it comes after the control's own content.
    target->children.push_back(ring.release());
}

}  // namespace app
