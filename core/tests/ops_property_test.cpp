// Random edit sequences on generated projects. After every edit the clean-up pass runs (as the editor's
// undo wrapper does), then the project must be valid and must survive a write and read unchanged.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include <fmt/format.h>

#include "core/ops/add_clips.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/freeze.hpp"
#include "core/ops/links.hpp"
#include "core/ops/paste.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/reverse.hpp"
#include "core/ops/speed.hpp"
#include "core/ops/effects_lanes.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/hidden_words.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/trim.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// Every random choice comes from one seeded engine. The standard fixes the output of mt19937_64,
// and the plain remainder avoids library distributions, whose results may differ between
// platforms, so a seed repeats the same sequence of choices.
class OpsDice {
public:
    explicit OpsDice(std::uint64_t seed) : rng_(seed) {}
    // A bound of 0 gives 0 without drawing a number, so the sequence does not move on.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }
    // The drawn value is 0..99, so 0 percent never holds and 100 always does.
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    // A time on a 0.01 s grid in [lo, hi).
    double time(double lo, double hi) {
        // The upper end is left out: time(0, 3) has 300 steps and gives at most 2.99. An empty
        // span gives lo. hi must not be below lo, since the step count is unsigned.
        const auto steps = static_cast<std::size_t>((hi - lo) * 100.0);
        return lo + static_cast<double>(below(steps)) / 100.0;
    }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        // The list must not be empty, because below(0) would still give index 0. The result refers
        // into the list, so the list has to outlive it.
        return v[below(v.size())];
    }

private:
    std::mt19937_64 rng_;
};

// Returns copies of the ids, so a picked id stays usable after the edit has erased its clip.
std::vector<std::string> ops_clip_ids(const Project& p) {
    std::vector<std::string> ids;
    for (const auto& [id, c] : p.clips) ids.push_back(id);
    return ids;
}

std::vector<std::string> ops_track_ids(const Project& p) {
    std::vector<std::string> ids;
    for (const Track& t : p.tracks) ids.push_back(t.id);
    return ids;
}

