// Requests in romanised Hindi as people type them (their own spellings, word orders and English verbs in Hindi
// frames), each held to what it asks: read as its step, sent to the writer where the reading cannot be sure, and
// never read as another thing. The rows are written here, apart from the reader's tables.
#include <array>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/chat/clip_reference.hpp"
#include "core/chat/typed_request.hpp"
#include "core/chat_rules.hpp"

namespace core {
namespace chat_romanised_forms_test {
namespace {

// What a request is read as, in a few words: its steps, or which other reader takes it.
std::string reading_of(std::string_view request) {
    const TypedReading r = read_typed_request(request);
    if (std::holds_alternative<ModelReading>(r)) return "writer";
    if (std::holds_alternative<HelpReading>(r)) return "help";
    if (std::holds_alternative<ContentsReading>(r)) return "contents";
    if (std::holds_alternative<ReplyReading>(r)) return "reply";
    if (const auto* change = std::get_if<LengthChange>(&r))
        return change->edge == TrimEdge::Start ? "length trim_start" : "length trim_end";
    if (const auto* edit = std::get_if<RangedEdit>(&r)) return fmt::format("ranged {}", chat_action_name(edit->step.a));
    std::string out = "steps";
    for (const ChatStep& s : std::get<StepsReading>(r).steps)
        out += fmt::format(" {}({}{})", chat_action_name(s.a), s.v ? format_step_number(*s.v) : "", s.s);
    return out;
}

// Each request of the table against what it must read as; the misses, one a line.
std::string misread(std::span<const std::pair<std::string_view, std::string_view>> rows) {
    std::string out;
    for (const auto& [request, want] : rows)
        if (const std::string got = reading_of(request); got != want)
            out += fmt::format("\n  {} -> {} (want {})", request, got, want);
    return out;
}

// The same for requests composed in the test from its lists.
std::string misread_composed(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string out;
    for (const auto& [request, want] : rows)
        if (const std::string got = reading_of(request); got != want)
            out += fmt::format("\n  {} -> {} (want {})", request, got, want);
    return out;
}

// Each request made of a word of the first list and one of the second that is not read as `want`.
std::string crossed_misreads(std::span<const std::string_view> firsts, std::span<const std::string_view> seconds,
                             std::string_view want) {
    std::string out;
    for (std::string_view first : firsts)
        for (std::string_view second : seconds)
            if (const std::string request = fmt::format("{} {}", first, second), got = reading_of(request); got != want)
                out += fmt::format("\n  {} -> {}", request, got);
    return out;
}

// A request the rule parser reads but whose steps the typed words do not hold is no reading of its own: the
// chat would answer it with nothing done, where the writer may read it. Requests of every kind, some whose
// steps all drop away, none of which may leave an empty reading.
TEST(RomanisedForms, NoRequestIsReadAsNoStepsAtAll) {
    constexpr std::string_view requests[] = {"10 se 20 second rakho baaki hatao",
                                             "shuru se yahan tak kaat do",
                                             "yahan se end tak kaat do",
                                             "start se yaha tak cut kar do",
                                             "is clip ko mute kardo",
                                             "pehli clip ke baad wala hatao",
                                             "thoda sa aur",
                                             "isko waisa hi rehne do",
                                             "video mast banao",
                                             "sab theek kar do",
                                             "jo pehle tha wahi karo",
                                             "ek aur baar",
                                             "mujhe ye pasand nahi",
                                             "isko achha bana do please",
                                             "kuch bhi mat karo",
                                             "music ke bina",
                                             "clip ko dusri jagah le jao",
                                             "isme kuch naya daalo",
                                             "upar wala hatao",
                                             "ye wala nahi wo wala"};
    std::string empty;
    for (std::string_view request : requests)
        if (reading_of(request) == "steps") empty += fmt::format("\n  {}", request);
    EXPECT_TRUE(empty.empty()) << "read as no steps:" << empty;
}

// A span that runs to or from a place ("shuru se yahan tak", "yahan se end tak") is cut as a span or left to the
// writer; a cut at the place alone ("yahan se kaat do") is the split there.
TEST(RomanisedForms, ASpanToOrFromHereIsNoSplitAtHere) {
    constexpr std::string_view spans[] = {"shuru se yahan tak",     "yahan se end tak",      "start se yaha tak",
                                          "yahan se aakhir tak",    "shuruaat se yahan tak", "yahan tak",
                                          "beginning se idhar tak", "yahan se last tak"};
    constexpr std::string_view verbs[] = {"kaat do", "cut kar do", "kaato", "cut krdo", "kaat dijiye"};
    std::string split;
    for (std::string_view span : spans)
        for (std::string_view verb : verbs) {
            const std::string request = fmt::format("{} {}", span, verb);
            if (const std::string got = reading_of(request); got.find("split") != std::string::npos || got == "steps")
                split += fmt::format("\n  {} -> {}", request, got);
        }
    EXPECT_TRUE(split.empty()) << split;
    constexpr std::pair<std::string_view, std::string_view> points[] = {{"yahan se kaat do", "steps split()"},
                                                                        {"clip ko yahan se cut karo", "steps split()"},
                                                                        {"isko yaha se split krdo", "steps split()"}};
    EXPECT_EQ(misread(points), "");
}

// A count said with "guna" or "times" is how many times faster or slower, never the clip's number: "is clip ko 3
// guna slow karo" is a third of the speed on this clip, not the third clip made faster.
TEST(RomanisedForms, AMultipleIsTheSpeedsNotTheClipsNumber) {
    using Counts = std::vector<std::pair<std::string_view, int>>;
    using Ways = std::vector<std::pair<std::string_view, bool>>;
    struct Frames {
        std::vector<std::string_view> clips;
        Counts counts;
        Ways ways;  // the way said, and whether it is faster
    };
    const Frames languages[] = {
        {{"is clip ko", "clip ko", "isko", "dusri clip ko"},
         Counts{{"2 guna", 2}, {"3 guna", 3}, {"4 gunaa", 4}, {"do guna", 2}, {"2x", 2}},
         Ways{{"tez karo", true}, {"fast kar do", true}, {"slow karo", false}, {"dheema kr do", false}}},
        {{"make this clip", "make the second clip", "make clip"},
         Counts{{"3 times", 3}, {"2x", 2}},
         Ways{{"faster", true}, {"slower", false}}}};
    std::string missed;
    for (const Frames& f : languages)
        for (std::string_view clip : f.clips)
            for (const auto& [count, n] : f.counts)
                for (const auto& [way, faster] : f.ways) {
                    const std::string request = fmt::format("{} {} {}", clip, count, way);
                    const std::string want = fmt::format("steps speed({})", format_step_number(faster ? n : 1.0 / n));
                    const std::string plain =
                        clip_reference_words(read_clip_reference(fmt::format("{} mute karo", clip)));
                    const std::string got = reading_of(request);
                    const std::string named = clip_reference_words(read_clip_reference(request));
                    if (got != want || named != plain)
                        missed +=
                            fmt::format("\n  {} -> {} on '{}' (want {} on '{}')", request, got, named, want, plain);
                }
    EXPECT_TRUE(missed.empty()) << missed;
}

// Slow or fast said of the sound, in English words inside a Hindi sentence ("awaaz slow karo"), is quieter or
// louder; said of the clip or its speed it stays the speed.
TEST(RomanisedForms, TheSoundMadeSlowOrFastInEnglishWordsIsItsLoudness) {
    constexpr std::string_view sounds[] = {"awaaz", "awaz ko", "aawaz", "volume", "iski awaaz", "is clip ki awaaz"};
    constexpr std::pair<std::string_view, std::string_view> ways[] = {{"slow karo", "steps volume(50relative)"},
                                                                      {"slow kar do", "steps volume(50relative)"},
                                                                      {"thoda slow krdo", "steps volume(75relative)"},
                                                                      {"fast karo", "steps volume(150relative)"}};
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (std::string_view sound : sounds)
        for (const auto& [way, want] : ways) rows.emplace_back(fmt::format("{} {}", sound, way), want);
    std::string missed;
    for (const auto& [request, want] : rows)
        if (const std::string got = reading_of(request); got != want)
            missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    EXPECT_TRUE(missed.empty()) << missed;
    constexpr std::pair<std::string_view, std::string_view> speeds[] = {{"speed slow karo", "steps speed(0.5relative)"},
                                                                        {"clip slow karo", "steps speed(0.5relative)"}};
    EXPECT_EQ(misread(speeds), "");
}

// A thing named as the owner of what the request is about (the music's beat, the captions' opacity) is not that
// thing asked for: no music is added for "music ki beat pe flash lagao", and no captions are made for "captions ki
// opacity kam karo".
TEST(RomanisedForms, AThingNamedAsTheOwnerIsNotTheThingAdded) {
    struct Owned {
        std::vector<std::string_view> owners;
        std::vector<std::string_view> asks;
        std::string_view not_read_as;
    };
    const Owned groups[] = {
        {{"music ki beat pe", "gaane ki beat par", "song ke beat pe", "music ke beats pe", "music ki rhythm pe"},
         {"flash effect lagao", "zoom daalo", "glitch effect laga do", "flash daal do", "shake effect add karo"},
         "music("},
        {{"captions ki opacity", "subtitles ki opacity", "caption ki transparency", "subtitle ki opacity"},
         {"kam karo", "thodi kam kar do", "transparent karo", "50 kar do", "halka karo"},
         "captions("}};
    std::string missed;
    for (const Owned& g : groups)
        for (std::string_view owner : g.owners)
            for (std::string_view ask : g.asks) {
                const std::string request = fmt::format("{} {}", owner, ask);
                if (const std::string got = reading_of(request); got.find(g.not_read_as) != std::string::npos)
                    missed += fmt::format("\n  {} -> {}", request, got);
            }
    EXPECT_TRUE(missed.empty()) << missed;
}

// The video made shorter "having done so" to a time ("video chhota karke 30 second ka karo") is the video made that
// long, however "karke" is spelled: the time is where it ends, not how much comes off.
TEST(RomanisedForms, AVideoMadeShorterToATimeIsThatLong) {
    constexpr std::string_view made[] = {"karke", "krke", "kar ke", "karake"};
    constexpr std::string_view frames[] = {"video chhota {} 30 second ka karo", "video ko chota {} 30 sec ka kar do",
                                           "mera video chhota {} 30 second ka bana do"};
    std::string missed;
    for (std::string_view frame : frames)
        for (std::string_view m : made) {
            const std::string request = fmt::format(fmt::runtime(frame), m);
            if (const std::string got = reading_of(request); got != "steps shorten(30)")
                missed += fmt::format("\n  {} -> {}", request, got);
        }
    EXPECT_TRUE(missed.empty()) << missed;
}

// A count after the first ("pehli do clips", "the first three clips", "shuru ki do clips") names that many clips from
// the first, and after the last ("aakhri do clips", "end wali 2 clips") that many back from the last, as English
// does. Neither is the one clip at that place.
TEST(RomanisedForms, ACountAfterTheFirstOrLastNamesThatManyClips) {
    constexpr std::pair<std::string_view, int> counts[] = {{"do", 2}, {"2", 2}, {"teen", 3}, {"3", 3}};
    constexpr std::string_view firsts[] = {"pehli {} clips hatao", "pehle {} clip mute karo",
                                           "pehli {} clips ko black and white kr do", "shuru ki {} clips nikal do"};
    constexpr std::string_view lasts[] = {"aakhri {} clips hatao", "last {} clips mute karo", "akhri {} clip ulta karo",
                                          "end wali {} clips slow kro"};
    std::string missed;
    for (const auto& [count, n] : counts) {
        std::vector<double> run;
        for (int x = 1; x <= n; ++x) run.push_back(x);
        for (std::string_view frame : firsts) {
            const std::string request = fmt::format(fmt::runtime(frame), count);
            const ClipReference ref = read_clip_reference(request);
            if (ref.kind != ClipReference::Kind::Places || ref.places != run)
                missed += fmt::format("\n  {} -> {}", request, clip_reference_words(ref));
        }
        std::vector<double> back;
        for (int x = n; x >= 1; --x) back.push_back(-x);
        for (std::string_view frame : lasts) {
            const std::string request = fmt::format(fmt::runtime(frame), count);
            const ClipReference ref = read_clip_reference(request);
            if (ref.kind != ClipReference::Kind::Places || ref.places != back)
                missed += fmt::format("\n  {} -> {}", request, clip_reference_words(ref));
        }
    }
    EXPECT_TRUE(missed.empty()) << missed;
}

// The whole video said in romanised Hindi ("pura video", "puri video ko") is every clip of it, in any spelling of
// "whole", where an edit of it fell on the chosen clip alone; the video's length set or asked stays the video's.
TEST(RomanisedForms, TheWholeVideoIsEveryClipOfIt) {
    constexpr std::string_view wholes[] = {"pura video", "poora video", "puri video", "pure video ko",
                                           "poore video ki"};
    constexpr std::string_view edits[] = {"black and white karo", "mute kar do", "thoda bright krdo", "speed badhao",
                                          "pe glitch effect lagao"};
    std::string missed;
    for (std::string_view whole : wholes)
        for (std::string_view edit : edits) {
            const std::string request = fmt::format("{} {}", whole, edit);
            if (const ClipReference ref = read_clip_reference(request); ref.kind != ClipReference::Kind::Every)
                missed += fmt::format("\n  {} -> '{}'", request, clip_reference_words(ref));
        }
    EXPECT_TRUE(missed.empty()) << missed;
    constexpr std::pair<std::string_view, std::string_view> the_video[] = {
        {"pura video 15 second ka karo", "steps shorten(15)"},
        {"puri video ki length kitni hai", "contents"},
        {"pura video export karo", "steps export()"}};
    EXPECT_EQ(misread(the_video), "");
}

// A clip named by its neighbour ("teesri clip ke baad wali clip", "the clip before the second clip") is that
// neighbour, never the clip the words count from; after or before the clip in hand it is the next or previous one.
TEST(RomanisedForms, AClipNamedByItsNeighbourIsTheNeighbour) {
    constexpr std::pair<std::string_view, int> anchors[] = {
        {"dusri clip", 2}, {"teesri clip", 3}, {"clip 2", 2}, {"3rd clip", 3}, {"pehli clip", 1}};
    constexpr std::pair<std::string_view, int> relations[] = {{"ke baad wali clip", 1},
                                                              {"ke baad wala clip", 1},
                                                              {"ke bad vali clip", 1},
                                                              {"se pehle wali clip", -1},
                                                              {"ke pehle wala clip", -1}};
    constexpr std::string_view verbs[] = {"hatao", "mute kr do"};
    std::string missed;
    const auto expect = [&](const std::string& request, const std::string& want) {
        const ClipReference ref = read_clip_reference(request);
        const std::string got =
            ref.kind == ClipReference::Kind::Select
                ? fmt::format("{} {}", ref.select.s, ref.select.v ? format_step_number(*ref.select.v) : "")
                : clip_reference_words(ref);
        if (got != want) missed += fmt::format("\n  {} -> '{}' (want '{}')", request, got, want);
    };
    for (const auto& [anchor, n] : anchors)
        for (const auto& [relation, step] : relations)
            if (n + step >= 1)
                for (std::string_view verb : verbs)
                    expect(fmt::format("{} {} {}", anchor, relation, verb), fmt::format("clip {}", n + step));
    expect("delete the clip after the third clip", "clip 4");
    expect("mute the clip before the second one", "clip 1");
    expect("is clip ke baad wali clip hatao", "next ");
    expect("delete the clip after this one", "next ");
    EXPECT_TRUE(missed.empty()) << missed;
}

// Every clip but the one in hand, in either order of the words, leaves out the clip in hand and says so.
TEST(RomanisedForms, EveryClipButThisOneLeavesOutTheClipInHand) {
    constexpr std::string_view requests[] = {"is clip ko chhod ke sab mute karo", "ye clip ke alawa sab hatao",
                                             "iss clip ke siwa sab black and white kr do",
                                             "mute everything except this clip", "every clip except this one faster"};
    std::string missed;
    for (std::string_view request : requests)
        if (const std::string said = clip_reference_words(read_clip_reference(request));
            said != "every clip but the selected clip")
            missed += fmt::format("\n  {} -> '{}'", request, said);
    EXPECT_TRUE(missed.empty()) << missed;
}

// Things listed before the verb they share ("music aur voiceover dono mute karo") are what it is done to; the first
// of them is not the thing added.
TEST(RomanisedForms, ThingsListedBeforeTheirVerbAreNotAdded) {
    constexpr std::string_view firsts[] = {"music", "gaana", "captions", "subtitles"};
    constexpr std::string_view seconds[] = {"aur voiceover dono", "aur title", "and the voiceover", "aur title dono"};
    constexpr std::string_view verbs[] = {"mute karo", "hata do", "fade out kr do"};
    std::string missed;
    for (std::string_view first : firsts)
        for (std::string_view second : seconds)
            for (std::string_view verb : verbs) {
                const std::string request = fmt::format("{} {} {}", first, second, verb);
                const std::string got = reading_of(request);
                if (got.find("music(") != std::string::npos || got.find("captions(") != std::string::npos)
                    missed += fmt::format("\n  {} -> {}", request, got);
            }
    EXPECT_TRUE(missed.empty()) << missed;
}

// A shape's sign ("teer ka nishan") is the shape, and a shape named by a transition's name ("heart shape") no
// transition; "old" in romanised Hindi ("purana") is no "whole", and "bgm" is the music.
TEST(RomanisedForms, ShapesOldThingsAndTheBgmReadAsThemselves) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"arrow ka nishan lagao", "steps shape(arrow)"},
        {"teer ka nishan daalo", "steps shape(arrow)"},
        {"star ka nishan lagao", "steps shape(star)"},
        {"yahan nishan lagao", "steps marker()"},
        {"video ko purana film jaisa banao", "steps effect(old-film)"},
        {"isko purani film jaisa karo", "steps effect(old-film)"},
        {"bgm mute kr do", "steps mute()"},
    };
    EXPECT_EQ(misread(rows), "");
    for (std::string_view request : {"heart shape daalo", "add a heart shape", "heart sticker lagao"})
        EXPECT_EQ(reading_of(request).find("transition"), std::string::npos) << request;
    for (std::string_view request : {"bgm kam karo", "bgm hatao", "bgm ki awaaz badhao"})
        EXPECT_EQ(clip_reference_words(read_clip_reference(request)), "the music") << request;
}

