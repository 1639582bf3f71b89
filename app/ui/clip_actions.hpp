#pragma once
// The editor actions of the clip commands (delete, ripple delete, clipboard, select all and forward,
// nudge, slip, trim to the playhead, group, the default transition), attached to the main window's
// root element while the editor is open:
//
//   div().with(gui::key_context("Editor")).with(clip_command_actions(view))
//
// The clipboard, delete and select-all actions act only while the view itself or nothing holds the
// keyboard focus (view_has_key_focus), so they never take keys from a text field; they then neither
// act nor redraw. Every other handler redraws the view.
#include "gui/app.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

// Adds the handlers to an element builder (Styled::with).
struct ClipCommandActions {
    gui::WeakEntity<Vexel> view;
    void operator()(gui::ElementNode& node) const;
    template <class B>
    void operator()(B& builder) const {
        (*this)(builder.node());
    }
};
inline ClipCommandActions clip_command_actions(gui::WeakEntity<Vexel> view) { return {std::move(view)}; }

}  // namespace app
