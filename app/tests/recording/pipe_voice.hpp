#pragma once
// A microphone the recording tests speak into: the pipe of a testsupport::SoundServer with a Pipe
// input, written in real time by a thread of its own, and a reader of the beeps in a recorded take.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace recording_test {

// Writes 5 ms at a time, each piece once its sound has "happened": silence with 50 ms beeps of
// 1 kHz at chosen moments. Until start() the pipe is held open and nothing is written, so the
// source delivers nothing (a microphone that starts late).
class PipeVoice {
public:
    PipeVoice(const std::filesystem::path& pipe, std::uint32_t rate) : rate_(rate) {
        // Kept non-blocking: a reader that stops must not hold the writer (and the test's end) forever.
        // The server makes the pipe before its source opens it, and a pipe with no reader refuses a
        // writer that will not wait (ENXIO): the source is waited for.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            fd_ = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd_ >= 0 || errno != ENXIO) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
    }
    ~PipeVoice() {
        stop_ = true;
        if (writer_.joinable()) writer_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    PipeVoice(const PipeVoice&) = delete;
    PipeVoice& operator=(const PipeVoice&) = delete;

    [[nodiscard]] bool open() const { return fd_ >= 0; }

    // Starts the sound now, with beeps at these seconds of it.
    void start(const std::vector<double>& beeps = {}) {
        t0_ = std::chrono::steady_clock::now();
        for (const double b : beeps)
            beep_at(t0_ + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(b)));
        writer_ = std::thread([this] { write_loop(); });
    }
    // A beep that starts at `when` (a moment not yet written).
    void beep_at(std::chrono::steady_clock::time_point when) {
        std::lock_guard lock(mutex_);
        beeps_.push_back(std::chrono::duration<double>(when - t0_).count());
    }
    // Stops writing and keeps the pipe open: the source delivers nothing from then on.
    void fall_silent() {
        stop_ = true;
        if (writer_.joinable()) writer_.join();
    }
    // The beeps' moments, in seconds of the sound.
    [[nodiscard]] std::vector<double> beeps() {
        std::lock_guard lock(mutex_);
        return beeps_;
    }
    // Holds back what is said from now on, as a microphone whose server or reader does not run for
    // a while; release() hands it all on at once, as such a microphone does when it runs again.
    void hold() { held_ = true; }
    void release() { held_ = false; }
    // Seconds of sound written so far, and of sound said but held back.
    [[nodiscard]] double written() const { return written_; }
    [[nodiscard]] double held_back() const { return held_back_; }
    // When the sound's first sample happened, on the monotonic clock in seconds.
    [[nodiscard]] double t0() const { return std::chrono::duration<double>(t0_.time_since_epoch()).count(); }

private:
    void write_loop() {
        const std::uint64_t piece = rate_ / 200;
        for (std::uint64_t at = 0; !stop_; at += piece) {
            std::vector<float> block(piece, 0.0f);
            {
                std::lock_guard lock(mutex_);
                for (std::uint64_t i = 0; i < piece; ++i)
                    for (const double b : beeps_) {
                        const double t = double(at + i) / rate_ - b;
                        if (t >= 0.0 && t < 0.05) block[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
                    }
            }
            std::this_thread::sleep_until(t0_ + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                    std::chrono::duration<double>(double(at + piece) / rate_)));
            while (held_ && !stop_) {
                const double said = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
                held_back_ = said - written_;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const auto* bytes = reinterpret_cast<const char*>(block.data());
            std::size_t left = block.size() * sizeof(float);
            while (left > 0) {
                const ssize_t n = ::write(fd_, bytes, left);
                if (n < 0 && errno == EAGAIN) {
                    if (stop_) return;
                    pollfd p{fd_, POLLOUT, 0};
                    (void)::poll(&p, 1, 50);
                    continue;
                }
                if (n <= 0) return;
                bytes += n;
                left -= std::size_t(n);
            }
            written_ = double(at + piece) / rate_;
        }
    }

    int fd_ = -1;
    std::uint32_t rate_;
    std::chrono::steady_clock::time_point t0_;
    std::mutex mutex_;
    std::vector<double> beeps_;  // seconds of the sound
    std::thread writer_;
    std::atomic<bool> stop_{false};
    std::atomic<double> written_{0.0};
    std::atomic<bool> held_{false};
    std::atomic<double> held_back_{0.0};
};

// The onsets of the beeps in a 16-bit WAV take (the first channel), in seconds of the file: a sample
// above a tenth of full scale after at least 0.1 s of quiet.
inline std::vector<double> beep_onsets(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> onsets;
    if (bytes.size() < 44) return onsets;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    if (channels == 0 || rate == 0) return onsets;
    const std::size_t step = 2 * std::size_t(channels);
    std::size_t quiet = std::size_t(rate);  // the file's start counts as after quiet
    for (std::size_t at = 44, i = 0; at + 1 < bytes.size(); at += step, ++i) {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + at, 2);
        if (std::abs(int(sample)) > 3000) {
            if (quiet > std::size_t(rate / 10)) onsets.push_back(double(i) / rate);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return onsets;
}

}  // namespace recording_test
