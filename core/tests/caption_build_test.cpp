// Captions made from spoken words: grouping, re-timing onto moved words, and the whole build.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/motion/keyframes.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/transcript.hpp"
#include "core/ids.hpp"
#include "core/ops/trim.hpp"
#include "core/tests/ops_support.hpp"

namespace caption_build_test {

using namespace core;
using namespace opstest;

// Asset "v" whose transcript holds the given words, one clip "c" of it from 0 to 20 s on track "v".
Project talk(std::vector<TranscriptWord> words) {
    // Clip "c" starts at 0 and plays its asset from the beginning, so a word's time in the
    // transcript is also its time on the timeline until a test moves, trims or speeds up the clip.
    Project p = empty_project();
    p.tracks = {track("v")};
    p.assets["v"] = asset("v", AssetKind::Video, 20);
    words_to_json(p, "v", words, std::nullopt);
    put(p, media("c", "v", 0, 20));
    return p;
}

// The word's start and end count from the start of its caption, while srcStart and srcEnd are
// seconds in asset "v". The source end follows from the word's length: anchored("two", 1.8, 2.3,
// 2.8) ends at 2.8 + 0.5 = 3.3 in the source.
CaptionWord anchored(std::string text, double start, double end, double src) {
    CaptionWord w{std::move(text), start, end, {}};
    w.extra.set("asset", JsonValue("v"));
    w.extra.set("srcStart", JsonValue(src));
    w.extra.set("srcEnd", JsonValue(src + (end - start)));
    return w;
}

// The caption lands on track "v"; a test that needs another track sets it afterwards. The origin
// decides how the tested functions treat the caption, and std::nullopt makes one that has no
// origin at all.
CaptionClip caption(std::string id, double start, double duration, std::vector<CaptionWord> words,
                    std::optional<std::string> origin = "auto") {
    CaptionClip c;
    c.id = std::move(id);
    c.track_id = "v";
    c.start = start;
    c.duration = duration;
    c.origin = std::move(origin);
    c.words = std::move(words);
    return c;
}

// The id must name a caption: at() throws for an absent id, and the pointer from get_if is
// dereferenced unchecked. The reference points into the project, so it must not be used once that
// clip is erased.
const CaptionClip& caption_of(const Project& p, const std::string& id) { return *p.clips.at(id).get_if<CaptionClip>(); }

TEST(CaptionRetime, WordsFollowAndGapsAreShared) {
    // The spoken words now lie at 5.0-5.4 (src 1) and 7.0-7.5 (src 3): the clip plays from 4 s.
    Project p = talk({{"one", 1.0, 1.4}, {"three", 3.0, 3.5}});
    p.clips.at("c").common().start = 4.0;
    // The caption runs from its first placed word to its last, 5.0 to 7.5, hence 2.5 s. "lost" is
    // anchored at 2.0, where the transcript has no word, so it takes the room its neighbours
    // leave: 5.4 to 7.0, or 0.4 to 2.0 counted from the caption's start.
    put(p, caption("mid", 1.0, 3.0,
                   {anchored("one", 0, 0.4, 1.0), anchored("lost", 1, 1.5, 2.0), anchored("three", 2, 2.5, 3.0)}));
    // Here the words without an anchor come first and have a placed neighbour on one side only.
    // They are laid out backwards from 7.0, so the caption's start moves and not just the offsets
    // inside it.
    put(p, caption("lead", 2.5, 1.0,
                   {CaptionWord{"a", 0, 0.3, {}}, CaptionWord{"b", 0.3, 0.6, {}}, anchored("three", 0.6, 1.0, 3.0)}));
    // With no origin and no anchor nothing ties this caption to speech, so it has to stay at 7 s
    // although the clip has moved.
    put(p, caption("typed", 7, 1, {CaptionWord{"hand", 0, 1, {}}}, std::nullopt));
    // The only word is anchored at 9.0, where the transcript has nothing. A caption with no word
    // left to place is taken out of the project, not left at its old time.
    put(p, caption("gone", 0, 1, {anchored("x", 0, 1, 9.0)}));
    retime_anchored_captions(p);

    const CaptionClip& mid = caption_of(p, "mid");
    EXPECT_DOUBLE_EQ(mid.start, 5.0);
    EXPECT_DOUBLE_EQ(mid.duration, 2.5);
    EXPECT_NEAR(mid.words[1].start, 0.4, 1e-9);  // the lost word fills the gap exactly
    EXPECT_NEAR(mid.words[1].end, 2.0, 1e-9);
    // Only the times of the lost word change; its anchor still says 2.0 to 2.5 in the source.
    EXPECT_EQ(mid.words[1].extra, anchored("lost", 1, 1.5, 2.0).extra);

    const CaptionClip& lead = caption_of(p, "lead");
    EXPECT_NEAR(lead.start, 6.4, 1e-9);  // 0.6 s before the third word's new place, in two shares
    EXPECT_NEAR(lead.words[1].start, 0.3, 1e-9);
    EXPECT_NEAR(lead.words[2].start, 0.6, 1e-9);

    EXPECT_DOUBLE_EQ(caption_of(p, "typed").start, 7.0);
    EXPECT_FALSE(p.clips.contains("gone"));
}

TEST(CaptionRetime, SnapsSpanToFramesAndKeepsLockedCaptions) {
    // The word "c" starts and ends at 8, which gives the caption "point" below a span of no
    // length.
    Project p = talk({{"a", 1.01, 1.5}, {"b", 2.0, 2.49}, {"c", 8, 8}});
    p.tracks.push_back(track("locked", TrackKind::Text, true));
    put(p, caption("snap", 0, 3, {anchored("a", 0, 0.5, 1.01), anchored("b", 1, 1.5, 2.0)}));
    put(p, caption("point", 0, 3, {anchored("c", 0, 0.5, 8)}));
    // This anchor matches no spoken word, just like the one of "gone" in the test above, which was
    // erased. The locked track is what makes the difference: the caption must come out equal in
    // every field.
    CaptionClip pinned = caption("pinned", 0, 1, {anchored("x", 0, 1, 9.0)});
    pinned.track_id = "locked";
    put(p, pinned);
    retime_anchored_captions(p);
    // The caption's edges go to whole frames, 1.01 to 1.0 and 2.49 to 2.5, but its words keep
    // their exact moment: the start 1.0 plus the offset 0.01 is 1.01 again.
    EXPECT_DOUBLE_EQ(caption_of(p, "snap").start, 1.0);
    EXPECT_DOUBLE_EQ(caption_of(p, "snap").duration, 1.5);
    EXPECT_NEAR(caption_of(p, "snap").words[0].start, 0.01, 1e-9);
    // A caption never gets a duration of zero here: the empty span of "c" is raised to a millionth
    // of a second.
    EXPECT_NEAR(caption_of(p, "point").duration, 0.000001, 1e-12);
    EXPECT_EQ(caption_of(p, "pinned"), pinned);
}

std::vector<SpeechWord> heard(std::vector<std::tuple<std::string, double, double>> words) {
    std::vector<SpeechWord> out;
    for (auto& [t, s, e] : words) out.push_back({t, s, e});
    return out;
}

TEST(CaptionGrouping, ClosesAtLimitsPausesAndPunctuation) {
    const struct {
        const char* name;
        std::vector<SpeechWord> words;
        std::size_t most;
        // Expected start and end of each line. A short gap to the next line is closed by
        // stretching the earlier line, so "hello," ends at 0.6 and not at 0.5, while the gaps of
        // 0.4 s and more in this table stay open.
        std::vector<std::pair<double, double>> spans;
    } cases[] = {
        {"comma closes", heard({{"hello,", 0, 0.5}, {"world", 0.6, 1.0}}), 6, {{0, 0.6}, {0.6, 1.0}}},
        {"pause closes", heard({{"a", 0, 0.5}, {"b", 1.2, 1.5}, {"c", 1.6, 2.0}}), 6, {{0, 0.5}, {1.2, 2.0}}},
        {"one word each",
         heard({{"a", 0, 0.2}, {"b", 0.3, 0.5}, {"c", 0.6, 0.8}}),
         1,
         {{0, 0.3}, {0.3, 0.6}, {0.6, 0.8}}},
        {"danda and ellipsis",
         heard({{"नमस्ते।", 0, 0.5}, {"so…", 1.0, 1.2}, {"x", 1.6, 1.7}}),
         6,
         {{0, 0.5}, {1.0, 1.2}, {1.6, 1.7}}},
        {"too long", heard({{"a", 0, 1}, {"b", 1, 2}, {"c", 2, 2.3}}), 6, {{0, 2}, {2, 2.3}}},
        {"gap of 0.5 kept", heard({{"a.", 0, 1}, {"b", 1.5, 2}}), 6, {{0, 1}, {1.5, 2}}},
    };
    for (const auto& c : cases) {
        // A line may last 2.2 s, which "too long" goes past: "a" to "c" would take 2.3 s, so "c"
        // starts a new line at 2. The case with one word a line gets 0.8 s, enough for all three
        // words, so there the word count alone does the splitting.
        const auto groups = group_caption_lines(c.words, c.most, c.most == 1 ? 0.8 : 2.2);
        std::vector<std::pair<double, double>> spans;
        std::size_t total = 0;
        for (const CaptionLine& g : groups) {
            spans.emplace_back(g.start, g.end);
            total += g.words.size();
        }
        // The times are compared without a tolerance, which works because each expected edge is a
        // time that one of the words already has.
        EXPECT_EQ(spans, c.spans) << c.name;
        // The spans alone would not show a word dropped or taken twice inside a line, so the words
        // are counted too.
        EXPECT_EQ(total, c.words.size()) << c.name;
    }
}

TEST(CaptionGrouping, LineRules) {
    struct Case {
        const char* name;
        std::vector<SpeechWord> words;
        std::size_t most;
        double longest;
        // The expected texts, line by line. The limits are inclusive: a pause of exactly 0.6 s
        // keeps two words together and 0.61 s parts them. Punctuation closes a line only as the
        // last character of a word, so a comma followed by a quote does not.
        std::vector<std::vector<std::string>> lines;
    } cases[] = {
        {"one word a line", {{"a", 0, 0.2}, {"b", 0.3, 0.5}}, 1, 5, {{"a"}, {"b"}}},
        {"pause of 0.6 s stays", {{"a", 0, 0.25}, {"b", 0.85, 1.0}}, 5, 5, {{"a", "b"}}},
        {"pause of 0.61 s splits", {{"a", 0, 0.25}, {"b", 0.86, 1.0}}, 5, 5, {{"a"}, {"b"}}},
        {"comma closes", {{"a,", 0, 0.2}, {"b", 0.3, 0.5}}, 5, 5, {{"a,"}, {"b"}}},
        {"quote after comma does not", {{"a,\"", 0, 0.2}, {"b", 0.3, 0.5}}, 5, 5, {{"a,\"", "b"}}},
        {"danda closes", {{"\u0915\u0964", 0, 0.2}, {"b", 0.3, 0.5}}, 5, 5, {{"\u0915\u0964"}, {"b"}}},
        {"too long", {{"a", 0, 1.0}, {"b", 1.0, 2.0}, {"c", 2.0, 3.5}}, 5, 3, {{"a", "b"}, {"c"}}},
        {"no words", {}, 5, 5, {}},
    };
    for (const Case& c : cases) {
        const auto lines = group_caption_lines(c.words, c.most, c.longest);
        std::vector<std::vector<std::string>> got;
        for (const auto& l : lines) {
            got.emplace_back();
            for (const SpeechWord& w : l.words) got.back().push_back(w.text);
        }
        EXPECT_EQ(got, c.lines) << c.name;
    }
    // The 0.2 s between the lines is closed by moving the end of the first from 2.0 to 2.2, so the
    // caption does not blink off between them.
    const auto gap = group_caption_lines(std::vector<SpeechWord>{{"a.", 1.0, 2.0}, {"b.", 2.2, 3.0}}, 5, 5);
    EXPECT_DOUBLE_EQ(gap[0].end, 2.2);
    // Where the words overlap, the earlier line gives way: it is cut from 2.5 back to 2.4, the
    // start of the next. The last line has nothing after it and keeps its own end.
    const auto overlap = group_caption_lines(std::vector<SpeechWord>{{"a.", 1.0, 2.5}, {"b.", 2.4, 3.0}}, 5, 5);
    EXPECT_DOUBLE_EQ(overlap[0].end, 2.4);
    EXPECT_DOUBLE_EQ(overlap[1].start, 2.4);
    EXPECT_DOUBLE_EQ(overlap[1].end, 3.0);
}

TEST(CaptionBuild, EditedCaptionsHiddenWordsStyleAndPlace) {
    Project p = talk(
        {{"early", 3.8, 4.1}, {"inside", 5.0, 5.4}, {"after", 6.2, 6.5}, {"hidden", 8.0, 8.3}, {"later", 8.4, 8.7}});
    // This covers 4.0 to 6.0. The build has to leave it alone and keep new captions out of its
    // span.
    put(p, caption("z-edited", 4.0, 2.0, {CaptionWord{"mine", 0, 2, {}}}, "edited"));
    // The build replaces this caption, but its style and its place on the picture must pass to the
    // new ones. Both are set to unusual values so that defaults could not match by chance.
    CaptionClip old = caption("old-auto", 10, 1, {CaptionWord{"x", 0, 1, {}}});
    old.style = JsonValue(JsonObject{{"size", JsonValue(0.1)}});
    old.transform.y = 0.3;
    put(p, old);
    // Lyrics lie over the whole clip and still do not hold back any new caption; only the edited
    // caption above does that.
    put(p, caption("lyric", 0, 20, {CaptionWord{"la", 0, 1, {}}}, "lyrics"));
    // An entry names an asset and the start and end of a word in it. The stray text "junk" has
    // another shape and must be passed over without stopping the build.
    p.extra.set(
        "hiddenCaptionWords",
        JsonValue(JsonArray{JsonValue(JsonArray{JsonValue("v"), JsonValue(8.0), JsonValue(8.3)}), JsonValue("junk")}));
    // The result is not the number of captions made: three are found below while it is 1. With no
    // words to caption, as in the next test, it is 0.
    EXPECT_EQ(build_caption_clips(p, 6, false), 1u);
    std::vector<std::pair<double, double>> autos;
    for (const auto& [id, clip] : p.clips) {
        const auto* c = clip.get_if<CaptionClip>();
        if (c == nullptr || c->origin != "auto") continue;
        autos.emplace_back(c->start, c->start + c->duration);
        EXPECT_EQ(c->style, old.style);
        EXPECT_DOUBLE_EQ(c->transform.y, 0.3);
        EXPECT_EQ(c->preset, "auto");
        EXPECT_EQ(c->highlight_color, "#ffd400");
        // The new captions go on the track in front, which the build adds under the name checked
        // further down.
        EXPECT_EQ(c->track_id, p.tracks.front().id);
        ASSERT_FALSE(c->words.empty());
        // New captions carry anchors, which is what lets a later re-timing find their words again.
        EXPECT_EQ(c->words.front().extra.find("asset")->as_string(), "v");
    }
    // The clips were walked in the order of the container, not in that of time, so they are sorted
    // before being checked by position.
    std::sort(autos.begin(), autos.end());
    // "early" is cut back to the edited caption, "inside" gets none, "hidden" splits its sentence.
    ASSERT_EQ(autos.size(), 3u);
    EXPECT_NEAR(autos[0].first, 3.8, 1e-9);
    EXPECT_NEAR(autos[0].second, 4.0, 1e-9);
    EXPECT_NEAR(autos[1].first, 6.2, 1e-9);
    EXPECT_NEAR(autos[2].first, 8.4, 1e-9);
    EXPECT_EQ(p.tracks.front().name, "Captions");
    EXPECT_TRUE(p.clips.contains("lyric"));
    EXPECT_TRUE(p.clips.contains("z-edited"));

    // A remake that clears the hidden words captions the hidden word again.
    EXPECT_EQ(build_caption_clips(p, 6, true), 1u);
    EXPECT_FALSE(p.extra.contains("hiddenCaptionWords"));
    // Captions of the first build must be gone as well: had they stayed, the count would be 6 and
    // not 3.
    std::size_t count = 0;
    for (const auto& [id, clip] : p.clips) count += clip.get_if<CaptionClip>() && clip.common().origin == "auto";
    EXPECT_EQ(count, 3u);  // "hidden later" now shares one caption
}

TEST(CaptionBuild, NoWordsLeavesOnlyTheTrackAndStaleCheck) {
    Project p = empty_project();
    p.tracks = {track("v")};
    // An old automatic caption is removed even when there is no word to make a new one from.
    put(p, caption("auto", 0, 1, {CaptionWord{"x", 0, 1, {}}}));
    EXPECT_EQ(build_caption_clips(p, 3, false), 0u);
    EXPECT_TRUE(p.clips.empty());
    EXPECT_EQ(p.tracks.front().name, "Captions");

    Project before = talk({{"a", 1, 2}});
    // The move below shifts the word "a" from 1 to 2 s, yet lyrics are not made from speech, so
    // they cannot go stale by it.
    put(before, caption("c1", 0, 1, {CaptionWord{"x", 0, 1, {}}}, "lyrics"));
    Project after = before;
    after.clips.at("c").common().start = 1;
    EXPECT_FALSE(auto_captions_stale(before, after));  // lyric captions only
    // The same automatic caption goes into both projects, so the moved clip is still the only
    // thing that differs, and now it counts.
    put(before, caption("c2", 0, 1, {CaptionWord{"x", 0, 1, {}}}));
    put(after, caption("c2", 0, 1, {CaptionWord{"x", 0, 1, {}}}));
    EXPECT_TRUE(auto_captions_stale(before, after));
    EXPECT_FALSE(auto_captions_stale(after, after));
    words_to_json(after, "v", std::vector<TranscriptWord>{{"b", 1, 2}}, std::nullopt);
    EXPECT_FALSE(auto_captions_stale(before, after));  // the command that changed transcripts rebuilds
}

// Whether the automatic captions are stale is seen from the clips that changed: for a change of every
// field of a media clip, of its open keys, of a caption's words and place, of a title, of a clip added,
// taken away or renamed, and of the tracks, the answer is the one the words placed before and after give.
TEST(CaptionBuild, StaleIsWhatThePlacedWordsSayForAChangeOfEveryFieldOfAClip) {
    Project p = talk({{"one", 1.0, 1.5}, {"two", 2.8, 3.3}, {"three", 5.0, 5.5}, {"four", 8.0, 8.5}});
    p.tracks.push_back(track("m"));
    p.tracks.back().muted = true;
    p.assets["w"] = asset("w", AssetKind::Video, 20);
    words_to_json(p, "w", std::vector<TranscriptWord>{{"other", 1.2, 1.6}}, std::nullopt);
    // Words heard after it too, so that silencing the clip leaves other words to place.
    put(p, media("d", "v", 20, 10, "w"));
    // And a clip naming a track the project lacks, which is heard once a track of that name comes.
    put(p, media("stray", "absent", 40, 10, "w"));
    // The two captioned words are anchored to "one" and "two", the first with its text changed by
    // hand. It is the project's only caption, so taking it away leaves nothing that could be
    // stale.
    put(p, caption("cap", 1.0, 4.5, {anchored("won", 0, 0.5, 1.0), anchored("two", 1.8, 2.3, 2.8)}));
    TextClip title;
    title.id = "title";
    title.track_id = "v";
    title.start = 12.0;
    title.duration = 2.0;
    title.text = "Hello";
    put(p, title);
    using F = MediaClip::Field;
    std::vector<std::pair<std::string, std::function<void(Project&)>>> changes;
    // Turns an edit of clip "c" into a change of a whole project. The edit is captured by copy
    // because the stored function runs long after this call has returned.
    const auto media_change = [&](std::string name, std::function<void(MediaClip&)> f) {
        changes.emplace_back(std::move(name), [f](Project& q) { f(*q.clips.at("c").get_if<MediaClip>()); });
    };
    // The loop relies on the fields being numbered from 0 without gaps and on PictureFadeOut being
    // the last. A field added after it needs this bound moved along with a new case; the switch
    // has no default, so compilers that warn about unhandled enumerators will point at it.
    for (int k = 0; k <= static_cast<int>(F::PictureFadeOut); ++k) {
        const std::string name = "media field " + std::to_string(k);
        switch (static_cast<F>(k)) {
        case F::Id:
            changes.emplace_back(name, [](Project& q) {
                // The clip's own id and its key in the map have to agree, so a renamed clip is
                // copied, erased and put back under the new key. The copy must come first, since
                // erasing destroys the original.
                Clip c = q.clips.at("c");
                c.common().id = "c2";
                q.clips.erase("c");
                q.clips.emplace("c2", c);
            });
            break;
        case F::TrackId: media_change(name, [](MediaClip& m) { m.track_id = "m"; }); break;
        case F::Start: media_change(name, [](MediaClip& m) { m.start = 0.5; }); break;
        // Six seconds cut off "four", which is spoken at 8.0, and leave the other three words.
        case F::Duration: media_change(name, [](MediaClip& m) { m.duration = 6.0; }); break;
        case F::LinkId: media_change(name, [](MediaClip& m) { m.link_id = "L"; }); break;
        case F::Origin: media_change(name, [](MediaClip& m) { m.origin = "user"; }); break;
        case F::Keyframes: media_change(name, [](MediaClip& m) { set_keyframe(m, "volume", 1.0, 0.0); }); break;
        case F::AssetId: media_change(name, [](MediaClip& m) { m.asset_id = "w"; }); break;
        case F::SourceIn: media_change(name, [](MediaClip& m) { m.source_in = 0.5; }); break;
        case F::Speed: media_change(name, [](MediaClip& m) { m.speed = 2.0; }); break;
        // Volume is asked about twice, since silence and a softer sound need not give the same
        // answer.
        case F::Volume:
            media_change(name + " to none", [](MediaClip& m) { m.volume = 0.0; });
            media_change(name + " to half", [](MediaClip& m) { m.volume = 0.5; });
            break;
        case F::FadeIn: media_change(name, [](MediaClip& m) { m.fade_in = 1.0; }); break;
        case F::FadeOut: media_change(name, [](MediaClip& m) { m.fade_out = 1.0; }); break;
        case F::AudioMuted: media_change(name, [](MediaClip& m) { m.audio_muted = true; }); break;
        case F::Transform: media_change(name, [](MediaClip& m) { m.transform.x = 0.2; }); break;
        case F::Crop: media_change(name, [](MediaClip& m) { m.crop.left = 0.1; }); break;
        case F::Reversed: media_change(name, [](MediaClip& m) { m.reversed = true; }); break;
        case F::SpeedRamp: media_change(name, [](MediaClip& m) { m.speed_ramp = std::vector<double>{2, 1, 2}; }); break;
        case F::TransitionIn: media_change(name, [](MediaClip& m) { m.transition_in = JsonValue("fade"); }); break;
        // The first emplace creates the empty list in the optional, the second adds one zoom with
        // default values to it.
        case F::FocusZooms: media_change(name, [](MediaClip& m) { m.focus_zooms.emplace().emplace_back(); }); break;
        case F::PictureFadeOut: media_change(name, [](MediaClip& m) { m.picture_fade_out = 1.0; }); break;
        }
    }
    // Keys kept in extra have no number in Field, so the loop above cannot reach them.
    for (const char* key : {"freeze", "blend", "anything"})
        media_change(std::string("open key ") + key, [key](MediaClip& m) { m.extra.set(key, JsonValue(true)); });
    const auto cap = [](Project& q) -> CaptionClip& { return *q.clips.at("cap").get_if<CaptionClip>(); };
    changes.emplace_back("a caption's fixed word", [cap](Project& q) { cap(q).words[0].text = "one"; });
    changes.emplace_back("a caption's place", [cap](Project& q) { cap(q).transform.y = 0.2; });
    changes.emplace_back("a caption turned lyrics", [cap](Project& q) { cap(q).origin = "lyrics"; });
    changes.emplace_back("a caption taken away", [](Project& q) { q.clips.erase("cap"); });
    changes.emplace_back("a title's words", [](Project& q) { q.clips.at("title").get_if<TextClip>()->text = "Bye"; });
    changes.emplace_back("a clip added", [](Project& q) { put(q, media("late", "v", 20, 5)); });
    changes.emplace_back("the clip taken away", [](Project& q) { q.clips.erase("c"); });
    changes.emplace_back("its track muted", [](Project& q) { q.tracks.front().muted = true; });
    changes.emplace_back("a track renamed", [](Project& q) { q.tracks.back().name = "B"; });
    changes.emplace_back("its track locked", [](Project& q) { q.tracks.front().locked = true; });
    changes.emplace_back("its track hidden", [](Project& q) { q.tracks.front().hidden = true; });
    changes.emplace_back("the tracks moved", [](Project& q) { std::swap(q.tracks.front(), q.tracks.back()); });
    changes.emplace_back("a track added", [](Project& q) { q.tracks.push_back(track("new")); });
    changes.emplace_back("the track a clip names added", [](Project& q) { q.tracks.push_back(track("absent")); });
    // The last track is "m", which no clip names.
    changes.emplace_back("an empty track taken away", [](Project& q) { q.tracks.pop_back(); });
    // Only the track goes; clips "c" and "d" stay in the project and go on naming it.
    changes.emplace_back("its track taken away", [](Project& q) { q.tracks.erase(q.tracks.begin()); });
    std::size_t stale = 0;
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Project after = p;
        change(after);
        // Without a spoken caption left there is nothing to make again.
        const bool spoken = std::ranges::any_of(after.clips, [](const auto& e) { return is_spoken_caption(e.second); });
        // The slow but plain way to the answer: place all spoken words of both projects and
        // compare them. auto_captions_stale must agree with it for each change, so a field wrongly
        // left out of its reckoning shows up under the name traced above.
        const bool moved = spoken && !transcript_words_eq(placed_spoken_words(p), placed_spoken_words(after));
        EXPECT_EQ(auto_captions_stale(p, after), moved);
        stale += moved ? 1 : 0;
    }
    // Both answers are asked for: changes that move words and changes that do not.
    EXPECT_GT(stale, 5u);
    EXPECT_LT(stale, changes.size() - 5);
}

