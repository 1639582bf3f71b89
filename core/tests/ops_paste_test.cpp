// Paste and duplicate (times, fresh ids and links, track choice, overwrite versus insert), and the link
// edits: detaching sound, unlinking and flipping.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ops/delete.hpp"
#include "core/ops/links.hpp"
#include "core/ops/paste.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

// Clips in these tests name tracks by these ids. The track "v" and the asset "v" share an id but
// live in separate containers, so the two never clash.
Project paste_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("o", TrackKind::Video), track("v", TrackKind::Video),
                track("a", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 100.0));
    return p;
}

// A link of std::nullopt gives a clip that belongs to no group; clips given the same string form
// one.
MediaClip paste_linked(std::string id, std::string track, double start, double duration,
                       std::optional<std::string> link) {
    MediaClip m = media(std::move(id), std::move(track), start, duration);
    m.link_id = std::move(link);
    return m;
}

}  // namespace

TEST(OpsPaste, TimesIdsAndLinks) {
    Project p = paste_project();
    // The earliest clip of the group is y at 2, so it lands on the paste time and the others keep
    // their distance from it: x one second later, z three.
    const std::vector<Clip> group{Clip(paste_linked("x", "o", 3, 1, "L")), Clip(paste_linked("y", "a", 2, 2, "L")),
                                  Clip(paste_linked("z", "a", 5, 1, std::nullopt))};
    const std::vector<std::string> ids = paste_clips(p, group, 2.52);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].size(), 10u);
    // The paste time is rounded to a whole frame: 2.52 s at 30 fps is 75.6 frames, which becomes
    // 76.
    const double at = 76.0 / 30.0;
    EXPECT_DOUBLE_EQ(start_of(p, ids[1]), at);
    EXPECT_DOUBLE_EQ(start_of(p, ids[0]), at + 1);
    EXPECT_DOUBLE_EQ(start_of(p, ids[2]), at + 3);
    // The copies of x and y must share one link that is not "L". With the old link they would join
    // the originals, and an edit of one pair would reach the other.
    const auto& link = p.clips.at(ids[0]).link_id();
    ASSERT_TRUE(link);
    EXPECT_NE(*link, "L");
    EXPECT_EQ(p.clips.at(ids[1]).link_id(), link);
    EXPECT_FALSE(p.clips.at(ids[2]).link_id());

    // A negative or NaN time pastes at 0. The copied clip starts at 7, so this also shows that its
    // own start is not used.
    for (const double bad : {-3.0, std::nan("")}) {
        Project q = paste_project();
        const std::vector<Clip> one{Clip(media("c", "o", 7, 1))};
        EXPECT_DOUBLE_EQ(start_of(q, paste_clips(q, one, bad).at(0)), 0.0);
    }
}

TEST(OpsPaste, TrackChoiceLocksAndOverwrite) {
    Project p = paste_project();
    p.tracks.push_back(track("alock", TrackKind::Audio, true));
    put(p, media("under", "o", 0, 10));
    CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "gone";
    cap.duration = 1;
    // The returned ids follow the order of the group and leave out clips that could not be placed.
    // The clip on the locked track is dropped, so ids[1] is the caption.
    const std::vector<Clip> group{Clip(media("c", "o", 0, 2)), Clip(cap), Clip(media("l", "alock", 0, 1))};
    const std::vector<std::string> ids = paste_clips(p, group, 4);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(track_of(p, ids[1]), "t");  // a caption goes to the first text track
    // The copy takes 4..6 out of "under", which ran 0..10. The original id keeps the part 0..4,
    // and the part after the copy is a clip of its own.
    EXPECT_DOUBLE_EQ(duration_of(p, "under"), 4.0);
    EXPECT_EQ(track_clip_ids(p, "o").size(), 3u);  // split around the copy

    Project q = paste_project();
    // With no text track left the caption has nowhere to go; the media clip beside it must still
    // be pasted.
    q.tracks = {track("v", TrackKind::Video)};
    const std::vector<Clip> caption_only{Clip(cap), Clip(media("c", "v", 0, 1))};
    EXPECT_EQ(paste_clips(q, caption_only, 0).size(), 1u);

    // Magnetic main track: inserted; a clip that starts before the paste time stays whole.
    Project m = paste_project();
    m.settings.magnetic = true;
    put(m, media("m1", "v", 0, 4));
    put(m, media("m2", "v", 4, 2));
    put(m, media("m3", "v", 6, 2));
    const std::vector<Clip> one{Clip(media("c", "v", 0, 1))};
    // Time 5 falls inside m2, which runs 4..6. The copy goes in after m2 and pushes m3 from 6 to
    // 7, so the order is m1, m2, copy, m3.
    const std::string id = paste_clips(m, one, 5).at(0);
    EXPECT_DOUBLE_EQ(duration_of(m, "m2"), 2.0);
    EXPECT_EQ(track_clip_ids(m, "v").size(), 4u);
    EXPECT_DOUBLE_EQ(start_of(m, "m3"), 7.0);
    EXPECT_EQ(track_clip_ids(m, "v")[2], id);
}

