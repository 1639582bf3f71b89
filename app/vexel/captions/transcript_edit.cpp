/*
 * Turns chosen words, filler hits and pauses into time ranges and cuts the words out of the
 * project. Pauses are read from a loudness envelope of the timeline, and ranges that come from
 * words have their edges moved onto quiet samples of that same envelope. The word selection and
 * the review list sit in the edit state with the project revision they were made at, which is
 * compared with the current one before they are used to cut words or play an item. Cuts run
 * through edit helpers that may finish later, so selection, playhead and status are settled in a
 * follow-up function.
 */
#include "app/vexel/captions/transcript_edit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <fmt/format.h>

#include "app/vexel/captions/caption_settings.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/shell/settings_files.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/transcript.hpp"
#include "core/passes/transcript_words.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace wordcut {

// Samples per second of the envelope and of the waveforms read into it. Sample k stands for the
// time from k / 20 to (k + 1) / 20, so sample 30 covers 1.50 to 1.55 s.
constexpr double rate = 20.0;
// A sample must lie strictly below this to attract a cut edge. The 1.0 given to stretches where
// nothing plays therefore never does.
constexpr float quiet_level = 0.05f;

// Float-to-index conversions saturate: negative gives 0, huge gives the limit.
std::size_t to_index(double x) {
    // Written as a negated comparison so that NaN also gives 0; converting NaN to an integer is
    // undefined.
    if (!(x > 0.0)) return 0;
    if (x >= static_cast<double>(std::numeric_limits<std::size_t>::max() / 2))
        return std::numeric_limits<std::size_t>::max() / 2;
    return static_cast<std::size_t>(x);
}

// An asset with a transcript that holds no words does not count, so its sound cannot fill a pause
// between words spoken elsewhere.
bool transcript_has_words(const core::Project& p, const std::string& asset_id) {
    if (!p.transcripts.contains(asset_id)) return true;  // never listened to: its sound still counts
    return !core::transcript_words(p, asset_id).empty();
}

// The quietest value of env[from, to): its index when it is below the quiet level.
std::optional<std::size_t> quietest(const std::vector<float>& env, std::size_t from, std::size_t to) {
    // The window may reach past the end of the envelope. Once clamped it can be empty, and then
    // there is no answer.
    to = std::min(to, env.size());
    if (from >= to) return std::nullopt;
    std::size_t best = from;
    for (std::size_t k = from + 1; k < to; ++k) {
        // Only a strictly smaller value replaces the best one, so among equal samples the earliest
        // is kept.
        if (std::strong_order(env[k], env[best]) < 0) best = k;
    }
    if (!(env[best] < quiet_level)) return std::nullopt;
    return best;
}

// The index picks a row of review_pauses and is clamped to the last: 1 asks for pauses of at least
// 0.7 s, and 5 counts as 2, which asks for 1.2 s.
std::vector<std::pair<double, double>> silences(const std::vector<float>& env, std::size_t pause_length) {
    const core::SilenceParams params{review_pauses[std::min<std::size_t>(pause_length, 2)].shortest, 0.12, -38.0f};
    return core::find_silences(env, rate, params);
}

using Waveforms = std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>>;

