/*
 * Converts parsed JSON values into numbers, text, pairs and enum positions, and builds JSON values
 * from such data. The readers check the type first and return either the result or an error text;
 * integers of all widths go through unsigned_in, single-precision numbers through narrow, and
 * enums first yield a name and then its position. The values carry no place in a text, so length
 * and variant errors use a default JsonPos. The member writers add to an object owned by the
 * caller, one member a call, so the order of calls sets the order of new keys.
 */
#include "core/forms/form_rules.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace core {

namespace form_detail {

constexpr std::string_view expect_f32 = "f32";
constexpr std::string_view expect_u8 = "u8";
constexpr std::string_view expect_pair = "a tuple of size 2";

// Words the error by how the number is held: 300 read as u8 gives "invalid value: integer `300`,
// expected u8", and -5 is shown with its sign. A value that is no integer gets the type error
// instead.
std::string out_of_range(const JsonValue& v, std::string_view expecting) {
    if (v.is_negative()) return fmt::format("invalid value: integer `{}`, expected {}", v.as_negative(), expecting);
    if (v.is_unsigned()) return fmt::format("invalid value: integer `{}`, expected {}", v.as_unsigned(), expecting);
    return json_invalid_type(v, expecting);
}

// Keeps the cast within the float range, where it is defined: 1e39 and infinity give the largest
// float, about 3.4e38. NaN fails both comparisons and stays NaN.
float narrow(double d) {
    constexpr double max = std::numeric_limits<float>::max();
    if (d > max) return std::numeric_limits<float>::max();
    if (d < -max) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

// The limit max is inclusive. Negative integers get the range error whatever max is, and a value
// that is neither kind of integer gets the type error.
FormResult<std::uint64_t> unsigned_in(const JsonValue& v, std::uint64_t max, std::string_view expecting) {
    if (v.is_unsigned()) {
        if (v.as_unsigned() > max) return std::unexpected(out_of_range(v, expecting));
        return v.as_unsigned();
    }
    if (v.is_negative()) return std::unexpected(out_of_range(v, expecting));
    return std::unexpected(json_invalid_type(v, expecting));
}

// BufferedValue -> JsonValue, refusing a key that stands twice in one object.
FormResult<JsonValue> strict_value(BufferedValue&& b) {
    // A reference into b, so that text and keys below can be moved out; b must not be used for its
    // content afterwards.
    auto& st = b.storage();
    switch (b.kind()) {
    case BufferedValue::Kind::null: return JsonValue();
    case BufferedValue::Kind::boolean: return JsonValue(std::get<bool>(st));
    case BufferedValue::Kind::unsigned_int: return JsonValue(std::get<std::uint64_t>(st));
    case BufferedValue::Kind::negative_int: return JsonValue(std::get<std::int64_t>(st));
    case BufferedValue::Kind::floating: return JsonValue(std::get<double>(st));
    case BufferedValue::Kind::string: return JsonValue(std::move(std::get<std::string>(st)));
    case BufferedValue::Kind::list: {
        JsonArray out;
        auto& list = std::get<BufferedList>(st);
        out.reserve(list.size());
        for (auto& e : list) {
            // Recurses into each element, so a doubled key deep inside a list fails the whole
            // value.
            auto v = strict_value(std::move(e));
            if (!v) return std::unexpected(std::move(v.error()));
            out.push_back(std::move(*v));
        }
        return JsonValue(std::move(out));
    }
    case BufferedValue::Kind::entries: {
        JsonObject out;
        auto& entries = std::get<BufferedEntries>(st);
        out.reserve(entries.size());
        for (auto& [k, e] : entries) {
            // Must come before set, which would replace the first value without a word. For {"a":
            // 1, "a": 2} the error names a and carries the position of the second value.
            if (out.contains(k)) return std::unexpected(json_duplicate_field(k, e.pos()));
            auto v = strict_value(std::move(e));
            if (!v) return std::unexpected(std::move(v.error()));
            // The key is moved just here, after the duplicate check and its error text are done
            // with it.
            out.set(std::move(k), std::move(*v));
        }
        return JsonValue(std::move(out));
    }
    }
    return JsonValue();
}

}  // namespace form_detail

FormResult<float> form_f32(const JsonValue& v) {
    if (auto d = v.if_double()) return form_detail::narrow(*d);
    return std::unexpected(json_invalid_type(v, form_detail::expect_f32));
}

// Null alone takes the fallback; text or another wrong type still fails in form_f32.
FormResult<float> form_f32_or_null(const JsonValue& v, float fallback) {
    if (v.is_null()) return fallback;
    return form_f32(v);
}

FormResult<double> form_f64(const JsonValue& v) {
    if (auto d = v.if_double()) return *d;
    return std::unexpected(json_invalid_type(v, json_expect_double));
}

FormResult<std::uint8_t> form_u8(const JsonValue& v) {
    // The limit makes the cast below lossless: 255 passes, 256 is an error and does not wrap to 0.
    auto u = form_detail::unsigned_in(v, 255, form_detail::expect_u8);
    if (!u) return std::unexpected(std::move(u.error()));
    return static_cast<std::uint8_t>(*u);
}

FormResult<std::uint32_t> form_u32(const JsonValue& v) {
    auto u = form_detail::unsigned_in(v, std::numeric_limits<std::uint32_t>::max(), json_expect_u32);
    if (!u) return std::unexpected(std::move(u.error()));
    return static_cast<std::uint32_t>(*u);
}

FormResult<std::uint64_t> form_u64(const JsonValue& v) {
    // With the largest possible limit the range check can't trigger for unsigned values, but
    // negative ones are still refused.
    return form_detail::unsigned_in(v, std::numeric_limits<std::uint64_t>::max(), json_expect_u64);
}

FormResult<bool> form_bool(const JsonValue& v) {
    if (v.is_bool()) return v.as_bool();
    return std::unexpected(json_invalid_type(v, json_expect_bool));
}

// Moves the text out of v on success; on a type error v is left untouched.
FormResult<std::string> form_text(JsonValue&& v) {
    if (v.is_string()) return std::move(v.as_string());
    return std::unexpected(json_invalid_type(v, json_expect_string));
}

FormResult<std::optional<std::string>> form_opt_text(JsonValue&& v) {
    // Null and empty text stay distinct: null gives no string, "" gives an optional that holds an
    // empty one.
    if (v.is_null()) return std::optional<std::string>();
    if (v.is_string()) return std::optional<std::string>(std::move(v.as_string()));
    return std::unexpected(json_invalid_type(v, json_expect_string));
}

FormResult<JsonArray> form_array(JsonValue&& v, std::string_view expecting) {
    if (v.is_array()) return std::move(v.as_array());
    return std::unexpected(json_invalid_type(v, expecting));
}

FormResult<std::vector<std::string>> form_text_list(JsonValue&& v) {
    // The list itself is checked first, so a value that is no array fails before any element is
    // looked at.
    auto list = form_array(std::move(v), json_expect_list);
    if (!list) return std::unexpected(std::move(list.error()));
    return form_read_list<std::string>(std::move(*list), [](JsonValue&& e) { return form_text(std::move(e)); });
}

FormResult<std::array<double, 2>> form_f64_pair(const JsonValue& v) {
    const JsonArray* list = v.if_array();
    if (!list) return std::unexpected(json_invalid_type(v, form_detail::expect_pair));
    std::array<double, 2> out{};
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Elements are read before the surplus is noticed: [1, 2, 3] fails with length 3, but [1,
        // "x", 3] fails on "x" first. The test also keeps out[i] within its two places.
        if (i == 2) return std::unexpected(json_invalid_length(list->size(), form_detail::expect_pair, JsonPos{}));
        auto d = form_f64((*list)[i]);
        if (!d) return std::unexpected(std::move(d.error()));
        out[i] = *d;
    }
    // Catches lists of none or one, which the loop accepts without complaint.
    if (list->size() < 2)
        return std::unexpected(json_invalid_length(list->size(), form_detail::expect_pair, JsonPos{}));
    return out;
}

FormResult<std::array<float, 2>> form_f32_pair(const JsonValue& v, bool null_is_zero) {
    const JsonArray* list = v.if_array();
    if (!list) return std::unexpected(json_invalid_type(v, form_detail::expect_pair));
    std::array<float, 2> out{};
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i == 2) return std::unexpected(json_invalid_length(list->size(), form_detail::expect_pair, JsonPos{}));
        // With null_is_zero, [null, 2] reads as {0, 2}; without it, each element goes to form_f32
        // as it is.
        auto f = null_is_zero ? form_f32_or_null((*list)[i], 0.0f) : form_f32((*list)[i]);
        if (!f) return std::unexpected(std::move(f.error()));
        out[i] = *f;
    }
    if (list->size() < 2)
        return std::unexpected(json_invalid_length(list->size(), form_detail::expect_pair, JsonPos{}));
    return out;
}

