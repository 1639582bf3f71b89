// The preview-copy folder: clean-up at start, trimming to the limit, clearing, moving and
// deletions that have to wait.
#include "media/preview/copies.hpp"
#include "media/tests/preview_copies_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

namespace preview_copies_folder_test {

namespace fs = std::filesystem;
using previewtest::ScratchDir;
using previewtest::set_mtime;
using previewtest::write_bytes;

constexpr const char* kA = "000000000000000a.mp4";
constexpr const char* kB = "000000000000000b.mp4";
constexpr const char* kC = "000000000000000c.mp4";

int64_t now_s() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<media::StorageSettings> settings_for(const fs::path& folder, uint64_t limit = 8 * media::kGiB) {
    // Plenty of room, whatever the test machine's disk holds.
    return std::make_shared<media::StorageSettings>(folder, limit,
                                                    [](const fs::path&) { return std::optional<uint64_t>(); });
}

std::unique_ptr<media::PreviewCopies> start(const std::shared_ptr<media::StorageSettings>& settings) {
    auto copies = media::start_preview_copy_workers(settings);
    EXPECT_TRUE(copies) << copies.error();
    return copies ? std::move(*copies) : nullptr;
}

TEST(PreviewCopiesFolder, CleanUpByAge) {
    ScratchDir dir("age");
    const int64_t now = 2'000'000'000;
    const struct {
        const char* name;
        int64_t age;
        bool kept;
    } cases[] = {
        {"0000000000000001.1-0.part.mp4", 7201, false},
        {"0000000000000002.1-0.part.mp4", 7200, true},
        {"0000000000000003.mp4", 29 * 86400, true},
        {"0000000000000004.mp4", 2'592'001, false},
        {"0000000000000005.mp4", 2'592'000, true},
        {"0000000000000006.part.mp4", -50'000, true},  // modified in the future: age 0
        {"notes.txt", 90 * 86400, true},               // not a copy: never touched
        {"000000000000007.mp4", 90 * 86400, true},     // 15 digits: not a copy
    };
    for (const auto& c : cases) {
        write_bytes(dir.path / c.name, 10);
        ASSERT_TRUE(set_mtime(dir.path / c.name, now - c.age));
    }
    media::clean_old_preview_copies(dir.path, now);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir.path / c.name), c.kept) << c.name;

    // The same clean-up runs when the manager starts (the real clock; clear-cut ages).
    write_bytes(dir.path / "0000000000000011.9-1.part.mp4", 10);
    ASSERT_TRUE(set_mtime(dir.path / "0000000000000011.9-1.part.mp4", now_s() - 3 * 3600));
    write_bytes(dir.path / "0000000000000012.9-1.part.mp4", 10);
    ASSERT_TRUE(set_mtime(dir.path / "0000000000000012.9-1.part.mp4", now_s() - 3600));
    write_bytes(dir.path / "0000000000000013.mp4", 10);
    ASSERT_TRUE(set_mtime(dir.path / "0000000000000013.mp4", now_s() - 31 * 86400));
    auto copies = start(settings_for(dir.path));
    EXPECT_FALSE(fs::exists(dir.path / "0000000000000011.9-1.part.mp4"));
    EXPECT_TRUE(fs::exists(dir.path / "0000000000000012.9-1.part.mp4"));
    EXPECT_FALSE(fs::exists(dir.path / "0000000000000013.mp4"));
    // A folder that does not exist is no error.
    media::clean_old_preview_copies(dir.path / "missing", now);
}

