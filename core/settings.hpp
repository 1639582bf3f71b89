#pragma once
// The project's settings record.

#include <cstdint>
#include <optional>
#include <string>

#include "core/frame_format.hpp"
#include "core/json.hpp"

namespace core {

struct Settings {
    FrameFormat aspect = FrameFormat::Portrait;
    std::uint32_t fps = 30;
    std::string background = "#000000";
    std::optional<bool> magnetic;  // the magnetic main track is on only when this is true
    JsonObject extra;              // open keys, written after magnetic

    friend bool operator==(const Settings&, const Settings&) = default;
};

void settings_to_json(JsonWriter& w, const Settings& s);
// Reads the settings object at the reader's position.
[[nodiscard]] JsonResult<Settings> settings_from_json(JsonReader& r);

}  // namespace core
