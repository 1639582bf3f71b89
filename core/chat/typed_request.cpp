#include "core/chat/typed_request.hpp"

#include <algorithm>
#include <array>
#include <ranges>
#include <cctype>
#include <span>
#include <vector>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/beyond_steps.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat/said_forms.hpp"
#include "core/chat_rule_words.hpp"
#include "core/chat_rules.hpp"
#include "core/panel_lists.hpp"

namespace core {

namespace {

// A question about one clip, the title, the music, the voice-over or the captions ("how long is the
// second clip?", "title mein kya likha hai"), not how to do something: what it asks of.
std::optional<ClipReference> question_about_a_thing(std::string_view request) {
    using chat_rule_words::any;
    const std::string p = prepare_text(request);
    if (!any(p,
             {"how long", "how many", "how much", "what", "whats", "when", "where", "which", "kitna", "kitni", "kitne",
              // How much of a quantity a thing has ("how big is the title", "how loud is the music").
              "how big", "how loud", "how fast", "how large", "how small", "how bright", "how quiet", "how wide", "kya",
              "kaunsa", "kaunsi", "kaunse", "konsa", "konsi", "konse", "kaun", "kab", "kahan", "kaha",
              "\u0915\u093F\u0924\u0928\u093E", "\u0915\u093F\u0924\u0928\u0940", "\u0915\u093F\u0924\u0928\u0947",
              "\u0915\u094D\u092F\u093E", "\u0915\u092C", "\u0915\u0939\u093E\u0901", "\u0915\u0939\u093E\u0902",
              // Which one, in Devanagari as in Latin letters ("गाना कौन सा है").
              "\u0915\u094C\u0928", "\u0915\u094C\u0928\u0938\u093E", "\u0915\u094C\u0928\u0938\u0940",
              // Hindi asks by "tell" ("music ka naam batao", "वीडियो की लंबाई बताओ").
              "batao", "bataao", "btao", "bata do", "bataiye", "batana", "\u092C\u0924\u093E\u0913",
              "\u092C\u0924\u093E\u0907\u090F", "\u092C\u0924\u093E \u0926\u094B", "\u092C\u0924\u093E\u090F\u0902",
              "\u092C\u0924\u093E\u0928\u093E"}))
        return std::nullopt;
    // What a thing should be or goes well with asks for advice, not what it is ("what colour should the title be").
    if (any(p, {"should", "would", "best", "goes well", "go well", "recommend", "suggest", "ideal"}))
        return std::nullopt;
    if (any(p, {"how do", "how can", "how to", "how should", "do i", "can i", "should i", "kaise",
                "\u0915\u0948\u0938\u0947", "button", "tab", "panel", "menu", "find", "option", "options", "setting",
                "settings"}))
        return std::nullopt;
    // "दूसरी क्लिप कहाँ से कहाँ तक चलती है", "kab se kab tak": from where to where a thing runs is its span, asked of
    // the project, whatever verb says it.
    const bool span_asked = any(p, {"kahan se kahan tak", "kaha se kaha tak", "kab se kab tak",
                                    "\u0915\u0939\u093E\u0901 \u0938\u0947 "
                                    "\u0915\u0939\u093E\u0901 \u0924\u0915",
                                    "\u0915\u0939\u093E\u0902 \u0938\u0947 \u0915\u0939\u093E\u0902 \u0924\u0915",
                                    "\u0915\u092C \u0938\u0947 \u0915\u092C \u0924\u0915"});
    // Hinglish asks how in the first person's wish ("music kahan se add karu", "sticker kahan lagaun"), from
    // where ("kahan se"), or whether one can ("kya main ... daal sakta hu"); but where a thing starts or ends, said
    // with "hota hai" ("teesri clip kahan se start hoti hai"), asks when it does.
    const bool where_it_starts =
        any(p, {"start", "shuru", "khatam", "end"}) && any(p, {"hota hai", "hoti hai", "hote hain", "hota", "hoti"});
    if (!span_asked && !where_it_starts &&
        any(p,
            {"kahan se", "kaha se", "karu", "karun", "karoon", "lagau", "lagaun", "daalu", "daalun", "dalu", "banau",
             "banaun", "milega", "milta", "milte", "sakta", "sakti", "sakte", "skte",
             // The same in Devanagari ("गाना कहाँ से डालूं", "कैप्शन कहाँ मिलेंगे").
             "\u0915\u0939\u093E\u0901 \u0938\u0947", "\u0915\u0939\u093E\u0902 \u0938\u0947",
             "\u0921\u093E\u0932\u0942\u0902", "\u0921\u093E\u0932\u0942\u0901", "\u0915\u0930\u0942\u0902",
             "\u0915\u0930\u0942\u0901", "\u0932\u0917\u093E\u090A\u0902", "\u0932\u0917\u093E\u090A\u0901",
             "\u092C\u0928\u093E\u090A\u0902", "\u092C\u0928\u093E\u090A\u0901", "\u092E\u093F\u0932\u0947\u0917\u093E",
             "\u092E\u093F\u0932\u0947\u0902\u0917\u0947", "\u092E\u093F\u0932\u0947\u0917\u0940",
             "\u092E\u093F\u0932\u0924\u093E", "\u092E\u093F\u0932\u0924\u0940", "\u0938\u0915\u0924\u093E",
             "\u0938\u0915\u0924\u0940", "\u0938\u0915\u0924\u0947"}))
        return std::nullopt;
    // "captions ka font kahan badalte hain": where one does a thing, asked in the habitual (a verb in -ta, -te or -ti
    // before the copula, but for "hota", which asks when a thing is), is how to do it.
    // The same in Devanagari ("कैप्शन का रंग कहाँ बदलते हैं").
    if (!span_asked && any(p, {"kahan", "kaha", "kahaan", "\u0915\u0939\u093E\u0901", "\u0915\u0939\u093E\u0902"})) {
        const std::vector<std::string_view> said = base::split_white_space(p);
        constexpr std::string_view habitual[] = {"te", "ta", "ti", "\u0924\u0947", "\u0924\u093E", "\u0924\u0940"};
        for (std::size_t i = 0; i + 1 < said.size(); ++i)
            if (chat_rule_words::is_one(said[i + 1],
                                        {"hai", "hain", "ho", "\u0939\u0948", "\u0939\u0948\u0902", "\u0939\u094B"}) &&
                said[i].size() > 3 &&
                std::ranges::any_of(habitual, [&](std::string_view e) { return said[i].ends_with(e); }) &&
                !chat_rule_words::is_one(
                    said[i], {"hota", "hote", "hoti", "rehta", "rehti", "rehte", "\u0939\u094B\u0924\u093E",
                              "\u0939\u094B\u0924\u0947", "\u0939\u094B\u0924\u0940", "\u0930\u0939\u0924\u093E",
                              "\u0930\u0939\u0924\u0947", "\u0930\u0939\u0924\u0940"}))
                return std::nullopt;
    }
    // "kitni lambi": how long, which names no long clip.
    std::string asked = " ";
    std::string_view before;
    for (std::string_view w : base::split_white_space(p)) {
        const bool how_much =
            chat_rule_words::is_one(before, {"kitna", "kitni", "kitne", "\u0915\u093F\u0924\u0928\u093E",
                                             "\u0915\u093F\u0924\u0928\u0940", "\u0915\u093F\u0924\u0928\u0947"});
        before = w;
        if (how_much && chat_rule_words::is_one(w, {"lamba", "lambi", "lambe", "\u0932\u0902\u092C\u093E",
                                                    "\u0932\u0902\u092C\u0940", "\u0932\u0902\u092C\u0947"}))
            continue;
        asked.append(w).append(" ");
    }
    ClipReference ref = read_clip_reference(asked);
    using Kind = ClipReference::Kind;
    // "what text is on the screen", "what's written on the video": the words shown on the picture are the titles'.
    if (ref.kind == Kind::None &&
        (chat_rule_words::any(asked, {"what text", "which text", "what words", "which words"}) ||
         (chat_rule_words::any(asked, {"text", "words", "written", "writing", "say", "says"}) &&
          chat_rule_words::any(
              asked, {"screen", "on the video", "on it", "on the picture", "shown", "showing", "appear", "appears"}))))
        ref = {Kind::Role, {}, 0.0, ClipRole::Title};
    // "what happens at 10 seconds", "what is being said at 0:05": the clip at that time is asked of.
    if (ref.kind == Kind::None && chat_rule_words::any(asked, {"at"}))
        if (const ClipReference at = read_clip_reference(asked + "clip "); at.kind == Kind::AtTime) ref = at;
    // "how long is this clip", "ye clip kitni lambi hai": the clip in hand, which no place names, as English says it
    // and as Hindi's English form does.
    const std::optional<std::string> hindi = english_form(request);
    if (ref.kind == Kind::None &&
        (chat_rule_words::any(asked, {"this clip", "this one", "this shot", "the selected clip", "the current clip"}) ||
         (hindi && chat_rule_words::any(*hindi, {"it clip", "this clip", "selected clip"}))))
        ref = {Kind::Select, {ChatAction::Select, std::nullopt, "this"}, 0.0};
    if (ref.kind == Kind::None || ref.kind == Kind::Unread || ref.kind == Kind::Every || ref.kind == Kind::AllBut)
        return std::nullopt;
    return ref;
}

// "what resolution is the video", "what is this video about", "how many tracks are there": a property or the
// whole of the video asked of, which the project answers; no feature's help topic is the answer.
bool asks_of_the_video_itself(std::string_view request) {
    using chat_rule_words::any;
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (words.empty()) return false;
    if (any(p,
            {"do i", "can i",  "should",  "to make", "to add",   "best",  "ideal",  "button",  "tab",  "panel", "menu",
             "find", "option", "options", "setting", "settings", "wrong", "better", "improve", "good", "bad"}))
        return false;
    const bool what = chat_rule_words::is_one(words[0], {"what", "whats", "which"});
    const bool whole = any(p, {"the video", "this video", "my video", "the project", "this project", "my project"});
    const bool property = any(p, {"resolution", "frame rate", "framerate", "fps", "aspect ratio"});
    return (what && (whole || property)) || (any(p, {"how many"}) && any(p, {"tracks", "layers"}));
}

// The request with a word said twice running said once: Hindi repeats its question word to ask for all of a
// kind ("video me kya kya hai": what all is in the video).
std::string said_once(std::string_view request) {
    const std::string p = prepare_text(request);
    std::string out = " ";
    std::string_view last;
    for (std::string_view w : base::split_white_space(p)) {
        if (w != last) out.append(w).append(" ");
        last = w;
    }
    return out;
}

// Hindi asks of the video in its own order: what the video, the timeline or the project holds ("timeline pe kya
// hai", "project me kya kya hai") or its length, the possessive before it ("video ki length kya hai").
bool asks_of_the_video_in_hindi(std::string_view request) {
    static constexpr std::string_view projects[] = {"video",
                                                    "timeline",
                                                    "project",
                                                    "\u0935\u0940\u0921\u093F\u092F\u094B",
                                                    "\u091F\u093E\u0907\u092E\u0932\u093E\u0907\u0928",
                                                    "\u092A\u094D\u0930\u094B\u091C\u0947\u0915\u094D\u091F"};
    static constexpr std::string_view lengths[] = {"length", "duration", "lambai", "\u0932\u0902\u092C\u093E\u0908"};
    static constexpr std::string_view said_around[] = {"mera",
                                                       "mere",
                                                       "meri",
                                                       "is",
                                                       "iss",
                                                       "ye",
                                                       "yeh",
                                                       "me",
                                                       "mein",
                                                       "main",
                                                       "pe",
                                                       "par",
                                                       "ka",
                                                       "ki",
                                                       "ke",
                                                       "total",
                                                       "\u0915\u0941\u0932",
                                                       "\u092E\u0947\u0930\u0947",
                                                       "\u0907\u0938",
                                                       "\u092E\u0947\u0902",
                                                       "\u092A\u0930",
                                                       "\u0915\u093E",
                                                       "\u0915\u0940",
                                                       "\u0915\u0947"};
    // The whole video ("poore video ki length") is the video.
    static constexpr std::string_view wholes[] = {"poora", "poore", "poori", "pura", "pure", "puri"};
    static constexpr std::string_view asks[] = {"kya",
                                                "kitna",
                                                "kitni",
                                                "\u0915\u094D\u092F\u093E",
                                                "\u0915\u093F\u0924\u0928\u093E",
                                                "\u0915\u093F\u0924\u0928\u0940"};
    static constexpr std::string_view copulas[] = {"hai", "hain", "\u0939\u0948", "\u0939\u0948\u0902"};
    const auto is = [](std::string_view w, std::span<const std::string_view> list) {
        return std::ranges::find(list, w) != list.end();
    };
    // "video ki duration batao": asked by "tell", in place of "kya hai".
    static constexpr std::string_view tells[] = {"batao",
                                                 "bataao",
                                                 "btao",
                                                 "bataiye",
                                                 "batana",
                                                 "\u092C\u0924\u093E\u0913",
                                                 "\u092C\u0924\u093E\u0907\u090F",
                                                 "\u092C\u0924\u093E\u090F\u0902",
                                                 "\u092C\u0924\u093E\u0928\u093E"};
    const std::string p = said_once(request);
    std::vector<std::string_view> words;
    for (std::string_view w : base::split_white_space(p))
        if (!is(w, said_around) && !is(w, wholes)) words.push_back(w);
    std::size_t asked = words.size();
    if (asked >= 1 && is(words.back(), tells)) asked -= 1;
    else if (asked >= 2 && is(words.back(), copulas) && is(words[asked - 2], asks)) asked -= 2;
    else return false;
    // "total duration kya hai": a length asked with no thing named is the video's.
    if (asked == 1 && is(words[0], lengths)) return true;
    if (asked == 0 || !is(words[0], projects)) return false;
    return asked == 1 || (asked == 2 && is(words[1], lengths));
}

// A Hindi sentence that ends in its copula says how a thing is or asks it ("kya ye clip mute hai",
// "music bahut tez hai"), unless an infinitive or "chahiye" before it makes it a wish ("isko mute karna
// hai"): no edit is read from it.
// The request without the words it gives as a text: those after a colon that is no ratio or time ("ये बोलो: खाना
// तैयार है") and those in quotes. What the words say is no sentence of the request's own.
std::string without_given_words(std::string_view request) {
    std::size_t colon = request.find(':');
    const auto digit = [&](std::size_t i) { return request[i] >= '0' && request[i] <= '9'; };
    while (colon != std::string_view::npos && colon > 0 && colon + 1 < request.size() && digit(colon - 1) &&
           digit(colon + 1))
        colon = request.find(':', colon + 1);
    std::string out(request.substr(0, colon));
    for (const char quote : {'"', '\''})
        for (std::size_t open = out.find(quote); open != std::string::npos; open = out.find(quote, open)) {
            const std::size_t close = out.find(quote, open + 1);
            if (close == std::string::npos) break;
            out.erase(open, close + 1 - open);
        }
    return out;
}

bool says_how_things_are(std::string_view request) {
    const std::string p = prepare_text(without_given_words(request));
    std::vector<std::string_view> words = base::split_white_space(p);
    // "ye clip bahut slow hai yaar", "title bada hai na": a word that only calls the listener or asks them to agree,
    // said after the copula, leaves the sentence ending in it.
    // "music laga hai kya": the asking word said after the copula makes the sentence a question of how things are.
    static constexpr std::string_view tags[] = {"yaar", "yar", "yr",   "bhai", "bro",  "na",
                                                "ji",   "re",  "boss", "kya",  "kyaa", "kia"};
    while (words.size() > 2 && std::ranges::find(tags, words.back()) != std::end(tags)) words.pop_back();
    if (words.size() < 2) return false;
    // "h" and "he" are the copula as text messages spell it ("kaunsa music laga h").
    static constexpr std::string_view copulas[] = {"hai", "hain", "hei", "he", "h",  "tha",
                                                   "thi", "है",    "हैं",   "था", "थी", "थे"};
    const auto is = [](std::string_view w, std::span<const std::string_view> list) {
        return std::ranges::any_of(list, [&](std::string_view c) { return fold_text(c) == w; });
    };
    if (!is(words.back(), copulas)) return false;
    // "ek title daalo jisme likha hai 'Hi'": the copula of a clause on a thing asked for, its words given.
    static constexpr std::string_view relatives[] = {"jisme", "jismein", "jispe", "jispar"};
    if (std::ranges::any_of(words, [&](std::string_view w) { return is(w, relatives); })) return false;
    const std::string_view before = words[words.size() - 2];
    // "kar sakte hain": whether it can be done, which asks for it.
    static constexpr std::string_view wishes[] = {"chahiye", "chaiye", "चाहिए", "sakte", "sakti",   "sakta",
                                                  "skte",    "सकते",    "सकती",  "सकता",  "zarurat", "ज़रूरत"};
    if (is(before, wishes)) return false;
    // "X की ज़रूरत नहीं है": a need said away is a wish too.
    static constexpr std::string_view nots[] = {"nahi", "nahin", "nhi", "ni", "नहीं", "नही"};
    static constexpr std::string_view need[] = {"zarurat", "zaroorat", "jarurat", "ज़रूरत", "जरूरत"};
    if (words.size() >= 3 && is(before, nots) && is(words[words.size() - 3], need)) return false;
    // "background me kaunsa gaana hai": which thing there is, asked, tells of how things are, whatever word ends in
    // -na.
    static constexpr std::string_view which[] = {"kaunsa", "kaunsi", "kaunse", "konsa", "konsi",
                                                 "konse",  "कौनसा",  "कौनसी",  "कौनसे",  "कौन"};
    if (std::ranges::any_of(words, [&](std::string_view w) { return is(w, which); })) return true;
    for (std::string_view infinitive : {"na", "ni", "ne", "ना", "नी", "ने"})
        if (before.size() > infinitive.size() + 1 && before.ends_with(fold_text(infinitive))) return false;
    return true;
}

// "what's the text at the top", "where is the playhead": a request that opens with a question word asks, and edits
// nothing (a suggestion's head and a request said after the question are read apart). Hindi opens its polite requests
// with "kya" ("kya aap music hata sakte ho"), and "when" opens a time ("when the music starts, fade it in").
constexpr std::string_view english_question_words[] = {"what", "whats", "where", "wheres", "which",
                                                       "why",  "whys",  "how",   "hows"};

// Whether the request's first word, as the reading spells it, is one of `words`.
bool asks_where_the_playhead_is(std::string_view p) {
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (words.size() < 2) return false;
    std::size_t at = 1;
    if (words[0] == "where") {
        if (!chat_rule_words::is_one(words[1], {"am", "are", "is"})) return false;
        at = 2;
    } else if (!chat_rule_words::is_one(words[0], {"wheres", "where's"})) {
        return false;
    }
    if (at >= words.size()) return false;
    if (chat_rule_words::is_one(words[at], {"i", "we"}))
        return at + 1 == words.size() || chat_rule_words::is_one(words[at + 1], {"in", "on", "now", "at"});
    return words[at] == "the" && at + 1 < words.size() && words[at + 1] == "playhead";
}

bool opens_with(std::string_view request, std::span<const std::string_view> words) {
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> said = base::split_white_space(p);
    return !said.empty() && std::ranges::find(words, said.front()) != words.end();
}

bool opens_with_an_english_question(std::string_view request) { return opens_with(request, english_question_words); }

// "which key splits a clip", "is there a shortcut to split", "teach me how to zoom in", "am i able to add my own
// music": how the editor does a thing, asked in other words than "how", is asked of the help answers.
bool asks_how_in_other_words(std::string_view p) {
    static constexpr std::string_view opens[] = {" am i able to ", " teach me ",    " show me how ",        " explain ",
                                                 " tutorial ",     " tutorial on ", " can you show me how "};
    if (std::ranges::any_of(opens, [&](std::string_view o) { return p.starts_with(o); })) return true;
    return chat_rule_words::any(p, {"shortcut", "shortcuts", "hotkey", "hotkeys", "keyboard", "which key", "what key",
                                    "tutorial", "show me how", "teach me how"});
}

// "how long can my video be", "what size should a thumbnail be": what a thing may or should be is asked of the
// editor's limits and advice, not of this video.
bool asks_what_may_be(std::string_view p) {
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (words.empty() || !chat_rule_words::is_one(words[0], {"how", "what", "whats", "which"})) return false;
    for (std::size_t m = 1; m < words.size(); ++m)
        if (chat_rule_words::is_one(words[m], {"can", "could", "should", "must", "may"}))
            for (std::size_t b = m + 1; b < words.size() && b <= m + 4; ++b)
                if (words[b] == "be") return true;
    return false;
}

// "how long is the talk", "how many pieces are there", "what is the length of the title": a measure of a thing the
// project holds, which the guide of where the editor's features are does not answer (the project, or the writer,
// does). What a thing may be is asked of the editor (asks_what_may_be); how to do something stays a how question.
bool asks_how_a_thing_of_the_video_is(std::string_view p) {
    static constexpr std::string_view measures[] = {"long",  "many", "much", "big",  "loud",  "fast", "slow",
                                                    "quiet", "wide", "tall", "high", "large", "small"};
    static constexpr std::string_view measure_nouns[] = {"length",   "duration",   "size",  "volume", "speed",
                                                         "loudness", "resolution", "width", "height"};
    static constexpr std::string_view copulas[] = {"is", "are", "was", "were", "s"};
    const auto among = [](std::string_view word, std::span<const std::string_view> list) {
        return std::ranges::find(list, word) != list.end();
    };
    const std::vector<std::string_view> w = base::split_white_space(p);
    // "how many pieces are there", "how long is it": a count or measure, unless a modal asks what it may be.
    static constexpr std::string_view modals[] = {"can", "could", "should", "must", "may", "will", "would"};
    if (w.size() >= 3 && w[0] == "how" && among(w[1], measures))
        return std::ranges::none_of(w | std::views::drop(2), [&](std::string_view x) { return among(x, modals); });
    // "how does the title look", "how is my video looking": how a thing of this video comes across, which the writer
    // answers and no feature's help does; "how do i make it look old" asks how to.
    static constexpr std::string_view senses[] = {"look", "looks", "looking", "sound", "sounds", "sounding"};
    static constexpr std::string_view auxiliaries[] = {"does", "do", "is", "are", "s"};
    static constexpr std::string_view doers[] = {"i", "we", "you", "u", "to"};
    const bool hows = !w.empty() && w[0] == "hows";
    if (w.size() >= 3 && (hows || (w[0] == "how" && among(w[1], auxiliaries))) && among(w.back(), senses) &&
        std::ranges::none_of(w, [&](std::string_view x) { return among(x, doers); }))
        return true;
    // "what is the length of", "whats the volume of".
    const std::size_t noun_at = w.size() >= 3 && w[0] == "whats" ? 2 : 3;
    return w.size() > noun_at && chat_rule_words::is_one(w[0], {"what", "whats"}) &&
           (noun_at == 2 || among(w[1], copulas)) && w[noun_at - 1] == "the" && among(w[noun_at], measure_nouns);
}

// The words of the grammar that change what a step does, by their kind and by the side their phrase stands on. A
// negation or an exception takes a thing or a way out of the step ("not", "except", "instead", "nahi", "mat", "bina",
// "alawa"), and a word of a part of a thing puts the step on a part instead of the whole ("inside", "ke andar",
// "mein se"). English puts them before their phrase; Hindi puts most after it. A word that only stresses the thing
// named ("only", "sirf") asks what the step does to it anyway; "in" and "mein" alone say where, when, how or in what
// form a step works far more often than a part; and the English reading reads "of" and "from" between two things by
// its own rules.
constexpr std::string_view words_before_their_phrase[] = {
    // Negations and exceptions.
    "not", "dont", "without", "except", "excluding", "instead", "but",
    // A part of a thing.
    "inside", "within"};
// Hinglish borrows English verbs with their particles ("zoom in karo"); its own words before their phrase are these.
constexpr std::string_view hindi_words_before_their_phrase[] = {"bina", "\u092C\u093F\u0928\u093E"};
constexpr std::string_view hindi_words_after_their_phrase[] = {
    // Negations and exceptions.
    "nahi", "nahin", "nhi", "ni", "mat", "mt", "alawa", "siwa", "bajay", "bajaye", "\u0928\u0939\u0940\u0902",
    "\u092E\u0924", "\u0905\u0932\u093E\u0935\u093E", "\u0938\u093F\u0935\u093E", "\u092C\u091C\u093E\u092F",
    // A part of a thing: inside it.
    "andar", "\u0905\u0902\u0926\u0930"};
// The negations of a Hindi sentence, said after what they take back.
constexpr std::string_view hindi_negations[] = {
    "nahi", "nahin", "nhi", "ni", "mat", "mt", "\u0928\u0939\u0940\u0902", "\u092E\u0924"};
// Hindi's postpositions, in both scripts: की, का, के, में, पर, को, से, मे.
constexpr std::string_view hindi_postpositions[] = {"ki",
                                                    "ka",
                                                    "ke",
                                                    "ko",
                                                    "me",
                                                    "mein",
                                                    "pe",
                                                    "par",
                                                    "se",
                                                    "\u0915\u0940",
                                                    "\u0915\u093E",
                                                    "\u0915\u0947",
                                                    "\u092E\u0947\u0902",
                                                    "\u092A\u0930",
                                                    "\u0915\u094B",
                                                    "\u0938\u0947",
                                                    "\u092E\u0947"};

// "mein se", "में से": out of a thing, a part taken from within it.
constexpr std::string_view hindi_in[] = {"mein", "me", "\u092E\u0947\u0902"};
constexpr std::string_view hindi_from[] = {"se", "\u0938\u0947"};

bool is_one_of(std::string_view token, std::span<const std::string_view> words) {
    const std::string said = prepare_text(token);
    return std::ranges::any_of(words, [&](std::string_view w) { return said == prepare_text(w); });
}

// A thing named bare, with no postposition: a thing's need, sound or part ("X की ज़रूरत", "X में आवाज़", "X ko") is no
// bare thing.
bool is_a_bare_thing(std::string_view words) {
    return std::ranges::none_of(base::split_white_space(words),
                                [](std::string_view w) { return is_one_of(w, hindi_postpositions); });
}

// "आवाज़ में से शोर हटाओ", "ऑडियो में से गूंज निकालो": noise, echo or filler words taken out of the sound by a step that
// cleans the sound name what the step works on anyway, so the sound named is no part left unread.
bool names_the_sound_a_sound_step_cleans(std::string_view phrase, const TypedReading& reading) {
    static constexpr std::string_view sounds[] = {"\u0906\u0935\u093E\u091C\u093C", "\u0906\u0935\u093E\u091C",
                                                  "\u0911\u0921\u093F\u092F\u094B", "\u0938\u093E\u0909\u0902\u0921"};
    static constexpr std::string_view mine[] = {"\u092E\u0947\u0930\u0940", "\u092E\u0947\u0930\u093E"};
    const auto* steps = std::get_if<StepsReading>(&reading);
    if (steps == nullptr || steps->steps.empty() || !std::ranges::all_of(steps->steps, [](const ChatStep& s) {
            return s.a == ChatAction::VoiceClean || s.a == ChatAction::Fillers || s.a == ChatAction::Silences;
        }))
        return false;
    const std::vector<std::string_view> words = base::split_white_space(phrase);
    return !words.empty() && std::ranges::all_of(words, [](std::string_view w) {
        return is_one_of(w, sounds) || is_one_of(w, mine) || is_one_of(w, hindi_postpositions);
    });
}

// A phrase of the thing in hand or of the whole picture names what a step works on anyway ("isko chhod ke",
// "video ke andar") and puts the step on no part; nor does a place of the picture or a time ("beech ke alawa",
// "10 second ke andar").
bool names_the_whole_or_a_place(std::string_view phrase) {
    static constexpr std::string_view wholes[] = {"it",
                                                  "this",
                                                  "that",
                                                  "here",
                                                  "there",
                                                  "is",
                                                  "isko",
                                                  "ise",
                                                  "iss",
                                                  "yahan",
                                                  "yaha",
                                                  "video",
                                                  "background",
                                                  "frame",
                                                  "screen",
                                                  "picture",
                                                  "project",
                                                  "timeline",
                                                  "center",
                                                  "centre",
                                                  "middle",
                                                  "top",
                                                  "bottom",
                                                  "left",
                                                  "right",
                                                  "corner",
                                                  "side",
                                                  "black",
                                                  "beech",
                                                  "aakhir",
                                                  "shuru",
                                                  "\u092C\u0940\u091A",
                                                  "\u0906\u0916\u093F\u0930",
                                                  "\u0936\u0941\u0930\u0942",
                                                  "\u0907\u0938",
                                                  "\u0907\u0938\u0947",
                                                  "\u0907\u0938\u0915\u094B",
                                                  "\u092F\u0939\u093E\u0901",
                                                  "\u0935\u0940\u0921\u093F\u092F\u094B",
                                                  "\u092B\u094D\u0930\u0947\u092E",
                                                  "\u092C\u0948\u0915\u0917\u094D\u0930\u093E\u0909\u0902\u0921"};
    const std::string p = prepare_text(phrase);
    if (std::ranges::any_of(wholes, [&](std::string_view w) { return has_word(p, fold_text(w)); })) return true;
    return std::ranges::any_of(base::split_white_space(p), [](std::string_view w) {
        return number_word_value(w).has_value() || std::ranges::any_of(w, [](char c) { return c >= '0' && c <= '9'; });
    });
}

// A clause's words end at a sentence's sign or before a word that joins a second clause.
bool ends_a_clause(std::string_view token) { return token.find_first_of(",.;!?") != std::string_view::npos; }
bool joins_clauses(std::string_view token) {
    static constexpr std::string_view joiners[] = {"and", "then", "aur", "phir", "\u0914\u0930", "\u092B\u093F\u0930"};
    return is_one_of(token, joiners);
}

// Where each word of the request stands that is the request's own, not part of a text it gives in quotes or after a
// colon.
std::vector<std::pair<std::size_t, std::size_t>> own_word_spans(std::string_view request) {
    const std::size_t given = without_given_words(request).size();
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    bool quoted = false;
    for (std::size_t at = 0; at < request.size();) {
        const std::size_t begin = request.find_first_not_of(" \t\n", at);
        if (begin == std::string_view::npos) break;
        const std::size_t end = std::min(request.find_first_of(" \t\n", begin), request.size());
        at = end;
        const std::string_view token = request.substr(begin, end - begin);
        const bool opens = token.front() == '"' || token.front() == '\'';
        const bool closes = token.size() > 1 && (token.back() == '"' || token.back() == '\'');
        if (opens) quoted = !closes;
        else if (quoted && closes) {
            quoted = false;
            continue;
        }
        if (quoted || opens || begin >= given) continue;
        spans.emplace_back(begin, end);
    }
    return spans;
}

TypedReading read_acting_or_not(std::string_view request);

bool acts(const TypedReading& reading);

// A word another word of the request says again ("teesri clip nahi chahiye, hata do": not wanted, and taken away) is
// read all the same: its own clause, read alone, acts, and without the word it does not act alike.
using WordSpans = std::span<const std::pair<std::size_t, std::size_t>>;

// The request's words a to b, as typed.
std::string_view words_of(std::string_view request, WordSpans spans, std::size_t a, std::size_t b) {
    return request.substr(spans[a].first, spans[b].second - spans[a].first);
}

// The first and the last word of the clause word i stands in.
std::pair<std::size_t, std::size_t> clause_around(std::string_view request, WordSpans spans, std::size_t i) {
    const auto token = [&](std::size_t k) { return words_of(request, spans, k, k); };
    std::size_t from = i, to = i;
    while (from > 0 && !ends_a_clause(token(from - 1)) && !joins_clauses(token(from - 1))) --from;
    while (!ends_a_clause(token(to)) && to + 1 < spans.size() && !joins_clauses(token(to + 1))) ++to;
    return {from, to};
}

bool read_in_its_clause(std::string_view request, WordSpans spans, std::size_t i, bool in_from) {
    const auto [from, to] = clause_around(request, spans, i);
    if (from == 0 && to + 1 == spans.size()) return false;
    // A clause read alone ends without the sign that ended it in the request.
    const auto unsigned_text = [](std::string text) {
        if (!text.empty() && std::string_view(",.;!?").find(text.back()) != std::string_view::npos) text.pop_back();
        return text;
    };
    const std::size_t word_end = in_from ? i + 1 : i;
    const std::string clause = unsigned_text(std::string(words_of(request, spans, from, to)));
    const std::string without =
        unsigned_text((i > from ? std::string(words_of(request, spans, from, i - 1)) + " " : std::string()) +
                      (word_end < to ? std::string(words_of(request, spans, word_end + 1, to)) : std::string()));
    const TypedReading alone = read_acting_or_not(clause);
    return acts(alone) && !(read_acting_or_not(without) == alone);
}

// "how about a fade at the end", "why not mute the music", "what if we split it here": a suggestion, which asks for
// what follows its head, not a question about the editor or the video. The words after the head (and after the
// "we" or "you" who would do it), as typed; none when the request has no such head.
std::optional<std::string_view> after_a_suggestion_head(std::string_view request) {
    static constexpr std::string_view heads[][3] = {{"how", "about", ""}, {"what", "about", ""}, {"what", "if", ""},
                                                    {"why", "not", ""},   {"why", "dont", "we"}, {"why", "dont", "you"},
                                                    {"why", "dont", "i"}};
    static constexpr std::string_view doers[] = {"we", "you", "i", "u"};
    // The typed words one by one, each as the reading spells it ("Don't" is "dont"), with where it starts.
    std::vector<std::pair<std::string, std::size_t>> words;
    for (std::size_t at = 0; words.size() < 5;) {
        const std::size_t begin = request.find_first_not_of(" \t\n", at);
        if (begin == std::string_view::npos) break;
        const std::size_t end = std::min(request.find_first_of(" \t\n", begin), request.size());
        const std::string spelt = prepare_text(request.substr(begin, end - begin));
        const std::vector<std::string_view> parts = base::split_white_space(spelt);
        words.emplace_back(parts.size() == 1 ? std::string(parts[0]) : std::string(), begin);
        at = end;
    }
    for (const auto& head : heads) {
        const std::size_t n = head[2].empty() ? 2 : 3;
        if (words.size() <= n ||
            !std::ranges::equal(std::span(head, n), words | std::views::take(n) | std::views::keys))
            continue;
        const std::size_t rest = n + (is_one_of(words[n].first, doers) && words.size() > n + 1 ? 1 : 0);
        return request.substr(words[rest].second);
    }
    return std::nullopt;
}

// "why is the music so loud, turn it down", "what is this clip doing here? delete it": a question said before the
// request is talk around it. The words after the question's clause, as typed; none when the request does not open
// with a question word or has one clause only.
std::optional<std::string_view> after_a_question_clause(std::string_view request) {
    // A question here may also ask when or who ("when does the music start? fade it in").
    static constexpr std::string_view when_or_who[] = {"when", "who"};
    if (!opens_with_an_english_question(request) && !opens_with(request, when_or_who)) return std::nullopt;
    const std::vector<std::pair<std::size_t, std::size_t>> spans = own_word_spans(request);
    if (spans.size() < 2) return std::nullopt;
    const auto token = [&](std::size_t k) { return words_of(request, spans, k, k); };
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
        if (ends_a_clause(token(i))) return request.substr(spans[i + 1].first);
    return std::nullopt;
}

// "can we lose clip two? it's blurry", "mute clip 3, it's too loud": a last clause that only says how the thing is,
// said of it by a pronoun after the ask, tells why; the ask, as typed, is all before it. None when the request has
// no such last clause, or when that clause goes on to ask more ("it's too loud so turn it down").
std::optional<std::string_view> ask_before_its_reason(std::string_view request) {
    const std::vector<std::pair<std::size_t, std::size_t>> spans = own_word_spans(request);
    std::size_t last = spans.size();
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
        if (ends_a_clause(words_of(request, spans, i, i))) last = i + 1;
    if (last == spans.size()) return std::nullopt;
    const std::string reason = prepare_text(request.substr(spans[last].first));
    static constexpr std::string_view states[] = {
        " its ",     " it is ",   " it looks ",   " it sounds ", " it seems ",  " it feels ",
        " thats ",   " that is ", " theyre ",     " they are ",  " they look ", " they sound ",
        " this is ", " it was ",  " that looks ", " it goes ",   " it drags "};
    if (std::ranges::none_of(states, [&](std::string_view w) { return reason.starts_with(w); })) return std::nullopt;
    if (chat_rule_words::any(reason, {"so", "and", "then", "also", "but", "please", "can", "could", "make", "just"}))
        return std::nullopt;
    return request.substr(0, spans[last - 1].second);
}

// "go back to how it was", "put it back the way it was": the project as it was is an undo; "bring back what i undid",
// "put it back": what was undone, brought back, a redo. Only words of putting back and of the change itself, so
// "put the music back to normal volume" is read as the music's.
std::optional<ChatAction> change_put_back(std::string_view request) {
    static constexpr std::string_view verbs[] = {"go", "put", "bring", "get", "change", "set", "turn", "make"};
    static constexpr std::string_view as_it_was[] = {"was", "were", "before"};
    static constexpr std::string_view undone[] = {"undid", "undone"};
    static constexpr std::string_view change[] = {"it",   "that", "everything", "things", "to",    "how",
                                                  "the",  "way",  "what",       "i",      "you",   "we",
                                                  "just", "all",  "again",      "back",   "please"};
    static constexpr std::string_view pointing[] = {"it", "that"};
    static constexpr std::string_view bringing[] = {"put", "bring", "get"};
    std::string plain(request);
    for (char& c : plain) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : ' ';
    const std::vector<std::string_view> words = base::split_white_space(plain);
    bool back = false, verb = false, was = false, undid = false;
    for (std::string_view w : words) {
        back = back || w == "back";
        verb = verb || is_one_of(w, verbs);
        was = was || is_one_of(w, as_it_was);
        undid = undid || is_one_of(w, undone);
        if (!is_one_of(w, verbs) && !is_one_of(w, as_it_was) && !is_one_of(w, undone) && !is_one_of(w, change))
            return std::nullopt;
    }
    if (!back || !verb || (was && undid)) return std::nullopt;
    if (was) return ChatAction::Undo;
    if (undid ||
        (words.size() == 3 && is_one_of(words[0], bringing) && is_one_of(words[1], pointing) && words[2] == "back"))
        return ChatAction::Redo;
    return std::nullopt;
}

// "that's wrong, undo it", "hmm no, take that back", "nope undo please": what is said before an undo or a redo, when
// it asks for nothing and asks no question, only tells why the change goes; the undo, as typed, is all after it. It
// must end its own clause or be only words of dismay, so "dont undo that" is never read as an undo.
std::optional<std::string_view> undo_after_its_regret(std::string_view request) {
    static constexpr std::string_view dismay[] = {"no",  "nope", "nah", "hmm",  "hm",       "ugh", "oops",
                                                  "ops", "eh",   "meh", "wait", "actually", "ok",  "okay"};
    const std::vector<std::pair<std::size_t, std::size_t>> spans = own_word_spans(request);
    if (spans.size() < 2 || opens_with_an_english_question(request) || request.find('?') != std::string_view::npos ||
        !chat_rule_words::any(prepare_text(request), {"undo", "redo", "back", "undid", "scratch", "forget", "revert"}))
        return std::nullopt;
    bool only_dismay = true;
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
        const std::string_view word = words_of(request, spans, i, i);
        std::string bare = prepare_text(word);
        std::erase(bare, ' ');
        only_dismay = only_dismay && is_one_of(bare, dismay);
        if (!ends_a_clause(word) && !only_dismay) continue;
        const std::string_view after = request.substr(spans[i + 1].first);
        const TypedReading undone = read_typed_request(after);
        const auto* steps = std::get_if<StepsReading>(&undone);
        if (steps == nullptr || steps->steps.empty() || !std::ranges::all_of(steps->steps, [](const ChatStep& s) {
                return s.a == ChatAction::Undo || s.a == ChatAction::Redo;
            }))
            continue;
        if (acts(read_typed_request(request.substr(0, spans[i].second)))) return std::nullopt;
        return after;
    }
    return std::nullopt;
}

// "बिना आवाज़ के": Hindi's "without" governs the words up to the postposition that closes its frame, and the frame is
// read only if the request without all of it reads otherwise. The last word of the frame of word i, or i.
std::size_t end_of_frame(std::string_view request, WordSpans spans, std::size_t i) {
    static constexpr std::string_view closers[] = {"ke",
                                                   "ka",
                                                   "ki",
                                                   "wala",
                                                   "wali",
                                                   "wale",
                                                   "\u0915\u0947",
                                                   "\u0915\u093E",
                                                   "\u0915\u0940",
                                                   "\u0935\u093E\u0932\u093E",
                                                   "\u0935\u093E\u0932\u0940",
                                                   "\u0935\u093E\u0932\u0947"};
    for (std::size_t k = i + 2; k < spans.size() && k <= i + 3; ++k)
        if (is_one_of(words_of(request, spans, k, k), closers)) return k;
    return i;
}

bool acts(const TypedReading& reading) {
    return std::holds_alternative<StepsReading>(reading) || std::holds_alternative<LengthChange>(reading) ||
           std::holds_alternative<RangedEdit>(reading);
}

// An English request to open the templates with no word beside the asking ones ("show me some templates",
// "open the template gallery"): any other word is a topic to look for.
bool template_words_name_no_topic(std::string_view prepared) {
    static constexpr std::string_view asking[] = {
        "template",  "templates", "templet", "templets",   "gallery", "list",      "open",    "show",     "browse",
        "find",      "look",      "looking", "search",     "see",     "view",      "check",   "pull",     "up",
        "bring",     "give",      "get",     "let",        "lets",    "let's",     "me",      "us",       "i",
        "i'd",       "want",      "wanna",   "would",      "like",    "to",        "can",     "could",    "you",
        "do",        "have",      "are",     "there",      "any",     "some",      "all",     "the",      "a",
        "an",        "your",      "my",      "of",         "for",     "through",   "at",      "please",   "pls",
        "plz",       "ready",     "made",    "ready-made", "premade", "available", "now",     "thanks",   "quickly",
        "quick",     "just",      "again",   "what",       "which",   "is",        "it",      "here",     "need",
        "try",       "pick",      "choose",  "from",       "one",     "ones",      "few",     "new",      "more",
        "other",     "different", "cool",    "nice",       "good",    "best",      "free",    "option",   "options",
        "library",   "menu",      "panel",   "page",       "tab",     "window",    "section", "video",    "videos",
        "clip",      "this",      "hey",     "so",         "and",     "or",        "u",       "ur",       "yo",
        "we",        "go",        "start",   "options",    "use",     "apply",     "using",   "make",     "create",
        "something", "kind",      "kinds",   "type",       "types",   "sort",      "pre",     "app",      "editor",
        "in",        "on",        "with",    "got",        "offer",   "built",     "builtin", "built-in", "one"};
    return std::ranges::all_of(base::split_white_space(prepared),
                               [](std::string_view w) { return std::ranges::find(asking, w) != std::end(asking); });
}

bool only_selects(const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    return read != nullptr && !read->steps.empty() &&
           std::ranges::all_of(read->steps, [](const ChatStep& s) { return s.a == ChatAction::Select; });
}

bool holds_step_of(const TypedReading& reading, std::initializer_list<ChatAction> actions) {
    const auto* read = std::get_if<StepsReading>(&reading);
    return read != nullptr && std::ranges::any_of(read->steps, [&](const ChatStep& s) {
               return std::ranges::find(actions, s.a) != actions.end();
           });
}

// A clip, a part or a moment told by what it shows or what happens in it ("the clip with the sunset", "the part where
// i cough", "the bit when she laughs"): no reader knows what a clip shows. A thing of the editor after "with" ("the
// clip with the title", "this one with a fade") is no such telling.
bool told_by_what_it_holds(std::string_view link, std::string_view next, std::span<const std::string_view> words,
                           std::size_t at) {
    if (chat_rule_words::is_one(link, {"where", "when"}))
        return chat_rule_words::is_one(next, {"i", "we", "you", "he", "she", "they", "the", "my", "a", "everyone",
                                              "someone", "people", "it", "its", "there"});
    if (link != "with" || !chat_rule_words::is_one(next, {"the", "a", "an", "my", "some", "that", "those"}) ||
        at + 1 >= words.size())
        return false;
    static constexpr std::string_view editor_things[] = {
        "music",   "song",      "tune",     "audio",     "sound",   "voice",   "voiceover", "narration",  "title",
        "text",    "caption",   "captions", "subtitles", "fade",    "fades",   "crossfade", "transition", "effect",
        "filter",  "look",      "zoom",     "speed",     "volume",  "marker",  "freeze",    "blur",       "logo",
        "sticker", "watermark", "playhead", "colour",    "color",   "words",   "same",      "other",      "rest",
        "highest", "lowest",    "loudest",  "quietest",  "longest", "shortest"};
    return std::ranges::find(editor_things, words[at + 1]) == std::end(editor_things) &&
           !number_word_value(words[at + 1]) &&
           !std::ranges::any_of(words[at + 1], [](char c) { return c >= '0' && c <= '9'; });
}

// Steps that change the whole of each clip they are on, the look, the sound or the speed of all of it: said of a part,
// they would change what was not asked. Steps put at an edge or a moment are not among them.
bool changes_all_of_a_clip(const TypedReading& reading) {
    static constexpr ChatAction whole[] = {
        ChatAction::Speed,      ChatAction::Reverse,     ChatAction::Rewind,     ChatAction::Volume,
        ChatAction::Mute,       ChatAction::Set,         ChatAction::Look,       ChatAction::Effect,
        ChatAction::AutoColour, ChatAction::Steady,      ChatAction::FaceBlur,   ChatAction::BlurBackground,
        ChatAction::Cinematic,  ChatAction::Flip,        ChatAction::VoiceClean, ChatAction::Loudness,
        ChatAction::Delete,     ChatAction::GreenScreen, ChatAction::Silences,   ChatAction::Fillers};
    const auto* read = std::get_if<StepsReading>(&reading);
    return read != nullptr && !read->steps.empty() && std::ranges::all_of(read->steps, [](const ChatStep& s) {
               return std::ranges::find(whole, s.a) != std::end(whole);
           });
}

// "the end of the video", "the left side of clip 2", "the bit after the intro": a part of a thing told by where it
// is in the thing, or by what comes around it. The picture's own places ("the top of the screen") are a place, no
// part of a clip.
bool names_a_part_of_a_thing(std::span<const std::string_view> w) {
    static constexpr std::string_view parts[] = {"end",  "ending", "start",   "beginning", "half",
                                                 "bit",  "part",   "section", "portion",   "corner",
                                                 "side", "top",    "bottom",  "edge",      "edges"};
    static constexpr std::string_view pieces[] = {"bit", "part", "section", "portion"};
    for (std::size_t i = 1; i + 2 < w.size(); ++i) {
        if (!is_one_of(w[i], parts)) continue;
        if (w[i + 1] == "of") {
            const auto after = w.subspan(i + 2, std::min<std::size_t>(2, w.size() - i - 2));
            const bool picture = std::ranges::any_of(after, [](std::string_view x) {
                return chat_rule_words::is_one(x, {"screen", "frame", "picture"});
            });
            // "half of its volume" is a share of a level, no part of the thing.
            const bool level = w[i] == "half" && std::ranges::any_of(after, [](std::string_view x) {
                                   return chat_rule_words::is_one(x, {"volume", "loudness", "speed", "level", "pace"});
                               });
            if (!picture && !level) return true;
        }
        if (is_one_of(w[i], pieces) &&
            chat_rule_words::is_one(w[i + 1], {"after", "before", "where", "when", "between"}))
            return true;
    }
    return false;
}

// Words that put an English request's step on a part of a thing or on clips of a kind no reader picks: a time
// while something else happens ("mute the music during the intro"), the middle of a thing rather than of the
// picture ("speed up the middle of the clip"), clips told by what they hold ("mute the clips that have talking").
bool asks_of_a_part_or_a_kind(std::string_view p, const TypedReading& reading) {
    if (chat_rule_words::any(p, {"during", "while", "whenever"})) return true;
    const auto* read = std::get_if<StepsReading>(&reading);
    const bool at_a_place = read != nullptr && std::ranges::all_of(read->steps, [](const ChatStep& s) {
                                return s.a == ChatAction::Split || s.a == ChatAction::SplitAt ||
                                       s.a == ChatAction::ZoomHere || s.a == ChatAction::Text ||
                                       s.a == ChatAction::Shape || s.a == ChatAction::Marker || s.a == ChatAction::GoTo;
                            });
    if (!at_a_place &&
        chat_rule_words::any(p, {"middle of", "halfway through", "half way through", "midway through"}) &&
        !chat_rule_words::any(p, {"screen", "frame", "picture"}))
        return true;
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (changes_all_of_a_clip(reading) && names_a_part_of_a_thing(words)) return true;
    // A time moved rather than a thing changed ("make the captions appear later").
    if (chat_rule_words::any(p, {"later", "earlier", "sooner", "delay", "delayed"})) return true;
    // "the blurry clips": clips told by a word after "the" that is no count, place or pointer.
    static constexpr std::string_view pointers[] = {
        "the",  "these", "those", "all",   "both",      "my",     "your",  "our",      "its",   "other",
        "some", "any",   "every", "each",  "selected",  "chosen", "video", "audio",    "music", "sound",
        "main", "next",  "last",  "first", "remaining", "rest",   "few",   "many",     "more",  "of",
        "two",  "three", "four",  "2",     "3",         "4",      "final", "previous", "short", "long"};
    for (std::size_t i = 2; i < words.size(); ++i)
        if (chat_rule_words::is_one(words[i], {"clips", "shots", "scenes"}) &&
            chat_rule_words::is_one(words[i - 2], {"the", "my", "these", "those", "your", "all"}) &&
            std::ranges::find(pointers, words[i - 1]) == std::end(pointers) && !clip_place_word(words[i - 1]) &&
            !number_word_value(words[i - 1]))
            return true;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (!chat_rule_words::is_one(words[i],
                                     {"clip", "clips", "shot", "shots", "scene", "scenes", "part", "parts"}) &&
            !(chat_rule_words::is_one(words[i], {"bit", "bits", "moment", "one"}) && i + 2 < words.size() &&
              told_by_what_it_holds(words[i + 1], words[i + 2], words, i + 2)))
            continue;
        if (chat_rule_words::is_one(words[i + 1], {"that", "which", "who"})) return true;
        if (i + 2 < words.size() && told_by_what_it_holds(words[i + 1], words[i + 2], words, i + 2)) return true;
        // "clips shorter than 2 seconds": clips told by a measure of theirs.
        if (i + 2 < words.size() &&
            chat_rule_words::is_one(words[i + 1], {"shorter", "longer", "less", "more", "quieter", "louder"}) &&
            words[i + 2] == "than")
            return true;
    }
    return false;
}

