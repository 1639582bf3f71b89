// Seeded edit sequences: every command here, Undo, Redo and assistant groups, over varied projects, with
// the history and project invariants checked after every step. A failure prints the seed and the
// shortest step list found that still fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/vexel/assistant/assistant_undo.hpp"
#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/tests/edit/undo_sequence_steps.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/compound.hpp"
#include "core/ids.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/transcript.hpp"
#include "core/tests/ops_support.hpp"
#include "app/tests/probes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace undo_sequence_test {
namespace {

using namespace opstest;
using opstest::media;  // the media namespace shares the name

// Draws a list of random steps from a seed, plays it on a view over one of three fixture projects,
// and checks the project, history, locked clips and selection after each step. The view carries
// the state from step to step, while text models of the undo and redo lists run beside it. The
// first broken rule ends the run with a message. The list is then replayed with pieces taken out
// while the message stays the same, so a run must depend on nothing but its seed and its steps.
enum class Op : std::uint8_t {
    Select,
    Playhead,
    Split,
    Insert,
    AddAtPlayhead,
    Marker,
    MarkIn,
    MarkOut,
    ClearInOut,
    CutReviewed,
    Reverse,
    Rewind,
    RenameProject,
    RenameTrack,
    RemoveTransition,
    Bleep,
    BleepSound,
    BleepMute,
    BleepMask,
    DefaultSound,
    BleepWords,
    Chapters,
    AddLayer,
    RangeEffect,
    RemoveLayer,
    Volume,
    Magnet,
    TrackFlags,
    AddTrack,
    CutRanges,
    Animate,
    Beats,
    ClearBeats,
    DeleteMarker,
    CloseGap,
    BlurFill,
    ShiftForSync,
    Title,
    Freeze,
    Undo,
    Redo,
    GroupBegin,
    GroupEnd,
    GroupUndo,
    Guarded,
    Unguarded,
    OpenCompound,
    CloseCompound,
    AssistantUndo,
    Pin,
    Podcast,
    // Not a step. It must stay last, because generate takes remainders by it and the name table is
    // measured against it.
    Count
};

// Indexed by the value of Op, so the names must stand in the order of the enum. The assertion
// below compares only the lengths: two swapped names would compile and mislabel failures.
constexpr const char* op_names[] = {"Select",     "Playhead",     "Split",         "Insert",        "AddAtPlayhead",
                                    "Marker",     "MarkIn",       "MarkOut",       "ClearInOut",    "CutReviewed",
                                    "Reverse",    "Rewind",       "RenameProject", "RenameTrack",   "RemoveTransition",
                                    "Bleep",      "BleepSound",   "BleepMute",     "BleepMask",     "DefaultSound",
                                    "BleepWords", "Chapters",     "AddLayer",      "RangeEffect",   "RemoveLayer",
                                    "Volume",     "Magnet",       "TrackFlags",    "AddTrack",      "CutRanges",
                                    "Animate",    "Beats",        "ClearBeats",    "DeleteMarker",  "CloseGap",
                                    "BlurFill",   "ShiftForSync", "Title",         "Freeze",        "Undo",
                                    "Redo",       "GroupBegin",   "GroupEnd",      "GroupUndo",     "Guarded",
                                    "Unguarded",  "OpenCompound", "CloseCompound", "AssistantUndo", "Pin",
                                    "Podcast"};
static_assert(std::size(op_names) == static_cast<std::size_t>(Op::Count));

// One random step. The generator gives a from 0 to 16 or not a number, b from 0 to 3, and n over
// all 32 bits. What each means depends on the operation, and many operations ignore some of them.
struct Step {
    Op op = Op::Select;
    double a = 0.0;  // a time or fraction, now and then not a number
    double b = 0.0;
    std::uint32_t n = 0;  // picks among what the project holds
};

// The stream prints six significant digits, so 3.1415926 shows as 3.14159. A printed step is for
// reading; an exact replay needs the seed.
std::string describe(const Step& s) {
    std::ostringstream o;
    o << op_names[static_cast<int>(s.op)] << "(" << s.a << ", " << s.b << ", " << s.n << ")";
    return o.str();
}

// ----- fixtures -----

core::Project fixture(std::uint32_t which) {
    // The variants differ in what tends to break edits. 0 has no bleep track at the start, 1 locks
    // a2 and has no transcript, and 2 is magnetic and locks the audio track inside the compound.
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text),        track("ov", TrackKind::Video),
                track("lk", TrackKind::Video, true), track("main", TrackKind::Video),
                track("a1", TrackKind::Audio),       track("a2", TrackKind::Audio, which == 1)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 12.0));
    p.assets.emplace("img", asset("img", AssetKind::Image, 0.0, false));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 3.0));
    // A key with a made-up name, here and on the clips below, so that a reader or writer that
    // drops such keys fails the round trip in check_project.
    p.extra.set("futureKey", core::JsonValue(core::JsonObject{{"kept", core::JsonValue(true)}}));
    p.settings.magnetic = which == 2;
    double t = 0.0;
    // Lays four picture and sound pairs end to end with lengths 2, 3, 4 and 5, so they start at 0,
    // 2, 5 and 9 and end at 14. Random times reach 16, so some steps fall past the last of them.
    // Each pair shares a link id, which lets edits of one half reach the other.
    for (int i = 0; i < 4; ++i) {
        core::MediaClip pic = media("m" + std::to_string(i), "main", t, 2.0 + i);
        core::MediaClip snd = media("s" + std::to_string(i), "a1", t, 2.0 + i);
        pic.link_id = snd.link_id = "L" + std::to_string(i);
        pic.extra.set("someday", core::JsonValue(i));
        if (i == 1) pic.transition_in = core::JsonValue(core::JsonObject{{"kind", core::JsonValue(2)}});
        put(p, pic);
        put(p, snd);
        t += 2.0 + i;
    }
    // Clips on locked tracks give check_locked something to compare. lock2 counts as locked only
    // in variant 1, where a2 is locked.
    put(p, media("lock1", "lk", 1.0, 3.0));
    put(p, media("lock2", "a2", 0.5, 2.0));
    put(p, media("over", "ov", 3.0, 2.0));
    // A compound clip whose content holds a linked pair and a locked track.
    p.assets.emplace("compound:K", asset("compound:K", AssetKind::Video, 3.0, which != 0));
    // Runs from 6 to 9 on the track where "over" ends at 5, so the fixture itself has no overlap.
    // OpenCompound looks this clip up by its id.
    put(p, media("cmp", "ov", 6.0, 3.0, "compound:K"));
    core::CompoundTimeline inner;
    inner.name = "Compound 1";
    inner.tracks = {track("ov", TrackKind::Video), track("ka", TrackKind::Audio, which == 2)};
    core::MediaClip k1 = media("k1", "ov", 0.0, 1.5);
    core::MediaClip k2 = media("k2", "ka", 0.0, 1.5);
    k1.link_id = k2.link_id = "KL";
    inner.clips = {k1, k2, media("k3", "ov", 1.5, 1.5)};
    core::store_project_compound(p, "K", inner);
    put(p, text("title", "t1", 1.0, 2.0));
    core::CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "t1";
    cap.start = 4.0;
    cap.duration = 2.0;
    cap.words = {core::CaptionWord{"hello", 0.0, 0.8, {}}, core::CaptionWord{"there", 0.9, 1.6, {}}};
    put(p, cap);
    // Without this block, variant 0 lets the bleep commands start from a project that has no bleep
    // track or clip.
    if (which != 0) {
        core::Track bleeps = track("bt", TrackKind::Text);
        bleeps.name = "Bleeps";
        p.tracks.insert(p.tracks.begin(), bleeps);
        core::BleepClip b;
        b.id = "bl";
        b.track_id = "bt";
        b.start = 2.0;
        b.duration = 0.5;
        put(p, b);
    }
    if (which != 1) {
        // Spoken words, so edits that move them rebuild the automatic captions and move word-bound bleeps.
        std::vector<core::TranscriptWord> words;
        // A word each half second, 0.3 long, with a full stop on each fifth: i = 4 gives "w4."
        // from 2.0 to 2.3. The last one ends at 11.8, inside the 12 seconds of the asset.
        for (int i = 0; i < 24; ++i)
            words.push_back({"w" + std::to_string(i) + (i % 5 == 4 ? "." : ""), i * 0.5, i * 0.5 + 0.3});
        core::words_to_json(p, "v", words, "en");
    }
    // One plain marker with an extra key and one flagged as a beat, so both sorts are there from
    // the first step.
    p.markers.push_back(core::Marker{"mk", 2.5, "Marker 1", "#ffb020", {{"note", core::JsonValue("x")}}});
    p.markers.push_back(core::Marker{"bt1", 3.0, "Beat", "#ffb020", {{"beat", core::JsonValue(true)}}});
    return p;
}

