// The media drawer on the headless test app: reference pictures of the files drawer, its offers by
// project state, the removal question and its two answers; and the small texts the drawer shows.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/tests/element_window.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/drawer/browser_chips.hpp"
#include "app/ui/drawer/media_drawer.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/text/text_tool.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "gui/png.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"

namespace drawer_test {
namespace {

// Builds an asset without a file behind it. `order` goes into the extra data as "importOrder",
// which is what the drawer sorts by; the position in the project's map says nothing about it.
// Sound gets no picture size.
core::Asset asset(std::string id, std::string name, core::AssetKind kind, double seconds, std::uint64_t order) {
    core::Asset a;
    a.id = std::move(id);
    a.name = std::move(name);
    a.kind = kind;
    a.duration = seconds;
    a.src = "local:" + a.name;  // never counted missing
    if (kind != core::AssetKind::Audio) {
        a.width = 1920;
        a.height = 1080;
    }
    a.extra.set("importOrder", core::JsonValue(order));
    return a;
}

// One asset of each kind, in the import order video, sound, picture. The ids matter to the tests,
// because the drawer's element ids are made from them, such as "del-v1". The project id is set by
// hand so that it is the same in each run.
core::Project three_assets() {
    core::Project p = core::new_project("Drawer");
    p.id = "drawer-project";
    for (core::Asset a : {asset("v1", "beach.mp4", core::AssetKind::Video, 75.4, 0),
                          asset("s1", "song.wav", core::AssetKind::Audio, 45.0, 1),
                          asset("p1", "cat.png", core::AssetKind::Image, 5.0, 2)})
        p.assets.emplace(a.id, a);
    return p;
}

// The clock is fixed, so nothing drawn or stored by these tests depends on when they run. The
// store folder is the same for each window made through `DrawerApp`.
app::VexelFakes drawer_fakes() {
    app::VexelFakes f;
    f.store_dir = std::filesystem::path(testing::TempDir()) / "drawer-store";
    f.now_iso8601 = [] { return std::string("2025-06-01T12:00:00.000Z"); };
    f.local_hour_minute = [] { return std::pair<std::uint16_t, std::uint16_t>{9, 5}; };
    return f;
}

// A window of 300 by 640 that draws the media drawer and nothing else of the editor. The base
// class brings what the tests work with: `act` to change the state, `click` and `shows` by element
// id, `v` for the view and `kit` for the test app. The project is taken by value, so later changes
// to a test's own copy do not reach the window.
struct DrawerApp : vexeltest::ElementWindow {
    explicit DrawerApp(core::Project p)
        : vexeltest::ElementWindow(std::move(p), drawer_fakes(), {300, 640}, [](app::Vexel& v) {
              return gui::AnyElement(
                  gui::div().size_full().flex_row().bg(app::kit::PANEL).child(app::render_media_drawer(v)));
          }) {}
};

using kittest::expect_reference_picture;

TEST(FilesDrawer, AnEmptyProjectShowsTheDropZoneAndNothingBelowIt) {
    core::Project p = core::new_project("Empty");
    p.id = "empty-project";
    DrawerApp d(p);
    // The picture has to be compared before the state is changed below, since the adding card
    // would replace the drop zone.
    expect_reference_picture(d.kit.t, "drawer_files_empty");
    EXPECT_TRUE(d.shows("import"));
    EXPECT_TRUE(d.shows("image-sequence"));
    EXPECT_TRUE(d.shows("add-brand"));
    EXPECT_TRUE(d.shows("media-drop-zone"));
    EXPECT_FALSE(d.shows("media-list"));
    // A file on its way: the drop zone goes at once and its card shows under the heading.
    d.act([](app::Vexel& v) { imports_of(v).pending_imports = 1; });
    EXPECT_FALSE(d.shows("media-drop-zone"));
    EXPECT_TRUE(d.shows("media-list"));
}

TEST(FilesDrawer, TilesInImportOrderWithTheirLengthsAndAnAddingCard) {
    DrawerApp d(three_assets());
    // The count is set by hand and no import runs, so the adding card stays for as long as the
    // test needs it.
    d.act([](app::Vexel& v) { imports_of(v).pending_imports = 1; });
    expect_reference_picture(d.kit.t, "drawer_files_three");
    for (const char* id : {"asset-v1", "add-v1", "del-v1", "on-top-v1", "asset-s1", "add-s1", "del-s1", "on-top-p1"})
        EXPECT_TRUE(d.shows(id)) << id;
    EXPECT_FALSE(d.shows("on-top-s1"));  // sound has no picture to lay on top
    // Two tiles of 128 px take 256 of the 300 px, so they fit side by side, and the second in
    // import order has to lie to the right of the first.
    const gui::Bounds first = guitest::bounds(d.kit.t, "asset-v1");
    const gui::Bounds second = guitest::bounds(d.kit.t, "asset-s1");
    EXPECT_EQ(first.size.width, 128);
    EXPECT_EQ(first.size.height, 80);
    EXPECT_LT(first.left(), second.left());

    // The big view takes the list over; the button says how to close it.
    d.click("media-expand");
    EXPECT_TRUE(imports_of(d.v()).media_big_view);
    EXPECT_FALSE(d.shows("asset-v1"));
    d.click("media-expand");
    EXPECT_FALSE(imports_of(d.v()).media_big_view);
}

TEST(FilesDrawer, RemovingAUsedFileAsksFirstAndOneUndoBringsItBack) {
    core::Project p = three_assets();
    (void)core::add_asset_clip(p, "v1", std::nullopt, std::nullopt);
    (void)core::add_asset_clip(p, "v1", std::nullopt, std::nullopt);
    // The window copies `p`, so both clips of "v1" have to be in before this line. They are the "2
    // clips" of the status text further down.
    DrawerApp d(p);

    // An unused file goes at once.
    d.click("del-p1");
    EXPECT_FALSE(project_of(d.v()).assets.contains("p1"));
    // With no clip using the file, the text leaves out the part about clips.
    EXPECT_EQ(status_of(d.v()).text, "Removed “cat.png”. Undo brings it back. Your original file wasn't touched.");

    d.click("del-v1");
    // The first click only asks: the asset stays in the project until the question is answered.
    EXPECT_TRUE(project_of(d.v()).assets.contains("v1"));
    EXPECT_TRUE(d.shows("media-remove-yes"));
    d.click("media-remove-no");
    EXPECT_FALSE(edit_of(d.v()).pending_media_removal);
    EXPECT_FALSE(d.shows("media-remove-yes"));

    d.click("del-v1");
    d.click("media-remove-yes");
    EXPECT_FALSE(project_of(d.v()).assets.contains("v1"));
    // Both clips used the removed file, so the timeline is left empty rather than holding clips
    // without an asset.
    EXPECT_TRUE(project_of(d.v()).clips.empty());
    EXPECT_EQ(
        status_of(d.v()).text,
        "Removed “beach.mp4” and 2 clips from the video. Undo brings it back. Your original file wasn't touched.");
    // A single undo brings back both clips, which proves that the file and its clips went in one
    // entry.
    d.act([](app::Vexel& v) { app::undo(v); });
    EXPECT_EQ(project_of(d.v()).clips.size(), 2u);

    // A question for a file that went meanwhile draws no box.
    d.act([](app::Vexel& v) { edit_of(v).pending_media_removal = "gone"; });
    EXPECT_FALSE(d.shows("media-remove-yes"));
}

TEST(TitlesDrawer, SimpleModeShowsTheLooksAndTwelveTitlesAndMoreOpensTheRest) {
    DrawerApp d(three_assets());
    d.act([](app::Vexel& v) { panels_of(v).panel = "text"; });
    expect_reference_picture(d.kit.t, "drawer_titles_simple");
    // Counts the cards of a fresh frame. The old probes have to be cleared before the redraw, or
    // cards of an earlier frame would be counted again, and `qa_frame_end` has to come before the
    // snapshot is read. The hyphen in the prefix keeps ids such as "template0" out of the count.
    const auto cards = [&] {
        std::size_t n = 0;
        app::qa_clear_probes();
        d.kit.t.main_window().refresh();
        d.kit.t.run_until_parked();
        app::qa_frame_end();
        for (const auto& [name, box] : app::qa_probe_snapshot()) n += name.starts_with("template-") ? 1 : 0;
        return n;
    };
    // Six looks and twelve title styles.
    EXPECT_EQ(cards(), 18u);
    EXPECT_TRUE(d.shows("titles-more"));
    d.click("titles-more");
    EXPECT_EQ(cards(), 53u);  // six looks and 47 title styles
    // Advanced mode shows the whole list too, and so has no use for the button.
    d.act([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Advanced; });
    EXPECT_EQ(cards(), 53u);
    EXPECT_FALSE(d.shows("titles-more"));

    // A card adds a title when none is selected, and then restyles it instead of adding another.
    d.act([](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Simple; });
    d.click("template0");
    ASSERT_EQ(project_of(d.v()).clips.size(), 1u);
    const std::string id = project_of(d.v()).clips.begin()->first;
    // The new title is selected at once. The next click depends on this: it finds a selected title
    // and restyles it, so the number of clips stays at one.
    EXPECT_EQ(selection_of(d.v()).selected_clip, id);
    EXPECT_EQ(project_of(d.v()).clips.at(id).get_if<core::TextClip>()->text, "Your text here");
    d.click("template1");
    EXPECT_EQ(project_of(d.v()).clips.size(), 1u);
    // "template1" is the entry with index 1. It lies among the looks, ahead of the place where "My
    // brand" would go, so an empty kit gives the same entry here.
    EXPECT_EQ(app::selected_title_style(d.v()), app::shown_title_styles(d.v(), {})[1].style);

    // The hint to set up a brand and the "My brand" tile never show together.
    EXPECT_TRUE(d.shows("text-brand-hint"));
    d.act([](app::Vexel& v) { brand_of(v).kit.name = "Ada"; });
    EXPECT_FALSE(d.shows("text-brand-hint"));
    // "My brand" comes straight after the looks, so its index is the number of looks.
    EXPECT_EQ(app::shown_title_styles(d.v(), brand_of(d.v()).kit)[core::text_look_presets().size()].label, "My brand");
}

TEST(TitlesDrawer, TheBrandKitCountsAsSetOnlyWithSomethingOfItsOwn) {
    core::BrandKit kit;
    // A font alone does not make the kit count as set, and neither does a name of blanks. The tile
    // then shows the general sample text, not an empty one.
    kit.font = "inter-black";
    EXPECT_FALSE(app::brand_kit_is_set(kit));
    kit.name = "  \t ";
    EXPECT_FALSE(app::brand_kit_is_set(kit));
    EXPECT_EQ(app::title_tile_text("My brand", kit.name), "Your text here");
    // Blanks around the name are cut off before it is shown.
    kit.name = "  Ada's Kitchen ";
    EXPECT_TRUE(app::brand_kit_is_set(kit));
    EXPECT_EQ(app::title_tile_text("My brand", kit.name), "Ada's Kitchen");
    app::VexelFakes f;
    f.store_dir = std::filesystem::path(testing::TempDir()) / "titles-store";
    const app::TestView v = app::TestView(core::new_project("T"), f);
    const auto shown = app::shown_title_styles(v, kit);
    ASSERT_EQ(shown.size(), 19u);  // the six looks, "My brand", twelve title styles
    EXPECT_EQ(shown[6].label, "My brand");
    // The brand's name goes on the "My brand" tile; this style keeps a sample text of its own.
    EXPECT_EQ(app::title_tile_text("Subscribe", kit.name), "🔔 Subscribe");
}

TEST(BrowserChips, IdsFromGroupNamesAndTheClickHandsOverTheGroup) {
    // The id keeps the letters in lower case and drops the rest: in "Slides & wipes" both blanks
    // and the "&" go, which leaves "slideswipes".
    EXPECT_EQ(app::browse_group_chip_id("Slides & wipes"), "browse-group-slideswipes");
    EXPECT_EQ(app::browse_group_chip_id("Sparkle & weather"), "browse-group-sparkleweather");
    EXPECT_EQ(app::browse_group_chip_id("Cinema"), "browse-group-cinema");

    kittest::KitApp kit;
    std::optional<std::string> current;  // the browser's group: none is "All"
    int chosen = 0;
    // This function runs again for each redraw, so the chips read `current` anew each time.
    // `choose` refers to the test's own variables, not to anything of one frame, and can therefore
    // be called after the frame was built.
    kit.open({400, 60}, [&] {
        auto choose = [&](const std::optional<std::string>& g, gui::Window&, gui::App&) {
            current = g;
            ++chosen;
        };
        gui::Div row = gui::div().flex_row().gap(gui::px(4)).bg(app::kit::DEEP);
        // The "All" chip hands over no group and is lit when none is chosen, so it needs no name
        // of its own in `current`.
        row.child(app::browse_group_chip("browse-group-all", "All", !current, std::nullopt, choose));
        for (const char* g : {"Smooth", "Fast", "Fun"})
            row.child(app::browse_group_chip(app::browse_group_chip_id(g), g, current == g, std::string(g), choose));
        return gui::AnyElement(std::move(row));
    });
    kit.t.run_until_parked();
    const auto click = [&](const std::string& id) {
        const gui::Bounds b = guitest::bounds(kit.t, id);
        kit.t.click({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
    };
    // Reads one pixel of a chip's background. The mask drops the top byte and leaves the three
    // colour bytes, so alpha plays no part in the comparison.
    const auto lit_pixel = [&](const std::string& id) {
        const gui::Bounds b = guitest::bounds(kit.t, id);
        // Inside the padding at mid height, clear of the rounded corners and the label.
        return kit.t.snapshot().pixel(static_cast<std::uint32_t>(b.left() + 3),
                                      static_cast<std::uint32_t>(b.top() + b.size.height / 2)) &
               0xFFFFFFu;
    };
    // "Fast" is not chosen yet, so its colour serves as the unlit one for the later comparisons.
    const auto plain = lit_pixel("browse-group-fast");
    EXPECT_NE(lit_pixel("browse-group-all"), plain);
    click("browse-group-fast");
    EXPECT_EQ(current, "Fast");
    // `current` is a plain local variable, and the window is asked for a redraw by hand before the
    // pixels are read again.
    kit.t.main_window().refresh();
    kit.t.run_until_parked();
    EXPECT_EQ(lit_pixel("browse-group-all"), plain);
    EXPECT_NE(lit_pixel("browse-group-fast"), plain);
    click("browse-group-fast");  // the lit chip keeps its group
    EXPECT_EQ(current, "Fast");
    click("browse-group-all");
    EXPECT_FALSE(current);
    // The click on the chip that was already lit counts as well: it calls back with the same group
    // instead of being swallowed or clearing the choice.
    EXPECT_EQ(chosen, 3);
}

TEST(MediaList, OrderByImportNumberThenName) {
    core::Project p = core::new_project("Order");
    core::Asset none = asset("n", "b-none.mp4", core::AssetKind::Video, 1, 0);
    none.extra = {};
    // `asset` takes an unsigned number, so the negative one is put in afterwards over the first.
    core::Asset negative = asset("m", "a-negative.mp4", core::AssetKind::Video, 1, 0);
    negative.extra.set("importOrder", core::JsonValue(-3));
    for (core::Asset a :
         {asset("z", "z.mp4", core::AssetKind::Video, 1, 1), asset("y", "y.mp4", core::AssetKind::Video, 1, 1),
          asset("x", "x.mp4", core::AssetKind::Video, 1, 0), none, negative})
        p.assets.emplace(a.id, a);
    app::VexelFakes f;
    f.store_dir = std::filesystem::path(testing::TempDir()) / "drawer-order-store";
    app::TestView v = app::TestView(p, f);
    std::vector<std::string> names;
    for (const core::Asset* a : app::sorted_assets(v)) names.push_back(a->name);
    // x has number 0; y and z share number 1 and go by name. A negative number counts like a
    // missing one: both come last, again by name, so "a-negative" stands before "b-none".
    EXPECT_EQ(names, (std::vector<std::string>{"x.mp4", "y.mp4", "z.mp4", "a-negative.mp4", "b-none.mp4"}));
}

TEST(MediaList, LengthTexts) {
    // Seconds are rounded before they are split, so 59.6 becomes 60 and reads "01:00", not
    // "00:60". Minutes run on past the hour: 4500 / 60 = 75. Negative and NaN lengths read as
    // zero.
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
             {45.0, "00:45"}, {4500.0, "75:00"}, {59.6, "01:00"}, {-3.0, "00:00"}, {std::nan(""), "00:00"}})
        EXPECT_EQ(app::tile_length_text(seconds), text) << seconds;
}

TEST(BrandTexts, SummaryAndTitleStyleFromTheKit) {
    // An empty kit still has to give a usable summary and style: white, outlined text in the
    // default font, with no background and no accent.
    core::BrandKit kit;
    EXPECT_EQ(app::brand_kit_summary(kit), "Adds your brand.");
    core::TextStyle s = app::brand_title_style(kit);
    EXPECT_EQ(s.font, "inter-black");
    EXPECT_EQ(s.color, "#ffffff");
    EXPECT_TRUE(s.outline);
    EXPECT_FALSE(s.background);
    EXPECT_EQ(s.accent, core::Accent::None);
    EXPECT_FLOAT_EQ(s.size, 0.055f);
    EXPECT_EQ(s.anim_in, core::Anim::Pop);

    kit.logo = "logo.png";
    kit.logo_corner = core::LogoCorner::BottomRight;
    EXPECT_EQ(app::brand_kit_summary(kit), "Adds your logo (bottom-right).");
    // The corner is still set here, but without a logo the summary does not mention it.
    kit.logo.reset();
    kit.intro = "intro.mp4";
    kit.outro = "outro.mp4";
    EXPECT_EQ(app::brand_kit_summary(kit), "Adds your intro and your outro.");
    kit.logo = "logo.png";
    kit.logo_corner = core::LogoCorner::TopLeft;
    // The parts come in a fixed order, intro, outro, logo, whatever order they were set in, with
    // "and" before the last.
    EXPECT_EQ(app::brand_kit_summary(kit), "Adds your intro, your outro and your logo (top-left).");
    EXPECT_EQ(app::brand_offer_tip(kit),
              "Adds your intro, your outro and your logo (top-left). Set them up in Brand kit on Home.");

    // The first colour goes to the text, the second to the background and the third to the accent.
    // The empty second one here means no background, so the outline stays, and the third one
    // brings in the underline.
    kit.colors = {"#ff8a00", "", "#1e6bff"};
    kit.font = "anton";
    s = app::brand_title_style(kit);
    EXPECT_EQ(s.font, "anton");
    EXPECT_EQ(s.color, "#ff8a00");
    EXPECT_FALSE(s.background);
    EXPECT_TRUE(s.outline);
    EXPECT_EQ(s.accent_color, "#1e6bff");
    EXPECT_EQ(s.accent, core::Accent::Underline);
    // With a second colour the text gets a background and loses the outline. There is no third
    // colour in this kit.
    kit.colors = {"#111111", "#222222"};
    s = app::brand_title_style(kit);
    EXPECT_EQ(s.background, "#222222");
    EXPECT_FALSE(s.outline);
    // An empty colour counts as not set, so the text falls back to white.
    kit.colors = {""};
    EXPECT_EQ(app::brand_title_style(kit).color, "#ffffff");
}

// ----- the free library's drawers -----

namespace fs = std::filesystem;

// Writes an index into a folder under the test temp folder and returns the folder. The name is
// fixed, so each test uses its own, or one would overwrite the index of another. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
fs::path library_with(const std::string& name, const std::string& index) {
    const fs::path folder = fs::path(testing::TempDir()) / name;
    fs::create_directories(folder);
    EXPECT_TRUE(core::write_file_safely(folder / "index.json", index).has_value());
    return folder;
}

// The rows are chosen for the tests that share them. "Chill" stands in one title and is the mood
// of another song, so a search has to find both ways. 59.6 and 3600 seconds probe the rounding and
// the full hour, and the last song is written as an array instead of an object.
constexpr const char* music_index = R"({
  "music": [
    {"title": "Sunny walk", "file": "m/sunny.wav", "mood": "happy", "seconds": 75},
    {"title": "Slow Chill beat", "file": "m/slow.wav", "mood": "happy", "seconds": 59.6},
    {"title": "Night drive", "file": "m/night.wav", "mood": "chill", "seconds": 3600},
    ["Morning", "m/morning.wav", "happy", "", 12]
  ],
  "sounds": [{"title": "Whoosh", "file": "s/whoosh.wav", "group": "Transitions"}]
})";

