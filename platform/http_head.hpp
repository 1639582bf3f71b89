#pragma once
// The reading side of the local HTTP server's requests, on bytes alone: the head's few headers and
// body framing, whether a chunked body is whole, and whether the bytes so far can still become a
// request at all. Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_http_server.hpp"

namespace platform {

// What the server needs of a finished head: the gate's headers and how the body is framed.
struct HttpHead {
    HttpGateHeaders gate;
    enum class Body { none, length, chunked } body = Body::none;
    std::uint64_t length = 0;
    bool malformed = false;
};

// Reads a whole head (request line, header lines, blank line). A length that is not plain decimal
// digits, two lengths that differ, a length beside chunks, or a transfer coding other than chunked
// mark it malformed.
[[nodiscard]] HttpHead parse_http_head(std::string_view head);

enum class HttpChunks { incomplete, complete, too_big, malformed };

// Whether the chunked body in `body` is whole; its decoded size never passes `cap`.
[[nodiscard]] HttpChunks scan_http_chunks(std::string_view body, std::size_t cap);

// True once the bytes received before the head's end can no longer be the start of an HTTP/1.x
// request: a request line that breaks "METHOD target HTTP/d.d" (blank lines before it allowed), or
// a control byte in a header line. Bytes that may still become a request give false.
[[nodiscard]] bool http_head_is_hopeless(std::string_view so_far);

}  // namespace platform