// ----- running -----

template <class T>
const T& pick(const std::vector<T>& xs, std::uint32_t n) {
    // The list must not be empty, as a remainder by zero is undefined. Callers that pick among
    // clips or markers check first; those that pick a track rely on the project having at least
    // one.
    return xs[n % xs.size()];
}

// Copies the ids, so they stay usable while a command adds or removes clips.
std::vector<std::string> clip_ids(const core::Project& p) {
    std::vector<std::string> out;
    for (const auto& [id, c] : p.clips) out.push_back(id);
    return out;
}

// Names the steps that are not edits. For all others run demands that the revision moves exactly
// when the project changes, by one at most, so a new operation is held to that rule unless it is
// listed here.
bool is_edit(Op op) {
    return op != Op::Select && op != Op::Playhead && op != Op::Undo && op != Op::Redo && op != Op::GroupBegin &&
           op != Op::GroupEnd && op != Op::GroupUndo && op != Op::OpenCompound && op != Op::CloseCompound &&
           op != Op::AssistantUndo;
}

// The assistant chat as the undo sees it: a mark for each request that ended.
using Chat = std::vector<std::optional<app::AssistantRequestMark>>;

// Plays one step through the same commands for all callers. Results that a command returns are
// dropped, since run judges the step by the state it leaves. The ids are those from before the
// step. Only GroupEnd adds to the chat, and only AssistantUndo reads it.
void apply(app::Vexel& v, const Step& s, Chat& chat) {
    const auto ids = clip_ids(project_of(v));
    const double t = s.a;
    switch (s.op) {
    case Op::Select:
        selection_of(v) = {};
        if (!ids.empty()) selection_of(v).selected_clip = pick(ids, s.n);
        // The second pick may land on the primary clip again: with 13 clips and n = 21, both 21
        // and 21 / 3 + 1 = 8 give index 8. Commands must cope with such a selection.
        if (s.n % 3 == 0 && ids.size() > 1) selection_of(v).also_selected = {pick(ids, s.n / 3 + 1)};
        break;
    case Op::Playhead: playhead_of(v) = t; break;
    case Op::Split: app::split_at_playhead(v); break;
    case Op::Insert:
        // "x" names no asset of the fixture, so inserting a missing asset is tried as well.
        app::edit_with_undo_insert_asset(v, pick(std::vector<std::string>{"v", "img", "snd", "x"}, s.n));
        break;
    case Op::AddAtPlayhead:
        app::edit_with_undo_add_asset_at_playhead(v, pick(std::vector<std::string>{"v", "img", "snd"}, s.n));
        break;
    case Op::Marker: app::edit_with_undo_add_marker(v); break;
    case Op::MarkIn: app::edit_with_undo_mark_in(v); break;
    case Op::MarkOut: app::edit_with_undo_mark_out(v); break;
    case Op::ClearInOut: app::edit_with_undo_clear_in_out(v); break;
    case Op::CutReviewed:
        // The second range lies at a fixed distance from the first, and its flag varies. When n
        // divides by 5 the review carries a revision one ahead of the project's, which makes it a
        // review of some other state.
        edit_of(v).cut_review = app::CutReview{{{"a", t, t + s.b, true}, {"b", t + 2.0, t + 2.3, s.n % 2 == 0}},
                                               s.n % 5 == 0 ? project_revision_of(v) + 1 : project_revision_of(v)};
        (void)app::edit_with_undo_cut_reviewed(v);
        break;
    case Op::Reverse:
    case Op::Rewind:
        // Even n leaves the range as earlier steps left it, so the command also meets an unset
        // range or one set before other edits.
        if (s.n % 2) {
            edit_of(v).rewind_start = t;
            edit_of(v).rewind_end = t + s.b;
        }
        edit_of(v).rewind_speed = pick(std::vector<double>{1.0, 2.0, 4.0}, s.n);
        if (s.op == Op::Reverse) app::edit_with_undo_reverse(v);
        else app::edit_with_undo_rewind(v);
        break;
    case Op::RenameProject:
        app::edit_with_undo_rename_project(v, pick(std::vector<std::string>{" Trip ", "Test", "  "}, s.n));
        break;
    case Op::RenameTrack:
        // The name comes from n / 7, so that the same track can get different names. One name has
        // a space in front and one is empty.
        app::edit_with_undo_rename_track(v, pick(project_of(v).tracks, s.n).id,
                                         pick(std::vector<std::string>{"A", " B", ""}, s.n / 7));
        break;
    case Op::RemoveTransition:
        if (!ids.empty()) app::edit_with_undo_remove_transition(v, pick(ids, s.n));
        break;
    case Op::Bleep:
        // Odd n hands over an explicit range and even n none, which leaves the command to work
        // from the time alone.
        app::edit_with_undo_add_bleep(v, s.n % 2 ? std::optional(std::pair{t, t + s.b}) : std::nullopt, t);
        break;
    case Op::BleepSound:
        app::edit_with_undo_bleep_sound(v, pick(std::vector<std::string>{"quack", "bell", "tone"}, s.n));
        break;
    case Op::BleepMute:
        app::edit_with_undo_bleep_mute(v, pick(std::vector<std::string>{"all", "main", "x"}, s.n));
        break;
    case Op::BleepMask:
        app::edit_with_undo_bleep_mask(v, pick(std::vector<std::string>{"tag", "none", "?"}, s.n));
        break;
    case Op::DefaultSound:
        app::edit_with_undo_default_bleep_sound(v, pick(std::vector<std::string>{"boing", "x"}, s.n));
        break;
    case Op::BleepWords:
        // Both word indices run from 0 to 8 and may be in reverse order: n = 8 gives 8 and 0. They
        // may also pass the end of the words, or find none at all in variant 1. One n in seven
        // adds 1 to the revision, so the selection does not match the project.
        edit_of(v).word_selection = app::WordSelection{s.n % 9, s.n / 9 % 9, project_revision_of(v) + (s.n % 7 == 0)};
        (void)app::edit_with_undo_bleep_words(v);
        break;
    case Op::Chapters:
        // One list that starts at zero, one text that holds no times, and one list whose first
        // time is 0:02.
        edit_of(v).chapter_text = pick(std::vector<std::string>{"0:00 Intro\n0:05 Middle", "junk", "0:02 One"}, s.n);
        (void)app::edit_with_undo_chapters(v);
        break;
    case Op::AddLayer: app::edit_with_undo_add_adjustment_layer(v); break;
    case Op::RangeEffect: {
        core::ClipEffect e;
        e.kind = static_cast<core::ClipEffectKind>(s.n % 5);
        (void)app::edit_with_undo_range_effect(v, e);
        break;
    }
    case Op::RemoveLayer: app::edit_with_undo_remove_adjustment_layer(v); break;
    case Op::Volume: {
        std::size_t failures = 0;
        bool more = false;
        std::vector<app::LoudnessResult> r;
        // Stands in for a finished loudness measurement. When n divides by 4 the result has no
        // value; otherwise it lies between 0 and -90. With no clips the list stays empty and the
        // command still runs.
        if (!ids.empty()) r.push_back({pick(ids, s.n), s.n % 4 ? std::optional(-30.0 * s.b) : std::nullopt});
        app::edit_with_undo_volume(v, r, failures, more);
        break;
    }
    case Op::Magnet: app::edit_with_undo_toggle_magnet(v); break;
    case Op::TrackFlags:
        app::edit_with_undo_track_flags(
            v, pick(project_of(v).tracks, s.n).id,
            pick(std::vector<std::string>{"mute", "unmute", "lock", "unlock", "hide", "show"}, s.n / 5));
        break;
    case Op::AddTrack:
        (void)app::edit_with_undo_add_track(v, pick(std::vector<std::string>{"video", "audio", "text"}, s.n));
        break;
    case Op::CutRanges: {
        const std::pair<double, double> r[] = {{t, t + s.b}};
        (void)app::edit_with_undo_cut_ranges(v, r);
        break;
    }
    case Op::Animate: {
        const auto targets = app::edit_targets(v);
        (void)app::edit_with_undo_set_keyframes(
            v, targets, pick(std::vector<std::string>{"size", "opacity", "spin"}, s.n), 100.0 * s.b, t);
        break;
    }
    case Op::Beats: {
        const double beats[] = {t, t + s.b, t + 2 * s.b};
        app::edit_with_undo_beat_markers(v, beats);
        break;
    }
    case Op::ClearBeats: app::edit_with_undo_clear_beat_markers(v); break;
    case Op::DeleteMarker:
        // Earlier steps may have deleted the last marker, and pick cannot take an empty list.
        if (!project_of(v).markers.empty()) app::edit_with_undo_delete_marker(v, pick(project_of(v).markers, s.n).id);
        break;
    case Op::CloseGap: app::edit_with_undo_close_gap(v, pick(project_of(v).tracks, s.n).id, t, t + s.b); break;
    case Op::BlurFill: {
        const auto targets = app::edit_targets(v);
        app::edit_with_undo_blur_fill(v, targets, s.b);
        break;
    }
    case Op::ShiftForSync: {
        const auto targets = app::edit_targets(v);
        // Runs from -0.5 to 2.5, so clips are asked to move earlier as well as later, even past
        // the start.
        app::edit_with_undo_shift_for_sync(v, targets, s.b - 0.5);
        break;
    }
    case Op::Title: {
        std::optional<std::string> id;
        app::edit_with_undo_add_title(v, "Hi", t, id);
        break;
    }
    case Op::Freeze: {
        std::optional<std::string> id;
        if (!ids.empty()) app::edit_with_undo_freeze_picture(v, pick(ids, s.n), t, 1.0 + s.b, id);
        break;
    }
    case Op::Undo: app::undo(v); break;
    case Op::Redo: app::redo(v); break;
    case Op::GroupBegin: app::begin_assistant_group(v); break;
    case Op::GroupEnd:
        // Ends only an open group, so that a mark in the chat stands for a request that did run.
        // The revision is read after the group has ended, because ending it may itself move the
        // revision.
        if (edit_of(v).assistant_group) {
            app::end_assistant_group(v);
            chat.push_back(app::AssistantRequestMark{true, false, project_revision_of(v)});
            if (s.n % 2) chat.push_back(std::nullopt);  // a reply of another kind after it
        }
        break;
    case Op::GroupUndo:
        if (edit_of(v).assistant_group) (void)app::assistant_undo_step(v);
        break;
    case Op::Guarded: undo_sequence_steps::apply_guarded_appearance(v, s.n, s.a, s.b); break;
    case Op::Unguarded: undo_sequence_steps::apply_unguarded_appearance(v, s.n, s.a, s.b); break;
    // A request never opens or closes compound clips.
    case Op::OpenCompound:
        if (!edit_of(v).assistant_group) {
            // Three times in four this aims at the fixture's compound clip, which a blind pick
            // would seldom hit. Otherwise it may pick a clip that is no compound. The clip can be
            // gone by now, hence the check before selecting; without it the present selection is
            // used.
            const std::string id = s.n % 4 == 0 && !ids.empty() ? pick(ids, s.n) : std::string("cmp");
            if (project_of(v).clips.contains(id)) app::select_only(v, id);
            (void)app::open_compound(v);
        }
        break;
    case Op::CloseCompound:
        // run checks the cap on the history right after the step and no render happens in between,
        // so the trim has to be done here. It is skipped when nothing was closed.
        if (!edit_of(v).assistant_group && app::close_compound(v)) history_of(v).trim();  // as the next render does
        break;
    case Op::AssistantUndo:
        if (!edit_of(v).assistant_group) (void)app::undo_assistant_edit(v, chat);
        break;
    case Op::Pin:
        if (!ids.empty()) {
            // Two samples half a second apart, with b / 3 keeping the varying coordinate within 0
            // to 1. The two clips can be the same one: n = 0 picks the first for both.
            const app::TrackedSample path[] = {{t, s.b / 3.0, 0.5, 1.0}, {t + 0.5, 0.5, s.b / 3.0, 1.0}};
            app::edit_with_undo_clip_position(v, pick(ids, s.n), pick(ids, s.n / 7), path);
        }
        break;
    case Op::Podcast: {
        std::vector<core::Asset> videos;
        // Takes only the assets that the project holds, as `at` throws for a missing key. The list
        // can therefore be shorter than the two sources that the sync below speaks of, and "snd"
        // is a sound passed among the videos.
        for (const char* id : {"v", "snd"})
            if (project_of(v).assets.contains(id)) videos.push_back(project_of(v).assets.at(id));
        core::PodcastSync sync{{0.0, s.b}, {{t, 0}, {t + s.b, 1}}, t, t + 3.0 * s.b};
        app::edit_with_undo_podcast_timeline(v, videos, sync);
        break;
    }
    case Op::Count: break;
    }
}

