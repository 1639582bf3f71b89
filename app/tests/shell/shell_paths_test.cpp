// Folder rules of the data folder, file URLs and the open-files queue.
#include <gtest/gtest.h>

#include "app/shell/data_dir.hpp"
#include "app/shell/open_files.hpp"
#include "app/tests/shell_support.hpp"

namespace shell_paths_test {
namespace {

namespace fs = std::filesystem;
using shell_test::EnvGuard;

// The result is optional: a path that ends in a name gets its parent, while a root or an empty
// path gets nothing. The folder test below shows the same rule, where the store /srv/store gives
// the data folder /srv and the store / gives none.
TEST(ShellPaths, ParentFolderOfTheStoreFolder) {
    struct Case {
        const char* path;
        // An empty value means that no parent may be returned at all, which differs from the "."
        // that a lone relative name gets.
        std::optional<const char*> parent;
    };
    const Case cases[] = {
        {"/home/p/Korvane/Projects", "/home/p/Korvane"},
        {"/home/p/Korvane/Projects/", "/home/p/Korvane"},  // a trailing separator changes nothing
        {"/home/p/Korvane/Projects//.", "/home/p/Korvane"},
        {"/Projects", "/"},
        {"/", std::nullopt},  // the root has no parent
        {"//", std::nullopt},
        {"", std::nullopt},
        {"Projects", "."},  // one relative name: the current folder
        {"data/Projects", "data"},
    };
    for (const Case& c : cases) {
        const auto got = app::parent_folder(c.path);
        // The assertion ends the test here, so the line below never reads an empty optional.
        if (c.parent) {
            ASSERT_TRUE(got.has_value()) << c.path;
            EXPECT_EQ(*got, fs::path(*c.parent)) << c.path;
        } else {
            // The text after << is evaluated only when the check fails, which is just when got
            // holds a path to print.
            EXPECT_FALSE(got.has_value()) << c.path << " -> " << got->string();
        }
    }
}

TEST(ShellPaths, FoldersFollowTheVariablesAndTheXdgRules) {
    {
        // An empty optional stands for a variable that is not set. With neither an override nor a
        // usable XDG folder, the paths have to be built from HOME.
        EnvGuard env{{"VEXEL_DATA_DIR", std::nullopt}, {"VEXEL_CACHE_DIR", std::nullopt},    {"HOME", "/home/p"},
                     {"XDG_DATA_HOME", std::nullopt},  {"XDG_CACHE_HOME", "relative/cache"},  // not absolute: ignored
                     {"TMPDIR", std::nullopt}};
        EXPECT_EQ(app::project_store_dir(), fs::path("/home/p/.local/share/Korvane/Projects"));
        // The data and settings folders are one level above the store folder, not beside it.
        EXPECT_EQ(app::data_dir(), fs::path("/home/p/.local/share/Korvane"));
        EXPECT_EQ(app::settings_dir(), fs::path("/home/p/.local/share/Korvane"));
        EXPECT_EQ(app::cache_root(), fs::path("/home/p/.cache/Korvane"));
        EXPECT_FALSE(app::cache_dir_overridden());
        EXPECT_EQ(app::usual_preview_folder(), fs::path("/home/p/.cache/Korvane/Preview copies"));
        EXPECT_EQ(app::temp_dir(), fs::path("/tmp"));
    }
    {
        EnvGuard env{{"VEXEL_DATA_DIR", "/srv/store"},
                     {"VEXEL_CACHE_DIR", "/srv/cache"},
                     {"XDG_DATA_HOME", "/x/data"},
                     {"XDG_CACHE_HOME", "/x/cache"},
                     {"TMPDIR", "/scratch"}};
        EXPECT_EQ(app::project_store_dir(), fs::path("/srv/store"));
        // VEXEL_DATA_DIR names the store folder itself, so the data folder is its parent:
        // /srv/store gives /srv. It also wins over XDG_DATA_HOME, which is set here too.
        EXPECT_EQ(app::data_dir(), fs::path("/srv"));
        EXPECT_EQ(app::cache_root(), fs::path("/srv/cache"));
        EXPECT_TRUE(app::cache_dir_overridden());
        // These two give the bare XDG folders: no folder name is added, and the VEXEL_ variables
        // leave them unchanged.
        EXPECT_EQ(app::roaming_app_data_dir(), fs::path("/x/data"));
        EXPECT_EQ(app::local_app_data_dir(), fs::path("/x/cache"));
        EXPECT_EQ(app::temp_dir(), fs::path("/scratch"));
    }
    {
        // The store folder at the root: no data folder; settings files fall back to the store folder.
        EnvGuard env{{"VEXEL_DATA_DIR", "/"}};
        EXPECT_FALSE(app::data_dir().has_value());
        EXPECT_EQ(app::settings_dir(), fs::path("/"));
    }
    {
        // No home and no XDG folders: the temporary folder holds the store.
        EnvGuard env{{"VEXEL_DATA_DIR", std::nullopt},
                     {"HOME", std::nullopt},
                     {"XDG_DATA_HOME", std::nullopt},
                     {"TMPDIR", "/scratch"}};
        EXPECT_EQ(app::project_store_dir(), fs::path("/scratch/Korvane/Projects"));
    }
}

TEST(ShellPaths, DocumentsFolderComesFromTheUserDirsFile) {
    shell_test::TempDir home;
    {
        // The config folder has no user-dirs.dirs yet, so the answer falls back to Documents under
        // HOME.
        EnvGuard env{{"HOME", home.path.string()}, {"XDG_CONFIG_HOME", (home.path / "config").string()}};
        EXPECT_EQ(app::documents_dir(), home.path / "Documents");
    }
    // The file appears only after the first lookup, so a folder remembered from that call would
    // fail the last check. The $HOME in its text must be replaced by the guard's HOME.
    shell_test::write_text(home.path / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EnvGuard env{{"HOME", home.path.string()}, {"XDG_CONFIG_HOME", (home.path / "config").string()}};
    EXPECT_EQ(app::documents_dir(), home.path / "Papers");
}

TEST(ShellPaths, FileUrlToPath) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    };
    // An escape takes hex digits in either case, so %41%4a%4A becomes AJJ. A broken or cut-off
    // escape such as %zz or a% stays as written, and a plus sign is not turned into a space. The
    // scheme is matched in lower case, and the only host name accepted is localhost.
    const Case cases[] = {
        {"file:///home/p/a%20b.mp4", "/home/p/a b.mp4"},
        {"file:///C:/clips/a%20b.mp4", "/C:/clips/a b.mp4"},
        {"file://localhost/home/p/x.mp4", "/home/p/x.mp4"},
        {"file://host/x", std::nullopt},  // a file on another machine
        {"file://localhostx/y", std::nullopt},
        {"file://", std::nullopt},
        {"file:///%41%4a%4A", "/AJJ"},
        {"file:///%+5", std::string("/\x05")},
        {"file:///%zz", "/%zz"},
        {"file:///a%4", "/a%4"},
        {"file:///a%", "/a%"},
        {"file:///a+b", "/a+b"},
        {"file:///%C3%A9t%C3%A9.mov", "/\xc3\xa9t\xc3\xa9.mov"},
        {"file:///%FF", std::nullopt},        // not UTF-8 once decoded
        {"file:///a%00b", std::nullopt},      // a NUL would cut the path short
        {"file:///%\xff\xfe", std::nullopt},  // the two bytes after "%" are not text
        {"FILE:///a", std::nullopt},
        {"http://x/a", std::nullopt},
        {"/home/p/a.mp4", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = app::file_url_to_path(c.url);
        if (c.path) {
            ASSERT_TRUE(got.has_value()) << c.url;
            // The native strings are compared byte by byte, because comparing paths would treat
            // repeated separators as equal.
            EXPECT_EQ(got->native(), *c.path) << c.url;
        } else {
            EXPECT_FALSE(got.has_value()) << c.url << " -> " << got->native();
        }
    }
}

TEST(ShellPaths, OpenedUrlsAndArgumentsReachTheQueue) {
    shell_test::TempDir dir;
    const fs::path file = dir.path / "a b.mp4";
    shell_test::write_text(file, "x");
    auto queue = app::make_open_files_queue();
    // Only the first address counts: the second names another host and the third decodes to a NUL.
    // The refused ones must not stop the rest or reach the queue.
    const std::vector<std::string> urls{"file://" + (dir.path / "a%20b.mp4").string(), "file://elsewhere/a.mp4",
                                        "file:///x%00y"};
    EXPECT_EQ(app::queue_opened_urls(urls, queue.sender), 1u);
    // The queue holds the decoded path, with a space where the address had %20. Taking it out here
    // also leaves the queue empty for the second half of the test.
    EXPECT_EQ(queue.receiver.try_recv().value(), file);
    // A link to a file is a file; a folder is not.
    fs::create_symlink(file, dir.path / "link.mp4");
    const std::vector<std::string> args{(dir.path / "link.mp4").string(), dir.path.string()};
    EXPECT_EQ(app::queue_existing_files(args, queue.sender), 1u);
    // The link is queued under its own name, not under the name of the file it points to.
    EXPECT_EQ(queue.receiver.try_recv().value(), dir.path / "link.mp4");
}

}  // namespace
}  // namespace shell_paths_test
