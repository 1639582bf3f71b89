/*
 * Reads single values, lists of text or numbers, and enum names from a JsonReader that the caller
 * has placed at the value. The functions share no state but that reader, whose position moves on
 * as they read, so calls must follow the order of the text. Lists are gathered through
 * doc_read_list and dropped as a whole when one element fails.
 */
#include "core/forms/doc_reader.hpp"

#include <limits>

#include <fmt/format.h>

namespace core {

FormResult<float> doc_f32(JsonReader& r) {
    if (r.peek() != JsonToken::number) return std::unexpected(r.invalid_type_here("f32"));
    auto d = r.read_double();
    if (!d) return std::unexpected(std::move(d.error()));
    constexpr double max = std::numeric_limits<float>::max();
    // Clamped before the cast, since converting a double outside the float range is undefined:
    // 1e39 becomes the largest float, about 3.4e38.
    if (*d > max) return std::numeric_limits<float>::max();
    if (*d < -max) return -std::numeric_limits<float>::max();
    return static_cast<float>(*d);
}

FormResult<std::optional<std::string>> doc_opt_text(JsonReader& r) {
    if (r.peek() == JsonToken::null) {
        // A null token that take_null does not accept becomes an error, not none.
        if (r.take_null()) return std::optional<std::string>();
        return std::unexpected(r.error("expected ident"));
    }
    auto s = r.read_string();
    if (!s) return std::unexpected(std::move(s.error()));
    return std::optional<std::string>(std::move(*s));
}

FormResult<std::vector<std::string>> doc_text_list(JsonReader& r) {
    std::vector<std::string> out;
    auto list = doc_read_list(r, json_expect_list, [&]() -> FormResult<void> {
        auto s = r.read_string();
        if (!s) return std::unexpected(std::move(s.error()));
        out.push_back(std::move(*s));
        return {};
    });
    if (!list) return std::unexpected(std::move(list.error()));
    return out;
}

FormResult<std::vector<double>> doc_number_list(JsonReader& r) {
    std::vector<double> out;
    auto list = doc_read_list(r, json_expect_list, [&]() -> FormResult<void> {
        auto d = r.read_double();
        if (!d) return std::unexpected(std::move(d.error()));
        out.push_back(*d);
        return {};
    });
    if (!list) return std::unexpected(std::move(list.error()));
    return out;
}

FormResult<std::optional<std::uint8_t>> doc_opt_u8(JsonReader& r) {
    if (r.peek() == JsonToken::null) {
        if (r.take_null()) return std::optional<std::uint8_t>();
        return std::unexpected(r.error("expected ident"));
    }
    if (r.peek() != JsonToken::number) return std::unexpected(r.invalid_type_here("u8"));
    // Taken before read_u64 moves the reader on, so the range error for 300 points at the number
    // and not behind it.
    const JsonPos at = r.pos();
    auto u = r.read_u64();
    if (!u) return std::unexpected(std::move(u.error()));
    if (*u > 255)
        return std::unexpected(json_error_at(fmt::format("invalid value: integer `{}`, expected u8", *u), at));
    return std::optional<std::uint8_t>(static_cast<std::uint8_t>(*u));
}

FormResult<std::size_t> doc_read_enum(JsonReader& r, std::span<const std::string_view> names) {
    if (r.peek() == JsonToken::end) return std::unexpected(r.error("EOF while parsing a value"));
    return r.read_enum(names);
}

}  // namespace core