TEST(PreviewCopiesFolder, TrimDeletesOldestFirstAndKeepsTheNewCopy) {
    ScratchDir dir("trim");
    write_bytes(dir.path / kA, 100);
    write_bytes(dir.path / kB, 300);
    write_bytes(dir.path / kC, 200);
    write_bytes(dir.path / "000000000000000d.4-2.part.mp4", 5000);  // partial: never trimmed
    write_bytes(dir.path / "other.bin", 5000);
    ASSERT_TRUE(set_mtime(dir.path / kA, 1000));
    ASSERT_TRUE(set_mtime(dir.path / kB, 2000));
    ASSERT_TRUE(set_mtime(dir.path / kC, 2000));
    EXPECT_EQ(media::dir_size_bytes(dir.path), 5600u);
    EXPECT_EQ(media::dir_size_bytes(dir.path / "missing"), 0u);

    EXPECT_TRUE(media::trim_preview_copies(dir.path, {}, 600).empty());  // fits: nothing goes
    // Keep the oldest: of the two equal times the smaller goes first, and that is enough.
    const auto gone = media::trim_preview_copies(dir.path, dir.path / kA, 400);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0], dir.path / kC);
    EXPECT_TRUE(fs::exists(dir.path / kA));
    EXPECT_TRUE(fs::exists(dir.path / kB));
    // A limit of 0 with the oldest kept deletes every other finished copy.
    media::trim_preview_copies(dir.path, dir.path / kA, 0);
    EXPECT_TRUE(fs::exists(dir.path / kA));
    EXPECT_FALSE(fs::exists(dir.path / kB));
    EXPECT_TRUE(fs::exists(dir.path / "000000000000000d.4-2.part.mp4"));
    EXPECT_TRUE(fs::exists(dir.path / "other.bin"));
}

TEST(PreviewCopiesFolder, TrimmedCopiesLeaveTheReadyMap) {
    ScratchDir dir("trimmap");
    auto settings = settings_for(dir.path);
    auto copies = start(settings);
    write_bytes(dir.path / kA, 100);
    write_bytes(dir.path / kB, 100);
    ASSERT_TRUE(set_mtime(dir.path / kA, 1000));
    ASSERT_TRUE(set_mtime(dir.path / kB, 2000));
    {
        std::unique_lock lock(copies->ready_map()->lock);
        copies->ready_map()->ready.emplace_back("/src/a.mp4", dir.path / kA);
        copies->ready_map()->ready.emplace_back("/src/b.mp4", dir.path / kB);
    }
    settings->size_limit = 150;  // the person picks a smaller limit
    copies->trim_to_limit();
    EXPECT_FALSE(fs::exists(dir.path / kA));
    // The preview falls back to the source for the trimmed copy instead of a missing file.
    EXPECT_FALSE(media::copy_for_source(*copies->ready_map(), "/src/a.mp4"));
    EXPECT_EQ(media::copy_for_source(*copies->ready_map(), "/src/b.mp4"), dir.path / kB);
}

TEST(PreviewCopiesFolder, DeferredDeletionIsRetried) {
    ScratchDir dir("defer");
    auto copies = start(settings_for(dir.path));
    // A copy name that cannot be deleted now: a folder with something inside.
    const fs::path stuck = dir.path / kA;
    fs::create_directories(stuck);
    write_bytes(stuck / "inside", 1);
    EXPECT_FALSE(copies->delete_or_defer(stuck));
    EXPECT_FALSE(copies->delete_or_defer(dir.path / "." / kA));  // the same path: listed once
    EXPECT_EQ(copies->pending_deletion_count(), 1u);
    copies->prune_queue();
    EXPECT_EQ(copies->pending_deletion_count(), 1u);  // still cannot go

    fs::remove(stuck / "inside");
    copies->prune_queue();
    EXPECT_EQ(copies->pending_deletion_count(), 0u);
    EXPECT_FALSE(fs::exists(stuck));

    EXPECT_TRUE(copies->delete_or_defer(dir.path / kB));  // missing: counts as gone
    write_bytes(dir.path / kC, 5);
    EXPECT_TRUE(copies->delete_or_defer(dir.path / kC));
    EXPECT_FALSE(fs::exists(dir.path / kC));

    // A waiting deletion whose copy is in use again leaves the list and the file stays.
    fs::create_directories(stuck);
    write_bytes(stuck / "inside", 1);
    EXPECT_FALSE(copies->delete_or_defer(stuck));
    {
        std::unique_lock lock(copies->ready_map()->lock);
        copies->ready_map()->ready.emplace_back("/src/a.mp4", stuck);
    }
    fs::remove(stuck / "inside");
    copies->prune_queue();
    EXPECT_EQ(copies->pending_deletion_count(), 0u);
    EXPECT_TRUE(fs::exists(stuck));
}

