// Cameras through FFmpeg's filter-graph input (a "camera" is a generated test picture), preview
// pictures made from real decoded frames, and the bubble outline drawn over them.
#include "media/record/camera.hpp"
#include "media/record/device_inputs.hpp"
#include "tests/support/poll.hpp"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace rec_camera_devices_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool wait_until(const std::function<bool()>& done) { return testsupport::wait_until(done); }

// Every test here opens cameras through the filter-graph input; the choice is process-wide.
class CameraInput : public ::testing::Test {
protected:
    // With this input the device path is a filter-graph description, which is why the tests pass
    // strings such as "testsrc2=..." where a device node would stand.
    void SetUp() override { media::set_camera_input_format("lavfi"); }
    // GoogleTest runs this after a failed ASSERT too, so a test may switch the format again
    // without undoing it.
    void TearDown() override { media::set_camera_input_format("video4linux2"); }
};

// Each plane is filled with 128. For YUV420P that is medium luma with neutral chroma, so the
// converted picture should be grey in all three colours.
media::FramePtr picture(int width, int height, AVPixelFormat format) {
    media::FramePtr f = media::make_frame();
    f->width = width;
    f->height = height;
    f->format = format;
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    // Ends at the first plane the format lacks: three passes for YUV420P, one for BGRA.
    for (int p = 0; p < 4 && f->data[p] != nullptr; ++p) {
        // The later planes of YUV420P have half the rows, rounded up: a height of 5 gives 3 rows.
        // Filling by linesize covers the row padding as well.
        const int rows = p == 0 ? height : (height + 1) / 2;
        std::memset(f->data[p], 128, static_cast<std::size_t>(f->linesize[p]) * static_cast<std::size_t>(rows));
    }
    return f;
}

TEST_F(CameraInput, PreviewDeliversNumberedPicturesOfTheCamera) {
    // The "realtime" filter holds the source to its 30 pictures a second; without it the generator
    // delivers as fast as it is read.
    auto preview = media::start_camera_capture({"testsrc2=size=1280x720:rate=30,realtime", "Test Cam"});
    ASSERT_TRUE(preview) << preview.error();

    std::optional<media::CameraFrame> first;
    // Picture numbers start at 1, so asking with 0 accepts whichever picture is there.
    ASSERT_TRUE(wait_until([&] { return (first = preview->latest_frame(0)).has_value(); }));
    EXPECT_GE(first->number, 1u);
    EXPECT_EQ(first->width, 320u);
    // The aspect ratio is kept: 720 * 320 / 1280 = 180.
    EXPECT_EQ(first->height, 180u);
    EXPECT_EQ(first->bytes.size(), 320u * 180u * 4u);

    std::optional<media::CameraFrame> next;
    // Passing the number already seen turns away that same picture, so the wait ends only when a
    // later one is made.
    ASSERT_TRUE(wait_until([&] { return (next = preview->latest_frame(first->number)).has_value(); }));
    EXPECT_GT(next->number, first->number);
    EXPECT_FALSE(preview->error());
    // Dropping the handle stops the thread and closes the camera.
}

TEST_F(CameraInput, CameraThatStopsDeliveringEndsThePreviewWithFfmpegsText) {
    // 0.3 s at 30 a second is about nine pictures, after which the graph reports its end. Starting
    // must still succeed, as the end comes later, on the running preview.
    auto preview = media::start_camera_capture({"testsrc2=size=640x480:rate=30:duration=0.3", "Short Cam"});
    ASSERT_TRUE(preview) << preview.error();
    ASSERT_TRUE(wait_until([&] { return preview->error().has_value(); }));
    EXPECT_EQ(*preview->error(), "End of file");

    // The last picture stays readable; asking past its number gives nothing, as no newer one comes.
    auto last = preview->latest_frame(0);
    ASSERT_TRUE(last);
    // 480 * 320 / 640 = 240.
    EXPECT_EQ(last->height, 240u);
    EXPECT_FALSE(preview->latest_frame(last->number));
}

