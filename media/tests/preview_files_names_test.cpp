// Copy names, path comparison, the copy map, folder moves and the recording-file helpers.
#include "media/preview/copies.hpp"
#include "media/preview/copy_map.hpp"
#include "media/preview/folder_move.hpp"
#include "media/preview/recording_files.hpp"
#include "media/tests/preview_copies_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace preview_files_names_test {

namespace fs = std::filesystem;
using previewtest::ScratchDir;
using previewtest::write_bytes;

// Paths are equal when their parts match one by one. Separators of either kind, repeated or
// trailing ones and an inner "." make no difference, while letter case and a leading "/" do. The
// comparison is about spelling, so two names that reach one file through ".." count as different.
TEST(PreviewFilesNames, PathEqualityByComponents) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"C:\\Videos\\a.mp4", "C:/Videos//a.mp4", true},
        {"a.mp4", "A.mp4", false},
        {"/home/u/clip.mp4", "/home/u/./clip.mp4", true},
        {"/home/u/clip.mp4", "/home//u/clip.mp4/", true},
        {"./clip.mp4", "clip.mp4", false},  // a leading "." stays a component
        {"/a/../b", "/b", false},           // ".." is not resolved
        {"/clip.mp4", "clip.mp4", false},   // rooted against relative
        {"", "", true},
        {"a/b", "a/b/c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(media::path_eq(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(media::path_eq(c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}

// A finished copy is 16 hex digits, in either case, and ".mp4". A partial one has ".part" before
// ".mp4", optionally with a process id, "-" and a number in between, as in
// 0123456789ABCDEF.1234-0.part.mp4. When that middle piece is present, both numbers must be there
// and hold digits alone. The extension itself is case-sensitive.
TEST(PreviewFilesNames, CopyFileNames) {
    struct Case {
        std::string name;
        bool copy;
    };
    const Case cases[] = {
        {"0123456789abcdef.mp4", true},
        {"0123456789ABCDEF.1234-0.part.mp4", true},
        {"0123456789abcdef.part.mp4", true},  // partial without a process id
        {"0123456789abcde.mp4", false},       // 15 digits
        {"0123456789abcdef0.mp4", false},     // 17 digits
        {"notes.txt", false},
        {"0123456789abcdeg.mp4", false},
        {"0123456789abcdef..part.mp4", false},       // empty process id and no "-"
        {"0123456789abcdef.-3.part.mp4", false},     // empty process id
        {"0123456789abcdef.12a-3.part.mp4", false},  // letters in the process id
        {"0123456789abcdef.12-.part.mp4", false},    // nothing after "-"
        {"0123456789abcdef.12-3x.part.mp4", false},
        {"0123456789abcdef.MP4", false},
        {std::string("0123456789abcde\xff.mp4"), false},  // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(media::is_preview_copy_file(fs::path("/x") / c.name), c.copy) << c.name;
}

TEST(PreviewFilesNames, CopyPathFollowsTheSourceFile) {
    ScratchDir dir("names");
    const fs::path source = dir.path / "clip.mp4";
    write_bytes(source, 100);
    // The time is part of the copy's name, so it is fixed here to let the expected name be worked
    // out below.
    ASSERT_TRUE(previewtest::set_mtime(source, 1'700'000'000));
    const fs::path copy = media::preview_copy_path(dir.path / "copies", source);
    EXPECT_EQ(copy.parent_path(), dir.path / "copies");
    EXPECT_TRUE(media::is_preview_copy_file(copy));
    // The name is the hash of path, size and modification time in seconds, joined by "|". Padding
    // to 16 digits keeps small hashes in the form that is_preview_copy_file accepts.
    const std::string expected = fmt::format("{:016x}.mp4", media::fnv1a64(source.native() + "|100|1700000000"));
    EXPECT_EQ(copy.filename().native(), expected);
    // Known answers for 64-bit FNV-1a. The expected name above is computed with fnv1a64 itself, so
    // a changed hash function would pass there and be caught just by these two lines.
    EXPECT_EQ(media::fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(media::fnv1a64("a"), 0xaf63dc4c8601ec8cULL);

    // An edited source (new size or time) gets a new name; an unreadable one hashes size and time 0.
    write_bytes(source, 101);
    // Writing the file moved its time, so it is set back; the one extra byte is then the sole
    // difference.
    ASSERT_TRUE(previewtest::set_mtime(source, 1'700'000'000));
    EXPECT_NE(media::preview_copy_path(dir.path / "copies", source), copy);
    const fs::path missing = dir.path / "gone.mp4";
    EXPECT_EQ(media::preview_copy_path(dir.path, missing).filename().native(),
              fmt::format("{:016x}.mp4", media::fnv1a64(missing.native() + "|0|0")));
}

TEST(PreviewFilesNames, CopyMapLooksUpByComponents) {
    media::PreviewCopyMap map;
    // Each entry pairs a source path with its copy; lookups go by the source's components, so
    // /media//a.mp4 finds the first entry and /media/A.mp4 finds none.
    map.ready.emplace_back("/media/a.mp4", "/copies/0000000000000001.mp4");
    map.ready.emplace_back("/media/b.mp4", "/copies/0000000000000002.mp4");
    EXPECT_EQ(media::copy_for_source(map, "/media//a.mp4"), fs::path("/copies/0000000000000001.mp4"));
    EXPECT_EQ(media::copy_for_source(map, "/media/./b.mp4"), fs::path("/copies/0000000000000002.mp4"));
    EXPECT_FALSE(media::copy_for_source(map, "/media/A.mp4"));

    // Readers on several threads while a writer replaces entries: each answer is one of the listed copies.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            // The reading loop below holds no lock when it calls copy_for_source, so the lookup
            // has to lock the map itself. Without that, a read could meet this assignment halfway
            // through the path.
            std::unique_lock lock(map.lock);
            map.ready[0].second = i % 2 ? "/copies/0000000000000003.mp4" : "/copies/0000000000000001.mp4";
        }
        done = true;
    });
    while (!done) {
        const auto found = media::copy_for_source(map, "/media/a.mp4");
        ASSERT_TRUE(found);
        EXPECT_TRUE(*found == "/copies/0000000000000001.mp4" || *found == "/copies/0000000000000003.mp4");
    }
    // The writer uses `map` and `done` by reference, so it must end before they go out of scope.
    writer.join();
}

TEST(PreviewFilesNames, ElapsedTimeAndSmallHelpers) {
    const std::pair<uint64_t, const char*> cases[] = {{0, "0:00"},       {5, "0:05"},          {59, "0:59"},
                                                      {754, "12:34"},    {3599, "59:59"},      {3600, "1:00:00"},
                                                      {3723, "1:02:03"}, {360000, "100:00:00"}};
    // Minutes are padded to two digits only once there are hours, and hours do not wrap: 3723 = 1
    // * 3600 + 2 * 60 + 3 gives 1:02:03, and 360000 gives 100:00:00.
    for (const auto& [s, text] : cases) EXPECT_EQ(media::format_elapsed(s), text) << s;

    EXPECT_EQ(media::cursor_file_path("/r/clip.mp4"), fs::path("/r/clip.cursor.json"));
    // The last extension alone is replaced, so rec.final is kept. In .hidden below, the leading
    // dot begins the name and not an extension, so the suffix is added to the whole.
    EXPECT_EQ(media::cursor_file_path("/r/rec.final.mp4"), fs::path("/r/rec.final.cursor.json"));
    EXPECT_EQ(media::cursor_file_path("/r/rec"), fs::path("/r/rec.cursor.json"));
    EXPECT_EQ(media::cursor_file_path("/r/.hidden"), fs::path("/r/.hidden.cursor.json"));

    EXPECT_TRUE(media::screen_capture_available({-1920, 0, 3840, 1080}));
    EXPECT_FALSE(media::screen_capture_available({0, 0, 0, 1080}));
    EXPECT_FALSE(media::screen_capture_available({0, 0, 1920, 0}));

    // No native windows here: the window operations do nothing and say so.
    const media::WindowHandle win32{media::WindowHandle::Kind::win32, 0x1234};
    const media::WindowHandle other{};
    for (const auto& w : {win32, other}) {
        EXPECT_FALSE(media::keep_window_on_top(w));
        EXPECT_FALSE(media::restore_and_focus_window(w));
        EXPECT_FALSE(media::minimize_window(w));
        EXPECT_FALSE(media::exclude_window_from_capture(w));
    }
}

TEST(PreviewFilesNames, CursorFileRoundTrip) {
    ScratchDir dir("cursor");
    const fs::path recording = dir.path / "clip.mp4";
    core::CursorTrack track;
    track.version = 1;
    track.clicks.push_back({0.5, 0.25, 0.75});
    EXPECT_FALSE(media::write_cursor_file(recording, track));  // no samples: nothing written
    EXPECT_FALSE(fs::exists(media::cursor_file_path(recording)));

    track.samples.push_back({0.0, 0.1, 0.2});
    track.samples.push_back({0.1, 0.3, 0.4});
    track.clicks_captured = true;
    ASSERT_TRUE(media::write_cursor_file(recording, track));
    const auto back = media::read_cursor_file(media::cursor_file_path(recording));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, track);

    // Replaced whole by a shorter track; no temporary file is left beside it.
    track.samples.pop_back();
    ASSERT_TRUE(media::write_cursor_file(recording, track));
    EXPECT_EQ(*media::read_cursor_file(media::cursor_file_path(recording)), track);
    // The recording itself is never created here, so the cursor file must be the folder's one
    // entry and a leftover temporary file would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    write_bytes(dir.path / "bad.cursor.json", 10, '{');
    EXPECT_FALSE(media::read_cursor_file(dir.path / "bad.cursor.json"));
    EXPECT_FALSE(media::read_cursor_file(dir.path / "missing.cursor.json"));
    // A target that cannot be written (its folder is a regular file) answers false.
    write_bytes(dir.path / "plain", 1);
    EXPECT_FALSE(media::write_cursor_file(dir.path / "plain" / "clip.mp4", track));
}

// A missing file reads as an empty string, so comparing with expected non-empty text also proves
// that the file exists.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PreviewFilesFolderMove, MergesKeepsTargetFilesAndMovesLinks) {
    ScratchDir dir("tree");
    const fs::path src = dir.path / "old";
    const fs::path dst = dir.path / "new";
    fs::create_directories(src / "sub" / "deep");
    fs::create_directories(dst / "sub");
    write_bytes(src / "a.txt", 3, 'a');
    write_bytes(src / "both.txt", 4, 's');
    write_bytes(dst / "both.txt", 2, 't');
    write_bytes(src / "sub" / "deep" / "d.txt", 5, 'd');
    fs::create_directories(dir.path / "elsewhere");
    write_bytes(dir.path / "elsewhere" / "inside.txt", 1);
    // The link points outside the source tree; following it would carry inside.txt away from
    // `elsewhere`.
    fs::create_directory_symlink(dir.path / "elsewhere", src / "link");

    // Success is reported even though both.txt stays behind, so a true result does not mean that
    // the source folder is gone.
    ASSERT_TRUE(media::move_folder_tree(src, dst));
    EXPECT_EQ(read_text(dst / "a.txt"), "aaa");
    EXPECT_EQ(read_text(dst / "both.txt"), "tt");    // the target's file wins
    EXPECT_EQ(read_text(src / "both.txt"), "ssss");  // and the source's stays, so the source stays
    EXPECT_EQ(read_text(dst / "sub" / "deep" / "d.txt"), "ddddd");
    EXPECT_TRUE(fs::is_symlink(dst / "link"));  // moved as a link, not followed
    EXPECT_TRUE(fs::exists(dir.path / "elsewhere" / "inside.txt"));
    EXPECT_FALSE(fs::exists(src / "a.txt"));
    EXPECT_FALSE(fs::exists(src / "sub" / "deep"));
}

TEST(PreviewFilesFolderMove, WholeRenameMissingSourceAndFailingTarget) {
    ScratchDir dir("tree2");
    // A source that does not exist: success, nothing made.
    ASSERT_TRUE(media::move_folder_tree(dir.path / "none", dir.path / "made"));
    EXPECT_FALSE(fs::exists(dir.path / "made"));

    const fs::path src = dir.path / "old";
    fs::create_directories(src / "sub");
    write_bytes(src / "sub" / "f.txt", 7);
    // `parents` does not exist yet and is made on the way. With no target to merge into, the whole
    // source folder goes, unlike in the test above.
    ASSERT_TRUE(media::move_folder_tree(src, dir.path / "parents" / "new"));
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(fs::file_size(dir.path / "parents" / "new" / "sub" / "f.txt"), 7u);

    // A target under a regular file cannot be made: the error comes back and the source keeps everything.
    const fs::path kept = dir.path / "parents" / "new";
    write_bytes(dir.path / "blocker", 1);
    const auto moved = media::move_folder_tree(kept, dir.path / "blocker" / "target");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), std::errc::not_a_directory);
    EXPECT_EQ(fs::file_size(kept / "sub" / "f.txt"), 7u);
    const auto copied = media::copy_folder_tree(kept, dir.path / "blocker" / "target");
    ASSERT_FALSE(copied);
    // copy_folder_tree also deletes from the source, so a failed copy must leave the file in
    // place.
    EXPECT_EQ(fs::file_size(kept / "sub" / "f.txt"), 7u);
}

