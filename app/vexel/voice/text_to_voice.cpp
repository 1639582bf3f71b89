/*
 * Turns a typed script into a spoken clip on the timeline and fetches the voice pack this needs.
 * start_narration checks the script, the engine, the files and the disk, then starts a job thread
 * running narration_job, which drives a worker process and writes a sound file. narration_watch
 * receives its messages on the foreground and passes the outcome to finish_narration, which either
 * throws it away or has add_narration put the clip in the project. Thread and view share
 * NarrationCells, under its mutex, and an atomic cancel flag. The voice pack download follows a
 * similar pattern with its own flag and watcher.
 */
#include "app/vexel/voice/text_to_voice.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <system_error>
#include <utility>
#include <variant>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "base/pool.hpp"
#include "captions/download.hpp"
#include "core/ids.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "dfnet/ort.hpp"
#include "media/probe.hpp"
#include "speech/narration.hpp"
#include "speech/script.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace fs = std::filesystem;

// These names are written into the asset's aiVoice record, so they are part of the saved data. A
// value outside the enum also comes out as "normal".
std::string_view pause_json_name(PauseLength pause) {
    switch (pause) {
    case PauseLength::Short: return "short";
    case PauseLength::Long: return "long";
    case PauseLength::Normal: break;
    }
    return "normal";
}

// ----- where things are -----

std::optional<fs::path> find_onnx_runtime() {
    // The clean-up's own search, so that the voice worker is handed the library the editor opens.
    std::error_code ec;
    for (const fs::path& candidate : dfnet::inference_library_candidates())
        if (!candidate.empty() && fs::exists(candidate, ec)) return candidate;
    return std::nullopt;
}

std::optional<fs::path> voice_engine_library(const Vexel& v) {
    if (voice_of(v).engine_library) {
        std::error_code ec;
        // A library path set in the voice state is final: if the file is not there the answer is
        // none, with no fall back to the search.
        if (fs::exists(*voice_of(v).engine_library, ec)) return voice_of(v).engine_library;
        return std::nullopt;
    }
    return find_onnx_runtime();
}

fs::path voice_model_folder(const Vexel& v) {
    if (voice_of(v).model_folder) return *voice_of(v).model_folder;
    return captions::voice_pack_dir(models_dir());
}

fs::path voices_folder(const Vexel& v) {
    if (voice_of(v).voices_folder) return *voice_of(v).voices_folder;
    // Set, even to nothing, it is the folder.
    if (const auto dir = env_text("VEXEL_VOICES_DIR")) return fs::path(*dir);
    const std::optional<fs::path> data = roaming_app_data_dir();
    // Reached when neither the voice state nor the environment names a folder. The temporary
    // folder is the last resort, for when there is no roaming data folder.
    return (data ? *data : temp_dir()) / "Korvane" / "Voices";
}

std::vector<captions::VoicePackFile> voice_manifest(const Vexel& v) {
    if (voice_of(v).manifest) return *voice_of(v).manifest;
    const auto files = captions::builtin_voice_pack_files();
    return {files.begin(), files.end()};
}

unsigned voice_thread_count(unsigned processors) {
    if (processors == 0) return 2;
    // One processor is left free: 4 give 3 threads, 16 are held at 4, and 1 still gives 1. Zero
    // has to be answered before this line, since unsigned 0 minus 1 wraps round to a huge number
    // and would clamp to 4.
    return std::clamp(processors - 1, 1u, 4u);
}

bool voice_files_ready(const fs::path& folder, const std::vector<captions::VoicePackFile>& manifest) {
    std::error_code ec;
    // With VEXEL_VOICE_PACK set the manifest is passed over, and the model plus this one voice
    // file are enough. Otherwise the folder is ready once voice_files_needed lists nothing more to
    // fetch.
    if (env_text("VEXEL_VOICE_PACK"))
        return fs::is_regular_file(folder / "model.onnx", ec) &&
               fs::is_regular_file(folder / "voices" / "af_heart.bin", ec);
    return captions::voice_files_needed(folder, manifest).empty();
}

