/*
 * Gathers the spoken words from the assets' aiVoice records as name, bar and text, sorts on that
 * joined string, then cuts the name off again to give the words alone.
 */
#include "app/vexel/voice/narration.hpp"
#include "core/project.hpp"
#include "app/vexel/view/open_project.hpp"

#include <algorithm>
#include <utility>

namespace app {

std::vector<std::pair<std::string, std::string>> ai_voice_assets(const std::map<std::string, core::Asset>& assets) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [id, asset] : assets) {
        const core::JsonValue* voice = asset.extra.find("aiVoice");
        const core::JsonObject* o = voice ? voice->if_object() : nullptr;
        const core::JsonValue* text = o ? o->find("text") : nullptr;
        if (const std::string* s = text ? text->if_string() : nullptr)
            out.emplace_back(asset.id, asset.name + "|" + *s);
    }
    return out;
}

std::vector<NarrationEntry> narration_texts(const Vexel& v) {
    std::vector<std::pair<std::string, std::string>> keyed = ai_voice_assets(project_of(v).assets);
    // std::string compares its bytes as unsigned values, so UTF-8 sorts by code point.
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, std::string>::second);
    std::vector<NarrationEntry> out;
    out.reserve(keyed.size());
    for (auto& [id, script] : keyed) {
        // The words follow the asset's name and its "|".
        const auto asset = project_of(v).assets.find(id);
        // The name's length marks the split because a name may hold a bar itself: name "a|b" with
        // text "hi" gives "a|b|hi", where size 3 plus 1 starts the text at 4, while the first bar
        // would leave "b|hi".
        const std::size_t name = asset != project_of(v).assets.end() ? asset->second.name.size() : script.find('|');
        std::string text = script.substr(name + 1);
        out.push_back({std::move(id), std::move(text), std::move(script)});
    }
    return out;
}

}  // namespace app
