/*
 * Converts a ClipEffect to JSON and back. Writing builds an object key by key, leaving out
 * optional settings that still hold their default; reading starts from a default ClipEffect and
 * fills it one keyed value at a time. The two directions share the kind-name table, and they must
 * agree on the defaults, because a key left out on writing has to come back as the member's
 * initial value.
 */
#include "core/forms/clip_effect.hpp"

namespace core {

FormResult<ClipEffectKind> clip_effect_kind_from_value(const JsonValue& v) {
    return form_enum_as<ClipEffectKind>(v, clip_effect_kind_names);
}

void json_value_field_effect_kind(JsonObject& o, std::string_view key, ClipEffectKind k) {
    o.set(std::string(key), JsonValue(clip_effect_kind_name(k)));
}
// An unset colour is written as null, not skipped; to_value tests for a set colour first, so its
// objects never hold that null.
void json_value_field_colour(JsonObject& o, std::string_view key, const std::optional<std::array<std::uint8_t, 3>>& c) {
    if (!c) {
        o.set(std::string(key), JsonValue());
        return;
    }
    JsonArray rgb;
    rgb.reserve(3);
    // Each channel is widened so that it is stored as a number: {255, 128, 0} becomes [255, 128,
    // 0].
    for (std::uint8_t u : *c) rgb.emplace_back(static_cast<std::uint64_t>(u));
    o.set(std::string(key), JsonValue(std::move(rgb)));
}
void json_value_field_effect_num(JsonObject& o, std::string_view key, const std::optional<std::array<float, 2>>& p) {
    if (!p) {
        o.set(std::string(key), JsonValue());
        return;
    }
    o.set(std::string(key), form_number_tuple({static_cast<double>((*p)[0]), static_cast<double>((*p)[1])}));
}
void json_value_field_effect_num2(JsonObject& o, std::string_view key, std::uint32_t u) {
    json_value_field_u64(o, key, u);
}

// The first three keys are written unconditionally, so a default effect gives an object with just
// "kind", "strength" and "handheld".
JsonValue ClipEffect::to_value() const {
    JsonObject o;
    json_value_field_effect_kind(o, "kind", kind);
    json_value_field_f32(o, "strength", strength);
    json_value_field_bool(o, "handheld", handheld);
    // The comparison is exact: 1.0000001f is written. NaN also compares unequal to 1 and so counts
    // as a changed value.
    if (speed != 1.0f) json_value_field_f32(o, "speed", speed);
    if (mix != 1.0f) json_value_field_f32(o, "mix", mix);
    if (amount != 1.0f) json_value_field_f32(o, "amount", amount);
    if (size != 1.0f) json_value_field_f32(o, "size", size);
    if (colour) json_value_field_colour(o, "colour", colour);
    if (angle) json_value_field_effect_opt(o, "angle", angle);
    if (seed != 0) json_value_field_effect_num2(o, "seed", seed);
    if (ease != 0.0f) json_value_field_f32(o, "ease", ease);
    if (centre) json_value_field_effect_num(o, "centre", centre);
    return JsonValue(std::move(o));
}

namespace {
FormResult<std::optional<std::array<std::uint8_t, 3>>> effect_colour_from_value(const JsonValue& v) {
    using Colour = std::array<std::uint8_t, 3>;
    if (v.is_null()) return std::optional<Colour>();
    const JsonArray* list = v.if_array();
    if (!list) return std::unexpected(json_invalid_type(v, "a tuple of size 3"));
    Colour c{};
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The length is tested before c[3] could be written. For [1, 2, 3, 4] three channels are
        // stored, then i == 3 returns the length error. A bad element among the first three is
        // reported ahead of a wrong length.
        if (i == 3) return std::unexpected(json_invalid_length(list->size(), "a tuple of size 3", JsonPos{}));
        auto u = form_u8((*list)[i]);
        if (!u) return std::unexpected(std::move(u.error()));
        c[i] = *u;
    }
    // Short lists end here: [1, 2] passes the loop with c[2] still 0, and an empty list skips the
    // loop altogether.
    if (list->size() < 3) return std::unexpected(json_invalid_length(list->size(), "a tuple of size 3", JsonPos{}));
    return std::optional<Colour>(c);
}
}  // namespace

FormResult<ClipEffect> ClipEffect::from_value(JsonValue value) {
    return form_read_record(std::move(value), ClipEffect{}, keys, 0, "struct ClipEffect",
                            [](ClipEffect& e, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(e.kind, clip_effect_kind_from_value(v));
                                // The fallback repeats the member's initial value in ClipEffect.
                                // Change one and the other must follow, as must the matching test
                                // in to_value where there is one.
                                case 1: return form_set(e.strength, form_f32_or_null(v, 1.0f));
                                case 2: return form_set(e.handheld, form_bool(v));
                                case 3: return form_set(e.speed, form_f32_or_null(v, 1.0f));
                                case 4: return form_set(e.mix, form_f32_or_null(v, 1.0f));
                                case 5: return form_set(e.amount, form_f32_or_null(v, 1.0f));
                                case 6: return form_set(e.size, form_f32_or_null(v, 1.0f));
                                case 7: return form_set(e.colour, effect_colour_from_value(v));
                                case 8:
                                    // Null clears the optional and succeeds, so it has to be
                                    // caught before form_f32 asks for a number.
                                    if (v.is_null()) {
                                        e.angle.reset();
                                        return {};
                                    }
                                    return form_set(e.angle, form_f32(v));
                                case 9: return form_set(e.seed, form_u32(v));
                                case 10: return form_set(e.ease, form_f32_or_null(v, 0.0f));
                                // Takes index 11, "centre". A key added after it would also land
                                // here until it gets a case of its own.
                                default:
                                    if (v.is_null()) {
                                        e.centre.reset();
                                        return {};
                                    }
                                    return form_set(e.centre, form_f32_pair(v, true));
                                }
                            });
}

}  // namespace core