namespace text_to_voice_detail {

// The editor runs its own program as the worker; VEXEL_VOICE_WORKER=fake gives the test engine
// ("fake:<ms>" a slow one), so that the window can be driven end to end without the voice model.
std::optional<speech::VoiceWorkerCommand> fake_worker_command() {
    const auto mode = env_text("VEXEL_VOICE_WORKER");
    if (!mode || !(*mode == "fake" || mode->starts_with("fake:"))) return std::nullopt;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The program's path comes from Linux's /proc. Where it cannot be read there is no fake
    // worker, and start_narration goes on to the real engine.
    if (ec) return std::nullopt;
    speech::VoiceWorkerCommand command{std::move(exe), {"--voice-worker", "--fake"}};
    if (mode->starts_with("fake:")) {
        command.args.push_back("--fake-delay-ms");
        // "fake:" is five characters, so "fake:250" adds the arguments --fake-delay-ms 250. What
        // follows the colon is passed on as it stands, without a check that it is a number.
        command.args.push_back(mode->substr(5));
    }
    return command;
}

// A worker command set in the voice state comes first, then the fake one. When either is there,
// start_narration skips voice_setup_problem and voice_files_missing answers false, so neither
// looks for the engine or the voice files.
std::optional<speech::VoiceWorkerCommand> held_worker(const Vexel& v) {
    if (voice_of(v).worker_command) return voice_of(v).worker_command;
    return fake_worker_command();
}

}  // namespace text_to_voice_detail

std::optional<std::string> voice_setup_problem(const Vexel& v) {
    if (!voice_engine_library(v)) return std::string(no_engine_text);
    if (!voice_files_ready(voice_model_folder(v), voice_manifest(v)))
        return std::string(voice_pack_uncheckable(v) ? voices_unchecked_text : no_voices_text);
    return std::nullopt;
}

bool voice_pack_uncheckable(const Vexel& v) { return captions::voice_pack_unchecked(voice_manifest(v)).has_value(); }

bool voice_files_missing(const Vexel& v) {
    if (text_to_voice_detail::held_worker(v)) return false;
    if (!voice_engine_library(v)) return false;  // downloading would not help
    return !voice_files_ready(voice_model_folder(v), voice_manifest(v));
}

std::optional<std::uint64_t> free_disk_space(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return std::nullopt;
    // The voices folder may not exist yet, as narration_job makes it, so the nearest existing
    // parent is asked instead: for /data/app/Voices with just /data present, the space on /data is
    // the answer. The root is its own parent, which is what ends the climb when nothing is found.
    while (!fs::exists(p, ec)) {
        if (!p.has_parent_path() || p.parent_path() == p) return std::nullopt;
        p = p.parent_path();
    }
    return captions::free_space_for(p);
}

// ----- the script box -----

gui::Entity<kit::TextInput>* voice_script_input(Vexel& v) {
    // Built on first use and then kept in the voice state, so later calls find the same box with
    // its text. Without an app the box cannot be made and the caller gets null, which
    // set_voice_script checks for.
    if (!voice_of(v).script_box && services_of(v).app != nullptr) {
        voice_of(v).script_box = services_of(v).app->new_entity<kit::TextInput>([](kit::TextInput::Cx&) {
            kit::TextInput t(std::string(script_placeholder), {});
            t.multiline = true;
            t.selected_range = {0, 0};
            return t;
        });
        // What is typed now is not what failed: the red line goes as soon as the script changes.
        voice_of(v).script_changes = services_of(v).app->subscribe<kit::TextInputEvent>(
            voice_of(v).script_box->id(), [view = services_of(v).self](const kit::TextInputEvent& e, gui::App& a) {
                if (e != kit::TextInputEvent::Changed) return;
                (void)with_vexel(a, view, [](Vexel& x) { voice_of(x).error.reset(); });
            });
    }
    return voice_of(v).script_box ? &*voice_of(v).script_box : nullptr;
}

void set_voice_script(Vexel& v, std::string text) {
    gui::Entity<kit::TextInput>* box = voice_script_input(v);
    if (box == nullptr || services_of(v).app == nullptr) return;
    box->update(*services_of(v).app,
                [&](kit::TextInput& t, kit::TextInput::Cx& cx) { t.set_text(std::move(text), cx); });
}

std::string voice_script_text(const Vexel& v) {
    if (!voice_of(v).script_box || services_of(v).app == nullptr) return {};
    return voice_of(v).script_box->read(*services_of(v).app).str();
}

