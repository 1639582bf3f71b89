#pragma once
// What the voice clean-up job and its cache need of the media layer: which channels of a recording
// to clean, the names of unfinished clean-up files, and file errors as media errors.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "media/ffmpeg.hpp"

namespace media {

enum class ChannelChoice : std::uint8_t { Both = 0, Left = 1, Right = 2 };

// Measures the first `length` seconds (at 48 kHz, one-second blocks): one side, when it is more
// than twice as loud as the other or the two work against each other; both otherwise. Cancelled
// (checked before each block) gives the AVERROR_EXIT media error.
[[nodiscard]] MediaResult<ChannelChoice> voice_channel_choice(const std::filesystem::path& path, double length,
                                                              const std::atomic<bool>& cancel);

// "clean-" … ".part.wav", byte for byte.
[[nodiscard]] bool is_clean_part_name(std::string_view name);

// A file error as a media error: its system error number, else EIO.
[[nodiscard]] MediaError io_error_kind_code(const std::error_code& error);

}  // namespace media
