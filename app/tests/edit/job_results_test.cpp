// Results of the pinning and podcast jobs written into the project, on headless views.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace job_results_test {
namespace {

using namespace opstest;
using opstest::media;  // the media namespace shares the name

// Every camera is a 1920 x 1080 video of 120 s, so its shape is known to code that frames or
// places it; `sound` decides whether a podcast cut gives it a mic track.
core::Asset camera(std::string id, bool sound) {
    core::Asset a = asset(std::move(id), AssetKind::Video, 120.0, sound);
    a.width = 1920;
    a.height = 1080;
    return a;
}

// A timeline with text, audio and two video tracks, so the cut's clearing shows.
core::Project busy_project() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("v2", TrackKind::Video), track("v1", TrackKind::Video),
                track("a1", TrackKind::Audio)};
    // Only c1 is silent. The id is wrapped in a std::string so that the text is compared, not the
    // pointers.
    for (const char* id : {"c0", "c1", "c2"}) p.assets.emplace(id, camera(id, std::string(id) != "c1"));
    put(p, media("old", "v1", 0.0, 4.0, "c0"));
    put(p, text("title", "t1", 0.0, 2.0));
    // A value under the same key that the cut writes, so the test sees it replaced by the cut and
    // restored by Undo.
    p.extra.set("cameras", core::JsonValue("earlier"));
    return p;
}

// The pointers lead into `p.clips`, so they hold only while that project is unchanged. A clip that
// isn't media would come back as null and be dereferenced by the sort, so ask only for tracks that
// hold media clips.
std::vector<const core::MediaClip*> clips_on(const core::Project& p, const std::string& track) {
    std::vector<const core::MediaClip*> out;
    for (const auto& [id, c] : p.clips)
        if (c.track_id() == track) out.push_back(c.get_if<core::MediaClip>());
    // The map goes by clip id, which says nothing of the order in time, and the tests index shots
    // by position.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->start < b->start; });
    return out;
}

TEST(PodcastCut, ShotsOnTheMainTrackAndAMicTrackPerCameraWithSound) {
    app::TestView v = app::TestView(busy_project());
    selection_of(v).selected_clip = "old";
    // A copy taken ahead of the edit, for comparing the whole project after Undo.
    const core::Project before = project_of(v);
    // The order matters: the offsets below run parallel to this list, and the second number of
    // each cut is an index into it.
    const std::vector<core::Asset> videos = {project_of(v).assets.at("c0"), project_of(v).assets.at("c1"),
                                             project_of(v).assets.at("c2")};
    core::PodcastSync sync;
    // A camera's own time is the shared time less its offset, and timeline time is the shared time
    // less `start`. At the start, 3.0, c0 is therefore at 3.0 and c2 at 2.0, while both sit at 0.0
    // on the timeline.
    sync.offsets = {0.0, 3.0, 1.0};
    sync.start = 3.0;
    sync.end = 60.0;
    // The third and fourth switch fall within one frame: only the later makes a shot.
    sync.cuts = {{3.0, 0}, {10.017, 1}, {20.0, 2}, {20.01, 0}};
    // The cut clears the tracks and clips that were there, among them the selected "old", and goes
    // onto the undo list as a single entry.
    app::edit_with_undo_podcast_timeline(v, videos, sync);

    const core::Project& p = project_of(v);
    ASSERT_EQ(p.tracks.size(), 3u);
    EXPECT_EQ(p.tracks[0].id, "v1");  // the main track keeps its id
    EXPECT_EQ(p.tracks[1].name, "Mic 1");
    EXPECT_EQ(p.tracks[2].name, "Mic 3");  // the second camera has no sound
    const auto shots = clips_on(p, "v1");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_DOUBLE_EQ(shots[0]->start, 0.0);
    // The second cut comes 10.017 - 3.0 = 7.017 s into the timeline, which is 210.51 frames at 30
    // a second and rounds to frame 211.
    EXPECT_DOUBLE_EQ(shots[0]->duration, 211.0 / 30.0);
    EXPECT_DOUBLE_EQ(shots[0]->source_in, 3.0);
    EXPECT_DOUBLE_EQ(shots[1]->start, 211.0 / 30.0);
    EXPECT_DOUBLE_EQ(shots[1]->source_in, 10.017 - 3.0);  // the cut time itself, not its frame
    // Cuts at 20.0 and 20.01 are 510 and 510.3 frames in, so both round to frame 510, at 17.0 s.
    // The later one names camera 0, so c0 is shown and c2 gets no shot.
    EXPECT_EQ(shots[2]->asset_id, "c0");
    EXPECT_DOUBLE_EQ(shots[2]->start, 17.0);
    EXPECT_DOUBLE_EQ(shots[2]->start + shots[2]->duration, 57.0);
    for (const auto* s : shots) {
        // The shots are muted because the sound comes from the mic tracks; otherwise a camera on
        // screen would be heard twice.
        EXPECT_TRUE(s->audio_muted);
        EXPECT_EQ(s->origin, "podcast");
        EXPECT_GT(s->transform.scale, 1.0);  // a wide camera fills the tall frame
    }
    // The track is found through its position, since the id of a mic track is made by the cut.
    const auto mic3 = clips_on(p, p.tracks[2].id);
    ASSERT_EQ(mic3.size(), 1u);
    // A mic clip isn't split at the cuts: it runs the full 60.0 - 3.0 = 57.0 s, whichever camera
    // is shown.
    EXPECT_DOUBLE_EQ(mic3[0]->duration, 57.0);
    EXPECT_DOUBLE_EQ(mic3[0]->source_in, 2.0);
    EXPECT_FALSE(mic3[0]->audio_muted);
    EXPECT_EQ(core::json_to_string(*p.extra.find("cameras"), core::JsonStyle::compact),
              R"([{"asset":"c0","offset":0.0},{"asset":"c1","offset":3.0},{"asset":"c2","offset":1.0}])");
    // The selected clip went with the old timeline, so the selection must not go on naming it.
    EXPECT_FALSE(selection_of(v).selected_clip);

    // One Undo brings the earlier timeline back whole.
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    app::undo(v);
    EXPECT_EQ(project_of(v), before);
}

