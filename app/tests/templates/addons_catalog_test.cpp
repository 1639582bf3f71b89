// Saving a clip's look as a look add-on, the content catalog's state as its jobs' results arrive, and
// listening to a library sound on the preview mixer; headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/addons.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/library/free_library.hpp"
#include "app/vexel/templates/addon_actions.hpp"
#include "app/vexel/templates/catalog.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/add_clips.hpp"
#include "media/audio_out.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"

namespace addons_catalog_test {
namespace {

namespace fs = std::filesystem;

// Drives the real add-on, catalog and preview functions on a headless view and reads back view
// state, status text and files on disk. Projects, fakes and catalog items come from small
// builders, and files go under a temporary folder made per test. The four tests that touch add-ons
// or installs first point the content root into that folder and clear it as their last step,
// because the root is set without a view and outlives one. Jobs and file windows are passed in, so
// neither network nor desktop is needed.
core::Project with_clips() {
    core::Project p = core::new_project("Looks");
    core::Asset a;
    a.id = "v";
    a.name = "v.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 10.0;
    a.src = "local:v.mp4";
    p.assets.emplace("v", a);
    const std::string clip = *core::add_asset_clip(p, "v", std::nullopt, 0.0);
    core::MediaClip& m = *p.clips.at(clip).get_if<core::MediaClip>();
    m.id = clip;
    // The saved file expected further down lists look before grade, so its order can't come from
    // the order of these two calls.
    m.extra.set("grade", *core::json_from_str(R"({"glow":0.5})"));
    m.extra.set("look", *core::json_from_str(R"({"filter":"warm","strength":0.8})"));
    (void)core::add_text_clip(p, "Hello", 0.0, 2.0);
    return p;
}

// The store lies inside the test's own folder, so what one test saves is not found by the next;
// the other fakes keep their defaults.
app::VexelFakes fakes(const fs::path& store) {
    app::VexelFakes f;
    f.store_dir = store;
    return f;
}

// Takes the first clip of the kind in the map's own order. With no such clip it returns an empty
// id and leaves the selection as it was.
std::string select(app::Vexel& v, core::ClipKind kind) {
    for (const auto& [id, c] : project_of(v).clips)
        if (c.kind() == kind) {
            selection_of(v).selected_clip = id;
            return id;
        }
    return {};
}

// Looks are numbered by the first free file name, so the files already in the folder decide the
// name, not a counter.
TEST(SavedLooks, NumberedFromTheFirstGapCompactInKeyOrder) {
    shell_test::TempDir dir;
    // Add-ons are looked for beside the content root, not in it: a root of "Library downloads"
    // puts looks in the sibling "Add-ons/looks".
    app::set_content_root(dir.path / "Library downloads");
    app::TestView v = app::TestView(with_clips(), fakes(dir.path / "store"));
    const fs::path looks = dir.path / "Add-ons" / "looks";

    select(v, core::ClipKind::Text);
    // A marker text: if it is still there after the call, the refusal for a title clip said
    // nothing.
    app::set_status(v, "before");
    EXPECT_FALSE(app::save_look_as_addon(v));
    EXPECT_EQ(status_of(v).text, "before");  // a title has no look

    select(v, core::ClipKind::Media);
    fs::create_directories(looks);
    // Takes number 2 in advance. The first save finds 1 free; the second finds 1 and 2 taken and
    // goes on to 3.
    std::ofstream(looks / "My look 2.json") << "{}";
    EXPECT_EQ(app::save_look_as_addon(v), "My look 1");
    EXPECT_EQ(app::save_look_as_addon(v), "My look 3");
    EXPECT_EQ(
        status_of(v).text,
        "Saved as \u201CMy look 3\u201D. It's in Look for every project (rename the file in the add-ons folder to "
        "rename it).");
    EXPECT_EQ(core::read_file_bytes(looks / "My look 1.json").value_or(""),
              R"({"look":{"filter":"warm","strength":0.8},"grade":{"glow":0.5},"name":"My look 1"})");
    EXPECT_EQ(core::read_file_bytes(looks / "My look 2.json").value_or(""), "{}");  // never replaced

    // A clip with nothing to save says so and writes nothing.
    for (auto& [id, c] : project_of(v).clips.edit_all())
        if (core::MediaClip* m = c.get_if<core::MediaClip>()) {
            (void)m->extra.remove("look");
            (void)m->extra.remove("grade");
        }
    // Both look and grade are gone by now; a clip with one of them left is not the case tested
    // here.
    EXPECT_FALSE(app::save_look_as_addon(v));
    EXPECT_EQ(status_of(v).text, app::addon_texts::no_look);
    // With 1, 2 and 3 on disk the next save would be number 4, so that is the name to check for.
    EXPECT_FALSE(fs::exists(looks / "My look 4.json"));
    app::set_content_root({});
}

TEST(SavedLooks, AnUnwritableFolderSaysWhyAndLeavesTheProject) {
    shell_test::TempDir dir;
    app::set_content_root(dir.path / "Library downloads");
    // A file where the looks folder should be: no folder can be made there, whoever runs the test.
    fs::create_directories(dir.path / "Add-ons");
    // An ordinary file under the folder's name blocks it even for root, where taking away write
    // permission would not.
    std::ofstream(dir.path / "Add-ons" / "looks") << "x";
    app::TestView v = app::TestView(with_clips(), fakes(dir.path / "store"));
    select(v, core::ClipKind::Media);
    // A full copy, so the comparison after the failed save covers the whole project and not just
    // the clip's look.
    const core::Project before = project_of(v);
    EXPECT_FALSE(app::save_look_as_addon(v));
    EXPECT_TRUE(status_of(v).text.starts_with("Couldn't save the look: ")) << status_of(v).text;
    EXPECT_EQ(project_of(v), before);
    app::set_content_root({});
}

TEST(AddonsFolder, MakesTheKindFoldersAndRevealsTemplates) {
    // Records what would be shown in the desktop's file manager. The two pickers must be
    // overridden but are not needed here, so each hands back the waiting half of a one-shot whose
    // sending half is dropped at once.
    struct Reveals final : app::FileWindows {
        std::vector<fs::path> revealed;
        gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
            return gui::one_shot<platform::PathAnswer>().second;
        }
        gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions) override {
            return gui::one_shot<platform::PathsAnswer>().second;
        }
        std::optional<std::string> reveal(const fs::path& path) override {
            revealed.push_back(path);
            return std::nullopt;
        }
    };
    shell_test::TempDir dir;
    app::set_content_root(dir.path / "Library downloads");
    // The test keeps its own share of the pointer, since it reads the recorded paths after the
    // view has taken the fakes.
    auto windows = std::make_shared<Reveals>();
    app::VexelFakes f = fakes(dir.path / "store");
    f.file_windows = windows;
    app::TestView v = app::TestView(core::new_project("A"), f);
    // Nothing has made "Add-ons" yet, so the five folders checked next must come from this call.
    app::open_addons_folder(v);
    for (const char* kind : {"templates", "caption styles", "stickers", "luts", "looks"})
        EXPECT_TRUE(fs::is_directory(dir.path / "Add-ons" / kind)) << kind;
    // Comparing the whole list also proves that there was a single reveal, of the templates folder
    // and not its parent.
    EXPECT_EQ(windows->revealed, std::vector<fs::path>{dir.path / "Add-ons" / "templates"});
    app::set_content_root({});
}

