// The local HTTP server over real sockets on 127.0.0.1: slow and silent clients beside a good call,
// and heads that are refused as soon as they are read.
#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/thread_failure.hpp"
#include "platform/http_head.hpp"
#include "platform/local_http_server.hpp"
#include "platform/tests/loopback_socket.hpp"
#include "tests/support/poll.hpp"

namespace platform {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

using test::connect_loopback;

// Sends the request whole and reads the reply until the server closes.
std::string call(std::uint16_t port, const std::string& request) {
    const int fd = connect_loopback(port);
    if (fd < 0) return {};
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
}

// How many bytes the server's end of the connection from `client_port` holds unread, asked of the
// system's socket table for that one connection; none once it has no open end (it answered and
// closed, or it never accepted).
std::optional<std::uint32_t> unread_by_server(std::uint16_t server_port, std::uint16_t client_port) {
    const int nl = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0) return std::nullopt;
    struct {
        nlmsghdr head;
        inet_diag_req_v2 req;
    } ask{};
    ask.head.nlmsg_len = sizeof ask;
    ask.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.head.nlmsg_flags = NLM_F_REQUEST;
    ask.req.sdiag_family = AF_INET;
    ask.req.sdiag_protocol = IPPROTO_TCP;
    ask.req.idiag_states = ~0u;
    ask.req.id.idiag_sport = htons(server_port);
    ask.req.id.idiag_dport = htons(client_port);
    ask.req.id.idiag_src[0] = htonl(INADDR_LOOPBACK);
    ask.req.id.idiag_dst[0] = htonl(INADDR_LOOPBACK);
    ask.req.id.idiag_cookie[0] = ask.req.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    std::optional<std::uint32_t> unread;
    alignas(nlmsghdr) char answer[8192];
    if (::send(nl, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        const ssize_t n = ::recv(nl, answer, sizeof answer, 0);
        const auto* head = reinterpret_cast<const nlmsghdr*>(answer);
        if (n >= static_cast<ssize_t>(NLMSG_LENGTH(sizeof(inet_diag_msg))) && head->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            const auto* info = static_cast<const inet_diag_msg*>(NLMSG_DATA(head));
            if (info->idiag_state == 1) unread = info->idiag_rqueue;  // still established
        }
    }
    ::close(nl);
    return unread;
}

std::uint16_t local_port_of(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    (void)::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// Sends `request` in two pieces, the second only once the server has read the whole first one (so
// it judges the first piece alone), and reads the reply until the server closes.
std::string call_split(std::uint16_t port, std::string_view request, std::size_t at) {
    const int fd = connect_loopback(port);
    if (fd < 0) return {};
    const std::string_view first = request.substr(0, at);
    (void)::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
    const std::uint16_t mine = local_port_of(fd);
    const auto limit = Clock::now() + 20s;
    for (;;) {
        const std::optional<std::uint32_t> unread = unread_by_server(port, mine);
        pollfd p{fd, POLLIN, 0};
        if ((unread && *unread == 0) || ::poll(&p, 1, 0) == 1 || Clock::now() > limit) break;
        std::this_thread::yield();
    }
    const std::string_view rest = request.substr(at);
    (void)::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    std::string reply;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
}

// Whether the server has closed the connection: the next read ends (or is reset) instead of timing out.
bool closed_by_server(int fd) {
    char byte;
    for (;;) {
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
        if (n < 0) return false;  // the 60 s read limit of the test's own socket
    }
}

struct Door {
    LocalHttpServer server;
    static LocalHttpOptions options(std::chrono::seconds timeout) {
        LocalHttpOptions o;
        o.read_timeout = timeout;
        o.gate = [](const HttpGateHeaders& h) -> std::optional<HttpReply> {
            if (h.authorization != "Bearer k") return HttpReply{401, R"({"status":"error"})"};
            return std::nullopt;
        };
        o.answer = [](HttpCall c) { return HttpReply{200, "{\"got\":" + std::to_string(c.body.size()) + "}"}; };
        return o;
    }
    explicit Door(std::chrono::seconds timeout = 5s) : server(*LocalHttpServer::start(options(timeout))) {}
    std::string good(std::string_view body = {}) const {
        return "POST /v1/do HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer k\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
    }
    // A good call's reply and how long it took, from connecting to the server's close.
    std::pair<std::string, Clock::duration> timed_good_call() const {
        const auto t0 = Clock::now();
        std::string reply = call(server.port(), good("abc"));
        return {std::move(reply), Clock::now() - t0};
    }
};

constexpr std::string_view ok_reply_end = "\r\n\r\n{\"got\":3}";

TEST(LocalHttpServer, AClientSendingAByteEverySecondHoldsUpNoOneAndIsCutAtTheHeadsDeadline) {
    Door door;
    const std::string slow_head = door.good() + std::string(200, ' ');
    std::atomic<int> sent{0};
    std::atomic<bool> cut{false};
    std::thread slow([&] {
        const int fd = connect_loopback(door.server.port());
        if (fd < 0) return;
        for (char byte : slow_head) {
            if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) break;
            ++sent;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) == 1) {
                cut = closed_by_server(fd);
                break;
            }
        }
        ::close(fd);
    });
    // A byte or two into its head, so the server is holding it when the good call comes.
    EXPECT_TRUE(testsupport::wait_until([&] { return sent.load() >= 2; }));
    const auto [reply, took] = door.timed_good_call();
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200")) << reply;
    EXPECT_TRUE(reply.ends_with(ok_reply_end)) << reply;
    EXPECT_LT(took, 2s);
    slow.join();
    // Cut long before its 200 seconds of head were through.
    EXPECT_TRUE(cut);
}

