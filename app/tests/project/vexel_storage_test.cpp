// The storage page's operations on the root view, headless, and the store folder the view uses.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "app/shell/data_dir.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/store.hpp"
#include "core/forms/settings_docs.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace vexel_storage_test {
namespace {

namespace fs = std::filesystem;
using shell_test::TempDir;

// Runs the storage operations on a view whose preview-copy engine and folder window are recording
// fakes, so a test can read back what the view asked of them. All but the store-folder test build
// a Fixture, change the view inside act(), which also runs the tasks that follow, and then read
// the outcome through vexel(). The fixture keeps its own shared pointers to the fakes, so a test
// sets a window answer or a count of running copies before an action and inspects the records
// after it. Cleaned voices and the settings document are real files in a temporary folder.
class CountingEngine final : public app::PreviewCopyEngine {
public:
    fs::path folder() const override { return folder_; }
    // Takes any path and succeeds without touching the disk, so the move test can choose a folder
    // that need not exist.
    std::expected<void, std::string> set_folder(const fs::path& f) override {
        folder_ = f;
        return {};
    }
    void set_limit(std::uint64_t) override {}
    void stop_queue() override {}
    // The comma operator counts the call and then returns true: the files count as released at
    // once, whatever the time limit.
    bool release_preview_files(std::chrono::milliseconds) override { return ++releases, true; }
    std::pair<std::uint64_t, std::uint64_t> clear_all() override { return {0, 0}; }
    void prune_queue() override { ++prunes; }
    std::uint64_t jobs_in_progress() const override { return in_progress; }
    // The same figure for any folder, so a 42 on the page shows that the number came from this
    // call.
    std::uint64_t measure(const fs::path&) const override { return 42; }
    // Keeps the force flag beside the path, because the flag is what tells On (true) from
    // Automatic (false).
    void request(const fs::path& source, bool force) override { requests.emplace_back(source, force); }
    void forget_source(const fs::path& source) override { forgotten.push_back(source); }

    fs::path folder_ = "/cache/Preview copies";
    std::vector<std::pair<fs::path, bool>> requests;
    std::vector<fs::path> forgotten;
    std::uint64_t in_progress = 0;
    // Atomic, so these two counts stay right even when the calls come from another thread than the
    // test's.
    std::atomic<int> releases{0};
    std::atomic<int> prunes{0};
};

struct FolderWindows final : app::FileWindows {
    std::vector<platform::OpenPathsOptions> asked;
    // Empty means the window never answers. A value has three further outcomes inside it: an error
    // text, an empty optional for a cancelled window, or the chosen paths.
    std::optional<platform::PathsAnswer> answer;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        // Only the receiving half leaves; the sender dies with the temporary pair, so this
        // question is never answered.
        return std::move(gui::one_shot<platform::PathAnswer>().second);
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions options) override {
        asked.push_back(std::move(options));
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        // Sent before the receiver is handed back, so the answer already waits for the view. With
        // no answer set, the sender is destroyed on return and the channel ends without a value.
        if (answer) tx.send(*answer);
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
};

struct Fixture {
    TempDir dir;
    gui::TestApp t;
    std::shared_ptr<CountingEngine> engine = std::make_shared<CountingEngine>();
    std::shared_ptr<FolderWindows> windows = std::make_shared<FolderWindows>();
    // Declared last and so destroyed first, while the app, the fakes and the temporary folder
    // still exist.
    std::optional<gui::Entity<app::Vexel>> view;

