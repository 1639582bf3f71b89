#include "gui/image_scaling.hpp"

#include <cairo.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace gui {

namespace scaling_detail {

// Frames (of any window) a picture's copies outlive its last painting: enough for a picture made
// ready on a worker to reach the frame that shows it.
constexpr uint64_t kKeepFrames = 8;
// Two boxes cover a picture shown in two places; more would hold memory for sizes gone by.
constexpr size_t kCopiesPerPicture = 2;

struct Entry {
    std::optional<DeviceBox> last_box;
    std::vector<std::shared_ptr<const ScaledCopy>> copies;
    std::vector<DeviceBox> asked;             // boxes handed out to be prepared and not made yet
    std::optional<DeviceBox> resampled_once;  // the box it was last resampled for
    uint64_t touched = 0;                     // the frame count when it was last painted or prepared
};

struct Table {
    std::mutex lock;
    std::unordered_map<uint64_t, Entry> entries;  // by picture id (ids are never reused)
    std::vector<Resampled> resampled;
    uint64_t frames = 0;
    uint64_t resampled_paints = 0;
};

// Never destroyed: workers may still finish a copy while the program exits.
Table& table() {
    static Table* t = new Table;
    return *t;
}

cairo_surface_t* pixel_source(std::span<const uint32_t> pixels, uint32_t w, uint32_t h) {
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data()));
    return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h),
                                               static_cast<int>(w * 4));
}

void drop_source(cairo_surface_t* src) {
    cairo_surface_finish(src);
    cairo_surface_destroy(src);
}

void resample_into_box(cairo_t* cr, cairo_surface_t* src, uint32_t iw, uint32_t ih, DeviceBox box) {
    double sx = static_cast<double>(box.width) / iw, sy = static_cast<double>(box.height) / ih;
    if (box.fit == ObjectFit::Contain) sx = sy = std::min(sx, sy);
    if (box.fit == ObjectFit::Cover) sx = sy = std::max(sx, sy);
    cairo_translate(cr, (box.width - iw * sx) / 2, (box.height - ih * sy) / 2);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_clip(cr);
}

std::shared_ptr<const ScaledCopy> painting(const Image& image, DeviceBox box, bool same_size) {
    Table& t = table();
    std::lock_guard lock(t.lock);
    Entry& e = t.entries[image.id()];
    e.last_box = box;
    e.touched = t.frames;
    if (same_size) return nullptr;
    for (const auto& c : e.copies)
        if (c->box == box) return c;
    ++t.resampled_paints;
    // Asked for at its second resampled painting: a picture shown for one frame only (a live feed)
    // is not worth a copy, and would keep the workers from other jobs.
    if (std::find(e.asked.begin(), e.asked.end(), box) == e.asked.end()) {
        if (e.resampled_once == box) {
            e.asked.push_back(box);
            t.resampled.push_back({image, box});
        } else {
            e.resampled_once = box;
        }
    }
    return nullptr;
}

}  // namespace scaling_detail

std::optional<DeviceBox> last_painted_box(const Image& image) {
    scaling_detail::Table& t = scaling_detail::table();
    std::lock_guard lock(t.lock);
    const auto it = t.entries.find(image.id());
    return it == t.entries.end() ? std::nullopt : it->second.last_box;
}

std::shared_ptr<const ScaledCopy> scaled_copy(const Image& image, DeviceBox box) {
    scaling_detail::Table& t = scaling_detail::table();
    std::lock_guard lock(t.lock);
    const auto it = t.entries.find(image.id());
    if (it == t.entries.end()) return nullptr;
    for (const auto& c : it->second.copies)
        if (c->box == box) return c;
    return nullptr;
}

bool prepare_image(const Image& image, DeviceBox box) {
    const uint32_t iw = image.width(), ih = image.height();
    if (iw == 0 || ih == 0 || box.width == 0 || box.height == 0 || box.width > max_image_side ||
        box.height > max_image_side || image.premultiplied().size() < size_t{iw} * ih)
        return false;
    if (box.width == iw && box.height == ih) return true;
    if (scaled_copy(image, box)) return true;
    auto copy = std::make_shared<ScaledCopy>();
    copy->box = box;
    try {
        copy->pixels.assign(size_t{box.width} * box.height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    cairo_surface_t* dst = scaling_detail::pixel_source(copy->pixels, box.width, box.height);
    cairo_surface_t* src = scaling_detail::pixel_source(image.premultiplied(), iw, ih);
    cairo_t* cr = cairo_create(dst);
    // Onto a clear copy the source operator gives what painting over would, with less work.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    scaling_detail::resample_into_box(cr, src, iw, ih, box);
    cairo_paint(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    scaling_detail::drop_source(src);
    scaling_detail::drop_source(dst);
    if (!ok) return false;

    scaling_detail::Table& t = scaling_detail::table();
    std::lock_guard lock(t.lock);
    scaling_detail::Entry& e = t.entries[image.id()];
    std::erase_if(e.copies, [&](const auto& c) { return c->box == box; });
    if (e.copies.size() >= scaling_detail::kCopiesPerPicture) e.copies.erase(e.copies.begin());
    e.copies.push_back(std::move(copy));
    std::erase(e.asked, box);
    e.touched = t.frames;
    return true;
}

std::vector<Resampled> take_resampled_images() {
    scaling_detail::Table& t = scaling_detail::table();
    std::lock_guard lock(t.lock);
    return std::exchange(t.resampled, {});
}

uint64_t resampled_paints() {
    scaling_detail::Table& t = scaling_detail::table();
    std::lock_guard lock(t.lock);
    return t.resampled_paints;
}

void end_image_frame() {
    scaling_detail::Table& t = scaling_detail::table();
    std::lock_guard lock(t.lock);
    ++t.frames;
    std::erase_if(t.entries, [&](const auto& e) { return t.frames - e.second.touched > scaling_detail::kKeepFrames; });
}

}  // namespace gui
