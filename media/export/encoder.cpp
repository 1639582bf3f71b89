#include "media/export/encoder.hpp"

#include "media/ffmpeg_resources.hpp"
#include "media/probe.hpp"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <cctype>
#include <climits>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

namespace media {

std::atomic<uint64_t> encoder_probe_runs{0};

namespace {

std::mutex g_last_lock;
std::optional<std::string> g_last_name;
std::atomic<bool> g_last_gpu{false};

std::mutex g_probe_lock;  // held for the whole of each probe: one at a time
std::mutex g_cache_lock;
std::vector<std::pair<std::string, bool>> g_probe_cache;

struct EncoderAttempt {
    bool hw_encoding = false;
    bool cbr = false;
};

struct DictFreer {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

void encoder_stderr_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

AVPixelFormat encoder_pick_format(const AVCodec* codec, uint8_t kind) {
    std::vector<AVPixelFormat> preferred;
    if (kind == kCodecProRes) {
        preferred = {AV_PIX_FMT_YUV422P10LE};
    } else {
        preferred = {AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P};
    }
    if (codec->pix_fmts == nullptr) return preferred.front();
    for (AVPixelFormat want : preferred) {
        for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
            if (*p == want) return want;
        }
    }
    return AV_PIX_FMT_YUV420P;
}

FramePtr encoder_alloc_frame(AVPixelFormat fmt, uint32_t w, uint32_t h, bool full_range) {
    FramePtr f = make_frame();
    if (!f) return nullptr;
    f->format = fmt;
    f->width = int(w);
    f->height = int(h);
    if (av_frame_get_buffer(f.get(), 32) < 0) return nullptr;
    if (full_range) {
        f->color_range = AVCOL_RANGE_JPEG;
    } else {
        f->color_range = AVCOL_RANGE_MPEG;
        f->color_primaries = AVCOL_PRI_BT709;
        f->color_trc = AVCOL_TRC_BT709;
        f->colorspace = AVCOL_SPC_BT709;
    }
    return f;
}

// The processors this process may run on, when that is fewer than the machine has online: the
// affinity a person or a launcher gave the editor. None when the whole machine is allowed, or
// when the mask cannot be read (then the encoders' own defaults stand).
struct AllowedProcessors {
    cpu_set_t mask;
    int count = 0;
};

std::optional<AllowedProcessors> restricted_processors() {
    AllowedProcessors a{};
    CPU_ZERO(&a.mask);
    if (::sched_getaffinity(0, sizeof(a.mask), &a.mask) != 0) return std::nullopt;
    a.count = CPU_COUNT(&a.mask);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (a.count <= 0 || online <= 0 || a.count >= online) return std::nullopt;
    return a;
}

std::set<pid_t> process_threads() {
    std::set<pid_t> tids;
    DIR* dir = ::opendir("/proc/self/task");
    if (dir == nullptr) return tids;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] >= '0' && e->d_name[0] <= '9') tids.insert(pid_t(std::atoi(e->d_name)));
    }
    ::closedir(dir);
    return tids;
}

// The scheduler state letter of one thread ('R', 'S', ...); 0 once it has gone.
char thread_state(pid_t tid) {
    std::FILE* f = std::fopen(fmt::format("/proc/self/task/{}/stat", tid).c_str(), "r");
    if (f == nullptr) return 0;
    char buf[512] = {};
    const size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
    std::fclose(f);
    // The name in brackets may hold spaces; the state follows its closing bracket.
    const std::string_view line(buf, n);
    const auto close = line.rfind(')');
    return close == std::string_view::npos || close + 2 >= line.size() ? char(0) : line[close + 2];
}

