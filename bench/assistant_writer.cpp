// The assistant's writer client on scribbon with the tiny test model: the time to the first answer of
// a cold start (start the process, load the model, answer) against the time of one answer of the
// warm client kept in its slot. Prints both (median of several runs) and their ratio (cold / warm).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/vexel/writer/writer_client.hpp"
#include "core/chat.hpp"
#include "platform/child_process.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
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
    // The tiny byte-vocabulary model has no room for the assistant's whole instructions in the
    // assistant's 2,048-token context: a short request of the same shape stands in.
    core::JsonObject request;
    request.set("system", core::chat_model_instructions().substr(0, 600));
    request.set("user", "make it 2x faster");
    request.set("max_tokens", 8);
    request.set("greedy", true);
    constexpr int runs = 5;
    std::vector<double> cold, warm;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        auto writer = app::writer_command_line(SCRIBBON_PATH, WRITER_TEST_MODEL);  // a cold start
        auto first = writer ? app::ask_assistant_writer(**writer, request) : std::unexpected(writer.error());
        const auto t1 = Clock::now();
        auto again = writer ? app::ask_assistant_writer(**writer, request) : std::unexpected(writer.error());
        const auto t2 = Clock::now();
        if (!first || !again) {
            std::fprintf(stderr, "the writer failed: %s\n", (!first ? first.error() : again.error()).c_str());
            return 1;
        }
        cold.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        warm.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double c = median(cold), w = median(warm);
    std::printf("cold start to first answer: %.1f ms\nwarm client answer: %.1f ms\nratio cold / warm: %.2fx\n", c, w,
                c / w);
    return 0;
}
