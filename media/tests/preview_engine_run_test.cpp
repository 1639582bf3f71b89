// A preview engine with its "preview-decoder" thread, driven as the window drives it.
#include "media/preview/copies.hpp"
#include "media/preview/preview_ahead.hpp"
#include "media/preview/preview_engine.hpp"
#include "media/preview/preview_sizes.hpp"
#include "media/tests/preview_engine_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <vector>

namespace preview_run_test {

using namespace previewtest;
using media::PreviewFrame;

// The middle of frame n at 30 fps, so rounding cannot tip the time into a neighbouring frame.
// Frame 4 lasts from 0.1333 to 0.1667 s and is asked for at 0.15.
double at_frame(int n) { return (n + 0.5) / 30.0; }

// With no copies listed, layers are read from their source files.
media::SharedCopyMap empty_map() { return std::make_shared<media::PreviewCopyMap>(); }

TEST(PreviewEngine, StartsAtHeight1080AndSendsEqualListsOnce) {
    const auto clip = mediatest::coded_clip(15);
    auto engine = media::start_preview_decoder(empty_map());
    EXPECT_EQ(engine.render_height(), 1080u);

    engine.send_layers({layer_of(clip, at_frame(4))});
    auto first = next(engine.frames());
    ASSERT_TRUE(first);
    EXPECT_EQ(shown_frame(first->images[0]), 4);
    // An equal list is not sent: had it been, its frame would come before the one for frame 5
    // (the ReleaseCopies answer orders the two sends).
    engine.send_layers({layer_of(clip, at_frame(4))});
    // Waiting for the answer matters: a repeated list still in the queue when frame 5 is asked for
    // could be dropped as the older render, and the test would pass although it had been sent.
    ASSERT_TRUE(media::release_preview_copies(engine.request_sender()));
    engine.send_layers({layer_of(clip, at_frame(5))});
    auto second = next(engine.frames());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->layers[0].source_time, at_frame(5));
    EXPECT_EQ(shown_frame(second->images[0]), 5);

    // Crossing a render-height step sends the unchanged list again, decoded in the smaller box.
    engine.set_render_height(media::preview_render_height_for(400, 1.0));
    EXPECT_EQ(engine.render_height(), 720u);
    engine.send_layers({layer_of(clip, at_frame(5))});
    auto again = next(engine.frames());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layers[0].source_time, at_frame(5));
}

// The product of side and scale picks the step, and each limit belongs to the lower one: up to 240
// gives 360, up to 360 gives 540, up to 480 gives 720, and more gives 1080. So 480 × 1.0001 =
// 480.048 already needs 1080, and a side of 0 still gets the smallest height.
TEST(PreviewEngine, RenderHeightSteps) {
    struct Case {
        double side, scale;
        uint32_t height;
    } cases[] = {{240, 1.0, 360},     {240.1, 1.0, 540}, {360, 1.0, 540}, {480, 1.0, 720},
                 {480, 1.0001, 1080}, {400, 2.0, 1080},  {0, 1.0, 360}};
    for (const Case& c : cases) {
        EXPECT_EQ(media::preview_render_height_for(c.side, c.scale), c.height) << c.side << " x " << c.scale;
    }
}

