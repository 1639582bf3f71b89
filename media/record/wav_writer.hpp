#pragma once
// A 16-bit PCM WAV file written while sound is still arriving. The header is rewritten after every
// second of sound, so the file on disk is always a playable WAV at most about a second behind, even
// when the program stops without finishing it. Used by one thread at a time.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace media {

// The largest data length a header can hold: 36 + length must still fit in 32 bits.
inline constexpr std::uint64_t wav_length_cap = 4294967259ull;

// One f32 sample as a 16-bit one: clamped to −1 … 1, times 32767, cut toward zero; NaN gives 0.
[[nodiscard]] std::int16_t wav_sample(float value);

// The 44-byte header of a PCM file with `data_length` bytes of samples (capped at `length_cap`).
[[nodiscard]] std::vector<std::uint8_t> wav_header(std::uint32_t sample_rate, std::uint16_t channels,
                                                   std::uint64_t data_length,
                                                   std::uint64_t length_cap = wav_length_cap);

class WavWriter {
public:
    // Creates a new file and writes the header of an empty sound. A name already taken (by a file, a
    // FIFO or a link) is left alone and the next free one, "<stem> 2<ext>", is used. The error is the
    // system's code (errno).
    [[nodiscard]] static std::expected<WavWriter, int> create(const std::filesystem::path& path,
                                                              std::uint32_t sample_rate, std::uint16_t channels,
                                                              std::uint64_t length_cap = wav_length_cap);
    WavWriter(WavWriter&& other) noexcept;
    WavWriter& operator=(WavWriter&&) = delete;
    WavWriter(const WavWriter&) = delete;
    ~WavWriter();

    // Appends the samples (interleaved by channel) through the write buffer and refreshes the header
    // once a second of sound has come since the last refresh. After a failure the data length counts
    // only what reached the file, and nothing more is written.
    [[nodiscard]] std::expected<void, std::string> write_samples(std::span<const float> samples);
    // Flushes the buffer and writes the header with the current data length.
    [[nodiscard]] std::expected<void, std::string> update_header();
    // The final header and the file closed; the writer is spent.
    [[nodiscard]] std::expected<void, std::string> close();

    // The system's code (errno) of the first failure to write, 0 while none failed.
    [[nodiscard]] int failure_code() const { return failure_code_; }
    // Sample bytes counted as written so far.
    [[nodiscard]] std::uint64_t data_length() const { return data_length_; }
    [[nodiscard]] std::uint16_t channels() const { return channels_; }
    // The file being written (the asked-for name, or the free one taken in its place).
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    WavWriter(int fd, std::uint32_t sample_rate, std::uint16_t channels, std::uint64_t length_cap);
    [[nodiscard]] std::expected<void, std::string> flush();

    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t data_length_ = 0;
    std::uint64_t at_last_header_ = 0;
    std::uint64_t on_disk_ = 0;  // sample bytes that reached the file
    bool failed_ = false;
    int failure_code_ = 0;
    // The system's words for `code`, which is kept as the first failure's.
    [[nodiscard]] std::unexpected<std::string> failure(int code);
    std::uint32_t sample_rate_ = 0;
    std::uint16_t channels_ = 1;
    std::uint64_t length_cap_ = wav_length_cap;
    std::filesystem::path path_;
};

}  // namespace media
