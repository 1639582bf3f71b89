/*
 * Turns bytes from a descriptor into request lines, and turns request and reply lines into
 * structs. The reader keeps bytes left over between calls, so one read may supply several lines
 * and one line may need several reads. Both parsers are lenient about single fields, which fall
 * back to defaults when missing or of the wrong type, but refuse text that is not JSON.
 */
#include "speech/worker_lines.hpp"

#include <unistd.h>

#include <cerrno>

#include "base/unicode.hpp"
#include "core/json.hpp"

namespace speech {

VoiceLineReader::Status VoiceLineReader::next(std::string& line) {
    line.clear();
    while (true) {
        // The limit is checked before reading more: 4,194,304 bytes without a newline may still
        // grow, one byte more gives too_long.
        if (pending_.find('\n', scanned_) == std::string::npos && pending_.size() > voice_request_max_bytes)
            return Status::too_long;
        if (const auto nl = pending_.find('\n', scanned_); nl != std::string::npos) {
            line.assign(pending_, 0, nl);
            pending_.erase(0, nl + 1);
            // The remaining bytes have moved to the front and were not searched yet, so the scan
            // starts over.
            scanned_ = 0;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return base::is_valid_utf8(line) ? Status::line : Status::failed;
        }
        // Everything so far holds no newline, so the next search starts here and a long line is
        // not rescanned after each read.
        scanned_ = pending_.size();
        // Reached only once no complete line is left. The leftover is handed out as a last line,
        // and the call after that gives end.
        if (eof_) {
            if (pending_.empty()) return Status::end;
            line = std::move(pending_);
            // A moved-from string has unspecified contents, so it is cleared explicitly.
            pending_.clear();
            scanned_ = 0;
            return base::is_valid_utf8(line) ? Status::line : Status::failed;
        }
        char buf[8192];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Status::failed;
        }
        if (n == 0) eof_ = true;
        else pending_.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<VoiceRequest> parse_voice_request(std::string_view line) {
    auto parsed = core::json_from_str(line);
    if (!parsed) return std::nullopt;
    VoiceRequest r;
    const core::JsonObject* obj = parsed->if_object();
    // JSON that is not an object, such as 5, counts as a request with default fields, not as a
    // parse failure.
    if (!obj) return r;
    // The key alone decides, whatever its value, and other fields are then ignored.
    if (obj->contains("quit")) {
        r.quit = true;
        return r;
    }
    if (const auto* ids = obj->find("ids"); ids && ids->is_array()) {
        for (const auto& v : ids->as_array()) {
            // Numbers above INT64_MAX and entries of other kinds are left out, so the list can be
            // shorter than the one sent.
            if (v.is_unsigned() && v.as_unsigned() <= static_cast<std::uint64_t>(INT64_MAX))
                r.ids.push_back(static_cast<std::int64_t>(v.as_unsigned()));
            else if (v.is_negative()) r.ids.push_back(v.as_negative());
        }
    }
    if (const auto* voice = obj->find("voice"); voice && voice->is_string()) r.voice = voice->as_string();
    if (const auto* speed = obj->find("speed"); speed && speed->is_number())
        r.speed = static_cast<float>(speed->as_double());
    return r;
}

std::expected<VoiceReplyHead, std::string> parse_voice_reply(std::string_view line) {
    auto reply = core::json_from_str(line);
    if (!reply) return std::unexpected(std::string(worker_unexpected_sentence));
    const core::JsonObject* obj = reply->if_object();
    const core::JsonValue* ok = obj ? obj->find("ok") : nullptr;
    // A ready line also ends up here, since it has no "ok" field.
    if (!ok || !ok->is_bool() || !ok->as_bool()) {
        const core::JsonValue* error = obj ? obj->find("error") : nullptr;
        if (error && error->is_string()) return std::unexpected(error->as_string());
        return std::unexpected(std::string("The voice could not be made."));
    }
    VoiceReplyHead head;
    if (const auto* samples = obj->find("samples"); samples && samples->is_unsigned())
        head.samples = samples->as_unsigned();
    // Must come before the caller sizes its buffers from this number: 2,880,000 passes, 2,880,001
    // is refused.
    if (head.samples > max_reply_samples) return std::unexpected(std::string(worker_unexpected_sentence));
    if (const auto* durations = obj->find("durations"); durations && durations->is_array())
        for (const auto& d : durations->as_array())
            if (d.is_number()) head.durations.push_back(static_cast<float>(d.as_double()));
    return head;
}

}  // namespace speech
