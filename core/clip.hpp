#pragma once
// The clip union: every clip is one of five kinds, each a record that starts with the shared fields
// (ClipCommon) and ends with its open keys (`extra`, the keys its reader does not name, written back after
// its own keys in their kept order).
//
// JSON key -> field: trackId track_id, linkId link_id, assetId asset_id, sourceIn source_in, fadeIn fade_in,
// fadeOut fade_out, pictureFadeOut picture_fade_out, audioMuted audio_muted, speedRamp speed_ramp, transitionIn
// transition_in, focusZooms focus_zooms, highlightColor highlight_color, srcStart src_start, srcEnd src_end. Absent
// optional keys are std::nullopt; an absent list or map differs from an empty one.
//
// The writer puts null where a number is not finite. So that a saved document always opens again, the
// readers take null in a required number as the value a new clip has there (0; 1 for speed, volume,
// scale, opacity and speed-ramp factors; 0.5 for a transform's x and y; 1 for a focus zoom's w and h).
// Operations that set numbers should still keep them finite.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/boxed_optional.hpp"
#include "core/bubble.hpp"
#include "core/cursor.hpp"
#include "core/focus_zoom.hpp"
#include "core/json.hpp"
#include "core/keyframe.hpp"
#include "core/shared_value.hpp"
#include "core/transform.hpp"

namespace core {

// The kind tag ("type"); the order is also the order an error lists the tag texts in.
enum class ClipKind : std::uint8_t { Media = 0, Text = 1, Caption = 2, Shape = 3, Bleep = 4 };

[[nodiscard]] std::string_view clip_kind_name(ClipKind k);  // "media", "text", "caption", "shape", "bleep"
// The kind whose tag text equals `name` exactly, or the unknown-variant error naming it.
[[nodiscard]] std::expected<ClipKind, std::string> clip_kind_from_name(std::string_view name);

// Keys every clip kind has. Written in this order after "type".
struct ClipCommon {
    std::string id;
    std::string track_id;
    double start = 0.0;     // timeline seconds
    double duration = 0.0;  // timeline seconds
    std::optional<std::string> link_id;
    std::optional<std::string> origin;      // "user", "auto", "lyrics", ...
    BoxedOptional<KeyframesMap> keyframes;  // written whenever present, also when empty
    JsonObject extra;                       // open keys of the clip, written after the kind's own keys

    friend bool operator==(const ClipCommon&, const ClipCommon&) = default;
};

struct MediaClip : ClipCommon {
    std::string asset_id;
    double source_in = 0.0;
    double speed = 1.0;
    double volume = 1.0;
    double fade_in = 0.0;   // the sound's
    double fade_out = 0.0;  // the sound's
    // The picture's fade to black over the clip's last seconds. Written only where it differs from the
    // sound's fade out: a document without it (every one before the two were apart) fades both alike.
    double picture_fade_out = 0.0;
    bool audio_muted = false;
    Transform transform;
    Crop crop;
    std::optional<bool> reversed;
    // The rare fields are boxed: a clip without them is no larger for them.
    BoxedOptional<std::vector<double>> speed_ramp;
    BoxedOptional<JsonValue> transition_in;  // held whole, never looked into
    BoxedOptional<std::vector<FocusZoom>> focus_zooms;

    enum class Field : std::uint8_t {
        Id,
        TrackId,
        Start,
        Duration,
        LinkId,
        Origin,
        Keyframes,
        AssetId,
        SourceIn,
        Speed,
        Volume,
        FadeIn,
        FadeOut,
        AudioMuted,
        Transform,
        Crop,
        Reversed,
        SpeedRamp,
        TransitionIn,
        FocusZooms,
        PictureFadeOut
    };
    [[nodiscard]] static std::optional<Field> field_index(std::string_view key);

    friend bool operator==(const MediaClip&, const MediaClip&) = default;
};

struct TextClip : ClipCommon {
    std::string text;
    JsonValue style;  // the text style, held whole (null included)
    Transform transform;

    enum class Field : std::uint8_t { Id, TrackId, Start, Duration, LinkId, Origin, Keyframes, Text, Style, Transform };
    [[nodiscard]] static std::optional<Field> field_index(std::string_view key);

    friend bool operator==(const TextClip&, const TextClip&) = default;
};

struct CaptionWord {
    std::string text;
    double start = 0.0;  // seconds from the caption clip's start
    double end = 0.0;
    JsonObject extra;  // e.g. "asset", "srcStart", "srcEnd" of transcript words

    enum class Field : std::uint8_t { Text, Start, End };
    [[nodiscard]] static std::optional<Field> field_index(std::string_view key);

    friend bool operator==(const CaptionWord&, const CaptionWord&) = default;
};

struct CaptionClip : ClipCommon {
    std::vector<CaptionWord> words;
    std::string preset;
    JsonValue style;
    std::string highlight_color;
    Transform transform;

    enum class Field : std::uint8_t {
        Id,
        TrackId,
        Start,
        Duration,
        LinkId,
        Origin,
        Keyframes,
        Words,
        Preset,
        Style,
        HighlightColor,
        Transform
    };
    [[nodiscard]] static std::optional<Field> field_index(std::string_view key);

    friend bool operator==(const CaptionClip&, const CaptionClip&) = default;
};

struct ShapeClip : ClipCommon {
    std::string shape;
    Transform transform;

    friend bool operator==(const ShapeClip&, const ShapeClip&) = default;
};

struct BleepClip : ClipCommon {
    std::string sound = "tone";        // "tone", "silence", "boing", "quack", "scratch", or any text
    std::string mute = "main";         // "main" or "all"
    std::optional<std::string> asset;  // the asset whose spoken word the bleep covers
    std::optional<double> src_start;   // covered span in that asset's time
    std::optional<double> src_end;