// Whether one thread is settled within `allowed`: brought back into it if it had left it. x265 sets
// each pool and frame thread's affinity to its whole NUMA node once, as the thread starts, before
// it first sleeps; it has no setting to keep the process's mask. So a thread still inside the
// mask is settled only once it sleeps (or has gone).
bool settle_thread(pid_t tid, const cpu_set_t& allowed) {
    cpu_set_t now;
    CPU_ZERO(&now);
    if (::sched_getaffinity(tid, sizeof(now), &now) != 0) return true;
    cpu_set_t outside;
    CPU_XOR(&outside, &now, &allowed);
    CPU_AND(&outside, &outside, &now);
    if (CPU_COUNT(&outside) > 0) return ::sched_setaffinity(tid, sizeof(allowed), &allowed) == 0 || errno == ESRCH;
    const char state = thread_state(tid);
    return state == 0 || state == 'S' || state == 'Z' || state == 'X';
}

// Opens a codec so that the threads it starts stay on the processors the process is allowed.
int open_codec_on_allowed_processors(AVCodecContext* ctx, const AVCodec* codec, AVDictionary** opts) {
    const auto allowed = restricted_processors();
    if (!allowed) return avcodec_open2(ctx, codec, opts);
    const std::set<pid_t> before = process_threads();
    const int rc = avcodec_open2(ctx, codec, opts);
    if (rc < 0) return rc;
    std::set<pid_t> pending;
    for (pid_t tid : process_threads())
        if (!before.contains(tid)) pending.insert(tid);
    // Bounded in case a thread started alongside by another part of the editor keeps running: it
    // inherited the mask, so only x265's one-time reset could be missed, never a result.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!pending.empty() && std::chrono::steady_clock::now() < give_up) {
        std::erase_if(pending, [&](pid_t tid) { return settle_thread(tid, allowed->mask); });
        // A short sleep, not a spin: on a busy machine a spin takes the processors the new threads need.
        if (!pending.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rc;
}

}  // namespace

std::vector<std::string_view> encoder_candidates(uint8_t codec) {
    switch (codec) {
    case kCodecH264:
        return {"h264_videotoolbox", "h264_mf",    "h264_nvenc",  "h264_qsv",
                "h264_amf",          "h264_vaapi", "libopenh264", "libx264"};
    case kCodecHevc:
        return {"hevc_videotoolbox", "hevc_mf", "hevc_nvenc", "hevc_qsv", "hevc_amf", "hevc_vaapi", "libx265"};
    case kCodecProRes: return {"prores_ks"};
    default: return {};
    }
}

bool is_software_encoder(std::string_view name) {
    return name == "libx264" || name == "libx265" || name == "libopenh264" || name == "prores_ks";
}

bool is_media_foundation_encoder(std::string_view name) { return name.size() >= 3 && name.ends_with("_mf"); }

bool gpu_encoding_enabled() {
    const char* v = std::getenv("VEXEL_GPU");
    if (v == nullptr) return true;
    std::string s(v);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return !(s == "0" || s == "no" || s == "off");
}

uint64_t default_video_bitrate(uint32_t width, uint32_t height, uint32_t fps) {
    double b = double(fps) * (double(width) * double(height)) * 12'000'000.0 / 62'208'000.0;
    b = std::clamp(b, 2'000'000.0, 60'000'000.0);
    return uint64_t(b);
}

std::optional<EncoderMemoryCaps> encoder_memory_caps(uint32_t width, uint32_t height) {
    const double pixels = double(width) * double(height);
    if (pixels <= 4'000'000.0) return std::nullopt;
    return EncoderMemoryCaps{2, int(std::clamp(48'000'000.0 / pixels, 3.0, 10.0))};
}

