// Opening a stored project or a project file reads, parses and checks it on the background executor:
// the window keeps drawing and taking input meanwhile and says what it opens, the newest choice of
// the person wins, and a failure says so and changes nothing. The executor's workers are held by a
// gate so the open is still in flight, deterministically, while the test looks at the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/project/opening_support.hpp"
#include "app/vexel/edit/change_project.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/opening.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/project_state.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/store.hpp"
#include "base/channel.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"
#include "app/vexel/view/fakes.hpp"

namespace opening_test {
namespace {

using namespace frame_test;
using opening_support::opened_in_a_new_view;

// Holds every worker of the background executor until released: jobs queued meanwhile wait.
struct Gate {
    gui::App& app;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::vector<gui::Task<void>> holders;
    explicit Gate(gui::App& a, std::size_t workers = gui::AppOptions{}.background_threads) : app(a) {
        for (std::size_t i = 0; i < workers; ++i) holders.push_back(app.background().spawn([f = opened] { f.wait(); }));
    }
    void release() {
        open.set_value();
        holders.clear();
    }
    ~Gate() {
        if (!holders.empty()) release();
    }
};

// A project of `clips` one-second clips whose document is many megabytes: `notes` entries of a key
// this version does not know (kept and written back like every unknown key).
core::Project large_project(std::string id, std::string name, int clips, int notes = 0) {
    core::Project p = project_with_media(std::move(name));
    p.id = std::move(id);
    p.updated_at = "2026-03-01T10:00:00.000Z";
    p.assets.at("clipA").duration = clips + 10.0;
    const std::string track = p.tracks[1].id;
    for (int i = 0; i < clips; ++i) {
        core::MediaClip c;
        c.id = fmt::format("clip{:06}", i);
        c.asset_id = "clipA";
        c.track_id = track;
        c.start = i;
        c.duration = 1.0;
        c.source_in = 0;
        std::string key = c.id;
        p.clips.emplace(std::move(key), core::Clip(std::move(c)));
    }
    core::JsonArray log;
    log.reserve(std::size_t(notes));
    for (int i = 0; i < notes; ++i) {
        core::JsonObject note;
        note.set("at", core::JsonValue(i * 0.25));
        note.set("text", core::JsonValue(fmt::format("take {} of the beach walk, kept for later", i)));
        log.emplace_back(std::move(note));
    }
    if (notes > 0) p.extra.set("takeNotes", core::JsonValue(std::move(log)));
    return p;
}

void store(const MainFrame& f, const core::Project& p) {
    ASSERT_TRUE(app::project_store_save(app::ProjectStore{f.store_dir}, p));
}

// Input handled without waiting for the background executor (the gate holds it).
void press(MainFrame& f, const std::string& id) {
    const gui::Point at = f.centre(id);
    f.window().handle_input(gui::MouseMoveEvent{at, std::nullopt, {}});
    f.window().handle_input(gui::MouseDownEvent{gui::MouseButton::Left, at, {}, 0});
    f.window().handle_input(gui::MouseUpEvent{gui::MouseButton::Left, at, {}, 0});
    f.kit.t.run_ui_until_idle();
}

// Home with the stored projects listed (newest first).
void show_home(MainFrame& f) {
    f.update([](app::Vexel& v) { app::reload_home_lists(v); });
}

TEST(OpeningProjects, ALargeProjectOpensWhileTheWindowKeepsDrawing) {
    MainFrame f({1440, 900});
    const core::Project big = large_project("bigproject", "Big trip", 200, 60000);
    store(f, big);
    ASSERT_GT(fs::file_size(f.store_dir / "bigproject.json"), 4u << 20);
    show_home(f);
    ASSERT_TRUE(f.bounds("recent-0"));

    Gate gate(f.kit.t.app());
    press(f, "recent-0");
    // The card's click returned at once: Home still shows, and says what it is opening.
    EXPECT_FALSE(home_of(f.vexel()).editor_open);
    EXPECT_TRUE(f.probe("opening-notice"));
    EXPECT_TRUE(f.probe("recent-opening"));
    EXPECT_TRUE(f.shows("Opening \u201CBig trip\u201D\u2026"));
    // The window takes input and draws meanwhile: the card's menu opens and shows.
    press(f, "recent-menu-0");
    EXPECT_TRUE(home_of(f.vexel()).project_menu);
    EXPECT_TRUE(f.probe("project-delete"));

    gate.release();
    f.kit.t.run_until_parked();
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_EQ(project_of(f.vexel()).id, "bigproject");
    EXPECT_EQ(project_of(f.vexel()).clips.size(), 200u);
    EXPECT_EQ(project_of(f.vexel()).extra.find("takeNotes")->if_array()->size(), 60000u);
    EXPECT_EQ(project_of(f.vexel()).name, "Big trip");
    EXPECT_FALSE(opening_of(f.vexel()).name);
    EXPECT_FALSE(f.probe("opening-notice"));
}

// Every way an open in flight can be overtaken ends with one project (or Home) and nothing lost.
TEST(OpeningProjects, TheNewestChoiceWinsAndALateDocumentChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(MainFrame&)> meanwhile;  // after "first" was asked to open
        std::optional<std::string> open_id;         // what the editor shows at the end; none: Home
    };
    const std::vector<Case> cases{
        {"a second card", [](MainFrame& f) { press(f, "recent-0"); }, "second"},
        {"the same card twice", [](MainFrame& f) { press(f, "recent-1"); }, "first"},
        {"Cancel", [](MainFrame& f) { press(f, "opening-cancel"); }, std::nullopt},
        {"a new project",
         [](MainFrame& f) {
             vexeltest::update_view(f.kit.t.app(), f.view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
                 app::start_new_project(v, app::start_kind::undecided);
             });
         },
         "new"},
        {"deleting it",
         [](MainFrame& f) {
             vexeltest::update_view(f.kit.t.app(), f.view,
                                    [](app::Vexel& v, gui::Context<app::Vexel>&) { app::delete_project(v, "first"); });
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainFrame f({1440, 900});
        core::Project first = large_project("first", "First", 200, 20000);
        core::Project second = large_project("second", "Second", 10);
        second.updated_at = "2026-03-02T10:00:00.000Z";  // newer: listed first
        store(f, first);
        store(f, second);
        const std::string first_text = *core::read_file_bytes(f.store_dir / "first.json");
        show_home(f);
        {
            Gate gate(f.kit.t.app());
            press(f, "recent-1");  // "First"
            ASSERT_TRUE(opening_of(f.vexel()).name);
            c.meanwhile(f);
            f.kit.t.run_ui_until_idle();
        }
        f.kit.t.run_until_parked();
        const app::Vexel& v = f.vexel();
        EXPECT_FALSE(opening_of(v).name);
        EXPECT_FALSE(f.probe("opening-notice"));
        if (!c.open_id) {
            EXPECT_FALSE(home_of(v).editor_open);
        } else if (*c.open_id == "new") {
            EXPECT_TRUE(home_of(v).editor_open);
            EXPECT_NE(project_of(v).id, "first");
            EXPECT_TRUE(project_of(v).clips.empty());
        } else {
            EXPECT_TRUE(home_of(v).editor_open);
            EXPECT_EQ(project_of(v).id, *c.open_id);
            EXPECT_TRUE(history_of(v).undo.empty());
        }
        // What the store held stays as it was; a deleted project stays in Recently deleted.
        if (std::string(c.name) == "deleting it") {
            EXPECT_FALSE(fs::exists(f.store_dir / "first.json"));
            EXPECT_TRUE(fs::exists(app::recently_deleted(app::ProjectStore{f.store_dir}).dir / "first.json"));
        } else {
            EXPECT_EQ(*core::read_file_bytes(f.store_dir / "first.json"), first_text);
        }
    }
}

TEST(OpeningProjects, ADamagedProjectSaysSoAndKeepsItsFile) {
    MainFrame f({1440, 900});
    store(f, large_project("broken", "Broken", 3));
    show_home(f);
    const fs::path file = f.store_dir / "broken.json";
    std::string text = *core::read_file_bytes(file);
    text.resize(text.size() / 2);  // cut off halfway, as a full disk might leave it
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }

    f.click("recent-0");
    EXPECT_FALSE(home_of(f.vexel()).editor_open);
    EXPECT_EQ(status_of(f.vexel()).text, app::project_texts::open_failed);
    EXPECT_FALSE(f.probe("opening-notice"));
    EXPECT_EQ(*core::read_file_bytes(file), text);
}

// File → Open of a project file goes the same way, and a view closed before the document arrives
// is left alone.
// A project the launch hands over (named on the command line) opens as Ctrl+O opens one: read beside
// the window, which draws and says what it opens meanwhile and counts the open as still to come, and
// nothing is written.
TEST(OpeningProjects, AProjectHandedOverAtLaunchOpensBesideTheWindowAsCtrlODoes) {
    shell_test::TempDir dir;
    const fs::path file = dir.path / "Named.korvane";
    const std::string text = core::project_to_json(large_project("named", "Named", 500));
    ASSERT_TRUE(core::write_file_safely(file, text));
    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    auto view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
    vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        home_of(v).editor_open = false;
        opening_of(v).handed_over = 1;
    });
    auto [tx, rx] = base::Channel<fs::path>::unbounded();
    tx.send(file);
    Gate gate(t.app());
    auto task = t.app().foreground().spawn(app::open_files_task(rx, view.downgrade(), t.app()));
    t.run_ui_until_idle();
    EXPECT_EQ(opening_of(vexeltest::read_view(t.app(), view)).name, "Named.korvane");
    EXPECT_EQ(opening_of(vexeltest::read_view(t.app(), view)).handed_over, 1u);
    EXPECT_FALSE(home_of(vexeltest::read_view(t.app(), view)).editor_open)
        << "the named project was read on the window's thread";
    gate.release();
    t.run_until_parked();
    const app::Vexel& v = vexeltest::read_view(t.app(), view);
    EXPECT_EQ(project_of(v).id, "named");
    EXPECT_TRUE(home_of(v).editor_open);
    EXPECT_EQ(opening_of(v).handed_over, 0u);
    EXPECT_FALSE(opening_of(v).name);
    EXPECT_FALSE(fs::exists(fakes.store_dir / "named.json")) << "the open wrote the store copy";
    EXPECT_EQ(core::read_file_bytes(file).value_or(""), text);
}

