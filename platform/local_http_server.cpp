#include "platform/local_http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The head of the call being served on this thread, as it came off the socket. The library drops a
// header whose value is empty before any handler sees it, and an empty Origin must still refuse the call.
thread_local const std::string* raw_head_now = nullptr;

// Whether the raw head names the header `name` (any case), whatever its value.
bool raw_head_names(const std::string& head, std::string_view name) {
    std::size_t line = head.find('\n');  // past the request line
    while (line != std::string::npos) {
        const std::size_t from = line + 1;
        const std::size_t end = head.find('\n', from);
        std::string_view text(head.data() + from, (end == std::string::npos ? head.size() : end) - from);
        if (text.empty() || text == "\r") return false;  // the blank line ends the head
        const std::size_t colon = text.find(':');
        if (colon == name.size() && std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        line = end;
    }
    return false;
}

// One accepted connection as the library reads it: every read waits at most the read time-out, and
// the bytes up to the end of the head are kept for the gate.
class RecordingStream final : public httplib::Stream {
public:
    RecordingStream(int fd, std::chrono::milliseconds timeout) : fd_(fd), timeout_(timeout) {}
    bool is_readable() const override { return taken_ < buffer_.size() || wait_for(POLLIN); }
    bool is_writable() const override { return wait_for(POLLOUT); }
    // The library reads the head a byte at a time: the socket is read in blocks and served from them.
    ssize_t read(char* ptr, size_t size) override {
        if (taken_ == buffer_.size()) {
            if (!wait_for(POLLIN)) return -1;
            buffer_.resize(16384);
            ssize_t n = 0;
            do n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
            while (n < 0 && errno == EINTR);
            buffer_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            taken_ = 0;
            if (n <= 0) return n;
            if (!head_done_) {
                head_.append(buffer_);
                // A head longer than this is refused by the library anyway; keep no more of it.
                head_done_ = head_.find("\r\n\r\n") != std::string::npos || head_.size() > (64u << 10);
            }
        }
        const std::size_t n = std::min(size, buffer_.size() - taken_);
        std::memcpy(ptr, buffer_.data() + taken_, n);
        taken_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n = 0;
        do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    int socket() const override { return fd_; }
    const std::string& head() const { return head_; }

private:
    bool wait_for(short events) const {
        pollfd p{fd_, events, 0};
        int r = 0;
        do r = ::poll(&p, 1, static_cast<int>(timeout_.count()));
        while (r < 0 && errno == EINTR);
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
    template <class Get>
    void address(Get get, std::string& ip, int& port) const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        char text[INET_ADDRSTRLEN] = {};
        if (get(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || !::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text))
            return;
        ip = text;
        port = ntohs(a.sin_port);
    }
    int fd_;
    std::chrono::milliseconds timeout_;
    std::string head_;
    bool head_done_ = false;
    std::string buffer_;
    std::size_t taken_ = 0;
};

}  // namespace

namespace local_http_detail {

// The library's request handling over connections this file accepts itself, so the gate can see
// the raw head.
class RawHeadServer final : public httplib::Server {
public:
    void serve(int fd, std::chrono::milliseconds timeout) {
        RecordingStream stream(fd, timeout);
        raw_head_now = &stream.head();
        bool closed = false;
        try {
            (void)process_request(stream, /*close_connection=*/true, closed, [](httplib::Request&) {});
        } catch (...) {
            // A failure inside the library ends this call only.
        }
        raw_head_now = nullptr;
    }
};

}  // namespace local_http_detail

struct LocalHttpServer::Running {
    std::shared_ptr<local_http_detail::RawHeadServer> server;
    int listen_fd = -1;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    ~Running() {
        for (int fd : {listen_fd, wake[0], wake[1]})
            if (fd >= 0) ::close(fd);
    }
};

namespace {

std::optional<std::string> first_header(const httplib::Request& req, const char* name) {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name, 0);
}

// The declared body length; none when absent or not a plain decimal number.
std::optional<std::uint64_t> declared_length(const httplib::Request& req) {
    const auto text = first_header(req, "Content-Length");
    if (!text) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return n;
}

void send(httplib::Response& res, const HttpReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
}

}  // namespace

