// The UI side of the preview: equality of layer lists, images for the window, and accepting frames.
#include "media/preview/preview_ui.hpp"
#include "media/tests/preview_engine_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace preview_ui_test {

using media::LayerImage;
using media::PreviewFrame;
using media::PreviewLayer;
using previewtest::layer_of;

// A quiet NaN is unequal to everything, itself included, so giving both sides this value shows
// whether a comparison uses number rules or compares raw bytes.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds a 2x2 picture of one shade. Four pixels at 4 bytes each need exactly 16 bytes, so
// frame_to_render_image keeps them and does not blank the picture. Each call makes its own image
// and its own released flag, while a copy of the returned LayerImage shares both; the tests below
// use that difference.
LayerImage image_of(std::string id, uint8_t shade = 7) {
    media::BgraFrame f;
    f.width = 2;
    f.height = 2;
    f.data.assign(16, shade);
    LayerImage image;
    image.id = std::move(id);
    image.image = media::frame_to_render_image(std::move(f));
    image.released = std::make_shared<std::atomic<bool>>(false);
    image.drawn_width = 2;
    image.time = 1.5;
    return image;
}

TEST(PreviewRecords, EqualityFollowsExactNumbers) {
    core::Mask a, b;
    a.feather = kNaN;
    b.feather = kNaN;
    EXPECT_FALSE(a == b) << "a feather that is not a number is never equal";
    EXPECT_FALSE(media::masks_equal(std::vector{a}, std::vector{b}, 1));
    a.feather = b.feather = 0.2f;
    EXPECT_TRUE(media::masks_equal(std::vector{a}, std::vector{b}, 1));
    // One mask against none: the lengths have to be compared, not just the pairs that exist on
    // both sides.
    EXPECT_FALSE(media::masks_equal(std::vector{a}, std::vector<core::Mask>{}, 1));

    core::Curves c1, c2;
    c1.master = {{0, 0}, {1, 1}};
    // The last point is repeated, so walking only the first two points would find no difference.
    c2.master = {{0, 0}, {1, 1}, {1, 1}};
    EXPECT_FALSE(c1 == c2) << "same points, different count";

    media::TransitionLook r1, r2;
    r1.offset_x = 0.0;
    // The two zeros have different bits but compare equal as numbers, which rules out a bytewise
    // comparison.
    r2.offset_x = -0.0;
    EXPECT_TRUE(r1 == r2) << "-0 equals +0";
    r1.glitch = kNaN;
    r2.glitch = kNaN;
    // Comparing a record with itself rules out a shortcut that answers true when both addresses
    // match.
    EXPECT_FALSE(r1 == r1);
    r1.glitch = r2.glitch = 0;
    r2.seed = 1;
    EXPECT_FALSE(r1 == r2);
}