// Exact comparison from the front, so the position is that of the first match: "b" in {"a", "b"}
// gives 1. Callers that cast it to an enum depend on the order of names.
FormResult<std::size_t> form_enum_from_name(std::string_view name, std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    return std::unexpected(json_unknown_variant(name, names, JsonPos{}));
}

// Takes "a" and {"a": null} alike and returns a copy of the name. {} and objects with two or more
// members fail on the count, {"a": 1} on its payload.
FormResult<std::string> form_enum_name(const JsonValue& v) {
    if (const std::string* s = v.if_string()) return *s;
    if (const JsonObject* o = v.if_object()) {
        if (o->size() != 1)
            return std::unexpected(
                fmt::format("invalid value: map of {} entries, expected map with a single key", o->size()));
        // Index 0 exists because the size was just checked to be 1.
        const auto& [name, payload] = o->at_index(0);
        if (!payload.is_null()) return std::unexpected(json_invalid_type(payload, "unit variant"));
        return name;
    }
    return std::unexpected(json_invalid_type(v, json_expect_variant));
}

FormResult<std::size_t> form_enum(const JsonValue& v, std::span<const std::string_view> names) {
    auto name = form_enum_name(v);
    if (!name) return std::unexpected(std::move(name.error()));
    return form_enum_from_name(*name, names);
}

