#pragma once
// A named, coloured point on the timeline.

#include <string>
#include <vector>

#include "core/json.hpp"

namespace core {

struct Marker {
    std::string id;
    double time = 0.0;  // timeline seconds
    std::string label;
    std::string color;  // "#rrggbb"
    JsonObject extra;   // open keys, e.g. "beat" or "chapter"

    friend bool operator==(const Marker&, const Marker&) = default;
};

void marker_to_json(JsonWriter& w, const Marker& m);
[[nodiscard]] JsonResult<Marker> marker_from_json(JsonReader& r);

}  // namespace core
