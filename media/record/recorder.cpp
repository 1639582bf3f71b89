#include "media/record/recorder.hpp"

#include "media/export/encoder.hpp"
#include "media/export/writer.hpp"
#include "media/scale.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace media {

namespace recorder_detail {

constexpr AVRational kTimeBase{1, 30};

// W × scale, clamped to the u32 range, truncated and rounded down to even.
std::uint32_t scaled_even_side(double side, double scale) {
  const double v = std::clamp(side * scale, 0.0, 4294967295.0);
  return std::uint32_t(v) & ~std::uint32_t(1);
}

}  // namespace recorder_detail

OutputSize screen_output_size(int width, int height) {
  const double w = double(width);
  const double h = double(height);
  const double scale = std::min(1920.0 / w, 1.0);
  return {recorder_detail::scaled_even_side(w, scale), recorder_detail::scaled_even_side(h, scale)};
}

OutputSize camera_output_size(int width, int height) {
  const double w = double(width < 3 ? 2 : width);
  const double h = double(height < 3 ? 2 : height);
  const double scale = std::min({1280.0 / w, 720.0 / h, 1.0});
  OutputSize out{recorder_detail::scaled_even_side(w, scale), recorder_detail::scaled_even_side(h, scale)};
  if (out.width < 3) out.width = 2;
  if (out.height < 3) out.height = 2;
  return out;
}

std::int64_t recording_tick(double seconds) { return saturate_i64(std::round(seconds * 30.0)); }

std::expected<void, std::string> run_capture(const CaptureSource& source, const std::filesystem::path& path,
                                             const std::atomic<bool>& stop,
                                             const base::Sender<StartSignal>& started) {
  auto refuse = [&](std::string text) -> std::expected<void, std::string> {
    (void)started.send(std::unexpected(text));
    return std::unexpected(std::move(text));
  };

  auto input_r = source.open();
  if (!input_r) return refuse(input_r.error());
  FormatPtr input = std::move(*input_r);
  const int stream_index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream_index < 0) return refuse(source.no_stream_text);
  auto decoder_r = open_decoder(input->streams[stream_index]);
  if (!decoder_r) return refuse(decoder_r.error().message());
  CodecPtr decoder = std::move(*decoder_r);
  FramePtr picture = make_frame();
  PacketPtr packet = make_packet();
  if (!picture || !packet) return refuse(media_error(AVERROR(ENOMEM)).message());
  auto output_r = open_output_file(path);
  if (!output_r) return refuse(output_r.error().message());
  OutputPtr output = std::move(*output_r);

  const OutputSize size = source.output_size(decoder->width, decoder->height);
  auto video_r = open_video_encoder(output.get(), size.width, size.height, 30, 1, kCodecH264, std::nullopt, 60,
                                    std::nullopt);
  if (!video_r) return refuse(fmt::format("No video encoder: {}", video_r.error().message()));
  VideoOutput video = std::move(*video_r);
  {
    AVDictionary* raw = nullptr;
    av_dict_set(&raw, "movflags", "+faststart", 0);
    const int rc = avformat_write_header(output.get(), &raw);
    av_dict_free(&raw);
    if (rc < 0) return refuse(media_error(rc).message());
  }

  RecordClock::time_point start = RecordClock::now();
  bool signalled = !source.start_at_first_picture;
  if (signalled) (void)started.send(start);

  // A scaler that can't be made only matters once there is a picture to convert.
  MediaResult<FrameScaler> scalers = new_scaler_pair();
  AVCodecContext* encoder = video.encoder.get();
  AVFrame* coded = video.encoder_frame.get();
  std::int64_t last_tick = -1;

  auto encode_picture = [&](const AVFrame* src) -> MediaResult<void> {
    const RecordClock::time_point now = RecordClock::now();
    if (!signalled) {
      start = now;
      signalled = true;
      (void)started.send(start);
    }
    const std::int64_t tick = recording_tick(std::chrono::duration<double>(now - start).count());
    // Pictures arriving faster than 30 a second share a tick: the first one wins.
    if (tick <= last_tick) return {};
    if (!scalers) return std::unexpected(scalers.error());
    int rc = av_frame_make_writable(coded);
    if (rc < 0) return fail(rc);
    auto scaled = scale_frame(scalers->main, coded, src);
    if (!scaled) return scaled;
    coded->pts = tick;
    rc = avcodec_send_frame(encoder, coded);
    if (rc < 0) return fail(rc);
    auto written = encode_and_write(encoder, video.stream_index, recorder_detail::kTimeBase, output.get());
    if (!written) return written;
    last_tick = tick;
    return {};
  };

  std::optional<std::string> loop_error;
  while (!stop.load()) {
    const int rc = av_read_frame(input.get(), packet.get());
    if (rc == AVERROR(EAGAIN)) {
      if (source.again_pause.count() > 0) std::this_thread::sleep_for(source.again_pause);
      continue;
    }
    if (rc < 0) {
      loop_error = media_error(rc).message();
      break;
    }
    if (packet->stream_index == stream_index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
      while (avcodec_receive_frame(decoder.get(), picture.get()) >= 0) {
        if (source.on_picture) source.on_picture(picture.get());
        auto encoded = encode_picture(picture.get());
        av_frame_unref(picture.get());
        if (!encoded) {
          loop_error = encoded.error().message();
          break;
        }
      }
    }
    av_packet_unref(packet.get());
    if (loop_error) break;
  }

  // The input ended before its first picture: the starter still gets its one signal.
  if (!signalled) (void)started.send(std::unexpected(loop_error.value_or(source.no_stream_text)));
  // Finish the file whatever ended the loop, so what was recorded stays playable.
  std::optional<std::string> flush_error;
  const int eof = avcodec_send_frame(encoder, nullptr);
  if (eof < 0 && eof != AVERROR_EOF) flush_error = media_error(eof).message();
  auto flushed = encode_and_write(encoder, video.stream_index, recorder_detail::kTimeBase, output.get());
  if (!flushed && !flush_error) flush_error = flushed.error().message();
  const int trailer = av_write_trailer(output.get());
  std::optional<std::string> error = loop_error ? loop_error : flush_error;
  if (!error && trailer < 0) error = media_error(trailer).message();
  if (error) return std::unexpected(*error);
  return {};
}

