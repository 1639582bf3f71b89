#include "core/passes/json_extras.hpp"

namespace core {

JsonMapPut json_map_put(JsonMap& map, std::string key, JsonValue value) {
    JsonMapPut out;
    out.replaced = map.insert(key, std::move(value));
    // insert keeps a present key in place and appends a new one, so the position is known without a
    // second search in the common (new key) case.
    out.position = out.replaced ? *map.index_of(key) : map.size() - 1;
    return out;
}

const JsonValue* json_map_get(const JsonMap& map, std::string_view key) noexcept { return map.find(key); }

JsonMap json_map_clone(const JsonMap& map) { return map; }

}  // namespace core
