// The person's own assistant server: the address rule, chat-server.json, the key in memory mode, and
// the POST against a server on 127.0.0.1 with every outcome the request can have.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/chat_server.hpp"
#include "core/chat.hpp"

namespace chat_server_test {
namespace {

using namespace std::chrono_literals;

// A real HTTP server on its own thread, so the client under test goes through an actual socket.
// The server thread appends to seen and reads reply while the test does the opposite, so both
// sides take mutex first.
struct FakeServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<httplib::Request> seen;
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Swapped by the test while the server thread may still be inside the last one (a reply the
    // client gave up waiting for), so each request runs its own copy, taken under the lock.
    struct Reply {
        // Bound to the enclosing server by reply{*this}, so that an assignment to reply can reach
        // the mutex it has to hold.
        FakeServer& owner;
        // Until a test assigns another handler, each POST gets one valid speed step with the
        // default status.
        Handler handler = [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"steps":[{"a":"speed","v":2,"s":""}]})", "application/json");
        };
        Reply& operator=(Handler next) {
            std::lock_guard lock(owner.mutex);
            handler = std::move(next);
            return *this;
        }
    } reply{*this};
    FakeServer() {
        // The pattern matches any path, so a wrong path is recorded in seen and shows up in the
        // path check instead of as a 404.
        server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Handler handler;
            {
                // The lock covers only the recording and the copy. The handler runs after its
                // release, so one that sleeps does not block the test from reading seen or
                // assigning the next reply.
                std::lock_guard lock(mutex);
                seen.push_back(req);
                handler = reply.handler;
            }
            handler(req, res);
        });
        // Binding happens here, before the thread starts, so port is final by the time address()
        // is used. The constructor then waits until the server runs, so the first request finds it
        // listening.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~FakeServer() {
        // stop() makes listen_after_bind return, which lets join finish. The join has to come
        // before the members go, since destroying a joinable std::thread ends the process.
        server.stop();
        thread.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port) + "/steps"; }
};

TEST(ChatServer, AddressRule) {
    struct Row {
        const char* address;
        bool allowed;
    };
    for (const Row r : {Row{"https://", false}, Row{"https://a", true},
                        Row{"  https://models.example.com/v1/steps  ", true}, Row{"HTTPS://models.example.com", false},
                        Row{"http://localhost", true}, Row{"http://localhost:8080/steps?x=1", true},
                        Row{"http://127.0.0.1", true}, Row{"http://127.0.0.1/steps", true},
                        Row{"http://localhostx", false}, Row{"http://localhost.example.com", false},
                        Row{"http://127.0.0.1.example.com/", false}, Row{"http://example.com", false},
                        Row{"http://user:pw@localhost/", false}, Row{"https://user:pw@models.example.com/", false},
                        Row{"http://localhost@example.com/", false}, Row{"ftp://localhost/", false}, Row{"", false}})
        EXPECT_EQ(app::chat_server_address_allowed(r.address), r.allowed) << r.address;
}

