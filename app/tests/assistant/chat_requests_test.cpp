// Requests typed into the Ask box as a new user types them, in English, Hinglish (Latin letters) and
// Hindi (Devanagari), over one project with a title, music, captions and four pieces of a talk, the
// first piece selected and the playhead over it and the music. For each: the clips that change (or
// go) and the field that changes, or the sentence the chat answers with nothing changed; and the
// words the plan and the results name, which must be exactly the clips changed.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/tests/assistant/step_language_requests.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/typed_request.hpp"
#include "core/chat/request_words.hpp"
#include "core/ids.hpp"
#include "core/ops/delete.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/queries.hpp"
#include "media/compose/clip_look.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace chat_requests_test {
namespace {

using app::ChatEntryKind;
using pasta_project::changed_clips;
using pasta_project::clip_words;
using pasta_project::last_answer;

using View = pasta_project::AskView;

enum class Field {
    Split,
    Halved,
    Gone,
    Trimmed,
    Muted,
    FadeIn,
    FadeOut,
    Look,
    Speed2,
    Speed15,
    Reversed,
    Volume50,
    Volume30,
    Silent,
    Louder,
    Brighter,
    Darker,
    Bigger,
    Smaller,
    Worded,
    Mirrored,
    Blue,
    Changed
};

const core::MediaClip& media_in(const core::Project& p, const std::string& id) {
    return *p.clips.at(id).get_if<core::MediaClip>();
}

// Whether the field of `id` changed as asked.
bool field_holds(Field f, const core::Project& before, const core::Project& after, const std::string& id) {
    switch (f) {
    case Field::Gone: return !after.clips.contains(id);
    case Field::Split:
        return after.clips.size() > before.clips.size() &&
               after.clips.at(id).duration() < before.clips.at(id).duration() - 0.1;
    case Field::Halved:
        return after.clips.size() > before.clips.size() &&
               std::abs(after.clips.at(id).duration() - before.clips.at(id).duration() / 2) < 0.05;
    case Field::Trimmed:
        // Kept under its own id, shorter: a title over a cut is not swapped for a copy.
        return after.clips.contains(id) && after.clips.at(id).duration() < before.clips.at(id).duration() - 0.1;
    case Field::Changed: return true;
    case Field::Blue: {
        const core::Clip& c = after.clips.at(id);
        const core::JsonValue* style = c.is<core::CaptionClip>() ? &c.get_if<core::CaptionClip>()->style
                                       : c.is<core::TextClip>()  ? &c.get_if<core::TextClip>()->style
                                                                 : nullptr;
        return style != nullptr && core::TextStyle::merge_json({}, *style).color == core::text_colour_hex("blue");
    }
    // "ulta karo" turns the picture over; it does not play it backwards.
    case Field::Mirrored: return !media_in(after, id).reversed.value_or(false);
    case Field::Louder: return media_in(after, id).volume > media_in(before, id).volume + 1e-9;
    case Field::Brighter:
    case Field::Darker: {
        const float was = media::read_clip_look(core::Clip(media_in(before, id))).adjust.exposure;
        const float is = media::read_clip_look(core::Clip(media_in(after, id))).adjust.exposure;
        return f == Field::Brighter ? is > was : is < was;
    }
    case Field::Speed15: return media_in(after, id).speed == 1.5;
    case Field::Worded: {
        const auto* text = after.clips.at(id).get_if<core::TextClip>();
        return text != nullptr && text->text == "Hello World";
    }
    case Field::Muted: return media_in(after, id).audio_muted;
    case Field::FadeIn: return media_in(after, id).fade_in > 0.0;
    case Field::FadeOut: return media_in(after, id).fade_out > 0.0;
    case Field::Look:
        return media::read_clip_look(after.clips.at(id)).adjust.film_look == core::FilmLookPreset::ClassicBw;
    case Field::Speed2: return media_in(after, id).speed == 2.0;
    case Field::Reversed: return media_in(after, id).reversed.value_or(false);
    case Field::Volume50: return std::abs(media_in(after, id).volume - 0.5) < 1e-9;
    case Field::Volume30: return std::abs(media_in(after, id).volume - 0.3) < 1e-9;
    case Field::Silent: return media_in(after, id).volume == 0.0 || media_in(after, id).audio_muted;
    case Field::Bigger:
    case Field::Smaller: {
        const auto was = app::shown_text_size(before.clips.at(id));
        const auto now = app::shown_text_size(after.clips.at(id));
        return was && now && (f == Field::Bigger ? *now > *was : *now < *was);
    }
    }
    return false;
}

// Each clip of the project the note names, as the table above words it.
std::vector<std::string> named_in(const std::string& note) {
    std::vector<std::string> out;
    for (const auto& [id, words] : clip_words)
        if (note.find(words) != std::string::npos) out.emplace_back(id);
    return out;
}

// Whether the note names exactly the changed clips: each one by name, or, past the first three, the
// rest counted ("… and 2 more").
bool names_exactly(const std::string& note, const std::vector<std::string>& changed) {
    const std::vector<std::string> named = named_in(note);
    const auto more = note.rfind(" more");
    const auto and_at = note.rfind(" and ", more);
    if (more == std::string::npos || and_at == std::string::npos) return named == changed;
    const std::string count = note.substr(and_at + 5, more - and_at - 5);
    if (count.empty() || !std::ranges::all_of(count, [](char c) { return c >= '0' && c <= '9'; }))
        return named == changed;
    // The captions are one name however many lines changed.
    std::vector<std::string> names;
    for (const auto& [id, words] : clip_words)
        if (std::ranges::find(changed, std::string(id)) != changed.end() &&
            std::ranges::find(names, std::string(words)) == names.end())
            names.emplace_back(words);
    return std::ranges::all_of(
               named, [&](const std::string& id) { return std::ranges::find(changed, id) != changed.end(); }) &&
           names.size() == std::size_t{3} + std::stoul(count);
}

// The clips as the chat's words can tell them apart: "the captions" stands for every caption line.
std::vector<std::string> as_named(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (const auto& [id, words] : clip_words) {
        const bool named = std::ranges::any_of(ids, [&](const std::string& other) {
            return std::ranges::any_of(clip_words, [&](const auto& row) {
                return row.first == other && std::string_view(row.second) == words;
            });
        });
        if (named) out.emplace_back(id);
    }
    return out;
}

struct Row {
    const char* request;
    std::vector<std::string> changed;  // the fixture's clips that change or go; empty: nothing may change
    Field field = Field::Gone;         // what holds of each changed piece, music or title
    const char* refusal = nullptr;     // what the chat answers when nothing may change
    const char* first = nullptr;       // a request carried out before this one
    const char* says = nullptr;        // words the last answer holds
    double shorter = 0.0;              // how much shorter the video becomes
    const char* writer = nullptr;      // the writer's answer to a request the rules leave to it
};

const char* const pick_media =
    "That only works on a video, picture or sound clip, not on a title. Pick one of those, or name it.";

const char* const clip_order =
    "I can't change the order of the clips yet, here is what I can do: cut, delete, speed up or change the look of a "
    "clip you name (drag a clip along the timeline to move it).";
const char* const music_later =
    "I can't move the music along the timeline yet, here is what I can do: fade, mute or change the volume of the "
    "music (drag it along its track to start it later).";
const char* const no_step =
    "I can't do that yet, here is what I can do: cut, trim, speed up, slow down, mute or fade a clip, change its look "
    "or add an effect, add captions, titles, transitions or music, and export the video.";
const char* const no_step_answer = R"({"steps":[{"a":"unknown","v":null,"s":""}]})";
const char* const captions_fade =
    "The captions have no fade of their own: only a video, picture or sound clip fades in or out.";

TEST(ChatRequests, EachRequestChangesWhatItNamesAndTheReplyNamesExactlyThat) {
    const Row rows[] = {
        // English: times, the video's end and start, places, and what a clip is.
        {"cut at 5.5 seconds", {"p1"}, Field::Split},
        {"split at 20 seconds", {"p3"}, Field::Split},
        {"split at 10 seconds", {"p2"}, Field::Split},
        // The end is where the last sound ends: the music plays on past the last piece.
        {"fade out at the end", {"m1", "p4"}, Field::FadeOut},
        {"fade in at the start", {"m1", "p1"}, Field::FadeIn},
        {"fade out", {"p1"}, Field::FadeOut},
        {"mute it", {"p1"}, Field::Muted},
        {"make it black and white", {"p1"}, Field::Look},
        {"volume 50%", {"p1"}, Field::Volume50},
        {"mute the music", {"m1"}, Field::Muted},
        {"fade out the music", {"m1"}, Field::FadeOut},
        {"fade in the music", {"m1"}, Field::FadeIn},
        {"music volume 30%", {"m1"}, Field::Volume30},
        {"make the title bigger", {"t1"}, Field::Bigger},
        {"make the title smaller", {"t1"}, Field::Smaller},
        // The title is linked to the first piece: the delete takes both, and says so.
        {"delete the title", {"p1", "t1"}, Field::Gone},
        {"delete the first clip", {"p1", "t1"}, Field::Gone},
        {"delete the last clip", {"p4"}, Field::Gone},
        {"delete the second clip", {"p2"}, Field::Gone},
        {"mute the second clip", {"p2"}, Field::Muted},
        {"make the third clip black and white", {"p3"}, Field::Look},
        {"speed up the last clip 2x", {"p4"}, Field::Speed2},
        {"reverse the first clip", {"p1"}, Field::Reversed},
        {"fade out the last clip", {"p4"}, Field::FadeOut},
        // English refusals, each in its own words.
        {"mute the voiceover", {"v1"}, Field::Muted},
        {"make it black and white", {}, Field::Gone, "That clip already has that look.", "make it black and white"},
        {"fade in the first clip", {}, Field::Gone, "That clip already has that fade.", "fade in the first clip"},
        {"delete the sixth clip", {}, Field::Gone, "There are only 4 clips."},
        {"mute the sixth clip", {}, Field::Gone, "There are only 4 clips."},
        {"chhathi clip mute karo", {}, Field::Gone, "There are only 4 clips."},
        {"scrap the title", {"p1", "t1"}, Field::Gone},
        {"I can barely hear the narration. Louder please.", {"v1"}, Field::Louder},
        // Hinglish: times with pe, par, pr and their units, number words, ordinals, postpositions. A
        // cut inside the first 3 s cuts the title linked to the first piece too.
        {"3 second pe split karo", {"p1"}, Field::Split},
        {"5 second par cut karo", {"p1"}, Field::Split},
        {"10 sec pe split karo", {"p2"}, Field::Split},
        {"2.5 second par split karo", {"p1", "t1"}, Field::Split},
        {"20 s pr split kar do", {"p3"}, Field::Split},
        {"do second pe split karo", {"p1", "t1"}, Field::Split},
        {"dhai second par split karo", {"p1", "t1"}, Field::Split},
        {"saadhe teen second pe split karo", {"p1"}, Field::Split},
        {"dusre clip ko black and white karo", {"p2"}, Field::Look},
        {"teesra clip mute karo", {"p3"}, Field::Muted},
        // "ulta karo" mirrors; "ulta chalao" plays backwards.
        {"teesre clip ko ulta karo", {"p3"}, Field::Mirrored},
        {"teesre clip ko ulta chalao", {"p3"}, Field::Reversed},
        {"aakhri clip delete karo", {"p4"}, Field::Gone},
        {"aakhri clip ko 2x tez karo", {"p4"}, Field::Speed2},
        {"pehle wale ko mute karo", {"p1"}, Field::Muted},
        {"dusri clip hatao", {"p2"}, Field::Gone},
        {"pehli clip ka volume 50% karo", {"p1"}, Field::Volume50},
        {"title ko bada karo", {"t1"}, Field::Bigger},
        {"title ko chhota karo", {"t1"}, Field::Smaller},
        {"music band karo", {"m1"}, Field::Muted},
        {"music ki awaaz band karo", {"m1"}, Field::Muted},
        {"end me fade out karo", {"m1", "p4"}, Field::FadeOut},
        {"shuru me fade in karo", {"m1", "p1"}, Field::FadeIn},
        {"title ko mute karo", {}, Field::Gone, pick_media},
        // Hindi in Devanagari.
        {"3 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0938\u094D\u092A\u094D\u0932\u093F\u091F \u0915\u0930\u094B",
         {"p1"},
         Field::Split},
        {"10 \u0938\u0947\u0915\u0902\u0921 \u092A\u0947 \u0938\u094D\u092A\u094D\u0932\u093F\u091F \u0915\u0930\u094B",
         {"p2"},
         Field::Split},
        {"\u0926\u094B \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0938\u094D\u092A\u094D\u0932\u093F\u091F "
         "\u0915\u0930\u094B",
         {"p1", "t1"},
         Field::Split},
        {"\u0922\u093E\u0908 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0938\u094D\u092A\u094D\u0932\u093F\u091F "
         "\u0915\u0930\u094B",
         {"p1", "t1"},
         Field::Split},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092E\u094D\u092F\u0942\u091F "
         "\u0915\u0930\u094B",
         {"p2"},
         Field::Muted},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0921\u093F\u0932\u0940\u091F "
         "\u0915\u0930\u094B",
         {"p3"},
         Field::Gone},
        {"\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0909\u0932\u094D\u091F\u093E "
         "\u0915\u0930\u094B",
         {"p4"},
         Field::Mirrored},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u094B \u092C\u0921\u093C\u093E \u0915\u0930\u094B",
         {"t1"},
         Field::Bigger},
        {"\u092E\u094D\u092F\u0942\u091C\u093F\u0915 \u092C\u0902\u0926 \u0915\u0930\u094B", {"m1"}, Field::Muted},
        // The captions have no sound: switched off, they go.
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u092C\u0902\u0926 \u0915\u0930 \u0926\u094B",
         {"k1", "k2", "k3", "k4"},
         Field::Gone},
        {"\u0905\u0902\u0924 \u092E\u0947\u0902 \u092B\u0947\u0921 \u0906\u0909\u091F \u0915\u0930\u094B",
         {"m1", "p4"},
         Field::FadeOut},
        {"\u0936\u0941\u0930\u0942 \u092E\u0947\u0902 \u092B\u0947\u0921 \u0907\u0928 \u0915\u0930\u094B",
         {"m1", "p1"},
         Field::FadeIn},
        {"\u092A\u0939\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092C\u094D\u0932\u0948\u0915 "
         "\u090F\u0902\u0921 \u0935\u094D\u0939\u093E\u0907\u091F \u0915\u0930\u094B",
         {"p1"},
         Field::Look},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B 2x \u0924\u0947\u091C\u093C "
         "\u0915\u0930\u094B",
         {"p2"},
         Field::Speed2},
        // A split aimed at a clip cuts that clip and nothing else; "in half" is its middle.
        {"split the third clip in half", {"p3"}, Field::Halved},
        {"split the 2nd clip in half", {"p2"}, Field::Halved},
        {"cut the last clip in half", {"p4"}, Field::Halved},
        {"split the first clip", {"p1"}, Field::Split},
        {"split the third clip",
         {},
         Field::Gone,
         "The playhead is not over the third clip. Move the playhead to where it should be cut, or say \u201csplit it "
         "in half\u201d."},
        {"teesri clip ko half me split karo", {"p3"}, Field::Halved},
        {"aakhri clip ko aadha kaato", {"p4"}, Field::Halved},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0906\u0927\u0947 "
         "\u092E\u0947\u0902 \u0938\u094D\u092A\u094D\u0932\u093F\u091F \u0915\u0930\u094B",
         {"p3"},
         Field::Halved},
        // A voice-over is what the project made or recorded as one, never music.
        {"delete the music", {"m1"}, Field::Gone},
        {"mute the narration", {"v1"}, Field::Muted},
        {"mute the voice-over", {"v1"}, Field::Muted},
        {"fade out the voiceover", {"v1"}, Field::FadeOut},
        {"delete the voiceover", {"v1"}, Field::Gone},
        {"voiceover ko mute karo", {"v1"}, Field::Muted},
        // The person's own voice is the one laid over the video, not the piece in hand.
        {"make my voice louder", {"v1"}, Field::Louder},
        {"please increase the volume of my voice", {"v1"}, Field::Louder},
        {"raise the voice volume", {"v1"}, Field::Louder},
        {"make my voice quieter", {"v1"}, Field::Changed},
        {"fade in my voice", {"v1"}, Field::FadeIn},
        {"gaana band karo", {"m1"}, Field::Muted},
        {"gaane ko mute karo", {"m1"}, Field::Muted},
        {"\u0935\u0949\u0907\u0938\u0913\u0935\u0930 \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B",
         {"v1"},
         Field::Muted},
        {"\u0917\u093E\u0928\u093E \u092C\u0902\u0926 \u0915\u0930\u094B", {"m1"}, Field::Muted},
        // A title's words are changed in place.
        {"make the title say Hello World", {"t1"}, Field::Worded},
        {"change the title to say Hello World", {"t1"}, Field::Worded},
        // The new words after a colon change the title as "to" does, where a new title was added beside it.
        {"change the title: Hello World", {"t1"}, Field::Worded},
        {"\u0936\u0940\u0930\u094D\u0937\u0915 \u092C\u0926\u0932 \u0926\u094B: Hello World", {"t1"}, Field::Worded},
        {"make the title read Hello World", {"t1"}, Field::Worded},
        {"title mein 'Hello World' likho", {"t1"}, Field::Worded},
        {"\u091F\u093E\u0907\u091F\u0932 \u092E\u0947\u0902 \u201CHello World\u201D \u0932\u093F\u0916\u094B",
         {"t1"},
         Field::Worded},
        // Scope: everything is every kind the step works on (a speed every sound and picture); every clip the
        // pieces (a look or a speed), whose sound is all the video's sound (a mute).
        {"speed up everything 1.5x", {"m1", "p1", "p2", "p3", "p4", "v1"}, Field::Speed15},
        {"speed up all clips 1.5x", {"p1", "p2", "p3", "p4"}, Field::Speed15},
        {"make all the clips 1.5x faster", {"p1", "p2", "p3", "p4"}, Field::Speed15},
        {"mute all clips", {"m1", "p1", "p2", "p3", "p4", "v1"}, Field::Muted},
        {"make every clip black and white", {"p1", "p2", "p3", "p4"}, Field::Look},
        {"sab clips ko 1.5x karo", {"p1", "p2", "p3", "p4"}, Field::Speed15},
        {"saari clips mute karo", {"m1", "p1", "p2", "p3", "p4", "v1"}, Field::Muted},
        {"sab clips ko black and white karo", {"p1", "p2", "p3", "p4"}, Field::Look},
        {"\u0938\u092D\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B 1.5x \u0924\u0947\u091C\u093C "
         "\u0915\u0930\u094B",
         {"p1", "p2", "p3", "p4"},
         Field::Speed15},
        {"\u0938\u092C \u0915\u094D\u0932\u093F\u092A \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B",
         {"m1", "p1", "p2", "p3", "p4", "v1"},
         Field::Muted},
        // Several references in one request, each clause on its own clips.
        {"add a fade in at the start and a fade out at the end", {"m1", "p1", "p4"}, Field::Changed},
        {"fade in at the start and fade out at the end", {"m1", "p1", "p4"}, Field::Changed},
        {"mute the second clip and fade out the music", {"m1", "p2"}, Field::Changed},
        {"make the first clip black and white and mute the last clip", {"p1", "p4"}, Field::Changed},
        {"mute the music, then make the third clip black and white", {"m1", "p3"}, Field::Changed},
        {"reverse the first clip and speed up the last clip 2x", {"p1", "p4"}, Field::Changed},
        {"pehli clip mute karo aur aakhri clip ko black and white karo", {"p1", "p4"}, Field::Changed},
        {"shuru me fade in karo aur end pe fade out karo", {"m1", "p1", "p4"}, Field::Changed},
        // Joined by a participle, with no joiner typed, each step still works on the clip its own part names, and a
        // part that names none on the clip the part before it named.
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B "
         "\u092E\u093F\u091F\u093E\u0915\u0930 \u0926\u0942\u0938\u0930\u0940 \u0915\u094B "
         "\u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B",
         {"p2", "p3"},
         Field::Changed},
        {"\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B "
         "\u092E\u094D\u092F\u0942\u091F \u0915\u0930\u0915\u0947 \u092B\u0947\u0921 "
         "\u0906\u0909\u091F \u0915\u0930\u094B",
         {"p4"},
         Field::Changed},
        {"dusri clip ko 2x karo aur gaana band karo", {"m1", "p2"}, Field::Changed},
        {"\u092A\u0939\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B "
         "\u0914\u0930 \u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B "
         "\u092C\u094D\u0932\u0948\u0915 \u090F\u0902\u0921 \u0935\u094D\u0939\u093E\u0907\u091F \u0915\u0930\u094B",
         {"p1", "p4"},
         Field::Changed},
        // A title's size said as a number is its text's size, not the clip's scale; its new words after a colon
        // are the title's; a transition between the clips is one at every cut.
        {"title ka size 150 kar do", {"t1"}, Field::Bigger},
        {"make the title size 150", {"t1"}, Field::Bigger},
        {"title mein likho: Hello World", {"t1"}, Field::Worded},
        {"change the title: Hello World", {"t1"}, Field::Worded},
        {"clips ke beech fade transition lagao", {"p2", "p3", "p4"}, Field::Changed},
        // Places and kinds in Hinglish.
        {"end pe fade out karo", {"m1", "p4"}, Field::FadeOut},
        {"end par fade out karo", {"m1", "p4"}, Field::FadeOut},
        {"shuru mein fade in karo", {"m1", "p1"}, Field::FadeIn},
        {"gaane ki awaaz badhao", {"m1"}, Field::Louder},
        {"music ki awaaz badhao", {"m1"}, Field::Louder},
        {"gaane ko fade out karo", {"m1"}, Field::FadeOut},
        {"\u0917\u093E\u0928\u0947 \u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0922\u093C\u093E\u0913",
         {"m1"},
         Field::Louder},
        // A range of the video is every track's, and the reply says what each lost.
        {"remove the last 3 seconds", {"m1"}, Field::Trimmed, nullptr, nullptr, "3.0 s from Audio 1", 3.0},
        {"cut the last 3 seconds", {"m1"}, Field::Trimmed, nullptr, nullptr, "3.0 s from Audio 1", 3.0},
        {"cut the first 2 seconds",
         {"k1", "m1", "p1", "t1", "v1"},
         Field::Trimmed,
         nullptr,
         nullptr,
         "2.0 s from Layer 1",
         2.0},
        {"aakhri 3 second hatao", {"m1"}, Field::Trimmed, nullptr, nullptr, "3.0 s from Audio 1", 3.0},
        {"pehle 2 second kaato",
         {"k1", "m1", "p1", "t1", "v1"},
         Field::Trimmed,
         nullptr,
         nullptr,
         "2.0 s from Text 1",
         2.0},
        {"\u0906\u0916\u093F\u0930\u0940 3 \u0938\u0947\u0915\u0902\u0921 \u0939\u091F\u093E\u0913",
         {"m1"},
         Field::Trimmed,
         nullptr,
         nullptr,
         "3.0 s from Audio 1",
         3.0},
        // What the video holds, answered from the project.
        {"what is in my video?", {}, Field::Gone, nullptr, nullptr, "4 pieces of \u201ctalk.mp4\u201d"},
        {"what's in my video", {}, Field::Gone, nullptr, nullptr, "the title \u201cPasta night\u201d"},
        {"mere video mein kya hai?", {}, Field::Gone, nullptr, nullptr, "the music \u201cmusic.mp3\u201d"},
        // Ordinals written in digits.
        {"make the 7th clip black and white", {}, Field::Gone, "There are only 4 clips."},
        {"make the 3rd clip black and white", {"p3"}, Field::Look},
        {"delete the 4th clip", {"p4"}, Field::Gone},
        {"mute the 2nd clip", {"p2"}, Field::Muted},
        {"2nd clip ko mute karo", {"p2"}, Field::Muted},
        {"3rd clip hatao", {"p3"}, Field::Gone},
        {"10th clip ko mute karo", {}, Field::Gone, "There are only 4 clips."},
        {"make the 1st clip black and white",
         {
             "p1",
         },
         Field::Look},
        // A cut where the clips already meet says so.
        {"split at 8 seconds",
         {},
         Field::Gone,
         "The clips already meet at 8 seconds, so there is nothing to cut there."},
        {"8 second pe split karo",
         {},
         Field::Gone,
         "The clips already meet at 8 seconds, so there is nothing to cut there."},
        {"split at 17 seconds",
         {},
         Field::Gone,
         "The clips already meet at 17 seconds, so there is nothing to cut there."},
        {"split at 50 seconds", {}, Field::Gone, "There is no clip to cut at 50.0 seconds."},
        // Flip and reverse in Hinglish.
        {"isko ulta kar do", {"p1"}, Field::Mirrored},
        {"ise ulta chalao", {"p1"}, Field::Reversed},
        {"isko palat do", {"p1"}, Field::Mirrored},
        {"\u0907\u0938\u0947 \u0909\u0932\u094D\u091F\u093E \u091A\u0932\u093E\u0913", {"p1"}, Field::Reversed},
        // More of each kind of reference.
        {"delete the clip at 20 seconds", {"p3"}, Field::Gone},
        {"mute the clip at 30 seconds", {"p4"}, Field::Muted},
        {"20 second wali clip mute karo", {"p3"}, Field::Muted},
        {"make the next clip black and white", {"p2"}, Field::Look},
        {"fade in the music and fade out the voiceover", {"m1", "v1"}, Field::Changed},
        {"music volume 50%", {"m1"}, Field::Volume50},
        {"speed up the third clip 2x", {"p3"}, Field::Speed2},
        {"make the fourth clip black and white", {"p4"}, Field::Look},
        {"reverse the second clip", {"p2"}, Field::Reversed},
        {"fade in the second clip", {"p2"}, Field::FadeIn},
        {"chauthi clip mute karo", {"p4"}, Field::Muted},
        {"pehli clip ko 2x tez karo", {"p1"}, Field::Speed2},
        {"\u091A\u094C\u0925\u0940 \u0915\u094D\u0932\u093F\u092A \u0921\u093F\u0932\u0940\u091F \u0915\u0930\u094B",
         {"p4"},
         Field::Gone},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092C\u094D\u0932\u0948\u0915 "
         "\u090F\u0902\u0921 \u0935\u094D\u0939\u093E\u0907\u091F \u0915\u0930\u094B",
         {"p3"},
         Field::Look},
        {"\u092A\u0939\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B 2x \u0924\u0947\u091C\u093C "
         "\u0915\u0930\u094B",
         {"p1"},
         Field::Speed2},
        // A number word after "clip" names that clip, in each language.
        {"fade out clip four", {"p4"}, Field::FadeOut},
        {"mute clip two", {"p2"}, Field::Muted},
        {"clip do ko mute karo", {"p2"}, Field::Muted},
        {"teen number clip mute karo", {"p3"}, Field::Muted},
        {"\u0915\u094D\u0932\u093F\u092A \u091A\u093E\u0930 \u0915\u094B \u092E\u094D\u092F\u0942\u091F "
         "\u0915\u0930\u094B",
         {"p4"},
         Field::Muted},
        // The captions' look is no request for captions: nothing changes, and the reply says so.
        // The captions' look is what the text colour and text size steps change on every line.
        {"make the captions blue", {"k1", "k2", "k3", "k4"}, Field::Blue},
        {"captions ka size bada karo", {"k1", "k2", "k3", "k4"}, Field::Bigger},
        {"captions ka rang neela karo", {"k1", "k2", "k3", "k4"}, Field::Blue},
        // What no step does goes to the writer, whose answer for none of the steps is said so; posting
        // online the rules know, and say so in the same form.
        {"post this to instagram",
         {},
         Field::Gone,
         "I can't post the video online yet, here is what I can do: export it as an MP4 file, which you can then "
         "upload wherever you like."},
        {"make it look like a cartoon", {}, Field::Gone, no_step, nullptr, nullptr, 0.0, no_step_answer},
        // One step said again of another thing is a second step on it, not the first one said over.
        {"mute clip 2 and mute clip 4", {"p2", "p4"}, Field::Muted},
        {"delete the second clip and delete the last clip", {"p2", "p4"}, Field::Gone},
        // So is a thing named alone right after a step ("and the voiceover").
        {"mute the music and the voiceover", {"m1", "v1"}, Field::Muted},
        // Two settings of one thing are two changes, neither said over by the other.
        {"make the title smaller and put it at the bottom", {"t1"}, Field::Smaller},
        {"make it brighter and more saturated", {"p1"}, Field::Brighter},
        // A count of clips is which clips, not the step's amount.
        {"set the first 2 clips to 50 percent volume", {"p1", "p2"}, Field::Volume50},
        {"fade out the music and the last clip", {"m1", "p4"}, Field::FadeOut},
        // A question about one thing is answered from the project, as one about the video is.
        {"how long is the second clip?", {}, Field::Gone, nullptr, nullptr, "(8-17 s)"},
        // Every clip of every kind the step works on, but the one left out.
        {"mute everything except the voice-over", {"m1", "p1", "p2", "p3", "p4"}, Field::Muted},
        // A question about the project is answered from it, before any help topic.
        {"how many seconds is this video?", {}, Field::Gone, nullptr, nullptr, "40.0 seconds long"},
        {"how long is my video", {}, Field::Gone, nullptr, nullptr, "40.0 seconds long"},
        // So is a property of the video or of one thing in it, and the words on the picture: no help topic answers.
        {"what resolution is the video", {}, Field::Gone, nullptr, nullptr, "9:16 at 1080\u00D71920"},
        {"how loud is the music", {}, Field::Gone, nullptr, nullptr, "The music is"},
        {"what text is on the screen", {}, Field::Gone, nullptr, nullptr, "Pasta night"},
        // A look or an effect named after a verb that takes it away is taken off, not put on again.
        {"take away the glitch effect", {"p1"}, Field::Changed, nullptr, "add a glitch"},
        // A fade aimed at a title is the title's own fade; the captions have none.
        {"fade out the title", {"t1"}, Field::Changed},
        {"fade out the captions", {}, Field::Gone, captions_fade},
        // Several clips by their places, and the middle one of an even count.
        {"mute clips 1 and 4", {"p1", "p4"}, Field::Muted},
        {"make clips 2 to 4 black and white", {"p2", "p3", "p4"}, Field::Look},
        {"pehli aur teesri clip mute karo", {"p1", "p3"}, Field::Muted},
        // The volume all the way down or up is the end of its range; the video's edge said with "very" or with the
        // video between the verb and "with".
        {"take the music volume all the way down", {"m1"}, Field::Silent},
        {"end the video with a fade out", {"m1", "p4"}, Field::FadeOut},
        {"fade to black at the very end", {"m1", "p4"}, Field::FadeOut},
        // A thing said to be not wanted is taken away.
        {"i don't need the voiceover", {"v1"}, Field::Gone},
        {"i dont want this clip", {"p1", "t1"}, Field::Gone},
        {"i don't need the second clip anymore", {"p2"}, Field::Gone},
        // A count of clips back from the end is that many of the last ones, and the reply counts them so.
        {"mute the last two clips", {"p3", "p4"}, Field::Muted},
        {"make the last 3 clips black and white", {"p2", "p3", "p4"}, Field::Look},
        // A time inside a named clip cuts that clip there, or says the clip has no such time.
        {"split the second clip at 10 seconds", {"p2"}, Field::Split},
        {"split the second clip at 5 seconds",
         {},
         Field::Gone,
         "The second clip runs from 8 to 17 seconds, so there is no 5 seconds in it to cut at."},
        {"zoom out the second clip", {"p2"}, Field::Changed},
        // The title's place on the picture.
        {"put the title at the top", {"t1"}, Field::Changed},
        {"title upar karo", {"t1"}, Field::Changed},
        {"move the title to the bottom", {"t1"}, Field::Changed},
        {"mute every clip except the first", {"m1", "p2", "p3", "p4", "v1"}, Field::Muted},
        {"make all clips black and white except the last", {"p1", "p2", "p3"}, Field::Look},
        {"pehli clip ke alawa sab clips mute karo", {"m1", "p2", "p3", "p4", "v1"}, Field::Muted},
        {"don't mute every clip except the first", {}, Field::Gone},
        {"\u092A\u0939\u0932\u0940 \u0914\u0930 \u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A "
         "\u0915\u094B \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B",
         {"p1", "p3"},
         Field::Muted},
        {"mute the middle clip",
         {},
         Field::Gone,
         "There are 4 clips, so none is in the middle. Name it by its place, for example \u201cthe second clip\u201d."},
        // A direction with no amount takes its step's own.
        {"make the second clip slower", {"p2"}, Field::Changed},
        {"dusri clip ko dheema karo", {"p2"}, Field::Changed},
        {"turn down the music", {"m1"}, Field::Changed},
        {"music ki awaaz kam karo", {"m1"}, Field::Changed},
        // Brightness takes a value: a direction alone is answered, never read as the volume.
        {"make the second clip brighter", {"p2"}, Field::Brighter},
        {"dusri clip ki roshni badhao", {"p2"}, Field::Brighter},
        {"\u091A\u092E\u0915 \u0915\u092E \u0915\u0930\u094B", {"p1"}, Field::Darker},
        // What no step can do is said so, with what can be done.
        {"move the second clip to the end", {}, Field::Gone, clip_order},
        {"move the music to start at 5 seconds", {}, Field::Gone, music_later},
        // A length by an amount: the playhead moved to the new edge, and the edge trimmed to it.
        {"make the second clip 2 seconds shorter", {"p2"}, Field::Trimmed},
        {"trim a second off the end of the last clip", {"p4"}, Field::Trimmed},
        {"pehla clip 3 second lamba karo", {"p1"}, Field::Changed},
        {"show the title for 5 seconds", {"t1"}, Field::Changed},
        // Read as lengths before the rules that took them for the title's size and the video's length.
        {"title ko 2 second chhota karo", {"t1"}, Field::Trimmed},
        {"make it 2 seconds shorter", {"p1"}, Field::Trimmed},
        {"make every clip 2 seconds shorter",
         {},
         Field::Gone,
         "I can change the length of one clip at a time. Name one, for example \u201cmake the second clip 2 seconds "
         "shorter\u201d."},
        // A time the video goes on after, or comes before.
        {"cut everything after 30 seconds", {"k4", "m1", "p4"}, Field::Trimmed, nullptr, nullptr, nullptr, 10.0},
        {"remove before 2 seconds", {"k1", "m1", "p1", "t1", "v1"}, Field::Trimmed, nullptr, nullptr, nullptr, 2.0},
        {"2 second se pehle kaato", {"k1", "m1", "p1", "t1", "v1"}, Field::Trimmed, nullptr, nullptr, nullptr, 2.0},
        {"30 second ke baad hatao", {"k4", "m1", "p4"}, Field::Trimmed, nullptr, nullptr, nullptr, 10.0},
        {"mute after 20 seconds", {"p3", "p4"}, Field::Changed},
        {"fade out after 33 seconds", {"p4"}, Field::FadeOut},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        View f;
        if (row.first != nullptr) {
            app::submit_chat_request(f.v, row.first);
            if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        }
        const core::Project before = project_of(f.v);
        const std::vector<std::string> selection = app::selected_clip_ids(f.v);
        app::submit_chat_request(f.v, row.request);
        if (row.writer != nullptr) {
            // The rules leave it to the writer; its answer lands as the writer's job ends.
            ASSERT_TRUE(std::holds_alternative<core::ModelReading>(core::read_typed_request(row.request)));
            app::finish_assistant_answer(f.v, std::string(row.writer), row.request, app::current_request_context(f.v));
        }
        std::optional<std::string> plan_note;
        if (f.entries().back().kind == ChatEntryKind::Plan) {
            plan_note = f.entries().back().note.value_or("");
            app::apply_plan(f.v);
        }
        const std::vector<std::string> changed = changed_clips(before, project_of(f.v));
        if (row.says != nullptr) {
            std::string said = f.entries().back().note.value_or("") + " " + f.entries().back().text;
            for (const app::ResultLine& r : f.entries().back().outcomes) said += " " + r.text;
            EXPECT_NE(said.find(row.says), std::string::npos) << said;
        }
        if (row.shorter > 0.0) {
            EXPECT_NEAR(core::duration(before) - core::duration(project_of(f.v)), row.shorter, 0.05);
        }
        if (row.refusal != nullptr || row.changed.empty()) {
            if (row.refusal == nullptr) {
                EXPECT_EQ(changed, std::vector<std::string>{});
                continue;
            }
            EXPECT_EQ(changed, std::vector<std::string>{});
            EXPECT_EQ(last_answer(f.entries()), row.refusal);
            EXPECT_EQ(app::selected_clip_ids(f.v), selection) << "a refused request keeps the selection";
            continue;
        }
        EXPECT_EQ(changed, row.changed);
        for (const std::string& id : row.changed) {
            if (id.starts_with("k")) continue;  // the caption line a split cuts with its piece
            EXPECT_TRUE(field_holds(row.field, before, project_of(f.v), id)) << id;
        }
        const app::ChatEntry& results = f.entries().back();
        EXPECT_EQ(results.kind, ChatEntryKind::Results) << last_answer(f.entries());
        if (results.kind != ChatEntryKind::Results) continue;
        EXPECT_TRUE(std::ranges::all_of(results.outcomes, &app::ResultLine::ok)) << last_answer(f.entries());
        // The reply, and the plan before it, name exactly the clips that changed.
        EXPECT_TRUE(names_exactly(results.note.value_or(""), as_named(row.changed)))
            << results.note.value_or("(no note)");
        if (plan_note) {
            EXPECT_TRUE(names_exactly(*plan_note, as_named(row.changed))) << "plan: " << *plan_note;
        }
    }
}

