#pragma once
// The frame-shape icons, the format chooser dialog that Home's "Blank project" opens, and its
// option cards. A choice starts the new project in that format.
#include <string_view>

#include "core/frame_format.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The format's outline with its longer side `size` px: thin (buttons, menu rows), or bold with a
// dot in the middle (the chooser's cards).
gui::Div format_shape_icon(core::FrameFormat format, float size);
gui::Div format_card_icon(core::FrameFormat format, float size);
// The dashed "your own video" shape of the same-as-my-video choice.
gui::Div format_chooser_icon(float size);

// One choice of the dialog.
struct FormatChoice {
    std::string_view title;
    core::FrameFormat format;
    std::string_view description;
};

// The dialog's choices, in the order they are shown.
inline constexpr FormatChoice format_choices[] = {
    {"YouTube video", core::FrameFormat::Landscape, "Widescreen, 16:9"},
    {"Shorts / Reels / TikTok", core::FrameFormat::Portrait, "Full-screen vertical, 9:16"},
    {"Square post", core::FrameFormat::Square, "Square, 1:1"},
    {"Portrait post", core::FrameFormat::Feed, "Tall feed post, 4:5"},
};

// The element id of a format's card ("fmt-shorts", "fmt-youtube", ...).
std::string_view format_card_id(core::FrameFormat format);

gui::Div format_choice_card(const FormatChoice& choice, const Vexel& v);
// The whole dialog with its scrim; nothing while it is closed or a project is open.
gui::AnyElement render_format_chooser(const Vexel& v);

}  // namespace app
