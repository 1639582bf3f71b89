#include "media/faces.hpp"

#include <gtest/gtest.h>

#include "media/tests/fixtures.hpp"

namespace {

using media::FaceBox;
using media::FacePoint;
using media::PersonMask;

// A person standing in columns [c0, c1) and rows [r0, r1) of the 256 × 256 mask.
PersonMask person(std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1) {
    PersonMask m(256 * 256, 0.0f);
    for (std::size_t r = r0; r < r1; ++r)
        for (std::size_t c = c0; c < c1; ++c) m[r * 256 + c] = 0.9f;
    return m;
}

TEST(FacePersonCheck, KeepsFacesOnTheUpperPartOfAPerson) {
    const PersonMask mask = person(100, 140, 50, 250);  // column top 50, bottom 249: upper 45 % ends at row 139
    const struct {
        double x, y;
        bool kept;
    } cases[] = {
        {120 / 256.0, 60 / 256.0, true},      // head
        {120 / 256.0, 139.5 / 256.0, true},   // row 139: the last row of the upper 45 %
        {120 / 256.0, 140.5 / 256.0, false},  // lower body
        {20 / 256.0, 60 / 256.0, false},      // beside the person
        {-0.2, -0.1, false},                  // negative counts as 0: no person there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::face_on_person({0, c.x, c.y, 0.1}, &mask), c.kept) << c.x << " " << c.y;
    }
    EXPECT_TRUE(media::face_on_person({0, 0.01, 0.99, 0.1}, nullptr));  // no segmentation: every face kept
}

TEST(FacePersonCheck, HeadBandOfAPerson) {
    const auto head = media::head_from_person_mask(person(100, 140, 40, 201), 2.5);
    ASSERT_TRUE(head);
    // span 160, band 56 rows (40 … 96), columns 100 … 139.
    EXPECT_EQ(*head, (FacePoint{2.5, 119.5 / 256, 68.0 / 256, 56.0 / 256}));
    EXPECT_FALSE(media::head_from_person_mask(person(100, 140, 40, 72), 0));   // span 31: too short
    EXPECT_FALSE(media::head_from_person_mask(person(100, 105, 40, 200), 0));  // rows of 5 cells do not count
}

// Gives scripted boxes, one list per search, in the order the search asks.
struct ScriptedDetector final : media::FaceDetector {
    using Sizes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    ScriptedDetector(std::vector<std::vector<FaceBox>> script, std::shared_ptr<Sizes> sizes)
        : script_(std::move(script)), sizes_(std::move(sizes)) {}
    std::vector<FaceBox> detect(const media::GrayImage& image) override {
        sizes_->push_back({image.width, image.height});
        return calls_ < script_.size() ? script_[calls_++] : std::vector<FaceBox>{};
    }
    std::vector<std::vector<FaceBox>> script_;
    std::size_t calls_ = 0;
    std::shared_ptr<Sizes> sizes_;
};

// The searched picture sizes are recorded in `sizes` when given.
media::FaceSearchTools scripted(std::vector<std::vector<FaceBox>> script,
                                std::shared_ptr<ScriptedDetector::Sizes> sizes = nullptr) {
    if (!sizes) sizes = std::make_shared<ScriptedDetector::Sizes>();
    media::FaceSearchTools tools;
    tools.make_detector = [script, sizes]() -> std::expected<std::unique_ptr<media::FaceDetector>, std::string> {
        return std::make_unique<ScriptedDetector>(script, sizes);
    };
    tools.person_mask = [](const media::BgraFrame&) -> std::optional<PersonMask> { return std::nullopt; };
    return tools;
}

// A box of `size` pixels centred at (cx, cy) of the 64 × 64 test picture.
FaceBox box(int cx, int cy, unsigned size) {
    return {cx - static_cast<int>(size / 2), cy - static_cast<int>(size / 2), size, size};
}

TEST(FaceTracks, FacesJoinTheNearestTrackAndLoneFindsAreDropped) {
    const auto clip = mediatest::coded_clip(1);  // 64 × 64, 3 s
    // Samples at 0, 0.5, 1.0, … 3.0 (interval 0.5). Face A drifts right; face B appears at 1.0 near A's
    // old place; a lone find at 3.0 far from everything starts a track of one and is dropped.
    const std::vector<std::vector<FaceBox>> script = {
        {box(20, 20, 16)},
        {box(24, 20, 16)},
        {box(28, 20, 16), box(18, 20, 10)},  // B is 0.156 from A's last point, A's next 0.0625: A joins
        {box(32, 20, 16), box(18, 22, 10)},
        {},
        {},
        {box(60, 60, 8)},
    };
    auto sizes = std::make_shared<ScriptedDetector::Sizes>();
    auto found = media::find_face_tracks(clip, 0, 3, 0.5, scripted(script, sizes));
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->frames_searched, 7u);
    EXPECT_EQ(found->frames_without_faces, 2u);
    ASSERT_EQ(found->tracks.size(), 2u);
    ASSERT_EQ(found->tracks[0].size(), 4u);
    EXPECT_DOUBLE_EQ(found->tracks[0][3].x, 32.0 / 64);
    EXPECT_DOUBLE_EQ(found->tracks[0][3].time, 1.5);
    ASSERT_EQ(found->tracks[1].size(), 2u);
    EXPECT_DOUBLE_EQ(found->tracks[1][0].size, 10.0 / 64);
    ASSERT_EQ(sizes->size(), 7u);
    EXPECT_EQ(sizes->front(), (std::pair<std::uint32_t, std::uint32_t>{64, 64}));
}

