#pragma once
// A decoder thread per source video of an export: it decodes the frames the planner asks for,
// ahead of the frame being assembled, either as finished pictures at the asked size and crop
// (picture mode) or as the decoded frames themselves, shared, for the draw threads to convert
// (raw mode, chosen for ordinary forward videos).
#include "base/channel.hpp"
#include "base/thread.hpp"
#include "media/ffmpeg.hpp"
#include "media/frame.hpp"
#include "media/source_fault.hpp"
#include "media/video_reader.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

namespace media {

// One decoded frame shared by the decode loop and every draw thread that uses it.
struct RawFrame {
    FramePtr frame;
    double time = 0;   // source seconds
    int rotation = 0;  // display rotation 0..359
};
using SharedRawFrame = std::shared_ptr<const RawFrame>;

// Source pictures one export decoded, kept for later exports of the same frames (the size figure
// codes each of its windows several times, at other sizes and steps): a decoder that finds its
// file's picture for a time here answers with it and opens the file only for a picture missing. It
// keeps no more than `most_bytes` of pictures, the first ones it was given; shared by every thread
// of the exports that use it.
class DecodedPictureStore {
public:
    explicit DecodedPictureStore(uint64_t most_bytes) : most_bytes_(most_bytes) {}

    // The decoder's picture size of a file decoded raw before; none when it was not.
    [[nodiscard]] std::optional<FrameSize> raw_size(const std::filesystem::path& path) const;
    void keep_raw_size(const std::filesystem::path& path, FrameSize size);
    // The raw frame a decoder of `path` answered a request for `time` with.
    [[nodiscard]] SharedRawFrame raw_frame(const std::filesystem::path& path, double time) const;
    void keep_raw_frame(const std::filesystem::path& path, double time, const SharedRawFrame& frame);
    // A still layer's picture read at `time` into a box of width × height.
    [[nodiscard]] std::shared_ptr<const BgraFrame> still(const std::filesystem::path& path, double time, uint32_t width,
                                                         uint32_t height) const;
    void keep_still(const std::filesystem::path& path, double time, uint32_t width, uint32_t height,
                    const std::shared_ptr<const BgraFrame>& picture);
    [[nodiscard]] uint64_t bytes() const;

private:
    bool take_bytes(uint64_t bytes);

    mutable std::mutex lock_;
    uint64_t most_bytes_ = 0, bytes_ = 0;
    std::map<std::filesystem::path, FrameSize> sizes_;
    std::map<std::pair<std::filesystem::path, double>, SharedRawFrame> raw_;
    std::map<std::tuple<std::filesystem::path, double, uint32_t, uint32_t>, std::shared_ptr<const BgraFrame>> stills_;
};

struct DecodeRequest {
    std::optional<SourceCrop> crop;  // always none for a raw-mode decoder
    double time = 0;                 // source seconds
};

struct MissingFrame {};
// The answer to one request: a finished picture, a shared raw frame, or nothing.
using DecodedFrame = std::variant<BgraFrame, SharedRawFrame, MissingFrame>;

// The handle kept by the planner; dropping it ends the thread once its current request is done
// and waits for that (the thread is declared first, so it is joined after the channels closed).
struct PrefetchDecoder {
    base::Thread thread;
    base::Sender<DecodeRequest> requests;
    base::Receiver<DecodedFrame> frames;
    uint32_t width = 0, height = 0;
    bool raw = false;
};

// Starts an "export-decoder" thread for `path` with the decode box, waits until it has opened the
// source and returns its handle, or why the source could not be opened (AVERROR_BUG when the
// thread could not start). With a `store`, a raw decoder answers from it what it holds, keeps there
// what it decodes, and opens the file only when a picture is missing. `told` hears, once per decoder, of a source whose
// pictures end before the length its header states or that is written over while it is read, and, as the thread ends,
// of the stretches of the pictures it answered with that were read with errors.
[[nodiscard]] MediaResult<PrefetchDecoder> spawn_prefetch_decoder(const std::filesystem::path& path, uint32_t box_width,
                                                                  uint32_t box_height, bool allow_raw,
                                                                  SourceFaultSink told = {},
                                                                  std::shared_ptr<DecodedPictureStore> store = {});

}  // namespace media
