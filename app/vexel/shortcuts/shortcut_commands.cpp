/*
 * Holds the command table and keeps a person's changed keys in step with it. The table is built on
 * the first call and lives until the program ends, so spans and row pointers handed out stay
 * valid. Lookups walk it by id, and both override functions rest on that lookup: one drops entries
 * with unknown ids from what was read, the other also drops entries that merely repeat the
 * defaults. What remains is what differs from the table.
 */
#include "app/vexel/shortcuts/shortcut_commands.hpp"

#include <algorithm>

#include "app/vexel/shortcuts/actions.hpp"

namespace app {

// Looks the action up by its registered name each time, and the caller owns the result. The name
// is plain text that the compiler does not check against the registered actions, so a renamed
// action must be renamed in its row too.
std::unique_ptr<gui::Action> ShortcutCommand::build_action() const { return gui::action_registry().build(action); }

std::span<const ShortcutCommand> shortcut_commands() {
    // Ids are the keys of stored overrides: renaming one makes keep_known_shortcut_overrides drop
    // the keys a person chose for it. A row without the trailing true keeps global at false. Rows
    // of one group need not stand together ("ask" is in Editing but comes last), so anything that
    // lists by group has to compare the group field. In "secondary--" the last dash is the key
    // itself. The string views point at literals, so they live as long as the table.
    static const std::vector<ShortcutCommand> rows = {
        {"play", "Play / pause", "Playback", {"space"}, "vexel::PlayPause"},
        {"shuttle-back", "Play backwards (again: faster)", "Playback", {"j"}, "vexel::ShuttleBack"},
        {"shuttle-stop", "Stop", "Playback", {"k"}, "vexel::ShuttleStop"},
        {"shuttle-forward", "Play forwards (again: faster)", "Playback", {"l"}, "vexel::ShuttleForward"},
        {"step-back", "One frame back", "Playback", {"left"}, "vexel::StepBack"},
        {"step-forward", "One frame forward", "Playback", {"right"}, "vexel::StepForward"},
        {"jump-back", "One second back", "Playback", {"shift-left"}, "vexel::JumpBack"},
        {"jump-forward", "One second forward", "Playback", {"shift-right"}, "vexel::JumpForward"},
        {"prev-edit", "Previous cut or marker", "Playback", {"up"}, "vexel::PrevEdit"},
        {"next-edit", "Next cut or marker", "Playback", {"down"}, "vexel::NextEdit"},
        {"go-start", "Go to the start", "Playback", {"home"}, "vexel::GoToStart"},
        {"go-end", "Go to the end", "Playback", {"end"}, "vexel::GoToEnd"},
        {"go-to-time", "Go to a time you type", "Playback", {"secondary-j"}, "vexel::GoToTime"},
        {"loop", "Loop playback", "Playback", {"secondary-l"}, "vexel::ToggleLoop"},
        {"big-preview", "Big preview", "Playback", {"f"}, "vexel::ToggleBigPreview"},
        {"split", "Split at the playhead", "Editing", {"s", "secondary-b", "secondary-k"}, "vexel::Split"},
        {"delete", "Delete", "Editing", {"backspace", "delete"}, "vexel::DeleteSelection"},
        {"ripple-delete",
         "Delete and close the gap",
         "Editing",
         {"shift-backspace", "shift-delete"},
         "vexel::RippleDelete"},
        {"trim-start", "Trim the start to the playhead", "Editing", {"q"}, "vexel::TrimStartToPlayhead"},
        {"trim-end", "Trim the end to the playhead", "Editing", {"w"}, "vexel::TrimEndToPlayhead"},
        {"nudge-left", "Nudge one frame earlier", "Editing", {","}, "vexel::NudgeLeft"},
        {"nudge-right", "Nudge one frame later", "Editing", {"."}, "vexel::NudgeRight"},
        {"slip-left", "Slip one frame earlier", "Editing", {"alt-,"}, "vexel::SlipLeft"},
        {"slip-right", "Slip one frame later", "Editing", {"alt-."}, "vexel::SlipRight"},
        {"transition", "Default transition", "Editing", {"secondary-t"}, "vexel::DefaultTransition"},
        {"disable", "Switch a clip off / on", "Editing", {"shift-e"}, "vexel::ToggleDisabled"},
        {"group", "Group clips", "Editing", {"secondary-g"}, "vexel::GroupClips"},
        {"ungroup", "Ungroup", "Editing", {"secondary-shift-g"}, "vexel::UngroupClips"},
        {"compound", "Make a compound clip", "Editing", {"alt-g", "secondary-alt-g"}, "vexel::MakeCompound"},
        {"break-apart",
         "Break a compound clip apart",
         "Editing",
         {"alt-shift-g", "secondary-alt-shift-g"},
         "vexel::BreakApart"},
        {"bleep", "Bleep (beep out a word or detail)", "Editing", {"b"}, "vexel::BleepHere"},
        {"mark-in", "In point", "Editing", {"i"}, "vexel::MarkIn"},
        {"mark-out", "Out point", "Editing", {"o"}, "vexel::MarkOut"},
        {"clear-in-out", "Clear In and Out", "Editing", {"alt-x"}, "vexel::ClearInOut"},
        {"marker", "Add a marker", "Editing", {"m"}, "vexel::AddMarker"},
        {"undo", "Undo", "Editing", {"secondary-z"}, "vexel::Undo"},
        {"redo", "Redo", "Editing", {"secondary-shift-z", "ctrl-y"}, "vexel::Redo"},
        {"cut", "Cut", "Clipboard", {"secondary-x"}, "vexel::CutClips"},
        {"copy", "Copy", "Clipboard", {"secondary-c"}, "vexel::CopyClips"},
        {"paste", "Paste", "Clipboard", {"secondary-v"}, "vexel::PasteClips"},
        {"duplicate", "Duplicate", "Clipboard", {"secondary-d"}, "vexel::DuplicateClip"},
        {"copy-look", "Copy a clip's look", "Clipboard", {"alt-secondary-c"}, "vexel::CopyLook"},
        {"paste-look", "Paste a look", "Clipboard", {"alt-secondary-v"}, "vexel::PasteLook"},
        {"select-all", "Select all", "Clipboard", {"secondary-a"}, "vexel::SelectAll"},
        {"select-forward", "Select everything after the playhead", "Clipboard", {"y"}, "vexel::SelectForward"},
        {"zoom-in", "Zoom in", "Timeline", {"secondary-=", "secondary-+"}, "vexel::ZoomIn"},
        {"zoom-out", "Zoom out", "Timeline", {"secondary--"}, "vexel::ZoomOut"},
        {"zoom-fit", "Show the whole video", "Timeline", {"shift-z"}, "vexel::ZoomToFit"},
        {"snapping", "Snapping on / off", "Timeline", {"n"}, "vexel::ToggleSnapping"},
        {"camera-1", "Cut to camera 1", "Timeline", {"1"}, "vexel::Camera1"},
        {"camera-2", "Cut to camera 2", "Timeline", {"2"}, "vexel::Camera2"},
        {"camera-3", "Cut to camera 3", "Timeline", {"3"}, "vexel::Camera3"},
        {"camera-4", "Cut to camera 4", "Timeline", {"4"}, "vexel::Camera4"},
        {"dismiss", "Clear the selection, close menus and windows", "Timeline", {"escape"}, "vexel::Dismiss", true},
        {"shortcuts", "Show the shortcuts", "Timeline", {"shift-/", "?"}, "vexel::ShowShortcuts", true},
        {"new", "New project", "Project", {"secondary-n"}, "vexel::NewProject", true},
        {"open", "Open a project file", "Project", {"secondary-o"}, "vexel::OpenProject", true},
        {"save", "Save", "Project", {"secondary-s"}, "vexel::SaveProject", true},
        {"save-as", "Save as a .korvane file", "Project", {"secondary-shift-s"}, "vexel::SaveProjectAs", true},
        {"import", "Add videos, photos or music", "Project", {"secondary-i"}, "vexel::ImportMedia", true},
        {"export", "Export the video", "Project", {"secondary-e"}, "vexel::ExportVideo", true},
        {"ask", "Ask Korvane (type what you want done)", "Editing", {"secondary-shift-k"}, "vexel::AskKorvane"},
    };
    return rows;
}

const ShortcutCommand* find_shortcut_command(std::string_view id) {
    // A plain scan in table order, where the first match wins, so a second row with the same id
    // would never be found. The returned pointer goes into the static table; it must not be freed
    // and does not go stale.
    for (const ShortcutCommand& row : shortcut_commands())
        if (row.id == id) return &row;
    return nullptr;
}

// Only the id is checked here; the keys are copied as they were read, an empty list included. The
// source is an unordered map, so the order of the result is not fixed and callers should not rely
// on it.
std::vector<std::pair<std::string, std::vector<std::string>>> keep_known_shortcut_overrides(
    const std::unordered_map<std::string, std::vector<std::string>>& read) {
    std::vector<std::pair<std::string, std::vector<std::string>>> kept;
    for (const auto& [id, keys] : read)
        if (find_shortcut_command(id)) kept.emplace_back(id, keys);
    return kept;
}

void prune_shortcut_overrides(ShortcutOverrides& overrides) {
    // An entry goes when its id has no row or its keys match the defaults in number, order and
    // spelling. For "delete", {"backspace", "delete"} is removed, while {"delete", "backspace"}
    // stays because the order differs. An empty list for "play" also stays, since it differs from
    // {"space"}: that is how a command left without keys is remembered.
    std::erase_if(overrides, [](const auto& entry) {
        const ShortcutCommand* row = find_shortcut_command(entry.first);
        // Compared as stored: "ctrl-z" stays an override of "secondary-z" although both are one key.
        return !row || std::ranges::equal(entry.second, row->default_keys);
    });
}

}  // namespace app