// Despite its name, copy_folder_tree empties the source of what it copied: new.txt and sub end up
// in the target alone. A file whose name is taken by a different one is left on both sides, here 9
// bytes in the target and 5 in the source, and the call still succeeds.
TEST(PreviewFilesFolderMove, CopyTreeRemovesOnlyWhatWasCopied) {
    ScratchDir dir("tree3");
    const fs::path src = dir.path / "src";
    const fs::path dst = dir.path / "dst";
    fs::create_directories(src / "sub");
    fs::create_directories(dst);
    write_bytes(src / "new.txt", 3);
    write_bytes(src / "sub" / "n.txt", 2);
    write_bytes(src / "clash.txt", 5);
    write_bytes(dst / "clash.txt", 9);  // different size: the source's copy is not the same file
    ASSERT_TRUE(media::copy_folder_tree(src, dst));
    EXPECT_EQ(fs::file_size(dst / "new.txt"), 3u);
    EXPECT_EQ(fs::file_size(dst / "sub" / "n.txt"), 2u);
    EXPECT_EQ(fs::file_size(dst / "clash.txt"), 9u);
    EXPECT_FALSE(fs::exists(src / "new.txt"));
    EXPECT_FALSE(fs::exists(src / "sub"));
    EXPECT_EQ(fs::file_size(src / "clash.txt"), 5u);
}

}  // namespace preview_files_names_test