// The title's new words in quotes are those words alone, whatever words before them say how they are put ("title ka
// text change karke 'Pasta' likho").
TEST(RomanisedForms, TheTitlesQuotedWordsAreItsNewWords) {
    constexpr std::string_view frames[] = {"title ka text change karke {} likho", "title me naya text {} likho",
                                           "title pe ab {} likh do"};
    constexpr std::pair<std::string_view, std::string_view> texts[] = {
        {"\"Pasta\"", "Pasta"}, {"'Pasta party'", "Pasta party"}, {"\u201cHi there\u201d", "Hi there"}};
    std::string missed;
    for (std::string_view frame : frames)
        for (const auto& [typed, words] : texts) {
            const std::string request = fmt::format(fmt::runtime(frame), typed);
            if (const std::string got = reading_of(request); got != fmt::format("steps text(1{})", words))
                missed += fmt::format("\n  {} -> {}", request, got);
        }
    EXPECT_TRUE(missed.empty()) << missed;
}

// A time said with Hindi's fractions ("sava do", "paune teen", "saadhe teen", "aadha second") is that time, never the
// whole number beside it nor the clip's half.
TEST(RomanisedForms, ATimeSaidWithHindisFractionsIsThatTime) {
    constexpr std::pair<std::string_view, double> fractions[] = {
        {"sava", 0.25}, {"sawa", 0.25}, {"paune", -0.25}, {"saadhe", 0.5}};
    constexpr std::pair<std::string_view, double> numbers[] = {{"2", 2}, {"do", 2}, {"teen", 3}};
    constexpr std::pair<std::string_view, std::string_view> frames[] = {{"{} second pe split karo", "split_at"},
                                                                        {"{} second ka fade in do", "fade_in"}};
    std::string missed;
    const auto expect = [&](const std::string& request, std::string_view action, double at) {
        const std::string want = fmt::format("steps {}({})", action, format_step_number(at));
        if (const std::string got = reading_of(request); got != want)
            missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    };
    for (const auto& [frame, action] : frames) {
        for (const auto& [fraction, added] : fractions)
            for (const auto& [number, n] : numbers)
                expect(fmt::format(fmt::runtime(frame), fmt::format("{} {}", fraction, number)), action, n + added);
        for (std::string_view half : {"aadha", "aadhe", "adha"})
            expect(fmt::format(fmt::runtime(frame), half), action, 0.5);
    }
    EXPECT_TRUE(missed.empty()) << missed;
}

// Half of a clip taken away is a part of it, not the clip deleted; the captions put in the middle are moved there,
// none made again.
TEST(RomanisedForms, AClipsHalfIsNoDeleteAndCaptionsPutInTheMiddleMove) {
    constexpr std::string_view halves[] = {"clip ka pehla aadha hatao", "clip ka aadha hissa delete karo",
                                           "is clip ka aakhri aadha hata do", "remove the first half of the clip"};
    for (std::string_view request : halves) EXPECT_EQ(reading_of(request).find("delete"), std::string::npos) << request;
    constexpr std::string_view middles[] = {"captions ko beech me karo", "captions ko center me kr do",
                                            "subtitles ko middle me karo", "captions beech me kardo"};
    for (std::string_view request : middles)
        EXPECT_EQ(reading_of(request).find("captions("), std::string::npos) << request;
}

// A time in minutes, alone, with a fraction or with seconds after it ("1 minute 10 second"), is read as its seconds,
// where the readers took only the seconds or nothing.
TEST(RomanisedForms, ATimeInMinutesIsItsSeconds) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"1 minute 10 second pe split karo", "steps split_at(70)"},
        {"2 min 5 sec pe split kr do", "steps split_at(125)"},
        {"ek minute pe split karo", "steps split_at(60)"},
        {"2 min pe jao", "steps go_to(120)"},
        {"dedh minute pe jao", "steps go_to(90)"},
        {"saadhe do minute pe marker lagao", "steps marker(150)"},
        {"video ko 1 minute ka kar do", "steps shorten(60)"},
        {"video ko aadhe minute ka bana do", "steps shorten(30)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// "pehle" right after a time is so long before it ("2 sec pehle wala part"), not the first clip; before a clip noun it
// stays the first clip.
TEST(RomanisedForms, PehleAfterATimeIsBeforeNotTheFirstClip) {
    for (std::string_view request :
         {"2 sec pehle wala part hatao", "3 second pehle wala hissa kaat do", "5 second pehle wali cheez hatao"})
        EXPECT_EQ(reading_of(request).find("delete"), std::string::npos) << request;
    for (std::string_view request : {"pehle wale clip ko hatao", "pehle wali clip mute karo"})
        EXPECT_EQ(clip_reference_words(read_clip_reference(request)), "the first clip") << request;
}

// How a thing is, said with the copula before what to do about it ("music bahut tez hai, kam karo"), is no change of
// its own: the request is what follows, said of that thing. Said alone, it stays no edit.
TEST(RomanisedForms, HowAThingIsSaidBeforeTheRequestIsNoChangeOfItsOwn) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"music bahut tez hai kam karo", "steps volume(50relative)"},
        {"music bahut tez hai thoda kam kar do", "steps volume(75relative)"},
        {"gaana bahut loud hai kam kardo", "steps volume(50relative)"},
        {"awaaz bahut kam hai badhao", "steps volume(150relative)"},
        {"ye clip bahut slow hai isko fast karo", "steps speed(2relative)"},
        {"music bahut tez hai", "writer"},
    };
    EXPECT_EQ(misread(rows), "");
}

// A verb's participle before more words ("hata ke", "mute kar ke", "lagake") is the first of two requests: both are
// read, or the writer takes them, never the first alone.
TEST(RomanisedForms, AVerbsParticipleJoinsTwoRequests) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"clip mute kar ke fade out karo", "steps mute() fade_out()"},
        {"isko mute kr ke slow karo", "steps mute() speed(0.5relative)"},
        {"music lagake video export karo", "steps music() export()"},
        {"pehli clip hata ke dusri mute karo", "steps delete() mute()"},
        {"title hata ke naya title lagao", "writer"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Hindi fuses "this" with its postposition ("iske pehle", "isse baad", "iske aage"): the clip named so is the one
// before or after the clip in hand, never the first clip nor a clip the words cannot tell.
TEST(RomanisedForms, AClipBeforeOrAfterThisOneIsTheNeighbourOfTheClipInHand) {
    constexpr std::string_view pronouns[] = {"iske", "iski", "isse", "iska"};
    constexpr std::pair<std::string_view, std::string_view> sides[] = {
        {"pehle", "previous"}, {"pahle", "previous"}, {"pichhe", "previous"}, {"baad", "next"}, {"aage", "next"}};
    constexpr std::string_view nouns[] = {"wala clip", "wali clip", "ki clip", "vala clip", "waala clip"};
    constexpr std::string_view verbs[] = {"mute karo", "hatao", "ko slow kr do"};
    std::string missed;
    const auto expect = [&](const std::string& request, std::string_view want) {
        const ClipReference ref = read_clip_reference(request);
        if (ref.kind != ClipReference::Kind::Select || ref.select.s != want)
            missed += fmt::format("\n  {} -> '{}' (want the {} clip)", request, clip_reference_words(ref), want);
    };
    for (std::string_view pronoun : pronouns)
        for (const auto& [side, want] : sides)
            for (std::string_view noun : nouns)
                for (std::string_view verb : verbs) expect(fmt::format("{} {} {} {}", pronoun, side, noun, verb), want);
    expect("selected clip ke pehle wala clip mute karo", "previous");
    expect("selected clip ke baad wali clip hatao", "next");
    EXPECT_TRUE(missed.empty()) << missed;
}

// An effect put on the beat of the music in Hindi's order ("song ke beat pe glitch daalo") is done at each beat, which
// no step does once over a clip: the writer takes it, and the music is not where the effect goes. The cuts on the beat
// stay the beat cut.
TEST(RomanisedForms, AnEffectOnTheBeatSaidInHindiIsNoStepDoneOnce) {
    constexpr std::string_view beats[] = {"song ke beat pe", "gaane ki beat par", "music ke beats pe", "beat ke saath",
                                          "bgm ki beat pe",  "har beat pe",       "music ki rhythm pe"};
    constexpr std::string_view asks[] = {"glitch effect daalo", "zoom in karo", "shake effect laga do", "flash lagao"};
    EXPECT_EQ(crossed_misreads(beats, asks, "writer"), "");
    constexpr std::pair<std::string_view, std::string_view> cuts[] = {
        {"beat pe cut karo", "steps beat_cut()"}, {"music ki beat pe cut lagao", "steps beat_cut()"}};
    EXPECT_EQ(misread(cuts), "");
}

// Everything before or after the playhead ("playhead ke baad sab hata do") is the rest of the video on that side, which
// no span of the steps names without the playhead's time: the writer takes it, where a trim fell on the caption under
// the playhead. The clip's part there, a time's side and a cut at the place keep their steps.
TEST(RomanisedForms, TheRestOfTheVideoBesideThePlayheadGoesToTheWriter) {
    constexpr std::string_view places[] = {"playhead", "yahan", "yaha", "cursor"};
    constexpr std::string_view sides[] = {"ke baad", "se pehle ka", "ke baad ka", "ke baad baaki", "ke pehle ka"};
    constexpr std::string_view wholes[] = {"sab", "sab kuch"};
    constexpr std::string_view verbs[] = {"hata do", "delete karo", "kaat do"};
    std::string read;
    for (std::string_view place : places)
        for (std::string_view side : sides)
            for (std::string_view whole : wholes)
                for (std::string_view verb : verbs) {
                    const std::string request = fmt::format("{} {} {} {}", place, side, whole, verb);
                    if (const std::string got = reading_of(request); got != "writer")
                        read += fmt::format("\n  {} -> {}", request, got);
                }
    EXPECT_TRUE(read.empty()) << read;
    constexpr std::pair<std::string_view, std::string_view> kept[] = {
        {"playhead ke baad wala part delete kr do", "steps trim_end()"},
        {"10 second ke baad sab hata do", "steps keep_range(0-10)"},
        {"yahan se kaat do", "steps split()"}};
    EXPECT_EQ(misread(kept), "");
}

// A title or the captions moved a little ("title thoda upar karo", "move the title a bit up") move from where they are
// by a share of the picture's height; put at the top or the bottom they go there.
TEST(RomanisedForms, AThingMovedALittleMovesFromWhereItIs) {
    constexpr std::string_view things[] = {"title", "title ko", "captions", "captions ko"};
    constexpr std::string_view littles[] = {"thoda", "thodi", "thoda sa", "thora"};
    constexpr std::pair<std::string_view, int> ways[] = {{"upar", -10}, {"neeche", 10}, {"niche", 10}};
    constexpr std::string_view verbs[] = {"karo", "kr do", "kar dijiye"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : things)
        for (std::string_view little : littles)
            for (const auto& [way, by] : ways)
                for (std::string_view verb : verbs)
                    rows.emplace_back(fmt::format("{} {} {} {}", thing, little, way, verb),
                                      fmt::format("steps set({}text-position relative)", by));
    rows.emplace_back("move the title a bit up", "steps set(-10text-position relative)");
    rows.emplace_back("move the captions a little down", "steps set(10text-position relative)");
    rows.emplace_back("title ko upar karo", "steps set(15text-position)");
    rows.emplace_back("captions ko neeche kar do", "steps set(85text-position)");
    EXPECT_EQ(misread_composed(rows), "");
}

// Two things added in one breath ("captions aur music daalo", "captions and music please") are both added; a thing
// said before a clause that does something else to it is still not added.
TEST(RomanisedForms, TwoThingsAddedTogetherAreBothAdded) {
    constexpr std::pair<std::string_view, std::string_view> pairs[] = {
        {"captions", "music"}, {"subtitles", "gaana"}, {"music", "captions"}, {"ek gaana", "subtitles"}};
    constexpr std::string_view joins[] = {"aur", "and"};
    constexpr std::string_view verbs[] = {"daalo", "add karo", "laga do", "please", "add kr do"};
    std::string missed;
    for (const auto& [first, second] : pairs)
        for (std::string_view join : joins)
            for (std::string_view verb : verbs) {
                const std::string request = fmt::format("{} {} {} {}", first, join, second, verb);
                const std::string got = reading_of(request);
                if (got.find("captions()") == std::string::npos || got.find("music()") == std::string::npos)
                    missed += fmt::format("\n  {} -> {}", request, got);
            }
    EXPECT_TRUE(missed.empty()) << missed;
    EXPECT_EQ(reading_of("music aur captions dono mute karo").find("music("), std::string::npos);
}

// "halka" said of a sound is soft, and "tez" or "halka" said of the colour is its strength; more and gone in other
// spellings ("zada", "uda do") read as the usual words.
TEST(RomanisedForms, SoftSoundsVividColoursAndOtherSpellingsReadAsTheirSteps) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"gaane ki awaaz halki karo", "steps volume(50relative)"},
        {"music halka kar do", "steps volume(50relative)"},
        {"background music halka krdo", "steps volume(50relative)"},
        {"awaaz halki kr do", "steps volume(50relative)"},
        {"music ki awaaz thodi halki karo", "steps volume(75relative)"},
        {"music ko halka sa kam karo", "steps volume(75relative)"},
        {"screen pe arrow banao", "steps shape(arrow)"},
        {"sirf aakhri 20 second chahiye", "steps keep_range(last 20)"},
        {"pehle 10 second chahiye", "steps keep_range(0-10)"},
        {"video pe circle bana do", "steps shape(circle)"},
        {"rang tez karo", "steps set(20saturation relative)"},
        {"video ka rang thoda tez kar do", "steps set(10saturation relative)"},
        {"colour tez krdo", "steps set(20saturation relative)"},
        {"rang halka karo", "steps set(-20saturation relative)"},
        {"awaz zada krdo", "steps volume(150relative)"},
        {"volume jada kar do", "steps volume(150relative)"},
        {"teesre clip ko uda do", "steps delete()"},
        {"ye clip udao", "steps delete()"},
        {"bgm ki taal pe glitch lagao", "writer"},
        {"title halka sa upar karo", "steps set(-10text-position relative)"},
        {"awaaz sudharo", "steps voice_clean()"},
        {"awaaz behtar karo", "steps voice_clean()"},
        {"is clip ki awaaz theek kar do", "steps voice_clean()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// The words to show or to say, said before their verb in romanised Hindi ("Hello likho", "'Welcome' bolo") or after a
// new title ("ek title daalo 'Hello World'"), are those words; a word unquoted and uncapitalised may name a thing, so
// it is none ("hashtags likh do").
TEST(RomanisedForms, WordsToShowOrSayAreThoseWords) {
    constexpr std::pair<std::string_view, std::string_view> texts[] = {
        {"Hello", "Hello"}, {"Namaste Dosto", "Namaste Dosto"}, {"\"Sale\"", "Sale"}, {"'big day'", "big day"}};
    constexpr std::string_view writes[] = {"likho", "likh do", "likh dijiye", "likhdo"};
    constexpr std::string_view says[] = {"bolo", "bol do", "bol ke sunao"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [typed, words] : texts) {
        for (std::string_view verb : writes)
            rows.emplace_back(fmt::format("{} {}", typed, verb), fmt::format("steps text({})", words));
        if (typed.starts_with('"') || typed.starts_with('\''))
            for (std::string_view verb : says)
                rows.emplace_back(fmt::format("{} {}", typed, verb), fmt::format("steps narrate({})", words));
    }
    for (std::string_view frame : {"ek title daalo {}", "naya text lagao {}", "title daalo {}", "ek text add karo {}"})
        rows.emplace_back(fmt::format(fmt::runtime(frame), "'Hello World'"), "steps text(Hello World)");
    EXPECT_EQ(misread_composed(rows), "");
    for (std::string_view request : {"hashtags likh do", "caption likho", "kuch likho", "gaali ko beep kar do"})
        EXPECT_EQ(reading_of(request).find("text("), std::string::npos) << request;
}

// A voice made to sound like another ("meri awaaz robot jaisi bana do") is no step, though Hindi's "awaaz" is also the
// loudness: the chat says so.
TEST(RomanisedForms, AVoiceMadeToSoundLikeAnotherSaysNoStepDoesIt) {
    constexpr std::string_view voices[] = {"meri awaaz", "awaaz ko", "is clip ki awaaz", "meri aawaz"};
    constexpr std::string_view likes[] = {"robot jaisi bana do", "chipmunk jaisi kar do", "robotic kar do"};
    EXPECT_EQ(crossed_misreads(voices, likes, "reply"), "");
}

// The numbers from eleven said in romanised Hindi ("bees se tees second", "pachas percent") are those numbers
// wherever a number goes: a time, the end of a span, a share.
TEST(RomanisedForms, NumberWordsFromElevenAreTheirNumbers) {
    constexpr std::pair<std::string_view, int> numbers[] = {{"gyarah", 11},  {"solah", 16}, {"bees", 20},
                                                            {"pachees", 25}, {"tees", 30},  {"chalis", 40},
                                                            {"pachas", 50},  {"assi", 80}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [word, n] : numbers) {
        rows.emplace_back(fmt::format("{} second pe split karo", word), fmt::format("steps split_at({})", n));
        rows.emplace_back(fmt::format("music ko {} percent pe karo", word), fmt::format("steps volume({})", n));
    }
    rows.emplace_back("bees se tees second kaat do", "steps cut_range(20-30)");
    rows.emplace_back("gyarah se pandrah second tak hatao", "steps cut_range(11-15)");
    EXPECT_EQ(misread_composed(rows), "");
}

// The video or a thing asked of with "batao" (tell) in place of "kya hai" ("video ki duration batao", "music ka naam
// batao") is answered from the video.
TEST(RomanisedForms, ATellAskedOfTheVideoOrAThingIsAQuestion) {
    constexpr std::string_view asked[] = {"video ki duration", "video ki length", "mere video ki lambai",
                                          "music ka naam",     "title",           "dusri clip ki length"};
    constexpr std::string_view tells[] = {"batao", "bataiye", "btao"};
    EXPECT_EQ(crossed_misreads(asked, tells, "contents"), "");
}

// Haste said of the asking ("jaldi se isko delete karo") is no speed of the clip, and food ("khana") is no "kahan":
// the request is what follows.
TEST(RomanisedForms, HasteAndFoodAreNoSpeedNorQuestion) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"jaldi se isko delete karo", "steps delete()"}, {"jaldi se music lagao", "steps music()"},
        {"isko jaldi se mute karo", "steps mute()"},     {"jldi se captions bana do", "steps captions()"},
        {"khana wali clip hatao", "steps delete()"},
    };
    EXPECT_EQ(misread(rows), "");
    EXPECT_NE(reading_of("jo clip khana dikhata hai use hatao"), "help");
}

