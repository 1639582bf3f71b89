#pragma once
// Preview copies: lighter H.264 files made from heavy source videos so that the preview seeks and
// plays them smoothly. The manager keeps their cache folder (names, clean-up at start, the size
// limit, clearing, moving, deletions that have to wait) and runs the two copy workers.
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "media/preview/copy_map.hpp"
#include "media/probe.hpp"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace media {

inline constexpr uint64_t kGiB = uint64_t(1) << 30;

// The storage settings the copy code reads. Shared between the storage panel (which changes the
// limit), the manager (which alone replaces the folder) and the workers.
class StorageSettings {
public:
    using FreeSpace = std::function<std::optional<uint64_t>(const std::filesystem::path&)>;

    explicit StorageSettings(std::filesystem::path folder, uint64_t size_limit = 8 * kGiB, FreeSpace free_space = {});

    // A copy of the folder path, read under its lock.
    [[nodiscard]] std::filesystem::path folder() const;
    void set_folder(std::filesystem::path folder);

    // Free bytes on the disk that holds `path` (or its nearest existing parent); none when unknown.
    [[nodiscard]] std::optional<uint64_t> free_space(const std::filesystem::path& path) const;

    std::atomic<uint64_t> size_limit;
    const uint64_t min_free = 5 * kGiB;
    // Which sources need a copy by themselves: more pixels than `large_source_pixels` always; from
    // `medium_source_pixels` up only when their key frames lie far apart; fewer never.
    std::atomic<int64_t> large_source_pixels{1920 * 1088};
    std::atomic<int64_t> medium_source_pixels{1280 * 720};
    // Set the first time a copy is skipped for lack of space, so the person is told once per run.
    std::atomic<bool> low_space_reported{false};

private:
    mutable std::shared_mutex folder_lock_;
    std::filesystem::path folder_;
    FreeSpace free_space_;
};

using SharedStorageSettings = std::shared_ptr<StorageSettings>;

// The disk's free bytes for `path` or its nearest existing parent (statvfs); none when unknown.
[[nodiscard]] std::optional<uint64_t> disk_free_bytes(const std::filesystem::path& path);

struct PreviewCopyJob {
    std::filesystem::path source;
    bool force = false;  // make a copy even when the source does not need one
};

// Progress from the workers. `progress`: -1 = skipped, the disk is short of space; 0 = started;
// [0, 0.99] = encoding; 1 = done with this source. A done update with `failed` set means no copy
// was made (the preview keeps playing the source) so the person can be told; one with `cancelled`
// set means the copy was stopped on purpose (the project closed) and may be asked for again.
struct PreviewCopyUpdate {
    std::filesystem::path source;
    double progress = 0;
    bool failed = false;
    bool cancelled = false;
    int error = 0;  // a failed copy's error code (AVERROR), for the words that tell it
};

// Where progress of one copy goes: the source path and the update channel.
struct CopyProgressSink {
    std::filesystem::path source;
    base::Sender<PreviewCopyUpdate> updates;
    void send(double progress) const { (void)updates.send(PreviewCopyUpdate{source, progress, false}); }
};

// The finished copy's path for a source: folder / <16 hex digits of FNV-1a over
// "<source>|<size>|<mtime seconds>">.mp4 (size and time 0 when unreadable).
[[nodiscard]] std::filesystem::path preview_copy_path(const std::filesystem::path& folder,
                                                      const std::filesystem::path& source);
[[nodiscard]] uint64_t fnv1a64(std::string_view bytes);

// Deletes the oldest finished copies until the folder's copies fit `limit` bytes; `keep` (may be
// empty) is never deleted. Returns the paths deleted.
std::vector<std::filesystem::path> trim_preview_copies(const std::filesystem::path& folder,
                                                       const std::filesystem::path& keep, uint64_t limit);

// Total size of the folder's copy files, partial ones included; 0 when it cannot be read.
[[nodiscard]] uint64_t dir_size_bytes(const std::filesystem::path& folder);

// The start-up clean-up: partial copies older than 7200 s and finished ones older than 30 days go.
// `now_seconds` is the current time in seconds since 1970 (a test passes its own).
void clean_old_preview_copies(const std::filesystem::path& folder, int64_t now_seconds);

// The size a copy of a probed source is expected to reach, in bytes: duration × two thirds of the
// default bitrate for the source fitted inside 1080 × 1080 at the copy's rate. Copies estimated
// above 2^31 bytes are not made.
[[nodiscard]] double estimated_preview_copy_bytes(const MediaInfo& info);

// The taken set: (source, force) pairs a worker has already accepted, each with the copy path the
// source had then; a source that changed on disk since has another copy path and is taken again.
struct TakenJobs {
    struct Taken {
        std::filesystem::path source;
        bool force = false;
        std::filesystem::path copy;
    };
    std::mutex lock;
    std::vector<Taken> pairs;
    // Inserts the job; false when it was there already with the same copy path.
    bool insert(const std::filesystem::path& source, bool force, const std::filesystem::path& copy);
    // Forgets one (source, force) pair, so the same request is taken again.
    void remove(const std::filesystem::path& source, bool force);
};

