#include "app/vexel/assistant/assistant_undo.hpp"

#include "app/vexel/edit/undo.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace app {

bool undo_assistant_edit(Vexel& v, std::span<std::optional<AssistantRequestMark>> history) {
    // A drag in progress is a change since the request: it must count against it.
    commit_pending_drags(v);
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
        if (!*entry) continue;
        AssistantRequestMark& mark = **entry;
        if (!mark.applied || mark.undone || mark.revision != project_revision_of(v) || history_of(v).undo.empty())
            return false;
        mark.undone = true;
        undo(v);
        return true;
    }
    return false;
}

}  // namespace app
