#pragma once
// Project files: the copy of a project that Save As places anywhere (key "projectFile" of the
// document), rewritten by every later save through "<file>.<ext>.saving" and a rename; and the one
// save that writes the store copy and then that file under the store folder's write lock. Any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/file_guard.hpp"
#include "app/shell/store.hpp"
#include "core/project.hpp"

namespace app {

// The document's project file: "projectFile" when it is a text.
[[nodiscard]] std::optional<std::filesystem::path> project_file_of(const core::Project& project);
// The temp file beside it: its extension followed by ".saving" ("korvane" when it has none or the
// extension is not valid text). Trip.json -> Trip.json.saving, Trip -> Trip.korvane.saving.
[[nodiscard]] std::filesystem::path project_file_temp_path(const std::filesystem::path& file);
// Writes the document into its project file; succeeds without writing when it has none. The folder
// is never created. A document over the project caps is refused (TooLarge) and nothing written.
// With `known`: only over a file still as it knows it (Changed otherwise); it then knows the new file.
[[nodiscard]] StoreResult<void> write_project_file(const core::Project& project, KnownFiles* known = nullptr);

// The files a save of `project` writes over: its project file (when it has one), then its store copy.
[[nodiscard]] std::vector<std::filesystem::path> files_of_save(const ProjectStore& store, const core::Project& project);

// The store copy, then the project file (tried even when the first failed), under the folder's lock.
// A copy older (by `ticket`, from next_save_ticket) than one already written for this id is skipped:
// the newer document stays. The first error of the two writes; TooLarge, with nothing written, for a
// document over the project caps (core/project_caps.hpp). A failed store copy beside a written
// project file names that file (written_file).
// With `known`: when either file is no longer as it knows it, nothing is written (Changed, naming
// them); what is written it then knows.
[[nodiscard]] StoreResult<void> save_project_files(const ProjectStore& store, const core::Project& project,
                                                   std::uint64_t ticket, KnownFiles* known = nullptr);

// The files a save of `project` replaces, kept as they are now beside them: the store copy as
// "<id>.json.bak" in the store folder, the project file as "<file>.bak" (each replacing an older one).
// For the save that leaves out what an open could not use. What was kept, the project file first; an
// error (and nothing more kept) when one of them is there but could not be kept.
[[nodiscard]] StoreResult<std::vector<std::filesystem::path>> keep_files_as_they_were(const ProjectStore& store,
                                                                                      const core::Project& project);
// Where keep_files_as_they_were keeps `file`: "<file>.bak".
[[nodiscard]] std::filesystem::path kept_file_path(const std::filesystem::path& file);

// Whether a file name may hold the character on the systems the editor runs on: all but
// "/ \ : * ? " < > |", the control characters and U+007F..U+009F.
[[nodiscard]] bool file_name_allows(char32_t c);
// The most bytes a file name may have (255 on the common file systems; in UTF-8 that also keeps it
// within the 255 UTF-16 units of Windows).
inline constexpr std::size_t kFileNameBytes = 255;
// A project name made fit for a file name: the characters file_name_allows refuses become "-",
// white space and then dots are trimmed at both ends; "Untitled" when nothing is left.
[[nodiscard]] std::string safe_file_name(std::string_view name);
// The last part of a path as text (invalid bytes shown as U+FFFD), or the whole path when it has none.
[[nodiscard]] std::string file_name_text(const std::filesystem::path& path);

}  // namespace app
