// The inspector's operations: tabs, the accordion, the slider table and its drag, the pointer routing
// that carries drags across the window, and the effect scope.
#include "app/vexel/inspector/inspector.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/keygraph.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ops/adjustment.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/key_point.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/speed.hpp"
#include "media/compose/clip_look.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace inspector_ops_detail {

using namespace appearance_detail;

// Rows are looked up by the numeric value of SliderKind, so their order must follow the enum's: a
// kind inserted in the middle of one and not the other shifts the label, range and property of the
// kinds after it. An empty property does not rule out keys altogether: MaskX and MaskY have none
// here, yet media_value reads their keys under "maskX" and "maskY". The 0 to 3 of the two fades is
// replaced in slider_range by a limit that depends on the clip.
constexpr std::array<SliderInfo, static_cast<std::size_t>(SliderKind::Count)> slider_table{{
    {"Left / right", 0, 1, "x"},
    {"Up / down", 0, 1, "y"},
    {"Size", 0.25, 4, "scale"},
    {"Opacity", 0, 1, "opacity"},
    {"Volume", 0, 2, "volume"},
    {"Fade in", 0, 3, ""},
    {"Fade out", 0, 3, ""},
    {"Up / down", 0.05, 0.95, ""},
    {"Rotation", -180, 180, "rotation"},
    {"Left edge", 0, 0.45, ""},
    {"Right edge", 0, 0.45, ""},
    {"Top edge", 0, 0.45, ""},
    {"Bottom edge", 0, 0.45, ""},
    {"Custom", 0.1, 4, ""},
    {"Strength", 0, 1, ""},
    {"Exposure", -1, 1, ""},
    {"Contrast", -1, 1, ""},
    {"Highlights", -1, 1, ""},
    {"Shadows", -1, 1, ""},
    {"Saturation", -1, 1, ""},
    {"Warmth", -1, 1, ""},
    {"Tint", -1, 1, ""},
    {"Fade", 0, 1, ""},
    {"Vignette", 0, 1, ""},
    {"Strength", 0, 1, ""},
    {"Soft edges", 0, 1, ""},
    {"Left / right", 0, 1, ""},
    {"Up / down", 0, 1, ""},
    {"Width", 0.02, 1, ""},
    {"Height", 0.02, 1, ""},
    {"Soft edges", 0, 1, ""},
    {"Strength", 0, 1, ""},
    {"Shadows level", -1, 1, ""},
    {"Mid-tones level", -1, 1, ""},
    {"Highlights level", -1, 1, ""},
    {"Film grain", 0, 1, ""},
    {"Glow", 0, 1, ""},
    {"Strength", 0, 1, ""},
    {"Clean-up strength", 0, 0.99, ""},
}};

// These three kinds act on the clip that carries the sound, which slider_target_id looks up; the
// other kinds stay on the clip they were asked for.
bool is_sound_kind(SliderKind k) {
    return k == SliderKind::Volume || k == SliderKind::FadeIn || k == SliderKind::FadeOut;
}

// Half the duration at most, so a fade in and a fade out at their limits still fit the clip
// together. A 4 s clip gives 2, a 10 s clip gives 3; a negative or non-finite duration gives 0.
double fade_limit(double duration) {
    const double half = 0.5 * duration;
    return std::isfinite(half) ? std::clamp(half, 0.0, 3.0) : 0.0;
}

// Also the last resort of media_value: a kind that neither switch knows, such as TextY on a media
// clip, reads as 0.
double look_value(SliderKind kind, const core::Clip& c) {
    const core::ClipLook look = media::read_clip_look(c);
    const core::Look& a = look.adjust;
    switch (kind) {
    case SliderKind::FilterStrength: return look.strength;
    case SliderKind::Exposure: return a.exposure;
    case SliderKind::Contrast: return a.contrast;
    case SliderKind::Highlights: return a.highlights;
    case SliderKind::Shadows: return a.shadows;
    case SliderKind::Saturation: return a.saturation;
    case SliderKind::Temperature: return a.temperature;
    case SliderKind::Tint: return a.tint;
    case SliderKind::Fade: return a.fade;
    case SliderKind::Vignette: return a.vignette;
    default: return 0.0;
    }
}