TEST_F(CameraInput, CameraThatCannotBeOpenedIsNamedInTheMessage) {
    const media::CameraDevice camera{"no_such_source_filter", "Desk Cam"};
    const std::string head = "Couldn't open the camera \"Desk Cam\" (";
    const std::string tail = "). Is another program using it?";
    const auto check = [&](const std::string& text) {
        // The strict comparison demands a non-empty reason, and it also keeps the subtraction in
        // the tail check from wrapping below zero. A failing ASSERT leaves only this lambda, not
        // the test.
        ASSERT_GT(text.size(), head.size() + tail.size()) << text;  // FFmpeg's own reason sits between
        EXPECT_EQ(text.substr(0, head.size()), head);
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    };
    auto opened = media::open_camera(camera);
    ASSERT_FALSE(opened);
    check(opened.error());
    // The preview has to fail at the start with the same wording as a plain open, not hand out a
    // handle that reports the trouble later.
    auto preview = media::start_camera_capture(camera);
    ASSERT_FALSE(preview);
    check(preview.error());
}

TEST_F(CameraInput, MissingCaptureInputIsReportedAndListsNothing) {
    media::set_camera_input_format("no_such_input");
    auto support = media::check_camera_support();
    ASSERT_FALSE(support);
    EXPECT_EQ(support.error(), "this copy of Korvane was built without camera support (no_such_input)");
    auto preview = media::start_camera_capture({"x", "x"});
    ASSERT_FALSE(preview);
    // The preview passes the support message on unchanged, while open_camera answers with a
    // sentence of its own.
    EXPECT_EQ(preview.error(), support.error());
    auto opened = media::open_camera({"x", "x"});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "Camera recording isn't available on this computer.");
    EXPECT_TRUE(media::list_cameras().empty());
}

TEST_F(CameraInput, ListingInputsThatCannotListGivesNoCameras) {
    // The filter-graph input has no devices to list; a machine without camera nodes has none either.
    EXPECT_TRUE(media::list_cameras().empty());
    media::set_camera_input_format("video4linux2");
    ASSERT_TRUE(media::check_camera_support());
    bool has_node = false;
    // Looks at /dev/video0 to /dev/video63. If one exists, the list depends on the machine's
    // hardware and is not checked.
    for (int i = 0; i < 64; ++i) has_node |= std::filesystem::exists("/dev/video" + std::to_string(i));
    if (!has_node) {
        EXPECT_TRUE(media::list_cameras().empty());
    }
}

TEST(DeviceInputs, OpenRegisteringTheCaptureInputsOrSayWhyNot) {
    auto opened = media::device_inputs();
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_NE((*opened)->library.find("libavdevice.so"), std::string::npos) << (*opened)->library;
    // FFmpeg's own lookup by name is asked here, which shows that the inputs were registered with
    // the library and not just loaded.
    EXPECT_NE(av_find_input_format("lavfi"), nullptr);
    EXPECT_NE(av_find_input_format("x11grab"), nullptr);
    // Compares the handles, not their contents: a second call has to return the very same one.
    EXPECT_EQ(*media::device_inputs(), *opened) << "opened once per process";

    struct Case {
        std::string path, says;
    };
    // Two ways to fail: a path with no file behind it, which the message must name, and zlib, a
    // real library that loads but offers no device inputs.
    for (const Case& c : {Case{"/nonexistent/libavdevice.so.59", "/nonexistent/libavdevice.so.59"},
                          Case{"libz.so.1", "is not a usable version"}}) {
        auto failed = media::open_device_inputs(c.path);
        ASSERT_FALSE(failed) << c.path;
        EXPECT_TRUE(failed.error().starts_with("Recording can't start: FFmpeg's device library could not be opened"))
            << failed.error();
        EXPECT_NE(failed.error().find(c.says), std::string::npos) << failed.error();
    }
}

