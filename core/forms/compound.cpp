/*
 * Turns tracks, clips and whole compound timelines into JSON values and back. Writing prints a
 * struct with the document writer and parses that text; a track is read by printing its value and
 * running the document reader on it, while a clip is read from its members directly by the reader
 * of its kind. The compound functions apply these to two lists and replace detailed errors with
 * nullopt. Lookup and storing work on the "compounds" member of project.extra, and nothing is kept
 * between calls.
 */
#include "core/forms/compound.hpp"

namespace core {

namespace compound_detail {

// Runs a document writer into compact text and parses it back: the text form is the source of truth.
template <class F>
JsonValue written_value(F&& write) {
    JsonWriter w(JsonStyle::compact);
    write(w);
    auto v = json_from_str(w.text());
    // The writer only emits well-formed JSON; only values nested deeper than the reader allows
    // (impossible for anything read from a document) could land here.
    return v ? std::move(*v) : JsonValue(JsonObject{});
}

}  // namespace compound_detail

JsonValue track_to_value(const Track& track) {
    return compound_detail::written_value([&](JsonWriter& w) { track_to_json(w, track); });
}

FormResult<Track> track_from_value(JsonValue value) {
    if (!value.is_object()) return std::unexpected(json_invalid_type(value, "struct Track"));
    const std::string text = json_to_string(value, JsonStyle::compact);
    // An error position given by this reader counts in the compact text made above, not in the
    // document the value came from.
    JsonReader r(text);
    return track_from_json(r);
}

JsonValue clip_to_value(const Clip& clip) {
    return compound_detail::written_value([&](JsonWriter& w) { clip_to_json(w, clip); });
}

FormResult<Clip> clip_from_value(JsonValue value) {
    using S = BufferedValue::Storage;
    JsonObject* obj = value.if_object();
    if (!obj) return std::unexpected(json_invalid_type(value, "internally tagged enum Clip"));
    std::optional<ClipKind> kind;
    BufferedEntries rest;
    rest.reserve(obj->size());
    for (auto& [key, v] : *obj) {
        // The tag is held back from rest, so the kind's reader gets just the other members: {"a":
        // 1, "type": T, "b": 2} leaves a and b, in that order.
        if (key == "type") {
            const std::string* name = v.if_string();
            if (!name) return std::unexpected(json_invalid_type(v, json_expect_variant));
            auto k = clip_kind_from_name(*name);
            if (!k) return std::unexpected(std::move(k.error()));
            kind = *k;
            continue;
        }
        rest.emplace_back(key, content_from_value(v));
    }
    // Checked after the loop because the tag may stand last. The value carries no place in a text,
    // hence the default JsonPos.
    if (!kind) return std::unexpected(json_missing_field("type", JsonPos{}));
    BufferedValue entries(S(std::move(rest)), JsonPos{});
    switch (*kind) {
    case ClipKind::Media: {
        auto c = media_clip_from_buffered(std::move(entries));
        if (!c) return std::unexpected(std::move(c.error()));
        return Clip(std::move(*c));
    }
    case ClipKind::Text: {
        auto c = text_clip_from_buffered(std::move(entries));
        if (!c) return std::unexpected(std::move(c.error()));
        return Clip(std::move(*c));
    }
    case ClipKind::Caption: {
        auto c = caption_clip_from_buffered(std::move(entries));
        if (!c) return std::unexpected(std::move(c.error()));
        return Clip(std::move(*c));
    }
    case ClipKind::Shape: {
        auto c = shape_clip_from_buffered(std::move(entries));
        if (!c) return std::unexpected(std::move(c.error()));
        return Clip(std::move(*c));
    }
    case ClipKind::Bleep: {
        auto c = bleep_clip_from_buffered(std::move(entries));
        if (!c) return std::unexpected(std::move(c.error()));
        return Clip(std::move(*c));
    }
    }
    // Each case above returns, so this is reached just for a kind value outside the five cases.
    return std::unexpected(json_missing_field("type", JsonPos{}));
}

FormResult<std::vector<Track>> track_list_from_values(JsonArray elements) {
    return form_read_list<Track>(std::move(elements), [](JsonValue&& e) { return track_from_value(std::move(e)); });
}

FormResult<std::vector<Clip>> clip_list_from_values(JsonArray elements) {
    return form_read_list<Clip>(std::move(elements), [](JsonValue&& e) { return clip_from_value(std::move(e)); });
}

FormResult<Crop> crop_from_value(JsonValue value) { return crop_from_buffered(content_from_value(value)); }

JsonValue compound_to_value(const CompoundTimeline& compound) {
    JsonObject o;
    o.reserve(3);
    json_value_entry_string(o, "name", compound.name);
    JsonArray tracks;
    tracks.reserve(compound.tracks.size());
    for (const Track& t : compound.tracks) tracks.push_back(track_to_value(t));
    o.set("tracks", JsonValue(std::move(tracks)));
    JsonArray clips;
    clips.reserve(compound.clips.size());
    for (const Clip& c : compound.clips) clips.push_back(clip_to_value(c));
    o.set("clips", JsonValue(std::move(clips)));
    return JsonValue(std::move(o));
}

std::optional<CompoundTimeline> compound_from_value(const JsonValue& value) {
    const JsonObject* o = value.if_object();
    if (!o) return std::nullopt;
    // All or nothing: a record without both lists is a damaged compound, never an empty one.
    const JsonValue* tracks = o->find("tracks");
    const JsonValue* clips = o->find("clips");
    // Both lists are tested before either is read: two empty arrays pass, a null or missing one
    // does not.
    if (!tracks || !clips || !tracks->is_array() || !clips->is_array()) return std::nullopt;
    CompoundTimeline out;
    if (const JsonValue* name = o->find("name"); name && name->is_string()) out.name = name->as_string();
    // The list function takes its array by value, so the const value behind tracks stays as it
    // was.
    auto track_list = track_list_from_values(tracks->as_array());
    if (!track_list) return std::nullopt;
    out.tracks = std::move(*track_list);
    auto clip_list = clip_list_from_values(clips->as_array());
    if (!clip_list) return std::nullopt;
    out.clips = std::move(*clip_list);
    return out;
}

std::optional<CompoundTimeline> project_compound(const Project& project, std::string_view id) {
    const JsonValue* all = project.extra.find("compounds");
    // A missing store, a store of another type, an unknown id and an unreadable compound all end
    // in nullopt, so a caller can't tell them apart.
    if (!all || !all->is_object()) return std::nullopt;
    const JsonValue* one = all->as_object().find(id);
    if (!one) return std::nullopt;
    return compound_from_value(*one);
}

void store_project_compound(Project& project, std::string_view id, const CompoundTimeline& compound) {
    JsonValue* all = project.extra.find("compounds");
    if (!all) {
        project.extra.set("compounds", JsonValue(JsonObject{}));
        // Looked up again because all was null until now and must point at the object inside
        // project.extra.
        all = project.extra.find("compounds");
    }
    // A store of another type is someone else's data: it is kept as it is, and nothing is stored.
    if (!all->is_object()) return;
    // The value is rebuilt from the struct, so members stored under this id that CompoundTimeline
    // does not hold are lost.
    all->as_object().set(std::string(id), compound_to_value(compound));
}

}  // namespace core
