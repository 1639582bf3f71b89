#include "app/qa/qa_port.hpp"
#include "app/qa/qa_windows.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/vexel/assistant/loopback_caller.hpp"
#include "base/thread.hpp"
#include "base/unicode.hpp"
#include "core/json.hpp"
#include "gui/sdl_platform.hpp"
#include "gui/window.hpp"
#include "platform/http_head.hpp"

namespace app {

// What the serving thread shares with the replies: answers come back on the UI thread and wake
// the serving thread through an eventfd.
struct QaPortShared {
    int listen_fd = -1;
    int wake_fd = -1;
    std::mutex mutex;
    bool stopping = false;  // under mutex; once set, nothing writes to wake_fd
    std::vector<std::pair<uint64_t, std::optional<std::string>>> answers;  // none: end the connection
    base::Thread thread;
};

QaReply& QaReply::operator=(QaReply&& other) noexcept {
    if (this != &other) {
        (void)deliver(std::nullopt);
        shared_ = std::move(other.shared_);
        connection_ = other.connection_;
    }
    return *this;
}

QaReply::~QaReply() { (void)deliver(std::nullopt); }

bool QaReply::send(std::string answer) { return deliver(std::move(answer)); }

bool QaReply::deliver(std::optional<std::string> answer) {
    const std::shared_ptr<QaPortShared> shared = std::move(shared_);
    if (!shared) return false;
    const std::lock_guard lock(shared->mutex);
    if (shared->stopping) return false;
    shared->answers.emplace_back(connection_, std::move(answer));
    const uint64_t one = 1;
    (void)!::write(shared->wake_fd, &one, sizeof one);
    return true;
}

namespace {

constexpr uint64_t listen_key = 0;
constexpr uint64_t wake_key = 1;

struct QaConnection {
    int fd = -1;
    std::string in;            // bytes read and not yet served
    std::string out;           // answers not yet written
    bool waiting = false;      // a command is with the UI thread
    bool read_closed = false;  // the client closed its sending side
    bool last = false;         // ends once `out` is written
    uint32_t events = 0;       // what epoll watches for it
    // Inside an HTTP request's head, with the first Host and Origin values read so far.
    bool in_http_head = false;
    std::optional<std::string> host;
    std::optional<std::string> origin;
};

class QaServer {
public:
    QaServer(std::shared_ptr<QaPortShared> shared, base::Sender<QaRequest> requests, std::size_t max_connections,
             uint16_t port)
        : shared_(std::move(shared)), requests_(std::move(requests)), max_connections_(max_connections), port_(port) {}

    ~QaServer() {
        for (auto& [key, c] : connections_) {
            ::shutdown(c.fd, SHUT_RDWR);
            ::close(c.fd);
        }
        if (epoll_ >= 0) ::close(epoll_);
    }

    void run() {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        if (epoll_ < 0) return;
        if (!watch(shared_->listen_fd, listen_key, EPOLLIN) || !watch(shared_->wake_fd, wake_key, EPOLLIN)) return;
        epoll_event events[64];
        for (;;) {
            const int n = ::epoll_wait(epoll_, events, 64, -1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return;
            for (int i = 0; i < n; ++i) {
                const uint64_t key = events[i].data.u64;
                if (key == wake_key) {
                    if (!take_answers()) return;
                } else if (key == listen_key) {
                    accept_all();
                } else if (auto it = connections_.find(key); it != connections_.end()) {
                    // A reset connection is over, also while its command is with the UI thread.
                    if (events[i].events & (EPOLLHUP | EPOLLERR)) {
                        end(key);
                        continue;
                    }
                    if (events[i].events & EPOLLIN) read_from(it->second);
                    serve(key);
                }
            }
        }
    }

private:
    bool watch(int fd, uint64_t key, uint32_t events) {
        epoll_event e{};
        e.events = events;
        e.data.u64 = key;
        return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) == 0;
    }

    void set_listening(bool on) {
        if (accepting_ == on) return;
        accepting_ = on;
        epoll_event e{};
        e.events = on ? static_cast<uint32_t>(EPOLLIN) : 0u;
        e.data.u64 = listen_key;
        (void)::epoll_ctl(epoll_, EPOLL_CTL_MOD, shared_->listen_fd, &e);
    }

