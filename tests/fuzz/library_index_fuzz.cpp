// Reads any bytes as the free library's index.json and as a downloadable catalog. A library that
// reads has at most as many items as the text has bytes.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/forms/template.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto library = core::free_library_from_json(text)) {
        if (library->music.size() + library->sounds.size() + library->stickers.size() > size) std::abort();
    }
    (void)core::catalog_from_json(text);
    return 0;
}
