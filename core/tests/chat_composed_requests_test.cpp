// Requests composed from the word tables the reader uses: each action, in each language, on each
// way of naming a clip (its place in words and digits, its number in digits and words, lists of
// places, the middle one, every clip), with and without an amount, alone and joined to another
// clause; and each cut of what comes before or after a time. Each must give the steps and the
// clips of its canonical English request.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/unicode.hpp"
#include "core/chat/beyond_steps.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/length_change.hpp"
#include "core/chat/ranged_edit.hpp"
#include "core/chat/request_words.hpp"
#include "core/chat/suggest.hpp"
#include "core/chat/typed_request.hpp"
#include "core/chat_rules.hpp"
#include "core/chat/hinglish.hpp"
#include "core/tests/chat_steps_support.hpp"

namespace core {
namespace {

namespace rw = request_words;

enum Language : std::size_t { English, Hinglish, Devanagari };
constexpr std::size_t language_count = 3;
using Texts = std::array<std::string, language_count>;

std::string filled(std::string text, std::string_view slot, std::string_view with) {
    for (auto at = text.find(slot); at != std::string::npos; at = text.find(slot, at + with.size()))
        text.replace(at, slot.size(), with);
    return text;
}

// A way of naming a clip in each language, and the canonical English words for it.
struct Target {
    Texts words;
    std::string canonical;
};

std::vector<Target> targets() {
    std::vector<Target> out;
    const std::string_view deva_clip = rw::clip_nouns[2];
    for (const rw::PlaceWord& p : rw::places) {
        const std::string canonical = fmt::format("the {} clip", p.english);
        const std::string n = format_step_number(p.n);
        out.push_back({{canonical, fmt::format("{} clip", p.hinglish), fmt::format("{} {}", p.devanagari, deva_clip)},
                       canonical});
        out.push_back({{fmt::format("the {} clip", p.digits), fmt::format("{} clip", p.digits),
                        fmt::format("{} {}", p.digits, deva_clip)},
                       canonical});
        out.push_back({{"clip " + n, "clip " + n, fmt::format("{} {}", deva_clip, n)}, canonical});
        for (const rw::NumberWord& w : rw::numbers) {
            if (w.value != p.n) continue;
            out.push_back({{"clip " + std::string(w.english), "clip " + std::string(w.hinglish[0]),
                            fmt::format("{} {}", deva_clip, w.devanagari[0])},
                           canonical});
            out.push_back({{"clip number " + std::string(w.english),
                            fmt::format("{} {} clip", w.hinglish[0], rw::number_nouns[0]),
                            fmt::format("{} {} {}", w.devanagari[0], rw::number_nouns[2], deva_clip)},
                           canonical});
        }
    }
    // Lists of places, in digits after the noun and in ordinals before it.
    for (const auto& [a, b] : {std::pair{0, 2}, std::pair{1, 3}}) {
        const rw::PlaceWord& x = rw::places[a];
        const rw::PlaceWord& y = rw::places[b];
        const std::string canonical = fmt::format("the {} and {} clips", x.english, y.english);
        out.push_back({{fmt::format("clips {} and {}", format_step_number(x.n), format_step_number(y.n)),
                        fmt::format("{} {} {} clip", x.hinglish, rw::and_hinglish, y.hinglish),
                        fmt::format("{} {} {} {}", x.devanagari, rw::and_devanagari, y.devanagari, deva_clip)},
                       canonical});
    }
    // Every clip but one, the one left out named after "except" in English and before it in Hindi.
    out.push_back({{"every clip except the first", fmt::format("{} clip ke alawa sabhi clips", rw::places[0].hinglish),
                    fmt::format("{} {} \u0915\u0947 \u0905\u0932\u093E\u0935\u093E {}", rw::places[0].devanagari,
                                deva_clip, rw::every_devanagari[1])},
                   "all clips but the first one"});
    out.push_back({{"the middle clip", fmt::format("{} wali clip", rw::middle_words[1]),
                    fmt::format("{} \u0935\u093E\u0932\u0940 {}", rw::middle_words[3], deva_clip)},
                   "the middle clip"});
    for (std::size_t i = 0; i < std::size(rw::every_devanagari); ++i)
        out.push_back({{std::string(rw::every_english[i]), std::string(rw::every_hinglish[i]),
                        std::string(rw::every_devanagari[i])},
                       "every clip"});
    return out;
}

// An action: its forms in each language ({t} the target, {a} the amount) and its canonical English
// request ({T} the canonical target, {A} the canonical amount).
struct Action {
    Texts forms;
    std::string canonical;
    // Each amount in the three languages and canonically; none: the action takes no amount.
    std::vector<std::pair<Texts, std::string>> amounts;
    // Said with no clip at all ("slower", "dheema karo"); empty: the action always names one.
    Texts bare = {};
    // Only on clips named by their places: a cut at one time of the video falls in one clip.
    bool one_clip = false;
};

// Ways of pointing at no clip in particular: the step works on the selected clip.
const std::vector<Target> unnamed_targets = {
    {{"it", "is", "\u0907\u0938"}, "the selected clip"},
    {{"the video", "video", "\u0935\u0940\u0921\u093F\u092F\u094B"}, "the selected clip"},
};

std::vector<Action> actions() {
    std::vector<Action> out = {
        {{"mute {t}", "{t} ko mute karo", "{t} \u0915\u094B \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B"},
         "mute {T}",
         {}},
        {{"make {t} black and white", "{t} ko black and white karo",
          "{t} \u0915\u094B \u092C\u094D\u0932\u0948\u0915 \u090F\u0902\u0921 \u0935\u094D\u0939\u093E\u0907\u091F "
          "\u0915\u0930\u094B"},
         "make {T} black and white",
         {}},
        {{"delete {t}", "{t} hatao", "{t} \u0921\u093F\u0932\u0940\u091F \u0915\u0930\u094B"}, "delete {T}", {}},
        {{"reverse {t}", "{t} ko ulta chalao",
          "{t} \u0915\u094B \u0909\u0932\u094D\u091F\u093E \u091A\u0932\u093E\u0913"},
         "reverse {T}",
         {}},
        {{"speed up {t} {a}", "{t} ko {a} tez karo",
          "{t} \u0915\u094B {a} \u0924\u0947\u091C\u093C \u0915\u0930\u094B"},
         "speed up {T} {A}",
         {}},
    };
    for (const char* x : {"2x", "1.5x", "3x"}) out.back().amounts.push_back({{x, x, x}, x});
    // A cut at a time of the video inside the clip named, the time in digits and in number words.
    Action split{{"split {t} at {a} seconds", "{t} ko {a} second pe split karo",
                  "{t} \u0915\u094B {a} \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 "
                  "\u0938\u094D\u092A\u094D\u0932\u093F\u091F \u0915\u0930\u094B"},
                 "split {T} at {A} seconds",
                 {}};
    for (const rw::NumberWord& w : rw::numbers)
        if (!w.english.empty() && (w.value == 5 || w.value == 10)) {
            const std::string n = format_step_number(w.value);
            split.amounts.push_back({{n, n, n}, n});
            split.amounts.push_back(
                {{std::string(w.english), std::string(w.hinglish[0]), std::string(w.devanagari[0])}, n});
        }
    split.one_clip = true;
    out.push_back(std::move(split));
    // A fade with no length, with a length in digits and with one in number words.
    Action fade{{"fade out {t}{a}", "{t} ko {a}fade out karo",
                 "{t} \u0915\u094B {a}\u092B\u0947\u0921 \u0906\u0909\u091F \u0915\u0930\u094B"},
                "fade out {T}{A}",
                {{{"", "", ""}, ""}}};
    for (const rw::NumberWord& w : rw::numbers) {
        if (w.english.empty() || w.value > 5) continue;
        const std::string n = format_step_number(w.value);
        const std::string canonical = " over " + n + " seconds";
        fade.amounts.push_back(
            {{canonical, n + " second ka ", n + " \u0938\u0947\u0915\u0902\u0921 \u0915\u093E "}, canonical});
        fade.amounts.push_back(
            {{" over " + std::string(w.english) + " seconds", std::string(w.hinglish[0]) + " second ka ",
              std::string(w.devanagari[0]) + " \u0938\u0947\u0915\u0902\u0921 \u0915\u093E "},
             canonical});
    }
    out.push_back(std::move(fade));
    // Each direction word with no amount takes its step's own, from what the clip has: as its first
    // English word reads.
    for (const rw::DirectionWord& d : rw::directions) {
        const std::string canonical = "make {T} " + std::string(d.english[0]);
        const std::size_t forms = std::max({std::ranges::count_if(d.english, [](auto w) { return !w.empty(); }),
                                            std::ranges::count_if(d.hinglish, [](auto w) { return !w.empty(); }),
                                            std::ranges::count_if(d.devanagari, [](auto w) { return !w.empty(); })});
        const auto nth = [](const auto& words, std::size_t i) {
            std::size_t k = 0;
            while (k + 1 < words.size() && !words[k + 1].empty() && k < i) ++k;
            return std::string(words[k]);
        };
        for (std::size_t i = 0; i < forms; ++i) {
            const std::string en = nth(d.english, i);
            const std::string hi = nth(d.hinglish, i);
            const std::string de = nth(d.devanagari, i);
            const bool volume = d.action == ChatAction::Volume;
            out.push_back({{en.find(' ') != std::string::npos ? en + " {t}" : "make {t} " + en,
                            volume ? "{t} ki " + hi + " karo" : "{t} ko " + hi + " karo",
                            volume ? "{t} \u0915\u0940 " + de + " \u0915\u0930\u094B"
                                   : "{t} \u0915\u094B " + de + " \u0915\u0930\u094B"},
                           canonical,
                           {},
                           {en, hi + " karo", de + " \u0915\u0930\u094B"}});
        }
    }
    // A zoom in or out, said as the verb, with a clip or alone.
    for (const rw::ZoomWord& z : rw::zooms)
        for (std::size_t i = 0; i < z.hinglish.size(); ++i) {
            const std::string en(z.english);
            const std::string hi(z.hinglish[i]);
            const std::string de(z.devanagari[i]);
            if (hi.empty() || de.empty()) continue;
            out.push_back({{en + " {t}", "{t} ko " + hi + " karo", "{t} \u0915\u094B " + de + " \u0915\u0930\u094B"},
                           en + " {T}",
                           {},
                           {en, hi + " karo", de + " \u0915\u0930\u094B"}});
        }
    return out;
}

struct Reading {
    std::optional<std::vector<ChatStep>> steps;
    std::vector<ClipReference> clips;
    friend bool operator==(const Reading&, const Reading&) = default;
};

// The steps as the chat runs them, and the clip each clause picks ("the first clip" and "clip 1"
// pick the same one).
Reading read(const std::string& request) {
    std::optional<std::vector<ChatStep>> steps = chat_rule_parse(request);
    if (steps) steps = ground_rule_steps(request, std::move(*steps));
    std::vector<ClipReference> clips = read_clause_references(request);
    for (ClipReference& c : clips)
        if (c.kind == ClipReference::Kind::Select && c.select.s == "first")
            c.select = {ChatAction::Select, 1.0, "clip"};
    return {std::move(steps), std::move(clips)};
}

std::string shown(const Reading& r) {
    std::string out = r.steps ? "" : "(not read)";
    if (r.steps)
        for (const ChatStep& s : *r.steps)
            out += fmt::format("{}({}{}) ", chat_action_name(s.a), s.v ? format_step_number(*s.v) : "", s.s);
    for (const ClipReference& c : r.clips) out += "[" + clip_reference_words(c) + "]";
    return out;
}

// One composed request in a language and its canonical English request.
struct Composed {
    std::string request;
    std::string canonical;
};

std::vector<Composed> composed_requests() {
    const std::vector<Target> ts = targets();
    const std::vector<Action> as = actions();
    const std::array<std::string_view, language_count> joiners = {rw::and_english, rw::and_hinglish,
                                                                  rw::and_devanagari};
    std::vector<Composed> out;
    const auto one = [&](const Action& a, const Target& t, std::size_t amount, std::size_t l) -> Composed {
        std::string request = filled(a.forms[l], "{t}", t.words[l]);
        std::string canonical = filled(a.canonical, "{T}", t.canonical);
        if (!a.amounts.empty()) {
            request = filled(request, "{a}", a.amounts[amount].first[l]);
            canonical = filled(canonical, "{A}", a.amounts[amount].second);
        }
        return {std::move(request), std::move(canonical)};
    };
    // A cut of what comes after or before a time, its number in digits and in words.
    for (const rw::NumberWord& w : rw::numbers) {
        if (w.english.empty() || w.value < 2 || w.value > 20) continue;
        const std::string n = format_step_number(w.value);
        for (const bool after : {true, false}) {
            const std::string canonical =
                after ? "keep from 0 to " + n + " seconds" : "cut the first " + n + " seconds";
            const char* en = after ? "cut the video after {n} seconds" : "remove before {n} seconds";
            const char* hi = after ? "{n} second ke baad hatao" : "{n} second se pehle kaato";
            const char* de = after ? "{n} \u0938\u0947\u0915\u0902\u0921 \u0915\u0947 \u092C\u093E\u0926 "
                                     "\u0939\u091F\u093E\u0913"
                                   : "{n} \u0938\u0947\u0915\u0902\u0921 \u0938\u0947 \u092A\u0939\u0932\u0947 "
                                     "\u0915\u093E\u091F\u094B";
            for (const std::string& number : {n, std::string(w.english)})
                out.push_back({filled(en, "{n}", number), canonical});
            for (const std::string& number : {n, std::string(w.hinglish[0])})
                out.push_back({filled(hi, "{n}", number), canonical});
            for (const std::string& number : {n, std::string(w.devanagari[0])})
                out.push_back({filled(de, "{n}", number), canonical});
        }
    }
    // An action that can be said with no clip named: alone, and with a word that points at no clip.
    for (std::size_t l = 0; l < language_count; ++l)
        for (const Action& a : as) {
            if (a.bare[l].empty()) continue;
            out.push_back({a.bare[l], filled(a.canonical, "{T}", unnamed_targets.front().canonical)});
            for (const Target& t : unnamed_targets) out.push_back(one(a, t, 0, l));
        }
    for (std::size_t l = 0; l < language_count; ++l)
        for (std::size_t ai = 0; ai < as.size(); ++ai)
            for (std::size_t ti = 0; ti < ts.size(); ++ti) {
                if (as[ai].one_clip && (ts[ti].canonical.starts_with("every") || ts[ti].canonical.starts_with("all")))
                    continue;
                const std::size_t amounts = std::max<std::size_t>(1, as[ai].amounts.size());
                for (std::size_t m = 0; m < amounts; ++m) out.push_back(one(as[ai], ts[ti], m, l));
                // Joined to the next action on another clip, for every third way of naming one.
                if (ti % 3 != 0) continue;
                const Composed a = one(as[ai], ts[ti], 0, l);
                const Composed b = one(as[(ai + 1) % as.size()], ts[(ti + 5) % ts.size()], 0, l);
                // One setting changed one way on a clip and the other way on another is two steps, each on its own
                // clip ("speed up the first clip and make the second slower").
                out.push_back(
                    {a.request + " " + std::string(joiners[l]) + " " + b.request, a.canonical + " and " + b.canonical});
            }
    return out;
}

// The composed requests are read in parts, each a test process of its own: read under the sanitizers, all of
// them in one would take minutes.
constexpr std::size_t composed_parts = 6;
class ComposedRequestsPart : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ComposedRequestsPart, EachReadsAsItsCanonicalEnglishRequest) {
    const std::vector<Composed> requests = composed_requests();
    std::size_t failed = 0;
    std::string first_failures;
    std::map<std::string, Reading> canonical_readings;
    for (std::size_t i = GetParam(); i < requests.size(); i += composed_parts) {
        const Composed& c = requests[i];
        auto [at, fresh] = canonical_readings.try_emplace(c.canonical);
        if (fresh) at->second = read(c.canonical);
        const Reading& canonical = at->second;
        const Reading got = read(c.request);
        if (canonical.steps && got == canonical) continue;
        if (++failed <= 40)
            first_failures += "\n  " + c.request + "  ->  " + shown(got) + "   wanted  " + shown(canonical) +
                              (canonical.steps ? "" : " (" + c.canonical + ")");
    }
    EXPECT_EQ(failed, 0u) << "of " << requests.size() << " composed requests (this part: every " << composed_parts
                          << "th from " << GetParam() << "), " << failed
                          << " read unlike their English:" << first_failures;
}
INSTANTIATE_TEST_SUITE_P(ComposedRequests, ComposedRequestsPart, ::testing::Range<std::size_t>(0, composed_parts));

// The title's words in Hinglish and Hindi, each title noun with each postposition and each verb of
// writing, keep their letters as typed and give the steps of "change the title to '…'".
TEST(ComposedRequests, TitleWordsInHindiReadAsTheEnglishRequest) {
    std::size_t count = 0;
    std::string failures;
    for (std::string_view words : {"'Hello'", "Sale Ends Friday", "\u201CNamaste Dosto\u201D"}) {
        std::string plain(words);
        for (std::string_view q : {"'", "\u201C", "\u201D"}) plain = filled(plain, q, "");
        const Reading canonical = read("change the title to \"" + plain + "\"");
        ASSERT_TRUE(canonical.steps && !canonical.steps->empty() && canonical.steps->front().s == plain)
            << shown(canonical);
        for (std::string_view noun : rw::title_nouns)
            for (std::string_view post : rw::title_postpositions)
                for (std::string_view verb : rw::write_verbs) {
                    const std::string request = fmt::format("{} {} {} {}", noun, post, words, verb);
                    ++count;
                    const Reading got = read(request);
                    if (got != canonical) failures += "\n  " + request + "  ->  " + shown(got);
                }
    }
    EXPECT_TRUE(failures.empty()) << "of " << count << " requests for the title's words:" << failures;
}

// The title changed into new words, in Hindi's frame ("title badal ke 'Hello' kar do", "टाइटल बदलकर
// 'Hello' करो"): the words as typed, in each spelling of the frame listed here.
TEST(ComposedRequests, TheTitleChangedIntoNewWordsInHindiReadsAsTheEnglishRequest) {
    const std::string_view nouns[] = {"title", "title ko", "\u091F\u093E\u0907\u091F\u0932",
                                      "\u091F\u093E\u0907\u091F\u0932 \u0915\u094B"};
    const std::string_view changes[] = {"badal ke", "badalkar", "badal kar", "\u092C\u0926\u0932\u0915\u0930",
                                        "\u092C\u0926\u0932 \u0915\u0930"};
    const std::string_view ends[] = {"kar do", "karo", "rakho", "\u0915\u0930\u094B", "\u0915\u0930 \u0926\u094B"};
    std::string failures;
    for (std::string_view words : {"'Pasta Night'", "Sale Ends Friday"}) {
        std::string plain(words);
        plain = filled(plain, "'", "");
        const Reading canonical = read("change the title to \"" + plain + "\"");
        for (std::string_view noun : nouns)
            for (std::string_view change : changes)
                for (std::string_view end : ends) {
                    const std::string request = fmt::format("{} {} {} {}", noun, change, words, end);
                    if (const Reading got = read(request); got != canonical)
                        failures += "\n  " + request + "  ->  " + shown(got);
                }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// Brighter and darker in each language, on each way of naming a clip: read as the English "make <the
// clip> brighter" is, the exposure of that clip raised (or lowered) from what it has, never a "can't".
TEST(ComposedRequests, BrightnessDirectionsChangeTheExposureFromWhatTheClipHas) {
    std::size_t count = 0;
    std::string failures;
    for (const rw::ToneWord& tone : rw::brightness_words)
        for (const Target& t : targets()) {
            const bool brighter = &tone == &rw::brightness_words[0];
            const Reading english = read(fmt::format("make {} {}", t.canonical, tone.english[0]));
            const bool step_right =
                english.steps && english.steps->size() == 1 && set_step_setting(english.steps->front()) == "exposure" &&
                is_relative_step(english.steps->front()) && (english.steps->front().v.value_or(0) > 0) == brighter;
            if (!step_right)
                failures += "\n  " + t.canonical + " " + std::string(tone.english[0]) + " -> " + shown(english);
            std::vector<std::string> requests;
            for (std::string_view w : tone.english)
                if (!w.empty()) requests.push_back(fmt::format("make {} {}", t.words[English], w));
            for (std::string_view w : tone.hinglish)
                if (!w.empty()) requests.push_back(fmt::format("{} ki {} karo", t.words[Hinglish], w));
            for (std::string_view w : tone.devanagari)
                requests.push_back(fmt::format("{} \u0915\u0940 {} \u0915\u0930\u094B", t.words[Devanagari], w));
            for (const std::string& request : requests) {
                ++count;
                if (!(read(request) == english) || beyond_steps_reply(request))
                    failures += "\n  " + request + "  ->  " + shown(read(request)) + " / wanted " + shown(english);
            }
        }
    EXPECT_TRUE(failures.empty()) << "of " << count << " brighter or darker requests:" << failures;
}

bool is_latin(std::string_view w) {
    return std::ranges::all_of(w, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every clip but a kind of clip, the kind named by each word the kinds table holds for it, in each
// language: read as "every clip except the <kind>", which leaves the clips of that kind out.
TEST(ComposedRequests, EveryClipButAKindLeavesThatKindOut) {
    std::size_t count = 0;
    std::string failures;
    const std::string deva_every(rw::every_devanagari[1]);
    const std::string deva_except = "\u0915\u0947 \u0905\u0932\u093E\u0935\u093E";
    const std::string deva_mute = "\u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B";
    for (const rw::KindWords& k : rw::kinds) {
        const Reading canonical = read(fmt::format("mute every clip except the {}", k.words[0]));
        const std::string kind =
            k.role == ClipRole::Title ? "the title" : fmt::format("the {}", clip_role_word(k.role));
        if (canonical.clips.size() != 1 || clip_reference_words(canonical.clips.front()) != "every clip but " + kind)
            failures += fmt::format("\n  canonical for {}  ->  {}", kind, shown(canonical));
        for (std::string_view w : k.words) {
            if (w.empty()) continue;
            std::vector<std::string> requests;
            if (is_latin(w)) {
                const std::string_view bare = w.starts_with("the ") ? w.substr(4) : w;
                requests.push_back(fmt::format("mute every clip except the {}", bare));
                requests.push_back(fmt::format("mute everything but the {}", bare));
                requests.push_back(fmt::format("mute all clips other than the {}", bare));
                if (!w.starts_with("the ")) {
                    requests.push_back(fmt::format("sab kuch {} ke alawa mute karo", w));
                    requests.push_back(fmt::format("{} ke alawa {} ko mute karo", w, rw::every_hinglish[1]));
                }
            } else {
                requests.push_back(fmt::format("{} {} {} {}", w, deva_except, deva_every, deva_mute));
                requests.push_back(fmt::format("\u0938\u092C \u0915\u0941\u091B {} {} {}", w, deva_except, deva_mute));
            }
            for (const std::string& request : requests) {
                ++count;
                const Reading got = read(request);
                if (got != canonical)
                    failures += "\n  " + request + "  ->  " + shown(got) + "   wanted  " + shown(canonical);
            }
        }
    }
    EXPECT_TRUE(failures.empty()) << "of " << count << " requests for every clip but a kind:" << failures;
}

// What the steps have no action for, composed from the tables in each language: a clip moved along
// the video, the music started later. None is read as steps, so none goes to the writer, and each gets the sentence
// that it can't be done yet, with what can.
TEST(ComposedRequests, WhatNoStepCanDoGetsTheCannotYetSentence) {
    const std::string deva_seconds = "\u0938\u0947\u0915\u0902\u0921";
    const std::string deva_make = "\u0915\u0930\u094B";
    std::vector<std::string> requests;
    // A clip moved along the video, named by its place.
    for (const rw::PlaceWord& p : rw::places) {
        const std::string deva_clip(rw::clip_nouns[2]);
        requests.push_back(fmt::format("move the {} clip to the end", p.english));
        requests.push_back(fmt::format("put the {} clip at the start", p.english));
        requests.push_back(fmt::format("{} clip ko end me rakho", p.hinglish));
        requests.push_back(fmt::format("{} clip ko shuru me le jao", p.hinglish));
        requests.push_back(fmt::format("{} {} \u0915\u094B \u0905\u0902\u0924 \u092E\u0947\u0902 \u0930\u0916\u094B",
                                       p.devanagari, deva_clip));
    }
    // The music started later, by each of its nouns.
    for (const rw::NumberWord& w : rw::numbers) {
        if (w.english.empty() || w.value < 2 || w.value > 20) continue;
        const std::string n = format_step_number(w.value);
        for (const rw::KindWords& k : rw::kinds) {
            if (k.role != ClipRole::Music) continue;
            for (std::string_view music : k.words) {
                if (music.empty()) continue;
                if (is_latin(music)) {
                    requests.push_back(fmt::format("start the {} at {} seconds", music, n));
                    requests.push_back(fmt::format("{} ko {} second se shuru karo", music, w.hinglish[0]));
                } else {
                    requests.push_back(fmt::format("{} {} {} \u0938\u0947 \u0936\u0941\u0930\u0942 {}", music,
                                                   w.devanagari[0], deva_seconds, deva_make));
                }
            }
        }
    }
    std::string failures;
    for (const std::string& request : requests) {
        const Reading got = read(request);
        const std::optional<std::string> reply = beyond_steps_reply(request);
        if (got.steps || !reply || !reply->starts_with("I can't") || read_ranged_edit(request) ||
            read_length_change(request))
            failures += "\n  " + request + "  ->  " + shown(got) + " / " + reply.value_or("(no reply)");
    }
    EXPECT_TRUE(failures.empty()) << "of " << requests.size() << " requests no step can carry out:" << failures;
}

// A clip's or the title's length changed by an amount or set to one, composed from the length words
// of the tables: each direction (shorter, longer, off an edge, shown for a length) in each language,
// on each way of naming a clip, the title by each of its nouns, and the selected clip, with the
// amount in digits, in number words and as "a second". Each reads as its canonical English request.
std::vector<Composed> composed_length_requests() {
    struct Form {
        Texts forms;
        std::string canonical;
    };
    const std::string deva_make = "\u0915\u0930\u094B";
    const std::string deva_ko = "\u0915\u094B";
    std::vector<Form> forms;
    for (const rw::LengthWord& l : rw::length_words) {
        const char* english = l.sign < 0 ? "shorter" : "longer";
        for (std::size_t i = 0; i < l.hinglish.size(); ++i) {
            const std::string_view de = l.devanagari[std::min(i, l.devanagari.size() - 1)];
            // The English comparatives ("shorter", "smaller", "longer"), each in turn.
            std::string_view en = i < l.english.size() && l.english[i].ends_with("er") ? l.english[i] : l.english[0];
            forms.push_back(
                {{fmt::format("make {{t}} {{a}} {}", en), fmt::format("{{t}} ko {{a}} {} karo", l.hinglish[i]),
                  fmt::format("{{t}} {} {{a}} {} {}", deva_ko, de, deva_make)},
                 fmt::format("make {{T}} {{A}} {}", english)});
        }
    }
    for (std::string_view verb : rw::length_off_verbs)
        forms.push_back({{fmt::format("{} {{a}} off the end of {{t}}", verb),
                          fmt::format("{{t}} ko end se {{a}} {} karo", rw::length_words[0].hinglish[0]),
                          fmt::format("{{t}} {} \u0905\u0902\u0924 \u0938\u0947 {{a}} {} {}", deva_ko,
                                      rw::length_words[0].devanagari[0], deva_make)},
                         "trim {A} off the end of {T}"});
    forms.push_back({{"trim {a} off the start of {t}",
                      fmt::format("{{t}} ko shuru se {{a}} {} karo", rw::length_words[0].hinglish[0]),
                      fmt::format("{{t}} {} \u0936\u0941\u0930\u0942 \u0938\u0947 {{a}} {} {}", deva_ko,
                                  rw::length_words[0].devanagari[0], deva_make)},
                     "trim {A} off the start of {T}"});
    for (std::string_view verb : rw::length_for_verbs)
        forms.push_back({{fmt::format("{} {{t}} for {{a}}", verb), "{t} ko {a} tak dikhao",
                          fmt::format("{{t}} {} {{a}} \u0924\u0915 \u0926\u093F\u0916\u093E\u0913", deva_ko)},
                         "show {T} for {A}"});
    std::vector<std::pair<Texts, std::string>> amounts;
    const std::string deva_seconds = "\u0938\u0947\u0915\u0902\u0921";
    for (const rw::NumberWord& w : rw::numbers) {
        if (w.english.empty() || w.value > 5) continue;
        const std::string n = format_step_number(w.value);
        const std::string canonical = n + " seconds";
        amounts.push_back({{canonical, n + " second", n + " " + deva_seconds}, canonical});
        if (w.value == 1)
            amounts.push_back({{"a second", std::string(w.hinglish[0]) + " second",
                                std::string(w.devanagari[0]) + " " + deva_seconds},
                               canonical});
        else
            amounts.push_back({{std::string(w.english) + " seconds", std::string(w.hinglish[0]) + " second",
                                std::string(w.devanagari[0]) + " " + deva_seconds},
                               canonical});
    }
    std::vector<Target> ts;
    for (Target& t : targets())
        if (!t.canonical.contains(" and ")) ts.push_back(std::move(t));
    for (std::string_view noun : rw::title_nouns)
        ts.push_back({{is_latin(noun) ? "the " + std::string(noun) : std::string(noun),
                       is_latin(noun) ? std::string(noun) : std::string(rw::title_nouns[0]), std::string(noun)},
                      "the title"});
    ts.push_back(unnamed_targets.front());
    std::vector<Composed> out;
    for (const Form& f : forms)
        for (const Target& t : ts)
            for (const auto& [amount, canonical_amount] : amounts)
                // A length to set with no clip named is the whole video's, which other words read.
                if (!f.canonical.starts_with("show") || t.canonical != unnamed_targets.front().canonical)
                    for (std::size_t l = 0; l < language_count; ++l)
                        out.push_back({filled(filled(f.forms[l], "{t}", t.words[l]), "{a}", amount[l]),
                                       filled(filled(f.canonical, "{T}", t.canonical), "{A}", canonical_amount)});
    return out;
}

std::optional<LengthChange> read_length(const std::string& request) {
    std::optional<LengthChange> change = read_length_change(request);
    if (change && change->clip.kind == ClipReference::Kind::Select && change->clip.select.s == "first")
        change->clip.select = {ChatAction::Select, 1.0, "clip"};
    return change;
}

std::string shown(const std::optional<LengthChange>& c) {
    if (!c) return "(not read)";
    return fmt::format("{} {}{} [{}]", c->edge == TrimEdge::End ? "end" : "start", c->to_length ? "to " : "by ",
                       format_step_number(c->seconds), clip_reference_words(c->clip));
}

TEST(ComposedRequests, ALengthByAnAmountReadsAsItsCanonicalEnglishRequest) {
    const std::vector<Composed> requests = composed_length_requests();
    std::size_t failed = 0;
    std::string first_failures;
    std::map<std::string, std::optional<LengthChange>> canonical_readings;
    for (const Composed& c : requests) {
        auto [at, fresh] = canonical_readings.try_emplace(c.canonical);
        if (fresh) at->second = read_length(c.canonical);
        const std::optional<LengthChange>& canonical = at->second;
        const std::optional<LengthChange> got = read_length(c.request);
        if (canonical && got == canonical) continue;
        if (++failed <= 40)
            first_failures += "\n  " + c.request + "  ->  " + shown(got) + "   wanted  " + shown(canonical) + " (" +
                              c.canonical + ")";
    }
    EXPECT_EQ(failed, 0u) << "of " << requests.size() << " composed length requests, " << failed
                          << " read unlike their English:" << first_failures;
}

// A mute, a fade or a direction word over what comes after or before a time, composed from the tables: each
// action in each language, on the video (no clip named), on each way of naming a clip and on the
// music, with the time in digits and in number words. Each reads as its canonical English request:
// the same step, time, side and clips.
std::vector<Composed> composed_ranged_requests() {
    const std::string deva_make = "\u0915\u0930\u094B";
    const std::string deva_ko = "\u0915\u094B";
    const std::string deva_seconds = "\u0938\u0947\u0915\u0902\u0921";
    struct Form {
        Texts forms;  // {t} the target (with its postposition), {r} the range
        std::string canonical;
        std::string hindi_of_the_music = {};  // the canonical of the Hindi forms said of the music, if other
    };
    std::vector<Form> forms = {
        {{"mute {t}{r}", "{t}{r} mute karo", "{t}{r} \u092E\u094D\u092F\u0942\u091F " + deva_make}, "mute {T}{R}"},
        {{"fade out {t}{r}", "{t}{r} fade out karo", "{t}{r} \u092B\u0947\u0921 \u0906\u0909\u091F " + deva_make},
         "fade out {T}{R}"},
        {{"fade in {t}{r}", "{t}{r} fade in karo", "{t}{r} \u092B\u0947\u0921 \u0907\u0928 " + deva_make},
         "fade in {T}{R}"}};
    for (const rw::DirectionWord& d : rw::directions) {
        const std::string canonical = "make {T} " + std::string(d.english[0]) + "{R}";
        const std::string en(d.english[0]);
        // Hindi's slow and quick said of the music are how loud it plays.
        const std::string of_the_music = d.action != ChatAction::Speed ? ""
                                         : d.amount > 1.0              ? "make {T} louder{R}"
                                                                       : "make {T} quieter{R}";
        forms.push_back({{en.find(' ') != std::string::npos ? en + " {t}{r}" : "make {t} " + en + "{r}",
                          "{t}{r} " + std::string(d.hinglish[0]) + " karo",
                          "{t}{r} " + std::string(d.devanagari[0]) + " " + deva_make},
                         canonical,
                         of_the_music});
    }
    std::vector<std::pair<Texts, std::string>> ranges;
    for (const rw::NumberWord& w : rw::numbers) {
        if (w.value != 5 && w.value != 20) continue;
        const std::string n = format_step_number(w.value);
        for (const bool after : {true, false}) {
            const std::string canonical = fmt::format(" {} {} seconds", after ? "after" : "before", n);
            for (const Texts& number : {Texts{n, n, n}, Texts{std::string(w.english), std::string(w.hinglish[0]),
                                                              std::string(w.devanagari[0])}})
                ranges.push_back(
                    {{fmt::format(" {} {} seconds", after ? "after" : "before", number[English]),
                      fmt::format(" {} second {}", number[Hinglish], after ? "ke baad" : "se pehle"),
                      fmt::format(" {} {} {}", number[Devanagari], deva_seconds,
                                  after ? "\u0915\u0947 \u092C\u093E\u0926" : "\u0938\u0947 \u092A\u0939\u0932\u0947")},
                     canonical});
        }
    }
    // The target as each language places it before the range: "the third clip", "teesri clip ko".
    std::vector<Target> ts;
    for (const Target& t : targets())
        if (!t.canonical.contains(" and "))
            ts.push_back(
                {{t.words[English], t.words[Hinglish] + " ko", t.words[Devanagari] + " " + deva_ko}, t.canonical});
    const auto music = std::ranges::find(rw::kinds, ClipRole::Music, &rw::KindWords::role);
    for (std::string_view word : music->words)
        if (!word.empty())
            ts.push_back(
                {{is_latin(word) ? "the " + std::string(word) : std::string(word),
                  std::string(word) + (is_latin(word) ? " ko" : " " + deva_ko), std::string(word) + " " + deva_ko},
                 "the music"});
    std::vector<Composed> out;
    for (const Form& f : forms)
        for (const auto& [range, canonical_range] : ranges)
            for (std::size_t l = 0; l < language_count; ++l) {
                // No clip named: the video.
                std::string bare = filled(filled(f.forms[l], "{t}", l == English ? "it" : ""), "{r}", range[l]);
                out.push_back({std::string(base::trim_white_space(bare)),
                               filled(filled(f.canonical, "{T}", "it"), "{R}", canonical_range)});
                for (const Target& t : ts) {
                    const bool of_music = l != English && t.canonical == "the music" && !f.hindi_of_the_music.empty();
                    out.push_back({filled(filled(f.forms[l], "{t}", t.words[l]), "{r}", range[l]),
                                   filled(filled(of_music ? f.hindi_of_the_music : f.canonical, "{T}", t.canonical),
                                          "{R}", canonical_range)});
                }
            }
    return out;
}

std::optional<RangedEdit> read_ranged(const std::string& request) {
    std::optional<RangedEdit> edit = read_ranged_edit(request);
    if (edit && edit->clip.kind == ClipReference::Kind::Select && edit->clip.select.s == "first")
        edit->clip.select = {ChatAction::Select, 1.0, "clip"};
    return edit;
}

std::string shown(const std::optional<RangedEdit>& e) {
    if (!e) return "(not read)";
    return fmt::format("{}({}) {} {} [{}]", chat_action_name(e->step.a),
                       e->step.v ? format_step_number(*e->step.v) : "", e->after ? "after" : "before",
                       format_step_number(e->at), clip_reference_words(e->clip));
}

TEST(ComposedRequests, AnEditAfterOrBeforeATimeReadsAsItsCanonicalEnglishRequest) {
    const std::vector<Composed> requests = composed_ranged_requests();
    std::size_t failed = 0;
    std::string first_failures;
    std::map<std::string, std::optional<RangedEdit>> canonical_readings;
    for (const Composed& c : requests) {
        auto [at, fresh] = canonical_readings.try_emplace(c.canonical);
        if (fresh) at->second = read_ranged(c.canonical);
        const std::optional<RangedEdit>& canonical = at->second;
        const std::optional<RangedEdit> got = read_ranged(c.request);
        if (canonical && got == canonical) continue;
        if (++failed <= 40)
            first_failures += "\n  " + c.request + "  ->  " + shown(got) + "   wanted  " + shown(canonical) + " (" +
                              c.canonical + ")";
    }
    EXPECT_EQ(failed, 0u) << "of " << requests.size() << " composed requests over a time, " << failed
                          << " read unlike their English:" << first_failures;
}

// A fade with a length of its own over a time: the time is the one "after" or "before" marks, in the
// order of the request's language, and the other is the fade's length, whichever comes first.
TEST(ComposedRequests, AFadesOwnLengthIsNotTakenForTheTimeOfItsRange) {
    std::string wrong;
    std::size_t count = 0;
    for (const std::string_view fade : {"fade in", "fade out"})
        for (const double length : {2.0, 3.0})
            for (const double at : {5.0, 20.0})
                for (const bool after : {true, false}) {
                    const std::string n = format_step_number(length);
                    const std::string t = format_step_number(at);
                    const std::string range = fmt::format("{} {} seconds", after ? "after" : "before", t);
                    const std::string hindi_range = fmt::format("{} second {}", t, after ? "ke baad" : "se pehle");
                    for (const std::string& request : {fmt::format("{} over {} seconds {}", fade, n, range),
                                                       fmt::format("{} {} over {} seconds", fade, range, n),
                                                       fmt::format("{} the music over {} seconds {}", fade, n, range),
                                                       fmt::format("{} {} second ka {} karo", hindi_range, n, fade)}) {
                        ++count;
                        const std::optional<RangedEdit> got = read_ranged_edit(request);
                        if (got && got->at == at && got->after == after && got->step.v == length) continue;
                        wrong += "\n  " + request + "  ->  " + shown(got);
                    }
                }
    EXPECT_TRUE(wrong.empty()) << "of " << count << " fades with a length over a time:" << wrong;
}

// "The first two seconds" is a stretch of the video, cut or kept by the rules, and no clip's length
// changed by two seconds.
TEST(ComposedRequests, AStretchAtTheVideosEdgeIsNoLengthOfAClip) {
    std::string taken;
    for (const std::string_view verb : {"cut", "chop off", "trim", "remove", "trim off"})
        for (const std::string_view edge : {"first", "last", "opening", "final"})
            for (const std::string_view amount : {"two seconds", "3 seconds", "1.5 seconds"}) {
                const std::string request = fmt::format("{} the {} {}", verb, edge, amount);
                if (const auto l = read_length_change(request)) taken += "\n  " + request + "  ->  " + shown(l);
            }
    EXPECT_TRUE(taken.empty()) << taken;
}

// What a thing may or should be asks of the editor's limits or advice, which the help answers; how much of a quantity
// a thing in the project has, or what a property of the video is, is the project's to answer.
TEST(ComposedRequests, WhatAThingMayBeIsHelpAndWhatItIsIsTheProjects) {
    std::string missed;
    for (const std::string_view thing : {"my video", "the title", "the music", "a reel", "the captions"})
        for (const std::string_view form : {"how long can {} be", "how big should {} be", "what size can {} be",
                                            "how loud should {} be", "which format should {} be in"}) {
            const std::string request = fmt::format(fmt::runtime(form), thing);
            if (!std::holds_alternative<HelpReading>(read_typed_request(request))) missed += "\n  help? " + request;
        }
    for (const std::string_view thing : {"the title", "the music", "the voiceover", "the second clip"})
        for (const std::string_view form : {"how big is {}", "how loud is {}", "how fast is {}", "what does {} say"}) {
            const std::string request = fmt::format(fmt::runtime(form), thing);
            if (!std::holds_alternative<ContentsReading>(read_typed_request(request)))
                missed += "\n  answered? " + request;
        }
    for (const std::string_view property : {"resolution", "frame rate", "aspect ratio"})
        for (const std::string_view form : {"what {} is the video", "what is the {} of my video", "whats the {}"}) {
            const std::string request = fmt::format(fmt::runtime(form), property);
            if (!std::holds_alternative<ContentsReading>(read_typed_request(request)))
                missed += "\n  answered? " + request;
        }
    EXPECT_TRUE(missed.empty()) << missed;
}

// Hindi asks how or where in the middle of its sentence: a question for the help, not an edit (where a
// clip is, is the video map's to answer).
TEST(ComposedRequests, AHindiHowOrWhereIsAHelpQuestion) {
    std::string missed;
    for (const std::string_view thing : {"sticker", "transition", "export", "\u0938\u094D\u091F\u093F\u0915\u0930"})
        for (const std::string_view form : {"{} kaise lagaun", "{} kahan milega",
                                            "{} \u0915\u0948\u0938\u0947 "
                                            "\u0932\u0917\u093E\u090A\u0902?",
                                            "{} \u0915\u0939\u093E\u0901 \u0939\u0948"}) {
            const std::string request = fmt::format(fmt::runtime(form), thing);
            if (!std::holds_alternative<HelpReading>(read_typed_request(request))) missed += "\n  " + request;
        }
    EXPECT_TRUE(missed.empty()) << missed;
}

using chat_steps_support::steps_read;

// The rows whose request reads otherwise than the steps beside it, one a line.
std::string rows_read_otherwise(std::span<const std::pair<std::string_view, std::string_view>> rows) {
    std::string missed;
    for (const auto& [request, want] : rows)
        if (const std::string got = steps_read(request); got != want)
            missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    return missed;
}

// A Hindi verb in its polite, plural or infinitive mood and an adjective in its other agreement read as
// the plain form ("हटाइए" as "हटाओ", "kaatiye" as "kaato", "धीमी" as "धीमा"), and so do the Latin
// spellings that drop a vowel or double one ("htao", "kto"). The endings are Hindi's own, listed here.
TEST(ComposedRequests, AHindiWordInAnyOfItsFormsReadsAsItsPlainForm) {
    struct Word {
        std::string_view frame;  // the request, "{}" where the word goes
        std::string_view stem;
        std::string_view plain;  // the ending of the form the request is read by
        std::vector<std::string_view> endings;
        std::vector<std::string_view> spellings;  // whole words
    };
    const std::vector<std::string_view> devanagari_vowel_stem = {"\u0907\u090F", "\u0907\u092F\u0947", "\u090F\u0902",
                                                                 "\u090F\u0901", "\u0928\u093E"};
    const std::vector<std::string_view> devanagari_consonant_stem = {"\u093F\u090F", "\u093F\u092F\u0947",
                                                                     "\u0947\u0902", "\u0928\u093E"};
    const std::vector<std::string_view> latin_vowel_stem = {"iye", "ie", "yein", "yen", "na"};
    const std::vector<std::string_view> latin_consonant_stem = {"iye", "ein", "na"};
    const Word words[] = {
        // हटा: remove
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A {}",
         "\u0939\u091F\u093E",
         "\u0913",
         devanagari_vowel_stem,
         {}},
        {"dusri clip {}", "hata", "o", latin_vowel_stem, {"htao", "hatao"}},
        // लगा: put on
        {"\u0905\u0902\u0924 \u092E\u0947\u0902 \u092B\u0947\u0921 \u0906\u0909\u091F {}",
         "\u0932\u0917\u093E",
         "\u0913",
         devanagari_vowel_stem,
         {}},
        {"end mein fade out {}", "laga", "o", latin_vowel_stem, {"lgao"}},
        // चला: play, in "ulta chalao", played backwards
        {"\u0907\u0938\u0947 \u0909\u0932\u094D\u091F\u093E {}",
         "\u091A\u0932\u093E",
         "\u0913",
         devanagari_vowel_stem,
         {}},
        {"isko ulta {}", "chala", "o", latin_vowel_stem, {}},
        // काट: cut
        {"\u092F\u0939\u093E\u0901 \u0938\u0947 {}", "\u0915\u093E\u091F", "\u094B", devanagari_consonant_stem, {}},
        {"yahan se {}", "kaat", "o", latin_consonant_stem, {"kato", "kto"}},
        // कर: do
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092E\u094D\u092F\u0942\u091F {}",
         "\u0915\u0930",
         "\u094B",
         devanagari_consonant_stem,
         {}},
        {"is clip ko mute {}", "kar", "o", latin_consonant_stem, {"krna", "kariye"}},
        // धीमा: slow, and its feminine and plural
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B {} \u0915\u0930\u094B",
         "\u0927\u0940\u092E",
         "\u093E",
         {"\u0940", "\u0947"},
         {"\u0927\u093F\u092E\u0940"}},
        {"teesri clip ko {} karo", "dheem", "a", {"i"}, {"dhima", "dhimi"}},
    };
    std::string missed;
    for (const Word& w : words) {
        const std::string plain = fmt::format(fmt::runtime(w.frame), std::string(w.stem) + std::string(w.plain));
        const std::string want = steps_read(plain);
        EXPECT_NE(want, "(no steps)") << plain;
        std::vector<std::string> forms(w.spellings.begin(), w.spellings.end());
        for (std::string_view ending : w.endings) forms.push_back(std::string(w.stem) + std::string(ending));
        for (const std::string& form : forms) {
            const std::string request = fmt::format(fmt::runtime(w.frame), form);
            if (const std::string got = steps_read(request); got != want)
                missed += fmt::format("\n  {} -> {} (as {}: {})", request, got, plain, want);
        }
    }
    EXPECT_TRUE(missed.empty()) << missed;
}

// A quantity raised or lowered, in each language and by each verb people use for it ("increase the
// speed", "raftaar badhao", "आवाज़ धीमी करो"), moves that quantity the way said: the speed or the
// volume, never the other one, and never the sound for the brightness. The nouns and verbs are
// listed here, apart from the reading's tables.
TEST(ComposedRequests, AnAmountRaisedOrLoweredMovesTheQuantityItNames) {
    struct Quantity {
        std::optional<ChatAction> action;  // none: no step of speed or volume may be read
        double neutral;
        std::vector<std::string_view> nouns;
    };
    const Quantity quantities[] = {
        {ChatAction::Speed,
         1.0,
         {"the speed", "the pace", "speed", "raftaar", "gati", "\u0938\u094D\u092A\u0940\u0921",
          "\u0930\u095E\u094D\u0924\u093E\u0930", "\u0917\u0924\u093F"}},
        {ChatAction::Volume,
         100.0,
         {"the volume", "the sound", "awaaz", "volume", "\u0906\u0935\u093E\u095B",
          "\u0935\u0949\u0932\u094D\u092F\u0942\u092E"}},
        {std::nullopt, 0.0, {"the brightness", "brightness", "\u092C\u094D\u0930\u093E\u0907\u091F\u0928\u0947\u0938"}},
    };
    // {} is the noun; true raises it.
    const std::pair<std::string_view, bool> verbs[] = {
        {"increase {}", true},
        {"raise {}", true},
        {"boost {}", true},
        {"decrease {}", false},
        {"reduce {}", false},
        {"lower {}", false},
        {"{} badhao", true},
        {"{} badha do", true},
        {"{} zyada karo", true},
        {"{} kam karo", false},
        {"{} ghatao", false},
        {"{} ghata do", false},
        {"{} \u092C\u0922\u093C\u093E\u0913", true},
        {"{} \u092C\u0922\u093C\u093E \u0926\u094B", true},
        {"{} \u0915\u092E \u0915\u0930\u094B", false},
        {"{} \u0918\u091F\u093E\u0913", false},
        // Slow and quick said of the sound: quiet and loud.
        {"{} dheemi karo", false},
        {"{} tez karo", true},
        {"{} \u0927\u0940\u092E\u0940 \u0915\u0930\u094B", false},
        {"{} \u0924\u0947\u091C\u093C \u0915\u0930\u094B", true},
    };
    std::string failures;
    std::size_t count = 0;
    for (const Quantity& q : quantities)
        for (std::string_view noun : q.nouns)
            for (const auto& [verb, up] : verbs) {
                // English nouns go with English verbs, Hindi ones with Hindi verbs.
                if (noun.starts_with("the ") != verb.ends_with("{}")) continue;
                const std::string request = fmt::format(fmt::runtime(verb), noun);
                ++count;
                const TypedReading r = read_typed_request(request);
                const auto* steps = std::get_if<StepsReading>(&r);
                const bool other = steps && std::ranges::any_of(steps->steps, [&](const ChatStep& s) {
                                       return (s.a == ChatAction::Speed || s.a == ChatAction::Volume) &&
                                              (!q.action || s.a != *q.action);
                                   });
                const bool right = !q.action || (steps && steps->steps.size() == 1 && steps->steps[0].a == *q.action &&
                                                 steps->steps[0].v && (*steps->steps[0].v > q.neutral) == up);
                if (other || !right) failures += "\n  " + request + "  ->  " + steps_read(request);
            }
    EXPECT_TRUE(failures.empty()) << "of " << count << " requests:" << failures;
}

// Hindi puts its verb last and says some things in words of its own: a place to go before "jao", the
// first or last seconds as the start's or end's, an English adjective made with "karo", a plural written
// with the English "s", the sound switched off with "band", a change taken back with "wapas lo". Each
// reads as the step of the English request; the rows are written here, apart from the reading's tables.
TEST(ComposedRequests, HindiOrderAndWordsReadAsTheirEnglishSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"5 second pe jao", "go_to(5) "},
        {"12 sec par jaao", "go_to(12) "},
        {"\u092A\u093E\u0901\u091A \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u091C\u093E\u0913", "go_to(5) "},
        {"\u0968\u0966 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u091C\u093E\u0907\u090F", "go_to(20) "},
        {"shuru ke 5 second hatao", "cut_range(0-5) "},
        {"\u0936\u0941\u0930\u0942 \u0915\u0947 \u0969 \u0938\u0947\u0915\u0902\u0921 \u0915\u093E\u091F \u0926\u094B",
         "cut_range(0-3) "},
        {"end ke 4 second kaat do", "cut_range(last 4) "},
        {"teesri clip slow kr do", "speed(0.5relative) "},
        {"isko fast karo", "speed(2relative) "},
        {"\u0907\u0938\u0947 \u0938\u094D\u0932\u094B \u0915\u0930\u094B", "speed(0.5relative) "},
        {"\u0938\u092D\u0940 \u0915\u094D\u0932\u093F\u092A\u094D\u0938 \u0915\u094B \u092E\u094D\u092F\u0942\u091F "
         "\u0915\u0930\u094B",
         "mute() "},
        {"pehli clip ka sound band krdo", "mute() "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926 "
         "\u0915\u0930\u094B",
         "mute() "},
        {"pichla change wapas lo", "undo() "},
        {"\u092A\u093F\u091B\u0932\u093E \u092C\u0926\u0932\u093E\u0935 \u0935\u093E\u092A\u0938 \u0932\u094B",
         "undo() "},
        {"speed dugni karo", "speed(2relative) "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0938\u094D\u092A\u0940\u0921 "
         "\u0926\u094B\u0917\u0941\u0928\u0940 \u0915\u0930\u094B",
         "speed(2relative) "},
        {"har clip mein transition lgao", "transition_all() "},
        {"dusri clip ko 4 second ka karo", "trim_end() "},
        {"\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B 3 "
         "\u0938\u0947\u0915\u0902\u0921 \u0915\u093E \u0915\u0930 \u0926\u094B",
         "trim_end() "},
        // Left alone: a time that is no place to go, and a start said after its time.
        {"5 second ka fade in lagao", "fade_in(5) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Everyday Hindi words of editing that are no English word written in Devanagari: the language of the
// captions, between, a frame held, a copy, undo in pure Hindi, a change brought back, warm and bright
// looks. The rows are written here, apart from the reading's tables.
TEST(ComposedRequests, EverydayHindiWordsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0939\u093F\u0902\u0926\u0940 \u092E\u0947\u0902 \u0915\u0948\u092A\u094D\u0936\u0928 "
         "\u092C\u0928\u093E\u0913",
         "captions(hi) "},
        {"captions hindi mein banao", "captions(hi) "},
        {"sab clips ke beech transition lagao", "transition_all() "},
        {"\u0938\u092D\u0940 \u0915\u094D\u0932\u093F\u092A\u094D\u0938 \u0915\u0947 \u092C\u0940\u091A "
         "\u091F\u094D\u0930\u093E\u0902\u091C\u093C\u093F\u0936\u0928 \u0921\u093E\u0932\u094B",
         "transition_all() "},
        {"\u0907\u0938 \u092B\u094D\u0930\u0947\u092E \u0915\u094B 3 \u0938\u0947\u0915\u0902\u0921 \u0915\u0947 "
         "\u0932\u093F\u090F \u0930\u094B\u0915\u094B",
         "freeze(3) "},
        {"is frame ko 2 second ke liye roko", "freeze(2) "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0928\u0915\u0932 \u092C\u0928\u093E\u0913",
         "duplicate() "},
        {"is clip ki nakal banao", "duplicate() "},
        {"\u092A\u0942\u0930\u094D\u0935\u0935\u0924 \u0915\u0930\u094B", "undo() "},
        {"\u0935\u093E\u092A\u0938 \u0932\u093E\u0913", "redo() "},
        {"wapas lao", "redo() "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u093E \u0930\u0902\u0917 \u0917\u0930\u094D\u092E "
         "\u0915\u0930\u094B",
         "look(warm) "},
        {"isko thoda garam karo", "look(warm) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u0920\u0902\u0921\u093E \u0932\u0941\u0915 "
         "\u0926\u094B",
         "look(cool) "},
        {"\u0938\u092C \u0915\u0941\u091B \u091A\u0941\u0928\u094B", "select(all) "},
        {"sab kuch select karo", "select(all) "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0938\u094D\u0932\u094B "
         "\u092E\u094B\u0936\u0928 \u092E\u0947\u0902 \u0915\u0930\u094B",
         "speed(0.5) "},
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0936\u0940\u0936\u0947 \u0915\u0940 "
         "\u0924\u0930\u0939 \u092A\u0932\u091F\u094B",
         "flip() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0938\u094D\u0925\u093F\u0930 \u0915\u0930\u094B", "steady() "},
        {"camera hil raha hai, theek karo", "steady() "},
        {"\u0930\u0902\u0917 \u0905\u092A\u0928\u0947 \u0906\u092A \u0920\u0940\u0915 \u0915\u0930\u094B",
         "auto_colour() "},
        {"\u0905\u092D\u0940 \u0935\u093E\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 "
         "\u0915\u0949\u092A\u0940 \u092C\u0928\u093E\u0913",
         "duplicate() "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0930\u094B\u0936\u0928\u0940 20 "
         "\u0915\u0930\u094B",
         "set(20exposure) "},
        {"captions chahiye", "captions() "},
        {"\u0907\u0938\u0947 90 \u0921\u093F\u0917\u094D\u0930\u0940 \u0918\u0941\u092E\u093E\u0913",
         "set(90rotation) "},
        {"45 degree ghuma do", "set(45rotation) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0938\u0947 \u091A\u0941\u092A\u094D\u092A\u0940 "
         "\u0935\u093E\u0932\u0947 \u0939\u093F\u0938\u094D\u0938\u0947 \u0915\u093E\u091F "
         "\u0926\u094B",
         "silences() "},
        {"\u091C\u0939\u093E\u0901 \u0915\u094B\u0908 \u0928\u0939\u0940\u0902 \u092C\u094B\u0932 "
         "\u0930\u0939\u093E \u0935\u094B \u0939\u091F\u093E\u0913",
         "silences() "},
        {"\u092A\u093E\u0930\u0926\u0930\u094D\u0936\u093F\u0924\u093E 50 \u0915\u0930\u094B", "set(50opacity) "},
        {"\u0906\u0935\u093E\u091C\u093C \u0915\u094B \u090F\u0915 \u091C\u0948\u0938\u093E "
         "\u0915\u0930\u094B",
         "loudness() "},
        {"video ki awaaz barabar karo", "loudness() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0938\u0947 \u0938\u093E\u0930\u0947 "
         "\u0909\u092E\u094D\u092E \u0939\u091F\u093E\u0913",
         "fillers() "},
        {"saare umm nikal do", "fillers() "},
        {"clip ko is jagah se todo", "split() "},
        {"\u0907\u0938 \u091C\u0917\u0939 \u0915\u094D\u0932\u093F\u092A \u0924\u094B\u0921\u093C "
         "\u0926\u094B",
         "split() "},
        {"\u0907\u0938\u0947 \u0926\u094B \u091F\u0941\u0915\u0921\u093C\u094B\u0902 \u092E\u0947\u0902 "
         "\u0915\u093E\u091F\u094B",
         "split(half) "},
        {"is clip ko do bhaag mein kaato", "split(half) "},
        // Left alone: a title that comes in gently is no speed.
        {"\u091F\u093E\u0907\u091F\u0932 \u0927\u0940\u0930\u0947 \u0938\u0947 \u0906\u090F", "(no steps)"},
        // Left alone: the music brought back is no redo.
        {"gaana wapas lao", "(no steps)"},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A Hindi sentence that ends in "hai" (or "था", "हैं") says how something is, or asks it ("kya ye clip mute
// hai", "music bahut tez hai"): it is no edit. With an infinitive or "chahiye" before it, it is a wish
// ("isko mute karna hai"), which is read. Composed here from things, states and both scripts' copulas.
TEST(ComposedRequests, AHindiSentenceOfHowThingsAreIsNoEdit) {
    const std::string_view things[] = {"ye clip", "music", "title", "\u092F\u0947 \u0915\u094D\u0932\u093F\u092A",
                                       "\u0917\u093E\u0928\u093E"};
    const std::string_view states[] = {"mute", "bahut tez", "bahut slow", "chhota",
                                       "\u092C\u0939\u0941\u0924 "
                                       "\u0924\u0947\u091C\u093C"};
    const std::string_view copulas[] = {"hai", "hain", "tha", "\u0939\u0948", "\u0925\u093E"};
    std::string edited;
    for (std::string_view thing : things)
        for (std::string_view state : states)
            for (std::string_view copula : copulas)
                for (std::string_view lead : {"", "kya ", "\u0915\u094D\u092F\u093E "}) {
                    const std::string request = fmt::format("{}{} {} {}", lead, thing, state, copula);
                    const TypedReading r = read_typed_request(request);
                    if (const auto* steps = std::get_if<StepsReading>(&r); steps && !steps->steps.empty())
                        edited += fmt::format("\n  {} -> {}", request, steps_read(request));
                }
    EXPECT_TRUE(edited.empty()) << edited;
    for (const std::string_view wish : {"isko mute karna hai",
                                        "\u0907\u0938\u0947 \u092E\u094D\u092F\u0942\u091F "
                                        "\u0915\u0930\u0928\u093E \u0939\u0948"})
        EXPECT_EQ(steps_read(wish), "mute() ") << wish;
}

// English words written in Devanagari that no step has (posting, sharing, uploading) are never taken
// for a step whose name has the same consonants: a word begun with a vowel is written with a vowel
// letter, and one begun with a consonant with a consonant.
TEST(ComposedRequests, AnEnglishWordInDevanagariIsNoStepOfOtherSounds) {
    const std::string_view requests[] = {
        "\u0907\u0938\u0947 \u092F\u0942\u091F\u094D\u092F\u0942\u092C \u092A\u0930 \u0905\u092A\u0932\u094B\u0921 "
        "\u0915\u0930\u094B",
        "\u0907\u0938\u0947 \u092A\u094B\u0938\u094D\u091F \u0915\u0930\u094B",
        "\u0907\u0902\u0938\u094D\u091F\u093E\u0917\u094D\u0930\u093E\u092E \u092A\u0930 "
        "\u092A\u094B\u0938\u094D\u091F "
        "\u0915\u0930 \u0926\u094B",
        "\u0935\u0940\u0921\u093F\u092F\u094B \u0905\u092A\u0932\u094B\u0921 \u0915\u0930 \u0926\u094B",
    };
    // Posting is no step: the writer takes it, or the sentence that says it can't be done.
    for (std::string_view request : requests) {
        const TypedReading r = read_typed_request(request);
        EXPECT_TRUE(std::holds_alternative<ModelReading>(r) || std::holds_alternative<ReplyReading>(r))
            << request << " -> " << steps_read(request);
    }
}

// A command's verb said in other words at its head ("trash the third clip", "slice it here", "silence
// the music") reads as the verb's step, a place followed by "one" names that clip, and "&" is "and".
// The same words that are no verb at the head ("cut the silence", a Hindi request whose English ends in
// its verb) are no such step. The verbs, objects and rows are written here.
TEST(ComposedRequests, AVerbSaidInOtherWordsAtTheHeadReadsAsItsStep) {
    const std::pair<std::vector<std::string_view>, std::string_view> verbs[] = {
        {{"slice", "break"}, "split() "},
        {{"trash", "ditch", "toss", "bin", "lose", "dump", "axe"}, "delete() "},
        {{"silence"}, "mute() "},
    };
    const std::pair<std::string_view, std::string_view> objects[] = {
        {"split() ", "it here"},         {"split() ", "this clip here"}, {"split() ", "the clip at the playhead"},
        {"delete() ", "the third clip"}, {"delete() ", "this clip"},     {"delete() ", "clip 2"},
        {"mute() ", "the music"},        {"mute() ", "this clip"},       {"mute() ", "the second clip"},
    };
    std::vector<std::pair<std::string, std::string_view>> composed;
    for (const auto& [said, want] : verbs)
        for (std::string_view verb : said)
            for (const auto& [step, object] : objects)
                if (step == want)
                    for (std::string_view lead : {"", "please ", "can you ", "now "})
                        composed.emplace_back(fmt::format("{}{} {}", lead, verb, object), want);
    for (const auto& [request, want] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"kill the audio on the third clip", "mute() "},
             {"make it black & white", "look(black and white) "},
             {"mute it & fade it out", "mute() fade_out() "},
             {"delete the third one", "delete() "},
             {"remove the silences", "silences() "},
         })
        composed.emplace_back(request, want);
    std::vector<std::pair<std::string_view, std::string_view>> rows;
    for (const auto& [request, want] : composed) rows.emplace_back(request, want);
    EXPECT_EQ(rows_read_otherwise(rows), "");
    // "the third one" is the third clip, in any of the places a clip is named by.
    for (const auto& [place, n] :
         std::initializer_list<std::pair<std::string_view, double>>{{"second", 2}, {"third", 3}, {"4th", 4}})
        EXPECT_EQ(read_clip_reference(fmt::format("mute the {} one", place)).select,
                  (ChatStep{ChatAction::Select, n, "clip"}))
            << place;
    for (std::string_view end : {"first", "last"})
        EXPECT_EQ(read_clip_reference(fmt::format("mute the {} one", end)).select,
                  (ChatStep{ChatAction::Select, std::nullopt, std::string(end)}));
    // A Hindi request whose English form begins with the noun ("silence that part cut") is no mute.
    const std::string_view noun_first =
        "\u091C\u0939\u093E\u0901 \u0915\u094B\u0908 \u0928\u0939\u0940\u0902 "
        "\u092C\u094B\u0932 \u0930\u0939\u093E \u0935\u094B \u0939\u093F\u0938\u094D"
        "\u0938\u0947 \u0915\u093E\u091F\u094B";
    EXPECT_EQ(steps_read(noun_first).find("mute"), std::string::npos) << steps_read(noun_first);
}

// A complaint that a thing is too much of something asks for the other way ("the music is too loud" is
// the music turned down), and shaking said of the footage asks for it steadied; a question about it or
// its denial asks for nothing, and "fix it" after it adds nothing. The things, frames and ways are written
// here.
TEST(ComposedRequests, AComplaintOfTooMuchAsksForTheOtherWay) {
    struct Way {
        std::string_view adjective;
        ChatAction action;
        double neutral;
        bool up;
    };
    const Way ways[] = {{"loud", ChatAction::Volume, 100, false},
                        {"quiet", ChatAction::Volume, 100, true},
                        {"fast", ChatAction::Speed, 1, false},
                        {"slow", ChatAction::Speed, 1, true}};
    const std::string_view things[] = {"the music", "this clip", "the voiceover", "the second clip", "it"};
    const std::string_view frames[] = {"{} is too {}",    "{} is way too {}", "{} is a bit too {}",
                                       "{} feels too {}", "{} is too {} now", "{} is too {}, fix it"};
    std::string failures;
    for (const Way& w : ways)
        for (std::string_view thing : things)
            for (std::string_view frame : frames) {
                const std::string request = fmt::format(fmt::runtime(frame), thing, w.adjective);
                const TypedReading r = read_typed_request(request);
                const auto* steps = std::get_if<StepsReading>(&r);
                const bool right = steps && !steps->steps.empty() && steps->steps[0].a == w.action &&
                                   steps->steps[0].v && (*steps->steps[0].v > w.neutral) == w.up;
                if (!right) failures += "\n  " + request + "  ->  " + steps_read(request);
            }
    for (std::string_view request : {"the video is shaky", "this clip is so shaky", "the second clip is wobbly",
                                     "the video is jittery", "the footage is jittery, please fix it"})
        if (steps_read(request) != "steady() ")
            failures += "\n  " + std::string(request) + "  ->  " + steps_read(request);
    for (std::string_view request :
         {"the music isn't too loud", "is the music too loud", "the music is not too quiet", "the clip is fine"})
        if (steps_read(request) != "(no steps)")
            failures += "\n  " + std::string(request) + "  ->  " + steps_read(request) + " (want none)";
    EXPECT_TRUE(failures.empty()) << failures;
}

// A transition said by its name alone, without the word "transition", between two clips or between every
// clip. The names are the step language's own.
TEST(ComposedRequests, ATransitionSaidByItsNameAloneIsThatTransition) {
    std::string failures;
    const auto shapes = chat_list(ChatList::Shapes);
    for (std::string_view name : chat_list(ChatList::Transitions))
        // A shape of the same name is the shape's ("add a star").
        if (std::ranges::find(shapes, name) == shapes.end())
            for (const auto& [frame, action] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
                     {"add a {} between these two clips", "transition"},
                     {"put a {} between every clip", "transition_all"}}) {
                const std::string request = fmt::format(fmt::runtime(frame), name);
                const std::string want = fmt::format("{}({}) ", action, name);
                if (const std::string got = steps_read(request); got != want)
                    failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
            }
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"put a crossfade between the second and third clip", "transition(dissolve) "},
        {"add dissolve between all clips", "transition_all(dissolve) "},
        // A name other steps share stays theirs away from the clips' joins.
        {"add a fade in", "fade_in() "},
        {"add a glitch effect", "effect(glitch) "},
    };
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A place said in any of the ways people say it is the one the step language has: the playhead gone back
// to the start, a frame held at the playhead, a zoom into the middle.
TEST(ComposedRequests, APlaceSaidInOtherWordsIsTheStepsOwnPlace) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"go back to the beginning", "go_to(0) "},
        {"jump back to the start", "go_to(0) "},
        {"freeze the frame at the playhead", "freeze(2) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
    const auto areas = chat_list(ChatList::ZoomAreas);
    std::string failures;
    for (std::string_view frame : {"zoom in on the {}", "zoom into the {} of the frame", "punch in on the {}"})
        for (std::string_view place : {"middle", "centre", "center", "top left", "bottom", "right side"}) {
            const std::string request = fmt::format(fmt::runtime(frame), place);
            const TypedReading r = read_typed_request(request);
            const auto* steps = std::get_if<StepsReading>(&r);
            if (!steps || steps->steps.size() != 1 || steps->steps[0].a != ChatAction::ZoomHere ||
                std::ranges::find(areas, steps->steps[0].s) == areas.end())
                failures += "\n  " + request + "  ->  " + steps_read(request);
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// The video posted to a site or shared online, in any of the three languages, is what no step does: the
// sentence that says so, never an edit; the video made for a site or exported for it is its step.
TEST(ComposedRequests, PostingTheVideoOnlineGetsTheCannotYetSentence) {
    const std::string_view sites[] = {"youtube", "instagram", "facebook", "whatsapp"};
    const std::string_view frames[] = {
        "upload this to {}",
        "post it on {}",
        "share the video on {}",
        "put it on {}",
        "can you publish this to {}",
        "isko {} pe daal do",
        "{} pe upload kar do",
        "video {} par share karo",
        "\u0907\u0938\u0947 {} \u092A\u0930 \u0921\u093E\u0932 \u0926\u094B",
        "{} \u092A\u0930 \u0936\u0947\u092F\u0930 \u0915\u0930\u094B",
    };
    std::string failures;
    for (std::string_view site : sites)
        for (std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), site);
            const TypedReading r = read_typed_request(request);
            const auto* reply = std::get_if<ReplyReading>(&r);
            if (reply == nullptr || reply->text.find("can't") == std::string::npos)
                failures += "\n  " + request + "  ->  " + steps_read(request);
        }
    EXPECT_TRUE(failures.empty()) << failures;
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"make it for youtube", "format(16:9) "},
        {"export it for instagram", "export() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Hindi's own ways of the forms English has: the start as a place to go ("shuru mein jao"), a title's
// new words in quotes with the do-verb alone ("title ko 'Hello' kar do"), sounds said between words
// joined by "and" as one list, and a sound brought in or let go slowly as its fade. The rows and words
// are written here.
TEST(ComposedRequests, HindiAndEnglishFormsOfTheStartTheTitlesWordsFillersAndSlowFades) {
    std::vector<std::pair<std::string, std::string>> composed;
    for (std::string_view noun : {"title", "\u091F\u093E\u0907\u091F\u0932"})
        for (std::string_view verb :
             {"ko {} kar do", "ko {} karo", "ko {} rakho", "\u0915\u094B {} \u0915\u0930 \u0926\u094B",
              "\u0915\u094B {} \u0915\u0930\u094B"})
            for (std::string_view text : {"'Pasta Night'", "\"Big Day\""})
                composed.emplace_back(fmt::format("{} {}", noun, fmt::format(fmt::runtime(verb), text)),
                                      fmt::format("text(1{}) ", text.substr(1, text.size() - 2)));
    for (std::string_view one : {"um", "ums", "uh", "ah"})
        for (std::string_view other : {"ahs", "uhs", "aah"})
            for (std::string_view frame :
                 {"remove the {} and {}", "{} aur {} hatao", "{} \u0914\u0930 {} \u0939\u091F\u093E\u0913"})
                composed.emplace_back(fmt::format(fmt::runtime(frame), one, other), "fillers() ");
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"shuru mein jao", "go_to(0) "},
        {"video ke shuru par jao", "go_to(0) "},
        {"\u0936\u0941\u0930\u0941\u0906\u0924 \u092A\u0930 \u091C\u093E\u0913", "go_to(0) "},
        {"\u0936\u0941\u0930\u0942 \u092E\u0947\u0902 \u091C\u093E\u0913", "go_to(0) "},
        {"bring the music in slowly", "fade_in() "},
        {"let the song end slowly", "fade_out() "},
        {"music ko dheere dheere shuru karo", "fade_in() "},
        {"\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915 \u0915\u094B \u0927\u0940\u0930\u0947 "
         "\u0927\u0940\u0930\u0947 "
         "\u0936\u0941\u0930\u0942 \u0915\u0930\u094B",
         "fade_in() "},
        // Left to their own steps: the title's size, and a title that comes in slowly.
        {"title ko bada kar do", "set(125text-size relative) "},
        {"zoom in slowly", "movement(zoom-in) "},
    };
    for (const auto& [request, want] : rows) composed.emplace_back(request, want);
    std::vector<std::pair<std::string_view, std::string_view>> all(composed.begin(), composed.end());
    EXPECT_EQ(rows_read_otherwise(all), "");
}

