// The edit-sequence test's appearance steps with the clip appearance commands themselves.
#include <optional>
#include <string>
#include <vector>

#include "app/tests/edit/undo_sequence_steps.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/view/open_project.hpp"

namespace undo_sequence_steps {
namespace {

// Turns one step's numbers into one appearance command on the view. The remainder of n by 12 picks
// the command, and several commands take a further choice from n / 12, while a and b supply times
// and amounts. Guarded and unguarded commands have separate tables. Nothing is kept between calls,
// so a replayed step asks for the same command.
struct Step {
    double a = 0.0;
    double b = 0.0;
    std::uint32_t n = 0;
};

// The list must not be empty, since the index is a remainder by its size. The reference points
// into the list, and a list built in the call's arguments lives until that call ends.
template <class T>
const T& pick(const std::vector<T>& xs, std::uint32_t n) {
    return xs[n % xs.size()];
}

std::vector<std::string> clip_ids(const core::Project& p) {
    std::vector<std::string> out;
    for (const auto& [id, c] : p.clips) out.push_back(id);
    return out;
}

}  // namespace

void apply_guarded_appearance(app::Vexel& v, std::uint32_t n, double a, double b) {
    const Step s{a, b, n};
    switch (s.n % 12) {
    // In this case n is a multiple of 12, so n itself would pick "vintage" each time. Dividing
    // first frees the choice: n = 12 gives 1, "warm".
    case 0: app::edit_with_undo_look_filter(v, pick(std::vector<std::string>{"vintage", "warm"}, s.n / 12)); break;
    case 1: app::edit_with_undo_effect_param(v, app::EffectParam::Mix, static_cast<float>(s.b)); break;
    case 2: app::edit_with_undo_set_mask(v, s.n % 5 ? std::optional(app::background_blur_mask()) : std::nullopt); break;
    case 3:
        app::edit_with_undo_slider_value(v, s.n % 7 == 0, s.a, static_cast<app::SliderKind>(s.n / 12 % 39), s.b - 1.0);
        break;
    case 4: app::edit_with_undo_selected_fades(v, s.b, s.n % 2 == 0); break;
    case 5: app::edit_with_undo_motion_in_preset(v, static_cast<std::uint8_t>(s.n / 12 % 17)); break;
    case 6: app::set_mask_effect(v, static_cast<core::MaskEffect>(s.n / 12 % 4)); break;
    case 7: app::edit_with_undo_reset_crop(v); break;
    case 8: app::edit_with_undo_remove_zooms(v); break;
    case 9:
        app::reset_tool(v,
                        pick(std::vector<app::Tool>{app::Tool::Volume, app::Tool::Filters, app::Tool::Mask}, s.n / 12));
        break;
    case 10: app::edit_with_undo_effect(v, s.n % 3 ? std::optional(core::ClipEffect{}) : std::nullopt); break;
    // Only remainder 11 gets here. A project can run out of clips, and pick cannot take an empty
    // list.
    default: {
        const auto ids = clip_ids(project_of(v));
        if (!ids.empty()) app::edit_with_undo_chroma_key(v, pick(ids, s.n / 12), core::ChromaKey{});
        break;
    }
    }
}

void apply_unguarded_appearance(app::Vexel& v, std::uint32_t n, double a, double b) {
    const Step s{a, b, n};
    switch (s.n % 12) {
    case 0: app::edit_with_undo_text_bigger(v); break;
    case 1: app::edit_with_undo_text_toggle_caps(v); break;
    case 2:
        app::edit_with_undo_film_look(v, s.n % 3 ? std::optional(core::FilmLookPreset::SoftFilm) : std::nullopt);
        break;
    case 3: app::edit_with_undo_grain_gauge(v, core::GrainGauge::Gauge16mm); break;
    case 4: app::edit_with_undo_cinematic(v); break;
    case 5: app::edit_with_undo_cinematic_part(v, static_cast<app::CinematicPart>(s.n / 12 % 4)); break;
    case 6: app::edit_with_undo_toggle_transform_keyframe(v); break;
    case 7: app::edit_with_undo_toggle_disabled(v); break;
    case 8: app::edit_with_undo_shutter_angle(v, s.a * 40.0); break;
    case 9: app::edit_with_undo_speed_ramp(v, s.n % 2 ? app::speed_ramp_preset("hero") : std::nullopt); break;
    // Brings b from the 0 to 3 that the generator draws down to 0 to 1.
    case 10: app::edit_with_undo_background_blur(v, s.n % 2 == 0, static_cast<float>(s.b / 3.0)); break;
    default: app::reset_tool(v, app::Tool::Cinematic); break;
    }
}
}  // namespace undo_sequence_steps
