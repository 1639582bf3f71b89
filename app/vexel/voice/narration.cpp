#include "app/vexel/voice/narration.hpp"

#include <algorithm>
#include <utility>

namespace app {

std::vector<NarrationEntry> narration_texts(const Vexel& v) {
    std::vector<std::pair<std::string, NarrationEntry>> keyed;
    for (const auto& [id, asset] : v.project.assets) {
        const core::JsonValue* voice = asset.extra.find("aiVoice");
        if (voice == nullptr || !voice->is_object()) continue;
        const core::JsonValue* text = voice->as_object().find("text");
        if (text == nullptr || !text->is_string()) continue;
        std::string script = asset.name + "|" + text->as_string();
        keyed.emplace_back(script, NarrationEntry{asset.id, text->as_string(), script});
    }
    // std::string compares its bytes as unsigned values, so UTF-8 sorts by code point.
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, NarrationEntry>::first);
    std::vector<NarrationEntry> out;
    out.reserve(keyed.size());
    for (auto& [key, entry] : keyed) out.push_back(std::move(entry));
    return out;
}

}  // namespace app
