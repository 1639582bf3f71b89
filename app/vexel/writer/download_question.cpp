/*
 * Keeps at most one open download question in the writer state and routes its answer back to the
 * flow that raised it. ask_before_download stores the question and tells the caller to stop;
 * confirming or declining takes it out and runs the callback filed under its action.
 */
#include "app/vexel/writer/download_question.hpp"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/edit/status.hpp"

namespace app {

bool ask_before_download(Vexel& v, bool present, PendingDownload question) {
    WriterState& s = writing_of(v);
    // Exactly 100 MB passes without a question.
    if (present || s.download_confirmed || question.size_mb <= 100) return false;
    s.pending_download = std::move(question);
    return true;
}

bool download_question_open(const Vexel& v) { return writing_of(v).pending_download.has_value(); }

std::string download_size_text(std::uint32_t size_mb) {
    // 1000 MB already reads "1.0 GB", since 1000 / 1024 is 0.98.
    if (size_mb > 999) return fmt::format("{:.1f} GB", static_cast<double>(size_mb) / 1024.0);
    return fmt::format("{} MB", size_mb);
}

std::string download_question_text(const PendingDownload& question) {
    return fmt::format(
        "This needs the {}, a one-time download of {}. It runs on your computer after that, without "
        "the internet. You can stop the download at any time and carry on later.",
        question.kind, download_size_text(question.size_mb));
}

void confirm_pending_download(Vexel& v) {
    WriterState& s = writing_of(v);
    // Emptied before the callback runs, so a question raised inside it is kept and a second
    // confirm does nothing.
    std::optional<PendingDownload> pending = std::exchange(s.pending_download, std::nullopt);
    if (!pending) return;
    // Held only while agreed runs, so that flow's own ask_before_download returns false.
    s.download_confirmed = true;
    const auto follow_up = s.follow_ups.find(pending->action);
    if (follow_up != s.follow_ups.end() && follow_up->second.agreed) follow_up->second.agreed(v, *pending);
    s.download_confirmed = false;
}

void decline_pending_download(Vexel& v) {
    std::optional<PendingDownload> pending = std::exchange(writing_of(v).pending_download, std::nullopt);
    if (!pending) return;
    const auto follow_up = writing_of(v).follow_ups.find(pending->action);
    if (follow_up != writing_of(v).follow_ups.end() && follow_up->second.refused)
        follow_up->second.refused(v, *pending);
    set_status_str(v, "No problem. Nothing was downloaded.");
}

}  // namespace app