// Each counted clip writes its level into the samples it covers, and the loudest clip wins where
// several overlap. A timeline of 10.02 s gives ceil(200.4) = 201 samples; a length that is not
// finite gives none.
std::vector<float> loudness(const core::Project& p, const Waveforms& waveforms) {
    const double length = core::duration(p) * rate;
    const std::size_t n = std::isfinite(length) ? to_index(std::ceil(length)) : 0;
    // NaN marks a sample no counted clip has reached, which must stay distinct from 0.0, a clip
    // that plays silence. Without the mark, holes in the timeline would be found as pauses.
    std::vector<float> env(n, std::numeric_limits<float>::quiet_NaN());
    if (!waveforms.empty()) {
        // Whether a recording's sound counts is weighed once, however many cuts of it the timeline holds:
        // its words are read for it.
        std::map<std::string, bool, std::less<>> counts;
        for (const auto& [id, clip] : p.clips) {
            const auto* m = clip.get_if<core::MediaClip>();
            if (m == nullptr || !p.assets.contains(m->asset_id)) continue;
            auto weighed = counts.find(m->asset_id);
            if (weighed == counts.end())
                weighed = counts
                              .emplace(m->asset_id,
                                       transcript_has_words(p, m->asset_id) && core::asset_has_speech(p, m->asset_id))
                              .first;
            if (!weighed->second) continue;
            if (m->audio_muted) continue;
            const core::Track* track = p.track_by_id(m->track_id);
            // A muted clip or track writes nothing. If nothing else plays there, the stretch ends
            // at 1.0 and not at silence.
            if (track == nullptr || track->muted) continue;
            const auto wave = waveforms.find(m->asset_id);
            // A recording without a waveform is skipped too, so sound that is not known is not
            // taken for quiet.
            if (wave == waveforms.end() || !wave->second) continue;
            const std::vector<float>& w = *wave->second;
            if (!std::isfinite(m->start) || !std::isfinite(m->duration) || m->duration < 0.0) continue;
            // Samples covered only in part are included: a clip from 1.02 to 2.01 s fills
            // floor(20.4) = 20 up to, but not including, ceil(40.2) = 41. A clip starting past the
            // end gives an empty loop.
            const std::size_t first = to_index(std::floor(m->start * rate));
            const std::size_t last = std::min(n, to_index(std::ceil((m->start + m->duration) * rate)));
            for (std::size_t k = first; k < last; ++k) {
                // The sample's timeline time is mapped into the recording, so the waveform is read
                // at the moment the clip plays there. A source time before the start or past the
                // end of the waveform reads as 0.0.
                const double t = core::source_time_at(*m, static_cast<double>(k) / rate);
                const double at = std::floor(t * rate);
                const float peak = std::isfinite(at) && at >= 0.0 && at < static_cast<double>(w.size())
                                       ? w[static_cast<std::size_t>(at)]
                                       : 0.0f;
                // The clip's volume counts: a peak of 0.08 at volume 0.5 gives 0.04, which is
                // below the quiet level.
                const float level = static_cast<float>(m->volume) * peak;
                // Comparisons with NaN are false, so the first level written to a sample needs its
                // own branch.
                if (std::isnan(env[k])) env[k] = level;
                else if (level > env[k]) env[k] = level;
            }
        }
    }
    for (float& x : env) {
        if (std::isnan(x)) x = 1.0f;
    }
    return env;
}

// Moves the two edges of each range separately, and leaves an edge where it was when its window
// holds no quiet sample. Count and order stay as given, which open_review and wordcut::cut_words
// rely on.
std::vector<std::pair<double, double>> snap_to_quiet(const core::Project& p, const Waveforms& waveforms,
                                                     std::vector<std::pair<double, double>> ranges) {
    if (ranges.empty()) return ranges;
    const std::vector<float> env = loudness(p, waveforms);
    for (auto& [s, e] : ranges) {
        double s2 = s;
        double e2 = e;
        // The window reaches further into the range than out of it. For a start at 2.01 s it runs
        // from floor(1.93 * 20) = 38 up to ceil(2.16 * 20) = 44, so samples 38 to 43 are searched.
        if (const auto k = quietest(env, to_index(std::floor(std::max(s - 0.08, 0.0) * rate)),
                                    to_index(std::ceil((s + 0.15) * rate))))
            s2 = static_cast<double>(*k) / rate;
        // The mirror of the start: 0.2 s back into the range, 0.08 s beyond it. The edge goes to
        // the end of the sample found, hence k + 1: sample 58 puts it at 59 / 20 = 2.95 s.
        if (const auto k = quietest(env, to_index(std::floor(std::max(e - 0.2, 0.0) * rate)),
                                    to_index(std::ceil((e + 0.08) * rate))))
            e2 = static_cast<double>(*k + 1) / rate;
        // In a short range both windows can overlap and the edges can meet or cross. Unless more
        // than 0.05 s is left between them, the range keeps both of its old edges.
        if (e2 > s2 + 0.05) {
            s = s2;
            e = e2;
        }
    }
    return ranges;
}

// What a cut of the chosen words found as it was made.
struct WordsCut {
    bool cut = false;     // the words were there to cut
    bool locked = false;  // one of them lies on a locked clip
    double at = 0.0;      // where the cut begins
    // Seconds taken out, as reported by core::cut_ranges; stays 0 when the span is not finite,
    // even though `cut` is true.
    double removed = 0.0;
};