// ----- invariants -----

std::string check_project(const core::Project& p) {
    // Returns an empty string for a sound project, else the first fault found. The numbers are
    // checked before the overlaps because comparisons with NaN are false, and a clip at such a
    // time would seem to overlap nothing.
    const double step = core::overlap_frame_step(p);
    for (const auto& [id, c] : p.clips) {
        if (!std::isfinite(c.start()) || !std::isfinite(c.duration()) || !(c.duration() > 0.0))
            return "clip " + id + " has a bad start or length";
        if (const auto* m = c.get_if<core::MediaClip>()) {
            if (!std::isfinite(m->speed) || !std::isfinite(m->volume) || !std::isfinite(m->source_in))
                return "clip " + id + " holds a number that is not finite";
        }
        // Text tracks may stack titles; clips under a frame do not count.
        const core::Track* t = p.track_by_id(c.track_id());
        // A missing track is passed over here, and so are locked tracks, whose clips other rules
        // cover.
        if (t == nullptr || t->locked || t->kind == core::TrackKind::Text || c.duration() < step) continue;
        for (const auto& [other_id, o] : p.clips) {
            // Looks at each pair once and never at a clip against itself: m0 and m1 are compared
            // only while m0 is the outer clip.
            if (other_id <= id || o.track_id() != c.track_id() || o.duration() < step) continue;
            if (core::spans_overlap(c.start(), c.start() + c.duration(), o.start(), o.start() + o.duration()))
                return "clips " + id + " (" + std::string(core::clip_kind_name(c.kind())) + " " +
                       std::to_string(c.start()) + "+" + std::to_string(c.duration()) + ") and " + other_id + " (" +
                       std::string(core::clip_kind_name(o.kind())) + " " + std::to_string(o.start()) + "+" +
                       std::to_string(o.duration()) + ") overlap on " + t->id;
        }
    }
    for (const core::Marker& m : p.markers)
        if (!std::isfinite(m.time)) return "marker time not finite";
    // The in and out marks live among the extra keys as JSON values. A missing mark, or one that
    // is not a number, passes.
    for (const char* key : {"markIn", "markOut"}) {
        const core::JsonValue* x = p.extra.find(key);
        if (x && x->is_number() && !std::isfinite(x->as_double())) return std::string(key) + " not finite";
    }
    // Writes, reads and writes again. The comparison of projects finds values lost on the way, and
    // the comparison of texts finds differences in writing that equality does not see. This comes
    // after the checks for finite numbers, since a NaN is unequal even to itself and would show up
    // here under a less helpful message.
    const std::string text = core::project_to_json(p);
    auto back = core::project_from_json(text);
    if (!back) return "the document does not read back: " + back.error();
    if (!(*back == p)) return "the document reads back different";
    if (core::project_to_json(*back) != text) return "the document writes differently the second time";
    return {};
}

