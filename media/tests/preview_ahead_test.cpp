// Pictures converted ahead of the playhead, with real decoding of a generated clip whose pictures
// name their own frame numbers: the order they are kept in, what a request takes, what drops them,
// and that a picture taken is the one a fresh decode makes.
#include "media/preview/preview_ahead.hpp"
#include "media/preview/preview_engine.hpp"
#include "media/preview/preview_sizes.hpp"
#include "media/tests/preview_engine_support.hpp"
#include "media/tests/probes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace preview_ahead_test {

using namespace previewtest;

double at_frame(int n) { return (n + 0.5) / 30.0; }

int number_of(const media::BgraFrame& f) {
    return mediatest::frame_number(f.data.data() + (size_t(f.height / 2) * f.width + f.width / 2) * 4);
}

const media::PreviewSourceSize kSize{{32, 32}, false};
const media::PreviewSourceSize kOtherSize{{48, 48}, false};
constexpr int kAhead = int(media::kMostPicturesAhead);  // as many as small pictures get

// Frames from .. to.
std::vector<int> run(int from, int to) {
    std::vector<int> out;
    for (int n = from; n <= to; ++n) out.push_back(n);
    return out;
}

// A reader of the clip and a queue started at frame `from` and filled at `size`.
struct Filled {
    media::VideoReader reader;
    media::FrameScaler scaler;
    media::AheadPictures pictures;
};

std::optional<Filled> filled_from(const std::filesystem::path& clip, int from,
                                  const media::PreviewSourceSize& size = kSize) {
    auto reader = media::VideoReader::open(clip, 64, 64);
    auto scaler = media::new_scaler_pair();
    if (!reader || !scaler) return std::nullopt;
    Filled f{std::move(*reader), std::move(*scaler), {}};
    auto first = media::preview_source_frame(f.reader, at_frame(from), size, f.scaler);
    if (!first) return std::nullopt;
    f.pictures.restart(f.reader, *first, size);
    while (f.pictures.extend(f.reader, f.scaler)) {}
    return f;
}

std::vector<int> numbers(const media::AheadPictures& pictures) {
    std::vector<int> out;
    for (const media::AheadPicture& p : pictures.pictures()) out.push_back(number_of(p.frame));
    return out;
}

