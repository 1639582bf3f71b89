#include "app/qa/qa_port.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "app/qa/qa.hpp"
#include "base/unicode.hpp"
#include "core/json.hpp"
#include "gui/window.hpp"

namespace app {

struct QaPortListener::Shared {
  int fd = -1;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

namespace {

bool qa_write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Answers one line; false when the connection should end.
bool qa_serve_line(int fd, std::string_view line, const base::Sender<QaRequest>& requests) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!base::is_valid_utf8(line)) return false;
  auto [reply_tx, reply_rx] = base::Channel<std::string>::bounded(1);
  if (!requests.send(QaRequest{std::string(base::trim_white_space(line)), std::move(reply_tx)})) return false;
  std::optional<std::string> reply = reply_rx.recv();
  if (!reply) return false;
  reply->push_back('\n');
  return qa_write_all(fd, *reply);
}

void qa_serve(int fd, const base::Sender<QaRequest>& requests) {
  std::string pending;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == 0) {
      // The client closed its sending side: what is left is its last line.
      if (!pending.empty()) (void)qa_serve_line(fd, pending, requests);
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
      std::string_view line(pending.data() + start, nl - start);
      // The limit counts the command, not its "\r\n".
      if (line.size() > qa_max_line_bytes + (line.ends_with('\r') ? 1 : 0)) return;
      if (!qa_serve_line(fd, line, requests)) return;
    }
    pending.erase(0, start);
    // A line that is already too long without its end is never answered: stop reading it.
    if (pending.size() > qa_max_line_bytes + 1) return;
  }
}

}  // namespace

void qa_port_connection(int fd, base::Sender<QaRequest> requests) {
  qa_serve(fd, requests);
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

std::expected<std::unique_ptr<QaPortListener>, std::string> QaPortListener::start(uint16_t port,
                                                                                  base::Sender<QaRequest> requests) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(std::string("The QA port could not open a socket: ") + std::strerror(errno));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // The loopback address as a literal, never a name lookup: only this machine may connect.
  ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    std::string why = std::string("The QA port could not listen on 127.0.0.1:") + std::to_string(port) + ": " +
                      std::strerror(errno);
    ::close(fd);
    return std::unexpected(std::move(why));
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  auto shared = std::make_shared<Shared>();
  shared->fd = fd;
  shared->thread = std::thread([shared = shared.get(), requests = std::move(requests)] {
    for (;;) {
      const int conn = ::accept4(shared->fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (shared->stopping.load()) {
        if (conn >= 0) ::close(conn);
        return;
      }
      if (conn < 0) {
        if (errno == EMFILE || errno == ENFILE) std::this_thread::yield();
        continue;
      }
      try {
        std::thread(qa_port_connection, conn, requests).detach();
      } catch (const std::system_error&) {
        ::close(conn);  // no thread to serve it: the client sees its connection closed
      }
    }
  });
  return std::unique_ptr<QaPortListener>(new QaPortListener(std::move(shared), ntohs(addr.sin_port)));
}

QaPortListener::~QaPortListener() {
  shared_->stopping.store(true);
  // Wakes the blocked accept.
  ::shutdown(shared_->fd, SHUT_RDWR);
  if (shared_->thread.joinable()) shared_->thread.join();
  ::close(shared_->fd);
}

gui::Task<void> qa_port_pump(base::Receiver<QaRequest> requests, QaAnswer answer) {
  for (;;) {
    std::optional<QaRequest> request = co_await gui::receive(requests);
    if (!request) co_return;
    std::optional<std::string> reply = answer(request->command);
    // A connection that went away meanwhile just loses its answer.
    (void)request->reply.send(reply ? std::move(*reply) : std::string("{}"));
  }
}

gui::Task<void> stall_watch(gui::ForegroundExecutor executor) {
  auto last = executor.now();
  for (;;) {
    co_await executor.timer(std::chrono::milliseconds(8));
    const auto now = executor.now();
    qa_record_stall(qa_span_ms(last, now));
    last = now;
  }
}

std::optional<QaPortTasks> start_qa_port(const gui::ForegroundExecutor& executor, QaAnswer answer) {
  const std::optional<uint16_t> port = qa_port_setting();
  if (!port) return std::nullopt;
  auto [tx, rx] = base::Channel<QaRequest>::unbounded();
  QaPortTasks tasks;
  // On a failed bind the sender goes with the error, the channel closes and the pump ends.
  if (auto listener = QaPortListener::start(*port, std::move(tx))) tasks.listener = std::move(*listener);
  tasks.pump = executor.spawn(qa_port_pump(std::move(rx), std::move(answer)));
  tasks.stall_watch = executor.spawn(stall_watch(executor));
  return tasks;
}

QaWindowFacts qa_window_facts(const gui::Window& window) {
  return QaWindowFacts{window.scale_factor(), window.size(), window.mouse_position()};
}

std::string qa_map_reply(const QaWindowFacts& window) {
  const ProbeRegistry probes = qa_probe_snapshot();
  core::JsonWriter w(core::JsonStyle::compact);
  w.begin_object();
  w.member_double("scale", window.scale);
  w.key("viewport");
  w.begin_array();
  w.write_double(window.viewport.width);
  w.write_double(window.viewport.height);
  w.end_array();
  w.key("mouse");
  w.begin_array();
  w.write_double(window.mouse.x);
  w.write_double(window.mouse.y);
  w.end_array();
  w.key("items");
  w.begin_object();
  for (const auto& [name, b] : probes) {
    w.key(name);
    w.begin_array();
    for (const gui::Bounds& r : {b.visible, b.full}) {
      w.write_double(r.origin.x);
      w.write_double(r.origin.y);
      w.write_double(r.size.width);
      w.write_double(r.size.height);
    }
    w.end_array();
  }
  w.end_object();
  w.end_object();
  return w.take();
}

std::string qa_perf_reply() {
  const QaPerfCounters perf = qa_take_perf();
  core::JsonWriter w(core::JsonStyle::compact);
  w.begin_object();
  w.member_uint("frames", perf.frames);
  w.member_double("frameAverageMs", perf.frames == 0 ? 0.0 : perf.frame_time_total_ms / perf.frames);
  w.member_double("frameWorstMs", perf.frame_time_worst_ms);
  w.member_double("stallWorstMs", perf.stall_worst_ms);
  w.member_uint("stalls", perf.stalls);
  w.member_uint("pictures", perf.pictures);
  w.member_double("pictureGapWorstMs", perf.picture_gap_worst_ms);
  w.end_object();
  return w.take();
}

std::string qa_project_reply(const core::Project& project) { return core::project_to_compact_json(project); }

std::string answer_qa_command(std::string_view command, const QaWindowFacts& window, const core::Project* project,
                              const std::function<std::string()>& state) {
  if (command == "map") return qa_map_reply(window);
  if (command == "perf") return qa_perf_reply();
  if (command == "state" && state) return state();
  if (command == "project" && project) return qa_project_reply(*project);
  return "{}";
}

}  // namespace app