// English words people write in Devanagari read as those words: the verbs and nouns of editing, the
// colours, and the places that name a clip ("लास्ट क्लिप", which had left the selected clip to be changed).
// The rows are written here.
TEST(ComposedRequests, AnEnglishWordWrittenInDevanagariReadsAsThatWord) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092E\u093F\u0930\u0930 "
         "\u0915\u0930\u094B",
         "flip() "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0915\u0949\u092A\u0940 \u092C\u0928\u093E\u0913",
         "duplicate() "},
        {"\u092C\u0948\u0915\u0917\u094D\u0930\u093E\u0909\u0902\u0921 "
         "\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915 "
         "\u0910\u0921 \u0915\u0930\u094B",
         "music() "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u0910\u0921 \u0915\u0930\u094B", "captions() "},
        {"\u091F\u094D\u0930\u093E\u0902\u095B\u093F\u0936\u0928 \u0910\u0921 \u0915\u0930\u094B", "transition() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0930\u0947\u0902\u0921\u0930 \u0915\u0930\u094B", "export() "},
        {"\u0938\u094D\u0915\u094D\u0935\u0947\u092F\u0930 \u0915\u0930\u094B", "format(1:1) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u093E \u0915\u0932\u0930 \u0930\u0947\u0921 \u0915\u0930\u094B",
         "text_colour(red) "},
        {"\u0915\u0932\u0930 \u0915\u0930\u0947\u0915\u094D\u091F \u0915\u0930\u094B", "auto_colour() "},
        {"\u090F\u0915 \u090F\u0930\u094B \u0932\u0917\u093E\u0913", "shape(arrow) "},
        {"\u0907\u0902\u0938\u094D\u091F\u093E\u0917\u094D\u0930\u093E\u092E \u092A\u0930 \u0936\u0947\u092F\u0930 "
         "\u0915\u0930\u094B",
         "(no steps)"},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
    // A clip named by an English place word in Devanagari is that clip.
    const std::pair<std::string_view, ChatStep> places[] = {
        {"\u0932\u093E\u0938\u094D\u091F", {ChatAction::Select, std::nullopt, "last"}},
        {"\u092B\u0930\u094D\u0938\u094D\u091F", {ChatAction::Select, std::nullopt, "first"}},
        {"\u0928\u0947\u0915\u094D\u0938\u094D\u091F", {ChatAction::Select, std::nullopt, "next"}},
        {"\u0925\u0930\u094D\u0921", {ChatAction::Select, 3.0, "clip"}},
        {"\u092B\u094B\u0930\u094D\u0925", {ChatAction::Select, 4.0, "clip"}},
    };
    for (const auto& [place, want] : places) {
        const std::string request =
            fmt::format("{} \u0915\u094D\u0932\u093F\u092A \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B", place);
        EXPECT_EQ(read_clip_reference(request).select, want) << request;
    }
}

