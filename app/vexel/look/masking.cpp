/*
 * Searches the selected media clip's source for faces and turns what is found into masks on that
 * clip. The start copies its inputs into a job and keeps the job in face_job, which bars a second
 * start; the finish frees that slot, then adds the masks or falls back to a manual blur.
 */
#include "app/vexel/look/masking.hpp"

#include <vector>

#include "app/vexel/edit/job_results.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_jobs.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "core/ops/face_frame.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

void start_face_blur(Vexel& v) {
    if (clip_tools_of(v).face_job || !selection_of(v).selected_clip) return;
    auto it = project_of(v).clips.find(*selection_of(v).selected_clip);
    if (it == project_of(v).clips.end()) return;
    const core::MediaClip* m = it->second.get_if<core::MediaClip>();
    if (m == nullptr) return;
    auto asset = project_of(v).assets.find(m->asset_id);
    if (asset == project_of(v).assets.end()) return;
    const std::string path = asset->second.src;  // the original, never the preview copy
    const double from = m->source_in;
    // The end is in source time: 4 seconds at speed 2 from 10 reads 10 to 18.
    const double to = m->source_in + m->duration * m->speed;
    const std::optional<std::uint32_t> width = asset->second.width, height = asset->second.height;
    auto task = start_clip_job(
        v,
        [path, from, to, tools = clip_tools_of(v).face_tools] {
            // A failed scan becomes an empty one and ends like a scan without faces.
            auto scan = media::find_face_tracks(path, from, to, face_scan_step, tools);
            return scan ? std::move(*scan) : media::FaceTracks{};
        },
        [id = m->id, width, height](Vexel& view, media::FaceTracks scan) {
            // The id was taken at the start, so a later change of selection does not redirect the
            // masks.
            finish_face_blur(view, scan, id, width, height);
        });
    if (task) clip_tools_of(v).face_job = std::move(task);
}

void finish_face_blur(Vexel& v, const media::FaceTracks& scan, std::string_view clip_id,
                      std::optional<std::uint32_t> width, std::optional<std::uint32_t> height) {
    // Freed before either outcome, so a new search can start after both.
    release_job_slot(clip_tools_of(v).face_job);
    if (scan.tracks.empty()) {
        set_status_str(v, no_face_found_text);
        add_manual_face_blur(v);  // a blurring ellipse, placed where the current mask is
        return;
    }
    double aspect = 16.0 / 9.0;
    // A 1080 by 1920 source gives 0.5625; an unknown size or zero height keeps 16:9.
    if (width && height && *height != 0) aspect = static_cast<double>(*width) / static_cast<double>(*height);
    std::vector<core::FaceTrack> tracks;
    tracks.reserve(scan.tracks.size());
    for (const auto& points : scan.tracks) {
        core::FaceTrack track;
        for (const media::FacePoint& p : points) track.push_back({p.time, p.x, p.y, p.size});
        tracks.push_back(std::move(track));
    }
    edit_with_undo_face_masks(v, clip_id, tracks, aspect);
    set_status(v, face_blur_done_text(tracks.size(), scan.frames_without_faces, scan.frames_searched));
}

}  // namespace app