namespace {

// What every attempt at opening the video encoder shares.
struct EncoderSettings {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t num = 1;
    uint32_t den = 1;
    uint8_t codec = 0;
    std::optional<uint64_t> bitrate;
    uint32_t keyframe_interval = 1;
    std::optional<int> quantizer;
};

void set_encoder_context(AVCodecContext& ctx, const AVFormatContext& output, const AVCodec* found,
                         const EncoderSettings& s) {
    ctx.width = int(s.width);
    ctx.height = int(s.height);
    ctx.pix_fmt = encoder_pick_format(found, s.codec);
    ctx.time_base = AVRational{int(s.den), int(s.num)};
    ctx.framerate = AVRational{int(s.num), int(s.den)};
    ctx.gop_size = int(std::max<uint32_t>(s.keyframe_interval, 1));
    ctx.color_primaries = AVCOL_PRI_BT709;
    ctx.color_trc = AVCOL_TRC_BT709;
    ctx.colorspace = AVCOL_SPC_BT709;
    ctx.color_range = AVCOL_RANGE_MPEG;
    if (output.oformat->flags & AVFMT_GLOBALHEADER) ctx.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // FFmpeg's library default is one thread; the export encoder uses every core.
    ctx.thread_count = 0;
    if (s.bitrate) {
        ctx.bit_rate = int64_t(std::min<uint64_t>(*s.bitrate, uint64_t(INT64_MAX)));
    } else {
        const double whole_fps = std::ceil(double(s.num) / double(s.den));
        double b = whole_fps * double(s.width) * double(s.height) * 12'000'000.0 / 62'208'000.0;
        const uint64_t base = uint64_t(std::clamp(b, 2'000'000.0, 60'000'000.0));
        ctx.bit_rate = int64_t(s.codec == kCodecHevc ? base * 6 / 10 : base);
    }
}

// The private options of one encoder; may lower the context's thread count for very large pictures.
AVDictionary* encoder_options(AVCodecContext& ctx, std::string_view name, const EncoderSettings& s,
                              EncoderAttempt attempt) {
    AVDictionary* raw = nullptr;
    if (name == "libx264") av_dict_set(&raw, "preset", "fast", 0);
    // A constant step (the software encoders only): every frame at one step, the frame types' own
    // offsets kept, as the rate control would set them where it holds that step. It is asked as a
    // constant rate factor that gives the pictures' complexity no weight (qcomp 1), not as a fixed
    // quantizer: there the encoders turn adaptive quantization off, which the export keeps, and a
    // sample would cost what the export never spends at that step.
    std::string x265_params;
    if (s.quantizer && name == "libx264") {
        av_dict_set_int(&raw, "crf", *s.quantizer, 0);
        av_dict_set(&raw, "x264-params", "qcomp=1", 0);
    }
    if (s.quantizer && name == "libx265") x265_params = fmt::format("crf={}:qcomp=1", *s.quantizer);
    // At a rate, the software encoders are held to a ceiling over every second: alone, their average
    // rate spends what a plain part left unspent on the rich part after it, and a short stretch came
    // out at up to ten times the rate chosen. The ceiling is a tenth over the rate, as at the rate
    // itself x265 switches to a constant rate and fills plain parts up to it. Under a ceiling x264
    // plans each picture from how far the pictures coded beside it on other threads have got, whether
    // side by side or in slices, so its file can differ by a few bytes from one export to the next;
    // only one thread would keep it the same, at half the speed.
    if (!s.quantizer && (name == "libx265" || name == "libx264")) {
        ctx.rc_max_rate = int64_t(double(ctx.bit_rate) * kRateCeiling);
        ctx.rc_buffer_size = int(std::min<int64_t>(ctx.rc_max_rate, INT_MAX));
    }
    // Very large pictures: the encoder's own frame queue is held short, so the export's memory
    // stays bounded whatever the frame shape.
    if (const auto caps = encoder_memory_caps(s.width, s.height); caps && (name == "libx264" || name == "libx265")) {
        ctx.thread_count = caps->threads;
        if (name == "libx264") {
            av_dict_set_int(&raw, "rc-lookahead", caps->lookahead, 0);
        } else {
            x265_params += fmt::format("{}rc-lookahead={}:frame-threads={}", x265_params.empty() ? "" : ":",
                                       caps->lookahead, caps->threads);
        }
    }
    // x265 sizes its pool, and from it its frame threads, by the machine's processors; the pool is
    // held to those the process may use (x264 and FFmpeg's own threads count them already).
    if (const auto allowed = restricted_processors(); allowed && name == "libx265")
        x265_params += fmt::format("{}pools={}", x265_params.empty() ? "" : ":", allowed->count);
    if (!x265_params.empty()) av_dict_set(&raw, "x265-params", x265_params.c_str(), 0);
    if (attempt.hw_encoding) av_dict_set(&raw, "hw_encoding", "1", 0);
    if (attempt.cbr) av_dict_set(&raw, "rate_control", "cbr", 0);
    if (s.codec == kCodecProRes) {
        av_dict_set(&raw, "profile", "2", 0);
        av_dict_set(&raw, "vendor", "apl0", 0);
    }
    return raw;
}

// One encoder opened one way; on failure, FFmpeg's error code.
std::expected<CodecPtr, int> try_encoder_attempt(const AVFormatContext& output, std::string_view name,
                                                 const AVCodec* found, EncoderAttempt attempt,
                                                 const EncoderSettings& s) {
    CodecPtr ctx(avcodec_alloc_context3(found));
    if (!ctx) return std::unexpected(AVERROR(ENOMEM));
    set_encoder_context(*ctx, output, found, s);
    std::unique_ptr<AVDictionary, DictFreer> opts(encoder_options(*ctx, name, s, attempt));
    AVDictionary* pass = opts.release();
    const int rc = open_codec_on_allowed_processors(ctx.get(), found, &pass);
    av_dict_free(&pass);
    if (rc < 0) return std::unexpected(rc);
    return ctx;
}

// The ways one candidate is tried, in order; none when it is not to be tried at all.
std::vector<EncoderAttempt> encoder_attempts(std::string_view name, uint8_t codec,
                                             const std::optional<std::string>& preferred) {
    const bool mf = is_media_foundation_encoder(name);
    const bool software = is_software_encoder(name);
    std::vector<EncoderAttempt> attempts;
    if (preferred) {
        attempts.push_back({mf, mf});
    } else if (codec == kCodecH264 && mf) {
        if (gpu_encoding_enabled() && probe_encoder(std::string(name))) attempts.push_back({true, true});
        attempts.push_back({false, true});
    } else if (codec == kCodecH264 && !software) {
        if (!gpu_encoding_enabled() || !probe_encoder(std::string(name))) return {};
        attempts.push_back({false, false});
    } else {
        attempts.push_back({false, mf});
    }
    return attempts;
}

struct OpenedEncoder {
    CodecPtr ctx;
    std::string name;
    EncoderAttempt attempt;
};

// The first candidate that opens, or the last error FFmpeg gave.
std::expected<OpenedEncoder, int> open_first_candidate(const AVFormatContext& output, const EncoderSettings& s,
                                                       const std::optional<std::string>& preferred) {
    int last_error = AVERROR_ENCODER_NOT_FOUND;
    for (std::string_view name : encoder_candidates(s.codec)) {
        if (preferred && *preferred != name) continue;
        const AVCodec* found = avcodec_find_encoder_by_name(std::string(name).c_str());
        if (!found) continue;
        for (EncoderAttempt a : encoder_attempts(name, s.codec, preferred)) {
            auto ctx = try_encoder_attempt(output, name, found, a, s);
            if (ctx) return OpenedEncoder{std::move(*ctx), std::string(name), a};
            last_error = ctx.error();
        }
    }
    return std::unexpected(last_error);
}

}  // namespace