// The frame that shows the handed-over project is the last one the open asks for: the count of the
// launch's opens still to come is not shown, so its fall draws nothing again.
TEST(OpeningProjects, AProjectHandedOverAtLaunchIsShownInOneFrameOnceItIsIn) {
    const fs::path file = fs::path(testing::TempDir()) / "OneFrame.korvane";
    ASSERT_TRUE(core::write_file_safely(file, core::project_to_json(large_project("oneframe", "One frame", 500))));
    MainFrame f({1440, 900});
    f.update([](app::Vexel& v) { opening_of(v).handed_over = 1; });
    std::size_t shown_in = 0;  // frames presented that show the project
    const gui::Subscription counting = f.kit.t.app().on_frame_presented([&](gui::WindowHandle) {
        if (home_of(f.vexel()).editor_open) ++shown_in;
    });
    auto [tx, rx] = base::Channel<fs::path>::unbounded();
    tx.send(file);
    auto task = f.kit.t.app().foreground().spawn(app::open_files_task(rx, f.view.downgrade(), f.kit.t.app()));
    f.kit.t.run_until_parked();
    ASSERT_EQ(project_of(f.vexel()).id, "oneframe");
    EXPECT_EQ(opening_of(f.vexel()).handed_over, 0u);
    EXPECT_EQ(shown_in, 1u) << "a frame was drawn again for what it does not show";
    fs::remove(file);
}

