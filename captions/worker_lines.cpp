/*
 * Cuts a byte stream from a file descriptor into lines and turns JSON text into a request or a
 * typed output line. The reader keeps bytes past a line end for its next call, so one reader has
 * to serve the whole stream. Both parsers pass over an optional member of the wrong type and leave
 * the struct's default in place.
 */
#include "captions/worker_lines.hpp"

#include <unistd.h>

#include <cerrno>

namespace captions {

namespace worker_detail {

// Reads only when pending_ holds no line end, so several lines that arrive together are handed out
// one per call. A blank line comes back as an empty string with true.
bool LineReader::next(std::string& line) {
    for (;;) {
        // The search resumes after the bytes already looked at: with "ab" pending and "c\nd" read,
        // it starts at 2, finds the line end at 3, returns "abc" and keeps "d".
        if (const auto nl = pending_.find('\n', scanned_); nl != std::string::npos) {
            line.assign(pending_, 0, nl);
            pending_.erase(0, nl + 1);
            // The erase moved the remaining bytes to the front, and none of them has been searched
            // yet.
            scanned_ = 0;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        scanned_ = pending_.size();
        char buf[8192];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        // A signal can interrupt the read before any byte arrives; that is not the end of the
        // pipe.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A last line without a line end is still delivered; the next call then finds pending_
            // empty and returns false. After a read error the partial line is not delivered.
            if (n == 0 && !pending_.empty()) {
                line = std::move(pending_);
                pending_.clear();
                scanned_ = 0;
                return true;
            }
            return false;
        }
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace worker_detail

std::optional<CaptionsRequest> parse_captions_request(std::string_view text) {
    auto value = core::json_from_str(text);
    if (!value || !value->is_object()) return std::nullopt;
    const core::JsonObject& o = value->as_object();
    const core::JsonValue* model = o.find("model");
    const core::JsonValue* sound = o.find("sound");
    if (!model || !model->is_string() || !sound || !sound->is_string()) return std::nullopt;
    CaptionsRequest r;
    r.model = model->as_string();
    r.sound = sound->as_string();
    if (const auto* v = o.find("language"); v && v->is_string()) r.language = v->as_string();
    if (const auto* v = o.find("partSeconds"); v && v->is_number()) r.part_seconds = v->as_double();
    if (const auto* v = o.find("ownLanguage"); v && v->is_bool()) r.own_language = v->as_bool();
    if (const auto* v = o.find("skip"); v && v->is_array()) r.skip = skip_from_json(v->as_array());
    return r;
}

std::optional<CaptionsLine> parse_captions_line(std::string_view line) {
    const auto brace = line.find('{');
    if (brace == std::string_view::npos) return std::nullopt;
    auto value = core::json_from_str(line.substr(brace));
    if (!value || !value->is_object()) return std::nullopt;
    const core::JsonObject& o = value->as_object();
    CaptionsLine out;
    // Order decides when keys occur together: a true "done" wins over "error", and "error" over
    // "progress". A false "done" falls through.
    if (const auto* d = o.find("done"); d && d->is_bool() && d->as_bool()) {
        out.kind = CaptionsLine::Kind::done;
        return out;
    }
    if (const auto* e = o.find("error"); e && e->is_string()) {
        out.kind = CaptionsLine::Kind::error;
        out.message = e->as_string();
        return out;
    }
    const auto* p = o.find("progress");
    if (!p) return std::nullopt;
    out.kind = CaptionsLine::Kind::progress;
    // A "progress" that is not an object still counts as a progress line, with zero counts and no
    // words.
    if (!p->is_object()) return out;
    const core::JsonObject& po = p->as_object();
    const auto whole = [&](std::string_view key) -> std::uint64_t {
        const auto* v = po.find(key);
        return v && v->is_unsigned() ? v->as_unsigned() : 0;
    };
    const auto number = [&](std::string_view key) -> double {
        const auto* v = po.find(key);
        return v && v->is_number() ? v->as_double() : 0.0;
    };
    out.done = whole("done");
    out.total = whole("total");
    out.seconds_done = number("secondsDone");
    out.seconds_total = number("secondsTotal");
    if (const auto* v = po.find("part"); v && v->is_array()) {
        // skip_from_json takes a list of ranges, so the single pair is wrapped as a list of one;
        // an empty result leaves part unset.
        const core::JsonValue element = *v;
        const auto pair = skip_from_json(std::span(&element, 1));
        if (!pair.empty()) out.part = pair.front();
    }
    if (const auto* v = po.find("language"); v && v->is_string()) out.language = v->as_string();
    if (const auto* v = po.find("words"); v && v->is_array()) out.words = words_from_json(v->as_array());
    return out;
}

}  // namespace captions
