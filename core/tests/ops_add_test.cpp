/*
 * Runs the operations that add clips to a project and checks which track, start and length each
 * one chooses. Most tests start from new_like, add through one or more calls, then read the
 * project back by the id that the call returned. A refused add gives a false result with a
 * sentence in it and must leave the project as it was. The last test covers how a lane for
 * adjustment layers is reused or inserted, which depends on the order of the tracks.
 */
#include <gtest/gtest.h>

#include "core/ops/add_clips.hpp"
#include "core/ops/effects_lanes.hpp"
#include "core/ops/overlaps.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// Tracks "Text", "Video 1", "Audio 1", magnet on, with a video, a song, a picture and a voice-over.
Project new_like() {
    // The tests index these tracks by position, so their order matters: 0 is text, 1 is video, 2
    // is audio. Insertions at the front shift those numbers.
    Project p = empty_project();
    p.settings.magnetic = true;
    p.tracks = {track("t", TrackKind::Text), track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.tracks[0].name = "Text";
    p.tracks[1].name = "Video 1";
    p.tracks[2].name = "Audio 1";
    p.assets.emplace("vid", asset("vid", AssetKind::Video, 4.0));
    p.assets.emplace("vid2", asset("vid2", AssetKind::Video, 2.01));
    p.assets.emplace("blip", asset("blip", AssetKind::Video, 0.01));
    p.assets.emplace("song", asset("song", AssetKind::Audio, 60.0, true, "Song"));
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0, false));
    p.assets.emplace("mute", asset("mute", AssetKind::Video, 3.0, false));
    return p;
}

}  // namespace

TEST(OpsAdd, AssetClipsChooseTracksAndStarts) {
    Project p = new_like();
    // With neither track nor start given, the add picks a track by the asset's kind and puts the
    // clip after what is already there: "vid" takes 0 to 4 on v1, so "vid2" starts at 4.
    const AddResult a = add_asset_clip(p, "vid", std::nullopt, std::nullopt);
    const AddResult b = add_asset_clip(p, "vid2", std::nullopt, std::nullopt);
    const AddResult s = add_asset_clip(p, "song", std::nullopt, std::nullopt);
    const AddResult i = add_asset_clip(p, "pic", std::nullopt, std::nullopt);
    ASSERT_TRUE(a && b && s && i);
    EXPECT_EQ(track_of(p, *a), "v1");
    EXPECT_EQ(start_of(p, *b), 4.0);
    EXPECT_EQ(duration_of(p, *b), 2.0);  // 2.01 s on the 30 fps grid
    EXPECT_EQ(track_of(p, *s), "a1");
    // A picture has no length of its own (0.0 in the asset), so it gets 5 seconds.
    EXPECT_EQ(duration_of(p, *i), 5.0);
    const MediaClip& m = media_of(p, *a);
    EXPECT_EQ(m.origin, "user");
    EXPECT_EQ(m.extra, (JsonObject{{"motionBlur", JsonValue(true)}}));
    EXPECT_EQ(m.speed, 1.0);
    EXPECT_EQ(m.transform, Transform{});
    // None of these optional fields may be filled by a plain add; a single one that holds a value
    // fails the check.
    EXPECT_FALSE(m.link_id || m.keyframes || m.reversed || m.speed_ramp || m.focus_zooms);

    // A given length is snapped too (adjustment layers pass theirs).
    const AddResult sized = add_asset_clip_with(p, "pic", std::nullopt, 30.0, 2.51);
    // 2.51 s is 75.3 frames at 30 fps, which rounds to 75 frames, or 2.5 s.
    ASSERT_TRUE(sized);
    EXPECT_DOUBLE_EQ(duration_of(p, *sized), 2.5);

    // Starts are raised to 0 and snapped; a video may go on a requested audio track.
    const AddResult late = add_asset_clip(p, "vid", "a1", 31.0 / 30.0 + 0.001);
    // The requested start is about 31.03 frames, so it lands on frame 31.
    ASSERT_TRUE(late);
    EXPECT_EQ(track_of(p, *late), "a1");
    EXPECT_DOUBLE_EQ(start_of(p, *late), 31.0 / 30.0);
}