TEST(PreviewRecords, LayerListsCompareFieldByField) {
    const PreviewLayer base = layer_of("/media/a.mp4", 1.0);
    auto cursor = std::make_shared<const core::PreparedCursor>();
    // Each row edits a fresh copy of `base` and states whether the two must still compare equal,
    // so a wrong answer points at a single field.
    struct Case {
        const char* what;
        std::function<void(PreviewLayer&)> change;
        bool equal;
    } cases[] = {
        {"nothing", [](PreviewLayer&) {}, true},
        {"path spelled with extra separators", [](PreviewLayer& l) { l.source_path = "/media//./a.mp4"; }, true},
        {"source time", [](PreviewLayer& l) { l.source_time = 1.0000001; }, false},
        {"blur NaN", [](PreviewLayer& l) { l.blur = kNaN; }, false},
        {"the undrawn flag", [](PreviewLayer& l) { l.still = true; }, false},
        {"look file added", [](PreviewLayer& l) { l.look_file = "/luts//x.cube"; }, false},
        {"extra mask feather", [](PreviewLayer& l) { l.extra_masks = {core::Mask{}}; }, false},
        {"cursor is compared by identity",
         [&](PreviewLayer& l) { l.cursor = std::make_shared<const core::PreparedCursor>(); }, false},
        {"curves are compared by content", [](PreviewLayer& l) { l.curves = std::make_shared<const core::Curves>(); },
         false},
        {"effect time", [](PreviewLayer& l) { l.effect_time = 0.5; }, false},
        {"transition seed", [](PreviewLayer& l) { l.transition.seed = 3; }, false},
        {"stabilisation", [](PreviewLayer& l) { l.stabilization = media::LayerSteady{}; }, false},
    };
    for (const Case& c : cases) {
        PreviewLayer changed = base;
        c.change(changed);
        EXPECT_EQ(media::clips_render_equal(std::vector{base}, std::vector{changed}, 1), c.equal) << c.what;
    }

    // Shared parts: equal contents in different records are equal, except the cursor.
    PreviewLayer x = base, y = base;
    // Two separate records with the same single master point: comparing pointers would call them
    // different.
    x.curves = std::make_shared<const core::Curves>(core::Curves{{{0, 0}}, {}, {}, {}});
    y.curves = std::make_shared<const core::Curves>(core::Curves{{{0, 0}}, {}, {}, {}});
    x.look_file = "/luts/x.cube";
    y.look_file = "/luts//x.cube";
    // Both layers get the very same cursor record, because two separate ones differ even with
    // equal contents, as the table above shows.
    x.cursor = y.cursor = cursor;
    auto settings_x = std::make_shared<media::AdjustmentLayer>();
    auto settings_y = std::make_shared<media::AdjustmentLayer>();
    x.adjustments = {{settings_x, std::nullopt}};
    y.adjustments = {{settings_y, std::nullopt}};
    EXPECT_TRUE(media::clips_render_equal(std::vector{x}, std::vector{y}, 1));
    // y's list still points at this record, so changing it here changes y without rebuilding the
    // list.
    settings_y->look.exposure = 0.5f;
    EXPECT_FALSE(media::clips_render_equal(std::vector{x}, std::vector{y}, 1));
}

// A picture needs width * height * 4 bytes. With 4x4 that is 64: 60 bytes are too few and give 64
// zero bytes, while 70 are kept as they came. A zero width is raised to 1, so 0x3 becomes a blank
// 1x3 picture of 12 bytes, and the impossible size falls back to a single blank pixel.
TEST(PreviewRenderImage, BlankWhenTheBytesDoNotFit) {
    struct Case {
        uint32_t w, h;
        size_t bytes;
        uint32_t want_w, want_h;
        size_t want_bytes;
        bool blank;
    } cases[] = {
        {4, 4, 64, 4, 4, 64, false}, {4, 4, 70, 4, 4, 70, false},  // more bytes than needed are kept
        {4, 4, 60, 4, 4, 64, true},  {4, 4, 0, 4, 4, 64, true},
        {0, 3, 0, 1, 3, 12, true},   {0xFFFFFFFFu, 0xFFFFFFFFu, 16, 1, 1, 4, true},  // a size that cannot exist
    };
    uint64_t last_id = 0;
    for (const auto& c : cases) {
        media::BgraFrame f;
        f.width = c.w;
        f.height = c.h;
        // The filler is 9 so that kept bytes can be told from the zeros of a blank picture.
        f.data.assign(c.bytes, 9);
        auto image = media::frame_to_render_image(std::move(f));
        EXPECT_EQ(image->width(), c.want_w);
        EXPECT_EQ(image->height(), c.want_h);
        ASSERT_EQ(image->pixels().size(), c.want_bytes);
        EXPECT_EQ(image->pixels()[0], c.blank ? 0 : 9);
        EXPECT_GT(image->id(), last_id) << "every image gets a fresh id";
        last_id = image->id();
    }
}

TEST(PreviewUiSide, RenewsOnlyReleasedImages) {
    LayerImage kept = image_of("a");
    LayerImage same = media::renew_released_image(kept);
    EXPECT_EQ(same.image, kept.image);
    EXPECT_EQ(same.released, kept.released);

    kept.released->store(true);
    LayerImage renewed = media::renew_released_image(kept);
    EXPECT_NE(renewed.image->id(), kept.image->id());
    // The copy starts unreleased, so it can go through its own release later.
    EXPECT_FALSE(renewed.released->load());
    EXPECT_TRUE(
        std::equal(renewed.image->pixels().begin(), renewed.image->pixels().end(), kept.image->pixels().begin()));
    EXPECT_EQ(renewed.id, "a");
    EXPECT_EQ(renewed.drawn_width, 2.0f);
    EXPECT_EQ(renewed.time, 1.5);
}

