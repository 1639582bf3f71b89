// Reads any bytes as a .cube LUT from the add-ons' LUT folder. A LUT that reads has N³ entries for
// an N from 2 to 256.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/kernels/lut.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lut = media::parse_cube_lut(text);
    if (!lut) return 0;
    const std::uint64_t n = lut->size;
    if (n < 2 || n > 256 || lut->entries.size() != n * n * n) std::abort();
    return 0;
}