// Makes a one-line label of a script: runs of white space become single spaces, those at the ends
// vanish, and what is left is cut to 38 characters plus an ellipsis. So "  Hello \n there "
// becomes "Hello there", and a script of white space alone gives an empty string.
std::string shorten_script(std::string_view text) {
    std::string joined;
    std::size_t i = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (i < text.size()) {
        while (i < text.size() && space(text[i])) ++i;
        const std::size_t b = i;
        while (i < text.size() && !space(text[i])) ++i;
        if (i > b) {
            if (!joined.empty()) joined += ' ';
            joined.append(text.substr(b, i - b));
        }
    }
    // Characters, not bytes: count UTF-8 lead bytes.
    std::size_t chars = 0, cut = joined.size();
    for (std::size_t k = 0; k < joined.size(); ++k) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9 and
        // counts once. This also means that a cut lands on a lead byte and does not split a
        // character.
        if ((static_cast<unsigned char>(joined[k]) & 0xC0) == 0x80) continue;
        // The 39th character is what triggers the cut, at the byte where it begins. A text of
        // exactly 38 characters gets through the loop with cut still at the end and so gains no
        // ellipsis.
        if (chars == 38) {
            cut = k;
            break;
        }
        ++chars;
    }
    if (cut < joined.size()) return joined.substr(0, cut) + "\u2026";
    return joined;
}

// ----- narration -----

namespace text_to_voice_detail {

// Carries no numbers: the counts travel through NarrationCells, so however many of these are
// waiting, a redraw shows the latest count.
struct NarrationProgressMsg {};
using NarrationMsg = std::variant<NarrationProgressMsg, NarrationOutcome>;

// Runs on the job thread and reports by message alone, without touching the view. Failures, caught
// exceptions and success alike end in a NarrationOutcome, which is what lets narration_watch
// finish.
void narration_job(fs::path target, std::vector<speech::PhonemeChunk> chunks, speech::SynthOptions options,
                   speech::VoiceWorkerCommand command, std::shared_ptr<NarrationCells> cells,
                   std::shared_ptr<std::atomic<bool>> cancel, base::Sender<NarrationMsg> tx) {
    const auto fail = [&](std::string text) { (void)tx.send(NarrationOutcome{std::unexpected(std::move(text))}); };
    try {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail(fmt::format("The voice could not be saved ({}).", ec.message()));
        auto worker = speech::start_voice_worker(command, [&](const speech::VoiceChildSlot& slot) {
            // cancel_narration sets the flag before it takes this same mutex. If it gets the lock
            // second it finds the slot filled and ends the worker itself; if first, the flag is
            // already set by the time it is read here. Either way the worker is ended.
            std::lock_guard lock(cells->mutex);
            cells->worker = slot;
            // A cancel that came before the slot was filled found nothing to end.
            if (cancel->load()) speech::kill_voice_worker(slot);
        });
        if (!worker) return fail(worker.error());
        auto made = speech::write_narration_file(chunks, options, **worker, target, cancel,
                                                 [&](std::size_t done, std::size_t total) {
                                                     {
                                                         // Both counts are written under one lock, so
                                                         // narration_status cannot read a new done beside an
                                                         // old total. The lock is let go before the message
                                                         // is sent.
                                                         std::lock_guard lock(cells->mutex);
                                                         cells->done = done;
                                                         cells->total = total;
                                                     }
                                                     (void)tx.send(NarrationProgressMsg{});
                                                 });
        // The worker is let go before the outcome is sent, on failure as well as success, so it is
        // finished with by the time the view hears of the result.
        worker->reset();
        if (!made) return fail(made.error().message());
        (void)tx.send(NarrationOutcome{std::move(made->words)});
    } catch (...) {
        log_caught_failure("a narration hit a problem");
        fail(std::string(speech::worker_stopped_sentence));
    }
}

// The script, voice, speed, pause and start are copies taken when the job began. The drawer may
// change while the voice is being made, and the record must describe what was really spoken and
// where it was asked for.
gui::Task<void> narration_watch(base::Receiver<NarrationMsg> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                                std::shared_ptr<NarrationCells> cells, fs::path wav, std::string script,
                                std::string voice, float speed, PauseLength pause, double start) {
    for (;;) {
        auto receiving = gui::receive(rx);
        std::optional<NarrationMsg> msg = co_await receiving;
        if (msg && std::holds_alternative<NarrationProgressMsg>(*msg)) {
            (void)with_vexel(app, view, [](Vexel&) {});  // the progress line is read from the cells
            continue;
        }
        // An empty message means that the channel closed before an outcome came. It is turned into
        // an ordinary failure, so finish_narration still runs and clears the job.
        NarrationOutcome outcome =
            msg ? std::get<NarrationOutcome>(std::move(*msg))
                : NarrationOutcome{std::unexpected(std::string(speech::worker_stopped_sentence))};
        (void)with_vexel(app, view, [&](Vexel& v) {
            finish_narration(v, cells, std::move(outcome), wav, script, voice, speed, pause, start);
        });
        co_return;
    }
}

}  // namespace text_to_voice_detail