// A sound raised or lowered by its name is its volume, by the usual amount, by the share said or to the
// number said ("lower the volume of the music to 20%"); a clip dropped is taken away, while a marker dropped is put.
// The verbs, things and rows are written here.
TEST(ComposedRequests, ASoundRaisedOrLoweredByNameOrToANumberIsItsVolume) {
    std::string failures;
    for (const auto& [verb, up] : std::initializer_list<std::pair<std::string_view, bool>>{
             {"lower", false}, {"reduce", false}, {"decrease", false}, {"boost", true}, {"raise", true}})
        for (std::string_view thing : {"the music", "the voiceover", "the song"}) {
            const std::string request = fmt::format("{} {}", verb, thing);
            const TypedReading r = read_typed_request(request);
            const auto* steps = std::get_if<StepsReading>(&r);
            if (!steps || steps->steps.size() != 1 || steps->steps[0].a != ChatAction::Volume || !steps->steps[0].v ||
                (*steps->steps[0].v > 100) != up)
                failures += "\n  " + request + "  ->  " + steps_read(request);
        }
    EXPECT_TRUE(failures.empty()) << failures;
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"lower the volume of the music to 20%", "volume(20) "},
        {"reduce the volume to 30 percent", "volume(30) "},
        {"lower the volume by 20 percent", "volume(80relative) "},
        {"drop the first clip", "delete() "},
        {"drop a marker at 20 seconds", "marker(20) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Hindi's frames of words written on the screen ("screen pe 'Hello' likho"), a span kept with the verb in
// another of its forms ("rakh lo", "रखिए"), and the video sent to someone ("whatsapp pe bhej do"). The
// rows are written here.
TEST(ComposedRequests, HindiFramesOfWritingKeepingAndSendingReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"screen pe 'Welcome' likh do", "text(Welcome) "},
        {"screen par \"Big Sale\" likho", "text(Big Sale) "},
        {"\u0938\u094D\u0915\u094D\u0930\u0940\u0928 \u092A\u0930 'Hello' \u0932\u093F\u0916\u094B", "text(Hello) "},
        {"sirf pehle 15 second rakh lo", "keep_range(0-15) "},
        {"sirf pehle 10 second rakhiye", "keep_range(0-10) "},
        {"\u0938\u093F\u0930\u094D\u092B \u092A\u0939\u0932\u0947 20 \u0938\u0947\u0915\u0902\u0921 "
         "\u0930\u0916\u093F\u090F",
         "keep_range(0-20) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
    for (std::string_view request : {"isko whatsapp pe bhej do",
                                     "\u0907\u0938\u0947 \u0935\u094D\u0939\u093E\u091F\u094D\u0938\u090F\u092A "
                                     "\u092A\u0930 \u092D\u0947\u091C\u094B",
                                     "send this to my friend on whatsapp"}) {
        const TypedReading r = read_typed_request(request);
        const auto* reply = std::get_if<ReplyReading>(&r);
        EXPECT_TRUE(reply && reply->text.find("can't") != std::string::npos)
            << request << " -> " << steps_read(request);
    }
}

// A thing wished for is added ("can we have captions", "I want music"), a wish about what is there already
// is read as it is ("I want the title in pink"), a change taken back is undone, and the speech written out
// is the captions. The rows are written here.
TEST(ComposedRequests, AThingWishedForIsAddedAndAChangeTakenBackIsUndone) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"can we have captions", "captions() "},
        {"could I get subtitles on this", "captions() "},
        {"I want music", "music() "},
        {"can I have a transition here", "transition() "},
        {"I want the title in pink", "text_colour(pink) "},
        {"I want it vertical", "format(9:16) "},
        {"take that back", "undo() "},
        {"take it back", "undo() "},
        {"transcribe this", "captions() "},
        {"transcribe the video", "captions() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A wish said as how a thing should be ("can the title be blue", "the music should be quieter", "I want
// clip 2 to be faster") reads as making it so; said of the person it asks for no edit. The things, states
// and frames are written here.
TEST(ComposedRequests, AWishSaidAsHowAThingShouldBeReadsAsMakingItSo) {
    const std::pair<std::string_view, std::string_view> said[] = {{"the title", "blue"},
                                                                  {"the captions", "yellow"},
                                                                  {"the music", "quieter"},
                                                                  {"the voiceover", "louder"},
                                                                  {"the second clip", "faster"},
                                                                  {"it", "vertical"},
                                                                  {"this clip", "black and white"},
                                                                  {"the title", "bigger"},
                                                                  {"the video", "square"},
                                                                  {"this", "brighter"}};
    const std::string_view frames[] = {"can {} be {}",       "could {} be {}?",          "{} should be {}",
                                       "{} needs to be {}",  "{} has to be {}",          "i want {} to be {}",
                                       "i need {} to be {}", "i would like {} to be {}", "{} must be {} please"};
    std::string failures;
    for (const auto& [thing, state] : said) {
        const std::string plain = steps_read(fmt::format("make {} {}", thing, state));
        ASSERT_NE(plain, "(no steps)") << thing << ' ' << state;
        for (std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), thing, state);
            if (const std::string got = steps_read(request); got != plain)
                failures += fmt::format("\n  {} -> {} (want {})", request, got, plain);
        }
    }
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"the music should be muted", "mute() "},      {"can the voiceover be muted", "mute() "},
        {"the music should be at 50%", "volume(50) "}, {"can you be quick", "(no steps)"},
        {"i want you to be nice", "(no steps)"},       {"the title shouldnt be blue", "(no steps)"},
    };
    EXPECT_EQ(failures + rows_read_otherwise(rows), "");
}

// A sound set to a share of its level is its volume, and a time written with its unit joined on ("30s")
// counts as the time the step needs.
TEST(ComposedRequests, ASoundAtAShareIsItsVolumeAndATimeWithItsUnitJoinedIsATime) {
    std::string failures;
    for (std::string_view sound : {"the music", "the song", "the voiceover", "the audio"})
        for (std::string_view form : {"set {} to 40%", "put {} at 40 percent", "{} at 40%", "make {} 40%"}) {
            const std::string request = fmt::format(fmt::runtime(form), sound);
            if (const std::string got = steps_read(request); got != "volume(40) ")
                failures += fmt::format("\n  {} -> {}", request, got);
        }
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"make this 30s total", "shorten(30) "},
        {"make it 45s", "shorten(45) "},
        {"keep just the first 10s", "keep_range(0-10) "},
        {"cut the first 5s", "cut_range(0-5) "},
    };
    EXPECT_EQ(failures + rows_read_otherwise(rows), "");
}

// Bigger or smaller said of the chosen or a named clip is a change of its picture's size; said of another
// thing (a logo, a shape, the words, the video's length) it is no size of the clip.
TEST(ComposedRequests, BiggerOrSmallerIsTheClipsSizeOnlyWhenAClipIsMeant) {
    std::string failures;
    for (std::string_view request : {"make it bigger", "make the second clip larger", "zoom in more",
                                     "shrink this clip", "make the video smaller", "scale it down a bit"})
        if (const std::string got = steps_read(request); !got.starts_with("set(") || !got.contains("size relative"))
            failures += fmt::format("\n  {} -> {}", request, got);
    for (std::string_view request :
         {"make the logo bigger", "make the arrow smaller", "shrink the video by 5 seconds", "make the sticker larger",
          "make the gap between clips smaller", "make the export file smaller"})
        if (const std::string got = steps_read(request); got.contains("size"))
            failures += fmt::format("\n  {} -> {} (want no size)", request, got);
    EXPECT_EQ(failures, "");
}

// A sound switched off is muted, and a time said by its mark ("the 30 second mark") or with the playhead
// moved to it is that time. The sounds, frames and times are written here.
TEST(ComposedRequests, ASoundSwitchedOffIsMutedAndATimeSaidByItsMarkIsThatTime) {
    std::string failures;
    const auto want = [&](std::string_view request, std::string_view steps) {
        if (const std::string got = steps_read(request); got != steps)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, steps);
    };
    for (std::string_view sound : {"the sound", "the audio", "the music", "the voiceover", "the background music"})
        for (std::string_view frame : {"turn {} off", "switch {} off", "{} off", "turn off {}", "switch off {}"})
            want(fmt::format(fmt::runtime(frame), sound), "mute() ");
    for (std::string_view request : {"no sound on this clip", "no audio for the second clip", "make this clip silent"})
        want(request, "mute() ");
    for (std::string_view request : {"don't turn the music off", "turn off the background noise",
                                     "cut off the music at the end", "take the title off"})
        if (steps_read(request).starts_with("mute")) failures += fmt::format("\n  {} -> mute (want none)", request);
    const std::pair<std::string_view, std::string_view> marks[] = {
        {"the 30 second mark", "30 seconds"}, {"the 0:20 mark", "20 seconds"}, {"the 1 minute mark", "60 seconds"}};
    for (std::string_view verb : {"split at", "go to", "add a marker at", "jump to"})
        for (const auto& [mark, time] : marks) {
            const std::string plain = steps_read(fmt::format("{} {}", verb, time));
            ASSERT_NE(plain, "(no steps)") << verb << ' ' << time;
            want(fmt::format("{} {}", verb, mark), plain);
        }
    for (std::string_view request : {"move to 0:05", "playhead to 5s", "move to 5 seconds"}) want(request, "go_to(5) ");
    EXPECT_EQ(failures, "");
}

// A look or a frame said alone, with no verb ("black and white please", "vertical video"), is asked for;
// "horizontally" said of a flip stays the flip. The names and frames are written here.
TEST(ComposedRequests, ALookOrAFrameSaidAloneIsAskedFor) {
    std::string failures;
    const auto want = [&](const std::string& request, std::string_view steps) {
        if (const std::string got = steps_read(request); got != steps)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, steps);
    };
    const std::pair<std::string_view, std::string_view> looks[] = {{"black and white", "black and white"},
                                                                   {"b&w", "black and white"},
                                                                   {"grayscale", "black and white"},
                                                                   {"greyscale", "black and white"},
                                                                   {"vintage", "vintage"}};
    for (const auto& [said, look] : looks)
        for (std::string_view frame : {"{}", "{} please", "{} look", "the {} version", "make it {}"})
            want(fmt::format(fmt::runtime(frame), said), fmt::format("look({}) ", look));
    const std::pair<std::string_view, std::string_view> frames[] = {{"vertical", "9:16"},   {"portrait", "9:16"},
                                                                    {"square", "1:1"},      {"landscape", "16:9"},
                                                                    {"horizontal", "16:9"}, {"widescreen", "16:9"}};
    for (const auto& [said, ratio] : frames)
        for (std::string_view frame : {"{}", "{} please", "{} video", "{} format please", "make it {}"})
            want(fmt::format(fmt::runtime(frame), said), fmt::format("format({}) ", ratio));
    want("flip it horizontally", "flip() ");
    want("mirror it horizontally", "flip() ");
    EXPECT_EQ(failures, "");
}

