#pragma once
// The calling process's peak resident memory, as the benchmarks that report memory read it.
#include <cstdio>

namespace benchsupport {

// VmHWM of /proc/self/status in MB; 0 where it cannot be read.
inline double peak_memory_mb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

}  // namespace benchsupport
