#pragma once
// At start: what recordings cut short by the editor's end (killed, the power gone) left in the
// recordings folder is finished (media::finish_cut_short_recordings) off the window thread, and the
// person is told where it is kept.
#include <filesystem>
#include <string>
#include <vector>

#include "app/vexel/vexel.hpp"
#include "gui/task.hpp"

namespace app {

// The sentence naming the cut-short recordings kept in `folder`; empty for none.
[[nodiscard]] std::string cut_short_recordings_text(const std::vector<std::filesystem::path>& files,
                                                    const std::filesystem::path& folder);

// Finishes the cut-short recordings of the view's recordings folder beside the window and tells them.
[[nodiscard]] gui::Task<void> keep_cut_short_recordings(gui::WeakEntity<Vexel> view, gui::App& app);

}  // namespace app
