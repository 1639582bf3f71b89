#pragma once
// The sentence a recording's failure is told in, chosen by its error's code through the same causes
// as an export's failure; FFmpeg's and the system's own words go to app.log.
#include <string>
#include <string_view>

#include "app/vexel/kit/failure_causes.hpp"
#include "media/record/recorder.hpp"

namespace app {

// "The screen recording couldn't start because …" (`started` false) or "The screen recording
// stopped because …"; `what` names the recording with its article ("The screen recording").
[[nodiscard]] std::string recording_failure_sentence(FailureCause cause, std::string_view what, bool started);
// A recording kept whole whose file could not be made plain (no room for the copy, say): it plays as it
// is on the timeline and is finished at the next start. `what` as above; the error's detail goes to
// app.log.
[[nodiscard]] std::string unfinished_file_text(const media::RecordError& error, std::string_view what);
// The sentence for `error`: its own when it has one, else the one of its code's cause. Its detail
// goes to app.log.
[[nodiscard]] std::string recording_error_text(const media::RecordError& error, std::string_view what, bool started);
// A sound file that stopped saving (`text` the capture's words, `code` their code; 0 when the text
// is told as it is), told as a recording that stopped.
[[nodiscard]] std::string sound_saving_text(const std::string& text, int code, std::string_view what);

}  // namespace app