TEST(PreviewUiSide, MergeKeepsPicturesOfLayersNotDrawn) {
    const auto a = layer_of("/m/a.mp4", 0, "a");
    const auto a_bg = layer_of("/m/a.mp4", 0, "a:bg");
    const auto b = layer_of("/m/b.mp4", 0, "b");
    const auto c = layer_of("/m/a.mp4", 0, "c");  // new layer on a's file
    const auto c_bg = layer_of("/m/a.mp4", 0, "c:bg");
    const LayerImage shown_a = image_of("a"), shown_a_bg = image_of("a:bg"), shown_b = image_of("b");
    // image_of records no source file, so this list is what ties each shown picture to the file of
    // its layer.
    const std::vector<PreviewLayer> shown_layers{a_bg, a, b};
    const std::vector<LayerImage> shown{shown_a_bg, shown_a, shown_b};

    struct Case {
        const char* what;
        std::vector<PreviewLayer> layers;
        std::vector<LayerImage> arriving;
        std::vector<std::pair<std::string, const LayerImage*>> want;  // id and the image it shows
    };
    // `new_b` has the same id and pixels as `shown_b`; only the image object tells which of them
    // was chosen.
    const LayerImage new_b = image_of("b"), new_x = image_of("x");
    std::vector<Case> cases{
        {"arriving images win", {a_bg, a, b}, {new_b}, {{"a:bg", &shown_a_bg}, {"a", &shown_a}, {"b", &new_b}}},
        {"an unmatched arriving image waits for a later layer", {a, b}, {new_b}, {{"a", &shown_a}, {"b", &new_b}}},
        {"a layer not drawn keeps its last picture", {b}, {}, {{"b", &shown_b}}},
        {"a new layer on a vanished layer's file stands in",
         {c_bg, c, b},
         {},
         {{"c:bg", &shown_a_bg}, {"c", &shown_a}, {"b", &shown_b}}},
        {"no stand-in while the old layer is still there", {a, c}, {}, {{"a", &shown_a}}},
        {"nothing at all", {layer_of("/m/z.mp4", 0, "z")}, {new_x}, {}},
    };
    for (const Case& k : cases) {
        auto merged = media::merge_layer_images(k.layers, k.arriving, shown, shown_layers);
        ASSERT_EQ(merged.size(), k.want.size()) << k.what;
        for (size_t i = 0; i < merged.size(); ++i) {
            EXPECT_EQ(merged[i].id, k.want[i].first) << k.what;
            EXPECT_EQ(merged[i].image, k.want[i].second->image) << k.what;
        }
    }
}

TEST(PreviewUiSide, StaleImagesAreReleasedOnceAndSharedOnesNever) {
    const LayerImage kept = image_of("a"), gone = image_of("b");
    LayerImage twice = gone;
    twice.id = "c";
    // `gone` and `twice` hold the same picture and flag under two ids, so the two of them must
    // yield a single stale image.
    auto stale = media::collect_stale_images({kept, gone, twice}, std::vector{kept});
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0], gone.image);
    EXPECT_TRUE(gone.released->load());
    EXPECT_FALSE(kept.released->load()) << "an image shared by two frames is never released";
    EXPECT_TRUE(media::collect_stale_images({gone}, {}).empty()) << "already released";
}

