/*
 * Decides which speech model file belongs to a language, where it is fetched from and whether a
 * copy on disk can be used, then loads it through the engine's pointer table. Loading holds one
 * process-wide lock from before the file is examined until the returned object is destroyed, so
 * speech runs follow one another. Attempts on the graphics card are bracketed by a counted guard
 * and a marker file, which lets the next start notice a run that never ended properly. Closing
 * sets a flag first and waits for the lock second, so a load that gets the lock late refuses.
 */
#include "captions/model.hpp"
#include "captions/closing.hpp"
#include "captions/graphics_card.hpp"

#include <condition_variable>
#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/hex.hpp"
#include "base/late_library.hpp"
#include "base/unicode.hpp"
#include "captions/engine.hpp"
#include "captions/threads.hpp"
#include "core/forms/settings_docs.hpp"

// libcrypto, opened with the first digest (platform's late group).
extern "C" const base::LateImports late_crypto_imports;

namespace captions {

namespace fs = std::filesystem;

namespace model_detail {

// The maker's own model host, where the single-language models and the voice pack are kept.
constexpr std::string_view builtin_model_host = "https://huggingface.co/korvane/models/resolve/main/";

// Leaves sha256 and url unset, so these models come from the model host and are checked by exact
// size and format mark.
SpeechModel indic(std::string_view code, std::string id, std::string label, std::string file, std::uint64_t size,
                  double part_seconds, std::uint32_t size_mb) {
    SpeechModel m;
    m.id = std::move(id);
    m.label = std::move(label);
    m.file = std::move(file);
    m.language = std::string(code);
    m.size = size;
    m.part_seconds = part_seconds;
    m.size_mb = size_mb;
    return m;
}

std::atomic<bool> gpu_allowed{true};
std::atomic<bool> closing{false};
std::mutex closing_lock;  // only for waiting on `closing`
// The _any kind is needed because only it can wait with a stop token.
std::condition_variable_any closing_changed;
std::atomic<bool> worker_process{false};

// The folder is empty until check_gpu_markers has run; until then no marker is written or removed.
struct Markers {
    std::mutex mutex;
    std::optional<fs::path> folder;
};
Markers& markers() {
    static Markers m;
    return m;
}

// Guards the count and the changes to "graphics-in-use" together, so a release can't remove the
// file just after another load has written it.
std::mutex gpu_load_lock;
std::uint64_t gpu_loads = 0;

// A link in the marker's place is replaced, not written through.
void write_empty(const fs::path& p) { (void)core::write_file_safely(p, ""); }
// A file that is already gone is as good as removed, and other errors are dropped as well.
void remove_quietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

bool env_present(const char* name) { return std::getenv(name) != nullptr; }

// Whether the file starts as a speech model does: the mark, sizes within reach of any model, and a
// filter table and vocabulary that fit in the file. The engine aborts the whole program on some
// values no model has (a weight type it doesn't know) and allocates whatever sizes it reads, so a
// file it would trip on is refused here first.
bool speech_model_header_fits(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uint64_t size = fs::file_size(path, ec);
    if (!in || ec) return false;
    const auto read_u32 = [&](std::uint32_t& v) { return bool(in.read(reinterpret_cast<char*>(&v), 4)); };
    std::uint32_t mark = 0;
    if (!read_u32(mark) || mark != 0x67676d6c) return false;
    // vocabulary, audio context, state, heads, layers, text context, state, heads, layers, mel bands, weights
    std::array<std::uint32_t, 11> h{};
    for (auto& v : h)
        if (!read_u32(v)) return false;
    // Widened to 64 bits so that the products below can't overflow at the largest sizes allowed.
    const std::uint64_t vocab = h[0], audio_state = h[2], audio_layers = h[4], text_state = h[6], text_layers = h[8];
    const auto within = [](std::uint64_t v, std::uint64_t most) { return v >= 1 && v <= most; };
    if (!within(vocab, 1u << 20) || !within(h[1], 1u << 16) || !within(audio_state, 1u << 14) || !within(h[3], 1024) ||
        !within(audio_layers, 1024) || !within(h[5], 1u << 16) || !within(text_state, 1u << 14) ||
        !within(h[7], 1024) || !within(text_layers, 1024) || !within(h[9], 1024))
        return false;
    // The weight types of the engine's own list: 32 and 16 bits, and the packed ones (4 and 5, 6 were
    // dropped long ago). Thousands count the packing's version.
    const std::int32_t weights = std::int32_t(h[10]) % 1000;
    // The remainder drops the packing version: 2007 is judged as 7 and passes, 1004 as 4 and is
    // refused. A value with its top bit set can turn negative, hence the test against 0.
    if (weights < 0 || weights == 4 || weights == 5 || weights == 6 || weights > 28) return false;
    // Every weight the sizes promise takes at least a bit of the file.
    const std::uint64_t promised =
        vocab * text_state + audio_layers * 12 * audio_state * audio_state + text_layers * 16 * text_state * text_state;
    // With a vocabulary of 51865, both states 768 and 12 layers on each side, 238013184 weights
    // are promised, so a file under 29751648 bytes is refused. This is a low bound, not a test
    // that the file is complete.
    if (promised / 8 > size) return false;
    std::uint32_t bands = 0, bins = 0;
    if (!read_u32(bands) || !read_u32(bins) || !within(bands, 1024) || !within(bins, 1u << 16)) return false;
    // The vocabulary starts after the mark, eleven header numbers, the two table sizes and the
    // table of 4-byte values: 80 bands of 201 bins put it at 56 + 64320 = 64376.
    std::uint64_t at = 4 + 11 * 4 + 8 + std::uint64_t(bands) * bins * 4;
    std::uint32_t words = 0;
    // The offset is compared with the size because a file stream can seek past the end without
    // failing.
    if (at + 4 > size || !in.seekg(std::streamoff(at)) || !read_u32(words) || words > (1u << 20)) return false;
    at += 4;
    for (std::uint32_t i = 0; i < words; ++i) {
        std::uint32_t len = 0;
        // The order of the tests matters: once at + 4 is known to fit, size - at - 4 can't wrap
        // below zero. The word's text is skipped, not stored.
        if (at + 4 > size || !read_u32(len) || len > size - at - 4 || !in.ignore(std::streamsize(len))) return false;
        at += 4 + std::uint64_t(len);
    }
    // The weights after the vocabulary are not looked at.
    return true;
}

}  // namespace model_detail

// Codes are matched exactly, so "HI" or "hin" finds nothing. The sizes are exact byte counts that
// the file checks compare, so a replaced file on the host needs its new size here.
std::optional<SpeechModel> indic_model_for_language(std::string_view code) {
    using model_detail::indic;
    if (code.size() != 2) return std::nullopt;
    if (code == "ta") return indic(code, "ta-small", "Tamil", "ggml-tamil-small-q8_0.bin", 264464607, 15, 264);
    if (code == "hi") return indic(code, "hi-small", "Hindi", "ggml-hindi-small-q8_0.bin", 264464607, 15, 264);
    if (code == "te") return indic(code, "te-small", "Telugu", "ggml-telugu-small-q8_0.bin", 264464607, 8, 264);
    if (code == "kn") return indic(code, "kn-small", "Kannada", "ggml-kannada-small-q8_0.bin", 264464607, 10, 264);
    if (code == "gu") return indic(code, "gu-small", "Gujarati", "ggml-gujarati-small-q8_0.bin", 264464607, 15, 264);
    if (code == "ml") return indic(code, "ml-small", "Malayalam", "ggml-malayalam-small-q8_0.bin", 264464624, 15, 264);
    if (code == "bn") return indic(code, "bn-medium", "Bengali", "ggml-bengali-medium-q8_0.bin", 823414983, 15, 823);
    return std::nullopt;
}

// Also true for "mr" and "pa", for which indic_model_for_language has no record, so true here does
// not promise a model.
bool is_indic_model_language(std::string_view code) {
    static constexpr std::array<std::string_view, 9> list{"hi", "mr", "ta", "te", "bn", "gu", "pa", "kn", "ml"};
    return code.size() == 2 && std::find(list.begin(), list.end(), code) != list.end();
}

// Wider than the list above: it adds "ur", "or" and "as".
bool is_indian_language(std::string_view code) {
    static constexpr std::array<std::string_view, 12> list{"hi", "ur", "ta", "te", "bn", "gu",
                                                           "pa", "kn", "ml", "mr", "or", "as"};
    return code.size() == 2 && std::find(list.begin(), list.end(), code) != list.end();
}

fs::path models_dir_join(const fs::path& dir, const SpeechModel& model) { return dir / model.file; }

std::string model_host_base() {
    // The file name is appended directly, so a value without its closing slash would run into the
    // name.
    if (const char* v = std::getenv("VEXEL_MODEL_HOST"); v && base::is_valid_utf8(v)) return v;
    return std::string(model_detail::builtin_model_host);
}

// Only a single-language model without its own address depends on the host; for that one an empty
// host means there is nowhere to download from.
bool model_source_available(const SpeechModel& model) {
    if (model.url || !model.language) return true;
    return !model_host_base().empty();
}

std::string speech_model_url(const SpeechModel& model) {
    if (model.url) return *model.url;
    if (model.language) return model_host_base() + model.file;
    return std::string(default_model_repository) + model.file;
}

std::string digest_hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    base::to_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out);
    return out;
}

