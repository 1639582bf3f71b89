#pragma once
// Translating the spoken captions through the person's own AI account: the targets offered, the
// caption texts sent (only words leave the computer), the "translate-captions" thread through the
// account's batch job, and the answer put into the same captions as one undo step when they did not
// change meanwhile. UI thread, but for the thread.
#include <array>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clip.hpp"

namespace app {

struct Vexel;

struct TranslateTarget {
    std::string_view shown;
    std::string_view request_name;
};
inline constexpr std::array<TranslateTarget, 12> translate_targets{{{"English", "English"},
                                                                    {"Hindi", "Hindi"},
                                                                    {"Tamil", "Tamil"},
                                                                    {"Telugu", "Telugu"},
                                                                    {"Spanish", "Spanish"},
                                                                    {"French", "French"},
                                                                    {"Portuguese", "Portuguese"},
                                                                    {"German", "German"},
                                                                    {"Arabic", "Arabic"},
                                                                    {"Indonesian", "Indonesian"},
                                                                    {"Japanese", "Japanese"},
                                                                    {"Chinese", "Simplified Chinese"}}};

inline constexpr std::string_view translation_changed_text =
    "The captions changed while translating, so nothing was changed. Try again.";
inline constexpr std::string_view translation_stopped_text = "The translation stopped.";
inline constexpr std::string_view translation_timed_out_text =
    "No answer came back from your AI account, so the captions are as they were. Try again.";

// (clip id, words joined by blanks) of every spoken caption, by start.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> spoken_caption_texts(const Vexel& v);
// The translated line as the caption's words, spread evenly over `duration`.
[[nodiscard]] std::vector<core::CaptionWord> spread_translated_words(std::string_view text, double duration);

void start_translation(Vexel& v, std::size_t target);
// The answer for the texts sent; applied only when the spoken captions still read the same.
void finish_translation(Vexel& v, std::expected<std::vector<std::string>, std::string> answer,
                        const std::vector<std::string>& sent, std::string_view shown);
bool apply_translation(Vexel& v, const std::vector<std::string>& ids, const std::vector<std::string>& texts);

}  // namespace app
