/*
 * Works out what the primary selected clip is and uses that to gate the tools. One lookup gathers
 * the clip, its media part and its asset; the applicability test and the kind label both read from
 * it. Opening a tool runs the test first: a pass toggles the active tool, a refusal leaves it
 * alone and picks a status sentence, partly from the label.
 */
#include "app/vexel/tool_gate.hpp"

#include "app/vexel/status.hpp"
#include "core/graphics/diagram_record.hpp"

namespace app {

namespace tool_gate_detail {

// Borrowed pointers into the project's clip and asset maps, so use them before anything erases
// those entries. Each one implies the one before: an asset means there is a media clip, which
// means there is a clip.
struct Facts {
    const core::Clip* clip = nullptr;
    const core::MediaClip* media = nullptr;
    const core::Asset* asset = nullptr;  // none when missing
};

// Stops at the first lookup that fails and leaves the rest null, so a selected id that is not in
// the project gives the same result as no selection.
Facts primary_facts(const Vexel& v) {
    Facts f;
    const auto& id = v.selection.selected_clip;
    if (!id) return f;
    const auto it = v.project.clips.find(*id);
    if (it == v.project.clips.end()) return f;
    f.clip = &it->second;
    f.media = f.clip->get_if<core::MediaClip>();
    if (f.media != nullptr) {
        const auto a = v.project.assets.find(f.media->asset_id);
        if (a != v.project.assets.end()) f.asset = &a->second;
    }
    return f;
}

bool is_compound(const core::MediaClip& m) { return m.asset_id.starts_with("compound:"); }
bool is_adjustment(const core::MediaClip& m) { return m.asset_id == "adjustment-layer"; }

}  // namespace tool_gate_detail

namespace tgd = tool_gate_detail;

bool tool_applies_to_selection(const Vexel& v, Tool tool) {
    const tgd::Facts f = tgd::primary_facts(v);
    if (f.media == nullptr || f.asset == nullptr) return false;
    const bool image = f.asset->kind == core::AssetKind::Image;
    const bool sound = f.asset->kind == core::AssetKind::Audio;
    // These three are settled before the adjustment-layer test below, which therefore has no say
    // over them.
    switch (tool) {
    case Tool::Speed:
    case Tool::Rewind: return !image && !tgd::is_compound(*f.media);
    case Tool::Volume: return f.asset->has_audio;
    default: break;
    }
    if (tgd::is_adjustment(*f.media)) return tool == Tool::Filters;
    switch (tool) {
    case Tool::Beats: return f.asset->has_audio && !image;
    // The key being present is enough; its value is not looked at.
    case Tool::Bubble: return f.media->extra.find("bubble") != nullptr;
    case Tool::Cursor: return selected_cursor_fx(v).has_value();
    // The remaining tools work on the picture, so only sound assets are refused.
    default: return !sound;
    }
}

std::string clip_kind_label(const Vexel& v) {
    const tgd::Facts f = tgd::primary_facts(v);
    if (f.clip == nullptr) return "Nothing selected";
    if (f.media != nullptr) {
        if (f.asset != nullptr && f.asset->kind == core::AssetKind::Audio) return "Music";
        // This goes by the asset id, so the label holds even when the asset is missing. Other
        // media clips without an asset end up as "Video clip".
        if (tgd::is_adjustment(*f.media)) return "Adjustment layer";
        if (f.asset != nullptr && f.asset->kind == core::AssetKind::Image) return "Photo";
        return "Video clip";
    }
    if (const auto* t = f.clip->get_if<core::TextClip>()) {
        if (t->style.is_object()) {
            const core::JsonValue* g = t->style.as_object().find("graphic");
            // A graphic stored as null counts as none, and the text goes on to the diagram test.
            if (g != nullptr && !g->is_null()) return "Shape or arrow";
        }
        if (core::edited_diagram(v.project, v.selection.selected_clip)) return "Infographic";
        return "Title";
    }
    if (f.clip->is<core::CaptionClip>()) return "Caption";
    if (f.clip->is<core::ShapeClip>()) return "Shape";
    return "Bleep";
}

void open_tool(Vexel& v, Tool tool) {
    if (tool_applies_to_selection(v, tool)) {
        // Happens even when this press closes the tool.
        if (tool != Tool::FitFill) v.edit.framing_offer.reset();
        const auto n = static_cast<std::uint8_t>(tool);
        if (v.frame.active_tool == n) v.frame.active_tool.reset();
        else v.frame.active_tool = n;
        return;
    }
    const tgd::Facts f = tgd::primary_facts(v);
    if (!v.selection.selected_clip) return set_status(v, "Click a clip on the timeline first.");
    // Comes before the label-based messages because a compound of video kind is labelled "Video
    // clip", and would be told to click a video clip.
    if (tool == Tool::Speed && f.media != nullptr && f.asset != nullptr && tgd::is_compound(*f.media))
        return set_status(v, "A combined clip plays at the speed of what is inside it. Double-click it to change that.");
    if ((tool == Tool::Volume || tool == Tool::Beats) && f.media != nullptr && f.asset != nullptr &&
        f.asset->kind != core::AssetKind::Audio && !f.asset->has_audio)
        return set_status(v, "This clip has no sound to change.");
    const std::string label = clip_kind_label(v);
    // Must precede the switch, whose sentences would otherwise answer for an adjustment layer,
    // such as Speed asking for a video clip.
    if (label == "Adjustment layer") return set_status(v, "An adjustment layer only changes colour: use Filters.");
    switch (tool) {
    case Tool::Speed:
        return set_status(v, label == "Photo" ? "Photos have no speed. Try Zoom or Animate to make a photo move."
                                              : "Speed works on a video clip. Click one on the timeline.");
    case Tool::Rewind:
        return set_status(v, label == "Photo" ? "A photo has nothing to play backwards. Click a video or a sound."
                                              : "Rewind works on a video or a sound clip. Click one on the timeline.");
    case Tool::Volume:
    case Tool::Beats: return set_status(v, "This needs a clip with sound. Click a video or music clip.");
    case Tool::Bubble: return set_status(v, "Click the camera bubble first.");
    case Tool::Cursor: return set_status(v, "Click a screen recording first (this one has no cursor data).");
    default: break;
    }
    if (label == "Music")
        return set_status(v, "Music has no picture. This tool changes videos and photos: click one on the timeline.");
    // Lowers the label for use mid-sentence: "Title" gives "not a title". Only A to Z change,
    // which covers the fixed English labels.
    std::string lower = label;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    set_status(v, "This tool changes videos and photos, not a " + lower + ". Click a video or photo on the timeline.");
}

}  // namespace app
