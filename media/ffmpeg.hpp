#pragma once
// Thin ownership wrappers over FFmpeg objects, the media error value and the one-time set-up.
// Written against FFmpeg 5.1 (Debian 12); newer-only calls sit behind version checks.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace media {

// The error value of every media operation: an FFmpeg error code kept as FFmpeg returns it.
// `text` carries our own sentence for refusals that have no FFmpeg wording (oversized pictures).
struct MediaError {
    int code = 0;
    std::string text;
    [[nodiscard]] std::string message() const;
    bool operator==(const MediaError& o) const { return code == o.code; }
};

template <class T>
using MediaResult = std::expected<T, MediaError>;

[[nodiscard]] inline MediaError media_error(int code) { return MediaError{code, {}}; }
[[nodiscard]] inline std::unexpected<MediaError> fail(int code) { return std::unexpected(media_error(code)); }

// Largest picture side we ever allocate for a request: larger asks are refused with a sentence.
inline constexpr uint32_t kMaxPictureSide = 16384;
[[nodiscard]] MediaError picture_too_large_error();

// Opens FFmpeg (it is not loaded at start) and sets its log level to errors only; runs once per process,
// callers arriving meanwhile wait until it is done. The error, in a sentence, is a library that could not
// be opened: what reads or writes media asks this first. The capture devices are registered by the
// first recording that asks for them (device_inputs), so opening a file never loads their libraries.
MediaResult<void> ffmpeg_init_once();

// A count of the errors the library logs while one source is read: its demuxer's and its decoder's
// (the decoder's own threads included), many of which it reports in no other way (a damaged stretch
// skipped, a picture concealed). The counter lives in a table of the program's, so a context that
// logs while it closes never reaches freed memory; a reader keeps one and may be moved.
class LoggedErrors {
public:
    LoggedErrors();
    ~LoggedErrors();
    LoggedErrors(LoggedErrors&& other) noexcept;
    LoggedErrors& operator=(LoggedErrors&& other) noexcept;
    LoggedErrors(const LoggedErrors&) = delete;
    LoggedErrors& operator=(const LoggedErrors&) = delete;

    [[nodiscard]] uint64_t count() const;
    // Counts what is logged at error level for `input` and `decoder` (either may be null) here.
    // Needs ffmpeg_init_once.
    void watch(AVFormatContext* input, AVCodecContext* decoder) const;

private:
    uint32_t slot_ = 0;  // 0: none (the table was full)
};

struct FormatCloser {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecFreer {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrFreer {
    void operator()(SwrContext* p) const { swr_free(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFreer>;

[[nodiscard]] FramePtr make_frame();
[[nodiscard]] PacketPtr make_packet();

// The one way a user's file reaches FFmpeg. Only a regular file (links followed) is accepted, so a
// FIFO, a folder or a device never blocks a probe; it is named to FFmpeg as "file:" plus its
// absolute path, so a name that looks like a URL or another protocol is just a missing file. The
// answer is that URL; the error is ENOENT for a missing file, or a sentence.
[[nodiscard]] MediaResult<std::string> user_file_url(const std::filesystem::path& path);

class LoggedErrors;

// Opens a user's media file: user_file_url, FFmpeg confined to the "file" protocol, and playlist or
// list formats (hls, dash, concat and the like, which open further files or addresses of their own)
// refused; then avformat_find_stream_info. The half-opened input is closed on failure. `watch`, when
// given, counts what the demuxer logs from the start, its reading ahead to find the streams included.
// A later opening of a version of a file opened before (the same device, inode, size and times) is
// handed what that opening's pass found, where the demuxer's results are whole without it (mov/mp4),
// and skips the pass: the same streams, parameters, rates, times and packets.
//
// `need` says what the caller reads. An opening that decodes the pictures itself and reads only the
// streams' sizes, times and rates (StreamInfo::for_decoding) skips the pass where the header already
// says all of that: a mov/mp4 header makes every stream and gives each packet both its times from the
// file's index, and the pass would only decode the first pictures to learn what the caller's own
// decoder learns from them. Such an opening leaves the pixel and sample formats and the like unset
// and is not handed on.
enum class StreamInfo { whole, for_decoding };
[[nodiscard]] MediaResult<FormatPtr> open_input(const std::filesystem::path& path, const LoggedErrors* watch = nullptr,
                                                StreamInfo need = StreamInfo::whole);

// Whether an opening of the file as it is now would be handed what an opening before found.
[[nodiscard]] bool stream_info_known(const std::filesystem::path& path);
// Forgets what openings found, so that each file's next opening reads it afresh.
void forget_stream_info();

// Whether the demuxer `name` (FFmpeg's comma-separated names) reads other files or addresses named
// inside the file.
[[nodiscard]] bool is_list_format(std::string_view name);

// Opens a capture device input (a screen or a camera) by name with the given input format and
// options, and reads its stream information. The options are consumed (freed, whatever is left).
[[nodiscard]] MediaResult<FormatPtr> open_device_input(const std::string& name, const AVInputFormat* format,
                                                       AVDictionary** options);

// A decoder for the stream's codec parameters, opened. threads 0 keeps FFmpeg's default.
[[nodiscard]] MediaResult<CodecPtr> open_decoder(const AVStream* stream, int threads = 0, int thread_type = 0);

// Clockwise display rotation 0..359 from a display matrix (nine 32-bit entries); 0 when the
// data is shorter than 36 bytes, missing or its angle is not a number.
[[nodiscard]] int display_rotation(const uint8_t* matrix, size_t size);
// The display rotation of a stream's side data.
[[nodiscard]] int stream_rotation(const AVStream* stream);

[[nodiscard]] inline double q2d(AVRational r) { return r.den == 0 ? 0.0 : double(r.num) / double(r.den); }
// Float to signed 64-bit, saturating; NaN gives 0.
[[nodiscard]] int64_t saturate_i64(double v);
// Round half away from zero (std::round does exactly that).
[[nodiscard]] double round_half_away(double v);

// Seconds of the input's start time when set and positive, else 0.
[[nodiscard]] double start_offset_of(const AVFormatContext* input);

}  // namespace media