TEST(ChatServer, SettingsFileReadsOnlyWholeRecords) {
    shell_test::TempDir dir;
    const app::ServerSettings s{true, "https://a.example/x", true};
    // The test never creates "sub" itself, so saving has to make the folder.
    app::save_chat_server_settings(dir.path / "sub", s);
    EXPECT_EQ(app::read_chat_server_settings(dir.path / "sub"), s);
    EXPECT_EQ(app::chat_server_settings_text(s),
              "{\n  \"enabled\": true,\n  \"url\": \"https://a.example/x\",\n  \"send_footage\": true\n}");
    struct Row {
        const char* text;
        app::ServerSettings expected;
    };
    // Without "enabled" the whole record falls back to the defaults, while a missing
    // "send_footage" just reads as false. An unknown key and a trailing space are accepted; text
    // after the object, or an array in its place, gives the defaults.
    for (const Row& r :
         {Row{R"({"url":"https://a"})", {}}, Row{R"({"enabled":true,"url":"https://a"})", {true, "https://a", false}},
          Row{R"({"enabled":false,"url":"https://a","other":1} )", {false, "https://a", false}},
          Row{R"({"enabled":true,"url":"https://a"} trailing)", {}}, Row{"[]", {}}}) {
        // The temporary stream truncates the previous row's text and closes at the end of the
        // statement, so the read below sees the complete file.
        std::ofstream(dir.path / "chat-server.json") << r.text;
        EXPECT_EQ(app::read_chat_server_settings(dir.path), r.expected) << r.text;
    }
    EXPECT_EQ(app::read_chat_server_settings(dir.path / "missing"), app::ServerSettings{});
}

TEST(ChatServer, KeyInMemoryModeAndKeysThatCannotBeKept) {
    // Set before the first key call and held to the end of the test, so each store and read below
    // runs in memory mode.
    shell_test::EnvGuard env({{"VEXEL_AI_KEYS", "memory"}});
    EXPECT_FALSE(app::read_chat_server_key());
    ASSERT_TRUE(app::store_chat_server_key("sk-one"));
    EXPECT_EQ(app::read_chat_server_key(), std::optional<std::string>("sk-one"));
    // Placed in a header as it is, this key would begin a second header line. The refusal must
    // also leave the earlier key in place, which the read after it checks.
    const auto refused = app::store_chat_server_key("sk-two\r\nX-Other: 1");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "The key couldn't be kept in this computer's keychain (it has line breaks or other control characters).");
    EXPECT_EQ(app::read_chat_server_key(), std::optional<std::string>("sk-one"));
    ASSERT_TRUE(app::store_chat_server_key(""));
    EXPECT_FALSE(app::read_chat_server_key());
    EXPECT_TRUE(app::store_chat_server_key(""));  // removing a key that is not there is no failure
}

TEST(ChatServer, PostCarriesTheRequestAndTheKeyAndEveryStatusHasItsSentence) {
    FakeServer s;
    const core::JsonValue body(core::chat_server_request("make this clip 2x faster"));
    auto answer = app::send_to_chat_server("  " + s.address() + " ", std::string("sk-1"), body, 5s);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(core::chat_parse_steps(*answer));
    {
        // The size is asserted before seen[0] is touched. The block ends the lock before the next
        // request, whose handling would otherwise wait on this mutex until the client gave up.
        std::lock_guard lock(s.mutex);
        ASSERT_EQ(s.seen.size(), 1u);
        EXPECT_EQ(s.seen[0].path, "/steps");
        EXPECT_EQ(s.seen[0].get_header_value("Authorization"), "Bearer sk-1");
        EXPECT_EQ(s.seen[0].get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(s.seen[0].body, core::json_to_string(body, core::JsonStyle::compact));
    }
    struct Row {
        int status;
        std::string body;
        std::expected<std::string, std::string> expected;
    };
    // The status decides before the body does: 403 is a refused key even with a valid steps body.
    // Other failures carry their number, as 500 does, and 204 with no body is a success holding an
    // empty string.
    const std::vector<Row> rows = {
        {401, "{}", std::unexpected(std::string(app::chat_server_texts::key_refused))},
        {403, R"({"steps":[]})", std::unexpected(std::string(app::chat_server_texts::key_refused))},
        {500, "oops", std::unexpected(std::string("The assistant's server had a problem (500)."))},
        {204, "", std::string()},
    };
    for (const Row& r : rows) {
        // The capture by reference is sound because r refers to an element of rows, which outlives
        // the loop, and the handler is replaced further down.
        s.reply = [&](const httplib::Request&, httplib::Response& res) {
            res.status = r.status;
            res.set_content(r.body, "text/plain");
        };
        EXPECT_EQ(app::send_to_chat_server(s.address(), std::nullopt, body, 5s), r.expected) << r.status;
    }
    // A reply beyond the cap is a server that stopped answering.
    s.reply = [](const httplib::Request&, httplib::Response& res) {
        // One byte over the cap is the smallest reply that must be refused.
        res.set_content(std::string(app::chat_server_reply_cap + 1, 'x'), "text/plain");
    };
    EXPECT_EQ(app::send_to_chat_server(s.address(), std::nullopt, body, 10s).error(),
              app::chat_server_texts::stopped_answering);
    // No reply head within the limit: the server was not reached.
    s.reply = [](const httplib::Request&, httplib::Response& res) {
        // The sleep is five times the client's 300 ms limit, so the client gives up while this
        // handler is still running.
        std::this_thread::sleep_for(1500ms);
        res.set_content("{}", "text/plain");
    };
    EXPECT_EQ(app::send_to_chat_server(s.address(), std::nullopt, body, 300ms).error(),
              app::chat_server_texts::unreachable);
    // Refused addresses never reach the network; a key with a line break is never sent.
    EXPECT_EQ(app::send_to_chat_server("http://example.com/", std::nullopt, body, 1s).error(),
              app::chat_server_texts::not_https);
    s.reply = [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); };
    // The call still succeeds: the unusable key is dropped and the request goes out without it.
    ASSERT_TRUE(app::send_to_chat_server(s.address(), std::string("sk\r\nX-Other: 1"), body, 5s));
    // Declared after s, so the lock is released before the server's destructor joins its thread.
    std::lock_guard lock(s.mutex);
    // Requests are recorded before their handler runs, so the abandoned slow one already stands
    // earlier in seen and back() is the request just made.
    EXPECT_FALSE(s.seen.back().has_header("Authorization"));
    EXPECT_FALSE(s.seen.back().has_header("X-Other"));
}

}  // namespace
}  // namespace chat_server_test
