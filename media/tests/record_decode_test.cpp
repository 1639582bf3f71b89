// What a capture does with pictures its device sends that cannot be decoded: a stand-in device (a
// Matroska file of MJPEG pictures, some of them replaced by bytes no decoder takes) read by the real
// capture machine and by the camera preview.
#include "media/export/writer.hpp"
#include "media/record/camera.hpp"
#include "media/record/recorder.hpp"
#include "media/tests/record_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using recordtest::ScratchDir;
using recordtest::wait_until;

// `count` pictures of 160 × 120 at 30 a second; those `bad` names are written as 64 bytes of noise.
void write_stand_in_device(const fs::path& out, int count, const std::function<bool(int)>& bad) {
    media::ffmpeg_init_once();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    ASSERT_NE(codec, nullptr);
    media::CodecPtr enc(avcodec_alloc_context3(codec));
    enc->width = 160;
    enc->height = 120;
    enc->pix_fmt = AV_PIX_FMT_YUVJ420P;
    enc->time_base = {1, 30};
    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "matroska", out.c_str()), 0);
    media::OutputPtr oc(raw);
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ASSERT_GE(avcodec_open2(enc.get(), codec, nullptr), 0);
    AVStream* st = avformat_new_stream(oc.get(), nullptr);
    ASSERT_GE(avcodec_parameters_from_context(st->codecpar, enc.get()), 0);
    st->time_base = enc->time_base;
    ASSERT_GE(avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(oc.get(), nullptr), 0);
    media::FramePtr frame = media::make_frame();
    frame->format = enc->pix_fmt;
    frame->width = enc->width;
    frame->height = enc->height;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 32), 0);
    media::PacketPtr pkt = media::make_packet();
    for (int i = 0; i < count; ++i) {
        ASSERT_GE(av_frame_make_writable(frame.get()), 0);
        for (int p = 0; p < 3; ++p) {
            const int rows = p == 0 ? frame->height : frame->height / 2;
            std::fill_n(frame->data[p], std::size_t(frame->linesize[p]) * rows, std::uint8_t(p == 0 ? 40 + i : 128));
        }
        frame->pts = i;
        ASSERT_GE(avcodec_send_frame(enc.get(), frame.get()), 0);
        ASSERT_GE(avcodec_receive_packet(enc.get(), pkt.get()), 0);
        if (bad(i)) {
            media::PacketPtr noise = media::make_packet();
            ASSERT_GE(av_new_packet(noise.get(), 64), 0);
            std::fill_n(noise->data, 64, std::uint8_t(0x11));
            ASSERT_GE(av_packet_copy_props(noise.get(), pkt.get()), 0);
            av_packet_unref(pkt.get());
            av_packet_move_ref(pkt.get(), noise.get());
        }
        av_packet_rescale_ts(pkt.get(), enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        ASSERT_GE(av_interleaved_write_frame(oc.get(), pkt.get()), 0);
    }
    ASSERT_GE(av_write_trailer(oc.get()), 0);
    ASSERT_TRUE(media::close_output(oc));
}

// A grab clock that moves to each instant the pacer waits for at once: every read of the file is
// the next tick, however fast the machine.
struct SteppingClock final : media::GrabClock {
    media::RecordClock::time_point at = media::RecordClock::now();
    media::RecordClock::time_point now() override { return at; }
    void wait_until(media::RecordClock::time_point when) override { at = std::max(at, when); }
};

struct CaptureOutcome {
    std::expected<void, media::RecordError> result;
    std::uint64_t kept = 0;
    std::uint64_t dropped = 0;
};

CaptureOutcome capture_stand_in(const fs::path& device, const fs::path& out) {
    SteppingClock clock;
    media::CaptureCounts counts;
    media::CaptureSource source;
    source.no_stream_text = "no pictures";
    source.output_size = media::camera_output_size;
    source.threads = {"test-convert", "test-encode"};
    source.paced_by = &clock;
    source.counts = &counts;
    source.open = [&]() -> std::expected<media::FormatPtr, media::RecordError> {
        auto input = media::open_input(device);
        if (!input) return std::unexpected(media::record_error(input.error(), "opening"));
        return std::move(*input);
    };
    std::atomic<bool> stop{false};
    auto [tx, rx] = base::Channel<media::StartSignal>::unbounded();
    // On a thread of its own, as in the editor: the capture raises its thread's priority.
    CaptureOutcome outcome;
    std::thread([&] { outcome.result = media::run_capture(source, out, stop, tx); }).join();
    outcome.kept = counts.kept.load();
    outcome.dropped = counts.dropped.load();
    return outcome;
}

// One bad picture now and then is skipped and the recording goes on; a run of them ends it with the
// decoder's code (so the person reads why) and keeps what was recorded before. The end of the
// device's stream is the ordinary end of the read, not a decoder failure.
TEST(CaptureDecoding, ABadPictureIsSkippedAndARunOfThemEndsTheRecordingWithItsCode) {
    ScratchDir dir("record-decode");
    struct Case {
        const char* what;
        int count;
        std::function<bool(int)> bad;
        bool ends_on_bad_data;
        std::uint64_t grabbed;  // the good pictures but the first, which only sets the device up
    };
    const Case cases[] = {
        {"one bad picture in ten", 40, [](int i) { return i % 10 == 5; }, false, 35},
        {"every picture bad from the twentieth", 80, [](int i) { return i >= 20; }, true, 19},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path device = dir.path / ("device" + std::to_string(n) + ".mkv");
        const fs::path out = dir.path / ("take" + std::to_string(n++) + ".mp4");
        write_stand_in_device(device, c.count, c.bad);
        const CaptureOutcome got = capture_stand_in(device, out);
        ASSERT_FALSE(got.result) << "the file's end ends the read with its code";
        if (c.ends_on_bad_data) {
            EXPECT_EQ(got.result.error().code, AVERROR_INVALIDDATA) << got.result.error();
            EXPECT_NE(got.result.error().detail.find("decoding the device's pictures"), std::string::npos)
                << got.result.error();
        } else {
            EXPECT_EQ(got.result.error().code, AVERROR_EOF) << got.result.error();
        }
        // A picture the encoder had no room for yet is left out and counted, never lost unsaid.
        EXPECT_EQ(got.kept + got.dropped, c.grabbed);
        recordtest::expect_recording(out, 160, 120, got.kept);
    }
}

// The camera preview reads its device the same way: a camera that sends only pictures that cannot
// be decoded is told in a sentence, not left blank until its stream ends.
TEST(CaptureDecoding, ACameraPreviewOfUndecodablePicturesSaysSo) {
    ScratchDir dir("preview-decode");
    const fs::path device = dir.path / "camera.mkv";
    write_stand_in_device(device, 90, [](int) { return true; });
    const std::string saved = media::camera_input_format();
    media::set_camera_input_format("matroska");
    auto preview = media::start_camera_capture(media::CameraDevice{device.string(), "Desk camera"});
    media::set_camera_input_format(saved);
    ASSERT_TRUE(preview) << preview.error();
    ASSERT_TRUE(wait_until([&] { return preview->error().has_value(); }));
    EXPECT_EQ(preview->error(),
              "The camera's pictures couldn't be read. Check it is still connected and pick it again.");
    EXPECT_FALSE(preview->latest_frame(0));
}

}  // namespace
