#include "media/ffmpeg.hpp"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}

#include <cmath>
#include <limits>
#include <mutex>

namespace media {

std::string MediaError::message() const {
  if (!text.empty()) return text;
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, buf, sizeof buf) < 0) return "Unknown media error " + std::to_string(code) + ".";
  return buf;
}

MediaError picture_too_large_error() {
  return MediaError{AVERROR(EINVAL),
                    "The picture is too large: sizes above 16384 × 16384 pixels can't be decoded."};
}

void ffmpeg_init_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    avdevice_register_all();
    av_log_set_level(AV_LOG_ERROR);
  });
}

FramePtr make_frame() { return FramePtr(av_frame_alloc()); }
PacketPtr make_packet() { return PacketPtr(av_packet_alloc()); }

MediaResult<FormatPtr> open_input(const std::filesystem::path& path) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (rc < 0) return fail(rc);
  FormatPtr input(raw);
  rc = avformat_find_stream_info(input.get(), nullptr);
  if (rc < 0) return fail(rc);
  return input;
}

MediaResult<FormatPtr> open_device_input(const std::string& name, const AVInputFormat* format,
                                         AVDictionary** options) {
  AVFormatContext* raw = nullptr;
  int rc = avformat_open_input(&raw, name.c_str(), format, options);
  if (options) av_dict_free(options);
  if (rc < 0) return fail(rc);
  FormatPtr input(raw);
  rc = avformat_find_stream_info(input.get(), nullptr);
  if (rc < 0) return fail(rc);
  return input;
}

MediaResult<CodecPtr> open_decoder(const AVStream* stream, int threads, int thread_type) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return fail(AVERROR_DECODER_NOT_FOUND);
  CodecPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx) return fail(AVERROR(ENOMEM));
  int rc = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
  if (rc < 0) return fail(rc);
  ctx->pkt_timebase = stream->time_base;
  if (threads > 0) ctx->thread_count = threads;
  if (thread_type != 0) ctx->thread_type = thread_type;
  rc = avcodec_open2(ctx.get(), codec, nullptr);
  if (rc < 0) return fail(rc);
  return ctx;
}

int display_rotation(const uint8_t* matrix, size_t size) {
  if (!matrix || size < 36) return 0;
  double a = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(a)) return 0;
  double r = -std::round(a);
  int32_t ri;
  if (r >= 2147483647.0) ri = std::numeric_limits<int32_t>::max();
  else if (r <= -2147483648.0) ri = std::numeric_limits<int32_t>::min();
  else ri = static_cast<int32_t>(r);
  int m = ri % 360;
  if (m < 0) m += 360;
  return m;
}

int stream_rotation(const AVStream* stream) {
#if LIBAVFORMAT_VERSION_MAJOR >= 61
  const AVPacketSideData* sd = av_packet_side_data_get(stream->codecpar->coded_side_data,
                                                       stream->codecpar->nb_coded_side_data,
                                                       AV_PKT_DATA_DISPLAYMATRIX);
  if (!sd) return 0;
  return display_rotation(sd->data, sd->size);
#else
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  return display_rotation(data, size);
#endif
}

int64_t saturate_i64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

double round_half_away(double v) { return std::round(v); }

double start_offset_of(const AVFormatContext* input) {
  if (input->start_time == AV_NOPTS_VALUE || input->start_time <= 0) return 0.0;
  return double(input->start_time) / 1000000.0;
}

}  // namespace media
