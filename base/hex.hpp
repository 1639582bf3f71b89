#pragma once
// Bytes as hexadecimal text: the check values of downloads, packs and models, and random tokens.
#include <string>
#include <string_view>

namespace base {

// Appends two lower-case hexadecimal digits per byte, in byte order, with nothing between them.
void to_hex(std::string_view bytes, std::string& out);

}  // namespace base
