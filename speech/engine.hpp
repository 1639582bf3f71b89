#pragma once
// The voice model engine of the voice worker: ONNX Runtime opened from a given path, one session
// of the model file, and the last used voice's style table kept between requests.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace speech {

struct EngineError {
    enum class Kind { Start, Model, Voice, Run };
    Kind kind = Kind::Run;
    std::string text;  // the lower layer's own words
    // The sentence for a person, wrapping the text.
    [[nodiscard]] std::string message() const;
};

inline constexpr std::size_t voice_rows = 510;
inline constexpr std::size_t voice_row_width = 256;
inline constexpr std::size_t voice_file_bytes = voice_rows * voice_row_width * 4;  // 522,240

struct VoiceStyleTable {
    std::vector<float> values;  // 510 rows of 256, in file order
};

struct SpeechAudio {
    std::vector<float> samples;    // mono, 24,000 a second
    std::vector<float> durations;  // one per id, in units of 600 samples
};

class VoiceEngine {
public:
    VoiceEngine();
    ~VoiceEngine();
    VoiceEngine(VoiceEngine&&) noexcept;
    VoiceEngine& operator=(VoiceEngine&&) noexcept;

    // How many voice files were read since the engine opened (each switch of voice reads one).
    [[nodiscard]] std::size_t voice_reads() const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

[[nodiscard]] std::expected<VoiceEngine, EngineError> create_voice_session(const std::filesystem::path& library,
                                                                           const std::filesystem::path& model,
                                                                           const std::filesystem::path& voices,
                                                                           std::uint64_t threads);
[[nodiscard]] std::expected<SpeechAudio, EngineError> run_voice_model(VoiceEngine& engine,
                                                                      const std::vector<std::int64_t>& ids,
                                                                      const std::string& voice, float speed);

// The style row a chunk of n ids uses.
[[nodiscard]] std::size_t style_row_for(std::size_t n);
// Voice names are ASCII letters, digits and underscores; nothing else reaches a path.
[[nodiscard]] bool is_voice_name(std::string_view name);

}  // namespace speech