TEST(OpsAdd, TooShortClipIsRefusedWithASentence) {
    // A frame rate of 0 must neither divide by zero nor let a clip through that 30 fps refuses:
    // "blip" lasts 0.01 s, about a third of a frame at 30 fps, and rounds to no frames.
    for (std::uint32_t fps : {30u, 0u}) {
        Project p = new_like();
        p.settings.fps = fps;
        // A full copy lets the checks below prove that a refused add changed nothing, not even by
        // leaving an empty track behind.
        const Project before = p;
        const AddResult r = add_asset_clip(p, "blip", std::nullopt, std::nullopt);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "That is too short to place on the timeline.");
        EXPECT_EQ(p, before);
        // A negative length is refused for text in the same way.
        EXPECT_FALSE(add_text_clip(p, "hi", 0.0, -1.0));
        EXPECT_EQ(p, before);
        EXPECT_FALSE(add_asset_clip(p, "nope", std::nullopt, std::nullopt));
        // A usable clip added at fps 0 survives the clean-up pass.
        const AddResult ok = add_asset_clip(p, "vid2", std::nullopt, 1.02);
        ASSERT_TRUE(ok);
        // The pass may remove or trim clips, so the id is looked up again before the length is
        // read; 2.0 is expected at both frame rates.
        resolve_overlaps(p);
        ASSERT_TRUE(p.clips.contains(*ok)) << fps;
        EXPECT_EQ(duration_of(p, *ok), 2.0);
    }
}

TEST(OpsAdd, LockedTracksAreReplaced) {
    Project p = new_like();
    p.tracks[1].locked = true;
    // After both insertions the order is open, fx, t, v1, a1. The lane fx is a video track too and
    // lies unlocked, yet ordinary clips must not land on it, so "open" is the one choice left for
    // the request on locked v1.
    p.tracks.insert(p.tracks.begin(), track("fx", TrackKind::Video));
    p.tracks[0].extra.set("effectsLane", JsonValue(true));
    p.tracks.insert(p.tracks.begin(), track("open", TrackKind::Video));
    const AddResult a = add_asset_clip(p, "vid", "v1", std::nullopt);
    ASSERT_TRUE(a);
    EXPECT_EQ(track_of(p, *a), "open");

    // Now open and v1 are both locked and fx is a lane, so a new track has to be made. It is the
    // fourth video track, which fits its name, and it also becomes the main track.
    p.tracks[0].locked = true;
    const AddResult b = add_asset_clip(p, "vid", std::nullopt, std::nullopt);
    ASSERT_TRUE(b);
    EXPECT_EQ(p.tracks.back().name, "Layer 4");
    EXPECT_EQ(track_of(p, *b), p.tracks.back().id);
    EXPECT_EQ(main_track_id(p), p.tracks.back().id);
}

TEST(OpsAdd, MagnetMakesRoomOtherwiseTheRangeIsCleared) {
    Project off = new_like();
    off.settings.magnetic = false;
    put(off, media("long", "v1", 0, 10, "vid"));
    const AddResult a = add_asset_clip(off, "vid", std::nullopt, 3.0);
    ASSERT_TRUE(a);
    // The new clip covers 3 to 7 and cuts "long" in two: the front part keeps the id and runs 0 to
    // 3, the rest is a new clip from 7 to 10. That makes three clips in time order.
    const auto order = track_clip_ids(off, "v1");
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(duration_of(off, "long"), 3.0);
    EXPECT_EQ(start_of(off, order[2]), 7.0);

    Project on = new_like();
    put(on, media("x", "v1", 0, 3, "vid"));
    put(on, media("y", "v1", 3, 3, "vid"));
    // With the magnet on nothing is cut: "x" keeps 0 to 3, the new clip takes 3 to 7, and "y" is
    // pushed from 3 to 7.
    const AddResult b = add_asset_clip(on, "vid", std::nullopt, 3.0);
    ASSERT_TRUE(b);
    EXPECT_EQ(start_of(on, *b), 3.0);
    EXPECT_EQ(start_of(on, "y"), 7.0);
    EXPECT_EQ(duration_of(on, "x"), 3.0);
}

