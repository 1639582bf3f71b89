/*
 * Compares two projects field by field, stopping at the first difference, and copies a project
 * through its ordinary copy. project_eq starts the walk: it hands maps and lists to map_eq and
 * list_eq, which call one comparator per element, and the record comparators pass their open keys
 * to json_object_eq. clip_eq and transcript_eq first ask whether both sides share one record and
 * walk it only when they do not. Nothing is cached or changed, so the calls need no order. A field
 * added to one of these records must be added to its comparator by hand, or a change to it alone
 * goes unnoticed.
 */
#include "core/forms/snapshot.hpp"

#include <fmt/format.h>

namespace core {

namespace snapshot_detail {

template <class T, class F>
bool list_eq(const std::vector<T>& a, const std::vector<T>& b, F&& eq) noexcept {
    // The sizes must agree before the loop, because b is indexed with a's range. Order counts: [x,
    // y] against [y, x] passes this test and fails at index 0 when x and y differ.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!eq(a[i], b[i])) return false;
    return true;
}

// Walks both maps in step, so equal contents must come out in the same order, as they do from maps
// sorted by key. {a:1, b:2} against {a:1, c:2} passes the first pair and fails at the keys of the
// second.
template <class M, class F>
bool map_eq(const M& a, const M& b, F&& eq) noexcept {
    if (a.size() != b.size()) return false;
    // Only ia is tested against its end; the equal sizes keep ib from running past the end of b.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !eq(ia->second, ib->second)) return false;
    return true;
}

bool keyframe_eq(const Keyframe& a, const Keyframe& b) noexcept {
    return a.t == b.t && a.v == b.v && json_object_eq(a.extra, b.extra);
}

bool keyframes_eq(const BoxedOptional<KeyframesMap>& a, const BoxedOptional<KeyframesMap>& b) noexcept {
    // Absent and present but empty are different states: no map against an empty map is unequal.
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return map_eq(*a, *b, [](const KeyframeList& x, const KeyframeList& y) { return list_eq(x, y, keyframe_eq); });
}

// Each kind_eq overload below ends with this call, passing the clip itself, so all five clip types
// get the shared fields and keyframes compared.
bool common_eq(const ClipCommon& a, const ClipCommon& b) noexcept {
    return a.start == b.start && a.duration == b.duration && a.id == b.id && a.track_id == b.track_id &&
           a.link_id == b.link_id && a.origin == b.origin && keyframes_eq(a.keyframes, b.keyframes) &&
           json_object_eq(a.extra, b.extra);
}

bool word_eq(const CaptionWord& a, const CaptionWord& b) noexcept {
    return a.start == b.start && a.end == b.end && a.text == b.text && json_object_eq(a.extra, b.extra);
}

bool zoom_eq(const FocusZoom& a, const FocusZoom& b) noexcept {
    return a.start == b.start && a.end == b.end && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
           a.zoom_in == b.zoom_in && a.zoom_out == b.zoom_out && a.ease == b.ease && a.follow == b.follow &&
           a.automatic == b.automatic && a.id == b.id && a.path == b.path && json_object_eq(a.extra, b.extra);
}

// One side absent and the other holding JSON null is unequal, since presence is compared before
// content.
bool opt_value_eq(const BoxedOptional<JsonValue>& a, const BoxedOptional<JsonValue>& b) noexcept {
    if (a.has_value() != b.has_value()) return false;
    return !a || json_value_eq(*a, *b);
}

// The direct comparisons run before the zoom list, the transition's JSON tree and the keyframes,
// so a changed speed or volume is found without walking any of those.
bool kind_eq(const MediaClip& a, const MediaClip& b) noexcept {
    if (!(a.source_in == b.source_in && a.speed == b.speed && a.volume == b.volume && a.fade_in == b.fade_in &&
          a.fade_out == b.fade_out && a.picture_fade_out == b.picture_fade_out && a.audio_muted == b.audio_muted &&
          a.transform == b.transform && a.crop == b.crop && a.reversed == b.reversed && a.speed_ramp == b.speed_ramp))
        return false;
    if (a.focus_zooms.has_value() != b.focus_zooms.has_value()) return false;
    // Both lists exist or neither does by now, so testing a alone covers the dereference of b.
    if (a.focus_zooms && !list_eq(*a.focus_zooms, *b.focus_zooms, zoom_eq)) return false;
    return a.asset_id == b.asset_id && opt_value_eq(a.transition_in, b.transition_in) && common_eq(a, b);
}

bool kind_eq(const TextClip& a, const TextClip& b) noexcept {
    return a.transform == b.transform && a.text == b.text && json_value_eq(a.style, b.style) && common_eq(a, b);
}

bool kind_eq(const CaptionClip& a, const CaptionClip& b) noexcept {
    return a.transform == b.transform && a.preset == b.preset && a.highlight_color == b.highlight_color &&
           list_eq(a.words, b.words, word_eq) && json_value_eq(a.style, b.style) && common_eq(a, b);
}

bool kind_eq(const ShapeClip& a, const ShapeClip& b) noexcept {
    return a.transform == b.transform && a.shape == b.shape && common_eq(a, b);
}

bool kind_eq(const BleepClip& a, const BleepClip& b) noexcept {
    return a.src_start == b.src_start && a.src_end == b.src_end && a.sound == b.sound && a.mute == b.mute &&
           a.asset == b.asset && common_eq(a, b);
}

}  // namespace snapshot_detail

bool asset_eq(const Asset& a, const Asset& b) noexcept {
    return a.kind == b.kind && a.duration == b.duration && a.width == b.width && a.height == b.height &&
           a.has_audio == b.has_audio && a.size == b.size && a.id == b.id && a.name == b.name && a.src == b.src &&
           a.proxy_src == b.proxy_src && json_object_eq(a.extra, b.extra);
}

namespace snapshot_detail {

bool marker_eq(const Marker& a, const Marker& b) noexcept {
    return a.time == b.time && a.id == b.id && a.label == b.label && a.color == b.color &&
           json_object_eq(a.extra, b.extra);
}

}  // namespace snapshot_detail

bool json_object_eq(const JsonObject& a, const JsonObject& b) noexcept {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        // Looking up by key, not walking in step, is what makes member order irrelevant. With
        // equal sizes and unique keys one direction is enough: a member only b has leaves one of
        // a's without a match.
        const JsonValue* other = b.find(key);
        if (!other || !json_value_eq(value, *other)) return false;
    }
    return true;
}

