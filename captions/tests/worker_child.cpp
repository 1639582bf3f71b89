// The captions worker as the tests start it: the program's own "--captions-worker" switch, plus
// a few ways to misbehave that only a test asks for (KORVANE_TEST_CHILD).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/resource.h>
#include <unistd.h>

#include "captions/worker.hpp"

int main(int argc, char** argv) {
    if (const char* mode = std::getenv("KORVANE_TEST_CHILD")) {
        const rlimit no_core{0, 0};  // the crashes below are on purpose: no core files
        (void)::setrlimit(RLIMIT_CORE, &no_core);
        const std::string_view m(mode);
        if (m == "silent-crash") std::abort();
        if (m == "line-then-crash") {
            std::fputs("{\"progress\":{\"done\":0,\"total\":2,\"words\":[]}}\n", stdout);
            std::fflush(stdout);
            std::abort();
        }
        if (m == "noisy-crash") {
            // First 5,000 bytes of text on the error output, then (on the retry) bytes that are not
            // UTF-8; each time a line with one word, then a crash.
            if (std::getenv("VEXEL_NO_GPU") == nullptr) {
                const std::string text(5000, 'e');
                (void)!::write(2, text.data(), text.size());
            } else {
                (void)!::write(2, "bad \xff\xfe", 6);
            }
            std::fputs("{\"progress\":{\"done\":1,\"total\":2,\"part\":[0,16000],\"words\":[[\"hi\",0.5,0.75]]}}\n",
                       stdout);
            std::fflush(stdout);
            std::abort();
        }
        if (m == "hang") {
            // Leaves a mark that it is running (for a test that closes while it is), then hangs.
            if (const char* mark = std::getenv("KORVANE_TEST_CHILD_MARK")) {
                if (std::FILE* f = std::fopen(mark, "w")) std::fclose(f);
            }
            for (;;) ::pause();
        }
    }
    if (argc == 2 && std::string_view(argv[1]) == captions::worker_switch) return captions::captions_worker_main();
    return 64;
}
