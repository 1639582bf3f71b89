// The template gallery on the headless test app: reference pictures over the editor (with the place
// chips and the insertion time) and over Home; the category chips filter the grid and the count
// follows; the chips and the Preview pill act on the view.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/qa/qa.hpp"
#include "app/tests/element_window.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/templates/template_gallery.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/add_clips.hpp"
#include "core/panel_lists.hpp"
#include "gui/escape_layers.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "gui/app.hpp"

namespace template_gallery_test {
namespace {

// Draws the gallery, and the bar offered after samples went in, in a headless window, then clicks
// elements by id and reads the templates state back. Changes made inside act() reach the view as
// an action would, and the next look at the window shows the result. The window starts in the
// editor, so tests of the Home version first turn editor_open off and open the gallery without a
// place. Reference pictures hold the look, while the id and state checks hold the behaviour.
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
    // Cut from the 80 seconds of the asset so that the second clip, put in at 75.4, starts exactly
    // where this one ends. That gives the main track an edge near the playhead used below.
    p.clips.at(first).common().duration = 75.4;
    (void)core::add_asset_clip(p, "v", std::nullopt, 75.4);
    return p;
}

app::VexelFakes gallery_fakes() {
    app::VexelFakes f;
    f.store_dir = std::filesystem::path(testing::TempDir()) / "gallery-store";
    // A fixed clock keeps the time of the run out of the project and the reference pictures.
    f.now_iso8601 = [] { return std::string("2025-06-01T12:00:00.000Z"); };
    return f;
}

// Fills the window with the panel colour and lays the gallery over it. The renderer returns
// nothing when there is no gallery to draw, and then the bare background remains.
struct GalleryApp : vexeltest::ElementWindow {
    explicit GalleryApp(core::Project p)
        : vexeltest::ElementWindow(std::move(p), gallery_fakes(), {900, 860}, [](app::Vexel& v) {
              gui::Div root = gui::div().relative().size_full().bg(app::kit::PANEL);
              if (auto g = app::render_template_gallery(v)) root.child(std::move(*g));
              return gui::AnyElement(std::move(root));
          }) {}
};

// The offer after samples went in: gone after one edit, and still gone after that edit's undo.
TEST(TemplateSamplesOffer, OneEditHidesItForGoodEvenAfterItsUndo) {
    // The banner has its own renderer, so this test needs a window that draws it in place of the
    // gallery.
    vexeltest::ElementWindow w(two_clips(), gallery_fakes(), {900, 400}, [](app::Vexel& v) {
        gui::Div root = gui::div().relative().size_full().bg(app::kit::PANEL);
        if (auto bar = app::render_template_samples_banner(v)) root.child(std::move(*bar));
        return gui::AnyElement(std::move(root));
    });
    w.act([](app::Vexel& v) {
        // Put in by hand with both undo counts at 0, which matches the still empty undo list, so
        // the offer is due without a template having been used.
        templates_of(v).sample_apply = app::SampleApply{"no-such-template", 0, 0, std::nullopt};
    });
    ASSERT_TRUE(w.shows("sample-bar"));
    EXPECT_TRUE(w.shows("template-own-clips"));
    EXPECT_TRUE(w.shows("template-keep-samples"));
    EXPECT_TRUE(app::sample_offer_due(w.v()));
    w.act([](app::Vexel& v) { app::edit_with_undo(v, [](core::Project& p) { p.name = "Edited"; }); });
    EXPECT_FALSE(app::sample_offer_due(w.v()));
    EXPECT_FALSE(w.shows("sample-bar"));
    w.act([](app::Vexel& v) { app::undo(v); });
    // The list is back at the depth it had when the bar was showing, so a test of depth alone
    // would bring the bar back. The next checks show that it stays away.
    EXPECT_EQ(history_of(w.v()).undo.size(), 0u);
    EXPECT_FALSE(app::sample_offer_due(w.v()));
    EXPECT_FALSE(w.shows("sample-bar"));
    EXPECT_TRUE(templates_of(w.v()).sample_apply) << "hidden, not forgotten";
}

TEST(TemplateGallery, OverTheEditorWithPlacesAndTheTimeNearThePlayhead) {
    GalleryApp g(two_clips());
    g.act([](app::Vexel& v) {
        // The edges nearby are 0 and 75.4; from 70 the second is 5.4 seconds away, so that is the
        // time the middle chip stands for.
        playhead_of(v) = 70.0;
        app::open_template_gallery(v, app::TemplatePlace::NearPlayhead);
    });
    kittest::expect_reference_picture(g.kit.t, "template_gallery_editor");
    for (const char* id : {"template-at-start", "template-at-playhead", "template-at-end", "template-cat-all",
                           "template-cat-classics", "template-travel", "tpreview-travel", "template-x"})
        EXPECT_TRUE(g.shows(id)) << id;
    EXPECT_FALSE(g.shows("template-sample"));  // only from Home

    g.click("template-at-end");
    EXPECT_EQ(templates_of(g.v()).place, app::TemplatePlace::End);
    g.click("template-cat-classics");
    EXPECT_EQ(templates_of(g.v()).category, "Classics");
    // One template inside the category and one outside it: the first shows that the grid still has
    // content, the second that it was filtered.
    EXPECT_TRUE(g.shows("template-promo"));
    EXPECT_FALSE(g.shows("template-hype-montage"));
    kittest::expect_reference_picture(g.kit.t, "template_gallery_chips");
    g.click("template-cat-all");
    // The chip for all templates is stored as no category, not as a category with a name of its
    // own.
    EXPECT_FALSE(templates_of(g.v()).category);

    // Without a place over the editor nothing is drawn.
    g.act([](app::Vexel& v) { templates_of(v).place.reset(); });
    // Nothing here closed the gallery; the missing place alone keeps it from being drawn over the
    // editor. Over Home an empty place is the normal case, as the next test shows.
    EXPECT_FALSE(g.shows("template-scrim"));
}

TEST(TemplateGallery, FromHomeTheFoodChipCountsTenAndTheScrimCloses) {
    GalleryApp g(core::new_project("Untitled"));
    g.act([](app::Vexel& v) {
        // Must come before the gallery opens without a place, since that combination draws nothing
        // while the editor is showing.
        home_of(v).editor_open = false;
        app::open_template_gallery(v, std::nullopt);
        app::set_template_category(v, std::string("Food"));
    });
    kittest::expect_reference_picture(g.kit.t, "template_gallery_home_food");
    EXPECT_TRUE(g.shows("template-sample"));
    EXPECT_FALSE(g.shows("template-at-start"));
    // The sample project is its own row under the footer, at the body's left edge.
    const gui::Bounds sample = guitest::bounds(g.kit.t, "template-sample");
    const gui::Bounds more = guitest::bounds(g.kit.t, "template-more");
    const gui::Bounds count = guitest::bounds(g.kit.t, "template-count");
    // Compared with both the button and the count, because either could be the taller part of the
    // footer.
    EXPECT_GE(sample.top(), more.bottom());
    EXPECT_GE(sample.top(), count.bottom());
    EXPECT_FLOAT_EQ(sample.left(), count.left());
    // Checks the number behind the count from the list itself; the words are held by the reference
    // picture.
    EXPECT_EQ(core::templates_in_category(app::all_templates(), "Food").size(), 10u);  // "10 templates"

    // Pressing the dimmed part closes the gallery.
    g.kit.t.click({8, 8});
    // The press went straight to the test window by position, so the work it queued is run before
    // the state is read.
    g.kit.t.run_until_parked();
    EXPECT_FALSE(templates_of(g.v()).gallery_open);
}

TEST(TemplateGallery, MoreFromTheLibraryOpensTheLibraryWindowAndGoesAfterAFailedLoad) {
    GalleryApp g(core::new_project("Untitled"));
    // Neither the folder nor the file is made, so the catalog load has to fail without any
    // network.
    const auto missing = std::filesystem::path(testing::TempDir()) / "no-catalog" / "catalog.json";
    // Has to stay alive until after the click, which is when the load starts.
    shell_test::EnvGuard env({{"VEXEL_CATALOG_URL", "file://" + missing.string()}});
    g.act([](app::Vexel& v) {
        home_of(v).editor_open = false;
        app::open_template_gallery(v, std::nullopt);
    });
    g.click("template-more");
    EXPECT_TRUE(templates_of(g.v()).catalog_panel_open);
    EXPECT_TRUE(templates_of(g.v()).catalog_failed);  // the file is not there
    // The button goes although the library window did open: a failed load leaves nothing more to
    // offer here.
    EXPECT_FALSE(g.shows("template-more"));
}

TEST(TemplateGallery, TheGridHeightFollowsTheWindowAndTheCategoryStaysUntilEscape) {
    // The rows fit the work height less 330, held between 150 and 430: 600 gives 270, 480 gives
    // 150, and 400 would give 70 but stays at 150. Zero and negative heights give the full 430.
    const std::pair<float, float> heights[] = {{0, 430},   {-5, 430},  {400, 150}, {480, 150},
                                               {600, 270}, {760, 430}, {900, 430}};
    for (const auto& [work, most] : heights) EXPECT_FLOAT_EQ(app::template_grid_max_height(work), most) << work;

    GalleryApp g(core::new_project("Untitled"));
    g.act([](app::Vexel& v) {
        home_of(v).editor_open = false;
        // Set before opening, so the grid is laid out for a work height of 600 and its most is
        // 270, as in the table.
        frame_of(v).work_height = 600;
        app::open_template_gallery(v, std::nullopt);
    });
    // Every template together overflows the grid, which then takes its most and scrolls.
    EXPECT_FLOAT_EQ(guitest::bounds(g.kit.t, "template-grid").size.height, 270.0f);

    g.click("template-cat-food");
    // The close button keeps the category, unlike Escape further down, so the reopened gallery
    // still shows Food.
    g.click("template-x");
    EXPECT_FALSE(templates_of(g.v()).gallery_open);
    g.act([](app::Vexel& v) { app::open_template_gallery(v, std::nullopt); });
    EXPECT_EQ(templates_of(g.v()).category, "Food");
    EXPECT_TRUE(g.shows("template-cat-food"));
    EXPECT_FALSE(g.shows("template-promo"));  // a Classics template stays filtered out
    // Escape closes it and forgets the category: the next opening shows every template.
    ASSERT_TRUE(gui::close_front_layer(g.kit.t.main_window()));
    g.kit.t.run_until_parked();
    EXPECT_FALSE(templates_of(g.v()).gallery_open);
    EXPECT_FALSE(templates_of(g.v()).category);
}

}  // namespace
}  // namespace template_gallery_test
