/*
 * Builds what a language model is sent so that it answers an editing request with JSON steps. The
 * model prompt joins fixed instructions, the trimmed request and a grammar that limits which
 * actions, numbers and names can be written; the server request instead carries the actions and
 * name lists as data. The variants with a video map start from the plain version and add the map,
 * cut to a length. Instructions and grammar are built once, on first use, and shared by later
 * calls. own_rules refers by name to rules that build_grammar defines, so the two have to change
 * together.
 */
#include <algorithm>
#include <array>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat_rules.hpp"

namespace core {

namespace chat_prompt_detail {

struct PromptLine {
    ChatAction action;
    std::string_view description;
};

// Each action's description for the model, in the order the prompt lists them (which groups the
// actions by what people ask for, not by number).
constexpr PromptLine prompt_lines[] = {
    {ChatAction::Split, "cut the clip into two pieces at the playhead (both pieces stay)"},
    {ChatAction::Delete, "delete the selected clip"},
    {ChatAction::TrimStart, "shorten the clip so it STARTS at the playhead (the earlier part is thrown away)"},
    {ChatAction::TrimEnd,
     "shorten the clip so it ENDS at the playhead (the later part is thrown away); also 'end this clip here'"},
    {ChatAction::Speed, "change speed; v = multiplier (2 = twice as fast, 0.5 = half speed)"},
    {ChatAction::Ramp, "speed ramp; s = its name (hero, slow-fast, fast-slow, bullet, montage, flash-in, flash-out)"},
    {ChatAction::Rewind, "a part of the clip plays backwards and then forwards again"},
    {ChatAction::Reverse, "play backwards"},
    {ChatAction::Freeze, "freeze the frame; v = seconds"},
    {ChatAction::Volume, "louder or quieter; v = percent"},
    {ChatAction::Mute, "mute the audio"},
    {ChatAction::FadeIn, "fade in; v = seconds"},
    {ChatAction::FadeOut, "fade out; v = seconds"},
    {ChatAction::Captions,
     "turn the speech into subtitles / on-screen words by listening (transcribe); s = language code (en, hi)"},
    {ChatAction::CaptionStyle, "change how captions look"},
    {ChatAction::Silences, "remove silent pauses"},
    {ChatAction::Fillers, "remove the ums and uhs"},
    {ChatAction::Loudness, "even out the volume of all clips"},
    {ChatAction::Chapters, "add chapter markers"},
    {ChatAction::Shorten, "make the whole video about v seconds long"},
    {ChatAction::Infographic, "a diagram of boxes and arrows (s: layout|a;b;c)"},
    {ChatAction::Text, "add a title with the exact words given; s = the text"},
    {ChatAction::Transition,
     "add a transition to the picked clip; s = its name (fade, dissolve, glitch, zoom, whip, light leak…)"},
    {ChatAction::TransitionAll, "the same transition on every cut; s = its name"},
    {ChatAction::Effect,
     "add a video effect; s = its name (glitch, vhs, camera-shake, light-leak, old-film, sparkle, neon-glow…)"},
    {ChatAction::Movement,
     "a ready-made movement of the picture; s = its name (zoom-in, zoom-out, pan-left, pop-in, bounce…)"},
    {ChatAction::Cinematic, "the cinematic film look with bars"},
    {ChatAction::Set,
     "set one setting to v (s = contrast, saturation, exposure, warmth, opacity, rotation, size, position-x, volume, "
     "crop-left…)"},
    {ChatAction::Flip, "mirror the picture left to right (also: palat do, ulta karo)"},
    {ChatAction::Duplicate, "copy the clip"},
    {ChatAction::Marker, "a marker on the timeline (v = seconds)"},
    {ChatAction::Steady, "smooth out a shaky video"},
    {ChatAction::AutoColour, "fix the colours automatically"},
    {ChatAction::Remove,
     "take something off the clip (s = effect, transition, look, movement, mask, speed-ramp, crop, cinematic)"},
    {ChatAction::Fit, "how the picture sits in the frame (s = fill, fit, blur)"},
    {ChatAction::SplitAt, "cut the clip in two at v seconds"},
    {ChatAction::TextStyle,
     "a title's look; s = uppercase, normal-case, outline, no-outline, shadow, no-shadow, box, no-box"},
    {ChatAction::TextColour, "a title's colour; s = white, black, red, yellow, blue, green, pink, gold…"},
    {ChatAction::TextAnimation, "how the title comes in; s = fade, pop, slide, typewriter, bounce, zoom, blur in…"},
    {ChatAction::TextAnimationOut, "how the title goes out; same names"},
    {ChatAction::CaptionAnimation, "how the captions' words come in; same names"},
    {ChatAction::GreenScreen, "take the green out of the picture"},
    {ChatAction::Brand, "put the saved brand kit on the project"},
    {ChatAction::MakeShort, "open Make a Short (the person picks a video)"},
    {ChatAction::BestMoments, "find the best moments of the video"},
    {ChatAction::Podcast, "open the podcast maker (several cameras, one sound)"},
    {ChatAction::Animate,
     "keyframes over the clip; s = \"size|100|150\" or \"opacity|0|100\" or \"rotation|0|90\" (setting|from|to, in the "
     "units of set)"},
    {ChatAction::FaceBlur, "blur the person's face and follow it through the clip"},
    {ChatAction::BeatCut, "cut the video on the beat of the music; v = 2 or 4 for every 2nd or 4th beat"},
    {ChatAction::Select,
     "pick the clip the next steps are about; s = clip (v = its number), first, last, next, previous, all, none, "
     "playhead"},
    {ChatAction::GoTo, "move the playhead to v seconds"},
    {ChatAction::ZoomHere, "zoom in on part of the picture; s = center, left, right, top, bottom, top-left…"},
    {ChatAction::Shape,
     "add a shape, arrow or number card; s = box, circle, star, arrow, line, number, money, percent…"},
    {ChatAction::Track,
     "mute/lock/hide a track; s = mute, unmute, lock, unlock, hide, show; v = track number from the top"},
    {ChatAction::AddTrack, "add a track; s = video, audio, text"},
    {ChatAction::Bleep, "bleep out a word wherever it is said; s = the word"},
    {ChatAction::Templates, "open the ready-made templates; s = what to look for"},
    {ChatAction::BlurBackground, "blur what is behind the person"},
    {ChatAction::CutRange, "remove a part of the video; s = seconds like 5-10, or 0-10 for the first ten, or last 5"},
    {ChatAction::KeepRange, "keep only a part of the video; s = the same wording"},
    {ChatAction::Look, "colour look or filter; s = its name"},
    {ChatAction::Format, "video shape; s = 9:16, 1:1 or 16:9"},
    {ChatAction::Reframe, "keep the speaker's face centred"},
    {ChatAction::VoiceClean, "make the voice clearer, remove noise, hiss, echo or hum from the sound"},
    {ChatAction::Narrate, "speak words aloud as voiceover; s = the words"},
    {ChatAction::Music, "add background music"},
    {ChatAction::Export, "export the video; s = 720, 1080 or 4k"},
    {ChatAction::Undo, "undo"},
    {ChatAction::Redo, "redo"},
    {ChatAction::Help, "the person asks HOW to do something"},
    {ChatAction::Unknown, "not a video-editing command"},
};
// This compares only the number of rows with the number of actions: a new action without a row
// stops the build, while keeping each action to a single row is up to whoever edits the table.
static_assert(std::size(prompt_lines) == chat_action_count);

// These answers have to be ones the grammar can produce: keys in the order a, v, s, and listed
// names where an action has a list. They also show what the descriptions leave open, such as "the
// first 10 seconds" becoming 0-10 in s with v null.
constexpr std::string_view examples[] = {
    R"(cut it here -> {"steps":[{"a":"split","v":null,"s":""}]})",
    R"(make it 4x quicker -> {"steps":[{"a":"speed","v":4,"s":""}]})",
    R"(write Sale today on the video -> {"steps":[{"a":"text","v":null,"s":"Sale today"}]})",
    R"(subtitles in hindi, then vertical -> {"steps":[{"a":"captions","v":null,"s":"hi"},{"a":"format","v":null,"s":"9:16"}]})",
    R"(how do I blur a face -> {"steps":[{"a":"help","v":null,"s":""}]})",
    R"(add a glitch transition between every clip -> {"steps":[{"a":"transition_all","v":null,"s":"glitch"}]})",
    R"(remove the first 10 seconds -> {"steps":[{"a":"cut_range","v":null,"s":"0-10"}]})",
    R"(order me a pizza -> {"steps":[{"a":"unknown","v":null,"s":""}]})",
    R"(यहाँ से काट दो -> {"steps":[{"a":"split","v":null,"s":""}]})",
    R"(volume 80 kar do -> {"steps":[{"a":"volume","v":80,"s":""}]})",
    R"(आवाज़ धीमी करो -> {"steps":[{"a":"volume","v":null,"s":""}]})",
    R"(purani clip hata do -> {"steps":[{"a":"delete","v":null,"s":""}]})",
};

// The actions whose text is held to one name list by a grammar rule of their own.
struct OwnRule {
    // Name of the rule in the grammar, used once among the step alternatives and once as its
    // definition, so it must be unique and differ from root, step, plain, act, num and str.
    std::string_view rule;
    ChatAction action;
    bool number;             // whether v may carry a number (else null)
    std::string_view names;  // the rule of the allowed texts
};
// Listing an action here has two effects in build_grammar: it gets a rule that holds s to one
// list, and it is left out of act, so the plain rule can't write it with free text. The last
// column must name an entry of name_rules there; the three animation actions share taname.
constexpr OwnRule own_rules[] = {
    {"tr", ChatAction::Transition, false, "trname"},
    {"tra", ChatAction::TransitionAll, false, "trname"},
    {"fx", ChatAction::Effect, false, "fxname"},
    {"mv", ChatAction::Movement, false, "mvname"},
    {"rp", ChatAction::Ramp, false, "rpname"},
    {"st", ChatAction::Set, true, "stname"},
    {"rm", ChatAction::Remove, false, "rmname"},
    {"ft", ChatAction::Fit, false, "ftname"},
    {"ts", ChatAction::TextStyle, false, "tsname"},
    {"tcl", ChatAction::TextColour, false, "tclname"},
    {"ta", ChatAction::TextAnimation, false, "taname"},
    {"tao", ChatAction::TextAnimationOut, false, "taname"},
    {"ca", ChatAction::CaptionAnimation, false, "taname"},
    {"sel", ChatAction::Select, true, "selname"},
    {"zm", ChatAction::ZoomHere, false, "zmname"},
    {"sh", ChatAction::Shape, false, "shname"},
    {"trk", ChatAction::Track, true, "tkname"},
    {"atk", ChatAction::AddTrack, false, "tknd"},
};

// Turns the names fade and zoom into "fade" | "zoom". Names go in unescaped, so they must hold no
// double quote or backslash, and an empty list leaves a rule with no body.
std::string alternatives(std::span<const std::string_view> names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += " | ";
        out += '"';
        out += names[i];
        out += '"';
    }
    return out;
}

// Puts together the fixed system text. It holds nothing from the request, which is why it can be
// built once and reused.
std::string build_instructions() {
    std::string out;
    out += R"(Turn a video-editing request into JSON steps: {"steps":[{"a":ACTION,"v":NUMBER_OR_null,"s":"TEXT"}]})"
           "\n";
    out +=
        "One step per thing asked, in order, nothing extra. v only if a number was said, else null. s empty "
        "unless the action needs text. How/where/what questions are help. Anything not about editing is "
        "unknown. English, Hindi or Hinglish.\n";
    out += "Actions:\n";
    for (const std::string& line : chat_prompt_action_lines()) out += line + "\n";
    out += "Examples:\n";
    for (std::string_view e : examples) {
        out += e;
        out += '\n';
    }
    // The note is worded as a condition because the same text is sent with and without a map.
    out +=
        "If a VIDEO MAP follows the request, cut_range and keep_range may use its times (s: start-end in "
        "seconds).\n";
    return out;
}

// Writes the grammar, which starts from root. A step is either plain, meaning an action outside
// own_rules with a number or null and short free text, or one of the own rules with its list of
// names. The rules spell out the JSON punctuation themselves, so the keys come in a fixed order
// with no spaces between them.
std::string build_grammar() {
    std::string out;
    // One step and then up to five more: an answer has one to six steps, never an empty list.
    out += R"x(root ::= "{\"steps\":[" step ("," step){0,5} "]}")x"
           "\n";
    out += "step ::= plain";
    for (const OwnRule& r : own_rules) {
        out += " | ";
        out += r.rule;
    }
    out += '\n';
    out += R"(plain ::= "{\"a\":\"" act "\",\"v\":" num ",\"s\":\"" str "\"}")"
           "\n";
    for (const OwnRule& r : own_rules) {
        // For transition_all this writes tra ::= "{\"a\":\"transition_all\",\"v\":null,\"s\":\""
        // trname "\"}". With number set, the quoted text is closed around num, so v can be a
        // number or null.
        out += std::string(r.rule) + R"( ::= "{\"a\":\")" + std::string(chat_action_name(r.action)) +
               (r.number ? R"(\",\"v\":" num ",\"s\":\"" )" : R"(\",\"v\":null,\"s\":\"" )") + std::string(r.names) +
               " \"\\\"}\"\n";
    }
    out += "act ::= ";
    bool first = true;
    // Runs over the enum by value, which needs the actions to be numbered from 0 to
    // chat_action_count - 1 without gaps.
    for (std::size_t i = 0; i < chat_action_count; ++i) {
        const auto a = static_cast<ChatAction>(i);
        if (std::any_of(std::begin(own_rules), std::end(own_rules), [a](const OwnRule& r) { return r.action == a; }))
            continue;
        // A flag decides on the separator instead of i, since the first actions may be skipped and
        // the rule would then start with a bar.
        if (!first) out += " | ";
        first = false;
        out += '"' + std::string(chat_action_name(a)) + '"';
    }
    out += '\n';
    // Allows null, 4, -20 and 0.5, but not .5, +3 or 1e3: a number needs a digit before any point
    // and has no exponent.
    out += R"(num ::= "null" | "-"? [0-9]+ ("." [0-9]+)?)"
           "\n";
    // Free text is at most 40 characters and can't contain a quote, a backslash or a control
    // character, so it sits inside the JSON string without escapes. The bound also applies to the
    // titles and voice-over words the model writes.
    out += R"(str ::= [^"\\\x00-\x1F]{0,40})"
           "\n";
    std::vector<std::string_view> setting_names;
    for (const SetSettingSpec& s : set_settings()) setting_names.push_back(s.name);
    // Every rule named in the last column of own_rules has to be defined here, or the grammar
    // refers to a rule that doesn't exist. Only trname adds the empty string itself, which lets a
    // transition be asked for without saying which; the plan then reads "Add a transition".
    const std::pair<std::string_view, std::string> name_rules[] = {
        {"trname", "\"\" | " + alternatives(chat_list(ChatList::Transitions))},
        {"fxname", alternatives(chat_list(ChatList::Effects))},
        {"mvname", alternatives(chat_list(ChatList::Movements))},
        {"rpname", alternatives(chat_list(ChatList::Ramps))},
        {"stname", alternatives(setting_names)},
        {"rmname", alternatives(chat_list(ChatList::Removable))},
        {"ftname", alternatives(chat_list(ChatList::Fits))},
        {"selname", alternatives(chat_list(ChatList::Selectors))},
        {"zmname", alternatives(chat_list(ChatList::ZoomAreas))},
        {"shname", alternatives(chat_list(ChatList::Shapes))},
        {"tkname", alternatives(chat_list(ChatList::TrackActions))},
        {"tknd", alternatives(chat_list(ChatList::TrackKinds))},
        {"tsname", alternatives(chat_list(ChatList::TextStyles))},
        {"tclname", alternatives(chat_list(ChatList::TextColours))},
        {"taname", alternatives(chat_list(ChatList::TextAnimations))},
    };
    for (const auto& [name, body] : name_rules) out += std::string(name) + " ::= " + body + "\n";
    return out;
}