    friend bool operator==(const BleepClip&, const BleepClip&) = default;
};

// The name shown for a bleep sound: "Silence", "Record scratch", "Boing", "Quack", else "TV beep".
[[nodiscard]] std::string_view bleep_sound_label(std::string_view sound);

// A clip's record is shared between copies of the clip and copied on its first change (SharedValue):
// copying a project does not copy its clips. Every accessor that can change the record (the non-const
// common(), extra(), get_if, variant() and the setters) makes it the clip's own first; the const ones
// only read. Code that only reads a clip of a project it may change should read through const access.
class Clip {
public:
    using Variant = std::variant<MediaClip, TextClip, CaptionClip, ShapeClip, BleepClip>;

    Clip() = default;  // an empty media clip
    // The record is moved once, straight into the shared variant.
    Clip(MediaClip c) : value_(std::move(c)) {}
    Clip(TextClip c) : value_(std::move(c)) {}
    Clip(CaptionClip c) : value_(std::move(c)) {}
    Clip(ShapeClip c) : value_(std::move(c)) {}
    Clip(BleepClip c) : value_(std::move(c)) {}

    [[nodiscard]] ClipKind kind() const { return static_cast<ClipKind>(value_->index()); }

    // The shared fields, whatever the kind.
    [[nodiscard]] ClipCommon& common() {
        return std::visit([](auto& c) -> ClipCommon& { return c; }, value_.edit());
    }
    [[nodiscard]] const ClipCommon& common() const {
        return std::visit([](const auto& c) -> const ClipCommon& { return c; }, *value_);
    }
    [[nodiscard]] const std::string& id() const { return common().id; }
    [[nodiscard]] const std::string& track_id() const { return common().track_id; }
    [[nodiscard]] double start() const { return common().start; }
    [[nodiscard]] double duration() const { return common().duration; }
    [[nodiscard]] const std::optional<std::string>& link_id() const { return common().link_id; }
    [[nodiscard]] JsonObject& extra() { return common().extra; }
    [[nodiscard]] const JsonObject& extra() const { return common().extra; }

    void set_id(std::string id) { common().id = std::move(id); }
    void set_track_id(std::string track_id) { common().track_id = std::move(track_id); }
    void set_link_id(std::optional<std::string> link_id) { common().link_id = std::move(link_id); }

    // The kind's record, or nullptr when the clip is of another kind (then nothing is copied).
    template <class T>
    [[nodiscard]] T* get_if() {
        return is<T>() ? std::get_if<T>(&value_.edit()) : nullptr;
    }
    template <class T>
    [[nodiscard]] const T* get_if() const {
        return std::get_if<T>(&*value_);
    }
    template <class T>
    [[nodiscard]] bool is() const {
        return std::holds_alternative<T>(*value_);
    }

    [[nodiscard]] Variant& variant() { return value_.edit(); }
    [[nodiscard]] const Variant& variant() const { return *value_; }

    // Asks ahead for the record (SharedValue::prefetch).
    void prefetch() const noexcept { value_.prefetch(); }
    // Whether both clips hold the very same record: equal without looking into it.
    [[nodiscard]] bool shares_record_with(const Clip& other) const noexcept { return value_.shares_with(other.value_); }
    // No reference from a changing accessor is held any more (SharedValue::end_edits).
    void end_edits() noexcept { value_.end_edits(); }

    // Reads the value of "type" at the reader's position: a JSON string holding one of the five tag texts.
    [[nodiscard]] static std::expected<ClipKind, std::string> tag_from_json(JsonReader& r);

    // The camera bubble kept under the open key "bubble"; none when absent, unreadable or not a media clip.
    [[nodiscard]] std::optional<Bubble> bubble() const;
    // The cursor effects kept under the open key "cursorFx"; none when absent, unreadable or not media.
    [[nodiscard]] std::optional<CursorFx> cursor_fx() const;

    // By value; a clip sharing the other's record is equal at once.
    friend bool operator==(const Clip&, const Clip&) = default;

private:
    SharedValue<Variant> value_;
};

// Writes one clip as an object at the writer's current value position, "type" first.
void clip_to_json(JsonWriter& w, const Clip& clip);

// Reads one clip at the reader's position: the whole object is buffered so "type" may stand anywhere,
// then the kind's reader takes the other entries. On success the reader stands after the clip.
[[nodiscard]] std::expected<Clip, JsonError> clip_from_json(JsonReader& r);
// clip_from_json without its direct read of simply written clips: the same clip or the same error, and
// the reader in the same place, by the member-by-member and whole-clip reads alone (what the direct
// read is held to).
[[nodiscard]] std::expected<Clip, JsonError> clip_from_json_general(JsonReader& r);

// Kind readers over a buffered clip object whose "type" entry is already taken.
[[nodiscard]] std::expected<MediaClip, std::string> media_clip_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<TextClip, std::string> text_clip_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<CaptionClip, std::string> caption_clip_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<ShapeClip, std::string> shape_clip_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<BleepClip, std::string> bleep_clip_from_buffered(BufferedValue value);

[[nodiscard]] std::expected<std::vector<double>, std::string> speed_ramp_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<std::vector<FocusZoom>, std::string> focus_zooms_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<std::vector<CaptionWord>, std::string> caption_words_from_buffered(BufferedValue value);
[[nodiscard]] std::expected<CaptionWord, std::string> caption_word_from_buffered(BufferedValue value);
void caption_word_to_json(JsonWriter& w, const CaptionWord& word);

}  // namespace core
