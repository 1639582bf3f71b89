// Feeds any bytes to the local HTTP server's readers as its loop sees them: arriving in pieces (the
// first byte sets their size), the head checked for hopelessness after each piece until its blank
// line, then read, and a chunked body scanned after each piece. None may crash, and each answer,
// once it is not "wait for more", must stay the same however many more bytes come: the server
// decides at whatever point the network cuts the stream.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/http_head.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool hopeless = false;
    std::size_t head_end = std::string_view::npos;
    for (std::size_t have = 0; have < bytes.size();) {
        have = std::min(bytes.size(), have + piece);
        const std::string_view so_far = bytes.substr(0, have);
        const std::size_t blank = so_far.find("\r\n\r\n");
        if (blank != std::string_view::npos) {
            head_end = blank + 4;
            break;
        }
        const bool now = platform::http_head_is_hopeless(so_far);
        if (hopeless && !now) std::abort();  // refused once, it must stay refused
        hopeless = now;
    }
    if (head_end == std::string_view::npos) return 0;
    const platform::HttpHead head = platform::parse_http_head(bytes.substr(0, head_end));
    if (head.body != platform::HttpHead::Body::chunked) return 0;
    const std::size_t cap = 16 + (size % 4096);
    const std::string_view body = bytes.substr(head_end);
    auto settled = platform::HttpChunks::incomplete;
    for (std::size_t have = 0; have < body.size();) {
        have = std::min(body.size(), have + piece);
        const platform::HttpChunks now = platform::scan_http_chunks(body.substr(0, have), cap);
        if (settled != platform::HttpChunks::incomplete && now != settled) std::abort();
        settled = now;
    }
    return 0;
}
