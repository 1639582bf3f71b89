#pragma once
// Windows and the platform back-end interface.
//
// A Window draws its root view into a WindowSurface whenever something it shows changed, keeps
// the laid-out frame for hit testing, and turns the platform's input into element events: mouse
// listeners front to back with stop_propagation, clicks with click counts, hover and drag-over
// styles, cursors, wheel scrolling of scroll containers, tooltips after a rest, typed drag and
// drop with a preview, and files dropped from other programs. An element marked occlude() hides
// everything behind it but its ancestors from the pointer. Keys, text and input methods go to
// the application's keyboard layer (focus, key bindings, actions live there).
//
// A back end (SDL2 for real windows, the headless one for tests) implements Platform and
// PlatformWindow. Everything here runs on the UI thread except Platform::wake.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/element.hpp"
#include "gui/events.hpp"
#include "gui/frame.hpp"
#include "gui/scroll.hpp"
#include "gui/surface.hpp"
#include "gui/task.hpp"

namespace gui {

class App;
class Window;

struct WindowHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const WindowHandle&, const WindowHandle&) = default;
};

struct DisplayInfo {
    uint32_t id = 0;
    Bounds bounds;         // the whole display in desktop coordinates
    Bounds usable_bounds;  // without panels and task bars
    float dpi = 96;
};

enum class WindowKind : unsigned char {
    Normal,
    PopUp,  // a tool window: no frame, no title bar, not in the task bar
};

struct WindowOptions {
    std::string title;
    std::string app_id;
    std::optional<Point> origin;  // desktop coordinates; none: the back end places it
    Size size{800, 600};          // the content area, logical pixels
    std::optional<Size> min_size;
    std::optional<uint32_t> display_id;
    WindowKind kind = WindowKind::Normal;
    bool titlebar = true;
    bool focus = true;  // take the keyboard focus when opened
    bool show = true;
    bool movable = true;
    bool resizable = true;
    bool minimizable = true;
    bool always_on_top = false;
    bool exclude_from_capture = false;
    float scale_factor = 1;  // the headless back end's device pixels per logical pixel
};

// Where a back end delivers a window's input.
using InputSink = std::function<void(const PlatformInput&)>;

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    virtual Size content_size() const = 0;
    virtual float scale_factor() const = 0;
    // Pixels the window system shows, to paint the next frame of this size into, so it is not copied
    // again to be shown; none: the surface's own, copied by present. They stay until the next call.
    virtual std::optional<PixelTarget> pixels_to_paint(uint32_t /*width*/, uint32_t /*height*/) { return std::nullopt; }
    // Shows the pixels just painted.
    virtual void present(const WindowSurface& surface) = 0;
    virtual void set_cursor(Cursor cursor) = 0;
    virtual void set_title(std::string_view title) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual std::string_view name() const = 0;
    [[nodiscard]] virtual std::expected<std::unique_ptr<PlatformWindow>, std::string> open_window(
        const WindowOptions& options, InputSink sink) = 0;
    // The clock timers run on.
    virtual Instant now() const { return Clock::now(); }
    // Blocks until input arrives (handed to the windows' sinks during the call), wake() is called or
    // `deadline` passes (none: no deadline).
    virtual void wait_for_events(std::optional<Instant> deadline) = 0;
    // Any thread: makes a wait_for_events in progress (or the next one) return.
    virtual void wake() = 0;
    virtual std::vector<DisplayInfo> displays() const { return {}; }
};

// What the keyboard side of the framework (focus, key bindings, actions, text input) plugs into.
// The application has at most one; without it keys and text are ignored.
class KeyboardLayer {
public:
    virtual ~KeyboardLayer() = default;
    // A key went down (or up); true when consumed.
    virtual bool key(Window& window, const KeyInput& key) = 0;
    virtual void text(Window& window, const TextInput& text) = 0;
    virtual void ime(Window& window, const ImeComposition& composition) = 0;
    // After each frame of `window` is laid out and painted: window.frame() holds it.
    virtual void frame_drawn(Window&) {}
    virtual void activation_changed(Window&, bool /*active*/) {}
    // A mouse button went down in `window`, before its elements hear of it.
    virtual void pointer_pressed(Window&) {}
};

// Per-window state another module keeps (focus), one object per type.
struct WindowExtension {
    virtual ~WindowExtension() = default;
};

class Window {
public:
    Window(App& app, WindowHandle handle, std::unique_ptr<PlatformWindow> platform, WindowSurface surface,
           std::function<AnyView(Window&, App&)> build_root);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    App& app() const { return *app_; }
    WindowHandle handle() const { return handle_; }
    PlatformWindow& platform_window() const { return *platform_; }
    Size size() const { return surface_.logical_size(); }
    float scale_factor() const { return surface_.scale_factor(); }
    float rem_size() const { return 16; }
    bool active() const { return active_; }

