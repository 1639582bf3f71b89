/*
 * Carries a take's record through its stages: written at the press, rewritten once the first
 * sample's place is known, then given the project it landed in and removed after the save. Each
 * stage writes the same file, since its path follows from the record's file. A failed write does
 * not stop the recording.
 */
#include "app/vexel/recording/take_records.hpp"

#include <utility>

#include "app/shell/app_log.hpp"
#include "app/shell/project_files.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "media/record/recording_file.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/service_calls.hpp"

namespace app {

namespace fs = std::filesystem;

void begin_take_record(Vexel& v, const fs::path& file) {
    TakeRecord r;
    r.kind = TakeKind::Voiceover;
    r.project = project_of(v).id;
    r.project_name = project_of(v).name;
    r.project_file = project_file_of(project_of(v)).value_or(fs::path());
    r.track = find_voiceover_track(project_of(v)).value_or(std::string());
    // The press place stands in until place_take_record runs, so the voice-over's start must be
    // set before this call.
    r.at = r.earliest = voiceover_of(v).start;
    r.file = file;
    if (!write_take_record(r)) write_app_log("the record of a voice-over take could not be written: " + file.string());
    voiceover_of(v).record = std::move(r);
    voiceover_of(v).record_placed = false;
}

void place_take_record(Vexel& v) {
    VoiceOverState& vo = voiceover_of(v);
    // Without the origin or a first sample the place would fall back to the press, and
    // record_placed would then keep it there.
    if (!vo.record || vo.record_placed || !vo.recorder || !vo.origin || !vo.recorder->first_sample_at()) return;
    // With the playhead at 4.0 at the origin and the first sample 0.15 s later, this gives 4.15.
    vo.record->at = voiceover_take_place(v);
    vo.record_placed = true;
    (void)write_take_record(*vo.record);
}

void take_record_landed(Vexel& v, TakeRecord record) {
    record.project = project_of(v).id;
    record.project_name = project_of(v).name;
    record.project_file = project_file_of(project_of(v)).value_or(fs::path());
    (void)write_take_record(record);
    project_of(v).updated_at = now_iso8601_of(v);
    save_project_beside(v, [record = std::move(record)](Vexel& x, bool saved) mutable {
        // A failed save leaves the record on disk.
        if (!saved) return;
        for (const fs::path& file : take_files(record))
            if (file.extension() == ".mp4" && media::is_fragmented_mp4(file)) {
                // A save that made the project a new one of its own names that one.
                if (record.project != project_of(x).id) {
                    record.project = project_of(x).id;
                    (void)write_take_record(record);
                }
                return;
            }
        remove_take_record(record);
    });
}

}  // namespace app