// Counts the characters above U+007F.
std::pair<std::size_t, std::size_t> character_counts(std::string_view text) {
    // Code points are counted, not bytes, so a Hindi letter of three bytes adds one to each count.
    std::size_t all = 0, wide = 0;
    for (const base::CodePoint cp : base::CodePoints(text)) {
        ++all;
        if (cp.value > 0x7F) ++wide;
    }
    return {all, wide};
}

// Blanks are trimmed before the cut, so leading ones don't use up the n characters.
std::string trimmed_request(std::string_view request, std::size_t n) {
    return first_characters(base::trim_white_space(request), n);
}

JsonArray names_json(std::span<const std::string_view> names) {
    JsonArray out;
    out.reserve(names.size());
    for (std::string_view n : names) out.emplace_back(n);
    return out;
}

}  // namespace chat_prompt_detail

// Gives one line per table row, in table order, as "name: description". The names come from
// chat_action_name, as in the grammar, so both spell an action the same way.
std::vector<std::string> chat_prompt_action_lines() {
    std::vector<std::string> out;
    out.reserve(chat_action_count);
    for (const auto& line : chat_prompt_detail::prompt_lines)
        out.push_back(std::string(chat_action_name(line.action)) + ": " + std::string(line.description));
    return out;
}

const std::string& chat_model_instructions() {
    static const std::string text = chat_prompt_detail::build_instructions();
    return text;
}

