// The writer's rating of the best candidates: its requests, the "moments" thread and the window's
// handling of what the thread sends.
#include "app/vexel/shorts/moments_writer.hpp"

#include <signal.h>

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/writer/writer_client.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/writer/writer_batch.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "base/thread.hpp"
#include "gui/task.hpp"
#include "media/export/progress.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"

namespace app {

namespace fs = std::filesystem;

namespace moments_writer_detail {

constexpr std::string_view system_text =
    "You pick the parts of long videos that work as short videos for TikTok, Reels and YouTube Shorts. A good part "
    "makes "
    "sense on its own, opens with something that grabs attention, and has one clear point, story, tip, opinion or "
    "punchline. A weak part needs the rest of the video to make sense, rambles, or is small talk.";

// Must be a whole sentence: apply_moments_message puts simpler_score_text after it, so the window
// reads "The writer stopped before it finished. These are picked by a simpler score instead."
constexpr std::string_view stopped_early = "The writer stopped before it finished.";

// Takes the candidates by value, so the list lives in the coroutine's own frame and gathers scores
// and titles from one message to the next. Each message is applied through the weak view.
gui::Task<void> moments_task(base::Receiver<MomentsJobMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                             std::vector<Moment> candidates) {
    for (;;) {
        std::optional<MomentsJobMessage> message = co_await gui::receive(rx);
        if (!message) co_return;
        (void)with_vexel(app, view, [&](Vexel& v) { apply_moments_message(v, candidates, *message); });
        // By now apply_moments_message has detached this task from the job, so returning here is
        // what ends it.
        if (ends_moments_job(*message)) co_return;
    }
}

}  // namespace moments_writer_detail

// The answer form asked for here is what core::parse_moment_answer is later given to read, so the
// "Score:" and "Title:" wording can't change without checking that parser.
core::JsonObject moments_prompt(std::string_view text, std::uint32_t seed) {
    core::JsonObject o;
    o.set("system", core::JsonValue(std::string(moments_writer_detail::system_text)));
    o.set("user",
          core::JsonValue("Here is one part of a longer video:\n\n" + std::string(text) +
                          "\n\nAnswer in exactly this form and nothing else:\nScore: <a whole number from 1 to "
                          "10>\nTitle: <a catchy title for it, at most 8 words, in the language of the video>"));
    o.set("max_tokens", core::JsonValue(48));
    o.set("seed", core::JsonValue(seed));
    return o;
}

// False means nothing was started. The checks run from cheap to costly, and m.cancel is replaced
// only once there is at least one request to send.
bool start_moments_writer(Vexel& v, std::vector<Moment> candidates) {
    MomentsState& m = moments_of(v);
    if (m.quick_look || services_of(v).app == nullptr) return false;
    const std::optional<fs::path> program = find_writer_program();
    if (!program) return false;
    const WriterModel& model = posts_writer_model(posts_of(v).quality);
    const fs::path folder = models_dir();
    // A missing model is fetched by the job first; the person agreed to the download before this.
    const bool downloading = !model.is_downloaded(folder);
    std::vector<MomentsRequest> requests;
    // The picks are matched back to their place in the full list, because answers return by that
    // index. A pick standing at 57 in the list sends its request with index 57, even if it is the
    // third request, and its answer lands in candidates[57].
    for (const Moment& picked : core::pick_moments(candidates, 40)) {
        const std::optional<std::size_t> at = core::moment_position(candidates, picked);
        if (at) requests.push_back({*at, moments_prompt(candidates[*at].text, 7)});
    }
    if (requests.empty()) return false;
    // Counted before the requests are moved into the thread's closure, as the job state below
    // still needs the number.
    const std::uint64_t total = requests.size();
    // Each job gets a new flag, so a stop meant for an earlier job can't end this one.
    m.cancel = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = base::Channel<MomentsJobMessage>::unbounded();
    auto thread =
        start_job_thread(v, "moments",
                         [requests = std::move(requests), program = *program, model, folder, tx = std::move(tx),
                          cancel = m.cancel, slot = m.writer_child](std::stop_token stop) mutable {
                             // Asked to stop (the view goes): ended as Stop ends it, the flag and then the writer.
                             StopLink stopped(stop, [cancel, slot] {
                                 // The flag goes first: once the writer is stopped its run may
                                 // fail at once, and that failure is reported with empty text only
                                 // if the flag is already set.
                                 cancel->store(true);
                                 stop_child_process(slot);
                             });
                             run_moments_job(std::move(requests), std::move(program), model, folder, std::move(tx),
                                             std::move(cancel), std::move(slot));
                         });
    if (!thread) {
        m.message = fmt::format("Couldn't start the job: {}.", thread.error());
        return false;
    }
    gui::Task<void> task = services_of(v).app->foreground().spawn(moments_writer_detail::moments_task(
        std::move(rx), services_of(v).self, *services_of(v).app, std::move(candidates)));
    // The phase is a first value from the check made above; progress messages from the thread take
    // over from there. The job holds the task, which is why the end of the job has to detach it.
    m.job = MomentsJob{downloading ? MomentsPhase::Downloading : MomentsPhase::Finding, 0, total, 0.0, std::move(task)};
    return true;
}

void run_moments_job(std::vector<MomentsRequest> requests, fs::path program, WriterModel model, fs::path folder,
                     base::Sender<MomentsJobMessage> tx, std::shared_ptr<std::atomic<bool>> cancel, ChildSlot slot) {
    using moments_writer_detail::stopped_early;
    media::lower_thread_priority();
    // A writer that ends (Stop, a crash) while its requests are written must give this thread a
    // failed write, not a SIGPIPE that ends the whole editor.
    sigset_t pipe_signal;
    // The mask belongs to the calling thread alone, so this has to run here on the job's thread
    // and not where the thread is started.
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    (void)pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const std::uint64_t total = requests.size();
    // After a stop, whatever error follows is replaced by empty text, which the window takes as
    // "stopped" and shows no message for.
    const auto fail = [&](std::string text) {
        (void)tx.send(MomentsFailedMsg{cancel->load() ? std::string() : std::move(text)});
    };
    try {
        fs::path model_path = folder / model.file;
        if (!model.is_downloaded(folder)) {
            auto got = download_writer_model(model, folder, *cancel, [&](double f) {
                (void)tx.send(MomentsProgressMsg{MomentsPhase::Downloading, 0, total, std::clamp(f, 0.0, 1.0)});
            });
            if (!got) return fail(std::move(got.error()));
            model_path = *got;
        }
        // One writer run for the posts and the moments alike: its failure is the writer's own line
        // from standard error when it left one.
        std::vector<KeyedRequest> keyed;
        keyed.reserve(requests.size());
        // The key is the candidate's index, not the request's place in the batch; deliver hands it
        // back unchanged as the answer's index.
        for (const MomentsRequest& r : requests) keyed.push_back({r.index, core::JsonValue(r.request)});
        // Counts finished answers: with 40 requests, progress announced after the third final
        // answer says 3 of 40.
        std::uint64_t position = 0;
        BatchCallbacks callbacks;
        callbacks.announce = [&](std::uint64_t) {
            if (cancel->load()) stop_child_process(slot);  // Stop came while it started
            (void)tx.send(MomentsProgressMsg{MomentsPhase::Finding, position, total, 0.0});
        };
        callbacks.deliver = [&](std::uint64_t key, std::string_view text, bool final) {
            // A half-written answer could read "Score: 1" on its way to "Score: 10".
            if (!final) return;
            (void)tx.send(MomentsAnswerMsg{static_cast<std::size_t>(key), core::parse_moment_answer(text)});
            ++position;
        };
        // The callbacks hold references to this function's locals, so they are good only while
        // this call runs.
        auto ran = run_writer_batch(program, model_path, keyed, slot, callbacks);
        if (!ran) return fail(std::move(ran.error()));
        (void)tx.send(MomentsDoneMsg{});
    } catch (...) {
        log_caught_failure("the moments job hit a problem");
        // An exception can leave the writer running, so it is stopped before the failure is sent.
        stop_child_process(slot);
        fail(std::string(stopped_early));
    }
}

// Scores and titles gather in the job's own list and reach the window only when the job ends.
void apply_moments_message(Vexel& v, std::vector<Moment>& candidates, const MomentsJobMessage& message) {
    MomentsState& m = moments_of(v);
    if (apply_moments_progress(v, message)) return;
    if (const auto* a = std::get_if<MomentsAnswerMsg>(&message)) {
        if (a->index >= candidates.size()) return;
        Moment& c = candidates[a->index];
        // An answer without a readable score leaves the candidate's earlier score and its judged
        // mark alone; a title is still taken if there is one.
        if (a->answer.has_score) {
            c.score = core::judged_moment_score(c, a->answer.score);
            c.judged = true;
        }
        if (a->answer.title) c.title = *a->answer.title;
        return;
    }
    if (!ends_moments_job(message)) return;
    // This runs inside the job's own task: it is let finish rather than dropped.
    std::optional<MomentsJob> ended = std::exchange(m.job, std::nullopt);
    if (ended) ended->receiver.detach();
    // Done and failed both show the list. If the writer stops after 12 of 40 answers, those 12
    // keep their judged scores and the rest stand on the scores they came with.
    if (!candidates.empty()) show_moment_candidates(v, candidates);
    if (const auto* f = std::get_if<MomentsFailedMsg>(&message); f && !f->text.empty())
        m.message = fmt::format("{} {}", f->text, simpler_score_text);
    // Comes last, with m.job already empty: listen_for_moments, for one, returns at once while a
    // job is set.
    resume_pending_shorts(v);
}

}  // namespace app
