// Prompt speed of scribbon with prefix reuse: the assistant's grammar request cut to about 1,800
// prompt tokens on the tiny byte-vocabulary model, sent twice to one serve process. Prints the
// tokens per second of both and their ratio (second / first).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include <unistd.h>

#include "core/chat.hpp"
#include "core/json.hpp"
#include "platform/child_process.hpp"

namespace {

std::string read_until(int fd, std::string& buffer, const std::string& mark) {
    char buf[4096];
    while (buffer.find(mark) == std::string::npos) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        buffer.append(buf, static_cast<std::size_t>(n));
    }
    const auto at = buffer.find(mark);
    if (at == std::string::npos) return std::exchange(buffer, {});
    std::string out = buffer.substr(0, at + mark.size());
    buffer.erase(0, at + mark.size());
    return out;
}

}  // namespace

int main() {
    if (!std::filesystem::exists(WRITER_TEST_MODEL)) {
        auto gen = platform::ChildProcess::spawn(
            "/usr/bin/env",
            {"env", "PYTHONPATH=" WRITER_GGUF_PY, "/usr/bin/python3", WRITER_MODEL_SCRIPT, WRITER_TEST_MODEL});
        if (!gen || gen->wait().exit_status != 0) {
            std::fprintf(stderr, "couldn't make the test model\n");
            return 1;
        }
    }
    // One token a byte (a blank takes three): about 1,330 bytes of the instructions, the request and the
    // chat markers make ~1,800 tokens.
    core::JsonObject request = core::chat_model_prompt("make it 2x faster and add a glitch transition");
    const std::string& full = core::chat_model_instructions();
    request.set("system", full.substr(0, full.rfind('\n', 1330) + 1));
    request.set("max_tokens", 0);  // prompt evaluation only
    const std::string line = core::json_to_string(request, core::JsonStyle::compact) + "\n";

    ::setenv("WRITER_TIMING", "", 1);
    ::setenv("WRITER_PROMPT_COUNT", "", 1);
    auto child = platform::ChildProcess::spawn(
        SCRIBBON_PATH, {"scribbon", "--serve", "--ctx", "4096", "--threads", "1", WRITER_TEST_MODEL},
        {true, true, true});
    if (!child) {
        std::fprintf(stderr, "%s\n", child.error().c_str());
        return 1;
    }
    std::string out, err;
    read_until(child->stdout_fd(), out, "<<<READY>>>\n");
    double rate[2] = {0, 0};
    int tokens = 0;
    for (int round = 0; round < 2; ++round) {
        (void)!::write(child->stdin_fd(), line.data(), line.size());
        read_until(child->stdout_fd(), out, "<<<END>>>\n");
        const std::string timing = read_until(child->stderr_fd(), err, " ms\n");
        std::smatch m;
        if (!std::regex_search(timing, m, std::regex("decoded (\\d+) prompt tokens\ntook (\\d+) ms"))) {
            std::fprintf(stderr, "unexpected timing output: %s\n", timing.c_str());
            return 1;
        }
        if (round == 0) tokens = std::stoi(m[1]);
        const double ms = std::max(1, std::stoi(m[2]));
        rate[round] = tokens / (ms / 1000.0);  // prompt tokens made ready per second
        std::printf("request %d: %d tokens decoded, %s ms, %.0f prompt tokens/s\n", round + 1, std::stoi(m[1]),
                    m[2].str().c_str(), rate[round]);
    }
    std::printf("ratio (second / first): %.1f\n", rate[1] / rate[0]);
    child->terminate();
    (void)child->wait();
    return 0;
}