TEST(PreviewUiSide, AcceptsMatchingFramesOrAnyFrameDuringPlayback) {
    const auto a = layer_of("/m/a.mp4", 1.0, "a");
    auto a_later = a;
    a_later.source_time = 2.0;
    const LayerImage first = image_of("a");
    // The wanted layer is at 2.0 s, so a frame drawn for `a` at 1.0 s does not match the list.
    const std::vector<PreviewLayer> asked{a_later};

    media::PreviewShownState shown{{a}, {first}};
    std::vector<media::SharedRenderImage> dropped;
    auto drop = [&](const media::SharedRenderImage& image) { dropped.push_back(image); };

    // Paused: a frame drawn for an older list is dropped, and only its own pictures go.
    LayerImage old_picture = image_of("a");
    EXPECT_FALSE(media::accept_preview_frame(shown, PreviewFrame{{a}, {old_picture}}, asked, false, drop));
    EXPECT_EQ(shown.images[0].image, first.image);
    ASSERT_EQ(dropped, std::vector<media::SharedRenderImage>{old_picture.image});

    // Playing: the same stale frame is shown.
    dropped.clear();
    LayerImage playing_picture = image_of("a");
    EXPECT_TRUE(media::accept_preview_frame(shown, PreviewFrame{{a}, {playing_picture}}, asked, true, drop));
    EXPECT_EQ(shown.images[0].image, playing_picture.image);
    EXPECT_EQ(dropped, std::vector<media::SharedRenderImage>{first.image});
    EXPECT_TRUE(first.released->load());

    // An image the UI let go while its frame was in the channel is shown under a new image id.
    dropped.clear();
    LayerImage released = image_of("a");
    released.released->store(true);
    EXPECT_TRUE(media::accept_preview_frame(shown, PreviewFrame{asked, {released}}, asked, false, drop));
    EXPECT_NE(shown.images[0].image, released.image);
    EXPECT_EQ(shown.images[0].image->pixels().size(), released.image->pixels().size());
    EXPECT_EQ(shown.layers[0].source_time, 2.0);

    // The second engine shows exactly what arrived.
    media::PreviewShownState cams{{}, {image_of("cam1")}};
    // No images arrive, so none remain: pictures are not carried over here as merge_layer_images
    // does.
    EXPECT_TRUE(media::accept_second_preview_frame(cams, PreviewFrame{asked, {}}, asked, drop));
    EXPECT_TRUE(cams.images.empty());
    // Without a playback argument, a frame for other layers is refused.
    EXPECT_FALSE(media::accept_second_preview_frame(cams, PreviewFrame{{a}, {image_of("a")}}, asked, drop));
}

// The window is open at the playhead and closed at its far end: from 10.0 at normal rate, a start
// at 12.0 is in and one at 12.01 is out.
TEST(PreviewUi, PrefetchListsTheSourcesStartingSoonOncePerFile) {
    auto item = [](std::string path, double start, double source_in) {
        media::LayerItem it;
        it.layer.source_path = std::move(path);
        it.layer.start = start;
        it.layer.duration = 5;
        it.layer.source_in = source_in;
        return it;
    };
    const std::vector<media::LayerItem> layers{
        item("/m/now.mp4", 10.0, 0.0),  // starts at the playhead: not after it
        item("/m/a.mp4", 10.5, 3.0),
        item("/m//a.mp4", 11.0, 7.0),  // the same file again: the first one found is kept
        item("/m/b.mp4", 12.0, 1.5),   // exactly 2 s ahead at normal rate
        item("/m/c.mp4", 12.01, 0.0),  // beyond
    };
    auto paths = [](const std::vector<media::PrefetchEntry>& list) {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& e : list) out.emplace_back(e.path.string(), e.time);
        return out;
    };
    using Expected = std::vector<std::pair<std::string, double>>;
    // `source_in` comes back as the entry's time, so a.mp4 gives 3.0 from its first item and not
    // 7.0 from the second.
    EXPECT_EQ(paths(media::preview_prefetch_list(layers, 10.0, 1.0)), (Expected{{"/m/a.mp4", 3.0}, {"/m/b.mp4", 1.5}}));
    // Slower than normal still looks 2 s ahead; twice as fast looks 4 s ahead.
    EXPECT_EQ(paths(media::preview_prefetch_list(layers, 10.0, 0.25)),
              paths(media::preview_prefetch_list(layers, 10.0, 1.0)));
    // At double rate the window reaches 14.0, so c.mp4 at 12.01 joins a.mp4 and b.mp4.
    EXPECT_EQ(media::preview_prefetch_list(layers, 10.0, 2.0).size(), 3u);
    EXPECT_TRUE(media::preview_prefetch_list(layers, 20.0, 1.0).empty());
}

}  // namespace preview_ui_test
