// Reads any bytes as the files a person drops into the add-ons and templates folders: a template
// file (one template or a list of them) and a caption style file (a name and a style merged over the
// caption base style). What is read writes out without failing.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/forms/template.hpp"
#include "core/forms/text_style.hpp"
#include "core/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)core::Template::from_json(text);
    if (auto many = core::Template::list_from_json(text)) {
        if (many->size() > size) std::abort();  // every template takes at least one byte of text
    }

    if (auto doc = core::json_from_str(text); doc && doc->is_object()) {
        if (const core::JsonValue* style = doc->as_object().find("style"); style != nullptr && style->is_object()) {
            const core::TextStyle merged = core::TextStyle::merge_json(core::TextStyle::uppercase_default(), *style);
            const std::string written = core::json_to_string(merged.to_value());
            if (!core::json_from_str(written)) std::abort();  // its own text always reads back
        }
    }
    return 0;
}
