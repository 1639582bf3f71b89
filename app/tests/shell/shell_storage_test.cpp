// storage.json, the storage page's operations and its timed tasks on the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "app/shell/preview_copy_engine.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/shell/storage_tasks.hpp"
#include "app/tests/shell_support.hpp"
#include "gui/test_app.hpp"

namespace shell_storage_test {

// Outside the anonymous namespace: the tasks' coroutine frames hold these types.
struct View {
    // The page state under test: settings, engine and both folders. The view wraps it because the
    // timed tasks reach a page through a view handle.
    app::StoragePage page;
};
// Handed to both task functions as &page_of, so they can find the page inside whatever view type
// holds it.
inline app::StoragePage& page_of(View& v) { return v.page; }

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using shell_test::TempDir;

constexpr std::uint64_t kMiB = 1048576;

TEST(ShellStorage, ReadingTakesOnlyTheThreeLimits) {
    TempDir dir;
    const fs::path usual = dir.path / "cache" / "Preview copies";
    struct Case {
        // Empty means that no storage.json exists, which differs from the last case, where the
        // file exists but holds no text.
        std::optional<std::string> file;
        std::uint32_t limit;
    };
    // A file counts only as a whole: one JSON object whose previewLimitGb is an integer equal to
    // 2, 8 or 20. Everything else reads as 8, including 20.0, which is a fraction in form though
    // not in value.
    const Case cases[] = {
        {std::nullopt, 8},
        {R"({"previewLimitGb":2})", 2},
        {R"({"previewLimitGb":8,"previewFolder":null})", 8},
        {R"({"previewLimitGb":20})", 20},
        {R"({"previewLimitGb":5})", 8},
        {R"({"previewLimitGb":4294967298})", 8},  // narrowed it would be 2: still no limit
        {R"({"previewLimitGb":20.0})", 8},
        {R"({"previewLimitGb":2.5})", 8},
        {R"({"previewLimitGb":-2})", 8},
        {R"({"previewLimitGb":"20"})", 8},
        {R"({"previewLimitGb":true})", 8},
        {R"({"previewLimitGb":null})", 8},
        {R"({"other":20})", 8},
        {R"({"previewLimitGb":20} {})", 8},  // a second value: not JSON
        {R"({"previewLimitGb":20)", 8},
        {R"([20])", 8},
        {"", 8},
    };
    for (const Case& c : cases) {
        const fs::path data = dir.path / "data";
        // Each case starts without the data folder, so a file from the previous round cannot
        // answer for this one.
        fs::remove_all(data);
        if (c.file) shell_test::write_text(data / "storage.json", *c.file);
        // The last argument says whether VEXEL_CACHE_DIR is set; false lets a chosen folder from
        // the file take part.
        const app::StorageSettings s = app::read_storage_settings(data, usual, false);
        const std::string what = c.file.value_or("(no file)");
        EXPECT_EQ(s.limit_gb, c.limit) << what;
        // The engine's limit is in bytes, so the gigabytes are shifted by 30. The cast comes first
        // because 8 << 30 is 8589934592, which no longer fits in 32 bits.
        EXPECT_EQ(s.shared->size_limit.load(), std::uint64_t(c.limit) << 30) << what;
        EXPECT_EQ(s.shared->folder(), usual) << what;
        // Each of the three is optional, and the expression is false only when all are empty: a
        // damaged file falls back to 8 without telling the user.
        EXPECT_FALSE(s.custom_folder || s.notice || s.status) << what;
        EXPECT_EQ(s.used, 0u);
        EXPECT_FALSE(s.shown || s.measuring);
        if (c.file) {
            EXPECT_EQ(shell_test::read_text(data / "storage.json"), *c.file) << "reading never rewrites";
        }
    }
}

TEST(ShellStorage, ChosenFolderIsUsedOnlyWhenItTakesFiles) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    const fs::path usual = dir.path / "cache" / "Preview copies";
    const fs::path chosen = dir.path / "disk";
    // The path goes into the JSON text unescaped, which works as long as the temporary path has no
    // quotes or backslashes.
    shell_test::write_text(data / "storage.json",
                           R"({"previewLimitGb":20,"previewFolder":")" + chosen.string() + "\"}");

    // The chosen folder does not exist at this point; reading the settings makes it, together with
    // the subfolder that holds the copies.
    const app::StorageSettings ok = app::read_storage_settings(data, usual, false);
    EXPECT_EQ(ok.custom_folder, chosen);
    // The setting keeps the folder the user picked, while the copies live in a subfolder of it.
    // The two paths must not be mixed up when the setting is saved.
    EXPECT_EQ(ok.shared->folder(), chosen / "Korvane preview copies");
    EXPECT_TRUE(fs::is_directory(chosen / "Korvane preview copies"));
    // Whether the folder takes files is tried with a probe file, and none may be left among the
    // copies.
    EXPECT_FALSE(fs::exists(chosen / "Korvane preview copies" / ".korvane-write-test"));
    EXPECT_FALSE(ok.notice);

    // With VEXEL_CACHE_DIR set the chosen folder is not even tried.
    fs::remove_all(chosen);
    const app::StorageSettings cache_set = app::read_storage_settings(data, usual, true);
    EXPECT_EQ(cache_set.shared->folder(), usual);
    EXPECT_FALSE(cache_set.custom_folder || cache_set.notice);
    // The folder was removed just before, so its absence shows that this read created nothing
    // there.
    EXPECT_FALSE(fs::exists(chosen));

    // A folder that cannot be made (a file stands where it would go): the usual folder and the notice.
    const fs::path blocked = dir.path / "a-file" / "disk";
    // A regular file in the middle of the path makes creating the folder fail for every user, root
    // included, which taking away permissions would not do.
    shell_test::write_text(dir.path / "a-file", "x");
    const std::string text = R"({"previewLimitGb":2,"previewFolder":")" + blocked.string() + "\"}";
    shell_test::write_text(data / "storage.json", text);
    const app::StorageSettings gone = app::read_storage_settings(data, usual, false);
    EXPECT_EQ(gone.shared->folder(), usual);
    // For this run the choice counts as unset, and only the notice tells the user why.
    EXPECT_FALSE(gone.custom_folder);
    EXPECT_EQ(gone.notice, "The folder you chose for preview copies (" + blocked.string() +
                               ") isn't available, so Korvane is using its usual folder for now.");
    EXPECT_EQ(gone.limit_gb, 2u);
    // The file still names the missing folder, so a later start finds it again once the disk is
    // back. Saving the fallback here would lose the choice.
    EXPECT_EQ(shell_test::read_text(data / "storage.json"), text);
}

