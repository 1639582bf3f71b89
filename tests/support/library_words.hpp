#pragma once
// FFmpeg's error codes as its own header on this system lists them, the system's error numbers, and
// the words the two libraries give for them: what a sentence for a person must never hold.
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct LibraryError {
    int code;           // FFmpeg's code (AVERROR), the system's numbers as FFmpeg wraps them
    std::string words;  // av_strerror's text for it
};

// Every AVERROR_ name of FFmpeg's libavutil/error.h on this system, read as text (not through its
// macros), then AVERROR(e) for every system error number that has words of its own.
std::vector<LibraryError> library_errors();

// The first of the libraries' words `text` holds (letter case aside); empty when none.
std::string library_words_in(std::string_view text, const std::vector<LibraryError>& errors);

}  // namespace testsupport