void make_voice(Vexel& v) { start_narration(v, voice_script_text(v)); }

// Starts at most one narration at a time; a call while one runs does nothing. The checks come
// before the thread, and a failed one leaves its sentence in the error field with no job set, so
// the user can simply try again.
void start_narration(Vexel& v, std::string_view script) {
    VoiceState& s = voice_of(v);
    if (s.job) return;
    s.error.reset();
    // The first letter of the voice's name picks the pronunciation: names starting with "b" are
    // read as British, and the rest, an empty name included, as American.
    const speech::Dialect dialect =
        !s.voice.empty() && s.voice.front() == 'b' ? speech::Dialect::gb : speech::Dialect::us;
    auto converted = speech::script_to_ids(script, dialect, {});
    if (!converted) {
        s.error = converted.error().message();
        return;
    }
    std::optional<speech::VoiceWorkerCommand> command = text_to_voice_detail::held_worker(v);
    if (!command) {
        if (auto problem = voice_setup_problem(v)) {
            s.error = std::move(*problem);
            return;
        }
        const fs::path model = voice_model_folder(v);
        auto built =
            speech::build_voice_worker_command(*voice_engine_library(v), model / "model.onnx", model / "voices",
                                               voice_thread_count(unsigned(base::usable_processors())));
        if (!built) {
            s.error = built.error();
            return;
        }
        command = std::move(*built);
    }
    const fs::path folder = voices_folder(v);
    // Unknown free space does not stop the narration; just a known amount below the minimum does.
    // The voice state may supply its own measuring function in place of free_disk_space.
    const std::optional<std::uint64_t> free = s.free_space ? s.free_space(folder) : free_disk_space(folder);
    if (free && *free < narration_min_free_bytes) {
        // Shown in units of 1,048,576 bytes, rounded to the nearest: 157,286,400 bytes read as 150
        // MB.
        const auto mb = static_cast<std::uint64_t>(std::llround(static_cast<double>(*free) / 1'048'576.0));
        s.error = fmt::format("There is not enough free space on the disk ({} MB left).", mb);
        return;
    }
    if (services_of(v).app == nullptr) return;  // a view without a window runs no jobs

    auto cells = std::make_shared<NarrationCells>();
    // Set before the thread starts, so the status line can say "1 of 5" from the beginning instead
    // of waiting for the first progress message.
    cells->total = converted->chunks.size();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // A fresh id in the name keeps narrations from writing over one another, and lets
    // finish_narration delete a discarded file without harming an earlier one.
    const fs::path target = folder / fmt::format("narration-{}.wav", core::new_id());
    auto [tx, rx] = base::Channel<text_to_voice_detail::NarrationMsg>::unbounded();
    // The enum's own number is handed on as the pause, so renumbering PauseLength would change
    // what the synthesiser is given.
    speech::SynthOptions options{s.voice, s.speed, static_cast<int>(s.pause)};
    auto thread = start_job_thread(
        v, "narration",
        [target, chunks = std::move(converted->chunks), options, command = std::move(*command), cells, cancel,
         tx = std::move(tx)](std::stop_token stop) mutable {
            // Asked to stop (the view goes): ended as a cancel is, by ending the worker it waits on.
            StopLink end_worker(stop, [cancel, cells] {
                cancel->store(true);
                speech::VoiceChildSlot worker;
                {
                    std::lock_guard lock(cells->mutex);
                    worker = cells->worker;
                }
                speech::kill_voice_worker(worker);
            });
            text_to_voice_detail::narration_job(std::move(target), std::move(chunks), std::move(options),
                                                std::move(command), std::move(cells), std::move(cancel), std::move(tx));
        });
    if (!thread) {
        s.error = fmt::format("The voice could not be started ({}).", thread.error());
        return;
    }
    // Replaced once the thread has started, so an attempt that fails earlier leaves the last
    // narration's list as it was.
    s.guessed_words = std::move(converted->guessed_words);
    services_of(v)
        .app->foreground()
        .spawn(text_to_voice_detail::narration_watch(std::move(rx), services_of(v).self, *services_of(v).app, cells,
                                                     target, std::string(script), s.voice, s.speed, s.pause,
                                                     playhead_of(v)))
        .detach();
    // The project's id is kept so that finish_narration can tell when another project has been
    // opened meanwhile. The cells pointer serves as the job's identity.
    s.job = NarrationJob{project_of(v).id, target, std::move(cancel), std::move(cells)};
}

