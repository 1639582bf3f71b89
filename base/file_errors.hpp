#pragma once
// How a failed write is told, by its system error code: the codes that mean the same to a person are
// told in the same words.

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace base {

// A write that found no room for its bytes: a full drive, a full quota, or a file larger than the drive
// or the process's file size limit allows (which the programs take as an error, never as the signal
// that would end them). Each is told as a full drive is.
[[nodiscard]] constexpr bool is_no_room(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

inline constexpr std::string_view no_room_words = "there isn't enough free space on the drive";

// A failed write's words after "Couldn't write …: ": no room in the words above, anything else in the
// system's own.
[[nodiscard]] inline std::string write_error_words(int err) {
    return is_no_room(err) ? std::string(no_room_words) : std::string(std::strerror(err));
}

}  // namespace base