// A window made with a project the launch handed over says what it opens from its first frame: Home
// is never shown without the notice, for a project file or a medium, and the project (or the new
// project with the medium) follows.
TEST(OpeningProjects, AWindowStartedWithAHandedOverFileSaysWhatItOpensInItsFirstFrame) {
    struct Case {
        const char* name;
        bool project;
    };
    for (const Case c : {Case{"a project", true}, Case{"a medium", false}}) {
        SCOPED_TRACE(c.name);
        kittest::KitApp kit;
        shell_test::TempDir dir;
        const fs::path file = dir.path / (c.project ? "Named.korvane" : "clip.mp4");
        ASSERT_TRUE(core::write_file_safely(
            file, c.project ? core::project_to_json(large_project("named", "Named", 500)) : std::string("not read")));
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        fakes.app = &kit.t.app();
        auto view = app::new_test_vexel(kit.t.app(), core::new_project("Empty"), fakes);
        vexeltest::update_view(kit.t.app(), view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { home_of(v).editor_open = false; });
        auto [tx, rx] = base::Channel<fs::path>::unbounded();
        tx.send(file);
        // What follows the view (the raise of the program while the person waits, say) hears of the open.
        bool heard_opening = false;
        const gui::Subscription following = kit.t.app().observe(view.id(), [&](gui::App& a) {
            heard_opening |= opening_of(vexeltest::read_view(a, view)).name.has_value();
        });
        std::vector<bool> home_alone;  // for each frame presented, whether it showed Home with no notice
        const gui::Subscription frames = kit.t.app().on_frame_presented([&](gui::WindowHandle) {
            const app::Vexel& v = vexeltest::read_view(kit.t.app(), view);
            home_alone.push_back(!home_of(v).editor_open && !opening_of(v).name);
        });
        kit.t.open_window({.size = {1280, 800}}, [&](gui::Window&, gui::App& a) {
            view.update(a,
                        [&](app::Vexel& v, gui::Context<app::Vexel>& cx) { app::start_launch_opens(v, cx, a, rx, 1); });
            return vexeltest::window_view(view);
        });
        kit.t.run_until_parked();
        ASSERT_FALSE(home_alone.empty());
        EXPECT_EQ(std::ranges::count(home_alone, true), 0) << "a frame showed Home before the open";
        EXPECT_EQ(heard_opening, c.project);
        const app::Vexel& v = vexeltest::read_view(kit.t.app(), view);
        EXPECT_TRUE(home_of(v).editor_open);
        EXPECT_EQ(opening_of(v).handed_over, 0u);
        if (c.project) {
            EXPECT_EQ(project_of(v).id, "named");
        }
    }
}

TEST(OpeningProjects, AProjectFileOpensInTheBackgroundAndAClosedViewIsLeftAlone) {
    shell_test::TempDir dir;
    const fs::path file = dir.path / "Trip.korvane";
    core::Project doc = large_project("fromfile", "From a file", 500);
    ASSERT_TRUE(core::write_file_safely(file, core::project_to_json(doc)));

    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    auto make_view = [&] {
        auto view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
        vexeltest::update_view(t.app(), view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { home_of(v).editor_open = false; });
        return view;
    };
    {
        auto view = make_view();
        Gate gate(t.app());
        vexeltest::update_view(t.app(), view,
                               [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::open_path(v, file); });
        t.run_ui_until_idle();
        EXPECT_EQ(opening_of(vexeltest::read_view(t.app(), view)).name, "Trip.korvane");
        EXPECT_FALSE(home_of(vexeltest::read_view(t.app(), view)).editor_open);
        gate.release();
        t.run_until_parked();
        const app::Vexel& v = vexeltest::read_view(t.app(), view);
        EXPECT_TRUE(home_of(v).editor_open);
        EXPECT_EQ(project_of(v).id, "fromfile");
        EXPECT_EQ(project_of(v).clips.size(), 500u);
        t.advance_clock(app::autosave_delay);
        t.run_until_parked();
        EXPECT_FALSE(fs::exists(fakes.store_dir / "fromfile.json")) << "the open wrote the store copy";
    }
    {
        std::optional<gui::Entity<app::Vexel>> view = make_view();
        Gate gate(t.app());
        vexeltest::update_view(t.app(), *view,
                               [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::open_path(v, file); });
        t.run_ui_until_idle();
        view.reset();  // the window closed while the file was read
        gate.release();
        t.run_until_parked();  // the document arrives to nobody and is freed
    }
}