const std::string& chat_steps_grammar() {
    // The name lists are read only on the first call; a change to them later in the run would not
    // reach the grammar.
    static const std::string text = chat_prompt_detail::build_grammar();
    return text;
}

JsonObject chat_model_prompt(std::string_view request) {
    JsonObject out;
    out.insert("system", chat_model_instructions());
    out.insert("user", chat_prompt_detail::trimmed_request(request, 400));
    out.insert("max_tokens", 200);
    out.insert("greedy", true);
    out.insert("grammar", chat_steps_grammar());
    return out;
}

// Starts from the plain prompt and changes only the user text, so instructions, token limit and
// grammar stay the same. The request is cut to 300 characters here instead of 400, and the map
// follows under a heading that says how to read its times and how to write s.
JsonObject chat_model_prompt_with_map(std::string_view request, std::string_view video_map) {
    JsonObject out = chat_model_prompt(request);
    const auto [all, wide] = chat_prompt_detail::character_counts(video_map);
    // When more than a fifth of the map's characters are outside ASCII, it is cut at 450
    // characters instead of 1400, as such text tends to take more tokens per character. Of 1000
    // characters, 200 wide ones keep the 1400 limit (200 * 5 is not above 1000) and 201 bring it
    // to 450. An empty map takes the 1400 branch with no division by zero.
    const std::string map = first_characters(video_map, wide * 5 > all ? 450 : 1400);
    out.set("user", chat_prompt_detail::trimmed_request(request, 300) +
                        "\n\nVIDEO MAP (times are minutes:seconds; for cut_range or keep_range write s as start-end "
                        "in seconds):\n" +
                        map);
    return out;
}

