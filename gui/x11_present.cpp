#include "gui/x11_present.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <atomic>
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
#include <sys/mman.h>
#include <sys/shm.h>

#include "base/thread.hpp"
#endif

namespace gui::sdl_detail {

#if defined(SDL_VIDEO_DRIVER_X11)

class X11Connection {
public:
    static std::shared_ptr<X11Connection> open(const char* display_name) {
        Display* d = XOpenDisplay(display_name);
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

// One piece of shared memory the server reads frames from.
struct ShmBuffer {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool outstanding = false;  // a put the server has not said it read
    std::chrono::steady_clock::time_point put_at;
    bool blank = true;  // never drawn into: none of its memory is in use yet
    // Where the window has changed since these pixels were last put: put from the other buffer.
    std::vector<PixelRect> behind;
};

struct X11SharedImage::Parts {
    std::shared_ptr<X11Connection> connection;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // Two, so a frame need not wait for the server to read the last: the second is drawn into only once
    // the server has been slow to read the first.
    std::array<ShmBuffer, 2> buffers;
    int current = 0;  // the one put last, which holds the whole window as it shows
    int width = 0;
    int height = 0;
    bool shown = false;  // something was put since the pixels were made
    // Takes the pages of the first buffer from the system while the window's content is built: fresh
    // pages cost as much as the first frame's drawing (a fault each), and the frame needs them all.
    base::Thread taking_pages;
    std::atomic<uint64_t> frames_waited{0};  // read by tests from other threads

    Display* display() const { return connection->display; }
    ShmBuffer& now() { return buffers[static_cast<size_t>(current)]; }
    ShmBuffer& other() { return buffers[static_cast<size_t>(1 - current)]; }
    bool make(int w, int h);
    void pages_taken() {
        if (taking_pages.joinable()) taking_pages.join();
    }
    bool make_buffer(ShmBuffer& b, int w, int h);
    void release();
    void release_buffer(ShmBuffer& b);
    // Reads the server's answers until `done` holds or `until` passes; whether it held.
    template <class Done>
    bool wait(Done done, std::chrono::steady_clock::time_point until);
};

namespace {

// How long a put is waited for: a server that has not answered by then is not waited for any longer.
constexpr auto kAnswerWait = std::chrono::seconds(2);
// How long a frame waits for the server to read the last before it goes into a second buffer.
constexpr auto kQuickAnswer = std::chrono::milliseconds(4);
// Changes kept apart for the buffer not in use; more are brought over as one box.
constexpr size_t kBehindKept = 64;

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
            for (ShmBuffer& b : p->buffers)
                if (b.image != nullptr && b.shm.shmseg == done.shmseg) b.outstanding = false;
    }
}

bool X11SharedImage::Parts::make(int w, int h) {
    release();
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!make_buffer(buffers[0], w, h)) return false;
    // The second costs no memory until it is first drawn into, and attaching it now costs no round
    // trip of its own later, when the server is slow. Without it frames wait for the server.
    (void)make_buffer(buffers[1], w, h);
    // A server on another machine refuses the segments: learn it now, once, by a round trip.
    attach_refused = false;
    XErrorHandler before = XSetErrorHandler(note_refusal);
    for (ShmBuffer& b : buffers)
        if (b.image != nullptr) XShmAttach(display(), &b.shm);
    XSync(display(), False);
    XSetErrorHandler(before);
    for (ShmBuffer& b : buffers) {
        if (b.image == nullptr) continue;
        // Freed once both sides have let go of it, whatever ends this program.
        shmctl(b.shm.shmid, IPC_RMID, nullptr);
        if (!attach_refused) continue;
        shmdt(b.shm.shmaddr);
        b.image->data = nullptr;
        XDestroyImage(b.image);
        b.image = nullptr;
    }
    if (attach_refused) return false;
    current = 0;
    width = w;
    height = h;
    shown = false;
    ShmBuffer& first = buffers[0];
    const size_t bytes = static_cast<size_t>(first.image->bytes_per_line) * static_cast<size_t>(h);
    // Without the thread (or a system without the call) the frame takes the pages as it draws. A few
    // pages at a time: the call holds the address space's lock, which would keep the window's own
    // thread from mapping memory until all were taken.
    if (auto t = base::spawn_named("window-pages", [at = first.shm.shmaddr, bytes] {
            constexpr size_t kStep = 128u << 10;
            for (size_t from = 0; from < bytes; from += kStep)
                if (madvise(at + from, std::min(kStep, bytes - from), MADV_POPULATE_WRITE) != 0) return;
        }))
        taking_pages = std::move(*t);
    return true;
}

bool X11SharedImage::Parts::make_buffer(ShmBuffer& b, int w, int h) {
    // The image keeps a pointer to its segment's record: it lives in the buffer.
    XShmSegmentInfo& shm = b.shm;
    shm = {};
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
    b.image = img;
    b.outstanding = false;
    b.blank = true;
    b.behind.clear();
    return true;
}

void X11SharedImage::Parts::release() {
    pages_taken();
    for (ShmBuffer& b : buffers) release_buffer(b);
}

void X11SharedImage::Parts::release_buffer(ShmBuffer& b) {
    if (b.image == nullptr) return;
    // The server keeps its own attachment until it has read what it was given.
    XShmDetach(display(), &b.shm);
    XFlush(display());
    shmdt(b.shm.shmaddr);
    b.image->data = nullptr;
    XDestroyImage(b.image);
    b.image = nullptr;
    b.outstanding = false;
    b.blank = true;
    b.behind.clear();
}

template <class Done>
bool X11SharedImage::Parts::wait(Done done, std::chrono::steady_clock::time_point until) {
    for (;;) {
        connection->read_events();
        if (done()) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display()), POLLIN, 0};
        (void)poll(&fd, 1, static_cast<int>(left.count()));
    }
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

