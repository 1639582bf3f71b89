#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/shell/project_files.hpp"
#include "app/tests/shell_support.hpp"
#include "app/shell/store.hpp"
#include "app/shell/store_files.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/ops/add_clips.hpp"
#include "platform/child_process.hpp"

namespace store_test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    explicit TempDir(fs::path base = fs::temp_directory_path()) {
        std::string tmpl = (base / "korvane-store-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

std::string read(const fs::path& p) { return core::read_file_bytes(p).value_or("<unreadable>"); }
void write(const fs::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

core::Project project(std::string id, std::string name, std::string updated) {
    core::Project p = core::new_project(std::move(name));
    p.id = std::move(id);
    p.updated_at = std::move(updated);
    return p;
}

std::vector<std::string> ids_of(const std::vector<core::ProjectSummary>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.id);
    return out;
}

TEST(ProjectStore, ListsOnlyReadableDocumentsNewestFirstThenByNameBytes) {
    TempDir t;
    const app::ProjectStore store{t.path};
    EXPECT_TRUE(app::project_store_list(store).empty());  // no folder yet
    const std::string day2 = "2024-01-02T10:00:00.000Z";
    for (const auto& p : {project("b1", "B", day2), project("a1", "Ab", day2), project("a2", "A", day2),
                          project("new", "Z", "2024-01-03T10:00:00.000Z"), project("odd", "A", "yesterday")})
        ASSERT_TRUE(app::project_store_save(store, p));
    // Things that are no stored document.
    write(t.path / "Notes.JSON", core::project_to_json(project("notes", "N", day2)));
    write(t.path / ".abc.json.tmp", core::project_to_json(project("abc", "T", day2)));
    fs::create_directory(t.path / "folder.json");
    write(t.path / "bad.json", "{ not json");
    std::string v2 = core::project_to_json(project("v2", "V", day2));
    v2.replace(v2.find("\"schemaVersion\": 1"), 18, "\"schemaVersion\": 2");
    write(t.path / "v2.json", v2);
    // A document whose file name and id differ is listed by its id.
    write(t.path / "x1.json", core::project_to_json(project("y2", "Y", "2023-05-05T00:00:00.000Z")));

    const auto list = app::project_store_list(store);
    EXPECT_EQ(ids_of(list), (std::vector<std::string>{"new", "a2", "a1", "b1", "y2", "odd"}));
    EXPECT_EQ(list.back().updated, 0);

    // Loading follows the file name, not the id inside.
    EXPECT_EQ(app::project_store_load(store, "y2").error().kind, app::StoreErrorKind::NotFound);
    EXPECT_EQ(app::project_store_load(store, "x1")->id, "y2");
    const auto bad = app::project_store_load(store, "bad");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, app::StoreErrorKind::InvalidData);
    EXPECT_EQ(app::project_store_load(store, "v2").error().message, "Unsupported project version 2");
    EXPECT_EQ(app::project_store_load(store, "folder").error().kind, app::StoreErrorKind::Io);
    // The existence test is exact about the name's letter case.
    EXPECT_TRUE(app::project_store_exists(store, "b1"));
    EXPECT_FALSE(app::project_store_exists(store, "B1"));
    EXPECT_FALSE(app::project_store_exists(store, "Notes"));
}

TEST(ProjectStore, RefusesIdsThatAreNoPlainNameBeforeTouchingAnyFile) {
    TempDir t;
    const app::ProjectStore store{t.path / "store"};
    const std::vector<std::string> bad{"",     ".",         "..",   "a/b",       "..\\x", "c:d", std::string("a\0b", 3),
                                       "a\nb", "tab\there", "\x7f", "x\xc2\x85y"};
    for (const std::string& id : bad) {
        SCOPED_TRACE(::testing::PrintToString(id));
        core::Project p = project(id, "P", "2024-01-01T00:00:00.000Z");
        EXPECT_EQ(app::project_store_save(store, p).error().kind, app::StoreErrorKind::InvalidInput);
        EXPECT_EQ(app::save_project_files(store, p, app::next_save_ticket()).error().kind,
                  app::StoreErrorKind::InvalidInput);
        EXPECT_EQ(app::project_store_load(store, id).error().kind, app::StoreErrorKind::InvalidInput);
        EXPECT_EQ(app::project_store_trash(store, id).error().kind, app::StoreErrorKind::InvalidInput);
        EXPECT_EQ(app::project_store_restore(store, id).error().kind, app::StoreErrorKind::InvalidInput);
        EXPECT_EQ(app::project_store_rename(store, id, "n").error().kind, app::StoreErrorKind::InvalidInput);
        EXPECT_EQ(app::project_store_duplicate(store, id).error().kind, app::StoreErrorKind::InvalidInput);
        EXPECT_FALSE(app::project_store_exists(store, id));
    }
    EXPECT_FALSE(fs::exists(store.dir));
    EXPECT_TRUE(app::is_plain_project_id("Ab_-09xyzQ"));
    EXPECT_TRUE(app::is_plain_project_id("über.proj"));
}

// A stored document over the file cap (a sparse file: nothing is written) is refused before it is
// read, in a sentence, and the list passes it by.
TEST(ProjectStore, ADocumentOverTheReadCapIsRefusedUnread) {
    TempDir t;
    const app::ProjectStore store{t.path / "store"};
    fs::create_directories(store.dir);
    { std::ofstream(store.dir / "huge.json").put('{'); }
    fs::resize_file(store.dir / "huge.json", core::project_caps().file + 1);
    const auto loaded = app::project_store_load(store, "huge");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message,
              "This project wasn't opened: its file is 1074 MB, and a project file can be at most 1073 MB.");
    EXPECT_TRUE(app::project_store_list(store).empty());
}

