/*
 * Decides whether a clip tool can work on the primary selected clip, words the reason when it
 * cannot, and switches the open tool. tool_applies_to_selection makes the decision; tool_refusal
 * starts from that answer and only picks a sentence once it is false, so the two cannot disagree.
 * open_tool asks tool_refusal before it touches any state and is the one function here that
 * changes the view.
 */
#include "app/vexel/workspace/tool_gate.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "core/look_keys.hpp"
#include "core/motion/bubble_layout.hpp"
#include "media/preview/recording_files.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace tool_gate_detail {

// Null when the project has no such asset. The pointer refers to the project's own entry, so use
// it at once and don't keep it across an edit.
const core::Asset* asset_of(const Vexel& v, const core::MediaClip& m) {
    const auto it = project_of(v).assets.find(m.asset_id);
    return it == project_of(v).assets.end() ? nullptr : &it->second;
}

bool is_compound(const core::MediaClip& m) { return m.asset_id.starts_with("compound:"); }

// Whether a cursor track was recorded beside the clip's file.
bool has_cursor_track(const core::Asset& asset) {
    if (asset.src.empty()) return false;
    std::error_code ec;
    // With the error code a failed lookup gives false instead of throwing, so an unreadable folder
    // counts as no cursor track.
    return std::filesystem::is_regular_file(media::cursor_file_path(asset.src), ec);
}

// Changes only the bytes A to Z, whatever the locale, so UTF-8 letters outside ASCII pass through
// whole.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace tool_gate_detail

using namespace tool_gate_detail;

const ToolRow* tool_row(std::uint8_t number) {
    // Searched by number rather than indexed, so the table is free to keep the strip's order.
    const auto it = std::ranges::find_if(tool_table, [&](const ToolRow& r) { return r.number() == number; });
    return it == tool_table.end() ? nullptr : &*it;
}

bool tool_always_offered(std::uint8_t number) {
    return number != static_cast<std::uint8_t>(Tool::Bubble) && number != static_cast<std::uint8_t>(Tool::Cursor);
}

bool tool_has_reset(std::uint8_t number) {
    return tool_always_offered(number) && number != static_cast<std::uint8_t>(Tool::Beats);
}

bool selection_takes_tools(const Vexel& v) {
    const core::MediaClip* m = selected_media_clip(v);
    return m != nullptr && asset_of(v, *m) != nullptr;
}

// Speed, Rewind and Volume are answered first because they can also work on sound clips, which the
// last default turns down.
bool tool_applies_to_selection(const Vexel& v, std::uint8_t number) {
    const core::MediaClip* m = selected_media_clip(v);
    if (m == nullptr) return false;
    const core::Asset* asset = asset_of(v, *m);
    if (asset == nullptr) return false;
    const auto tool = static_cast<Tool>(number);
    switch (tool) {
    case Tool::Speed:
    case Tool::Rewind: return asset->kind != core::AssetKind::Image && !is_compound(*m);
    case Tool::Volume: return asset->has_audio;
    default: break;
    }
    // Stops numbers past the last tool here; the default below would accept them for any clip with
    // a picture.
    if (number > static_cast<std::uint8_t>(Tool::Effects)) return false;
    if (m->asset_id == core::adjustment_layer_asset) return tool == Tool::Filters;
    switch (tool) {
    case Tool::Beats: return asset->has_audio && asset->kind != core::AssetKind::Image;
    case Tool::Bubble: return core::has_bubble(*m);
    case Tool::Cursor: return has_cursor_track(*asset);
    default: return asset->kind != core::AssetKind::Audio;
    }
}

// The tests run from the most particular case to the most general, and the first match gives the
// sentence, so their order matters.
std::optional<std::string> tool_refusal(const Vexel& v, std::uint8_t number) {
    if (tool_applies_to_selection(v, number)) return std::nullopt;
    if (!selection_of(v).selected_clip) return "Click a clip on the timeline first.";
    const auto tool = static_cast<Tool>(number);
    // Null when the selected clip is not a media clip; such clips fall through to the sentences
    // built from the noun.
    const core::MediaClip* m = selected_media_clip(v);
    const core::Asset* asset = m ? asset_of(v, *m) : nullptr;
    if (tool == Tool::Speed && asset && is_compound(*m))
        return "A combined clip plays at the speed of what is inside it. Double-click it to change that.";
    // A silent video or a photo stops here, while a selection without an asset goes on to "This
    // needs a clip with sound" below.
    if ((tool == Tool::Volume || tool == Tool::Beats) && asset && asset->kind != core::AssetKind::Audio &&
        !asset->has_audio)
        return "This clip has no sound to change.";
    // The comparisons below match this noun exactly, so a noun reworded in selection_noun needs
    // the same change here.
    const std::string label = selection_noun(v);
    if (label == "Adjustment layer") return "An adjustment layer only changes colour: use Filters.";
    switch (tool) {
    case Tool::Speed:
        return label == "Photo" ? "Photos have no speed. Try Zoom or Animate to make a photo move."
                                : "Speed works on a video clip. Click one on the timeline.";
    case Tool::Rewind:
        return label == "Photo" ? "A photo has nothing to play backwards. Click a video or a sound."
                                : "Rewind works on a video or a sound clip. Click one on the timeline.";
    case Tool::Volume:
    case Tool::Beats: return "This needs a clip with sound. Click a video or music clip.";
    case Tool::Bubble: return "Click the camera bubble first.";
    case Tool::Cursor: return "Click a screen recording first (this one has no cursor data).";
    default: break;
    }
    if (label == "Music")
        return "Music has no picture. This tool changes videos and photos: click one on the timeline.";
    // Reached by the picture tools for any other noun: "Title" would read "not a title".
    return "This tool changes videos and photos, not a " + lower_ascii(label) +
           ". Click a video or photo on the timeline.";
}

void open_tool(Vexel& v, std::uint8_t number) {
    if (auto reason = tool_refusal(v, number)) {
        set_status(v, std::move(*reason));
        return;
    }
    if (number != static_cast<std::uint8_t>(Tool::FitFill)) edit_of(v).framing_offer.reset();
    // Choosing the tool that is already open closes it; any other number replaces the open one.
    if (frame_of(v).active_tool == number) frame_of(v).active_tool.reset();
    else frame_of(v).active_tool = number;
    previews_of(v).hovered_transition = {no_tool, no_tool};
    // Every tool starts folded and without the browser of all transitions or effects.
    inspector_of(v).show_all_filters = false;
    previews_of(v).picker_open = false;
    // Empty here means the click closed the tool, so the choices and the hook below run only on
    // opening.
    if (!frame_of(v).active_tool) return;
    show_tool_choices(v);
    // The hook may be unset, and calling an empty std::function throws.
    if (workspace_of(v).tool_opened) workspace_of(v).tool_opened(v);
}

}  // namespace app
