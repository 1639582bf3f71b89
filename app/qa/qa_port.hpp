#pragma once
// The QA port: a test driver on this machine connects over TCP to 127.0.0.1, writes one command
// per line and reads one JSON line back per command. A listener thread accepts, one thread per
// connection reads lines and waits for their answers, and a pump task on the UI thread answers
// them one at a time. Connection threads only move text; they never touch the UI, so a client that
// hangs, floods or connects many times over slows nobody but itself.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/channel.hpp"
#include "core/project.hpp"
#include "gui/geometry.hpp"
#include "gui/task.hpp"

namespace gui {
class Window;
}

namespace app {

// A command longer than this (without its line end) ends its connection without an answer.
inline constexpr std::size_t qa_max_line_bytes = 64 * 1024;

// One command line and where its one answer goes.
struct QaRequest {
  std::string command;
  base::Sender<std::string> reply;
};

// The listening socket and its accept thread. Dropping it stops accepting; connections already
// open run on until their client or the pump goes away.
class QaPortListener {
 public:
  // Binds 127.0.0.1 at `port` (0: the system chooses) and starts accepting. Fails with a sentence
  // when the port cannot be bound; the caller keeps quiet about it.
  static std::expected<std::unique_ptr<QaPortListener>, std::string> start(uint16_t port,
                                                                           base::Sender<QaRequest> requests);
  ~QaPortListener();
  QaPortListener(const QaPortListener&) = delete;
  QaPortListener& operator=(const QaPortListener&) = delete;

  // The port bound, also when the system chose it.
  uint16_t port() const { return port_; }

 private:
  struct Shared;
  explicit QaPortListener(std::shared_ptr<Shared> shared, uint16_t port) : shared_(std::move(shared)), port_(port) {}
  std::shared_ptr<Shared> shared_;
  uint16_t port_;
};

// Serves one accepted connection (owns `fd`) until it ends; runs on its own thread.
void qa_port_connection(int fd, base::Sender<QaRequest> requests);

// Answers one command on the UI thread; none when the view it asks is gone.
using QaAnswer = std::function<std::optional<std::string>(const std::string& command)>;

// The UI thread's side: answers each request in arrival order ("{}" when `answer` gives none);
// ends when every sender is gone.
gui::Task<void> qa_port_pump(base::Receiver<QaRequest> requests, QaAnswer answer);

// Measures its own tick gaps on the UI thread (8 ms timer) and records them as stalls.
gui::Task<void> stall_watch(gui::ForegroundExecutor executor);

// What the root view keeps while the QA port runs: dropping it stops the listener, the pump and
// the stall watch.
struct QaPortTasks {
  std::unique_ptr<QaPortListener> listener;  // none when the port could not be bound
  gui::Task<void> pump;
  gui::Task<void> stall_watch;
};

// Starts the QA port on the switch's port with `answer` on the UI thread of `executor`; none while
// the switch is off. A port that cannot be bound is dropped without a word: probes and frame
// statistics go on, only the port is missing.
std::optional<QaPortTasks> start_qa_port(const gui::ForegroundExecutor& executor, QaAnswer answer);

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
std::string qa_project_reply(const core::Project& project);

// Dispatches one trimmed command. `state` builds the "state" reply; without it "state" gets "{}".
// Every other text, the empty one included, gets "{}".
std::string answer_qa_command(std::string_view command, const QaWindowFacts& window, const core::Project* project,
                              const std::function<std::string()>& state = {});

}  // namespace app