// The request goes to the writer, and carried out as the Ask box does it, changes no clip.
void expect_writers_and_unchanged(std::string_view request) {
    SCOPED_TRACE(request);
    View f;
    const core::Project before = project_of(f.v);
    EXPECT_TRUE(std::holds_alternative<core::ModelReading>(core::read_typed_request(request)));
    app::submit_chat_request(f.v, std::string(request));
    if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
    EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{});
}

// The clips that the request submitted, and its plan applied where it makes one, changes.
std::vector<std::string> clips_changed_by(std::string_view request) {
    View f;
    const core::Project before = project_of(f.v);
    app::submit_chat_request(f.v, std::string(request));
    if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
    return changed_clips(before, project_of(f.v));
}

// The request changes that clip and no other.
void expect_only_changed(std::string_view request, const std::string& meant) {
    SCOPED_TRACE(request);
    EXPECT_EQ(clips_changed_by(request), std::vector<std::string>{meant});
}

// A thing within another, a part of one, a count that is no speed, the window's timeline, a verb the thing's name
// was taken for: no step does it, and the reading saw only the thing around it (or a speed, the picture, the thing
// added), so it is the writer's and nothing changes.
TEST(ChatRequests, AThingWithinAnotherOrAPartOfOneIsTheWritersAndChangesNothing) {
    for (const char* request :
         {"remove the music from the second clip", "take the title off the first clip",
          "delete the vocals in the music", "mute the drums in the song", "delete the last word of the title",
          "mute the last 5 seconds of the music", "speed up the second half of the video", "make clip 4 play 3 times",
          "make the video 2 times longer", "zoom in on the timeline",
          // A verb of an edit before a thing, or a frame at an edge the playhead is not on.
          "shorten the music", "unmute the music", "crop out the black bars", "freeze the last frame",
          // Whether a thing was done, and a step done every so often.
          "did you mute the music", "add a marker every 5 seconds", "mute every other clip",
          // A thing picked, a heart put on, a thing's words said or voiced: no thing added, nor its name said.
          "select the music", "put a heart on it", "read the title out loud", "make a voiceover of the captions",
          // An edge cut off is no cut at the playhead; a shake of the text, or a frame for an export, is no edit of
          // the clip or the frame alone.
          "chop the end", "make the text shake", "export for youtube"}) {
        expect_writers_and_unchanged(request);
    }
}

