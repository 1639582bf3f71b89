/*
 * Bleeps are made in one place, add_bleep, which bleep_words and bleep_at both call after working
 * out a time range. A bleep made from words of one asset also stores an anchor, the words' span in
 * source time. After an edit, resync_word_bleeps looks that span up in the transcripts from before
 * and after the edit to move, release or delete the bleep. bleep_ranges only reads, joining the
 * clips into separate stretches of time.
 */
#include "core/ops/bleeps.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/float.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"

namespace core {

bool is_bleep_sound(std::string_view sound) {
    return sound == "tone" || sound == "silence" || sound == "boing" || sound == "quack" || sound == "scratch";
}

std::string bleep_sound(const Project& project) {
    const JsonValue* v = project.extra.find("bleepSound");
    const std::string* s = v == nullptr ? nullptr : v->if_string();
    return s != nullptr && is_bleep_sound(*s) ? *s : std::string("tone");
}

void set_bleep_sound(Project& project, std::string_view sound) {
    if (is_bleep_sound(sound)) project.extra.set("bleepSound", JsonValue(std::string(sound)));
}

void set_bleep_mask(Project& project, std::string_view mask) {
    if (mask == "first" || mask == "tag" || mask == "none")
        project.extra.set("bleepMask", JsonValue(std::string(mask)));
}

std::string bleeps_track(Project& project) { return named_text_track(project, "Bleeps"); }

std::optional<std::string> add_bleep(Project& project, double start, double end, std::optional<std::string_view> sound,
                                     std::optional<BleepAnchor> anchor) {
    const double fps = effective_fps(project);
    const auto floor0 = [](double t) { return std::isnan(t) ? 0.0 : std::max(t, 0.0); };
    double s = snap_to_frames(floor0(start), fps);
    double e = snap_to_frames(floor0(end), fps);
    // Snapping can collapse a short range: at 30 fps, 1.0 to 1.01 snaps to 1.0 at both ends and is
    // widened to one frame, ending at 1.033.
    if (e - s < 1.0 / fps - 0.000001) e = s + 1.0 / fps;
    if (e - s <= 0.000001) return std::nullopt;
    const std::string chosen = sound && is_bleep_sound(*sound) ? std::string(*sound) : bleep_sound(project);
    // Asked for only after the range has passed, since this makes the track when it is missing.
    const std::string track = bleeps_track(project);
    // The set is taken once, against the snapped range: bleeps that only touch it stay.
    const std::vector<std::string> merged = bleeps_overlapping(project, s, e);
    bool all = false;
    for (const std::string& id : merged) {
        // The pointer reaches into the clip, so its times and mute are read before the erase
        // below. A new bleep over 2 to 3 that meets an old one over 1.5 to 2.5 ends up as 1.5 to
        // 3.
        const auto* b = project.clips.at(id).get_if<BleepClip>();
        s = std::fmin(s, b->start);
        e = std::fmax(e, b->start + b->duration);
        // One swallowed bleep with "all" is enough to make the joined one "all", so merging never
        // narrows what is muted.
        all = all || b->mute == "all";
        project.clips.erase(id);
    }
    BleepClip clip;
    clip.id = new_id();
    clip.track_id = track;
    clip.start = s;
    clip.duration = e - s;
    clip.origin = "user";
    clip.keyframes.emplace();
    clip.sound = chosen;
    clip.mute = all ? "all" : "main";
    // A merged bleep may reach past the anchor's words, so it stays free and resync_word_bleeps
    // leaves it alone.
    if (anchor && merged.empty()) {
        clip.asset = std::move(anchor->asset);
        clip.src_start = anchor->src_start;
        clip.src_end = anchor->src_end;
    }
    // Copied first, because the clip and its id are moved from on the next line.
    std::string id = clip.id;
    project.clips.insert_or_assign(id, Clip(std::move(clip)));
    return id;
}

std::vector<std::string> bleep_words(Project& project, std::span<const TimelineWord> words, std::size_t first,
                                     std::size_t last, std::optional<std::string_view> sound) {
    std::vector<std::string> out;
    // Also catches an empty word list, as any last index is then out of range.
    if (first > last || last >= words.size()) return out;
    std::vector<std::span<const TimelineWord>> groups;
    std::size_t from = first;
    for (std::size_t i = first + 1; i <= last; ++i) {
        // A word ending at 2.0 and the next starting at 3.2 fall into two groups; a start at 2.8,
        // or at exactly 3.0, keeps them together.
        if (words[i].start - words[i - 1].end > 1.0) {
            groups.push_back(words.subspan(from, i - from));
            from = i;
        }
    }
    // The last group has no gap after it to close it, so it is added here; with first equal to
    // last it is the only one.
    groups.push_back(words.subspan(from, last + 1 - from));
    constexpr double most = std::numeric_limits<double>::max();
    for (const auto group : groups) {
        double s = most;
        double e = 0.0;
        double src_s = most;
        double src_e = 0.0;
        bool one_asset = true;
        for (const TimelineWord& w : group) {
            s = std::fmin(s, w.start);
            e = std::fmax(e, w.end);
            src_s = std::fmin(src_s, w.src_start);
            src_e = std::fmax(src_e, w.src_end);
            // Source times of different assets run on different clocks, so a mixed group has no
            // single span to anchor to.
            one_asset = one_asset && w.asset_id == group.front().asset_id;
        }
        std::optional<BleepAnchor> anchor;
        if (one_asset) anchor = BleepAnchor{group.front().asset_id, src_s, src_e};
        if (auto id = add_bleep(project, s, e, sound, std::move(anchor))) out.push_back(std::move(*id));
    }
    return out;
}

std::optional<std::string> bleep_at(Project& project, std::optional<std::pair<double, double>> range, double playhead,
                                    std::optional<std::string_view> sound) {
    // An empty or reversed range falls through to the playhead instead of failing.
    if (range && range->second - range->first > 0.000001) {
        return add_bleep(project, range->first, range->second, sound, std::nullopt);
    }
    const double d = duration(project);
    // A playhead that is not a number counts as the start of the project.
    double start = std::isnan(playhead) ? 0.0 : playhead;
    // Pulls the start back so the half second ends with the project: with a length of 10, a
    // playhead at 9.8 gives 9.5 to 10. Shorter projects keep the playhead as it is.
    if (d > 0.5) start = std::fmin(start, d - 0.5);
    start = std::max(start, 0.0);
    return add_bleep(project, start, start + 0.5, sound, std::nullopt);
}

std::vector<const BleepClip*> bleep_clips_by_start(const Project& project) {
    std::vector<const BleepClip*> out = bleep_clip_list(project);
    sort_bleeps_by_start(out);
    return out;
}

std::vector<std::pair<double, double>> bleep_ranges(const Project& project, bool only_all) {
    const std::vector<const BleepClip*> bleeps = bleep_clips_by_start(project);
    std::vector<TimeSpan> spans = bleep_ranges_of(bleeps, only_all);
    std::stable_sort(spans.begin(), spans.end(),
                     [](const TimeSpan& a, const TimeSpan& b) { return base::ieee_total_less(a.first, b.first); });
    std::vector<std::pair<double, double>> out;
    for (const TimeSpan& span : spans) {
        // With the spans sorted by start, only the last joined range can still be touched. The
        // tiny slack joins neighbours that miss each other by rounding: 1 to 2, 2 to 3 and 5 to 6
        // give 1 to 3 and 5 to 6.
        if (!out.empty() && out.back().second + 0.000000001 >= span.first) {
            // The larger end is kept because a span may lie inside the previous one, as 2 to 3
            // does in 1 to 4.
            out.back().second = std::fmax(out.back().second, span.second);
        } else {
            out.push_back(span);
        }
    }
    return out;
}

std::vector<std::string> anchored_bleep_ids(const Project& project) {
    std::vector<std::string> out;
    if (!project.clips.any_of_kind(ClipKind::Bleep)) return out;
    for (const auto& [id, clip] : project.clips) {
        const auto* b = clip.get_if<BleepClip>();
        // All three fields are required, which is what lets resync_word_bleeps dereference them
        // unchecked.
        if (b != nullptr && b->asset && b->src_start && b->src_end) out.push_back(id);
    }
    return out;
}

std::optional<std::pair<double, double>> bleep_anchor_span(std::span<const TimelineWord> words, std::string_view asset,
                                                           double src_start, double src_end) {
    std::optional<std::pair<double, double>> span;
    for (const TimelineWord& w : words) {
        // A word counts only when it lies wholly inside the anchor, give or take a millisecond.
        // The negated comparisons also turn away NaN times.
        if (w.asset_id != asset || !(w.src_start >= src_start - 0.001) || !(w.src_end <= src_end + 0.001)) continue;
        if (!span) span = std::pair{w.start, w.end};
        else span = std::pair{std::fmin(span->first, w.start), std::fmax(span->second, w.end)};
    }
    return span;
}

void resync_word_bleeps(const Project& before, Project& after) {
    const std::vector<std::string> ids = anchored_bleep_ids(after);
    if (ids.empty()) return;
    const std::vector<TimelineWord> was = collect_timeline_words(before, true);
    const std::vector<TimelineWord> now = collect_timeline_words(after, true);
    // When no spoken word changed, every bleep is left alone, even one the edit itself moved.
    if (was.size() == now.size() && transcript_words_eq(was, now)) return;
    const double fps = effective_fps(after);
    for (const std::string& id : ids) {
        Clip& clip = after.clips.at(id);
        if (on_locked_track(after, clip)) continue;
        auto* bleep = clip.get_if<BleepClip>();
        const auto old = before.clips.find(id);
        // A bleep made by this very edit is left as made.
        if (old == before.clips.end() || !old->second.is<BleepClip>()) continue;
        const auto* earlier = old->second.get_if<BleepClip>();
        // Whether the bleep sat on its words is judged by its place and the words before the edit,
        // so the edit's own shifts do not count as a move by hand.
        const auto on_words = bleep_anchor_span(was, *bleep->asset, *bleep->src_start, *bleep->src_end);
        // The 0.07 s tolerance has to cover frame snapping, which leaves a bleep's edges slightly
        // off the raw word times; one frame at 30 fps is 0.033 s.
        const auto off = [](double a, double b) { return std::abs(a - b) > 0.07; };
        if (!on_words || off(earlier->start, on_words->first) ||
            off(earlier->start + earlier->duration, on_words->second)) {
            // Moved off its words by hand before this edit: it stays where it is, as a free bleep.
            bleep->asset.reset();
            bleep->src_start.reset();
            bleep->src_end.reset();
            continue;
        }
        const auto span = bleep_anchor_span(now, *bleep->asset, *bleep->src_start, *bleep->src_end);
        if (!span) {
            // The erase ends the life of the clip that bleep points into, so the loop moves on at
            // once. The ids were gathered beforehand, so erasing does not disturb the walk.
            after.clips.erase(id);
            continue;
        }
        const double s = base::round_half_away(span->first * fps) / fps;
        const double e = base::round_half_away(span->second * fps) / fps;
        bleep->start = s;
        // At 30 fps, words over 4.01 to 4.52 land on frames 120 and 136, giving start 4.0 and
        // length 0.533. Words that round to a single frame still leave a bleep one frame long.
        bleep->duration = std::fmax(e - s, 1.0 / fps);
    }
}

}  // namespace core
