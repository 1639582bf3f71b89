// The `.cube` parser: text in, a LUT or the sentence for its first bad line out. Apart from the
// cache and the mapping so that it builds on its own (the fuzz target reads files with it alone).
#include "media/kernels/lut.hpp"

#include <algorithm>
#include <charconv>

#include "media/color_tables.hpp"

namespace media {

namespace cube_parse_detail {

// Reads LUT text line by line into a Lut3d, or returns one of these fixed sentences when it can't.
// Keyword lines set the size and the domain bounds, and number lines append entries in file order.
// The entry count is compared with the size only after the last line, so the size may stand before
// or after the rows.
constexpr std::string_view kLutNotCube = "That doesn't look like a 3D .cube LUT.";
constexpr std::string_view kLutBadLine = "A line of the LUT isn't three numbers.";
constexpr std::string_view kLutBadMin = "The LUT's DOMAIN_MIN isn't readable.";
constexpr std::string_view kLutBadMax = "The LUT's DOMAIN_MAX isn't readable.";
constexpr std::string_view kLutOneD = "That's a 1D LUT; only 3D .cube LUTs are supported.";
constexpr std::string_view kLutBadSize = "The LUT's size isn't readable.";

bool lut_is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view lut_trim(std::string_view s) {
    while (!s.empty() && lut_is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && lut_is_space(s.back())) s.remove_suffix(1);
    return s;
}

// A single leading plus is dropped because from_chars doesn't accept one. Empty text has to be
// refused separately, since all_of is true for it, and a number too large for 64 bits is refused
// through ec.
bool lut_parse_size(std::string_view s, uint64_t& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace cube_parse_detail

using namespace cube_parse_detail;

std::expected<Lut3d, std::string> parse_cube_lut(std::string_view text) {
    Lut3d lut;
    uint64_t size = 0;
    bool have_size = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t lf = text.find('\n', pos);
        std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        // One past the end stops the loop after the last line. Text that ends in a line feed gives
        // one more, empty line, which is skipped below.
        pos = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
        line = lut_trim(line);
        if (line.empty() || line.starts_with("#") || line.starts_with("TITLE")) continue;
        if (line.starts_with("LUT_3D_SIZE")) {
            if (!lut_parse_size(lut_trim(line.substr(11)), size)) return std::unexpected(std::string(kLutBadSize));
            have_size = true;
            continue;
        }
        if (line.starts_with("LUT_1D_SIZE")) return std::unexpected(std::string(kLutOneD));
        const bool is_min = line.starts_with("DOMAIN_MIN");
        if (is_min || line.starts_with("DOMAIN_MAX")) {
            const std::vector<float> v = lut_line_numbers(line.substr(10));
            if (v.size() != 3) return std::unexpected(std::string(is_min ? kLutBadMin : kLutBadMax));
            (is_min ? lut.domain_min : lut.domain_max) = {v[0], v[1], v[2]};
            continue;
        }
        const char c = line.front();
        // The first character alone decides whether a line is a data row. Any other line, such as
        // one with an unknown keyword, is passed over without an error.
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            const std::vector<float> v = lut_line_numbers(line);
            if (v.size() != 3) return std::unexpected(std::string(kLutBadLine));
            // More lines than the largest LUT can hold can never make a valid file.
            if (lut.entries.size() >= 256ull * 256 * 256) return std::unexpected(std::string(kLutNotCube));
            lut.entries.push_back({v[0], v[1], v[2]});
        }
    }
    // The range test comes before the multiplication, so the cube can't overflow. A size of 33
    // needs exactly 33 × 33 × 33 = 35937 entries.
    if (!have_size || size < 2 || size > 256 || lut.entries.size() != size * size * size)
        return std::unexpected(std::string(kLutNotCube));
    lut.size = uint32_t(size);
    return lut;
}

}  // namespace media