    // Asks for a redraw at the next turn of the event loop.
    void refresh() { dirty_ = true; }
    bool needs_draw() const { return dirty_ || !parts_due_.empty(); }
    // Whether the next draw is a whole one (refresh).
    bool whole_redraw_due() const { return dirty_; }
    // How many whole frames the window has built (a part drawn alone builds none).
    // Whether the last frame holds the part marked redrawn_alone(key).
    bool has_part(std::string_view key) const { return frame_ && frame_->has_part(key); }
    // Asks for the part `key` alone to be built again by `build` and drawn at the next turn, the rest
    // of the last frame kept as it stands; a whole redraw due by then (refresh) makes it moot. The
    // caller vouches that nothing outside its parts changed. False when the last frame has no such part
    // (nothing is asked then).
    bool redraw_part(std::string key, std::function<AnyElement()> build);
    // The last frame drawn (none before the first draw).
    const Frame* frame() const { return frame_ ? &*frame_ : nullptr; }
    std::optional<Bounds> bounds_of(std::string_view id) const;
    // Whether a press at `p` reaches the element with id `id` or one inside it (in the last frame): an
    // element under a dialog, a menu or anything else that occludes it is not reached.
    bool press_reaches(Point p, std::string_view id) const;
    // The same for the element whose key (the ids and child positions down to it) is `key`.
    bool press_reaches_key(Point p, std::string_view key) const;
    // A left click at `p` made by a key: the elements there hear the press and the release as the
    // pointer's, which stays where the person left it.
    void click_for_key(Point p);
    const WindowSurface& surface() const { return surface_; }
    BgraImage snapshot() const { return surface_.snapshot(); }
    // The last frame painted again, whole, into a fresh surface: what the window's own pixels, painted
    // only where something changed, must equal.
    BgraImage snapshot_painted_whole();

    // Pointer state.
    Point mouse_position() const { return mouse_; }
    std::optional<MouseButton> pressed_button() const { return pressed_button_; }
    Modifiers modifiers() const { return modifiers_; }
    Cursor cursor() const { return cursor_; }
    // From inside a listener: elements behind this one do not get the event.
    void stop_propagation() { propagation_stopped_ = true; }
    bool dragging() const { return drag_ && drag_->active; }
    // Ends the in-app drag in progress without a drop (Escape); false when none runs. The press that
    // started it makes no click either.
    bool cancel_drag() {
        if (!dragging()) return false;
        drag_.reset();
        press_.reset();
        refresh();
        return true;
    }
    // Whether a tooltip is on screen now.
    bool tooltip_visible() const { return tooltip_ && tooltip_->view; }
    // The element (by its key) drawn with the focus ring from the next frame on; empty: none.
    void set_focus_ring(std::string key) {
        if (key == focus_ring_) return;
        focus_ring_ = std::move(key);
        refresh();
    }
    const std::string& focus_ring() const { return focus_ring_; }

    // Handles one input event from the back end (or a test).
    void handle_input(const PlatformInput& input);
    // Lays out and paints the root view (and the tooltip and drag preview above it), presents it.
    void draw();
    void set_title(std::string_view title) { platform_->set_title(title); }

    // The entities whose views the last frame rendered; notify() of one of them redraws this window.
    bool shows_entity(uint64_t entity_id) const { return rendered_entities_.contains(entity_id); }
    // Called by entity views while the window renders.
    void note_rendered_entity(uint64_t entity_id) { rendered_entities_.insert(entity_id); }
    // The window being drawn on this thread, if any.
    static Window* current();
    // See gui::kept below.
    AnyElement kept(std::string_view key, uint64_t version, const std::function<AnyElement()>& build);

    template <class T>
    T& extension() {
        auto& slot = extensions_[typeid(T)];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }

private:
    friend struct TestProbe;
    struct Hitbox {
        const ElementNode* node;
        Interactivity* interactivity;  // none: only a scroll container or a cursor
        Bounds bounds;                 // border box ∩ content mask
        Bounds element_bounds;         // border box
        std::string path;              // the element's key, also for boxes without listeners
    };
    struct Press {
        MouseDownEvent event;
        std::vector<std::string> keys;  // elements under the press that listen for clicks
        std::optional<Interactivity::DragSource> drag_source;
        Point drag_offset;
    };
    struct Drag {
        Interactivity::DragSource source;
        Point offset;
        bool active = false;
        AnyView preview;
    };
    struct Tooltip {
        std::string key;  // the element it belongs to
        uint64_t timer = 0;
        AnyView view;
        Point position;
    };

