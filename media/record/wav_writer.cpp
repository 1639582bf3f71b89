#include "media/record/wav_writer.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>
#include <utility>

namespace media {

namespace wav_detail {

constexpr std::size_t buffer_size = 8192;

std::string system_text(int error) { return std::system_category().message(error); }

void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void put_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}
void put_tag(std::vector<std::uint8_t>& out, std::size_t at, const char* tag) {
    std::copy_n(tag, 4, out.begin() + std::ptrdiff_t(at));
}

// Writes all of `bytes` at the file's position; the system's code of the call that failed.
std::expected<void, int> write_all(int fd, const std::uint8_t* bytes, std::size_t size, std::uint64_t& written) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        if (n == 0) return std::unexpected(ENOSPC);
        bytes += n;
        size -= std::size_t(n);
        written += std::uint64_t(n);
    }
    return {};
}

}  // namespace wav_detail

std::int16_t wav_sample(float value) {
    if (std::isnan(value)) return 0;
    const float scaled = std::clamp(std::clamp(value, -1.0f, 1.0f) * 32767.0f, -32768.0f, 32767.0f);
    return std::int16_t(scaled);  // the conversion cuts toward zero
}

std::vector<std::uint8_t> wav_header(std::uint32_t sample_rate, std::uint16_t channels, std::uint64_t data_length,
                                     std::uint64_t length_cap) {
    using namespace wav_detail;
    const auto length = std::uint32_t(std::min({data_length, length_cap, wav_length_cap}));
    std::vector<std::uint8_t> h(44);
    put_tag(h, 0, "RIFF");
    put_u32(h, 4, 36 + length);
    put_tag(h, 8, "WAVE");
    put_tag(h, 12, "fmt ");
    put_u32(h, 16, 16);
    put_u16(h, 20, 1);
    put_u16(h, 22, channels);
    put_u32(h, 24, sample_rate);
    put_u32(h, 28, sample_rate * channels * 2u);
    put_u16(h, 32, std::uint16_t(channels * 2u));
    put_u16(h, 34, 16);
    put_tag(h, 36, "data");
    put_u32(h, 40, length);
    return h;
}

WavWriter::WavWriter(int fd, std::uint32_t sample_rate, std::uint16_t channels, std::uint64_t length_cap)
    : fd_(fd), sample_rate_(sample_rate), channels_(channels == 0 ? 1 : channels), length_cap_(length_cap) {
    buffer_.reserve(wav_detail::buffer_size);
}

WavWriter::WavWriter(WavWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      data_length_(other.data_length_),
      at_last_header_(other.at_last_header_),
      on_disk_(other.on_disk_),
      failed_(other.failed_),
      failure_code_(other.failure_code_),
      sample_rate_(other.sample_rate_),
      channels_(other.channels_),
      length_cap_(other.length_cap_),
      path_(std::move(other.path_)) {}

WavWriter::~WavWriter() {
    if (fd_ >= 0) (void)close();
}

std::expected<WavWriter, int> WavWriter::create(const std::filesystem::path& path, std::uint32_t sample_rate,
                                                std::uint16_t channels, std::uint64_t length_cap) {
    // Only a new file is ever written: whatever has the name already (an earlier take of the same
    // second, a FIFO, a link to a device) is neither opened nor emptied, and the take gets the next
    // free name, "Voiceover … 2.wav".
    std::filesystem::path chosen = path;
    int fd = -1;
    for (int n = 2;; ++n) {
        fd = ::open(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd >= 0 || errno != EEXIST || n > 1000) break;
        chosen = path.parent_path() / (path.stem().string() + " " + std::to_string(n) + path.extension().string());
    }
    if (fd < 0) return std::unexpected(errno);
    // Held while the take is written, so a look for cut-short takes leaves this one alone.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    WavWriter writer(fd, sample_rate, channels, length_cap);
    writer.path_ = std::move(chosen);
    const std::vector<std::uint8_t> header = wav_header(sample_rate, writer.channels_, 0, length_cap);
    std::uint64_t written = 0;
    if (auto ok = wav_detail::write_all(fd, header.data(), header.size(), written); !ok)
        return std::unexpected(ok.error());
    return writer;
}

std::expected<void, std::string> WavWriter::flush() {
    if (buffer_.empty()) return {};
    auto ok = wav_detail::write_all(fd_, buffer_.data(), buffer_.size(), on_disk_);
    buffer_.clear();
    if (!ok) {
        // Only whole frames that reached the file count; nothing more goes after them.
        failed_ = true;
        const std::uint64_t frame_bytes = 2ull * channels_;
        data_length_ = on_disk_ - on_disk_ % frame_bytes;
        return failure(ok.error());
    }
    return {};
}

std::unexpected<std::string> WavWriter::failure(int code) {
    if (failure_code_ == 0) failure_code_ = code;
    return std::unexpected(wav_detail::system_text(code));
}

std::expected<void, std::string> WavWriter::write_samples(std::span<const float> samples) {
    if (fd_ < 0 || failed_) return std::unexpected(std::string("the file is no longer being written"));
    for (const float s : samples) {
        const auto v = std::uint16_t(wav_sample(s));
        buffer_.push_back(std::uint8_t(v));
        buffer_.push_back(std::uint8_t(v >> 8));
        data_length_ += 2;
        if (buffer_.size() >= wav_detail::buffer_size) {
            if (auto ok = flush(); !ok) return ok;
        }
    }
    const std::uint64_t second = std::uint64_t(sample_rate_) * channels_ * 2;
    if (data_length_ - at_last_header_ >= second) return update_header();
    return {};
}

std::expected<void, std::string> WavWriter::update_header() {
    if (fd_ < 0) return std::unexpected(std::string("the file is closed"));
    // A failed flush still leaves a header that counts the whole frames that reached the file.
    std::expected<void, std::string> flushed;
    if (!failed_) flushed = flush();
    const std::vector<std::uint8_t> header = wav_header(sample_rate_, channels_, data_length_, length_cap_);
    // Written in place at the start; the file position stays at the end of the samples.
    std::size_t done = 0;
    while (done < header.size()) {
        const ssize_t n = ::pwrite(fd_, header.data() + done, header.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failure(n < 0 ? errno : ENOSPC);
        done += std::size_t(n);
    }
    at_last_header_ = data_length_;
    return flushed;
}

std::expected<void, std::string> WavWriter::close() {
    if (fd_ < 0) return {};
    // No fsync: finishing runs while the person waits, and a busy disk can hold an fsync for seconds.
    auto ok = update_header();
    if (::close(fd_) != 0 && ok) ok = failure(errno);
    fd_ = -1;
    return ok;
}

}  // namespace media