// The chosen words (lo..hi of the placed words) cut out of `p`, read from `p` itself.
WordsCut cut_words(core::Project& p, const Waveforms& waveforms, std::size_t lo, std::size_t hi) {
    WordsCut out;
    const std::vector<core::TimelineWord> words = core::timeline_words(p);
    // The caller passes lo <= hi, so this one check covers both ends, and also a project without
    // any words.
    if (hi >= words.size()) return out;
    // Cutting around a locked clip would leave its words and shift everything else under them.
    for (std::size_t i = lo; i <= hi; ++i) {
        // Every word is checked before anything is changed, so a refusal leaves `p` as it was.
        if (core::clip_is_locked(p, words[i].clip_id)) {
            out.locked = true;
            return out;
        }
    }
    // One range goes in and one comes out, so front() has an element to return.
    const auto range = snap_to_quiet(p, waveforms, {core::word_cut_span(words, lo, hi)}).front();
    out.cut = true;
    out.at = range.first;
    if (std::isfinite(range.first) && std::isfinite(range.second))
        out.removed = core::cut_ranges(p, std::span(&range, 1));
    return out;
}

// The rate returns to 1.0 even when nothing is playing; only the stop itself depends on that.
void stop_playing(Vexel& v) {
    playback_of(v).playback_rate = 1.0;
    if (playback_of(v).playing) stop_playback(v);
}

}  // namespace wordcut

// Builds the whole envelope anew on each call, from the open project and the waveforms the
// timeline holds at that moment.
std::vector<float> timeline_loudness(const Vexel& v) {
    return wordcut::loudness(project_of(v), timeline_of(v).waveforms);
}

std::vector<std::pair<double, double>> snap_cuts_to_quiet(const Vexel& v,
                                                          std::vector<std::pair<double, double>> ranges) {
    return wordcut::snap_to_quiet(project_of(v), timeline_of(v).waveforms, std::move(ranges));
}

bool word_selection_valid(const Vexel& v) {
    return edit_of(v).word_selection && edit_of(v).word_selection->revision == project_revision_of(v);
}

void press_word(Vexel& v, std::size_t index, bool shift) {
    const std::vector<core::TimelineWord> words = core::timeline_words(project_of(v));
    // An index past the last word leaves the earlier selection and the drag flag untouched.
    if (index >= words.size()) return;
    // With words 4 to 9 selected, a Shift press on 2 keeps 4 as the first and makes 2 the last.
    // The two may stand in either order; cut_words sorts them.
    const std::size_t anchor = shift && word_selection_valid(v) ? edit_of(v).word_selection->first : index;
    edit_of(v).word_selection = WordSelection{anchor, index, project_revision_of(v)};
    captions_of(v).drawer.dragging_words = true;
    wordcut::stop_playing(v);
    (void)seek_to(v, words[index].start);
}

void drag_over_word(Vexel& v, std::size_t index) {
    // Moves count only between press_word and release_words. The anchor stays and only the other
    // end follows the pointer.
    if (!captions_of(v).drawer.dragging_words || !edit_of(v).word_selection) return;
    edit_of(v).word_selection->last = index;
    edit_of(v).word_selection->revision = project_revision_of(v);
}

void release_words(Vexel& v) { captions_of(v).drawer.dragging_words = false; }

namespace {

// The words are read, cut out and every later clip moved in one edit: on a large project it is worked
// out beside the window, and what follows the cut (the selection, the playhead, the words said) comes
// once it has landed. With `tell`, the seconds cut are said.
std::pair<double, double> cut_words(Vexel& v, bool tell) {
    // Word positions are plain indices into the words of one revision, so a selection from another
    // revision could name different words.
    if (!word_selection_valid(v)) return {0.0, 0.0};
    const std::size_t lo = std::min(edit_of(v).word_selection->first, edit_of(v).word_selection->last);
    const std::size_t hi = std::max(edit_of(v).word_selection->first, edit_of(v).word_selection->last);
    // Forgotten before the edit, so also when the cut is then refused because of a locked clip.
    edit_of(v).selected_gap.reset();
    // Shared because the follow-up may run after this function has returned. In that case the
    // value returned below is still 0, although the cut is on its way.
    auto made = std::make_shared<double>(0.0);
    // The edit gets copies of the bounds and of the waveform map, and changes only the project
    // handed to it. The view is touched in the second function alone.
    edit_beside_with<wordcut::WordsCut>(
        v,
        [lo, hi, waveforms = timeline_of(v).waveforms](core::Project& p) {
            return wordcut::cut_words(p, waveforms, lo, hi);
        },
        [made, tell](Vexel& x, wordcut::WordsCut& c) {
            if (c.locked) set_status_str(x, locked_track_notice);
            if (!c.cut) return;
            prune_selection(x);
            // After the cut the same indices would name other words.
            edit_of(x).word_selection.reset();
            (void)seek_to(x, c.at);
            *made = c.removed;
            if (tell && c.removed > 0.0) set_status(x, fmt::format("Cut {:.1f}s. Ctrl+Z to undo.", c.removed));
        });
    return {*made, 0.0};
}

}  // namespace