// VEXEL_DATA_DIR names the Projects folder, and storage.json is read from the folder above it:
// data/Projects leads to data/storage.json.
TEST(ShellStorage, StartReadsFromThisProcessFolders) {
    TempDir dir;
    const fs::path chosen = dir.path / "disk";
    shell_test::write_text(dir.path / "data" / "storage.json",
                           R"({"previewLimitGb":2,"previewFolder":")" + chosen.string() + "\"}");
    {
        // The inner block ends this guard's life before the next one is made, so the two sets of
        // variables do not overlap.
        shell_test::EnvGuard env{{"VEXEL_DATA_DIR", (dir.path / "data" / "Projects").string()},
                                 {"VEXEL_CACHE_DIR", std::nullopt},
                                 {"XDG_CACHE_HOME", (dir.path / "local").string()}};
        const app::StorageSettings s = app::load_storage_settings();
        EXPECT_EQ(s.limit_gb, 2u);
        EXPECT_EQ(s.shared->folder(), chosen / "Korvane preview copies");
    }
    shell_test::EnvGuard env{{"VEXEL_DATA_DIR", (dir.path / "data" / "Projects").string()},
                             {"VEXEL_CACHE_DIR", (dir.path / "cache").string()}};
    const app::StorageSettings s = app::load_storage_settings();
    EXPECT_EQ(s.limit_gb, 2u);
    // With VEXEL_CACHE_DIR set, the copies go to its "Preview copies" subfolder and the chosen
    // folder is passed over, yet the limit from the same file still applies.
    EXPECT_EQ(s.shared->folder(), dir.path / "cache" / "Preview copies");
    EXPECT_FALSE(s.custom_folder || s.notice);
}

