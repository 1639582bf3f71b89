#pragma once
// Decoding what a capture device sends. A device may send a torn picture now and then (a camera on a
// busy bus): the decoder refuses that packet as bad data, it is skipped and counted, and the capture
// goes on. A run of refused packets, or any other error of the decoder, ends the capture with its
// code, so that it is told.
#include "media/ffmpeg.hpp"

#include <cstdint>
#include <functional>

namespace media {

class CaptureDecoder {
public:
    // About a second of pictures at 30 a second.
    static constexpr int kBadRunLimit = 30;

    explicit CaptureDecoder(AVCodecContext* decoder, int bad_run_limit = kBadRunLimit)
        : decoder_(decoder), bad_run_limit_(bad_run_limit) {}

    // Sends `packet` and hands each picture it gives to `each` in `picture` (unreferenced after);
    // `each` returning false stops. Gives whether to go on, or the error that ends the capture.
    [[nodiscard]] MediaResult<bool> decode(const AVPacket* packet, AVFrame* picture,
                                           const std::function<bool(AVFrame*)>& each);
    // How many packets were skipped as bad data, and the last one's code (0 when none).
    [[nodiscard]] std::uint64_t skipped() const { return skipped_; }

private:
    // A packet refused as bad data: skipped, unless it makes the run too long.
    [[nodiscard]] MediaResult<bool> bad_packet(int code);

    AVCodecContext* decoder_;
    int bad_run_limit_;
    int bad_run_ = 0;
    std::uint64_t skipped_ = 0;
};

}  // namespace media
