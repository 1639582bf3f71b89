// captions.json, brand.json, the marker files, the start options, ui.json and the old data folder.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <sys/stat.h>

#include "app/shell/old_data_folder.hpp"
#include "app/shell/settings_files.hpp"
#include "app/shell/start_options.hpp"
#include "app/shell/store.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "core/forms/settings_docs.hpp"
#include "media/kernels/lut.hpp"

namespace shell_settings_files_test {
namespace {

namespace fs = std::filesystem;
using shell_test::EnvGuard;
using shell_test::TempDir;

// Whatever is wrong with the file, the reader returns usable settings: the first language, the
// Base model and no trained model. It reports no error to its caller.
TEST(ShellSettingsFiles, CaptionsSettingsTable) {
    TempDir dir;
    const fs::path file = dir.path / "captions.json";
    using M = app::SpeechModel;
    struct Case {
        // No text means that the file does not exist, which is a different case from a file with
        // broken text.
        std::optional<std::string> text;
        app::CaptionsSettings want;
    };
    // The expected values are the language's number, the model and the trained flag, so "pt" with
    // "tiny" gives 13, Tiny, false. The model name "trained" sets the flag and leaves the model at
    // Base. Names are case-sensitive, so "Turbo" counts as unknown.
    const Case cases[] = {
        {std::nullopt, {0, M::Base, false}},
        {R"({"language":"hi","model":"turbo","trained":false})", {2, M::Turbo, false}},
        {R"({"language":"pt","model":"tiny"})", {13, M::Tiny, false}},
        {R"({"language":"EN"})", {0, M::Base, false}},
        {R"({"language":"eng"})", {0, M::Base, false}},
        {R"({"language":"xx"})", {0, M::Base, false}},
        {R"({"language":1})", {0, M::Base, false}},
        {R"({"model":"trained"})", {0, M::Base, true}},
        {R"({"model":"Turbo"})", {0, M::Base, false}},
        {R"({"model":"base","language":"ml"})", {10, M::Base, false}},
        {R"({"model":7})", {0, M::Base, false}},
        {R"({"language":"fr"} {"language":"es"})", {0, M::Base, false}},  // a second value: no parse
        {R"({"language":"fr")", {0, M::Base, false}},
        {R"(["fr"])", {0, M::Base, false}},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so a case with no text cannot read what an earlier one
        // wrote.
        fs::remove(file);
        if (c.text) shell_test::write_text(file, *c.text);
        EXPECT_EQ(app::read_captions_settings(file), c.want) << c.text.value_or("(no file)");
    }
    // The settings above hold the language as a number, so the order of the table matters. This
    // pins one entry to its place.
    EXPECT_EQ(app::caption_languages[8].label, "Punjabi");
    EXPECT_EQ(app::caption_languages[8].code, "pa");
}

TEST(ShellSettingsFiles, BrandFileTable) {
    TempDir dir;
    const fs::path file = dir.path / "brand.json";
    // Nothing has been written yet, so this is the kit for a missing file. It is kept as the
    // expected result for the broken texts below.
    const core::BrandKit fallback = app::read_brand_file(file);
    EXPECT_EQ(fallback.font, "inter-black");
    EXPECT_EQ(fallback.logo_corner, core::LogoCorner::TopRight);
    EXPECT_EQ(fallback.logo_size, core::LogoSize::Medium);
    EXPECT_EQ(fallback.logo_opacity, 1.0f);
    // The three are joined with "or", so the check fails if even one of them is set.
    EXPECT_FALSE(fallback.logo || fallback.intro || fallback.outro);
    EXPECT_TRUE(fallback.name.empty() && fallback.colors.empty());

    const std::string kit = R"({"name":"Mira","font":"anton","colors":["#112233"],"intro":"/v/intro.mp4"})";
    struct Case {
        std::string text;
        bool read;
    };
    // White space after the object is accepted, but a second value is not. A repeated key refuses
    // the file: two names give neither "a" nor "b" but the fallback kit.
    const Case cases[] = {
        {kit, true},
        {kit + "\n  ", true},
        {kit + " {}", false},
        {R"({"name":5})", false},
        {R"({"name":"a","name":"b"})", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        shell_test::write_text(file, c.text);
        const core::BrandKit k = app::read_brand_file(file);
        if (c.read) {
            EXPECT_EQ(k.name, "Mira") << c.text;
            EXPECT_EQ(k.intro, "/v/intro.mp4") << c.text;
        } else {
            // The whole kit is compared, so nothing read before the error may remain in it. In the
            // case with " {}" after a good object, the name "Mira" must not come through.
            EXPECT_EQ(k, fallback) << c.text;
        }
        EXPECT_EQ(shell_test::read_text(file), c.text) << "a broken file stays on disk";
    }
    EnvGuard env{{"VEXEL_DATA_DIR", "/srv/k/Projects"}};
    // The captions file lies in the parent of the store folder, so /srv/k/Projects gives
    // /srv/k/captions.json.
    EXPECT_EQ(app::captions_settings_path(), fs::path("/srv/k/captions.json"));
}

TEST(ShellSettingsFiles, MarkersCountByExistenceAndNoWelcomeSwitchesBothOff) {
    TempDir dir;
    // None of these folders exists yet, and the test does not create them. Writing the first
    // marker therefore has to create the folders above it.
    const fs::path store = dir.path / "new" / "Korvane" / "Projects";
    EnvGuard env{{"VEXEL_NO_WELCOME", std::nullopt}};
    EXPECT_EQ(app::welcome_marker_path(store), dir.path / "new" / "Korvane" / "welcome-seen");
    // The root has no parent, so the marker goes into the store folder itself.
    EXPECT_EQ(app::tour_marker_path(fs::path("/")), fs::path("/tour-seen"));
    EXPECT_TRUE(app::welcome_due(store));
    EXPECT_TRUE(app::tour_due(store));
    app::write_marker(app::welcome_marker_path(store));
    // The word is only what gets written. Whether a marker counts depends on its existence, as the
    // folder further down shows.
    EXPECT_EQ(shell_test::read_text(app::welcome_marker_path(store)), "seen");
    EXPECT_FALSE(app::welcome_due(store));
    // The two markers are independent: having seen the welcome does not switch off the tour.
    EXPECT_TRUE(app::tour_due(store));
    fs::create_directories(app::tour_marker_path(store));  // a folder of that name counts too
    EXPECT_FALSE(app::tour_due(store));
    // A marker that cannot be written is forgotten quietly.
    shell_test::write_text(dir.path / "file", "x");
    // The parent here is a regular file, so the marker cannot be created. The call must return
    // without throwing, or the test would fail at this point.
    app::write_marker(dir.path / "file" / "welcome-seen");

    // This folder has no markers, so only the variable can make the two answers below false.
    TempDir fresh;
    // The variable counts as soon as it is set, even with an empty value.
    EnvGuard off{{"VEXEL_NO_WELCOME", ""}};
    EXPECT_FALSE(app::welcome_due(fresh.path / "Projects"));
    EXPECT_FALSE(app::tour_due(fresh.path / "Projects"));
}

TEST(ShellSettingsFiles, WelcomeAndTourFollowTheirMarkers) {
    TempDir dir;
    const fs::path store = dir.path / "Korvane" / "Projects";
    EnvGuard env{{"VEXEL_NO_WELCOME", std::nullopt}};
    app::WelcomeTour w;
    app::check_welcome(w, store);
    // The step is optional, and 0 is the first page. Test whether it has a value, not whether it
    // is zero, to learn if the welcome is showing.
    EXPECT_EQ(w.welcome_step, 0u);
    EXPECT_FALSE(app::start_tour_with_first_project(w, store)) << "not while the welcome shows";
    EXPECT_FALSE(app::start_tour_with_first_project(w, store)) << "only the first adoption counts";
    // Dismissing does two things: it clears the step in memory and writes the marker on disk that
    // the next start reads.
    app::dismiss_welcome(w, store);
    EXPECT_FALSE(w.welcome_step);
    EXPECT_TRUE(fs::exists(dir.path / "Korvane" / "welcome-seen"));

    // Next start: no welcome, the tour starts with the first project, ending it writes its marker.
    app::WelcomeTour next;
    // A new object stands for a new run of the program, so only the marker files carry over. The
    // welcome stays away because its marker was written above.
    app::check_welcome(next, store);
    EXPECT_FALSE(next.welcome_step);
    // The refusals in the earlier run were kept in that object and wrote no marker, so the tour is
    // still due and can start now.
    EXPECT_TRUE(app::start_tour_with_first_project(next, store));
    EXPECT_EQ(next.tour_step, 0u);
    app::end_tour(next, store);
    EXPECT_FALSE(next.tour_step);
    EXPECT_EQ(shell_test::read_text(dir.path / "Korvane" / "tour-seen"), "seen");
    app::WelcomeTour third;
    // This object never had a welcome to show, so the tour marker is what refuses the start.
    EXPECT_FALSE(app::start_tour_with_first_project(third, store));
    // Dismissing a welcome that is not showing writes nothing.
    TempDir other;
    app::WelcomeTour idle;
    // No step is set in a fresh object, so the call must not write a marker for a welcome that
    // nobody saw.
    app::dismiss_welcome(idle, other.path / "Projects");
    EXPECT_FALSE(fs::exists(other.path / "welcome-seen"));
}

TEST(ShellSettingsFiles, StartOptionsAreExactAndPathListsDropEmptyPieces) {
    // The options are read through a lookup function, so the test can use this map instead of the
    // process environment. The function holds the map by reference, so assigning new contents
    // changes what the next read sees.
    std::map<std::string, std::string> vars;
    std::set<std::string> asked;
    const app::EnvLookup env = [&](const char* name) -> std::optional<std::string> {
        // Each name is noted even when it has no value, so the test can tell "not asked" from
        // "asked but not set".
        asked.insert(name);
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    app::StartOptions none = app::read_start_options(env);
    EXPECT_FALSE(none.aspect || none.editor_screen || none.advanced_mode || none.add_title || none.all_advanced_open);
    EXPECT_TRUE(none.short_paths.empty() && none.open_paths.empty());
    // With nothing set, the panel and tool variables are not even looked up. Both are read further
    // down, where the editor screen and files to open are given.
    EXPECT_FALSE(asked.contains("VEXEL_PANEL") || asked.contains("VEXEL_TOOL"));

    // The list of files is split at commas and empty pieces are dropped: ",a.mp4,, b c.mov," gives
    // "a.mp4" and " b c.mov". Spaces are kept, since a file name may begin with one.
    vars = {{"VEXEL_ASPECT", "16x9"}, {"VEXEL_OPEN", ",a.mp4,, b c.mov,"}, {"VEXEL_PANEL", "words"},
            {"VEXEL_TOOL", "speed"},  {"VEXEL_SCREEN", "editor"},          {"VEXEL_MODE", "Advanced"},
            {"VEXEL_MENU", "title"},  {"VEXEL_ADV_ALL_OPEN", "0"},         {"VEXEL_SHORT", ","}};
    const app::StartOptions o = app::read_start_options(env);
    ASSERT_TRUE(o.aspect);
    // "16x9" is a custom shape, not the Landscape format that "16:9" gives in the table below.
    EXPECT_EQ(*o.aspect, core::FrameFormat::Custom(16, 9));
    EXPECT_EQ(o.open_paths, (std::vector<fs::path>{"a.mp4", " b c.mov"}));
    // A lone comma has only empty pieces, so the list is empty and does not hold an empty path.
    EXPECT_TRUE(o.short_paths.empty());
    EXPECT_EQ(o.panel, "words");
    EXPECT_EQ(o.tool, "speed");
    EXPECT_TRUE(o.editor_screen);
    // The value was "Advanced" with a capital letter, and values are matched exactly.
    EXPECT_FALSE(o.advanced_mode);
    EXPECT_TRUE(o.add_title);
    EXPECT_FALSE(o.export_panel);
    // The value was "0", so for this switch being set is what counts, not what it is set to.
    EXPECT_TRUE(o.all_advanced_open);

    // A colon selects one of the named formats, and a small x between two numbers gives a custom
    // one. Nothing is trimmed, so "9:16 " with its last space is refused, as is a capital X. A
    // plus sign before a number is accepted.
    const std::pair<const char*, std::optional<core::FrameFormat>> aspects[] = {
        {"9:16", core::FrameFormat::Portrait},
        {"16:9", core::FrameFormat::Landscape},
        {"9:16 ", std::nullopt},
        {"1x1", std::nullopt},
        {"+20x+30", core::FrameFormat::Custom(20, 30)},
        {"4:5", core::FrameFormat::Feed},
        {"16X9", std::nullopt}};
    for (const auto& [text, want] : aspects) {
        // "Export" with a capital letter is not a known menu value, so the export panel must stay
        // closed for every shape.
        vars = {{"VEXEL_ASPECT", text}, {"VEXEL_MENU", "Export"}};
        const app::StartOptions a = app::read_start_options(env);
        EXPECT_EQ(a.aspect, want) << text;
        EXPECT_FALSE(a.export_panel);
    }
    // The byte 0xFF never occurs in UTF-8, so the whole value is dropped. It is not cut back to
    // the valid part "editor", which would have opened the screen.
    vars = {{"VEXEL_SCREEN", "editor\xff"}};
    EXPECT_FALSE(app::read_start_options(env).editor_screen) << "not valid text counts as empty";
}

TEST(ShellSettingsFiles, TimelineHeightFromUiJson) {
    TempDir dir;
    const fs::path file = dir.path / "ui.json";
    // A missing file gives no height, so the caller has to supply its own.
    EXPECT_FALSE(app::read_timeline_height(file));
    // A height that is too small is dropped and not raised to a minimum: 1 gives nothing, while
    // 140 is accepted. Text such as "300" is not converted to a number, and 1e300 is far beyond
    // the range of a float.
    const std::pair<const char*, std::optional<float>> cases[] = {{R"({"timelineHeight":240})", 240.0f},
                                                                  {R"({"timelineHeight":-5})", std::nullopt},
                                                                  {R"({"timelineHeight":212.5})", 212.5f},
                                                                  {R"({"timelineHeight":"300"})", std::nullopt},
                                                                  {R"({"timelineHeight":null})", std::nullopt},
                                                                  {R"({"other":1})", std::nullopt},
                                                                  {R"({"timelineHeight":1})", std::nullopt},
                                                                  {R"({"timelineHeight":140})", 140.0f},
                                                                  {R"({"timelineHeight":1e300})", std::nullopt},
                                                                  {"{", std::nullopt},
                                                                  {"[240]", std::nullopt}};
    for (const auto& [text, want] : cases) {
        shell_test::write_text(file, text);
        // Exact comparison works here because 240, 212.5 and 140 can all be held in a float
        // without rounding.
        EXPECT_EQ(app::read_timeline_height(file), want) << text;
    }
}

TEST(ShellSettingsFiles, OldDataFolderIsRenamedOrMergedWithoutFollowingLinks) {
    TempDir dir;
    const fs::path roaming = dir.path / "roaming";
    const fs::path local = dir.path / "local";
    // Only the old folder: renamed whole.
    shell_test::write_text(roaming / "Quenby" / "Projects" / "p1.json", "{}");
    // Both, with a shared file: the new one's copy wins, the rest moves, the old folder stays.
    shell_test::write_text(local / "Quenby" / "shortcuts.json", "old");
    shell_test::write_text(local / "Quenby" / "models" / "m.bin", "weights");
    shell_test::write_text(local / "Korvane" / "shortcuts.json", "new");
    // The result has one line for each failure, so an empty list means that all went well. The
    // third base has neither folder, which is not an error, and the checks below make sure it is
    // not created.
    EXPECT_TRUE(app::move_old_data_folders_in({roaming, local, dir.path / "neither"}).empty());
    EXPECT_FALSE(fs::exists(roaming / "Quenby"));
    EXPECT_EQ(shell_test::read_text(roaming / "Korvane" / "Projects" / "p1.json"), "{}");
    EXPECT_EQ(shell_test::read_text(local / "Korvane" / "shortcuts.json"), "new");
    // The old copy that lost to the new one is neither deleted nor changed, so nothing the user
    // had is destroyed.
    EXPECT_EQ(shell_test::read_text(local / "Quenby" / "shortcuts.json"), "old");
    EXPECT_EQ(shell_test::read_text(local / "Korvane" / "models" / "m.bin"), "weights");
    EXPECT_FALSE(fs::exists(local / "Quenby" / "models"));
    EXPECT_FALSE(fs::exists(dir.path / "neither"));

    // A link in place of the old folder is not followed into someone else's folder.
    const fs::path other = dir.path / "other";
    shell_test::write_text(other / "private.txt", "mine");
    const fs::path linked = dir.path / "linked";
    // With the new folder already present, this would be a merge. Following the link would then
    // move the files out of the folder it points to.
    fs::create_directories(linked / "Korvane");
    fs::create_directory_symlink(other, linked / "Quenby");
    const auto lines = app::move_old_data_folders_in({linked});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Korvane: could not move the old Quenby folder: " + (linked / "Quenby").string() +
                            " is a symbolic link\n");
    EXPECT_EQ(shell_test::read_text(other / "private.txt"), "mine");
    // The target must also not have been copied across, which checking the original alone would
    // not show.
    EXPECT_FALSE(fs::exists(linked / "Korvane" / "private.txt"));
    // Links inside the old folder move as links.
    const fs::path inner = dir.path / "inner";
    fs::create_directories(inner / "Korvane");
    fs::create_directories(inner / "Quenby");
    fs::create_directory_symlink(other, inner / "Quenby" / "library");
    EXPECT_TRUE(app::move_old_data_folders_in({inner}).empty());
    // This test looks at the link itself. A plain existence check would also pass if the linked
    // folder's contents had been copied into a real folder.
    EXPECT_TRUE(fs::is_symlink(inner / "Korvane" / "library"));
    EXPECT_TRUE(fs::exists(other / "private.txt"));

    // A move that fails is reported and the next base is still done: a file stands where the new
    // folder would be.
    const fs::path blocked = dir.path / "blocked";
    shell_test::write_text(blocked / "Korvane", "a file");
    shell_test::write_text(blocked / "Quenby" / "x.json", "{}");
    const fs::path after = dir.path / "after";
    shell_test::write_text(after / "Quenby" / "y.json", "{}");
    // The base that fails comes first, so the file found under the second one proves that the loop
    // went on.
    const auto failed = app::move_old_data_folders_in({blocked, after});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(failed[0].starts_with("Korvane: could not move the old Quenby folder: ")) << failed[0];
    // A failed move leaves the old folder as it was, so the data is still there for a later try.
    EXPECT_EQ(shell_test::read_text(blocked / "Quenby" / "x.json"), "{}");
    EXPECT_TRUE(fs::exists(after / "Korvane" / "y.json"));
}

TEST(ShellSettingsFiles, StartMovesTheOldFolderAndPrintsAFailure) {
    TempDir dir;
    EnvGuard env{{"VEXEL_DATA_DIR", (dir.path / "data" / "Projects").string()},
                 {"HOME", (dir.path / "home").string()},
                 {"XDG_DATA_HOME", (dir.path / "roaming").string()},
                 {"XDG_CACHE_HOME", (dir.path / "local").string()}};
    shell_test::write_text(dir.path / "roaming" / "Quenby" / "brand.json", "{}");
    // A regular file stands where the new folder belongs, so the move under the cache base has to
    // fail while the one under the data base can succeed.
    shell_test::write_text(dir.path / "local" / "Korvane", "a file");
    shell_test::write_text(dir.path / "local" / "Quenby" / "cache.bin", "c");
    const auto run = shell_test::run_korvane({});
    EXPECT_EQ(run.exit_status, 1);
    // The failure in one base does not undo or prevent the move in the other.
    EXPECT_TRUE(fs::exists(dir.path / "roaming" / "Korvane" / "brand.json"));
    // The line about the failed move has to reach standard error, where somebody who starts the
    // program from a terminal sees it.
    EXPECT_NE(run.err.find("Korvane: could not move the old Quenby folder: "), std::string::npos) << run.err;
}

// A FIFO, a device, a link to /dev/zero or a folder where a settings file, a project or a LUT belongs
// is refused at once: before, opening a FIFO waited for a writer forever.
TEST(ShellSettingsFiles, SpecialFilesAreRefusedWithoutBlocking) {
    TempDir dir;
    // Each kind fails a plain read differently: a FIFO waits for a writer, a link to /dev/zero
    // never reaches an end, and a folder opens but cannot be read as a file.
    enum class Kind { Fifo, ZeroLink, Folder };
    for (const Kind kind : {Kind::Fifo, Kind::ZeroLink, Kind::Folder}) {
        fs::remove_all(dir.path / "store");
        fs::create_directories(dir.path / "store");
        // Removing a link takes away only the link, so clearing the path never touches the device
        // behind it.
        const auto make = [&](const fs::path& p) {
            fs::remove_all(p);
            if (kind == Kind::Fifo) {
                // A failed assertion leaves only this small function, not the test, which is why
                // the function must return nothing.
                ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
            } else if (kind == Kind::ZeroLink) {
                fs::create_symlink("/dev/zero", p);
            } else {
                fs::create_directory(p);
            }
        };
        // The last name lies inside the store folder, so listing the projects and loading "p1"
        // both come across it.
        for (const char* name : {"ui.json", "shortcuts.json", "look.cube", "store/p1.json"}) make(dir.path / name);
        EXPECT_FALSE(app::read_timeline_height(dir.path / "ui.json"));
        EXPECT_FALSE(core::read_file_bytes(dir.path / "ui.json"));
        app::Keymap keys;
        keys.load_shortcuts(dir.path / "shortcuts.json");
        // Loading shortcuts reports nothing here, so a refused file shows itself as an empty set
        // of overrides.
        EXPECT_TRUE(keys.overrides().empty());
        EXPECT_FALSE(media::load_look((dir.path / "look.cube").string()));
        // The name looks like a project file, so the list has to leave it out because of its kind,
        // not because of its name.
        EXPECT_TRUE(app::project_store_list(app::ProjectStore{dir.path / "store"}).empty());
        EXPECT_FALSE(app::project_store_load(app::ProjectStore{dir.path / "store"}, "p1"));
    }
}

}  // namespace
}  // namespace shell_settings_files_test
