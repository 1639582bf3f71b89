/*
 * Feeds one packet to the decoder and takes out the pictures it yields, counting refusals from
 * sending and from receiving in the same run.
 */
#include "media/record/capture_decode.hpp"

namespace media {

MediaResult<bool> CaptureDecoder::bad_packet(int code) {
    ++skipped_;
    // With a limit of 30, 29 refusals in a row are passed over and the 30th ends the capture.
    if (++bad_run_ >= bad_run_limit_) return fail(code);
    return true;
}

MediaResult<bool> CaptureDecoder::decode(const AVPacket* packet, AVFrame* picture,
                                         const std::function<bool(AVFrame*)>& each) {
    const int sent = avcodec_send_packet(decoder_, packet);
    if (sent == AVERROR_INVALIDDATA) return bad_packet(sent);
    // Every picture is taken before the next packet, so a full decoder (EAGAIN) is not met here.
    if (sent < 0 && sent != AVERROR(EAGAIN)) return fail(sent);
    for (;;) {
        const int got = avcodec_receive_frame(decoder_, picture);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got == AVERROR_INVALIDDATA) return bad_packet(got);
        if (got < 0) return fail(got);
        // One good picture ends the run, while the total of skipped packets stays.
        bad_run_ = 0;
        const bool going = each(picture);
        av_frame_unref(picture);
        if (!going) return false;
    }
}

}  // namespace media
