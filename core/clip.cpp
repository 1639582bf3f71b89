#include "core/clip.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/clip_read.hpp"

namespace core {

namespace clip_union_detail {

constexpr std::array<std::string_view, 5> kind_names{"media", "text", "caption", "shape", "bleep"};
constexpr std::string_view clip_expecting = "internally tagged enum Clip";

// The shared keys come first in every kind's key list, in this order.
constexpr std::size_t common_key_count = 7;

constexpr std::array<std::string_view, 21> media_keys{
    "id",        "trackId",  "start",    "duration",  "linkId",       "origin",     "keyframes",
    "assetId",   "sourceIn", "speed",    "volume",    "fadeIn",       "fadeOut",    "audioMuted",
    "transform", "crop",     "reversed", "speedRamp", "transitionIn", "focusZooms", "pictureFadeOut"};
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

// A media clip read from a document without the picture's own fade out (or with it null, read as a NaN)
// fades its picture as its sound.
template <class Rec, std::size_t N>
void finish_read(Rec& rec, const std::bitset<N>& seen) {
    if constexpr (std::is_same_v<Rec, MediaClip>)
        if (!seen.test(static_cast<std::size_t>(MediaClip::Field::PictureFadeOut)) || std::isnan(rec.picture_fade_out))
            rec.picture_fade_out = rec.fade_out;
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
    finish_read(rec, seen.seen);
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
    finish_read(rec, seen.seen);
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
    case MediaClip::Field::PictureFadeOut:
        return assign(clip_detail::document_number(v, std::numeric_limits<double>::quiet_NaN()), m.picture_fade_out);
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
    // Alike (a NaN as a NaN, both written null) they need one key, and older editors read that one.
    const bool alike =
        m.picture_fade_out == m.fade_out || (m.picture_fade_out != m.picture_fade_out && m.fade_out != m.fade_out);
    if (!alike) w.member_double("pictureFadeOut", m.picture_fade_out);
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

// ---------------------------------------------------------------------------------------------
// Clips read straight from the text. A project's clips are nearly all of its text, and nearly every
// one is written as the writer writes it: tag first, plain ASCII strings, short decimal numbers. Such
// a clip is read here byte by byte into its record, with no member list and no value held on the way.
// Whatever is not that simple (an escape, a long number, a list, an open key, a keyframe map) is read
// by the general reader as one value and handed to the kind's own entry reader, exactly as the
// streamed read does; anything the rules could fail on gives up, and the clip is then read again from
// its start by the general path, which says what is wrong and where. So this read either gives the
// clip the general read gives or nothing.

// The place of `key` among `keys` (N when it is not there). A writer that leaves keys out or orders
// them its own way still mostly gives them in order: they are looked for from `from` on, then from
// the start, the length and first byte told apart before the bytes are compared.
template <std::size_t N>
[[gnu::always_inline]] inline std::size_t key_place(const std::array<std::string_view, N>& keys, std::string_view key,
                                                    std::size_t from) noexcept {
    if (key.empty()) return N;
    const auto same = [&](std::string_view k) {
        if (k.size() != key.size() || k[0] != key[0]) return false;
        for (std::size_t i = 1; i < k.size(); ++i)
            if (k[i] != key[i]) return false;
        return true;
    };
    for (std::size_t k = from; k < N; ++k)
        if (same(keys[k])) return k;
    for (std::size_t k = 0; k < from && k < N; ++k)
        if (same(keys[k])) return k;
    return N;
}

struct Direct {
    std::string_view text;
    std::size_t at = 0;
    std::size_t line = 1;
    std::size_t line_start = 0;
    int depth = 0;  // containers open where the clip's members stand, the clip included

    [[nodiscard]] bool more() const noexcept { return at < text.size(); }
    [[nodiscard]] char here() const noexcept { return text[at]; }

    // Compact text has no blanks between tokens: one look at the next byte then.
    [[gnu::always_inline]] void blanks() noexcept {
        if (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') more_blanks();
    }
    void more_blanks() noexcept {
        const std::size_t n = text.size();
        const char* p = text.data();
        while (at < n) {
            const char c = p[at];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++at;
            } else if (c == '\n') {
                ++at;
                ++line;
                line_start = at;
                // Pretty text indents every line: pass the blanks eight at a time.
                constexpr std::uint64_t eight_blanks = 0x2020202020202020ull;
                while (at + 8 <= n) {
                    std::uint64_t w;
                    std::memcpy(&w, p + at, 8);
                    if (w != eight_blanks) break;
                    at += 8;
                }
            } else {
                break;
            }
        }
    }

    // The key `name` (plain ASCII) written plainly: the same bytes a scan of the string would give.
    [[gnu::always_inline]] [[nodiscard]] bool take_key(std::string_view name) noexcept {
        const std::size_t k = name.size();
        if (text.size() - at < k + 2) return false;
        const char* p = text.data() + at;
        if (p[0] != '"' || p[k + 1] != '"') return false;
        for (std::size_t i = 0; i < k; ++i)
            if (p[i + 1] != name[i]) return false;
        at += k + 2;
        return true;
    }

    [[gnu::always_inline]] [[nodiscard]] bool take(char c) noexcept {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    [[gnu::always_inline]] [[nodiscard]] bool take_word(std::string_view word) noexcept {
        if (text.size() - at < word.size() || std::memcmp(text.data() + at, word.data(), word.size()) != 0)
            return false;
        at += word.size();
        return true;
    }

    // A string at the reader with no escape, control or non-ASCII byte: its bytes.
    [[gnu::always_inline]] [[nodiscard]] bool plain_string(std::string_view& out) noexcept {
        if (!more() || here() != '"') return false;
        const std::size_t n = text.size();
        const char* p = text.data();
        for (std::size_t i = at + 1; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (c == '"') {
                out = text.substr(at + 1, i - at - 1);
                at = i + 1;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
        }
        return false;
    }

    // A number at the reader, as the double the general reader gives it, when it is short: an integer
    // of up to 19 digits, or up to 2^53 in digits times a power of ten up to 22 either way, whose
    // product or quotient is then rounded once as from_chars rounds it. False for any other text.
    [[nodiscard]] bool short_number(double& out) noexcept {
        static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const std::size_t n = text.size();
        const char* p = text.data();
        const auto digit = [&](std::size_t k) { return k < n && p[k] >= '0' && p[k] <= '9'; };
        std::size_t i = at;
        const bool negative = i < n && p[i] == '-';
        if (negative) ++i;
        if (!digit(i)) return false;
        std::uint64_t m = 0;
        int digits = 0;  // in m, leading zeros not counted
        int exp10 = 0;
        if (p[i] == '0') {
            ++i;
            if (digit(i)) return false;
        } else {
            for (; digit(i); ++i) {
                if (++digits > 19) return false;
                m = m * 10 + static_cast<std::uint64_t>(p[i] - '0');
            }
        }
        bool is_float = false;
        if (i < n && p[i] == '.') {
            is_float = true;
            ++i;
            if (!digit(i)) return false;
            // Zeros are taken when a digit other than zero follows them: trailing ones change nothing,
            // and "4.0" is then 4 with no division.
            int zeros = 0;
            for (; digit(i); ++i) {
                if (p[i] == '0') {
                    ++zeros;
                    continue;
                }
                exp10 -= zeros + 1;
                if (m != 0) digits += zeros;
                if (++digits > 19) return false;
                for (; m != 0 && zeros > 0; --zeros) m *= 10;
                zeros = 0;
                m = m * 10 + static_cast<std::uint64_t>(p[i] - '0');
            }
        }
        if (i < n && (p[i] == 'e' || p[i] == 'E')) {
            is_float = true;
            ++i;
            bool exp_negative = false;
            if (i < n && (p[i] == '+' || p[i] == '-')) exp_negative = p[i++] == '-';
            if (!digit(i)) return false;
            int e = 0;
            for (int k = 0; digit(i); ++i, ++k) {
                if (k == 4) return false;
                e = e * 10 + (p[i] - '0');
            }
            exp10 += exp_negative ? -e : e;
        }
        double v = 0;
        if (!is_float) {
            // The general reader takes an integer as u64 or i64 and then as the nearest double; "-0" is -0.0.
            v = static_cast<double>(m);
        } else {
            if (m > (std::uint64_t{1} << 53) || exp10 < -22 || exp10 > 22) return false;
            v = static_cast<double>(m);
            v = exp10 < 0 ? v / tens[-exp10] : v * tens[exp10];
        }
        out = negative ? -v : v;
        at = i;
        return true;
    }

    // Each reads a value of its key's type when it is simple, else takes nothing and says false.
    [[nodiscard]] bool string_value(std::string& out) {
        std::string_view s;
        if (!plain_string(s)) return false;
        out.assign(s);
        return true;
    }
    [[nodiscard]] bool opt_string_value(std::optional<std::string>& out) {
        if (take_word("null")) {
            out.reset();
            return true;
        }
        std::string_view s;
        if (!plain_string(s)) return false;
        out.emplace(s);
        return true;
    }
    // A required number: null reads as `fallback`.
    [[nodiscard]] bool number_value(double& out, double fallback) noexcept {
        if (take_word("null")) {
            mark_read(ReadMark::other_form);
            out = fallback;
            return true;
        }
        return short_number(out);
    }
    [[nodiscard]] bool opt_number_value(std::optional<double>& out) noexcept {
        if (take_word("null")) {
            out.reset();
            return true;
        }
        double d = 0;
        if (!short_number(d)) return false;
        out = d;
        return true;
    }
    [[nodiscard]] bool bool_value(bool& out) noexcept {
        if (take_word("true")) out = true;
        else if (take_word("false")) out = false;
        else return false;
        return true;
    }
    [[nodiscard]] bool opt_bool_value(std::optional<bool>& out) noexcept {
        if (take_word("null")) {
            out.reset();
            return true;
        }
        bool b = false;
        if (!bool_value(b)) return false;
        out = b;
        return true;
    }

    // An object of exactly the N number keys, each once, each a short number or null (its neutral
    // value), in any order. Anything else takes nothing.
    template <std::size_t N>
    [[nodiscard]] bool numbers_object(const std::array<std::string_view, N>& keys, const std::array<double, N>& neutral,
                                      std::array<double, N>& out) noexcept {
        if (depth >= json_max_depth) return false;
        // Read in place; a failure puts the reader back where it was.
        const std::size_t at_was = at, line_was = line, line_start_was = line_start;
        const auto back = [&] {
            at = at_was;
            line = line_was;
            line_start = line_start_was;
            return false;
        };
        if (!take('{')) return false;
        std::bitset<N> seen;
        std::size_t next = 0;
        while (true) {
            blanks();
            if (seen.any() && !take(',')) break;
            blanks();
            std::size_t f = N;
            if (next < N && take_key(keys[next])) {
                f = next;
            } else {
                std::string_view key;
                if (!plain_string(key)) return back();
                f = key_place(keys, key, next);
            }
            if (f == N || seen.test(f)) return back();
            seen.set(f);
            next = f + 1;
            blanks();
            if (!take(':')) return back();
            blanks();
            if (!number_value(out[f], neutral[f])) return back();
        }
        if (!seen.all() || !take('}')) return back();
        return true;
    }
    [[nodiscard]] bool transform_value(Transform& out) noexcept {
        static constexpr std::array<std::string_view, 5> keys{"x", "y", "scale", "rotation", "opacity"};
        static constexpr std::array<double, 5> neutral{0.5, 0.5, 1.0, 0.0, 1.0};
        std::array<double, 5> n{};
        if (!numbers_object(keys, neutral, n)) return false;
        out.x = n[0];
        out.y = n[1];
        out.scale = n[2];
        out.rotation = n[3];
        out.opacity = n[4];
        return true;
    }
    [[nodiscard]] bool crop_value(Crop& out) noexcept {
        static constexpr std::array<std::string_view, 4> keys{"top", "right", "bottom", "left"};
        static constexpr std::array<double, 4> neutral{0.0, 0.0, 0.0, 0.0};
        std::array<double, 4> n{};
        if (!numbers_object(keys, neutral, n)) return false;
        out = Crop{n[0], n[1], n[2], n[3]};
        return true;
    }

    // Any value, by the general reader: none when it does not read.
    [[nodiscard]] std::optional<BufferedValue> general_value() {
        JsonReader sub(text.substr(at), depth);
        auto v = sub.read_content();
        if (!v) return std::nullopt;
        const auto passed = sub.place();
        if (passed.line > 1) {
            line += passed.line - 1;
            line_start = at + passed.line_start;
        }
        at += passed.offset;
        return std::move(*v);
    }
};

// The shared keys a clip's record takes directly.
template <class Rec>
bool direct_common(Rec& rec, std::size_t field, Direct& d) {
    switch (field) {
    case 0: return d.string_value(rec.id);
    case 1: return d.string_value(rec.track_id);
    case 2: return d.number_value(rec.start, 0.0);
    case 3: return d.number_value(rec.duration, 0.0);
    case 4: return d.opt_string_value(rec.link_id);
    case 5: return d.opt_string_value(rec.origin);
    default: return false;
    }
}

// Each kind's own keys taken directly, with the values a null reads as in the kind's entry reader.
constexpr auto direct_media_own = [](MediaClip& m, std::size_t field, Direct& d) {
    switch (static_cast<MediaClip::Field>(field)) {
    case MediaClip::Field::AssetId: return d.string_value(m.asset_id);
    case MediaClip::Field::SourceIn: return d.number_value(m.source_in, 0.0);
    case MediaClip::Field::Speed: return d.number_value(m.speed, 1.0);
    case MediaClip::Field::Volume: return d.number_value(m.volume, 1.0);
    case MediaClip::Field::FadeIn: return d.number_value(m.fade_in, 0.0);
    case MediaClip::Field::FadeOut: return d.number_value(m.fade_out, 0.0);
    case MediaClip::Field::PictureFadeOut:
        return d.number_value(m.picture_fade_out, std::numeric_limits<double>::quiet_NaN());
    case MediaClip::Field::AudioMuted: return d.bool_value(m.audio_muted);
    case MediaClip::Field::Transform: return d.transform_value(m.transform);
    case MediaClip::Field::Crop: return d.crop_value(m.crop);
    case MediaClip::Field::Reversed: return d.opt_bool_value(m.reversed);
    default: return false;
    }
};
constexpr auto direct_text_own = [](TextClip& t, std::size_t field, Direct& d) {
    switch (static_cast<TextClip::Field>(field)) {
    case TextClip::Field::Text: return d.string_value(t.text);
    case TextClip::Field::Transform: return d.transform_value(t.transform);
    default: return false;
    }
};
constexpr auto direct_caption_own = [](CaptionClip& c, std::size_t field, Direct& d) {
    switch (static_cast<CaptionClip::Field>(field)) {
    case CaptionClip::Field::Preset: return d.string_value(c.preset);
    case CaptionClip::Field::HighlightColor: return d.string_value(c.highlight_color);
    case CaptionClip::Field::Transform: return d.transform_value(c.transform);
    default: return false;
    }
};
constexpr auto direct_shape_own = [](ShapeClip& s, std::size_t field, Direct& d) {
    if (field == 7) return d.string_value(s.shape);
    return d.transform_value(s.transform);
};
constexpr auto direct_bleep_own = [](BleepClip& b, std::size_t field, Direct& d) {
    switch (field) {
    case 7: return d.string_value(b.sound);
    case 8: return d.string_value(b.mute);
    case 9: return d.opt_string_value(b.asset);
    case 10: return d.opt_number_value(b.src_start);
    default: return d.opt_number_value(b.src_end);
    }
};

// The members after the tag, each key once; a key the kind does not name is kept whole as an open key,
// a value not simple enough is read whole and handed to the kind's entry reader.
template <class Rec, std::size_t N, std::size_t M, class ReadOwn, class DirectOwn>
std::optional<Clip> read_clip_direct(Direct& d, const std::array<std::string_view, N>& keys,
                                     const std::array<std::size_t, M>& required, ReadOwn read_own,
                                     DirectOwn direct_own) {
    // The record is filled where the clip holds it. An empty clip is a media clip and takes its record
    // without a move.
    Clip clip;
    if constexpr (!std::is_same_v<Rec, MediaClip>) clip = Clip(Rec{});
    Rec& rec = *clip.get_if<Rec>();
    std::bitset<N> seen;
    BufferedEntries extras;
    std::size_t next = 0;  // the key the writer writes next
    while (true) {
        d.blanks();
        if (d.take('}')) break;
        if (!d.take(',')) return std::nullopt;
        d.blanks();
        // Most clips give their keys in the writer's order: the next one is looked for first.
        std::string_view key;
        std::size_t f = N;
        if (next < N && d.take_key(keys[next])) {
            f = next;
            key = keys[next];
        } else {
            if (!d.plain_string(key)) return std::nullopt;
            f = key_place(keys, key, next);
        }
        d.blanks();
        if (!d.take(':')) return std::nullopt;
        d.blanks();
        if (f == N) {
            if (key == "type") return std::nullopt;
            auto v = d.general_value();
            if (!v) return std::nullopt;
            extras.emplace_back(std::string(key), std::move(*v));
            continue;
        }
        if (seen.test(f)) return std::nullopt;
        seen.set(f);
        next = f + 1;
        if (f < common_key_count ? direct_common(rec, f, d) : direct_own(rec, f, d)) continue;
        auto v = d.general_value();
        if (!v) return std::nullopt;
        const JsonResult<void> read = f < common_key_count ? read_common_field(rec, f, *v) : read_own(rec, f, *v);
        if (!read) return std::nullopt;
    }
    for (std::size_t i : required)
        if (!seen.test(i)) return std::nullopt;
    if (!extras.empty()) {
        auto extra = collect_extra_fields(std::move(extras));
        if (!extra) return std::nullopt;
        rec.extra = std::move(*extra);
    }
    finish_read(rec, seen);
    clip.end_edits();
    return clip;
}

// The clip at the reader when its first key is its tag; the reader then stands after it. None (the
// reader where it was) when anything in it is not read directly.
std::optional<Clip> read_direct_clip(JsonReader& r) {
    if (r.depth() >= json_max_depth) return std::nullopt;
    const auto from = r.place();
    Direct d{r.text(), from.offset, from.line, from.line_start, r.depth() + 1};
    d.blanks();
    std::string_view key, tag;
    if (!d.take('{')) return std::nullopt;
    d.blanks();
    if (!d.plain_string(key) || key != "type") return std::nullopt;
    d.blanks();
    if (!d.take(':')) return std::nullopt;
    d.blanks();
    if (!d.plain_string(tag)) return std::nullopt;
    std::optional<Clip> clip;
    if (tag == "media") {
        clip = read_clip_direct<MediaClip>(d, media_keys, media_required, read_media_own, direct_media_own);
    } else if (tag == "text") {
        clip = read_clip_direct<TextClip>(d, text_keys, text_required, read_text_own, direct_text_own);
    } else if (tag == "caption") {
        clip = read_clip_direct<CaptionClip>(d, caption_keys, caption_required, read_caption_own, direct_caption_own);
    } else if (tag == "shape") {
        clip = read_clip_direct<ShapeClip>(d, shape_keys, shape_required, read_shape_own, direct_shape_own);
    } else if (tag == "bleep") {
        clip = read_clip_direct<BleepClip>(d, bleep_keys, bleep_required, read_bleep_own, direct_bleep_own);
    }
    if (clip) r.move_to({d.at, d.line, d.line_start});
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
    if (r.peek() == JsonToken::object)
        if (auto direct = clip_union_detail::read_direct_clip(r)) return std::move(*direct);
    return clip_from_json_general(r);
}

std::expected<Clip, JsonError> clip_from_json_general(JsonReader& r) {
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
