/*
 * Turns a project into plain text for a language model in two stages. footage_facts reads the
 * words off the timeline and hands them, with the fillers found in them, to
 * footage_facts_from_words, which gathers lines, pace, clips and markers into one FootageFacts.
 * footage_video_map then prints the part of those facts that falls in a time range, under a byte
 * limit. The facts are built for the whole project, so one set can serve several ranges and
 * limits. Nothing here changes the project.
 */
#include "core/footage.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"

namespace core {

namespace footage_detail {

// Looks at the last characters only, so "done." ends a line while "3.5" or a word with a closing
// quote after its full stop does not. An empty word ends nothing.
bool closes_line(std::string_view word) {
    return word.ends_with(".") || word.ends_with("!") || word.ends_with("?") || word.ends_with("\u0964");
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    // The separator goes before each part but the first, so {"a", "b"} gives "a, b" and an empty
    // list gives an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

// Every clip of the project by what the grounding of requests calls it, so a model aims at "the
// title" or "the music" as a person names it. A track's captions are one entry (their words are the
// speech below); clips off the main track say their track.
std::vector<ClipSummary> map_clips(const Project& project) {
    const std::optional<std::string> main = main_track_id(project);
    // The words that place a clip on its track. They are empty for the main track, for an id the
    // project doesn't know and for a track with no name, so the caller can append the result
    // without a test.
    const auto track_words = [&](const std::string& track_id) -> std::string {
        if (track_id == main.value_or(std::string())) return {};
        const Track* t = project.track_by_id(track_id);
        return t != nullptr && !t->name.empty() ? " (track: " + t->name + ")" : std::string();
    };
    std::vector<ClipSummary> out;
    // Runs parallel to `out`: both grow together at the end of the loop body, and a merged caption
    // skips both. A push to one without the other would give later entries the wrong track.
    std::vector<std::string> tracks;  // the track of each entry
    struct CaptionTrack {
        std::size_t entry = 0;
        std::size_t lines = 0;
    };
    // Holds, by track id, where that track's single caption entry sits in `out` and how many clips
    // went into it. Positions stay right because `out` only grows here; sorting is left to the
    // caller, after this map is gone.
    std::map<std::string, CaptionTrack> captions;
    for (const auto& [id, clip] : project.clips) {
        const ClipRole role = clip_role(project, clip);
        const double start = clip.start();
        const double end = start + clip.duration();
        if (role == ClipRole::Captions) {
            // Later captions of a track only widen the entry made by the first. Captions at 1-2,
            // 4-5 and 2-3 become one entry of 1-5 with 3 lines. Min and max are both needed, since
            // nothing here relies on the clips coming in time order.
            if (const auto found = captions.find(clip.track_id()); found != captions.end()) {
                ClipSummary& c = out[found->second.entry];
                c.start = std::min(c.start, start);
                c.end = std::max(c.end, end);
                ++found->second.lines;
                continue;
            }
            // out.size() is the position the entry is about to get from the push_back below, so no
            // push may come between the two.
            captions[clip.track_id()] = {out.size(), 1};
        }
        // Stays empty for a clip of none of the four kinds tested below; its entry then shows only
        // kind, times and track.
        std::string name;
        if (const auto* m = clip.get_if<MediaClip>()) {
            const auto asset = project.assets.find(m->asset_id);
            // A media clip whose asset is not in the project still gets an entry, under the plain
            // name "clip".
            name = asset == project.assets.end() ? "clip" : asset->second.name;
        } else if (const auto* t = clip.get_if<TextClip>()) {
            // The quotes set the title's own words apart from the names of assets and shapes. The
            // text is trimmed first, so leading blanks don't use up the 40 characters.
            name = "\"" + first_characters(std::string(base::trim_white_space(t->text)), 40) + "\"";
        } else if (const auto* shape = clip.get_if<ShapeClip>()) {
            name = shape->shape;
        } else if (const auto* bleep = clip.get_if<BleepClip>()) {
            name = bleep->sound;
        }
        out.push_back({std::move(name), std::string(clip_role_word(role)), start, end});
        tracks.push_back(clip.track_id());
    }
    // Replaces the name taken from the first caption's text, which can only be done now that the
    // counts are final. It must also come before the track words are added, or it would wipe them
    // out.
    for (const auto& [track, c] : captions)
        out[c.entry].name = fmt::format("{} caption line{}", c.lines, c.lines == 1 ? "" : "s");
    // The track goes last, so each line reads kind, times, what it is, where.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].name += track_words(tracks[i]);
    return out;
}

}  // namespace footage_detail

std::vector<SpeechLine> speech_lines_of(std::span<const TimelineWord> words) {
    std::vector<SpeechLine> lines;
    // True while the last line may take more words. It is set only after a line is pushed, so
    // lines.back() is never reached on an empty list.
    bool open = false;
    double previous_end = 0.0;
    for (const TimelineWord& w : words) {
        const std::string text(base::trim_white_space(w.text));
        // Both tests apply only to an open line, and both limits are strict: a gap of exactly 0.9
        // keeps the line going. With a line that starts at 10.0, a word ending at 22.1 would make
        // it 12.1 long, so that word starts a new one. A single word longer than 12 still gets a
        // line of its own.
        if (open && w.start - previous_end > 0.9) open = false;
        else if (open && w.end - lines.back().start > 12.0) open = false;
        if (open) {
            lines.back().text += ' ' + text;
            lines.back().end = w.end;
        } else {
            lines.push_back({text, w.start, w.end});
            open = true;
        }
        // Kept for each word, whether it joined a line or began one, so the gap is measured from
        // the word just before. The words are taken in the order given and are not sorted here.
        previous_end = w.end;
        // Tested after the word is added, so the closing word stays in the line it ends and the
        // next word begins another.
        if (footage_detail::closes_line(w.text)) open = false;
    }
    return lines;
}

FootageFacts footage_facts_from_words(const Project& project, std::span<const TimelineWord> words,
                                      std::span<const FillerHit> fillers, std::span<const TimeSpan> pauses) {
    FootageFacts f;
    f.has_speech = !words.empty();
    f.speech_lines = speech_lines_of(words);
    // Adds up the lengths of the lines, so the silence between lines doesn't slow the pace, while
    // short gaps inside a line do count.
    double total = 0.0;
    for (const SpeechLine& l : f.speech_lines) total += l.end - l.start;
    // Too little speech gives no pace: pace_known stays false and the map prints no pace line. The
    // test also keeps the division away from zero. For example, 30 words in lines adding up to 12
    // s give 30 / 12 * 60 = 150 words a minute.
    if (total > 3.0) {
        f.pace_known = true;
        f.words_per_minute = static_cast<double>(words.size()) / total * 60.0;
    }
    f.fillers = footage_sure_fillers(fillers, words);
    f.clips = footage_detail::map_clips(project);
    // Sorting has to wait until map_clips has returned, because that function finds its caption
    // entries by position.
    sort_summaries_by_start(f.clips);
    f.markers = marker_labels(project.markers);
    sort_labels_by_time(f.markers);
    f.duration = duration(project);
    f.pauses.assign(pauses.begin(), pauses.end());
    return f;
}

FootageFacts footage_facts(const Project& project, std::span<const TimeSpan> pauses) {
    // Kept in a local because the filler search and the facts both need the same words, and the
    // spans passed below only point into this vector. The facts hold their own text, so they
    // outlive it.
    const std::vector<TimelineWord> words = timeline_words(project);
    return footage_facts_from_words(project, words, find_filler_words(words), pauses);
}

namespace footage_detail {

// "00:01.3": minutes and seconds to the tenth, so a clip of a second or two reads where it is.
std::string map_time(double t) {
    // Rounds to tenths before splitting into minutes and seconds. Done the other way, 59.96 would
    // print as "00:60.0"; this way it becomes 60.0 and prints as "01:00.0". Times below zero count
    // as zero.
    const double r = std::round(std::max(t, 0.0) * 10.0) / 10.0;
    // The cast drops the fraction: 75.3 gives 1 minute and leaves 15.3, printed as "01:15.3".
    // There is no hours field, so 3600 prints as "60:00.0".
    const auto minutes = static_cast<long long>(r / 60.0);
    // The clamp keeps a tiny negative remainder of the floating-point subtraction from printing
    // with a minus sign.
    const double seconds = std::max(r - static_cast<double>(minutes) * 60.0, 0.0);
    return fmt::format("{:02}:{:04.1f}", minutes, seconds);
}

}  // namespace footage_detail

std::string footage_video_map(const FootageFacts& facts, double a, double b, std::size_t limit) {
    using footage_detail::map_time;
    std::string out = "VIDEO " + map_time(facts.duration) + " long";
    // The range is named only when it leaves out some of the video, at the front or at the end.
    if (a > 0 || facts.duration > b) out += ", showing " + map_time(a) + "-" + map_time(b);
    out += '\n';
    // A clip is listed when it overlaps the range, with its full times even where they reach
    // outside. The comparisons are strict, so a clip that ends exactly at `a` or starts exactly at
    // `b` is left out.
    for (const ClipSummary& c : facts.clips) {
        if (c.start < b && c.end > a)
            out += c.kind + " [" + map_time(c.start) + "-" + map_time(c.end) + "] " + c.name + "\n";
    }
    if (facts.has_speech) {
        out += "SPEECH\n";
        // Holds back 300 bytes for what follows the speech: the count of lines left out, pace,
        // pauses, fillers and markers. With a limit of 2000, speech may fill the text up to 1700.
        // The test for a limit under 300 is needed because the subtraction is unsigned and would
        // wrap to a huge budget.
        const std::size_t budget = limit < 300 ? 0 : limit - 300;
        std::size_t left_out = 0;
        for (const SpeechLine& l : facts.speech_lines) {
            if (!(l.end > a && l.start < b)) continue;
            const std::string line = "[" + map_time(l.start) + "-" + map_time(l.end) + "] " + l.text + "\n";
            // out.size() includes the heading and the clip lines, so a project with many clips
            // leaves less room for speech. A line that doesn't fit is counted and skipped without
            // ending the loop, so a shorter line after it may still get in.
            if (out.size() + line.size() > budget) {
                ++left_out;
                continue;
            }
            out += line;
        }
        if (left_out > 0) out += fmt::format("(and {} more lines not shown)\n", left_out);
        // The pace is that of the whole project, whatever range is shown.
        if (facts.pace_known)
            out += fmt::format("Pace: about {} words a minute\n", std::llround(facts.words_per_minute));
    } else {
        out += "SPEECH: none heard yet (captions have not been made, or there is no talking)\n";
    }
    if (auto pauses = pause_range_lines(facts.pauses, a, b); !pauses.empty())
        out += "PAUSES: " + footage_detail::join(pauses) + "\n";
    std::vector<std::string> fillers;
    // A filler is a point in time and not a span, so both ends of the range are included here,
    // unlike the overlap tests for clips and speech.
    for (const auto& [time, word] : facts.fillers)
        if (a <= time && time <= b) fillers.push_back(map_time(time) + " " + word);
    if (!fillers.empty()) out += "FILLERS: " + footage_detail::join(fillers) + "\n";
    if (auto markers = timed_label_lines(facts.markers, a, b); !markers.empty())
        out += "MARKERS: " + footage_detail::join(markers) + "\n";
    // The last guard on size, since only the speech lines were held to a budget and the other
    // sections may go past it.
    if (out.size() > limit) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop steps back to the
        // character's first byte and the resize drops the character whole. With a limit of 10 and
        // a two-byte character at positions 8 and 9, cut goes from 9 to 8 and bytes 0 to 7 remain.
        // The index is valid because the text is longer than the limit, and a limit of 0 gives an
        // empty text.
        std::size_t cut = limit == 0 ? 0 : limit - 1;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

}  // namespace core
