// Hearing the ticked moments again closely: the stretches to hear, the "moments-listen" thread and
// the window task's side, which keeps the words aside until the listening is done.
#include "app/vexel/shorts/moments_listen.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <any>
#include <exception>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "app/shell/app_log.hpp"
#include "app/shell/data_dir.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/captions/listen_sound.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/shell/settings_files.hpp"
#include "base/thread.hpp"
#include "captions/download.hpp"
#include "captions/transcribe.hpp"
#include "captions/worker.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "gui/task.hpp"
#include "media/export/progress.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace fs = std::filesystem;

namespace moments_listen_detail {

constexpr std::uint32_t rate = 16000;
constexpr double padding = 0.5;  // seconds heard before and after each piece, so no word is cut

// seconds × rate as a sample index: negative or not a number gives 0, too large saturates.
std::size_t sample_at(double seconds) {
    const double n = seconds * static_cast<double>(rate);
    if (!(n > 0.0)) return 0;
    if (n >= static_cast<double>(std::numeric_limits<std::size_t>::max()))
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(n);
}

bool asset_has_sound(const core::Asset& asset) { return asset.kind != core::AssetKind::Image && asset.has_audio; }

std::optional<std::string> record_language(const core::Project& project, const std::string& asset) {
    const auto it = project.transcripts.find(asset);
    if (it == project.transcripts.end()) return std::nullopt;
    const core::JsonObject* record = it->second->if_object();
    if (record == nullptr) return std::nullopt;
    const core::JsonValue* language = record->find("language");
    if (language == nullptr || !language->is_string()) return std::nullopt;
    return language->as_string();
}

std::optional<std::string> chosen_language(const Vexel& v) {
    const std::size_t index = captions_of(v).settings.language;
    if (index == 0 || index >= caption_languages.size()) return std::nullopt;
    return std::string(caption_languages[index].code);
}

gui::Task<void> listen_task(base::Receiver<MomentsJobMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                            MomentsListenRun run) {
    for (;;) {
        std::optional<MomentsJobMessage> message = co_await gui::receive(rx);
        if (!message) {
            // The thread ended without its last word: the window must not stay in this phase.
            (void)with_vexel(app, view, [&](Vexel& v) {
                apply_moments_listen_message(v, run, MomentsFailedMsg{"the listening ended without finishing"});
            });
            co_return;
        }
        (void)with_vexel(app, view, [&](Vexel& v) { apply_moments_listen_message(v, run, *message); });
        if (ends_moments_job(*message)) co_return;
    }
}

// The Shorts of the ticked moments: exported into the folder, or saved as projects.
void go_on_with_shorts(Vexel& v, const std::optional<fs::path>& folder) {
    if (folder) export_moments(v, *folder);
    else save_moment_projects_then(v, {});
}

// The listening of `pieces`, the stretches under `moments`, on the window.
void listen_to_pieces(Vexel& v, std::vector<Moment> moments, std::vector<ListenPiece> pieces,
                      std::optional<fs::path> folder) {
    MomentsState& m = moments_of(v);
    if (m.job) return;  // a job started while the stretches were looked for
    MomentsListenRun run{std::move(moments), chosen_language(v), std::move(folder), {}};
    if (pieces.empty()) {
        // Nothing under the moments can be heard: they count as heard, and the Shorts are made.
        apply_moments_listen_message(v, run, MomentsDoneMsg{});
        return;
    }
    const captions::SpeechModel model = model_for_listening(v);
    const bool present = speech_model_present(model);
    PendingDownload question{speech_model_label(v), model.size_mb, std::nullopt, DownloadAction::ListenForMoments};
    question.folder = run.folder;
    if (ask_before_download(v, present || captions_of(v).listening.downloads_agreed, std::move(question))) return;
    if (services_of(v).app == nullptr) return;  // a view without a window runs no jobs
    m.message.reset();
    m.cancel = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = base::Channel<MomentsJobMessage>::unbounded();
    const std::uint64_t total = pieces.size();
    auto thread = start_job_thread(v, "moments-listen",
                                   [pieces = std::move(pieces), model, language = run.language, tx = std::move(tx),
                                    cancel = m.cancel](std::stop_token stop) mutable {
                                       StopLink stopped(stop, [cancel] { cancel->store(true); });
                                       moments_listen_job(std::move(pieces), std::move(model), std::move(language),
                                                          std::move(tx), std::move(cancel));
                                   });
    if (!thread) {
        m.message = fmt::format("Couldn't start the job: {}.", thread.error());
        return;
    }
    gui::Task<void> task = services_of(v).app->foreground().spawn(
        listen_task(std::move(rx), services_of(v).self, *services_of(v).app, std::move(run)));
    m.job = MomentsJob{present ? MomentsPhase::Listening : MomentsPhase::Downloading, 0, total, 0.0, std::move(task)};
}

}  // namespace moments_listen_detail

