// Look, film look, grade and curves commands.
#include <algorithm>
#include <cmath>
#include <compare>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/look/browser_state.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/look_keys.hpp"
#include "media/compose/clip_look.hpp"
#include "media/probe.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace looks_detail {

using namespace appearance_detail;

// Selection look commands: every picture clip among the edit targets on unlocked tracks.
void edit_selection_looks(Vexel& v, const std::function<void(core::ClipLook&)>& change) {
    edit_targets_with_undo(v, [&](core::Project& p, const std::string& id) {
        core::Clip* c = clip_by_id(p, id);
        if (c == nullptr || !is_picture_clip(p, *c)) return;
        // Each clip's own look is read, changed and written back, so fields the change leaves
        // alone keep that clip's values.
        core::ClipLook look = media::read_clip_look(*c);
        change(look);
        media::write_clip_look(*c, look);
    });
}

// Film look and grade commands: the primary media clip only, locked or not.
void edit_primary(Vexel& v, const std::function<void(core::Clip&)>& change) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    // Copied, so the edit does not depend on the string behind the pointer staying in place.
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) {
        core::Clip* c = clip_by_id(p, id);
        // A primary clip of another kind is left as it is.
        if (c != nullptr && c->is<core::MediaClip>()) change(*c);
    });
}

void edit_primary_look(Vexel& v, bool refresh, const std::function<void(core::ClipLook&)>& change) {
    edit_primary(v, [&](core::Clip& c) {
        core::ClipLook look = media::read_clip_look(c);
        change(look);
        media::write_clip_look(c, look);
        // Has to follow the write, because the flag is worked out from what the clip now stores.
        if (refresh) refresh_cinematic_flag(c);
    });
}

bool is_film_preset_name(std::string_view name) { return core::film_look_from_name(name).has_value(); }

// Sizes for the grade's grain_size; any gauge without a case gets 1.0.
float grain_size_of(core::GrainGauge g) {
    switch (g) {
    case core::GrainGauge::Gauge16mm: return 1.6f;
    case core::GrainGauge::Gauge8mm: return 2.4f;
    default: return 1.0f;
    }
}

// Returns a reference into the curves passed in, so inserting or moving points changes the
// caller's copy. Channel 0 and any unknown number give the master curve.
std::vector<core::CurvePoint>& channel_of(core::Curves& c, std::uint8_t channel) {
    switch (channel) {
    case 1: return c.red;
    case 2: return c.green;
    case 3: return c.blue;
    default: return c.master;
    }
}

}  // namespace looks_detail

using namespace looks_detail;

// ----- selection looks -----

void edit_with_undo_look_filter(Vexel& v, std::string_view filter) {
    // A new filter starts at full strength instead of taking over the strength set for the one
    // before.
    edit_selection_looks(v, [f = std::string(filter)](core::ClipLook& l) {
        l.filter = f;
        l.strength = 1.0f;
    });
}
void edit_with_undo_clear_filter(Vexel& v) {
    edit_selection_looks(v, [](core::ClipLook& l) { l.filter.reset(); });
}
void edit_with_undo_look_strength(Vexel& v, float strength) {
    if (!std::isfinite(strength)) return;
    edit_selection_looks(v, [strength](core::ClipLook& l) {
        // Targets without a filter are skipped, so a mixed selection changes only where there is
        // something to weaken or strengthen.
        if (l.filter) l.strength = strength;
    });
}
void edit_with_undo_reset_look(Vexel& v) {
    edit_selection_looks(v, [](core::ClipLook& l) {
        // Drops the whole look, adjustments included, not just the filter as
        // edit_with_undo_clear_filter does.
        l = core::ClipLook{};
        l.strength = 1.0f;
    });
}
void edit_with_undo_vintage_look(Vexel& v) {
    // Sets the name alone; the strength stays at what the clip had.
    edit_selection_looks(v, [](core::ClipLook& l) { l.filter = "vintage"; });
}