TEST(ShellStorage, WrittenTextIsCompactWithTheKeysInOrder) {
    EXPECT_EQ(app::storage_settings_text(2, std::nullopt), R"({"previewLimitGb":2,"previewFolder":null})");
    EXPECT_EQ(app::storage_settings_text(20, fs::path("/media/p/Big \"disk\"")),
              R"({"previewLimitGb":20,"previewFolder":"/media/p/Big \"disk\""})");
    // The byte 0xff is not valid UTF-8, so this path has no JSON string form. The folder is
    // written as null and the limit is kept.
    EXPECT_EQ(app::storage_settings_text(8, fs::path("/media/\xff")), R"({"previewLimitGb":8,"previewFolder":null})");

    TempDir dir;
    // Neither "new" nor "data" exists yet; writing has to make both.
    const fs::path data = dir.path / "new" / "data";
    app::write_storage_settings(data, 20, dir.path / "disk");
    EXPECT_EQ(shell_test::read_text(data / "storage.json"),
              R"({"previewLimitGb":20,"previewFolder":")" + (dir.path / "disk").string() + "\"}");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(data)) ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left beside it";
    const app::StorageSettings back = app::read_storage_settings(data, dir.path / "usual", false);
    EXPECT_EQ(back.limit_gb, 20u);
    // Getting the folder back takes more than parsing: the read also had to create it and find it
    // writable.
    EXPECT_EQ(back.custom_folder, dir.path / "disk");
}