    void on_mouse_down(const MouseDownEvent& e);
    void on_mouse_up(const MouseUpEvent& e);
    void on_mouse_move(const MouseMoveEvent& e);
    void on_mouse_exit();
    void on_scroll(const ScrollWheelEvent& e);
    void on_file_drop(const FileDropEvent& e);
    void on_resize(const WindowResized& e);
    // Builds the whole window (the page and the window's own overlays) for a new frame.
    AnyElement build_whole();
    // Draws the parts asked for by redraw_part into the last frame and presents it.
    void draw_parts();
    // After a frame is painted: presents it and lets everything that follows a frame run.
    void frame_done();
    // With AppOptions::check_kept: builds the whole window again and stops the program where what
    // it paints is not what the frame with its parts drawn alone paints.
    void check_parts_match_whole(const DrawOptions& options);

    // Hitboxes under `p`, front-most first.
    std::vector<const Hitbox*> hits(Point p) const;
    const Hitbox* find_hitbox(const std::string& key) const;
    void update_hover();
    void update_tooltip();
    void close_tooltip();
    void update_cursor();
    // `key`: the parent's key on entry and on return.
    void prepare_elements(std::unique_ptr<ElementNode>& node, std::string& key, size_t index, int depth);
    void collect_hitboxes(const ElementNode& node, std::string& key, size_t index);

    App* app_;
    WindowHandle handle_;
    std::unique_ptr<PlatformWindow> platform_;
    WindowSurface surface_;
    std::function<AnyView(Window&, App&)> build_root_;
    AnyView root_;
    bool dirty_ = true;
    // The last whole frame shown asked for another build, its second build included.
    bool prepaint_asked_ = false;
    bool active_ = true;
    std::optional<Frame> frame_;
    std::vector<Hitbox> hitboxes_;  // paint order
    std::unordered_set<uint64_t> rendered_entities_;
    std::unordered_map<std::string, ScrollHandle> scroll_handles_;  // containers without a handle of their own
    std::unordered_set<std::string> used_scroll_keys_;
    struct Kept {
        uint64_t version = 0;
        ElementNode* node = nullptr;  // in the tree of the frame `frame` built
        uint64_t frame = 0;
    };
    std::unordered_map<std::string, Kept> kept_;
    // Parts to build again alone, by their key, and the element key of each part's parent in the last
    // whole frame.
    std::vector<std::pair<std::string, std::function<AnyElement()>>> parts_due_;
    std::unordered_map<std::string, std::pair<std::string, size_t>> part_places_;
    uint64_t frames_built_ = 0;
    bool building_to_compare_ = false;

    Point mouse_;
    bool mouse_inside_ = false;
    Modifiers modifiers_;
    std::optional<MouseButton> pressed_button_;
    bool propagation_stopped_ = false;
    std::unordered_set<std::string> hovered_;  // element keys under the pointer
    // The listeners of each hovered element as its last frame built them: one that leaves the frame
    // (closed, hidden) is told the pointer left it, so what its hover opened goes with it.
    std::unordered_map<std::string, std::shared_ptr<Interactivity>> hover_owners_;
    std::optional<Press> press_;
    std::optional<Drag> drag_;
    std::optional<Tooltip> tooltip_;
    Cursor cursor_ = Cursor::Arrow;
    std::string focus_ring_;
    // Double-press detection.
    Instant last_press_time_{};
    Point last_press_position_;
    std::optional<MouseButton> last_press_button_;
    int last_click_count_ = 0;
    bool key_click_ = false;  // click_for_key is pressing

    std::unordered_map<std::type_index, std::unique_ptr<WindowExtension>> extensions_;
};

// A part of the window that is costly to build and shows the same from frame to frame while
// `version` stays the same: built by `build` when first asked for, and when the version changed or the
// part was left out of the last frame; otherwise the last frame's tree is moved into this one as it
// is, which saves building it and freeing the old one. `key` names the part in its window. What the
// part shows must follow from the version; it holds no views (they would not render again), and
// the caller adds nothing to what this returns. Hover and drag-over styles are laid over it anew
// each frame. Outside a window's drawing it just builds.
AnyElement kept(std::string_view key, uint64_t version, const std::function<AnyElement()>& build);

// The resting time before a tooltip shows, and the pointer travel that starts a drag.
inline constexpr Duration tooltip_delay = std::chrono::milliseconds(500);
inline constexpr float tooltip_offset_y = 20;  // the tooltip's top left sits this far below the pointer
inline constexpr float drag_threshold_px = 3;
inline constexpr Duration double_click_time = std::chrono::milliseconds(500);
inline constexpr float double_click_distance_px = 4;

}  // namespace gui
