// The steps that work on the whole timeline: removing time, chapters, bleeps, markers, the playhead,
// picking a main-track clip, tracks and the frame shape.
#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/assistant/step_handlers.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/forms/text_ops.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/step_targets.hpp"
#include "core/ops/transcript.hpp"
#include "core/passes/moments.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app::step_handlers {

namespace timeline_steps {

using core::ChatAction;
using R = std::optional<StepResult>;
using Ranges = std::vector<std::pair<double, double>>;

// Used by the steps that find their place by spoken words. Shorten words its own reply, because
// there the person also needs to hear why words matter.
inline constexpr std::string_view need_words_reply =
    "I need the words first. Say “add captions”, and then ask me again.";

StepResult refuse(std::string_view text) { return StepResult::refusal(text); }

// The main track's length after cutting the ranges from a copy.
double length_after_cut(const core::Project& project, const Ranges& ranges) {
    // A full copy, so the real project and its undo history stay untouched while the result is
    // measured. Callers use the figure to refuse a cut before making it.
    core::Project trial = project;
    (void)core::cut_ranges(trial, ranges);
    return core::main_track_end(trial);
}

// "3.0 s from Layer 1 and 3.0 s from Audio 1": what a cut takes out of each track, in track order.
std::string time_removed_per_track(const core::Project& project, const Ranges& ranges) {
    // Must be given the project as it is before the cut, since it measures how much of each clip
    // lies inside the ranges. An empty string means no track loses a noticeable amount.
    std::vector<std::string> parts;
    for (const core::Track& track : project.tracks) {
        double taken = 0.0;
        for (const auto& [id, clip] : project.clips) {
            if (clip.track_id() != track.id) continue;
            const double a = clip.start();
            const double b = a + clip.duration();
            // The overlap of clip and range: a clip from 4 to 10 and a range from 8 to 12 give 10
            // - 8 = 2 s. When they don't meet the difference is negative and counts as 0. Ranges
            // that overlap each other would have their shared time counted twice.
            for (const auto& [s, e] : ranges) taken += std::max(0.0, std::min(b, e) - std::max(a, s));
        }
        // Tracks that lose less than 0.04 s are left out, so the reply doesn't list a track with
        // “0.0 s”.
        if (taken >= 0.04)
            parts.push_back(fmt::format("{:.1f} s from {}", taken, track.name.empty() ? "a track" : track.name));
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last joint gets “and”, the earlier ones a comma: “A”, “A and B”, “A, B and C”.
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

// Lower case, only letters, digits and apostrophes: the marks a recogniser writes around a word go.
std::string reduced_word(std::string_view word) { return core::keep_alnum_apostrophe(base::to_lower(word)); }

// The ending for a counted noun: nothing for 1, “s” for the rest, 0 included.
std::string plural(std::size_t n) { return n == 1 ? "" : "s"; }

// The whole-number part of a step's number, negative as 0.
std::size_t count_of(double x) { return x > 0 && std::isfinite(x) ? static_cast<std::size_t>(x) : 0; }

// The steps that find their place by words or times. They collect ranges and test them against p
// first, and edit last. Since p refers to the open project and isn't a copy, figures for the reply
// that describe the state before a cut have to be taken before the edit call.
R cut_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const core::Project& p = project_of(v);
    switch (step.a) {
    case ChatAction::Fillers: {
        const std::vector<core::TimelineWord> words = core::timeline_words(p);
        if (words.empty()) return refuse(need_words_reply);
        if (core::any_locked_track_with_clips(p)) return refuse(track_locked_reply);
        const std::vector<core::FillerHit> hits = core::find_filler_words(words);
        if (hits.empty()) return refuse("I didn't hear any ums or uhs.");
        Ranges ranges;
        // A hit names its first and last word by index, both included, so a filler of several
        // words becomes one range from the start of the first to the end of the last.
        for (const core::FillerHit& hit : hits) ranges.emplace_back(words[hit.first].start, words[hit.last].end);
        std::ranges::stable_sort(ranges, {}, &std::pair<double, double>::first);
        const double before = core::main_track_end(p);
        const double after = length_after_cut(p, ranges);
        // Written as a negated comparison so that a result that isn't a number is refused too.
        if (!(before - after >= 0.04)) return refuse("Nothing was cut.");
        edit_with_undo_cut_ranges(v, ranges);
        // The seconds are what the main track really lost in the trial cut, not the sum of the
        // ranges.
        return StepResult::answer(
            fmt::format("Cut {} um/uh sound{} ({:.1f} seconds)", hits.size(), plural(hits.size()), before - after));
    }
    case ChatAction::Shorten: {
        // Targets under 5 seconds, and ones that aren't a number, get the same reply as a missing
        // one.
        if (!step.v || !(*step.v >= 5)) return refuse("Tell me how long, for example “make it 30 seconds”.");
        const double wanted = *step.v;
        const std::vector<core::TimelineWord> words = core::timeline_words(p);
        if (words.empty())
            return refuse(
                "I choose the strongest parts by what is said, so I need the words first. Say “add captions”, and then "
                "ask me again.");
        if (core::any_locked_track_with_clips(p)) return refuse(track_locked_reply);
        const double length = core::main_track_end(p);
        // A video at most one second over the target counts as short enough: with 30 wanted, 30.8
        // is refused and reported as 31 seconds.
        if (length <= wanted + 1)
            return refuse(
                fmt::format("The video is already only {:.0f} second{}.", length, std::lround(length) == 1 ? "" : "s"));
        const Ranges kept = core::best_parts_for_length(words, wanted);
        if (kept.empty()) return refuse("I couldn't find parts to keep.");
        Ranges ranges;
        // Turns the parts to keep into the gaps to cut. Keeping 5–12 and 20–30 of a 40 s track
        // gives the cuts 0–5, 12–20 and 30–40. This relies on the parts coming in order of their
        // start; a part listed late would already lie inside a cut.
        double cursor = 0.0;
        for (const auto& [start, end] : kept) {
            // Gaps of 0.04 s or less are not cut, so parts that nearly touch stay joined.
            if (start > cursor + 0.04) ranges.emplace_back(cursor, start);
            // The cursor moves only forward, so a part that lies inside an earlier one can't pull
            // it back and cause kept time to be cut.
            if (end > cursor) cursor = end;
        }
        if (length > cursor + 0.04) ranges.emplace_back(cursor, length);
        const double after = length_after_cut(p, ranges);
        // Refuses a cut that would remove almost nothing, and one that would overshoot: with 30
        // seconds wanted, a result under 15 is turned down. The project hasn't been touched yet at
        // this point.
        if (after >= length - 0.04 || after < wanted * 0.5)
            return refuse("I couldn't find a good way to make it that length.");
        edit_with_undo_cut_ranges(v, ranges);
        return StepResult::answer(fmt::format(
            "Shortened the video from {:.0f} to about {:.0f} seconds, keeping the strongest parts of what is said",
            length, after));
    }
    case ChatAction::CutRange:
    case ChatAction::KeepRange: {
        // A range the person names by its times is the whole video's, every track counted.
        const double length = core::duration(p);
        if (!(length > 0)) return refuse("There is no video on the timeline yet.");
        if (core::any_locked_track_with_clips(p)) return refuse(track_locked_reply);
        // The parse serves only to tell unreadable text from a readable range; video_range_cuts
        // gets the same text again and works out the actual cuts.
        if (std::holds_alternative<core::RangeInvalid>(core::parse_range_text(step.s)))
            return refuse("Tell me which part, for example “cut from 5 to 10 seconds” or “cut the first 10 seconds”.");
        const Ranges ranges = core::video_range_cuts(p, step.s, step.a == ChatAction::KeepRange);
        // The text was readable, so an empty list has another cause: for keep, nothing lies
        // outside the range; for cut, the range misses the video.
        if (ranges.empty()) {
            if (step.a == ChatAction::KeepRange) return refuse("That is the whole video, so nothing would change.");
            return refuse(fmt::format("The video is only {:.1f} seconds long, so there is nothing there.", length));
        }
        // Measured before the edit, because afterwards the clips in p would already be shortened.
        const std::string removed = time_removed_per_track(p, ranges);
        // Ranges can fall where no track has a clip, and then there is nothing to take out.
        if (removed.empty()) return refuse("Nothing was cut.");
        // Calls cut_ranges itself in order to pass the music choice: music is cut with the other
        // tracks, in line with a range that counts for the whole video.
        edit_with_undo(
            v, [&](core::Project& doc) { (void)core::cut_ranges(doc, ranges, core::MusicInCut::CutLikeTheRest); });
        return StepResult::answer(fmt::format("{}: {}", plan, removed));
    }
    case ChatAction::Chapters: {
        // The outcome comes back through the edit state, not as a return value. A successful
        // search resets chapter_error, so an error seen next belongs to this search and not to an
        // earlier one.
        find_chapters(v);
        if (edit_of(v).chapter_error) return StepResult::refusal(*edit_of(v).chapter_error);
        const std::size_t put = edit_with_undo_chapters(v);
        if (put == 0) return refuse("I couldn't find where one part ends and the next begins.");
        return StepResult::answer(fmt::format("Put {} chapter marker{} on the timeline", put, plural(put)));
    }
    case ChatAction::Bleep: {
        const std::string wanted = reduced_word(step.s);
        // Also needed for the comparison below: an empty wanted word would match each transcript
        // word that reduces to nothing.
        if (wanted.empty()) return refuse("Tell me which word to bleep.");
        const std::vector<core::TimelineWord> words = core::timeline_words(p);
        if (words.empty()) return refuse(need_words_reply);
        Ranges said;
        // Whole words are compared after both sides are reduced, so “Hello,” matches “hello” but
        // “cat” doesn't match “cats”.
        for (const core::TimelineWord& w : words)
            if (reduced_word(w.text) == wanted) said.emplace_back(w.start, w.end);
        if (said.empty()) return StepResult::refusal(fmt::format("I didn't hear “{}” in the video.", step.s));
        std::size_t bleeped = 0;
        // Only bleeps that were really added are counted, so the reply can give a smaller number
        // than the times the word was heard.
        for (const auto& range : said)
            if (edit_with_undo_add_bleep(v, range, range.first)) ++bleeped;
        if (bleeped == 0) return refuse("Nothing was bleeped.");
        return StepResult::answer(fmt::format("Bleeped out “{}” {} time{}", step.s, bleeped, plural(bleeped)));
    }
    // Empty, not a refusal, so that timeline_action goes on to place_action.
    default: return std::nullopt;
    }
}

R place_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    const std::optional<double>& n = step.v;
    const std::string& s = step.s;
    switch (step.a) {
    case ChatAction::Marker: {
        // Without a number the marker goes where the playhead stands.
        const double t = n.value_or(playhead_of(v));
        const double length = core::duration(project_of(v));
        if (!(t >= 0 && t <= length + 0.01))
            return StepResult::refusal(fmt::format("The video is only {:.1f} seconds long.", length));
        // The marker edit takes no time and is steered by the playhead, so the playhead is moved
        // to t for the call and put back afterwards. The person's place on the timeline stays the
        // same.
        const double playhead = playhead_of(v);
        playhead_of(v) = t;
        edit_with_undo_add_marker(v);
        playhead_of(v) = playhead;
        return StepResult::answer(fmt::format("Put a marker at {:.1f} seconds", t));
    }
    case ChatAction::GoTo: {
        if (!n) return refuse("Tell me where, for example “go to 12 seconds”.");
        const double length = core::duration(project_of(v));
        // A time past the end is refused, with 0.01 s of slack for rounding, while a negative one
        // is raised to 0 in the seek below.
        if (!(*n <= length + 0.01))
            return StepResult::refusal(fmt::format("The video is only {:.1f} seconds long.", length));
        (void)seek_to(v, std::max(*n, 0.0));
        return StepResult::answer(plan);
    }
    case ChatAction::Select: {
        const std::optional<std::string> main = core::main_track_id(project_of(v));
        const std::vector<std::string> ids =
            main ? core::track_clip_ids(project_of(v), *main) : std::vector<std::string>{};
        // Past this line the list is empty only for “none”, so the ids.size() - 1 in the branches
        // below can't wrap around.
        if (ids.empty() && s != "none") return refuse("There are no clips on the timeline yet.");
        // The position on the main track to step from: the selected clip if it is on that track,
        // else the clip under the playhead. It stays empty when neither applies.
        std::optional<std::size_t> at;
        if (selection_of(v).selected_clip) at = core::position_of_id(ids, *selection_of(v).selected_clip);
        if (!at) {
            const double t = playhead_of(v);
            for (std::size_t i = 0; i < ids.size() && !at; ++i) {
                const core::Clip& c = project_of(v).clips.at(ids[i]);
                if (c.start() <= t && t < c.start() + c.duration()) at = i;
            }
        }
        // Set only by the branches that settle on one clip; “all” and “none” change the selection
        // themselves and leave it empty.
        std::optional<std::size_t> pick;
        if (s == "all") {
            select_all(v);
        } else if (s == "none") {
            clear_selection(v);
        } else if (s == "first") {
            pick = 0;
        } else if (s == "last") {
            pick = ids.size() - 1;
        } else if (s == "next") {
            // With three clips and the third in hand, 2 + 1 reaches the size and is refused. With
            // no clip to step from, next begins at the first clip and previous at the last.
            if (at && *at + 1 >= ids.size()) return refuse("That is the last clip.");
            pick = at ? *at + 1 : 0;
        } else if (s == "previous") {
            if (at && *at == 0) return refuse("That is the first clip.");
            pick = at ? *at - 1 : ids.size() - 1;
        } else if (s == "playhead") {
            if (!at) return refuse("There is no clip under the playhead.");
            pick = at;
        } else if (s == "clip") {
            if (!n) return refuse("Which clip? For example “select the third clip”.");
            // People count from 1 and the list from 0. A fraction is cut off, so 2.9 means the
            // second clip, and 0 or a negative number is refused.
            const std::size_t k = count_of(*n);
            if (k == 0 || k > ids.size())
                return StepResult::refusal(ids.size() == 1 ? std::string("There is only 1 clip.")
                                                           : fmt::format("There are only {} clips.", ids.size()));
            pick = k - 1;
        } else {
            return refuse("Tell me which clip: the first, the last, the next, or a number.");
        }
        if (pick) select_only(v, ids[*pick]);
        return StepResult::answer(plan);
    }
    case ChatAction::Track: {
        // With no number, the track is the one the clip in hand is on ("lock the music track" picks the music).
        std::optional<double> place = n;
        // The fallback stores i + 1, the same count from 1 a person would say, so both ways go
        // through the range check below.
        if (!place)
            if (const std::vector<std::string> picked = selected_clip_ids(v); !picked.empty())
                for (std::size_t i = 0; i < project_of(v).tracks.size(); ++i)
                    if (project_of(v).tracks[i].id == project_of(v).clips.at(picked.front()).track_id())
                        place = static_cast<double>(i + 1);
        if (!place) return refuse("Which track? For example “mute track 2” (counting from the top).");
        const std::size_t k = count_of(*place);
        if (k == 0 || k > project_of(v).tracks.size())
            return StepResult::refusal(project_of(v).tracks.size() == 1
                                           ? std::string("There is only 1 track.")
                                           : fmt::format("There are only {} tracks.", project_of(v).tracks.size()));
        if (!core::is_one_of(core::ChatList::TrackActions, s)) return refuse("Tell me: mute, lock or hide.");
        // Copied out, so the id stays valid whatever the edit does to the track list.
        const std::string id = project_of(v).tracks[k - 1].id;
        edit_with_undo_track_flags(v, id, s);
        return StepResult::answer(plan);
    }
    case ChatAction::AddTrack: {
        if (!edit_with_undo_add_track(v, s)) return refuse(which_track_kind_text);
        return StepResult::answer(plan);
    }
    case ChatAction::Format: {
        std::optional<core::FrameFormat> format;
        if (s == "9:16") format = core::FrameFormat::Portrait;
        else if (s == "1:1") format = core::FrameFormat::Square;
        else if (s == "4:5") format = core::FrameFormat::Feed;
        else if (s == "16:9") format = core::FrameFormat::Landscape;
        else return refuse("Tell me the shape: vertical (9:16), square (1:1) or widescreen (16:9).");
        const core::JsonValue* undecided = project_of(v).extra.find("formatUndecided");
        // True only when the project holds the flag with the value true. Then choosing the shape
        // it already has still goes through, instead of being refused as no change.
        const bool open = undecided != nullptr && undecided->if_bool() == true;
        if (project_of(v).settings.aspect == *format && !open) return refuse("It already has that shape.");
        set_frame_format(v, *format);
        return StepResult::answer(plan);
    }
    default: return std::nullopt;
    }
}

}  // namespace timeline_steps

std::optional<StepResult> timeline_action(Vexel& v, const core::ChatStep& step, const std::string& plan) {
    // A refusal is a filled result too, so it ends the step here; only an action that cut_action
    // doesn't know reaches place_action.
    if (auto r = timeline_steps::cut_action(v, step, plan)) return r;
    return timeline_steps::place_action(v, step, plan);
}

}  // namespace app::step_handlers
