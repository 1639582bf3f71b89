#pragma once
// One row of the timeline.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace core {

enum class TrackKind : std::uint8_t { Video, Audio, Text };

[[nodiscard]] std::string_view track_kind_name(TrackKind k);  // "video", "audio", "text"

struct Track {
    std::string id;
    TrackKind kind = TrackKind::Video;
    std::string name;
    bool muted = false;
    bool solo = false;
    bool locked = false;
    bool hidden = false;
    JsonObject extra;  // open keys

    // A new track with a fresh id, the given kind and name, all flags off and no open keys.
    [[nodiscard]] static Track create(TrackKind kind, std::string name);

    friend bool operator==(const Track&, const Track&) = default;
};

void track_to_json(JsonWriter& w, const Track& t);
[[nodiscard]] JsonResult<Track> track_from_json(JsonReader& r);

}  // namespace core
