// The clip shift and the overlap pass on a project of 100,000 clips (50,000 cuts of one recording on
// the main track, each linked to its sound), beside other forms of the same steps in the same run.
//
// For the shift: the steps before the placing (the moves off locked tracks, their ids, the old starts
// on the main track, the magnet set and its links) through the id-set gatherings, as the shift runs
// them, beside the hand-written loops they took the place of (kept here as the reference), for one
// dragged cut with its sound and for a selection of 500 cuts. For scale, the whole drag step on the
// press-time copy with its index: a step the repack puts back, one that reorders the track, and one
// that keeps the gap and ripples every later clip; the share of it the gatherings' extra time takes is
// printed. Beside it, the two whole-project walks that the overwrite under the moved clips' partners
// would cost as the gatherings of the main-track links and of their clips (the shift asks only about
// the few clips under the partners instead), and, for the steps that keep the gap, the ripple as the
// placing steps would run it over lists of ids (the shift reads the track's slots instead), and the
// placing pass over the ripple's moves as its gatherings would run it (it sorts pointers instead).
//
// For the overlap pass: each checked track's clips gathered, put in start order and compared with
// their neighbours, as the pass does it (pointer entries) beside the form of the span sort (each id
// copied into an owned span), and the whole pass on a clean project for scale.
//
// "loops" is the hand-written form, "steps" the form of the named steps; ratio = steps / loops.
// Every figure is the median of interleaved rounds; the ratio's spread is the lowest and highest of the
// rounds' ratios. Run pinned to two cores: taskset -c A,B ./shift_steps

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/two_hour_project.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/queries.hpp"
#include "core/passes/id_sets.hpp"
#include "core/passes/overlap.hpp"
#include "core/passes/track_filters.hpp"

namespace {

constexpr int cuts = 50000;
constexpr int rounds = 15;
volatile std::size_t sink = 0;

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds per call of `f`, over enough calls to last about 20 ms.
double per_call(const std::function<void()>& f) {
    int n = 1;
    while (true) {
        const double t0 = now_seconds();
        for (int i = 0; i < n; ++i) f();
        const double t = now_seconds() - t0;
        if (t > 0.02 || n >= (1 << 20)) return t / n;
        n *= 4;
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double old_s = 0;
    double new_s = 0;
    double low = 0;
    double high = 0;
};

// `old_form` and `new_form` in turns, `rounds` times.
Figures interleaved(const std::function<void()>& old_form, const std::function<void()>& new_form) {
    std::vector<double> olds;
    std::vector<double> news;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        olds.push_back(per_call(old_form));
        news.push_back(per_call(new_form));
        ratios.push_back(news.back() / olds.back());
    }
    return {median(olds), median(news), *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end())};
}

// The loops the shift ran before the placing, as it had them.
void old_front(const core::Project& project, std::span<const core::ShiftPlacement> placements) {
    std::vector<const core::ShiftPlacement*> kept;
    core::ClipIdSet ids;
    for (const core::ShiftPlacement& p : placements) {
        if (core::clip_is_locked(project, p.id)) continue;
        kept.push_back(&p);
        ids.insert(p.id);
    }
    const std::optional<std::string> main = core::main_track_id(project);
    std::map<std::string, double, std::less<>> old;
    for (const core::ShiftPlacement* p : kept) {
        const auto it = project.clips.find(p->id);
        if (main && it != project.clips.end() && it->second.track_id() == *main) old[p->id] = it->second.start();
    }
    core::ClipIdSet magnet_set;
    std::set<std::string, std::less<>> magnet_links;
    if (core::magnet_on(project) && main) {
        for (const std::string& id : ids) {
            const auto it = project.clips.find(id);
            if (it == project.clips.end() || it->second.track_id() != *main) continue;
            magnet_set.insert(id);
            if (it->second.link_id()) magnet_links.insert(*it->second.link_id());
        }
    }
    sink = sink + kept.size() + old.size() + magnet_set.size() + magnet_links.size();
}

