#pragma once
// The picture type handed between decoding, compositing, preview and export, and small
// picture-size rules.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace media {

// Allocator that leaves new bytes uninitialised: frames are always fully written by their
// producer, so zero-filling megabytes per frame would be wasted work.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A picture's bytes. Copies are one block: a vector of an allocator other than std::allocator copies
// element by element through it, which left a picture's copy byte by byte (about a millisecond for a
// stage-sized picture).
struct Bytes : std::vector<uint8_t, DefaultInitAllocator<uint8_t>> {
    using Base = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;
    using Base::Base;
    Bytes() = default;
    Bytes(const Bytes& other) : Base() { copy_from(other); }
    Bytes(Bytes&&) noexcept = default;
    Bytes& operator=(const Bytes& other) {
        if (this != &other) copy_from(other);
        return *this;
    }
    Bytes& operator=(Bytes&&) noexcept = default;
    ~Bytes() = default;

private:
    void copy_from(const Bytes& other) {
        Base::clear();  // nothing of the old bytes is moved when room must grow
        Base::resize(other.size());
        if (!other.empty()) std::memcpy(Base::data(), other.data(), other.size());
    }
};

// One picture: width × height pixels, rows top to bottom without padding, bytes blue, green,
// red, alpha (straight alpha). `time` is seconds on the source's own timeline.
struct BgraFrame {
    Bytes data;
    uint32_t width = 0;
    uint32_t height = 0;
    double time = 0.0;

    [[nodiscard]] size_t expected_size() const { return size_t(width) * height * 4; }
    [[nodiscard]] bool is_valid() const { return data.size() == expected_size(); }
};
using RgbaFrame = BgraFrame;

struct FrameSize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

// Fits width × height into the box keeping its shape, even sides of at least 2; never enlarges
// unless `upscale` is set.
[[nodiscard]] FrameSize fit_even_size(uint32_t width, uint32_t height, uint32_t box_width, uint32_t box_height,
                                      bool upscale);

// Whether an FFmpeg input format name is a still-picture demuxer ("image2…" or "…_pipe").
[[nodiscard]] bool is_still_image_format(std::string_view name);

// Turns a packed 4-byte picture clockwise by 90, 180 or 270 degrees; other values return it as is.
[[nodiscard]] BgraFrame rotate_picture(BgraFrame picture, int rotation);

}  // namespace media