// `c` and `m` are the same clip, once as the general clip and once as its media form, because the
// helpers below take one or the other. `t` is clip-local time and matters just for the settings
// that can change along the clip: position, size, opacity, rotation, volume and the mask's centre.
double media_value(SliderKind kind, const core::Clip& c, const core::MediaClip& m, double t) {
    switch (kind) {
    case SliderKind::X:
    case SliderKind::Y:
    case SliderKind::Zoom:
    case SliderKind::Opacity:
    // The property name comes from the kind's table row, so a kind added to this group needs a
    // non-empty property there.
    case SliderKind::Rotation: return core::value_at(m, slider_table[static_cast<std::size_t>(kind)].property, t);
    case SliderKind::Volume: return core::volume_at(m, t);
    case SliderKind::FadeIn: return m.fade_in;
    case SliderKind::FadeOut: return m.fade_out;
    case SliderKind::CropLeft: return m.crop.left;
    case SliderKind::CropRight: return m.crop.right;
    case SliderKind::CropTop: return m.crop.top;
    case SliderKind::CropBottom: return m.crop.bottom;
    case SliderKind::Speed: return m.speed;
    case SliderKind::KeyStrength:
    case SliderKind::KeySoft: {
        const auto key = core::clip_chroma_key(c);
        // Without a chroma key the rows still show a value: 0.5 for the strength and 0.4 for the
        // soft edges.
        if (!key) return kind == SliderKind::KeyStrength ? 0.5 : 0.4;
        return kind == SliderKind::KeyStrength ? key->strength : key->soft;
    }
    case SliderKind::MaskX:
    case SliderKind::MaskY: {
        const auto mask = core::clip_mask(c);
        // The mask's own centre, or the middle of the frame without a mask, is the fallback; a
        // value from the keyframes takes its place.
        const double base = mask ? (kind == SliderKind::MaskX ? mask->x : mask->y) : 0.5;
        const auto keys = core::keyframes_of(m, kind == SliderKind::MaskX ? "maskX" : "maskY");
        return core::keyframes_value_at(keys, t).value_or(base);
    }
    case SliderKind::MaskW:
    case SliderKind::MaskH:
    case SliderKind::MaskSoft:
    case SliderKind::MaskAmount: {
        // A clip without a mask shows the values of a default-built Mask, so a change to those
        // defaults also changes what these four rows show.
        const core::Mask mask = core::clip_mask(c).value_or(core::Mask{});
        if (kind == SliderKind::MaskW) return mask.w;
        if (kind == SliderKind::MaskH) return mask.h;
        return kind == SliderKind::MaskSoft ? mask.feather : mask.amount;
    }
    case SliderKind::GradeShadows:
    case SliderKind::GradeMids:
    case SliderKind::GradeHighlights:
    case SliderKind::Grain:
    case SliderKind::Glow: {
        const auto g = media::read_clip_grade(c);
        if (!g) return 0.0;
        if (kind == SliderKind::GradeShadows) return g->shadows.level;
        if (kind == SliderKind::GradeMids) return g->mids.level;
        if (kind == SliderKind::GradeHighlights) return g->highlights.level;
        return kind == SliderKind::Grain ? g->grain : g->glow;
    }
    case SliderKind::EffectStrength: {
        // An adjustment layer keeps its effect as a range effect, other clips as a clip effect;
        // asking the wrong one would miss it. Without an effect the row reads 1.0, shown as 100%.
        const auto e = core::is_adjustment_layer(c) ? core::clip_range_effect(c) : core::clip_effect(c);
        return e ? e->strength : 1.0;
    }
    case SliderKind::NoiseStrength: {
        // The noise setting lives in the clip's extra JSON, so the shape is checked at each level
        // before it is read. A missing object or an engine other than "vexel" counts as off and
        // gives 0. With the right engine but no numeric amount the value is 0.82, shown as 82%.
        const core::JsonValue* d = m.extra.find("denoise");
        if (d == nullptr || !d->is_object()) return 0.0;
        const core::JsonValue* engine = d->as_object().find("engine");
        if (engine == nullptr || !engine->is_string() || engine->as_string() != "vexel") return 0.0;
        const core::JsonValue* amount = d->as_object().find("amount");
        return amount != nullptr && amount->is_number() ? amount->as_double() : 0.82;
    }
    default: return look_value(kind, c);
    }
}