std::expected<std::string, std::string> file_sha256_hex(const fs::path& path) {
    // Has to succeed before any EVP call below, since those functions live in the library opened
    // here.
    if (const auto& library = base::open_late_imports(late_crypto_imports); !library)
        return std::unexpected(std::string("couldn't check ") + path.filename().string() +
                               ": the cryptography library could not be opened (" + library.error() + ")");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::unexpected(std::string("couldn't read ") + path.filename().string() + ": " + std::strerror(errno));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    std::vector<unsigned char> buf(1 << 20);
    for (;;) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (n > 0) EVP_DigestUpdate(ctx.get(), buf.data(), n);
        // A short read means the end or an error, told apart by ferror below. A file of exactly 1
        // MiB takes a second read that returns 0.
        if (n < buf.size()) break;
    }
    const bool failed = std::ferror(f) != 0;
    // Kept before fclose, which may change errno.
    const int err = errno;
    std::fclose(f);
    if (failed)
        return std::unexpected(std::string("couldn't read ") + path.filename().string() + ": " + std::strerror(err));
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), digest.data(), &len);
    // SHA-256 fills 32 bytes of the larger buffer; only those are turned into digits.
    return digest_hex(std::span(digest.data(), len));
}

bool model_file_plausible(const fs::path& path, ModelFormat format, std::uint64_t exact_size) {
    struct stat st {};
    // stat follows links, so a link to a regular file is accepted, while a pipe or device is
    // refused before it is opened.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    if (exact_size != 0 && static_cast<std::uint64_t>(st.st_size) != exact_size) return false;
    // A regular file: the open cannot wait on a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened {};
    char head[4] = {};
    // The path may have come to name something else since the stat, so the opened file itself is
    // checked again.
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    // A file shorter than four bytes fails here.
    const bool read_all = regular && ::read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head);
    ::close(fd);
    if (!read_all) return false;
    // ggml files begin with the number 0x67676d6c written little-endian.
    const std::string_view mark =
        format == ModelFormat::Ggml ? std::string_view("lmgg", 4) : std::string_view("GGUF", 4);
    return std::string_view(head, 4) == mark;
}

