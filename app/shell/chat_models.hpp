#pragma once
// Which models of the person's own AI account count as chat models the assistant may use, and the
// clip start lookup the clip tools order their clips with.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/json.hpp"
#include "core/project.hpp"

namespace app {

// "gpt-…" without audio, realtime, transcribe, tts, search, image or instruct in it (case counts).
[[nodiscard]] bool is_openai_chat_model(std::string_view name);
// "gemini…" without embedding, image, tts, vision or live in it.
[[nodiscard]] bool is_gemini_chat_model(std::string_view name);

// Walks the entries of a model list's "data" array.
struct ModelListCursor {
    const core::JsonArray* entries = nullptr;  // none: no entries
    std::size_t next = 0;
};
[[nodiscard]] ModelListCursor openai_model_cursor(const core::JsonValue& reply);
// The next entry's "id" that is a chat model; none when the entries run out.
[[nodiscard]] std::optional<std::string> next_openai_chat_model(ModelListCursor& cursor);
// The text "id" of each object of a provider's model list, in order.
[[nodiscard]] std::vector<std::string> provider_model_ids(const core::JsonArray& models);

// The clip's start in seconds, the id's place in its list and the id; none for an id no clip has.
using ClipStart = std::tuple<double, std::size_t, std::string>;
[[nodiscard]] std::optional<ClipStart> clip_start_for_id(const core::Project& project, std::size_t position,
                                                         std::string_view id);

}  // namespace app