// Rounds before it picks the sign, so a tiny negative does not print as "-0": -0.4 rounds to
// negative zero, which is not below 0, and gives "+0". -12.6 gives "-13".
std::string signed_whole(double x) {
    const double r = std::round(x);
    return (r < 0 ? "-" : "+") + std::to_string(static_cast<long long>(std::abs(r)));
}

std::string fixed(double x, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return buf;
}

}  // namespace inspector_ops_detail

using namespace inspector_ops_detail;

// ----- tabs and sections -----

const std::array<InspectorTabRow, 5> inspector_tab_rows{{
    {InspectorTab::Video, "video", "Picture", "Where the picture sits, how big it is, crop, effects and animation."},
    {InspectorTab::Colour, "colour", "Colour", "Filters, colour sliders, wheels and curves."},
    {InspectorTab::Speed, "speed", "Speed", "Slow motion, fast forward and speed ramps."},
    {InspectorTab::Audio, "audio", "Sound", "Volume, fades and background noise."},
    {InspectorTab::Tools, "tools", "Tools", "The same list of tools as in Simple mode."},
}};

// Rows are found by the enum's numeric value, so inspector_tab_rows must keep the order of
// InspectorTab. A value past the end falls back to the first row, Picture.
const InspectorTabRow& inspector_tab_row(InspectorTab tab) {
    const auto i = static_cast<std::size_t>(tab);
    return inspector_tab_rows[i < inspector_tab_rows.size() ? i : 0];
}

// The asset decides most tabs: a still image gets no Speed, an audio asset neither Picture nor
// Colour. Tools is added without a condition, so the list is never empty.
std::vector<InspectorTab> shown_tabs(const core::Project& p, const core::MediaClip& clip) {
    core::AssetKind kind = core::AssetKind::Video;
    bool sound = false;
    if (auto it = p.assets.find(clip.asset_id); it != p.assets.end()) {
        kind = it->second.kind;
        sound = it->second.has_audio;
    }
    std::vector<InspectorTab> tabs;
    // An adjustment layer has no picture of its own to place, so it gets the Picture tab just when
    // it carries a part effect to edit there.
    const bool layer = clip.asset_id == core::adjustment_layer_asset;
    if (kind != core::AssetKind::Audio && (!layer || core::clip_range_effect(core::Clip(clip))))
        tabs.push_back(InspectorTab::Video);
    if (kind != core::AssetKind::Audio) tabs.push_back(InspectorTab::Colour);
    if (kind != core::AssetKind::Image) tabs.push_back(InspectorTab::Speed);
    if (sound) tabs.push_back(InspectorTab::Audio);
    tabs.push_back(InspectorTab::Tools);
    return tabs;
}

// An empty list returns the stored tab, which also keeps front() below from being called on
// nothing.
InspectorTab tab_in_force(InspectorTab stored, std::span<const InspectorTab> shown) {
    if (std::ranges::find(shown, stored) != shown.end() || shown.empty()) return stored;
    // A clip without a picture (music, a voice) opens on its sound, not on Speed.
    const auto has = [&](InspectorTab t) { return std::ranges::find(shown, t) != shown.end(); };
    // For a music clip the list is Speed, Sound, Tools, and front() alone would choose Speed.
    if (has(InspectorTab::Audio) && !has(InspectorTab::Video) && !has(InspectorTab::Colour)) return InspectorTab::Audio;
    return shown.front();
}

