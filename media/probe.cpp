/*
 * Reads a media file's headers to tell what kind of file it is, and gathers its tags to recognise
 * a camera's log profile. The probe tries the tiled photo path first, then opens the container,
 * picks the best streams and checks the claimed picture size before it opens a decoder. Cover
 * pictures pass through the video path but end as sound. The log test joins container tags, stream
 * tags and colour names into one text and searches that for known spellings.
 */
#include "media/probe.hpp"

#include "media/frame.hpp"
#include "media/heif.hpp"
#include "media/parameter_sets.hpp"
#include "media/picture_caps.hpp"

#include "base/unicode.hpp"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Appends each entry as "key value ". The empty key with AV_DICT_IGNORE_SUFFIX matches all
// entries, and passing the previous entry back in moves the walk on to the next.
void probe_append_dict(std::string& text, const AVDictionary* dict) {
    const AVDictionaryEntry* e = nullptr;
    while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        text += e->key;
        text += ' ';
        text += e->value;
        text += ' ';
    }
}

bool probe_has(const std::string& t, const char* w) { return t.find(w) != std::string::npos; }

// The seconds of a stream whose data is in the file, when its index names data past the file's end
// (a copy or download cut short, its header whole): none when all of it is there or it can't be told.
std::optional<double> seconds_present(AVFormatContext* fmt, AVStream* st) {
    const int count = avformat_index_get_entries_count(st);
    // Without a byte stream, or when its size is unknown, the size is not positive and the next
    // line gives up: nothing can then be said about missing data.
    const int64_t size = fmt->pb ? avio_size(fmt->pb) : -1;
    if (count <= 0 || size <= 0) return std::nullopt;
    const AVIndexEntry* last = avformat_index_get_entry(st, count - 1);
    // The last entry alone settles the usual case, so a whole file costs no walk through the
    // index.
    if (last == nullptr || last->pos + last->size <= size) return std::nullopt;
    int64_t first_ts = avformat_index_get_entry(st, 0)->timestamp;
    int64_t ts = first_ts;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(st, i);
        // `ts` stays at the last entry that fits before the first that does not. With entries at
        // 0, 1, 2 and 3 s and the fourth reaching past the end, the result is 2 s; if even the
        // first does not fit, it is 0.
        if (e->pos + e->size > size) break;
        ts = e->timestamp;
    }
    return std::max(0.0, double(ts - first_ts) * av_q2d(st->time_base));
}

// The size the stream's own sequence header claims, read by the editor: FFmpeg drops a header of
// more than INT_MAX pixels, and then the container's small size is all it reports.
std::optional<ClaimedPictureSize> header_claimed_size(const AVCodecParameters* par) {
    // Without extradata there is no header to read here, and other codecs give none either; the
    // caller then relies on the container's size.
    if (par->extradata == nullptr || par->extradata_size <= 0) return std::nullopt;
    const std::span<const uint8_t> record(par->extradata, std::size_t(par->extradata_size));
    if (par->codec_id == AV_CODEC_ID_H264) return claimed_picture_size(ParameterSetCodec::h264, record);
    if (par->codec_id == AV_CODEC_ID_HEVC) return claimed_picture_size(ParameterSetCodec::hevc, record);
    return std::nullopt;
}

// Rounds down, and counts a negative time as 0. The cut-short message rounds the full length up
// first, so 4.9 s present of 10.2 s reads "only 4 s of its 11 s".
std::string whole_seconds(double s) { return std::to_string(int64_t(std::floor(std::max(0.0, s)))); }

}  // namespace

const char* log_profile_name(LogProfile p) {
    switch (p) {
    case LogProfile::apple_log: return "apple-log";
    case LogProfile::sony_s_log3: return "sony-s-log3";
    case LogProfile::canon_c_log3: return "canon-c-log3";
    }
    return "";
}

// The table is indexed by FFmpeg's transfer number, so the order of its entries must not change.
// The spelling matters too: detect_log_profile puts these names into the text it searches.
const char* transfer_name(int trc) {
    static const char* names[] = {"Reserved0", "BT709",        "Unspecified", "Reserved",     "GAMMA22",
                                  "GAMMA28",   "SMPTE170M",    "SMPTE240M",   "Linear",       "Log",
                                  "LogSqrt",   "IEC61966_2_4", "BT1361_ECG",  "IEC61966_2_1", "BT2020_10",
                                  "BT2020_12", "SMPTE2084",    "SMPTE428",    "ARIB_STD_B67"};
    if (trc < 0 || trc > 18) return "Reserved0";
    return names[trc];
}

const char* primaries_name(int p) {
    static const char* names[] = {"Reserved0", "BT709", "Unspecified", "Reserved", "BT470M",   "BT470BG", "SMPTE170M",
                                  "SMPTE240M", "Film",  "BT2020",      "SMPTE428", "SMPTE431", "SMPTE432"};
    // The numbering jumps from 12 to 22, so this value is answered before the range check, which
    // would turn it into "Reserved0".
    if (p == 22) return "EBU3213";
    if (p < 0 || p > 12) return "Reserved0";
    return names[p];
}

