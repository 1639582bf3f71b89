// The writer's rating of the best candidates: its requests, the "moments" thread and the window's
// handling of what the thread sends.
#include "app/vexel/shorts/moments_writer.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/assistant/writer_client.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "base/thread.hpp"
#include "gui/task.hpp"
#include "media/export/progress.hpp"

namespace app {

namespace fs = std::filesystem;

namespace moments_writer_detail {

constexpr std::string_view system_text =
    "You pick the parts of long videos that work as short videos for TikTok, Reels and YouTube Shorts. A good part "
    "makes "
    "sense on its own, opens with something that grabs attention, and has one clear point, story, tip, opinion or "
    "punchline. A weak part needs the rest of the video to make sense, rambles, or is small talk.";

constexpr std::string_view stopped_early = "The writer stopped before it finished.";

// Writes all of `text`; false when the writer is gone.
bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

gui::Task<void> moments_task(base::Receiver<MomentsJobMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                             std::vector<Moment> candidates) {
    for (;;) {
        std::optional<MomentsJobMessage> message = co_await gui::receive(rx);
        if (!message) co_return;
        (void)with_vexel(app, view, [&](Vexel& v) { apply_moments_message(v, candidates, *message); });
        if (ends_moments_job(*message)) co_return;
    }
}

}  // namespace moments_writer_detail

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

bool start_moments_writer(Vexel& v, std::vector<Moment> candidates) {
    MomentsState& m = v.moments;
    if (m.quick_look || v.services.app == nullptr) return false;
    const std::optional<fs::path> program = find_writer_program();
    if (!program) return false;
    const WriterModel& model = posts_writer_model(v.posts.quality);
    const fs::path folder = models_dir();
    // A missing model is fetched by the job first; the person agreed to the download before this.
    const bool downloading = !model.is_downloaded(folder);
    std::vector<MomentsRequest> requests;
    for (const Moment& picked : core::pick_moments(candidates, 40)) {
        const std::optional<std::size_t> at = core::moment_position(candidates, picked);
        if (at) requests.push_back({*at, moments_prompt(candidates[*at].text, 7)});
    }
    if (requests.empty()) return false;
    const std::uint64_t total = requests.size();
    m.cancel = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = base::Channel<MomentsJobMessage>::unbounded();
    auto thread =
        start_job_thread(v, "moments",
                         [requests = std::move(requests), program = *program, model, folder, tx = std::move(tx),
                          cancel = m.cancel, slot = m.writer_child](std::stop_token stop) mutable {
                             // Asked to stop (the view goes): ended as Stop ends it, the flag and then the writer.
                             StopLink stopped(stop, [cancel, slot] {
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
    gui::Task<void> task = v.services.app->foreground().spawn(
        moments_writer_detail::moments_task(std::move(rx), v.services.self, *v.services.app, std::move(candidates)));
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
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    (void)pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const std::uint64_t total = requests.size();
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
        platform::ChildOptions options;
        options.pipe_stdin = true;
        options.pipe_stdout = true;
        auto spawned =
            platform::ChildProcess::spawn(program, {program.filename().string(), model_path.string()}, options);
        if (!spawned) return fail(std::string(writer_texts::start_failed) + spawned.error());
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(spawned->pid()), 10);
        const int in = spawned->release_stdin();
        const int out = spawned->release_stdout();
        slot.put(std::move(*spawned));
        if (cancel->load()) stop_child_process(slot);  // Stop came while it started
        core::JsonArray list;
        for (const MomentsRequest& r : requests) list.push_back(core::JsonValue(r.request));
        const bool written =
            in >= 0 && moments_writer_detail::write_all(
                           in, core::json_to_string(core::JsonValue(std::move(list)), core::JsonStyle::compact));
        if (in >= 0) ::close(in);  // the whole batch is in: the writer starts answering
        if (!written || out < 0) {
            if (out >= 0) ::close(out);
            stop_child_process(slot);
            return fail(std::string(stopped_early));
        }
        WriterLineReader reader;
        std::size_t done = 0;
        (void)tx.send(MomentsProgressMsg{MomentsPhase::Finding, 0, total, 0.0});
        char buffer[4096];
        std::optional<std::string> error;
        while (done < total && !error) {
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the writer ended (or Stop ended it)
            for (WriterLine& line : reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
                if (line.kind == WriterLine::Kind::Failed) {
                    error = line.text.empty() ? std::string(stopped_early) : line.text;
                    break;
                }
                if (line.kind != WriterLine::Kind::Answer || done >= total) continue;
                (void)tx.send(MomentsAnswerMsg{requests[done].index, core::parse_moment_answer(line.text)});
                ++done;
                if (done < total) (void)tx.send(MomentsProgressMsg{MomentsPhase::Finding, done, total, 0.0});
            }
        }
        ::close(out);
        stop_child_process(slot);
        if (error) return fail(*error);
        if (done < total) return fail(std::string(stopped_early));
        (void)tx.send(MomentsDoneMsg{});
    } catch (...) {
        log_caught_failure("the moments job hit a problem");
        stop_child_process(slot);
        fail(std::string(stopped_early));
    }
}

void apply_moments_message(Vexel& v, std::vector<Moment>& candidates, const MomentsJobMessage& message) {
    MomentsState& m = v.moments;
    if (apply_moments_progress(v, message)) return;
    if (const auto* a = std::get_if<MomentsAnswerMsg>(&message)) {
        if (a->index >= candidates.size()) return;
        Moment& c = candidates[a->index];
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
    if (!candidates.empty()) show_moment_candidates(v, candidates);
    if (const auto* f = std::get_if<MomentsFailedMsg>(&message); f && !f->text.empty())
        m.message = fmt::format("{} {}", f->text, simpler_score_text);
    resume_pending_shorts(v);
}

}  // namespace app
