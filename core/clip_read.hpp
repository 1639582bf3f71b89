#pragma once
// Internal helpers shared by the clip record readers (not for use outside the clip files).

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json.hpp"

// Propagates the error of an expected, else binds its value to `name`.
#define CORE_CLIP_TRY(name, expr)                                                 \
    auto name##_result = (expr);                                                  \
    if (!name##_result) return std::unexpected(std::move(name##_result.error())); \
    auto name = std::move(*name##_result)

#define CORE_CLIP_CHECK(expr)                                                         \
    do {                                                                              \
        auto check_result_ = (expr);                                                  \
        if (!check_result_) return std::unexpected(std::move(check_result_.error())); \
    } while (false)

namespace core::clip_detail {

template <std::size_t N>
[[nodiscard]] inline std::optional<std::size_t> field_of(const std::array<std::string_view, N>& names,
                                                         std::string_view key) noexcept {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == key) return i;
    return std::nullopt;
}

// Tracks which named keys of one object were met, for the duplicate and missing-key rules.
template <std::size_t N>
struct SeenKeys {
    std::bitset<N> seen;
    // The duplicate-field error when `index` was met before; marks it met.
    [[nodiscard]] JsonResult<void> mark(std::size_t index, std::string_view key, JsonPos pos) {
        if (seen.test(index)) return std::unexpected(json_duplicate_field(key, pos));
        seen.set(index);
        return {};
    }
    // The missing-field error for the first of `required` (indexes in report order) not met.
    template <std::size_t M>
    [[nodiscard]] JsonResult<void> require(const std::array<std::string_view, N>& names,
                                           const std::array<std::size_t, M>& required, JsonPos pos) const {
        for (std::size_t i : required)
            if (!seen.test(i)) return std::unexpected(json_missing_field(names[i], pos));
        return {};
    }
};

// A required number key of a clip record. The writer puts null where a number was not finite; reading
// that null as the key's neutral value keeps a saved document readable.
[[nodiscard]] inline JsonResult<double> document_number(const BufferedValue& v, double fallback) {
    return content_double_or_null(v, fallback);
}

// The entries of an object value, or the invalid-type error naming `expecting`.
[[nodiscard]] inline JsonResult<BufferedEntries*> entries_of(BufferedValue& v, std::string_view expecting) {
    if (auto* e = v.if_entries()) return e;
    return std::unexpected(json_invalid_type(v, expecting));
}

[[nodiscard]] inline JsonResult<BufferedList*> list_of(BufferedValue& v, std::string_view expecting) {
    if (auto* l = v.if_list()) return l;
    return std::unexpected(json_invalid_type(v, expecting));
}

}  // namespace core::clip_detail

namespace core::clip_detail {

// An enumeration kept in a JsonValue: its name as a string, or an object with one member whose value is
// null. Gives the index of the name in `names`.
template <std::size_t N>
[[nodiscard]] inline JsonResult<std::size_t> value_enum(const JsonValue& v,
                                                        const std::array<std::string_view, N>& names) {
    return content_enum(content_from_value(v), names, false);
}

// An array of exactly two numbers.
[[nodiscard]] inline JsonResult<std::array<double, 2>> value_pair(const JsonValue& v, std::string_view expecting) {
    const auto* list = v.if_array();
    if (!list) return std::unexpected(json_invalid_type(v, expecting));
    if (list->size() != 2) return std::unexpected(json_invalid_length(list->size(), expecting, JsonPos{}));
    std::array<double, 2> out{};
    for (std::size_t i = 0; i < 2; ++i) {
        auto d = (*list)[i].if_double();
        if (!d) return std::unexpected(json_invalid_type((*list)[i], json_expect_double));
        out[i] = *d;
    }
    return out;
}

[[nodiscard]] inline JsonResult<double> value_number(const JsonValue& v) {
    if (auto d = v.if_double()) return *d;
    return std::unexpected(json_invalid_type(v, json_expect_double));
}

[[nodiscard]] inline JsonResult<bool> value_bool(const JsonValue& v) {
    if (auto b = v.if_bool()) return *b;
    return std::unexpected(json_invalid_type(v, json_expect_bool));
}

}  // namespace core::clip_detail

namespace core {
struct Transform;
struct Crop;
}  // namespace core

namespace core::clip_detail {

// A transform or crop object read straight from the reader, member by member, exactly as the buffered
// readers take it. False when the read fails; the reader is then left mid-value and the caller reads
// the whole record again from its start to report the error.
[[nodiscard]] bool stream_transform(JsonReader& r, Transform& out);
[[nodiscard]] bool stream_crop(JsonReader& r, Crop& out);

}  // namespace core::clip_detail