// The first ask for the devices registers each input the device library itself lists, for every thread
// that arrives while it runs, and FFmpeg's one-time set-up is done for each of them too.
TEST(DeviceInputs, TheFirstAskRegistersEveryInputTheDeviceLibraryLists) {
    // The expected names are read from the device library itself, so the test holds for whatever
    // set of inputs it was built with.
    void* library = ::dlopen(media::device_library_name().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    using Next = const AVInputFormat* (*)(const AVInputFormat*);
    std::vector<std::string> listed;
    // Video and audio inputs are separate lists. Each function starts its list when given null and
    // returns null after the last entry.
    for (const char* list : {"av_input_video_device_next", "av_input_audio_device_next"}) {
        const auto next = reinterpret_cast<Next>(::dlsym(library, list));
        ASSERT_NE(next, nullptr) << list;
        for (const AVInputFormat* f = next(nullptr); f != nullptr; f = next(f)) listed.emplace_back(f->name);
    }
    // With an empty list the callers would have nothing to look up, and the checks below would
    // pass without proving anything.
    ASSERT_FALSE(listed.empty());

    // A starting gate: each thread adds itself and then spins until all four are there, so that
    // their calls to device_inputs overlap.
    std::atomic<int> arrived{0};
    // Each caller writes only to its own element, and the vectors are not resized meanwhile, so no
    // lock is needed.
    std::vector<std::vector<std::string>> missing(4);
    // Starts at -1, which differs from AV_LOG_ERROR, so a caller that never stored a level would
    // fail the check.
    std::vector<int> levels(4, -1);
    {
        // The jthreads join when this vector goes out of scope. The results may only be read after
        // that closing brace.
        std::vector<std::jthread> callers;
        for (std::size_t i = 0; i < missing.size(); ++i)
            callers.emplace_back([&, i] {
                arrived.fetch_add(1);
                while (arrived.load() < int(missing.size())) std::this_thread::yield();
                (void)media::device_inputs();
                // Read straight after the call returns: a caller that came while another was still
                // doing the set-up must not get through before it is finished.
                levels[i] = av_log_get_level();
                for (const std::string& name : listed)
                    if (av_find_input_format(name.c_str()) == nullptr) missing[i].push_back(name);
            });
    }
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // The message is built only when the check fails, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(missing[i].empty()) << "caller " << i << " found no " << missing[i].front() << " (and "
                                        << missing[i].size() - 1 << " more)";
        EXPECT_EQ(levels[i], AV_LOG_ERROR) << "caller " << i;
    }
    ::dlclose(library);
}

TEST(CameraPreviewPictures, AreThreeHundredTwentyWideWithEvenHeights) {
    const struct {
        int width, height;
        std::uint32_t out_height;
    } cases[] = {
        {1280, 720, 180}, {640, 480, 240}, {1920, 1080, 180}, {720, 1280, 568},  // 568.9 rounded down to even
        {1281, 5, 2},                                                            // a sliver is held at 2 rows
        {720, 1280, 568},                                                        // same size again: cached scaler
    };
    // One maker serves all the cases, so it has to cope with a new source size between pictures
    // while its numbering runs on.
    media::PreviewMaker maker;
    auto now = Clock::now();
    std::uint64_t number = 0;
    for (const auto& c : cases) {
        // Longer than the 66.7 ms a preview picture has to wait for its turn, so the rate limit
        // refuses none of the cases.
        now += 100ms;
        auto source = picture(c.width, c.height, AV_PIX_FMT_YUV420P);
        auto made = media::make_camera_frame(maker, source.get(), now);
        ASSERT_TRUE(made) << c.width << "x" << c.height;
        EXPECT_EQ(made->width, 320u);
        EXPECT_EQ(made->height, c.out_height) << c.width << "x" << c.height;
        EXPECT_EQ(made->bytes.size(), 320u * c.out_height * 4u);
        // The numbers go up by one per picture made, whatever the source size.
        EXPECT_EQ(made->number, ++number);
        // Mid grey in, mid grey out, opaque.
        EXPECT_NEAR(made->bytes[0], 128, 3);
        // The YUV source has no alpha, so the conversion has to supply the 255.
        EXPECT_EQ(made->bytes[3], 255);
    }
    // A picture that cannot be converted makes nothing and takes no number.
    auto broken = picture(64, 64, AV_PIX_FMT_YUV420P);
    // The buffers stay valid and only the format is spoiled, so it is the conversion that fails.
    // The clock still moves on 100 ms, which rules out the rate limit as the reason.
    broken->format = AV_PIX_FMT_NONE;
    EXPECT_FALSE(media::make_camera_frame(maker, broken.get(), now += 100ms));
    auto good = picture(64, 64, AV_PIX_FMT_YUV420P);
    auto made = media::make_camera_frame(maker, good.get(), now += 100ms);
    ASSERT_TRUE(made);
    // After the loop the counter equals the number of cases; the next good picture takes the
    // number right behind it.
    EXPECT_EQ(made->number, number + 1);
}

