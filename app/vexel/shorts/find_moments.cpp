// Finding the best moments in the open project and saving a cleaned-up project per ticked moment.
#include "app/vexel/shorts/find_moments.hpp"

#include <algorithm>
#include <any>
#include <functional>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/writer/writer_client.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/listening.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/edit/change_project.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/kit/child_slot.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/moments_listen.hpp"
#include "app/vexel/shorts/moments_writer.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/shorts/short_card.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/store.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/transcript.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

namespace find_moments_detail {

std::uint64_t media_clip_count(const core::Project& p) {
    return static_cast<std::uint64_t>(std::ranges::count_if(
        p.clips, [](const auto& entry) { return entry.second.template get_if<core::MediaClip>() != nullptr; }));
}

// Takes off the byte length of the ellipsis, which is more than one char in UTF-8, and repeats
// until none is left, so "Wait……" becomes "Wait".
std::string without_trailing_ellipsis(std::string title) {
    while (title.ends_with("…")) title.resize(title.size() - std::string_view("…").size());
    return title;
}

}  // namespace find_moments_detail

// The result keeps the order of the list. Stopping at the shorter of the two vectors keeps both
// reads in range should their sizes ever differ.
std::vector<Moment> ticked_moments(const MomentsState& m) {
    std::vector<Moment> out;
    for (std::size_t i = 0; i < m.moments.size() && i < m.chosen.size(); ++i)
        if (m.chosen[i]) out.push_back(m.moments[i]);
    return out;
}

std::string too_short_for_moments_text() {
    return fmt::format("This video is too short to cut into moments (they're {:.0f} to {:.0f} seconds each).",
                       core::moment_min_seconds, core::moment_max_seconds);
}

