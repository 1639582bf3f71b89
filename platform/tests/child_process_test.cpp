// Child processes: extra environment variables on top of ours, the error pipe handed over, and a
// child let go while running is reaped by a named thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/child_process.hpp"

namespace platform {
namespace {

std::string read_fd(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
}

TEST(ChildProcess, SetsExtraVariablesAndHandsOverTheErrorPipe) {
    setenv("KORVANE_CHILD_KEPT", "ours", 1);
    setenv("KORVANE_CHILD_REPLACED", "old", 1);
    ChildOptions options;
    options.pipe_stdout = true;
    options.pipe_stderr = true;
    options.set_env = {{"KORVANE_CHILD_REPLACED", "new"}, {"KORVANE_CHILD_ADDED", "a b"}};
    auto child = ChildProcess::spawn("/usr/bin/env", {"env"}, options);
    ASSERT_TRUE(child) << child.error();
    const int err = child->release_stderr();
    EXPECT_EQ(child->stderr_fd(), -1);
    const std::string env = "\n" + read_fd(child->release_stdout());  // every line starts after a line end
    EXPECT_EQ(read_fd(err), "");
    EXPECT_EQ(child->wait().exit_status, 0);
    EXPECT_NE(env.find("\nKORVANE_CHILD_KEPT=ours\n"), std::string::npos);
    EXPECT_NE(env.find("\nKORVANE_CHILD_REPLACED=new\n"), std::string::npos);
    EXPECT_EQ(env.find("KORVANE_CHILD_REPLACED=old"), std::string::npos);
    EXPECT_NE(env.find("\nKORVANE_CHILD_ADDED=a b\n"), std::string::npos);
}

std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        std::getline(in, name);
        names.push_back(name);
    }
    return names;
}

bool process_gone(pid_t pid) { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }

TEST(ChildProcess, ALetGoChildIsReapedByTheNamedReaper) {
    std::string main_name;
    std::getline(std::ifstream("/proc/self/comm"), main_name);
    // Threads that are not ours may carry the main thread's name: ThreadSanitizer starts its own
    // with the first thread made, so one is made and joined before counting.
    std::thread([] {}).join();
    const std::vector<std::string> before = thread_names();
    const auto unnamed_before = std::count(before.begin(), before.end(), main_name);
    pid_t pid = -1;
    {
        auto child = ChildProcess::spawn("/bin/sleep", {"sleep", "60"});
        ASSERT_TRUE(child) << child.error();
        pid = child->pid();
    }  // dropped while it runs
    // No thread is added under the main one's name; the reaper, once it has named itself, is there.
    std::vector<std::string> names = thread_names();
    const auto named_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::count(names.begin(), names.end(), "child-reaper") == 0 && std::chrono::steady_clock::now() < named_by) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        names = thread_names();
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), main_name), unnamed_before)
        << "an unnamed thread waits for the child";
    EXPECT_EQ(std::count(names.begin(), names.end(), "child-reaper"), 1);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    // Reaped, not left a zombie (a zombie keeps its /proc entry).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!process_gone(pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(process_gone(pid));
}

}  // namespace
}  // namespace platform
