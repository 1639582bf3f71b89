// Feeds any bytes to both ends of the voice worker's line protocol: the worker's request lines, cut
// by its line reader over a real pipe, each line that is text read as a request; and the whole
// input read as the head line of a reply by the editor. None may crash, and a reply read as a
// success never promises more samples than the editor takes.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/unicode.hpp"
#include "speech/worker_lines.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto head = speech::parse_voice_reply(bytes); head && head->samples > speech::max_reply_samples) std::abort();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    const std::string_view sent = bytes.substr(0, 60000);
    for (std::size_t done = 0; done < sent.size();) {
        const ssize_t n = ::write(fds[1], sent.data() + done, sent.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
    speech::VoiceLineReader reader(fds[0]);
    std::string line;
    for (;;) {
        const auto status = reader.next(line);
        if (status != speech::VoiceLineReader::Status::line) break;
        const std::string_view trimmed = base::trim_white_space(line);
        if (!trimmed.empty()) (void)speech::parse_voice_request(trimmed);
    }
    ::close(fds[0]);
    return 0;
}