    Fixture() {
        core::Project p = core::new_project("Trip");
        core::Asset a;
        a.id = "vid";
        a.kind = core::AssetKind::Video;
        a.src = (dir.path / "trip.mp4").string();
        // The asset's source has to be a file on disk, but its contents do not matter, since the
        // fake engine never decodes it.
        shell_test::write_text(a.src, "not really a video");
        p.assets.emplace(a.id, a);
        app::VexelFakes fakes;
        // Two levels deep on purpose: the storage page takes the parent, "data", as its data
        // folder, and storage.json is written there.
        fakes.store_dir = dir.path / "data" / "Projects";
        fakes.file_windows = windows;
        fakes.preview_engine = engine;
        fakes.voice_clean_folder = dir.path / "voices";
        view = app::new_test_vexel(t.app(), std::move(p), std::move(fakes));
    }
    // Returns only when the app has no more work ready to run, so a check after it sees the
    // effects of queued tasks too. A task waiting on a timer stays pending.
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(t.app(), *view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        t.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(t.app(), *view); }
};

TEST(VexelStorage, TheEditorsStoreIsTheDataFolderOne) {
    TempDir dir;
    const fs::path store = dir.path / "data" / "Projects";
    // Set before the view is built, and it names the Projects folder itself; the data folder
    // expected below is its parent.
    shell_test::EnvGuard env{{"VEXEL_DATA_DIR", store.string()}};
    core::Project p = core::new_project("Trip");
    core::Asset a;
    a.id = "a";
    a.src = "local:a.mp4";
    p.assets.emplace(a.id, a);
    app::TestView v = app::TestView(p);
    EXPECT_EQ(store_of(v).dir, app::project_store_dir());
    EXPECT_EQ(storage_of(v).page.data_folder, dir.path / "data");
    ++project_revision_of(v);
    ASSERT_TRUE(app::save_project_now(v));
    // Read back from disk under the project's id, which proves where the save went and not just
    // that it reported success.
    const auto stored = core::read_file_bytes(store / (p.id + ".json"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(core::project_from_json(*stored).value().name, "Trip");
}

TEST(VexelStorage, SmoothPreviewIsOneUndoableEditAndAsksTheEngineAfresh) {
    Fixture f;
    const fs::path src = f.dir.path / "trip.mp4";
    f.act([](app::Vexel& v) { app::set_smooth_preview(v, "vid", app::SmoothPreview::On); });
    EXPECT_EQ(app::smooth_preview_choice(project_of(f.vexel()).assets.at("vid")), app::SmoothPreview::On);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    EXPECT_EQ(f.engine->forgotten, std::vector<fs::path>{src});
    ASSERT_EQ(f.engine->requests.size(), 1u);
    EXPECT_EQ(f.engine->requests[0], std::pair(src, true));
    EXPECT_EQ(storage_of(f.vexel()).page.settings.used, 42u);
    EXPECT_EQ(f.engine->releases.load(), 0) << "no copies in progress: nothing to settle";

    // The same choice again, or an unknown asset, is no edit at all.
    f.act([](app::Vexel& v) {
        app::set_smooth_preview(v, "vid", app::SmoothPreview::On);
        app::set_smooth_preview(v, "nope", app::SmoothPreview::Off);
    });
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    EXPECT_EQ(f.engine->requests.size(), 1u);

    // Off asks for no copy; with copies in progress the preview settles and the queue is pruned.
    f.engine->in_progress = 2;
    f.act([](app::Vexel& v) { app::set_smooth_preview(v, "vid", app::SmoothPreview::Off); });
    EXPECT_EQ(f.engine->requests.size(), 1u);
    // Off still forgets the old copy (one for On, one for Off), though it requests no new one.
    EXPECT_EQ(f.engine->forgotten.size(), 2u);
    EXPECT_EQ(f.engine->releases.load(), 1);
    EXPECT_GE(f.engine->prunes.load(), 1);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 2u);

    f.act([](app::Vexel& v) { app::undo(v); });
    EXPECT_EQ(app::smooth_preview_choice(project_of(f.vexel()).assets.at("vid")), app::SmoothPreview::On);
    // Automatic drops the key again.
    f.act([](app::Vexel& v) { app::set_smooth_preview(v, "vid", app::SmoothPreview::Automatic); });
    // Automatic is stored as the absence of the key, so a project set back to it carries no trace
    // of the choice.
    EXPECT_EQ(project_of(f.vexel()).assets.at("vid").extra.find("smoothPreview"), nullptr);
    EXPECT_EQ(f.engine->requests.back(), std::pair(src, false));
}

TEST(VexelStorage, OpeningMeasuresAndClearingDeletesThroughTheTasks) {
    using namespace std::chrono_literals;
    Fixture f;
    f.act([](app::Vexel& v) {
        app::open_storage_settings(v);
        app::open_storage_settings(v);
    });
    EXPECT_TRUE(storage_of(f.vexel()).page.settings.shown);
    // A figure is already in, yet measuring stays true: the task goes on for as long as the page
    // is shown.
    EXPECT_TRUE(storage_of(f.vexel()).page.settings.measuring);
    EXPECT_EQ(storage_of(f.vexel()).page.settings.used, 42u);
    // The page closes: the one measuring task notices at its next round and ends.
    f.act([](app::Vexel& v) { app::close_storage_settings(storage_of(v).page); });
    // Moves the test clock, not real time, far enough for the waiting task to reach its next
    // round.
    f.t.advance_clock(2s);
    f.t.run_until_parked();
    EXPECT_FALSE(storage_of(f.vexel()).page.settings.measuring);

    f.act([](app::Vexel& v) { app::clear_preview_copies(v); });
    // Clearing releases the preview's files even with no copies in progress, unlike a change of
    // the smooth preview choice.
    EXPECT_EQ(f.engine->releases.load(), 1);
    EXPECT_EQ(storage_of(f.vexel()).page.settings.status,
              "Cleared 0 MB. Your videos are untouched; Korvane makes new copies when a video needs one.");
}

TEST(VexelStorage, ClearingCleanedVoicesWaitsForAnExport) {
    for (const bool exporting : {true, false}) {
        SCOPED_TRACE(exporting);
        Fixture f;
        const fs::path cleaned = f.dir.path / "voices" / "clean-0123456789abcdef.wav";
        fs::create_directories(cleaned.parent_path());
        // 2 × 1048576 bytes, which the status below reports as 2 MB.
        shell_test::write_text(cleaned, std::string(2 * 1048576, 'x'));
        int requeued = 0;
        f.act([&](app::Vexel& v) {
            storage_of(v).export_active = exporting;
            edit_of(v).queue_voice_cleanups = [&](app::Vexel&) { ++requeued; };
            app::clear_cleaned_voices(v);
        });
        EXPECT_EQ(fs::exists(cleaned), exporting);
        // Voices are queued for cleaning again only when the files were really deleted; a refused
        // clear must not start that work.
        EXPECT_EQ(requeued, exporting ? 0 : 1);
        EXPECT_EQ(storage_of(f.vexel()).page.settings.status,
                  exporting ? "An export is using them. Clear them when it has finished."
                            : "Cleared 2 MB. Your recordings are untouched; Korvane cleans a voice again when a clip "
                              "needs it.");
    }
}

TEST(VexelStorage, MoveToAnotherFolderFollowsTheFolderWindow) {
    struct Case {
        const char* name;
        std::optional<platform::PathsAnswer> answer;
        std::string status;
        bool moved;
    };
    const std::vector<Case> cases{
        {"window failed", platform::PathsAnswer(std::unexpected(std::string("no zenity"))),
         "The file window couldn't open (no zenity).", false},
        {"no answer", std::nullopt, "", false},
        {"cancelled", platform::PathsAnswer(std::optional<std::vector<fs::path>>()), "", false},
        {"chosen", platform::PathsAnswer(std::optional(std::vector<fs::path>{"/media/disk"})), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Set before the action, because the fake looks at it at the moment it is asked.
        f.windows->answer = c.answer;
        // Asked from the settings, whose own question it is.
        f.act([](app::Vexel& v) {
            app::open_storage_settings(v);
            app::choose_preview_folder(v);
        });
        ASSERT_EQ(f.windows->asked.size(), 1u);
        const platform::OpenPathsOptions& asked = f.windows->asked[0];
        EXPECT_FALSE(asked.files);
        EXPECT_TRUE(asked.directories);
        EXPECT_FALSE(asked.multiple);
        EXPECT_EQ(asked.prompt, "Keep preview copies here");
        // A window failure is told on the view's own status line, while a finished move is told on
        // the settings page, so "chosen" expects an empty text here.
        EXPECT_EQ(status_of(f.vexel()).text, c.status);
        // The copies go into a subfolder of the chosen folder, whereas the settings document and
        // the message name the chosen folder itself.
        EXPECT_EQ(f.engine->folder(),
                  c.moved ? fs::path("/media/disk/Korvane preview copies") : fs::path("/cache/Preview copies"));
        if (c.moved) {
            EXPECT_EQ(storage_of(f.vexel()).page.settings.status, "Preview copies now live in /media/disk.");
            EXPECT_EQ(shell_test::read_text(f.dir.path / "data" / "storage.json"),
                      R"({"previewLimitGb":8,"previewFolder":"/media/disk"})");
        }
    }
}

}  // namespace
}  // namespace vexel_storage_test
