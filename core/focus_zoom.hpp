#pragma once
// Zoom regions of a media clip ("focusZooms").

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace core {

enum class ZoomEase : std::uint8_t { Gentle = 0, Normal = 1, Snappy = 2 };

// The ease of a read record: its name (also as a single-key map), or its index 0, 1 or 2.
[[nodiscard]] JsonResult<ZoomEase> read_focus_zoom_ease(const BufferedValue& value);

// One point of a followed path: time in seconds on the clip's clock, position as fractions of the frame.
struct PathPoint {
    double t = 0.0;
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

struct FocusZoom {
    std::string id;
    double start = 0.0;  // clip seconds at which the zoom is fully in
    double end = 0.0;    // clip seconds at which it starts moving back out
    double x = 0.0;      // zoom box, fractions of the frame
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    double zoom_in = 0.0;   // "zoomIn": seconds of the move in, ending at start
    double zoom_out = 0.0;  // "zoomOut": seconds of the move out, starting at end
    ZoomEase ease = ZoomEase::Normal;
    bool follow = false;          // written only when true
    bool automatic = false;       // key "auto"; written only when true
    std::vector<PathPoint> path;  // written only when not empty
    JsonObject extra;

    friend bool operator==(const FocusZoom&, const FocusZoom&) = default;
};

void focus_zoom_to_json(JsonWriter& w, const FocusZoom& z);
[[nodiscard]] std::expected<FocusZoom, std::string> focus_zoom_from_buffered(BufferedValue value);

}  // namespace core
