#include "gui/sdl_platform.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <future>
#include <span>
#include <string_view>
#include <thread>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include "gui/damage.hpp"
#include "gui/sdl_round_trip.hpp"
#include "gui/window_system_errors.hpp"
#include "gui/x11_present.hpp"

namespace gui {

namespace sdl_detail {

Modifiers modifiers_of(uint16_t mod) {
    Modifiers m;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.platform = (mod & KMOD_GUI) != 0;
    return m;
}

std::optional<MouseButton> button_of(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return std::nullopt;
    }
}

std::optional<MouseButton> held_button(uint32_t state) {
    if (state & SDL_BUTTON_LMASK) return MouseButton::Left;
    if (state & SDL_BUTTON_RMASK) return MouseButton::Right;
    if (state & SDL_BUTTON_MMASK) return MouseButton::Middle;
    return std::nullopt;
}

std::string utf8_of(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The byte offset of the `chars`-th character of a UTF-8 text (SDL counts composition offsets in
// characters).
size_t byte_of_char(std::string_view s, int chars) {
    size_t i = 0;
    for (int n = 0; n < chars && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

SDL_SystemCursor system_cursor(Cursor c) {
    switch (c) {
    case Cursor::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case Cursor::PointingHand: return SDL_SYSTEM_CURSOR_HAND;
    case Cursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case Cursor::ResizeLeftRight: return SDL_SYSTEM_CURSOR_SIZEWE;
    case Cursor::ResizeUpDown: return SDL_SYSTEM_CURSOR_SIZENS;
    case Cursor::ResizeRow: return SDL_SYSTEM_CURSOR_SIZENS;
    case Cursor::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case Cursor::NotAllowed: return SDL_SYSTEM_CURSOR_NO;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

class SdlClipboard final : public Clipboard {
public:
    void write_text(std::string text) override { SDL_SetClipboardText(text.c_str()); }
    std::optional<std::string> read_text() override {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* t = SDL_GetClipboardText();
        if (!t) return std::nullopt;
        std::string s(t);
        SDL_free(t);
        return s;
    }
};

// Temporarily sets an SDL hint, putting the old value back.
class ScopedHint {
public:
    ScopedHint(const char* name, const char* value) : name_(name) {
        if (const char* old = SDL_GetHint(name)) old_ = old;
        SDL_SetHint(name, value);
    }
    ~ScopedHint() { SDL_SetHint(name_, old_ ? old_->c_str() : nullptr); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace sdl_detail

// ---- keys

std::string sdl_key_name(int32_t k) {
    switch (k) {
    case SDLK_SPACE: return "space";
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_ESCAPE: return "escape";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_DELETE: return "delete";
    case SDLK_TAB: return "tab";
    case SDLK_INSERT: return "insert";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "pageup";
    case SDLK_PAGEDOWN: return "pagedown";
    case SDLK_MENU:
    case SDLK_APPLICATION: return "menu";
    case SDLK_CAPSLOCK: return "capslock";
    case SDLK_PRINTSCREEN: return "printscreen";
    case SDLK_SCROLLLOCK: return "scrolllock";
    case SDLK_PAUSE: return "pause";
    case SDLK_NUMLOCKCLEAR: return "numlock";
    case SDLK_LCTRL:
    case SDLK_RCTRL: return "ctrl";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return "shift";
    case SDLK_LALT:
    case SDLK_RALT: return "alt";
    case SDLK_LGUI:
    case SDLK_RGUI: return "platform";
    case SDLK_KP_PLUS: return "+";
    case SDLK_KP_MINUS: return "-";
    case SDLK_KP_MULTIPLY: return "*";
    case SDLK_KP_DIVIDE: return "/";
    case SDLK_KP_PERIOD: return ".";
    case SDLK_KP_EQUALS: return "=";
    default: break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(k - SDLK_F1 + 1);
    if (k >= SDLK_F13 && k <= SDLK_F24) return "f" + std::to_string(k - SDLK_F13 + 13);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return std::string(1, static_cast<char>('1' + (k - SDLK_KP_1)));
    if (k == SDLK_KP_0) return "0";
    if (k > 0x20 && k < 0x7F) {
        char c = static_cast<char>(k);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return std::string(1, c);
    }
    if (k >= 0x80 && !(k & SDLK_SCANCODE_MASK)) return sdl_detail::utf8_of(static_cast<uint32_t>(k));
    std::string name = SDL_GetKeyName(k);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c == ' ' ? '_' : static_cast<char>(std::tolower(c)); });
    return name;
}

std::optional<std::string> sdl_key_char(int32_t k, bool shift) {
    if (k == SDLK_SPACE) return std::string(" ");
    const std::string name = sdl_key_name(k);
    if (name.size() != 1) {
        if (k >= 0x80 && !(k & SDLK_SCANCODE_MASK)) return name;
        return std::nullopt;
    }
    const char c = name[0];
    if (!shift) return name;
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    // The characters over the digits and punctuation of a US layout.
    static constexpr std::string_view plain = "1234567890-=[]\\;',./`";
    static constexpr std::string_view shifted = "!@#$%^&*()_+{}|:\"<>?~";
    if (const size_t i = plain.find(c); i != std::string_view::npos) return std::string(1, shifted[i]);
    return name;
}

// ---- platform

std::expected<std::unique_ptr<SdlPlatform>, std::string> SdlPlatform::create() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click that activates the window also acts on what it hits.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The software renderer presents through the window system's own framebuffer (XShm on X11).
    // Without this SDL opens a trial OpenGL window and context to decide, which on a machine without
    // a GPU starts Mesa's CPU renderer and its threads for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The close of the last window is that window's own request, which the application may answer
    // with a question; SDL's quit is left to a signal or the session's end, when no one answers.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL tries the drivers named in turn: X11 is the first where it is named first.
    const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string_view first_driver =
        drivers == nullptr ? std::string_view("x11") : std::string_view(drivers).substr(0, std::strcspn(drivers, ","));
    const char* display_name = std::getenv("DISPLAY");
    const bool on_x11 = first_driver.size() == 3 && SDL_strncasecmp(first_driver.data(), "x11", 3) == 0 &&
                        display_name != nullptr && *display_name != 0;
    if (on_x11) sdl_detail::window_system_shared_by_threads();
    {
        const sdl_detail::AtomsAskedTogether atoms;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return std::unexpected(std::string("The window system could not be started: ") + SDL_GetError() + ".");
    }
    sdl_detail::keep_going_on_window_system_errors();
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    // The kit's present connection opens on a thread of its own while the rest starts. Not sooner:
    // X11's input method reads the keyboard's compose table a character at a time as SDL's video
    // starts, and once a program has a second thread every such read takes a lock.
    if (const char* used = SDL_GetCurrentVideoDriver(); used != nullptr && std::strcmp(used, "x11") == 0) {
        try {
            std::promise<std::shared_ptr<sdl_detail::X11Connection>> opened;
            std::future<std::shared_ptr<sdl_detail::X11Connection>> answer = opened.get_future();
            auto thread = base::spawn_named("x11-connect", [opened = std::move(opened)]() mutable {
                opened.set_value(sdl_detail::open_x11_connection(nullptr));
            });
            // Without a thread the first window opens the connection itself.
            if (thread) p->x11_opening_ = X11Opening{std::move(answer), std::move(*thread)};
        } catch (const std::exception&) {
            // No memory for the thread's state: the same as no thread.
        }
    }
    p->wake_event_ = SDL_RegisterEvents(1);
    p->wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    p->loop_thread_ = std::this_thread::get_id();
    p->clipboard_ = std::make_shared<sdl_detail::SdlClipboard>();
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StopTextInput();  // on until a text field has the focus
    return p;
}

SdlPlatform::~SdlPlatform() {
    for (auto& [k, c] : cursors_) SDL_FreeCursor(c);
    // The kit's connection closes first: closing waits for the server's last answers, and a put to a
    // window already gone comes back as an error then. SDL's quit puts Xlib's own handler back, which
    // would end the program over it; the kit's handler says it in a line.
    x11_opening_.reset();
    x11_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

std::expected<std::unique_ptr<PlatformWindow>, std::string> SdlPlatform::open_window(const WindowOptions& o,
                                                                                     InputSink sink) {
    uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.show ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    const bool popup = o.kind == WindowKind::PopUp;
    if (o.resizable && !popup) flags |= SDL_WINDOW_RESIZABLE;
    if (popup || !o.titlebar) flags |= SDL_WINDOW_BORDERLESS;
    if (popup) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
    if (o.always_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int display = static_cast<int>(o.display_id.value_or(0));
    const int x = o.origin ? static_cast<int>(std::lround(o.origin->x))
                           : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    const int y = o.origin ? static_cast<int>(std::lround(o.origin->y))
                           : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    // A size asked for below the window's minimum gets the minimum: the content is laid out for no less.
    const int min_w = o.min_size ? static_cast<int>(std::lround(o.min_size->width)) : 1;
    const int min_h = o.min_size ? static_cast<int>(std::lround(o.min_size->height)) : 1;
    const int w = std::max({1, min_w, static_cast<int>(std::lround(o.size.width))});
    const int h = std::max({1, min_h, static_cast<int>(std::lround(o.size.height))});

    SDL_Window* win = nullptr;
    {
        sdl_detail::ScopedHint activation(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, o.focus ? "0" : "1");
        std::optional<sdl_detail::ScopedHint> app_name;
        if (!o.app_id.empty()) app_name.emplace(SDL_HINT_APP_NAME, o.app_id.c_str());
        win = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
    }
    if (!win) return std::unexpected(std::string("The window could not be opened: ") + SDL_GetError() + ".");
    // SDL's own setter then sets the size the window already has, which on X11 waits for the server
    // five times over before the first frame.
    if (o.min_size && !sdl_detail::set_minimum_size_hint(win, min_w, min_h))
        SDL_SetWindowMinimumSize(win, min_w, min_h);
    // Frames go straight into pixels the window system reads, which show the surface's bytes unchanged.
    std::unique_ptr<sdl_detail::X11SharedImage> shared;
    if (x11_opening_ && !x11_) {
        // A body that ended without an answer leaves the first window to open the connection itself.
        try {
            x11_ = x11_opening_->answer.get();
        } catch (const std::future_error&) {}
        x11_opening_.reset();
    }
    if (!x11_unavailable_) {
        shared = sdl_detail::X11SharedImage::open(x11_, win);
        if (!shared && !x11_) x11_unavailable_ = true;
    }
    if (!shared && !SDL_GetWindowSurface(win)) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(win);
        return std::unexpected("The window could not be drawn into: " + why + ".");
    }
    std::unique_ptr<SdlWindow> sw(new SdlWindow(*this, win, std::move(sink)));
    sw->shared_ = std::move(shared);
    if (o.min_size) {
        sw->min_w_ = min_w;
        sw->min_h_ = min_h;
    }
    windows_[sw->id_] = sw.get();
    if (!waits_on_link_.load() && wake_fd_ >= 0) {
        // Every window shares SDL's one connection, which lasts as long as its video.
        if (const auto link = sdl_detail::window_system_link(win)) {
            link_ = *link;
            waits_on_link_.store(true);
        }
    }
    if (o.focus && o.show) SDL_RaiseWindow(win);
    return std::unique_ptr<PlatformWindow>(std::move(sw));
}

SdlWindow* SdlPlatform::window_for(uint32_t id) const {
    const auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second;
}

SDL_Cursor* SdlPlatform::cursor(Cursor c) {
    const int key = static_cast<int>(c);
    if (auto it = cursors_.find(key); it != cursors_.end()) return it->second;
    SDL_Cursor* made = SDL_CreateSystemCursor(sdl_detail::system_cursor(c));
    cursors_[key] = made;
    return made;
}

void SdlPlatform::wait_for_events(std::optional<Instant> deadline) {
    if (const auto read = wait_on_link(deadline)) {
        if (*read) pump();
        else handle_queued();
        return;
    }
    SDL_Event e;
    int timeout_ms = -1;
    if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now());
        timeout_ms = static_cast<int>(std::clamp<int64_t>(left.count() + 1, 0, 60'000));
    }
    const int got = timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms);
    if (got) handle(e);
    pump();
}

std::optional<bool> SdlPlatform::wait_on_link(std::optional<Instant> deadline) {
    if (!waits_on_link_.load()) return std::nullopt;
    // Cleared before it is looked at: a wake-up from here on writes, and ends the wait below.
    const bool woken = wake_pending_.exchange(false);
    int64_t left_ns = -1;
    if (deadline)
        left_ns = std::clamp<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - now()).count(),
                                      0, int64_t{60} * 1'000'000'000);
    // What was already taken in (SDL's queue, Xlib's) is handled without waiting: the poll below
    // only looks then.
    const bool xlib_holds = sdl_detail::flush_and_has_read_events(link_);
    if (woken || xlib_holds || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) left_ns = 0;
    pollfd fds[2] = {{link_.fd, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    timespec left{};
    left.tv_sec = static_cast<time_t>(left_ns / 1'000'000'000);
    left.tv_nsec = static_cast<long>(left_ns % 1'000'000'000);
    // A signal ends the wait too (EINTR): SDL turns SIGTERM into its quit event at the pump.
    const int ready = ::ppoll(fds, 2, left_ns < 0 ? nullptr : &left, nullptr);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        uint64_t n = 0;
        (void)!::read(wake_fd_, &n, sizeof n);
        wake_pending_.store(false);
    }
    // The window system is read only when it has something: bytes on its socket, events Xlib took
    // in, a signal, or SDL's own timed work due. Reading it costs a dozen calls into Xlib, and a
    // playing editor is woken by its own threads several times a picture. While text is typed an
    // input method answers SDL on a bus of its own, which only reading shows.
    const Instant at = now();
    const bool read =
        xlib_holds || ready < 0 || fds[0].revents != 0 || at >= next_link_read_ || SDL_IsTextInputActive() == SDL_TRUE;
    if (read) next_link_read_ = at + kLinkReadAtLeastEvery;
    return read;
}

bool SdlPlatform::pump() {
    // One read of the window system per call; SDL_PollEvent would read it again for every event.
    SDL_PumpEvents();
    return handle_queued();
}

bool SdlPlatform::handle_queued() {
    SDL_Event e;
    bool any = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handle(e);
        any = true;
    }
    return any;
}

void SdlPlatform::wait_until_shown() {
    for (const auto& [id, w] : windows_)
        if (w->shared_) w->shared_->wait_taken();
}

void SdlPlatform::take_sent_input() {
    // One connection to the window system serves every window: a round trip on any of them does.
    if (!windows_.empty()) (void)sdl_detail::window_system_round_trip(windows_.begin()->second->window_);
    pump();
}

void SdlPlatform::wake() {
    if (waits_on_link_.load()) {
        // Wake-ups that come while one is pending are the same wake-up: the loop has not yet looked.
        if (wake_pending_.exchange(true)) return;
        if (std::this_thread::get_id() == loop_thread_) return;  // not waiting: it looks before it waits
        const uint64_t one = 1;
        (void)!::write(wake_fd_, &one, sizeof one);
        return;
    }
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = wake_event_;
    SDL_PushEvent(&e);
}

std::vector<DisplayInfo> SdlPlatform::displays() const {
    std::vector<DisplayInfo> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect b{}, u{};
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
        float ddpi = 96, hdpi = 96, vdpi = 96;
        if (SDL_GetDisplayDPI(i, &ddpi, &hdpi, &vdpi) != 0) hdpi = 96;
        DisplayInfo d;
        d.id = static_cast<uint32_t>(i);
        d.bounds = {{static_cast<float>(b.x), static_cast<float>(b.y)},
                    {static_cast<float>(b.w), static_cast<float>(b.h)}};
        d.usable_bounds = {{static_cast<float>(u.x), static_cast<float>(u.y)},
                           {static_cast<float>(u.w), static_cast<float>(u.h)}};
        d.dpi = hdpi > 0 ? hdpi : 96;
        out.push_back(d);
    }
    return out;
}

std::shared_ptr<Clipboard> SdlPlatform::system_clipboard() { return clipboard_; }

void SdlPlatform::handle_mouse_button(const SDL_Event& e) {
    using namespace sdl_detail;
    SdlWindow* w = window_for(e.button.windowID);
    const auto b = button_of(e.button.button);
    if (!w || !b || e.button.which == SDL_TOUCH_MOUSEID) return;
    const Point p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    const Modifiers m = modifiers_of(static_cast<uint16_t>(SDL_GetModState()));
    if (*b == MouseButton::Left)
        w->left_press_ = e.type == SDL_MOUSEBUTTONDOWN ? std::optional<Point>(p) : std::nullopt;
    if (e.type == SDL_MOUSEBUTTONUP && w->moving_ && *b == MouseButton::Left) {
        // The window ends where the pointer let go, even when the last motion was never reported.
        w->follow_pointer(SDL_BUTTON_LMASK);
        w->end_window_move();
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) w->deliver(MouseDownEvent{*b, p, m, e.button.clicks});
    else w->deliver(MouseUpEvent{*b, p, m, e.button.clicks});
}

void SdlPlatform::handle_mouse_motion(const SDL_Event& e) {
    using namespace sdl_detail;
    SdlWindow* w = window_for(e.motion.windowID);
    if (!w || e.motion.which == SDL_TOUCH_MOUSEID) return;
    if (w->moving_) {
        w->follow_pointer(e.motion.state);
        return;
    }
    w->deliver(MouseMoveEvent{{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                              held_button(e.motion.state),
                              modifiers_of(static_cast<uint16_t>(SDL_GetModState()))});
}

void SdlPlatform::handle_wheel(const SDL_Event& e) {
    using namespace sdl_detail;
    SdlWindow* w = window_for(e.wheel.windowID);
    if (!w) return;
    float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
    }
    ScrollWheelEvent s;
    s.position = {static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)};
    // SDL: positive y away from the person, positive x to the right. Ours: positive moves the
    // content down / right (towards its top / left edge).
    s.delta = {{-dx, dy}, true};
    s.modifiers = modifiers_of(static_cast<uint16_t>(SDL_GetModState()));
    w->deliver(s);
}

void SdlPlatform::handle_text_editing(const SDL_Event& e) {
    using namespace sdl_detail;
    SdlWindow* w = window_for(e.edit.windowID);
    if (!w) return;
    ImeComposition c;
    c.text = e.edit.text;
    const size_t a = byte_of_char(c.text, e.edit.start);
    const size_t b = byte_of_char(c.text, e.edit.start + std::max(0, static_cast<int>(e.edit.length)));
    c.selected_bytes = std::pair<size_t, size_t>{a, b};
    w->deliver(c);
}

// A drop comes as its files one by one between a begin and a complete event.
void SdlPlatform::handle_drop(const SDL_Event& e) {
    switch (e.type) {
    case SDL_DROPBEGIN:
        dropping_.clear();
        dropping_window_ = e.drop.windowID;
        break;
    case SDL_DROPFILE: {
        if (e.drop.file) {
            dropping_.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
        }
        if (!dropping_window_) dropping_window_ = e.drop.windowID;
        break;
    }
    case SDL_DROPTEXT:
        if (e.drop.file) SDL_free(e.drop.file);
        break;
    case SDL_DROPCOMPLETE: {
        SdlWindow* w = window_for(dropping_window_ ? dropping_window_ : e.drop.windowID);
        if (w && !dropping_.empty()) {
            // SDL gives no drop position: take the pointer's, relative to the window.
            int gx = 0, gy = 0, wx = 0, wy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            SDL_GetWindowPosition(w->window_, &wx, &wy);
            w->deliver(FileDropEvent{{static_cast<float>(gx - wx), static_cast<float>(gy - wy)}, std::move(dropping_)});
        }
        dropping_.clear();
        dropping_window_ = 0;
        break;
    }
    default: break;
    }
}

void SdlPlatform::handle_window_event(const SDL_Event& e) {
    using namespace sdl_detail;
    SdlWindow* w = window_for(e.window.windowID);
    if (!w) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The minimum is only a hint to the window manager: one that ignores it, or none at all,
        // lets the window be made smaller, and the window grows back to it.
        if (e.window.data1 < w->min_w_ || e.window.data2 < w->min_h_)
            SDL_SetWindowSize(w->window_, std::max(e.window.data1, w->min_w_), std::max(e.window.data2, w->min_h_));
        [[fallthrough]];
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // another display may have another pixel density
        w->whole_next_ = true;
        w->deliver(WindowResized{w->content_size(), w->scale_factor()});
        break;
    case SDL_WINDOWEVENT_CLOSE: w->deliver(WindowCloseRequested{}); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: w->deliver(WindowActivation{true}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: w->deliver(WindowActivation{false}); break;
    case SDL_WINDOWEVENT_LEAVE:
        w->deliver(MouseExitEvent{modifiers_of(static_cast<uint16_t>(SDL_GetModState()))});
        break;
    case SDL_WINDOWEVENT_EXPOSED: w->repaint(); break;
    default: break;
    }
}

void SdlPlatform::handle(const SDL_Event& e) {
    using namespace sdl_detail;
    switch (e.type) {
    case SDL_QUIT: {
        // SIGTERM, SIGINT or the session ending: every window is asked to close, as if closed by
        // hand, so the application quits through its usual hooks.
        std::vector<SdlWindow*> all;
        for (const auto& [id, w] : windows_) all.push_back(w);
        for (SdlWindow* w : all) w->deliver(WindowCloseRequested{.session_ending = true});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handle_mouse_button(e); break;
    case SDL_MOUSEMOTION: handle_mouse_motion(e); break;
    case SDL_MOUSEWHEEL: handle_wheel(e); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SdlWindow* w = window_for(e.key.windowID);
        if (!w) break;
        KeyInput k;
        k.key = sdl_key_name(e.key.keysym.sym);
        k.modifiers = modifiers_of(e.key.keysym.mod);
        k.key_char = sdl_key_char(e.key.keysym.sym, k.modifiers.shift);
        k.down = e.type == SDL_KEYDOWN;
        k.is_held = e.key.repeat != 0;
        w->deliver(k);
        break;
    }
    case SDL_TEXTINPUT: {
        if (SdlWindow* w = window_for(e.text.windowID)) w->deliver(TextInput{e.text.text});
        break;
    }
    case SDL_TEXTEDITING: handle_text_editing(e); break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: handle_drop(e); break;
    case SDL_WINDOWEVENT: handle_window_event(e); break;
    default: break;  // the wake-up event only ends the wait
    }
}

// ---- window

SdlWindow::SdlWindow(SdlPlatform& platform, SDL_Window* window, InputSink sink)
    : platform_(&platform), window_(window), id_(SDL_GetWindowID(window)), sink_(std::move(sink)) {}

SdlWindow::~SdlWindow() {
    platform_->windows_.erase(id_);
    if (moving_) SDL_CaptureMouse(SDL_FALSE);
    if (text_input_on_) SDL_StopTextInput();
    shared_.reset();  // before the window it shows on
    if (window_) SDL_DestroyWindow(window_);
}

Size SdlWindow::content_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float SdlWindow::scale_factor() const {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    return w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.f;
}

namespace sdl_detail {

// A framebuffer whose pixels have the surface's own byte order (B, G, R and alpha or unused).
bool same_layout(const SDL_Surface* fb) {
    const SDL_PixelFormat* f = fb->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu &&
           (f->Amask == 0 || f->Amask == 0xFF000000u);
}

}  // namespace sdl_detail

namespace sdl_detail {

// Copies the frame into pixels that hold the frame on screen (rows of B,G,R,x, dst_w x dst_h) and says
// what to upload: all of them when `whole` (black past the frame), else the rectangles that differ,
// looked for only where the frame painted: the rest of the surface is the frame on screen already.
std::vector<PixelRect> copy_frame(const WindowSurface& surface, uint8_t* dst, size_t pitch, int dst_w, int dst_h,
                                  bool whole) {
    const int w = static_cast<int>(surface.pixel_width());
    const int h = static_cast<int>(surface.pixel_height());
    const std::span<const uint8_t> px = surface.pixels();
    std::vector<PixelRect> rects;
    if (whole) {
        // Byte for byte, so the next frame compares against exactly what it would copy.
        const int cw = std::clamp(w, 0, dst_w);
        for (int y = 0; y < dst_h; ++y) {
            uint8_t* row = dst + static_cast<size_t>(y) * pitch;
            const int copied = y < h ? cw : 0;
            if (copied > 0) std::memcpy(row, px.data() + static_cast<size_t>(y) * surface.stride(), size_t(copied) * 4);
            std::memset(row + size_t(copied) * 4, 0, size_t(dst_w - copied) * 4);
        }
        rects.push_back({0, 0, static_cast<uint32_t>(dst_w), static_cast<uint32_t>(dst_h)});
        return rects;
    }
    const PixelBox window{0, 0, std::min(w, dst_w), std::min(h, dst_h)};
    for (const PixelBox& painted : surface.last_damage()) {
        const PixelBox d = painted.intersect(window);
        if (d.empty()) continue;
        const size_t at_px = static_cast<size_t>(d.y0) * surface.stride() + static_cast<size_t>(d.x0) * 4;
        const size_t at_fb = static_cast<size_t>(d.y0) * pitch + static_cast<size_t>(d.x0) * 4;
        for (PixelRect r : changed_rects(px.data() + at_px, surface.stride(), dst + at_fb, pitch,
                                         static_cast<uint32_t>(d.x1 - d.x0), static_cast<uint32_t>(d.y1 - d.y0))) {
            r.x += static_cast<uint32_t>(d.x0);
            r.y += static_cast<uint32_t>(d.y0);
            rects.push_back(r);
        }
    }
    for (const PixelRect& r : rects)
        for (uint32_t y = r.y; y < r.y + r.height; ++y)
            std::memcpy(dst + y * pitch + size_t{r.x} * 4, px.data() + y * surface.stride() + size_t{r.x} * 4,
                        size_t{r.width} * 4);
    return rects;
}

uint64_t pixels_in(const std::vector<PixelRect>& rects) {
    uint64_t n = 0;
    for (const PixelRect& r : rects) n += uint64_t{r.width} * r.height;
    return n;
}

}  // namespace sdl_detail

std::optional<PixelTarget> SdlWindow::pixels_to_paint(uint32_t width, uint32_t height) {
    painting_in_ = nullptr;
    if (!shared_) return std::nullopt;
    const auto fb = shared_->pixels(static_cast<int>(width), static_cast<int>(height));
    if (!fb) {
        // The server would not take pixels of this size: SDL's framebuffer from here on.
        shared_.reset();
        whole_next_ = true;
        return std::nullopt;
    }
    if (fb->width != static_cast<int>(width) || fb->height != static_cast<int>(height)) return std::nullopt;
    painting_in_ = fb->data;
    return PixelTarget{fb->data, fb->pitch, fb->fresh || whole_next_};
}

void SdlWindow::present(const WindowSurface& surface) {
    const int w = static_cast<int>(surface.pixel_width());
    const int h = static_cast<int>(surface.pixel_height());
    last_upload_pixels_ = 0;
    if (shared_ && painting_in_ != nullptr && surface.painting_into_target() &&
        surface.pixels().data() == painting_in_) {
        // Painted where the window shows it: only what the paint changed goes to the server.
        std::vector<PixelRect> rects;
        const PixelBox window{0, 0, w, h};
        if (whole_next_) {
            rects.push_back({0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h)});
        } else {
            for (const PixelBox& painted : surface.last_damage())
                if (const PixelBox d = painted.intersect(window); !d.empty())
                    rects.push_back({static_cast<uint32_t>(d.x0), static_cast<uint32_t>(d.y0),
                                     static_cast<uint32_t>(d.x1 - d.x0), static_cast<uint32_t>(d.y1 - d.y0)});
        }
        whole_next_ = false;
        last_upload_pixels_ = sdl_detail::pixels_in(rects);
        shared_->put(rects);
        return;
    }
    if (shared_) {
        if (auto fb = shared_->pixels(w, h)) {
            const std::vector<PixelRect> rects =
                sdl_detail::copy_frame(surface, fb->data, fb->pitch, fb->width, fb->height, whole_next_ || fb->fresh);
            whole_next_ = false;
            last_upload_pixels_ = sdl_detail::pixels_in(rects);
            shared_->put(rects);
            return;
        }
        // The server would not take pixels of the new size: SDL's framebuffer from here on.
        shared_.reset();
        whole_next_ = true;
    }
    SDL_Surface* fb = SDL_GetWindowSurface(window_);
    if (!fb) return;
    const bool whole = whole_next_ || fb != shown_framebuffer_ || fb->w != shown_w_ || fb->h != shown_h_ ||
                       fb->w != w || fb->h != h || !sdl_detail::same_layout(fb);
    if (SDL_MUSTLOCK(fb)) SDL_LockSurface(fb);
    auto* dst = static_cast<uint8_t*>(fb->pixels);
    std::vector<PixelRect> rects;
    if (sdl_detail::same_layout(fb)) {
        rects = sdl_detail::copy_frame(surface, dst, static_cast<size_t>(fb->pitch), fb->w, fb->h, whole);
    } else {
        // Another pixel layout: the whole frame goes, converted.
        SDL_Rect all{0, 0, fb->w, fb->h};
        SDL_FillRect(fb, &all, SDL_MapRGB(fb->format, 0, 0, 0));
        const int cw = std::min(w, fb->w), ch = std::min(h, fb->h);
        if (cw > 0 && ch > 0)
            SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_ARGB8888, surface.pixels().data(),
                              static_cast<int>(surface.stride()), fb->format->format, dst, fb->pitch);
        rects.push_back({0, 0, static_cast<uint32_t>(fb->w), static_cast<uint32_t>(fb->h)});
    }
    if (SDL_MUSTLOCK(fb)) SDL_UnlockSurface(fb);
    shown_framebuffer_ = fb;
    shown_w_ = fb->w;
    shown_h_ = fb->h;
    whole_next_ = false;
    if (rects.empty()) return;
    std::vector<SDL_Rect> sdl_rects;
    for (const PixelRect& r : rects)
        sdl_rects.push_back(
            {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)});
    last_upload_pixels_ = sdl_detail::pixels_in(rects);
    if (SDL_UpdateWindowSurfaceRects(window_, sdl_rects.data(), static_cast<int>(sdl_rects.size())) != 0)
        whole_next_ = true;
}

uint64_t SdlWindow::frames_that_waited() const { return shared_ ? shared_->frames_waited() : 0; }

void SdlWindow::repaint() {
    if (shared_) {
        shared_->put_again();
    } else if (shown_framebuffer_ && SDL_GetWindowSurface(window_) == shown_framebuffer_) {
        SDL_UpdateWindowSurface(window_);
    } else {
        whole_next_ = true;
    }
}

void SdlWindow::set_cursor(Cursor c) {
    if (SDL_Cursor* cur = platform_->cursor(c)) SDL_SetCursor(cur);
}

void SdlWindow::set_title(std::string_view title) { SDL_SetWindowTitle(window_, std::string(title).c_str()); }

void SdlWindow::set_text_input_area(std::optional<Bounds> area) {
    if (!area) {
        if (text_input_on_) SDL_StopTextInput();
        text_input_on_ = false;
        return;
    }
    SDL_Rect r{static_cast<int>(area->left()), static_cast<int>(area->top()), static_cast<int>(area->size.width),
               static_cast<int>(area->size.height)};
    SDL_SetTextInputRect(&r);
    if (!text_input_on_) SDL_StartTextInput();
    text_input_on_ = true;
}

Bounds SdlWindow::bounds() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const Size s = content_size();
    return {{static_cast<float>(x), static_cast<float>(y)}, s};
}

void SdlWindow::move_to(Point origin) {
    SDL_SetWindowPosition(window_, static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)));
}

