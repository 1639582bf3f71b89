// The shorts room's operations: the empty moments block; finding the best moments and making a
// project per ticked moment; the writer's rating of the candidates; the Shorts export; the one-button
// short maker.
#include "app/vexel/shorts/moments.hpp"

namespace app {

MomentsState MomentsState::default_state() {
    return MomentsState{};
}

}  // namespace app

// ----- find moments -----

#include "app/vexel/shorts/find_moments.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shorts/child_slot.hpp"
#include "app/vexel/shorts/moments_writer.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/transcript.hpp"

namespace app {

namespace find_moments_detail {

std::uint64_t media_clip_count(const core::Project& p) {
    return static_cast<std::uint64_t>(
        std::ranges::count_if(p.clips, [](const auto& entry) { return entry.second.template get_if<core::MediaClip>() != nullptr; }));
}

std::vector<Moment> ticked_moments(const MomentsState& m) {
    std::vector<Moment> out;
    for (std::size_t i = 0; i < m.moments.size() && i < m.chosen.size(); ++i)
        if (m.chosen[i]) out.push_back(m.moments[i]);
    return out;
}

std::string without_trailing_ellipsis(std::string title) {
    while (title.ends_with("…")) title.resize(title.size() - std::string_view("…").size());
    return title;
}

}  // namespace find_moments_detail


std::string too_short_for_moments_text() {
    return fmt::format("This video is too short to cut into moments (they're {:.0f} to {:.0f} seconds each).",
                       core::moment_min_seconds, core::moment_max_seconds);
}

MomentsFingerprint moments_fingerprint(const core::Project& project) {
    const double ms = core::duration(project) * 1000.0;
    std::int64_t length_ms = 0;
    if (ms >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) length_ms = std::numeric_limits<std::int64_t>::max();
    else if (ms <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) length_ms = std::numeric_limits<std::int64_t>::min();
    else if (!std::isnan(ms)) length_ms = static_cast<std::int64_t>(ms);
    return {project.id, length_ms, find_moments_detail::media_clip_count(project)};
}

bool moments_out_of_date(const Vexel& v) {
    if (v.moments.moments.empty() || !v.moments.fingerprint) return false;
    return !(*v.moments.fingerprint == moments_fingerprint(v.project));
}

void show_moment_candidates(Vexel& v, std::vector<Moment> candidates) {
    v.moments.moments = core::pick_moments(std::move(candidates), 10);
    v.moments.chosen.assign(v.moments.moments.size(), false);
    for (std::size_t i = 0; i < v.moments.chosen.size() && i < 5; ++i) v.moments.chosen[i] = true;
}

bool start_rough_transcript(Vexel& v) {
    CaptionsSettings& settings = v.captions.settings;
    const CaptionsSettings kept = settings;
    // The whole of a long video is listened to with the fast model; the ticked moments can be
    // listened to again closely before their Shorts get captions.
    settings.model = SpeechModel::Tiny;
    settings.trained = false;
    start_transcript(v);
    settings = kept;
    const bool running = listening(v);
    if (running && (kept.model != SpeechModel::Tiny || kept.trained)) {
        v.project.extra.set("roughTranscript", core::JsonValue(true));
        ++v.project_revision;
    }
    return running;
}

void find_moments(Vexel& v) {
    MomentsState& m = v.moments;
    if (m.job) return;
    m.window_open = true;
    m.message.reset();
    m.fingerprint = moments_fingerprint(v.project);
    m.saved_count = 0;
    m.export_folder.reset();
    const std::vector<core::TimelineWord> words = core::timeline_words(v.project);
    if (words.empty()) {
        if (untranscribed_sources(v).empty()) {
            m.message = std::string(no_speech_for_moments_text);
            return;
        }
        m.find_after_listening = true;
        if (start_rough_transcript(v)) return;
        m.find_after_listening = false;
        // Listening could not start: its own sentence says why (a model to download first, say).
        const std::optional<std::string>& why = v.captions.listening.message;
        m.message = why && *why != nothing_to_listen_text ? *why : std::string(no_speech_for_moments_text);
        return;
    }
    std::vector<Moment> candidates = core::moment_candidates(words);
    if (candidates.empty()) {
        m.message = too_short_for_moments_text();
        return;
    }
    // The word-list ranking shows at once; the writer, when it is there, then rates the best forty.
    show_moment_candidates(v, candidates);
    (void)start_moments_writer(v, std::move(candidates));
}

void moments_listening_ended(Vexel& v) {
    if (!std::exchange(v.moments.find_after_listening, false)) return;
    find_moments(v);
}

void find_moments_from_home(Vexel& v, std::vector<std::filesystem::path> paths) {
    const bool quick_look = v.moments.quick_look;
    stop_moments(v);
    v.moments = MomentsState::default_state();
    v.moments.quick_look = quick_look;
    if (paths.empty()) return;
    v.moments.find_after_import = true;
    import_files(v, std::move(paths), {});
}

void moments_import_ended(Vexel& v) {
    if (!std::exchange(v.moments.find_after_import, false)) return;
    v.moments.window_open = true;
    find_moments(v);
}

void open_moments_window(Vexel& v) {
    v.moments.window_open = true;
    if (v.moments.moments.empty() && !v.moments.job && !v.moments.find_after_listening) find_moments(v);
}

void close_moments_window(Vexel& v) { v.moments.window_open = false; }

void toggle_moment(Vexel& v, std::size_t index) {
    if (index < v.moments.chosen.size()) v.moments.chosen[index] = !v.moments.chosen[index];
}

void preview_moment(Vexel& v, std::size_t index) {
    if (index < v.moments.moments.size()) (void)seek_to(v, v.moments.moments[index].start);
}

void stop_moments(Vexel& v) {
    MomentsState& m = v.moments;
    stop_child_process(m.writer_child);
    m.cancel->store(true);
    m.job.reset();
    m.pending_export.reset();
    const bool waited = std::exchange(m.find_after_listening, false);
    m.find_after_import = false;
    if (waited) stop_listening(v);
}

void make_moment_shorts(Vexel& v) {
    MomentsState& m = v.moments;
    const bool waiting = m.find_after_listening || m.find_after_import;
    if (!waiting && m.job && (m.job->phase == MomentsPhase::Listening || m.job->phase == MomentsPhase::Exporting)) return;
    if (waiting || m.job) {
        std::vector<SecondsRange> picks;
        for (const Moment& moment : find_moments_detail::ticked_moments(m)) picks.emplace_back(moment.start, moment.end);
        if (!picks.empty()) {
            // Made when the job ends, with the same moments ticked again.
            m.pending_export = std::move(picks);
            return;
        }
        if (m.job) return;
    }
    if (moments_out_of_date(v)) {
        m.message = std::string(moments_out_of_date_text);
        return;
    }
    (void)save_moment_projects(v);
}

void resume_pending_shorts(Vexel& v) {
    MomentsState& m = v.moments;
    if (!m.pending_export) return;
    const std::vector<SecondsRange> picks = std::move(*m.pending_export);
    m.pending_export.reset();
    std::vector<bool> matches(m.moments.size(), false);
    for (std::size_t i = 0; i < m.moments.size(); ++i)
        matches[i] = std::ranges::any_of(picks, [&](const SecondsRange& r) {
            return std::abs(m.moments[i].start - r.first) < 0.01 && std::abs(m.moments[i].end - r.second) < 0.01;
        });
    if (std::ranges::find(matches, true) != matches.end()) m.chosen = std::move(matches);
    make_moment_shorts(v);
}

std::vector<core::Project> save_moment_projects(Vexel& v) {
    MomentsState& m = v.moments;
    const std::vector<Moment> ticked = find_moments_detail::ticked_moments(m);
    std::vector<core::Project> saved;
    for (const Moment& moment : ticked) {
        core::Project project = build_moment_project(v, moment);
        if (project_store_save(v.store, project)) saved.push_back(std::move(project));
    }
    m.saved_count = saved.size();
    m.made_shorts.clear();
    for (const core::Project& p : saved) m.made_shorts.push_back(p.id);
    if (saved.size() < ticked.size()) m.message = std::string(shorts_not_saved_text);
    if (!saved.empty()) reload_project_lists(v);
    return saved;
}

core::PolishSummary polish_short(Vexel& v) {
    core::PolishSummary summary;
    const std::vector<float> envelope = timeline_loudness(v);
    std::vector<std::pair<double, double>> ranges = core::find_silences(envelope, 20.0, core::SilenceParams{0.6, 0.12, -38.0f});
    std::erase_if(ranges, [](const auto& r) { return r.second - r.first < 0.05; });
    summary.pauses = ranges.size();
    const std::vector<core::TimelineWord> words = core::timeline_words(v.project);
    std::vector<std::pair<double, double>> fillers;
    for (const core::FillerHit& hit : core::find_filler_words(words)) {
        // Only hesitations go unasked; "like" and "you know" can be meant.
        if (!hit.optional) fillers.push_back(core::word_cut_span(words, hit.first, hit.last));
    }
    fillers = snap_cuts_to_quiet(v, std::move(fillers));
    summary.fillers = fillers.size();
    ranges.insert(ranges.end(), fillers.begin(), fillers.end());
    if (!ranges.empty()) summary.removed = edit_with_undo_cut_ranges(v, ranges);
    if (!core::timeline_words(v.project).empty()) {
        std::vector<std::string> music;
        for (const auto& [id, clip] : v.project.clips) {
            const auto* media = clip.get_if<core::MediaClip>();
            if (media != nullptr && core::is_music_clip(v.project, clip) && media->volume > 0.25) music.push_back(id);
        }
        if (!music.empty()) {
            edit_with_undo(v, [&](core::Project& p) {
                for (const std::string& id : music)
                    if (auto* media = p.clips.at(id).get_if<core::MediaClip>()) media->volume = 0.25;  // about -12 dB
            });
            summary.music_lowered = true;
        }
        make_captions_from_words(v, false);
    }
    summary.captions = static_cast<std::uint64_t>(std::ranges::count_if(
        v.project.clips, [](const auto& entry) { return entry.second.template get_if<core::CaptionClip>() != nullptr; }));
    (void)seek_to(v, 0.0);
    v.timeline.pending_fit = true;
    return summary;
}

core::Project build_moment_project(Vexel& v, const Moment& moment) {
    close_all_compounds(v);
    core::Project kept_project = v.project;
    UndoStack kept_history = std::exchange(v.history, UndoStack{});
    const std::optional<std::string> kept_selected = v.selection.selected_clip;
    const std::vector<std::string> kept_also = v.selection.also_selected;
    const double kept_playhead = v.playback.playhead;
    const float kept_zoom = v.timeline.timeline_zoom;
    const float kept_scroll_x = v.timeline.timeline_scroll_x;
    const bool kept_fit = v.timeline.pending_fit;
    const std::uint64_t kept_revision = v.project_revision;
    const std::uint64_t kept_saved = v.save.saved_revision;
    const std::optional<std::string> kept_caption_error = v.captions.caption_error;

    core::Project doc = v.project;
    doc.id = core::new_id();
    doc.name = find_moments_detail::without_trailing_ellipsis(moment.title);
    doc.created_at = v.now_iso8601();
    doc.updated_at = doc.created_at;
    for (std::string_view key : {"projectFile", "view", "markIn", "markOut"}) (void)doc.extra.remove(key);
    const std::pair<double, double> after{moment.end, core::duration(doc) + 1.0};
    (void)core::cut_ranges(doc, std::span(&after, 1));
    const std::pair<double, double> before{0.0, moment.start};
    if (moment.start > 0.0) (void)core::cut_ranges(doc, std::span(&before, 1));
    v.project = std::move(doc);
    v.selection.selected_clip.reset();
    v.selection.also_selected.clear();
    (void)polish_short(v);
    core::Project result = std::move(v.project);

    v.project = std::move(kept_project);
    v.history = std::move(kept_history);
    v.selection.selected_clip = kept_selected;
    v.selection.also_selected = kept_also;
    v.playback.playhead = kept_playhead;
    v.timeline.timeline_zoom = kept_zoom;
    v.timeline.timeline_scroll_x = kept_scroll_x;
    v.timeline.pending_fit = kept_fit;
    v.project_revision = kept_revision;
    v.save.saved_revision = kept_saved;
    v.captions.caption_error = kept_caption_error;
    undo_detail::restart_sound(v);
    return result;
}

}  // namespace app

