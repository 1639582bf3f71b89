// Feeds any bytes to the editor's reading of the captions worker: its standard output cut into
// lines by the worker's line reader over a real pipe, each line that is text read as an output
// line; and the whole input read as a request file. None may crash.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/unicode.hpp"
#include "captions/worker.hpp"
#include "captions/worker_lines.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)captions::parse_captions_request(bytes);
    (void)captions::parse_captions_line(bytes);
    // A pipe holds 64 KiB: what fits is written whole before the reading starts.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    const std::string_view sent = bytes.substr(0, 60000);
    for (std::size_t done = 0; done < sent.size();) {
        const ssize_t n = ::write(fds[1], sent.data() + done, sent.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    captions::worker_detail::LineReader reader(fds[0]);
    std::string line;
    while (reader.next(line))
        if (base::is_valid_utf8(line)) (void)captions::parse_captions_line(line);
    ::close(fds[0]);
    return 0;
}