// The same through the steps, as the shift runs them now.
void new_front(const core::Project& project, std::span<const core::ShiftPlacement> placements) {
    const std::vector<core::ClipMove> kept = core::unlocked_moves(project, placements);
    const core::ClipIdSet ids = core::moved_clip_ids(kept);
    const std::optional<std::string> main = core::main_track_id(project);
    const core::TimeMap old = core::clip_starts_on_track(project, kept, main);
    const core::ClipIdSet magnet_set = core::main_track_clip_ids(project, ids);
    std::set<std::string, std::less<>> magnet_links;
    for (const std::string& id : magnet_set) {
        if (const auto& link = project.clips.find(id)->second.link_id()) magnet_links.insert(*link);
    }
    sink = sink + kept.size() + old.size() + magnet_set.size() + magnet_links.size();
}

// The main-track cut `first` on, `count` of them, each with its sound, moved by `by` seconds.
std::vector<core::ShiftPlacement> cuts_moved(const core::Project& p, int first, int count, double by) {
    const double cut = benchsupport::two_hour_cut_length;
    std::vector<core::ShiftPlacement> out;
    for (const auto& [id, clip] : p.clips) {
        const int at = static_cast<int>(clip.start() / cut);
        if (at < first || at >= first + count) continue;
        out.push_back({id, clip.track_id(), clip.start() + by});
    }
    return out;
}

struct Span {
    double start;
    double end;
    const std::string* id;
};

// The tracks the pass checks (not text, not locked), with their places, as the pass lists them.
std::vector<std::pair<std::string_view, std::size_t>> checked_tracks(const core::Project& p) {
    std::vector<std::pair<std::string_view, std::size_t>> out;
    for (std::size_t pos = 0; pos < p.tracks.size(); ++pos) {
        if (p.tracks[pos].kind != core::TrackKind::Text && !p.tracks[pos].locked)
            out.emplace_back(p.tracks[pos].id, pos);
    }
    return out;
}

