// A file opened again is handed what its first opening's stream-information pass found; what the
// later opening leaves must be what a pass of its own would: streams, parameters, rates, times,
// every packet and every decoded picture and sound.
#include "media/ffmpeg.hpp"
#include "tests/support/media_fixtures.hpp"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/crc.h>
}

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace stream_info_handoff_test {

namespace fs = std::filesystem;

std::string rational(AVRational r) { return std::to_string(r.num) + "/" + std::to_string(r.den); }

// The running value goes in and comes out, so several buffers can be folded into one checksum by
// passing each result to the next call. Null or empty data returns it unchanged: a stream without
// extradata gives 0, and av_crc is not reached with a null pointer.
uint32_t crc_of(const uint8_t* data, size_t size, uint32_t crc = 0) {
    if (data == nullptr || size == 0) return crc;
    return av_crc(av_crc_get_table(AV_CRC_32_IEEE), crc, data, size);
}

// One line of text stands for the whole parameter set, so a differing field shows up as a
// differing line. Enums are printed as plain numbers and the extradata as its size and checksum.
// The size is raised to at least 0 before the cast, because a negative int would become a huge
// size_t.
std::string parameters(const AVCodecParameters* p) {
    std::ostringstream out;
    out << "type " << p->codec_type << " codec " << p->codec_id << " tag " << p->codec_tag << " extradata "
        << p->extradata_size << ":" << crc_of(p->extradata, size_t(std::max(p->extradata_size, 0))) << " format "
        << p->format << " bit_rate " << p->bit_rate << " bits " << p->bits_per_coded_sample << "/"
        << p->bits_per_raw_sample << " profile " << p->profile << " level " << p->level << " size " << p->width << "x"
        << p->height << " sar " << rational(p->sample_aspect_ratio) << " field " << p->field_order << " colour "
        << p->color_range << "," << p->color_primaries << "," << p->color_trc << "," << p->color_space << ","
        << p->chroma_location << " delay " << p->video_delay << " channels " << p->ch_layout.nb_channels << " order "
        << p->ch_layout.order << " rate " << p->sample_rate << " block " << p->block_align << " frame " << p->frame_size
        << " padding " << p->initial_padding << "," << p->trailing_padding << " seek " << p->seek_preroll;
    return out.str();
}

// Everything an opening leaves that a caller reads, one line a thing, then every packet and what the
// streams' decoders make of them.
std::vector<std::string> described(AVFormatContext* input) {
    // The context's own fields are written down before any packet is read, so they show what the
    // opening left. Reading then runs to the end of the input and nothing rewinds it, so a context
    // can be described once; a second description needs a new opening.
    std::vector<std::string> lines;
    lines.push_back("format " + std::string(input->iformat->name) + " start " + std::to_string(input->start_time) +
                    " duration " + std::to_string(input->duration) + " bit_rate " + std::to_string(input->bit_rate) +
                    " estimated " + std::to_string(int(input->duration_estimation_method)) + " streams " +
                    std::to_string(input->nb_streams));
    // For a kind the file lacks, av_find_best_stream returns a negative error code, which is
    // recorded like an index. A file with sound alone therefore still has a video line, and both
    // openings must agree on it.
    for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE})
        lines.push_back("best " + std::to_string(type) + ": " +
                        std::to_string(av_find_best_stream(input, type, -1, -1, nullptr, 0)));
    // Indexed by stream: a decoder that does not open leaves a null entry instead of being
    // skipped, so that decoders[i] still belongs to stream i.
    std::vector<media::CodecPtr> decoders;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* s = input->streams[i];
        std::ostringstream out;
        out << "stream " << i << " time_base " << rational(s->time_base) << " start " << s->start_time << " duration "
            << s->duration << " frames " << s->nb_frames << " avg " << rational(s->avg_frame_rate) << " r "
            << rational(s->r_frame_rate) << " sar " << rational(s->sample_aspect_ratio) << " disposition "
            << s->disposition << " rotation " << media::stream_rotation(s) << " " << parameters(s->codecpar);
        for (int j = 0; j < s->nb_side_data; ++j)
            out << " side " << s->side_data[j].type << ":" << crc_of(s->side_data[j].data, s->side_data[j].size);
        lines.push_back(out.str());
        auto decoder = media::open_decoder(s, 1);
        decoders.push_back(decoder ? std::move(*decoder) : nullptr);
        // Noted before any packet is sent, so a wrong delay, size or format handed over shows
        // here, before decoding can correct it.
        if (decoders.back()) {
            const AVCodecContext* d = decoders.back().get();
            lines.push_back("decoder " + std::to_string(i) + " delay " + std::to_string(d->has_b_frames) + " size " +
                            std::to_string(d->width) + "x" + std::to_string(d->height) + " format " +
                            std::to_string(d->pix_fmt) + "/" + std::to_string(d->sample_fmt));
        }
    }
    media::PacketPtr packet = media::make_packet();
    media::FramePtr frame = media::make_frame();
    // Takes every frame the decoder has ready. The loop ends on any non-zero result, which covers
    // both "needs more packets" and "end of stream" after a flush. One frame object serves all
    // streams.
    const auto take_frames = [&](unsigned i) {
        while (avcodec_receive_frame(decoders[i].get(), frame.get()) == 0) {
            uint32_t crc = 0;
            // The checksum runs over the whole of each reference-counted buffer, line padding
            // included, and carries on from one buffer to the next. The first empty slot ends the
            // loop.
            for (int p = 0; p < AV_NUM_DATA_POINTERS && frame->buf[p] != nullptr; ++p)
                crc = crc_of(frame->buf[p]->data, frame->buf[p]->size, crc);
            lines.push_back("frame " + std::to_string(i) + " pts " + std::to_string(frame->pts) + " best " +
                            std::to_string(frame->best_effort_timestamp) + " dts " + std::to_string(frame->pkt_dts) +
                            " size " + std::to_string(frame->width) + "x" + std::to_string(frame->height) +
                            " samples " + std::to_string(frame->nb_samples) + " key " +
                            std::to_string(frame->key_frame) + " crc " + std::to_string(crc));
            av_frame_unref(frame.get());
        }
    };
    // Packets are listed in file order, each followed by the frames it released, so a change in
    // when a decoder gives out its pictures is a difference too.
    while (av_read_frame(input, packet.get()) >= 0) {
        const unsigned i = unsigned(packet->stream_index);
        lines.push_back("packet " + std::to_string(i) + " pts " + std::to_string(packet->pts) + " dts " +
                        std::to_string(packet->dts) + " duration " + std::to_string(packet->duration) + " flags " +
                        std::to_string(packet->flags) + " pos " + std::to_string(packet->pos) + " crc " +
                        std::to_string(crc_of(packet->data, size_t(packet->size))));
        // The packet's line is already written, so packets without a usable decoder are still
        // compared. The index is checked because some formats can add streams while being read,
        // after the decoders were made. Taking the frames after each send leaves the decoder ready
        // for the next packet.
        if (i < decoders.size() && decoders[i] && avcodec_send_packet(decoders[i].get(), packet.get()) == 0)
            take_frames(i);
        // The packet holds a reference to its data, which must be dropped before the same object
        // is filled again.
        av_packet_unref(packet.get());
    }
    // A null packet tells a decoder that the input has ended, so it gives out the pictures it was
    // holding for reordering. Without this the last frames of streams with B-frames would be
    // missing from the description.
    for (unsigned i = 0; i < decoders.size(); ++i) {
        if (!decoders[i] || avcodec_send_packet(decoders[i].get(), nullptr) != 0) continue;
        take_frames(i);
    }
    return lines;
}