// "cool" typed in a Hindi sentence with no look named is praise ("kuch cool sa karo"), not the cool look; made as it
// was before ("wapas pehle jaisa karo") is undone; two parts in the oblique plural ("do hisso me") are a cut in two; a
// thing done "ke hisaab se" (by) the beat is done on it.
TEST(RomanisedForms, PraiseTheFormerStateTwoPartsAndByTheBeatReadAsMeant) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"kuch cool sa karo", "writer"},
        {"video ko cool bana do", "writer"},
        {"isko cool kar do", "writer"},
        {"cool look do", "steps look(cool)"},
        {"video ko cool tone me karo", "steps look(cool)"},
        {"wapas pehle jaisa karo", "steps undo()"},
        {"pehle jaisa kar do", "steps undo()"},
        {"jaisa tha waisa kar do", "steps undo()"},
        {"clip ko do hisso me kaato", "steps split(half)"},
        {"isko do parts me kaat do", "steps split(half)"},
        {"beat ke hisaab se glitch effect lagao", "writer"},
        {"beat ke hisab se clips kaato", "steps beat_cut()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// A picture turned upside down ("clip ko ulta ghuma do") is half a turn; "ulta" alone stays the mirror.
TEST(RomanisedForms, APictureTurnedUpsideDownIsHalfATurn) {
    constexpr std::string_view things[] = {"clip ko", "isko", "video ko", "dusri clip ko"};
    constexpr std::string_view turns[] = {"ulta ghumao", "ulta ghuma do", "ulti ghuma do", "ulta ghumado"};
    EXPECT_EQ(crossed_misreads(things, turns, "steps set(180rotation)"), "");
    EXPECT_EQ(reading_of("clip ko ulta karo"), "steps flip()");
}

// With no clip named, a span from the video's start to a time ("shuru se 10 second tak hatao") is that span cut, and
// one from a time to the end ("10 second se end tak hata do") everything after the time: neither is a clip's edge
// trimmed.
TEST(RomanisedForms, ASpanFromTheVideosStartOrToItsEndIsThatSpan) {
    constexpr std::string_view starts[] = {"shuru se", "start se", "shuruaat se", "video ke shuru se"};
    constexpr std::pair<std::string_view, std::string_view> times[] = {
        {"10 second", "10"}, {"5 sec", "5"}, {"paanch second", "5"}};
    constexpr std::string_view verbs[] = {"tak hatao", "tak kaat do", "tak delete karo"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [time, n] : times) {
        for (std::string_view start : starts)
            for (std::string_view verb : verbs)
                rows.emplace_back(fmt::format("{} {} {}", start, time, verb), fmt::format("steps cut_range(0-{})", n));
        rows.emplace_back(fmt::format("{} se end tak hata do", time), fmt::format("steps keep_range(0-{})", n));
    }
    EXPECT_EQ(misread_composed(rows), "");
    EXPECT_EQ(reading_of("dusri clip ke shuru se 2 second tak kaat do").find("cut_range"), std::string::npos);
}

// A mute or a lock taken away ("music ka mute hata do", "lock hatao music track se") is the sound or the track set
// free, never muted or locked again; what has no sound switched off ("subtitles band karo") is taken away.
TEST(RomanisedForms, AMuteOrALockTakenAwayFreesItAndCaptionsSwitchedOffGo) {
    constexpr std::string_view taken[] = {"mute hata do", "mute hatao", "mute nikal do"};
    for (std::string_view thing : {"music ka", "is clip ka", ""})
        for (std::string_view away : taken) {
            const std::string request = fmt::format("{} {}", thing, away);
            EXPECT_EQ(reading_of(request).find("mute()"), std::string::npos) << request;
        }
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"lock hatao music track se", "steps track(unlock)"},
        {"music track ka lock hata do", "steps track(unlock)"},
        {"video track ka lock khol do", "steps track(unlock)"},
        {"subtitles band karo", "steps delete()"},
        {"captions band kar do", "steps delete()"},
        {"music band karo", "steps mute()"},
        {"captions aur music band karo", "writer"},
        {"title ko mute karo", "steps mute()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Looks and effects named in everyday romanised Hindi ("black white", "barish wala effect", "camera hilne wala") are
// those looks and effects.
TEST(RomanisedForms, LooksAndEffectsInEverydayWordsAreThoseSteps) {
    struct Named {
        std::string_view words, want;
        std::vector<std::string_view> frames;
    };
    const Named named[] = {
        {"black white", "steps look(black and white)", {"{} karo", "video ko {} kar do", "isko {} kardo"}},
        {"black n white", "steps look(black and white)", {"{} karo", "isko {} kr do"}},
        {"barish wala effect", "steps effect(rain)", {"{} lagao", "video pe {} daal do"}},
        {"baarish ka effect", "steps effect(rain)", {"{} lagao", "isme {} daalo"}},
        {"chamak", "steps effect(sparkle)", {"video me {} daalo", "thodi {} lagao"}},
        {"camera hilne wala effect", "steps effect(camera-shake)", {"{} lagao", "isko {} do"}},
        {"barf girne ka effect", "steps effect(snow)", {"{} daalo"}},
        {"bhoot wala effect", "steps effect(ghost)", {"{} lagao"}},
        {"dil ki dhadkan wala effect", "steps effect(heartbeat)", {"{} do"}},
        {"bijli ka effect", "steps effect(lightning)", {"{} lagao"}},
        {"dhuen ka effect", "steps effect(smoke)", {"{} daalo"}},
        {"dil wala transition", "steps transition(heart)", {"{} lagao"}},
        {"sitare wala transition", "steps transition(star)", {"{} lagao"}},
        {"darwaze wala transition", "steps transition(doors)", {"{} daalo"}},
        {"ujala", "steps set(20exposure relative)", {"video me {} badhao", "{} badha do"}},
        {"roshan", "steps set(20exposure relative)", {"video ko {} karo"}}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Named& n : named)
        for (std::string_view frame : n.frames)
            rows.emplace_back(fmt::format(fmt::runtime(frame), n.words), std::string(n.want));
    EXPECT_EQ(misread_composed(rows), "");
}

// Hindi's own orders in Latin letters: a span kept with "rakho" and the rest taken away ("10 se 20 second rakho baaki
// hatao") is that span kept, a shape made ("ek gola banao") is a shape added, a setting put up ("contrast upar karo")
// is raised, and a zoom inwards or outwards ("andar zoom karo") is that movement; the video kept to a time stays its
// length.
TEST(RomanisedForms, HindisOwnOrdersInLatinLettersReadAsInDevanagari) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"10 se 20 second rakho baaki hatao", "steps keep_range(10-20)"},
        {"20 se 30 second tak rakho baaki sab hata do", "steps keep_range(20-30)"},
        {"5 se 15 sec rakho baki kaat do", "steps keep_range(5-15)"},
        {"ek gola banao", "steps shape(circle)"},
        {"ek lakeer kheencho", "steps shape(line)"},
        {"ek dabba bana do", "steps shape(box)"},
        {"contrast upar karo", "steps set(20contrast relative)"},
        {"saturation thoda upar kar do", "steps set(10saturation relative)"},
        {"andar zoom karo", "steps movement(zoom-in)"},
        {"bahar ki taraf zoom kar do", "steps movement(zoom-out)"},
        {"video 25 second tak ka rakho", "steps shorten(25)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Hindi puts the words to show or say where its object stands, before or after the verb ("naya title 'Day 1' lagao",
// "narration daalo 'ye meri recipe hai'"): they are those words as typed, even when they end as a sentence of how a
// thing is; the title written in or changed with its new words after a colon is the title's words, not a new text.
TEST(RomanisedForms, QuotedWordsAnywhereAreTheWordsAsTyped) {
    constexpr std::pair<std::string_view, std::string_view> texts[] = {
        {"'Aaj ka din'", "Aaj ka din"}, {"\"ye meri recipe hai\"", "ye meri recipe hai"}, {"'Day 1'", "Day 1"}};
    constexpr std::pair<std::string_view, std::string_view> frames[] = {
        {"naya title {} lagao", "steps text({})"},     {"ek text {} daal do", "steps text({})"},
        {"narration daalo {}", "steps narrate({})"},   {"voiceover mein bolo {}", "steps narrate({})"},
        {"title mein {} likho", "steps text(1{})"},    {"title mein likho: {}", "steps text(1{})"},
        {"title badlo: {}", "steps text(1{})"},        {"change the title: {}", "steps text(1{})"},
        {"title ka naam {} rakho", "steps text(1{})"}, {"screen pe likho {}", "steps text({})"},
        {"screen pe likho: {}", "steps text({})"},
    };
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [typed, words] : texts)
        for (const auto& [frame, want] : frames) {
            const bool colon = std::string_view(frame).find(':') != std::string_view::npos;
            rows.emplace_back(fmt::format(fmt::runtime(frame), colon ? words : typed),
                              fmt::format(fmt::runtime(want), words));
        }
    EXPECT_EQ(misread_composed(rows), "");
    // A word to bleep is read as before, and a title with no new words stays no text.
    constexpr std::pair<std::string_view, std::string_view> kept[] = {
        {"'damn' word ko bleep karo", "steps bleep(damn)"},
        {"title mein animation daalo", "writer"},
    };
    EXPECT_EQ(misread(kept), "");
}

// Said of a title or the captions, a size as one number is the size of their text, as bigger and smaller are; a
// transition between the clips, with Hindi's "between" after them, is one at every cut.
TEST(RomanisedForms, ATitlesSizeAndATransitionBetweenTheClipsReadAsMeant) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"title ka size 150 kar do", "steps set(150text-size)"},
        {"captions ka size 120 karo", "steps set(120text-size)"},
        {"make the title size 150", "steps set(150text-size)"},
        {"clips ke beech fade transition lagao", "steps transition_all(fade)"},
        {"sab cuts ke beech dissolve lagao", "steps transition_all(dissolve)"},
        {"dusri aur teesri clip ke beech wipe lagao", "steps transition(wipe)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// "jahan koi nahi bol raha wo kaat do": the pronoun that takes up a clause of "jo" or "jahan" stands for what the
// clause names, never the clip in hand; said alone, "wo" and "voh" are the clip in hand as "woh" is. A mood said
// before a comma ("galti ho gayi, undo karo") is no request of its own.
TEST(RomanisedForms, PronounsAndAMoodBeforeTheRequestReadAsMeant) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"jahan koi nahi bol raha wo kaat do", "steps silences()"},
        {"jahan koi nahi bol raha woh kaat do", "steps silences()"},
        {"jo umm umm bola hai usko hata do", "steps fillers()"},
        {"wo clip mute karo", "steps mute()"},
        {"voh clip hata do", "steps delete()"},
        {"wo change phir se kar do", "steps redo()"},
        {"galti ho gayi, undo karo", "steps undo()"},
        {"jo abhi kiya wo wapas karo", "steps undo()"},
        {"arre nahi, music mute karo", "steps mute()"},
        {"mute every clip except the vo", "steps mute()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Where one does a thing, asked in the habitual ("captions ka font kahan badalte hain"), is how to do it: a help
// question, not one of the captions; when a thing is or where it is stays a question of the project.
TEST(RomanisedForms, WhereOneDoesAThingIsHelpNotAQuestionOfIt) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"captions ka font kahan badalte hain", "help"},
        {"title ka rang kahan change karte hai", "help"},
        {"music kab shuru hota hai", "contents"},
        {"title kahan hai", "contents"},
    };
    EXPECT_EQ(misread(rows), "");
}

