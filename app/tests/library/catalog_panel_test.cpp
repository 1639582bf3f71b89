// The library window on the headless test app: reference pictures while loading, after a failure and
// with sections by kind (one row getting, one already got); "Check again" loads again and "content-x"
// closes the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/element_window.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/library/catalog_panel.hpp"
#include "app/vexel/library/content.hpp"
#include "app/vexel/templates/catalog.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/tests/test_view.hpp"
#include "gui/app.hpp"

namespace catalog_panel_test {
namespace {

namespace fs = std::filesystem;

core::CatalogItem item(std::string id, core::CatalogKind kind, std::string name, std::size_t files = 0) {
    core::CatalogItem i;
    i.id = std::move(id);
    i.kind = kind;
    i.about = "Made for " + name;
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
        templates_of(v).catalog_panel_open = true;
        templates_of(v).catalog_loading = true;
    });
    kittest::expect_reference_picture(p.kit.t, "catalog_loading");
    EXPECT_TRUE(p.shows("content-loading"));
    EXPECT_FALSE(p.shows("content-retry"));
    for (const char* id : {"content-scrim", "content-window", "content-list", "content-x", "addon-install",
                           "addon-install-folder", "addon-folder"})
        EXPECT_TRUE(p.shows(id)) << id;

    p.act([](app::Vexel& v) {
        templates_of(v).catalog_loading = false;
        templates_of(v).catalog_failed = true;
    });
    kittest::expect_reference_picture(p.kit.t, "catalog_failed");
    ASSERT_TRUE(p.shows("content-retry"));
    // "Check again" starts a load; with no server answering it fails again, and the button stays.
    {
        shell_test::EnvGuard env({{"VEXEL_CATALOG_URL", "https://127.0.0.1:1/catalog.json"}});
        p.click("content-retry");  // waits for the background load too
    }
    EXPECT_FALSE(templates_of(p.v()).catalog_loading);
    EXPECT_TRUE(templates_of(p.v()).catalog_failed);

    // The add-ons card counts the folder's saved looks and LUTs on every render.
    fs::create_directories(p.dir.path / "Add-ons" / "looks");
    fs::create_directories(p.dir.path / "Add-ons" / "luts");
    std::ofstream(p.dir.path / "Add-ons" / "looks" / "My look 1.json") << R"({"name":"My look 1"})";
    for (const char* lut : {"Warm.cube", "Teal.cube"})
        std::ofstream(p.dir.path / "Add-ons" / "luts" / lut) << "LUT_3D_SIZE 2\n";
    EXPECT_EQ(app::list_addon_looks().size(), 1u);
    EXPECT_EQ(app::list_addon_luts().size(), 2u);

    // Sections in kind order whatever the catalog's order; the installed row says so.
    fs::create_directories(p.dir.path / "Library downloads" / "music" / "beats");
    std::ofstream(p.dir.path / "Library downloads" / "music" / "beats" / "pack.json") << "{}";
    p.act([](app::Vexel& v) {
        templates_of(v).catalog_failed = false;
        templates_of(v).catalog_items = std::vector<core::CatalogItem>{
            item("beats", core::CatalogKind::Music, "Beats", 1), item("faces", core::CatalogKind::Stickers, "Faces", 5),
            item("quick", core::CatalogKind::Template, "Quick cuts")};
        templates_of(v).installing_item = "faces";
    });
    kittest::expect_reference_picture(p.kit.t, "catalog_sections");
    for (const char* id : {"content-get-quick", "content-get-faces", "content-get-beats"})
        EXPECT_TRUE(p.shows(id)) << id;
    // One install at a time: Get on another item changes nothing while "faces" is getting.
    p.click("content-get-quick");
    EXPECT_EQ(templates_of(p.v()).installing_item, "faces");

    // A press on the dimmed area neither closes the sheet nor reaches what lies under it.
    p.kit.t.click({4, 4});
    EXPECT_TRUE(templates_of(p.v()).catalog_panel_open);
    EXPECT_TRUE(p.shows("content-window"));

    p.click("content-x");
    EXPECT_FALSE(templates_of(p.v()).catalog_panel_open);
    EXPECT_FALSE(p.shows("content-window"));
}

TEST(CatalogPanel, CardSentenceSheetHeightAndGetStates) {
    EXPECT_TRUE(app::addons_card_text(1, 2).ends_with("You have 1 saved look and 2 LUTs."));
    EXPECT_TRUE(app::addons_card_text(0, 0).ends_with("You have 0 saved looks and 0 LUTs."));
    EXPECT_TRUE(app::addons_card_text(2, 1).ends_with("You have 2 saved looks and 1 LUT."));
    for (const auto& [window, most] : std::vector<std::pair<float, float>>{
             {500, 460}, {1000, 640}, {680, 640}, {0, 640}, {-3, 640}, {std::nanf(""), 640}})
        EXPECT_EQ(app::content_sheet_max_height(window), most) << window;

    core::CatalogItem stickers = item("faces", core::CatalogKind::Stickers, "Faces", 12);
    // A row reads the name and, for a pack, its count; the item's description is not shown.
    EXPECT_EQ(app::catalog_row_detail(stickers), " \u00B7 12 stickers");
    EXPECT_EQ(app::catalog_row_detail(item("quick", core::CatalogKind::Template, "Quick")), "");

    // Get → Getting… → ✓ Got it, found in the content root even while the install still names it.
    ContentRoot root;
    shell_test::TempDir store;
    app::TestView v = app::TestView(core::new_project("P"), panel_fakes(store.path));
    const core::CatalogItem beats = item("beats", core::CatalogKind::Music, "Beats", 1);
    EXPECT_EQ(app::catalog_item_button(v, beats), "Get");
    templates_of(v).installing_item = "beats";
    EXPECT_EQ(app::catalog_item_button(v, beats), "Getting\u2026");
    fs::create_directories(root.dir.path / "Library downloads" / "music" / "beats");
    std::ofstream(root.dir.path / "Library downloads" / "music" / "beats" / "pack.json") << "{}";
    EXPECT_EQ(app::catalog_item_button(v, beats), "\u2713 Got it");
}

}  // namespace
}  // namespace catalog_panel_test
