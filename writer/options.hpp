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
// The threads one request gets: at most `asked`, and no more than the processors the rest of the machine
// leaves idle (its one-minute load average), but always one. llama.cpp's threads meet at a spinning
// barrier after every step, so more threads than free processors make a request slower, not faster:
// on a machine busy with an export a 4-token answer took 28 s with six threads and 0.1 s with one.
[[nodiscard]] std::int32_t threads_for_load(std::int32_t asked, unsigned processors, double load) noexcept;
// The arguments after the program's name, left to right; the first fault ends the reading with its
// sentence.
[[nodiscard]] std::expected<Options, std::string> read_options(std::span<const std::string_view> args,
                                                               unsigned processors);

}  // namespace writer
