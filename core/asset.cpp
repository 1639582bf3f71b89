/*
 * Writes an asset as a JSON object and reads it back, keeping keys it does not know in extra so
 * that they are written out again. Reading is driven by one table of names whose positions serve
 * as switch cases and as bits of the required mask. A failed step returns its error at once, and
 * an Asset is returned only when all of them succeed.
 */
#include "core/asset.hpp"

#include <array>

namespace core {

namespace asset_detail {
// The index of a name is its case in asset_from_json and its bit in required, counted from the
// lowest: "hasAudio" is index 6, so bit 6 is set, while "width" at 4 is clear. A new name needs
// all three changed together.
constexpr std::array<std::string_view, 10> names = {"id",     "kind",     "name", "duration", "width",
                                                    "height", "hasAudio", "src",  "proxySrc", "size"};
// id, kind, name, duration, hasAudio, src
constexpr std::uint64_t required = 0b0011001111;
// In the order of AssetKind, since the index is cast to the enum when reading and the enum to the
// index when writing.
constexpr std::array<std::string_view, 3> kinds = {"video", "audio", "image"};
}  // namespace asset_detail

std::string_view asset_kind_name(AssetKind k) { return asset_detail::kinds[static_cast<std::size_t>(k)]; }

// Absent optionals are left out rather than written as null; the reader accepts both forms.
void asset_to_json(JsonWriter& w, const Asset& a) {
    w.begin_object();
    w.member_string("id", a.id);
    w.member_string("kind", asset_kind_name(a.kind));
    w.member_string("name", a.name);
    w.member_double("duration", a.duration);
    if (a.width) w.member_uint("width", *a.width);
    if (a.height) w.member_uint("height", *a.height);
    w.member_bool("hasAudio", a.has_audio);
    w.member_string("src", a.src);
    if (a.proxy_src) w.member_string("proxySrc", *a.proxy_src);
    if (a.size) w.member_uint("size", *a.size);
    w.open_keys(a.extra);
    w.end_object();
}

namespace asset_detail {

// Stores the value only on success; on failure the field keeps what it had and the error moves on
// to the caller.
template <class T, class Read>
JsonResult<void> read_into(T& field, Read read) {
    auto v = read();
    if (!v) return std::unexpected(std::move(v.error()));
    field = std::move(*v);
    return {};
}

}  // namespace asset_detail

JsonResult<Asset> asset_from_json(JsonReader& r) {
    using asset_detail::read_into;
    Asset a;
    BufferedEntries extra;
    auto read =
        json_read_fields(r, "struct Asset", asset_detail::names, &extra, [&](std::size_t i) -> JsonResult<void> {
            switch (i) {
            case 0: return read_into(a.id, [&] { return r.read_string(); });
            case 1: {
                auto k = r.read_enum(asset_detail::kinds);
                if (!k) return std::unexpected(std::move(k.error()));
                a.kind = static_cast<AssetKind>(*k);
                return {};
            }
            case 2: return read_into(a.name, [&] { return r.read_string(); });
            case 3: return read_into(a.duration, [&] { return r.read_double_or_null(0.0); });
            case 4:
                // The null has to be tried first: read_u32 is reached only when a number is
                // expected. The field then stays absent, as if the key were missing.
                if (r.take_null()) return {};
                return read_into(a.width, [&] { return r.read_u32(); });
            case 5:
                if (r.take_null()) return {};
                return read_into(a.height, [&] { return r.read_u32(); });
            case 6: return read_into(a.has_audio, [&] { return r.read_bool(); });
            case 7: return read_into(a.src, [&] { return r.read_string(); });
            case 8:
                if (r.take_null()) return {};
                return read_into(a.proxy_src, [&] { return r.read_string(); });
            default:
                if (r.take_null()) return {};
                return read_into(a.size, [&] { return r.read_u64(); });
            }
        });
    if (!read) return std::unexpected(std::move(read.error()));
    // Runs after all the keys are read, since they may come in any order; the mask of fields met
    // is compared with required.
    if (auto c = json_check_required(*read, asset_detail::names, asset_detail::required); !c)
        return std::unexpected(std::move(c.error()));
    auto ex = collect_extra_fields(std::move(extra));
    if (!ex) return std::unexpected(std::move(ex.error()));
    a.extra = std::move(*ex);
    return a;
}

}  // namespace core