TEST(AheadPictures, HowManyAreKeptFollowsTheirSize) {
    // And below how many a full queue is filled again: half of them, never fewer than three.
    struct Case {
        media::FrameSize size;
        std::size_t ahead;
        std::size_t refill_below;
    } cases[] = {{{32, 32}, media::kMostPicturesAhead, 4},
                 {{288, 510}, media::kMostPicturesAhead, 4},
                 {{608, 1080}, media::kPicturesAhead, 3},
                 {{1920, 1080}, media::kPicturesAhead, 3},
                 {{400, 1000}, 5, 3},
                 {{0, 0}, media::kMostPicturesAhead, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(media::pictures_ahead_of(c.size), c.ahead) << c.size.width << " x " << c.size.height;
        EXPECT_EQ(media::pictures_ahead_refill_below(c.size), c.refill_below) << c.size.width << " x " << c.size.height;
    }

    // Large pictures: only the fewest are converted ahead.
    auto large = filled_from(mediatest::coded_clip(30), 10, {{1024, 1024}, false});
    ASSERT_TRUE(large);
    EXPECT_EQ(large->pictures.ahead(), media::kPicturesAhead);
}

TEST(AheadPictures, KeepsFramesBackToBackAndHandsThemOutWithoutMovingTheReader) {
    const auto clip = mediatest::coded_clip(30);
    auto f = filled_from(clip, 10);
    ASSERT_TRUE(f);
    EXPECT_EQ(numbers(f->pictures), run(10, 10 + kAhead));
    EXPECT_FALSE(f->pictures.can_extend());
    for (std::size_t i = 0; i + 1 < f->pictures.pictures().size(); ++i)
        EXPECT_EQ(f->pictures.pictures()[i].until, f->pictures.pictures()[i + 1].frame.time);
    // The reader stands at the last one.
    EXPECT_NEAR(f->reader.held_time(), (10 + kAhead) / 30.0, 1e-6);
    const uint64_t seeks = media::TestProbe::seek_count(f->reader);

    // Ticks late in frame 11 and early in frame 12 get those frames; each drops what lies before it.
    auto late = f->pictures.take(11.9 / 30.0, kSize, true);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->exact);
    EXPECT_EQ(number_of(late->frame), 11);
    EXPECT_EQ(numbers(f->pictures), run(11, 10 + kAhead));
    auto next_one = f->pictures.take(12.0 / 30.0, kSize, true);
    ASSERT_TRUE(next_one);
    EXPECT_EQ(number_of(next_one->frame), 12);
    EXPECT_NEAR(next_one->frame.time, 12 / 30.0, 1e-6);

    // A picture taken is the one a fresh reader converts for that moment, byte for byte.
    auto fresh_reader = media::VideoReader::open(clip, 64, 64);
    auto fresh_scaler = media::new_scaler_pair();
    ASSERT_TRUE(fresh_reader && fresh_scaler);
    auto fresh = media::preview_source_frame(*fresh_reader, at_frame(14), kSize, *fresh_scaler);
    auto taken = f->pictures.take(at_frame(14), kSize, false);
    ASSERT_TRUE(fresh && taken);
    EXPECT_TRUE(taken->exact);
    EXPECT_EQ(taken->frame.width, fresh->width);
    EXPECT_TRUE(taken->frame.data == fresh->data);

    // Room again is not filled a picture at a time: half the queue is shown first, then it is filled
    // up in one run, after the last one, without a seek.
    EXPECT_FALSE(f->pictures.can_extend());
    EXPECT_FALSE(f->pictures.extend(f->reader, f->scaler));
    EXPECT_EQ(numbers(f->pictures), run(14, 10 + kAhead));
    ASSERT_TRUE(f->pictures.take(at_frame(15), kSize, true));
    int added = 0;
    while (f->pictures.extend(f->reader, f->scaler)) ++added;
    EXPECT_EQ(added, 5);
    EXPECT_EQ(numbers(f->pictures), run(15, 15 + kAhead));
    EXPECT_EQ(media::TestProbe::seek_count(f->reader), seeks);
}

TEST(AheadPictures, WhatARequestTakesAndWhatDropsThePictures) {
    const auto clip = mediatest::coded_clip(30);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double t;
        media::PreviewSourceSize size;
        bool playing;
        std::optional<int> frame;  // none: nothing taken, the queue emptied
        bool exact;
        std::vector<int> left;
    } cases[] = {
        {"the last one held", at_frame(10 + kAhead), kSize, true, 10 + kAhead, true, {10 + kAhead}},
        {"a moment at rest it holds", at_frame(12), kSize, false, 12, true, run(12, 10 + kAhead)},
        {"a jump back", at_frame(9), kSize, true, std::nullopt, false, {}},
        {"past the last one", at_frame(11 + kAhead), kSize, true, std::nullopt, false, {}},
        {"a far jump", at_frame(60), kSize, true, std::nullopt, false, {}},
        {"another size while playing", at_frame(12), kOtherSize, true, 12, false, run(12, 10 + kAhead)},
        {"another size at rest", at_frame(12), kOtherSize, false, std::nullopt, false, {}},
        {"a time that is not a number", nan, kSize, true, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = filled_from(clip, 10);
        ASSERT_TRUE(f);
        auto taken = f->pictures.take(c.t, c.size, c.playing);
        ASSERT_EQ(taken.has_value(), c.frame.has_value());
        if (taken) {
            EXPECT_EQ(number_of(taken->frame), *c.frame);
            EXPECT_EQ(taken->exact, c.exact);
            EXPECT_EQ(taken->frame.width, c.size.size.width);
            EXPECT_EQ(taken->frame.height, c.size.size.height);
        }
        EXPECT_EQ(numbers(f->pictures), c.left);
        EXPECT_FALSE(f->pictures.frame_time_at(at_frame(11)).has_value());
    }
}