// The first line two descriptions differ in, or empty when they agree.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(nothing)", y = i < b.size() ? b[i] : "(nothing)";
        if (x != y) return "line " + std::to_string(i) + ":\n  own pass:  " + x + "\n  handed on: " + y;
    }
    return {};
}

std::vector<std::string> lavfi_video(const std::string& graph) { return {"-f", "lavfi", "-i", graph}; }

struct Source {
    std::string name;
    std::vector<std::string> args;
    bool handed_on;  // whether a later opening skips the pass
};

// The rows marked true are MP4, MOV and M4A files with at most one video stream; the file with two
// video streams, the Matroska file and the transport stream are marked false. Order matters for
// the first two rows: the changed-file test takes them by index, needs the first to be one that is
// handed on, and needs the second to be a different video.
std::vector<Source> sources() {
    // At the default rate 0.6 seconds is 18 pictures. With "-g 6" that gives at least three key
    // pictures and so several fragments; the variable-rate row keeps pictures 0, 1, 5, 6, 10, 11,
    // 15 and 16, so its spacing alternates between one and four.
    const auto picture = [](const std::string& size, const std::string& rate = "30") {
        return lavfi_video("testsrc2=s=" + size + ":r=" + rate + ":d=0.6");
    };
    const std::vector<std::string> sound = {"-f", "lavfi", "-i", "sine=f=330:r=44100:d=0.6"};
    // Takes its first list by value, so the shared lists stay unchanged for other rows. Options
    // are appended in order, which ffmpeg depends on: inputs have to come before the output
    // options.
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> x264 = {"-c:v", "libx264", "-threads", "1", "-x264-params", "log-level=none"};
    return {
        {"handoff-x264-b3.mp4",
         with(with(with(picture("96x64"), sound), x264), {"-bf", "3", "-g", "12", "-c:a", "aac", "-shortest"}), true},
        {"handoff-x264-444-odd.mp4", with(with(picture("65x37", "25"), x264), {"-bf", "0", "-pix_fmt", "yuv444p"}),
         true},
        {"handoff-mpeg4-b2.mov",
         with(with(picture("80x48", "24000/1001"), sound), {"-c:v", "mpeg4", "-bf", "2", "-c:a", "pcm_s16le"}), true},
        {"handoff-x264-vfr.mp4",
         with(with(picture("64x64"), x264), {"-vf", "select='lt(mod(n\\,5)\\,2)'", "-fps_mode", "vfr", "-bf", "2"}),
         true},
        {"handoff-x264-fragments.mp4",
         with(with(with(picture("64x48"), sound), x264),
              {"-g", "6", "-c:a", "aac", "-shortest", "-movflags", "frag_keyframe+empty_moov"}),
         true},
        {"handoff-x265.mp4",
         with(picture("64x64"), {"-c:v", "libx265", "-x265-params", "log-level=none:bframes=4:pools=1:frame-threads=1",
                                 "-tag:v", "hvc1"}),
         true},
        {"handoff-mjpeg-odd.mov", with(picture("63x35"), {"-c:v", "mjpeg", "-pix_fmt", "yuvj422p"}), true},
        {"handoff-rotated-offset.mp4",
         with(with(picture("48x80"), x264),
              {"-bf", "2", "-output_ts_offset", "1.25", "-metadata:s:v", "rotate=90", "-movflags", "+faststart"}),
         true},
        {"handoff-sound.m4a", with(sound, {"-c:a", "aac"}), true},
        {"handoff-two-pictures.mp4",
         with(with(with(picture("64x64"), picture("32x32")), x264), {"-map", "0", "-map", "1", "-bf", "1"}), false},
        {"handoff-x264-b3.mkv",
         with(with(with(picture("96x64"), sound), x264), {"-bf", "3", "-c:a", "libvorbis", "-shortest"}), false},
        {"handoff-mpeg2.ts", with(with(picture("64x48"), sound), {"-c:v", "mpeg2video", "-bf", "2", "-c:a", "mp2"}),
         false},
    };
}