// The project caps of a small project for one test.
struct SmallCaps {
    shell_test::EnvVar max_bytes{"VEXEL_PROJECT_MAX_BYTES", "64000"};
    core::ProjectCaps caps = core::project_caps();
};

core::Project with_markers(std::size_t count) {
    core::Project p = project("big", "Big", "2024-01-01T00:00:00.000Z");
    for (std::size_t i = 0; i < count; ++i)
        p.markers.push_back(core::Marker{"m" + std::to_string(i), double(i), "beat", "#ff8800", {}});
    return p;
}

// A project that fits is written pretty, larger than its compact text: what the editor wrote, it
// reads back, from the store and from the project file, and Home lists it.
TEST(ProjectStore, AProjectThatFitsReopensAfterItsPrettySave) {
    TempDir t;
    const SmallCaps small;
    const app::ProjectStore store{t.path / "store"};
    core::Project p = with_markers(700);
    p.extra.set("projectFile", core::JsonValue((t.path / "Big.korvane").string()));
    ASSERT_EQ(small.caps.content, 64'000u);
    ASSERT_LT(core::project_to_compact_json(p).size(), small.caps.content);
    ASSERT_GT(core::project_to_json(p).size(), small.caps.content);

    ASSERT_TRUE(app::save_project_files(store, p, app::next_save_ticket()));
    const auto loaded = app::project_store_load(store, "big");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->markers.size(), 700u);
    EXPECT_EQ(ids_of(app::project_store_list(store)), std::vector<std::string>{"big"});
    EXPECT_TRUE(core::project_from_json(read(t.path / "Big.korvane")));
}

