/*
 * Turns clips, or marked parts of them, to play backwards. Both range operations first cut the
 * part out with isolate_range and work on the piece ids it returns: reverse_range flips those
 * pieces in place, while add_rewind leaves them and pastes copies from rewind_copies behind them.
 * How room is made for the copies depends on whether they land on the magnetic main track.
 */
#include "core/ops/reverse.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ops/moves.hpp"
#include "core/ops/paste.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/rewind.hpp"

namespace core {

void mirror_for_reverse(MediaClip& clip) { mirror_in_time(clip); }

void toggle_reversed(Project& project, std::span<const std::string> ids) {
    for (const std::string& id : unlocked_linked_clips(project, ids)) {
        auto* m = project.clips.at(id).get_if<MediaClip>();
        if (m == nullptr) continue;
        if (is_reversed(*m)) {
            m->reversed.reset();
        } else {
            m->reversed = true;
        }
        // Runs whichever way the flag went, since turning the footage back moves its moments just
        // as turning it round does.
        mirror_for_reverse(*m);
    }
}

// The bounds are timeline times, first held to the clip and then put on frames. A NaN start or end
// of the clip sets no limit on its side.
std::vector<std::string> isolate_range(Project& project, std::string_view clip_id, double from, double to) {
    const auto found = project.clips.find(std::string(clip_id));
    if (found == project.clips.end()) return {};
    const double fps = effective_fps(project);
    const double s = found->second.start();
    const double e = s + found->second.duration();
    const double a = snap_to_frames(std::isnan(s) ? from : std::max(from, s), fps);
    const double b = snap_to_frames(std::isnan(e) ? to : std::min(to, e), fps);
    // The 1e-9 lets exactly two frames through despite rounding: bounds on frames 30 and 32 pass,
    // 30 and 31 give an empty list. Nothing has been split yet at this point, so the project is
    // unchanged.
    if (b - a < 2.0 / fps - 1e-9) return {};
    if (on_locked_track(project, found->second)) return {};
    const double half = 0.5 / fps;
    const std::vector<std::string> one{std::string(clip_id)};
    // The end is split first, so that clip_id still names the part the second split needs. For a
    // clip 0 to 10 and a range 4 to 6, the split at 6 leaves it 0 to 6, and the split at 4 returns
    // the pieces 4 to 6. A bound within half a frame of the clip's edge needs no split.
    if (b < e - half) (void)split_at(project, b, one);
    if (a > s + half) return split_at(project, a, one);
    return unlocked_linked_clips(project, one);
}

std::vector<std::string> reverse_range(Project& project, std::string_view clip_id, double from, double to) {
    std::vector<std::string> pieces = isolate_range(project, clip_id, from, to);
    toggle_reversed(project, pieces);
    return pieces;
}

std::vector<std::string> add_rewind(Project& project, std::string_view clip_id, double from, double to, double factor) {
    const double f = std::isfinite(factor) ? std::min(std::max(factor, 0.25), 8.0) : 1.0;
    const std::vector<std::string> pieces = isolate_range(project, clip_id, from, to);
    if (pieces.empty()) return {};
    double marked_end = 0.0;
    for (const std::string& id : pieces) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        const double e = it->second.start() + it->second.duration();
        if (e > marked_end) marked_end = e;
    }
    const std::vector<Clip> copies =
        rewind_copies(project, pieces, f, static_cast<std::uint32_t>(effective_fps(project)));
    // With no copies these values make the width hugely negative, which is why it is held to 0
    // before make_room.
    double high = 0.0;
    double low = std::numeric_limits<double>::max();
    for (const Clip& c : copies) {
        const double e = c.start() + c.duration();
        if (e > high) high = e;
        if (c.start() < low) low = c.start();
    }
    const double width = high - low;
    // A video track among the copies wins over the first copy's track, so linked sound listed
    // first does not decide where the rewind goes.
    std::string track = copies.empty() ? std::string() : copies.front().track_id();
    for (const Clip& c : copies) {
        if (const Track* t = find_track(project, c.track_id()); t != nullptr && t->kind == TrackKind::Video) {
            track = c.track_id();
            break;
        }
    }
    const std::optional<std::string> main = main_track_id(project);
    if (!(magnet_on(project) && main && track == *main)) {
        // Room has to be opened before the paste, as wide as all copies together: copies at 0 to 2
        // and 0.5 to 2.5 need 2.5 s.
        make_room(project, track, marked_end, std::max(width, 0.0));
        return paste_clips(project, copies, marked_end);
    }
    // On the magnetic track the rewind goes where the next clip starts: after the picture's own time
    // there, not after its sound (laid late, that ends later) nor at an end off the grid.
    double next = 0.0;
    for (const std::string& id : pieces) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end() || it->second.track_id() != *main) continue;
        next = std::max(next, packed_next_start(it->second.start(), it->second.duration(), effective_fps(project)));
    }
    return paste_clips(project, copies, next);
}

}  // namespace core
