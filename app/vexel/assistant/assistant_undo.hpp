#pragma once
// Taking back the assistant's last request in one step, from its results card or the control API.
#include <cstdint>
#include <optional>
#include <span>

namespace app {

struct Vexel;

// What the chat remembers of one request it ran.
struct AssistantRequestMark {
    bool applied = false;
    bool undone = false;
    std::uint64_t revision = 0;  // the project revision right after the request was applied
};

// `history` is the chat, oldest first: a mark for each entry that records a request, none for the
// entries of other kinds. The newest request is undone (one Undo step: a request is one undo entry)
// only when it was applied, is not undone yet and nothing changed, was undone or redone since; it is
// then marked undone. False when nothing was done.
bool undo_assistant_edit(Vexel& v, std::span<std::optional<AssistantRequestMark>> history);

}  // namespace app
