/*
 * Converts a camera bubble to and from JSON, places it inside a frame and stores it on a media
 * clip. Bubble::from_value accepts an object or a plain array, and both forms go through
 * read_bubble_field, which works by field number. store_in_clip writes what to_value produces and
 * Clip::bubble reads it back through from_value. moved_to returns a changed copy, so a new
 * position reaches the clip only when the caller stores that copy.
 */
#include "core/bubble.hpp"

#include <algorithm>
#include <cmath>

#include "core/clip.hpp"
#include "core/clip_read.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/look_keys.hpp"

namespace core {

namespace bubble_detail {

// The three name tables are indexed by enum value, so their order has to match the enums in the
// header.
constexpr std::array<std::string_view, 3> shape_names{"circle", "rounded", "off"};
constexpr std::array<std::string_view, 3> size_names{"S", "M", "L"};
constexpr std::array<std::string_view, 4> corner_names{"top-left", "top-right", "bottom-left", "bottom-right"};
// Declaration order: also the order of the array form.
constexpr std::array<std::string_view, 6> bubble_keys{"shape", "size", "corner", "at", "zoom", "pan"};

// Reads one value into the field at that position of bubble_keys; the case numbers and that array
// must change together. A value of the wrong kind returns its error and leaves the field as it
// was.
JsonResult<void> read_bubble_field(Bubble& b, std::size_t field, const JsonValue& v) {
    switch (field) {
    case 0: {
        CORE_CLIP_TRY(shape, bubble_shape_from_value(v));
        b.shape = shape;
        break;
    }
    case 1: {
        CORE_CLIP_TRY(size, bubble_size_from_value(v));
        b.size = size;
        break;
    }
    case 2: {
        CORE_CLIP_TRY(corner, bubble_corner_from_value(v));
        b.corner = corner;
        break;
    }
    case 3: {
        // Null clears the position. In the array form this lets a later element such as zoom be
        // given while the bubble stays in its corner.
        if (v.is_null()) {
            b.at.reset();
            break;
        }
        CORE_CLIP_TRY(at, clip_detail::value_pair(v, "a pair of numbers"));
        b.at = at;
        break;
    }
    case 4: {
        CORE_CLIP_TRY(zoom, clip_detail::value_number(v));
        b.zoom = zoom;
        break;
    }
    default: {
        CORE_CLIP_TRY(pan, clip_detail::value_pair(v, "a pair of numbers"));
        b.pan = pan;
        break;
    }
    }
    return {};
}

// Holds a coordinate within [lo, 1 - lo]; a frame without area or a non-finite point keeps it finite.
double hold_inside(double v, double lo) {
    if (!std::isfinite(v)) v = 0.5;
    // With a frame side of zero the caller's division gives NaN, which lands here and becomes a
    // margin of 0. A margin above 0.5 would put the lower bound over the upper one.
    if (!std::isfinite(lo) || lo < 0.0 || lo > 0.5) lo = 0.0;
    return std::min(std::max(v, lo), 1.0 - lo);
}

}  // namespace bubble_detail

// The remainder keeps the index inside the table even for a number outside the enum.
std::string_view Bubble::shape_name(Shape s) { return bubble_detail::shape_names[static_cast<std::size_t>(s) % 3]; }
std::string_view Bubble::size_name(Size s) { return bubble_detail::size_names[static_cast<std::size_t>(s) % 3]; }
std::string_view Bubble::corner_name(Corner c) { return bubble_detail::corner_names[static_cast<std::size_t>(c) % 4]; }

double Bubble::size_factor(Size s) {
    switch (s) {
    case Size::S: return 0.16;
    case Size::M: return 0.22;
    case Size::L: return 0.3;
    }
    // Reached only by a number outside the enum, which gets the factor of M.
    return 0.22;
}

JsonValue Bubble::to_value() const {
    JsonObject o;
    o.set("shape", JsonValue(shape_name(shape)));
    o.set("size", JsonValue(size_name(size)));
    o.set("corner", JsonValue(corner_name(corner)));
    // Left out when unset, so reading it back leaves the bubble in its corner.
    if (at) o.set("at", json_pair_to_value((*at)[0], (*at)[1]));
    o.set("zoom", JsonValue(zoom));
    // A NaN compares unequal to zero, so it counts as not zero.
    if (pan[0] != 0.0 || pan[1] != 0.0) o.set("pan", json_pair_to_value(pan[0], pan[1]));
    return JsonValue(std::move(o));
}

std::expected<Bubble, std::string> Bubble::from_value(JsonValue value) {
    using namespace bubble_detail;
    Bubble b;
    if (const auto* object = value.if_object()) {
        for (const auto& [key, member] : *object) {
            auto field = clip_detail::field_of(bubble_keys, key);
            if (!field) continue;  // no open keys: dropped
            CORE_CLIP_CHECK(read_bubble_field(b, *field, member));
        }
        return b;
    }
    if (const auto* list = value.if_array()) {
        if (list->size() > bubble_keys.size())
            return std::unexpected(json_invalid_length(list->size(), "at most 6 elements", JsonPos{}));
        // A shorter array is fine: fields without an element keep their defaults.
        for (std::size_t i = 0; i < list->size(); ++i) CORE_CLIP_CHECK(read_bubble_field(b, i, (*list)[i]));
        return b;
    }
    return std::unexpected(json_invalid_type(value, "struct Bubble"));
}

// The margin is the bubble's radius as a fraction of each side. At 1920 x 1080 and size M the
// radius is 1080 * 0.22 * 0.5 = 118.8, so x stays within 0.061875 to 0.938125 and y within 0.11 to
// 0.89.
Bubble Bubble::moved_to(std::uint32_t frame_width, std::uint32_t frame_height, double x, double y) const {
    const double w = frame_width;
    const double h = frame_height;
    const double r = std::min(w, h) * size_factor(size) * 0.5;
    Bubble out = *this;
    out.at = std::array<double, 2>{bubble_detail::hold_inside(x, r / w), bubble_detail::hold_inside(y, r / h)};
    return out;
}

Bubble Bubble::moved_to(const FrameFormat& format, double x, double y) const {
    auto [w, h] = format.frame_size();
    return moved_to(w, h, x, y);
}

// Replaces the stored value as a whole, so keys that Bubble does not know are not carried over.
void Bubble::store_in_clip(MediaClip& clip, const Bubble& bubble) {
    clip.extra.set(core::look_key::bubble, bubble.to_value());
}

std::optional<Bubble> Clip::bubble() const {
    const auto* media = get_if<MediaClip>();
    if (!media) return std::nullopt;
    const auto* value = media->extra.find(core::look_key::bubble);
    if (!value) return std::nullopt;
    auto b = Bubble::from_value(*value);
    // A stored value that cannot be read counts as no bubble, and the error text is dropped.
    if (!b) return std::nullopt;
    return *b;
}

}  // namespace core
