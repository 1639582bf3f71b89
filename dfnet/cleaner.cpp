/*
 * Passes mono samples through the network in fixed hops, returns as many as came in and in step
 * with them, then stores cleaned and raw voice side by side in a WAV file. The cleaner is loaded,
 * fed through clean_voice and ended by finish_voice_clean; the file is likewise created, written
 * and finished. VoiceCleaner's counters are positions in the stream, so history, hops and output
 * must advance together. The last functions make and recognise cache file names.
 */
#include "dfnet/cleaner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

#include "base/unicode.hpp"

namespace dfnet {

namespace {

CleanError cleaner_os_error(int err) { return CleanError{-(err != 0 ? err : EIO), {}}; }

void cleaner_put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void cleaner_put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// At half level 1.0 gives 0.5 * 32767 = 16383.5, stored as 16384, and clipping starts only beyond
// 2.0.
std::int16_t cleaner_pcm(float x) {
    const double half = std::clamp(0.5 * static_cast<double>(x), -1.0, 1.0);
    const double r = std::round(half * 32767.0);  // halves away from zero
    return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
// interrupted by a signal is repeated; a return of 0 counts as an error, since the loop might
// otherwise never end.
std::expected<void, CleanError> cleaner_write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(cleaner_os_error(errno));
        }
        if (n == 0) return std::unexpected(cleaner_os_error(EIO));
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

DfnetOptions voice_clean_options() {
    DfnetOptions o;
    o.channels = 1;
    o.post_filter_strength = 0.02f;
    o.atten_limit_db = 100.0f;
    o.min_lsnr_db = -15.0f;
    o.max_lsnr_erb_db = 35.0f;
    o.max_lsnr_df_db = 35.0f;
    o.reduce_mask = MaskReduction::Mean;
    o.use_post_filter = false;
    return o;
}

std::expected<DfnetModel, CleanError> build_voice_clean_model(const DfnetParams& params, const DfnetOptions& options) {
    auto m = DfnetModel::create(params, options);
    if (!m) {
        if (m.error().fault) return std::unexpected(CleanError{0, m.error().text, true});
        return std::unexpected(CleanError{kErrInvalidData, {}});
    }
    return std::move(*m);
}

std::expected<VoiceCleaner, CleanError> load_voice_clean_from(DfnetParams params) {
    VoiceCleaner c;
    c.options = voice_clean_options();
    auto model = build_voice_clean_model(params, c.options);
    if (!model) return std::unexpected(model.error());
    c.model = std::move(*model);
    // Moved only after the model was built from them; clean_hop needs them again to rebuild it.
    c.params = std::move(params);
    c.hop = c.model.hop_size;
    // The output lags the input by the window overlap plus the lookahead hops. A window of 960,
    // hop 480 and lookahead 2 would give 480 + 960 = 1440 samples.
    c.delay = c.model.fft_size - c.model.hop_size + c.model.lookahead * c.model.hop_size;
    return c;
}

std::expected<VoiceCleaner, CleanError> load_voice_clean() {
    auto params = DfnetParams::load();
    if (!params) return std::unexpected(CleanError{0, params.error().text, params.error().fault});
    auto inference = inference_library_available();
    if (!inference) return std::unexpected(CleanError{0, inference.error()});
    return load_voice_clean_from(std::move(*params));
}

// The caller must already have added the hop's samples to history. base is the stream position of
// the first output sample, negative while the delay fills: with hop 480 and delay 1440 the first
// three hops give nothing and the fourth starts at 0.
std::expected<void, CleanError> clean_hop(VoiceCleaner& c, std::span<const float> hop, std::vector<float>& out) {
    const auto base = static_cast<std::int64_t>(c.hop * c.hops_done) - static_cast<std::int64_t>(c.delay);
    std::vector<float> result(c.hop, 0.0f);
    auto lsnr = process_hop(c.model, hop, result);
    if (!lsnr && lsnr.error().fault) return std::unexpected(CleanError{0, lsnr.error().text, true});
    bool failed = !lsnr;
    for (float v : result)
        if (!std::isfinite(v)) failed = true;
    if (failed) {
        if (++c.failed_in_a_row >= kMaxFailedHopsInARow)
            return std::unexpected(CleanError{0, kNetworkKeepsFailingText});
        // The raw voice is taken from the delayed position, not from the hop just passed in, so it
        // joins the cleaned samples around it without a jump in time.
        for (std::size_t k = 0; k < c.hop; ++k) {
            const std::int64_t idx = base + static_cast<std::int64_t>(k);
            const auto start = static_cast<std::int64_t>(c.history_start);
            result[k] = (idx >= start && idx < start + static_cast<std::int64_t>(c.history.size()))
                            ? c.history[static_cast<std::size_t>(idx - start)]
                            : 0.0f;
        }
        // A new model starts afresh instead of carrying on with whatever the failed hop left in
        // the old one.
        auto fresh = build_voice_clean_model(c.params, c.options);
        if (!fresh) return std::unexpected(fresh.error());
        c.model = std::move(*fresh);
        ++c.rebuilds;
    } else {
        c.failed_in_a_row = 0;
    }
    for (std::size_t k = 0; k < c.hop; ++k)
        if (base + static_cast<std::int64_t>(k) >= 0) {
            out.push_back(result[k]);
            ++c.samples_out;
        }
    ++c.hops_done;
    // This is the base of the next hop, so older samples can no longer serve as a replacement.
    // After 5 hops of 480 with delay 1440 it is 960.
    const std::int64_t keep_from =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(c.hops_done * c.hop) - static_cast<std::int64_t>(c.delay));
    while (static_cast<std::int64_t>(c.history_start) < keep_from && !c.history.empty()) {
        c.history.pop_front();
        ++c.history_start;
    }
    return {};
}

std::expected<void, CleanError> clean_voice(VoiceCleaner& c, std::span<const float> samples, std::vector<float>& out) {
    c.samples_in += samples.size();
    for (float v : samples) {
        // A NaN or infinity could spoil the network's output and also the raw voice that replaces
        // a failed hop.
        const float x = std::isfinite(v) ? v : 0.0f;
        c.history.push_back(x);
        c.pending.push_back(x);
    }
    std::size_t used = 0;
    while (c.pending.size() - used >= c.hop) {
        std::vector<float> hop(c.pending.begin() + static_cast<std::ptrdiff_t>(used),
                               c.pending.begin() + static_cast<std::ptrdiff_t>(used + c.hop));
        used += c.hop;
        if (auto r = clean_hop(c, hop, out); !r) return r;
    }
    c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(used));
    return {};
}

