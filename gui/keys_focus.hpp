#pragma once
// Whether the window's focus is drawn: keys start at the focused element only while it is in the last
// frame; otherwise they start at the root.
namespace gui {

class Window;

// Something holds the focus and its element was in the last frame.
bool focus_shown(Window& window);

}  // namespace gui
