// The look gallery's table and the look merge.
#include "media/kernels/looks.hpp"

#include <algorithm>
#include <array>

namespace media {

namespace looks_detail {

// Holds the built-in looks as rows of eleven slider numbers and turns them into core::Look values,
// either as a gallery list or merged into existing sliders. lk_slider_fields links a row's
// positions to the fields of a look, and both uses go through it. look_by_id first tries the name
// as a film look and only then searches the table. The table is constant and the functions keep no
// state, so calls need no order.
struct LkLookRow {
    // Compared exactly, case included, by look_by_id. An id equal to a film look name would never
    // reach its row, because film names are tried first.
    const char* id;
    const char* label;
    // exposure, brightness, contrast, highlights, shadows, saturation, temperature, tint, fade,
    // vignette, split
    std::array<float, 11> values;
};

// The row order is the gallery order. Numbers are amounts added to a clip's sliders, so 0 leaves a
// slider as it was and a negative number lowers it. A new row reaches both look_presets and
// look_by_id without further changes.
constexpr LkLookRow kLkLookRows[] = {
    {"cinematic", "Cinematic", {0.0f, 0.0f, 0.18f, 0.0f, -0.1f, -0.12f, 0.08f, 0.0f, 0.0f, 0.35f, 0.0f}},
    {"warm", "Warm", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.35f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"cool", "Cool", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.35f, 0.05f, 0.0f, 0.0f, 0.0f}},
    {"vintage", "Vintage", {0.0f, 0.0f, -0.1f, 0.0f, 0.0f, -0.3f, 0.25f, 0.0f, 0.35f, 0.3f, 0.0f}},
    {"bw", "B&W", {0.0f, 0.0f, 0.15f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"vibrant", "Vibrant", {0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"fade", "Faded", {0.0f, 0.0f, -0.15f, 0.0f, 0.0f, -0.1f, 0.0f, 0.0f, 0.45f, 0.0f, 0.0f}},
    {"dramatic", "Dramatic", {0.0f, 0.0f, 0.4f, 0.0f, -0.25f, -0.2f, 0.0f, 0.0f, 0.0f, 0.4f, 0.0f}},
    {"sunset", "Sunset", {0.0f, 0.0f, 0.0f, -0.1f, 0.0f, 0.15f, 0.5f, 0.12f, 0.0f, 0.0f, 0.0f}},
    {"moody", "Moody", {-0.15f, 0.0f, 0.0f, 0.0f, 0.0f, -0.25f, -0.15f, 0.0f, 0.0f, 0.3f, 0.0f}},
    {"bright", "Bright", {0.2f, 0.0f, 0.0f, 0.0f, 0.2f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"teal-orange", "Teal & Orange", {0.0f, 0.0f, 0.15f, 0.0f, -0.05f, 0.12f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
    {"golden-hour", "Golden Hour", {0.08f, 0.0f, 0.0f, -0.05f, 0.1f, 0.0f, 0.42f, 0.04f, 0.0f, 0.2f, 0.2f}},
    {"blue-hour", "Blue Hour", {-0.12f, 0.0f, 0.18f, 0.0f, -0.15f, 0.05f, -0.4f, -0.03f, 0.0f, 0.0f, 0.0f}},
    {"noir", "Noir", {-0.1f, 0.0f, 0.45f, 0.0f, -0.3f, -1.0f, 0.0f, 0.0f, 0.0f, 0.45f, 0.0f}},
    {"pastel", "Pastel", {0.1f, 0.25f, -0.35f, 0.0f, 0.0f, 0.1f, 0.08f, 0.0f, 0.12f, 0.0f, 0.0f}},
    {"matte", "Matte", {0.0f, 0.0f, 0.22f, 0.0f, 0.1f, -0.28f, 0.0f, 0.0f, 0.3f, 0.0f, 0.3f}},
    {"warm-film", "Warm Film", {0.0f, 0.0f, 0.16f, 0.0f, 0.0f, 0.0f, 0.25f, -0.04f, 0.1f, 0.2f, 0.35f}},
    {"cool-film", "Cool Film", {0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.05f, -0.28f, -0.22f, 0.0f, 0.0f, 0.3f}},
    {"cross-process", "Cross Process", {0.0f, 0.0f, 0.35f, 0.0f, 0.0f, 0.25f, 0.12f, -0.22f, 0.0f, 0.0f, 0.55f}},
    {"bleach-bypass", "Bleach Bypass", {-0.05f, 0.0f, 0.42f, 0.0f, -0.15f, -0.65f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"neon-night", "Neon Night", {0.0f, 0.0f, 0.32f, 0.0f, -0.15f, 0.5f, -0.28f, -0.08f, 0.0f, 0.0f, 0.9f}},
    {"action-movie", "Action Movie", {0.0f, 0.0f, 0.38f, 0.0f, -0.18f, 0.15f, 0.0f, 0.0f, 0.0f, 0.25f, 0.65f}},
    {"emerald", "Emerald", {0.0f, 0.0f, 0.12f, 0.0f, 0.0f, 0.1f, -0.2f, -0.35f, 0.0f, 0.0f, 0.0f}},
    {"amber", "Amber", {0.0f, 0.0f, 0.15f, 0.0f, 0.0f, 0.18f, 0.48f, -0.1f, 0.0f, 0.2f, 0.0f}},
    {"sepia", "Sepia", {0.0f, 0.0f, -0.05f, 0.0f, 0.0f, -0.8f, 0.55f, 0.05f, 0.0f, 0.3f, 0.0f}},
    {"ice", "Ice", {0.08f, 0.0f, 0.18f, 0.0f, 0.0f, -0.15f, -0.55f, -0.08f, 0.0f, 0.0f, 0.0f}},
    {"desert", "Desert", {0.0f, 0.0f, 0.25f, 0.0f, -0.1f, -0.15f, 0.38f, -0.18f, 0.0f, 0.0f, 0.0f}},
    {"autumn", "Autumn", {0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.45f, 0.25f, 0.1f, 0.0f, 0.0f, -0.2f}},
    {"forest", "Forest", {0.0f, 0.0f, 0.25f, 0.0f, -0.15f, -0.05f, -0.05f, -0.55f, 0.0f, 0.3f, 0.0f}},
    {"deep-sea", "Deep Sea", {-0.2f, 0.0f, 0.3f, 0.0f, 0.0f, 0.2f, -0.5f, -0.3f, 0.0f, 0.0f, 0.0f}},
    {"moonlight", "Moonlight", {-0.2f, 0.0f, 0.12f, 0.1f, 0.0f, -0.55f, -0.3f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"mono-soft", "Soft B&W", {0.05f, 0.0f, -0.15f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f}},
    {"mono-hard", "Hard B&W", {0.0f, 0.0f, 0.6f, 0.15f, -0.35f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"retro-70s", "70s", {0.0f, 0.0f, -0.12f, 0.0f, 0.0f, -0.15f, 0.35f, -0.12f, 0.22f, 0.35f, -0.4f}},
    {"instant", "Instant Photo", {0.0f, 0.0f, -0.08f, 0.0f, 0.0f, 0.1f, 0.15f, 0.0f, 0.28f, 0.2f, 0.35f}},
    {"pop", "Pop", {0.0f, 0.08f, 0.3f, 0.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"urban-grit", "Urban Grit", {-0.08f, 0.0f, 0.38f, 0.0f, -0.2f, -0.4f, 0.0f, 0.0f, 0.0f, 0.28f, 0.3f}},
    {"rose", "Rose", {0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.15f, 0.05f, 0.28f, 0.08f, 0.0f, 0.0f}},
    {"dreamy", "Dreamy", {0.25f, 0.0f, -0.2f, 0.2f, 0.0f, -0.2f, 0.15f, 0.0f, 0.25f, 0.0f, 0.0f}},
};

// The order must match the values of LkLookRow position by position. All are floats, so a swap in
// just one of the two places still compiles and sends numbers to the wrong sliders. The pointers
// lead into the given look and are valid only while it exists.
std::array<float*, 11> lk_slider_fields(core::Look& l) {
    return {&l.exposure,    &l.brightness, &l.contrast, &l.highlights, &l.shadows, &l.saturation,
            &l.temperature, &l.tint,       &l.fade,     &l.vignette,   &l.split};
}

core::Look lk_row_look(const LkLookRow& row) {
    core::Look look;  // film strength 0.8, no film look, classic bars, no log profile
    const std::array<float*, 11> fields = lk_slider_fields(look);
    // Sets the sliders outright, while look_by_id adds to them; the preset therefore shows the row
    // at full strength on a default look.
    for (size_t i = 0; i < fields.size(); ++i) *fields[i] = row.values[i];
    return look;
}

}  // namespace looks_detail

using namespace looks_detail;

std::vector<LookPreset> look_presets() {
    std::vector<LookPreset> out;
    out.reserve(std::size(kLkLookRows));
    // The list is built anew from the table, so a caller may change its entries without affecting
    // later calls.
    for (const LkLookRow& row : kLkLookRows) out.push_back({row.id, row.label, lk_row_look(row)});
    return out;
}

std::optional<core::FilmLookPreset> film_look_by_name(std::string_view name) {
    // The position in the name list becomes the enum value, so film_look_names must stay in the
    // order of core::FilmLookPreset.
    for (size_t i = 0; i < core::film_look_names.size(); ++i)
        if (core::film_look_names[i] == name) return core::FilmLookPreset(i);
    return std::nullopt;
}

core::Look look_by_id(const core::Look& base, std::optional<std::string_view> id, float strength) {
    if (!id) return base;
    // Only NaN differs from itself. It is turned into 0 first because clamp would let it through,
    // and it would then spread into every slider.
    const float s = std::clamp(strength != strength ? 0.0f : strength, 0.0f, 1.0f);
    core::Look out = base;
    // A film look replaces the film fields and leaves the eleven sliders alone. Strength 0 still
    // records the chosen film look, with film_strength 0.
    if (const auto film = film_look_by_name(*id)) {
        out.film_look = *film;
        out.film_strength = s;
        return out;
    }
    const auto row = std::find_if(std::begin(kLkLookRows), std::end(kLkLookRows),
                                  [&](const LkLookRow& r) { return std::string_view(r.id) == *id; });
    if (row == std::end(kLkLookRows)) return base;
    const std::array<float*, 11> fields = lk_slider_fields(out);
    // Base saturation 0.5 with "vibrant" at strength 0.5 gives 0.5 + 0.5 × 0.4 = 0.7. The sum is
    // not limited here, and merging into an already merged look adds the row a second time, so
    // pass the clip's own sliders as the base.
    for (size_t i = 0; i < fields.size(); ++i) *fields[i] = *fields[i] + s * row->values[i];
    return out;
}

}  // namespace media
