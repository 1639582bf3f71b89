#pragma once
// The playhead, the part of playback most rooms read or set, with the view only named, so a file
// that only moves or reads it does not rebuild when the rest of playback changes.
namespace app {

struct Vexel;

[[nodiscard]] double& playhead_of(Vexel& v);
[[nodiscard]] const double& playhead_of(const Vexel& v);

}  // namespace app
