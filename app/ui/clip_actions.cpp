/*
 * Binds action types to the functions that carry them out, on the key extension of one element
 * node. The call operator goes through the commands once, and attach turns each into a handler
 * holding a weak view, a focus flag and the function to run. When an action arrives, the handler
 * enters the view, may turn back because of the focus, runs the function through edit_after_drag
 * and asks for a redraw.
 */
#include "app/ui/clip_actions.hpp"

#include <functional>

#include "app/ui/root_view.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/clips/clip_commands.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "gui/keys_dispatch.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/vexel.hpp"

namespace app {

namespace clip_actions_detail {

// One handler: runs `f` on the view and redraws it; under the focus rule it does nothing (and does not
// redraw) while another element holds the focus.
template <class A>
void attach(gui::ElementKeys& keys, const ClipCommandActions& a, bool focus_rule, std::function<void(Vexel&)> f) {
    // The captures are copies: the handler runs long after attach has returned, so it must not
    // refer to `a` or to the parameters.
    keys.on_action<A>([view = a.view, focus_rule, f = std::move(f)](const A&, gui::KeyDispatchContext& k) {
        if (k.app() == nullptr) return;
        (void)view.update(*k.app(), [&](Vexel& v, gui::Context<Vexel>& cx) {
            // This leaves before both the edit and the notify. Without a window in the context the
            // focus can't be tested, and the command then runs even with the rule on.
            if (focus_rule && k.window() != nullptr && !view_has_key_focus(v, *k.window())) return;
            edit_after_drag(v, f);
            cx.notify();
        });
    });
}

}  // namespace clip_actions_detail

void ClipCommandActions::operator()(gui::ElementNode& node) const {
    using namespace clip_actions_detail;
    gui::ElementKeys& keys = node.extension<gui::ElementKeys>();
    // In the order the editor group attaches them.
    attach<vexel::DeleteSelection>(keys, *this, true, delete_key_pressed);
    attach<vexel::CopyClips>(keys, *this, true, [](Vexel& v) { (void)copy_clips(v); });
    attach<vexel::PasteClips>(keys, *this, true, paste_clips);
    attach<vexel::CutClips>(keys, *this, true, cut_clips);
    attach<vexel::RippleDelete>(keys, *this, true, ripple_delete_pressed);
    attach<vexel::SelectAll>(keys, *this, true, select_all);
    // From here to NudgeRight the focus rule is off, so these commands also run while another
    // element holds the focus.
    attach<vexel::DuplicateClip>(keys, *this, false, duplicate_clips);
    attach<vexel::DefaultTransition>(keys, *this, false, add_default_transition);
    attach<vexel::GroupClips>(keys, *this, false, group_selected_clips);
    attach<vexel::UngroupClips>(keys, *this, false, ungroup_selected_clips);
    attach<vexel::MakeCompound>(keys, *this, false, make_compound);
    attach<vexel::BreakApart>(keys, *this, false, break_apart_compound);
    attach<vexel::SelectForward>(keys, *this, false, select_forward);
    attach<vexel::TrimStartToPlayhead>(keys, *this, false,
                                       [](Vexel& v) { (void)trim_to_playhead(v, core::TrimEdge::Start); });
    attach<vexel::TrimEndToPlayhead>(keys, *this, false,
                                     [](Vexel& v) { (void)trim_to_playhead(v, core::TrimEdge::End); });
    // The sign is the direction: Left passes -1 and Right passes 1, here and in the two nudges.
    attach<vexel::SlipLeft>(keys, *this, false, [](Vexel& v) { slip_selected_clip(v, -1); });
    attach<vexel::SlipRight>(keys, *this, false, [](Vexel& v) { slip_selected_clip(v, 1); });
    attach<vexel::NudgeLeft>(keys, *this, false, [](Vexel& v) { nudge_selected_clips(v, -1); });
    attach<vexel::NudgeRight>(keys, *this, false, [](Vexel& v) { nudge_selected_clips(v, 1); });
    attach<vexel::CopyLook>(keys, *this, true, copy_look_command);
    attach<vexel::PasteLook>(keys, *this, true, open_paste_look);
    // A plain letter with Shift: never taken from a text field.
    attach<vexel::ToggleDisabled>(keys, *this, true, edit_with_undo_toggle_disabled);
}

}  // namespace app
