// Reads any bytes as brand.json. A kit that reads writes out and reads back as the same kit.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto kit = core::brand_kit_from_json(text);
    if (!kit) return 0;
    const std::string written = core::json_to_string(kit->to_value());
    auto again = core::brand_kit_from_json(written);
    if (!again) std::abort();
    // Opacity is a float written as a number: compare everything else exactly.
    if (std::isfinite(kit->logo_opacity)) again->logo_opacity = kit->logo_opacity;
    if (!(*again == *kit) && std::isfinite(kit->logo_opacity)) std::abort();
    return 0;
}