TEST(PreviewEngine, ReusesUnchangedLayerPicturesUntilReleasedOrGraded) {
    const auto clip = mediatest::coded_clip(15);
    auto engine = media::start_preview_decoder(empty_map());
    auto still = layer_of(clip, at_frame(10), "still");
    auto moving = layer_of(clip, at_frame(10), "moving");
    auto graded = layer_of(clip, at_frame(10), "graded");
    // A default grade is enough: having one at all takes the layer out of picture reuse.
    graded.grade = core::Grade{};

    engine.send_layers({still, moving, graded});
    auto one = next(engine.frames());
    ASSERT_TRUE(one);
    ASSERT_EQ(one->images.size(), 3u);

    moving.source_time = at_frame(20);
    engine.send_layers({still, moving, graded});
    auto two = next(engine.frames());
    ASSERT_TRUE(two);
    ASSERT_EQ(two->images.size(), 3u);
    // Image ids tell a reused picture from one drawn again with the same content, which a
    // comparison of pixels could not.
    EXPECT_EQ(two->images[0].image->id(), one->images[0].image->id()) << "an unchanged layer is not drawn again";
    // Both frames share one flag for the shared picture, so letting it go through either frame is
    // seen for both.
    EXPECT_EQ(two->images[0].released, one->images[0].released);
    EXPECT_NE(two->images[1].image->id(), one->images[1].image->id());
    EXPECT_EQ(shown_frame(two->images[1]), 20);
    EXPECT_NE(two->images[2].image->id(), one->images[2].image->id()) << "a graded layer is drawn every time";

    // The UI let the still picture go: it is drawn again although nothing changed.
    two->images[0].released->store(true);
    // The moving layer has to change as well, because a list equal to the last one would not be
    // sent and no third frame would come.
    moving.source_time = at_frame(21);
    engine.send_layers({still, moving, graded});
    auto three = next(engine.frames());
    ASSERT_TRUE(three);
    EXPECT_NE(three->images[0].image->id(), two->images[0].image->id());
    EXPECT_EQ(shown_frame(three->images[0]), 10);
}

// Playback asks for a picture on every 60 Hz tick; a 30 fps source has a new one every other tick.
TEST(PreviewEngine, TicksWithinOneSourceFrameReuseItsPicture) {
    const auto clip = mediatest::coded_clip(15);
    auto engine = media::start_preview_decoder(empty_map());
    // Both the source time and the effect time change with each tick, so the list differs and is
    // sent, yet the picture must still be reused within one source frame.
    auto at_tick = [&](double t) {
        auto l = layer_of(clip, t, "playing");
        l.effect_time = t;  // the time into the clip, as the stage sets it
        engine.send_layers({l});
        return next(engine.frames());
    };
    // Frame 10 lasts from 0.3333 to 0.3667 s. The ticks at 0.34 and 0.3567 fall inside it, and the
    // one at 0.3733 is in frame 11.
    auto first = at_tick(10.2 / 30);
    auto same_frame = at_tick(10.7 / 30);
    auto next_frame = at_tick(11.2 / 30);
    ASSERT_TRUE(first && same_frame && next_frame);
    EXPECT_EQ(same_frame->images[0].image->id(), first->images[0].image->id());
    EXPECT_NE(next_frame->images[0].image->id(), first->images[0].image->id());
    EXPECT_EQ(shown_frame(next_frame->images[0]), 11);
}