TEST(StreamInfoHandOff, ALaterOpeningLeavesWhatItsOwnPassWould) {
    ASSERT_TRUE(media::ffmpeg_init_once());
    for (const Source& source : sources()) {
        SCOPED_TRACE(source.name);
        const fs::path file = testsupport::make_media(source.name, source.args);
        // Without this, something remembered from before could serve the first opening too, and
        // two handed-on results would be compared with each other.
        media::forget_stream_info();
        auto own = media::open_input(file);
        ASSERT_TRUE(own) << own.error().message();
        // Shows that the second opening really has something to be handed. If nothing were known
        // for a row marked true, the comparison below would pass merely by running the pass twice.
        EXPECT_EQ(media::stream_info_known(file), source.handed_on);
        auto handed = media::open_input(file);
        ASSERT_TRUE(handed) << handed.error().message();
        const auto a = described(own->get());
        const auto b = described(handed->get());
        EXPECT_EQ(first_difference(a, b), "");
    }
    media::forget_stream_info();
}

// A file written again or cut short after it was opened is read as what it is now.
TEST(StreamInfoHandOff, AFileChangedSinceIsReadAfresh) {
    ASSERT_TRUE(media::ffmpeg_init_once());
    const auto all = sources();
    const fs::path first = testsupport::make_media(all[0].name, all[0].args);
    const fs::path other = testsupport::make_media(all[1].name, all[1].args);
    // The changes are made to a copy, so the generated media stay whole for other tests. The
    // process id keeps test processes running side by side off each other's file.
    const fs::path file = fs::temp_directory_path() / ("korvane-handoff-" + std::to_string(::getpid()) + ".mp4");
    // Removed however the test ends, a failed assertion included.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removed(&file, [](const fs::path* f) {
        // The error_code form does not throw, which matters in a deleter that may run while a
        // failed test is being left. The pointer is to a local variable, so only the file on disk
        // is removed and nothing is deleted.
        std::error_code ec;
        fs::remove(*f, ec);
        media::forget_stream_info();
    });
    struct Change {
        const char* name;
        void (*change)(const fs::path& file, const fs::path& other);
    };
    const Change changes[] = {
        {"written over in place with another video",
         [](const fs::path& f, const fs::path& o) {
             // Truncating and refilling keeps the same path, so the name alone cannot tell the new
             // content from the old.
             std::ifstream in(o, std::ios::binary);
             std::ofstream out(f, std::ios::binary | std::ios::trunc);
             out << in.rdbuf();
         }},
        {"cut short", [](const fs::path& f, const fs::path&) { fs::resize_file(f, fs::file_size(f) / 2); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Each round starts from the whole first video again, overwriting what the previous change
        // left.
        fs::copy_file(first, file, fs::copy_options::overwrite_existing);
        media::forget_stream_info();
        ASSERT_TRUE(media::open_input(file));
        // The check after the change means something only if the file was known before it.
        ASSERT_TRUE(media::stream_info_known(file));
        c.change(file, other);
        EXPECT_FALSE(media::stream_info_known(file));
        auto now = media::open_input(file);
        // Forgetting between the two openings makes the second run its own pass; otherwise it
        // could be handed what the first had just found.
        media::forget_stream_info();
        auto fresh = media::open_input(file);
        // A file cut in half may not open at all. That is accepted as long as both openings fail
        // alike, with the same error code.
        ASSERT_EQ(now.has_value(), fresh.has_value());
        if (now) EXPECT_EQ(first_difference(described(fresh->get()), described(now->get())), "");
        else EXPECT_EQ(now.error().code, fresh.error().code);
    }
}

}  // namespace stream_info_handoff_test
