#pragma once
// TextLayer: one text, caption, graphic, line or diagram part resolved for drawing at one time, as the
// overlay collection hands it to the text drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/forms/text_style.hpp"

namespace media {

class FontBook;

enum class LetterMode : std::uint32_t {
    None = 0,
    Typewriter = 1,
    Words = 2,
    Rise = 3,
    Wipe = 4,
    PopLetters = 5,
    PopWords = 6,
    CaptionWords = 7
};

struct TextLayer {
    std::optional<std::uint32_t> current_word;  // word being spoken in a caption, over the whole text
    std::string clip_id;
    std::string text;  // already upper-cased when the style asks for it
    core::TextStyle style;
    std::uint32_t wiggle_mode = 0;  // 0 none, 1 letters ride a wave
    float wiggle_time = 0.0f;       // seconds since the clip started
    LetterMode letter_mode = LetterMode::None;
    float letter_param = 0.0f;     // progress 0..1 (caption words: words revealed, fractional)
    float accent_progress = 1.0f;  // how much of the accent line, or of a line shape, is drawn
    float blur = 0.0f;
    float glitch = 0.0f;
    float draw = 1.0f;  // how much of a graphic is drawn
    float x = 0.5f;     // centre, fraction of the frame width
    float y = 0.5f;     // centre, fraction of the frame height
    float opacity = 1.0f;
    float scale = 1.0f;
    float dy = 0.0f;  // extra vertical offset, fraction of the frame height

    // The background box size as fractions of the frame; none when the style has no background.
    [[nodiscard]] std::optional<std::pair<float, float>> measure_box(const FontBook& book, std::uint32_t width,
                                                                     std::uint32_t height) const;
    // The factor (at most 1) that makes the widest word fit 0.88 of the frame width; uses the
    // program-wide font book.
    [[nodiscard]] float fit_width_scale(std::uint32_t width, std::uint32_t height) const;
};

// Equal in every field: numbers exactly (NaN never equal), texts by bytes, the style field by field;
// the letter parameter only counts when a letter mode is set, the wiggle time only with wiggle on.
[[nodiscard]] bool text_layer_key_eq(const TextLayer& a, const TextLayer& b);

}  // namespace media