// A YouTube Short made, in Hindi's order of the words ("ek youtube short bana do"), is a short, never YouTube's wide
// frame; the rest of a clip ("clip ka baaki hissa") is its part after here and its start part up to here what comes
// before, never the whole clip deleted.
TEST(RomanisedForms, AYoutubeShortIsAShortAndTheRestOfAClipIsItsPartAfterHere) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"ek youtube short bana do", "steps make_short()"},
        {"youtube ke liye short banao", "steps make_short()"},
        {"video ko youtube short ke format mein karo", "steps format(9:16)"},
        {"youtube ke liye wide kar do", "steps format(16:9)"},
        {"clip ka baaki hissa hata do", "steps trim_end()"},
        {"dusri clip ka baaki hissa hatao", "steps trim_end()"},
        {"is clip ka shuru wala hissa yahan tak kaat do", "steps trim_start()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Other spellings of the sides and of playing, the singular subtitle, a size doubled, a video taken out at a size or a
// shape made on the screen in Latin letters read as they do in Devanagari, and the first or last seconds wanted are
// the ones kept; words in quotes with a place after their
// verb are never shown with the place's words.
TEST(RomanisedForms, SidesSizesAndQuotedWordsBeforeTheirPlaceReadAsMeant) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"baayein taraf se 25 percent crop", "steps set(25crop-left)"},
        {"daayein taraf zoom karo", "steps zoom_here(right)"},
        {"subtitle chhote karo", "steps set(80text-size relative)"},
        {"title ka size double kar do", "steps set(200text-size)"},
        {"video ko 1080p mein nikalo", "steps export(1080)"},
        {"galti se hua, wapas le lo", "steps undo()"},
        {"\"Thank you\" likh do screen pe", "steps text(Thank you)"},
        {"music ko halka sa kam karo", "steps volume(75relative)"},
        {"screen pe arrow banao", "steps shape(arrow)"},
        {"sirf aakhri 20 second chahiye", "steps keep_range(last 20)"},
        {"pehle 10 second chahiye", "steps keep_range(0-10)"},
        {"video pe circle bana do", "steps shape(circle)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Two clips' places changed ("ki jagah badlo"), a person made to disappear ("gayab kar do") and the music started so
// long after ("5 second baad") are what no step does:
// the chat says so; a title that disappears of itself is no removal.
TEST(RomanisedForms, SwappedPlacesAndAPersonMadeToDisappearAreNoStep) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"clip 1 aur clip 2 ki jagah badlo", "reply"}, {"dusri aur teesri clip ki jagah badal do", "reply"},
        {"video se aadmi ko gayab kar do", "reply"},   {"music ko 5 second baad shuru karo", "reply"},
        {"title dheere se gayab ho", "writer"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Words told or read aloud ("kaho", "padh ke sunao") are said by a voice, never written on the screen; clips counted
// in the singular ("kitne clip hain") are a question of the video.
TEST(RomanisedForms, WordsToldOrReadAloudAreSaidAndClipsCountedAreAQuestion) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"is text ko padh ke sunao: hello", "steps narrate(hello)"},
        {"voiceover mein kaho: hello dosto", "steps narrate(hello dosto)"},
        {"'hello dosto' kaho", "steps narrate(hello dosto)"},
        {"kitne clip hain", "contents"},
        {"it's sooo loud", "steps volume(50relative)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// A template asked for by what it is for, in Hindi's order ("X ke liye", "X ka", "X wala" before it), is put on the
// video only when the request says to use it; asked to be shown, found or wanted, a topic the gallery cannot look
// for goes to the writer, as in English. The video itself is no topic, and a template with no topic opens them all.
TEST(RomanisedForms, ATemplateForATopicIsUsedOnlyWhenSaidToBeUsed) {
    const std::string_view topics[] = {"diwali", "product launch", "fitness", "unboxing"};
    const std::string_view frames[] = {"{} ke liye template {}", "{} wala template {}", "{} ka koi template {}",
                                       "mujhe {} ke liye template {}"};
    const std::string_view shown[] = {"dikhao", "dhundo", "kholo", "chahiye", "dikha do", "search karo"};
    const std::string_view used[] = {"lagao", "laga do", "use karo", "apply kar do"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view topic : topics) {
        for (std::string_view frame : frames) {
            for (std::string_view verb : shown)
                rows.emplace_back(fmt::format(fmt::runtime(frame), topic, verb), "writer");
            for (std::string_view verb : used)
                rows.emplace_back(fmt::format(fmt::runtime(frame), topic, verb),
                                  fmt::format("steps templates({})", topic));
        }
        rows.emplace_back(fmt::format("{} template laga do", topic), fmt::format("steps templates({})", topic));
        rows.emplace_back(fmt::format("show me {} templates", topic), "writer");
        rows.emplace_back(fmt::format("use the {} template", topic), fmt::format("steps templates({})", topic));
    }
    for (const std::string_view request : {"templates dikhao", "ready made templates kholo", "template dikhao"})
        rows.emplace_back(request, "steps templates()");
    EXPECT_EQ(misread_composed(rows), "");
    // "is video ka template": the template of the video in hand is no topic to look for.
    EXPECT_EQ(reading_of("is video ka template kholo").find("templates(video"), std::string::npos);
}

// A video said to be a podcast and then to be edited ("ye podcast hai, edit kar do") is the podcast's own edit, never
// the tidy-up of fillers and silences that "edit it" alone asks for.
TEST(RomanisedForms, AVideoSaidToBeAPodcastIsEditedAsOne) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"ye podcast hai, edit kar do", "steps podcast()"},
        {"mera podcast hai isko edit karo", "steps podcast()"},
        {"ye ek podcast recording hai, edit kr do", "steps podcast()"},
        {"this is a podcast so edit it", "steps podcast()"},
        {"ye video edit kar do", "steps fillers() silences() voice_clean()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Words to show said in Hindi's order with where they go before or after them ("end me Thanks likh do", "Happy Birthday
// likh do video pe") are a new text; what is said, told in a clause of what ("jo bol raha hu wo likho"), is neither a
// text nor a voice; courtesy said last leaves the request as it is.
TEST(RomanisedForms, WordsToShowAtAPlaceAndWhatIsSaidInAClause) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"end me Thanks likh do", "steps text(Thanks)"},
        {"shuru mein Welcome likh do", "steps text(Welcome)"},
        {"aakhir mein Thank You likh do", "steps text(Thank You)"},
        {"Happy Birthday likh do video pe", "steps text(Happy Birthday)"},
        {"video pe Good Night likh do", "steps text(Good Night)"},
        {"screen pe jo bola hai wo likh do", "writer"},
        {"video pe jo bol raha hu wo likho", "writer"},
        {"jo bol raha hu wo text me aaye", "writer"},
        {"jahan koi nahi bol raha wo kaat do", "steps silences()"},
        {"ise hata do please", "steps delete()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Hindi's order puts the verb last: what was just done, then its taking away ("jo abhi kiya wo hata do"), is the undo;
// a clip put or shown twice is repeated; the words after a verb of saying, or after a voice-over made and a colon, are
// said as typed, never read as English.
TEST(RomanisedForms, TheUndoTheRepeatAndTheWordsSaidInHindisOrder) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"jo abhi kiya wo hata do", "steps undo()"},
        {"jo maine kiya usko delete karo", "steps undo()"},
        {"ye clip do baar lagao", "steps duplicate()"},
        {"clip ko do baar dikhao", "steps duplicate()"},
        {"voiceover me bolo hello sab log", "steps narrate(hello sab log)"},
        {"bolo kal milte hain sab", "steps narrate(kal milte hain sab)"},
        {"bolo mat", "writer"},
        {"voiceover banao: welcome to my channel", "steps narrate(welcome to my channel)"},
        {"narration bana do: aaj ki recipe", "steps narrate(aaj ki recipe)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// The part after "this" ("iske baad ka hissa", "iske baad wala part") is bounded at this place: the clip trimmed from
// here, as "yahan ke baad wala hissa" is.
TEST(RomanisedForms, ThePartAfterThisIsTrimmedFromHere) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"iske baad wala part htao", "steps trim_end()"},
        {"iske baad ka hissa kaat do", "steps trim_end()"},
        {"iske baad wala hissa delete kar do", "steps trim_end()"},
        {"yahan ke baad wala hissa kaat do", "steps trim_end()"},
    };
    EXPECT_EQ(misread(rows), "");
}

// A thing said not to be wanted ("nahi chahiye") or switched off with the English "off" is taken away, where "mat" and
// "nahi" before a step refuse it; a sound switched off is muted, a style switched off is the style taken off.
TEST(RomanisedForms, AThingNotWantedOrSwitchedOffGoesAndARefusedStepIsNone) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"voiceover nahi chahiye", "steps delete()"},
        {"mujhe ye title nahi chahiye", "steps delete()"},
        {"teesri clip nahi chahiye, hata do", "steps delete()"},
        {"isko hata de", "steps delete()"},
        {"subtitle ko off kar do", "steps delete()"},
        {"title ka outline off karo", "steps text_style(no-outline)"},
        {"filter off kardo", "steps remove(look)"},
        {"transition band kar do", "steps remove(transition)"},
        {"captions thoda right karo", "writer"},
        {"narration dheemi karo", "steps volume(50relative)"},
        {"gaana off karo", "steps mute()"},
        {"fade nahi chahiye", "writer"},
        {"subtitles mat banao", "writer"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Hindi's orders and verbs around a step: the words to write before their verb with the place said after it, every
// cut named with "saare", the causative of saying, the undo brought back, a clip played again, the word to bleep before
// "ko beep karo" (never the swearing in general), and the speed of the music raised.
TEST(RomanisedForms, HindisOrdersAndVerbsAroundAStepReadAsThatStep) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"subscribe likh do screen par", "steps text(subscribe)"},
        {"saare cuts pe dissolve transition lagao", "steps transition_all(dissolve)"},
        {"narration se bulwa do: chalo shuru karte hain", "steps narrate(chalo shuru karte hain)"},
        {"jo undo kiya tha usko wapas lao", "steps redo()"},
        {"dusri clip teen baar chalao", "steps duplicate()"},
        {"ye clip ko loop karo", "steps duplicate()"},
        {"crap ko beep kar do", "steps bleep(crap)"},
        {"gaaliyon ko beep karo", "writer"},
        {"gaane ki speed badha do", "steps speed(2relative)"},
        {"transition lagao", "steps transition()"},
        {"heading ka colour peela karo", "steps text_colour(yellow)"},
        // Where a clip starts, said with "hota hai", asks when; where one does a thing asks how.
        {"dusri clip kahan se shuru hoti hai", "contents"},
        {"music kahan se add karu", "help"},
    };
    EXPECT_EQ(misread(rows), "");
}

// What people type around a request: "ek kaam karo" asking to listen (its "kaam" no "kam"), "hi" stressing a word, a
// name of the step language with one letter wrong (never an English word turned into another name), and a title taken
// away by a way of moving, which leaves with it.
TEST(RomanisedForms, LeadInsStressTyposAndATitleLeavingReadAsTheRequest) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"yaar ek kaam karo, voiceover hata do", "steps delete()"},
        {"pehle 5 second hi rakho", "steps keep_range(0-5)"},
        {"musik band karo", "steps mute()"},
        {"trnsition hata do", "steps remove(transition)"},
        {"captoins hatao", "steps delete()"},
        {"blak and white kar do", "writer"},
        {"title ko zoom karke hatao", "steps text_animation_out(zoom)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// Hindi's fractions before "guna" are that many times ("sava do guna": 2.25); a fade taken away adds no fade, which no
// step takes off; the music put at a bare number is its level, never more music.
TEST(RomanisedForms, AFractionOfTimesAFadeTakenAwayAndAMusicLevelAreNoOtherStep) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"sava do guna tez karo", "steps speed(2.25)"},
        {"dusri clip ko saadhe teen guna fast karo", "steps speed(3.5)"},
        {"pehli clip ka fade in hata do", "writer"},
        {"remove the fade out", "writer"},
        {"gaana 30 pe rakho", "steps volume(30)"},
        {"put the music at 20", "writer"},
        {"add some music", "steps music()"},
        // Words in quotes are shown or said, never read as the request ("Follow me" follows no face); captions in
        // capitals are their style, no new captions.
        {"likh do \"Follow me\"", "writer"},
        {"subtitles capital mein kar do", "steps text_style(uppercase)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// The captions are every line already: a word of all said before them, after them or last ("saare captions hata do",
// "captions hata do sab") reads as the request without it, for every verb said of them; "all but the captions" stays
// what it is.
TEST(RomanisedForms, AllSaidOfTheCaptionsIsTheCaptions) {
    constexpr std::string_view alls[] = {"sab", "saare", "sare", "sabhi"};
    constexpr std::string_view nouns[] = {"captions", "subtitles"};
    constexpr std::string_view verbs[] = {"hata do", "nikaal do", "peele kar do", "bade karo"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view all : alls)
        for (std::string_view noun : nouns)
            for (std::string_view verb : verbs) {
                const std::string want = reading_of(fmt::format("{} {}", noun, verb));
                ASSERT_TRUE(want.starts_with("steps")) << noun << " " << verb << " -> " << want;
                rows.emplace_back(fmt::format("{} {} {}", all, noun, verb), want);
                rows.emplace_back(fmt::format("{} {} {}", noun, all, verb), want);
                rows.emplace_back(fmt::format("{} {} {}", noun, verb, all), want);
            }
    EXPECT_EQ(misread_composed(rows), "");
    EXPECT_EQ(reading_of("captions ke alawa sab hata do").find("steps delete"), std::string::npos);
}

// Hindi's amounts of minutes in words ("aadha minute", "dedh minute", "sava minute", "paune do minute") are that many
// seconds wherever a time goes: the place of a cut and the span kept or cut from the start.
TEST(RomanisedForms, MinutesSaidInWordsAreTheirSeconds) {
    constexpr std::pair<std::string_view, double> amounts[] = {{"aadha", 0.5}, {"dedh", 1.5},     {"dhai", 2.5},
                                                               {"sava", 1.25}, {"paune", 0.75},   {"ek", 1},
                                                               {"do", 2},      {"sava do", 2.25}, {"paune teen", 2.75}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [amount, minutes] : amounts) {
        const std::string seconds = format_step_number(minutes * 60);
        rows.emplace_back(fmt::format("{} minute pe split karo", amount), fmt::format("steps split_at({})", seconds));
        rows.emplace_back(fmt::format("pehle {} minute rakho", amount), fmt::format("steps keep_range(0-{})", seconds));
        rows.emplace_back(fmt::format("shuru ke {} minute hata do", amount),
                          fmt::format("steps cut_range(0-{})", seconds));
    }
    EXPECT_EQ(misread_composed(rows), "");
}

// A voice-over put on or made with its words after a colon says those words, whichever verb puts it on.
TEST(RomanisedForms, AVoiceOverPutOnWithAColonSaysItsWords) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"voiceover add kro: welcome back", "steps narrate(welcome back)"},
        {"voiceover jodo: namaste", "steps narrate(namaste)"},
        {"narration daal do: aaj hum pasta banayenge", "steps narrate(aaj hum pasta banayenge)"},
        {"voiceover lagao: hello doston", "steps narrate(hello doston)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// A volume of nought, in digits or in words ("zero", "shunya"), is the sound put out; no clip is numbered 0, so a bare
// 0 is never a clip's number.
TEST(RomanisedForms, AVolumeOfNoughtIsTheSoundPutOut) {
    constexpr std::string_view noughts[] = {"0", "zero", "shunya"};
    constexpr std::string_view frames[] = {"music ka volume {} kar do", "gaane ki awaaz {} karo",
                                           "iska volume {} kr do", "volume {} kar do music ka"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view nought : noughts)
        for (std::string_view frame : frames)
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(nought)), "steps volume(0)");
    rows.emplace_back("set the music volume to 0", "steps volume(0)");
    rows.emplace_back("music volume 0", "steps volume(0)");
    EXPECT_EQ(misread_composed(rows), "");
}

