#pragma once
// Frames onto X11 windows through shared memory, on a connection of the kit's own, without waiting for
// the server to take each one in. SDL's window framebuffer makes a round trip after every update, so
// each frame held the UI thread until the X server had been given a processor and had copied it: on a
// busy machine about as long again as building the frame. Here the next input is read and the next
// frame built while the server copies this one, and a server slow to read a frame gets the next in a
// second piece of shared memory: a frame waits only when the server has yet to read both.
//
// UI thread only. Xlib stays out of this header: its macros take plain words.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "gui/damage.hpp"
#include "gui/image.hpp"

struct SDL_Window;

namespace gui::sdl_detail {

// The kit's own connection to the X server SDL's windows are on, shared by their images.
class X11Connection;

// Opens the kit's connection to the display named (null: the one $DISPLAY names) for
// `X11SharedImage::open` to take, which opens another when SDL's window is on a different display.
// Made on a thread of its own while SDL's video starts, its set-up waits for the server beside SDL's.
// None when the display cannot be had.
[[nodiscard]] std::shared_ptr<X11Connection> open_x11_connection(const char* display_name);

// The pixels one window shows, in memory the X server reads: rows of B,G,R,x, as the window surface
// holds them.
class X11SharedImage {
public:
    // None when SDL's window is not an X11 one, the server cannot share memory with this program (a
    // display on another machine) or the window's pixels are not 32-bit B,G,R,x. Opens `connection`
    // on first use; it stays empty when no connection can be had.
    [[nodiscard]] static std::unique_ptr<X11SharedImage> open(std::shared_ptr<X11Connection>& connection,
                                                              SDL_Window* window);
    ~X11SharedImage();
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;

    struct Pixels {
        uint8_t* data = nullptr;
        size_t pitch = 0;
        int width = 0;
        int height = 0;
        bool fresh = false;  // made just now at this size: none of it is on the window yet
    };
    // The pixels as the window shows them, to compare the next frame against and copy it into: the last
    // put's once the server has read it, else the other buffer's, brought up to date. At another size
    // they are made anew; none when the server would not take the new ones.
    [[nodiscard]] std::optional<Pixels> pixels(int width, int height);
    // Puts these rectangles of the pixels on the window and returns without waiting for the server.
    void put(std::span<const PixelRect> rects);
    // Puts all of the pixels again (after an expose), when any were put before.
    void put_again();
    // Until the server has read the last put. A server that has not answered two seconds after the put
    // is not waited for any longer: the frame after it may then tear, nothing worse.
    void wait_taken();
    // How many frames had to wait for the server to read an earlier one.
    [[nodiscard]] uint64_t frames_waited() const;
    // The window's pixels as the server shows them (B,G,R,A, opaque).
    [[nodiscard]] std::expected<BgraImage, std::string> read_back();

private:
    struct Parts;
    explicit X11SharedImage(std::unique_ptr<Parts> parts);
    // Makes the buffer not put last the one to write, once the server has read it.
    void use_other();
    friend class X11Connection;
    std::unique_ptr<Parts> parts_;
};

}  // namespace gui::sdl_detail
