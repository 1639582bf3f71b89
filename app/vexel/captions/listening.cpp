/*
 * Listens to the project's media on a worker thread and stores the words heard as transcripts.
 * start_transcript picks the files, asks before a large download and starts transcript_job, whose
 * messages travel over a channel to listen_task and on to apply_listen_message. The listening
 * state holds the phase, the cancel flag, the words so far and a snapshot of the project from
 * before the first change, so one listening becomes one undo step. A set phase means a job is
 * running; end_job clears it and raises the job number, which makes messages still on their way
 * count as stale. Stopping, failing and asking for a language all leave through end_job.
 */
#include "app/vexel/captions/listening.hpp"
#include "app/shell/app_log.hpp"
#include "app/vexel/captions/captions_state.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <compare>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/listen_sound.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "captions/download.hpp"
#include "captions/transcribe.hpp"
#include "captions/worker.hpp"
#include "core/ops/transcript.hpp"
#include "app/vexel/view/job_threads.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t listen_rate = 16000;

// The error_code form keeps a failing look at the disk from throwing; such a path counts as not
// there.
bool file_exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// What listening asks of the file a clip is cut from, asked once a file: a project of many cuts of one
// recording asks whether it holds speech and is on the disk once, not once a cut.
class SourceFacts {
public:
    // Holds a reference and remembers its answers, so the project must outlive it and stay
    // unchanged while it is in use.
    explicit SourceFacts(const core::Project& p) : p_(p) {}
    bool speech(const std::string& asset_id) {
        auto it = speech_.find(asset_id);
        if (it == speech_.end()) it = speech_.emplace(asset_id, core::asset_has_speech(p_, asset_id)).first;
        return it->second;
    }
    // Whether the file holds speech and is on the disk.
    bool heard(const std::string& asset_id) {
        auto it = heard_.find(asset_id);
        if (it == heard_.end()) {
            // An asset id without an entry in the project is remembered as not heard.
            const auto asset = p_.assets.find(asset_id);
            it =
                heard_.emplace(asset_id, asset != p_.assets.end() && speech(asset_id) && file_exists(asset->second.src))
                    .first;
        }
        return it->second;
    }
    bool audible(const core::MediaClip& m) {
        // A volume that is not a number fails the comparison and counts as silent.
        if (m.audio_muted || !(m.volume > 0.0)) return false;
        const core::Track* track = p_.track_by_id(m.track_id);
        // A clip whose track can't be found counts as silent too.
        return track != nullptr && !track->muted && heard(m.asset_id);
    }

private:
    const core::Project& p_;
    std::map<std::string, bool, std::less<>> speech_;
    std::map<std::string, bool, std::less<>> heard_;
};

// A transcript without "covers" covers everything; one with covers never covers a whole-file listen.
bool transcript_covers_need(const core::Project& p, const std::string& asset_id,
                            const std::optional<SourceRange>& need) {
    if (!p.transcripts.contains(asset_id)) return false;
    const std::optional<std::pair<double, double>> covers = core::transcript_covers(p, asset_id);
    if (!covers) return true;
    if (!need) return false;
    // One second of slack at each end. Covers of 100 to 200 satisfy a need of 99.2 to 200.8, but
    // not one that starts at 98.5, as 100 is more than 99.5.
    return covers->first <= need->first + 1.0 && need->second <= covers->second + 1.0;
}

bool contains_download(std::string_view text, bool from_second_letter) {
    std::string lower(text);
    // tolower is defined for unsigned char values only, and bytes of UTF-8 text may be negative as
    // char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(from_second_letter ? "ownload" : "download") != std::string::npos;
}

std::vector<HeardWord> heard_from(std::span<const captions::SpeechWord> words, double shift) {
    std::vector<HeardWord> out;
    out.reserve(words.size());
    // Words are timed from the first sample read, and the shift brings them to the file's own
    // time: with a stretch starting at 95 s, a word at 2.5 s is stored at 97.5 s.
    for (const captions::SpeechWord& w : words) out.push_back(HeardWord{w.text, w.start + shift, w.end + shift});
    return out;
}

void sort_by_start(std::vector<HeardWord>& words) {
    // Words with the same start keep the order they were heard in. strong_order also ranks values
    // that are not numbers, where a plain < would break the ordering that sorting relies on.
    std::ranges::stable_sort(
        words, [](const HeardWord& a, const HeardWord& b) { return std::strong_order(a.start, b.start) < 0; });
}

