#pragma once
// Face finding over a stretch of a video: every face followed over time as tracks (face masks and
// face blur), or one point per sampled time for following a speaker (reframing, recordings). The
// detections are checked against the person mask when person segmentation is available.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.hpp"
#include "media/frame.hpp"

namespace media {

struct FacePoint {
    double time = 0;  // seconds of the source
    double x = 0;     // centre, fraction of the frame width
    double y = 0;     // centre, fraction of the frame height
    double size = 0;  // box height / frame height
    friend bool operator==(const FacePoint&, const FacePoint&) = default;
};

struct FaceBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A grey picture for the detector, one byte a pixel, rows without gaps.
struct GrayImage {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// (77·red + 150·green + 29·blue) >> 8 of each pixel.
[[nodiscard]] GrayImage face_search_gray(const BgraFrame& frame);

// The face detector: boxes in pixels of the searched picture. Tests give their own.
class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    [[nodiscard]] virtual std::vector<FaceBox> detect(const GrayImage& image) = 0;
};

// The built-in detector: OpenCV's frontal-face cascade (Debian's opencv-data), minimum face 24
// pixels, pyramid factor 0.8. Its module is opened on the first call. Fails with a sentence when
// the module or the cascade cannot be read.
[[nodiscard]] std::expected<std::unique_ptr<FaceDetector>, std::string> make_face_detector();
// The detector's module file, and whether the one at `file` opens (the sentence when not).
[[nodiscard]] std::filesystem::path face_module_file();
[[nodiscard]] std::expected<void, std::string> check_face_module(const std::filesystem::path& file);

// 256 × 256 person values in 0..1, row by row; none when segmentation is unavailable.
using PersonMask = std::vector<float>;
using PersonMaskSource = std::function<std::optional<PersonMask>(const BgraFrame&)>;

// What a search runs on. Empty members take the built-in detector and the person segmentation.
struct FaceSearchTools {
    std::function<std::expected<std::unique_ptr<FaceDetector>, std::string>()> make_detector;
    PersonMaskSource person_mask;
};

struct FaceTracks {
    std::vector<std::vector<FacePoint>> tracks;  // tracks of 2 points or more, in starting order
    std::size_t frames_searched = 0;
    std::size_t frames_without_faces = 0;
};

// Keeps a face whose centre lies on a person, in the upper 45 % of that person's column.
[[nodiscard]] bool face_on_person(const FacePoint& face, const PersonMask* mask);
// The head band of the person in the mask at `time`, or none.
[[nodiscard]] std::optional<FacePoint> head_from_person_mask(const PersonMask& mask, double time);

// Whether a track whose last point is `last` may take `face` (within 4 intervals, distance under
// 0.3), and with what distance.
[[nodiscard]] std::optional<double> face_track_match(const FacePoint& last, const FacePoint& face, double interval);
// The index of the eligible track with the smallest distance (the earliest on a tie), or none.
[[nodiscard]] std::optional<std::size_t> face_track_best(const std::vector<std::vector<FacePoint>>& tracks,
                                                         const std::vector<bool>& used, const FacePoint& face,
                                                         double interval);

[[nodiscard]] std::expected<FaceTracks, std::string> find_face_tracks(const std::filesystem::path& path, double start,
                                                                      double end, double interval,
                                                                      const FaceSearchTools& tools = {});

[[nodiscard]] std::expected<std::vector<FacePoint>, std::string> follow_face_path(const std::filesystem::path& path,
                                                                                  double start, double end,
                                                                                  double interval,
                                                                                  const FaceSearchTools& tools = {});

// Progress of a long job: `base` + i / steps, over `total`.
struct FaceJobProgress {
    base::Sender<double> channel;
    double base = 0;
    double total = 1;
};

// follow_face_path that stops when `cancel` is set (checked before each sample) or the progress
// channel is closed; the points found so far are returned.
[[nodiscard]] std::expected<std::vector<FacePoint>, std::string> follow_face_path_job(
    const std::filesystem::path& path, double start, double end, double interval, const FaceJobProgress& progress,
    const std::atomic<bool>& cancel, const FaceSearchTools& tools = {});

}  // namespace media
