#pragma once
// A feedback service on 127.0.0.1 for the outbox and feedback-form tests: each request takes the next
// scripted answer (a status and body, a stall until released, or a dropped connection) and the bodies
// it received are kept in order. With the script used up it answers 200.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "app/shell/feedback.hpp"
#include "app/tests/shell_support.hpp"
#include "core/json.hpp"

namespace help_test {

struct Answer {
    enum class Kind { reply, stall, close } kind = Kind::reply;
    int status = 200;
    std::string body = R"({"data":{"id":"fb-1"}})";
};
inline Answer reply(int status, std::string body = "{}") { return {Answer::Kind::reply, status, std::move(body)}; }
inline Answer stall() { return {Answer::Kind::stall, 200, "{}"}; }
inline Answer drop() { return {Answer::Kind::close, 0, ""}; }

struct FeedbackService {
    shell_test::EnvGuard no_proxy{{"no_proxy", "127.0.0.1"}, {"NO_PROXY", "127.0.0.1"}};
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex lock;
    std::condition_variable cv;
    std::deque<Answer> script;
    std::vector<std::string> bodies;  // every request that reached the handler, in order
    bool stalled = false;             // a stalled request waits now
    bool released = false;

    // `fixed_port`: listen on that port again (a service that comes back after being down).
    explicit FeedbackService(int fixed_port = 0) {
        server.Post("/v1/feedback", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock g(lock);
            bodies.push_back(req.body);
            Answer a = script.empty() ? Answer{} : script.front();
            if (!script.empty()) script.pop_front();
            if (a.kind == Answer::Kind::stall) {
                stalled = true;
                cv.notify_all();
                cv.wait_for(g, std::chrono::seconds(10), [&] { return released; });
                stalled = false;
            }
            res.status = a.status;
            res.set_content(a.body, "application/json");
        });
        if (fixed_port != 0) {
            port = server.bind_to_port("127.0.0.1", fixed_port) ? fixed_port : 0;
        } else {
            port = server.bind_to_any_port("127.0.0.1");
        }
        if (port <= 0) return;
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FeedbackService() {
        release();
        if (!thread.joinable()) return;
        server.stop();
        thread.join();
    }
    void answer(std::vector<Answer> answers) {
        std::lock_guard g(lock);
        script.assign(answers.begin(), answers.end());
    }
    void release() {
        {
            std::lock_guard g(lock);
            released = true;
        }
        cv.notify_all();
    }
    bool wait_stalled() {
        std::unique_lock g(lock);
        return cv.wait_for(g, std::chrono::seconds(10), [&] { return stalled; });
    }
    std::vector<std::string> received() {
        std::lock_guard g(lock);
        return bodies;
    }
    // The messages received, by their text.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const std::string& b : received()) {
            auto v = core::json_from_str(b);
            const core::JsonValue* m = v && v->is_object() ? v->as_object().find("message") : nullptr;
            out.push_back(m != nullptr && m->is_string() ? m->as_string() : std::string("?"));
        }
        return out;
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// A server that takes each connection and closes it at once, without a word.
struct ClosingServer {
    int fd = -1;
    int port = 0;
    std::thread thread;
    ClosingServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        (void)::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        (void)::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        (void)::listen(fd, 8);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(fd, nullptr, nullptr);
                if (c < 0) return;
                ::close(c);
            }
        });
    }
    ~ClosingServer() {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        thread.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// An address nobody listens on: a port bound for a moment, then closed again.
inline std::string closed_address() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    (void)::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    (void)::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

inline app::Outgoing message(std::string text, std::string local_id = {}) {
    app::Outgoing r;
    r.kind = "problem";
    r.message = std::move(text);
    r.app_version = "1.3.1";
    r.os = "linux";
    r.os_version = "6.1";
    r.local_id = std::move(local_id);
    return r;
}

}  // namespace help_test
