#pragma once
// Turns one video or picture file into BgraFrames of a chosen size: random access by time,
// in-order reading and small fitted pictures. Decoder state is kept between requests so that a
// request a little after the previous one decodes forward instead of seeking, and a short queue
// of converted frames serves a caller stepping backwards.
//
// A reader belongs to one thread at a time; it may be moved between threads whole.
#include "media/convert.hpp"
#include "media/ffmpeg.hpp"
#include "media/frame.hpp"
#include "media/scale.hpp"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace media {

// The part of the source a caller wants and the size to make of it.
struct SourceCrop {
    CropRect rect;
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const SourceCrop&) const = default;
};

// A video reader's decoder threads: one for small pictures, else up to four, no more than the
// processors the program may use.
[[nodiscard]] int decoder_thread_count(int width, int height);

// The decoder threads that keep a clip's rate by need: as many as give each thread no more of the time a
// picture is shown than one thread may take alone, at most `most` (1 when one thread keeps up, or
// when the cost or the picture's time is not known).
[[nodiscard]] int threads_by_need(double cost_per_picture, double picture_duration, int most);

// How a reader chooses its decoder's threads.
enum class DecodeThreads {
    // decoder_thread_count's: work that wants each picture as soon as it can have it (an export).
    by_size,
    // One thread while one decodes each picture in a small share of the time the picture is shown,
    // as playback needs (frame threads cost processor time that one thread does not); from the next
    // key frame on, threads_by_need's frame threads (no more than decoder_thread_count's) once one
    // thread takes more.
    by_need,
};

class VideoReader {
public:
    [[nodiscard]] static MediaResult<VideoReader> open(const std::filesystem::path& path, uint32_t box_width,
                                                       uint32_t box_height,
                                                       DecodeThreads threads = DecodeThreads::by_size);
    [[nodiscard]] static MediaResult<VideoReader> open_str(const std::string& path, uint32_t box_width,
                                                           uint32_t box_height) {
        return open(std::filesystem::path(path), box_width, box_height);
    }
    [[nodiscard]] static MediaResult<VideoReader> open_at_size(const std::filesystem::path& path, uint32_t box_width,
                                                               uint32_t box_height) {
        return open(path, box_width, box_height);
    }

    VideoReader(VideoReader&&) noexcept = default;
    VideoReader& operator=(VideoReader&&) noexcept = default;
    ~VideoReader();

    // Frames may be enlarged to fill the box; empties the frame queue.
    void allow_upscale(bool flag);
    // The size frame_at produces (the crop's size when a crop is set).
    [[nodiscard]] FrameSize output_size() const;

    // The frame shown at time t, upright, at the output size; past the end the last frame.
    [[nodiscard]] MediaResult<BgraFrame> frame_at(double t);
    // As frame_at, fitted into a smaller box when that is cheaper.
    [[nodiscard]] MediaResult<BgraFrame> frame_at_fitted(double t, uint32_t box_width, uint32_t box_height);
    // The next frame in decoding order; none at the end of the file.
    [[nodiscard]] MediaResult<std::optional<BgraFrame>> take_frame();
    // Brings the reader to time t without converting: (a frame is held, its time).
    [[nodiscard]] std::pair<bool, double> decode_to(double t);

    // Called before each packet is read. Background work waits there while the person plays or scrubs,
    // so a picture far past its key frame does not hold the processor for its whole decode.
    void set_pause_point(std::function<void()> pause) { pause_ = std::move(pause); }

    // A part of the source to cut out and the size to make of it (none: whole picture at the
    // output size). A different crop empties the frame queue.
    void set_crop(std::optional<SourceCrop> crop);
    [[nodiscard]] const std::optional<SourceCrop>& crop() const { return crop_; }

    // The decoded frame held after decode_to / frame_at (null when none), and its time.
    [[nodiscard]] const AVFrame* held_frame() const { return current_ ? current_->frame.get() : nullptr; }
    [[nodiscard]] double held_time() const { return current_ ? current_->time : 0.0; }
    // The time of the frame after the held one, already decoded (none at the end of the file or
    // before anything was decoded): the held frame is shown until then.
    [[nodiscard]] std::optional<double> next_time() const {
        if (next_) return next_->time;
        return std::nullopt;
    }
    // Whether the held frame was read with errors: FFmpeg reported one while it or a frame it may
    // build on was read (from the first error up to the next key frame that decodes cleanly), or the
    // decoder marked it damaged.
    [[nodiscard]] bool held_damaged() const { return current_ && current_->damaged; }
    // The errors FFmpeg reported while this reader read its file: the calls that failed, the frames
    // marked damaged and what the demuxer and decoder logged.
    [[nodiscard]] uint64_t read_errors() const { return errors_ + logged_.count(); }
    [[nodiscard]] int rotation() const { return rotation_; }
    [[nodiscard]] bool is_still() const { return still_; }
    [[nodiscard]] bool is_tiled() const { return tiled_.has_value(); }
    [[nodiscard]] double frame_duration() const { return frame_duration_; }
    // The decoder's picture size, upright (sides swapped for 90/270).
    [[nodiscard]] FrameSize decoded_size() const;