    // False once the port is stopping.
    bool take_answers() {
        uint64_t count = 0;
        (void)!::read(shared_->wake_fd, &count, sizeof count);
        std::vector<std::pair<uint64_t, std::optional<std::string>>> answers;
        {
            const std::lock_guard lock(shared_->mutex);
            if (shared_->stopping) return false;
            answers.swap(shared_->answers);
        }
        for (auto& [key, answer] : answers) {
            const auto it = connections_.find(key);
            if (it == connections_.end()) continue;  // its client went away meanwhile
            QaConnection& c = it->second;
            if (!answer) {
                end(key);
                continue;
            }
            c.out += *answer;
            c.out.push_back('\n');
            c.waiting = false;
            serve(key);
        }
        return true;
    }

    void accept_all() {
        for (;;) {
            const int fd = ::accept4(shared_->listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                // Out of descriptors: stop listening until a connection ends, rather than spin.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) set_listening(false);
                return;
            }
            if (connections_.size() >= max_connections_ || !watch(fd, next_key_, EPOLLIN)) {
                ::close(fd);  // the client sees its connection closed
                continue;
            }
            QaConnection c;
            c.fd = fd;
            c.events = EPOLLIN;
            connections_.emplace(next_key_++, std::move(c));
        }
    }

    void read_from(QaConnection& c) {
        char buffer[8192];
        // A line that is already too long without its end is never answered: reading stops there.
        while (!c.read_closed && c.in.size() <= qa_max_line_bytes + 1) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) {
                c.read_closed = true;
                return;
            }
            c.in.append(buffer, static_cast<std::size_t>(n));
            if (c.in.find('\n', c.in.size() - static_cast<std::size_t>(n)) != std::string::npos) return;
        }
    }

    // Writes what is waiting, hands the next line to the UI thread, and sets what to watch for.
    void serve(uint64_t key) {
        auto it = connections_.find(key);
        if (it == connections_.end()) return;
        QaConnection& c = it->second;
        while (!c.out.empty()) {
            const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n <= 0) return end(key);
            c.out.erase(0, static_cast<std::size_t>(n));
        }
        if (c.out.empty() && c.last) return end(key);
        while (!c.waiting && c.out.empty()) {
            const std::size_t nl = c.in.find('\n');
            if (nl != std::string::npos) {
                std::string line = c.in.substr(0, nl);
                c.in.erase(0, nl + 1);
                // The limit counts the command, not its "\r\n".
                if (line.size() > qa_max_line_bytes + (line.ends_with('\r') ? 1 : 0)) return end(key);
                if (take_http_line(c, line)) {
                    if (c.last) return serve(key);  // the refusal goes out, then the connection ends
                    continue;
                }
                if (!ask(key, c, line)) return end(key);
            } else if (c.in_http_head && c.read_closed) {
                return end(key);  // a head cut short never reaches the UI thread
            } else if (c.in.size() > qa_max_line_bytes + 1) {
                return end(key);
            } else if (c.read_closed) {
                // The client closed its sending side: what is left is its last line.
                if (c.in.empty()) return end(key);
                std::string line = std::move(c.in);
                c.in.clear();
                c.last = true;
                if (!ask(key, c, line)) return end(key);
            }
            break;
        }
        uint32_t want = 0;
        if (!c.out.empty()) want |= EPOLLOUT;
        // Read on only while nothing waits: a client that does not read its answers is not read either.
        else if (!c.waiting && !c.read_closed) want |= EPOLLIN;
        if (want != c.events) {
            epoll_event e{};
            e.events = want;
            e.data.u64 = key;
            (void)::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &e);
            c.events = want;
        }
    }

    // A web page can send to this port too (a form posted to 127.0.0.1, or a name of its own that
    // resolves here), and each line of its request would be a command. The head of an HTTP request is
    // read here instead and never reaches the UI thread: one that carries an Origin or names another
    // Host than this port on the loopback is refused as the control API refuses it, and its
    // connection ends; any other head is passed over. True when the line was part of a head.
    bool take_http_line(QaConnection& c, std::string_view line) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!c.in_http_head) {
            // A whole request line ("POST / HTTP/1.1") is the only way into a head.
            if (line.empty() || platform::http_head_is_hopeless(std::string(line) + "\n")) return false;
            c.in_http_head = true;
            c.host.reset();
            c.origin.reset();
            return true;
        }
        if (!line.empty()) {
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) return true;
            std::string name(line.substr(0, colon));
            for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            const std::string value(base::trim_white_space(line.substr(colon + 1)));
            if (name == "host" && !c.host) c.host = value;
            if (name == "origin" && !c.origin) c.origin = value;
            return true;
        }
        c.in_http_head = false;
        if (const auto refusal = check_loopback_caller(c.host, c.origin, port_)) {
            c.out = "HTTP/1.1 " + std::to_string(refusal->status) +
                    " Forbidden\r\nConnection: close\r\n"
                    "Content-Type: application/json\r\nContent-Length: " +
                    std::to_string(refusal->body.size()) + "\r\n\r\n" + refusal->body;
            c.in.clear();
            c.last = true;
        }
        return true;
    }

    bool ask(uint64_t key, QaConnection& c, std::string_view line) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!base::is_valid_utf8(line)) return false;
        c.waiting = true;
        return requests_.send(QaRequest{std::string(base::trim_white_space(line)), QaReply(shared_, key)});
    }

    void end(uint64_t key) {
        const auto it = connections_.find(key);
        if (it == connections_.end()) return;
        (void)::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
        ::shutdown(it->second.fd, SHUT_RDWR);
        ::close(it->second.fd);
        connections_.erase(it);
        set_listening(true);
    }

    std::shared_ptr<QaPortShared> shared_;
    base::Sender<QaRequest> requests_;
    std::size_t max_connections_;
    uint16_t port_;
    int epoll_ = -1;
    bool accepting_ = true;
    uint64_t next_key_ = 2;
    std::unordered_map<uint64_t, QaConnection> connections_;
};

}  // namespace

