// The QA port over real sockets on 127.0.0.1: framing, the replies, hostile clients, and the
// stall watch on the UI thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/qa/qa_port.hpp"
#include "app/tests/kit_fixture.hpp"
#include "core/project.hpp"
#include "tests/support/poll.hpp"

namespace {

using namespace std::chrono_literals;

int qa_connect(uint16_t port, const char* address = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool qa_send(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads until `lines` line feeds arrived or the peer closed; gives up after 10 s.
std::vector<std::string> qa_read_lines(int fd, size_t lines) {
    std::vector<std::string> out;
    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (out.size() < lines && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            out.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    return out;
}

// True when the peer closed the connection (no further bytes).
bool qa_closed_without_answer(int fd) { return qa_read_lines(fd, 1).empty(); }

// The editor's side: a headless app whose UI thread runs the pump, with a listener on a port the
// system chooses. The test thread is the UI thread; clients run on threads of their own.
struct QaPortRig {
    kittest::KitApp k;
    core::Project project = core::new_project("Port test");
    app::QaWindowFacts facts{1.25f, {1280, 720}, {3.5f, 4}};
    std::atomic<bool> view_gone{false};
    std::unique_ptr<app::QaPortListener> listener;
    gui::Task<void> pump;

    QaPortRig() {
        auto [tx, rx] = base::Channel<app::QaRequest>::unbounded();
        auto started = app::QaPortListener::start(0, std::move(tx));
        EXPECT_TRUE(started.has_value()) << started.error();
        listener = std::move(*started);
        pump = k.t.app().foreground().spawn(
            app::qa_port_pump(std::move(rx), [this](const std::string& command) -> std::optional<std::string> {
                if (view_gone) return std::nullopt;
                return app::answer_qa_command(command, facts, &project);
            }));
    }
    uint16_t port() const { return listener->port(); }

    // Runs the UI thread until `done` holds (at most 20 s).
    template <class F>
    bool run_until(F done) {
        return testsupport::poll_until(
            done, [&] { k.t.run_ui_until_idle(); }, 20s, 1ms);
    }
    template <class T>
    T wait(std::future<T>& f) {
        EXPECT_TRUE(run_until([&] { return f.wait_for(0s) == std::future_status::ready; }));
        return f.get();
    }
};

TEST(QaPort, AnswersEachLineInOrderWithTheExactReplies) {
    QaPortRig rig;
    (void)app::qa_take_perf();
    app::qa_clear_probes();
    const auto t0 = app::QaClock::now();
    app::qa_frame_begin_at(t0);
    app::record_probe("menu-bar", {{0, 0.1f}, {1280, 32}}, {{0, 0}, {1280, 720}});
    app::qa_frame_end_at(t0 + 4ms);

    auto client = std::async(std::launch::async, [port = rig.port()] {
        const int fd = qa_connect(port);
        // One packet of many lines: line ends, blanks and tabs around a word, case, trailing words,
        // empty and blank lines.
        qa_send(fd, "map\r\n \tperf\t \nMAP\nMap\nmap extra\n\n   \nstate\nproject\nperf\n");
        auto lines = qa_read_lines(fd, 10);
        ::close(fd);
        return lines;
    });
    const std::vector<std::string> lines = rig.wait(client);
    ASSERT_EQ(lines.size(), 10u);
    // Single-precision values widened to double; the visible height is its far edge minus its top,
    // computed in single precision.
    EXPECT_EQ(lines[0], R"({"scale":1.25,"viewport":[1280.0,720.0],"mouse":[3.5,4.0],"items":{"menu-bar":)"
                        R"([0.0,0.10000000149011612,1280.0,31.999998092651367,0.0,0.10000000149011612,1280.0,32.0]}})");
    EXPECT_EQ(
        lines[1],
        R"({"frames":1,"frameAverageMs":4.0,"frameMedianMs":4.0,"frameWorstMs":4.0,"stallWorstMs":0.0,"stalls":0,"pictures":0,)"
        R"("pictureGapWorstMs":0.0,"picturesBehindSound":0,"pictureBehindSoundMedianMs":0.0,)"
        R"("pictureBehindSoundEarliestMs":0.0,"pictureBehindSoundWorstMs":0.0,"picturesLeftOut":0})");
    for (size_t i = 2; i <= 7; ++i) EXPECT_EQ(lines[i], "{}") << "line " << i;
    EXPECT_EQ(lines[8], core::project_to_compact_json(rig.project));
    EXPECT_EQ(lines[8].find('\n'), std::string::npos);
    EXPECT_EQ(
        lines[9],
        R"({"frames":0,"frameAverageMs":0.0,"frameMedianMs":0.0,"frameWorstMs":0.0,"stallWorstMs":0.0,"stalls":0,)"
        R"("pictures":0,"pictureGapWorstMs":0.0,"picturesBehindSound":0,"pictureBehindSoundMedianMs":0.0,)"
        R"("pictureBehindSoundEarliestMs":0.0,"pictureBehindSoundWorstMs":0.0,"picturesLeftOut":0})")
        << "the first perf reset the counters";
}

TEST(QaPort, LastLineAtCloseBadTextAndAGoneView) {
    QaPortRig rig;
    auto client = std::async(std::launch::async, [port = rig.port()] {
        std::vector<std::string> got;
        // A last line without a line end is answered once the client closes its sending side.
        int fd = qa_connect(port);
        qa_send(fd, "perf\nmap");
        ::shutdown(fd, SHUT_WR);
        for (auto& l : qa_read_lines(fd, 3)) got.push_back(l.substr(0, 6));
        ::close(fd);
        // Bytes that are not UTF-8 end the connection without an answer.
        fd = qa_connect(port);
        qa_send(fd, "ma\xff\xfep\nperf\n");
        got.push_back(qa_closed_without_answer(fd) ? "closed" : "answered");
        ::close(fd);
        return got;
    });
    EXPECT_EQ(rig.wait(client), (std::vector<std::string>{R"({"fram)", R"({"scal)", "closed"}));

    rig.view_gone = true;
    auto gone = std::async(std::launch::async, [port = rig.port()] {
        const int fd = qa_connect(port);
        qa_send(fd, "map\nperf\nproject\n");
        auto lines = qa_read_lines(fd, 3);
        ::close(fd);
        return lines;
    });
    EXPECT_EQ(rig.wait(gone), (std::vector<std::string>{"{}", "{}", "{}"}));
}

// "sync" is answered only once its step on the UI thread has ended, and the lines after it wait for
// it; a pump without the step answers it as any unknown word.
TEST(QaPort, SyncIsAnsweredOnceItsStepEndedAndTheLinesBehindItWait) {
    kittest::KitApp k;
    auto [tx, rx] = base::Channel<app::QaRequest>::unbounded();
    auto started = app::QaPortListener::start(0, std::move(tx));
    ASSERT_TRUE(started.has_value()) << started.error();
    std::unique_ptr<app::QaPortListener> listener = std::move(*started);
    auto [gate_tx, gate_rx] = gui::one_shot<bool>();
    bool step_started = false;
    gui::Task<void> pump = k.t.app().foreground().spawn(app::qa_port_pump(
        std::move(rx), [](const std::string& c) -> std::optional<std::string> { return "[\"" + c + "\"]"; },
        [&step_started, gate = std::move(gate_rx)]() mutable -> gui::Task<void> {
            step_started = true;
            return [](gui::OneShot<bool> g) -> gui::Task<void> { (void)co_await g; }(std::move(gate));
        }));
    const int fd = qa_connect(listener->port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(qa_send(fd, "sync\nmap\n"));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!step_started && std::chrono::steady_clock::now() < deadline) {
        k.t.run_ui_until_idle();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(step_started);
    k.t.run_ui_until_idle();
    char byte = 0;
    EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), -1) << "nothing is answered while the step runs";
    gate_tx.send(true);
    auto lines = std::async(std::launch::async, [fd] { return qa_read_lines(fd, 2); });
    while (lines.wait_for(0s) != std::future_status::ready) {
        k.t.run_ui_until_idle();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(lines.get(), (std::vector<std::string>{R"({"synced":true})", R"(["map"])"}));
    ::close(fd);

    QaPortRig rig;
    auto plain = std::async(std::launch::async, [port = rig.port()] {
        const int c = qa_connect(port);
        qa_send(c, "sync\n");
        auto got = qa_read_lines(c, 1);
        ::close(c);
        return got;
    });
    EXPECT_EQ(rig.wait(plain), std::vector<std::string>{"{}"});
}

TEST(QaPort, ListensOnlyOnTheLoopbackAddressAndOnePortOnce) {
    QaPortRig rig;
    // Bound to 127.0.0.1 itself, not to every address: another loopback address is refused.
    EXPECT_EQ(qa_connect(rig.port(), "127.0.0.2"), -1);
    auto [tx, rx] = base::Channel<app::QaRequest>::unbounded();
    EXPECT_FALSE(app::QaPortListener::start(rig.port(), std::move(tx)).has_value())
        << "a second editor on the same port has no QA port";
}

// What a web page can send here: a simple POST whose body is a command. Its head is read as a head,
// never as commands; one from a page (an Origin, or a Host that is not this port on the loopback)
// is refused as the control API refuses it, and the body is never read.
TEST(QaPort, RequestsFromWebPagesAreRefusedAndTheirLinesNeverRun) {
    QaPortRig rig;
    const std::string here = "127.0.0.1:" + std::to_string(rig.port());
    struct Case {
        std::string head;
        std::string first;  // the start of the first line back
    };
    const std::string page_reply = R"({"status":"error","message":"Requests from web pages are not allowed."})";
    const std::string address_reply = R"({"status":"error","message":"Wrong address."})";
    const Case cases[] = {
        {"Host: evil.example\r\nOrigin: http://evil.example\r\n", "HTTP/1.1 403"},
        {"Host: evil.example\r\n", "HTTP/1.1 403"},
        {"Host: " + here + "\r\nOrigin: null\r\n", "HTTP/1.1 403"},
        {"Host: 127.0.0.1\r\n", "HTTP/1.1 403"},
        {"Content-Type: text/plain\r\n", "HTTP/1.1 403"},
        // A local program naming this port and no page is let through: its head is passed over.
        {"HOST: LOCALHOST:" + std::to_string(rig.port()) + "\r\n", core::project_to_compact_json(rig.project)},
    };
    for (const Case& c : cases) {
        auto client = std::async(std::launch::async, [port = rig.port(), &c] {
            const int fd = qa_connect(port);
            qa_send(fd, "POST / HTTP/1.1\r\n" + c.head +
                            "Content-Type: text/plain\r\nContent-Length: 9\r\n\r\nproject\r\n");
            ::shutdown(fd, SHUT_WR);
            // Everything until the port closes the connection (10 s at most).
            timeval limit{10, 0};
            (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            std::string got;
            char buf[4096];
            for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
            ::close(fd);
            return got;
        });
        const std::string got = rig.wait(client);
        EXPECT_TRUE(got.starts_with(c.first)) << c.head << got.substr(0, 80);
        if (c.first.starts_with("HTTP/")) {
            EXPECT_TRUE(
                got.ends_with("\r\n\r\n" + (c.head.find("Origin") != std::string::npos ? page_reply : address_reply)))
                << c.head << got;
            EXPECT_EQ(got.find(core::project_to_compact_json(rig.project)), std::string::npos) << c.head;
        } else {
            EXPECT_EQ(got, c.first + "\n") << c.head;
        }
    }
}

TEST(QaPort, LinesUpToTheLimitAreAnsweredLongerOnesEndTheConnection) {
    QaPortRig rig;
    struct Case {
        size_t bytes;
        const char* end;
        bool answered;
    };
    const Case cases[] = {
        {app::qa_max_line_bytes, "\n", true},
        {app::qa_max_line_bytes, "\r\n", true},
        {app::qa_max_line_bytes + 1, "\n", false},
        {1024 * 1024, "\n", false},
    };
    for (const Case& c : cases) {
        auto client = std::async(std::launch::async, [port = rig.port(), c] {
            const int fd = qa_connect(port);
            // A long run of blanks trims to the empty command; only the length matters here.
            const bool sent = qa_send(fd, std::string(c.bytes, ' ') + c.end);
            const bool answered = sent && qa_read_lines(fd, 1) == std::vector<std::string>{"{}"};
            ::close(fd);
            return answered;
        });
        EXPECT_EQ(rig.wait(client), c.answered) << c.bytes << " bytes";
    }
}

TEST(QaPort, HangingFloodingAndManyClientsNeverHoldUpTheOthers) {
    QaPortRig rig;
    // A client that sends half a line and then waits forever.
    const int hanging = qa_connect(rig.port());
    ASSERT_GE(hanging, 0);
    qa_send(hanging, "ma");
    // A client that pours a megabyte into one line, without reading.
    auto flood = std::async(std::launch::async, [port = rig.port()] {
        const int fd = qa_connect(port);
        qa_send(fd, std::string(1024 * 1024, 'x'));
        const bool closed = qa_closed_without_answer(fd);
        ::close(fd);
        return closed;
    });
    // A hundred clients at once, each asking twice.
    std::vector<std::future<bool>> many;
    std::atomic<int> ready{0};
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    for (int i = 0; i < 100; ++i) {
        many.push_back(std::async(std::launch::async, [port = rig.port(), start, &ready] {
            const int fd = qa_connect(port);
            ++ready;
            start.wait();
            const bool ok = fd >= 0 && qa_send(fd, "perf\nnothing\n") && [&] {
                auto lines = qa_read_lines(fd, 2);
                return lines.size() == 2 && lines[0].starts_with(R"({"frames":)") && lines[1] == "{}";
            }();
            if (fd >= 0) ::close(fd);
            return ok;
        }));
    }
    ASSERT_TRUE(rig.run_until([&] { return ready == 100; }));
    go.set_value();
    int answered = 0;
    for (auto& f : many) answered += rig.wait(f) ? 1 : 0;
    EXPECT_EQ(answered, 100);
    EXPECT_TRUE(rig.wait(flood)) << "the flooding client is dropped without an answer";

    // With the half line still hanging, a new client gets its answer at once.
    auto late = std::async(std::launch::async, [port = rig.port()] {
        const int fd = qa_connect(port);
        qa_send(fd, "map\n");
        auto lines = qa_read_lines(fd, 1);
        ::close(fd);
        return lines.size() == 1 && lines[0].starts_with(R"({"scale":)");
    });
    EXPECT_TRUE(rig.wait(late));
    ::close(hanging);
}

// The threads of this process, from /proc.
int thread_count() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return -1;
}

TEST(QaPort, HeldConnectionsCostNoThreadsAndThoseOverTheCapAreClosed) {
    kittest::KitApp k;
    auto [tx, rx] = base::Channel<app::QaRequest>::unbounded();
    constexpr size_t cap = 300;
    auto started = app::QaPortListener::start(0, std::move(tx), cap);
    ASSERT_TRUE(started.has_value()) << started.error();
    std::unique_ptr<app::QaPortListener> listener = std::move(*started);
    gui::Task<void> pump = k.t.app().foreground().spawn(app::qa_port_pump(
        std::move(rx), [](const std::string& c) -> std::optional<std::string> { return "[\"" + c + "\"]"; }));
    const int threads_before = thread_count();
    std::vector<int> held;
    for (size_t i = 0; i < cap; ++i) held.push_back(qa_connect(listener->port()));
    ASSERT_EQ(std::count(held.begin(), held.end(), -1), 0);
    // One more than the cap is closed without an answer.
    auto over = std::async(std::launch::async, [port = listener->port()] {
        const int fd = qa_connect(port);
        qa_send(fd, "map\n");
        const bool closed = qa_closed_without_answer(fd);
        ::close(fd);
        return closed;
    });
    EXPECT_TRUE(over.get());
    EXPECT_LE(thread_count(), threads_before + 1) << "connections are served without threads of their own";
    // Every held connection still answers, the last ones first.
    auto ask_all = std::async(std::launch::async, [&held] {
        int answered = 0;
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            const std::string id = std::to_string(it - held.rbegin());
            if (qa_send(*it, id + "\n") && qa_read_lines(*it, 1) == std::vector<std::string>{"[\"" + id + "\"]"})
                ++answered;
        }
        return answered;
    });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (ask_all.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
        k.t.run_ui_until_idle();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(ask_all.get(), static_cast<int>(cap));
    // With one closed, a new client is served again.
    ::close(held.back());
    held.pop_back();
    auto again = std::async(std::launch::async, [port = listener->port()] {
        // The server may see the new client before the closed one: then it tries again.
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 100 && lines.empty(); ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(20ms);
            const int fd = qa_connect(port);
            qa_send(fd, "x\n");
            lines = qa_read_lines(fd, 1);
            ::close(fd);
        }
        return lines;
    });
    while (again.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
        k.t.run_ui_until_idle();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(again.get(), std::vector<std::string>{"[\"x\"]"});
    for (int fd : held) ::close(fd);
}

TEST(QaPort, ConnectionsEndWhenThePumpEnds) {
    QaPortRig rig;
    const int fd = qa_connect(rig.port());
    ASSERT_GE(fd, 0);
    rig.pump = {};  // the root view went away with its tasks
    qa_send(fd, "map\n");
    EXPECT_TRUE(qa_closed_without_answer(fd));
    ::close(fd);
}

TEST(QaPort, StartsWithTheSwitchOnAPortTheSystemChooses) {
    // The tests run with VEXEL_QA_PORT=0.
    kittest::KitApp k;
    auto tasks =
        app::start_qa_port(k.t.app(), gui::WindowHandle{},
                           [](const std::string& c) -> std::optional<std::string> { return "[\"" + c + "\"]"; });
    ASSERT_TRUE(tasks.has_value());
    ASSERT_NE(tasks->listener, nullptr);
    auto client = std::async(std::launch::async, [port = tasks->listener->port()] {
        const int fd = qa_connect(port);
        qa_send(fd, "hello\n");
        auto lines = qa_read_lines(fd, 1);
        ::close(fd);
        return lines;
    });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (client.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
        k.t.run_ui_until_idle();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(client.get(), std::vector<std::string>{"[\"hello\"]"});
}

TEST(QaStallWatch, RecordsBusyStretchesOfTheUiThreadAndNeverWakesAnIdleOne) {
    kittest::KitApp k;
    k.t.run_until_parked();
    (void)app::qa_take_perf();
    gui::Subscription watch = app::watch_stalls(k.t.app());
    // Nothing happens: the watch sets no timer, and a long quiet stretch is no stall.
    const std::optional<gui::Instant> wake = k.t.app().next_wake();
    k.t.advance_clock(2s);
    EXPECT_EQ(k.t.app().next_wake(), wake) << "the watch must not wake the UI thread";
    app::QaPerfCounters p = app::qa_take_perf();
    EXPECT_EQ(p.stall_worst_ms, 0.0);
    // Work that holds the UI thread for 150 ms is one stall of 150 ms; short work is none.
    k.t.app().foreground().post([&] { k.t.platform().set_now(k.t.now() + 150ms); });
    k.t.app().foreground().post([&] { k.t.platform().set_now(k.t.now() + 8ms); });
    k.t.run_until_parked();
    p = app::qa_take_perf();
    EXPECT_GE(p.stall_worst_ms, 150.0);
    EXPECT_EQ(p.stalls, 1u);
    k.t.app().foreground().post([&] { k.t.platform().set_now(k.t.now() + 30ms); });
    k.t.run_until_parked();
    p = app::qa_take_perf();
    EXPECT_DOUBLE_EQ(p.stall_worst_ms, 30.0);
    EXPECT_EQ(p.stalls, 0u);
    // Dropped, it records nothing more.
    watch = {};
    k.t.app().foreground().post([&] { k.t.platform().set_now(k.t.now() + 200ms); });
    k.t.run_until_parked();
    EXPECT_EQ(app::qa_take_perf().stalls, 0u);
}

}  // namespace
