#pragma once
// The small pieces of the captions panel: section headings, the panel's selectable chip, the rows of
// entrance and leaving animations, the "Bleeped words" chips, the letters warning and the list of
// every caption. Each chip's id is also its test probe name.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.hpp"
#include "core/forms/text_style.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// The small heading between the blocks.
[[nodiscard]] gui::Div caption_section_label(std::string_view text);
[[nodiscard]] gui::Div caption_chip(std::string id, std::string_view label, bool selected);
// "Some letters in this text can't be shown in the exported video yet." under `id`.
[[nodiscard]] gui::Div unshowable_letters_warning(std::string_view id);

struct AnimChoice {
    core::Anim value;
    std::string_view entrance;
    std::string_view leaving;
    std::string_view slug;
};
[[nodiscard]] const AnimChoice& anim_choice(core::Anim value);
// The twelve entrance animations of the captions and lyrics rows, and the six leaving ones.
[[nodiscard]] std::span<const core::Anim> entrance_anims();
[[nodiscard]] std::span<const core::Anim> leaving_anims();
// One chip per value: id prefix + "-" + slug, the value equal to `current` selected.
[[nodiscard]] gui::Div animation_row(const Vexel& v, std::string_view prefix, bool leaving,
                                     std::span<const core::Anim> values, std::optional<core::Anim> current,
                                     std::function<void(Vexel&, core::Anim)> set);

// "f***", "[bleep]", "As said": one undo step per click.
[[nodiscard]] std::vector<gui::AnyElement> bleep_mask_chips(const Vexel& v);

// "1:02.3"
[[nodiscard]] std::string caption_time_text(double seconds);
struct CaptionRowItem {
    std::string clip_id;
    double start = 0.0;
    double end = 0.0;
    std::string text;
};
// Every caption clip, lyrics too, by start.
[[nodiscard]] std::vector<CaptionRowItem> caption_row_items(const core::Project& project);
[[nodiscard]] gui::Div caption_row(const Vexel& v, const CaptionRowItem& item, std::size_t index, double playhead);

}  // namespace app