TEST(PreviewCopiesFolder, ClearKeepsOwnPartialFiles) {
    ScratchDir dir("clear");
    auto copies = start(settings_for(dir.path));
    const std::string own = std::to_string(::getpid());
    const fs::path own_partial = dir.path / ("000000000000000a." + own + "-3.part.mp4");
    const fs::path other_partial = dir.path / ("000000000000000a." + own + "1-3.part.mp4");
    write_bytes(own_partial, 10);
    write_bytes(other_partial, 20);
    write_bytes(dir.path / kB, 30);
    write_bytes(dir.path / "keep.txt", 40);
    {
        std::unique_lock lock(copies->ready_map()->lock);
        copies->ready_map()->ready.emplace_back("/src/b.mp4", dir.path / kB);
    }
    const auto [bytes, deferred] = copies->clear();
    EXPECT_EQ(bytes, 50u);
    EXPECT_EQ(deferred, 0u);
    EXPECT_TRUE(fs::exists(own_partial));
    EXPECT_FALSE(fs::exists(other_partial));
    EXPECT_FALSE(fs::exists(dir.path / kB));
    EXPECT_TRUE(fs::exists(dir.path / "keep.txt"));
    EXPECT_TRUE(copies->ready_map()->ready.empty());
}

TEST(PreviewCopiesFolder, MoveFolder) {
    ScratchDir dir("move");
    const fs::path old = dir.path / "old";
    fs::create_directories(old);
    auto settings = settings_for(old);
    auto copies = start(settings);
    write_bytes(old / kA, 10);
    write_bytes(old / kB, 11);
    write_bytes(old / "000000000000000c.77-0.part.mp4", 12);
    write_bytes(old / "mine.txt", 13);
    {
        std::unique_lock lock(copies->ready_map()->lock);
        copies->ready_map()->ready.emplace_back("/src/a.mp4", old / kA);
        copies->ready_map()->ready.emplace_back("/src/gone.mp4", old / kC);  // its file is missing
    }

    // To the current folder: nothing happens.
    ASSERT_TRUE(copies->move_folder(dir.path / "old" / "."));
    EXPECT_TRUE(fs::exists(old / kA));

    // A target that cannot be written (under a regular file): the error, and everything stays.
    write_bytes(dir.path / "blocker", 1);
    const auto failed = copies->move_folder(dir.path / "blocker" / "copies");
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().empty());
    EXPECT_EQ(settings->folder(), old);
    EXPECT_TRUE(fs::exists(old / kA));
    EXPECT_TRUE(fs::exists(old / kB));
    EXPECT_EQ(media::copy_for_source(*copies->ready_map(), "/src/a.mp4"), old / kA);

    // A real move: finished copies go (one of the same name in the target wins), partial files stay.
    const fs::path target = dir.path / "new" / "copies";
    fs::create_directories(target);
    write_bytes(target / kB, 99);
    ASSERT_TRUE(copies->move_folder(target));
    EXPECT_EQ(settings->folder(), target);
    EXPECT_EQ(fs::file_size(target / kA), 10u);
    EXPECT_EQ(fs::file_size(target / kB), 99u);
    EXPECT_EQ(fs::file_size(old / kB), 11u);
    EXPECT_TRUE(fs::exists(old / "000000000000000c.77-0.part.mp4"));
    EXPECT_FALSE(fs::exists(target / ".korvane-write-test"));
    EXPECT_EQ(media::copy_for_source(*copies->ready_map(), "/src/a.mp4"), target / kA);
    EXPECT_FALSE(media::copy_for_source(*copies->ready_map(), "/src/gone.mp4"));

    // Moving on again empties the old folder when nothing else is left in it.
    const fs::path third = dir.path / "third";
    ASSERT_TRUE(copies->move_folder(third));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(fs::file_size(third / kA), 10u);
}

}  // namespace preview_copies_folder_test
