#include "platform/local_http_server.hpp"
#include "platform/http_head.hpp"
#include "platform/modules/http_reading.hpp"

#include "base/exception_text.hpp"
#include "base/late_library.hpp"
#include "base/thread.hpp"
#include "base/thread_failure.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t head_cap = 64u << 10;
// After the reply the connection is read and thrown away for a moment, so a client still sending
// gets its reply instead of a reset.
constexpr auto drain_time = std::chrono::seconds(1);
constexpr std::size_t drain_cap = 1u << 20;
// When every place is taken, a connection still short of its head after this long makes room.
constexpr auto make_room_after = std::chrono::seconds(1);

std::string_view reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return status < 400 ? "OK" : "Error";
    }
}

const HttpReply failed_call{500, R"({"status":"error","message":"That call couldn't be answered."})"};

std::string reply_bytes(const HttpReply& reply) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + std::string(reason(reply.status)) +
                      "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                      std::to_string(reply.body.size()) + "\r\n\r\n";
    out += reply.body;
    return out;
}

// The HTTP library's reader, from the module opened with the first server (http_reading.hpp).
using MakeReader = http_module::Reader* (*)(const http_module::Setup*);

const std::expected<MakeReader, std::string>& reader_maker() {
    static const std::expected<MakeReader, std::string> maker = []() -> std::expected<MakeReader, std::string> {
        const auto cannot = [](const std::string& why) {
            return std::unexpected("the HTTP library could not be opened (" + why + ")");
        };
        auto library = base::open_late_library(base::module_file(kHttpReadingModule, KORVANE_MODULE_DIR).string());
        if (!library) return cannot(library.error());
        auto* make = reinterpret_cast<MakeReader>(base::late_symbol(*library, kHttpReaderMake));
        if (make == nullptr) return cannot(library->path + " is not a usable version");
        return make;
    }();
    return maker;
}

void tell_failure(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (...) {
        base::tell_current_thread_failure("answering a local call failed: " + base::current_exception_text());
    }
}

struct Connection {
    int fd = -1;
    std::uint64_t id = 0;
    enum class Phase { head, body, answering, writing, draining } phase = Phase::head;
    Clock::time_point accepted;
    Clock::time_point deadline;
    std::string in;
    std::size_t head_end = 0;
    HttpHead head;
    std::string out;
    std::size_t sent = 0;
    std::size_t drained = 0;
};

}  // namespace

// Named, not anonymous: the server's state below holds them, and a unity build would otherwise see
// an internal type inside a class of the header.
namespace local_http_detail {

struct Job {
    std::uint64_t id;
    std::string request;
};

struct Done {
    std::uint64_t id;
    std::string reply;
};

}  // namespace local_http_detail

using local_http_detail::Done;
using local_http_detail::Job;

struct LocalHttpServer::Running {
    std::shared_ptr<const LocalHttpOptions> options;
    std::shared_ptr<http_module::Reader> server;
    int listen_fd = -1;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};

    // Whole requests wait here for the one thread that answers them in turn.
    std::mutex mutex;
    std::condition_variable work;
    std::deque<Job> jobs;
    std::deque<Done> done;
    bool loop_over = false;

    ~Running() {
        for (int fd : {listen_fd, wake[0], wake[1]})
            if (fd >= 0) ::close(fd);
    }
    void poke() {
        const char byte = 1;
        (void)!::write(wake[1], &byte, 1);
    }
};

namespace {

using Running = LocalHttpServer::Running;

void answer_calls(const std::shared_ptr<Running>& running) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(running->mutex);
            running->work.wait(lock, [&] { return !running->jobs.empty() || running->loop_over; });
            if (running->jobs.empty()) return;
            job = std::move(running->jobs.front());
            running->jobs.pop_front();
        }
        std::string reply = running->server->answer(std::move(job.request));
        // A failure inside the library that wrote nothing: the caller still gets a reply that says so.
        if (reply.empty()) reply = reply_bytes(failed_call);
        {
            std::lock_guard lock(running->mutex);
            running->done.push_back({job.id, std::move(reply)});
        }
        running->poke();
    }
}