// The length is cut to whole milliseconds, so 12.3456 s gives 12345 and tiny rounding differences
// below that mostly vanish. Converting a double outside the range of int64 is undefined, hence the
// two limits before the cast; a NaN length fails each test and stays 0.
MomentsFingerprint moments_fingerprint(const core::Project& project) {
    const double ms = core::duration(project) * 1000.0;
    std::int64_t length_ms = 0;
    if (ms >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        length_ms = std::numeric_limits<std::int64_t>::max();
    else if (ms <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
        length_ms = std::numeric_limits<std::int64_t>::min();
    else if (!std::isnan(ms)) length_ms = static_cast<std::int64_t>(ms);
    return {project.id, length_ms, find_moments_detail::media_clip_count(project)};
}

// With no moments listed, or no fingerprint taken yet, nothing can be out of date. Otherwise the
// project id, the length in milliseconds and the number of media clips are compared, so a new
// project name alone does not count as a change.
bool moments_out_of_date(const Vexel& v) {
    if (moments_of(v).moments.empty() || !moments_of(v).fingerprint) return false;
    return !(*moments_of(v).fingerprint == moments_fingerprint(project_of(v)));
}

// Keeps chosen the same length as moments, which toggle_moment and ticked_moments build on. The
// first five are ticked: with seven moments the flags are five true, then two false.
void show_moment_candidates(Vexel& v, std::vector<Moment> candidates) {
    moments_of(v).moments = core::pick_moments(std::move(candidates), 10);
    moments_of(v).chosen.assign(moments_of(v).moments.size(), false);
    for (std::size_t i = 0; i < moments_of(v).chosen.size() && i < 5; ++i) moments_of(v).chosen[i] = true;
}

bool start_rough_transcript(Vexel& v, std::vector<ListenItem> unheard) {
    // A reference to the live settings: they are changed only around the start_transcript call and
    // put back from the copy straight after, so the person's own choice of model survives.
    CaptionsSettings& settings = captions_of(v).settings;
    const CaptionsSettings kept = settings;
    // The whole of a long video is listened to with the fast model; the ticked moments can be
    // listened to again closely before their Shorts get captions.
    settings.model = SpeechModel::Tiny;
    settings.trained = false;
    start_transcript(v, std::move(unheard));
    settings = kept;
    const bool running = listening(v);
    if (running && (kept.model != SpeechModel::Tiny || kept.trained)) {
        change_project(v, [](core::Project& p) { p.extra.set("roughTranscript", core::JsonValue(true)); });
    }
    // An open download question counts as started too, so the caller keeps waiting instead of
    // reporting a failure. The roughTranscript mark above is set only when listening really runs
    // and the person's settings were other than the fast ones.
    return running || download_question_open(v);
}

namespace find_moments_detail {

// What the search reads of the whole project: what it looked like, and its words cut into candidates or,
// without words, the sources that have none yet.
struct MomentsRead {
    MomentsFingerprint fingerprint;
    bool words = false;
    std::vector<Moment> candidates;
    std::vector<ListenItem> unheard;
};

// Only reads the view. Either candidates or unheard is filled, never both, and words tells the two
// cases apart: words present with no candidates means the video is too short, while no words means
// it has to be listened to first.
MomentsRead read_for_moments(const Vexel& v) {
    MomentsRead read;
    read.fingerprint = moments_fingerprint(project_of(v));
    const std::vector<core::TimelineWord> words = core::timeline_words(project_of(v));
    read.words = !words.empty();
    if (read.words) read.candidates = core::moment_candidates(words);
    else read.unheard = untranscribed_sources(v);
    return read;
}

// The search from what it read, on the window's view as it is when the reading lands.
void find_with(Vexel& v, MomentsRead read) {
    MomentsState& m = moments_of(v);
    m.window_open = true;
    m.message.reset();
    m.fingerprint = std::move(read.fingerprint);
    m.saved_count = 0;
    m.export_folder.reset();
    if (!read.words) {
        if (read.unheard.empty()) {
            m.message = std::string(no_speech_for_moments_text);
            return;
        }
        // Set before listening starts, because moments_listening_ended searches again only if it
        // finds this flag. It is taken back below when neither listening nor a download question
        // came of it.
        m.find_after_listening = true;
        if (start_rough_transcript(v, std::move(read.unheard))) return;
        m.find_after_listening = false;
        // Listening could not start: its own sentence says why (a model to download first, say).
        const std::optional<std::string>& why = captions_of(v).listening.message;
        m.message = why && *why != nothing_to_listen_text ? *why : std::string(no_speech_for_moments_text);
        return;
    }
    std::vector<Moment> candidates = std::move(read.candidates);
    if (candidates.empty()) {
        m.message = too_short_for_moments_text();
        return;
    }
    // The writer rates the best forty when it is there (and a window runs its job); a model it still
    // has to fetch is asked about first, and the search goes on once the person answered.
    if (!m.quick_look && services_of(v).app != nullptr && find_writer_program()) {
        // When ask_before_download returns true the search stops here with nothing listed yet. The
        // answers in find_moments_download_follow_up call find_moments again, which reads the
        // project afresh.
        const WriterModel& model = posts_writer_model(posts_of(v).quality);
        if (ask_before_download(v, model.is_downloaded(),
                                PendingDownload{"writer", model.size_mb, std::nullopt, DownloadAction::FindMoments}))
            return;
    }
    // The word-list ranking shows at once; the writer then rates the best forty.
    show_moment_candidates(v, candidates);
    (void)start_moments_writer(v, std::move(candidates));
}

// As find_with, with the choices the press was made under (Quick look, a download agreed to) as they were
// then: the download question's answers set them for the press alone.
void find_from(Vexel& v, MomentsRead read, bool quick_look, bool download_confirmed) {
    // finding counts the readings under way: find_moments adds one, each landing takes one off,
    // and stop_moments sets it to 0. A reading that lands on 0 was stopped and must change
    // nothing, and testing before the decrement keeps the count from wrapping below zero.
    MomentsState& m = moments_of(v);
    if (m.finding == 0) return;  // stopped while the project was read
    --m.finding;
    if (m.job) return;  // a job started while the project was read
    // The values from the time of the press are swapped in for find_with and the present ones put
    // back afterwards. Without this, a Quick look that was switched on for one press only would be
    // off again by the time the reading lands.
    const bool kept_quick_look = std::exchange(m.quick_look, quick_look);
    const bool kept_confirmed = std::exchange(writing_of(v).download_confirmed, download_confirmed);
    find_with(v, std::move(read));
    m.quick_look = kept_quick_look;
    writing_of(v).download_confirmed = kept_confirmed;
}

}  // namespace find_moments_detail

void find_moments(Vexel& v) {
    MomentsState& m = moments_of(v);
    // One job at a time: a press while one runs is ignored, and the window is left as it is.
    if (m.job) return;
    // The window opens at once, and shows what was found once the reading lands.
    m.window_open = true;
    m.message.reset();
    ++m.finding;
    // The first function reads and the second applies the result. The two must agree on the type
    // inside std::any, since any_cast throws on a mismatch. quick_look and download_confirmed are
    // copied now, as the caller may set them back as soon as this returns.
    work_beside(
        v, {}, [](Vexel& x) { return std::any(find_moments_detail::read_for_moments(x)); },
        [quick_look = m.quick_look, confirmed = writing_of(v).download_confirmed](Vexel& x, std::any& read) {
            find_moments_detail::find_from(x, std::move(std::any_cast<find_moments_detail::MomentsRead&>(read)),
                                           quick_look, confirmed);
        });
}

void moments_listening_ended(Vexel& v) {
    // Reads and clears the flag in one go, so one wait leads to one search, and listening that was
    // started for something else leads to none.
    if (!std::exchange(moments_of(v).find_after_listening, false)) return;
    find_moments(v);
}

void find_moments_from_home(Vexel& v, std::vector<std::filesystem::path> paths) {
    const bool quick_look = moments_of(v).quick_look;
    // Stopping comes before the state is replaced, because stop_moments needs the writer process
    // and cancel flag held in the old state. Of the old state only quick_look is carried over.
    // With no paths the flow ends here, with the moments cleared.
    stop_moments(v);
    moments_of(v) = MomentsState::default_state();
    moments_of(v).quick_look = quick_look;
    if (paths.empty()) return;
    moments_of(v).find_after_import = true;
    // Registered before import_files starts, with the flag already set, so the waiter is in place
    // however soon the import ends. The functions tell whether the moments still wait, what to do
    // once files came in, and what to say if none did.
    wait_for_import(v, ImportWaiter{"moments",
                                    [](const Vexel& x) { return moments_of(x).find_after_import; },
                                    [](Vexel& x, const std::vector<core::Asset>&) { moments_import_ended(x); },
                                    [](Vexel& x) { end_waiting_flows(x, nothing_brought_in_text); },
                                    {}});
    import_files(v, std::move(paths), {});
}

void moments_import_ended(Vexel& v) {
    if (!std::exchange(moments_of(v).find_after_import, false)) return;
    moments_of(v).window_open = true;
    find_moments(v);
}

void open_moments_window(Vexel& v) {
    moments_of(v).window_open = true;
    // Searches only when there is nothing to show and nothing on its way; otherwise the window
    // opens on the earlier list with its ticks kept.
    if (moments_of(v).moments.empty() && !moments_of(v).job && !moments_of(v).find_after_listening) find_moments(v);
}

void close_moments_window(Vexel& v) { moments_of(v).window_open = false; }

void toggle_moment(Vexel& v, std::size_t index) {
    if (index < moments_of(v).chosen.size()) moments_of(v).chosen[index] = !moments_of(v).chosen[index];
}

void preview_moment(Vexel& v, std::size_t index) {
    if (index < moments_of(v).moments.size()) (void)seek_to(v, moments_of(v).moments[index].start);
}

// Ends the writer process, the job, the Shorts waiting on it and the searches still being read,
// but leaves the found moments and their ticks in place.
void stop_moments(Vexel& v) {
    MomentsState& m = moments_of(v);
    stop_child_process(m.writer_child);
    m.cancel->store(true);
    m.job.reset();
    m.pending_export.reset();
    // The flag is cleared before stop_listening, so if that stop is reported through
    // moments_listening_ended no new search begins. Listening is stopped only if the moments were
    // waiting for it; a transcript the person started otherwise goes on.
    const bool waited = std::exchange(m.find_after_listening, false);
    m.find_after_import = false;
    m.finding = 0;
    if (waited) stop_listening(v);
}

void make_moment_shorts(Vexel& v) {
    MomentsState& m = moments_of(v);
    // While files are brought in or listened to, or a job is downloading or finding, the ticks are
    // put aside for later. During close listening or exporting the Shorts are already being made,
    // so a second press does nothing.
    const bool waiting = m.find_after_listening || m.find_after_import;
    if (!waiting && m.job && (m.job->phase == MomentsPhase::Listening || m.job->phase == MomentsPhase::Exporting))
        return;
    if (waiting || m.job) {
        // Kept as start and end times, not as positions in the list, because the running job may
        // rank the moments anew; resume_pending_shorts finds them again by these times.
        std::vector<SecondsRange> picks;
        for (const Moment& moment : ticked_moments(m)) picks.emplace_back(moment.start, moment.end);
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
    // Moments found on a quick listen are heard again closely first; the Shorts follow.
    if (moments_need_close_listen(v)) {
        listen_for_moments(v, std::nullopt);
        return;
    }
    save_moment_projects_then(v, {});
}

void resume_pending_shorts(Vexel& v) {
    MomentsState& m = moments_of(v);
    if (!m.pending_export) return;
    // Taken out and cleared before make_moment_shorts is called below, since that may put new
    // picks aside in the same field.
    const std::vector<SecondsRange> picks = std::move(*m.pending_export);
    m.pending_export.reset();
    std::vector<bool> matches(m.moments.size(), false);
    for (std::size_t i = 0; i < m.moments.size(); ++i)
        matches[i] = std::ranges::any_of(picks, [&](const SecondsRange& r) {
            // Both ends must lie within 0.01 s: a pick of 12.000 to 40.000 matches a moment of
            // 12.004 to 39.995 but not one that starts at 12.020.
            return std::abs(m.moments[i].start - r.first) < 0.01 && std::abs(m.moments[i].end - r.second) < 0.01;
        });
    // If no pick is found in the new list, the ticks it has now are used as they are.
    if (std::ranges::find(matches, true) != matches.end()) m.chosen = std::move(matches);
    make_moment_shorts(v);
}

namespace find_moments_detail {

// The built projects stored through the project store, as the moments' list tells; the saved ones.
std::vector<core::Project> store_moment_projects(Vexel& v, std::vector<core::Project> built) {
    // Each project is saved on its own, so one failure does not hold up the rest: with three built
    // and one failing, saved_count is 2, made_shorts holds two ids and the message says that some
    // were not saved. A project is moved to the result only after its save succeeded.
    MomentsState& m = moments_of(v);
    const std::size_t ticked = built.size();
    std::vector<core::Project> saved;
    for (core::Project& project : built)
        if (project_store_save(store_of(v), project)) saved.push_back(std::move(project));
    m.saved_count = saved.size();
    m.made_shorts.clear();
    for (const core::Project& p : saved) m.made_shorts.push_back(p.id);
    if (saved.size() < ticked) m.message = std::string(shorts_not_saved_text);
    if (!saved.empty()) reload_project_lists(v);
    return saved;
}

}  // namespace find_moments_detail

void save_moment_projects_then(Vexel& v, std::function<void(Vexel&, std::vector<core::Project>)> then) {
    // Each Short is cut from a copy of the whole project and polished: on a long video that is made beside
    // the window, on a view of its own (which puts its project back after each), and the Shorts are stored
    // once they have landed. Compound clips open in the window close first, as the building closes them.
    close_all_compounds(v);
    // The ticked moments are copied at the call, so ticks changed while the Shorts are being built
    // have no effect on them. The building function works on the view it is given, x, and not on
    // v.
    work_beside(
        v, {},
        [ticked = ticked_moments(moments_of(v))](Vexel& x) {
            std::vector<core::Project> built;
            for (const Moment& moment : ticked) built.push_back(build_moment_project(x, moment));
            return std::any(std::move(built));
        },
        [then = std::move(then)](Vexel& x, std::any& found) {
            std::vector<core::Project> saved = find_moments_detail::store_moment_projects(
                x, std::move(std::any_cast<std::vector<core::Project>&>(found)));
            // An empty function is allowed, as make_moment_shorts passes one. Otherwise it runs
            // even when nothing could be saved, and then gets an empty list.
            if (then) then(x, std::move(saved));
        });
}

// Works on the project open in the view and changes it: pauses and hesitations are cut, then, if
// words are left, music is lowered and captions are made.
core::PolishSummary polish_short(Vexel& v) {
    core::PolishSummary summary;
    const std::vector<float> envelope = timeline_loudness(v);
    std::vector<std::pair<double, double>> ranges =
        core::find_silences(envelope, 20.0, core::SilenceParams{0.6, 0.12, -38.0f});
    // Ranges under 0.05 s are dropped before they are counted, so a 0.03 s gap is neither cut nor
    // part of summary.pauses.
    std::erase_if(ranges, [](const auto& r) { return r.second - r.first < 0.05; });
    summary.pauses = ranges.size();
    const std::vector<core::TimelineWord> words = core::timeline_words(project_of(v));
    std::vector<std::pair<double, double>> fillers;
    for (const core::FillerHit& hit : core::find_filler_words(words)) {
        // Only hesitations go unasked; "like" and "you know" can be meant.
        if (!hit.optional) fillers.push_back(core::word_cut_span(words, hit.first, hit.last));
    }
    fillers = snap_cuts_to_quiet(v, std::move(fillers));
    summary.fillers = fillers.size();
    // Pauses and fillers were both measured on the uncut timeline, so they go into one cut
    // together. Cutting one set first would shift the times of the other.
    ranges.insert(ranges.end(), fillers.begin(), fillers.end());
    if (!ranges.empty()) summary.removed = edit_with_undo_cut_ranges(v, ranges);
    // The words are read again because the cut has changed the timeline. Without speech there is
    // nothing to caption and the music keeps its volume.
    if (!core::timeline_words(project_of(v)).empty()) {
        std::vector<std::string> music;
        for (const auto& [id, clip] : project_of(v).clips) {
            const auto* media = clip.get_if<core::MediaClip>();
            // Only music louder than 0.25 is touched: 0.8 comes down to 0.25, while 0.2 stays and
            // is not raised. The ids are gathered first and changed in a single edit.
            if (media != nullptr && core::is_music_clip(project_of(v), clip) && media->volume > 0.25)
                music.push_back(id);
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
    // Counts the caption clips the project has now, so any that were there before the polish are
    // included.
    summary.captions = static_cast<std::uint64_t>(std::ranges::count_if(project_of(v).clips, [](const auto& entry) {
        return entry.second.template get_if<core::CaptionClip>() != nullptr;
    }));
    (void)seek_to(v, 0.0);
    timeline_of(v).pending_fit = true;
    return summary;
}

core::Project build_moment_project(Vexel& v, const Moment& moment) {
    close_all_compounds(v);
    // polish_short works on the project in the view, so the Short takes its place there for a
    // while. What the view held is set aside here and put back below; any further view state that
    // polishing comes to change must be added to both lists.
    core::Project kept_project = project_of(v);
    // An empty history stands in during the build, so the edits made to the Short never show up
    // among the person's own undo steps.
    UndoStack kept_history = std::exchange(history_of(v), UndoStack{});
    const std::optional<std::string> kept_selected = selection_of(v).selected_clip;
    const std::vector<std::string> kept_also = selection_of(v).also_selected;
    const double kept_playhead = playhead_of(v);
    const float kept_zoom = timeline_of(v).timeline_zoom;
    const float kept_scroll_x = timeline_of(v).timeline_scroll_x;
    const bool kept_fit = timeline_of(v).pending_fit;
    const std::uint64_t kept_revision = project_revision_of(v);
    const std::uint64_t kept_saved = save_of(v).saved_revision;
    const std::optional<std::string> kept_caption_error = captions_of(v).caption_error;

    core::Project doc = project_of(v);
    // A new id makes the Short a project of its own, apart from the one it was copied from.
    doc.id = core::new_id();
    doc.name = find_moments_detail::without_trailing_ellipsis(moment.title);
    doc.created_at = now_iso8601_of(v);
    doc.updated_at = doc.created_at;
    for (std::string_view key : {"projectFile", "view", "markIn", "markOut"}) (void)doc.extra.remove(key);
    // The end is cut before the beginning, because moment.end is a time on the uncut timeline. For
    // a moment from 30 to 75 in a 120 s project, 75 to 121 goes first and then 0 to 30, which
    // leaves 45 s. The extra second makes the range reach past the last clip.
    const std::pair<double, double> after{moment.end, core::duration(doc) + 1.0};
    (void)core::cut_ranges(doc, std::span(&after, 1));
    const std::pair<double, double> before{0.0, moment.start};
    if (moment.start > 0.0) (void)core::cut_ranges(doc, std::span(&before, 1));
    // A Short is a full tall picture, as Make my Short frames it: the main track's clips that still
    // have the plain fit fill the frame instead of standing letterboxed in it.
    if (const std::optional<std::string> main = core::main_track_id(doc))
        for (const std::string& id : core::track_clip_ids(doc, *main))
            if (auto* m = doc.clips.at(id).get_if<core::MediaClip>(); m != nullptr && m->transform.scale == 1.0)
                m->transform.scale = core::fill_frame_scale(doc, *m);
    project_of(v) = std::move(doc);
    // The selection names clips of the whole project, and some of those may be gone from the
    // Short.
    selection_of(v).selected_clip.reset();
    selection_of(v).also_selected.clear();
    (void)polish_short(v);
    // The finished Short must be moved out before the next line puts the person's project back in
    // its place.
    core::Project result = std::move(project_of(v));

    project_of(v) = std::move(kept_project);
    history_of(v) = std::move(kept_history);
    selection_of(v).selected_clip = kept_selected;
    selection_of(v).also_selected = kept_also;
    playhead_of(v) = kept_playhead;
    timeline_of(v).timeline_zoom = kept_zoom;
    timeline_of(v).timeline_scroll_x = kept_scroll_x;
    timeline_of(v).pending_fit = kept_fit;
    project_revision_of(v) = kept_revision;
    save_of(v).saved_revision = kept_saved;
    captions_of(v).caption_error = kept_caption_error;
    // Comes last, when the project and the playhead are the person's again, so the sound starts
    // from those and not from the Short.
    undo_detail::restart_sound(v);
    return result;
}

// Works out everything the sheet shows from the state alone and changes nothing. Waiting for an
// import or for listening goes before a job in the status text, and early marks the stages in
// which a press can still be put aside.
MomentsSheetLook moments_sheet_look(const MomentsState& m) {
    MomentsSheetLook look;
    look.ticked = ticked_moments(m).size();
    look.preparing = m.find_after_listening || m.find_after_import;
    look.working = look.preparing || m.job.has_value();
    look.early = look.preparing ||
                 (m.job && (m.job->phase == MomentsPhase::Downloading || m.job->phase == MomentsPhase::Finding));
    // A step of nothing still divides by one.
    const auto part = [](std::uint64_t done, std::uint64_t total) {
        return static_cast<double>(done) / static_cast<double>(std::max<std::uint64_t>(total, 1));
    };
    if (look.preparing) {
        look.status = "Getting the video ready and listening to it…";
    } else if (m.job) {
        const MomentsJob& j = *m.job;
        switch (j.phase) {
        case MomentsPhase::Downloading:
            look.status = fmt::format("Downloading a model (once)… {:.0f}%", j.fraction * 100.0);
            look.fraction = j.fraction;
            break;
        case MomentsPhase::Finding:
            // done counts finished steps, so the text adds one for the step under way: with done 2
            // of 8 it reads "3 of 8" while the bar stands at 0.25.
            look.status =
                fmt::format("Finding the best moments… {} of {}. You can stop any time.", j.done + 1, j.total);
            look.fraction = part(j.done, j.total);
            break;
        case MomentsPhase::Listening:
            look.status = fmt::format("Listening closely to the moments you ticked, for their captions… {} of {}",
                                      j.done + 1, j.total);
            look.fraction = part(j.done, j.total);
            break;
        case MomentsPhase::Exporting:
            look.status = fmt::format("Exporting Short {} of {}…", j.done + 1, j.total);
            // The share of the current Short is added to the finished ones: one done, the second
            // half through, four in all gives (1 + 0.5) / 4 = 0.375.
            look.fraction =
                (static_cast<double>(j.done) + j.fraction) / static_cast<double>(std::max<std::uint64_t>(j.total, 1));
            break;
        }
        if (look.fraction) look.fraction = std::clamp(*look.fraction, 0.0, 1.0);
    }
    look.offer_export = look.ticked > 0 && !look.working;
    // Once a press is put aside its count comes from the stored picks, so later changes to the
    // ticks do not alter the label. The return skips the ordinary label and tip below.
    if (m.pending_export) {
        look.make_label = fmt::format("Making {} when titles are done…", m.pending_export->size());
        look.make_tip = "Your Shorts are made as soon as the titles are written. Stop cancels.";
        look.make_opacity = 0.75f;
        return look;
    }
    look.make_label = look.ticked == 0   ? std::string("Make Shorts")
                      : look.ticked == 1 ? std::string("Make 1 Short")
                                         : fmt::format("Make {} Shorts", look.ticked);
    // Goes with make_moment_shorts, which turns a press away while close listening or exporting
    // runs; a change to one of them needs the other.
    const bool allowed = !look.working || look.early;
    look.make_clicks = look.ticked > 0 && allowed;
    look.make_tip = look.ticked == 0 ? "Tick the moments you want first."
                    : !allowed       ? "Wait for these to be made."
                    : look.make_clicks && look.early
                        ? "Click now and they're made as soon as the titles are written."
                        : "Each becomes a project on the Home screen, to open and fine-tune.";
    if (!look.make_clicks) look.make_opacity = 0.45f;
    return look;
}

// Quick look is tested first, as it needs no model and so no word about a download. Megabytes are
// divided by 1024 and shown to one decimal, so 2560 reads as 2.5 GB.
std::string moments_footer_note(bool quick_look, bool model_downloaded, std::uint32_t size_mb) {
    if (quick_look)
        return "Quick look: picked by a simple score, so it is instant but rougher. Done on your computer. Nothing is "
               "uploaded.";
    if (model_downloaded) return "Done on your computer. Nothing is uploaded.";
    return fmt::format(
        "Done on your computer. Nothing is uploaded. The first time, it downloads a helper ({:.1f} GB); after that it "
        "works offline.",
        static_cast<double>(size_mb) / 1024.0);
}

void moments_wait_ended(Vexel& v, std::string_view why, bool refused) {
    // A refusal drops the wait for listening without a message from here. A wait for an import is
    // still reported, with the window opened on the reason.
    if (refused) moments_of(v).find_after_listening = false;
    const bool listening_for_moments = std::exchange(moments_of(v).find_after_listening, false);
    const bool importing_for_moments = std::exchange(moments_of(v).find_after_import, false);
    const ShortStep short_at = moments_of(v).short_step;
    if (listening_for_moments || importing_for_moments) {
        moments_of(v).window_open = true;
        moments_of(v).message = std::string(why);
    }
    if (listening_for_moments || importing_for_moments) set_status_str(v, why);
    // The Short's reason stays on the status line, with what was done and what was not, until closed.
    if (short_at != ShortStep::None) short_maker_failed(v, short_at, why);
}

// Both answers start the search again from the beginning. The first goes on with the settings as
// they are, the second goes on without the writer.
DownloadFollowUp find_moments_download_follow_up() {
    return {
        [](Vexel& v, const PendingDownload&) { find_moments(v); },
        [](Vexel& v, const PendingDownload&) {
            // Without the writer the moments stand on the word-list score, as a Quick look picks them.
            const bool quick_look = std::exchange(moments_of(v).quick_look, true);
            find_moments(v);
            // Can be put back at once although the reading may land later, because find_moments
            // has already copied the value for its landing.
            moments_of(v).quick_look = quick_look;
        },
    };
}

}  // namespace app