// Calls the builder directly on a project, with no view and so no undo. With no video track to
// keep, it has to make one, and the text and audio tracks still go.
TEST(PodcastCut, AProjectWithoutVideoTracksGetsOneAtTheTop) {
    core::Project p = busy_project();
    p.tracks = {track("t1", TrackKind::Text), track("a1", TrackKind::Audio)};
    p.clips.clear();
    core::PodcastSync sync{{0.0}, {{0.0, 0}}, 0.0, 5.0};
    const core::Asset silent = camera("c1", false);
    core::build_podcast(p, std::span(&silent, 1), sync);
    // The only camera is silent, so no mic track joins the video track.
    ASSERT_EQ(p.tracks.size(), 1u);
    EXPECT_EQ(p.tracks[0].kind, TrackKind::Video);
    ASSERT_EQ(p.clips.size(), 1u);
    EXPECT_DOUBLE_EQ(p.clips.begin()->second.duration(), 5.0);
}

// A clip pinned onto a 16:9 picture fitted into the tall frame (1080 x 1920): the picture is 1080 wide.
TEST(Pinning, FollowedPointsLandOnTheFrameAtThePinnedClipsTimes) {
    struct Case {
        const char* what;
        double rotation;
        double sx, sy;  // the followed point in the picture
        double fx, fy;  // where it lands on the frame
    };
    const Case cases[] = {
        {"centre", 0.0, 0.5, 0.5, 0.5, 0.5},
        {"right edge", 0.0, 1.0, 0.5, 1.0, 0.5},
        {"right edge of a picture turned a quarter", 90.0, 1.0, 0.5, 0.5, (960.0 + 540.0) / 1920.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project p = empty_project();
        p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
        p.assets.emplace("c0", camera("c0", true));
        core::MediaClip behind = media("behind", "v1", 2.0, 6.0, "c0");
        // Being trimmed by 1.0 s and starting at 2.0 s, this clip shows source time s at timeline
        // time s + 1.0; the label starts at 3.0 s.
        behind.source_in = 1.0;
        behind.transform.rotation = c.rotation;
        put(p, behind);
        put(p, text("label", "t1", 3.0, 3.0));
        app::TestView v = app::TestView(p);
        // Dense samples from the job: source 2.0 s is clip time 1.0 s, which is 0.0 s of the label.
        std::vector<app::TrackedSample> path;
        for (int i = 0; i <= 10; ++i) path.push_back({2.0 + i * 0.02, c.sx, c.sy, 1.0});
        // A sample whose point isn't a number must leave no key: it would fall at 0.5 s of the
        // label, yet the last key expected below is at 0.2 s.
        path.push_back({2.5, std::nan(""), 0.5, 1.0});
        app::edit_with_undo_clip_position(v, "behind", "label", path);

        const core::Clip& label = project_of(v).clips.at("label");
        EXPECT_TRUE(core::json_flag_on(label.extra(), "pinned"));
        ASSERT_TRUE(label.common().keyframes);
        const auto& keys = *label.common().keyframes;
        ASSERT_TRUE(keys.contains("x"));
        const auto& xs = keys.at("x");
        // Samples are 0.02 s apart, so the one 0.06 s after a kept key falls just short of 1/16 s
        // = 0.0625 s and the next, at 0.08 s, is kept. The last sample is kept though it comes
        // only 0.04 s after 0.16.
        ASSERT_EQ(xs.size(), 4u);  // 0, 0.08 and 0.16 (each 1/16 s after the last kept), and the last
        EXPECT_NEAR(xs.front().t, 0.0, 1e-9);
        EXPECT_NEAR(xs.back().t, 0.2, 1e-9);
        // For the turned picture, the right edge lies 540 px from the centre, and a quarter turn
        // puts it 540 px below instead: x stays 0.5 and y is 1500 / 1920 = 0.78125.
        EXPECT_NEAR(xs.front().v, c.fx, 1e-9);
        EXPECT_NEAR(keys.at("y").front().v, c.fy, 1e-9);
        EXPECT_EQ(history_of(v).undo.size(), 1u);
    }
}

// Both ways of having nothing to follow are tried: "a" exists but is text, and "gone" names no
// clip. Each must leave the project equal and add no undo entry, or Undo would have a step that
// does nothing.
TEST(Pinning, NothingWithoutAMediaClipBehind) {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text)};
    put(p, text("a", "t1", 0.0, 2.0));
    put(p, text("b", "t1", 0.0, 2.0));
    app::TestView v = app::TestView(p);
    const app::TrackedSample s{0.5, 0.5, 0.5, 1.0};
    app::edit_with_undo_clip_position(v, "a", "b", std::span(&s, 1));
    app::edit_with_undo_clip_position(v, "gone", "b", std::span(&s, 1));
    EXPECT_EQ(project_of(v), p);
    EXPECT_TRUE(history_of(v).undo.empty());
}

