// The control API's door over real sockets: the request checks in their order, the rate limit, the
// body cap, and the hand-off to the UI side with its 503 and 504 answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/tests/assistant/raw_http.hpp"
#include "app/vexel/assistant/agent_server.hpp"

namespace app {
namespace {

using app_test::raw_http;
using app_test::request_text;
using namespace std::chrono_literals;

// The tests compare reply bodies with these strings byte for byte, so a change of wording, spacing
// or key order in the server's JSON fails them even when the status is right.
constexpr std::string_view web_page = R"({"status":"error","message":"Requests from web pages are not allowed."})";
constexpr std::string_view wrong_address = R"({"status":"error","message":"Wrong address."})";
constexpr std::string_view wrong_key =
    R"({"status":"error","message":"Wrong or missing key. Switch AI assistants off and on in Korvane (Ask tab) for a new one."})";

// A server whose UI side answers every call with the length of its body, until stopped.
struct AnsweredDoor {
    // Declared before the thread, so it is built first and destroyed last: the thread has ended by
    // the time the server behind the queue goes away.
    AgentServerHandle handle;
    std::atomic<bool> stop{false};
    std::thread ui;

    explicit AnsweredDoor(AgentServerOptions options = {})
        : handle(*start_agent_server(make_agent_key(), std::move(options))) {
        // The thread takes its own copy of `calls` but reads `stop` through `this`, so the object
        // must stay where it is while the thread runs.
        ui = std::thread([this, calls = handle.calls] {
            while (!stop) {
                // The timeout bounds the shutdown: with no calls coming in, the loop looks at
                // `stop` again after at most 20 ms.
                auto call = calls.recv_timeout(20ms);
                if (!call) continue;
                (void)call->reply.send(AgentReply{"{\"got\":" + std::to_string(call->body.size()) + "}", 200});
            }
        });
    }
    // The order matters: `join` before setting `stop` would wait forever, and destroying a thread
    // that was not joined ends the program.
    ~AnsweredDoor() {
        stop = true;
        ui.join();
    }
    // Each line passed in must end with \r\n, or it would run into the Content-Length header. The
    // declared length of 0 is why an accepted call answers {"got":0}.
    std::string raw(std::string_view head_lines) const {
        // `head_lines` replaces the Host and Authorization lines.
        return "GET /v1/state HTTP/1.1\r\n" + std::string(head_lines) +
               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    }
};

TEST(AgentDoor, ChecksRunInOrderBeforeTheCall) {
    AnsweredDoor door;
    const std::string port = std::to_string(door.handle.port);
    const std::string key = door.handle.key;
    const std::string good_host = "Host: 127.0.0.1:" + port + "\r\n";
    const std::string good_auth = "Authorization: Bearer " + key + "\r\n";
    struct Case {
        std::string head;
        int status;
        std::string_view body;
    };
    // A row with two faults shows which check comes first: a wrong key together with an Origin
    // header gets the web page answer, so Origin is looked at before the key. The rows also fix
    // how strict the matching is: the host name may be in capitals, but the port must match as
    // text (a leading zero is refused), and "bearer" in small letters or a second space before the
    // key fails.
    const Case cases[] = {
        {good_host + good_auth, 200, R"({"got":0})"},
        {"Host: LOCALHOST:" + port + "\r\n" + good_auth, 200, R"({"got":0})"},
        {good_host + good_auth + "Origin: https://example.com\r\n", 403, web_page},
        {good_host + "Authorization: Bearer nope\r\nOrigin: null\r\n", 403, web_page},
        // Present but empty (the HTTP library drops such a header), in any spelling, even with a wrong key.
        {good_host + good_auth + "Origin:\r\n", 403, web_page},
        {good_host + "Authorization: Bearer nope\r\norigin:   \r\n", 403, web_page},
        {"ORIGIN:\r\n" + good_host + good_auth, 403, web_page},
        {good_auth, 403, wrong_address},
        {"Host: 127.0.0.1\r\n" + good_auth, 403, wrong_address},
        {"Host: 127.0.0.1:" + std::to_string(door.handle.port + 1) + "\r\n" + good_auth, 403, wrong_address},
        {"Host: 127.0.0.1:0" + port + "\r\n" + good_auth, 403, wrong_address},
        {good_host + "Authorization: bearer " + key + "\r\n", 401, wrong_key},
        {good_host + "Authorization: Bearer " + key + "x\r\n", 401, wrong_key},
        {good_host + "Authorization: Bearer  " + key + "\r\n", 401, wrong_key},
        {good_host, 401, wrong_key},
        // The first of two headers counts.
        {good_host + "Host: evil:1\r\n" + good_auth, 200, R"({"got":0})"},
        {"Host: evil:1\r\n" + good_host + good_auth, 403, wrong_address},
    };
    for (const Case& c : cases) {
        const auto reply = raw_http(door.handle.port, door.raw(c.head));
        EXPECT_EQ(reply.status, c.status) << c.head;
        EXPECT_EQ(reply.body, c.body) << c.head;
    }
}

TEST(AgentDoor, ThirtyCallsAMinute) {
    // The server calls the clock from its own side while the test moves it, hence the atomic;
    // shared ownership keeps the value alive for as long as any copy of the options holds the
    // lambda.
    auto now = std::make_shared<std::atomic<std::int64_t>>(0);
    AgentServerOptions options;
    options.clock = [now] { return CallRateLimiter::Clock::time_point(std::chrono::seconds(now->load())); };
    AnsweredDoor door(options);
    const auto ok = request_text("GET", "/v1/state", door.handle.port, door.handle.key);
    // Five refusals with this key go out before the good calls. If they used up the allowance, the
    // loop below would stop at i = 25 instead of reaching 30.
    const auto bad_key = request_text("GET", "/v1/state", door.handle.port, "nope");
    // Refused calls do not count.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(raw_http(door.handle.port, bad_key).status, 401);
    // Leaves one call at second 0 and 29 at second 1, so that later exactly one of them drops out
    // of the window.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(raw_http(door.handle.port, ok).status, 200) << i;
        if (i == 0) now->store(1);  // the rest come one second after the first
    }
    const auto refused = raw_http(door.handle.port, ok);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body, R"({"status":"error","message":"Too many calls this minute. Wait a little."})");
    // The first call is now 59 seconds old and still counts, so all 30 places are taken.
    now->store(59);
    EXPECT_EQ(raw_http(door.handle.port, ok).status, 429);
    now->store(60);  // the first call is 60 seconds old: one more fits
    EXPECT_EQ(raw_http(door.handle.port, ok).status, 200);
    // The 29 calls from second 1 and the one just accepted make 30 again. A counter that started
    // afresh each minute would let this call through; a sliding window does not.
    EXPECT_EQ(raw_http(door.handle.port, ok).status, 429);
}