// How and with what the asset's stored words were made, and the part of the file they cover.
void set_transcript_details(Vexel& v, const std::string& asset_id, const ListenMessage& m) {
    const std::optional<std::string_view> language =
        m.language ? std::optional<std::string_view>(*m.language) : std::nullopt;
    core::set_transcript(project_of(v), asset_id, language, m.model.id);
    // Only files listened to in part have an entry here; for the others no range is stored, which
    // transcript_covers_need takes as the whole file.
    const auto range = captions_of(v).listening.listened_ranges.find(asset_id);
    core::set_transcript_covers(project_of(v), asset_id,
                                range == captions_of(v).listening.listened_ranges.end()
                                    ? std::nullopt
                                    : std::optional<std::pair<double, double>>(range->second));
}

// Words, language and model of one asset's transcript, and the part of the file it covers.
void store_transcript(Vexel& v, const std::string& asset_id, std::span<const HeardWord> words, const ListenMessage& m) {
    const std::optional<std::string_view> language =
        m.language ? std::optional<std::string_view>(*m.language) : std::nullopt;
    core::words_to_json(project_of(v), asset_id, words, language);
    set_transcript_details(v, asset_id, m);
}

// The job ends: no phase, no parts, the cancel flag let go. True when the flag had been set.
bool end_job(Vexel& v, bool drop_heard) {
    ListeningState& l = captions_of(v).listening;
    l.phase.reset();
    l.parts.reset();
    // Read before the pointer is let go on the next line.
    const bool cancelled = l.cancel && l.cancel->load();
    l.cancel.reset();
    // listen_task compares its own number with this one, so the ended job's task stops at its next
    // message.
    ++l.job;
    // The snapshot is left alone on purpose: callers still need it to make the undo step after the
    // job has ended.
    if (drop_heard) l.heard_words.clear();
    return cancelled;
}

void push_snapshot(Vexel& v, core::Project snapshot) {
    // Untrimmed: the next edit with undo trims the list back.
    history_of(v).push_untrimmed(std::move(snapshot), project_of(v));
    ++project_revision_of(v);
}

// Hands the job's messages to the view one at a time. It ends on a closing message, on a closed
// channel, or once its job is no longer the current one.
gui::Task<void> listen_task(base::Receiver<ListenMessage> rx, gui::WeakEntity<Vexel> view, gui::App& app,
                            std::uint64_t job) {
    for (;;) {
        auto receiving = gui::receive(rx);
        std::optional<ListenMessage> message = co_await receiving;
        // Stays false when the view is gone and the lambda doesn't run, which ends the loop below.
        bool current = false;
        if (!message) {
            // The thread ended without its last word: the view must not stay in a phase for ever.
            (void)with_vexel(app, view, [&](Vexel& v) {
                // A job that was stopped or has already ended has nothing to report.
                if (captions_of(v).listening.job != job || !captions_of(v).listening.phase) return;
                ListenMessage failed;
                failed.body = ListenFailedMsg{"the listening ended without finishing"};
                // Sent down the same path as a failure told by the thread, so the phase, the
                // snapshot and anything waiting for the words are settled alike.
                apply_listen_message(v, std::move(failed));
            });
            co_return;
        }
        // Phase and progress are the kinds with more to follow. A new in-between kind must be
        // named here, or the task would stop at its first one. It is worked out before the message
        // is moved away.
        const bool last = !std::holds_alternative<ListenPhaseMsg>(message->body) &&
                          !std::holds_alternative<ListenProgressMsg>(message->body);
        (void)with_vexel(app, view, [&](Vexel& v) {
            current = captions_of(v).listening.job == job;
            if (current) apply_listen_message(v, std::move(*message));
        });
        if (!current || last) co_return;
    }
}

}  // namespace

