#pragma once
// The pixels of one window: a single 32-bit ARGB surface that every frame is painted into. The
// headless back end keeps it (snapshots, PNG files); a real window presents the same bytes, so
// both show identical pixels.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/frame.hpp"
#include "gui/image.hpp"
#include "gui/paint.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace gui {

struct DrawOptions {
    Rgba clear_color = transparent_black;  // what the frame starts from
    LayoutOptions layout;
    // Paints the whole window even where nothing changed (the reference a partial paint must equal).
    bool whole = false;
};

// Pixels of the window system's own, rows of B,G,R,x, that a frame may be painted straight into so it
// is not copied again to be shown.
struct PixelTarget {
    uint8_t* data = nullptr;
    size_t stride = 0;
    // None of it holds the frame on screen yet: the next frame is painted whole.
    bool fresh = false;
};

class WindowSurface {
public:
    // A surface for a window of `logical_size` at `scale_factor` device pixels per logical pixel.
    [[nodiscard]] static std::expected<WindowSurface, std::string> create(Size logical_size, float scale_factor = 1);

    WindowSurface(WindowSurface&& other) noexcept;
    WindowSurface& operator=(WindowSurface&& other) noexcept;
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;
    ~WindowSurface();

    [[nodiscard]] std::expected<void, std::string> resize(Size logical_size, float scale_factor);
    // Where the next frame is painted: `target` (of this surface's pixel size, holding the frame on
    // screen unless fresh), whose owner keeps it until the surface is given other pixels or resized;
    // none: memory of the surface's own, which then starts blank. The pixels held before are let go.
    void paint_into(std::optional<PixelTarget> target);
    // Whether the pixels are someone else's, given by paint_into.
    bool painting_into_target() const { return target_ != nullptr; }

    Size logical_size() const { return size_; }
    float scale_factor() const { return scale_; }
    uint32_t pixel_width() const;
    uint32_t pixel_height() const;
    size_t stride() const;
    // The painted frame: premultiplied alpha, bytes B,G,R,A per pixel (native 0xAARRGGBB on a
    // little-endian machine), stride() bytes per row.
    std::span<const uint8_t> pixels() const;

    // Lays out `root` for this window, runs every prepaint, then paints over the cleared surface.
    // Only what can differ from the frame drawn before is cleared and painted again; the first
    // frame, and the first after a resize or a change of options, are painted whole.
    // The returned frame answers layout questions (bounds by element id) until the next draw.
    Frame draw(AnyElement root, const DrawOptions& options = {});
    // Paints a laid-out frame as draw() does (for a frame painted into more than one surface).
    void paint(Frame& frame, const DrawOptions& options = {});
    // The device pixels the last draw changed (repainted, or moved there from elsewhere in a box
    // whose content scrolls as one): the whole surface, a few boxes, or none.
    const std::vector<PixelBox>& last_damage() const { return damage_; }

    // The current pixels as packed B,G,R,A bytes with straight alpha.
    BgraImage snapshot() const;
    [[nodiscard]] std::expected<void, std::string> write_png(const std::filesystem::path& path) const;

private:
    WindowSurface(cairo_surface_t* surface, Size size, float scale);
    cairo_surface_t* surface_ = nullptr;
    uint8_t* target_ = nullptr;  // the target's pixels surface_ paints into; none: its own
    Size size_;
    float scale_ = 1;
    std::unique_ptr<PaintCache> cache_;
    std::optional<PaintRecord> painted_;  // what the pixels now show; none: unknown
    std::vector<PixelBox> damage_;
};

}  // namespace gui
