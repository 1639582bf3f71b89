/*
 * Gets an assistant request answered, by a chat server or by the local writer program, and manages
 * that writer and its model download. ensure_assistant_model gathers what the job needs into an
 * AssistantAsk on the UI thread; ask_task runs assistant_ask_job in the background and hands the
 * outcome to finish_assistant_answer, back in the view. The writer stays in a shared WriterHold
 * between requests: jobs wait for its mutex, while view code only tries it. When a job ends,
 * after_writer_job either stops the writer, if that was asked for meanwhile, or starts the idle
 * timer that will.
 */
#include "app/vexel/assistant/ask_job.hpp"
#include "app/shell/app_log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include <fmt/format.h>

#include "app/shell/data_dir.hpp"
#include "app/shell/local_model_memory.hpp"
#include "app/vexel/assistant/agent_server.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/shell/store.hpp"
#include "base/thread.hpp"
#include "captions/model.hpp"
#include "core/chat.hpp"
#include "core/chat_rules.hpp"
#include "core/footage.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace ask_job_detail {

// Bytes of the video map that goes with a model request (the prompt cuts it further).
constexpr std::size_t video_map_limit = 1400;

// The writer is started ahead of use only where the model leaves room for everything else.
constexpr double warm_up_min_gib = 12.0;

// `ask` and `context` are taken by value so the coroutine owns them across the wait; the job gets
// a copy of `ask`, since the request text is needed again afterwards.
gui::Task<void> ask_task(gui::WeakEntity<Vexel> view, gui::App& app, AssistantAsk ask, RequestContext context) {
    auto job = app.background().spawn([ask] { return assistant_ask_job(ask); });
    std::expected<std::string, std::string> outcome = co_await job;
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        // The task is ending: its handle is let go rather than cancelled under it.
        if (assistant_of(v).chat.ask_task) {
            assistant_of(v).chat.ask_task->detach();
            assistant_of(v).chat.ask_task.reset();
        }
        const std::optional<double> limit = ask.local_map || ask.server_map ? std::optional(ask.length) : std::nullopt;
        finish_assistant_answer(v, outcome, ask.request, context, limit);
        cx.notify();
    });
}

gui::Task<void> warm_task(gui::WeakEntity<Vexel> view, gui::App& app, AssistantAsk ask) {
    auto job = app.background().spawn([ask] { assistant_warm_up_job(ask); });
    co_await job;
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>& cx) {
        if (assistant_of(v).chat.warm_task) {
            assistant_of(v).chat.warm_task->detach();
            assistant_of(v).chat.warm_task.reset();
        }
        // Cleared before after_writer_job: with `warming` still set, stop_writer would only note
        // the wish to stop again and the writer would run on.
        assistant_of(v).chat.warming = false;
        after_writer_job(v);
        cx.notify();
    });
}

gui::Task<void> idle_stop_timer(gui::WeakEntity<Vexel> view, gui::App& app, std::chrono::milliseconds after) {
    co_await app.foreground().timer(after);
    (void)view.update(app, [&](Vexel& v, gui::Context<Vexel>&) {
        if (assistant_of(v).chat.idle_task) {
            assistant_of(v).chat.idle_task->detach();
            assistant_of(v).chat.idle_task.reset();
        }
        stop_idle_writer(v);
    });
}

// Asks the writer in the slot, starting it when the slot is empty. The lock is held by the caller.
std::expected<std::string, std::string> ask_held_writer(WriterHold& hold, const AssistantAsk& ask,
                                                        const core::JsonObject& request) {
    if (!hold.writer) {
        auto started = writer_command_line(*ask.writer, ask.model);
        if (!started) return std::unexpected(std::move(started.error()));
        hold.writer = std::move(*started);
    }
    {
        std::lock_guard shown(ask.running->mutex);
        // The slot is shared under its own lock, as hold.mutex stays locked for the whole request;
        // it is taken back as soon as the answer is in.
        ask.running->slot = hold.writer->slot();
    }
    auto answer = ask_assistant_writer(*hold.writer, request, ask.writer_limit);
    {
        std::lock_guard shown(ask.running->mutex);
        ask.running->slot.reset();
    }
    // A writer that failed once is not trusted with the next request.
    if (!answer) hold.writer.reset();
    return answer;
}

