/*
 * Builds typed views of the compiled-in font table on the first lookup, once in full and once
 * grouped by role. The tables do not change afterwards, so the spans and pointers handed out stay
 * valid while the program runs.
 */
#include "gui/fonts/embedded.hpp"

#include <array>
#include <vector>

namespace fonts::embedded_detail {

struct RawFace {
    const char* id;
    Role role;
    const char* family;
    uint16_t weight;
    const unsigned char* begin;
    const unsigned char* end;
};

}  // namespace fonts::embedded_detail

#include "embedded_fonts_table.inc"

namespace fonts {

namespace embedded_detail {

struct Tables {
    std::vector<EmbeddedFace> all;
    // Indexed by the Role value, Title 0 to Fallback 3. A fifth role needs a fifth slot, or
    // filling the tables would write past the end.
    std::array<std::vector<EmbeddedFace>, 4> by_role;
};

const Tables& tables() {
    static const Tables t = [] {
        Tables r;
        for (const RawFace& f : raw_faces) {
            const EmbeddedFace face{f.id, f.role, f.family, f.weight,
                                    std::span<const uint8_t>(f.begin, static_cast<size_t>(f.end - f.begin))};
            r.all.push_back(face);
            r.by_role[static_cast<size_t>(f.role)].push_back(face);
        }
        return r;
    }();
    return t;
}

}  // namespace embedded_detail

std::span<const EmbeddedFace> all_faces() { return embedded_detail::tables().all; }

std::span<const EmbeddedFace> faces(Role role) { return embedded_detail::tables().by_role[static_cast<size_t>(role)]; }

const EmbeddedFace* find_face(std::string_view id) {
    for (const EmbeddedFace& f : all_faces())
        if (f.id == id) return &f;
    return nullptr;
}

}  // namespace fonts
