#pragma once
// Media damaged as a bad sector or a broken copy leaves it, and what the ffmpeg program makes of it:
// the truth a reader's account of the damage is held against, worked out by another decoder run.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// A copy of `source` at `out` with 64 KiB of random bytes (from `seed`) over the middle of the file.
std::filesystem::path damaged_copy(const std::filesystem::path& source, const std::filesystem::path& out,
                                   unsigned seed);

// The times (seconds in the file) at which the ffmpeg program shows or plays `bad` otherwise than
// `clean`: pictures it decodes from `bad` and not from `clean` (matched by their bytes, not their
// times, as a file whose times come from its count of pictures plays the rest sooner when some are
// lost), pictures of `clean` missing where `bad` has none, and, with `sound`, blocks of sound whose
// loudness differs by more than 1 dB or that are missing (a decoder's noise fill takes other random
// values after a damaged block: other bytes, the same sound).
std::set<double> damage_the_ffmpeg_program_sees(const std::filesystem::path& clean, const std::filesystem::path& bad,
                                                bool sound);

// Why `note` is not the note of a stretch of `name` read with errors that holds `damage` ("clip.mp4
// couldn't be read cleanly from 0:09 to 0:16.", in whole seconds of the file, each end within 2 s of
// the damage); empty when it is.
std::string stretch_note_mismatch(const std::string& note, const std::string& name, const std::set<double>& damage);

// What a program writes to its standard output (its errors dropped); run without a shell.
std::string program_output(const std::vector<std::string>& argv);

}  // namespace testsupport