// Runs `body` under the writer slot's lock; an exception that leaves it breaks the slot for good.
template <class F>
std::expected<std::string, std::string> with_writer_slot(WriterHold& hold, F&& body) {
    // Waits while another job uses the writer, so this belongs on a background thread. An error
    // that `body` returns leaves the slot usable; only an exception marks it broken, and later
    // requests then get the busy text.
    std::lock_guard lock(hold.mutex);
    if (hold.broken) return std::unexpected(std::string(ask_texts::busy));
    try {
        return body();
    } catch (const std::exception& e) {
        hold.broken = true;
        return std::unexpected(std::string(e.what()));
    } catch (...) {
        hold.broken = true;
        log_caught_failure("the writer's request hit a problem");
        return std::unexpected(std::string(ask_texts::busy));
    }
}

}  // namespace ask_job_detail

using namespace ask_job_detail;

bool assistant_model_usable(const Vexel& v) {
    switch (assistant_of(v).chat.model_use) {
    case ChatModelUse::Off: return false;
    case ChatModelUse::On: return true;
    case ChatModelUse::WhenDownloaded: break;
    }
    // A cut-off or wrong file under the model's name is no model: it reads as not downloaded.
    return captions::model_file_plausible(assistant_model_path(), captions::ModelFormat::Gguf);
}

// The server goes first and the local writer is the fallback. A server error is kept only for the
// case where the writer can't be tried; once it runs, its own answer or error is what the caller
// gets.
std::expected<std::string, std::string> assistant_ask_job(const AssistantAsk& ask) {
    std::optional<std::string> server_error;
    if (ask.server) {
        core::JsonObject body = ask.server_map ? core::chat_server_request_with_map(ask.request, *ask.server_map)
                                               : core::chat_server_request(ask.request);
        const std::optional<std::string> key = ask.server->stored_key ? read_chat_server_key() : ask.server->key;
        auto answer = send_to_chat_server(ask.server->address, key, core::JsonValue(std::move(body)), ask.server_limit);
        if (answer) return answer;
        server_error = std::move(answer.error());
    }
    if (!ask.writer || !captions::model_file_plausible(ask.model, captions::ModelFormat::Gguf))
        return std::unexpected(server_error.value_or(std::string(ask_texts::not_installed)));
    const core::JsonObject prompt = ask.local_map ? core::chat_model_prompt_with_map(ask.request, *ask.local_map)
                                                  : core::chat_model_prompt(ask.request);
    return with_writer_slot(*ask.hold, [&] { return ask_held_writer(*ask.hold, ask, prompt); });
}

// Sends a small real request and drops the answer. What stays is the started writer in ask.hold,
// which the next ask finds running; a failed start or answer leaves the slot empty.
void assistant_warm_up_job(const AssistantAsk& ask) {
    if (!ask.writer) return;
    (void)with_writer_slot(*ask.hold, [&] { return ask_held_writer(*ask.hold, ask, core::chat_model_prompt("undo")); });
}

// Each exit before `busy` is set leaves the chat free for another try. With a server configured, a
// missing writer or short memory gives no message, because the request can still be answered.
void ensure_assistant_model(Vexel& v, std::string_view text, const RequestContext& context) {
    ChatState& chat = assistant_of(v).chat;
    AssistantAsk ask;
    ask.request = std::string(text);
    ask.model = assistant_model_path();
    ask.hold = chat.writer;
    ask.running = chat.running;
    const ServerSettings settings = read_chat_server_settings(agent_file_folder(store_of(v).dir));
    if (settings.enabled && chat_server_address_allowed(settings.url))
        ask.server = AssistantServer{settings.url, std::nullopt, true};
    const std::optional<std::filesystem::path> program = find_writer_program();
    const TotalMemory memory = total_memory_gib();
    if (program && enough_memory_for(memory)) ask.writer = program;
    if (!ask.server && !ask.writer) {
        if (!program) {
            add_assistant_text(v, std::string(chat_texts::no_writer));
        } else {
            // For example, 7.7 GiB reads as " (this one has 8 GB)"; an unknown size adds nothing
            // to the sentence.
            const std::string has = memory.known ? fmt::format(" (this one has {} GB)", std::llround(memory.gib)) : "";
            add_assistant_text(v, fmt::format(fmt::runtime(chat_texts::short_of_memory), has));
        }
        return;
    }
    ask.length = core::duration(project_of(v));
    ask.local_map = assistant_video_map(project_of(v));
    // The map describes the person's footage, so it goes to a server only with send_footage on;
    // the local prompt gets it either way.
    if (ask.server && settings.send_footage) ask.server_map = ask.local_map;
    if (services_of(v).app == nullptr) return;
    chat.busy = true;
    chat.idle_task.reset();
    chat.ask_task.reset();
    chat.ask_task = services_of(v).app->foreground().spawn(
        ask_task(services_of(v).self, *services_of(v).app, std::move(ask), context));
}

