/*
 * Opens one ONNX Runtime session and turns chunks of token ids into audio with it.
 * create_voice_session fills the Impl that run_voice_model works on; a default-constructed or
 * moved-from VoiceEngine has none, so it must not be given to run_voice_model. Each run checks the
 * id count, loads the voice's style table if another voice is cached, picks one row of it by chunk
 * length and feeds ids, row and speed to the model. Failures come back as an EngineError whose
 * kind names the step that failed.
 */
#include "speech/engine.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dfnet/ort.hpp"

namespace speech {

struct VoiceEngine::Impl {
    dfnet::Session session;
    std::filesystem::path voices;
    // Says something only while cached is true; name, flag and table are replaced together.
    std::string cached_name;
    bool cached = false;
    VoiceStyleTable table;
    std::size_t reads = 0;
};

// These are defined here because the header only declares Impl, and unique_ptr needs the complete
// type to destroy it.
VoiceEngine::VoiceEngine() = default;
VoiceEngine::~VoiceEngine() = default;
VoiceEngine::VoiceEngine(VoiceEngine&&) noexcept = default;
VoiceEngine& VoiceEngine::operator=(VoiceEngine&&) noexcept = default;
std::size_t VoiceEngine::voice_reads() const { return impl ? impl->reads : 0; }

std::string EngineError::message() const {
    switch (kind) {
    case Kind::Start: return "The voice engine could not start (" + text + ").";
    case Kind::Model: return "The voice model could not be opened (" + text + ").";
    case Kind::Voice: return "The voice could not be loaded (" + text + ").";
    case Kind::Run: return "The voice could not be made (" + text + ").";
    }
    return text;
}

// The subtraction is unsigned, so n must be at least 2; run_voice_model lets through 3 to 512. 3
// ids use row 1, 511 use row 509, and 512 would give 510, which is held at the last row, 509.
std::size_t style_row_for(std::size_t n) { return std::min<std::size_t>(n - 2, voice_rows - 1); }

bool is_voice_name(std::string_view name) {
    // An empty name would make the file name just ".bin".
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

namespace {

// Reads a whole voice file; the error names the path and the system's reason.
std::expected<std::string, std::string> read_voice_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(path.string() + ": " + std::strerror(errno));
    std::string bytes;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, so the reason is kept first.
            const int e = errno;
            ::close(fd);
            return std::unexpected(path.string() + ": " + std::strerror(e));
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // Nothing longer than a voice file is worth holding.
        if (bytes.size() > voice_file_bytes) break;
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::expected<VoiceEngine, EngineError> create_voice_session(const std::filesystem::path& library,
                                                             const std::filesystem::path& model,
                                                             const std::filesystem::path& voices,
                                                             std::uint64_t threads) {
    using K = EngineError::Kind;
    if (auto opened = dfnet::open_inference_library(library); !opened)
        return std::unexpected(EngineError{K::Start, opened.error()});
    dfnet::SessionSettings settings;
    // Zero threads becomes one, and the cap comes before the cast so that a huge count cannot
    // overflow int.
    settings.intra_threads = threads == 0 ? 1 : static_cast<int>(std::min<std::uint64_t>(threads, 1024));
    settings.inter_threads = 1;
    // Idle pool threads sleep between requests instead of spinning.
    settings.config = {{"session.intra_op.allow_spinning", "0"}, {"session.inter_op.allow_spinning", "0"}};
    std::error_code ec;
    // With an error code exists does not throw; a path that cannot be examined is reported as
    // missing too.
    if (!std::filesystem::exists(model, ec))
        return std::unexpected(EngineError{K::Model, "File at `" + model.string() + "` does not exist"});
    auto session = dfnet::Session::open_file(model, settings);
    if (!session) return std::unexpected(EngineError{K::Model, session.error()});
    VoiceEngine engine;
    engine.impl = std::make_unique<VoiceEngine::Impl>();
    engine.impl->session = std::move(*session);
    // The folder is not looked at here, so a wrong one first shows as a Voice error in
    // run_voice_model.
    engine.impl->voices = voices;
    return engine;
}

std::expected<SpeechAudio, EngineError> run_voice_model(VoiceEngine& engine, const std::vector<std::int64_t>& ids,
                                                        const std::string& voice, float speed) {
    using K = EngineError::Kind;
    const std::size_t n = ids.size();
    if (n < 3 || n > 512) return std::unexpected(EngineError{K::Run, std::to_string(n) + " tokens is not a sentence"});
    auto& e = *engine.impl;
    // A cached name has already passed the name check, so repeated requests for one voice skip
    // both the check and the file.
    if (!(e.cached && e.cached_name == voice)) {
        // The name is checked before any path is built from it.
        if (!is_voice_name(voice))
            return std::unexpected(EngineError{K::Voice, "\"" + voice + "\" is not a voice name"});
        const auto path = e.voices / (voice + ".bin");
        auto bytes = read_voice_file(path);
        // Counted before the result is known, so a file that fails to open counts as well.
        ++e.reads;
        if (!bytes) return std::unexpected(EngineError{K::Voice, bytes.error()});
        // Short files and over-long ones, whose reading was cut off, both end here. The decoding
        // loop relies on the exact size to stay within the bytes.
        if (bytes->size() != voice_file_bytes)
            return std::unexpected(EngineError{K::Voice, path.string() + " is not a voice file"});
        VoiceStyleTable table;
        table.values.resize(voice_rows * voice_row_width);
        for (std::size_t i = 0; i < table.values.size(); ++i) {
            std::uint32_t bits = 0;
            // Puts the four bytes together lowest first, whatever the machine's own byte order: 00
            // 00 80 3F becomes 0x3F800000, which is 1.0f.
            for (int b = 3; b >= 0; --b)
                bits = (bits << 8) | static_cast<unsigned char>((*bytes)[i * 4 + static_cast<std::size_t>(b)]);
            std::memcpy(&table.values[i], &bits, 4);
        }
        // Reached only after every check, so a failed switch leaves the previous voice cached and
        // usable.
        e.table = std::move(table);
        e.cached_name = voice;
        e.cached = true;
    }
    const std::size_t row = style_row_for(n);
    // Row 1, for example, is values 256 to 511.
    const std::vector<float> style(e.table.values.begin() + static_cast<std::ptrdiff_t>(row * voice_row_width),
                                   e.table.values.begin() + static_cast<std::ptrdiff_t>((row + 1) * voice_row_width));
    const std::vector<std::int64_t> input_ids = ids;
    const std::vector<float> speed_in = {std::clamp(speed, 0.5f, 2.0f)};
    std::vector<dfnet::NamedInput> inputs;
    // The inputs hold spans, not copies, so input_ids, style and speed_in must outlive the
    // run_named call.
    inputs.push_back({"input_ids", {1, static_cast<std::int64_t>(n)}, std::span<const std::int64_t>(input_ids)});
    inputs.push_back({"style", {1, static_cast<std::int64_t>(voice_row_width)}, std::span<const float>(style)});
    inputs.push_back({"speed", {1}, std::span<const float>(speed_in)});
    // The order of the names asked for fixes the indexes below: 0 is the waveform, 1 the
    // durations.
    auto out = e.session.run_named(inputs, {"waveform", "durations"});
    if (!out) return std::unexpected(EngineError{K::Run, out.error()});
    return SpeechAudio{std::move((*out)[0].data), std::move((*out)[1].data)};
}

}  // namespace speech
