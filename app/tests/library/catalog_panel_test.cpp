// The library window on the headless test app: reference pictures while loading, after a failure and
// with sections by kind (one row getting, one already got); "Check again" loads again and "content-x"
// closes the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/qa/qa.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/element_window.hpp"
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

// The content root is set before the window opens and cleared after it closes.
struct ContentRoot {
    shell_test::TempDir dir;
    ContentRoot() { app::set_content_root(dir.path / "Library downloads"); }
    ~ContentRoot() { app::set_content_root({}); }
};

app::VexelFakes panel_fakes(const fs::path& dir) {
    app::VexelFakes f;
    f.store_dir = dir / "store";
    return f;
}

struct PanelApp : ContentRoot, vexeltest::ElementWindow {
    PanelApp()
        : vexeltest::ElementWindow(core::new_project("P"), panel_fakes(dir.path), {700, 720}, [](app::Vexel& v) {
              gui::Div root = gui::div().relative().size_full().bg(app::kit::PANEL);
              if (auto p = app::render_catalog_panel(v)) root.child(std::move(*p));
              return gui::AnyElement(std::move(root));
          }) {}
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
