#pragma once
// The root element of the main window: the key context, the keyboard focus and the action handlers
// of the editor live on it; its body is the main window's layout. Also the Escape chain and the
// focus rule the clipboard actions follow. UI thread.

#include <optional>

#include "gui/app.hpp"
#include "gui/element.hpp"
#include "gui/focus.hpp"
#include "gui/window.hpp"

namespace app {

struct Vexel;

// Escape: a file dragged within the window is dropped nowhere, else the layer drawn in front closes
// (gui/escape_layers.hpp: menus, dialogs, cards, boxes mark themselves), else the view's own part
// (`dismiss`).
void escape_pressed(gui::Window& window, gui::App& app, const gui::WeakEntity<Vexel>& view);
// The view's part of Escape, with nothing drawn over the window. In the editor the first of: big
// preview, the zoom-box mode, a drag taken back, a selected gap, the keyboard's walk of the window
// (`window`; none: no walk) and, with none of them, the selection. On Home a drag is taken back or
// the walk ends.
void dismiss_in_editor(Vexel& v, gui::Window* window = nullptr);
void dismiss(Vexel& v, gui::Window* window);

// The engines' reply loops, started once, in this order: voice clean-up, waveforms, the main preview,
// the camera strip's preview, preview copies, thumbnails. Each waits for its engine's next message and
// hands it to the view on the UI thread. The window starts them after its first frame (Home needs
// none of them), or before whatever the start options ask for first; a later call does nothing.
void start_result_loops(Vexel& v);
// What the window does before Undo, Redo, an adoption or any edit (the view's `commit_pending_drags`):
// ends a clip drag in progress and makes an edit out beside the window now, runs the keys that waited
// for them, and makes a slider's, the key graph's or the ramp graph's drag its own entry.
void end_what_is_under_way(Vexel& v);

// Clipboard and selection actions act only while the keys start at the view: the view itself or
// nothing holds the keyboard focus, or what holds it is no longer drawn (its keys start at the root
// then). A focused text field keeps them for itself.
bool view_has_key_focus(const Vexel& v, gui::Window& window);
// Which panels, tabs and drawer page the window draws: two layouts differ exactly when their keys do.
std::string layout_key(const Vexel& v);
// The render's first step: the field that held the keyboard in the frame just drawn is noted with
// that frame's layout and selection.
void note_keys_field(Vexel& v, gui::Window& window);
// A switch of the layout took away the field that had the keyboard, nothing was picked since and no
// press came after it: what is typed now was meant for that field.
bool keys_stranded_by_switch(const Vexel& v, gui::Window& window);

// Zoom by `factor` around the playhead, held to 1 … 400 pixels per second.
void zoom_timeline_by(Vexel& v, float factor);

// An open menu, dialog or overlay that takes every key but Escape while it is open.
[[nodiscard]] bool keys_held_by_overlay(const Vexel& v);
// Those, the menu bar's and the other menus: while one is open, no key but Escape and Quit goes
// past it to the timeline or the stage (the menus' entries still run the window's handlers).
[[nodiscard]] bool overlay_holds_keys(const Vexel& v);

// Adds the window-wide and (in the editor) the editor's action handlers to `root`, and the "Editor"
// key context with the latter.
void attach_action_handlers(gui::Div& root, const Vexel& v, const gui::WeakEntity<Vexel>& view);
// The same handlers, built once for each state that chooses them and kept by `window` between
// frames; `root` gets the kept table.
void attach_kept_action_handlers(gui::Div& root, const Vexel& v, const gui::WeakEntity<Vexel>& view,
                                 gui::Window& window);
// Drops the tables `window` keeps (a benchmark's cold reference).
void forget_kept_action_handlers(gui::Window& window);

}  // namespace app
