#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "app/shell/data_dir.hpp"
#include "app/shell/demo.hpp"
#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/renames.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/templates/saved_editor.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/project_caps.hpp"
#include "core/ops/queries.hpp"
#include "gui/test_app.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/poll.hpp"
#include "gui/tests/probes.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace projects_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* fake_now = "2025-06-01T12:00:00.000Z";
constexpr const char* old_time = "2024-01-01T00:00:00.000Z";

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "korvane-projects-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string read(const fs::path& p) { return core::read_file_bytes(p).value_or("<unreadable>"); }

// The editor's own quit hook, its saving step alone: it does nothing once the view is gone.
void save_on_quit(gui::App& app, gui::WeakEntity<app::Vexel> view) {
    app.on_app_quit([view = std::move(view)](gui::App& a) {
           (void)app::with_vexel(a, view, [](app::Vexel& v) { app::save_before_quit(v); });
       })
        .detach();
}
void write(const fs::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

// A project with one medium, so it counts as worth saving.
core::Project with_media(std::string name = "Trip") {
    core::Project p = core::new_project(std::move(name));
    p.updated_at = old_time;
    core::Asset a;
    a.id = "clipA";
    a.name = "a.mp4";
    a.src = "local:a.mp4";
    p.assets.emplace(a.id, a);
    return p;
}

// Answers each file window with what the test set, or with no answer at all.
struct FakeFileWindows final : app::FileWindows {
    std::vector<platform::NewPathOptions> asked_new;
    std::vector<platform::OpenPathsOptions> asked_open;
    std::optional<platform::PathAnswer> new_answer;
    std::optional<platform::PathsAnswer> paths_answer;
    std::vector<fs::path> revealed;

    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions options) override {
        asked_new.push_back(std::move(options));
        auto [tx, rx] = gui::one_shot<platform::PathAnswer>();
        if (new_answer) tx.send(*new_answer);
        return std::move(rx);
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) override {
        asked_open.push_back(std::move(options));
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        if (paths_answer) tx.send(*paths_answer);
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path& path) override {
        revealed.push_back(path);
        return std::nullopt;
    }
};

app::VexelFakes fakes_for(const fs::path& store_dir) {
    app::VexelFakes f;
    f.store_dir = store_dir;
    f.now_iso8601 = [] { return std::string(fake_now); };
    f.local_hour_minute = [] { return std::pair<std::uint16_t, std::uint16_t>{9, 41}; };
    return f;
}

// ----- saving -----

TEST(SaveIfChanged, WritesOnlyWhatNeedsWriting) {
    struct Row {
        const char* name;
        std::function<void(app::Vexel&)> setup;
        bool written;
        const char* updated_at;  // of the stored document
    };
    const std::vector<Row> rows{
        {"empty project", [](app::Vexel& v) { project_of(v) = core::new_project("E"), ++project_revision_of(v); },
         false, ""},
        {"on Home", [](app::Vexel& v) { home_of(v).editor_open = false, ++project_revision_of(v); }, false, ""},
        {"template preview",
         [](app::Vexel& v) {
             template_preview_of(v) = app::TemplatePreview{"travel", {}, false, std::nullopt}, ++project_revision_of(v);
         },
         false, ""},
        {"unchanged, never stored", [](app::Vexel&) {}, false, ""},
        {"unchanged, stored",
         [](app::Vexel& v) {
             core::Project stale = project_of(v);
             stale.name = "Stale";
             ASSERT_TRUE(app::project_store_save(store_of(v), stale));
         },
         true, old_time},
        {"changed", [](app::Vexel& v) { ++project_revision_of(v); }, true, fake_now},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir t;
        app::TestView v = app::TestView(with_media(), fakes_for(t.path));
        row.setup(v);
        const fs::path stored = t.path / (project_of(v).id + ".json");
        app::save_if_changed(v);
        EXPECT_EQ(fs::exists(stored), row.written);
        EXPECT_EQ(save_of(v).saved_revision, project_revision_of(v));
        if (row.written) {
            EXPECT_EQ(app::project_store_load(store_of(v), project_of(v).id)->updated_at, row.updated_at);
            EXPECT_EQ(app::project_store_load(store_of(v), project_of(v).id)->name, "Trip");
            EXPECT_EQ(save_of(v).last_saved_at, (std::pair<std::uint16_t, std::uint16_t>{9, 41}));
        }
    }
}

TEST(SaveNow, AFailedWriteKeepsTheOldDocumentAndTheProjectUnsaved) {
    TempDir t;
    app::TestView v = app::TestView(with_media("Old"), fakes_for(t.path));
    ASSERT_TRUE(app::save_project_now(v));
    const std::string before = read(t.path / (project_of(v).id + ".json"));

    project_of(v).name = "New";
    ++project_revision_of(v);
    // The temp name taken by a folder makes every write fail, whatever the user may write.
    const fs::path blocker = app::store_temp_path(store_of(v), project_of(v).id);
    fs::create_directory(blocker);
    EXPECT_FALSE(app::save_project_now(v));
    EXPECT_TRUE(save_of(v).save_failed);
    EXPECT_NE(save_of(v).saved_revision, project_revision_of(v));
    EXPECT_EQ(read(t.path / (project_of(v).id + ".json")), before);
    EXPECT_EQ(app::project_store_load(store_of(v), project_of(v).id)->name, "Old");

    app::save_draft(v);
    EXPECT_EQ(status_of(v).text, app::project_texts::draft_failed);

    // Still unsaved: going Home writes it once it can.
    fs::remove(blocker);
    app::go_home(v);
    EXPECT_FALSE(save_of(v).save_failed);
    EXPECT_EQ(app::project_store_load(store_of(v), project_of(v).id)->name, "New");
    EXPECT_FALSE(home_of(v).editor_open);
    ASSERT_EQ(home_of(v).home_projects.size(), 1u);  // a window-free view reloads the lists at once
    EXPECT_EQ(home_of(v).home_projects[0].name, "New");
}

TEST(SaveDraft, SaysWhatHappened) {
    TempDir t;
    app::TestView v = app::TestView(core::new_project("E"), fakes_for(t.path));
    app::save_draft(v);
    EXPECT_EQ(status_of(v).text, app::project_texts::nothing_to_save);
    project_of(v) = with_media();
    template_preview_of(v) = app::TemplatePreview{};
    app::save_draft(v);
    EXPECT_EQ(status_of(v).text, app::project_texts::preview_only);
    template_preview_of(v).reset();
    app::save_draft(v);
    EXPECT_EQ(status_of(v).text, app::project_texts::draft_saved);
    EXPECT_EQ(app::project_store_load(store_of(v), project_of(v).id)->updated_at, fake_now);
}

// ----- the saved view -----

TEST(ViewState, WrittenWithEverySaveAndReadBackByItsRules) {
    TempDir t;
    core::Project p = with_media();
    core::MediaClip c;
    c.id = "c1";
    c.track_id = p.tracks[1].id;
    c.asset_id = "clipA";
    c.duration = 10;
    p.clips.emplace("c1", core::Clip(c));
    app::TestView v = app::TestView(p, fakes_for(t.path));
    playback_of(v).playhead = 4.5;
    timeline_of(v).timeline_zoom = 0.1f;
    timeline_of(v).timeline_scroll_x = 12.0f;
    panels_of(v).mode = app::EditorMode::Advanced;
    panels_of(v).panel = "words";
    ASSERT_TRUE(app::save_project_now(v));
    const std::string text = read(t.path / (p.id + ".json"));
    EXPECT_NE(
        text.find("\"view\": {\n    \"playhead\": 4.5,\n    \"zoom\": 0.10000000149011612,\n    \"scrollX\": 12.0,\n"
                  "    \"mode\": \"advanced\",\n    \"panel\": \"words\"\n  }"),
        std::string::npos)
        << text;

    struct Case {
        const char* view;
        double playhead;
        float zoom;
        bool fit;
        app::EditorMode mode;
        const char* panel;
    };
    for (const Case k : {
             // A stored zoom is held to 1..400 pixels per second, in double before it is narrowed.
             Case{R"({"playhead": 4.5, "zoom": 0.5, "scrollX": -3, "mode": "advanced", "panel": "voice"})", 4.5, 1.0f,
                  false, app::EditorMode::Advanced, "voice"},
             Case{R"({"zoom": 1e300, "scrollX": 1e300})", 0, 400.0f, false, app::EditorMode::Simple, "media"},
             Case{R"({"playhead": 99, "zoom": 0, "scrollX": 3, "mode": "Advanced", "panel": "Words"})", 10, 60.0f, true,
                  app::EditorMode::Simple, "media"},
             Case{R"({"playhead": -2, "zoom": 2})", 0, 60.0f, true, app::EditorMode::Simple, "media"},
             Case{R"("not an object")", 0, 60.0f, true, app::EditorMode::Simple, "media"},
         }) {
        SCOPED_TRACE(k.view);
        std::string doc = core::project_to_json(p);
        doc.insert(doc.rfind('}'), std::string(",\n  \"view\": ") + k.view);
        auto read_back = core::project_from_json(doc);
        ASSERT_TRUE(read_back) << read_back.error();
        app::TestView w = app::TestView(core::new_project("x"), fakes_for(t.path / "other"));
        app::adopt_project(w, std::move(*read_back));
        EXPECT_EQ(playback_of(w).playhead, k.playhead);
        EXPECT_EQ(timeline_of(w).timeline_zoom, k.zoom);
        EXPECT_EQ(timeline_of(w).pending_fit, k.fit);
        EXPECT_GE(timeline_of(w).timeline_scroll_x, 0.0f);
        EXPECT_EQ(panels_of(w).mode, k.mode);
        EXPECT_EQ(panels_of(w).panel, k.panel);
    }
}