// A length said with a word that makes it the whole video's ("under 15 seconds", "30 seconds total", "the
// whole thing") is the video made that long; said of a clip it is no length of the video. The frames and
// lengths are written here.
TEST(ComposedRequests, ALengthSaidAsTheWholeVideosIsTheVideoMadeThatLong) {
    std::string failures;
    const std::pair<std::string_view, std::string_view> lengths[] = {
        {"15 seconds", "15"}, {"30s", "30"}, {"a minute", "60"}, {"2 minutes", "120"}};
    for (const auto& [length, seconds] : lengths)
        for (std::string_view frame :
             {"get it under {}", "keep it under {}", "make the whole thing {}", "{} total", "i need it {} long",
              "the video should be {} max", "under {} please", "make it less than {}"}) {
            const std::string request = fmt::format(fmt::runtime(frame), length);
            if (const std::string got = steps_read(request); got != fmt::format("shorten({}) ", seconds))
                failures += fmt::format("\n  {} -> {}", request, got);
        }
    for (std::string_view request : {"make the second clip under 3 seconds", "keep the music under 50%",
                                     "get the title under 5 seconds", "fade out the music under 3 seconds"})
        if (const std::string got = steps_read(request); got.starts_with("shorten"))
            failures += fmt::format("\n  {} -> {} (want no shorten)", request, got);
    EXPECT_EQ(failures, "");
}

// Words written on the picture without a "says" ("write Welcome on the screen", "add the text Hello") are
// new text with those words; a thing put on the screen stays that thing. The words and frames are written
// here.
TEST(ComposedRequests, WordsWrittenOnThePictureAreNewText) {
    std::string failures;
    for (std::string_view words : {"Welcome", "Big Sale", "Thanks for watching"})
        for (std::string_view frame : {"write {} on the screen", "type {} on the video", "add the text {}",
                                       "add text {}", "put the text {} on screen", "put '{}' on the screen",
                                       "write \"{}\" over the video", "pls write {} on screen"}) {
            const std::string request = fmt::format(fmt::runtime(frame), words);
            if (const std::string got = steps_read(request); got != fmt::format("text({}) ", words))
                failures += fmt::format("\n  {} -> {}", request, got);
        }
    for (std::string_view request :
         {"put a box on the screen", "write my homework", "delete the text on the screen", "put an arrow on the video"})
        if (const std::string got = steps_read(request); got.starts_with("text("))
            failures += fmt::format("\n  {} -> {} (want no text)", request, got);
    EXPECT_EQ(failures, "");
}

// An amount taken off or from an edge of a named clip is that clip's length ("remove 2 seconds from the end
// of the last clip"); taken from the video's edge, or with no clip named, it is the video's first or last
// stretch ("cut 5 seconds from the start", "trim 3 seconds off the end of the video"). The verbs, clips
// and amounts are written here.
TEST(ComposedRequests, AnAmountOffAnEdgeIsTheClipsLengthOrTheVideosStretch) {
    std::string failures;
    const auto want = [&](const std::string& request, const std::string& steps) {
        if (const std::string got = steps_read(request); got != steps)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, steps);
    };
    for (std::string_view verb : {"cut", "remove", "trim", "delete", "shave"})
        for (std::string_view from : {"from", "off"})
            for (std::string_view edge : {"start", "beginning", "end"}) {
                const bool start = edge != "end";
                for (std::string_view clip : {"clip 3", "the last clip", "the second clip"})
                    want(fmt::format("{} 2 seconds {} the {} of {}", verb, from, edge, clip),
                         start ? "trim_start() " : "trim_end() ");
                want(fmt::format("{} 2s {} the {} of the video", verb, from, edge),
                     start ? "cut_range(0-2) " : "cut_range(last 2) ");
                if (from == "from")
                    want(fmt::format("{} 3 seconds from the {}", verb, edge),
                         start ? "cut_range(0-3) " : "cut_range(last 3) ");
            }
    EXPECT_EQ(failures, "");
}

// A picture said to be too bright or too dark asks for the other way, from the exposure it has; a length
// in spelled minutes is a length the step needs. The things and frames are written here.
TEST(ComposedRequests, APictureTooBrightOrTooDarkAsksForTheOtherWay) {
    std::string failures;
    for (const auto& [adjective, up] : {std::pair{"bright", false}, std::pair{"dark", true}, std::pair{"dim", true}})
        for (std::string_view thing : {"it's", "this clip is", "the video is", "the second clip is"})
            for (std::string_view how : {"too", "way too", "a bit too"}) {
                const std::string request = fmt::format("{} {} {}", thing, how, adjective);
                const TypedReading r = read_typed_request(request);
                const auto* steps = std::get_if<StepsReading>(&r);
                const bool right = steps && steps->steps.size() == 1 && steps->steps[0].a == ChatAction::Set &&
                                   set_step_setting(steps->steps[0]) == "exposure" &&
                                   is_relative_step(steps->steps[0]) && steps->steps[0].v &&
                                   (*steps->steps[0].v > 0) == up;
                if (!right) failures += fmt::format("\n  {} -> {}", request, steps_read(request));
            }
    for (std::string_view request : {"is it too dark", "it's not too bright"})
        if (steps_read(request) != "(no steps)")
            failures += fmt::format("\n  {} -> {} (want none)", request, steps_read(request));
    for (const auto& [request, steps] :
         {std::pair{"cut it down to one minute", "shorten(60) "}, std::pair{"make it two minutes", "shorten(120) "}})
        if (steps_read(request) != steps) failures += fmt::format("\n  {} -> {}", request, steps_read(request));
    EXPECT_EQ(failures, "");
}

// A request said as its result with no verb: a text's colour ("red title", "captions in yellow") colours
// that text, and "caption this" asks for captions. The colours, things and frames are written here.
TEST(ComposedRequests, AResultSaidWithNoVerbIsAskedFor) {
    std::string failures;
    const auto want = [&](const std::string& request, std::string_view steps) {
        if (const std::string got = steps_read(request); got != steps)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, steps);
    };
    for (std::string_view colour : {"red", "yellow", "white", "blue"})
        for (std::string_view thing : {"title", "captions", "subtitles"})
            for (std::string_view frame : {"{0} {1}", "{1} in {0}", "the {1} in {0} please", "{0} {1} pls"})
                want(fmt::format(fmt::runtime(frame), colour, thing), fmt::format("text_colour({}) ", colour));
    for (std::string_view request :
         {"caption this", "subtitle this video", "can you caption it", "caption my video please"})
        want(std::string(request), "captions() ");
    for (std::string_view request : {"red arrow", "the title in the middle", "caption style"})
        if (steps_read(request).starts_with("text_colour") || steps_read(request) == "captions() ")
            failures += fmt::format("\n  {} -> {} (want neither)", request, steps_read(request));
    EXPECT_EQ(failures, "");
}

// Other words people use for an action or a thing ("nuke", "dupe", "subs", "slo-mo", "ctrl z", "minus
// 20") read as the plain words, in any of the frames a request is typed in; each pair is written here.
TEST(ComposedRequests, OtherWordsForAnActionOrAThingReadAsThePlainWords) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"nuke this clip", "delete this clip"},
        {"scrap the last clip", "delete the last clip"},
        {"chuck the second clip", "delete the second clip"},
        {"junk this clip", "delete this clip"},
        {"yeet the last clip", "delete the last clip"},
        {"snip it here", "split it here"},
        {"dupe this clip", "duplicate this clip"},
        {"revert that", "undo that"},
        {"ctrl z", "undo"},
        {"pixelate the face", "blur the face"},
        {"duck the music", "turn down the music"},
        {"undo the crop", "remove the crop"},
        {"reset the transition", "remove the transition"},
        {"add subs", "add subtitles"},
        {"make the subs yellow", "make the subtitles yellow"},
        {"add closed captions", "add captions"},
        {"fade in the vo", "fade in the voiceover"},
        {"slo-mo this clip", "slow motion this clip"},
        {"put the second clip in slomo", "put the second clip in slow motion"},
        {"add a tune", "add a song"},
        {"fast forward the last clip", "speed up the last clip"},
        {"remove the camera shake", "stabilize the video"},
        {"fix the wobble", "stabilize the video"},
        {"get rid of the shakiness", "stabilize the video"},
        {"play the second clip in reverse", "play the second clip backwards"},
        {"cut the uhms", "cut the ums"},
        {"make the title all caps", "make the title in capital letters"},
        {"exposure minus 20", "exposure -20"},
        {"set the contrast to negative 30", "set the contrast to -30"},
    };
    std::string failures;
    for (const auto& [other, plain] : pairs)
        for (std::string_view frame : {"{}", "please {}", "can you {}", "{} pls"}) {
            const std::string said = fmt::format(fmt::runtime(frame), other);
            const std::string want = steps_read(fmt::format(fmt::runtime(frame), plain));
            if (const std::string got = steps_read(said); got != want || want == "(no steps)")
                failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
        }
    // Said of what they do not fit, the words are not read as the action.
    for (std::string_view request : {"the music minus the voice", "reset", "duck and cover"})
        if (const std::string got = steps_read(request); got.starts_with("delete") || got.starts_with("volume") ||
                                                         got.starts_with("remove") || got.starts_with("set"))
            failures += fmt::format("\n  {} -> {} (want none of these)", request, got);
    EXPECT_EQ(failures, "");
}

// A fade made longer or shorter by an amount is a change of the fade the clip has, which no step says by
// seconds: it is never read as a fade of that length (a 2 s fade made "2 seconds longer" is 4 s, not 2),
// nor as the clip made longer or shorter.
TEST(ComposedRequests, AFadeChangedByAnAmountIsNoFadeOfThatLength) {
    std::string failures;
    for (std::string_view fade : {"fade in", "fade out", "fade-in", "fade", "transition"})
        for (std::string_view amount : {"2 seconds", "1 second", "half a second", "3s", "two seconds"})
            for (std::string_view frame : {"make the {0} {1} {2}", "the {0} should be {1} {2}", "{0} {1} {2} please",
                                           "make the {0} on the last clip {1} {2}"})
                for (std::string_view way : {"longer", "shorter"}) {
                    const std::string request = fmt::format(fmt::runtime(frame), fade, amount, way);
                    const std::string got = steps_read(request);
                    // Nor is it the clip's own length.
                    if (got.starts_with("trim_") || ((got.starts_with("fade_in(") || got.starts_with("fade_out(")) &&
                                                     got.find("relative") == std::string::npos))
                        failures += fmt::format("\n  {} -> {}", request, got);
                }
    // A length said alone is the fade's length.
    for (std::string_view request : {"fade in over 2 seconds", "make the fade out 3 seconds", "a 2 second fade in"})
        if (!steps_read(request).starts_with("fade_"))
            failures += fmt::format("\n  {} -> {} (want a fade)", request, steps_read(request));
    EXPECT_EQ(failures, "");
}

// Forms the plain request has in other words: two times joined by a dash are the span between them, a
// share cropped off an edge is that edge's crop, a title slid in with its particle after it is the title
// sliding in, and how much said inside a direction's words is that direction by that much. The times,
// edges, frames and amounts are written here.
TEST(ComposedRequests, ASpanAnEdgesCropAParticleAfterTheTitleAndAnAmountInsideADirectionRead) {
    std::string failures;
    const auto same = [&](const std::string& said, const std::string& plain) {
        const std::string want = steps_read(plain);
        if (const std::string got = steps_read(said); got != want || want == "(no steps)")
            failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
    };
    for (auto [from, to] : {std::pair{"0:10", "0:15"}, std::pair{"0:05", "0:20"}, std::pair{"1:00", "1:30"}})
        for (std::string_view verb : {"cut", "remove", "delete"})
            for (std::string_view dash : {"-", " - "})
                same(fmt::format("{} {}{}{}", verb, from, dash, to), fmt::format("{} from {} to {}", verb, from, to));
    for (std::string_view edge : {"left", "right", "top", "bottom"})
        for (int n : {10, 25})
            for (std::string_view frame : {"crop {0}% from the {1}", "crop {0} percent off the {1}",
                                           "crop the {1} by {0}%", "can you crop {0}% off the {1} side"}) {
                const std::string request = fmt::format(fmt::runtime(frame), n, edge);
                if (const std::string got = steps_read(request); got != fmt::format("set({}crop-{}) ", n, edge))
                    failures += fmt::format("\n  {} -> {}", request, got);
            }
    for (std::string_view request :
         {"crop 60% from the left", "remove the crop from the left", "crop the left 10% and the right 20%"})
        if (const std::string got = steps_read(request); got.starts_with("set("))
            failures += fmt::format("\n  {} -> {} (want no crop set)", request, got);
    for (std::string_view frame : {"{} the title {}", "please {} the title {}", "{} the title {} slowly"})
        for (std::string_view way : {"in", "out"})
            same(fmt::format(fmt::runtime(frame), "slide", way),
                 fmt::format(fmt::runtime(frame), "make", std::string("slide ") + std::string(way)));
    for (std::string_view amount : {"a bit", "a little", "slightly", "a lot"})
        for (std::string_view direction :
             {"zoom in {} more", "make it {} more vivid", "make the clip {} less saturated"}) {
            const std::string said = fmt::format(fmt::runtime(direction), amount);
            std::string plain = fmt::format(fmt::runtime(direction), "");
            plain += std::string(" ") + std::string(amount);
            same(said, plain);
        }
    EXPECT_EQ(failures, "");
}

// The pairs whose request, in each frame, reads otherwise than the plain request beside it, or as nothing.
std::string pairs_read_otherwise(std::span<const std::pair<std::string_view, std::string_view>> pairs,
                                 std::initializer_list<std::string_view> frames) {
    std::string failures;
    for (const auto& [said, plain] : pairs)
        for (std::string_view frame : frames) {
            const std::string request = fmt::format(fmt::runtime(frame), said);
            const std::string want = steps_read(fmt::format(fmt::runtime(frame), plain));
            if (const std::string got = steps_read(request); got != want || want == "(no steps)")
                failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
        }
    return failures;
}

// English's "me" is the person asking ("take me to 0:05", "blur what's behind me", "give me captions"),
// never Hindi's "in": each reads as the same request said without it. Said after a noun, as Hindi says
// it, it stays Hindi's.
TEST(ComposedRequests, MeSaidOfThePersonAskingReadsAsTheRequestWithoutIt) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"take me to 0:05", "go to 0:05"},
        {"take me to 12 seconds", "go to 12 seconds"},
        {"show me the templates", "show the templates"},
        {"give me captions", "add captions"},
        {"give me some background music", "add some background music"},
        {"get me subtitles", "add subtitles"},
        {"make me a short", "make a short"},
        {"blur what's behind me", "blur the background"},
        {"blur what is behind me", "blur the background"},
        {"blur the wall behind me", "blur the wall behind"},
        {"blur me out", "blur my face out"},
        {"keep me in the middle", "keep the speaker in the middle"},
        {"help me mute the music", "mute the music"},
        {"make me sound clearer", "make my voice sound clearer"},
    };
    std::string failures = pairs_read_otherwise(pairs, {"{}", "please {}", "can you {}", "{} pls"});
    EXPECT_EQ(failures, "");
}

// Things an everyday editor asks for that no step does, written here by what they ask (a person taken out of
// the picture, a translation, a voice changed, a frame rate, stickers, a split screen, sound effects, a font,
// a thumbnail, a recording, a clip moved along the video), each in a few frames: none is read as steps and each
// gets the can't-yet sentence. The steps beside them, and asking how, get no such sentence.
TEST(ComposedRequests, WhatAnEditorAsksThatNoStepDoesGetsTheCannotYetSentence) {
    const std::string_view beyond[] = {"remove the person from the video",
                                       "erase the guy in the background",
                                       "get rid of the watermark",
                                       "translate the audio to french",
                                       "dub this in spanish",
                                       "make my voice sound like a robot",
                                       "give the voiceover a chipmunk voice",
                                       "autotune my voice",
                                       "change the frame rate to 60 fps",
                                       "make it 30fps",
                                       "export at 60 fps",
                                       "add a sticker",
                                       "put an emoji on the title",
                                       "add a gif",
                                       "make a split screen",
                                       "put the two clips side by side",
                                       "add a whoosh sound effect",
                                       "change the font of the title",
                                       "make a thumbnail",
                                       "write hashtags for this",
                                       "record a voiceover",
                                       "record my screen",
                                       "slide the music so it starts at 10 seconds",
                                       "drag the song to 0:12",
                                       "move the title to 5 seconds",
                                       "put the last clip first"};
    const std::string_view steps[] = {"how do i add stickers?", "move the title to the top", "remove the echo",
                                      "blur the person's face", "add captions in hindi",     "export in 4k",
                                      "add an arrow",           "split the clip here",       "cut the first 5 seconds",
                                      "make the title bigger",  "mute the voiceover",        "add music"};
    std::string failures;
    for (std::string_view request : beyond)
        for (std::string_view frame : {"{}", "please {}", "can you {}", "i want to {}"}) {
            const std::string said = fmt::format(fmt::runtime(frame), request);
            const TypedReading reading = read_typed_request(said);
            const auto* reply = std::get_if<ReplyReading>(&reading);
            if (reply == nullptr || !reply->text.starts_with("I can't"))
                failures += fmt::format("\n  {} -> {} (want the can't-yet sentence)", said, steps_read(said));
        }
    for (std::string_view request : steps)
        if (const auto reply = beyond_steps_reply(request); reply && reply->starts_with("I can't"))
            failures += fmt::format("\n  {} -> {}", request, *reply);
    EXPECT_EQ(failures, "");
}

// An effect or transition asked by a name no catalogue of the editor has (things of the world, written
// here) gets the can't-yet sentence in each frame; every name the catalogues have, and one asked only by how it
// should be, never does, whichever kind noun and frame it is said in.
TEST(ComposedRequests, ALookByANameNoCatalogueHasIsCannotAndEveryCataloguedNameIsNot) {
    const std::string_view frames[] = {"add a {} {}", "can you put a {} {} on this clip", "{} {} lagao",
                                       "i want a {} {} please"};
    const std::string_view kinds[] = {"effect", "transition"};
    std::string failures;
    const auto says_cannot = [](const std::string& request) {
        const TypedReading reading = read_typed_request(request);
        const auto* reply = std::get_if<ReplyReading>(&reading);
        return reply != nullptr && reply->text.starts_with("I can't");
    };
    for (std::string_view name : {"tornado", "kaleidoscope", "page curl", "night vision", "cube", "hologram"})
        for (std::string_view kind : kinds)
            for (std::string_view frame : frames)
                if (const std::string said = fmt::format(fmt::runtime(frame), name, kind); !says_cannot(said))
                    failures += fmt::format("\n  {} -> {} (want the can't-yet sentence)", said, steps_read(said));
    std::vector<std::string> names;
    for (const ChatList list : {ChatList::Effects, ChatList::Transitions, ChatList::Movements, ChatList::Ramps})
        for (std::string_view name : chat_list(list)) {
            std::string spoken(name);
            std::ranges::replace(spoken, '-', ' ');
            names.push_back(std::move(spoken));
        }
    for (const PhraseSynonym& s : effect_synonyms()) names.emplace_back(s.phrase);
    for (const PhraseSynonym& s : transition_synonyms()) names.emplace_back(s.phrase);
    for (std::string_view how : {"cool", "different", "nice", "another", "cinematic"}) names.emplace_back(how);
    for (const std::string& name : names)
        for (std::string_view kind : kinds)
            for (std::string_view frame : frames)
                if (const std::string said = fmt::format(fmt::runtime(frame), name, kind); says_cannot(said))
                    failures += fmt::format("\n  {} -> can't", said);
    EXPECT_EQ(failures, "");
}

// Requests once read as another thing than asked: one caption said with its words is that text, not captions
// made from the speech; a title or the captions moved in as a clip moves come in by that animation, not a
// movement of the picture; a highlight reel is the best moments, not a reel's frame; and the background
// music said to be too much adds no more music. The things, words and frames are written here.
TEST(ComposedRequests, ARequestIsReadAsTheThingItAsksNotAnotherItsWordsName) {
    std::string failures;
    const auto want = [&](const std::string& request, std::string_view steps) {
        if (const std::string got = steps_read(request); got != steps)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, steps);
    };
    for (std::string_view words : {"Big Sale", "hi there", "Thanks for watching"})
        for (std::string_view frame : {"add a caption that says {}", "put a caption saying {}",
                                       "can you add a caption that says {}", "please add a caption that says {}"})
            want(fmt::format(fmt::runtime(frame), words), fmt::format("text({}) ", words));
    for (auto [thing, animation] : {std::pair{"title", "text_animation"}, std::pair{"heading", "text_animation"},
                                    std::pair{"captions", "caption_animation"}})
        for (auto [move, name] : {std::pair{"bounce in", "bounce"}, std::pair{"pop in", "pop"}})
            for (std::string_view frame : {"make the {} {}", "have the {} {} please", "can you make the {} {}"})
                want(fmt::format(fmt::runtime(frame), thing, move), fmt::format("{}({}) ", animation, name));
    for (std::string_view request :
         {"make a highlight reel", "highlight reel please", "can you make a highlight video"})
        want(std::string(request), "best_moments() ");
    for (std::string_view request : {"the background music is drowning out my voice",
                                     "the background music is covering my voice", "background music is too much"})
        if (const std::string got = steps_read(request); got.find("music(") != std::string::npos)
            failures += fmt::format("\n  {} -> {} (want no music added)", request, got);
    EXPECT_EQ(failures, "");
}

// A clip's part taken off at the playhead in other verbs ("chop off the beginning up to here", "stop this clip
// here"), and a verb's particle said after its clip ("take this clip out"), read as the trim or the step the
// plain words name, and the grounding keeps what the reading read. The verbs, edges and clips are written here.
TEST(ComposedRequests, AnEdgeTakenOffAtThePlayheadInOtherVerbsIsItsTrim) {
    std::string failures;
    const auto want = [&](const std::string& request, std::string_view steps) {
        if (const std::string got = steps_read(request); got != steps)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, steps);
    };
    for (std::string_view verb : {"chop off", "cut off", "lop off", "trim"})
        for (std::string_view frame :
             {"{} the {} up to here", "{} the {} of this clip at the playhead", "please {} the {} here"}) {
            want(fmt::format(fmt::runtime(frame), verb, "beginning"), "trim_start() ");
            want(fmt::format(fmt::runtime(frame), verb, "start"), "trim_start() ");
            want(fmt::format(fmt::runtime(frame), verb, "end"), "trim_end() ");
        }
    for (std::string_view clip : {"this clip", "the clip", "it"})
        for (std::string_view place : {"here", "at the playhead", "right here"})
            want(fmt::format("stop {} {}", clip, place), "trim_end() ");
    for (std::string_view clip : {"this clip", "the second clip", "the last clip"})
        want(fmt::format("take {} out", clip), "delete() ");
    // Stopping a thing that is no clip's end is still no edit here.
    for (std::string_view request : {"stop zooming in", "stop", "dont cut here", "stop the music"})
        if (const std::string got = steps_read(request); got.starts_with("trim_") || got.starts_with("split"))
            failures += fmt::format("\n  {} -> {} (want no trim)", request, got);
    EXPECT_EQ(failures, "");
}

// Forms an everyday editor types that the plain request has in other words: a whole thing said by its one word
// ("captions", "stabilize"), an effect's name as the verb or as a look ("glitch it", "make it rain", "vhs look"),
// a text's animation named beside the text ("typewriter title"), a turn to the left, a word bleeped with no
// "word", a voice-over's words after a colon, a clause that only says how a thing is, the sound levelled, the
// captions turned on, the title's other names, a complaint ending in "too shaky", a setting added and a clip
// copied and pasted. Each reads as the plain request written beside it.
TEST(ComposedRequests, AThingSaidAloneByItsNameOrAsItsVerbReadsAsThePlainRequest) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"captions", "add captions"},
        {"subtitles", "add subtitles"},
        {"stabilize", "stabilize this clip"},
        {"music", "add music"},
        {"chapters", "add chapters"},
        {"glitch it", "add a glitch effect"},
        {"make it rain", "add a rain effect"},
        {"make it snow", "add a snow effect"},
        {"shake the camera", "add a camera shake effect"},
        {"vhs look", "add a vhs effect"},
        {"old film look", "add an old film effect"},
        {"typewriter title", "make the title come in with typewriter"},
        {"word by word captions", "make the captions come in word by word"},
        {"a typewriter effect on the captions", "make the captions come in with typewriter"},
        {"make the captions bounce", "make the captions come in with bounce"},
        {"rotate 90", "rotate 90 degrees"},
        {"rotate it 180", "rotate it 180 degrees"},
        {"rotate left 90 degrees", "rotate -90 degrees"},
        {"rotate it anticlockwise 90 degrees", "rotate -90 degrees"},
        {"bleep out damn", "bleep the word damn"},
        {"censor heck", "bleep the word heck"},
        {"the second clip is bad, delete it", "delete the second clip"},
        {"this clip looks awful, cut it here", "cut it here"},
        {"level the audio", "normalize the audio"},
        {"make the volume consistent", "normalize the audio"},
        {"turn on captions", "add captions"},
        {"make the heading green", "make the title green"},
        {"make the headline bigger", "make the title bigger"},
        {"its too shaky", "stabilize the video"},
        {"add contrast", "more contrast"},
        {"copy and paste this clip", "duplicate this clip"},
        {"center me in the frame", "keep the speaker centered"},
    };
    std::string failures = pairs_read_otherwise(pairs, {"{}", "{} please", "pls {}"});
    // A voice-over's words after a colon are its words.
    for (std::string_view head : {"voiceover", "narrate", "add a voiceover", "voice over"})
        if (const std::string got = steps_read(fmt::format("{}: Hello everyone", head));
            got != "narrate(Hello everyone) ")
            failures += fmt::format("\n  {}: Hello everyone -> {}", head, got);
    // A word said alone that is no whole thing, or a bleep of no one word, asks nothing.
    for (std::string_view request :
         {"nice", "thanks", "awesome", "ok", "great", "bleep the swears", "bleep it", "the music is nice, thanks"})
        if (const std::string got = steps_read(request); got != "(no steps)")
            failures += fmt::format("\n  {} -> {} (want no steps)", request, got);
    EXPECT_EQ(failures, "");
}

// An action's other words and a thing's other names as an everyday editor types them, each beside the plain
// request it means: a split divided or cut "into two" at the playhead, a clip cut out, a picture paused here, a
// timelapse, a transition or a movement by its own name ("add a dissolve", "spin the clip", "ken burns"), a
// ramp taken off, a frame zoomed to fill, the cuts synced to the music, the podcast maker opened, a blurred
// background as bokeh, a file downloaded, a length cut to and a version of a length. The pairs are written here.
TEST(ComposedRequests, AnActionsOtherWordsAndAThingsOtherNamesReadAsThePlainRequest) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"divide the clip here", "split the clip here"},
        {"i need a cut right here", "add a cut here"},
        {"cut this clip into two at the playhead", "split this clip at the playhead"},
        {"chop it in two here", "split it here"},
        {"cut this clip out", "delete this clip"},
        {"pause here for 2 seconds", "freeze frame here for 2 seconds"},
        {"timelapse this clip", "speed up this clip"},
        {"add a dissolve", "add a dissolve transition"},
        {"put a dissolve here", "add a dissolve transition"},
        {"crossfade into the next clip", "add a crossfade transition"},
        {"add a whip pan", "add a whip transition"},
        {"spin the clip", "add a spin movement"},
        {"punch in here", "add a punch in"},
        {"slow zoom in on this clip", "add a slow zoom"},
        {"ken burns", "add a slow zoom"},
        {"add a ken burns effect", "add a slow zoom"},
        {"remove the speed ramp", "remove the ramp"},
        {"take off the speed ramp", "remove the ramp"},
        {"zoom to fill", "fill the frame"},
        {"crop to fill", "fill the frame"},
        {"sync the cuts to the music", "cut to the beat"},
        {"open the podcast maker", "make a podcast"},
        {"bokeh the background", "blur the background"},
        {"download the video", "export the video"},
        {"cut it to 60 seconds", "make it 60 seconds"},
        {"i need a 30 second version", "make it 30 seconds"},
        {"color grade it", "color correct it"},
        {"get rid of all the umms", "remove the ums"},
        {"split it into chapters", "add chapters"},
    };
    std::string failures = pairs_read_otherwise(pairs, {"{}", "please {}", "can you {}"});
    // Split in two with no place is the clip's middle.
    if (const std::string got = steps_read("split it in two"); got != "split(half) ")
        failures += fmt::format("\n  split it in two -> {} (want split(half) )", got);
    EXPECT_EQ(failures, "");
}