std::expected<void, std::string> model_download_check(const fs::path& path, ModelFormat format,
                                                      std::uint64_t exact_size, std::uint64_t approx_bytes,
                                                      std::string_view sha256) {
    // Every failure gives this same sentence, so callers can't tell a wrong size from a wrong
    // digest.
    const std::string damaged = "The downloaded model was damaged. Try the download again.";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return std::unexpected(damaged);
    const auto len = static_cast<std::uint64_t>(st.st_size);
    // Compared before hashing, so a cut-off download is refused without reading it through.
    if (exact_size != 0 && len != exact_size) return std::unexpected(damaged);
    if (!sha256.empty()) {
        auto hex = file_sha256_hex(path);
        // A digest that couldn't be computed counts as a mismatch. When it matches, the format
        // mark is not looked at, as the digest already covers every byte.
        if (!hex || *hex != sha256) return std::unexpected(damaged);
        return {};
    }
    // No digest: the size the record gives (exact, or roughly in MB) and the format's mark.
    if (exact_size == 0 && approx_bytes != 0 &&
        (len < approx_bytes - approx_bytes / 10 || len > approx_bytes + approx_bytes / 10))
        return std::unexpected(damaged);
    if (!model_file_plausible(path, format)) return std::unexpected(damaged);
    return {};
}

