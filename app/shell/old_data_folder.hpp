#pragma once
// Carrying data over from the earlier product name: the "Quenby" folder of each base folder (the
// roaming, then the local application-data folder) is renamed to "Korvane", or merged into an
// existing "Korvane" entry by entry (what "Korvane" already holds wins; the old folder goes when it
// ends up empty). Symbolic links are moved as links, never followed: a link in place of either
// folder, when the two would have to be merged, is left alone and reported.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The move for the given base folders, in order; one error line per base whose move failed (the
// lines the start-up prints). A base without an old folder does nothing.
[[nodiscard]] std::vector<std::string> move_old_data_folders_in(const std::vector<std::filesystem::path>& bases);

// The start-up's call: the system's base folders, each failure printed to standard error as
// "Korvane: could not move the old Quenby folder: <reason>". Never stops the start.
void move_old_data_folders();

}  // namespace app
