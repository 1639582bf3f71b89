/*
 * Turns numbered still pictures into a constant-rate H.264 MP4 in two separate steps.
 * import_image_sequence filters paths by extension, widens a lone picture to its numbered
 * neighbours, groups the results by folder, prefix and extension, and returns the largest group in
 * number order or a sentence for the user. write_image_sequence_video takes an ordered list, lets
 * the first picture fix the video size, and has seq_write fill a temporary file that is renamed
 * once complete. One SeqOutput carries muxer, encoder, frames and scaler from seq_open_output
 * through the picture loop to the final flush.
 */
#include "media/image_sequence.hpp"

#include "media/audio_media.hpp"
#include "media/export/encoder.hpp"
#include "media/scale.hpp"
#include "media/video_reader.hpp"

#include "base/unicode.hpp"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unistd.h>

namespace media {

namespace fs = std::filesystem;

namespace {

// Changes only the bytes A to Z, whatever the locale, so multi-byte UTF-8 characters pass through
// intact.
std::string seq_ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The extension without its dot, as bytes.
std::string seq_extension(const fs::path& p) {
    std::string e = p.extension().string();
    // ".png" gives "png"; a name without an extension and one that ends in a bare dot both give an
    // empty string.
    return e.empty() ? e : e.substr(1);
}

struct SeqOutput {
    FormatPtr out;  // output context (closed with avformat_free_context, see below)
    CodecPtr enc;
    AVStream* stream = nullptr;
    FramePtr packed;  // BGRA input picture
    FramePtr coded;   // encoder pixel format
    PacketPtr pkt;
    std::optional<SwsSlot> scaler;
    // True from a successful avio_open until seq_write closes the file itself; tells
    // SeqOutputCloser whether pb still needs closing.
    bool io_open = false;
};

// Must be declared after the SeqOutput it refers to: locals are destroyed in reverse order, so
// this empties `out` before the FormatPtr deleter could run on an output context. It covers the
// early error returns of seq_write as well as success.
struct SeqOutputCloser {
    SeqOutput& o;
    ~SeqOutputCloser() {
        if (o.out) {
            if (o.io_open) avio_closep(&o.out->pb);
            // Output contexts are freed, not closed as inputs.
            avformat_free_context(o.out.release());
        }
    }
};

// Moves the packets the encoder has ready into the file. EAGAIN (the encoder wants more pictures)
// and EOF (fully flushed) are the normal ends, so the same loop serves after each picture and
// after the flush. `tb` is the encoder's time base, one tick per picture.
MediaResult<void> seq_drain(SeqOutput& o, AVRational tb) {
    for (;;) {
        int rc = avcodec_receive_packet(o.enc.get(), o.pkt.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return fail(rc);
        // Each picture lasts one frame, also the last one, so the file is pictures / rate long.
        if (o.pkt->duration <= 0) o.pkt->duration = 1;
        // avformat_write_header may have replaced the stream's time base, so it is read here and
        // not assumed to be 1/rate. At 25 pictures a second and a stream base of 1/12800, a
        // duration of 1 becomes 512. The duration must be set before this call to be converted
        // too.
        av_packet_rescale_ts(o.pkt.get(), tb, o.stream->time_base);
        o.pkt->stream_index = o.stream->index;
        // Takes over the packet's reference and leaves the packet blank, which is why a single pkt
        // can be reused.
        rc = av_interleaved_write_frame(o.out.get(), o.pkt.get());
        if (rc < 0) return fail(rc);
    }
}

// Builds the output in the order FFmpeg needs: container, opened encoder, stream parameters, file,
// header, then the frame buffers. On failure it just returns, leaving whatever was already made in
// `o` for the caller's SeqOutputCloser and the smart pointers to release.
MediaResult<void> seq_open_output(SeqOutput& o, const fs::path& part, uint32_t w, uint32_t h, int rate) {
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, "mp4", part.c_str());
    if (rc < 0 || !raw) return fail(rc < 0 ? rc : AVERROR(ENOMEM));
    o.out.reset(raw);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return fail(AVERROR_ENCODER_NOT_FOUND);
    o.enc.reset(avcodec_alloc_context3(codec));
    if (!o.enc) return fail(AVERROR(ENOMEM));
    o.enc->width = int(w);
    o.enc->height = int(h);
    o.enc->time_base = AVRational{1, rate};
    o.enc->framerate = AVRational{rate, 1};
    o.enc->pix_fmt = AV_PIX_FMT_YUV420P;
    o.enc->bit_rate = int64_t(default_video_bitrate(w, h, uint32_t(rate)));
    o.enc->gop_size = 12;
    // Has to be set before avcodec_open2: MP4 keeps the H.264 parameter sets in its header, and
    // the encoder only exports them as extradata when this flag is present at opening. The
    // parameter copy further down then passes them to the stream.
    if (o.out->oformat->flags & AVFMT_GLOBALHEADER) o.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(o.enc.get(), codec, nullptr);
    if (rc < 0) return fail(rc);
    o.stream = avformat_new_stream(o.out.get(), nullptr);
    if (!o.stream) return fail(AVERROR(ENOMEM));
    o.stream->time_base = o.enc->time_base;
    rc = avcodec_parameters_from_context(o.stream->codecpar, o.enc.get());
    if (rc < 0) return fail(rc);
    rc = avio_open(&o.out->pb, part.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return fail(rc);
    o.io_open = true;
    rc = avformat_write_header(o.out.get(), nullptr);
    if (rc < 0) return fail(rc);
    o.packed = make_frame();
    o.coded = make_frame();
    o.pkt = make_packet();
    if (!o.packed || !o.coded || !o.pkt) return fail(AVERROR(ENOMEM));
    // av_frame_get_buffer works out the allocation from format, width and height, so these are
    // filled in first for both frames.
    o.packed->format = AV_PIX_FMT_BGRA;
    o.packed->width = int(w);
    o.packed->height = int(h);
    o.packed->color_range = AVCOL_RANGE_JPEG;
    o.coded->format = AV_PIX_FMT_YUV420P;
    o.coded->width = int(w);
    o.coded->height = int(h);
    if ((rc = av_frame_get_buffer(o.packed.get(), 32)) < 0) return fail(rc);
    if ((rc = av_frame_get_buffer(o.coded.get(), 32)) < 0) return fail(rc);
    o.scaler.emplace(SWS_BILINEAR, scaler_thread_count());
    return {};
}

// Encodes the pictures in list order into `part`. `w` and `h` must be even and non-zero, and
// `first` is the decoded pictures[0]. An error or a cancel leaves an unfinished file behind, which
// the caller deletes.
MediaResult<void> seq_write(const std::vector<fs::path>& pictures, BgraFrame first, uint32_t w, uint32_t h, int rate,
                            const fs::path& part, const std::atomic<bool>& cancel) {
    SeqOutput o;
    SeqOutputCloser closer{o};
    auto opened = seq_open_output(o, part, w, h, rate);
    if (!opened) return opened;
    const AVRational tb{1, rate};
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (cancel.load(std::memory_order_relaxed)) return fail(AVERROR_EXIT);
        BgraFrame pic;
        if (i == 0) {
            // The caller already decoded this picture to learn the video size, so it is not read a
            // second time.
            pic = std::move(first);
        } else {
            auto reader = VideoReader::open(pictures[i], w, h);
            if (!reader) return std::unexpected(reader.error());
            auto f = reader->frame_at(0);
            if (!f) return std::unexpected(f.error());
            pic = std::move(*f);
        }
        int rc = av_frame_make_writable(o.packed.get());
        if (rc < 0) return fail(rc);
        // Clears the previous picture first. A picture smaller than the video sits in the top-left
        // corner, and without this the rest would still show the one before it.
        for (uint32_t y = 0; y < h; ++y)
            std::memset(o.packed->data[0] + size_t(y) * size_t(o.packed->linesize[0]), 0,
                        size_t(o.packed->linesize[0]));
        // Copies only the overlap, which also drops the odd last column or row of the first
        // picture: 1081 wide goes into a 1080 wide video. The copy runs row by row because the
        // frame's linesize may be padded while pic.data is tightly packed.
        const uint32_t rows = std::min(pic.height, h), cols = std::min(pic.width, w);
        for (uint32_t y = 0; y < rows; ++y)
            std::memcpy(o.packed->data[0] + size_t(y) * size_t(o.packed->linesize[0]),
                        pic.data.data() + size_t(y) * pic.width * 4, size_t(cols) * 4);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a fresh one in that case, so that queued picture isn't overwritten.
        rc = av_frame_make_writable(o.coded.get());
        if (rc < 0) return fail(rc);
        auto s = o.scaler->scale(o.coded.get(), o.packed.get());
        if (!s) return s;
        // The index is the time in units of 1/rate, so at 25 pictures a second picture 50 starts
        // at 2 s.
        o.coded->pts = int64_t(i);
        rc = avcodec_send_frame(o.enc.get(), o.coded.get());
        if (rc < 0) return fail(rc);
        auto d = seq_drain(o, tb);
        if (!d) return d;
    }
    // A null frame starts the flush. Pictures the encoder held back come out in the drain that
    // follows, and the trailer has to wait for them.
    int rc = avcodec_send_frame(o.enc.get(), nullptr);
    if (rc < 0) return fail(rc);
    auto d = seq_drain(o, tb);
    if (!d) return d;
    rc = av_write_trailer(o.out.get());
    if (rc < 0) return fail(rc);
    // Closed here and not left to the closer, because buffered bytes may only reach the disk now
    // and a full disk must be reported. io_open is cleared before the result is checked so the
    // closer won't close it again.
    rc = avio_closep(&o.out->pb);
    o.io_open = false;
    if (rc < 0) return fail(rc);
    return {};
}

}  // namespace

bool is_sequence_picture(const fs::path& path) {
    const std::string ext = seq_extension(path);
    if (ext.empty() || !base::is_valid_utf8(ext)) return false;
    const std::string e = seq_ascii_lower(ext);
    for (const char* ok : {"png", "jpg", "jpeg", "tif", "tiff", "bmp", "webp"})
        if (e == ok) return true;
    return false;
}

// Counts digits from the end, then splits: "frame_0012" gives prefix "frame_" and number 12, and
// "2024" gives an empty prefix. Leading zeros are lost in the number.
std::optional<TrailingNumber> split_trailing_number(std::string_view stem) {
    size_t digits = 0;
    while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' && stem[stem.size() - 1 - digits] <= '9')
        ++digits;
    // Twelve digits fit easily in 64 bits, so the sum below can't overflow.
    if (digits == 0 || digits > 12) return std::nullopt;
    TrailingNumber t;
    t.prefix = std::string(stem.substr(0, stem.size() - digits));
    for (char c : stem.substr(stem.size() - digits)) t.number = t.number * 10 + uint64_t(c - '0');
    return t;
}

std::vector<fs::path> collect_sequence_pictures(const std::vector<fs::path>& paths) {
    std::vector<fs::path> out;
    for (const auto& p : paths)
        if (is_sequence_picture(p)) out.push_back(p);
    return out;
}

// A folder that can't be opened gives an empty listing, and an error midway ends the listing with
// what was found so far; neither is reported. An empty extension is passed on as no extension at
// all.
std::vector<fs::path> list_sequence_siblings(const fs::path& folder, std::string_view prefix,
                                             std::string_view extension) {
    std::vector<fs::path> listing;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) listing.push_back(it->path());
    const std::string want = seq_ascii_lower(std::string(extension));
    return sequence_frame_files(listing, want.empty() ? std::nullopt : std::optional(want), std::string(prefix));
}

