// Tells when a program just launched shows its window, for bench/start_memory.sh: the moment is
// taken as it happens (the window system's own notice of a window shown or named, a QA answer read
// as it arrives), not at the next of a row of looks, so a start of 40 ms is read as finely as one
// of 400 ms.
//
//   start_watch DISPLAY TITLE_REGEX [QA_PORT]
//
// Prints "<window_ns> <home_ns>" (the system clock's ns since the epoch; 0 for what was not seen):
// when a top-level window whose name matches TITLE_REGEX (extended, any case) was first viewable,
// and with QA_PORT when the QA port first answered "state" with Home shown. Ends when the window is
// seen, or with QA_PORT when Home is; 1 when nothing was seen within 60 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <regex.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::atomic<std::int64_t> window_seen{0};
std::atomic<std::int64_t> home_seen{0};

// A window that goes away between its notice and the look at it is no fault of the watch.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

std::string window_name(Display* d, Window w) {
    static const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == utf8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr) XFree(data);
    if (!name.empty()) return name;
    char* plain = nullptr;
    if (XFetchName(d, w, &plain) && plain != nullptr) {
        name = plain;
        XFree(plain);
    }
    return name;
}

bool shown_and_named(Display* d, Window w, const regex_t& title) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    return regexec(&title, window_name(d, w).c_str(), 0, nullptr, 0) == 0;
}

void watch_windows(const char* display_name, const regex_t& title) {
    Display* d = nullptr;
    for (int i = 0; i < 6000 && d == nullptr; ++i) {
        d = XOpenDisplay(display_name);
        if (d == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (d == nullptr) return;
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(d);
    // Notices first, then what already stands: a window made in between is in one or the other.
    XSelectInput(d, root, SubstructureNotifyMask);
    const auto seen = [&](Window w) {
        if (window_seen.load() == 0 && shown_and_named(d, w, title)) window_seen = now_ns();
    };
    Window parent = 0, top = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, root, &top, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            XSelectInput(d, children[i], PropertyChangeMask);
            seen(children[i]);
        }
        if (children != nullptr) XFree(children);
    }
    const Atom wm_name = XA_WM_NAME;
    const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    while (window_seen.load() == 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask);
            seen(e.xcreatewindow.window);
        } else if (e.type == MapNotify && e.xmap.event == root) {
            seen(e.xmap.window);
        } else if (e.type == PropertyNotify && (e.xproperty.atom == wm_name || e.xproperty.atom == net_name)) {
            seen(e.xproperty.window);
        }
    }
    XCloseDisplay(d);
}

// One "state" asked and its one line read; false when the port is not there yet or is not at Home.
bool qa_at_home(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool home = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && write(fd, "state\n", 6) == 6) {
        std::string line;
        char buf[4096];
        pollfd p{fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 2000) > 0) {
            const ssize_t got = read(fd, buf, sizeof buf);
            if (got <= 0) break;
            line.append(buf, static_cast<std::size_t>(got));
        }
        home = line.find("\"screen\":\"Home\"") != std::string::npos;
    }
    close(fd);
    return home;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s DISPLAY TITLE_REGEX [QA_PORT]\n", argv[0]);
        return 2;
    }
    regex_t title;
    if (regcomp(&title, argv[2], REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) {
        std::fprintf(stderr, "start_watch: the title pattern %s could not be read.\n", argv[2]);
        return 2;
    }
    const bool qa = argc == 4;
    std::thread windows(watch_windows, argv[1], std::cref(title));
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    if (qa) {
        const auto port = static_cast<std::uint16_t>(std::strtoul(argv[3], nullptr, 10));
        // A refused connection returns at once: the port is asked again a millisecond later.
        while (Clock::now() < give_up) {
            if (qa_at_home(port)) {
                home_seen = now_ns();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        while (window_seen.load() == 0 && Clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("%lld %lld\n", static_cast<long long>(window_seen.load()), static_cast<long long>(home_seen.load()));
    std::fflush(stdout);
    // The window thread may still wait on the window system: the answer is out, so end here.
    std::_Exit(qa ? (home_seen.load() != 0 ? 0 : 1) : (window_seen.load() != 0 ? 0 : 1));
}
