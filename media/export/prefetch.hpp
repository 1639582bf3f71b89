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
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace media {

// One decoded frame shared by the decode loop and every draw thread that uses it.
struct RawFrame {
    FramePtr frame;
    double time = 0;   // source seconds
    int rotation = 0;  // display rotation 0..359
};
using SharedRawFrame = std::shared_ptr<const RawFrame>;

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
// thread could not start). `told` hears, once per decoder, of a source whose pictures end before the
// length its header states or that is written over while it is read, and, as the thread ends, of the
// stretches of the pictures it answered with that were read with errors.
[[nodiscard]] MediaResult<PrefetchDecoder> spawn_prefetch_decoder(const std::filesystem::path& path, uint32_t box_width,
                                                                  uint32_t box_height, bool allow_raw,
                                                                  SourceFaultSink told = {});

}  // namespace media