// "-holiday_01_" becomes "holiday_01": only the ends are trimmed. A prefix made up solely of these
// characters comes back empty.
std::string trim_sequence_name(std::string_view prefix) {
    auto junk = [](char c) { return c == ' ' || c == '-' || c == '_' || c == '.'; };
    size_t a = 0, b = prefix.size();
    while (a < b && junk(prefix[a])) ++a;
    while (b > a && junk(prefix[b - 1])) --b;
    return std::string(prefix.substr(a, b - a));
}

std::variant<ImageSequence, std::string> import_image_sequence(const std::vector<fs::path>& paths) {
    std::vector<fs::path> list = collect_sequence_pictures(paths);
    // One picked picture stands for its whole run, so its folder is searched. With several picked,
    // only those are used.
    if (list.size() == 1) {
        const std::string stem = list[0].stem().string();
        if (base::is_valid_utf8(stem)) {
            if (auto t = split_trailing_number(stem)) {
                const fs::path folder = list[0].has_parent_path() ? list[0].parent_path() : fs::path(".");
                std::error_code ec;
                if (fs::is_directory(folder, ec))
                    list = list_sequence_siblings(folder, t->prefix, seq_extension(list[0]));
                // An unreadable folder or a search without matches falls back to the picked
                // picture, which then ends in the kTooFewPictures sentence.
                if (list.empty()) list = collect_sequence_pictures(paths);
            }
        }
    }
    using Key = std::tuple<fs::path, std::string, std::string>;
    std::map<Key, std::vector<std::pair<uint64_t, fs::path>>> groups;
    for (const auto& p : list) {
        if (!p.has_stem()) continue;
        const std::string stem = p.stem().string();
        if (!base::is_valid_utf8(stem)) continue;
        auto t = split_trailing_number(stem);
        if (!t) continue;
        // Lower-casing puts "a1.PNG" and "a2.png" in one group, while jpg and jpeg remain
        // separate.
        const std::string ext = base::to_lower(base::to_valid_utf8(seq_extension(p)));
        groups[Key{p.parent_path(), t->prefix, ext}].emplace_back(t->number, p);
    }
    if (groups.empty()) return std::string(kNoNumberedPictures);
    auto chosen = groups.begin();
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->second.size() >= chosen->second.size()) chosen = it;  // ties: the last key wins
    auto entries = chosen->second;
    if (entries.size() < 3) return std::string(kTooFewPictures);
    // Orders by value, not text, so frame_2 comes before frame_10. Equal numbers, such as frame_1
    // and frame_01, are settled by path, which keeps the result independent of listing order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.compare(b.second) < 0;
    });
    ImageSequence seq;
    for (auto& e : entries) seq.pictures.push_back(std::move(e.second));
    seq.name = trim_sequence_name(std::get<1>(chosen->first));
    if (seq.name.empty()) seq.name = "Pictures";
    return seq;
}