// The sound of a thing that has none, a fade in the middle of a thing, templates looked through by a topic the
// gallery does not filter by: the step would do something else than asked, so the writer has them and nothing
// changes. Asked without those words, the step runs.
TEST(ChatRequests, WhatTheStepCannotGiveIsTheWritersAndChangesNothing) {
    for (const char* request :
         {"mute the title", "mute the captions", "make the title quieter", "turn off the sound of the captions",
          "fade in the middle of the third clip", "add a fade halfway through clip 2",
          "find a template for my graduation", "show me wedding templates", "find a baking template",
          // A part of a thing, clips told by what they hold, a speed of what is no clip, a copy onto another clip.
          "mute the music during the intro", "speed up the middle of the clip", "mute all the clips that have talking",
          "speed up the export", "reverse the transition", "slow down the title animation",
          "copy the look of clip 1 onto clip 2", "remove the duplicate clip", "delete clips shorter than 2 seconds",
          // A look of a sound.
          "brighter music please",
          // An edit told of rather than asked for, a thing measured against another or made to fit it, a word of the
          // title.
          "i might delete the last clip later", "my friend said to speed it up", "make the music louder than the voice",
          "speed up the video to fit the song", "change the word pasta in the title to pizza",
          // A time moved, clips told by what they look like, a question whether, a sentence about a step's thing.
          "make the captions appear later", "delete the blurry clips", "is this a podcast", "the export is stuck",
          // A thing not wanted with more said of it is not simply taken away.
          "i don't want the music to be heard",
          // A thing taken away that the step read would put on.
          "remove the freeze frame"}) {
        expect_writers_and_unchanged(request);
    }
    for (const char* request :
         {"mute the voiceover", "fade in the third clip", "fade out the middle clip", "show me some templates",
          "open the template gallery", "browse templates", "reverse the second clip", "duplicate clip 2",
          "split it in the middle", "zoom in on the middle of the frame", "bleep the word damn", "delete clips 2 and 3",
          "the music is too quiet"}) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(std::holds_alternative<core::StepsReading>(core::read_typed_request(request)));
    }
}

// A step applies to the kinds of thing its action takes, with the details it takes: a verb the tables know, said of a
// thing its step does not apply to or with a detail the step cannot carry, is the writer's and changes nothing; the
// same verbs said of what they take still act.
TEST(ChatRequests, AStepSaidOfAThingItDoesNotTakeIsTheWriters) {
    for (const char* request :
         {// A step of the picture said of a text, a step of a text's look said of a sound.
          "make the title black and white", "flip the captions", "keep the title on my face",
          "turn the title upside down", "make the music red", "put an outline on the voiceover",
          // A verb read as an animation that names no coming on or going off.
          "blur the captions", "zoom in on the captions", "blur the title a little",
          // Another step said of what the put-on step puts on.
          "put a vintage filter on the music", "add a transition to the music", "make the captions go by slower",
          // A detail the step cannot carry: a split into no parts of a clip, a copy at another place, words given to
          // the captions, captions of the title, music from elsewhere, a text's look with a place.
          "cut the title into two lines", "split the song into three tracks", "repeat the title at the end",
          "caption this: summer vibes", "subtitle the title", "add music from my phone",
          "put the captions in a box at the top",
          // How a thing outside the video is.
          "my headphones are too loud", "the fan on my pc is too loud",
          // A zoom onto a thing the picture shows, a transition between sounds.
          "zoom in on the cat", "push in on her hands", "crossfade between the songs",
          "add a transition between the music and the narration",
          // A sound changed otherwise than in loudness, the picture's look changed by a sound step.
          "turn the treble up on the song", "make the echo on the voiceover quieter", "make the colours quieter",
          "fade the colour out of clip 2",
          // A picture step asked for a sound, for a region of the frame, for the clips' order; words told of, not
          // given, for the title.
          "add some rain noise", "make just the background black and white",
          "put the vhs effect only on the bottom half", "flip the sequence of the clips",
          "rename the title to something shorter", "make the title say less"}) {
        expect_writers_and_unchanged(request);
    }
    for (const char* request :
         {"make the title red", "fade the title in", "make the title pop in", "break this clip in two here",
          "put a box behind the title", "add captions", "add some music", "make it black and white",
          "the music is too loud", "split the clip into two parts", "my voice is too quiet",
          "zoom in on the top left corner", "zoom in on the second clip", "dissolve between all the clips",
          "just make it black and white", "add rain", "flip it", "change the title to Summer Fun",
          "fade out the music"}) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(std::holds_alternative<core::StepsReading>(core::read_typed_request(request)));
    }
}

// A speed taken away by its name ("get rid of the slow motion") plays the clip at its own speed again, and changes no
// other clip.
TEST(ChatRequests, ASpeedTakenAwayByItsNamePlaysTheClipAtItsOwnSpeed) {
    const std::pair<const char*, const char*> cases[] = {{"put it in slow motion", "get rid of the slow motion"},
                                                         {"put it in slow motion", "take off the slow mo"},
                                                         {"speed it up 2x", "no more fast forward on this clip"}};
    for (const auto& [first, request] : cases) {
        SCOPED_TRACE(request);
        View f;
        app::submit_chat_request(f.v, first);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        ASSERT_NE(media_in(project_of(f.v), "p1").speed, 1.0);
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        EXPECT_EQ(media_in(project_of(f.v), "p1").speed, 1.0);
        EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{"p1"});
    }
}