MediaResult<VideoOutput> open_video_encoder(AVFormatContext* output, uint32_t width, uint32_t height, uint32_t fps_num,
                                            uint32_t fps_den, uint8_t codec, std::optional<uint64_t> bitrate,
                                            uint32_t keyframe_interval, std::optional<std::string> preferred,
                                            std::optional<int> quantizer) {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected(ready.error());
    const uint32_t den = std::max<uint32_t>(fps_den, 1);
    const uint32_t num = std::max<uint32_t>(fps_num, 1);
    const EncoderSettings settings{width, height, num, den, codec, bitrate, keyframe_interval, quantizer};
    auto first = open_first_candidate(*output, settings, preferred);
    if (!first) return fail(first.error());
    CodecPtr opened = std::move(first->ctx);
    const std::string opened_name = std::move(first->name);
    const EncoderAttempt opened_attempt = first->attempt;

    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream) return fail(AVERROR_UNKNOWN);
    const int prc = avcodec_parameters_from_context(stream->codecpar, opened.get());
    if (prc < 0) return fail(prc);
    stream->time_base = AVRational{int(den), int(num)};
    if (codec == kCodecHevc) stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');

    VideoOutput out;
    out.name = opened_name;
    out.used_gpu = is_software_encoder(opened_name)           ? false
                   : is_media_foundation_encoder(opened_name) ? opened_attempt.hw_encoding
                                                              : true;
    if (!preferred) {
        {
            std::lock_guard lock(g_last_lock);
            g_last_name = opened_name;
            g_last_gpu.store(out.used_gpu);
        }
        encoder_stderr_line(
            fmt::format("export encoder: {}{}\n", opened_name, out.used_gpu ? " (graphics card)" : " (processor)"));
    }
    auto scalers = new_scaler_pair(SWS_BILINEAR);
    if (!scalers) return std::unexpected(scalers.error());
    out.scalers.emplace(std::move(*scalers));
    out.source_frame = encoder_alloc_frame(AV_PIX_FMT_BGRA, width, height, true);
    out.encoder_frame = encoder_alloc_frame(opened->pix_fmt, width, height, false);
    if (!out.source_frame || !out.encoder_frame) return fail(AVERROR(ENOMEM));
    out.stream_index = stream->index;
    out.encoder = std::move(opened);
    return out;
}

