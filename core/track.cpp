/*
 * Converts a timeline track to JSON and back. Reading is strict about the seven known keys, while
 * unknown ones are collected on the side and written again after them. Both directions rest on the
 * small tables below, whose order the code uses as indexes.
 */
#include "core/track.hpp"

#include <array>

#include "core/ids.hpp"

namespace core {

namespace track_detail {
// The reader gets a field as its index in this list, so the order is tied to the index tests in
// track_from_json.
constexpr std::array<std::string_view, 7> names = {"id", "kind", "name", "muted", "solo", "locked", "hidden"};
// One bit for each name, so all seven keys must be present.
constexpr std::uint64_t required = 0b1111111;
// Must follow the order of TrackKind: the enum value is cast to an index here, and the index read
// is cast back.
constexpr std::array<std::string_view, 3> kinds = {"video", "audio", "text"};
}  // namespace track_detail

std::string_view track_kind_name(TrackKind k) { return track_detail::kinds[static_cast<std::size_t>(k)]; }

Track Track::create(TrackKind kind, std::string name) {
    Track t;
    t.id = new_id();
    t.kind = kind;
    t.name = std::move(name);
    return t;
}

void track_to_json(JsonWriter& w, const Track& t) {
    w.begin_object();
    w.member_string("id", t.id);
    w.member_string("kind", track_kind_name(t.kind));
    w.member_string("name", t.name);
    w.member_bool("muted", t.muted);
    w.member_bool("solo", t.solo);
    w.member_bool("locked", t.locked);
    w.member_bool("hidden", t.hidden);
    w.open_keys(t.extra);
    w.end_object();
}

JsonResult<Track> track_from_json(JsonReader& r) {
    Track t;
    BufferedEntries extra;
    auto read =
        json_read_fields(r, "struct Track", track_detail::names, &extra, [&](std::size_t i) -> JsonResult<void> {
            if (i == 0 || i == 2) {
                auto s = r.read_string();
                if (!s) return std::unexpected(std::move(s.error()));
                (i == 0 ? t.id : t.name) = std::move(*s);
                return {};
            }
            if (i == 1) {
                auto k = r.read_enum(track_detail::kinds);
                if (!k) return std::unexpected(std::move(k.error()));
                t.kind = static_cast<TrackKind>(*k);
                return {};
            }
            auto b = r.read_bool();
            if (!b) return std::unexpected(std::move(b.error()));
            // Names 3 to 6 are the flags, so "muted" (3) goes to slot 0 and "hidden" (6) to slot
            // 3.
            bool* flags[] = {&t.muted, &t.solo, &t.locked, &t.hidden};
            *flags[i - 3] = *b;
            return {};
        });
    if (!read) return std::unexpected(std::move(read.error()));
    if (auto c = json_check_required(*read, track_detail::names, track_detail::required); !c)
        return std::unexpected(std::move(c.error()));
    auto ex = collect_extra_fields(std::move(extra));
    if (!ex) return std::unexpected(std::move(ex.error()));
    t.extra = std::move(*ex);
    return t;
}

}  // namespace core