std::expected<void, std::string> speech_model_check(const fs::path& path, const SpeechModel& model) {
    // Widened before multiplying, since 5000 MB would overflow 32 bits. The rough size counts only
    // when the exact one is 0: 264 MB then accepts 237600000 to 290400000 bytes.
    return model_download_check(path, ModelFormat::Ggml, model.size, std::uint64_t{model.size_mb} * 1000000,
                                model.sha256);
}

bool speech_model_ok(const fs::path& path, const SpeechModel& model) {
    // Without a digest this costs four bytes of reading; with one the whole file is read on each
    // call, so it is slow for large models.
    if (model.sha256.empty()) return model_file_plausible(path, ModelFormat::Ggml, model.size);
    if (model.size != 0) {
        std::error_code ec;
        const auto len = fs::file_size(path, ec);
        if (ec || len != model.size) return false;
    }
    auto hex = file_sha256_hex(path);
    return hex && *hex == model.sha256;
}

bool speech_model_present_at(const fs::path& path, const SpeechModel& model) {
    return model_file_plausible(path, ModelFormat::Ggml, model.size);
}

// ---------------------------------------------------------------------------------------------

bool app_closing() { return model_detail::closing.load(); }

void set_app_closing() {
    {
        // The flag is set under the lock so that a waiter can't test it, find it false and then
        // miss the notification before it sleeps.
        std::lock_guard hold(model_detail::closing_lock);
        model_detail::closing.store(true);
    }
    model_detail::closing_changed.notify_all();
}

// True when the program is closing, false when stop was requested first. A call made after closing
// returns true at once.
bool wait_for_app_closing(const std::stop_token& stop) {
    std::unique_lock hold(model_detail::closing_lock);
    return model_detail::closing_changed.wait(hold, stop, [] { return model_detail::closing.load(); });
}
bool in_captions_worker() { return model_detail::worker_process.load(); }
void set_in_captions_worker() { model_detail::worker_process.store(true); }

std::mutex& speech_lock() {
    static std::mutex m;
    return m;
}

bool graphics_card_found() {
    const auto api = engine::whisper();
    return api && (*api)->has_gpu_device;
}

// The variable is read on each call, and it wins over a switch that is on.
bool gpu_in_use() { return model_detail::gpu_allowed.load() && !model_detail::env_present("VEXEL_NO_GPU"); }

void set_gpu_allowed(bool on) {
    model_detail::gpu_allowed.store(on);
    // The file carries the choice over to the next start. Before check_gpu_markers has given a
    // folder, the choice lasts for this process only.
    if (auto folder = marker_folder()) {
        if (on) model_detail::remove_quietly(*folder / "graphics-off");
        else model_detail::write_empty(*folder / "graphics-off");
    }
}

