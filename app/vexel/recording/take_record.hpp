#pragma once
// What a voice-over take or a screen recording is for, kept in a small file beside its own while it
// records: the project it belongs to, where on the timeline it goes and its files. The file stays
// until the recording is on its project's timeline and that project is saved, so a recording the
// editor never placed (a kill, the power gone) is found at the next start with all it needs to be
// put back where it was recorded; one its saved project holds is known by that. Any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

enum class TakeKind { Voiceover, Screen };

struct TakeRecord {
    TakeKind kind = TakeKind::Voiceover;
    std::string project;  // the project's id; empty when none was open (a screen recording from Home)
    std::string project_name;
    // The project's file, when it has one: a project opened from it and not saved since is in no store.
    std::filesystem::path project_file;
    std::string track;  // a take's track, when the project had it at the press
    // A take: where its first sample belongs on the timeline; a screen recording: the playhead when it
    // began.
    double at = 0.0;
    double earliest = 0.0;       // a take: where it was pressed; it starts there at the earliest
    std::filesystem::path file;  // the take, or the screen's picture
    // A screen recording's other files, each with its start after the picture's.
    std::optional<std::pair<std::filesystem::path, double>> voice;
    std::optional<std::pair<std::filesystem::path, double>> computer_sound;
    std::optional<std::pair<std::filesystem::path, double>> camera;
    bool pointer_hidden = false;
};

// A recording found at the start that was never put on its timeline, as it is offered.
struct CutShortTake {
    TakeRecord record;
    double seconds = 0.0;         // how long it plays
    bool project_stored = false;  // its project is still there, in the store or its file
};

// "<file's name without its extension>.take.json" beside `file`.
[[nodiscard]] std::filesystem::path take_record_path(const std::filesystem::path& file);
// Names only are written: the record and its files stay together wherever the folder goes.
[[nodiscard]] std::string take_record_to_json(const TakeRecord& record);
// The record of `text`, its files in `folder`; none when it is not one this program wrote.
[[nodiscard]] std::optional<TakeRecord> take_record_from_json(std::string_view text,
                                                              const std::filesystem::path& folder);
// Written safely beside its file; false when it could not be (a full drive: the recording goes on).
bool write_take_record(const TakeRecord& record);
void remove_take_record(const TakeRecord& record);
// Every file of the recording: the picture or the take first, then the others that were made.
[[nodiscard]] std::vector<std::filesystem::path> take_files(const TakeRecord& record);

}  // namespace app