void SdlWindow::minimize() { SDL_MinimizeWindow(window_); }

void SdlWindow::restore_and_raise() {
    SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlWindow::start_window_move(GlobalPointer pointer) {
    // The press's own point in the window, kept when its event came in: elements see the press
    // after later motion may already have been read.
    if (!left_press_ || !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) return;
    moving_ = *left_press_;
    move_pointer_ = std::move(pointer);
    // Keep the pointer's events coming while it is outside the window.
    SDL_CaptureMouse(SDL_TRUE);
}

void SdlWindow::follow_pointer(uint32_t buttons) {
    if (!moving_) return;
    if (!(buttons & SDL_BUTTON_LMASK)) {
        end_window_move();
        return;
    }
    // The pointer is read fresh: a motion event's point is relative to where the window was when it
    // was sent, which lags behind the moves already made.
    std::optional<Point> at;
    if (move_pointer_) {
        at = move_pointer_();
    } else {
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        at = Point{static_cast<float>(gx), static_cast<float>(gy)};
    }
    if (!at) return;
    SDL_SetWindowPosition(window_, static_cast<int>(std::lround(at->x - moving_->x)),
                          static_cast<int>(std::lround(at->y - moving_->y)));
}

void SdlWindow::end_window_move() {
    moving_.reset();
    move_pointer_ = nullptr;
    SDL_CaptureMouse(SDL_FALSE);
}

SdlWindow* sdl_window_of(Window& window) { return dynamic_cast<SdlWindow*>(&window.platform_window()); }

std::optional<uint32_t> SdlWindow::display() const {
    const int i = SDL_GetWindowDisplayIndex(window_);
    if (i < 0) return std::nullopt;
    return static_cast<uint32_t>(i);
}

std::expected<BgraImage, std::string> SdlWindow::read_pixels() {
    if (shared_) return shared_->read_back();
    SDL_Surface* fb = SDL_GetWindowSurface(window_);
    if (!fb || fb->w <= 0 || fb->h <= 0)
        return std::unexpected(std::string("The window's pixels could not be read: ") + SDL_GetError() + ".");
    BgraImage img;
    img.width = static_cast<uint32_t>(fb->w);
    img.height = static_cast<uint32_t>(fb->h);
    img.bytes.resize(size_t{img.width} * img.height * 4);
    if (SDL_MUSTLOCK(fb)) SDL_LockSurface(fb);
    const int done = SDL_ConvertPixels(fb->w, fb->h, fb->format->format, fb->pixels, fb->pitch,
                                       SDL_PIXELFORMAT_ARGB8888, img.bytes.data(), fb->w * 4);
    if (SDL_MUSTLOCK(fb)) SDL_UnlockSurface(fb);
    if (done != 0)
        return std::unexpected(std::string("The window's pixels could not be read: ") + SDL_GetError() + ".");
    // The window shows them opaque whatever the unused byte holds.
    if (fb->format->Amask == 0)
        for (size_t i = 3; i < img.bytes.size(); i += 4) img.bytes[i] = 255;
    return img;
}

}  // namespace gui
