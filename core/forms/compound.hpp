#pragma once
// Tracks and clips as JSON values, in exactly the form the project document gives them (same keys,
// order, left-out keys and kept open keys): a compound clip keeps its inner timeline this way under
// the project's open key "compounds", one object {"name", "tracks", "clips"} per compound id.
//
// The writers run the document writer itself, so the value and the document can never disagree. The
// readers read numbers as the document reader does: a null number (one that was not finite when
// written) reads as the field's neutral value, so one such number never makes a timeline unreadable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clip.hpp"
#include "core/forms/form_rules.hpp"
#include "core/project.hpp"
#include "core/track.hpp"
#include "core/transform.hpp"

namespace core {

[[nodiscard]] JsonValue track_to_value(const Track& track);
// An object only; every key required; other keys kept as open keys in the order met.
[[nodiscard]] FormResult<Track> track_from_value(JsonValue value);

// The clip object with "type" first, never failing.
[[nodiscard]] JsonValue clip_to_value(const Clip& clip);
// An object only, "type" anywhere in it; the kind's reader takes the other members.
[[nodiscard]] FormResult<Clip> clip_from_value(JsonValue value);

// The elements of a JSON array in order; the first element that fails fails the list.
[[nodiscard]] FormResult<std::vector<Track>> track_list_from_values(JsonArray elements);
[[nodiscard]] FormResult<std::vector<Clip>> clip_list_from_values(JsonArray elements);

// An object with all four keys (others skipped) or an array of exactly four numbers.
[[nodiscard]] FormResult<Crop> crop_from_value(JsonValue value);

// The inner timeline of one compound clip.
struct CompoundTimeline {
    std::string name;
    std::vector<Track> tracks;
    std::vector<Clip> clips;
    friend bool operator==(const CompoundTimeline&, const CompoundTimeline&) = default;
};

[[nodiscard]] JsonValue compound_to_value(const CompoundTimeline& compound);
// Reads "tracks" first, then "clips", each only when it is an array; a list that does not read makes
// the whole compound absent (none). A missing or non-string "name" reads as empty.
[[nodiscard]] std::optional<CompoundTimeline> compound_from_value(const JsonValue& value);
// The compound stored under `id` in the project's "compounds", or none.
[[nodiscard]] std::optional<CompoundTimeline> project_compound(const Project& project, std::string_view id);
// Stores the compound under `id` (in place when present, else appended), creating "compounds" when
// needed; a "compounds" value that is not an object is left as it is and nothing is stored.
void store_project_compound(Project& project, std::string_view id, const CompoundTimeline& compound);

}  // namespace core
