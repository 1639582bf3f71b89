#pragma once
// A diagram layout as separate graphic clips that a person changes one by one: paper, connectors as
// line graphics, labels as texts and boxes as shapes with their words, timed like the infographic.

#include <string>
#include <vector>

#include "core/forms/graphic.hpp"
#include "core/forms/text_style.hpp"
#include "core/frame_format.hpp"
#include "media/text/font_book.hpp"

namespace media {

struct DiagramPiece {
    std::string text;
    core::TextStyle style;
    double delay = 0.0;  // seconds after the insertion time
    float x = 0.5f;      // centre of a box or text, start of a line
    float y = 0.5f;
};

// Paper, then each placeable connector with its label, then the boxes; the kind's sample words.
[[nodiscard]] std::vector<DiagramPiece> diagram_pieces(core::DiagramKind kind, core::FrameFormat format,
                                                       const FontBook& book);

}  // namespace media
