#pragma once
// Helpers of the shell tests: a private temporary folder, environment variables set for one test,
// whole-file reads and writes, and running the real korvane program.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/child_process.hpp"

namespace shell_test {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-shell-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Sets (or with none, unsets) variables for the life of the guard, then puts the old values back.
class EnvGuard {
public:
    EnvGuard(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
        for (const auto& [name, value] : vars) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One variable set for the life of the guard, then put back as it was (a variable the test program
// set for every test stays set for the tests after).
class EnvVar : public EnvGuard {
public:
    EnvVar(const char* name, const std::string& value) : EnvGuard{{name, std::optional<std::string>(value)}} {}
};

inline std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct RunResult {
    int exit_status = -1;
    int signal = 0;
    std::string err;
};

// Runs a program with `args` in the current environment, standard error captured.
inline RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = platform::ChildProcess::spawn(program, argv, {.pipe_stderr = true});
    EXPECT_TRUE(child.has_value()) << (child ? "" : child.error());
    if (!child) return {};
    RunResult r;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(child->stderr_fd(), buf, sizeof buf);
        if (n > 0) {
            r.err.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    const platform::ChildExit exit = child->wait();
    r.exit_status = exit.exit_status;
    r.signal = exit.signal;
    return r;
}

inline RunResult run_korvane(const std::vector<std::string>& args) { return run_program(KORVANE_EXE, args); }

}  // namespace shell_test