std::expected<LocalHttpServer, std::string> LocalHttpServer::start(LocalHttpOptions options) {
    auto opts = std::make_shared<const LocalHttpOptions>(std::move(options));
    auto server = std::make_shared<local_http_detail::RawHeadServer>();
    server->set_payload_max_length(opts->body_cap);
    server->set_pre_routing_handler([opts](const httplib::Request& req, httplib::Response& res) {
        HttpGateHeaders headers{first_header(req, "Host"), first_header(req, "Origin"), first_header(req, "Authorization")};
        if (!headers.origin && raw_head_now && raw_head_names(*raw_head_now, "Origin")) headers.origin = std::string();
        if (opts->gate) {
            if (auto refusal = opts->gate(headers)) {
                send(res, *refusal);
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // A declared length above the cap is refused before a body byte is read.
        if (const auto n = declared_length(req); n && *n > opts->body_cap) {
            send(res, opts->too_big);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The library's own refusals (a chunked body over the cap among them) come without a body.
    server->set_error_handler(httplib::Server::HandlerWithResponse([opts](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (res.status == 413) {
            send(res, opts->too_big);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }));
    auto answer = [opts](const httplib::Request& req, httplib::Response& res) {
        HttpCall call;
        call.method = req.method;
        call.path = req.path;
        if (const auto q = call.path.find('?'); q != std::string::npos) {
            call.query = call.path.substr(q + 1);
            call.path.resize(q);
        }
        call.body = req.body;
        if (call.body.size() > opts->body_cap) {
            send(res, opts->too_big);
            return;
        }
        send(res, opts->answer ? opts->answer(std::move(call)) : HttpReply{404, "{}"});
    };
    server->Get(".*", answer);
    server->Post(".*", answer);
    server->Put(".*", answer);
    server->Delete(".*", answer);
    server->Options(".*", answer);
    server->Patch(".*", answer);

    auto running = std::make_shared<Running>();
    running->server = server;
    running->listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (running->listen_fd < 0 || ::bind(running->listen_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(running->listen_fd, 16) != 0 ||
        ::getsockname(running->listen_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return std::unexpected(std::string("127.0.0.1 could not be bound (") + std::strerror(errno) + ")");
    if (::pipe2(running->wake, O_CLOEXEC) != 0)
        return std::unexpected(std::string("the server could not start (") + std::strerror(errno) + ")");
    const auto port = ntohs(addr.sin_port);

    // One thread takes the connections one at a time and serves each whole: one call per connection.
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(opts->read_timeout);
    try {
        std::thread thread([running, timeout, name = opts->thread_name] {
            (void)pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
            while (!running->stopping.load()) {
                pollfd fds[2] = {{running->listen_fd, POLLIN, 0}, {running->wake[0], POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    break;
                }
                if (running->stopping.load() || fds[1].revents != 0) break;
                if ((fds[0].revents & POLLIN) == 0) continue;
                const int fd = ::accept4(running->listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) continue;
                running->server->serve(fd, timeout);
                ::close(fd);
            }
        });
        thread.detach();
    } catch (const std::exception& e) {
        return std::unexpected(std::string("the server thread could not start (") + e.what() + ")");
    }
    return LocalHttpServer(std::move(running), port);
}

LocalHttpServer& LocalHttpServer::operator=(LocalHttpServer&& other) noexcept {
    if (this != &other) {
        stop();
        running_ = std::move(other.running_);
        port_ = other.port_;
    }
    return *this;
}

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::stop() noexcept {
    if (!running_) return;
    running_->stopping.store(true);
    // New connections are refused from now on; a call in hand is still answered on the thread, which
    // then ends by itself and closes what is left.
    (void)::shutdown(running_->listen_fd, SHUT_RDWR);
    const char wake = 1;
    (void)!::write(running_->wake[1], &wake, 1);
    running_.reset();
}

}  // namespace platform
