#pragma once
// Rules every record kept as a JSON value follows (clip extras, text styles, templates, catalog items):
// the value readers of each field type, the enum rule (a name, or a one-member object whose value is
// null), the object and array forms of a record, the value writers, and reading a record from JSON
// text with repeated keys refused.
//
// Readers take the value they read by value (callers that keep their tree pass a copy) and return
// the record or one sentence. Writers never fail. Everything is a plain function of its input.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace core {

template <class T>
using FormResult = std::expected<T, std::string>;

// ---------------------------------------------------------------------------------------------
// Field values.

// Any JSON number as the nearest single-precision value, sign kept. A magnitude beyond the float
// range is clamped to the largest finite float, so what is read can always be written and read again.
[[nodiscard]] FormResult<float> form_f32(const JsonValue& v);
// As form_f32, but null reads as `fallback`: the writer puts null where a number was not finite, and
// a record kept in a clip's extras must not become unreadable because of one such number.
[[nodiscard]] FormResult<float> form_f32_or_null(const JsonValue& v, float fallback);
// Any JSON number as the nearest double.
[[nodiscard]] FormResult<double> form_f64(const JsonValue& v);
// JSON integers (never a number read as a double) within the type's range.
[[nodiscard]] FormResult<std::uint8_t> form_u8(const JsonValue& v);
[[nodiscard]] FormResult<std::uint32_t> form_u32(const JsonValue& v);
[[nodiscard]] FormResult<std::uint64_t> form_u64(const JsonValue& v);
[[nodiscard]] FormResult<bool> form_bool(const JsonValue& v);
// A JSON string; the text is moved out of the value.
[[nodiscard]] FormResult<std::string> form_text(JsonValue&& v);
// Null reads as unset; else a JSON string.
[[nodiscard]] FormResult<std::optional<std::string>> form_opt_text(JsonValue&& v);
// A JSON array of strings.
[[nodiscard]] FormResult<std::vector<std::string>> form_text_list(JsonValue&& v);
// The elements of a JSON array (moved out), or the wrong-type error.
[[nodiscard]] FormResult<JsonArray> form_array(JsonValue&& v, std::string_view expecting);
// An array of exactly N numbers; fewer or more fail with a wrong-length error.
[[nodiscard]] FormResult<std::array<double, 2>> form_f64_pair(const JsonValue& v);
[[nodiscard]] FormResult<std::array<float, 2>> form_f32_pair(const JsonValue& v, bool null_is_zero);

// ---------------------------------------------------------------------------------------------
// Enumerations without data.

// The variant whose name equals `name` byte for byte, or the unknown-variant error listing `names`.
[[nodiscard]] FormResult<std::size_t> form_enum_from_name(std::string_view name,
                                                          std::span<const std::string_view> names);
// A name string, or an object of exactly one member whose key is the name and whose value is null.
// An object of another size, or a member value other than null, fails; so does any other kind.
[[nodiscard]] FormResult<std::string> form_enum_name(const JsonValue& v);
[[nodiscard]] FormResult<std::size_t> form_enum(const JsonValue& v, std::span<const std::string_view> names);

// ---------------------------------------------------------------------------------------------
// Records: object form and array form.

// Bit i set: field i has no default (missing it fails).
using FormRequired = std::uint64_t;

// Reads a record given as an object or an array. `record` starts as the default record. Object:
// members whose key equals keys[i] are handed to read_field(record, i, value); other members are
// skipped; at the end the first required field not met fails (in key order). Array: element i is
// field i; a short array leaves the rest at their defaults unless one of them is required (wrong
// length); an element beyond the last field fails. Any other kind fails with a wrong-type error.
template <class R, class F>
[[nodiscard]] FormResult<R> form_read_record(JsonValue&& value, R record, std::span<const std::string_view> keys,
                                             FormRequired required, std::string_view expecting, F&& read_field) {
    const std::size_t n = keys.size();
    if (JsonObject* obj = value.if_object()) {
        std::uint64_t seen = 0;
        for (auto& [key, v] : *obj) {
            std::size_t i = 0;
            while (i < n && keys[i] != key) ++i;
            if (i == n) continue;
            if (seen & (std::uint64_t{1} << i)) return std::unexpected(json_duplicate_field(keys[i], JsonPos{}));
            seen |= std::uint64_t{1} << i;
            FormResult<void> r = read_field(record, i, std::move(v));
            if (!r) return std::unexpected(std::move(r.error()));
        }
        for (std::size_t i = 0; i < n; ++i)
            if ((required & (std::uint64_t{1} << i)) && !(seen & (std::uint64_t{1} << i)))
                return std::unexpected(json_missing_field(keys[i], JsonPos{}));
        return record;
    }
    if (value.is_array()) {
        JsonArray& list = value.as_array();
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count && i < n; ++i) {
            FormResult<void> r = read_field(record, i, std::move(list[i]));
            if (!r) return std::unexpected(std::move(r.error()));
        }
        if (count > n) return std::unexpected(json_invalid_length(count, expecting, JsonPos{}));
        for (std::size_t i = count; i < n; ++i)
            if (required & (std::uint64_t{1} << i))
                return std::unexpected(json_invalid_length(count, expecting, JsonPos{}));
        return record;
    }
    return std::unexpected(json_invalid_type(value, expecting));
}