// The overlap pass's gather, sort and neighbour check as it has them: pointer entries, by start.
std::size_t old_overlap_sweep(const core::Project& p, double step) {
    std::vector<std::vector<Span>> lanes(p.tracks.size());
    const std::vector<std::pair<std::string_view, std::size_t>> checked = checked_tracks(p);
    core::RecordsAhead ahead(p.clips);
    for (const auto& [id, clip] : p.clips) {
        ahead.step();
        if (clip.duration() < step) continue;
        for (const auto& [track, pos] : checked) {
            if (track == clip.track_id()) lanes[pos].push_back({clip.start(), clip.start() + clip.duration(), &id});
        }
    }
    std::size_t found = 0;
    for (std::vector<Span>& lane : lanes) {
        std::stable_sort(lane.begin(), lane.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        for (std::size_t i = 1; i < lane.size(); ++i)
            found += core::spans_overlap(lane[i - 1].start, lane[i - 1].end, lane[i].start, lane[i].end) ? 1 : 0;
    }
    return found;
}

// The same with each id copied into an owned span and the spans sorted by start (stable, plain
// less-than), the form of the specified span sort, written out here (the bench is no caller of it).
std::size_t new_overlap_sweep(const core::Project& p, double step) {
    std::vector<std::vector<core::ClipSpan>> lanes(p.tracks.size());
    const std::vector<std::pair<std::string_view, std::size_t>> checked = checked_tracks(p);
    core::RecordsAhead ahead(p.clips);
    for (const auto& [id, clip] : p.clips) {
        ahead.step();
        if (clip.duration() < step) continue;
        for (const auto& [track, pos] : checked) {
            if (track == clip.track_id()) lanes[pos].push_back({id, clip.start(), clip.start() + clip.duration()});
        }
    }
    std::size_t found = 0;
    for (std::vector<core::ClipSpan>& lane : lanes) {
        std::stable_sort(lane.begin(), lane.end(),
                         [](const core::ClipSpan& a, const core::ClipSpan& b) { return a.start < b.start; });
        for (std::size_t i = 1; i < lane.size(); ++i)
            found += core::spans_overlap(lane[i - 1].start, lane[i - 1].end, lane[i].start, lane[i].end) ? 1 : 0;
    }
    return found;
}

// The two gatherings of the main-track links and of every clip sharing one, written out here (the
// bench times what they would cost; it is no caller of theirs).
std::size_t main_link_walks(const core::Project& p, const std::string& main, const core::ClipIdSet& ids) {
    std::set<std::string_view> links;
    for (const auto& [id, clip] : p.clips) {
        if (clip.track_id() == main && clip.link_id()) links.insert(*clip.link_id());
    }
    core::ClipIdSet keep;
    for (const auto& [id, clip] : p.clips) {
        if (clip.link_id() && links.contains(*clip.link_id())) keep.insert(id);
    }
    keep.insert(ids.begin(), ids.end());
    return keep.size();
}

// The main track's ripple when the gap is kept, as the placing steps would run it over id lists: the
// track's ids in order, the moved ones among them, the order by old start, the unmoved clips from the
// first moved one's old start on, and each of those and its linked clips with its new start. The
// steps are written out here (the bench is no caller of them); the shift reads the same from the
// track's slots and one walk instead.
std::size_t gap_kept_as_steps(const core::Project& p, const std::string& main, const core::ClipIdSet& ids,
                              const core::TimeMap& old, double delta) {
    const std::vector<std::string> order = core::track_clip_ids(p, main, {});
    std::vector<std::string> moved;
    for (const std::string& id : order) {
        if (ids.contains(id)) moved.push_back(id);
    }
    std::vector<std::pair<double, std::size_t>> keyed;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto o = old.find(order[i]);
        keyed.emplace_back(o != old.end() ? o->second : p.clips.find(order[i])->second.start(), i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return core::total_less(a.first, b.first); });
    const double from = old.begin()->second - 1e-6;
    std::vector<std::string> followers;
    for (const std::string& id : order) {
        if (!ids.contains(id) && p.clips.find(id)->second.start() >= from) followers.push_back(id);
    }
    std::vector<std::pair<std::string, double>> targets;
    for (const std::string& id : core::with_linked_clips(p, followers))
        targets.emplace_back(id, p.clips.find(id)->second.start() + delta);
    return moved.size() + keyed.size() + targets.size();
}

// The placing pass over the ripple's moves as its gathering steps would run it: the requested starts
// that differ from the clips' own by more than 1e-6 s in an ordered map, its ids, and the checked
// track's clips as (id, start, end) placements sorted by start and end. Written out here, as above.
std::size_t placing_as_steps(const core::Project& p, const std::string& track,
                             std::span<const std::pair<std::string, double>> requests) {
    core::TimeMap planned;
    for (const auto& [id, start] : requests) {
        const auto it = p.clips.find(id);
        if (it != p.clips.end() && std::abs(start - it->second.start()) > 1e-6) planned.insert_or_assign(id, start);
    }
    std::vector<std::string> ids;
    for (const auto& [id, start] : planned) ids.push_back(id);
    struct Placement {
        std::string id;
        double start;
        double end;
        bool moved;
    };
    std::vector<Placement> placements;
    for (const auto& [id, clip] : p.clips) {
        if (clip.track_id() != track) continue;
        const auto m = planned.find(id);
        const double start = m != planned.end() ? m->second : clip.start();
        placements.push_back({id, start, start + clip.duration(), m != planned.end()});
    }
    std::stable_sort(placements.begin(), placements.end(), [](const Placement& a, const Placement& b) {
        if (core::total_less(a.start, b.start)) return true;
        if (core::total_less(b.start, a.start)) return false;
        return core::total_less(a.end, b.end);
    });
    return ids.size() + placements.size();
}

void print(const char* what, const Figures& f, double whole = 0) {
    std::printf("%-44s loops %9.3f us  steps %9.3f us  ratio %.3f (rounds %.3f..%.3f)", what, f.old_s * 1e6,
                f.new_s * 1e6, f.new_s / f.old_s, f.low, f.high);
    if (whole > 0) std::printf("  extra %.3f%% of the step", 100.0 * (f.new_s - f.old_s) / whole);
    std::printf("\n");
}

