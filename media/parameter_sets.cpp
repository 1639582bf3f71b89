/*
 * Digs the claimed picture size out of H.264 and HEVC sequence headers without a decoder.
 * claimed_picture_size picks the container form, the from_ functions cut the data into NAL units,
 * and sps_size passes only sequence headers on to the two size readers, which walk them bit by
 * bit. Fields ahead of the size vary in length, so each must be read or skipped in order even when
 * its value is not needed.
 */
#include "media/parameter_sets.hpp"

#include <vector>

namespace media {

namespace {

// Reads bits of a sequence header's payload; past its end it fails and reads zeros, so a cut or
// hostile header ends the reading instead of the program.
class SpsBitReader {
public:
    explicit SpsBitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    [[nodiscard]] bool ok() const { return ok_; }

    std::uint32_t bit() {
        if (at_ >= bytes_.size() * 8) {
            ok_ = false;
            return 0;
        }
        const std::uint32_t b = (bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u;
        ++at_;
        return b;
    }

    std::uint64_t bits(int n) {
        std::uint64_t v = 0;
        while (n-- > 0) v = (v << 1) | bit();
        return v;
    }

    // at_ never passes the end, so the subtraction cannot wrap. Once a read has failed, ok_ stays
    // false, so callers can test ok() once after a run of reads.
    void skip(std::size_t n) {
        if (bytes_.size() * 8 - at_ < n) ok_ = false;
        at_ = ok_ ? at_ + n : bytes_.size() * 8;
    }

    // Exp-Golomb code; more than 32 leading zeros is no code any header writes.
    std::uint64_t ue() {
        // The zeros before the first 1 tell how many bits follow it: 00101 has two zeros, so the
        // value is 2^2 - 1 + 1 = 4. With at most 32 zeros the shift and the sum fit 64 bits.
        int zeros = 0;
        while (ok_ && bit() == 0)
            if (++zeros > 32) ok_ = false;
        return ok_ ? (std::uint64_t(1) << zeros) - 1 + bits(zeros) : 0;
    }

    // A signed code is as long as an unsigned one, so passing over it needs no sign.
    void se() { (void)ue(); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The payload of a NAL unit, its emulation-prevention bytes (00 00 03) taken out.
std::vector<std::uint8_t> sps_payload(std::span<const std::uint8_t> nal, std::size_t header) {
    std::vector<std::uint8_t> out;
    // Counts the zero bytes just before nal[i]; dropping a 3 restarts it, so 00 00 03 00 00 03
    // loses both 3s.
    int zeros = 0;
    for (std::size_t i = header; i < nal.size(); ++i) {
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        out.push_back(nal[i]);
        zeros = nal[i] == 0 ? zeros + 1 : 0;
    }
    return out;
}

// Profiles whose header carries the chroma, bit depth and scaling fields. A wrong answer here
// would shift the later fields, and the size with them.
bool h264_has_chroma_fields(std::uint64_t profile) {
    switch (profile) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135: return true;
    default: return false;
    }
}

std::optional<ClaimedPictureSize> h264_sps_size(std::span<const std::uint8_t> nal) {
    const std::vector<std::uint8_t> payload = sps_payload(nal, 1);
    SpsBitReader r(payload);
    const std::uint64_t profile = r.bits(8);
    r.skip(16);  // constraint flags, level
    (void)r.ue();
    if (h264_has_chroma_fields(profile)) {
        const std::uint64_t chroma = r.ue();
        if (chroma == 3) r.skip(1);
        (void)r.ue();  // bit depths
        (void)r.ue();
        r.skip(1);
        if (r.bit() != 0) {  // scaling matrices
            // The first six lists hold 16 entries, the later ones 64; a clear bit means the list
            // is not written.
            for (int i = 0; i < (chroma == 3 ? 12 : 8) && r.ok(); ++i) {
                if (r.bit() == 0) continue;
                std::int64_t last = 8, next = 8;
                for (int j = 0; j < (i < 6 ? 16 : 64) && r.ok(); ++j) {
                    if (next != 0) {
                        // A signed code: its magnitude, then the sign from its parity.
                        const std::uint64_t code = r.ue();
                        const std::int64_t delta =
                            (code & 1) != 0 ? std::int64_t((code + 1) / 2) : -std::int64_t(code / 2);
                        // Wraps into 0..255, also for a negative sum: 8 - 10 = -2 gives 254. A
                        // result of 0 means the rest of this list has no more codes.
                        next = ((last + delta) % 256 + 256) % 256;
                    }
                    last = next == 0 ? last : next;
                }
            }
        }
    }
    (void)r.ue();  // log2 of the largest frame number
    const std::uint64_t poc = r.ue();
    if (poc == 0) {
        (void)r.ue();
    } else if (poc == 1) {
        r.skip(1);
        r.se();
        r.se();
        const std::uint64_t cycle = r.ue();
        if (cycle > 255) return std::nullopt;
        for (std::uint64_t i = 0; i < cycle && r.ok(); ++i) r.se();
    }
    (void)r.ue();  // reference frames
    r.skip(1);
    const std::uint64_t width_mbs = r.ue() + 1;
    const std::uint64_t height_units = r.ue() + 1;
    const std::uint64_t frames_only = r.bit();
    if (!r.ok()) return std::nullopt;
    // Sizes count 16-pixel blocks, and without frames_only a height unit covers two rows of them:
    // 120 by 68 units with the flag set give 1920 × 1088, as do 120 by 34 without it.
    return ClaimedPictureSize{width_mbs * 16, height_units * 16 * (2 - frames_only)};
}

std::optional<ClaimedPictureSize> hevc_sps_size(std::span<const std::uint8_t> nal) {
    const std::vector<std::uint8_t> payload = sps_payload(nal, 2);
    SpsBitReader r(payload);
    r.skip(4);  // video parameter set
    const int sub_layers = int(r.bits(3));
    r.skip(1);
    r.skip(96);  // the general profile, tier and level
    bool profile_present[8] = {}, level_present[8] = {};
    for (int i = 0; i < sub_layers; ++i) {
        profile_present[i] = r.bit() != 0;
        level_present[i] = r.bit() != 0;
    }
    // The flag pairs fill eight places once there is a sub-layer, so 2 sub-layers leave 12 bits of
    // padding.
    if (sub_layers > 0) r.skip(std::size_t(2 * (8 - sub_layers)));
    for (int i = 0; i < sub_layers; ++i) {
        if (profile_present[i]) r.skip(88);
        if (level_present[i]) r.skip(8);
    }
    (void)r.ue();
    if (r.ue() == 3) r.skip(1);  // separate colour planes
    const std::uint64_t width = r.ue();
    const std::uint64_t height = r.ue();
    if (!r.ok()) return std::nullopt;
    return ClaimedPictureSize{width, height};
}

// The unit's type is in the low 5 bits of the H.264 header byte, and in bits 1 to 6 of the first
// of two HEVC header bytes. A one-byte HEVC unit has an empty payload, so its reading fails.
std::optional<ClaimedPictureSize> sps_size(ParameterSetCodec codec, std::span<const std::uint8_t> nal) {
    if (nal.empty()) return std::nullopt;
    if (codec == ParameterSetCodec::h264) {
        if ((nal[0] & 0x1f) != 7) return std::nullopt;
        return h264_sps_size(nal);
    }
    if (((nal[0] >> 1) & 0x3f) != 33) return std::nullopt;
    return hevc_sps_size(nal);
}

std::uint32_t sps_u16(std::span<const std::uint8_t> d, std::size_t at) {
    return (std::uint32_t(d[at]) << 8) | d[at + 1];
}

// avcC: version 1, four bytes, then the count of sequence headers, each after its 16-bit length.
std::optional<ClaimedPictureSize> from_avcc(std::span<const std::uint8_t> d) {
    if (d.size() < 6) return std::nullopt;
    const std::size_t count = d[5] & 0x1f;
    std::size_t at = 6;
    for (std::size_t i = 0; i < count && at + 2 <= d.size(); ++i) {
        const std::size_t len = sps_u16(d, at);
        at += 2;
        // `at` is at most d.size() here, so the subtraction cannot wrap; a length past the end
        // gives up on the record.
        if (len > d.size() - at) return std::nullopt;
        if (auto size = sps_size(ParameterSetCodec::h264, d.subspan(at, len))) return size;
        at += len;
    }
    return std::nullopt;
}

// hvcC: version 1, 21 more bytes, then arrays of NAL units, each of one type.
std::optional<ClaimedPictureSize> from_hvcc(std::span<const std::uint8_t> d) {
    if (d.size() < 23) return std::nullopt;
    const std::size_t arrays = d[22];
    std::size_t at = 23;
    for (std::size_t a = 0; a < arrays && at + 3 <= d.size(); ++a) {
        const std::size_t count = sps_u16(d, at + 1);
        at += 3;
        for (std::size_t i = 0; i < count && at + 2 <= d.size(); ++i) {
            const std::size_t len = sps_u16(d, at);
            at += 2;
            if (len > d.size() - at) return std::nullopt;
            if (auto size = sps_size(ParameterSetCodec::hevc, d.subspan(at, len))) return size;
            at += len;
        }
    }
    return std::nullopt;
}

// An Annex B stream: each NAL unit after a 00 00 01 start code.
std::optional<ClaimedPictureSize> from_annex_b(ParameterSetCodec codec, std::span<const std::uint8_t> d) {
    const auto start_at = [&](std::size_t i) {
        return i + 3 <= d.size() && d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1;
    };
    std::size_t i = 0;
    while (i + 3 <= d.size() && !start_at(i)) ++i;
    while (i + 3 <= d.size()) {
        const std::size_t begin = i + 3;
        std::size_t end = begin;
        while (end + 3 <= d.size() && !start_at(end)) ++end;
        if (end + 3 > d.size()) end = d.size();
        if (auto size = sps_size(codec, d.subspan(begin, end - begin))) return size;
        i = end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ClaimedPictureSize> claimed_picture_size(ParameterSetCodec codec, std::span<const std::uint8_t> data) {
    // A configuration record starts with version byte 1, an Annex B stream with 0. A record that
    // yields no size is still searched for start codes.
    if (!data.empty() && data[0] == 1) {
        if (auto size = codec == ParameterSetCodec::h264 ? from_avcc(data) : from_hvcc(data)) return size;
    }
    return from_annex_b(codec, data);
}

}  // namespace media