std::string rough_words_kept_text(const std::string& kind, std::uint32_t size_mb) {
    return fmt::format(
        "These Shorts use the words of the first, quick listen: without the {} ({}) the moments weren't heard again "
        "closely.",
        kind, download_size_text(size_mb));
}

bool moments_need_close_listen(const Vexel& v) {
    const core::JsonValue* rough = project_of(v).extra.find("roughTranscript");
    if (rough == nullptr || !rough->is_bool() || !rough->as_bool()) return false;
    // The quick listen used the fast general model already: hearing again with it changes nothing.
    if (captions_of(v).settings.model == SpeechModel::Tiny && !model_for_listening(v).language) return false;
    const std::vector<Moment> ticked = ticked_moments(moments_of(v));
    if (ticked.empty()) return false;
    return !core::unlistened_moments(ticked, moments_of(v).listened).empty();
}

std::vector<ListenPiece> moment_listen_pieces(const core::Project& project, std::span<const Moment> moments) {
    std::vector<ListenPiece> pieces;
    for (const Moment& moment : moments) {
        for (const auto& [id, clip] : project.clips) {
            const auto* m = clip.get_if<core::MediaClip>();
            if (m == nullptr) continue;
            const auto asset = project.assets.find(m->asset_id);
            if (asset == project.assets.end()) continue;
            const double a = std::max(moment.start, m->start);
            const double b = std::min(moment.end, m->start + m->duration);
            if (!(a < b) || m->audio_muted || core::is_reversed(*m) ||
                !moments_listen_detail::asset_has_sound(asset->second))
                continue;
            const double from = core::source_time_at(*m, a);
            const double to = core::source_time_at(*m, b);
            pieces.push_back(ListenPiece{m->asset_id, asset->second.src, std::min(from, to), std::max(from, to)});
        }
    }
    return pieces;
}

void listen_for_moments(Vexel& v, std::optional<fs::path> folder) {
    if (moments_of(v).job) return;
    std::vector<Moment> moments = core::unlistened_moments(ticked_moments(moments_of(v)), moments_of(v).listened);
    // The stretches under the moments are looked for through every clip: beside the window on a large
    // project, and the listening goes on from them once they land.
    work_beside(
        v, {}, [moments](Vexel& x) { return std::any(moment_listen_pieces(project_of(x), moments)); },
        [moments, folder = std::move(folder)](Vexel& x, std::any& found) {
            auto pieces =
                std::make_shared<std::vector<ListenPiece>>(std::move(std::any_cast<std::vector<ListenPiece>&>(found)));
            edit_next(x, [moments, folder, pieces](Vexel& y) {
                moments_listen_detail::listen_to_pieces(y, moments, std::move(*pieces), folder);
            });
        });
}

void make_shorts_with_rough_words(Vexel& v, std::optional<fs::path> folder, const std::string& kind,
                                  std::uint32_t size_mb) {
    MomentsState& m = moments_of(v);
    m.message.reset();
    moments_listen_detail::go_on_with_shorts(v, folder);
    // A saving problem says more than the missing model.
    if (!m.message) m.message = rough_words_kept_text(kind, size_mb);
}

