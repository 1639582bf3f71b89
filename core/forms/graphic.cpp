/*
 * Converts drawing records to and from JSON, with two readers for lines and graphics: from_value
 * walks a value tree, from_json pulls straight from a JsonReader. Both fill a default record
 * through a switch on the field's index in the key table, so a change to a table has to be
 * repeated in both switches and in to_value. Diagrams have the value reader only. The optional
 * wrappers turn null into an empty optional before handing anything else to the record reader.
 */
#include "core/forms/graphic.hpp"

#include "core/forms/doc_reader.hpp"

namespace core {

JsonValue LineShape::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_f32(o, "dx", dx);
    json_value_field_f32(o, "dy", dy);
    json_value_field_f32(o, "bend", bend);
    json_value_field_bool(o, "dashed", dashed);
    json_value_field_bool(o, "head", head);
    return JsonValue(std::move(o));
}

// Bits 0 to 4 of the mask make all five keys required, so {"dx": 1} fails on dy, the first missing
// key in table order, and an array of four elements fails with a wrong length.
FormResult<LineShape> LineShape::from_value(JsonValue value) {
    return form_read_record(std::move(value), LineShape{}, keys, 0b11111, "struct LineShape with 5 elements",
                            [](LineShape& l, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                // Numbers are read with form_f32, which has no null fallback,
                                // unlike those of the colour records.
                                case 0: return form_set(l.dx, form_f32(v));
                                case 1: return form_set(l.dy, form_f32(v));
                                case 2: return form_set(l.bend, form_f32(v));
                                case 3: return form_set(l.dashed, form_bool(v));
                                default: return form_set(l.head, form_bool(v));
                                }
                            });
}

// Fields are read from r inside the callback while doc_read_record works through the same reader,
// so each case has to read the one value that belongs to its key.
FormResult<LineShape> LineShape::from_json(JsonReader& r) {
    LineShape l;
    auto read = doc_read_record(r, "struct LineShape", keys, 0b11111, "struct LineShape with 5 elements",
                                [&](std::size_t i) -> JsonResult<void> {
                                    switch (i) {
                                    case 0: return doc_set(l.dx, doc_f32(r));
                                    case 1: return doc_set(l.dy, doc_f32(r));
                                    case 2: return doc_set(l.bend, doc_f32(r));
                                    case 3: return doc_set(l.dashed, r.read_bool());
                                    default: return doc_set(l.head, r.read_bool());
                                    }
                                });
    // On failure the partly filled record is dropped and only the error goes back to the caller.
    if (!read) return std::unexpected(std::move(read.error()));
    return l;
}

// "star" and {"star": null} both match index 4 and give GKind::Star; names are compared byte for
// byte.
FormResult<GKind> gkind_from_value(const JsonValue& v) { return form_enum_as<GKind>(v, gkind_names); }
FormResult<GKind> gkind_from_json(JsonReader& r) { return doc_enum<GKind>(r, gkind_names); }

JsonValue Graphic::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    // The name is looked up by the enumerator's numeric value with no range check, so kind must
    // hold one of the declared enumerators.
    o.set("kind", JsonValue(gkind_name(kind)));
    json_value_field_f32(o, "w", w);
    json_value_field_f32(o, "h", h);
    json_value_field_f32(o, "dx", dx);
    json_value_field_f32(o, "dy", dy);
    json_value_field_f32(o, "bend", bend);
    // An unset fill is written out rather than left out, because a missing key would read back as
    // the default colour instead of no fill.
    json_value_field_opt_str(o, "fill", fill);
    json_value_field_opt_str(o, "stroke", stroke);
    json_value_field_f32(o, "thick", thick);
    json_value_field_f32(o, "round", round);
    json_value_field_bool(o, "dashed", dashed);
    json_value_field_bool(o, "headStart", head_start);
    json_value_field_bool(o, "headEnd", head_end);
    json_value_field_bool(o, "count", count);
    // Rotation is not among the keys. A graphic turned by 30 degrees reads back with rotation 0,
    // and operator==, which compares every member, then finds the two different.
    return JsonValue(std::move(o));
}

// No key is required: {} gives the default rectangle, 0.3 by 0.12. Unknown object members are
// skipped, but a fifteenth array element fails.
FormResult<Graphic> Graphic::from_value(JsonValue value) {
    return form_read_record(std::move(value), Graphic{}, keys, 0, "struct Graphic",
                            [](Graphic& g, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(g.kind, gkind_from_value(v));
                                case 1: return form_set(g.w, form_f32(v));
                                case 2: return form_set(g.h, form_f32(v));
                                case 3: return form_set(g.dx, form_f32(v));
                                case 4: return form_set(g.dy, form_f32(v));
                                case 5: return form_set(g.bend, form_f32(v));
                                // Three outcomes for fill: a missing key keeps the default
                                // "#E8852B", null clears it, and a string replaces it. For stroke,
                                // missing and null both leave it unset.
                                case 6: return form_set(g.fill, form_opt_text(std::move(v)));
                                case 7: return form_set(g.stroke, form_opt_text(std::move(v)));
                                case 8: return form_set(g.thick, form_f32(v));
                                case 9: return form_set(g.round, form_f32(v));
                                case 10: return form_set(g.dashed, form_bool(v));
                                case 11: return form_set(g.head_start, form_bool(v));
                                case 12: return form_set(g.head_end, form_bool(v));
                                // Takes index 13, the last key, and would also catch any index
                                // that lacks a case.
                                default: return form_set(g.count, form_bool(v));
                                }
                            });
}

