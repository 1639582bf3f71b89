#pragma once
// The inspector's operations, apart from its elements: which tabs a clip gets and which one is in
// force, the accordion of sections, the slider table (range, value, text) with the slider drag and
// the main window's pointer routing that carries it, and the effect scope of the Effects section.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/forms/clip_effect.hpp"

namespace app {

struct Vexel;

// ----- tabs and sections -----

struct InspectorTabRow {
    InspectorTab tab;
    std::string_view name;  // the element id is "tab-" + name
    std::string_view label;
    std::string_view tooltip;
};
extern const std::array<InspectorTabRow, 5> inspector_tab_rows;
[[nodiscard]] const InspectorTabRow& inspector_tab_row(InspectorTab tab);

// The tabs a media clip shows, in order. A clip whose asset is missing counts as a silent video.
[[nodiscard]] std::vector<InspectorTab> shown_tabs(const core::Project& p, const core::MediaClip& clip);
// The stored tab when it is shown, else the first shown one (the stored choice is kept as it is).
[[nodiscard]] InspectorTab tab_in_force(InspectorTab stored, std::span<const InspectorTab> shown);

// The one sentence under a section's heading; none for titles without one (exact match).
[[nodiscard]] std::optional<std::string_view> section_description(std::string_view title);
// "sec-" + the title in lower case, every character that is not a letter or digit turned into "-".
[[nodiscard]] std::string section_element_id(std::string_view title);
// The accordion key that closes every section of a tab: "-" + the tab's name.
[[nodiscard]] std::string closed_all_key(InspectorTab tab);
// Which of the tab's sections are open, in order.
[[nodiscard]] std::vector<bool> open_sections(std::span<const std::string> titles, InspectorTab tab,
                                              const std::optional<std::string>& stored, bool all_open);
// A click on a section header opens that section alone; the open one stays open.
void click_section_header(Vexel& v, std::string_view title);

// ----- sliders -----

struct SliderInfo {
    std::string_view label;
    double min = 0.0;
    double max = 1.0;
    std::string_view property;  // the keyframed property; empty for kinds without keyframes
};
[[nodiscard]] const SliderInfo& slider_info(SliderKind kind);
// The clip whose value a volume or fade row shows and changes: the linked clip carrying the sound.
[[nodiscard]] std::string slider_target_id(const core::Project& p, SliderKind kind, std::string_view clip_id);
// min and max; the fade limit is min(3, half the clip's duration).
[[nodiscard]] std::pair<double, double> slider_range(SliderKind kind, const core::Clip& clip);
// The value the row shows at the clip-local time t; 0 for a setting the clip's kind lacks.
[[nodiscard]] double slider_value(SliderKind kind, const core::Clip& clip, double t);
[[nodiscard]] std::string slider_value_text(SliderKind kind, double v);

// A press on a slider's track at window x: the drag starts and applies the pointer at once.
void begin_slider_drag(Vexel& v, SliderKind kind, float x);
// Applies the pointer while the button is held: the live project changes, no undo entry yet.
void drag_slider_to(Vexel& v, float x);
// One undo entry when the project differs from the press; none for a drag that changed nothing.
void end_slider_drag(Vexel& v);
// Records where a slider's track was painted.
void note_slider_track(Vexel& v, SliderKind kind, float x, float width);

// ----- keyframes of the slider rows -----

// The playhead in the selected media clip's own time, held to 0..duration.
struct SettingKeys {
    bool here = false;   // a key within 1/60 s of the playhead
    bool keyed = false;  // the setting has keys at all
    std::optional<double> previous;
    std::optional<double> next;
};
[[nodiscard]] SettingKeys setting_keys(const Vexel& v, const core::MediaClip& clip, std::string_view property);

// ----- the effect section -----

// What the Effects section shows for a media clip; none when it is not built (an adjustment layer
// without a part effect).
struct ShownEffect {
    std::optional<core::ClipEffect> effect;
    bool part = false;  // the scope in force is part of the clip
    bool has_part_effect = false;
    bool compound = false;  // no scope choice: a compound clip edits its whole-clip effect only
};
[[nodiscard]] std::optional<ShownEffect> shown_effect(const Vexel& v, const core::MediaClip& clip);
// The scope chips: the choice is kept for the primary clip; "Whole clip" on an adjustment layer
// limited to tracks selects the clip it adjusts.
void set_effect_scope(Vexel& v, bool part);
// Every render: another primary clip starts again at "Part of the clip".
void sync_effect_scope(Vexel& v);
// A picked effect chip: the primary clip's part effect changes, or the effect goes on the selected
// clips (whole scope) or on a new part of the primary clip (part scope). It waits behind an edit out
// beside the window, as a key does.
void apply_effect_choice(Vexel& v, const core::ClipEffect& effect);
// The "None" chip: the primary clip's part effect goes, or with the whole scope its effect.
void clear_effect_choice(Vexel& v);
// Where a part effect runs, as the status line tells it after making one; none for a missing clip.
[[nodiscard]] std::optional<std::string> effect_range_label(const Vexel& v, std::string_view clip_id);

}  // namespace app
