/*
 * Turns one ChatStep into the English sentence that tells the person what the step would do.
 * chat_step_plan_text asks the clip function first, then the words function, and falls back to the
 * video function, which always has an answer; the first two return nothing for an action they
 * don't handle. The wording depends on the action, the text s and the optional number v, and many
 * sentences have a vaguer form for when s or v is missing. Nothing here keeps state between calls.
 */
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/passes/assistant_text.hpp"

namespace core {

namespace chat_plan_detail {

// " second" after exactly one, " seconds" after any other number.
std::string_view seconds_after(double x) { return x == 1.0 ? " second" : " seconds"; }

// Rule F: the shortest decimal that reads back the same, never with an exponent.
std::string plain_number(double x) {
    // 400 bytes hold any finite double in fixed form: the largest has 309 digits, and the longest
    // small ones need about 327 characters with sign, point and leading zeros.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (ec != std::errc()) return fmt::format("{}", x);
    return std::string(buf, end);
}

// Rule U: truncated after being held to 0..4294967295.
std::string unsigned_number(double x) {
    // clamp passes NaN through, and casting NaN to an integer is undefined, so NaN becomes 0
    // first. With the bounds, -3 gives 0 and 2.9 gives 2.
    const double held = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 4294967295.0);
    return fmt::format("{}", static_cast<std::uint64_t>(held));
}

// Writes r as a 64-bit integer, with values beyond the type's range pinned to its nearest end. A
// double outside that range has no defined cast, so both ends are tested before it. The cast drops
// a fraction, so callers round first.
std::string whole_number(double r) {
    constexpr double lo = -9223372036854775808.0;
    // The bound is 2^63, which a double holds exactly; INT64_MAX is one less and would itself
    // round up to it, so the test uses >=.
    if (r >= 9223372036854775808.0) return fmt::format("{}", INT64_MAX);
    if (r <= lo) return fmt::format("{}", INT64_MIN);
    return fmt::format("{}", static_cast<std::int64_t>(r));
}

// The result carries its own leading space where one is wanted, so callers append it directly to
// the number. Percent is matched anywhere in the meaning, degrees and seconds only as the whole
// text; anything else gets no unit.
std::string_view set_unit(std::string_view meaning) {
    if (meaning.find("percent") != std::string_view::npos) return "%";
    if (meaning == "degrees") return " degrees";
    if (meaning == "seconds") return " seconds";
    return "";
}

std::string shape_words(std::string_view s) {
    std::string out(s);
    auto swap = [&](std::string_view from, std::string_view to) {
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
            out.replace(at, from.size(), to);
    };
    swap("rbox", "rounded box");
    swap("hcircle", "highlight circle");
    swap("hbox", "highlight box");
    return dashes_to_spaces(out);
}

}  // namespace chat_plan_detail

// Values within 1e-9 of a whole number are written as that whole number: 2.0000000001 gives 2,
// while 2.5 stays 2.5. The animate steps made by recognise_clause carry this text too
// (size|100|150), so its format must stay readable by check_animate_spec.
std::string format_step_number(double x) {
    const double r = std::round(x);
    // For NaN and infinities x - r is NaN, so the test is false and they go to plain_number
    // instead of the integer cast. Minus zero takes this branch and comes out as 0.
    if (std::fabs(x - r) < 1e-9) return chat_plan_detail::whole_number(r);
    return chat_plan_detail::plain_number(x);
}

std::string dashes_to_spaces(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '-') c = ' ';
    return out;
}

// Words a range for the cut and keep sentences: 0 to 10 becomes "the first 10 seconds", 5 to 10
// becomes "5 to 10 seconds". Text that parses to neither kind of range gives nullopt, and the
// caller then uses a sentence with no range.
std::optional<std::string> describe_range(std::string_view text) {
    const ChatRange range = parse_range_text(text);
    if (const auto* last = std::get_if<RangeLast>(&range))
        return last->seconds == 1.0 ? std::string("the last second")
                                    : "the last " + format_step_number(last->seconds) + " seconds";
    if (const auto* span = std::get_if<RangeSpan>(&range)) {
        if (span->start == 0)
            return span->end == 1.0 ? std::string("the first second")
                                    : "the first " + format_step_number(span->end) + " seconds";
        return format_step_number(span->start) + " to " + format_step_number(span->end) + " seconds";
    }
    return std::nullopt;
}