std::shared_ptr<X11Connection> open_x11_connection(const char* display_name) {
    return X11Connection::open(display_name);
}

std::unique_ptr<X11SharedImage> X11SharedImage::open(std::shared_ptr<X11Connection>& connection, SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    // One opened beside SDL's start is for the display SDL's window is on, or for none.
    if (connection && std::strcmp(DisplayString(connection->display), DisplayString(info.info.x11.display)) != 0)
        connection.reset();
    if (!connection) connection = X11Connection::open(DisplayString(info.info.x11.display));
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
    Parts& p = *parts_;
    const bool same_size = p.now().image != nullptr && p.width == std::max(width, 1) && p.height == std::max(height, 1);
    if (!same_size) {
        wait_taken();
        if (!p.make(width, height)) return std::nullopt;
    } else {
        p.connection->read_events();
        if (p.now().outstanding) {
            // A server that reads the last frame within a moment costs no second buffer; one that is
            // slow gets the next frame in the other, while it reads this one.
            const auto soon = std::chrono::steady_clock::now() + kQuickAnswer;
            const bool taken = p.other().blank && p.wait([&] { return !p.now().outstanding; }, soon);
            if (!taken) use_other();
        }
    }
    p.pages_taken();
    ShmBuffer& b = p.now();
    return Pixels{reinterpret_cast<uint8_t*>(b.image->data), static_cast<size_t>(b.image->bytes_per_line), p.width,
                  p.height, !p.shown};
}

