/*
 * Passes the storage page's calls on to the preview-copy manager, the settings shared with it and
 * the decoders. The settings handle comes from the manager at construction, so both sides see one
 * folder and one limit. Releasing files is the call that goes to the decoders, which share a
 * single time-out.
 */
#include "app/shell/preview_copy_engine.hpp"

namespace app {

PreviewCopiesEngine::PreviewCopiesEngine(media::PreviewCopies& copies,
                                         std::vector<base::Sender<media::PreviewRequest>> decoders)
    : copies_(&copies), settings_(copies.settings()), decoders_(std::move(decoders)) {}

std::filesystem::path PreviewCopiesEngine::folder() const { return settings_->folder(); }

std::expected<void, std::string> PreviewCopiesEngine::set_folder(const std::filesystem::path& folder) {
    return copies_->move_folder(folder);
}

void PreviewCopiesEngine::set_limit(std::uint64_t bytes) {
    // Stored first: trim_to_limit takes no argument, so the new limit has to be in the shared
    // settings by then.
    settings_->size_limit.store(bytes);
    copies_->trim_to_limit();
}

void PreviewCopiesEngine::stop_queue() { copies_->drop_waiting_jobs(); }

bool PreviewCopiesEngine::release_preview_files(std::chrono::milliseconds timeout) {
    // Every decoder is asked; the whole wait stays within the time-out.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool all = true;
    for (const auto& decoder : decoders_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The call stands left of && so that a decoder is still asked after an earlier one failed.
        // With 500 ms in all and 400 used by the first, the second gets 100; past the deadline it
        // gets 0, not a negative wait.
        all = media::release_preview_copies(decoder, std::max(left, std::chrono::milliseconds(0))) && all;
    }
    return all;
}

std::pair<std::uint64_t, std::uint64_t> PreviewCopiesEngine::clear_all() { return copies_->clear(); }

void PreviewCopiesEngine::prune_queue() { copies_->prune_queue(); }

std::uint64_t PreviewCopiesEngine::jobs_in_progress() const { return copies_->pending_deletion_count(); }

std::uint64_t PreviewCopiesEngine::measure(const std::filesystem::path& folder) const {
    return media::dir_size_bytes(folder);
}

void PreviewCopiesEngine::request(const std::filesystem::path& source, bool force) {
    (void)copies_->request(media::PreviewCopyJob{source, force});
}

void PreviewCopiesEngine::forget_source(const std::filesystem::path& source) { copies_->forget_source(source); }

}  // namespace app
