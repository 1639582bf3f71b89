#pragma once
// Runs of numbered still pictures turned into a video: choosing, ordering and naming the
// pictures, and writing them as an H.264 MP4.
#include "media/ffmpeg.hpp"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace media {

inline constexpr const char* kNoNumberedPictures =
    "These pictures don't have numbers at the end of their names (like frame_0001.png), so their order isn't known.";
inline constexpr const char* kTooFewPictures =
    "A video needs at least 3 numbered pictures (like frame_0001.png, frame_0002.png, frame_0003.png).";

struct ImageSequence {
    std::vector<std::filesystem::path> pictures;
    std::string name;
};

struct TrailingNumber {
    std::string prefix;
    uint64_t number = 0;
    bool operator==(const TrailingNumber&) const = default;
};

[[nodiscard]] bool is_sequence_picture(const std::filesystem::path& path);
// The last 1 to 12 ASCII digits of a stem; none when it ends in no digit or in more than 12.
[[nodiscard]] std::optional<TrailingNumber> split_trailing_number(std::string_view stem);
[[nodiscard]] std::vector<std::filesystem::path> collect_sequence_pictures(
    const std::vector<std::filesystem::path>& paths);
[[nodiscard]] std::vector<std::filesystem::path> list_sequence_siblings(const std::filesystem::path& folder,
                                                                        std::string_view prefix,
                                                                        std::string_view extension);
[[nodiscard]] std::string trim_sequence_name(std::string_view prefix);

// The ordered pictures and a name, or a sentence saying why no video can be made.
[[nodiscard]] std::variant<ImageSequence, std::string> import_image_sequence(
    const std::vector<std::filesystem::path>& paths);

// Writes one frame per picture at `fps` (0 → 1, at most 120) into out_path, through a part
// file beside it. The cancel flag is read before each picture.
[[nodiscard]] MediaResult<void> write_image_sequence_video(const std::vector<std::filesystem::path>& pictures,
                                                           uint32_t fps, const std::filesystem::path& out_path,
                                                           const std::atomic<bool>& cancel);

}  // namespace media