core::CatalogItem item(std::string id, core::CatalogKind kind, std::string name) {
    core::CatalogItem i;
    i.id = std::move(id);
    i.kind = kind;
    i.name = std::move(name);
    return i;
}

// The jobs are lambdas that return a ready result, and the state is checked right after each call.
// The same view goes through each stage, so every step starts from what the last one left.
TEST(CatalogState, LoadFailRetryAndOneInstallAtATime) {
    shell_test::TempDir dir;
    app::set_content_root(dir.path / "Library downloads");
    app::TestView v = app::TestView(core::new_project("A"), fakes(dir.path / "store"));
    // Set by hand as if a load were under way, to show that a failed result clears it too.
    templates_of(v).catalog_loading = true;

    app::load_catalog(v, [] { return app::CatalogResult(std::unexpected("The library's list isn't readable.")); });
    EXPECT_FALSE(templates_of(v).catalog_loading);
    EXPECT_TRUE(templates_of(v).catalog_failed);

    // An empty list is a success: the items are present but hold nothing, which differs from a
    // load that failed.
    app::load_catalog(v, [] { return app::CatalogResult(std::vector<core::CatalogItem>{}); });
    ASSERT_TRUE(templates_of(v).catalog_items);
    EXPECT_TRUE(templates_of(v).catalog_items->empty());
    app::load_catalog(v, [] {
        // The order matters below, where front() means the songs and back() means the template
        // "t1".
        return app::CatalogResult(std::vector<core::CatalogItem>{
            item("songs", core::CatalogKind::Music, "Summer songs"), item("t1", core::CatalogKind::Template, "Neon")});
    });
    EXPECT_FALSE(templates_of(v).catalog_failed);
    ASSERT_TRUE(templates_of(v).catalog_items);
    EXPECT_FALSE(templates_of(v).catalog_items->empty());

    // A second Get while one installs is dropped without a job.
    int jobs = 0;
    // Counts its runs and succeeds, so a count of 0 proves that a request was dropped before its
    // job started.
    const auto counting = [&](const core::CatalogItem&, const fs::path&) -> std::expected<void, std::string> {
        ++jobs;
        return {};
    };
    // Marks another item as being installed, without a job behind it, so the request for "t1"
    // meets a busy state.
    templates_of(v).installing_item = "songs";
    EXPECT_EQ(app::catalog_item_button(v, templates_of(v).catalog_items->front()), "Getting\u2026");
    app::install_catalog_item(v, "t1", counting);
    EXPECT_EQ(jobs, 0);
    // Must be cleared before the next request; otherwise the unknown id would be dropped for being
    // second, and its own check would go untested.
    templates_of(v).installing_item.reset();
    app::install_catalog_item(v, "unknown", counting);
    EXPECT_EQ(jobs, 0);

    // Does what a download would: gets the item and the content root, and leaves
    // "templates/t1.json" under that root. The button can then read as done.
    app::install_catalog_item(
        v, "t1", [&](const core::CatalogItem& i, const fs::path& root) -> std::expected<void, std::string> {
            EXPECT_EQ(root, dir.path / "Library downloads");
            fs::create_directories(root / "templates");
            std::ofstream(root / "templates" / (i.id + ".json")) << "{}";
            return {};
        });
    EXPECT_FALSE(templates_of(v).installing_item);
    EXPECT_EQ(status_of(v).text, "\u201CNeon\u201D is ready in Templates.");
    EXPECT_EQ(app::catalog_item_button(v, templates_of(v).catalog_items->back()), "\u2713 Got it");

    // That this job runs at all shows the earlier install gave up its place. Its error goes into
    // the status after the fixed opening words, and the button goes back to "Get" so the item can
    // be tried again.
    app::install_catalog_item(v, "songs",
                              [](const core::CatalogItem&, const fs::path&) -> std::expected<void, std::string> {
                                  return std::unexpected("the file's checksum didn't match");
                              });
    EXPECT_EQ(status_of(v).text, "Couldn't download that: the file's checksum didn't match");
    EXPECT_EQ(app::catalog_item_button(v, templates_of(v).catalog_items->front()), "Get");
    app::set_content_root({});
}