// Look sections take their titles from look_field, so renaming one there carries over to this
// table. The titles written out here must be changed by hand together with the section headings,
// or the sentence silently disappears.
std::optional<std::string_view> section_description(std::string_view title) {
    // The look's sections by the titles the list of its fields gives them.
    namespace k = core::look_key;
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {look_field("crop").section, "Cut off the edges you do not want."},
        {look_field(k::blend).section, "Mix this clip with the picture under it."},
        {"Speed", "Slow motion or fast forward for the whole clip."},
        {"Sound", "How loud, fades, and mute."},
        {"Beats", "Find the beat of the music and cut to it."},
        {look_field(k::look).section, "A filter, then sliders for light and colour."},
        {look_field(k::effect).section, "Looks like glitch, shake or blur, on the whole clip or a part."},
        {"Slow zoom", "Make the picture slowly move in or out."},
        {look_field(k::cinematic).section, "A film grade, grain and glow in one go."},
        {"Speed ramp", "Change speed along the clip: slow at the best moment."},
        {look_field(k::mask).section, "Hide or blur a part of the picture, like a face or a plate."},
        {look_field(k::chroma_key).section, "Take out a green or blue background."},
        {look_field("transitionIn").section, "How this clip comes in from the one before."},
        {look_field(k::grade).section, "Push the dark, middle and bright parts towards a colour."},
        {look_field(k::steady).section, "Calm a shaky clip, or pin something to a moving spot."},
        {look_field(k::curves).section, "Exact tone curves, with the meters pros watch."},
        {"Background noise", "Take out hiss, hum and traffic under a voice."},
        {look_field(k::blur_fill).section, "Follow the face, blur the sides, or stack two clips."},
        {look_field("transform").section,
         "Fit or fill the frame, then move, resize and turn it. Add keyframes to make it change over time."},
    };
    for (const auto& [t, d] : table)
        if (t == title) return d;
    return std::nullopt;
}

// "Fit & Fill" becomes "sec-fit---fill": the two spaces and the ampersand give one hyphen each,
// and runs are not shortened. Titles that differ just in case or punctuation would therefore share
// an id.
std::string section_element_id(std::string_view title) {
    std::string id = "sec-";
    // Byte by byte: a character beyond ASCII becomes one hyphen per byte, as anything not a letter
    // or digit does.
    for (const char ch : title) {
        // A plain char may be signed; as an unsigned value, the bytes of a character beyond ASCII
        // are 128 or more and fall through to the hyphen.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') id += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) id += static_cast<char>(c);
        else id += '-';
    }
    return id;
}

// The tab's name is part of the key, so closing all sections of one tab leaves the others alone:
// there the key matches neither a title nor their own key, and open_sections opens the first
// section.
std::string closed_all_key(InspectorTab tab) { return "-" + std::string(inspector_tab_row(tab).name); }

// The rules apply in order: a lone section or `all_open` opens everything, the tab's closed-all
// key opens nothing, an unknown or missing key opens the first section, and a known title opens
// that one. With "Speed" and "Speed ramp" and "Speed ramp" stored, the result is false, true.
std::vector<bool> open_sections(std::span<const std::string> titles, InspectorTab tab,
                                const std::optional<std::string>& stored, bool all_open) {
    std::vector<bool> open(titles.size(), false);
    // Tested before the closed-all key, so a tab with a single section shows it open even when
    // that key is stored.
    if (titles.size() == 1 || all_open) {
        open.assign(open.size(), true);
        return open;
    }
    const bool closed_all = stored && *stored == closed_all_key(tab);
    const bool known = stored && std::ranges::find(titles, *stored) != titles.end();
    if (closed_all) return open;
    if (!known) {
        // A tab without sections returns an empty list; the check keeps index 0 from being
        // touched.
        if (!open.empty()) open[0] = true;
        return open;
    }
    for (std::size_t i = 0; i < titles.size(); ++i) open[i] = titles[i] == *stored;
    return open;
}

// One stored title serves all tabs, so a click here replaces the choice made in another tab, or
// its closed-all key.
void click_section_header(Vexel& v, std::string_view title) { inspector_of(v).open_section = std::string(title); }

