#pragma once
// Videos whose frames show their own numbers, to tell which frame a reader gives at a time.
// Made like the other media fixtures (media_fixtures.hpp), once per build tree.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A numbered video: each frame shows its number, counted on from `first`, in nine black or white
// columns of 24 px (bit k in column k) on a 216 × 64 picture; `extra` are further output options
// (a sound, a start offset), `tag` names them in the file name.
std::filesystem::path numbered_video(int fps, double seconds, int first, const std::vector<std::string>& extra,
                                     const std::string& tag);
// 3 s of numbered video at `fps_a` (frames 0-89 at 30 fps) then 3 s at `fps_b` (numbered on from 90),
// 1080 × 1920, each with a sine sound, joined without coding again (`-c copy`): the joined video
// starts 21 ms after its sound (the sound encoder's priming), as such joined files do.
std::filesystem::path joined_numbered_video(int fps_a, int fps_b);
// The number a frame of a numbered video shows, read from its B,G,R,A pixels at any size.
int numbered_frame_number(const unsigned char* bgra, unsigned width, unsigned height);

}  // namespace testsupport
