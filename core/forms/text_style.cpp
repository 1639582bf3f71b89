/*
 * Converts text styles and titles to and from JSON. Reading has two parallel paths: from_value
 * takes an already parsed value, and from_json pulls straight from a reader. Both hand a key table
 * to a shared record reader, which calls back with a field's index, and a switch stores that
 * field. Titles nest a style and use the style's reader of the same path. Merging a patch goes
 * through the written form, so to_value and from_value have to agree on every key.
 */
#include "core/forms/text_style.hpp"

#include "core/forms/doc_reader.hpp"

namespace core {

// The four enums are read by name from the same tables that the reader versions below use, so both
// paths accept the same spellings. A new enumerator needs its name in the table.
FormResult<Anim> anim_from_value(const JsonValue& v) { return form_enum_as<Anim>(v, anim_names); }
FormResult<Loop> loop_from_value(const JsonValue& v) { return form_enum_as<Loop>(v, loop_names); }
FormResult<Accent> accent_from_value(const JsonValue& v) { return form_enum_as<Accent>(v, accent_names); }
FormResult<StyleShape> style_shape_from_value(const JsonValue& v) {
    return form_enum_as<StyleShape>(v, style_shape_names);
}

FormResult<Anim> anim_from_json(JsonReader& r) { return doc_enum<Anim>(r, anim_names); }
FormResult<Loop> loop_from_json(JsonReader& r) { return doc_enum<Loop>(r, loop_names); }
FormResult<Accent> accent_from_json(JsonReader& r) { return doc_enum<Accent>(r, accent_names); }
FormResult<StyleShape> style_shape_from_json(JsonReader& r) { return doc_enum<StyleShape>(r, style_shape_names); }

// The label's position is cast straight to the enum, so anim_labels has to list its entries in
// enumerator order. The match is exact, including case, and an unknown label gives none.
std::optional<Anim> anim_find_by_label(std::string_view label) {
    for (std::size_t i = 0; i < anim_labels.size(); ++i)
        if (anim_labels[i] == label) return static_cast<Anim>(i);
    return std::nullopt;
}

// A linear search that returns keys.size() for a key that is not in the table, so the result must
// be checked before it is used as an index.
std::size_t TextStyle::field_index(std::string_view key) {
    std::size_t i = 0;
    while (i < keys.size() && keys[i] != key) ++i;
    return i;
}

// Only "hl" and "hlbox" are told apart; every other role, the empty one included, sets the
// background.
void TextStyle::set_colour_by_role(std::string_view role, std::string colour) {
    if (role == "hl") highlight = std::move(colour);
    else if (role == "hlbox") highlight_box = std::move(colour);
    else background = std::move(colour);
}

// Starts from the default style and changes only the size and the capitals, so later changes to
// the other defaults show up here as well.
TextStyle TextStyle::uppercase_default() {
    TextStyle s;
    s.size = 0.044f;
    s.uppercase = true;
    return s;
}

// Writes the fields in the order of the indices that from_value switches on. Enums go out as their
// names, not their numbers, because the readers look them up by name. A field left out here would
// be lost in merge_json, which reads this value back.
JsonValue TextStyle::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_entry_string(o, "font", font);
    json_value_field_f32(o, "size", size);
    json_value_entry_string(o, "color", color);
    json_value_field_opt_str(o, "background", background);
    json_value_field_bool(o, "outline", outline);
    json_value_field_bool(o, "shadow", shadow);
    json_value_field_bool(o, "uppercase", uppercase);
    o.set("animIn", JsonValue(anim_name(anim_in)));
    o.set("animOut", JsonValue(anim_name(anim_out)));
    json_value_field_opt_str(o, "highlight", highlight);
    json_value_field_opt_str(o, "highlightBox", highlight_box);
    o.set("motion", JsonValue(loop_name(motion)));
    o.set("accent", JsonValue(accent_name(accent)));
    json_value_field_opt_str(o, "accentColor", accent_color);
    o.set("shape", JsonValue(style_shape_name(shape)));
    json_value_field_f32(o, "boxMin", box_min);
    json_value_field_line(o, line);
    json_value_field_bool(o, "paper", paper);
    json_value_field_graphic(o, graphic);
    json_value_field_f32(o, "letterSpacing", letter_spacing);
    return JsonValue(std::move(o));
}

