#pragma once
// Dragging an asset onto the timeline: the pill carried under the pointer, the listeners that keep
// the drop ghost in step with the drag over the timeline body and commit the drop, and the ghost
// itself drawn where the new clip would go.
//
//   timeline body: div().with(timeline_asset_drop(view)).child(render_drop_ghost(v, geometry))
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "gui/element.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "gui/app.hpp"

namespace app {

struct Vexel;

// The asset's name on an accent pill, drawn under the pointer while it is dragged.
[[nodiscard]] gui::AnyView render_dragged_asset(const DraggedAsset& asset);

// The drag listeners of the timeline body: the ghost follows the pointer while it is over the body
// and goes when it leaves; a release over the body drops the asset.
struct TimelineAssetDrop {
    gui::WeakEntity<Vexel> view;
    template <class B>
    void operator()(B& builder) const {
        builder.template on_drag_move<DraggedAsset>(
            [view = view](const gui::DragMoveEvent<DraggedAsset>& e, gui::Window&, gui::App& app) {
                const bool over = e.bounds.contains(e.position);
                (void)with_vexel(app, view, [&](Vexel& v) {
                    update_drop_ghost(v, e.value(), over ? std::optional(e.position) : std::nullopt);
                });
            });
        builder.template on_drop<DraggedAsset>([view = view](const DraggedAsset& a, gui::Window& w, gui::App& app) {
            const gui::Point at = w.mouse_position();
            (void)with_vexel(app, view, [&](Vexel& v) { drop_asset(v, a, at.x, at.y); });
        });
    }
};
inline TimelineAssetDrop timeline_asset_drop(gui::WeakEntity<Vexel> view) { return {std::move(view)}; }

// The ghost ("drop-ghost") placed absolutely inside the timeline body, on the render's geometry; an
// empty element when no drag hovers.
[[nodiscard]] gui::AnyElement render_drop_ghost(const Vexel& v, const TimelineGeometry& g);

}  // namespace app