TEST(FreeLibraryIndex, AFolderLoadsOnlyWithAWellFormedIndex) {
    // None of the song files named in the index exist here, and it loads all the same: loading
    // does not look for them.
    const fs::path good = library_with("lib-good", music_index);
    const auto loaded = app::load_free_library_index(good);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->folder, good);
    ASSERT_EQ(loaded->lists.music.size(), 4u);
    EXPECT_EQ(loaded->lists.music[3].title, "Morning");
    ASSERT_EQ(loaded->lists.sounds.size(), 1u);
    // Fields that the index leaves out come back as empty text and 0, not as an error.
    EXPECT_EQ(loaded->lists.sounds[0].mood, "");
    EXPECT_EQ(loaded->lists.sounds[0].seconds, 0.0);
    EXPECT_TRUE(loaded->installed());

    struct Case {
        const char* name;
        const char* index;
    };
    // Text after the closing brace, a key given twice and an entry without a file each make the
    // whole index fail, not just the entry concerned.
    for (const Case c : {Case{"lib-stray", R"({"music": []} x)"}, Case{"lib-twice", R"({"music": [], "music": []})"},
                         Case{"lib-no-file", R"({"sounds": [{"title": "No file"}]})"}}) {
        EXPECT_FALSE(app::load_free_library_index(library_with(c.name, c.index))) << c.name;
    }
    EXPECT_FALSE(app::load_free_library_index(fs::path(testing::TempDir()) / "lib-none"));
    // An index with only an empty list loads and counts as not installed.
    const auto empty = app::load_free_library_index(library_with("lib-empty", R"({"music": []})"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->installed());
}