// Commands that may change clips on locked tracks: job results and chips that act on the clips they are
// handed, bleep merging, layer removal, and the track words themselves.
bool may_touch_locked(Op op) {
    // An operation that is not listed counts as one that guards locked clips, so a new command is
    // held to the strict rule until it is added here.
    switch (op) {
    case Op::Volume:
    case Op::BlurFill:
    case Op::ShiftForSync:
    case Op::Bleep:
    case Op::BleepWords:
    case Op::BleepSound:
    case Op::BleepMute:
    case Op::RemoveLayer:
    case Op::RangeEffect:
    case Op::TrackFlags:
    case Op::Unguarded:
    case Op::Pin:
    case Op::Podcast: return true;
    default: return false;
    }
}

// Locked clips stay as they were under the commands that guard them.
std::string check_locked(const core::Project& before, const core::Project& after, Op op) {
    // Whether a track is locked is judged by the project before the step, and only clips that
    // existed then are compared. A clip newly put on a locked track is not reported. Undo, redo
    // and opening or closing a compound may swap the whole project, so they are left out with the
    // other steps that are not edits.
    if (!is_edit(op) || may_touch_locked(op)) return {};
    for (const auto& [id, c] : before.clips) {
        const core::Track* t = before.track_by_id(c.track_id());
        if (t == nullptr || !t->locked) continue;
        auto it = after.clips.find(id);
        if (it == after.clips.end()) return "locked clip " + id + " was removed by " + op_names[static_cast<int>(op)];
        if (!(it->second == c)) return "locked clip " + id + " was changed by " + op_names[static_cast<int>(op)];
    }
    return {};
}

