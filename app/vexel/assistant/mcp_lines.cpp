/*
 * Cuts a byte stream into lines and, for a line over the cap, keeps only what is needed to name
 * the message in a refusal. Bytes enter through McpLineReader::feed, gather in pending_ until a
 * newline, and leave as items through next(). Once a line outgrows the cap, its held start and
 * each later piece go to McpIdScanner instead, a small state machine that follows strings, escapes
 * and nesting without building a JSON tree. end() has to be called when the input stops, or an
 * unterminated last line stays in pending_.
 */
#include "app/vexel/assistant/mcp_lines.hpp"

#include <utility>

namespace app {

namespace {

bool json_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An id longer than this is no id a client would match on.
constexpr std::size_t id_cap = 1024;

}  // namespace

void McpIdScanner::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (!still_open()) return;
        take(c);
    }
}

// Sets either id_ or done_, so still_open() is false afterwards in both cases. An id of null fills
// the optional too and counts as read.
void McpIdScanner::finish_value() {
    in_id_value_ = false;
    auto value = core::json_from_str(value_);
    value_.clear();
    // JSON-RPC ids are texts, numbers or null; anything else matches no request.
    if (value && (value->is_string() || value->is_number() || value->is_null())) id_ = std::move(*value);
    else done_ = true;
}

void McpIdScanner::take(char c) {
    if (!started_) {
        if (json_space(c)) return;
        started_ = c == '{';
        depth_ = 1;
        done_ = !started_;
        return;
    }
    if (in_id_value_) {
        const bool text = !value_.empty() && value_.front() == '"';
        if (value_.empty() && json_space(c)) return;
        if (value_.size() >= id_cap) {
            done_ = true;
            return;
        }
        if (text) {
            value_ += c;
            if (escape_) escape_ = false;
            else if (c == '\\') escape_ = true;
            else if (c == '"') finish_value();
            return;
        }
        if (value_.empty() && (c == '{' || c == '[')) {
            done_ = true;
            return;
        }
        // A number or null has no closing mark, so the byte behind it ends it: in {"id":7,"a":1}
        // the comma finishes 7.
        if (!value_.empty() && (c == ',' || c == '}' || json_space(c))) {
            finish_value();
            return;
        }
        value_ += c;
        return;
    }
    if (in_string_) {
        if (escape_) escape_ = false;
        else if (c == '\\') escape_ = true;
        else if (c == '"') {
            in_string_ = false;
            if (depth_ == 1 && key_next_) {
                key_next_ = false;
                after_id_key_ = key_ == "id";
            }
            return;
        }
        // Three bytes are enough to tell names apart: "identity" is kept as "ide", which differs
        // from "id".
        if (depth_ == 1 && key_next_ && key_.size() < 3) key_ += c;
        return;
    }
    switch (c) {
    case '"':
        in_string_ = true;
        if (depth_ == 1 && key_next_) key_.clear();
        break;
    case ':':
        if (depth_ == 1 && after_id_key_) {
            after_id_key_ = false;
            in_id_value_ = true;
        }
        break;
    case ',':
        if (depth_ == 1) key_next_ = true;
        break;
    case '{':
    case '[': ++depth_; break;
    case '}':
    case ']':
        if (--depth_ <= 0) done_ = true;  // the object ended without an id
        break;
    default: break;
    }
}

void McpLineReader::skip(std::string_view bytes) {
    // The refusal is queued as soon as the id is settled, not at the line's end; answered_ keeps
    // the rest of the line from queueing a second one.
    if (answered_) return;
    scanner_.feed(bytes);
    if (scanner_.still_open()) return;
    ready_.push_back({Item::Kind::too_long, {}, scanner_.id()});
    answered_ = true;
}

void McpLineReader::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view part = bytes.substr(0, nl);
        if (!skipping_ && pending_.size() + part.size() > cap_) {
            // Too long: from here on it is only looked through for its id, never kept.
            skipping_ = true;
            // The held start goes through the scanner before part does, since it must see the line
            // from its first byte.
            skip(pending_);
            pending_.clear();
            pending_.shrink_to_fit();
        }
        if (skipping_) skip(part);
        else pending_.append(part);
        if (nl == std::string_view::npos) return;
        bytes.remove_prefix(nl + 1);
        if (skipping_) {
            if (!answered_) ready_.push_back({Item::Kind::too_long, {}, scanner_.id()});
        } else {
            if (pending_.ends_with('\r')) pending_.pop_back();
            ready_.push_back({Item::Kind::line, std::move(pending_), std::nullopt});
        }
        // A moved-from string holds an unspecified value, so it is cleared before the next line is
        // gathered.
        pending_.clear();
        skipping_ = answered_ = false;
        scanner_ = McpIdScanner{};
    }
}

void McpLineReader::end() {
    if (skipping_) {
        if (!answered_) ready_.push_back({Item::Kind::too_long, {}, scanner_.id()});
    } else if (!pending_.empty()) {
        if (pending_.ends_with('\r')) pending_.pop_back();
        ready_.push_back({Item::Kind::line, std::move(pending_), std::nullopt});
    }
    pending_.clear();
    skipping_ = answered_ = false;
    scanner_ = McpIdScanner{};
}

std::optional<McpLineReader::Item> McpLineReader::next() {
    if (ready_.empty()) return std::nullopt;
    Item item = std::move(ready_.front());
    ready_.pop_front();
    return item;
}

}  // namespace app