// Hinglish uses the English participles "starting" and "ending" as the start and the end: each reads as the request
// with Hindi's own word for that edge in its place.
TEST(RomanisedForms, StartingAndEndingAreTheEdges) {
    constexpr std::pair<std::string_view, std::string_view> edges[] = {{"starting", "shuru"}, {"ending", "end"}};
    constexpr std::string_view frames[] = {"{} ke 3 sec hata do", "{} ka dedh minute nikaal do", "{} me fade lagao",
                                           "{} wali clip ko slow karo", "{} ke 2 second kaato"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [said, edge] : edges)
        for (std::string_view frame : frames) {
            const std::string want = reading_of(fmt::vformat(frame, fmt::make_format_args(edge)));
            ASSERT_TRUE(want.starts_with("steps")) << frame << " " << edge << " -> " << want;
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(said)), want);
        }
    EXPECT_EQ(misread_composed(rows), "");
}

// The part ahead of a place ("yahan se aage ka part", "playhead ke aage wala hissa") is the part after it, and the part
// behind it the part before; "isse" and "iske" are "is se" and "is ke" fused. Each reads as the request said with
// "ke baad" or "se pehle", which the reading already takes; "aage" said of no part still moves nothing.
TEST(RomanisedForms, ThePartAheadOrBehindAPlaceIsThePartAfterOrBefore) {
    constexpr std::string_view places[] = {"yahan", "playhead"};
    constexpr std::string_view parts[] = {"ka part", "wala hissa", "wala part"};
    constexpr std::string_view verbs[] = {"kaat do", "hata do", "nikal do"};
    constexpr std::pair<std::string_view, std::string_view> sides[] = {
        {"se aage", "ke baad"}, {"ke aage", "ke baad"}, {"se peeche", "se pehle"}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view place : places)
        for (std::string_view part : parts)
            for (std::string_view verb : verbs)
                for (const auto& [said, plain] : sides) {
                    const std::string want = reading_of(fmt::format("{} {} {} {}", place, plain, part, verb));
                    ASSERT_TRUE(want.starts_with("steps trim_"))
                        << place << " " << plain << " " << part << " -> " << want;
                    rows.emplace_back(fmt::format("{} {} {} {}", place, said, part, verb), want);
                }
    for (const auto& [fused, apart] : {std::pair{"isse pehle", "is se pehle"}, std::pair{"iske aage", "is ke baad"},
                                       std::pair{"isse aage", "is ke baad"}})
        for (std::string_view part : parts) {
            const std::string want = reading_of(fmt::format("{} {} hata do", apart, part));
            ASSERT_TRUE(want.starts_with("steps trim_")) << apart << " " << part << " -> " << want;
            rows.emplace_back(fmt::format("{} {} hata do", fused, part), want);
        }
    EXPECT_EQ(misread_composed(rows), "");
    EXPECT_EQ(reading_of("music ko thoda aage khiskao"), "writer");
}

// Text messages drop a word's vowels ("mt" for "mat", "sb" for "sab", "km" for "kam", "h" for "hai", "ni" for
// "nahi"): each request reads as the one spelled out, whichever reader takes it.
TEST(RomanisedForms, WordsSpelledAsTextMessagesSpellThemAreTheWords) {
    struct Spelling {
        std::string_view typed, word;
        std::array<std::string_view, 3> frames;
    };
    constexpr Spelling spellings[] = {
        {"mt", "mat", {"music {} hatao", "captions {} lagao", "isko {} kaato"}},
        {"sb", "sab", {"{} clips mute kr do", "{} captions hata do", "{} clips ko black and white kro"}},
        {"km", "kam", {"music ka volume {} kro", "iski speed {} karo", "awaaz thodi {} kr do"}},
        {"bs", "bas", {"{} music dheere karo", "{} pehle 10 second rakho", "{} ye clip hatao"}},
        {"hr", "har", {"{} clip ke beech fade lagao", "{} clip mute kr do", "{} clip ko slow karo"}},
        {"h", "hai", {"kaunsa music laga {}", "ye clip mute {}", "video kitna lamba {}"}},
        {"ni", "nhi", {"captions {} chahiye", "music {} chahiye", "isko {} kaatna"}}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Spelling& s : spellings)
        for (std::string_view frame : s.frames)
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(s.typed)),
                              reading_of(fmt::vformat(frame, fmt::make_format_args(s.word))));
    EXPECT_EQ(misread_composed(rows), "");
}

// "music mat hatao, bas dheere karo": a step taken back after its thing, and another asked after a comma or "bas",
// is the other step on the same thing, read as the thing and the other step alone. What was taken back must be a
// verb ("black and white nahi" is a look), and another thing named in the other step is for the writer.
TEST(RomanisedForms, AStepTakenBackForAnotherIsTheOtherOnTheSameThing) {
    // A sound whose name with "karo" is a verb of its own ("voiceover karo": record one) is still the thing.
    constexpr std::string_view things[] = {"music", "dusri clip", "isko", "gaane ko", "voiceover", "narration"};
    constexpr std::string_view taken_back[] = {"mat hatao", "delete mat karo", "mt nikalo", "ko band mat karo"};
    constexpr std::string_view joints[] = {", bas", " bas", ",", ", sirf"};
    constexpr std::string_view others[] = {"dheere karo", "mute kr do", "fade out kar do"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : things)
        for (std::string_view other : others) {
            const std::string want = reading_of(fmt::format("{} {}", thing, other));
            ASSERT_TRUE(want.starts_with("steps")) << thing << " " << other << " -> " << want;
            for (std::string_view back : taken_back)
                for (std::string_view joint : joints)
                    rows.emplace_back(fmt::format("{} {}{} {}", thing, back, joint, other), want);
        }
    rows.emplace_back("delete mat karo, bas mute kr do", reading_of("mute kr do"));
    for (const char* unsure : {"black and white nahi, sepia karo", "music fade mat karo, bas dheema karo",
                               "title mat badlo, sirf captions peele karo"})
        rows.emplace_back(unsure, "writer");
    EXPECT_EQ(misread_composed(rows), "");
}

// A share said between a level and the way it goes ("awaaz 20% kam karo", "speed ko 20% se badhao") is what the level
// goes by, read as English says it ("reduce the volume by 20 percent"), never the level set to that share.
TEST(RomanisedForms, AShareBetweenALevelAndItsWayIsWhatItGoesBy) {
    constexpr std::array<std::array<std::string_view, 2>, 3> levels = {
        {{"awaaz", "volume"}, {"volume", "volume"}, {"speed", "speed"}}};
    constexpr std::array<std::array<std::string_view, 2>, 3> ways = {
        {{"kam karo", "reduce"}, {"badhao", "increase"}, {"kam kr do", "reduce"}}};
    constexpr std::string_view shares[] = {"{}%", "{} percent", "ko {}% se"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [level, english] : levels)
        for (const auto& [way, english_way] : ways)
            for (int n : {10, 20, 25}) {
                const std::string want = reading_of(fmt::format("{} the {} by {} percent", english_way, english, n));
                ASSERT_TRUE(want.starts_with("steps")) << english_way << " " << english << " -> " << want;
                for (std::string_view share : shares)
                    rows.emplace_back(
                        fmt::format("{} {} {}", level, fmt::vformat(share, fmt::make_format_args(n)), way), want);
            }
    EXPECT_EQ(misread_composed(rows), "");
}

// A thing taken out of the video ("gaana nikaal do video se", "video me se subtitles hata do") is that thing taken
// away, as the request without the video; a time taken out of it stays for the others to read.
TEST(RomanisedForms, AThingTakenOutOfTheVideoIsTakenAway) {
    constexpr std::string_view things[] = {"gaana", "music", "subtitles", "captions", "title", "voiceover"};
    constexpr std::string_view verbs[] = {"hata do", "nikaal do", "delete kro"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : things)
        for (std::string_view verb : verbs) {
            const std::string want = reading_of(fmt::format("{} {}", thing, verb));
            ASSERT_TRUE(want.starts_with("steps delete")) << thing << " " << verb << " -> " << want;
            for (std::string_view form : {"{0} {1} video se", "video se {0} {1}", "video me se {0} {1}"})
                rows.emplace_back(fmt::vformat(form, fmt::make_format_args(thing, verb)), want);
        }
    EXPECT_EQ(misread_composed(rows), "");
    EXPECT_FALSE(reading_of("video se 5 second kaat do").starts_with("steps delete"));
}

// A new title or text "jisme likha ho" (in which is written) the words after it says those words as typed, as the
// words after a colon do; and "bandh" is "band", switched off.
TEST(RomanisedForms, ATextInWhichIsWrittenSaysItsWords) {
    constexpr std::string_view nouns[] = {"title", "text"};
    constexpr std::string_view frames[] = {"jisme likha ho", "jisme likha hai", "jismein likha ho"};
    constexpr std::string_view words[] = {"Happy Diwali", "Sale 50%", "'Thank you'"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view noun : nouns)
        for (std::string_view frame : frames)
            for (std::string_view said : words) {
                const std::string want = reading_of(fmt::format("ek {} daalo: {}", noun, said));
                ASSERT_TRUE(want.starts_with("steps text")) << noun << " " << said << " -> " << want;
                rows.emplace_back(fmt::format("ek {} daalo {} {}", noun, frame, said), want);
            }
    rows.emplace_back("aakhri clip ki awaaz bandh karo", reading_of("aakhri clip ki awaaz band karo"));
    EXPECT_EQ(misread_composed(rows), "");
}

// What the words cannot make sure of goes to the writer: "saadhe" (and a half) said with no count before its unit,
// and a correction said between two requests ("3x kr do, sorry 2x"); a "sorry" said first asks nothing back.
TEST(RomanisedForms, AnAmountWithNoCountOrACorrectionIsForTheWriter) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view unit : {"minute", "second", "sec"})
        for (std::string_view frame : {"saadhe {} pe split kr do", "yahan saadhe {} ka freeze lagao",
                                       "sirf pehle saadhe {} rakho", "sadhe {} pe kaato"})
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(unit)), "writer");
    // An amount taken back is the amount of the same step; beside another step it corrects nothing the words say.
    for (std::string_view first : {"isko 3x kr do", "clip 2 hatao", "music 50% kr do", "teesri clip mute karo"})
        for (std::string_view correction : {"sorry", "sry", "matlab", "oops"})
            rows.emplace_back(fmt::format("{}, {} 2x", first, correction),
                              first.starts_with("isko") ? reading_of("isko 2x kr do") : "writer");
    rows.emplace_back("sorry yaar, music hata do", reading_of("music hata do"));
    EXPECT_EQ(misread_composed(rows), "");
}

// "uske baad wali clip" is the clip after that one, as "iske baad wali clip" is; "uske baad" with no joining word is
// "then", which splits the request.
TEST(RomanisedForms, TheClipAfterThatOneIsTheNextClip) {
    for (std::string_view request : {"uske baad wali clip mute karo", "uske baad wala clip hatao",
                                     "usse pehle wali clip slow kro", "uski baad wali clip ko fast karo"}) {
        std::string plain(request);
        plain.replace(0, 2, "is");
        EXPECT_EQ(clip_reference_words(read_clip_reference(request)), clip_reference_words(read_clip_reference(plain)))
            << request;
        const std::vector<ClipReference> clauses = read_clause_references(request);
        ASSERT_EQ(clauses.size(), 1u) << request;
        EXPECT_EQ(clip_reference_words(clauses[0]), clip_reference_words(read_clause_references(plain).at(0)))
            << request;
        EXPECT_EQ(reading_of(request), reading_of(plain)) << request;
    }
    EXPECT_EQ(read_clause_references("music hatao uske baad clip mute karo").size(), 2u);
}

// This point ("is point pe", "abhi wale point pe", the English "point" or "position") is here, as "is jagah" is; and a
// span of bare numbers said of a part kept or taken away ("10 se 20 tak ka part") is a span of seconds.
TEST(RomanisedForms, ThisPointIsHereAndABareSpanOfAPartIsSeconds) {
    constexpr std::string_view points[] = {"is point", "abhi wale point", "is position", "playhead wale point"};
    constexpr std::string_view at_here[] = {"{} pe cut kr do", "{} pe split karo", "{} ke baad wala hissa hatao"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view point : points)
        for (std::string_view frame : at_here) {
            const std::string want = reading_of(fmt::vformat(frame, fmt::make_format_args("is jagah")));
            ASSERT_TRUE(want.starts_with("steps")) << frame << " -> " << want;
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(point)), want);
        }
    constexpr std::string_view spans[] = {"{0} se {1} tak ka part hata do", "sirf {0} se {1} tak rakho",
                                          "video ka {0} se {1} wala hissa kaat do",
                                          "{0} se {1} tak ka hissa nikaal do"};
    for (const auto& [from, to] : {std::pair{5, 15}, std::pair{10, 20}, std::pair{0, 8}})
        for (std::string_view frame : spans) {
            const std::string want =
                reading_of(fmt::vformat(frame, fmt::make_format_args(from, fmt::format("{} second", to))));
            ASSERT_TRUE(want.starts_with("steps")) << frame << " -> " << want;
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(from, to)), want);
        }
    EXPECT_EQ(misread_composed(rows), "");
}

