#include "core/ops/delete.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "core/ops/follow.hpp"
#include "core/ops/hidden_words.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/passes/id_sets.hpp"
#include "core/passes/selection.hpp"
#include "core/passes/timing.hpp"

namespace core {

namespace delete_detail {

// Removes the clips of a list already closed over their unlocked links; the removed clips in list order.
std::vector<Clip> take_out_group(Project& project, std::span<const std::string> group) {
    std::vector<Clip> removed;
    for (const std::string& id : group) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        removed.push_back(std::move(it->second));
        project.clips.erase(it);
        remember_hidden_caption_words(project, removed.back());
    }
    return removed;
}

// Removes the unlocked link groups of the ids; the removed clips in removal order.
std::vector<Clip> take_out(Project& project, std::span<const std::string> ids) {
    return take_out_group(project, unlocked_linked_clips(project, ids));
}

// The rest of a deletion once its clips are out: the main track's cuts rippled, the magnet packed with
// each later clip's sound kept by its picture.
void close_after(Project& project, const std::vector<Clip>& removed) {
    if (magnet_on(project) && main_track_id(project)) {
        ripple_main_track_cuts(project, main_track_spans(project, removed));
    }
    apply_magnet_keeping_links(project);
}

// After a ripple delete closed the main track, the clips linked to each moved main-track clip (its
// sound, its titles) go to where they stood (`was`, before the tracks were closed) moved by the same
// shift, or picture and link part: a track that lost nothing was not closed, and one that was closed by
// the removed clip's own length, or held by a sound laid late over the removed time, would leave them
// off their picture. What they then overlap is the clean-up pass's to sort out.
void carry_main_links(Project& project, std::span<const std::pair<std::string, double>> shifts,
                      const std::map<std::string, double>& was) {
    std::vector<std::pair<std::string, double>> moves;
    for (const auto& [id, shift] : shifts) {
        for (const std::string& member : with_linked_clips(project, id)) {
            const Track* t = find_track(project, project.clips.at(member).track_id());
            const auto at = was.find(member);
            if (t == nullptr || t->locked || at == was.end()) continue;
            moves.emplace_back(member, std::max(at->second + shift, 0.0));
        }
    }
    for (const auto& [id, start] : moves) {
        Clip& c = project.clips.at(id);
        if (std::abs(c.start() - start) > 1e-6) c.common().start = start;
    }
}

}  // namespace delete_detail

std::vector<ClipPosition> clip_positions(const Project& project) {
    std::vector<ClipPosition> out;
    out.reserve(project.clips.size());
    for (const auto& [id, c] : project.clips) out.push_back({id, c.track_id(), c.start()});
    return out;
}

void delete_clips(Project& project, std::span<const std::string> ids) {
    delete_detail::close_after(project, delete_detail::take_out(project, ids));
}

