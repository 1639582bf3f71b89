/*
 * Reads recordings by their box layout and repairs those cut short. The list of top-level boxes
 * answers whether a file is fragmented or empty, and where its last whole fragment ends.
 * finish_cut_short_recordings ties the parts together: it takes each file's lock, then patches a
 * WAV header in place, or copies an MP4 into a plain one and, if that fails, cuts it back to whole
 * fragments. The lock is what tells a running recording from an abandoned one, so a repair has to
 * hold it first.
 */
#include "media/record/recording_file.hpp"
#include "media/record/wav_writer.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

namespace recording_file_detail {

// The file's top-level boxes, read box header by box header; the last may run past the file's end.
std::vector<Box> top_level_boxes(const std::filesystem::path& file) {
    // Only headers are read and the contents are skipped by seeking. A file that can't be opened
    // gives an empty list; a header that can't be used ends the list with the boxes found so far.
    std::vector<Box> boxes;
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uint64_t end = std::filesystem::file_size(file, ec);
    if (!in || ec) return boxes;
    std::uint64_t at = 0;
    // A header needs 8 bytes, so a shorter tail is no box. The cap on the count bounds time and
    // memory for a file made of tiny boxes.
    while (at + 8 <= end && boxes.size() < 1'000'000) {
        std::array<unsigned char, 16> head{};
        in.seekg(std::streamoff(at));
        if (!in.read(reinterpret_cast<char*>(head.data()), 8)) break;
        // Box sizes are big-endian and count their own header: bytes 00 00 00 18 give 24.
        std::uint64_t size = (std::uint64_t(head[0]) << 24) | (std::uint64_t(head[1]) << 16) |
                             (std::uint64_t(head[2]) << 8) | std::uint64_t(head[3]);
        Box box{std::string(reinterpret_cast<const char*>(head.data() + 4), 4), at, 0};
        // A size of 1 means that the real one follows the type as 64 bits, for boxes too long for
        // 32.
        if (size == 1) {
            if (!in.read(reinterpret_cast<char*>(head.data() + 8), 8)) break;
            size = 0;
            for (int i = 8; i < 16; ++i) size = (size << 8) | head[std::size_t(i)];
        } else if (size == 0) {
            size = end - at;  // to the end of the file
        }
        // A size below 8 wouldn't get past its own header, and the second test keeps `at + size`
        // from wrapping round to an earlier place.
        if (size < 8 || size > std::numeric_limits<std::uint64_t>::max() - at) break;
        box.size = size;
        // A box that runs past the file's end is listed with its full claimed size;
        // close_at_whole_fragments compares that with the real end to find the cut.
        boxes.push_back(box);
        at += size;
    }
    return boxes;
}

// A sound take whose header counts fewer samples than the file holds (its writer was killed between
// two header updates): the header made to count every whole sample. Whether it was changed.
bool count_every_sample(int fd) {
    unsigned char h[44] = {};
    if (::pread(fd, h, sizeof h, 0) != ::ssize_t(sizeof h)) return false;
    const auto u32 = [&](int at) {
        return std::uint32_t(h[at]) | std::uint32_t(h[at + 1]) << 8 | std::uint32_t(h[at + 2]) << 16 |
               std::uint32_t(h[at + 3]) << 24;
    };
    // Only the plain 16-byte PCM header this program writes.
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVEfmt ", 8) != 0 || u32(16) != 16 ||
        std::memcmp(h + 36, "data", 4) != 0)
        return false;
    // Bytes in one frame, that is one sample for each channel.
    const std::uint32_t align = std::uint32_t(h[32]) | std::uint32_t(h[33]) << 8;
    struct stat st {};
    if (align == 0 || ::fstat(fd, &st) != 0 || st.st_size < 44) return false;
    std::uint64_t held = std::uint64_t(st.st_size) - 44;
    // Rounded down to whole frames: a file of 1,047 bytes has 1,003 after the header, and with
    // 4-byte frames 1,000 are counted. The cap is rounded the same way, so a very long take also
    // ends on a whole frame.
    held = std::min<std::uint64_t>(held - held % align, wav_length_cap - wav_length_cap % align);
    // A header that is already right is left alone, so finished takes are not reported as
    // repaired.
    if (held == u32(40)) return false;
    const auto put = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    // The RIFF length leaves out its own first 8 bytes, so it is the data plus the other 36 header
    // bytes: 1,036 for 1,000 bytes of sound.
    put(4, std::uint32_t(held) + 36);
    put(40, std::uint32_t(held));
    return ::pwrite(fd, h, sizeof h, 0) == ::ssize_t(sizeof h);
}

}  // namespace recording_file_detail

