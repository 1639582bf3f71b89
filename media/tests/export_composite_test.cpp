// One composited frame with most of the layer chain in play, compared with a stored reference.
// KORVANE_UPDATE_REFERENCE=1 rewrites the reference.
#include "media/export/render.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace media;

// The result depends only on size and seed, so the stored reference stays comparable between runs.
// Values wrap at 256: with seed 0, blue at x = 40 is 280 & 255 = 24. The seed shifts each channel
// by a different amount, which keeps the layers' pictures distinct.
std::shared_ptr<const BgraFrame> pattern(uint32_t w, uint32_t h, int seed) {
    auto f = std::make_shared<BgraFrame>();
    f->width = w;
    f->height = h;
    f->data.resize(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = f->data.data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t((x * 7 + seed * 50) & 255);
            p[1] = uint8_t((y * 5 + seed * 90) & 255);
            p[2] = uint8_t(((x ^ y) * 3 + seed * 20) & 255);
            p[3] = 255;
        }
    return f;
}

TEST(ExportComposite, ReferenceFrame) {
    constexpr uint32_t W = 96, H = 64;
    std::vector<Layer> layers(5);
    for (auto& l : layers) {
        // All layers span 0 to 4 s, so each one covers the rendered time of 1.4 s.
        l.start = 0;
        l.duration = 4;
    }
    layers[0].source_path = "base.mp4";  // full frame, graded
    core::Grade grade;
    grade.glow = 0.3f;
    layers[0].grade = grade;
    layers[1].source_path = "still.png";  // a still, smaller, masked
    layers[1].still = true;
    layers[1].scale = 0.5;
    layers[1].x = 0.3;
    core::Mask mask;
    mask.shape = core::MaskShape::Ellipse;
    layers[1].mask = mask;
    layers[2].source_path = "second.mp4";  // a second video in a transition
    layers[2].scale = 0.6;
    layers[2].x = 0.7;
    // The slide runs from 1 s to 2 s, so at 1.4 s it is 40 % done and the layer is still
    // displaced. A render time of 2 s or later would show it at rest and leave the transition
    // untested.
    layers[2].transition = TransitionSlot{1.0,
                                          1.0,
                                          core::TransitionKind::Slide,
                                          core::TransitionDirection::Right,
                                          core::TransitionStrength::Normal,
                                          TransitionSide::Incoming};
    layers[3].source_path = "green.mp4";  // chroma-keyed
    layers[3].scale = 0.4;
    layers[3].y = 0.75;
    layers[3].chroma_key = core::ChromaKey{};
    layers[4].source_path = "top.mp4";  // screen blend
    layers[4].scale = 0.3;
    layers[4].x = 0.8;
    layers[4].y = 0.2;
    layers[4].blend = BlendMode::Screen;
    // pattern returns a pointer to a const frame, so a copy is made that can be painted.
    auto green = std::make_shared<BgraFrame>(*pattern(W, H, 3));
    // Half the buffer is 96 × 64 × 4 / 2 = 12288 bytes, the top 32 rows. They turn green and keep
    // alpha 255, while the lower rows keep the pattern, giving the key both kinds of pixel.
    for (size_t i = 0; i < green->data.size() / 2; i += 4) {
        green->data[i] = 60;
        green->data[i + 1] = 200;
        green->data[i + 2] = 0;
    }
    // Pictures pair with layers by position, so a layer added or moved above needs the same change
    // here.
    const std::vector<std::shared_ptr<const BgraFrame>> pictures{pattern(W, H, 0), pattern(48, 32, 1), pattern(W, H, 2),
                                                                 green, pattern(W, H, 4)};
    const BgraFrame frame = render_still_frame(layers, pictures, 1.4, W, H);
    ASSERT_EQ(frame.data.size(), size_t(W) * H * 4);
    for (size_t i = 3; i < frame.data.size(); i += 4) ASSERT_EQ(frame.data[i], 255);

    const std::filesystem::path ref = std::filesystem::path(KORVANE_TEST_DATA_DIR) / "export_composite_96x64.bgra";
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        // The temporary stream closes at the end of this statement, so the read below sees the
        // complete file and an update run also goes through the comparison.
        std::ofstream(ref, std::ios::binary)
            .write(reinterpret_cast<const char*>(frame.data.data()), std::streamsize(frame.data.size()));
    }
    std::ifstream in(ref, std::ios::binary);
    ASSERT_TRUE(in) << "missing reference " << ref;
    const std::vector<uint8_t> want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reference is raw pixels without a header, so its length must be exactly 96 × 64 × 4 =
    // 24576 bytes before the two buffers can be indexed together.
    ASSERT_EQ(want.size(), frame.data.size());
    size_t off = 0;
    // Counts bytes that are off by 2 or more: 100 against 101 passes, 100 against 102 adds one.
    for (size_t i = 0; i < want.size(); ++i) off += std::abs(int(want[i]) - int(frame.data[i])) > 1;
    EXPECT_EQ(off, 0u) << "bytes differing by more than 1 from the reference";
}

}  // namespace