TEST(Adopt, SavesTheChangedProjectFirstAndStartsAfresh) {
    TempDir t;
    app::TestView v = app::TestView(with_media("First"), fakes_for(t.path));
    const std::string first_id = project_of(v).id;
    project_revision_of(v) = 5;
    app::UndoEntry entry;
    entry.rest = core::Project{};
    history_of(v).undo.push_back(std::move(entry));
    selection_of(v).selected_clip = "x";
    playback_of(v).playing = true;
    playback_of(v).playback_rate = 2.0;
    save_of(v).save_failed = true;
    edit_of(v).settled_overlaps = core::SettledOverlaps{project_of(v).clips, project_of(v).tracks, 0.0};
    app::adopt_project(v, with_media("Second"));
    EXPECT_EQ(app::project_store_load(store_of(v), first_id)->name, "First");
    // Nothing of the old project is held for the overlap pass.
    EXPECT_TRUE(!edit_of(v).settled_overlaps || edit_of(v).settled_overlaps->tracks == project_of(v).tracks);
    EXPECT_EQ(project_of(v).name, "Second");
    EXPECT_EQ(project_revision_of(v), 0u);
    EXPECT_EQ(save_of(v).saved_revision, 0u);
    EXPECT_FALSE(save_of(v).save_failed);
    EXPECT_FALSE(save_of(v).last_saved_at);
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_FALSE(selection_of(v).selected_clip);
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_EQ(playback_of(v).playback_rate, 1.0);
    EXPECT_TRUE(timeline_of(v).pending_fit);
    EXPECT_TRUE(home_of(v).editor_open);

    // Edits made in a template preview are never written.
    template_preview_of(v) = app::TemplatePreview{"travel", {}, false, std::nullopt};
    project_of(v).name = "Previewed";
    ++project_revision_of(v);
    const std::string second_id = project_of(v).id;
    app::adopt_project(v, with_media("Third"));
    EXPECT_FALSE(template_preview_of(v));
    EXPECT_FALSE(app::project_store_exists(store_of(v), second_id));
}

// ----- Save and Save As through the file windows -----

struct SaveAsFixture : ::testing::Test {
    TempDir t;
    gui::TestApp test_app;
    std::shared_ptr<FakeFileWindows> windows = std::make_shared<FakeFileWindows>();
    gui::Entity<app::Vexel> view;

    void SetUp() override {
        app::VexelFakes f = fakes_for(t.path / "store");
        f.file_windows = windows;
        f.documents_folder = t.path / "Documents";
        fs::create_directories(t.path / "Documents");
        view = app::new_test_vexel(test_app.app(), with_media("My video: part 2"), std::move(f));
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        test_app.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(test_app.app(), view); }
};

// A Save As window answered from a thread of its own, as the system's are, once the test lets the
// person answer.
struct WaitingFileWindows final : app::FileWindows, app::WatchedFileWindows {
    mutable std::mutex m;
    std::condition_variable cv;
    std::optional<fs::path> chosen;
    bool open = false;
    std::vector<gui::OneShotSender<bool>> waiting;
    std::thread person;

    ~WaitingFileWindows() override {
        answer(fs::path());
        if (person.joinable()) person.join();
    }
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        auto [tx, rx] = gui::one_shot<platform::PathAnswer>();
        open = true;
        person = std::thread([this, tx = std::move(tx)]() mutable {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return chosen.has_value(); });
            const fs::path path = *chosen;
            lock.unlock();
            tx.send(platform::PathAnswer(std::optional<fs::path>(path)));
            lock.lock();
            open = false;
            std::vector<gui::OneShotSender<bool>> told = std::move(waiting);
            lock.unlock();
            for (auto& s : told) s.send(true);
        });
        return std::move(rx);
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions) override {
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
    bool showing() const override {
        std::lock_guard lock(m);
        return open;
    }
    gui::OneShot<bool> closed() override {
        auto [tx, rx] = gui::one_shot<bool>();
        std::lock_guard lock(m);
        if (open) waiting.push_back(std::move(tx));
        else tx.send(true);
        return std::move(rx);
    }
    void answer(const fs::path& path) {
        std::lock_guard lock(m);
        if (!chosen) chosen = path;
        cv.notify_all();
    }
};

// Ctrl+Q while Save As waits for the person: the editor keeps answering, and quits only once the
// answer is taken, its file written.
TEST(QuitWithAFileWindowOpen, WaitsForTheAnswerWithTheEditorAnswering) {
    TempDir t;
    gui::TestApp test_app;
    auto windows = std::make_shared<WaitingFileWindows>();
    app::VexelFakes f = fakes_for(t.path / "store");
    f.file_windows = windows;
    f.documents_folder = t.path;
    gui::Entity<app::Vexel> view = app::new_test_vexel(test_app.app(), with_media("Trip"), std::move(f));
    const auto act = [&](const std::function<void(app::Vexel&, gui::App&)>& fn) {
        view.update(test_app.app(), [&](app::Vexel& v, gui::Context<app::Vexel>& cx) { fn(v, cx.app()); });
        test_app.run_until_parked();
    };
    act([](app::Vexel& v, gui::App&) { app::save_project_as(v); });
    ASSERT_TRUE(windows->showing());
    act([](app::Vexel& v, gui::App& a) { app::request_quit(v, a); });
    EXPECT_FALSE(gui::TestProbe::quit_requested(test_app.app()));
    act([](app::Vexel& v, gui::App&) { app::set_status_str(v, "still here"); });
    EXPECT_EQ(status_of(vexeltest::read_view(test_app.app(), view)).text, "still here");

    windows->answer(t.path / "Kept.korvane");
    windows->person.join();
    test_app.run_until_parked();
    EXPECT_TRUE(fs::exists(t.path / "Kept.korvane"));
    EXPECT_EQ(app::project_file_of(project_of(vexeltest::read_view(test_app.app(), view))), t.path / "Kept.korvane");
    EXPECT_TRUE(gui::TestProbe::quit_requested(test_app.app()));
}

// A stand-in for the writer of saves: each write off the UI thread waits until the test lets it go
// (one on the UI thread would wait on the test itself, so it writes at once); every write is noted.
struct HeldWriter {
    std::mutex m;
    std::condition_variable cv;
    std::thread::id ui = std::this_thread::get_id();
    bool let_go = false;
    bool fail = false;
    std::vector<std::size_t> markers;  // the markers of each copy, as its write started
    std::vector<bool> on_ui;
    int writing = 0;
    int most_at_once = 0;

    app::StoreResult<void> operator()(const app::ProjectStore& store, const core::Project& p, std::uint64_t ticket) {
        std::unique_lock lock(m);
        markers.push_back(p.markers.size());
        on_ui.push_back(std::this_thread::get_id() == ui);
        most_at_once = std::max(most_at_once, ++writing);
        cv.notify_all();
        if (!on_ui.back()) cv.wait(lock, [&] { return let_go; });
        const bool failing = fail;
        lock.unlock();
        auto saved = failing ? app::StoreResult<void>(std::unexpected(app::StoreError{app::StoreErrorKind::Io, "full"}))
                             : app::save_project_files(store, p, ticket);
        lock.lock();
        --writing;
        return saved;
    }
    void wait_for_writes(std::size_t n) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return markers.size() >= n; });
    }
    void release() {
        std::lock_guard lock(m);
        let_go = true;
        cv.notify_all();
    }
    void set(bool failing, bool letting_go) {
        std::lock_guard lock(m);
        fail = failing;
        let_go = letting_go;
    }
};

