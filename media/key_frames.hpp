#pragma once
// The key-frame times of video files, from each file's own index: where a decoder can start without
// decoding the pictures before. Files are opened once and kept (the last few). One thread at a time.
#include <filesystem>
#include <list>
#include <optional>

#include "media/ffmpeg.hpp"

namespace media {

class KeyFrames {
public:
    // The source time of the last key frame at or before `t`; none when the file has no index.
    [[nodiscard]] std::optional<double> before(const std::filesystem::path& file, double t);
    // The source time of the first key frame at or after `t`; none when the file has no index or no
    // key frame follows.
    [[nodiscard]] std::optional<double> after(const std::filesystem::path& file, double t);

private:
    struct Entry {
        std::filesystem::path file;
        FormatPtr input;  // null: the file could not be opened or has no video
        int stream = -1;
        double time_base = 0.0, start = 0.0;
    };
    Entry* entry_for(const std::filesystem::path& file);
    std::optional<double> nearest(const std::filesystem::path& file, double t, int flags);

    std::list<Entry> entries_;
};

}  // namespace media
