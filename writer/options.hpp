#pragma once
// The writer's command line: "[--serve] [--ctx N] [--threads N] <model.gguf>".

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace writer {

inline constexpr std::string_view usage_text =
    "usage: scribbon [--serve] [--ctx N] [--threads N] <model.gguf> < requests";

struct Options {
    bool serve = false;
    std::uint32_t ctx = 4096;
    std::int32_t threads = 4;
    std::string model;
    friend bool operator==(const Options&, const Options&) = default;
};

// The logical processor count capped at 8, or 4 when it is reported as 0.
[[nodiscard]] std::int32_t default_thread_count(unsigned processors) noexcept;
// The arguments after the program's name, left to right; the first fault ends the reading with its
// sentence.
[[nodiscard]] std::expected<Options, std::string> read_options(std::span<const std::string_view> args,
                                                               unsigned processors);

}  // namespace writer
