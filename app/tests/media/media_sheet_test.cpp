// The "Your files" sheet: its order of files, when it is drawn and where it stands (headless views),
// then in the real main window render: the place above the timeline the render laid out, the large
// tiles, Done and Escape, the narrow window's rule, and a reference picture of the sheet alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/media_sheet.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/media_sheet.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/shell/settings_files.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace media_sheet_test {
namespace {

// Checks the sheet at two levels over small projects built in memory. The MediaSheetOps tests set
// the view's state by hand and call the sheet's own functions for order, visibility, place and
// dismissal, with nothing rendered. The MediaSheetWindow tests render frames and look elements up
// by id, or compare a picture. What ties them together is the flag media_big_view: opening and
// closing change it, while being drawn depends on it plus the page, the selection, the drawer and
// the window's width. Hence many checks read both the flag and the drawn result.
core::Asset file(std::string id, std::string name, core::AssetKind kind, std::optional<std::int64_t> order) {
    core::Asset a;
    a.id = std::move(id);
    a.name = std::move(name);
    a.kind = kind;
    a.duration = 12.0;
    a.src = "local:" + a.name;
    // The key is left out entirely when no order is given, so a file without an order stays
    // distinct from one with order 0.
    if (order) a.extra.set("importOrder", core::JsonValue(*order));
    return a;
}

// Three files imported in one go and the placeholder asset of adjustment layers.
core::Project sheet_project() {
    core::Project p = core::new_project("Sheet");
    p.id = "sheet-project";
    // The adjustment layer shares order 0 with beach.mp4, so a listing that failed to leave it out
    // would show it near the front.
    for (core::Asset a :
         {file("v1", "beach.mp4", core::AssetKind::Video, 0), file("s1", "song.wav", core::AssetKind::Audio, 1),
          file("p1", "cat.png", core::AssetKind::Image, 2),
          file("adjustment-layer", "Adjustment layer", core::AssetKind::Image, 0)})
        p.assets.emplace(a.id, a);
    return p;
}

// Each call returns a view of its own, so a test may change any state without touching another
// case. Both flags are needed: with either one false the sheet is not drawn.
app::TestView open_sheet(core::Project p = sheet_project()) {
    app::TestView v = app::TestView(std::move(p));
    home_of(v).editor_open = true;
    imports_of(v).media_big_view = true;
    return v;
}

TEST(MediaSheetOps, FilesByImportOrderThenNameByteByByteWithoutTheAdjustmentLayer) {
    core::Project p = core::new_project("Order");
    // The ids are chosen so that sorting by id, or keeping this list's order, gives a wrong
    // result: t2 stands before t1, and n1 has nearly the last name. The -3 of n4 would put it
    // ahead of "first" if it were taken as an order.
    for (core::Asset a :
         {file("n1", "zz.mp4", core::AssetKind::Video, std::nullopt),
          file("n2", "\xC3\xA9t\xC3\xA9.mp4", core::AssetKind::Video, std::nullopt),  // "été"
          file("n3", "Zz.mp4", core::AssetKind::Video, std::nullopt),
          file("n4", "ab", core::AssetKind::Video, -3),  // no whole number: counts as none
          file("n5", "a", core::AssetKind::Video, std::nullopt), file("t2", "b.mp4", core::AssetKind::Video, 1),
          file("t1", "a.mp4", core::AssetKind::Video, 1), file("first", "z.png", core::AssetKind::Image, 0),
          file("adjustment-layer", "Adjustment layer", core::AssetKind::Image, 0)})
        p.assets.emplace(a.id, a);
    const app::TestView v = open_sheet(std::move(p));
    std::vector<std::string> ids;
    for (const core::Asset* a : app::media_sheet_assets(v)) ids.push_back(a->id);
    // Order 0 comes first, then the two files with order 1 by name, a.mp4 before b.mp4. The rest
    // have no order and go by bytes: "Zz.mp4" (0x5A), "a" (0x61), "ab" after its own prefix,
    // "zz.mp4" (0x7A), and last the name starting with 0xC3. A comparison that ignored case or
    // treated bytes as signed would fail here.
    EXPECT_EQ(ids, (std::vector<std::string>{"first", "t1", "t2", "n3", "n5", "n4", "n1", "n2"}));
}

TEST(MediaSheetOps, DrawnOnlyInTheEditorOnTheFilesPageAndBesideAFreeRoom) {
    // The defaults describe an open sheet on the files page with nothing in its way, so a row
    // names only what departs from that. Designated initializers must follow the order of
    // declaration, so a new field's position matters to the rows.
    struct Case {
        const char* what;
        float width;
        bool open = true, editor = true, big_preview = false, selected = false, drawer_open = false;
        const char* page = "media";
        bool shown = true;
    };
    // A selection hides the sheet at 1100 but not at 1280, and bringing the drawer back lifts
    // that. Width 0 means not yet known and must not count as narrow.
    const Case cases[] = {
        {.what = "open, wide", .width = 1280},
        {.what = "closed", .width = 1280, .open = false, .shown = false},
        {.what = "Home", .width = 1280, .editor = false, .shown = false},
        {.what = "big preview", .width = 1280, .big_preview = true, .shown = false},
        {.what = "captions page", .width = 1280, .page = "captions", .shown = false},
        {.what = "wide, clip selected", .width = 1280, .selected = true},
        {.what = "narrow, nothing selected", .width = 1100},
        {.what = "narrow, clip selected", .width = 1100, .selected = true, .shown = false},
        {.what = "narrow, clip, drawer brought back", .width = 1100, .selected = true, .drawer_open = true},
        {.what = "width unknown, clip selected", .width = 0, .selected = true},
    };
    for (const Case& c : cases) {
        app::TestView v = open_sheet();
        menus_of(v).window_width = c.width;
        imports_of(v).media_big_view = c.open;
        home_of(v).editor_open = c.editor;
        frame_of(v).big_preview = c.big_preview;
        // The project holds no clip "c1"; a selected id alone is enough to count as a selection.
        if (c.selected) selection_of(v).selected_clip = "c1";
        workspace_of(v).drawer_open = c.drawer_open;
        panels_of(v).panel = c.page;
        EXPECT_EQ(app::media_sheet_shown(v), c.shown) << c.what;
        // Hidden is not closed: the sheet comes back when the conditions hold again.
        EXPECT_EQ(imports_of(v).media_big_view, c.open) << c.what;
    }
}

// The four values are insets from the window's edges, not coordinates. At 1280 wide, left 386 and
// right 310 leave a sheet from x = 386 to 970, 584 wide; at 1100 with right 10 it reaches 1090.
TEST(MediaSheetOps, PlaceFollowsTheMenuStripThePanelRoomAndTheTimeline) {
    struct Case {
        const char* what;
        float width, height;
        bool menu_bar = true, selected = false, drawer_open = false, ask = false;
        // Counts from zero, so 1u is the second step; empty means no step is set.
        std::optional<std::uint32_t> tour;
        float top, right;
    };
    // The menu strip moves the top from 64 to 94. It gives way in a 789 high window, but an
    // unknown height of 0 keeps it. The narrow rows show that the right inset shrinks to 10 unless
    // Ask or the tour's second step claims the panel's 310.
    const Case cases[] = {
        {.what = "menu strip", .width = 1280, .height = 900, .top = 94, .right = 310},
        {.what = "short window: no strip", .width = 1280, .height = 789, .top = 64, .right = 310},
        {.what = "height unknown", .width = 1280, .height = 0, .top = 94, .right = 310},
        {.what = "no menu bar", .width = 1280, .height = 900, .menu_bar = false, .top = 64, .right = 310},
        {.what = "narrow, nothing selected", .width = 1100, .height = 900, .top = 94, .right = 10},
        {.what = "narrow, clip, drawer",
         .width = 1100,
         .height = 900,
         .selected = true,
         .drawer_open = true,
         .top = 94,
         .right = 10},
        {.what = "narrow, Ask", .width = 1100, .height = 900, .ask = true, .top = 94, .right = 310},
        {.what = "narrow, tour's second step", .width = 1100, .height = 900, .tour = 1u, .top = 94, .right = 310},
        {.what = "narrow, tour's third step", .width = 1100, .height = 900, .tour = 2u, .top = 94, .right = 10},
    };
    for (const Case& c : cases) {
        app::TestView v = open_sheet();
        menus_of(v).window_width = c.width;
        menus_of(v).window_height = c.height;
        menus_of(v).menu_bar_on = c.menu_bar;
        if (c.selected) selection_of(v).selected_clip = "c1";
        workspace_of(v).drawer_open = c.drawer_open;
        frame_of(v).right_panel_tab = c.ask ? 1 : 0;
        tour_of(v).tour_step = c.tour;
        // No frame is laid out here, so the timeline's height is given by hand. The expected
        // bottom inset is this 290 plus a gap of 10.
        frame_of(v).timeline_panel_height = 290;
        const app::MediaSheetPlace place = app::media_sheet_place(v);
        EXPECT_EQ(place.top, c.top) << c.what;
        EXPECT_EQ(place.left, 386.0f) << c.what;
        EXPECT_EQ(place.right, c.right) << c.what;
        EXPECT_EQ(place.bottom, 300.0f) << c.what;
    }
}

// The return value tells whether the call closed anything: false on another page, where the flag
// must survive, and false again once the sheet is already closed.
TEST(MediaSheetOps, EscapeClosesItOnlyOnTheFilesPage) {
    app::TestView v = open_sheet();
    panels_of(v).panel = "text";
    EXPECT_FALSE(app::dismiss_media_sheet(v));
    EXPECT_TRUE(imports_of(v).media_big_view);
    panels_of(v).panel = "media";
    EXPECT_TRUE(app::dismiss_media_sheet(v));
    EXPECT_FALSE(imports_of(v).media_big_view);
    EXPECT_FALSE(app::dismiss_media_sheet(v));
}

// ----- in the main window -----

using frame_test::MainFrame;

TEST(MediaSheetWindow, StandsAboveTheTimelineWithLargeTilesAndCloses) {
    MainFrame f({1280, 800}, /*editor=*/true, sheet_project());
    EXPECT_FALSE(f.probe("media-sheet"));
    f.click("media-expand");  // the drawer's Big view opens it
    ASSERT_TRUE(f.probe("media-sheet"));
    EXPECT_TRUE(f.shows("Your files"));
    EXPECT_TRUE(f.shows("Click + to add one at the playhead, or drag it onto the timeline."));
    EXPECT_TRUE(f.shows("Your files are open in the big view."));  // a tile is never in both places

    // Taken from the rendered layout rather than written as a number, so the checks below hold
    // whatever height the timeline gets.
    const float timeline = timeline_of(f.vexel()).height;
    ASSERT_GT(timeline, 0.0f);
    // The sheet and the notice are placed from this copy; if it lagged behind the laid out height,
    // both would stand wrong for a frame.
    EXPECT_EQ(frame_of(f.vexel()).timeline_panel_height, timeline);
    const gui::Bounds sheet = *f.bounds("media-sheet");
    EXPECT_NEAR(sheet.left(), 386, 0.5);
    EXPECT_NEAR(sheet.top(), 64, 0.5);
    EXPECT_NEAR(sheet.left() + sheet.size.width, 1280 - 310, 0.5);
    EXPECT_NEAR(sheet.top() + sheet.size.height, 800 - timeline - 10, 0.5);
    for (const char* id : {"asset-v1", "asset-s1", "asset-p1"}) {
        const auto tile = f.bounds(id);
        ASSERT_TRUE(tile) << id;
        EXPECT_GE(tile->left(), sheet.left()) << id;
        EXPECT_NEAR(tile->size.width, 200, 0.5) << id;
    }
    EXPECT_FALSE(f.bounds("asset-adjustment-layer"));
    // Only the first two tiles are compared side by side: three of 200 need 600, and the sheet is
    // 584 wide.
    EXPECT_LT(f.bounds("asset-v1")->left(), f.bounds("asset-s1")->left());

    // The status notice reads the same height in the same frame.
    f.update([](app::Vexel& v) { app::set_status(v, "Saved"); });
    const gui::Bounds notice = *f.bounds("notice-holder");
    EXPECT_NEAR(notice.top() + notice.size.height, 800 - (timeline + 40 + 12), 0.5);

    // A tile's + adds the file at the playhead and the sheet stays.
    f.click("add-v1");
    EXPECT_EQ(project_of(f.vexel()).clips.size(), 1u);
    EXPECT_TRUE(f.probe("media-sheet"));

    f.click("media-close");
    EXPECT_FALSE(imports_of(f.vexel()).media_big_view);
    EXPECT_FALSE(f.probe("media-sheet"));

    // Escape closes it before it leaves big preview; hidden by big preview it comes back after.
    f.update([](app::Vexel& v) { imports_of(v).media_big_view = true; });
    EXPECT_TRUE(f.probe("media-sheet"));
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(imports_of(f.vexel()).media_big_view);
    // Both flags change in one update, so the next frame finds the sheet open but covered, which
    // tells hiding apart from closing.
    f.update([](app::Vexel& v) {
        imports_of(v).media_big_view = true;
        frame_of(v).big_preview = true;
    });
    EXPECT_FALSE(f.probe("media-sheet"));
    f.update([](app::Vexel& v) { frame_of(v).big_preview = false; });
    EXPECT_TRUE(f.probe("media-sheet"));
}

TEST(MediaSheetWindow, ANarrowWindowHidesItBehindASelectionUntilTheDrawerComesBack) {
    MainFrame f({1100, 800}, /*editor=*/true, sheet_project());
    f.update([](app::Vexel& v) {
        imports_of(v).media_big_view = true;
        selection_of(v).selected_clip = "c1";
    });
    EXPECT_FALSE(f.probe("media-sheet"));
    f.update([](app::Vexel& v) { workspace_of(v).drawer_open = true; });
    ASSERT_TRUE(f.probe("media-sheet"));
    // With the drawer back the side panel's room is free, so the right edge is 1090 and not 790.
    EXPECT_NEAR(f.bounds("media-sheet")->left() + f.bounds("media-sheet")->size.width, 1100 - 10, 0.5);
    // The drawer flag is dropped together with the selection, so what shows the sheet now is the
    // missing selection alone.
    f.update([](app::Vexel& v) {
        workspace_of(v).drawer_open = false;
        selection_of(v).selected_clip.reset();
    });
    EXPECT_TRUE(f.probe("media-sheet"));
}

// The sheet alone over a plain ground, compared with its reference picture.
TEST(MediaSheetWindow, ReferencePicture) {
    // Declared before the view, so it is destroyed after it and the view's handle is released
    // while the app still exists.
    kittest::KitApp kit;
    app::VexelFakes fakes;
    fakes.store_dir = std::filesystem::path(testing::TempDir()) / "media-sheet-store";
    gui::Entity<app::Vexel> view = app::new_test_vexel(kit.t.app(), sheet_project(), std::move(fakes));
    vexeltest::update_view(kit.t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = true;
        imports_of(v).media_big_view = true;
        // No main window runs here to fill in these values. The width has to agree with the window
        // opened below, or the sheet would be laid out for another size than the one pictured.
        menus_of(v).window_width = 1280;
        frame_of(v).timeline_panel_height = 200;
    });
    kit.t.open_window({.size = {1280, 560}}, [&](gui::Window&, gui::App&) {
        return guitest::fn_view([&] {
            gui::Window* w = gui::Window::current();
            w->note_rendered_entity(view.id());
            return w->app().update(view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
                return gui::AnyElement(
                    gui::div().relative().size_full().bg(app::kit::PANEL).child(app::render_media_sheet(v)));
            });
        });
    });
    // Lets pending work finish before the snapshot, so the picture does not depend on timing.
    kit.t.run_until_parked();

    const gui::BgraImage shot = kit.t.snapshot();
    const auto reference = std::filesystem::path(APP_TEST_DATA_DIR) / "media_sheet.png";
    // Setting the variable to any value, even an empty one, overwrites the reference with this
    // run's picture. The comparison below then matches the picture with itself, so such a run
    // proves nothing about the look.
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        ASSERT_TRUE(gui::write_png(shot, reference).has_value());
    }
    const auto verdict = gui::images_match(shot, reference, 8, 0.001);
    if (!verdict) {
        // Written only on a mismatch and kept outside the test data, so the reference stays
        // untouched and the two pictures can be compared by eye.
        const auto actual = std::filesystem::path(testing::TempDir()) / "media_sheet_actual.png";
        (void)gui::write_png(shot, actual);
        ADD_FAILURE() << verdict.error() << " This run's picture: " << actual;
    }
}

}  // namespace
}  // namespace media_sheet_test