// Two layers of one file (one graded, so drawn every time), played, paused, jumped and resized.
TEST(PreviewEngine, PlaybackIsAnsweredFromPicturesConvertedAheadAndAStoppedStageShowsTheExactPicture) {
    const auto clip = mediatest::coded_clip(30);
    auto engine = media::start_preview_decoder(empty_map());
    // The reference engine is only asked with the ahead argument false, so its pictures can be
    // compared with those the first engine converted ahead.
    auto fresh = media::start_preview_decoder(empty_map());  // draws each moment from a decode
    const media::PreviewConvertSize small{32, 32, 1, 1.0, false, 64, 64};
    const media::PreviewConvertSize larger{48, 48, 1, 1.0, false, 64, 64};
    // The keys are the ids of the layers built below and must match them.
    const auto sizes = [](const media::PreviewConvertSize& s) {
        return media::PreviewConvertSizes{{"plain", s}, {"graded", s}};
    };
    // Both engines need the same sizes, or their pictures could not be equal pixel for pixel.
    media::set_preview_convert_sizes(engine, sizes(small));
    media::set_preview_convert_sizes(fresh, sizes(small));
    const auto layers_at = [&](double t) {
        auto graded = layer_of(clip, t, "graded");
        graded.grade = core::Grade{};
        return std::vector<media::PreviewLayer>{layer_of(clip, t, "plain"), graded};
    };
    const auto& shared = *engine.shared();
    // One list sent, one frame read, so answers cannot get out of step with requests. Callers get
    // a value only when both layers were drawn.
    const auto ask = [&](media::PreviewEngine& e, double t, bool ahead) {
        e.send_layers(layers_at(t), ahead);
        auto frame = next(e.frames());
        EXPECT_TRUE(frame && frame->images.size() == 2);
        return frame && frame->images.size() == 2 ? frame : std::nullopt;
    };
    const auto same_pixels = [](const media::LayerImage& a, const media::LayerImage& b) {
        // The four-iterator form of std::equal also compares lengths, so with equal widths a
        // difference in height is found too.
        const auto pa = a.image->pixels(), pb = b.image->pixels();
        return a.image->width() == b.image->width() && std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
    };

    ASSERT_TRUE(ask(engine, at_frame(10), true));
    // Each of the two layers has its own pictures ahead, hence the factor 2. Waiting until they
    // are all there makes the counts below exact; otherwise a frame asked for too early might be
    // decoded.
    ASSERT_TRUE(wait_until([&] { return shared.pictures_ahead.load() == 2 * media::pictures_ahead_of({32, 32}); }));
    uint64_t taken = shared.taken_ahead.load();
    for (int n = 11; n <= 13; ++n) {
        auto frame = ask(engine, at_frame(n), true);
        ASSERT_TRUE(frame);
        EXPECT_EQ(shown_frame(frame->images[0]), n);
        EXPECT_EQ(shown_frame(frame->images[1]), n);
        // One picture for each layer, the graded one included: it is drawn every time, but from a
        // picture converted ahead.
        taken += 2;
        EXPECT_EQ(shared.taken_ahead.load(), taken) << "frame " << n << " was decoded, not taken";
    }

    // A jump is decoded; the pictures start again from there.
    auto jumped = ask(engine, at_frame(50), true);
    ASSERT_TRUE(jumped);
    EXPECT_EQ(shown_frame(jumped->images[0]), 50);
    // Frame 50 is far past frame 13 and was not ready, so the count must not move.
    EXPECT_EQ(shared.taken_ahead.load(), taken);
    ASSERT_TRUE(wait_until([&] { return shared.pictures_ahead.load() == 2 * media::pictures_ahead_of({32, 32}); }));

    // Stopped a frame on: the picture comes from those converted ahead and is the exact one.
    auto paused = ask(engine, at_frame(51), false);
    auto decoded = ask(fresh, at_frame(51), false);
    ASSERT_TRUE(paused && decoded);
    // From here on the base count stays as it was before the pause: frame 51 makes it +2 and frame
    // 52 makes it +4.
    EXPECT_EQ(shared.taken_ahead.load(), taken + 2);
    EXPECT_EQ(shown_frame(paused->images[0]), 51);
    EXPECT_TRUE(same_pixels(paused->images[0], decoded->images[0]));
    EXPECT_TRUE(same_pixels(paused->images[1], decoded->images[1]));

    // The stage grows while playing: the picture held is shown resized, and once stopped there the
    // exact one at the new size is decoded.
    media::set_preview_convert_sizes(engine, sizes(larger));
    media::set_preview_convert_sizes(fresh, sizes(larger));
    auto resized = ask(engine, at_frame(52), true);
    ASSERT_TRUE(resized);
    // The pictures ahead were converted at 32 × 32 and are still taken after the size change, so
    // playback does not have to wait for a decode.
    EXPECT_EQ(shared.taken_ahead.load(), taken + 4);
    EXPECT_EQ(resized->images[0].image->width(), 48u);
    EXPECT_EQ(shown_frame(resized->images[0]), 52);
    // The layers are the same as in the last list and only the ahead argument differs, yet the
    // list must be answered.
    auto stopped = ask(engine, at_frame(52), false);
    decoded = ask(fresh, at_frame(52), false);
    ASSERT_TRUE(stopped && decoded);
    EXPECT_EQ(shared.taken_ahead.load(), taken + 4);
    EXPECT_NE(stopped->images[0].image->id(), resized->images[0].image->id());
    EXPECT_TRUE(same_pixels(stopped->images[0], decoded->images[0]));
    EXPECT_TRUE(same_pixels(stopped->images[1], decoded->images[1]));
    // Two layers of one file, a jump, a pause and a resize all share a single reader.
    EXPECT_EQ(engine.readers_opened(), 1u);
}