// A speed asked of the editor's own work or of another step rather than of a clip: "speed up the export", "the
// preview is laggy, speed it up", "speed up the transition", "reverse the transition".
bool speeds_what_is_no_clip(std::string_view p, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr || read->steps.size() != 1) return false;
    return chat_rule_words::any(
               p, {"speed", "faster", "slower", "quicker", "slow down", "hurry", "reverse", "backwards"}) &&
           chat_rule_words::any(p, {"export", "exporting", "render", "rendering", "preview", "playback", "app",
                                    "editor", "program", "timeline", "transition", "transitions", "animation",
                                    "animations", "upload", "loading", "computer", "laptop"});
}

// A copy of a clip's look or settings, a copy put onto another clip, or "duplicate" naming a clip that is taken
// away: the duplicate step copies the clip itself, next to it ("copy the look of clip 1 onto clip 2", "copy the
// title to the last clip", "remove the duplicate clip").
bool copies_onto_another(std::string_view p, const TypedReading& reading) {
    return holds_step_of(reading, {ChatAction::Duplicate}) &&
           chat_rule_words::any(
               p, {"look",    "colour",   "colours", "color",      "colors", "style",   "effect", "effects",
                   "filter",  "settings", "grade",   "grading",    "onto",   "into",    "to the", "to clip",
                   "over to", "remove",   "delete",  "get rid of", "erase",  "take out"});
}

