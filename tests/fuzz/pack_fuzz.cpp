// Reads any bytes as a content pack's pack.json: its "items" and "stickers" lists as the packs
// drawer reads them. An item list that reads keeps every item's file name as text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/unicode.hpp"
#include "core/forms/template.hpp"
#include "core/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = core::json_from_str(text);
    if (!doc || !doc->is_object()) return 0;
    for (const std::string_view key : {"items", "stickers", "music"}) {
        const core::JsonValue* list = doc->as_object().find(key);
        if (list == nullptr || !list->is_array()) continue;
        auto items = core::LibraryItem::list_from_values(list->as_array());
        if (!items) continue;
        if (items->size() != list->as_array().size()) std::abort();
        for (const core::LibraryItem& item : *items)
            if (!base::is_valid_utf8(item.file) || !base::is_valid_utf8(item.title)) std::abort();
    }
    (void)core::LibraryItem::list_from_json(text);
    return 0;
}