// Gives one stretch from the earliest to the latest moment the clips use, gaps included, or
// nothing when the whole file is to be heard. In a file of 3600 s with clips between 1000 and
// 1200, it is 995 to 1205; that is 210 s, under half the file, so it is used. Clips from 0 to 2000
// give 2005 s, and the file is heard whole.
std::optional<SourceRange> listen_range(const core::Project& project, const std::string& asset_id) {
    const auto asset = project.assets.find(asset_id);
    if (asset == project.assets.end()) return std::nullopt;
    const double d = asset->second.duration;
    // Files shorter than ten minutes are heard whole, and so is one whose duration is not a
    // number.
    if (!(d >= 600.0)) return std::nullopt;
    std::optional<double> s;
    std::optional<double> e;
    for (const auto& [id, clip] : project.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr || m->asset_id != asset_id) continue;
        const double in = m->source_in;
        // Speed stretches what a clip takes from its file: 10 s on the timeline at speed 2 use 20
        // s of source.
        const double out = m->source_in + m->duration * m->speed;
        // A value that is not a number says nothing about the range; it must not poison it.
        if (std::isfinite(in)) s = s ? std::min(*s, in) : in;
        if (std::isfinite(out)) e = e ? std::max(*e, out) : out;
    }
    if (!s || !e || *s >= *e) return std::nullopt;
    const double start = std::max(*s - 5.0, 0.0);
    const double end = std::min(*e + 5.0, d);
    if (end - start < d * 0.5) return SourceRange{start, end};
    return std::nullopt;
}

// Lists each file once, with the stretch to hear, when its stored transcript doesn't cover what
// the clips use.
std::vector<ListenItem> untranscribed_sources(const Vexel& v) {
    const core::Project& p = project_of(v);
    SourceFacts facts(p);
    // Once one clip can be heard, silent ones no longer count. When none can be heard, all clips
    // with speech are considered, so a fully muted project can still be transcribed.
    bool any_audible = false;
    for (const auto& [id, clip] : p.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m != nullptr && facts.audible(*m)) {
            any_audible = true;
            break;
        }
    }
    std::vector<ListenItem> items;
    // A file's need is weighed once, at its first clip that counts: what follows depends on the file alone.
    std::set<std::string, std::less<>> weighed;
    for (const auto& [id, clip] : p.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr) continue;
        const auto asset = p.assets.find(m->asset_id);
        if (asset == p.assets.end() || !facts.speech(m->asset_id)) continue;
        if (any_audible && !facts.audible(*m)) continue;
        // Must come after the audible test: a muted first cut would otherwise use up the file's
        // one turn, and a later audible cut of it would be passed over.
        if (!weighed.insert(m->asset_id).second) continue;
        const std::optional<SourceRange> range = listen_range(p, m->asset_id);
        if (transcript_covers_need(p, m->asset_id, range)) continue;
        // Asked again because with nothing audible no clip has been held to having its file on the
        // disk.
        if (!file_exists(asset->second.src)) continue;
        items.push_back(ListenItem{m->asset_id, asset->second.src, asset->second.duration, range});
    }
    return items;
}

bool listening(const Vexel& v) { return captions_of(v).listening.phase.has_value(); }

void start_transcript(Vexel& v) {
    if (captions_of(v).listening.phase) return;  // one job at a time
    start_transcript(v, untranscribed_sources(v));
}