// A step of the picture asked of a sound, which has none ("brighter music please", "make the voiceover black and
// white"): a setting of how a clip plays is a sound's too.
bool looks_of_a_sound(const TypedReading& reading, const ClipReference& named) {
    if (named.kind != ClipReference::Kind::Role || (named.role != ClipRole::Music && named.role != ClipRole::VoiceOver))
        return false;
    const auto* read = std::get_if<StepsReading>(&reading);
    return read != nullptr && std::ranges::any_of(read->steps, [](const ChatStep& s) {
               if (s.a == ChatAction::Set)
                   return !chat_rule_words::is_one(set_step_setting(s), {"volume", "speed", "fade-in-seconds",
                                                                         "fade-out-seconds", "voice-strength"});
               return s.a == ChatAction::Look || s.a == ChatAction::Effect || s.a == ChatAction::Flip ||
                      s.a == ChatAction::ZoomHere || s.a == ChatAction::Movement || s.a == ChatAction::Cinematic ||
                      s.a == ChatAction::AutoColour || s.a == ChatAction::Fit;
           });
}

// An English request that tells of an edit rather than asks for it: a thought or a plan ("i might delete the last
// clip later", "i'm thinking about muting the music") or what someone else said ("my friend said to speed it up").
bool tells_of_an_edit(std::string_view p) {
    static constexpr std::string_view thoughts[] = {
        " i might ",        " i may ",         " i could ",       " maybe i ",
        " i was thinking ", " i m thinking ",  " i'm thinking ",  " im thinking ",
        " i am thinking ",  " i plan to ",     " i m planning ",  " i'm planning ",
        " i am planning ",  " i'll probably ", " i ll probably ", " i will probably "};
    if (std::ranges::any_of(thoughts, [&](std::string_view t) { return p.starts_with(t); })) return true;
    return chat_rule_words::any(p, {"said to", "told me to", "wants me to", "asked me to", "said i should",
                                    "says i should", "told me i should"});
}

// An English question whether something is so ("is this a podcast", "does this video need captions?"), or a
// sentence about a step's own thing ("the export is stuck", "the captions are wrong"): the step's word names what is
// spoken of, not what to do.
bool speaks_of_a_step(std::string_view p, const TypedReading& reading) {
    static constexpr std::string_view asks_whether[] = {" is ", " are ", " was ", " were ", " does ", " did ", " has "};
    if (std::ranges::any_of(asks_whether, [&](std::string_view w) { return p.starts_with(w); }) &&
        !p.starts_with(" is it possible ") && !p.starts_with(" is there "))
        return true;
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr) return false;
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (!chat_rule_words::is_one(words[i - 1], {"the", "my", "this", "that", "your"}) ||
            !chat_rule_words::is_one(
                words[i + 1], {"is", "are", "was", "were", "isn't", "isnt", "keeps", "won't", "wont", "doesn't",
                               "doesnt", "didn't", "didnt", "failed", "crashed", "froze", "looks", "seems", "sounds"}))
            continue;
        const std::string_view w = words[i];
        if (std::ranges::any_of(read->steps, [&](const ChatStep& s) {
                const std::string_view name = chat_action_name(s.a);
                return w == name || (w.size() == name.size() + 1 && w.starts_with(name) && w.back() == 's');
            }))
            return true;
    }
    return false;
}

// A thing measured against another thing rather than a number ("make the music louder than the voice"), a step
// made to fit another thing ("speed up the video to fit the song"), a word or a letter of the title or the captions
// ("change the word pasta in the title to pizza"): what no step gives, said around a step's words.
bool measures_against_another(std::string_view p, bool text_thing) {
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
        // Said of how things are ("the music is louder than my voice") it is a complaint the readers turn around.
        if (words[i + 1] == "than" && words[i].size() > 2 && words[i].ends_with("er") &&
            !(i > 0 && chat_rule_words::is_one(words[i - 1], {"is", "are", "was", "were", "its", "thats"})) &&
            !number_word_value(words[i + 2]) &&
            !std::ranges::any_of(words[i + 2], [](char c) { return c >= '0' && c <= '9'; }) &&
            !chat_rule_words::is_one(words[i + 2], {"before", "now", "normal", "usual", "it", "that", "this", "a"}))
            return true;
    // "as fast as clip 3", "as loud as the music": a measure taken from another thing, which no step reads. "as loud
    // as possible", "as fast as before" are the step's own measure.
    for (std::size_t i = 0; i + 3 < words.size(); ++i)
        if (words[i] == "as" && words[i + 2] == "as" && words[i + 1] != "well" &&
            chat_rule_words::is_one(words[i + 3], {"the", "my", "clip", "clips", "that", "this", "those", "your", "his",
                                                   "her", "their", "our"}) &&
            !(i + 4 < words.size() &&
              chat_rule_words::is_one(words[i + 4], {"original", "usual", "normal", "start", "beginning", "possible"})))
            return true;
    for (std::size_t i = 1; i + 2 < words.size(); ++i)
        if (chat_rule_words::is_one(words[i], {"fit", "match"}) && words[i - 1] == "to" &&
            chat_rule_words::is_one(words[i + 1], {"the", "my"}) &&
            chat_rule_words::is_one(words[i + 2], {"song", "music", "voice", "voiceover", "beat", "beats", "audio",
                                                   "length", "narration", "title"}))
            return true;
    return text_thing && chat_rule_words::any(p, {"the word", "the letter", "the letters", "first letter",
                                                  "last letter", "first word", "last word"});
}

// "make clip 1 the same speed as clip 4", "make the music match the beat of the video", "loop the last clip until
// the music ends", "mute it if it is too loud": a measure, a fit, an end or a condition taken from another thing,
// which no step reads. "the same as before"
// and "until the end" are the step's own.
bool takes_its_measure_from_another(std::string_view p) {
    const std::vector<std::string_view> words = base::split_white_space(p);
    const auto a_thing_after = [&](std::size_t i) {
        return i < words.size() &&
               chat_rule_words::is_one(
                   words[i], {"the", "my", "clip", "clips", "that", "this", "those", "your", "his", "her", "their",
                              "our", "you", "i", "we", "it", "they", "she", "he"}) &&
               !(i + 1 < words.size() && !chat_rule_words::is_one(words[i], {"clip", "clips"}) &&
                 (chat_rule_words::is_one(words[i + 1], {"original", "usual", "normal", "start", "beginning", "end",
                                                         "playhead", "middle", "first", "last"}) ||
                  number_word_value(words[i + 1]) ||
                  std::ranges::any_of(words[i + 1], [](char c) { return c >= '0' && c <= '9'; })));
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "same" && ((i + 1 < words.size() && words[i + 1] == "as" && a_thing_after(i + 2)) ||
                                   (i + 2 < words.size() && words[i + 2] == "as" && a_thing_after(i + 3))))
            return true;
        if (chat_rule_words::is_one(words[i], {"until", "till", "til"}) && a_thing_after(i + 1)) return true;
        // "slow down clip 2 if it is shorter than five seconds", "if the music is too loud turn it down": a step on a
        // condition of how a thing is, its copula after the thing's name. The listener's own ("if you can") is
        // politeness.
        if (chat_rule_words::is_one(words[i], {"if", "unless"}) && a_thing_after(i + 1) &&
            !chat_rule_words::is_one(words[i + 1], {"you", "u"}))
            for (std::size_t k = i + 2; k < words.size() && k <= i + 4; ++k)
                if (chat_rule_words::is_one(
                        words[k], {"is", "its", "isnt", "are", "has", "gets", "looks", "sounds", "seems", "feels"}))
                    return true;
        // A sound or a text made to fit another thing; the cuts made to fit the music are the beat cut's.
        if (i > 0 && chat_rule_words::is_one(words[i], {"match", "matches", "fit", "fits", "sync"}) &&
            chat_rule_words::is_one(words[i - 1], {"music", "song", "audio", "voice", "voiceover", "narration", "title",
                                                   "captions", "subtitles"}))
            return true;
    }
    return false;
}

// "lower the pitch of my voice", "turn up the bass", "make the colours louder": a quality of a sound other than its
// loudness, or a quality of the picture, is no sound step's to change.
bool changes_what_a_sound_step_does_not(std::string_view p, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr || !std::ranges::all_of(read->steps, [](const ChatStep& s) {
            return s.a == ChatAction::Volume || s.a == ChatAction::Mute || s.a == ChatAction::Loudness ||
                   s.a == ChatAction::FadeIn || s.a == ChatAction::FadeOut;
        }))
        return false;
    // A fade of the colours is their saturation, not the clip's fade.
    if (chat_rule_words::any(p, {"colours", "colors", "colour", "color", "brightness", "contrast", "saturation"}))
        return true;
    return !holds_step_of(reading, {ChatAction::FadeIn, ChatAction::FadeOut}) &&
           chat_rule_words::any(p, {"pitch", "bass", "treble", "echo", "reverb"});
}

// Steps of the picture asked of a sound, of a region of the frame or of the clips' order: "add rain sounds" (the
// rain effect has no sound), "make only the faces warmer", "add a mirror effect only to the top half" (a look or an
// effect covers the whole frame), "flip the order of clip 2 and clip 3" (a flip turns the picture). No step does
// what is asked, so the writer has it.
bool asks_a_picture_step_of_what_it_has_not(std::string_view p, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    const auto picture = [](const ChatStep& s) {
        return s.a == ChatAction::Effect || s.a == ChatAction::Look || s.a == ChatAction::Transition ||
               s.a == ChatAction::TransitionAll || s.a == ChatAction::Movement || s.a == ChatAction::Set ||
               s.a == ChatAction::AutoColour || s.a == ChatAction::Flip || s.a == ChatAction::Reverse;
    };
    if (read == nullptr || !std::ranges::all_of(read->steps, picture)) return false;
    if (holds_step_of(reading, {ChatAction::Flip, ChatAction::Reverse}) &&
        chat_rule_words::any(p, {"order", "sequence"}))
        return true;
    if (holds_step_of(reading, {ChatAction::Effect, ChatAction::Look, ChatAction::Transition, ChatAction::TransitionAll,
                                ChatAction::Movement}) &&
        chat_rule_words::any(p, {"sound", "sounds", "noise", "noises", "sfx"}))
        return true;
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (chat_rule_words::is_one(words[i], {"only", "just"}))
            for (std::size_t k = i + 1; k < std::min(words.size(), i + 5); ++k)
                if (chat_rule_words::is_one(
                        words[k], {"face", "faces", "side", "sides", "half", "top", "bottom", "corner", "corners",
                                   "background", "sky", "edge", "edges", "person", "people"}))
                    return true;
    return false;
}