std::optional<std::string> narration_status(const Vexel& v) {
    if (!voice_of(v).job) return std::nullopt;
    std::size_t done = 0, total = 0;
    {
        std::lock_guard lock(voice_of(v).job->cells->mutex);
        done = voice_of(v).job->cells->done;
        total = voice_of(v).job->cells->total;
    }
    if (total <= 1) return std::string("Making the voice\u2026");
    // Counts the piece being worked on, not those finished: with 5 pieces, done 0 reads "1 of 5"
    // and done 4 reads "5 of 5". The minimum keeps done 5 from reading "6 of 5". A single piece is
    // shown without a count.
    return fmt::format("Making the voice\u2026 {} of {}", std::min(done + 1, total), total);
}

// Takes the job out of the state first, so the drawer is free for a new narration at once. The
// thread may still send an outcome; finish_narration then finds that the cells are not those of
// the current job and deletes the file.
void cancel_narration(Vexel& v) {
    if (!voice_of(v).job) return;
    NarrationJob job = std::move(*voice_of(v).job);
    voice_of(v).job.reset();
    job.cancel->store(true);
    speech::VoiceChildSlot worker;
    {
        std::lock_guard lock(job.cells->mutex);
        worker = job.cells->worker;
    }
    speech::kill_voice_worker(worker);
}

// Settles a narration once. An outcome that is stale, cancelled or for another project is dropped
// without a word and its file removed; a failure that still matters becomes the error line; a
// success goes to add_narration.
void finish_narration(Vexel& v, const std::shared_ptr<NarrationCells>& cells, NarrationOutcome outcome,
                      const fs::path& wav, const std::string& script, const std::string& voice, float speed,
                      PauseLength pause, double start) {
    VoiceState& s = voice_of(v);
    const bool ours = s.job && s.job->cells == cells;
    const bool discard = !ours || s.job->cancel->load() || s.job->project_id != project_of(v).id;
    // Cleared only when the job is this one, since a newer narration may have started after a
    // cancel and must keep running.
    if (ours) s.job.reset();
    if (!outcome.words) {
        if (!discard) s.error = outcome.words.error();
        return;
    }
    if (discard) {
        std::error_code ec;
        fs::remove(wav, ec);
        return;
    }
    const auto told = [](Vexel& x, bool placed) {
        if (placed) set_status_str(x, voice_added_text);
        else voice_of(x).error = std::string(voice_not_added_text);
    };
    // A false return means that the file could not be probed and told was not handed on, so the
    // failure is reported here. On true, the edit's own callback reports how it went.
    if (!add_narration(v, wav, *outcome.words, script, voice, speed, pause, start, told)) told(v, false);
}

// Finds an unlocked Voice track with no clip in the way, or adds one at the end of the track list.
// Both ends are snapped to frames, and a negative start counts as 0.
std::string voice_track_for(core::Project& project, double start, double duration) {
    const double s0 = core::snap_to_frames(project, std::max(start, 0.0));
    const double e0 = core::snap_to_frames(project, std::max(start, 0.0) + duration);
    constexpr double eps = 1e-6;
    std::size_t voice_tracks = 0;
    for (const core::Track& t : project.tracks) {
        // The second test is needed because "Voiceover" also starts with "Voice"; such tracks are
        // neither used nor counted.
        if (t.kind != core::TrackKind::Audio || !t.name.starts_with("Voice") || t.name.starts_with("Voiceover"))
            continue;
        // Counted before the lock test so that a new name allows for locked tracks too: with
        // "Voice" locked and "Voice 2" taken, the new track is "Voice 3".
        ++voice_tracks;
        if (t.locked) continue;
        const bool taken = std::ranges::any_of(project.clips, [&](const auto& entry) {
            const core::Clip& c = entry.second;
            // The small margin lets clips touch: one that ends at 5.0 does not block a narration
            // starting at 5.0, even if rounding puts its end a hair later.
            return c.track_id() == t.id && c.start() < e0 - eps && c.start() + c.duration() > s0 + eps;
        });
        if (!taken) return t.id;
    }
    std::string id = core::insert_track(project, core::TrackKind::Audio, project.tracks.size());
    if (core::Track* t = project.track_by_id(id))
        t->name = voice_tracks == 0 ? std::string("Voice") : fmt::format("Voice {}", voice_tracks + 1);
    return id;
}

