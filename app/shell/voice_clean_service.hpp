#pragma once
// The voice clean-up cache folder as a whole: the service started once at start-up (stale copies
// pruned first, then the "voice-clean" thread), the space the folder's copies take, and clearing
// the finished copies. Only files named as finished ("clean-<16 hex>.wav") or unfinished
// ("clean-….part.wav") copies are ever counted or removed; links are never followed.
//
// Contract: all three run on the UI thread. The pruning runs before the worker exists; clearing may
// run while the worker writes an unfinished copy and leaves those alone.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>

#include "base/channel.hpp"
#include "base/thread.hpp"
#include "dfnet/clean_job.hpp"

namespace app {

// What the UI thread and the worker share; the map and the set each have their own lock.
struct VoiceCleanShared {
    std::filesystem::path folder;
    std::shared_mutex cleaned_lock;
    std::map<std::filesystem::path, std::filesystem::path> cleaned;  // source file -> cleaned copy
    std::mutex waiting_lock;
    std::set<std::filesystem::path> waiting;  // sources queued for clean-up
    // Under `cancel_lock`: a job queued before the last cancel_all is answered Cancelled unworked, and
    // the cancel flag of the job being cleaned (none between jobs) is raised.
    std::mutex cancel_lock;
    std::uint64_t generation = 0;
    std::shared_ptr<std::atomic<bool>> current_cancel;

    // Records source -> copy, replacing an older entry.
    void remember(const std::filesystem::path& source, const std::filesystem::path& copy);
    // Lets go of the source: no longer waiting, no copy recorded. Takes one lock at a time.
    void forget(const std::filesystem::path& source);
};

// The cleaned copy of `source` as it is now (the copy is named after the source's size and time), or
// none. The common case takes the map's lock for reading only. A recorded copy that no longer fits
// the source, or is gone from disk, is forgotten; a fitting copy found on disk (another window's, or
// an earlier run's) is recorded, and its time refreshed so the 30-day pruning keeps it.
[[nodiscard]] std::optional<std::filesystem::path> cleaned_audio_path(VoiceCleanShared& shared,
                                                                      const std::filesystem::path& source);

struct VoiceCleanJob {
    std::filesystem::path source;
    std::uint64_t generation = 0;
};

// Progress of a job (`progress` set, the outcome unused), then its one outcome.
struct VoiceCleanReply {
    std::filesystem::path source;
    dfnet::VoiceCleanOutcome outcome;
    std::optional<double> progress;  // 0 to 0.99, each at least a hundredth above the last sent
};

// The decoder and model the worker cleans with; made on the worker thread.
using VoiceCleanIoFactory = std::function<std::unique_ptr<dfnet::VoiceCleanIo>()>;

// The handle the main view keeps. Dropping it closes the job channel, cancels the job in progress
// and waits for the "voice-clean" thread to end. The wait is short, since the running job stops at
// its next half-second chunk and the queued ones are answered unworked, and it keeps the thread
// from running on into the end of the program, where the decoder and the process-wide state it
// uses are torn down.
class VoiceCleanService {
public:
    VoiceCleanService(std::shared_ptr<VoiceCleanShared> shared, base::Sender<VoiceCleanJob> jobs,
                      base::Receiver<VoiceCleanReply> replies, base::Thread thread);
    VoiceCleanService(VoiceCleanService&&) noexcept = default;
    VoiceCleanService& operator=(VoiceCleanService&&) noexcept = delete;
    ~VoiceCleanService();

    // Queues a source for clean-up (once while it waits). False when the worker is gone.
    bool queue(const std::filesystem::path& source);
    // Stops the job being cleaned; every job queued so far is answered Cancelled without work.
    void cancel_all();
    [[nodiscard]] const std::shared_ptr<VoiceCleanShared>& shared() const { return shared_; }
    [[nodiscard]] const base::Receiver<VoiceCleanReply>& replies() const { return replies_; }
    [[nodiscard]] bool running() const { return thread_.joinable(); }

private:
    std::shared_ptr<VoiceCleanShared> shared_;
    base::Sender<VoiceCleanJob> jobs_;
    base::Receiver<VoiceCleanReply> replies_;
    base::Thread thread_;
};

// Unfinished copies older than a day and finished ones older than 30 days (modification time; a time
// in the future counts as age 0) are deleted first; then the worker starts. A folder that cannot be
// listed prunes nothing. A thread that cannot start leaves a handle whose queue() fails.
[[nodiscard]] VoiceCleanService start_voice_clean_service(const std::filesystem::path& folder,
                                                          VoiceCleanIoFactory make_io);

// The loop of the "voice-clean" thread, run below normal priority: each received source is cleaned
// into the shared folder and recorded, with a cancel flag of its own; progress replies, then one
// outcome per job. Ends when the job channel closes.
void voice_clean_worker(const base::Receiver<VoiceCleanJob>& jobs, const base::Sender<VoiceCleanReply>& replies,
                        const std::shared_ptr<VoiceCleanShared>& shared, const VoiceCleanIoFactory& make_io);

// The editor's decoder for the clean-up: FFmpeg through the media layer.
[[nodiscard]] std::unique_ptr<dfnet::VoiceCleanIo> media_voice_clean_io();

// Bytes of the finished and unfinished copies in the folder; 0 when it cannot be listed.
[[nodiscard]] std::uint64_t voice_clean_cache_bytes(const std::filesystem::path& folder);
// Deletes the finished copies; the bytes of those deleted. Unfinished copies stay.
[[nodiscard]] std::uint64_t clear_voice_clean_cache(const std::filesystem::path& folder);

}  // namespace app
