/*
 * Turns a stretch of video into face positions by decoding frames at regular times, converting
 * each to grey and running a cascade detector that lives in a separately opened library. Boxes
 * become centres and heights as fractions of the frame, and those that don't fit the person mask
 * are dropped. Two loops share that sampling step: one keeps a single point per sample, near the
 * previous one, and the other sorts all faces into tracks. The library is opened once per process,
 * while each search owns its detector, reader and mask source.
 */
#include "media/faces.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "base/late_library.hpp"
#include "media/analysis.hpp"
#include "media/compose/segment.hpp"
#include "media/modules/face_cascade.h"
#include "media/video_reader.hpp"

namespace media {

namespace {

// The stand-in for the detector model the program would carry: Debian's frontal-face cascade.
constexpr const char* kFaceCascadePath = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
// Used twice: pictures narrower or lower than this are never handed to the module, and it is the
// minimum size the module is asked to look for.
constexpr int kMinFacePixels = 24;
constexpr double kPyramidFactor = 0.8;

#ifndef KORVANE_MODULE_DIR
#define KORVANE_MODULE_DIR ""
#endif

// OpenCV's detector lives in a module of its own, opened on the first search: linked, OpenCV and the
// dozen libraries it names would load and relocate at every start of the editor.
struct FaceModule {
    // The module's entry points. They are found by name and cast, so nothing checks these
    // signatures: a change here has to be made in the module's functions too. detect writes four
    // integers per face (left, top, width, height) and takes the room for faces as its last
    // argument.
    void* (*open)(const char*) = nullptr;
    int (*detect)(void*, const std::uint8_t*, int, int, int, double, std::int32_t*, int) = nullptr;
    void (*close)(void*) = nullptr;
};

// Succeeds only with all three entry points present, so a FaceModule obtained here can be called
// without checking its pointers. Each failure is wrapped in the same sentence for the user.
std::expected<FaceModule, std::string> open_face_module(const std::filesystem::path& file) {
    const auto cannot = [](const std::string& why) {
        return std::unexpected("Face finding isn't available: its library could not be opened (" + why + ").");
    };
    auto library = base::open_late_library(file.string());
    if (!library) return cannot(library.error());
    FaceModule m;
    m.open = reinterpret_cast<decltype(m.open)>(base::late_symbol(*library, "korvane_face_cascade_open"));
    m.detect = reinterpret_cast<decltype(m.detect)>(base::late_symbol(*library, "korvane_face_cascade_detect"));
    m.close = reinterpret_cast<decltype(m.close)>(base::late_symbol(*library, "korvane_face_cascade_close"));
    if (!m.open || !m.detect || !m.close) return cannot(library->path + " is not a usable version");
    return m;
}

class CascadeFaceDetector final : public FaceDetector {
public:
    // Takes over the cascade handle and closes it in the destructor. Copying is deleted because
    // two copies would close the same handle twice.
    CascadeFaceDetector(const FaceModule& module, void* cascade) : module_(module), cascade_(cascade) {}
    ~CascadeFaceDetector() override { module_.close(cascade_); }
    CascadeFaceDetector(const CascadeFaceDetector&) = delete;
    CascadeFaceDetector& operator=(const CascadeFaceDetector&) = delete;

