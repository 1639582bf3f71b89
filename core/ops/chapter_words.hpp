#pragma once
// The project's side of chapters: the words chapters are found in, and the chapter markers.

#include <span>
#include <vector>

#include "core/passes/chapters.hpp"
#include "core/project.hpp"

namespace core {

// The words of every caption clip (any kind, lyrics too) in timeline time; without any, the spoken words
// placed on the timeline. Blank words dropped, sorted by start.
[[nodiscard]] std::vector<ChapterWord> chapter_words(const Project& project);
// Replaces the chapter markers by one marker per mark (new ids, colour "#4da3ff", extra "chapter": true,
// times as given); the other markers stay, and all are sorted by time.
void set_chapter_markers(Project& project, std::span<const ChapterMark> marks);

}  // namespace core