void look_strength_button(Vexel& v, float strength) {
    const core::Clip* m = primary_media_clip(v);
    // The primary clip decides whether a filter is there, although the edit then runs over all the
    // targets.
    if (m == nullptr || !media::read_clip_look(*m).filter) {
        set_status_str(v, pick_filter_first_text);
        return;
    }
    edit_with_undo_look_strength(v, strength);
}

// ----- film looks -----

void edit_with_undo_film_look(Vexel& v, std::optional<core::FilmLookPreset> preset) {
    edit_primary_look(v, true, [preset](core::ClipLook& l) {
        l.adjust.film_look = preset;
        if (preset) {
            // The preset is stored twice, as the adjustment and as the filter's name;
            // primary_film_look can read it back from either.
            l.filter = std::string(core::film_look_name(*preset));
            // Written as a negation so that NaN also gets the default. A strength already above
            // zero is kept.
            if (!(l.adjust.film_strength > 0.0f)) l.adjust.film_strength = 0.8f;
        } else if (l.filter && is_film_preset_name(*l.filter)) {
            // Taking the film look off clears the filter when it names a film preset; a filter of
            // another kind stays.
            l.filter.reset();
        }
    });
}
void edit_with_undo_log_profile(Vexel& v, std::optional<core::LogProfile> profile) {
    edit_primary_look(v, true, [profile](core::ClipLook& l) { l.adjust.log_profile = profile; });
}
void edit_with_undo_film_strength(Vexel& v, float strength) {
    if (!std::isfinite(strength)) return;
    // An empty look is not stored, so the strength would vanish with no step: ask for a look instead.
    const core::Clip* m = primary_media_clip(v);
    if (m == nullptr) return;
    if (media::clip_look_is_empty(media::read_clip_look(*m))) {
        set_status_str(v, "Pick a film look first, then choose how strong it is.");
        return;
    }
    edit_primary_look(v, false,
                      [strength](core::ClipLook& l) { l.adjust.film_strength = std::clamp(strength, 0.0f, 1.0f); });
}
void edit_with_undo_bars_ratio(Vexel& v, core::FilmBarRatio ratio) {
    edit_primary_look(v, true, [ratio](core::ClipLook& l) {
        l.adjust.bars_ratio = ratio;
        // Choosing a ratio also switches the bars on, at full amount, when they were off.
        if (!(l.adjust.bars > 0.0f)) l.adjust.bars = 1.0f;
    });
}
void edit_with_undo_bars_position(Vexel& v, float offset) {
    // std::clamp would let NaN through, so it is turned away before the edit.
    if (!std::isfinite(offset)) return;
    edit_primary_look(v, false,
                      [offset](core::ClipLook& l) { l.adjust.bars_y_offset = std::clamp(offset, -1.0f, 1.0f); });
}

// Goes from the primary clip to its asset and looks at that asset's source file. A profile that is
// found is stored as an undoable edit and returned; in every other case the project is untouched.
std::optional<core::LogProfile> detect_log_profile(Vexel& v) {
    const core::MediaClip* m = primary_media(v);
    if (m == nullptr) return std::nullopt;
    auto asset = project_of(v).assets.find(m->asset_id);
    if (asset == project_of(v).assets.end()) return std::nullopt;
    const std::optional<media::LogProfile> found = media::detect_log_profile(asset->second.src);
    if (!found) return std::nullopt;
    // Converted by number, so both enums must keep the same values in the same order.
    const auto profile = static_cast<core::LogProfile>(static_cast<std::uint8_t>(*found));
    edit_with_undo_log_profile(v, profile);
    return profile;
}

