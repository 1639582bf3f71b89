/*
 * Reorders, aligns, staggers and duplicates the selected text clips. The functions taking a
 * core::Project hold the rules and touch only that project; those taking a Vexel pick the clips,
 * run the rules inside an undoable edit and report on the status line. Tracks are ordered front to
 * back, index 0 in front, so passing a clip means moving to a smaller or larger track index. Layer
 * moves and staggering go through edit_beside_with, whose second callback runs once the edit has
 * landed, while aligning and duplicating use edit_with_undo directly. Staggering then starts a
 * timed preview that hands the playhead back when it ends.
 */
#include "app/vexel/graphics/arrange.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <tuple>
#include <vector>

#include "app/shell/shell_utils.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace arrange_detail {

// Seconds between one restarted clip and the next; the preview's length is worked out from it too.
constexpr double stagger_step = 0.4;

// The small margin lets clips that merely touch share a track despite rounding: 0 to 2 s and 2 to
// 4 s do not overlap.
bool overlaps(const core::Clip& c, double start, double end) {
    return c.start() < end - 1e-6 && c.start() + c.duration() > start + 1e-6;
}

bool is_text_like(const core::Clip& c) { return c.is<core::TextClip>() || c.is<core::CaptionClip>(); }

// The frame's pixel size, never zero.
std::pair<float, float> frame_pixels(const core::Project& p) {
    const auto [w, h] = p.settings.aspect.frame_size();
    return {static_cast<float>(std::max<std::uint32_t>(w, 1)), static_cast<float>(std::max<std::uint32_t>(h, 1))};
}

// Any clip left on the track, of whatever kind, keeps it. Only an unlocked text track is removed,
// so an emptied track of another kind stays.
void drop_track_if_unused(core::Project& p, const std::string& track_id) {
    const bool used = std::any_of(p.clips.begin(), p.clips.end(),
                                  [&](const auto& entry) { return entry.second.track_id() == track_id; });
    if (used) return;
    std::erase_if(p.tracks, [&](const core::Track& t) {
        return t.id == track_id && t.kind == core::TrackKind::Text && !t.locked;
    });
}

// The selection in command order, without clips on locked tracks; `locked` tells whether any was left out.
std::vector<std::string> unlocked_targets(const Vexel& v, bool& locked) {
    std::vector<std::string> ids = edit_targets(v);
    const auto removed =
        std::erase_if(ids, [&](const std::string& id) { return core::clip_is_locked(project_of(v), id); });
    locked = removed > 0;
    return ids;
}

gui::Task<void> end_stagger_preview(gui::WeakEntity<Vexel> view, gui::App& app, std::chrono::nanoseconds wait,
                                    double stop, double back_to) {
    co_await app.foreground().timer(wait);
    (void)with_vexel(app, view, [&](Vexel& v) {
        // The stored task is this very coroutine, so it is detached before the slot is emptied.
        if (graphics_of(v).stagger_preview) {
            graphics_of(v).stagger_preview->detach();
            graphics_of(v).stagger_preview.reset();
        }
        // The person stopped it or went back: the preview is theirs now.
        if (!playback_of(v).playing || playback_of(v).playhead < stop - 0.15) return;
        stop_playback(v);
        playback_of(v).playback_rate = 1.0;
        playback_of(v).playhead = back_to;
    });
}

// The stagger's preview: the pieces played from just before the first, then back to where the playhead was.
void preview_stagger(Vexel& v, std::pair<std::size_t, double> done);

}  // namespace arrange_detail

// The clip being placed is passed as `ignore`, since it would otherwise collide with itself on its
// own track.
bool track_is_free(const core::Project& project, std::string_view track_id, double start, double end,
                   std::string_view ignore) {
    return std::none_of(project.clips.begin(), project.clips.end(), [&](const auto& entry) {
        return entry.first != ignore && entry.second.track_id() == track_id &&
               arrange_detail::overlaps(entry.second, start, end);
    });
}