TEST(CameraPreviewPictures, AtMostFifteenASecondAndTheFirstAtOnce) {
    auto source = picture(640, 480, AV_PIX_FMT_YUV420P);
    {
        media::PreviewMaker maker;
        const auto t0 = Clock::now();
        EXPECT_TRUE(media::make_camera_frame(maker, source.get(), t0));
        EXPECT_FALSE(media::make_camera_frame(maker, source.get(), t0 + 30ms));
        // A fifteenth of a second is 66,666,666.67 ns, so this moment is just too early and the
        // next one, 1 ns later, is just due.
        EXPECT_FALSE(media::make_camera_frame(maker, source.get(), t0 + 66'666'666ns));
        auto second = media::make_camera_frame(maker, source.get(), t0 + 66'666'667ns);
        ASSERT_TRUE(second);
        // The two refused calls used up no number.
        EXPECT_EQ(second->number, 2u);
    }
    // A camera at 30 pictures a second: every second or third picture becomes a preview picture.
    media::PreviewMaker maker;
    const auto t0 = Clock::now();
    int made = 0;
    int last_index = -1;
    // Source pictures lie 33,333,333 ns apart. Two steps make 66,666,666 ns, a hair under the
    // limit, so a gap may need a third step; both lengths are accepted.
    for (int i = 0; i < 90; ++i) {
        if (!media::make_camera_frame(maker, source.get(), t0 + i * 33'333'333ns)) continue;
        if (last_index >= 0) {
            EXPECT_GE(i - last_index, 2);
            EXPECT_LE(i - last_index, 3);
        } else {
            // Reached only for the first picture made, which must be the first one offered.
            EXPECT_EQ(i, 0);
        }
        last_index = i;
        ++made;
    }
    // 90 source pictures with gaps of 2 give at most 45, and with gaps of 3 at least 30.
    EXPECT_LE(made, 45);  // three seconds
    EXPECT_GE(made, 30);
}

TEST(CameraPreviewPictures, AreMirroredLeftToRight) {
    // A 320-wide BGRA source needs no scaling, so every output pixel is exactly a source pixel.
    auto source = picture(320, 240, AV_PIX_FMT_BGRA);
    // Gives each pixel of the picture its own colour, so a shift or a flip shows up. At x = 300, y
    // = 70 the bytes are 44, 64 + 6 = 70, 70 and 255. The second byte tells x = 44 from x = 300,
    // which share the first.
    const auto value = [](int x, int y, int c) -> std::uint8_t {
        switch (c) {
        case 0: return static_cast<std::uint8_t>(x % 256);
        case 1: return static_cast<std::uint8_t>((x / 256) * 64 + y % 64);
        case 2: return static_cast<std::uint8_t>(y);
        default: return 255;
        }
    };
    // Source rows are stepped by linesize because FFmpeg may pad them; the preview's bytes are
    // packed, with exactly 320 * 4 to a row.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 4; ++c) source->data[0][y * source->linesize[0] + x * 4 + c] = value(x, y, c);

    media::PreviewMaker maker;
    auto made = media::make_camera_frame(maker, source.get());
    ASSERT_TRUE(made);
    ASSERT_EQ(made->height, 240u);
    // Mismatches are counted and checked once, as a wrong picture could otherwise print up to
    // 307,200 failures.
    int wrong = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 4; ++c)
                wrong += made->bytes[static_cast<std::size_t>((y * 320 + x) * 4 + c)] != value(319 - x, y, c);
    EXPECT_EQ(wrong, 0);
}

media::CameraFrame grey_frame(std::uint32_t w, std::uint32_t h) {
    media::CameraFrame f;
    f.width = w;
    f.height = h;
    f.bytes.resize(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < f.bytes.size(); i += 4) {
        // The colours are chosen so that dimming to 0.32 gives whole numbers: 32, 48 and 64. The
        // alpha of 77 is neither 0 nor 255, so a drawing step that overwrites it is noticed.
        f.bytes[i] = 100;
        f.bytes[i + 1] = 150;
        f.bytes[i + 2] = 200;
        f.bytes[i + 3] = 77;
    }
    return f;
}

// One letter per pixel: 'd' dimmed to 0.32, 'w' white outline, 'u' unchanged, '?' anything else.
char kind_at(const media::CameraFrame& f, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = f.bytes.data() + (std::size_t{y} * f.width + x) * 4;
    // Alpha comes first because it must survive in dimmed, white and unchanged pixels alike.
    if (p[3] != 77) return '?';
    if (p[0] == 32 && p[1] == 48 && p[2] == 64) return 'd';
    if (p[0] == 255 && p[1] == 255 && p[2] == 255) return 'w';
    if (p[0] == 100 && p[1] == 150 && p[2] == 200) return 'u';
    return '?';
}

