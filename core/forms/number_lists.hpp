#pragma once
// Plain number lists kept in a clip's extras: where a face was found ("faceMoments", pairs of source
// time and horizontal position) and the clip's noise profile ("denoise": "bands" and "amount").

#include <array>
#include <optional>
#include <vector>

#include "core/clip.hpp"
#include "core/forms/form_rules.hpp"

namespace core {

// Each element an array of exactly two numbers; the first failure fails the list.
[[nodiscard]] FormResult<std::vector<std::array<double, 2>>> pair_list_from_values(JsonArray elements);
// Each element a number, narrowed to single precision.
[[nodiscard]] FormResult<std::vector<float>> f32_list_from_values(JsonArray elements);

// The clip's face moments; empty when absent, not an array or unreadable.
[[nodiscard]] std::vector<std::array<double, 2>> clip_face_moments(const Clip& clip);

struct NoiseProfile {
    std::vector<float> bands;
    double amount = 0.0;
    friend bool operator==(const NoiseProfile&, const NoiseProfile&) = default;
};

// The noise profile kept in a clip's open keys; none unless "denoise" is an object whose "bands" reads
// as a number list and whose "amount" is a number. Other keys of "denoise" are not looked at. It takes
// the keys rather than the clip so that the mix can read a media clip without copying it.
[[nodiscard]] std::optional<NoiseProfile> clip_noise_profile(const JsonObject& extra);

}  // namespace core
