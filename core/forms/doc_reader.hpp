#pragma once
// Reading records straight from JSON text, so that every error carries the line and column where it
// was found: the object form (keys in any order, unknown keys skipped, a key given twice refused even
// when its first value was null) and the array form (field values in declaration order, short arrays
// leaving the rest at their defaults unless a field is required), the value kinds the settings and
// library documents use, the name-tagged enums, and the whole-text wrapper (only white space after
// the value).
//
// Everything is a plain function of the reader it is given; the reader's nesting limit bounds every
// record, nested ones and skipped values included.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/forms/form_rules.hpp"
#include "core/json.hpp"

namespace core {

// Which form a record was given in, and which of its fields were read.
struct DocFields {
    std::uint64_t seen = 0;  // bit i: field i was read
    std::size_t count = 0;   // array form: number of elements
    bool array = false;
};

// Reads the record at the reader in either form. read_field(i) reads field i's value at the reader.
// Object form: the first required field (bit in `required`) not read fails with a missing-field error.
// Array form: an element beyond the last field fails; an array that ends before a required field fails
// with an invalid-length error naming `length_expecting`. Any other value fails naming `expecting`.
template <class F>
[[nodiscard]] FormResult<DocFields> doc_read_record(JsonReader& r, std::string_view expecting,
                                                    std::span<const std::string_view> keys, FormRequired required,
                                                    std::string_view length_expecting, F&& read_field) {
    DocFields out;
    const JsonToken t = r.peek();
    if (t == JsonToken::object) {
        auto read = json_read_fields(r, expecting, keys, nullptr, [&](std::size_t i) { return read_field(i); });
        if (!read) return std::unexpected(std::move(read.error()));
        if (auto ok = json_check_required(*read, keys, required); !ok) return std::unexpected(std::move(ok.error()));
        out.seen = read->seen;
        return out;
    }
    if (t != JsonToken::array) {
        if (t == JsonToken::end || t == JsonToken::invalid) {
            auto b = r.begin_object(expecting);  // reports the end of the text or the malformed value
            return std::unexpected(b ? std::string("expected value") : std::move(b.error()));
        }
        return std::unexpected(r.invalid_type_here(expecting));
    }
    out.array = true;
    if (auto b = r.begin_array(expecting); !b) return std::unexpected(std::move(b.error()));
    while (true) {
        auto more = r.next_element();
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) break;
        if (out.count == keys.size()) return std::unexpected(r.error("trailing characters"));
        const std::size_t i = out.count;
        auto f = read_field(i);
        if (!f) return std::unexpected(std::move(f.error()));
        out.seen |= std::uint64_t{1} << i;
        ++out.count;
    }
    for (std::size_t i = out.count; i < keys.size(); ++i)
        if (required & (std::uint64_t{1} << i))
            return std::unexpected(json_invalid_length(out.count, length_expecting, r.pos()));
    return out;
}

// Reads a JSON array at the reader, one element at a time with read_one() (standing at the element).
template <class F>
[[nodiscard]] FormResult<void> doc_read_list(JsonReader& r, std::string_view expecting, F&& read_one) {
    if (auto b = r.begin_array(expecting); !b) return std::unexpected(std::move(b.error()));
    while (true) {
        auto more = r.next_element();
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return {};
        FormResult<void> one = read_one();
        if (!one) return std::unexpected(std::move(one.error()));
    }
}

// Reads one value of a whole text with `read` (given the reader) and then allows only white space.
template <class F>
[[nodiscard]] auto doc_read_whole(std::string_view text, F&& read) -> decltype(read(std::declval<JsonReader&>())) {
    JsonReader r(text);
    auto v = read(r);
    if (!v) return v;
    if (auto end = r.finish(); !end) return std::unexpected(std::move(end.error()));
    return v;
}

// ----- value kinds -----

// Any JSON number as the nearest single-precision value (magnitudes beyond the float range clamped).
[[nodiscard]] FormResult<float> doc_f32(JsonReader& r);
// Null gives none, else a JSON string.
[[nodiscard]] FormResult<std::optional<std::string>> doc_opt_text(JsonReader& r);
// A JSON array whose elements are all strings.
[[nodiscard]] FormResult<std::vector<std::string>> doc_text_list(JsonReader& r);
// A JSON array of numbers kept as doubles.
[[nodiscard]] FormResult<std::vector<double>> doc_number_list(JsonReader& r);
// A JSON integer 0 to 255 (no fraction, no exponent); null gives none.
[[nodiscard]] FormResult<std::optional<std::uint8_t>> doc_opt_u8(JsonReader& r);

// ----- name-tagged enums -----

// The name as a string or as a one-member object whose value is null; the value is its position.
[[nodiscard]] FormResult<std::size_t> doc_read_enum(JsonReader& r, std::span<const std::string_view> names);

template <class E, std::size_t N>
[[nodiscard]] FormResult<E> doc_enum(JsonReader& r, const std::array<std::string_view, N>& names) {
    auto i = doc_read_enum(r, names);
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<E>(*i);
}

// Stores a field read by `read` into `out`, or passes its error on.
template <class T, class U>
[[nodiscard]] JsonResult<void> doc_set(T& out, FormResult<U>&& read) {
    if (!read) return std::unexpected(std::move(read.error()));
    out = std::move(*read);
    return {};
}

}  // namespace core