// One thread reads every connection without blocking. Each gets one deadline for its whole head
// (an idle connection ends there too) and one for its body; a head is checked as soon as it is
// whole, and only whole requests reach the answering thread.
class ConnectionLoop {
public:
    explicit ConnectionLoop(const std::shared_ptr<Running>& running)
        : running_(running),
          opts_(*running->options),
          limit_(std::chrono::duration_cast<Clock::duration>(opts_.read_timeout)) {}

    void run() {
        for (;;) {
            const bool stopping = running_->stopping.load();
            if (stopping && listening_) stop_listening();
            if (stopping && conns_.empty()) break;
            send_ready_answers();
            const auto now = Clock::now();
            std::erase_if(conns_, [&](Connection& c) {
                const bool over = c.phase != Connection::Phase::answering && now >= c.deadline;
                if (over) ::close(c.fd);
                return over;
            });
            const bool poll_listen = listening_ && make_room();
            const int timeout = gather_polled(poll_listen, now);
            if (::poll(fds_.data(), fds_.size(), timeout) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            serve_polled(poll_listen);
            if (poll_listen && (fds_[1].revents & POLLIN) != 0) accept_new();
        }
        for (Connection& c : conns_) ::close(c.fd);
        {
            std::lock_guard lock(running_->mutex);
            running_->loop_over = true;
        }
        running_->work.notify_all();
    }

private:
    const std::shared_ptr<Running>& running_;
    const LocalHttpOptions& opts_;
    const Clock::duration limit_;
    const HttpReply malformed_{400, R"({"status":"error","message":"That request could not be read."})"};
    std::list<Connection> conns_;
    std::uint64_t next_id_ = 1;
    bool listening_ = true;
    std::vector<pollfd> fds_;
    std::vector<Connection*> polled_;

    // Calls not yet whole are dropped; those in hand are still answered.
    void stop_listening() {
        listening_ = false;
        std::erase_if(conns_, [](Connection& c) {
            const bool keep = c.phase == Connection::Phase::answering || c.phase == Connection::Phase::writing;
            if (!keep) ::close(c.fd);
            return !keep;
        });
    }

    // Answers that are ready go out.
    void send_ready_answers() {
        std::deque<Done> done;
        {
            std::lock_guard lock(running_->mutex);
            done.swap(running_->done);
        }
        for (Done& d : done)
            for (Connection& c : conns_)
                if (c.id == d.id) start_reply(c, std::move(d.reply));
    }

    // When full, the connection that has waited longest for its head makes room once it has had
    // a fair moment; otherwise new connections wait in the system's queue until a place frees.
    bool make_room() {
        if (conns_.size() < opts_.connection_cap) return true;
        auto oldest = std::find_if(conns_.begin(), conns_.end(),
                                   [](const Connection& c) { return c.phase == Connection::Phase::head; });
        if (oldest == conns_.end() || Clock::now() - oldest->accepted < make_room_after) return false;
        ::close(oldest->fd);
        conns_.erase(oldest);
        return true;
    }

    // The wake pipe, the listening socket when it is polled, and each connection not being answered;
    // the poll's timeout in milliseconds (-1: none), up to the nearest deadline.
    int gather_polled(bool poll_listen, Clock::time_point now) {
        fds_.clear();
        polled_.clear();
        fds_.push_back({running_->wake[0], POLLIN, 0});
        if (poll_listen) fds_.push_back({running_->listen_fd, POLLIN, 0});
        auto wait = Clock::duration::max();
        // While full, look again shortly: a place may be freed by age alone.
        if (listening_ && !poll_listen) wait = std::chrono::milliseconds(100);
        for (Connection& c : conns_) {
            if (c.phase == Connection::Phase::answering) continue;
            fds_.push_back({c.fd, static_cast<short>(c.phase == Connection::Phase::writing ? POLLOUT : POLLIN), 0});
            polled_.push_back(&c);
            wait = std::min(wait, c.deadline - now);
        }
        int timeout = -1;
        if (wait != Clock::duration::max())
            timeout = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(std::max(wait, Clock::duration::zero())).count());
        return timeout;
    }

