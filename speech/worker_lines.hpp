#pragma once
// The voice worker's line protocol as bytes: the worker's reader of request lines and the request
// it reads from one, and the head line of a reply as the editor reads it. Nothing here starts or
// speaks to a process; worker.cpp does, with these.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "speech/worker.hpp"

namespace speech {

// Lines of the worker's standard input. A last line without "\n" still counts; a line longer than
// voice_request_max_bytes is not read on (/dev/zero as input would otherwise grow it until killed).
class VoiceLineReader {
public:
    explicit VoiceLineReader(int fd) : fd_(fd) {}
    enum class Status { line, end, failed, too_long };
    Status next(std::string& line);

private:
    int fd_;
    std::string pending_;
    std::size_t scanned_ = 0;
    bool eof_ = false;
};

// What the head line of a successful reply promises: the samples that follow it and the duration
// of each token.
struct VoiceReplyHead {
    std::uint64_t samples = 0;
    std::vector<float> durations;
};
// Reads a reply's head line; the sentence for the person when it is a failure, not JSON, or
// promises more than max_reply_samples.
[[nodiscard]] std::expected<VoiceReplyHead, std::string> parse_voice_reply(std::string_view line);

}  // namespace speech
