/*
 * Picks out or removes markers by the presence of a key in their extras, thins beat times to every
 * n-th one, and collects a clip with its linked clips. beat_times produces the ascending list that
 * beats_after expects as input.
 */
#include "core/passes/markers.hpp"

#include <algorithm>

#include "base/float.hpp"

namespace core {

bool is_beat_marker(const Marker& marker) { return marker.extra.contains("beat"); }
bool is_chapter_marker(const Marker& marker) { return marker.extra.contains("chapter"); }

// A marker that holds both "beat" and "chapter" is removed by either of these functions.
void remove_beat_markers(std::vector<Marker>& markers) { std::erase_if(markers, is_beat_marker); }
void remove_chapter_markers(std::vector<Marker>& markers) { std::erase_if(markers, is_chapter_marker); }

std::vector<double> beat_markers(std::span<const Marker> markers) {
    std::vector<double> out;
    for (const Marker& m : markers) {
        if (is_beat_marker(m)) out.push_back(m.time);
    }
    return out;
}

std::vector<double> beat_times(const Project& project) {
    std::vector<double> times = beat_markers(project.markers);
    std::stable_sort(times.begin(), times.end(), [](double a, double b) { return base::ieee_total_less(a, b); });
    return times;
}

std::vector<double> beats_after(std::span<const double> sorted_times, double after, std::size_t step) {
    const std::size_t n = step == 0 ? 1 : step;
    std::vector<double> out;
    std::size_t seen = 0;
    for (double t : sorted_times) {
        // Written as a negation so that a NaN time is skipped as well.
        if (!(t > after)) continue;
        // Counting starts at the first time after the limit: times 1 to 5 with after = 1 and step
        // 2 give 2 and 4.
        if (seen++ % n == 0) out.push_back(t);
    }
    return out;
}

std::vector<std::string> clip_ids_with_links(const Project& project, std::string_view clip_id,
                                             std::optional<std::string_view> link_id) {
    std::vector<std::string> out;
    // The binary search below relies on these ids arriving in ascending order.
    if (link_id) project.clips.each_with_link(*link_id, [&](const ClipMap::value_type& e) { out.push_back(e.first); });
    // The clip itself, in its place in key order.
    if (project.clips.contains(clip_id) && !std::binary_search(out.begin(), out.end(), clip_id))
        out.insert(std::lower_bound(out.begin(), out.end(), clip_id), std::string(clip_id));
    return out;
}

}  // namespace core