    // Empties the wake pipe, then reads or writes each connection the poll found ready; the ones
    // that ended are closed and go.
    void serve_polled(bool poll_listen) {
        if (fds_[0].revents != 0) {
            char sink[256];
            while (::read(running_->wake[0], sink, sizeof sink) > 0) {}
        }
        const std::size_t first_conn = poll_listen ? 2 : 1;
        for (std::size_t i = first_conn; i < fds_.size(); ++i) {
            if (fds_[i].revents == 0) continue;
            Connection& c = *polled_[i - first_conn];
            const bool alive = c.phase == Connection::Phase::writing ? write_some(c) : read_some(c);
            if (!alive) {
                ::close(c.fd);
                c.fd = -1;
            } else if (c.phase == Connection::Phase::writing && !write_some(c)) {
                ::close(c.fd);
                c.fd = -1;
            }
        }
        std::erase_if(conns_, [](const Connection& c) { return c.fd < 0; });
    }

    void accept_new() {
        while (make_room()) {
            const int fd = ::accept4(running_->listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) break;
            Connection& c = conns_.emplace_back();
            c.fd = fd;
            c.id = next_id_++;
            c.accepted = Clock::now();
            c.deadline = c.accepted + limit_;
        }
    }
    void start_reply(Connection& c, std::string bytes) {
        c.out = std::move(bytes);
        c.sent = 0;
        c.phase = Connection::Phase::writing;
        c.deadline = Clock::now() + limit_;
    }
    void finish_head(Connection& c) {
        c.head = parse_http_head(std::string_view(c.in).substr(0, c.head_end));
        if (opts_.gate) {
            if (auto refusal = opts_.gate(c.head.gate)) return start_reply(c, reply_bytes(*refusal));
        }
        if (c.head.malformed) return start_reply(c, reply_bytes(malformed_));
        if (c.head.body == HttpHead::Body::length && c.head.length > opts_.body_cap)
            return start_reply(c, reply_bytes(opts_.too_big));
        c.phase = Connection::Phase::body;
        c.deadline = Clock::now() + limit_;
    }
    void check_body(Connection& c) {
        const std::string_view body = std::string_view(c.in).substr(c.head_end);
        bool whole = false;
        switch (c.head.body) {
        case HttpHead::Body::none: whole = true; break;
        case HttpHead::Body::length: whole = body.size() >= c.head.length; break;
        case HttpHead::Body::chunked:
            switch (scan_http_chunks(body, opts_.body_cap)) {
            case HttpChunks::incomplete:
                // Chunk lines on tiny chunks may cost more than the body itself, but not this much.
                if (body.size() > 8 * opts_.body_cap + 4096) return start_reply(c, reply_bytes(opts_.too_big));
                break;
            case HttpChunks::complete: whole = true; break;
            case HttpChunks::too_big: return start_reply(c, reply_bytes(opts_.too_big));
            case HttpChunks::malformed: return start_reply(c, reply_bytes(malformed_));
            }
            break;
        }
        if (!whole) return;
        if (c.head.body == HttpHead::Body::length) c.in.resize(c.head_end + c.head.length);
        c.phase = Connection::Phase::answering;
        {
            std::lock_guard lock(running_->mutex);
            running_->jobs.push_back({c.id, std::move(c.in)});
        }
        running_->work.notify_one();
        c.in.clear();
    }
    // Returns false when the connection is over.
    bool read_some(Connection& c) {
        char buf[16384];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
            if (n == 0) return false;
            if (c.phase == Connection::Phase::draining) {
                c.drained += static_cast<std::size_t>(n);
                if (c.drained > drain_cap) return false;
                continue;
            }
            c.in.append(buf, static_cast<std::size_t>(n));
            if (c.phase == Connection::Phase::head) {
                const auto blank = c.in.find("\r\n\r\n");
                if (blank == std::string::npos) {
                    // Bytes that can never become a request are answered now, not at the deadline.
                    if (c.in.size() > head_cap || http_head_is_hopeless(c.in)) {
                        start_reply(c, reply_bytes(malformed_));
                        return true;
                    }
                    continue;
                }
                c.head_end = blank + 4;
                finish_head(c);
            }
            if (c.phase == Connection::Phase::body) check_body(c);
            if (c.phase != Connection::Phase::head && c.phase != Connection::Phase::body) return true;
        }
    }
    bool write_some(Connection& c) {
        while (c.sent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
            c.sent += static_cast<std::size_t>(n);
        }
        (void)::shutdown(c.fd, SHUT_WR);
        c.phase = Connection::Phase::draining;
        c.deadline = Clock::now() + drain_time;
        return true;
    }
};

