/*
 * Converts a clip mask to and from its JSON record and fetches the first mask out of a clip's
 * extras. Reading hands each value to a switch by its position in Mask::keys, so the key array,
 * the switch and the writer must agree. clip_mask ties this together for callers, who get a mask
 * or nothing and no reason for a failure.
 */
#include "core/forms/mask.hpp"

#include "core/clip.hpp"
#include "core/look_keys.hpp"

namespace core {

FormResult<MaskShape> mask_shape_from_value(const JsonValue& v) { return form_enum_as<MaskShape>(v, mask_shape_names); }
FormResult<MaskEffect> mask_effect_from_value(const JsonValue& v) {
    return form_enum_as<MaskEffect>(v, mask_effect_names);
}

std::optional<std::size_t> Mask::field_index(std::string_view key) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return i;
    return std::nullopt;
}

JsonValue Mask::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    o.set("shape", JsonValue(mask_shape_name(shape)));
    o.set("effect", JsonValue(mask_effect_name(effect)));
    json_value_field_f32(o, "x", x);
    json_value_field_f32(o, "y", y);
    json_value_field_f32(o, "w", w);
    json_value_field_f32(o, "h", h);
    json_value_field_f32(o, "feather", feather);
    json_value_field_bool(o, "invert", invert);
    json_value_field_f32(o, "amount", amount);
    return JsonValue(std::move(o));
}

FormResult<Mask> Mask::from_value(JsonValue value) {
    // The 0 means that no key is required, so an empty object reads as Mask{}.
    return form_read_record(std::move(value), Mask{}, keys, 0, "struct Mask",
                            [](Mask& m, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                // A fresh default mask supplies the value for a null number: a
                                // null "feather" gives 0.2 and a null "x" gives 0.5, whatever m
                                // holds by then.
                                const Mask d{};
                                switch (i) {
                                case 0: return form_set(m.shape, mask_shape_from_value(v));
                                case 1: return form_set(m.effect, mask_effect_from_value(v));
                                case 2: return form_set(m.x, form_f32_or_null(v, d.x));
                                case 3: return form_set(m.y, form_f32_or_null(v, d.y));
                                case 4: return form_set(m.w, form_f32_or_null(v, d.w));
                                case 5: return form_set(m.h, form_f32_or_null(v, d.h));
                                case 6: return form_set(m.feather, form_f32_or_null(v, d.feather));
                                case 7: return form_set(m.invert, form_bool(v));
                                // Takes position 8, "amount". A tenth key would land here too
                                // unless it gets a case of its own.
                                default: return form_set(m.amount, form_f32_or_null(v, d.amount));
                                }
                            });
}

std::optional<Mask> clip_mask(const Clip& clip) {
    const JsonValue* v = clip.extra().find(core::look_key::mask);
    if (!v) return std::nullopt;
    // Reads from a copy, because from_value consumes its argument and the clip's extras must stay
    // as they are.
    auto m = Mask::from_value(*v);
    if (!m) return std::nullopt;
    return *m;
}

}  // namespace core
