/*
 * Runs voice clean-up jobs one after another on a background thread and looks after the folder
 * that holds the results. The handle marks a source as waiting and sends it with the current
 * generation number; the worker answers jobs of an older generation unworked, cleans the others,
 * records the copy, takes the source off the waiting set and then replies. Map, set and cancel
 * state have separate locks, and no code here holds two of them at once. Looking up a copy trusts
 * neither the map nor the disk alone. Pruning, measuring and clearing share one folder walk that
 * passes over foreign names and links.
 */
#include "app/shell/voice_clean_service.hpp"

#include <chrono>
#include <string>
#include <system_error>
#include <utility>

#include "app/shell/app_log.hpp"
#include "dfnet/cleaner.hpp"
#include "media/audio_reader.hpp"
#include "media/clean_support.hpp"
#include "media/export/progress.hpp"
#include "media/probe.hpp"

namespace app {

namespace fs = std::filesystem;

namespace voice_clean_detail {

constexpr std::int64_t kPartMaxAge = 86400;     // an unfinished copy no worker is writing any more
constexpr std::int64_t kCleanMaxAge = 2592000;  // 30 days

bool is_copy(const std::string& name) { return dfnet::is_clean_cache_name(name) || dfnet::is_clean_part_name(name); }

// Calls `each` with the path and name of every copy that is a regular file (links are not followed).
template <typename F>
void for_each_file(const fs::path& folder, F&& each) {
    // The error_code overloads keep a missing or unreadable folder from throwing: the walk just
    // ends, while an entry that cannot be examined is skipped on its own.
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        std::error_code entry_ec;
        const fs::file_status status = it->symlink_status(entry_ec);
        if (entry_ec || !fs::is_regular_file(status)) continue;
        const std::string name = it->path().filename().string();
        if (!is_copy(name)) continue;
        each(it->path(), name);
    }
}

void prune_stale(const fs::path& folder) {
    const auto now = fs::file_time_type::clock::now();
    for_each_file(folder, [&](const fs::path& path, const std::string& name) {
        std::error_code ec;
        const auto modified = fs::last_write_time(path, ec);
        if (ec) return;
        const std::int64_t age =
            modified > now ? 0 : std::chrono::duration_cast<std::chrono::seconds>(now - modified).count();
        // The name picks the limit: at two days (172,800 seconds) an unfinished copy is past its
        // 86,400 and goes, while a finished one is far below 2,592,000 and stays.
        const bool stale = dfnet::is_clean_cache_name(name) ? age > kCleanMaxAge : age > kPartMaxAge;
        if (stale) fs::remove(path, ec);
    });
}

}  // namespace voice_clean_detail

void VoiceCleanShared::remember(const fs::path& source, const fs::path& copy) {
    // Exclusive, because cleaned_audio_path may be reading the map under a shared lock.
    std::unique_lock lock(cleaned_lock);
    cleaned.insert_or_assign(source, copy);
}

void VoiceCleanShared::forget(const fs::path& source) {
    {
        std::lock_guard lock(waiting_lock);
        waiting.erase(source);
    }
    std::unique_lock lock(cleaned_lock);
    cleaned.erase(source);
}

// Works out the name the copy must have for the source as it is now, then compares it with the
// recorded one. A matching record still needs its file on disk, since clearing the cache deletes
// files without touching the map.
std::optional<fs::path> cleaned_audio_path(VoiceCleanShared& shared, const fs::path& source) {
    const fs::path expected = dfnet::voice_clean_cache_path(shared.folder, source);
    // The path is copied out and the read lock ends with the block: forget and remember lock the
    // same mutex exclusively, and a thread still holding it for reading would block itself.
    std::optional<fs::path> recorded;
    {
        std::shared_lock lock(shared.cleaned_lock);
        if (const auto it = shared.cleaned.find(source); it != shared.cleaned.end()) recorded = it->second;
    }
    const bool fits = recorded && *recorded == expected;
    if (recorded && !fits) shared.forget(source);  // the source changed since its copy was made
    std::error_code ec;
    if (!fs::is_regular_file(expected, ec)) {
        // A record that did not fit has been forgotten above, so only a fitting one is left to
        // drop.
        if (fits) shared.forget(source);
        return std::nullopt;
    }
    if (!fits) {
        fs::last_write_time(expected, fs::file_time_type::clock::now(), ec);  // a failure changes nothing here
        shared.remember(source, expected);
    }
    return expected;
}

