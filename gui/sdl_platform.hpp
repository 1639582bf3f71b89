#pragma once
// The SDL2 back end: real windows on the desktop. Each window presents the Cairo surface by copying
// the rows that changed into pixels the window system reads (shared memory of the kit's own on X11,
// SDL's framebuffer elsewhere) and uploading only those rectangles (so the screen shows exactly the
// painted bytes, and no OpenGL is involved), and
// SDL's events become the framework's input: pointer, wheel, keys with their key names, typed text,
// input-method composition, dropped files, resizes, activation and close requests.
//
// SDL's video may be started only after the display exists (tests start a private X server
// first). UI thread only, except wake().

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/thread.hpp"
#include "gui/clipboard.hpp"
#include "gui/events.hpp"
#include "gui/image.hpp"
#include "gui/keys_layer.hpp"
#include "gui/sdl_round_trip.hpp"
#include "gui/window.hpp"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

namespace gui {

class SdlWindow;
namespace sdl_detail {
class X11Connection;
class X11SharedImage;
}  // namespace sdl_detail

class SdlPlatform final : public Platform, public ClipboardSource {
public:
    // Starts SDL's video. An error sentence when no display can be opened.
    [[nodiscard]] static std::expected<std::unique_ptr<SdlPlatform>, std::string> create();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    std::string_view name() const override { return "sdl2"; }
    [[nodiscard]] std::expected<std::unique_ptr<PlatformWindow>, std::string> open_window(const WindowOptions& options,
                                                                                          InputSink sink) override;
    void wait_for_events(std::optional<Instant> deadline) override;
    void wake() override;
    std::vector<DisplayInfo> displays() const override;
    std::shared_ptr<Clipboard> system_clipboard() override;

    // Handles every event already queued, without waiting. True when there was any.
    bool pump();
    // Hands the windows, now, every input the window system had sent before this call (a round trip
    // to it, then the queue): what is read next has seen that input.
    void take_sent_input();
    // Until the window system has taken in every frame presented so far (presenting does not wait
    // for it): what is read from the screen after this shows them.
    void wait_until_shown();

private:
    friend class SdlWindow;
    SdlPlatform() = default;
    void handle(const SDL_Event& e);
    void handle_mouse_button(const SDL_Event& e);
    void handle_mouse_motion(const SDL_Event& e);
    void handle_wheel(const SDL_Event& e);
    void handle_text_editing(const SDL_Event& e);
    void handle_drop(const SDL_Event& e);
    void handle_window_event(const SDL_Event& e);
    SdlWindow* window_for(uint32_t sdl_window_id) const;
    SDL_Cursor* cursor(Cursor c);

    // Waits on SDL's connection to the window system and on wake_fd_, then tells whether the window
    // system is to be read; none where it cannot wait so (off X11, or before the first window), and
    // SDL's own wait, woken by an SDL event, is used.
    std::optional<bool> wait_on_link(std::optional<Instant> deadline);
    // Handles what SDL's queue already holds, without reading the window system.
    bool handle_queued();

