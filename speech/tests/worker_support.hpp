#pragma once
// Runs a program as a real child process with bytes on its standard input, and gives back its
// whole standard output and how it ended.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/child_process.hpp"

namespace speech_test {

struct ChildRun {
    std::string out;
    platform::ChildExit exit;
};

inline ChildRun run_child(const std::string& program, const std::vector<std::string>& args, std::string input) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that quits early closes its input
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = platform::ChildProcess::spawn(program, argv, {.pipe_stdin = true, .pipe_stdout = true});
    EXPECT_TRUE(child) << (child ? "" : child.error());
    if (!child) return {};
    const int in = child->release_stdin();
    std::thread writer([in, input = std::move(input)] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = ::write(in, input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(in);
    });
    ChildRun run;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(child->stdout_fd(), buf, sizeof buf);
        if (n <= 0) break;
        run.out.append(buf, static_cast<std::size_t>(n));
    }
    writer.join();
    run.exit = child->wait();
    return run;
}

inline ChildRun run_worker(const std::vector<std::string>& args, std::string input) {
    std::vector<std::string> all{"--voice-worker"};
    all.insert(all.end(), args.begin(), args.end());
    return run_child(KORVANE_TEST_WORKER, all, std::move(input));
}

}  // namespace speech_test
