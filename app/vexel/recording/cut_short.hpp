#pragma once
// At start: what recordings cut short by the editor's end (killed, the power gone) left in the
// recordings folder is finished (media::finish_cut_short_recordings) and sorted off the window thread.
// A take or screen recording that never reached its timeline is offered by its record, with its
// project and the place it was recorded at, and put back there in one step; a leftover that holds
// nothing to play goes; a cut-short file without a record (an older version's) is named in a sentence.
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/store.hpp"
#include "app/vexel/recording/take_record.hpp"
#include "gui/app.hpp"
#include "gui/task.hpp"

namespace app {

struct Vexel;

// The sentence naming the cut-short recordings kept in `folder`; empty for none.
[[nodiscard]] std::string cut_short_recordings_text(const std::vector<std::filesystem::path>& files,
                                                    const std::filesystem::path& folder);

struct CutShortLook {
    std::vector<CutShortTake> takes;             // on no timeline, oldest first: offered
    std::vector<std::filesystem::path> unnamed;  // cut short and without a record: named
};
// Any thread. Finishes the folder's cut-short files, removes what holds nothing to play (with its
// record) and the records of recordings their saved project holds, and sorts the rest. Recordings
// running now (another window's) are passed by.
[[nodiscard]] CutShortLook look_for_cut_short(const std::filesystem::path& folder, const ProjectStore& store);

// Looks at the view's recordings folder beside the window; offers and tells what it found.
[[nodiscard]] gui::Task<void> keep_cut_short_recordings(gui::WeakEntity<Vexel> view, gui::App& app);

// The offer's line for a take: what it is, how long, its project and where it goes.
[[nodiscard]] std::string cut_short_take_text(const CutShortTake& take);
// "Put it back": into its project (opened first when another one is open; a new project when its own
// is gone or it began on Home), where it was recorded, as Stop puts it. Offered no more.
void put_back_cut_short(Vexel& v, std::size_t index);
// "Leave it": offered no more; its files stay in the recordings folder.
void leave_cut_short(Vexel& v, std::size_t index);

}  // namespace app
