/*
 * Turns drags of the timeline's divider into a custom height and writes that height to disk. A
 * press stores the starting point, moves work from it, and the end of the drag saves once.
 */
#include "app/vexel/workspace/ui_layout.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "app/shell/data_dir.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/shell/store.hpp"
#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"

namespace app {

std::string ui_layout_text(std::optional<float> timeline_height) {
    core::JsonObject o;
    // JSON has no way to write NaN or infinity, so those become null like a missing height.
    if (timeline_height && std::isfinite(*timeline_height))
        o.set("timelineHeight", core::JsonValue(static_cast<double>(*timeline_height)));
    else o.set("timelineHeight", core::JsonValue());
    return core::json_to_string(core::JsonValue(std::move(o)));
}

std::optional<std::filesystem::path> ui_layout_path(const Vexel& v) {
    const std::filesystem::path dir = store_of(v).dir;
    // A bare relative name has no parent and a root is its own parent; neither gives a place
    // beside the folder. "/data/store" gives "/data/ui.json".
    if (!dir.has_parent_path() || dir.parent_path() == dir) return std::nullopt;
    return dir.parent_path() / "ui.json";
}

void save_ui_layout(Vexel& v) {
    const auto path = ui_layout_path(v);
    if (!path) return;
    std::error_code ec;
    std::filesystem::create_directories(path->parent_path(), ec);
    (void)write_settings_file(*path, ui_layout_text(timeline_of(v).custom_height));
}

void divider_press(Vexel& v, float y) { timeline_of(v).divider_drag = std::pair{y, timeline_of(v).height}; }

void divider_move(Vexel& v, float y, bool button_held) {
    auto& drag = timeline_of(v).divider_drag;
    if (!drag) return;
    if (!button_held) {
        divider_release(v);
        return;
    }
    // Measured from the press, so clamping never adds up: pressed at 700 with height 300, a move
    // to 650 gives 350.
    const float h = drag->second + (drag->first - y);  // up makes the timeline taller
    // std::clamp needs its upper bound at or above the lower: a 400 px window would give 84, so
    // 140 is used.
    const float largest = std::max(140.0f, timeline_of(v).window_height - 316.0f);
    timeline_of(v).custom_height = std::clamp(h, 140.0f, largest);
}

void divider_release(Vexel& v) {
    // Without a drag nothing is written, so stray releases cost no file write.
    if (!timeline_of(v).divider_drag) return;
    timeline_of(v).divider_drag.reset();
    save_ui_layout(v);
}

void divider_reset(Vexel& v) {
    timeline_of(v).custom_height.reset();
    save_ui_layout(v);
}

}  // namespace app
