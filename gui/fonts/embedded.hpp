#pragma once
// The font files compiled into the program (listed in gui/fonts/manifest.tsv, checked by the build).
// The bytes live for the whole run of the program; nothing here parses them.

#include <cstdint>
#include <span>
#include <string_view>

namespace fonts {

enum class Role : unsigned char {
    Title,     // the text fonts of titles and captions, in their table order
    Extra,     // the faces for Indic scripts and emoji, in their table order
    Ui,        // the interface's faces, under the family names the interface asks for
    Fallback,  // the interface's last resort for symbols
};

struct EmbeddedFace {
    std::string_view id;  // e.g. "anton", "noto-sans-devanagari", "ui-regular"
    Role role;
    std::string_view family;  // the family name the face answers to
    uint16_t weight;          // 100..900
    std::span<const uint8_t> bytes;
};

// Every embedded face in manifest order.
std::span<const EmbeddedFace> all_faces();
// The faces of one role, in manifest order.
std::span<const EmbeddedFace> faces(Role role);
// The face with this exact id, or null.
const EmbeddedFace* find_face(std::string_view id);

}  // namespace fonts