// A step taken back and another asked in its place is the other step, on the thing the first clause named, and
// the step taken back does not happen.
TEST(ChatRequests, AStepTakenBackForAnotherDoesTheOtherOnTheSameThing) {
    struct Case {
        const char* request;
        const char* changed;
        bool (*done)(const core::Project&);
    };
    const Case cases[] = {
        {"don't mute the music, just lower it", "m1",
         [](const core::Project& p) { return media_in(p, "m1").volume < 1.0 && !media_in(p, "m1").audio_muted; }},
        {"don't kill the music, just turn it down a bit", "m1",
         [](const core::Project& p) { return media_in(p, "m1").volume < 1.0 && !media_in(p, "m1").audio_muted; }},
        {"no need to cut the music, just fade it out", "m1",
         [](const core::Project& p) { return media_in(p, "m1").fade_out > 0.0 && media_in(p, "m1").duration == 40.0; }},
        {"don't trim clip 2, delete it", "p2", [](const core::Project& p) { return !p.clips.contains("p2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        View f;
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, c.request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{c.changed});
        EXPECT_TRUE(c.done(project_of(f.v)));
    }
    // Taken back with nothing in its place, or with more said of the thing, it is not read as another step.
    for (const char* request : {"don't mute the music, never mind", "don't delete anything, just check it"})
        expect_writers_and_unchanged(request);
}

// A thing taken back and another named in its place, a thing said not to be meant beside another, a thing named apart
// from the step said of "it": the step works on the thing meant, and the other is left as it was. Taken back with no
// other thing named, nothing changes.
TEST(ChatRequests, AThingTakenBackForAnotherIsTheOneTheStepWorksOn) {
    const std::pair<const char*, const char*> cases[] = {
        {"mute clip 3, no wait, clip 4", "p4"},
        {"delete the music, sorry i mean the voiceover", "v1"},
        {"speed up the second clip, actually make that the third", "p3"},
        {"turn the voiceover down. oops, the music", "m1"},
        {"reverse the last clip, no, clip 2", "p2"},
        // Said not to be meant, beside the thing meant.
        {"fade out the voiceover, not the music", "v1"},
        {"not clip 2, mute clip 4", "p4"},
        {"speed up the last clip, not the first", "p4"},
        // The same typed without a comma, the thing not meant last.
        {"mute the voiceover but not the song", "v1"},
        {"reverse clip 3 not clip 2", "p3"},
        // Named in a clause of its own, beside the step said of "it".
        {"ugh the second clip, mute it", "p2"},
        {"it's too quiet, the voiceover i mean", "v1"},
    };
    for (const auto& [request, meant] : cases) expect_only_changed(request, meant);
    // A time said not to be meant is no thing: the step over the rest of the time is the writer's.
    for (const char* request : {"mute clip 2, no actually don't", "delete clip 3, no wait, leave it",
                                "turn the voiceover off but not during the last clip"})
        expect_writers_and_unchanged(request);
}

// A clip told by its neighbour with "the one" or a word of nearness, every clip said with stress, and a complaint
// measured against another thing: the step works on the clips named, not on the one in hand.
TEST(ChatRequests, AClipToldByItsNeighbourOrEveryClipStressedIsTheOneNamed) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"mute the one after this", {"p2"}},
        {"reverse the one right before the fourth clip", {"p3"}},
        {"make every single clip black and white", {"p1", "p2", "p3", "p4"}},
        {"give all of them a vintage look", {"p1", "p2", "p3", "p4"}},
        {"the narration is much too loud compared with the music", {"v1"}},
    };
    for (const auto& [request, meant] : cases) {
        SCOPED_TRACE(request);
        EXPECT_EQ(clips_changed_by(request), meant);
    }
    // A part of the time told by its neighbour is no clip: nothing changes until the person says which.
    EXPECT_EQ(clips_changed_by("slow down the part right after the intro"), std::vector<std::string>{});
    // How a thing is, wished otherwise, adds no more of it.
    expect_writers_and_unchanged("i wish the background music wasnt this loud");
}

// A neighbour word before a numbered clip names the neighbour, the end as a fade's object is the video's end, what a
// thing drowns out is no clip to change, and doing a step again is no redo.
TEST(ChatRequests, ANeighbourOfANumberedClipTheEndFadedAndAStepAgainAreReadAsMeant) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"mute the clip after clip 3", {"p4"}},
        {"reverse the one just before clip number 2", {"p1"}},
        {"mute the clip just before the last clip", {"p3"}},
        {"the music overpowers everything", {"m1"}},
    };
    for (const auto& [request, meant] : cases) {
        SCOPED_TRACE(request);
        EXPECT_EQ(clips_changed_by(request), meant);
    }
    for (const char* request : {"fade out the end slowly", "fade the very end out"}) {
        SCOPED_TRACE(request);
        const std::vector<std::string> changed = clips_changed_by(request);
        EXPECT_EQ(std::ranges::count(changed, "p4"), 1);
        EXPECT_EQ(std::ranges::count(changed, "p1"), 0);
    }
    // Hinglish keeps its own order: the neighbour named after the word.
    expect_only_changed("clip 3 se pehle wali clip mute karo", "p2");
    expect_writers_and_unchanged("do that again please");
    // A site a thing comes from is no frame to make the video for.
    expect_writers_and_unchanged("i want to use a song from youtube");
}

// A step given with why or for whom it is asked, or after words that only lead in, works on the thing it names; said
// of "it" beside a thing of another clause, or beside a change of mind, it stays the writer's.
TEST(ChatRequests, AStepGivenWithItsReasonWorksOnTheThingItNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"its my dads retirement video, turn the music down a bit", "m1"},
        {"we're watching it on a tv so mute the voiceover", "v1"},
        {"alright, reverse clip 3", "p3"},
        {"my teacher asked for this, delete the last clip", "p4"},
        // The reason said first, opened by its word.
        {"because the second clip is way too long, delete it", "p2"},
    };
    for (const auto& [request, meant] : cases) expect_only_changed(request, meant);
    for (const char* request :
         {"the preview is laggy, speed it up", "the part where she sings is dull, cut it",
          "the dancing bit is too slow, can you speed it up", "speed up clip 2, actually never mind"})
        expect_writers_and_unchanged(request);
    // A clause after the step that only says where, when or why of it asks nothing of its own.
    for (const auto& [request, meant] :
         {std::pair<const char*, const char*>{"delete the second clip, thats where i messed up", "p2"},
          {"mute clip 4 its because of the copyright", "p4"},
          {"reverse the third clip, that is when the car drives off", "p3"}})
        expect_only_changed(request, meant);
    // An edge of the video told in a clause of its own is no Hinglish ("ending" is an English word the tables
    // borrow), so "it" beside it is not the selected clip.
    expect_writers_and_unchanged("the ending is too sudden, can you fade it out");
    EXPECT_EQ(core::english_form("the ending is too sudden"), std::nullopt);
    // "read them": the words to say are a thing's said elsewhere, no narration of the word "them".
    expect_writers_and_unchanged("the captions are tiny and i can barely read them");
    // Film grain is the grain setting, not the old-film effect that has grain among its marks.
    const core::TypedReading grain = core::read_typed_request("add some film grain");
    const auto* read = std::get_if<core::StepsReading>(&grain);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->steps.front().a, core::ChatAction::Set);
}

// A condition, a device or a likeness of a thing in particular put on the step in its own clause asks what the step
// cannot do (it would be done always, everywhere, plainly), so the writer has it; said as the reason, as a likeness of
// a kind, or as a thing's own coming and going, the step is done on the thing named.
TEST(ChatRequests, AConditionADeviceOrALikenessTheStepCannotTakeIsTheWriters) {
    for (const char* request :
         {"make the subtitles larger on an ipad", "add a transition like the ones my friend uses",
          "fade out the voiceover when the baby cries", "speed up the second clip like in my other video",
          "make the title smaller on the tv", "make the last clip black and white like an old film"})
        expect_writers_and_unchanged(request);
    const std::pair<const char*, const char*> cases[] = {
        {"turn the song down, it's much too loud on my tablet", "m1"},
        {"mute clip 2, it sounds weird on headphones", "p2"},
        {"the title is way too small on my phone", "t1"},
        {"i'd like the music quieter", "m1"},
        {"make the third clip black and white like an old photo", "p3"},
        {"can you make the song like way quieter", "m1"},
    };
    for (const auto& [request, meant] : cases) expect_only_changed(request, meant);
}

// Words that make a request no ask of what its step words say: a deed told or asked why or by whom, another's words, a
// condition (said with "if", or in Hindi with only "... to"), a deed not wanted, a second one of a thing the video
// holds once, a bare thing taken back before the ask, a step of a whole clip asked in Hindi of a part of it. Read as
// the step, each would change what was not asked; the writer has them. The same words where they do ask still change
// the thing meant.
TEST(ChatRequests, ADeedToldAConditionOrAThingTakenBackIsTheWriters) {
    for (const char* request :
         {"captions kisne lagaye", "meri behen ne kaha music hata do", "voiceover kyu hata diya",
          "theek lage to captions laga dena", "if the captions are too small make them bigger",
          "i dont want the music faded", "mute the third song", "doosra title hata do",
          "pehli clip ke aakhir ko slow karo", "music ke shuru me awaaz badha do",
          "\u0926\u0942\u0938\u0930\u093E \u0935\u0949\u0907\u0938\u0913\u0935\u0930 \u0939\u091F\u093E\u0913",
          "\u091F\u093E\u0907\u091F\u0932 \u0928\u0939\u0940\u0902, \u0915\u0948\u092A\u094D\u0936\u0928 "
          "\u0939\u091F\u093E\u0913"})
        expect_writers_and_unchanged(request);
    const std::pair<const char*, const char*> cases[] = {
        // "दूसरी नहीं, तीसरी क्लिप हटाओ", "संगीत की ज़रूरत नहीं, हटा दो".
        {"\u0926\u0942\u0938\u0930\u0940 \u0928\u0939\u0940\u0902, \u0924\u0940\u0938\u0930\u0940 "
         "\u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
         "p3"},
        {"\u0938\u0902\u0917\u0940\u0924 \u0915\u0940 \u091C\u093C\u0930\u0942\u0930\u0924 \u0928\u0939\u0940\u0902, "
         "\u0939\u091F\u093E \u0926\u094B",
         "m1"},
        {"kam kar do music ki awaaz", "m1"},
        {"i dont want the voiceover", "v1"},
        {"kyu na music hata dein", "m1"},
        {"clip 4 ke end pe fade out laga do", "p4"},
    };
    for (const auto& [request, meant] : cases) expect_only_changed(request, meant);
}

// Advice asked of a step, a step asked whether it has been done, another's words, a condition put first, how a thing
// was, a thing said fine or left alone beside the ask, or taken back as the object: none asks the step of the thing
// named, so the writer has them and nothing changes. The same words asking the step still change the thing meant.
TEST(ChatRequests, AdviceOthersWordsOrAThingLeftAloneIsTheWriters) {
    for (const char* request :
         {"kya captions lagana theek rahega?", "ye transition chalega kya", "captions band ho gaye kya?",
          "didi bol rahi hai title hatao", "jab awaaz tez ho tab music dheema karna", "should the intro be shorter?",
          "would black and white suit this?", "in case it runs long, cut the ending", "the voiceover used to be louder",
          "slow the second clip down, the first one is fine", "teesri clip chhod do, chauthi hata do",
          // "दूसरी क्लिप को नहीं, तीसरी को हटाओ".
          "\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0928\u0939\u0940\u0902, "
          "\u0924\u0940\u0938\u0930\u0940 \u0915\u094B \u0939\u091F\u093E\u0913"})
        expect_writers_and_unchanged(request);
    const std::pair<const char*, const char*> cases[] = {
        {"kya aap music hata sakte ho?", "m1"},
        {"would you mute the music", "m1"},
        {"would be great if you could mute the music", "m1"},
        {"clip 3 mute karo, music rehne do", "p3"},
        {"the music was too loud, turn it down", "m1"},
    };
    for (const auto& [request, meant] : cases) expect_only_changed(request, meant);
}

// Words that name a fact of the person or the day, or the place the words are read on, are no words to show or say:
// the writer has them. Words that only start like them are shown.
TEST(ChatRequests, WordsNamingAFactOrWhereTheyAreReadAreNoneToShow) {
    for (const char* request : {"add a title that says your name", "have the voiceover say the current time",
                                "the subtitles are hard to read on a tablet, make them larger"})
        expect_writers_and_unchanged(request);
    for (const auto& [request, words] :
         {std::pair<const char*, const char*>{"add a title that says the end", "the end"},
          {"add text that says on sale now", "on sale now"}}) {
        SCOPED_TRACE(request);
        const core::TypedReading reading = core::read_typed_request(request);
        const auto* read = std::get_if<core::StepsReading>(&reading);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(base::to_lower(read->steps.front().s), words);
    }
}

// The music named as the track it plays on beneath the video is the music: added, or the one there changed.
TEST(ChatRequests, TheMusicNamedAsItsBackingTrackIsTheMusic) {
    expect_only_changed("turn the backing track down a bit", "m1");
    expect_only_changed("silence the background track", "m1");
    const core::TypedReading added = core::read_typed_request("lay a backing track under the video");
    const auto* read = std::get_if<core::StepsReading>(&added);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->steps.front().a, core::ChatAction::Music);
}

// A clip told by what it shows or what happens in it, a measure taken from another clip: the reading knows neither,
// so the writer has them; a clip told by a thing of the editor and a step's own measure still act.
TEST(ChatRequests, AClipToldByWhatItShowsOrAMeasureOfAnotherIsTheWriters) {
    for (const char* request :
         {"make the clip with the sunset black and white", "speed up the part where we dance",
          "mute the bit when she laughs", "make clip 2 as fast as clip 3", "make the music as loud as my voice",
          "give clip 3 the same volume as the music", "slow it down till it matches the song",
          "make the song fit the video", "keep zooming in until the logo is sharp",
          "speed up clip 3 if it is longer than clip 1", "delete the last clip if it has no sound"})
        expect_writers_and_unchanged(request);
    for (const char* request : {"make it twice as fast", "delete the clip with the title", "mute the second clip",
                                "turn the music down", "make the colours warmer", "what if we split it here"}) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(std::holds_alternative<core::StepsReading>(core::read_typed_request(request)));
    }
}

// The part before the playhead taken away, by any verb that takes a part away, is the clip's start trimmed, never a
// cut in two.
TEST(ChatRequests, APartBeforeThePlayheadTakenAwayIsTheStartTrimmed) {
    for (const char* request : {"chop off everything before the playhead", "chop off the part before the playhead"}) {
        SCOPED_TRACE(request);
        const core::TypedReading reading = core::read_typed_request(request);
        const auto* read = std::get_if<core::StepsReading>(&reading);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->steps.size(), 1u);
        EXPECT_EQ(read->steps[0].a, core::ChatAction::TrimStart);
    }
}