MediaResult<CodecPtr> open_encoder_twin(const AVCodecContext& running, int lighter_by) {
    if (!running.codec || std::string_view(running.codec->name) != "libx264" || running.extradata_size <= 0 ||
        lighter_by < 0 || lighter_by > kLightestTwin)
        return fail(AVERROR(ENOSYS));
    // Each lighter preset turns off, besides searching less, some tools whose use the headers
    // declare (fewer references, no arithmetic coding or B-pictures, no 8×8 transform, no weighted
    // prediction, another chroma offset): those are kept as preset fast has them, and only where a
    // build of the encoder sets them otherwise are the preset's own tried.
    static constexpr const char* kPresets[kLightestTwin + 1] = {"fast", "veryfast", "superfast", "ultrafast"};
    static constexpr const char* kHeadersOfFast =
        "ref=2:cabac=1:bframes=3:8x8dct=1:weightp=1:weightb=1:chroma-qp-offset=-2";
    const std::array<const char*, 2> keeps{kHeadersOfFast, ""};
    for (std::size_t k = lighter_by == 0 ? 1 : 0; k < keeps.size(); ++k) {
        const char* keep = keeps[k];
        CodecPtr ctx(avcodec_alloc_context3(running.codec));
        if (!ctx) return fail(AVERROR(ENOMEM));
        ctx->width = running.width;
        ctx->height = running.height;
        ctx->pix_fmt = running.pix_fmt;
        ctx->time_base = running.time_base;
        ctx->framerate = running.framerate;
        ctx->gop_size = running.gop_size;
        ctx->color_primaries = running.color_primaries;
        ctx->color_trc = running.color_trc;
        ctx->colorspace = running.colorspace;
        ctx->color_range = running.color_range;
        ctx->sample_aspect_ratio = running.sample_aspect_ratio;
        ctx->flags = running.flags;
        ctx->thread_count = running.thread_count;
        ctx->bit_rate = running.bit_rate;
        ctx->rc_max_rate = running.rc_max_rate;
        ctx->rc_buffer_size = running.rc_buffer_size;
        AVDictionary* raw = nullptr;
        av_dict_set(&raw, "preset", kPresets[lighter_by], 0);
        if (*keep) av_dict_set(&raw, "x264-params", keep, 0);
        // Only preset fast looks further ahead than very large pictures are let (the lighter ones look
        // as far or less).
        if (const auto caps = encoder_memory_caps(uint32_t(running.width), uint32_t(running.height));
            caps && lighter_by == 0)
            av_dict_set_int(&raw, "rc-lookahead", caps->lookahead, 0);
        const int rc = open_codec_on_allowed_processors(ctx.get(), running.codec, &raw);
        av_dict_free(&raw);
        if (rc < 0) return fail(rc);
        if (ctx->extradata_size == running.extradata_size &&
            std::memcmp(ctx->extradata, running.extradata, size_t(running.extradata_size)) == 0)
            return ctx;
    }
    return fail(AVERROR(ENOSYS));
}

