#include "media/ffmpeg.hpp"
#include "media/picture_caps.hpp"
#include "base/late_library.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace media {

std::string MediaError::message() const {
    if (!text.empty()) return text;
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, buf, sizeof buf) < 0) return "Unknown media error " + std::to_string(code) + ".";
    return buf;
}

MediaError picture_too_large_error() {
    return MediaError{AVERROR(EINVAL), "The picture is too large: sizes above 16384 × 16384 pixels can't be decoded."};
}

int64_t max_picture_pixels(AVCodecID codec) {
    const AVCodecDescriptor* d = avcodec_descriptor_get(codec);
    return d != nullptr && (d->props & AV_CODEC_PROP_INTRA_ONLY) != 0 ? kMaxStillPixels : kMaxVideoPixels;
}

bool picture_size_allowed(AVCodecID codec, int64_t width, int64_t height) {
    return width <= int64_t(kMaxPictureSide) && height <= int64_t(kMaxPictureSide) &&
           width * height <= max_picture_pixels(codec);
}

MediaError picture_size_refused(AVCodecID codec, int64_t width, int64_t height) {
    const bool still = max_picture_pixels(codec) == kMaxStillPixels;
    return MediaError{AVERROR(EINVAL), "Its picture is " + std::to_string(width) + " × " + std::to_string(height) +
                                           (still ? " pixels, and a picture can be at most 16384 × 16384."
                                                  : " pixels, and a video can be at most 8192 × 4352.")};
}

namespace ffmpeg_detail {

// The error counters, in chunks made once and never freed, so that a context logging while it closes
// (a decoder's threads ending) counts into a live counter whatever became of its reader. A slot given
// back is taken again by a later reader.
constexpr std::size_t kCounterChunk = 1024;
constexpr std::size_t kCounterChunks = 1024;
std::atomic<std::atomic<uint64_t>*> counter_chunks[kCounterChunks];
std::mutex counter_lock;
std::vector<uint32_t> free_counters;
uint32_t next_counter = 1;

std::atomic<uint64_t>* counter(uint32_t slot) {
    if (slot == 0) return nullptr;
    std::atomic<uint64_t>* chunk = counter_chunks[slot / kCounterChunk].load(std::memory_order_acquire);
    return chunk == nullptr ? nullptr : &chunk[slot % kCounterChunk];
}

uint32_t take_counter() {
    std::lock_guard hold(counter_lock);
    uint32_t slot = 0;
    if (!free_counters.empty()) {
        slot = free_counters.back();
        free_counters.pop_back();
    } else if (next_counter < kCounterChunk * kCounterChunks) {
        slot = next_counter++;
        std::atomic<std::atomic<uint64_t>*>& chunk = counter_chunks[slot / kCounterChunk];
        if (chunk.load(std::memory_order_relaxed) == nullptr)
            chunk.store(new std::atomic<uint64_t>[kCounterChunk](), std::memory_order_release);
    }
    if (std::atomic<uint64_t>* c = counter(slot)) c->store(0);
    return slot;
}

void give_counter(uint32_t slot) {
    if (slot == 0) return;
    std::lock_guard hold(counter_lock);
    free_counters.push_back(slot);
}

// The library's log, as its default prints it, with each error counted for the source it belongs to:
// a demuxer logs with its format context, a decoder with its codec context or, when it decodes on
// threads of its own, with copies of it that carry the same user data.
void log_counting_errors(void* avcl, int level, const char* format, va_list args) {
    if (level <= AV_LOG_ERROR && avcl != nullptr) {
        const AVClass* cls = *static_cast<const AVClass* const*>(avcl);
        void* tag = nullptr;
        if (cls == avcodec_get_class()) tag = static_cast<AVCodecContext*>(avcl)->opaque;
        else if (cls == avformat_get_class()) tag = static_cast<AVFormatContext*>(avcl)->opaque;
        if (std::atomic<uint64_t>* c = counter(static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(tag))))
            c->fetch_add(1, std::memory_order_relaxed);
    }
    av_log_default_callback(avcl, level, format, args);
}

}  // namespace ffmpeg_detail