// Starts from a default TextStyle and overwrites fields as they are met. The mask is 0, so no key
// has its bit set, unlike the mask Title passes. The element count in the message has to follow
// the number of keys.
FormResult<TextStyle> TextStyle::from_value(JsonValue value) {
    return form_read_record(std::move(value), TextStyle{}, keys, 0, "struct TextStyle with 20 elements",
                            [](TextStyle& s, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                // The numbers are positions in keys. Reordering or inserting a key
                                // means renumbering this switch and the one in from_json together;
                                // otherwise a value lands in the wrong field.
                                switch (i) {
                                case 0: return form_set(s.font, form_text(std::move(v)));
                                case 1: return form_set(s.size, form_f32(v));
                                case 2: return form_set(s.color, form_text(std::move(v)));
                                // Optional texts go through form_opt_text, unlike font and color,
                                // which are plain strings and always hold a text.
                                case 3: return form_set(s.background, form_opt_text(std::move(v)));
                                case 4: return form_set(s.outline, form_bool(v));
                                case 5: return form_set(s.shadow, form_bool(v));
                                case 6: return form_set(s.uppercase, form_bool(v));
                                case 7: return form_set(s.anim_in, anim_from_value(v));
                                case 8: return form_set(s.anim_out, anim_from_value(v));
                                case 9: return form_set(s.highlight, form_opt_text(std::move(v)));
                                case 10: return form_set(s.highlight_box, form_opt_text(std::move(v)));
                                case 11: return form_set(s.motion, loop_from_value(v));
                                case 12: return form_set(s.accent, accent_from_value(v));
                                case 13: return form_set(s.accent_color, form_opt_text(std::move(v)));
                                case 14: return form_set(s.shape, style_shape_from_value(v));
                                case 15: return form_set(s.box_min, form_f32(v));
                                case 16: return form_set(s.line, line_shape_opt_from_value(std::move(v)));
                                case 17: return form_set(s.paper, form_bool(v));
                                case 18: return form_set(s.graphic, graphic_opt_from_value(std::move(v)));
                                // Stands for index 19, the last key. A further key needs its own
                                // case, or its value would be stored as letter spacing.
                                default: return form_set(s.letter_spacing, form_f32(v));
                                }
                            });
}

// Reads the same record as from_value without building a JsonValue first. The callback takes each
// field's value off the reader itself, so the order of calls follows the document, not the order
// of the cases.
FormResult<TextStyle> TextStyle::from_json(JsonReader& r) {
    TextStyle s;
    auto read = doc_read_record(r, "struct TextStyle", keys, 0, "struct TextStyle with 20 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    // Same numbering as in from_value; the two have to stay in
                                    // step, field by field.
                                    switch (i) {
                                    case 0: return doc_set(s.font, r.read_string());
                                    case 1: return doc_set(s.size, doc_f32(r));
                                    case 2: return doc_set(s.color, r.read_string());
                                    case 3: return doc_set(s.background, doc_opt_text(r));
                                    case 4: return doc_set(s.outline, r.read_bool());
                                    case 5: return doc_set(s.shadow, r.read_bool());
                                    case 6: return doc_set(s.uppercase, r.read_bool());
                                    case 7: return doc_set(s.anim_in, anim_from_json(r));
                                    case 8: return doc_set(s.anim_out, anim_from_json(r));
                                    case 9: return doc_set(s.highlight, doc_opt_text(r));
                                    case 10: return doc_set(s.highlight_box, doc_opt_text(r));
                                    case 11: return doc_set(s.motion, loop_from_json(r));
                                    case 12: return doc_set(s.accent, accent_from_json(r));
                                    case 13: return doc_set(s.accent_color, doc_opt_text(r));
                                    case 14: return doc_set(s.shape, style_shape_from_json(r));
                                    case 15: return doc_set(s.box_min, doc_f32(r));
                                    case 16: return doc_set(s.line, optional_line_shape_from_json(r));
                                    case 17: return doc_set(s.paper, r.read_bool());
                                    case 18: return doc_set(s.graphic, optional_graphic_from_json(r));
                                    default: return doc_set(s.letter_spacing, doc_f32(r));
                                    }
                                });
    // On failure the partly filled style is dropped and only the error leaves the function.
    if (!read) return std::unexpected(std::move(read.error()));
    return s;
}