// Returns false just when the file cannot be probed, and then leaves the project alone and does
// not call then. True means that the edit was handed over, not that the clip was placed; then is
// told that.
bool add_narration(Vexel& v, const fs::path& wav, const std::vector<speech::TimedWord>& words,
                   const std::string& script, const std::string& voice, float speed, PauseLength pause, double start,
                   std::function<void(Vexel&, bool)> then) {
    const auto info = media::probe_media(wav);
    if (!info) return false;
    core::JsonObject record;
    record.set("text", core::JsonValue(script));
    record.set("voice", core::JsonValue(voice));
    record.set("speed", core::JsonValue(speed));
    record.set("pause", core::JsonValue(pause_json_name(pause)));
    record.set("model", core::JsonValue("kokoro-1.0"));
    core::Asset asset;
    asset.kind = core::AssetKind::Audio;
    asset.duration = info->duration;
    asset.width = 0;
    asset.height = 0;
    asset.has_audio = true;
    asset.src = wav.string();
    std::error_code ec;
    // The size is left unset when it cannot be read; that alone does not stop the narration from
    // being added.
    if (const auto size = fs::file_size(wav, ec); !ec) asset.size = size;
    std::vector<core::TranscriptWord> heard;
    heard.reserve(words.size());
    for (const speech::TimedWord& w : words) heard.push_back({w.text, w.start, w.end});

    // The clip goes on a Voice track free where it lands, found among every clip: made as edit_beside
    // makes an edit. The ids and the name are found in the edit, from the narrations of the project it
    // lands on.
    struct Placed {
        std::string asset;
        std::optional<std::string> clip;
    };
    // Holds its own copies and works on the project it is given, so it depends neither on this
    // call's locals nor on the project as it was when the call was made.
    const auto place = [asset, record, heard = std::move(heard), start](core::Project& p) {
        Placed placed;
        core::Asset narration = asset;
        // Numbering starts at one and goes up for each asset with an aiVoice record, so a project
        // with two such assets gets "Narration 3".
        std::size_t n = 1;
        for (const auto& [id, a] : p.assets)
            if (a.extra.find("aiVoice") != nullptr) ++n;
        core::JsonObject made;
        made.set("id", core::JsonValue(core::new_id()));
        for (const auto& [key, value] : record) made.set(key, value);
        narration.id = core::new_id();
        narration.name = fmt::format("Narration {}", n);
        narration.extra.set("aiVoice", core::JsonValue(std::move(made)));
        placed.asset = narration.id;
        p.assets.insert_or_assign(narration.id, narration);
        // Snapped here so that the track search and the new clip use the same start; testing one
        // place and landing on another could cause an overlap.
        const double at = std::max(0.0, core::snap_to_frames(p, start));
        const std::string track = voice_track_for(p, at, narration.duration);
        // The asset is in the project by now, whether or not a clip can be made from it. The words
        // and transcript are added just when the clip was, and a missing clip is how the callback
        // learns of failure.
        if (auto clip = core::add_asset_clip(p, narration.id, track, at)) {
            placed.clip = *clip;
            core::words_to_json(p, narration.id, heard, "en");
            core::set_transcript(p, narration.id, "en", "kokoro-1.0");
        }
        return placed;
    };
    edit_beside_with<Placed>(v, place, [then = std::move(then)](Vexel& x, Placed& landed) {
        if (const auto found = project_of(x).assets.find(landed.asset); found != project_of(x).assets.end())
            request_asset_previews(x, found->second);
        // The clip must both have been made and be present in the view's project now, so
        // select_only is not given an id that the project lacks.
        const bool placed = landed.clip && project_of(x).clips.contains(*landed.clip);
        if (placed) select_only(x, *landed.clip);
        if (then) then(x, placed);
    });
    return true;
}

// ----- the voice pack download -----