// The options must be in the dictionary before the muxer writes its header, which is when it reads
// them. av_dict_set allocates the dictionary if there is none, and the caller frees it.
void set_recording_fragments(AVDictionary** options) {
    // No index at the end: an empty one first, then each fragment with its own.
    av_dict_set(options, "movflags", "+empty_moov+default_base_moof", 0);
    av_dict_set_int(options, "frag_duration", recording_fragment_microseconds, 0);
}

// One fragment header is enough, even if its pictures are missing. make_plain_mp4 leaves none, so
// a finished file isn't taken up again.
bool is_fragmented_mp4(const std::filesystem::path& file) {
    const auto boxes = recording_file_detail::top_level_boxes(file);
    return std::ranges::find(boxes, "moof", &recording_file_detail::Box::type) != boxes.end();
}

// The leading "ftyp" keeps other kinds of file from passing as empty recordings. A picture box cut
// off partway still counts as pictures, since its header is listed.
bool is_empty_recording(const std::filesystem::path& file) {
    const auto boxes = recording_file_detail::top_level_boxes(file);
    return !boxes.empty() && boxes.front().type == "ftyp" &&
           std::ranges::find(boxes, "mdat", &recording_file_detail::Box::type) == boxes.end();
}

bool recording_file_held(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from waiting if the path is a pipe. A file that can't be opened
    // counts as not held.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    // Tries the lock and gives it back at the close, so the answer is true only for that moment.
    // flock conflicts between separate opens, so a recording in this same process is seen too.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

MediaResult<bool> close_at_whole_fragments(const std::filesystem::path& file) {
    const std::vector<recording_file_detail::Box> boxes = recording_file_detail::top_level_boxes(file);
    std::error_code ec;
    const std::uint64_t end = std::filesystem::file_size(file, ec);
    if (ec) return fail(AVERROR(ec.value()));
    // A fragment is its index and its pictures: one is kept only when both are whole.
    std::uint64_t keep = 0;
    // For example, boxes end at 800 (index), 1,000 (moof), 9,000 (mdat), 9,200 (moof) and 17,000
    // (mdat) in a file of 15,000 bytes: the last mdat is not whole, so its moof goes too and
    // `keep` stays at 9,000.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const recording_file_detail::Box& box = boxes[i];
        if (box.start + box.size > end) break;
        if (box.type == "moof") {
            if (i + 1 >= boxes.size() || boxes[i + 1].type != "mdat" || boxes[i + 1].start + boxes[i + 1].size > end)
                break;
            // Steps onto the mdat, so `keep` moves past the pair at once and never rests between
            // the two.
            ++i;
        }
        keep = boxes[i].start + boxes[i].size;
    }
    if (keep == end) return false;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return fail(AVERROR(errno));
    // The new length is forced to the drive before success is told.
    const bool cut = ::ftruncate(fd, ::off_t(keep)) == 0 && ::fsync(fd) == 0;
    // Saved first, as the close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!cut) return fail(AVERROR(error));
    return true;
}

