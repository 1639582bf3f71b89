#pragma once
// Speech models: the records the editor knows, where their files come from and whether a file is
// intact; the process-wide switches of speech work (graphics card allowed, closing, the one speech
// run at a time) with the two marker files that remember a graphics-card failure; and loading a model.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct whisper_context;

namespace captions {

struct SpeechModel {
    std::string id;
    std::string label;
    std::string file;
    std::string sha256;                   // 64 lower-case hex digits; "" when not known
    std::optional<std::string> language;  // a single-language model
    std::optional<std::string> url;       // its own address, which wins over every other
    std::uint64_t size = 0;               // exact bytes; 0 when not known
    double part_seconds = 30;
    std::uint32_t size_mb = 0;
};

// The public whisper.cpp model files.
inline constexpr std::string_view default_model_repository =
    "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/";

[[nodiscard]] std::optional<SpeechModel> indic_model_for_language(std::string_view code);
[[nodiscard]] bool is_indic_model_language(std::string_view code);
[[nodiscard]] bool is_indian_language(std::string_view code);

[[nodiscard]] std::filesystem::path models_dir_join(const std::filesystem::path& dir, const SpeechModel& model);
// VEXEL_MODEL_HOST exactly as given when set and valid text, else the built-in host.
[[nodiscard]] std::string model_host_base();
[[nodiscard]] bool model_source_available(const SpeechModel& model);
// Its own address; else the model host (single-language models) or the public repository, each
// followed directly by the file name.
[[nodiscard]] std::string speech_model_url(const SpeechModel& model);

// Two lower-case hex digits per byte.
[[nodiscard]] std::string digest_hex(std::span<const std::uint8_t> bytes);
// SHA-256 of a file as 64 lower-case hex digits, or the reason it could not be read.
[[nodiscard]] std::expected<std::string, std::string> file_sha256_hex(const std::filesystem::path& path);
// The mark a model file's format starts with: whisper.cpp's ggml files, llama.cpp's GGUF files.
enum class ModelFormat { Ggml, Gguf };
// A regular file (never opened when it is not one), not empty, of `exact_size` bytes when that is
// not 0, starting with its format's mark. Cheap: reads four bytes.
[[nodiscard]] bool model_file_plausible(const std::filesystem::path& path, ModelFormat format,
                                        std::uint64_t exact_size = 0);
// Whether a finished download of a model may take its name: its exact size when known; its SHA-256
// when known, else its size within a tenth of `approx_bytes` (when given) and its format's mark. A
// sentence when not.
[[nodiscard]] std::expected<void, std::string> model_download_check(const std::filesystem::path& path,
                                                                    ModelFormat format, std::uint64_t exact_size,
                                                                    std::uint64_t approx_bytes,
                                                                    std::string_view sha256);
// The check of a speech model's download (sizes in MB are millions of bytes).
[[nodiscard]] std::expected<void, std::string> speech_model_check(const std::filesystem::path& path,
                                                                  const SpeechModel& model);
// Exact size when the record has one, then SHA-256 when it has one, else the ggml mark; every
// problem is false (an empty or missing file always is).
[[nodiscard]] bool speech_model_ok(const std::filesystem::path& path, const SpeechModel& model);
// A file that may be taken for the model without hashing it: `model_file_plausible` with its size.
[[nodiscard]] bool speech_model_present_at(const std::filesystem::path& path, const SpeechModel& model);

// Where the first opening of the speech engine is told, once per process: "whisper.cpp loaded from
// {path}" or "whisper.cpp not loaded: {reason}". It opens when a feature first needs it, not at start.
void set_speech_engine_report(void (*report)(const std::string& line));

// ---------------------------------------------------------------------------------------------
// Process-wide speech state.

// Set once when the program closes: engine runs abort, new loads refuse.
[[nodiscard]] bool app_closing();
void set_app_closing();
// Set first thing by the captions worker process; only there is the graphics card tried.
[[nodiscard]] bool in_captions_worker();
void set_in_captions_worker();
// One speech run per process, from model load to release.
[[nodiscard]] std::mutex& speech_lock();

// gpu_allowed and VEXEL_NO_GPU not present (an empty value counts as present).
[[nodiscard]] bool gpu_in_use();
// Sets the switch and keeps "graphics-off" in step when the marker folder is known.
void set_gpu_allowed(bool on);
// Editor start-up: a left-over "graphics-in-use" turns into "graphics-off"; "graphics-off" turns the
// switch off; the first call remembers the folder.
void check_gpu_markers(const std::filesystem::path& models_dir);
[[nodiscard]] std::optional<std::filesystem::path> marker_folder();

// One model counted as loaded on the graphics card. Releasing lowers the count (not below 0) and,
// when it was the last one, removes "graphics-in-use".
class GraphicsUseGuard {
public:
    GraphicsUseGuard() = default;
    // Raises the count and writes "graphics-in-use"; the guard is armed.
    [[nodiscard]] static GraphicsUseGuard acquire();
    GraphicsUseGuard(GraphicsUseGuard&& other) noexcept : armed_(std::exchange(other.armed_, false)) {}
    GraphicsUseGuard& operator=(GraphicsUseGuard&& other) noexcept;
    ~GraphicsUseGuard() { release(); }
    void release();
    [[nodiscard]] bool armed() const { return armed_; }

private:
    bool armed_ = false;
};
// The count of models on the graphics card, for checks.
[[nodiscard]] std::uint64_t graphics_use_count();

// A loaded model: the shared engine context, the held speech lock, and the graphics-card token.
// Members are released in reverse order: the token before the lock.
struct LoadedSpeechModel {
    std::unique_lock<std::mutex> lock;
    GraphicsUseGuard gpu;
    std::shared_ptr<whisper_context> context;
    [[nodiscard]] bool on_gpu() const { return gpu.armed(); }
};

// Waits for the speech lock, then loads on a "captions-load" thread: on the graphics card only in
// the captions worker, when allowed and when the engine has such a device; else on the processor.
// A fault of the model's own file reads model_file_failure followed by one of the reasons below.
[[nodiscard]] std::expected<LoadedSpeechModel, std::string> load_speech_model(const std::string& path);

inline constexpr std::string_view model_file_failure = "couldn't load the speech model: ";
inline constexpr std::string_view model_file_missing = "its file is missing.";
inline constexpr std::string_view model_file_damaged =
    "its file is damaged or isn't a speech model. Download the model again.";
inline constexpr std::string_view model_file_too_short = "the file is too short to be one.";
// Whether a failure is one that a fresh copy of the model's file mends.
[[nodiscard]] bool model_file_at_fault(std::string_view failure);

// Sets app_closing, then waits until no run holds the speech lock; false when time ran out.
[[nodiscard]] bool wait_for_speech_runs(std::chrono::milliseconds span);
[[nodiscard]] bool speech_lock_free();

}  // namespace captions