// "change the title to something funnier", "trim the title so it says less": words told of, not given, for the
// title; the step would put those very words on it.
bool gives_no_words_of_its_own(std::string_view request, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr || request.find('"') != std::string_view::npos ||
        request.find("\u201c") != std::string_view::npos)
        return false;
    return std::ranges::any_of(read->steps, [](const ChatStep& s) {
        if (s.a != ChatAction::Text || s.s.empty()) return false;
        const std::string said = prepare_text(s.s);
        const std::vector<std::string_view> words = base::split_white_space(said);
        return !words.empty() && chat_rule_words::is_one(words.front(), {"something", "anything", "whatever", "less",
                                                                         "more", "fewer", "shorter", "longer"});
    });
}

// A thing taken away that the step read puts on ("remove the freeze frame", "delete the marker"): no step of the
// request takes anything away, so it would add what was asked to go.
bool adds_what_is_taken_away(std::string_view p, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr || !chat_rule_words::any(p, {"remove", "delete", "get rid of", "take off", "take away",
                                                     "take out", "no more", "erase"}))
        return false;
    const auto puts_on = [](ChatAction a) {
        return a == ChatAction::Freeze || a == ChatAction::Marker || a == ChatAction::Shape ||
               a == ChatAction::Captions || a == ChatAction::Narrate || a == ChatAction::Music ||
               a == ChatAction::Text || a == ChatAction::ZoomHere || a == ChatAction::Movement ||
               a == ChatAction::Effect || a == ChatAction::Look || a == ChatAction::Cinematic ||
               a == ChatAction::Transition || a == ChatAction::TransitionAll || a == ChatAction::Ramp ||
               a == ChatAction::Chapters || a == ChatAction::Infographic || a == ChatAction::Duplicate ||
               a == ChatAction::Flip || a == ChatAction::Reverse;
    };
    return std::ranges::all_of(read->steps, [&](const ChatStep& s) { return puts_on(s.a); });
}

// What a step is done to: a picture (the clips that show one), a sound, or a text (the title, the captions).
enum class ThingKind : std::uint8_t { Picture, Sound, Text };

// The kinds of thing a step takes. A step of the picture takes no sound or text ("make the title black and white",
// "flip the captions"); a step of a text's look takes no sound or picture ("make the music red").
bool takes_a_thing_of_kind(const ChatStep& s, ThingKind kind) {
    switch (s.a) {
    case ChatAction::Look:
    case ChatAction::Effect:
    case ChatAction::Flip:
    case ChatAction::ZoomHere:
    case ChatAction::Movement:
    case ChatAction::Cinematic:
    case ChatAction::AutoColour:
    case ChatAction::Fit:
    case ChatAction::Steady:
    case ChatAction::Reframe:
    case ChatAction::FaceBlur:
    case ChatAction::BlurBackground:
    case ChatAction::GreenScreen: return kind == ThingKind::Picture;
    case ChatAction::TextColour:
    case ChatAction::TextStyle:
    case ChatAction::TextAnimation:
    case ChatAction::TextAnimationOut:
    case ChatAction::CaptionAnimation:
    case ChatAction::CaptionStyle: return kind == ThingKind::Text;
    case ChatAction::Set: {
        const std::string_view setting = set_step_setting(s);
        if (setting.starts_with("text-")) return kind == ThingKind::Text;
        if (chat_rule_words::is_one(setting,
                                    {"volume", "speed", "fade-in-seconds", "fade-out-seconds", "voice-strength"}))
            return kind != ThingKind::Text;
        // A text is drawn, so its light and colour may be set; it is not turned as a picture is.
        return kind == ThingKind::Picture || (kind == ThingKind::Text && setting != "rotation");
    }
    default: return true;
    }
}

// The kind of the thing a request names by its role; none for a clip, which may be any.
std::optional<ThingKind> kind_named(const ClipReference& named) {
    if (named.kind != ClipReference::Kind::Role) return std::nullopt;
    switch (named.role) {
    case ClipRole::Title:
    case ClipRole::Captions: return ThingKind::Text;
    case ClipRole::Music:
    case ClipRole::VoiceOver: return ThingKind::Sound;
    default: return std::nullopt;
    }
}

// An animation is how a text comes on or goes off: one named by a verb of the picture ("blur", "zoom"), read from
// that verb said of the text alone ("blur the title", "zoom in on the captions"), is what the verb does to the text,
// which no animation is.
bool animates_without_an_entrance(std::string_view p, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr || std::ranges::none_of(read->steps, [](const ChatStep& s) {
            return (s.a == ChatAction::TextAnimation || s.a == ChatAction::TextAnimationOut ||
                    s.a == ChatAction::CaptionAnimation) &&
                   std::ranges::any_of(
                       std::initializer_list<std::string_view>{"blur", "zoom", "spin", "rotate", "shake"},
                       [&](std::string_view verb) { return s.s.starts_with(verb); });
        }))
        return false;
    std::string said(p);
    for (std::string_view onto : {" in on ", " into ", " in to "})
        for (std::size_t at = said.find(onto); at != std::string::npos; at = said.find(onto))
            said.replace(at, onto.size(), " on ");
    return !chat_rule_words::any(
        said, {"in",      "out",        "animate",    "animated", "animation", "animations", "entrance", "exit",
               "appear",  "appears",    "enter",      "enters",   "come",      "comes",      "leave",    "leaves",
               "leaving", "disappear",  "disappears", "pop",      "pops",      "bounce",     "bounces",  "slide",
               "slides",  "typewriter", "type",       "types",    "typing",    "wipe",       "wipes",    "drop",
               "drops",   "fly",        "flies",      "start",    "end",       "away",       "off"});
}

// The step that puts a thing on, read from its noun ("add captions", "put some music on"), with a verb of another
// step said of that thing ("rotate the captions", "put a vintage filter on the music", "make the captions go by
// slower"): with the thing said as "it", the rest reads as another step, which the put-on step does not carry.
bool another_step_said_of_what_it_puts_on(std::string_view p, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr || read->steps.size() != 1) return false;
    const ChatAction a = read->steps[0].a;
    static constexpr std::string_view caption_nouns[] = {"captions", "caption", "subtitles", "subtitle", "subs"};
    static constexpr std::string_view music_nouns[] = {"music", "song", "songs", "tune", "soundtrack"};
    std::span<const std::string_view> nouns;
    if (a == ChatAction::Captions) nouns = caption_nouns;
    else if (a == ChatAction::Music) nouns = music_nouns;
    else return false;
    std::string as_it = " ";
    bool said = false;
    for (std::string_view w : base::split_white_space(p)) {
        if (std::ranges::find(nouns, w) != nouns.end()) {
            // An article or a word of amount before the noun is the noun's ("the music", "some music").
            for (std::string_view article : {"the ", "some ", "a ", "my ", "any ", "background ", "auto "})
                if (as_it.ends_with(" " + std::string(article))) as_it.resize(as_it.size() - article.size());
            as_it.append("it ");
            said = true;
        } else {
            as_it.append(w).append(" ");
        }
    }
    if (!said) return false;
    const TypedReading other = read_acting_or_not(as_it);
    const auto* steps = std::get_if<StepsReading>(&other);
    return steps != nullptr &&
           std::ranges::none_of(steps->steps, [&](const ChatStep& s) { return s.a == a || s.a == ChatAction::Select; });
}

// Details the step cannot carry: a split into things that are no parts of a clip ("split the title into two lines",
// "split the music into two songs"), a copy put at another place ("repeat the title at the end"), words given to the
// captions, which are made from what is said ("caption this: best day ever"), captions made of the title, music
// from a place the editor does not reach ("add music from my phone").
bool carries_what_the_step_cannot(std::string_view request, std::string_view p, const TypedReading& reading,
                                  const ClipReference& named) {
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (holds_step_of(reading, {ChatAction::Split}))
        for (std::size_t i = 0; i + 2 < words.size(); ++i)
            if (chat_rule_words::is_one(words[i], {"into", "in"}) &&
                (chat_rule_words::is_one(words[i + 1], {"a", "two", "three", "four", "five", "six", "several",
                                                        "multiple", "many", "separate"}) ||
                 std::ranges::all_of(words[i + 1], [](char c) { return c >= '0' && c <= '9'; })) &&
                words[i + 2].size() > 2 && words[i + 2].ends_with('s') &&
                !chat_rule_words::is_one(words[i + 2], {"parts", "pieces", "halves", "clips", "bits", "sections",
                                                        "segments", "shots", "scenes", "half", "part", "piece"}))
                return true;
    // A text's look is of the text wherever it stands; a place said with it asks to move it too.
    if (holds_step_of(reading, {ChatAction::TextStyle, ChatAction::TextColour}) &&
        chat_rule_words::any(p, {"at the top", "at the bottom", "on the left", "on the right", "in the corner",
                                 "to the left", "to the right", "in the middle", "in the center", "in the centre"}))
        return true;
    if (holds_step_of(reading, {ChatAction::Duplicate}) &&
        chat_rule_words::any(p, {"at the end", "at the start", "at the beginning", "to the end", "to the start",
                                 "after the", "before the"}))
        return true;
    if (holds_step_of(reading, {ChatAction::Captions}) &&
        (without_given_words(request).size() != request.size() ||
         (named.kind == ClipReference::Kind::Role && named.role == ClipRole::Title)))
        return true;
    if (holds_step_of(reading, {ChatAction::Music}))
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "from" && !number_word_value(words[i + 1]) &&
                !std::ranges::any_of(words[i + 1], [](char c) { return c >= '0' && c <= '9'; }) &&
                !chat_rule_words::is_one(words[i + 1], {"here", "now", "the", "this", "start", "beginning"}))
                return true;
    return false;
}

// "zoom in on my face", "zoom in on the dog": a zoom onto a thing the picture shows, which no zoom finds (it goes to a
// place of the frame or the middle). A place, a clip or a pointer after "on" is what the zoom takes.
bool zooms_onto_a_thing_in_the_picture(std::string_view p, const TypedReading& reading) {
    if (!holds_step_of(reading, {ChatAction::Movement, ChatAction::ZoomHere})) return false;
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 0; i + 3 < words.size(); ++i) {
        if (!chat_rule_words::is_one(words[i], {"zoom", "zooms", "zooming", "push"})) continue;
        std::size_t at = i + 1;
        if (chat_rule_words::is_one(words[at], {"in", "into"})) ++at;
        if (at + 1 >= words.size() || words[at] != "on" ||
            !chat_rule_words::is_one(words[at + 1], {"the", "my", "his", "her", "their", "our", "your"}))
            continue;
        if (at + 2 >= words.size()) return false;
        const std::string_view thing = words[at + 2];
        return !names_the_whole_or_a_place(thing) && !clip_place_word(thing) && !number_word_value(thing) &&
               !chat_rule_words::is_one(
                   thing, {"clip", "shot", "scene", "part", "piece", "playhead", "speaker", "person", "subject",
                           "action", "same", "whole", "end", "start", "beginning", "centre", "center"});
    }
    return false;
}

// "fade between the two songs": a transition goes between pieces of the picture; between sounds it is no
// transition the step makes.
bool joins_sounds_by_a_transition(std::string_view p, const TypedReading& reading) {
    if (!holds_step_of(reading, {ChatAction::Transition, ChatAction::TransitionAll})) return false;
    const std::size_t between = p.find(" between ");
    return between != std::string_view::npos &&
           chat_rule_words::any(p.substr(between), {"songs", "song", "music", "tracks", "voiceover", "voice",
                                                    "narration", "audio", "sounds"});
}

// "my laptop fans are so loud", "my mic sounds too quiet on calls": how a thing is, said of a thing outside the video
// (the computer, the room), which no step of the video changes. The thing is the words before the sentence's verb.
bool speaks_of_a_thing_outside_the_video(std::string_view p) {
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (words.size() < 3 || !chat_rule_words::is_one(words[0], {"my", "the", "our"})) return false;
    const auto verb = std::ranges::find_if(words, [](std::string_view w) {
        return chat_rule_words::is_one(
            w, {"is", "are", "was", "were", "sounds", "sound", "seems", "seem", "gets", "get", "keeps", "s", "re"});
    });
    if (verb == words.begin() + 1 || verb == words.end()) return false;
    std::string subject = " ";
    for (auto w = words.begin(); w != verb; ++w) subject.append(*w).append(" ");
    if (read_clip_reference(subject).kind != ClipReference::Kind::None) return false;
    static constexpr std::string_view of_the_video[] = {
        "video",      "clip",   "clips",      "audio",      "sound",       "sounds",  "music",     "song",
        "voice",      "voices", "vocals",     "voiceover",  "narration",   "volume",  "track",     "tracks",
        "footage",    "shot",   "shots",      "scene",      "picture",     "image",   "colours",   "colors",
        "colour",     "color",  "lighting",   "light",      "title",       "text",    "captions",  "caption",
        "subtitles",  "words",  "intro",      "ending",     "end",         "start",   "beginning", "part",
        "bit",        "one",    "background", "noise",      "speech",      "talking", "edit",      "cut",
        "cuts",       "pace",   "speed",      "transition", "transitions", "effect",  "effects",   "filter",
        "look",       "frame",  "screen",     "contrast",   "brightness",  "fade",    "me",        "i",
        "everything", "it",     "this",       "that",       "beat",        "bass",    "echo"};
    return std::ranges::none_of(base::split_white_space(subject), [](std::string_view w) {
        return std::ranges::find(of_the_video, w) != std::end(of_the_video);
    });
}

// A step said of a thing of a kind it does not take, or with a detail it cannot carry.
bool step_does_not_take_what_is_named(std::string_view request, std::string_view p, const TypedReading& reading,
                                      const ClipReference& named) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr) return false;
    if (const std::optional<ThingKind> kind = kind_named(named))
        if (std::ranges::any_of(read->steps, [&](const ChatStep& s) { return !takes_a_thing_of_kind(s, *kind); }))
            return true;
    return speaks_of_a_thing_outside_the_video(p) || zooms_onto_a_thing_in_the_picture(p, reading) ||
           joins_sounds_by_a_transition(p, reading) || animates_without_an_entrance(p, reading) ||
           another_step_said_of_what_it_puts_on(p, reading) || carries_what_the_step_cannot(request, p, reading, named);
}

// Steps whose words ask for what the step cannot give: the sound or the playing of a title or the captions, which
// have none ("remove the sound from the title", "make the title quieter", "slow down the title animation"); a fade,
// which sits at a clip's start or end, put in the middle of a thing ("a fade halfway through the song"); the
// templates looked through by a topic, which the gallery the step opens does not filter by ("find a template for a
// birthday"); and in English, a part of a thing, a speed of what is no clip, a copy onto another clip. The step
// would do something else than asked, so the writer has them.
// "the talking part is boring, can you speed it up", "the ending feels abrupt, fade it out": "it" is a part told in a
// clause of its own, in words the clip reader does not read, so the step would land on the selection instead.
bool says_it_of_a_part_told_apart(std::string_view request, const TypedReading& reading) {
    if (!std::holds_alternative<StepsReading>(reading)) return false;
    const std::string lower = base::to_lower(request);
    const std::size_t comma = lower.find_first_of(",.;");
    if (comma == std::string::npos) return false;
    const std::string first = lower.substr(0, comma), second = lower.substr(comma + 1);
    const bool first_acts = std::holds_alternative<StepsReading>(read_acting_or_not(first));
    if (first_acts == std::holds_alternative<StepsReading>(read_acting_or_not(second))) return false;
    const std::string step = prepare_text(first_acts ? first : second),
                      told = prepare_text(first_acts ? second : first);
    const ClipReference::Kind kind = read_clip_reference(told).kind;
    return chat_rule_words::any(step, {"it", "that", "this", "there"}) &&
           (kind == ClipReference::Kind::None || kind == ClipReference::Kind::Unread) &&
           chat_rule_words::any(told,
                                {"part", "bit", "section", "ending", "beginning", "moment", "scene", "shot", "where"});
}

bool asks_what_the_step_cannot_give(std::string_view request, const TypedReading& reading, const ClipReference& named) {
    // The templates looked through by a topic, in Hindi typed in Latin letters as in English ("shaadi ke liye
    // template dikhao"); in Devanagari the gallery opened for a topic stays the reading.
    const std::optional<std::string> hindi = english_form(request);
    const bool devanagari =
        std::ranges::any_of(base::decode_utf8(request), [](char32_t c) { return c >= 0x900 && c <= 0x97F; });
    if (const auto* read = std::get_if<StepsReading>(&reading); read != nullptr && read->steps.size() == 1 &&
                                                                read->steps[0].a == ChatAction::Templates &&
                                                                read->steps[0].s.empty() && !devanagari)
        return !template_words_name_no_topic(hindi ? *hindi : prepare_text(request));
    // Each language's words are read in a request of that language.
    if (hindi) return false;
    const std::string p = prepare_text(request);
    const bool text_thing =
        named.kind == ClipReference::Kind::Role && (named.role == ClipRole::Title || named.role == ClipRole::Captions);
    if (text_thing && holds_step_of(reading, {ChatAction::Mute, ChatAction::Volume, ChatAction::Speed,
                                              ChatAction::Reverse, ChatAction::Freeze}))
        return true;
    if (looks_of_a_sound(reading, named)) return true;
    if (named.kind != ClipReference::Kind::Middle &&
        holds_step_of(reading, {ChatAction::FadeIn, ChatAction::FadeOut}) &&
        chat_rule_words::any(p, {"middle", "halfway", "half way", "midway", "mid way"}))
        return true;
    return asks_of_a_part_or_a_kind(p, reading) || speeds_what_is_no_clip(p, reading) ||
           copies_onto_another(p, reading) || tells_of_an_edit(p) || measures_against_another(p, text_thing) ||
           takes_its_measure_from_another(p) || changes_what_a_sound_step_does_not(p, reading) ||
           asks_a_picture_step_of_what_it_has_not(p, reading) || gives_no_words_of_its_own(request, reading) ||
           speaks_of_a_step(p, reading) || adds_what_is_taken_away(p, reading) ||
           step_does_not_take_what_is_named(request, p, reading, named) ||
           says_it_of_a_part_told_apart(request, reading);
}

// "i don't want this clip", "i don't need the voiceover anymore": an English thing said to be not wanted is the
// thing taken away, read as its delete. With more said of the thing ("i don't want the music to be heard", "... in the
// second clip") it is left to the other readers.
constexpr std::string_view not_wanted_frames[] = {" i dont want ",   " i do not want ", " i dont need ",
                                                  " i do not need ", " dont want ",     " dont need "};

// The words after "i don't want", or none.
std::optional<std::string> said_not_wanted(std::string_view p) {
    const auto frame = std::ranges::find_if(not_wanted_frames, [&](std::string_view f) { return p.starts_with(f); });
    if (frame == std::end(not_wanted_frames)) return std::nullopt;
    return std::string(p.substr(frame->size() - 1));
}

// "fade the music down to a quarter", "fade the title colour to grey": a fade toward a level or a colour that stays is
// no fade in or out, which runs from nothing or to it; the writer has it. "Fade to black" is the fade out.
bool fades_toward_a_level(std::string_view request) {
    if (english_form(request)) return false;
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> w = base::split_white_space(p);
    bool fade = false;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        fade = fade || chat_rule_words::is_one(w[i], {"fade", "fades", "fading", "faded"});
        if (!fade || w[i] != "to") continue;
        std::size_t k = i + 1;
        if (k + 1 < w.size() && chat_rule_words::is_one(w[k], {"a", "an", "one", "about", "around", "like"})) ++k;
        const std::string_view to = w[k];
        if (chat_rule_words::is_one(to, {"quarter", "half", "third", "fifth", "tenth"})) return true;
        const bool number = !to.empty() && std::ranges::all_of(to, [](char c) { return c >= '0' && c <= '9'; });
        if (number && k + 1 < w.size() && chat_rule_words::is_one(w[k + 1], {"percent", "per", "pc", "%"})) return true;
        if (std::ranges::any_of(request_words::colour_words, [&](const request_words::ColourWord& c) {
                return c.name == to && c.name != "black" && c.name != "white";
            }))
            return true;
    }
    return false;
}

// "the music cuts off too early", "the title fades in nicely already": a thing of the video said first, then what it
// does, tells how it plays; a step's verb in it asks nothing.
bool tells_what_a_thing_does(std::string_view request) {
    if (english_form(request)) return false;
    const std::string p = prepare_text(request);
    if (chat_rule_words::any(p, {"please", "pls", "plz", "can you", "could you", "should", "needs", "need", "i want"}))
        return false;
    const std::vector<std::string_view> w = base::split_white_space(p);
    std::size_t i = 0;
    if (i < w.size() && chat_rule_words::is_one(w[i], {"the", "my", "this", "that"})) ++i;
    if (i >= w.size() || !chat_rule_words::is_one(w[i], {"music", "song", "audio", "sound", "title", "captions",
                                                         "subtitles", "voiceover", "narration", "video", "intro"}))
        return false;
    ++i;
    return i + 1 < w.size() &&
           chat_rule_words::is_one(w[i], {"cuts", "fades", "stops", "drops", "speeds", "slows", "freezes", "flips",
                                          "ends", "starts", "plays", "jumps", "lags", "skips", "loops", "shakes"});
}