    // Whether bringing the reader from the held frame to time t goes through a seek (t lies behind it,
    // or a key frame lies between): then decoding on towards t frame by frame costs more than the seek
    // and the frames after its key frame. False when nothing is held yet.
    [[nodiscard]] bool seeks_to_reach(double t) const;

    // Diagnostics: how many frames were decoded.
    [[nodiscard]] uint64_t frames_decoded() const { return frames_decoded_; }

private:
    friend struct TestProbe;
    struct Held {
        double time = 0;
        FramePtr frame;
        bool damaged = false;
    };
    enum class Fallback { stream, byte, reopen };

    VideoReader() = default;

    [[nodiscard]] MediaResult<std::optional<Held>> decode_next();
    [[nodiscard]] MediaResult<std::optional<Held>> decode_one();
    [[nodiscard]] int receive_frame(AVFrame* frame);
    [[nodiscard]] int receive_decoded(AVFrame* frame);
    void weigh_decode(double seconds);
    [[nodiscard]] MediaResult<void> steer_to_frame_threads();
    [[nodiscard]] MediaResult<void> start_frame_threads();
    [[nodiscard]] MediaResult<void> decode_until(double t);
    [[nodiscard]] MediaResult<void> seek(double t);
    [[nodiscard]] MediaResult<void> seek_fallback(Fallback mode, double t);
    [[nodiscard]] MediaResult<void> position_at(double t);
    [[nodiscard]] bool needs_seek(double t) const;
    [[nodiscard]] MediaResult<BgraFrame> convert_held();
    [[nodiscard]] std::optional<BgraFrame> queued_frame_at(double t) const;
    [[nodiscard]] MediaResult<BgraFrame> tiled_frame() const;
    void after_reposition(bool first_pending);
    [[nodiscard]] bool held_is_first() const;

    std::filesystem::path path_;
    LoggedErrors logged_;  // before the contexts, which may log as they close
    FormatPtr input_;
    int stream_ = -1;
    CodecPtr decoder_;
    PacketPtr packet_;
    double time_base_ = 0;
    double start_offset_ = 0;
    double frame_duration_ = 1.0 / 30.0;
    int rotation_ = 0;
    uint32_t box_width_ = 2, box_height_ = 2;
    bool upscale_ = false;
    std::optional<BgraFrame> tiled_;
    bool still_ = false;
    std::optional<Held> current_;
    std::optional<Held> next_;
    bool end_ = false;
    bool nothing_read_ = true;
    bool first_pending_ = true;
    std::optional<double> first_time_;
    std::optional<double> last_asked_;
    std::optional<double> end_found_;  // the time of the file's last picture, once decoding met its end
    uint32_t backward_steps_ = 0;
    std::deque<BgraFrame> queue_;
    double queue_end_ = 0;
    std::optional<FrameScaler> main_scaler_;
    std::optional<FrameScaler> fitted_scaler_;
    std::optional<SourceCrop> crop_;
    std::function<void()> pause_;
    // Errors: those the library returned (its logged ones are counted in logged_), their total when
    // the last frame came, and whether the frames decoded now may build on a damaged one.
    uint64_t errors_ = 0;
    uint64_t errors_at_frame_ = 0;
    bool tainted_ = false;
    uint64_t seeks_ = 0;
    uint64_t frames_decoded_ = 0;
    // By need: the frame threads the picture's size allows, whether one thread is still weighed, the
    // mean processor time a picture took on it, how many were weighed, whether the frame threads are
    // to start, the key frame they start at while the one thread decodes what is shown before it, and
    // the pictures decoded but not yet given when they started.
    int frame_threads_ = 1;
    bool weighing_ = false;
    double decode_cost_ = 0;
    uint32_t decodes_weighed_ = 0;
    bool threads_wanted_ = false;
    PacketPtr switch_key_;
    std::deque<FramePtr> drained_;
    // When the frame threads start: the last picture the one thread gave, which they give again.
    int64_t last_given_ = AV_NOPTS_VALUE;
    int64_t given_before_ = AV_NOPTS_VALUE;
};

}  // namespace media
