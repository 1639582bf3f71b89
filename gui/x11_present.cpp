#include "gui/x11_present.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace gui::sdl_detail {

#if defined(SDL_VIDEO_DRIVER_X11)

class X11Connection {
public:
    static std::shared_ptr<X11Connection> open(Display* sdl_display) {
        Display* d = XOpenDisplay(DisplayString(sdl_display));
        if (d == nullptr) return nullptr;
        int major = 0, minor = 0;
        Bool pixmaps = False;
        if (!XShmQueryVersion(d, &major, &minor, &pixmaps)) {
            XCloseDisplay(d);
            return nullptr;
        }
        auto c = std::shared_ptr<X11Connection>(new X11Connection());
        c->display = d;
        c->completion_type = XShmGetEventBase(d) + ShmCompletion;
        return c;
    }
    ~X11Connection() {
        if (display != nullptr) XCloseDisplay(display);
    }
    // Reads what the server sent, without waiting, and marks the images whose last put it has read.
    void read_events();

    Display* display = nullptr;
    int completion_type = 0;
    std::vector<X11SharedImage::Parts*> images;

private:
    X11Connection() = default;
};

struct X11SharedImage::Parts {
    std::shared_ptr<X11Connection> connection;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    int width = 0;
    int height = 0;
    bool outstanding = false;  // a put the server has not said it read
    std::chrono::steady_clock::time_point put_at;
    bool shown = false;  // something was put since the pixels were made

    Display* display() const { return connection->display; }
    bool make(int w, int h);
    void release();
};

namespace {

// How long a put is waited for: a server that has not answered by then is not waited for any longer.
constexpr auto kAnswerWait = std::chrono::seconds(2);

bool attach_refused = false;

int note_refusal(Display*, XErrorEvent*) {
    attach_refused = true;
    return 0;
}

}  // namespace

void X11Connection::read_events() {
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type != completion_type) continue;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(e);
        for (X11SharedImage::Parts* p : images)
            if (p->image != nullptr && p->shm.shmseg == done.shmseg) p->outstanding = false;
    }
}

bool X11SharedImage::Parts::make(int w, int h) {
    release();
    w = std::max(w, 1);
    h = std::max(h, 1);
    XImage* img = XShmCreateImage(display(), visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (img == nullptr) return false;
    // The surface's bytes go in unchanged: 32-bit pixels, blue in the first byte.
    if (img->bits_per_pixel != 32 || img->byte_order != LSBFirst || img->red_mask != 0xFF0000u ||
        img->green_mask != 0xFF00u || img->blue_mask != 0xFFu) {
        XDestroyImage(img);
        return false;
    }
    shm.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(h), IPC_CREAT | 0600);
    if (shm.shmid < 0) {
        XDestroyImage(img);
        return false;
    }
    void* at = shmat(shm.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(img);
        return false;
    }
    shm.shmaddr = static_cast<char*>(at);
    img->data = shm.shmaddr;
    shm.readOnly = False;
    // A server on another machine refuses the segment: learn it now, once, by a round trip.
    attach_refused = false;
    XErrorHandler before = XSetErrorHandler(note_refusal);
    XShmAttach(display(), &shm);
    XSync(display(), False);
    XSetErrorHandler(before);
    // Freed once both sides have let go of it, whatever ends this program.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (attach_refused) {
        shmdt(shm.shmaddr);
        img->data = nullptr;
        XDestroyImage(img);
        return false;
    }
    image = img;
    width = w;
    height = h;
    shown = false;
    return true;
}

void X11SharedImage::Parts::release() {
    if (image == nullptr) return;
    // The server keeps its own attachment until it has read what it was given.
    XShmDetach(display(), &shm);
    XFlush(display());
    shmdt(shm.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    outstanding = false;
}

X11SharedImage::X11SharedImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {
    if (parts_) parts_->connection->images.push_back(parts_.get());
}

X11SharedImage::~X11SharedImage() {
    if (!parts_) return;
    wait_taken();
    parts_->release();
    if (parts_->gc != nullptr) XFreeGC(parts_->display(), parts_->gc);
    XFlush(parts_->display());
    std::erase(parts_->connection->images, parts_.get());
}

std::unique_ptr<X11SharedImage> X11SharedImage::open(std::shared_ptr<X11Connection>& connection, SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (!connection) connection = X11Connection::open(info.info.x11.display);
    if (!connection) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->connection = connection;
    parts->window = info.info.x11.window;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(connection->display, parts->window, &attrs)) return nullptr;
    parts->visual = attrs.visual;
    parts->depth = attrs.depth;
    parts->gc = XCreateGC(connection->display, parts->window, 0, nullptr);
    if (parts->gc == nullptr) return nullptr;
    if (!parts->make(attrs.width, attrs.height)) {
        XFreeGC(connection->display, parts->gc);
        return nullptr;
    }
    return std::unique_ptr<X11SharedImage>(new X11SharedImage(std::move(parts)));
}

