#pragma once
// A project with one clip of every kind the workspace's panels tell apart, each on a track of its own
// (so an edit never moves one under another): a 16:9 video with sound, music, a photo, a title, an
// infographic, a shape graphic, a caption, a bleep, an adjustment layer and a combined clip.
#include <string>

#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "core/tests/passes_support.hpp"

namespace workspace_test {

inline core::Project every_kind_project() {
    using namespace opstest;
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("v2", TrackKind::Video), track("v3", TrackKind::Video),
                track("v4", TrackKind::Video), track("a1", TrackKind::Audio), track("t1", TrackKind::Text),
                track("t2", TrackKind::Text),  track("t3", TrackKind::Text),  track("t4", TrackKind::Text),
                track("a", TrackKind::Audio)};
    core::Asset video = asset("v", AssetKind::Video, 10.0, true);
    video.width = 1920;
    video.height = 1080;
    core::Asset music = asset("m", AssetKind::Audio, 10.0, true);
    core::Asset photo = asset("p", AssetKind::Image, 0.0, false);
    photo.width = 1080;
    photo.height = 1920;
    for (const core::Asset& a : {video, music, photo}) p.assets.emplace(a.id, a);
    put(p, opstest::media("video", "v1", 0.0, 4.0, "v"));
    put(p, opstest::media("photo", "v2", 0.0, 4.0, "p"));
    put(p, opstest::media("adjust", "v3", 0.0, 4.0, "adjustment-layer"));
    put(p, opstest::media("combined", "v4", 0.0, 4.0, "compound:x1"));
    put(p, opstest::media("music", "a1", 0.0, 4.0, "m"));
    put(p, text("title", "t1", 0.0, 4.0));
    core::TextClip info = text("info", "t2", 0.0, 4.0);
    info.extra.set("diagram", core::JsonValue(core::JsonObject{}));
    put(p, info);
    core::TextClip shape = text("shape", "t3", 0.0, 4.0);
    core::JsonObject graphic;
    graphic.set("graphic", core::JsonValue(core::JsonObject{}));
    shape.style = core::JsonValue(std::move(graphic));
    put(p, shape);
    put(p, passtest::caption("cap", "t4", 0.0, 4.0, "", {"hello", "there"}));
    put(p, passtest::bleep("beep", 1.0, 0.5));
    return p;
}

}  // namespace workspace_test