std::expected<std::unique_ptr<QaPortListener>, std::string> QaPortListener::start(uint16_t port,
                                                                                  base::Sender<QaRequest> requests,
                                                                                  std::size_t max_connections) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        std::string why = std::string("The QA port could not make its wake-up channel: ") + std::strerror(errno);
        ::close(fd);
        return std::unexpected(std::move(why));
    }
    auto shared = std::make_shared<QaPortShared>();
    shared->listen_fd = fd;
    shared->wake_fd = wake;
    // The thread holds the server (and with it the requests' sender): when it ends, the pump's
    // channel closes once the last reply is gone.
    const uint16_t bound = ntohs(addr.sin_port);
    auto thread = base::spawn_named(
        "qa-port",
        [server = std::make_shared<QaServer>(shared, std::move(requests), max_connections, bound)] { server->run(); },
        "The QA port could not start its thread.");
    if (!thread) {
        ::close(fd);
        ::close(wake);
        return std::unexpected(std::move(thread.error()));
    }
    shared->thread = std::move(*thread);
    return std::unique_ptr<QaPortListener>(new QaPortListener(std::move(shared), ntohs(addr.sin_port)));
}

QaPortListener::~QaPortListener() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        const uint64_t one = 1;
        (void)!::write(shared_->wake_fd, &one, sizeof one);
    }
    if (shared_->thread.joinable()) shared_->thread.join();
    ::close(shared_->listen_fd);
    ::close(shared_->wake_fd);
}

gui::Task<void> qa_port_pump(base::Receiver<QaRequest> requests, QaAnswer answer, QaSync sync) {
    for (;;) {
        std::optional<QaRequest> request = co_await gui::receive(requests);
        if (!request) co_return;
        if (request->command == "sync" && sync) {
            gui::Task<void> synced = sync();
            co_await synced;
            (void)request->reply.send(R"({"synced":true})");
            continue;
        }
        std::optional<std::string> reply = answer(request->command);
        // A connection that went away meanwhile just loses its answer.
        (void)request->reply.send(reply ? std::move(*reply) : std::string("{}"));
    }
}

// Presenting does not wait for the window system to take a frame in: before an answer, it has, so
// what is read from the screen after the answer shows the frames the answer speaks of.
namespace {
void qa_wait_until_shown(gui::App& app) {
    if (auto* sdl = dynamic_cast<gui::SdlPlatform*>(&app.platform())) sdl->wait_until_shown();
}
}  // namespace