    std::vector<FaceBox> detect(const GrayImage& image) override {
        std::vector<FaceBox> boxes;
        if (image.width < kMinFacePixels || image.height < kMinFacePixels) return boxes;
        // Room for 16 faces at first. The returned count can exceed the room given: with 20 faces
        // the buffer grows to 80 integers and the search runs a second time.
        std::vector<std::int32_t> found(4 * 16);
        const auto search = [&] {
            return module_.detect(cascade_, image.pixels.data(), static_cast<int>(image.width),
                                  static_cast<int>(image.height), kMinFacePixels, kPyramidFactor, found.data(),
                                  static_cast<int>(found.size() / 4));
        };
        int count = search();
        if (count > static_cast<int>(found.size() / 4)) {
            found.resize(4 * static_cast<std::size_t>(count));
            count = search();
        }
        // A picture the detector cannot search has no faces.
        for (int i = 0; i < count && i < static_cast<int>(found.size() / 4); ++i) {
            const std::int32_t* r = &found[4 * static_cast<std::size_t>(i)];
            // A negative width or height becomes 0 before the cast, which would otherwise turn it
            // into a huge unsigned number.
            boxes.push_back({r[0], r[1], static_cast<std::uint32_t>(std::max(r[2], 0)),
                             static_cast<std::uint32_t>(std::max(r[3], 0))});
        }
        return boxes;
    }

private:
    // A reference, so the module must outlive each detector; make_face_detector passes its
    // function-local static.
    const FaceModule& module_;
    void* cascade_;
};

constexpr std::size_t kMaskSide = 256;

// Does no bounds check: callers first make sure that the mask holds 256 × 256 values and that both
// indices are below 256.
bool mask_on(const PersonMask& mask, std::size_t row, std::size_t col) { return mask[row * kMaskSide + col] > 0.5f; }

// Maps a fraction of the frame to a mask row or column: 0.5 gives 128, and 1.0 would give 256 but
// is held at 255, the last index.
std::size_t mask_index(double fraction) {
    if (!(fraction > 0)) return 0;  // negative and NaN count as 0
    return static_cast<std::size_t>(std::min(255.0, std::floor(fraction * 256.0)));
}

struct FaceSearch {
    std::unique_ptr<FaceDetector> detector;
    VideoReader reader;
    PersonMaskSource person_mask;
};

std::expected<FaceSearch, std::string> open_face_search(const std::filesystem::path& path,
                                                        const FaceSearchTools& tools) {
    // The detector comes before the video, so when both would fail the caller hears about the
    // detector.
    auto detector = tools.make_detector ? tools.make_detector() : make_face_detector();
    if (!detector) return std::unexpected(detector.error());
    auto reader = VideoReader::open(path, 640, 640);
    if (!reader) return std::unexpected(reader.error().message());
    PersonMaskSource masks = tools.person_mask;
    if (!masks) {
        // The person segmentation of the compositor; without its model there is no mask and the
        // person checks are off.
        masks = [](const BgraFrame& frame) -> std::optional<PersonMask> {
            auto map = segment_person(frame);
            if (!map) return std::nullopt;
            return std::move(map->values);
        };
    }
    return FaceSearch{std::move(*detector), std::move(*reader), std::move(masks)};
}

// The number of intervals, at least 1, so that callers can divide by it. They loop from 0 to this
// number inclusive and hold the time at the end: 0 to 10 s every 3 s gives 4 steps, sampled at 0,
// 3, 6, 9 and 10. The negated comparisons also catch NaN, and the cap keeps the cast in range.
std::size_t sample_steps(double start, double end, double interval) {
    if (!(interval > 0)) return 1;
    const double steps = std::ceil((end - start) / interval);
    if (!(steps > 1)) return 1;
    return steps > 1e7 ? std::size_t{10'000'000} : static_cast<std::size_t>(steps);
}

struct SampleFaces {
    std::vector<FacePoint> faces;  // largest first
    std::optional<PersonMask> mask;
};

// One sampled time: none when the frame cannot be decoded.
std::optional<SampleFaces> search_at(FaceSearch& search, double t) {
    auto frame = search.reader.frame_at(t);
    if (!frame || frame->width == 0 || frame->height == 0) return std::nullopt;
    SampleFaces out;
    const GrayImage gray = face_search_gray(*frame);
    const auto boxes = search.detector->detect(gray);
    if (search.person_mask) out.mask = search.person_mask(*frame);
    // A mask of the wrong size is treated as no mask, which turns the person checks off for this
    // sample.
    if (out.mask && out.mask->size() != kMaskSide * kMaskSide) out.mask.reset();
    const double w = frame->width;
    const double h = frame->height;
    for (const auto& b : boxes) {
        // Pixels of the decoded frame become fractions: in a frame 640 wide, a box at left 100
        // with width 50 has its centre at 125 / 640, about 0.195.
        FacePoint p{t, (b.left + b.width / 2.0) / w, (b.top + b.height / 2.0) / h, b.height / h};
        if (face_on_person(p, out.mask ? &*out.mask : nullptr)) out.faces.push_back(p);
    }
    // Both callers rely on this order: the followed path starts with the largest face, and larger
    // faces choose their track first. Equal sizes keep the detector's order.
    std::stable_sort(out.faces.begin(), out.faces.end(),
                     [](const FacePoint& a, const FacePoint& b) { return a.size > b.size; });
    return out;
}

// Builds one path by comparing each sample with the last point kept. A sample without a usable
// face or head adds no point, so the result can have gaps. Cancelling, or a closed progress
// channel, ends the loop and still returns the points gathered.
std::expected<std::vector<FacePoint>, std::string> follow_faces(const std::filesystem::path& path, double start,
                                                                double end, double interval,
                                                                const FaceJobProgress* progress,
                                                                const std::atomic<bool>* cancel,
                                                                const FaceSearchTools& tools) {
    auto search = open_face_search(path, tools);
    if (!search) return std::unexpected(search.error());
    const std::size_t steps = sample_steps(start, end, interval);
    std::vector<FacePoint> path_points;
    for (std::size_t i = 0; i <= steps; ++i) {
        if (cancel != nullptr && cancel->load()) break;
        const double t = std::min(start + static_cast<double>(i) * interval, end);
        if (auto sample = search_at(*search, t)) {
            const auto& faces = sample->faces;
            if (!faces.empty()) {
                if (path_points.empty()) {
                    path_points.push_back(faces.front());
                } else {
                    const FacePoint& last = path_points.back();
                    const FacePoint* best = nullptr;
                    double best_score = 0;
                    for (const auto& f : faces) {
                        // Lower is better: distance from the last point, less half the face's
                        // size. A face 0.2 away of size 0.5 scores -0.05 and beats one 0.1 away of
                        // size 0.1, which scores 0.05. There is no distance limit here, unlike in
                        // face_track_match.
                        const double score = std::abs(f.x - last.x) + std::abs(f.y - last.y) - 0.5 * f.size;
                        if (best == nullptr || score < best_score) {
                            best = &f;
                            best_score = score;
                        }
                    }
                    path_points.push_back(*best);
                }
            } else if (sample->mask) {
                if (auto head = head_from_person_mask(*sample->mask, t)) path_points.push_back(*head);
            }
        }
        // Sent for undecodable samples too, so progress keeps moving. With base 1, total 4 and 10
        // steps, sample 5 reports (1 + 0.5) / 4 = 0.375.
        if (progress != nullptr) {
            const double value =
                (progress->base + static_cast<double>(i) / static_cast<double>(steps)) / progress->total;
            if (!progress->channel.send(value)) break;
        }
    }
    return path_points;
}

}  // namespace

// Reads the pixels as blue, green, red, alpha with no padding between rows. The weights add up to
// 256, so white gives exactly 255 and the result always fits a byte.
GrayImage face_search_gray(const BgraFrame& frame) {
    GrayImage g;
    g.width = frame.width;
    g.height = frame.height;
    const std::size_t n = std::size_t{frame.width} * frame.height;
    g.pixels.resize(n);
    const std::uint8_t* p = frame.data.data();
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        g.pixels[i] = static_cast<std::uint8_t>((77u * p[2] + 150u * p[1] + 29u * p[0]) >> 8);
    }
    return g;
}