namespace text_to_voice_detail {

gui::Task<void> voice_download_watch(base::Receiver<std::expected<void, std::string>> rx, gui::WeakEntity<Vexel> view,
                                     gui::App& app, std::shared_ptr<std::atomic<bool>> cancel) {
    std::optional<std::expected<void, std::string>> result;
    for (;;) {
        // Wakes now and then to redraw the percentage the downloader writes.
        auto r = rx.try_recv();
        if (r) {
            result = std::move(*r);
            break;
        }
        // A closed channel ends the wait and, with no result received, is reported as a stopped
        // download. The other error means that nothing has come yet, so the loop sleeps 200 ms,
        // redraws and tries again.
        if (r.error() == base::TryRecvError::closed) break;
        co_await app.foreground().timer(std::chrono::milliseconds(200));
        (void)with_vexel(app, view, [](Vexel&) {});
    }
    const auto outcome = result ? std::move(*result) : std::unexpected(std::string(download_stopped_text));
    (void)with_vexel(app, view, [&](Vexel& v) {
        // The cancel flag's pointer identifies the download. An answer from an earlier one does
        // not match, and so cannot clear or fail the download now shown.
        if (voice_of(v).download && voice_of(v).download->cancel == cancel) apply_voice_download_result(v, outcome);
    });
}

}  // namespace text_to_voice_detail

// Does nothing while a download is held in the state, and that includes a cancelled one whose
// thread has not answered yet, so two downloads are not started into the same folder.
void start_voice_download(Vexel& v) {
    VoiceState& s = voice_of(v);
    if (s.download) return;
    s.download_error.reset();
    // A pack that could not be checked on arrival is not fetched at all (it would be thrown away).
    if (auto unchecked = captions::voice_pack_unchecked(voice_manifest(v))) {
        s.download_error = std::move(*unchecked);
        return;
    }
    if (services_of(v).app == nullptr) return;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto progress = std::make_shared<captions::SharedProgress>();
    auto [tx, rx] = base::Channel<std::expected<void, std::string>>::unbounded();
    const std::string address = s.pack_address ? *s.pack_address : captions::voice_pack_url();
    auto thread = start_job_thread(
        v, "voice-download",
        [folder = voice_model_folder(v), address, files = voice_manifest(v), cancel, progress,
         tx = std::move(tx)](std::stop_token stop) {
            // Links the view's stop to the same flag that cancel_voice_download sets, so the
            // downloader has one thing to look at.
            StopLink stopped(stop, [cancel] { cancel->store(true); });
            try {
                (void)tx.send(captions::download_voice_pack(address, folder, files, *cancel, *progress));
            } catch (...) {
                log_caught_failure("a voice pack download hit a problem");
                (void)tx.send(std::unexpected(std::string(download_stopped_text)));
            }
        });
    if (!thread) {
        s.download_error = fmt::format("The download could not start ({}).", thread.error());
        return;
    }
    watch_voice_download(v, std::move(rx), VoiceDownload{std::move(cancel), std::move(progress)});
}

void watch_voice_download(Vexel& v, base::Receiver<std::expected<void, std::string>> rx, VoiceDownload download) {
    if (services_of(v).app == nullptr) return;
    services_of(v)
        .app->foreground()
        .spawn(text_to_voice_detail::voice_download_watch(std::move(rx), services_of(v).self, *services_of(v).app,
                                                          download.cancel))
        .detach();
    // Moved into the state after the watcher has been given its copy of the cancel pointer; moving
    // first would leave that pointer empty and the watcher's comparison would fail.
    voice_of(v).download = std::move(download);
}

// Just raises the flag. The download stays in the state until its watcher brings the answer, which
// apply_voice_download_result then treats as cancelled.
void cancel_voice_download(Vexel& v) {
    if (voice_of(v).download) voice_of(v).download->cancel->store(true);
}

void apply_voice_download_result(Vexel& v, const std::expected<void, std::string>& result) {
    // Read before the reset below takes the flag away. A cancelled download usually ends with an
    // error of its own, which is not shown because the user asked for it.
    const bool cancelled = !voice_of(v).download || voice_of(v).download->cancel->load();
    voice_of(v).download.reset();
    if (result || cancelled) voice_of(v).download_error.reset();
    else voice_of(v).download_error = result.error();
}

double voice_download_progress(const Vexel& v) {
    if (!voice_of(v).download) return 0.0;
    return voice_of(v).download->progress->get();
}

BusySource narration_busy_source() {
    return busy_job_source(narration_busy_kind, narration_status, cancel_narration, false);
}

}  // namespace app