TEST(FaceMasks, ThreeFacesGiveAMaskEachWithLanesAndAnEarlierMaskGoes) {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    p.assets.emplace("c0", camera("c0", true));
    core::MediaClip clip = media("c", "v1", 0.0, 10.0, "c0");
    // Leftovers of an earlier mask: a value under "mask" and a numbered lane. The lane list
    // checked below has no "maskX7", so old lanes must be cleared and not merely overwritten.
    clip.extra.set("mask", core::JsonValue("hand-made"));
    clip.keyframes = core::KeyframesMap{};
    (*clip.keyframes)["maskX7"] = {};
    put(p, clip);
    app::TestView v = app::TestView(p);
    // The middle face has three samples and the others two, which makes it the main mask though it
    // isn't first in the list.
    const std::vector<core::FaceTrack> tracks = {
        {{0.0, 0.2, 0.3, 0.1}, {1.0, 0.2, 0.3, 0.1}},
        {{0.0, 0.5, 0.5, 0.2}, {0.5, 0.5, 0.5, 0.2}, {1.0, 0.6, 0.5, 0.2}},
        {{0.0, 0.8, 0.3, 0.1}, {1.0, 0.8, 0.3, 0.1}},
    };
    app::edit_with_undo_face_masks(v, "c", tracks, 16.0 / 9.0);
    const core::Clip& c = project_of(v).clips.at("c");
    const auto mask = core::clip_mask(c);
    ASSERT_TRUE(mask);
    EXPECT_FLOAT_EQ(mask->x, 0.5f);  // the face seen most
    EXPECT_EQ(mask->effect, core::MaskEffect::Blur);
    ASSERT_TRUE(c.extra().find("moreMasks"));
    EXPECT_EQ(c.extra().find("moreMasks")->as_array().size(), 2u);
    std::vector<std::string> lanes;
    for (const auto& [name, keys] : *c.common().keyframes) lanes.push_back(name);
    // The main mask has lanes without a number and the two further ones end in 1 and 2. The names
    // compare in this order because the map keeps its keys sorted.
    EXPECT_EQ(lanes, (std::vector<std::string>{"maskScale", "maskScale1", "maskScale2", "maskX", "maskX1", "maskX2",
                                               "maskY", "maskY1", "maskY2"}));
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    // One face: no "moreMasks"; nothing for a missing clip, no tracks or a bad aspect.
    app::edit_with_undo_face_masks(v, "c", std::span(tracks).first(1), 16.0 / 9.0);
    // The clip is looked up afresh after the second edit, which must also remove the "moreMasks"
    // the first one left.
    EXPECT_FALSE(project_of(v).clips.at("c").extra().find("moreMasks"));
    const core::Project before = project_of(v);
    app::edit_with_undo_face_masks(v, "gone", tracks, 1.0);
    app::edit_with_undo_face_masks(v, "c", {}, 1.0);
    app::edit_with_undo_face_masks(v, "c", tracks, std::nan(""));
    EXPECT_EQ(project_of(v), before);

    // The sentence about missed spots appears only when the second number is above 0, and a single
    // face is worded without a count.
    EXPECT_EQ(app::face_blur_done_text(1, 0, 20), "Face blurred, following through the clip.");
    EXPECT_EQ(app::face_blur_done_text(3, 2, 20),
              "3 faces blurred, following through the clip. No face was found at 2 of 20 spots, so the blur may be "
              "off there: play through to check.");
}