// An amount said as a share of what the clip has ("by a quarter", "50% faster") or as seconds in words ("half a
// second", "a couple of seconds") is that amount, in the direction said.
TEST(ChatRequests, AnAmountSaidAsAShareOrInWordsIsThatAmount) {
    const struct {
        const char* request;
        core::ChatAction action;
        double value;
    } cases[] = {
        {"make it 50% faster", core::ChatAction::Speed, 1.5},
        {"make it 50% slower", core::ChatAction::Speed, 0.5},
        {"increase the speed by 25 percent", core::ChatAction::Speed, 1.25},
        {"volume up by half", core::ChatAction::Volume, 150.0},
        {"reduce the volume by a quarter", core::ChatAction::Volume, 75.0},
        // A share after a direction said by its verb ("speed it up", "turn it down") is that share of it.
        {"speed this clip up by a third", core::ChatAction::Speed, 4.0 / 3.0},
        {"slow it down by a quarter", core::ChatAction::Speed, 0.75},
        {"turn it down by a fifth", core::ChatAction::Volume, 80.0},
        {"fade in over half a second", core::ChatAction::FadeIn, 0.5},
        {"fade the music out over a couple of seconds", core::ChatAction::FadeOut, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const core::TypedReading reading = core::read_typed_request(c.request);
        const auto* read = std::get_if<core::StepsReading>(&reading);
        if (read == nullptr || read->steps.size() != 1 || !read->steps[0].v) {
            ADD_FAILURE() << "not one step with a number";
            continue;
        }
        EXPECT_EQ(read->steps[0].a, c.action);
        EXPECT_NEAR(*read->steps[0].v, c.value, 1e-9);
    }
}

// A sign inside the quotes is a word of the title; the sentence's own end sign is not.
TEST(ChatRequests, ATitlesQuotedWordsKeepTheirSigns) {
    for (const auto& [request, words] : {std::pair{"add text \"Subscribe!\"", "Subscribe!"},
                                         {"add text \"Done.\"", "Done."},
                                         {"add text \"Hi\".", "Hi"}}) {
        SCOPED_TRACE(request);
        const core::TypedReading reading = core::read_typed_request(request);
        const auto* read = std::get_if<core::StepsReading>(&reading);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->steps.size(), 1u);
        EXPECT_EQ(read->steps[0].a, core::ChatAction::Text);
        EXPECT_EQ(read->steps[0].s, words);
    }
}

// How the editor does a thing, asked without "how" (a key, a shortcut, being able to, teach me), is a question for the
// help answers, never the step it names.
TEST(ChatRequests, AHowQuestionInOtherWordsIsForTheHelpAnswers) {
    for (const char* request :
         {"which key splits a clip", "is there a shortcut to split", "am i able to add my own music",
          "teach me how to zoom in", "where is the export button", "where do i find the playhead"}) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(std::holds_alternative<core::HelpReading>(core::read_typed_request(request)));
    }
    // Where the playhead is in the video is asked of the project: no help topic answers it.
    for (const char* request : {"where am i in the video", "where are we now", "where's the playhead"}) {
        SCOPED_TRACE(request);
        EXPECT_FALSE(std::holds_alternative<core::HelpReading>(core::read_typed_request(request)));
    }
}

// A face blur asked of a named clip looks for the face in that clip.
TEST(ChatRequests, AFaceBlurOfANamedClipLooksInThatClip) {
    for (const auto& [request, clip] :
         {std::pair{"blur the face in the last clip", "p4"}, {"blur faces in clip 3", "p3"}, {"hide my face", "p1"}}) {
        SCOPED_TRACE(request);
        View f;
        app::submit_chat_request(f.v, request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        EXPECT_EQ(selection_of(f.v).selected_clip, std::optional<std::string>(clip));
    }
}

// A word that takes a thing out of a step or puts it on a part of one, which the reading did not read, leaves the
// request to the writer and nothing changes; where the reading reads it (a clip left out, a thing added to the whole
// video, an English verb's particle in Hinglish), the steps still run.
TEST(ChatRequests, AnUnreadWordThatChangesTheStepLeavesItToTheWriter) {
    for (const char* request :
         {"doosri clip mein se voice hata do", "captions mein se um hata do",
          "\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u092E\u0947\u0902 \u0938\u0947 "
          "\u0906\u0935\u093E\u091C\u093C \u0939\u091F\u093E\u0913",
          "title ke andar sirf naam laal karo"}) {
        expect_writers_and_unchanged(request);
    }
    for (const char* request : {"pehli clip ke alawa sab slow karo", "mute everything except the music",
                                "video mein music add karo", "right side pe zoom in karo", "sirf music mute karo"}) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(std::holds_alternative<core::StepsReading>(core::read_typed_request(request)));
    }
}

// Every clip but a kind, for each kind the words table names: every clip with sound changes but those
// of that kind; in a video without that kind the reply says so and nothing changes.
TEST(ChatRequests, EveryClipButAKindChangesTheOthersOrSaysTheKindIsMissing) {
    for (const core::request_words::KindWords& kind : core::request_words::kinds) {
        const std::string request = "mute every clip except the " + std::string(kind.words[0]);
        SCOPED_TRACE(request);
        {
            View f;
            const core::Project before = project_of(f.v);
            std::vector<std::string> sounding;
            for (const auto& [id, clip] : before.clips)
                if (clip.is<core::MediaClip>() && core::clip_role(before, clip) != kind.role) sounding.push_back(id);
            std::ranges::sort(sounding);
            app::submit_chat_request(f.v, request);
            if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
            EXPECT_EQ(changed_clips(before, project_of(f.v)), sounding);
        }
        View f;
        std::vector<std::string> of_kind;
        for (const auto& [id, clip] : project_of(f.v).clips)
            if (core::clip_role(project_of(f.v), clip) == kind.role) of_kind.push_back(id);
        ASSERT_FALSE(of_kind.empty());
        core::delete_clips(project_of(f.v), of_kind);
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, request);
        EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{});
        const std::string said = kind.role == core::ClipRole::Captions ? "There are no " : "There is no ";
        EXPECT_EQ(last_answer(f.entries()), said + std::string(core::clip_role_word(kind.role)) +
                                                " in this video, so there is nothing to leave out. Say \u201cevery "
                                                "clip\u201d to change them all.");
    }
}

// Each direction and zoom word of the tables said with no clip, in each language, changes the
// selected piece (a direction by its step's own amount), as "this clip" does; with nothing selected
// and the playhead over no clip, the reply asks for one and nothing changes.
TEST(ChatRequests, ADirectionWithNoClipChangesTheSelectedPieceOrAsksForOne) {
    namespace rw = core::request_words;
    struct Said {
        std::string request;
        const rw::DirectionWord* direction;  // none: a zoom
    };
    std::vector<Said> requests;
    const auto add = [&](std::span<const std::string_view> words, std::string_view verb, const rw::DirectionWord* d) {
        for (std::string_view w : words)
            if (!w.empty()) requests.push_back({std::string(w) + std::string(verb), d});
    };
    for (const rw::DirectionWord& d : rw::directions) {
        add(d.english, "", &d);
        add(d.hinglish, " karo", &d);
        add(d.devanagari, " \u0915\u0930\u094B", &d);
    }
    for (const rw::ZoomWord& z : rw::zooms) {
        const std::string_view english[] = {z.english};
        add(english, "", nullptr);
        add(z.hinglish, " karo", nullptr);
        add(z.devanagari, " \u0915\u0930\u094B", nullptr);
    }
    for (const Said& said : requests) {
        SCOPED_TRACE(said.request);
        {
            View f;
            const core::Project before = project_of(f.v);
            app::submit_chat_request(f.v, said.request);
            if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
            ASSERT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{"p1"})
                << last_answer(f.entries());
            if (const rw::DirectionWord* d = said.direction) {
                const core::MediaClip& m = media_in(project_of(f.v), "p1");
                if (d->action == core::ChatAction::Speed) EXPECT_EQ(m.speed, d->amount);
                else EXPECT_NEAR(m.volume, d->amount / 100.0, 1e-9);
            }
        }
        View f;
        app::clear_selection(f.v);
        playhead_of(f.v) = 100.0;
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, said.request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{});
        EXPECT_EQ(last_answer(f.entries()), app::pick_clip_reply);
    }
}

// A direction said of the volume, the speed, the brightness, the contrast, the saturation, the warmth
// or the opacity, with or without "a bit" or "a lot",
// carried out on a clip that already has another value: the value moves the way the words say from
// where it was, never past its range, a "bit" less far than the plain word, and the reply says the
// change is from what the clip has now. Starting values where a fixed value would move the wrong way
// (louder from 180 %, quieter from 40 %, faster from 4x, slower from 0.25x, darker from -90) are
// among them.
TEST(ChatRequests, ADirectionChangesTheValueFromWhatTheClipHasNow) {
    using Get = double (*)(const core::MediaClip&);
    using Put = void (*)(View&, double);
    struct Quantity {
        Get get;
        Put put;
        bool by_factor;  // a change is a factor of the value, else an amount added to it
        std::vector<std::string> up, down;
        std::vector<double> starts;
        double min, max;
    };
    const Quantity quantities[] = {
        {[](const core::MediaClip& m) { return m.volume; },
         [](View& f, double x) { project_of(f.v).clips.at("p1").get_if<core::MediaClip>()->volume = x; },
         true,
         {"make it louder", "turn it up", "boost the volume of this clip", "raise the volume", "louder"},
         {"make it quieter", "turn it down", "lower the volume of this clip", "reduce the volume", "quieter"},
         {0.4, 1.0, 1.8, 0.05},
         0.0,
         2.0},
        {[](const core::MediaClip& m) { return m.speed; },
         [](View& f, double x) { project_of(f.v).clips.at("p1").get_if<core::MediaClip>()->speed = x; },
         true,
         {"make it faster", "speed it up", "faster"},
         {"make it slower", "slow it down", "slower"},
         {0.25, 1.0, 4.0, 6.0},
         0.1,
         10.0},
        {[](const core::MediaClip& m) { return double(media::read_clip_look(core::Clip(m)).adjust.exposure); },
         [](View& f, double x) { ASSERT_EQ(app::run_set_step(f.v, "exposure", x * 100), std::nullopt); },
         false,
         {"make it brighter", "brighten this clip", "make the video lighter", "roshni badhao",
          "\u091A\u092E\u0915 \u092C\u0922\u093C\u093E\u0913"},
         {"make it darker", "darken this clip", "make the video darker", "roshni kam karo",
          "\u091A\u092E\u0915 \u0915\u092E \u0915\u0930\u094B"},
         {-0.9, 0.0, 0.5, 0.95},
         -1.0,
         1.0},
        {[](const core::MediaClip& m) { return double(media::read_clip_look(core::Clip(m)).adjust.contrast); },
         [](View& f, double x) { ASSERT_EQ(app::run_set_step(f.v, "contrast", x * 100), std::nullopt); },
         false,
         {"more contrast", "increase the contrast", "boost the contrast of this clip", "turn up the contrast"},
         {"less contrast", "reduce the contrast", "lower the contrast of this clip", "turn down the contrast"},
         {-0.9, 0.0, 0.5, 0.95},
         -1.0,
         1.0},
        {[](const core::MediaClip& m) { return double(media::read_clip_look(core::Clip(m)).adjust.saturation); },
         [](View& f, double x) { ASSERT_EQ(app::run_set_step(f.v, "saturation", x * 100), std::nullopt); },
         false,
         {"make it more vivid", "increase the saturation", "more saturation"},
         {"make it less saturated", "reduce the saturation", "desaturate this clip"},
         {-0.9, 0.0, 0.5, 0.95},
         -1.0,
         1.0},
        {[](const core::MediaClip& m) { return double(media::read_clip_look(core::Clip(m)).adjust.temperature); },
         [](View& f, double x) { ASSERT_EQ(app::run_set_step(f.v, "warmth", x * 100), std::nullopt); },
         false,
         {"make it warmer", "increase the warmth", "make the video warmer"},
         {"make it cooler", "reduce the warmth", "make the video cooler"},
         {-0.9, 0.0, 0.5, 0.95},
         -1.0,
         1.0},
        {[](const core::MediaClip& m) { return m.transform.opacity; },
         [](View& f, double x) { ASSERT_EQ(app::run_set_step(f.v, "opacity", x * 100), std::nullopt); },
         false,
         {"make it less transparent", "increase the opacity", "make this clip more opaque"},
         {"make it more transparent", "lower the opacity", "reduce the opacity of this clip"},
         {0.1, 0.5, 0.95},
         0.0,
         1.0},
        {[](const core::MediaClip& m) { return m.transform.scale; },
         [](View& f, double x) { ASSERT_EQ(app::run_set_step(f.v, "size", x * 100), std::nullopt); },
         false,
         {"make it bigger", "make this clip larger", "zoom in more", "scale it up", "increase the size"},
         {"make it smaller", "make this clip smaller", "zoom out more", "scale it down", "reduce the size"},
         {0.3, 1.0, 2.5, 3.9},
         0.25,
         4.0},
        {[](const core::MediaClip& m) { return m.fade_in; },
         [](View& f, double x) { project_of(f.v).clips.at("p1").get_if<core::MediaClip>()->fade_in = x; },
         true,
         {"make the fade in longer", "lengthen the fade in", "a longer fade in on this clip", "slower fade in"},
         {"make the fade in shorter", "shorten the fade in", "a shorter fade in on this clip", "quicker fade in"},
         {0.2, 1.0, 1.5},
         0.0,
         10.0},
        {[](const core::MediaClip& m) { return m.fade_out; },
         [](View& f, double x) { project_of(f.v).clips.at("p1").get_if<core::MediaClip>()->fade_out = x; },
         true,
         {"make the fade out longer", "make this clip's fade out longer", "lengthen the fade out"},
         {"make the fade out shorter", "shorten the fade out of this clip", "a quicker fade out"},
         {0.2, 1.0, 1.5},
         0.0,
         10.0},
    };
    const std::pair<const char*, int> amounts[] = {{"", 2}, {" a bit", 1}, {" a lot", 2}};
    for (const Quantity& q : quantities)
        for (const bool up : {true, false})
            for (const std::string& words : up ? q.up : q.down)
                for (const double start : q.starts) {
                    double plain_moved = 0.0;
                    for (const auto& [amount, size] : amounts) {
                        const std::string request = words + amount;
                        SCOPED_TRACE(fmt::format("{} from {}", request, start));
                        View f;
                        q.put(f, start);
                        const core::Project before = project_of(f.v);
                        app::submit_chat_request(f.v, request);
                        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
                        ASSERT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{"p1"})
                            << last_answer(f.entries());
                        const double now = q.get(media_in(project_of(f.v), "p1"));
                        const double limit = up ? q.max : q.min;
                        EXPECT_TRUE(up ? now > start : now < start) << now;
                        EXPECT_TRUE(up ? now <= limit + 1e-6 : now >= limit - 1e-6) << now;
                        const double moved = q.by_factor ? std::fabs(std::log(now / start)) : std::fabs(now - start);
                        if (size == 2) {
                            plain_moved = moved;
                        } else if (std::fabs(now - limit) > 1e-6) {
                            EXPECT_LT(moved, plain_moved);
                        }
                        std::string said;
                        for (const app::ResultLine& r : f.entries().back().outcomes) said += r.text;
                        // Held at its limit, the clip did not move by the share asked: a line may then say
                        // the value it got.
                        if (std::fabs(now - limit) > 1e-6) {
                            EXPECT_NE(said.find("what it is now"), std::string::npos) << said;
                        }
                    }
                }
}