// A run of clips said before the clip noun in Hindi's order ("2 se 4 tak clips", "1 se 3 tak wali clips") is those
// clips, as "clip 2 se 4 tak" is.
TEST(RomanisedForms, ARunOfClipsBeforeTheNounIsThoseClips) {
    for (const auto& [from, to] : {std::pair{1, 3}, std::pair{2, 4}, std::pair{3, 4}})
        for (std::string_view frame : {"{} se {} tak clips hatao", "{} se {} tak wali clips mute karo",
                                       "{} se {} tak ki clips black and white kro"}) {
            const std::string request = fmt::vformat(frame, fmt::make_format_args(from, to));
            std::vector<double> run;
            for (int x = from; x <= to; ++x) run.push_back(x);
            const ClipReference ref = read_clip_reference(request);
            EXPECT_TRUE(ref.kind == ClipReference::Kind::Places && ref.places == run)
                << request << " -> " << clip_reference_words(ref);
        }
}

// A platform said of another thing ("tiktok wala song", "shorts jaisi captions") describes that thing and asks for no
// format; only the platform's frame ("reels wale size me") is its format. Who did a step, or how much of it was done,
// asked of the past ("maine kitni clips delete ki"), does not ask for the step again; nor does a clip named by the
// words over it say whether it is those words or the clip beneath.
TEST(RomanisedForms, APlatformOrAStepSaidOfAnotherThingIsNoRequestForIt) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view platform : {"tiktok", "reels", "youtube", "instagram", "shorts"}) {
        for (std::string_view frame :
             {"{} wala trend follow karo", "{} wala music chahiye", "{} wale song pe sync karo",
              "isko {} wale thumbnail jaisa bana do", "{} jaisi captions chahiye", "jaise {} pe hota hai waise karo"})
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(platform)), "writer");
        rows.emplace_back(fmt::format("isko {} wale size me kar do", platform),
                          reading_of(fmt::format("isko {} size me kar do", platform)));
    }
    for (std::string_view doer : {"maine", "tumne", "kisne"})
        for (std::string_view asked :
             {"{} kitni clips delete ki", "{} kab split kiya tha", "{} kab clip split kiya tha"})
            rows.emplace_back(fmt::vformat(asked, fmt::make_format_args(doer)), "writer");
    rows.emplace_back("kisne ye video split kiya", "writer");
    rows.emplace_back("jo maine kiya wo undo karo", reading_of("undo karo"));
    for (std::string_view words : {"title", "caption", "text"})
        for (std::string_view joined : {"wali", "wale"})
            rows.emplace_back(fmt::format("{} {} clip mute karo", words, joined), "writer");
    rows.emplace_back("music wali clip hatao", reading_of("music hatao"));
    // The sound the video has, taken away or silenced, is that sound whatever platform it is said to be from.
    for (std::string_view platform : {"tiktok", "instagram", "reels"})
        for (std::string_view request : {"{} wala song mute karo", "{} wala music hata do", "{} wale gaane ko nikalo"})
            rows.emplace_back(
                fmt::vformat(request, fmt::make_format_args(platform)),
                reading_of(request.find("mute") != std::string_view::npos ? "mute the music" : "remove the music"));
    // A step's name before a side word is where that step was done.
    for (std::string_view step : {"split", "cut", "zoom", "transition"})
        for (std::string_view side : {"{} ke baad wala hissa mute karo", "{} se pehle ka part slow karo"})
            rows.emplace_back(fmt::vformat(side, fmt::make_format_args(step)), "writer");
    EXPECT_EQ(misread_composed(rows), "");
}

// A pace said of sounding a thing ("gaana tez bajao") is how loud it sounds; said of running it ("isko tez chalao") it
// stays its speed.
TEST(RomanisedForms, APaceOfSoundingIsHowLoud) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : {"gaana", "music", "song"})
        for (std::string_view how : {"thoda tez bajao", "tej bajao", "dheere se bajao", "thoda dheere bajao"})
            rows.emplace_back(fmt::format("{} {}", thing, how),
                              reading_of(fmt::format("make the music {}{}", how.starts_with("thoda") ? "a bit " : "",
                                                     how.find("dh") != std::string_view::npos ? "quieter" : "louder")));
    rows.emplace_back("isko tez chalao", reading_of("make it faster"));
    EXPECT_EQ(misread_composed(rows), "");
}

// A mistake owned before the request with no comma after it ("galti ho gayi undo karo") says only why: the request
// is read as it is alone.
TEST(RomanisedForms, AMistakeOwnedFirstSaysOnlyWhy) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view owned : {"galti ho gayi", "oops galat ho gaya", "ye galat hogya", "arre gadbad ho gayi"})
        for (std::string_view request : {"undo karo", "music wapas lao", "dusri clip hatao"})
            rows.emplace_back(fmt::format("{} {}", owned, request), reading_of(std::string(request)));
    rows.emplace_back("galti ho gayi", reading_of("galti ho gayi"));
    EXPECT_EQ(misread_composed(rows), "");
}

// "clip 2 delete karo, nahi nahi clip 3", "2x kr do.. matlab 1.5x": a thing or an amount named after words that take
// the first clause back is what the request is about, in Hinglish as in English: the request reads as the first clause
// said of that thing or with that amount.
TEST(RomanisedForms, AThingOrAmountTakenBackIsTheOneMeant) {
    constexpr std::string_view take_backs[] = {"nahi nahi", "matlab", "sorry", "arre nahi", "nahi wait", "mera matlab"};
    std::string missed;
    for (std::string_view verb : {"delete karo", "mute kr do", "ko slow karo"})
        for (std::string_view back : take_backs) {
            const std::string request = fmt::format("clip 2 {}, {} clip 3", verb, back);
            const std::string meant = fmt::format("clip 3 {}", verb);
            const std::string got = clip_reference_words(read_clip_reference(request_as_corrected(request)));
            if (reading_of(request) != reading_of(meant) || got != clip_reference_words(read_clip_reference(meant)))
                missed += fmt::format("\n  {} -> {} on {}", request, reading_of(request), got);
        }
    EXPECT_EQ(missed, "");
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view back : take_backs) {
        rows.emplace_back(fmt::format("2x kr do.. {} 1.5x", back), reading_of("1.5x kr do"));
        rows.emplace_back(fmt::format("music 30% kr do, {} 50%", back), reading_of("music 50% kr do"));
        rows.emplace_back(fmt::format("5 second pe split karo, {} 8 second pe", back),
                          reading_of("8 second pe split karo"));
    }
    rows.emplace_back("make it 2x, no wait, 1.5x", reading_of("make it 1.5x"));
    rows.emplace_back("speed it up 3x, sorry, 2x", reading_of("speed it up 2x"));
    // Nothing named after the words taking it back: no correction is read.
    rows.emplace_back("clip 2 hatao, nahi nahi", "writer");
    EXPECT_EQ(misread_composed(rows), "");
}

// "bhai tu bhi video banata hai kya", "wo hamesha slow motion use karta hai": what someone does as a habit, told or
// asked, asks for no step.
TEST(RomanisedForms, AHabitToldOrAskedIsNoRequest) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view who : {"tu bhi", "tum", "wo", "aap log", "mera bhai"})
        for (std::string_view habit : {"video banata hai kya", "clips cut karte ho kya", "music lagati hai",
                                       "subtitles daalte hain", "hamesha slow motion use karta hai"})
            rows.emplace_back(fmt::format("{} {}", who, habit), "writer");
    EXPECT_EQ(misread_composed(rows), "");
}

// "ye clip bahut slow hai yaar", "title bada hai na": a word calling the listener or asking them to agree, after the
// copula, leaves the sentence as it is without it.
TEST(RomanisedForms, AWordCallingTheListenerAfterTheCopulaChangesNothing) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view said : {"ye clip bahut slow hai", "title bahut bada hai", "music bahut loud hai",
                                  "doosri clip bahut fast hai", "captions chhote hai"})
        for (std::string_view tag : {"yaar", "bhai", "na", "yr"})
            rows.emplace_back(fmt::format("{} {}", said, tag), reading_of(said));
    EXPECT_EQ(misread_composed(rows), "");
}

// "subtitles dobara laga do": a thing that is no clip, put again, is put once more (its own step); a clip put again is
// repeated.
TEST(RomanisedForms, AThingThatIsNoClipPutAgainIsPutOnceMore) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : {"subtitles", "captions", "music", "gaana"})
        for (std::string_view again : {"dobara", "dubara"})
            for (std::string_view verb : {"laga do", "lagao", "daalo"})
                rows.emplace_back(fmt::format("{} {} {}", thing, again, verb),
                                  reading_of(fmt::format("{} {}", thing, verb)));
    rows.emplace_back("ye clip dobara lagao", reading_of("repeat this clip"));
    EXPECT_EQ(misread_composed(rows), "");
}

// "music aahista se start ho": "aahista" is slowly, as "dheere" is, said once with "se" or twice.
TEST(RomanisedForms, AahistaIsSlowlyAsDheereIs) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view frame : {"music {} start ho", "gaana {} shuru karo", "voiceover {} shuru ho"}) {
        for (std::string_view slowly : {"aahista se", "ahista se"})
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(slowly)),
                              reading_of(fmt::vformat(frame, fmt::make_format_args("dheere se"))));
        rows.emplace_back(fmt::vformat(frame, fmt::make_format_args("aahista aahista")),
                          reading_of(fmt::vformat(frame, fmt::make_format_args("dheere dheere"))));
    }
    EXPECT_EQ(misread_composed(rows), "");
}

// "pehli ke baad wali clip", "teesri se pehle wali clip": the clip noun left out after the place word that the
// neighbour is counted from names the same clip as the place said with it ("pehli clip ke baad wali clip").
TEST(RomanisedForms, APlaceWithItsClipLeftOutIsTheClipTheNeighbourIsCountedFrom) {
    std::string missed;
    for (std::string_view place : {"pehli", "doosri", "teesri"})
        for (std::string_view side : {"ke baad wali", "se pehle wali", "ke baad wala"})
            for (std::string_view verb : {"hatao", "mute karo"}) {
                const std::string request = fmt::format("{} {} clip {}", place, side, verb);
                const std::string named = fmt::format("{} clip {} clip {}", place, side, verb);
                const std::string got = clip_reference_words(read_clip_reference(request));
                if (got != clip_reference_words(read_clip_reference(named)) || reading_of(request) != reading_of(named))
                    missed += fmt::format("\n  {} -> {} on {}", request, reading_of(request), got);
            }
    EXPECT_EQ(missed, "");
}

// "subtitles ki koi zarurat nahi": no need of any of a thing is no need of it, on the same thing.
TEST(RomanisedForms, NoNeedOfAnyIsNoNeed) {
    std::string missed;
    for (std::string_view thing :
         {"subtitles", "music", "title", "voiceover", "\u092E\u094D\u092F\u0942\u091C\u093C\u093F\u0915"})
        for (std::string_view need : {"zarurat nahi", "zaroorat nahi hai",
                                      "\u091C\u093C\u0930\u0942\u0930\u0924 \u0928\u0939\u0940\u0902 \u0939\u0948"}) {
            const bool devanagari = thing.starts_with("\u092E") || need.starts_with("\u091C");
            const std::string_view of = devanagari ? "\u0915\u0940" : "ki",
                                   any = devanagari ? "\u0915\u094B\u0908" : "koi";
            const std::string request = fmt::format("{} {} {} {}", thing, of, any, need);
            const std::string plain = fmt::format("{} {} {}", thing, of, need);
            const std::string got = clip_reference_words(read_clip_reference(request));
            if (reading_of(request) != reading_of(plain) || got != clip_reference_words(read_clip_reference(plain)))
                missed +=
                    fmt::format("\n  {} -> {} on {} (want {})", request, reading_of(request), got, reading_of(plain));
        }
    EXPECT_EQ(missed, "");
}

// "sawa guna", "das percent": an amount in Hindi words is read as the same amount in digits is, where it had been
// read as a doubling or left the crop's amount unsaid.
TEST(RomanisedForms, AnAmountInHindiWordsIsTheAmountInDigits) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view frame : {"isko {} guna tez karo", "music {} guna tez kar do"})
        for (const auto& [words, digits] : {std::pair{"sawa", "1.25"}, {"sava", "1.25"}})
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(words)),
                              reading_of(fmt::vformat(frame, fmt::make_format_args(digits))));
    for (std::string_view frame : {"upar se {} percent crop kr do", "neeche se {} percent crop karo"})
        for (const auto& [words, digits] : {std::pair{"das", "10"}, {"paanch", "5"}, {"teen", "3"}})
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(words)),
                              reading_of(fmt::vformat(frame, fmt::make_format_args(digits))));
    EXPECT_EQ(misread_composed(rows), "");
}

// Haste before another verb or after the request hurries the asking: the steps are those of the request without it,
// where it had made the clip faster in place of the step asked. Right before the verb of playing it stays the speed.
TEST(RomanisedForms, HasteOfTheAskingIsNoSpeed) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [before, after] : {std::pair{"clip 3", "delete karo"},
                                        {"music band karo", ""},
                                        {"undo kr", ""},
                                        {"", "captions bana do"},
                                        {"title hatao", "please"}})
        for (std::string_view haste : {"jaldi", "jldi"}) {
            const std::string_view b(before), a(after);
            const std::string plain = b.empty()   ? std::string(a)
                                      : a.empty() ? std::string(b)
                                                  : fmt::format("{} {}", b, a);
            rows.emplace_back(fmt::format("{} {} {}", b, haste, a), reading_of(plain));
        }
    rows.emplace_back("last clip ko jaldi chalao", reading_of("last clip ko tez chalao"));
    EXPECT_EQ(misread_composed(rows), "");
}

// "das se pandrah second tak": a span whose first number is a word of one to ten reads as the span in digits.
TEST(RomanisedForms, ASpanFromANumberWordIsTheSpanInDigits) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view frame :
         {"{} se {} second tak ka part kaato", "{} se {} second tak hata do", "{} se {} second tak rakho"})
        for (const auto& [from, to, digits_from, digits_to] :
             {std::tuple{"das", "pandrah", "10", "15"}, {"paanch", "das", "5", "10"}, {"do", "paanch", "2", "5"}})
            rows.emplace_back(fmt::vformat(frame, fmt::make_format_args(from, to)),
                              reading_of(fmt::vformat(frame, fmt::make_format_args(digits_from, digits_to))));
    EXPECT_EQ(misread_composed(rows), "");
}

// "subs band kro": the short name of the captions switched off takes them away, as "subtitles band karo" does,
// where it had muted the clip in hand.
TEST(RomanisedForms, CaptionsByTheirShortNameSwitchedOffAreTakenAway) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view off : {"band kro", "band kar do", "bandh karo"})
        rows.emplace_back(fmt::format("subs {}", off), reading_of(fmt::format("subtitles {}", off)));
    EXPECT_EQ(misread_composed(rows), "");
}

// "agar music loud hai to kam kr do": a step asked only if something holds is the writer's, where the condition had
// been dropped and the step done at once.
TEST(RomanisedForms, AStepAskedOnAConditionIsTheWritersToWeigh) {
    constexpr std::string_view conditions[] = {"agar music zyada loud hai to", "agr video lamba h toh",
                                               "agar title chhota lage to"};
    constexpr std::string_view asks[] = {"kam kr do", "chhota kr do", "isko kaat do", "title bada karo"};
    EXPECT_EQ(crossed_misreads(conditions, asks, "writer"), "");
    // The condition left unsaid, the ask waiting on "tabhi" (only then) or "tab" as on "to".
    constexpr std::string_view waited[] = {"voiceover mein noise ho tabhi", "music zyada loud lage tab",
                                           "\u0936\u094B\u0930 \u0939\u094B \u0924\u092D\u0940"};  // शोर हो तभी
    constexpr std::string_view asks_waited[] = {"mute karna", "kam kr do", "isko kaat do"};
    EXPECT_EQ(crossed_misreads(waited, asks_waited, "writer"), "");
}

