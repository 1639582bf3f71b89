// Captions and bleeps that follow their spoken words through a series of real edits, with the passes
// the undo wrapper runs after each edit: overlaps, the caption refresh and the bleep resync.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/ops/bleeps.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/hidden_words.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/range_cut.hpp"
#include "core/ops/speed.hpp"
#include "core/ops/transcript.hpp"
#include "core/ops/trim.hpp"
#include "core/tests/ops_support.hpp"

namespace words_follow_edits_test {

using namespace core;
using namespace opstest;

// One frame is about 0.0333 s here; the checks allow a caption to start half of that early.
constexpr double fps = 30.0;

// Two talking-head assets with 40 words each (every 0.5 s, 0.35 s long), one clip of each on the main
// track, automatic captions three words at a time.
Project talking_project() {
    Project p = empty_project();
    p.settings.magnetic = true;
    p.tracks = {track("text", TrackKind::Text), track("main"), track("audio", TrackKind::Audio)};
    for (const char* id : {"cam1", "cam2"}) {
        p.assets[id] = asset(id, AssetKind::Video, 20);
        std::vector<TranscriptWord> words;
        for (int i = 0; i < 40; ++i) {
            // Each text is unique, so a word can be found by it. Every seventh word ends a
            // sentence: index 6 reads "cam1-6.", and a lookup by text would need that full stop,
            // so the lookups below use indexes without one.
            const std::string text = std::string(id) + "-" + std::to_string(i) + (i % 7 == 6 ? "." : "");
            words.push_back({text, i * 0.5, i * 0.5 + 0.35});
        }
        words_to_json(p, id, words, "en");
    }
    put(p, media("c1", "main", 0, 10, "cam1"));
    MediaClip c2 = media("c2", "main", 10, 10, "cam2");
    // Starting 2 s into the asset makes source and timeline times differ: word 22, spoken at 11 s
    // in cam2, lies at 10 + (11 - 2) = 19 s on the timeline.
    c2.source_in = 2;
    put(p, c2);
    build_caption_clips(p, 3, true);
    return p;
}

// The tolerance is a millionth of a frame, because start + duration seldom lands exactly on a
// frame in floating point. 0.1 s is frame 3 and passes; 0.35 s is frame 10.5 and fails.
bool on_frame(double t) { return std::abs(t * fps - std::round(t * fps)) < 1e-6; }

// Matches the whole text of a word and skips captions of any other origin, such as the lyrics.
// Gives an empty id when no automatic caption has the word.
std::string auto_caption_with(const Project& p, std::string_view text) {
    for (const auto& [id, clip] : p.clips) {
        const auto* c = clip.get_if<CaptionClip>();
        if (c == nullptr || c->origin != "auto") continue;
        for (const CaptionWord& w : c->words) {
            if (w.text == text) return id;
        }
    }
    return {};
}

// What the person settled by hand before the first step. It is filled once and stays as it is, so
// each check compares the edited project with the same expectations.
struct Fixed {
    std::string edited_id;
    std::vector<std::string> edited_words;
    std::vector<HiddenCaptionWord> hidden;

