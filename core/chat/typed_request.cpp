#include "core/chat/typed_request.hpp"

#include <algorithm>
#include <cctype>
#include <span>
#include <vector>

#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/chat/beyond_steps.hpp"
#include "core/chat/hinglish.hpp"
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
        any(p, {"kahan se", "kaha se", "karu", "karun", "karoon", "lagau", "lagaun", "daalu", "daalun", "dalu", "banau",
                "banaun", "milega", "milta", "milte", "sakta", "sakti",
                // The same in Devanagari ("गाना कहाँ से डालूं", "कैप्शन कहाँ मिलेंगे").
                "\u0915\u0939\u093E\u0901 \u0938\u0947", "\u0915\u0939\u093E\u0902 \u0938\u0947",
                "\u0921\u093E\u0932\u0942\u0902", "\u0921\u093E\u0932\u0942\u0901", "\u0915\u0930\u0942\u0902",
                "\u0915\u0930\u0942\u0901", "\u0932\u0917\u093E\u090A\u0902", "\u0932\u0917\u093E\u090A\u0901",
                "\u092C\u0928\u093E\u090A\u0902", "\u092C\u0928\u093E\u090A\u0901",
                "\u092E\u093F\u0932\u0947\u0917\u093E", "\u092E\u093F\u0932\u0947\u0902\u0917\u0947",
                "\u092E\u093F\u0932\u0947\u0917\u0940", "\u092E\u093F\u0932\u0924\u093E",
                "\u092E\u093F\u0932\u0924\u0940", "\u0938\u0915\u0924\u093E", "\u0938\u0915\u0924\u0940"}))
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
    // "how long is this clip": the clip in hand, which no place names.
    if (ref.kind == Kind::None &&
        chat_rule_words::any(asked, {"this clip", "this one", "this shot", "the selected clip", "the current clip"}))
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
        if (!is(w, said_around)) words.push_back(w);
    std::size_t asked = words.size();
    if (asked >= 1 && is(words.back(), tells)) asked -= 1;
    else if (asked >= 2 && is(words.back(), copulas) && is(words[asked - 2], asks)) asked -= 2;
    else return false;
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
    const std::vector<std::string_view> words = base::split_white_space(p);
    if (words.size() < 2) return false;
    static constexpr std::string_view copulas[] = {"hai", "hain", "hei", "tha", "thi", "है", "हैं", "था", "थी", "थे"};
    const auto is = [](std::string_view w, std::span<const std::string_view> list) {
        return std::ranges::any_of(list, [&](std::string_view c) { return fold_text(c) == w; });
    };
    if (!is(words.back(), copulas)) return false;
    const std::string_view before = words[words.size() - 2];
    // "kar sakte hain": whether it can be done, which asks for it.
    static constexpr std::string_view wishes[] = {"chahiye", "chaiye", "चाहिए", "sakte", "sakti",
                                                  "sakta",   "skte",   "सकते",   "सकती",  "सकता"};
    if (is(before, wishes)) return false;
    for (std::string_view infinitive : {"na", "ni", "ne", "ना", "नी", "ने"})
        if (before.size() > infinitive.size() + 1 && before.ends_with(fold_text(infinitive))) return false;
    return true;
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

}  // namespace

TypedReading read_typed_request(std::string_view request) {
    // "is there a way to add music": how to, not the thing itself.
    if (const std::string p = prepare_text(request);
        p.starts_with(" is there a way ") || p.starts_with(" is there any way ") || asks_what_may_be(p))
        return HelpReading{};
    const bool edit = !says_how_things_are(request);
    // Read before the other rules, which take "2 seconds shorter" for the whole video's length and
    // "chhota" for a title's size.
    if (std::optional<LengthChange> change = edit ? read_length_change(request) : std::nullopt)
        return std::move(*change);
    if (std::optional<RangedEdit> edit_over_a_time = edit ? read_ranged_edit(request) : std::nullopt)
        return std::move(*edit_over_a_time);
    // Steps the typed words do not hold are no reading: what is left is asked of the other readers and the writer.
    if (std::optional<std::vector<ChatStep>> steps = edit ? chat_rule_parse(request) : std::nullopt)
        if (std::vector<ChatStep> grounded = ground_rule_steps(request, std::move(*steps)); !grounded.empty())
            return StepsReading{std::move(grounded)};
    if (std::optional<ClipReference> about = question_about_a_thing(request)) return ContentsReading{std::move(about)};
    if (std::optional<std::string> reply = beyond_steps_reply(request)) return ReplyReading{std::move(*reply)};
    if (asks_what_video_holds(request) || asks_what_video_holds(said_once(request)) ||
        asks_of_the_video_in_hindi(request) || asks_of_the_video_itself(request))
        return ContentsReading{};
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

}  // namespace core