// Reads each element of a list with `read_one`; the first failure fails the list.
template <class T, class F>
[[nodiscard]] FormResult<std::vector<T>> form_read_list(JsonArray&& elements, F&& read_one) {
    std::vector<T> out;
    out.reserve(elements.size());
    for (JsonValue& e : elements) {
        FormResult<T> r = read_one(std::move(e));
        if (!r) return std::unexpected(std::move(r.error()));
        out.push_back(std::move(*r));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Reading from JSON text. A record read straight from text refuses a key written twice (a value
// tree would keep the last one); anything else follows the value rules.

// ---------------------------------------------------------------------------------------------
// Value writers: each stores one field under its key (in place when present, else appended).

void json_value_entry_string(JsonObject& o, std::string_view key, std::string_view s);
void json_value_entry_f64(JsonObject& o, std::string_view key, double d);  // non-finite: null
void json_value_entry_opt_string(JsonObject& o, std::string_view key, const std::optional<std::string>& s);
void json_value_field_f32(JsonObject& o, std::string_view key, float f);  // exact widening; non-finite: null
void json_value_field_bool(JsonObject& o, std::string_view key, bool b);
void json_value_field_u8(JsonObject& o, std::string_view key, std::uint8_t u);
void json_value_field_u64(JsonObject& o, std::string_view key, std::uint64_t u);
void json_value_field_opt_str(JsonObject& o, std::string_view key, const std::optional<std::string>& s);
// A text that is not optional: the same insert as json_value_entry_string.
void json_value_field_text(JsonObject& o, std::string_view key, std::string_view s);
// An optional whole number 0-255: a non-negative integer when present, null when none.
void json_value_field_rating(JsonObject& o, std::string_view key, std::optional<std::uint8_t> rating);
void json_value_field_str_list(JsonObject& o, std::string_view key, std::span<const std::string> list);
void json_value_field_effect_opt(JsonObject& o, std::string_view key, std::optional<float> f);
// A list of pairs of single-precision floats as an array of two-number arrays.
[[nodiscard]] JsonValue json_array_of_pairs(std::span<const std::array<float, 2>> points);
// An array of numbers (doubles; non-finite ones as null).
[[nodiscard]] JsonValue form_number_tuple(std::initializer_list<double> numbers);
[[nodiscard]] JsonValue json_array_of_f32(std::span<const float> list);
[[nodiscard]] JsonValue json_array_from_list(std::span<const std::string> list);

}  // namespace core

namespace core {

// A data-less enumeration by its name table (variant i has names[i]).
template <class E, std::size_t N>
[[nodiscard]] FormResult<E> form_enum_as(const JsonValue& v, const std::array<std::string_view, N>& names) {
    auto i = form_enum(v, names);
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<E>(*i);
}

template <class E, std::size_t N>
[[nodiscard]] FormResult<E> form_enum_named(std::string_view name, const std::array<std::string_view, N>& names) {
    auto i = form_enum_from_name(name, names);
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<E>(*i);
}

template <class E, std::size_t N>
[[nodiscard]] constexpr std::string_view form_enum_text(E e, const std::array<std::string_view, N>& names) {
    return names[static_cast<std::size_t>(e)];
}

// Stores a field read by `read` into `out`, or passes its error on.
template <class T, class U>
[[nodiscard]] FormResult<void> form_set(T& out, FormResult<U>&& read) {
    if (!read) return std::unexpected(std::move(read.error()));
    out = std::move(*read);
    return {};
}

}  // namespace core