VoiceCleanService::VoiceCleanService(std::shared_ptr<VoiceCleanShared> shared, base::Sender<VoiceCleanJob> jobs,
                                     base::Receiver<VoiceCleanReply> replies, base::Thread thread)
    : shared_(std::move(shared)), jobs_(std::move(jobs)), replies_(std::move(replies)), thread_(std::move(thread)) {}

// The order matters: cancel first, then close the channel, then join. A moved-from handle has no
// shared state and cancels nothing.
VoiceCleanService::~VoiceCleanService() {
    // Jobs still queued are answered unworked, so the join below waits for one job's stop at most.
    if (shared_) cancel_all();
    // The worker's loop ends only once the job channel is closed; joining with the sender still
    // open would wait forever.
    jobs_.reset();
    if (thread_.joinable()) thread_.join();
}

bool VoiceCleanService::queue(const fs::path& source) {
    if (!thread_.joinable()) return false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(shared_->waiting_lock);
        // A source already in the set has a job under way, so asking again counts as success
        // without sending a second one.
        if (!shared_->waiting.insert(source).second) return true;
    }
    {
        std::lock_guard lock(shared_->cancel_lock);
        // Read before sending: a cancel_all that slips in between makes this job's number old, and
        // the worker answers it Cancelled.
        generation = shared_->generation;
    }
    if (jobs_.send(VoiceCleanJob{source, generation})) return true;
    std::lock_guard lock(shared_->waiting_lock);
    // Undoes the mark; otherwise the next call would find the source waiting and report success
    // for a job nobody has.
    shared_->waiting.erase(source);
    return false;
}

void VoiceCleanService::cancel_all() {
    std::lock_guard lock(shared_->cancel_lock);
    // Jobs sent under generation 4 no longer match once it is 5, while a job queued after this
    // call carries 5 and runs.
    ++shared_->generation;
    if (shared_->current_cancel) shared_->current_cancel->store(true);
}

void voice_clean_worker(const base::Receiver<VoiceCleanJob>& jobs, const base::Sender<VoiceCleanReply>& replies,
                        const std::shared_ptr<VoiceCleanShared>& shared, const VoiceCleanIoFactory& make_io) {
    media::lower_thread_priority();  // playback and the window keep their share of the processor
    // Made for the first job that is not stale and kept for later ones. If the factory gives
    // nothing or throws, the next job tries again.
    std::unique_ptr<dfnet::VoiceCleanIo> io;
    while (auto job = jobs.recv()) {
        VoiceCleanReply reply{job->source, {}, std::nullopt};
        // A fresh flag per job, so a cancel raised for one cannot reach the next.
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        bool stale = false;
        {
            // The generation check and putting the job's flag in place go together, so a cancel_all
            // between them cannot be lost.
            std::lock_guard lock(shared->cancel_lock);
            stale = job->generation != shared->generation;
            if (!stale) shared->current_cancel = cancel;
        }
        if (stale) {
            reply.outcome.kind = dfnet::VoiceCleanOutcome::Kind::Cancelled;
        } else {
            // Whatever goes wrong in one job (even running out of memory) is that job's sentence; the
            // thread and the editor go on.
            try {
                if (!io && make_io) io = make_io();
                if (!io) {
                    reply.outcome.message = "The voice clean-up is not available.";
                } else {
                    const auto progress = [&](double f) {
                        // A progress reply that finds nobody listening is dropped; the outcome's send ends the thread.
                        (void)replies.send(VoiceCleanReply{job->source, {}, f});
                    };
                    reply.outcome = dfnet::run_voice_clean_job(job->source, shared->folder, *cancel, *io, progress);
                }
            } catch (...) {
                log_caught_failure("a voice clean-up hit a problem");
                reply.outcome = {};
                reply.outcome.message = "The clean-up stopped unexpectedly.";
            }
            std::lock_guard lock(shared->cancel_lock);
            // From here a cancel_all finds no running job and only raises the generation.
            shared->current_cancel.reset();
        }
        // The map and the waiting set are updated before the outcome is sent, so whoever receives
        // it can look the copy up, or queue the source again, at once.
        if (reply.outcome.kind == dfnet::VoiceCleanOutcome::Kind::Success) {
            std::unique_lock lock(shared->cleaned_lock);
            shared->cleaned.insert_or_assign(job->source, reply.outcome.cache_file);
        }
        {
            std::lock_guard lock(shared->waiting_lock);
            shared->waiting.erase(job->source);
        }
        if (!replies.send(std::move(reply))) return;  // the view is gone
    }
}

