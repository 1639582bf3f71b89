// Compound clips opened up for playback and export: the window a compound clip shows, nesting, the
// placement, sound and colour folded into the inner clips, and the cases where a compound simply vanishes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/export/flatten.hpp"
#include "core/ops/compound.hpp"
#include "core/tests/ops_support.hpp"

namespace flatten_cases {

using namespace opstest;

// The inner timeline used by most cases: main video track "v" (the last video track), a second video
// track "over" before it, an audio track "a".
CompoundTimeline inner_timeline() {
    // Clip times are a start and a length in inner time: "early" covers 0..10, "title" 3..4 and
    // "voice" 1..5. Each of them overlaps the window 2..5 that compound_clip() shows.
    CompoundTimeline t;
    t.name = "Compound 1";
    t.tracks = {track("over", TrackKind::Video), track("v", TrackKind::Video), track("a", TrackKind::Audio)};
    // The lock tells the two ways of opening a compound apart: flatten_compounds drops it,
    // expand_compound_clip keeps it.
    t.tracks[2].locked = true;
    t.clips = {Clip(media("early", "v", 0, 10)), Clip(media("title", "over", 3, 1)),
               Clip(media("voice", "a", 1, 4, "s"))};
    return t;
}

// An outer project "Text", "Main", "Music" with one compound clip "C" on "Main".
Project outer(const CompoundTimeline& inner, MediaClip c) {
    // Builds the project the cases start from. Magnetic is on so that a case can see it switched
    // off in the flat copy, and the compound is stored under "k1", the key compound_clip() names
    // by default.
    Project p = empty_project();
    p.settings.magnetic = true;
    p.tracks = {track("text", TrackKind::Text), track("main", TrackKind::Video), track("music", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 60));
    p.assets.emplace("s", asset("s", AssetKind::Audio, 60));
    store_project_compound(p, "k1", inner);
    put(p, Clip(std::move(c)));
    return p;
}

// The clip covers outer time 10..13 and starts 2 into the compound, so it shows inner time 2..5.
// An inner time t therefore lands at t + 8, for example 4.5 at 12.5.
MediaClip compound_clip(std::string id = "C", std::string key = "k1") {
    MediaClip c = media(std::move(id), "main", 10, 3, "compound:" + key);
    c.source_in = 2;
    return c;
}

// Returns the ids in project order, since the cases check where the new tracks are inserted and
// not only that they exist.
std::vector<std::string> track_ids(const Project& p) {
    std::vector<std::string> out;
    for (const Track& t : p.tracks) out.push_back(t.id);
    return out;
}

TEST(FlattenCompounds, AProjectWithoutCompoundsIsReturnedItself) {
    Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    put(p, Clip(media("plain", "main", 0, 2)));
    MediaClip almost = media("almost", "main", 2, 2, "compound");  // 8 bytes: not the prefix
    put(p, Clip(almost));
    const FlatProject flat = flatten_compounds(p);
    EXPECT_FALSE(flat.flattened());
    // With nothing to open, the result refers to the caller's project and makes no copy. The
    // project must therefore outlive the FlatProject, which is why the cases keep it in a named
    // variable.
    EXPECT_EQ(&flat.get(), &p);
}

TEST(FlattenCompounds, TheWindowTheClipShowsIsCutAndPlacedWhereTheClipSits) {
    // The clip shows inner time 2..5 from outer time 10.
    CompoundTimeline inner = inner_timeline();
    inner.clips = {Clip(media("across-start", "v", 1, 3)), Clip(media("inside", "v", 4, 0.5)),
                   Clip(media("across-end", "v", 4.5, 2)), Clip(media("after", "v", 6, 1)),
                   Clip(media("spanning", "over", 0, 10))};
    // This clip covers inner time 1.5..2.5, so the window takes off its first 0.5. At speed 2 that
    // is 1 of file time, which moves source_in from 7 to 8 and leaves 0.5 of clip.
    MediaClip keyed = media("keyed", "a", 1.5, 1, "s");
    keyed.speed = 2;
    keyed.source_in = 7;
    keyed.keyframes =
        KeyframesMap{{"volume", {Keyframe{.t = 0.25, .v = 0.1, .extra = {}}, Keyframe{.t = 1, .v = 1, .extra = {}}}}};
    inner.clips.emplace_back(keyed);
    const Project p = outer(inner, compound_clip());
    const FlatProject flat = flatten_compounds(p);
    ASSERT_TRUE(flat.flattened());
    const Project& f = flat.get();
    EXPECT_EQ(f.settings.magnetic, std::optional<bool>(false));
    EXPECT_EQ(p.settings.magnetic, std::optional<bool>(true));  // the edited project is untouched
    EXPECT_FALSE(f.clips.contains("C"));
    // "after" starts at 6, past the end of the window at 5, so it leaves no clip behind.
    EXPECT_FALSE(f.clips.contains("C/after"));

    struct Case {
        std::string id;
        std::string track;
        double start, duration, source_in;
    };
    // Clips of "v", the last video track of the compound, land on the track of the compound clip
    // itself. Clips of the other tracks land on a copy named by clip id and track id, such as
    // "C/over".
    const Case cases[] = {
        {"C/across-start", "main", 10, 2, 1},  // 1..4 cut to 2..4: its head is gone, the content keeps its time
        {"C/inside", "main", 12, 0.5, 0},
        {"C/across-end", "main", 12.5, 0.5, 0},
        {"C/spanning", "C/over", 10, 3, 2},
        {"C/keyed", "C/a", 10, 0.5, 8},  // speed 2: half a second of clip is a second of file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(f.clips.contains(c.id));
        const MediaClip& m = media_of(f, c.id);
        EXPECT_EQ(m.track_id, c.track);
        EXPECT_NEAR(m.start, c.start, 1e-9);
        EXPECT_NEAR(m.duration, c.duration, 1e-9);
        EXPECT_NEAR(m.source_in, c.source_in, 1e-9);
    }
    // Keyframes keep their place in the content.
    const auto& keys = media_of(f, "C/keyed").keyframes->at("volume");
    // Keyframe times count from the start of the clip, so the 0.5 cut from the head is subtracted:
    // 0.25 becomes -0.25 and 1 becomes 0.5. The key that now lies before the start is kept, not
    // dropped.
    EXPECT_NEAR(keys[0].t, -0.25, 1e-9);
    EXPECT_NEAR(keys[1].t, 0.5, 1e-9);
}

TEST(FlattenCompounds, InnerTracksBecomeUnlockedProjectTracksAroundTheClipsTrack) {
    const Project p = outer(inner_timeline(), compound_clip());
    const FlatProject flat = flatten_compounds(p);
    // Picture tracks go directly before the clip's track; sound tracks at the end.
    EXPECT_EQ(track_ids(flat.get()), (std::vector<std::string>{"text", "C/over", "main", "music", "C/a"}));
    EXPECT_FALSE(flat->track_by_id("C/a")->locked);
    // Only the id gets the prefix; the name shown stays as it was in the compound.
    EXPECT_EQ(flat->track_by_id("C/a")->name, "a");

    // Break apart keeps the lock of the copied track.
    Project broken = p;
    EXPECT_TRUE(expand_compound_clip(broken, "C"));
    EXPECT_TRUE(broken.track_by_id("C/a")->locked);
    EXPECT_EQ(broken.settings.magnetic, std::optional<bool>(true));
}

TEST(FlattenCompounds, NotACompoundClipOrMissingClipLeavesTheProjectAlone) {
    Project p = outer(inner_timeline(), compound_clip());
    put(p, Clip(media("plain", "main", 0, 2)));
    // A refused call must return false and change nothing, so the whole project is compared with
    // this copy afterwards.
    const Project before = p;
    EXPECT_FALSE(expand_compound_clip(p, "plain"));
    EXPECT_FALSE(expand_compound_clip(p, "nobody"));
    EXPECT_EQ(p, before);

    // "compound:" alone names the empty key.
    EXPECT_TRUE(is_compound_clip(Clip(media("e", "main", 0, 1, "compound:"))));
    EXPECT_FALSE(is_compound_clip(Clip(media("u", "main", 0, 1, "Compound:x"))));
    EXPECT_FALSE(is_compound_clip(Clip(text("t", "main", 0, 1))));
}

TEST(FlattenCompounds, CompoundsThatCannotBeShownVanishWithTheirContent) {
    // One way to break a compound. The function may change the project, the clip or both; a plain
    // function pointer is enough because the lambdas capture nothing.
    struct Case {
        std::string name;
        void (*spoil)(Project&, MediaClip&);
    };
    const Case cases[] = {
        {"disabled", [](Project&, MediaClip& c) { c.extra.set("disabled", JsonValue(true)); }},
        {"missing key", [](Project&, MediaClip& c) { c.asset_id = "compound:nowhere"; }},
        {"record without clips",
         [](Project& p, MediaClip&) {
             p.extra.find("compounds")->as_object().find("k1")->as_object().remove("clips");
         }},
        {"unreadable track",
         [](Project& p, MediaClip&) {
             auto& rec = p.extra.find("compounds")->as_object().find("k1")->as_object();
             // Only the first of the three tracks is damaged, but the whole compound goes: its
             // readable tracks and their clips are not shown on their own.
             rec.find("tracks")->as_array()[0].as_object().set("kind", JsonValue("sideways"));
         }},
        {"store is a list", [](Project& p, MediaClip&) { p.extra.set("compounds", JsonValue(JsonArray{})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaClip clip = compound_clip();
        Project p = outer(inner_timeline(), clip);
        c.spoil(p, clip);
        // outer() has already placed the clip as it was before the damage. Putting it again under
        // the same id makes the changed clip the one that is tested.
        put(p, Clip(clip));
        put(p, Clip(media("plain", "main", 0, 2)));
        const FlatProject flat = flatten_compounds(p);
        // A compound that vanishes still counts as flattened, because the result differs from the
        // edited project. No track is added for it either.
        ASSERT_TRUE(flat.flattened());
        EXPECT_EQ(flat->clips.size(), 1u);
        EXPECT_TRUE(flat->clips.contains("plain"));
        EXPECT_EQ(flat->tracks, p.tracks);
    }
}

TEST(FlattenCompounds, NestingOpensOneLevelPerRoundUpToSix) {
    // Level i holds a compound clip "n" of level i+1 on its main track; the last level holds "leaf".
    const auto nested = [](int levels) {
        Project p = empty_project();
        p.tracks = {track("main", TrackKind::Video)};
        for (int i = 1; i <= levels; ++i) {
            CompoundTimeline t;
            t.tracks = {track("v", TrackKind::Video)};
            if (i < levels) {
                t.clips = {Clip(media("n", "v", 0, 4, "compound:k" + std::to_string(i + 1)))};
            } else {
                t.clips = {Clip(media("leaf", "v", 0, 4))};
            }
            store_project_compound(p, "k" + std::to_string(i), t);
        }
        put(p, Clip(media("C", "main", 1, 4, "compound:k1")));
        return p;
    };
    const Project three = nested(3);
    const FlatProject flat3 = flatten_compounds(three);
    EXPECT_EQ(flat3->clips.size(), 1u);
    // Each round puts the id of the opened clip in front: "C" gives "C/n", then "C/n/n", then
    // "C/n/n/leaf". Every level uses its main track, so the leaf ends on "main", and it starts at
    // 1 because only the outer clip is moved.
    ASSERT_TRUE(flat3->clips.contains("C/n/n/leaf"));
    EXPECT_EQ(flat3->clips.at("C/n/n/leaf").track_id(), "main");
    EXPECT_DOUBLE_EQ(flat3->clips.at("C/n/n/leaf").start(), 1.0);

    // Six rounds open six levels; the compound clip left on the seventh goes without its content.
    const Project seven = nested(7);
    // The sixth round opens k6 and yields a clip of k7. No round is left for that one, so it is
    // removed and the project ends up empty.
    EXPECT_TRUE(flatten_compounds(seven)->clips.empty());
    const Project six = nested(6);
    EXPECT_EQ(flatten_compounds(six)->clips.size(), 1u);
}

TEST(FlattenCompounds, PlacementSoundAndMutesAreFoldedIn) {
    CompoundTimeline inner = inner_timeline();
    inner.tracks.push_back(track("quiet", TrackKind::Audio));
    inner.tracks.back().muted = true;
    // This hidden track is now the last video track of the compound, which takes that role away
    // from "v".
    inner.tracks.push_back(track("gone", TrackKind::Video));
    inner.tracks.back().hidden = true;
    inner.tracks.push_back(track("v2", TrackKind::Text));
    MediaClip centre = media("centre", "over", 2, 1);
    centre.volume = 0.5;
    // Keyframed values have to be folded in as well as the fixed ones, since the compound's
    // placement would otherwise be lost wherever a property is animated.
    centre.keyframes = KeyframesMap{{"x", {Keyframe{.t = 0, .v = 1, .extra = {}}}},
                                    {"scale", {Keyframe{.t = 0, .v = 2, .extra = {}}}},
                                    {"rotation", {Keyframe{.t = 0, .v = 45, .extra = {}}}}};
    MediaClip edge = media("edge", "over", 2, 1);
    edge.transform.x = 1;
    edge.transform.rotation = 10;
    TextClip words = text("words", "v2", 2, 1);
    BleepClip bleep;
    bleep.id = "bleep";
    bleep.track_id = "quiet";
    bleep.start = 2;
    bleep.duration = 1;
    MediaClip muted_voice = media("muted-voice", "quiet", 2, 1, "s");
    MediaClip hidden_pic = media("hidden-pic", "gone", 2, 1);
    MediaClip first = media("first", "v", 1, 3);
    MediaClip linked_a = media("la", "over", 3, 1);
    linked_a.link_id = "L";
    MediaClip linked_b = media("lb", "a", 3, 1, "s");
    linked_b.link_id = "L";
    inner.clips = {Clip(centre),     Clip(edge),  Clip(words),    Clip(bleep),   Clip(muted_voice),
                   Clip(hidden_pic), Clip(first), Clip(linked_a), Clip(linked_b)};

    MediaClip c = compound_clip();
    // Each value differs from its default, so a part that was not folded in shows up in the checks
    // below.
    c.transform = Transform{.x = 0.25, .y = 0.5, .scale = 0.5, .rotation = 30, .opacity = 0.8};
    c.volume = 0.5;
    c.transition_in = JsonValue(JsonObject{{"kind", JsonValue("fade")}, {"duration", JsonValue(0.5)}});
    const Project p = outer(inner, c);
    const FlatProject flat = flatten_compounds(p);
    const Project& f = flat.get();

    // The last video track is the hidden "gone": its clips are dropped and the rest get own tracks.
    EXPECT_FALSE(f.clips.contains("C/hidden-pic"));
    EXPECT_EQ(f.clips.at("C/first").track_id(), "C/v");

    const MediaClip& mc = media_of(f, "C/centre");
    // Positions fit 0.25 + (x - 0.5) * 0.5, which shrinks them about the middle of the frame and
    // then moves them. An x of 1 gives 0.5, both for the fixed value of "edge" and for the
    // keyframe of "centre".
    EXPECT_DOUBLE_EQ(mc.transform.x, 0.25);
    EXPECT_DOUBLE_EQ(mc.transform.scale, 0.5);
    EXPECT_DOUBLE_EQ(mc.transform.opacity, 0.8);
    EXPECT_DOUBLE_EQ(mc.transform.rotation, 0.0);  // the compound's rotation is not carried
    // Volumes multiply, 0.5 * 0.5, and so do scales: the keyframe 2 becomes 2 * 0.5 = 1. Rotation
    // keyframes stay as they are, like the fixed rotation.
    EXPECT_DOUBLE_EQ(mc.volume, 0.25);
    EXPECT_DOUBLE_EQ(mc.keyframes->at("x")[0].v, 0.5);
    EXPECT_DOUBLE_EQ(mc.keyframes->at("scale")[0].v, 1.0);
    EXPECT_DOUBLE_EQ(mc.keyframes->at("rotation")[0].v, 45.0);
    EXPECT_DOUBLE_EQ(media_of(f, "C/edge").transform.x, 0.5);
    EXPECT_DOUBLE_EQ(media_of(f, "C/edge").transform.rotation, 10.0);
    EXPECT_DOUBLE_EQ(f.clips.at("C/words").get_if<TextClip>()->transform.x, 0.25);
    EXPECT_TRUE(f.clips.at("C/bleep").is<BleepClip>());
    // The mute of the track "quiet" reaches its media clip as audio_muted. "lb" sits on the
    // unmuted track "a" and stays audible.
    EXPECT_TRUE(media_of(f, "C/muted-voice").audio_muted);
    EXPECT_FALSE(media_of(f, "C/lb").audio_muted);
    // Link ids get the same prefix as clip ids. The two halves still match each other, but not the
    // halves from another instance of the same compound.
    EXPECT_EQ(media_of(f, "C/la").link_id, std::optional<std::string>("C/L"));
    EXPECT_EQ(media_of(f, "C/lb").link_id, std::optional<std::string>("C/L"));
    // No inner clip lands on the compound's own track here, so none takes its transition.
    for (const auto& [id, clip] : f.clips) {
        if (const auto* m = clip.get_if<MediaClip>()) {
            EXPECT_FALSE(m->transition_in.has_value()) << id;
        }
    }

    // A compound with only a rotation leaves the inner placement alone.
    MediaClip turned = compound_clip();
    turned.transform.rotation = 30;
    const Project q = outer(inner, turned);
    EXPECT_DOUBLE_EQ(media_of(flatten_compounds(q).get(), "C/edge").transform.x, 1.0);
}

TEST(FlattenCompounds, TheFirstClipOnTheClipsTrackTakesItsTransition) {
    CompoundTimeline inner = inner_timeline();
    // "head" is cut to 2..3 and still comes first on the compound clip's track. "beside" starts at
    // the same moment but sits on a track of its own, so it gets no transition.
    inner.clips = {Clip(media("head", "v", 0, 3)), Clip(media("later", "v", 3, 5)),
                   Clip(media("beside", "over", 0, 5))};
    MediaClip c = compound_clip();
    c.transition_in = JsonValue(JsonObject{{"kind", JsonValue("fade")}});
    const Project p = outer(inner, c);
    const FlatProject flat = flatten_compounds(p);
    EXPECT_EQ(media_of(flat.get(), "C/head").transition_in, c.transition_in);
    EXPECT_FALSE(media_of(flat.get(), "C/later").transition_in.has_value());
    EXPECT_FALSE(media_of(flat.get(), "C/beside").transition_in.has_value());
}

TEST(FlattenCompounds, TwoInstancesOfOneCompoundGiveDisjointClips) {
    Project p = outer(inner_timeline(), compound_clip("C"));
    MediaClip second = compound_clip("D");
    // The second instance covers 20..23, clear of the first at 10..13 on the same track.
    second.start = 20;
    put(p, Clip(second));
    const FlatProject flat = flatten_compounds(p);
    EXPECT_DOUBLE_EQ(flat->clips.at("C/early").start(), 10.0);
    EXPECT_DOUBLE_EQ(flat->clips.at("D/early").start(), 20.0);
    // Each opened clip inserts its picture tracks directly before "main", so those of "D" come
    // after those of "C". The sound tracks follow at the end in the same order.
    EXPECT_EQ(track_ids(flat.get()),
              (std::vector<std::string>{"text", "C/over", "D/over", "main", "music", "C/a", "D/a"}));
}

TEST(FlattenCompounds, ColourGoesToAnAdjustmentLayerOverTheCompoundsOwnTracks) {
    MediaClip c = compound_clip();
    c.extra.set("grade", JsonValue(JsonObject{{"exposure", JsonValue(0.5)}}));
    c.extra.set("look", JsonValue("warm"));
    c.fade_in = 0.25;
    const Project p = outer(inner_timeline(), c);
    const FlatProject flat = flatten_compounds(p);
    const Project& f = flat.get();
    // The layer's track comes before "C/over" because earlier tracks lie over later ones, and the
    // layer has to cover all the pictures of the compound.
    EXPECT_EQ(track_ids(f), (std::vector<std::string>{"text", "C/colour", "C/over", "main", "music", "C/a"}));
    EXPECT_EQ(f.track_by_id("C/colour")->name, "Compound colour");
    ASSERT_TRUE(f.assets.contains("adjustment-layer"));
    EXPECT_EQ(f.assets.at("adjustment-layer").src, "local:adjustment-layer");

    const MediaClip& layer = media_of(f, "C/colour");
    EXPECT_EQ(layer.asset_id, "adjustment-layer");
    // The layer takes the time range and the fade of the compound clip, so the colour comes in
    // together with the content.
    EXPECT_DOUBLE_EQ(layer.start, 10.0);
    EXPECT_DOUBLE_EQ(layer.duration, 3.0);
    EXPECT_DOUBLE_EQ(layer.fade_in, 0.25);
    EXPECT_EQ(layer.transform, Transform{});
    ASSERT_EQ(layer.extra.size(), 3u);
    // The clip was given "grade" first, but the layer lists "look" first: the keys are copied in
    // an order of the layer's own, with "onlyTracks" added last.
    EXPECT_EQ(layer.extra.at_index(0).first, "look");
    EXPECT_EQ(layer.extra.at_index(1).first, "grade");
    EXPECT_EQ(layer.extra.at_index(2).first, "onlyTracks");
    // The list limits the colour to the tracks that received pictures of the compound. "text",
    // "music" and "C/a" stay out of it.
    EXPECT_EQ(layer.extra.at_index(2).second, JsonValue(JsonArray{JsonValue("main"), JsonValue("C/over")}));

    // Without colour keys no layer and no asset.
    const Project plain = outer(inner_timeline(), compound_clip());
    EXPECT_FALSE(flatten_compounds(plain)->assets.contains("adjustment-layer"));
}

}  // namespace flatten_cases