std::vector<core::TranscriptWord> place_piece_words(std::span<const captions::SpeechWord> words, double offset,
                                                    double lower, double upper) {
    std::vector<core::TranscriptWord> out;
    for (const captions::SpeechWord& w : words) {
        const double start = w.start + offset;
        const double end = w.end + offset;
        const double middle = (start + end) * 0.5;
        if (middle >= lower && middle < upper) out.push_back(core::TranscriptWord{w.text, start, end});
    }
    return out;
}

void merge_heard_words(core::Project& project, const MomentsWordsMsg& heard,
                       const std::optional<std::string>& language) {
    if (heard.words.empty()) return;
    // What the record says about how it was made and which part of the file it covers stays true
    // for the words around the moment, so it is kept.
    const std::optional<std::pair<double, double>> covers = core::transcript_covers(project, heard.asset);
    const std::optional<std::pair<std::string, std::string>> made = core::transcript_made_with(project, heard.asset);
    const std::optional<std::string> kept_language =
        language ? language : moments_listen_detail::record_language(project, heard.asset);
    std::vector<core::TranscriptWord> words = core::transcript_words(project, heard.asset);
    std::erase_if(words, [&](const core::TranscriptWord& w) {
        const double middle = (w.start + w.end) * 0.5;
        return middle >= heard.from && middle < heard.to;
    });
    words.insert(words.end(), heard.words.begin(), heard.words.end());
    std::ranges::stable_sort(words, [](const core::TranscriptWord& a, const core::TranscriptWord& b) {
        return std::strong_order(a.start, b.start) < 0;
    });
    core::words_to_json(project, heard.asset, words,
                        kept_language ? std::optional<std::string_view>(*kept_language) : std::nullopt);
    if (made) core::set_transcript(project, heard.asset, made->first, made->second);
    if (covers) core::set_transcript_covers(project, heard.asset, covers);
}

void moments_listen_job(std::vector<ListenPiece> pieces, captions::SpeechModel model,
                        std::optional<std::string> language, base::Sender<MomentsJobMessage> tx,
                        std::shared_ptr<std::atomic<bool>> cancel) {
    using moments_listen_detail::padding;
    using moments_listen_detail::sample_at;
    media::lower_thread_priority();
    const std::uint64_t total = pieces.size();
    try {
        fs::path model_path = captions::models_dir_join(models_dir(), model);
        if (!captions::speech_model_present_at(model_path, model)) {
            auto fetched = captions::download_speech_model(models_dir(), model, *cancel, [&](double fraction) {
                (void)tx.send(MomentsProgressMsg{MomentsPhase::Downloading, 0, total, fraction});
            });
            if (!fetched) {
                (void)tx.send(MomentsFailedMsg{cancel->load() ? std::string() : fetched.error()});
                return;
            }
            model_path = *fetched;
        }
        const bool own = model.language.has_value();
        // Pieces of one file in a row share one read only when the stretch they span is no longer
        // than the pieces themselves (they touch or overlap); otherwise each is read on its own, as
        // a seek costs far less than decoding the sound between them.
        std::vector<float> samples;
        double base = 0.0;
        double read_end = 0.0;
        std::optional<fs::path> read_path;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const ListenPiece& piece = pieces[i];
            if (cancel->load()) {
                (void)tx.send(MomentsFailedMsg{});
                return;
            }
            (void)tx.send(MomentsProgressMsg{MomentsPhase::Listening, i, total, 0.0});
            const double from = std::max(piece.start - padding, 0.0);
            const double to = piece.end + padding;
            if (read_path != piece.path || from < base || to > read_end) {
                double lo = from;
                double hi = to;
                double needed = to - from;
                for (std::size_t j = i + 1; j < pieces.size() && pieces[j].path == piece.path; ++j) {
                    const double f = std::max(pieces[j].start - padding, 0.0);
                    const double t = pieces[j].end + padding;
                    lo = std::min(lo, f);
                    hi = std::max(hi, t);
                    needed += t - f;
                }
                if (hi - lo > needed) {
                    lo = from;
                    hi = to;
                }
                auto read = read_sound_range(piece.path, moments_listen_detail::rate, lo, hi);
                if (!read) {
                    (void)tx.send(MomentsFailedMsg{"couldn't read the sound: " + read.error()});
                    return;
                }
                samples = std::move(*read);
                base = lo;
                read_end = hi;
                read_path = piece.path;
            }
            const std::size_t a = sample_at(from - base);
            const std::size_t b = std::min(sample_at(to - base), samples.size());
            if (b <= a) continue;
            const std::span<const float> heard(samples.data() + a, b - a);
            const captions::ProgressCallback go_on = [&](const captions::CaptionsProgress&) { return !cancel->load(); };
            captions::CaptionsOutcome outcome =
                captions::run_captions_worker(model_path.string(), heard, language, model.part_seconds, own, go_on);
            if (outcome.kind == captions::CaptionsOutcome::Kind::not_handled) {
                auto here = captions::transcribe_parts(model_path.string(), heard, language, model.part_seconds, own,
                                                       {}, go_on);
                if (here) outcome = {captions::CaptionsOutcome::Kind::words, std::move(*here), {}};
                else outcome = {captions::CaptionsOutcome::Kind::failed, {}, here.error()};
            }
            if (outcome.kind == captions::CaptionsOutcome::Kind::failed) {
                (void)tx.send(MomentsFailedMsg{cancel->load() ? std::string() : outcome.message});
                return;
            }
            (void)tx.send(MomentsWordsMsg{piece.asset, place_piece_words(outcome.words, from, piece.start, piece.end),
                                          piece.start, piece.end});
        }
        if (cancel->load()) {
            (void)tx.send(MomentsFailedMsg{});
            return;
        }
        (void)tx.send(MomentsDoneMsg{});
    } catch (const std::exception& e) {
        log_caught_failure("listening for moments failed");
        (void)tx.send(MomentsFailedMsg{std::string("listening failed: ") + e.what()});
    } catch (...) {
        log_caught_failure("listening for moments failed");
        (void)tx.send(MomentsFailedMsg{"listening failed"});
    }
}

