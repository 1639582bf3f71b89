#include "core/clip.hpp"

#include "core/clip_read.hpp"

namespace core {

namespace clip_union_detail {

constexpr std::array<std::string_view, 5> kind_names{"media", "text", "caption", "shape", "bleep"};
constexpr std::string_view clip_expecting = "internally tagged enum Clip";

// The shared keys come first in every kind's key list, in this order.
constexpr std::size_t common_key_count = 7;

constexpr std::array<std::string_view, 20> media_keys{"id",     "trackId",   "start",     "duration",     "linkId",
                                                      "origin", "keyframes", "assetId",   "sourceIn",     "speed",
                                                      "volume", "fadeIn",    "fadeOut",   "audioMuted",   "transform",
                                                      "crop",   "reversed",  "speedRamp", "transitionIn", "focusZooms"};
constexpr std::array<std::size_t, 13> media_required{0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15};

constexpr std::array<std::string_view, 10> text_keys{"id",     "trackId",   "start", "duration", "linkId",
                                                     "origin", "keyframes", "text",  "style",    "transform"};
constexpr std::array<std::size_t, 7> text_required{0, 1, 2, 3, 7, 8, 9};

constexpr std::array<std::string_view, 12> caption_keys{"id",     "trackId", "start",          "duration",
                                                        "linkId", "origin",  "keyframes",      "words",
                                                        "preset", "style",   "highlightColor", "transform"};
constexpr std::array<std::size_t, 9> caption_required{0, 1, 2, 3, 7, 8, 9, 10, 11};

constexpr std::array<std::string_view, 3> word_keys{"text", "start", "end"};

constexpr std::array<std::string_view, 9> shape_keys{"id",     "trackId",   "start", "duration", "linkId",
                                                     "origin", "keyframes", "shape", "transform"};
constexpr std::array<std::size_t, 6> shape_required{0, 1, 2, 3, 7, 8};

constexpr std::array<std::string_view, 12> bleep_keys{"id",     "trackId", "start",     "duration",
                                                      "linkId", "origin",  "keyframes", "sound",
                                                      "mute",   "asset",   "srcStart",  "srcEnd"};
constexpr std::array<std::size_t, 4> bleep_required{0, 1, 2, 3};

JsonResult<void> read_common_field(ClipCommon& c, std::size_t field, BufferedValue& v) {
    switch (field) {
    case 0: {
        CORE_CLIP_TRY(id, content_string(v));
        c.id = std::move(id);
        break;
    }
    case 1: {
        CORE_CLIP_TRY(track, content_string(v));
        c.track_id = std::move(track);
        break;
    }
    case 2: {
        CORE_CLIP_TRY(start, clip_detail::document_number(v, 0.0));
        c.start = start;
        break;
    }
    case 3: {
        CORE_CLIP_TRY(duration, clip_detail::document_number(v, 0.0));
        c.duration = duration;
        break;
    }
    case 4: {
        CORE_CLIP_TRY(link, content_opt_string(v));
        c.link_id = std::move(link);
        break;
    }
    case 5: {
        CORE_CLIP_TRY(origin, content_opt_string(v));
        c.origin = std::move(origin);
        break;
    }
    default: {
        if (v.is_null()) {
            c.keyframes.reset();
            break;
        }
        CORE_CLIP_TRY(map, keyframes_from_buffered(std::move(v)));
        c.keyframes = std::move(map);
        break;
    }
    }
    return {};
}

// One member of a clip record: shared keys read here, the kind's own by `read_own`, other keys set aside
// as open keys. A key met twice fails as a duplicate.
template <class Rec, std::size_t N, class ReadOwn>
JsonResult<void> read_clip_entry(Rec& rec, clip_detail::SeenKeys<N>& seen, const std::array<std::string_view, N>& keys,
                                 BufferedEntry& entry, BufferedEntries& extras, ReadOwn& read_own) {
    auto field = clip_detail::field_of(keys, entry.first);
    if (!field) {
        extras.push_back(std::move(entry));
        return {};
    }
    CORE_CLIP_CHECK(seen.mark(*field, entry.first, entry.second.pos()));
    if (*field < common_key_count) return read_common_field(rec, *field, entry.second);
    return read_own(rec, *field, entry.second);
}

// The frame shared by the five kind readers: entries in order, exact key match, duplicates fail, shared
// keys read here and the kind's own by `read_own`, other keys kept as open keys, missing keys reported in
// `required` order at the end.
template <class Rec, std::size_t N, std::size_t M, class ReadOwn>
JsonResult<Rec> read_clip_kind(BufferedValue value, std::string_view expecting,
                               const std::array<std::string_view, N>& keys, const std::array<std::size_t, M>& required,
                               ReadOwn read_own) {
    CORE_CLIP_TRY(entries, clip_detail::entries_of(value, expecting));
    Rec rec;
    clip_detail::SeenKeys<N> seen;
    BufferedEntries extras;
    for (auto& entry : *entries) CORE_CLIP_CHECK(read_clip_entry(rec, seen, keys, entry, extras, read_own));
    CORE_CLIP_CHECK(seen.require(keys, required, value.pos()));
    CORE_CLIP_TRY(extra, collect_extra_fields(std::move(extras)));
    rec.extra = std::move(extra);
    return rec;
}

// The same frame fed member by member from the reader, for a clip whose tag came first: no member list
// is built for the whole clip. It reads each member exactly as the frame above does, so whenever it
// succeeds the buffered read gives the same clip. It gives up (empty error) on anything the buffered
// read must judge in its own order: a repeated tag, a repeated or missing key, any bad value.
template <class Rec, std::size_t N, std::size_t M, class ReadOwn>
JsonResult<Clip> read_clip_streamed(JsonReader& r, const std::array<std::string_view, N>& keys,
                                    const std::array<std::size_t, M>& required, ReadOwn read_own) {
    const auto give_up = [] { return std::unexpected(JsonError()); };
    Rec rec;
    clip_detail::SeenKeys<N> seen;
    BufferedEntries extras;
    BufferedEntry entry;
    while (true) {
        auto key = r.next_key();
        if (!key) return give_up();
        if (!*key) break;
        if (**key == "type") return give_up();
        // Transform and crop objects, the bulk of a clip's members, are read without buffering.
        if (r.peek() == JsonToken::object) {
            const auto field = clip_detail::field_of(keys, **key);
            if (field && keys[*field] == "transform") {
                if constexpr (requires { rec.transform; }) {
                    if (seen.seen.test(*field) || !clip_detail::stream_transform(r, rec.transform)) return give_up();
                    seen.seen.set(*field);
                    continue;
                }
            }
            if (field && keys[*field] == "crop") {
                if constexpr (requires { rec.crop; }) {
                    if (seen.seen.test(*field) || !clip_detail::stream_crop(r, rec.crop)) return give_up();
                    seen.seen.set(*field);
                    continue;
                }
            }
        }
        entry.first.assign(**key);
        auto v = r.read_content();
        if (!v) return give_up();
        entry.second = std::move(*v);
        if (!read_clip_entry(rec, seen, keys, entry, extras, read_own)) return give_up();
    }
    for (std::size_t i : required)
        if (!seen.seen.test(i)) return give_up();
    auto extra = collect_extra_fields(std::move(extras));
    if (!extra) return give_up();
    rec.extra = std::move(*extra);
    return Clip(std::move(rec));
}

template <class T>
JsonResult<void> assign(JsonResult<T> r, T& out) {
    if (!r) return std::unexpected(std::move(r.error()));
    out = std::move(*r);
    return {};
}

// The MediaClip's own keys.
constexpr auto read_media_own = [](MediaClip& m, std::size_t field, BufferedValue& v) -> JsonResult<void> {
    switch (static_cast<MediaClip::Field>(field)) {
    case MediaClip::Field::AssetId: return assign(content_string(v), m.asset_id);
    // A null here is a number that was not finite when written; it reads as a new clip's value.
    case MediaClip::Field::SourceIn: return assign(clip_detail::document_number(v, 0.0), m.source_in);
    case MediaClip::Field::Speed: return assign(clip_detail::document_number(v, 1.0), m.speed);
    case MediaClip::Field::Volume: return assign(clip_detail::document_number(v, 1.0), m.volume);
    case MediaClip::Field::FadeIn: return assign(clip_detail::document_number(v, 0.0), m.fade_in);
    case MediaClip::Field::FadeOut: return assign(clip_detail::document_number(v, 0.0), m.fade_out);
    case MediaClip::Field::AudioMuted: return assign(content_bool(v), m.audio_muted);
    case MediaClip::Field::Transform: return assign(transform_from_buffered(std::move(v)), m.transform);
    case MediaClip::Field::Crop: return assign(crop_from_buffered(std::move(v)), m.crop);
    case MediaClip::Field::Reversed: return assign(content_opt_bool(v), m.reversed);
    case MediaClip::Field::SpeedRamp: {
        if (v.is_null()) {
            m.speed_ramp.reset();
            return {};
        }
        CORE_CLIP_TRY(ramp, speed_ramp_from_buffered(std::move(v)));
        m.speed_ramp = std::move(ramp);
        return {};
    }
    case MediaClip::Field::TransitionIn: {
        if (v.is_null()) {
            m.transition_in.reset();
            return {};
        }
        CORE_CLIP_TRY(t, json_value_from_content(v));
        m.transition_in = std::move(t);
        return {};
    }
    case MediaClip::Field::FocusZooms: {
        if (v.is_null()) {
            m.focus_zooms.reset();
            return {};
        }
        CORE_CLIP_TRY(zooms, focus_zooms_from_buffered(std::move(v)));
        m.focus_zooms = std::move(zooms);
        return {};
    }
    default: return {};
    }
};

// The TextClip's own keys.
constexpr auto read_text_own = [](TextClip& t, std::size_t field, BufferedValue& v) -> JsonResult<void> {
    switch (static_cast<TextClip::Field>(field)) {
    case TextClip::Field::Text: return assign(content_string(v), t.text);
    case TextClip::Field::Style: return assign(json_value_from_content(v), t.style);
    default: return assign(transform_from_buffered(std::move(v)), t.transform);
    }
};

// The CaptionClip's own keys.
constexpr auto read_caption_own = [](CaptionClip& c, std::size_t field, BufferedValue& v) -> JsonResult<void> {
    switch (static_cast<CaptionClip::Field>(field)) {
    case CaptionClip::Field::Words: return assign(caption_words_from_buffered(std::move(v)), c.words);
    case CaptionClip::Field::Preset: return assign(content_string(v), c.preset);
    case CaptionClip::Field::Style: return assign(json_value_from_content(v), c.style);
    case CaptionClip::Field::HighlightColor: return assign(content_string(v), c.highlight_color);
    default: return assign(transform_from_buffered(std::move(v)), c.transform);
    }
};

// The ShapeClip's own keys.
constexpr auto read_shape_own = [](ShapeClip& s, std::size_t field, BufferedValue& v) -> JsonResult<void> {
    if (field == 7) return assign(content_string(v), s.shape);
    return assign(transform_from_buffered(std::move(v)), s.transform);
};

// The BleepClip's own keys.
constexpr auto read_bleep_own = [](BleepClip& b, std::size_t field, BufferedValue& v) -> JsonResult<void> {
    switch (field) {
    case 7: return assign(content_string(v), b.sound);
    case 8: return assign(content_string(v), b.mute);
    case 9: return assign(content_opt_string(v), b.asset);
    case 10: return assign(content_opt_double(v), b.src_start);
    default: return assign(content_opt_double(v), b.src_end);
    }
};

void write_head(JsonWriter& w, ClipKind kind, const ClipCommon& c) {
    w.begin_object();
    w.member_string("type", clip_kind_name(kind));
    w.member_string("id", c.id);
    w.member_string("trackId", c.track_id);
    w.member_double("start", c.start);
    w.member_double("duration", c.duration);
    if (c.link_id) w.member_string("linkId", *c.link_id);
    if (c.origin) w.member_string("origin", *c.origin);
    if (c.keyframes) {
        w.key("keyframes");
        keyframes_to_json(w, *c.keyframes);
    }
}

void write_tail(JsonWriter& w, const ClipCommon& c) {
    w.open_keys(c.extra);
    w.end_object();
}

void write_transform(JsonWriter& w, const Transform& t) {
    w.key("transform");
    transform_to_json(w, t);
}

void write_kind(JsonWriter& w, const MediaClip& m) {
    write_head(w, ClipKind::Media, m);
    w.member_string("assetId", m.asset_id);
    w.member_double("sourceIn", m.source_in);
    w.member_double("speed", m.speed);
    w.member_double("volume", m.volume);
    w.member_double("fadeIn", m.fade_in);
    w.member_double("fadeOut", m.fade_out);
    w.member_bool("audioMuted", m.audio_muted);
    write_transform(w, m.transform);
    w.key("crop");
    crop_to_json(w, m.crop);
    if (m.reversed) w.member_bool("reversed", *m.reversed);
    if (m.speed_ramp) w.member_double_list("speedRamp", *m.speed_ramp);
    if (m.transition_in) w.member_value("transitionIn", *m.transition_in);
    if (m.focus_zooms) {
        w.key("focusZooms");
        w.begin_array();
        for (const auto& z : *m.focus_zooms) focus_zoom_to_json(w, z);
        w.end_array();
    }
    write_tail(w, m);
}

void write_kind(JsonWriter& w, const TextClip& t) {
    write_head(w, ClipKind::Text, t);
    w.member_string("text", t.text);
    w.member_value("style", t.style);
    write_transform(w, t.transform);
    write_tail(w, t);
}

void write_kind(JsonWriter& w, const CaptionClip& c) {
    write_head(w, ClipKind::Caption, c);
    w.key("words");
    w.begin_array();
    for (const auto& word : c.words) caption_word_to_json(w, word);
    w.end_array();
    w.member_string("preset", c.preset);
    w.member_value("style", c.style);
    w.member_string("highlightColor", c.highlight_color);
    write_transform(w, c.transform);
    write_tail(w, c);
}

void write_kind(JsonWriter& w, const ShapeClip& s) {
    write_head(w, ClipKind::Shape, s);
    w.member_string("shape", s.shape);
    write_transform(w, s.transform);
    write_tail(w, s);
}

void write_kind(JsonWriter& w, const BleepClip& b) {
    write_head(w, ClipKind::Bleep, b);
    w.member_string("sound", b.sound);
    w.member_string("mute", b.mute);
    if (b.asset) w.member_string("asset", *b.asset);
    if (b.src_start) w.member_double("srcStart", *b.src_start);
    if (b.src_end) w.member_double("srcEnd", *b.src_end);
    write_tail(w, b);
}

template <class E, std::size_t N>
std::optional<E> field_enum(const std::array<std::string_view, N>& keys, std::string_view key) {
    auto i = clip_detail::field_of(keys, key);
    if (!i) return std::nullopt;
    return static_cast<E>(*i);
}

JsonResult<Clip> read_kind(ClipKind kind, BufferedValue body) {
    auto wrap = [](auto r) -> JsonResult<Clip> {
        if (!r) return std::unexpected(std::move(r.error()));
        return Clip(std::move(*r));
    };
    switch (kind) {
    case ClipKind::Media: return wrap(media_clip_from_buffered(std::move(body)));
    case ClipKind::Text: return wrap(text_clip_from_buffered(std::move(body)));
    case ClipKind::Caption: return wrap(caption_clip_from_buffered(std::move(body)));
    case ClipKind::Shape: return wrap(shape_clip_from_buffered(std::move(body)));
    case ClipKind::Bleep: break;
    }
    return wrap(bleep_clip_from_buffered(std::move(body)));
}

// A clip object whose first key is its tag, read without holding the whole clip; an empty error (with
// the reader back where it was) when it is not such a clip or its read fails.
JsonResult<Clip> read_tag_first_clip(JsonReader& r) {
    JsonReader start = r;
    auto read = [&r]() -> JsonResult<Clip> {
        const auto give_up = [] { return std::unexpected(JsonError()); };
        if (!r.begin_object(clip_expecting)) return give_up();
        auto key = r.next_key();
        if (!key || !*key || **key != "type") return give_up();
        auto kind = Clip::tag_from_json(r);
        if (!kind) return give_up();
        switch (*kind) {
        case ClipKind::Media: return read_clip_streamed<MediaClip>(r, media_keys, media_required, read_media_own);
        case ClipKind::Text: return read_clip_streamed<TextClip>(r, text_keys, text_required, read_text_own);
        case ClipKind::Caption:
            return read_clip_streamed<CaptionClip>(r, caption_keys, caption_required, read_caption_own);
        case ClipKind::Shape: return read_clip_streamed<ShapeClip>(r, shape_keys, shape_required, read_shape_own);
        case ClipKind::Bleep: break;
        }
        return read_clip_streamed<BleepClip>(r, bleep_keys, bleep_required, read_bleep_own);
    };
    auto clip = read();
    if (!clip) r = std::move(start);
    return clip;
}

}  // namespace clip_union_detail

std::string_view clip_kind_name(ClipKind k) {
    return clip_union_detail::kind_names[static_cast<std::size_t>(k) % clip_union_detail::kind_names.size()];
}

std::expected<ClipKind, std::string> clip_kind_from_name(std::string_view name) {
    auto i = clip_detail::field_of(clip_union_detail::kind_names, name);
    if (!i) return std::unexpected(json_unknown_variant(name, clip_union_detail::kind_names, JsonPos{}));
    return static_cast<ClipKind>(*i);
}

std::string_view bleep_sound_label(std::string_view sound) {
    if (sound == "silence") return "Silence";
    if (sound == "scratch") return "Record scratch";
    if (sound == "boing") return "Boing";
    if (sound == "quack") return "Quack";
    return "TV beep";
}

std::optional<MediaClip::Field> MediaClip::field_index(std::string_view key) {
    return clip_union_detail::field_enum<Field>(clip_union_detail::media_keys, key);
}
std::optional<TextClip::Field> TextClip::field_index(std::string_view key) {
    return clip_union_detail::field_enum<Field>(clip_union_detail::text_keys, key);
}
std::optional<CaptionClip::Field> CaptionClip::field_index(std::string_view key) {
    return clip_union_detail::field_enum<Field>(clip_union_detail::caption_keys, key);
}
std::optional<CaptionWord::Field> CaptionWord::field_index(std::string_view key) {
    return clip_union_detail::field_enum<Field>(clip_union_detail::word_keys, key);
}

// ---------------------------------------------------------------------------------------------
// Writing

void clip_to_json(JsonWriter& w, const Clip& clip) {
    std::visit([&w](const auto& rec) { clip_union_detail::write_kind(w, rec); }, clip.variant());
}

void caption_word_to_json(JsonWriter& w, const CaptionWord& word) {
    w.begin_object();
    w.member_string("text", word.text);
    w.member_double("start", word.start);
    w.member_double("end", word.end);
    w.open_keys(word.extra);
    w.end_object();
}

// ---------------------------------------------------------------------------------------------
// Reading

std::expected<ClipKind, std::string> Clip::tag_from_json(JsonReader& r) {
    if (r.peek() != JsonToken::string) return std::unexpected(r.invalid_type_here(json_expect_variant));
    const JsonPos at = r.pos();
    CORE_CLIP_TRY(name, r.read_string());
    auto i = clip_detail::field_of(clip_union_detail::kind_names, name);
    if (!i) return std::unexpected(json_unknown_variant(name, clip_union_detail::kind_names, at));
    return static_cast<ClipKind>(*i);
}

std::expected<Clip, JsonError> clip_from_json(JsonReader& r) {
    using S = BufferedValue::Storage;
    const auto token = r.peek();
    const JsonPos at = r.pos();
    if (token == JsonToken::object) {
        // The writer puts the tag first: such a clip is read member by member. Anything else, and any
        // clip that read fails on, is read again whole from its start, so errors and their places are
        // those of the whole read.
        if (auto streamed = clip_union_detail::read_tag_first_clip(r); streamed) return std::move(*streamed);
        CORE_CLIP_CHECK(r.begin_object(clip_union_detail::clip_expecting));
        std::optional<ClipKind> kind;
        BufferedEntries entries;
        entries.reserve(24);  // a media clip names up to 20 keys besides its open keys
        while (true) {
            CORE_CLIP_TRY(key, r.next_key());
            if (!key) break;
            if (*key == "type") {
                if (kind) return std::unexpected(json_duplicate_field("type", r.key_pos()));
                CORE_CLIP_TRY(k, Clip::tag_from_json(r));
                kind = k;
                continue;
            }
            std::string name(*key);
            CORE_CLIP_TRY(v, r.read_content());
            entries.emplace_back(std::move(name), std::move(v));
        }
        if (!kind) return std::unexpected(json_missing_field("type", r.pos()));
        return clip_union_detail::read_kind(*kind, BufferedValue(S(std::move(entries)), at));
    }
    if (token == JsonToken::array) {
        // The tag comes first; no kind takes the rest as a list, so its reader names its record.
        CORE_CLIP_CHECK(r.begin_array(clip_union_detail::clip_expecting));
        CORE_CLIP_TRY(more, r.next_element());
        if (!more) return std::unexpected(json_missing_field("type", at));
        CORE_CLIP_TRY(kind, Clip::tag_from_json(r));
        BufferedList rest;
        while (true) {
            CORE_CLIP_TRY(next, r.next_element());
            if (!next) break;
            CORE_CLIP_TRY(v, r.read_content());
            rest.push_back(std::move(v));
        }
        return clip_union_detail::read_kind(kind, BufferedValue(S(std::move(rest)), at));
    }
    CORE_CLIP_CHECK(r.begin_object(clip_union_detail::clip_expecting));  // fails: names what was found
    return std::unexpected(r.error("expected a clip object"));
}

std::expected<MediaClip, std::string> media_clip_from_buffered(BufferedValue value) {
    using namespace clip_union_detail;
    return read_clip_kind<MediaClip>(std::move(value), "struct MediaClip", media_keys, media_required, read_media_own);
}

std::expected<TextClip, std::string> text_clip_from_buffered(BufferedValue value) {
    using namespace clip_union_detail;
    return read_clip_kind<TextClip>(std::move(value), "struct TextClip", text_keys, text_required, read_text_own);
}

std::expected<CaptionClip, std::string> caption_clip_from_buffered(BufferedValue value) {
    using namespace clip_union_detail;
    return read_clip_kind<CaptionClip>(std::move(value), "struct CaptionClip", caption_keys, caption_required,
                                       read_caption_own);
}

std::expected<ShapeClip, std::string> shape_clip_from_buffered(BufferedValue value) {
    using namespace clip_union_detail;
    return read_clip_kind<ShapeClip>(std::move(value), "struct ShapeClip", shape_keys, shape_required, read_shape_own);
}

std::expected<BleepClip, std::string> bleep_clip_from_buffered(BufferedValue value) {
    using namespace clip_union_detail;
    return read_clip_kind<BleepClip>(std::move(value), "struct BleepClip", bleep_keys, bleep_required, read_bleep_own);
}

std::expected<std::vector<double>, std::string> speed_ramp_from_buffered(BufferedValue value) {
    CORE_CLIP_TRY(list, clip_detail::list_of(value, json_expect_list));
    std::vector<double> out;
    out.reserve(list->size());
    // A null factor is one that was not finite when written; it reads as the plain speed (1).
    for (const auto& e : *list) {
        CORE_CLIP_TRY(d, clip_detail::document_number(e, 1.0));
        out.push_back(d);
    }
    return out;
}

std::expected<std::vector<FocusZoom>, std::string> focus_zooms_from_buffered(BufferedValue value) {
    CORE_CLIP_TRY(list, clip_detail::list_of(value, json_expect_list));
    std::vector<FocusZoom> out;
    out.reserve(list->size());
    for (auto& e : *list) {
        CORE_CLIP_TRY(z, focus_zoom_from_buffered(std::move(e)));
        out.push_back(std::move(z));
    }
    return out;
}

std::expected<std::vector<CaptionWord>, std::string> caption_words_from_buffered(BufferedValue value) {
    CORE_CLIP_TRY(list, clip_detail::list_of(value, json_expect_list));
    std::vector<CaptionWord> out;
    out.reserve(list->size());
    for (auto& e : *list) {
        CORE_CLIP_TRY(word, caption_word_from_buffered(std::move(e)));
        out.push_back(std::move(word));
    }
    return out;
}

std::expected<CaptionWord, std::string> caption_word_from_buffered(BufferedValue value) {
    using namespace clip_union_detail;
    CORE_CLIP_TRY(entries, clip_detail::entries_of(value, "struct CaptionWord"));
    CaptionWord word;
    clip_detail::SeenKeys<3> seen;
    BufferedEntries extras;
    for (auto& entry : *entries) {
        auto field = clip_detail::field_of(word_keys, entry.first);
        if (!field) {
            extras.push_back(std::move(entry));
            continue;
        }
        CORE_CLIP_CHECK(seen.mark(*field, entry.first, entry.second.pos()));
        if (*field == 0) CORE_CLIP_CHECK(assign(content_string(entry.second), word.text));
        else
            CORE_CLIP_CHECK(
                assign(clip_detail::document_number(entry.second, 0.0), *field == 1 ? word.start : word.end));
    }
    CORE_CLIP_CHECK(seen.require(word_keys, std::array<std::size_t, 3>{0, 1, 2}, value.pos()));
    CORE_CLIP_TRY(extra, collect_extra_fields(std::move(extras)));
    word.extra = std::move(extra);
    return word;
}

}  // namespace core