// A split changes where clips are cut, never which words are captioned; captions made again after a
// real edit take every spoken word on the timeline, a narration's too.
TEST(CaptionBuild, ASplitKeepsTheCaptionsAndARebuildTakesEverySpokenWord) {
    Project p = talk({{"one", 1.0, 1.5}, {"two", 2.8, 3.3}, {"three", 5.0, 5.5}});
    p.tracks.push_back(track("voice", TrackKind::Audio));
    p.assets["n"] = asset("n", AssetKind::Audio, 10);
    words_to_json(p, "n", std::vector<TranscriptWord>{{"narrated", 2.0, 2.6}}, std::nullopt);
    // "narrated" is spoken from 2.0 to 2.6 but is missing from the caption below. That makes a
    // needless rebuild visible, because it would bring the word in.
    put(p, media("nar", "voice", 0, 10, "n"));
    // One long caption heard from "v", a word of it fixed by hand ("won" for "one").
    put(p, caption("cap", 1.0, 4.5,
                   {anchored("won", 0, 0.5, 1.0), anchored("two", 1.8, 2.3, 2.8), anchored("three", 4.0, 4.5, 5.0)}));

    // The timeline's Split cuts everything under the playhead, the caption too, in the middle of "two".
    for (const double at : {3.0, 2.85, 4.0}) {
        SCOPED_TRACE(at);
        Project cut = p;
        ScopedIdSeed seed{3};
        ASSERT_FALSE(split_at(cut, at).empty());
        EXPECT_FALSE(auto_captions_stale(p, cut));
        // Returning false is not enough: the refresh must also leave the project exactly as the
        // split made it.
        Project kept = cut;
        EXPECT_FALSE(refresh_auto_captions(p, kept, 3));
        EXPECT_EQ(kept, cut);
    }

    // Gathers the words of all captions whatever their origin, with repeats. Sorting makes the
    // result independent of how the words are shared out among clips and of the ids those clips
    // have.
    const auto captioned = [](const Project& q) {
        std::vector<std::string> texts;
        for (const auto& [id, clip] : q.clips)
            if (const auto* c = clip.get_if<CaptionClip>())
                for (const CaptionWord& w : c->words) texts.push_back(w.text);
        std::ranges::sort(texts);
        return texts;
    };
    // Trimming the start away moves the words: the captions are made again, the narration's included.
    Project trimmed = p;
    // "one" ends at 1.5, before the new start at 2.0, so it leaves the timeline and its corrected
    // form "won" leaves the captions with it.
    trim_start_to(trimmed.clips.at("c"), 2.0);
    ASSERT_TRUE(auto_captions_stale(p, trimmed));
    ASSERT_TRUE(refresh_auto_captions(p, trimmed, 6));
    EXPECT_EQ(captioned(trimmed), (std::vector<std::string>{"narrated", "three", "two"}));

    // Only an edited caption, heard from "v": moving the narration captions every word outside it, and
    // the edited caption keeps its words.
    Project edited = p;
    edited.clips.erase("cap");
    // "three" is spoken at 5.0, within the 4.5 s this caption is given, but is not one of its
    // words. The refresh is expected to caption it all the same.
    put(edited, caption("mine", 1.0, 4.5, {anchored("won", 0, 0.5, 1.0), anchored("two", 1.8, 2.3, 2.8)}, "edited"));
    Project moved = edited;
    // The narration now starts at 6, so "narrated" is heard from 8.0 to 8.6.
    moved.clips.at("nar").common().start = 6.0;
    ASSERT_TRUE(auto_captions_stale(edited, moved));
    ASSERT_TRUE(refresh_auto_captions(edited, moved, 6));
    std::vector<std::string> kept;
    for (const CaptionWord& w : moved.clips.at("mine").get_if<CaptionClip>()->words) kept.push_back(w.text);
    EXPECT_EQ(kept, (std::vector<std::string>{"won", "two"}));
    // "two" and "won" appear once each: words the edited caption already shows are not captioned a
    // second time.
    EXPECT_EQ(captioned(moved), (std::vector<std::string>{"narrated", "three", "two", "won"}));
}

