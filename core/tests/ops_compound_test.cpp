// Compound clips made from the timeline, and the store under "compounds" they live in: what moves in,
// where the compound clip lands, its asset and name, and a store of the wrong type left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/export/flatten.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/compound_edit.hpp"
#include "core/tests/ops_support.hpp"

namespace compound_make_cases {

using namespace opstest;

std::vector<std::string> ids_of(const std::vector<Track>& tracks) {
    std::vector<std::string> out;
    for (const Track& t : tracks) out.push_back(t.id);
    return out;
}

// Text "t", video "over", main video "v", audio "a". "pic" (0..2) and "late" (5..6) on "v" with a gap
// between; "pic" is linked to its sound "snd" on "a"; "logo" on "over" at 1..3; "title" on "t".
Project timeline() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("over"), track("v"), track("a", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 60));
    p.assets.emplace("quiet", asset("quiet", AssetKind::Video, 60, false));
    MediaClip pic = media("pic", "v", 0, 2);
    pic.link_id = "L";
    MediaClip snd = media("snd", "a", 0, 2);
    snd.link_id = "L";
    put(p, pic);
    put(p, snd);
    put(p, media("late", "v", 5, 1, "quiet"));
    put(p, media("logo", "over", 1, 2, "quiet"));
    put(p, text("title", "t", 0, 6));
    return p;
}

TEST(MakeCompound, LinkedSoundTravelsAndTheClipSpansEverythingChosen) {
    Project p = timeline();
    const std::vector<std::string> chosen = {"late", "pic"};
    const auto made = make_compound_clip(p, chosen);
    ASSERT_TRUE(made) << made.error();

    // The linked sound came along; the inner clips keep their ids, times start at 0, the gap stays inside.
    for (const char* id : {"pic", "snd", "late"}) EXPECT_FALSE(p.clips.contains(id)) << id;
    const auto inner = read_compound(p, compound_key(p.clips.at(*made)).value());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->name, "Compound 1");
    EXPECT_EQ(ids_of(inner->tracks), (std::vector<std::string>{"v", "a"}));
    ASSERT_EQ(inner->clips.size(), 3u);
    EXPECT_EQ(inner->clips[0].id(), "late");
    EXPECT_DOUBLE_EQ(inner->clips[0].start(), 5.0);
    EXPECT_EQ(inner->clips[1].link_id(), std::optional<std::string>("L"));

    const MediaClip& c = media_of(p, *made);
    EXPECT_EQ(c.track_id, "v");
    EXPECT_DOUBLE_EQ(c.start, 0.0);
    EXPECT_DOUBLE_EQ(c.duration, 6.0);
    EXPECT_EQ(c.origin, std::optional<std::string>("compound"));
    EXPECT_EQ(c.transform, Transform{});
    EXPECT_FALSE(c.reversed || c.keyframes || c.link_id || c.transition_in);

    const Asset& a = p.assets.at(c.asset_id);
    EXPECT_EQ(a.name, "Compound 1");
    EXPECT_EQ(a.src, "local:compound");
    EXPECT_DOUBLE_EQ(a.duration, 6.0);
    EXPECT_TRUE(a.has_audio);  // "pic" has sound; "late" has none
    EXPECT_EQ(a.width, std::optional<std::uint32_t>(0));
    EXPECT_TRUE(a.extra.empty());
}