std::vector<std::string> delete_clips_closing_gaps(Project& project, std::span<const std::string> ids,
                                                   bool close_text_tracks) {
    std::vector<std::string> result = touched_track_ids(project, ids);
    const std::vector<std::string> group = unlocked_linked_clips(project, ids);
    const std::optional<std::string> main = main_track_id(project);

    std::vector<TrackedSpan> spans = tracked_spans(project, group);
    std::vector<TimeSpan> main_spans =
        tracked_spans_on_track(spans, main ? std::optional<std::string_view>(*main) : std::nullopt);
    spans = sort_tracked_spans_latest_first(std::move(spans));
    const bool magnet = main.has_value() && magnet_on(project);
    // With the magnet on, the pack after the removal carries the sound of the main-track clips it moves:
    // their own tracks' closing keeps those where they went, or they would go twice. (What sits over the
    // main track moved by the removed time and is closed below by its own gap.)
    const std::vector<ClipPosition> unpacked = magnet ? clip_positions(project) : std::vector<ClipPosition>{};
    // The group is closed over its links already: it is not looked for again.
    delete_detail::close_after(project, delete_detail::take_out_group(project, group));

    std::vector<std::pair<std::string, std::string>> moved;
    for (const ClipPosition& p : unpacked) {
        const auto it = project.clips.find(p.id);
        const Track* t = find_track(project, p.track_id);
        if (t != nullptr && t->kind == TrackKind::Audio && it != project.clips.end() &&
            std::abs(it->second.start() - p.start) > 1e-6)
            moved.emplace_back(p.id, *main);
    }
    if (magnet) {
        std::stable_sort(main_spans.begin(), main_spans.end(),
                         [](const auto& a, const auto& b) { return total_less(a.first, b.first); });
    } else {
        main_spans.clear();
    }

    for (const TrackedSpan& x : spans) {
        double a = x.start;
        double b = x.end;
        const bool on_main = main && x.track_id == *main;
        if (magnet && on_main) continue;
        if (!on_main && x.track_kind != TrackKind::Audio && !x.is_caption && !main_spans.empty()) {
            bool inside = false;
            double shift = 0.0;
            for (const auto& [s, e] : main_spans) {
                if (a >= s - 1e-6 && b <= e + 1e-6) inside = true;
                if (e <= a + 1e-6) shift += e - s;
            }
            if (inside) continue;
            a -= shift;
            b -= shift;
        }
        if (x.track_kind == TrackKind::Text && !close_text_tracks) continue;
        const TextSet keep = ids_with_other_owner(moved, x.track_id);
        // Which clips of other tracks the closing moves is read only when it moves any.
        if (!gap_would_close(project, x.track_id, a, b, keep)) continue;
        const std::vector<ClipPosition> before = clip_positions(project);
        close_gap_keeping(project, x.track_id, a, b, keep);
        for (const ClipPosition& p : before) {
            if (p.track_id == x.track_id) continue;
            const auto it = project.clips.find(p.id);
            if (it != project.clips.end() && std::abs(it->second.start() - p.start) > 1e-6) {
                moved.emplace_back(p.id, x.track_id);
            }
        }
    }
    return result;
}

std::vector<std::string> touched_track_ids(const Project& project, std::span<const std::string> ids) {
    std::set<std::string> tracks;
    for (const std::string& id : with_linked_clips(project, ids)) tracks.insert(project.clips.at(id).track_id());
    return {tracks.begin(), tracks.end()};
}

std::size_t remove_empty_tracks(Project& project, std::span<const std::string> track_ids) {
    const std::optional<std::string> main = main_track_id(project);
    std::size_t count = 0;
    for (const std::string& id : track_ids) {
        if (main && id == *main) continue;
        const Track* t = find_track(project, id);
        if (t == nullptr || t->locked) continue;
        const bool used = std::any_of(project.clips.begin(), project.clips.end(),
                                      [&](const auto& entry) { return entry.second.track_id() == id; });
        if (used) continue;
        const TrackKind kind = t->kind;
        const auto same_kind = std::count_if(project.tracks.begin(), project.tracks.end(),
                                             [&](const Track& other) { return other.kind == kind; });
        if (same_kind < 2) continue;
        std::erase_if(project.tracks, [&](const Track& other) { return other.id == id; });
        ++count;
    }
    return count;
}

std::pair<std::vector<std::string>, bool> clips_using_asset(const Project& project, std::string_view asset_id) {
    std::vector<std::string> ids = clip_ids_of_asset(project, asset_id);
    bool compound = false;
    const JsonValue* compounds = project.extra.find("compounds");
    if (compounds != nullptr && compounds->is_object()) {
        for (const auto& [key, member] : compounds->as_object()) {
            if (!member.is_object()) continue;
            const JsonValue* clips = member.as_object().find("clips");
            if (clips == nullptr || !clips->is_array()) continue;
            for (const JsonValue& inner : clips->as_array()) {
                if (!inner.is_object()) continue;
                const JsonValue* a = inner.as_object().find("assetId");
                if (a != nullptr && a->is_string() && a->as_string() == asset_id) {
                    compound = true;
                    break;
                }
            }
            if (compound) break;
        }
    }
    return {std::move(ids), compound};
}

