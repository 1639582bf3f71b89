// Reads any bytes as a chapter list, a time and a titles answer. A list read back from its own text
// keeps its chapters and titles and writes the same text again; a time is a finite number of seconds
// of at least 0; an answer gives exactly the titles asked for, none blank or over 80 characters.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "base/unicode.hpp"
#include "core/passes/chapters.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto marks = core::parse_chapter_list(text);
    const std::string written = core::chapter_list_text(marks);
    const auto again = core::parse_chapter_list(written);
    if (again.size() != marks.size()) {
        std::fprintf(stderr, "chapter list lost lines: %zu of %zu\n", again.size(), marks.size());
        std::abort();
    }
    bool small = true;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (again[i].title != marks[i].title) std::abort();
        small = small && marks[i].start < 1e15;
    }
    // Huge times lose whole seconds to rounding; ordinary ones must write the same text again.
    if (small && core::chapter_list_text(again) != written) std::abort();

    if (const auto seconds = core::parse_time_text(text)) {
        if (!(*seconds >= 0.0) || *seconds == std::numeric_limits<double>::infinity()) std::abort();
    }

    const std::size_t count = size == 0 ? 0 : data[0] % 8;
    if (const auto titles = core::parse_titles_answer(text, count)) {
        if (titles->size() != count) std::abort();
        for (const std::string& t : *titles) {
            if (t.empty() || base::code_point_count(t) > 80) std::abort();
        }
    }
    return 0;
}