FormResult<Graphic> Graphic::from_json(JsonReader& r) {
    Graphic g;
    // The indices must mean the same fields as in from_value, since both switches follow the one
    // key table.
    auto read = doc_read_record(r, "struct Graphic", keys, 0, "struct Graphic", [&](std::size_t i) -> JsonResult<void> {
        switch (i) {
        case 0: return doc_set(g.kind, gkind_from_json(r));
        case 1: return doc_set(g.w, doc_f32(r));
        case 2: return doc_set(g.h, doc_f32(r));
        case 3: return doc_set(g.dx, doc_f32(r));
        case 4: return doc_set(g.dy, doc_f32(r));
        case 5: return doc_set(g.bend, doc_f32(r));
        case 6: return doc_set(g.fill, doc_opt_text(r));
        case 7: return doc_set(g.stroke, doc_opt_text(r));
        case 8: return doc_set(g.thick, doc_f32(r));
        case 9: return doc_set(g.round, doc_f32(r));
        case 10: return doc_set(g.dashed, r.read_bool());
        case 11: return doc_set(g.head_start, r.read_bool());
        case 12: return doc_set(g.head_end, r.read_bool());
        default: return doc_set(g.count, r.read_bool());
        }
    });
    if (!read) return std::unexpected(std::move(read.error()));
    return g;
}

// Linear search that returns keys.size() when nothing matches: "h" gives 2, "headEnd" gives 12 and
// "rotation" gives 14. Callers must test for 14 before using the result as an index into keys.
std::size_t Graphic::field_index(std::string_view key) {
    std::size_t i = 0;
    while (i < keys.size() && keys[i] != key) ++i;
    return i;
}

FormResult<std::optional<LineShape>> optional_line_shape_from_json(JsonReader& r) {
    // The null test has to come first, because LineShape::from_json expects a record and would
    // fail on null.
    if (r.take_null()) return std::optional<LineShape>();
    auto l = LineShape::from_json(r);
    if (!l) return std::unexpected(std::move(l.error()));
    return std::optional<LineShape>(*l);
}

FormResult<std::optional<Graphic>> optional_graphic_from_json(JsonReader& r) {
    if (r.take_null()) return std::optional<Graphic>();
    auto g = Graphic::from_json(r);
    if (!g) return std::unexpected(std::move(g.error()));
    // The graphic is moved because it may own the fill and stroke strings; a LineShape holds only
    // numbers and flags, so copying it costs little.
    return std::optional<Graphic>(std::move(*g));
}

FormResult<DiagramKind> diagram_kind_from_value(const JsonValue& v) {
    return form_enum_as<DiagramKind>(v, diagram_kind_names);
}

JsonValue Diagram::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    o.set("kind", JsonValue(diagram_kind_name(kind)));
    json_value_field_str_list(o, "texts", texts);
    json_value_field_str_list(o, "labels", labels);
    json_value_field_u64(o, "palette", palette);
    json_value_field_bool(o, "paper", paper);
    return JsonValue(std::move(o));
}

// All keys are optional, and the lengths of texts and labels are not compared with each other or
// with what the kind might call for.
FormResult<Diagram> Diagram::from_value(JsonValue value) {
    return form_read_record(std::move(value), Diagram{}, keys, 0, "struct Diagram",
                            [](Diagram& d, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(d.kind, diagram_kind_from_value(v));
                                case 1: return form_set(d.texts, form_text_list(std::move(v)));
                                case 2: return form_set(d.labels, form_text_list(std::move(v)));
                                // Any non-negative integer that fits 64 bits is accepted and kept
                                // as it is; no upper limit on palette is applied here.
                                case 3: return form_set(d.palette, form_u64(v));
                                default: return form_set(d.paper, form_bool(v));
                                }
                            });
}

FormResult<std::optional<LineShape>> line_shape_opt_from_value(JsonValue value) {
    // Only a null value means no line. An empty object goes on to LineShape::from_value and fails,
    // since all its keys are required, whereas graphic_opt_from_value turns an empty object into a
    // default Graphic.
    if (value.is_null()) return std::optional<LineShape>();
    auto l = LineShape::from_value(std::move(value));
    if (!l) return std::unexpected(std::move(l.error()));
    return std::optional<LineShape>(*l);
}

FormResult<std::optional<Graphic>> graphic_opt_from_value(JsonValue value) {
    if (value.is_null()) return std::optional<Graphic>();
    auto g = Graphic::from_value(std::move(value));
    if (!g) return std::unexpected(std::move(g.error()));
    return std::optional<Graphic>(std::move(*g));
}

// The key is fixed to "line" and is set even when there is no line, so a value left in o from an
// earlier write cannot survive. The graphic writer below does the same under "graphic".
void json_value_field_line(JsonObject& o, const std::optional<LineShape>& line) {
    o.set("line", line ? line->to_value() : JsonValue());
}
void json_value_field_graphic(JsonObject& o, const std::optional<Graphic>& graphic) {
    o.set("graphic", graphic ? graphic->to_value() : JsonValue());
}

}  // namespace core
