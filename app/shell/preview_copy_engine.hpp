#pragma once
// The storage page's view of the real preview-copy engine: the PreviewCopies manager and the preview
// decoders that may hold copies open.
#include <memory>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "base/channel.hpp"
#include "media/preview/copies.hpp"
#include "media/preview/preview_engine.hpp"

namespace app {

class PreviewCopiesEngine final : public PreviewCopyEngine {
public:
    // `copies` must outlive every UI-thread call; the background calls (measure, release) use only the
    // shared settings and the decoders' request channels, so a job still running after the view is
    // gone is harmless.
    PreviewCopiesEngine(media::PreviewCopies& copies, std::vector<base::Sender<media::PreviewRequest>> decoders);

    std::filesystem::path folder() const override;
    std::expected<void, std::string> set_folder(const std::filesystem::path& folder) override;
    void set_limit(std::uint64_t bytes) override;
    void stop_queue() override;
    bool release_preview_files(std::chrono::milliseconds timeout) override;
    std::pair<std::uint64_t, std::uint64_t> clear_all() override;
    void prune_queue() override;
    std::uint64_t jobs_in_progress() const override;
    std::uint64_t measure(const std::filesystem::path& folder) const override;
    void request(const std::filesystem::path& source, bool force) override;
    void forget_source(const std::filesystem::path& source) override;

private:
    media::PreviewCopies* copies_;
    media::SharedStorageSettings settings_;
    std::vector<base::Sender<media::PreviewRequest>> decoders_;
};

}  // namespace app