JsonValue TextStyle::to_value_opt(const TextStyle& style) { return style.to_value(); }

// Lays the patch's top-level members over the written base and reads the result back as a style. A
// patch of {"size": 0.06} changes the size and leaves the other fields as base had them. Members
// are replaced whole, so a patch for "line" or "graphic" has to carry the complete value, not just
// the part that differs.
TextStyle TextStyle::merge_json(TextStyle base, const JsonValue& patch) {
    JsonValue written = base.to_value();
    // A patch that is not an object adds nothing, and the result is base after one write and read.
    if (const JsonObject* members = patch.if_object())
        for (const auto& [key, value] : *members) written.as_object().set(key, value);
    auto read = from_value(std::move(written));
    // One member that cannot be read fails the whole record, and the caller then gets the default
    // style, not base.
    return read ? std::move(*read) : TextStyle{};
}

// Like the style's lookup, gives keys.size() for an unknown key.
std::size_t Title::field_index(std::string_view key) {
    std::size_t i = 0;
    while (i < keys.size() && keys[i] != key) ++i;
    return i;
}

FormResult<Title> Title::from_value(JsonValue value) {
    // The mask has bits 0 to 3 set, for text, start, duration and y, and leaves bit 4, the style,
    // clear. The Title{} passed in supplies the default style that stays when no style is read.
    return form_read_record(std::move(value), Title{}, keys, 0b01111, "struct Title with 5 elements",
                            [](Title& t, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(t.text, form_text(std::move(v)));
                                case 1: return form_set(t.start, form_f64(v));
                                // Times and y are read as doubles, whereas the style's sizes are
                                // floats.
                                case 2: return form_set(t.duration, form_f64(v));
                                case 3: return form_set(t.y, form_f64(v));
                                // Index 4, the style. The nested object goes through the style's
                                // own reader, so an error inside it fails the title too.
                                default: return form_set(t.style, TextStyle::from_value(std::move(v)));
                                }
                            });
}

// The mask and the numbering match from_value, so both paths apply the same rules to a title's
// keys.
FormResult<Title> Title::from_json(JsonReader& r) {
    Title t;
    auto read = doc_read_record(r, "struct Title", keys, 0b01111, "struct Title with 5 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(t.text, r.read_string());
                                    case 1: return doc_set(t.start, r.read_double());
                                    case 2: return doc_set(t.duration, r.read_double());
                                    case 3: return doc_set(t.y, r.read_double());
                                    // The style is read in place from the same reader, which has
                                    // to stand after the nested value when the next key is read.
                                    default: return doc_set(t.style, TextStyle::from_json(r));
                                    }
                                });
    if (!read) return std::unexpected(std::move(read.error()));
    return t;
}

// Elements are moved into Title::from_value one by one, so the array is used up by the call.
FormResult<std::vector<Title>> Title::list_from_values(JsonArray elements) {
    return form_read_list<Title>(std::move(elements), [](JsonValue&& e) { return Title::from_value(std::move(e)); });
}

// Titles are collected in document order, and an empty list gives an empty vector. A title that
// fails passes its error out through the callback.
FormResult<std::vector<Title>> Title::list_from_json(JsonReader& r) {
    std::vector<Title> out;
    auto list = doc_read_list(r, "a sequence of titles", [&]() -> FormResult<void> {
        auto t = Title::from_json(r);
        if (!t) return std::unexpected(std::move(t.error()));
        out.push_back(std::move(*t));
        return {};
    });
    // Titles read before the failure are discarded with out, so the caller sees either the full
    // list or an error.
    if (!list) return std::unexpected(std::move(list.error()));
    return out;
}

}  // namespace core
