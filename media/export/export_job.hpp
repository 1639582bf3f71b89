#pragma once
// What an export run receives, and the frames handed from the decode loop to the draw threads.
#include "media/compose/adjustment.hpp"
#include "media/compose/layers.hpp"
#include "media/compose/placement.hpp"
#include "media/effects/transition.hpp"
#include "media/export/encoder.hpp"
#include "media/export/prefetch.hpp"
#include "media/mix.hpp"
#include "media/source_fault.hpp"
#include "media/text/raster.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace media {

// The project's titles and captions at a time (seconds) on a W × H frame, as boxes to draw over it
// (text_boxes); none: the frame has no text. Called from several draw threads at once.
using DrawText = std::function<TextBoxes(double t, uint32_t width, uint32_t height)>;

// Told about a file the export cannot use as it should (see SourceFault): a source that cannot be
// opened (its layer stays empty and its sound silent), a picture of it that cannot be converted (the
// layer is left out of that frame), a LUT that can't be read (the layer is drawn without it), pictures
// that end early or change under the export, stretches read with errors. The export goes on. The run
// tells each file's first such fault once, from any of its threads, and the damage read in each file,
// gathered from all its readers, once the video is finished.
using UnreadableSource = SourceFaultSink;

// Moves a finished file from its temporary name onto the target; the system's error when it could not.
using PlaceFinished =
    std::function<std::error_code(const std::filesystem::path& finished, const std::filesystem::path& target)>;

struct ExportJob {
    std::optional<uint64_t> bitrate;  // none: the encoder's default rule
    std::filesystem::path output;
    std::vector<Layer> layers;  // bottom first
    std::vector<MixSource> sounds;
    double start = 0;     // below 0 counts as 0
    double duration = 0;  // seconds
    DrawText draw_text;   // may be empty
    std::optional<std::string> encoder;
    std::optional<int> quantizer;  // a constant quantizer in place of the rate (size trials)
    // Source pictures kept from an earlier export of the same frames and for a later one (size
    // trials); none: every picture decoded from its file.
    std::shared_ptr<DecodedPictureStore> decoded;
    // Hears each picture's packet as the encoder writes it, on the writer's thread (a size trial
    // follows an export as it goes); may be empty.
    PacketWritten written;
    uint32_t width = 0, height = 0;      // the lowest bit is cleared
    uint32_t fps_num = 30, fps_den = 1;  // 0 counts as 1
    bool audio_only = false;
    uint8_t codec = kCodecH264;
    UnreadableSource unreadable;  // may be empty
    // Puts the finished file (under its temporary name) onto `output`; none: a rename over it.
    PlaceFinished place;
};

// Where and how large a layer lands on the canvas at a time, which part of its converted source
// is seen, and at what size the source is converted.
struct LayerPlacement {
    TransitionLook motion;
    Placement transform;
    uint32_t src_x = 0, src_y = 0, src_w = 0, src_h = 0;  // drawn part in the converted source
    uint32_t vis_x = 0, vis_y = 0;                        // its start inside the cropped picture
    uint32_t crop_w = 0, crop_h = 0;                      // the cropped picture
    double cx = 0, cy = 0;                                // canvas pixels of the drawn part's centre
    uint32_t decode_w = 0, decode_h = 0;
    bool reduced = false;  // converted at the current scale instead of the largest one
};

struct DecodedPicture {
    BgraFrame picture;  // at the planned size, cut to the planned crop
};
struct RawPicture {
    CropRect crop;
    uint32_t width = 0, height = 0;
    SharedRawFrame frame;
};
struct StillPicture {
    std::shared_ptr<const BgraFrame> picture;
};
using LayerPicture = std::variant<DecodedPicture, RawPicture, StillPicture>;

struct LayerInput {
    LayerPicture picture;
    LayerPlacement placement;
    uint64_t layer = 0;  // index into the job's layers
    uint32_t reduction = 1;
};

struct FrameJob {
    std::vector<LayerInput> layers;  // bottom first
    uint64_t index = 0;
    double time = 0;  // project seconds
};

}  // namespace media
