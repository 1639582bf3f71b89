/*
 * Turns the brand kit's corner names into LogoCorner and back; spellings stand in pairs, so
 * halving the matched index gives the corner, as "bottomLeft" at index 5 gives 2, BottomLeft.
 */
#include "core/forms/logo_corner.hpp"

#include "core/forms/doc_reader.hpp"

namespace core {

FormResult<LogoCorner> logo_corner_parse(std::string_view name) {
    auto i = form_enum_from_name(name, logo_corner_spellings);
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<LogoCorner>(*i / 2);
}

FormResult<LogoCorner> logo_corner_from_json(JsonReader& r) {
    auto i = doc_read_enum(r, logo_corner_spellings);
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<LogoCorner>(*i / 2);
}

void json_text_field_logo_corner(JsonWriter& w, LogoCorner c) { w.member_string("logoCorner", logo_corner_name(c)); }

}  // namespace core