std::expected<std::size_t, AssetRemovalError> remove_asset(Project& project, std::string_view asset_id) {
    const auto [ids, compound] = clips_using_asset(project, asset_id);
    if (compound) return std::unexpected(AssetRemovalError::InsideCompound);
    for (const std::string& id : ids) {
        if (on_locked_track(project, project.clips.at(id))) return std::unexpected(AssetRemovalError::OnLockedTrack);
    }
    const std::vector<std::string> touched = touched_track_ids(project, ids);
    delete_clips(project, ids);
    (void)remove_empty_tracks(project, touched);
    project.assets.erase(std::string(asset_id));
    project.transcripts.erase(std::string(asset_id));
    return ids.size();
}

double first_covering_start(const Project& project, std::span<const std::string> ids, bool guarded,
                            std::span<const std::pair<double, double>> spans, double half_frame) {
    double x = std::numeric_limits<double>::infinity();
    if (!guarded) return x;
    for (const std::string& id : ids) {
        const Clip& c = project.clips.at(id);
        const double s = c.start();
        const double e = s + c.duration();
        const bool covers = std::any_of(spans.begin(), spans.end(), [&](const auto& span) {
            return s < span.second - half_frame && e > span.first + half_frame;
        });
        if (covers && s < x) x = s;
    }
    return x;
}

void ripple_delete_clips(Project& project, std::span<const std::string> ids) {
    const std::vector<Clip> removed = delete_detail::take_out(project, ids);
    std::map<std::string, std::vector<std::pair<double, double>>> spans;
    for (const Clip& c : removed) spans[c.track_id()].emplace_back(c.start(), c.start() + c.duration());
    const std::optional<std::string> main = main_track_id(project);
    const std::vector<TimeSpan> main_spans = main_track_spans(project, removed);
    // The main track closes by the time its clips took on it (a clip off the grid took its rounded
    // length): closed by the unrounded one, the next clip, started inside that, stayed and the pack put
    // it last.
    if (!main_spans.empty()) spans[*main] = main_spans;
    // What follows the main track goes by its removed time alone: closed by its own track's removed
    // spans as well, a title went off its clip by the length of a title taken out with its picture.
    ClipIdSet followers;
    if (!main_spans.empty()) {
        for (std::string& id : movable_clip_ids(project, main)) followers.insert(std::move(id));
    }
    std::map<std::string, double> links_were;  // linked clips off the main track
    for (const auto& [id, c] : project.clips) {
        if (c.link_id() && (!main || c.track_id() != *main)) links_were.emplace(id, c.start());
    }

    const double fps = effective_fps(project);
    const double half = 0.5 / fps;
    std::vector<std::pair<std::string, double>> main_shifts;  // main-track clips the closing moved
    for (const auto& [track, list] : spans) {
        const Track* t = find_track(project, track);
        const bool guarded = t != nullptr && t->kind != TrackKind::Text;
        const std::vector<std::string> remaining = track_clip_ids(project, track);
        const double x = first_covering_start(project, remaining, guarded, list, half);
        for (const std::string& id : remaining) {
            if (followers.contains(id)) continue;
            Clip& c = project.clips.at(id);
            const double v = c.start();
            if (!(v < x - 1e-6)) continue;
            double y = 0.0;
            for (const auto& [a, b] : list) {
                if (b <= v + 1e-6) y += b - a;
            }
            // A start that stays is not written, so the clip stays shared with the undo snapshot.
            const double to = snap_to_frames(v - y, fps);
            if (std::bit_cast<std::uint64_t>(to) != std::bit_cast<std::uint64_t>(v)) c.common().start = to;
            if (main && track == *main && std::abs(to - v) > 1e-6) main_shifts.emplace_back(id, to - v);
        }
    }
    ripple_main_track_cuts(project, main_spans);
    // After the cuts: they read the followers' places from before the closing.
    delete_detail::carry_main_links(project, main_shifts, links_were);
    apply_magnet(project);
}

}  // namespace core
