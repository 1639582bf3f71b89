/*
 * Turns keyframes into JSON and back. Reading goes down from the name map to each key list to the
 * single object, and an error at any level ends the whole read, so a caller gets a complete result
 * or a message. The document and the open-key path share one object reader, and a flag tells it
 * how to treat null. Writing takes the same way down, with t and v first and the open keys after
 * them.
 */
#include "core/keyframe.hpp"

#include "core/clip_read.hpp"

namespace core {

namespace keyframe_detail {

// The position in this array is the field number: 0 is t and 1 is v. The assignment in
// read_keyframe and its list of required fields both use these numbers, so they must change
// together.
constexpr std::array<std::string_view, 2> keyframe_keys{"t", "v"};
constexpr std::string_view keyframe_expecting = "struct Keyframe";

// One keyframe object. In the document a null number reads as 0 (the writer's form of a non-finite
// number); values kept by the motion code are read strictly.
JsonResult<Keyframe> read_keyframe(BufferedValue& value, bool null_reads_zero) {
    CORE_CLIP_TRY(entries, clip_detail::entries_of(value, keyframe_expecting));
    Keyframe k;
    clip_detail::SeenKeys<2> seen;
    // Entries with other names are moved here whole and turned into k.extra once the loop is done.
    BufferedEntries extras;
    for (auto& entry : *entries) {
        auto field = clip_detail::field_of(keyframe_keys, entry.first);
        if (!field) {
            extras.push_back(std::move(entry));
            continue;
        }
        CORE_CLIP_CHECK(seen.mark(*field, entry.first, entry.second.pos()));
        CORE_CLIP_TRY(number,
                      null_reads_zero ? content_double_or_null(entry.second, 0.0) : content_double(entry.second));
        (*field == 0 ? k.t : k.v) = number;
    }
    // Checked after the loop because the keys may come in either order. {"t": 1} fails here for
    // lack of v, and the object's own position is given since an absent key has none.
    CORE_CLIP_CHECK(seen.require(keyframe_keys, std::array<std::size_t, 2>{0, 1}, value.pos()));
    CORE_CLIP_TRY(extra, collect_extra_fields(std::move(extras)));
    k.extra = std::move(extra);
    return k;
}

void write_keyframe_list(JsonWriter& w, const KeyframeList& list) {
    w.begin_array();
    for (const auto& k : list) keyframe_to_json(w, k);
    w.end_array();
}

}  // namespace keyframe_detail

std::optional<Keyframe::Field> Keyframe::field_index(std::string_view key) {
    if (key == "t") return Field::T;
    if (key == "v") return Field::V;
    return std::nullopt;
}

JsonValue Keyframe::to_value() const {
    JsonObject o;
    o.reserve(2 + extra.size());
    o.set("t", JsonValue(t));
    o.set("v", JsonValue(v));
    for (const auto& [key, value] : extra) o.set(key, value);
    return JsonValue(std::move(o));
}

void keyframe_to_json(JsonWriter& w, const Keyframe& k) {
    w.begin_object();
    w.member_double("t", k.t);
    w.member_double("v", k.v);
    w.open_keys(k.extra);
    w.end_object();
}

void keyframes_to_json(JsonWriter& w, const KeyframesMap& map) {
    w.begin_object();
    for (const auto& [name, list] : map) {
        w.key(name);
        keyframe_detail::write_keyframe_list(w, list);
    }
    w.end_object();
}

std::expected<KeyframeList, std::string> keyframe_list_from_buffered(BufferedValue value) {
    CORE_CLIP_TRY(list, clip_detail::list_of(value, json_expect_list));
    KeyframeList out;
    out.reserve(list->size());
    for (auto& element : *list) {
        // With true, {"t": null, "v": 2} reads as t = 0, v = 2.
        CORE_CLIP_TRY(k, keyframe_detail::read_keyframe(element, true));
        out.push_back(std::move(k));
    }
    return out;
}

std::expected<KeyframesMap, std::string> keyframes_from_buffered(BufferedValue value) {
    CORE_CLIP_TRY(entries, clip_detail::entries_of(value, "a map"));
    KeyframesMap map;
    for (auto& [name, list_value] : *entries) {
        CORE_CLIP_TRY(list, keyframe_list_from_buffered(std::move(list_value)));
        // A repeated name keeps its later list.
        if (!map.insert_or_assign(std::move(name), std::move(list)).second) mark_read(ReadMark::given_twice);
    }
    return map;
}

std::expected<Keyframe, std::string> keyframe_from_value(JsonValue value) {
    // Brought into the buffered form so that the same reader serves both sources; false makes a
    // null t or v fail here.
    auto content = content_from_value(value);
    return keyframe_detail::read_keyframe(content, false);
}

}  // namespace core