TEST(OpsPaste, DuplicateFindsFreeTime) {
    struct Case {
        std::vector<std::pair<double, double>> busy;
        double want;
    };
    // The source runs 0..2, so the search begins at 2. One busy second moves the copy to 3, two in
    // a row move it to 4. A copy may start exactly where a busy clip ends.
    const Case cases[] = {{{}, 2}, {{{2, 3}}, 3}, {{{2, 3}, {3, 4}}, 4}};
    for (const Case& c : cases) {
        Project p = paste_project();
        put(p, media("src", "o", 0, 2));
        int n = 0;
        // The pairs hold start and end, while media() takes a start and a duration.
        for (const auto& [s, e] : c.busy) put(p, media("busy" + std::to_string(n++), "o", s, e - s));
        const std::vector<std::string> ids{"src"};
        const std::vector<std::string> made = duplicate_clips(p, ids);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_DOUBLE_EQ(start_of(p, made[0]), c.want);
    }

    // A linked pair waits until both tracks are free.
    Project p = paste_project();
    put(p, paste_linked("pv", "o", 0, 2, "L"));
    put(p, paste_linked("ps", "a", 0, 2, "L"));
    // Only "pv" is named, but its linked sound is copied too. A start at 2 would be free on "o",
    // yet the sound would hit the busy clip at 2.5..3.5, so both copies wait until 3.5 and stay in
    // step.
    put(p, media("busy", "a", 2.5, 1));
    const std::vector<std::string> one{"pv"};
    const std::vector<std::string> made = duplicate_clips(p, one);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_DOUBLE_EQ(start_of(p, made[0]), 3.5);
    EXPECT_DOUBLE_EQ(start_of(p, made[1]), 3.5);

    // With the magnet on and a main-track clip, always right after the sources.
    Project m = paste_project();
    m.settings.magnetic = true;
    put(m, paste_linked("mv", "v", 0, 2, "L"));
    put(m, paste_linked("ms", "a", 0, 2, "L"));
    // The sound track is taken for 2..7. A search for free time would give 7, but the copy is
    // expected at 2.
    put(m, media("busy", "a", 2, 5));
    const std::vector<std::string> mv{"mv"};
    const std::vector<std::string> copies = duplicate_clips(m, mv);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_DOUBLE_EQ(start_of(m, copies[0]), 2.0);

    const std::vector<std::string> none{"missing"};
    // Comparing the whole project shows that an unknown id changes nothing at all, not just that
    // no clip is made.
    const Project before = m;
    EXPECT_TRUE(duplicate_clips(m, none).empty());
    EXPECT_EQ(m, before);
}

TEST(OpsLinks, DetachAudio) {
    Project p = paste_project();
    // The locked "a1" comes first, so the sound clip has to pass it over and land on "a2".
    p.tracks = {track("v", TrackKind::Video), track("a1", TrackKind::Audio, true), track("a2", TrackKind::Audio)};
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0, false));
    p.assets.emplace("silent", asset("silent", AssetKind::Video, 10, false));
    MediaClip c = media("c", "v", 0, 4);
    FocusZoom z;
    // The zoom is there to show that the sound clip does not take over settings of the picture.
    c.focus_zooms = std::vector<FocusZoom>{z};
    put(p, c);
    const auto id = detach_audio(p, "c");
    ASSERT_TRUE(id);
    EXPECT_EQ(track_of(p, *id), "a2");
    EXPECT_TRUE(media_of(p, "c").audio_muted);
    ASSERT_TRUE(media_of(p, "c").link_id);
    EXPECT_EQ(media_of(p, "c").link_id->size(), 10u);
    EXPECT_EQ(media_of(p, *id).link_id, media_of(p, "c").link_id);
    EXPECT_FALSE(media_of(p, *id).focus_zooms);
    // Deleting the sound clip takes the picture with it, which shows that the new link really ties
    // the two.
    const std::vector<std::string> del{*id};
    delete_clips(p, del);
    EXPECT_FALSE(p.clips.contains("c"));

    // A busy second audio track: a new one at the end.
    Project q = paste_project();
    q.tracks = {track("v", TrackKind::Video), track("a1", TrackKind::Audio, true), track("a2", TrackKind::Audio)};
    put(q, media("c", "v", 0, 4));
    // The detached sound needs 0..4 and the busy clip begins at 3.9. An overlap of a tenth of a
    // second is enough to rule the track out.
    put(q, media("busy", "a2", 3.9, 1));
    const auto id2 = detach_audio(q, "c");
    ASSERT_TRUE(id2);
    EXPECT_EQ(q.tracks.size(), 4u);
    EXPECT_EQ(q.tracks.back().name, "Audio 3");
    EXPECT_EQ(track_of(q, *id2), q.tracks.back().id);

    // Refusals.
    put(p, media("pic", "v", 10, 1, "pic"));
    put(p, media("silent", "v", 12, 1, "silent"));
    MediaClip muted = media("muted", "v", 14, 1);
    muted.audio_muted = true;
    put(p, muted);
    put(p, media("lost", "v", 16, 1, "gone"));
    put(p, text("title", "v", 18, 1));
    p.tracks.push_back(track("t", TrackKind::Text));
    put(p, media("ontext", "t", 0, 1));
    const Project before = p;
    // In order: an image, a video without sound, a clip already muted, an asset that is not in the
    // project, a text clip, a media clip on a text track, and an id that does not exist.
    for (const char* r : {"pic", "silent", "muted", "lost", "title", "ontext", "missing"}) {
        EXPECT_FALSE(detach_audio(p, r)) << r;
    }
    // One comparison after all the refusals is enough, since a track, link or mute left behind by
    // one of them would still show.
    EXPECT_EQ(p, before);
}

