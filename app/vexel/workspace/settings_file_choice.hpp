#pragma once
// A settings file another program changed after the editor read or wrote it: the change made here is
// held (write_settings_file), and the window asks the person to use theirs (each file read again into
// what it sets) or to replace theirs with the settings made here.
#include <filesystem>
#include <vector>

#include "app/shell/file_guard.hpp"

namespace app {

struct Vexel;

// The held settings files of this window's data folder, oldest first.
[[nodiscard]] std::vector<HeldSettingsFile> held_settings_of(const Vexel& v);
// "Use theirs": the file is read again and what it sets takes its values; the change made here goes.
void use_their_settings(Vexel& v, const std::filesystem::path& file);
// "Replace theirs with mine": the settings made here go over the file as it is now.
void replace_their_settings(Vexel& v, const std::filesystem::path& file);

}  // namespace app