TEST(FaceTracks, AFaceLostForMoreThanFourIntervalsStartsAgain) {
    const auto clip = mediatest::coded_clip(1);
    // Interval 0.25 over 0 … 2.5: found at 0, lost for 5 samples (1.25 s > 4 × 0.25 + 0.01), found
    // again at 1.5 and 1.75. The first track has one point and is dropped.
    std::vector<std::vector<FaceBox>> script(11);
    script[0] = {box(20, 20, 16)};
    script[6] = {box(20, 20, 16)};
    script[7] = {box(21, 20, 16)};
    auto found = media::find_face_tracks(clip, 0, 2.5, 0.25, scripted(script));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->tracks.size(), 1u);
    EXPECT_DOUBLE_EQ(found->tracks[0][0].time, 1.5);
}

TEST(FaceTracks, EqualStartAndEndSearchesTheEndTwice) {
    const auto clip = mediatest::coded_clip(1);
    auto found = media::find_face_tracks(clip, 1.0, 1.0, 0.15, scripted({{box(20, 20, 16)}, {box(20, 20, 16)}}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->frames_searched, 2u);
    ASSERT_EQ(found->tracks.size(), 1u);
    EXPECT_DOUBLE_EQ(found->tracks[0][0].time, 1.0);
    EXPECT_DOUBLE_EQ(found->tracks[0][1].time, 1.0);
}

TEST(FaceFollow, TakesTheNearestFaceThenTheHeadOfThePerson) {
    const auto clip = mediatest::coded_clip(1);
    auto tools = scripted({
        {box(40, 20, 20), box(10, 20, 12)},  // first: the largest
        {box(12, 20, 12), box(40, 22, 20)},  // nearer to the last point wins
        {},                                  // no face: the head of the person
    });
    tools.person_mask = [](const media::BgraFrame&) { return std::optional(person(0, 256, 0, 256)); };
    auto path = media::follow_face_path(clip, 0, 1.0, 0.5, tools);
    ASSERT_TRUE(path) << path.error();
    ASSERT_EQ(path->size(), 3u);
    EXPECT_DOUBLE_EQ((*path)[0].x, 40.0 / 64);
    EXPECT_DOUBLE_EQ((*path)[1].x, 40.0 / 64);
    EXPECT_DOUBLE_EQ((*path)[1].y, 22.0 / 64);
    EXPECT_DOUBLE_EQ((*path)[2].time, 1.0);
    EXPECT_DOUBLE_EQ((*path)[2].x, 127.5 / 256);  // head band of a person filling the picture
}

TEST(FaceFollow, JobStopsOnCancelAndOnAClosedProgressChannel) {
    const auto clip = mediatest::coded_clip(1);
    std::atomic<bool> cancel{true};
    auto [tx, rx] = base::Channel<double>::unbounded();
    auto none = media::follow_face_path_job(clip, 0, 2, 0.4, {tx, 0, 1}, cancel, scripted({{box(20, 20, 16)}}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    cancel = false;
    auto some = media::follow_face_path_job(clip, 0, 2, 0.5, {tx, 1, 2}, cancel,
                                            scripted({{box(20, 20, 16)}, {box(20, 20, 16)}}));
    ASSERT_TRUE(some);
    std::vector<double> progress;
    while (auto p = rx.try_recv()) progress.push_back(*p);
    ASSERT_EQ(progress.size(), 5u);  // samples 0 … 4
    EXPECT_DOUBLE_EQ(progress.front(), 0.5);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    auto [tx2, rx2] = base::Channel<double>::unbounded();
    { auto gone = std::move(rx2); }
    auto stopped = media::follow_face_path_job(clip, 0, 2, 0.5, {tx2, 0, 1}, cancel,
                                               scripted({{box(20, 20, 16)}, {box(20, 20, 16)}}));
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->size(), 1u);  // the first sample, then the closed channel stops the job
}

TEST(FaceDetectorBuiltIn, RunsOnRealAndDegeneratePictures) {
    auto detector = media::make_face_detector();
    ASSERT_TRUE(detector) << detector.error();
    media::GrayImage empty;
    EXPECT_TRUE((*detector)->detect(empty).empty());
    media::GrayImage tiny{std::vector<std::uint8_t>(4 * 4, 128), 4, 4};
    EXPECT_TRUE((*detector)->detect(tiny).empty());
    // A real decoded test picture: a plain test pattern holds no face.
    const auto clip = testsupport::video_file({.width = 320, .height = 240, .fps = 10, .seconds = 1.0});
    auto found = media::find_face_tracks(clip, 0, 1, 0.5);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->frames_searched, 3u);
    EXPECT_TRUE(found->tracks.empty());

    EXPECT_FALSE(media::find_face_tracks("/nonexistent/video.mp4", 0, 1, 0.5));
}

// The detector's module is opened on the first search; one that cannot be had is said in a sentence.
TEST(FaceDetectorBuiltIn, ItsModuleOpensAndAMissingOneSaysSo) {
    EXPECT_TRUE(media::check_face_module(media::face_module_file()));
    auto missing = media::check_face_module("/nonexistent/korvane-faces.so");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with(
        "Face finding isn't available: its library could not be opened (/nonexistent/korvane-faces.so"))
        << missing.error();
    auto other = media::check_face_module("libm.so.6");
    ASSERT_FALSE(other);
    EXPECT_NE(other.error().find("is not a usable version"), std::string::npos) << other.error();
}

}  // namespace
