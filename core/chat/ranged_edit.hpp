#pragma once
// A sound or speed edit of what comes after or before a time ("mute after 20 seconds", "make the
// third clip faster after 20 seconds", "20 second ke baad mute karo", "10 सेकंड से पहले धीमा करो"),
// read from the request in any of its three languages: the edit as the step the same request
// without its time gives, the time, and the side of it. The chat carries it out as the step
// language's own steps: a cut at the time ("Cut the clip in two at …"), then the edit on the pieces
// on the asked side of it alone. A fade ("fade out after 20 seconds", "10 second se pehle fade in
// karo") is one fade of the one clip at the time.
//
// Pure; any thread.

#include <optional>
#include <string_view>

#include "core/chat/clip_reference.hpp"
#include "core/phrase.hpp"

namespace core {

struct RangedEdit {
    ChatStep step;  // mute, speed, volume or a fade
    double at = 0.0;
    bool after = true;
    ClipReference clip;  // the clips the request names; None: the video's main track
    friend bool operator==(const RangedEdit&, const RangedEdit&) = default;
};

// The edit a request asks for over what comes after or before a time; none for any other request,
// for one that refuses ("don't"), and for an edit that has no part of a clip to work on.
[[nodiscard]] std::optional<RangedEdit> read_ranged_edit(std::string_view request);

}  // namespace core