// Pushes the delayed rest out with silence, then trims to the input length. With 1000 samples in,
// hop 480 and delay 1440, two hops are done and 40 samples pending; the padded hop gives nothing,
// three zero hops give 1440, and 440 are cut. It ends the stream: hops_done then includes the
// padding, so no more samples may follow.
std::expected<void, CleanError> finish_voice_clean(VoiceCleaner& c, std::vector<float>& out) {
    const std::size_t before = out.size();
    if (const std::size_t p = c.pending.size(); p > 0) {
        c.pending.resize(c.hop, 0.0f);
        for (std::size_t i = p; i < c.hop; ++i) c.history.push_back(0.0f);
        std::vector<float> hop = c.pending;
        c.pending.clear();
        if (auto r = clean_hop(c, hop, out); !r) return r;
    }
    const std::vector<float> zeros(c.hop, 0.0f);
    while (c.samples_out < c.samples_in) {
        for (std::size_t i = 0; i < c.hop; ++i) c.history.push_back(0.0f);
        if (auto r = clean_hop(c, zeros, out); !r) return r;
    }
    const std::uint64_t extra = std::min<std::uint64_t>(out.size() - before, c.samples_out - c.samples_in);
    out.resize(out.size() - extra);
    c.samples_out = c.samples_in;
    return {};
}

CleanWavWriter::~CleanWavWriter() {
    if (fd >= 0) ::close(fd);
}

CleanWavWriter::CleanWavWriter(CleanWavWriter&& other) noexcept
    : fd(other.fd), buffer(std::move(other.buffer)), frames(other.frames) {
    other.fd = -1;
}

std::expected<CleanWavWriter, CleanError> create_clean_wav(const std::filesystem::path& path) {
    CleanWavWriter w;
    // The output is always a file of its own, made here: whatever has its name already (a FIFO, a
    // link to a device or to someone's file, a part left by an earlier run) is taken away by name,
    // never opened, followed or emptied.
    const auto create = [&] {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    };
    w.fd = create();
    // The second try comes only if the name was taken and could be removed; a failing unlink
    // leaves its own errno for the error below.
    if (w.fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) w.fd = create();
    if (w.fd < 0) return std::unexpected(cleaner_os_error(errno));
    w.buffer.reserve(8192);
    // Zeros hold the header's place until the frame count is known, so a file cut short lacks the
    // RIFF mark.
    w.buffer.assign(44, 0);
    return w;
}

