#pragma once
// The export run: a project's layers and sounds become a finished file under a temporary name,
// moved onto the target at the end. Synchronous: the caller's worker thread blocks until the file
// is finished or the run has failed.
#include "base/pool.hpp"
#include "media/export/export_job.hpp"
#include "media/export/progress.hpp"

#include <atomic>
#include <optional>
#include <string_view>

namespace media {

// Draw threads of an export: the processors available to the program minus 2, at least 1; 2 when
// that count cannot be read.
[[nodiscard]] uint32_t worker_thread_count();
// Bytes of canvases an export keeps in flight at most, beyond two frames.
inline constexpr uint64_t kFramesInFlightBytes = 48ull << 20;
// Frames in flight at most: max(4, 2 × workers), held to what kFramesInFlightBytes allows for
// W × H canvases of 4 bytes a pixel, at least 2. The draw threads are no more than this.
[[nodiscard]] uint64_t export_token_count(uint32_t workers, uint32_t width = 0, uint32_t height = 0);
// Row bands of each canvas's conversion to the encoder's format: 1 + the processors left beyond
// the draw threads and two more (writer, decoder) shared among the draw threads, at most 4. Bands
// only shorten a frame's way to the encoder where frames in flight hold the draw threads below the
// processor count; they never change the bytes.
[[nodiscard]] int export_convert_bands(uint32_t workers, std::optional<size_t> processors);
// round(fps × duration), at least 1, saturating; NaN gives 1.
[[nodiscard]] int64_t export_total_frames(double fps, double duration);

// The longest export, in seconds: 24 hours.
inline constexpr double kLongestExport = 24.0 * 3600.0;
inline constexpr std::string_view kTooLongToExport =
    "This video would be longer than 24 hours, which is more than can be exported.";
inline constexpr std::string_view kNothingToExport =
    "There's nothing to export yet. Add a video, photo or sound to the timeline first.";

// Why a job is refused before any file is made: a length that is not finite or longer than
// kLongestExport, a length of 0 or less (nothing to export), a target that is a folder.
[[nodiscard]] std::optional<MediaError> export_job_refusal(const ExportJob& job);

// The whole run: temporary file, pool of workers + 1 "export-pixels-" threads, body, timing line,
// final move. `progress` may be null (no reporting). Failures are FFmpeg error values.
[[nodiscard]] MediaResult<void> export_video_parallel(ExportJob job, const std::atomic<bool>& cancel,
                                                      ExportProgress* progress);

// The body: sound-only path or frames path, writing to job.output as given.
[[nodiscard]] MediaResult<void> run_export_job(ExportJob job, const std::atomic<bool>& cancel, ExportProgress* progress,
                                               base::Pool* pool);

// Test seam: how many draw threads the frames path starts (0 = worker_thread_count). Lets tests
// pin the thread count; the editor never sets it.
void set_export_workers_for_tests(uint32_t workers);
// Test seam: the row bands of every draw thread's conversion (0 = export_convert_bands).
void set_export_convert_bands_for_tests(int bands);

}  // namespace media