    uint32_t wake_event_ = 0;
    // An eventfd other threads write to wake the loop; a wake-up while one is pending, or from the
    // loop's own thread, needs no write: the loop looks at the flag before it waits.
    int wake_fd_ = -1;
    std::atomic<bool> wake_pending_{false};
    std::thread::id loop_thread_;
    std::atomic<bool> waits_on_link_{false};
    sdl_detail::WindowSystemLink link_;
    // SDL does timed work of its own when it reads the window system (a focus change it holds back,
    // keeping the screen saver off): it is read this often even when nothing came on its socket.
    static constexpr Duration kLinkReadAtLeastEvery = std::chrono::milliseconds(100);
    Instant next_link_read_{};
    std::unordered_map<uint32_t, SdlWindow*> windows_;
    std::unordered_map<int, SDL_Cursor*> cursors_;
    // The kit's own connection for presenting on X11; none before the first window or without one.
    std::shared_ptr<sdl_detail::X11Connection> x11_;
    // That connection while it opens beside SDL's start, taken by the first window; its thread is
    // joined as this goes.
    struct X11Opening {
        std::future<std::shared_ptr<sdl_detail::X11Connection>> answer;
        base::Thread thread;
    };
    std::optional<X11Opening> x11_opening_;
    bool x11_unavailable_ = false;
    std::shared_ptr<Clipboard> clipboard_;
    // Files of a drop in progress (SDL hands them one by one between a begin and a complete event).
    std::vector<std::filesystem::path> dropping_;
    uint32_t dropping_window_ = 0;
};

class SdlWindow final : public PlatformWindow, public TextInputClient {
public:
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Size content_size() const override;
    float scale_factor() const override;
    std::optional<PixelTarget> pixels_to_paint(uint32_t width, uint32_t height) override;
    void present(const WindowSurface& surface) override;
    void set_cursor(Cursor cursor) override;
    void set_title(std::string_view title) override;
    void set_text_input_area(std::optional<Bounds> area) override;

    // Where the window's content sits on the desktop, logical pixels.
    Bounds bounds() const;
    void move_to(Point origin);
    void minimize();
    // Restores a minimised window and brings it to the front with the keyboard focus.
    void restore_and_raise();
    // The pointer on the desktop, in desktop pixels; none when it cannot be read.
    using GlobalPointer = std::function<std::optional<Point>()>;
    // From a left-button press: the window follows the pointer until the button is released (a
    // drag on a frameless pop-up). Returns at once; the move runs with the pointer's events.
    // `pointer` reads the desktop pointer where SDL's own reading lags (X11); none uses SDL's.
    void start_window_move(GlobalPointer pointer = {});
    bool moving() const { return moving_.has_value(); }
    // The index of the display the window is on.
    std::optional<uint32_t> display() const;

    // The pixels the window shows now, read back from the window system (B,G,R,A, opaque).
    [[nodiscard]] std::expected<BgraImage, std::string> read_pixels();
    // Frames that waited for the window system to read an earlier one (0 where SDL presents them).
    uint64_t frames_that_waited() const;

private:
    friend class SdlPlatform;
    friend struct TestProbe;
    SdlWindow(SdlPlatform& platform, SDL_Window* window, InputSink sink);
    void deliver(const PlatformInput& input) {
        if (sink_) sink_(input);
    }
    void repaint();  // shows the last presented picture again (after an expose)

    SdlPlatform* platform_;
    SDL_Window* window_ = nullptr;
    // On X11 the frames go through pixels of the kit's own; without them, SDL's framebuffer.
    std::unique_ptr<sdl_detail::X11SharedImage> shared_;
    // The shared pixels handed out to paint the frame in, which then need no copy to be shown.
    const uint8_t* painting_in_ = nullptr;
    // The framebuffer the last frame went into; another one (after a resize) gets the whole frame.
    SDL_Surface* shown_framebuffer_ = nullptr;
    int shown_w_ = 0, shown_h_ = 0;
    // The least size the content is laid out for (0: none), which the window grows back to.
    int min_w_ = 0, min_h_ = 0;
    bool whole_next_ = true;
    uint64_t last_upload_pixels_ = 0;
    uint32_t id_ = 0;
    void follow_pointer(uint32_t buttons);
    void end_window_move();
    InputSink sink_;
    bool text_input_on_ = false;
    std::optional<Point> moving_;      // the pointer's offset from the window's origin during a move
    std::optional<Point> left_press_;  // where the left button went down, while it is held
    GlobalPointer move_pointer_;
};

// The SDL window behind a framework window; null when it runs on another back end.
SdlWindow* sdl_window_of(Window& window);

// The name of the SDL key as the key notation writes it ("a", "space", "f5", "enter"), and the
// character it types with `shift` held on a US layout (none for keys that type nothing).
std::string sdl_key_name(int32_t sdl_keycode);
std::optional<std::string> sdl_key_char(int32_t sdl_keycode, bool shift);

}  // namespace gui
