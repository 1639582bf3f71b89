#pragma once
// One writing request as it arrives on the writer's standard input, and its readers: an object with
// named keys or an array of the same values in a fixed order. Every refusal is one sentence ending in
// " at line L column C".

#include <cstdint>
#include <expected>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace writer {

struct Request {
    std::string system;  // empty: no system message
    std::string user;
    std::uint64_t max_tokens = 300;
    std::uint32_t seed = 0;
    std::optional<std::string> grammar;  // GBNF with the start rule "root"
    bool greedy = false;
    bool timing = false;
    friend bool operator==(const Request&, const Request&) = default;
};

// The most the writer reads: one serve line (a request cannot fill more than the largest context of
// 16,384 tokens anyway) and the whole batch input. Past these it stops with a sentence instead of
// reading on (/dev/zero as input would otherwise be read until the process is killed).
inline constexpr std::size_t max_request_line_bytes = 4u << 20;
inline constexpr std::size_t max_request_batch_bytes = 64u << 20;
inline constexpr std::string_view request_line_too_long = "a request line is longer than 4 MB";
inline constexpr std::string_view request_batch_too_large = "the requests are larger than 64 MB";

enum class LineRead { line, end, too_long };
// The next line of `in` without its "\n" (a last line without one counts); too_long once `max` bytes
// have been read without a line end.
[[nodiscard]] LineRead read_request_line(std::istream& in, std::string& line, std::size_t max = max_request_line_bytes);
// All of `in`, or none when it holds more than `max` bytes.
[[nodiscard]] std::optional<std::string> read_request_batch(std::istream& in,
                                                            std::size_t max = max_request_batch_bytes);

// One request on one line; only white space may surround it.
[[nodiscard]] std::expected<Request, std::string> parse_request_line(std::string_view line);
// The whole batch input: one array of requests (each an object or an array), white space around it.
[[nodiscard]] std::expected<std::vector<Request>, std::string> parse_request_list(std::string_view text);

}  // namespace writer