// ----- moments writer -----

#include "app/vexel/shorts/moments_writer.hpp"

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/assistant/writer_client.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "base/thread.hpp"
#include "gui/task.hpp"
#include "media/export/progress.hpp"

namespace app {

namespace fs = std::filesystem;

namespace moments_writer_detail {

constexpr std::string_view system_text =
    "You pick the parts of long videos that work as short videos for TikTok, Reels and YouTube Shorts. A good part makes "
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
    o.set("user", core::JsonValue("Here is one part of a longer video:\n\n" + std::string(text) +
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
    const fs::path model = models_dir() / moments_model_file;
    std::error_code ec;
    // The model is not fetched from here: without it the word ranking stands.
    if (!fs::exists(model, ec)) return false;
    std::vector<MomentsRequest> requests;
    for (const Moment& picked : core::pick_moments(candidates, 40)) {
        const std::optional<std::size_t> at = core::moment_position(candidates, picked);
        if (at) requests.push_back({*at, moments_prompt(candidates[*at].text, 7)});
    }
    if (requests.empty()) return false;
    const std::uint64_t total = requests.size();
    m.cancel = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = base::Channel<MomentsJobMessage>::unbounded();
    auto thread = base::spawn_named("moments", [requests = std::move(requests), program = *program, model, tx = std::move(tx),
                                                cancel = m.cancel, slot = m.writer_child]() mutable {
        run_moments_job(std::move(requests), std::move(program), std::move(model), std::move(tx), std::move(cancel),
                        std::move(slot));
    });
    if (!thread) {
        m.message = fmt::format("Couldn't start the job: {}.", thread.error());
        return false;
    }
    thread->detach();  // it ends after the writer's last answer, or when Stop ends the writer
    gui::Task<void> task = v.services.app->foreground().spawn(
        moments_writer_detail::moments_task(std::move(rx), v.services.self, *v.services.app, std::move(candidates)));
    m.job = MomentsJob{MomentsPhase::Finding, 0, total, 0.0, std::move(task)};
    return true;
}

void run_moments_job(std::vector<MomentsRequest> requests, fs::path program, fs::path model,
                     base::Sender<MomentsJobMessage> tx, std::shared_ptr<std::atomic<bool>> cancel, ChildSlot slot) {
    using moments_writer_detail::stopped_early;
    media::lower_thread_priority();
    const std::uint64_t total = requests.size();
    const auto fail = [&](std::string text) { (void)tx.send(MomentsFailedMsg{cancel->load() ? std::string() : std::move(text)}); };
    try {
        platform::ChildOptions options;
        options.pipe_stdin = true;
        options.pipe_stdout = true;
        auto spawned = platform::ChildProcess::spawn(program, {program.filename().string(), model.string()}, options);
        if (!spawned) return fail(std::string(writer_texts::start_failed) + spawned.error());
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(spawned->pid()), 10);
        const int in = spawned->release_stdin();
        const int out = spawned->release_stdout();
        slot.put(std::move(*spawned));
        if (cancel->load()) stop_child_process(slot);  // Stop came while it started
        core::JsonArray list;
        for (const MomentsRequest& r : requests) list.push_back(core::JsonValue(r.request));
        const bool written = in >= 0 && moments_writer_detail::write_all(in, core::json_to_string(core::JsonValue(std::move(list)), core::JsonStyle::compact));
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
        write_app_log("the moments job hit a problem");
        stop_child_process(slot);
        fail(std::string(stopped_early));
    }
}

void apply_moments_message(Vexel& v, std::vector<Moment>& candidates, const MomentsJobMessage& message) {
    MomentsState& m = v.moments;
    if (const auto* p = std::get_if<MomentsProgressMsg>(&message)) {
        if (m.job) {
            m.job->phase = p->phase;
            m.job->done = p->done;
            m.job->total = p->total;
            m.job->fraction = p->fraction;
        }
        return;
    }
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

// ----- shorts export -----

#include "app/vexel/shorts/shorts_export.hpp"

#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "base/thread.hpp"
#include "core/export/settings.hpp"
#include "gui/task.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/progress.hpp"
#include "media/export/run.hpp"

namespace app {

namespace fs = std::filesystem;

namespace shorts_export_detail {

gui::Task<void> export_task(base::Receiver<MomentsJobMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                            fs::path folder) {
    for (;;) {
        std::optional<MomentsJobMessage> message = co_await gui::receive(rx);
        if (!message) co_return;
        (void)with_vexel(app, view, [&](Vexel& v) { apply_shorts_export_message(v, *message, folder); });
        if (ends_moments_job(*message)) co_return;
    }
}

}  // namespace shorts_export_detail

bool ends_moments_job(const MomentsJobMessage& message) {
    return std::holds_alternative<MomentsDoneMsg>(message) || std::holds_alternative<MomentsFailedMsg>(message);
}

void choose_shorts_folder(Vexel& v) {
    platform::OpenPathsOptions options;
    options.files = false;
    options.directories = true;
    options.prompt = "Export the Shorts here";
    ask_paths_then(v, std::move(options), [](Vexel& view, std::vector<fs::path> paths) {
        if (!paths.empty()) export_chosen_moments(view, paths.back());
    });
}

void export_chosen_moments(Vexel& v, const fs::path& folder) {
    if (moments_out_of_date(v)) {
        v.moments.message = std::string(moments_out_of_date_text);
        return;
    }
    if (v.moments.job) return;
    export_moments(v, folder);
}

void export_moments(Vexel& v, const fs::path& folder) {
    MomentsState& m = v.moments;
    if (m.job || v.services.app == nullptr) return;
    const std::vector<core::Project> saved = save_moment_projects(v);
    if (saved.empty()) return;
    constexpr core::Quality quality{1080, 0, core::QualityLevel::Standard, core::ExportFormat::Mp4};
    std::vector<media::ExportJob> jobs;
    for (std::size_t n = 0; n < saved.size(); ++n) {
        // A name already in the folder (an earlier export) gets " (2)": nothing is overwritten.
        const fs::path output = core::export_output_path(folder / core::short_file_name(saved[n].name, n), quality);
        std::vector<media::MixSource> sounds = media::build_mix_sources(saved[n], v.storage.voice_clean_folder);
        jobs.push_back(media::build_export_job(saved[n], output, quality, std::move(sounds), std::nullopt));
    }
    const std::uint64_t total = jobs.size();
    m.cancel = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = base::Channel<MomentsJobMessage>::unbounded();
    auto thread = base::spawn_named("moments-export", [jobs = std::move(jobs), tx = std::move(tx), cancel = m.cancel,
                                                       total]() mutable {
        export_shorts_thread(std::move(jobs), std::move(tx), std::move(cancel), total);
    });
    if (!thread) {
        m.message = fmt::format("Couldn't start the job: {}.", thread.error());
        return;
    }
    thread->detach();  // it ends after its last job or at the stop flag
    gui::Task<void> task = v.services.app->foreground().spawn(
        shorts_export_detail::export_task(std::move(rx), v.services.self, *v.services.app, folder));
    m.job = MomentsJob{MomentsPhase::Exporting, 0, total, 0.0, std::move(task)};
}

void export_shorts_thread(std::vector<media::ExportJob> jobs, base::Sender<MomentsJobMessage> tx,
                          std::shared_ptr<std::atomic<bool>> cancel, std::uint64_t total) {
    media::lower_thread_priority();
    try {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // Steps of at least 1% of a Short, and always its end.
            media::ExportProgress progress(
                [&tx, i, total](double share) {
                    (void)tx.send(MomentsProgressMsg{MomentsPhase::Exporting, i, total, std::min(share, 1.0)});
                },
                -1.0);
            const auto result = media::export_video_parallel(std::move(jobs[i]), *cancel, &progress);
            if (!result) {
                (void)tx.send(MomentsFailedMsg{cancel->load() ? std::string() : result.error().message()});
                return;
            }
        }
        (void)tx.send(MomentsDoneMsg{});
    } catch (...) {
        write_app_log("a Shorts export hit a problem");
        (void)tx.send(MomentsFailedMsg{"Something went wrong while exporting."});
    }
}

void apply_shorts_export_message(Vexel& v, const MomentsJobMessage& message, const fs::path& folder) {
    MomentsState& m = v.moments;
    if (const auto* p = std::get_if<MomentsProgressMsg>(&message)) {
        if (m.job) {
            m.job->phase = p->phase;
            m.job->done = p->done;
            m.job->total = p->total;
            m.job->fraction = p->fraction;
        }
        return;
    }
    if (!ends_moments_job(message)) return;
    // Clearing the job drops this task's handle, so move it out first and let it end on its own.
    std::optional<MomentsJob> ended = std::exchange(m.job, std::nullopt);
    if (ended) ended->receiver.detach();
    if (std::holds_alternative<MomentsDoneMsg>(message)) {
        m.export_folder = folder;
        return;
    }
    const std::string& text = std::get<MomentsFailedMsg>(message).text;
    if (!text.empty()) m.message = "The export stopped: " + text;
}

}  // namespace app

// ----- make short -----

#include "app/vexel/shorts/make_short.hpp"

#include <sys/stat.h>

#include <chrono>
#include <utility>

#include "app/vexel/captions/listening.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/reframe.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/ops/face_frame.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/passes/moments.hpp"

namespace app {

namespace make_short_detail {

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

gui::Task<void> media_wait_task(gui::WeakEntity<Vexel> view, gui::App& app) {
    // At most 100 looks, 200 ms apart: media whose sound levels never come still get their Short.
    for (int look = 0; look < 100; ++look) {
        bool ready = false;
        if (!with_vexel(app, view, [&](Vexel& v) { ready = short_media_ready(v); })) co_return;
        if (ready) break;
        co_await app.foreground().timer(std::chrono::milliseconds(200));
    }
    (void)with_vexel(app, view, make_short_finish_step);
}

}  // namespace make_short_detail

void make_short_from_files(Vexel& v, std::vector<std::filesystem::path> paths) {
    if (paths.empty()) return;
    v.moments.short_step = ShortStep::Importing;
    import_files(v, std::move(paths), {});
}

void short_import_ended(Vexel& v) {
    if (v.moments.short_step != ShortStep::Importing) return;
    const std::optional<std::string> main = core::main_track_id(v.project);
    std::vector<std::string> wide;
    if (main) {
        const std::vector<std::string> ids = core::track_clip_ids(v.project, *main);
        edit_with_undo(v, [&](core::Project& p) {
            for (const std::string& id : ids)
                if (auto* m = p.clips.at(id).get_if<core::MediaClip>()) m->transform.scale = core::fill_frame_scale(p, *m);
        });
        for (const std::string& id : ids) {
            const core::Clip& clip = v.project.clips.at(id);
            const auto* m = clip.get_if<core::MediaClip>();
            if (m == nullptr || m->reversed.value_or(false)) continue;
            const auto asset = v.project.assets.find(m->asset_id);
            if (asset == v.project.assets.end() || asset->second.kind != core::AssetKind::Video) continue;
            // Clips that lose much of their picture to the fill follow the face instead.
            if (core::clip_frame_aspect(v.project, clip) && core::fill_frame_scale(v.project, *m) > 1.05) wide.push_back(id);
        }
    }
    if (!wide.empty()) {
        v.moments.short_step = ShortStep::Reframing;
        start_reframe(v, wide, true);
        if (v.clip_tools.reframe_job) return;
    }
    make_short_listen_step(v);
}

void short_reframe_ended(Vexel& v, bool cancelled) {
    if (v.moments.short_step != ShortStep::Reframing) return;
    if (cancelled) {
        v.moments.short_step = ShortStep::None;
        return;
    }
    make_short_listen_step(v);
}

void make_short_listen_step(Vexel& v) {
    if (!untranscribed_sources(v).empty()) {
        v.moments.short_step = ShortStep::Listening;
        start_transcript(v);
        if (listening(v)) return;
        const std::optional<std::string>& why = v.captions.listening.message;
        v.moments.short_step = ShortStep::None;
        set_status(v, why ? *why : std::string("Couldn't listen to the video, so the Short wasn't finished."));
        return;
    }
    v.moments.short_step = ShortStep::Finishing;
    if (v.services.app == nullptr) {
        make_short_finish_step(v);
        return;
    }
    v.moments.short_wait = v.services.app->foreground().spawn(make_short_detail::media_wait_task(v.services.self, *v.services.app));
}

void short_listening_ended(Vexel& v) {
    if (v.moments.short_step == ShortStep::Listening) make_short_listen_step(v);
}

bool short_media_ready(const Vexel& v) {
    for (const auto& [id, clip] : v.project.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        const auto asset = v.project.assets.find(m->asset_id);
        if (asset == v.project.assets.end() || !asset->second.has_audio || !make_short_detail::file_exists(asset->second.src))
            continue;
        if (!v.timeline.waveforms.contains(m->asset_id)) return false;
    }
    return true;
}

std::string short_status_text(const core::PolishSummary& summary, const core::Project& project) {
    std::string text = core::short_summary_text(summary);
    if (const std::optional<std::string> note = core::too_long_note(project.settings.aspect, core::duration(project)))
        text += " " + *note;
    return text;
}

void make_short_finish_step(Vexel& v) {
    if (v.moments.short_step != ShortStep::Finishing) return;
    const core::PolishSummary summary = polish_short(v);
    v.moments.short_step = ShortStep::None;
    set_status(v, short_status_text(summary, v.project));
}

}  // namespace app
