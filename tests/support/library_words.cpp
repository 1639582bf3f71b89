/*
 * Builds a list of error codes with the words FFmpeg has for them, then searches a text for any of
 * those words. Codes come from the FFmpeg error header, read as text when this runs, and from the
 * system's errno values.
 */
#include "tests/support/library_words.hpp"

extern "C" {
#include <libavutil/error.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>

namespace testsupport {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// One argument of FFERRTAG: a character in quotes or a number.
int tag_byte(const std::string& text) {
    // 'B' in quotes gives 66; anything else is parsed with base 0, so 0xF8 gives 248.
    if (text.size() == 3 && text.front() == '\'' && text.back() == '\'') return static_cast<unsigned char>(text[1]);
    return std::stoi(text, nullptr, 0);
}

}  // namespace

std::vector<LibraryError> library_errors() {
    std::vector<int> codes;
    const std::regex tagged(
        R"(#define\s+AVERROR_\w+\s+FFERRTAG\(\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^)\s]+)\s*\))");
    const std::regex number(R"(#define\s+AVERROR_\w+\s+\(\s*(-0x[0-9a-fA-F]+)\s*\))");
    std::ifstream in(KORVANE_FFMPEG_ERROR_HEADER);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, tagged)) {
            codes.push_back(FFERRTAG(tag_byte(m[1]), tag_byte(m[2]), tag_byte(m[3]), tag_byte(m[4])));
        } else if (std::regex_search(line, m, number)) {
            codes.push_back(static_cast<int>(std::stoll(m[1], nullptr, 16)));
        }
    }
    // Numbers without a meaning of their own get "Unknown error" from strerror and are left out.
    for (int e = 1; e < 256; ++e) {
        const std::string words = std::strerror(e);
        if (!words.starts_with("Unknown error")) codes.push_back(AVERROR(e));
    }
    std::vector<LibraryError> out;
    for (const int code : codes) {
        char buf[AV_ERROR_MAX_STRING_SIZE] = {};
        // For a code it does not know, av_strerror fills in a generic text but returns a negative
        // value, so only 0 counts.
        if (av_strerror(code, buf, sizeof buf) == 0) out.push_back({code, buf});
    }
    return out;
}

// Ignores case and returns the first match in list order, in its original spelling; empty when
// nothing matches.
std::string library_words_in(std::string_view text, const std::vector<LibraryError>& errors) {
    const std::string said = lower(text);
    for (const LibraryError& e : errors)
        if (said.find(lower(e.words)) != std::string::npos) return e.words;
    return {};
}

}  // namespace testsupport
