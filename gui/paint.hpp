#pragma once
// Painting primitives over one Cairo context: quads with radii, fills (solid or two-stop gradient),
// per-side and dashed borders, blurred box shadows, paths, images, clips and opacity groups.
// Coordinates are logical pixels; the context carries the window's scale factor.

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "gui/color.hpp"
#include "gui/geometry.hpp"
#include "gui/image.hpp"
#include "gui/style.hpp"

typedef struct _cairo cairo_t;

namespace gui {

class Path {
public:
    struct Command {
        enum class Kind : unsigned char { Move, Line, Curve, Close } kind;
        Point p[3];
    };
    Path& move_to(Point p);
    Path& line_to(Point p);
    Path& curve_to(Point c1, Point c2, Point to);
    Path& close();
    bool empty() const { return commands_.empty(); }
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

struct Quad {
    Bounds bounds;
    Corners<float> radii;
    std::optional<Fill> fill;
    Edges<float> border_widths;
    Rgba border_color = transparent_black;
    BorderStyle border_style = BorderStyle::Solid;
};

// What painting keeps from frame to frame (blurred shadow masks). One per window.
class PaintCache {
public:
    PaintCache();
    ~PaintCache();
    PaintCache(const PaintCache&) = delete;
    PaintCache& operator=(const PaintCache&) = delete;
    // Drops what the last `keep` + 1 frames did not use. A frame that repainted only part of the
    // window keeps more: what it skipped is still on screen and will be painted again.
    void end_frame(unsigned keep = 0);

private:
    friend class Painter;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A canvas's paint key from everything its paint step reads besides its bounds, clip and the rem
// size (which the frame compares itself). Missing an input leaves a stale picture on screen.
class PaintKey {
public:
    // One mixing step, shared with the frame's own record of what each node paints.
    static constexpr uint64_t mix(uint64_t h, uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        return h ^ (h >> 32);
    }
    PaintKey& add(uint64_t v) {
        h_ = mix(h_, v);
        return *this;
    }
    PaintKey& num(float v) { return add(std::bit_cast<uint32_t>(v)); }
    PaintKey& num(double v) { return add(std::bit_cast<uint64_t>(v)); }
    PaintKey& color(Rgba c) { return num(c.r).num(c.g).num(c.b).num(c.a); }
    PaintKey& ptr(const void* p) { return add(reinterpret_cast<uintptr_t>(p)); }
    PaintKey& floats(std::span<const float> v) {
        add(v.size());
        for (float f : v) num(f);
        return *this;
    }
    PaintKey& points(std::span<const std::array<float, 2>> v) {
        add(v.size());
        for (const auto& [x, y] : v) num(x).num(y);
        return *this;
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0x84222325cbf29ce4ull;
};

class Painter {
public:
    // `cr` draws in logical pixels (already scaled by `scale_factor`); `viewport` is the logical
    // window rectangle, the initial content mask.
    Painter(cairo_t* cr, float scale_factor, Bounds viewport, PaintCache* cache = nullptr);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();

    float scale_factor() const { return scale_; }
    cairo_t* cairo() const { return cr_; }
    // The visible part of the window where painting lands now (window coordinates).
    Bounds content_mask() const { return masks_.back(); }

    void quad(const Quad& q);
    // Outer shadows of a box, painted only outside the box's own shape; the first one is on top.
    void shadows(const Bounds& box, const Corners<float>& radii, std::span<const BoxShadow> list);
    void fill_path(const Path& path, const Fill& fill);
    void stroke_path(const Path& path, float width, Rgba color, std::span<const float> dashes = {});
    void image(const Image& image, const Bounds& dest, ObjectFit fit, const Corners<float>& radii = {},
               float opacity = 1);

    // The device pixels image() paints `dest` into at `scale_factor`, as {left, top, right, bottom};
    // none when it paints nothing there.
    static std::optional<std::array<int32_t, 4>> image_pixels(const Bounds& dest, float scale_factor);

    // A picture left on screen from an earlier frame: noted as shown, as image() notes it, so its
    // scaled copy is made and kept; nothing is drawn.
    void keep_image(const Image& image, const Bounds& dest, ObjectFit fit);

    void push_clip(const Bounds& bounds, const Corners<float>& radii = {});
    // Only the device pixels in `box` of what this painter paints are kept (the rest of its surface is
    // put back as it was).
    void keep_only(const PixelBox& box) { kept_ = box; }
    void pop_clip();
    // Everything painted until the matching pop is composited as one layer at `opacity`.
    void push_opacity(float opacity);
    void pop_opacity();

private:
    Bounds snap(const Bounds& b) const;
    // `b` with each edge on a whole device pixel at `scale` device pixels per logical one.
    static Bounds snap_at(const Bounds& b, float scale);
    float snap_width(float w) const;
    void set_fill(const Fill& fill, const Bounds& area);

    cairo_t* cr_;
    float scale_;
    PaintCache* cache_;
    std::vector<Bounds> masks_;
    // The clips in force with round corners: their snapped boxes and radii.
    std::vector<std::pair<Bounds, Corners<float>>> round_clips_;
    std::vector<bool> clip_is_round_;  // for each clip pushed
    std::vector<float> opacities_;
    std::optional<PixelBox> kept_;
};

}  // namespace gui