TEST(LocalHttpServer, ThirtyTwoSilentConnectionsHoldUpNoOneAndAreClosed) {
    Door door;
    std::vector<int> silent;
    for (int i = 0; i < 32; ++i) {
        const int fd = connect_loopback(door.server.port());
        ASSERT_GE(fd, 0) << i;
        silent.push_back(fd);
    }
    const auto [reply, took] = door.timed_good_call();
    EXPECT_TRUE(reply.ends_with(ok_reply_end)) << reply;
    EXPECT_LT(took, 2s);
    for (int fd : silent) {
        EXPECT_TRUE(closed_by_server(fd));
        ::close(fd);
    }
}

TEST(LocalHttpServer, MalformedLengthsAndWrongKeysAreRefusedAsSoonAsTheHeadIsRead) {
    // A deadline far beyond the test's bound, so only a refusal from the head alone can pass.
    Door door(60s);
    struct Case {
        std::string head_lines;
        std::string_view status;
    };
    const Case cases[] = {
        {"Authorization: Bearer k\r\nContent-Length: -1\r\n", "HTTP/1.1 400"},
        {"Authorization: Bearer k\r\nContent-Length: 12345678901234567890123\r\n", "HTTP/1.1 400"},
        {"Authorization: Bearer k\r\nContent-Length: 12x\r\n", "HTTP/1.1 400"},
        {"Authorization: Bearer k\r\nContent-Length: 5\r\nContent-Length: 6\r\n", "HTTP/1.1 400"},
        {"Authorization: Bearer k\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n", "HTTP/1.1 400"},
        {"Authorization: Bearer k\r\nContent-Length: 65537\r\n", "HTTP/1.1 413"},
        // The key is checked before any of the promised body comes.
        {"Authorization: Bearer nope\r\nContent-Length: 100\r\n", "HTTP/1.1 401"},
    };
    for (const Case& c : cases) {
        const auto t0 = Clock::now();
        const std::string reply =
            call(door.server.port(), "POST /v1/do HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.head_lines + "\r\n");
        EXPECT_TRUE(reply.starts_with(c.status)) << c.head_lines << reply;
        EXPECT_LT(Clock::now() - t0, 2s) << c.head_lines;
    }
    // A body that comes in pieces is answered once whole, chunked or not.
    const std::string whole = door.good("abc");
    EXPECT_TRUE(call(door.server.port(), whole).ends_with(ok_reply_end));
    const std::string chunked =
        "POST /v1/do HTTP/1.1\r\nAuthorization: Bearer k\r\nTransfer-Encoding: "
        "chunked\r\n\r\n1\r\na\r\n2\r\nbc\r\n0\r\n\r\n";
    EXPECT_TRUE(call(door.server.port(), chunked).ends_with(ok_reply_end));
}

TEST(LocalHttpServer, BytesThatCanNeverBeARequestAreAnsweredAtOnce) {
    // A deadline far beyond the test's bound: only seeing that the bytes are no request can pass.
    Door door(60s);
    std::mt19937 random(110);
    std::string noise(3000, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    const std::string cases[] = {
        noise,
        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"s,  // a TLS greeting
        "hello there\n",
        "GET /v1/state HTTP/2\r\n",
        "GET /v1/state HTTP/1.1\r\nHost: 127.0.0.1\x00\r\n"s,  // a NUL inside a header
    };
    for (const std::string& bytes : cases) {
        const auto t0 = Clock::now();
        const std::string reply = call(door.server.port(), bytes);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 400")) << bytes.substr(0, 40) << reply;
        EXPECT_LT(Clock::now() - t0, 2s) << bytes.substr(0, 40);
    }
    // A good call is still answered, and no prefix of one is taken for hopeless.
    const std::string good = door.good("abc");
    EXPECT_TRUE(call(door.server.port(), good).ends_with(ok_reply_end));
    for (const std::string& request : {good, "\r\nOPTIONS * HTTP/1.0\nX: a\tb\n\n"s})
        for (std::size_t n = 0; n <= request.size(); ++n)
            EXPECT_FALSE(http_head_is_hopeless(std::string_view(request).substr(0, n))) << request.substr(0, n);
}

// A chunk-size line is judged by its whole length, 1,024 bytes at most, whether it comes in one piece
// or is cut anywhere: the same request gets the same answer at every cut.
TEST(LocalHttpServer, AChunkLineGetsOneAnswerWhereverTheRequestIsCut) {
    Door door(60s);
    {
        // A cut is only a cut when the server's reading of the first piece can be seen.
        const int fd = connect_loopback(door.server.port());
        ASSERT_GE(fd, 0);
        const std::uint16_t mine = local_port_of(fd);
        ASSERT_TRUE(testsupport::wait_until([&] { return unread_by_server(door.server.port(), mine).has_value(); }))
            << "the system's socket table can't be asked about a connection";
        ::close(fd);
    }
    const std::string head = "POST /v1/do HTTP/1.1\r\nAuthorization: Bearer k\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Lines around the limit, their length made of a chunk extension as a client library may send.
    for (const std::size_t line : {1023u, 1024u, 1025u, 1030u}) {
        const std::string size_line = "3;ext=" + std::string(line - 6, 'e');
        const std::string request = head + size_line + "\r\nabc\r\n0\r\n\r\n";
        const std::string_view status = line <= 1024 ? "HTTP/1.1 200" : "HTTP/1.1 400";
        const std::string whole = call(door.server.port(), request);
        EXPECT_TRUE(whole.starts_with(status)) << line << " sent whole: " << whole;
        // Every cut inside the body's first line and just past it; a spread of cuts elsewhere.
        const std::size_t line_from = head.size(), line_end = head.size() + line + 2;
        for (std::size_t at = 1; at < request.size(); ++at) {
            if ((at < line_from || at > line_end + 2) && at % 17 != 0) continue;
            const std::string reply = call_split(door.server.port(), request, at);
            EXPECT_TRUE(reply.starts_with(status)) << line << " cut after " << at << " bytes: " << reply;
        }
    }
}

// An answer that throws is a reply that says the call failed, never a connection closed in
// silence, and the exception's text reaches the log.
TEST(LocalHttpServer, AnAnswerThatThrowsIsAFailedReplyAndItsTextIsLogged) {
    std::mutex lock;
    std::vector<std::string> told;
    base::set_thread_failure_sink([&](std::string_view, std::string_view text) {
        std::lock_guard hold(lock);
        told.emplace_back(text);
    });
    LocalHttpOptions o = Door::options(5s);
    o.answer = [](HttpCall) -> HttpReply { throw std::runtime_error("the disk went away"); };
    auto server = LocalHttpServer::start(std::move(o));
    ASSERT_TRUE(server) << server.error();
    const std::string reply = call(server->port(), Door{}.good("abc"));
    base::set_thread_failure_sink(nullptr);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 500")) << reply;
    EXPECT_TRUE(reply.ends_with("\r\n\r\n{\"status\":\"error\",\"message\":\"That call couldn't be answered.\"}"))
        << reply;
    std::lock_guard hold(lock);
    EXPECT_EQ(told, std::vector<std::string>{"answering a local call failed: the disk went away"});
}

}  // namespace
}  // namespace platform