TEST(FreeLibraryIndex, TheEnvironmentFolderComesFirstAndABadOneIsPassedOver) {
    // The variable belongs to the whole process, and the setenv calls below change it directly.
    // The guard therefore has to be declared before them and live to the end of the test.
    const shell_test::EnvGuard restored{{"VEXEL_FREE_LIBRARY", std::nullopt}};
    const fs::path good = library_with("lib-env", music_index);
    ASSERT_EQ(setenv("VEXEL_FREE_LIBRARY", good.c_str(), 1), 0);
    EXPECT_EQ(app::free_library_dir().folder, good);
    // No library beside the test program either: an empty one, never a failure.
    ASSERT_EQ(setenv("VEXEL_FREE_LIBRARY", (fs::path(testing::TempDir()) / "lib-none").c_str(), 1), 0);
    const app::LoadedLibrary none = app::free_library_dir();
    EXPECT_TRUE(none.folder.empty());
    EXPECT_FALSE(none.installed());
}

TEST(AudioDrawer, SearchKeepsLibraryOrderAndLengthsReadAsMinutes) {
    const auto lib = app::load_free_library_index(library_with("lib-search", music_index));
    ASSERT_TRUE(lib);
    // The rows are pointers to items and not copies, so `lib` has to outlive them. The titles are
    // copied out for the comparison.
    const auto titles = [&](std::string_view query) {
        std::vector<std::string> out;
        for (const auto* item : app::audio_rows(*lib, app::AudioTab::Music, query)) out.push_back(item->title);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(titles("Chill"), (V{"Slow Chill beat", "Night drive"}));  // title in any case, or mood
    EXPECT_EQ(titles("   "), (V{"Sunny walk", "Slow Chill beat", "Night drive", "Morning"}));
    EXPECT_EQ(titles("chill be"), (V{"Slow Chill beat"}));  // one substring, blank included
    // The first song's mood is "happy" and the third one's title holds "drive", but no single text
    // holds the whole query. Words are not looked up one by one.
    EXPECT_EQ(titles("happy drive"), V{});
    // The sound has no mood and "trans" is not in its title, so the hit comes from its group
    // "Transitions".
    EXPECT_EQ(app::audio_rows(*lib, app::AudioTab::Sounds, "trans").size(), 1u);

    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
             {75.0, "01:15"}, {3600.0, "60:00"}, {59.6, "01:00"}, {0.0, "00:00"}, {-4.0, "00:00"}})
        EXPECT_EQ(app::library_length_text(seconds), text) << seconds;
}