// ----- sliders -----

const SliderInfo& slider_info(SliderKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    // An unknown kind gets the first row instead of reading past the table.
    return slider_table[i < slider_table.size() ? i : 0];
}

std::string slider_target_id(const core::Project& p, SliderKind kind, std::string_view clip_id) {
    return is_sound_kind(kind) ? core::sound_clip_for(p, clip_id) : std::string(clip_id);
}

// The fades' upper end depends on the clip: 1 for a 2 s clip, 3 from 6 s on. A clip without length
// gives 0 to 0, where the slider cannot move the value.
std::pair<double, double> slider_range(SliderKind kind, const core::Clip& clip) {
    const SliderInfo& info = slider_info(kind);
    if (kind == SliderKind::FadeIn || kind == SliderKind::FadeOut) return {0.0, fade_limit(clip.duration())};
    return {info.min, info.max};
}

// TextY belongs to text and caption clips and is answered before the media lookup. For any other
// kind a clip that is not media gives 0.
double slider_value(SliderKind kind, const core::Clip& clip, double t) {
    if (kind == SliderKind::TextY) {
        if (const auto* tc = clip.get_if<core::TextClip>()) return tc->transform.y;
        if (const auto* cc = clip.get_if<core::CaptionClip>()) return cc->transform.y;
        return 0.0;
    }
    const auto* m = clip.get_if<core::MediaClip>();
    return m ? media_value(kind, clip, *m, t) : 0.0;
}

std::string slider_value_text(SliderKind kind, double v) {
    using K = SliderKind;
    switch (kind) {
    case K::X:
    case K::Y:
    case K::TextY:
    case K::MaskX:
    // Positions run from 0 to 1 with the centre at 0.5 and are shown as an offset from it: 0.5
    // gives "+0", 0.75 gives "+50", 0 gives "-100".
    case K::MaskY: return signed_whole((v - 0.5) * 200.0);
    case K::FadeIn:
    case K::FadeOut: return fixed(v, 1) + "s";
    // An angle that rounds to zero is replaced by a true 0, since printing -0.3 without decimals
    // would give "-0°".
    case K::Rotation: return fixed(std::round(v) == 0.0 ? 0.0 : v, 0) + "°";
    case K::Speed: return fixed(v, 2) + "×";
    default: break;
    }
    // Compares positions in the enum, so FilterStrength to Vignette and GradeShadows to
    // GradeHighlights must stay unbroken runs. A new kind placed inside either is shown as a
    // signed number too: 0.25 gives "+25".
    if ((kind >= K::FilterStrength && kind <= K::Vignette) || (kind >= K::GradeShadows && kind <= K::GradeHighlights))
        return signed_whole(v * 100.0);
    return fixed(std::round(v * 100.0) == 0.0 ? 0.0 : v * 100.0, 0) + "%";
}

// drag_slider_to turns window x into a value with these bounds, so a slider that has not been
// painted cannot be dragged. Painting again overwrites the entry, which keeps it right after a
// resize or scroll.
void note_slider_track(Vexel& v, SliderKind kind, float x, float width) {
    inspector_of(v).slider_bounds[static_cast<std::uint8_t>(kind)] = SliderTrack{x, width};
}

// Without a selected clip or a finite x nothing starts, and an earlier drag is left as it was.
void begin_slider_drag(Vexel& v, SliderKind kind, float x) {
    if (!selection_of(v).selected_clip || !std::isfinite(x)) return;
    // A drag left over from a release nobody saw is settled first, so each drag is its own entry.
    end_slider_drag(v);
    // Has to run before the project is stored in the drag: otherwise this slider's undo entry
    // would start from a project where the other drags are not yet settled.
    commit_pending_drags(v);
    // Keeps the target's id and the project as they are at the press. The later moves and the end
    // of the drag work from these two, so the target stays the same clip until the release.
    inspector_of(v).slider_drag = SliderDrag{slider_target_id(project_of(v), kind, *selection_of(v).selected_clip),
                                             project_of(v), static_cast<std::uint8_t>(kind)};
    drag_slider_to(v, x);
}

