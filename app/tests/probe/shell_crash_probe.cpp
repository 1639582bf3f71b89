// A small program for the start-up tests: it starts like the editor, then breaks a check on a named
// worker thread. "caught": the job catches its failure and the program goes on to log one more line
// and exit 0. "escaped": the failure leaves the thread, which ends that thread only; the program logs
// it and goes on the same way.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/app_log.hpp"
#include "app/shell/start_up.hpp"
#include "base/thread.hpp"

int main(int argc, char** argv) {
    const std::string_view how = argc > 1 ? argv[1] : "caught";
    const std::vector<std::string> args;
    (void)app::start_editor(args);
    auto worker = base::spawn_named("export-writer", [how] {
        if (how == "escaped") throw std::runtime_error("the writer lost its frames");
        try {
            app::panic("the writer lost frame 12");
        } catch (const app::FailureError&) {
            // The job ends here; the thread and the program go on.
        }
    });
    if (!worker) return 3;
    worker->join();
    app::write_app_log("still running");
    return 0;
}
