// Feedback: the request body, and the sender's outcomes from a feedback service on 127.0.0.1.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "app/shell/feedback.hpp"
#include "app/tests/shell_support.hpp"

namespace shell_feedback_test {
namespace {

using namespace std::chrono_literals;
using Kind = app::FeedbackError::Kind;

// Turns feedback messages into JSON and posts them to a local HTTP server to see how each answer
// is reported. This filled-in review is the usual input: its quotes, line break, accent and
// control character exercise the escaping, and its local_id must stay out of the body. The server
// runs on a thread of its own, takes its next answer from fields set just before a post and stores
// what arrived, with a lock around both. A post ends in an id, which may be empty, or in an error
// kind with a text.
app::Outgoing review() {
    app::Outgoing r;
    r.kind = "review";
    r.rating = 4;
    r.title = "Nice";
    r.message = "Line one\n\"quoted\" caf\xc3\xa9 \x01";
    r.display_name = "Ann";
    r.allow_public = true;
    r.contact_email = "ann@example.test";
    r.app_version = "1.3.1";
    r.os = "linux";
    r.os_version = "Debian 12";
    r.device_id = "dev-1";
    r.diagnostics = "";
    r.local_id = "abcdefghij";
    return r;
}

TEST(Feedback, TheBodyKeepsTheKeyOrderAndLeavesOutWhatIsEmpty) {
    EXPECT_EQ(app::feedback_body(review()),
              "{\n"
              "  \"kind\": \"review\",\n"
              "  \"rating\": 4,\n"
              "  \"title\": \"Nice\",\n"
              "  \"message\": \"Line one\\n\\\"quoted\\\" caf\xc3\xa9 \\u0001\",\n"
              "  \"display_name\": \"Ann\",\n"
              "  \"allow_public\": true,\n"
              "  \"contact_email\": \"ann@example.test\",\n"
              "  \"app_version\": \"1.3.1\",\n"
              "  \"os\": \"linux\",\n"
              "  \"os_version\": \"Debian 12\",\n"
              "  \"device_id\": \"dev-1\",\n"
              "  \"diagnostics\": \"\"\n"
              "}");
    app::Outgoing problem;
    problem.kind = "problem";
    problem.app_version = "1.3.1";
    problem.os = "linux";
    problem.os_version = "6.1";
    // message was not set either, yet it is written as empty text; rating, title and the other
    // unset fields drop out.
    EXPECT_EQ(app::feedback_body(problem),
              "{\n  \"kind\": \"problem\",\n  \"message\": \"\",\n  \"app_version\": \"1.3.1\",\n"
              "  \"os\": \"linux\",\n  \"os_version\": \"6.1\"\n}");
    app::Outgoing queued = review();
    // Clearing the id leaves the body unchanged, which shows that it has no part in it.
    queued.local_id.clear();
    EXPECT_EQ(app::feedback_body(queued), app::feedback_body(review()));
}

// A feedback service that answers with what the test set and keeps the last request.
struct Service {
    // A proxy set in the environment could catch requests meant for the local server. Both
    // spellings are set because programs differ in which they read. As the first member it is in
    // force before the server starts and outlives it.
    shell_test::EnvGuard no_proxy{{"no_proxy", "127.0.0.1"}, {"NO_PROXY", "127.0.0.1"}};
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex lock;
    std::condition_variable released_cv;
    bool released = false;
    int status = 200;
    std::string reply;
    std::string last_body, last_auth, last_type;
    bool has_auth = false;

