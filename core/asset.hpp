#pragma once
// One imported file of the project.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace core {

enum class AssetKind : std::uint8_t { Video, Audio, Image };

[[nodiscard]] std::string_view asset_kind_name(AssetKind k);  // "video", "audio", "image"

struct Asset {
    std::string id;
    AssetKind kind = AssetKind::Video;
    std::string name;
    double duration = 0.0;               // seconds
    std::optional<std::uint32_t> width;  // pixels; absent for files without pictures
    std::optional<std::uint32_t> height;
    bool has_audio = false;
    std::string src;
    std::optional<std::string> proxy_src;
    std::optional<std::uint64_t> size;  // bytes
    JsonObject extra;                   // open keys

    friend bool operator==(const Asset&, const Asset&) = default;
};

void asset_to_json(JsonWriter& w, const Asset& a);
[[nodiscard]] JsonResult<Asset> asset_from_json(JsonReader& r);

}  // namespace core
