/*
 * Reads and writes the transform and crop of a clip, and reads keyframe maps. Numbers travel as
 * fixed arrays in the order of the key tables, and become a struct at the very end. There are two
 * ways in: read_numbers works on a buffered value and returns an error text, while stream_numbers
 * takes the object form straight from the reader and merely says whether it worked. Unknown keys
 * are kept for a transform and dropped for a crop in both.
 */
#include "core/transform.hpp"

#include "core/clip_read.hpp"

namespace core {

namespace transform_detail {

// The order is shared with transform_neutral and with transform_of, which fills the struct by
// position; change them together.
constexpr std::array<std::string_view, 5> transform_keys{"x", "y", "scale", "rotation", "opacity"};
// The same order as the members of Crop, which is filled by position.
constexpr std::array<std::string_view, 4> crop_keys{"top", "right", "bottom", "left"};
// The values a new media clip gets; a null in the document (a non-finite number) reads as these.
constexpr std::array<double, 5> transform_neutral{0.5, 0.5, 1.0, 0.0, 1.0};
constexpr std::array<double, 4> crop_neutral{0.0, 0.0, 0.0, 0.0};

// N numbers from an object with all N keys or from an array of exactly N numbers. Other keys of the object
// go to `extra` when it is given, else are dropped.
// `neutral` is set for document reads: a null member of the object then reads as its neutral value.
template <std::size_t N>
JsonResult<std::array<double, N>> read_numbers(const BufferedValue& value, const std::array<std::string_view, N>& keys,
                                               std::string_view expecting, std::string_view length_expecting,
                                               const std::array<double, N>* neutral, JsonObject* extra) {
    std::array<double, N> out{};
    if (const auto* list = value.if_list()) {
        mark_read(ReadMark::other_form);
        // Elements are read in order before the length is judged, so a bad element is met first.
        for (std::size_t i = 0; i < N && i < list->size(); ++i) {
            // The neutral values do not apply in the array form, even when they are given. Of six
            // numbers for a transform, five are read and then the length 6 is refused.
            CORE_CLIP_TRY(number, content_double((*list)[i]));
            out[i] = number;
        }
        if (list->size() != N) return std::unexpected(json_invalid_length(list->size(), length_expecting, value.pos()));
        return out;
    }
    const auto* entries = value.if_entries();
    if (!entries) return std::unexpected(json_invalid_type(value, expecting));
    clip_detail::SeenKeys<N> seen;
    for (const auto& [key, member] : *entries) {
        auto field = clip_detail::field_of(keys, key);
        if (!field) {
            // Without a place to keep it, an unknown key is noted and skipped, and its value is
            // never converted.
            if (!extra) {
                mark_read(ReadMark::not_kept);
                continue;
            }
            CORE_CLIP_TRY(kept, json_value_from_content(member));
            if (extra->insert(key, std::move(kept))) mark_read(ReadMark::given_twice);
            continue;
        }
        // Comes before the value is read, so a repeated key is reported as such even when its
        // second value is bad as well.
        CORE_CLIP_CHECK(seen.mark(*field, key, member.pos()));
        // Without neutral a null gets no replacement and goes through the plain number read.
        CORE_CLIP_TRY(number, neutral ? content_double_or_null(member, (*neutral)[*field]) : content_double(member));
        out[*field] = number;
    }
    std::array<std::size_t, N> order{};
    // The identity order: missing keys are looked for in the order of the table.
    for (std::size_t i = 0; i < N; ++i) order[i] = i;
    CORE_CLIP_CHECK(seen.require(keys, order, value.pos()));
    return out;
}

// The object form of read_numbers with `neutral` set, read from the reader without buffering it.
template <std::size_t N>
bool stream_numbers(JsonReader& r, const std::array<std::string_view, N>& keys, const std::array<double, N>& neutral,
                    std::array<double, N>& out, JsonObject* extra) {
    // An array fails here, since just the object form is taken. Any failure gives a plain false
    // with no text, and out may then be partly filled.
    if (!r.begin_object(json_expect_double)) return false;
    std::bitset<N> seen;
    while (true) {
        auto key = r.next_key();
        if (!key) return false;
        // A present but empty key marks the end of the object, whereas no result at all is a read
        // error.
        if (!*key) break;
        auto field = clip_detail::field_of(keys, **key);
        if (!field) {
            // Read whole as the buffered reader does, so the same texts fail. The key is copied first:
            // the reader's key text lasts only until its next call.
            std::string name(**key);
            auto content = r.read_content();
            if (!content) return false;
            if (!extra) {
                mark_read(ReadMark::not_kept);
                continue;
            }
            auto kept = json_value_from_content(*content);
            if (!kept) return false;
            if (extra->insert(std::move(name), std::move(*kept))) mark_read(ReadMark::given_twice);
            continue;
        }
        // A known key given twice fails, as it does in read_numbers.
        if (seen.test(*field)) return false;
        seen.set(*field);
        auto number = r.read_double_or_null(neutral[*field]);
        if (!number) return false;
        out[*field] = *number;
    }
    // All N keys are required; a null counts as given, because it has set its bit.
    return seen.all();
}

Transform transform_of(const std::array<double, 5>& n, JsonObject extra) {
    return Transform{n[0], n[1], n[2], n[3], n[4], std::move(extra)};
}

}  // namespace transform_detail

JsonValue Transform::to_value() const {
    JsonObject out{{"x", JsonValue(x)},
                   {"y", JsonValue(y)},
                   {"scale", JsonValue(scale)},
                   {"rotation", JsonValue(rotation)},
                   {"opacity", JsonValue(opacity)}};
    // Added after the five own keys. The readers never put one of those names into extra, so set
    // does not replace a number written above.
    for (const auto& [key, value] : extra) out.set(key, value);
    return JsonValue(std::move(out));
}

std::expected<Transform, std::string> Transform::from_value(JsonValue value) {
    using namespace transform_detail;
    JsonObject extra;
    // The null pointer means that no neutral values are used, unlike in transform_from_buffered.
    // The cast is needed because N cannot be deduced from a bare nullptr.
    CORE_CLIP_TRY(n, read_numbers(content_from_value(value), transform_keys, "struct Transform",
                                  "struct Transform with 5 elements",
                                  static_cast<const std::array<double, 5>*>(nullptr), &extra));
    return transform_of(n, std::move(extra));
}

void transform_to_json(JsonWriter& w, const Transform& t) {
    w.begin_object();
    w.member_double("x", t.x);
    w.member_double("y", t.y);
    w.member_double("scale", t.scale);
    w.member_double("rotation", t.rotation);
    w.member_double("opacity", t.opacity);
    // Kept keys follow the known ones, so a file read and saved again still has them.
    w.open_keys(t.extra);
    w.end_object();
}

void crop_to_json(JsonWriter& w, const Crop& c) {
    w.begin_object();
    w.member_double("top", c.top);
    w.member_double("right", c.right);
    w.member_double("bottom", c.bottom);
    w.member_double("left", c.left);
    w.end_object();
}

bool clip_detail::stream_transform(JsonReader& r, Transform& out) {
    using namespace transform_detail;
    std::array<double, 5> n{};
    JsonObject extra;
    // Works on local values, so a failed read leaves out as the caller had it.
    if (!stream_numbers(r, transform_keys, transform_neutral, n, &extra)) return false;
    out = transform_of(n, std::move(extra));
    return true;
}

bool clip_detail::stream_crop(JsonReader& r, Crop& out) {
    std::array<double, 4> n{};
    // With no object for extras, unknown keys are still read in full, so a broken value under one
    // fails the crop, and are then dropped.
    if (!transform_detail::stream_numbers(r, transform_detail::crop_keys, transform_detail::crop_neutral, n, nullptr))
        return false;
    out = Crop{n[0], n[1], n[2], n[3]};
    return true;
}

std::expected<Transform, std::string> transform_from_buffered(BufferedValue value) {
    using namespace transform_detail;
    JsonObject extra;
    // Document reads pass the neutral values: a null "scale" becomes 1.0 and a null "x" 0.5. A
    // missing key is still an error.
    CORE_CLIP_TRY(n, read_numbers(value, transform_keys, "struct Transform", "struct Transform with 5 elements",
                                  &transform_neutral, &extra));
    return transform_of(n, std::move(extra));
}

std::expected<Crop, std::string> crop_from_buffered(BufferedValue value) {
    using namespace transform_detail;
    // Without an object for extras, keys other than the four edges are dropped.
    CORE_CLIP_TRY(n, read_numbers(value, crop_keys, "struct Crop", "struct Crop with 4 elements", &crop_neutral,
                                  static_cast<JsonObject*>(nullptr)));
    return Crop{n[0], n[1], n[2], n[3]};
}

std::expected<KeyframesMap, std::string> keyframes_from_value(JsonValue value) {
    const auto* object = value.if_object();
    if (!object) return std::unexpected(json_invalid_type(value, "a map"));
    KeyframesMap map;
    for (const auto& [name, list_value] : *object) {
        const auto* list = list_value.if_array();
        if (!list) return std::unexpected(json_invalid_type(list_value, json_expect_list));
        KeyframeList keys;
        keys.reserve(list->size());
        for (const auto& element : *list) {
            // The first bad keyframe ends the whole read with its error, so the caller never gets
            // a map with some of the lists missing.
            CORE_CLIP_TRY(k, keyframe_from_value(element));
            keys.push_back(std::move(k));
        }
        // An empty array stays in the map as an empty list under its name.
        map.insert_or_assign(name, std::move(keys));
    }
    return map;
}

}  // namespace core