LoggedErrors::LoggedErrors() : slot_(ffmpeg_detail::take_counter()) {}
LoggedErrors::~LoggedErrors() { ffmpeg_detail::give_counter(slot_); }
LoggedErrors::LoggedErrors(LoggedErrors&& other) noexcept : slot_(std::exchange(other.slot_, 0)) {}
LoggedErrors& LoggedErrors::operator=(LoggedErrors&& other) noexcept {
    if (this != &other) {
        ffmpeg_detail::give_counter(slot_);
        slot_ = std::exchange(other.slot_, 0);
    }
    return *this;
}

uint64_t LoggedErrors::count() const {
    const std::atomic<uint64_t>* c = ffmpeg_detail::counter(slot_);
    return c == nullptr ? 0 : c->load(std::memory_order_relaxed);
}

void LoggedErrors::watch(AVFormatContext* input, AVCodecContext* decoder) const {
    void* tag = reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot_));
    if (input != nullptr) input->opaque = tag;
    if (decoder != nullptr) decoder->opaque = tag;
}

// The functions that stand for FFmpeg's (media/CMakeLists.txt).
extern "C" const base::LateImports late_ffmpeg_imports;

MediaResult<void> ffmpeg_init_once() {
    if (const auto& libraries = base::open_late_imports(late_ffmpeg_imports); !libraries)
        return std::unexpected(MediaError{AVERROR(ENOSYS), "The video libraries could not be opened (" +
                                                               libraries.error() +
                                                               "), so no video, picture or sound file can be read."});
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(ffmpeg_detail::log_counting_errors);
    });
    return {};
}

FramePtr make_frame() { return FramePtr(av_frame_alloc()); }
PacketPtr make_packet() { return PacketPtr(av_packet_alloc()); }

MediaResult<std::string> user_file_url(const std::filesystem::path& path) {
    if (path.empty()) return fail(AVERROR(ENOENT));
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    if (ec) return fail(AVERROR(ENOENT));
    struct stat st {};
    if (::stat(whole.c_str(), &st) != 0) return fail(AVERROR(errno != 0 ? errno : ENOENT));
    if (!S_ISREG(st.st_mode)) {
        return std::unexpected(
            MediaError{AVERROR(EINVAL), S_ISDIR(st.st_mode) ? "This is a folder, not a media file."
                                                            : "This is not an ordinary file, so it can't be opened."});
    }
    return "file:" + whole.string();
}

bool is_list_format(std::string_view name) {
    // Each of these reads a list of further files, segments or network addresses.
    static constexpr std::string_view refused[] = {"hls",
                                                   "applehttp",
                                                   "dash",
                                                   "concat",
                                                   "imf",
                                                   "sdp",
                                                   "rtp",
                                                   "rtsp",
                                                   "mpd",
                                                   "ffconcat",
                                                   "avisynth",
                                                   "vapoursynth",
                                                   "webm_dash_manifest"};
    while (!name.empty()) {
        const size_t comma = name.find(',');
        const std::string_view one = name.substr(0, comma);
        for (std::string_view r : refused)
            if (one == r) return true;
        if (comma == std::string_view::npos) break;
        name.remove_prefix(comma + 1);
    }
    return false;
}

namespace ffmpeg_detail {

// One version of a file: a file written again, moved over, truncated or touched is another.
struct FileVersion {
    std::filesystem::path path;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    struct timespec ctime {};

