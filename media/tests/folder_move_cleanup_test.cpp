// The merge clean-up after a folder copy: what has an equal-sized copy goes, the rest stays, links
// are never followed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "media/preview/folder_move.hpp"

namespace fs = std::filesystem;

namespace folder_cleanup_test {

class FolderCleanup : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                (std::string("korvane-cleanup-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "old");
        fs::create_directories(root_ / "new");
    }
    void TearDown() override { fs::remove_all(root_); }
    static void bytes(const fs::path& p, std::size_t n, char c = 'x') {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << std::string(n, c);
    }
    fs::path root_;
};

TEST_F(FolderCleanup, EqualSizesGoDifferentOnesStayWithTheTopFolder) {
    const fs::path old_dir = root_ / "old";
    const fs::path new_dir = root_ / "new";
    bytes(old_dir / "a.json", 10);
    bytes(new_dir / "a.json", 10, 'y');  // sizes only: contents may differ
    bytes(old_dir / "b.json", 20);
    bytes(new_dir / "b.json", 21);
    bytes(old_dir / "only-old.txt", 4);
    bytes(old_dir / "deep" / "x" / "same.bin", 7);
    bytes(new_dir / "deep" / "x" / "same.bin", 7);
    bytes(old_dir / "deep" / "kept" / "k.bin", 3);

    const auto result = media::remove_moved_files(old_dir, new_dir);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), std::errc::directory_not_empty);
    EXPECT_FALSE(fs::exists(old_dir / "a.json"));
    EXPECT_EQ(fs::file_size(old_dir / "b.json"), 20u);
    EXPECT_TRUE(fs::exists(old_dir / "only-old.txt"));
    EXPECT_FALSE(fs::exists(old_dir / "deep" / "x"));
    EXPECT_TRUE(fs::exists(old_dir / "deep" / "kept" / "k.bin"));
    EXPECT_EQ(fs::file_size(new_dir / "a.json"), 10u);
    EXPECT_EQ(fs::file_size(new_dir / "b.json"), 21u);
}

TEST_F(FolderCleanup, AWholeCopiedTreeDisappears) {
    const fs::path old_dir = root_ / "old";
    const fs::path new_dir = root_ / "new";
    bytes(old_dir / "one" / "two" / "three.json", 5);
    bytes(new_dir / "one" / "two" / "three.json", 5);
    bytes(old_dir / "top.json", 1);
    bytes(new_dir / "top.json", 1);
    fs::create_directories(old_dir / "empty");
    ASSERT_TRUE(media::remove_moved_files(old_dir, new_dir));
    EXPECT_FALSE(fs::exists(old_dir));
    EXPECT_TRUE(fs::exists(new_dir / "one" / "two" / "three.json"));

    const auto missing = media::remove_moved_files(root_ / "nothing", new_dir);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(fs::exists(new_dir / "top.json"));
}

TEST_F(FolderCleanup, LinksAreRemovedAsLinksNeverFollowed) {
    const fs::path old_dir = root_ / "old";
    const fs::path new_dir = root_ / "new";
    const fs::path outside = root_ / "outside";
    bytes(outside / "precious.bin", 8);
    bytes(outside / "sub" / "deep.bin", 8);
    // The same link in both trees: the old one goes as a link, its target is untouched.
    fs::create_symlink(outside / "precious.bin", old_dir / "link.bin");
    fs::create_symlink(outside / "precious.bin", new_dir / "link.bin");
    // A link to a folder is not entered, even though the new tree holds a folder of that name
    // with an equal-sized file.
    fs::create_directory_symlink(outside / "sub", old_dir / "sub");
    bytes(new_dir / "sub" / "deep.bin", 8);
    // A file whose counterpart is a link to an equal-sized file stays: the link is not followed.
    bytes(old_dir / "real.bin", 8);
    fs::create_symlink(outside / "precious.bin", new_dir / "real.bin");

    const auto result = media::remove_moved_files(old_dir, new_dir);
    ASSERT_FALSE(result);
    EXPECT_FALSE(fs::exists(fs::symlink_status(old_dir / "link.bin")));
    EXPECT_EQ(fs::file_size(outside / "precious.bin"), 8u);
    EXPECT_TRUE(fs::is_symlink(old_dir / "sub"));
    EXPECT_EQ(fs::file_size(outside / "sub" / "deep.bin"), 8u);
    EXPECT_EQ(fs::file_size(old_dir / "real.bin"), 8u);
}

}  // namespace folder_cleanup_test