TEST(AudioDrawer, MusicListWithYourMusicGroupsAndTheEmptySearch) {
    core::Project p = three_assets();
    // This asset differs from song.wav in id, name, length and order alone, yet it must not get a
    // row under "YOUR MUSIC".
    core::Asset voice = asset("vo", "Voiceover 2", core::AssetKind::Audio, 4.0, 3);
    p.assets.emplace(voice.id, voice);
    DrawerApp d(p);
    const fs::path folder = library_with("lib-drawer", music_index);
    d.act([&](app::Vexel& v) {
        drawers_of(v).library = *app::load_free_library_index(folder);
        panels_of(v).panel = "audio";
    });
    expect_reference_picture(d.kit.t, "drawer_audio_music");
    EXPECT_TRUE(d.shows("mine-add-0"));   // song.wav
    EXPECT_FALSE(d.shows("mine-add-1"));  // the voice-over is not the person's music
    EXPECT_TRUE(d.shows("music-play-3"));
    EXPECT_TRUE(d.shows("music-add-0"));
    EXPECT_FALSE(d.shows("audio-none"));

    // Typing in the search box: ids count the kept rows; nothing kept shows the hint.
    d.click("audio-search");
    d.kit.t.inject(gui::TextInput{"night"});
    d.kit.t.run_until_parked();
    EXPECT_EQ(drawers_of(d.v()).audio_search.text, "night");
    // One song is left, and its button is now number 0 although the song is third in the index.
    EXPECT_TRUE(d.shows("music-add-0"));
    EXPECT_FALSE(d.shows("music-add-1"));
    // The text is added to what is there, so the query is now "nightzz", which no song holds.
    d.kit.t.inject(gui::TextInput{"zz"});
    d.kit.t.run_until_parked();
    EXPECT_TRUE(d.shows("audio-none"));

    // The other tab empties the search.
    d.click("audio-tab-sounds");
    EXPECT_EQ(drawers_of(d.v()).audio_search.text, "");
    EXPECT_TRUE(d.shows("sound-add-0"));
    EXPECT_FALSE(d.shows("audio-none"));

    // Without a library: the note in place of the search and list, your music still listed.
    d.act([](app::Vexel& v) { drawers_of(v).library = {}; });
    EXPECT_FALSE(d.shows("audio-list"));
    EXPECT_TRUE(d.shows("mine-add-0"));
}

