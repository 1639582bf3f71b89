/*
 * Turns a recording's error into the sentence the person reads, and writes its technical detail to
 * app.log. The error's code is mapped to a FailureCause, the cause to a reason and a piece of
 * advice, and these are put into one sentence. sound_saving_text wraps a plain text and code as a
 * RecordError so that sounds take the same path.
 */
#include "app/vexel/recording/recording_texts.hpp"

#include <fmt/format.h>

#include <utility>

#include "app/shell/app_log.hpp"

namespace app {

namespace {

// Why a recording's file could not be written, and what the person can do.
std::pair<std::string_view, std::string_view> failure_reason(FailureCause cause) {
    // Both views point at string literals, so they stay valid after the return.
    std::string_view why;
    std::string_view then;
    switch (cause) {
    case FailureCause::NoSpace:
        why = "there isn't enough free space on the drive";
        then = "Free some up and try again.";
        break;
    case FailureCause::NotAllowed:
        why = "the app isn't allowed to save in the Recordings folder";
        then = "Check that folder can be written to and try again.";
        break;
    case FailureCause::InUse:
        why = "its file is open in another program";
        then = "Close it and try again.";
        break;
    case FailureCause::FolderGone:
        why = "the Recordings folder isn't there";
        then = "Check the drive it is on is connected and try again.";
        break;
    case FailureCause::CantEncode:
        why = "this computer can't make a video of that size";
        then = "Lower the screen's resolution and try again.";
        break;
    case FailureCause::OutOfMemory:
        why = "the computer ran out of memory";
        then = "Close other programs and try again.";
        break;
    case FailureCause::TooBusy:
        why = "the computer has too many programs running";
        then = "Close some and try again.";
        break;
    case FailureCause::SourceUnreadable:
        why = "its pictures couldn't be read";
        then = "Check the camera or screen is still connected and try again.";
        break;
    case FailureCause::DriveError:
        why = "the drive stopped answering while it was saved";
        then = "Check it is still connected and try again.";
        break;
    case FailureCause::Other:
        why = "something went wrong";
        then = "Try again; app.log says what failed.";
        break;
    }
    return {why, then};
}

}  // namespace

std::string recording_failure_sentence(FailureCause cause, std::string_view what, bool started) {
    // With NoSpace, "Saving your voice" and `started` true, this gives "Saving your voice stopped
    // because there isn't enough free space on the drive. Free some up and try again."
    const auto [why, then] = failure_reason(cause);
    return fmt::format("{} {} because {}. {}", what, started ? "stopped" : "couldn't start", why, then);
}

std::string unfinished_file_text(const media::RecordError& error, std::string_view what) {
    write_app_log(fmt::format("{} stays in fragments: {} (code {})", what, error.detail, error.code));
    // Only the reason is taken; the advice to try again is left out, as the recording itself is
    // kept.
    return fmt::format(
        "{}'s file couldn't be finished because {}. All of it is on the timeline and plays as it is; Korvane "
        "finishes the file the next time it starts with room to spare.",
        what, failure_reason(failure_cause(error.code)).first);
}

std::string recording_error_text(const media::RecordError& error, std::string_view what, bool started) {
    // Logged before the choice below, so the detail and code reach the log even when the error
    // brings its own sentence.
    write_app_log(fmt::format("{} {}: {} (code {})", what, started ? "stopped early" : "failed to start", error.detail,
                              error.code));
    if (!error.sentence.empty()) return error.sentence;
    return recording_failure_sentence(failure_cause(error.code), what, started);
}

std::string sound_saving_text(const std::string& text, int code, std::string_view what) {
    // Code 0 puts the text in the sentence too, so it is told word for word. With another code the
    // sentence stays empty and the code's cause picks the words.
    return recording_error_text(media::RecordError{code, text, code == 0 ? text : std::string()}, what, true);
}

}  // namespace app