// The questions and refusals come first and leave the last job's state in place; it is cleared
// once the job is really about to start.
void start_transcript(Vexel& v, std::vector<ListenItem> items) {
    ListeningState& l = captions_of(v).listening;
    if (l.phase) return;  // one job at a time
    if (items.empty()) {
        l.message = std::string(nothing_to_listen_text);
        return;
    }
    const captions::SpeechModel model = model_for_listening(v);
    // Used twice: to decide whether to ask about a download, and to name the first phase shown.
    const bool present = speech_model_present(model);
    // Nothing large is fetched unasked: the window asks, and "Download now" starts this again.
    if (ask_before_download(
            v, present || l.downloads_agreed,
            PendingDownload{speech_model_label(v), model.size_mb, std::nullopt, DownloadAction::StartTranscript}))
        return;
    if (services_of(v).app == nullptr) return;  // a view without a window runs no jobs
    stop_playback(v);
    l.message.reset();
    auto [tx, rx] = base::Channel<ListenMessage>::unbounded();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // These belong to the last job. A leftover snapshot would make this job's undo step reach back
    // too far, and old ranges would describe files that are now heard whole.
    l.snapshot.reset();
    l.heard_words.clear();
    l.listened_ranges.clear();
    for (const ListenItem& item : items)
        if (item.range) l.listened_ranges.emplace(item.asset_id, *item.range);
    // Index 0, or one outside the table, leaves the language unset, and the job then tries to find
    // it from the sound.
    const std::size_t language_index = captions_of(v).settings.language;
    std::optional<std::string> language;
    if (language_index > 0 && language_index < caption_languages.size())
        language = std::string(caption_languages[language_index].code);
    auto thread = start_job_thread(
        v, "transcript",
        [items = std::move(items), tx = std::move(tx), model, cancel, language](std::stop_token stop) mutable {
            // Passes a stop of the thread on to the flag the job looks at. The callback holds its
            // own share of the flag, so moving cancel into the job on the next line doesn't take
            // it away.
            StopLink stopped(stop, [cancel] { cancel->store(true); });
            transcript_job(std::move(items), std::move(tx), std::move(model), std::move(cancel), std::move(language));
        });
    if (!thread) {
        l.message = "Couldn't start listening: " + thread.error();
        // Captions waiting for this listening are let go with the reason; left waiting, they would
        // turn up after some later one.
        if (l.captions_wanted) {
            l.captions_wanted = false;
            captions_of(v).caption_error = l.message;
        }
        return;
    }
    l.cancel = std::move(cancel);
    // The thread may already be sending. Its messages wait in the unbounded channel until the task
    // below, which carries this number, takes them.
    const std::uint64_t job = ++l.job;
    l.parts.reset();
    l.phase = ListenPhase{present ? ListenPhaseKind::GettingSound : ListenPhaseKind::GettingModel, 0.0};
    services_of(v)
        .app->foreground()
        .spawn(listen_task(std::move(rx), services_of(v).self, *services_of(v).app, job))
        .detach();
}