std::expected<std::unique_ptr<FaceDetector>, std::string> make_face_detector() {
    // Initialised once, even with several threads calling, and its result is kept for the life of
    // the process, a failure included. The cascade below is loaded anew for each detector.
    static const std::expected<FaceModule, std::string> module = open_face_module(face_module_file());
    if (!module) return std::unexpected(module.error());
    void* cascade = module->open(kFaceCascadePath);
    if (cascade == nullptr) return std::unexpected(std::string("The face finder's model couldn't be read."));
    return std::make_unique<CascadeFaceDetector>(*module, cascade);
}

std::filesystem::path face_module_file() { return base::module_file(kFaceCascadeModule, KORVANE_MODULE_DIR); }

// Opens the given file itself, apart from the module kept by make_face_detector, and doesn't try
// to load a cascade.
std::expected<void, std::string> check_face_module(const std::filesystem::path& file) {
    auto module = open_face_module(file);
    if (!module) return std::unexpected(module.error());
    return {};
}

bool face_on_person(const FacePoint& face, const PersonMask* mask) {
    if (mask == nullptr || mask->size() != kMaskSide * kMaskSide) return true;
    const std::size_t px = mask_index(face.x);
    const std::size_t py = mask_index(face.y);
    if (!mask_on(*mask, py, px)) return false;
    // Top and bottom are the first and last person rows of the face's column; gaps between them
    // are ignored. The centre's own row is a person row, so top is always found.
    std::size_t top = kMaskSide;
    std::size_t bottom = 0;
    for (std::size_t r = 0; r < kMaskSide; ++r) {
        if (mask_on(*mask, r, px)) {
            if (top == kMaskSide) top = r;
            bottom = r;
        }
    }
    // With a column from row 40 to row 240 the limit is 40 + 200 × 45 / 100 = 130: a centre in row
    // 130 is kept, one in row 131 is not.
    return py <= top + (bottom - top) * 45 / 100;
}