    static FileVersion of(const std::filesystem::path& path, const struct stat& st) {
        return FileVersion{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    [[nodiscard]] bool same(const std::filesystem::path& p, const struct stat& st) const {
        return dev == st.st_dev && ino == st.st_ino && size == st.st_size && mtime.tv_sec == st.st_mtim.tv_sec &&
               mtime.tv_nsec == st.st_mtim.tv_nsec && ctime.tv_sec == st.st_ctim.tv_sec &&
               ctime.tv_nsec == st.st_ctim.tv_nsec && path == p;
    }
};

// Files whose bytes the demuxers refused, by what the file was then. The same bytes are refused
// the same way, and each try has the library log its complaint again ("moov atom not found" once
// per layer, sound and mixing block of an export): the answer is given again without asking. A file
// that changed in any way is tried afresh; a failure the system gave (no memory, a read error) is
// never remembered.
struct Refused {
    FileVersion version;
    MediaError error;
};

std::mutex refused_lock;
std::deque<Refused> refused;  // newest last, at most 256
// Paths being opened now. A second open of the same path waits for the first one's answer, so that
// threads opening one bad file at once (an export's layers and its sound) have it refused once.
std::vector<std::filesystem::path> trying;
std::condition_variable trying_done;

std::optional<MediaError> refused_before_locked(const std::filesystem::path& path, const struct stat& st) {
    for (const Refused& r : refused)
        if (r.version.same(path, st)) return r.error;
    return std::nullopt;
}

// Waits while another thread opens `path`, then gives what was refused for this version of the file,
// or none after marking the path as being opened here (OpenTurn unmarks it).
std::optional<MediaError> wait_for_turn(const std::filesystem::path& path, const struct stat& st) {
    std::unique_lock hold(refused_lock);
    trying_done.wait(hold, [&] { return std::find(trying.begin(), trying.end(), path) == trying.end(); });
    if (auto before = refused_before_locked(path, st)) return before;
    trying.push_back(path);
    return std::nullopt;
}

// Ends this thread's open of a path marked by wait_for_turn, and lets the next open of it go on.
class OpenTurn {
public:
    explicit OpenTurn(std::filesystem::path path) : path_(std::move(path)) {}
    OpenTurn(const OpenTurn&) = delete;
    OpenTurn& operator=(const OpenTurn&) = delete;
    ~OpenTurn() {
        {
            std::lock_guard hold(refused_lock);
            if (auto it = std::find(trying.begin(), trying.end(), path_); it != trying.end()) trying.erase(it);
        }
        trying_done.notify_all();
    }

private:
    std::filesystem::path path_;
};

MediaResult<FormatPtr> remember_refusal(const std::filesystem::path& path, const struct stat& st, MediaError error) {
    if (error.code == AVERROR_INVALIDDATA) {
        std::lock_guard hold(refused_lock);
        if (refused.size() >= 256) refused.pop_front();
        refused.push_back(Refused{FileVersion::of(path, st), error});
    }
    return std::unexpected(std::move(error));
}

// What a stream-information pass learnt of one version of a file, handed to its later openings so
// that they skip the pass: the stage's decoder, its key-frame index, the media reading, the
// filmstrips and the export each open the same file, and for H.264 the pass decodes several pictures
// on one thread. Only the mov/mp4 demuxer's results are kept. Its packets all carry both their times
// from the file's own index, and it makes every stream while it reads the header, so what the pass
// leaves is whole in the values below. Matroska is left out: its packets carry no decode times, and
// FFmpeg derives them from what the pass decoded.
struct KnownStream {
    AVMediaType header_type = AVMEDIA_TYPE_UNKNOWN;  // as the header gave it, to tell the file reads the same
    AVCodecID header_codec = AV_CODEC_ID_NONE;
    std::unique_ptr<AVCodecParameters, void (*)(AVCodecParameters*)> par{nullptr, nullptr};
    AVRational avg_frame_rate{0, 1}, r_frame_rate{0, 1}, sample_aspect_ratio{0, 1};
    int64_t start_time = AV_NOPTS_VALUE, duration = AV_NOPTS_VALUE, nb_frames = 0;
    int disposition = 0;
#if LIBAVFORMAT_VERSION_MAJOR < 61
    std::vector<std::pair<AVPacketSideDataType, std::vector<uint8_t>>> side_data;
#endif
};

struct KnownFile {
    FileVersion version;
    std::vector<KnownStream> streams;
    int64_t start_time = AV_NOPTS_VALUE, duration = AV_NOPTS_VALUE, bit_rate = 0;
    AVDurationEstimationMethod estimated = AVFMT_DURATION_FROM_PTS;
};

std::mutex known_lock;
std::deque<std::shared_ptr<const KnownFile>> known_files;  // newest last, at most 32

void free_parameters(AVCodecParameters* par) { avcodec_parameters_free(&par); }

// Whether what the pass leaves of `input` is whole in KnownFile. Several streams of one kind are
// left to the pass: FFmpeg picks the best of them by how many frames the pass met.
bool handed_on_whole(const AVFormatContext* input) {
    if (input->iformat == nullptr || std::string_view(input->iformat->name) != "mov,mp4,m4a,3gp,3g2,mj2") return false;
    if ((input->ctx_flags & AVFMTCTX_NOHEADER) != 0) return false;
    int video = 0, audio = 0, subtitle = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVMediaType type = input->streams[i]->codecpar->codec_type;
        video += type == AVMEDIA_TYPE_VIDEO;
        audio += type == AVMEDIA_TYPE_AUDIO;
        subtitle += type == AVMEDIA_TYPE_SUBTITLE;
    }
    return video <= 1 && audio <= 1 && subtitle <= 1;
}

std::shared_ptr<const KnownFile> known_locked(const std::filesystem::path& path, const struct stat& st) {
    for (const auto& k : known_files)
        if (k->version.same(path, st)) return k;
    return nullptr;
}

// What the header of `input` gave: the streams' kinds and codecs, as they were before the pass.
std::vector<std::pair<AVMediaType, AVCodecID>> header_streams(const AVFormatContext* input) {
    std::vector<std::pair<AVMediaType, AVCodecID>> out;
    out.reserve(input->nb_streams);
    for (unsigned i = 0; i < input->nb_streams; ++i)
        out.emplace_back(input->streams[i]->codecpar->codec_type, input->streams[i]->codecpar->codec_id);
    return out;
}

// Keeps what the pass left of `input` for this version of the file; nothing when any part of it
// cannot be kept.
void keep_known(const std::filesystem::path& path, const struct stat& st, const AVFormatContext* input,
                const std::vector<std::pair<AVMediaType, AVCodecID>>& header) {
    if (header.size() != input->nb_streams || !handed_on_whole(input)) return;
    auto known = std::make_shared<KnownFile>();
    known->version = FileVersion::of(path, st);
    known->start_time = input->start_time;
    known->duration = input->duration;
    known->bit_rate = input->bit_rate;
    known->estimated = input->duration_estimation_method;
    known->streams.resize(input->nb_streams);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* s = input->streams[i];
        KnownStream& k = known->streams[i];
        k.header_type = header[i].first;
        k.header_codec = header[i].second;
        k.par = {avcodec_parameters_alloc(), free_parameters};
        if (!k.par || avcodec_parameters_copy(k.par.get(), s->codecpar) < 0) return;
        k.avg_frame_rate = s->avg_frame_rate;
        k.r_frame_rate = s->r_frame_rate;
        k.sample_aspect_ratio = s->sample_aspect_ratio;
        k.start_time = s->start_time;
        k.duration = s->duration;
        k.nb_frames = s->nb_frames;
        k.disposition = s->disposition;
#if LIBAVFORMAT_VERSION_MAJOR < 61
        for (int j = 0; j < s->nb_side_data; ++j) {
            const AVPacketSideData& d = s->side_data[j];
            k.side_data.emplace_back(d.type, std::vector<uint8_t>(d.data, d.data + d.size));
        }
#endif
    }
    std::lock_guard hold(known_lock);
    std::erase_if(known_files, [&](const auto& k) { return k->version.path == path; });
    if (known_files.size() >= 32) known_files.pop_front();
    known_files.push_back(std::move(known));
}

// Whether the header of `input` reads as that of the opening `known` came from did.
bool reads_as_before(const AVFormatContext* input, const KnownFile& known) {
    if (known.streams.size() != input->nb_streams || !handed_on_whole(input)) return false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* par = input->streams[i]->codecpar;
        if (par->codec_type != known.streams[i].header_type || par->codec_id != known.streams[i].header_codec)
            return false;
    }
    return true;
}

