#pragma once
// The open extra-key maps of project records. A record's extras are a JsonObject: members keep the
// place where their key first went in, setting a present key replaces its value in place, and
// removing a key moves the last member into the hole (the map is never re-sorted, so the written
// order after a removal is a, d, c for a, b, c, d less b).
//
// json_map_insert and json_map_remove (insert-or-replace, swap-remove) live beside the keyframe
// code in core/motion/keyframes.hpp; this header adds the forms that also report positions, and
// re-exports those two. Pure functions on the caller's map; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/motion/keyframes.hpp"

namespace core {

// The extras map of a record.
using JsonMap = JsonObject;

struct JsonMapPut {
    std::size_t position = 0;           // where the key now stands
    std::optional<JsonValue> replaced;  // the value it held before, when it was present
};

// As json_map_insert, also giving the key's position.
JsonMapPut json_map_put(JsonMap& map, std::string key, JsonValue value);
// The value under key; none when absent.
[[nodiscard]] const JsonValue* json_map_get(const JsonMap& map, std::string_view key) noexcept;
// A new map with the same entries in the same order.
[[nodiscard]] JsonMap json_map_clone(const JsonMap& map);

}  // namespace core
