/*
 * Decides once per process whether HEVC export works, by running a caller's test export into a
 * temporary file, and keeps optional export timing counters. The first caller of
 * hevc_encoder_found probes under a lock while others wait; false is remembered too, so nothing
 * retries it. hevc_probe_result only reads that answer and never starts a probe.
 */
#include "media/ffmpeg_resources.hpp"

#include "base/exception_text.hpp"
#include "base/thread_failure.hpp"
#include "media/ffmpeg.hpp"

#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

namespace media {

namespace {

std::mutex g_hevc_lock;
std::optional<bool> g_hevc_answer;
std::atomic<bool> g_hevc_known{false};

}  // namespace

std::unique_ptr<ExportTimingCounters> read_export_timing_switch() {
    // Presence alone counts: an empty value or "0" also turns timing on.
    if (std::getenv("VEXEL_EXPORT_TIMING") == nullptr) return nullptr;
    return std::make_unique<ExportTimingCounters>();
}

ExportTimingCounters* export_timing() {
    static const std::unique_ptr<ExportTimingCounters> cell = read_export_timing_switch();
    return cell.get();
}

bool probe_hevc_export(const HevcTestExport& test_export, std::span<const std::string_view> encoder_names) {
    if (!ffmpeg_init_once()) return false;
    bool known = false;
    for (std::string_view name : encoder_names) {
        if (avcodec_find_encoder_by_name(std::string(name).c_str()) != nullptr) {
            known = true;
            break;
        }
    }
    if (!known || !test_export) return false;
    // A unique name made by the system: a fixed name in the shared temp folder could be
    // pre-created or raced by another user.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    std::string pattern = (dir / "vexel-hevc-check-XXXXXX.mp4").string();
    // The 4 is the length of ".mp4", which mkstemps must leave alone; it writes the chosen name
    // into pattern, so the path is built only afterwards.
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return false;
    ::close(fd);
    const std::filesystem::path out(pattern);
    bool ok = false;
    try {
        ok = test_export(out);
    } catch (...) {
        // HEVC is then offered as missing; the log keeps why.
        base::tell_current_thread_failure("the HEVC test export failed: " + base::current_exception_text());
        ok = false;
    }
    std::filesystem::remove(out, ec);
    return ok;
}

bool hevc_encoder_found(const HevcTestExport& test_export) {
    // Acquire pairs with the release store below: seeing true guarantees the answer is written,
    // and it never changes again, so no lock is needed.
    if (g_hevc_known.load(std::memory_order_acquire)) return *g_hevc_answer;
    std::lock_guard lock(g_hevc_lock);
    if (!g_hevc_answer) {
        g_hevc_answer = probe_hevc_export(test_export);
        g_hevc_known.store(true, std::memory_order_release);
    }
    return *g_hevc_answer;
}

std::optional<bool> hevc_probe_result() {
    if (!g_hevc_known.load(std::memory_order_acquire)) return std::nullopt;
    return g_hevc_answer;
}

}  // namespace media
