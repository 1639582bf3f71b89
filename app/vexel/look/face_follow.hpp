#pragma once
// The reframing job's answer turned into framing: each followed wide clip covers the frame, sits in the
// middle vertically and pans along a smoothed path that keeps the face in the picture. All clips of one
// answer change in one undoable edit. UI thread.
#include <cstddef>
#include <span>
#include <string>

#include "core/ops/face_frame.hpp"
#include "core/project.hpp"

namespace app {

struct Vexel;

// The face the tracker followed through one clip; sample times are source times.
struct ClipFaceTrack {
    std::string clip_id;
    core::FaceTrack samples;
};

struct FaceFollowCounts {
    std::size_t applied = 0;  // clips that now follow the face
    std::size_t no_room = 0;  // clips whose picture is no wider than the frame
    friend bool operator==(const FaceFollowCounts&, const FaceFollowCounts&) = default;
};

// A clip whose picture spans at most this many frame widths has no room to pan.
inline constexpr double face_follow_min_room = 1.02;

// Frames every tracked media clip to follow its face. Skipped without a count: no samples, no such
// media clip, an unknown picture size, or no sample inside the part of the file the clip uses.
FaceFollowCounts apply_face_follow(Vexel& v, std::span<const ClipFaceTrack> tracks);

// After the frame changed shape: a clip that follows a face gets a follow path made for the new frame
// from its stored face positions; one whose positions are gone (or all trimmed away) while it still
// carries a follow (three or more x keys, no motion preset) is centred again and loses them. True only
// for that drop. A pinned clip or one without a picture size is never changed.
bool refollow_face(const core::Project& p, core::MediaClip& clip);

}  // namespace app
