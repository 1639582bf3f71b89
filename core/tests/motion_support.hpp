/*
 * Builds small clips, keyframes and projects in memory and compares key lists. A clip from clip_of
 * goes into project_with, and media_in reads it back out of the project by id.
 */
#pragma once
// Builders shared by the motion tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/clip.hpp"
#include "core/motion/key_point.hpp"
#include "core/project.hpp"

namespace motiontest {

using namespace core;

inline MediaClip clip_of(double duration, std::string id = "c1") {
    MediaClip c;
    c.id = std::move(id);
    c.track_id = "t1";
    c.asset_id = "a1";
    c.duration = duration;
    return c;
}

inline Keyframe key(double t, double v, bool linear = false) {
    Keyframe k;
    k.t = t;
    k.v = v;
    // The flag is stored only when set, so a plain key carries no "linear" entry at all.
    if (linear) k.extra.set("linear", JsonValue(true));
    return k;
}

inline void expect_keys(const std::vector<KeyPoint>& got, const std::vector<KeyPoint>& want, const char* what) {
    // A fatal check leaves this helper before the loop can index past a shorter list, though the
    // calling test runs on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].t, want[i].t, 1e-9) << what << " key " << i;
        EXPECT_NEAR(got[i].v, want[i].v, 1e-9) << what << " key " << i;
        EXPECT_EQ(got[i].linear, want[i].linear) << what << " key " << i;
    }
}

// A project with one video track (locked or not) and the given media clip on it.
inline Project project_with(const MediaClip& clip, bool locked = false) {
    Project p;
    p.id = "p";
    Track t;
    t.id = clip.track_id;
    t.name = "Video 1";
    t.locked = locked;
    p.tracks.push_back(t);
    p.clips.emplace(clip.id, Clip(clip));
    return p;
}

// The id must name a media clip in p, and the reference is good only while that clip stays there.
inline const MediaClip& media_in(const Project& p, const std::string& id) {
    return *p.clips.at(id).get_if<MediaClip>();
}

}  // namespace motiontest
