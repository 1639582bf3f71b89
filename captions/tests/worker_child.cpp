// The captions worker as the tests start it: the program's own "--captions-worker" switch, plus
// a few ways to misbehave that only a test asks for (KORVANE_TEST_CHILD).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

#include "captions/worker.hpp"

int main(int argc, char** argv) {
    if (const char* mode = std::getenv("KORVANE_TEST_CHILD")) {
        const std::string_view m(mode);
        if (m == "silent-crash") std::abort();
        if (m == "line-then-crash") {
            std::fputs("{\"progress\":{\"done\":0,\"total\":2,\"words\":[]}}\n", stdout);
            std::fflush(stdout);
            std::abort();
        }
        if (m == "noisy-stderr") {
            // 5,000 bytes of text and then bytes that are not UTF-8, then a clean end.
            std::string text(5000, 'e');
            (void)!::write(2, text.data(), text.size());
            (void)!::write(2, "\xff\xfe", 2);
            std::fputs("{\"done\":true}\n", stdout);
            return 0;
        }
        if (m == "hang") {
            for (;;) ::pause();
        }
    }
    if (argc == 2 && std::string_view(argv[1]) == captions::worker_switch) return captions::captions_worker_main();
    return 64;
}
