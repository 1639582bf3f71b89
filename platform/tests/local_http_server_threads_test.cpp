// The local HTTP server's own threads: stop() returns only once they have ended and let go of
// everything they use, and a second thread that cannot start leaves nothing running behind it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/thread_testing.hpp"
#include "platform/local_http_server.hpp"
#include "platform/tests/loopback_socket.hpp"

namespace platform {
namespace {

using test::connect_loopback;

std::string call(std::uint16_t port) {
    const int fd = connect_loopback(port);
    if (fd < 0) return {};
    const std::string request = "GET /v1/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
}

// What the answer function holds: alive as long as anything of the server is.
struct Held {};

TEST(LocalHttpServerThreads, StopAnswersTheCallInHandAndReturnsOnlyOnceItsThreadsHaveEnded) {
    auto held = std::make_shared<Held>();
    const std::weak_ptr<Held> watch = held;
    std::latch entered(1), release(1);
    LocalHttpOptions options;
    options.thread_name = "http-test";
    options.answer = [held = std::move(held), &entered, &release](HttpCall) {
        entered.count_down();
        release.wait();
        return HttpReply{200, R"({"ok":true})"};
    };
    auto server = LocalHttpServer::start(std::move(options));
    ASSERT_TRUE(server) << server.error();
    const std::uint16_t port = server->port();

    std::string reply;
    std::thread client([&] { reply = call(port); });
    entered.wait();
    bool held_after_stop = true;
    std::thread stopper([&] {
        server->stop();
        held_after_stop = !watch.expired();
    });
    // The listener is closed first thing in stop(); the answer is let go only after that.
    for (;;) {
        const int fd = connect_loopback(port);
        if (fd < 0) break;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a look again, not a wait for time
    }
    release.count_down();
    stopper.join();
    client.join();
    EXPECT_FALSE(held_after_stop) << "stop() returned while the server's threads still held their work";
    EXPECT_NE(reply.find(R"({"ok":true})"), std::string::npos) << reply;
}

TEST(LocalHttpServerThreads, AnAnsweringThreadThatCannotStartIsASentenceAndTheReaderIsJoined) {
    auto held = std::make_shared<Held>();
    const std::weak_ptr<Held> watch = held;
    LocalHttpOptions options;
    options.thread_name = "http-refused";
    options.answer = [held = std::move(held)](HttpCall) { return HttpReply{200, "{}"}; };
    // The answering thread is the second to start ("-a" after the name cut to 13 bytes).
    base::fail_next_thread_start_for_tests("http-refused-a");
    auto server = LocalHttpServer::start(std::move(options));
    ASSERT_FALSE(server) << "the answering thread's refused start went unnoticed";
    EXPECT_NE(server.error().find("the computer has too many programs running"), std::string::npos) << server.error();
    EXPECT_TRUE(watch.expired()) << "the reading thread still runs after the failed start";
}

}  // namespace
}  // namespace platform
