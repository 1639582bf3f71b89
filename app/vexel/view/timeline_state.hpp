#pragma once
// What the timeline keeps in the root view between frames: its zoom and scroll, the body's place in
// the window, and the pointer's states (drags of clips, scrubs, box selection, the scroll thumb).
// The render itself keeps nothing; everything it shows is recomputed from these fields.
#include <any>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/cursor.hpp"
#include "core/ops/clip_index.hpp"
#include "core/project.hpp"
#include "gui/app.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
#include "gui/task.hpp"

namespace app::kit {
class TextInput;
}
namespace media {
class ThumbnailThreads;
class WaveformThread;
}  // namespace media

namespace app {

struct Vexel;

// The go-to-time box while it is open; its field is made by the first render after opening.
struct GoToTimeBox {
    std::optional<gui::Entity<kit::TextInput>> input;
    std::optional<gui::Subscription> subscription;
};

// The field of an open rename box (a project's or a track's name), made by the render that first
// draws the box; `target` says which rename it belongs to, so a box asked for anew gets a new field.
struct RenameField {
    std::string target;
    std::optional<gui::Entity<kit::TextInput>> input;
    std::optional<gui::Subscription> subscription;
};

enum class DragEdge : std::uint8_t { Start, End };
enum class FadeSide : std::uint8_t { In, Out };

// What a clip drag does, with what the press knew.
struct DragMove {
    double grab_offset = 0.0;  // time under the pointer at the press minus the clip's start
};
struct DragTrim {
    DragEdge edge = DragEdge::Start;
};
struct DragRoll {
    std::string left;
    std::string right;
};
struct DragSlip {};
struct DragFade {
    FadeSide side = FadeSide::In;
};
struct DragVolume {
    double volume_at_press = 1.0;
    float span = 1.0f;  // pixels over which the line covers volumes 0 to 2
};
struct DragTransitionLength {};
struct DragZoomMove {
    std::string zoom_id;
    double grab_offset = 0.0;
};
struct DragZoomEdge {
    std::string zoom_id;
    DragEdge edge = DragEdge::Start;
};
using ClipDragKind = std::variant<DragMove, DragTrim, DragRoll, DragSlip, DragFade, DragVolume, DragTransitionLength,
                                  DragZoomMove, DragZoomEdge>;

// Where a clip drag is between its press and its end; clip_drag.cpp's table says what each event
// does in each phase. A step or an end is worked out beside the window when the view has executors.
enum class DragPhase : std::uint8_t {
    pressed,        // the pointer has not left the start threshold yet
    shown,          // moved; the project shows the step of the newest pointer
    stepping,       // the newest pointer's step is being worked out
    behind,         // an older pointer's step is being worked out
    let_go,         // let go of while the newest pointer's step is being worked out
    let_go_behind,  // let go of while an older pointer's step is being worked out
    ending,         // let go of; the end's passes are being worked out
    over,           // ended: no drag is held in this phase
};

struct ClipDrag {
    std::string clip_id;
    core::Project snapshot;  // the project at the press; every step starts again from it
    std::vector<std::pair<std::string, std::string>> copies;  // (clip id, copy id); a copy-drag only
    ClipDragKind kind;
    gui::Point press;
    DragPhase phase = DragPhase::pressed;
    // The selection a move step last carried and the clips linked to it in the snapshot, which a drag
    // never changes: worked out once rather than by a walk of every clip on each step.
    mutable std::optional<std::pair<std::vector<std::string>, std::set<std::string, std::less<>>>> linked_selection{};
    // The snapshot's clips by track and by link: a step reads a long track through it, and what the
    // step changed, rather than walking every clip.
    std::shared_ptr<const core::ClipIndex> index{};
    gui::Point pointer{};  // the newest pointer a step was asked for
    std::uint64_t id = 0;  // which press this is: a step or an end that comes back for another is let go of