// The title made bigger or smaller from a size other than the usual one (half of it, two and a half
// times it): the size moves the way the words say from where it was, and the reply says the change is
// from what the title has now rather than naming a size of its own.
TEST(ChatRequests, ATitleMadeBiggerOrSmallerChangesFromTheSizeItHasNow) {
    const std::pair<const char*, bool> requests[] = {{"make the title bigger", true},
                                                     {"make the title larger", true},
                                                     {"make the title smaller", false},
                                                     {"shrink the title", false}};
    for (const auto& [request, bigger] : requests)
        for (const double start : {50.0, 100.0, 250.0}) {
            SCOPED_TRACE(fmt::format("{} from {}%", request, start));
            View f;
            app::select_only(f.v, "t1");
            ASSERT_EQ(app::run_set_step(f.v, "text-size", start), std::nullopt);
            app::select_only(f.v, "p1");
            const core::Project before = project_of(f.v);
            app::submit_chat_request(f.v, request);
            if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
            ASSERT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{"t1"})
                << last_answer(f.entries());
            const float was = *app::shown_text_size(before.clips.at("t1"));
            const float now = *app::shown_text_size(project_of(f.v).clips.at("t1"));
            EXPECT_TRUE(bigger ? now > was : now < was) << was << " to " << now;
            std::string said;
            for (const app::ResultLine& r : f.entries().back().outcomes) said += r.text;
            // A size held at the end of its range is said as the size it got.
            const double share = 100.0 * now / core::TextStyle::default_style().size;
            const auto range = core::set_setting_range("text-size");
            if (std::abs(share - range->max) < 0.5 || std::abs(share - range->min) < 0.5)
                EXPECT_EQ(said, fmt::format("Set text size to {}%", std::round(share))) << said;
            else EXPECT_NE(said.find("what it is now"), std::string::npos) << said;
        }
}

// The amount said with bigger or smaller is how much: the text's size changes by that share of what it is now.
TEST(ChatRequests, ATitleMadeBiggerByAnAmountChangesByThatShare) {
    const std::pair<const char*, double> requests[] = {{"make the title 2 times bigger", 2.0},
                                                       {"make the title 50% bigger", 1.5},
                                                       {"make the title 20 percent smaller", 0.8},
                                                       {"make the title bigger", 1.25}};
    for (const auto& [request, share] : requests) {
        SCOPED_TRACE(request);
        View f;
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        ASSERT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{"t1"}) << last_answer(f.entries());
        const float was = *app::shown_text_size(before.clips.at("t1"));
        const float now = *app::shown_text_size(project_of(f.v).clips.at("t1"));
        EXPECT_NEAR(now / was, share, 0.02) << was << " to " << now;
    }
}

// An amount said with a direction is the change ("20% louder", "darker by 10"), and a number that names
// something else is none ("make clip 2 brighter" raises the second piece's brightness by the usual
// step, not by 2); with several clips chosen, each changes from its own value.
TEST(ChatRequests, AnAmountSaidIsTheChangeAndEachChosenClipChangesFromItsOwn) {
    const auto volume = [](const core::MediaClip& m) { return m.volume; };
    const auto exposure = [](const core::MediaClip& m) {
        return double(media::read_clip_look(core::Clip(m)).adjust.exposure);
    };
    const auto contrast = [](const core::MediaClip& m) {
        return double(media::read_clip_look(core::Clip(m)).adjust.contrast);
    };
    struct Row {
        const char* request;
        const char* clip;
        double (*get)(const core::MediaClip&);
        double want;
    };
    const Row rows[] = {
        {"make it 20% louder", "p1", volume, 1.2},
        {"make it 10 percent quieter", "p1", volume, 0.9},
        {"turn the volume down by 30%", "p1", volume, 0.7},
        {"make clip 2 brighter", "p2", exposure, 0.2},
        {"make the 3rd clip darker", "p3", exposure, -0.2},
        {"make it darker by 10", "p1", exposure, -0.1},
        {"brighten clip 4 by 30", "p4", exposure, 0.3},
        // A value said with the direction is that value.
        {"increase the contrast to 30", "p1", contrast, 0.3},
        {"reduce the contrast by 15", "p1", contrast, -0.15},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.request);
        View f;
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, r.request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        ASSERT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{r.clip}) << last_answer(f.entries());
        EXPECT_NEAR(r.get(media_in(project_of(f.v), r.clip)), r.want, 1e-6);
    }

    // Two pieces at different speeds chosen: "faster" doubles each, "slower" halves each.
    for (const auto& [request, factor] :
         {std::pair{"make these clips faster", 2.0}, std::pair{"make these clips slower", 0.5}}) {
        SCOPED_TRACE(request);
        View f;
        project_of(f.v).clips.at("p2").get_if<core::MediaClip>()->speed = 1.5;
        app::select_only(f.v, "p1");
        app::toggle_clip_selection(f.v, "p2");
        app::submit_chat_request(f.v, request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        EXPECT_NEAR(media_in(project_of(f.v), "p1").speed, 1.0 * factor, 1e-6) << last_answer(f.entries());
        EXPECT_NEAR(media_in(project_of(f.v), "p2").speed, 1.5 * factor, 1e-6) << last_answer(f.entries());
    }
}

// A clip made longer or shorter by an amount, composed from the length words of the tables in each
// language, for each piece of the talk, and the title shown for a length, carried out on the
// project: the piece (or the title) alone gets the length asked, the title linked to the first piece
// keeps its own; a length of none or more than the piece's file holds is said, and nothing changes.
TEST(ChatRequests, ALengthByAnAmountGivesThatLengthOrSaysWhyNot) {
    namespace rw = core::request_words;
    struct Asked {
        std::string request;
        std::string id;
        double seconds;  // the change, or with `to` the new length
        bool to = false;
    };
    std::vector<Asked> asked;
    const std::string deva_clip(rw::clip_nouns[2]);
    const std::string deva_seconds = "\u0938\u0947\u0915\u0902\u0921";
    for (const rw::PlaceWord& p : rw::places)
        for (const rw::LengthWord& l : rw::length_words)
            for (const double n : {2.0, 5.0, 10.0}) {
                const std::string id = "p" + core::format_step_number(p.n);
                const std::string number = core::format_step_number(n);
                const double change = l.sign * n;
                asked.push_back(
                    {fmt::format("make the {} clip {} seconds {}", p.english, number, l.english[0]), id, change});
                asked.push_back(
                    {fmt::format("{} clip ko {} second {} karo", p.hinglish, number, l.hinglish[0]), id, change});
                asked.push_back({fmt::format("{} {} \u0915\u094B {} {} {} \u0915\u0930\u094B", p.devanagari, deva_clip,
                                             number, deva_seconds, l.devanagari[0]),
                                 id, change});
                if (l.sign < 0)
                    asked.push_back(
                        {fmt::format("trim {} seconds off the start of the {} clip", number, p.english), id, change});
            }
    for (std::string_view noun : rw::title_nouns)
        for (const double n : {2.0, 5.0}) {
            const std::string number = core::format_step_number(n);
            asked.push_back({fmt::format("show the {} for {} seconds", noun, number), "t1", n, true});
            asked.push_back({fmt::format("{} ko {} second tak dikhao", noun, number), "t1", n, true});
        }
    for (const Asked& a : asked) {
        SCOPED_TRACE(a.request);
        View f;
        const core::Project before = project_of(f.v);
        const core::Clip& clip = before.clips.at(a.id);
        const double wanted = a.to ? a.seconds : clip.duration() + a.seconds;
        // What the piece's file holds after its end.
        double room = 1e9;
        if (const auto* m = clip.get_if<core::MediaClip>())
            room = before.assets.at(m->asset_id).duration - m->source_in - clip.duration();
        app::submit_chat_request(f.v, a.request);
        ASSERT_NE(f.entries().back().kind, ChatEntryKind::Plan);
        const std::vector<std::string> changed = changed_clips(before, project_of(f.v));
        if (wanted <= 0.0 || wanted - clip.duration() > room) {
            EXPECT_EQ(changed, std::vector<std::string>{});
            EXPECT_NE(last_answer(f.entries()).find(wanted <= 0.0 ? "so it can't be" : "can be at most"),
                      std::string::npos)
                << last_answer(f.entries());
            continue;
        }
        ASSERT_EQ(changed, std::vector<std::string>{a.id}) << last_answer(f.entries());
        EXPECT_NEAR(project_of(f.v).clips.at(a.id).duration(), wanted, 0.5 / core::effective_fps(before));
        const app::ChatEntry& results = f.entries().back();
        ASSERT_EQ(results.kind, ChatEntryKind::Results) << last_answer(f.entries());
        EXPECT_TRUE(std::ranges::all_of(results.outcomes, &app::ResultLine::ok)) << last_answer(f.entries());
        EXPECT_TRUE(names_exactly(results.note.value_or(""), as_named(changed))) << results.note.value_or("(no note)");
    }
}

// A mute, a speed or a volume over what comes after or before a time, composed from the tables, on the
// video, on one piece and on the music, in each language, carried out on the project (the plan
// applied when it cuts): the pieces on the asked side have the edit, those on the other side and
// every clip beyond the ones named do not, and the cut is at the time; a time with nothing of the clip
// on that side is said, and nothing changes.
TEST(ChatRequests, AnEditAfterOrBeforeATimeChangesThatSideAlone) {
    namespace rw = core::request_words;
    struct Asked {
        std::string request;
        std::vector<std::string> scope;
        double at;
        bool after;
        const rw::DirectionWord* direction;  // none: a mute
    };
    const std::string deva_seconds = "\u0938\u0947\u0915\u0902\u0921";
    struct Named {
        std::array<std::string, 3> words;  // as each language puts it before the time; "" for the video
        std::vector<std::string> scope;
    };
    const Named named[] = {
        {{"", "", ""}, {"p1", "p2", "p3", "p4"}},
        {{"the third clip ", "teesri clip ko ",
          "\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B "},
         {"p3"}},
        {{"the music ", "music ko ", "\u0917\u093E\u0928\u093E \u0915\u094B "}, {"m1"}},
    };
    std::vector<Asked> asked;
    for (const Named& n : named)
        for (const double at : {5.0, 17.0, 20.0})
            for (const bool after : {true, false}) {
                const std::string t = core::format_step_number(at);
                const std::string en = fmt::format("{} {} seconds", after ? "after" : "before", t);
                const std::string hi = fmt::format("{} second {}", t, after ? "ke baad" : "se pehle");
                const std::string de =
                    fmt::format("{} {} {}", t, deva_seconds,
                                after ? "\u0915\u0947 \u092C\u093E\u0926" : "\u0938\u0947 \u092A\u0939\u0932\u0947");
                asked.push_back({"mute " + n.words[0] + en, n.scope, at, after, nullptr});
                asked.push_back({n.words[1] + hi + " mute karo", n.scope, at, after, nullptr});
                asked.push_back({n.words[2] + de + " \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B", n.scope, at,
                                 after, nullptr});
                for (const rw::DirectionWord& d : rw::directions) {
                    asked.push_back(
                        {fmt::format("make {}{} {}", n.words[0].empty() ? "it " : n.words[0], d.english[0], en),
                         n.scope, at, after, &d});
                    // Hindi's slow and quick said of the music are how loud it plays.
                    const bool up = d.amount > (d.action == core::ChatAction::Speed ? 1.0 : 100.0);
                    const rw::DirectionWord* hindi = &d;
                    if (n.scope == std::vector<std::string>{"m1"} && d.action == core::ChatAction::Speed)
                        hindi = &*std::ranges::find_if(rw::directions, [&](const rw::DirectionWord& v) {
                            return v.action == core::ChatAction::Volume && (v.amount > 100.0) == up;
                        });
                    asked.push_back(
                        {fmt::format("{}{} {} karo", n.words[1], hi, d.hinglish[0]), n.scope, at, after, hindi});
                }
            }
    asked.push_back({"mute the first clip after 10 seconds", {"p1"}, 10.0, true, nullptr});
    for (const Asked& a : asked) {
        SCOPED_TRACE(a.request);
        View f;
        const core::Project before = project_of(f.v);
        const double half = 0.5 / core::effective_fps(before);
        double first = 1e9;
        double last = 0.0;
        std::vector<std::string> expected;
        for (const std::string& id : a.scope) {
            const core::Clip& c = before.clips.at(id);
            first = std::min(first, c.start());
            last = std::max(last, c.start() + c.duration());
            if (a.after ? c.start() + c.duration() > a.at + half : c.start() < a.at - half) expected.push_back(id);
        }
        std::ranges::sort(expected);
        app::submit_chat_request(f.v, a.request);
        std::optional<std::string> plan_note;
        if (f.entries().back().kind == ChatEntryKind::Plan) {
            plan_note = f.entries().back().note.value_or("");
            app::apply_plan(f.v);
        }
        std::vector<std::string> changed = changed_clips(before, project_of(f.v));
        std::ranges::sort(changed);
        if (a.after ? a.at >= last : a.at <= first) {
            EXPECT_EQ(changed, std::vector<std::string>{});
            EXPECT_NE(last_answer(f.entries()).find("so nothing of it comes"), std::string::npos)
                << last_answer(f.entries());
            continue;
        }
        ASSERT_EQ(changed, expected) << last_answer(f.entries());
        // Each piece of the named clips, and each cut from them, has the edit on the asked side only.
        const auto edited = [&](const core::MediaClip& m) {
            if (a.direction == nullptr) return m.audio_muted;
            if (a.direction->action == core::ChatAction::Speed) return m.speed == a.direction->amount;
            return std::abs(m.volume - a.direction->amount / 100.0) < 1e-9;
        };
        std::size_t on_side = 0;
        for (const auto& [id, clip] : project_of(f.v).clips) {
            const bool of_scope =
                std::ranges::find(a.scope, id) != a.scope.end() ||
                (!before.clips.contains(id) && clip.track_id() == before.clips.at(a.scope.front()).track_id());
            const auto* m = clip.get_if<core::MediaClip>();
            if (!of_scope || m == nullptr) continue;
            // After the time: every piece that starts there or later (a faster piece moves those after
            // it, never before the time); before it: the named clips that began before it, a cut one
            // keeping its id for its first piece.
            const bool wanted = a.after ? clip.start() >= a.at - half
                                        : before.clips.contains(id) && before.clips.at(id).start() < a.at - half;
            EXPECT_EQ(edited(*m), wanted) << id;
            if (wanted) ++on_side;
        }
        EXPECT_GE(on_side, 1u);
        const app::ChatEntry& results = f.entries().back();
        ASSERT_EQ(results.kind, ChatEntryKind::Results) << last_answer(f.entries());
        EXPECT_TRUE(std::ranges::all_of(results.outcomes, &app::ResultLine::ok)) << last_answer(f.entries());
        EXPECT_TRUE(names_exactly(results.note.value_or(""), as_named(changed))) << results.note.value_or("(no note)");
        if (plan_note) {
            EXPECT_TRUE(names_exactly(*plan_note, as_named(changed))) << "plan: " << *plan_note;
        }
    }
}

