#pragma once
// Caption words as the screen shows them: a word that a bleep covers for at least half its length is
// masked following the project's "bleepMask" setting.

#include <string>
#include <string_view>
#include <vector>

#include "core/clip.hpp"
#include "core/project.hpp"

namespace core {

// "none" or "tag" when stored exactly so; "first" in every other case.
[[nodiscard]] std::string_view bleep_mask(const Project& project);
// One word's masked text: "[bleep]" for "tag", unchanged for "none"; for "first" the first letter or
// digit stays (when there are at least two) and every other letter or digit becomes "*".
[[nodiscard]] std::string mask_word(std::string_view text, std::string_view mask);
// One text per word of the caption clip, in word order.
[[nodiscard]] std::vector<std::string> masked_caption_words(const Project& project, const CaptionClip& clip);

}  // namespace core