void X11SharedImage::use_other() {
    Parts& p = *parts_;
    ShmBuffer& from = p.now();
    ShmBuffer& to = p.other();
    const size_t pitch = static_cast<size_t>(from.image->bytes_per_line);
    if (to.image == nullptr) {
        // No second: wait for the server, as with one.
        ++p.frames_waited;
        if (!p.wait([&] { return !from.outstanding; }, from.put_at + kAnswerWait)) from.outstanding = false;
        return;
    }
    if (to.blank) {
        // The window as it shows, which the next frame is compared against.
        std::memcpy(to.image->data, from.image->data, pitch * static_cast<size_t>(p.height));
        to.blank = false;
    } else {
        // The server reads these in the order they were put: the other was put before this one.
        if (to.outstanding) ++p.frames_waited;
        if (!p.wait([&] { return !to.outstanding; }, to.put_at + kAnswerWait)) to.outstanding = false;
        // What was put from this buffer since the other was; reading it while the server does is safe.
        for (const PixelRect& r : to.behind)
            for (uint32_t y = r.y; y < r.y + r.height; ++y) {
                const size_t at = y * pitch + size_t{r.x} * 4;
                std::memcpy(to.image->data + at, from.image->data + at, size_t{r.width} * 4);
            }
    }
    to.behind.clear();
    p.current = 1 - p.current;
}

void X11SharedImage::put(std::span<const PixelRect> rects) {
    Parts& p = *parts_;
    ShmBuffer& b = p.now();
    if (b.image == nullptr || rects.empty()) return;
    for (size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        // Only the last asks the server to say it is done: it reads them in order.
        XShmPutImage(p.display(), p.window, p.gc, b.image, static_cast<int>(r.x), static_cast<int>(r.y),
                     static_cast<int>(r.x), static_cast<int>(r.y), r.width, r.height, i + 1 == rects.size());
    }
    XFlush(p.display());
    b.put_at = std::chrono::steady_clock::now();
    b.outstanding = true;
    p.shown = true;
    ShmBuffer& o = p.other();
    if (o.image == nullptr || o.blank) return;
    // Many small changes before the other is used again are brought over as the box around them.
    o.behind.insert(o.behind.end(), rects.begin(), rects.end());
    if (o.behind.size() > kBehindKept) {
        PixelRect box = o.behind.front();
        for (const PixelRect& r : o.behind) {
            const uint32_t x1 = std::max(box.x + box.width, r.x + r.width);
            const uint32_t y1 = std::max(box.y + box.height, r.y + r.height);
            box.x = std::min(box.x, r.x);
            box.y = std::min(box.y, r.y);
            box.width = x1 - box.x;
            box.height = y1 - box.y;
        }
        o.behind.assign(1, box);
    }
}

void X11SharedImage::put_again() {
    Parts& p = *parts_;
    if (p.now().image == nullptr || !p.shown) return;
    const PixelRect all{0, 0, static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)};
    put(std::span(&all, 1));
}

void X11SharedImage::wait_taken() {
    Parts& p = *parts_;
    const auto none_outstanding = [&] { return !p.buffers[0].outstanding && !p.buffers[1].outstanding; };
    const auto until = std::max(p.buffers[0].put_at, p.buffers[1].put_at) + kAnswerWait;
    // One the server never answers is not waited for again.
    if (!p.wait(none_outstanding, until))
        for (ShmBuffer& b : p.buffers) b.outstanding = false;
}

uint64_t X11SharedImage::frames_waited() const { return parts_->frames_waited.load(); }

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
std::shared_ptr<X11Connection> open_x11_connection(const char*) { return nullptr; }
std::unique_ptr<X11SharedImage> X11SharedImage::open(std::shared_ptr<X11Connection>&, SDL_Window*) { return nullptr; }
std::optional<X11SharedImage::Pixels> X11SharedImage::pixels(int, int) { return std::nullopt; }
void X11SharedImage::put(std::span<const PixelRect>) {}
void X11SharedImage::put_again() {}
void X11SharedImage::wait_taken() {}
uint64_t X11SharedImage::frames_waited() const { return 0; }
std::expected<BgraImage, std::string> X11SharedImage::read_back() {
    return std::unexpected(std::string("The window's pixels could not be read."));
}

#endif

}  // namespace gui::sdl_detail
