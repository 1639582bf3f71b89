// Deleting clips: link groups and locks, gap closing per track and through the main track, emptied tracks,
// asset removal, and the ripple delete with its covering rule.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/delete.hpp"
#include "core/ops/hidden_words.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project delete_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("o", TrackKind::Video), track("v", TrackKind::Video),
                track("a", TrackKind::Audio), track("alock", TrackKind::Audio, true)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    return p;
}

MediaClip delete_linked(std::string id, std::string track, double start, double duration, std::string link) {
    MediaClip m = media(std::move(id), std::move(track), start, duration);
    m.link_id = std::move(link);
    return m;
}

}  // namespace

TEST(OpsDelete, LinkGroupsLocksAndHiddenWords) {
    Project p = delete_project();
    put(p, delete_linked("v1", "v", 0, 2, "L"));
    put(p, delete_linked("a1", "a", 0, 2, "L"));
    put(p, delete_linked("a2", "alock", 0, 2, "L"));
    CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "t";
    cap.duration = 1;
    CaptionWord w;
    w.text = "hi";
    w.extra.set("asset", JsonValue("v"));
    w.extra.set("srcStart", JsonValue(1.0));
    w.extra.set("srcEnd", JsonValue(1.5));
    cap.words.push_back(w);
    put(p, cap);
    const std::vector<std::string> ids{"a1", "cap", "nothing"};
    delete_clips(p, ids);
    EXPECT_FALSE(p.clips.contains("v1"));
    EXPECT_FALSE(p.clips.contains("a1"));
    EXPECT_TRUE(p.clips.contains("a2"));
    ASSERT_NE(p.extra.find("hiddenCaptionWords"), nullptr);
    EXPECT_EQ(p.extra.find("hiddenCaptionWords")->as_array().size(), 1u);
}

TEST(OpsDelete, ClosingGapsPerTrackAndThroughTheMainTrack) {
    // Magnet off: each track closes its own gap.
    Project p = delete_project();
    put(p, media("x", "o", 2, 2));
    put(p, media("x2", "o", 6, 1));
    put(p, media("y", "a", 5, 1));
    put(p, media("y2", "a", 8, 1));
    const std::vector<std::string> ids{"x", "y"};
    EXPECT_EQ(delete_clips_closing_gaps(p, ids, false), (std::vector<std::string>{"a", "o"}));
    EXPECT_DOUBLE_EQ(start_of(p, "x2"), 4.0);
    EXPECT_DOUBLE_EQ(start_of(p, "y2"), 7.0);

    // Magnet on: a deleted title's gap stays unless text tracks are closed too; the layer gap is closed after
    // being moved by the main-track time removed before it.
    for (const bool close_text : {false, true}) {
        Project q = delete_project();
        q.settings.magnetic = true;
        put(q, media("m1", "v", 0, 4));
        put(q, media("m2", "v", 4, 4));
        put(q, media("m3", "v", 8, 4));
        put(q, text("title", "t", 9, 1));
        put(q, text("title2", "t", 11, 1));
        put(q, media("lay", "o", 9, 1));
        put(q, media("lay2", "o", 11, 1));
        const std::vector<std::string> del{"m2", "title", "lay"};
        (void)delete_clips_closing_gaps(q, del, close_text);
        EXPECT_DOUBLE_EQ(start_of(q, "m3"), 4.0);
        EXPECT_DOUBLE_EQ(start_of(q, "lay2"), 6.0);  // 11 - 4 (main) - 1 (own gap)
        EXPECT_DOUBLE_EQ(start_of(q, "title2"), close_text ? 6.0 : 7.0);
    }
}

TEST(OpsDelete, LinkedLaterClipsArePulledOnce) {
    Project p = delete_project();
    put(p, delete_linked("x", "o", 2, 2, "A"));
    put(p, delete_linked("y", "a", 2, 2, "A"));
    put(p, delete_linked("x2", "o", 5, 1, "B"));
    put(p, delete_linked("y2", "a", 5, 1, "B"));
    const std::vector<std::string> ids{"x"};
    (void)delete_clips_closing_gaps(p, ids, false);
    EXPECT_DOUBLE_EQ(start_of(p, "x2"), 3.0);
    EXPECT_DOUBLE_EQ(start_of(p, "y2"), 3.0);
}