TEST(OpsLinks, UnlinkAndFlip) {
    Project p = paste_project();
    p.tracks.push_back(track("alock", TrackKind::Audio, true));
    put(p, paste_linked("a", "o", 0, 1, "L"));
    put(p, paste_linked("b", "v", 0, 1, "L"));
    put(p, paste_linked("c", "alock", 0, 1, "L"));
    const std::vector<std::string> one{"a"};
    // Only "a" is named; "b" loses its link because it belongs to the same group.
    unlink_clips(p, one);
    for (const char* id : {"a", "b"}) EXPECT_FALSE(p.clips.at(id).link_id()) << id;
    EXPECT_TRUE(p.clips.at("c").link_id());  // a locked track keeps its clip as it was

    Project q = paste_project();
    q.tracks.push_back(track("olock", TrackKind::Video, true));
    MediaClip m = paste_linked("m", "o", 0, 1, "L");
    // A flip swaps the left and right crop, so the two differ here to make the swap visible.
    m.crop.left = 0.1;
    m.crop.right = 0.3;
    m.extra.set("blend", JsonValue("screen"));
    MediaClip locked = paste_linked("locked", "olock", 0, 1, "L");
    MediaClip odd = media("odd", "o", 2, 1);
    // The string "true" is not a set flag, so the first toggle turns the flip on instead of off.
    odd.extra.set("flipH", JsonValue("true"));
    TextClip title = text("title", "t", 0, 1);
    // This title and the locked clip share the link of "m", yet a flip of "m" must leave both as
    // they are.
    title.link_id = "L";
    put(q, m);
    put(q, locked);
    put(q, odd);
    put(q, title);
    const Project start = q;
    const std::vector<std::string> ids{"m", "odd"};
    toggle_flip(q, ids);
    EXPECT_TRUE(json_flag_on(media_of(q, "m").extra, "flipH"));
    EXPECT_EQ(media_of(q, "m").extra.at_index(1).first, "flipH");
    EXPECT_DOUBLE_EQ(media_of(q, "m").crop.left, 0.3);
    EXPECT_TRUE(json_flag_on(media_of(q, "odd").extra, "flipH"));
    EXPECT_EQ(q.clips.at("locked"), start.clips.at("locked"));
    EXPECT_EQ(q.clips.at("title"), start.clips.at("title"));
    const std::vector<std::string> only_m{"m"};
    toggle_flip(q, only_m);
    // The second toggle must restore the clip exactly, so it removes the key rather than storing
    // false, and swaps the crop back.
    EXPECT_EQ(q.clips.at("m"), start.clips.at("m"));

    // Removing a flip that is not the last key moves the last key into its place.
    MediaClip k = media("k", "o", 4, 1);
    k.extra.set("flipH", JsonValue(true));
    k.extra.set("blend", JsonValue("add"));
    k.extra.set("pinned", JsonValue(true));
    put(q, k);
    const std::vector<std::string> only_k{"k"};
    toggle_flip(q, only_k);
    EXPECT_EQ(media_of(q, "k").extra.at_index(0).first, "pinned");
    // The keys are now "pinned" and "blend". Turning the flip on again appends it at index 2, so
    // two toggles do not restore the key order here as they did for "m".
    toggle_flip(q, only_k);
    EXPECT_EQ(media_of(q, "k").extra.at_index(2).first, "flipH");
}