// Gives `input`, just past a header that reads as before, what the pass left then; false when there
// was no memory for it.
bool take_known(AVFormatContext* input, const KnownFile& known) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* s = input->streams[i];
        const KnownStream& k = known.streams[i];
        // The demuxer copies the parameters into its own decoding context at the first packet read,
        // so its timing guesses start from the pass's reorder depth too.
        if (avcodec_parameters_copy(s->codecpar, k.par.get()) < 0) return false;
        s->avg_frame_rate = k.avg_frame_rate;
        s->r_frame_rate = k.r_frame_rate;
        s->sample_aspect_ratio = k.sample_aspect_ratio;
        s->start_time = k.start_time;
        s->duration = k.duration;
        s->nb_frames = k.nb_frames;
        s->disposition = k.disposition;
#if LIBAVFORMAT_VERSION_MAJOR < 61
        for (const auto& [type, bytes] : k.side_data) {
            uint8_t* data = av_stream_new_side_data(s, type, bytes.size());
            if (data == nullptr) return false;
            std::copy(bytes.begin(), bytes.end(), data);
        }
#endif
    }
    input->start_time = known.start_time;
    input->duration = known.duration;
    input->bit_rate = known.bit_rate;
    input->duration_estimation_method = known.estimated;
    return true;
}

