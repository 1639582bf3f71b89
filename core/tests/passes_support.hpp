/*
 * Builds small projects from plain values, so that a test states only the fields it depends on. A
 * test starts from an empty project, assigns its tracks, then stores clips made by the builders
 * under their own ids. Nothing checks that a named track or asset exists, which lets tests create
 * orphaned clips on purpose.
 */
#pragma once
// Small project builders for the collection-helper tests.

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/project.hpp"
#include "core/tests/ops_support.hpp"

namespace passtest {

using namespace core;

// NaN is unequal even to itself, so a result that holds it cannot be checked with ==.
inline constexpr double qnan = std::numeric_limits<double>::quiet_NaN();

using opstest::track;

// No tracks or clips, 30 fps, magnet off.
inline Project project() {
    Project p;
    p.settings.fps = 30;
    p.settings.magnetic = false;
    return p;
}

inline MediaClip media(std::string id, std::string track_id, double start, double duration,
                       std::optional<std::string> link = std::nullopt, std::string asset = "v") {
    MediaClip m;
    m.id = std::move(id);
    m.track_id = std::move(track_id);
    m.start = start;
    m.duration = duration;
    m.link_id = std::move(link);
    m.asset_id = std::move(asset);
    return m;
}

inline CaptionClip caption(std::string id, std::string track_id, double start, double duration, std::string preset,
                           std::vector<std::string> words = {}) {
    CaptionClip c;
    c.id = std::move(id);
    c.track_id = std::move(track_id);
    c.start = start;
    c.duration = duration;
    // Callers name the kind; the clip carries it as its origin (none for "") and its preset.
    if (!preset.empty()) c.origin = preset;
    // Moved only here, because the origin was copied from it just before.
    c.preset = std::move(preset);
    double t = 0.0;
    for (std::string& w : words) {
        // Each word lasts half a second, counted from the clip start and not fitted to the
        // duration: the third runs from 1.0 to 1.5.
        c.words.push_back({std::move(w), t, t + 0.5, {}});
        t += 0.5;
    }
    return c;
}

inline BleepClip bleep(std::string id, double start, double duration, std::string mute = "main") {
    BleepClip b;
    b.id = std::move(id);
    b.track_id = "a";
    b.start = start;
    b.duration = duration;
    b.mute = std::move(mute);
    return b;
}

inline Asset asset(std::string id, AssetKind kind, std::string name = "file", bool has_audio = true) {
    Asset a;
    a.id = std::move(id);
    a.kind = kind;
    a.name = std::move(name);
    a.has_audio = has_audio;
    return a;
}

inline void put(Project& p, Clip c) {
    // The id is copied first, since the clip is moved away in the next call. A clip with the same
    // id is replaced.
    std::string id = c.id();
    p.clips.insert_or_assign(std::move(id), std::move(c));
}

inline Marker marker(double time, std::string label = "", std::vector<std::string> keys = {}) {
    Marker m;
    // Copied before the label is moved below.
    m.id = label;
    m.time = time;
    m.label = std::move(label);
    for (std::string& k : keys) m.extra.set(std::move(k), JsonValue(true));
    return m;
}

}  // namespace passtest