void drag_slider_to(Vexel& v, float x) {
    if (!inspector_of(v).slider_drag || !std::isfinite(x)) return;
    const SliderDrag& drag = *inspector_of(v).slider_drag;
    const auto kind = static_cast<SliderKind>(drag.kind);
    const auto bounds = inspector_of(v).slider_bounds.find(drag.kind);
    if (bounds == inspector_of(v).slider_bounds.end() || !selection_of(v).selected_clip) return;
    // The range comes from the selected clip while the value goes to the drag's target, which for
    // volume and fades may be the linked sound clip.
    const core::Clip* primary = clip_by_id(project_of(v), *selection_of(v).selected_clip);
    if (primary == nullptr) return;
    // A pointer beyond the track's ends counts as at the end, and a width under 1 counts as 1, so
    // there is no division by zero. On a track at x 100 and 200 wide, a pointer at 150 gives 0.25;
    // for Exposure, -1 to 1, that is -0.5.
    const double u =
        std::clamp(static_cast<double>(x - bounds->second.x) / std::max(bounds->second.width, 1.0f), 0.0, 1.0);
    const auto [lo, hi] = slider_range(kind, *primary);
    const double value = lo + u * (hi - lo);
    if (!std::isfinite(value)) return;
    if (kind == SliderKind::Speed) {
        if (clip_by_id(drag.before, drag.target) == nullptr) return;
        // Speeds move in steps of 0.05: 1.237 times 20 is 24.74, rounded to 25, which gives 1.25.
        const double speed = std::round(value * 20.0) / 20.0;
        // Each move hands over the press-time project with an absolute speed, so the retiming of
        // one move is not stacked on that of the move before.
        retime_drag_move(v, drag.before, drag.target, [&](core::Project& p, core::RetimeScope scope) {
            core::set_clip_speed(p, drag.target, speed, scope);
        });
        return;
    }
    core::Clip* target = clip_by_id(project_of(v), drag.target);
    if (target == nullptr) return;
    const double t = playhead_of(v) - target->start();
    std::optional<core::MediaClip> before;
    if (auto* m = target->get_if<core::MediaClip>()) {
        // A turn or a crop changes how the clip fills the frame, so its state before the change is
        // kept for the refit below. With rotation keyframes the scale is left alone.
        const bool turn = kind == SliderKind::Rotation && !core::has_keyframes(*m, "rotation");
        const bool crop = kind >= SliderKind::CropLeft && kind <= SliderKind::CropBottom;
        if (turn || crop) before = *m;
    }
    set_slider_value(kind, *target, value, t);
    if (before) {
        // Both scales are measured on the copy from before the change; on the clip as it is now,
        // refit_scale_after_turn would have nothing to compare the new shape with.
        const double fill = core::fill_frame_scale(project_of(v), *before);
        const double fit = core::quarter_turn_fit_scale(project_of(v), *before);
        if (auto* m = target->get_if<core::MediaClip>())
            refit_scale_after_turn(project_of(v), *m, before->transform.scale, fill, fit);
    }
    if (kind == SliderKind::TextY && target->is<core::CaptionClip>()) {
        // Captions move together, on every track.
        const double y = std::clamp(value, 0.05, 0.95);
        project_of(v).clips.edit_of_kind(core::ClipKind::Caption,
                                         [y](core::Clip& c) { c.get_if<core::CaptionClip>()->transform.y = y; });
    }
    ++project_revision_of(v);
}