// "khane wali clip", "jis clip me pasta dikh raha hai": a clip named by what it shows is no clip the reading can
// find; its unknown words had been dropped and the clip in hand changed. A clip named by its place still reads.
TEST(RomanisedForms, AClipNamedByWhatItShowsIsTheWritersToFind) {
    constexpr std::string_view clips[] = {"khane wali clip", "kitchen wala clip ko", "jis clip me pasta hai usko",
                                          "jisme main bol raha hu wala clip"};
    constexpr std::string_view asks[] = {"mute kr do", "hata do", "slow karo", "bright karo"};
    EXPECT_EQ(crossed_misreads(clips, asks, "writer"), "");
    for (std::string_view place : {"last wali clip", "end wali clip", "do number wali clip", "iske baad wali clip"})
        EXPECT_NE(reading_of(fmt::format("{} mute kr do", place)), "writer") << place;
}

// "clip 2 hatao, clip 3 mute kro": two asks, each ended by its verb, with no joining word between them had been read
// as one, one of the two dropped; they are the writer's. Joined by "fr" (a short "phir") they are both read, as with
// "phir".
TEST(RomanisedForms, TwoAsksWithNoJoiningWordAreNotReadAsOne) {
    constexpr std::string_view firsts[] = {"clip 2 hatao", "music band kro", "teesri clip mute kar do"};
    constexpr std::string_view seconds[] = {"clip 3 mute kro", "captions lagao", "title hata do"};
    for (std::string_view between : {",", " or", " tab", "."}) {
        std::vector<std::string_view> joined;
        std::vector<std::string> kept;
        for (std::string_view first : firsts) kept.push_back(fmt::format("{}{}", first, between));
        for (const std::string& k : kept) joined.push_back(k);
        EXPECT_EQ(crossed_misreads(joined, seconds, "writer"), "") << between;
    }
    for (std::string_view first : firsts)
        for (std::string_view second : seconds)
            EXPECT_EQ(reading_of(fmt::format("{}, fr {}", first, second)),
                      reading_of(fmt::format("{}, phir {}", first, second)));
}

// "captions ko mota kr do": letters made thick or slanted are read as "bold" and "italic" are, where the unknown word
// had been dropped and the captions put on again.
TEST(RomanisedForms, ThickAndSlantedLettersAreBoldAndItalic) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : {"captions ko", "title ko", "subtitles"})
        for (const auto& [hindi, english] :
             {std::pair{"mota", "bold"}, {"moti", "bold"}, {"tircha", "italic"}, {"tirchhe", "italic"}})
            rows.emplace_back(fmt::format("{} {} kr do", thing, hindi),
                              reading_of(fmt::format("{} {} kr do", thing, english)));
    EXPECT_EQ(misread_composed(rows), "");
}

// "title ko laal aur bada kr do": "aur" after a quality of the thing joins a second one (red and bigger), where it had
// been taken for "more" and the second change dropped. After no quality it still says more ("isko aur bada karo").
TEST(RomanisedForms, AurAfterAQualityJoinsASecondChange) {
    for (std::string_view thing : {"title ko", "captions ko"})
        for (std::string_view colour : {"laal", "peela", "safed"})
            for (std::string_view change : {"bada", "chhota"}) {
                const std::string request = fmt::format("{} {} aur {} kr do", thing, colour, change);
                EXPECT_NE(reading_of(request), reading_of(fmt::format("{} {} kr do", thing, colour))) << request;
            }
    EXPECT_EQ(reading_of("title thoda aur bada karo"), reading_of("title thoda bada karo"));
}

// "clip 3 ki speed clip 2 jaisi kr do": a thing of the video as the measure of a change is the writer's to weigh, where
// its count had been read as the amount or the thing put on.
TEST(RomanisedForms, AnotherThingAsTheMeasureOfAChangeIsTheWriters) {
    constexpr std::string_view changes[] = {"clip 3 ki speed clip 2 jaisi kr do", "title ko captions jaisa kr do",
                                            "music ko voiceover jitna kr do", "clip 4 ko pehli clip jaisa bana do"};
    for (std::string_view request : changes) EXPECT_EQ(reading_of(request), "writer") << request;
}

// "isme koi gaana laga h kya": a sentence ending in its copula and then the asking word asks how things are, where the
// thing asked of had been put on again.
TEST(RomanisedForms, ACopulaThenKyaAsksHowThingsAre) {
    std::string out;
    for (std::string_view thing : {"music", "koi gaana", "title", "captions", "voiceover", "transition"})
        for (std::string_view done : {"laga", "lagaya", "dala", "add kiya"})
            for (std::string_view copula : {"hai", "h", "he"})
                if (const std::string request = fmt::format("isme {} {} {} kya", thing, done, copula),
                    got = reading_of(request);
                    got.starts_with("steps"))
                    out += fmt::format("\n  {} -> {}", request, got);
    EXPECT_EQ(out, "");
    EXPECT_EQ(reading_of("music laga do kya"), reading_of("music laga do"));
}

// After the verb of writing, the text's words are read only as typed: with a capital first they are the words,
// Hindi words among them too; a place alone or the sentence's own Hindi turned into English is no text.
TEST(RomanisedForms, WordsAfterTheVerbOfWritingAreTheTextOnlyAsTyped) {
    constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"screen pe likho Subscribe karo", "steps text(Subscribe karo)"},
        {"screen par likh do Maza Aa Gaya", "steps text(Maza Aa Gaya)"},
        {"title mein likho Sunday Special", "steps text(1Sunday Special)"},
        {"welcome back likho screen par", "writer"},
        {"screen pe likho subscribe karo", "writer"},
        {"screen pe likho Hello aur music lagao", "writer"},
        {"Hello likho screen par", "steps text(Hello)"},
    };
    EXPECT_EQ(misread(rows), "");
}

// "firse lagao", "yahase kaat do", "12 sec p split": "se" typed together with the word before it, and "p" for "pe", are
// read as the words spelled apart, where the request had gone to the writer.
TEST(RomanisedForms, JoinedAndShortenedPostpositionsReadAsSpelledApart) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [joined, apart] : {std::pair{"firse", "fir se"},
                                        {"phirse", "phir se"},
                                        {"yahase", "yaha se"},
                                        {"yahanse", "yahan se"},
                                        {"shuruse", "shuru se"}})
        for (std::string_view rest : {"teesri clip {} lagao", "{} kaat do", "isko {} 5 second hatao"}) {
            const std::string pattern(rest);
            rows.emplace_back(fmt::format(fmt::runtime(pattern), joined),
                              reading_of(fmt::format(fmt::runtime(pattern), apart)));
        }
    for (std::string_view rest : {"12 sec {} split krdo", "clip 3 {} fade in lagao", "teesri clip {} zoom karo"})
        rows.emplace_back(fmt::format(fmt::runtime(std::string(rest)), "p"),
                          reading_of(fmt::format(fmt::runtime(std::string(rest)), "pe")));
    EXPECT_EQ(misread_composed(rows), "");
    // "sabse" is "most", no "sab se".
    EXPECT_EQ(reading_of("sabse aakhri clip hatao"), reading_of("aakhri clip hatao"));
}

// "gaana bahut tez baj raha hai, dheema kro": how the thing is, said first, had turned the amount of the ask (louder
// where quieter was asked); the ask is read of the thing said.
TEST(RomanisedForms, AStatementBeforeTheAskLeavesItsAmountAlone) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : {"gaana", "music", "voiceover"})
        for (std::string_view how : {"bahut tez baj raha hai", "zyada tez hai yaar", "bahut dheema hai"})
            for (std::string_view ask : {"dheema kro", "thoda kam kr do", "tez kr do"})
                rows.emplace_back(fmt::format("{} {}, {}", thing, how, ask),
                                  reading_of(fmt::format("{} {}", thing, ask)));
    EXPECT_EQ(misread_composed(rows), "");
    // What the statement says of the thing stays where it is no amount ("ye podcast hai, edit kar do").
    EXPECT_NE(reading_of("ye podcast hai, edit kar do"), reading_of("ye edit kar do"));
}

// "clip ka end thoda kaat do", "shuru ka thoda sa hissa kaat do": a bit cut from a side of a clip is that edge
// trimmed, whichever word says the side and whether its part is said; with no amount how much stays unsaid.
TEST(RomanisedForms, ABitCutFromASideOfAClipTrimsThatEdge) {
    std::vector<std::pair<std::string, std::string>> rows;
    constexpr std::pair<std::string_view, std::string_view> sides[] = {
        {"ka end", "end"},        {"ka aakhri hissa", "end"},     {"ka last part", "end"},    {"ki shuruat", "start"},
        {"ki starting", "start"}, {"ka shuru ka hissa", "start"}, {"ka pehla hissa", "start"}};
    for (std::string_view thing : {"clip", "teesri clip", "is clip", "iska"})
        for (const auto& [side, edge] : sides)
            for (std::string_view bit : {"thoda", "thodi", "thoda sa"})
                for (std::string_view verb : {"kaat do", "hata do", "trim kro"}) {
                    // "iska" holds its own "ka".
                    const std::string said =
                        thing == "iska" ? std::string(side.substr(side.find(' ') + 1)) : std::string(side);
                    rows.emplace_back(fmt::format("{} {} {} {}", thing, said, bit, verb),
                                      fmt::format("steps trim_{}()", edge));
                }
    EXPECT_EQ(misread_composed(rows), "");
    EXPECT_EQ(reading_of("teesri clip ka aakhri hissa hata do"), "writer");
}

// "subtitles nahi chahiye hata do": a thing said not wanted, then the verb that takes it away, with no comma between,
// is read as with one.
TEST(RomanisedForms, NotWantedThenTakenAwayWithoutACommaIsTakenAway) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : {"subtitles", "title", "gaana", "ye clip", "dusri clip", "voiceover"})
        for (std::string_view no : {"nahi chahiye", "nhi chahiye", "nahi chaiye"})
            for (std::string_view verb : {"hata do", "hatao", "use hata do", "nikal do", "delete kro"})
                rows.emplace_back(fmt::format("{} {} {}", thing, no, verb),
                                  reading_of(fmt::format("{} {}, {}", thing, no, verb)));
    EXPECT_EQ(misread_composed(rows), "");
    // Not wanted and then another step is no removal.
    EXPECT_NE(reading_of("music nahi chahiye slow kro"), reading_of("music hata do"));
}

// "pichla kaam ulta karo", "last wala change hatao", "abhi wala edit wapas le lo": the last deed taken back is undone,
// the deed named or, with taking back, only pointed at; a clip pointed at and taken away or turned is still that clip.
TEST(RomanisedForms, TheLastDeedTakenBackIsUndone) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view which : {"pichla", "last wala", "abhi wala", "ye", "aakhri"})
        for (std::string_view deed : {"kaam", "change", "edit", "badlav"})
            for (std::string_view verb : {"wapas karo", "wapas le lo", "cancel karo", "ulta kar do", "hata do"})
                rows.emplace_back(fmt::format("{} {} {}", which, deed, verb), "steps undo()");
    for (std::string_view which : {"pichla wala", "last wala", "pichli wali"})
        for (std::string_view verb : {"wapas karo", "wapas le lo"})
            rows.emplace_back(fmt::format("{} {}", which, verb), "steps undo()");
    for (std::string_view verb : {"hata do", "ulta kar do", "delete karo"})
        rows.emplace_back(fmt::format("last wala {}", verb), reading_of(fmt::format("last clip {}", verb)));
    EXPECT_EQ(misread_composed(rows), "");
}

// "isko 2 me kaat do", "clip ko 2 tukde me baant do": a clip cut into two, the count in digits or words, with or
// without a word for the piece, is cut in two; after "clip" the number names the clip.
TEST(RomanisedForms, ACutIntoTwoPiecesIsACutInTwo) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : {"isko", "clip ko", "is clip ko"})
        for (std::string_view two : {"2", "do"})
            for (std::string_view piece : {"", " part", " tukde", " tukdo", " bhaag", " hisse"})
                for (std::string_view into : {"me", "mein"})
                    for (std::string_view verb : {"kaat do", "baant do", "tod do"})
                        rows.emplace_back(fmt::format("{} {}{} {} {}", thing, two, piece, into, verb),
                                          "steps split(half)");
    EXPECT_EQ(misread_composed(rows), "");
    EXPECT_NE(reading_of("clip 2 me kaat do"), "steps split(half)");
}

// "isme awaaz kam aa rahi hai badhao": how the sound is, said first with no comma after its copula, had turned the
// amount of the ask (quieter where louder was asked); the ask is read of the thing said, or left to the writer.
TEST(RomanisedForms, AStatementWithNoCommaBeforeTheAskLeavesItsAmountAlone) {
    std::string out;
    for (std::string_view thing : {"isme awaaz", "gaana", "music", "awaaz", "voiceover"})
        for (std::string_view how : {"bahut tez baj raha hai", "kam aa rahi hai", "bahut dheemi hai", "zyada loud h"})
            for (std::string_view ask : {"dheema kro", "thoda kam kr do", "badhao", "tez kr do"})
                if (const std::string request = fmt::format("{} {} {}", thing, how, ask), got = reading_of(request),
                    want = reading_of(fmt::format("{} {}", thing, ask));
                    got != want && got != "writer")
                    out += fmt::format("\n  {} -> {} (want {})", request, got, want);
    EXPECT_EQ(out, "");
}

// A thing said with "nahi" alone beside a clause that names its own thing is not meant, before or after the ask,
// in Latin letters as in Devanagari: the request is the other clause ("music nahi, voiceover ko mute karo").
TEST(RomanisedForms, AThingSaidNotMeantBesideAnAskIsLeftOut) {
    constexpr std::array<std::array<std::string_view, 3>, 2> sounds = {
        {{"music", "voiceover", "hl"},
         {"\u0938\u0902\u0917\u0940\u0924", "\u0935\u0949\u0907\u0938\u0913\u0935\u0930", "hi"}}};
    constexpr std::string_view latin_asks[] = {"ko mute karo", "ki awaaz kam karo", "ko fade out kar do"};
    constexpr std::string_view devanagari_asks[] = {
        "\u0915\u094B \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B",
        "\u0915\u0940 \u0906\u0935\u093E\u091C\u093C \u0915\u092E \u0915\u0930\u094B"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [one, other, language] : sounds) {
        const std::string_view no = language == "hl" ? "nahi" : "\u0928\u0939\u0940\u0902";
        for (std::string_view ask : language == "hl" ? std::span<const std::string_view>(latin_asks)
                                                     : std::span<const std::string_view>(devanagari_asks))
            for (const auto& [meant, not_meant] : {std::pair(one, other), std::pair(other, one)}) {
                const std::string want = reading_of(fmt::format("{} {}", meant, ask));
                ASSERT_TRUE(want.starts_with("steps")) << meant << " " << ask << " -> " << want;
                rows.emplace_back(fmt::format("{} {}, {} {}", not_meant, no, meant, ask), want);
                rows.emplace_back(fmt::format("{} {}, {} {}", meant, ask, not_meant, no), want);
            }
    }
    // The clause taken back names no thing: which is meant is the writer's to ask.
    rows.emplace_back("abhi nahi, music ko mute karo", "writer");
    EXPECT_EQ(misread_composed(rows), "");
}

