// Infographics: a text clip whose style holds a diagram; adding one and changing its layout, colours,
// background and words.
#include <algorithm>
#include <array>
#include <memory>

#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_detail.hpp"
#include "app/vexel/stage/stage.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/queries.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace app {

namespace infographics_detail {

using namespace appearance_detail;

// The position in this array is the kind number. Callers pass an index that is checked against the
// size and then cast to core::DiagramKind, so the order must follow that enum.
constexpr std::array<std::string_view, 7> kind_labels{
    "Flow: A → B → C", "Branch out", "One idea, four parts", "Compare two", "Numbered steps", "Timeline", "Cycle"};

// Replaces the primary infographic's whole style with the changed diagram.
void change_diagram(Vexel& v, const std::function<void(core::Diagram&)>& change) {
    // Gives the clip's id and its diagram, or nothing when the selection has no infographic, and
    // then no undo step is made.
    auto edited = core::edited_diagram(project_of(v), selection_of(v).selected_clip);
    if (!edited) return;
    if (core::clip_is_locked(project_of(v), edited->first)) {
        set_status_str(v, locked_track_notice);
        return;
    }
    // The change runs on a copy outside the edit, so the project is touched by one assignment of
    // the finished style.
    core::Diagram diagram = edited->second;
    change(diagram);
    const std::string id = edited->first;
    // The clip is found again by id in the project handed to the edit; when it is gone or is no
    // text clip, nothing is written.
    edit_with_undo(v, [&](core::Project& p) {
        core::Clip* c = clip_by_id(p, id);
        if (auto* t = c ? c->get_if<core::TextClip>() : nullptr)
            t->style = core::JsonValue(core::diagram_extras(diagram));
    });
}

}  // namespace infographics_detail

using namespace infographics_detail;

std::string_view diagram_kind_label(std::uint8_t kind) {
    // Kinds 0 to 6 have a label; 7 and above give an empty view.
    return kind < kind_labels.size() ? kind_labels[kind] : std::string_view{};
}

void edit_with_undo_add_infographic(Vexel& v, std::uint8_t kind) {
    if (kind >= kind_labels.size()) return;
    const auto k = static_cast<core::DiagramKind>(kind);
    std::optional<std::string> added;
    const double at = playhead_of(v);
    // The text tracks' free spans are read through the drawn project's index, not a walk of every clip.
    const std::shared_ptr<const core::ClipIndex> drawn = current_clip_index(v);
    edit_with_undo(v, [&](core::Project& p) {
        core::AddResult r = drawn ? core::add_text_clip(p, kind_labels[kind], at, 8.0, core::track_free_in(*drawn))
                                  : core::add_text_clip(p, kind_labels[kind], at, 8.0);
        if (!r) return;
        added = *r;
        if (auto* t = clip_by_id(p, *r) ? clip_by_id(p, *r)->get_if<core::TextClip>() : nullptr) {
            t->text = "Infographic: " + std::string(kind_labels[kind]);
            t->style = core::JsonValue(core::diagram_extras(core::diagram_sample_texts(k)));
        }
    });
    // The id was set inside the edit, so the clip is selected only once the project is seen to
    // hold it.
    if (added && project_of(v).clips.contains(*added)) select_only(v, *added);
    // An open infographic panel stays; whatever else was open gives way to the text panel.
    if (panels_of(v).panel != "infographic") panels_of(v).panel = "text";
    set_status_str(v, infographic_added_text);
}

void edit_with_undo_infographic_kind(Vexel& v, std::uint8_t kind) {
    if (kind >= kind_labels.size()) return;
    const auto k = static_cast<core::DiagramKind>(kind);
    change_diagram(v, [k](core::Diagram& d) {
        // Picking the kind it already has leaves the diagram alone; going on would put sample
        // labels over the user's own.
        if (d.kind == k) return;
        core::Diagram next = core::diagram_sample_texts(k);
        // Words move over by position. From 3 texts to a kind with 5, the first three are kept and
        // the last two stay samples; from 5 to 3, the last two are lost.
        const std::size_t n = std::min(d.texts.size(), next.texts.size());
        std::copy_n(d.texts.begin(), n, next.texts.begin());
        next.palette = d.palette;
        next.paper = d.paper;
        d = std::move(next);
    });
}

void edit_with_undo_infographic_palette(Vexel& v, std::uint64_t palette) {
    change_diagram(v, [palette](core::Diagram& d) { d.palette = palette; });
}
void edit_with_undo_infographic_on_paper(Vexel& v) {
    change_diagram(v, [](core::Diagram& d) { d.paper = true; });
}
void edit_with_undo_infographic_over_video(Vexel& v) {
    change_diagram(v, [](core::Diagram& d) { d.paper = false; });
}

void edit_with_undo_infographic_texts(Vexel& v, std::span<const std::string> texts) {
    change_diagram(v, [texts](core::Diagram& d) {
        // Extra words are ignored and missing ones leave the old text: 2 given for 4 boxes change
        // only the first two.
        const std::size_t n = std::min(d.texts.size(), texts.size());
        std::copy_n(texts.begin(), n, d.texts.begin());
        // Labels are emptied and not erased, so the diagram keeps as many as it had.
        for (std::string& label : d.labels) label.clear();
    });
}

}  // namespace app