// Whether the header of `input` already gives what an opening for decoding reads: the video
// stream's size, time base and rate and every stream's start time. Then the input's start time is set
// as the pass sets it (the earliest start of the picture and sound streams, or of the others where
// those start later by less than a second or there are none).
bool header_gives_decoding(AVFormatContext* input) {
    if (!handed_on_whole(input)) return false;
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) return false;
    const AVStream* v = input->streams[video];
    if (v->codecpar->width <= 0 || v->codecpar->height <= 0 || v->time_base.num <= 0 || v->time_base.den <= 0 ||
        v->avg_frame_rate.num <= 0 || v->avg_frame_rate.den <= 0)
        return false;
    int64_t start = std::numeric_limits<int64_t>::max(), start_text = std::numeric_limits<int64_t>::max();
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* s = input->streams[i];
        if (s->start_time == AV_NOPTS_VALUE || s->time_base.den <= 0) return false;
        const int64_t at = av_rescale_q(s->start_time, s->time_base, AV_TIME_BASE_Q);
        const AVMediaType type = s->codecpar->codec_type;
        int64_t& kind = type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO ? start : start_text;
        kind = std::min(kind, at);
    }
    if (start == std::numeric_limits<int64_t>::max() ||
        (start > start_text && uint64_t(start) - uint64_t(start_text) < uint64_t(AV_TIME_BASE)))
        start = start_text;
    input->start_time = start;
    return true;
}

}  // namespace ffmpeg_detail

void forget_stream_info() {
    std::lock_guard hold(ffmpeg_detail::known_lock);
    ffmpeg_detail::known_files.clear();
}

bool stream_info_known(const std::filesystem::path& path) {
    auto url = user_file_url(path);
    struct stat st {};
    if (!url || ::stat(url->c_str() + 5, &st) != 0) return false;
    std::lock_guard hold(ffmpeg_detail::known_lock);
    return ffmpeg_detail::known_locked(path, st) != nullptr;
}

