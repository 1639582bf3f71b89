/*
 * Finds a whisper.cpp shared library at run time, opens it and turns its exported functions into a
 * table of typed pointers. The search, the binding, the silencing of logs and the question about a
 * graphics device run in that order, once, on the first call to whisper(). The outcome, table or
 * error sentence, is kept for the life of the process and given to later callers. A report
 * function hears of it only if it was set before that first call.
 */
#include "captions/engine.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <ggml-backend.h>

namespace captions::engine {

namespace engine_detail {

// An empty function rather than null, because a null callback makes ggml and whisper go back to
// their default logging.
void discard_log(ggml_log_level, const char*, void*) {}

// An empty error means the table is complete. When error is set, some pointers may be null, so api
// must not be used.
struct Opened {
    WhisperApi api{};
    std::string error;
};

// The type comes from the field being filled, while dlsym matches by name alone: the header and
// the library must agree on each signature.
template <typename F>
bool bind(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(::dlsym(handle, name));
    return out != nullptr;
}

Opened open_library() {
    Opened o;
    std::vector<std::string> candidates;
    // A non-empty variable is the only candidate, with no fallback to the others; an empty one
    // counts as unset.
    if (const char* env = std::getenv("VEXEL_WHISPER_LIB"); env && *env) {
        candidates.emplace_back(env);
    } else {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) candidates.push_back((exe.parent_path() / "whisper.node").string());
#ifdef KORVANE_WHISPER_LIB
        candidates.emplace_back(KORVANE_WHISPER_LIB);
#endif
    }
    void* h = nullptr;
    for (const std::string& c : candidates) {
        // The first candidate that opens ends the search, even if its symbols turn out unusable
        // below.
        if ((h = ::dlopen(c.c_str(), RTLD_LAZY | RTLD_LOCAL)) != nullptr) {
            o.api.library = c;
            break;
        }
    }
    if (!h) {
        o.error = "The speech engine (whisper.cpp) could not be opened.";
        return o;
    }
    WhisperApi& a = o.api;
    // The candidate may be a bare or relative name; it stays as the reported path when the loader
    // has none to give.
    if (link_map* map = nullptr; ::dlinfo(h, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        a.library = map->l_name;
    // One missing symbol refuses the whole library, so callers need not test single pointers.
    bool ok = bind(h, "whisper_context_default_params", a.context_default_params) &&
              bind(h, "whisper_init_from_file_with_params_no_state", a.init_from_file_no_state) &&
              bind(h, "whisper_free", a.free) && bind(h, "whisper_init_state", a.init_state) &&
              bind(h, "whisper_free_state", a.free_state) &&
              bind(h, "whisper_full_default_params", a.full_default_params) &&
              bind(h, "whisper_full_with_state", a.full_with_state) &&
              bind(h, "whisper_full_n_segments_from_state", a.n_segments) &&
              bind(h, "whisper_full_get_segment_text_from_state", a.segment_text) &&
              bind(h, "whisper_full_get_segment_t0_from_state", a.segment_t0) &&
              bind(h, "whisper_full_get_segment_t1_from_state", a.segment_t1) &&
              bind(h, "whisper_full_get_segment_no_speech_prob_from_state", a.segment_no_speech_prob) &&
              bind(h, "whisper_full_lang_id_from_state", a.lang_id) && bind(h, "whisper_lang_str", a.lang_str) &&
              bind(h, "whisper_lang_max_id", a.lang_max_id) && bind(h, "whisper_pcm_to_mel_with_state", a.pcm_to_mel) &&
              bind(h, "whisper_lang_auto_detect_with_state", a.lang_auto_detect) &&
              bind(h, "whisper_vad_default_context_params", a.vad_default_context_params) &&
              bind(h, "whisper_vad_default_params", a.vad_default_params) &&
              bind(h, "whisper_vad_init_from_file_with_params", a.vad_init) &&
              bind(h, "whisper_vad_segments_from_samples", a.vad_segments) &&
              bind(h, "whisper_vad_segments_n_segments", a.vad_n_segments) &&
              bind(h, "whisper_vad_segments_get_segment_t0", a.vad_t0) &&
              bind(h, "whisper_vad_segments_get_segment_t1", a.vad_t1) &&
              bind(h, "whisper_vad_free_segments", a.vad_free_segments) && bind(h, "whisper_vad_free", a.vad_free);
    decltype(&::whisper_log_set) whisper_log_set = nullptr;
    decltype(&::ggml_log_set) ggml_log_set = nullptr;
    ok = ok && bind(h, "whisper_log_set", whisper_log_set) && bind(h, "ggml_log_set", ggml_log_set);
    if (!ok) {
        o.error = "The speech engine (whisper.cpp) is not a usable version.";
        return o;
    }
    // Set before the device query, so that whatever ggml logs during it is dropped too.
    whisper_log_set(discard_log, nullptr);
    ggml_log_set(discard_log, nullptr);
    decltype(&::ggml_backend_dev_by_type) dev_by_type = nullptr;
    // This symbol is optional: without it the library stays usable and counts as having no
    // graphics device.
    if (bind(h, "ggml_backend_dev_by_type", dev_by_type))
        a.has_gpu_device = dev_by_type(GGML_BACKEND_DEVICE_TYPE_GPU) != nullptr;
    return o;
}

}  // namespace engine_detail

namespace {
std::atomic<void (*)(const std::string&)> open_report{nullptr};
}  // namespace

void set_open_report(void (*report)(const std::string& line)) { open_report.store(report); }

std::expected<const WhisperApi*, std::string> whisper() {
    // Threads that arrive during the first opening wait for it, and a failure is not retried. The
    // report runs inside this initialisation, so it must not call whisper() itself.
    static const engine_detail::Opened opened = [] {
        engine_detail::Opened o = engine_detail::open_library();
        if (auto* report = open_report.load())
            report(o.error.empty() ? "whisper.cpp loaded from " + o.api.library : "whisper.cpp not loaded: " + o.error);
        return o;
    }();
    if (!opened.error.empty()) return std::unexpected(opened.error);
    return &opened.api;
}

}  // namespace captions::engine