std::optional<core::FilmLookPreset> primary_film_look(const Vexel& v) {
    const core::Clip* m = primary_media_clip(v);
    if (m == nullptr) return std::nullopt;
    const core::ClipLook look = media::read_clip_look(*m);
    // The stored preset wins. The filter's name is read only when there is none, and counts only
    // if it names a film preset.
    if (look.adjust.film_look) return look.adjust.film_look;
    if (!look.filter) return std::nullopt;
    auto named = core::film_look_from_name(*look.filter);
    return named ? std::optional(*named) : std::nullopt;
}

// Works the flag out again from the clip's own state, so callers must store their changes first.
void refresh_cinematic_flag(core::Clip& clip) {
    // The first ingredient found on decides; the rest are not read.
    bool on = false;
    // A mask counts only when it is a background blur.
    if (auto mask = core::clip_mask(clip)) on = is_background_blur(*mask);
    for (auto part : {media::FilmPart::Cinematic, media::FilmPart::Glow, media::FilmPart::Grain, media::FilmPart::Bars})
        on = on || media::film_part_on(clip, part);
    // The flag is either true or absent; false is not stored.
    if (on) clip.extra().insert(core::look_key::cinematic, core::JsonValue(true));
    else clip.extra().remove(core::look_key::cinematic);
}

// ----- grade -----

void edit_with_undo_grain_gauge(Vexel& v, core::GrainGauge gauge) {
    edit_primary(v, [gauge](core::Clip& c) {
        // A clip without a grade starts from the zero grade; otherwise the values not set here are
        // kept.
        core::Grade g = media::read_clip_grade(c).value_or(media::zero_grade());
        g.grain_gauge = gauge;
        g.grain_size = grain_size_of(gauge);
        // Size alone would show nothing at zero grain, so an amount is given. On a clip without
        // grain, the 8 mm gauge leaves size 2.4 and grain 0.28.
        if (!(g.grain > 0.0f)) g.grain = 0.28f;
        media::set_clip_grade(c, g);
        refresh_cinematic_flag(c);
    });
}

void edit_with_undo_toggle_halation(Vexel& v) {
    if (primary_id(v) == nullptr) return;
    float amount = 0.35f;
    if (const core::Clip* m = primary_media_clip(v)) {
        auto g = media::read_clip_grade(*m);
        // The new amount is settled before the edit starts: a halation of 0.35 goes to 0, while
        // anything up to 0.001 counts as off and goes to 0.35.
        if (g && g->halation > 0.001f) amount = 0.0f;
    }
    edit_primary(v, [amount](core::Clip& c) {
        core::Grade g = media::read_clip_grade(c).value_or(media::zero_grade());
        g.halation = amount;
        g.halation_threshold = 0.8f;
        media::set_clip_grade(c, g);
        refresh_cinematic_flag(c);
    });
}

void edit_with_undo_grade(Vexel& v) {
    if (primary_id(v) == nullptr) return;
    core::Grade fresh = media::zero_grade();
    if (const core::Clip* m = primary_media_clip(v)) {
        if (auto g = media::read_clip_grade(*m)) {
            // Grain and glow belong to the film look, so they are carried over; the other fields
            // go back to the zero grade.
            fresh.grain = g->grain;
            fresh.glow = g->glow;
        }
    }
    edit_primary(v, [&fresh](core::Clip& c) { media::set_clip_grade(c, fresh); });
}

// ----- curves -----

void set_clip_curves(core::Project& p, std::string_view clip_id, const core::Curves& curves) {
    core::Clip* c = clip_by_id(p, clip_id);
    if (c == nullptr || !c->is<core::MediaClip>()) return;
    // Curves that change nothing are stored as no key at all, which is also how the reset clears
    // them.
    if (curves.is_identity()) {
        c->extra().remove(core::look_key::curves);
        return;
    }
    core::JsonValue out = curves.to_value();
    if (out.is_object()) c->extra().insert(core::look_key::curves, std::move(out));
}

void edit_with_undo_reset_curves(Vexel& v) {
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    const std::string id = *primary;
    edit_with_undo(v, [&](core::Project& p) { set_clip_curves(p, id, core::Curves{}); });
}

