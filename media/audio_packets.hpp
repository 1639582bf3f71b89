#pragma once
// Moving an audio encoder's finished packets into the output file.
#include "media/ffmpeg.hpp"

namespace media {

// Writes every packet the encoder has ready (interleaved). True when the encoder has nothing more
// to give (not ready, or end of stream); false when the encoder or writing a packet failed.
[[nodiscard]] bool drain_audio_packets(AVFormatContext* output, AVCodecContext* encoder, const AVStream* stream);

}  // namespace media