std::optional<FacePoint> head_from_person_mask(const PersonMask& mask, double time) {
    if (mask.size() != kMaskSide * kMaskSide) return std::nullopt;
    // The person's rows: each holds more than 5 person values.
    const std::vector<std::size_t> rows = busy_rows(mask, kMaskSide, 0, kMaskSide);
    // A person spanning fewer than 32 rows is too small to take a head from.
    if (rows.empty() || rows.back() - rows.front() < 32) return std::nullopt;
    const std::size_t first = rows.front();
    const std::size_t span = rows.back() - first;
    // The head is taken as the top 35 % of the person. For rows 20 to 220 the band is 70 rows, 20
    // to 90, which gives y = 55 / 256 and size = 70 / 256; x is the mean column of the person
    // values in the band.
    const std::size_t band_rows = span * 35 / 100;
    const std::size_t band_end = first + band_rows;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t r = first; r <= band_end; ++r) {
        for (std::size_t c = 0; c < kMaskSide; ++c) {
            if (mask_on(mask, r, c)) {
                sum += static_cast<double>(c);
                ++count;
            }
        }
    }
    if (count == 0) return std::nullopt;
    return FacePoint{time, sum / static_cast<double>(count) / 256.0,
                     static_cast<double>(first + band_end) / 2.0 / 256.0, static_cast<double>(band_rows) / 256.0};
}

std::optional<double> face_track_match(const FacePoint& last, const FacePoint& face, double interval) {
    // Four intervals let a track survive three missed samples in a row; the 0.01 s absorbs
    // rounding in the sample times.
    if (face.time - last.time > 4.0 * interval + 0.01) return std::nullopt;
    const double distance = std::abs(last.x - face.x) + std::abs(last.y - face.y);
    // Written as a negation so that a NaN distance is refused as well.
    if (!(distance < 0.3)) return std::nullopt;
    return distance;
}

std::optional<std::size_t> face_track_best(const std::vector<std::vector<FacePoint>>& tracks,
                                           const std::vector<bool>& used, const FacePoint& face, double interval) {
    std::optional<std::size_t> best;
    double best_distance = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // Tracks beyond the end of `used` count as free. Empty tracks are skipped because the
        // match needs a last point.
        if ((i < used.size() && used[i]) || tracks[i].empty()) continue;
        const auto d = face_track_match(tracks[i].back(), face, interval);
        if (d && (!best || *d < best_distance)) {
            best = i;
            best_distance = *d;
        }
    }
    return best;
}

std::expected<FaceTracks, std::string> find_face_tracks(const std::filesystem::path& path, double start, double end,
                                                        double interval, const FaceSearchTools& tools) {
    auto search = open_face_search(path, tools);
    if (!search) return std::unexpected(search.error());
    FaceTracks result;
    const std::size_t steps = sample_steps(start, end, interval);
    for (std::size_t i = 0; i <= steps; ++i) {
        const double t = std::min(start + static_cast<double>(i) * interval, end);
        auto sample = search_at(*search, t);
        // Undecodable samples enter neither counter, whereas a frame whose faces were all rejected
        // by the mask counts as one without faces.
        if (!sample) continue;
        ++result.frames_searched;
        if (sample->faces.empty()) {
            ++result.frames_without_faces;
            continue;
        }
        // One flag per track, so that a track takes at most one face from each frame.
        std::vector<bool> used(result.tracks.size(), false);
        for (const auto& face : sample->faces) {
            if (auto best = face_track_best(result.tracks, used, face, interval)) {
                result.tracks[*best].push_back(face);
                used[*best] = true;
            } else {
                result.tracks.push_back({face});
                // Keeps the flags in step with the tracks, and stops a later face of the same
                // frame from joining the track just started.
                used.push_back(true);
            }
        }
    }
    // Runs only after the last sample, since until then a single point may still be continued.
    std::erase_if(result.tracks, [](const auto& track) { return track.size() < 2; });
    return result;
}

std::expected<std::vector<FacePoint>, std::string> follow_face_path(const std::filesystem::path& path, double start,
                                                                    double end, double interval,
                                                                    const FaceSearchTools& tools) {
    // The null pointers switch off progress and cancelling; otherwise this and the job variant run
    // the same loop.
    return follow_faces(path, start, end, interval, nullptr, nullptr, tools);
}

std::expected<std::vector<FacePoint>, std::string> follow_face_path_job(const std::filesystem::path& path, double start,
                                                                        double end, double interval,
                                                                        const FaceJobProgress& progress,
                                                                        const std::atomic<bool>& cancel,
                                                                        const FaceSearchTools& tools) {
    return follow_faces(path, start, end, interval, &progress, &cancel, tools);
}

}  // namespace media