std::pair<double, double> cut_selected_words(Vexel& v) { return cut_words(v, false); }

// The drawer's buttons read the chosen words when they act: a second click waits for the first.
void cut_words_clicked(Vexel& v) {
    edit_after_drag(v, [](Vexel& x) { (void)cut_words(x, true); });
}

void bleep_words_clicked(Vexel& v) {
    edit_after_drag(v, [](Vexel& x) {
        (void)edit_with_undo_bleep_words(x, [](Vexel& y, std::size_t added) {
            if (added > 0) set_status(y, "Bleeped. Ctrl+Z to undo.");
        });
    });
}

// One key with three meanings, tried in order: the chosen words, then a selected gap, then the
// selected clips or zoom.
void delete_key_pressed(Vexel& v) {
    if (panels_of(v).panel == "words" && word_selection_valid(v)) {
        (void)cut_selected_words(v);
        return;
    }
    if (const std::optional<SelectedGap> gap = edit_of(v).selected_gap) {
        // `gap` is a copy, so clearing the field first does not lose the values passed on.
        edit_of(v).selected_gap.reset();
        edit_with_undo_close_gap(v, gap->track_id, gap->start, gap->end);
        return;
    }
    delete_selection(v);
}

void ripple_delete_pressed(Vexel& v) {
    // No check of the open panel here, unlike delete_key_pressed: valid chosen words win on every
    // page.
    if (word_selection_valid(v)) {
        (void)cut_selected_words(v);
        return;
    }
    ripple_delete_selected_clips(v);
}

// Builds a whole new list at the current revision, so ticks changed in an earlier list are lost.
void open_review(Vexel& v, ReviewKind kind) {
    CutReview review;
    review.kind = kind;
    review.revision = project_revision_of(v);
    if (kind == ReviewKind::Fillers) {
        const std::vector<core::TimelineWord> words = core::timeline_words(project_of(v));
        const std::vector<core::FillerHit> hits = core::find_filler_words(words);
        std::vector<std::pair<double, double>> ranges;
        ranges.reserve(hits.size());
        for (const core::FillerHit& h : hits) ranges.push_back(core::word_cut_span(words, h.first, h.last));
        // The ranges are matched to the hits by index below, which holds because snapping neither
        // drops nor reorders any.
        ranges = snap_cuts_to_quiet(v, std::move(ranges));
        // Hits marked optional start without a tick; the other hits start with one.
        for (std::size_t i = 0; i < hits.size(); ++i)
            review.entries.push_back(
                {"\u201c" + hits[i].text + "\u201d", ranges[i].first, ranges[i].second, !hits[i].optional});
    } else {
        // Pauses keep the edges find_silences gave them, without snapping, and all start ticked.
        for (const auto& [s, e] : wordcut::silences(timeline_loudness(v), captions_of(v).drawer.pause_length))
            review.entries.push_back({fmt::format("{:.1f} s pause", e - s), s, e, true});
    }
    edit_of(v).cut_review = std::move(review);
}

void toggle_review_tick(Vexel& v, std::size_t index) {
    if (!edit_of(v).cut_review || index >= edit_of(v).cut_review->entries.size()) return;
    bool& chosen = edit_of(v).cut_review->entries[index].chosen;
    chosen = !chosen;
}

void set_pause_length(Vexel& v, std::size_t index) {
    // Stored before open_review, which reads it to find the pauses of the new length.
    captions_of(v).drawer.pause_length = std::min<std::size_t>(index, review_pauses.size() - 1);
    open_review(v, ReviewKind::Pauses);
}

void apply_review(Vexel& v) {
    // The review is read when the cut acts: a second click waits for the first, which closes it.
    edit_after_drag(v, [](Vexel& x) {
        (void)edit_with_undo_cut_reviewed(x, [](Vexel& y, double removed) {
            if (removed > 0.0) set_status(y, fmt::format("Cut {:.1f}s. Ctrl+Z to undo.", removed));
        });
    });
}