// One grown past the cap is refused before either good copy is replaced, in a sentence.
TEST(ProjectStore, ASaveOverTheCapKeepsTheLastGoodCopies) {
    TempDir t;
    const SmallCaps small;
    const app::ProjectStore store{t.path / "store"};
    core::Project p = with_markers(10);
    p.extra.set("projectFile", core::JsonValue((t.path / "Big.korvane").string()));
    ASSERT_TRUE(app::save_project_files(store, p, app::next_save_ticket()));
    const std::string stored = read(store.dir / "big.json");

    core::Project grown = with_markers(1500);
    grown.extra = p.extra;
    ASSERT_GT(core::project_to_compact_json(grown).size(), small.caps.content);
    const auto saved = app::save_project_files(store, grown, app::next_save_ticket());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, app::StoreErrorKind::TooLarge);
    EXPECT_TRUE(saved.error().message.starts_with("This project wasn't saved: ")) << saved.error().message;
    EXPECT_TRUE(saved.error().message.ends_with(" The last saved copy is kept.")) << saved.error().message;
    EXPECT_EQ(read(store.dir / "big.json"), stored);
    EXPECT_EQ(read(t.path / "Big.korvane"), stored);
}

// A save killed midway leaves its temp file; the next start removes those no running writer owns.
TEST(ProjectStore, StaleSaveTempsGoAtStartAndLiveOnesStay) {
    TempDir t;
    const app::ProjectStore store{t.path / "store"};
    fs::create_directories(store.dir);
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const auto temp = [&](std::string id, pid_t pid) {
        return store.dir / ("." + id + ".json." + std::to_string(pid) + ".tmp");
    };
    write(temp("ended", ended), "{ partial");
    write(temp("mine", ::getpid()), "{ partial");      // this process has not saved yet: a leftover
    write(temp("running", ::getppid()), "{ partial");  // a live process may be writing it
    write(temp("open", ended), "{ partial");           // its project is held open by an editor
    write(store.dir / "ended.json", "{}");
    write(store.dir / ".ended.json.tmp", "not ours");
    const auto held = app::ProjectLock::take(store, "open");
    ASSERT_TRUE(held);

    app::remove_stale_store_temps(store);
    EXPECT_FALSE(fs::exists(temp("ended", ended)));
    EXPECT_FALSE(fs::exists(temp("mine", ::getpid())));
    EXPECT_TRUE(fs::exists(temp("running", ::getppid())));
    EXPECT_TRUE(fs::exists(temp("open", ended)));
    EXPECT_TRUE(fs::exists(store.dir / "ended.json"));
    EXPECT_TRUE(fs::exists(store.dir / ".ended.json.tmp"));
}

