/*
 * Walks a project's clips, or a list of ids, moves or pairs, and gathers the ids or times that
 * pass a test. Functions that walk project.clips can add any clip, while those that take ids and
 * look them up drop an id that names no clip. link_ids_on_track yields a set that
 * ids_with_linked_clips can take to widen a selection by its linked clips. That set borrows its
 * texts from the clips, so the project must stay unchanged between the two calls.
 */
#include "core/passes/id_sets.hpp"

#include <cmath>

#include "core/ops/range_cut.hpp"
#include "core/passes/chapters.hpp"
#include "core/passes/transcript_words.hpp"

namespace core {

const Clip* clip_with_id(const Project& project, std::string_view id) {
    // The clip map compares std::string keys only.
    const auto it = project.clips.find(std::string(id));
    return it == project.clips.end() ? nullptr : &it->second;
}

TextSet music_clip_ids(const Project& project) {
    TextSet out;
    for (const auto& [id, clip] : project.clips) {
        if (is_music_clip(project, clip)) out.insert(id);
    }
    return out;
}

// One differing pair is enough: with owner x, the pairs (a, x) and (a, y) still give a.
TextSet ids_with_other_owner(std::span<const std::pair<std::string, std::string>> pairs, std::string_view owner) {
    TextSet out;
    for (const auto& [id, o] : pairs) {
        if (o != owner) out.insert(id);
    }
    return out;
}

TextSet moved_clip_ids(std::span<const ClipMove> moves) {
    TextSet out;
    for (const ClipMove& m : moves) out.insert(m.id);
    return out;
}

TextSet track_id_set_of_clips(std::span<const Clip> clips) {
    TextSet out;
    for (const Clip& c : clips) out.insert(c.track_id());
    return out;
}

TextSet ids_with_linked_clips(const Project& project, const TextSet& ids, const BorrowedTextSet& link_ids) {
    TextSet out;
    for (const auto& [id, clip] : project.clips) {
        const auto& link = clip.link_id();
        if (link && link_ids.contains(*link)) out.insert(id);
    }
    // The given ids go in unchecked, so the result can hold an id that names no clip.
    out.insert(ids.begin(), ids.end());
    return out;
}

TextSet main_track_clip_ids(const Project& project, const TextSet& ids) {
    TextSet out;
    // Magnet off, no main track and no matching clip all give the same empty set.
    if (!magnet_on(project)) return out;
    const std::optional<std::string> main = main_track_id(project);
    if (!main) return out;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it != project.clips.end() && it->second.track_id() == *main) out.insert(id);
    }
    return out;
}

BorrowedTextSet link_ids_on_track(const Project& project, std::string_view track_id) {
    BorrowedTextSet out;
    for (const auto& [id, clip] : project.clips) {
        if (clip.track_id() == track_id && clip.link_id()) out.insert(*clip.link_id());
    }
    return out;
}

TextSet unlocked_ids_on_track(const Project& project, std::span<const std::string> ids, std::string_view track_id) {
    TextSet out;
    for (const std::string& id : ids) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end() || it->second.track_id() != track_id) continue;
        if (!clip_is_locked(project, id)) out.insert(id);
    }
    return out;
}

TimeMap clip_starts_on_track(const Project& project, std::span<const ClipMove> moves,
                             std::optional<std::string_view> track_id) {
    TimeMap out;
    if (!track_id) return out;
    for (const ClipMove& m : moves) {
        const auto it = project.clips.find(m.id);
        // The test is on the track the clip sits on now; the move's own track_id, its destination,
        // is not consulted.
        if (it != project.clips.end() && it->second.track_id() == *track_id)
            out.insert_or_assign(m.id, it->second.start());
    }
    return out;
}

TimeMap moved_clip_starts(const Project& project, std::span<const std::pair<std::string, double>> requests) {
    TimeMap out;
    for (const auto& [id, start] : requests) {
        const auto it = project.clips.find(id);
        if (it == project.clips.end()) continue;
        // For a clip at 2.0, a request for 2.0000005 is dropped and one for 2.00001 is kept. A NaN
        // request fails the comparison and is dropped too.
        if (std::abs(start - it->second.start()) > 1e-6) out.insert_or_assign(id, start);
    }
    return out;
}

BorrowedTextSet distinct_texts(std::span<const std::vector<std::string>* const> word_lists) {
    BorrowedTextSet out;
    for (const std::vector<std::string>* words : word_lists) {
        // The list pointers are dereferenced unchecked, so none may be null.
        for (const std::string& w : *words) out.insert(w);
    }
    return out;
}

std::map<std::string_view, double> word_weights(const std::map<std::string, std::size_t, std::less<>>& doc_freq,
                                                std::size_t segment_count) {
    std::map<std::string_view, double> out;
    // The keys are views of doc_freq's own keys, so the result must not outlive that map. Those
    // keys are distinct, so emplace never meets a repeat.
    for (const auto& [word, count] : doc_freq) out.emplace(word, chapter_word_weight(segment_count, count));
    return out;
}

}  // namespace core
