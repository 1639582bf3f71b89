// The inspector's frame: the empty state, the header, the tab row of media clips and the accordion
// of titled sections in a scrolling panel.
#include <string>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/ui/edit_panels.hpp"
#include "app/ui/inspector/parts.hpp"
#include "app/ui/kit/tips.hpp"
#include "app/ui/kit/widgets.hpp"
#include "app/ui/workspace/tour.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

using gui::px;
using gui::rems;

// Selection changes the border and the fill and nothing else, so a chip keeps its size when
// chosen. The click is left to the caller, which chains on_click to the returned Div. The id is
// used twice and so must not be moved into the first call.
gui::Div inspector_chip(std::string id, std::string label, bool selected) {
    gui::Div c = qa_probe(gui::div().id(id).relative(), id);
    return std::move(c)
        .p_x(rems(0.75f))
        .p_y(px(6))
        .rounded(6)
        .border(1)
        .border_color(selected ? kit::ACCENT : kit::HAIRLINE)
        .bg(selected ? gui::with_alpha(kit::ACCENT, 0x24) : kit::PANEL)
        .text_size(px(12))
        .cursor(gui::Cursor::PointingHand)
        .child(gui::text(std::move(label)));
}

namespace inspector_ui {

namespace {

// A click just stores the tab as inspector state, with no edit of the project and no undo step.
// The stored tab is read again through tab_in_force at the next build.
gui::AnyElement tab_button(const gui::WeakEntity<Vexel>& view, InspectorTab tab, bool raised) {
    const InspectorTabRow& row = inspector_tab_row(tab);
    const std::string id = "tab-" + std::string(row.name);
    auto b = qa_probe(gui::div().id(id).relative(), id)
                 .flex_1()
                 .flex_row()
                 .justify_center()
                 .p_y(px(5))
                 .rounded(6)
                 .text_size(px(12))
                 .cursor(gui::Cursor::PointingHand)
                 .text_color(raised ? kit::TEXT : kit::MUTED)
                 .on_click(on_view_click(view, [tab](Vexel& x) { inspector_of(x).tab = tab; }))
                 .child(gui::text(std::string(row.label)));
    // The other buttons get no fill, so the row's own panel colour shows behind them.
    if (raised) b = std::move(b).bg(kit::RAISED);
    return kit::with_tip(std::move(b), kit::tip_text(row.tooltip));
}

// Raised is decided by comparing with the tab in force, not the stored one, so the lit button
// matches the sections shown below.
gui::AnyElement tab_row(const gui::WeakEntity<Vexel>& view, const std::vector<InspectorTab>& tabs,
                        InspectorTab in_force) {
    auto row = gui::div().flex_row().gap(px(2)).p(px(3)).rounded(8).bg(kit::PANEL);
    for (InspectorTab t : tabs) row = std::move(row).child(tab_button(view, t, t == in_force));
    return row;
}

// The title serves three ends: the element's id is derived from it, it is the visible text, and
// the click hands it to click_section_header. Two sections of one tab therefore need different
// titles.
gui::AnyElement section_header(const gui::WeakEntity<Vexel>& view, const std::string& title, bool open) {
    const std::string id = section_element_id(title);
    // The handler keeps its own copy of the title, since the reference belongs to a list that is
    // gone once the build ends.
    auto header = qa_probe(gui::div().id(id).relative(), id)
                      .flex_row()
                      .items_center()
                      .justify_between()
                      .h(px(36))
                      .p_x(px(12))
                      .rounded(6)
                      .bg(open ? kit::RAISED : kit::PANEL)
                      .cursor(gui::Cursor::PointingHand)
                      .on_click(on_view_click(view, [title](Vexel& x) { click_section_header(x, title); }))
                      .child(gui::div().text_size(px(13)).text_color(kit::TEXT).child(gui::text(title)))
                      .child(gui::div().text_size(px(11)).text_color(kit::MUTED).child(gui::text(open ? "▴" : "▾")));
    return kit::hover_raised(std::move(header));
}

// The sections are taken by value because their children are moved into `content`, which is
// rebuilt in place through the reference.
void place_sections(const gui::WeakEntity<Vexel>& view, const Vexel& v, InspectorTab tab, Sections sections,
                    gui::Div& content) {
    // The titles are copied out first, as open_sections works on titles alone. Its flags are read
    // by the same index as the sections, so the two lists must keep the same order and length.
    std::vector<std::string> titles;
    for (const Section& s : sections) titles.push_back(s.title);
    const std::vector<bool> open =
        open_sections(titles, tab, inspector_of(v).open_section, inspector_of(v).all_sections_open);
    // A lone section needs no accordion: its children go straight into the panel, with no header,
    // no description and no regard to the open flags.
    if (sections.size() == 1) {
        content = std::move(content).children(std::move(sections.front().children));
        return;
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        content = std::move(content).child(section_header(view, titles[i], open[i]));
        // A closed section shows its header alone. Its children were built already and are dropped
        // with the list.
        if (!open[i]) continue;
        auto body = gui::div().flex_col().gap(px(10)).p_x(px(4)).p_b(px(6));
        // Some titles have no description; the body then starts with the controls.
        if (auto hint = section_description(titles[i]))
            body = std::move(body).child(note(std::string(*hint), 12, kit::MUTED));
        content = std::move(content).child(std::move(body).children(std::move(sections[i].children)));
    }
}

// A text or caption clip: its vertical place, the same for every caption.
Sections text_sections(Vexel& v, gui::Window& window, const core::Clip& clip) {
    // This is the only section returned, so place_sections shows its rows without the "Position"
    // heading.
    Section s{"Position", {}};
    s.children.push_back(slider_row(v, window, SliderKind::TextY, clip));
    if (clip.is<core::CaptionClip>()) s.children.push_back(note("Applies to all captions", 12, kit::DIM));
    s.children.push_back(note("Change the words in the box above.", 12, kit::DIM));
    Sections out;
    out.push_back(std::move(s));
    return out;
}

}  // namespace

}  // namespace inspector_ui

