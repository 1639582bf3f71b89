/*
 * Draws the two visuals of an asset drag: the pill view, and an outline over the span the drop
 * would fill. The outline keeps nothing between calls: it is worked out afresh from the ghost
 * stored in the clip command state and the geometry passed in, and this code changes neither.
 */
#include "app/ui/drop_ghost.hpp"

#include <algorithm>
#include <memory>

#include "app/qa/qa.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/view/clip_command_state.hpp"

namespace app {

namespace drop_ghost_detail {

class DraggedAssetView final : public gui::View {
public:
    explicit DraggedAssetView(DraggedAsset asset) : asset_(std::move(asset)) {}
    gui::AnyElement render() override {
        return gui::div()
            .id("dragged-asset")
            .p_y(gui::rems(0.375f))
            .p_x(gui::rems(0.75f))
            .rounded(8)
            .bg(kit::ACCENT)
            .shadow({{gui::rgba(0x0000001A), {0, 10}, 15, -3}, {gui::rgba(0x0000001A), {0, 4}, 6, -4}})
            .text_color(kit::TEXT)
            .text_size(gui::px(12))
            .font_weight(500)
            .whitespace_nowrap()
            .child(gui::text(asset_.name));
    }

private:
    DraggedAsset asset_;
};

}  // namespace drop_ghost_detail

gui::AnyView render_dragged_asset(const DraggedAsset& asset) {
    // The view takes its own copy of the asset, because it lives on after this call and the
    // reference may not.
    return gui::AnyView(std::make_shared<drop_ghost_detail::DraggedAssetView>(asset));
}

gui::AnyElement render_drop_ghost(const Vexel& v, const TimelineGeometry& g) {
    const std::optional<DropGhost>& ghost = clip_commands_of(v).drop_ghost;
    if (!ghost) return gui::div().id("drop-ghost-none").hidden();
    // An existing track's lane; a new last track below the rows; a new first track as a line under
    // the ruler.
    float top = 25.0f;
    float height = 6.0f;
    if (ghost->placement == 0) {
        // The track list changed during the drag: nothing this frame.
        if (ghost->track_index >= g.rows.size()) return gui::div().id("drop-ghost-none").hidden();
        // The index is in range here. Subtracting the body's origin makes the row's top relative
        // to the body: 300 with an origin of 200 gives 100, plus the gap.
        const TimelineRow& row = g.rows[ghost->track_index];
        top = row.top - g.bounds.origin.y + tl_row_gap;
        height = row.lane_height;
    } else if (ghost->placement == 2) {
        // Scrolling by 40 lifts this ghost by 40 too, so it stays just below the last row.
        top = tl_ruler_height - g.scroll_y + g.rows_height + tl_row_gap;
        height = 30.0f;
    }
    const float pps = g.pixels_per_second;
    // The width has a floor of 6 px: at 20 px per second a 0.1 second clip would otherwise be 2 px
    // wide.
    return qa_probe(gui::div().id("drop-ghost"), "drop-ghost")
        .absolute()
        .left(gui::px(g.header_width + g.lane_x(ghost->start)))
        .top(gui::px(top))
        .w(gui::px(std::max(6.0f, static_cast<float>(ghost->duration) * pps)))
        .h(gui::px(height))
        .rounded(6)
        .border(2)
        .border_dashed()
        .border_color(kit::ACCENT)
        .bg(gui::with_alpha(kit::ACCENT, 0x32));
}

}  // namespace app