    Service() {
        // Runs on a server thread, hence the lock. has_auth is kept separately because a missing
        // header and an empty one both read as empty text.
        server.Post("/v1/feedback", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(lock);
            last_body = req.body;
            has_auth = req.has_header("Authorization");
            last_auth = req.get_header_value("Authorization");
            last_type = req.get_header_value("Content-Type");
            res.status = status;
            res.set_content(reply, "application/json");
        });
        server.Post("/stall/v1/feedback", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock g(lock);
            // Waiting gives up the lock, so the destructor can set the flag. The limit of 10 s is
            // well past the client's quiet time, so the client gives up first, and it keeps this
            // thread from waiting forever.
            released_cv.wait_for(g, 10s, [&] { return released; });
            res.set_content("{}", "application/json");
        });
        // The system picks a free port, and binding before the thread starts means the number is
        // known when the constructor ends.
        port = server.bind_to_any_port("127.0.0.1");
        // Listening blocks until the server is stopped, so it needs its own thread. The wait that
        // follows keeps a test from posting before the server runs.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~Service() {
        {
            // The order matters: a stalled handler is let go first, stopping then ends the
            // listening, and only after that can the join return. Destroying a thread that was not
            // joined would end the program.
            std::lock_guard g(lock);
            released = true;
        }
        released_cv.notify_all();
        server.stop();
        thread.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
    app::FeedbackResult answer(int with_status, std::string body, std::optional<std::string> token = std::nullopt) {
        {
            // The lock must be given up before the post: the handler takes it on another thread,
            // and holding it here would leave each side waiting for the other.
            std::lock_guard g(lock);
            status = with_status;
            reply = std::move(body);
        }
        return app::post_feedback(review(), token, base());
    }
};

TEST(Feedback, TheServiceAnswerDecidesTheOutcome) {
    Service s;
    ASSERT_GT(s.port, 0);
    // The text shown when a refusal brings no message of its own.
    const std::string fixed = "The server didn't accept it. Please try again.";
    struct Case {
        int status;
        std::string body;
        app::FeedbackResult want;
    };
    // Only 200 and 201 count as accepted; 202 is refused even with an id in its body. After
    // acceptance a missing, numeric or unreadable id becomes empty text, not an error. 429 and 503
    // have kinds of their own and drop the service's message. Other refusals pass on
    // error.message, even an empty one as in the 403 row, and fall back to the fixed sentence when
    // error is plain text or absent.
    const Case cases[] = {
        {200, R"({"data":{"id":"fb-17"}})", "fb-17"},
        {201, "{}", ""},
        {200, "not json", ""},
        {200, R"({"data":{"id":17}})", ""},
        {202, R"({"data":{"id":"x"}})", std::unexpected(app::FeedbackError{Kind::Refused, fixed})},
        {204, "", std::unexpected(app::FeedbackError{Kind::Refused, fixed})},
        {301, "", std::unexpected(app::FeedbackError{Kind::Refused, fixed})},
        {429, R"({"error":{"message":"slow down"}})", std::unexpected(app::FeedbackError{Kind::AskedToWait, ""})},
        {503, R"({"error":{"message":"down"}})", std::unexpected(app::FeedbackError{Kind::Offline, ""})},
        {400, R"({"error":{"message":"Too long."}})", std::unexpected(app::FeedbackError{Kind::Refused, "Too long."})},
        {400, R"({"error":"Too long."})", std::unexpected(app::FeedbackError{Kind::Refused, fixed})},
        {403, R"({"error":{"message":""}})", std::unexpected(app::FeedbackError{Kind::Refused, ""})},
    };
    for (const Case& c : cases) EXPECT_EQ(s.answer(c.status, c.body), c.want) << c.status << " " << c.body;

    // What went out: the body without the outbox id, its type, and the token only when given.
    (void)s.answer(200, "{}");
    EXPECT_EQ(s.last_body, app::feedback_body(review()));
    EXPECT_EQ(s.last_type, "application/json; charset=utf-8");
    EXPECT_FALSE(s.has_auth);
    (void)s.answer(200, "{}", "tok-1");
    EXPECT_EQ(s.last_auth, "Bearer tok-1");

    // A reply over 10 MiB counts as no reply, and the status still decides.
    EXPECT_EQ(s.answer(200, R"({"data":{"id":")" + std::string(app::kFeedbackReplyMaxBytes, 'a') + "\"}}"), "");
}

TEST(Feedback, NoServiceOrASilentOneIsOffline) {
    Service s;
    const app::FeedbackResult offline = std::unexpected(app::FeedbackError{Kind::Offline, ""});
    // A port nobody listens on: bound for a moment, then closed again.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The braces leave the port at 0, which asks the system for a free one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // bind does not report the port it chose, so it is read back here while the socket is still
    // open.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(fd);
    const std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    EXPECT_EQ(app::post_feedback(review(), std::nullopt, closed), offline);
    // An address that is not HTTP ends the same way as a service that cannot be reached.
    EXPECT_EQ(app::post_feedback(review(), std::nullopt, "file:///etc"), offline);

    const auto started = std::chrono::steady_clock::now();
    // The handler would hold its answer for up to 10 s. Ending in under 5 s shows that the
    // client's own limit of 1 s cut the wait short.
    EXPECT_EQ(app::post_feedback(review(), std::nullopt, s.base() + "/stall", {.connect = 1s, .quiet = 1s}), offline);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(Feedback, TheStartStateSendsThroughTheSystemSender) {
    const app::FeedbackSenderState state = app::feedback_sender_new();
    ASSERT_TRUE(state.sender);
    // The sender is held through a base type, so a cast is needed to tell which one it is.
    EXPECT_NE(dynamic_cast<app::HttpFeedbackSender*>(state.sender.get()), nullptr);
    EXPECT_FALSE(state.sending);
    EXPECT_FALSE(state.last_result);
    // The flag sits behind a pointer, so the test must stop here if it is missing, before the next
    // line reads it.
    ASSERT_TRUE(state.flush_running);
    EXPECT_FALSE(state.flush_running->load());
    EXPECT_TRUE(state.outbox_lock);
    EXPECT_EQ(state.sent_total + state.failed_total, 0u);
}

}  // namespace
}  // namespace shell_feedback_test