void serve_connections(const std::shared_ptr<Running>& running) { ConnectionLoop(running).run(); }

}  // namespace

std::expected<LocalHttpServer, std::string> LocalHttpServer::start(LocalHttpOptions options) {
    auto opts = std::make_shared<const LocalHttpOptions>(std::move(options));
    const auto& make_reader = reader_maker();
    if (!make_reader) return std::unexpected(make_reader.error());
    http_module::Setup setup;
    setup.body_cap = opts->body_cap;
    setup.too_big = opts->too_big;
    setup.failed = failed_call;
    setup.answer = [opts](HttpCall call) {
        return opts->answer ? opts->answer(std::move(call)) : HttpReply{404, "{}"};
    };
    setup.failure = tell_failure;
    std::shared_ptr<http_module::Reader> server((*make_reader)(&setup));

    auto running = std::make_shared<Running>();
    running->options = opts;
    running->server = server;
    running->listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (running->listen_fd < 0 ||
        ::bind(running->listen_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(running->listen_fd, 128) != 0 ||
        ::getsockname(running->listen_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return std::unexpected(std::string("127.0.0.1 could not be bound (") + std::strerror(errno) + ")");
    if (::pipe2(running->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::unexpected(std::string("the server could not start (") + std::strerror(errno) + ")");
    const auto port = ntohs(addr.sin_port);

    // The reader and the answering thread belong to the server: stop() joins them, and a second
    // thread that cannot start takes the first down with it before the failure is told.
    auto reader = base::spawn_named(opts->thread_name, [running] { serve_connections(running); }, {});
    if (!reader) return std::unexpected(std::move(reader.error()));
    auto answerer = base::spawn_named(opts->thread_name.substr(0, 13) + "-a", [running] { answer_calls(running); }, {});
    if (!answerer) {
        running->stopping.store(true);
        running->poke();
        reader->join();
        return std::unexpected(std::move(answerer.error()));
    }
    return LocalHttpServer(std::move(running), port, std::move(*reader), std::move(*answerer));
}

LocalHttpServer& LocalHttpServer::operator=(LocalHttpServer&& other) noexcept {
    if (this != &other) {
        stop();
        running_ = std::move(other.running_);
        port_ = other.port_;
        reader_ = std::move(other.reader_);
        answerer_ = std::move(other.answerer_);
    }
    return *this;
}

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::stop() noexcept {
    if (!running_) return;
    running_->stopping.store(true);
    // New connections are refused from now on; a call in hand is still answered and its reply
    // written (within the read deadline), and then both threads end and are joined here.
    (void)::shutdown(running_->listen_fd, SHUT_RDWR);
    running_->poke();
    reader_.join();
    answerer_.join();
    running_.reset();
}

}  // namespace platform
