#include "media/audio_packets.hpp"

namespace media {

bool drain_audio_packets(AVFormatContext* output, AVCodecContext* encoder, const AVStream* stream) {
    PacketPtr packet = make_packet();
    if (!packet) return false;
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet.get());
        // Only these mean "no more for now"; any other code is the encoder failing.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        if (av_interleaved_write_frame(output, packet.get()) < 0) {
            av_packet_unref(packet.get());
            return false;
        }
    }
}

}  // namespace media