// Ctrl+S on a project with a file: the window answers before the write is done, saves asked meanwhile
// are written after it, in order, and the sentence says how it went once it has.
TEST(SaveBeside, CtrlSReturnsBeforeTheWriteAndSavesKeepTheirOrder) {
    TempDir t;
    gui::TestApp test_app;
    auto writer = std::make_shared<HeldWriter>();
    app::VexelFakes f = fakes_for(t.path / "store");
    f.write_project = [writer](const app::ProjectStore& s, const core::Project& p, std::uint64_t ticket) {
        return (*writer)(s, p, ticket);
    };
    core::Project trip = with_media("Trip");
    const fs::path file = t.path / "Trip.korvane";
    trip.extra.set("projectFile", core::JsonValue(file.string()));
    gui::Entity<app::Vexel> view = app::new_test_vexel(test_app.app(), trip, std::move(f));
    const auto act = [&](const std::function<void(app::Vexel&)>& fn) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { fn(v); });
    };
    const auto mark = [](app::Vexel& v, const char* id) {
        app::edit_with_undo(v, [&](core::Project& p) {
            p.markers.push_back(core::Marker{id, 1.0, "", "#ffffff", {}});
        });
    };
    const app::Vexel& seen = vexeltest::read_view(test_app.app(), view);

    act([&](app::Vexel& v) {
        mark(v, "first");
        app::save_project_action(v);
        EXPECT_EQ(status_of(v).text, "");
    });
    writer->wait_for_writes(1);
    EXPECT_FALSE(writer->on_ui[0]);
    EXPECT_FALSE(fs::exists(file));
    // Edits and another Ctrl+S while the first copy is still being written.
    act([&](app::Vexel& v) {
        mark(v, "second");
        app::save_project_action(v);
        mark(v, "third");
        app::save_project_action(v);
    });
    test_app.run_ui_until_idle();
    EXPECT_EQ(writer->markers.size(), 1u);
    EXPECT_NE(save_of(seen).saved_revision, project_revision_of(seen));
    writer->release();
    test_app.run_until_parked();
    // One write at a time, the later copy after the earlier, and the file holds the newest.
    EXPECT_EQ(writer->markers, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(writer->most_at_once, 1);
    const auto saved = core::project_from_json(read(file));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->markers.size(), 3u);
    EXPECT_EQ(status_of(seen).text, "Saved to Trip.korvane");
    EXPECT_EQ(save_of(seen).saved_revision, project_revision_of(seen));
    EXPECT_FALSE(save_of(seen).save_failed);

    // A write that fails says so once it has, and the project stays unsaved.
    writer->set(true, true);
    act([&](app::Vexel& v) {
        mark(v, "fourth");
        app::save_project_action(v);
    });
    test_app.run_until_parked();
    EXPECT_EQ(status_of(seen).text, fmt::format("Couldn't save to {}.", file.string()));
    EXPECT_TRUE(save_of(seen).save_failed);

    // Quitting while a copy is out waits for it, then writes what came after: nothing is lost.
    writer->set(false, false);
    const std::size_t written = writer->markers.size();
    act([&](app::Vexel& v) {
        mark(v, "fifth");
        app::save_project_action(v);
    });
    writer->wait_for_writes(written + 1);
    std::thread later([&] { writer->release(); });
    act([&](app::Vexel& v) {
        mark(v, "sixth");
        EXPECT_TRUE(app::ready_to_quit(v));
    });
    later.join();
    test_app.run_until_parked();
    const auto at_quit = core::project_from_json(read(file));
    ASSERT_TRUE(at_quit);
    EXPECT_EQ(at_quit->markers.size(), 6u);
    EXPECT_FALSE(save_of(seen).save_failed);
}