// Builds the starting project from the dice alone. The order of the draws is part of the result:
// adding or moving one changes all that follows for the same seed, here and in the edits
// afterwards.
Project ops_generate(OpsDice& dice) {
    Project p = empty_project();
    // A rate of 0 is among the choices, so frame rounding and the overlap step are also tried
    // without a usable frame rate.
    const std::uint32_t rates[] = {24, 30, 60, 0};
    p.settings.fps = rates[dice.below(4)];
    p.settings.magnetic = dice.chance(60);
    p.tracks = {track("text", TrackKind::Text), track("layer", TrackKind::Video), track("main", TrackKind::Video),
                track("voice", TrackKind::Audio), track("music", TrackKind::Audio)};
    if (dice.chance(50)) {
        // The lane goes in at index 1, between "text" and "layer", so tracks[1] on the next line
        // is the new track.
        p.tracks.insert(p.tracks.begin() + 1, track("fx", TrackKind::Video));
        p.tracks[1].extra.set("effectsLane", JsonValue(true));
    }
    // Any track can be locked, the main one included. The hidden track is drawn separately and may
    // be the same one.
    if (dice.chance(30)) p.tracks[dice.below(p.tracks.size())].locked = true;
    if (dice.chance(30)) p.tracks[dice.below(p.tracks.size())].hidden = true;

    p.assets.emplace("cam", asset("cam", AssetKind::Video, 30.0, true, "Camera"));
    p.assets.emplace("screen", asset("screen", AssetKind::Video, 12.5, false, "Screen"));
    p.assets.emplace("song", asset("song", AssetKind::Audio, 45.0, true, "Song"));
    p.assets.emplace("vo", asset("vo", AssetKind::Audio, 6.0, true, "Voiceover 1"));
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0, false, "Picture"));
    // At 0.004 s this video is shorter than a single frame, even at 60 fps, where a frame lasts
    // about 0.017 s.
    p.assets.emplace("blip", asset("blip", AssetKind::Video, 0.004, true, "Blip"));

    // Main-track clips end to end, some with a linked sound clip, some ramped, reversed or zoomed.
    double at = 0.0;
    const std::size_t count = 2 + dice.below(5);
    for (std::size_t i = 0; i < count; ++i) {
        MediaClip m = media(fmt::format("m{}", i), "main", at, 1.0 + dice.time(0, 4), "cam");
        // Clips last 1.00 to 4.99 s. Even with every ramp factor at its highest, 2.99, a clip at
        // speed 1 needs less than 9.99 + 4.99 * 2.99 = 24.9 s of "cam", which has 30.
        m.source_in = dice.time(0, 10);
        if (dice.chance(30)) m.reversed = true;
        if (dice.chance(30)) {
            m.speed_ramp = std::vector<double>{1.0, 0.5 + dice.time(0, 2), 1.0 + dice.time(0, 2)};
        }
        if (dice.chance(30)) {
            FocusZoom z;
            z.id = fmt::format("z{}", i);
            z.start = 0.2;
            // The shortest clip lasts 1 s, so the zoom spans at least 0.2..0.8 and its end stays
            // after its start.
            z.end = m.duration - 0.2;
            z.w = z.h = 0.5;
            z.path = {PathPoint{0.5, 0.4, 0.4}};
            m.focus_zooms = std::vector<FocusZoom>{z};
        }
        if (dice.chance(30)) m.keyframes = KeyframesMap{{"opacity", {Keyframe{0.1, 1.0, {}}}}};
        m.fade_in = dice.chance(30) ? 0.5 : 0.0;
        if (dice.chance(50)) {
            m.link_id = fmt::format("L{}", i);
            // The sound clip takes the span, link and source start of the picture but not its ramp
            // or reversal, so linked clips may play their source differently.
            MediaClip s = media(fmt::format("s{}", i), "voice", at, m.duration, "cam");
            s.link_id = m.link_id;
            s.source_in = m.source_in;
            put(p, s);
        }
        at += m.duration;
        put(p, m);
    }
    // The count is drawn once, in the initialiser; drawn in the condition, it would change on each
    // pass. The last title ends at 8 s at the latest, well before the caption at 20.
    for (std::size_t i = 0, n = dice.below(4); i < n; ++i) {
        put(p, text(fmt::format("t{}", i), "text", 3.0 * static_cast<double>(i), 2.0));
    }
    CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "text";
    cap.start = 20;
    cap.duration = 3;
    for (int w = 0; w < 3; ++w) {
        CaptionWord word;
        word.text = fmt::format("w{}", w);
        // Word times count from the start of the caption clip, while srcStart and srcEnd are times
        // in "cam": word 1 runs 1..1.8 in the clip and comes from 6.0..6.8 of the asset.
        word.start = w;
        word.end = w + 0.8;
        word.extra.set("asset", JsonValue("cam"));
        word.extra.set("srcStart", JsonValue(5.0 + w));
        word.extra.set("srcEnd", JsonValue(5.8 + w));
        cap.words.push_back(std::move(word));
    }
    put(p, cap);
    put(p, media("over", "layer", dice.time(0, 5), 2.0, "pic"));
    p.markers = {Marker{"mk1", 1.5, "one", "#ff0000", {}}, Marker{"mk2", 4.0, "two", "#00ff00", {}}};
    p.cover_time = 2.0;
    // One mark is a whole number and the other a fraction, so the write and read check meets both
    // forms.
    p.extra.set("markIn", JsonValue(1));
    p.extra.set("markOut", JsonValue(6.5));
    return p;
}

// Deleting clips with the magnet on, as the delete commands do it.
void ops_delete_and_ripple(Project& p, const std::string& id) {
    // Linked clips go together, but those on locked tracks are left in place.
    const std::vector<std::string> ids{id};
    std::vector<Clip> removed;
    for (const std::string& gone : unlocked_linked_clips(p, ids)) {
        // The copy is taken before the erase, because the hidden-word and ripple steps below still
        // need the clip once it has left the project.
        removed.push_back(p.clips.at(gone));
        p.clips.erase(gone);
        remember_hidden_caption_words(p, removed.back());
    }
    // The gaps are worked out from the removed clips, as the project no longer holds them.
    // apply_magnet comes last so that it works on the track after the ripple.
    if (magnet_on(p)) ripple_main_track_cuts(p, main_track_spans(p, removed));
    apply_magnet(p);
}