MediaResult<FormatPtr> open_input(const std::filesystem::path& path, const LoggedErrors* watch, StreamInfo need) {
    auto url = user_file_url(path);
    if (!url) return std::unexpected(url.error());
    struct stat st {};
    const bool known = ::stat(url->c_str() + 5, &st) == 0;  // past "file:"
    std::optional<ffmpeg_detail::OpenTurn> turn;
    if (known) {
        if (auto before = ffmpeg_detail::wait_for_turn(path, st)) return std::unexpected(std::move(*before));
        turn.emplace(path);
    }
    const auto refuse = [&](MediaError error) -> MediaResult<FormatPtr> {
        if (!known) return std::unexpected(std::move(error));
        return ffmpeg_detail::remember_refusal(path, st, std::move(error));
    };
    // The format is found first on a reader of our own, so a list format is refused before its header
    // reader opens anything it names.
    const AVInputFormat* format = nullptr;
    {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        AVIOContext* io = nullptr;
        int rc = avio_open2(&io, url->c_str(), AVIO_FLAG_READ, nullptr, &options);
        av_dict_free(&options);
        if (rc < 0) return fail(rc);
        rc = av_probe_input_buffer2(io, &format, url->c_str(), nullptr, 0, 0);
        avio_closep(&io);
        if (rc < 0) return refuse(MediaError{rc, {}});
    }
    if (format == nullptr) return refuse(MediaError{AVERROR_INVALIDDATA, {}});
    if (is_list_format(format->name)) {
        return refuse(MediaError{AVERROR_INVALIDDATA,
                                 "This file is a playlist or a list of other files; open the media itself."});
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) return fail(AVERROR(ENOMEM));
    if (watch != nullptr) watch->watch(raw, nullptr);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&raw, url->c_str(), format, &options);
    av_dict_free(&options);
    if (rc < 0) return refuse(MediaError{rc, {}});
    FormatPtr input(raw);
    if (known) {
        std::shared_ptr<const ffmpeg_detail::KnownFile> before;
        {
            std::lock_guard hold(ffmpeg_detail::known_lock);
            before = ffmpeg_detail::known_locked(path, st);
        }
        if (before && ffmpeg_detail::reads_as_before(input.get(), *before)) {
            if (!ffmpeg_detail::take_known(input.get(), *before)) return fail(AVERROR(ENOMEM));
            return input;
        }
    }
    if (need == StreamInfo::for_decoding && ffmpeg_detail::header_gives_decoding(input.get())) return input;
    const auto header = ffmpeg_detail::header_streams(input.get());
    // What the pass logs is counted even where the caller counts nothing: a pass that met damage is
    // not handed on, so each later opening meets it and counts it again.
    LoggedErrors own;
    const LoggedErrors* counting = watch != nullptr ? watch : &own;
    if (watch == nullptr) own.watch(input.get(), nullptr);
    const uint64_t logged_before = counting->count();
    // The decoders that look at the first frames are capped too: a header claiming a huge picture
    // fails there before any frame of that size is made.
    std::vector<AVDictionary*> decoder_options(input->nb_streams, nullptr);
    for (unsigned i = 0; i < input->nb_streams; ++i)
        av_dict_set_int(&decoder_options[i], "max_pixels", max_picture_pixels(input->streams[i]->codecpar->codec_id),
                        0);
    rc = avformat_find_stream_info(input.get(), decoder_options.empty() ? nullptr : decoder_options.data());
    for (AVDictionary*& d : decoder_options) av_dict_free(&d);
    if (watch == nullptr) input->opaque = nullptr;
    if (rc < 0) return refuse(MediaError{rc, {}});
    // Kept only when the file is still the version it was at the start.
    struct stat after {};
    if (known && counting->count() == logged_before && ::stat(url->c_str() + 5, &after) == 0 &&
        ffmpeg_detail::FileVersion::of(path, st).same(path, after))
        ffmpeg_detail::keep_known(path, st, input.get(), header);
    return input;
}

MediaResult<FormatPtr> open_device_input(const std::string& name, const AVInputFormat* format, AVDictionary** options) {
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
    ctx->max_pixels = max_picture_pixels(stream->codecpar->codec_id);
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
    const AVPacketSideData* sd = av_packet_side_data_get(
        stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data, AV_PKT_DATA_DISPLAYMATRIX);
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