// The worker's side: it doesn't touch the view and speaks through tx alone. Its paths end in one
// closing message, which is a failure, a question about the language or the results.
void transcript_job(std::vector<ListenItem> items, base::Sender<ListenMessage> tx, captions::SpeechModel model,
                    std::shared_ptr<std::atomic<bool>> cancel, std::optional<std::string> language) {
    // Language and model go with each message, because apply_listen_message stores them beside the
    // words and has no other record of what this job used.
    const auto send = [&](auto body) {
        ListenMessage m;
        m.body = std::move(body);
        m.language = language;
        m.model = model;
        (void)tx.send(std::move(m));
    };
    try {
        fs::path model_path = captions::models_dir_join(models_dir(), model);
        if (!captions::speech_model_present_at(model_path, model)) {
            auto fetched = captions::download_speech_model(models_dir(), model, *cancel, [&](double fraction) {
                send(ListenPhaseMsg{ListenPhaseKind::GettingModel, fraction});
            });
            if (!fetched) {
                send(ListenFailedMsg{fetched.error()});
                return;
            }
            // From here on the path is the one the download gave back.
            model_path = *fetched;
        }
        ListenDoneMsg done;
        const std::size_t n = items.size();
        // Of each file's share of the job, getting its sound ready (reading it, then finding the
        // language) is the first tenth: the share shown moves from the start, and listening carries
        // on from where it stands.
        constexpr double ready_part = 0.1;
        const auto whole_share = [n](std::size_t i, double ready, double heard) {
            // For the second of two files, sound ready and half heard: (1 + 0.1 + 0.45) / 2 =
            // 0.775.
            return (static_cast<double>(i) + ready_part * ready + (1.0 - ready_part) * heard) / static_cast<double>(n);
        };
        for (std::size_t i = 0; i < n; ++i) {
            const ListenItem& item = items[i];
            // The language is looked for in the first file only, and only when none was chosen.
            const bool detecting = i == 0 && !language;
            // Reading is all of the getting ready, or most of it when the language is still to find.
            const double read_part = detecting ? 0.7 : 1.0;
            // No real percentage is -1, so the first call for each file sends its message even at
            // 0.
            long shown_percent = -1;
            const auto getting_ready = [&](double ready) {
                const double f = whole_share(i, ready, 0.0);
                // One message per whole percent at most: a long file is read in many blocks.
                if (const long percent = std::lround(f * 100.0); percent != shown_percent) {
                    shown_percent = percent;
                    send(ListenPhaseMsg{ListenPhaseKind::GettingSound, f});
                }
            };
            getting_ready(0.0);
            const double start = item.range ? item.range->first : 0.0;
            const double end = item.range ? item.range->second : item.duration;
            auto samples = read_sound_range(item.file, listen_rate, start, end,
                                            [&](double read) { getting_ready(read_part * read); });
            if (!samples) {
                send(ListenFailedMsg{"couldn't read the sound: " + samples.error()});
                return;
            }
            getting_ready(read_part);
            if (detecting) {
                auto found = captions::detect_language(model_path.string(), *samples);
                // Only an Indian language as the first candidate stops the job to ask. Finding
                // nothing, or failing to look, is no error here: the job goes on with the language
                // unset.
                if (found && !found->empty() && captions::is_indian_language(found->front().code)) {
                    ListenNeedsLanguageMsg ask;
                    for (const captions::LanguageCandidate& c : *found)
                        ask.candidates.emplace_back(c.code, c.probability);
                    send(std::move(ask));
                    return;
                }
                getting_ready(1.0);
            }
            // The worker may settle the language itself; an Indian one still needs the person's word.
            std::optional<std::string> heard_indian;
            const auto began = std::chrono::steady_clock::now();
            const captions::ProgressCallback progress = [&](const captions::CaptionsProgress& p) {
                // Returning false asks the run to stop. The reason is kept in heard_indian, since
                // the outcome alone wouldn't tell this from a cancel.
                if (detecting && p.language && captions::is_indian_language(*p.language)) {
                    heard_indian = *p.language;
                    return false;
                }
                ListenProgressMsg msg;
                // Needs some sound done, to avoid dividing by zero, and some parts left. With 120
                // of 600 s heard in 30 s, the remaining 480 s are put at 480 × 30 / 120 = 120 s.
                if (p.seconds_done > 0 && p.done < p.total) {
                    const double elapsed =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
                    msg.time_left = (p.seconds_total - p.seconds_done) * (elapsed / p.seconds_done);
                }
                // A total of zero counts as fully heard, which keeps the fraction a number.
                const double q = p.seconds_total > 0 ? p.seconds_done / p.seconds_total : 1.0;
                msg.fraction = whole_share(i, 1.0, q);
                msg.asset_id = item.asset_id;
                msg.words = heard_from(p.words, start);
                msg.done = p.done;
                msg.total = p.total;
                send(std::move(msg));
                return !cancel->load();
            };
            const bool own = model.language.has_value();
            captions::CaptionsOutcome outcome = captions::run_captions_worker(model_path.string(), *samples, language,
                                                                              model.part_seconds, own, progress);
            // When the worker didn't take the job, the same samples go through a direct call with
            // the same callback, and its result is put into the same outcome form so the checks
            // below serve both.
            if (outcome.kind == captions::CaptionsOutcome::Kind::not_handled) {
                auto here = captions::transcribe_parts(model_path.string(), *samples, language, model.part_seconds, own,
                                                       {}, progress);
                if (here) outcome = {captions::CaptionsOutcome::Kind::words, std::move(*here), {}};
                else outcome = {captions::CaptionsOutcome::Kind::failed, {}, here.error()};
            }
            // Looked at before the kind of outcome: the run was stopped on purpose, and however it
            // reports that, the person is to be asked.
            if (heard_indian) {
                send(ListenNeedsLanguageMsg{{{*heard_indian, 1.0f}}});
                return;
            }
            if (outcome.kind == captions::CaptionsOutcome::Kind::failed) {
                send(ListenFailedMsg{outcome.message});
                return;
            }
            done.results.emplace_back(item.asset_id, heard_from(outcome.words, start));
            // Leaves the loop rather than the function, so the files heard up to a cancel still go
            // out as results.
            if (cancel->load()) break;
        }
        send(std::move(done));
    } catch (const std::exception& e) {
        log_caught_failure("listening failed");
        send(ListenFailedMsg{std::string("listening failed: ") + e.what()});
    } catch (...) {
        log_caught_failure("listening failed");
        send(ListenFailedMsg{"listening failed"});
    }
}

