/*
 * Places copies of clips in a project, at a given time or after their sources. Pasting shifts each
 * copy by the same amount, so the group keeps its spacing, and opens room on a magnetic main track
 * before the first copy goes in. Duplicating only picks the time: it takes the clips by value,
 * tests places on their tracks, and hands the copies to the paste, which does all the changing.
 */
#include "core/ops/paste.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "core/ops/add_clips.hpp"
#include "core/ops/follow.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/trim.hpp"
#include "core/passes/id_sets.hpp"

namespace core {

namespace paste_detail {

// Gives NaN for no clips. The flag takes the first clip's start unconditionally, so the NaN it
// begins with is never compared.
double smallest_start(std::span<const Clip> clips) {
    double t0 = std::numeric_limits<double>::quiet_NaN();
    bool first = true;
    for (const Clip& c : clips) {
        if (first || total_less(c.start(), t0)) t0 = c.start();
        first = false;
    }
    return t0;
}

// Starts from 0, so the result is never negative, and an end that is NaN is passed over.
double largest_end(std::span<const Clip> clips) {
    double m = 0.0;
    for (const Clip& c : clips) {
        const double e = c.start() + c.duration();
        if (e > m) m = e;
    }
    return m;
}

}  // namespace paste_detail

std::vector<std::string> paste_clips(Project& project, std::span<const Clip> clips, double at) {
    std::vector<std::string> result;
    if (clips.empty()) return result;
    const double fps = effective_fps(project);
    const double t0 = paste_detail::smallest_start(clips);
    // NaN needs its own test because std::max(at, 0.0) would hand it back.
    const double p = snap_to_frames(std::isnan(at) ? 0.0 : std::max(at, 0.0), fps);
    const std::optional<std::string> main = main_track_id(project);
    const bool magnet = magnet_on(project) && main.has_value();
    // With room made, what lies past it rides on the later clips, moved there with them: a pasted title
    // or sound reaching past its picture's room lays over them, it does not cut them.
    double room = INFINITY;

    if (magnet) {
        // The magnetic track opens by the time the pasted main-track clips take on it (a sound laid
        // late, or a clip off the grid, would push the later clips and their titles further than the
        // pack keeps them).
        double packed = -1.0;
        // Stays at -1 when no pasted clip is on the main track, and then no room is made. Starts
        // are measured from the group's earliest clip, so a main clip laid 1 s after a title
        // counts from 1, not 0.
        for (const Clip& c : clips) {
            if (c.track_id() == *main) packed = std::max(packed, packed_next_start(c.start() - t0, c.duration(), fps));
        }
        if (packed >= 0.0) {
            make_room(project, *main, p, packed);
            room = packed;
        }
    }

    // Old link id to new one: copies that shared a link share a fresh one, and none stays linked
    // to its source.
    std::map<std::string, std::string> links;
    for (const Clip& clip : clips) {
        Clip copy = clip;
        std::string id = new_id();
        copy.set_id(id);
        copy.common().start = clip.start() - t0 + p;
        if (const auto& link = clip.link_id()) {
            auto found = links.find(*link);
            if (found == links.end()) found = links.emplace(*link, new_id()).first;
            copy.set_link_id(found->second);
        }
        // A copy whose track isn't in this project goes to the first track of its first allowed
        // kind; the other kinds are not tried.
        if (find_track(project, copy.track_id()) == nullptr) {
            const std::vector<TrackKind> kinds = allowed_track_kinds(project, copy);
            const Track* target = nullptr;
            if (!kinds.empty()) {
                for (const Track& t : project.tracks) {
                    if (t.kind == kinds.front()) {
                        target = &t;
                        break;
                    }
                }
            }
            if (target == nullptr) continue;
            copy.set_track_id(target->id);
        }
        if (const Track* t = find_track(project, copy.track_id()); t->locked) continue;
        // With p = 10 and room = 4, a title copy from 12 to 17 clears only 12 to 14. Without room
        // made, the limit is infinite and the copy's whole length is cleared.
        const double clear_to = std::min(copy.start() + copy.duration(), p + room);
        if (!(magnet && copy.track_id() == *main) && clear_to > copy.start())
            clear_track_range(project, copy.track_id(), copy.start(), clear_to);
        project.clips.insert_or_assign(id, std::move(copy));
        result.push_back(std::move(id));
    }
    // Room was made with the followers moved; what the pack still moves, they follow.
    repair_main_track(project, main_track_layout(project));
    return result;
}

// Moves past each clip before testing it, so calling again with the same iterator gives the next
// such end.
std::optional<double> first_end_after(const Project& project, std::vector<std::string>::const_iterator& it,
                                      std::vector<std::string>::const_iterator end, double t) {
    while (it != end) {
        const Clip& c = project.clips.at(*it);
        ++it;
        const double e = c.start() + c.duration();
        if (e > t) return e;
    }
    return std::nullopt;
}

std::vector<std::string> duplicate_clips(Project& project, std::span<const std::string> ids) {
    std::vector<Clip> copies;
    for (const std::string& id : with_linked_clips(project, ids)) copies.push_back(project.clips.at(id));
    if (copies.empty()) return {};
    const double low = paste_detail::smallest_start(copies);
    const double high = paste_detail::largest_end(copies);
    const std::optional<std::string> main = main_track_id(project);
    if (magnet_on(project) && main) {
        const bool on_main =
            std::any_of(copies.begin(), copies.end(), [&](const Clip& c) { return c.track_id() == *main; });
        if (on_main) return paste_clips(project, copies, high);
    }

    // A gap can only be tried at the sources' end or where a later clip on these tracks ends. With
    // sources at 2 to 5 and another clip at 5 to 8, the candidates are 5 and 8; 5 collides, so the
    // copies start at 8.
    std::vector<double> candidates{high};
    for (const Clip& c : copies) {
        const std::vector<std::string> on_track = track_clip_ids(project, c.track_id());
        auto it = on_track.cbegin();
        while (const auto e = first_end_after(project, it, on_track.cend(), high)) candidates.push_back(*e);
    }
    std::stable_sort(candidates.begin(), candidates.end(), total_less);

    // Tests the whole group moved so that its earliest clip starts at n. The small tolerance lets
    // clips touch end to start; the sources end by `high`, so they never block.
    const auto fits = [&](double n) {
        for (const Clip& c : copies) {
            const double from = c.start() + n - low;
            const double to = c.start() + c.duration() + n - low;
            for (const std::string& id : track_clip_ids(project, c.track_id())) {
                const Clip& other = project.clips.at(id);
                if (other.start() < to - 1e-6 && other.start() + other.duration() > from + 1e-6) return false;
            }
        }
        return true;
    };
    double at = high;
    for (double n : candidates) {
        if (fits(n)) {
            at = n;
            break;
        }
    }
    return paste_clips(project, copies, at);
}

}  // namespace core
