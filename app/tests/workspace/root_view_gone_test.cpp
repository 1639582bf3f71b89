// Click handlers kept past their root view: the main window's real render gives a kit button (the
// top bar's Export), an open menu's row (Edit's first entry) and a timeline toolbar button (magnet).
// While the view lives, each does its work; once its window is closed and the view released, firing
// them again does nothing: no crash, no file written, and another open view is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace root_view_gone_test {
namespace {

using namespace frame_test;
namespace fs = std::filesystem;

core::Project one_clip() {
    core::Project p = project_with_media();
    p.tracks = {opstest::track("v1")};
    opstest::put(p, opstest::media("c1", "v1", 0.0, 2.0, "clipA"));
    p.settings.magnetic = false;
    return p;
}

// The click listeners of the drawn element whose id reads `id`.
void collect(const gui::ElementNode& n, std::map<std::string, std::vector<gui::Interactivity::ClickFn>>& out) {
    if (n.id && n.interactivity && !n.interactivity->click.empty()) {
        const auto it = out.find(n.id->text());
        if (it != out.end() && it->second.empty()) it->second = n.interactivity->click;
    }
    for (const auto& c : n.children) collect(*c, out);
}

std::vector<std::string> files_under(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(RootViewGone, HandlersKeptPastTheirViewDoNothing) {
    MainFrame f({1440, 900}, true, one_clip(), nullptr, true);
    f.update([](app::Vexel& v) { menus_of(v).open_menu = 1; });
    const gui::WindowHandle main = f.window().handle();

    std::map<std::string, std::vector<gui::Interactivity::ClickFn>> kept{
        {"export", {}}, {"menu-item-0", {}}, {"tl-magnet", {}}};
    ASSERT_TRUE(f.window().frame());
    collect(f.window().frame()->root(), kept);
    for (const auto& [id, fns] : kept) ASSERT_FALSE(fns.empty()) << id << " has no click listener";
    const auto fire = [&](const std::string& id, gui::Window& w) {
        for (const auto& fn : kept.at(id)) fn(gui::ClickEvent{}, w, f.kit.t.app());
        f.kit.t.run_until_parked();
    };

    // Alive, each does its work on its view.
    fire("menu-item-0", f.window());
    EXPECT_FALSE(menus_of(f.vexel()).open_menu) << "the row closes its menu";
    fire("tl-magnet", f.window());
    EXPECT_TRUE(core::magnet_on(project_of(f.vexel())));
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    fire("export", f.window());
    EXPECT_TRUE(exporting_of(f.vexel()).panel);

    // A second view in a window of its own stays open while the first goes.
    app::VexelFakes fakes;
    fakes.store_dir = f.store_dir;
    fakes.app = &f.kit.t.app();
    gui::Entity<app::Vexel> other = app::new_test_vexel(f.kit.t.app(), one_clip(), fakes);
    vexeltest::update_view(f.kit.t.app(), other, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = true;
        menus_of(v).menu_bar_on = true;
        menus_of(v).open_menu = 1;
    });
    const gui::WindowHandle second = f.kit.t.open_window(
        {.size = {1440, 900}}, [other](gui::Window&, gui::App&) { return vexeltest::window_view(other); });
    f.kit.t.run_until_parked();

    const gui::WeakEntity<app::Vexel> weak = f.view.downgrade();
    ASSERT_TRUE(f.kit.t.app().close_window(main));
    f.view = {};
    f.kit.t.run_until_parked();
    ASSERT_FALSE(weak.upgrade()) << "the first view is still held";
    const auto files_before = files_under(f.dir.path);

    for (const char* id : {"menu-item-0", "tl-magnet", "export", "tl-magnet", "menu-item-0"}) {
        SCOPED_TRACE(id);
        fire(id, f.kit.t.window(second));
    }
    const app::Vexel& left = vexeltest::read_view(f.kit.t.app(), other);
    EXPECT_EQ(menus_of(left).open_menu, std::optional<std::size_t>(1));
    EXPECT_FALSE(core::magnet_on(project_of(left)));
    EXPECT_TRUE(history_of(left).undo.empty());
    EXPECT_FALSE(exporting_of(left).panel);
    EXPECT_EQ(files_under(f.dir.path), files_before);
    EXPECT_NE(f.kit.t.app().window(second), nullptr);
}

}  // namespace
}  // namespace root_view_gone_test
