/*
 * Reads and writes two cursor records by different routes. The effects settings live as a JSON
 * value among a media clip's extra members and are read from that value, while the recorded track
 * is read straight from text through a JsonReader. Both accept an object or an array by position,
 * and the key tables tie the two forms together: a key's index is also its array position and the
 * field number the read functions switch on. Errors travel up as results until cursor_fx() and
 * from_text() turn them into an empty optional.
 */
#include "core/cursor.hpp"

#include "core/clip.hpp"
#include "core/clip_read.hpp"

namespace core {

namespace cursor_detail {

// A name's index is cast straight to CursorSize and back, so the order here must follow the
// enumeration; click_names is tied to ClickFx in the same way.
constexpr std::array<std::string_view, 3> size_names{"normal", "large", "huge"};
constexpr std::array<std::string_view, 3> click_names{"none", "ripple", "spotlight"};
// Reordering these keys changes the meaning of the array form and of the field numbers in
// read_fx_field.
constexpr std::array<std::string_view, 5> fx_keys{"smooth", "size", "click", "highlight", "hideStill"};
constexpr std::array<std::string_view, 4> track_keys{"version", "samples", "clicks", "clicksCaptured"};
constexpr std::array<std::string_view, 3> click_keys{"t", "x", "y"};
constexpr std::string_view triple_expecting = "3 numbers";

// Sets one field, numbered as in fx_keys. The value is read in full before it is assigned, so a
// failed read leaves fx as it was.
JsonResult<void> read_fx_field(CursorFx& fx, std::size_t field, const JsonValue& v) {
    switch (field) {
    case 1: {
        CORE_CLIP_TRY(i, clip_detail::value_enum(v, size_names));
        fx.size = static_cast<CursorSize>(i);
        return {};
    }
    case 2: {
        CORE_CLIP_TRY(i, clip_detail::value_enum(v, click_names));
        fx.click = static_cast<ClickFx>(i);
        return {};
    }
    // Fields 0, 3 and 4 are the flags. Whatever is neither 0 nor 3 lands in hide_still, so callers
    // must keep the index below five.
    default: {
        CORE_CLIP_TRY(b, clip_detail::value_bool(v));
        (field == 0 ? fx.smooth : field == 3 ? fx.highlight : fx.hide_still) = b;
        return {};
    }
    }
}

// An array of exactly three numbers, read straight from the cursor file's text.
JsonResult<std::array<double, 3>> read_triple(JsonReader& r) {
    // Taken before the array is opened, so a wrong length is reported at the array and not at the
    // element where reading stopped.
    const JsonPos at = r.pos();
    CORE_CLIP_CHECK(r.begin_array(triple_expecting));
    std::array<double, 3> out{};
    std::size_t n = 0;
    while (true) {
        CORE_CLIP_TRY(more, r.next_element());
        if (!more) break;
        // With five elements, n is 3 when the fourth is met; skipping the fourth and fifth brings
        // it to 5, the length the error gives.
        if (n >= 3) {
            // Count the rest for the message; the nesting limit still applies to what is read over.
            CORE_CLIP_CHECK(r.skip_value());
            ++n;
            while (true) {
                CORE_CLIP_TRY(again, r.next_element());
                if (!again) break;
                CORE_CLIP_CHECK(r.skip_value());
                ++n;
            }
            return std::unexpected(json_invalid_length(n, triple_expecting, at));
        }
        CORE_CLIP_TRY(d, r.read_double());
        out[n++] = d;
    }
    if (n != 3) return std::unexpected(json_invalid_length(n, triple_expecting, at));
    return out;
}

// A click is either a triple in the order t, x, y or an object with those keys. Both fill the same
// three slots, so the result does not depend on the form.
JsonResult<Click> read_click(JsonReader& r) {
    if (r.peek() == JsonToken::array) {
        CORE_CLIP_TRY(n, read_triple(r));
        return Click{n[0], n[1], n[2]};
    }
    const JsonPos at = r.pos();
    CORE_CLIP_CHECK(r.begin_object("struct Click"));
    std::array<double, 3> n{};
    clip_detail::SeenKeys<3> seen;
    while (true) {
        CORE_CLIP_TRY(key, r.next_key());
        if (!key) break;
        auto field = clip_detail::field_of(click_keys, *key);
        // The value of an unknown key has to be read over before next_key() can be asked again.
        // Such keys are not marked, so they may repeat.
        if (!field) {
            CORE_CLIP_CHECK(r.skip_value());
            continue;
        }
        CORE_CLIP_CHECK(seen.mark(*field, click_keys[*field], r.key_pos()));
        CORE_CLIP_TRY(d, r.read_double());
        // Stored by the key's index, so the members may come in any order.
        n[*field] = d;
    }
    // All three keys are needed. They are checked in table order, so an object with only "y" is
    // reported as missing "t".
    CORE_CLIP_CHECK(seen.require(click_keys, std::array<std::size_t, 3>{0, 1, 2}, at));
    return Click{n[0], n[1], n[2]};
}

// Reads the value the reader stands on into the field numbered as in track_keys. On failure part
// of a list may already be in the track, so the caller must discard it.
JsonResult<void> read_track_field(CursorTrack& track, std::size_t field, JsonReader& r) {
    switch (field) {
    case 0: {
        CORE_CLIP_TRY(version, r.read_u32());
        track.version = version;
        return {};
    }
    case 1: {
        CORE_CLIP_CHECK(r.begin_array(json_expect_list));
        // The list read replaces what the track held and is not added to it.
        track.samples.clear();
        while (true) {
            CORE_CLIP_TRY(more, r.next_element());
            if (!more) break;
            CORE_CLIP_TRY(n, read_triple(r));
            track.samples.push_back(CursorSample{n[0], n[1], n[2]});
        }
        return {};
    }
    case 2: {
        CORE_CLIP_CHECK(r.begin_array(json_expect_list));
        track.clicks.clear();
        while (true) {
            CORE_CLIP_TRY(more, r.next_element());
            if (!more) break;
            CORE_CLIP_TRY(click, read_click(r));
            track.clicks.push_back(click);
        }
        return {};
    }
    // Field 3, the last: the caller passes no index above it.
    default: {
        CORE_CLIP_TRY(b, r.read_bool());
        track.clicks_captured = b;
        return {};
    }
    }
}

}  // namespace cursor_detail

// The remainder keeps a value outside the enumeration within the table: 4 gives index 1, "large".
std::string_view cursor_size_name(CursorSize s) { return cursor_detail::size_names[static_cast<std::size_t>(s) % 3]; }

std::string_view click_fx_name(ClickFx c) { return cursor_detail::click_names[static_cast<std::size_t>(c) % 3]; }

// Writes the object form with all five keys, spelled as in fx_keys so that from_value reads them
// back.
JsonValue CursorFx::to_value() const {
    return JsonValue(JsonObject{{"smooth", JsonValue(smooth)},
                                {"size", JsonValue(cursor_size_name(size))},
                                {"click", JsonValue(click_fx_name(click))},
                                {"highlight", JsonValue(highlight)},
                                {"hideStill", JsonValue(hide_still)}});
}

std::expected<CursorFx, std::string> CursorFx::from_value(JsonValue value) {
    using namespace cursor_detail;
    // Fields the value does not mention keep the defaults set here, in either form; an empty
    // object or array gives plain defaults.
    CursorFx fx;
    if (const auto* object = value.if_object()) {
        for (const auto& [key, member] : *object) {
            auto field = clip_detail::field_of(fx_keys, key);
            if (!field) continue;  // no open keys: dropped
            CORE_CLIP_CHECK(read_fx_field(fx, *field, member));
        }
        return fx;
    }
    if (const auto* list = value.if_array()) {
        if (list->size() > fx_keys.size())
            return std::unexpected(json_invalid_length(list->size(), "at most 5 elements", JsonPos{}));
        // The position is the field number, so a shorter array sets only the first fields: [true,
        // "large"] sets smooth and size.
        for (std::size_t i = 0; i < list->size(); ++i) CORE_CLIP_CHECK(read_fx_field(fx, i, (*list)[i]));
        return fx;
    }
    return std::unexpected(json_invalid_type(value, "struct CursorFx"));
}

// Effects that are not on are stored by removing the key, so cursor_fx() then gives none instead
// of a record with everything off.
void CursorFx::store_in_clip(MediaClip& clip, const CursorFx& fx) {
    if (!fx.is_on()) {
        (void)clip.extra.remove("cursorFx");
        return;
    }
    clip.extra.set("cursorFx", fx.to_value());
}

// None stands for three cases the caller cannot tell apart: the clip is not a media clip, it has
// no such member, or the member could not be read.
std::optional<CursorFx> Clip::cursor_fx() const {
    const auto* media = get_if<MediaClip>();
    if (!media) return std::nullopt;
    const auto* value = media->extra.find("cursorFx");
    if (!value) return std::nullopt;
    auto fx = CursorFx::from_value(*value);
    if (!fx) return std::nullopt;
    return *fx;
}

// Reads a whole track and keeps the error text for the caller. No key is required, so one left out
// leaves its field at the default.
std::expected<CursorTrack, std::string> cursor_track_json_from_str(std::string_view text) {
    using namespace cursor_detail;
    JsonReader r(text);
    CursorTrack track;
    const auto token = r.peek();
    if (token == JsonToken::array) {
        const JsonPos at = r.pos();
        CORE_CLIP_CHECK(r.begin_array("struct CursorTrack"));
        std::size_t n = 0;
        while (true) {
            CORE_CLIP_TRY(more, r.next_element());
            if (!more) break;
            // Stops at the fifth element without counting the rest, unlike read_triple: n is 4
            // there, so an array of seven is reported with length 5.
            if (n >= track_keys.size()) return std::unexpected(json_invalid_length(n + 1, "at most 4 elements", at));
            CORE_CLIP_CHECK(read_track_field(track, n, r));
            ++n;
        }
    } else {
        // Any token other than an array comes here too, so begin_object() reports the wrong type
        // for a number or a string.
        CORE_CLIP_CHECK(r.begin_object("struct CursorTrack"));
        clip_detail::SeenKeys<4> seen;
        while (true) {
            CORE_CLIP_TRY(key, r.next_key());
            if (!key) break;
            auto field = clip_detail::field_of(track_keys, *key);
            if (!field) {
                CORE_CLIP_CHECK(r.skip_value());  // counts against the nesting limit too
                continue;
            }
            // Marked before the value is read, so a repeated key fails before it can replace the
            // list read first.
            CORE_CLIP_CHECK(seen.mark(*field, track_keys[*field], r.key_pos()));
            CORE_CLIP_CHECK(read_track_field(track, *field, r));
        }
    }
    // Both forms end here, and the track is given out only when this succeeds as well.
    CORE_CLIP_CHECK(r.finish());
    return track;
}

// For callers that need no reason for a failure; cursor_track_json_from_str gives the message. The
// track is moved out, so its lists are not copied.
std::optional<CursorTrack> CursorTrack::from_text(std::string_view text) {
    auto track = cursor_track_json_from_str(text);
    if (!track) return std::nullopt;
    return std::move(*track);
}

}  // namespace core