// The path from the root to the element with `id`, or to the first text node reading `text`.
bool path_to(const gui::ElementNode& n, const std::string& id, const std::string& text,
             std::vector<const gui::ElementNode*>& path) {
    // The node goes on the path before it is tested and comes off again when neither it nor a
    // child matches. After a hit the path holds the whole chain, so its last entry is the node
    // found and the one before it the parent. After a miss the path is as it was. An empty `id` or
    // `text` is not compared.
    path.push_back(&n);
    if ((!id.empty() && n.id && n.id->text() == id) ||
        (!text.empty() && n.kind == gui::NodeKind::Text && n.text == text))
        return true;
    for (const auto& c : n.children)
        if (path_to(*c, id, text, path)) return true;
    path.pop_back();
    return false;
}

// A sound's length reads the same in the Audio drawer as on its media tile, rounded to the second.
TEST(AudioDrawer, AnOwnSongsLengthReadsAsOnItsMediaTile) {
    // Values on both sides of the rounding: 2.88 goes up to 3 and 62.4 goes down to 62, while 59.5
    // goes up to 60 and carries into the minutes.
    for (const auto& [seconds, text] : {std::pair{2.88, "00:03"}, {7.6, "00:08"}, {59.5, "01:00"}, {62.4, "01:02"}}) {
        core::Project p = core::new_project("Lengths");
        p.id = "lengths";
        const core::Asset a = asset("s1", "song.wav", core::AssetKind::Audio, seconds, 0);
        p.assets.emplace(a.id, a);
        DrawerApp d(p);
        d.act([](app::Vexel& v) { panels_of(v).panel = "audio"; });
        // Settles first that the media tile reads `text`; finding the same text in the Audio
        // drawer then proves that the two agree.
        ASSERT_EQ(app::tile_length_text(seconds), text);
        std::vector<const gui::ElementNode*> path;
        EXPECT_TRUE(path_to(d.kit.t.main_window().frame()->root(), "", text, path)) << seconds;
    }
}