void json_value_entry_string(JsonObject& o, std::string_view key, std::string_view s) {
    o.set(std::string(key), JsonValue(s));
}
void json_value_entry_f64(JsonObject& o, std::string_view key, double d) { o.set(std::string(key), JsonValue(d)); }
void json_value_entry_opt_string(JsonObject& o, std::string_view key, const std::optional<std::string>& s) {
    // None is written as null and the key is kept, which form_opt_text reads back as none.
    o.set(std::string(key), s ? JsonValue(*s) : JsonValue());
}
void json_value_field_f32(JsonObject& o, std::string_view key, float f) { o.set(std::string(key), JsonValue(f)); }
void json_value_field_bool(JsonObject& o, std::string_view key, bool b) { o.set(std::string(key), JsonValue(b)); }
void json_value_field_u8(JsonObject& o, std::string_view key, std::uint8_t u) {
    // Widened so that the number is held as an unsigned integer, the kind form_u8 accepts.
    o.set(std::string(key), JsonValue(static_cast<std::uint64_t>(u)));
}
void json_value_field_u64(JsonObject& o, std::string_view key, std::uint64_t u) {
    o.set(std::string(key), JsonValue(u));
}
void json_value_field_opt_str(JsonObject& o, std::string_view key, const std::optional<std::string>& s) {
    json_value_entry_opt_string(o, key, s);
}
void json_value_field_text(JsonObject& o, std::string_view key, std::string_view s) {
    json_value_entry_string(o, key, s);
}
void json_value_field_rating(JsonObject& o, std::string_view key, std::optional<std::uint8_t> rating) {
    // Tests for presence, so a rating of 0 is written as the number 0 and a missing one as null.
    o.set(std::string(key), rating ? JsonValue(static_cast<std::uint64_t>(*rating)) : JsonValue());
}
void json_value_field_str_list(JsonObject& o, std::string_view key, std::span<const std::string> list) {
    o.set(std::string(key), json_array_from_list(list));
}
void json_value_field_effect_opt(JsonObject& o, std::string_view key, std::optional<float> f) {
    // An effect of 0.0 is still a number here; null stands for none.
    o.set(std::string(key), f ? JsonValue(*f) : JsonValue());
}

JsonValue json_array_of_pairs(std::span<const std::array<float, 2>> points) {
    JsonArray out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.push_back(form_number_tuple({static_cast<double>(p[0]), static_cast<double>(p[1])}));
    return JsonValue(std::move(out));
}

JsonValue form_number_tuple(std::initializer_list<double> numbers) {
    JsonArray out;
    out.reserve(numbers.size());
    for (double d : numbers) out.emplace_back(d);
    return JsonValue(std::move(out));
}

JsonValue json_array_of_f32(std::span<const float> list) {
    JsonArray out;
    out.reserve(list.size());
    // Handed over as a float, unlike the pairs above, which are widened to double first.
    for (float f : list) out.push_back(JsonValue(f));
    return JsonValue(std::move(out));
}

JsonValue json_array_from_list(std::span<const std::string> list) {
    JsonArray out;
    out.reserve(list.size());
    // Copies each string, so the caller's list stays usable; an empty list gives an empty array,
    // not null.
    for (const auto& s : list) out.push_back(JsonValue(s));
    return JsonValue(std::move(out));
}

}  // namespace core
