#pragma once
// The real editor under a private X server, for end-to-end tests from any folder:
//
//   testsupport::EditorWindow editor({.program = KORVANE_EXE});
//   if (editor.no_display()) GTEST_SKIP() << editor.failure();
//   ASSERT_TRUE(editor.ready()) << editor.failure();
//   editor.xdotool({"key", "ctrl+n"});
//   auto state = editor.wait_for("state", [](const core::JsonValue& s) { ... });
//
// It starts Xvfb on a free display number, then the program with a temporary home and data folder,
// VEXEL_NO_WELCOME=1, VEXEL_NO_UPDATE_CHECK=1 and VEXEL_QA_PORT on a free port, and waits until the
// QA port answers with a drawn frame. Commands go over 127.0.0.1, one line each. Everything it
// started is stopped (killed after a grace time) when the object goes away, also when a test fails.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace testsupport {

class PrivateDisplay;

struct EditorLaunch {
    std::filesystem::path program;  // the built korvane: tests pass it from a compile definition
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;  // set after the defaults, so they win
    std::vector<std::string> unset_env;  // defaults left out (e.g. VEXEL_NO_WELCOME for a first start)
    int screen_width = 1920;
    int screen_height = 1080;
    std::chrono::milliseconds start_timeout{60000};  // generous: a 2-core CI machine under load
    // False: the program gets none of the test's own environment, only the variables above (the
    // private display, home and data folders, the QA port) and `env`, as a program started by hand would.
    bool inherit_env = true;
    // The QA port to try first (a test of this launcher); none: a free one. A port another program
    // answers on is given up for a free one.
    std::optional<std::uint16_t> qa_port;
};

// The root window's pixels, B,G,R,A per pixel, rows top to bottom.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
    // 0xRRGGBB of one pixel.
    std::uint32_t rgb(int x, int y) const;
};

class EditorWindow {
public:
    explicit EditorWindow(EditorLaunch launch);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // False (with a reason) when the display or the program could not be started.
    bool ready() const { return ready_; }
    // No X server could be started here (Xvfb missing): the only reason for a test to skip.
    bool no_display() const { return no_display_; }
    const std::string& failure() const { return failure_; }

    const std::filesystem::path& root() const { return root_; }  // the temporary folder of this run
    std::filesystem::path store_dir() const;                     // VEXEL_DATA_DIR: the project store
    std::filesystem::path data_dir() const;                      // its parent: settings files, app.log
    const std::string& display() const;
    std::uint16_t qa_port() const { return port_; }

    // Sends one command and reads its one reply line; none when no reply came in time.
    std::optional<std::string> qa(std::string_view command,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The reply parsed as JSON; none when there was none or it does not parse.
    std::optional<core::JsonValue> qa_json(std::string_view command,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Asks `command` again and again (every 50 ms) until `done` holds for the reply; the last reply
    // that held, or none when the time ran out.
    std::optional<core::JsonValue> wait_for(std::string_view command,
                                            const std::function<bool(const core::JsonValue&)>& done,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Checks `done` every 50 ms until it holds (true) or the time runs out (false).
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Runs xdotool on the private display with these arguments (an argument vector, no shell); true
    // when it ended with status 0 within 20 s (it is killed otherwise). Then waits until the program
    // has taken the input sent and drawn a frame after it (see sync_input).
    bool xdotool(const std::vector<std::string>& args);
    // Asks the QA port to "sync": the program handles every input the X server had sent it before and
    // draws a frame after it, so the next reply has seen that input. False when no answer came (the
    // program ended, or it does not know the command and answered "{}").
    bool sync_input(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Where the top-level window titled `title` has its content's top-left corner on the screen.
    std::optional<std::pair<int, int>> window_origin(std::string_view title) const;
    // Moves the pointer to (x, y) of that window's content and clicks a button (1 left, 3 right).
    bool click(std::string_view title, double x, double y, int button = 1);
    // Asks the top-level window titled `title` to close, as a window manager's close button does
    // (WM_DELETE_WINDOW); false when no such window exists.
    bool close_window(std::string_view title) const;
    // The whole screen of the private display, read through X11.
    std::optional<Screenshot> screenshot() const;

    // Waits for the program to end by itself; its exit status (128 + signal when killed by one), or
    // none when it still runs after `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    bool running() const { return pid_ > 0 && !exit_status_; }
    pid_t pid() const { return pid_; }
    // What the program wrote to its standard error so far.
    std::string stderr_text() const;
    // Ends the program (SIGTERM, then SIGKILL after 5 s) and the display.
    void stop();

private:
    void start(const EditorLaunch& launch);
    // Starts the program with `env_text` (its QA port is port_); true once that port answers "map" from it.
    bool start_program(const EditorLaunch& launch, const std::vector<std::string>& env_text);
    void end_program();
    void reap(bool block);
    // After the start: waits until what the launch handed over has opened.
    bool handed_over_opened(const EditorLaunch& launch);
    // Whether the pointer stands at (x, y) of the screen.
    bool pointer_is_at(int x, int y) const;

    std::filesystem::path root_;
    std::unique_ptr<PrivateDisplay> display_;
    pid_t pid_ = -1;
    std::optional<int> exit_status_;
    std::uint16_t port_ = 0;
    bool ready_ = false;
    bool port_taken_ = false;  // the last start found another program on its QA port
    bool no_display_ = false;
    std::string failure_;
};

// A TCP port on 127.0.0.1 that nobody listens on right now.
std::optional<std::uint16_t> free_local_port();

// Who listens on 127.0.0.1:`port`: none when nobody does (or /proc cannot tell), true when a process
// of the process group `group` holds the listening socket, false when another does.
std::optional<bool> listened_by(pid_t group, std::uint16_t port);

// A folder for one test's files in the temporary folder, named `name` and this process's id, so that
// suites run side by side on one machine never share one. It is made empty, and it goes when the
// process ends.
std::filesystem::path own_test_folder(std::string_view name);

}  // namespace testsupport
