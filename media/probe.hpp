#pragma once
// Read-only looks into a media file: its kind, size, rate, duration and sound, and whether it
// was recorded with a camera's log picture profile.
#include "media/ffmpeg.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace media {

struct MediaInfo {
    std::string codec;    // video decoder name; empty for sound-only files
    double duration = 0;  // seconds; 0 for stills or when unknown
    double fps = 0;       // 30 when the stream gives none; 0 for sound only and tiled stills
    int32_t width = 0;    // upright size
    int32_t height = 0;
    bool has_audio = false;
    int kind = 0;  // 0 video, 1 sound only (cover pictures included), 2 still picture
};

[[nodiscard]] MediaResult<MediaInfo> probe_media(const std::filesystem::path& path);
[[nodiscard]] inline MediaResult<MediaInfo> probe_media_info(const std::string& path) {
    return probe_media(std::filesystem::path(path));
}

enum class LogProfile { apple_log, sony_s_log3, canon_c_log3 };
// The serialised name: "apple-log", "sony-s-log3", "canon-c-log3".
[[nodiscard]] const char* log_profile_name(LogProfile p);

// Names of colour transfer and primaries values as the log-profile test spells them.
[[nodiscard]] const char* transfer_name(int trc);
[[nodiscard]] const char* primaries_name(int primaries);
// The decision on an already gathered text (lower-cased inside).
[[nodiscard]] std::optional<LogProfile> log_profile_from_text(const std::string& text);
[[nodiscard]] std::optional<LogProfile> detect_log_profile(const std::filesystem::path& path);

}  // namespace media
