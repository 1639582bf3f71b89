/*
 * Answers two questions about preview copies from text alone, without touching the disk: whether a
 * source has a copy listed in the map, and whether a file name has the shape of a copy's name.
 * Lookups walk the map under its shared lock and compare paths split into names, so different
 * spellings of one path can match. The name check peels off the suffix, then tests what remains
 * piece by piece.
 */
#include "media/preview/copy_map.hpp"

#include <mutex>
#include <string>
#include <string_view>

namespace media {

namespace copy_map_detail {

// The names are views into the text that was split, so that text must outlive this value.
struct PathParts {
    bool rooted = false;
    std::vector<std::string_view> names;
};

// Splits on both separators so that paths written on either system compare alike; empty
// names (repeated or trailing separators) and "." after the first place are dropped.
PathParts split_path(std::string_view text) {
    PathParts parts;
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '/' || text[0] == '\\')) parts.rooted = true;
    // "a//b/./c" gives a, b, c. Empty text makes one pass and gives no names, since substr accepts
    // a start equal to the size.
    while (i <= text.size()) {
        std::size_t end = text.find_first_of("/\\", i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view name = text.substr(i, end - i);
        if (!name.empty()) {
            // "./a" keeps its dot and so differs from "a", while "/./a" gives just "a". ".." is
            // kept as an ordinary name, never resolved.
            const bool leading = !parts.rooted && parts.names.empty();
            if (name != "." || leading) parts.names.push_back(name);
        }
        i = end + 1;
    }
    return parts;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool all_digits(std::string_view text) {
    // Empty text is refused so that a tag with one side missing, such as "412-", fails.
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so this check keeps the reads below inside
        // the text.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts at 3 and becomes 3 * 64 + 41 =
            // 233.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past the Unicode range are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace copy_map_detail

bool path_eq(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string& sa = a.native();
    const std::string& sb = b.native();
    if (sa == sb) return true;
    const auto pa = copy_map_detail::split_path(sa);
    const auto pb = copy_map_detail::split_path(sb);
    return pa.rooted == pb.rooted && pa.names == pb.names;
}

bool is_preview_copy_file(const std::filesystem::path& file) {
    const std::string name = file.filename().native();
    if (!copy_map_detail::valid_utf8(name)) return false;
    constexpr std::string_view part_suffix = ".part.mp4";
    constexpr std::string_view mp4_suffix = ".mp4";
    const std::string_view text = name;
    std::string_view stem;
    // The longer suffix must be tried first, because a partial name also ends in ".mp4".
    if (text.ends_with(part_suffix)) {
        const std::string_view before = text.substr(0, text.size() - part_suffix.size());
        const std::size_t dot = before.find('.');
        // A partial name without a tag is accepted too, as long as its stem passes below.
        if (dot == std::string_view::npos) {
            stem = before;
        } else {
            stem = before.substr(0, dot);
            const std::string_view tag = before.substr(dot + 1);
            // Splitting at the first dash makes "1-2-3" fail, as "2-3" is not all digits.
            const std::size_t dash = tag.find('-');
            if (dash == std::string_view::npos) return false;
            if (!copy_map_detail::all_digits(tag.substr(0, dash)) ||
                !copy_map_detail::all_digits(tag.substr(dash + 1))) {
                return false;
            }
        }
    } else if (text.ends_with(mp4_suffix)) {
        stem = text.substr(0, text.size() - mp4_suffix.size());
    } else {
        return false;
    }
    if (stem.size() != 16) return false;
    for (const char c : stem) {
        if (!copy_map_detail::is_hex(c)) return false;
    }
    return true;
}

// A linear scan that splits paths whenever their text differs. The result is returned by value, so
// it stays valid after the lock is released; whoever changes the list must hold the lock
// exclusively.
std::optional<std::filesystem::path> copy_for_source(const PreviewCopyMap& map, const std::filesystem::path& source) {
    const std::shared_lock guard(map.lock);
    for (const auto& [src, copy] : map.ready) {
        if (path_eq(src, source)) return copy;
    }
    return std::nullopt;
}

}  // namespace media
