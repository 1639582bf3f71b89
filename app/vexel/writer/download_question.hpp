#pragma once
// The one question asked before a large model download (a speech model, the writer), shared by the
// flows that need a model: asking it, its words, and its two answers, each handed to what the flow
// that asked left in WriterState::follow_ups. UI thread.
#include <cstdint>
#include <string>

#include "app/vexel/writer/writer_state.hpp"

namespace app {

struct Vexel;

// True when it asked (the caller stops): a missing model of 101 MB or more, not confirmed just now.
// A new question replaces one still open.
bool ask_before_download(Vexel& v, bool present, PendingDownload question);
// Whether a question waits for its answer.
[[nodiscard]] bool download_question_open(const Vexel& v);
// "999 MB", "1.0 GB": megabytes up to 999, else gigabytes (size / 1024) with one decimal.
[[nodiscard]] std::string download_size_text(std::uint32_t size_mb);
// "This needs the {kind}, a one-time download of {size}. ..."
[[nodiscard]] std::string download_question_text(const PendingDownload& question);
// "Download now": the action that waited runs once, without the question. Speech models are not
// asked about again in this run.
void confirm_pending_download(Vexel& v);
// "Not now": the flows that waited for it end with a sentence saying what was missing, and the status
// line says nothing was downloaded.
void decline_pending_download(Vexel& v);

}  // namespace app