// A single preview slot is followed through start, switch, stop and restart. What a click does
// depends on whether the same file is already playing and whether its end time has passed.
TEST(LibraryPreview, ListenStopSwitchAndPlayAgainAfterTheEnd) {
    shell_test::TempDir dir;
    app::TestView v = app::TestView(core::new_project("A"), fakes(dir.path / "store"));
    // The test writes no song.wav here; the checks rest on the preview's state, not on sound
    // coming out.
    drawers_of(v).library.folder = dir.path;
    core::LibraryItem song{"Song", "song.wav", "chill", "", 30.0, std::nullopt};
    // A listed length of 0 seconds must still give the preview an end time, which the bounds below
    // place between 0.3 and 0.5 seconds after the click.
    core::LibraryItem blip{"Blip", "blip.wav", "", "fx", 0.0, std::nullopt};
    // A reverse double speed left over from the timeline; starting a preview must put it back to
    // 1.
    playback_of(v).playback_rate = -2.0;

    app::toggle_library_preview(v, song);
    ASSERT_TRUE(drawers_of(v).preview_sound);
    EXPECT_EQ(drawers_of(v).preview_sound->file, "song.wav");
    EXPECT_TRUE(drawers_of(v).preview_player);
    EXPECT_EQ(playback_of(v).playback_rate, 1.0);
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_TRUE(app::library_item_playing(v, song, gui::Clock::now()));

    // Clock readings on both sides of the click: a stalled test thread cannot shorten or stretch it.
    const auto before = gui::Clock::now();
    app::toggle_library_preview(v, blip);  // one sound at a time
    const auto after = gui::Clock::now();
    EXPECT_EQ(drawers_of(v).preview_sound->file, "blip.wav");
    // The click falls between the two readings, so a length of 400 ms leaves at most 400 after the
    // later reading and at least 400 after the earlier one, however long the thread was held up.
    EXPECT_LE(*drawers_of(v).preview_sound->ends - after, std::chrono::milliseconds(500));
    EXPECT_GT(*drawers_of(v).preview_sound->ends - before, std::chrono::milliseconds(300));

    app::toggle_library_preview(v, blip);  // the second click stops it
    EXPECT_FALSE(drawers_of(v).preview_sound);

    // A pack song of the same file name counts as the same preview; once over it plays again.
    core::LibraryItem pack = song;
    pack.folder = "/packs/summer";
    app::toggle_library_preview(v, song);
    // Moves the end into the past instead of waiting out the song's 30 seconds. The next click
    // must then start it again, where a click before the end would stop it.
    drawers_of(v).preview_sound->ends = gui::Clock::now() - std::chrono::seconds(1);
    app::toggle_library_preview(v, pack);
    ASSERT_TRUE(drawers_of(v).preview_sound);
    EXPECT_GT(*drawers_of(v).preview_sound->ends, gui::Clock::now());
    app::stop_library_preview(v);
    EXPECT_FALSE(drawers_of(v).preview_sound);
}

}  // namespace
}  // namespace addons_catalog_test