// A fade over what comes after or before a time is one fade of one clip at its edge next to the time,
// in each language, on the project: "fade out after" begins the clip's fade-out at the time, "fade in
// before" fades in from the clip's start until it; the other two sides cut at the time (a plan) and
// fade the piece on the asked side at its edge next to the time, at the fade's own length. Where that
// is not one fade of one clip, or longer than a fade can be, a sentence says why and nothing changes.
TEST(ChatRequests, AFadeAfterOrBeforeATimeIsOneFadeOfOneClipThere) {
    struct Case {
        std::array<std::string, 3> scope;  // as each language puts it before the time; "" for the video
        double at;
        bool fade_in;
        bool after;
        const char* clip;  // the clip (or piece) that fades; none: the sentence `says`
        double start;      // where that clip starts after the request
        double length;
        const char* says = nullptr;
    };
    const std::array<std::string, 3> video = {"", "", ""};
    const std::array<std::string, 3> third = {
        "the third clip ", "teesri clip ko ",
        "\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B "};
    const std::array<std::string, 3> music = {"the music ", "music ko ", "\u0917\u093E\u0928\u093E \u0915\u094B "};
    const Case cases[] = {
        {video, 33.0, false, true, "p4", 27.0, 3.7},
        {video, 20.0, false, true, nullptr, 0, 0, "come after 20 seconds"},
        {video, 30.0, false, true, nullptr, 0, 0, "at most 4.8 seconds"},
        {video, 3.0, true, false, "p1", 0.0, 3.0},
        {video, 10.0, true, false, nullptr, 0, 0, "come before 10 seconds"},
        {video, 20.0, true, true, "", 20.0, 1.0},
        {video, 20.0, false, false, "p3", 17.0, 1.0},
        {video, 17.0, true, true, "p3", 17.0, 1.0},
        {video, 8.0, false, false, "p1", 0.0, 1.0},
        {third, 24.0, false, true, "p3", 17.0, 3.0},
        {third, 5.0, false, true, nullptr, 0, 0, "can't begin at 5 seconds"},
        {third, 20.0, true, false, "p3", 17.0, 3.0},
        {third, 30.0, true, true, nullptr, 0, 0, "so nothing of it comes after 30 seconds"},
        {music, 36.0, false, true, "m1", 0.0, 4.0},
        {music, 12.0, true, false, nullptr, 0, 0, "at most 10 seconds"},
        {music, 20.0, true, true, "", 20.0, 1.0},
    };
    const std::string deva_seconds = "\u0938\u0947\u0915\u0902\u0921";
    for (const Case& c : cases)
        for (std::size_t l = 0; l < 3; ++l) {
            const std::string t = core::format_step_number(c.at);
            const char* en_verb = c.fade_in ? "fade in" : "fade out";
            std::string request;
            if (l == 0)
                request = fmt::format("{} {}{} {} seconds", en_verb, c.scope[0], c.after ? "after" : "before", t);
            else if (l == 1)
                request =
                    fmt::format("{}{} second {} {} karo", c.scope[1], t, c.after ? "ke baad" : "se pehle", en_verb);
            else
                request = fmt::format(
                    "{}{} {} {} {} \u0915\u0930\u094B", c.scope[2], t, deva_seconds,
                    c.after ? "\u0915\u0947 \u092C\u093E\u0926" : "\u0938\u0947 \u092A\u0939\u0932\u0947",
                    c.fade_in ? "\u092B\u0947\u0921 \u0907\u0928" : "\u092B\u0947\u0921 \u0906\u0909\u091F");
            SCOPED_TRACE(request);
            View f;
            const core::Project before = project_of(f.v);
            app::submit_chat_request(f.v, request);
            const bool planned = f.entries().back().kind == ChatEntryKind::Plan;
            if (planned) app::apply_plan(f.v);
            if (c.clip == nullptr) {
                EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{});
                EXPECT_NE(last_answer(f.entries()).find(c.says), std::string::npos) << last_answer(f.entries());
                continue;
            }
            const app::ChatEntry& results = f.entries().back();
            ASSERT_EQ(results.kind, ChatEntryKind::Results) << last_answer(f.entries());
            EXPECT_TRUE(std::ranges::all_of(results.outcomes, &app::ResultLine::ok)) << last_answer(f.entries());
            // The one clip that fades, found where it starts: a cut's piece has a new id.
            const std::string track =
                before.clips.at(c.clip[0] == '\0' ? (c.scope == music ? "m1" : "p3") : c.clip).track_id();
            std::string faded;
            std::size_t fading = 0;
            for (const auto& [id, clip] : project_of(f.v).clips) {
                const auto* m = clip.get_if<core::MediaClip>();
                const auto* was = before.clips.contains(id) ? before.clips.at(id).get_if<core::MediaClip>() : nullptr;
                if (m == nullptr) continue;
                const double fade = c.fade_in ? m->fade_in : m->fade_out;
                if (fade != (was != nullptr ? (c.fade_in ? was->fade_in : was->fade_out) : 0.0)) {
                    ++fading;
                    faded = id;
                }
                const double other = c.fade_in ? m->fade_out : m->fade_in;
                EXPECT_EQ(other, was != nullptr ? (c.fade_in ? was->fade_out : was->fade_in) : 0.0) << id;
            }
            ASSERT_EQ(fading, 1u) << last_answer(f.entries());
            const core::Clip& got = project_of(f.v).clips.at(faded);
            EXPECT_EQ(got.track_id(), track);
            if (c.clip[0] != '\0') {
                EXPECT_EQ(faded, c.clip);
            }
            EXPECT_NEAR(got.start(), c.start, 1e-6);
            const auto* m = got.get_if<core::MediaClip>();
            EXPECT_NEAR(c.fade_in ? m->fade_in : m->fade_out, c.length, 1e-6);
            // The fade meets the time: a fade-in from the clip's start, a fade-out up to its end.
            const double meets = c.fade_in ? got.start() + (c.after ? 0.0 : c.length)
                                           : got.start() + got.duration() - (c.after ? c.length : 0.0);
            EXPECT_NEAR(meets, c.at, 0.5 / core::effective_fps(before));
            // It cuts exactly when the time falls inside the clip, and then it was a plan.
            EXPECT_EQ(planned, project_of(f.v).clips.size() > before.clips.size());
        }
}

// A waiting plan's scope line is worked out as it is drawn, as Apply finds its clips: a selection changed
// while the plan waits is the clip the line names and the one Apply changes; a clip the request named
// stays named.
TEST(ChatRequests, APlansScopeLineNamesWhatApplyChangesNow) {
    for (const auto& [request, picked] : {std::pair{"delete this clip", "p3"}, {"delete the second clip", "p2"}}) {
        SCOPED_TRACE(request);
        View f;
        app::submit_chat_request(f.v, request);
        ASSERT_EQ(f.entries().back().kind, ChatEntryKind::Plan);
        app::select_only(f.v, "p3");
        const std::string scope = app::plan_scope_text(f.v, f.entries().back());
        EXPECT_TRUE(names_exactly(scope, as_named({picked}))) << scope;
        app::apply_plan(f.v);
        EXPECT_FALSE(project_of(f.v).clips.contains(picked));
        EXPECT_TRUE(project_of(f.v).clips.contains("p1"));
    }
}

namespace no_false_cannot {

using core::ChatAction;
using core::ChatList;

using step_language_requests::requests_of;
using step_language_requests::steps_of_the_step_language;

bool says_cannot(const std::string& text) {
    const std::string lower = base::to_lower(text);
    for (const std::string_view word : {"can't", "can\u2019t", "cannot"})
        for (auto at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1))
            if (!std::string_view(lower).substr(at + word.size()).starts_with(" tell")) return true;
    return false;
}

// For every step the tool server has, no reply of the chat to a request of that step says it can't be
// done: a "can't" is said only of what no step does.
TEST(ChatRequests, NoReplyToARequestOfAStepSaysItCannot) {
    std::size_t asked = 0;
    for (const core::ChatStep& step : steps_of_the_step_language())
        for (const std::string& request : requests_of(step)) {
            SCOPED_TRACE(request);
            View f;
            // The voices' files, so the narration says what this computer lacks, not what the build does.
            voice_of(f.v).engine_library = f.dir.path / "libonnxruntime.so";
            std::ofstream(*voice_of(f.v).engine_library) << "stand-in";
            voice_of(f.v).model_folder = f.dir.path / "no-voices";
            voice_of(f.v).manifest = std::vector<captions::VoicePackFile>{{"model.onnx", std::string(64, '0'), 10}};
            const std::size_t from = f.entries().size();
            app::submit_chat_request(f.v, request);
            if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
            ++asked;
            for (std::size_t i = from; i < f.entries().size(); ++i) {
                const app::ChatEntry& e = f.entries()[i];
                EXPECT_FALSE(says_cannot(e.text)) << e.text;
                for (const app::ResultLine& r : e.outcomes) EXPECT_FALSE(says_cannot(r.text)) << r.text;
            }
        }
    EXPECT_GT(asked, core::chat_action_count);
}

}  // namespace no_false_cannot

// A how or where question in Devanagari finds the help answer the same question finds with the thing's
// English name in Latin letters ("स्टिकर कैसे लगाऊं?" as "sticker kaise lagaun?"). The things and frames are
// written here.
TEST(ChatRequests, AHowOrWhereQuestionInDevanagariFindsItsHelpAnswer) {
    const std::pair<std::string_view, std::string_view> things[] = {
        {"\u0938\u094D\u091F\u093F\u0915\u0930", "sticker"},
        {"\u091F\u093E\u0907\u091F\u0932", "title"},
        {"\u0915\u0948\u092A\u094D\u0936\u0928", "captions"},
    };
    // {} the thing in Devanagari, then its Latin form.
    const std::pair<std::string_view, std::string_view> frames[] = {
        {"{} \u0915\u0948\u0938\u0947 \u0932\u0917\u093E\u090A\u0902?", "{} kaise lagaun?"},
        {"{} \u0915\u0948\u0938\u0947 \u092C\u0928\u093E\u090A\u0902", "{} kaise banaun"},
        {"{} \u0915\u0939\u093E\u0901 \u092E\u093F\u0932\u0947\u0917\u093E", "{} kahan milega"},
    };
    for (const auto& [devanagari, latin] : things)
        for (const auto& [in_devanagari, in_latin] : frames) {
            const std::string asked = fmt::format(fmt::runtime(in_devanagari), devanagari);
            const std::optional<std::string> want = app::find_help_answer(fmt::format(fmt::runtime(in_latin), latin));
            ASSERT_TRUE(want) << latin;
            EXPECT_EQ(app::find_help_answer(asked), want) << asked;
        }
}

// The start or the end of the clip pointed at ("this clip", "इस क्लिप", "is clip") is that clip's own edge: a fade
// there changes that clip alone, not the music under the video's start or end.
TEST(ChatRequests, AFadeAtTheEdgeOfThisClipChangesThatClipAlone) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string_view request :
         {"add a fade in at the start of this clip", "fade out at the end of this clip",
          "put a fade in at the beginning of this clip please", "इस क्लिप की शुरुआत में फेड इन लगा दीजिए",
          "इस क्लिप के अंत में फेड आउट करो", "इस क्लिप के आखिर में फेड आउट लगा दो", "is clip ke end me fade out karo",
          "is clip ki shuruat mein fade in lagao"})
        rows.emplace_back(request, "p1 ");
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// The steps the request reads, with no clip pointed at yet: what each does and by how much.
std::vector<core::ChatStep> steps_read(std::string_view request) {
    const core::TypedReading reading = core::read_typed_request(request);
    const auto* steps = std::get_if<core::StepsReading>(&reading);
    return steps != nullptr ? steps->steps : std::vector<core::ChatStep>{};
}

// Clips listed with their noun said again ("clip 1 and clip 3") are one list of clips, and the list's last number is
// no amount of the step ("fade out clip 1 and 4" fades for its own length, not 4 seconds).
TEST(ChatRequests, ClipsListedWithTheirNounSaidAgainAreOneListWithNoAmount) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"reverse clip 1 and clip 3", {"p1", "p3"}},
        {"put a wipe between clip 3 and clip 4", {"p3", "p4"}},
        {"mute clip two and clip four", {"p2", "p4"}},
    };
    for (const auto& [request, meant] : cases) {
        SCOPED_TRACE(request);
        EXPECT_EQ(clips_changed_by(request), meant);
    }
    for (const char* request : {"fade out clip 1 and 4", "fade out clip 1 and clip 4", "speed up clip 1 and clip 3"}) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_FALSE(steps[0].v && (*steps[0].v == 4.0 || *steps[0].v == 3.0)) << *steps[0].v;
    }
}

// The captions switched off or taken away as a whole, by any verb of either, are taken off; a word more says another
// thing of them, and switched on they are made.
TEST(ChatRequests, TheCaptionsSwitchedOffAsAWholeAreTakenOff) {
    const std::vector<std::string> captions = {"k1", "k2", "k3", "k4"};
    for (const char* request :
         {"switch the subtitles off", "disable captions", "delete all of the captions please", "no subtitles"}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(clips_changed_by(request), captions);
    }
    for (const char* request : {"turn off the sound of the captions", "switch on the subtitles"}) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        EXPECT_TRUE(std::ranges::none_of(steps, [](const core::ChatStep& s) {
            return s.a == core::ChatAction::Delete || s.a == core::ChatAction::Remove;
        }));
    }
}

// A transition named in the plural before where it goes is that transition, at every cut or between the clips named.
TEST(ChatRequests, ATransitionNamedInThePluralIsThatTransition) {
    const std::tuple<const char*, core::ChatAction, const char*> cases[] = {
        {"wipes between all the clips", core::ChatAction::TransitionAll, "wipe"},
        {"can we have zooms between every clip", core::ChatAction::TransitionAll, "zoom"},
        {"slides between clips 1 and 2", core::ChatAction::Transition, "slide"},
    };
    for (const auto& [request, action, name] : cases) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].a, action);
        EXPECT_EQ(steps[0].s, name);
    }
}

// The first or last seconds cut off a named clip are taken from that edge of that clip; of the video, or with no clip
// named, they stay a stretch of the video.
TEST(ChatRequests, TheFirstOrLastSecondsCutOffAClipTrimThatEdge) {
    const std::tuple<const char*, core::TrimEdge, double, const char*> cases[] = {
        {"chop the last two seconds off clip 1", core::TrimEdge::End, -2.0, "p1"},
        {"trim the first 3 seconds of the second clip", core::TrimEdge::Start, -3.0, "p2"},
        {"remove the final four seconds from the last clip", core::TrimEdge::End, -4.0, "p4"},
    };
    for (const auto& [request, edge, seconds, clip] : cases) {
        SCOPED_TRACE(request);
        const core::TypedReading reading = core::read_typed_request(request);
        const auto* change = std::get_if<core::LengthChange>(&reading);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->edge, edge);
        EXPECT_DOUBLE_EQ(change->seconds, seconds);
        expect_only_changed(request, clip);
    }
    for (const char* request : {"cut the first two seconds", "cut the last 3 seconds of the video"}) {
        SCOPED_TRACE(request);
        EXPECT_FALSE(std::holds_alternative<core::LengthChange>(core::read_typed_request(request)));
    }
}