// Spells out one row as letters, so that a failure prints the whole row and shows where the
// outline moved.
std::string row_kinds(const media::CameraFrame& f, std::uint32_t y) {
    std::string s;
    for (std::uint32_t x = 0; x < f.width; ++x) s += kind_at(f, x, y);
    return s;
}

// Builds the expected row from lengths and letters. The lengths have to add up to the frame's
// width: 82 + 2 + 152 + 2 + 82 = 320.
std::string runs(std::initializer_list<std::pair<int, char>> parts) {
    std::string s;
    for (const auto& [n, c] : parts) s.append(static_cast<std::size_t>(n), c);
    return s;
}

TEST(BubbleGuide, CircleOutlinesTheBubbleAndDimsTheRest) {
    // 320 x 180 at zoom 1: a circle 154.8 across (radius 77.4) around the centre (160, 90).
    auto f = grey_frame(320, 180);
    // Distances run from pixel centres: x = 82 lies 160 - 82.5 = 77.5 from the middle and x = 83
    // lies 76.5, and both are white. x = 81 at 78.5 is dimmed, and x = 84 at 75.5 is left alone.
    media::draw_bubble_guide(f, core::Bubble::Shape::Circle, 1.0);
    EXPECT_EQ(row_kinds(f, 90), runs({{82, 'd'}, {2, 'w'}, {152, 'u'}, {2, 'w'}, {82, 'd'}}));
    EXPECT_EQ(kind_at(f, 0, 0), 'd');
    EXPECT_EQ(kind_at(f, 160, 90), 'u');
    EXPECT_EQ(kind_at(f, 160, 12), 'w');  // top of the circle: 77.5 above the centre

    // Zoom 2 halves it: 77.4 across.
    auto g = grey_frame(320, 180);
    // With a radius of 38.7 the edge falls differently on the pixel grid, so three pixels are
    // white on each side: x = 120 to 122, at 39.5, 38.5 and 37.5 from the middle.
    media::draw_bubble_guide(g, core::Bubble::Shape::Circle, 2.0);
    EXPECT_EQ(row_kinds(g, 90), runs({{120, 'd'}, {3, 'w'}, {74, 'u'}, {3, 'w'}, {120, 'd'}}));

    // Zoom below 1 counts as 1.
    auto h = grey_frame(320, 180);
    media::draw_bubble_guide(h, core::Bubble::Shape::Circle, 0.25);
    // The whole buffers are compared, so the guide has to match in each pixel and not just along
    // one row.
    EXPECT_EQ(h.bytes, f.bytes);
}

TEST(BubbleGuide, RoundedSquareKeepsItsCornersAndOffChangesNothing) {
    auto f = grey_frame(320, 180);
    media::draw_bubble_guide(f, core::Bubble::Shape::Rounded, 1.0);
    // Straight sides: the square is 154.8 across, like the circle.
    EXPECT_EQ(row_kinds(f, 90), runs({{82, 'd'}, {2, 'w'}, {152, 'u'}, {2, 'w'}, {82, 'd'}}));
    // Towards a corner the square reaches further than a circle would.
    EXPECT_EQ(kind_at(f, 99, 29), 'u');
    // Pixel (99, 29) is 60.5 from the centre both ways. That is inside the square's half width of
    // 77.4, but about 85.6 along the diagonal and so outside the circle.
    auto c = grey_frame(320, 180);
    media::draw_bubble_guide(c, core::Bubble::Shape::Circle, 1.0);
    EXPECT_EQ(kind_at(c, 99, 29), 'd');
    // The very corner of the square is rounded away.
    EXPECT_EQ(kind_at(f, 83, 13), 'd');

    auto off = grey_frame(320, 180);
    const auto before = off.bytes;
    // Off must not dim the surroundings either, hence the comparison of all bytes.
    media::draw_bubble_guide(off, core::Bubble::Shape::Off, 1.0);
    EXPECT_EQ(off.bytes, before);
    media::CameraFrame empty;
    // A frame of zero size has no pixel to draw on; the call has to return without adding any.
    media::draw_bubble_guide(empty, core::Bubble::Shape::Circle, 1.0);
    EXPECT_TRUE(empty.bytes.empty());
}

}  // namespace rec_camera_devices_test