// What putting a document into the editor does with every clip (resolving overlaps, the clip index a
// frame reads) is done by the open's background job: the window only takes the result. What the pass
// moved is said, and nothing is written until the person saves; the save writes the resolved clips. A
// Cancel while the file is read leaves the store and the file as they were.
TEST(OpeningProjects, AFilesClipsAreResolvedAndIndexedOffTheWindowThreadAndSavedWhenThePersonSaves) {
    shell_test::TempDir dir;
    const fs::path file = dir.path / "Long.korvane";
    core::Project doc = large_project("longfile", "Long", 3000);
    doc.clips.at("clip000001").get_if<core::MediaClip>()->start = 0.5;  // over clip 0: resolved on open
    const std::string text = core::project_to_json(doc);
    ASSERT_TRUE(core::write_file_safely(file, text));

    gui::TestApp t;
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    {
        auto view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
        Gate gate(t.app());
        vexeltest::update_view(t.app(), view,
                               [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::open_path(v, file); });
        t.run_ui_until_idle();
        vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) { app::cancel_opening(v); });
        gate.release();
        t.run_until_parked();
        EXPECT_NE(project_of(vexeltest::read_view(t.app(), view)).id, "longfile");
        EXPECT_FALSE(fs::exists(fakes.store_dir / "longfile.json")) << "a cancelled open wrote the store";
        EXPECT_EQ(core::read_file_bytes(file).value_or(""), text);
    }
    auto view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
    vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::open_path(v, file); });
    t.run_until_parked();
    ASSERT_EQ(project_of(vexeltest::read_view(t.app(), view)).id, "longfile");
    // Clip 1 goes to a track of its own, and the main track closes the gap it left.
    EXPECT_TRUE(
        status_of(vexeltest::read_view(t.app(), view)).text.starts_with("2999 clips of this project were moved"))
        << status_of(vexeltest::read_view(t.app(), view)).text;
    t.advance_clock(app::autosave_delay);
    t.run_until_parked();
    EXPECT_FALSE(fs::exists(fakes.store_dir / "longfile.json")) << "the open wrote the store copy";
    EXPECT_EQ(core::read_file_bytes(file).value_or(""), text) << "the open wrote over the file";
    vexeltest::update_view(t.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { ASSERT_TRUE(app::save_project_now(v)); });
    const app::Vexel& v = vexeltest::read_view(t.app(), view);
    EXPECT_EQ(save_of(v).saved_revision, project_revision_of(v));
    EXPECT_FALSE(save_of(v).save_failed);
    const auto stored = app::project_store_load(store_of(v), "longfile");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->clips, project_of(v).clips);
    EXPECT_EQ(core::read_file_bytes(dir.path / "Long.korvane.bak").value_or(""), text);
    core::Project resolved = doc;
    ASSERT_GT(core::resolve_overlaps(resolved), 0u);
    // The clip moved off the overlap lands on a new track of a fresh id: compare under the open's id.
    for (core::Track& track : resolved.tracks) {
        if (core::find_track(doc, track.id)) continue;
        const auto opened = std::ranges::find(project_of(v).tracks, track.name, &core::Track::name);
        ASSERT_NE(opened, project_of(v).tracks.end()) << "the open made no track " << track.name;
        for (auto& [id, clip] : resolved.clips.edit_all())
            if (clip.track_id() == track.id) clip.set_track_id(opened->id);
        track.id = opened->id;
    }
    EXPECT_EQ(project_of(v).clips, resolved.clips) << "the overlap was not resolved";
    const auto index = app::current_clip_index(v);
    ASSERT_TRUE(index) << "the window has no index of the opened project";
    EXPECT_EQ(index->clip_count(), project_of(v).clips.size());
    EXPECT_EQ(stage_of(v).clip_indexes_built, 0u) << "the window thread walked the opened project's clips";
}

