#pragma once
// The file of a screen or camera recording. While it runs it is a fragmented MP4 whose index comes
// with every half second of pictures, so a recording cut short (the program killed, the power gone)
// still plays up to its last second or so; at Stop it is made a plain MP4 with its index first. A running
// recording holds a lock on its file, so a look for cut-short recordings passes it by. Any thread.
#include "media/ffmpeg.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace media {

namespace recording_file_detail {

// A top-level box of an MP4 file: its type, where it starts and its length with its header.
struct Box {
    std::string type;
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};
[[nodiscard]] std::vector<Box> top_level_boxes(const std::filesystem::path& file);

}  // namespace recording_file_detail

// How long each fragment of a running recording is: a kill loses at most this and what the encoder
// still holds.
inline constexpr int recording_fragment_microseconds = 500'000;

// The muxer options of a running recording (a fragment each half second, its index with it).
void set_recording_fragments(AVDictionary** options);

// Whether `file` is an MP4 still in fragments: a recording that was never made plain.
[[nodiscard]] bool is_fragmented_mp4(const std::filesystem::path& file);

// Whether `file` is an MP4 cut off before its first fragment: an index and no pictures at all (a screen
// recording's encoder holds its first second or two).
[[nodiscard]] bool is_empty_recording(const std::filesystem::path& file);
// Whether a running recording (or take) holds `file`.
[[nodiscard]] bool recording_file_held(const std::filesystem::path& file);

// A recording whose writing was cut off (a full drive, a kill) ends in a fragment written only in part:
// the file is cut back to the end of its last whole fragment (and its whole boxes before), so it opens
// and plays to there. Whether it was cut.
[[nodiscard]] MediaResult<bool> close_at_whole_fragments(const std::filesystem::path& file);

// Rewrites the fragmented MP4 `file` as a plain one with its index first, through
// "<file>.finishing" and a rename; on failure the file is left as it was and the temp file removed.
[[nodiscard]] MediaResult<void> make_plain_mp4(const std::filesystem::path& file);

// Held by a running recording on its file (an advisory lock the system lets go of when the process
// ends, however it ends).
class RecordingFileLock {
public:
    explicit RecordingFileLock(const std::filesystem::path& file);
    ~RecordingFileLock();
    RecordingFileLock(const RecordingFileLock&) = delete;
    RecordingFileLock& operator=(const RecordingFileLock&) = delete;

private:
    int fd_ = -1;
};

// The recordings in `folder` that were cut short and that no running recording holds: MP4 files still
// in fragments, each made a plain MP4 (one that cannot be is kept as it is: it plays as it is), and
// sound takes whose header counts fewer samples than they hold, each header made to count them all.
// In name order.
[[nodiscard]] std::vector<std::filesystem::path> finish_cut_short_recordings(const std::filesystem::path& folder);

}  // namespace media