std::expected<void, CleanError> write_clean_frames(CleanWavWriter& w, std::span<const float> cleaned,
                                                   std::span<const float> raw, std::size_t n) {
    if (w.fd < 0) return std::unexpected(cleaner_os_error(EBADF));
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t frame[4];
        cleaner_put16(frame, static_cast<std::uint16_t>(cleaner_pcm(cleaned[i])));
        cleaner_put16(frame + 2, static_cast<std::uint16_t>(cleaner_pcm(raw[i])));
        w.buffer.insert(w.buffer.end(), frame, frame + 4);
        if (w.buffer.size() >= 8192) {
            if (auto r = cleaner_write_all(w.fd, w.buffer.data(), w.buffer.size()); !r) return r;
            w.buffer.clear();
        }
    }
    w.frames += n;
    return {};
}

// Cleaned samples arrive later than raw ones, so pairs go up to the shorter of the two and the
// remaining raw samples wait in the queue.
std::expected<void, CleanError> write_cleaned_pairs(CleanWavWriter& w, std::span<const float> cleaned,
                                                    std::deque<float>& raw) {
    const std::size_t m = std::min(cleaned.size(), raw.size());
    std::vector<float> taken(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(m));
    raw.erase(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(m));
    return write_clean_frames(w, cleaned, taken, m);
}

std::expected<void, CleanError> finish_clean_wav(CleanWavWriter& w) {
    auto close_on_error = [&](CleanError e) -> std::expected<void, CleanError> {
        ::close(w.fd);
        w.fd = -1;
        w.buffer.clear();
        return std::unexpected(std::move(e));
    };
    if (w.fd < 0) return std::unexpected(cleaner_os_error(EBADF));
    if (auto r = cleaner_write_all(w.fd, w.buffer.data(), w.buffer.size()); !r) return close_on_error(r.error());
    w.buffer.clear();
    std::uint8_t h[44];
    const auto data = static_cast<std::uint32_t>(4 * w.frames);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the file's first 8 bytes: 48000 frames give 192000 bytes of data
    // and 192036 here.
    cleaner_put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    cleaner_put32(h + 16, 16);
    cleaner_put16(h + 20, 1);
    cleaner_put16(h + 22, 2);
    cleaner_put32(h + 24, 48000);
    cleaner_put32(h + 28, 192000);
    cleaner_put16(h + 32, 4);
    cleaner_put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    cleaner_put32(h + 40, data);
    if (::lseek(w.fd, 0, SEEK_SET) < 0) return close_on_error(cleaner_os_error(errno));
    if (auto r = cleaner_write_all(w.fd, h, sizeof h); !r) return close_on_error(r.error());
    if (::fsync(w.fd) != 0) return close_on_error(cleaner_os_error(errno));
    const int fd = w.fd;
    // Given up before close, so that the destructor does not close the same number again after a
    // failure.
    w.fd = -1;
    if (::close(fd) != 0) return std::unexpected(cleaner_os_error(errno));
    return {};
}

// A changed size or modification time leads to another name, so an outdated copy is not picked up.
// If stat fails both count as 0; if canonical fails the path is used as given.
std::filesystem::path voice_clean_cache_path(const std::filesystem::path& cache_folder,
                                             const std::filesystem::path& source) {
    std::uint64_t size = 0, seconds = 0;
    struct stat st {};
    if (::stat(source.c_str(), &st) == 0) {
        size = static_cast<std::uint64_t>(st.st_size);
        seconds = st.st_mtim.tv_sec > 0 ? static_cast<std::uint64_t>(st.st_mtim.tv_sec) : 0;
    }
    std::error_code ec;
    auto canonical = std::filesystem::canonical(source, ec);
    std::string text = (ec ? source : canonical).string();
    if (text.starts_with("\\\\?\\")) text.erase(0, 4);
    const std::string key = fmt::format("{}|{}|{}|dfn3-1", base::to_lower(text), size, seconds);
    // This is 64-bit FNV-1a. Its result is fixed, unlike that of std::hash, so names stay valid
    // between runs and builds.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char b : key) {
        hash ^= b;
        hash *= 0x100000001b3ULL;
    }
    return cache_folder / fmt::format("clean-{:016x}.wav", hash);
}

bool is_clean_cache_name(std::string_view name) {
    if (name.size() != 26 || !name.starts_with("clean-") || !name.ends_with(".wav")) return false;
    for (char c : name.substr(6, 16))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A finished copy's name never matches, because ".part" cannot stand among its 16 hex digits.
bool is_clean_part_name(std::string_view name) { return name.starts_with("clean-") && name.ends_with(".part.wav"); }

}  // namespace dfnet