bool probe_encoder(const std::string& name) {
    std::lock_guard probe(g_probe_lock);
    {
        std::lock_guard cache(g_cache_lock);
        for (const auto& [n, works] : g_probe_cache)
            if (n == name) return works;
    }
    const auto started = std::chrono::steady_clock::now();
    bool works = false;
    encoder_probe_runs.fetch_add(1);
    if (auto dir = PrivateTempDir::make("vexel-encoder-check-")) {
        const std::filesystem::path test = dir->path() / fmt::format("vexel-encoder-check-{}-{}.mp4", ::getpid(), name);
        if (export_test_video(test, name, 640, 360, 0.5, kCodecH264)) {
            auto info = probe_media(test);
            works = info && info->width == 640 && info->height == 360 && info->duration > 0.3;
        }
        std::error_code ec;
        std::filesystem::remove(test, ec);
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    encoder_stderr_line(
        fmt::format("video encoder {}: {} ({:.2f}s to try)\n", name, works ? "works" : "does not work here", secs));
    std::lock_guard cache(g_cache_lock);
    g_probe_cache.emplace_back(name, works);
    return works;
}

bool export_hevc_encoder_found() {
    return hevc_encoder_found([](const std::filesystem::path&) {
        // The cell hands over a reserved name in the shared temp folder; the export's own ".part"
        // file beside it would have a guessable name, so the test export runs in a private folder.
        auto dir = PrivateTempDir::make("vexel-hevc-check-");
        if (!dir) return false;
        const auto out = dir->path() / fmt::format("vexel-hevc-check-{}.mp4", ::getpid());
        return export_test_video(out, std::nullopt, 320, 240, 0.3, kCodecHevc).has_value();
    });
}

std::optional<std::string> last_export_encoder() {
    std::lock_guard lock(g_last_lock);
    return g_last_name;
}

bool last_export_used_gpu() { return g_last_gpu.load(); }

MediaResult<std::vector<std::pair<double, int64_t>>> video_packet_times(const std::filesystem::path& path) {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected(ready.error());
    auto input = open_input(path);
    if (!input) return std::unexpected(input.error());
    const int best = av_find_best_stream(input->get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (best < 0) return fail(AVERROR_STREAM_NOT_FOUND);
    const AVRational tb = (*input)->streams[best]->time_base;
    std::vector<std::pair<double, int64_t>> out;
    PacketPtr pkt = make_packet();
    while (av_read_frame(input->get(), pkt.get()) >= 0) {
        if (pkt->stream_index == best) {
            int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE) out.emplace_back(double(ts) * tb.num / tb.den, int64_t(pkt->size));
        }
        av_packet_unref(pkt.get());
    }
    if (!out.empty()) {
        double lo = out.front().first;
        for (const auto& p : out) lo = std::min(lo, p.first);
        for (auto& p : out) p.first -= lo;
    }
    return out;
}

std::optional<PrivateTempDir> PrivateTempDir::make(std::string_view prefix) {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return std::nullopt;
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return PrivateTempDir(std::filesystem::path(pattern));
}

PrivateTempDir::~PrivateTempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace media