void apply_moments_listen_message(Vexel& v, MomentsListenRun& run, const MomentsJobMessage& message) {
    MomentsState& m = moments_of(v);
    if (apply_moments_progress(v, message)) return;
    if (const auto* words = std::get_if<MomentsWordsMsg>(&message)) {
        if (!words->words.empty()) run.heard.push_back(*words);
        return;
    }
    if (!ends_moments_job(message)) return;
    // This runs inside the job's own task: it is let finish rather than dropped.
    std::optional<MomentsJob> ended = std::exchange(m.job, std::nullopt);
    if (ended) ended->receiver.detach();
    // A Make pressed while the model was fetched is this very run's.
    m.pending_export.reset();
    if (const auto* failed = std::get_if<MomentsFailedMsg>(&message)) {
        // Nothing heard is stored and nothing is made: the open project stays as it was.
        run.heard.clear();
        if (!failed->text.empty())
            m.message =
                fmt::format("Couldn't listen to the ticked moments again ({}), so no Shorts were made.", failed->text);
        return;
    }
    if (!run.heard.empty()) {
        for (const MomentsWordsMsg& heard : run.heard) merge_heard_words(project_of(v), heard, run.language);
        run.heard.clear();
        // Saved like any change; the words are not an edit of the person's, so no undo step.
        ++project_revision_of(v);
    }
    for (const Moment& moment : run.moments) m.listened.emplace_back(moment.start, moment.end);
    // The words belong to the files and stay; the moments' times fit only the video they were found in.
    if (moments_out_of_date(v)) {
        m.message = std::string(moments_out_of_date_text);
        return;
    }
    moments_listen_detail::go_on_with_shorts(v, run.folder);
}

DownloadFollowUp moments_listen_download_follow_up() {
    return {
        [](Vexel& v, const PendingDownload& pending) {
            captions_of(v).listening.downloads_agreed = true;
            listen_for_moments(v, pending.folder);
        },
        [](Vexel& v, const PendingDownload& pending) {
            // The moments have words already, only rougher ones: the Shorts are made with them.
            make_shorts_with_rough_words(v, pending.folder, pending.kind, pending.size_mb);
        },
    };
}

}  // namespace app
