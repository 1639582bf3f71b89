// The export panel's wording: failure sentences, file names, notes and the chip lines.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/vexel/export/export_texts.hpp"
#include "base/unicode.hpp"
#include "media/ffmpeg.hpp"
#include "tests/support/library_words.hpp"

extern "C" {
#include <libavutil/error.h>
}

namespace export_texts_test {
namespace {

// One row per cause an export or a recording can meet, chosen by the error's code: never by its words,
// which are FFmpeg's or the system's and go to app.log.
TEST(ExportTexts, FailureSentencesFollowTheCodeOfEachCause) {
    // The sentences are compared word for word, so a change of wording in the app has to be made
    // here too.
    const std::string space =
        "There isn't enough free space on that drive. Free some up, or save somewhere else, and try again.";
    const std::string denied = "The app isn't allowed to save there. Pick another folder and try again.";
    const std::string in_use =
        "That file is open in another program. Close it, or save under a different name, and try again.";
    const std::string gone = "That folder isn't there any more. Pick another folder and try again.";
    const std::string encoder =
        "This computer can't make that kind of video. Try the Best (1080p) choice, or another quality, and try "
        "again.";
    const std::string memory =
        "The computer ran out of memory while making the video. Close other programs, or pick a lower quality, and "
        "try again.";
    const std::string busy =
        "The video couldn't be made because the computer has too many programs running. Close some and try again.";
    const std::string unreadable =
        "One of the files in your project couldn't be read. Check the Media list for files marked Missing, replace "
        "it, and try again.";
    const std::string drive =
        "The drive stopped answering while the video was written. Check it is still connected, or save somewhere "
        "else, and try again.";
    const std::string other = "Something went wrong while making the video. Try again; Details says what failed.";
    // The row only refers to its sentence, so the strings above are named locals that outlive the
    // table.
    struct Case {
        int code;
        const std::string& sentence;
    };
    // Several codes share a sentence where the user's way out is the same: a full drive, a used-up
    // quota and a file too big for the drive all ask for space or another place. Codes that say
    // nothing useful to the user, and 0, fall through to the general sentence.
    for (const Case& c : {Case{AVERROR(ENOSPC), space},
                          Case{AVERROR(EDQUOT), space},
                          Case{AVERROR(EFBIG), space},
                          Case{AVERROR(EACCES), denied},
                          Case{AVERROR(EPERM), denied},
                          Case{AVERROR(EROFS), denied},
                          Case{AVERROR(EBUSY), in_use},
                          Case{AVERROR(ETXTBSY), in_use},
                          Case{AVERROR(ENOENT), gone},
                          Case{AVERROR(ENOTDIR), gone},
                          Case{AVERROR_ENCODER_NOT_FOUND, encoder},
                          Case{AVERROR_EXTERNAL, encoder},
                          Case{AVERROR(ENOSYS), encoder},
                          Case{AVERROR(ENOMEM), memory},
                          Case{AVERROR(EAGAIN), busy},
                          Case{AVERROR_INVALIDDATA, unreadable},
                          Case{AVERROR_DECODER_NOT_FOUND, unreadable},
                          Case{AVERROR_STREAM_NOT_FOUND, unreadable},
                          Case{AVERROR(EIO), drive},
                          Case{AVERROR_BUG, other},
                          Case{AVERROR_UNKNOWN, other},
                          Case{0, other}}) {
        // The library's own message is printed only when a row fails, to tell which code it was.
        EXPECT_EQ(app::export_failure_sentence(c.code), c.sentence) << media::media_error(c.code).message();
    }
}

// Every note a reader's failure can leave on the done screen, for every error code FFmpeg's header
// lists and every system error, and the reason every other failure is told with: each a sentence of
// our own that names the file, never the libraries' words for the code.
TEST(ExportTexts, NotesAndReasonsForEveryLibraryErrorAreOurOwnWords) {
    using Kind = media::SourceFault::Kind;
    const std::vector<testsupport::LibraryError> errors = testsupport::library_errors();
    // Guards the loop below: with an empty or short list it would pass while having checked little
    // or nothing.
    ASSERT_GT(errors.size(), 150u) << "FFmpeg's error header was not read";
    for (const testsupport::LibraryError& e : errors) {
        SCOPED_TRACE(e.words);
        const std::string reason = app::failure_reason(e.code);
        // The helper gives back the library wording it finds, or an empty text. The whole list is
        // searched, not just this code's words, so wording borrowed from a different error is
        // caught as well.
        EXPECT_EQ(testsupport::library_words_in(reason, errors), "") << reason;
        // Each kind of fault is paired with each code, since a note might be worded by its kind
        // and still let the code's text through.
        for (const Kind kind : {Kind::pictures_left_out, Kind::picture_skipped, Kind::sound_left_out,
                                Kind::look_left_out, Kind::stopped, Kind::changed, Kind::damaged}) {
            media::SourceFault fault{kind, e.code, 12.4, {}};
            // The stretch is added whatever the kind, so a note that gives stretches has one to
            // give.
            fault.damage.add(9.2, 15.8, 24);
            const std::string note = app::export_source_note("clip.mp4", fault);
            EXPECT_EQ(testsupport::library_words_in(note, errors), "") << note;
            EXPECT_NE(note.find("clip.mp4"), std::string::npos) << note;
            EXPECT_TRUE(note.ends_with('.')) << note;
            // A note either starts like a sentence or opens with the file's name, which is in
            // small letters here. The cast is needed because isupper must not be given a negative
            // value, which a byte of a non-ASCII letter can be where char is signed.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(note[0])) || note.starts_with("clip.mp4")) << note;
        }
    }
}

// Names drawn from a seeded stream of letters of several scripts, digits, emoji, blanks, tabs and
// every ASCII sign, short and far longer than a file name may be. The file name holds no character
// Windows refuses in a name (and no control character), keeps every other one of the name's words in
// order, fits 255 bytes with room for " (999)", and ends after the last whole word that fits.
TEST(ExportTexts, TheFileNameKeepsEveryCharacterAFileMayHoldAndEndsAfterAWord) {
    // Refuses the control characters below 32 and from 127 to 159, and the nine signs Windows
    // doesn't allow. A tab falls under the first group, so it parts words just as a blank does.
    const auto refused = [](char32_t c) {
        return c < 32 || (c >= 127 && c <= 159) ||
               std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos;
    };
    const std::u32string pool = U"abcXYZ019 éßñøçÅ漢字かなЖщ😀🎬\t!#$%&'()+,-.;=@[]^_`{}~<>:\"/\\|?*";
    // The fixed start gives the same 300 names on each run, so a failure can be repeated.
    std::uint64_t state = 7;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The upper bits are used because the low bits of a generator like this repeat after a
        // short cycle, which would make the picks from the pool follow a pattern.
        return std::size_t(state >> 33);
    };
    for (int n = 0; n < 300; ++n) {
        std::u32string drawn;
        // Every third name may have up to 400 characters, enough to pass the byte limit; the
        // others have 1 to 40, so short names with few or no words turn up too.
        const std::size_t length = 1 + next() % (n % 3 == 0 ? 400 : 40);
        for (std::size_t i = 0; i < length; ++i) drawn.push_back(pool[next() % pool.size()]);
        const std::string name = base::encode_utf8(drawn);
        SCOPED_TRACE(name);
        const std::string file = app::default_export_file_name(name, core::ExportFormat::Mp4);
        ASSERT_TRUE(file.ends_with(".mp4"));
        // Takes off the four bytes of ".mp4" checked just above.
        const std::string stem = file.substr(0, file.size() - 4);
        // The room kept for a number and the ending is 10 bytes, which leaves the stem at most
        // 245.
        EXPECT_LE(stem.size() + std::string_view(" (999).mp4").size(), 255u);
        // The name's words: what lies between white space and refused characters, dots trimmed at the ends.
        std::vector<std::string> words(1);
        // Works out the expected words from the drawn characters on its own, so the test doesn't
        // lean on the function it checks. The list starts with one empty word, which keeps back()
        // valid from the first character on.
        for (char32_t c : drawn) {
            if (refused(c) || base::is_white_space(c)) {
                // A new word is begun only when the last one has something in it, so a run such as
                // " / " parts two words once and leaves no empty word between them.
                if (!words.back().empty()) words.emplace_back();
            } else {
                base::append_utf8(words.back(), c);
            }
        }
        // A name that ends in a blank or a refused sign leaves an empty word behind. One made of
        // nothing else ends up with no words at all, and "My video" is then expected.
        if (words.back().empty()) words.pop_back();
        std::string joined;
        std::size_t whole = 0;
        // Adds words with one blank between them until the next would take the stem past 245
        // bytes. It stops there even if a later, shorter word would fit, because the name has to
        // be an unbroken beginning of the words.
        for (const std::string& w : words) {
            const std::string longer = joined.empty() ? w : joined + " " + w;
            if (longer.size() + std::string_view(" (999).mp4").size() > 255) break;
            joined = longer;
            ++whole;
        }
        // Windows drops dots and blanks at the end of a name, and a leading dot hides the file on
        // other systems. Blanks are trimmed along with the dots at the end because removing a last
        // word made of dots uncovers the blank before it.
        const auto trimmed = [](std::string t) {
            while (!t.empty() && t.front() == '.') t.erase(0, 1);
            while (!t.empty() && (t.back() == '.' || t.back() == ' ')) t.pop_back();
            return t;
        };
        // No whole word fitted although there is one, so the first word alone is over 245 bytes.
        if (whole == 0 && !words.empty()) {
            // One word too long alone: cut between two of its characters.
            EXPECT_NE(words.front().find(stem), std::string::npos);
            // Keeps the cut from throwing away more than it must: a UTF-8 character has at most 4
            // bytes, so stopping between two characters wastes at most 3 of the 245. It also rules
            // out an empty stem, which the search above would accept.
            EXPECT_GT(stem.size() + std::string_view(" (999).mp4").size(), 250u);
        } else {
            const std::string expected = trimmed(joined);
            // The fallback name covers both a name without words and one whose words were only
            // dots.
            EXPECT_EQ(stem, expected.empty() ? "My video" : expected);
        }
    }
}

// The times a note gives are whole seconds of the file that hold the stretch.
TEST(ExportTexts, ADamagedFilesNoteGivesItsStretchesInWholeSeconds) {
    struct Case {
        std::vector<std::pair<double, double>> stretches;
        const char* said;
    };
    // Starts are rounded down and ends up, so 59.5 to 61.2 reads 0:59 to 1:02. A stretch without
    // length still gets one second: 12.0 to 12.0 reads 0:12 to 0:13. Past three stretches the rest
    // are only counted, so five give three times and "2 more places".
    const Case cases[] = {
        {{}, "clip.mp4 couldn't be read cleanly."},
        {{{9.03, 16.0}}, "clip.mp4 couldn't be read cleanly from 0:09 to 0:16."},
        {{{12.0, 12.0}}, "clip.mp4 couldn't be read cleanly from 0:12 to 0:13."},
        {{{59.5, 61.2}, {125.0, 126.1}}, "clip.mp4 couldn't be read cleanly from 0:59 to 1:02 and from 2:05 to 2:07."},
        {{{1, 2}, {5, 6}, {9, 10}, {13, 14}, {17, 18}},
         "clip.mp4 couldn't be read cleanly from 0:01 to 0:02, from 0:05 to 0:06, from 0:09 to 0:10 and in 2 more "
         "places."},
    };
    for (const Case& c : cases) {
        media::SourceFault fault{media::SourceFault::Kind::damaged, 0, 0, {}};
        for (const auto& [from, to] : c.stretches) fault.damage.add(from, to, 1);
        EXPECT_EQ(app::export_source_note("clip.mp4", fault), c.said);
    }
}

TEST(ExportTexts, FileNamesAndMissingFiles) {
    using core::ExportFormat;
    // The colon and the slash go together with the blanks around them, so each leaves a single
    // blank: "trip: day" becomes "trip day" and "2 / Rome!" becomes "2 Rome!".
    EXPECT_EQ(app::default_export_file_name("My trip: day 2 / Rome!", ExportFormat::Mp4), "My trip day 2 Rome!.mp4");
    EXPECT_EQ(app::default_export_file_name("  Vlog   #12 ", ExportFormat::Audio), "Vlog #12.m4a");
    EXPECT_EQ(app::default_export_file_name("Sam's trip, day 2", ExportFormat::Hevc), "Sam's trip, day 2.mp4");
    // Nothing of this name may be kept, so the fallback is used, still with the ending that goes
    // with the format.
    EXPECT_EQ(app::default_export_file_name("?*", ExportFormat::ProRes), "My video.mov");
    EXPECT_EQ(app::default_export_file_name("a\tb", ExportFormat::Mp4), "a b.mp4");

    auto files = [](std::initializer_list<const char*> names) {
        std::vector<app::MissingFile> out;
        for (const char* n : names) out.push_back({n, n});
        return out;
    };
    // With no lost files there is no message at all, not an empty one.
    EXPECT_FALSE(app::missing_files_message({}));
    const std::string lead = "These files can't be found, so the video would have black or silent parts: ";
    EXPECT_EQ(app::missing_files_message(files({"intro.mov"})), lead + "intro.mov. Find them first.");
    // Three names are the most that are written out; from the fourth on they are counted, so five
    // read as three and "2 more".
    EXPECT_EQ(app::missing_files_message(files({"a", "b", "c"})), lead + "a, b, c. Find them first.");
    EXPECT_EQ(app::missing_files_message(files({"a", "b", "c", "d", "e"})),
              lead + "a, b, c and 2 more. Find them first.");
}

TEST(ExportTexts, NotesForLongAndWideVideos) {
    core::Project p = core::new_project("P");
    const core::Quality q{1080, 30, core::QualityLevel::Standard, core::ExportFormat::Mp4};
    // Ten minutes exactly gets no note, while the 601 s further down gets one.
    EXPECT_FALSE(app::long_export_note(p, q, 600, false, 0));
    // The last two arguments are whether a size is known and what it is. Without one, the note
    // works it out from the settings: 1829 MB over 1200 s is about 12.2 Mbit/s.
    EXPECT_EQ(app::long_export_note(p, q, 1200, false, 0),
              "This is a long one (20:00): about 1829 MB, and about 81-161 minutes to make. Keep the computer "
              "plugged in and awake.");
    // Only the first 41 characters are compared, up to the comma after the size. Here the size is
    // known, so the 2.5e9 bytes passed in are shown as 2.5 GB.
    EXPECT_EQ(app::long_export_note(p, q, 601, true, 2.5e9).value().substr(0, 41),
              "This is a long one (10:01): about 2.5 GB,");
    const core::Quality sound{1080, 0, core::QualityLevel::Standard, core::ExportFormat::Audio};
    // Sound alone works out at about 24,000 bytes a second: 7200 s make 172.8 million bytes, shown
    // as 173 MB.
    EXPECT_EQ(app::long_export_note(p, sound, 7200, false, 0),
              "This is a long one (120:00), about 173 MB. Sound alone only takes a minute or two.");
    // 23.976 counts as 24 frames a second.
    const core::Quality film{1080, 23976, core::QualityLevel::Standard, core::ExportFormat::Mp4};
    // The time follows the number of frames: 24 a second instead of 30 is four fifths of the work,
    // which brings 81-161 minutes for the same length down to 65-129.
    EXPECT_NE(app::long_export_note(p, film, 1200, true, 1e9).value().find("about 65-129 minutes"), std::string::npos);

    EXPECT_EQ(app::wide_video_note(1920, 1080, "Shorts"),
              "This video is wide, so it exports wide (1920 × 1080) and plays small on Shorts, with black bars "
              "above and below. To fill a phone screen, make it tall (9:16) first.");
    const auto tiktok = app::platform_presets(core::FrameFormat::Portrait)[2];
    // 600.4 s is over TikTok's ten minutes by less than half a second and would still read as
    // 10:00, so no note is given.
    EXPECT_FALSE(app::platform_length_note(&tiktok, 600.4));
    EXPECT_FALSE(app::platform_length_note(nullptr, 6000));
    const auto shorts = app::platform_presets(core::FrameFormat::Portrait)[1];
    // 180.6 s is rounded to 181, so the note says 03:01 and never claims that 03:00 is over a
    // limit of 3 minutes.
    EXPECT_EQ(app::platform_length_note(&shorts, 180.6),
              "Shorts takes videos up to 3 minutes. This one is 03:01 long, so it may be refused or cut short "
              "there. Trim it first, or post it somewhere else.");
    // Hours are not split off: 3725 s is 62 minutes and 5 seconds. A negative length is shown as
    // zero.
    EXPECT_EQ(app::length_text(3725), "62:05");
    EXPECT_EQ(app::length_text(-3), "00:00");
}

TEST(ExportTexts, PlatformListsAndChipLines) {
    auto names = [](const core::FrameFormat& f) {
        std::vector<std::string> out;
        for (const auto& p : app::platform_presets(f)) out.emplace_back(p.name);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(core::FrameFormat::Portrait), (V{"YouTube", "Shorts", "TikTok", "Reels"}));
    EXPECT_EQ(names(core::FrameFormat::Landscape), (V{"YouTube", "Shorts", "TikTok", "Reels"}));
    EXPECT_EQ(names(core::FrameFormat::Feed), (V{"Instagram", "Facebook"}));
    // Custom sizes are sorted by their shape: a square gets a list of its own, and 1000 by 1500
    // gets the same one as a tall video.
    EXPECT_EQ(names(core::FrameFormat::Custom(1000, 1000)), (V{"YouTube", "Instagram", "Facebook"}));
    EXPECT_EQ(names(core::FrameFormat::Custom(1000, 1500)), (V{"YouTube", "Shorts", "TikTok", "Reels"}));

    core::Project tall = core::new_project("P");
    // Kept in a local because the labels below are given pointers to its entries.
    const auto list = app::platform_presets(tall.settings.aspect);
    const core::Quality q{1080, 0, core::QualityLevel::High, core::ExportFormat::Mp4};
    // The quality's rate is 0 here, and the label shows 30 fps for the new project.
    EXPECT_EQ(app::quality_label(tall, q), "1080p · 30 fps");
    // Rates that aren't whole are given in thousandths, so 29970 reads as 29.97, while a plain 30
    // means 30.
    EXPECT_EQ(app::quality_label(tall, {720, 29970, core::QualityLevel::High, core::ExportFormat::Mp4}),
              "720p · 29.97 fps");
    EXPECT_EQ(app::export_size_label(tall, q, &list[1]), "1080×1920, 3 min");
    EXPECT_EQ(app::export_size_label(tall, q, &list[2]), "1080×1920, 10 min");
    // YouTube has no length limit to show, so the label ends after the size.
    EXPECT_EQ(app::export_size_label(tall, q, &list[0]), "1080×1920");
    core::Project wide = tall;
    wide.settings.aspect = core::FrameFormat::Landscape;
    // 1080 is the short side, so it becomes the height of a wide video. The word "wide" is added
    // for Shorts and left out below, where no platform is given.
    EXPECT_EQ(app::export_size_label(wide, q, &list[1]), "1920×1080 wide, 3 min");
    EXPECT_EQ(app::export_size_label(wide, q, nullptr), "1920×1080");
    core::Project custom = tall;
    custom.settings.aspect = core::FrameFormat::Custom(1000, 1500);
    // The short side of 1000 is scaled to 1080, and the long side with it: 1500 × 1.08 is 1620.
    EXPECT_EQ(app::export_size_label(custom, q, nullptr), "1080×1620");

    // A platform sets size, rate and level and never the file kind; past the list it is "Other".
    const core::Quality sound{720, 60, core::QualityLevel::Smaller, core::ExportFormat::Audio};
    // Each of 720, 60 and Smaller is replaced by TikTok's own value, and only Audio is left from
    // the quality passed in.
    EXPECT_EQ(app::quality_for_platform(tall.settings.aspect, 2, sound),
              (core::Quality{1080, 30, core::QualityLevel::Standard, core::ExportFormat::Audio}));
    EXPECT_EQ(app::quality_for_platform(tall.settings.aspect, 4, sound),
              (core::Quality{1080, 0, core::QualityLevel::Standard, core::ExportFormat::Audio}));
}

}  // namespace
}  // namespace export_texts_test
