/*
 * Turns an error code into a cause, and the cause into words, through one constant table.
 * failure_reason asks failure_cause, which scans the rows; a code with no row becomes Other and
 * gets the general sentence. A new code needs only a row, a new cause also a case in the switch.
 */
#include "app/vexel/kit/failure_causes.hpp"

#include <algorithm>
#include <array>
#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

#include "base/file_errors.hpp"

namespace app {

namespace failure_causes_detail {

// The first three are the codes of base::is_no_room, which the writers outside the window follow.
constexpr std::array kFailureCauses{
    FailureCauseRow{AVERROR(ENOSPC), FailureCause::NoSpace},
    FailureCauseRow{AVERROR(EDQUOT), FailureCause::NoSpace},
    FailureCauseRow{AVERROR(EFBIG), FailureCause::NoSpace},
    FailureCauseRow{AVERROR(EACCES), FailureCause::NotAllowed},
    FailureCauseRow{AVERROR(EPERM), FailureCause::NotAllowed},
    FailureCauseRow{AVERROR(EROFS), FailureCause::NotAllowed},
    FailureCauseRow{AVERROR(EBUSY), FailureCause::InUse},
    FailureCauseRow{AVERROR(ETXTBSY), FailureCause::InUse},
    FailureCauseRow{AVERROR(ENOENT), FailureCause::FolderGone},
    FailureCauseRow{AVERROR(ENOTDIR), FailureCause::FolderGone},
    FailureCauseRow{AVERROR_ENCODER_NOT_FOUND, FailureCause::CantEncode},
    // An encoder library that refused to open (a size over its limit).
    FailureCauseRow{AVERROR_EXTERNAL, FailureCause::CantEncode},
    FailureCauseRow{AVERROR(ENOSYS), FailureCause::CantEncode},
    FailureCauseRow{AVERROR(ENOMEM), FailureCause::OutOfMemory},
    FailureCauseRow{AVERROR(EAGAIN), FailureCause::TooBusy},
    FailureCauseRow{AVERROR_INVALIDDATA, FailureCause::SourceUnreadable},
    FailureCauseRow{AVERROR_DECODER_NOT_FOUND, FailureCause::SourceUnreadable},
    FailureCauseRow{AVERROR_DEMUXER_NOT_FOUND, FailureCause::SourceUnreadable},
    FailureCauseRow{AVERROR_STREAM_NOT_FOUND, FailureCause::SourceUnreadable},
    FailureCauseRow{AVERROR(EIO), FailureCause::DriveError},
};

// Stops the build if the first three rows stop matching base::is_no_room, which takes plain errno
// values, hence AVUNERROR. The check goes by position, so rows put in above them break it.
static_assert(std::ranges::all_of(std::span(kFailureCauses).first(3), [](const FailureCauseRow& row) {
    return row.cause == FailureCause::NoSpace && base::is_no_room(AVUNERROR(row.code));
}));

}  // namespace failure_causes_detail

using namespace failure_causes_detail;

// The span points at a constant with static storage, so it stays valid for the whole run.
std::span<const FailureCauseRow> failure_cause_rows() { return kFailureCauses; }

// Codes must be in AVERROR form. Where errno values are positive, AVERROR(EROFS) gives NotAllowed,
// but a bare EROFS matches no row and gives Other.
FailureCause failure_cause(int code) {
    for (const FailureCauseRow& row : kFailureCauses)
        if (row.code == code) return row.cause;
    // Zero has no row either, so success must be ruled out before asking.
    return FailureCause::Other;
}

std::string failure_reason(int code) {
    // There is no default case, so a compiler that checks enum switches can point out a cause left
    // without words. Other breaks out to the general sentence below.
    switch (failure_cause(code)) {
    case FailureCause::NoSpace: return std::string(base::no_room_words);
    case FailureCause::NotAllowed: return "Korvane isn't allowed to use the file or its folder";
    case FailureCause::InUse: return "another program holds the file";
    case FailureCause::FolderGone: return "the file or its folder isn't there any more";
    case FailureCause::CantEncode: return "this computer can't make that kind of file";
    case FailureCause::OutOfMemory: return "the computer ran out of memory";
    case FailureCause::TooBusy: return "the computer has too many programs running";
    case FailureCause::SourceUnreadable: return "the file is damaged or isn't a kind Korvane can read";
    case FailureCause::DriveError: return "the drive stopped answering";
    case FailureCause::Other: break;
    }
    return "something went wrong";
}

}  // namespace app