TEST(ShellStorage, SizeText) {
    // The unit is picked from the exact byte count before rounding, with the switch at 1000 MiB,
    // while gigabytes are divided by 1024 MiB. So 999.6 MiB rounds to "1000 MB", 1000 MiB is 0.977
    // and shows as "1.0 GB", and 1500 MiB is 1.46 and shows as "1.5 GB".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 MB"},
        {kMiB * 3 / 2, "2 MB"},
        {static_cast<std::uint64_t>(999.6 * kMiB), "1000 MB"},
        {1000 * kMiB, "1.0 GB"},
        {1500 * kMiB, "1.5 GB"},
        {std::uint64_t(20) << 30, "20.0 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(app::size_text(bytes), text) << bytes;
}

// The engine the page talks to: sizes and answers set by the test; release waits for the test.
class FakeEngine final : public app::PreviewCopyEngine {
public:
    fs::path folder() const override {
        std::lock_guard g(lock);
        return folder_;
    }
    // A refusal returns before the folder is touched, so folder() keeps giving the old one, as a
    // failed move must.
    std::expected<void, std::string> set_folder(const fs::path& f) override {
        if (refuse) return std::unexpected(std::string("Permission denied"));
        std::lock_guard g(lock);
        folder_ = f;
        return {};
    }
    void set_limit(std::uint64_t bytes) override { limit = bytes; }
    void stop_queue() override { ++queue_stops; }
    // Blocks until the test fulfils the promise behind release_answer or the timeout runs out;
    // false means the preview did not let go in time.
    bool release_preview_files(std::chrono::milliseconds timeout) override {
        ++releases;
        return release_answer.wait_for(timeout) == std::future_status::ready;
    }
    // The first number is the bytes freed, the second the count of copies that could not be
    // deleted yet.
    std::pair<std::uint64_t, std::uint64_t> clear_all() override { return {freed, left_after_clear}; }
    // Each prune uses up one round. With in_use_rounds at 3, jobs_in_progress still reports held
    // after the first and second prune and 0 after the third.
    void prune_queue() override {
        ++prunes;
        if (in_use_rounds > 0) --in_use_rounds;
    }
    std::uint64_t jobs_in_progress() const override { return in_use_rounds > 0 ? held : 0; }
    // Ignores the folder and returns the size set by the test. The call count is what shows how
    // many measuring tasks are running.
    std::uint64_t measure(const fs::path&) const override {
        ++measures;
        return size.load();
    }
    void request(const fs::path& source, bool force) override { requests.emplace_back(source, force); }
    void forget_source(const fs::path& source) override { forgotten.push_back(source); }
    std::vector<std::pair<fs::path, bool>> requests;
    std::vector<fs::path> forgotten;

    mutable std::mutex lock;
    fs::path folder_ = "/cache/Preview copies";
    bool refuse = false;
    std::atomic<std::uint64_t> limit{0};
    std::atomic<int> queue_stops{0};
    std::atomic<int> releases{0};
    // Needs a shared state before the first release_preview_files call, since waiting on an empty
    // future is undefined. The fixture provides it.
    std::shared_future<void> release_answer;
    std::uint64_t freed = 0;
    std::uint64_t left_after_clear = 0;
    std::atomic<int> prunes{0};
    int in_use_rounds = 0;  // prune rounds before the held copies are let go
    std::uint64_t held = 0;
    // Mutable because measure is const but still has to count its calls.
    mutable std::atomic<int> measures{0};
    std::atomic<std::uint64_t> size{0};
};

// Members are destroyed in reverse order, so the view handle goes before the app it belongs to,
// and the temporary folder goes last.
struct Fixture {
    TempDir dir;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::promise<void> release;
    gui::TestApp t;
    std::optional<gui::Entity<View>> view;

    Fixture() {
        // Done before the view exists, so the page never holds an engine whose future is still
        // empty.
        engine->release_answer = release.get_future().share();
        view = t.app().new_entity<View>([&](gui::Context<View>&) {
            View v;
            // There is no storage.json in the new temporary folder, so each fixture starts with
            // the limit of 8 and no chosen folder.
            v.page.settings = app::read_storage_settings(dir.path / "data", "/cache/Preview copies", false);
            v.page.engine = engine;
            v.page.data_folder = dir.path / "data";
            v.page.usual_folder = "/cache/Preview copies";
            return v;
        });
    }
    // The reference outlives the update call and is valid only while the view lives. The written
    // return type matters: without it the lambda would return a copy, and changes made by the
    // tests would be lost.
    app::StoragePage& page() {
        return view->update(t.app(), [](View& v, gui::Context<View>&) -> app::StoragePage& { return v.page; });
    }
    const app::StorageSettings& settings() { return view->read(t.app()).page.settings; }
    std::string storage_json() { return shell_test::read_text(dir.path / "data" / "storage.json"); }
    // open_storage_settings returns true only when no measuring task is running yet, and the
    // caller must then start one. The task gets a weak handle, so it does not keep the view alive.
    void open_page() {
        if (app::open_storage_settings(page())) {
            t.app().foreground().spawn(app::storage_measuring_task(view->downgrade(), t.app(), &page_of)).detach();
        }
    }
};

TEST(ShellStorage, LimitAndFolderChangesAreSavedAndWorded) {
    Fixture f;
    // 4 is not one of the offered limits, so the call is dropped: no file appears and the engine
    // keeps its initial 0.
    app::set_preview_limit(f.page(), 4);
    EXPECT_FALSE(fs::exists(f.dir.path / "data" / "storage.json"));
    EXPECT_EQ(f.engine->limit.load(), 0u);
    app::set_preview_limit(f.page(), 2);
    EXPECT_EQ(f.engine->limit.load(), std::uint64_t(2) << 30);
    EXPECT_EQ(f.storage_json(), R"({"previewLimitGb":2,"previewFolder":null})");

    // The engine is asked first and the choice is saved only if it agrees; after a refusal the
    // setting and the file are as before.
    f.engine->refuse = true;
    app::set_preview_folder(f.page(), fs::path("/media/disk"));
    EXPECT_EQ(f.settings().status, "Couldn't use that folder (Permission denied). Nothing was moved.");
    EXPECT_FALSE(f.settings().custom_folder);
    EXPECT_EQ(f.storage_json(), R"({"previewLimitGb":2,"previewFolder":null})");

    f.engine->refuse = false;
    // Planted so that the later check can show that a successful change clears the notice left
    // from the start.
    f.page().settings.notice = "old notice";
    app::set_preview_folder(f.page(), fs::path("/media/disk"));
    EXPECT_EQ(f.settings().status, "Preview copies now live in /media/disk.");
    // The engine receives the subfolder, while the setting and storage.json keep the picked
    // folder. Saving the engine's path would nest another subfolder at the next start.
    EXPECT_EQ(f.engine->folder(), fs::path("/media/disk/Korvane preview copies"));
    EXPECT_EQ(f.settings().custom_folder, fs::path("/media/disk"));
    EXPECT_FALSE(f.settings().notice);
    EXPECT_EQ(f.storage_json(), R"({"previewLimitGb":2,"previewFolder":"/media/disk"})");

    // An empty choice means the usual folder, which is stored as null and not as a path.
    app::set_preview_folder(f.page(), std::nullopt);
    EXPECT_EQ(f.settings().status, "Preview copies are back in the usual folder.");
    EXPECT_EQ(f.engine->folder(), fs::path("/cache/Preview copies"));
    EXPECT_EQ(f.storage_json(), R"({"previewLimitGb":2,"previewFolder":null})");
}

TEST(ShellStorage, MeasuringRunsEveryTwoSecondsWhileThePageIsOpen) {
    Fixture f;
    f.engine->size = 10 * kMiB;
    f.open_page();
    EXPECT_EQ(f.settings().used, 10 * kMiB) << "measured when the page opens";
    EXPECT_TRUE(f.settings().measuring);
    f.open_page();  // a second opening starts no second task
    f.engine->size = 30 * kMiB;
    // 1900 ms stops just short of the two-second round, so the old size must still show; the next
    // 100 ms completes it.
    f.t.advance_clock(1900ms);
    f.t.run_until_parked();
    EXPECT_EQ(f.settings().used, 10 * kMiB);
    f.t.advance_clock(100ms);
    f.t.run_until_parked();
    EXPECT_EQ(f.settings().used, 30 * kMiB);
    // Taken after the second opening, so the difference below counts timer rounds alone. Two
    // running tasks would add 2.
    const int measured = f.engine->measures.load();
    f.t.advance_clock(2s);
    f.t.run_until_parked();
    EXPECT_EQ(f.engine->measures.load(), measured + 1) << "one task, one measurement per round";

    // Closing does not stop the task on the spot. It wakes at its next round, finds the page
    // closed, clears measuring and ends without taking a size, so the 50 MiB set below never
    // shows.
    app::close_storage_settings(f.page());
    f.engine->size = 50 * kMiB;
    f.t.advance_clock(2s);
    f.t.run_until_parked();
    EXPECT_FALSE(f.settings().measuring);
    EXPECT_EQ(f.settings().used, 30 * kMiB);
    f.t.advance_clock(10s);
    f.t.run_until_parked();
    EXPECT_EQ(f.engine->measures.load(), measured + 1) << "the task ended with the page";

    // Reopened: a new task; the view going away ends it quietly.
    f.open_page();
    EXPECT_TRUE(f.settings().measuring);
    // Drops the strong handle while the task sleeps. The one extra measurement counted below comes
    // from the reopening, none from the later rounds.
    f.view.reset();
    f.t.advance_clock(4s);
    f.t.run_until_parked();
    EXPECT_EQ(f.engine->measures.load(), measured + 2);
}

TEST(ShellStorage, ClearingWaitsForTheSlowPreviewThenForHeldCopies) {
    struct Case {
        int in_use_rounds;
        std::string final_status;
        int prunes;
    };
    // After the first pass the task prunes until nothing is held or ten prunes are done. Three
    // rounds end with the "cleared later" text at the third prune; a hundred rounds outlast the
    // ten, so the status says that the copy is still in use.
    const Case cases[] = {
        {3, std::string(app::kClearedLaterText), 3},
        {100,
         "1 copy is still in use by the preview. Korvane removes it as soon as it is let go. Your videos are "
         "untouched.",
         10},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.engine->freed = 1500 * kMiB;
        f.engine->left_after_clear = 1;
        f.engine->held = 1;
        f.engine->in_use_rounds = c.in_use_rounds;
        // This call only stops the queue and sets the status. Deleting is left to the task spawned
        // below, because it has to wait for the preview to let go of its files.
        app::clear_preview_copies(f.page());
        EXPECT_EQ(f.engine->queue_stops.load(), 1);
        EXPECT_EQ(f.settings().status, "Clearing\u2026");
        f.t.app().foreground().spawn(app::storage_clear_task(f.view->downgrade(), f.t.app(), &page_of)).detach();
        // The preview has not let go yet: nothing is deleted.
        f.t.run_ui_until_idle();
        EXPECT_EQ(f.settings().status, "Clearing\u2026");
        // Lets release_preview_files return true. Only then does clear_all run, and its 1500 MiB
        // and one remaining copy make up the next status.
        f.release.set_value();
        f.t.run_until_parked();
        EXPECT_EQ(f.engine->releases.load(), 1);
        EXPECT_EQ(
            f.settings().status,
            "Cleared 1.5 GB. 1 copy is still in use; Korvane will try again in a moment. Your videos are untouched.");
        // Twelve seconds leave time for more than ten prunes, so the counts show that the task
        // stopped by itself and not because the clock did.
        for (int s = 0; s < 12; ++s) {
            f.t.advance_clock(1s);
            f.t.run_until_parked();
        }
        EXPECT_EQ(f.settings().status, c.final_status);
        EXPECT_EQ(f.engine->prunes.load(), c.prunes);
    }
}

TEST(ShellStorage, ClearingWithNothingHeldEndsAtOnce) {
    Fixture f;
    f.engine->freed = 3 * kMiB;
    // Fulfilled in advance, so the task's wait for the preview returns at once.
    f.release.set_value();
    app::clear_preview_copies(f.page());
    f.t.app().foreground().spawn(app::storage_clear_task(f.view->downgrade(), f.t.app(), &page_of)).detach();
    f.t.run_until_parked();
    EXPECT_EQ(f.settings().status,
              "Cleared 3 MB. Your videos are untouched; Korvane makes new copies when a video needs one.");
    f.t.advance_clock(5s);
    f.t.run_until_parked();
    // left_after_clear is 0 here, so there is nothing to retry and the task ends without a single
    // prune, even with time passing.
    EXPECT_EQ(f.engine->prunes.load(), 0);
}

TEST(ShellStorage, SmoothPreviewChoiceAndCopyRequests) {
    Fixture f;
    const fs::path video = f.dir.path / "clip.mp4";
    shell_test::write_text(video, "x");
    core::Asset a;
    a.kind = core::AssetKind::Video;
    a.src = video.string();
    EXPECT_EQ(app::smooth_preview_choice(a), app::SmoothPreview::Automatic);
    // The result tells whether the asset changed, so a caller can avoid recording an edit that
    // does nothing.
    EXPECT_FALSE(app::set_asset_smooth_preview(a, app::SmoothPreview::Automatic)) << "same choice: no edit";
    EXPECT_TRUE(app::request_preview_copy(f.page(), a));
    // Asking for a copy also prunes the queue, without waiting for a timed task.
    EXPECT_EQ(f.engine->prunes.load(), 1);
    EXPECT_TRUE(app::set_asset_smooth_preview(a, app::SmoothPreview::On));
    EXPECT_EQ(core::json_to_string(core::JsonValue(a.extra), core::JsonStyle::compact), R"({"smoothPreview":"on"})");
    EXPECT_TRUE(app::request_preview_copy(f.page(), a));
    EXPECT_TRUE(app::set_asset_smooth_preview(a, app::SmoothPreview::Off));
    EXPECT_FALSE(app::request_preview_copy(f.page(), a));
    // An unknown word in the project data reads as Automatic, so it neither forces a copy nor
    // forbids one.
    a.extra.set("smoothPreview", core::JsonValue("sometimes"));
    EXPECT_EQ(app::smooth_preview_choice(a), app::SmoothPreview::Automatic);
    EXPECT_TRUE(app::set_asset_smooth_preview(a, app::SmoothPreview::On));
    // Automatic is stored by removing the key, not by writing a word, which leaves the asset's
    // extra data empty again.
    EXPECT_TRUE(app::set_asset_smooth_preview(a, app::SmoothPreview::Automatic));
    EXPECT_TRUE(a.extra.empty());
    // Automatic asks without force and On asks with force. Off added nothing, which is why two
    // entries remain from three calls.
    EXPECT_EQ(f.engine->requests, (std::vector<std::pair<fs::path, bool>>{{video, false}, {video, true}}));

    // Both variants are copied while the choice is Automatic, so the refusals below come from the
    // kind and the missing file and not from Off.
    core::Asset picture = a;
    picture.kind = core::AssetKind::Image;
    core::Asset gone = a;
    gone.src = (f.dir.path / "gone.mp4").string();
    EXPECT_FALSE(app::request_preview_copy(f.page(), picture));
    EXPECT_FALSE(app::request_preview_copy(f.page(), gone));
    EXPECT_EQ(f.engine->requests.size(), 2u);
}

TEST(ShellStorage, PageDrivesTheRealPreviewCopyEngine) {
    TempDir dir;
    const fs::path usual = dir.path / "cache" / "Preview copies";
    // The name carries this process's id, which marks the file as a copy being written right now.
    const std::string own_partial = "0000000000000009." + std::to_string(::getpid()) + "-0.part.mp4";
    shell_test::write_text(usual / "0000000000000001.mp4", std::string(kMiB, 'a'));
    shell_test::write_text(usual / "0000000000000002.mp4", std::string(2 * kMiB, 'b'));
    shell_test::write_text(usual / own_partial, std::string(kMiB / 2, 'c'));
    shell_test::write_text(usual / "notes.txt", "not a copy");

    app::StorageSettings settings = app::read_storage_settings(dir.path / "data", usual, false);
    // The workers receive the same shared settings that the page will hold, so this must come
    // before settings is moved into the view.
    auto copies = media::start_preview_copy_workers(settings.shared);
    ASSERT_TRUE(copies) << copies.error();
    media::PreviewEngine decoder = media::start_preview_decoder((*copies)->ready_map());
    gui::TestApp t;
    auto view = t.app().new_entity<View>([&](gui::Context<View>&) {
        View v;
        v.page.settings = std::move(settings);
        v.page.engine = std::make_shared<app::PreviewCopiesEngine>(
            **copies, std::vector<base::Sender<media::PreviewRequest>>{decoder.request_sender()});
        v.page.data_folder = dir.path / "data";
        v.page.usual_folder = usual;
        return v;
    });
    auto page = [&]() -> app::StoragePage& {
        return view.update(t.app(), [](View& v, gui::Context<View>&) -> app::StoragePage& { return v.page; });
    };
    (void)app::open_storage_settings(page());
    // 1 + 2 + 0.5 MiB exactly: the unfinished copy counts towards the size, notes.txt does not.
    EXPECT_EQ(page().settings.used, 3 * kMiB + kMiB / 2);

    app::clear_preview_copies(page());
    t.app().foreground().spawn(app::storage_clear_task(view.downgrade(), t.app(), &page_of)).detach();
    t.run_until_parked();
    EXPECT_EQ(page().settings.status,
              "Cleared 3 MB. Your videos are untouched; Korvane makes new copies when a video needs one.");
    EXPECT_FALSE(fs::exists(usual / "0000000000000001.mp4"));
    EXPECT_TRUE(fs::exists(usual / own_partial)) << "the copy this process is writing stays";
    EXPECT_TRUE(fs::exists(usual / "notes.txt"));
    // The task measures again after deleting, so the page shows what is really left without
    // waiting for a measuring round.
    EXPECT_EQ(page().settings.used, kMiB / 2);

    // Written after the clearing so that the folder change has a finished copy to carry over; it
    // must turn up in the new folder.
    shell_test::write_text(usual / "0000000000000003.mp4", std::string(kMiB, 'd'));
    app::set_preview_folder(page(), dir.path / "disk");
    EXPECT_EQ(page().settings.status, "Preview copies now live in " + (dir.path / "disk").string() + ".");
    EXPECT_TRUE(fs::exists(dir.path / "disk" / "Korvane preview copies" / "0000000000000003.mp4"));
    EXPECT_EQ(shell_test::read_text(dir.path / "data" / "storage.json"),
              R"({"previewLimitGb":8,"previewFolder":")" + (dir.path / "disk").string() + "\"}");
    app::set_preview_limit(page(), 2);
    // Read through the workers' own settings, which shows that a change made on the page reaches
    // them without a restart.
    EXPECT_EQ((*copies)->settings()->size_limit.load(), std::uint64_t(2) << 30);
}

}  // namespace
}  // namespace shell_storage_test