TEST(ProjectStore, SavesWholeDocumentsAndMovesThemThroughRecentlyDeleted) {
    TempDir t;
    const app::ProjectStore store{t.path / "nested" / "Projects"};
    core::Project demo = project("demo1", "Demo", "2024-02-01T00:00:00.000Z");
    demo.created_at = "2024-01-01T00:00:00.000Z";
    demo.extra.set("projectFile", core::JsonValue(42));  // carried along untouched
    fs::create_directories(store.dir);
    write(app::store_temp_path(store, "demo1"), std::string(1 << 20, 'x'));  // left by an earlier failed save
    ASSERT_TRUE(app::project_store_save(store, demo));
    EXPECT_EQ(read(store.dir / "demo1.json"), core::project_to_json(demo));
    EXPECT_FALSE(fs::exists(app::store_temp_path(store, "demo1")));

    // Rename keeps the times, so the project keeps its place.
    ASSERT_TRUE(app::project_store_rename(store, "demo1", " Demo "));
    EXPECT_EQ(app::project_store_load(store, "demo1")->name, " Demo ");
    EXPECT_EQ(app::project_store_load(store, "demo1")->updated_at, demo.updated_at);
    ASSERT_TRUE(app::project_store_rename(store, "demo1", "Demo"));

    auto copy = app::project_store_duplicate(store, "demo1");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Demo copy");
    EXPECT_NE(copy->id, "demo1");
    EXPECT_NE(copy->updated_at, demo.updated_at);
    EXPECT_EQ(copy->created_at, demo.created_at);
    EXPECT_EQ(copy->clips, demo.clips);
    EXPECT_EQ(copy->extra, demo.extra);
    EXPECT_EQ(app::project_store_duplicate(store, copy->id)->name, "Demo copy copy");
    EXPECT_EQ(app::project_store_duplicate(store, "nothing").error().kind, app::StoreErrorKind::NotFound);

    const std::string stored = read(store.dir / "demo1.json");
    ASSERT_TRUE(app::project_store_trash(store, "demo1"));
    EXPECT_FALSE(app::project_store_exists(store, "demo1"));
    EXPECT_EQ(read(store.dir / "Recently deleted" / "demo1.json"), stored);
    EXPECT_EQ(ids_of(app::project_store_list(app::recently_deleted(store))), std::vector<std::string>{"demo1"});
    EXPECT_EQ(app::project_store_trash(store, "demo1").error().kind, app::StoreErrorKind::NotFound);

    // A project made again under the same id is never overwritten by its deleted namesake.
    core::Project again = project("demo1", "Newer", "2024-03-01T00:00:00.000Z");
    ASSERT_TRUE(app::project_store_save(store, again));
    EXPECT_EQ(app::project_store_restore(store, "demo1").error().kind, app::StoreErrorKind::AlreadyExists);
    EXPECT_EQ(app::project_store_load(store, "demo1")->name, "Newer");
    EXPECT_EQ(read(store.dir / "Recently deleted" / "demo1.json"), stored);

    // Deleting it too replaces the older deleted file; bringing it back restores the newer one.
    ASSERT_TRUE(app::project_store_trash(store, "demo1"));
    ASSERT_TRUE(app::project_store_restore(store, "demo1"));
    EXPECT_EQ(app::project_store_load(store, "demo1")->name, "Newer");
    EXPECT_EQ(app::project_store_restore(store, "demo1").error().kind, app::StoreErrorKind::NotFound);
}

TEST(ProjectStore, FailedWriteKeepsThePreviousDocumentWhole) {
    // A read-only folder stops an ordinary user; the temp name taken by a folder stops anyone, root too.
    enum class Block { ReadOnlyFolder, TempNameTaken };
    for (const Block block : {Block::ReadOnlyFolder, Block::TempNameTaken}) {
        if (block == Block::ReadOnlyFolder && ::geteuid() == 0) continue;  // permissions do not stop root
        TempDir t;
        const app::ProjectStore store{t.path};
        core::Project p = project("keep", "Old", "2024-01-01T00:00:00.000Z");
        ASSERT_TRUE(app::project_store_save(store, p));
        const std::string before = read(t.path / "keep.json");
        if (block == Block::ReadOnlyFolder) fs::permissions(t.path, fs::perms::owner_write, fs::perm_options::remove);
        else fs::create_directory(app::store_temp_path(store, "keep"));
        p.name = "New";
        EXPECT_FALSE(app::project_store_save(store, p));
        EXPECT_EQ(read(t.path / "keep.json"), before);
        EXPECT_EQ(app::project_store_load(store, "keep")->name, "Old");
    }
}

// ----- project files -----

