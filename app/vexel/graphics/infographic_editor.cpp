/*
 * Keeps the words of the selected diagram clip and its text inputs in step, in both directions.
 * sync_infographic_inputs builds one input for each box and arrow label, or refreshes those that
 * exist from the project. Events from an input go through infographic_input_event to
 * set_infographic_text, which writes the clip and records undo. The typing flag and the undo depth
 * in the graphics state tie a run of keystrokes into one undo step.
 */
#include "app/vexel/graphics/infographic_editor.hpp"

#include <utility>
#include <vector>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/graphics/graphics_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/ops/queries.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/view/with_vexel.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/window_links.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

namespace infographic_editor_detail {

constexpr const char* box_placeholder = "Words in the box";
constexpr const char* label_placeholder = "Words on the arrow (or none)";

// Returns a reference into the diagram, good as long as the diagram is; an index past the list
// gives the shared empty string instead.
const std::string& part_text(const core::Diagram& d, const InfographicInput& part) {
    static const std::string none;
    const auto& list = part.is_label ? d.labels : d.texts;
    return part.index < list.size() ? list[part.index] : none;
}

bool has_focus(gui::App& app, const gui::Entity<kit::TextInput>& input) {
    // The input does not know its window, so its focus handle is compared with the focus holder of
    // each open one.
    const gui::FocusHandle handle = input.read(app).focus_handle;
    for (const gui::WindowHandle h : app.windows()) {
        gui::Window* w = app.window(h);
        const auto holder = w != nullptr ? gui::focused(*w) : std::nullopt;
        if (holder && *holder == handle) return true;
    }
    return false;
}

void attach_input(Vexel& v, InfographicInput& part, const std::string& text) {
    // Without an app the part still joins the list, just with no input, which is why readers test
    // part.input first.
    if (services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    auto input = kit::TextInput::create(app, part.is_label ? label_placeholder : box_placeholder, text);
    // The handler captures the flag and the index by value, not the part, because the part is
    // moved into the list after this call. The input is held weakly, so the subscription does not
    // keep it alive.
    part.events = app.subscribe<kit::TextInputEvent>(
        input.id(), [view = services_of(v).self, field = input.downgrade(), is_label = part.is_label,
                     index = part.index](const kit::TextInputEvent& e, gui::App& a) {
            // The input may be gone by the time an event arrives; then there is no text to read
            // and the event is dropped.
            auto f = field.upgrade();
            if (!f) return;
            const std::string typed = f->read(a).str();
            (void)with_vexel(a, view, [&](Vexel& x) {
                infographic_input_event(x, is_label, index, e, typed);
                if (e != kit::TextInputEvent::Submitted && e != kit::TextInputEvent::Cancelled) return;
                // Enter and Escape give the keyboard back to the editor, so its shortcuts work again.
                const gui::FocusHandle field_focus = f->read(a).focus_handle;
                for (const gui::WindowHandle h : a.windows()) {
                    gui::Window* w = a.window(h);
                    const auto holder = w != nullptr ? gui::focused(*w) : std::nullopt;
                    // Focus moves just in a window where this input still holds it, so focus that
                    // has already gone elsewhere is not pulled back.
                    if (holder && *holder == field_focus) gui::focus(*w, links_of(x).focus_handle);
                }
            });
        });
    part.input = std::move(input);
}

}  // namespace infographic_editor_detail

void sync_infographic_inputs(Vexel& v) {
    using namespace infographic_editor_detail;
    const auto edited = core::edited_diagram(project_of(v), selection_of(v).selected_clip);
    auto& slot = graphics_of(v).infographic_inputs;
    // With no diagram selected the inputs are dropped, and their subscriptions with them.
    if (!edited) {
        slot.reset();
        return;
    }
    const auto& [clip_id, diagram] = *edited;
    // A new clip or kind means other parts, so everything is built anew; the fresh record also has
    // typing off, so the next keystroke opens its own undo step.
    if (!slot || slot->clip_id != clip_id || slot->kind != diagram.kind) {
        InfographicInputs fresh;
        fresh.clip_id = clip_id;
        fresh.kind = diagram.kind;
        // False comes first, which puts the boxes ahead of the arrow labels.
        for (const bool is_label : {false, true}) {
            const auto& list = is_label ? diagram.labels : diagram.texts;
            for (std::uint32_t i = 0; i < list.size(); ++i) {
                InfographicInput part;
                part.is_label = is_label;
                part.index = i;
                attach_input(v, part, list[i]);
                fresh.inputs.push_back(std::move(part));
            }
        }
        slot = std::move(fresh);
        return;
    }
    if (services_of(v).app == nullptr) return;
    gui::App& app = *services_of(v).app;
    for (InfographicInput& part : slot->inputs) {
        if (!part.input || has_focus(app, *part.input)) continue;  // never under the person's typing
        // From here on the project wins: words changed elsewhere, such as by undo, are copied into
        // inputs that are not being typed in.
        const std::string& wanted = part_text(diagram, part);
        if (part.input->read(app).str() == wanted) continue;
        part.input->update(app, [&](kit::TextInput& input, kit::TextInput::Cx& cx) { input.set_text(wanted, cx); });
    }
}

void set_infographic_text(Vexel& v, bool is_label, std::uint32_t index, const std::string& text) {
    const auto edited = core::edited_diagram(project_of(v), selection_of(v).selected_clip);
    if (!edited) return;
    // On a locked track the typed words do not reach the project; the person gets a notice
    // instead.
    if (core::clip_is_locked(project_of(v), edited->first)) {
        set_status_str(v, locked_track_notice);
        return;
    }
    core::Diagram diagram = edited->second;
    auto& list = is_label ? diagram.labels : diagram.texts;
    // Unchanged words stop here, so they add no undo step and do not raise the revision.
    if (index >= list.size() || list[index] == text) return;
    list[index] = text;

    // The copy must be taken before the style is written, because the undo entry is made from the
    // difference between the two projects.
    core::Project before = project_of(v);
    auto* clip = project_of(v).clips.at(edited->first).get_if<core::TextClip>();
    if (clip == nullptr) return;
    // Replaces the clip's whole style with the record of the changed diagram, not just the edited
    // words.
    clip->style = core::JsonValue(core::diagram_extras(diagram));
    UndoEntry entry = undo_entry_between(std::move(before), project_of(v));

    // Keystrokes after the first of a run join its step, while nothing else was recorded since.
    auto& inputs = graphics_of(v).infographic_inputs;
    // Say the first letter leaves 5 undo steps: the second finds 5, is recorded as a sixth and
    // joined back to 5. Had another edit made it 6, or had an undo left something to redo, the
    // letter would keep its own step.
    const bool join = inputs && inputs->typing && !history_of(v).undo.empty() &&
                      graphics_of(v).typing_undo_depth == history_of(v).undo.size() && history_of(v).redo.empty();
    history_of(v).record(std::move(entry));
    if (join) history_of(v).join_newest_two();
    if (inputs) {
        inputs->typing = true;
        // Stored after the join, since the next keystroke compares it with the length of the
        // joined list.
        graphics_of(v).typing_undo_depth = history_of(v).undo.size();
    }
    edit_of(v).selected_gap.reset();
    ++project_revision_of(v);
}

void infographic_input_event(Vexel& v, bool is_label, std::uint32_t index, kit::TextInputEvent event,
                             const std::string& text) {
    if (event == kit::TextInputEvent::Changed) {
        set_infographic_text(v, is_label, index, text);
        return;
    }
    // Any event other than a change ends the run. The words were already written by the changes
    // before it, so nothing is saved or taken back here.
    if (graphics_of(v).infographic_inputs) graphics_of(v).infographic_inputs->typing = false;
}

}  // namespace app
