#pragma once
// Cutting the members of one large JSON object or list into pieces that read on their own, without
// reading them: a scan for its brackets and commas that passes over strings. Any thread.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

struct JsonMemberCuts {
    // Where each piece starts: just after the opening bracket, then just after a comma between two
    // members at the container's own level, each at least piece_bytes after the one before.
    std::vector<std::size_t> starts;
    std::size_t close = 0;  // the container's closing bracket
};
// The cuts of the container whose opening bracket is text[at]; none when nothing closes it. Only
// brackets, commas, quotes and the backslash escapes inside strings are looked at: what else is wrong
// with the text is left for the reading of the pieces to find.
[[nodiscard]] std::optional<JsonMemberCuts> json_member_cuts(std::string_view text, std::size_t at,
                                                             std::size_t piece_bytes);
// Cuts found without the scan: about every piece_bytes, the first comma after a closed container that
// is followed by a member whose value `starts_member` takes (given the text from the value on), and the
// close by a scan of the last piece alone. A guess may be wrong (a comma inside a string or deeper in
// the container); it is then found by the reading, since the piece before it ends with a string or a
// container still open. So these cuts hold only when every piece reads whole. None when the first
// piece's worth of text holds no such comma, or nothing closes the container within two pieces'
// worth after the last cut.
[[nodiscard]] std::optional<JsonMemberCuts> json_member_cuts_guessed(std::string_view text, std::size_t at,
                                                                     std::size_t piece_bytes,
                                                                     bool (*starts_member)(std::string_view));

}  // namespace core
