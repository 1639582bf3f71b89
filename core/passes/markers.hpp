#pragma once
// Beat and chapter markers (a marker whose extras hold "beat", or "chapter", whatever the value) and
// the clips cut together on a beat.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/project.hpp"

namespace core {

[[nodiscard]] bool is_beat_marker(const Marker& marker);
[[nodiscard]] bool is_chapter_marker(const Marker& marker);
void remove_beat_markers(std::vector<Marker>& markers);
void remove_chapter_markers(std::vector<Marker>& markers);
// The times of the beat markers, list order.
[[nodiscard]] std::vector<double> beat_markers(std::span<const Marker> markers);
// beat_markers sorted ascending (total order, stable).
[[nodiscard]] std::vector<double> beat_times(const Project& project);
// Of the sorted times strictly after `after`: the 1st, (n+1)-th, (2n+1)-th ...; n = 0 counts as 1.
[[nodiscard]] std::vector<double> beats_after(std::span<const double> sorted_times, double after, std::size_t step);
// The clip itself and the clips sharing its linkId, ascending id.
[[nodiscard]] std::vector<std::string> clip_ids_with_links(const Project& project, std::string_view clip_id,
                                                           std::optional<std::string_view> link_id);

}  // namespace core
