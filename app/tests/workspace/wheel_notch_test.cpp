// One wheel notch over any scroll view of the editor (the side panel and its tool blocks, the
// inspector, the drawers and what the tabs and the rail open) shows whole the control the edge it
// moves towards cut, at the usual window sizes. The layouts are the ones every switch in the QA map
// opens, from Simple with a tool open on the music or the video and from Advanced with the video picked.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/view/panel_state.hpp"

namespace wheel_notch_test {
namespace {

using namespace frame_test;

bool takes_press(const gui::ElementNode& n) {
    const gui::Interactivity* in = n.interactivity.get();
    if (!in) return false;
    return !in->click.empty() ||
           std::ranges::any_of(in->mouse_down, [](const auto& e) { return e.first == gui::MouseButton::Left; });
}
bool scrolls_down(const gui::ElementNode& n) {
    return n.scroll && n.style.overflow_y == gui::Overflow::Scroll && n.scroll->max_offset().y > 1.0f;
}

// A place in the tree as the walk from the root names it: ids where there are, child numbers else.
std::string step(const std::string& at, const gui::ElementNode& n, std::size_t i) {
    return at + "/" + (n.id ? "#" + n.id->text() : std::to_string(i));
}

struct View {
    std::string path;
    gui::ScrollHandle handle;
    std::vector<std::string> controls;  // those it moves itself, not a scroll view inside it
};

// Every scroll view that can move and the controls inside it that it moves.
std::vector<View> scroll_views(const gui::ElementNode& root) {
    std::vector<View> views;
    const auto walk = [&](const auto& self, const gui::ElementNode& n, const std::string& at, int owner) -> void {
        if (n.style.display == gui::Display::None) return;
        int next = owner;
        if (scrolls_down(n)) {
            views.push_back({at, *n.scroll, {}});
            next = static_cast<int>(views.size()) - 1;
        } else if (owner >= 0 && takes_press(n)) {
            views[static_cast<std::size_t>(owner)].controls.push_back(at);
        }
        for (std::size_t i = 0; i < n.children.size(); ++i)
            self(self, *n.children[i], step(at, *n.children[i], i), next);
    };
    walk(walk, root, "", -1);
    return views;
}

const gui::ElementNode* find(const gui::ElementNode& n, const std::string& at, const std::string& want) {
    if (at == want) return &n;
    if (!want.starts_with(at)) return nullptr;
    for (std::size_t i = 0; i < n.children.size(); ++i)
        if (const gui::ElementNode* f = find(*n.children[i], step(at, *n.children[i], i), want)) return f;
    return nullptr;
}

// Each control of each scroll view shown now, cut by the view's foot to 4 px and given a notch
// down, then cut by its top and given a notch up; what is wrong, one line a case.
std::string notch_faults(MainFrame& f, const std::string& layout, std::set<std::string>& seen_views) {
    std::string faults;
    const auto redraw = [&] {
        f.window().refresh();
        f.kit.t.run_until_parked();
    };
    const auto node = [&](const std::string& path) { return find(f.window().frame()->root(), "", path); };
    for (View& view : scroll_views(f.window().frame()->root())) {
        seen_views.insert(view.path);
        const gui::Point start = view.handle.offset();
        for (const std::string& control : view.controls) {
            for (const float lines : {-1.0f, 1.0f}) {
                const gui::ElementNode* c = node(control);
                if (c == nullptr) continue;
                const gui::Bounds v = view.handle.viewport();
                const gui::Bounds b = c->layout.bounds;
                if (b.size.height > v.size.height || b.size.height < 8.0f) continue;
                if (b.left() >= v.right() || b.right() <= v.left()) continue;
                // Shift the content so 4 px of the control show at the edge the notch moves towards.
                const float shift = lines < 0.0f ? (v.bottom() - 4.0f) - b.top() : (v.top() + 4.0f) - b.bottom();
                const gui::Point want{view.handle.offset().x, view.handle.offset().y + shift};
                view.handle.set_offset(want);
                if (std::abs(view.handle.offset().y - want.y) > 0.01f) continue;  // the content cannot go there
                redraw();
                c = node(control);
                if (c == nullptr) continue;
                const gui::Bounds cut = c->layout.bounds;
                const bool is_cut = lines < 0.0f ? cut.top() < v.bottom() && cut.bottom() > v.bottom() + 0.5f
                                                 : cut.bottom() > v.top() && cut.top() < v.top() - 0.5f;
                if (!is_cut) continue;  // the view lays its content out anew as it moves (a grid that fills in)
                const float before = view.handle.offset().y;
                const gui::Point at{std::clamp(cut.left() + cut.size.width / 2.0f, v.left() + 1.0f, v.right() - 1.0f),
                                    lines < 0.0f ? v.bottom() - 2.0f : v.top() + 2.0f};
                f.kit.t.scroll(at, gui::ScrollDelta{{0.0f, lines}, true});
                f.kit.t.run_until_parked();
                if (view.handle.offset().y == before) continue;  // another listener took the wheel
                c = node(control);
                if (c == nullptr) continue;
                const gui::Bounds now = c->layout.bounds;
                if (now.top() < v.top() - 0.5f || now.bottom() > v.bottom() + 0.5f)
                    faults += layout + ": " + control + " cut at " + std::to_string(cut.top()) + "-" +
                              std::to_string(cut.bottom()) + " in " + std::to_string(v.top()) + "-" +
                              std::to_string(v.bottom()) + ", a notch " + (lines < 0.0f ? "down" : "up") +
                              " leaves it at " + std::to_string(now.top()) + "-" + std::to_string(now.bottom()) + "\n";
            }
        }
        view.handle.set_offset(start);
        redraw();
    }
    return faults;
}

// The probes that switch the layout, as the QA map shows them now.
std::vector<std::string> switches_in_map() {
    std::vector<std::string> out;
    for (const auto& [name, at] : app::qa_probe_snapshot()) {
        if (name.ends_with("-badge")) continue;
        const bool family = name.starts_with("mode-") || name.starts_with("tab-") || name.starts_with("rail-") ||
                            name.starts_with("seg-");
        if (family && at.visible.size.width > 0.0f && at.visible.size.height > 0.0f) out.push_back(name);
    }
    return out;
}

bool click_probe(MainFrame& f, const std::string& name) {
    const app::ProbeRegistry map = app::qa_probe_snapshot();
    const auto it = map.find(name);
    if (it == map.end() || it->second.visible.size.width <= 0.0f || it->second.visible.size.height <= 0.0f)
        return false;
    const gui::Bounds& b = it->second.visible;
    f.kit.t.click({b.origin.x + b.size.width / 2.0f, b.origin.y + b.size.height / 2.0f});
    f.kit.t.run_until_parked();
    return true;
}

TEST(WheelNotch, EveryScrollViewShowsTheControlItsEdgeCutWholeOnOneNotch) {
    struct Start {
        const char* name;
        void (*set)(app::Vexel&);
    };
    const Start starts[] = {
        {"Simple, the music's Volume tool open",
         [](app::Vexel& v) {
             app::select_only(v, "m1");
             app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Volume));
         }},
        {"Simple, the video's Effects tool open",
         [](app::Vexel& v) {
             app::select_only(v, "c1");
             app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Effects));
         }},
        {"Advanced, the video picked",
         [](app::Vexel& v) {
             panels_of(v).mode = app::EditorMode::Advanced;
             app::select_only(v, "c1");
         }},
    };
    std::set<std::string> views;
    for (const gui::Size size : {gui::Size{1280, 720}, gui::Size{1440, 900}}) {
        for (const Start& s : starts) {
            const std::string where = std::to_string(static_cast<int>(size.width)) + "x" +
                                      std::to_string(static_cast<int>(size.height)) + " " + s.name;
            SCOPED_TRACE(where);
            MainFrame f(size, true, song_with_files());
            f.update(s.set);
            std::string faults = notch_faults(f, where, views);
            for (const std::string& probe : switches_in_map()) {
                MainFrame g(size, true, song_with_files());
                g.update(s.set);
                if (!click_probe(g, probe)) continue;
                faults += notch_faults(g, where + " then " + probe, views);
            }
            EXPECT_EQ(faults, "");
        }
    }
    // The walk reached the inspector and the drawers that scroll at these sizes.
    for (const char* id :
         {"#edit-panel", "#inspector-scroll", "#captions-drawer-body", "#text-drawer", "#voice-drawer"})
        EXPECT_TRUE(std::ranges::any_of(views, [&](const std::string& p) { return p.ends_with(id); }))
            << id << " among " << [&] {
                   std::string all;
                   for (const std::string& p : views) all += p + " ";
                   return all;
               }();
}

}  // namespace
}  // namespace wheel_notch_test