CaptureRecorder::CaptureRecorder(std::filesystem::path path, StartTexts texts)
    : path_(std::move(path)), texts_(std::move(texts)) {}

CaptureRecorder::~CaptureRecorder() {
  state_->stop.store(true);
  if (thread_.joinable()) thread_.join();
}

std::expected<void, std::string> CaptureRecorder::launch(CaptureRecorder& recorder, CaptureBody body) {
  ffmpeg_init_once();
  if (recorder.path_.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(recorder.path_.parent_path(), ec);
    if (ec) return std::unexpected(ec.message());
  }
  auto [sender, receiver] = base::Channel<StartSignal>::unbounded();
  auto thread = base::spawn_named(
      recorder.texts_.thread_name,
      [state = recorder.state_, body = std::move(body), sender = std::move(sender)]() mutable {
        // The starter learns of a thread that ends without a signal when this sender goes away.
        base::Sender<StartSignal> signal = std::move(sender);
        try {
          auto outcome = body(state->stop, signal);
          if (!outcome) state->error = std::move(outcome.error());
        } catch (...) {
          state->crashed = true;
        }
        signal.reset();
        state->ended.store(true);
      });
  if (!thread) return std::unexpected(thread.error());
  recorder.thread_ = std::move(*thread);
  recorder.owns_thread_.store(true);

  std::optional<StartSignal> signal = receiver.recv();
  if (signal && signal->has_value()) {
    recorder.started_ = **signal;
    return {};
  }
  if (signal) return std::unexpected(signal->error());
  recorder.thread_.join();
  recorder.owns_thread_.store(false);
  if (!recorder.state_->crashed && recorder.state_->error) return std::unexpected(*recorder.state_->error);
  return std::unexpected(recorder.texts_.stopped);
}

std::optional<CameraFrame> CaptureRecorder::preview_frame(std::uint64_t) const { return std::nullopt; }

double CaptureRecorder::elapsed_seconds() const {
  return std::chrono::duration<double>(RecordClock::now() - started_).count();
}

bool CaptureRecorder::has_stopped() const { return owns_thread_.load() && state_->ended.load(); }

std::expected<RecordedFile, std::string> CaptureRecorder::stop() {
  state_->stop.store(true);
  if (!thread_.joinable()) return RecordedFile{path_, std::nullopt};
  thread_.join();
  owns_thread_.store(false);
  if (state_->crashed) return std::unexpected(texts_.crashed);
  if (state_->error) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path_, ec);
    if (!ec && bytes > 0) return RecordedFile{path_, *state_->error};
    return std::unexpected(*state_->error);
  }
  return RecordedFile{path_, std::nullopt};
}

}  // namespace media
