#pragma once
// The media drawer's imports: waiting flows, file windows asked for, the reading of the project's files.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "core/project.hpp"

namespace app {

struct Vexel;

// A flow that waits for files to come in (Make my Short, a moments search, a podcast cut, a template)
// leaves here what follows when an import ends, so the import runs it without knowing the flow.
struct ImportWaiter {
    std::string flow;  // one waiter a flow: leaving another replaces it
    // The flow still waits or runs: it places, frames and announces new files itself, so the plain
    // import's frame step and "Added" message stay out of it. The waiter goes once this is false.
    std::function<bool(const Vexel&)> holds;
    std::function<void(Vexel&, const std::vector<core::Asset>&)> added;  // the new assets, in order
    std::function<void(Vexel&)> none;                                    // not one of the files could be brought in
    std::function<void(Vexel&)> gone;  // the project they were for was closed first (may be empty)
};

// A file window a window of the editor asked for (a dialog, a panel): `asking` says whether that
// window is still open; stopping `stop` closes the file window unanswered.
struct AskedFileWindow {
    std::function<bool(const Vexel&)> asking;
    std::shared_ptr<std::stop_source> stop;
};

// What the import's reading found of one of the project's files, for the version of it read.
struct FileReading {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    bool readable = true;
};

// The import's reading of the files the project uses, beside the window (app/vexel/media/media_reading).
struct MediaReadingState {
    std::map<std::string, FileReading> by_file;  // by the assets' `src`
    std::string project_id;                      // what the last reading was asked for
    std::uint64_t revision = 0;
    bool running = false;
    bool again = false;     // a reading is owed: the project changed while one ran, or an open held its pictures
    bool tell_all = false;  // a reading for an open: every unreadable file is told, not only new ones
};

// The media drawer: files on their way into the project (one "Adding…" card each), the picture
// sequence job, and the drawer's own switches.
struct ImportState {
    std::vector<ImportWaiter> waiting;  // in the order they were left
    // What the rooms above do when the drawer's files change the project, left by the view's creation
    // (install_room_hooks) so the media room knows none of them; an empty hook does nothing.
    std::function<void(Vexel&)> sticker_added;   // a sticker from the library went in
    std::function<void(Vexel&)> files_relinked;  // missing files were found again at other places
    std::function<void(Vexel&)> files_came_in;   // an import brought at least one file into the project
    // The timeline's pictures, held for an opened project's first picture, were let go: the stage's
    // preview copies, held with them, may start.
    std::function<void(Vexel&)> pictures_released;
    std::uint32_t pending_imports = 0;           // imports that overlap add up
    bool sequence_job_running = false;           // at most one picture-sequence video is made at a time
    bool media_big_view = false;                 // the project's files as big pictures over the preview
    bool titles_expanded = false;                // the title-style grid shows every style
    std::uint8_t sticker_movement = 0;           // the entrance motion given to stickers added from the drawer
    std::vector<AskedFileWindow> asked_windows;  // file windows open for a window of the editor
    MediaReadingState reading;
};

[[nodiscard]] ImportState& imports_of(Vexel& v);
[[nodiscard]] const ImportState& imports_of(const Vexel& v);

}  // namespace app
