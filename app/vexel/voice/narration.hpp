#pragma once
// The narrations the project already holds, for the voice drawer: every asset whose "aiVoice" record
// carries its spoken words. Read only; built afresh on every call, so undo and redo show at once.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/asset.hpp"

namespace app {

struct Vexel;

struct NarrationEntry {
    std::string asset_id;
    std::string text;    // exactly as stored
    std::string script;  // the asset's name, "|" and the text: what a pick puts in the script box
    friend bool operator==(const NarrationEntry&, const NarrationEntry&) = default;
};

// (asset id, name "|" text) of each asset whose extra "aiVoice" is an object with a text "text", in
// the id order of the project's assets.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> ai_voice_assets(
    const std::map<std::string, core::Asset>& assets);

// One entry per asset whose extra "aiVoice" is an object with a text "text", ordered by the bytes of
// its script (equal scripts keep the assets' id order).
[[nodiscard]] std::vector<NarrationEntry> narration_texts(const Vexel& v);

}  // namespace app
