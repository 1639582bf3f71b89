/*
 * Converts a clip's incoming transition between its stored JSON object and the TransitionIn
 * record. Enum members go through the name tables in both directions, so the stored text is a name
 * and not a number. Reading reports a bad value as an error up to from_value;
 * media_clip_transition sits on top of that and swaps the error for the default record.
 */
#include "core/forms/transition.hpp"

#include "core/forms/doc_reader.hpp"

#include "core/clip.hpp"

namespace core {

FormResult<TransitionKind> transition_kind_from_value(const JsonValue& v) {
    return form_enum_as<TransitionKind>(v, transition_kind_names);
}
FormResult<TransitionKind> transition_kind_from_json(JsonReader& r) {
    return doc_enum<TransitionKind>(r, transition_kind_names);
}
FormResult<std::optional<TransitionDirection>> transition_direction_from_value(const JsonValue& v) {
    // Null is answered before the name lookup, so it means "not set" and not an unknown name.
    if (v.is_null()) return std::optional<TransitionDirection>();
    auto d = form_enum_as<TransitionDirection>(v, transition_direction_names);
    if (!d) return std::unexpected(std::move(d.error()));
    return std::optional<TransitionDirection>(*d);
}
FormResult<std::optional<TransitionStrength>> transition_strength_from_value(const JsonValue& v) {
    if (v.is_null()) return std::optional<TransitionStrength>();
    auto s = form_enum_as<TransitionStrength>(v, transition_strength_names);
    if (!s) return std::unexpected(std::move(s.error()));
    return std::optional<TransitionStrength>(*s);
}

void json_value_field_transition_kind(JsonObject& o, std::string_view key, TransitionKind k) {
    o.set(std::string(key), JsonValue(transition_kind_name(k)));
}

JsonValue TransitionIn::to_value() const {
    JsonObject o;
    json_value_field_transition_kind(o, "kind", kind);
    json_value_entry_f64(o, "duration", duration);
    if (direction) o.set("direction", JsonValue(transition_direction_name(*direction)));
    if (strength) o.set("strength", JsonValue(transition_strength_name(*strength)));
    return JsonValue(std::move(o));
}

FormResult<TransitionIn> TransitionIn::from_value(JsonValue value) {
    // The index passed to the lambda is the member's position in keys, so the cases must change
    // together with that array; strength, the last key, is the default case.
    return form_read_record(std::move(value), TransitionIn{}, keys, 0, "struct TransitionIn",
                            [](TransitionIn& t, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(t.kind, transition_kind_from_value(v));
                                case 1: return form_set(t.duration, form_f64(v));
                                case 2: return form_set(t.direction, transition_direction_from_value(v));
                                default: return form_set(t.strength, transition_strength_from_value(v));
                                }
                            });
}

// The stored value is read as one unit: a direction that fails to read also discards a valid kind
// and duration, and the clip gets the whole default.
TransitionIn media_clip_transition(const MediaClip& clip) {
    if (!clip.transition_in) return {};
    auto t = TransitionIn::from_value(*clip.transition_in);
    return t ? *t : TransitionIn{};
}

}  // namespace core
