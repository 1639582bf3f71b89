#pragma once
// What the import does for clips a test placed by other means: one edit with undo frames each new
// picture clip by the match rule, then the framing offer is made for them.
#include <span>
#include <string>
#include <vector>

#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/media/media.hpp"
#include "core/ops/face_frame.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace framingtest {

inline void frame_imported_clips(app::Vexel& v, std::span<const std::string> new_clip_ids) {
    std::vector<std::string> pictures;
    for (const std::string& id : new_clip_ids) {
        const auto it = project_of(v).clips.find(id);
        if (it == project_of(v).clips.end() || !it->second.is<core::MediaClip>()) continue;
        if (core::clip_frame_aspect(project_of(v), it->second)) pictures.push_back(id);
    }
    if (pictures.empty()) return;
    app::edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : pictures) {
            const auto ratio = core::clip_frame_aspect(p, p.clips.at(id));
            if (ratio) app::set_clip_framing(p, id, core::aspect_matches_frame(*ratio));
        }
    });
    app::make_framing_offer(v, pictures);
}

}  // namespace framingtest
