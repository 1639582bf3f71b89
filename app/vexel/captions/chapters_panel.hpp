#pragma once
// The chapters section of the captions panel: the problems YouTube would find in the list as typed,
// the list changed in its field, and better titles asked of the person's own AI account on the
// "chapters-ai" thread (only the words of each section go out). Making the list and placing its
// markers are find_chapters and edit_with_undo_chapters. UI thread.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/settings_docs.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view titles_kept_text =
    "The AI's answer wasn't one title per chapter, so the titles are as they were.";
inline constexpr std::string_view no_answer_text = "No answer came back.";

// One sentence per problem of the list as it stands; none while it is blank.
[[nodiscard]] std::vector<std::string> chapter_problems(const Vexel& v);
// The person changed the list in its field.
void set_chapter_text(Vexel& v, std::string text);
// The list went to the clipboard.
void mark_chapters_copied(Vexel& v);

// The provider's key, read from the data folder once and kept.
[[nodiscard]] std::optional<std::string> cached_ai_key(Vexel& v, core::AiProvider provider);
// The AI account has a provider and a model (ai.json read the first time).
[[nodiscard]] bool ai_account_ready(Vexel& v);
// "Better titles with AI": one request at a time, at least 3 chapters, a key for the provider.
void start_chapter_titles(Vexel& v);
// The answer or the error sentence of the request made for `requested` chapters.
void finish_chapter_titles(Vexel& v, std::expected<std::string, std::string> result, std::size_t requested);
void apply_chapter_titles(Vexel& v, std::string_view answer, std::size_t requested);

}  // namespace app
