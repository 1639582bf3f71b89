/*
 * Picks chat models out of model lists by name and looks up clip starts. openai_model_cursor finds
 * the list in a reply, and next_openai_chat_model then steps through it one match per call.
 * Entries of an unexpected shape are skipped rather than reported.
 */
#include "app/shell/chat_models.hpp"

#include <algorithm>
#include <initializer_list>

namespace app {

namespace chat_models_detail {

// Matches a word anywhere in the name, so "gpt-4o-audio-preview" is ruled out by "audio".
bool holds_any(std::string_view name, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view w) { return name.find(w) != std::string_view::npos; });
}

}  // namespace chat_models_detail

bool is_openai_chat_model(std::string_view name) {
    return name.starts_with("gpt-") && !chat_models_detail::holds_any(name, {"audio", "realtime", "transcribe", "tts",
                                                                             "search", "image", "instruct"});
}

bool is_gemini_chat_model(std::string_view name) {
    return name.starts_with("gemini") &&
           !chat_models_detail::holds_any(name, {"embedding", "image", "tts", "vision", "live"});
}

// The cursor points into reply, which must outlive it and stay unchanged. A reply without a "data"
// array gives a cursor that yields nothing.
ModelListCursor openai_model_cursor(const core::JsonValue& reply) {
    const core::JsonObject* o = reply.if_object();
    const core::JsonValue* data = o != nullptr ? o->find("data") : nullptr;
    return ModelListCursor{data != nullptr ? data->if_array() : nullptr, 0};
}

std::optional<std::string> next_openai_chat_model(ModelListCursor& cursor) {
    if (cursor.entries == nullptr) return std::nullopt;
    while (cursor.next < cursor.entries->size()) {
        // Advances before the test, so the next call resumes after this entry whether it matched
        // or not.
        const core::JsonValue& entry = (*cursor.entries)[cursor.next++];
        const core::JsonObject* o = entry.if_object();
        const core::JsonValue* id = o != nullptr ? o->find("id") : nullptr;
        if (id != nullptr && id->is_string() && is_openai_chat_model(id->as_string())) return id->as_string();
    }
    return std::nullopt;
}

std::vector<std::string> provider_model_ids(const core::JsonArray& models) {
    std::vector<std::string> ids;
    for (const core::JsonValue& m : models) {
        const core::JsonObject* o = m.if_object();
        const core::JsonValue* id = o ? o->find("id") : nullptr;
        if (const std::string* s = id ? id->if_string() : nullptr) ids.push_back(*s);
    }
    return ids;
}

std::optional<ClipStart> clip_start_for_id(const core::Project& project, std::size_t position, std::string_view id) {
    const auto it = project.clips.find(std::string(id));
    if (it == project.clips.end()) return std::nullopt;
    // Tuples compare from left to right: clips sort by start, and equal starts keep their list
    // order, so (2.0, 0, "b") comes before (2.0, 1, "a").
    return ClipStart{it->second.start(), position, std::string(id)};
}

}  // namespace app
