#include "core/frame_format.hpp"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(FrameFormatTest, ParseAndStoredText) {
    struct Case {
        const char* text;
        std::optional<FrameFormat> format;
        const char* stored;
    };
    const Case cases[] = {
        {"9:16", FrameFormat::Portrait, "9:16"},
        {"16:9", FrameFormat::Landscape, "16:9"},
        {"1:1", FrameFormat::Square, "1:1"},
        {"4:5", FrameFormat::Feed, "4:5"},
        {"2592x1080", FrameFormat::Custom(2592, 1080), "2592x1080"},
        {"+1920x1080", FrameFormat::Custom(1920, 1080), "1920x1080"},
        {"01920x01080", FrameFormat::Custom(1920, 1080), "1920x1080"},
        {"9x16", FrameFormat::Custom(9, 16), "9x16"},
        {"2x65535", FrameFormat::Custom(2, 65535), "2x65535"},
    };
    for (const auto& c : cases) {
        auto f = FrameFormat::parse(c.text);
        EXPECT_EQ(f, c.format) << c.text;
        if (f) {
            EXPECT_EQ(f->stored_text(), c.stored);
        }
    }
    for (const char* bad : {"1920X1080", "1920 x 1080",
                            "1920\xc3\x97"
                            "1080",
                            "4:3", "9:16 ", "1x5", "0x0", "65536x100", "-5x5", "x", "2x3x4", "", "+x5", "5x+", "1.5x4"})
        EXPECT_FALSE(FrameFormat::parse(bad).has_value()) << bad;
    EXPECT_EQ(unknown_frame_shape("4:3"), "unknown frame shape 4:3");
}

TEST(FrameFormatTest, Labels) {
    struct Case {
        FrameFormat format;
        const char* label;
    };
    const Case cases[] = {
        {FrameFormat::Portrait, "9:16"},
        {FrameFormat::Landscape, "16:9"},
        {FrameFormat::Custom(2592, 1080), "12:5"},
        {FrameFormat::Custom(1080, 1080), "1:1"},
        {FrameFormat::Custom(9, 16), "9:16"},
        {FrameFormat::Custom(1080, 2560), "1:2.37"},
        {FrameFormat::Custom(1000, 999), "1.00:1"},
        {FrameFormat::Custom(2, 64), "1:32"},
        {FrameFormat::Custom(2, 66), "1:33.00"},
        {FrameFormat::Custom(1080, 4320), "1:4"},
        {FrameFormat::Custom(0, 0), "0:0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.format.label(), c.label) << c.label;
}

TEST(FrameFormatTest, FromSizeAndFrameSize) {
    struct Case {
        std::uint32_t w, h;
        FrameFormat format;
    };
    const Case cases[] = {
        {1920, 1080, FrameFormat::Landscape},
        {1366, 768, FrameFormat::Landscape},
        {3840, 2160, FrameFormat::Landscape},
        {1080, 1920, FrameFormat::Portrait},
        {500, 500, FrameFormat::Square},
        {0, 0, FrameFormat::Square},
        {1080, 1350, FrameFormat::Feed},
        {1920, 800, FrameFormat::Custom(2592, 1080)},
        {1, 1000, FrameFormat::Custom(1080, 4320)},
        {1010, 1000, FrameFormat::Custom(1090, 1080)},
        {100000, 1, FrameFormat::Custom(4320, 1080)},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameFormat::from_size(c.w, c.h), c.format) << c.w << "x" << c.h;
    EXPECT_EQ(FrameFormat::Portrait.frame_size(), (std::pair<std::uint32_t, std::uint32_t>{1080, 1920}));
    EXPECT_EQ(FrameFormat::Feed.frame_size(), (std::pair<std::uint32_t, std::uint32_t>{1080, 1350}));
    EXPECT_EQ(FrameFormat::Custom(2592, 1080).frame_size(), (std::pair<std::uint32_t, std::uint32_t>{2592, 1080}));
}

}  // namespace
}  // namespace core