TEST(AgentDoor, BodyCapDeclaredAndRead) {
    AnsweredDoor door;
    const std::uint16_t port = door.handle.port;
    const std::string key = door.handle.key;
    constexpr std::string_view too_big = R"({"status":"error","message":"That request is too big."})";

    // The cap is inclusive: 65536 bytes pass and reach the UI side whole, as the echoed length
    // shows.
    const auto exact = raw_http(port, request_text("POST", "/v1/do", port, key, std::string(65536, 'x')));
    EXPECT_EQ(exact.status, 200);
    EXPECT_EQ(exact.body, R"({"got":65536})");

    // Declared above the cap: refused from the headers alone, with nothing of the body sent.
    const std::string declared = "POST /v1/do HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                 "\r\nAuthorization: Bearer " + key + "\r\nContent-Length: 65537\r\n\r\n";
    const auto refused = raw_http(port, declared);
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(refused.body, too_big);

    // A chunked body turns out longer than the cap while it is read.
    std::string chunked = "POST /v1/do HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nAuthorization: Bearer " + key + "\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal: 10001 is 65537, one byte over the cap. No Content-Length is
    // sent, so the server can only find this out by counting what it reads.
    chunked += "10001\r\n" + std::string(65537, 'y') + "\r\n0\r\n\r\n";
    const auto read_over = raw_http(port, chunked);
    EXPECT_EQ(read_over.status, 413);
    EXPECT_EQ(read_over.body, too_big);
}

TEST(AgentDoor, UntakenCallsGet504Then503AndLateCallsAreAbandoned) {
    AgentServerOptions options;
    // No thread takes calls in this test, so the first request waits out this whole limit; a short
    // one keeps the test quick.
    options.answer_limit = 200ms;
    auto handle = *start_agent_server(make_agent_key(), options);
    const auto req = request_text("GET", "/v1/state", handle.port, handle.key);
    const auto late = raw_http(handle.port, req);
    EXPECT_EQ(late.status, 504);
    EXPECT_EQ(late.body, R"({"status":"busy","message":"Korvane didn't answer in time. Is it showing a dialog?"})");
    // The first call still waits in the queue: the next one cannot be handed over.
    const auto busy = raw_http(handle.port, req);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, R"({"status":"busy","message":"Korvane is busy with another call. Try again in a moment."})");
    // Taking the call only now shows that a timed-out call stays in the queue. Its closed reply
    // tells the UI side that nobody waits for the answer any more.
    auto taken = handle.calls.try_recv();
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->reply.is_closed());
}

TEST(AgentDoor, StoppingClosesThePortAtOnceAndEmptyKeysNeverStart) {
    auto handle = *start_agent_server(make_agent_key());
    const std::uint16_t port = handle.port;
    // Shows that the port accepts connections first, so the refusal after `stop` is the result of
    // stopping.
    EXPECT_FALSE(app_test::port_refuses(port));
    const auto t0 = std::chrono::steady_clock::now();
    handle.server.stop();
    EXPECT_TRUE(app_test::port_refuses(port));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 250ms);
    auto none = start_agent_server("");
    // Must be an ASSERT: `error()` may only be read when there is no value.
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "no random numbers for a key");
}

TEST(AgentDoor, KeysAreFreshHexAndComparedWhole) {
    const std::string a = make_agent_key();
    const std::string b = make_agent_key();
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_TRUE(keys_match(a, a));
    // A key cut short by one character matches at every place it has, so this fails unless the
    // length counts too.
    EXPECT_FALSE(keys_match(a.substr(0, 63), a));
    EXPECT_FALSE(keys_match("", a));
}

}  // namespace
}  // namespace app
