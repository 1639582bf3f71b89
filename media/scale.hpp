#pragma once
// libswscale contexts that configure themselves from the frames they are given. FFmpeg 5.1's
// sws_scale_frame does not configure an unconfigured context, so each slot remembers the
// configuration it was built for and rebuilds itself when source or destination change.
#include "media/ffmpeg.hpp"

#include <cstdint>
#include <optional>

namespace media {

// libswscale's "not set" chroma position: its own default siting.
inline constexpr int kDefaultChromaPosition = -513;

struct SwsSetup {
    int src_w = 0, src_h = 0, src_fmt = -1, src_range = 0, src_space = 0;
    int dst_w = 0, dst_h = 0, dst_fmt = -1, dst_range = 0, dst_space = 0;
    int dst_h_chr_pos = kDefaultChromaPosition, dst_v_chr_pos = kDefaultChromaPosition;
    bool operator==(const SwsSetup&) const = default;
};

// The colour matrix a frame's YUV numbers are read with: its own tag; for an untagged
// limited-range frame of HD size (1280 wide or 720 high and more) BT.709, as HD video is made;
// otherwise libswscale's default, BT.601.
[[nodiscard]] AVColorSpace effective_colorspace(const AVFrame* f);

// Pictures smaller than this (1280 × 720) are decoded and scaled on one thread: one thread keeps up
// with them many times over, while more threads only add a picture's delay each after every seek
// (frame threads), wait for the slowest of them on every picture (a scaler's slices) and share the
// processors with the window's thread.
inline constexpr int64_t kFrameThreadPixels = 1280 * 720;

// One libswscale context with its flags and thread count; a conversion between two pictures smaller
// than kFrameThreadPixels runs on one thread whatever the count.
class SwsSlot {
public:
    SwsSlot(int flags, int threads) : flags_(flags), threads_(threads) {}
    SwsSlot(SwsSlot&& o) noexcept;
    SwsSlot& operator=(SwsSlot&& o) noexcept;
    SwsSlot(const SwsSlot&) = delete;
    SwsSlot& operator=(const SwsSlot&) = delete;
    ~SwsSlot();

    // Converts src into dst's size and pixel format (dst's buffers must exist). A chroma position
    // (in 1/256 of a luma pixel, libswscale's dst_h_chr_pos and dst_v_chr_pos) says where dst's
    // chroma samples sit against its luma samples.
    [[nodiscard]] MediaResult<void> scale(AVFrame* dst, const AVFrame* src, int dst_h_chr_pos = kDefaultChromaPosition,
                                          int dst_v_chr_pos = kDefaultChromaPosition);

private:
    friend struct TestProbe;
    [[nodiscard]] int threads_for(const SwsSetup& s) const;

    SwsContext* ctx_ = nullptr;
    std::optional<SwsSetup> setup_;
    int flags_;
    int threads_;
};

// The scaler of one conversion path: a main context, a second context for two-step
// conversions, and the kept intermediate frame.
struct FrameScaler {
    SwsSlot main;
    SwsSlot second;
    FramePtr intermediate;
    // 16-bit planes of the deep path, reused while the size and format stay the same: fresh
    // multi-megabyte buffers per frame cost more in page faults than the conversion itself.
    FramePtr planes;
    // The packed picture libswscale writes into (with its padding), reused the same way.
    FramePtr packed;
};
using ScalerPair = FrameScaler;

// Thread count of a scaler: max(1, min(4, processors / 2)), of the processors this process may use.
[[nodiscard]] int scaler_thread_count();

// Two bilinear contexts with the scaler thread count; AVERROR(ENOMEM) when they can't be made.
[[nodiscard]] MediaResult<FrameScaler> new_scaler_pair(int flags = SWS_BILINEAR);

// Converts src into dst with one context (the `Scaler::scale_frame` step).
[[nodiscard]] inline MediaResult<void> scale_frame(SwsSlot& slot, AVFrame* dst, const AVFrame* src) {
    return slot.scale(dst, src);
}

// Full range for JPEG-range YUV and for every RGB/grey format; limited otherwise.
[[nodiscard]] int frame_src_range(const AVFrame* f);

}  // namespace media