gui::Task<void> qa_take_input_and_draw(gui::App& app, gui::WindowHandle window) {
    if (auto* sdl = dynamic_cast<gui::SdlPlatform*>(&app.platform())) sdl->take_sent_input();
    gui::Window* w = app.window(window);
    if (w == nullptr) co_return;
    auto channel = gui::one_shot<bool>();
    auto sender = std::make_shared<gui::OneShotSender<bool>>(std::move(channel.first));
    gui::OneShot<bool> drawn = std::move(channel.second);
    const gui::Subscription presented = app.on_frame_presented([window, sender](gui::WindowHandle shown) {
        if (shown == window) sender->send(true);
    });
    // Drawn even when the input changed nothing: the map then still comes from after it.
    w->refresh();
    (void)co_await drawn;
    qa_wait_until_shown(app);
}

gui::Subscription watch_stalls(gui::App& app) {
    return app.on_busy([](gui::Duration d) { qa_record_stall(std::chrono::duration<double, std::milli>(d).count()); });
}

gui::Subscription watch_frames(gui::App& app, gui::WindowHandle window) {
    return app.on_frame_presented([window](gui::WindowHandle shown) {
        if (shown == window) qa_frame_presented();
    });
}

std::optional<QaPortTasks> start_qa_port(gui::App& app, gui::WindowHandle window, QaAnswer answer) {
    const gui::ForegroundExecutor& executor = app.foreground();
    const std::optional<uint16_t> port = qa_port_setting();
    if (!port) return std::nullopt;
    auto [tx, rx] = base::Channel<QaRequest>::unbounded();
    QaPortTasks tasks;
    // On a failed bind the sender goes with the error, the channel closes and the pump ends.
    if (auto listener = QaPortListener::start(*port, std::move(tx))) tasks.listener = std::move(*listener);
    QaAnswer answer_shown = [&app, answer = std::move(answer)](const std::string& command) {
        qa_wait_until_shown(app);
        return answer(command);
    };
    tasks.pump = executor.spawn(qa_port_pump(std::move(rx), std::move(answer_shown),
                                             [&app, window] { return qa_take_input_and_draw(app, window); }));
    tasks.stall_watch = watch_stalls(app);
    tasks.frame_watch = watch_frames(app, window);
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
    const auto write_items = [&w](const ProbeRegistry& items) {
        w.begin_object();
        for (const auto& [name, b] : items) {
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
    };
    w.key("items");
    write_items(probes);
    // The pop-up windows' own probes, by window, in each window's coordinates; left out while none is drawn.
    if (const WindowProbeMaps windows = qa_window_probe_snapshot(); !windows.empty()) {
        w.key("windows");
        w.begin_object();
        for (const auto& [name, items] : windows) {
            w.key(name);
            write_items(items);
        }
        w.end_object();
    }
    w.end_object();
    return w.take();
}

std::string qa_perf_reply() {
    QaPerfTake taken = qa_take_perf_with_times();
    const QaPerfCounters& perf = taken.counters;
    core::JsonWriter w(core::JsonStyle::compact);
    w.begin_object();
    w.member_uint("frames", perf.frames);
    w.member_double("frameAverageMs", perf.frames == 0 ? 0.0 : perf.frame_time_total_ms / perf.frames);
    w.member_double("frameMedianMs", qa_median_ms(std::move(taken.frame_times_ms)));
    w.member_double("frameWorstMs", perf.frame_time_worst_ms);
    w.member_double("stallWorstMs", perf.stall_worst_ms);
    w.member_uint("stalls", perf.stalls);
    w.member_uint("pictures", perf.pictures);
    w.member_double("pictureGapWorstMs", perf.picture_gap_worst_ms);
    // While playing with sound: how long after its sound each picture was on screen (the earliest
    // below 0 when one came before it), and how many came too late to be shown.
    const std::size_t behind = taken.behind_sound_ms.size();
    const auto [behind_earliest, behind_worst] =
        behind == 0 ? std::pair{0.0f, 0.0f}
                    : std::pair{*std::min_element(taken.behind_sound_ms.begin(), taken.behind_sound_ms.end()),
                                *std::max_element(taken.behind_sound_ms.begin(), taken.behind_sound_ms.end())};
    w.member_uint("picturesBehindSound", behind);
    w.member_double("pictureBehindSoundMedianMs", qa_median_ms(std::move(taken.behind_sound_ms)));
    w.member_double("pictureBehindSoundEarliestMs", behind_earliest);
    w.member_double("pictureBehindSoundWorstMs", behind_worst);
    w.member_uint("picturesLeftOut", taken.pictures_left_out);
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
