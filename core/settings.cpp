/*
 * Writes the project's settings as a JSON object and reads them back into the same record. The
 * reader is called with the index of each key in one name table, so the order of that table, the
 * cases of the switch and the bits of the required mask must change together. Keys outside the
 * table are gathered while reading and written back after the known ones.
 */
#include "core/settings.hpp"

#include <array>

namespace core {

namespace settings_detail {
constexpr std::array<std::string_view, 4> names = {"aspect", "fps", "background", "magnetic"};
// Bit i stands for names[i]: 0b0111 asks for aspect, fps and background, while magnetic (bit 3)
// may be missing.
constexpr std::uint64_t required = 0b0111;
}  // namespace settings_detail

void settings_to_json(JsonWriter& w, const Settings& s) {
    w.begin_object();
    w.member_string("aspect", s.aspect.stored_text());
    w.member_uint("fps", s.fps);
    w.member_string("background", s.background);
    if (s.magnetic) w.member_bool("magnetic", *s.magnetic);
    w.open_keys(s.extra);
    w.end_object();
}

JsonResult<Settings> settings_from_json(JsonReader& r) {
    Settings s;
    BufferedEntries extra;
    auto read =
        json_read_fields(r, "struct Settings", settings_detail::names, &extra, [&](std::size_t i) -> JsonResult<void> {
            switch (i) {
            case 0: {
                (void)r.peek();
                // Taken before the string is read, so an unknown shape is reported where its value
                // begins and not behind it.
                const JsonPos at = r.pos();
                auto text = r.read_string();
                if (!text) return std::unexpected(std::move(text.error()));
                auto f = FrameFormat::parse(*text);
                if (!f) return std::unexpected(json_error_at(unknown_frame_shape(*text), at));
                // A shape given in another spelling is accepted but noted, since the next write
                // gives stored_text() instead.
                if (f->stored_text() != *text) mark_read(ReadMark::other_form);
                s.aspect = *f;
                return {};
            }
            case 1: {
                auto v = r.read_u32();
                if (!v) return std::unexpected(std::move(v.error()));
                s.fps = *v;
                return {};
            }
            case 2: {
                auto v = r.read_string();
                if (!v) return std::unexpected(std::move(v.error()));
                s.background = std::move(*v);
                return {};
            }
            default: {
                // null counts as no value: the optional is emptied and a write then leaves the key
                // out.
                if (r.take_null()) {
                    s.magnetic.reset();
                    return {};
                }
                auto v = r.read_bool();
                if (!v) return std::unexpected(std::move(v.error()));
                s.magnetic = *v;
                return {};
            }
            }
        });
    if (!read) return std::unexpected(std::move(read.error()));
    if (auto c = json_check_required(*read, settings_detail::names, settings_detail::required); !c)
        return std::unexpected(std::move(c.error()));
    auto ex = collect_extra_fields(std::move(extra));
    if (!ex) return std::unexpected(std::move(ex.error()));
    s.extra = std::move(*ex);
    return s;
}

}  // namespace core