// Ends in one of three ways: a speed drag finished beside the window, another change finished
// beside the window, or a plain undo entry made here. Without a drag it does nothing, so
// begin_slider_drag may call it freely.
void end_slider_drag(Vexel& v) {
    if (!inspector_of(v).slider_drag) return;
    // The drag is taken out of the state before anything else runs, so no path below leaves it
    // active, and the press-time project can be moved on.
    SliderDrag drag = std::move(*inspector_of(v).slider_drag);
    inspector_of(v).slider_drag.reset();
    if (static_cast<SliderKind>(drag.kind) == SliderKind::Speed && retime_drag_beside(v)) {
        const core::Clip* shown = clip_by_id(project_of(v), drag.target);
        const auto* m = shown != nullptr ? shown->get_if<core::MediaClip>() : nullptr;
        // The live project already holds the rounded speed of the last move, so it is read back
        // from there instead of being worked out from the pointer again. The edit then sets that
        // speed on the project it is given.
        const double speed = m != nullptr ? m->speed : 1.0;
        end_retime_drag_beside(v, std::move(drag.before), [target = drag.target, speed](core::Project& p) {
            core::set_clip_speed(p, target, speed);
        });
        return;
    }
    if (const core::Clip* shown = clip_by_id(project_of(v), drag.target); shown != nullptr && retime_drag_beside(v)) {
        // A sound that changes places the spoken words again through the whole project, with the automatic
        // captions on them: the drag's end is made as edit_beside makes an edit, from the press-time
        // project, the target as the drag left it (and, for the captions' height, every caption at it).
        const bool captions_height =
            static_cast<SliderKind>(drag.kind) == SliderKind::TextY && shown->is<core::CaptionClip>();
        end_retime_drag_beside(
            v, std::move(drag.before), [target = drag.target, clip = *shown, captions_height](core::Project& p) {
                if (captions_height) {
                    // The captions' height is read from the copied clip, not from the live
                    // project, so the edit depends on nothing but what it captured.
                    const double y = clip.get_if<core::CaptionClip>()->transform.y;
                    p.clips.edit_of_kind(core::ClipKind::Caption,
                                         [y](core::Clip& c) { c.get_if<core::CaptionClip>()->transform.y = y; });
                }
                // The target may be absent from the project this edit receives; then the clip is
                // not written back.
                if (p.clips.contains(target)) p.clips.at(target) = clip;
            });
        return;
    }
    // A speed or trim slider moves the words under the automatic captions.
    refresh_auto_captions(v, drag.before);
    // Compared after the captions are refreshed, so a change in them counts as well. A press that
    // leaves the project equal to the stored one adds no undo entry and does not raise the
    // revision.
    if (!changed_since(project_of(v), drag.before)) return;
    history_of(v).push_untrimmed(std::move(drag.before), project_of(v));
    ++project_revision_of(v);
    undo_detail::restart_sound(v);
}

// ----- keyframes -----

SettingKeys setting_keys(const Vexel& v, const core::MediaClip& clip, std::string_view property) {
    // The inner max keeps the upper limit from dropping below 0 for a negative duration, which
    // std::clamp does not allow. With a clip at 10 s lasting 4 s, a playhead at 12 gives 2 and one
    // at 20 gives 4.
    double t = std::clamp(playhead_of(v) - clip.start, 0.0, std::max(clip.duration, 0.0));
    // NaN passes through std::clamp unchanged, so it is caught here before the key lookups.
    if (!std::isfinite(t)) t = 0.0;
    SettingKeys keys;
    keys.here = core::has_keyframe_at(clip, property, t);
    keys.keyed = core::has_keyframes(clip, property);
    keys.previous = core::adjacent_keyframe_time(clip, property, t, false);
    keys.next = core::adjacent_keyframe_time(clip, property, t, true);
    return keys;
}

// ----- effects -----

std::optional<ShownEffect> shown_effect(const Vexel& v, const core::MediaClip& clip) {
    const core::Clip c(clip);
    ShownEffect s;
    const auto part = core::clip_range_effect(c);
    s.has_part_effect = part.has_value();
    // The part effect is looked up first because it decides whether an adjustment layer has
    // anything to show at all.
    if (!part && clip.asset_id == core::adjustment_layer_asset) return std::nullopt;
    // Returns before the scope is looked at, so `part` stays false for a compound clip whatever
    // the chips were set to.
    if (clip.asset_id.starts_with("compound:")) {
        s.compound = true;
        s.effect = core::clip_effect(c);
        return s;
    }
    // A clip that carries a part effect shows it whichever scope is stored; the stored scope
    // counts just for clips without one.
    if (part) {
        s.part = true;
        s.effect = part;
        return s;
    }
    s.part = inspector_of(v).effect_scope_part;
    // In part scope a clip without a part effect shows no effect, even if it has one on the whole
    // clip.
    if (!s.part) s.effect = core::clip_effect(c);
    return s;
}