// A plain layer played: each picture converted ahead is drawn once; asked for again it comes from the
// pictures drawn, and with a new look within the same source frame it is drawn anew from the source.
TEST(PreviewEngine, APlayedPictureIsDrawnOnceAndAgainWhenItsLookChangesWithinItsFrame) {
    const auto clip = mediatest::coded_clip(30);
    auto engine = media::start_preview_decoder(empty_map());
    auto fresh = media::start_preview_decoder(empty_map());
    const media::PreviewConvertSize small{32, 32, 1, 1.0, false, 64, 64};
    media::set_preview_convert_sizes(engine, {{"plain", small}});
    media::set_preview_convert_sizes(fresh, {{"plain", small}});
    const auto& shared = *engine.shared();
    // The mirror flag stands for any change of look that leaves the source picture the same.
    const auto ask = [&](media::PreviewEngine& e, double t, bool mirror, bool ahead) {
        auto l = layer_of(clip, t, "plain");
        l.mirror = mirror;
        e.send_layers({l}, ahead);
        auto frame = next(e.frames());
        EXPECT_TRUE(frame && frame->images.size() == 1);
        return frame && frame->images.size() == 1 ? std::optional(frame->images[0]) : std::nullopt;
    };
    const auto same_pixels = [](const media::LayerImage& a, const media::LayerImage& b) {
        const auto pa = a.image->pixels(), pb = b.image->pixels();
        return a.image->width() == b.image->width() && std::equal(pa.begin(), pa.end(), pb.begin(), pb.end());
    };
    ASSERT_TRUE(ask(engine, at_frame(10), false, true));
    ASSERT_TRUE(wait_until([&] { return shared.pictures_ahead.load() == media::pictures_ahead_of({32, 32}); }));
    const uint64_t taken = shared.taken_ahead.load();
    // Frame 11 lasts from 0.3667 to 0.4 s, so the requests at 0.37 and 0.3867 show the same source
    // picture. The second one also counts as taken, hence +2, though nothing is drawn for it.
    auto first = ask(engine, 11.1 / 30.0, false, true);
    auto again = ask(engine, 11.6 / 30.0, false, true);
    EXPECT_EQ(shared.taken_ahead.load(), taken + 2) << "a picture was decoded, not taken";
    // 11.8 / 30 = 0.3933 is still in frame 11, but mirrored, so neither the picture drawn before
    // nor its pixels may be used again.
    auto turned = ask(engine, 11.8 / 30.0, true, true);
    auto later = ask(engine, at_frame(12), true, true);
    // Mirroring is switched off again here, to show that the mirrored pictures before it leave
    // nothing behind in later ones.
    auto back = ask(engine, at_frame(13), false, true);
    ASSERT_TRUE(first && again && turned && later && back);
    EXPECT_EQ(again->image->id(), first->image->id()) << "the picture was drawn again";
    // The pointers refer to the optionals above, which were checked to hold a value. The reference
    // engine draws each frame at its middle, which gives the same source picture as the odd times
    // used for playing.
    for (const auto& [image, n, mirror] : {std::tuple{&*first, 11, false}, std::tuple{&*turned, 11, true},
                                           std::tuple{&*later, 12, true}, std::tuple{&*back, 13, false}}) {
        auto decoded = ask(fresh, at_frame(n), mirror, false);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(same_pixels(*image, *decoded)) << "frame " << n << (mirror ? " mirrored" : "");
    }
}

// Going backwards is the hard direction, because a decoder runs forwards and an earlier frame can
// depend on pictures before it.
TEST(PreviewEngine, SteppingBackFrameByFrameShowsEachEarlierFrame) {
    const auto clip = mediatest::coded_clip(30);
    auto engine = media::start_preview_decoder(empty_map());
    for (int n = 70; n >= 55; --n) {
        engine.send_layers({layer_of(clip, at_frame(n))});
        auto frame = next(engine.frames());
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->images.size(), 1u);
        EXPECT_EQ(shown_frame(frame->images[0]), n);
        // The time reported is the start of the frame shown, not the time asked for: frame 70 is
        // asked for at 2.35 and reports 2.3333.
        EXPECT_NEAR(frame->images[0].time, n / 30.0, 1e-6);
    }
    EXPECT_EQ(engine.readers_opened(), 1u);
}