    // Whether the pointer has left the start threshold.
    [[nodiscard]] bool moved() const { return phase != DragPhase::pressed; }
    // Whether the button was let go of and the drag is ending.
    [[nodiscard]] bool released() const {
        return phase == DragPhase::let_go || phase == DragPhase::let_go_behind || phase == DragPhase::ending;
    }
    // Whether the pointer holds a drag that has begun.
    [[nodiscard]] bool moving() const { return moved() && !released(); }
};

struct FineScrub {
    bool active = false;
    float anchor_x = 0.0f;
    double anchor_time = 0.0;
};

struct HScrollDrag {
    bool active = false;
    float grab = 0.0f;  // from the thumb's left edge to the pointer
};

struct MenuEntry;

// An open context menu: its lines and where it was asked for.
struct ContextMenu {
    std::vector<MenuEntry> entries;
    gui::Point origin;
};

// What the next box dragged on the preview does: nothing, add a focus zoom at the playhead, or aim
// the zoom `zoom_id` anew.
struct ZoomBoxState {
    enum class Mode : std::uint8_t { Idle, New, Redraw };
    Mode mode = Mode::Idle;
    std::string zoom_id;  // Redraw only
    friend bool operator==(const ZoomBoxState&, const ZoomBoxState&) = default;
};

// The focus-zoom tools' view state; none of it is saved.
struct FocusZoomView {
    ZoomBoxState zoom_box;
    bool box_drag = false;          // a box is being dragged on the preview
    bool auto_zoom_follow = false;  // what Auto zoom on clicks gives its zooms
    double slow_zoom_amount = 1.2;  // the factor of the next slow zoom
    // Cursor files read so far, by path; a file that could not be read is not kept.
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const core::CursorTrack>>> cursor_tracks;
};

struct TimelineState {
    // The one beat finding under way: the UI task waiting for its answer (none when idle).
    std::optional<gui::Task<void>> beat_job;
    float timeline_zoom = 60.0f;  // pixels per second, held to 1..400
    float timeline_scroll_x = 0.0f;
    float timeline_scroll_y = 0.0f;
    bool pending_fit = false;  // fit the timeline to the window at the next frame

    // Written by the window and the render.
    gui::Bounds bounds;  // the timeline body in window pixels, recorded when it is painted
    float window_width = 0.0f;
    float window_height = 0.0f;                           // 0 or less before the first layout
    std::optional<float> custom_height;                   // chosen by dragging the divider (ui.json)
    std::optional<std::pair<float, float>> divider_drag;  // press y and the height shown then
    float height = 0.0f;                                  // the panel height the last render settled on

    float auto_scroll_extent = 0.0f;  // content width grown by an edge auto-scroll; 0 when none runs
    std::size_t last_track_count = 0;
    // The tracks whose lanes the rows' view showed whole at the last keep_timeline_in_view: a track
    // added above them pushes them down, and the view goes after them.
    std::vector<std::string> lanes_in_view;
    double last_follow_playhead = 0.0;
    bool follow_playhead = true;
    bool pointer_over = false;
    bool snapping = true;
    std::optional<double> snap_line;

    std::shared_ptr<const ContextMenu> context_menu;  // none: closed
    bool show_all_menu_items = false;                 // "More…": the next clip menu lists every entry, once

    // The zoom and scroll the fit button put aside, to come back to on its next click.
    std::optional<std::pair<float, float>> zoom_before_fit;
    FocusZoomView focus;
    std::optional<GoToTimeBox> go_to_time;    // none: closed
    bool go_to_time_closed = false;           // the box just closed: the next render gives the focus back to the view
    std::optional<RenameField> rename_field;  // the open rename box's field

    // Pointer states.
    std::optional<ClipDrag> clip_drag;
    std::optional<gui::Point> playhead_grab;  // the press position
    bool scrubbing = false;
    FineScrub fine_scrub;
    HScrollDrag hscroll_drag;
    gui::Point last_pointer;
    std::optional<gui::Task<void>> auto_scroll;  // the running edge auto-scroll task
    std::optional<gui::Task<void>> drag_steps;   // the task of the drag's step or end being worked out beside
    std::uint64_t clip_presses = 0;              // the drags pressed so far, which name each drag

    // Pictures the media engine delivered: an asset's poster under its id, filmstrip frames under
    // "strip:<asset id>:<index>". The bars only read them.
    std::map<std::string, gui::Image, std::less<>> thumbnails;
    // Peak envelopes of assets' sound by asset id, 20 values a second of source time, shared read-only.
    std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>> waveforms;
    // The "thumbnails" and "filmstrips" threads, started with the first asset that needs pictures,
    // and the assets already asked for ("<asset id>|<file>", so a relinked file is asked again).
    std::shared_ptr<media::ThumbnailThreads> picture_threads;
    std::set<std::string, std::less<>> pictures_asked;
    // The "waveforms" thread, started with the first asset whose sound is shown, and the assets
    // already asked for, keyed as above.
    std::shared_ptr<media::WaveformThread> waveform_thread;
    std::set<std::string, std::less<>> waveforms_asked;
    // Since when an opened project's pictures and peaks wait for the stage's first answer (none: they
    // don't wait). See hold_timeline_pictures.
    std::optional<std::chrono::steady_clock::time_point> pictures_held_since;
};

[[nodiscard]] TimelineState& timeline_of(Vexel& v);
[[nodiscard]] const TimelineState& timeline_of(const Vexel& v);

}  // namespace app