void check_gpu_markers(const fs::path& models_dir) {
    std::error_code ec;
    fs::create_directories(models_dir, ec);
    // A guard removes this file when the last model leaves the card, so one found at start-up
    // means a process ended while a model was loading or loaded there.
    if (fs::exists(models_dir / "graphics-in-use", ec)) {
        model_detail::remove_quietly(models_dir / "graphics-in-use");
        model_detail::write_empty(models_dir / "graphics-off");
    }
    // Tested after the step above, so a left-over "graphics-in-use" already turns the card off in
    // this run. The switch is never turned on here.
    if (fs::exists(models_dir / "graphics-off", ec)) model_detail::gpu_allowed.store(false);
    auto& m = model_detail::markers();
    std::lock_guard lock(m.mutex);
    if (!m.folder) m.folder = models_dir;
}

// Returns a copy, so the caller uses the path without holding the mutex.
std::optional<fs::path> marker_folder() {
    auto& m = model_detail::markers();
    std::lock_guard lock(m.mutex);
    return m.folder;
}

// Call it before the engine touches the card: if the process dies during the load, the marker must
// already be on disk.
GraphicsUseGuard GraphicsUseGuard::acquire() {
    std::lock_guard lock(model_detail::gpu_load_lock);
    ++model_detail::gpu_loads;
    // marker_folder takes the markers mutex while gpu_load_lock is held. Keep that order
    // everywhere, or two threads could block each other.
    if (auto folder = marker_folder()) model_detail::write_empty(*folder / "graphics-in-use");
    GraphicsUseGuard g;
    g.armed_ = true;
    return g;
}

GraphicsUseGuard& GraphicsUseGuard::operator=(GraphicsUseGuard&& other) noexcept {
    if (this != &other) {
        // Gives back the count this guard already holds; overwriting armed_ without it would leave
        // the count too high and the marker in place.
        release();
        armed_ = std::exchange(other.armed_, false);
    }
    return *this;
}

void GraphicsUseGuard::release() {
    // Makes a second release harmless, as well as the destructor of a guard that was moved from or
    // never armed.
    if (!armed_) return;
    armed_ = false;
    std::lock_guard lock(model_detail::gpu_load_lock);
    const std::uint64_t old = model_detail::gpu_loads;
    model_detail::gpu_loads = old > 0 ? old - 1 : 0;
    // With two models on the card the first release sees 2 and leaves the file; the second sees 1
    // and removes it.
    if (old <= 1)
        if (auto folder = marker_folder()) model_detail::remove_quietly(*folder / "graphics-in-use");
}

std::uint64_t graphics_use_count() {
    std::lock_guard lock(model_detail::gpu_load_lock);
    return model_detail::gpu_loads;
}

// Has to be called before anything opens the engine, graphics_card_found included, as the report
// is made only at that moment.
void set_speech_engine_report(void (*report)(const std::string& line)) { engine::set_open_report(report); }

// The prefix alone is not enough: a failure to open the engine starts with the same words. The
// rest must equal one of the three file reasons exactly, so text added to a reason would make this
// false.
bool model_file_at_fault(std::string_view failure) {
    if (!failure.starts_with(model_file_failure)) return false;
    const std::string_view reason = failure.substr(model_file_failure.size());
    return reason == model_file_missing || reason == model_file_damaged || reason == model_file_too_short;
}