// More of an action's other words and a thing's other names, each beside the plain request: the sound less loud,
// a volume set to nothing, the dead space, text put on the screen, an effect by its one name, a slow zoom said
// slowly first, the colours more vibrant or enhanced, a crop taken back, a title capitalised or sliding in, a
// face censored, the good parts, the podcast's mode, the background as "bg", a retro look, a cool tone, stories,
// noise reduction, a voice that says words, and the first clip picked. The grounding keeps each.
TEST(ComposedRequests, MoreOfAnActionsOtherWordsReadAsThePlainRequest) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"make the music less loud", "make the music quieter"},
        {"set the music volume to 0", "set the music volume to 0%"},
        {"cut the dead space", "remove the silences"},
        {"put text Hello on the screen", "write Hello on the screen"},
        {"vhs", "add a vhs effect"},
        {"fisheye", "add a fisheye effect"},
        {"slowly zoom in", "zoom in slowly"},
        {"make the colors more vibrant", "make the colors more vivid"},
        {"enhance the colors", "fix the colors"},
        {"fix the white balance", "fix the colors"},
        {"uncrop", "remove the crop"},
        {"capitalize the title", "make the title uppercase"},
        {"title slides in", "make the title slide in"},
        {"censor the face", "blur the face"},
        {"find the good parts", "find the best parts"},
        {"podcast mode", "make a podcast"},
        {"blur the bg", "blur the background"},
        {"retro look", "vintage look"},
        {"cool tone", "cool look"},
        {"for instagram stories", "make it for reels"},
        {"noise reduction", "reduce the noise"},
        {"add a voice that says Welcome", "add a voiceover that says Welcome"},
        {"select the first clip", "select clip 1"},
        {"bw", "black and white"},
        {"add some sparkles", "add a sparkle effect"},
        {"make the colors pop", "make it more vivid"},
        {"make it cinematic with bars", "the cinematic film look with bars"},
        {"put a background behind the title", "give the title a box"},
        {"denoise", "remove the noise"},
        {"halve the speed", "half speed"},
        {"insert text Hello", "add text Hello"},
        {"improve the audio", "clean up the audio"},
        {"saturate it", "make it more saturated"},
        {"freeze", "freeze this clip"},
    };
    std::string failures = pairs_read_otherwise(pairs, {"{}", "{} please"});
    // A verb said alone that needs its object asks nothing of another step ("mirror" is no mirror effect).
    for (std::string_view request : {"mute", "flip", "mirror"})
        if (const std::string got = steps_read(request); got != "(no steps)")
            failures += fmt::format("\n  {} -> {} (want no steps)", request, got);
    EXPECT_EQ(failures, "");
}

// One thing said with a joiner inside it (a ramp fast then slow, a part played back and forth, the brand's colours
// and logo), a clause that only says the clip plays on after a rewind, "change how" a thing looks, the colours
// said to look off, and a box said of the title, each read as the plain request beside it.
TEST(ComposedRequests, OneThingSaidWithAJoinerInsideItIsOneStep) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"speed ramp this clip fast then slow", "add a fast to slow ramp"},
        {"add a slow then fast ramp", "add a slow to fast ramp"},
        {"play it back and forth like a rewind", "add a rewind"},
        {"rewind this bit and play it again", "add a rewind"},
        {"make it rewind then play forward", "add a rewind"},
        {"use my brand colors and logo", "use my brand kit"},
        {"apply the brand logo and fonts", "use my brand kit"},
        {"change how the captions look", "change the caption style"},
        {"the colors look off, fix them", "fix the colors"},
        {"the colours are wrong", "fix the colours"},
        {"put a box behind the title text", "give the title a box"},
        {"add a box to the captions", "give the captions a box"},
    };
    std::string failures = pairs_read_otherwise(pairs, {"{}", "please {}"});
    // Two things joined stay two ("rewind it and mute the music"); a box beside some text is no text's box.
    for (auto [request, want] : {std::pair{"rewind it and mute the music", "rewind() mute() "},
                                 std::pair{"add a box with text", "(no steps)"}})
        if (const std::string got = steps_read(request); got != want)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
    EXPECT_EQ(failures, "");
}