std::optional<std::string> assistant_video_map(const core::Project& project) {
    const double length = core::duration(project);
    // Written this way round so that a NaN length is turned away along with zero and negative
    // ones.
    if (!(length > 0.0)) return std::nullopt;
    const core::FootageFacts facts = core::footage_facts(project, {});
    std::string map = core::footage_video_map(facts, 0.0, length, video_map_limit);
    // None rather than an empty text, because a map that is present is the sign to use the map
    // prompt.
    if (map.empty()) return std::nullopt;
    return map;
}

// Every outcome ends in steps or in choices: an error is shown and followed by choices, and an
// answer that can't be parsed, or has no steps left after grounding, leads to choices too.
void finish_assistant_answer(Vexel& v, const std::expected<std::string, std::string>& outcome, std::string_view text,
                             const RequestContext& context, std::optional<double> map_limit) {
    ChatState& chat = assistant_of(v).chat;
    // Comes first, because after_writer_job at the end may call stop_writer, which only postpones
    // while `busy` is set.
    chat.busy = false;
    if (!outcome) {
        add_assistant_text(v, outcome.error());
        offer_choices(v, text, context);
    } else if (std::optional<std::vector<core::ChatStep>> read = core::chat_parse_steps(*outcome)) {
        std::vector<core::ChatStep> steps = map_limit ? core::ground_model_steps(text, std::move(*read), *map_limit)
                                                      : core::ground_rule_steps(text, std::move(*read));
        if (steps.empty()) offer_choices(v, text, context);
        else carry_out_steps(v, text, std::move(steps), context, true);
    } else {
        offer_choices(v, text, context);
    }
    after_writer_job(v);
}

void stop_assistant_request(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    chat.busy = false;
    chat.ask_task.reset();
    stop_running_child(v);
    add_assistant_text(v, std::string(chat_texts::stopped));
}

void warm_up_writer(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    if (chat.busy || chat.warming || !assistant_model_usable(v) || services_of(v).app == nullptr) return;
    const TotalMemory memory = total_memory_gib();
    // An unknown size counts as too little. 12.0 GiB passes, 11.9 does not.
    if (!memory.known || memory.gib < warm_up_min_gib) return;
    {
        // Tried, not waited for, since a job may hold the lock for a whole request. The block ends
        // before the warm-up is spawned, as its job takes the same mutex.
        std::unique_lock lock(chat.writer->mutex, std::try_to_lock);
        if (!lock.owns_lock() || chat.writer->writer || chat.writer->broken) return;
    }
    const std::optional<std::filesystem::path> program = find_writer_program();
    if (!program) return;
    chat.warming = true;
    AssistantAsk ask;
    ask.model = assistant_model_path();
    ask.writer = program;
    ask.hold = chat.writer;
    ask.running = chat.running;
    chat.warm_task =
        services_of(v).app->foreground().spawn(warm_task(services_of(v).self, *services_of(v).app, std::move(ask)));
}

