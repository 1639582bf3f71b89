/*
 * Holds the platform choices of the export panel and turns export figures into the words people
 * read. The preset lists depend on the project's frame format, and the default index and the
 * quality for a platform both rest on the order of those lists. The rest are text builders that
 * change no project or panel: labels, file names, warnings before an export, the sentence for a
 * failed one and the notes on source files that could not be fully used. The optional results are
 * empty when there is nothing to say.
 */
#include "app/vexel/export/export_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

extern "C" {
#include <libavutil/error.h>
}

#include "app/shell/project_files.hpp"
#include "base/unicode.hpp"

namespace app {

namespace export_texts_detail {

// In these presets an empty first value means no length limit, and a frame rate of 0 means the
// project's own rate.
constexpr PlatformPreset kYouTube{std::nullopt, "YouTube", "YT", 0xe62117, 1080, 0, false, core::QualityLevel::High};
constexpr PlatformPreset kShorts{180.0, "Shorts", "YT", 0xe62117, 1080, 0, true, core::QualityLevel::High};
constexpr PlatformPreset kTikTok{600.0, "TikTok", "TT", 0x111111, 1080, 30, true, core::QualityLevel::Standard};
constexpr PlatformPreset kReels{180.0, "Reels", "IG", 0xdd2a7b, 1080, 30, true, core::QualityLevel::Standard};
constexpr PlatformPreset kInstagram{std::nullopt, "Instagram", "IG",  0xdd2a7b,
                                    1080,         30,          false, core::QualityLevel::Standard};
constexpr PlatformPreset kFacebook{std::nullopt, "Facebook", "FB",  0x1877f2,
                                   1080,         30,         false, core::QualityLevel::Standard};

// The order matters: default_platform_index picks by position, and quality_for_platform takes an
// index into the same list.
constexpr std::array kVideoList{kYouTube, kShorts, kTikTok, kReels};
constexpr std::array kSquareList{kInstagram, kFacebook};
constexpr std::array kWideCustomList{kYouTube, kInstagram, kFacebook};

std::pair<std::uint32_t, std::uint32_t> output_size(const core::Project& project, std::uint32_t short_side) {
    return core::export_frame_size(project.settings.aspect, short_side);
}

}  // namespace export_texts_detail

using namespace export_texts_detail;

// The span points at constants that last as long as the program, so callers may keep it.
std::span<const PlatformPreset> platform_presets(const core::FrameFormat& format) {
    using Kind = core::FrameFormat::Kind;
    switch (format.kind()) {
    case Kind::Square:
    case Kind::Feed: return kSquareList;
    case Kind::Custom:
        // Equal sides count as wide here: a custom 1000 by 1000 frame gets kWideCustomList, not
        // the square list.
        if (format.custom_width() >= format.custom_height()) return kWideCustomList;
        return kVideoList;
    default: return kVideoList;
    }
}

// Index 1 is Shorts, because both tall cases get kVideoList from platform_presets. Index 0 is
// YouTube for wide frames and Instagram for square and feed ones. Reordering the lists changes
// these defaults.
std::size_t default_platform_index(const core::FrameFormat& format) {
    using Kind = core::FrameFormat::Kind;
    if (format.kind() == Kind::Portrait) return 1;
    if (format.kind() == Kind::Custom && format.custom_width() < format.custom_height()) return 1;
    return 0;
}

// Only the short side, frame rate and level are replaced; the rest of the given quality, such as
// its format, is kept. An index past the end of the list stands for no platform and gets plain
// 1080 settings at the project's rate.
core::Quality quality_for_platform(const core::FrameFormat& format, std::size_t index, core::Quality quality) {
    const auto list = platform_presets(format);
    if (index < list.size()) {
        quality.short_side = list[index].short_side;
        quality.fps = list[index].fps;
        quality.level = list[index].level;
    } else {
        quality.short_side = 1080;
        quality.fps = 0;
        quality.level = core::QualityLevel::Standard;
    }
    return quality;
}

// The three fractional rates are stored as thousandths, so 29970 reads "29.97"; other values are
// whole frames a second, so 30 reads "30".
std::string fps_text(std::uint32_t fps) {
    switch (fps) {
    case 23976: return "23.976";
    case 29970: return "29.97";
    case 59940: return "59.94";
    default: return std::to_string(fps);
    }
}

std::string quality_label(const core::Project& project, const core::Quality& quality) {
    const auto [w, h] = output_size(project, quality.short_side);
    const std::string f = quality.fps == 0 ? std::to_string(project.settings.fps) : fps_text(quality.fps);
    // The shorter side names the quality whichever way the frame is turned: 1920 by 1080 and 1080
    // by 1920 both read "1080p".
    return fmt::format("{}p · {} fps", std::min(w, h), f);
}

// Without a preset the label is the frame size alone. A wide 1920 by 1080 frame under the Shorts
// preset gives "1920×1080 wide, 3 min", as 180 seconds are 3 minutes.
std::string export_size_label(const core::Project& project, const core::Quality& quality,
                              const PlatformPreset* preset) {
    const auto [w, h] = output_size(project, quality.short_side);
    std::string text = fmt::format("{}×{}", w, h);
    if (preset != nullptr) {
        if (preset->tall && w > h) text += " wide";
        if (preset->max_seconds) text += fmt::format(", {} min", std::llround(*preset->max_seconds / 60.0));
    }
    return text;
}

std::string length_text(double seconds) {
    // A length that is not a number or is below zero reads "00:00". The cap of 1.8e19 stays under
    // the largest 64-bit value, since converting a larger double would be undefined.
    const double held = std::isnan(seconds) ? 0.0 : std::max(seconds, 0.0);
    const auto total = static_cast<std::uint64_t>(std::min(std::round(held), 1.8e19));
    // There is no hours part: 65.4 seconds give "01:05" and 3725 seconds give "62:05".
    return fmt::format("{:02}:{:02}", total / 60, total % 60);
}

// The name is cleaned first, then rebuilt word by word up to a byte limit, then trimmed of dots.
// Runs of blanks shrink to one because only the words are joined again. The words are views into
// cleaned, which therefore has to stay unchanged while they are used.
std::string default_export_file_name(std::string_view project_name, core::ExportFormat format) {
    // Every character a file name may hold is kept; the others part the words as a blank does.
    std::string cleaned;
    for (base::CodePoint cp : base::CodePoints(project_name)) {
        if (file_name_allows(cp.value) && !base::is_white_space(cp.value)) base::append_utf8(cleaned, cp.value);
        else cleaned.push_back(' ');
    }
    std::vector<std::string_view> words = base::split_white_space(cleaned);
    // Room for the ending and for the " (n)" a name already taken gets.
    const std::string ending(core::format_ending(format));
    // Counted in bytes, not characters; the 1 is the dot before the ending.
    const std::size_t room = kFileNameBytes - ending.size() - 1 - std::string_view(" (999)").size();
    std::string stem;
    for (std::string_view word : words) {
        const std::size_t gap = stem.empty() ? 0 : 1;
        if (stem.size() + gap + word.size() > room) {
            // A longer name ends after its last whole word; a first word too long alone is cut between
            // two of its characters.
            if (stem.empty()) stem = word.substr(0, base::previous_grapheme_boundary(word, room + 1));
            break;
        }
        if (gap != 0) stem.push_back(' ');
        stem += word;
    }
    // A name of dots, or one that starts or ends with them, is hidden or cut short by some systems.
    const std::size_t first = stem.find_first_not_of('.');
    stem = first == std::string::npos ? std::string() : stem.substr(first, stem.find_last_not_of(". ") + 1 - first);
    // A project name that is empty, all blanks or just "..." has nothing left by now and gets this
    // name.
    if (stem.empty()) stem = "My video";
    return stem + "." + ending;
}

// The list is gone through twice, once for files not found and once for unreadable ones, and
// either sentence can stand alone. Each names three files at most: five make "a, b, c and 2 more".
std::optional<std::string> missing_files_message(std::span<const MissingFile> missing) {
    const auto names_of = [&](bool unreadable) {
        std::vector<std::string> names;
        for (const MissingFile& f : missing)
            if (f.unreadable == unreadable) names.push_back(f.name);
        std::string text;
        for (std::size_t i = 0; i < names.size() && i < 3; ++i) text += (i > 0 ? ", " : "") + names[i];
        if (names.size() > 3) text += fmt::format(" and {} more", names.size() - 3);
        return text;
    };
    std::string message;
    if (const std::string gone = names_of(false); !gone.empty())
        message = fmt::format(
            "These files can't be found, so the video would have black or silent parts: {}. Find them first.", gone);
    if (const std::string bad = names_of(true); !bad.empty())
        message += (message.empty() ? "" : " ") +
                   fmt::format(
                       "These files can't be read, so the video would have black or silent parts: {}. Point "
                       "them to good copies first.",
                       bad);
    if (message.empty()) return std::nullopt;
    return message;
}

// Says nothing up to and including ten minutes. Beyond that it gives the length, the size and, for
// a video, a range of minutes the export may take. The bytes argument is read only when known is
// true; otherwise the size comes from the bit rates.
std::optional<std::string> long_export_note(const core::Project& project, const core::Quality& quality, double length,
                                            bool known, double bytes) {
    if (!(length > 600.0)) return std::nullopt;
    std::string size;
    if (known) {
        size = core::file_size_text(bytes);
    } else {
        // Bytes a second: the picture and sound bit rates are added, and 0.125 turns bits into
        // bytes. The 192,000 bits of sound are the same 24,000 bytes the audio branch uses, so 660
        // seconds of sound read "about 16 MB".
        const double rate =
            quality.format == core::ExportFormat::Audio
                ? 24000.0
                : (double(core::video_bitrate(project.settings.aspect, project.settings.fps, quality)) + 192000.0) *
                      0.125;
        const double mb = rate * length / 1'000'000.0;
        size = mb < 1.0 ? std::string("under 1 MB") : fmt::format("about {:.0f} MB", mb);
    }
    const std::string len = length_text(length);
    if (quality.format == core::ExportFormat::Audio)
        return fmt::format("This is a long one ({}), {}. Sound alone only takes a minute or two.", len, size);
    const auto [w, h] = output_size(project, quality.short_side);
    const auto [num, den] = core::export_frame_rate(quality.fps, project.settings.fps);
    // At least 1, so that a zero denominator cannot divide.
    const std::uint64_t d = std::max<std::uint32_t>(den, 1);
    // Rounded up to whole frames: 30000 over 1001 counts as 30.
    const std::uint64_t f = num / d + (num % d != 0 ? 1 : 0);
    // Seconds of work, from four bytes a pixel at 62,000,000 bytes a second. For 1920 by 1080 at
    // 30 frames and 660 seconds that is about 2649 seconds, or 44.1 minutes. The note then says
    // 45-89 minutes: the work rounded up, and twice the work rounded up.
    const double work = double(f) * (double(w) * double(h) * 4.0) * length / 62'000'000.0;
    // The floors of 1 and 2 keep the range from starting at zero or closing up for a small frame.
    const auto low = std::max<std::int64_t>(std::int64_t(std::ceil(work / 60.0)), 1);
    const auto high = std::max<std::int64_t>(std::int64_t(std::ceil(2.0 * work / 60.0)), 2);
    return fmt::format(
        "This is a long one ({}): {}, and about {}-{} minutes to make. Keep the computer plugged in and awake.", len,
        size, low, high);
}

// Does no check of its own; the caller decides that the frame is wide and the platform a tall one.
std::string wide_video_note(std::uint32_t width, std::uint32_t height, std::string_view platform) {
    return fmt::format(
        "This video is wide, so it exports wide ({} × {}) and plays small on {}, with black bars above "
        "and below. To fill a phone screen, make it tall (9:16) first.",
        width, height, platform);
}

std::optional<std::string> platform_length_note(const PlatformPreset* preset, double length) {
    // Half a second over the limit is let pass. Since length_text rounds, whatever is warned about
    // also reads as longer: with a limit of 180 seconds, 180.4 gives no note and 180.6 is shown as
    // "03:01".
    if (preset == nullptr || !preset->max_seconds || !(length > *preset->max_seconds + 0.5)) return std::nullopt;
    return fmt::format(
        "{} takes videos up to {} minutes. This one is {} long, so it may be refused or cut short "
        "there. Trim it first, or post it somewhere else.",
        preset->name, std::llround(*preset->max_seconds / 60.0), length_text(length));
}

std::string export_failure_sentence(FailureCause cause) {
    switch (cause) {
    case FailureCause::NoSpace:
        return "There isn't enough free space on that drive. Free some up, or save somewhere else, and try again.";
    case FailureCause::NotAllowed: return "The app isn't allowed to save there. Pick another folder and try again.";
    case FailureCause::InUse:
        return "That file is open in another program. Close it, or save under a different name, and try again.";
    case FailureCause::FolderGone: return "That folder isn't there any more. Pick another folder and try again.";
    case FailureCause::CantEncode:
        return "This computer can't make that kind of video. Try the Best (1080p) choice, or another quality, and "
               "try again.";
    case FailureCause::OutOfMemory:
        return "The computer ran out of memory while making the video. Close other programs, or pick a lower "
               "quality, and try again.";
    case FailureCause::TooBusy:
        return "The video couldn't be made because the computer has too many programs running. Close some and try "
               "again.";
    case FailureCause::SourceUnreadable:
        return "One of the files in your project couldn't be read. Check the Media list for files marked Missing, "
               "replace it, and try again.";
    case FailureCause::DriveError:
        return "The drive stopped answering while the video was written. Check it is still connected, or save "
               "somewhere else, and try again.";
    // Other shares the general sentence after the switch, which also serves a value the switch
    // does not name.
    case FailureCause::Other: break;
    }
    return "Something went wrong while making the video. Try again; Details says what failed.";
}

// For callers that hold only the error's number, such as the code in ExportFailed; failure_cause
// sorts it into a cause first.
std::string export_failure_sentence(int code) { return export_failure_sentence(failure_cause(code)); }

namespace export_texts_detail {

// "m:ss" of a time in a file; minutes go on past 59.
std::string file_clock(double seconds) {
    // Part seconds are dropped rather than rounded as in length_text, so the time named is not
    // later than the fault itself.
    const auto whole = static_cast<std::uint64_t>(std::min(std::max(seconds, 0.0), 1.8e19));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// "from 0:09 to 0:16", the end rounded up and a second after the start at least, so that the words
// cover the whole stretch.
std::string stretch_text(std::pair<double, double> s) {
    // A stretch from 9.4 to 15.2 widens to 9 and 16. One from 9.0 to 9.0 would be empty, so its
    // end becomes 10.
    const double from = std::floor(std::max(s.first, 0.0));
    const double to = std::max(std::ceil(s.second), from + 1.0);
    return fmt::format("from {} to {}", file_clock(from), file_clock(to));
}

std::string stretches_text(const std::vector<std::pair<double, double>>& stretches) {
    constexpr std::size_t named = 3;
    std::string text;
    const std::size_t shown = std::min(stretches.size(), named);
    for (std::size_t i = 0; i < shown; ++i) {
        // The last name is joined by "and" only when nothing is left over. Three stretches read
        // "A, B and C"; five read "A, B, C and in 2 more places", with the "and" added after the
        // loop.
        if (i > 0) text += i + 1 == shown && stretches.size() <= named ? " and " : ", ";
        text += stretch_text(stretches[i]);
    }
    if (stretches.size() > named) text += fmt::format(" and in {} more places", stretches.size() - named);
    return text;
}

}  // namespace export_texts_detail

// One sentence for each kind of fault. The error code matters only for the kinds that give a
// reason, and the time only for the stopped and changed ones. The two helpers above join
// export_texts_detail after the using-directive, yet are still found here without a prefix.
std::string export_source_note(std::string_view file_name, const media::SourceFault& fault) {
    using Kind = media::SourceFault::Kind;
    // A file name may hold bytes that are not valid UTF-8, which must not reach the text shown.
    const std::string name = base::to_valid_utf8(file_name);
    // A stream that is not there is no read error, so it gets its own wording without a reason.
    const bool no_stream = fault.code == AVERROR_STREAM_NOT_FOUND;
    switch (fault.kind) {
    case Kind::pictures_left_out:
        if (no_stream) return fmt::format("{} has no pictures any more, so the video shows nothing of it.", name);
        return fmt::format("{} couldn't be read because {}, so the video was made without it.", name,
                           failure_reason(fault.code));
    case Kind::sound_left_out:
        if (no_stream) return fmt::format("{} has no sound any more, so the video is silent where it plays.", name);
        return fmt::format("The sound of {} couldn't be read because {}, so the video is silent where it plays.", name,
                           failure_reason(fault.code));
    case Kind::picture_skipped:
        return fmt::format("Some pictures of {} couldn't be used because {}, so the video leaves them out.", name,
                           failure_reason(fault.code));
    case Kind::look_left_out:
        return fmt::format("The look file {} couldn't be read, so the video was made without that look.", name);
    case Kind::stopped:
        return fmt::format("{} couldn't be read from {}; its last picture was held.", name, file_clock(fault.at));
    case Kind::changed:
        return fmt::format(
            "{} couldn't be read past {} because it was changed while the video was being made; its last picture "
            "was held.",
            name, file_clock(fault.at));
    case Kind::damaged:
        // Without known stretches the sentence ends here, as stretches_text would give an empty
        // string.
        if (fault.damage.stretches().empty()) return fmt::format("{} couldn't be read cleanly.", name);
        return fmt::format("{} couldn't be read cleanly {}.", name, stretches_text(fault.damage.stretches()));
    }
    return fmt::format("{} couldn't be read.", name);
}

}  // namespace app
