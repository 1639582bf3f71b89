/*
 * Turns the raw bytes of a request into verdicts the connection loop acts on. While the blank line
 * has not come, http_head_is_hopeless tells whether waiting is still worthwhile; then
 * parse_http_head settles the framing, and for a chunked body scan_http_chunks runs after each
 * read until it stops saying incomplete. Nothing is remembered between calls, so the caller passes
 * everything received so far, from the start of the head or body, each time.
 */
#include "platform/http_head.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal takes its length from a alone and would read
    // past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for a negative char, so bytes from 0x80 up must go through
               // unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The result points into the caller's bytes. Lines are split at the line feed alone, so a carriage
// return may be left at the back and goes here.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A character a method name may hold.
bool token_char(unsigned char c) {
    return std::isalnum(c) != 0 ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

HttpHead parse_http_head(std::string_view head) {
    HttpHead h;
    std::optional<std::uint64_t> length;
    bool chunked = false;
    std::size_t line = head.find('\n');  // past the request line
    while (line != std::string_view::npos) {
        const std::size_t from = line + 1;
        const std::size_t end = head.find('\n', from);
        const std::string_view text = head.substr(from, (end == std::string_view::npos ? head.size() : end) - from);
        if (text.empty() || text == "\r") break;  // the blank line ends the head
        // Advanced before the colon check, so that skipping a line without a colon still moves the
        // loop on.
        line = end;
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = text.substr(0, colon);
        const std::string_view value = trim(text.substr(colon + 1));
        auto first = [&](std::optional<std::string>& slot) {
            // A repeated header keeps its first value; an empty first value fills the slot too.
            if (!slot) slot = std::string(value);
        };
        if (same_name(name, "Host")) first(h.gate.host);
        else if (same_name(name, "Origin")) first(h.gate.origin);
        else if (same_name(name, "Authorization")) first(h.gate.authorization);
        else if (same_name(name, "Content-Length")) {
            // Plain decimal digits only, small enough to mean something; anything else ends the call.
            std::uint64_t n = 0;
            const auto [stop, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The empty test must come before front(). Nineteen digits always fit in 64 bits. "5,
            // 5" fails because parsing stops at the comma, while two separate headers both saying
            // 5 pass.
            if (value.empty() || value.size() > 19 || ec != std::errc() || stop != value.data() + value.size() ||
                value.front() == '-' || value.front() == '+' || (length && *length != n))
                h.malformed = true;
            length = n;
        } else if (same_name(name, "Transfer-Encoding")) {
            std::string lower(value);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.find("chunked") != std::string::npos) chunked = true;
            else h.malformed = true;
        }
    }
    // Tests that a length was given, not its value: even "Content-Length: 0" beside chunked is
    // malformed. Without chunks, a length of 0 leaves the body as none.
    if (chunked && length) h.malformed = true;
    if (chunked) h.body = HttpHead::Body::chunked;
    else if (length && *length > 0) {
        h.body = HttpHead::Body::length;
        h.length = *length;
    }
    return h;
}

// With "4\r\nWiki\r\n0\r\n\r\n", the first size line ends at 1, data starts at 3 and pos moves to
// 9; the size 0 there leaves pos at 12, where the blank line makes the body complete.
HttpChunks scan_http_chunks(std::string_view b, std::size_t cap) {
    // The longest chunk-size line, extensions and all, its line end not counted. The bytes held of a
    // line not yet ended are judged by the same count, so the verdict never depends on where the
    // network cut the stream.
    constexpr std::size_t line_cap = 1024;
    std::size_t pos = 0;
    std::uint64_t total = 0;
    for (;;) {
        const std::size_t eol = b.find("\r\n", pos);
        if (eol == std::string_view::npos) {
            std::size_t held = b.size() - pos;
            // With 1025 bytes held, the last a carriage return, the count is 1024 and the line may
            // still end within the cap.
            if (held > 0 && b.back() == '\r') --held;  // may be the start of the line end
            return held > line_cap ? HttpChunks::malformed : HttpChunks::incomplete;
        }
        if (eol - pos > line_cap) return HttpChunks::malformed;
        std::string_view size_text = b.substr(pos, eol - pos);
        if (const auto semi = size_text.find(';'); semi != std::string_view::npos)
            size_text = size_text.substr(0, semi);
        size_text = trim(size_text);
        std::uint64_t size = 0;
        const auto [stop, ec] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size, 16);
        // Fifteen hex digits stay below 2^60, so the sums below cannot wrap. "0x10" is refused, as
        // from_chars stops at the x.
        if (size_text.empty() || size_text.size() > 15 || ec != std::errc() ||
            stop != size_text.data() + size_text.size())
            return HttpChunks::malformed;
        pos = eol + 2;
        if (size == 0) {
            // Without trailer lines the blank line follows at once; with them, the search below
            // finds the blank line after the last one.
            if (b.substr(pos).starts_with("\r\n")) return HttpChunks::complete;
            return b.find("\r\n\r\n", pos) != std::string_view::npos ? HttpChunks::complete : HttpChunks::incomplete;
        }
        total += size;
        // Judged on the announced size, before the data arrives: with a cap of 10, a chunk line
        // "B" (11) is already too big.
        if (total > cap) return HttpChunks::too_big;
        if (b.size() < pos + size + 2) return HttpChunks::incomplete;
        pos += size + 2;
    }
}

bool http_head_is_hopeless(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == '\r' || s[i] == '\n')) ++i;
    // The request line, one part after another; running out of bytes anywhere leaves it possible.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const std::size_t method = i;
    while (i < s.size() && token_char(at(i))) ++i;
    if (i == s.size()) return false;
    // An empty method, or one ended by anything but a single space, cannot be mended by later
    // bytes.
    if (i == method || s[i] != ' ') return true;
    const std::size_t target = ++i;
    while (i < s.size() && at(i) > 0x20 && at(i) != 0x7f) ++i;
    if (i == s.size()) return false;
    if (i == target || s[i] != ' ') return true;
    ++i;
    constexpr std::string_view version = "HTTP/d.d";
    for (std::size_t k = 0; k < version.size(); ++k, ++i) {
        if (i == s.size()) return false;
        // The letter d in the pattern stands for one digit; the other characters must match
        // exactly, case included.
        const bool fits = version[k] == 'd' ? std::isdigit(at(i)) != 0 : s[i] == version[k];
        if (!fits) return true;
    }
    // The carriage return is optional here, so a bare line feed also ends the request line.
    if (i < s.size() && s[i] == '\r') ++i;
    if (i == s.size()) return false;
    if (s[i] != '\n') return true;
    // Header lines hold no control bytes but the tab and the line ends.
    for (++i; i < s.size(); ++i) {
        const unsigned char c = at(i);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return true;
    }
    return false;
}

}  // namespace platform