// A library row: 0.5 rem by 0.375 rem inside its panel, and the title, the length and the add
// button side by side on one line.
TEST(AudioDrawer, ARowHoldsTitleLengthAndAddButtonOnOneLine) {
    // The project has no files of its own, so the "01:15" looked for below can come from the
    // library's 75 second song and not from a row of "YOUR MUSIC".
    DrawerApp d(core::new_project("Rows"));
    const fs::path folder = library_with("lib-rows", music_index);
    d.act([&](app::Vexel& v) {
        drawers_of(v).library = *app::load_free_library_index(folder);
        panels_of(v).panel = "audio";
    });
    // The paths below hold pointers into this frame's tree, so nothing may change the state or
    // redraw before the boxes are read from them.
    const gui::ElementNode& root = d.kit.t.main_window().frame()->root();
    std::vector<const gui::ElementNode*> to_play, to_title, to_length;
    ASSERT_TRUE(path_to(root, "music-play-0", "", to_play));
    ASSERT_TRUE(path_to(root, "", "Sunny walk", to_title));
    ASSERT_TRUE(path_to(root, "", "01:15", to_length));
    ASSERT_GE(to_play.size(), 2u);
    // The parent of the play button is the row; the check above makes sure that the path has one.
    const gui::Bounds row = to_play[to_play.size() - 2]->layout.bounds;  // the button's row
    const gui::Bounds play = to_play.back()->layout.bounds;
    const gui::Bounds title = to_title.back()->layout.bounds;
    const gui::Bounds length = to_length.back()->layout.bounds;
    const gui::Bounds add = guitest::bounds(d.kit.t, "music-add-0");
    // With 16 px to the rem, 0.5 rem is 8 px at the sides and 0.375 rem is 6 px above and below.
    EXPECT_NEAR(play.left() - row.left(), 8.0f, 0.5f);
    EXPECT_NEAR(play.top() - row.top(), 6.0f, 0.5f);
    EXPECT_NEAR(row.bottom() - play.bottom(), 6.0f, 0.5f);
    EXPECT_NEAR(row.right() - add.right(), 8.0f, 0.5f);
    EXPECT_LE(title.right(), length.left());
    EXPECT_LE(length.right(), add.left());
    const auto middle = [](const gui::Bounds& b) { return b.top() + b.size.height / 2; };
    // The texts and the button differ in height, so their middles are compared and not their tops.
    EXPECT_NEAR(middle(length), middle(add), 1.5f);
    EXPECT_NEAR(middle(title), middle(add), 1.5f);
}

TEST(AudioDrawer, AThousandSongsBuildOnlyTheRowsNearTheViewAndScrollingBringsTheRest) {
    DrawerApp d(core::new_project("Many"));
    d.act([](app::Vexel& v) {
        // The songs fall into two moods of 500 each, so the list has more than one group to count
        // through before it reaches the last row.
        for (int i = 0; i < 1000; ++i)
            drawers_of(v).library.lists.music.push_back({.title = "Song " + std::to_string(i),
                                                         .file = std::to_string(i) + ".mp3",
                                                         .mood = i < 500 ? "a" : "b"});
        panels_of(v).panel = "audio";
    });
    EXPECT_TRUE(d.shows("music-add-0"));
    EXPECT_FALSE(d.shows("music-add-999"));
    const gui::Bounds list = guitest::bounds(d.kit.t, "audio-list");
    // Twenty turns of 4000 px are meant to reach past the end of the list. The app settles after
    // each turn, so the rows for the new place are built before the next one.
    for (int turn = 0; turn < 20; ++turn) {
        d.kit.t.scroll({list.left() + 20, list.top() + 20}, {.value = {0, -4000}});
        d.kit.t.run_until_parked();
    }
    EXPECT_TRUE(d.shows("music-add-999"));
    // The first rows are dropped once they are out of sight, so the number of built rows stays
    // small at both ends.
    EXPECT_FALSE(d.shows("music-add-0"));
    // The last row is in view, not cut off by the spacers' sums.
    const gui::Bounds last = guitest::bounds(d.kit.t, "music-add-999");
    EXPECT_LE(last.bottom(), list.bottom() + 0.5f);
    EXPECT_GE(last.top(), list.top());
}

TEST(AudioDrawer, TheAddButtonCopiesTheSongAndPutsItUnderTheVideo) {
    core::Project p = core::new_project("Music");
    p.id = "music-project";
    DrawerApp d(p);
    const fs::path folder = library_with("lib-add", music_index);
    fs::create_directories(folder / "m");
    // Only this song gets a real file, since it is the one added. The folder stays between runs,
    // so the copy has to be allowed to overwrite.
    fs::copy_file(testsupport::tone_file(2.0), folder / "m" / "night.wav", fs::copy_options::overwrite_existing);
    d.act([&](app::Vexel& v) {
        drawers_of(v).library = *app::load_free_library_index(folder);
        panels_of(v).panel = "audio";
        playhead_of(v) = 0.0;
    });
    d.click("music-add-2");
    ASSERT_EQ(project_of(d.v()).assets.size(), 1u);
    const core::Asset& added = project_of(d.v()).assets.begin()->second;
    // The asset is named after the song's title, not after its file "night.wav".
    EXPECT_EQ(added.name, "Night drive");
    EXPECT_EQ(added.kind, core::AssetKind::Audio);
    EXPECT_EQ(project_of(d.v()).clips.size(), 1u);
}