// Plays the steps and returns an empty string, or the first failure followed by its step. The seed
// fixes the new ids and the fixture: seeds 1, 2 and 3 give variants 1, 2 and 0. Seeding the ids is
// what makes a second run of the same list give the same messages, which shrink compares.
std::string run(std::uint64_t seed, const std::vector<Step>& steps) {
    core::ScopedIdSeed id_seed(seed);
    app::TestView v = app::TestView(fixture(static_cast<std::uint32_t>(seed % 3)));
    Chat chat;
    // Models of the lists, as document texts: a snapshot that changed after it was stored shows here.
    std::vector<std::string> model_undo, model_redo;
    bool model_valid = true;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const core::Project before = project_of(v);
        // Taken before the step, as text, so that no later edit can reach it even if copies of a
        // project share data. The models below store these texts.
        const std::string before_text = core::project_to_json(before);
        const auto revision = project_revision_of(v);
        const bool grouped = edit_of(v).assistant_group != nullptr;
        const std::size_t level = edit_of(v).open_compounds.size();
        apply(v, s, chat);
        const std::string where = " (step " + std::to_string(i) + " " + describe(s) + ")";
        // Compares the contents rather than the revision, because the next checks hold the
        // revision against this answer.
        const bool changed = !(project_of(v) == before);

        if (is_edit(s.op)) {
            if (changed != (project_revision_of(v) != revision)) return "a change was recorded iff... broken" + where;
            if (project_revision_of(v) > revision + 1) return "one command made more than one entry" + where;
            // The newest undo state must equal the project from just before the command; otherwise
            // Undo would lead somewhere the user never was.
            if (changed && app::TestProbe::undo_states(history_of(v), project_of(v)).back() != before)
                return "the entry is not the state before" + where;
            if (changed && !history_of(v).redo.empty()) return "redo kept after a change" + where;
            if (changed) {
                model_undo.push_back(before_text);
                // Drops the oldest text once the model passes the limit, as the real list is
                // expected to do, so that both keep the same depth.
                if (model_undo.size() > app::undo_limit) model_undo.erase(model_undo.begin());
                model_redo.clear();
            }
        } else if (s.op == Op::Undo || s.op == Op::Redo) {
            // Undo and Redo are mirror images: the newest text of one list must match the project
            // now, and the text from before the step goes onto the other. With an empty model
            // nothing is compared or moved.
            auto& from = s.op == Op::Undo ? model_undo : model_redo;
            auto& to = s.op == Op::Undo ? model_redo : model_undo;
            if (!from.empty()) {
                if (core::project_to_json(project_of(v)) != from.back() && model_valid)
                    return "a stored snapshot changed after it was stored" + where;
                from.pop_back();
                to.push_back(before_text);
            }
        } else if (s.op == Op::OpenCompound || s.op == Op::CloseCompound) {
            // The depth of open compounds tells whether the step did anything. If it moved, the
            // revision must have gone up by exactly one; if it did not, the revision must not have
            // done so.
            const bool moved = edit_of(v).open_compounds.size() != level;
            if (moved != (project_revision_of(v) == revision + 1))
                return "opening or closing missed the revision" + where;
            if (s.op == Op::OpenCompound && moved && !history_of(v).undo.empty())
                return "an opened compound kept history" + where;
        }
        // These steps may join, drop or swap history entries in ways the models do not follow. The
        // models are read afresh from the real lists instead, and later steps are checked against
        // that.
        if (s.op == Op::GroupEnd || s.op == Op::GroupUndo || s.op == Op::GroupBegin || s.op == Op::OpenCompound ||
            s.op == Op::CloseCompound || s.op == Op::AssistantUndo) {
            model_valid = !edit_of(v).assistant_group && !grouped;
            model_undo.clear();
            model_redo.clear();
            for (const auto& p : app::TestProbe::undo_states(history_of(v), project_of(v)))
                model_undo.push_back(core::project_to_json(p));
            for (const auto& p : app::TestProbe::redo_states(history_of(v), project_of(v)))
                model_redo.push_back(core::project_to_json(p));
            model_valid = true;
        }
        if (history_of(v).undo.size() > app::undo_limit) return "the undo list passed its cap" + where;
        // While an assistant group is open only the undo list is held to the limit; outside one,
        // undo and redo share it.
        if (!edit_of(v).assistant_group && history_of(v).undo.size() + history_of(v).redo.size() > app::undo_limit)
            return "the lists together passed the cap" + where;
        if (std::string e = check_project(project_of(v)); !e.empty()) return e + where;
        // With a compound open, the project in view is not all there is to save. The document with
        // the compound's edits put back must pass the same checks, and the prefix tells the two
        // failures apart.
        if (!edit_of(v).open_compounds.empty()) {
            if (std::string e = check_project(app::sync_open_compound(v)); !e.empty()) return "saved: " + e + where;
        }
        if (std::string e = check_locked(before, project_of(v), s.op); !e.empty()) return e + where;
        // A step may remove a selected clip, or Undo may take back the one that was added, so the
        // selection is checked against the clips after each step.
        if (selection_of(v).selected_clip && !project_of(v).clips.contains(*selection_of(v).selected_clip))
            return "the primary selection names no clip" + where;
        for (const auto& id : selection_of(v).also_selected)
            if (!project_of(v).clips.contains(id)) return "the selection names no clip" + where;

        // Undo k then Redo k gives back the same document.
        if (i % 40 == 39 && !edit_of(v).assistant_group) {
            const std::string now = core::project_to_json(project_of(v));
            const std::size_t k = std::min<std::size_t>(history_of(v).undo.size(), 1 + s.n % 6);
            for (std::size_t j = 0; j < k; ++j) app::undo(v);
            for (std::size_t j = 0; j < k; ++j) app::redo(v);
            if (core::project_to_json(project_of(v)) != now) return "undo then redo changed the document" + where;
            // Follows the undos and redos above in the models. The two loops cancel out and leave
            // both lists as they were. They need at least k texts in the undo model, as back() on
            // an empty vector is undefined.
            for (std::size_t j = 0; j < k; ++j) {
                model_redo.push_back(model_undo.back());
                model_undo.pop_back();
            }
            for (std::size_t j = 0; j < k; ++j) {
                model_undo.push_back(model_redo.back());
                model_redo.pop_back();
            }
        }
    }
    return {};
}

