// Two ratios for the posts feature.
// 1. The writer model's SHA-256 check (1 MiB chunks) of a 2 GiB file against `sha256sum` on the same
//    file. The file is sparse, so it takes no disk space; pass a size in MiB to change it.
// 2. The one-shot reader (cut at the end marker, partial texts handed on) over a 50 MB answer
//    streamed by a child process, against reading the same child's pipe into nothing.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/vexel/writer/writer_batch.hpp"
#include "app/vexel/writer/writer_models.hpp"
#include "captions/model.hpp"
#include "platform/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

fs::path scratch(const std::string& name) {
    return fs::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::atol(argv[1]) : 2048;
    const fs::path big = scratch("model.gguf");
    {
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(mib) * 1048576) != 0) {
            std::fprintf(stderr, "couldn't make the test file\n");
            return 1;
        }
        ::close(fd);
    }
    auto t0 = Clock::now();
    const auto hex = captions::file_sha256_hex(big);
    const double ours = seconds_since(t0);
    t0 = Clock::now();
    auto tool = platform::ChildProcess::spawn("/usr/bin/sha256sum", {"sha256sum", big.string()});
    if (tool) (void)tool->wait();
    const double reference = seconds_since(t0);
    const bool same = hex && app::file_sha256_matches(big, *hex);
    fs::remove(big);
    if (!hex || !tool || !same) {
        std::fprintf(stderr, "the checks failed\n");
        return 1;
    }
    std::printf("SHA-256 of %ld MiB: %.2f s, sha256sum: %.2f s, ratio ours / sha256sum: %.2fx\n", mib, ours, reference,
                ours / reference);

    const fs::path writer = scratch("writer.sh");
    {
        std::FILE* f = std::fopen(writer.c_str(), "w");
        std::fputs("#!/bin/sh\ncat >/dev/null\nhead -c 50000000 /dev/zero | tr '\\000' a\nprintf '\\n<<<END>>>\\n'\n",
                   f);
        std::fclose(f);
        fs::permissions(writer, fs::perms::owner_all);
    }
    std::vector<app::KeyedRequest> requests{{0, core::JsonValue(core::JsonObject{})}};
    std::size_t last = 0;
    app::BatchCallbacks callbacks;
    callbacks.deliver = [&](std::uint64_t, std::string_view text, bool) { last = text.size(); };
    t0 = Clock::now();
    const auto ran = app::run_writer_batch(writer, "model", requests, app::ChildSlot(), callbacks);
    const double reader = seconds_since(t0);

    platform::ChildOptions options;
    options.pipe_stdout = true;
    t0 = Clock::now();
    auto plain = platform::ChildProcess::spawn(writer, {writer.string()}, options);
    std::size_t total = 0;
    if (plain) {
        std::string buffer(65536, '\0');
        for (ssize_t n; (n = ::read(plain->stdout_fd(), buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::size_t>(n);
        (void)plain->wait();
    }
    const double pipe = seconds_since(t0);
    fs::remove(writer);
    if (!ran || last < 50000000 || total < 50000000) {
        std::fprintf(stderr, "the runs failed\n");
        return 1;
    }
    std::printf("one-shot reader, 50 MB answer: %.2f s, the pipe into nothing: %.2f s, ratio: %.2fx\n", reader, pipe,
                reader / pipe);
    return 0;
}