TEST(StickersDrawer, TilesMovementChipsAndAddingAtThePlayhead) {
    const fs::path folder = library_with("lib-stickers", R"({"stickers": [
        {"title": "Red dot", "file": "st/red.png"}, {"title": "Blue dot", "file": "st/blue.png"}]})");
    fs::create_directories(folder / "st");
    // Real pictures are needed, because the tiles are drawn and one sticker is imported. The inner
    // loop writes the lowest byte first, which gives the order blue, green, red, alpha: 0xFFE05030
    // becomes 30, 50, E0, FF.
    for (const auto& [name, bgra] : {std::pair{"red.png", 0xFFE05030u}, std::pair{"blue.png", 0xFF3030E0u}}) {
        gui::BgraImage img{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)};
        for (std::size_t i = 0; i < img.bytes.size(); i += 4)
            for (std::size_t c = 0; c < 4; ++c) img.bytes[i + c] = static_cast<std::uint8_t>(bgra >> (8 * c));
        ASSERT_TRUE(gui::write_png(img, folder / "st" / name).has_value());
    }
    core::Project p = core::new_project("Stickers");
    p.id = "stickers-project";
    DrawerApp d(p);
    d.act([&](app::Vexel& v) {
        drawers_of(v).library = *app::load_free_library_index(folder);
        panels_of(v).panel = "stickers";
    });
    expect_reference_picture(d.kit.t, "drawer_stickers");
    EXPECT_TRUE(d.shows("seg-stickers"));
    EXPECT_TRUE(d.shows("sticker-1"));

    // With nothing selected a chip only chooses the movement.
    d.click("sticker-move-spin");
    EXPECT_EQ(imports_of(d.v()).sticker_movement, 14);
    // Choosing a movement is not an edit of the project, so there is nothing to undo yet.
    EXPECT_TRUE(history_of(d.v()).undo.empty());

    d.click("sticker-0");
    ASSERT_EQ(project_of(d.v()).assets.size(), 1u);
    EXPECT_EQ(project_of(d.v()).assets.begin()->second.name, "Red dot");
    EXPECT_EQ(project_of(d.v()).clips.size(), 1u);

    // "Still" takes the movement off again.
    d.click("sticker-move-none");
    EXPECT_EQ(imports_of(d.v()).sticker_movement, 0);

    // Without a library the drawer keeps its hint, movements, grid and credit line: packs fill it.
    d.act([](app::Vexel& v) { drawers_of(v).library = {}; });
    // The element ids stay in place with an empty library; only the tiles go. Stickers from packs
    // use the same grid, so it must not depend on the library being there.
    EXPECT_TRUE(d.shows("sticker-move-spin"));
    EXPECT_TRUE(d.shows("sticker-move-none"));
    EXPECT_TRUE(d.shows("sticker-list"));
    EXPECT_FALSE(d.shows("sticker-0"));
    EXPECT_TRUE(d.shows("stickers-more"));
    // ...and says why its grid is empty, as the Audio drawer does.
    d.kit.t.main_window().refresh();
    d.kit.t.run_until_parked();
    std::vector<const gui::ElementNode*> path;
    EXPECT_TRUE(path_to(d.kit.t.main_window().frame()->root(), "", app::library_texts::missing, path));
}

// "YOUR MUSIC" has 0.25 rem above its heading and between its rows; a movement chip is 0.5 rem by
// 4 px inside its 1 px border.
TEST(LibraryDrawers, NoteGapsAndChipSpacing) {
    core::Project p = three_assets();
    // A second song is needed to have two rows, and so a gap between rows to measure.
    core::Asset tune = asset("s2", "tune.wav", core::AssetKind::Audio, 30.0, 3);
    p.assets.emplace(tune.id, tune);
    DrawerApp d(p);
    const fs::path folder = library_with("lib-spacing", music_index);
    d.act([&](app::Vexel& v) {
        drawers_of(v).library = *app::load_free_library_index(folder);
        panels_of(v).panel = "audio";
    });
    // When nothing is found, the path comes back empty and the check fails without ending the
    // test. The sizes are therefore checked before an entry is taken from the end.
    const auto node_path = [&](const std::string& id, const std::string& text) {
        std::vector<const gui::ElementNode*> path;
        EXPECT_TRUE(path_to(d.kit.t.main_window().frame()->root(), id, text, path)) << id << text;
        return path;
    };
    const gui::Bounds section = guitest::bounds(d.kit.t, "your-music");
    const auto heading = node_path("", "YOUR MUSIC");
    const auto row0 = node_path("mine-add-0", ""), row1 = node_path("mine-add-1", "");
    ASSERT_GE(heading.size(), 2u);
    ASSERT_GE(row1.size(), 2u);
    // The text's parent is the heading and the add button's parent is the row; the gaps run
    // between these outer boxes and not between the texts.
    const gui::Bounds head = heading[heading.size() - 2]->layout.bounds;
    const gui::Bounds first = row0[row0.size() - 2]->layout.bounds, second = row1[row1.size() - 2]->layout.bounds;
    EXPECT_NEAR(heading.back()->layout.bounds.top() - section.top(), 4.0f, 0.5f);
    EXPECT_NEAR(first.top() - head.bottom(), 4.0f, 0.5f);
    EXPECT_NEAR(second.top() - first.bottom(), 4.0f, 0.5f);

    d.act([](app::Vexel& v) { panels_of(v).panel = "stickers"; });
    const auto spin = node_path("", "Spin");
    ASSERT_GE(spin.size(), 2u);
    const gui::Bounds chip = guitest::bounds(d.kit.t, "sticker-move-spin"), label = spin.back()->layout.bounds;
    // The border adds to the padding: 1 + 8 = 9 px from the left and 1 + 4 = 5 px from the top.
    EXPECT_NEAR(label.left() - chip.left(), 9.0f, 0.5f);
    EXPECT_NEAR(label.top() - chip.top(), 5.0f, 0.5f);
}

