/*
 * Decides which of the clip bar's tools can run, names them for the status line and dispatches
 * them. A tool's number is its index in the tools table and its case in both switches, so the
 * three must keep the same order. run_quick_tool asks tool_unavailable_reason first and starts the
 * command only when it gives no reason; the reason doubles as the message shown. sync_audio_pair
 * serves both that check and the line-up job, so the two agree on which clips are used. Mirroring
 * is worked out here, while the other tools are handed to their own commands.
 */
#include "app/vexel/clips/quick_tools.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/line_up.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/links.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace quick_tools_detail {

// The text before the first ':' or " (" is also the tool's name in status messages, so rewording a
// tip can rename the tool.
constexpr std::array<QuickToolInfo, 9> tools{{
    {"tl-split", "Split at the playhead (S)"},
    {"tl-delete", "Delete the selected clips (⌫)"},
    {"tl-split-audio", "Split audio: put the selected video's sound on its own track, to move, trim or mix on its own"},
    {"tl-sync-audio",
     "Sync audio: select a video and a recording of the same sound, and the recording is lined up with the "
     "video's own sound"},
    {"tl-freeze", "Freeze frame: hold the picture under the playhead for 2 seconds"},
    {"tl-reverse", "Reverse: play the selected clip backwards (click again for forwards)"},
    {"tl-mirror", "Mirror: flip the selected picture left to right"},
    {"tl-rotate", "Rotate the selected picture a quarter turn"},
    {"tl-crop", "Crop: cut away the edges of the selected picture"},
}};

// The kind of the selected media clip's asset; none for other clips and missing assets.
std::optional<core::AssetKind> asset_kind(const Vexel& v, const std::string& id) {
    // at throws for an id that isn't in the project, so callers must pass ids of existing clips.
    const core::MediaClip* m = project_of(v).clips.at(id).get_if<core::MediaClip>();
    if (m == nullptr) return std::nullopt;
    const auto a = project_of(v).assets.find(m->asset_id);
    if (a == project_of(v).assets.end()) return std::nullopt;
    return a->second.kind;
}

}  // namespace quick_tools_detail

namespace qtd = quick_tools_detail;

const QuickToolInfo& quick_tool_info(QuickTool tool) { return qtd::tools[tool < qtd::tools.size() ? tool : 0]; }

std::string_view quick_tool_tip(QuickTool tool) { return quick_tool_info(tool).tip; }

std::string quick_tool_name(QuickTool tool) {
    std::string_view name = quick_tool_tip(tool);
    // When the mark isn't found, find gives npos and substr keeps the whole text: "Split at the
    // playhead (S)" has no colon, passes this cut unchanged and loses its " (S)" in the next.
    name = name.substr(0, name.find(':'));
    name = name.substr(0, name.find(" ("));
    return std::string(name);
}

std::variant<std::pair<std::string, std::string>, std::string> sync_audio_pair(const Vexel& v) {
    std::vector<std::string> ids = selected_clip_ids(v);
    // Counted before other kinds are dropped, so two media clips plus a clip of another kind are
    // refused rather than quietly reduced to a pair.
    const bool two = ids.size() == 2;
    std::erase_if(ids, [&](const std::string& id) { return !project_of(v).clips.at(id).is<core::MediaClip>(); });
    if (!two || ids.size() != 2) return std::string("select two clips: the video and the recording of the same sound");
    std::array<const core::Asset*, 2> assets{};
    for (std::size_t i = 0; i < 2; ++i) {
        const core::MediaClip& m = *project_of(v).clips.at(ids[i]).get_if<core::MediaClip>();
        const auto a = project_of(v).assets.find(m.asset_id);
        if (a == project_of(v).assets.end() || !a->second.has_audio)
            return std::string("both clips need sound to line them up");
        // The line-up adds an offset in seconds of the file to a start on the timeline, which
        // holds only at normal forward speed.
        if (m.speed != 1.0 || core::is_reversed(m)) {
            return std::string("a clip that is sped up, slowed or reversed can't be lined up by its sound");
        }
        assets[i] = &a->second;
    }
    const bool first_video = assets[0]->kind == core::AssetKind::Video;
    const bool second_video = assets[1]->kind == core::AssetKind::Video;
    std::size_t reference = 0;
    // With two videos or none, the earlier clip is the reference; on equal starts the first id
    // stays.
    if (first_video != second_video) reference = first_video ? 0 : 1;
    else if (project_of(v).clips.at(ids[1]).start() < project_of(v).clips.at(ids[0]).start()) reference = 1;
    return std::pair(ids[reference], ids[1 - reference]);
}