TEST(AheadPictures, StopsAtTheFilesEndAndNeverSendsAMovedReaderBack) {
    const auto clip = mediatest::coded_clip(30);
    // The clip's last frame is 89: it is shown until the end, nothing follows it.
    auto end = filled_from(clip, 88);
    ASSERT_TRUE(end);
    EXPECT_EQ(numbers(end->pictures), (std::vector<int>{88, 89}));
    EXPECT_TRUE(std::isinf(end->pictures.pictures().back().until));
    EXPECT_FALSE(end->pictures.can_extend());
    ASSERT_TRUE(end->pictures.take(100.0, kSize, true));

    // Another user moved the reader past the pictures: converting ahead stops, the pictures stay,
    // and the reader is not sent back. (Half the queue is shown first, so that it would be filled.)
    auto f = filled_from(clip, 10);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->pictures.take(at_frame(15), kSize, true));
    ASSERT_TRUE(f->pictures.can_extend());
    ASSERT_TRUE(f->reader.decode_to(at_frame(30)).first);
    const uint64_t seeks = media::TestProbe::seek_count(f->reader);
    EXPECT_FALSE(f->pictures.extend(f->reader, f->scaler));
    EXPECT_FALSE(f->pictures.can_extend());
    EXPECT_EQ(numbers(f->pictures), run(15, 10 + kAhead));
    EXPECT_EQ(media::TestProbe::seek_count(f->reader), seeks);
    EXPECT_NEAR(f->reader.held_time(), 30 / 30.0, 1e-6);
}

TEST(AheadPictures, APictureHandedOverKeepsItsBytesAndIsThenHeldForItsTimeAlone) {
    const auto clip = mediatest::coded_clip(30);
    auto f = filled_from(clip, 10);
    ASSERT_TRUE(f);
    const uint8_t* kept = f->pictures.pictures()[1].frame.data.data();
    auto handed = f->pictures.take(at_frame(11), kSize, true, media::AheadHand::bytes);
    ASSERT_TRUE(handed);
    EXPECT_TRUE(handed->exact);
    EXPECT_EQ(handed->frame.data.data(), kept) << "the picture was copied";
    EXPECT_EQ(number_of(handed->frame), 11);
    EXPECT_EQ(handed->frame.width, kSize.size.width);
    // Asked for again by its time alone (the caller holds it): the time and what follows.
    auto again = f->pictures.take(11.8 / 30.0, kSize, true, media::AheadHand::time_only);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->exact);
    EXPECT_TRUE(again->frame.data.empty());
    EXPECT_NEAR(again->frame.time, 11 / 30.0, 1e-6);
    EXPECT_NEAR(*again->until, 12 / 30.0, 1e-6);
    // The next picture was never handed out: its bytes are all there.
    auto next_one = f->pictures.take(at_frame(12), kSize, true, media::AheadHand::bytes);
    ASSERT_TRUE(next_one);
    EXPECT_EQ(number_of(next_one->frame), 12);

    // A handed-out picture asked for with its bytes, or resized, is not held: the queue empties.
    for (const media::PreviewSourceSize& size : {kSize, kOtherSize})
        for (const media::AheadHand hand :
             {media::AheadHand::copy, media::AheadHand::bytes, media::AheadHand::time_only}) {
            if (size == kSize && hand == media::AheadHand::time_only) continue;
            auto g = filled_from(clip, 10);
            ASSERT_TRUE(g);
            ASSERT_TRUE(g->pictures.take(at_frame(11), kSize, true, media::AheadHand::bytes));
            EXPECT_FALSE(g->pictures.take(at_frame(11), size, true, hand)) << int(hand);
            EXPECT_TRUE(g->pictures.empty());
        }
    // Its time alone, of a picture not handed out, leaves the bytes for a later request.
    auto h = filled_from(clip, 10);
    ASSERT_TRUE(h);
    auto time_alone = h->pictures.take(at_frame(11), kSize, true, media::AheadHand::time_only);
    ASSERT_TRUE(time_alone && time_alone->frame.data.empty());
    auto copied = h->pictures.take(at_frame(11), kSize, true);
    ASSERT_TRUE(copied);
    EXPECT_EQ(number_of(copied->frame), 11);
    EXPECT_EQ(numbers(h->pictures), run(11, 10 + kAhead));
}

}  // namespace preview_ahead_test
