// What the assistant's steps look up in a project, and the small project readers beside them: the
// podcast camera list, caption lines and the empty brand kit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"
#include "core/ops/captions.hpp"
#include "core/ops/podcast_cut.hpp"
#include "core/ops/step_targets.hpp"
#include "core/tests/ops_support.hpp"

namespace step_targets_test {
namespace {

using namespace opstest;

// A text track, a locked video track and the main track with clips 0..4 and 4..10.
Project main_and_locked() {
    // The locked video track stands before the main one, so a lookup that simply took the first
    // video track would find no clips and fail the tests below.
    Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("lk", TrackKind::Video, true), track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    put(p, media("b", "main", 4.0, 6.0));
    put(p, media("a", "main", 0.0, 4.0));
    return p;
}

TEST(StepTargets, MainTrackClipAtKeepsClearOfBothEnds) {
    const Project p = main_and_locked();
    // A time 0.01 from a clip's end finds nothing, while 0.03 is far enough inside. At 4.0 clip a
    // ends and clip b starts, so neither is given; from 4.05 on it is b.
    const struct {
        double t;
        std::optional<std::string> want;
    } cases[] = {{0.01, std::nullopt}, {0.03, "a"}, {3.99, std::nullopt}, {4.0, std::nullopt},
                 {4.05, "b"},          {9.97, "b"}, {9.99, std::nullopt}, {-1.0, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(main_track_clip_at(p, c.t), c.want) << c.t;
    EXPECT_EQ(main_track_end(p), 10.0);

    // The clips still name the track "main", but without a video track in the list they are not
    // found and the end is 0.
    Project no_video = p;
    no_video.tracks = {track("t1", TrackKind::Text)};
    EXPECT_EQ(main_track_clip_at(no_video, 2.0), std::nullopt);
    EXPECT_EQ(main_track_end(no_video), 0.0);
}

TEST(StepTargets, LockedTracksCountOnlyWhenTheyHoldAClip) {
    Project p = main_and_locked();
    EXPECT_FALSE(any_locked_track_with_clips(p));
    // A text clip on a video track is enough: what counts is that the locked track holds a clip,
    // not what kind it is.
    put(p, text("t", "lk", 0.0, 1.0));
    EXPECT_TRUE(any_locked_track_with_clips(p));
}

TEST(StepTargets, PositionOfIdIsTheFirstEqualEntry) {
    const std::vector<std::string> ids{"x", "y", "x"};
    EXPECT_EQ(position_of_id(ids, "x"), 0u);
    EXPECT_EQ(position_of_id(ids, "y"), 1u);
    EXPECT_EQ(position_of_id(ids, "z"), std::nullopt);
}

TEST(StepTargets, TransitionsAreNamedInLowerCaseOnly) {
    // The match is exact, so even "RGB split" fails where "rgb split" is found. Text from a user
    // has to be put in lower case before the call. "none" and the empty text name no transition.
    const std::pair<std::string_view, std::optional<TransitionKind>> cases[] = {
        {"dissolve", TransitionKind::Dissolve},
        {"rgb split", TransitionKind::RgbSplit},
        {"tv off", TransitionKind::TvOff},
        {"spyglass", TransitionKind::Spyglass},
        {"RGB split", std::nullopt},
        {"TV off", std::nullopt},
        {"Fade", std::nullopt},
        {"none", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(transition_kind_from_display_name(text), want) << text;
}

TEST(BrandKitEmpty, OnlyTheDefaultFontAndBlanksCountAsEmpty) {
    // Each check starts from a fresh startup kit and changes one field, so a failure points at
    // that field.
    const auto kit = [](auto change) {
        BrandKit k = BrandKit::startup();
        change(k);
        return k;
    };
    EXPECT_TRUE(BrandKit::startup().is_empty());
    EXPECT_TRUE(kit([](BrandKit& k) { k.name = " \t "; }).is_empty());
    // A colour in the fourth place does not count, while one in the second place below does.
    EXPECT_TRUE(kit([](BrandKit& k) { k.colors = {"", "", "", "#ff0000"}; }).is_empty());
    // An empty font counts as unset just like the startup font; another name such as "anton" makes
    // the kit non-empty.
    EXPECT_TRUE(kit([](BrandKit& k) { k.font = ""; }).is_empty());
    EXPECT_FALSE(kit([](BrandKit& k) { k.name = " x "; }).is_empty());
    EXPECT_FALSE(kit([](BrandKit& k) { k.colors = {"", "#00ff00"}; }).is_empty());
    EXPECT_FALSE(kit([](BrandKit& k) { k.font = "anton"; }).is_empty());
    EXPECT_FALSE(kit([](BrandKit& k) { k.logo = "/l.png"; }).is_empty());
    EXPECT_FALSE(kit([](BrandKit& k) { k.outro = "/o.mp4"; }).is_empty());
}

TEST(PodcastCameras, KeepsWellFormedCamerasOfExistingAssetsInOrder) {
    Project p = empty_project();
    p.assets.emplace("camA", asset("camA", AssetKind::Video, 60.0));
    p.assets.emplace("camB", asset("camB", AssetKind::Video, 60.0));
    // A value that is not an array gives an empty list. Within an array each element is judged
    // alone: it needs an asset text that names an existing asset, by exact case, and a numeric
    // offset. A bad element is skipped without spoiling the rest, so with "gone" dropped camB
    // moves to the first place. Repeats are kept.
    const struct {
        const char* name;
        const char* cameras;  // JSON of the "cameras" value; null: the key is missing
        std::vector<PodcastCamera> want;
    } cases[] = {
        {"missing", nullptr, {}},
        {"an object", R"({"asset":"camA","offset":1})", {}},
        {"a text", R"("camA")", {}},
        {"a number", "3", {}},
        {"one camera", R"([{"asset":"camA","offset":2}])", {{"camA", 2.0}}},
        {"negative and float offsets, key order free",
         R"([{"offset":-0.25,"asset":"camB"},{"asset":"camA","offset":1.5}])",
         {{"camB", -0.25}, {"camA", 1.5}}},
        {"a removed asset gives its place to the next",
         R"([{"asset":"gone","offset":0},{"asset":"camB","offset":3}])",
         {{"camB", 3.0}}},
        {"offset as text or missing", R"([{"asset":"camA","offset":"1.5"},{"asset":"camB"}])", {}},
        {"elements that are not objects", R"(["camA",4,null,{"asset":null,"offset":0},{"asset":5,"offset":0}])", {}},
        {"case matters", R"([{"asset":"CAMA","offset":0}])", {}},
        {"the same asset twice",
         R"([{"asset":"camA","offset":0},{"asset":"camA","offset":1}])",
         {{"camA", 0.0}, {"camA", 1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project q = p;
        if (c.cameras) {
            auto value = json_from_str(c.cameras);
            ASSERT_TRUE(value.has_value());
            // The camera list has no field of its own; it lives among the project's open keys.
            q.extra.insert("cameras", std::move(*value));
        }
        EXPECT_EQ(podcast_cameras(q), c.want);
    }
}

CaptionClip caption(std::string id, double start, std::vector<std::string> words,
                    std::optional<std::string> origin = {}) {
    CaptionClip c;
    c.id = std::move(id);
    c.track_id = "t1";
    c.start = start;
    c.duration = 1.0;
    c.origin = std::move(origin);
    // Word times count from 0 whatever the caption's start, and each word lasts 0.1, so three
    // words cover 0 to 0.3.
    double t = 0.0;
    for (std::string& w : words) {
        c.words.push_back(CaptionWord{std::move(w), t, t + 0.1, {}});
        t += 0.1;
    }
    return c;
}

TEST(CaptionLines, WordsJoinWithOneBlankAsStored) {
    // Nothing is trimmed or dropped. An empty word still gets its blank on each side, so "a", "",
    // "b" gives two blanks in a row, and a blank stored at the end of a word adds to the joining
    // one.
    const struct {
        std::vector<std::string> words;
        std::string text;
    } cases[] = {
        {{"Hello", "world"}, "Hello world"}, {{"one"}, "one"},  {{}, ""}, {{"a", "", "b"}, "a  b"},
        {{"end ", "x"}, "end  x"},           {{"", "x"}, " x"},
    };
    for (const auto& c : cases) {
        const CaptionTextLine line = caption_line(caption("k", 0.0, c.words));
        EXPECT_EQ(line.clip_id, "k");
        EXPECT_EQ(line.text, c.text);
    }
}

TEST(CaptionLines, SpokenCaptionsByStartWithIdOrderOnTies) {
    Project p = empty_project();
    // The ids disagree with the starts on purpose of order: c1 starts last, at 5.0, and must come
    // last. c3 is put before c2 with the same start, 2.0, so the tie has to be settled by id. The
    // caption with origin "lyrics" would fall between c0 and c2 but is left out.
    put(p, caption("c3", 2.0, {"third"}));
    put(p, caption("c1", 5.0, {"last"}));
    put(p, caption("c2", 2.0, {"second"}));
    put(p, caption("c0", 0.0, {"first"}));
    put(p, caption("ly", 1.0, {"la", "la"}, "lyrics"));
    const std::vector<CaptionTextLine> want{{"c0", "first"}, {"c2", "second"}, {"c3", "third"}, {"c1", "last"}};
    EXPECT_EQ(caption_lines(p), want);
}

}  // namespace
}  // namespace step_targets_test