// Makes one edit with random arguments and returns a description for the failure trace. "none"
// means that the drawn edit did not apply; the caller still runs its checks after it.
std::string ops_random_edit(Project& p, OpsDice& dice) {
    // The ids are copied before the edit. The references picked from these lists stay valid while
    // the project changes, and the description is formatted from them afterwards.
    const std::vector<std::string> clips = ops_clip_ids(p);
    const std::vector<std::string> tracks = ops_track_ids(p);
    // "missing" is no asset of the project, so the edits also meet an unknown id.
    const std::vector<std::string> assets{"cam", "screen", "song", "vo", "pic", "blip", "missing"};
    // Two seconds are added so that times beyond the last clip are drawn as well.
    const double end = duration(p) + 2.0;
    // Trimming has two numbers and so comes up twice as often. Number 13 has no case of its own
    // and reaches the default branch, which moves a whole track.
    switch (dice.below(34)) {
    case 0: {
        const std::string& a = dice.pick(assets);
        std::optional<std::string> track;
        if (dice.chance(50)) track = dice.pick(tracks);
        std::optional<double> start;
        if (dice.chance(50)) start = dice.time(-1, end);
        (void)add_asset_clip(p, a, track, start);
        // Drawn starts are never below -1, so -99 in a trace can only mean that no start was
        // given.
        return fmt::format("add {} on {} at {}", a, track.value_or("-"), start.value_or(-99));
    }
    case 1: {
        const std::string& a = dice.pick(assets);
        const double t = dice.time(0, end);
        (void)add_overlay_clip(p, a, t);
        return fmt::format("overlay {} at {}", a, t);
    }
    case 2: {
        const double t = dice.time(0, end);
        if (dice.chance(50)) {
            (void)add_music_clip(p, dice.pick(assets), t);
        } else {
            (void)add_sound_clip(p, dice.pick(assets), t);
        }
        return fmt::format("sound at {}", t);
    }
    case 3: {
        const double t = dice.time(-1, end);
        // The length can be zero or negative, down to -0.5.
        const double len = dice.time(-0.5, 5);
        (void)add_text_clip(p, "Title", t, len);
        return fmt::format("text at {} for {}", t, len);
    }
    case 4: {
        const double t = dice.time(0, end);
        // An empty list asks for a split of all clips at that time, as the description says.
        std::vector<std::string> ids;
        if (!clips.empty() && dice.chance(50)) ids.push_back(dice.pick(clips));
        split_at(p, t, ids);
        return fmt::format("split at {} of {}", t, ids.empty() ? "all" : ids[0]);
    }
    case 5:
    case 6: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        const TrimEdge edge = dice.chance(50) ? TrimEdge::Start : TrimEdge::End;
        const double t = dice.time(-1, end);
        trim_edge(p, id, edge, t);
        return fmt::format("trim {} {} to {}", id, edge == TrimEdge::Start ? "start" : "end", t);
    }
    case 7: {
        const std::string& track = dice.pick(tracks);
        const double t = dice.time(0, end);
        const double len = dice.time(0.1, 4);
        make_room(p, track, t, len);
        return fmt::format("room on {} at {} for {}", track, t, len);
    }
    case 8: {
        const std::string& track = dice.pick(tracks);
        const double from = dice.time(0, end);
        const double to = from + dice.time(0, 3);
        close_gap(p, track, from, to);
        return fmt::format("close gap on {} {}..{}", track, from, to);
    }
    case 9: {
        const std::string& track = dice.pick(tracks);
        // The range is cleared only on a track that exists and is unlocked. Without this check the
        // draw could hand over a locked track, whose clips the test expects to find unchanged.
        if (const Track* t = find_track(p, track); t == nullptr || t->locked) return "none";
        const double from = dice.time(0, end);
        const double to = from + dice.time(0, 3);
        clear_track_range(p, track, from, to);
        return fmt::format("clear {} {}..{}", track, from, to);
    }
    case 10: {
        if (clips.empty()) return "none";
        const bool later = dice.chance(50);
        const std::vector<std::string> ids{dice.pick(clips)};
        step_main_clips(p, ids, later);
        return fmt::format("step {} {}", ids[0], later ? "later" : "earlier");
    }
    case 11: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        ops_delete_and_ripple(p, id);
        return fmt::format("delete {}", id);
    }
    case 12: {
        const std::string& target = dice.pick(tracks);
        const double t = dice.time(0, end);
        // This call returns the id of the lane to use and the clip is put there afterwards.
        // onlyTracks then limits the layer to the drawn track.
        const std::string lane = add_adjustment_layer(p, target, t, t + 2.0, dice.chance(20));
        MediaClip adj = media(new_id(), lane, snap_to_frames(p, t), 2.0, std::string(adjustment_layer_asset));
        adj.extra.set("onlyTracks", JsonValue(JsonArray{JsonValue(target)}));
        put(p, adj);
        return fmt::format("adjustment over {} at {}", target, t);
    }
    case 14: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        const double t = dice.time(-1, end);
        (void)insert_freeze_frame(p, id, t, dice.time(0, 3));
        return fmt::format("freeze {} at {}", id, t);
    }
    case 15: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        const std::string& a = dice.pick(assets);
        (void)replace_clip_media(p, id, a);
        return fmt::format("replace media of {} by {}", id, a);
    }
    case 16: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        // Zero and negative speeds are drawn on purpose: the checks afterwards demand a finite
        // speed above 0 on every media clip.
        const double v = dice.time(-1, 12);
        set_clip_speed(p, id, v);
        return fmt::format("speed {} to {}", id, v);
    }
    case 17: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        // No list and an empty list are different arguments, and both occur. The description shows
        // 0 points for either.
        std::optional<std::vector<double>> points;
        if (dice.chance(80)) {
            points.emplace();
            for (std::size_t i = 0, n = dice.below(6); i < n; ++i) points->push_back(dice.time(0, 6));
        }
        apply_ramp(p, id, points);
        return fmt::format("ramp {} with {} points", id, points ? points->size() : 0);
    }
    case 18: {
        std::vector<std::pair<double, double>> ranges;
        for (std::size_t i = 0, n = 1 + dice.below(3); i < n; ++i) {
            const double from = dice.time(-1, end);
            // A range may start before 0, end up to half a second before its own start, or overlap
            // another one in the list.
            ranges.emplace_back(from, from + dice.time(-0.5, 4));
        }
        const double total = cut_ranges(p, ranges);
        return fmt::format("cut {} ranges, {} s", ranges.size(), total);
    }
    case 19: {
        if (clips.empty()) return "none";
        const std::vector<std::string> ids{dice.pick(clips)};
        ripple_delete_clips(p, ids);
        return fmt::format("ripple delete {}", ids[0]);
    }
    case 20: {
        if (clips.empty()) return "none";
        const std::vector<std::string> ids{dice.pick(clips)};
        const bool text_too = dice.chance(50);
        const std::vector<std::string> touched = delete_clips_closing_gaps(p, ids, text_too);
        // Half of the time the emptied tracks stay, so that later edits also meet tracks without
        // clips.
        if (dice.chance(50)) (void)remove_empty_tracks(p, touched);
        return fmt::format("delete closing gaps {}", ids[0]);
    }
    case 21: {
        const std::string& a = dice.pick(assets);
        (void)remove_asset(p, a);
        return fmt::format("remove asset {}", a);
    }
    case 22: {
        if (clips.size() < 2) return "none";
        // The two draws are independent. They can give the same clip twice, or clips that do not
        // touch or lie on different tracks.
        const std::string& left = dice.pick(clips);
        const std::string& right = dice.pick(clips);
        const double t = dice.time(-1, end);
        (void)roll_cut(p, left, right, t);
        return fmt::format("roll {}|{} to {}", left, right, t);
    }
    case 23: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        const double shift = dice.time(-5, 5);
        (void)slip_clip(p, id, shift);
        return fmt::format("slip {} by {}", id, shift);
    }
    case 24: {
        if (clips.empty()) return "none";
        std::vector<ShiftPlacement> placements;
        for (std::size_t i = 0, n = 1 + dice.below(2); i < n; ++i) {
            // Values in braces are evaluated from left to right, so the three draws keep their
            // order with any compiler; as plain function arguments they could swap. The same clip
            // may be drawn for both placements.
            placements.push_back({dice.pick(clips), dice.pick(tracks), dice.time(-1, end)});
        }
        shift_clips(p, placements);
        return fmt::format("shift {} to {} at {}", placements[0].id, placements[0].track_id, placements[0].start);
    }
    case 25: {
        if (clips.empty()) return "none";
        std::vector<Clip> copied;
        // The clips are copied out first, as a clipboard would hold them, and the same one can
        // occur more than once.
        for (std::size_t i = 0, n = 1 + dice.below(3); i < n; ++i) copied.push_back(p.clips.at(dice.pick(clips)));
        // Sometimes the last copy names a track that does not exist, as after its track was
        // deleted.
        if (dice.chance(20)) copied.back().set_track_id("gone");
        const double t = dice.time(-1, end);
        (void)paste_clips(p, copied, t);
        return fmt::format("paste {} clips at {}", copied.size(), t);
    }
    case 26: {
        if (clips.empty()) return "none";
        const std::vector<std::string> ids{dice.pick(clips)};
        (void)duplicate_clips(p, ids);
        return fmt::format("duplicate {}", ids[0]);
    }
    case 27: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        (void)detach_audio(p, id);
        return fmt::format("detach audio of {}", id);
    }
    case 28: {
        if (clips.empty()) return "none";
        const std::vector<std::string> ids{dice.pick(clips)};
        if (dice.chance(50)) {
            unlink_clips(p, ids);
        } else {
            toggle_flip(p, ids);
        }
        return fmt::format("unlink or flip {}", ids[0]);
    }
    case 29: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        const double from = dice.time(-1, end);
        const double to = from + dice.time(0, 4);
        if (dice.chance(50)) {
            (void)reverse_range(p, id, from, to);
        } else {
            const std::vector<std::string> ids{id};
            toggle_reversed(p, ids);
        }
        return fmt::format("reverse {} {}..{}", id, from, to);
    }
    case 30: {
        if (clips.empty()) return "none";
        const std::string& id = dice.pick(clips);
        const double from = dice.time(-1, end);
        const double to = from + dice.time(0, 4);
        const double factor = dice.time(0, 10);
        (void)add_rewind(p, id, from, to, factor);
        return fmt::format("rewind {} {}..{} x{}", id, from, to, factor);
    }
    case 31: {
        std::vector<PlannedCaption> chunks;
        for (std::size_t i = 0, n = dice.below(4); i < n; ++i) {
            PlannedCaption c;
            c.start = dice.time(-1, end);
            c.end = c.start + dice.time(-0.5, 3);
            // A word may start before its chunk and may end before it starts: a start 0.5 s and an
            // end 0.1 s after the chunk's start are both possible. The checks require words in
            // order once the captions are placed.
            c.words.push_back({"word", c.start + dice.time(-1, 1), c.start + dice.time(0, 4)});
            c.sources.push_back({"cam", dice.time(0, 10), dice.time(0, 10)});
            chunks.push_back(std::move(c));
        }
        (void)place_auto_captions(p, chunks, JsonValue());
        return fmt::format("auto captions, {} chunks", chunks.size());
    }
    case 32: {
        std::vector<LyricLine> lines;
        for (std::size_t i = 0, n = dice.below(4); i < n; ++i) {
            const double s = dice.time(-1, end);
            // One line in five is blank, and the other text has a double space, so splitting into
            // words meets empty pieces.
            lines.push_back({dice.chance(80) ? "la la  land" : "  ", s, s + dice.time(-0.5, 3)});
        }
        (void)replace_lyrics(p, lines, JsonValue(), 0.8);
        return fmt::format("lyrics, {} lines", lines.size());
    }
    case 33: {
        for (auto& [id, c] : p.clips.edit_all()) {
            if (auto* cap = c.get_if<CaptionClip>(); cap != nullptr && dice.chance(50)) {
                set_text(*cap, dice.chance(50) ? "w0 new w2 more" : "");
            }
        }
        return "caption text";
    }
    default: {
        // Move the clips of one track later or earlier together, as moving commands plan it.
        const std::string& track = dice.pick(tracks);
        const double shift = dice.time(-3, 3);
        std::vector<PlannedMove> moves;
        // Clips linked to those on the drawn track move too, even when they sit on other tracks.
        for (const std::string& id : with_linked_clips(p, track_clip_ids(p, track))) {
            // The clamp at 0 can put several clips on one spot: starts of 1 and 2 shifted by -3
            // both become 0. The clean-up pass has to sort that out.
            moves.push_back({id, std::max(0.0, p.clips.at(id).start() + shift)});
        }
        // The layout has to be recorded before the moves, since follow_main_track is given the old
        // state to compare with.
        const TrackLayout before = main_track_layout(p);
        apply_clip_moves(p, track, moves, true);
        if (main_track_id(p) == track) follow_main_track(p, before);
        return fmt::format("shift {} by {}", track, shift);
    }
    }
}

