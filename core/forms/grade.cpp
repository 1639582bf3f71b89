/*
 * Converts colour records to and from JSON values and tells when a grade or a set of curves is
 * close enough to doing nothing. Writers build an object key by key; readers hand form_read_record
 * a default record, the key table and a callback that picks the field by its index in that table.
 * Table order, callback order and the array form must therefore agree. Nested records take the
 * same route one level down, and the first error fails the whole read.
 */
#include "core/forms/grade.hpp"

#include <cmath>

namespace core {

// Takes the exact name or a one-member object with a null value: "gauge16mm" and {"gauge16mm":
// null} both match index 2 and give Gauge16mm. Enumerators and name table must stay in the same
// order.
FormResult<GrainGauge> grain_gauge_from_value(const JsonValue& v) {
    return form_enum_as<GrainGauge>(v, grain_gauge_names);
}

void json_value_field_wheel(JsonObject& o, std::string_view key, const Wheel& w) {
    o.set(std::string(key), w.to_value());
}
void json_value_field_grain_gauge(JsonObject& o, std::string_view key, GrainGauge g) {
    o.set(std::string(key), JsonValue(grain_gauge_name(g)));
}
void json_value_field_curve(JsonObject& o, std::string_view key, const std::vector<CurvePoint>& points) {
    o.set(std::string(key), json_array_of_pairs(points));
}

JsonValue Wheel::to_value() const {
    JsonObject o;
    o.reserve(3);
    json_value_field_f32(o, "x", x);
    json_value_field_f32(o, "y", y);
    json_value_field_f32(o, "level", level);
    return JsonValue(std::move(o));
}

// The required mask is 0, so members may be left out: {} gives three zeros, and the array [0.1]
// sets x and keeps y and level at 0. A fourth array element fails.
FormResult<Wheel> Wheel::from_value(JsonValue value) {
    return form_read_record(std::move(value), Wheel{}, keys, 0, "struct Wheel",
                            [](Wheel& w, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                float& f = i == 0 ? w.x : i == 1 ? w.y : w.level;
                                return form_set(f, form_f32_or_null(v, 0.0f));
                            });
}

JsonValue Grade::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_wheel(o, "shadows", shadows);
    json_value_field_wheel(o, "mids", mids);
    json_value_field_wheel(o, "highlights", highlights);
    json_value_field_f32(o, "grain", grain);
    json_value_field_grain_gauge(o, "grain_gauge", grain_gauge);
    json_value_field_f32(o, "grain_size", grain_size);
    json_value_field_f32(o, "glow", glow);
    json_value_field_f32(o, "halation", halation);
    json_value_field_f32(o, "halation_threshold", halation_threshold);
    return JsonValue(std::move(o));
}

FormResult<Grade> Grade::from_value(JsonValue value) {
    return form_read_record(std::move(value), Grade{}, keys, 0, "struct Grade",
                            [](Grade& g, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                // Null numbers fall back to a fresh default record, so the member
                                // initialisers stay the one source of defaults: a null grain_size
                                // reads as 1.0 and a null halation_threshold as 0.8.
                                const Grade d{};
                                switch (i) {
                                // Only plain numbers have a null fallback. A null in place of a
                                // wheel or of the gauge name is a wrong type and fails the grade.
                                case 0: return form_set(g.shadows, Wheel::from_value(std::move(v)));
                                case 1: return form_set(g.mids, Wheel::from_value(std::move(v)));
                                case 2: return form_set(g.highlights, Wheel::from_value(std::move(v)));
                                case 3: return form_set(g.grain, form_f32_or_null(v, d.grain));
                                case 4: return form_set(g.grain_gauge, grain_gauge_from_value(v));
                                case 5: return form_set(g.grain_size, form_f32_or_null(v, d.grain_size));
                                case 6: return form_set(g.glow, form_f32_or_null(v, d.glow));
                                case 7: return form_set(g.halation, form_f32_or_null(v, d.halation));
                                // Index 8, the last key. A key added to the table without its own
                                // case would also land here and overwrite halation_threshold.
                                default:
                                    return form_set(g.halation_threshold, form_f32_or_null(v, d.halation_threshold));
                                }
                            });
}

bool Grade::is_neutral() const {
    // The comparison is negated so that NaN, for which every comparison is false, counts as not
    // neutral.
    for (const Wheel* w : {&shadows, &mids, &highlights})
        if (!(std::fabs(w->x) < 0.001f && std::fabs(w->y) < 0.001f && std::fabs(w->level) < 0.001f)) return false;
    // No absolute value is taken here, so negative amounts pass as neutral too. Gauge, grain_size
    // and halation_threshold are not looked at: a grade that differs from the default only in
    // those is still neutral.
    return grain < 0.001f && glow < 0.001f && halation < 0.001f;
}

JsonValue ChromaKey::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_u8(o, "r", r);
    json_value_field_u8(o, "g", g);
    json_value_field_u8(o, "b", b);
    json_value_field_f32(o, "strength", strength);
    json_value_field_f32(o, "soft", soft);
    return JsonValue(std::move(o));
}

FormResult<ChromaKey> ChromaKey::from_value(JsonValue value) {
    return form_read_record(std::move(value), ChromaKey{}, keys, 0, "struct ChromaKey",
                            [](ChromaKey& k, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                const ChromaKey d{};
                                switch (i) {
                                // Colour channels must be integers from 0 to 255, and null fails.
                                // A channel that is left out keeps its default, so {"r": 10} gives
                                // 10, 200, 60.
                                case 0: return form_set(k.r, form_u8(v));
                                case 1: return form_set(k.g, form_u8(v));
                                case 2: return form_set(k.b, form_u8(v));
                                case 3: return form_set(k.strength, form_f32_or_null(v, d.strength));
                                default: return form_set(k.soft, form_f32_or_null(v, d.soft));
                                }
                            });
}

namespace {
// Reads one channel's list in the order given. A point with other than two numbers fails the list,
// and with it the whole Curves record; [[0, 0], [null, 1]] gives (0, 0) and (0, 1).
FormResult<std::vector<CurvePoint>> grade_curve_from_value(JsonValue&& v) {
    auto list = form_array(std::move(v), "a sequence of points");
    if (!list) return std::unexpected(std::move(list.error()));
    // A null number inside a point is one that was not finite when written; it reads as 0.
    return form_read_list<CurvePoint>(std::move(*list), [](JsonValue&& p) { return form_f32_pair(p, true); });
}
}  // namespace

JsonValue Curves::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_field_curve(o, "master", master);
    json_value_field_curve(o, "red", red);
    json_value_field_curve(o, "green", green);
    json_value_field_curve(o, "blue", blue);
    return JsonValue(std::move(o));
}

FormResult<Curves> Curves::from_value(JsonValue value) {
    return form_read_record(std::move(value), Curves{}, keys, 0, "struct Curves",
                            [](Curves& c, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                auto& list = i == 0 ? c.master : i == 1 ? c.red : i == 2 ? c.green : c.blue;
                                return form_set(list, grade_curve_from_value(std::move(v)));
                            });
}

// Tests only the listed points, each for output equal to input: (0.5, 0.5) passes, while (0.25,
// 0.3) is 0.05 apart and ends the search. A NaN coordinate also gives false, through the negated
// comparison.
bool Curves::is_identity() const {
    for (const auto* list : {&master, &red, &green, &blue})
        for (const CurvePoint& p : *list)
            if (!(std::fabs(p[0] - p[1]) < 0.001f)) return false;
    return true;
}

}  // namespace core
