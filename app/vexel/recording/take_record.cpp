/*
 * Turns a TakeRecord into JSON text and back, and keeps that text in a file whose path is worked
 * out from the recording's main file. Writing cuts the recording's files to bare names; reading
 * joins them to the folder the caller gives, after one shared check on each name. Reading refuses
 * a record without a known kind or a usable main file, while other fields that are missing or of
 * the wrong type fall back to empty, zero or false.
 */
#include "app/vexel/recording/take_record.hpp"

#include <cmath>
#include <system_error>
#include <vector>

#include "core/forms/settings_docs.hpp"
#include "core/json.hpp"
#include "media/preview/recording_files.hpp"

namespace app {

namespace fs = std::filesystem;

namespace take_record_detail {

constexpr std::string_view voiceover_kind = "voiceover";
constexpr std::string_view screen_kind = "screen";

core::JsonValue file_with_offset(const std::pair<fs::path, double>& file) {
    core::JsonObject o;
    o.set("file", core::JsonValue(file.first.filename().string()));
    o.set("offset", core::JsonValue(file.second));
    return core::JsonValue(std::move(o));
}

// None for a missing key, a value of another type or a number that is not finite, so the caller
// picks the fallback.
std::optional<double> number(const core::JsonObject& o, std::string_view key) {
    const core::JsonValue* v = o.find(key);
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->as_double();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::string text(const core::JsonObject& o, std::string_view key) {
    const core::JsonValue* v = o.find(key);
    return v && v->is_string() ? v->as_string() : std::string();
}

// A name of a file in the record's own folder: nothing that leads out of it.
std::optional<fs::path> file_in(const fs::path& folder, const std::string& name) {
    // text() gives an empty string for a missing field, so the empty test refuses that too. "."
    // and ".." hold no slash, yet would name the folder itself or its parent.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    return folder / name;
}

// A refused file name drops this companion alone, and a missing offset still keeps it: {"file":
// "cam.mp4"} gives that file at 0.0.
std::optional<std::pair<fs::path, double>> companion(const core::JsonObject& o, std::string_view key,
                                                     const fs::path& folder) {
    const core::JsonValue* v = o.find(key);
    if (!v || !v->is_object()) return std::nullopt;
    const auto file = file_in(folder, text(v->as_object(), "file"));
    if (!file) return std::nullopt;
    return std::pair{*file, number(v->as_object(), "offset").value_or(0.0)};
}

}  // namespace take_record_detail

// Only the last extension goes, so the dots of a time stay: "Voiceover 12.30.05.wav" gives
// "Voiceover 12.30.05.take.json". Files in one folder that differ only in extension share a
// record.
fs::path take_record_path(const fs::path& file) { return file.parent_path() / (file.stem().string() + ".take.json"); }

std::string take_record_to_json(const TakeRecord& record) {
    using namespace take_record_detail;
    core::JsonObject o;
    o.set("kind", core::JsonValue(record.kind == TakeKind::Voiceover ? voiceover_kind : screen_kind));
    o.set("project", core::JsonValue(record.project));
    o.set("projectName", core::JsonValue(record.project_name));
    // The whole path, unlike the recording's own files, as the project may lie in another folder.
    if (!record.project_file.empty()) o.set("projectFile", core::JsonValue(record.project_file.string()));
    if (!record.track.empty()) o.set("track", core::JsonValue(record.track));
    // JSON has no number for NaN or infinity.
    o.set("at", core::JsonValue(std::isfinite(record.at) ? record.at : 0.0));
    o.set("earliest", core::JsonValue(std::isfinite(record.earliest) ? record.earliest : 0.0));
    o.set("file", core::JsonValue(record.file.filename().string()));
    if (record.voice) o.set("voice", file_with_offset(*record.voice));
    if (record.computer_sound) o.set("computerSound", file_with_offset(*record.computer_sound));
    if (record.camera) o.set("camera", file_with_offset(*record.camera));
    if (record.pointer_hidden) o.set("pointerHidden", core::JsonValue(true));
    return core::json_to_string(core::JsonValue(std::move(o)));
}

std::optional<TakeRecord> take_record_from_json(std::string_view json, const fs::path& folder) {
    using namespace take_record_detail;
    const auto value = core::json_from_str(json);
    if (!value || !value->is_object()) return std::nullopt;
    const core::JsonObject& o = value->as_object();
    TakeRecord r;
    const std::string kind = text(o, "kind");
    if (kind == voiceover_kind) {
        r.kind = TakeKind::Voiceover;
    } else if (kind == screen_kind) {
        r.kind = TakeKind::Screen;
    } else {
        // The kind decides which files take_files lists, so an unknown one ends the reading.
        return std::nullopt;
    }
    const auto file = file_in(folder, text(o, "file"));
    if (!file) return std::nullopt;
    r.file = *file;
    r.project = text(o, "project");
    r.project_name = text(o, "projectName");
    r.project_file = text(o, "projectFile");
    r.track = text(o, "track");
    r.at = number(o, "at").value_or(0.0);
    r.earliest = number(o, "earliest").value_or(0.0);
    r.voice = companion(o, "voice", folder);
    r.computer_sound = companion(o, "computerSound", folder);
    r.camera = companion(o, "camera", folder);
    const core::JsonValue* hidden = o.find("pointerHidden");
    r.pointer_hidden = hidden && hidden->is_bool() && hidden->as_bool();
    return r;
}

bool write_take_record(const TakeRecord& record) {
    return core::write_file_safely(take_record_path(record.file), take_record_to_json(record)).has_value();
}

void remove_take_record(const TakeRecord& record) {
    // Taking the error code keeps a failed removal from throwing; the failure goes unreported.
    std::error_code ec;
    fs::remove(take_record_path(record.file), ec);
}

std::vector<fs::path> take_files(const TakeRecord& record) {
    std::vector<fs::path> files{record.file};
    for (const auto* other : {&record.voice, &record.computer_sound, &record.camera})
        if (*other) files.push_back((*other)->first);
    // Worked out from the picture's path, with no check here that the file exists.
    if (record.kind == TakeKind::Screen) files.push_back(media::cursor_file_path(record.file));
    return files;
}

}  // namespace app