gui::AnyElement render_inspector(Vexel& v, gui::Window& window) {
    using namespace inspector_ui;
    const gui::WeakEntity<Vexel> view = services_of(v).self;
    constexpr float content_gap = 10.0f;
    auto content = gui::div().flex_col().gap(px(content_gap)).p(px(12));
    content = std::move(content).child(note("Edit · " + selection_label(v), 12, kit::MUTED));

    const core::Clip* found = nullptr;
    // A selected id is not enough, since the clip may no longer be in the project. Then `found`
    // stays null and the panel shows the same prompt as with nothing selected.
    if (selection_of(v).selected_clip) {
        if (auto it = project_of(v).clips.find(*selection_of(v).selected_clip); it != project_of(v).clips.end())
            found = &it->second;
    }
    if (found == nullptr) {
        content = std::move(content).child(inspector_ui::note(
            "Click a clip on the timeline to change its framing, speed and sound.", 12.5f, kit::MUTED));
    } else {
        const core::Clip clip = *found;  // the build works on a copy: clicks change the live project
        // The pointer leads into the local copy of the clip, so the tab builders may use it during
        // this build but must not keep it.
        if (const auto* m = clip.get_if<core::MediaClip>()) {
            const std::vector<InspectorTab> tabs = shown_tabs(project_of(v), *m);
            // The tabs shown depend on the clip, so the stored tab may not be among them. What
            // follows uses this resolved tab throughout, and the stored choice is left unchanged.
            const InspectorTab tab = tab_in_force(inspector_of(v).tab, tabs);
            content = std::move(content).child(tab_row(view, tabs, tab));
            Sections sections;
            // Tools adds no sections here because its rows go straight into the content below.
            // place_sections then gets an empty list and adds nothing.
            switch (tab) {
            case InspectorTab::Video: build_picture_tab(v, window, *m, sections); break;
            case InspectorTab::Colour: build_colour_tab(v, window, *m, sections); break;
            case InspectorTab::Speed: build_speed_tab(v, window, *m, sections); break;
            case InspectorTab::Audio: build_sound_tab(v, window, *m, sections); break;
            case InspectorTab::Tools: break;
            }
            if (tab == InspectorTab::Tools) {
                // The tools as rows, as the Advanced edit panel lists them, each opening its choices.
                for (gui::AnyElement& e : render_tool_list(v, window, inspector_of(v).scroll, content_gap))
                    content = std::move(content).child(std::move(e));
            }
            place_sections(view, v, tab, std::move(sections), content);
        } else {
            // Any other clip gets the edit panel right under the header: for a title or caption its
            // words box, so the words typed in Simple go on in the same box here.
            for (gui::AnyElement& e : render_edit_panel(v, window, 0, inspector_of(v).scroll, content_gap))
                content = std::move(content).child(std::move(e));
            // Titles and captions get their position controls beneath the edit panel; clips of
            // other kinds end with the panel.
            if (clip.is<core::TextClip>() || clip.is<core::CaptionClip>())
                place_sections(view, v, inspector_of(v).tab, text_sections(v, window, clip), content);
        }
    }

    // The minimum height of 0 lets this box shrink below the height of its content, so that a long
    // list scrolls inside it and doesn't stretch the panel.
    auto scroller = gui::div()
                        .id("inspector-scroll")
                        .flex_1()
                        .min_h(px(0))
                        .overflow_y_scroll()
                        .track_scroll(inspector_of(v).scroll)
                        .child(std::move(content));
    // The width is fixed at 300 and the panel may not flex, so a crowded row of neighbours can't
    // squeeze the controls.
    auto panel = qa_probe(gui::div().id("inspector").relative(), "inspector")
                     .flex_col()
                     .flex_none()
                     .w(px(300))
                     .h_full()
                     .bg(kit::DEEP)
                     .border_l(1)
                     .border_color(kit::HAIRLINE)
                     .text_color(kit::TEXT)
                     .child(std::move(scroller));
    panel = tour_target(std::move(panel), v, "tools");
    // The bar shares the scroller's scroll state but is a child of the panel, so it stays put
    // while the content moves. It is optional, and nothing is added when there is none.
    if (auto bar = kit::vertical_scrollbar(inspector_of(v).scroll, "inspector-scrollbar"))
        panel = std::move(panel).child(std::move(*bar));
    return panel;
}

}  // namespace app