std::optional<X11SharedImage::Pixels> X11SharedImage::pixels(int width, int height) {
    wait_taken();
    Parts& p = *parts_;
    const bool same_size = p.image != nullptr && p.width == std::max(width, 1) && p.height == std::max(height, 1);
    if (!same_size && !p.make(width, height)) return std::nullopt;
    return Pixels{reinterpret_cast<uint8_t*>(p.image->data), static_cast<size_t>(p.image->bytes_per_line), p.width,
                  p.height, !p.shown};
}

void X11SharedImage::put(std::span<const PixelRect> rects) {
    Parts& p = *parts_;
    if (p.image == nullptr || rects.empty()) return;
    for (size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        // Only the last asks the server to say it is done: it reads them in order.
        XShmPutImage(p.display(), p.window, p.gc, p.image, static_cast<int>(r.x), static_cast<int>(r.y),
                     static_cast<int>(r.x), static_cast<int>(r.y), r.width, r.height, i + 1 == rects.size());
    }
    XFlush(p.display());
    p.put_at = std::chrono::steady_clock::now();
    p.outstanding = true;
    p.shown = true;
}

void X11SharedImage::put_again() {
    Parts& p = *parts_;
    if (p.image == nullptr || !p.shown) return;
    const PixelRect all{0, 0, static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)};
    put(std::span(&all, 1));
}

void X11SharedImage::wait_taken() {
    Parts& p = *parts_;
    if (!p.outstanding) return;
    const auto until = p.put_at + kAnswerWait;
    for (;;) {
        p.connection->read_events();
        if (!p.outstanding) return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{ConnectionNumber(p.display()), POLLIN, 0};
        (void)poll(&fd, 1, static_cast<int>(left.count()));
    }
    p.outstanding = false;
}

std::expected<BgraImage, std::string> X11SharedImage::read_back() {
    Parts& p = *parts_;
    // Asked on the connection the puts went on, so the answer comes after them.
    XImage* got = XGetImage(p.display(), p.window, 0, 0, static_cast<unsigned>(p.width),
                            static_cast<unsigned>(p.height), AllPlanes, ZPixmap);
    if (got == nullptr)
        return std::unexpected(std::string("The window's pixels could not be read from the window system."));
    BgraImage img;
    img.width = static_cast<uint32_t>(p.width);
    img.height = static_cast<uint32_t>(p.height);
    img.bytes.resize(size_t{img.width} * img.height * 4);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const unsigned long v = XGetPixel(got, static_cast<int>(x), static_cast<int>(y));
            uint8_t* o = img.bytes.data() + (size_t{y} * img.width + x) * 4;
            o[0] = static_cast<uint8_t>(v & 0xFF);
            o[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
            o[2] = static_cast<uint8_t>((v >> 16) & 0xFF);
            o[3] = 255;  // the window shows them opaque
        }
    XDestroyImage(got);
    return img;
}

#else

class X11Connection {};
struct X11SharedImage::Parts {};

X11SharedImage::X11SharedImage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
X11SharedImage::~X11SharedImage() = default;
std::unique_ptr<X11SharedImage> X11SharedImage::open(std::shared_ptr<X11Connection>&, SDL_Window*) { return nullptr; }
std::optional<X11SharedImage::Pixels> X11SharedImage::pixels(int, int) { return std::nullopt; }
void X11SharedImage::put(std::span<const PixelRect>) {}
void X11SharedImage::put_again() {}
void X11SharedImage::wait_taken() {}
std::expected<BgraImage, std::string> X11SharedImage::read_back() {
    return std::unexpected(std::string("The window's pixels could not be read."));
}

#endif

}  // namespace gui::sdl_detail