InfographicSpec parse_infographic_text(std::string_view text) {
    auto [layout, items] = read_choice_text(text);
    return {std::move(layout), std::move(items)};
}

namespace chat_plan_detail {

// The plan sentence of a step that changes the chosen clip: its timing, sound, picture or look.
std::optional<std::string> clip_plan_text(const ChatStep& step) {
    const std::string& s = step.s;
    const std::optional<double>& v = step.v;
    const bool has_s = !s.empty();
    // A relative step uses v as a factor or a change from the present value, so the cases that
    // know it test for the relative wording before the absolute one.
    switch (step.a) {
    case ChatAction::Split: return s == "half" ? "Cut the clip in half" : "Cut the clip at the playhead";
    case ChatAction::Delete: return "Delete the selected clip";
    case ChatAction::TrimStart: return "Trim the start of the clip to the playhead";
    case ChatAction::TrimEnd: return "Trim the end of the clip to the playhead";
    case ChatAction::Speed:
        if (v && is_relative_step(step)) return "Make the speed " + format_step_number(*v) + "× what it is now";
        return v ? "Set the speed to " + format_step_number(*v) + "×" : "Change the speed";
    case ChatAction::Ramp: return has_s ? "Add the " + dashes_to_spaces(s) + " speed ramp" : "Add a speed ramp";
    case ChatAction::Rewind: return "Rewind a part of the clip";
    case ChatAction::Reverse: return "Play the clip backwards";
    case ChatAction::Freeze:
        // A missing length reads as 2 seconds, and the same default has to feed both the number
        // and its unit: 2 gives "2 seconds", 1 gives "1 second".
        return "Freeze the picture for " + format_step_number(v.value_or(2.0)) +
               std::string(seconds_after(v.value_or(2.0)));
    case ChatAction::Volume:
        if (v && is_relative_step(step)) return "Make the volume " + format_step_number(*v) + "% of what it is now";
        return v ? "Set the volume to " + format_step_number(*v) + "%" : "Change the volume";
    case ChatAction::Mute: return "Mute the clip's sound";
    case ChatAction::FadeIn:
    case ChatAction::FadeOut:
        if (v && is_relative_step(step))
            return std::string(step.a == ChatAction::FadeIn ? "Make the fade in " : "Make the fade out ") +
                   format_step_number(*v) + "× what it is now";
        if (step.a == ChatAction::FadeOut)
            return v ? "Fade out over " + format_step_number(*v) + std::string(seconds_after(*v)) : "Fade out";
        return v ? "Fade in over " + format_step_number(*v) + std::string(seconds_after(*v)) : "Fade in";
    case ChatAction::Set: {
        const SetSettingSpec* row = find_set_setting(set_step_setting(step));
        if (!row || !v) return "Change a setting";
        // Relative text size is a share of the present size, so it must be caught before the next
        // branch, which words the number as an amount added or taken.
        if (is_relative_step(step) && row->name == "text-size")
            return "Make the text size " + plain_number(*v) + "% of what it is now";
        // The sign goes into the verb and the amount is shown without it: -10 on a percent setting
        // reads "Lower … by 10%".
        if (is_relative_step(step))
            return fmt::format("{} {} by {}{} from what it is now", *v < 0 ? "Lower" : "Raise",
                               dashes_to_spaces(row->name), plain_number(std::fabs(*v)), set_unit(row->meaning));
        return "Set " + dashes_to_spaces(row->name) + " to " + plain_number(*v) + std::string(set_unit(row->meaning));
    }
    case ChatAction::Flip: return "Mirror the picture left to right";
    case ChatAction::Duplicate: return "Copy the clip";
    case ChatAction::Steady: return "Smooth out the shaking";
    case ChatAction::AutoColour: return "Fix the colours automatically";
    case ChatAction::Remove: return "Take the " + dashes_to_spaces(s) + " off the clip";
    case ChatAction::Fit:
        if (s == "fill") return "Fill the whole frame with the picture";
        if (s == "blur") return "Fit the picture, with a blurred copy behind it";
        return "Fit the whole picture in the frame";
    case ChatAction::SplitAt:
        return v ? "Cut the clip in two at " + plain_number(*v) + std::string(seconds_after(*v))
                 : "Cut the clip in two";
    case ChatAction::GreenScreen: return "Take the green out of the picture";
    case ChatAction::FaceBlur: return "Blur the face, following it through the clip";
    case ChatAction::Animate: {
        const auto spec = check_animate_spec(s);
        if (!spec) return "Animate a setting over the clip";
        // Both ends share one unit: size|100|150 reads "from 100% to 150%", rotation|0|90 "from 0
        // degrees to 90 degrees".
        const std::string u = spec->property == "rotation" ? " degrees" : "%";
        return "Animate the " + std::string(spec->property) + " from " + plain_number(spec->from) + u + " to " +
               plain_number(spec->to) + u + " over the clip";
    }
    case ChatAction::ZoomHere: return "Zoom in on the " + dashes_to_spaces(s) + " of the picture";
    case ChatAction::Effect: return has_s ? "Add the " + dashes_to_spaces(s) + " effect" : "Add an effect";
    case ChatAction::Movement: return has_s ? "Add the " + dashes_to_spaces(s) + " movement" : "Add a movement";
    case ChatAction::Cinematic: return "Give it the cinematic look";
    case ChatAction::BlurBackground: return "Blur what is behind the person";
    case ChatAction::Look: return has_s ? "Give it a " + s + " look" : "Change the look";
    case ChatAction::Reframe: return "Keep the speaker's face in the picture";
    default: return std::nullopt;
    }
}

// The plan sentence of a step of words: captions, titles, text, shapes, a voice-over, a bleep.
std::optional<std::string> words_plan_text(const ChatStep& step) {
    const std::string& s = step.s;
    const std::optional<double>& v = step.v;
    // Text of spaces alone counts as no text, so a title or voice-over sentence never quotes
    // blanks.
    const bool blank_s = base::trim_white_space(s).empty();
    switch (step.a) {
    case ChatAction::Captions:
        if (s == "hi") return "Make captions in Hindi";
        if (s == "en") return "Make captions in English";
        return "Make captions from the speech";
    case ChatAction::CaptionStyle: return "Change how the captions look";
    case ChatAction::Infographic: {
        const InfographicSpec spec = parse_infographic_text(s);
        if (spec.items.empty()) return "Add a " + spec.layout + " infographic";
        std::string items;
        for (std::size_t i = 0; i < spec.items.size(); ++i) items += (i ? ", " : "") + spec.items[i];
        return "Add a " + spec.layout + " infographic: " + items;
    }
    case ChatAction::TextStyle: return "Title look: " + dashes_to_spaces(s);
    case ChatAction::TextColour: return "Make the text " + s;
    case ChatAction::TextAnimation: return "Title comes in: " + s;
    case ChatAction::TextAnimationOut: return "Title goes out: " + s;
    case ChatAction::CaptionAnimation: return "Captions come in: " + s;
    case ChatAction::Shape: return "Add a " + shape_words(s);
    case ChatAction::Bleep: return "Bleep out \u201C" + s + "\u201D";
    case ChatAction::Text:
        // A number beside the words marks a change to a title instead of a new text; the number
        // itself isn't shown.
        if (v && !blank_s) return "Change the title's words to \u201C" + s + "\u201D";
        return blank_s ? "Add some text" : "Add the text \u201C" + s + "\u201D";
    case ChatAction::Narrate:
        return blank_s ? "Speak some words as a voice-over" : "Speak \u201C" + s + "\u201D as a voice-over";
    default: return std::nullopt;
    }
}

// The plan sentence of a step on the whole video or the editor: its length, shape, music, tracks,
// the playhead, a tool opened, undo and redo.
std::string video_plan_text(const ChatStep& step) {
    const std::string& s = step.s;
    const std::optional<double>& v = step.v;
    const bool has_s = !s.empty();
    switch (step.a) {
    case ChatAction::Silences: return "Cut out the silent pauses";
    case ChatAction::Fillers: return "Cut out the ums and uhs";
    case ChatAction::Loudness: return "Make the loudness even";
    case ChatAction::Chapters: return "Put chapter markers on the timeline";
    case ChatAction::Shorten:
        if (!v) return "Shorten the video";
        // From 60 up the length is given in minutes with one decimal, so 90 reads "1.5 minutes".
        // Below that it is rounded to whole seconds, so 59.7 reads "60 seconds".
        if (*v >= 60)
            return fmt::format("Shorten the video to about {:.1f} minutes, keeping the strongest parts", *v / 60);
        return "Shorten the video to about " + whole_number(std::round(*v)) + " seconds, keeping the strongest parts";
    case ChatAction::Marker: return "Put a marker on the timeline";
    case ChatAction::Brand: return "Put your brand's colours and fonts on the project";
    case ChatAction::BeatCut:
        // A value of 1 or less gets the plain sentence, as does a missing one. 2.9 would read as
        // 2, since unsigned_number drops the fraction.
        if (v && *v > 1) return "Cut the video to every " + unsigned_number(*v) + " beats of the music";
        return "Cut the video on the beat of the music";
    case ChatAction::MakeShort: return "Make a Short from a video you pick";
    case ChatAction::BestMoments: return "Find the best moments of the video";
    case ChatAction::Podcast: return "Open the podcast maker (several cameras, one sound)";
    case ChatAction::Select:
        if (s == "clip" && v) return "Pick clip " + plain_number(*v);
        return "Pick " + (s == "playhead" ? std::string("the") : s) + " clip" + (s == "all" ? "s" : "");
    case ChatAction::GoTo:
        return v ? "Go to " + plain_number(*v) + std::string(seconds_after(*v)) : "Move the playhead";
    case ChatAction::Track: return v ? s + " track " + plain_number(*v) : s + " a track";
    case ChatAction::AddTrack: return "Add a " + s + " track";
    case ChatAction::Templates: return has_s ? "Rebuild the video from the " + s + " template" : "Open the templates";
    case ChatAction::Transition: return has_s ? "Add a " + s + " transition" : "Add a transition";
    case ChatAction::TransitionAll:
        return has_s ? "Add a " + s + " transition to every cut" : "Add a transition to every cut";
    case ChatAction::CutRange: {
        auto range = describe_range(s);
        return range ? "Cut out " + *range : "Cut out a part of the video";
    }
    case ChatAction::KeepRange: {
        auto range = describe_range(s);
        return range ? "Keep only " + *range : "Keep only a part of the video";
    }
    case ChatAction::Format: return has_s ? "Change the shape to " + s : "Change the shape of the video";
    case ChatAction::VoiceClean: return "Clean up the voice";
    case ChatAction::Music: return "Add background music";
    case ChatAction::Export: return has_s ? "Export the video at " + s : "Export the video";
    case ChatAction::Undo: return "Undo the last change";
    case ChatAction::Redo: return "Redo the change";
    case ChatAction::Help: return "Show how it's done";
    // Reached by Unknown and by any action that none of the three functions names. A new action
    // without a case would show this sentence, and the default keeps the compiler from pointing it
    // out.
    default: return "Not something I can do";
    }
}

}  // namespace chat_plan_detail

// The order matters only for the last call: the first two cover separate actions, but
// video_plan_text answers everything, so asked earlier it would hide the others.
std::string chat_step_plan_text(const ChatStep& step) {
    if (std::optional<std::string> text = chat_plan_detail::clip_plan_text(step)) return std::move(*text);
    if (std::optional<std::string> text = chat_plan_detail::words_plan_text(step)) return std::move(*text);
    return chat_plan_detail::video_plan_text(step);
}

}  // namespace core
