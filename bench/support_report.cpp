// The problem report's technical details (last crash entry from the end of crash.log, the last 200
// lines of app.log, both scrubbed of paths) from a 10 MB app.log and a 1 MB crash.log full of paths,
// against reading the same two files whole once, in one process. Prints both medians and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/shell/app_log.hpp"
#include "app/shell/feedback_diagnostics.hpp"
#include "app/shell/support_report.hpp"
#include "core/forms/settings_docs.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Taking the vector by value lets the sort leave the caller's run order alone. It needs at least
// one value; with the 15 runs below it returns index 7, the eighth smallest.
double median(std::vector<double> v) {
    std::ranges::sort(v);
    return v[v.size() / 2];
}

}  // namespace

int main() {
    // The process id keeps two benches running at once out of each other's folder.
    const fs::path work = fs::temp_directory_path() / ("korvane-support-bench-" + std::to_string(::getpid()));
    // Only text: these folders are never created, but the same two strings go into the log lines
    // and later to build_diagnostics.
    const std::string home = "/home/bench-user";
    const std::string data = home + "/.local/share/korvane";
    fs::create_directories(work);
    {
        // The streams live in this inner block so that both are flushed and closed before the
        // first timed read.
        std::ofstream log(work / "app.log", std::ios::binary);
        // n counts bytes and i lines, so the file ends with the first whole line that reaches
        // 10,000,000 bytes.
        for (std::size_t n = 0, i = 0; n < 10'000'000; ++i) {
            const std::string line = "2026-01-02T10:00:00Z imported " + home + "/Videos/Summer trip/clip " +
                                     std::to_string(i) + ".mp4 into " + data + "/Projects/p1.json\n";
            log << line;
            n += line.size();
        }
        std::ofstream crash(work / "crash.log", std::ios::binary);
        for (std::size_t n = 0, i = 0; n < 1'000'000; ++i) {
            std::string stack;
            for (int f = 0; f < 30; ++f) stack += "  " + std::to_string(f) + ": /opt/korvane/bin/korvane(+0x1f00)\n";
            // i % 9 + 1 stays within 1 to 9, so the day keeps two digits: entry 8 gets 2026-01-09
            // and entry 9 starts again at 2026-01-01.
            const std::string entry = app::crash_entry_text(
                "2026-01-0" + std::to_string(i % 9 + 1),
                app::Failure{"/build/app/vexel/export/export.cpp", 41, 7, "could not open " + home + "/a b.mp4"},
                stack);
            crash << entry;
            n += entry.size();
        }
    }
    const int runs = 15;
    std::vector<double> report_ms, read_ms;
    // Adding up the sizes and printing the total keeps the timed results in use.
    std::size_t sink = 0;
    for (int r = 0; r < runs; ++r) {
        auto t0 = Clock::now();
        app::DiagnosticsSources s;
        s.summary_text = "App: Korvane 1.3.1\nSystem: Linux\n";
        if (auto crash = app::read_file_tail((work / "crash.log").string(), app::kCrashLogTailBytes))
            if (auto entry = app::last_crash_entry(*crash)) s.last_crash = entry->body;
        s.log_tail = app::read_file_tail((work / "app.log").string(), app::kAppLogTailBytes);
        const std::string text = app::build_diagnostics(s, home, data);
        sink += text.size();
        report_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());

        // The clock restarts within the same run, so a slow spell of the machine tends to touch
        // both measurements.
        t0 = Clock::now();
        sink += core::read_file_bytes(work / "app.log")->size();
        sink += core::read_file_bytes(work / "crash.log")->size();
        read_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // With an error code, a failed removal does not throw and the figures are still printed.
    std::error_code ec;
    fs::remove_all(work, ec);
    const double report = median(report_ms), read = median(read_ms);
    // A ratio under 1 means the report was quicker: 0.5 ms against 5 ms prints 0.100.
    std::printf("support report: %.3f ms; reading both files whole: %.3f ms; ratio %.3f (%zu)\n", report, read,
                report / read, sink);
    return 0;
}
