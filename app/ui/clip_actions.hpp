#pragma once
// The editor actions of the clip commands (delete, ripple delete, clipboard, select all and forward,
// nudge, slip, trim to the playhead, group, the default transition), attached to the main window's
// root element while the editor is open:
//
//   div().with(gui::key_context("Editor")).with(clip_command_actions(view, view_focus))
//
// The clipboard, delete and select-all actions act only while the view itself or nothing holds the
// keyboard focus, so they never take keys from a text field. Every handler redraws the view.
#include <optional>

#include "app/vexel/vexel.hpp"
#include "gui/focus.hpp"
#include "gui/keys_dispatch.hpp"
#include "gui/keys_layer.hpp"

namespace app {

// True when `view_focus` holds the window's focus or nothing does.
[[nodiscard]] bool focus_allows_clip_keys(const gui::KeyDispatchContext& k, const std::optional<gui::FocusHandle>& view_focus);

// Adds the handlers to an element builder (Styled::with).
struct ClipCommandActions {
    gui::WeakEntity<Vexel> view;
    std::optional<gui::FocusHandle> view_focus;
    void operator()(gui::ElementNode& node) const;
    template <class B>
    void operator()(B& builder) const {
        (*this)(builder.node());
    }
};
inline ClipCommandActions clip_command_actions(gui::WeakEntity<Vexel> view,
                                               std::optional<gui::FocusHandle> view_focus = std::nullopt) {
    return {std::move(view), std::move(view_focus)};
}

}  // namespace app
