/*
 * Builds projects, tracks, assets and clips from a few arguments and reads clips back by id, so
 * that a test states just the values it depends on. A test starts from empty_project, assigns
 * tracks and assets, then adds clips with put. Nothing here checks that the parts fit: a clip may
 * name a track or asset the project lacks, or overlap another clip.
 */
#pragma once
// Small builders for edit-operation tests: a project with chosen tracks, assets and clips.

#include <string>
#include <vector>

#include "core/ops/queries.hpp"
#include "core/project.hpp"

namespace opstest {

using namespace core;

inline Track track(std::string id, TrackKind kind = TrackKind::Video, bool locked = false) {
    Track t;
    t.id = std::move(id);
    t.kind = kind;
    // Taken from t.id because id has already been moved from.
    t.name = t.id;
    t.locked = locked;
    return t;
}

// A project with no tracks or clips at 30 fps, magnet off.
inline Project empty_project() {
    Project p;
    p.id = "proj";
    p.name = "Test";
    // Fixed times keep two projects built the same way equal.
    p.created_at = "2026-01-01T00:00:00Z";
    p.updated_at = "2026-01-01T00:00:00Z";
    p.settings.fps = 30;
    p.settings.magnetic = false;
    return p;
}

inline Asset asset(std::string id, AssetKind kind, double duration, bool has_audio = true, std::string name = "clip") {
    Asset a;
    a.id = std::move(id);
    a.kind = kind;
    a.duration = duration;
    a.has_audio = has_audio;
    a.name = std::move(name);
    a.src = "/media/" + a.id;
    return a;
}

inline MediaClip media(std::string id, std::string track, double start, double duration, std::string asset_id = "v") {
    MediaClip m;
    m.id = std::move(id);
    m.track_id = std::move(track);
    m.start = start;
    m.duration = duration;
    m.asset_id = std::move(asset_id);
    return m;
}

inline TextClip text(std::string id, std::string track, double start, double duration) {
    TextClip t;
    t.id = std::move(id);
    t.track_id = std::move(track);
    t.start = start;
    t.duration = duration;
    t.text = "title";
    return t;
}

inline void put(Project& p, Clip c) {
    // The key is copied out before c is moved into the map, where it replaces a clip with the same
    // id.
    std::string id = c.id();
    p.clips.insert_or_assign(std::move(id), std::move(c));
}

inline double start_of(const Project& p, const std::string& id) { return p.clips.at(id).start(); }
inline double duration_of(const Project& p, const std::string& id) { return p.clips.at(id).duration(); }
inline const std::string& track_of(const Project& p, const std::string& id) { return p.clips.at(id).track_id(); }
// The id must belong to a media clip, because the result of get_if is dereferenced without a test.
inline const MediaClip& media_of(const Project& p, const std::string& id) {
    return *p.clips.at(id).get_if<MediaClip>();
}

inline std::vector<std::string> track_names(const Project& p) {
    std::vector<std::string> out;
    for (const Track& t : p.tracks) out.push_back(t.name);
    return out;
}

}  // namespace opstest
