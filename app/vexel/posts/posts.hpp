#pragma once
// Writing social posts from what is said in the video: the panel's choices, Write (with the writer
// program on this computer or the person's AI account), its job on the "posts" or "posts-ai" thread
// and the messages the UI thread applies, Stop, what the Write asks before a large model download, the
// AI account's section of the panel, "Add chapters", and the assistant model's download job.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/writer/ai_account.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/writer/writer_batch.hpp"
#include "app/vexel/writer/writer_models.hpp"
#include "core/forms/settings_docs.hpp"
#include "base/channel.hpp"
#include "base/thread.hpp"

namespace app {

struct Vexel;

namespace posts_texts {
inline constexpr std::string_view no_speech = "There's no speech in this video to write a post from.";
inline constexpr std::string_view choose_account =
    "Choose Claude, ChatGPT or Gemini, add your key and pick a model first.";
inline constexpr std::string_view add_key = "Add your {} key first.";
inline constexpr std::string_view cannot_start = "Couldn't start writing the posts.";
inline constexpr std::string_view paste_key = "Paste the key first.";
inline constexpr std::string_view first_time_note =
    "The first time, this downloads the writer (one time). After that it works without the internet.";
}  // namespace posts_texts

// ----- the panel -----

// "posts-open": the panel shows, "Copied ✓" turns back to "Copy", ai.json is read once.
void open_posts_panel(Vexel& v);
void close_posts_panel(Vexel& v);
// ai.json once per run (both set: the quality becomes the account); always five post entries.
void load_ai_settings(Vexel& v);
void choose_post_site(Vexel& v, std::size_t site);
void choose_post_tone(Vexel& v, std::size_t tone);
void choose_post_quality(Vexel& v, PostQuality quality);
// The person edited the shown post.
void set_shown_post(Vexel& v, std::string text);
void mark_post_copied(Vexel& v);
[[nodiscard]] std::string shown_post(const Vexel& v);
// The model row of a local quality (quick, or better for any other).
[[nodiscard]] const WriterModel& posts_writer_model(PostQuality quality);
// "Listening to the video first…", "Downloading the writer (once)… 42%", "Writing the TikTok post…".
[[nodiscard]] std::optional<std::string> posts_status_text(const Vexel& v);
// "Add chapters" applies: YouTube shown, a chapters list without problems that the post lacks.
[[nodiscard]] bool chapters_offered(const Vexel& v);

// ----- writing -----

// Write: one site, or none for all five.
void write_posts(Vexel& v, std::optional<std::size_t> which);
// The options both posts threads start with; tests make a start fail through them. A thread that
// cannot start stops the program ("start posts thread"), as every worker's start does.
base::ThreadOptions& posts_thread_options();
// Stop: the writer process ends, the job and its UI task go, listening-first is dropped.
void stop_posts(Vexel& v);
void apply_post_message(Vexel& v, PostMessage message);
// The timeline's words for the request, shortened for long videos.
[[nodiscard]] std::string video_text_for_posts(const Vexel& v);
// Appends the chapters list to the YouTube post once; true when it ran.
bool add_chapters_to_post(Vexel& v);
// The transcript a Write waited for is finished, or the listening failed or was given up.
void posts_after_listening(Vexel& v);
void posts_listening_ended(Vexel& v, std::optional<std::string> failure);

// ----- the download question (writer/download_question.hpp) -----

// The Write's question about the writer model (ask_before_download).
bool ask_before_download(Vexel& v, bool present, std::string kind, std::uint32_t size_mb,
                         std::optional<std::size_t> sites);
// What "Download now" and "Not now" do for a Write that asked for the writer model.
[[nodiscard]] DownloadFollowUp posts_download_follow_up();

// ----- the AI account's section -----

void pick_post_ai_provider(Vexel& v, core::AiProvider provider);
void pick_post_ai_model(Vexel& v, std::string name);
void check_post_ai_key(Vexel& v, core::AiProvider provider, std::string key);
void save_post_ai_key(Vexel& v, std::string_view typed);
void remove_post_ai_key(Vexel& v);

// ----- the jobs -----

// One request per site, in order: the writer's seeds are base_seed + site (wrapping), the account's the site.
[[nodiscard]] std::vector<KeyedRequest> post_requests_for_writer(const std::vector<std::size_t>& sites,
                                                                 std::size_t tone, std::string_view video_text,
                                                                 std::uint32_t base_seed);
[[nodiscard]] std::vector<KeyedRequest> post_requests_for_ai(const std::vector<std::size_t>& sites, std::size_t tone,
                                                             std::string_view video_text);
// The sites, in request order, whose answer is in the map and uses a script the video does not.
[[nodiscard]] std::vector<std::size_t> foreign_answers(const std::vector<KeyedRequest>& requests,
                                                       const std::map<std::uint64_t, std::string>& replies,
                                                       std::string_view video_text);
// The listed requests with seed run × 7919 + base_seed + site + 7919; the others dropped.
[[nodiscard]] std::vector<KeyedRequest> keep_and_reseed(const std::vector<KeyedRequest>& requests,
                                                        const std::vector<std::size_t>& sites, std::uint32_t run,
                                                        std::uint32_t base_seed);

// Stores the cleaned answer and sends it as Written; a gone receiver is no error.
void store_writer_reply(PostReplies& replies, const base::Sender<PostMessage>& tx, std::uint64_t key,
                        std::string_view raw);
[[nodiscard]] std::expected<void, std::string> run_writer_for_posts(const std::filesystem::path& program,
                                                                    const std::filesystem::path& model,
                                                                    const std::vector<KeyedRequest>& requests,
                                                                    const ChildSlot& slot, PostReplies& replies,
                                                                    const base::Sender<PostMessage>& tx);

struct PostJob {
    std::vector<KeyedRequest> requests;
    std::filesystem::path writer_program;
    std::string source_text;
    WriterModel model;
    std::filesystem::path models_folder;
    base::Sender<PostMessage> status_sender;
    std::shared_ptr<std::atomic<bool>> post_cancel;
    ChildSlot writer_child;
    std::uint32_t base_seed = 1;
    captions::DownloadTimeouts timeouts;
};
// The "posts" thread: the model first when missing, then at most three runs of the writer.
void run_post_job(PostJob job);

struct AiPostJob {
    std::vector<KeyedRequest> requests;
    std::string key;
    std::string model;
    base::Sender<PostMessage> status_sender;
    core::AiProvider provider = core::AiProvider::Claude;
    AiRequestFn ask;                            // none: send_ai_request
    std::shared_ptr<std::atomic<bool>> cancel;  // Stop: no further request is sent
};
// The "posts-ai" thread: one request per site, in order; the first failure ends it.
void run_ai_post_job(AiPostJob job);

// The assistant model's download ("chat-model"): fractions up to 1, then 2.0 once the file is in place.
struct ModelDownloadMessage {
    bool failed = false;
    double progress = 0.0;
    std::string text;
};
void run_assistant_model_download(const WriterModel& model, const std::filesystem::path& folder,
                                  base::Sender<ModelDownloadMessage> tx, std::shared_ptr<std::atomic<bool>> cancel,
                                  const captions::DownloadTimeouts& timeouts = {});

}  // namespace app
