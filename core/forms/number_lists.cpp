/*
 * Reads lists of numbers from a clip's extras, refusing a list as a whole when one element does
 * not fit. The two list readers differ in their element rule; the clip functions find the key,
 * check its type and turn a failure into an empty result.
 */
#include "core/forms/number_lists.hpp"

namespace core {

FormResult<std::vector<std::array<double, 2>>> pair_list_from_values(JsonArray elements) {
    return form_read_list<std::array<double, 2>>(std::move(elements), [](JsonValue&& e) { return form_f64_pair(e); });
}

FormResult<std::vector<float>> f32_list_from_values(JsonArray elements) {
    return form_read_list<float>(std::move(elements), [](JsonValue&& e) { return form_f32(e); });
}

std::vector<std::array<double, 2>> clip_face_moments(const Clip& clip) {
    const JsonValue* v = clip.extra().find("faceMoments");
    if (!v || !v->is_array()) return {};
    // Passes a copy of the stored array, since the list reader consumes what it gets.
    auto list = pair_list_from_values(v->as_array());
    return list ? std::move(*list) : std::vector<std::array<double, 2>>{};
}

std::optional<NoiseProfile> clip_noise_profile(const JsonObject& extra) {
    const JsonValue* d = extra.find("denoise");
    if (!d || !d->is_object()) return std::nullopt;
    const JsonValue* bands = d->as_object().find("bands");
    if (!bands || !bands->is_array()) return std::nullopt;
    auto list = f32_list_from_values(bands->as_array());
    if (!list) return std::nullopt;
    const JsonValue* amount = d->as_object().find("amount");
    // An amount is required even when the bands are good; there is no fallback strength.
    if (!amount || !amount->is_number()) return std::nullopt;
    return NoiseProfile{std::move(*list), amount->as_double()};
}

}  // namespace core
