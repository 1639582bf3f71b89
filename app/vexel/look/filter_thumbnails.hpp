#pragma once
// The Filters tool's picture tiles: one frame of the selected clip, decoded small in the background and
// shown under each built-in look. A set is made once per key, so a redraw with an unchanged key costs a
// string comparison; a set finished for a key that is no longer wanted is dropped.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/image.hpp"
#include "core/project.hpp"
#include "media/frame.hpp"

namespace app {

struct Vexel;

// What a set is made from.
struct FilterThumbnailInput {
    std::string path;
    double source_time = 0.0;
    core::Crop crop;
};

// The clip's asset, "@", the source time to a tenth, "@", crop top + crop left; the source time is the
// clip's first frame for a picture or a freeze frame, else the playhead's frame held to the clip.
// None when the clip's asset is not in the project.
[[nodiscard]] std::optional<std::pair<std::string, FilterThumbnailInput>> filter_thumbnail_key(
    const Vexel& v, const core::MediaClip& clip);

// The background body: the frame fitted within 128 × 128 and cropped, then "none" and each built-in
// look at full strength. A sentence when the file cannot be read.
[[nodiscard]] std::expected<std::vector<std::pair<std::string, media::BgraFrame>>, std::string> make_filter_thumbnails(
    const FilterThumbnailInput& input);

// Starts a set for the clip's key unless that key is the current or the pending one. UI thread.
void request_filter_thumbnails(Vexel& v, const core::MediaClip& clip);
// The job's end on the UI thread: kept only while `key` is still the pending key.
void finish_filter_thumbnails(Vexel& v, const std::string& key,
                              std::expected<std::vector<std::pair<std::string, media::BgraFrame>>, std::string> made);
// The picture of a look in the current set, when there is one.
[[nodiscard]] std::optional<gui::Image> filter_thumbnail(const Vexel& v, std::string_view look_id);

}  // namespace app