// The checks every project must pass after the clean-up pass.
void ops_expect_valid(const Project& p) {
    const double step = overlap_frame_step(p);
    std::map<std::string, std::vector<const Clip*>> by_track;
    std::map<std::string, ClipIdSet> links;
    for (const auto& [id, c] : p.clips) {
        ASSERT_EQ(id, c.id());
        ASSERT_NE(find_track(p, c.track_id()), nullptr) << id << " sits on a missing track";
        ASSERT_TRUE(std::isfinite(c.start()) && std::isfinite(c.duration())) << id;
        ASSERT_GT(c.duration(), 1e-6) << id;
        // The small tolerance lets a start fall a rounding error below 0.
        ASSERT_GE(c.start(), -1e-6) << id;
        if (const auto* m = c.get_if<MediaClip>()) {
            ASSERT_TRUE(std::isfinite(m->source_in) && std::isfinite(m->speed) && m->speed > 0) << id;
            ASSERT_TRUE(std::isfinite(m->fade_in) && std::isfinite(m->fade_out)) << id;
            if (m->speed_ramp) {
                for (double f : *m->speed_ramp) ASSERT_TRUE(std::isfinite(f)) << id;
            }
        }
        if (const auto* cap = c.get_if<CaptionClip>()) {
            for (const CaptionWord& w : cap->words) ASSERT_LE(w.start, w.end) << id;
        }
        if (c.link_id()) {
            // A clip without a group has no link at all; an empty string would tie together every
            // clip that carries one.
            ASSERT_FALSE(c.link_id()->empty()) << id;
            links[*c.link_id()].insert(id);
        }
        // The pointers refer into p.clips, which stays unchanged for the whole check.
        by_track[c.track_id()].push_back(&c);
    }
    // A link group is exactly the clips sharing the link, whichever member it is asked from.
    for (const auto& [link, members] : links) {
        for (const std::string& id : members) ASSERT_EQ(with_linked_clips(p, id), members) << link;
    }
    for (const Track& t : p.tracks) {
        // Clips may overlap on text tracks. Locked tracks are left out because the clean-up must
        // not move their clips, so an overlap there remains.
        if (t.kind == TrackKind::Text || t.locked) continue;
        const auto& list = by_track[t.id];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Each pair is compared, not only neighbours, because a long clip can reach over
            // several shorter ones.
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const Clip& a = *list[i];
                const Clip& b = *list[j];
                // Clips shorter than one step are not held to the rule; clips that only touch do
                // not overlap.
                if (a.duration() < step || b.duration() < step) continue;
                ASSERT_FALSE(spans_overlap(a.start(), a.start() + a.duration(), b.start(), b.start() + b.duration()))
                    << a.id() << " and " << b.id() << " overlap on " << t.name;
            }
        }
    }
}

