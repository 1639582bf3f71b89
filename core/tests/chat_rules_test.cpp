#include "core/chat_rules.hpp"

#include "base/unicode.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace core {
namespace {

using A = ChatAction;
ChatStep rs(A a, std::optional<double> v = std::nullopt, std::string s = {}) { return {a, v, std::move(s)}; }

std::string show(const std::optional<std::vector<ChatStep>>& steps) {
    if (!steps) return "none";
    std::string out;
    for (const ChatStep& s : *steps) {
        out += std::string(chat_action_name(s.a));
        if (s.v) out += " " + format_step_number(*s.v);
        if (!s.s.empty()) out += " '" + s.s + "'";
        out += "; ";
    }
    return out;
}

struct ParseCase {
    const char* request;
    std::optional<std::vector<ChatStep>> steps;
};

TEST(ChatRuleParse, RequestsGiveTheirStepsOrNothing) {
    const std::nullopt_t none = std::nullopt;
    using V = std::vector<ChatStep>;
    const ParseCase cases[] = {
        // Entry: refusals, splitting, combining, the cap.
        {"", none},
        {"!!!", none},
        {"  Cut here  ", V{rs(A::Split)}},
        {"give me a black and white look", V{rs(A::Look, none, "black and white")}},
        {"make it black and white", V{rs(A::Look, none, "black and white")}},
        {"cut here and add captions then export", V{rs(A::Split), rs(A::Captions), rs(A::Export)}},
        {"undo, undo", V{rs(A::Undo)}},
        {"undo", V{rs(A::Undo)}},
        {"undo and cut here", none},
        {"speed up 2x, speed up 3x", V{rs(A::Speed, 3)}},
        {"fade in over 2 seconds, fade in", V{rs(A::FadeIn, 2)}},
        {"cut here, add captions, export, mute it, reverse it, fade out",
         V{rs(A::Split), rs(A::Captions), rs(A::Export), rs(A::Mute), rs(A::Reverse), rs(A::FadeOut)}},
        {"cut here, add captions, export, mute it, reverse it, fade out, add music", none},
        {"add a title that says Hello, world and more", V{rs(A::Text, none, "Hello, world and more")}},
        {"make a comparison diagram: speed, price and size", V{rs(A::Infographic, none, "compare|speed;price;size")}},
        {"make a diagram comparing: a, b", V{rs(A::Infographic, none, "|a;b")}},
        {"make a flowchart", V{rs(A::Infographic, none, "flow|")}},
        {"make an infographic", V{rs(A::Infographic)}},
        {"make an infographic with a \u2192 b \u2192 c", V{rs(A::Infographic, none, "|a;b;c")}},
        {"how do i make an infographic", none},
        {"tidy up my video", V{rs(A::Fillers), rs(A::Silences), rs(A::VoiceClean)}},
        {"tidy up the captions in my video", none},
        {"between 10 and 20 seconds cut", V{rs(A::CutRange, none, "10-20")}},
        {"post it on my channel", none},
        {"share an infographic", none},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u093E\u091F\u094B", none},
        {"video tez karo", V{rs(A::Speed, 2, "relative")}},
        // The step language's English words written in Devanagari read as themselves; a Hindi word that
        // sounds like none of them does not.
        {"\u091A\u0948\u092A\u094D\u091F\u0930 \u092C\u0928\u093E \u0926\u094B", V{rs(A::Chapters)}},
        {"\u0917\u094D\u0932\u093F\u091A \u0907\u092B\u093C\u0947\u0915\u094D\u091F \u0932\u0917\u093E\u0913",
         V{rs(A::Effect, none, "glitch")}},
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092B\u094D\u0932\u093F\u092A \u0915\u0930 \u0926\u094B",
         V{rs(A::Flip)}},
        {"\u092C\u094B\u0932 \u0926\u094B", none},
        // A track's lock is no new track but that track unlocked; the word to bleep stands before "word" where
        // the verb comes last.
        {"video track unlock karo", V{rs(A::Track, none, "unlock")}},
        {"damn word ko bleep karo", V{rs(A::Bleep, none, "damn")}},
        // Any word of the Hindi tables makes the request Hindi; an infographic keeps its items as typed.
        {"chapters bana do", V{rs(A::Chapters)}},
        {"flowchart bana do: idea, script, video", V{rs(A::Infographic, none, "flow|idea;script;video")}},
        {"captions thode stylish bana do", V{rs(A::CaptionStyle)}},
        // Amounts in words, the direction's verb split around its clip or not.
        {"speed the last clip up a lot", V{rs(A::Speed, 2, "relative")}},
        {"make it a bit slower", V{rs(A::Speed, 0.75, "relative")}},
        {"make this half as fast", V{rs(A::Speed, 0.5, "relative")}},
        {"video thoda slow kar do", V{rs(A::Speed, 0.75, "relative")}},
        // The chat carries a rewind out, so the rules read it.
        {"clip ko rewind karo", V{rs(A::Rewind)}},
        {"add a rewind here", V{rs(A::Rewind)}},
        {"don't rewind it", none},
        // A copy of a clip, said as the noun.
        {"make a copy of the second clip", V{rs(A::Duplicate)}},
        {"is clip ki copy banao", V{rs(A::Duplicate)}},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0915\u0949\u092A\u0940 \u092C\u0928\u093E\u0913",
         V{rs(A::Duplicate)}},
        // A time with its unit joined on; "everywhere" in Hinglish.
        {"move the playhead to 12s", V{rs(A::GoTo, 12)}},
        {"har jagah slide transition lagao", V{rs(A::TransitionAll, none, "slide")}},
        // A verb's particle after its clip.
        {"fade the last clip out", V{rs(A::FadeOut)}},
        {"turn the music down", V{rs(A::Volume, 50, "relative")}},
        {"take the transition off", V{rs(A::Remove, none, "transition")}},
        // A name said as it is is not outweighed by a longer synonym that only overlaps it.
        {"add a slow zoom out", V{rs(A::Movement, none, "zoom-out")}},
        {"caf\u00e9 cut here", none},
        // Everyday Hindi verbs and nouns, and English words written in Devanagari.
        {"\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u091A\u0941\u0928\u094B",
         V{rs(A::Select, none, "last")}},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u092A\u094B\u0930\u094D\u091F\u094D\u0930"
         "\u0947\u091F \u0915\u0930\u094B",
         V{rs(A::Format, none, "9:16")}},
        {"templates kholo", V{rs(A::Templates)}},
        // A do-verb after its verb, a helper after a word, and a span's end before "wala".
        {"undo kar do", V{rs(A::Undo)}},
        {"10 se 15 second wala part hata do", V{rs(A::CutRange, none, "10-15")}},
        {"sirf aakhri 10 second rakho", V{rs(A::KeepRange, none, "last 10")}},
        {"playhead ko 40 second pe le jao", V{rs(A::GoTo, 40)}},
        // What a track is for, the selection taken away, a short made as a thing of its own.
        {"add a new track for the voiceover", V{rs(A::AddTrack, none, "audio")}},
        {"remove the selection", V{rs(A::Select, none, "none")}},
        {"create a tiktok video", V{rs(A::MakeShort)}},
        {"make it tiktok", V{rs(A::Format, none, "9:16")}},
        // The volume and a fade said in words.
        {"reduce the volume a bit", V{rs(A::Volume, 75, "relative")}},
        {"music ki awaaz double karo", V{rs(A::Volume, 200, "relative")}},
        {"add a fade at the end of the clip", V{rs(A::FadeOut)}},
        {"fade the start of this clip", V{rs(A::FadeIn)}},
        // Times as minutes and seconds, and "a second" as an amount.
        {"split at 1:05", V{rs(A::SplitAt, 65)}},
        {"freeze it for a second", V{rs(A::Freeze, 1)}},
        {"shorten it to a minute", V{rs(A::Shorten, 60)}},
        {"trim the video to 0:05-0:15", V{rs(A::KeepRange, none, "5-15")}},
        // Undo said with the change it takes back; an effect the list lacks is not asked about.
        {"undo the last edit", V{rs(A::Undo)}},
        {"add a glowing pyramid effect", none},
        // The sound turned off, the part after the playhead, a beat count, steadier footage, colours fixed.
        {"turn off the audio of this clip", V{rs(A::Mute)}},
        {"remove the part after the playhead", V{rs(A::TrimEnd)}},
        {"cut on every 4th beat", V{rs(A::BeatCut, 4)}},
        {"make this clip more stable", V{rs(A::Steady)}},
        {"is clip ke colours fix karo", V{rs(A::AutoColour)}},
        // A title leaving, the captions' words popping, a zoom toward a side.
        {"have the title fade away", V{rs(A::TextAnimationOut, none, "fade")}},
        {"make the subtitles pop", V{rs(A::CaptionAnimation, none, "pop")}},
        {"baayi taraf zoom karo", V{rs(A::ZoomHere, none, "left")}},
        // "guna" as times, Latin "yahan" as here, verb-last trims and the video's length.
        {"pehli clip ko teen guna tez karo", V{rs(A::Speed, 3)}},
        {"isko yahan se kaato", V{rs(A::Split)}},
        {"make the clip end here", V{rs(A::TrimEnd)}},
        {"start this clip at the playhead", V{rs(A::TrimStart)}},
        {"video ko 45 second ka karo", V{rs(A::Shorten, 45)}},
        // The captions' look as a whole, undo said as a step back, a volume said with its direction.
        {"give the subtitles a new style", V{rs(A::CaptionStyle)}},
        {"make the captions bold", none},
        {"go back one step", V{rs(A::Undo)}},
        {"turn the music down to 30%", V{rs(A::Volume, 30)}},
        // Played backwards and square in Hindi; a place said alone names a clip.
        {"\u0907\u0938\u0947 \u0909\u0932\u094D\u091F\u0940 \u091A\u0932\u093E\u0913", V{rs(A::Reverse)}},
        {"video ko chaukor banao", V{rs(A::Format, none, "1:1")}},
        {"delete the first clip and mute the last", V{rs(A::Delete), rs(A::Mute)}},
        // The sound as a whole evened out or cleaned, a ramp by its name, the green behind taken away.
        {"normalize the sound", V{rs(A::Loudness)}},
        {"audio ke levels same karo", V{rs(A::Loudness)}},
        {"remove the hum", V{rs(A::VoiceClean)}},
        {"awaaz saaf karo", V{rs(A::VoiceClean)}},
        {"add a hero ramp to this clip", V{rs(A::Ramp, none, "hero")}},
        {"green wala parda hata do", V{rs(A::GreenScreen)}},
        // A setting said next to its number; a minus sign stays a minus.
        {"contrast 30 karo", V{rs(A::Set, 30, "contrast")}},
        {"make the second clip 40% transparent", V{rs(A::Set, 60, "opacity")}},
        {"exposure -20", V{rs(A::Set, -20, "exposure")}},
        {"set the contrast to -30", V{rs(A::Set, -30, "contrast")}},
        // New words after a colon in Hindi; causative verbs and "coming in".
        {"naya title daalo: Good Morning", V{rs(A::Text, none, "Good Morning")}},
        {"narration karo: chalo shuru karein", V{rs(A::Narrate, none, "chalo shuru karein")}},
        {"clip ko bounce karvao", V{rs(A::Movement, none, "bounce")}},
        {"title fade hoke aaye", V{rs(A::TextAnimation, none, "fade")}},
        // Fillers and silence in more words, captions transcribed, the video saved as a file, a song.
        {"get rid of every uhh", V{rs(A::Fillers)}},
        {"khamoshi hata do", V{rs(A::Silences)}},
        {"transcribe this video into subtitles", V{rs(A::Captions)}},
        {"save the video as mp4", V{rs(A::Export)}},
        {"save the project", none},
        {"put a song in the background", V{rs(A::Music)}},
        // What is behind blurred, a movie's look, the frame filled or fitted, a clip repeated, a ramp to a value.
        {"mere peeche blur kar do", V{rs(A::BlurBackground)}},
        {"give this clip a movie look", V{rs(A::Look, none, "cinematic")}},
        {"make the screen fill", V{rs(A::Fit, none, "fill")}},
        {"picture ko frame mein fit karo", V{rs(A::Fit, none, "fit")}},
        {"repeat the second clip", V{rs(A::Duplicate)}},
        {"opacity 20 se 80 tak le jao", V{rs(A::Animate, none, "opacity|20|80")}},
        // A face hidden, the best part found, a short taken from the video, "dheere dheere" as slowly.
        {"chehra chhupa do", V{rs(A::FaceBlur)}},
        {"find the best part", V{rs(A::BestMoments)}},
        {"poore video se short nikalo", V{rs(A::MakeShort)}},
        {"dheere dheere zoom out karo", V{rs(A::Movement, none, "zoom-out")}},
        // More Devanagari words; footage made smooth, the shaking fixed, a speaker kept in the frame.
        {"\u092E\u093E\u0938\u094D\u0915 \u0939\u091F\u093E \u0926\u094B", V{rs(A::Remove, none, "mask")}},
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0935\u093F\u0902\u091F\u0947\u091C "
         "\u091C\u0948\u0938\u093E \u0932\u0941\u0915 \u0926\u094B",
         V{rs(A::Look, none, "vintage")}},
        {"make the video footage smooth", V{rs(A::Steady)}},
        {"camera ka hilna theek karo", V{rs(A::Steady)}},
        {"bolne wale ko frame mein rakho", V{rs(A::Reframe)}},
        // An effect by its own name, movements with "to the" and "let", the film look with bars.
        {"add some sparks to this clip", V{rs(A::Effect, none, "electric-sparks")}},
        {"pan to the right", V{rs(A::Movement, none, "pan-right")}},
        {"let the clip slide in from the right", V{rs(A::Movement, none, "slide-in-right")}},
        {"give it the cinematic look with black bars", V{rs(A::Cinematic)}},
        // The brand, a spot marked, a clip gone back to, the title shrunk, a colour wanted, the music lowered.
        {"apply brand", V{rs(A::Brand)}},
        {"mark this moment", V{rs(A::Marker)}},
        {"go back to the first clip", V{rs(A::Select, 1, "clip")}},
        {"shrink the title", V{rs(A::Set, 80, "text-size relative")}},
        {"I want the captions in yellow", V{rs(A::TextColour, none, "yellow")}},
        {"lower the song a bit", V{rs(A::Volume, 75, "relative")}},
        // Dispatcher.
        {"please undo", V{rs(A::Undo)}},
        {"undo the last change", V{rs(A::Undo)}},
        {"undo my last two edits", none},
        {"redo it", V{rs(A::Redo)}},
        {"dont add music", none},
        {"what is a transition", none},
        // The captions made bigger are their text size, which the step changes on every line.
        {"make the captions bigger", V{rs(A::Set, 125, "text-size relative")}},
        {"add captions in hindi", V{rs(A::Captions, none, "hi")}},
        {"add english subtitles", V{rs(A::Captions, none, "en")}},
        {"add captions", V{rs(A::Captions)}},
        {"shorten it to 30 seconds", V{rs(A::Shorten, 30)}},
        {"make it 2 minutes", V{rs(A::Shorten, 120)}},
        {"shorten it to 2 hours", none},
        {"export in 1080p", V{rs(A::Export, none, "1080")}},
        {"export 4k", V{rs(A::Export, none, "4k")}},
        {"export the captions as srt", none},
        {"add a title that says Summer", V{rs(A::Text, none, "Summer")}},
        {"add a title that says it", none},
        {"narrate this: welcome to my channel", none},
        {"read out loud: welcome back", V{rs(A::Narrate, none, "welcome back")}},
        {"add a fade transition", V{rs(A::Transition, none, "fade")}},
        {"add a crossfade transition between the clips", V{rs(A::TransitionAll, none, "dissolve")}},
        {"add a crossfade", V{rs(A::Transition, none, "dissolve")}},
        {"make the transition shorter", none},
        {"add a glitch effect", V{rs(A::Effect, none, "glitch")}},
        {"add a camera shake effect", V{rs(A::Effect, none, "camera-shake")}},
        {"add an effect", V{rs(A::Effect)}},
        {"blur the background", V{rs(A::BlurBackground)}},
        {"add cinematic bars", V{rs(A::Effect, none, "cinema-bars")}},
        {"remove the black bars", none},
        {"freeze frame", V{rs(A::Freeze, 2)}},
        {"freeze frame for 3 seconds", V{rs(A::Freeze, 3)}},
        {"freeze frame at 10", none},
        {"volume 50%", V{rs(A::Volume, 50)}},
        {"volume 1", none},
        {"turn the volume up", V{rs(A::Volume, 150, "relative")}},
        {"mute", none},
        {"mute it", V{rs(A::Mute)}},
        {"reverse this clip", V{rs(A::Reverse)}},
        {"reverse the order of the clips", none},
        {"split here", V{rs(A::Split)}},
        {"chop", V{rs(A::Split)}},
        {"split into 3 parts", none},
        // A clip cut at its own middle, wherever the playhead is.
        {"split the third clip in half", V{rs(A::Split, none, "half")}},
        {"cut the last clip in half", V{rs(A::Split, none, "half")}},
        // New words for the title itself; a voice reading words is a narration.
        {"make the title say Hello World", V{rs(A::Text, 1, "Hello World")}},
        {"change the title to Hello World", V{rs(A::Text, 1, "Hello World")}},
        {"change the title colour to red", V{rs(A::TextColour, none, "red")}},
        {"say hello everyone as a voiceover", V{rs(A::Narrate, none, "hello everyone as a voiceover")}},
        {"make the music louder", V{rs(A::Volume, 150, "relative")}},
        {"delete this clip", V{rs(A::Delete)}},
        {"delete all silence", V{rs(A::Silences)}},
        {"remove the ums and uhs", V{rs(A::Fillers)}},
        {"make it vertical", V{rs(A::Format, none, "9:16")}},
        {"make it square", V{rs(A::Format, none, "1:1")}},
        {"make it for youtube", V{rs(A::Format, none, "16:9")}},
        {"normalize the volume", V{rs(A::Loudness)}},
        {"add chapters", V{rs(A::Chapters)}},
        {"keep the speaker centered", V{rs(A::Reframe)}},
        {"clean up the voice", V{rs(A::VoiceClean)}},
        {"add some background music", V{rs(A::Music)}},
        {"trim the start to the playhead", V{rs(A::TrimStart)}},
        {"trim the end here", V{rs(A::TrimEnd)}},
        {"add a slow zoom", V{rs(A::Movement, none, "zoom-in")}},
        // Times, numbers and speed.
        {"cut the first 10 seconds", V{rs(A::CutRange, none, "0-10")}},
        {"remove the last 5 secs", V{rs(A::CutRange, none, "last 5")}},
        {"keep only the first 30 seconds", V{rs(A::KeepRange, none, "0-30")}},
        {"cut the first 2.5 seconds", V{rs(A::CutRange, none, "0-2.5")}},
        {"cut from 10 to 20 seconds", V{rs(A::CutRange, none, "10-20")}},
        {"delete between 10 and 20 seconds", V{rs(A::CutRange, none, "10-20")}},
        {"cut 10-20 seconds", V{rs(A::CutRange, none, "10-20")}},
        {"cut from 20 to 10 seconds", none},
        {"cut the first 2 minutes", none},
        {"speed up 2x", V{rs(A::Speed, 2)}},
        {"slow it down 0.5x", V{rs(A::Speed, 0.5)}},
        {"speed it up", V{rs(A::Speed, 2, "relative")}},
        {"speed it up 20x", none},
        {"twice as fast", V{rs(A::Speed, 2, "relative")}},
        {"slowmo", V{rs(A::Speed, 0.5)}},
        {"make it 3x faster", V{rs(A::Speed, 3)}},
        {"fade out over 3 seconds", V{rs(A::FadeOut, 3)}},
        {"fade in over two seconds", V{rs(A::FadeIn, 2)}},
        {"fade in two", V{rs(A::FadeIn)}},
        {"fade out", V{rs(A::FadeOut)}},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(show(chat_rule_parse(c.request)), show(c.steps)) << c.request;
}

