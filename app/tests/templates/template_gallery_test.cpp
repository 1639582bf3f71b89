// The template gallery on the headless test app: reference pictures over the editor (with the place
// chips and the insertion time) and over Home; the category chips filter the grid and the count
// follows; the chips and the Preview pill act on the view.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/templates/template_gallery.hpp"
#include "app/vexel/templates/templates.hpp"
#include "core/ops/add_clips.hpp"
#include "core/panel_lists.hpp"

namespace template_gallery_test {
namespace {

core::Project two_clips() {
    core::Project p = core::new_project("Gallery");
    p.id = "gallery-project";
    core::Asset a;
    a.id = "v";
    a.name = "v.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 80.0;
    a.src = "local:v.mp4";
    p.assets.emplace("v", a);
    const std::string first = *core::add_asset_clip(p, "v", std::nullopt, 0.0);
    p.clips.at(first).common().duration = 75.4;
    (void)core::add_asset_clip(p, "v", std::nullopt, 75.4);
    return p;
}

struct GalleryApp {
    kittest::KitApp kit;
    gui::Entity<app::Vexel> view;

    explicit GalleryApp(core::Project p) {
        app::VexelFakes f;
        f.store_dir = std::filesystem::path(testing::TempDir()) / "gallery-store";
        f.now_iso8601 = [] { return std::string("2025-06-01T12:00:00.000Z"); };
        view = app::new_test_vexel(kit.t.app(), std::move(p), std::move(f));
        kit.t.open_window({.size = {900, 860}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Window* w = gui::Window::current();
                w->note_rendered_entity(view.id());
                return w->app().update(view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
                    gui::Div root = gui::div().relative().size_full().bg(app::kit::PANEL);
                    if (auto g = app::render_template_gallery(v)) root.child(std::move(*g));
                    return gui::AnyElement(std::move(root));
                });
            });
        });
        kit.t.run_until_parked();
    }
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

TEST(TemplateGallery, OverTheEditorWithPlacesAndTheTimeNearThePlayhead) {
    GalleryApp g(two_clips());
    g.act([](app::Vexel& v) {
        v.playback.playhead = 70.0;
        app::open_template_gallery(v, app::TemplatePlace::NearPlayhead);
    });
    kittest::expect_reference_picture(g.kit.t, "template_gallery_editor");
    for (const char* id : {"template-at-start", "template-at-playhead", "template-at-end", "template-cat-all",
                           "template-cat-classics", "template-travel", "tpreview-travel", "template-x"})
        EXPECT_TRUE(g.shows(id)) << id;
    EXPECT_FALSE(g.shows("template-sample"));  // only from Home

    g.click("template-at-end");
    EXPECT_EQ(g.v().templates.place, app::TemplatePlace::End);
    g.click("template-cat-classics");
    EXPECT_EQ(g.v().templates.category, "Classics");
    EXPECT_TRUE(g.shows("template-promo"));
    EXPECT_FALSE(g.shows("template-hype-montage"));
    kittest::expect_reference_picture(g.kit.t, "template_gallery_chips");
    g.click("template-cat-all");
    EXPECT_FALSE(g.v().templates.category);

    // Without a place over the editor nothing is drawn.
    g.act([](app::Vexel& v) { v.templates.place.reset(); });
    EXPECT_FALSE(g.shows("template-scrim"));
}

TEST(TemplateGallery, FromHomeTheFoodChipCountsTenAndTheScrimCloses) {
    GalleryApp g(core::new_project("Untitled"));
    g.act([](app::Vexel& v) {
        v.home.editor_open = false;
        app::open_template_gallery(v, std::nullopt);
        app::set_template_category(v, std::string("Food"));
    });
    kittest::expect_reference_picture(g.kit.t, "template_gallery_home_food");
    EXPECT_TRUE(g.shows("template-sample"));
    EXPECT_FALSE(g.shows("template-at-start"));
    EXPECT_EQ(core::templates_in_category(app::all_templates(), "Food").size(), 10u);  // "10 templates"

    // Pressing the dimmed part closes the gallery.
    g.kit.t.click({8, 8});
    g.kit.t.run_until_parked();
    EXPECT_FALSE(g.v().templates.gallery_open);
}

TEST(TemplateGallery, MoreFromTheLibraryOpensTheLibraryWindowAndGoesAfterAFailedLoad) {
    GalleryApp g(core::new_project("Untitled"));
    const auto missing = std::filesystem::path(testing::TempDir()) / "no-catalog" / "catalog.json";
    shell_test::EnvGuard env({{"VEXEL_CATALOG_URL", "file://" + missing.string()}});
    g.act([](app::Vexel& v) {
        v.home.editor_open = false;
        app::open_template_gallery(v, std::nullopt);
    });
    g.click("template-more");
    EXPECT_TRUE(g.v().templates.catalog_panel_open);
    EXPECT_TRUE(g.v().templates.catalog_failed);  // the file is not there
    EXPECT_FALSE(g.shows("template-more"));
}

}  // namespace
}  // namespace template_gallery_test
