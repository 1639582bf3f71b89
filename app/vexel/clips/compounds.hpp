#pragma once
// Making compound clips and breaking them apart; opening one for editing and closing it again are the
// edit room's (compound_levels.hpp).
#include <optional>
#include <string>
#include <string_view>

#include "app/vexel/edit/compound_levels.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view compound_made_text =
    "Made a compound clip. Double-click it (or right-click → Open) to edit what's inside.";

// Groups the selected clips (with their linked clips) into one new compound clip as one undoable edit,
// then selects it; or says on the status line why not, changing nothing.
void make_compound(Vexel& v);
// Replaces the primary selected compound clip by its content as one undoable edit (then the magnet) and
// clears the selection; nothing at all when the primary clip is no compound clip.
void break_apart_compound(Vexel& v);

}  // namespace app
