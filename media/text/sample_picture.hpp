#pragma once
// The numbered placeholder pictures a template is shown with before the person picks their own clips:
// a sky gradient with a soft sun, two dark hills and a large digit. Pure painting into a buffer; any
// thread.
#include <cstdint>
#include <vector>

namespace media {

inline constexpr std::uint32_t sample_picture_size = 1080;

// Picture `index` (0 to 5) as 1080 × 1080 opaque pixels, bytes blue, green, red, alpha, rows top to
// bottom. With `digit` the number index + 1 is drawn over the sun in the "bebas" face (the first face
// of the table when that one is missing); a face without that character leaves the digit out.
[[nodiscard]] std::vector<std::uint8_t> paint_sample_pixels(int index, bool digit);

}  // namespace media
