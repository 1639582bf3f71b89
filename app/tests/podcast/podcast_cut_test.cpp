// Cutting a camera shot over to another camera on a headless view: the split at the playhead, the
// in-point found in the other camera's file, the refusals and the roll-back of a camera that was not
// rolling; and which camera shows at the playhead.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/podcast/podcast.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace podcast_cut_test {
namespace {

using namespace opstest;
using opstest::media;

// The position in this list is the camera number that cut_to_camera takes, counted from 0, so the
// order of the pairs matters. An offset turns a time in the camera's file into a time of the
// conversation: conversation time = file time + offset.
core::JsonValue cameras_json(std::vector<std::pair<std::string, double>> cams) {
    core::JsonArray list;
    for (auto& [asset, offset] : cams)
        list.push_back(
            core::JsonValue(core::JsonObject{{"asset", core::JsonValue(asset)}, {"offset", core::JsonValue(offset)}}));
    return core::JsonValue(std::move(list));
}

// Cameras A (offset 0) and B (offset 2.5), both 100 s long and 16:9; shot "s1" of A from 0 to 10 s with
// in-point 10 s and "s2" of B from 10 to 20 s with in-point 1 s on the main track; a Mic track.
core::Project podcast() {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("mic", TrackKind::Audio)};
    // All three videos are assets of the project, but C is left out of the camera list below, so a
    // test can have a shot whose video is no camera.
    for (const char* id : {"A", "B", "C"}) {
        core::Asset a = asset(id, AssetKind::Video, 100.0);
        a.width = 1920;
        a.height = 1080;
        p.assets.emplace(id, a);
    }
    core::MediaClip s1 = media("s1", "v1", 0.0, 10.0, "A");
    // With the offsets below, s1 starts at 10 + 0 = 10 s of the conversation and s2 at 1 + 2.5 =
    // 3.5 s. The expected in-points in the tests follow from these two moments.
    s1.source_in = 10.0;
    core::MediaClip s2 = media("s2", "v1", 10.0, 10.0, "B");
    s2.source_in = 1.0;
    put(p, s1);
    put(p, s2);
    put(p, media("m1", "mic", 0.0, 20.0, "A"));
    p.extra.set("cameras", cameras_json({{"A", 0.0}, {"B", 2.5}}));
    return p;
}

// The id must name an existing media clip. The reference points into the view's own project, so
// fetch it anew after an edit.
const core::MediaClip& shot(const app::Vexel& v, const std::string& id) {
    return *project_of(v).clips.at(id).get_if<core::MediaClip>();
}