TEST(MakeCompound, TheClipTakesTheLaterVideoTrackOrANewOneWhenSomethingIsInTheWay) {
    struct Case {
        const char* what;
        std::vector<std::string> chosen;
        bool blocker;                           // an unchosen clip on "over" inside the span
        std::vector<std::string> tracks_after;  // "*" marks the new track
        std::size_t clip_track;                 // index into tracks_after
    };
    const Case cases[] = {
        {"two video tracks: the later one, v, is free over 0..3 and takes it",
         {"logo", "pic"},
         true,
         {"t", "over", "v", "a"},
         2},
        {"only over, and a clip left on it inside 1..3: a new track at its place",
         {"logo"},
         true,
         {"t", "*", "over", "v", "a"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = timeline();
        if (c.blocker) put(p, media("under", "over", 2.5, 2, "quiet"));
        const auto made = make_compound_clip(p, c.chosen);
        ASSERT_TRUE(made);
        ASSERT_EQ(p.tracks.size(), c.tracks_after.size());
        for (std::size_t i = 0; i < p.tracks.size(); ++i) {
            if (c.tracks_after[i] != "*") {
                EXPECT_EQ(p.tracks[i].id, c.tracks_after[i]);
            }
        }
        EXPECT_EQ(track_of(p, *made), p.tracks[c.clip_track].id);
        EXPECT_EQ(p.tracks[c.clip_track].kind, TrackKind::Video);
    }
}

TEST(MakeCompound, RefusalsLeaveTheProjectAlone) {
    Project p = timeline();
    const Project before = p;
    const std::vector<std::string> none = {"gone"};
    EXPECT_EQ(make_compound_clip(p, none).error(), compound_nothing_chosen);
    const std::vector<std::string> words = {"title"};
    EXPECT_EQ(make_compound_clip(p, words).error(), compound_needs_picture);
    EXPECT_EQ(p, before);
}

TEST(MakeCompound, NamesCountCompoundAssetsNestAndTheMagnetPacksAfter) {
    Project p = timeline();
    p.settings.magnetic = true;
    const std::vector<std::string> first = {"late"};
    const auto one = make_compound_clip(p, first);
    ASSERT_TRUE(one);
    // The magnet closed the gap before the compound clip on the main track.
    EXPECT_DOUBLE_EQ(start_of(p, *one), 2.0);
    const std::vector<std::string> second = {"pic"};
    const auto two = make_compound_clip(p, second);
    ASSERT_TRUE(two);
    EXPECT_EQ(compound_name(p, compound_key(p.clips.at(*two)).value()), "Compound 2");

    // Breaking the first apart keeps its asset, so the next one is the third.
    ASSERT_TRUE(expand_compound_clip(p, *one));
    const std::vector<std::string> nest = {*two};
    const auto three = make_compound_clip(p, nest);
    ASSERT_TRUE(three);
    const auto inner = read_compound(p, compound_key(p.clips.at(*three)).value());
    EXPECT_EQ(inner->name, "Compound 3");
    ASSERT_EQ(inner->clips.size(), 1u);
    EXPECT_EQ(inner->clips[0].id(), *two);  // the compound clip went in unchanged
    EXPECT_TRUE(is_compound_clip(inner->clips[0]));
}

TEST(MakeCompound, ACompoundPastedIntoItselfFlattensInBoundedRounds) {
    Project p = timeline();
    const std::vector<std::string> chosen = {"late"};
    const auto made = make_compound_clip(p, chosen);
    ASSERT_TRUE(made);
    const std::string key(*compound_key(p.clips.at(*made)));
    CompoundTimeline inner = *read_compound(p, key);
    MediaClip self = media_of(p, *made);
    self.id = "self";
    self.track_id = "v";
    inner.clips.push_back(Clip(self));
    store_project_compound(p, key, inner);

    const FlatProject flat = flatten_compounds(p);
    std::size_t copies = 0;
    for (const auto& [id, c] : flat->clips) {
        EXPECT_FALSE(is_compound_clip(c)) << id;
        copies += id.ends_with("/late") ? 1 : 0;
    }
    EXPECT_GE(copies, 1u);
    EXPECT_LE(copies, static_cast<std::size_t>(compound_flatten_rounds));
}

TEST(CompoundStore, WrittenInPlaceReadAllOrNothingAndOtherTypesLeftAlone) {
    Project p = empty_project();
    const CompoundTimeline a{"A", {track("v")}, {Clip(media("x", "v", 0, 1))}};
    const CompoundTimeline b{"B", {track("v")}, {}};
    store_project_compound(p, "k1", a);
    store_project_compound(p, "k2", a);
    store_project_compound(p, "k1", b);
    const JsonObject& all = p.extra.find("compounds")->as_object();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.begin()->first, "k1");  // replaced where it stood
    EXPECT_TRUE(read_compound(p, "k1")->clips.empty());

    // A record without "clips" is no compound; a name that is not text gives the fallback.
    p.extra.find("compounds")->as_object().set("k3", JsonValue(JsonObject{}));
    p.extra.find("compounds")->as_object().find("k3")->as_object().set("tracks", JsonValue(JsonArray{}));
    p.extra.find("compounds")->as_object().find("k3")->as_object().set("name", JsonValue(7.0));
    EXPECT_FALSE(read_compound(p, "k3"));
    EXPECT_FALSE(project_compound(p, "k3"));  // the export's flattening and the editor read alike
    EXPECT_EQ(compound_name(p, "k3"), "Compound clip");

    for (const JsonValue& odd : {JsonValue(JsonArray{}), JsonValue("text"), JsonValue(3.0)}) {
        Project q = empty_project();
        q.extra.set("compounds", odd);
        store_project_compound(q, "k1", a);
        EXPECT_EQ(*q.extra.find("compounds"), odd);
        EXPECT_FALSE(read_compound(q, "k1"));
    }
}

TEST(CompoundStore, AStoredProjectIsWrittenBackByteForByteWhenNoCompoundWasTouched) {
    Project p = timeline();
    const std::vector<std::string> chosen = {"pic"};
    ASSERT_TRUE(make_compound_clip(p, chosen));
    p.extra.set("after", JsonValue("kept after the store"));
    const std::string text = project_to_json(p);
    const auto read = project_from_json(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(project_to_json(*read), text);
}

}  // namespace compound_make_cases