// "make the sparkles follow my hand", "make the sparkles fall like snow", "add smoke coming out of the pan", "make the
// captions track my face": a thing put on the picture, told to move after or out of something, moves as no step moves
// it; read, the step would put it on still. So does a step over every clip told an exception it has no room for ("a
// transition between every clip except the last").
bool puts_on_what_it_cannot_move_or_leave_out(std::string_view request, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (english_form(request) || read == nullptr) return false;
    const std::string p = prepare_text(request);
    const bool puts_on = std::ranges::any_of(read->steps, [](const ChatStep& s) {
        return s.a == ChatAction::Effect || s.a == ChatAction::AddTrack || s.a == ChatAction::Captions;
    });
    if (puts_on && chat_rule_words::any(
                       p, {"follow", "follows", "following", "track my", "tracks my", "tracking my", "chase", "fall",
                           "falls", "float", "floating", "coming out", "come out", "comes out", "pouring out"}))
        return true;
    return std::ranges::any_of(read->steps, [](const ChatStep& s) { return s.a == ChatAction::TransitionAll; }) &&
           chat_rule_words::any(p, {"except", "but the", "apart from", "other than", "besides", "save the"});
}

// "keep the music", "keep the captions please": a thing said to be kept, with nothing else asked, asks nothing; read as
// the step that puts the thing on, it would add another.
bool keeps_a_thing_alone(std::string_view request, const TypedReading& reading) {
    const auto* read = std::get_if<StepsReading>(&reading);
    if (english_form(request) || read == nullptr || std::ranges::any_of(read->steps, [](const ChatStep& s) {
            return s.a != ChatAction::Music && s.a != ChatAction::Captions && s.a != ChatAction::Narrate;
        }))
        return false;
    const std::string p = prepare_text(request);
    return chat_rule_words::any(p, {"keep", "keeping", "leave", "leaving"}) &&
           !chat_rule_words::any(p, {"add", "put", "make", "generate", "create", "give", "use", "want", "need", "new",
                                     "turn on", "more", "another"});
}

// "i don't want the third clip slowed down", "i don't want the title red": what is not wanted is a deed done to the
// thing or a way it is, which no step undoes by name; read as the step itself, it would do what was not wanted.
bool a_deed_not_wanted(std::string_view request) {
    const std::optional<std::string> rest = said_not_wanted(prepare_text(request));
    return rest && std::ranges::any_of(base::split_white_space(*rest), [](std::string_view w) {
               return (w.size() > 4 && w.ends_with("ed")) || chat_rule_words::is_one(w, {"cut", "sped", "split"});
           });
}

// "i reversed clip 2 yesterday", "the last time i reversed a clip it crashed", "clip 3 main baad mein khud hata dunga",
// "pichhli baar clip ulti ki toh crash ho gaya": a deed of the one asking told as done, or as one they will do
// themselves, in a sentence that asks nothing else. The step's words name what was or will be done by them, not what
// to do now. A second clause may ask ("i muted it by mistake, unmute it"), so only a sentence of one clause is told.
bool tells_a_deed_done_or_to_come(std::string_view request) {
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> w = base::split_white_space(p);
    if (request.find_first_of(",;?!") != std::string_view::npos || std::ranges::any_of(w, [](std::string_view x) {
            return chat_rule_words::is_one(x, {"and", "but", "so", "then", "now", "please", "pls", "can", "could",
                                               "again", "back", "undo", "aur", "par", "phir", "ab", "fir", "lekin"});
        }))
        return false;
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        // English: "i" or "we", then a verb in its past ("reversed", "muted", "cut", "sped").
        const std::string_view v = w[i + 1];
        // Asked ("how do i split", "what if we split it here") the verb is no past.
        if (chat_rule_words::is_one(w[i], {"i", "we"}) &&
            !(i > 0 &&
              chat_rule_words::is_one(w[i - 1], {"do", "can", "could", "should", "would", "shall", "may", "might",
                                                 "will", "if", "where", "how", "when", "what", "why", "which"})) &&
            ((v.size() > 4 && v.ends_with("ed") && v != "need" && v != "needed") ||
             chat_rule_words::is_one(v, {"cut", "split", "sped", "put", "made"})))
            return true;
    }
    // Hindi: the speaker's own future ("hata dunga", "kar lungi", "हटा दूँगा"), or a deed done with what then
    // happened ("ulti ki toh crash ho gaya").
    static constexpr std::string_view mine_to_come[] = {"unga",
                                                        "ungi",
                                                        "oonga",
                                                        "oongi",
                                                        "\u0942\u0901\u0917\u093E",
                                                        "\u0942\u0902\u0917\u093E",
                                                        "\u0942\u0901\u0917\u0940",
                                                        "\u0942\u0902\u0917\u0940",
                                                        "\u090A\u0901\u0917\u093E",
                                                        "\u090A\u0902\u0917\u093E"};
    for (const std::string_view x : w)
        if (x.size() >= 5 && std::ranges::any_of(mine_to_come, [&](std::string_view e) { return x.ends_with(e); }))
            return true;
    for (std::size_t i = 0; i + 2 < w.size(); ++i)
        if (chat_rule_words::is_one(w[i], {"ki", "kiya", "kari", "\u0915\u0940", "\u0915\u093F\u092F\u093E"}) &&
            chat_rule_words::is_one(w[i + 1], {"toh", "to", "\u0924\u094B"}) &&
            std::ranges::any_of(std::span(w).subspan(i + 2), [](std::string_view x) {
                return chat_rule_words::is_one(x, {"gaya", "gayi", "gai", "hua", "hui", "\u0917\u092F\u093E",
                                                   "\u0917\u0908", "\u0917\u092F\u0940", "\u0939\u0941\u0906"});
            }))
            return true;
    return false;
}

// "should there be a transition here?", "in case the music drowns me out, lower it", "the music was louder before you
// touched it": advice asked of a thing ("should", "would" or "will" with a thing after it), a condition put first, or
// how a thing was, said alone, asks no step; the step's words in it would do what was only weighed or recalled.
bool asks_advice_a_condition_or_how_it_was(std::string_view request) {
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> w = base::split_white_space(p);
    if (w.size() < 3) return false;
    if (chat_rule_words::is_one(w[0], {"should", "shall"}) && !chat_rule_words::is_one(w[1], {"you", "u", "ya"}))
        return true;
    // "would love it if ...", "would be great to ...": a wish said so is an ask.
    if (chat_rule_words::is_one(w[0], {"would", "will", "wouldnt"}) &&
        !chat_rule_words::is_one(w[1], {"you", "u", "ya", "it", "its", "like", "love", "appreciate", "prefer", "rather",
                                        "be", "want", "need", "really"}))
        return true;
    if (chat_rule_words::is_one(w[0], {"assuming", "supposing", "provided", "providing"}) ||
        p.starts_with(" in case ") || p.starts_with(" as long as "))
        return true;
    // One clause of how a thing was: "the title used to be bigger". With an ask after it ("the camera was shaky,
    // steady it") the ask is read.
    const bool one_clause = request.find_first_of(",.;!") == std::string_view::npos &&
                            !chat_rule_words::any(p, {"so", "can", "please", "pls", "and", "but"});
    const std::size_t verb = chat_rule_words::is_one(w[0], {"the", "my", "this", "that"}) ? 2 : 1;
    for (std::size_t i = verb; i <= verb + 1 && i < w.size(); ++i)
        if (chat_rule_words::is_one(w[i], {"was", "were", "used"})) return one_clause;
    return false;
}

// "do you think i should speed up clip 2", "is it a good idea to trim the end", "when clip 2 ends, fade the music": an
// opinion asked of a step, or a step put off until a moment told by what happens then, asks no step now; read as the
// step, it would do what was only weighed, or do it at once over the whole clip.
bool asks_an_opinion_or_waits_on_a_moment(std::string_view request) {
    const std::string p = prepare_text(request);
    constexpr std::string_view opinion_heads[] = {" do you think ",         " do u think ",   " you think ",
                                                  " is it a good idea ",    " is it better ", " would it be better ",
                                                  " would it look better ", " i wonder if ",  " i wonder whether "};
    if (std::ranges::any_of(opinion_heads, [&](std::string_view head) { return p.starts_with(head); })) return true;
    const std::vector<std::string_view> w = base::split_white_space(p);
    const std::size_t comma = request.find(',');
    return w.size() >= 4 && comma != std::string_view::npos && comma + 1 < request.size() &&
           (chat_rule_words::is_one(w[0], {"when", "whenever", "once", "until", "till", "unless"}) ||
            p.starts_with(" as soon as "));
}

// "make the captions yellow, the title is fine": a clause telling that a thing is fine as it is asks nothing of it,
// but names it beside the thing asked of; the app points the steps by all the words, and so would change the thing
// said fine. Which one is meant is the writer's to tell.
bool tells_a_thing_fine_beside_an_ask(std::string_view request) {
    std::vector<std::string_view> clauses;
    for (std::size_t start = 0; start <= request.size();) {
        const std::size_t end = std::min(request.find_first_of(",;", start), request.size());
        if (const std::string_view c = base::trim_white_space(request.substr(start, end - start)); !c.empty())
            clauses.push_back(c);
        start = end + 1;
    }
    if (clauses.size() < 2) return false;
    return std::ranges::any_of(clauses, [](std::string_view clause) {
        const std::string p = prepare_text(clause);
        const std::vector<std::string_view> w = base::split_white_space(p);
        for (std::size_t i = 1; i + 1 < w.size() && w.size() <= 7; ++i)
            if (chat_rule_words::is_one(w[i], {"is", "are", "looks", "look", "sounds", "seems"}) &&
                chat_rule_words::is_one(w[i + 1], {"fine", "ok", "okay", "good", "perfect", "great", "alright"}))
                return read_clip_reference(clause).kind != ClipReference::Kind::None;
        return false;
    });
}

// "subtitles nahi chahiye hata do": Hindi says a thing is not wanted, then the verb that takes it away, as often with
// no comma between as with one; the request is read as its two clauses.
std::optional<std::string> unwanted_then_taken_away_parted(std::string_view request) {
    static constexpr std::string_view nots[] = {"nahi", "nahin", "nhi", "nai", "ni"};
    static constexpr std::string_view wanted[] = {"chahiye", "chaiye", "chahie"};
    static constexpr std::string_view again[] = {"use", "usko", "ise", "isko"};
    static constexpr std::string_view removing[] = {"hatao",  "hata",  "htao",    "hatado", "hta",   "delete", "remove",
                                                    "nikalo", "nikal", "nikaalo", "nikaal", "mitao", "mita"};
    const std::vector<std::string_view> w = base::split_white_space(request);
    for (std::size_t i = 1; i + 2 < w.size(); ++i) {
        // Typed as the word alone: with its comma the clauses are already apart.
        if (!is_one_of(w[i], nots) || std::ranges::find(wanted, base::to_lower(w[i + 1])) == std::end(wanted)) continue;
        const std::size_t verb = i + 3 < w.size() && is_one_of(w[i + 2], again) ? i + 3 : i + 2;
        if (!is_one_of(w[verb], removing)) return std::nullopt;
        const std::size_t end = static_cast<std::size_t>(w[i + 1].data() - request.data()) + w[i + 1].size();
        return std::string(request.substr(0, end)) + "," + std::string(request.substr(end));
    }
    return std::nullopt;
}

std::optional<std::string> not_wanted_as_delete(std::string_view request) {
    const std::string p = prepare_text(request);
    // "no music please", "no voiceover": a thing of the project said with "no" and nothing else is not wanted too.
    if (p.starts_with(" no ")) {
        const std::vector<std::string_view> said = base::split_white_space(p);
        const bool only_a_thing =
            said.size() <= 4 && std::ranges::all_of(said.begin() + 1, said.end(), [](std::string_view w) {
                return chat_rule_words::is_one(
                    w, {"music", "song", "soundtrack", "voiceover", "narration", "title", "please", "pls", "thanks"});
            });
        if (!only_a_thing || said.size() < 2 || chat_rule_words::is_one(said[1], {"please", "pls", "thanks"}))
            return std::nullopt;
        return "delete the " + std::string(said[1]);
    }
    std::optional<std::string> said = said_not_wanted(p);
    if (!said || a_deed_not_wanted(request)) return std::nullopt;
    std::string rest = std::move(*said);
    for (std::string_view tail : {" anymore ", " any more ", " at all ", " please ", " pls "})
        if (rest.ends_with(tail)) rest.resize(rest.size() - tail.size() + 1);
    if (rest.starts_with(" any ")) rest = " the " + rest.substr(5);
    if (chat_rule_words::any(rest, {"to", "be", "so", "but", "and", "except", "in", "on", "from", "of", "with", "here",
                                    "there", "now", "it", "that", "this"}) &&
        !chat_rule_words::any(rest, {"this clip", "that clip", "this one", "that one"}))
        return std::nullopt;
    return "delete" + rest;
}

// "don't mute the music, just lower it", "no need to cut the music, just fade it out": a step taken back and another
// asked in its place, in English. The request is the second clause, its "it" the thing of the first; with more than
// a short name of one thing in the first clause, or none, it is left to the other readers.
// "music mat hatao, bas dheere karo", "isko delete mt kro, slow kr do": Hindi takes the step back after its thing and
// verb, and asks the other after a comma or "bas" (just); the other is asked of the same thing, unless it names its
// own.
std::optional<std::string> asked_in_place_of_another_in_hindi(std::string_view request) {
    static constexpr std::string_view nots[] = {"mat", "mt", "nahi", "nhi", "ni"};
    static constexpr std::string_view justs[] = {"bas", "bus", "sirf", "balki", "just", "only", "bs"};
    const std::string p = prepare_text(without_given_words(request));
    const std::vector<std::string_view> w = base::split_white_space(p);
    const auto at_not = std::ranges::find_if(w, [](std::string_view x) { return is_one_of(x, nots); });
    if (at_not == w.begin() || at_not == w.end()) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(at_not - w.begin());
    // The other step starts after the negation's verb, at "bas" or at a comma.
    const std::size_t comma = request.find(',');
    std::size_t other = comma == std::string_view::npos
                            ? w.size()
                            : base::split_white_space(prepare_text(request.substr(0, comma))).size();
    for (std::size_t k = n + 1; k <= n + 3 && k < w.size(); ++k)
        if (is_one_of(w[k], justs)) other = std::min(other, k);
    if (other <= n || other > n + 3 || other >= w.size()) return std::nullopt;
    std::vector<std::string_view> asked(w.begin() + static_cast<std::ptrdiff_t>(other), w.end());
    while (!asked.empty() && is_one_of(asked.front(), justs)) asked.erase(asked.begin());
    if (asked.empty() || std::ranges::any_of(asked, [](std::string_view x) { return is_one_of(x, nots); }))
        return std::nullopt;
    std::string out;
    for (std::string_view x : asked) out += std::string(x) + " ";
    // The chat points the step at what the whole request names: an other step that names its own thing is no
    // step on the thing taken back.
    if (read_clip_reference(out).kind != ClipReference::Kind::None) return std::nullopt;
    // The thing is what stands before the verb taken back ("music ko delete", "isko"); a last word that is no verb,
    // no pointing word and names nothing more leaves what was taken back unknown ("black and white nahi").
    std::vector<std::string_view> thing(w.begin(), at_not);
    const auto named = [&](std::size_t words) {
        std::string said;
        for (std::size_t k = 0; k < words; ++k) said += std::string(thing[k]) + " ";
        return read_clip_reference(said);
    };
    static constexpr std::string_view verbs[] = {"remove", "delete", "cut", "mute", "add", "trim", "stop", "change"};
    static constexpr std::string_view pointing[] = {"isko", "ise", "ye", "yeh", "ko", "usko", "use", "wo", "woh"};
    // A word naming a thing is that thing, though with "karo" it is a verb too ("voiceover karo" records one).
    const auto a_verb = [&](std::string_view x) {
        const std::optional<std::string> verb = english_form(std::string(x) + " karo");
        return verb && is_one_of(base::split_white_space(*verb).front(), verbs) &&
               read_clip_reference(x).kind == ClipReference::Kind::None;
    };
    while (!thing.empty() && a_verb(thing.back())) thing.pop_back();
    if (!thing.empty() && named(thing.size() - 1) == named(thing.size()) && !is_one_of(thing.back(), pointing))
        return std::nullopt;
    std::string said;
    for (std::string_view x : thing) said += std::string(x) + " ";
    return said + out;
}

std::optional<std::string> asked_in_place_of_another(std::string_view request) {
    if (english_form(request)) return asked_in_place_of_another_in_hindi(request);
    std::string lower = base::to_lower(request);
    std::ranges::replace(lower, '\'', ' ');
    static constexpr std::string_view frames[] = {"please don t ", "don t ", "dont ", "do not ", "no need to "};
    const auto frame = std::ranges::find_if(frames, [&](std::string_view f) { return lower.starts_with(f); });
    const std::size_t comma = lower.find(',');
    if (frame == std::end(frames) || comma == std::string::npos) return std::nullopt;
    const std::vector<std::string_view> taken_back =
        base::split_white_space(std::string_view(lower).substr(frame->size(), comma - frame->size()));
    if (taken_back.size() < 2 || taken_back.size() > 4 ||
        !chat_rule_words::is_one(taken_back[1], {"the", "this", "that", "my", "clip"}))
        return std::nullopt;
    std::string thing;
    for (std::size_t i = 1; i < taken_back.size(); ++i)
        thing += std::string(taken_back[i]) + (i + 1 < taken_back.size() ? " " : "");
    std::string out;
    for (std::string_view w : base::split_white_space(std::string_view(lower).substr(comma + 1))) {
        if (out.empty() && chat_rule_words::is_one(w, {"just", "only", "instead", "rather", "but", "simply"})) continue;
        out += (out.empty() ? "" : " ") + (w == "it" ? thing : std::string(w));
    }
    if (out.empty() || chat_rule_words::any(prepare_text(out), {"not", "dont", "don", "never", "mind"}))
        return std::nullopt;
    return out;
}

// "स्क्रीन पर 'Hi' लिखा होना चाहिए", "आखिर में 'Bye' लिखा हुआ दिखाओ": words wished written, or shown written, ask for
// them to be written: the request with the plain verb of writing in place of its end; none when it does not end so.
std::optional<std::string> written_wish_as_verb(std::string_view request) {
    const std::vector<std::string_view> raw = base::split_white_space(request);
    constexpr std::string_view written = "\u0932\u093F\u0916\u093E";
    constexpr std::string_view done[] = {"\u0939\u0941\u0906", "\u0939\u0941\u0908"};
    // Be, come or be seen (wished), or be shown.
    constexpr std::string_view shown[] = {"\u0939\u094B\u0928\u093E \u091A\u093E\u0939\u093F\u090F",
                                          "\u0906\u0928\u093E \u091A\u093E\u0939\u093F\u090F",
                                          "\u0926\u093F\u0916\u0928\u093E \u091A\u093E\u0939\u093F\u090F",
                                          "\u0926\u093F\u0916\u093E\u0913",
                                          "\u0926\u093F\u0916\u093E\u0907\u090F",
                                          "\u0926\u093F\u0916\u0947",
                                          "\u0939\u094B"};
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] != written) continue;
        const std::size_t tail = std::ranges::find(done, raw[i + 1]) != std::end(done) ? i + 2 : i + 1;
        std::string rest;
        for (std::size_t k = tail; k < raw.size(); ++k) rest += std::string(k > tail ? " " : "") + std::string(raw[k]);
        if (std::ranges::find(shown, rest) != std::end(shown))
            return std::string(request.substr(0, static_cast<std::size_t>(raw[i].data() - request.data()))) +
                   "\u0932\u093F\u0916 \u0926\u094B";
    }
    return std::nullopt;
}

// "मुझे गाना हटाना था", "सबटाइटल लगाने हैं": a verb's infinitive before "be" (now or in the past) says what is wanted
// done, as the infinitive alone does: the request without the "be"; none when it does not end so.
std::optional<std::string> infinitive_wish_as_verb(std::string_view request) {
    std::vector<std::string_view> raw = base::split_white_space(request);
    while (!raw.empty() && (raw.back().ends_with('.') || raw.back().ends_with("\u0964"))) {
        raw.back().remove_suffix(raw.back().ends_with('.') ? 1 : std::string_view("\u0964").size());
        if (raw.back().empty()) raw.pop_back();
    }
    constexpr std::string_view be[] = {"\u0939\u0948\u0902", "\u0925\u093E", "\u0925\u0940", "\u0925\u0947"};
    constexpr std::string_view endings[] = {"\u0928\u093E", "\u0928\u0940", "\u0928\u0947"};
    // Who wants it may be said last ("... हटानी थी मुझे").
    constexpr std::string_view wanting[] = {"\u092E\u0941\u091D\u0947", "\u0939\u092E\u0947\u0902"};
    if (raw.size() > 3 && std::ranges::find(wanting, raw.back()) != std::end(wanting)) raw.pop_back();
    if (raw.size() < 3 || std::ranges::find(be, raw.back()) == std::end(be)) return std::nullopt;
    const std::string_view verb = raw[raw.size() - 2];
    if (std::ranges::none_of(endings, [&](std::string_view e) { return verb.ends_with(e) && verb.size() > e.size(); }))
        return std::nullopt;
    return std::string(request.substr(0, static_cast<std::size_t>(verb.data() + verb.size() - request.data())));
}

