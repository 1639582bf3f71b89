#pragma once
// What made something fail, as far as the person can act on it, chosen by the error's code (FFmpeg's
// AVERROR, the system's errno in it), never by its words, which are the libraries' and go to app.log;
// and the plain words for each cause. Every room words its failures from this one table: the export and
// the recordings with sentences of their own per cause, the others with failure_reason.
#include <span>
#include <string>

namespace app {

enum class FailureCause {
    NoSpace,           // the drive is full, or the file would be larger than it allows
    NotAllowed,        // the folder or file may not be written (permissions, a read-only drive)
    InUse,             // another program holds the file
    FolderGone,        // the folder is not there
    CantEncode,        // no encoder for this kind of video on this computer, or it refused the settings
    OutOfMemory,       //
    TooBusy,           // a thread or another resource could not be had: too many programs running
    SourceUnreadable,  // a file the video is made of could not be read
    DriveError,        // the drive reported an error while it was written
    Other,
};
struct FailureCauseRow {
    int code;
    FailureCause cause;
};
// Every code that has a cause of its own; any other code is Other.
[[nodiscard]] std::span<const FailureCauseRow> failure_cause_rows();
// The cause of an error by its code.
[[nodiscard]] FailureCause failure_cause(int code);
// Why something failed, as a clause a sentence can end with ("… because {}."), by the error's code.
[[nodiscard]] std::string failure_reason(int code);

}  // namespace app