// Curves left at their defaults count as no change, so they add no undo entry; raising the low end
// of the master curve from 0 to 0.1 is enough to be stored.
TEST(Curves, TheJobsCurvesAreStoredAndNeutralOnesChangeNothing) {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video)};
    p.assets.emplace("c0", camera("c0", true));
    put(p, media("c", "v1", 0.0, 10.0, "c0"));
    app::TestView v = app::TestView(p);
    core::Curves neutral;
    app::edit_with_undo_curves(v, "c", neutral);
    EXPECT_TRUE(history_of(v).undo.empty());
    core::Curves lifted;
    lifted.master = {{0.0f, 0.1f}, {1.0f, 1.0f}};
    app::edit_with_undo_curves(v, "c", lifted);
    EXPECT_TRUE(project_of(v).clips.at("c").extra().find("curves"));
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

// A picture added at the playhead onto the main track is framed: a frame-shaped one fills, others fit
// with blurred sides; sounds and pictures of unknown size are left as they come.
TEST(AddAtPlayhead, APictureOnTheMainTrackIsFramedByItsShape) {
    // The shapes are judged with some leeway: 1166 / 1999 is about 0.583 against the frame's
    // 0.5625, under 4% wider, and still fills, while 1920 / 1080 is about 1.78 and gets blurred
    // sides.
    struct Case {
        const char* what;
        std::uint32_t width, height;
        bool sized;
        const char* want;  // "autoFrame", or "" for none
    };
    const Case cases[] = {
        {"tall video in a tall frame", 1080, 1920, true, "fill"},
        {"a little wider still fills", 1166, 1999, true, "fill"},
        {"wide video in a tall frame", 1920, 1080, true, "blur"},
        {"unknown size", 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project p = empty_project();
        p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
        core::Asset a = asset("pic", AssetKind::Video, 5.0);
        // Without a size the asset keeps its width and height as made, and no framing may be
        // guessed for it.
        if (c.sized) {
            a.width = c.width;
            a.height = c.height;
        }
        p.assets.emplace("pic", a);
        app::TestView v = app::TestView(p);
        app::edit_with_undo_add_asset_at_playhead(v, "pic");
        // Adding selects the new clip, which is how the test learns the id it was given.
        ASSERT_TRUE(selection_of(v).selected_clip);
        const core::Clip& added = project_of(v).clips.at(*selection_of(v).selected_clip);
        const core::JsonValue* frame = added.extra().find("autoFrame");
        if (*c.want == '\0') {
            EXPECT_FALSE(frame);
        } else {
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->as_string(), c.want);
        }
        EXPECT_EQ(history_of(v).undo.size(), 1u);  // the add and its framing are one change
    }
}

}  // namespace
}  // namespace job_results_test
