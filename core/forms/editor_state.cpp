/*
 * Decides whether chat entries still wait for an answer, and builds a JSON object from keyframe
 * lists. The range check asks entry_waits about one entry after another and stops at the first
 * that waits.
 */
#include "core/forms/editor_state.hpp"

namespace core {

bool entry_waits(const ChatEntryStatus& entry) {
    switch (entry.kind) {
    case ChatEntryStatus::Kind::PlanCard: return !entry.applied && !entry.cancelled && !entry.outdated;
    // Tests whether an option is present, not its index, so picking option 0 counts as an answer.
    case ChatEntryStatus::Kind::ChoiceQuestion: return !entry.chosen && !entry.cancelled && !entry.outdated;
    case ChatEntryStatus::Kind::Other: break;
    }
    return false;
}

bool entry_awaiting_answer(std::span<const ChatEntryStatus> entries, std::size_t from) {
    for (std::size_t i = from; i < entries.size(); ++i)
        if (entry_waits(entries[i])) return true;
    return false;
}

JsonValue json_object_of_keyframe_lists(const KeyframesMap& map) {
    JsonObject o;
    o.reserve(map.size());
    for (const auto& [name, list] : map) {
        JsonArray keys;
        keys.reserve(list.size());
        for (const Keyframe& k : list) keys.push_back(k.to_value());
        o.set(name, JsonValue(std::move(keys)));
    }
    return JsonValue(std::move(o));
}

}  // namespace core