bool json_value_eq(const JsonValue& a, const JsonValue& b) noexcept {
    // The switch picks by a's kind and reads b with the same accessor, so the kinds must match
    // first.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case JsonValue::Kind::null: return true;
    case JsonValue::Kind::boolean: return a.as_bool() == b.as_bool();
    case JsonValue::Kind::unsigned_int: return a.as_unsigned() == b.as_unsigned();
    case JsonValue::Kind::negative_int: return a.as_negative() == b.as_negative();
    case JsonValue::Kind::floating: return a.as_float() == b.as_float();
    case JsonValue::Kind::string: return a.as_string() == b.as_string();
    // Elements recurse through this same function, and unlike object members their order counts.
    case JsonValue::Kind::array: return snapshot_detail::list_eq(a.as_array(), b.as_array(), json_value_eq);
    case JsonValue::Kind::object: return json_object_eq(a.as_object(), b.as_object());
    }
    // Reached only for a kind without a case above. Such a value would compare unequal even to
    // itself.
    return false;
}

bool settings_eq(const Settings& a, const Settings& b) noexcept {
    return a.fps == b.fps && a.aspect == b.aspect && a.magnetic == b.magnetic && a.background == b.background &&
           json_object_eq(a.extra, b.extra);
}

bool track_eq(const Track& a, const Track& b) noexcept {
    return a.muted == b.muted && a.solo == b.solo && a.locked == b.locked && a.hidden == b.hidden && a.kind == b.kind &&
           a.id == b.id && a.name == b.name && json_object_eq(a.extra, b.extra);
}

bool clip_eq(const Clip& a, const Clip& b) noexcept {
    // A copy that neither side has edited since is the same record: an edit that left a clip alone does
    // not walk it, so a large project compares in time with what changed.
    if (a.shares_record_with(b)) return true;
    // The visit below dereferences b.get_if<T>() without a test, which relies on both clips
    // holding the same type.
    if (a.kind() != b.kind()) return false;
    // The type held by a selects the kind_eq overload at compile time, so a new clip type needs
    // its own overload.
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            return snapshot_detail::kind_eq(x, *b.get_if<T>());
        },
        a.variant());
}

namespace snapshot_detail {

// A shared tree counts as equal even if it holds a NaN, which the walk would find unequal to
// itself.
bool transcript_eq(const SharedValue<JsonValue>& a, const SharedValue<JsonValue>& b) noexcept {
    return a.shares_with(b) || json_value_eq(*a, *b);
}

}  // namespace snapshot_detail

bool project_eq(const Project& a, const Project& b) noexcept {
    using namespace snapshot_detail;
    // Scalars and sizes first, so that most differences are found before any text or tree is walked.
    if (a.schema_version != b.schema_version || a.cover_time != b.cover_time) return false;
    // The helpers check sizes again; testing them here finds an added or removed clip before names
    // and settings are compared.
    if (a.assets.size() != b.assets.size() || a.tracks.size() != b.tracks.size() || a.clips.size() != b.clips.size() ||
        a.markers.size() != b.markers.size() || a.transcripts.size() != b.transcripts.size() ||
        a.extra.size() != b.extra.size())
        return false;
    // updated_at takes part, so two projects that differ only in that stamp are unequal. Tracks
    // and markers are lists, so reordering them is a difference too.
    return a.id == b.id && a.name == b.name && a.created_at == b.created_at && a.updated_at == b.updated_at &&
           settings_eq(a.settings, b.settings) && map_eq(a.assets, b.assets, core::asset_eq) &&
           list_eq(a.tracks, b.tracks, track_eq) && map_eq(a.clips, b.clips, clip_eq) &&
           list_eq(a.markers, b.markers, marker_eq) && map_eq(a.transcripts, b.transcripts, transcript_eq) &&
           json_object_eq(a.extra, b.extra);
}

// Records hold values (texts, vectors, maps, JSON trees); clips and transcripts are copied on write.
Project project_clone(const Project& project) { return project; }

}  // namespace core
