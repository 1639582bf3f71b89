#pragma once
// The QA port: a test driver on this machine connects over TCP to 127.0.0.1, writes one command
// per line and reads one JSON line back per command. One serving thread accepts and moves the text
// of every connection (non-blocking sockets, epoll), and a pump task on the UI thread answers the
// commands one at a time. The serving thread never waits on a client or touches the UI, so a client
// that hangs, floods or connects many times over slows nobody but itself, and held connections
// cost a socket each, never a thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/qa/qa.hpp"
#include "base/channel.hpp"
#include "core/project.hpp"
#include "gui/geometry.hpp"
#include "gui/app.hpp"
#include "gui/task.hpp"

namespace gui {
class Window;
}

namespace app {

// A command longer than this (without its line end) ends its connection without an answer.
inline constexpr std::size_t qa_max_line_bytes = 64 * 1024;

// Connections beyond this many held at once are closed at once: each holds a file descriptor the
// editor needs for its media.
inline constexpr std::size_t qa_max_connections = 512;

struct QaPortShared;

// Where one command's answer goes: back to its connection through the serving thread. Dropped
// without an answer, its connection ends.
class QaReply {
public:
    QaReply() = default;
    QaReply(std::shared_ptr<QaPortShared> shared, uint64_t connection)
        : shared_(std::move(shared)), connection_(connection) {}
    QaReply(QaReply&& other) noexcept : shared_(std::move(other.shared_)), connection_(other.connection_) {}
    QaReply& operator=(QaReply&& other) noexcept;
    QaReply(const QaReply&) = delete;
    QaReply& operator=(const QaReply&) = delete;
    ~QaReply();

    // Hands the answer over; false when the port is gone. Only the first answer counts.
    bool send(std::string answer);

private:
    bool deliver(std::optional<std::string> answer);
    std::shared_ptr<QaPortShared> shared_;
    uint64_t connection_ = 0;
};

// One command line and where its one answer goes.
struct QaRequest {
    std::string command;
    QaReply reply;
};

// The listening socket and its serving thread. Dropping it closes the socket and every connection.
class QaPortListener {
public:
    // Binds 127.0.0.1 at `port` (0: the system chooses) and starts accepting. Fails with a sentence
    // when the port cannot be bound; the caller keeps quiet about it.
    static std::expected<std::unique_ptr<QaPortListener>, std::string> start(
        uint16_t port, base::Sender<QaRequest> requests, std::size_t max_connections = qa_max_connections);
    ~QaPortListener();
    QaPortListener(const QaPortListener&) = delete;
    QaPortListener& operator=(const QaPortListener&) = delete;

    // The port bound, also when the system chose it.
    uint16_t port() const { return port_; }

private:
    explicit QaPortListener(std::shared_ptr<QaPortShared> shared, uint16_t port)
        : shared_(std::move(shared)), port_(port) {}
    std::shared_ptr<QaPortShared> shared_;
    uint16_t port_;
};

// Answers one command on the UI thread; none when the view it asks is gone.
using QaAnswer = std::function<std::optional<std::string>(const std::string& command)>;

// Runs the "sync" command on the UI thread; its reply goes once the task has ended.
using QaSync = std::function<gui::Task<void>()>;

// The UI thread's side: answers each request in arrival order ("{}" when `answer` gives none);
// ends when every sender is gone. "sync" is answered {"synced":true} once `sync` has run, or "{}"
// without one.
gui::Task<void> qa_port_pump(base::Receiver<QaRequest> requests, QaAnswer answer, QaSync sync = {});

// What "sync" does in the editor: the input the window system had sent before it is handled, then a
// frame of `window` is drawn and presented, so a test driver's next command sees its input taken and
// a map drawn since. Ends at once when the window is gone.
gui::Task<void> qa_take_input_and_draw(gui::App& app, gui::WindowHandle window);

// Records every stretch of UI-thread work as a stall candidate, while the subscription is kept. No
// timer: an idle editor is never woken for it.
[[nodiscard]] gui::Subscription watch_stalls(gui::App& app);
// Counts a frame each time `window` put one on the screen, so that frame times include presenting
// it, while the subscription is kept.
[[nodiscard]] gui::Subscription watch_frames(gui::App& app, gui::WindowHandle window);

// What the root view keeps while the QA port runs: dropping it stops the listener, the pump and
// the watches.
struct QaPortTasks {
    std::unique_ptr<QaPortListener> listener;  // none when the port could not be bound
    gui::Task<void> pump;
    gui::Subscription stall_watch;
    gui::Subscription frame_watch;
};

// Starts the QA port on the switch's port with `answer` on the UI thread, watching `window`'s frames;
// none while the switch is off. A port that cannot be bound is dropped without a word: probes and
// frame statistics go on, only the port is missing.
std::optional<QaPortTasks> start_qa_port(gui::App& app, gui::WindowHandle window, QaAnswer answer);

// What "map" reads of the window.
struct QaWindowFacts {
    float scale = 1;
    gui::Size viewport;
    gui::Point mouse;
};
QaWindowFacts qa_window_facts(const gui::Window& window);

// The replies of the commands that need no more than the window, the counters and the project.
std::string qa_map_reply(const QaWindowFacts& window);
std::string qa_perf_reply();
// The frame counters and the time of each frame counted since the last take, taken together.
struct QaPerfTake {
    QaPerfCounters counters;
    std::vector<float> frame_times_ms;
    std::vector<float> behind_sound_ms;   // each picture shown while playing with sound: after it, ms
    std::uint32_t pictures_left_out = 0;  // came too long after their sound to be shown
};
// A picture arrived while playing with sound, `ms` after its sound was heard; `left_out` when it was
// not shown for it. Does nothing while the switch is off.
void qa_picture_behind_sound(double ms, bool left_out);
QaPerfTake qa_take_perf_with_times();
// The median of the times (the mean of the two middle ones for an even count); 0 for none.
double qa_median_ms(std::vector<float> times);
std::string qa_project_reply(const core::Project& project);

// Dispatches one trimmed command. `state` builds the "state" reply; without it "state" gets "{}".
// Every other text, the empty one included, gets "{}".
std::string answer_qa_command(std::string_view command, const QaWindowFacts& window, const core::Project* project,
                              const std::function<std::string()>& state = {});

}  // namespace app