// Sets an environment variable for one scope and puts the old value back.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> kept;
    ScopedEnv(std::string n, const std::optional<std::string>& value) : name(std::move(n)) {
        if (const char* old = std::getenv(name.c_str())) kept = old;
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (kept) setenv(name.c_str(), kept->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// A project without a file of its own is offered the documents folder, whatever folder a file was
// last chosen in (an export elsewhere does not move it); with no documents folder, the folder the
// editor runs in.
TEST_F(SaveAsFixture, SaveAsOffersTheDocumentsFolderElseTheCurrentFolder) {
    act([&](app::Vexel& v) { app::save_project_as(v); });
    ASSERT_EQ(windows->asked_new.size(), 1u);
    EXPECT_EQ(windows->asked_new[0].folder, t.path / "Documents");

    const fs::path elsewhere = t.path / "Elsewhere";
    fs::create_directories(elsewhere);
    act([&](app::Vexel& v) {
        app::finish_save_as(v, elsewhere / "Other.txt");
        project_of(v).extra.remove("projectFile");
        app::save_project_as(v);
    });
    EXPECT_EQ(windows->asked_new.back().folder, t.path / "Documents");

    fs::remove_all(t.path / "Documents");
    const fs::path home = t.path / "home";
    fs::create_directories(home);
    ScopedEnv env("HOME", home.string());
    act([](app::Vexel& v) { app::save_project_as(v); });
    EXPECT_EQ(windows->asked_new.back().folder, fs::current_path());
}

// The Export window starts in the Videos folder, else Downloads, else the home folder, else the
// temporary folder; the documents folder does not come into it.
TEST_F(SaveAsFixture, ExportStartsInVideosThenDownloadsThenHomeThenTheTemporaryFolder) {
    const fs::path video = testsupport::video_file({});
    act([&](app::Vexel& v) {
        core::Asset a;
        a.id = "real";
        a.name = "real.mp4";
        a.src = video.string();
        a.kind = core::AssetKind::Video;
        a.duration = 1.0;
        project_of(v).assets.insert_or_assign(a.id, a);
        core::MediaClip c;
        c.id = "c1";
        c.track_id = project_of(v).tracks[1].id;
        c.duration = 1.0;
        c.asset_id = a.id;
        project_of(v).clips.insert_or_assign(c.id, core::Clip(c));
    });
    const fs::path home = t.path / "profile";
    const fs::path config = t.path / "config";
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Vids\"\nXDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n";
    struct Row {
        const char* what;
        bool videos, downloads;
        std::optional<std::string> home_value;
        fs::path expected;
    };
    const Row rows[] = {
        {"both folders", true, true, home.string(), home / "Vids"},
        {"no Videos", false, true, home.string(), home / "Dl"},
        {"neither", false, false, home.string(), home},
        {"no home", false, false, std::string(), app::temp_dir()},
    };
    ScopedEnv config_env("XDG_CONFIG_HOME", config.string());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(home);
        fs::create_directories(home);
        if (row.videos) fs::create_directories(home / "Vids");
        if (row.downloads) fs::create_directories(home / "Dl");
        {
            ScopedEnv home_env("HOME", row.home_value);
            act([](app::Vexel& v) { app::open_save_window(v); });
        }
        ASSERT_FALSE(windows->asked_new.empty());
        EXPECT_EQ(windows->asked_new.back().folder, row.expected);
        windows->asked_new.clear();
    }
}

TEST_F(SaveAsFixture, SaveWithoutAFileAsksForOneAndForcesTheExtension) {
    windows->new_answer = platform::PathAnswer(std::optional(t.path / "Trip.KORVANE"));
    act([](app::Vexel& v) { app::save_project(v); });
    ASSERT_EQ(windows->asked_new.size(), 1u);
    EXPECT_EQ(windows->asked_new[0].suggested_name, "My video- part 2.korvane");
    EXPECT_EQ(windows->asked_new[0].folder, t.path / "Documents");
    const fs::path file = t.path / "Trip.korvane";
    EXPECT_EQ(status_of(vexel()).text,
              "Saved as Trip.korvane. It keeps itself up to date as you edit; double-click it to carry on later.");
    EXPECT_EQ(read(file), read(t.path / "store" / (project_of(vexel()).id + ".json")));
    EXPECT_FALSE(fs::exists(t.path / "Trip.KORVANE"));

    // Save now writes both, without a window; Save As offers the file's own folder.
    act([](app::Vexel& v) {
        project_of(v).name = "Renamed";
        ++project_revision_of(v);
        app::save_project(v);
    });
    EXPECT_EQ(status_of(vexel()).text, "Saved to Trip.korvane");
    EXPECT_EQ(windows->asked_new.size(), 1u);
    EXPECT_EQ(core::project_from_json(read(file))->name, "Renamed");
    windows->new_answer.reset();
    act([](app::Vexel& v) { app::save_project_as(v); });
    EXPECT_EQ(windows->asked_new.back().folder, t.path);
}

TEST_F(SaveAsFixture, CancelErrorAndFailedWrite) {
    act([](app::Vexel& v) { status_of(v).text = "before"; });
    act([](app::Vexel& v) { app::save_project_as(v); });  // no answer: the window was dropped
    windows->new_answer = platform::PathAnswer(std::optional<fs::path>());
    act([](app::Vexel& v) { app::save_project_as(v); });  // cancelled
    EXPECT_EQ(status_of(vexel()).text, "before");
    EXPECT_FALSE(project_of(vexel()).extra.contains("projectFile"));

    windows->new_answer = platform::PathAnswer(std::unexpected(std::string("no display")));
    act([](app::Vexel& v) { app::save_project_as(v); });
    EXPECT_EQ(status_of(vexel()).text, "The file window couldn't open (no display).");

    const fs::path missing = t.path / "gone" / "clip.mp4";
    windows->new_answer = platform::PathAnswer(std::optional(missing));
    act([](app::Vexel& v) { app::save_project_as(v); });
    EXPECT_EQ(status_of(vexel()).text, "Couldn't save to " + (t.path / "gone" / "clip.korvane").string() + ".");
    EXPECT_FALSE(project_of(vexel()).extra.contains("projectFile"));
    EXPECT_TRUE(save_of(vexel()).save_failed);
}

TEST_F(SaveAsFixture, SaveOnHomeDoesNothingAndTheProjectsFolderIsShown) {
    act([](app::Vexel& v) {
        home_of(v).editor_open = false;
        app::save_project_action(v);
        app::show_projects_folder(v);
    });
    EXPECT_TRUE(windows->asked_new.empty());
    ASSERT_EQ(windows->revealed.size(), 1u);
    EXPECT_EQ(windows->revealed[0], t.path / "store");
    EXPECT_TRUE(fs::is_directory(t.path / "store"));
    act([&](app::Vexel& v) {
        project_of(v).extra.set("projectFile", core::JsonValue((t.path / "Trip.korvane").string()));
        app::show_projects_folder(v);
    });
    EXPECT_EQ(windows->revealed.back(), t.path / "Trip.korvane");
}

TEST_F(SaveAsFixture, OpenWindowOpensOnlyTheFirstChoice) {
    core::Project a = with_media("A");
    core::Project b = with_media("B");
    write(t.path / "a.korvane", core::project_to_json(a));
    write(t.path / "b.korvane", core::project_to_json(b));
    windows->paths_answer =
        platform::PathsAnswer(std::optional(std::vector<fs::path>{t.path / "a.korvane", t.path / "b.korvane"}));
    act([](app::Vexel& v) { app::open_project_window(v); });
    ASSERT_EQ(windows->asked_open.size(), 1u);
    EXPECT_FALSE(windows->asked_open[0].multiple);
    EXPECT_EQ(windows->asked_open[0].prompt, "Open");
    EXPECT_EQ(project_of(vexel()).name, "A");
    EXPECT_FALSE(app::project_store_exists(store_of(vexel()), b.id));

    // Paths queued for the running editor open one after another, in order.
    std::vector<std::string> opened;
    act([&](app::Vexel& v) {
        home_of(v).on_project_opened.push_back([&](app::Vexel& x) { opened.push_back(project_of(x).name); });
    });
    auto [tx, rx] = base::Channel<fs::path>::unbounded();
    auto task = test_app.app().foreground().spawn(app::open_files_task(rx, view.downgrade(), test_app.app()));
    tx.send(t.path / "b.korvane");
    tx.send(t.path / "a.korvane");
    test_app.run_until_parked();
    EXPECT_EQ(project_of(vexel()).name, "A");
    EXPECT_EQ(opened, (std::vector<std::string>{"B", "A"}));
    { auto drop = std::move(tx); }
    test_app.run_until_parked();
    EXPECT_TRUE(task.done());
}

// ----- opening paths -----

TEST(OpenPath, ProjectFilesJsonMediaAndGarbage) {
    TempDir t;
    app::TestView v = app::TestView(with_media("Open"), fakes_for(t.path / "store"));
    const std::string first_id = project_of(v).id;
    ++project_revision_of(v);

    // A ".korvane" file that was moved: it now belongs where it was opened from, and is rewritten there.
    core::Project trip = with_media("Trip");
    trip.extra.set("projectFile", core::JsonValue("/elsewhere/Trip.korvane"));
    write(t.path / "Trip.korvane", core::project_to_json(trip));
    const std::string trip_text = core::project_to_json(trip);
    app::open_path(v, t.path / "Trip.korvane");
    EXPECT_EQ(app::project_store_load(store_of(v), first_id)->name, "Open");  // the old one was saved first
    EXPECT_EQ(project_of(v).name, "Trip");
    EXPECT_EQ(app::project_file_of(project_of(v)), t.path / "Trip.korvane");
    // The open writes nothing; the save does, to where it was opened from.
    EXPECT_EQ(read(t.path / "Trip.korvane"), trip_text);
    EXPECT_FALSE(app::project_store_exists(store_of(v), trip.id));
    ASSERT_TRUE(app::save_project_now(v));
    EXPECT_EQ(read(t.path / "Trip.korvane"), read(t.path / "store" / (trip.id + ".json")));

    core::Project old = with_media("Old name");
    write(t.path / "old.quenby", core::project_to_json(old));
    app::open_path(v, t.path / "old.quenby");
    EXPECT_EQ(app::project_file_of(project_of(v)), t.path / "old.quenby");

    // A ".json" from elsewhere never chooses the file the next save overwrites.
    const fs::path victim = t.path / "victim.txt";
    write(victim, "precious");
    core::Project foreign = with_media("Foreign");
    foreign.extra.set("projectFile", core::JsonValue(victim.string()));
    write(t.path / "foreign.json", core::project_to_json(foreign));
    app::open_path(v, t.path / "foreign.json");
    EXPECT_EQ(project_of(v).name, "Foreign");
    EXPECT_FALSE(app::project_file_of(project_of(v)));
    ASSERT_TRUE(app::save_project_now(v));
    EXPECT_EQ(read(victim), "precious");
    EXPECT_TRUE(app::project_store_exists(store_of(v), foreign.id));
    // ... unless it names the opened file itself.
    core::Project own = with_media("Own");
    own.extra.set("projectFile", core::JsonValue((t.path / "own.json").string()));
    write(t.path / "own.json", core::project_to_json(own));
    app::open_path(v, t.path / "own.json");
    EXPECT_EQ(app::project_file_of(project_of(v)), t.path / "own.json");

    // Not a project: a sentence, and the open project stays.
    write(t.path / "notes.json", "shopping list");
    app::open_path(v, t.path / "notes.json");
    EXPECT_EQ(status_of(v).text, "notes.json isn't a Korvane project, or it's damaged.");
    EXPECT_EQ(project_of(v).name, "Own");
    app::open_path(v, t.path / "Missing.korvane");
    EXPECT_EQ(status_of(v).text, "Missing.korvane isn't a Korvane project, or it's damaged.");
    // One over the size a project file is read up to (sparse: nothing is written) says so.
    write(t.path / "huge.korvane", "{");
    fs::resize_file(t.path / "huge.korvane", core::project_caps().file + 1);
    app::open_path(v, t.path / "huge.korvane");
    EXPECT_EQ(status_of(v).text,
              "huge.korvane wasn't opened: it is 1074 MB, and a project file can be at most 1073 MB.");
    EXPECT_EQ(project_of(v).name, "Own");

    // Any other file starts a new project whose frame format is still open, with the file to import.
    app::open_path(v, t.path / "clip.mp4");
    EXPECT_EQ(project_of(v).name, "Untitled");
    EXPECT_EQ(*project_of(v).extra.find("formatUndecided"), core::JsonValue(true));
    EXPECT_EQ(status_of(v).text, "Couldn't open clip.mp4. It may not be a video, photo or audio file.");
    // The extension check is exact: an upper-case one is media too.
    app::open_path(v, t.path / "Trip.KORVANE");
    EXPECT_EQ(status_of(v).text, "Couldn't open Trip.KORVANE. It may not be a video, photo or audio file.");
}

// The file of the project the editor has open, opened again: the editor's unsaved work is saved first,
// and the file opens as that project only when it holds the same work; otherwise as a copy, so newer
// edits are never replaced by the file.
TEST(OpenPath, TheOpenProjectsFileOpenedAgainNeverReplacesNewerWork) {
    struct Case {
        const char* what;
        bool saved;   // saved after the open
        bool edited;  // renamed after that, not saved
        bool copy;    // the file then opens as a copy
    };
    const Case cases[] = {
        {"never saved", false, false, false},
        {"saved, unchanged", true, false, false},
        {"saved, then edited", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        app::TestView v = app::TestView(core::new_project("E"), fakes_for(t.path / "store"));
        core::Project trip = with_media("Trip");
        const fs::path file = t.path / "Trip.korvane";
        write(file, core::project_to_json(trip));
        app::open_path(v, file);
        ASSERT_EQ(project_of(v).id, trip.id);
        if (c.saved) {
            ASSERT_TRUE(app::save_project_now(v));
        }
        if (c.edited) app::rename_project(v, std::nullopt, "Edited");
        app::open_path(v, file);
        EXPECT_EQ(project_of(v).name, "Trip");
        EXPECT_EQ(project_of(v).id != trip.id, c.copy);
        if (c.edited) {
            EXPECT_EQ(app::project_store_load(store_of(v), trip.id)->name, "Edited");
        }
        if (!c.saved) {
            EXPECT_FALSE(app::project_store_exists(store_of(v), trip.id));
        }
    }
}

TEST(OpenPath, AFileNeverReplacesOtherStoredWorkAndAnUnsavableIdIsRenewed) {
    TempDir t;
    const app::ProjectStore store{t.path / "store"};
    core::Project stored = with_media("Mine");
    stored.id = "p1";
    stored.updated_at = "2026-03-02T10:00:00.000Z";
    ASSERT_TRUE(app::project_store_save(store, stored));
    const std::string stored_text = read(store.dir / "p1.json");
    // The id the file gives is not what its first save writes: the save keeps the file as it was.
    const std::string kept_note = " The file isn't changed until you save, and the save keeps a copy of it as it was.";
    const std::string as_copy =
        "This file has the same project id as \"Mine\" on this computer, so it was opened as a copy." + kept_note;
    core::Project theirs = with_media("Theirs");
    theirs.tracks.pop_back();
    core::Project same = stored;
    same.extra.set("view", core::JsonValue(core::JsonObject{}));
    struct Case {
        const char* what;
        core::Project file;
        std::string id;
        std::string updated;
        bool keeps_id;
        std::string opens;  // the name of the project that opens
        std::string status;
    };
    const Case cases[] = {
        // Whatever the dates, other contents under a stored id open as a copy.
        {"other work, newer", theirs, "p1", "2026-03-03T10:00:00.000Z", false, "Theirs", as_copy},
        {"other work, same date", theirs, "p1", "2026-03-02T10:00:00.000Z", false, "Theirs", as_copy},
        {"other work, older", theirs, "p1", "2026-03-01T10:00:00.000Z", false, "Theirs", as_copy},
        // The same contents, saved at another time or with another view: the stored project opens.
        {"the same contents, newer", same, "p1", "2026-03-03T10:00:00.000Z", true, "Mine", ""},
        {"the same contents, older", same, "p1", "2026-03-01T10:00:00.000Z", true, "Mine", ""},
        {"a new id", theirs, "p2", "2026-03-01T10:00:00.000Z", true, "Theirs", ""},
        {"an id that is a path", theirs, "../../evil", "2026-03-01T10:00:00.000Z", false, "Theirs",
         app::project_file_texts::fresh_id + kept_note},
    };
    for (const Case& c : cases) {
        app::TestView v = app::TestView(core::new_project("E"), fakes_for(store.dir));
        core::Project file = c.file;
        file.id = c.id;
        file.updated_at = c.updated;
        write(t.path / "f.korvane", core::project_to_json(file));
        app::open_path(v, t.path / "f.korvane");
        EXPECT_EQ(project_of(v).name, c.opens) << c.what;
        EXPECT_EQ(project_of(v).tracks.size(), c.file.tracks.size()) << c.what;
        EXPECT_EQ(project_of(v).id == c.id, c.keeps_id) << c.what;
        EXPECT_TRUE(app::is_plain_project_id(project_of(v).id)) << c.what;
        if (!c.status.empty()) {
            EXPECT_EQ(status_of(v).text, c.status) << c.what;
        }
        // Saved where it can be: under its own name, with the file it came from.
        ASSERT_TRUE(app::save_project_now(v)) << c.what;
        EXPECT_EQ(app::project_store_load(store, project_of(v).id)->name, c.opens) << c.what;
        EXPECT_EQ(fs::exists(t.path / "f.korvane.bak"), !c.keeps_id) << c.what;
        fs::remove(t.path / "f.korvane.bak");
        EXPECT_EQ(app::project_file_of(project_of(v)), t.path / "f.korvane") << c.what;
        // Nothing stored is replaced, and nothing went to Recently deleted.
        if (!c.keeps_id) {
            EXPECT_EQ(read(store.dir / "p1.json"), stored_text) << c.what;
        }
        EXPECT_EQ(app::project_store_load(store, "p1")->name, "Mine") << c.what;
        EXPECT_FALSE(fs::exists(store.dir / "Recently deleted" / "p1.json")) << c.what;
        ASSERT_TRUE(app::project_store_save(store, stored));
    }
    EXPECT_FALSE(fs::exists(t.path / "evil.json"));
}

// The store's copy of a project file is the editor's cache of it, written with it at each save. Where
// only one of the two was written last, the file opens as itself when it is the newer, on disk and by
// its own save time (the projects folder refused the save), and as a copy beside the stored work
// otherwise: the file refused the save, or another program put an older version of it back.
TEST(OpenPath, TheStoresCopyOfTheFileItselfGivesWayOnlyToANewerFile) {
    struct Case {
        const char* what;
        bool written_last;     // the file's write time after the store copy's
        const char* saved_at;  // the file's own save time; the store copy's is 2026-03-02
        bool as_itself;
    };
    const Case cases[] = {
        {"the projects folder refused the last save", true, "2026-03-03T10:00:00.000Z", true},
        {"the file refused the last save", false, "2026-03-01T10:00:00.000Z", false},
        {"an older version put back by another program", true, "2026-03-01T10:00:00.000Z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        const app::ProjectStore store{t.path / "store"};
        const fs::path file = t.path / "Trip.korvane";
        core::Project cached = with_media("Trip");
        cached.updated_at = "2026-03-02T10:00:00.000Z";
        cached.extra.set("projectFile", core::JsonValue(file.string()));
        ASSERT_TRUE(app::project_store_save(store, cached));
        core::Project other = cached;
        other.name = "Trip, other";
        other.updated_at = c.saved_at;
        write(file, core::project_to_json(other));
        const auto stored_at = fs::last_write_time(app::project_store_file(store, cached.id));
        fs::last_write_time(file, stored_at + (c.written_last ? 1s : -1s));
        app::TestView v = app::TestView(core::new_project("E"), fakes_for(store.dir));
        app::open_path(v, file);
        EXPECT_EQ(project_of(v).name, "Trip, other");
        EXPECT_EQ(project_of(v).id == cached.id, c.as_itself);
        EXPECT_EQ(app::project_store_load(store, cached.id)->name, "Trip");
    }
}

TEST(ProjectLock, ASecondEditorIsToldAndNeverWritesOverTheFirstEvenOnceItHasQuit) {
    TempDir t;
    app::TestView a = app::TestView(core::new_project("E"), fakes_for(t.path));
    app::adopt_project(a, with_media("A"));
    ASSERT_TRUE(app::save_project_now(a));
    const std::string id = project_of(a).id;
    app::TestView b = app::TestView(core::new_project("E"), fakes_for(t.path));
    app::adopt_project(b, *app::project_store_load(store_of(b), id));
    EXPECT_EQ(status_of(b).text, app::project_texts::open_elsewhere);
    project_of(b).name = "B";
    ++project_revision_of(b);
    EXPECT_FALSE(app::save_project_now(b));
    EXPECT_EQ(status_of(b).text, app::project_texts::open_elsewhere);
    EXPECT_TRUE(save_of(b).save_failed);
    project_of(a).name = "A2";
    ++project_revision_of(a);
    EXPECT_TRUE(app::save_project_now(a));
    EXPECT_EQ(app::project_store_load(store_of(a), id)->name, "A2");

    // The first editor quits and lets go; the second quits after it. What the second has is older
    // than the file, so it becomes a project of its own.
    app::go_home(a);
    app::save_before_quit(b);
    EXPECT_FALSE(save_of(b).save_failed);
    EXPECT_EQ(app::project_store_load(store_of(a), id)->name, "A2");
    EXPECT_NE(project_of(b).id, id);
    EXPECT_EQ(app::project_store_load(store_of(b), project_of(b).id)->name, "B copy");
    EXPECT_EQ(status_of(b).text,
              "This project was open in another Korvane window when it was opened here, so these changes were "
              "saved as a new project: “B copy”.");

    // Opened again, that is read from disk again: saves go to it as usual.
    app::adopt_project(b, *app::project_store_load(store_of(b), id));
    project_of(b).name = "B3";
    ++project_revision_of(b);
    EXPECT_TRUE(app::save_project_now(b));
    EXPECT_EQ(app::project_store_load(store_of(b), id)->name, "B3");
}

// Runs a program to its end in a process of its own.
int run_to_end(const std::vector<std::string>& args) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProjectLock, ASaveNeverGoesOverAFileAnotherProcessChangedOrHeldWhenItWasOpened) {
    TempDir t;
    app::TestView a = app::TestView(core::new_project("E"), fakes_for(t.path));
    app::adopt_project(a, with_media("Mine"));
    ASSERT_TRUE(app::save_project_now(a));
    const std::string id = project_of(a).id;
    const fs::path stored = t.path / (id + ".json");
    // Another program writes the stored file in place while this editor has the project open.
    core::Project theirs = *app::project_store_load(store_of(a), id);
    theirs.name = "Theirs";
    write(t.path / "theirs.json", core::project_to_json(theirs));
    ASSERT_EQ(run_to_end({"/bin/cp", (t.path / "theirs.json").string(), stored.string()}), 0);
    project_of(a).name = "Mine 2";
    ++project_revision_of(a);
    // The save asks instead; kept as a copy, this work is a project of its own.
    EXPECT_FALSE(app::save_project_now(a));
    ASSERT_TRUE(save_of(a).conflict);
    EXPECT_EQ(app::project_store_load(store_of(a), id)->name, "Theirs");
    app::save_mine_as_copy(a);
    EXPECT_EQ(app::project_store_load(store_of(a), id)->name, "Theirs");
    EXPECT_EQ(app::project_store_load(store_of(a), project_of(a).id)->name, "Mine 2 copy");
    EXPECT_EQ(status_of(a).text,
              "Saved your version as a new project: “Mine 2 copy”. The other program's version is still on Home.");
    // Its own saves since then are the file it last wrote: they go on as usual.
    project_of(a).name = "Mine 3";
    ++project_revision_of(a);
    EXPECT_TRUE(app::save_project_now(a));
    EXPECT_EQ(app::project_store_load(store_of(a), project_of(a).id)->name, "Mine 3");
    app::go_home(a);

    // Opened while another process holds the project: once that process has ended, the editor's
    // save still leaves the file alone.
    const fs::path lock = t.path / ("." + id + ".lock");
    const fs::path ready = t.path / "ready";
    const std::string script = "touch '" + ready.string() + "'; exec sleep 30";
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::setpgid(0, 0);
        ::execl("/usr/bin/flock", "flock", "-n", lock.c_str(), "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(holder, 0);
    for (int i = 0; i < 2000 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(ready));
    app::TestView b = app::TestView(core::new_project("E"), fakes_for(t.path));
    app::adopt_project(b, *app::project_store_load(store_of(b), id));
    EXPECT_EQ(status_of(b).text, app::project_texts::open_elsewhere);
    ::kill(-holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    const std::string before = read(stored);
    project_of(b).name = "B";
    ++project_revision_of(b);
    // The lock's holder may outlive flock by a moment; the save waits for it as the editor's next try would.
    for (int i = 0; i < 500 && !app::save_project_now(b); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read(stored), before);
    EXPECT_NE(project_of(b).id, id);
    EXPECT_EQ(app::project_store_load(store_of(b), project_of(b).id)->name, "B copy");
}

TEST(ProjectLock, AnotherProcessHoldsItUntilItEndsThenItIsTakenOver) {
    TempDir t;
    const app::ProjectStore store{t.path};
    const fs::path lock = t.path / ".p1.lock";
    write(lock, "");  // left behind by an editor long gone: no holder
    ASSERT_TRUE(app::ProjectLock::take(store, "p1"));
    // A live holder: flock(1) in a child process, until it is killed.
    const fs::path ready = t.path / "ready";
    const std::string script = "touch '" + ready.string() + "'; exec sleep 30";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);  // flock and the command it runs, ended together
        ::execl("/usr/bin/flock", "flock", "-n", lock.c_str(), "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    for (int i = 0; i < 400 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(ready));
    const auto held = app::ProjectLock::take(store, "p1");
    ASSERT_FALSE(held);
    EXPECT_EQ(held.error(), EWOULDBLOCK);
    ::kill(-child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The command's own process may outlive flock by a moment.
    for (int i = 0; i < 200 && !app::ProjectLock::take(store, "p1"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(app::ProjectLock::take(store, "p1"));
}

// ----- Home -----

// A project whose clips' lengths can't be used opens without them, and says how many were left out and
// that the clip after them moved up on the main track.
TEST(Home, ClipsWithUnusableLengthsAreLeftOutWithASentence) {
    struct Row {
        const char* name;
        bool as_file;
        std::vector<double> bad_lengths;
        const char* said;
    };
    const std::vector<Row> rows{
        {"stored, one negative",
         false,
         {-2.0},
         "1 clip of this project was left out: its length was zero or less. 1 clip of this project was moved, so "
         "that no clip lies over another or before the start and the main track has no gaps. Everything else "
         "opened. The file isn't changed until you save, and the save keeps a copy of it as it was."},
        {"file, negative and zero",
         true,
         {-1.0, 0.0},
         "2 clips of this project were left out: their lengths were zero or less. 1 clip of this project was moved, "
         "so that no clip lies over another or before the start and the main track has no gaps. Everything else "
         "opened. The file isn't changed until you save, and the save keeps a copy of it as it was."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir t;
        app::TestView v = app::TestView(core::new_project("E"), fakes_for(t.path));
        core::Project trip = with_media("Trip");
        const auto add = [&](std::string id, double length) {
            core::MediaClip c;
            c.id = id;
            c.asset_id = "clipA";
            c.track_id = trip.tracks[1].id;
            c.start = 1.0;
            c.duration = length;
            trip.clips.emplace(std::move(id), core::Clip(std::move(c)));
        };
        add("kept", 1.0);
        for (std::size_t i = 0; i < row.bad_lengths.size(); ++i) add(fmt::format("bad{}", i), row.bad_lengths[i]);
        if (row.as_file) {
            write(t.path / "Trip.korvane", core::project_to_json(trip));
            app::open_path(v, t.path / "Trip.korvane");
        } else {
            ASSERT_TRUE(app::project_store_save(store_of(v), trip));
            app::open_stored_project(v, trip.id);
        }
        ASSERT_EQ(project_of(v).name, "Trip");
        EXPECT_EQ(status_of(v).text, row.said);
        EXPECT_EQ(project_of(v).clips.size(), 1u);
        EXPECT_TRUE(project_of(v).clips.contains("kept"));
        EXPECT_EQ(project_of(v).assets.size(), trip.assets.size());
    }
}

// Only a regular local file that may be media counts as found: an address, a device, a list of other
// files or a system file is marked Missing, by the open's count and the export's check alike.
TEST(Home, OnlyLocalMediaFilesCountAsFound) {
    TempDir t;
    write(t.path / "clip.mp4", "media");
    write(t.path / "list.m3u8", "#EXTM3U\nhttp://127.0.0.1/a.ts\n");
    write(t.path / "list.m3u", "#EXTM3U\n");
    write(t.path / "cam.sdp", "v=0\n");
    write(t.path / "parts.ffconcat", "ffconcat version 1.0\n");
    fs::create_directory(t.path / "folder");
    fs::create_symlink("/etc/passwd", t.path / "passwd.mp4");
    fs::create_symlink(t.path / "clip.mp4", t.path / "link.mp4");
    const std::string real = (t.path / "clip.mp4").string();
    struct Row {
        std::string src;
        bool missing;
    };
    const std::vector<Row> rows{
        {real, false},
        {(t.path / "link.mp4").string(), false},
        {(t.path / "gone.mp4").string(), true},
        {(t.path / "folder").string(), true},
        {(t.path / "list.m3u8").string(), true},
        {(t.path / "list.m3u").string(), true},
        {(t.path / "cam.sdp").string(), true},
        {(t.path / "parts.ffconcat").string(), true},
        {(t.path / "passwd.mp4").string(), true},
        {"/etc/passwd", true},
        {"/dev/zero", true},
        {"/dev/null", true},
        {"/proc/self/environ", true},
        {"/proc/self/fd/0", true},
        {"/sys/kernel/notes", true},
        {"http://127.0.0.1/a.mp4", true},
        {"https://127.0.0.1/a.mp4", true},
        {"rtsp://127.0.0.1/cam", true},
        {"rtmp://127.0.0.1/live", true},
        {"udp://127.0.0.1:1234", true},
        {"tcp://127.0.0.1:1234", true},
        {"pipe:0", true},
        {"file:" + real, true},
        {"concat:" + real + "|" + real, true},
        {"data:video/mp4;base64,AAAA", true},
        {"", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.src);
        core::Project p = core::new_project("Sources");
        core::Asset a;
        a.id = "a";
        a.name = "a.mp4";
        a.src = row.src;
        p.assets.emplace(a.id, a);
        app::TestView v = app::TestView(std::move(p), fakes_for(t.path));
        EXPECT_EQ(app::count_missing_media(v), row.missing ? 1u : 0u);
        EXPECT_EQ(app::unreadable_sources({{"a", "a.mp4", row.src}}).size(), row.missing ? 1u : 0u);
    }
}

TEST(Home, OpenDeleteBringBackAndCopy) {
    TempDir t;
    app::TestView v = app::TestView(core::new_project("E"), fakes_for(t.path));
    core::Project trip = with_media("Trip");
    core::Asset gone;
    gone.id = "gone";
    gone.src = (t.path / "moved.mp4").string();
    trip.assets.emplace("gone", gone);
    core::Asset adj;
    adj.id = "adjustment-layer";
    trip.assets.emplace("adjustment-layer", adj);
    ASSERT_TRUE(app::project_store_save(store_of(v), trip));
    write(t.path / "broken.json", "{");

    app::open_stored_project(v, "broken");
    EXPECT_EQ(status_of(v).text, app::project_texts::open_failed);
    EXPECT_EQ(project_of(v).name, "E");
    app::open_stored_project(v, trip.id);
    EXPECT_EQ(project_of(v).name, "Trip");
    EXPECT_EQ(status_of(v).text, app::missing_media_text(1));
    EXPECT_EQ(status_of(v).text.substr(0, 48), "1 file this project uses can't be found (moved, ");
    EXPECT_EQ(app::missing_media_text(2).substr(0, 8), "2 files ");

    app::go_home(v);
    home_of(v).home_projects.clear();  // not listed (yet): the file still moves, the name stays empty
    app::delete_project(v, trip.id);
    EXPECT_EQ(status_of(v).text, "Deleted “”. You can bring it back from Recently deleted.");
    app::restore_project(v, trip.id);
    app::delete_project(v, trip.id);
    EXPECT_EQ(status_of(v).text, "Deleted “Trip”. You can bring it back from Recently deleted.");
    ASSERT_EQ(home_of(v).deleted_projects.size(), 1u);
    EXPECT_TRUE(home_of(v).home_projects.empty());
    app::delete_project(v, trip.id);
    EXPECT_EQ(status_of(v).text, app::project_texts::delete_failed);

    app::restore_project(v, trip.id);
    EXPECT_EQ(status_of(v).text, app::project_texts::restored);
    ASSERT_EQ(home_of(v).home_projects.size(), 1u);
    app::restore_project(v, trip.id);
    EXPECT_EQ(status_of(v).text, app::project_texts::restore_failed);

    app::duplicate_project(v, trip.id);
    EXPECT_EQ(status_of(v).text, "Made a copy: “Trip copy”.");
    EXPECT_EQ(home_of(v).home_projects.size(), 2u);
    app::duplicate_project(v, "nothing");
    EXPECT_EQ(status_of(v).text, app::project_texts::copy_failed);
}

TEST(Home, TheListsAreReadOnTheBackgroundExecutorAndShownWhenReady) {
    // Every stored document is read whole to summarise it; in the window that happens off the UI thread.
    TempDir t;
    gui::TestApp test_app;
    auto view = app::new_test_vexel(test_app.app(), core::new_project("Open"), fakes_for(t.path));
    test_app.run_until_parked();
    core::Project stored = with_media("Stored");
    ASSERT_TRUE(app::project_store_save(store_of(vexeltest::read_view(test_app.app(), view)), stored));
    vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        app::reload_project_lists(v);
        EXPECT_TRUE(home_of(v).home_projects.empty());  // not read on this thread
    });
    test_app.run_until_parked();
    const auto& listed = home_of(vexeltest::read_view(test_app.app(), view)).home_projects;
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Stored");
}

// A start that opens a project named on its command line shows that project, not Home: the lists,
// which read every stored document whole, are read on a thread of their own below the window's work,
// and never wait for the shared workers the open and the stage's first picture use.
TEST(Home, AtAStartThatReadsAProjectAheadTheListsAreReadOffTheSharedWorkers) {
    TempDir t;
    gui::TestApp test_app;
    auto view = app::new_test_vexel(test_app.app(), core::new_project("Open"), fakes_for(t.path));
    test_app.run_until_parked();
    const app::ProjectStore store = store_of(vexeltest::read_view(test_app.app(), view));
    ASSERT_TRUE(app::project_store_save(store, with_media("Stored")));
    const fs::path named = t.path / "Named.korvane";
    std::ofstream(named) << core::project_to_json(with_media("Named"));
    const std::vector<std::string> args{named.string()};
    app::read_project_ahead(args, store);
    // Both shared workers are held until the lists are in.
    std::atomic<bool> held{true};
    for (int i = 0; i < 2; ++i) {
        auto busy = test_app.app().background().spawn([&held] { held.wait(true); });
        test_app.app().foreground().spawn(std::move(busy)).detach();
    }
    vexeltest::update_view(test_app.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { app::reload_home_lists(v); });
    const bool listed = testsupport::poll_until(
        [&] { return !home_of(vexeltest::read_view(test_app.app(), view)).home_projects.empty(); },
        [&] { test_app.run_ui_until_idle(); }, 10s);
    held = false;
    held.notify_all();
    // The window's open takes what was read ahead.
    vexeltest::update_view(test_app.app(), view,
                           [&](app::Vexel& v, gui::Context<app::Vexel>&) { (void)app::open_path(v, named); });
    test_app.run_until_parked();
    EXPECT_TRUE(listed) << "the lists waited for the shared workers";
    EXPECT_EQ(project_of(vexeltest::read_view(test_app.app(), view)).name, "Named");
    const auto& listed_now = home_of(vexeltest::read_view(test_app.app(), view)).home_projects;
    EXPECT_TRUE(std::ranges::any_of(listed_now, [](const core::ProjectSummary& p) { return p.name == "Stored"; }));
}

// ----- autosave on the virtual clock -----

struct AutosaveFixture : ::testing::Test {
    TempDir t;
    gui::TestApp test_app;
    gui::Entity<app::Vexel> view;
    fs::path stored;

    void SetUp() override {
        view = app::new_test_vexel(test_app.app(), with_media("Auto"), fakes_for(t.path));
        stored = t.path / (project_of(vexel()).id + ".json");
    }
    // One edit as the window makes it: the project changes, then the next render looks at the autosave.
    void edit(std::string name) {
        vexeltest::update_view(test_app.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            project_of(v).name = std::move(name);
            ++project_revision_of(v);
            app::schedule_autosave(v);
        });
        test_app.run_until_parked();
    }
    void render() {
        vexeltest::update_view(test_app.app(), view,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { app::schedule_autosave(v); });
        test_app.run_until_parked();
    }
    void wait(gui::Duration d) {
        test_app.advance_clock(d);
        test_app.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(test_app.app(), view); }
    std::string stored_name() { return core::project_from_json(read(stored)).value_or(core::Project{}).name; }
};

TEST_F(AutosaveFixture, QuittingWritesUnsavedWorkAtOnceAndOnlyWhileTheViewLives) {
    save_on_quit(test_app.app(), view.downgrade());
    edit("before quitting");  // its autosave is still waiting
    EXPECT_FALSE(fs::exists(stored));
    test_app.app().finish_quit();
    EXPECT_EQ(stored_name(), "before quitting");
    EXPECT_EQ(save_of(vexel()).saved_revision, project_revision_of(vexel()));
    EXPECT_FALSE(save_of(vexel()).pending_autosave);
}

TEST(Quit, NothingIsWrittenForAnUnchangedNewProjectOrAGoneView) {
    TempDir t;
    gui::TestApp test_app;
    auto unchanged = app::new_test_vexel(test_app.app(), with_media("Untouched"), fakes_for(t.path / "a"));
    save_on_quit(test_app.app(), unchanged.downgrade());
    {
        auto gone = app::new_test_vexel(test_app.app(), with_media("Gone"), fakes_for(t.path / "b"));
        vexeltest::update_view(test_app.app(), gone,
                               [](app::Vexel& v, gui::Context<app::Vexel>&) { ++project_revision_of(v); });
        save_on_quit(test_app.app(), gone.downgrade());
    }
    test_app.run_until_parked();
    test_app.app().finish_quit();
    EXPECT_FALSE(fs::exists(t.path / "a"));
    EXPECT_FALSE(fs::exists(t.path / "b"));
}

TEST_F(AutosaveFixture, TwoEditsCloseTogetherAreWrittenOnceAfterTheDelay) {
    edit("one");
    wait(100ms);
    edit("two");
    wait(499ms);
    EXPECT_FALSE(fs::exists(stored));
    wait(1ms);
    EXPECT_EQ(stored_name(), "two");  // the one write took both edits
    EXPECT_EQ(core::project_from_json(read(stored))->updated_at, fake_now);
    EXPECT_FALSE(save_of(vexel()).pending_autosave);
    EXPECT_EQ(save_of(vexel()).last_saved_at, (std::pair<std::uint16_t, std::uint16_t>{9, 41}));

    // The second edit came after the autosave was scheduled, so the next render writes once more.
    fs::remove(stored);
    render();
    wait(599ms);
    EXPECT_FALSE(fs::exists(stored));
    wait(1ms);
    EXPECT_TRUE(fs::exists(stored));
    render();
    wait(2s);  // nothing changed since: nothing more
    EXPECT_FALSE(save_of(vexel()).pending_autosave);
}

TEST_F(AutosaveFixture, EmptyProjectsAndHomeAreNeverWritten) {
    vexeltest::update_view(test_app.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        project_of(v) = core::new_project("Empty");
        ++project_revision_of(v);
        app::schedule_autosave(v);
        EXPECT_FALSE(save_of(v).pending_autosave);
        EXPECT_EQ(save_of(v).saved_revision, project_revision_of(v));
        project_of(v) = with_media();
        home_of(v).editor_open = false;
        ++project_revision_of(v);
        app::schedule_autosave(v);
        EXPECT_FALSE(save_of(v).pending_autosave);
    });
    wait(2s);
    EXPECT_TRUE(fs::is_empty(t.path));
}

TEST_F(AutosaveFixture, AFailureIsReportedOnceAndASuccessClearsIt) {
    const fs::path blocker = app::store_temp_path(store_of(vexel()), project_of(vexel()).id);
    fs::create_directory(blocker);
    edit("a");
    wait(600ms);
    EXPECT_TRUE(save_of(vexel()).save_failed);
    EXPECT_EQ(status_of(vexel()).text, app::autosave_failed_text);
    vexeltest::update_view(test_app.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { status_of(v).text = "other"; });
    edit("b");
    wait(600ms);
    EXPECT_TRUE(save_of(vexel()).save_failed);
    EXPECT_EQ(status_of(vexel()).text, "other");
    EXPECT_NE(save_of(vexel()).saved_revision, project_revision_of(vexel()))
        << "a failed save left the project unsaved";
    render();
    wait(2s);  // retried after each delay, reported once
    EXPECT_EQ(status_of(vexel()).text, "other");
    EXPECT_TRUE(save_of(vexel()).save_failed);

    // Once the disk takes it again, the next try saves the edit without another change.
    fs::remove(blocker);
    render();
    wait(600ms);
    EXPECT_FALSE(save_of(vexel()).save_failed);
    EXPECT_EQ(save_of(vexel()).saved_revision, project_revision_of(vexel()));
    EXPECT_EQ(stored_name(), "b");
}

TEST_F(AutosaveFixture, SavingNowCancelsThePendingAutosave) {
    edit("pending");
    EXPECT_TRUE(save_of(vexel()).pending_autosave);
    vexeltest::update_view(test_app.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { EXPECT_TRUE(app::save_project_now(v)); });
    EXPECT_FALSE(save_of(vexel()).pending_autosave);
    fs::remove(stored);
    wait(2s);
    EXPECT_FALSE(fs::exists(stored));
}

// ----- the demo project -----

TEST(Demo, ItsFactsAndTwoBuilds) {
    const core::Project a = app::demo_project();
    EXPECT_EQ(a.name, "Podcast ep. 42 — the best part");
    ASSERT_EQ(a.assets.size(), 3u);
    EXPECT_EQ(a.assets.at("ep42").src, "local:ep42.mp4");
    EXPECT_EQ(a.assets.at("ep42").duration, 3492);
    EXPECT_EQ(a.assets.at("ep42").width, 1920u);
    EXPECT_EQ(a.assets.at("broll").name, "b-roll.mp4");
    EXPECT_EQ(a.assets.at("music").kind, core::AssetKind::Audio);
    EXPECT_FALSE(a.assets.at("music").width);
    EXPECT_TRUE(a.assets.at("music").has_audio);
    ASSERT_EQ(a.tracks.size(), 3u);
    EXPECT_EQ(a.tracks[0].name, "Captions");
    EXPECT_EQ(a.tracks[1].name, "Video 1");
    EXPECT_EQ(a.tracks[2].name, "Audio 1");
    EXPECT_DOUBLE_EQ(core::duration(a), 27.5);

    struct Placed {
        std::string asset;
        double start, length, from;
    };
    std::vector<Placed> video;
    for (const auto& id : core::track_clip_ids(a, a.tracks[1].id)) {
        const auto& m = *a.clips.at(id).get_if<core::MediaClip>();
        video.push_back({m.asset_id, m.start, m.duration, m.source_in});
    }
    ASSERT_EQ(video.size(), 3u);
    EXPECT_EQ(video[0].asset, "ep42");
    EXPECT_EQ(video[0].from, 1834);
    EXPECT_EQ(video[1].start, 9);
    EXPECT_EQ(video[1].from, 1900);
    EXPECT_EQ(video[2].asset, "broll");
    EXPECT_EQ(video[2].start, 20);
    EXPECT_EQ(video[2].length, 7.5);
    const auto music = core::track_clip_ids(a, a.tracks[2].id);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(a.clips.at(music[0]).start(), 0);
    EXPECT_EQ(a.clips.at(music[0]).duration(), 27.5);

    std::vector<const core::CaptionClip*> captions;
    for (const auto& id : core::track_clip_ids(a, a.tracks[0].id))
        captions.push_back(a.clips.at(id).get_if<core::CaptionClip>());
    ASSERT_EQ(captions.size(), 7u);
    const double starts[7] = {0, 3, 6.6, 10.8, 13.8, 17.4, 21.6};
    for (std::size_t i = 0; i < 7; ++i) {
        ASSERT_TRUE(captions[i]);
        EXPECT_NEAR(captions[i]->start, starts[i], 1e-9);
        EXPECT_EQ(captions[i]->origin, "ai");
        EXPECT_EQ(captions[i]->preset, "highlight");
        EXPECT_EQ(captions[i]->highlight_color, "#ffd400");
        EXPECT_EQ(captions[i]->transform.y, 0.68);
    }
    EXPECT_NEAR(captions[6]->start + captions[6]->duration, 24.6, 1e-9);
    ASSERT_EQ(captions[0]->words.size(), 3u);
    EXPECT_EQ(captions[0]->words[2].start, 2);
    EXPECT_EQ(captions[0]->words[2].end, 3);
    ASSERT_EQ(captions[3]->words.size(), 2u);
    EXPECT_EQ(captions[3]->words[0].text, "honestly");
    EXPECT_EQ(captions[3]->words[1].start, 1.5);
    EXPECT_EQ(captions[3]->words[1].end, 3);

    // A second build is a project of its own with the same content.
    const core::Project b = app::demo_project();
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.assets, b.assets);
    std::set<std::string> ids_a, ids_b;
    for (const auto& [id, c] : a.clips) ids_a.insert(id);
    for (const auto& [id, c] : b.clips) ids_b.insert(id);
    EXPECT_EQ(ids_a.size(), 11u);
    std::vector<std::string> common;
    std::set_intersection(ids_a.begin(), ids_a.end(), ids_b.begin(), ids_b.end(), std::back_inserter(common));
    EXPECT_TRUE(common.empty());
    EXPECT_DOUBLE_EQ(core::duration(b), 27.5);
}

}  // namespace
}  // namespace projects_test