// "तीसरी क्लिप को धीमा किया जा सकता है क्या?", "क्या गाना हटाया जा सकता है": whether a thing can be done to it, said
// in the passive, asks for it: the request with the verb's stem and "दो" in place of the participle and "can be";
// none when it does not end so.
std::optional<std::string> passive_can_as_verb(std::string_view request) {
    std::vector<std::string_view> raw = base::split_white_space(request);
    if (!raw.empty() && raw.back().ends_with('?')) raw.back().remove_suffix(1);
    if (!raw.empty() && raw.back().empty()) raw.pop_back();
    constexpr std::string_view asked = "\u0915\u094D\u092F\u093E", go = "\u091C\u093E";
    constexpr std::string_view can[] = {"\u0938\u0915\u0924\u093E", "\u0938\u0915\u0924\u0940",
                                        "\u0938\u0915\u0924\u0947"};
    constexpr std::string_view is[] = {"\u0939\u0948", "\u0939\u0948\u0902"};
    std::size_t end = raw.size();
    if (end > 0 && raw[end - 1] == asked) --end;
    if (end > 0 && std::ranges::find(is, raw[end - 1]) != std::end(is)) --end;
    if (end < 4 || std::ranges::find(can, raw[end - 1]) == std::end(can) || raw[end - 2] != go) return std::nullopt;
    // The participle's stem: "किया" is of "कर"; "हटाया", "हटाई" of "हटा"; "काटा", "काटी", "काटे" of "काट".
    const std::string_view done = raw[end - 3];
    constexpr std::string_view of_doing[] = {"\u0915\u093F\u092F\u093E", "\u0915\u0940", "\u0915\u093F\u090F",
                                             "\u0915\u093F\u092F\u0947"};
    std::string stem;
    if (std::ranges::find(of_doing, done) != std::end(of_doing)) stem = "\u0915\u0930";
    for (std::string_view ending : {"\u092F\u093E", "\u0908", "\u090F", "\u093E", "\u0940", "\u0947"})
        if (stem.empty() && done.ends_with(ending) && done.size() > ending.size() + 3)
            stem = std::string(done.substr(0, done.size() - ending.size()));
    if (stem.empty()) return std::nullopt;
    const std::size_t from = raw[0] == asked ? 1 : 0;
    std::string out;
    for (std::size_t i = from; i + 3 < end; ++i) out.append(raw[i]).append(" ");
    return out + stem + " \u0926\u094B";
}

// "तीसरी क्लिप की शुरुआत में से एक सेकंड काटो": an amount from within a clip's start or end is from its start or end;
// none when the request says no start or end so.
std::optional<std::string> from_within_an_end_as_from(std::string_view request) {
    const std::vector<std::string_view> raw = base::split_white_space(request);
    constexpr std::string_view ends[] = {"\u0936\u0941\u0930\u0941\u0906\u0924", "\u0936\u0941\u0930\u0942",
                                         "\u0905\u0902\u0924", "\u0906\u0916\u093F\u0930",
                                         "\u0906\u0916\u093C\u093F\u0930"};
    constexpr std::string_view in = "\u092E\u0947\u0902", from = "\u0938\u0947";
    for (std::size_t i = 1; i + 2 < raw.size(); ++i)
        if (raw[i] == in && raw[i + 1] == from && std::ranges::find(ends, raw[i - 1]) != std::end(ends))
            return std::string(request.substr(0, static_cast<std::size_t>(raw[i].data() - request.data()))) +
                   std::string(request.substr(static_cast<std::size_t>(raw[i + 1].data() - request.data())));
    return std::nullopt;
}

// The words that take back what was just said before naming the thing meant ("no wait", "sorry, i mean"), in English
// or in Hinglish ("nahi nahi", "matlab", "arre nahi").
bool takes_back(std::span<const std::string_view> words, std::size_t& at) {
    static constexpr std::array<std::string_view, 20> one_word = {
        "no",  "nope", "wait",  "sorry", "sry",  "oops", "oh",  "actually", "rather", "erm",
        "umm", "nahi", "nahin", "nhi",   "arre", "arey", "are", "matlab",   "mtlb",   "ruko"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> two_words = {{{"i", "mean"},
                                                                                                {"i", "meant"},
                                                                                                {"make", "that"},
                                                                                                {"scratch", "that"},
                                                                                                {"my", "bad"},
                                                                                                {"mera", "matlab"},
                                                                                                {"galti", "se"},
                                                                                                {"mera", "mtlb"}}};
    const std::size_t from = at;
    for (bool more = true; more && at < words.size();) {
        more = false;
        if (std::ranges::find(one_word, words[at]) != one_word.end()) {
            ++at;
            more = true;
        } else if (at + 1 < words.size() &&
                   std::ranges::find(two_words, std::pair{words[at], words[at + 1]}) != two_words.end()) {
            at += 2;
            more = true;
        }
    }
    return at > from;
}

// Whether two readings are the same steps, told apart by no more than their amounts ("2x" and "1.5x").
bool same_steps_but_amounts(const TypedReading& a, const TypedReading& b) {
    const auto* x = std::get_if<StepsReading>(&a);
    const auto* y = std::get_if<StepsReading>(&b);
    return x != nullptr && y != nullptr && x->steps.size() == y->steps.size() &&
           std::ranges::equal(x->steps, y->steps, [](const ChatStep& p, const ChatStep& q) {
               return p.a == q.a && p.s == q.s && p.v.has_value() == q.v.has_value();
           });
}

// "delete clip 2, no wait, clip 3", "mute the music, sorry, the voiceover": a thing named after words taking the
// first clause back is the thing the request is about, so the request is the first clause with its thing said as
// that one. An amount named so ("make it 2x, no wait, 1.5x", "2x kr do.. matlab 1.5x") is the amount of the same
// steps on the same thing. A second clause with more than a short name, or a name that leaves another step or no
// thing named, is no correction ("mute clip 2, no actually don't").
std::optional<std::string> said_again_of_another_thing(std::string_view request) {
    const std::string lower = base::to_lower(request);
    std::size_t stop = 0;
    while ((stop = lower.find_first_of(",.;", stop)) != std::string::npos && stop + 1 < lower.size() &&
           lower[stop + 1] != ' ')
        ++stop;
    if (stop == std::string::npos) return std::nullopt;
    std::string rest = lower.substr(stop + 1);
    // A point inside a number ("1.5x") is kept.
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (std::string_view(",!-").contains(rest[i]) ||
            (rest[i] == '.' &&
             !(i > 0 && i + 1 < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i - 1])) &&
               std::isdigit(static_cast<unsigned char>(rest[i + 1])))))
            rest[i] = ' ';
    const std::vector<std::string_view> after = base::split_white_space(rest);
    std::size_t at = 0;
    if (!takes_back(after, at) || at == after.size() || after.size() - at > 4) return std::nullopt;
    std::string thing;
    for (std::size_t i = at; i < after.size(); ++i) thing += std::string(after[i]) + (i + 1 < after.size() ? " " : "");
    const std::string first = lower.substr(0, stop);
    const std::vector<std::string_view> words = base::split_white_space(first);
    const TypedReading asked = read_acting_or_not(first);
    const ClipReference named = read_clip_reference(first);
    if (!std::holds_alternative<StepsReading>(asked)) return std::nullopt;
    const bool amount = !numbers_in(prepare_text(thing)).empty();
    // The widest run of the first clause's words that the thing can stand for, keeping the steps.
    for (std::size_t length = std::min<std::size_t>(words.size(), 4); length >= 1; --length)
        for (std::size_t from = 0; from + length <= words.size(); ++from) {
            std::string said;
            for (std::size_t i = 0; i < words.size(); ++i)
                if (i == from) said += thing + " ";
                else if (i < from || i >= from + length) said += std::string(words[i]) + " ";
            said.pop_back();
            const ClipReference meant = read_clip_reference(said);
            const TypedReading read = read_acting_or_not(said);
            if (meant.kind != ClipReference::Kind::None && meant != named && read == asked) return said;
            if (amount && meant == named && read != asked && same_steps_but_amounts(read, asked)) return said;
        }
    return std::nullopt;
}

