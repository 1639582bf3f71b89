#pragma once
// The project document root and its two entry points.
//
// Contract: project_from_json and project_to_json are plain functions of their input, safe on any
// thread. A read failure returns one sentence (with line and column where the text has a place);
// nothing of a partly read project is returned.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset.hpp"
#include "core/clip.hpp"
#include "core/clip_map.hpp"
#include "core/frame_format.hpp"
#include "core/ids.hpp"
#include "core/json.hpp"
#include "core/marker.hpp"
#include "core/settings.hpp"
#include "core/shared_value.hpp"
#include "core/time.hpp"
#include "core/track.hpp"

namespace core {

struct Project {
    std::uint32_t schema_version = 1;
    std::string id;
    std::string name;
    std::string created_at;  // time text
    std::string updated_at;  // time text
    Settings settings;
    std::map<std::string, Asset> assets;  // byte order of keys
    std::vector<Track> tracks;
    ClipMap clips;  // byte order of keys
    std::vector<Marker> markers;
    std::map<std::string, SharedValue<JsonValue>> transcripts;  // by asset id, held whole
    double cover_time = 0.0;                                    // timeline seconds of the cover frame
    JsonObject extra;                                           // root open keys ("view", "markIn", ...)

    // The first track with this id, or nullptr.
    [[nodiscard]] const Track* track_by_id(std::string_view track_id) const noexcept;
    [[nodiscard]] Track* track_by_id(std::string_view track_id) noexcept;

    friend bool operator==(const Project&, const Project&) = default;
};

// After an edit, once no reference into the project's clips and transcripts is held: copies of the
// project share them again (SharedValue::end_edits).
void end_edits(Project& project) noexcept;

// A new project: Portrait, 30 fps, "#000000", magnet on; tracks "Text", "Video 1", "Audio 1".
[[nodiscard]] Project new_project(std::string name);

// The pretty document text (two-blank indent, LF, no final line break). Never fails.
[[nodiscard]] std::string project_to_json(const Project& project);
// The same document without any white space outside strings (one line).
[[nodiscard]] std::string project_to_compact_json(const Project& project);
// The records of a document, for what a read tells of them; values inside a record (its transform,
// its keyframes, a value it keeps as read) count as the record's.
enum class DocumentRecord : std::uint8_t { project, settings, asset, track, clip, marker, transcript };
inline constexpr std::size_t document_record_kinds = 7;
// How a read took a record otherwise than the text gives it.
enum class ReadChange : std::uint8_t {
    repeated,    // its id (its key in the map) is given again later: the record given last is kept
    merged,      // a key inside it is given twice: the later value is kept (ReadMark::given_twice)
    other_form,  // given in another of its forms, which a write gives in this version's form
    not_kept,    // it holds a value this version doesn't keep
};
inline constexpr std::size_t read_change_kinds = 4;
// What a read took otherwise than the text gives it without failing, counted in records, for the
// reader to tell: a text this editor wrote gives none.
struct ProjectReadNotes {
    std::array<std::array<std::size_t, document_record_kinds>, read_change_kinds> records{};
    [[nodiscard]] std::size_t& at(ReadChange change, DocumentRecord record) {
        return records[static_cast<std::size_t>(change)][static_cast<std::size_t>(record)];
    }
    [[nodiscard]] std::size_t count(ReadChange change, DocumentRecord record) const {
        return records[static_cast<std::size_t>(change)][static_cast<std::size_t>(record)];
    }
    [[nodiscard]] bool any() const;
    void add(const ProjectReadNotes& other);
    friend bool operator==(const ProjectReadNotes&, const ProjectReadNotes&) = default;
};
// Reads a document; "Unsupported project version N" when it is well formed but not version 1. `notes`,
// when given, gets what the read set aside.
[[nodiscard]] std::expected<Project, std::string> project_from_json(std::string_view text,
                                                                    ProjectReadNotes* notes = nullptr);
// The root's `id` as the text gives it plainly, found without reading the document (for work that can
// start before the read ends); none when it is not there so. The read may still find it another one.
[[nodiscard]] std::optional<std::string> project_id_in_text(std::string_view text);
// What project_from_json gives, read the plain way: the whole text in order on one thread, each clip
// by the general clip reader (clip_from_json_general). The same project or the same error; what the
// faster ways of project_from_json are held to.
[[nodiscard]] std::expected<Project, std::string> project_from_json_in_order(std::string_view text);

}  // namespace core