TEST(CutToCamera, SwitchesTheShotFromTheSameMomentOfTheConversation) {
    struct Case {
        const char* what;
        double playhead;
        std::size_t camera;
        bool split;         // a new piece from the playhead on
        const char* asset;  // what the changed shot shows
        double in;          // its in-point
    };
    const double frame = 1.0 / 30.0;
    // The new in-point is the old one plus the old camera's offset minus the new camera's. From A
    // at 10 s to B this gives 10 + 0 - 2.5 = 7.5, and from B at 1 s to A it gives 1 + 2.5 - 0 =
    // 3.5. A split first moves the in-point on by the length of the left-hand piece, so the camera
    // already showing goes from 10 to 15 at playhead 5. Up to one frame into the shot nothing is
    // split and the in-point counts from the shot's start.
    const Case cases[] = {
        {"camera 1 at 10 s to camera 2", 0.0, 1, false, "B", 7.5},
        {"camera 2 at 1 s to camera 1", 10.0, 0, false, "A", 3.5},
        {"exactly one frame in: the whole shot", frame, 1, false, "B", 7.5},
        {"a little more than a frame: the right-hand piece", frame + 0.01, 1, true, "B", 10.0 + frame - 2.5},
        {"the camera already showing, well inside", 5.0, 0, true, "A", 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::TestView v = app::TestView(podcast());
        // A scale set beforehand on s1 lets the check against fill_frame_scale show that the cut
        // sets the scale anew instead of keeping the old one.
        project_of(v).clips.at("s1").get_if<core::MediaClip>()->transform.scale = 2.0;
        playhead_of(v) = c.playhead;
        app::cut_to_camera(v, c.camera);
        // The split and the change of camera together make one undo entry, so a single undo takes
        // back both.
        ASSERT_EQ(history_of(v).undo.size(), 1u);
        // The cut selects the piece it changed. The test finds the piece this way because the id
        // of a new right-hand piece isn't known beforehand.
        ASSERT_TRUE(selection_of(v).selected_clip);
        const std::string target = *selection_of(v).selected_clip;
        const core::MediaClip& changed = shot(v, target);
        EXPECT_EQ(changed.asset_id, c.asset);
        EXPECT_NEAR(changed.source_in, c.in, 1e-9);
        EXPECT_DOUBLE_EQ(changed.transform.scale, core::fill_frame_scale(project_of(v), changed));
        if (c.split) {
            EXPECT_NE(target, "s1");
            EXPECT_EQ(shot(v, "s1").asset_id, "A");  // the left-hand piece keeps its camera
            // The split lands on the 30 fps frame grid, not on the raw playhead: 1/30 + 0.01 s is
            // 1.3 frames, which rounds to frame 1, or 1/30 s.
            EXPECT_NEAR(changed.start, std::round(c.playhead * 30.0) / 30.0, 1e-9);
        } else {
            EXPECT_TRUE(target == "s1" || target == "s2");
        }
        EXPECT_TRUE(status_of(v).text.empty());
        // Start, length and the Mic track stay.
        EXPECT_DOUBLE_EQ(shot(v, "m1").duration, 20.0);
    }
}

TEST(CutToCamera, ACameraThatWasNotRollingTakesTheCutBack) {
    struct Case {
        const char* what;
        double in;        // s1's in-point
        double b_length;  // camera B's file
        double playhead;
        bool switched;
        std::size_t redo;  // entries left on the redo list
    };
    // B's in-point is 2 - 2.5 = -0.5 in the first case and 0 + 1 - 2.5 = -1.5 in the second, both
    // before its file begins. With in-point 10 the shot needs B from 7.5 to 17.5 s: a file of
    // 17.46 s is 0.04 s short and accepted, one of 17.44 s is 0.06 s short and refused, so the
    // tolerance at the end lies between the two. The last case gives -5e-7, which counts as 0.
    const Case cases[] = {
        {"B starts 0.5 s after the shot's first frame", 2.0, 100.0, 0.0, false, 0},
        {"the same with a split: the split is on the redo list", 0.0, 100.0, 1.0, false, 1},
        {"the shot ends 0.04 s after B's file", 10.0, 17.46, 0.0, true, 0},
        {"0.06 s after it", 10.0, 17.44, 0.0, false, 0},
        {"an in-point just below 0 is clamped", 2.5 - 5e-7, 100.0, 0.0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project p = podcast();
        p.clips.at("s1").get_if<core::MediaClip>()->source_in = c.in;
        p.assets.at("B").duration = c.b_length;
        app::TestView v = app::TestView(p);
        playhead_of(v) = c.playhead;
        // The copy is taken from the view and not from p, so it is the project exactly as the view
        // holds it just before the cut.
        const core::Project before = project_of(v);
        app::cut_to_camera(v, 1);
        if (c.switched) {
            EXPECT_EQ(shot(v, "s1").asset_id, "B");
            EXPECT_GE(shot(v, "s1").source_in, 0.0);
            EXPECT_EQ(history_of(v).undo.size(), 1u);
            continue;
        }
        // In the split case this also shows that the two pieces are one shot again.
        EXPECT_EQ(project_of(v), before);
        EXPECT_TRUE(history_of(v).undo.empty());
        EXPECT_EQ(history_of(v).redo.size(), c.redo);
        // The sentence counts cameras from 1, while the call above passed index 1.
        EXPECT_EQ(status_of(v).text, "Camera 2 wasn't rolling at this moment.");
    }
}

TEST(CutToCamera, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        // An empty function leaves the project as podcast() built it. It is tested before the call
        // because calling an empty std::function throws.
        std::function<void(core::Project&)> change;
        double playhead;
        std::size_t camera;
        const char* status;  // "" for silence
    };
    // Index 2 asks for a third camera where there are two, and 25 s lies past the last shot, which
    // ends at 20 s. The cases without cameras or without a video track stay silent; the others
    // explain themselves in the status.
    const Case cases[] = {
        {"no cameras", [](core::Project& p) { (void)p.extra.remove("cameras"); }, 5.0, 0, ""},
        {"a camera number beyond the cameras", {}, 5.0, 2, "This video has 2 cameras."},
        {"no video track",
         [](core::Project& p) {
             std::erase_if(p.tracks, [](const core::Track& t) { return t.kind == TrackKind::Video; });
             // The clips of the removed track go with it, so that no clip names a track that isn't
             // there.
             erase_if(p.clips, [](const auto& kv) { return kv.second.track_id() == "v1"; });
         },
         5.0, 0, ""},
        {"the playhead past the shots",
         {},
         25.0,
         1,
         "Put the playhead on one of the camera shots, then press the camera's number."},
        {"a shot of another video",
         [](core::Project& p) { p.clips.at("s1").get_if<core::MediaClip>()->asset_id = "C"; }, 5.0, 1,
         "Put the playhead on one of the camera shots, then press the camera's number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::Project p = podcast();
        if (c.change) c.change(p);
        app::TestView v = app::TestView(p);
        playhead_of(v) = c.playhead;
        const core::Project before = project_of(v);
        app::cut_to_camera(v, c.camera);
        EXPECT_EQ(project_of(v), before);
        EXPECT_TRUE(history_of(v).undo.empty());
        EXPECT_EQ(status_of(v).text, c.status);
    }
}

TEST(CutToCamera, ALockedTrackIsLeftAloneWithTheLockedTrackSentence) {
    // A lock on either track stops the cut. For "mic" the shot's own track is free, and only the
    // link between the clips brings the lock into play.
    for (const char* locked : {"v1", "mic"}) {
        SCOPED_TRACE(locked);
        core::Project p = podcast();
        for (core::Track& t : p.tracks)
            if (t.id == locked) t.locked = true;
        // The Mic clip is linked to the shot, so the split would cut it too.
        p.clips.at("s1").get_if<core::MediaClip>()->link_id = "L";
        p.clips.at("m1").get_if<core::MediaClip>()->link_id = "L";
        app::TestView v = app::TestView(p);
        playhead_of(v) = 5.0;
        const core::Project before = project_of(v);
        app::cut_to_camera(v, 1);
        EXPECT_EQ(project_of(v), before);
        EXPECT_TRUE(history_of(v).undo.empty());
        // This sentence arrives as the edit state's pending notice, not as the status text that
        // the other refusals use.
        EXPECT_EQ(edit_of(v).pending_notice, std::string(app::locked_track_notice));
    }
}

TEST(CutToCamera, CamerasWhoseVideoIsGoneAreSkipped) {
    core::Project p = podcast();
    // The missing video stands in the middle so that numbering is put to the test: B is third in
    // the list but becomes index 1, and index 2 is out of range.
    p.extra.set("cameras", cameras_json({{"A", 0.0}, {"gone", 1.0}, {"B", 2.5}}));
    app::TestView v = app::TestView(p);
    playhead_of(v) = 0.0;
    app::cut_to_camera(v, 2);
    EXPECT_EQ(status_of(v).text, "This video has 2 cameras.");
    app::cut_to_camera(v, 1);
    EXPECT_EQ(shot(v, "s1").asset_id, "B");
}

TEST(CameraAtPlayhead, FollowsSpeedAndReverse) {
    core::Project p = podcast();
    core::MediaClip& s2 = *p.clips.at("s2").get_if<core::MediaClip>();
    // The shot now runs from 10 to 15 s on the timeline and uses 5 * 2 = 10 s of B's file, from 4
    // to 14 s.
    s2.speed = 2.0;
    s2.source_in = 4.0;
    s2.duration = 5.0;
    app::TestView v = app::TestView(p);
    playhead_of(v) = 11.0;
    auto at = app::podcast_camera_at_playhead(v);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->first, 1u);
    // One second into the shot at double speed is 4 + 1 * 2 = 6 s in B's file, and B's offset
    // makes that a time of the conversation. The result pairs the camera's index with this time.
    EXPECT_DOUBLE_EQ(at->second, 6.0 + 2.5);
    project_of(v).clips.at("s2").get_if<core::MediaClip>()->reversed = true;
    at = app::podcast_camera_at_playhead(v);
    ASSERT_TRUE(at);
    EXPECT_DOUBLE_EQ(at->second, 4.0 + 8.0 + 2.5);  // 4 s before the shot's end, at double speed
    playhead_of(v) = 30.0;
    // No shot lies under 30 s, so there is no camera to report.
    EXPECT_FALSE(app::podcast_camera_at_playhead(v));
}

}  // namespace
}  // namespace podcast_cut_test