TEST(ProjectFiles, TempNamesAndWhatIsWritten) {
    struct Case {
        const char* file;
        const char* temp;
    };
    for (const Case c : {Case{"/d/Trip.korvane", "/d/Trip.korvane.saving"}, Case{"/d/Trip.json", "/d/Trip.json.saving"},
                         Case{"/d/Trip", "/d/Trip.korvane.saving"}, Case{"/d/a.b.mp4", "/d/a.b.mp4.saving"}})
        EXPECT_EQ(app::project_file_temp_path(c.file), fs::path(c.temp)) << c.file;

    TempDir t;
    core::Project p = project("pf", "Trip", "2024-01-01T00:00:00.000Z");
    EXPECT_TRUE(app::write_project_file(p));  // no project file: nothing to write
    for (const core::JsonValue& not_text : {core::JsonValue(7), core::JsonValue(nullptr)}) {
        p.extra.set("projectFile", not_text);
        EXPECT_FALSE(app::project_file_of(p));
        EXPECT_TRUE(app::write_project_file(p));
    }
    EXPECT_TRUE(fs::is_empty(t.path));

    p.extra.set("projectFile", core::JsonValue((t.path / "Trip").string()));
    ASSERT_TRUE(app::write_project_file(p));
    EXPECT_EQ(read(t.path / "Trip"), core::project_to_json(p));
    EXPECT_FALSE(fs::exists(t.path / "Trip.korvane.saving"));

    // Store copy and project file hold the same bytes after a save.
    const app::ProjectStore store{t.path / "store"};
    p.extra.set("projectFile", core::JsonValue((t.path / "Trip.korvane").string()));
    ASSERT_TRUE(app::save_project_files(store, p, app::next_save_ticket()));
    EXPECT_EQ(read(t.path / "Trip.korvane"), read(store.dir / "pf.json"));

    // The project file's folder is gone: the store copy is written, the save still fails.
    p.name = "Moved";
    p.extra.set("projectFile", core::JsonValue((t.path / "gone" / "Trip.korvane").string()));
    const auto saved = app::save_project_files(store, p, app::next_save_ticket());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, app::StoreErrorKind::NotFound);
    EXPECT_EQ(app::project_store_load(store, "pf")->name, "Moved");
    EXPECT_FALSE(fs::exists(t.path / "gone"));
}

TEST(ProjectFiles, SafeFileNames) {
    struct Case {
        const char* name;
        const char* safe;
    };
    for (const Case c : {Case{"a/b", "a-b"}, Case{"My video: part 2", "My video- part 2"}, Case{"...", "Untitled"},
                         Case{" .Trip. ", "Trip"}, Case{"", "Untitled"}, Case{"x\ty\x7f", "x-y-"},
                         Case{"*?\"<>|\\", "-------"}, Case{"Ünïcode\xc2\x85", "Ünïcode-"}})
        EXPECT_EQ(app::safe_file_name(c.name), c.safe) << c.name;
}

// ----- saves from many threads -----