TEST(PreviewEngine, PrefetchOpensReadersThatRendersThenUse) {
    const auto clip = mediatest::coded_clip(15);
    const auto other = testsupport::video_file({.width = 96, .height = 64, .fps = 30, .seconds = 1.0});
    auto engine = media::start_preview_decoder(empty_map());
    engine.send_prefetch({{clip, 1.0}, {other, 0.5}});
    // The answer comes after the prefetch queued ahead of it, so the reader count can be read
    // without a race.
    ASSERT_TRUE(media::release_preview_copies(engine.request_sender()));
    EXPECT_EQ(engine.readers_opened(), 2u);

    engine.send_prefetch({});  // remembered, not sent: the readers stay
    engine.send_layers({layer_of(clip, 1.0), layer_of(other, 0.5, "b")});
    auto frame = next(engine.frames());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->images.size(), 2u);
    // Still two: the render found both prefetched readers and opened none of its own.
    EXPECT_EQ(engine.readers_opened(), 2u);
}

// The copy is 96 pixels wide and the source 64, so the width of a picture tells which file it was
// read from. Every request uses a new time, since an equal list would not be sent.
TEST(PreviewEngine, ReadsPreviewCopiesFallsBackToTheSourceAndReleasesStaleCopyReaders) {
    const auto source = mediatest::coded_clip(15);
    const auto copy_content = testsupport::video_file({.width = 96, .height = 64, .fps = 30, .seconds = 1.0});
    const fs::path dir = testsupport::fixture_dir() / "preview_engine_copies";
    fs::create_directories(dir);
    // Named by the source's copy key: a copy of another version of the source would not be read.
    const fs::path copy = media::preview_copy_path(dir, source);
    std::error_code ec;
    // A copy left by an earlier run has to go first, because copy_file fails when its target
    // exists. The error code lets the removal pass when there is nothing to remove.
    fs::remove(copy, ec);
    fs::copy_file(copy_content, copy);

    auto map = empty_map();
    // No lock is needed yet, as the engine that shares this map is started on the next line.
    map->ready.emplace_back(source, copy);
    auto engine = media::start_preview_decoder(map);
    engine.send_layers({layer_of(source, 0.2)});
    auto from_copy = next(engine.frames());
    ASSERT_TRUE(from_copy);
    ASSERT_EQ(from_copy->images.size(), 1u);
    EXPECT_EQ(from_copy->images[0].image->width(), 96u) << "the copy is read in place of the source";

    // The copy is no longer listed: ReleaseCopies closes its reader and the source is read.
    {
        // The map is now shared with the running thread, so changes need the exclusive lock. The
        // block ends before the ReleaseCopies call, because keeping the lock while waiting for
        // that thread could block it.
        std::unique_lock lock(map->lock);
        map->ready.clear();
    }
    ASSERT_TRUE(media::release_preview_copies(engine.request_sender()));
    engine.send_layers({layer_of(source, 0.3)});
    auto from_source = next(engine.frames());
    ASSERT_TRUE(from_source);
    EXPECT_EQ(from_source->images[0].image->width(), 64u);
    // One reader for the copy and one for the source. Had the copy's reader survived the release,
    // the count after listing it again would stay at 2.
    EXPECT_EQ(engine.readers_opened(), 2u);
    {
        std::unique_lock lock(map->lock);
        map->ready.emplace_back(source, copy);
    }
    engine.send_layers({layer_of(source, 0.4)});
    auto reopened = next(engine.frames());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->images[0].image->width(), 96u);
    EXPECT_EQ(engine.readers_opened(), 3u) << "the released copy reader was opened afresh";

    // A listed copy that was trimmed away: the layer is drawn from its source, never left blank.
    {
        std::unique_lock lock(map->lock);
        map->ready.clear();
        map->ready.emplace_back(source, dir / "ffffffffffffffff.mp4");
    }
    engine.send_layers({layer_of(source, 0.5)});
    auto fallback = next(engine.frames());
    ASSERT_TRUE(fallback);
    ASSERT_EQ(fallback->images.size(), 1u);
    EXPECT_EQ(fallback->images[0].image->width(), 64u);
}

