// A project's files changed by another program while the project is open (a sync tool putting back
// another version, a text editor, a second copy of the program) are never written over unasked: not
// by Save, the autosave, the draft button or going Home. The person is asked, and each answer does
// what it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/change_project.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/changed_files.hpp"
#include "app/vexel/project/project_file.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/project/quit.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/file_guard.hpp"
#include "core/forms/settings_docs.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace changed_files_test {
namespace {

namespace fs = std::filesystem;

core::Project project_named(std::string name, int markers) {
    core::Project p = core::new_project(std::move(name));
    p.id = "trip01";
    core::Asset a;
    a.id = "clipA";
    a.name = "a.mp4";
    a.src = "local:a.mp4";
    p.assets.emplace(a.id, a);
    for (int i = 0; i < markers; ++i) p.markers.push_back(core::Marker{.id = "m" + std::to_string(i), .time = i * 1.0});
    return p;
}

// One open project in a view with an executor, its autosave and its writes beside the window.
struct Opened {
    shell_test::TempDir dir;
    fs::path file = dir.path / "Trip.korvane";
    fs::path store_dir = dir.path / "Projects";
    gui::TestApp t;
    std::optional<gui::Entity<app::Vexel>> view;

    Opened() {
        EXPECT_TRUE(core::write_file_safely(file, core::project_to_json(project_named("Mine", 1))));
        app::VexelFakes fakes;
        fakes.store_dir = store_dir;
        view = app::new_test_vexel(t.app(), core::new_project("Empty"), fakes);
        act([&](app::Vexel& v) { (void)app::open_path(v, file); });
        // The open's own first save lands.
        t.advance_clock(app::autosave_delay);
        t.run_until_parked();
    }
    void act(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(t.app(), *view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        t.run_until_parked();
    }
    app::Vexel& vexel() { return const_cast<app::Vexel&>(vexeltest::read_view(t.app(), *view)); }
    // Another program puts its own version in place of `target`, as a sync tool does: a new file
    // renamed over it.
    std::string replace_by_another_program(const fs::path& target, const core::Project& theirs) {
        const std::string text = core::project_to_json(theirs);
        shell_test::write_text(dir.path / "theirs.tmp", text);
        EXPECT_EQ(
            shell_test::run_program("/bin/mv", {"-f", (dir.path / "theirs.tmp").string(), target.string()}).exit_status,
            0);
        return text;
    }
    void edit() {
        act([](app::Vexel& v) { app::change_project(v, [](core::Project& p) { p.name = "Mine, edited"; }); });
    }
};

using Saver = std::function<void(Opened&)>;
struct NamedSaver {
    const char* what;
    Saver save;
};

const std::vector<NamedSaver>& savers() {
    static const std::vector<NamedSaver> all = {
        {"Save", [](Opened& o) { o.act([](app::Vexel& v) { app::save_project(v); }); }},
        {"the autosave",
         [](Opened& o) {
             o.act([](app::Vexel& v) { app::schedule_autosave(v); });
             o.t.advance_clock(app::autosave_delay);
             o.t.run_until_parked();
         }},
        {"the draft button", [](Opened& o) { o.act([](app::Vexel& v) { app::save_draft(v); }); }},
        {"going Home", [](Opened& o) { o.act([](app::Vexel& v) { app::go_home(v); }); }},
    };
    return all;
}

TEST(ChangedFiles, NoSaveWritesOverAProjectFileAnotherProgramReplaced) {
    for (const NamedSaver& saver : savers()) {
        Opened o;
        ASSERT_EQ(project_of(o.vexel()).id, "trip01") << saver.what;
        const std::string theirs = o.replace_by_another_program(o.file, project_named("Theirs", 3));
        o.edit();
        saver.save(o);
        EXPECT_EQ(shell_test::read_text(o.file), theirs) << saver.what << " wrote over the other program's file";
    }
}

TEST(ChangedFiles, NoSaveWritesOverAStoreCopyAnotherProgramReplacedAndTheWordsSayWhoChangedIt) {
    for (const NamedSaver& saver : savers()) {
        Opened o;
        const fs::path stored = o.store_dir / "trip01.json";
        core::Project theirs_project = project_named("Theirs", 3);
        theirs_project.extra.set("projectFile", core::JsonValue(o.file.string()));
        const std::string theirs = o.replace_by_another_program(stored, theirs_project);
        o.edit();
        saver.save(o);
        EXPECT_EQ(shell_test::read_text(stored), theirs) << saver.what << " wrote over the other program's file";
        EXPECT_EQ(status_of(o.vexel()).text.find("Korvane window"), std::string::npos)
            << saver.what << ": " << status_of(o.vexel()).text;
    }
}

std::optional<core::Project> stored_named(const fs::path& store_dir, const std::string& name) {
    for (const core::ProjectSummary& p : app::project_store_list(app::ProjectStore{store_dir}))
        if (p.name == name) return *app::project_store_load(app::ProjectStore{store_dir}, p.id);
    return std::nullopt;
}

// The question comes up in place of the save, the autosave waits for it, Escape puts it aside until
// the next Save, and each answer does what it says, for either file another program changed.
TEST(ChangedFiles, ThePersonIsAskedAndEachAnswerDoesWhatItSays) {
    enum class Changed { ProjectFile, StoreCopy };
    enum class Answer { OpenTheirs, Copy, Replace, GoHomeUnanswered };
    for (const Changed changed : {Changed::ProjectFile, Changed::StoreCopy}) {
        for (const Answer answer : {Answer::OpenTheirs, Answer::Copy, Answer::Replace, Answer::GoHomeUnanswered}) {
            const std::string what = std::string(changed == Changed::ProjectFile ? "project file" : "store copy") +
                                     " / answer " + std::to_string(int(answer));
            Opened o;
            const fs::path stored = o.store_dir / "trip01.json";
            const fs::path target = changed == Changed::ProjectFile ? o.file : stored;
            core::Project theirs_project = project_named("Theirs", 3);
            if (changed == Changed::StoreCopy)
                theirs_project.extra.set("projectFile", core::JsonValue(o.file.string()));
            const std::string theirs = o.replace_by_another_program(target, theirs_project);
            const fs::path other = changed == Changed::ProjectFile ? stored : o.file;
            const std::string other_before = shell_test::read_text(other);
            o.edit();
            o.act([](app::Vexel& v) { app::save_project(v); });
            ASSERT_TRUE(save_of(o.vexel()).conflict) << what;
            EXPECT_EQ(save_of(o.vexel()).conflict->files, std::vector<fs::path>{target}) << what;
            EXPECT_EQ(app::save_state_label(o.vexel()), app::changed_files_texts::save_label) << what;
            // Nothing was written, and the autosave waits for the answer.
            o.act([](app::Vexel& v) { app::schedule_autosave(v); });
            o.t.advance_clock(app::autosave_delay);
            o.t.run_until_parked();
            EXPECT_EQ(shell_test::read_text(target), theirs) << what;
            EXPECT_EQ(shell_test::read_text(other), other_before) << what;
            o.act(app::put_file_conflict_aside);
            EXPECT_FALSE(save_of(o.vexel()).conflict->shown) << what;
            o.act([](app::Vexel& v) { app::save_project(v); });
            EXPECT_TRUE(save_of(o.vexel()).conflict->shown) << what << ": the next Save asks again";

            switch (answer) {
            case Answer::OpenTheirs: {
                o.act(app::open_theirs);
                // Opened as this project, not as a copy beside it.
                EXPECT_EQ(project_of(o.vexel()).id, "trip01") << what;
                EXPECT_EQ(project_of(o.vexel()).name, "Theirs") << what;
                EXPECT_EQ(project_of(o.vexel()).markers.size(), 3u) << what;
                EXPECT_EQ(core::project_from_json(shell_test::read_text(target))->name, "Theirs") << what;
                EXPECT_FALSE(stored_named(o.store_dir, "Mine, edited")) << what << ": the let-go changes were saved";
                break;
            }
            case Answer::Copy:
            case Answer::GoHomeUnanswered: {
                if (answer == Answer::Copy) o.act(app::save_mine_as_copy);
                else o.act(app::go_home);
                EXPECT_EQ(shell_test::read_text(target), theirs) << what;
                const auto mine = stored_named(o.store_dir, "Mine, edited copy");
                ASSERT_TRUE(mine) << what;
                EXPECT_NE(mine->id, "trip01") << what;
                // A changed project file keeps theirs; the copy gets a file of its own beside it.
                const fs::path mine_file = changed == Changed::ProjectFile ? o.dir.path / "Trip copy.korvane" : o.file;
                EXPECT_EQ(app::project_file_of(*mine), mine_file) << what;
                EXPECT_EQ(core::project_from_json(shell_test::read_text(mine_file))->name, "Mine, edited copy") << what;
                if (answer == Answer::Copy) {
                    EXPECT_EQ(status_of(o.vexel()).text,
                              changed == Changed::ProjectFile
                                  ? "Saved your version as “Trip copy.korvane”. Trip.korvane keeps the other program's "
                                    "changes."
                                  : "Saved your version as a new project: “Mine, edited copy”. The other program's "
                                    "version is still on Home.")
                        << what;
                } else {
                    EXPECT_EQ(status_of(o.vexel()).text,
                              "Another program changed this project's files after Korvane last saved them, so your "
                              "changes were saved as a new project: “Mine, edited copy”.")
                        << what;
                }
                break;
            }
            case Answer::Replace: {
                o.act(app::replace_theirs);
                EXPECT_EQ(core::project_from_json(shell_test::read_text(target))->name, "Mine, edited") << what;
                EXPECT_EQ(core::project_from_json(shell_test::read_text(other))->name, "Mine, edited") << what;
                EXPECT_EQ(status_of(o.vexel()).text, app::changed_files_texts::replaced) << what;
                break;
            }
            }
            EXPECT_FALSE(save_of(o.vexel()).conflict) << what;
        }
    }
}

// Quitting with the files changed asks first rather than deciding for the person.
TEST(ChangedFiles, QuittingAsksFirst) {
    Opened o;
    const std::string theirs = o.replace_by_another_program(o.file, project_named("Theirs", 3));
    o.edit();
    bool ready = true;
    o.act([&](app::Vexel& v) { ready = app::ready_to_quit(v); });
    EXPECT_FALSE(ready);
    ASSERT_TRUE(save_of(o.vexel()).conflict);
    EXPECT_TRUE(save_of(o.vexel()).conflict->shown);
    EXPECT_EQ(shell_test::read_text(o.file), theirs);
    o.act(app::save_mine_as_copy);
    o.act([&](app::Vexel& v) { ready = app::ready_to_quit(v); });
    EXPECT_TRUE(ready);
}

// With the projects folder unwritable, a save still writes the project file: the window says that
// file holds the work and that Home's copy is the older one, never that nothing was saved.
TEST(ChangedFiles, ASaveThatReachedTheFileButNotTheProjectsFolderSaysWhichIsWhich) {
    for (const NamedSaver& saver : {savers()[0], savers()[1]}) {
        Opened o;
        // A folder in the place of the store's temp file stops every save into it, root's too.
        fs::create_directory(app::store_temp_path(app::ProjectStore{o.store_dir}, "trip01"));
        o.edit();
        saver.save(o);
        EXPECT_EQ(core::project_from_json(shell_test::read_text(o.file))->name, "Mine, edited") << saver.what;
        EXPECT_EQ(status_of(o.vexel()).text,
                  "Saved to Trip.korvane. The projects folder couldn't be written, so Home still shows the older copy.")
            << saver.what;
        EXPECT_FALSE(save_of(o.vexel()).save_failed) << saver.what;
    }
}

}  // namespace
}  // namespace changed_files_test
