#pragma once
// A recording's record (take_record.hpp) while the editor runs: written when a voice-over take or a
// screen recording starts, placed once the recording knows where its sound lies, given the project the
// recording landed in, and removed once that project is saved with it. UI thread.
#include <filesystem>

#include "app/vexel/recording/take_record.hpp"

namespace app {

struct Vexel;

// The running take's record: its project, the "Voiceover" track when the project has one, and the
// place it was pressed at; written beside `file`.
void begin_take_record(Vexel& v, const std::filesystem::path& file);
// Once the take's playback has moved since its first sample, the record takes the place that ties
// them (written once).
void place_take_record(Vexel& v);
// A recording on its timeline: its record names the project it landed in (a new one, from Home) and the
// project is saved; once saved with it the record goes, unless a file of it is still in fragments (the
// next start finishes it, finds it in its project and says nothing).
void take_record_landed(Vexel& v, TakeRecord record);

}  // namespace app