// An open writes nothing: a Save writes at once, going Home with no edit writes nothing, and an edit
// (its clips' too, in a document whose clips are read in pieces) is written by the autosave.
TEST(OpeningProjects, NothingIsWrittenUntilTheProjectIsSavedOrEdited) {
    struct Case {
        const char* what;
        void (*act)(app::Vexel&);
        bool at_once;  // written before the autosave's delay
        bool written;
    };
    const Case cases[] = {
        {"save", [](app::Vexel& v) { ASSERT_TRUE(app::save_project_now(v)); }, true, true},
        {"home", [](app::Vexel& v) { app::go_home(v); }, false, false},
        {"edit",
         [](app::Vexel& v) {
             app::change_project(v, [](core::Project& p) {
                 p.name = "Renamed";
                 core::Clip added = p.clips.at("clip007999");
                 added.common().id = "clip008000";
                 added.common().start = 8000.0;
                 p.clips.insert_or_assign("clip008000", std::move(added));
                 p.clips.erase("clip000100");
                 p.clips.at("clip003000").common().duration = 0.5;
             });
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell_test::TempDir dir;
        const fs::path file = dir.path / "Early.korvane";
        const core::Project doc = large_project("early", "Early", 8000);
        const std::string text = core::project_to_json(doc);
        ASSERT_TRUE(core::write_file_safely(file, text));
        ASSERT_GT(fs::file_size(file), 4u << 20);
        gui::TestApp t;
        app::VexelFakes fakes;
        fakes.store_dir = dir.path / "Projects";
        auto view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
        vexeltest::update_view(t.app(), view,
                               [&](app::Vexel& v, gui::Context<app::Vexel>&) { app::open_path(v, file); });
        t.run_until_parked();
        ASSERT_EQ(project_of(vexeltest::read_view(t.app(), view)).id, "early");
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { c.act(v); });
        t.run_until_parked();
        EXPECT_EQ(fs::exists(fakes.store_dir / "early.json"), c.at_once);
        // As the next frame the window draws does.
        vexeltest::update_view(t.app(), view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { app::schedule_autosave(v); });
        t.run_until_parked();
        t.advance_clock(app::autosave_delay);
        t.run_until_parked();
        const auto stored = app::project_store_load(app::ProjectStore{fakes.store_dir}, "early");
        ASSERT_EQ(stored.has_value(), c.written);
        if (!c.written) {
            EXPECT_EQ(core::read_file_bytes(file).value_or(""), text);
            continue;
        }
        EXPECT_EQ(stored->name, c.at_once ? "Early" : "Renamed");
        EXPECT_EQ(stored->clips.size(), 8000u);
        EXPECT_EQ(stored->clips.contains("clip008000"), !c.at_once);
        EXPECT_EQ(stored->clips.contains("clip000100"), c.at_once);
        if (c.at_once) {
            EXPECT_EQ(stored->clips, doc.clips);
        } else {
            EXPECT_EQ(stored->clips, project_of(vexeltest::read_view(t.app(), view)).clips);
            EXPECT_EQ(stored->clips.at("clip003000").duration(), 0.5);
        }
        const auto filed = core::read_file_bytes(file);
        ASSERT_TRUE(filed);
        EXPECT_EQ(core::project_from_json(*filed).value_or(core::Project{}).name, stored->name);
    }
}

// An open that leaves clips out (unusable lengths, ids given twice) says what it left out, and what
// closing the gap on the main track moved, in a sentence and writes nothing: the file stays as it was
// through the autosave's delay and going Home. The first save after an edit keeps the file it replaces
// as it was beside it and says where; later saves leave that copy alone.
TEST(OpeningProjects, AnOpenThatLeavesClipsOutWritesNothingAndItsFirstSaveKeepsTheFileAsItWas) {
    const std::string kept_note = " The file isn't changed until you save, and the save keeps a copy of it as it was.";
    struct Case {
        const char* what;
        bool stored;  // opened from Home, else as a project file
        int clips;
        std::vector<std::string> negative;        // clips given a negative length
        std::vector<std::string> given_as_first;  // clips whose id becomes clip000000's
        std::string said;
        std::size_t moved;  // clips after a left-out one on the main track, which close its gap
        bool edit;          // else the person goes Home
    };
    const std::vector<Case> cases{
        {"file, a negative length",
         false,
         3,
         {"clip000001"},
         {},
         "1 clip of this project was left out: its length was zero or less.",
         1,
         true},
        {"file, three clips of one id",
         false,
         4,
         {},
         {"clip000001", "clip000002"},
         "2 clips of this project were left out: each had the same id as another clip.",
         0,
         true},
        {"file read in pieces, both",
         false,
         8000,
         {"clip000005"},
         {"clip007999"},
         "1 clip of this project was left out: its length was zero or less. 1 clip of this project was left out: it "
         "had the same id as another clip.",
         7998,
         true},
        {"stored, three clips of one id",
         true,
         4,
         {},
         {"clip000002", "clip000003"},
         "2 clips of this project were left out: each had the same id as another clip.",
         0,
         true},
        {"stored, a negative length, then Home",
         true,
         3,
         {"clip000002"},
         {},
         "1 clip of this project was left out: its length was zero or less.",
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell_test::TempDir dir;
        const fs::path store_dir = dir.path / "Projects";
        fs::create_directories(store_dir);
        core::Project doc = large_project("odd", "Odd", c.clips);
        for (const std::string& id : c.negative) doc.clips.at(id).common().duration = -2.0;
        std::string text = core::project_to_json(doc);
        for (const std::string& id : c.given_as_first)
            for (std::size_t at = text.find('"' + id + '"'); at != std::string::npos; at = text.find('"' + id + '"'))
                text.replace(at, id.size() + 2, "\"clip000000\"");
        const fs::path file = c.stored ? store_dir / "odd.json" : dir.path / "Odd.korvane";
        ASSERT_TRUE(core::write_file_safely(file, text));
        const fs::path kept = c.stored ? store_dir / "odd.json.bak" : dir.path / "Odd.korvane.bak";

        gui::TestApp t;
        auto view = opened_in_a_new_view(t, store_dir, c.stored, "odd", file);
        ASSERT_EQ(project_of(vexeltest::read_view(t.app(), view)).id, "odd");
        const std::size_t left = std::size_t(c.clips) - c.negative.size() - c.given_as_first.size();
        EXPECT_EQ(project_of(vexeltest::read_view(t.app(), view)).clips.size(), left);
        const std::string moved =
            c.moved == 0   ? ""
            : c.moved == 1 ? " 1 clip of this project was moved, so that no clip lies over another or before the start "
                             "and the main track has no gaps."
                           : fmt::format(
                                 " {} clips of this project were moved, so that no clip lies over another or "
                                 "before the start and the main track has no gaps.",
                                 c.moved);
        EXPECT_EQ(status_of(vexeltest::read_view(t.app(), view)).text,
                  c.said + moved + " Everything else opened." + kept_note);
        // Each frame the window draws asks for the autosave.
        const auto frame = [&] {
            vexeltest::update_view(t.app(), view,
                                   [](app::Vexel& v, gui::Context<app::Vexel>&) { app::schedule_autosave(v); });
            t.run_until_parked();
            t.advance_clock(app::autosave_delay);
            t.run_until_parked();
        };
        for (int i = 0; i < 3; ++i) frame();
        const auto holds = [&](const fs::path& at) { return core::read_file_bytes(at).value_or("") == text; };
        EXPECT_TRUE(holds(file)) << "the open wrote over the file";
        EXPECT_EQ(fs::exists(store_dir / "odd.json"), c.stored) << "the open wrote the store copy";
        if (!c.edit) {
            vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) { app::go_home(v); });
            t.run_until_parked();
            EXPECT_TRUE(holds(file)) << "going Home wrote over the file";
            EXPECT_FALSE(fs::exists(kept));
            continue;
        }
        const auto rename = [&](const char* name) {
            vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                app::change_project(v, [&](core::Project& p) { p.name = name; });
            });
            frame();
        };
        rename("Edited");
        const auto written = app::project_store_load(app::ProjectStore{store_dir}, "odd");
        ASSERT_TRUE(written);
        EXPECT_EQ(written->name, "Edited");
        EXPECT_EQ(written->clips.size(), left);
        if (!c.stored) {
            EXPECT_EQ(core::project_from_json(core::read_file_bytes(file).value_or("")).value_or(core::Project{}).name,
                      "Edited");
        }
        EXPECT_TRUE(holds(kept)) << "the file as it was is not kept";
        const std::size_t dropped = c.negative.size() + c.given_as_first.size();
        const std::string saved =
            (dropped == 1 ? std::string("Saved without the clip the open left out")
                          : fmt::format("Saved without the {} clips the open left out", dropped)) +
            (c.moved > 0 ? ", and with what else it changed." : ".");
        EXPECT_EQ(status_of(vexeltest::read_view(t.app(), view)).text,
                  saved + (c.stored ? " The project as it was is kept in the projects folder as “odd.json.bak”."
                                    : " The file as it was is kept as “Odd.korvane.bak”."));
        rename("Edited again");
        EXPECT_TRUE(holds(kept)) << "a later save replaced the kept file";
        EXPECT_FALSE(fs::exists(c.stored ? store_dir / "Odd.korvane.bak" : store_dir / "odd.json.bak"));
    }
}

