#pragma once
// The Ask tab's language-model requests: starting one on the writer program (kept in its slot between
// requests), receiving its answer on the UI thread, Stop, the warm-up ahead of the first request and
// stopping the writer to free memory. UI thread; the requests themselves run on the background
// executor and end the process only through its slot.
#include <expected>
#include <string>
#include <string_view>

#include "app/vexel/assistant/chat_server.hpp"
#include "app/vexel/assistant/chat_state.hpp"
#include "app/vexel/writer/writer_client.hpp"

namespace app {

struct Vexel;

namespace ask_texts {
inline constexpr std::string_view busy = "The assistant is busy.";
inline constexpr std::string_view not_installed = "The assistant isn't installed on this computer yet.";
inline constexpr std::string_view ready = "The assistant is ready.";
inline constexpr std::string_view download_stopped = "Stopped the download. It carries on from where it was next time.";
inline constexpr std::string_view no_download_here =
    "The assistant's model can't be downloaded from here yet. Plain requests like \u201cmake this 2x faster\u201d "
    "still work.";
}  // namespace ask_texts

// Whether requests may go to the language model: on, or used when its file is present.
[[nodiscard]] bool assistant_model_usable(const Vexel& v);

// Checks that the writer can run and starts the request (busy until its answer arrives).
void ensure_assistant_model(Vexel& v, std::string_view text, const RequestContext& context);
// The answer or failure of a request, on the UI thread: a model's steps always wait as a plan.
// `map_limit`: the project's length when the request went with the video map; the model's steps are
// then held against it, since the model could name times the person never typed.
void finish_assistant_answer(Vexel& v, const std::expected<std::string, std::string>& outcome, std::string_view text,
                             const RequestContext& context, std::optional<double> map_limit = std::nullopt);
// The video map of the project that goes with a model request; none for an empty timeline.
[[nodiscard]] std::optional<std::string> assistant_video_map(const core::Project& project);
// The Ask tab's Stop: the running request's process ends at once.
void stop_assistant_request(Vexel& v);
// Ends the process of the running request, if any.
void stop_running_child(Vexel& v);
// Starts the writer ahead of the first request on a computer with 12 GB or more.
void warm_up_writer(Vexel& v);
// Stops the writer to free memory; while a job runs, when it ends.
void stop_writer(Vexel& v);
// After an answer or a warm-up: the writer is stopped when one was wanted, else the idle stop is armed
// anew (the earlier timer is cancelled).
void after_writer_job(Vexel& v);
// The idle stop's end: the writer in the slot is stopped, unless a request runs or the slot is held
// or broken (then the next answer arms the timer again).
void stop_idle_writer(Vexel& v);
// "Download (2.4 GB)": runs the waiting request when the model is already here, else downloads the model
// on the "chat-model" thread and runs it once the file is in place.
void download_assistant_model(Vexel& v);
// "Cancel" beside the download's progress: the download is told to stop and the offer is gone.
void cancel_assistant_model_download(Vexel& v);
struct ModelDownloadMessage;
// Follows the download whose stop flag is `mine` through its messages until its last one: the
// percentage, then the waiting request (or the failure's sentence). A finished download that arrives
// while the model is only offered clears the offer; a channel that closes with no last message ends
// without a change. Needs the app.
void follow_model_download(Vexel& v, base::Receiver<ModelDownloadMessage> rx, std::shared_ptr<std::atomic<bool>> mine);
// The progress row's words, "Downloading the assistant… N%".
[[nodiscard]] std::string assistant_download_text(double progress);

// The person's own server for one request.
struct AssistantServer {
    std::string address;
    std::optional<std::string> key;
    // Take the key kept in the keychain instead, read by the job (never on the window's thread).
    bool stored_key = false;
};

// What one language-model request needs, gathered on the UI thread.
struct AssistantAsk {
    std::string request;
    std::filesystem::path model;
    std::optional<AssistantServer> server;
    std::optional<std::string> server_map;  // only when the person lets the server have it
    std::optional<std::string> local_map;
    double length = 0.0;                          // the project's length when the request was made
    std::optional<std::filesystem::path> writer;  // none: no writer program, or too little memory
    std::shared_ptr<WriterHold> hold = std::make_shared<WriterHold>();
    std::shared_ptr<RunningChild> running = std::make_shared<RunningChild>();
    std::chrono::milliseconds server_limit = chat_server_request_limit;
    std::chrono::milliseconds writer_limit = writer_answer_limit;
};

// The body of one request (background thread): the person's server first; when it fails, the writer
// from the slot or started, its process shown to Stop through `running`. A writer that failed is
// dropped from the slot; the server's failure is told only when there is no local model.
[[nodiscard]] std::expected<std::string, std::string> assistant_ask_job(const AssistantAsk& ask);
// Starts the writer into the slot (or finds it there) and asks it a throw-away question, so the
// model is loaded before the person's first request.
void assistant_warm_up_job(const AssistantAsk& ask);

}  // namespace app
