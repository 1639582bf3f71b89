// The library window on the headless test app: reference pictures while loading, after a failure and
// with sections by kind (one row getting, one already got); "Check again" loads again and "content-x"
// closes the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/qa/qa.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/library/catalog_panel.hpp"
#include "app/vexel/library/content.hpp"

namespace catalog_panel_test {
namespace {

namespace fs = std::filesystem;

core::CatalogItem item(std::string id, core::CatalogKind kind, std::string name, std::size_t files = 0) {
    core::CatalogItem i;
    i.id = std::move(id);
    i.kind = kind;
    i.name = std::move(name);
    for (std::size_t n = 0; n < files; ++n) i.files.push_back("f" + std::to_string(n) + ".png");
    return i;
}

struct PanelApp {
    shell_test::TempDir dir;
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;

    PanelApp() {
        app::set_content_root(dir.path / "Library downloads");
        app::VexelFakes f;
        f.store_dir = dir.path / "store";
        view = app::new_test_vexel(kit.t.app(), core::new_project("P"), std::move(f));
        kit.t.open_window({.size = {700, 720}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Window* w = gui::Window::current();
                w->note_rendered_entity(view.id());
                return w->app().update(view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
                    gui::Div root = gui::div().relative().size_full().bg(app::kit::PANEL);
                    if (auto p = app::render_catalog_panel(v)) root.child(std::move(*p));
                    return gui::AnyElement(std::move(root));
                });
            });
        });
        kit.t.run_until_parked();
    }
    ~PanelApp() { app::set_content_root({}); }
    void act(const std::function<void(app::Vexel&)>& f) {
        view.update(kit.t.app(), [&](app::Vexel& v, gui::Context<app::Vexel>& cx) {
            f(v);
            cx.notify();
        });
        kit.t.run_until_parked();
    }
    const app::Vexel& v() { return view.read(kit.t.app()); }
    bool shows(const std::string& name) {
        app::qa_clear_probes();
        kit.t.main_window().refresh();
        kit.t.run_until_parked();
        app::qa_frame_end();
        return app::qa_probe_snapshot().contains(name);
    }
    void click(const std::string& id) {
        const gui::Bounds b = guitest::bounds(kit.t, id);
        kit.t.click({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
        kit.t.run_until_parked();
    }
};

TEST(CatalogPanel, LoadingFailedAndSectionsByKind) {
    PanelApp p;
    p.act([](app::Vexel& v) {
        v.templates.catalog_panel_open = true;
        v.templates.catalog_loading = true;
    });
    kittest::expect_reference_picture(p.kit.t, "catalog_loading");
    EXPECT_TRUE(p.shows("content-loading"));
    EXPECT_FALSE(p.shows("content-retry"));
    for (const char* id : {"content-scrim", "content-window", "content-list", "content-x", "addon-install",
                           "addon-install-folder", "addon-folder"})
        EXPECT_TRUE(p.shows(id)) << id;

    p.act([](app::Vexel& v) {
        v.templates.catalog_loading = false;
        v.templates.catalog_failed = true;
    });
    kittest::expect_reference_picture(p.kit.t, "catalog_failed");
    ASSERT_TRUE(p.shows("content-retry"));
    // "Check again" starts a load; with no server answering it fails again, and the button stays.
    {
        shell_test::EnvGuard env({{"VEXEL_CATALOG_URL", "https://127.0.0.1:1/catalog.json"}});
        p.click("content-retry");  // waits for the background load too
    }
    EXPECT_FALSE(p.v().templates.catalog_loading);
    EXPECT_TRUE(p.v().templates.catalog_failed);

    // Sections in kind order whatever the catalog's order; the installed row says so.
    fs::create_directories(p.dir.path / "Library downloads" / "music" / "beats");
    std::ofstream(p.dir.path / "Library downloads" / "music" / "beats" / "pack.json") << "{}";
    p.act([](app::Vexel& v) {
        v.templates.catalog_failed = false;
        v.templates.catalog_items = std::vector<core::CatalogItem>{
            item("beats", core::CatalogKind::Music, "Beats", 1), item("faces", core::CatalogKind::Stickers, "Faces", 5),
            item("quick", core::CatalogKind::Template, "Quick cuts")};
        v.templates.installing_item = "faces";
    });
    kittest::expect_reference_picture(p.kit.t, "catalog_sections");
    EXPECT_TRUE(p.shows("content-get-quick"));
    EXPECT_FALSE(p.shows("content-get-faces"));  // "Getting…"
    EXPECT_FALSE(p.shows("content-get-beats"));  // "✓ Got it"

    p.click("content-x");
    EXPECT_FALSE(p.v().templates.catalog_panel_open);
    EXPECT_FALSE(p.shows("content-window"));
}

}  // namespace
}  // namespace catalog_panel_test
