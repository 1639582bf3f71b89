#pragma once
// Placement of a clip in the frame (Transform) and the part of its picture cut away (Crop). Both are strict:
// every key required; each also reads from a plain array of numbers. A transform keeps the keys it does not
// know and writes them back after its own (a file from a newer editor loses nothing on open); a crop drops them.

#include <expected>
#include <string>

#include "core/json.hpp"
#include "core/keyframe.hpp"

namespace core {

struct Transform {
    double x = 0.5;         // centre, fraction of the frame width
    double y = 0.5;         // centre, fraction of the frame height
    double scale = 1.0;     // 1 is the natural size
    double rotation = 0.0;  // degrees
    double opacity = 1.0;
    JsonObject extra;  // keys this editor does not know, in document order

    // {"x", "y", "scale", "rotation", "opacity", extra...}; a non-finite number becomes null. Never fails.
    [[nodiscard]] JsonValue to_value() const;
    // Object with all five keys (others kept in `extra`), or an array of exactly five numbers.
    [[nodiscard]] static std::expected<Transform, std::string> from_value(JsonValue value);

    friend bool operator==(const Transform&, const Transform&) = default;
};

struct Crop {
    double top = 0.0;  // fractions of the picture cut away at each edge
    double right = 0.0;
    double bottom = 0.0;
    double left = 0.0;

    friend bool operator==(const Crop&, const Crop&) = default;
};

void transform_to_json(JsonWriter& w, const Transform& t);
void crop_to_json(JsonWriter& w, const Crop& c);

[[nodiscard]] std::expected<Transform, std::string> transform_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<Crop, std::string> crop_from_buffered(BufferedValue value);

// A keyframes map kept as a JsonValue (the motion code's "motionFollow"): an object of arrays of keyframe
// objects. Either the whole map or an error.
[[nodiscard]] std::expected<KeyframesMap, std::string> keyframes_from_value(JsonValue value);

}  // namespace core