void start_curves_drag(Vexel& v, CurveChannel channel, float input, float output) {
    // A NaN coordinate would break the ordering of the points, so the press is dropped.
    if (!finite_all({input, output})) return;
    const std::string* primary = primary_id(v);
    if (primary == nullptr) return;
    CurveDrag drag;
    drag.clip_id = *primary;
    // A clip that is not a media clip still gets a drag; storing its curves does nothing.
    if (const core::Clip* m = primary_media_clip(v)) drag.curves = core::clip_curves(*m).value_or(core::Curves{});
    drag.channel = static_cast<std::uint8_t>(channel);
    auto& points = channel_of(drag.curves, drag.channel);
    // A point at (0.5, 0.5) is grabbed by a press at (0.54, 0.55). The first point within reach is
    // taken, which need not be the nearest.
    auto near = std::ranges::find_if(points, [&](const core::CurvePoint& pt) {
        return std::abs(pt[0] - input) < 0.05f && std::abs(pt[1] - output) < 0.06f;
    });
    if (near != points.end()) {
        drag.point = static_cast<std::size_t>(near - points.begin());
    } else {
        // After the points of the same input level, as a stable sort of the appended point puts it.
        auto at = std::ranges::find_if(points, [&](const core::CurvePoint& pt) {
            return std::strong_order(pt[0], input) == std::strong_ordering::greater;
        });
        // The index is taken before the insert, which invalidates the iterator; the new point
        // lands at this same index.
        drag.point = static_cast<std::size_t>(at - points.begin());
        points.insert(at, core::CurvePoint{input, output});
    }
    // Copied before the curves are stored, so a point added by the press is part of the same undo
    // step.
    drag.before = project_of(v);
    set_clip_curves(project_of(v), drag.clip_id, drag.curves);
    appearance_of(v).curve_drag = std::move(drag);
}

void move_curves_drag(Vexel& v, float input, float output) {
    if (!appearance_of(v).curve_drag || !finite_all({input, output})) return;
    CurveDrag& drag = *appearance_of(v).curve_drag;
    auto& points = channel_of(drag.curves, drag.channel);
    const std::size_t j = drag.point;
    // Guards the index, since the drag outlives the call that worked it out.
    if (j >= points.size()) return;
    // The point keeps 0.01 from its neighbours in input level, so the list stays sorted.
    const float lo = j > 0 ? points[j - 1][0] + 0.01f : 0.0f;
    float hi = j + 1 < points.size() ? points[j + 1][0] - 0.01f : 1.0f;
    // Neighbours less than 0.02 apart leave no room: at 0.50 and 0.51, lo is 0.51 and hi 0.50, so
    // the point is held at 0.51.
    if (hi < lo) hi = lo;
    // Between neighbours at 0.25 and 0.75, an input of 0.9 ends at 0.74. The output is free over
    // the whole 0..1.
    points[j] = {std::min(hi, std::max(lo, std::clamp(input, 0.0f, 1.0f))), std::clamp(output, 0.0f, 1.0f)};
    set_clip_curves(project_of(v), drag.clip_id, drag.curves);
}

void commit_curves_drag(Vexel& v) {
    if (!appearance_of(v).curve_drag) return;
    CurveDrag drag = std::move(*appearance_of(v).curve_drag);
    // Cleared before the comparison, so the drag is over even when nothing changed.
    appearance_of(v).curve_drag.reset();
    // A drag that ends where it began leaves no undo entry.
    if (!changed_since(project_of(v), drag.before)) return;
    history_of(v).push_untrimmed(std::move(drag.before), project_of(v));
    ++project_revision_of(v);
}

void edit_with_undo_apply_saved_look(Vexel& v, std::string_view name) {
    // The list is read anew on each call, so looks saved since the last one are found.
    const std::vector<SavedLook> looks = list_addon_looks();
    edit_with_undo_apply_saved_look(v, looks, name);
}

}  // namespace app
