#pragma once
// The texts to draw over the picture at one time: every visible title and caption clip on screen then,
// and the parts of infographics, each with its resolved style, position, entrance and exit animation,
// looping motion and letter reveal. The same list feeds the preview, the export and the stage.
//
// Drawing a frame's titles and captions (what the export calls):
//   auto layers = media::text_overlays_at(project, t, std::nullopt);
//   media::draw_text_premultiplied(book, frame, layers);   // media/text/raster.hpp

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/text_style.hpp"
#include "core/project.hpp"
#include "media/frame.hpp"
#include "media/text/font_book.hpp"
#include "media/text/layer.hpp"
#include "media/text/raster.hpp"

namespace media {

// The working state of one layer while its animations are applied.
struct AnimState {
    float alpha = 1.0f;
    float scale = 1.0f;
    float dx = 0.0f;  // fraction of the frame width
    float dy = 0.0f;  // fraction of the frame height
    LetterMode letter_mode = LetterMode::None;
    float letter_param = 0.0f;
    std::uint32_t wiggle_mode = 0;
    float wiggle_time = 0.0f;
    float accent_progress = 1.0f;
    float blur = 0.0f;
    float glitch = 0.0f;
    float draw = 1.0f;
};

// Seconds an entrance or exit of this kind takes on this text.
[[nodiscard]] float anim_duration(core::Anim kind, std::string_view text);
// Applies the kind at a progress (held within 0..1) to the state.
void apply_anim(AnimState& state, core::Anim kind, float progress);

// The layers at time t in drawing order (later on top). With `selected` naming a text clip, that clip
// is shown fully, without its entrance and exit (the stage while playback is stopped).
[[nodiscard]] std::vector<TextLayer> text_overlays_at(const core::Project& project, double t,
                                                      std::optional<std::string_view> selected);

}  // namespace media