TEST(OpsAdd, OverlaysSoundMusicAndText) {
    Project p = new_like();
    put(p, media("main", "v1", 0, 20, "vid"));
    // An overlay gets a track of its own right above the main video, with a smaller picture placed
    // off the centre by the transform.
    const AddResult o = add_overlay_clip(p, "pic", 2.0);
    ASSERT_TRUE(o);
    EXPECT_EQ(track_names(p), (std::vector<std::string>{"Text", "Layer 2", "Video 1", "Audio 1"}));
    EXPECT_EQ(media_of(p, *o).transform, (Transform{0.72, 0.22, 0.42, 0.0, 1.0}));
    // A sound has no picture to lay over the video, so this is refused.
    EXPECT_FALSE(add_overlay_clip(p, "song", 0.0));

    // Dropped on the taken layer: an overlay on another layer; on a free time of it: there.
    const std::string layer = p.tracks[1].id;
    const AddResult again = add_asset_clip_or_overlay(p, "pic", layer, 3.0);
    ASSERT_TRUE(again);
    EXPECT_NE(track_of(p, *again), layer);
    const AddResult free_spot = add_asset_clip_or_overlay(p, "pic", layer, 12.0);
    ASSERT_TRUE(free_spot);
    EXPECT_EQ(track_of(p, *free_spot), layer);

    // A video built without sound cannot be added as a sound clip.
    EXPECT_FALSE(add_sound_clip(p, "mute", 0.0));
    // This clip fills 0 to 1 on Audio 1, so a sound at 0.5 would collide with it and gets a second
    // audio track instead.
    put(p, media("busy", "a1", 0, 1, "song"));
    const AddResult snd = add_sound_clip(p, "vid", 0.5);
    ASSERT_TRUE(snd);
    EXPECT_EQ(p.tracks[track_position(p, track_of(p, *snd)).value()].name, "Audio 2");

    // Music under 20 s of video with speech in the project.
    ASSERT_TRUE(has_speech(p));
    const AddResult music = add_music_clip(p, "song", 0.0);
    ASSERT_TRUE(music);
    // The song is 60 s long but is cut to 20 s, where the video ends. The low volume goes with the
    // speech found above.
    const MediaClip& mm = media_of(p, *music);
    EXPECT_EQ(mm.duration, 20.0);
    EXPECT_EQ(mm.fade_in, 0.5);
    EXPECT_EQ(mm.fade_out, 1.5);
    EXPECT_EQ(mm.volume, 0.3);

    Project t = new_like();
    // A text track with this name is reserved for bleeps, so the title must not join it and gets a
    // new text track in front.
    t.tracks[0].name = "Bleeps";
    const AddResult title = add_text_clip(t, "Hello", 1.02, 3.0);
    ASSERT_TRUE(title);
    EXPECT_EQ(t.tracks[0].name, "Text 2");
    // 1.02 s is 30.6 frames, which rounds up to 31.
    EXPECT_DOUBLE_EQ(start_of(t, *title), 31.0 / 30.0);
    const auto& tc = *t.clips.at(*title).get_if<TextClip>();
    EXPECT_EQ(tc.style, JsonValue(JsonObject{}));
    EXPECT_EQ(tc.transform, (Transform{0.5, 0.2, 1.0, 0.0, 1.0}));
}

// Every add of a sound places a song the person brought as music, under 10 s of video; a voice-over
// take, a voice made from text and a free library item (which the library places itself) keep their
// length and no fades, whichever add puts them there.
TEST(OpsAdd, EveryAddPlacesASongAsMusicAndOnlyASong) {
    struct Sound {
        const char* what;
        const char* name;
        bool ai_voice;
        const char* src;
        bool song;
    };
    const Sound sounds[] = {{"a song", "Summer.mp3", false, "/music/Summer.mp3", true},
                            {"a voice-over take", "Voiceover 2", false, "/rec/take.wav", false},
                            {"a voice from text", "Narration", true, "/voices/n.wav", false},
                            {"a library item", "Calm", false, "/data/Free library/calm.mp3", false}};
    using Add = AddResult (*)(Project&, std::string_view);
    // The lambdas capture nothing, which lets them convert to the plain function pointer type of
    // the table. Each hides the different arguments of its add behind the same two parameters.
    const std::pair<const char*, Add> adds[] = {
        {"add_sound_clip", [](Project& p, std::string_view id) { return add_sound_clip(p, id, 2.0); }},
        {"add_asset_clip", [](Project& p, std::string_view id) { return add_asset_clip(p, id, std::nullopt, 2.0); }},
        {"add_asset_clip on its track",
         [](Project& p, std::string_view id) { return add_asset_clip(p, id, "a1", 2.0); }},
        {"add_asset_clip at the track's end",
         [](Project& p, std::string_view id) { return add_asset_clip(p, id, std::nullopt, std::nullopt); }}};
    for (const Sound& s : sounds) {
        for (const auto& [how, add] : adds) {
            SCOPED_TRACE(std::string(s.what) + " by " + how);
            Project p = new_like();
            // This clip ends at 10 and so sets the point where a song has to stop.
            put(p, media("main", "v1", 0, 10, "vid"));
            Asset a = asset("sound", AssetKind::Audio, 30.0, true, s.name);
            // The path and the extra field matter as much as the name: they tell a library item
            // and a generated voice apart from a song, though all four are audio assets of the
            // same length.
            a.src = s.src;
            if (s.ai_voice) a.extra.set("aiVoice", JsonValue("Ava"));
            p.assets.insert_or_assign("sound", a);
            EXPECT_EQ(is_song(a), s.song);
            const AddResult id = add(p, "sound");
            ASSERT_TRUE(id);
            const MediaClip& m = media_of(p, *id);
            // With no start given the clip goes to the end of an audio track that is still empty,
            // hence 0. The string_view makes the comparison look at the characters and not at the
            // pointers.
            const double start = how == std::string_view("add_asset_clip at the track's end") ? 0.0 : 2.0;
            EXPECT_DOUBLE_EQ(m.start, start);
            // A song that starts at 2 ends at 10 and so lasts 8 s; the other sounds keep their 30
            // s and end at 32.
            EXPECT_DOUBLE_EQ(m.start + m.duration, s.song ? 10.0 : start + 30.0);
            EXPECT_EQ(m.fade_in > 0 && m.fade_out > 0, s.song);
            // What a drop shows before it lands is what it places.
            EXPECT_DOUBLE_EQ(added_span(p, "sound", start)->length, s.song ? 10.0 - start : 30.0);
        }
    }
}