// First finds the nearest overlapping text or caption track on the wanted side, then picks the
// track just beyond it. With the clip on track 3, others overlapping on tracks 0 and 2 and `front`
// set, the target is 2 and track 1 is tried; if that is unusable, a new track goes in at index 2,
// pushing the old track 2 down behind it.
bool move_graphic_layer(core::Project& project, const std::string& clip_id, bool front,
                        std::span<const std::string> ignore) {
    const auto it = project.clips.find(clip_id);
    if (it == project.clips.end()) return false;
    const double start = it->second.start();
    const double end = start + it->second.duration();
    // Copied, because the clip's track id changes below while the old one is still needed for the
    // clean-up.
    const std::string former = it->second.track_id();
    const auto own = core::track_position(project, former);
    if (!own) return false;

    std::optional<std::size_t> target;
    for (const auto& [id, other] : project.clips) {
        if (id == clip_id || !arrange_detail::is_text_like(other) || !arrange_detail::overlaps(other, start, end))
            continue;
        // Clips moving in the same command are no obstacles, otherwise a selected group would keep
        // passing its own members.
        if (std::find(ignore.begin(), ignore.end(), id) != ignore.end()) continue;
        const auto j = core::track_position(project, other.track_id());
        // Going forward, the nearest track is the largest index below the clip's own; going back,
        // the smallest above it. Clips on the same track never count.
        if (!j || (front ? *j >= *own : *j <= *own)) continue;
        if (!target || (front ? *j > *target : *j < *target)) target = *j;
    }
    if (!target) return false;

    std::optional<std::string> chosen;
    // With the target at index 0 nothing lies in front of it and `*target - 1` would wrap around,
    // so a new track is made at the top.
    if (!front || *target > 0) {
        const std::size_t candidate = front ? *target - 1 : *target + 1;
        if (candidate < project.tracks.size()) {
            const core::Track& t = project.tracks[candidate];
            if (t.kind == core::TrackKind::Text && !t.locked && t.id != former &&
                track_is_free(project, t.id, start, end, clip_id))
                chosen = t.id;
        }
    }
    // Inserting at the target's index lands in front of it, one further lands behind it.
    if (!chosen) chosen = core::insert_track(project, core::TrackKind::Text, front ? *target : *target + 1);
    project.clips.at(clip_id).set_track_id(*chosen);
    // Only after the clip has left, or the former track would still count as used.
    arrange_detail::drop_track_if_unused(project, former);
    return true;
}

// Three clips starting at 5.0, 5.0 and 7.0 s restart at 5.0, 5.4 and 5.8 s. At 24 fps the second
// rounds to frame 130, about 5.417 s. Ids not in the project are skipped; with none left the
// result is {0, 0.0}.
std::pair<std::size_t, double> stagger_clips(core::Project& project, std::span<const std::string> ids) {
    std::vector<std::tuple<double, std::size_t, std::string>> entries;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (const auto it = project.clips.find(ids[i]); it != project.clips.end())
            entries.emplace_back(it->second.start(), i, ids[i]);
    }
    if (entries.empty()) return {0, 0.0};
    // Equal starts keep the order of `ids`, so the result is predictable. strong_order ranks every
    // double, which gives std::sort the consistent ordering it requires.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (const auto c = std::strong_order(std::get<0>(a), std::get<0>(b)); c != 0) return c < 0;
        return std::get<1>(a) < std::get<1>(b);
    });
    const double first = std::get<0>(entries.front());
    // At least 1, since the rounding below divides by it.
    const double fps = std::max(1.0, static_cast<double>(project.settings.fps));
    for (std::size_t k = 0; k < entries.size(); ++k)
        project.clips.at(std::get<2>(entries[k])).common().start =
            std::round((first + arrange_detail::stagger_step * static_cast<double>(k)) * fps) / fps;
    // A separate pass once every start is final: a track judged free earlier could be taken by a
    // clip that had yet to move.
    for (const auto& entry : entries) ensure_free_text_track(project, std::get<2>(entry));
    return {entries.size(), first};
}

// Does nothing while the clip's present track is free. Tracks are searched from the front, so the
// clip may change its place in the stack.
void ensure_free_text_track(core::Project& project, const std::string& clip_id) {
    const auto it = project.clips.find(clip_id);
    if (it == project.clips.end()) return;
    const double start = it->second.start();
    const double end = start + it->second.duration();
    const std::string own = it->second.track_id();
    if (track_is_free(project, own, start, end, clip_id)) return;
    for (const core::Track& t : project.tracks) {
        if (t.kind == core::TrackKind::Text && !t.locked && t.id != own &&
            track_is_free(project, t.id, start, end, clip_id)) {
            // The search ends at the first fit, so the clip moves once at most.
            project.clips.at(clip_id).set_track_id(t.id);
            return;
        }
    }
    const std::string top = core::insert_track(project, core::TrackKind::Text, 0);
    project.clips.at(clip_id).set_track_id(top);
}

// Adds a fresh text clip with the source's words and span, then carries over its style and
// placement. The new id is returned so that the caller can select it.
std::optional<std::string> duplicate_text_clip(core::Project& project, const std::string& clip_id) {
    const auto it = project.clips.find(clip_id);
    if (it == project.clips.end()) return std::nullopt;
    const auto* source = it->second.get_if<core::TextClip>();
    if (source == nullptr) return std::nullopt;
    // Taken by value before the add changes the clip container, so nothing is read through the old
    // iterator afterwards.
    const core::TextClip copied = *source;
    const double start = it->second.start();
    const double duration = it->second.duration();
    const core::AddResult added = core::add_text_clip(project, copied.text, start, duration);
    if (!added) return std::nullopt;
    core::Clip& clip = project.clips.at(*added);
    clip.common().duration = duration;
    auto* text = clip.get_if<core::TextClip>();
    text->style = copied.style;
    const auto [W, H] = arrange_detail::frame_pixels(project);
    const float S = std::min(W, H);
    // The shift is 3% of the shorter side, turned into a fraction of each side so that it is
    // equally long both ways. In a 1920×1080 frame that is 32.4 pixels: 0.016875 across and 0.03
    // down.
    text->transform.x = copied.transform.x + static_cast<double>(0.03f * S / W);
    text->transform.y = copied.transform.y + static_cast<double>(0.03f * S / H);
    text->transform.scale = copied.transform.scale;
    text->transform.rotation = copied.transform.rotation;
    text->transform.opacity = copied.transform.opacity;
    return *added;
}