    // Matches by asset and source time, to within a millisecond, and not by timeline position, so
    // the answer stays right however the edits move the clips.
    bool is_hidden(std::string_view asset, double src_start) const {
        return std::any_of(hidden.begin(), hidden.end(), [&](const HiddenCaptionWord& h) {
            return h.asset == asset && std::abs(h.src_start - src_start) < 1e-3;
        });
    }
};

// What must hold after every edit and its passes.
void check_words_followed(const Project& p, const Fixed& fixed, const std::string& step,
                          std::string_view moved_by_hand = {}) {
    // The trace adds the step name to each failure message. A failed ASSERT leaves just this
    // function; the caller's loop goes on to the next step.
    SCOPED_TRACE(step);
    const std::vector<TimelineWord> placed = timeline_words(p);
    std::vector<std::pair<double, double>> edited_spans;
    for (const auto& [id, clip] : p.clips) {
        if (is_edited_caption(clip)) edited_spans.emplace_back(clip.start(), clip.start() + clip.duration());
    }
    // Every automatic caption lies on its words; every spoken word outside edited captions, and not
    // hidden, is captioned exactly once.
    std::map<std::size_t, int> captioned;
    // A caption word is tied to its spoken word through its source anchor, since its timeline
    // position is the very thing under test.
    for (const auto& [id, clip] : p.clips) {
        const auto* c = clip.get_if<CaptionClip>();
        if (c == nullptr || c->origin != "auto") continue;
        EXPECT_TRUE(on_frame(c->start) && on_frame(c->start + c->duration)) << id;
        for (const CaptionWord& w : c->words) {
            const auto anchor = source_anchor(w);
            ASSERT_TRUE(anchor) << w.text;
            EXPECT_FALSE(fixed.is_hidden(anchor->first, anchor->second)) << "hidden word captioned: " << w.text;
            const auto it = std::find_if(placed.begin(), placed.end(), [&](const TimelineWord& t) {
                return t.asset_id == anchor->first && std::abs(t.src_start - anchor->second) < 1e-3;
            });
            ASSERT_NE(it, placed.end()) << "caption word no longer spoken: " << w.text;
            EXPECT_EQ(it->text, w.text);
            // The caption starts on a whole frame, so its word may begin up to half a frame (1/60
            // s) before it is spoken, but it may not run on past the spoken end.
            EXPECT_GE(c->start + w.start, it->start - 0.5 / fps - 1e-9) << w.text;
            EXPECT_LE(c->start + w.end, it->end + 1e-9) << w.text;
            // Counted by the word's index in placed, so that a word captioned twice shows up as 2
            // below.
            ++captioned[static_cast<std::size_t>(it - placed.begin())];
        }
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const TimelineWord& t = placed[i];
        const double mid = (t.start + t.end) * 0.5;
        // A word belongs to an edited caption when its middle lies inside the caption, the end
        // excluded. A word from 0.5 to 0.85 s is judged at 0.675 s, so one that merely touches the
        // edge is not blocked.
        const bool blocked = std::any_of(edited_spans.begin(), edited_spans.end(),
                                         [&](const auto& s) { return s.first <= mid && mid < s.second; });
        const bool hidden = fixed.is_hidden(t.asset_id, t.src_start);
        // The map gives 0 for a word that no automatic caption reached, so this one comparison
        // finds lost words, doubled words and captions put under an edited one.
        EXPECT_EQ(captioned[i], blocked || hidden ? 0 : 1) << t.text;
    }
    // Anchored bleeps sit on their words, frame-snapped.
    const std::vector<TimelineWord> all = collect_timeline_words(p, true);
    for (const std::string& id : anchored_bleep_ids(p)) {
        // A bleep just dragged by hand is off its word on purpose, while it still has its anchor.
        if (id == moved_by_hand) continue;
        const auto& b = *p.clips.at(id).get_if<BleepClip>();
        const auto span = bleep_anchor_span(all, *b.asset, *b.src_start, *b.src_end);
        ASSERT_TRUE(span) << id;
        EXPECT_NEAR(b.start, std::round(span->first * fps) / fps, 1e-9) << id;
        // A bleep lasts at least one frame. A span from 1.00 to 1.01 s rounds to frame 30 at both
        // ends, so the end is expected at frame 31.
        EXPECT_NEAR(b.start + b.duration, std::max(std::round(span->second * fps) / fps, b.start + 1 / fps), 1e-9);
    }
    // The edited caption keeps its words.
    ASSERT_TRUE(p.clips.contains(fixed.edited_id));
    std::vector<std::string> texts;
    for (const CaptionWord& w : p.clips.at(fixed.edited_id).get_if<CaptionClip>()->words) texts.push_back(w.text);
    EXPECT_EQ(texts, fixed.edited_words);
    // Nothing overlaps on a track, except bleeps that the resync moved onto each other.
    for (const auto& [ia, a] : p.clips) {
        for (const auto& [ib, b] : p.clips) {
            // The id order visits each pair once and leaves out a clip paired with itself.
            if (ia >= ib || a.track_id() != b.track_id() || (a.is<BleepClip>() && b.is<BleepClip>())) continue;
            EXPECT_FALSE(spans_overlap(a.start(), a.start() + a.duration(), b.start(), b.start() + b.duration()))
                << ia << " and " << ib;
        }
    }
}

TEST(WordsFollowEdits, CaptionsAndBleepsStayOnTheirWords) {
    Project p = talking_project();
    Fixed fixed;
    // The person types over one caption, hides another by deleting it, and adds lyrics of a song.
    fixed.edited_id = auto_caption_with(p, "cam1-1");
    set_text(*p.clips.at(fixed.edited_id).get_if<CaptionClip>(), "Cam one starts here");
    // Read back from the clip after the edit, so the test does not depend on how set_text splits
    // the sentence.
    for (const CaptionWord& w : p.clips.at(fixed.edited_id).get_if<CaptionClip>()->words)
        fixed.edited_words.push_back(w.text);
    const std::string hide = auto_caption_with(p, "cam2-12");
    // Must come before the erase below, as it reads the words from the clip that is about to go.
    remember_hidden_caption_words(p, p.clips.at(hide));
    fixed.hidden = hidden_caption_words(p);
    ASSERT_FALSE(fixed.hidden.empty());
    p.clips.erase(hide);
    p.tracks.insert(p.tracks.begin(), track("lyrics", TrackKind::Text));
    CaptionClip lyric;
    lyric.id = "lyric";
    lyric.track_id = "lyrics";
    // Longer than the 20 s of speech and on a track of its own, so it lies over all the words
    // without overlapping an automatic caption.
    lyric.duration = 30;
    lyric.origin = "lyrics";
    lyric.words = {CaptionWord{"la", 0, 30, {}}};
    put(p, lyric);
    // Refreshes the captions with the hand edits in place, so the "start" check sees the same kind
    // of state as the checks after each step.
    build_caption_clips(p, 3, false);

    // One bleep over two words of the second clip, one over a word of the first that is dragged away.
    const std::vector<TimelineWord> words = timeline_words(p);
    // Gives words.size() when the text is not found, which is no valid index.
    const auto index_of = [&](std::string_view text) {
        return static_cast<std::size_t>(
            std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == text; }) - words.begin());
    };
    // These two words are spoken from 11.0 to 11.85 s in cam2, so the bleep should cover 19.0 to
    // 19.85 s of the timeline.
    const std::string bleep = bleep_words(p, words, index_of("cam2-22"), index_of("cam2-23"), std::nullopt).at(0);
    const std::string dragged = bleep_words(p, words, index_of("cam1-4"), index_of("cam1-4"), std::nullopt).at(0);
    check_words_followed(p, fixed, "start");

    // Finds a clip by the source time it plays, because cuts and splits can leave that moment in a
    // clip with another id. The source length is duration times speed, and the end is excluded.
    const auto clip_at = [](const Project& q, std::string_view asset, double src) {
        for (const auto& [id, c] : q.clips) {
            const auto* m = c.get_if<MediaClip>();
            if (m && m->asset_id == asset && m->source_in <= src && src < m->source_in + m->duration * m->speed)
                return id;
        }
        return std::string();
    };
    const std::vector<std::pair<std::string, std::function<void(Project&)>>> steps{
        {"cut inside the first clip",
         [](Project& q) {
             // Words 8 and 9 of cam1 fall wholly inside the cut, and word 10 (5.0 to 5.35 s) is
             // cut through.
             cut_ranges(q, std::vector<std::pair<double, double>>{{4.0, 5.2}});
         }},
        {"speed up the second clip", [&](Project& q) { set_clip_speed(q, clip_at(q, "cam2", 12), 1.5); }},
        {"drag a bleep off its word", [&](Project& q) { q.clips.at(dragged).common().start += 0.2; }},
        {"split and delete a piece",
         [&](Project& q) {
             // After the cut this piece plays cam1 from 5.2 s, so splitting it one second in falls
             // at source 6.2 s. Deleting the right part takes away the words from 6.5 s on.
             const std::string id = clip_at(q, "cam1", 7.0);
             const std::string right = split_clip(q, id, q.clips.at(id).start() + 1.0);
             delete_clips(q, std::vector<std::string>{right});
         }},
        {"move the second clip first",
         [&](Project& q) {
             const std::string id = clip_at(q, "cam2", 12);
             shift_clips(q, std::vector<ShiftPlacement>{{id, "main", 0.0}});
         }},
        {"trim the end of the first clip",
         [&](Project& q) {
             const std::string id = clip_at(q, "cam1", 1.0);
             // Leaves cam1 from 0 to 2.0 s, which removes word 4, the one the dragged bleep was
             // made for.
             trim_edge(q, id, TrimEdge::End, q.clips.at(id).start() + 2.0);
         }},
        {"slow the second clip down", [&](Project& q) { set_clip_speed(q, clip_at(q, "cam2", 12), 0.8); }},
    };
    for (const auto& [name, edit] : steps) {
        // A full copy, since both the stale test and the bleep resync work by comparing the
        // project before and after the edit.
        const Project before = p;
        const double dragged_start = p.clips.contains(dragged) ? p.clips.at(dragged).start() : 0.0;
        edit(p);
        resolve_overlaps(p);
        // Taken after the edit and the overlap pass, which may change the lyric; the two passes
        // below may not.
        const Clip lyric_as_edited = p.clips.at("lyric");
        // The check below runs whether or not the captions were rebuilt, so a change that the
        // stale test misses shows up as a failure.
        if (auto_captions_stale(before, p)) build_caption_clips(p, 3, false);
        resync_word_bleeps(before, p);
        EXPECT_EQ(p.clips.at("lyric"), lyric_as_edited) << name;  // the passes never touch lyrics
        check_words_followed(p, fixed, name, name == "drag a bleep off its word" ? dragged : std::string());
        if (name == "drag a bleep off its word") {
            EXPECT_TRUE(p.clips.at(dragged).get_if<BleepClip>()->asset);  // no spoken word moved
        } else if (name == "split and delete a piece") {
            const auto& b = *p.clips.at(dragged).get_if<BleepClip>();
            EXPECT_FALSE(b.asset);  // freed at the next edit that moved words, left in place
            EXPECT_DOUBLE_EQ(b.start, dragged_start);
        }
    }
    // No step cuts words 22 and 23 out of cam2, so their bleep must come through the whole series
    // with its anchor.
    EXPECT_TRUE(p.clips.contains(bleep));
    EXPECT_TRUE(p.clips.at(bleep).get_if<BleepClip>()->asset);
}

}  // namespace words_follow_edits_test