// Played the other way round ("ulti taraf se chalao", "उल्टी ओर चलाओ") is played backwards, in both scripts, as
// "ulta chalao" is; turned the other way round without playing ("ulti taraf palat do") stays the mirror.
TEST(RomanisedForms, PlayedTheOtherWayRoundIsPlayedBackwards) {
    struct Script {
        std::vector<std::string_view> clips, others, ways, posts, plays;
    };
    const Script scripts[] = {
        {{"isko", "aakhri clip ko", "clip 2 ko"},
         {"ulta", "ulti"},
         {"taraf", "disha", "side"},
         {"", "se", "me"},
         {"chalao", "chala do", "play karo"}},
        {{"\u0907\u0938\u0947", "\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B"},
         {"\u0909\u0932\u094D\u091F\u093E", "\u0909\u0932\u094D\u091F\u0940"},
         {"\u0924\u0930\u092B", "\u0926\u093F\u0936\u093E", "\u0913\u0930"},
         {"", "\u0938\u0947", "\u092E\u0947\u0902"},
         {"\u091A\u0932\u093E\u0913", "\u091A\u0932\u093E \u0926\u094B"}}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Script& script : scripts)
        for (std::string_view clip : script.clips)
            for (std::string_view other : script.others)
                for (std::string_view way : script.ways)
                    for (std::string_view post : script.posts)
                        for (std::string_view play : script.plays)
                            rows.emplace_back(
                                fmt::format("{} {} {}{}{} {}", clip, other, way, post.empty() ? "" : " ", post, play),
                                "steps reverse()");
    EXPECT_EQ(misread_composed(rows), "");
    constexpr std::pair<std::string_view, std::string_view> others[] = {{"isko ulti taraf palat do", "steps flip()"},
                                                                        {"isko ulta kar do", "steps flip()"}};
    EXPECT_EQ(misread(others), "");
}

// The undo itself taken back, or what it undid done again, is the redo, in both scripts and whatever clause names
// the undo; taking back the last edit without naming the undo stays the undo, and the undo said beside another thing
// is no redo.
TEST(RomanisedForms, TheUndoTakenBackOrDoneAgainIsTheRedo) {
    struct Script {
        std::vector<std::string_view> undos, backs, verbs;
    };
    const Script scripts[] = {
        {{"undo ko", "jo undo kiya tha wo", "undo wala change", "maine jo undo kiya usko", "undo wala",
          "undo wala kaam"},
         {"wapas", "vapas", "dobara", "dubara", "phir se", "fir se"},
         {"karo", "kar do", "kr do", "kijiye", "lagao", "laga do"}},
        {{"\u0905\u0928\u0921\u0942 \u0915\u094B",
          "\u091C\u094B \u0905\u0928\u0921\u0942 \u0915\u093F\u092F\u093E \u0925\u093E \u0935\u094B",
          "\u0905\u0928\u0921\u0942 \u0935\u093E\u0932\u093E \u0915\u093E\u092E"},
         {"\u0935\u093E\u092A\u0938", "\u0926\u094B\u092C\u093E\u0930\u093E", "\u092B\u093F\u0930 \u0938\u0947"},
         {"\u0915\u0930\u094B", "\u0915\u0930 \u0926\u094B", "\u0915\u0940\u091C\u093F\u090F",
          "\u0932\u0917\u093E\u0913"}}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Script& script : scripts)
        for (std::string_view undo : script.undos)
            for (std::string_view back : script.backs)
                for (std::string_view verb : script.verbs) {
                    rows.emplace_back(fmt::format("{} {} {}", undo, back, verb), "steps redo()");
                    rows.emplace_back(fmt::format("{} {} {} please", back, verb, undo), "steps redo()");
                }
    for (std::string_view helper : {"kr do", "kar do na", "karo yaar"})
        rows.emplace_back(fmt::format("wapas redo {}", helper), "steps redo()");
    EXPECT_EQ(misread_composed(rows), "");
    constexpr std::pair<std::string_view, std::string_view> others[] = {
        {"jo abhi kiya wo wapas karo", "steps undo()"},
        {"undo karo", "steps undo()"},
        {"undo karke music wapas lagao", "writer"},
        {"clip 2 undo ke baad wapas lagao", "writer"},
        {"undo wala change dobara lagao title pe", "writer"}};
    EXPECT_EQ(misread(others), "");
}

// "teen guni tez", "chauguna", "तीन गुणी": a multiple said with "guna" in any form of its gender and number, in either
// script, apart or joined to its count, is so many times; a bare "tez" stays the step's own faster.
TEST(RomanisedForms, AMultipleInAnyFormOfGunaIsSoManyTimes) {
    struct Count {
        std::vector<std::string_view> words;
        std::string_view times;
    };
    const Count latin[] = {{{"do", "2"}, "2"}, {{"teen", "tin", "3"}, "3"}, {{"chaar", "char", "4"}, "4"}};
    const std::string_view latin_gunas[] = {"guna", "guni", "gune", "gunaa", "goona", "gooni"};
    const Count devanagari[] = {
        {{"\u0926\u094B", "2"}, "2"}, {{"\u0924\u0940\u0928", "\u0969"}, "3"}, {{"\u091A\u093E\u0930"}, "4"}};
    const std::string_view devanagari_gunas[] = {"\u0917\u0941\u0928\u093E", "\u0917\u0941\u0928\u0940",
                                                 "\u0917\u0941\u0928\u0947", "\u0917\u0941\u0923\u093E",
                                                 "\u0917\u0941\u0923\u0940", "\u0917\u0941\u0923\u0947"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Count& count : latin)
        for (std::string_view word : count.words)
            for (std::string_view guna : latin_gunas) {
                rows.emplace_back(fmt::format("isko {} {} tez karo", word, guna),
                                  fmt::format("steps speed({})", count.times));
                rows.emplace_back(fmt::format("teesri clip ki speed {} {} kar do", word, guna),
                                  fmt::format("steps speed({})", count.times));
            }
    for (const Count& count : devanagari)
        for (std::string_view word : count.words)
            for (std::string_view guna : devanagari_gunas) {
                rows.emplace_back(
                    fmt::format("\u0907\u0938\u0947 {} {} \u0924\u0947\u091C\u093C \u0915\u0930\u094B", word, guna),
                    fmt::format("steps speed({})", count.times));
                rows.emplace_back(
                    fmt::format("\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u0940 "
                                "\u0938\u094D\u092A\u0940\u0921 {} {} \u0915\u0930 \u0926\u094B",
                                word, guna),
                    fmt::format("steps speed({})", count.times));
            }
    // Joined to the count: twice, three and four times.
    constexpr std::pair<std::string_view, std::string_view> joined[] = {
        {"dugna", "2"}, {"dugni", "2"}, {"doguna", "2"}, {"duguni", "2"},   {"tiguna", "3"},
        {"tigna", "3"}, {"tigni", "3"}, {"tigune", "3"}, {"chauguna", "4"}, {"chauguni", "4"}};
    for (const auto& [word, times] : joined)
        rows.emplace_back(fmt::format("isko {} tez karo", word), fmt::format("steps speed({})", times));
    rows.emplace_back("isko tez karo", "steps speed(2relative)");
    EXPECT_EQ(misread_composed(rows), "");
}

// "yahan zoom karo", "इस जगह पर थोड़ा ज़ूम कीजिए": a zoom said at the playhead's place, with no way or place of the
// picture, is a zoom in on the picture's middle there, in either script; a zoom out, a slow zoom or a zoom not wanted
// is no such zoom.
TEST(RomanisedForms, AZoomSaidHereIsAZoomOnTheMiddle) {
    struct Script {
        std::vector<std::string_view> heres, posts, bits, zooms, verbs;
    };
    const Script scripts[] = {{{"yahan", "yaha", "idhar", "yahin", "is jagah", "is point"},
                               {"", "pe", "par"},
                               {"", "thoda"},
                               {"zoom"},
                               {"karo", "kar do", "krdo", "kijiye", "kar dijiye"}},
                              {{"\u092F\u0939\u093E\u0901", "\u092F\u0939\u093E\u0902", "\u0907\u0927\u0930",
                                "\u092F\u0939\u0940\u0902", "\u0907\u0938 \u091C\u0917\u0939"},
                               {"", "\u092A\u0930", "\u092A\u0947"},
                               {"", "\u0925\u094B\u0921\u093C\u093E"},
                               {"\u091C\u093C\u0942\u092E", "\u091C\u0942\u092E", "zoom"},
                               {"\u0915\u0930\u094B", "\u0915\u0930 \u0926\u094B", "\u0915\u0940\u091C\u093F\u090F"}}};
    std::vector<std::pair<std::string, std::string>> rows;
    const auto joined = [](std::initializer_list<std::string_view> words) {
        std::string out;
        for (std::string_view w : words)
            if (!w.empty()) out += (out.empty() ? "" : " ") + std::string(w);
        return out;
    };
    for (const Script& script : scripts)
        for (std::string_view here : script.heres)
            for (std::string_view post : script.posts)
                for (std::string_view bit : script.bits)
                    for (std::string_view zoom : script.zooms)
                        for (std::string_view verb : script.verbs)
                            rows.emplace_back(joined({here, post, bit, zoom, verb}), "steps zoom_here(center)");
    EXPECT_EQ(misread_composed(rows), "");
    constexpr std::pair<std::string_view, std::string_view> others[] = {
        {"yahan zoom out karo", "steps movement(zoom-out)"},
        {"yahan zoom mat karo", "writer"},
        {"yahan dheere se zoom karo", "writer"},
        {"yahan zoom in karo", "steps movement(zoom-in)"}};
    EXPECT_EQ(misread(others), "");
}

// "music aadha kar do", "gaane ka sound chauthai kardo", "iski speed teen chauthai karo": a level made a share of
// itself, the sound named by its thing, its "sound" or its volume, is brought to that share; a clip made half stays
// the writer's, as it may mean its length.
TEST(RomanisedForms, ALevelMadeAShareIsBroughtToThatShare) {
    struct Level {
        std::string_view said, step;
        double whole;
    };
    constexpr Level levels[] = {{"music", "volume", 100},          {"gaane ka sound", "volume", 100},
                                {"music ki awaaz", "volume", 100}, {"voice over ka volume", "volume", 100},
                                {"voiceover", "volume", 100},      {"teesri clip ki speed", "speed", 1}};
    constexpr std::pair<std::string_view, double> shares[] = {
        {"aadha", 0.5},    {"aadhi", 0.5},          {"half", 0.5},        {"chauthai", 0.25}, {"paav", 0.25},
        {"ek paav", 0.25}, {"teen chauthai", 0.75}, {"3 chauthai", 0.75}, {"pauna", 0.75}};
    constexpr std::string_view verbs[] = {"kar do", "kardo", "kijiye", "karo", "kr dena"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Level& level : levels)
        for (const auto& [share, part] : shares)
            for (std::string_view verb : verbs) {
                // Half is half of what the level is; the others the level they bring it to.
                const std::string amount = part == 0.5
                                               ? fmt::format("{}relative", format_step_number(level.whole * part))
                                               : format_step_number(level.whole * part);
                rows.emplace_back(fmt::format("{} {} {}", level.said, share, verb),
                                  fmt::format("steps {}({})", level.step, amount));
            }
    EXPECT_EQ(misread_composed(rows), "");
    for (std::string_view clip : {"isko aadha kar do", "is clip ko chauthai karo", "isko aadha second kaato"})
        EXPECT_EQ(reading_of(clip), "writer") << clip;
}

// "zara si kam karo", "isko zara tez karo": "zara" before a change of degree, with or without "sa", is a little of it
// and reads as "thoda" does; before anything else it is courtesy and says nothing.
TEST(RomanisedForms, ALittleSaidWithZaraIsALittleAsThodaIs) {
    constexpr std::string_view things[] = {"music", "gaane ki awaaz", "isko", "teesri clip", "title"};
    constexpr std::string_view changes[] = {"kam karo",    "tez karo",     "slow kar do", "dheere chalao",
                                            "bada kijiye", "chhota kardo", "badhao",      "halka kar dena"};
    constexpr std::string_view littles[] = {"zara", "jara", "zara sa", "zara si", "jara se"};
    std::string missed;
    for (std::string_view thing : things)
        for (std::string_view change : changes) {
            const std::string want = reading_of(fmt::format("{} thoda {}", thing, change));
            if (want == "writer") continue;
            for (std::string_view little : littles)
                if (const std::string request = fmt::format("{} {} {}", thing, little, change);
                    reading_of(request) != want)
                    missed += fmt::format("\n  {} -> {} (want {})", request, reading_of(request), want);
        }
    EXPECT_EQ(missed, "");
    for (std::string_view ask : {"isko hata do", "music band karo", "title laal kar do"})
        EXPECT_EQ(reading_of(fmt::format("zara {}", ask)), reading_of(ask)) << ask;
}

// "saade teen second", "derh second", "dhaayi second", "sawwa do second": Hindi's fractions spelled by their sounds
// (the vowel long or short, the ढ़ as "d", "dh" or "rh", "w" for "v", "ey" for "e") say the same time; "saare" (all)
// stays as it was.
TEST(RomanisedForms, AFractionInAnySpellingIsThatFraction) {
    struct Sounds {
        std::vector<std::string_view> first, middle, last;
        std::string_view count;
        double value;
    };
    const Sounds fractions[] = {{{"sa", "saa"}, {"d", "dh", "rh", "ddh"}, {"e", "ey"}, "teen ", 3.5},
                                {{"de", "dee"}, {"d", "dh", "rh"}, {""}, "", 1.5},
                                {{"dha", "dhaa"}, {"i", "ee", "yi", "ii"}, {""}, "", 2.5},
                                {{"sa"}, {"v", "w", "vv", "ww"}, {"a", "aa"}, "do ", 2.25}};
    constexpr std::string_view units[] = {"second", "sec"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Sounds& f : fractions)
        for (std::string_view first : f.first)
            for (std::string_view middle : f.middle)
                for (std::string_view last : f.last)
                    for (std::string_view unit : units) {
                        const std::string amount = fmt::format("{}{}{} {}{}", first, middle, last, f.count, unit);
                        const std::string at = format_step_number(f.value);
                        rows.emplace_back(fmt::format("{} pe split karo", amount),
                                          fmt::format("steps split_at({})", at));
                        rows.emplace_back(fmt::format("{} par cut kar do", amount),
                                          fmt::format("steps split_at({})", at));
                    }
    EXPECT_EQ(misread_composed(rows), "");
    EXPECT_EQ(reading_of("saare captions hata do"), reading_of("sab captions hata do"));
}

// "music ko 40 pe rakho", "voice over 80 par set kardo": a thing that is only sound set at a bare number is its volume
// set there; a time said of it ("20 second pe rakho") is no level.
TEST(RomanisedForms, ASoundSetAtANumberIsItsVolume) {
    constexpr std::string_view things[] = {"music", "music ko", "gaana", "gaane ko", "voice over ko", "voiceover"};
    constexpr std::pair<std::string_view, std::string_view> levels[] = {
        {"40", "40"}, {"20 percent", "20"}, {"tees", "30"}, {"75%", "75"}};
    constexpr std::string_view marks[] = {" pe", " par", ""};
    constexpr std::string_view verbs[] = {"rakho", "rakh do", "set karo", "set kardo", "rakhiye", "kar do"};
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view thing : things)
        for (const auto& [level, value] : levels)
            for (std::string_view mark : marks)
                for (std::string_view verb : verbs) {
                    // "kar do" says a level only with the number's "pe" or "percent".
                    if (verb == "kar do" && mark.empty() && !level.ends_with('t') && !level.ends_with('%')) continue;
                    rows.emplace_back(fmt::format("{} {}{} {}", thing, level, mark, verb),
                                      fmt::format("steps volume({})", value));
                }
    EXPECT_EQ(misread_composed(rows), "");
    for (std::string_view time : {"music 20 second pe rakho", "music ko 10 sec pe set karo"})
        EXPECT_EQ(reading_of(time).find("volume"), std::string::npos) << time;
}

}  // namespace
}  // namespace chat_romanised_forms_test
}  // namespace core