std::vector<ChatStep> ground_model_steps(std::string_view request, std::vector<ChatStep> steps, double limit) {
    return ground_steps(request, std::move(steps), limit);
}

// Sends each setting's range and unit along with its name, so that v can be chosen within bounds;
// from and to are the row's min and max.
JsonArray set_rows_json(std::span<const SetSettingSpec> rows) {
    JsonArray out;
    out.reserve(rows.size());
    for (const SetSettingSpec& row : rows)
        out.emplace_back(JsonObject{{"s", row.name}, {"from", row.min}, {"to", row.max}, {"unit", row.meaning}});
    return out;
}

// Carries no grammar: the name lists and setting ranges travel as data, read from the same sources
// the grammar uses, and the answer field shows the JSON shape wanted.
JsonObject chat_server_request(std::string_view request) {
    using chat_prompt_detail::names_json;
    JsonObject out;
    out.insert("version", 1);
    out.insert("request", chat_prompt_detail::trimmed_request(request, 400));
    JsonArray actions;
    for (std::string& name : chat_action_names()) actions.emplace_back(std::move(name));
    out.insert("actions", std::move(actions));
    out.insert("transitions", names_json(chat_list(ChatList::Transitions)));
    out.insert("effects", names_json(chat_list(ChatList::Effects)));
    out.insert("movements", names_json(chat_list(ChatList::Movements)));
    out.insert("ramps", names_json(chat_list(ChatList::Ramps)));
    out.insert("settings", set_rows_json(set_settings()));
    out.insert("removable", names_json(chat_list(ChatList::Removable)));
    out.insert("selectors", names_json(chat_list(ChatList::Selectors)));
    out.insert("zoom_areas", names_json(chat_list(ChatList::ZoomAreas)));
    out.insert("shapes", names_json(chat_list(ChatList::Shapes)));
    out.insert("track_actions", names_json(chat_list(ChatList::TrackActions)));
    out.insert("track_kinds", names_json(chat_list(ChatList::TrackKinds)));
    out.insert("text_styles", names_json(chat_list(ChatList::TextStyles)));
    out.insert("text_colours", names_json(chat_list(ChatList::TextColours)));
    out.insert("text_animations", names_json(chat_list(ChatList::TextAnimations)));
    out.insert("fits", names_json(chat_list(ChatList::Fits)));
    out.insert("answer", R"({"steps":[{"a":"action","v":null,"s":""}]})");
    return out;
}

JsonObject chat_server_request_with_map(std::string_view request, std::string_view video_map) {
    JsonObject out = chat_server_request(request);
    // The map has one limit of 4000 characters whatever its script, and goes under a key of its
    // own, so the request keeps its 400.
    out.insert("video_map", first_characters(video_map, 4000));
    out.insert("video_map_note",
               "times are minutes:seconds; for cut_range or keep_range write s as start-end in seconds");
    return out;
}

}  // namespace core
