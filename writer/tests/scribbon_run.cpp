/*
 * Runs child processes for the tests and moves text through their pipes. A whole run writes its
 * input from a second thread while the caller drains both outputs, whereas a serve session
 * alternates between sending a line and reading an answer. SIGPIPE is ignored before each start,
 * so writing to a child that has already ended gives an error instead of killing the test process.
 * A failed start is recorded as a test failure and the code carries on.
 */
#include "writer/tests/scribbon_run.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace writer::testing {

namespace {

// A pipe may take only part of the text, so writing resumes at `done`. Errors other than an
// interruption end it silently: a child may rightly stop before reading all its input, and the
// test judges its output and exit code.
void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Reads both pipes until both end.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open = (out_fd >= 0) + (err_fd >= 0);
    if (out_fd < 0) fds[0].fd = -1;
    if (err_fd < 0) fds[1].fd = -1;
    char buf[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up also leads to a read, since bytes may still wait in the pipe after the
            // other side closed it. Only a read of 0 or a real error ends that pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) (i == 0 ? out : err).append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors. Left in place, a closed pipe would be reported
                // at once on every round.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

const std::string& test_model() {
    // The initializer runs once per process, so a failure is reported once and later calls return
    // the same path.
    static const std::string path = [] {
        const std::string model = WRITER_TEST_MODEL;
        if (!std::filesystem::exists(model)) {
            // Several test processes may get here at once: the script writes a temporary file and
            // renames it into place.
            ::signal(SIGPIPE, SIG_IGN);
            auto child = platform::ChildProcess::spawn(
                "/usr/bin/env", {"env", "PYTHONPATH=" WRITER_GGUF_PY, "/usr/bin/python3", WRITER_MODEL_SCRIPT, model});
            if (!child) ADD_FAILURE() << child.error();
            else if (child->wait().exit_status != 0) ADD_FAILURE() << "the test model script failed";
        }
        return model;
    }();
    return path;
}

RunResult run_scribbon(const std::vector<std::string>& args, const std::string& input) {
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> argv{"scribbon"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r;
    auto child = platform::ChildProcess::spawn(SCRIBBON_PATH, argv, {true, true, true});
    if (!child) {
        ADD_FAILURE() << child.error();
        return r;
    }
    const int in = child->release_stdin();
    // Writing here and draining below must overlap: with large input and output, each process
    // could otherwise wait forever on a full pipe. `input` is held by reference, so the join has
    // to come before the return.
    std::thread feeder([in, &input] {
        write_all(in, input);
        ::close(in);
    });
    drain(child->stdout_fd(), child->stderr_fd(), r.out, r.err);
    feeder.join();
    r.exit_code = child->wait().exit_status;
    return r;
}

ServeSession::ServeSession(const std::vector<std::string>& extra_args) {
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> argv{"scribbon", "--serve", "--threads", "1"};
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    argv.push_back(test_model());
    auto child = platform::ChildProcess::spawn(SCRIBBON_PATH, argv, {true, true, true});
    if (!child) {
        ADD_FAILURE() << child.error();
        return;
    }
    child_ = std::move(*child);
}

ServeSession::~ServeSession() {
    child_.terminate();
    (void)child_.wait();
}

// The line feed is added here; one inside `line` would split it into two requests.
void ServeSession::send(const std::string& line) { write_all(child_.stdin_fd(), line + "\n"); }

std::optional<std::string> ServeSession::read_line() {
    while (true) {
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        char buf[4096];
        const ssize_t n = ::read(child_.stdout_fd(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // An unfinished last line is not returned but stays in buffer_, from where finish hands it
        // on.
        if (n <= 0) return std::nullopt;
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

std::string ServeSession::read_answer() {
    std::string out;
    bool first = true;
    while (auto line = read_line()) {
        // The flag keeps a leading empty line: "" and then "<<<END>>>" give "\n<<<END>>>". Testing
        // `out` for emptiness instead would lose that line feed.
        if (!first) out += '\n';
        first = false;
        out += *line;
        if (*line == "<<<END>>>") break;
    }
    return out;
}

RunResult ServeSession::finish() {
    RunResult r;
    ::close(child_.release_stdin());
    // Bytes already read but not yet returned as lines come first, or they would be missing from
    // the result.
    r.out = buffer_;
    drain(child_.stdout_fd(), child_.stderr_fd(), r.out, r.err);
    r.exit_code = child_.wait().exit_status;
    return r;
}

}  // namespace writer::testing