void stop_writer(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    // A stop during a job is only noted; after_writer_job carries it out when the job ends.
    if (chat.busy || chat.warming) {
        chat.stop_wanted = true;
        return;
    }
    chat.idle_task.reset();
    std::unique_lock lock(chat.writer->mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    chat.writer->writer.reset();  // stops its process and ends its reader
}

void after_writer_job(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    // The exchange clears the wish as it is read, so one stop request stops one writer and not the
    // next one as well.
    if (std::exchange(chat.stop_wanted, false)) {
        stop_writer(v);
        return;
    }
    if (services_of(v).app == nullptr) return;
    chat.idle_task = services_of(v).app->foreground().spawn(
        idle_stop_timer(services_of(v).self, *services_of(v).app, chat.idle_limit));
}

void stop_idle_writer(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    if (chat.busy) return;
    // Never waits: a job holding the slot means the writer is in use.
    std::unique_lock lock(chat.writer->mutex, std::try_to_lock);
    if (!lock.owns_lock() || chat.writer->broken) return;
    chat.writer->writer.reset();
}

namespace ask_job_detail {

// Applies the "chat-model" job's messages: the percentage while it loads, then the waiting request.
// `mine` tells this download's messages from those of a later one started after a Cancel (which sets
// it: a cancelled download's messages are never applied).
gui::Task<void> model_download_task(base::Receiver<ModelDownloadMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                                    std::shared_ptr<std::atomic<bool>> mine) {
    for (;;) {
        auto receiving = gui::receive(rx);
        std::optional<ModelDownloadMessage> m = co_await receiving;
        // The job ended without a last message: nothing is changed (Cancel still ends the wait).
        if (!m) co_return;
        // 1.0 shows as 100% and is still ordinary progress; only 1.5 or more, or a failure, ends
        // the wait.
        const bool last = m->failed || m->progress >= 1.5;
        (void)with_vexel(app, view, [&](Vexel& v) {
            ChatState& chat = assistant_of(v).chat;
            const bool downloading = chat.download.stage == ModelDownload::Stage::Downloading;
            // While a download runs, comparing the flag's pointer tells whose it is: a later
            // download has another flag object even if both hold false. With no download running,
            // messages still pass, so a finished model can clear a waiting offer.
            if (mine->load() || (downloading && chat.download.cancel != mine)) return;
            if (!last) {
                if (downloading) chat.download.progress = m->progress;
                return;
            }
            // Moved out before the state is reset, or the waiting request would be lost with it.
            const std::string request = downloading ? std::move(chat.download.request) : std::string();
            chat.download = {};
            if (m->failed) {
                if (!m->text.empty()) add_assistant_text(v, std::move(m->text));
                return;
            }
            // A model that arrives while it is only offered clears the offer and asks nothing.
            if (!downloading) return;
            add_assistant_text(v, std::string(ask_texts::ready));
            // The context is taken now, as the project may have changed while the model was
            // loading.
            if (!request.empty()) ensure_assistant_model(v, request, current_request_context(v));
        });
        if (last) co_return;
    }
}

}  // namespace ask_job_detail

void download_assistant_model(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    if (chat.download.stage != ModelDownload::Stage::OfferMade) return;
    std::string request = std::move(chat.download.request);
    chat.download = {};
    if (assistant_model_usable(v)) {
        ensure_assistant_model(v, request, current_request_context(v));
        return;
    }
    if (services_of(v).app == nullptr) {
        add_assistant_text(v, std::string(ask_texts::no_download_here));
        return;
    }
    auto [tx, rx] = base::Channel<ModelDownloadMessage>::unbounded();
    // One flag is shared by the chat state, the download thread and the follower, and its address
    // also serves as the download's identity.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto thread = start_job_thread(v, "chat-model", [tx = std::move(tx), cancel](std::stop_token stop) mutable {
        StopLink stopped(stop, [cancel] { cancel->store(true); });
        run_assistant_model_download(assistant_writer_model(), models_dir(), std::move(tx), std::move(cancel));
    });
    if (!thread) {
        add_assistant_text(v, "Couldn't start the download: " + thread.error());
        return;
    }
    // Set only once the thread runs, and before the follower, which takes a message for a download
    // in progress only when it finds this stage and flag.
    chat.download = {ModelDownload::Stage::Downloading, std::move(request), 0.0, cancel};
    follow_model_download(v, std::move(rx), std::move(cancel));
}

void follow_model_download(Vexel& v, base::Receiver<ModelDownloadMessage> rx, std::shared_ptr<std::atomic<bool>> mine) {
    if (services_of(v).app == nullptr) return;
    services_of(v)
        .app->foreground()
        .spawn(ask_job_detail::model_download_task(std::move(rx), services_of(v).self, *services_of(v).app,
                                                   std::move(mine)))
        .detach();
}

void cancel_assistant_model_download(Vexel& v) {
    ChatState& chat = assistant_of(v).chat;
    if (chat.download.stage != ModelDownload::Stage::Downloading) return;
    // Clearing the state is not enough: without the flag, a late final message would find no
    // download running and reset chat.download, wiping an offer made since.
    if (chat.download.cancel) chat.download.cancel->store(true);
    chat.download = {};
    add_assistant_text(v, std::string(ask_texts::download_stopped));
}

// For example, 0.426 gives 43%, 1.0 gives 100% and -0.2 gives 0%. The upper clamp is the largest
// value the 32-bit cast can hold.
std::string assistant_download_text(double progress) {
    // Whole percent, halves away from zero; out-of-range progress is clamped rather than wrapped.
    const double percent = std::clamp(std::round(progress * 100.0), 0.0, 4294967295.0);
    return fmt::format("Downloading the assistant\u2026 {}%", static_cast<std::uint32_t>(percent));
}

}  // namespace app