// Every way a project is opened hands the window the settled project its overlap pass left beside the
// window, so the first edit, as every later one, looks only at what it changed; a pass that changed
// something leaves none, and the first edit looks at the whole project.
TEST(OpeningProjects, EveryOpenHandsTheWindowTheSettledProjectItsPassLeft) {
    struct Case {
        const char* what;
        bool stored;
        int clips;
        bool overlap;  // the open's pass moves a clip
    };
    const Case cases[] = {{"stored", true, 3000, false},
                          {"file", false, 3000, false},
                          {"file read in pieces", false, 8000, false},
                          {"stored, a clip moved by the pass", true, 3000, true},
                          {"file, a clip moved by the pass", false, 3000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell_test::TempDir dir;
        const fs::path store_dir = dir.path / "Projects";
        fs::create_directories(store_dir);
        core::Project doc = large_project("settled", "Settled", c.clips);
        if (c.overlap) doc.clips.at("clip000001").get_if<core::MediaClip>()->start = 0.5;
        const fs::path file = c.stored ? store_dir / "settled.json" : dir.path / "Settled.korvane";
        ASSERT_TRUE(core::write_file_safely(file, core::project_to_json(doc)));
        gui::TestApp t;
        auto view = opened_in_a_new_view(t, store_dir, c.stored, "settled", file);
        const app::Vexel& v = vexeltest::read_view(t.app(), view);
        ASSERT_EQ(project_of(v).id, "settled");
        EXPECT_EQ(edit_of(v).settled_overlaps.has_value(), !c.overlap) << "the open handed over no settled project";
        if (edit_of(v).settled_overlaps) {
            EXPECT_TRUE(edit_of(v).settled_overlaps->clips == project_of(v).clips);
            EXPECT_EQ(edit_of(v).settled_overlaps->tracks, project_of(v).tracks);
        }
    }
}

}  // namespace
}  // namespace opening_test
