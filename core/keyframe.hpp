#pragma once
// Animation keys of a clip: one Keyframe per (time, value) of a property, and the map from property name
// to its key list that every clip kind may carry under "keyframes".

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace core {

struct Keyframe {
    double t = 0.0;    // seconds from the clip's start
    double v = 0.0;    // the property's value, in the property's own unit
    JsonObject extra;  // keys this record does not name (e.g. "linear"), written after t and v

    enum class Field { T, V };
    // Which field a key names; none for an open key. Exact, case-sensitive match.
    [[nodiscard]] static std::optional<Field> field_index(std::string_view key);

    // {"t": ..., "v": ..., open keys...}; a non-finite number becomes null. Never fails.
    [[nodiscard]] JsonValue to_value() const;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

using KeyframeList = std::vector<Keyframe>;
// Property name -> key list. std::string compares bytes as unsigned, which is the byte order the
// document is written in.
using KeyframesMap = std::map<std::string, KeyframeList>;

// Document text.
void keyframe_to_json(JsonWriter& w, const Keyframe& k);
void keyframes_to_json(JsonWriter& w, const KeyframesMap& map);

// Readers over a buffered clip value, and over a JsonValue kept in an open key. Errors name the place in
// the text where the value came from one. In the document a null t or v (a number that was not finite
// when written) reads as 0; from a JsonValue it fails.
[[nodiscard]] std::expected<KeyframeList, std::string> keyframe_list_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<KeyframesMap, std::string> keyframes_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<Keyframe, std::string> keyframe_from_value(JsonValue value);

}  // namespace core
