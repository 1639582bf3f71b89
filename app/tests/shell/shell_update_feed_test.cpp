// The update feed: version texts, the feed reader, and the fetch from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "app/shell/update_feed.hpp"
#include "app/tests/shell_support.hpp"

namespace shell_update_feed_test {
namespace {

using namespace std::chrono_literals;

TEST(ShellUpdateFeed, VersionTexts) {
    using V = app::VersionNumber;
    // The last field turns true for a hyphen tail, even the empty one of "1.4-", while a plus tail
    // leaves it false. Parts left out count as 0, so "2" is 2.0.0. The largest 64-bit number still
    // parses; one more is refused, not wrapped round.
    const std::pair<const char*, std::optional<V>> cases[] = {
        {"1.4.0", V{1, 4, 0, false}},
        {"v1.4", V{1, 4, 0, false}},
        {"VV1.4", V{1, 4, 0, false}},
        {"2", V{2, 0, 0, false}},
        {"1.4.0-beta.2", V{1, 4, 0, true}},
        {"1.4-", V{1, 4, 0, true}},
        {"1.4.0+build.7", V{1, 4, 0, false}},
        {"01.004.0", V{1, 4, 0, false}},
        {"18446744073709551615", V{18446744073709551615u, 0, 0, false}},
        {"1.4.0.1", std::nullopt},
        {"1..4", std::nullopt},
        {"1.4.", std::nullopt},
        {"", std::nullopt},
        {"v", std::nullopt},
        {"-1.4", std::nullopt},
        {"1.4a", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {" 1.4", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(app::parse_version(text), want) << text;
}

TEST(ShellUpdateFeed, DownloadLinkIsTheLinuxAddressElseThePage) {
    struct Row {
        const char* linux_link;
        const char* page;
        std::optional<std::string> want;
    };
    const Row rows[] = {
        {"https://x/k.deb", "https://x", "https://x/k.deb"},
        {"", "https://x", "https://x"},
        {"http://", "https://x", "http://"},
        {"korvane.deb", "http://x/news", "http://x/news"},
        {"HTTPS://x/k.deb", "page.html", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Row& row : rows) {
        app::UpdateFeed feed;
        feed.version = "1.4.0";
        feed.windows = "https://x/setup.exe";  // another system's file is never offered
        feed.linux_link = row.linux_link;
        feed.page = row.page;
        EXPECT_EQ(app::update_download_link(feed), row.want) << row.linux_link << " " << row.page;
    }
}

TEST(ShellUpdateFeed, FeedReader) {
    const auto feed = app::parse_update_feed(
        R"( {"version":" v1.4.0 ","notes":"Faster export\n","windows":7,"linux":"https://x/k.deb","page":"https://x","extra":1} )");
    ASSERT_TRUE(feed);
    // Blanks and the decoded line break are trimmed, the "v" stays, a number where text belongs
    // reads as empty, and an unknown key is ignored.
    EXPECT_EQ(*feed, (app::UpdateFeed{"v1.4.0", "Faster export", "", "", "", "https://x/k.deb", "https://x"}));
    for (const char* bad : {R"({"version":1.4})", R"(["1.4"])", R"({"version":"1.4"} {})", R"({"notes":"x"})",
                            "not json", R"({"version":"1.4.0.1"})"}) {
        EXPECT_FALSE(app::parse_update_feed(bad)) << bad;
    }
}

// A feed server on 127.0.0.1 with one stalling route that waits until the test lets it go.
struct FeedServer {
    // A proxy set for this machine must not stand between the test and its own server.
    shell_test::EnvGuard no_proxy{{"no_proxy", "127.0.0.1"}, {"NO_PROXY", "127.0.0.1"}};
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex lock;
    std::condition_variable released_cv;
    // Guarded by lock: a server thread reads it while the test or the destructor sets it. It never
    // goes back to false.
    bool released = false;

    FeedServer() {
        server.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"version":"1.4.0","page":"https://example.test/r"})", "application/json");
        });
        server.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t size = std::stoul(req.matches[1]);
            std::string body = R"({"version":"1.4.0","notes":")";
            const std::string end = "\"}";
            // The opening is 28 bytes and the end 2, so /sized/65536 gets 65506 letters and the
            // body has exactly the size asked for. Sizes must be at least 30, since the
            // subtraction is unsigned.
            body += std::string(size - body.size() - end.size(), 'a');
            body += end;
            res.set_content(body, "application/json");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // The body is a valid feed, so only the status can make the fetch fail.
            res.set_content(R"({"version":"9.9.9"})", "application/json");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/feed"); });
        server.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"version\":\"1.4.0\",\"notes\":\"caf\xe9\"}", "application/json");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock g(lock);
            // Waiting gives up the mutex, so the test can set the flag. After 10 s the route
            // answers anyway.
            released_cv.wait_for(g, 10s, [&] { return released; });
            res.set_content(R"({"version":"1.4.0"})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop, hence the thread; binding first means the port is
        // already known here.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~FeedServer() {
        {
            // Letting the stalled handler go comes before stop and join, which would otherwise
            // wait for it to run out its 10 s.
            std::lock_guard g(lock);
            released = true;
        }
        released_cv.notify_all();
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

TEST(ShellUpdateFeed, FetchReadsTheFeedUpToTheSizeCap) {
    FeedServer s;
    ASSERT_GT(s.port, 0);
    const auto feed = app::fetch_update_feed(s.url("/feed"));
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->version, "1.4.0");
    EXPECT_EQ(feed->page, "https://example.test/r");
    EXPECT_TRUE(app::fetch_update_feed(s.url("/moved")));

    const auto at_cap = app::fetch_update_feed(s.url("/sized/65536"));
    ASSERT_TRUE(at_cap);
    // 65536 - 30 = 65506 letters: the body at the cap arrives whole, not cut short.
    EXPECT_EQ(at_cap->notes.size(), 65536u - std::string(R"({"version":"1.4.0","notes":""})").size());
    EXPECT_TRUE(app::fetch_update_feed(s.url("/sized/65535")));
    EXPECT_FALSE(app::fetch_update_feed(s.url("/sized/65537")));
    EXPECT_FALSE(app::fetch_update_feed(s.url("/sized/200000")));

    EXPECT_FALSE(app::fetch_update_feed(s.url("/missing"))) << "an error status is no feed";
    EXPECT_FALSE(app::fetch_update_feed(s.url("/latin1"))) << "a body that is not UTF-8";
    EXPECT_FALSE(app::fetch_update_feed("file:///etc/passwd")) << "only http and https";
    // Uses the live server's port, so the refusal is due to the scheme and not to a missing
    // listener.
    EXPECT_FALSE(app::fetch_update_feed("ftp://127.0.0.1:" + std::to_string(s.port) + "/feed"));
}

TEST(ShellUpdateFeed, FetchGivesUpOnAStalledServerAfterItsTimeOut) {
    FeedServer s;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(app::fetch_update_feed(s.url("/stall"), 300ms));
    const auto took = std::chrono::steady_clock::now() - started;
    // The bound lies between the 300 ms time-out and the 10 s the route would hold the request.
    EXPECT_LT(took, 5s) << "the fetch must not wait for the server";
    // The same server answers once it is let go: the failure above was the time-out.
    {
        std::lock_guard g(s.lock);
        s.released = true;
    }
    s.released_cv.notify_all();
    EXPECT_TRUE(app::fetch_update_feed(s.url("/stall"), 5s));
}

TEST(ShellUpdateFeed, FetchFromAClosedPortFails) {
    int port = 0;
    {
        // The server lives only in this block; its destructor closes the port before the fetch
        // tries it.
        FeedServer s;
        port = s.port;
    }
    EXPECT_FALSE(app::fetch_update_feed("http://127.0.0.1:" + std::to_string(port) + "/feed", 2s));
}

}  // namespace
}  // namespace shell_update_feed_test
