#pragma once
// The sound devices a recording listens to, through the PulseAudio server (PipeWire's PulseAudio
// service counts as one): the server's default input, and what its default output plays (the
// output's monitor). Streams deliver 32-bit float samples interleaved by channel, block by block
// (about 10 ms each), to a handler on the connection's own thread.
//
// Threads: a SoundHost and its streams may be used from any one thread at a time; handlers run on
// the connection's "sound-input" thread and must never wait on anything slow.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace media {

struct SoundDeviceConfig {
    std::uint32_t sample_rate = 0;
    std::uint16_t channels = 0;
};

// A device to record from: the server's source name and the device's own format.
struct SoundDevice {
    std::string source;
    SoundDeviceConfig config;
};

using SoundBlockHandler = std::function<void(std::span<const float> block)>;

// Why a started stream no longer records its device: the device went away or another took its
// place (the server moves a stream whose source is removed), the device was suspended, or it
// stopped delivering sound (as the device tells).
enum class SoundInputLoss : std::uint8_t { Gone, Suspended, Stopped };

// A record stream. It is made paused; start() lets blocks flow. Destroying it stops the flow: once
// the destructor has returned the handler has been destroyed and is never called again.
class SoundInputStream {
public:
    virtual ~SoundInputStream() = default;
    [[nodiscard]] virtual std::expected<void, std::string> start() = 0;
    // When the stream's first sample was captured, on the steady clock, by the server's own timing
    // of the stream once sound flows; none until it has answered, or when it cannot tell.
    [[nodiscard]] virtual std::optional<std::chrono::steady_clock::time_point> first_sample_at() const {
        return std::nullopt;
    }
    // Set once the stream stopped recording the device it was opened on; it stays set.
    [[nodiscard]] virtual std::optional<SoundInputLoss> loss() const { return std::nullopt; }
};

// One connection to the sound server. The connection lives as long as the host and every stream
// built from it.
class SoundHost {
public:
    virtual ~SoundHost() = default;

    // Connects to the server the environment names (PULSE_SERVER) or the user's own; never starts one.
    // The error is the server library's text.
    [[nodiscard]] static std::expected<std::shared_ptr<SoundHost>, std::string> connect();

    // The default input: none when the server has none, or only the monitor of an output.
    [[nodiscard]] virtual std::optional<std::string> default_input() = 0;
    // The default output's name; none when the server has no output.
    [[nodiscard]] virtual std::optional<std::string> default_output() = 0;
    // The input's own format.
    [[nodiscard]] virtual std::expected<SoundDevice, std::string> input_device(const std::string& name) = 0;
    // The monitor source of the output, with the output's own format.
    [[nodiscard]] virtual std::expected<SoundDevice, std::string> output_monitor(const std::string& name) = 0;
    // A paused stream of `device` in its own format; `handler` gets every block once started.
    [[nodiscard]] virtual std::expected<std::unique_ptr<SoundInputStream>, std::string> build_input(
        const SoundDevice& device, SoundBlockHandler handler) = 0;
};

}  // namespace media