std::vector<Step> generate(std::uint64_t seed, std::size_t count) {
    // The engine gives the same numbers everywhere, but the distributions are left to each
    // standard library, so a seed may mean other times on another platform. The order of draws
    // matters too: one draw more or fewer changes all the steps after it, for all seeds.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> time(0.0, 16.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Step> steps;
    for (std::size_t i = 0; i < count; ++i) {
        Step s;
        // The remainder leaves out Count itself. With 51 operations, 400 steps hold about eight of
        // each.
        s.op = static_cast<Op>(rng() % static_cast<std::uint64_t>(Op::Count));
        // Frame-aligned times now and then, so edits meet clip edges exactly.
        s.a = rng() % 4 == 0 ? std::round(time(rng) * 30.0) / 30.0 : time(rng);
        // About one step in fifty gets a time that is not a number. Commands must refuse or
        // survive it, as check_project accepts no such value in clips, markers or marks.
        if (rng() % 50 == 0) s.a = std::nan("");
        s.b = unit(rng) * 3.0;
        s.n = static_cast<std::uint32_t>(rng());
        steps.push_back(s);
    }
    return steps;
}

// The failure without its step, so shrinking keeps to the same fault.
std::string kind_of(const std::string& failure) { return failure.substr(0, failure.find(" (step")); }

