#pragma once
// What happens to unsaved work when the editor quits (Exit, Ctrl+Q or the last window closing): a
// changed project is written before the process ends, with the rules of every other save.
#include "gui/app.hpp"

namespace app {

struct Vexel;

// Commits a drag in progress, then saves when the project changed (or when it is stored and a save
// failed). A template preview or an empty project is never written.
void save_before_quit(Vexel& v);

// Exit and Ctrl+Q: saves first, as quitting would; true when the application may quit now. When the
// project is still unsaved because its save failed, the quit prompt opens instead and false comes
// back, so a full disk or a read-only folder never costs the edits.
[[nodiscard]] bool ready_to_quit(Vexel& v);
// File windows that can tell whether one is open, waiting for the person (the system's can).
class WatchedFileWindows {
public:
    virtual ~WatchedFileWindows() = default;
    [[nodiscard]] virtual bool showing() const = 0;
    // Answers (true) once no file window is open any more, after the last one's answer was sent; at
    // once when none is open.
    [[nodiscard]] virtual gui::OneShot<bool> closed() = 0;
};

// Exit and Ctrl+Q: quits once ready_to_quit says so. With a file window open it waits for the
// person's answer first, the editor answering meanwhile, so the answer (a Save As's file) is taken
// before the end rather than the quit waiting for the window with the editor frozen.
void request_quit(Vexel& v, gui::App& app);
inline constexpr const char* quit_after_file_window_text = "Quitting once the file window is closed.";
// Quit from a window that is not the view's (the recording bar's): asks the view as its own Quit does.
struct QuitAsker {
    std::function<void(gui::App&)> ask;
};

// The prompt's "Quit without saving": the unsaved edits are let go, so the quit writes nothing.
void let_go_of_unsaved_work(Vexel& v);

}  // namespace app