void cancel_review(Vexel& v) { edit_of(v).cut_review.reset(); }

bool review_current(const Vexel& v) {
    return edit_of(v).cut_review && edit_of(v).cut_review->revision == project_revision_of(v);
}

void play_review_item(Vexel& v, std::size_t index) {
    if (!review_current(v) || index >= edit_of(v).cut_review->entries.size()) return;
    // Read before the seek, so the choice between stopping and starting does not depend on what
    // seeking does to playback.
    const bool was_playing = playback_of(v).playing;
    (void)seek_to(v, std::max(edit_of(v).cut_review->entries[index].start - 1.0, 0.0));
    if (was_playing) wordcut::stop_playing(v);
    else start_playback(v, 1.0);
}

std::vector<std::string> stale_transcript_assets(const Vexel& v) {
    const CaptionsSettings& s = captions_of(v).settings;
    // Index 0 stands for detecting the language; an index past the list counts as its last entry.
    const std::size_t language = std::min(s.language, caption_languages.size() - 1);
    const std::string chosen_language = language == 0 ? "detect" : std::string(caption_languages[language].code);
    std::string chosen_model;
    // A language's own model is used only when a language is chosen and the trained setting is on.
    // If there is none, the general model takes its place.
    if (language > 0 && s.trained) {
        if (const auto own = language_own_model(language)) chosen_model = own->id;
    }
    if (chosen_model.empty())
        chosen_model = general_speech_models()[std::min<std::size_t>(static_cast<std::size_t>(s.model), 2)].id;
    const core::Project& p = project_of(v);
    const auto audible = [&](const core::MediaClip& m) {
        const core::Track* t = p.track_by_id(m.track_id);
        return !m.audio_muted && m.volume > 0.0 && t != nullptr && !t->muted;
    };
    // Only heard clips count while some speech can be heard at all.
    std::map<std::string, bool, std::less<>> speech;  // asked once a file
    const auto has_speech = [&](const std::string& asset_id) {
        auto it = speech.find(asset_id);
        if (it == speech.end()) it = speech.emplace(asset_id, core::asset_has_speech(p, asset_id)).first;
        return it->second;
    };
    // Settled in a pass of its own, since it changes which clips count below. When no speech can
    // be heard, muted clips count as well, and their files can still be listed.
    bool audible_only = false;
    for (const auto& [id, clip] : p.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m != nullptr && audible(*m) && has_speech(m->asset_id)) {
            audible_only = true;
            break;
        }
    }
    std::vector<std::string> out;
    // A file is weighed once, at its first clip that counts: what follows depends on the file alone.
    std::set<std::string, std::less<>> weighed;
    for (const auto& [id, clip] : p.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m == nullptr || !p.assets.contains(m->asset_id) || !p.transcripts.contains(m->asset_id)) continue;
        if (audible_only && !audible(*m)) continue;
        // Stands after the audible test on purpose: a muted cut of a file must not use up its turn
        // when a later cut of it is heard.
        if (!weighed.insert(m->asset_id).second) continue;
        if (!has_speech(m->asset_id)) continue;
        const auto made = core::transcript_made_with(p, m->asset_id);
        // A transcript with no record of how it was made is treated as made with "detect" and
        // "base", so it is current only while exactly those are chosen.
        const bool current = made ? made->first == chosen_language && made->second == chosen_model
                                  : chosen_language == "detect" && chosen_model == "base";
        if (!current) out.push_back(m->asset_id);
    }
    return out;
}

std::pair<std::size_t, double> pause_count(Vexel& v) {
    // A reference, so the assignment at the end fills the stored entry. It is reused only while
    // both revision and pause length match; pauses of 0.8 and 1.5 s are kept as 2 and 2.3.
    auto& cache = captions_of(v).drawer.pause_count;
    if (cache && cache->revision == project_revision_of(v) && cache->pause_length == captions_of(v).drawer.pause_length)
        return {cache->count, cache->total};
    const auto found = wordcut::silences(timeline_loudness(v), captions_of(v).drawer.pause_length);
    double total = 0.0;
    for (const auto& [s, e] : found) total += e - s;
    cache = PauseCount{project_revision_of(v), captions_of(v).drawer.pause_length, found.size(), total};
    return {found.size(), total};
}

}  // namespace app