// Drops steps while the run still fails the same way, to leave a short list to read.
std::vector<Step> shrink(std::uint64_t seed, std::vector<Step> steps) {
    // Runs the full list once more to learn which failure to keep. Messages name clips and times,
    // so a shorter list counts only if it fails with the same clips and numbers.
    const std::string kind = kind_of(run(seed, steps));
    // Halves the size of the piece to drop: 400 steps try 200, 100, 50, 25, 12, 6, 3 and 1. The
    // next half is 0, which ends the loop. A single step starts at 0 and is returned as it is.
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        // After a piece is dropped the position stays, because the steps behind it have moved up
        // into its place. It moves on only when the piece is needed. A tail shorter than the piece
        // is left to the smaller sizes.
        for (std::size_t at = 0; at + chunk <= steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                        fewer.begin() + static_cast<std::ptrdiff_t>(at + chunk));
            if (kind_of(run(seed, fewer)) == kind) steps = std::move(fewer);
            else at += chunk;
        }
    }
    return steps;
}

// Under the sanitizers every step costs tens of times more: one seed per fixture project there.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t sequence_seeds[] = {1, 2, 3};
#else
// Any new set should still cover the remainders 0, 1 and 2, as they pick the fixture. Here 3 and
// 21 give variant 0; 1, 13 and 34 variant 1; and 2, 5 and 8 variant 2.
constexpr std::uint64_t sequence_seeds[] = {1, 2, 3, 5, 8, 13, 21, 34};
#endif

TEST(EditSequences, InvariantsHoldOverSeededSequences) {
    for (std::uint64_t seed : sequence_seeds) {
        const std::vector<Step> steps = generate(seed, 400);
        const std::string failure = run(seed, steps);
        if (failure.empty()) continue;
        const std::vector<Step> small = shrink(seed, steps);
        std::ostringstream list;
        for (const Step& s : small) list << "  " << describe(s) << "\n";
        // The short list is run again because its failure has its own step number. The failure is
        // not fatal, so the remaining seeds still run.
        ADD_FAILURE() << "seed " << seed << ": " << failure << "\nshrunk to " << small.size() << " steps ("
                      << run(seed, small) << "):\n"
                      << list.str();
    }
}

}  // namespace
}  // namespace undo_sequence_test