// Copies the packets without encoding them again, so the pictures and sound are unchanged. Each
// failure after the output exists goes through `failed`, and `file` itself is untouched until the
// rename.
MediaResult<void> make_plain_mp4(const std::filesystem::path& file) {
    auto input_r = open_input(file);
    if (!input_r) return std::unexpected(input_r.error());
    FormatPtr input = std::move(*input_r);
    std::filesystem::path temp = file;
    // In the same folder, so the rename stays on one drive; the added extension also keeps the
    // folder scan from taking the copy for a recording.
    temp += ".finishing";
    // The "file:" prefix keeps a colon in the path from being read as a protocol name.
    const std::string name = "file:" + std::filesystem::absolute(temp).string();
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, "mp4", name.c_str());
    if (rc < 0 || raw == nullptr) return fail(rc < 0 ? rc : AVERROR_MUXER_NOT_FOUND);
    FormatPtr output(raw);
    const auto failed = [&](int code) -> MediaResult<void> {
        if (output->pb) avio_closep(&output->pb);
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return fail(code);
    };
    // Output stream for each input stream, -1 for one left out: video, data, audio gives 0, -1, 1.
    std::vector<int> stream_of(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        AVStream* out = avformat_new_stream(output.get(), nullptr);
        if (!out) return failed(AVERROR(ENOMEM));
        if ((rc = avcodec_parameters_copy(out->codecpar, in->codecpar)) < 0) return failed(rc);
        // Cleared so that the MP4 muxer picks its own tag for the codec.
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        stream_of[i] = out->index;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    rc = avio_open2(&output->pb, name.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return failed(rc);
    // The muxer moves the index to the front in a second pass while it writes the trailer.
    av_dict_set(&options, "movflags", "+faststart", 0);
    rc = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (rc < 0) return failed(rc);
    PacketPtr packet = make_packet();
    if (!packet) return failed(AVERROR(ENOMEM));
    for (;;) {
        rc = av_read_frame(input.get(), packet.get());
        if (rc == AVERROR_EOF) break;
        // A fragment cut off at its end by a kill: what came before it is kept.
        if (rc < 0) break;
        const int to = packet->stream_index >= 0 && unsigned(packet->stream_index) < stream_of.size()
                           ? stream_of[std::size_t(packet->stream_index)]
                           : -1;
        // A packet that is not written must be released here before the next read;
        // av_interleaved_write_frame takes over the others.
        if (to < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        // Writing the header may have changed the output's time base, so times are converted even
        // though it was set to the input's. This comes before stream_index changes, which still
        // names the input stream here.
        av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                             output->streams[to]->time_base);
        packet->stream_index = to;
        packet->pos = -1;
        rc = av_interleaved_write_frame(output.get(), packet.get());
        if (rc < 0) return failed(rc);
    }
    if ((rc = av_write_trailer(output.get())) < 0) return failed(rc);
    // Closing writes out the last buffered bytes, so a full drive may show only now; it has to be
    // caught before the copy replaces the recording.
    if ((rc = avio_closep(&output->pb)) < 0) return failed(rc);
    input.reset();
    // The rename swaps the files in one step: a kill leaves either the old recording or the whole
    // new one under this name.
    if (::rename(temp.c_str(), file.c_str()) != 0) return failed(AVERROR(errno));
    return {};
}

// Failure is not reported: if the file can't be opened or is already locked, `fd_` stays -1 and
// nothing is held. The file must exist, since the open doesn't create it.
RecordingFileLock::RecordingFileLock(const std::filesystem::path& file) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RecordingFileLock::~RecordingFileLock() {
    // Closing the descriptor lets the lock go.
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::filesystem::path> finish_cut_short_recordings(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // A folder that can't be read gives an empty list, and an error partway keeps what was found
    // before it.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (!it->is_regular_file(ec)) continue;
        if (path.extension() == ".wav") {
            // A take being recorded holds its file too.
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
            if (fd < 0) continue;
            // Listed only if the lock was free and the header really changed; the lock is held
            // while the header is rewritten.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && recording_file_detail::count_every_sample(fd))
                found.push_back(path);
            ::close(fd);
            continue;
        }
        if (path.extension() != ".mp4" || !is_fragmented_mp4(path)) continue;
        // A recording running now (in another window of this program) holds its file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) continue;
        // When the lock is gained it stays held through the repair, until the close below.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        // One that can't be made plain (no room for the copy) still plays as it is, to its last whole
        // fragment.
        if (!held && !make_plain_mp4(path)) (void)close_at_whole_fragments(path);
        ::close(fd);
        if (!held) found.push_back(path);
    }
    // Directory order is not defined, so the names are sorted.
    std::ranges::sort(found);
    return found;
}

}  // namespace media
