#include "app/vexel/edit/undo_list.hpp"

#include <iterator>
#include <map>
#include <utility>

#include "core/forms/snapshot.hpp"

namespace app {

namespace {

template <class V>
using Changes = std::vector<std::pair<std::string, std::optional<V>>>;

// The keys whose values differ, with before's value (moved out of `before`), in key order. Clips and
// transcripts the edit did not touch still share their value with `before`, so they compare equal at
// once: the comparison costs what the edit changed, plus one step per key.
template <class V, class Same>
void diff_map(std::map<std::string, V>& before, const std::map<std::string, V>& live, Changes<V>& out, Same same) {
    auto b = before.begin();
    auto l = live.begin();
    while (b != before.end() || l != live.end()) {
        if (l == live.end() || (b != before.end() && b->first < l->first)) {
            out.emplace_back(b->first, std::move(b->second));
            ++b;
        } else if (b == before.end() || l->first < b->first) {
            out.emplace_back(l->first, std::nullopt);
            ++l;
        } else {
            if (!same(b->second, l->second)) out.emplace_back(b->first, std::move(b->second));
            ++b;
            ++l;
        }
    }
}

// The clips: chunks `before` still shares with `live` are passed over at once.
void diff_map(const core::ClipMap& before, const core::ClipMap& live, Changes<core::Clip>& out) {
    core::ClipMap::each_difference(before, live, [&](const auto* b, const auto* l) {
        // The same fields with the open keys in another order: the clip did not change.
        if (b != nullptr && l != nullptr && core::clip_eq(b->second, l->second)) return true;
        if (b != nullptr) out.emplace_back(b->first, b->second);
        else out.emplace_back(l->first, std::nullopt);
        return true;
    });
}

template <class M, class V>
void swap_map(M& live, Changes<V>& changes) {
    for (auto& [key, value] : changes) {
        const auto it = live.find(key);
        if (it != live.end()) {
            if (value) {
                std::swap(it->second, *value);
            } else {
                value = std::move(it->second);
                live.erase(it);
            }
        } else if (value) {
            live.emplace(key, std::move(*value));
            value.reset();
        }
    }
}

// The clips: many changes (a repack's every later clip) are found in one walk of the map, in key order
// as the list is, rather than looked up one by one.
void swap_map(core::ClipMap& live, Changes<core::Clip>& changes) {
    if (changes.size() * 16 < live.size()) {
        swap_map<core::ClipMap, core::Clip>(live, changes);
        return;
    }
    const auto walk = live.edit_all();
    auto it = walk.begin();
    for (auto& [key, value] : changes) {
        while (it != walk.end() && it->first < key) ++it;
        if (it != walk.end() && it->first == key) {
            if (value) {
                std::swap(it->second, *value);
                ++it;
            } else {
                value = std::move(it->second);
                it = live.erase(it);
            }
        } else if (value) {
            it = std::next(live.emplace(key, std::move(*value)).first);
            value.reset();
        }
    }
}

// Both lists in key order; where both hold a key, the older list's value (the farther side) wins.
template <class V>
Changes<V> join_changes(Changes<V> older, Changes<V> newer) {
    Changes<V> out;
    out.reserve(older.size() + newer.size());
    auto o = older.begin();
    auto n = newer.begin();
    while (o != older.end() || n != newer.end()) {
        if (n == newer.end() || (o != older.end() && o->first < n->first)) {
            out.push_back(std::move(*o++));
        } else if (o == older.end() || n->first < o->first) {
            out.push_back(std::move(*n++));
        } else {
            out.push_back(std::move(*o++));
            ++n;
        }
    }
    return out;
}

}  // namespace

void UndoEntry::swap_with(core::Project& live) {
    swap_map(live.clips, clips);
    swap_map(live.assets, assets);
    swap_map(live.transcripts, transcripts);
    if (rest) {
        // Every other member goes across, including any added to the project later.
        ProjectMapsAside aside(live);
        std::swap(live, *rest);
    }
}

bool unchanged_ending_edits(core::Project& before, core::Project& live) {
    if (before.clips.size() != live.clips.size()) return false;
    if (!(before.assets == live.assets) || !(before.transcripts == live.transcripts)) return false;
    {
        ProjectMapsAside before_aside(before);
        ProjectMapsAside live_aside(live);
        if (!(before == live)) return false;
    }
    if (!core::ClipMap::each_difference(before.clips, live.clips, [](const auto*, const auto*) { return false; }))
        return false;
    live.clips.end_edits();
    for (auto& [id, record] : live.transcripts) record.end_edits();
    return true;
}

UndoEntry undo_entry_between(core::Project before, core::Project& live) {
    UndoEntry e;
    // Whether anything changed is the project's own comparison, field by field and open keys in any
    // order, so an edit that only put keys back in another order leaves nothing to undo.
    diff_map(before.clips, live.clips, e.clips);
    diff_map(before.assets, live.assets, e.assets, core::asset_eq);
    diff_map(before.transcripts, live.transcripts, e.transcripts,
             [](const core::SharedValue<core::JsonValue>& a, const core::SharedValue<core::JsonValue>& b) {
                 return a.shares_with(b) || core::json_value_eq(*a, *b);
             });
    before.clips.clear();
    before.assets.clear();
    before.transcripts.clear();
    bool same_rest = false;
    {
        ProjectMapsAside aside(live);
        same_rest = core::project_eq(before, live);
    }
    if (!same_rest) e.rest = std::move(before);
    return e;
}

void UndoStack::record(UndoEntry entry) {
    if (entry.empty()) return;
    undo.push_back(std::move(entry));
    trim();
    redo.clear();
}

void UndoStack::record(core::Project before, core::Project& live) {
    record(undo_entry_between(std::move(before), live));
}

std::deque<UndoEntry> UndoStack::take_what_a_record_drops() {
    std::deque<UndoEntry> dropped = std::exchange(redo, {});
    if (undo.size() >= undo_limit) {
        dropped.push_back(std::move(undo.front()));
        undo.pop_front();
    }
    return dropped;
}

void UndoStack::push_untrimmed(core::Project before, core::Project& live) {
    push_untrimmed(undo_entry_between(std::move(before), live));
}

void UndoStack::push_untrimmed(UndoEntry entry) {
    if (entry.empty()) return;
    undo.push_back(std::move(entry));
    redo.clear();
}

bool UndoStack::step_undo(core::Project& live) {
    if (undo.empty()) return false;
    undo.back().swap_with(live);
    redo.push_back(std::move(undo.back()));
    undo.pop_back();
    return true;
}

bool UndoStack::step_redo(core::Project& live) {
    if (redo.empty()) return false;
    redo.back().swap_with(live);
    undo.push_back(std::move(redo.back()));
    redo.pop_back();
    return true;
}

void UndoStack::join_newest_two() {
    if (undo.size() < 2) return;
    UndoEntry newer = std::move(undo.back());
    undo.pop_back();
    UndoEntry& older = undo.back();
    older.clips = join_changes(std::move(older.clips), std::move(newer.clips));
    older.assets = join_changes(std::move(older.assets), std::move(newer.assets));
    older.transcripts = join_changes(std::move(older.transcripts), std::move(newer.transcripts));
    if (!older.rest) older.rest = std::move(newer.rest);
}

void UndoStack::trim() {
    if (undo.size() <= undo_limit) return;
    undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(undo.size() - undo_limit));
}

void UndoStack::clear() {
    undo.clear();
    redo.clear();
}

UndoStack::Checkpoint UndoStack::take_checkpoint(const core::Project& live) {
    Checkpoint c{std::move(undo), redo, live};
    undo.clear();
    return c;
}

void UndoStack::restore_checkpoint(Checkpoint checkpoint, core::Project& live) {
    undo = std::move(checkpoint.undo);
    UndoEntry entry = undo_entry_between(std::move(checkpoint.before), live);
    if (entry.empty()) {
        redo = std::move(checkpoint.redo);
        return;
    }
    undo.push_back(std::move(entry));
    trim();
}

UndoStack UndoStack::set_aside() {
    UndoStack out{std::move(undo), std::move(redo)};
    undo.clear();
    redo.clear();
    return out;
}

void UndoStack::merge_pop(UndoStack parent, core::Project parent_before, core::Project& live) {
    *this = std::move(parent);
    push_untrimmed(std::move(parent_before), live);
}

void UndoStack::rename_all(const std::string& name) {
    for (UndoEntry& e : undo)
        if (e.rest) e.rest->name = name;
    for (UndoEntry& e : redo)
        if (e.rest) e.rest->name = name;
}

}  // namespace app
