#pragma once
// The tool server's input cut into messages: one JSON-RPC message a line, "\n" ending it and a "\r"
// before that dropped. A line longer than the cap is never held: it is skipped as it comes, while
// its top-level "id" is read from the bytes passing by, so the refusal can name the message it
// answers. Pure, single-threaded; the loop in mcp_server.cpp feeds it what standard input gives.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace app {

// Finds the top-level "id" of a JSON object text fed piece by piece, holding no more of it than the
// id's own value. Gives up on text that is not an object, or on an id longer than a kilobyte.
class McpIdScanner {
public:
    void feed(std::string_view bytes);
    // The id once read whole (the first one when there are several).
    [[nodiscard]] const std::optional<core::JsonValue>& id() const noexcept { return id_; }
    // Whether more bytes can still give an id: false once it is read, or can never be.
    [[nodiscard]] bool still_open() const noexcept { return !id_ && !done_; }

private:
    void take(char c);
    void finish_value();

    std::optional<core::JsonValue> id_;
    bool done_ = false;     // no id can come any more
    bool started_ = false;  // the opening brace was seen
    int depth_ = 0;
    bool in_string_ = false;
    bool escape_ = false;
    bool key_next_ = true;       // at depth 1: the next string is a member name
    std::string key_;            // the member name being read at depth 1 (only its first bytes)
    bool after_id_key_ = false;  // between "id" and its ":"
    bool in_id_value_ = false;
    std::string value_;  // the id's text as written
};

class McpLineReader {
public:
    // The longest line that is read; a longer one is answered as too long and skipped.
    static constexpr std::size_t line_cap = 4u << 20;

    struct Item {
        enum class Kind { line, too_long } kind = Kind::line;
        std::string line;                   // a line without its end (Kind::line)
        std::optional<core::JsonValue> id;  // the top-level id of a line too long, when it could be read
    };

    explicit McpLineReader(std::size_t cap = line_cap) : cap_(cap) {}
    // Takes the next bytes of input.
    void feed(std::string_view bytes);
    // The input ended: a last line without its end still counts.
    void end();
    // The next whole item, in input order.
    [[nodiscard]] std::optional<Item> next();

private:
    void skip(std::string_view bytes);

    std::size_t cap_;
    std::string pending_;    // the line being read
    bool skipping_ = false;  // inside a line too long, until its end
    bool answered_ = false;  // its refusal is out already
    McpIdScanner scanner_;   // reads the id of the line being read
    std::deque<Item> ready_;
};

}  // namespace app
