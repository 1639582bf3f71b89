/*
 * Gathers the words that chapters are found in, from the captions or else from the spoken words on
 * the timeline, and writes found chapters back as project markers.
 */
#include "core/ops/chapter_words.hpp"

#include <algorithm>

#include "base/float.hpp"
#include "core/ops/transcript.hpp"
#include "core/passes/markers.hpp"

namespace core {

std::vector<ChapterWord> chapter_words(const Project& project) {
    std::vector<ChapterWord> out;
    for (const auto& [id, clip] : project.clips) {
        const auto* c = clip.get_if<CaptionClip>();
        if (c == nullptr) continue;
        // Word times count from their clip's start: a word at 0.5 s in a caption starting at 10 s
        // is given out at 10.5 s.
        for (const CaptionWord& w : c->words) out.push_back({w.text, c->start + w.start, c->start + w.end});
    }
    if (out.empty()) {
        for (const TimelineWord& w : timeline_words(project)) out.push_back({w.text, w.start, w.end});
    }
    drop_blank_words(out);
    sort_spans_by_start(out);
    return out;
}

void set_chapter_markers(Project& project, std::span<const ChapterMark> marks) {
    remove_chapter_markers(project.markers);
    for (const ChapterMark& m : marks) {
        Marker marker;
        marker.id = new_id();
        marker.time = m.start;
        marker.label = m.title;
        marker.color = "#4da3ff";
        marker.extra.set("chapter", JsonValue(true));
        project.markers.push_back(std::move(marker));
    }
    if (project.markers.size() > 1) {
        // Stable, so among markers at the same time the kept ones stay ahead of the new chapters.
        std::stable_sort(project.markers.begin(), project.markers.end(),
                         [](const Marker& a, const Marker& b) { return base::ieee_total_less(a.time, b.time); });
    }
}

}  // namespace core
