/*
 * Converts the look settings between their structs and JSON values. Field numbers tie it together:
 * a field's place in `keys` is the number that look_number, the writer and the reader callbacks
 * switch on, so the order of `keys` and these numbers must change together. A ClipLook carries a
 * whole Look under "adjust" and hands that part to the Look functions.
 */
#include "core/forms/look.hpp"

namespace core {

FormResult<FilmLookPreset> film_look_from_name(std::string_view name) {
    return form_enum_named<FilmLookPreset>(name, film_look_names);
}
FormResult<FilmLookPreset> film_look_from_value(const JsonValue& v) {
    return form_enum_as<FilmLookPreset>(v, film_look_names);
}
FormResult<FilmBarRatio> film_bar_ratio_from_value(const JsonValue& v) {
    return form_enum_as<FilmBarRatio>(v, film_bar_ratio_names);
}
FormResult<LogProfile> log_profile_from_value(const JsonValue& v) {
    return form_enum_as<LogProfile>(v, log_profile_names);
}

// An empty choice is written as null, so the key is present either way.
void json_value_field_film_look(JsonObject& o, std::string_view key, std::optional<FilmLookPreset> p) {
    o.set(std::string(key), p ? JsonValue(film_look_name(*p)) : JsonValue());
}
void json_value_field_log_profile(JsonObject& o, std::string_view key, std::optional<LogProfile> p) {
    o.set(std::string(key), p ? JsonValue(log_profile_name(*p)) : JsonValue());
}
void json_value_field_bars_ratio(JsonObject& o, std::string_view key, FilmBarRatio r) {
    o.set(std::string(key), JsonValue(film_bar_ratio_name(r)));
}
void json_value_field_look(JsonObject& o, std::string_view key, const Look& look) {
    o.set(std::string(key), look.to_value());
}

// Exact, case-sensitive match; the result is the same field number that look_number takes.
std::optional<std::size_t> Look::field_index(std::string_view key) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return i;
    return std::nullopt;
}

namespace {
// The fourteen numbers by field number (12, 14 and 16 are the choices).
float* look_number(Look& l, std::size_t i) {
    switch (i) {
    case 0: return &l.exposure;
    case 1: return &l.brightness;
    case 2: return &l.contrast;
    case 3: return &l.highlights;
    case 4: return &l.shadows;
    case 5: return &l.saturation;
    case 6: return &l.temperature;
    case 7: return &l.tint;
    case 8: return &l.fade;
    case 9: return &l.vignette;
    case 10: return &l.bars;
    case 11: return &l.split;
    case 13: return &l.film_strength;
    case 15: return &l.bars_y_offset;
    default: return nullptr;
    }
}
}  // namespace

JsonValue Look::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    // look_number needs a Look it may change, and this method is const, so the numbers are read
    // through a copy.
    Look copy = *this;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (float* f = look_number(copy, i)) json_value_field_f32(o, keys[i], *f);
        else if (i == 12) json_value_field_film_look(o, keys[i], film_look);
        else if (i == 14) json_value_field_bars_ratio(o, keys[i], bars_ratio);
        else json_value_field_log_profile(o, keys[i], log_profile);
    }
    return JsonValue(std::move(o));
}

FormResult<Look> Look::from_value(JsonValue value) {
    return form_read_record(std::move(value), Look{}, keys, 0, "struct Look",
                            [](Look& l, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                if (float* f = look_number(l, i)) {
                                    // film_strength is the one number whose fallback is its struct
                                    // default; the others fall back to 0.
                                    const float fallback = i == 13 ? Look{}.film_strength : 0.0f;
                                    return form_set(*f, form_f32_or_null(v, fallback));
                                }
                                // Handled before the null check, because bars_ratio is not
                                // optional and has no empty state to reset to; a null goes to the
                                // name reader like any other value.
                                if (i == 14) return form_set(l.bars_ratio, film_bar_ratio_from_value(v));
                                // Only 12 and 16 reach this point, and both are optional, so null
                                // clears them. This mirrors the null that to_value writes for an
                                // empty choice.
                                if (v.is_null()) {
                                    if (i == 12) l.film_look.reset();
                                    else l.log_profile.reset();
                                    return {};
                                }
                                if (i == 12) return form_set(l.film_look, film_look_from_value(v));
                                return form_set(l.log_profile, log_profile_from_value(v));
                            });
}

JsonValue ClipLook::to_value() const {
    JsonObject o;
    o.reserve(keys.size());
    json_value_entry_opt_string(o, "filter", filter);
    json_value_field_f32(o, "strength", strength);
    json_value_field_look(o, "adjust", adjust);
    return JsonValue(std::move(o));
}

// The case numbers follow the order of ClipLook's keys: 0 is the filter, 1 the strength, and the
// default branch takes the nested look.
FormResult<ClipLook> ClipLook::from_value(JsonValue value) {
    return form_read_record(std::move(value), ClipLook{}, keys, 0, "struct ClipLook",
                            [](ClipLook& c, std::size_t i, JsonValue&& v) -> FormResult<void> {
                                switch (i) {
                                case 0: return form_set(c.filter, form_opt_text(std::move(v)));
                                case 1: return form_set(c.strength, form_f32_or_null(v, 0.0f));
                                // An error inside the nested look becomes the result for this
                                // field, since form_set receives the whole result of
                                // Look::from_value.
                                default: return form_set(c.adjust, Look::from_value(std::move(v)));
                                }
                            });
}

}  // namespace core
