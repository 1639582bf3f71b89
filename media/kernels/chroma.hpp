#pragma once
// Green-screen key: pixels near the key colour (by chroma only) lose alpha with a soft ramp, and
// the key's cast on kept edges is pulled out; and a key colour proposed from a frame's border.
#include "core/forms/grade.hpp"
#include "media/frame.hpp"

#include <optional>

namespace media {

// Keys the frame in place.
void apply_chroma_key(BgraFrame& frame, const core::ChromaKey& key);

// The mean colour of the border samples as a key (strength 0.5, soft 0.4) when it is colourful
// enough; nothing for grey or dim borders and frames under 4 × 4.
[[nodiscard]] std::optional<core::ChromaKey> detect_key_color(const BgraFrame& frame);

}  // namespace media