void set_effect_scope(Vexel& v, bool part) {
    // The choice is stored together with the clip it was made for, which sync_effect_scope
    // compares with the selection.
    inspector_of(v).effect_scope_part = part;
    inspector_of(v).effect_scope_clip = selection_of(v).selected_clip;
    if (part || !selection_of(v).selected_clip) return;
    if (auto target = adjustment_target_clip(v, *selection_of(v).selected_clip)) select_only(v, *target);
}

void sync_effect_scope(Vexel& v) {
    // Both sides are optional, so losing the selection also counts as a change and returns the
    // scope to part.
    if (selection_of(v).selected_clip == inspector_of(v).effect_scope_clip) return;
    inspector_of(v).effect_scope_part = true;
    inspector_of(v).effect_scope_clip = selection_of(v).selected_clip;
}

namespace inspector_ops_detail {

bool primary_has_part_effect(const Vexel& v) {
    const core::Clip* c = primary_media_clip(v);
    return c != nullptr && core::clip_range_effect(*c).has_value();
}

}  // namespace inspector_ops_detail

namespace {

// Tries the cases in order: an existing part effect is changed, then the whole scope or a compound
// clip gets a clip effect, and what remains gets a new part.
void apply_effect_choice_now(Vexel& v, const core::ClipEffect& effect) {
    // The scope is brought up to date first; otherwise a choice made for the clip selected before
    // could decide where this effect goes.
    sync_effect_scope(v);
    if (primary_has_part_effect(v)) {
        (void)edit_with_undo_range_effect(v, effect);
        return;
    }
    const core::MediaClip* m = primary_media(v);
    // A compound clip takes the whole-clip path even when the stored scope is part, matching what
    // shown_effect shows for it.
    if (!inspector_of(v).effect_scope_part || (m != nullptr && m->asset_id.starts_with("compound:"))) {
        edit_with_undo_effect(v, effect);
        return;
    }
    (void)edit_with_undo_range_effect(v, effect, [](Vexel& x, const std::string& id) {
        inspector_of(x).effect_scope_part = false;
        // Storing the present selection beside the new scope keeps the next sync_effect_scope from
        // switching it back to part while the selection stays the same.
        inspector_of(x).effect_scope_clip = selection_of(x).selected_clip;
        if (auto label = effect_range_label(x, id)) set_status(x, std::move(*label));
    });
}

}  // namespace

void apply_effect_choice(Vexel& v, const core::ClipEffect& effect) {
    // The effect is captured by value because the edit may run after the caller's reference has
    // ended. Selection and scope are read when it runs, not when the chip was picked.
    edit_after_drag(v, [effect](Vexel& x) { apply_effect_choice_now(x, effect); });
}

std::optional<std::string> effect_range_label(const Vexel& v, std::string_view clip_id) {
    const core::Clip* clip = clip_by_id(project_of(v), clip_id);
    if (clip == nullptr) return std::nullopt;
    return "The effect runs from " + core::clock_label(clip->start()) + " to " +
           core::clock_label(clip->start() + clip->duration()) +
           ". Drag its ends on the timeline to change it. If you move the clip, move this too.";
}

// In part scope, with no part effect on the primary clip, there is nothing to take away and the
// project stays as it is.
void clear_effect_choice(Vexel& v) {
    if (primary_has_part_effect(v)) {
        edit_with_undo_remove_adjustment_layer(v);
        return;
    }
    if (!inspector_of(v).effect_scope_part) edit_with_undo_effect(v, std::nullopt);
}

}  // namespace app