// Hindi's own words for a picture stood up or laid down, a mark, a fix and the video saved as a file read as
// their steps. The rows are written here.
TEST(ComposedRequests, HindiWordsForTheFrameAMarkAFixAndSavingReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0916\u0921\u093C\u093E \u0915\u0930 \u0926\u094B", "format(9:16) "},
        {"video khada kar do", "format(9:16) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u0906\u0921\u093C\u093E \u0915\u0930\u094B",
         "format(16:9) "},
        {"\u092F\u0939\u093E\u0901 \u0928\u093F\u0936\u093E\u0928 \u0932\u0917\u093E\u0913", "marker() "},
        {"\u0930\u0902\u0917 \u0938\u0941\u0927\u093E\u0930\u094B", "auto_colour() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B mp4 \u092E\u0947\u0902 \u0938\u0939\u0947\u091C\u094B",
         "export() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// The readers of a length and of an edit over a time go before the rules: none of them takes a request
// of the example phrases, each of which the rules read as its own action ("keep from 10 to 20
// seconds" is a span kept, "make it 30 seconds long" the whole video's length).
TEST(ComposedRequests, NoExamplePhraseIsTakenForALengthOrAnEditOverATime) {
    std::string taken;
    std::size_t count = 0;
    std::string_view corpus = chat_phrase_corpus();
    while (!corpus.empty()) {
        const std::size_t end = std::min(corpus.find('\n'), corpus.size());
        const std::string_view row = corpus.substr(0, end);
        corpus.remove_prefix(std::min(end + 1, corpus.size()));
        const std::size_t tab = row.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string phrase(row.substr(tab + 1));
        ++count;
        if (const auto l = read_length_change(phrase)) taken += "\n  " + std::string(row) + "  ->  " + shown(l);
        if (const auto r = read_ranged_edit(phrase)) taken += "\n  " + std::string(row) + "  ->  " + shown(r);
    }
    EXPECT_GT(count, 0u);
    EXPECT_TRUE(taken.empty()) << "of " << count << " example phrases:" << taken;
}

// Slow and quick said of the music, in Hindi's words, are how loud it plays ("gaana dheema karo", "संगीत धीमा
// कर दो"), and the music named "background" is turned down or up, not added again; said with its playing or
// its speed ("gaana dheere chalao", "music ki speed tez karo") they stay its speed. Nouns and forms are
// written here, apart from the reading's tables.
TEST(ComposedRequests, SlowOrQuickSaidOfTheMusicIsHowLoudItPlays) {
    const std::string_view nouns[] = {"music",
                                      "gaana",
                                      "gaane ko",
                                      "background music",
                                      "\u0938\u0902\u0917\u0940\u0924",
                                      "\u092E\u094D\u092F\u0942\u095B\u093F\u0915",
                                      "\u0917\u093E\u0928\u0947 \u0915\u094B",
                                      "\u092C\u0948\u0915\u0917\u094D\u0930\u093E\u0909\u0902\u0921 "
                                      "\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915"};
    // {} is the noun; the action read, and true where it goes up.
    struct Form {
        std::string_view text;
        ChatAction action;
        bool up;
    };
    const Form forms[] = {
        {"{} dheema karo", ChatAction::Volume, false},
        {"{} thoda dheema kar do", ChatAction::Volume, false},
        {"{} dheemi krdo", ChatAction::Volume, false},
        {"{} tez kar do", ChatAction::Volume, true},
        {"{} kam karo", ChatAction::Volume, false},
        {"{} \u0927\u0940\u092E\u093E \u0915\u0930 \u0926\u094B", ChatAction::Volume, false},
        {"{} \u0924\u0947\u091C\u093C \u0915\u0930\u094B", ChatAction::Volume, true},
        {"{} \u0915\u092E \u0915\u0930 \u0926\u094B", ChatAction::Volume, false},
        {"{} dheere chalao", ChatAction::Speed, false},
        {"{} ki speed tez karo", ChatAction::Speed, true},
        {"{} ko slow motion mein karo", ChatAction::Speed, false},
        {"{} \u0927\u0940\u0930\u0947 \u091A\u0932\u093E\u0913", ChatAction::Speed, false},
    };
    std::string failures;
    for (std::string_view noun : nouns)
        for (const Form& f : forms) {
            const std::string request = fmt::format(fmt::runtime(f.text), noun);
            const TypedReading r = read_typed_request(request);
            const auto* steps = std::get_if<StepsReading>(&r);
            const double neutral = f.action == ChatAction::Volume ? 100.0 : 1.0;
            if (!steps || steps->steps.size() != 1 || steps->steps[0].a != f.action || !steps->steps[0].v ||
                (*steps->steps[0].v > neutral) != f.up)
                failures += "\n  " + request + "  ->  " + steps_read(request);
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// The whole video made a length in Hindi ("video ko 15 second ka chhota karo", "वीडियो 20 सेकंड तक छोटा
// कर दो") is the video's length, never a clip's; a clip made so ("dusri clip ko 3 second ka chhota karo")
// is set to that length, and one made "3 second chhota" shorter by it. Nouns and forms are written here.
TEST(ComposedRequests, TheVideoMadeALengthInHindiIsTheWholeVideosLength) {
    const std::string_view videos[] = {"video ko",
                                       "video",
                                       "poora video",
                                       "is video ko",
                                       "\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B",
                                       "\u092A\u0942\u0930\u093E \u0935\u0940\u0921\u093F\u092F\u094B"};
    const std::string_view clips[] = {"dusri clip ko", "doosri clip",
                                      "\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B"};
    // {} the thing, then the number; whether the number is the length it ends at (else the change).
    const std::pair<std::string_view, bool> forms[] = {
        {"{} {} second ka chhota karo", true},
        {"{} {} sec ka chota kar do", true},
        {"{} {} second ki chhoti krdo", true},
        {"{} {} second tak chhota kar do", true},
        {"{} {} \u0938\u0947\u0915\u0902\u0921 \u0915\u093E \u091B\u094B\u091F\u093E \u0915\u0930\u094B", true},
        {"{} {} \u0938\u0947\u0915\u0902\u0921 \u0924\u0915 \u091B\u094B\u091F\u093E \u0915\u0930 \u0926\u094B", true},
        {"{} {} second chhota karo", false},
        {"{} {} \u0938\u0947\u0915\u0902\u0921 \u091B\u094B\u091F\u093E \u0915\u0930\u094B", false},
    };
    std::string failures;
    for (const double n : {15.0, 30.0}) {
        const std::string number = format_step_number(n);
        for (const auto& [form, to_length] : forms) {
            for (std::string_view video : videos) {
                if (!to_length) continue;  // shorter by an amount: no length of the video's to set
                const std::string request = fmt::format(fmt::runtime(form), video, number);
                const TypedReading r = read_typed_request(request);
                const auto* steps = std::get_if<StepsReading>(&r);
                if (!steps || steps->steps.size() != 1 || steps->steps[0].a != ChatAction::Shorten ||
                    steps->steps[0].v != n)
                    failures += "\n  " + request + "  ->  " + steps_read(request);
            }
            for (std::string_view clip : clips) {
                const std::string request = fmt::format(fmt::runtime(form), clip, number);
                const TypedReading r = read_typed_request(request);
                const auto* change = std::get_if<LengthChange>(&r);
                if (!change || change->to_length != to_length || change->seconds != (to_length ? n : -n) ||
                    change->clip.kind != ClipReference::Kind::Select || change->clip.select.v != 2.0)
                    failures += "\n  " + request + "  ->  " + steps_read(request);
            }
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// A request with courtesy words around it ("कृपया … दें", "bhai … do na"), or put as a question of whether it
// can be done ("क्या आप … कर सकते हैं?", "… kar sakte ho kya"), is the request: it reads as its plain form,
// in either script. The things, verbs and frames are written here.
TEST(ComposedRequests, ARequestPutPolitelyOrAsWhetherItCanBeDoneIsTheRequest) {
    struct Said {
        std::string_view thing, verb;  // the verb's stem, before its helper
    };
    const Said devanagari[] = {
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A",
         "\u092E\u094D\u092F\u0942\u091F \u0915\u0930"},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A", "\u0939\u091F\u093E"},
        {"\u0935\u0940\u0921\u093F\u092F\u094B", "\u0935\u0930\u094D\u091F\u093F\u0915\u0932 \u0915\u0930"},
        {"\u0915\u0948\u092A\u094D\u0936\u0928", "\u092C\u0928\u093E"},
        {"\u0907\u0938\u0947", "\u0924\u0947\u091C\u093C \u0915\u0930"},
    };
    const Said latin[] = {{"dusri clip", "mute kar"},
                          {"teesri clip", "hata"},
                          {"video", "vertical kar"},
                          {"captions", "bana"},
                          {"isko", "tez kar"}};
    // {0} the thing, {1} the verb; the first of each script is the plain form.
    const std::string_view devanagari_frames[] = {
        "{0} {1} \u0926\u094B",
        "\u0915\u0943\u092A\u092F\u093E {0} {1} \u0926\u0947\u0902",
        "\u0915\u094D\u092F\u093E \u0906\u092A {0} {1} \u0938\u0915\u0924\u0947 \u0939\u0948\u0902?",
        "{0} {1} \u0938\u0915\u0924\u0947 \u0939\u094B?",
        "\u092E\u0941\u091D\u0947 {0} {1} \u0926\u094B",
        "\u092D\u093E\u0908 {0} {1} \u0926\u094B \u0928\u093E",
        "\u092A\u094D\u0932\u0940\u091C\u093C {0} {1} \u0926\u094B",
    };
    const std::string_view latin_frames[] = {
        "{0} {1} do",           "kya aap {0} {1} sakte ho", "kya tum {0} {1} sakte ho?",
        "{0} {1} sakte ho kya", "kripya {0} {1} dijiye",    "please {0} {1} do na"};
    std::string failures;
    const auto check = [&](std::span<const Said> said, std::span<const std::string_view> frames) {
        for (const Said& s : said) {
            const std::string plain = fmt::format(fmt::runtime(frames[0]), s.thing, s.verb);
            const std::string want = steps_read(plain);
            if (want == "(no steps)") failures += "\n  the plain form reads nothing: " + plain;
            for (std::string_view frame : frames.subspan(1)) {
                const std::string request = fmt::format(fmt::runtime(frame), s.thing, s.verb);
                if (const std::string got = steps_read(request); got != want)
                    failures += fmt::format("\n  {} -> {} (as {}: {})", request, got, plain, want);
            }
        }
    };
    check(devanagari, devanagari_frames);
    check(latin, latin_frames);
    EXPECT_TRUE(failures.empty()) << failures;
}

// A clip's place written in Devanagari otherwise than its usual spelling: a short vowel for a long one
// ("दुसरी"), the English ordinal ("सेकंड क्लिप"), Devanagari digits ("२ नंबर क्लिप"). Each names the clip the
// English request names, never the selected one. The spellings are written here.
TEST(ComposedRequests, AClipsPlaceInAnotherSpellingNamesThatClip) {
    const std::pair<std::string_view, std::vector<std::string_view>> places[] = {
        {"the first clip",
         {"\u092B\u0930\u094D\u0938\u094D\u091F", "\u092A\u0939\u0932\u093E", "\u0967 \u0928\u0902\u092C\u0930"}},
        {"the second clip",
         {"\u0926\u0941\u0938\u0930\u0940", "\u0926\u0941\u0938\u0930\u093E", "\u0938\u0947\u0915\u0902\u0921",
          "\u0938\u0947\u0915\u0947\u0902\u0921", "\u0968 \u0928\u0902\u092C\u0930"}},
        {"the third clip",
         {"\u0924\u093F\u0938\u0930\u0940", "\u0925\u0930\u094D\u0921", "\u0969 \u0928\u0902\u092C\u0930"}},
        {"the last clip", {"\u0932\u093E\u0938\u094D\u091F"}},
    };
    const std::string_view forms[] = {"{} \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
                                      "{} \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092E\u094D\u092F\u0942\u091F "
                                      "\u0915\u0930\u094B"};
    std::string failures;
    for (const auto& [english, spellings] : places) {
        const ClipReference want = read_clip_reference("delete " + std::string(english));
        ASSERT_EQ(want.kind, ClipReference::Kind::Select) << english;
        for (std::string_view spelling : spellings)
            for (std::string_view form : forms) {
                const std::string request = fmt::format(fmt::runtime(form), spelling);
                if (const ClipReference got = read_clip_reference(request);
                    clip_reference_words(got) != clip_reference_words(want))
                    failures += fmt::format("\n  {} -> {} (want {})", request, clip_reference_words(got), english);
            }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// A title's or the captions' size raised or lowered, in any of the three languages ("increase the title
// size", "captions ka size kam karo", "टाइटल का साइज़ बढ़ाओ"), makes that text bigger or smaller from the size
// it has: never the sound's volume, nor the text moved lower. The nouns and verbs are written here.
TEST(ComposedRequests, ATextsSizeRaisedOrLoweredMakesItBiggerOrSmaller) {
    const std::string_view english[] = {"the title", "the captions"};
    const std::string_view hindi[] = {"title", "captions", "\u091F\u093E\u0907\u091F\u0932",
                                      "\u0915\u0948\u092A\u094D\u0936\u0928"};
    // {} the noun; true makes it bigger.
    const std::pair<std::string_view, bool> english_forms[] = {
        {"increase the size of {}", true}, {"reduce the size of {}", false}, {"make {} size bigger", true},
        {"lower {} size", false},          {"boost {} size", true},
    };
    const std::pair<std::string_view, bool> hindi_forms[] = {
        {"{} ka size badhao", true},
        {"{} ka size kam karo", false},
        {"{} ka size ghata do", false},
        {"{} \u0915\u093E \u0938\u093E\u0907\u091C\u093C \u092C\u0922\u093C\u093E\u0913", true},
        {"{} \u0915\u093E \u0938\u093E\u0907\u091C \u0915\u092E \u0915\u0930 \u0926\u094B", false},
    };
    std::string failures;
    const auto check = [&](std::span<const std::string_view> nouns,
                           std::span<const std::pair<std::string_view, bool>> forms) {
        for (std::string_view noun : nouns)
            for (const auto& [form, bigger] : forms) {
                const std::string request = fmt::format(fmt::runtime(form), noun);
                const TypedReading r = read_typed_request(request);
                const auto* steps = std::get_if<StepsReading>(&r);
                if (!steps || steps->steps.size() != 1 || steps->steps[0].a != ChatAction::Set ||
                    set_step_setting(steps->steps[0]) != "text-size" || !is_relative_step(steps->steps[0]) ||
                    !steps->steps[0].v || (*steps->steps[0].v > 100.0) != bigger)
                    failures += "\n  " + request + "  ->  " + steps_read(request);
            }
    };
    check(english, english_forms);
    check(hindi, hindi_forms);
    EXPECT_TRUE(failures.empty()) << failures;
}

// The shaking stopped in Hindi ("hilna band karo", "वीडियो का हिलना बंद करो") steadies the picture; "band"
// said of the sound still mutes it.
TEST(ComposedRequests, TheShakingStoppedInHindiSteadiesThePicture) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"video ka hilna band kar do", "steady() "},
        {"camera ka hilna band krdo", "steady() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u093E \u0939\u093F\u0932\u0928\u093E \u092C\u0902\u0926 "
         "\u0915\u0930\u094B",
         "steady() "},
        {"\u0915\u0948\u092E\u0930\u0947 \u0915\u093E \u0939\u093F\u0932\u0928\u093E \u092C\u0902\u0926 \u0915\u0930 "
         "\u0926\u094B",
         "steady() "},
        {"dusri clip ki awaaz band karo", "mute() "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926 "
         "\u0915\u0930\u094B",
         "mute() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Everyday words of Hindi requests that say nothing new but were left unread: a side ("बाईं ओर"), a part
// ("भाग"), "some" ("koi"), "only" ("केवल"), the size ("आकार"), towards the back ("पीछे की तरफ"), the helper "lo"
// ("chun lo"), English words written in Devanagari ("शेप", "हाफ"), and ज written for ज़ ("फ्रीज", "ट्रांजिशन").
// Each row reads as its step; the rows are written here.
TEST(ComposedRequests, EverydayHindiWordsOfSidesPartsAndLoanwordsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092C\u093E\u0908\u0902 \u0913\u0930 \u095B\u0942\u092E \u0915\u0930\u094B", "zoom_here(left) "},
        {"\u092A\u094D\u0932\u0947\u0939\u0947\u0921 \u0938\u0947 \u092A\u0939\u0932\u0947 \u0935\u093E\u0932\u093E "
         "\u092D\u093E\u0917 \u0939\u091F\u093E\u0913",
         "trim_start() "},
        {"koi gaana daal do", "music() "},
        {"\u0915\u094B\u0908 \u092E\u094D\u092F\u0942\u095B\u093F\u0915 \u0921\u093E\u0932\u094B", "music() "},
        {"\u0915\u0947\u0935\u0932 \u092A\u0939\u0932\u0947 10 \u0938\u0947\u0915\u0902\u0921 \u0930\u0916\u094B",
         "keep_range(0-10) "},
        {"kewal pehle 10 second rakho", "keep_range(0-10) "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u0915\u093E \u0906\u0915\u093E\u0930 \u092C\u0922\u093C\u093E\u0913",
         "set(125text-size relative) "},
        {"\u0938\u094D\u091F\u093E\u0930 \u0936\u0947\u092A \u091C\u094B\u0921\u093C\u094B", "shape(star) "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0939\u093E\u092B "
         "\u0938\u094D\u092A\u0940\u0921 \u0915\u0930\u094B",
         "speed(0.5) "},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092A\u0940\u091B\u0947 "
         "\u0915\u0940 \u0924\u0930\u092B \u091A\u0932\u093E\u0913",
         "reverse() "},
        {"teesri clip ko peeche ki taraf chalao", "reverse() "},
        {"\u092B\u094D\u0930\u0947\u092E \u0915\u094B \u092F\u0939\u093E\u0901 \u092B\u094D\u0930\u0940\u091C "
         "\u0915\u0930\u094B",
         "freeze(2) "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u092A\u0930 \u0917\u094D\u0932\u093F\u091A "
         "\u091F\u094D\u0930\u093E\u0902\u091C\u093F\u0936\u0928 \u0932\u0917\u093E\u0913",
         "transition(glitch) "},
        {"\u092A\u093F\u091B\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u091A\u0941\u0928 \u0932\u094B",
         "select(previous) "},
        {"pichli clip chun lo", "select(previous) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A thing wanted a way in Hindi ("video fast chahiye", "मुझे वीडियो वर्टिकल चाहिए") is the thing made that way;
// a thing wanted not so ("ye nahi chahiye") is no edit. The rows are written here.
TEST(ComposedRequests, AThingWantedAWayInHindiIsMadeThatWay) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"video fast chahiye", "speed(2relative) "},
        {"isko thoda slow chahiye", "speed(0.75relative) "},
        {"mujhe video vertical chahiye", "format(9:16) "},
        {"\u092E\u0941\u091D\u0947 \u0935\u0940\u0921\u093F\u092F\u094B \u0935\u0930\u094D\u091F\u093F\u0915\u0932 "
         "\u091A\u093E\u0939\u093F\u090F",
         "format(9:16) "},
        {"dusri clip black and white chahiye", "look(black and white) "},
        {"\u0907\u0938\u0947 \u0924\u0947\u091C\u093C \u091A\u093E\u0939\u093F\u090F", "speed(2relative) "},
        {"mujhe captions chahiye", "captions() "},
        {"mujhe ye nahi chahiye", "(no steps)"},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// An animation of the captions named as the step language names it ("add a typewriter animation to the
// captions", "captions pe pop animation lagao", "कैप्शन पर टाइपराइटर एनीमेशन लगाओ") is the caption animation;
// a look of the captions no step has ("make the captions bold") still reads nothing. Names and forms are
// written here.
TEST(ComposedRequests, TheCaptionsAnimationNamedIsTheCaptionAnimation) {
    const std::string_view names[] = {"typewriter", "pop", "bounce", "slide"};
    const std::string_view forms[] = {
        "add a {} animation to the captions",
        "give the subtitles a {} animation",
        "captions pe {} animation lagao",
        "caption mein {} animation daal do",
        "\u0915\u0948\u092A\u094D\u0936\u0928 \u092A\u0930 {} \u090F\u0928\u0940\u092E\u0947\u0936\u0928 "
        "\u0932\u0917\u093E\u0913",
    };
    std::string failures;
    for (std::string_view name : names)
        for (std::string_view form : forms) {
            const std::string request = fmt::format(fmt::runtime(form), name);
            if (const std::string got = steps_read(request); got != fmt::format("caption_animation({}) ", name))
                failures += "\n  " + request + "  ->  " + got;
        }
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u092A\u0930 \u091F\u093E\u0907\u092A\u0930\u093E\u0907\u091F\u0930 "
         "\u090F\u0928\u0940\u092E\u0947\u0936\u0928 \u0932\u0917\u093E\u0913",
         "caption_animation(typewriter) "},
        {"make the caption words pop", "caption_animation(pop) "},
        {"make the captions bold", "(no steps)"},
        {"captions ka font badlo", "(no steps)"},
    };
    failures += rows_read_otherwise(rows);
    EXPECT_TRUE(failures.empty()) << failures;
}

// A thing ended in Hindi ("khatam karo", "खत्म करो") is its end: the video ended at a length is that length,
// a clip ended here is its end trimmed to the playhead, the music ended slowly fades out. Rows written here.
TEST(ComposedRequests, AThingEndedInHindiIsItsEnd) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"video ko 1 minute mein khatam karo", "shorten(60) "},
        {"video 30 sec me khatm kar do", "shorten(30) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B 15 \u0938\u0947\u0915\u0902\u0921 \u092E\u0947\u0902 "
         "\u0916\u0924\u094D\u092E \u0915\u0930\u094B",
         "shorten(15) "},
        {"clip ko yahin khatam karo", "trim_end() "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092F\u0939\u0940\u0902 \u0916\u0924\u094D\u092E "
         "\u0915\u0930\u094B",
         "trim_end() "},
        {"gaana dheere dheere khatam ho", "fade_out() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A place said alone in a clause after one that named a clip is a clip too ("dusri clip hatao phir teesri
// mute karo", "दूसरी क्लिप म्यूट करो फिर तीसरी हटाओ"); a number before the place keeps it a time. Rows written here.
TEST(ComposedRequests, APlaceSaidAloneAfterAClipNamedIsAClip) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"dusri clip hatao phir teesri mute karo", "delete() mute() "},
        {"pehli clip mute karo fir chauthi hata do", "mute() delete() "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u092E\u094D\u092F\u0942\u091F "
         "\u0915\u0930\u094B "
         "\u092B\u093F\u0930 \u0924\u0940\u0938\u0930\u0940 \u0939\u091F\u093E\u0913",
         "mute() delete() "},
        {"split at 5 second then mute the first clip", "split_at(5) mute() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A thing of the project written in Devanagari another way than the tables do (a long vowel for a short one,
// no nukta, an English plural: "क्लीप", "कैप्शंस", "विडियो") names the same thing as the usual spelling, both
// for the clip it picks and for the steps. The spellings are written here.
TEST(ComposedRequests, AThingsNameInAnotherDevanagariSpellingNamesTheSameThing) {
    struct Noun {
        std::string_view usual;
        std::vector<std::string_view> others;
        std::vector<std::string_view> forms;
    };
    const Noun nouns[] = {
        {"\u0915\u094D\u0932\u093F\u092A",
         {"\u0915\u094D\u0932\u0940\u092A"},
         {"\u0926\u0942\u0938\u0930\u0940 {} \u0939\u091F\u093E\u0913",
          "\u0924\u0940\u0938\u0930\u0940 {} \u0915\u094B \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B"}},
        {"\u0915\u0948\u092A\u094D\u0936\u0928",
         {"\u0915\u0948\u092A\u094D\u0936\u0902\u0938", "\u0915\u0948\u092A\u094D\u0936\u0928\u094D\u0938"},
         {"{} \u0915\u093E \u0930\u0902\u0917 \u092A\u0940\u0932\u093E \u0915\u0930\u094B",
          "{} \u092C\u0921\u093C\u0947 \u0915\u0930\u094B"}},
        {"\u0938\u092C\u091F\u093E\u0907\u091F\u0932",
         {"\u0938\u092C\u091F\u093E\u0907\u091F\u0932\u094D\u0938", "\u0938\u092C\u091F\u093E\u0908\u091F\u0932"},
         {"{} \u0915\u093E \u0930\u0902\u0917 \u092A\u0940\u0932\u093E \u0915\u0930\u094B"}},
        {"\u091F\u093E\u0907\u091F\u0932",
         {"\u091F\u093E\u0908\u091F\u0932"},
         {"{} \u0915\u093E \u0930\u0902\u0917 \u0932\u093E\u0932 \u0915\u0930\u094B",
          "{} \u092C\u0921\u093C\u093E \u0915\u0930\u094B"}},
        {"\u092E\u094D\u092F\u0942\u095B\u093F\u0915",
         {"\u092E\u094D\u092F\u0941\u091C\u093F\u0915", "\u092E\u094D\u092F\u0941\u095B\u093F\u0915"},
         {"{} \u0915\u0940 \u0906\u0935\u093E\u095B \u0915\u092E \u0915\u0930\u094B"}},
        {"\u0935\u0940\u0921\u093F\u092F\u094B",
         {"\u0935\u093F\u0921\u093F\u092F\u094B", "\u0935\u0940\u0921\u0940\u092F\u094B"},
         {"{} \u0915\u094B \u0935\u0930\u094D\u091F\u093F\u0915\u0932 \u0915\u0930\u094B",
          "{} \u0915\u0947 \u0915\u0948\u092A\u094D\u0936\u0928 \u092C\u0928\u093E\u0913"}},
    };
    std::string failures;
    for (const Noun& noun : nouns)
        for (std::string_view form : noun.forms) {
            const std::string usual = fmt::format(fmt::runtime(form), noun.usual);
            const std::string want = clip_reference_words(read_clip_reference(usual)) + " " + steps_read(usual);
            for (std::string_view other : noun.others) {
                const std::string request = fmt::format(fmt::runtime(form), other);
                const std::string got = clip_reference_words(read_clip_reference(request)) + " " + steps_read(request);
                if (got != want) failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
            }
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// Everyday Hindi words for the things and verbs of the steps that the tables lacked: the sound ("ध्वनि"), the
// music ("sangeet", "सॉन्ग"), a moment ("pal", "लम्हे"), made ("जनरेट"), the last in the spelling that drops a
// vowel ("aakhari", "आखरी") and "to be" of a thing wanted so ("honi chahiye"). Each reads as its step, on the
// thing it names. The rows are written here.
TEST(ComposedRequests, EverydayHindiWordsForTheStepsThingsNameThemAndTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"sangeet ki awaaz kam karo", "the music volume(50relative) "},
        {"\u0938\u0949\u0928\u094D\u0917 \u0915\u0940 \u0906\u0935\u093E\u095B \u0915\u092E \u0915\u0930\u094B",
         "the music volume(50relative) "},
        {"sangeet band karo", "the music mute() "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0927\u094D\u0935\u0928\u093F "
         "\u092C\u0902\u0926 \u0915\u0930\u094B",
         "the second clip mute() "},
        {"aakhari clip fade out karo", "the last clip fade_out() "},
        {"\u0906\u0916\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913", "the last clip delete() "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u091C\u0928\u0930\u0947\u091F \u0915\u0930\u094B",
         "the captions captions() "},
        {"captions generate kar do", "the captions captions() "},
        {"\u0938\u092C\u0938\u0947 \u0905\u091A\u094D\u091B\u0947 \u092A\u0932 \u0928\u093F\u0915\u093E\u0932\u094B",
         " best_moments() "},
        {"best pal dhundho", " best_moments() "},
        {"dusri clip fast honi chahiye", "the second clip speed(2relative) "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0927\u0940\u092E\u0940 "
         "\u0939\u094B\u0928\u0940 "
         "\u091A\u093E\u0939\u093F\u090F",
         "the second clip speed(0.5relative) "},
    };
    std::string failures;
    for (const auto& [request, want] : rows)
        if (const std::string got = clip_reference_words(read_clip_reference(request)) + " " + steps_read(request);
            got != want)
            failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
    EXPECT_TRUE(failures.empty()) << failures;
}

// A thing alone wanted in Hindi ("music chahiye", "मुझे गाना चाहिए") is that thing added, and a frame's ratio said
// before its verb ("video ko 9:16 karo", "वीडियो को 4:5 में बदलो") is the frame, where its colon was taken for
// new text after it. The rows are written here.
TEST(ComposedRequests, AThingWantedAloneOrARatioBeforeItsVerbInHindiIsItsStep) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"music chahiye", "music() "},
        {"ek naya gaana chahiye", "music() "},
        {"\u092E\u0941\u091D\u0947 \u0917\u093E\u0928\u093E \u091A\u093E\u0939\u093F\u090F", "music() "},
        {"\u092E\u094D\u092F\u0942\u091C\u093F\u0915 \u091A\u093E\u0939\u093F\u090F", "music() "},
        {"video fast chahiye", "speed(2relative) "},
        {"video ko 9:16 karo", "format(9:16) "},
        {"video 1:1 kar do", "format(1:1) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B 9:16 \u0915\u0930\u094B", "format(9:16) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B 16:9 \u092E\u0947\u0902 \u092C\u0926\u0932\u094B",
         "format(16:9) "},
        {"naya title lagao: Welcome", "text(Welcome) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// The last clip said alone in a later clause ("dusri clip hatao aur aakhri pe fade out lagao", "दूसरी क्लिप हटाओ
// और आखिरी को फेड आउट करो") is the last clip, as a place said alone is; the last seconds stay a span. Each clause's
// clip is checked, since a clause that names none works on the selection. The rows are written here.
TEST(ComposedRequests, TheLastSaidAloneAfterAClipNamedIsTheLastClip) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"dusri clip hatao aur aakhri pe fade out lagao", "[the second clip][the last clip]"},
        {"dusri clip mute karo aur aakhri tez karo", "[the second clip][the last clip]"},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913 \u0914\u0930 "
         "\u0906\u0916\u093F\u0930\u0940 \u0915\u094B \u092B\u0947\u0921 \u0906\u0909\u091F \u0915\u0930\u094B",
         "[the second clip][the last clip]"},
        {"delete the second clip and fade out the last", "[the second clip][the last clip]"},
        {"dusri clip mute karo aur aakhri 5 second rakho", "[the second clip][]"},
    };
    std::string failures;
    for (const auto& [request, want] : rows) {
        std::string got;
        for (const std::string& clause : request_clauses(request))
            got += "[" + clip_reference_words(read_clip_reference(clause)) + "]";
        if (got != want) failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// Everyday Hindi words of the steps the tables lacked: divided ("baant do", "बाँट दो") is split, wide ("चौड़ा") is
// landscape, the good parts ("acche hisse") the best, a change taken back or done again with no thing named
// ("wapas karo", "फिर से करो") is undo or redo, the quiet parts ("chup wale hisse") the silences, and a circle or
// white written in Devanagari ("सर्कल", "वाइट") those words. The rows are written here.
TEST(ComposedRequests, EverydayHindiWordsOfDividingWideGoodQuietAndAgainReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"isko yahan se baant do", "split() "},
        {"isko do hisson mein baant do", "split(half) "},
        {"\u0907\u0938\u0947 \u0926\u094B \u092D\u093E\u0917\u094B\u0902 \u092E\u0947\u0902 \u092C\u093E\u0901\u091F "
         "\u0926\u094B",
         "split(half) "},
        {"\u092F\u0942\u091F\u094D\u092F\u0942\u092C \u0915\u0947 \u0932\u093F\u090F \u091A\u094C\u0921\u093C\u093E "
         "\u0915\u0930\u094B",
         "format(16:9) "},
        {"\u0905\u091A\u094D\u091B\u0947 \u0939\u093F\u0938\u094D\u0938\u0947 \u0922\u0942\u0902\u0922\u094B",
         "best_moments() "},
        {"wapas karo", "undo() "},
        {"\u0935\u093E\u092A\u0938 \u0915\u0930\u094B", "undo() "},
        {"phir se karo", "redo() "},
        {"\u092B\u093F\u0930 \u0938\u0947 \u0915\u0930\u094B", "redo() "},
        {"chup wale hisse kaat do", "silences() "},
        {"\u091A\u0941\u092A \u0935\u093E\u0932\u0947 \u0939\u093F\u0938\u094D\u0938\u0947 \u0915\u093E\u091F "
         "\u0926\u094B",
         "silences() "},
        {"teesri clip ko chup karao", "mute() "},
        {"\u090F\u0915 \u0938\u0930\u094D\u0915\u0932 \u091C\u094B\u0921\u093C\u094B", "shape(circle) "},
        {"\u092C\u094D\u0932\u0948\u0915 \u090F\u0902\u0921 \u0935\u093E\u0907\u091F \u0915\u0930\u094B",
         "look(black and white) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// More everyday Hindi words of the steps: a side written in Devanagari ("साइड"), shining ("चमकदार") is brighter,
// a star ("tara"), a chapter ("अध्याय"), the face said as the mouth ("मुँह") and "अम्म" for um. Rows written here.
TEST(ComposedRequests, EverydayHindiWordsOfASideShiningAStarChaptersAndTheMouthReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092C\u093E\u090F\u0901 \u0938\u093E\u0907\u0921 \u095B\u0942\u092E \u0907\u0928 \u0915\u0930\u094B",
         "zoom_here(left) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u0925\u094B\u0921\u093C\u093E "
         "\u091A\u092E\u0915\u0926\u093E\u0930 \u0915\u0930\u094B",
         "set(10exposure relative) "},
        {"tara lagao", "shape(star) "},
        {"\u0924\u093E\u0930\u093E \u0932\u0917\u093E\u0913", "shape(star) "},
        {"adhyay banao", "chapters() "},
        {"\u0905\u0927\u094D\u092F\u093E\u092F \u092C\u0928\u093E\u0913", "chapters() "},
        {"\u092E\u0941\u0901\u0939 \u0927\u0941\u0902\u0927\u0932\u093E \u0915\u0930 \u0926\u094B", "face_blur() "},
        {"\u0905\u092E\u094D\u092E \u0939\u091F\u093E \u0926\u094B", "fillers() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// "ye wala clip", "is wali clip": the clip pointed at with the joiner of a place is the clip meant, as "ye
// clip" is, where the joiner after a word no table knows ("dog wali clip") asks which clip. Each form is read
// against the same request without the joiner; the pointing words and verbs are listed here.
TEST(ComposedRequests, AClipPointedAtWithWalaIsTheClipPointedAt) {
    constexpr std::string_view pointers[] = {"ye", "yeh", "is", "iss", "isi"};
    constexpr std::string_view joiners[] = {"wala", "wali", "waala", "vala", "vaali"};
    constexpr std::string_view requests[] = {"{} clip hatao", "{} clip mute karo", "{} clip ko fast kar do",
                                             "{} clip yahan se kaato"};
    // The kind says an unread clip ("which clip?") apart from the selection, which both have no words.
    const auto clip_read = [](std::string_view request) {
        const ClipReference ref = read_clip_reference(request);
        return fmt::format("{}[{}]", static_cast<int>(ref.kind), clip_reference_words(ref));
    };
    std::string failures;
    for (std::string_view pointer : pointers)
        for (std::string_view request : requests) {
            const std::string plain = fmt::format(fmt::runtime(request), pointer);
            const std::string want = clip_read(plain) + " " + steps_read(plain);
            for (std::string_view joiner : joiners) {
                const std::string said =
                    fmt::format(fmt::runtime(request), std::string(pointer) + " " + std::string(joiner));
                const std::string got = clip_read(said) + " " + steps_read(said);
                if (got != want) failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
            }
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// "kam" is less of what it is said of ("title ki opacity kam karo", "contrast thoda kam karo"), never the thing
// moved lower: each reads as the English request that decreases the setting named. The settings and frames are
// written here.
TEST(ComposedRequests, KamSaidOfASettingIsLessOfIt) {
    constexpr std::string_view things[] = {"title ki", "is clip ki", "dusri clip ki", ""};
    constexpr std::pair<std::string_view, std::string_view> settings[] = {
        {"opacity", "opacity"}, {"contrast", "contrast"}, {"saturation", "saturation"}, {"warmth", "warmth"}};
    constexpr std::string_view frames[] = {"{} {} kam karo", "{} {} thoda kam kar do", "{} {} kam kr do"};
    constexpr std::string_view english_things[] = {"the title's", "this clip's", "the second clip's", "the"};
    std::string failures;
    for (std::size_t t = 0; t < std::size(things); ++t)
        for (const auto& [hindi, english] : settings) {
            const std::string want = steps_read(fmt::format("decrease {} {}", english_things[t], english));
            for (std::string_view frame : frames) {
                const std::string said = fmt::format(fmt::runtime(frame), things[t], hindi);
                // "thoda" is a smaller step of the same way; only the way and the setting are compared.
                const std::string got = steps_read(said);
                const auto way = [](const std::string& read) { return read.substr(0, read.find('(')); };
                const bool same_setting = got.find(english) != std::string::npos;
                if (way(got) != way(want) || !same_setting ||
                    (got.find("-") == std::string::npos) != (want.find("-") == std::string::npos))
                    failures += fmt::format("\n  {} -> {} (want as {})", said, got, want);
            }
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// The Hindi ड़ and ढ़ between vowels are written "d"/"dh" or "r"/"rh" in Latin letters ("thoda"/"thora",
// "todo"/"toro", "badhao"/"barhao"): a word in one spelling reads as in the other. The words and frames are
// written here.
TEST(ComposedRequests, TheHindiFlappedDWrittenAsRReadsAsTheSameWord) {
    constexpr std::pair<std::string_view, std::string_view> words[] = {
        {"thoda", "thora"},   {"thodi", "thori"},       {"thode", "thore"},       {"todo", "toro"},
        {"jodo", "joro"},     {"badha do", "barha do"}, {"badhaiye", "barhaiye"}, {"khada", "khara"},
        {"chauda", "chaura"}, {"chhodkar", "chhorkar"}};
    constexpr std::string_view frames[] = {"dusri clip {} tez karo", "isko yahan se {}", "music ki awaaz {}",
                                           "video {} karo", "sab clips {} teesri ko mute karo"};
    std::string failures;
    for (const auto& [d, r] : words)
        for (std::string_view frame : frames) {
            const std::string with_d = fmt::format(fmt::runtime(frame), d);
            const std::string with_r = fmt::format(fmt::runtime(frame), r);
            const std::string want = steps_read(with_d);
            if (want == "(no steps)") continue;
            if (const std::string got = steps_read(with_r); got != want)
                failures += fmt::format("\n  {} -> {} (as {}: {})", with_r, got, with_d, want);
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// An English adjective made with Hindi's do-verb ("isko bright karo", "clip dark kar do", "title big karo") is
// the thing made more so, as "slow karo" is slower: each reads as the English comparative. The adjectives are
// the editor's everyday words, written here with their comparatives.
TEST(ComposedRequests, AnEnglishAdjectiveMadeWithKaroIsItsComparative) {
    constexpr std::pair<std::string_view, std::string_view> adjectives[] = {{"bright", "brighter"},
                                                                            {"dark", "darker"},
                                                                            {"big", "bigger"},
                                                                            {"small", "smaller"},
                                                                            {"transparent", "more transparent"}};
    constexpr std::string_view hindi[] = {"isko {} karo", "clip thoda {} kar do", "dusri clip ko {} kro",
                                          "video {} karo"};
    constexpr std::string_view english[] = {"make it {}", "make the clip a bit {}", "make the second clip {}",
                                            "make the video {}"};
    std::string failures;
    for (const auto& [plain, more] : adjectives)
        for (std::size_t f = 0; f < std::size(hindi); ++f) {
            const std::string said = fmt::format(fmt::runtime(hindi[f]), plain);
            const std::string want = steps_read(fmt::format(fmt::runtime(english[f]), more));
            if (const std::string got = steps_read(said); got != want)
                failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// The first or last seconds of a clip named in Hindi's order ("dusri clip ka shuru ka 2 second kaato", "teesri
// clip ke aakhri 3 second hatao") are that clip's start or end trimmed, as "from the start" is. The places,
// edges and verbs are written here.
TEST(ComposedRequests, TheFirstOrLastSecondsOfAClipNamedInHindiTrimThatClip) {
    constexpr std::string_view places[] = {"dusri", "teesri", "aakhri", "pehli"};
    constexpr std::pair<std::string_view, std::string_view> edges[] = {
        {"ka shuru ka", "start"}, {"ke shuru ke", "start"}, {"ke pehle", "start"},
        {"ke aakhri", "end"},     {"ka last ka", "end"},    {"ke end ke", "end"}};
    constexpr std::string_view verbs[] = {"kaat do", "hatao", "nikal do"};
    std::string failures;
    for (std::string_view place : places)
        for (const auto& [edge, english] : edges)
            for (std::string_view verb : verbs) {
                const std::string said = fmt::format("{} clip {} 2 second {}", place, edge, verb);
                const std::string want = english == "start" ? "trim_start() " : "trim_end() ";
                const std::string got = clip_reference_words(read_clip_reference(said)) + " " + steps_read(said);
                const std::string clip = clip_reference_words(read_clip_reference(fmt::format("{} clip hatao", place)));
                if (got != clip + " " + want)
                    failures += fmt::format("\n  {} -> {} (want {} {})", said, got, clip, want);
            }
    EXPECT_TRUE(failures.empty()) << failures;
}

// "aur" before a word of more or less is "more" ("awaaz aur tez karo", "isko aur bada karo"), where it was read
// as "and" and split the thing from its change; after a verb it still joins two requests ("mute karo aur tez
// karo"). Each form is read against the same request without "aur"; the things and changes are written here.
TEST(ComposedRequests, AurBeforeAChangeIsMoreOfIt) {
    constexpr std::string_view things[] = {"awaaz", "music ki awaaz", "isko", "dusri clip ko", "video"};
    constexpr std::string_view changes[] = {"tez", "dheema", "bada", "chhota", "bright", "slow", "fast"};
    std::string failures;
    for (std::string_view thing : things)
        for (std::string_view change : changes) {
            const std::string plain = fmt::format("{} {} karo", thing, change);
            const std::string said = fmt::format("{} aur {} karo", thing, change);
            if (const std::string want = steps_read(plain), got = steps_read(said); got != want)
                failures += fmt::format("\n  {} -> {} (as {}: {})", said, got, plain, want);
        }
    // A verb of raising or lowering after "aur" ("speed thodi aur badhao").
    for (std::string_view said : {"speed thodi aur badhao", "awaaz thodi aur badhao", "roshni thodi aur badhao",
                                  "music ki awaaz aur ghatao", "contrast thoda aur kam karo"}) {
        std::string plain(said);
        plain.erase(plain.find(" aur"), 4);
        if (const std::string want = steps_read(plain), got = steps_read(said); got != want)
            failures += fmt::format("\n  {} -> {} (as {}: {})", said, got, plain, want);
    }
    const std::pair<std::string_view, std::string_view> joined[] = {
        {"isko mute karo aur tez karo", "mute() speed(2relative) "},
        {"dusri clip hatao aur bada karo", "delete() set(20size relative) "},
    };
    failures += rows_read_otherwise(joined);
    EXPECT_TRUE(failures.empty()) << failures;
}

// "sab" said alone is everything ("sab mute kar do"), "X ke alawa sab" is everything but X in Hindi's order
// ("music ke alawa sab mute karo"), and "sab" after a span is that whole span ("5 se 10 second sab kaat do"):
// each reads as its English request, the clip named and the steps. The rows are written here.
TEST(ComposedRequests, SabSaidAloneOrBesideExceptOrASpanIsEverythingOfIt) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"sab mute kar do", "mute everything"},
        {"saare mute karo", "mute everything"},
        {"sabhi ko mute kr do", "mute everything"},
        {"music ke alawa sab mute karo", "mute everything except the music"},
        {"voiceover chhodkar sab mute karo", "mute everything except the voiceover"},
        {"gaane ke siwa sab ki awaaz band karo", "mute everything except the music"},
        {"title ke alawa sab fade out karo", "fade out everything except the title"},
        {"5 se 10 second sab kaat do", "cut from 5 to 10 seconds"},
        {"10 se 20 second tak sab hata do", "remove from 10 to 20 seconds"},
        {"2 se 4 sec sab nikal do", "remove from 2 to 4 seconds"},
    };
    const auto read = [](std::string_view request) {
        return clip_reference_words(read_clip_reference(request)) + " " + steps_read(request);
    };
    std::string failures;
    for (const auto& [hindi, english] : rows)
        if (const std::string want = read(english), got = read(hindi); got != want || want.ends_with("(no steps)"))
            failures += fmt::format("\n  {} -> {} (as {}: {})", hindi, got, english, want);
    EXPECT_TRUE(failures.empty()) << failures;
}

// "clip no 3", "clip no. 2": "no" between a clip noun and its number is the number's abbreviation, where it was
// read as a refusal and the request lost its step. Each reads as "clip number N". The rows are written here.
TEST(ComposedRequests, NoBetweenAClipAndItsNumberIsTheNumber) {
    constexpr std::string_view requests[] = {"clip no {} delete karo", "clip no {} hatao", "clip no. {} mute kar do",
                                             "clip no {} ko tez karo"};
    std::string failures;
    for (std::string_view request : requests)
        for (std::string_view n : {"2", "3"}) {
            const std::string said = fmt::format(fmt::runtime(request), n);
            std::string plain = said;
            plain.replace(plain.find(said.find("no.") != std::string::npos ? "no." : "no"),
                          said.find("no.") != std::string::npos ? 3 : 2, "number");
            const std::string want = clip_reference_words(read_clip_reference(plain)) + " " + steps_read(plain);
            if (const std::string got = clip_reference_words(read_clip_reference(said)) + " " + steps_read(said);
                got != want)
                failures += fmt::format("\n  {} -> {} (as {}: {})", said, got, plain, want);
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// Hindi drops the object a verb works on when it is the clip in hand: an English verb of a clip said with the
// do-verb alone ("flip kar do", "mute kar do") or after "isko"/"ise" ("isko delete kar do") is said of this
// clip, as "flip this clip" is, where it went to the writer. The verbs and frames are written here.
TEST(ComposedRequests, AnEnglishVerbWithItsObjectDroppedIsSaidOfThisClip) {
    constexpr std::string_view verbs[] = {"delete", "mute",      "reverse",   "freeze", "flip",
                                          "mirror", "stabilize", "duplicate", "split"};
    constexpr std::string_view frames[] = {"{} kar do",    "{} karo",    "isko {} kar do",
                                           "ise {} kr do", "ye {} karo", "plz {} kar do"};
    std::string failures;
    for (std::string_view verb : verbs) {
        const std::string english = fmt::format("{} this clip", verb);
        const std::string want = clip_reference_words(read_clip_reference(english)) + " " + steps_read(english);
        for (std::string_view frame : frames) {
            const std::string said = fmt::format(fmt::runtime(frame), verb);
            if (const std::string got = clip_reference_words(read_clip_reference(said)) + " " + steps_read(said);
                got != want || want.ends_with("(no steps)"))
                failures += fmt::format("\n  {} -> {} (as {}: {})", said, got, english, want);
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// "bahut" (and its spellings "bohot", "bahot", "bhot") is a lot: "isko bahut tez karo" reads as "make it a lot
// faster", where the amount went unread and the request to the writer. The rows are written here.
TEST(ComposedRequests, BahutIsALot) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"isko {} tez karo", "make it a lot faster"},
        {"clip ko {} slow kar do", "make the clip a lot slower"},
        {"music {} dheema karo", "make the music a lot quieter"},
        {"awaaz {} badhao", "make it a lot louder"},
        {"dusri clip {} bright karo", "make the second clip a lot brighter"},
        {"video ko {} chhota karo", "make the video a lot smaller"},
    };
    std::string failures;
    for (const auto& [hindi, english] : rows)
        for (std::string_view bahut : {"bahut", "bohot", "bahot", "bhot", "\u092C\u0939\u0941\u0924"}) {
            const std::string said = fmt::format(fmt::runtime(hindi), bahut);
            if (const std::string want = steps_read(english), got = steps_read(said);
                got != want || want == "(no steps)")
                failures += fmt::format("\n  {} -> {} (as {}: {})", said, got, english, want);
        }
    EXPECT_TRUE(failures.empty()) << failures;
}

// A question asked in Hinglish with "kaunsa" (which, in its spellings and agreement), with its question word
// said twice ("video me kya kya hai"), of the video's length in Hindi's order ("video ki length kya hai") or of
// what the timeline holds is a question about the video, answered from it as the English question is, where it
// went to the writer. The rows are written here.
TEST(ComposedRequests, AQuestionOfWhichOrWhatAllIsAnsweredFromTheVideo) {
    const auto read = [](std::string_view request) {
        const TypedReading r = read_typed_request(request);
        const auto* contents = std::get_if<ContentsReading>(&r);
        if (contents == nullptr) return std::string("not a question about the video");
        return "about " + (contents->about ? clip_reference_words(*contents->about) : std::string("the video"));
    };
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"kaunsa gaana laga hai", "which song is playing"},
        {"music konsa hai", "which music is it"},
        {"aakhri clip kaunsi hai", "which is the last clip"},
        {"title kaun sa hai", "which title is it"},
        {"video me kya kya hai", "what is in the video"},
        {"is video mein kya kya hai", "what is in this video"},
        // Hindi's possessive before what it owns ("video ki length": the length of the video), and the
        // video's place said as the timeline or the project.
        {"video ki length kya hai", "how long is the video"},
        {"video ka duration kitna hai", "how long is the video"},
        {"mere video ki lambai kya hai", "how long is the video"},
        {"timeline pe kya kya hai", "what is in the video"},
        {"project me kya hai", "what is in the video"},
    };
    std::string failures;
    for (const auto& [hindi, english] : rows)
        if (const std::string want = read(english), got = read(hindi);
            got != want || want == "not a question about the video")
            failures += fmt::format("\n  {} -> {} (as {}: {})", hindi, got, english, want);
    EXPECT_TRUE(failures.empty()) << failures;
}

// A Hinglish how-to question is help, not a question about a thing nor the edit it names: "kahan se" and an
// option or setting asked where ("music kahan se add karu", "captions ka option kahan hai"), a verb in the
// first person's wish ("karu", "lagaun"), whether I can ("kya main video me music daal sakta hu"), and what a
// thing is ("brand kit kya hai"). The rows are written here, each against its English question.
TEST(ComposedRequests, AHinglishHowToQuestionIsHelp) {
    const auto read = [](std::string_view request) {
        const TypedReading r = read_typed_request(request);
        if (std::holds_alternative<HelpReading>(r)) return std::string("help");
        if (std::holds_alternative<ContentsReading>(r)) return std::string("a question about the video");
        return "steps " + steps_read(request);
    };
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"music kahan se add karu", "where do i add music"},
        {"captions ka option kahan hai", "where is the captions option"},
        {"title ki setting kahan hai", "where are the title settings"},
        {"sticker kahan se lagaun", "where do i add a sticker"},
        {"kya main video me music daal sakta hu", "how can i add music to my video"},
        {"kya mai captions bana sakti hoon", "how can i make captions"},
        // What a thing is, the question word last ("brand kit kya hai", "keyframes kya hote hain").
        {"brand kit kya hai", "what is the brand kit"},
        {"keyframes kya hote hain", "what are keyframes"},
        {"beat cut kya karta hai", "what does beat cut do"},
        {"green screen kya hota hai", "what is green screen"},
    };
    std::string failures;
    for (const auto& [hindi, english] : rows)
        if (const std::string want = read(english), got = read(hindi); got != want || want != "help")
            failures += fmt::format("\n  {} -> {} (as {}: {})", hindi, got, english, want);
    EXPECT_TRUE(failures.empty()) << failures;
}

// Everyday Hinglish words of the steps the tables lacked: quickly ("jaldi chalao") is faster, and the fade written
// as one word ("fadeout", "fadein"). Each reads as its English request. The rows are written here.
TEST(ComposedRequests, EverydayHinglishWordsOfQuicklyAndAFadeWrittenAsOneWordReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"dusri clip ko jaldi chalao", "speed up the second clip"},
        {"isko jldi chalao", "speed it up"},
        {"dusri clip fadeout karo", "fade out the second clip"},
        {"music ko fadeout kar do", "fade out the music"},
        {"title pe fadein lagao", "fade in the title"},
        {"fadein lagao", "fade in"},
    };
    std::string failures;
    for (const auto& [hindi, english] : rows)
        if (const std::string want = clip_reference_words(read_clip_reference(english)) + " " + steps_read(english),
            got = clip_reference_words(read_clip_reference(hindi)) + " " + steps_read(hindi);
            got != want || want.ends_with("(no steps)"))
            failures += fmt::format("\n  {} -> {} (as {}: {})", hindi, got, english, want);
    EXPECT_TRUE(failures.empty()) << failures;
}

// English words written in Devanagari that are short or sound like another ("व्हिप", "ग्लो", "क्लियर" beside
// colour), or whose English letters are not said as written ("लाइट", "डिज़ाइन", "पिक्चर"), read as the words.
TEST(ComposedRequests, EnglishWordsInDevanagariThatAreShortOrSaidOtherwiseReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0925\u094B\u0921\u093C\u093E \u092C\u094D\u0930\u093E\u0907\u091F "
         "\u0915\u0930\u094B",
         "set(10exposure relative) "},
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0921\u093E\u0930\u094D\u0915 \u0915\u0930 \u0926\u094B",
         "set(-20exposure relative) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u0948\u092A\u093F\u091F\u0932 \u092E\u0947\u0902 \u0915\u0930 "
         "\u0926\u094B",
         "text_style(uppercase) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0921\u093E\u0909\u0928\u0932\u094B\u0921 \u0915\u0930\u0928\u093E "
         "\u0939\u0948",
         "export() "},
        {"\u0938\u094D\u0915\u094D\u0930\u0940\u0928 \u092B\u093F\u0932 \u0915\u0930 \u0926\u094B", "fit(fill) "},
        {"\u092E\u0947\u0930\u0940 \u0906\u0935\u093E\u091C\u093C \u0915\u094D\u0932\u093F\u092F\u0930 \u0915\u0930 "
         "\u0926\u094B",
         "voice_clean() "},
        {"\u090F\u0915 \u0932\u093E\u0907\u0928 \u0932\u0917\u093E\u0913", "shape(line) "},
        {"\u0935\u094D\u0939\u093F\u092A \u091F\u094D\u0930\u093E\u0902\u091C\u093C\u093F\u0936\u0928 "
         "\u0921\u093E\u0932\u094B",
         "transition(whip) "},
        {"\u0939\u0940\u0930\u094B \u0930\u0948\u092E\u094D\u092A \u0921\u093E\u0932\u094B", "ramp(hero) "},
        {"\u0917\u094D\u0932\u094B \u092C\u0922\u093C\u093E\u0913", "set(20glow relative) "},
        {"\u0928\u093F\u092F\u0949\u0928 \u0917\u094D\u0932\u094B \u0907\u092B\u093C\u0947\u0915\u094D\u091F "
         "\u0921\u093E\u0932\u094B",
         "effect(neon-glow) "},
        {"\u0935\u0940\u090F\u091A\u090F\u0938 \u0907\u092B\u093C\u0947\u0915\u094D\u091F \u0921\u093E\u0932\u094B",
         "effect(vhs) "},
        {"\u0932\u093E\u0907\u091F \u0932\u0940\u0915 \u0907\u092B\u093C\u0947\u0915\u094D\u091F "
         "\u0932\u0917\u093E\u0913",
         "effect(light-leak) "},
        {"\u092C\u0940\u091A \u0915\u0947 \u0917\u0948\u092A\u094D\u0938 \u0939\u091F\u093E\u0913", "silences() "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0938\u093E\u0907\u0932\u0947\u0902\u091F "
         "\u0915\u0930 \u0926\u094B",
         "mute() "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u0915\u093E \u0921\u093F\u091C\u093C\u093E\u0907\u0928 "
         "\u092C\u0926\u0932 \u0926\u094B",
         "caption_style() "},
        {"\u091F\u093E\u0907\u091F\u0932 \u092A\u0930 \u092C\u0949\u0930\u094D\u0921\u0930 \u0921\u093E\u0932\u094B",
         "text_style(outline) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0939\u0949\u0930\u093F\u091C\u093C\u0949\u0928\u094D\u091F\u0932 "
         "\u0915\u0930\u094B",
         "format(16:9) "},
        {"\u092A\u0942\u0930\u0940 \u092A\u093F\u0915\u094D\u091A\u0930 \u092B\u094D\u0930\u0947\u092E "
         "\u092E\u0947\u0902 \u092B\u093F\u091F \u0915\u0930\u094B",
         "fit(fit) "},
        {"\u0939\u093E\u0907\u0932\u093E\u0907\u091F\u094D\u0938 \u0922\u0942\u0902\u0922\u094B", "best_moments() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Everyday Devanagari words of the steps' things and amounts: some, good, the length, the beat, quiet, a
// silence, the sounds of hesitating, everyone's, right, and the words that add nothing ("हुआ", "सा").
TEST(ComposedRequests, EverydayDevanagariWordsOfThingsAndAmountsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092A\u0940\u091B\u0947 \u0915\u0941\u091B \u0938\u0902\u0917\u0940\u0924 \u0921\u093E\u0932\u094B",
         "music() "},
        {"\u090F\u0915 \u092C\u0922\u093C\u093F\u092F\u093E \u0917\u093E\u0928\u093E \u0932\u0917\u093E\u0913",
         "music() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u0932\u0902\u092C\u093E\u0908 20 "
         "\u0938\u0947\u0915\u0902\u0921 \u0915\u0930 \u0926\u094B",
         "shorten(20) "},
        {"\u0917\u093E\u0928\u0947 \u0915\u0940 \u0924\u093E\u0932 \u092A\u0930 \u0915\u093E\u091F\u094B",
         "beat_cut() "},
        {"\u0936\u093E\u0902\u0924 \u0939\u093F\u0938\u094D\u0938\u0947 \u0928\u093F\u0915\u093E\u0932 \u0926\u094B",
         "silences() "},
        {"\u0938\u0928\u094D\u0928\u093E\u091F\u093E \u0939\u091F\u093E\u0913", "silences() "},
        {"\u0939\u092E\u094D\u092E \u0939\u091F\u093E \u0926\u094B", "fillers() "},
        {"\u0938\u092C\u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u090F\u0915 \u0938\u0940 \u0915\u0930 \u0926\u094B",
         "loudness() "},
        {"\u0930\u0902\u0917 \u0938\u0939\u0940 \u0915\u0930\u094B", "auto_colour() "},
        {"\u0939\u093F\u0932\u0924\u093E \u0939\u0941\u0906 \u0935\u0940\u0921\u093F\u092F\u094B \u0920\u0940\u0915 "
         "\u0915\u0930 \u0926\u094B",
         "steady() "},
        {"\u0906\u0902 \u0914\u0930 \u0909\u092E \u0939\u091F\u093E\u0913", "fillers() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// More everyday Devanagari words of the steps' things: music sounded softly or loudly (its loudness, not its
// speed), pauses, a shake, old film, rain and snow, the special moments, played from a time (a place to go), an echo, a
// hiss, words that bounce in, and "most" before a place.
TEST(ComposedRequests, MoreEverydayDevanagariWordsOfTheStepsThingsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0917\u093E\u0928\u0947 \u0915\u094B \u0927\u0940\u0930\u0947 \u092C\u091C\u093E\u0913",
         "volume(50relative) "},
        {"\u0917\u093E\u0928\u093E \u091C\u093C\u094B\u0930 \u0938\u0947 \u092C\u091C\u093E\u0913",
         "volume(150relative) "},
        {"\u092C\u0940\u091A \u0915\u0940 \u0930\u0941\u0915\u093E\u0935\u091F\u0947\u0902 \u0939\u091F\u093E "
         "\u0926\u094B",
         "silences() "},
        {"\u0915\u0948\u092E\u0930\u093E \u0936\u0947\u0915 \u0907\u092B\u093C\u0947\u0915\u094D\u091F "
         "\u0932\u0917\u093E\u0913",
         "effect(camera-shake) "},
        {"\u092A\u0941\u0930\u093E\u0928\u0940 \u092B\u093C\u093F\u0932\u094D\u092E \u0935\u093E\u0932\u093E "
         "\u0907\u092B\u093C\u0947\u0915\u094D\u091F \u0921\u093E\u0932\u094B",
         "effect(old-film) "},
        {"\u092C\u093E\u0930\u093F\u0936 \u0935\u093E\u0932\u093E \u0907\u092B\u093C\u0947\u0915\u094D\u091F "
         "\u0921\u093E\u0932\u094B",
         "effect(rain) "},
        {"\u092C\u0930\u094D\u092B \u0915\u093E \u0907\u092B\u0947\u0915\u094D\u091F \u0932\u0917\u093E\u0913",
         "effect(snow) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0947 \u0916\u093E\u0938 \u092A\u0932 "
         "\u0928\u093F\u0915\u093E\u0932\u094B",
         "best_moments() "},
        {"20 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u091A\u0932\u094B", "go_to(20) "},
        {"\u0917\u0942\u0902\u091C \u0939\u091F\u093E \u0926\u094B", "voice_clean() "},
        {"\u0906\u0935\u093E\u091C\u093C \u0915\u0940 \u0916\u0930\u0916\u0930\u093E\u0939\u091F "
         "\u0939\u091F\u093E\u0913",
         "voice_clean() "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u0909\u091B\u0932\u0924\u0947 \u0939\u0941\u090F \u0906\u090F\u0902",
         "caption_animation(bounce) "},
        {"\u0938\u092C\u0938\u0947 \u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E "
         "\u0926\u094B",
         "delete() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Devanagari phrases of the steps: the empty places, chroma key, an old look, done again or as before, every
// cut and everywhere, an arrow's mark, and things that pop in.
TEST(ComposedRequests, DevanagariPhrasesOfTheStepsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0916\u093E\u0932\u0940 \u091C\u0917\u0939\u0947\u0902 \u0939\u091F\u093E \u0926\u094B", "silences() "},
        {"\u0915\u094D\u0930\u094B\u092E\u093E \u0915\u0940 \u0932\u0917\u093E\u0913", "green_screen() "},
        {"\u092A\u0941\u0930\u093E\u0928\u093E \u0932\u0941\u0915 \u0932\u0917\u093E\u0913", "look(vintage) "},
        {"\u0926\u094B\u092C\u093E\u0930\u093E \u0915\u0930\u094B", "redo() "},
        {"\u092A\u0939\u0932\u0947 \u091C\u0948\u0938\u093E \u0915\u0930 \u0926\u094B", "undo() "},
        {"\u0938\u093E\u0930\u0947 \u0915\u091F \u092A\u0930 \u092B\u0947\u0921 "
         "\u091F\u094D\u0930\u093E\u0902\u091C\u093C\u093F\u0936\u0928 \u0932\u0917\u093E\u0913",
         "transition_all(fade) "},
        {"\u0938\u092C \u091C\u0917\u0939 \u0938\u094D\u0932\u093E\u0907\u0921 "
         "\u091F\u094D\u0930\u093E\u0902\u091C\u093F\u0936\u0928 \u0921\u093E\u0932\u094B",
         "transition_all(slide) "},
        {"\u0924\u0940\u0930 \u0915\u093E \u0928\u093F\u0936\u093E\u0928 \u0921\u093E\u0932\u094B", "shape(arrow) "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u092A\u0949\u092A \u0939\u094B\u0915\u0930 \u0906\u090F\u0902",
         "caption_animation(pop) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A clip named by its place with its number or its kind between ("तीसरे नंबर की क्लिप", "2 नंबर वाली
// क्लिप", "दूसरी वीडियो क्लिप") is the clip of that place, not the selected one.
TEST(ComposedRequests, AClipsPlaceWithItsNumberOrKindBetweenNamesThatClip) {
    struct Place {
        std::string_view english;
        std::vector<std::string_view> said;
    };
    const Place places[] = {
        {"the second clip", {"\u0926\u0942\u0938\u0930\u0940", "2"}},
        {"the third clip", {"\u0924\u0940\u0938\u0930\u0947", "3"}},
    };
    const std::string_view between[] = {"\u0935\u0940\u0921\u093F\u092F\u094B", "\u0928\u0902\u092C\u0930 \u0915\u0940",
                                        "\u0928\u0902\u092C\u0930 \u0935\u093E\u0932\u0940",
                                        "\u0935\u0940\u0921\u093F\u092F\u094B \u0935\u093E\u0932\u0940",
                                        "\u0928\u0902\u092C\u0930 \u0915\u0947"};
    const std::string_view forms[] = {
        "{} {} \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
        "{} {} \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B"};
    std::string failures;
    for (const Place& place : places) {
        const ClipReference want = read_clip_reference("delete " + std::string(place.english));
        for (std::string_view said : place.said)
            for (std::string_view words : between)
                for (std::string_view form : forms) {
                    // A count names the clip with its number only ("2 नंबर वाली", not "2 वीडियो").
                    if (said.front() >= '0' && said.front() <= '9' && !words.starts_with("\u0928\u0902\u092C\u0930"))
                        continue;
                    const std::string request = fmt::format(fmt::runtime(form), said, words);
                    if (const ClipReference got = read_clip_reference(request);
                        clip_reference_words(got) != clip_reference_words(want))
                        failures +=
                            fmt::format("\n  {} -> {} (want {})", request, clip_reference_words(got), place.english);
                }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// A side said just before the zoom in Devanagari ("ऊपर ज़ूम करो", "बीच में ज़ूम इन कर दो") is the side to zoom in
// on, as "zoom in on the top" is; the zoom said with no side stays the movement.
TEST(ComposedRequests, ASideSaidBeforeTheZoomInHindiIsWhereToZoom) {
    const std::pair<std::string_view, std::string_view> sides[] = {
        {"top", "\u090A\u092A\u0930"},
        {"bottom", "\u0928\u0940\u091A\u0947"},
        {"left", "\u092C\u093E\u090F\u0901"},
        {"right", "\u0926\u093E\u0908\u0902"},
        {"center", "\u092C\u0940\u091A \u092E\u0947\u0902"},
    };
    const std::string_view forms[] = {"{} \u091C\u093C\u0942\u092E \u0915\u0930\u094B",
                                      "{} \u091C\u093C\u0942\u092E \u0907\u0928 \u0915\u0930 \u0926\u094B",
                                      "{} \u091C\u0942\u092E \u0915\u0940\u091C\u093F\u090F"};
    std::string failures;
    for (const auto& [side, said] : sides)
        for (std::string_view form : forms) {
            const std::string request = fmt::format(fmt::runtime(form), said);
            if (const std::string got = steps_read(request); got != fmt::format("zoom_here({}) ", side))
                failures += fmt::format("\n  {} -> {} (want {})", request, got, side);
        }
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(steps_read("\u0927\u0940\u0930\u0947 \u0927\u0940\u0930\u0947 \u091C\u093C\u0942\u092E \u0907\u0928 "
                         "\u0915\u0930\u094B"),
              "movement(zoom-in) ");
}

// Still more everyday Devanagari words of the steps, and the virama people write or drop between two
// consonants ("उलटा" for "उल्टा"): a video gathered into a length, down, light and high said of a sound, ready,
// automatic, a manner, a shadow, a person, light, a tremor, RGB, a pulse, old, divided, blown away, a box, wide.
TEST(ComposedRequests, StillMoreEverydayDevanagariWordsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0909\u0932\u091F\u093E "
         "\u091A\u0932\u093E\u0913",
         "reverse() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B 20 \u0938\u0947\u0915\u0902\u0921 \u092E\u0947\u0902 "
         "\u0938\u092E\u0947\u091F \u0926\u094B",
         "shorten(20) "},
        {"\u0917\u093E\u0928\u0947 \u0915\u093E \u0935\u0949\u0932\u094D\u092F\u0942\u092E \u0921\u093E\u0909\u0928 "
         "\u0915\u0930 \u0926\u094B",
         "volume(50relative) "},
        {"\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915 \u0939\u0932\u094D\u0915\u093E \u0915\u0930 \u0926\u094B",
         "volume(50relative) "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0906\u0935\u093E\u091C\u093C "
         "\u090A\u0902\u091A\u0940 \u0915\u0930\u094B",
         "volume(150relative) "},
        {"\u0939\u093F\u0902\u0926\u0940 \u0915\u0948\u092A\u094D\u0936\u0928 \u0924\u0948\u092F\u093E\u0930 "
         "\u0915\u0930\u094B",
         "captions(hi) "},
        {"\u0911\u091F\u094B\u092E\u0948\u091F\u093F\u0915 \u0938\u092C\u091F\u093E\u0907\u091F\u0932 "
         "\u092C\u0928\u093E\u0913",
         "captions() "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u0915\u093E \u0905\u0902\u0926\u093E\u091C\u093C \u092C\u0926\u0932 "
         "\u0926\u094B",
         "caption_style() "},
        {"\u091F\u093E\u0907\u091F\u0932 \u092A\u0930 \u092A\u0930\u091B\u093E\u0908 \u0932\u0917\u093E\u0913",
         "text_style(shadow) "},
        {"\u0907\u0938 \u0907\u0902\u0938\u093E\u0928 \u0915\u093E \u091A\u0947\u0939\u0930\u093E "
         "\u0927\u0941\u0902\u0927\u0932\u093E \u0915\u0930\u094B",
         "face_blur() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u093E \u0909\u091C\u093E\u0932\u093E \u092C\u0922\u093C\u093E "
         "\u0926\u094B",
         "set(20exposure relative) "},
        {"\u0915\u0948\u092E\u0930\u0947 \u0915\u093E \u0915\u0902\u092A\u0928 \u0920\u0940\u0915 \u0915\u0930\u094B",
         "steady() "},
        {"\u0906\u0930\u091C\u0940\u092C\u0940 \u0938\u094D\u092A\u094D\u0932\u093F\u091F "
         "\u0907\u092B\u093C\u0947\u0915\u094D\u091F \u0921\u093E\u0932\u094B",
         "effect(rgb-split) "},
        {"\u092A\u0932\u094D\u0938 \u092E\u0942\u0935\u092E\u0947\u0902\u091F \u0921\u093E\u0932\u094B",
         "movement(pulse) "},
        {"\u0913\u0932\u094D\u0921 \u092B\u093F\u0932\u094D\u092E \u0907\u092B\u093C\u0947\u0915\u094D\u091F "
         "\u0932\u0917\u093E\u0913",
         "effect(old-film) "},
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092F\u0939\u093E\u0901 \u0938\u0947 "
         "\u0935\u093F\u092D\u093E\u091C\u093F\u0924 \u0915\u0930\u094B",
         "split() "},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0909\u0921\u093C\u093E \u0926\u094B",
         "delete() "},
        {"\u090F\u0915 \u0921\u093F\u092C\u094D\u092C\u093E \u0921\u093E\u0932\u094B", "shape(box) "},
        {"\u092F\u0942\u091F\u094D\u092F\u0942\u092C \u0915\u0947 \u0932\u093F\u090F \u0935\u093E\u0907\u0921 "
         "\u0915\u0930 \u0926\u094B",
         "format(16:9) "},
        {"10 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u092A\u0939\u0941\u0901\u091A\u094B", "go_to(10) "},
        {"\u0938\u092C\u0938\u0947 \u0905\u091A\u094D\u091B\u0947 \u092A\u0932\u094B\u0902 \u0915\u094B "
         "\u0922\u0942\u0902\u0922\u094B",
         "best_moments() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Devanagari phrases of the steps: played quickly, without sound (the parts without it are the silences),
// capital letters, gone out of sight, by the beat, made two parts (cut in two), taken out, slow-mo, and the
// video saved.
TEST(ComposedRequests, MoreDevanagariPhrasesOfTheStepsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u091C\u0932\u094D\u0926\u0940 "
         "\u091A\u0932\u093E\u0913",
         "speed(2relative) "},
        {"\u092C\u093F\u0928\u093E \u0906\u0935\u093E\u091C\u093C \u0935\u093E\u0932\u0947 "
         "\u0939\u093F\u0938\u094D\u0938\u0947 \u0915\u093E\u091F \u0926\u094B",
         "silences() "},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u092C\u093F\u0928\u093E "
         "\u0906\u0935\u093E\u091C\u093C \u0915\u0947 \u0915\u0930 \u0926\u094B",
         "mute() "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u094B \u092C\u0921\u093C\u0947 "
         "\u0905\u0915\u094D\u0937\u0930\u094B\u0902 \u092E\u0947\u0902 \u0915\u0930 \u0926\u094B",
         "text_style(uppercase) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0917\u093E\u092F\u092C \u0939\u094B \u091C\u093E\u090F",
         "text_animation_out(fade) "},
        {"\u0917\u093E\u0928\u0947 \u0915\u0940 \u092C\u0940\u091F \u0915\u0947 \u0939\u093F\u0938\u093E\u092C "
         "\u0938\u0947 \u0915\u093E\u091F\u094B",
         "beat_cut() "},
        // Two parts made "here" are split at the playhead, as "cut it in two here" is.
        {"\u092F\u0939\u093E\u0901 \u0938\u0947 \u0926\u094B \u092D\u093E\u0917 \u0915\u0930 \u0926\u094B", "split() "},
        {"\u092F\u0939\u093E\u0901 \u0915\u094D\u0932\u093F\u092A \u0915\u0947 \u0926\u094B "
         "\u0939\u093F\u0938\u094D\u0938\u0947 \u0915\u0930 \u0926\u094B",
         "split() "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092C\u093E\u0939\u0930 "
         "\u0928\u093F\u0915\u093E\u0932 \u0926\u094B",
         "delete() "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u0938\u094D\u0932\u094B \u092E\u094B \u0915\u0930 "
         "\u0926\u094B",
         "speed(0.5) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u0938\u0947\u0935 \u0915\u0930 \u0926\u094B", "export() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Devanagari words and phrases of the steps' things: a pause, idle words, bouncing, lit, warmth,
// a mirror, trembling, smooth, sliding, typed, one's own, square, fast forward, played the other way, a still
// picture, the very best, of old times.
TEST(ComposedRequests, DevanagariWordsOfTranscribingPausesTremblingAndOldTimesReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092C\u0940\u091A \u0915\u0947 \u092A\u0949\u091C\u093C \u0939\u091F\u093E \u0926\u094B", "silences() "},
        {"\u092B\u093E\u0932\u0924\u0942 \u0936\u092C\u094D\u0926 \u0939\u091F\u093E \u0926\u094B", "fillers() "},
        {"\u0909\u091B\u0932\u0928\u0947 \u0935\u093E\u0932\u093E \u092E\u0942\u0935\u092E\u0947\u0902\u091F "
         "\u0921\u093E\u0932\u094B",
         "movement(bounce) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0925\u094B\u0921\u093C\u093E \u0930\u094B\u0936\u0928 "
         "\u0915\u0930\u094B",
         "set(10exposure relative) "},
        {"\u0917\u0930\u094D\u092E\u093E\u0939\u091F \u0915\u092E \u0915\u0930\u094B", "set(-20warmth relative) "},
        {"\u0924\u0938\u094D\u0935\u0940\u0930 \u0915\u094B \u0926\u0930\u094D\u092A\u0923 \u0915\u0940 "
         "\u0924\u0930\u0939 \u092A\u0932\u091F\u094B",
         "flip() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u093E \u0915\u093E\u0902\u092A\u0928\u093E \u0920\u0940\u0915 "
         "\u0915\u0930\u094B",
         "steady() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0938\u094D\u092E\u0942\u0926 \u0915\u0930\u094B", "steady() "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0916\u093F\u0938\u0915 \u0915\u0930 \u0906\u090F", "text_animation(slide) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u091F\u093E\u0907\u092A \u0939\u094B\u0915\u0930 \u0906\u090F",
         "text_animation(typewriter) "},
        {"\u0905\u092A\u0928\u093E \u092C\u094D\u0930\u093E\u0902\u0921 \u0915\u093F\u091F \u0932\u0917\u093E\u0913",
         "brand() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u0935\u0930\u094D\u0917\u093E\u0915\u093E\u0930 "
         "\u0915\u0930\u094B",
         "format(1:1) "},
        {"\u092A\u093F\u091B\u0932\u093E \u0915\u093E\u092E \u0935\u093E\u092A\u0938 \u0915\u0930\u094B", "undo() "},
        {"\u092B\u093C\u093E\u0938\u094D\u091F \u092B\u0949\u0930\u0935\u0930\u094D\u0921 \u0915\u0930 \u0926\u094B",
         "speed(2relative) "},
        {"\u0915\u094D\u0932\u093F\u092A \u0909\u0932\u094D\u091F\u0940 \u0924\u0930\u092B \u091A\u0932\u093E\u0913",
         "reverse() "},
        {"\u092F\u0939\u093E\u0901 \u0930\u0941\u0915\u0940 \u0939\u0941\u0908 \u0924\u0938\u094D\u0935\u0940\u0930 "
         "\u0932\u0917\u093E\u0913",
         "freeze(2) "},
        {"\u0938\u092C\u0938\u0947 \u092C\u0922\u093C\u093F\u092F\u093E \u0939\u093F\u0938\u094D\u0938\u0947 "
         "\u0922\u0942\u0902\u0922\u094B",
         "best_moments() "},
        {"\u092A\u0941\u0930\u093E\u0928\u0947 \u091C\u093C\u092E\u093E\u0928\u0947 \u0935\u093E\u0932\u093E "
         "\u0932\u0941\u0915 \u0926\u094B",
         "look(vintage) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Hindi's frames of a change said with how it is done: a sound stopped slowly is faded out (not muted), a
// video made shorter "to" a time ("छोटा करके 30 सेकंड") is that length (not the chosen clip trimmed), the
// colour made less or more is its saturation, words written on the screen with the polite helper, and the
// video's start as a place to go.
TEST(ComposedRequests, HindiFramesOfAChangeSaidWithHowItIsDoneReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915 \u0915\u094B \u0927\u0940\u0930\u0947 "
         "\u0927\u0940\u0930\u0947 \u092C\u0902\u0926 \u0915\u0930\u094B",
         "fade_out() "},
        {"\u0917\u093E\u0928\u093E \u0927\u0940\u0930\u0947 \u0927\u0940\u0930\u0947 \u092C\u0902\u0926 \u0915\u0930 "
         "\u0926\u094B",
         "fade_out() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u091B\u094B\u091F\u093E \u0915\u0930\u0915\u0947 30 "
         "\u0938\u0947\u0915\u0902\u0921 \u0915\u0930\u094B",
         "shorten(30) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u091B\u094B\u091F\u093E \u0915\u0930 \u0915\u0947 20 "
         "\u0938\u0947\u0915\u0902\u0921 \u0915\u0930 \u0926\u094B",
         "shorten(20) "},
        {"\u0930\u0902\u0917 \u0915\u092E \u0915\u0930\u094B", "set(-20saturation relative) "},
        {"\u0930\u0902\u0917 \u0925\u094B\u0921\u093C\u093E \u092C\u0922\u093C\u093E\u0913",
         "set(10saturation relative) "},
        {"\u0938\u094D\u0915\u094D\u0930\u0940\u0928 \u092A\u0930 'Sale' \u0932\u093F\u0916 "
         "\u0926\u0940\u091C\u093F\u090F",
         "text(Sale) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u0936\u0941\u0930\u0941\u0906\u0924 \u092A\u0930 "
         "\u091C\u093E\u0913",
         "go_to(0) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// In Devanagari the middle, long and short name a clip only before its noun ("छोटी क्लिप", which no selector
// has); said after it they are what the clip is made or where in it ("क्लिप छोटी करो"), so the clip is the one
// named or the chosen one, where the chat said it could not tell which clip was meant.
TEST(ComposedRequests, ShortLongOrMiddleAfterAClipNounInHindiIsNoNameOfAClip) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0915\u094D\u0932\u093F\u092A \u091B\u094B\u091F\u0940 \u0915\u0930\u094B", ""},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0925\u094B\u0921\u093C\u0940 "
         "\u091B\u094B\u091F\u0940 \u0915\u0930\u094B",
         "the second clip"},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0932\u0902\u092C\u0940 \u0915\u0930 "
         "\u0926\u094B",
         "the third clip"},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u0947 \u092C\u0940\u091A "
         "\u092E\u0947\u0902 \u091C\u093C\u0942\u092E \u091F\u094D\u0930\u093E\u0902\u091C\u093C\u093F\u0936\u0928 "
         "\u0921\u093E\u0932\u094B",
         "the second clip"},
        {"\u091B\u094B\u091F\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913", "?"},
        {"\u092C\u0940\u091A \u0935\u093E\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
         "the middle clip"},
    };
    std::string failures;
    for (const auto& [request, want] : rows) {
        const ClipReference got = read_clip_reference(request);
        const std::string words = got.kind == ClipReference::Kind::Unread ? "?" : clip_reference_words(got);
        if (words != want) failures += fmt::format("\n  {} -> {} (want {})", request, words, want);
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// A sound put lower or higher in Hindi ("गाने को थोड़ा नीचे करो", "आवाज़ ऊपर कर दो") is turned down or up, where the
// music was added again or the request went to the writer; the title put lower still moves.
TEST(ComposedRequests, ASoundPutLowerOrHigherInHindiIsTurnedDownOrUp) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092C\u0948\u0915\u0917\u094D\u0930\u093E\u0909\u0902\u0921 \u0917\u093E\u0928\u0947 \u0915\u094B "
         "\u0925\u094B\u0921\u093C\u093E \u0928\u0940\u091A\u0947 \u0915\u0930\u094B",
         "volume(75relative) "},
        {"\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915 \u0915\u094B \u0925\u094B\u0921\u093C\u093E "
         "\u090A\u092A\u0930 \u0915\u0930\u094B",
         "volume(125relative) "},
        {"\u0906\u0935\u093E\u091C\u093C \u0928\u0940\u091A\u0940 \u0915\u0930\u094B", "volume(50relative) "},
        {"\u0917\u093E\u0928\u0947 \u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u090A\u092A\u0930 \u0915\u0930 "
         "\u0926\u094B",
         "volume(150relative) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u094B \u0928\u0940\u091A\u0947 \u0915\u0930\u094B",
         "set(85text-position) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Devanagari words and phrases of the steps' things: pace, BGM, a heading, dissolving, a looking glass, a
// small mark, spread out, golden, rising, haze, a drum's beat, colourless, a mode, a hiss, cancelled, a cut
// struck, dead air, the heart's beat, and a corner to zoom in on.
TEST(ComposedRequests, DevanagariWordsOfPaceHeadingsHazeAndCornersReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u093E \u0935\u0947\u0917 "
         "\u0918\u091F\u093E\u0913",
         "speed(0.5relative) "},
        {"\u092C\u0940\u091C\u0940\u090F\u092E \u0925\u094B\u0921\u093C\u093E \u0915\u092E \u0915\u0930 \u0926\u094B",
         "volume(75relative) "},
        {"\u0938\u093E\u0930\u0947 \u0905\u0902 \u0939\u091F\u093E \u0926\u094B", "fillers() "},
        {"\u0939\u0947\u0921\u093F\u0902\u0917 \u0915\u093E \u0930\u0902\u0917 \u0932\u093E\u0932 \u0915\u0930\u094B",
         "text_colour(red) "},
        {"\u0918\u0941\u0932\u0928\u0947 \u0935\u093E\u0932\u093E "
         "\u091F\u094D\u0930\u093E\u0902\u091C\u093F\u0936\u0928 \u0921\u093E\u0932\u094B",
         "transition(dissolve) "},
        {"\u0907\u0938\u0947 \u0906\u0908\u0928\u0947 \u091C\u0948\u0938\u093E \u092A\u0932\u091F \u0926\u094B",
         "flip() "},
        {"\u092F\u0939\u093E\u0901 \u090F\u0915 \u0928\u093F\u0936\u093E\u0928\u0940 \u0932\u0917\u093E \u0926\u094B",
         "marker() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094B \u092A\u0942\u0930\u0940 "
         "\u0938\u094D\u0915\u094D\u0930\u0940\u0928 \u092A\u0930 \u092B\u0948\u0932\u093E \u0926\u094B",
         "fit(fill) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0917\u094B\u0932\u094D\u0921\u0928 \u0915\u0930\u094B",
         "text_colour(gold) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0909\u092D\u0930\u0915\u0930 \u0906\u090F", "text_animation(pop) "},
        {"\u091A\u0947\u0939\u0930\u0947 \u092A\u0930 \u0927\u0941\u0902\u0927 \u0921\u093E\u0932 \u0926\u094B",
         "face_blur() "},
        {"\u0917\u093E\u0928\u0947 \u0915\u0940 \u0925\u093E\u092A \u092A\u0930 \u0915\u091F \u0932\u0917\u093E\u0913",
         "beat_cut() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0930\u0902\u0917\u0939\u0940\u0928 \u0915\u0930 \u0926\u094B",
         "look(black and white) "},
        {"\u0932\u0948\u0902\u0921\u0938\u094D\u0915\u0947\u092A \u092E\u094B\u0921 \u092E\u0947\u0902 \u0915\u0930 "
         "\u0926\u094B",
         "format(16:9) "},
        {"\u0938\u0928\u0938\u0928\u093E\u0939\u091F \u0939\u091F\u093E \u0926\u094B", "voice_clean() "},
        {"\u0930\u0926\u094D\u0926 \u0915\u0930\u094B", "undo() "},
        {"\u092F\u0939\u0940\u0902 \u0915\u091F \u092E\u093E\u0930 \u0926\u094B", "split() "},
        {"\u0921\u0947\u0921 \u090F\u092F\u0930 \u0915\u093E\u091F \u0926\u094B", "silences() "},
        {"\u0926\u093F\u0932 \u0915\u0940 \u0927\u0921\u093C\u0915\u0928 \u0935\u093E\u0932\u093E "
         "\u0907\u092B\u093C\u0947\u0915\u094D\u091F \u0921\u093E\u0932\u094B",
         "effect(heartbeat) "},
        {"\u090A\u092A\u0930 \u092C\u093E\u090F\u0901 \u0915\u094B\u0928\u0947 \u092E\u0947\u0902 "
         "\u091C\u093C\u0942\u092E \u0915\u0930\u094B",
         "zoom_here(top-left) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// The empty parts of a video are its silences, a flowchart is written in Devanagari without the w its English
// spelling does not say ("फ्लोचार्ट"), and a new text's words follow "जिसमें लिखा हो" (in which is written), kept
// as typed.
TEST(ComposedRequests, EmptyPartsAFlowchartAndTheWordsANewTextSaysInDevanagariReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0947 \u0916\u093E\u0932\u0940 "
         "\u0939\u093F\u0938\u094D\u0938\u0947 \u0939\u091F\u093E \u0926\u094B",
         "silences() "},
        {"\u0916\u093E\u0932\u0940 \u092D\u093E\u0917 \u0915\u093E\u091F\u094B", "silences() "},
        {"\u092B\u094D\u0932\u094B\u091A\u093E\u0930\u094D\u091F \u092C\u0928\u093E\u0913: \u0906\u091F\u093E, "
         "\u092A\u093E\u0928\u0940, \u0928\u092E\u0915",
         "infographic(flow|\u0906\u091F\u093E;\u092A\u093E\u0928\u0940;\u0928\u092E\u0915) "},
        {"\u090F\u0915 \u091F\u093E\u0907\u091F\u0932 \u0932\u0917\u093E\u0913 \u091C\u093F\u0938\u092E\u0947\u0902 "
         "\u0932\u093F\u0916\u093E \u0939\u094B 'Hello World'",
         "text(Hello World) "},
        {"\u0938\u094D\u0915\u094D\u0930\u0940\u0928 \u092A\u0930 \u090F\u0915 "
         "\u091F\u0947\u0915\u094D\u0938\u094D\u091F \u0921\u093E\u0932\u094B \u091C\u093F\u0938\u092E\u0947\u0902 "
         "\u0932\u093F\u0916\u093E \u0939\u094B 'Sale'",
         "text(Sale) "},
        {"\u090F\u0915 \u091F\u093E\u0907\u091F\u0932 \u0921\u093E\u0932\u094B \u091C\u093F\u0938\u092A\u0930 "
         "\u0932\u093F\u0916\u093E \u0939\u094B 'Namaste'",
         "text(Namaste) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A number said as its ordinal ("12वें सेकंड") is the number; a text animation's name said with "effect" of the
// captions or the title is that animation (a video effect's name stays the effect), where the captions were
// made again; the playhead put at a time is moved there; and applied, typing and "gone" in two words.
TEST(ComposedRequests, OrdinalNumbersTextAnimationEffectsAndThePlayheadPutInHindiReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"12\u0935\u0947\u0902 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u092E\u093E\u0930\u094D\u0915\u0930 "
         "\u0932\u0917\u093E\u0913",
         "marker(12) "},
        {"5\u0935\u0947\u0902 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0915\u093E\u091F\u094B", "split_at(5) "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u092A\u0930 \u091F\u093E\u0907\u092A\u0930\u093E\u0907\u091F\u0930 "
         "\u0907\u092B\u093C\u0947\u0915\u094D\u091F \u0932\u0917\u093E\u0913",
         "caption_animation(typewriter) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u092A\u0930 \u092C\u093E\u0909\u0902\u0938 "
         "\u0907\u092B\u0947\u0915\u094D\u091F \u0921\u093E\u0932\u094B",
         "text_animation(bounce) "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u092A\u0930 \u0917\u094D\u0932\u093F\u091A "
         "\u0907\u092B\u093C\u0947\u0915\u094D\u091F \u0921\u093E\u0932\u094B",
         "effect(glitch) "},
        {"\u092C\u094D\u0930\u093E\u0902\u0921 \u0915\u093F\u091F \u0905\u092A\u094D\u0932\u093E\u0908 "
         "\u0915\u0930\u094B",
         "brand() "},
        {"\u091F\u093E\u0907\u091F\u0932 \u092A\u0930 \u091F\u093E\u0907\u092A\u093F\u0902\u0917 "
         "\u0935\u093E\u0932\u093E \u090F\u0928\u0940\u092E\u0947\u0936\u0928 \u0932\u0917\u093E\u0913",
         "text_animation(typewriter) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0935\u093E\u0907\u092A \u0939\u094B \u0915\u0930 \u091C\u093E\u090F",
         "text_animation_out(wipe) "},
        {"\u092A\u094D\u0932\u0947\u0939\u0947\u0921 25 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0930\u0916\u094B",
         "go_to(25) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A movement said in Hindi's order: the side of a pan before it ("बाईं ओर पैन करो" is "pan left"), a clip that
// pops in (the pop-in movement; the title that does so keeps its animation), and a clip turned by degrees
// said before the turn ("क्लिप को 90 डिग्री घुमाओ").
TEST(ComposedRequests, APanAPopInAndATurnSaidInHindisOrderReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092C\u093E\u0908\u0902 \u0913\u0930 \u092A\u0948\u0928 \u0915\u0930\u094B", "movement(pan-left) "},
        {"\u0926\u093E\u0908\u0902 \u0924\u0930\u092B\u093C \u092A\u0948\u0928 \u0915\u0930 \u0926\u094B",
         "movement(pan-right) "},
        {"\u0915\u094D\u0932\u093F\u092A \u092A\u0949\u092A \u0907\u0928 \u0939\u094B", "movement(pop-in) "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u092A\u0949\u092A \u0939\u094B\u0915\u0930 "
         "\u0906\u090F",
         "movement(pop-in) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u092A\u0949\u092A \u0939\u094B\u0915\u0930 \u0906\u090F",
         "text_animation(pop) "},
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u094B 90 \u0921\u093F\u0917\u094D\u0930\u0940 "
         "\u0918\u0941\u092E\u093E\u0913",
         "set(90rotation) "},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A 45 \u0921\u093F\u0917\u094D\u0930\u0940 "
         "\u0918\u0941\u092E\u093E \u0926\u094B",
         "set(45rotation) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// The captions made higher or lower in Hindi ("captions upar karo", "subtitles neeche kar do") move them, as
// "move the captions up" does, where the do-verb read as "make" made new captions. The rows are written here.
TEST(ComposedRequests, TheCaptionsMadeHigherOrLowerInHindiMoveThem) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"captions upar karo", "move the captions up"},
        {"captions ko thoda upar kar do", "move the captions up a bit"},
        {"subtitles neeche karo", "move the captions down"},
        {"captions ko neeche kr do", "move the captions down"},
    };
    std::string failures;
    for (const auto& [hindi, english] : rows)
        if (const std::string want = steps_read(english), got = steps_read(hindi);
            got.find("captions(") != std::string::npos || (got != want && want != "(no steps)"))
            failures += fmt::format("\n  {} -> {} (as {}: {})", hindi, got, english, want);
    EXPECT_TRUE(failures.empty()) << failures;
}

// A clip named by its place or number with "number" before the clip noun ("dusre number ki clip", "3 number wali
// clip") is that clip, where the first deleted the chosen clip and the second asked which clip. Each reads as the
// plain request; the places, numbers and joiners are written here.
TEST(ComposedRequests, AClipNamedWithNumberBeforeItsNounIsThatClip) {
    const std::pair<std::string_view, std::string_view> named[] = {{"dusre number", "dusri clip"},
                                                                   {"teesre number", "teesri clip"},
                                                                   {"3 number", "clip number 3"},
                                                                   {"chauthe number", "chauthi clip"}};
    constexpr std::string_view joiners[] = {"ki clip", "wali clip", "ka clip", "vali clip"};
    constexpr std::string_view verbs[] = {"hatao", "mute karo"};
    std::string failures;
    for (const auto& [said, plain] : named)
        for (std::string_view joiner : joiners)
            for (std::string_view verb : verbs) {
                const std::string request = fmt::format("{} {} {}", said, joiner, verb);
                const std::string usual = fmt::format("{} {}", plain, verb);
                const std::string want = clip_reference_words(read_clip_reference(usual)) + " " + steps_read(usual);
                if (const std::string got =
                        clip_reference_words(read_clip_reference(request)) + " " + steps_read(request);
                    got != want)
                    failures += fmt::format("\n  {} -> {} (as {}: {})", request, got, usual, want);
            }
    EXPECT_TRUE(failures.empty()) << failures;
}

// The title's new words said with a verb of putting ("title mein Pasta Party daalo") or as the title's text kept
// ("title ka text Pasta Party rakho") change the title to them, as "change the title to" does; words the readers
// know ("title mein animation daalo", "title ka text bada karo") stay what they are. The texts and frames are
// written here.
TEST(ComposedRequests, TheTitlesWordsPutOrKeptInHindiChangeTheTitle) {
    constexpr std::string_view texts[] = {"Pasta Party", "Sunday Brunch", "'Hello Doston'", "Mega Sale 50%"};
    constexpr std::string_view frames[] = {"title mein {} daalo",     "title me {} daal do",
                                           "title pe {} lagao",       "title ka text {} rakho",
                                           "title ka text {} kar do", "title ki text ko {} rakh do"};
    std::string failures;
    for (std::string_view text : texts)
        for (std::string_view frame : frames) {
            std::string plain(text);
            std::erase(plain, '\'');
            const std::string want = steps_read(fmt::format("change the title to \"{}\"", plain));
            const std::string said = fmt::format(fmt::runtime(frame), text);
            if (const std::string got = steps_read(said); got != want)
                failures += fmt::format("\n  {} -> {} (want {})", said, got, want);
        }
    for (std::string_view known : {"title mein animation daalo", "title ka text bada karo", "title pe shadow lagao",
                                   "title ka text red kar do", "title mein fade in lagao"})
        if (const std::string got = steps_read(known); got.starts_with("text("))
            failures += fmt::format("\n  {} -> {} (no new words)", known, got);
    EXPECT_TRUE(failures.empty()) << failures;
}

// A nasal written with a virama before a consonant is the anusvara people also write for it ("बन्द", "बंद";
// "रैम्प", "रैंप", said m before a labial), and zero said of an amount is none of it.
TEST(ComposedRequests, ANasalOrAnAnusvaraAndZeroInDevanagariReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u092E\u094B\u0902\u091F\u093E\u091C \u0930\u0948\u0902\u092A \u0921\u093E\u0932\u094B", "ramp(montage) "},
        {"\u0939\u0940\u0930\u094B \u0930\u0948\u0902\u092A \u0932\u0917\u093E\u0913", "ramp(hero) "},
        {"\u0917\u093E\u0928\u0947 \u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u0936\u0942\u0928\u094D\u092F "
         "\u0915\u0930\u094B",
         "volume(0) "},
        {"\u0917\u093E\u0928\u0947 \u0915\u093E \u0935\u0949\u0932\u094D\u092F\u0942\u092E "
         "\u091C\u093C\u0940\u0930\u094B \u0915\u0930 \u0926\u094B",
         "volume(0) "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0906\u0935\u093E\u091C\u093C "
         "\u092C\u0928\u094D\u0926 \u0915\u0930\u094B",
         "mute() "},
        {"\u0920\u0923\u094D\u0921\u093E \u0932\u0941\u0915 \u0926\u094B", "look(cool) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// The background said in Hindi's own word, "our", and the speaker said in English, in Devanagari.
TEST(ComposedRequests, TheBackgroundOurAndTheSpeakerInDevanagariReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0939\u0930\u0940 \u092A\u0943\u0937\u094D\u0920\u092D\u0942\u092E\u093F \u0939\u091F\u093E \u0926\u094B",
         "green_screen() "},
        {"\u092A\u0943\u0937\u094D\u0920\u092D\u0942\u092E\u093F \u0927\u0941\u0902\u0927\u0932\u0940 \u0915\u0930 "
         "\u0926\u094B",
         "blur_background() "},
        {"\u0939\u092E\u093E\u0930\u0940 \u092C\u094D\u0930\u093E\u0902\u0921\u093F\u0902\u0917 "
         "\u0932\u0917\u093E\u0913",
         "brand() "},
        {"\u0938\u094D\u092A\u0940\u0915\u0930 \u0915\u094B \u092C\u0940\u091A \u092E\u0947\u0902 \u0930\u0916\u094B",
         "reframe() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// The editor's things in Hindi's own words, as menus in Hindi name them ("उपशीर्षक", "निर्यात", "प्रभाव",
// "संक्रमण", "लंबवत", "पार्श्व संगीत"), read as their steps.
TEST(ComposedRequests, TheEditorsThingsInHindisOwnWordsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0909\u092A\u0936\u0940\u0930\u094D\u0937\u0915 \u091C\u094B\u0921\u093C\u0947\u0902", "captions() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0928\u093F\u0930\u094D\u092F\u093E\u0924 \u0915\u0930\u0947\u0902",
         "export() "},
        {"\u0917\u094D\u0932\u093F\u091A \u092A\u094D\u0930\u092D\u093E\u0935 \u0932\u0917\u093E\u090F\u0902",
         "effect(glitch) "},
        {"\u092B\u0947\u0921 \u0938\u0902\u0915\u094D\u0930\u092E\u0923 \u091C\u094B\u0921\u093C\u0947\u0902",
         "transition(fade) "},
        {"\u092A\u094D\u0930\u0915\u093E\u0936 \u092C\u0922\u093C\u093E\u090F\u0902", "set(20exposure relative) "},
        {"\u092E\u094C\u0928 \u0939\u091F\u093E\u090F\u0902", "silences() "},
        {"\u0905\u092A\u093E\u0930\u0926\u0930\u094D\u0936\u093F\u0924\u093E 50 \u0915\u0930\u0947\u0902",
         "set(50opacity) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0932\u0902\u092C\u0935\u0924 \u0915\u0930\u0947\u0902",
         "format(9:16) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u094D\u0937\u0948\u0924\u093F\u091C \u0915\u0930\u0947\u0902",
         "format(16:9) "},
        {"\u092F\u0939\u093E\u0901 \u091A\u093F\u0939\u094D\u0928 \u0932\u0917\u093E\u090F\u0902", "marker() "},
        {"\u092A\u094D\u0930\u0924\u093F\u0927\u094D\u0935\u0928\u093F \u0939\u091F\u093E\u090F\u0902",
         "voice_clean() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u0905\u0935\u0927\u093F 30 \u0938\u0947\u0915\u0902\u0921 "
         "\u0915\u0930\u0947\u0902",
         "shorten(30) "},
        {"\u0938\u0902\u0924\u0943\u092A\u094D\u0924\u093F \u092C\u0922\u093C\u093E\u090F\u0902",
         "set(20saturation relative) "},
        {"\u092A\u0941\u0928\u0903 \u0915\u0930\u0947\u0902", "redo() "},
        {"\u092A\u093E\u0930\u094D\u0936\u094D\u0935 \u0938\u0902\u0917\u0940\u0924 "
         "\u091C\u094B\u0921\u093C\u0947\u0902",
         "music() "},
        {"\u0930\u0902\u0917 \u0938\u0941\u0927\u093E\u0930 \u0915\u0930\u0947\u0902", "auto_colour() "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// More of the editor's things in Hindi's own words ("छाँटो", "तीव्र", "शैली", "संक्षिप्त", "रूपरेखा", "झलकियाँ",
// "स्थिर फ्रेम", "लघु वीडियो"); a video made brief "to" a time is that length, not the chosen clip trimmed.
TEST(ComposedRequests, MoreOfTheEditorsThingsInHindisOwnWordsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u0940 \u0936\u0941\u0930\u0941\u0906\u0924 \u092F\u0939\u093E\u0901 "
         "\u0924\u0915 \u091B\u093E\u0901\u091F\u094B",
         "trim_start() "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0924\u0940\u0935\u094D\u0930 "
         "\u0915\u0930\u094B",
         "speed(2relative) "},
        {"\u0926\u0942\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u092E\u0902\u0926 \u0917\u0924\u093F "
         "\u0938\u0947 \u091A\u0932\u093E\u0913",
         "speed(0.5relative) "},
        {"\u0927\u094D\u0935\u0928\u093F \u0938\u094D\u0924\u0930 \u0938\u092E\u093E\u0928 \u0915\u0930\u094B",
         "loudness() "},
        {"\u0915\u0948\u092A\u094D\u0936\u0928 \u0915\u0940 \u0936\u0948\u0932\u0940 \u092C\u0926\u0932\u094B",
         "caption_style() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0938\u0902\u0915\u094D\u0937\u093F\u092A\u094D\u0924 "
         "\u0915\u0930\u0915\u0947 30 \u0938\u0947\u0915\u0902\u0921 \u0915\u0930\u094B",
         "shorten(30) "},
        {"\u0907\u0938 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 "
         "\u092A\u094D\u0930\u0924\u093F\u0932\u093F\u092A\u093F \u092C\u0928\u093E\u0913",
         "duplicate() "},
        {"\u091F\u093E\u0907\u091F\u0932 \u092A\u0930 \u0930\u0942\u092A\u0930\u0947\u0916\u093E "
         "\u0932\u0917\u093E\u0913",
         "text_style(outline) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u092A\u0930 \u091B\u093E\u092F\u093E \u0921\u093E\u0932\u094B",
         "text_style(shadow) "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u0940 \u091D\u0932\u0915\u093F\u092F\u093E\u0901 "
         "\u0928\u093F\u0915\u093E\u0932\u094B",
         "best_moments() "},
        {"\u0938\u0902\u0917\u0940\u0924 \u0915\u0940 \u0932\u092F \u092A\u0930 \u0915\u093E\u091F\u094B",
         "beat_cut() "},
        {"\u0938\u093E\u0901\u091A\u0947 \u0926\u093F\u0916\u093E\u0913", "templates() "},
        {"\u091A\u0947\u0939\u0930\u0947 \u0915\u094B \u0915\u0947\u0902\u0926\u094D\u0930 \u092E\u0947\u0902 "
         "\u0930\u0916\u094B",
         "reframe() "},
        {"\u0906\u0935\u093E\u091C\u093C \u0938\u094D\u092A\u0937\u094D\u091F \u0915\u0930\u094B", "voice_clean() "},
        {"\u092F\u0939\u093E\u0901 \u0938\u094D\u0925\u093F\u0930 \u092B\u094D\u0930\u0947\u092E "
         "\u0932\u0917\u093E\u0913",
         "freeze(2) "},
        {"\u092D\u0930\u093E\u0935 \u0936\u092C\u094D\u0926 \u0939\u091F\u093E\u0913", "fillers() "},
        {"\u0932\u0918\u0941 \u0935\u0940\u0921\u093F\u092F\u094B \u092C\u0928\u093E\u0913", "make_short() "},
        {"\u092A\u0941\u0930\u093E\u0928\u093E \u0930\u0942\u092A \u0926\u094B", "look(vintage) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// The beginning and a format in Hindi's own words, and BGM said slow is the music played quieter, not slower.
TEST(ComposedRequests, TheBeginningAFormatAndBackgroundMusicInHindisOwnWordsReadAsTheirSteps) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"\u0906\u0930\u0902\u092D \u092E\u0947\u0902 \u092B\u0947\u0921 \u0907\u0928 \u0932\u0917\u093E\u0913",
         "fade_in() "},
        {"\u0915\u094D\u0932\u093F\u092A \u0915\u093E \u0906\u0930\u0902\u092D \u092F\u0939\u093E\u0901 \u0924\u0915 "
         "\u0915\u093E\u091F\u094B",
         "trim_start() "},
        {"\u0935\u0940\u0921\u093F\u092F\u094B \u0915\u093E \u092A\u094D\u0930\u093E\u0930\u0942\u092A 9:16 "
         "\u0915\u0930\u094B",
         "format(9:16) "},
        {"\u092C\u0940\u091C\u0940\u090F\u092E \u0927\u0940\u092E\u093E \u0915\u0930\u094B", "volume(50relative) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// A new text's words said first in quotes ("'Sale' लिखा हुआ टेक्स्ट डालो", "'मेरी रेसिपी' नाम का टाइटल डालो") are that
// text's, kept as typed, and the title's text or words named before new words in quotes ("टाइटल का टेक्स्ट
// 'Welcome' कर दो") are the title's new words; the title's text made red stays its colour.
TEST(ComposedRequests, ATextsWordsSaidFirstInQuotesOrAfterTheTitlesTextAreItsWords) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"'Sale' \u0932\u093F\u0916\u093E \u0939\u0941\u0906 \u091F\u0947\u0915\u094D\u0938\u094D\u091F "
         "\u0921\u093E\u0932\u094B",
         "text(Sale) "},
        {"'\u092E\u0947\u0930\u0940 \u0930\u0947\u0938\u093F\u092A\u0940' \u0928\u093E\u092E \u0915\u093E "
         "\u091F\u093E\u0907\u091F\u0932 \u0921\u093E\u0932\u094B",
         "text(\u092E\u0947\u0930\u0940 \u0930\u0947\u0938\u093F\u092A\u0940) "},
        {"\"Big Sale\" \u0935\u093E\u0932\u093E \u091F\u093E\u0907\u091F\u0932 \u0932\u0917\u093E\u0913",
         "text(Big Sale) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u093E \u091F\u0947\u0915\u094D\u0938\u094D\u091F 'Welcome' "
         "\u0915\u0930 \u0926\u094B",
         "text(1Welcome) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u0947 \u0936\u092C\u094D\u0926 'Hi' \u0915\u0930 \u0926\u094B",
         "text(1Hi) "},
        {"\u091F\u093E\u0907\u091F\u0932 \u0915\u093E \u091F\u0947\u0915\u094D\u0938\u094D\u091F \u0932\u093E\u0932 "
         "\u0915\u0930\u094B",
         "text_colour(red) "},
        // A word in quotes before the bleep is the word bleeped, no text.
        {"'damn' \u0915\u094B \u092C\u0940\u092A \u0915\u0930\u094B", "bleep(damn) "},
    };
    EXPECT_EQ(rows_read_otherwise(rows), "");
}

// Every sound switched off in Hindi ("सारी आवाज़ बंद करो") mutes everything, as "mute everything" does, where it
// muted the chosen clip; the sound switched off alone stays the chosen clip's.
TEST(ComposedRequests, EverySoundSwitchedOffInHindiMutesEverything) {
    const std::string_view requests[] = {
        "\u0938\u093E\u0930\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926 \u0915\u0930\u094B",
        "\u0938\u092C\u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926 \u0915\u0930 \u0926\u094B",
        "\u0938\u092C \u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926 \u0915\u0930\u094B"};
    const std::string want = clip_reference_words(read_clip_reference("mute everything"));
    std::string failures;
    for (std::string_view request : requests)
        if (const std::string got = clip_reference_words(read_clip_reference(request));
            got != want || steps_read(request) != "mute() ")
            failures += fmt::format("\n  {} -> {} {} (want {} mute())", request, got, steps_read(request), want);
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_EQ(clip_reference_words(
                  read_clip_reference("\u0906\u0935\u093E\u091C\u093C \u092C\u0902\u0926 \u0915\u0930\u094B")),
              "");
}

// A span said as what a cut leaves out ("remove everything except the first 15 seconds", "cut everything
// after the first 12 seconds", "keep 5 to 10 seconds, delete the rest") is the span kept, never cut.
TEST(ComposedRequests, ASpanACutLeavesOutIsTheSpanKept) {
    const std::string_view verbs[] = {"remove", "delete", "cut", "trim", "get rid of", "cut out"};
    const std::string_view frames[] = {"{verb} everything except {span}",        "{verb} everything apart from {span}",
                                       "{verb} everything other than {span}",    "{verb} everything but {span}",
                                       "please {verb} everything except {span}", "{verb} everything outside {span}",
                                       "keep {span}, {verb} the rest",           "{span} keep, rest {verb}"};
    const std::pair<std::string_view, std::string_view> spans[] = {{"the first 15 seconds", "0-15"},
                                                                   {"the last 10 seconds", "last 10"},
                                                                   {"5 to 10 seconds", "5-10"},
                                                                   {"the first 8 sec", "0-8"}};
    std::string missed;
    for (std::string_view verb : verbs)
        for (std::string_view frame : frames)
            for (const auto& [span, range] : spans) {
                const std::string request = filled(filled(std::string(frame), "{verb}", verb), "{span}", span);
                const std::string want = fmt::format("keep_range({}) ", range);
                if (const std::string got = steps_read(request); got != want && got != "(no steps)")
                    missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
            }
    for (std::string_view verb : verbs) {
        const std::string request = fmt::format("{} everything after the first 12 seconds", verb);
        if (const std::string got = steps_read(request); got != "keep_range(0-12) ")
            missed += fmt::format("\n  {} -> {} (want keep_range(0-12) )", request, got);
    }
    EXPECT_TRUE(missed.empty()) << missed;
}

}  // namespace
}  // namespace core