std::optional<LogProfile> log_profile_from_text(const std::string& raw) {
    const std::string t = base::to_lower(base::to_valid_utf8(raw));
    // The first match wins, so the order of the tests decides when a text fits several profiles.
    // The last condition here is the loosest: both words may stand anywhere, even in different
    // tags.
    if (probe_has(t, "apple log") || probe_has(t, "applelog") || (probe_has(t, "apple") && probe_has(t, "log")))
        return LogProfile::apple_log;
    if (probe_has(t, "s-log3") || probe_has(t, "slog3") || probe_has(t, "s_log3")) return LogProfile::sony_s_log3;
    if (probe_has(t, "c-log3") || probe_has(t, "clog3") || probe_has(t, "canonlog3")) return LogProfile::canon_c_log3;
    return std::nullopt;
}

MediaResult<MediaInfo> probe_media(const std::filesystem::path& path) {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected(ready.error());
    // HEIF photos: FFmpeg 5.1 cannot open them; libheif reports their display size.
    if (auto grid = tile_grid_display_size(path)) {
        // This path ends before FFmpeg opens the file, so the frame rate, duration and sound keep
        // their defaults of zero and false.
        MediaInfo info;
        info.codec = "hevc";
        info.width = int32_t(grid->width);
        info.height = int32_t(grid->height);
        info.kind = 2;
        return info;
    }
    auto input = open_input(path);
    if (!input) return std::unexpected(input.error());
    AVFormatContext* fmt = input->get();
    const bool still = is_still_image_format(fmt->iformat ? fmt->iformat->name : "");
    const bool audio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    double duration = 0;
    // The container's duration is in microseconds: 12345678 becomes 12.345678 s. An unset, zero or
    // negative value leaves 0, which stands for unknown.
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration >= 1) duration = double(fmt->duration) / 1000000.0;
    const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    MediaInfo info;
    // With no video stream, sound is enough for a valid result; with neither, the probe fails.
    if (vi < 0) {
        if (!audio) return fail(AVERROR_STREAM_NOT_FOUND);
        info.duration = duration;
        info.has_audio = true;
        info.kind = 1;
        return info;
    }
    const AVStream* st = fmt->streams[vi];
    // The size the header claims decides before a decoder is opened for it.
    const AVCodecParameters* par = st->codecpar;
    // Cover pictures are exempt from this check and the next, since the file counts as sound and
    // its cover's size is not reported.
    if (!(st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
        !picture_size_allowed(par->codec_id, par->width, par->height))
        return std::unexpected(picture_size_refused(par->codec_id, par->width, par->height));
    if (const auto claimed = header_claimed_size(par);
        claimed && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
        !picture_size_allowed(par->codec_id, int64_t(claimed->width), int64_t(claimed->height)))
        return std::unexpected(picture_size_refused(par->codec_id, int64_t(claimed->width), int64_t(claimed->height)));
    auto dec = open_decoder(st);
    if (!dec) return std::unexpected(dec.error());
    // From here the size is the opened decoder's, not the container's.
    int w = (*dec)->width, h = (*dec)->height;
    if ((w <= 0 || h <= 0) && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return std::unexpected(MediaError{AVERROR_INVALIDDATA,
                                          "Its picture can't be read: the file is damaged, or its picture is larger "
                                          "than 16384 × 16384 pixels."});
    // Runs after the size checks, so a picture that can't be read is reported before a short file.
    // A still has no length to compare, and without a known duration the message would have no
    // total to name.
    if (!still && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        if (const auto present = seconds_present(fmt, fmt->streams[vi]); present && duration > 0)
            return std::unexpected(
                MediaError{AVERROR_INVALIDDATA, "The file is cut short: only " + whole_seconds(*present) +
                                                    " s of its " + whole_seconds(std::ceil(duration)) +
                                                    " s are in it. It may still be copying or downloading."});
    }
    const int rot = stream_rotation(st);
    // A quarter turn exchanges the sides, so a 1920 × 1080 stream turned by 90 is reported as 1080
    // × 1920.
    if (rot == 90 || rot == 270) std::swap(w, h);
    // A cover picture is no video: codec, size and frame rate stay at their defaults, and the kind
    // is sound only.
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) {
        info.duration = duration;
        info.has_audio = audio;
        info.kind = 1;
        return info;
    }
    // The rate is a fraction, for example 30000/1001 for about 29.97. A zero denominator means the
    // stream gives none, and testing it first also avoids the division by zero.
    info.fps = st->avg_frame_rate.den >= 1 ? double(st->avg_frame_rate.num) / double(st->avg_frame_rate.den) : 30.0;
    info.codec = (*dec)->codec ? (*dec)->codec->name : "";
    info.duration = still ? 0.0 : duration;
    info.width = w;
    info.height = h;
    info.has_audio = audio && !still;
    info.kind = still ? 2 : 0;
    return info;
}

// Any failure to open the file gives no profile rather than an error, so a caller can't tell an
// unreadable file from one without a log profile.
std::optional<LogProfile> detect_log_profile(const std::filesystem::path& path) {
    if (!ffmpeg_init_once()) return std::nullopt;
    auto input = open_input(path);
    if (!input) return std::nullopt;
    AVFormatContext* fmt = input->get();
    std::string text;
    probe_append_dict(text, fmt->metadata);
    const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vi >= 0) {
        const AVStream* st = fmt->streams[vi];
        probe_append_dict(text, st->metadata);
        // The decoder adds just the colour names. If it can't be opened, or the file has no video,
        // the tags gathered so far still decide.
        if (auto dec = open_decoder(st)) {
            text += transfer_name((*dec)->color_trc);
            text += ' ';
            text += primaries_name((*dec)->color_primaries);
            text += ' ';
        }
    }
    return log_profile_from_text(text);
}

}  // namespace media
