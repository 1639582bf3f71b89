/*
 * Writes a marker as one JSON object and reads it back straight from the reader. Named fields go
 * into the marker as they come, other keys are set aside, and the marker is returned only after
 * the required fields and the extras have passed.
 */
#include "core/marker.hpp"

#include <array>

namespace core {

namespace marker_detail {
// The callback in marker_from_json gets an index into this array: 1 is the number, 0, 2 and 3 are
// strings. Reordering the names means changing the callback too.
constexpr std::array<std::string_view, 4> names = {"id", "time", "label", "color"};
// One bit for each name, the lowest for id; all four are set, so a marker without a label fails to
// read.
constexpr std::uint64_t required = 0b1111;
}  // namespace marker_detail

void marker_to_json(JsonWriter& w, const Marker& m) {
    w.begin_object();
    w.member_string("id", m.id);
    w.member_double("time", m.time);
    w.member_string("label", m.label);
    w.member_string("color", m.color);
    w.open_keys(m.extra);
    w.end_object();
}

JsonResult<Marker> marker_from_json(JsonReader& r) {
    Marker m;
    BufferedEntries extra;
    auto read =
        json_read_fields(r, "struct Marker", marker_detail::names, &extra, [&](std::size_t i) -> JsonResult<void> {
            if (i == 1) {
                // A non-finite time was written as null; read it as 0 so the document still opens.
                auto t = r.read_double_or_null(0.0);
                if (!t) return std::unexpected(std::move(t.error()));
                m.time = *t;
                return {};
            }
            auto s = r.read_string();
            if (!s) return std::unexpected(std::move(s.error()));
            (i == 0 ? m.id : i == 2 ? m.label : m.color) = std::move(*s);
            return {};
        });
    if (!read) return std::unexpected(std::move(read.error()));
    if (auto c = json_check_required(*read, marker_detail::names, marker_detail::required); !c)
        return std::unexpected(std::move(c.error()));
    auto ex = collect_extra_fields(std::move(extra));
    if (!ex) return std::unexpected(std::move(ex.error()));
    m.extra = std::move(*ex);
    return m;
}

}  // namespace core