// A movement chip gives its motion to any selected media clip off the main track, a video too; a
// clip on the main track keeps its own.
TEST(StickersDrawer, AMovementChipMovesTheSelectedClipOffTheMainTrack) {
    core::Project p = three_assets();
    // A video track above the main one (the main track is the lowest video track).
    p.tracks.insert(p.tracks.begin(), core::Track::create(core::TrackKind::Video, "Video 2"));
    const std::string main = *core::main_track_id(p), upper = p.tracks.front().id;
    // The rest of the test means nothing if both clips lie on the same track, so the new track
    // must not have become the main one.
    ASSERT_NE(main, upper);
    // The video goes on the upper track and the picture on the main one. If the kind of file
    // decided, the results below would come out the other way round.
    for (const auto& [id, asset_id, track] : {std::tuple{"over", "v1", upper}, std::tuple{"base", "p1", main}}) {
        core::MediaClip m;
        m.id = id;
        m.asset_id = asset_id;
        m.track_id = track;
        m.duration = 2.0;
        // The id is copied out first, because `m` is moved away in the same call that needs the
        // key.
        const std::string clip_id = m.id;
        p.clips.emplace(clip_id, core::Clip(std::move(m)));
    }
    DrawerApp d(p);
    d.act([](app::Vexel& v) { panels_of(v).panel = "stickers"; });
    for (const auto& [id, moves] : {std::pair{"over", true}, std::pair{"base", false}}) {
        d.act([&](app::Vexel& v) { app::select_only(v, id); });
        // A copy and not a reference, or the clip would be compared with itself after the click.
        // It is taken after the selection, so only the chip's own effect is measured.
        const core::Clip before = project_of(d.v()).clips.at(id);
        const std::size_t undo = history_of(d.v()).undo.size();
        // The second turn uses another chip, so a clip that stays the same cannot be put down to a
        // movement that was already chosen.
        d.click(moves ? "sticker-move-bounce" : "sticker-move-pulse");
        EXPECT_EQ(project_of(d.v()).clips.at(id) != before, moves) << id;
        EXPECT_EQ(history_of(d.v()).undo.size(), undo + (moves ? 1 : 0)) << id;
    }
}

TEST(ShapesDrawer, SearchingArrowShowsTheFourArrowsAndAClickAddsOne) {
    DrawerApp d(three_assets());
    d.act([](app::Vexel& v) { panels_of(v).panel = "infographic"; });
    EXPECT_TRUE(d.shows("gfx-tab-shapes"));
    EXPECT_TRUE(d.shows("gfx-add-box"));
    // The arrow is not in the list the drawer opens with, so finding it below is the work of the
    // search.
    EXPECT_FALSE(d.shows("gfx-add-arrow"));

    d.click("gfx-search");
    d.kit.t.inject(gui::TextInput{"arrow"});
    d.kit.t.run_until_parked();
    ASSERT_EQ(drawers_of(d.v()).graphics_search.text, "arrow");
    expect_reference_picture(d.kit.t, "drawer_shapes_arrow");
    for (const char* id : {"gfx-add-arrow", "gfx-add-double", "gfx-add-curve", "gfx-add-dashed"})
        EXPECT_TRUE(d.shows(id)) << id;
    // A search leaves out the category tabs and whatever does not match, and the "nothing" note
    // stays away while there are hits.
    for (const char* id : {"gfx-add-line", "gfx-add-box", "gfx-tab-shapes", "gfx-template-flow", "gfx-nothing"})
        EXPECT_FALSE(d.shows(id)) << id;

    d.click("gfx-add-curve");
    ASSERT_TRUE(selection_of(d.v()).selected_clip);
    const auto& added = *project_of(d.v()).clips.at(*selection_of(d.v()).selected_clip).get_if<core::TextClip>();
    // The clip stores its style as JSON, so it is merged over a default style to get a full one.
    // The bend tells the curved arrow from the others.
    EXPECT_FLOAT_EQ(core::TextStyle::merge_json(core::TextStyle{}, added.style).graphic->bend, -0.4f);
    EXPECT_EQ(history_of(d.v()).undo.size(), 1u);

    // Typed without another click into the box: the search keeps taking text after a card was
    // clicked. The query becomes "arrow green", and no shape matches that as a whole.
    d.kit.t.inject(gui::TextInput{" green"});
    d.kit.t.run_until_parked();
    EXPECT_TRUE(d.shows("gfx-nothing"));
}

TEST(ShapesDrawer, TheTemplatesCategoryListsTheSevenLayouts) {
    DrawerApp d(three_assets());
    d.act([](app::Vexel& v) { panels_of(v).panel = "infographic"; });
    d.click("gfx-tab-templates");
    EXPECT_EQ(drawers_of(d.v()).graphics_category, 4);
    for (const char* suffix : {"flow", "branch", "one-to-four", "compare", "steps", "timeline", "cycle"})
        EXPECT_TRUE(d.shows(fmt::format("gfx-template-{}", suffix))) << suffix;
    EXPECT_FALSE(d.shows("gfx-add-box"));
    expect_reference_picture(d.kit.t, "drawer_shapes_templates");
    d.click("gfx-template-flow");
    // The layout adds several clips, but they go in together, so one undo takes the whole layout
    // out again.
    EXPECT_EQ(history_of(d.v()).undo.size(), 1u);
    // The layout lands as separate graphics, all of them selected.
    EXPECT_GT(project_of(d.v()).clips.size(), 3u);
    // `also_selected` does not hold the main selected clip, so one is added to reach the number of
    // clips.
    EXPECT_EQ(selection_of(d.v()).also_selected.size() + 1, project_of(d.v()).clips.size());
}

}  // namespace
}  // namespace drawer_test
