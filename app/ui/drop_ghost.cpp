#include "app/ui/drop_ghost.hpp"

#include <algorithm>
#include <memory>

#include "app/ui/kit/theme.hpp"
#include "app/vexel/selection.hpp"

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
    return gui::AnyView(std::make_shared<drop_ghost_detail::DraggedAssetView>(asset));
}

gui::AnyElement render_drop_ghost(const Vexel& v) {
    const std::optional<DropGhost>& ghost = v.clip_commands.drop_ghost;
    if (!ghost) return gui::div().id("drop-ghost-none").hidden();
    const gui::Bounds& body = v.timeline.bounds;
    const float pps = v.timeline.timeline_zoom;
    const float x = selection_detail::header_width(v) + 12.0f + static_cast<float>(ghost->start) * pps -
                    v.timeline.timeline_scroll_x;
    const float w = std::max(2.0f, static_cast<float>(ghost->duration) * pps);
    // An existing track's lane; a new last track below the rows; another new track at the top.
    float top = 24.0f - v.timeline.timeline_scroll_y;
    float height = selection_detail::lane_height(v, core::TrackKind::Video);
    const std::size_t rows = ghost->placement == 0 ? ghost->track_index
                             : ghost->placement == 2 ? v.project.tracks.size()
                                                     : 0;
    for (std::size_t i = 0; i < rows && i < v.project.tracks.size(); ++i) {
        top += 6.0f + selection_detail::lane_height(v, v.project.tracks[i].kind);
    }
    if (ghost->placement == 0 && ghost->track_index < v.project.tracks.size()) {
        height = selection_detail::lane_height(v, v.project.tracks[ghost->track_index].kind);
    }
    return gui::div()
        .id("drop-ghost")
        .absolute()
        .left(gui::px(body.left() + x))
        .top(gui::px(body.top() + top + 6.0f))
        .w(gui::px(w))
        .h(gui::px(height))
        .rounded(6)
        .border(1)
        .border_color(kit::ACCENT)
        .bg(gui::with_alpha(kit::ACCENT, 0x33));
}

}  // namespace app