void arrange_graphics(Vexel& v, bool front) {
    bool locked = false;
    const std::vector<std::string> ids = arrange_detail::unlocked_targets(v, locked);
    // The locked notice wins over the other one, even when some clips did move.
    const auto tell = [locked, front](Vexel& x, bool moved) {
        if (locked) set_status_str(x, locked_track_notice);
        else if (!moved) set_status_str(x, front ? already_in_front_text : already_behind_text);
    };
    if (ids.empty()) {
        tell(v, false);
        return;
    }
    // A layer looks through the whole project for the track above or below: made as edit_beside makes an
    // edit, the notice once it has landed.
    edit_beside_with<bool>(
        v,
        [ids, front](core::Project& p) {
            bool moved = false;
            // The move stands left of `||` so that it runs for every clip; the other way round,
            // the first success would skip the rest.
            for (const std::string& id : ids) moved = move_graphic_layer(p, id, front, ids) || moved;
            return moved;
        },
        [tell](Vexel& x, bool moved) { tell(x, moved); });
}

// Lines the clips up against the box enclosing them all, so at least two measurable ones are
// needed. `lined` and `boxes` grow together and share their indices with the offsets.
void align_graphics(Vexel& v, AlignMode mode) {
    bool locked = false;
    const std::vector<std::string> ids = arrange_detail::unlocked_targets(v, locked);
    if (locked) set_status_str(v, locked_track_notice);
    std::vector<std::string> lined;
    std::vector<AlignBox> boxes;
    for (const std::string& id : ids) {
        if (const auto b = graphic_bounds(v, id)) {
            lined.push_back(id);
            boxes.push_back({static_cast<float>((*b)[0]), static_cast<float>((*b)[1]), static_cast<float>((*b)[2]),
                             static_cast<float>((*b)[3])});
        }
    }
    if (boxes.size() < 2) return;
    AlignBox all = boxes.front();
    for (const AlignBox& b : boxes) {
        all.left = std::min(all.left, b.left);
        all.top = std::min(all.top, b.top);
        all.right = std::max(all.right, b.right);
        all.bottom = std::max(all.bottom, b.bottom);
    }
    // The mode is passed as its number, so AlignMode's values must stay in step with
    // align_offsets.
    const auto offsets = align_offsets(boxes, all, static_cast<std::uint32_t>(mode));
    edit_with_undo(v, [&](core::Project& p) {
        for (std::size_t i = 0; i < lined.size(); ++i) {
            if (auto* t = p.clips.at(lined[i]).get_if<core::TextClip>()) {
                t->transform.x += static_cast<double>(offsets[i].first);
                t->transform.y += static_cast<double>(offsets[i].second);
            }
        }
    });
}

void stagger_graphics(Vexel& v) {
    bool locked = false;
    const std::vector<std::string> ids = arrange_detail::unlocked_targets(v, locked);
    if (locked) set_status_str(v, locked_track_notice);
    if (ids.empty()) return;
    // Each piece looks for a free track through the whole project: made as edit_beside makes an edit, the
    // preview played once it has landed.
    edit_beside_with<std::pair<std::size_t, double>>(
        v, [ids](core::Project& p) { return stagger_clips(p, ids); },
        [](Vexel& x, const std::pair<std::size_t, double>& done) { arrange_detail::preview_stagger(x, done); });
}

void arrange_detail::preview_stagger(Vexel& v, std::pair<std::size_t, double> done) {
    const auto [count, first] = done;
    if (count < 2) return;
    // Read before the seek, which moves the playhead.
    const double back_to = playback_of(v).playhead;
    const double from = std::max(first - 0.2, 0.0);
    (void)seek_to(v, from);
    start_playback(v, 1.0);
    const double stop = first + arrange_detail::stagger_step * static_cast<double>(count) + 1.6;
    const double wait = std::max(stop - from, 0.2) + 0.1;
    // An earlier preview's task is dropped first, so its end does not cut into this one.
    graphics_of(v).stagger_preview.reset();
    if (services_of(v).app != nullptr) {
        graphics_of(v).stagger_preview = services_of(v).app->foreground().spawn(arrange_detail::end_stagger_preview(
            services_of(v).self, *services_of(v).app,
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(wait)), stop, back_to));
    }
}

// Locked tracks are not filtered out here: copying only reads the originals.
void duplicate_graphics(Vexel& v) {
    const std::vector<std::string> ids = edit_targets(v);
    if (ids.empty()) return;
    std::vector<std::string> copies;
    edit_with_undo(v, [&](core::Project& p) {
        for (const std::string& id : ids)
            if (auto copy = duplicate_text_clip(p, id)) copies.push_back(*copy);
    });
    // Only copies that are really in the project after the edit may be selected.
    std::erase_if(copies, [&](const std::string& id) { return !project_of(v).clips.contains(id); });
    if (!copies.empty()) select_clips(v, std::move(copies));
}

}  // namespace app