// A frame is answered even when nothing can be drawn, and its list tells the receiver which
// request the empty result belongs to.
TEST(PreviewEngine, AFrameWhoseLayersCannotBeDecodedCarriesTheListAndNoImages) {
    auto engine = media::start_preview_decoder(empty_map());
    engine.send_layers({layer_of("/nonexistent/a.mp4", 0.0), layer_of("/nonexistent/b.mp4", 0.0, "b")});
    auto frame = next(engine.frames());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->layers.size(), 2u);
    EXPECT_TRUE(frame->images.empty());
}

TEST(PreviewEngine, CrashTestRestartsTheThreadAndTheNextListIsSentAgain) {
    const auto clip = mediatest::coded_clip(15);
    previewtest::RecordedFailures failures;
    auto engine = media::start_preview_decoder(empty_map(), failures.options());

    const std::vector<media::PreviewLayer> layers{layer_of(clip, at_frame(7))};
    // Set before the list is sent: the thread acts on the flag when it handles a render, so the
    // order decides which list is lost.
    engine.request_crash_test();
    engine.send_layers(layers);
    // The recorded pause shows that the failure was caught and handled, so the restart flag can be
    // read now.
    ASSERT_TRUE(next(failures.pause_rx));
    EXPECT_TRUE(engine.shared()->restart.load());

    engine.send_layers(layers);  // unchanged, but the thread lost it: sent again
    // send_layers clears the flag itself, so this holds at once, without waiting for the thread.
    EXPECT_FALSE(engine.shared()->restart.load());
    auto frame = next(engine.frames());
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->images.size(), 1u);
    EXPECT_EQ(shown_frame(frame->images[0]), 7);
    // The line keeps what was caught.
    EXPECT_EQ(failures.logged(), std::vector<std::string>{"the preview hit a problem and started again: " +
                                                          std::string(media::kPreviewPanicMessage)});
}

TEST(PreviewEngine, EmptyListAfterARestartIsNotSent) {
    previewtest::RecordedFailures failures;
    auto engine = media::start_preview_decoder(empty_map(), failures.options());
    engine.request_crash_test();
    engine.send_layers({layer_of("/nonexistent/a.mp4", 0.0)});
    ASSERT_TRUE(next(failures.pause_rx));
    // The empty list uses up the restart flag but asks for no drawing, since a restarted thread
    // has nothing on show to clear.
    engine.send_layers({});
    EXPECT_FALSE(engine.shared()->restart.load());
    // Nothing was sent: the next frame is the one for this later list.
    engine.send_layers({layer_of("/nonexistent/b.mp4", 0.0, "b")});
    auto frame = next(engine.frames());
    ASSERT_TRUE(frame);
    // An empty list that had been sent could have brought a frame with no layers first, which this
    // would catch.
    ASSERT_EQ(frame->layers.size(), 1u);
    EXPECT_EQ(frame->layers[0].id, "b");
}

TEST(PreviewEngine, GoingAwayStopsAThreadBlockedOnAFullFrameChannel) {
    const auto clip = mediatest::coded_clip(15);
    // The optional lets the test destroy the engine at a chosen point, while its thread is
    // blocked.
    std::optional<media::PreviewEngine> engine(media::start_preview_decoder(empty_map()));
    engine->send_layers({layer_of(clip, at_frame(1))});
    // Each frame must be in the channel before the next list goes out. Otherwise the newer render
    // could replace the older one and the two places would never fill.
    ASSERT_TRUE(wait_until([&] { return engine->frames().size() == 1; }));
    engine->send_layers({layer_of(clip, at_frame(2))});
    ASSERT_TRUE(wait_until([&] { return engine->frames().size() == 2; }));
    engine->send_layers({layer_of(clip, at_frame(3))});  // drawn, then stuck: nobody reads
    // If the blocked send were not woken, this join would never return and the test would hang
    // instead of failing.
    engine.reset();                                      // joins the thread
    SUCCEED();
}

}  // namespace preview_run_test
