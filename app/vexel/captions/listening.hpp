#pragma once
// The listening job: which assets still need their words heard, the "transcript" thread that reads
// each one's sound and hears it through the captions worker, and the view's side, which stores the
// words as each part arrives and makes the whole listening one undo step. Only the UI thread touches
// the view; the thread shares the cancel flag and the message channel.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/stage/busy_source.hpp"
#include "app/vexel/writer/writer_state.hpp"
#include "base/channel.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view nothing_to_listen_text =
    "None of the clips on the timeline have any sound, so there's nothing to listen to.";
inline constexpr std::string_view no_speech_text = "No speech was heard.";
inline constexpr std::string_view stopped_text = "Stopped.";
inline constexpr std::string_view stopped_kept_text =
    "Stopped. The words and captions heard so far are kept (Undo takes them away).";
inline constexpr std::string_view stopped_done_text = "Stopped. The words and captions heard so far are kept.";
inline constexpr std::string_view download_failed_text =
    "Couldn't download the speech model. Connect to the internet and try again.";
inline constexpr std::string_view stopped_short_text = "Stopped listening, so the Short wasn't finished.";
inline constexpr std::string_view language_unknown_text = "Not started: it needs to know which language is spoken.";

// The range of an asset heard for the timeline: none (the whole file) below 600 s or when the used
// stretch plus 5 s each side is not under half the file.
[[nodiscard]] std::optional<SourceRange> listen_range(const core::Project& project, const std::string& asset_id);
// One item per asset whose sound the timeline uses and no transcript covers yet, in clip-id order.
[[nodiscard]] std::vector<ListenItem> untranscribed_sources(const Vexel& v);

// Starts a job over untranscribed_sources, or leaves the listening message; never waits.
void start_transcript(Vexel& v);
// As start_transcript, over `items` (untranscribed_sources as found already).
void start_transcript(Vexel& v, std::vector<ListenItem> items);
// The body of the "transcript" thread; owns its inputs, sends exactly one final message.
void transcript_job(std::vector<ListenItem> items, base::Sender<ListenMessage> tx, captions::SpeechModel model,
                    std::shared_ptr<std::atomic<bool>> cancel, std::optional<std::string> language);

// One message of the running job, on the UI thread, in the order sent.
void apply_listen_message(Vexel& v, ListenMessage message);
// "Stop (keep what's heard)": what was stored stays, as one undo step.
void stop_listening(Vexel& v);
// The person named the language the job asked about: chosen, saved, and listening starts again.
void answer_language_question(Vexel& v, const std::string& code);
void dismiss_language_question(Vexel& v);
// Ends every flow that waited for the words with `message`.
void end_waiting_flows(Vexel& v, std::string_view message);
// The same, through the hook the flows left (CaptionsState::hooks), saying how the words failed to come.
void end_waiting(Vexel& v, std::string_view why, WaitEnd how);
// "Not now" to the speech model (or to the writer a Write waits for after its listening): the captions
// and every flow that waited end with a sentence naming what was missing.
void listening_download_refused(Vexel& v, const PendingDownload& pending);
// What "Download now" and "Not now" do for a listening that asked for its speech model.
[[nodiscard]] DownloadFollowUp listening_download_follow_up();

// A failure told on its own: the same words, starting with a capital.
[[nodiscard]] std::string listen_failure_sentence(std::string_view failure);
// The drawer's Download beside a failure of the model's own file: the damaged file goes and the
// captions are made again, which fetches the model through its usual checked download.
void download_model_again(Vexel& v);

[[nodiscard]] bool listening(const Vexel& v);
// "Listening…", "Listening… part 2 of 5 · about 3 min left", ...
[[nodiscard]] std::string listening_status_text(const Vexel& v);
// The running job's line with its percentage, as the busy box, the Short's card and the drawers
// show it: "Getting the speech model (once)… 42%", "Getting the sound ready… 4%" or "Listening to
// the speech… 42%".
[[nodiscard]] std::string listening_progress_text(const ListenPhase& phase);
// The busy box's line while listening runs (listening_busy_kind, with its percentage); its Cancel
// keeps what was heard.
[[nodiscard]] BusySource listening_busy_source();

}  // namespace app