TEST(ProjectStoreSaves, InterleavedSavesLeaveTheNewestRevision) {
    // Memory-backed when there is such a folder: this is about the order of saves, and 400 flushes
    // to a disk would take seconds.
    TempDir t(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    const app::ProjectStore store{t.path / "store"};
    core::Project base = project("race", "0", "2024-01-01T00:00:00.000Z");
    for (int i = 0; i < 40; ++i) base.markers.push_back(core::Marker{});
    base.extra.set("projectFile", core::JsonValue((t.path / "race.korvane").string()));

    // The "UI thread": each revision's copy is made in order, its ticket with it.
    std::mutex ui;
    int revision = 0;
    auto snapshot = [&] {
        std::lock_guard lock(ui);
        core::Project p = base;
        p.name = std::to_string(++revision);
        return std::pair{std::move(p), app::next_save_ticket()};
    };
    constexpr int per_thread = 50;
    std::atomic<int> failures{0};
    std::atomic<int> newest_written{0};
    std::atomic<int> stale_seen{0};
    // The explicit savers say when a save landed and when they are done: the autosave waits on that,
    // not on a count of spins (a yield on a busy machine can give up a whole time slice).
    std::mutex landed_mutex;
    std::condition_variable landed;
    int savers_done = 0;
    constexpr int savers = 3;
    std::vector<std::thread> threads;
    // A slow background autosave: each copy waits until a newer explicit save has landed (or every
    // explicit save is done), then is written; the newer document must stay.
    threads.emplace_back([&] {
        for (int i = 0; i < per_thread; ++i) {
            auto [p, ticket] = snapshot();
            const int mine = std::stoi(p.name);
            {
                std::unique_lock lock(landed_mutex);
                landed.wait(lock, [&] { return newest_written.load() > mine || savers_done == savers; });
            }
            const bool newer_landed = newest_written.load() > mine;
            if (!app::save_project_files(store, p, ticket)) ++failures;
            const auto now_stored = app::project_store_load(store, "race");
            if (newer_landed && (!now_stored || std::stoi(now_stored->name) <= mine)) ++stale_seen;
        }
    });
    for (int k = 0; k < savers; ++k) {
        threads.emplace_back([&] {
            for (int i = 0; i < per_thread; ++i) {
                auto [p, ticket] = snapshot();
                const int mine = std::stoi(p.name);
                if (!app::save_project_files(store, p, ticket)) ++failures;
                {
                    std::lock_guard lock(landed_mutex);
                    int seen = newest_written.load();
                    while (seen < mine && !newest_written.compare_exchange_weak(seen, mine)) {}
                }
                landed.notify_all();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            {
                std::lock_guard lock(landed_mutex);
                ++savers_done;
            }
            landed.notify_all();
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(stale_seen.load(), 0);
    const auto stored = app::project_store_load(store, "race");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "200");
    EXPECT_EQ(read(t.path / "race.korvane"), read(store.dir / "race.json"));
    EXPECT_FALSE(fs::exists(app::store_temp_path(store, "race")));
}

// ----- a save killed half way -----

constexpr const char* kill_dir_variable = "KORVANE_STORE_SAVE_LOOP_DIR";

core::Project kill_document(bool newer) {
    const core::ScopedIdSeed same_ids_in_both_processes(28);
    core::Project p = project("killme", newer ? "new" : "old", "2024-01-01T00:00:00.000Z");
    p.created_at = p.updated_at;
    // Megabytes, so that most of a save is spent writing the file.
    for (int i = 0; i < (newer ? 9000 : 6000); ++i) p.markers.push_back(core::Marker{});
    return p;
}

// Run only as the child of the test below: saves the two documents in turn until killed.
TEST(ProjectStoreKill, SaveLoopChild) {
    const char* dir = std::getenv(kill_dir_variable);
    if (!dir) GTEST_SKIP() << "runs only as the child of the kill test";
    const app::ProjectStore store{dir};
    // Made once: the loop is all file writing, so a kill lands in the middle of one.
    const std::string docs[2] = {core::project_to_json(kill_document(false)),
                                 core::project_to_json(kill_document(true))};
    for (unsigned i = 0;; ++i) {
        const app::StoreWriteLock lock(store.dir);
        (void)app::project_store_save_locked(store, "killme", docs[i % 2]);
    }
}

TEST(ProjectStoreKill, KilledMidSaveLeavesTheOldOrTheNewDocument) {
    // Memory-backed when there is such a folder, so the flushes are quick and the writes dominate.
    TempDir t(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    const app::ProjectStore store{t.path};
    const std::string old_text = core::project_to_json(kill_document(false));
    const std::string new_text = core::project_to_json(kill_document(true));
    const shell_test::EnvVar child_dir(kill_dir_variable, t.path.string());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    int kills = 0;
    for (int round = 0; round < 12; ++round) {
        auto child = platform::ChildProcess::spawn(self, {self, "--gtest_filter=ProjectStoreKill.SaveLoopChild"});
        ASSERT_TRUE(child) << child.error();
        // Wait for the first whole document, then let it run into the middle of some later save.
        for (int i = 0; i < 10000 && !fs::exists(t.path / "killme.json"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round % 30));
        ASSERT_EQ(::kill(child->pid(), SIGKILL), 0);
        EXPECT_EQ(child->wait().signal, SIGKILL);
        ++kills;
        const std::string stored = read(t.path / "killme.json");
        EXPECT_TRUE(stored == old_text || stored == new_text) << "round " << round << ": " << stored.size() << " bytes";
    }
    EXPECT_EQ(kills, 12);
    EXPECT_TRUE(app::project_store_load(store, "killme"));
}

}  // namespace
}  // namespace store_test
