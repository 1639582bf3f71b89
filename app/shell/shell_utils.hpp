#pragma once
// Small utilities that several features of the editor call, and the process-wide shell services
// (the content root, the total memory, the timeline name of a graphic text clip).
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clip.hpp"
#include "core/json.hpp"
#include "core/passes/transcript_words.hpp"

namespace app {

// The next PNG file name of a folder listing (".png" in any case, the name as it is), skipping
// entries that cannot be read; none at the end of the listing.
[[nodiscard]] std::optional<std::string> png_file_names(std::filesystem::directory_iterator& listing);

// "1. first", "2. second", ... with every line break of a text turned into a blank.
[[nodiscard]] std::vector<std::string> numbered_lines(std::span<const std::string> texts);

// [{"ok":true,"text":"..."}, ...] in order.
[[nodiscard]] core::JsonValue step_results_json(std::span<const std::pair<bool, std::string>> results);

struct AlignBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};
// The offset (dx, dy) that lines each box up with `reference`: 0 left edges, 1 centres across, 2 right
// edges, 3 top edges, 5 bottom edges, 4 and any other mode centres up and down.
[[nodiscard]] std::vector<std::pair<float, float>> align_offsets(std::span<const AlignBox> boxes,
                                                                 const AlignBox& reference, std::uint32_t mode);

// A phrase of the transcript: its words first..last, and whether it is to be skipped.
struct SpanPhrase {
    std::string text;
    std::size_t first = 0;
    std::size_t last = 0;
    bool skip = false;
};
// The cut range (word_cut_span) of every phrase that is not skipped, in order.
[[nodiscard]] std::vector<std::pair<double, double>> kept_span_times(std::span<const core::TimelineWord> words,
                                                                     std::span<const SpanPhrase> phrases);

// The post line test of the post clean-up: false for short label lines the writer puts around a post
// ("Caption:", "Instagram post"), true for every other line. Works on the trimmed, lower-cased line.
[[nodiscard]] bool keep_post_line(std::string_view line);

// ----- shell services -----

// Where downloaded library content is kept; none until set. Any thread.
void set_content_root(std::filesystem::path folder);
[[nodiscard]] std::optional<std::filesystem::path> content_root();

struct TotalMemory {
    bool known = false;
    double gib = 0.0;  // total physical memory / 2^30
};
// Asked of the system once; the same value for the whole run.
[[nodiscard]] TotalMemory total_memory_gib();

// "Paper" for a paper style; the shape of a graphic ("Number", "Circle", "Triangle", "Diamond",
// "Star", "Arrow", "Line", "Pill", "Box"), with " - " and the trimmed text when there is text; none
// for a plain text clip (its text is then its name).
[[nodiscard]] std::optional<std::string> graphic_clip_label(const core::TextClip& clip);

// The sound of each camera file of a multi-camera recording, in order: its level every 10 ms, as the
// podcast cut compares them (media::speaker_levels). The first file that cannot be read stops the
// reading: "Couldn't read the sound of {path}: {error}", and what was read is dropped.
[[nodiscard]] std::expected<std::vector<std::vector<float>>, std::string> read_camera_sounds(
    std::span<const std::filesystem::path> sources);

}  // namespace app
