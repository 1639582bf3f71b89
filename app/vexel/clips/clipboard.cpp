/*
 * Copies, cuts, pastes and duplicates the selected clips. A copy keeps the clips together with the
 * assets they use, so a paste can also supply media that the receiving project lacks. Paste and
 * duplicate hand their work over as two steps: the first changes the project it is given and
 * returns the new ids, the second selects those clips. The first step uses only values captured
 * beforehand, never the live selection, playhead or clipboard.
 */
#include "app/vexel/clips/clipboard.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "core/ops/paste.hpp"
#include "core/passes/selection.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace clipboard_detail {

// The new clips become the selection: the first is primary, all of them the further set.
void select_pasted(Vexel& v, std::vector<std::string> ids) {
    // Ids that are no longer in the project are dropped, so the selection never names a missing
    // clip.
    std::erase_if(ids, [&](const std::string& id) { return !project_of(v).clips.contains(id); });
    clear_selection(v);
    if (ids.empty()) return;
    // The primary is taken before sorting, which would lose the paste order: c9, c2 makes c9
    // primary and stores c2, c9.
    selection_of(v).selected_clip = ids.front();
    std::sort(ids.begin(), ids.end());
    selection_of(v).also_selected = std::move(ids);
}

}  // namespace clipboard_detail

// With nothing selected the clipboard keeps its former content; otherwise it is replaced as a
// whole once the new board is complete.
bool copy_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return false;
    ClipClipboard board;
    std::set<std::string, std::less<>> asset_ids;
    board.clips = core::copy_clips_of_set(project_of(v), core::with_linked_clips(project_of(v), ids));
    for (const core::Clip& c : board.clips) {
        if (const core::MediaClip* m = c.get_if<core::MediaClip>()) {
            const auto a = project_of(v).assets.find(m->asset_id);
            // insert reports true only for a new id, so three cuts of one asset store that asset
            // once.
            if (a != project_of(v).assets.end() && asset_ids.insert(m->asset_id).second)
                board.assets.push_back(a->second);
        }
    }
    clip_commands_of(v).clipboard = std::move(board);
    return !clip_commands_of(v).clipboard.clips.empty();
}

void cut_clips(Vexel& v) {
    // Nothing is deleted unless the copy holds at least one clip. Passing false keeps tracks that
    // the cut empties.
    if (copy_clips(v)) delete_selected_clips(v, false);
}

void paste_clips(Vexel& v) {
    // The edit may run after this function returns, so it shares its own copy of the clipboard; a
    // new copy made meanwhile cannot change what is pasted.
    auto shared = std::make_shared<const ClipClipboard>(clip_commands_of(v).clipboard);
    const ClipClipboard& held = *shared;
    if (held.clips.empty()) return;
    const double playhead = std::isfinite(playhead_of(v)) ? playhead_of(v) : 0.0;
    using Ids = std::vector<std::string>;
    edit_beside_with<Ids>(
        v,
        [shared, playhead](core::Project& p) {
            const ClipClipboard& board = *shared;
            // Onto the magnet's main track a paste goes to the nearest cut (which walks the track, so it is
            // found with the edit).
            double at = playhead;
            const std::optional<std::string> main = core::main_track_id(p);
            if (main && core::magnet_on(p) &&
                std::ranges::any_of(board.clips, [&](const core::Clip& c) { return c.track_id() == *main; }))
                at = nearest_main_track_cut(p, at);
            Ids pasted = core::paste_clips(p, board.clips, at);
            // A paste into another project brings the media it needs; assets already there are kept as they are.
            for (const std::string& id : pasted) {
                const auto c = p.clips.find(id);
                const core::MediaClip* m = c == p.clips.end() ? nullptr : c->second.get_if<core::MediaClip>();
                // Clips without media and assets the project already has need nothing; checking
                // per clip also means a shared asset is added once.
                if (m == nullptr || p.assets.contains(m->asset_id)) continue;
                const auto a =
                    std::ranges::find_if(board.assets, [&](const core::Asset& x) { return x.id == m->asset_id; });
                if (a != board.assets.end()) p.assets.emplace(a->id, *a);
            }
            return pasted;
        },
        [shared](Vexel& x, Ids& pasted) {
            // The first locked track among the copied clips' own tracks is enough for the notice.
            for (const core::Clip& c : shared->clips) {
                const core::Track* t = core::find_track(project_of(x), c.track_id());
                if (t != nullptr && t->locked) {
                    edit_of(x).pending_notice = std::string(paste_locked_notice);
                    break;
                }
            }
            // Selecting has to wait for this step, because ids not yet in the open project would
            // be filtered out.
            clipboard_detail::select_pasted(x, std::move(pasted));
        });
}

void duplicate_clips(Vexel& v) {
    const std::vector<std::string> ids = selected_clip_ids(v);
    if (ids.empty()) return;
    using Ids = std::vector<std::string>;
    edit_beside_with<Ids>(
        v, [ids](core::Project& p) { return core::duplicate_clips(p, ids); },
        [](Vexel& x, Ids& copies) { clipboard_detail::select_pasted(x, std::move(copies)); });
}

}  // namespace app