VoiceCleanService start_voice_clean_service(const fs::path& folder, VoiceCleanIoFactory make_io) {
    voice_clean_detail::prune_stale(folder);
    auto shared = std::make_shared<VoiceCleanShared>();
    shared->folder = folder;
    auto [jobs_tx, jobs_rx] = base::Channel<VoiceCleanJob>::unbounded();
    auto [reply_tx, reply_rx] = base::Channel<VoiceCleanReply>::unbounded();
    // The thread's lambda owns the job receiver and the reply sender, so both channels close on
    // the worker's side when it goes. The shared state is co-owned with the handle.
    auto thread = base::spawn_named(
        "voice-clean", [jobs = std::move(jobs_rx), replies = std::move(reply_tx), shared,
                        make_io = std::move(make_io)]() { voice_clean_worker(jobs, replies, shared, make_io); });
    // Without the thread the job receiver is gone with the lambda, so queue() reports the failure.
    return VoiceCleanService(std::move(shared), std::move(jobs_tx), std::move(reply_rx),
                             thread ? std::move(*thread) : base::Thread());
}

namespace voice_clean_io_detail {

class MediaReader final : public dfnet::VoiceReader {
public:
    explicit MediaReader(media::AudioReader reader) : reader_(std::move(reader)) {}
    std::expected<void, int> read(std::span<float> out) override {
        auto r = reader_.read(out);
        if (!r) return std::unexpected(r.error().code);
        return {};
    }

private:
    media::AudioReader reader_;
};

// Translates between the media layer and the cleaner: failures cross as plain integer codes, and
// error_text turns such a code back into a sentence.
class MediaCleanIo final : public dfnet::VoiceCleanIo {
public:
    std::expected<double, int> probe_duration(const fs::path& source) override {
        auto info = media::probe_media(source);
        if (!info) return std::unexpected(info.error().code);
        return info->duration;
    }
    std::expected<std::unique_ptr<dfnet::VoiceReader>, int> open_audio(const fs::path& source) override {
        auto reader = media::AudioReader::open(source, 48'000);
        if (!reader) return std::unexpected(reader.error().code);
        return std::make_unique<MediaReader>(std::move(*reader));
    }
    std::expected<int, int> voice_channel(const fs::path& source, double duration,
                                          const std::atomic<bool>& cancel) override {
        auto choice = media::voice_channel_choice(source, duration, cancel);
        if (!choice) return std::unexpected(choice.error().code);
        return static_cast<int>(*choice);
    }
    int file_error_code(const std::error_code& error) override { return media::io_error_kind_code(error).code; }
    std::string error_text(int code) override { return media::media_error(code).message(); }
};

}  // namespace voice_clean_io_detail

std::unique_ptr<dfnet::VoiceCleanIo> media_voice_clean_io() {
    return std::make_unique<voice_clean_io_detail::MediaCleanIo>();
}

std::uint64_t voice_clean_cache_bytes(const fs::path& folder) {
    std::uint64_t total = 0;
    voice_clean_detail::for_each_file(folder, [&](const fs::path& path, const std::string&) {
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        // A file whose size cannot be read, for example because it has just vanished, is left out
        // of the sum.
        if (!ec) total += size;
    });
    return total;
}

std::uint64_t clear_voice_clean_cache(const fs::path& folder) {
    std::uint64_t freed = 0;
    voice_clean_detail::for_each_file(folder, [&](const fs::path& path, const std::string& name) {
        if (!dfnet::is_clean_cache_name(name)) return;
        std::error_code ec;
        // The size has to be read before the file is gone; when that fails the copy is left in
        // place.
        const auto size = fs::file_size(path, ec);
        if (ec) return;
        // remove gives false for a file somebody else deleted first, so its bytes are not counted
        // as freed.
        if (fs::remove(path, ec) && !ec) freed += size;
    });
    return freed;
}

}  // namespace app