// Brings one message of the current job into the project and the listening state. Phase and
// progress leave the job running, while the other kinds call end_job before anything else.
void apply_listen_message(Vexel& v, ListenMessage m) {
    ListeningState& l = captions_of(v).listening;
    if (auto* phase = std::get_if<ListenPhaseMsg>(&m.body)) {
        // Updates a phase but doesn't raise one, so a message can't make an ended job look alive.
        if (l.phase) l.phase = ListenPhase{phase->phase, phase->fraction};
        return;
    }
    if (auto* progress = std::get_if<ListenProgressMsg>(&m.body)) {
        l.parts = ListenParts{progress->done, progress->total, progress->time_left};
        if (l.phase) l.phase = ListenPhase{ListenPhaseKind::Listening, progress->fraction};
        if (progress->words.empty()) return;
        // Taken at the first part that brings words, before the project changes. Later parts keep
        // it, so undo goes back to before the whole listening.
        if (!l.snapshot) l.snapshot = project_of(v);
        std::vector<HeardWord>& list = l.heard_words[progress->asset_id];
        const std::size_t had = list.size();
        list.insert(list.end(), std::make_move_iterator(progress->words.begin()),
                    std::make_move_iterator(progress->words.end()));
        // The new part's words are sorted on their own and merged in; a part that comes after
        // every word heard so far (the usual case) only adds to the stored words.
        const auto added = list.begin() + static_cast<std::ptrdiff_t>(had);
        const auto before = [](const HeardWord& a, const HeardWord& b) {
            return std::strong_order(a.start, b.start) < 0;
        };
        std::ranges::stable_sort(added, list.end(), before);
        // In order means the first new word starts no earlier than the last one had. After a word
        // at 12.0, a part starting at 12.0 or 12.4 is only added, while one starting at 11.8 has
        // to be merged.
        const bool in_order = had == 0 || added == list.end() || !before(*added, *(added - 1));
        if (!in_order) std::inplace_merge(list.begin(), added, list.end(), before);
        const std::optional<std::string_view> language =
            m.language ? std::optional<std::string_view>(*m.language) : std::nullopt;
        // The first part takes the full store, so that it replaces an older transcript of the file
        // instead of adding to it. The full store is also the way out when appending is turned
        // down.
        if (in_order && had > 0 &&
            core::append_transcript_words(project_of(v), progress->asset_id, had, std::span(added, list.end()),
                                          language)) {
            set_transcript_details(v, progress->asset_id, m);
        } else {
            store_transcript(v, progress->asset_id, list, m);
        }
        // Captions are made again with each part. The flag stays up until the job ends, so the
        // following parts reach them too.
        if (l.captions_wanted) make_captions_from_words(v, true);
        ++project_revision_of(v);
        return;
    }
    if (auto* done = std::get_if<ListenDoneMsg>(&m.body)) {
        const bool cancelled = end_job(v, true);
        const bool any_word = std::ranges::any_of(done->results, [](const auto& r) { return !r.second.empty(); });
        if (!any_word) l.message = std::string(no_speech_text);
        // Without a snapshot no part has changed the project, so its present state is the one to
        // go back to. It must be taken before the final words are stored.
        core::Project snapshot = l.snapshot ? std::move(*l.snapshot) : project_of(v);
        l.snapshot.reset();
        for (auto& [asset_id, words] : done->results) {
            // The results replace what the parts stored along the way, and they are sorted whole
            // because store_transcript doesn't sort.
            sort_by_start(words);
            store_transcript(v, asset_id, words, m);
        }
        if (l.captions_wanted) {
            l.captions_wanted = false;
            make_captions_from_words(v, true);
        }
        // Hearing nothing new leaves the project equal to the snapshot, and then no empty undo
        // step is added.
        if (!(project_of(v) == snapshot)) push_snapshot(v, std::move(snapshot));
        if (cancelled) set_status_str(v, stopped_done_text);
        // Called last, when the transcripts, the captions and the undo list are settled for
        // whoever waits for the words.
        if (captions_of(v).hooks.heard) captions_of(v).hooks.heard(v, cancelled);
        return;
    }
    if (auto* ask = std::get_if<ListenNeedsLanguageMsg>(&m.body)) {
        (void)end_job(v, false);
        l.detected_languages = ask->candidates;
        // The question is open whenever this holds a value, even an empty string, so it is set
        // without candidates too. captions_wanted is left up: the captions still wait for the
        // listening that follows the answer.
        l.language_question = ask->candidates.empty() ? std::string() : ask->candidates.front().first;
        return;
    }
    const std::string text = std::get<ListenFailedMsg>(m.body).text;
    (void)end_job(v, false);
    // Words stored before the failure are kept and can be undone in one step.
    if (l.snapshot) {
        push_snapshot(v, std::move(*l.snapshot));
        l.snapshot.reset();
    }
    // A model file the engine refused asks for the model again: it is no failed download.
    const bool model_file = captions::model_file_at_fault(text);
    if (l.captions_wanted) {
        l.captions_wanted = false;
        captions_of(v).caption_error = listen_failure_sentence(text);
        // Remembered for download_model_again, which removes this model's file and starts over.
        if (model_file) captions_of(v).model_to_download = m.model;
    }
    // Applies to a model made for one language that couldn't be fetched: the settings go over to
    // Turbo. The sentence for a stopped download is excepted, since a stop says nothing against
    // the chosen model.
    if (m.model.language && !model_file && contains_download(text, true) && text != "Download stopped.") {
        captions_of(v).settings.model = SpeechModel::Turbo;
        captions_of(v).settings.trained = false;
        save_caption_settings(v);
        // Keeps a language index beyond the table from reading past its end; the last label is
        // used then.
        const std::size_t index = std::min(captions_of(v).settings.language, caption_languages.size() - 1);
        captions_of(v).model_to_download.reset();
        captions_of(v).caption_error = fmt::format(
            "Couldn't get the {} model, so Best accuracy is chosen instead. Press Make captions again to use it.",
            caption_languages[index].label);
    }
    // Whoever waits for the words gets this wider message, while the panel's own message below
    // carries the failure's sentence itself.
    const std::string message = !model_file && contains_download(text, false)
                                    ? std::string(download_failed_text)
                                    : fmt::format("Couldn't listen to the video ({}).", text);
    end_waiting(v, message, WaitEnd::Failed);
    l.message = listen_failure_sentence(text);
}

