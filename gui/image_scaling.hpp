#pragma once
// Pictures shown at another size than their own are scaled once, not at every frame: the painter
// keeps, by picture id, a copy resampled for the box on the device a picture is painted into, and
// paints a picture whose size matches its box by a plain copy. Copies are made on a worker (the
// window hands out what frames resampled twice as they painted; the stage prepares new pictures for
// the box their layer was shown in). What no frame painted for a few frames is let go.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gui/image.hpp"
#include "gui/style.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gui {

// Where a picture lands: its box in whole device pixels and how it fits that box.
struct DeviceBox {
    uint32_t width = 0;
    uint32_t height = 0;
    ObjectFit fit = ObjectFit::Fill;
    friend bool operator==(const DeviceBox&, const DeviceBox&) = default;
};

// A picture resampled for one box: premultiplied 0xAARRGGBB values, width per row.
struct ScaledCopy {
    DeviceBox box;
    std::vector<uint32_t> pixels;
};

// The box the picture was last painted into, if a recent frame painted it.
[[nodiscard]] std::optional<DeviceBox> last_painted_box(const Image& image);
// Makes and keeps the picture's copy for `box`, exactly as painting would resample it. Any thread;
// true at once when the copy exists or the picture already has the box's size. False when it
// cannot be made (an empty box, a blank picture, no memory).
bool prepare_image(const Image& image, DeviceBox box);
// The kept copy for `box`; none when there is none. At most two boxes are kept per picture.
[[nodiscard]] std::shared_ptr<const ScaledCopy> scaled_copy(const Image& image, DeviceBox box);

struct Resampled {
    Image image;
    DeviceBox box;
};
// What frames resampled as they painted a second time since the last call, each (picture, box)
// once. UI thread.
[[nodiscard]] std::vector<Resampled> take_resampled_images();
// Pictures painted by resampling so far in this process (each painting counts).
[[nodiscard]] uint64_t resampled_paints();
// A window finished a frame: pictures no frame painted over the last few are let go. UI thread.
void end_image_frame();

namespace scaling_detail {

// What the painter calls for each picture it paints: notes the box and gives the copy to paint,
// or none when it has to resample (which it then notes too).
std::shared_ptr<const ScaledCopy> painting(const Image& image, DeviceBox box, bool same_size);
// A read-only cairo surface over premultiplied pixels.
cairo_surface_t* pixel_source(std::span<const uint32_t> pixels, uint32_t w, uint32_t h);
void drop_source(cairo_surface_t* src);
// Sets up `cr` (at the box's top-left, in device pixels) to resample an iw x ih picture into the
// box and clips to the picture's own area: the painter and the copies both go through here.
void resample_into_box(cairo_t* cr, cairo_surface_t* src, uint32_t iw, uint32_t ih, DeviceBox box);

}  // namespace scaling_detail

}  // namespace gui
