// Finding moved files again on temporary folders: the chosen file, the others found beside it, what
// stays missing, what is never relinked, and the export panel's file check it makes stale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/media/relink.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace relink_test {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "media";
}

core::Asset asset(std::string id, std::string src) {
    core::Asset a;
    a.id = std::move(id);
    a.name = a.id;
    a.src = std::move(src);
    return a;
}

TEST(Relink, FindsTheChosenFileAndTheOthersBesideIt) {
    struct Case {
        const char* what;
        std::vector<std::string> moved_to_new;    // file names now in new/ (and gone from old/)
        std::vector<std::string> moved_to_other;  // file names now in other/
        std::string asset_id;                     // what is relinked, to new/picked.mp4
        const char* status;
        std::vector<std::string> relinked;  // assets whose src is now in new/
    };
    const Case cases[] = {
        {"one moved file", {"a.mp4"}, {}, "a", "Found it. Everything in this project is back.", {"a"}},
        {"three moved together",
         {"a.mp4", "b.mp4", "c.mp4"},
         {},
         "a",
         "Found 3 files. Everything in this project is back.",
         {"a", "b", "c"}},
        {"two moved apart", {"a.mp4"}, {"b.mp4"}, "a", "Found 1 file. 1 still missing.", {"a"}},
        {"an id of no asset, nothing beside the chosen file",
         {},
         {"a.mp4"},
         "nobody",
         "Found 0 files. 1 still missing.",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell_test::TempDir dir;
        const fs::path old_dir = dir.path / "old", new_dir = dir.path / "new";
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) touch(old_dir / name);
        for (const std::string& name : c.moved_to_new) {
            fs::remove(old_dir / name);
            touch(new_dir / name);
        }
        for (const std::string& name : c.moved_to_other) {
            fs::remove(old_dir / name);
            touch(dir.path / "other" / name);
        }
        touch(new_dir / "picked.mp4");
        // "kept" points at a file that is there; new/ holds a file of its name too.
        touch(dir.path / "kept" / "picked.mp4");
        core::Project p = core::new_project("Trip");
        for (const char* id : {"a", "b", "c"})
            p.assets.emplace(id, asset(id, (old_dir / (std::string(id) + ".mp4")).string()));
        p.assets.emplace("kept", asset("kept", (dir.path / "kept" / "picked.mp4").string()));
        // Content of the program itself is never missing and never relinked.
        p.assets.emplace("adjustment-layer", asset("adjustment-layer", ""));
        p.assets.emplace("sticker", asset("sticker", "local:sticker/a.mp4"));
        p.assets.emplace("compound:k", asset("compound:k", "local:compound"));
        app::TestView v = app::TestView(p);
        // The open export panel has just checked the files; what it found is stale after a relink.
        exporting_of(v).panel.emplace();
        exporting_of(v).panel->last_file_check = std::pair(project_revision_of(v), gui::Instant{});

        app::relink_missing_file(v, c.asset_id, new_dir / "picked.mp4");
        EXPECT_EQ(status_of(v).text, c.status);
        EXPECT_FALSE(exporting_of(v).panel->last_file_check) << "the export panel checks the files again";
        for (const char* id : {"a", "b", "c"}) {
            const bool expected = std::ranges::find(c.relinked, id) != c.relinked.end();
            EXPECT_EQ(fs::path(project_of(v).assets.at(id).src).parent_path() == new_dir, expected) << id;
        }
        EXPECT_EQ(project_of(v).assets.at("kept").src, p.assets.at("kept").src);
        EXPECT_EQ(project_of(v).assets.at("sticker").src, p.assets.at("sticker").src);
        EXPECT_EQ(history_of(v).undo.size(), c.relinked.empty() ? 0u : 1u);
    }
}

TEST(Relink, AChosenFileThatIsNotThereOrContentOfTheProgramChangesNothing) {
    shell_test::TempDir dir;
    touch(dir.path / "here.mp4");
    core::Project p = core::new_project("Trip");
    p.assets.emplace("a", asset("a", (dir.path / "gone.mp4").string()));
    p.assets.emplace("adjustment-layer", asset("adjustment-layer", ""));
    p.assets.emplace("compound:k", asset("compound:k", "local:compound"));
    app::TestView v = app::TestView(p);
    app::relink_missing_file(v, "a", dir.path / "nowhere.mp4");
    EXPECT_EQ(status_of(v).text, app::relink_chosen_missing_text);
    status_of(v).text.clear();
    for (const char* id : {"adjustment-layer", "compound:k"}) {
        app::relink_missing_file(v, id, dir.path / "here.mp4");
        EXPECT_TRUE(status_of(v).text.empty()) << id;
    }
    EXPECT_EQ(project_of(v), p);
    EXPECT_TRUE(history_of(v).undo.empty());
}

}  // namespace
}  // namespace relink_test
