#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for local programs: a port the system picks, one call per
// connection. One thread reads every connection at once without blocking, so a slow or silent
// client holds up no one else: each connection has one deadline for its whole head (an idle one is
// closed there) and another for its body; the gate sees the head as soon as it is whole, before any
// body byte is read; a malformed length is refused at once, and the body has a cap. Whole requests
// are answered one at a time on a second thread. Every reply is compact JSON sent whole with
// its length ("Content-Type: application/json", never chunked). Request headers are never logged.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/thread.hpp"

namespace platform {

// The first value of each header the gate looks at (names matched without regard to case). A header
// present with an empty value reads as an empty text, not as absent.
struct HttpGateHeaders {
    std::optional<std::string> host;
    std::optional<std::string> origin;
    std::optional<std::string> authorization;
};

struct HttpCall {
    std::string method;
    std::string path;   // the target up to the first "?"
    std::string query;  // after the first "?"; empty when none
    std::string body;
};

struct HttpReply {
    std::uint16_t status = 200;
    std::string body;  // compact JSON
};

struct LocalHttpOptions {
    std::string thread_name = "http-door";  // at most 15 bytes are shown by the system
    std::size_t body_cap = 65536;           // a longer body (declared or read) gets `too_big`
    // The time a connection has for its whole head, then again for its body and for taking the reply.
    std::chrono::seconds read_timeout{5};
    // Connections held at once. When full, the one that has waited longest for its head is closed to
    // make room only once it has waited a second; until then new connections wait in the system's
    // queue (so a burst of good calls is served in turn, not cut).
    std::size_t connection_cap = 128;
    // Runs before any body byte is read; a reply refuses the call with it.
    std::function<std::optional<HttpReply>(const HttpGateHeaders&)> gate;
    // Answers an admitted call whose body is whole; runs on the answering thread, one call at a time.
    std::function<HttpReply(HttpCall)> answer;
    HttpReply too_big{413, R"({"status":"error","message":"That request is too big."})"};
};

class LocalHttpServer {
public:
    // Binds 127.0.0.1 on a port the system picks and starts serving on a thread of its own. The
    // error sentence when the address cannot be bound or the thread cannot start.
    [[nodiscard]] static std::expected<LocalHttpServer, std::string> start(LocalHttpOptions options);

    LocalHttpServer(LocalHttpServer&&) noexcept = default;
    LocalHttpServer& operator=(LocalHttpServer&&) noexcept;
    ~LocalHttpServer();

    [[nodiscard]] std::uint16_t port() const noexcept { return port_; }
    // Closes the listener at once (new connections are refused); a whole call in hand is still
    // answered, and returns once the server's threads have ended. Safe to call more than once;
    // never from inside `answer` or `gate` (they run on those threads).
    void stop() noexcept;

    struct Running;

private:
    LocalHttpServer(std::shared_ptr<Running> running, std::uint16_t port, base::Thread reader, base::Thread answerer)
        : running_(std::move(running)), port_(port), reader_(std::move(reader)), answerer_(std::move(answerer)) {}
    std::shared_ptr<Running> running_;
    std::uint16_t port_ = 0;
    base::Thread reader_;    // reads every connection
    base::Thread answerer_;  // answers whole calls in turn
};

}  // namespace platform