TEST(OpsDelete, TracksAndAssets) {
    Project p = delete_project();
    p.tracks.push_back(track("a2", TrackKind::Audio));
    p.tracks.push_back(track("t2", TrackKind::Text));
    put(p, media("c", "v", 0, 1));
    put(p, delete_linked("s1", "a2", 0, 1, "L"));
    put(p, delete_linked("s2", "a", 0, 1, "L"));
    const std::vector<std::string> ids{"s1", "c", "s1"};
    EXPECT_EQ(touched_track_ids(p, ids), (std::vector<std::string>{"a", "a2", "v"}));
    p.clips.clear();
    const std::vector<std::string> tracks{"v", "alock", "a2", "a2", "t", "t2", "missing"};
    EXPECT_EQ(remove_empty_tracks(p, tracks), 2u);  // a2 once and t; t2 is then the last text track
    EXPECT_EQ(track_names(p), (std::vector<std::string>{"o", "v", "a", "alock", "t2"}));

    Project q = delete_project();
    q.assets.emplace("w", asset("w", AssetKind::Video, 10));
    q.transcripts.emplace("w", JsonValue(JsonObject{}));
    put(q, media("c1", "v", 0, 1, "w"));
    put(q, delete_linked("c2", "o", 0, 1, "L"));
    q.clips.at("c2").get_if<MediaClip>()->asset_id = "w";
    put(q, delete_linked("snd", "a", 0, 1, "L"));
    EXPECT_EQ(clips_using_asset(q, "w").first, (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(remove_asset(q, "w"), std::size_t{2});
    EXPECT_TRUE(q.clips.empty());
    EXPECT_FALSE(q.assets.contains("w") || q.transcripts.contains("w"));
    EXPECT_EQ(remove_asset(q, "never-used"), std::size_t{0});

    // Refusals: inside a compound (also before the lock check), on a locked track; an object "clips" is no use.
    Project r = delete_project();
    put(r, media("l", "alock", 0, 1, "v"));
    const Project before = r;
    EXPECT_EQ(remove_asset(r, "v"), std::unexpected(AssetRemovalError::OnLockedTrack));
    EXPECT_EQ(r, before);
    r.extra.set("compounds",
                JsonValue(JsonObject{{"k", JsonValue(JsonObject{{"clips", JsonValue(JsonArray{JsonValue(JsonObject{
                                                                              {"assetId", JsonValue("v")}})})}})}}));
    EXPECT_EQ(remove_asset(r, "v"), std::unexpected(AssetRemovalError::InsideCompound));
    r.extra.set("compounds",
                JsonValue(JsonObject{
                    {"k", JsonValue(JsonObject{{"clips", JsonValue(JsonObject{{"assetId", JsonValue("v")}})}})}}));
    EXPECT_FALSE(clips_using_asset(r, "v").second);
}

TEST(OpsRippleDelete, ClosesGapsUpToCoveringClips) {
    struct Case {
        TrackKind kind;
        double want_cover;  // where the clip 12..14 ends up
        double want_late;   // where the clip from 16 ends up
    };
    const Case cases[] = {{TrackKind::Audio, 12.0, 16.0}, {TrackKind::Text, 12.0, 11.0}};
    for (const Case& c : cases) {
        Project p = delete_project();
        p.tracks.push_back(track("x", c.kind));
        put(p, media("gone", "x", 10, 5));
        put(p, media("cover", "x", 12, 2));
        put(p, media("late", "x", 16, 1));
        put(p, media("early", "x", 1.01, 1));
        put(p, media("still", "x", 3.0, 1));
        const Project before = p;
        const std::vector<std::string> ids{"gone"};
        ripple_delete_clips(p, ids);
        EXPECT_DOUBLE_EQ(start_of(p, "cover"), c.want_cover);
        EXPECT_DOUBLE_EQ(start_of(p, "late"), c.want_late);
        EXPECT_DOUBLE_EQ(start_of(p, "early"), 1.0);  // only put on the frame grid
        // A clip whose start stays is not written: the undo snapshot still shares it.
        EXPECT_TRUE(p.clips.at("still").shares_record_with(before.clips.at("still")));
    }
}

TEST(OpsRippleDelete, MainTrackTimeIsCarriedToFollowers) {
    Project p = delete_project();
    put(p, media("m1", "v", 10, 5));
    put(p, media("m2", "v", 15, 5));
    put(p, text("title", "o", 16, 2));
    p.markers = {Marker{"k", 17, "", "", {}}};
    const std::vector<std::string> ids{"m1"};
    ripple_delete_clips(p, ids);
    EXPECT_DOUBLE_EQ(start_of(p, "m2"), 10.0);
    EXPECT_DOUBLE_EQ(start_of(p, "title"), 11.0);
    EXPECT_DOUBLE_EQ(p.markers[0].time, 12.0);

    Project q = delete_project();
    put(q, delete_linked("m1", "v", 10, 5, "L"));
    TextClip t = text("t1", "t", 11, 2);
    t.link_id = "L";
    put(q, t);
    put(q, text("t2", "t", 20, 1));
    const std::vector<std::string> one{"t1"};
    ripple_delete_clips(q, one);
    // By the 5 s of main-track time only: pulled in by the removed title's 2 s on its own track as well,
    // it went 2 s off the main track.
    EXPECT_DOUBLE_EQ(start_of(q, "t2"), 15.0);
}

TEST(OpsRippleDelete, FirstCoveringStartNeedsMoreThanHalfAFrame) {
    Project p = delete_project();
    put(p, media("edge", "a", 14.99, 3));  // 0.01 s over the span: under half a frame
    put(p, media("deep", "a", 14.9, 3));
    const std::vector<std::pair<double, double>> spans{{10, 15}};
    const double half = 0.5 / 30.0;
    const std::vector<std::string> edge{"edge"};
    const std::vector<std::string> both{"edge", "deep"};
    EXPECT_TRUE(std::isinf(first_covering_start(p, edge, true, spans, half)));
    EXPECT_DOUBLE_EQ(first_covering_start(p, both, true, spans, half), 14.9);
    EXPECT_TRUE(std::isinf(first_covering_start(p, both, false, spans, half)));
}