TEST(OpsAdd, SpeechTestNeedsAudibleVideoOrVoiceover) {
    struct Case {
        const char* name;
        AssetKind kind;
        double volume;
        bool speech;
    };
    // The name counts only when it begins with "Voiceover" in exactly this case, and a volume of 0
    // silences the match. The video counts whatever its name, even though it sits on the audio
    // track here.
    const Case cases[] = {
        {"Voiceover 1", AssetKind::Audio, 1.0, true},   {"voiceover 1", AssetKind::Audio, 1.0, false},
        {"My Voiceover", AssetKind::Audio, 1.0, false}, {"Voiceover 1", AssetKind::Audio, 0.0, false},
        {"Clip", AssetKind::Video, 1.0, true},
    };
    for (const Case& c : cases) {
        Project p = new_like();
        p.assets.insert_or_assign("x", asset("x", c.kind, 3.0, true, c.name));
        MediaClip m = media("m", "a1", 0, 3, "x");
        m.volume = c.volume;
        put(p, m);
        EXPECT_EQ(has_speech(p), c.speech) << c.name << " " << c.volume;
    }
}

TEST(OpsEffectsLanes, ReuseFreeLaneBeforeTargetElseInsert) {
    Project p = new_like();
    // The return value is the id of the lane, which is why it can serve as a track id for the clip
    // put below.
    const std::string first = add_adjustment_layer(p, "v1", 1.01, 3.0, false);
    EXPECT_EQ(track_names(p), (std::vector<std::string>{"Text", "Effects", "Video 1", "Audio 1"}));
    EXPECT_TRUE(is_effects_lane(p.tracks[1]));
    EXPECT_EQ(add_adjustment_layer(p, "v1", 0.0, 1.0, false), first);  // free

    // The lane is now taken from 1 to 3. A range from 2.999999 overlaps that by only a millionth
    // of a second and still fits; one from 2 to 4 does not and forces a second lane.
    put(p, media("adj", first, 1.0, 2.0, std::string(adjustment_layer_asset)));
    EXPECT_EQ(add_adjustment_layer(p, "v1", 2.999999, 5.0, false), first);  // touching within 1e-6
    const std::string second = add_adjustment_layer(p, "v1", 2.0, 4.0, false);
    EXPECT_EQ(track_names(p), (std::vector<std::string>{"Text", "Effects 2", "Effects", "Video 1", "Audio 1"}));
    EXPECT_EQ(p.tracks[1].id, second);

    // Locked lanes are never reused but still place new ones; always-new ignores free lanes.
    p.tracks[1].locked = true;
    // "Effects" is free from 10 to 11, but the last argument asks for a new lane regardless.
    const std::string third = add_adjustment_layer(p, "v1", 10.0, 11.0, true);
    EXPECT_EQ(p.tracks[2].id, third);  // right before the nearest lane above the target
    EXPECT_EQ(p.tracks[2].name, "Effects 3");

    // A missing target: every lane is a candidate, nearest the end first; a new lane goes before the last.
    Project q = new_like();
    q.tracks.push_back(track("late_lane", TrackKind::Video));
    q.tracks.back().extra.set("effectsLane", JsonValue(true));
    // An empty target id matches no track, so the lane at the very end can be used.
    EXPECT_EQ(add_adjustment_layer(q, "", 0.0, 1.0, false), "late_lane");
    // Seen from v1 the same lane comes later in the list, where it could not serve that target, so
    // it is passed over though it is free.
    EXPECT_NE(add_adjustment_layer(q, "v1", 0.0, 1.0, false), "late_lane");  // after the target
    Project none = new_like();
    add_adjustment_layer(none, "missing", 0.0, 1.0, false);
    // With no target and no lane to go by, the new lane is appended at the end.
    EXPECT_EQ(none.tracks.back().name, "Effects");
}