std::string listen_failure_sentence(std::string_view failure) {
    std::string sentence(failure);
    // Only the first byte changes; the cast keeps a negative char out of toupper.
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

void download_model_again(Vexel& v) {
    // Taken out as it is read, so one press uses it up and a second finds nothing to do.
    const std::optional<captions::SpeechModel> model = std::exchange(captions_of(v).model_to_download, std::nullopt);
    if (!model || listening(v)) return;
    // The file the engine refused is no model: without it, listening fetches a checked copy.
    std::error_code ec;
    // Errors go into ec and are passed over, so a file that is already gone doesn't stop the new
    // try.
    fs::remove(captions::models_dir_join(models_dir(), *model), ec);
    // Pressing Download is the person's yes to the download.
    captions_of(v).listening.downloads_agreed = true;
    captions_of(v).listening.message.reset();
    make_captions(v);
}

// Doesn't wait for the thread. The flag asks it to finish, the job ends here at once, and what it
// still sends is dropped by its old job number.
void stop_listening(Vexel& v) {
    ListeningState& l = captions_of(v).listening;
    if (!l.phase) return;
    // Has to come before end_job, which lets go of the view's pointer to the flag.
    if (l.cancel) l.cancel->store(true);
    (void)end_job(v, true);
    std::string_view message = stopped_text;
    if (l.snapshot) {
        core::Project snapshot = std::move(*l.snapshot);
        l.snapshot.reset();
        // Words already stored stay, as one undo step, and the status line then says that they
        // were kept.
        if (!(project_of(v) == snapshot)) {
            push_snapshot(v, std::move(snapshot));
            message = stopped_kept_text;
        }
    }
    l.captions_wanted = false;
    set_status_str(v, message);
    end_waiting_flows(v, stopped_short_text);
}

void answer_language_question(Vexel& v, const std::string& code) {
    ListeningState& l = captions_of(v).listening;
    if (!l.language_question) return;
    l.language_question.reset();
    l.detected_languages.clear();
    // Starts at 1 because entry 0 stands for no chosen language. A code that isn't in the table
    // leaves the setting as it was, and the listening starts again either way.
    for (std::size_t i = 1; i < caption_languages.size(); ++i) {
        if (caption_languages[i].code == code) {
            set_caption_language(v, i);
            break;
        }
    }
    start_transcript(v);
}

void dismiss_language_question(Vexel& v) {
    ListeningState& l = captions_of(v).listening;
    if (!l.language_question) return;
    l.language_question.reset();
    l.detected_languages.clear();
    // Without an answer no listening follows, so captions must not go on waiting for one.
    l.captions_wanted = false;
    end_waiting(v, language_unknown_text, WaitEnd::Refused);
}

void end_waiting_flows(Vexel& v, std::string_view message) { end_waiting(v, message, WaitEnd::Ended); }

void end_waiting(Vexel& v, std::string_view why, WaitEnd how) {
    if (captions_of(v).hooks.waiting_ended) captions_of(v).hooks.waiting_ended(v, why, how);
}

void listening_download_refused(Vexel& v, const PendingDownload& pending) {
    const std::string why =
        fmt::format("Not started: it needs the {} ({}) first.", pending.kind, download_size_text(pending.size_mb));
    // Captions waiting for these words would otherwise appear with some later listening.
    if (std::exchange(captions_of(v).listening.captions_wanted, false)) captions_of(v).caption_error = why;
    captions_of(v).listening.message = why;
    end_waiting(v, why, WaitEnd::Refused);
}

DownloadFollowUp listening_download_follow_up() {
    return {
        [](Vexel& v, const PendingDownload&) {
            // Raised before the start, where it makes ask_before_download pass without asking a
            // second time. The files are picked afresh from the project as it is by then.
            captions_of(v).listening.downloads_agreed = true;
            start_transcript(v);
        },
        listening_download_refused,
    };
}

std::string listening_progress_text(const ListenPhase& phase) {
    // A fraction that is not finite shows as 0, since rounding it to a whole number has no defined
    // result; others are held between 0 and 1.
    const double f = std::isfinite(phase.fraction) ? std::clamp(phase.fraction, 0.0, 1.0) : 0.0;
    const long percent = std::lround(f * 100.0);
    switch (phase.kind) {
    case ListenPhaseKind::GettingModel: return fmt::format("Getting the speech model (once)\u2026 {}%", percent);
    case ListenPhaseKind::GettingSound: return fmt::format("Getting the sound ready\u2026 {}%", percent);
    case ListenPhaseKind::Listening: break;
    }
    return fmt::format("Listening to the speech\u2026 {}%", percent);
}

std::string listening_status_text(const Vexel& v) {
    const std::optional<ListenParts>& parts = captions_of(v).listening.parts;
    // With a single part, a count and a time left would say nothing, so the plain text is used.
    if (!parts || parts->total <= 1) return "Listening…";
    std::string suffix;
    if (parts->time_left) {
        const double left = *parts->time_left;
        // Times are rounded up: 90 s becomes "about 2 min", 42 s goes to the next five and becomes
        // "about 45 s", and under 8 s no number is given.
        if (left >= 90.0) suffix = fmt::format(" · about {:.0f} min left", std::ceil(left / 60.0));
        else if (left >= 8.0) suffix = fmt::format(" · about {:.0f} s left", std::ceil(left / 5.0) * 5.0);
        else suffix = " · nearly done";
    }
    // done counts finished parts, so the part being heard is one more: 1 of 3 done shows part 2.
    // The min keeps 3 of 3 done from showing part 4.
    return fmt::format("Listening… part {} of {}{}", std::min(parts->total, parts->done + 1), parts->total, suffix);
}

// Two functions: the first tells what is running, the second stops it. An empty answer from the
// second means the kind belongs to another source, and false means nothing changed.
BusySource listening_busy_source() {
    return {
        [](const Vexel& v) -> std::optional<BusyJob> {
            if (const std::optional<ListenPhase>& phase = captions_of(v).listening.phase)
                return BusyJob{listening_busy_kind, listening_progress_text(*phase)};
            return std::nullopt;
        },
        [](Vexel& v, std::uint8_t kind) -> std::optional<bool> {
            if (kind != listening_busy_kind) return std::nullopt;
            if (!listening(v)) return false;
            // What was heard stays, as one undo step, and a Short waiting for the words ends; both
            // say so themselves. Only a stop that kept nothing and ended nothing is "nothing changed".
            const ListeningState& l = captions_of(v).listening;
            // Both answers must be read before the stop, because stop_listening moves the snapshot
            // out and tells those waiting that it is over.
            const bool kept = l.snapshot && !(project_of(v) == *l.snapshot);
            const bool waited = captions_of(v).hooks.awaited && captions_of(v).hooks.awaited(v);
            stop_listening(v);
            return kept || waited;
        },
    };
}

}  // namespace app
