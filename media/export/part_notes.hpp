#pragma once
// Notes of the part files exports are writing, kept in a folder of the program's own, so that one
// left behind by an export that was killed (kill -9, a crash, a power cut) can be found again and
// removed. Only a file noted here, still the very file that was noted and held by no running export,
// is ever removed: a person's own file of the same shape is never touched.
#include <filesystem>

namespace media {

// Where the notes are kept (made when missing); an empty path: nothing is noted (the default, and
// the test tools').
void set_part_file_notes(std::filesystem::path folder);
// Removes every noted part file that no running export holds, and the notes of files that are gone.
// Runs when an export starts and when the editor starts.
void remove_stale_part_files();

// For PartFile: notes the file open (and locked) as `fd` under its path; forgets it once it was
// moved into place or removed.
void note_part_file(const std::filesystem::path& part, int fd);
void forget_part_file(int fd);

}  // namespace media