TEST(CaptionBuild, AWordFixedInACaptionIsTheWordEverywhere) {
    Project p = talk({{"one", 1.0, 1.5}, {"two", 2.8, 3.3}});
    put(p, caption("cap", 1.0, 2.3, {anchored("won", 0, 0.5, 1.0), anchored("two", 1.8, 2.3, 2.8)}));
    // The transcript still says "one". The text comes from the caption word whose anchor matches,
    // so other readers of the timeline's words get the correction too.
    const std::vector<TimelineWord> words = timeline_words(p);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "won");
    EXPECT_EQ(words[1].text, "two");

    // The clip moves a second later and is cut in two: the captions are made again, one word each,
    // and the fixed word is on its piece.
    Project moved = p;
    // The words move to 2.0 and 3.8, so the cut at 3.0 falls between them and each piece of the
    // clip holds one.
    moved.clips.at("c").common().start = 1.0;
    ScopedIdSeed seed{5};
    ASSERT_FALSE(split_at(moved, 3.0).empty());
    ASSERT_TRUE(refresh_auto_captions(p, moved, 1));
    std::vector<std::pair<double, std::string>> captions;
    for (const auto& [id, clip] : moved.clips)
        if (const auto* c = clip.get_if<CaptionClip>(); c && c->origin == std::optional<std::string>("auto"))
            for (const CaptionWord& w : c->words) captions.emplace_back(c->start, w.text);
    // Pairs sort by start time first, which puts the captions in spoken order whatever their ids
    // are.
    std::ranges::sort(captions);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0].second, "won");
    EXPECT_EQ(captions[1].second, "two");
}

}  // namespace caption_build_test