// "music nahi, voiceover ko mute karo", "वॉइसओवर की आवाज़ कम करो, संगीत की नहीं": Hindi says the thing not meant
// as the thing and "nahi" alone, beside a clause that names its own thing; the request is that clause. Where either
// names no thing, which is meant is left to the other readers.
std::optional<std::string> without_a_thing_not_meant_in_hindi(std::string_view request) {
    if (!english_form(request)) return std::nullopt;
    const std::size_t comma = request.find(',');
    if (comma == std::string_view::npos || request.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
    const auto not_meant = [](std::string_view clause) {
        const std::string p = prepare_text(clause);
        std::vector<std::string_view> w = base::split_white_space(p);
        if (w.size() < 2 || !chat_rule_words::is_one(w.back(), {"nahi", "nahin", "nhi", "\u0928\u0939\u0940\u0902"}))
            return false;
        w.pop_back();
        if (chat_rule_words::is_one(
                w.back(), {"ko", "ki", "ka", "ke", "\u0915\u094B", "\u0915\u0940", "\u0915\u093E", "\u0915\u0947"}))
            w.pop_back();
        if (w.empty() || w.size() > 3) return false;
        std::string thing;
        for (std::string_view x : w) thing += std::string(x) + " ";
        return read_clip_reference(thing).kind != ClipReference::Kind::None;
    };
    const std::string_view first = request.substr(0, comma), second = request.substr(comma + 1);
    const bool first_not = not_meant(first);
    if (first_not == not_meant(second)) return std::nullopt;
    const std::string_view asked = base::trim_white_space(first_not ? second : first);
    const TypedReading read = read_acting_or_not(asked);
    const auto* steps = std::get_if<StepsReading>(&read);
    // A thing taken away beside one not meant stays the writer's ("टाइटल नहीं, कैप्शन हटाओ"): read on a wrong guess,
    // the delete would lose the thing that was to be kept.
    if (read_clip_reference(asked).kind == ClipReference::Kind::None || steps == nullptr ||
        std::ranges::any_of(steps->steps, [](const ChatStep& s) { return s.a == ChatAction::Delete; }))
        return std::nullopt;
    return std::string(asked);
}

// "mute the music, not the voiceover", "not the voiceover, mute the music": a thing said not to be meant, beside a
// clause that names its own thing, is no thing the request is about; the request is that clause. A clause naming
// no thing ("make it louder, not quieter") is left to the other readers.
std::optional<std::string> without_a_thing_not_meant(std::string_view request) {
    if (english_form(request)) return std::nullopt;
    const std::string lower = base::to_lower(request);
    std::size_t comma = lower.find(',');
    if (comma != std::string::npos && lower.find(',', comma + 1) != std::string::npos) return std::nullopt;
    // "turn down the voiceover not the song", "mute the music but not the voiceover": typed without a comma, the
    // thing not meant is the last words, from the last "not" (and the "but" or "and" before it).
    if (comma == std::string::npos) {
        const std::vector<std::string_view> words = base::split_white_space(lower);
        const auto last_not = std::ranges::find(words | std::views::reverse, std::string_view("not"));
        if (last_not == words.rend() || last_not.base() - 1 == words.begin()) return std::nullopt;
        auto from = last_not.base() - 1;
        if (chat_rule_words::is_one(*(from - 1), {"and", "but"}) && from - 1 != words.begin()) --from;
        comma = static_cast<std::size_t>(from->data() - lower.data()) - 1;
    }
    const std::string first = lower.substr(0, comma), second = lower.substr(comma + 1);
    const auto not_meant = [](std::string_view clause) {
        const std::vector<std::string_view> words = base::split_white_space(clause);
        std::size_t at = 0;
        if (at < words.size() && chat_rule_words::is_one(words[at], {"and", "but"})) ++at;
        // "not during the intro" is a time the step leaves out, no thing: the thing not meant is named right away.
        return at < words.size() && words[at] == "not" && words.size() - at >= 2 && words.size() - at <= 4 &&
               (chat_rule_words::is_one(words[at + 1], {"the", "this", "that", "my", "clip", "clips"}) ||
                clip_place_word(words[at + 1]) || clip_last_word(words[at + 1])) &&
               (read_clip_reference(clause).kind != ClipReference::Kind::None || clip_place_word(words.back()) ||
                clip_last_word(words.back()) || words.back() == "video");
    };
    const bool first_not = not_meant(first);
    if (first_not == not_meant(second)) return std::nullopt;
    std::string asked = first_not ? second : first;
    while (!asked.empty() && (asked.front() == ' ' || asked.back() == ' '))
        asked = asked.front() == ' ' ? asked.substr(1) : asked.substr(0, asked.size() - 1);
    if (read_clip_reference(asked).kind == ClipReference::Kind::None ||
        !std::holds_alternative<StepsReading>(read_acting_or_not(asked)))
        return std::nullopt;
    return asked;
}

// "fade the voiceover in and leave the music", "mute clip 2, keep the captions": a thing said to be kept as it is,
// after the ask, is no thing the ask is about and nothing put on; the request is the ask before it.
std::optional<std::string> without_a_thing_kept(std::string_view request) {
    if (english_form(request)) return std::nullopt;
    const std::string lowered = base::to_lower(request);
    const std::string_view lower = lowered;
    const std::vector<std::string_view> words = base::split_white_space(lower);
    constexpr std::string_view as_it_is[] = {"alone",     "as",        "it",  "is",  "are",  "they", "the",    "same",
                                             "untouched", "unchanged", "how", "was", "were", "too",  "please", "pls"};
    for (std::size_t k = 2; k + 1 < words.size(); ++k) {
        if (!chat_rule_words::is_one(words[k], {"leave", "keep"})) continue;
        std::size_t cut = k;
        if (chat_rule_words::is_one(words[k - 1], {"and", "but"})) --cut;
        else if (!words[k - 1].ends_with(',')) continue;
        const std::string_view kept = lower.substr(static_cast<std::size_t>(words[k + 1].data() - lower.data()));
        // The kept clause says only the thing and, at most, that it stays as it is.
        const std::vector<std::string_view> rest = base::split_white_space(kept);
        if (rest.size() > 6 || read_clip_reference(kept).kind == ClipReference::Kind::None) return std::nullopt;
        if (std::ranges::any_of(rest, [&](std::string_view w) {
                return !is_one_of(w, as_it_is) && read_clip_reference(w).kind == ClipReference::Kind::None &&
                       !clip_place_word(w) &&
                       !chat_rule_words::is_one(w, {"the", "my", "this", "that", "background", "clip", "one"});
            }))
            return std::nullopt;
        std::string asked(
            base::trim_white_space(lower.substr(0, static_cast<std::size_t>(words[cut].data() - lower.data()))));
        while (!asked.empty() && (asked.back() == ',' || asked.back() == ' ')) asked.pop_back();
        if (read_clip_reference(asked).kind == ClipReference::Kind::None ||
            !std::holds_alternative<StepsReading>(read_acting_or_not(asked)))
            return std::nullopt;
        return asked;
    }
    return std::nullopt;
}

// "the voiceover, get rid of it", "i hate the last clip, delete it", "it's too loud, the music i mean": a thing named
// in a clause of its own, and a step said of "it" in the other, is the step said of that thing.
std::optional<std::string> step_said_of_a_thing_named_apart(std::string_view request) {
    if (english_form(request)) return std::nullopt;
    std::string lower = base::to_lower(request);
    for (std::size_t at = 0; (at = lower.find("it's", at)) != std::string::npos;) lower.replace(at, 4, "it is");
    const std::size_t comma = lower.find(',');
    if (comma == std::string::npos || lower.find(',', comma + 1) != std::string::npos) return std::nullopt;
    const std::string first = lower.substr(0, comma), second = lower.substr(comma + 1);
    const auto says_it = [](std::string_view clause) {
        return std::ranges::count(base::split_white_space(clause), std::string_view("it")) == 1 &&
               std::holds_alternative<StepsReading>(read_acting_or_not(clause));
    };
    const bool first_step = says_it(first);
    if (first_step == says_it(second)) return std::nullopt;
    // The thing: from the first word that points at one to the clause's end, with a trailing "i mean" dropped.
    std::vector<std::string_view> words = base::split_white_space(first_step ? second : first);
    if (words.size() >= 2 && words[words.size() - 2] == "i" && chat_rule_words::is_one(words.back(), {"mean", "meant"}))
        words.resize(words.size() - 2);
    const auto from = std::ranges::find_if(words, [](std::string_view w) {
        return chat_rule_words::is_one(w, {"the", "this", "that", "my", "clip"});
    });
    if (from == words.end() || words.end() - from > 4) return std::nullopt;
    std::string thing;
    for (auto w = from; w != words.end(); ++w) thing += std::string(*w) + (w + 1 != words.end() ? " " : "");
    if (read_clip_reference(thing).kind == ClipReference::Kind::None) return std::nullopt;
    const std::vector<std::string_view> step_words = base::split_white_space(first_step ? first : second);
    // "sepia on clip 3, and mute it": a clause joined on is a further step, not the step of the thing.
    if (chat_rule_words::is_one(step_words.front(), {"and", "then", "also", "plus"})) return std::nullopt;
    std::string asked;
    for (std::string_view w : step_words) asked += (asked.empty() ? "" : " ") + (w == "it" ? thing : std::string(w));
    return asked;
}

// A request's two clauses, when it breaks exactly once: at a comma, or at a sentence's end ("।", or "." or "!" before
// a space) with words after it. A stop that ends the request breaks nothing ("टाइटल देखो। इसे बड़ा करो।").
std::optional<std::pair<std::string_view, std::string_view>> two_clauses(std::string_view request) {
    static constexpr std::string_view danda = "\u0964";
    while (!request.empty()) {
        if (request.ends_with(' ') || request.ends_with('.') || request.ends_with('!')) request.remove_suffix(1);
        else if (request.ends_with(danda)) request.remove_suffix(danda.size());
        else break;
    }
    std::optional<std::pair<std::size_t, std::size_t>> at;
    for (std::size_t i = 0; i < request.size(); ++i) {
        const bool stop = (request[i] == '.' || request[i] == '!') && i + 1 < request.size() && request[i + 1] == ' ';
        const std::size_t length = request[i] == ',' || stop              ? 1
                                   : request.substr(i).starts_with(danda) ? danda.size()
                                                                          : 0;
        if (length == 0) continue;
        if (at) return std::nullopt;
        at.emplace(i, length);
    }
    if (!at) return std::nullopt;
    return std::pair(request.substr(0, at->first), request.substr(at->first + at->second));
}

// "pehli clip chhodo, doosri slow karo", "पहली क्लिप छोड़ो, दूसरी धीमी करो": a thing left alone beside the ask is the
// thing the ask is not of; where the chat would point the ask at it (by all the words), the writer tells which is.
bool leaves_the_thing_it_would_point_at(std::string_view request) {
    static constexpr std::string_view leavings[] = {"chhodo",
                                                    "chodo",
                                                    "chhod",
                                                    "chod",
                                                    "rehne",
                                                    "rahne",
                                                    "leave",
                                                    "\u091B\u094B\u0921\u093C\u094B",
                                                    "\u091B\u094B\u0921\u093C",
                                                    "\u0930\u0939\u0928\u0947"};
    const auto leaves = [](std::string_view clause) {
        return std::ranges::any_of(base::split_white_space(prepare_text(clause)), [](std::string_view w) {
            return std::ranges::any_of(
                leavings, [&](std::string_view l) { return base::trim_white_space(prepare_text(l)) == w; });
        });
    };
    const std::size_t comma = request.find_first_of(",;");
    if (comma == std::string_view::npos) return false;
    const std::string_view first = request.substr(0, comma), second = request.substr(comma + 1);
    for (const std::string_view left : {first, second})
        if (leaves(left) && read_clip_reference(left).kind != ClipReference::Kind::None &&
            read_clip_reference(left) == read_clip_reference(request))
            return true;
    return false;
}

// "तीसरी क्लिप में मैं खाँस रहा हूँ, उसकी आवाज़ बंद कर दो", "ये वाला हिस्सा बोरिंग है, हटा दो": a Devanagari clause that
// asks nothing, said before the ask, tells why; the ask is its last clause, its "उस-" or "इस-" pronoun (or, with none
// and no thing of its own, the whole ask) said of the thing the first clause names. None when the request has not
// two such clauses.
std::vector<std::string> ask_after_a_clause_of_why(std::string_view request) {
    if (!std::ranges::any_of(base::decode_utf8(request), [](char32_t c) { return c >= 0x900 && c <= 0x97F; }))
        return {};
    const std::optional<std::pair<std::string_view, std::string_view>> clauses = two_clauses(request);
    if (!clauses) return {};
    const auto [first, second] = *clauses;
    // A first clause that only selects a thing names what the ask's pronoun means ("दूसरी क्लिप चुनो। उसे म्यूट करो"),
    // unless the ask names a thing of its own.
    const bool names_its_own = read_clip_reference(second).kind != ClipReference::Kind::None;
    if (const TypedReading said = read_typed_request(first); acts(said) && (names_its_own || !only_selects(said)))
        return {};
    if (base::split_white_space(second).empty()) return {};
    // A clause that forbids ("फ़ेड मत करो") asks something too, and one opened by "जो" is the ask's object ("वो जो
    // अभी हटाया"): neither tells why.
    const std::vector<std::string_view> words = base::split_white_space(first);
    if (std::ranges::any_of(words, [](std::string_view w) { return w == "\u092E\u0924" || w == "\u091C\u094B"; }))
        return {};
    // Nor does a bare thing taken back ("टाइटल नहीं, कैप्शन पीले करो"), or one marked as the object ("टाइटल को नहीं,
    // ..."), where the chat would point the ask at it. A thing's need or sound said not to be ("वॉइसओवर की ज़रूरत
    // नहीं") is a reason; its postposition tells them apart.
    if (!words.empty() && is_one_of(words.back(), hindi_negations) &&
        read_clip_reference(first) == read_clip_reference(request)) {
        std::string thing;
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
            if (i + 2 < words.size() || words[i] != "\u0915\u094B") thing += std::string(words[i]) + " ";
        if (is_a_bare_thing(thing)) return {};
    }
    // The thing: a few words at the clause's start ("अब" may open it) that name what the whole clause names, the
    // fewest first ("पिछला" or "पिछला वाला बदलाव"); the ask is tried said of each in turn.
    const ClipReference named = read_clip_reference(first);
    std::vector<std::string> things;
    for (std::size_t from = 0; from < std::min<std::size_t>(words.size(), 2); ++from)
        for (std::size_t to = from; to < std::min<std::size_t>(words.size(), from + 4); ++to) {
            const std::string_view span(
                words[from].data(), static_cast<std::size_t>(words[to].data() + words[to].size() - words[from].data()));
            if (named.kind != ClipReference::Kind::None && read_clip_reference(span) == named)
                things.emplace_back(span);
        }
    if (things.empty()) things.emplace_back();
    // The pronoun's case ending is the postposition it takes after the thing.
    static constexpr std::pair<std::string_view, std::string_view> pronouns[] = {
        {"\u0909\u0938\u0947", "\u0915\u094B"},
        {"\u0909\u0938\u0915\u094B", "\u0915\u094B"},
        {"\u0909\u0938\u0915\u0940", "\u0915\u0940"},
        {"\u0909\u0938\u0915\u093E", "\u0915\u093E"},
        {"\u0909\u0938\u0915\u0947", "\u0915\u0947"},
        {"\u0909\u0938\u092E\u0947\u0902", "\u092E\u0947\u0902"},
        {"\u0907\u0938\u0947", "\u0915\u094B"},
        {"\u0907\u0938\u0915\u094B", "\u0915\u094B"},
        {"\u0907\u0938\u0915\u0940", "\u0915\u0940"},
        {"\u0907\u0938\u0915\u093E", "\u0915\u093E"},
        {"\u0907\u0938\u0915\u0947", "\u0915\u0947"},
        {"\u0907\u0938\u092E\u0947\u0902", "\u092E\u0947\u0902"},
        {"\u0909\u0938", ""},
        {"\u0907\u0938", ""}};
    std::vector<std::string> asks;
    for (const std::string& thing : things) {
        std::string asked;
        bool pronoun = false;
        for (const std::string_view w : base::split_white_space(second)) {
            const auto found = std::ranges::find(pronouns, w, &std::pair<std::string_view, std::string_view>::first);
            const bool replaced = found != std::end(pronouns) && !thing.empty();
            pronoun = pronoun || found != std::end(pronouns);
            if (!asked.empty()) asked += ' ';
            asked +=
                replaced ? thing + (found->second.empty() ? "" : " " + std::string(found->second)) : std::string(w);
        }
        if (!pronoun && !thing.empty() && !names_its_own) asked = thing + " " + asked;
        asks.push_back(std::move(asked));
    }
    return asks;
}

// "im making a bday video for my mom, can u make the music softer", "im gonna share it with my class so add captions":
// the other clauses only say why or for whom, so the step is the one clause that reads as steps. Said beside a clause
// that names a thing, a part, a time, a condition, a question or a change of mind, the step may be meant of that,
// and the request stays whole; so does a step said of "it" beside any clause but one that only leads in ("ok now").
std::optional<std::string> step_said_with_its_reason(std::string_view request) {
    if (english_form(request) || request.find('?') != std::string_view::npos) return std::nullopt;
    const std::string lower = base::to_lower(request);
    // Each clause, and whether a joining word ("so", "because") opened it.
    std::vector<std::pair<std::string, bool>> clauses(1);
    for (std::string_view w : base::split_white_space(lower)) {
        std::string word(w);
        const bool ends = !word.empty() && std::string_view(",.!;").contains(word.back());
        while (!word.empty() && std::string_view(",.!;").contains(word.back())) word.pop_back();
        if (chat_rule_words::is_one(word, {"so", "because", "cause", "coz", "since"})) {
            clauses.emplace_back(word, true);
        } else if (!word.empty()) {
            clauses.back().first += (clauses.back().first.empty() ? "" : " ") + word;
        }
        if (ends && !clauses.back().first.empty()) clauses.emplace_back();
    }
    std::vector<std::string> read;
    for (auto& [clause, joined] : clauses) {
        // "so loud": a joining word that opens no step of its own was a word of its clause.
        const std::size_t space = clause.find(' ');
        const bool acting = space != std::string::npos &&
                            std::holds_alternative<StepsReading>(read_acting_or_not(clause.substr(space + 1)));
        if (joined && !acting && !read.empty()) read.back() += " " + clause;
        else if (!clause.empty())
            read.push_back(joined ? clause.substr(space == std::string::npos ? 0 : space + 1) : clause);
    }
    if (read.size() < 2) return std::nullopt;
    std::optional<std::string> step;
    bool only_lead_ins = true;
    for (const std::string& clause : read) {
        if (std::holds_alternative<StepsReading>(read_acting_or_not(clause))) {
            if (step) return std::nullopt;
            step = clause;
            continue;
        }
        const std::string p = prepare_text(clause);
        if (read_clip_reference(clause).kind != ClipReference::Kind::None || !numbers_in(p).empty() ||
            chat_rule_words::any(p,
                                 {"if",        "unless", "when",   "until",   "till",   "except", "but",    "instead",
                                  "not",       "dont",   "don't",  "no",      "never",  "mind",   "wait",   "actually",
                                  "cancel",    "forget", "sorry",  "oops",    "mean",   "meant",  "how",    "why",
                                  "what",      "where",  "only",   "part",    "bit",    "end",    "ending", "start",
                                  "beginning", "middle", "second", "seconds", "minute", "one",    "clip",   "clips"}))
            return std::nullopt;
        for (std::string_view w : base::split_white_space(p))
            only_lead_ins = only_lead_ins && chat_rule_words::is_one(
                                                 w, {"ok", "okay", "alright", "great", "thanks", "perfect", "cool",
                                                     "now", "next", "last", "thing", "well", "right", "yes", "yeah"});
    }
    if (!step) return std::nullopt;
    const bool pointed = chat_rule_words::any(prepare_text(*step), {"it", "that", "this", "them", "there", "its"});
    if (pointed && !only_lead_ins) return std::nullopt;
    return step;
}

// "split it at 12 seconds, thats where she walks in", "cut here that's when the song kicks in": a clause after the
// step that says where, when or why of it explains the step and asks nothing; the step is the request. The clause
// opens with "that's", "that is", "it's" or "this is" and a where, when, why, because or how.
std::optional<std::string> without_a_clause_that_explains(std::string_view request) {
    if (english_form(request) || request.find('?') != std::string_view::npos) return std::nullopt;
    const std::string lower = base::to_lower(request);
    const std::vector<std::string_view> words = base::split_white_space(lower);
    const auto bare = [](std::string_view w) {
        while (!w.empty() && std::string_view(",.;!").contains(w.back())) w.remove_suffix(1);
        return w;
    };
    for (std::size_t k = 1; k + 1 < words.size(); ++k) {
        std::size_t wh = k + 1;
        if (chat_rule_words::is_one(bare(words[k]), {"that", "this", "it"}) && bare(words[k + 1]) == "is") ++wh;
        else if (!chat_rule_words::is_one(bare(words[k]), {"thats", "that's", "its", "it's"})) continue;
        if (wh >= words.size() ||
            !chat_rule_words::is_one(bare(words[wh]), {"where", "when", "why", "because", "how", "cause", "coz"}))
            continue;
        std::string step(lower.substr(0, static_cast<std::size_t>(words[k].data() - lower.data())));
        while (!step.empty() && std::string_view(" ,.;!").contains(step.back())) step.pop_back();
        if (!std::holds_alternative<StepsReading>(read_acting_or_not(step))) return std::nullopt;
        return step;
    }
    return std::nullopt;
}

// "the voice is way too loud compared to the song": said of how a thing is, the thing it is measured against is no
// thing the step works on; the step is the complaint without it, when that still names its own thing. The measure
// runs from "compared to" or "compared with" to its clause's end. Asked as a step ("make the music quieter compared
// to the voice") the measure is the other thing's, which the writer has.
std::optional<std::string> without_the_thing_measured_against(std::string_view request) {
    if (english_form(request)) return std::nullopt;
    const std::string p = prepare_text(request);
    std::size_t at = std::string::npos, length = 0;
    for (std::string_view said : {" compared to ", " compared with "})
        if (const std::size_t found = p.find(said); found != std::string::npos && found < at) {
            at = found;
            length = said.size();
        }
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = std::min(p.find_first_of(",.;!?", at), p.size());
    const std::string measure = p.substr(at + length, end - at - length);
    const std::string rest = p.substr(0, at) + " " + p.substr(end);
    if (read_clip_reference(measure).kind == ClipReference::Kind::None ||
        read_clip_reference(rest).kind == ClipReference::Kind::None ||
        !chat_rule_words::any(p.substr(0, at + 1), {"is", "are", "was", "were", "sounds", "seems", "feels", "looks"}) ||
        !std::holds_alternative<StepsReading>(read_acting_or_not(rest)))
        return std::nullopt;
    return rest;
}

// "since the intro drags, cut it shorter", "because clip 2 is boring, speed it up": a reason said first, opened by its
// word and closed by a comma, is the same request as the reason said plainly before the step ("clip 2 is boring, speed
// it up").
std::optional<std::string> reason_said_first_as_plain(std::string_view request) {
    if (english_form(request)) return std::nullopt;
    const std::string lower = base::to_lower(request);
    const std::vector<std::string_view> words = base::split_white_space(lower);
    const std::size_t comma = lower.find(',');
    if (words.size() < 4 || comma == std::string::npos || comma + 1 >= lower.size() ||
        !chat_rule_words::is_one(words[0], {"since", "because", "cause", "coz", "cuz", "bc", "as"}))
        return std::nullopt;
    return lower.substr(static_cast<std::size_t>(words[1].data() - lower.data()));
}

// The request as meant, when a thing named in it is taken back for another, said not to be meant, named apart
// from the step said of it, or given with the reason it is asked.
// "clip 3 se theek pehle wali", "ठीक पहले वाली": "just" said of a neighbour's place adds nothing to which one it is;
// read, it is taken for a word of its own ("theek" for a fix).
std::optional<std::string> without_just_before_a_neighbour(std::string_view request) {
    static constexpr std::string_view just[] = {"theek",
                                                "thik",
                                                "bilkul",
                                                "ekdum",
                                                "\u0920\u0940\u0915",
                                                "\u092C\u093F\u0932\u094D\u0915\u0941\u0932",
                                                "\u090F\u0915\u0926\u092E"};
    static constexpr std::string_view neighbour[] = {
        "pehle", "pahle", "phle", "baad", "bad", "\u092A\u0939\u0932\u0947", "\u092C\u093E\u0926"};
    const std::vector<std::pair<std::size_t, std::size_t>> spans = own_word_spans(request);
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
        if (is_one_of(words_of(request, spans, i, i), just) &&
            is_one_of(words_of(request, spans, i + 1, i + 1), neighbour))
            return std::string(request.substr(0, spans[i].first)) + std::string(request.substr(spans[i + 1].first));
    return std::nullopt;
}

// "clip 3 ki jagah clip 2 fast karo", "तीसरी की जगह दूसरी क्लिप तेज़ करो": Hindi names the thing not meant first, before
// "ki jagah" (in place of) or "ke bajaye" (rather than); the ask is what follows. Read whole, the step would take the
// thing not meant for its clip, or its number for an amount. Only a thing for a thing: "video ki jagah photo daalo"
// puts one thing where another was, which no step does.
std::optional<std::string> without_the_thing_in_place_of_which(std::string_view request) {
    static constexpr std::string_view of[] = {"ki", "ke", "\u0915\u0940", "\u0915\u0947"};
    static constexpr std::string_view place[] = {"jagah",
                                                 "jagha",
                                                 "bajaye",
                                                 "bajay",
                                                 "badle",
                                                 "\u091C\u0917\u0939",
                                                 "\u092C\u091C\u093E\u092F",
                                                 "\u092C\u091C\u093E\u090F",
                                                 "\u092C\u0926\u0932\u0947"};
    const std::vector<std::pair<std::size_t, std::size_t>> spans = own_word_spans(request);
    for (std::size_t i = 1; i + 2 < spans.size(); ++i) {
        if (!is_one_of(words_of(request, spans, i, i), of) || !is_one_of(words_of(request, spans, i + 1, i + 1), place))
            continue;
        const std::string_view not_meant = words_of(request, spans, 0, i - 1);
        const std::string asked(request.substr(spans[i + 2].first));
        const auto a_clip_or_a_thing = [](std::string_view said) {
            const std::string english = english_form(said).value_or(std::string(said));
            const std::vector<std::string_view> words = base::split_white_space(english);
            return read_clip_reference(said).kind != ClipReference::Kind::None ||
                   (words.size() == 1 && clip_place_word(words.front()).has_value());
        };
        if (a_clip_or_a_thing(not_meant) && a_clip_or_a_thing(asked)) return asked;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> request_as_meant(std::string_view request) {
    if (std::optional<std::string> plain = without_just_before_a_neighbour(request)) return plain;
    if (std::optional<std::string> asked = without_the_thing_in_place_of_which(request)) return asked;
    if (std::optional<std::string> measured = without_the_thing_measured_against(request)) return measured;
    if (std::optional<std::string> explained = without_a_clause_that_explains(request)) return explained;
    if (std::optional<std::string> plain = reason_said_first_as_plain(request)) return plain;
    if (std::optional<std::string> corrected = said_again_of_another_thing(request)) return corrected;
    if (std::optional<std::string> asked = without_a_thing_not_meant(request)) return asked;
    if (std::optional<std::string> asked = without_a_thing_not_meant_in_hindi(request)) return asked;
    if (std::optional<std::string> asked = without_a_thing_kept(request)) return asked;
    if (std::optional<std::string> asked = step_said_of_a_thing_named_apart(request)) return asked;
    return step_said_with_its_reason(request);
}

// Whether the request without its words i to last reads steps, none of them of the actions the whole request reads.
bool other_steps_without(std::string_view request, WordSpans spans, std::size_t i, std::size_t last,
                         const TypedReading& reading) {
    const auto* with = std::get_if<StepsReading>(&reading);
    const TypedReading rest = read_acting_or_not(std::string(request.substr(0, spans[i].first)) +
                                                 std::string(request.substr(spans[last].second)));
    const auto* without = std::get_if<StepsReading>(&rest);
    if (with == nullptr || without == nullptr) return false;
    return std::ranges::none_of(with->steps, [&](const ChatStep& s) {
        return std::ranges::any_of(without->steps, [&](const ChatStep& o) { return o.a == s.a; });
    });
}

// "make the title bigger on phones", "fade out the music when the credits roll", "a transition like the ones in star
// wars": a phrase that puts a condition, a likeness or a device on the step, said in the step's own clause. Where the
// request without it still acts on the same things, the phrase was not what the step is made of, and the step would be
// done always, everywhere and plainly, which is not what was asked; the writer has it. A likeness the step is made of
// ("make it look like old film") leaves no step without it. Said in a clause of its own or after a word of reason
// ("turn it down, it's too loud on my laptop", "make it vertical so it looks right on phones") it asks nothing of the
// step.
bool qualified_past_what_is_read(std::string_view request, const TypedReading& reading, const ClipReference& named) {
    static constexpr std::string_view opening[] = {"like", "when", "whenever", "while", "until", "till"};
    static constexpr std::string_view devices[] = {
        "phone", "phones",  "mobile",   "mobiles",    "iphone",    "android", "tv",      "tvs",
        "telly", "laptop",  "laptops",  "computer",   "pc",        "desktop", "tablet",  "ipad",
        "ipads", "monitor", "monitors", "headphones", "earphones", "earbuds", "airpods", "television"};
    static constexpr std::string_view reasons[] = {"so", "because", "cause", "coz", "cuz", "since", "as", "bc"};
    // "i'd like the title bigger": the verb of wanting, no likeness.
    static constexpr std::string_view wanting[] = {"i", "id", "i'd", "we", "would", "you", "dont", "d", "not", "they"};
    if (english_form(request)) return false;
    const std::vector<std::pair<std::size_t, std::size_t>> spans = own_word_spans(request);
    const auto token = [&](std::size_t k) { return words_of(request, spans, k, k); };
    const std::vector<ClipReference> clause_named = read_clause_references(request);
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
        bool opens = is_one_of(token(i), opening) && !(i > 0 && is_one_of(token(i - 1), wanting));
        if (!opens && is_one_of(token(i), std::array<std::string_view, 1>{"on"}))
            for (std::size_t k = i + 1; k < spans.size() && k <= i + 3 && !opens; ++k)
                opens = is_one_of(token(k), devices);
        if (!opens || ends_a_clause(token(i))) continue;
        // The clause runs between the signs that end one: "and" joins the words of a look ("black and white").
        std::size_t first = i, last = i;
        while (first > 0 && !ends_a_clause(token(first - 1))) --first;
        while (!ends_a_clause(token(last)) && last + 1 < spans.size()) ++last;
        bool apart = false;
        for (std::size_t k = first; k < i && !apart; ++k) apart = is_one_of(token(k), reasons);
        const bool alone = first == 0 && last + 1 == spans.size();
        if (apart || (!alone && !acts(read_acting_or_not(words_of(request, spans, first, last))))) continue;
        // How a thing is, where it is seen ("the title is tiny on my phone", "turn it down, it's too loud on my
        // laptop"), is the reason of a step done everywhere.
        // A copula after "that" or "which" is of a thing asked for ("a transition that looks like a page turning").
        bool says_how = false;
        const std::string before = prepare_text(words_of(request, spans, first, i));
        const std::vector<std::string_view> said = base::split_white_space(before);
        for (std::size_t k = 0; k < said.size() && !says_how; ++k)
            says_how = chat_rule_words::is_one(said[k], {"is", "are", "its", "it's", "was", "were", "looks", "sounds",
                                                         "seems", "feels", "gets", "s"}) &&
                       !(k > 0 && chat_rule_words::is_one(said[k - 1], {"that", "which"}));
        if (says_how) continue;
        // A time is read by the step ("until 10 seconds", "like 30"), and so are a thing's coming and going ("zoom out
        // when it leaves", "fade out when the video ends").
        const std::string phrase = prepare_text(words_of(request, spans, i + 1, last));
        // "make it like way louder", "while you're at it": a word said in passing, or the listener's own time.
        const std::vector<std::string_view> next = base::split_white_space(phrase);
        if (next.empty()) continue;
        const bool in_passing =
            chat_rule_words::is_one(
                next[0], {"you",     "youre",     "u",     "ur",        "really", "way",    "super",  "so",   "very",
                          "totally", "literally", "just",  "actually",  "twice",  "half",   "double", "more", "less",
                          "much",    "kinda",     "maybe", "basically", "quite",  "pretty", "extra"}) ||
            (chat_rule_words::is_one(next[0], {"a", "an"}) && next.size() > 1 &&
             chat_rule_words::is_one(next[1], {"lot", "bit", "little", "touch", "tad", "ton"}));
        if (in_passing) continue;
        // A likeness of a kind ("black and white like an old photo") says the step again, unless its words read
        // another step than the rest ("... like an old movie" read as the old-film effect); of a thing in particular
        // ("music like the one in the trailer", "like my last video") it asks what no step knows.
        if (is_one_of(token(i), std::array<std::string_view, 1>{"like"}) &&
            !chat_rule_words::is_one(
                next[0], {"my", "his", "her", "their", "our", "your", "those", "these", "what", "how", "in", "on"}) &&
            !(next[0] == "the" && next.size() > 1 &&
              chat_rule_words::is_one(next[1], {"one", "ones", "same", "other"}))) {
            if (other_steps_without(request, spans, i, last, reading)) return true;
            continue;
        }
        if (std::ranges::any_of(phrase, [](char c) { return c >= '0' && c <= '9'; }) ||
            chat_rule_words::any(
                phrase, {"second", "seconds", "sec", "secs", "minute", "minutes", "this", "that", "leaves", "leave",
                         "goes", "exits", "disappears", "ends", "finishes", "starts", "begins", "appears", "enters"}))
            continue;
        const std::string without =
            std::string(request.substr(0, spans[i].first)) + std::string(request.substr(spans[last].second));
        // A likeness of a thing in particular ("like the ones in star wars") is asked of no step, whatever its words
        // would read as.
        if (is_one_of(token(i), std::array<std::string_view, 1>{"like"}) && acts(read_acting_or_not(without)))
            return true;
        if (read_acting_or_not(without) == reading && read_clip_reference(without) == named &&
            read_clause_references(without) == clause_named)
            return true;
    }
    return false;
}

// "video ke end wale hisse ko", "तीसरी क्लिप का बीच वाला हिस्सा", "म्यूज़िक की शुरुआत", "jahan khansi hai woh hissa": as the
// reading spells it in English, a thing named and then an edge of it or a part at a place of it ("video end part",
// "clip 4 last part", "music start"). A part with a place alone ("teesra hissa") is a clip, and one told by what
// happens there ("jahan chup hai wo hissa") is the silences'.
bool names_a_part_in_hindi(std::string_view request) {
    const std::optional<std::string> english = english_form(request);
    if (!english) return false;
    // "clip 3 ka sirf end": a word that keeps the step to the part ("only", "just") stands between the thing and it.
    std::vector<std::string_view> w = base::split_white_space(*english);
    std::erase_if(w, [](std::string_view x) { return x == "only" || x == "just"; });
    static constexpr std::string_view edges[] = {"end", "start", "middle", "beginning"};
    static constexpr std::string_view placed[] = {"last", "first", "middle", "end", "start"};
    static constexpr std::string_view things[] = {"video", "music", "song", "voiceover", "audio", "title", "clip"};
    for (std::size_t i = 1; i + 1 < w.size(); ++i) {
        // "clip 4 last part": the clip's number between it and its part.
        const bool after_a_thing = is_one_of(w[i - 1], things) ||
                                   (i > 1 && w[i - 2] == "clip" &&
                                    (number_word_value(w[i - 1]) ||
                                     std::ranges::all_of(w[i - 1], [](char c) { return c >= '0' && c <= '9'; }))) ||
                                   (w[i - 1] == "clip" && i > 1 && clip_place_word(w[i - 2]));
        if (!after_a_thing) continue;
        if (is_one_of(w[i], edges) || (is_one_of(w[i], placed) && w[i + 1] == "part")) return true;
    }
    return false;
}

// "clip 3 ko clip 1 se zyada slow karo", "टाइटल को कैप्शन से बड़ा करो": Hindi measures a thing against another with
// "se" (from) before the comparative, which no step reads; read, the step would take the other thing's name for its
// clip or its number for an amount. Measured against how it was ("pehle se", "normal se") it is the step's own.
bool measures_against_another_in_hindi(std::string_view request) {
    const std::optional<std::string> english = english_form(request);
    if (!english) return false;
    const std::vector<std::string_view> w = base::split_white_space(*english);
    static constexpr std::string_view things[] = {"clip",      "clips",   "video",     "music",     "song",
                                                  "voiceover", "audio",   "voice",     "narration", "title",
                                                  "captions",  "caption", "subtitles", "text"};
    const auto compares = [](std::string_view x) {
        return x == "more" || x == "less" || (x.size() > 4 && x.ends_with("er") && x != "under" && x != "after");
    };
    const auto a_number = [](std::string_view x) {
        return !x.empty() && std::ranges::all_of(x, [](char c) { return c >= '0' && c <= '9'; });
    };
    for (std::size_t k = 1; k + 1 < w.size(); ++k) {
        if (w[k] != "from") continue;
        // "clip from 1 more slower": the other clip's number comes after the word the reading moved.
        const bool numbered = w[k - 1] == "clip" && a_number(w[k + 1]) && k + 2 < w.size();
        const std::size_t then = numbered ? k + 2 : k + 1;
        const bool another = numbered || is_one_of(w[k - 1], things) ||
                             (clip_place_word(w[k - 1]) && w[k - 1] != "first" && w[k - 1] != "start");
        // "se kam loud" (less loud than) comes as "reduce louder".
        const bool less_or_more = (w[then] == "reduce" || w[then] == "increase") && then + 1 < w.size();
        if (another && (compares(w[then]) || (less_or_more && compares(w[then + 1])))) return true;
    }
    return false;
}

// "clip 2 ke end ko mute karo", "teesri clip ke beech wale hisse ko tez karo", "gaane ke shuru me awaaz kam karo":
// Hindi names a part of a clip or a thing after it and "ke" (of). A step of the whole clip would change all of it; one
// done at an edge or a moment (a fade, a trim, a split, words put there, a transition between clips) is what the part
// says where.
bool asks_a_whole_clip_step_of_a_part_in_hindi(std::string_view request, const TypedReading& reading) {
    static constexpr std::string_view parts[] = {"end",   "ant",  "aakhir", "akhir", "shuru", "shuruaat", "start",
                                                 "beech", "bich", "middle", "half",  "aadha", "aadhe",    "aadhi"};
    const auto* read = std::get_if<StepsReading>(&reading);
    if (read == nullptr || !english_form(request) || std::ranges::any_of(read->steps, [](const ChatStep& s) {
            return s.a == ChatAction::FadeIn || s.a == ChatAction::FadeOut || s.a == ChatAction::TrimStart ||
                   s.a == ChatAction::TrimEnd || s.a == ChatAction::Split || s.a == ChatAction::SplitAt ||
                   s.a == ChatAction::Text || s.a == ChatAction::ZoomHere || s.a == ChatAction::Marker ||
                   s.a == ChatAction::GoTo || s.a == ChatAction::CutRange || s.a == ChatAction::KeepRange ||
                   s.a == ChatAction::Freeze || s.a == ChatAction::Transition || s.a == ChatAction::TransitionAll ||
                   s.a == ChatAction::Shorten;
        }))
        return false;
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
        if (chat_rule_words::is_one(words[i], {"ke", "ki", "ka"}) && is_one_of(words[i + 1], parts) &&
            (chat_rule_words::is_one(words[i - 1], {"clip", "clips", "shot", "scene"}) ||
             clip_place_word(words[i - 1]) || read_clip_reference(words[i - 1]).kind == ClipReference::Kind::Role))
            return true;
    return changes_all_of_a_clip(reading) && names_a_part_in_hindi(request);
}

// "delete the second song", "doosra gaana hata do": a second or later one of a thing the video holds once names a thing
// it lacks. Read, the step would change the one it has. A count ("2 songs") is no place.
// "mute the other clip", "delete that other one": "other" picks one of two, and the video has more than two clips, so
// which one is meant is the writer's to ask; read as the clip in hand, the step would change the one not meant.
bool names_one_other_clip(std::string_view request) {
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> w = base::split_white_space(p);
    for (std::size_t i = 1; i + 1 < w.size(); ++i)
        if (w[i] == "other" && chat_rule_words::is_one(w[i - 1], {"the", "that", "this"}) &&
            chat_rule_words::is_one(w[i + 1], {"clip", "one", "piece", "shot", "part", "bit"}))
            return true;
    return false;
}

// "i always split the bill with my editor", "that reverse psychology trick in clip 3 is great": one
// clause telling of the writer's own habit, or praising a thing, asks nothing; a step's word in it is said in another
// sense or of the thing praised, and read as that step it would change what was only liked.
bool tells_a_habit_or_praise_alone(std::string_view request) {
    const std::string_view said = base::trim_white_space(request);
    const std::string_view body = said.substr(0, said.find_last_not_of(".!") + 1);
    if (body.find_first_of(",;.?") != std::string_view::npos) return false;
    const std::string p = prepare_text(body);
    const std::vector<std::string_view> w = base::split_white_space(p);
    if (w.size() < 3) return false;
    if (chat_rule_words::is_one(w[0], {"i", "we"}) &&
        chat_rule_words::is_one(w[1], {"always", "usually", "often", "sometimes", "normally", "generally"}))
        return true;
    // "mute the music and the title is great": an ask before the praise.
    if (chat_rule_words::any(p, {"but", "so", "and", "then", "please", "pls"})) return false;
    static constexpr std::string_view praise[] = {"great",     "good",      "fine", "perfect",   "amazing",
                                                  "awesome",   "nice",      "cool", "beautiful", "lovely",
                                                  "fantastic", "brilliant", "funny"};
    const std::size_t n = w.size();
    if (!is_one_of(w[n - 1], praise)) return false;
    std::size_t k = n - 2;
    if (k > 0 && chat_rule_words::is_one(w[k], {"so", "really", "very", "pretty", "just", "super", "totally"})) --k;
    return k > 0 && chat_rule_words::is_one(w[k], {"is", "are", "looks", "look", "sounds", "sound", "was", "were"});
}

bool names_a_later_one_of_a_single_thing(std::string_view request) {
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> words = base::split_white_space(p);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::optional<double> place = clip_ordinal_word(words[i]);
        if (!place || *place < 2) continue;
        const ClipReference thing = read_clip_reference(words[i + 1]);
        if (thing.kind == ClipReference::Kind::Role &&
            (thing.role == ClipRole::Music || thing.role == ClipRole::VoiceOver || thing.role == ClipRole::Title))
            return true;
    }
    return false;
}

}  // namespace

