// Reads any bytes as a saved look from the add-ons' looks folder: its "look", "grade", "curves" and
// "lut" members are read as a clip would read them. What is read writes out and reads back.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/json.hpp"

namespace {

template <class T>
void read_and_write_back(const core::JsonValue* member) {
    if (member == nullptr) return;
    auto read = T::from_value(*member);
    if (!read) return;
    const std::string written = core::json_to_string(read->to_value());
    auto doc = core::json_from_str(written);
    if (!doc) std::abort();
    if (!T::from_value(std::move(*doc))) std::abort();  // its own text always reads back
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = core::json_from_str(text);
    if (!doc || !doc->is_object()) return 0;
    const core::JsonObject& o = doc->as_object();
    read_and_write_back<core::ClipLook>(o.find("look"));
    read_and_write_back<core::Grade>(o.find("grade"));
    read_and_write_back<core::Curves>(o.find("curves"));
    if (const core::JsonValue* look = o.find("look")) (void)core::film_look_from_value(*look);
    return 0;
}
