#pragma once
// Spoken words of deleted caption clips are remembered in the project (extra key "hiddenCaptionWords") so
// that rebuilt automatic captions leave them out.

#include <optional>
#include <string>
#include <vector>

#include "core/project.hpp"

namespace core {

struct HiddenCaptionWord {
    std::string asset;
    double src_start = 0.0;
    double src_end = 0.0;
    friend bool operator==(const HiddenCaptionWord&, const HiddenCaptionWord&) = default;
};

// Adds the sources of a removed caption clip's words to the project's list (0.001 s duplicates skipped).
// Does nothing for other clip kinds.
void remember_hidden_caption_words(Project& project, const Clip& removed);
// One stored element [asset, srcStart, srcEnd]; none when it has another form.
[[nodiscard]] std::optional<HiddenCaptionWord> hidden_caption_word_from_json(const JsonValue& value);

}  // namespace core