// Decodes the first picture for the size, encodes to a temporary file, then renames it. An
// existing out_path stays untouched until encoding has fully succeeded.
MediaResult<void> write_image_sequence_video(const std::vector<fs::path>& pictures, uint32_t fps,
                                             const fs::path& out_path, const std::atomic<bool>& cancel) {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected(ready.error());
    if (pictures.empty()) return fail(AVERROR_STREAM_NOT_FOUND);
    const int rate = fps == 0 ? 1 : int(std::min<uint32_t>(fps, 120));
    auto reader = VideoReader::open(pictures[0], 1920, 1920);
    if (!reader) return std::unexpected(reader.error());
    auto first = reader->frame_at(0);
    if (!first) return std::unexpected(first.error());
    // 4:2:0 video stores one colour sample per 2 × 2 pixels, so odd sizes are rounded down: 1081
    // becomes 1080. A picture one pixel wide or high ends at 0 and is refused.
    const uint32_t w = first->width & ~1u, h = first->height & ~1u;
    if (w == 0 || h == 0) return fail(AVERROR(EINVAL));
    std::error_code ec;
    if (out_path.has_parent_path()) {
        fs::create_directories(out_path.parent_path(), ec);
        if (ec) return fail(AVERROR(EIO));
    }
    fs::path part = out_path;
    // "trip.mp4" in process 1234 becomes "trip.1234.part.mp4". It stays in the same folder, so the
    // rename below doesn't cross file systems.
    part.replace_extension(std::to_string(::getpid()) + ".part.mp4");
    // The part name is ours alone: whatever is there (a link too) is replaced, never written through.
    fs::remove(part, ec);
    auto written = seq_write(pictures, std::move(*first), w, h, rate, part, cancel);
    if (!written) {
        fs::remove(part, ec);
        return written;
    }
    fs::rename(part, out_path, ec);
    if (ec) return fail(AVERROR(EIO));
    return {};
}

}  // namespace media