std::expected<LoadedSpeechModel, std::string> load_speech_model(const std::string& path) {
    LoadedSpeechModel loaded;
    // Taken before the closing test, because the wait may be long and the program may start
    // closing meanwhile. Each early return releases it through the destructor of loaded.
    loaded.lock = std::unique_lock(speech_lock());
    if (app_closing()) return std::unexpected(std::string("The program is closing."));
    auto api = engine::whisper();
    if (!api) return std::unexpected("couldn't load the speech model: " + api.error());
    const engine::WhisperApi* w = *api;
    // c_str() would end at the zero, and the engine would open a different, shorter path. The
    // index counts from 0.
    if (const auto zero = path.find('\0'); zero != std::string::npos)
        return std::unexpected(
            "couldn't load the speech model: A null byte was detected in a user-provided string. Index: " +
            std::to_string(zero));
    // whisper.cpp reads a cut-off file on past its end for many seconds before it gives up: a file
    // shorter than its own mel filter table (80 × 201 floats) cannot be a model at all.
    if (std::error_code ec; fs::is_regular_file(path, ec) && fs::file_size(path, ec) < 80u * 201u * 4u && !ec)
        return std::unexpected(std::string(model_file_failure) + std::string(model_file_too_short));

    // A missing file passes both this test and the one above, so that the failed load below can
    // report it as missing rather than damaged.
    if (std::error_code ec; fs::exists(path, ec) && !model_detail::speech_model_header_fits(path))
        return std::unexpected(std::string(model_file_failure) + std::string(model_file_damaged));

    const auto load = [&](bool use_gpu) {
        return run_on_named_thread<std::shared_ptr<whisper_context>>(
            "captions-load", [&]() -> std::expected<std::shared_ptr<whisper_context>, std::string> {
                whisper_context_params p = w->context_default_params();
                p.use_gpu = use_gpu;
                p.flash_attn = false;
                p.gpu_device = 0;
                p.dtw_token_timestamps = false;
                p.dtw_aheads_preset = WHISPER_AHEADS_NONE;
                p.dtw_n_top = -1;
                p.dtw_mem_size = 134217728;
                // Makes the context without a state; a run needs one from init_state.
                whisper_context* ctx = w->init_from_file_no_state(path.c_str(), p);
                if (!ctx) {
                    // The engine's own words name its internals; the person is told what to do.
                    std::error_code ec;
                    // Only the bare reason; the common prefix is added once, where the processor
                    // load fails.
                    return std::unexpected(std::string(fs::exists(path, ec) ? model_file_damaged : model_file_missing));
                }
                // The context is freed by the engine's own function when the last shared copy
                // goes, which may be later than the loaded model itself.
                return std::shared_ptr<whisper_context>(ctx, w->free);
            });
    };

    // A model counts as on the graphics card only when the engine has such a device; a
    // processor-only engine skips the attempt.
    if (in_captions_worker() && gpu_in_use() && w->has_gpu_device) {
        // If the load fails, the guard is destroyed at the end of this block, so the count and
        // marker are back in order before the processor is tried.
        GraphicsUseGuard guard = GraphicsUseGuard::acquire();
        if (auto ctx = load(true)) {
            // Handed over only on success, so on_gpu() is true just for a model that really loaded
            // on the card.
            loaded.gpu = std::move(guard);
            loaded.context = std::move(*ctx);
            return loaded;
        }
        // The processor load follows silently.
    }
    auto ctx = load(false);
    if (!ctx) {
        // Errors of the thread runner pass on without the model prefix, so model_file_at_fault
        // doesn't blame the file for them.
        if (is_runner_error(ctx.error())) return std::unexpected(ctx.error());
        return std::unexpected(std::string(model_file_failure) + ctx.error());
    }
    loaded.context = std::move(*ctx);
    return loaded;
}

// A momentary answer: the lock is let go again on return. The thread that holds the speech lock
// must not call this, since try_lock on a std::mutex one already owns is undefined.
bool speech_lock_free() {
    std::unique_lock lock(speech_lock(), std::try_to_lock);
    return lock.owns_lock();
}

bool wait_for_speech_runs(std::chrono::milliseconds span) {
    // Set before waiting: a load that takes the lock between two checks then sees the flag and
    // gives up, so the wait isn't prolonged by new runs.
    set_app_closing();
    const auto deadline = std::chrono::steady_clock::now() + span;
    for (;;) {
        // Tried before the deadline is looked at, so even a span of 0 gets one real check.
        if (speech_lock_free()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // The wait may pass the deadline by about one such pause, after which the lock is tried a
        // last time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace captions
