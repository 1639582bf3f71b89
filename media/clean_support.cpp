/*
 * Helpers for cleaning up a voice recording. The channel choice streams the sound through an
 * AudioReader and keeps only three running sums, so memory use does not grow with the length. The
 * name test and the error conversion are independent of it and hold no state.
 */
#include "media/clean_support.hpp"

#include <cerrno>
#include <cmath>
#include <vector>

#include "media/audio_reader.hpp"

namespace media {

MediaResult<ChannelChoice> voice_channel_choice(const std::filesystem::path& path, double length,
                                                const std::atomic<bool>& cancel) {
    auto reader = AudioReader::open(path, 48000);
    if (!reader) return std::unexpected(reader.error());
    if (auto s = reader->seek(0); !s) return std::unexpected(s.error());
    // Written as a negated comparison so that a NaN length counts as zero, like a negative one;
    // the upper limit avoids an out-of-range cast.
    const double wanted = std::ceil(length * 48000.0);
    const std::uint64_t needed = !(wanted > 0)                      ? 0
                                 : wanted >= 18446744073709551615.0 ? UINT64_MAX
                                                                    : static_cast<std::uint64_t>(wanted);
    constexpr std::size_t kBlockFrames = 48000;
    std::vector<float> block;
    double ll = 0, rr = 0, lr = 0;
    std::uint64_t counted = 0;
    // Whole blocks are counted: 2.5 s needs 120000 frames but measures 144000. Past the end of the
    // file the reader supplies zeros, which add nothing to the sums, so a short file still
    // finishes.
    while (counted < needed) {
        if (cancel.load()) return fail(AVERROR_EXIT);
        block.resize(kBlockFrames * 2);
        if (auto r = reader->read(block); !r) return std::unexpected(r.error());
        for (std::size_t i = 0; i < kBlockFrames; ++i) {
            const double l = block[2 * i];
            const double r = block[2 * i + 1];
            ll += l * l;
            rr += r * r;
            lr += l * r;
        }
        counted += kBlockFrames;
    }
    const double count = counted == 0 ? 1.0 : static_cast<double>(counted);
    const double rms_l = std::sqrt(ll / count);
    const double rms_r = std::sqrt(rr / count);
    const double hi = std::max(rms_l, rms_r);
    const double lo = std::min(rms_l, rms_r);
    const ChannelChoice louder = rms_l >= rms_r ? ChannelChoice::Left : ChannelChoice::Right;
    if (hi < 0.000000001) return ChannelChoice::Both;
    // Levels of 0.3 and 0.1 pick the louder side, since 0.15 exceeds 0.1; exactly double does not.
    if (hi * 0.5 > lo) return louder;
    // A negative correlation means the sides would partly cancel when mixed, so one is used alone.
    // Equal levels give Left.
    if (ll > 0 && rr > 0 && lr / std::sqrt(ll * rr) < 0) return louder;
    return ChannelChoice::Both;
}

bool is_clean_part_name(std::string_view name) {
    constexpr std::string_view head = "clean-";
    constexpr std::string_view tail = ".part.wav";
    // Nothing is required between the two ends, so "clean-.part.wav" matches too.
    return name.size() >= head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail);
}

MediaError io_error_kind_code(const std::error_code& error) {
    // Values from other categories are not system error numbers, so they become EIO, as does a
    // code that holds no error.
    const int number = error && error.category() == std::system_category()    ? error.value()
                       : error && error.category() == std::generic_category() ? error.value()
                                                                              : EIO;
    return media_error(AVERROR(number));
}

}  // namespace media
