#pragma once
// The clip commands' own state: the clip clipboard, the drop ghost, one-time hints and Paste look.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/project.hpp"

namespace app {

struct Vexel;

// What a drag of an asset over the timeline would make, drawn by the timeline while it hovers.
struct DropGhost {
    std::uint8_t placement = 0;  // 0 existing track, 1 new track not last, 2 new last track
    std::size_t track_index = 0;
    double start = 0.0;
    double duration = 0.0;
    friend bool operator==(const DropGhost&, const DropGhost&) = default;
};

// The editor's own clipboard of clips (never the system's): whole clip records with the assets
// they use, so a paste into another project keeps its media.
struct ClipClipboard {
    std::vector<core::Clip> clips;  // ascending id
    std::vector<core::Asset> assets;
};

struct ClipCommandState {
    ClipClipboard clipboard;
    std::optional<DropGhost> drop_ghost;
    // One-time hints, shown the first time their situation arises in a run; never cleared.
    bool gap_notice_shown = false;
    bool held_frame_notice_shown = false;
    // The clip whose look "Copy look" took, and the chooser of what "Paste look…" applies.
    std::optional<core::Clip> copied_look;
    bool paste_look_open = false;
    // The parts the paste brings over, kept from one paste to the next.
    std::array<bool, 6> paste_parts{true, true, true, false, false, false};
    // Opens a tool of the tools panel by its number (the workspace's tool gate), for the quick tools;
    // left by the view's creation (install_room_hooks). Empty: nothing opens.
    std::function<void(Vexel&, std::uint8_t)> open_tool;
};

[[nodiscard]] ClipCommandState& clip_commands_of(Vexel& v);
[[nodiscard]] const ClipCommandState& clip_commands_of(const Vexel& v);

}  // namespace app