// Holds full copies, not pointers, so that the state before an edit can be compared with the one
// after it.
std::map<std::string, Clip> ops_locked_clips(const Project& p) {
    std::map<std::string, Clip> out;
    for (const auto& [id, c] : p.clips) {
        if (on_locked_track(p, c)) out.emplace(id, c);
    }
    return out;
}

void ops_expect_round_trip(const Project& p) {
    // The two written texts are compared, so a value that is lost or altered in reading shows up
    // as a difference in the second one.
    const std::string text = project_to_json(p);
    const auto back = project_from_json(text);
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(project_to_json(*back), text);
}

}  // namespace

TEST(OpsProperty, RandomEditSequencesKeepProjectsValid) {
    constexpr std::uint64_t seeds = 60;
    constexpr int steps = 50;
    for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
        // New ids come from the same seed, and each seed starts afresh. Without this, ids would
        // differ between runs and a failing sequence could not be repeated.
        const ScopedIdSeed ids(seed);
        OpsDice dice(seed);
        Project p = ops_generate(dice);
        // The generated project is cleaned up and checked before any edit, so that a later failure
        // can be put down to the step named in the trace.
        resolve_overlaps(p);
        {
            // The inner block ends this trace before the steps begin; otherwise every later
            // failure would carry it as well.
            SCOPED_TRACE(fmt::format("seed {} generated", seed));
            ops_expect_valid(p);
            if (HasFatalFailure()) return;
        }
        for (int step = 0; step < steps; ++step) {
            // Taken before both the edit and the clean-up, so a locked clip changed by either one
            // is noticed.
            const std::map<std::string, Clip> locked_before = ops_locked_clips(p);
            const std::string edit = ops_random_edit(p, dice);
            resolve_overlaps(p);
            // The trace can only be set now, because its text is what the edit returned.
            SCOPED_TRACE(fmt::format("seed {} step {}: {}", seed, step, edit));
            ops_expect_valid(p);
            // No edit changes, moves or removes a clip of a locked track.
            for (const auto& [id, c] : locked_before) {
                // Checked first, because at() on the next line needs the clip to be there.
                ASSERT_TRUE(p.clips.contains(id)) << id << " left a locked track";
                ASSERT_EQ(p.clips.at(id), c) << id << " changed on a locked track";
            }
            ops_expect_round_trip(p);
            // One question covers both check functions. Stopping here keeps a single broken step
            // from causing failures in all the steps and seeds after it.
            if (HasFatalFailure()) return;
        }
    }
}