// A thing of the project said with "no" and nothing more is not wanted, as "i don't want ..." says; with more said of
// it, a part of it is meant, and the writer has it.
TEST(ChatRequests, AThingSaidWithNoAloneIsTakenAway) {
    expect_only_changed("no voiceover please", "v1");
    expect_only_changed("no song", "m1");
    expect_writers_and_unchanged("no music in the intro");
}

// "i'd like the captions to be yellow": the wish said with its short "i'd" is the wish said in full.
TEST(ChatRequests, AWishSaidWithItsShortFormIsTheWish) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"i'd like the captions to be yellow", {"k1", "k2", "k3", "k4"}},
        {"i'd like the third clip to be muted", {"p3"}},
    };
    for (const auto& [request, meant] : cases) {
        SCOPED_TRACE(request);
        EXPECT_EQ(clips_changed_by(request), meant);
    }
}

// "more" before a short word of how a thing is ("make more quick the last clip", "the voiceover more quiet") is that
// word's comparative, on the thing named.
TEST(ChatRequests, MoreBeforeAShortWordIsItsComparative) {
    const std::tuple<const char*, core::ChatAction, bool, const char*> cases[] = {
        {"make more quick the last clip", core::ChatAction::Speed, true, "p4"},
        {"please make the voiceover more quiet", core::ChatAction::Volume, false, "v1"},
        {"the title more small please", core::ChatAction::Set, false, "t1"},
    };
    for (const auto& [request, action, up, clip] : cases) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].a, action);
        ASSERT_TRUE(steps[0].v);
        EXPECT_EQ(*steps[0].v > (action == core::ChatAction::Speed ? 1.0 : 100.0), up);
        expect_only_changed(request, clip);
    }
}

// A text and its colour said alone, in either order, with "in" or "colour" or neither, is the text made that colour.
TEST(ChatRequests, ATextAndItsColourAloneIsTheTextInThatColour) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"subtitles pink", {"k1", "k2", "k3", "k4"}},
        {"the title in green colour", {"t1"}},
        {"orange title please", {"t1"}},
    };
    for (const auto& [request, meant] : cases) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].a, core::ChatAction::TextColour);
        EXPECT_EQ(clips_changed_by(request), meant);
    }
}

// A place of the picture said right after the bare zoom ("zoom top right", "zoom to the centre") is the zoom toward it;
// a zoom out stays the movement.
TEST(ChatRequests, APlaceRightAfterTheBareZoomIsWhereItZooms) {
    const std::pair<const char*, const char*> cases[] = {
        {"zoom top right", "top-right"},
        {"zoom to the centre please", "center"},
        {"zoom lower left", "bottom-left"},
    };
    for (const auto& [request, place] : cases) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].a, core::ChatAction::ZoomHere);
        EXPECT_EQ(steps[0].s, place);
    }
    // A zoom out stays the movement, and "the middle clip" names a clip, not the middle of the picture.
    for (const char* request : {"zoom out to the left", "zoom in the middle clip"}) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].a, core::ChatAction::Movement);
    }
}

// The count said before the edge's word ("cut 4 first seconds") is the stretch said in English order.
TEST(ChatRequests, ACountBeforeTheEdgesWordIsThatStretch) {
    const std::tuple<const char*, core::ChatAction, const char*> cases[] = {
        {"cut 4 first seconds", core::ChatAction::CutRange, "0-4"},
        {"delete 5 last seconds please", core::ChatAction::CutRange, "last 5"},
        {"keep 12 first seconds", core::ChatAction::KeepRange, "0-12"},
    };
    for (const auto& [request, action, range] : cases) {
        SCOPED_TRACE(request);
        const std::vector<core::ChatStep> steps = steps_read(request);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].a, action);
        EXPECT_EQ(steps[0].s, range);
    }
}

// A count with a half or a tenth before its unit is that one amount: "one point five" is no 5, and "and a half" joins
// the count it follows rather than starting a clause of its own.
TEST(ChatRequests, ACountWithAHalfOrATenthIsOneAmount) {
    const std::tuple<const char*, core::ChatAction, double> cases[] = {
        {"speed clip 3 up one point five times", core::ChatAction::Speed, 1.5},
        {"make the last clip two and a half times faster", core::ChatAction::Speed, 2.5},
        {"fade the song out over two and a half seconds", core::ChatAction::FadeOut, 2.5},
        {"set the voiceover volume to forty", core::ChatAction::Volume, 40.0},
    };
    for (const auto& [request, action, amount] : cases) {
        SCOPED_TRACE(request);
        // Each row on its own: a row read as no step leaves the rest to be read.
        const std::vector<core::ChatStep> steps = steps_read(request);
        if (steps.size() != 1u) {
            ADD_FAILURE() << steps.size() << " steps";
            continue;
        }
        EXPECT_EQ(steps[0].a, action);
        EXPECT_EQ(steps[0].v, amount);
    }
}

// Typed as people type in a hurry or ask politely, the clip and the thing are still read: a clip's number typed onto
// its noun, an edge said beside its amount, an ask opened by "can we", a thing with the result wanted after it.
TEST(ChatRequests, AHurriedOrAskedFormChangesTheClipItNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"reverse clip4", "p4"},
        {"trim 2 secs end clip 3", "p3"},
        {"cut 1 second at the start of clip 2", "p2"},
        {"can we ditch the third clip", "p3"},
        {"the voiceover muted please", "v1"},
        {"i want clip 2 mirrored", "p2"},
    };
    for (const auto& [request, clip] : cases) expect_only_changed(request, clip);
    // With no clip named, an amount at the video's end is the video's, never the selected clip's.
    EXPECT_FALSE(std::holds_alternative<core::LengthChange>(core::read_typed_request("cut 2 seconds at the end")));
    for (const char* request : {"why is clip 2 muted", "can we have music"}) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(std::ranges::none_of(steps_read(request),
                                         [](const core::ChatStep& s) { return s.a == core::ChatAction::Mute; }));
    }
}

// A last clause that says how the thing is, after the ask, tells why: the ask alone is done.
TEST(ChatRequests, AReasonSaidAfterTheAskAddsNoStep) {
    for (const char* request : {"mute clip 4, it's way too loud", "can we lose the second clip? it's blurry"}) {
        SCOPED_TRACE(request);
        // Each row on its own: a row read as no step leaves the rest to be read.
        const std::vector<core::ChatStep> steps = steps_read(request);
        if (steps.size() != 1u) {
            ADD_FAILURE() << steps.size() << " steps";
            continue;
        }
        EXPECT_TRUE(steps[0].a == core::ChatAction::Mute || steps[0].a == core::ChatAction::Delete);
    }
}

// A change taken back by any verb of taking back is undone; the same verbs said of a clip act on the clip.
TEST(ChatRequests, AChangeTakenBackIsUndone) {
    for (const char* request : {"reverse my last change", "roll back what you just did"}) {
        SCOPED_TRACE(request);
        // Each row on its own: a row read as no step leaves the rest to be read.
        const std::vector<core::ChatStep> steps = steps_read(request);
        if (steps.size() != 1u) {
            ADD_FAILURE() << steps.size() << " steps";
            continue;
        }
        EXPECT_EQ(steps[0].a, core::ChatAction::Undo);
    }
    const std::vector<core::ChatStep> clip = steps_read("reverse the last clip");
    ASSERT_EQ(clip.size(), 1u);
    EXPECT_EQ(clip[0].a, core::ChatAction::Reverse);
}

// What is said before an undo to tell why it goes asks for nothing; the project put back as it was is an undo, and
// what was undone brought back is a redo. A denied undo and a thing put back by name stay what they were.
TEST(ChatRequests, ARegretOrAThingPutBackIsAnUndoOrARedo) {
    const std::pair<const char*, core::ChatAction> cases[] = {
        {"ugh, that's not it. undo", core::ChatAction::Undo},
        {"i really don't like it, undo please", core::ChatAction::Undo},
        {"nah redo", core::ChatAction::Redo},
        {"go back to the way it was", core::ChatAction::Undo},
        {"put it all back how it was before", core::ChatAction::Undo},
        {"bring back what you undid", core::ChatAction::Redo},
        {"put that back", core::ChatAction::Redo},
    };
    for (const auto& [request, action] : cases) {
        SCOPED_TRACE(request);
        // Each row on its own: a row read as no step leaves the rest to be read.
        const std::vector<core::ChatStep> steps = steps_read(request);
        if (steps.size() != 1u) {
            ADD_FAILURE() << steps.size() << " steps";
            continue;
        }
        EXPECT_EQ(steps[0].a, action);
    }
    for (const char* request : {"dont undo that", "how do i undo, it's broken", "put the music back to full volume"}) {
        SCOPED_TRACE(request);
        for (const core::ChatStep& s : steps_read(request))
            EXPECT_TRUE(s.a != core::ChatAction::Undo && s.a != core::ChatAction::Redo);
    }
}

// A count before "times" said with a comparative of loudness is a factor of the volume the clip has, not a level.
TEST(ChatRequests, ACountOfTimesLouderOrQuieterIsAFactor) {
    const std::pair<const char*, double> cases[] = {
        {"turn the volume three times higher on clip 2", 300.0},
        {"make the music 2 times quieter", 50.0},
        {"the voiceover four times louder please", 400.0},
    };
    for (const auto& [request, factor] : cases) {
        SCOPED_TRACE(request);
        // Each row on its own: a row read as no step leaves the rest to be read.
        const std::vector<core::ChatStep> steps = steps_read(request);
        if (steps.size() != 1u) {
            ADD_FAILURE() << steps.size() << " steps";
            continue;
        }
        EXPECT_EQ(steps[0].a, core::ChatAction::Volume);
        EXPECT_EQ(steps[0].v, std::optional<double>(factor));
    }
    // A speed said in times stays the speed's.
    const std::vector<core::ChatStep> speed = steps_read("make clip 2 three times faster");
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_EQ(speed[0].a, core::ChatAction::Speed);
}

// Words given to the narration ("narration saying ...") are its words, whatever they name; a transition said to go
// "everywhere" goes at every cut.
TEST(ChatRequests, NarrationsWordsAndATransitionsShortPlaceAreRead) {
    const std::tuple<const char*, core::ChatAction, const char*> cases[] = {
        {"record narration saying the best part is next", core::ChatAction::Narrate, "the best part is next"},
        {"wipes everywhere", core::ChatAction::TransitionAll, "wipe"},
    };
    for (const auto& [request, action, text] : cases) {
        SCOPED_TRACE(request);
        // Each row on its own: a row read as no step leaves the rest to be read.
        const std::vector<core::ChatStep> steps = steps_read(request);
        if (steps.size() != 1u) {
            ADD_FAILURE() << steps.size() << " steps";
            continue;
        }
        EXPECT_EQ(steps[0].a, action);
        EXPECT_EQ(steps[0].s, text);
    }
}

}  // namespace
// A clip named past the clips there are, in the writer's answer: by the request's words or by a select step
// of its own, nothing changes and the reply says how many there are.
TEST(ChatRequests, WritersAnswerNamingAClipPastTheLastChangesNothing) {
    for (const char* answer : {R"({"steps":[{"a":"mute","v":null,"s":""}]})",
                               R"({"steps":[{"a":"select","v":6,"s":"clip"},{"a":"mute","v":null,"s":""}]})",
                               R"({"steps":[{"a":"select","v":6,"s":"clip"},{"a":"delete","v":null,"s":""}]})"}) {
        SCOPED_TRACE(answer);
        View f;
        const core::Project before = project_of(f.v);
        app::finish_assistant_answer(f.v, std::string(answer), "mute the sixth clip",
                                     app::current_request_context(f.v));
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{});
        std::string said = f.entries().back().text;
        for (const app::ResultLine& r : f.entries().back().outcomes) said += " " + r.text;
        EXPECT_NE(said.find("There are only 4 clips."), std::string::npos) << said;
    }
}

// A clip named past the last of the four, by any way of saying its place and with any step: nothing changes and the
// reply says how many clips there are. The places and steps are written here, apart from the reading's words.
TEST(ChatRequests, AClipPastTheLastByAnyFormChangesNothingAndSaysHowManyThereAre) {
    const char* const english[] = {"the sixth clip", "the 6th clip",        "clip 6", "clip number 6", "clip six",
                                   "the fifth one",  "the fifth video clip"};
    const char* const hinglish[] = {"chhathi clip", "6th clip", "clip 6", "paanchvi clip", "clip number 5"};
    const char* const devanagari[] = {"\u0915\u094D\u0932\u093F\u092A 6",
                                      "\u092A\u093E\u0901\u091A\u0935\u0940\u0902 \u0915\u094D\u0932\u093F\u092A"};
    std::vector<std::string> requests;
    for (const char* place : english)
        for (const char* form : {"mute {}", "make {} black and white", "fade out {}", "speed up {} 2x"})
            requests.push_back(fmt::format(fmt::runtime(form), place));
    for (const char* place : hinglish)
        for (const char* form : {"{} mute karo", "{} ko black and white kar do", "{} ko slow karo"})
            requests.push_back(fmt::format(fmt::runtime(form), place));
    for (const char* place : devanagari)
        for (const char* form : {"{} \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B",
                                 "{} \u0915\u094B \u0938\u094D\u0932\u094B \u0915\u0930 \u0926\u094B"})
            requests.push_back(fmt::format(fmt::runtime(form), place));
    for (const std::string& request : requests) {
        SCOPED_TRACE(request);
        View f;
        const core::Project before = project_of(f.v);
        app::submit_chat_request(f.v, request);
        if (f.entries().back().kind == ChatEntryKind::Plan) app::apply_plan(f.v);
        EXPECT_EQ(changed_clips(before, project_of(f.v)), std::vector<std::string>{});
        std::string said = f.entries().back().text;
        for (const app::ResultLine& r : f.entries().back().outcomes) said += " " + r.text;
        EXPECT_NE(said.find("There are only 4 clips."), std::string::npos) << said;
    }
}

// A quantifier over the clips takes the pieces of video, "everything" every kind the step works on; the last clip said
// by a word for its end is the last piece.
TEST(ChatRequests, EveryClipTakesThePiecesAndTheEndingClipIsTheLast) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"fade in every clip", {"p1", "p2", "p3", "p4"}},
        {"slow down all the clips", {"p1", "p2", "p3", "p4"}},
        {"har clip ko slow karo", {"p1", "p2", "p3", "p4"}},
        {"\u0938\u092D\u0940 \u0915\u094D\u0932\u093F\u092A\u094D\u0938 \u092E\u0947\u0902 \u092B\u0947\u0921 "
         "\u0907\u0928 \u0932\u0917\u093E\u0913",
         {"p1", "p2", "p3", "p4"}},
        {"slow down everything", {"m1", "p1", "p2", "p3", "p4", "v1"}},
        {"sab kuch slow karo", {"m1", "p1", "p2", "p3", "p4", "v1"}},
        {"reverse the closing clip", {"p4"}},
        {"mute the final one", {"p4"}},
    };
    for (const auto& [request, meant] : cases) {
        SCOPED_TRACE(request);
        std::vector<std::string> want = meant;
        std::ranges::sort(want);
        EXPECT_EQ(clips_changed_by(request), want);
    }
}

}  // namespace chat_requests_test