TEST(ChatRuleParse, PhraseRecognisers) {
    const std::nullopt_t none = std::nullopt;
    using V = std::vector<ChatStep>;
    const ParseCase cases[] = {
        {"how do i flip it", none},
        {"flip it", V{rs(A::Flip)}},
        {"mirror this clip", V{rs(A::Flip)}},
        {"flip", none},
        {"flip it vertically", none},
        {"zoom in on the top left", V{rs(A::ZoomHere, none, "top-left")}},
        {"zoom in on the top and bottom", none},  // "bottom" alone is a clause of its own
        {"zoom in on the middle", V{rs(A::ZoomHere, none, "center")}},
        {"cut on every 3 beats", none},
        {"select the last clip", V{rs(A::Select, none, "last")}},
        {"go to the next clip", V{rs(A::Select, none, "next")}},
        {"pick the third video", V{rs(A::Select, 3, "clip")}},
        {"select clip 12", V{rs(A::Select, 12, "clip")}},
        {"select clip 1000", none},
        {"select everything", V{rs(A::Select, none, "all")}},
        {"deselect", V{rs(A::Select, none, "none")}},
        {"go to the start", V{rs(A::GoTo, 0)}},
        {"jump to the start at 10 seconds", V{rs(A::GoTo, 10)}},
        {"go to 45 seconds", V{rs(A::GoTo, 45)}},
        {"go to the home tab", none},
        {"add a box", V{rs(A::Shape, none, "box")}},
        {"add a square", V{rs(A::Shape, none, "box")}},
        {"add a rounded box", V{rs(A::Shape, none, "rbox")}},
        {"draw a double arrow", V{rs(A::Shape, none, "double")}},
        {"give me a star", V{rs(A::Shape, none, "star")}},  // the person asking, not Hindi's "in"
        {"draw a star", V{rs(A::Shape, none, "star")}},
        {"add a box with text", none},
        {"mute track 2", V{rs(A::Track, 2, "mute")}},
        {"unmute the second track", V{rs(A::Track, 2, "unmute")}},
        {"add a new audio track", V{rs(A::AddTrack, none, "audio")}},
        {"bleep the word damn", V{rs(A::Bleep, none, "damn")}},
        {"use the podcast template", V{rs(A::Templates, none, "podcast")}},
        {"start from the vlog template", V{rs(A::Templates, none, "vlog")}},
        {"open the templates", V{rs(A::Templates)}},
        {"remove the green screen", V{rs(A::GreenScreen)}},
        {"blur his face", V{rs(A::FaceBlur)}},
        {"make me a short", V{rs(A::MakeShort)}},
        {"make a youtube short", V{rs(A::MakeShort)}},
        {"find the best moments", V{rs(A::BestMoments)}},
        {"edit the podcast", V{rs(A::Podcast)}},
        {"cut to the beat", V{rs(A::BeatCut)}},
        {"cut on every other beat", V{rs(A::BeatCut, 2)}},
        {"cut every fourth beat", V{rs(A::BeatCut, 4)}},
        {"cut on every beat", V{rs(A::BeatCut)}},
        {"apply my brand kit", V{rs(A::Brand)}},
        {"make the text red", V{rs(A::TextColour, none, "red")}},
        {"make the title gray", V{rs(A::TextColour, none, "grey")}},
        {"make the captions uppercase", V{rs(A::TextStyle, none, "uppercase")}},
        {"remove the uppercase from the text", V{rs(A::TextStyle, none, "normal-case")}},
        {"add an outline to the text", V{rs(A::TextStyle, none, "outline")}},
        {"take off the text shadow", V{rs(A::TextStyle, none, "no-shadow")}},
        {"make the title slide in", V{rs(A::TextAnimation, none, "slide")}},
        {"animate the size from 50 to 100", V{rs(A::Animate, none, "size|50|100")}},
        {"fade it in from 0 to 100", V{rs(A::Animate, none, "opacity|0|100")}},
        {"rotate it from 0 to 90", V{rs(A::Animate, none, "rotation|0|90")}},
        {"make it grow from 10 to 100", none},
        {"turn the clip upside down", V{rs(A::Set, 180, "rotation")}},
        {"duplicate this clip", V{rs(A::Duplicate)}},
        {"clone it", V{rs(A::Duplicate)}},
        {"add a marker here", V{rs(A::Marker)}},
        {"add a marker at 12 seconds", V{rs(A::Marker, 12)}},
        {"stabilise this clip", V{rs(A::Steady)}},
        {"make it less shaky", V{rs(A::Steady)}},
        {"fix the colors", V{rs(A::AutoColour)}},
        {"remove the effects", V{rs(A::Remove, none, "effect")}},
        {"get rid of the filter", V{rs(A::Remove, none, "look")}},
        {"remove the speed ramp", V{rs(A::Remove, none, "speed-ramp")}},
        {"blur the sides", V{rs(A::Fit, none, "blur")}},
        {"make it fill the screen", V{rs(A::Fit, none, "fill")}},
        {"fit it in the frame", V{rs(A::Fit, none, "fit")}},
        {"split it at 5 seconds", V{rs(A::SplitAt, 5)}},
        {"cut at 10 s", V{rs(A::SplitAt, 10)}},
        {"make it 30% transparent", V{rs(A::Set, 70, "opacity")}},
        {"rotate it 270 degrees", V{rs(A::Set, 180, "rotation")}},
        {"set the brightness to 20", V{rs(A::Set, 20, "exposure")}},
        {"set the saturation to 150", none},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(show(chat_rule_parse(c.request)), show(c.steps)) << c.request;
}

TEST(ChatRuleParse, RandomTextNeverBreaksTheReaders) {
    // Words the rules look for, joined by random glue and random code points, so deep rules are reached.
    const char* words[] = {"cut",         "between", "10",       "and",        "20",         "seconds",
                           "first",       "last",    "add",      "says",       ":",          ",",
                           "infographic", "with",    "\u2192",   "->",         "transition", "effect",
                           "every",       "beat",    "template", "word",       "from",       "to",
                           "x",           "%",       "track",    "zoom in on", "undo",       "\u0915\u093E\u091F"};
    std::mt19937 rng(51);
    for (int i = 0; i < 3000; ++i) {
        std::string request;
        const int n = static_cast<int>(rng() % 12);
        for (int w = 0; w < n; ++w) {
            if (rng() % 4 == 0) {
                char32_t c = static_cast<char32_t>(rng() % 0x3000);
                if (c >= 0xD800 && c <= 0xDFFF) c = U'?';
                request += base::encode_utf8(std::u32string(1, c));
            } else {
                request += words[rng() % std::size(words)];
            }
            request += rng() % 3 ? " " : "";
        }
        const auto steps = chat_rule_parse(request);
        if (steps) {
            ASSERT_GE(steps->size(), 1u) << request;
            ASSERT_LE(steps->size(), 6u) << request;
            (void)ground_rule_steps(request, *steps);
        }
        (void)chat_parse_steps(request);
    }
}

TEST(ChatRuleParse, ClausesSplitAtJoinersButNotInsideSpansOrNames) {
    using V = std::vector<std::string>;
    EXPECT_EQ(split_clauses(" cut here and add captions then export "),
              (V{" cut here ", " add captions ", " export "}));
    EXPECT_EQ(split_clauses(" between 10 and 20 seconds cut "), (V{" between 10 to 20 seconds cut "}));
    EXPECT_EQ(split_clauses(" between now and later "), (V{" between now ", " later "}));
    EXPECT_EQ(split_clauses(" make it black and white and then mute it "), (V{" make it blackandwhite ", " mute it "}));
    EXPECT_EQ(split_clauses(" "), V{});
}

TEST(ChatRuleParse, NumberReaders) {
    EXPECT_EQ(numbers_in(" cut 10s to 20s "), (std::vector<double>{10, 20}));
    EXPECT_TRUE(numbers_in(" 1:30 ").empty());
    EXPECT_TRUE(mentions_time_span(" zoom in at 5 seconds "));
    EXPECT_TRUE(mentions_time_span(" blur the last 3 seconds "));
    EXPECT_FALSE(mentions_time_span(" blur the last clip "));
    EXPECT_EQ(speed_factor(" speed up the first 10 seconds 2x "), 2);
    EXPECT_FALSE(read_range_clause(" cut from 10 to 20 "));
    EXPECT_FALSE(read_range_clause(" cut this clip from 10 to 20 seconds "));
    EXPECT_FALSE(read_range_clause(" cut the music from 10 to 20 seconds "));
}

TEST(ChatRuleParse, PhraseMatchPrefersTheLongestPhrase) {
    EXPECT_EQ(best_phrase_match(" add a slide in from the left ", chat_list(ChatList::Movements), movement_synonyms()),
              "slide-in-left");
    EXPECT_EQ(best_phrase_match(" give it an old tv look ", chat_list(ChatList::Effects), effect_synonyms()), "old-tv");
    EXPECT_FALSE(best_phrase_match(" nothing here ", chat_list(ChatList::Effects), effect_synonyms()));
    EXPECT_TRUE(mentions_every_cut("add a fade between the clips"));
    EXPECT_FALSE(mentions_every_cut("add a fade between two clips"));
}

}  // namespace
}  // namespace core
