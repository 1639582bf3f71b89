// Sound capture. (1) The WAV writer: seconds of 48 kHz stereo saved per second of work, against
// writing the same number of bytes straight to a file. (2) The microphone's data callback per 10 ms
// block of 48 kHz stereo (down-mix, level, peak, send into the sink with its writer running),
// against a bare send of the block's copy into a channel drained by another thread.
// Prints both ratios.
#include "base/channel.hpp"
#include "media/record/sound_capture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;
constexpr int kSeconds = 60;

std::vector<float> tone_block(std::size_t frames, std::size_t offset) {
    std::vector<float> block(frames * kChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = 0.5f * std::sin(float(offset + i) * 0.0654f);
        block[i * 2] = v;
        block[i * 2 + 1] = -v;
    }
    return block;
}

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("korvane-bench-sound-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    // (1) WAV writing in 10 ms blocks.
    const std::size_t frames = kRate / 100;
    const std::vector<float> block = tone_block(frames, 0);
    const int blocks = kSeconds * 100;
    auto writer = media::WavWriter::create(dir / "bench.wav", kRate, kChannels);
    if (!writer) {
        std::fprintf(stderr, "%s\n", std::strerror(writer.error()));
        return 1;
    }
    auto t = Clock::now();
    for (int i = 0; i < blocks; ++i)
        if (!writer->write_samples(block)) return 1;
    (void)writer->close();
    const double wav_time = seconds_since(t);

    const int fd = ::open((dir / "raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::vector<std::uint8_t> bytes(frames * kChannels * 2, 0x5a);
    t = Clock::now();
    for (int i = 0; i < blocks; ++i)
        if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) return 1;
    ::close(fd);
    const double raw_time = seconds_since(t);
    std::printf("WAV writing: %.0f s of 48 kHz stereo per second of work (plain writes: %.0f); ratio %.2f\n",
                kSeconds / wav_time, kSeconds / raw_time, raw_time / wav_time);

    // (2) The callback against a bare send; both with a thread taking the blocks.
    {
        auto sink = media::start_sound_capture(dir / "callback.wav", kRate, 1);
        if (!sink) return 1;
        auto shared = std::make_shared<media::MicShared>();
        std::optional<media::MicBlockCallback> callback(std::in_place, sink->sender(), kChannels, shared);
        t = Clock::now();
        for (int i = 0; i < blocks; ++i) (*callback)(block);
        const double callback_time = seconds_since(t);
        callback.reset();
        (void)sink->finish();

        auto [tx, rx] = base::Channel<std::vector<float>>::unbounded();
        std::thread drain([rx = std::move(rx)] {
            while (rx.recv()) {}
        });
        t = Clock::now();
        for (int i = 0; i < blocks; ++i) (void)tx.send(std::vector<float>(block));
        const double send_time = seconds_since(t);
        tx.reset();
        drain.join();
        std::printf("Microphone callback: %.2f µs per 10 ms block (bare send of the block: %.2f µs); ratio %.2f\n",
                    callback_time / blocks * 1e6, send_time / blocks * 1e6, callback_time / send_time);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