// The copies being written now, each with its own stop flag, so that closing a project stops them
// without ending the workers.
struct RunningCopies {
    std::mutex lock;
    std::vector<std::shared_ptr<std::atomic<bool>>> flags;
    std::atomic<uint64_t> generation{0};  // raised by every cancel_all
    // A flag for a job taken at `taken_in` (the generation then): already set when a cancel came since.
    std::shared_ptr<std::atomic<bool>> add(uint64_t taken_in);
    void remove(const std::shared_ptr<std::atomic<bool>>& flag);
    void cancel_all();
};

// What one worker holds: its handles on the shared state.
struct PreviewCopyWorkerShare {
    base::Receiver<PreviewCopyJob> jobs;
    base::Sender<PreviewCopyUpdate> updates;
    std::shared_ptr<std::atomic<bool>> stop;
    SharedStorageSettings settings;
    std::shared_ptr<TakenJobs> taken;
    SharedCopyMap ready;
    std::shared_ptr<RunningCopies> running = std::make_shared<RunningCopies>();
};

// The body of a "preview-copies-N" thread. Returns when the job channel closes, the stop flag is
// seen, `stop` is requested, or an update can no longer be delivered.
void preview_copy_worker(PreviewCopyWorkerShare share, std::stop_token stop = {});

class PreviewCopies {
public:
    PreviewCopies(const PreviewCopies&) = delete;
    PreviewCopies& operator=(const PreviewCopies&) = delete;
    // Sets the stop flag (a running encode stops at its next frame), closes the channels and waits
    // for both workers, so no worker outlives the manager.
    ~PreviewCopies();

    // Asks the workers for a copy; false when they are gone.
    bool request(PreviewCopyJob job) const { return jobs_.send(std::move(job)); }
    [[nodiscard]] const base::Receiver<PreviewCopyUpdate>& updates() const { return updates_; }
    [[nodiscard]] const SharedCopyMap& ready_map() const { return ready_; }
    [[nodiscard]] const SharedStorageSettings& settings() const { return settings_; }

    [[nodiscard]] size_t pending_deletion_count() const;
    // True when the file is gone (deleted now or already missing); else it is kept for a retry.
    bool delete_or_defer(const std::filesystem::path& file);
    // Retries the waiting deletions; a copy that is in the ready map again leaves the list.
    void prune_queue();
    // Empties the ready map and the taken set.
    void reset();
    // Deletes every copy except this process's partial files: (bytes deleted, files deferred).
    std::pair<uint64_t, uint64_t> clear();
    // Forgets a source's copy and deletes it; a new request for the source is taken again.
    void forget_source(const std::filesystem::path& source);
    // Moves the copies to `folder` after a write test; the setting changes only on success.
    [[nodiscard]] std::expected<void, std::string> move_folder(const std::filesystem::path& folder);
    // Trims the folder to the current limit (after the person picks a new one) and drops the
    // trimmed copies from the ready map.
    void trim_to_limit();
    // Drops the requests no worker has taken yet (clearing the copies starts with this).
    void drop_waiting_jobs();
    // Drops the waiting requests and stops the copies being written: each running copy ends at its
    // next frame, deletes its partial file and reports itself cancelled. The workers stay.
    void cancel_all();

private:
    friend std::expected<std::unique_ptr<PreviewCopies>, std::string> start_preview_copy_workers(
        SharedStorageSettings settings);
    PreviewCopies() = default;

    base::Sender<PreviewCopyJob> jobs_;
    base::Receiver<PreviewCopyJob> waiting_;  // the workers' queue, read only to drop it
    base::Receiver<PreviewCopyUpdate> updates_;
    std::shared_ptr<std::atomic<bool>> stop_;
    SharedStorageSettings settings_;
    std::shared_ptr<TakenJobs> taken_;
    SharedCopyMap ready_;
    std::shared_ptr<RunningCopies> running_;
    mutable std::mutex pending_lock_;
    std::vector<std::filesystem::path> pending_;
    std::vector<base::Thread> workers_;
};

// Builds the manager: cleans old files out of the folder, trims it to the limit and starts the
// two workers ("preview-copies-0" and "-1", below-normal priority). The error begins
// "start preview-copy thread" when a worker cannot be started.
[[nodiscard]] std::expected<std::unique_ptr<PreviewCopies>, std::string> start_preview_copy_workers(
    SharedStorageSettings settings);

// The copy the map lists for a source, only while it is still the copy of the source as it is now
// (same path, size and time): a source changed on disk plays from itself until its new copy is made.
[[nodiscard]] std::optional<std::filesystem::path> current_copy_for_source(const PreviewCopyMap& map,
                                                                           const std::filesystem::path& source);

// Removes the entries whose copy is among `gone` or no longer exists, so the preview falls back
// to the source file instead of a copy that is not there.
void drop_missing_copies(PreviewCopyMap& map, const std::vector<std::filesystem::path>& gone);

}  // namespace media