std::string request_as_corrected(std::string_view request) {
    std::optional<std::string> corrected = request_as_meant(request);
    return corrected ? std::move(*corrected) : std::string(request);
}

// A reading acts only when the words it did not use cannot change what was asked: a word of a kind that changes a
// step, taken out, that leaves the same steps on the same things was not read, and the request goes to the writer
// ("doosri clip mein se voice hata do" is no clip deleted).
TypedReading read_typed_request(std::string_view request) {
    // Devanagari digits are the digits: every reader reads them as ASCII ones, so a ratio or a clock time keeps its
    // colon ("९:१६", "१:३०") and no colon between them is taken for words given after it.
    if (const std::u32string chars = base::decode_utf8(request);
        std::ranges::any_of(chars, [](char32_t c) { return c >= 0x966 && c <= 0x96F; })) {
        std::string ascii;
        for (const char32_t c : chars) {
            if (c >= 0x966 && c <= 0x96F) ascii += static_cast<char>('0' + (c - 0x966));
            else base::append_utf8(ascii, c);
        }
        return read_typed_request(ascii);
    }
    if (const std::optional<std::string_view> ask = ask_before_its_reason(request))
        if (TypedReading asked = read_typed_request(*ask); acts(asked)) return asked;
    if (const std::optional<std::string_view> undo = undo_after_its_regret(request)) return read_typed_request(*undo);
    if (const std::optional<ChatAction> back = change_put_back(request)) {
        ChatStep step;
        step.a = *back;
        return StepsReading{{step}};
    }
    // A correction is read before the Hindi checks: the words taking a thing back leave the request unsure only
    // where no thing meant can be read in its place.
    if (const std::optional<std::string> corrected = request_as_meant(request)) {
        TypedReading meant = read_typed_request(*corrected);
        if (acts(meant)) return meant;
    }
    if (hindi_request_unsure(request) || leaves_the_thing_it_would_point_at(request)) return ModelReading{};
    if (const std::optional<std::string> plain = multiple_as_comparative(request))
        if (TypedReading compared = read_typed_request(*plain); acts(compared)) return compared;
    if (const std::optional<std::string> plain = written_wish_as_verb(request)) return read_typed_request(*plain);
    if (const std::optional<std::string> plain = from_within_an_end_as_from(request)) return read_typed_request(*plain);
    if (const std::optional<std::string> plain = infinitive_wish_as_verb(request))
        if (TypedReading wished = read_typed_request(*plain); acts(wished)) return wished;
    if (const std::optional<std::string> plain = passive_can_as_verb(request))
        if (TypedReading asked = read_typed_request(*plain); acts(asked)) return asked;
    if (const std::optional<std::string_view> asked = after_a_suggestion_head(request)) {
        TypedReading suggested = read_typed_request(*asked);
        return acts(suggested) ? suggested : TypedReading{ModelReading{}};
    }
    if (a_deed_not_wanted(request) || tells_a_deed_done_or_to_come(request) || names_one_other_clip(request) ||
        tells_a_habit_or_praise_alone(request) || fades_toward_a_level(request) || tells_what_a_thing_does(request))
        return ModelReading{};
    if (!english_form(request) &&
        (asks_advice_a_condition_or_how_it_was(request) || asks_an_opinion_or_waits_on_a_moment(request) ||
         tells_a_thing_fine_beside_an_ask(request)))
        return ModelReading{};
    if (const std::optional<std::string> taken_away = not_wanted_as_delete(request)) {
        TypedReading deleted = read_typed_request(*taken_away);
        if (const auto* read = std::get_if<StepsReading>(&deleted);
            read != nullptr && std::ranges::all_of(read->steps, [](const ChatStep& s) {
                return s.a == ChatAction::Delete || s.a == ChatAction::Select;
            }))
            return deleted;
    }
    if (const std::optional<std::string> parted = unwanted_then_taken_away_parted(request))
        return read_typed_request(*parted);
    if (const std::optional<std::string> instead = asked_in_place_of_another(request)) {
        TypedReading asked = read_typed_request(*instead);
        if (std::holds_alternative<StepsReading>(asked)) return asked;
    }
    TypedReading reading = read_acting_or_not(request);
    // "gaana bahut tez baj raha hai, dheema kro": how a thing is, said first, is no change of its own; where it only
    // turned the amount of the steps asked, the ask is read of the thing said ("gaana dheema kro").
    if (const std::optional<std::string> asked = hindi_ask_after_a_statement(request))
        if (TypedReading meant = read_typed_request(*asked); acts(reading) && same_steps_but_amounts(reading, meant))
            return meant;
    if (!acts(reading))
        if (const std::optional<std::string_view> asked = after_a_question_clause(request)) {
            // What the request points at is read from all of it (the app's clip reference), so "it" is the music.
            TypedReading requested = read_typed_request(*asked);
            if (acts(requested)) return requested;
        }
    if (!acts(reading) || only_selects(reading))
        for (const std::string& asked : ask_after_a_clause_of_why(request))
            if (TypedReading requested = read_typed_request(asked);
                acts(requested) && !(only_selects(reading) && only_selects(requested)))
                return requested;
    if (!acts(reading)) return reading;
    const std::vector<std::pair<std::size_t, std::size_t>> spans = own_word_spans(request);
    // The chat points the steps at the things the request names, read apart from the steps.
    const ClipReference named = read_clip_reference(request);
    if (asks_what_the_step_cannot_give(request, reading, named)) return ModelReading{};
    if (names_a_later_one_of_a_single_thing(request) || keeps_a_thing_alone(request, reading) ||
        puts_on_what_it_cannot_move_or_leave_out(request, reading))
        return ModelReading{};
    if (asks_a_whole_clip_step_of_a_part_in_hindi(request, reading) || measures_against_another_in_hindi(request))
        return ModelReading{};
    if (qualified_past_what_is_read(request, reading, named)) return ModelReading{};
    const std::vector<ClipReference> clause_named = read_clause_references(request);
    const auto token = [&](std::size_t k) { return words_of(request, spans, k, k); };
    // Each language's words are read in a request of that language ("mat" is no English word's).
    const bool hindi = english_form(request).has_value();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const bool in_from =
            hindi && i + 1 < spans.size() && is_one_of(token(i), hindi_in) && is_one_of(token(i + 1), hindi_from);
        const bool before = hindi ? is_one_of(token(i), hindi_words_before_their_phrase)
                                  : is_one_of(token(i), words_before_their_phrase);
        if (!before && !in_from && !(hindi && is_one_of(token(i), hindi_words_after_their_phrase))) continue;
        // The phrase of a word before it runs to its clause's end; of a word after it, from its clause's start.
        const auto [first, last] = clause_around(request, spans, i);
        const std::size_t from = before ? i : first, to = before ? last : i;
        // A word with no phrase is a verb's particle ("give it a fade from"), no relation.
        if (from == to) continue;
        const std::size_t phrase_from = before ? i + 1 : from, phrase_to = before ? to : i - 1;
        const std::string_view phrase = words_of(request, spans, phrase_from, phrase_to);
        if (names_the_whole_or_a_place(phrase) || names_the_sound_a_sound_step_cleans(phrase, reading)) continue;
        const auto unread_without = [&](std::size_t end_word) {
            const std::string without =
                std::string(request.substr(0, spans[i].first)) + std::string(request.substr(spans[end_word].second));
            return read_acting_or_not(without) == reading && read_clip_reference(without) == named &&
                   read_clause_references(without) == clause_named;
        };
        const std::size_t frame_end = hindi && before ? end_of_frame(request, spans, i) : i;
        if (((unread_without(in_from ? i + 1 : i)) || (frame_end > i && unread_without(frame_end))) &&
            !read_in_its_clause(request, spans, i, in_from))
            return ModelReading{};
    }
    return reading;
}

namespace {

TypedReading read_acting_or_not(std::string_view request) {
    // "is there a way to add music": how to, not the thing itself.
    if (const std::string p = prepare_text(request); p.starts_with(" is there a way ") ||
                                                     p.starts_with(" is there any way ") || asks_what_may_be(p) ||
                                                     asks_how_in_other_words(p))
        return HelpReading{};
    const bool edit = !says_how_things_are(request) && !opens_with_an_english_question(request);
    // Read before the other rules, which take "2 seconds shorter" for the whole video's length and
    // "chhota" for a title's size.
    if (std::optional<LengthChange> change = edit ? read_length_change(request) : std::nullopt)
        return std::move(*change);
    if (std::optional<RangedEdit> edit_over_a_time = edit ? read_ranged_edit(request) : std::nullopt)
        return std::move(*edit_over_a_time);
    if (std::optional<std::string> words = edit ? title_words_in_a_frame(request) : std::nullopt)
        return StepsReading{{ChatStep{ChatAction::Text, 1.0, std::move(*words)}}};
    // Steps the typed words do not hold are no reading: what is left is asked of the other readers and the writer.
    if (std::optional<std::vector<ChatStep>> steps = edit ? chat_rule_parse(request) : std::nullopt)
        if (std::vector<ChatStep> grounded = ground_rule_steps(request, std::move(*steps)); !grounded.empty())
            return StepsReading{std::move(grounded)};
    if (std::optional<std::vector<ChatStep>> fades = edit ? fade_both_ways(request) : std::nullopt)
        return StepsReading{std::move(*fades)};
    if (std::optional<ClipReference> about = question_about_a_thing(request)) return ContentsReading{std::move(about)};
    if (std::optional<std::string> reply = beyond_steps_reply(request)) return ReplyReading{std::move(*reply)};
    if (asks_what_video_holds(request) || asks_what_video_holds(said_once(request)) ||
        asks_of_the_video_in_hindi(request) || asks_of_the_video_itself(request))
        return ContentsReading{};
    if (asks_how_a_thing_of_the_video_is(prepare_text(request))) return ModelReading{};
    // "where am i", "where's the playhead": a place in the video asked of the project, no help topic.
    if (asks_where_the_playhead_is(prepare_text(request))) return ModelReading{};
    const std::string first = base::to_lower(request.substr(0, request.find_first_of(" \t\n")));
    static constexpr std::string_view question_words[] = {"how", "why", "what", "where", "kaise"};
    if (std::ranges::find(question_words, first) != std::end(question_words)) return HelpReading{};
    // Hindi asks how or where in the middle of the sentence ("sticker kaise lagaun?").
    if (const std::optional<std::string> english = english_form(request))
        if (chat_rule_words::any(*english, {"how", "where"})) return HelpReading{};
    // What a thing is, asked with the question word near the end ("brand kit kya hai", "keyframes kya hote
    // hain", "beat cut kya karta hai").
    const std::string p = prepare_text(request);
    const std::vector<std::string_view> words = base::split_white_space(p);
    const auto asked_at = std::ranges::find(words, std::string_view("kya"));
    if (words.size() >= 3 && asked_at != words.begin() && asked_at != words.end() && words.end() - asked_at <= 3 &&
        chat_rule_words::is_one(words.back(), {"hai", "hain"}))
        return HelpReading{};
    return ModelReading{};
}

}  // namespace

}  // namespace core
