#pragma once
// One writing request as it arrives on the writer's standard input, and its readers: an object with
// named keys or an array of the same values in a fixed order. Every refusal is one sentence ending in
// " at line L column C".

#include <cstdint>
#include <expected>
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

// One request on one line; only white space may surround it.
[[nodiscard]] std::expected<Request, std::string> parse_request_line(std::string_view line);
// The whole batch input: one array of requests (each an object or an array), white space around it.
[[nodiscard]] std::expected<std::vector<Request>, std::string> parse_request_list(std::string_view text);

}  // namespace writer