// Seconds of one drag step: the press-time copy's copy, shifted through its index.
double step_seconds(const core::Project& base, const core::ClipIndex& index,
                    std::span<const core::ShiftPlacement> placements) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        core::Project q = base;
        const double t0 = now_seconds();
        core::shift_clips(q, placements, &index);
        times.push_back(now_seconds() - t0);
        sink = sink + q.clips.size();
    }
    return median(times);
}

}  // namespace

int main() {
    const core::Project base = benchsupport::two_hours(cuts, false);
    const core::ClipIndex index(base);
    const std::string& video = base.tracks[1].id;
    std::printf("project: %zu clips, magnet %s\n", base.clips.size(), core::magnet_on(base) ? "on" : "off");

    struct Case {
        const char* name;
        int count;
        double by;
    };
    const Case cases[] = {
        {"one cut, nudged (packed back)", 1, 0.05},
        {"one cut, past the next (reorder)", 1, 6.5},
        {"one cut, later (gap kept, ripple)", 1, 2.0},
        {"500 cuts, later (gap kept, ripple)", 500, 2.0},
    };
    for (const Case& c : cases) {
        const std::vector<core::ShiftPlacement> moves = cuts_moved(base, cuts / 2, c.count, c.by);
        const double whole = step_seconds(base, index, moves);
        std::printf("%s: %zu placements, whole step %.3f ms\n", c.name, moves.size(), whole * 1e3);
        const Figures front = interleaved([&] { old_front(base, moves); }, [&] { new_front(base, moves); });
        print("  steps before the placing", front, whole);
        // The overwrite under the partners read as the two gatherings: two walks of every clip.
        core::ClipIdSet ids;
        for (const core::ShiftPlacement& m : moves) ids.insert(m.id);
        const double walks = per_call([&] { sink = sink + main_link_walks(base, video, ids); });
        std::printf("  main-track links as two gatherings: %.3f ms, %.1f%% of the step\n", walks * 1e3,
                    100.0 * walks / whole);
        if (c.by == 2.0) {
            core::TimeMap old_starts;
            for (const core::ShiftPlacement& m : moves) {
                const core::Clip& clip = base.clips.find(m.id)->second;
                if (clip.track_id() == video) old_starts[m.id] = clip.start();
            }
            const double steps = per_call([&] { sink = sink + gap_kept_as_steps(base, video, ids, old_starts, c.by); });
            std::printf("  the ripple as the placing steps over id lists: %.3f ms, %.1f%% of the step\n", steps * 1e3,
                        100.0 * steps / whole);
            std::vector<std::pair<std::string, double>> requests;
            const double from = old_starts.begin()->second - 1e-6;
            for (const auto& [id, clip] : base.clips) {
                if (clip.start() >= from && !ids.contains(id)) requests.emplace_back(id, clip.start() + c.by);
            }
            const std::string& audio = base.tracks[2].id;
            const double placing = per_call([&] { sink = sink + placing_as_steps(base, audio, requests); });
            std::printf("  the placing pass over its %zu moves as gatherings: %.3f ms, %.1f%% of the step\n",
                        requests.size(), placing * 1e3, 100.0 * placing / whole);
        }
    }

    const double step = core::overlap_frame_step(base);
    const Figures sweep = interleaved([&] { sink = sink + old_overlap_sweep(base, step); },
                                      [&] { sink = sink + new_overlap_sweep(base, step); });
    // A clean project stays as it is, so one copy serves every run.
    core::Project clean = base;
    std::vector<double> pass;
    for (int r = 0; r < rounds; ++r) pass.push_back(per_call([&] { sink = sink + core::resolve_overlaps(clean); }));
    const double whole_pass = median(pass);
    std::printf("overlap pass on a clean project: whole pass %.3f ms\n", whole_pass * 1e3);
    print("  gather, start order, neighbours: spans", sweep, whole_pass);
    return 0;
}
