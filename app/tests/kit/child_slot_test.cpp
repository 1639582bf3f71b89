#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <future>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/vexel/kit/child_slot.hpp"
#include "app/tests/probes.hpp"

namespace child_slot_test {
namespace {

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

platform::ChildProcess start(const std::vector<std::string>& args, platform::ChildOptions options = {}) {
    auto child = platform::ChildProcess::spawn(args[0], args, options);
    EXPECT_TRUE(child.has_value()) << (child ? "" : child.error());
    return std::move(*child);
}

TEST(ChildSlot, StopEndsTheProcessAndReleasesAReaderBlockedOnItsOutput) {
    // "cat" with both pipes waits for input forever: a job reading its output is blocked.
    platform::ChildProcess cat = start({"/bin/cat"}, {.pipe_stdin = true, .pipe_stdout = true});
    const pid_t pid = cat.pid();
    const int out = cat.release_stdout();
    app::ChildSlot slot;
    slot.put(std::move(cat));
    auto reader = std::async(std::launch::async, [out] {
        char c = 0;
        const ssize_t n = ::read(out, &c, 1);
        ::close(out);
        return n;
    });

    const app::ChildSlot stop_side = slot;  // the window's Stop holds another reference
    stop_child_process(stop_side);
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);  // end of output, not an error
    EXPECT_FALSE(app::TestProbe::holds_process(slot));
    errno = 0;
    EXPECT_FALSE(alive(pid));  // reaped, not a zombie
    EXPECT_EQ(errno, ESRCH);

    stop_child_process(slot);  // already stopped: returns at once
}

TEST(ChildSlot, TwoStoppersAtOnceEndTheProcessOnce) {
    app::ChildSlot slot;
    slot.put(start({"/bin/sleep", "30"}));
    std::vector<std::thread> stoppers;
    for (int i = 0; i < 4; ++i) stoppers.emplace_back([slot] { stop_child_process(slot); });
    for (std::thread& t : stoppers) t.join();
    EXPECT_FALSE(app::TestProbe::holds_process(slot));
}

TEST(ChildSlot, PuttingASecondProcessLeavesTheFirstRunning) {
    app::ChildSlot slot;
    platform::ChildProcess first = start({"/bin/sleep", "30"});
    const pid_t first_pid = first.pid();
    slot.put(std::move(first));
    slot.put(start({"/bin/sleep", "30"}));
    EXPECT_TRUE(alive(first_pid));
    ::kill(first_pid, SIGKILL);  // the runner's own wait would end it; here the test cleans up
    stop_child_process(slot);
    EXPECT_FALSE(app::TestProbe::holds_process(slot));
}

TEST(ChildProcess, AProgramThatCannotStartIsASentence) {
    auto child = platform::ChildProcess::spawn("/nonexistent/scribbon", {"scribbon"});
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error().rfind("scribbon could not be started: ", 0), 0u) << child.error();
}

}  // namespace
}  // namespace child_slot_test
