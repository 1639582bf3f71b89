#pragma once
// The stage: the project's picture at the playhead framed to the frame format, the titles over it,
// the notices and progress boxes that belong to it and the transport row under it. Rebuilt from the
// view on every render; its callbacks only call the view's operations.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/stage/stage.hpp"
#include "gui/element.hpp"
#include "gui/window.hpp"
#include "media/text/layer.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view big_preview_tip = "Full screen preview: just the video and play controls (F)";
inline constexpr std::string_view exit_big_preview_tip = "Back to editing (F or Esc)";
inline constexpr std::string_view exit_big_preview_label = "Exit full screen";
inline constexpr std::string_view empty_hint_text = "Add a video, photo or song to get started";
inline constexpr std::string_view add_files_label = "Add files";
inline constexpr std::string_view preview_copy_tip =
    "A light copy of this big video makes jumping around in it instant. Exports still use the full-quality original.";
inline constexpr std::string_view cancelled_text = "Cancelled. Nothing was changed.";

// The whole stage. The main layout calls it once per render, in the editor and in big preview alike.
// A render that brackets its pass (begin_render_pass) runs stage_prelude itself before building;
// called outside a pass, the stage runs both on its own.
[[nodiscard]] gui::AnyElement render_stage(Vexel& v, gui::Window& window);
// The pictures and titles at the playhead over the preview box, drawn again alone for a new picture
// (gui::redrawn_alone); within the stage's render pass.
[[nodiscard]] gui::AnyElement render_stage_picture(Vexel& v, gui::Window& window);

// ----- pieces of the stage, for its tests -----

// "MM:SS" of the playhead, whole seconds rounded half up, minutes not limited to two digits.
[[nodiscard]] std::string transport_time_text(double playhead);
// The preview-copy notice's text, or none when no copy is being made.
[[nodiscard]] std::optional<std::string> preview_copy_text(const std::vector<PreviewCopyProgress>& copies);

using PieceRect = std::array<float, 4>;  // x0, y0, x1, y1 in preview px
// Each piece's rectangle on a w × h preview.
[[nodiscard]] std::vector<PieceRect> piece_rects(const std::vector<PicturePiece>& pieces, float w, float h);
// The rectangles of a piece where it shows: around the next piece when that covers it, else its region.
[[nodiscard]] std::vector<PieceRect> visible_piece_rects(const std::vector<PicturePiece>& pieces,
                                                         const std::vector<PieceRect>& rects, std::size_t i, float w,
                                                         float h);
[[nodiscard]] std::vector<gui::AnyElement> piece_clip_boxes(const gui::Image& image, std::array<float, 2> centre,
                                                            std::array<float, 2> size, float opacity,
                                                            const std::vector<PieceRect>& visible);
// The pieces' pictures on a w × h preview of `device_scale` device pixels per px (0: never snapped).
[[nodiscard]] std::vector<gui::AnyElement> picture_piece_elements(const std::vector<PicturePiece>& pieces,
                                                                  const std::vector<PieceRect>& rects, float w, float h,
                                                                  float device_scale = 0.0f);

// One plain title as live UI text over a w × h preview, laid out by the frame renderer's rule
// (media::lay_out_text_block): the same lines, size and places as in the exported frame.
[[nodiscard]] gui::AnyElement render_live_text(const media::TextLayer& layer, float w, float h);
// Lines of a title, never wrapped again, centred, each in a line box `line_height` high.
[[nodiscard]] gui::Div title_text_element(const std::string& family, std::uint16_t weight, float em, float line_height,
                                          gui::Rgba color);
// Black copies around the text, r px away in sixteen directions (copies first..end), for its outline.
[[nodiscard]] std::vector<gui::AnyElement> text_outline_copies(int first, int end, float r, const std::string& family,
                                                               std::uint16_t weight, float em, float line_height,
                                                               const std::string& text);

}  // namespace app
