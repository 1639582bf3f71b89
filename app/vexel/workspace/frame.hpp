#pragma once
// The main window's per-frame bookkeeping and the small readers its panels share: the window size
// and the menu strip's breakpoint, the save-state label, the room of the right-hand panel, the In and
// Out points and the selection test (the Home lists are reloaded by project/projects.hpp). UI thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/asset.hpp"
#include "core/frame_format.hpp"

namespace app {

struct MenuBarState;  // menu_bar_state.hpp
struct Vexel;

// Under this work height the voice-over bar and the format button move into the top bar.
inline constexpr float short_work_height = 1080.0f;

// The window height less the menu strip when the strip is drawn (an unmeasured 0 gives −30).
[[nodiscard]] float work_height_for(const MenuBarState& menus);

// What the render does before it builds anything: the Home lists when they went stale, the
// selection bookkeeping, the queued notice, the window size, the autosave, and in the editor the
// timeline's scroll (the playhead and a new main track kept in view, a pending fit).
void begin_frame(Vexel& v, float window_width, float window_height, float ui_scale);

// Below this window width the media drawer and the side panel share one place.
inline constexpr float narrow_window_width = 1180.0f;
inline constexpr float side_panel_width = 300.0f;
[[nodiscard]] bool narrow_window(const Vexel& v);
// In a narrow window: Ask takes the place; with Properties a selected clip gets the side panel unless
// the person opened the drawer, and nothing selected leaves the place to the drawer.
[[nodiscard]] bool drawer_allowed(const Vexel& v);
[[nodiscard]] bool side_panel_shown(const Vexel& v);
// The room the right-hand panel takes beside the stage (0 or 300 px).
[[nodiscard]] float right_panel_room(const Vexel& v);

// "⚠ Couldn't save · Retry", "Saved 09:05 ✓", "Saving…" or "All changes saved ✓".
[[nodiscard]] std::string save_state_label(const Vexel& v);

inline constexpr std::string_view frame_recentred_text =
    "The frame changed shape, so the picture was re-centred. Press Follow face again to follow the speaker.";
inline constexpr std::string_view match_needs_video_text =
    "Add a video first: the frame will take its shape and frame rate.";

// The project's frame format (and with `set_fps` its frame rate) as one undoable edit, the format then
// decided. A new shape keeps filling clips filling (their scale, scale keys and motion rest scaled by
// the change of fill scale), frames the clips the editor framed by itself again, lays the headline
// layout and the camera bubbles out again and refreshes face-follow paths. Clips on locked tracks
// change too: the frame is the whole project's. The same format changes nothing unless the frame rate
// changes or the format was still undecided.
void edit_with_undo_frame_format(Vexel& v, core::FrameFormat format, bool set_fps, std::uint32_t fps);
void set_frame_format(Vexel& v, core::FrameFormat format);
// The frame takes the shape and frame rate of the selected video, or else of the main track's first one.
void match_frame_to_video(Vexel& v);
// The frame rate a project takes from a video asset: its `fps` extra when that is a number, else the
// rate its file gives when probed (30 when it cannot be), snapped to a project rate.
[[nodiscard]] std::uint32_t asset_frame_rate(const core::Asset& a);
// The project takes the shape of its first video once one is added.
void set_format_same_as_video(Vexel& v);

// Whether the person has opened Ask once (the "ask-seen" marker beside the projects folder); read
// from disk once, then kept.
[[nodiscard]] bool ask_seen(Vexel& v);
void mark_ask_seen(Vexel& v);

[[nodiscard]] std::optional<double> mark_in(const Vexel& v);
[[nodiscard]] std::optional<double> mark_out(const Vexel& v);
[[nodiscard]] bool is_clip_selected(const Vexel& v, std::string_view clip_id);

}  // namespace app
