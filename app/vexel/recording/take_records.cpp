#include "app/vexel/recording/take_records.hpp"

#include <utility>

#include "app/shell/app_log.hpp"
#include "app/shell/project_files.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/vexel.hpp"
#include "media/record/recording_file.hpp"

namespace app {

namespace fs = std::filesystem;

void begin_take_record(Vexel& v, const fs::path& file) {
    TakeRecord r;
    r.kind = TakeKind::Voiceover;
    r.project = v.project.id;
    r.project_name = v.project.name;
    r.project_file = project_file_of(v.project).value_or(fs::path());
    r.track = find_voiceover_track(v.project).value_or(std::string());
    r.at = r.earliest = v.voiceover->start;
    r.file = file;
    if (!write_take_record(r)) write_app_log("the record of a voice-over take could not be written: " + file.string());
    v.voiceover->record = std::move(r);
    v.voiceover->record_placed = false;
}

void place_take_record(Vexel& v) {
    VoiceOverState& vo = *v.voiceover;
    if (!vo.record || vo.record_placed || !vo.recorder || !vo.origin || !vo.recorder->first_sample_at()) return;
    vo.record->at = voiceover_take_place(v);
    vo.record_placed = true;
    (void)write_take_record(*vo.record);
}

void take_record_landed(Vexel& v, TakeRecord record) {
    record.project = v.project.id;
    record.project_name = v.project.name;
    record.project_file = project_file_of(v.project).value_or(fs::path());
    (void)write_take_record(record);
    v.project.updated_at = v.now_iso8601();
    save_project_beside(v, [record = std::move(record)](Vexel& x, bool saved) mutable {
        if (!saved) return;
        for (const fs::path& file : take_files(record))
            if (file.extension() == ".mp4" && media::is_fragmented_mp4(file)) {
                // A save that made the project a new one of its own names that one.
                if (record.project != x.project.id) {
                    record.project = x.project.id;
                    (void)write_take_record(record);
                }
                return;
            }
        remove_take_record(record);
    });
}

}  // namespace app
