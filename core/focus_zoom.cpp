/*
 * Writes zoom regions as JSON objects and reads them back from buffered values. The reader turns
 * each key into its index in zoom_keys, and that one index drives the duplicate tracking, the
 * switch, the neutral values and the table of number targets, so these must change together. Keys
 * it does not know are gathered, kept in extra and written out again after the known ones.
 */
#include "core/focus_zoom.hpp"

#include "core/clip_read.hpp"

namespace core {

namespace focus_zoom_detail {

// The order must follow the ZoomEase values, because indexes are cast to the enum and back.
constexpr std::array<std::string_view, 3> ease_names{"gentle", "normal", "snappy"};
// Positions matter: focus_zoom_from_buffered uses them as case labels, so a new key belongs at the
// end.
constexpr std::array<std::string_view, 13> zoom_keys{"id",     "start",   "end",  "x",      "y",    "w",   "h",
                                                     "zoomIn", "zoomOut", "ease", "follow", "auto", "path"};
// Covers "id" to "zoomOut"; the later four keys may be absent and then keep the member defaults.
constexpr std::array<std::size_t, 9> zoom_required{0, 1, 2, 3, 4, 5, 6, 7, 8};
// Neutral values for a null (non-finite when written) number: the whole frame, no moves.
constexpr std::array<double, 9> zoom_neutral{0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0};

JsonResult<std::vector<PathPoint>> read_path(BufferedValue& value) {
    CORE_CLIP_TRY(list, clip_detail::list_of(value, json_expect_list));
    std::vector<PathPoint> path;
    path.reserve(list->size());
    for (const auto& point : *list) {
        const auto* numbers = point.if_list();
        if (!numbers) return std::unexpected(json_invalid_type(point, "a point of 3 numbers"));
        if (numbers->size() != 3)
            return std::unexpected(json_invalid_length(numbers->size(), "a point of 3 numbers", point.pos()));
        std::array<double, 3> n{};
        for (std::size_t i = 0; i < 3; ++i) {
            // A null coordinate reads as 0.0 instead of failing the whole path.
            CORE_CLIP_TRY(number, content_double_or_null((*numbers)[i], 0.0));
            n[i] = number;
        }
        path.push_back(PathPoint{n[0], n[1], n[2]});
    }
    return path;
}

}  // namespace focus_zoom_detail

// The remainder keeps an out-of-range value inside the table: 4 gives "normal".
std::string_view zoom_ease_name(ZoomEase e) { return focus_zoom_detail::ease_names[static_cast<std::size_t>(e) % 3]; }

JsonResult<ZoomEase> read_focus_zoom_ease(const BufferedValue& value) {
    if (value.kind() == BufferedValue::Kind::unsigned_int) {
        const std::uint64_t i = std::get<std::uint64_t>(value.storage());
        // Checked before the cast, so only 0, 1 and 2 become a ZoomEase.
        if (i >= focus_zoom_detail::ease_names.size())
            return std::unexpected(json_invalid_value(value, "variant index 0 <= i < 3"));
        mark_read(ReadMark::other_form);
        return static_cast<ZoomEase>(i);
    }
    auto i = content_enum(value, focus_zoom_detail::ease_names, true);
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<ZoomEase>(*i);
}

void focus_zoom_to_json(JsonWriter& w, const FocusZoom& z) {
    w.begin_object();
    w.member_string("id", z.id);
    w.member_double("start", z.start);
    w.member_double("end", z.end);
    w.member_double("x", z.x);
    w.member_double("y", z.y);
    w.member_double("w", z.w);
    w.member_double("h", z.h);
    w.member_double("zoomIn", z.zoom_in);
    w.member_double("zoomOut", z.zoom_out);
    w.member_string("ease", zoom_ease_name(z.ease));
    // Leaving out false flags and an empty path loses nothing, since the reader starts from those
    // same defaults.
    if (z.follow) w.member_bool("follow", true);
    if (z.automatic) w.member_bool("auto", true);
    if (!z.path.empty()) {
        w.key("path");
        w.begin_array();
        for (const auto& p : z.path) {
            w.begin_array();
            w.write_double(p.t);
            w.write_double(p.x);
            w.write_double(p.y);
            w.end_array();
        }
        w.end_array();
    }
    w.open_keys(z.extra);
    w.end_object();
}

std::expected<FocusZoom, std::string> focus_zoom_from_buffered(BufferedValue value) {
    using namespace focus_zoom_detail;
    CORE_CLIP_TRY(entries, clip_detail::entries_of(value, "struct FocusZoom"));
    FocusZoom z;
    // Holds the targets of keys 1 to 8, so key index n uses slot n - 1; "id" at index 0 has no
    // slot.
    double* numbers[8] = {&z.start, &z.end, &z.x, &z.y, &z.w, &z.h, &z.zoom_in, &z.zoom_out};
    clip_detail::SeenKeys<13> seen;
    BufferedEntries extras;
    for (auto& entry : *entries) {
        auto field = clip_detail::field_of(zoom_keys, entry.first);
        // Not an error: the entry is moved aside whole and ends up in extra.
        if (!field) {
            extras.push_back(std::move(entry));
            continue;
        }
        auto& v = entry.second;
        CORE_CLIP_CHECK(seen.mark(*field, entry.first, v.pos()));
        switch (*field) {
        case 0: {
            CORE_CLIP_TRY(id, content_string(v));
            z.id = std::move(id);
            break;
        }
        case 9: {
            CORE_CLIP_TRY(ease, read_focus_zoom_ease(v));
            z.ease = ease;
            break;
        }
        case 10: {
            CORE_CLIP_TRY(follow, content_bool(v));
            z.follow = follow;
            break;
        }
        case 11: {
            CORE_CLIP_TRY(automatic, content_bool(v));
            z.automatic = automatic;
            break;
        }
        case 12: {
            CORE_CLIP_TRY(path, read_path(v));
            z.path = std::move(path);
            break;
        }
        default: {
            // Null takes the key's neutral value: for "w", index 5, that is 1.0, stored through
            // numbers[4].
            CORE_CLIP_TRY(number, content_double_or_null(v, zoom_neutral[*field]));
            *numbers[*field - 1] = number;
            break;
        }
        }
    }
    // Can run only after the loop, because keys may come in any order.
    CORE_CLIP_CHECK(seen.require(zoom_keys, zoom_required, value.pos()));
    CORE_CLIP_TRY(extra, collect_extra_fields(std::move(extras)));
    z.extra = std::move(extra);
    return z;
}

}  // namespace core
