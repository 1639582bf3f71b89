#pragma once
// Assets dragged from the media drawer onto the timeline: where the clip would go (the ghost the
// timeline draws while the drag hovers), the drop itself as one edit, and adding an asset at the
// playhead as a layer over the main picture. UI thread.
#include <optional>
#include <string>
#include <string_view>

#include "core/ops/clip_index.hpp"
#include "gui/geometry.hpp"

namespace app {

struct DropGhost;  // app/vexel/vexel.hpp
struct Vexel;

// The payload of an asset drag.
struct DraggedAsset {
    std::string id;
    std::string name;
};

// The ghost of a drop at window position `at`: where the drop would put the clip, read near the
// pointer's time through `index` (an index of the project's clips) or, without one, from the project.
[[nodiscard]] std::optional<DropGhost> drop_ghost_at(const Vexel& v, const core::ClipIndex* index,
                                                     std::string_view asset_id, gui::Point at);
// The drag moved over the timeline (`at`) or left it (none): the ghost follows or goes.
void update_drop_ghost(Vexel& v, const DraggedAsset& asset, std::optional<gui::Point> at);
// The drag was released over the timeline: the placement becomes one edit and the new clip the selection.
void drop_asset(Vexel& v, const DraggedAsset& asset, float x, float y);
// The asset (a picture) as an overlay at the playhead; it becomes the primary selected clip.
void add_asset_at_playhead(Vexel& v, std::string_view asset_id);

}  // namespace app
