// Child processes: extra environment variables on top of ours, and the error pipe handed over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace platform