std::optional<std::string> tool_unavailable_reason(const Vexel& v, QuickTool tool) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    const double t = playhead_of(v);
    switch (tool) {
    case 0: {
        const auto splittable = [&](const core::Clip& c) {
            // Both ends are excluded: a clip from 2 s to 5 s splits at 3 s, but at 2 s or 5 s one
            // piece would be empty.
            return !core::clip_is_locked(project_of(v), c.id()) && c.start() < t && t < c.start() + c.duration();
        };
        // Asked every frame: a large project's index gives the clips at the playhead without a walk.
        if (const auto index = current_clip_index(v)) {
            // The index only narrows the candidates; each still has to pass the lock and strict
            // edge test.
            for (const core::IndexedClip* c : index->meeting(t, t))
                if (splittable(c->clip())) return std::nullopt;
        } else {
            for (const auto& [id, c] : project_of(v).clips)
                if (splittable(c)) return std::nullopt;
        }
        return "put the playhead over a clip";
    }
    case 1:
        if (ids.empty()) return "select a clip first";
        return std::nullopt;
    case 2:
        if (ids.empty()) return "select a video clip first";
        if (!can_split_audio(v)) return "the selected clip has no sound of its own to split off";
        return std::nullopt;
    case 3: {
        if (line_up_of(v).listening) return "already listening";
        const auto pair = sync_audio_pair(v);
        if (const std::string* why = std::get_if<std::string>(&pair)) return *why;
        return std::nullopt;
    }
    case 4: {
        if (ids.empty()) return "select a video clip first";
        // Tells the two refusals apart: no video selected at all, or videos that the playhead
        // isn't on.
        bool any_video = false;
        for (const std::string& id : ids) {
            if (qtd::asset_kind(v, id) != core::AssetKind::Video) continue;
            any_video = true;
            const core::Clip& c = project_of(v).clips.at(id);
            // The start counts and the end doesn't: for a clip from 2 s to 5 s, 2 s is on it and 5
            // s is already past it.
            if (c.start() <= t && t < c.start() + c.duration()) return std::nullopt;
        }
        if (!any_video) return "freezing works on videos, not photos or sound";
        return "put the playhead on the clip first";
    }
    case 5:
        if (ids.empty()) return "select a video or sound clip first";
        for (const std::string& id : ids) {
            const auto kind = qtd::asset_kind(v, id);
            // One suitable clip is enough, so a selection mixed with photos still runs. A missing
            // asset gives no kind and doesn't count.
            if (kind && *kind != core::AssetKind::Image) return std::nullopt;
        }
        return "a photo can't be played backwards";
    // Mirror, Rotate and Crop, which need a picture.
    default:
        if (ids.empty()) return "select a video or photo first";
        for (const std::string& id : ids) {
            const auto kind = qtd::asset_kind(v, id);
            if (kind && *kind != core::AssetKind::Audio) return std::nullopt;
        }
        return "sound has no picture to change";
    }
}

void run_quick_tool(Vexel& v, QuickTool tool) {
    if (const std::optional<std::string> why = tool_unavailable_reason(v, tool)) {
        set_status(v, fmt::format("{}: {}.", quick_tool_name(tool), *why));
        return;
    }
    switch (tool) {
    case 0: split_at_playhead(v); break;
    case 1: delete_selection(v); break;
    case 2: (void)split_selected_audio(v); break;
    case 3: sync_audio(v); break;
    case 4: (void)freeze_frame_at_playhead(v); break;
    case 5: reverse_selected_clips(v); break;
    case 6: mirror_selected(v); break;
    case 7: rotate_selected(v); break;
    default:
        // open_tool is a hook that may be empty, in which case Crop does nothing.
        if (clip_commands_of(v).open_tool) clip_commands_of(v).open_tool(v, static_cast<std::uint8_t>(Tool::Crop));
        break;
    }
}

void rotate_selected(Vexel& v) { edit_with_undo_quarter_turn(v); }

void mirror_selected(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    std::vector<std::string> pictures;
    bool locked = false;
    for (const std::string& id : ids) {
        if (core::clip_is_locked(project_of(v), id)) {
            locked = true;
            // A locked clip is left out without stopping the flip of the others.
            continue;
        }
        const auto kind = qtd::asset_kind(v, id);
        if (kind && *kind != core::AssetKind::Audio) pictures.push_back(id);
    }
    // One flip over all the groups together: two selected clips of one group would otherwise flip it
    // twice and leave it as it was.
    edit_with_undo(v, [&](core::Project& p) {
        if (!pictures.empty()) core::toggle_flip(p, pictures);
    });
    // Left even when other pictures were flipped, since the locked ones were skipped.
    if (locked) edit_of(v).pending_notice = std::string(locked_track_notice);
}

}  // namespace app
