// Requests typed in Hindi's own script, in forms people use that the word tables did not hold: numbers
// said as words, an English word written in two, and a text's words said before what is done with them.
// Every list is written here, apart from the reading's tables.
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/chat.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/hinglish.hpp"
#include "core/chat/length_change.hpp"
#include "core/chat/typed_request.hpp"
#include "core/tests/chat_steps_support.hpp"
#include "base/unicode.hpp"

namespace core {
namespace chat_devanagari_forms_test {
namespace {

std::string read_as(std::string_view request) { return chat_steps_support::steps_read(request); }

using Rows = std::initializer_list<std::pair<std::string_view, std::string_view>>;

std::string misread(Rows rows) {
    std::string missed;
    for (const auto& [request, want] : rows)
        if (const std::string got = read_as(request); got != want)
            missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    return missed;
}

// Hindi has a word of its own for every number to a hundred; said in a request, it is that number
// wherever digits would stand.
TEST(DevanagariForms, NumbersSaidAsWordsAreTheirNumbers) {
    const std::pair<std::string_view, int> numbers[] = {
        {"तीन", 3},    {"पांच", 5},   {"पाँच", 5},  {"सात", 7},     {"बारह", 12}, {"पच्चीस", 25},
        {"चालीस", 40}, {"पचास", 50}, {"साठ", 60}, {"पचहत्तर", 75}, {"अस्सी", 80}, {"नब्बे", 90},
    };
    std::string missed;
    for (const auto& [word, n] : numbers) {
        const std::pair<std::string, std::string> rows[] = {
            {fmt::format("ओपेसिटी {} करो", word), fmt::format("set({}opacity) ", n)},
            {fmt::format("गाने का वॉल्यूम {} कर दो", word), fmt::format("volume({}) ", n)},
            {fmt::format("{} सेकंड पर मार्कर लगाओ", word), fmt::format("marker({}) ", n)},
            {fmt::format("{} से 100 सेकंड तक काट दो", word), fmt::format("cut_range({}-100) ", n)},
        };
        for (const auto& [request, want] : rows)
            if (const std::string got = read_as(request); got != want)
                missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    }
    EXPECT_EQ(missed, "");
}

// An English word written as two Devanagari words reads as the one word.
TEST(DevanagariForms, AnEnglishWordWrittenInTwoIsThatWord) {
    EXPECT_EQ(misread({
                  {"वॉयस ओवर म्यूट करो", "mute() "},
                  {"प्ले हेड पर स्प्लिट करो", "split() "},
                  {"बैक ग्राउंड म्यूज़िक धीमा करो", "volume(50relative) "},
              }),
              "");
}

// A text's words said first, then what is done with them: written on the screen, said aloud, bleeped.
// Words not in quotes are a text only when no word of them is one the readers know.
TEST(DevanagariForms, WordsSaidBeforeTheVerbOfWritingSayingOrBleepingAreItsText) {
    EXPECT_EQ(misread({
                  {"'नमस्ते' लिख दो", "text(नमस्ते) "},
                  {"Hello World लिखिए", "text(Hello World) "},
                  {"\"Big Sale\" लिख दीजिए", "text(Big Sale) "},
                  {"'Thank you' बोलो", "narrate(Thank you) "},
                  {"'धन्यवाद दोस्तों' बोलकर सुनाओ", "narrate(धन्यवाद दोस्तों) "},
                  {"damn को बीप कर दो", "bleep(damn) "},
                  {"'shit' बीप करो", "bleep(shit) "},
                  {"स्क्रीन पर 'Hello' लिखो", "text(Hello) "},
                  {"कैप्शन लिख दो", "(no steps)"},
              }),
              "");
}

// A reading whose steps the grounding takes away (a span from here, a part kept with the rest named) did
// nothing the request asked; it goes to the writer, never to an empty plan.
TEST(DevanagariForms, AReadingTheGroundingLeavesEmptyGoesToTheWriter) {
    std::string empty;
    for (const std::string_view request :
         {"शुरुआत से इधर तक हटा दो", "यहाँ से अंत तक काट दीजिए", "पहले 30 सेकंड रखो बाकी हटा दो", "show the whole video"}) {
        const TypedReading r = read_typed_request(request);
        if (const auto* steps = std::get_if<StepsReading>(&r); steps != nullptr && steps->steps.empty())
            empty += fmt::format("\n  {}", request);
    }
    EXPECT_EQ(empty, "");
}

// Words that are short in Devanagari or written apart from their sounds read as the English they are,
// and the title's words after "पे" are only the words.
TEST(DevanagariForms, ShortOrOtherwiseSpelledEnglishWordsReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"विग्नेट डालो", "set(20vignette relative) "},
                  {"ग्रेन इफेक्ट डालो", "set(20grain relative) "},
                  {"स्नो इफेक्ट लगाओ", "effect(snow) "},
                  {"रेन इफ़ेक्ट डालो", "effect(rain) "},
                  {"विप ट्रांजिशन लगाओ", "transition(whip) "},
                  {"राइट की तरफ़ पैन करो", "movement(pan-right) "},
                  {"पॉडकास्ट मेकर खोलो", "podcast() "},
                  {"ट्रांसक्रिप्ट बनाओ", "captions() "},
                  {"कैप्शन का फॉन्ट बदलो", "caption_style() "},
                  {"हिस हटा दो", "voice_clean() "},
                  {"रंग फीके करो", "set(-20saturation relative) "},
                  {"क्लिप को इधर से काटो", "split() "},
                  {"स्क्रीन पे Hi लिख दो", "text(Hi) "},
                  // The English sh written स.
                  {"कैप्सन डालो", "captions() "},
                  // Hindi's other word for percent.
                  {"आवाज़ 30 फ़ीसदी कर दो", "volume(30) "},
              }),
              "");
}

// Hindi's own orders: a span kept with "रखो" or "रहने दो" (the rest named as taken away only saying so), a
// shape made, "दो" before a thing as two of it, what comes after here, a short made, the chosen clip; and the
// words that name a look or a sound in Devanagari (smoke, lightning, a fisheye, floating, snow falling).
TEST(DevanagariForms, HindisOwnOrdersAndWordsReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"पहले 20 सेकंड रखो", "keep_range(0-20) "},
                  {"सिर्फ आखिरी 12 सेकंड रहने दो", "keep_range(last 12) "},
                  {"4 से 9 सेकंड तक ही रखो", "keep_range(4-9) "},
                  {"20 सेकंड पर रख दो", "(no steps)"},
                  {"एक तारा बनाओ", "shape(star) "},
                  {"तीर बनाओ", "shape(arrow) "},
                  {"एक गोल घेरा बना दो", "shape(circle) "},
                  {"चौकोर कर दो", "format(1:1) "},
                  {"दो कैमरों से पॉडकास्ट बनाओ", "podcast() "},
                  {"यहाँ से आगे का हिस्सा हटा दो", "trim_end() "},
                  {"शॉर्ट बना दो", "make_short() "},
                  {"चुनी हुई क्लिप को उल्टा चलाओ", "reverse() "},
                  {"धुएँ वाला इफेक्ट डालो", "effect(smoke) "},
                  {"बिजली का इफ़ेक्ट लगाओ", "effect(lightning) "},
                  {"फिशआई इफेक्ट लगाओ", "effect(fisheye) "},
                  {"तैरता हुआ मूवमेंट डालो", "movement(float) "},
                  {"बर्फ़ गिरने वाला इफेक्ट डालो", "effect(snow) "},
                  {"कैमरा हिलने वाला इफेक्ट डालो", "effect(camera-shake) "},
                  {"इस जगह मार्क करो", "marker() "},
                  {"साइलेंट पार्ट्स हटा दो", "silences() "},
                  {"वीडियो पर 'Good Morning' लिखो", "text(Good Morning) "},
              }),
              "");
    // A helper after a verb is no half of an English word: the question stays a question.
    EXPECT_TRUE(std::holds_alternative<HelpReading>(read_typed_request("टाइटल कैसे बदलते हैं?")));
}

// The whole video's sound switched off mutes everything, where it muted the chosen clip.
TEST(DevanagariForms, TheWholeVideosSoundSwitchedOffMutesEverything) {
    const ClipReference everything = read_clip_reference("mute everything");
    for (const std::string_view request : {"पूरे वीडियो की आवाज़ बंद कर दो", "पूरी वीडियो की आवाज बंद करो"}) {
        EXPECT_EQ(read_as(request), "mute() ") << request;
        EXPECT_TRUE(read_clip_reference(request) == everything) << request;
    }
}

// A frame's ratio said with "by", 4K written with "के", the polite future of the helper, a plural written on an
// English name, a picture without colour, half a minute, and triple, loud, off and an image in Devanagari.
TEST(DevanagariForms, RatiosSizesPluralsAndPoliteHelpersReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"वीडियो को नौ बाई सोलह करो", "format(9:16) "},
                  {"वीडियो 1 बाय 1 कर दो", "format(1:1) "},
                  {"4के में एक्सपोर्ट करो", "export(4k) "},
                  {"यहाँ split कर दीजिएगा", "split() "},
                  {"क्लिप म्यूट कर दीजिये", "mute() "},
                  {"चैप्टर मार्कर्स जोड़ो", "chapters() "},
                  {"वीडियो को बिना रंग का कर दो", "look(black and white) "},
                  {"वीडियो आधे मिनट का कर दो", "shorten(30) "},
                  {"स्पीड तिगुनी करो", "speed(3relative) "},
                  {"थोड़ा लाउड करो", "volume(125relative) "},
                  {"साउंड ऑफ़ करो", "mute() "},
                  {"मिरर इमेज बनाओ", "flip() "},
              }),
              "");
}

// Up and down, both, a card, energy and magic, brightness and warmth brought, the colloquial "मारो", two parts, a
// zoom inwards or outwards, a slip owned to before an undo, a span's part kept, and a new title's words in quotes
// after its verb; a Hindi participle is no English word by its sounds, and words written on the video without
// quotes are no text.
TEST(DevanagariForms, EverydayVerbsAndParticlesReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"स्पीड अप करो", "speed(2relative) "},
                  {"वॉल्यूम अप कर दो", "volume(150relative) "},
                  {"दोनों क्लिप्स के बीच फेड डालो", "transition(fade) "},
                  {"नंबर कार्ड डालो", "shape(number) "},
                  {"एनर्जी रिंग इफेक्ट डालो", "effect(energy-ring) "},
                  {"मैजिक पार्टिकल्स डालो", "effect(magic-particles) "},
                  {"वीडियो उजला करो", "set(20exposure relative) "},
                  {"वीडियो में गर्माहट लाओ", "set(20warmth relative) "},
                  {"इसे डिलीट मारो", "delete() "},
                  {"क्लिप के दो पार्ट कर दो", "split(half) "},
                  {"गलती हो गई, वापस करो", "undo() "},
                  {"कैमरा अंदर ज़ूम करे", "movement(zoom-in) "},
                  {"धीरे धीरे बाहर ज़ूम करो", "movement(zoom-out) "},
                  {"5 सेकंड से 25 सेकंड तक का हिस्सा रखो", "keep_range(5-25) "},
                  {"टाइटल डालो 'Hello'", "text(Hello) "},
                  {"एक नया टेक्स्ट जोड़ो \"Sale\"", "text(Sale) "},
                  {"हिलता डुलता मूवमेंट डालो", "(no steps)"},
                  {"वीडियो में जो बोला है उसे लिख दो", "(no steps)"},
              }),
              "");
}

// A nukta is written as a letter of its own (U+0958..U+095F), as a dot after its letter, or left out: the three
// spellings of a request read alike, and as a step.
TEST(DevanagariForms, ANuktaWrittenEitherWayOrLeftOutReadsAlike) {
    const std::string_view requests[] = {
        "आख़िर के चार सेकंड काट दो", "ज़ूम इन करो",       "म्यूज़िक की आवाज़ कम करो", "फ़ेड इन लगाओ",
        "फ़िल्टर हटा दो",          "वीडियो तेज़ कर दो", "गाना थोड़ा धीमा करो"};
    const std::pair<std::u32string_view, char32_t> one_letter[] = {
        {U"\u0915\u093C", U'\u0958'}, {U"\u0916\u093C", U'\u0959'}, {U"\u0917\u093C", U'\u095A'},
        {U"\u091C\u093C", U'\u095B'}, {U"\u0921\u093C", U'\u095C'}, {U"\u092B\u093C", U'\u095E'}};
    std::string missed;
    for (const std::string_view request : requests) {
        std::u32string composed = base::decode_utf8(request);
        for (const auto& [pair, letter] : one_letter)
            for (std::size_t at = composed.find(pair); at != std::u32string::npos; at = composed.find(pair))
                composed.replace(at, pair.size(), 1, letter);
        std::u32string bare = base::decode_utf8(request);
        std::erase(bare, U'\u093C');
        std::string as_one, as_none;
        for (char32_t c : composed) base::append_utf8(as_one, c);
        for (char32_t c : bare) base::append_utf8(as_none, c);
        const std::string want = read_as(request);
        if (want == "(no steps)" || read_as(as_one) != want || read_as(as_none) != want)
            missed += fmt::format("\n  {} -> {} / {} / {}", request, want, read_as(as_one), read_as(as_none));
    }
    EXPECT_EQ(missed, "");
    // A Hindi word with its plural ending is the tables' word, not a name of like sounds.
    EXPECT_EQ(read_as("रंगों को कम करो"), read_as("रंग को कम करो"));
    EXPECT_EQ(read_as("वीडियो को नौ बटा सोलह करो"), "format(9:16) ");
}

// After a vowel, "ए" and "ई" are written with the glide or without it ("दाएं", "दायें"; "लिए", "लिये"): both spellings
// of a request read alike, and as a step.
TEST(DevanagariForms, AGlideAfterAVowelWrittenOrLeftOutReadsAlike) {
    const std::string_view requests[] = {"दाएं ज़ूम करो", "बाएं तरफ ज़ूम कर दो", "रील के लिए म्यूज़िक डालो",
                                         "टाइटल वाइप होकर जाए", "दाईं तरफ ज़ूम करो"};
    std::string missed;
    for (const std::string_view request : requests) {
        std::u32string glided;
        for (char32_t c : base::decode_utf8(request)) {
            const bool after_vowel = !glided.empty() && glided.back() >= 0x93E && glided.back() <= 0x94C;
            if (after_vowel && (c == U'\u090F' || c == U'\u0908'))
                glided += c == U'\u090F' ? U"\u092F\u0947" : U"\u092F\u0940";
            else glided += c;
        }
        std::string with_glide;
        for (char32_t c : glided) base::append_utf8(with_glide, c);
        const std::string want = read_as(request);
        if (want == "(no steps)" || with_glide == request || read_as(with_glide) != want)
            missed += fmt::format("\n  {} -> {} / {} -> {}", request, want, with_glide, read_as(with_glide));
    }
    EXPECT_EQ(missed, "");
}

// A setting put up or down ("ऊपर करो", "नीचे करो") is raised or lowered, and a change taken back with nothing named
// is the undo.
TEST(DevanagariForms, ASettingPutUpOrDownAndATakeBackAloneReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"कंट्रास्ट ऊपर करो", "set(20contrast relative) "},
                  {"सैचुरेशन नीचे कर दो", "set(-20saturation relative) "},
                  {"ब्राइटनेस थोड़ी ऊपर करो", "set(10exposure relative) "},
                  {"वापस लो", "undo() "},
              }),
              "");
}

// How a thing is, said before what to do about it ("म्यूजिक बहुत तेज़ है, धीमा करो"), is no change of its own: the
// command's direction holds, either way, in any of the ways the complaint is put.
TEST(DevanagariForms, AComplaintBeforeACommandDoesWhatTheCommandSays) {
    struct Said {
        std::string_view complaint, command, want;
    };
    const Said said[] = {
        {"बहुत तेज़ है,", "धीमा करो", "volume(50relative) "},
        {"बहुत लाउड है", "कम कर दो", "volume(50relative) "},
        {"काफी तेज़ लग रहा है,", "थोड़ा धीमा करो", "volume(75relative) "},
        {"ज़्यादा जोर से बज रहा है।", "कम करो", "volume(50relative) "},
        {"बहुत धीमा है,", "तेज़ करो", "volume(150relative) "},
        {"बहुत हल्का है", "थोड़ा बढ़ाओ", "volume(125relative) "},
    };
    std::string missed;
    for (const std::string_view thing : {"म्यूजिक", "गाना", "बैकग्राउंड म्यूज़िक"})
        for (const auto& [complaint, command, want] : said)
            if (const std::string request = fmt::format("{} {} {}", thing, complaint, command);
                read_as(request) != want)
                missed += fmt::format("\n  {} -> {} (want {})", request, read_as(request), want);
    EXPECT_EQ(missed, "");
    EXPECT_EQ(read_as("ये क्लिप बहुत तेज़ है, धीमा करो"), "speed(0.5relative) ");
    EXPECT_EQ(read_as("वीडियो बहुत चमकीला है, थोड़ा डार्क करो"), "set(-10exposure relative) ");
}

// The normal speed, half transparent, what was just done taken away, every second beat, the sound of all clips
// made even, a voice's track, and reels: made, or what is done for them.
TEST(DevanagariForms, NormalSpeedHalfTransparentUndoBeatsEvenSoundAndReelsReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"स्पीड नॉर्मल करो", "speed(1) "},
                  {"क्लिप की स्पीड सामान्य कर दो", "speed(1) "},
                  {"नॉर्मल स्पीड पर चलाओ", "speed(1) "},
                  {"आधा ट्रांसपेरेंट करो", "set(50opacity) "},
                  {"क्लिप को आधा पारदर्शी कर दो", "set(50opacity) "},
                  {"जो अभी किया वो हटा दो", "undo() "},
                  {"मैंने अभी जो किया उसे वापस लो", "undo() "},
                  {"पिछला बदलाव हटाओ", "undo() "},
                  {"हर दूसरी बीट पर कट करो", "beat_cut(2) "},
                  {"सभी क्लिप्स की आवाज़ बराबर करो", "loudness() "},
                  {"सब क्लिप्स का वॉल्यूम एक जैसा करो", "loudness() "},
                  {"वॉयस ट्रैक छुपाओ", "track(hide) "},
                  {"रील बना दो", "make_short() "},
                  {"इस वीडियो से रील बनाओ", "make_short() "},
                  {"इसे रील बना दो", "format(9:16) "},
                  // Made from this ("इससे", "उससे", "इस क्लिप से"), it is a new short; made fit for reels, the frame.
                  {"इससे एक रील बना दो", "make_short() "},
                  {"उससे टिकटॉक बना दो", "make_short() "},
                  {"इस क्लिप से रील निकालो", "make_short() "},
                  {"रील के लिए वीडियो खड़ा करो", "format(9:16) "},
                  {"रील के लिए म्यूज़िक डालो", "music() "},
                  {"रील्स के लिए एक्सपोर्ट कर दो", "export() "},
                  {"वीडियो को रील्स के लिए वर्टिकल करो", "format(9:16) "},
                  {"मेरी आवाज़ साफ़ करो", "voice_clean() "},
              }),
              "");
}

// A multiple of the size ("डेढ़ गुना बड़ा"), a clause of what a change is for ("ताकि …"), a size to save or take the
// video out at, a sparkle, captions switched on, what belongs to that one, trembling; and an amount of degrees or
// percent after the clip noun names no clip.
TEST(DevanagariForms, MultiplesOfSizePurposesExportSizesAndSwitchesReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"क्लिप को डेढ़ गुना बड़ा करो", "set(150size) "},
                  {"इसे दो गुना बड़ा कर दो", "set(200size) "},
                  {"क्लिप दो गुना छोटी करो", "set(50size) "},
                  {"बैकग्राउंड म्यूज़िक को धीमा करो ताकि आवाज़ सुनाई दे", "volume(50relative) "},
                  {"कैप्शन डालो ताकि सब समझ सकें", "captions() "},
                  {"1080 में सेव करो", "export(1080) "},
                  {"4K में निकालो", "export(4k) "},
                  {"चमक वाला इफ़ेक्ट डालो", "effect(sparkle) "},
                  {"ऑटो कैप्शन चालू करो", "captions() "},
                  {"जो बोला है उसके कैप्शन बना दो", "captions() "},
                  {"कांपता हुआ वीडियो ठीक करो", "steady() "},
              }),
              "");
    for (const std::string_view request : {"क्लिप 90 डिग्री घुमा दो", "क्लिप 50 प्रतिशत तेज़ करो"})
        EXPECT_TRUE(read_clip_reference(request) == read_clip_reference("क्लिप घुमा दो")) << request;
}

// A track's sound made louder or quieter is the sound of what it holds ("म्यूजिक वाली ट्रैक धीमी करो" added a track), a
// voice-over spelled with "य" names it, a cry before the request, a hundred and more said in words, and the helper
// asked of the future.
TEST(DevanagariForms, ATracksSoundCriesHundredsAndTheFuturesHelperReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"म्यूजिक वाली ट्रैक धीमी करो", "volume(50relative) "},
                  {"म्यूज़िक ट्रैक थोड़ा तेज़ कर दो", "volume(125relative) "},
                  {"अरे ये क्लिप हटाओ यार", "delete() "},
                  {"उफ़ म्यूज़िक म्यूट करो", "mute() "},
                  {"साइज़ एक सौ बीस प्रतिशत करो", "set(120size) "},
                  {"वॉल्यूम सौ पचास कर दो", "volume(150) "},
                  {"कोई अच्छा सा गाना डाल दोगे?", "music() "},
              }),
              "");
    const ClipReference music = read_clip_reference("mute the music");
    const ClipReference voice = read_clip_reference("mute the voiceover");
    EXPECT_TRUE(read_clip_reference("म्यूजिक वाली ट्रैक धीमी करो") == music);
    EXPECT_TRUE(read_clip_reference("वॉयसओवर वाली क्लिप हटाओ") == voice);
    EXPECT_TRUE(read_clip_reference("वॉयसओवर म्यूट करो") == voice);
}

// Requests in formal Hindi: a thing silenced, the selected clip, a mirror image, a transition, a still picture (no
// steadying), degrees, the ordinals, the size doubled; and a voice made like a robot's or rid of noise.
TEST(DevanagariForms, FormalHindiAndAVoicesSoundReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"संगीत मौन करें", "mute() "},
                  {"चयनित क्लिप मिटाइए", "delete() "},
                  {"दर्पण छवि बनाइए", "flip() "},
                  {"फीका संक्रमण लगाइए", "transition(fade) "},
                  {"चित्र स्थिर कीजिए", "freeze(2) "},
                  {"वीडियो को स्थिर कीजिए", "steady() "},
                  {"90 अंश घुमाइए", "set(90rotation) "},
                  {"तृतीय क्लिप हटाइए", "delete() "},
                  {"आकार दोगुना कीजिए", "set(200size) "},
                  {"आवाज़ से शोर हटाइए", "voice_clean() "},
              }),
              "");
    EXPECT_TRUE(read_clip_reference("तृतीय क्लिप हटाइए") == read_clip_reference("delete the third clip"));
    for (const std::string_view request : {"आवाज़ रोबोट जैसी कर दो", "आवाज़ को रोबोटिक कर दो"})
        EXPECT_TRUE(std::holds_alternative<ReplyReading>(read_typed_request(request))) << request;
}

// So many seconds from the start or the end ("शुरू से 5 सेकंड") are its first or last seconds, where the first clip's
// start or the last clip's end was trimmed; every clip but one said with "छोड़ कर"; what belongs to this one.
TEST(DevanagariForms, SecondsFromAnEdgeAllButOneAndThisOnesReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"शुरू से 5 सेकंड काट दो", "cut_range(0-5) "},
                  {"आखिर से 5 सेकंड काट दो", "cut_range(last 5) "},
                  {"अंत से 3 सेकंड हटा दो", "cut_range(last 3) "},
                  {"इसके सबटाइटल बनाओ", "captions() "},
              }),
              "");
    for (const std::string_view request : {"पहली क्लिप को छोड़ कर सब म्यूट करो", "पहली क्लिप छोड़ के सब म्यूट करो"})
        EXPECT_TRUE(read_clip_reference(request) == read_clip_reference("mute everything except the first clip"))
            << request;
}

// The title's new words said as what it should be ("टाइटल 'Hello' होना चाहिए") are its words.
TEST(DevanagariForms, TheTitlesWordsSaidAsWhatItShouldBeAreItsWords) {
    for (const std::string_view request : {"टाइटल 'Hello' होना चाहिए", "टाइटल में 'Hello' होना चाहिए",
                                           "टाइटल का टेक्स्ट 'Hello' होना चाहिए", "टाइटल 'Hello' हो जाए",
                                           // Asked politely first.
                                           "कृपया टाइटल को 'Hello' कर दीजिए", "ज़रा टाइटल में 'Hello' लिखो"})
        EXPECT_EQ(title_words_english(request), "change the title to \"Hello\"") << request;
    EXPECT_EQ(title_words_english("टाइटल चाहिए"), std::nullopt);
    // Words that end in "में" before the verb of writing say how it is written, not what.
    EXPECT_EQ(title_words_english("टाइटल हिंदी में लिखो"), std::nullopt);
    EXPECT_EQ(read_as("टाइटल बड़े अक्षरों में लिखो"), "text_style(uppercase) ");
}

// The clip in hand taken away with nothing else said ("इसे हटा दो") is deleted, and a sound put back behind the
// rest ("म्यूज़िक को पीछे कर दो") made quieter.
TEST(DevanagariForms, ThisTakenAwayAndASoundPutBackReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"इसे निकाल दो", "delete() "},
                  {"इस वाले को हटाओ", "delete() "},
                  {"इसे हटा दीजिए", "delete() "},
                  {"म्यूज़िक को थोड़ा पीछे कर दो", "volume(75relative) "},
                  {"गाना पीछे कर दो", "volume(50relative) "},
              }),
              "");
}

// A thing asked to be done with the question word last ("म्यूज़िक म्यूट कर देंगे क्या") is asked for, not a question
// about the video, and so is a thing I want done ("मैं ये क्लिप हटाना चाहता हूँ").
TEST(DevanagariForms, AThingAskedForOrWantedDoneReadsAsItsStep) {
    EXPECT_EQ(misread({
                  {"म्यूज़िक म्यूट कर देंगे क्या", "mute() "},
                  {"कैप्शन डाल दोगे क्या", "captions() "},
                  {"मैं ये क्लिप हटाना चाहता हूँ", "delete() "},
                  {"मैं कैप्शन जोड़ना चाहती हूँ", "captions() "},
                  // Captions shown or made good are restyled, never made anew.
                  {"कैप्शन को अच्छा दिखाओ", "caption_style() "},
                  {"कैप्शन को अच्छा बनाओ", "caption_style() "},
                  // A sound stopped slowly, the slowness said first, is faded out.
                  {"धीरे धीरे गाने की आवाज़ बंद हो", "fade_out() "},
                  // Come in slowly is faded in; read aloud is said.
                  {"टाइटल धीरे धीरे आए", "text_animation(fade) "},
                  {"वीडियो धीरे धीरे आए", "fade_in() "},
                  {"ये लाइन पढ़ो: नमस्ते दोस्तों", "narrate(नमस्ते दोस्तों) "},
                  // A thing wanted in the video is added; a clip repeated with the verb's helper is copied.
                  {"वीडियो में म्यूज़िक चाहिए", "music() "},
                  {"इस क्लिप को एक बार और दोहरा दो", "duplicate() "},
                  // Whether it can be so asks for it.
                  {"क्या टाइटल लाल हो सकता है?", "text_colour(red) "},
                  {"क्या म्यूज़िक धीमा हो सकता है", "volume(50relative) "},
              }),
              "");
}

// The words given to say or write (after a colon, or in quotes) are no sentence of the request: one that ends in
// "है" is still said, where a request of its own that ends so tells how a thing is.
TEST(DevanagariForms, WordsGivenToSayEndingInTheCopulaAreStillSaid) {
    EXPECT_EQ(misread({
                  {"ये बोलो: खाना बन गया है", "narrate(खाना बन गया है) "},
                  {"वॉयस ओवर डालो: आज मौसम अच्छा है", "narrate(आज मौसम अच्छा है) "},
                  {"नैरेशन जोड़ दो: हम तैयार हैं", "narrate(हम तैयार हैं) "},
                  {"म्यूज़िक बहुत तेज़ है", "(no steps)"},
              }),
              "");
}

// The sound's noun with a verb of saying is a voice that says the words; with no such verb it stays the
// loudness.
TEST(DevanagariForms, AVoiceThatSaysWordsIsANarration) {
    EXPECT_EQ(misread({
                  {"एक आवाज़ जोड़ो जो कहे: स्वागत है", "narrate(स्वागत है) "},
                  {"आवाज़ से बोलो: चलो शुरू करें", "narrate(चलो शुरू करें) "},
                  {"एआई आवाज़ में कहो: अलविदा", "narrate(अलविदा) "},
                  {"गाने की आवाज़ कम कर दो", "volume(50relative) "},
                  // A story is no verb of saying, though its stem is.
                  {"मेरे लिए एक कहानी लिखो", "(no steps)"},
              }),
              "");
}

// An adjective before the music that is added says which music (Hindi puts it before its noun); after the music,
// with the do-verb, it changes the music there is.
TEST(DevanagariForms, AnAdjectiveBeforeMusicAddedSaysWhichMusic) {
    EXPECT_EQ(misread({
                  {"हल्का सा गाना जोड़ दो", "music() "},
                  {"धीमा म्यूज़िक लगाओ", "music() "},
                  {"पीछे तेज़ संगीत डालो", "music() "},
                  {"म्यूज़िक धीमा करो", "volume(50relative) "},
              }),
              "");
}

// A clip repeated, or put in once more, is a copy of it.
TEST(DevanagariForms, AClipRepeatedOrPutInOnceMoreIsACopy) {
    EXPECT_EQ(misread({
                  {"तीसरी क्लिप दोहराओ", "duplicate() "},
                  {"इस क्लिप को रिपीट कर दो", "duplicate() "},
                  {"ये वाली क्लिप फिर से डालो", "duplicate() "},
                  {"इसको एक बार और लगाओ", "duplicate() "},
                  {"फिर से करो", "redo() "},
                  // Double is no repeat, though its stem is.
                  {"इस क्लिप को दोहरी स्पीड पर चलाओ", "(no steps)"},
              }),
              "");
}

// What no step does, said in Hindi's words (clips swapped or brought to the front, the video translated, emoji,
// a thumbnail, people taken out of the picture, a voice made to sound like a robot), gets the sentence that says
// so; a face blurred is still a step.
TEST(DevanagariForms, WhatNoStepDoesSaidInHindiIsSaidSo) {
    std::string missed;
    for (std::string_view request :
         {"चौथी और पहली क्लिप की जगह बदलो", "आखिरी क्लिप को सबसे आगे ले आओ", "वीडियो का जर्मन में अनुवाद कर दो",
          "कुछ इमोजी लगा दो", "इसका थंबनेल बना दो", "पीछे खड़े लोगों को हटाओ", "मेरी आवाज़ रोबोट जैसी कर दो"})
        if (!std::holds_alternative<ReplyReading>(read_typed_request(request)))
            missed += fmt::format("\n  {}", request);
    EXPECT_EQ(missed, "");
    EXPECT_EQ(read_as("लोगों के चेहरे ब्लर करो"), "face_blur() ");
}

// A question asked with "बताओ" (tell) or "कौन" (which), or of the timeline, is answered from the project, as one
// asked with "क्या है".
TEST(DevanagariForms, AQuestionAskedWithTellOrWhichIsAboutTheProject) {
    std::string missed;
    for (std::string_view request : {"तीसरी क्लिप की लंबाई बताओ", "गाने का नाम बताइए", "वीडियो की कुल लंबाई बताओ",
                                     "वॉइसओवर कौन सा है", "टाइमलाइन पर क्या क्या है"})
        if (!std::holds_alternative<ContentsReading>(read_typed_request(request)))
            missed += fmt::format("\n  {}", request);
    EXPECT_EQ(missed, "");
}

// Forms whose reading did something else or nothing: an English plural written in Devanagari, a span of plain
// numbers, the words of a song, words written after a colon, a clip made seconds less, the place gone to, all
// around a title, a word of a kind before the music, the sound's noun before mute, a tone's colour, a title's
// letters, one more copy.
TEST(DevanagariForms, PluralsSpansSongWordsAndEverydayFormsReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"इसे यूट्यूब शॉर्ट्स के लिए बना दो", "format(9:16) "},
                  {"क्लिप्स के बीच स्लाइड ट्रांज़िशन जोड़ो", "transition_all(slide) "},
                  {"पहली और दूसरी क्लिप के बीच स्लाइड ट्रांज़िशन जोड़ो", "transition(slide) "},
                  {"ओपेसिटी 20 से 80 तक धीरे धीरे बढ़ाओ", "animate(opacity|20|80) "},
                  {"गाने के बोल बदल दो", "(no steps)"},
                  {"स्क्रीन पर लिखो: शुभ रात्रि", "text(शुभ रात्रि) "},
                  {"तीसरी क्लिप को 2 सेकंड कम कर दो", "trim_end() "},
                  {"फेड 2 सेकंड कम करो", "(no steps)"},
                  {"अगली क्लिप पर जाओ", "select(next) "},
                  {"टाइटल के चारों तरफ़ आउटलाइन लगाओ", "text_style(outline) "},
                  {"धीमा ज़ूम आउट डालो", "movement(zoom-out) "},
                  {"कोई रोमांटिक गाना लगाओ", "music() "},
                  {"इसकी आवाज़ म्यूट करो", "mute() "},
                  {"तीसरी क्लिप को ठंडा रंग दो", "look(cool) "},
                  {"कैप्शन के अक्षर बड़े करो", "set(125text-size relative) "},
                  {"इसकी एक कॉपी और बना दो", "duplicate() "},
                  {"फुल एचडी में एक्सपोर्ट कर दो", "export(1080) "},
                  {"फ़ोन के लिए वीडियो वर्टिकल कर दो", "format(9:16) "},
              }),
              "");
}

// How a title comes in or goes said with the participle of doing it ("करते हुए आए", "होते हुए जाए") or "while
// coming" ("आते समय") is its animation in or out.
TEST(DevanagariForms, ATitleComingInOrGoingWithAParticipleIsItsAnimation) {
    EXPECT_EQ(misread({
                  {"टाइटल फेड करते हुए आए", "text_animation(fade) "},
                  {"टाइटल स्लाइड होते हुए जाए", "text_animation_out(slide) "},
                  {"टाइटल आते समय पॉप हो", "text_animation(pop) "},
              }),
              "");
}

// Two requests joined in Hindi's ways: "उसके बाद" (after that), and the first verb's participle written on it
// ("मिटाकर", "लगाकर"), which a name that ends the same way ("मार्कर") is not.
TEST(DevanagariForms, TwoRequestsJoinedByAfterThatOrAParticipleAreBoth) {
    EXPECT_EQ(misread({
                  {"चौथी क्लिप हटाओ उसके बाद म्यूज़िक डालो", "delete() music() "},
                  {"दूसरी क्लिप को मिटाकर तीसरी को म्यूट करो", "delete() mute() "},
                  {"गाना लगाकर सबटाइटल बनाओ", "music() captions() "},
                  {"आठ सेकंड पर मार्कर लगाओ", "marker(8) "},
              }),
              "");
}

// A quarter or a half said as a word of its own ("चौथाई", "आधा"), or a quarter added to a number or taken from it
// ("सवा", "पौने"), is that amount.
TEST(DevanagariForms, QuartersAndHalvesSaidAsWordsAreTheirAmounts) {
    EXPECT_EQ(misread({
                  {"तीसरी क्लिप को सवा गुना तेज़ करो", "speed(1.25) "},
                  {"सवा दो सेकंड पर काटो", "split_at(2.25) "},
                  {"पौने तीन सेकंड पर काटो", "split_at(2.75) "},
                  {"इसे चौथाई स्पीड पर कर दो", "speed(0.25) "},
                  {"आधा सेकंड पर काटो", "split_at(0.5) "},
                  // A speed said with its postposition.
                  {"वीडियो को धीमी गति में करो", "speed(0.5relative) "},
                  {"दूसरी क्लिप तेज़ स्पीड पर चलाओ", "speed(2relative) "},
              }),
              "");
}

// What was just done, pointed at as the last change or this edit and taken away, is undone; the playhead's place, or
// now's, is here.
TEST(DevanagariForms, TheLastChangeTakenAwayIsUndoneAndThePlayheadsPlaceIsHere) {
    EXPECT_EQ(misread({
                  {"पिछला काम हटा दो", "undo() "},
                  {"ये वाला बदलाव हटा दो", "undo() "},
                  {"आखिरी बदलाव रद्द करो", "undo() "},
                  {"जो अभी किया वो वापस करो", "undo() "},
                  {"वापस पहले वाला कर दो", "undo() "},
                  {"प्लेहेड वाली जगह पर वीडियो काटो", "split() "},
                  {"क्लिप को अभी वाली जगह पर स्प्लिट कीजिए", "split() "},
                  // Brought to a time is moved there; an English name's -ing is the name.
                  {"प्लेहेड दस सेकंड पर ले आओ", "go_to(10) "},
                  {"क्रॉपिंग हटा दीजिए", "remove(crop) "},
              }),
              "");
}

// Hindi fuses "this" with its postposition in Devanagari too ("इसके बाद वाली क्लिप", "इसके पहले की क्लिप"): the clip
// named so is the one after or before the clip in hand, never the first clip.
TEST(DevanagariForms, AClipAfterOrBeforeThisOneIsTheNeighbourOfTheClipInHand) {
    constexpr std::pair<std::string_view, std::string_view> sides[] = {
        {"बाद", "next"}, {"आगे", "next"}, {"पहले", "previous"}, {"पीछे", "previous"}};
    std::string missed;
    for (std::string_view pronoun : {"इसके", "इसकी", "उससे"})
        for (const auto& [side, want] : sides)
            for (std::string_view noun : {"वाली क्लिप", "की क्लिप", "क्लिप"})
                for (std::string_view verb : {"म्यूट करो", "हटाओ", "को धीमा कर दो"}) {
                    const std::string request = fmt::format("{} {} {} {}", pronoun, side, noun, verb);
                    const ClipReference ref = read_clip_reference(request);
                    const std::string steps = read_as(request);
                    if (ref.kind != ClipReference::Kind::Select || ref.select.s != want || steps == "(no steps)")
                        missed += fmt::format("\n  {} -> '{}', {} (want the {} clip)", request,
                                              clip_reference_words(ref), steps, want);
                }
    EXPECT_EQ(missed, "");
    EXPECT_EQ(read_as("इसके बाद वाली क्लिप सिलेक्ट करो"), "select(next) ");
    // A part of the picture named by its place is no clip.
    EXPECT_EQ(read_clip_reference("बीच वाले हिस्से पर ज़ूम करो").kind, ClipReference::Kind::None);
    EXPECT_EQ(read_as("बीच वाले हिस्से पर ज़ूम करो"), "zoom_here(center) ");
}

// A likeness whose thing is what the verb does ("शीशे की तरह उल्टा करो") says only how it is done: the verb is the
// step. A likeness before a bare "make" is the look asked for.
TEST(DevanagariForms, ALikenessOfWhatTheVerbDoesSaysOnlyHowItIsDone) {
    EXPECT_EQ(misread({
                  {"शीशे की तरह उल्टा करो", "flip() "},
                  {"आईने की तरह पलट दो", "flip() "},
                  {"शीशे जैसा उल्टा करो", "flip() "},
                  {"sheeshe ki tarah ulta karo", "flip() "},
                  {"पुरानी फ़िल्म की तरह बना दो", "effect(old-film) "},
                  {"बिजली की तरह तेज़ करो", "speed(2relative) "},
                  // Made to shine like a mirror is no mirror, nor a flip.
                  {"इसे शीशे की तरह चमकाओ", "(no steps)"},
              }),
              "");
}

// Where I find or put a thing, asked in the first person ("कहाँ से डालूं", "कहाँ मिलेंगे"), is a how-to question for
// the help answers, not a question about what the project holds.
TEST(DevanagariForms, WhereIFindOrPutAThingIsAHowToQuestion) {
    for (std::string_view request : {"म्यूज़िक कहाँ से डालूं", "स्टिकर कहाँ मिलेंगे", "टाइटल कहाँ से बदल सकता हूँ"})
        EXPECT_TRUE(std::holds_alternative<HelpReading>(read_typed_request(request))) << request;
    EXPECT_TRUE(std::holds_alternative<ContentsReading>(read_typed_request("टाइटल में क्या लिखा है")));
    // Where one does a thing, in the habitual, is how to do it; from where to where a clip runs is its span.
    EXPECT_TRUE(std::holds_alternative<HelpReading>(read_typed_request("कैप्शन का रंग कहाँ बदलते हैं")));
    EXPECT_TRUE(std::holds_alternative<ContentsReading>(read_typed_request("दूसरी क्लिप कहाँ से कहाँ तक चलती है")));
    EXPECT_TRUE(std::holds_alternative<ContentsReading>(read_typed_request("टाइमलाइन पर कुल कितने क्लिप हैं")));
}

// "बिना X के" says how a thing is: of the thing in hand with a verb that makes or plays it, it is that step, whichever
// word for the sound is typed; before a thing that is added, it is the kind of that thing, which no step adds, so
// the request is the writer's and nothing is added or muted.
TEST(DevanagariForms, WithoutAThingIsTheStepOfTheThingInHandOrTheKindOfTheThingAdded) {
    std::string missed;
    for (const std::string_view sound : {"आवाज़", "आवाज", "साउंड", "ऑडियो"}) {
        for (const std::string_view made :
             {"दूसरी क्लिप बिना {} के चलाओ", "इसे बिना {} के कर दो", "इस क्लिप को बिना {} के दिखाओ"})
            if (const std::string request = fmt::format(fmt::runtime(made), sound); read_as(request) != "mute() ")
                missed += fmt::format("\n  {} -> {} (want mute)", request, read_as(request));
        for (const std::string_view frame : {"के", "वाला", "वाली"})
            for (const std::string_view added :
                 {"गाना डालो", "म्यूज़िक लगा दो", "संगीत जोड़ो", "एक क्लिप ऐड करो", "वीडियो लगाइए", "एक नया ट्रैक डालो"}) {
                const std::string request = fmt::format("बिना {} {} {}", sound, frame, added);
                if (!std::holds_alternative<ModelReading>(read_typed_request(request)))
                    missed += fmt::format("\n  {} -> {} (want the writer)", request, read_as(request));
            }
    }
    EXPECT_EQ(missed, "");
}

// A multiple said as one word ("तिगुनी", "चौगुना", "दुगुनी") or as a number with "गुना" is that many times: said
// before faster it is that speed, of a text's size that share of it.
TEST(DevanagariForms, AMultipleIsThatManyTimesOfTheSpeedOrTheSize) {
    const std::pair<std::string_view, int> multiples[] = {
        {"दुगना", 2},  {"दोगुनी", 2}, {"दुगुनी", 2},    {"तिगुना", 3},   {"तिगुनी", 3},
        {"चौगुना", 4}, {"चौगुनी", 4}, {"तीन गुना", 3}, {"चार गुना", 4}, {"दो गुनी", 2},
    };
    std::string missed;
    for (const auto& [word, n] : multiples) {
        const std::pair<std::string, std::string> rows[] = {
            {fmt::format("दूसरी क्लिप {} तेज़ करो", word), fmt::format("speed({}) ", n)},
            {fmt::format("इसे {} फ़ास्ट कर दो", word), fmt::format("speed({}) ", n)},
            {fmt::format("टाइटल का साइज़ {} करो", word), fmt::format("set({}text-size) ", n * 100)},
        };
        for (const auto& [request, want] : rows)
            if (const std::string got = read_as(request); got != want)
                missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    }
    // The sound made so many times is that share of it, never so many percent.
    for (const std::string_view request : {"गाने की आवाज़ तीन गुना कर दो", "आवाज़ चार गुनी करो"})
        if (const std::string got = read_as(request); got != "volume(300) " && got != "volume(400) ")
            missed += fmt::format("\n  {} -> {}", request, got);
    EXPECT_EQ(missed, "");
}

// Words put in the title with a verb of putting ("टाइटल में 'Hello' डाल दो") are the title's new words, quoted or not;
// a thing the readers know put there (an animation, a transition) is no text.
TEST(DevanagariForms, WordsPutInTheTitleAreItsNewWords) {
    std::string missed;
    for (const std::string_view put : {"डाल दो", "डालो", "लगा दो", "लगाइए", "रख दो", "डालिए"})
        for (const auto& [typed, words] : {std::pair{"\"Best Pasta\"", "Best Pasta"}, std::pair{"'Hello'", "Hello"},
                                           std::pair{"नमस्ते दोस्तों", "नमस्ते दोस्तों"}}) {
            const std::string request = fmt::format("टाइटल में {} {}", typed, put);
            if (const std::string got = read_as(request); got != fmt::format("text(1{}) ", words))
                missed += fmt::format("\n  {} -> {}", request, got);
        }
    for (const std::string_view request : {"टाइटल में एनीमेशन डालो", "टाइटल में ट्रांजिशन लगा दो", "टाइटल में फेड डालो"})
        if (const std::string got = read_as(request); got.starts_with("text("))
            missed += fmt::format("\n  {} -> {}", request, got);
    EXPECT_EQ(missed, "");
}

// A word or a text highlighted ("कैप्शन में शब्द हाइलाइट करो") is no search for the video's highlights, which stay the
// best moments when nothing else is named.
TEST(DevanagariForms, AWordHighlightedIsNoSearchForTheBestMoments) {
    std::string missed;
    for (const std::string_view what : {"कैप्शन में शब्द", "सबटाइटल के शब्द", "टाइटल", "कैप्शन में बोला जा रहा शब्द"})
        for (const std::string_view done : {"हाइलाइट करो", "हाइलाइट कर दीजिए"})
            if (const std::string request = fmt::format("{} {}", what, done); read_as(request) == "best_moments() ")
                missed += fmt::format("\n  {}", request);
    EXPECT_EQ(missed, "");
    EXPECT_EQ(misread({{"हाइलाइट्स बनाओ", "best_moments() "}, {"वीडियो की हाइलाइट्स निकालो", "best_moments() "}}), "");
}

// Times, sides and the do-verb said Hindi's other ways: an ordinal second ("पंद्रहवें सेकंड"), the place of a time ("12
// सेकंड वाली जगह पर"), half a minute with its postposition, so many percent cut from a side (a crop), the sides in their
// other spellings and the do-verb written as one word or spelled with "ये".
TEST(DevanagariForms, TimesSidesAndTheDoVerbSaidOtherWaysReadAsTheirSteps) {
    std::string missed;
    const auto check = [&](const std::string& request, const std::string& want) {
        if (const std::string got = read_as(request); got != want)
            missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    };
    for (const auto& [ordinal, n] : {std::pair{"पाँचवें", 5}, std::pair{"दसवें", 10}, std::pair{"पंद्रहवें", 15},
                                     std::pair{"बीसवें", 20}, std::pair{"पच्चीसवें", 25}}) {
        check(fmt::format("{} सेकंड पर जाओ", ordinal), fmt::format("go_to({}) ", n));
        check(fmt::format("{} सेकंड पर मार्कर लगाओ", ordinal), fmt::format("marker({}) ", n));
    }
    for (const std::string_view place : {"वाली जगह", "वाले पॉइंट", "की जगह"})
        check(fmt::format("12 सेकंड {} पर स्प्लिट करो", place), "split_at(12) ");
    check("आधे मिनट पर काट दो", "split_at(30) ");
    check("आधे मिनट पर मार्कर लगाओ", "marker(30) ");
    for (const auto& [side, edge] :
         {std::pair{"ऊपर", "top"}, std::pair{"नीचे", "bottom"}, std::pair{"बाएँ", "left"}, std::pair{"बायें तरफ", "left"},
          std::pair{"दाईं तरफ", "right"}, std::pair{"दाहिनी ओर", "right"}})
        for (const std::string_view amount : {"20 प्रतिशत", "20%", "बीस प्रतिशत"})
            for (const std::string_view cut : {"काट दो", "हटाओ"})
                check(fmt::format("{} से {} {}", side, amount, cut), fmt::format("set(20crop-{}) ", edge));
    for (const std::string_view side : {"दाहिनी", "दायें", "दाहिने"})
        check(fmt::format("{} तरफ ज़ूम करो", side), "zoom_here(right) ");
    for (const std::string_view done : {"करदो", "करदें", "करिए", "करिये", "कीजिये"})
        check(fmt::format("इस क्लिप को म्यूट {}", done), "mute() ");
    EXPECT_EQ(missed, "");
}

// A thing's sound said not to be wanted or wished away, through the thing's possessive or "in" ("तीसरी क्लिप की आवाज़ नहीं
// चाहिए", "आखिरी क्लिप में कोई आवाज़ न हो"), mutes the thing; a quality of the sound not wanted is no mute.
TEST(DevanagariForms, AThingsSoundNotWantedMutesIt) {
    std::string missed;
    for (const std::string_view thing : {"तीसरी क्लिप की", "आखिरी क्लिप में", "इसकी", "दूसरी क्लिप में कोई", "गाने की"})
        for (const std::string_view frame :
             {"आवाज़ नहीं चाहिए", "आवाज न हो", "आवाज़ नहीं होनी चाहिए", "साउंड नहीं चाहिए", "ऑडियो नहीं चाहिए मुझे"})
            if (const std::string request = fmt::format("{} {}", thing, frame); read_as(request) != "mute() ")
                missed += fmt::format("\n  {} -> {}", request, read_as(request));
    EXPECT_EQ(missed, "");
    EXPECT_NE(read_as("गाने की तेज़ आवाज़ नहीं चाहिए"), "mute() ");
}

// A clip looped, played twice or played again is repeated (a copy after it), wherever Hindi puts the verb; a sound
// looped is no clip copied.
TEST(DevanagariForms, AClipLoopedOrPlayedAgainIsRepeated) {
    EXPECT_EQ(misread({
                  {"दूसरी क्लिप को लूप करो", "duplicate() "},
                  {"इस क्लिप को लूप कर दीजिए", "duplicate() "},
                  {"इस क्लिप को दोबारा चलाओ", "duplicate() "},
                  {"ये क्लिप दो बार दिखाओ", "duplicate() "},
                  {"ये क्लिप दो बार चलनी चाहिए", "duplicate() "},
                  {"इसे दोबारा चलाओ एक बार और", "duplicate() "},
                  {"तीसरी क्लिप एक बार और चलाइए", "duplicate() "},
              }),
              "");
    EXPECT_NE(read_as("म्यूज़िक लूप करो"), "duplicate() ");
}

// What an undo took away, brought back or done again, is a redo; the undo named with it is no step of its own.
TEST(DevanagariForms, WhatWasUndoneBroughtBackIsARedo) {
    EXPECT_EQ(misread({
                  {"जो अनडू किया वो वापस लाओ", "redo() "},
                  {"जो अनडू किया था वो फिर से करो", "redo() "},
                  {"मैंने जो अनडू किया उसे वापस लाइए", "redo() "},
              }),
              "");
}

// What is said (a participle of saying with its "जो", its "है" and its nouns) is the speech: its captions made, or it
// written on the screen with nothing else asked, are the captions; asked to be written some other way it is the
// writer's.
TEST(DevanagariForms, TheWordsSaidWrittenOrCaptionedAreTheCaptions) {
    std::string missed;
    for (const std::string_view said : {"जो बोला गया है उसके", "बोली गई बातों के", "जो बोला जा रहा है उसके"})
        for (const std::string_view made : {"सबटाइटल डालो", "कैप्शन बना दीजिए"})
            if (const std::string request = fmt::format("{} {}", said, made); read_as(request) != "captions() ")
                missed += fmt::format("\n  {} -> {}", request, read_as(request));
    for (const std::string_view request : {"बोले हुए शब्दों को स्क्रीन पर लिखो", "जो बोला जा रहा है वो नीचे लिख दो"})
        if (read_as(request) != "captions() ") missed += fmt::format("\n  {} -> {}", request, read_as(request));
    EXPECT_EQ(missed, "");
    EXPECT_EQ(read_as("जो बोला गया उसे लाल रंग में लिखो"), "(no steps)");
}

// A voice that may say its words ("जो बोले:", "जिसमें बोले"), or a voice made to say them ("बुलवाओ", "कहलवाइए"), is a
// narration of those words.
TEST(DevanagariForms, AVoiceMadeToSayWordsIsANarration) {
    EXPECT_EQ(misread({
                  {"वॉइस ओवर डाल दो जो बोले: खाना बन गया", "narrate(खाना बन गया) "},
                  {"वॉइसओवर डालो जिसमें बोले: चलो खाएं", "narrate(चलो खाएं) "},
                  {"आवाज़ से कहलवाइए: फिर मिलेंगे", "narrate(फिर मिलेंगे) "},
                  {"आवाज़ से बुलवाओ: नमस्ते", "narrate(नमस्ते) "},
              }),
              "");
}

// The title's words asked for as a wish ("मुझे टाइटल में 'X' चाहिए"), as a can-you question or with the words after the
// verb that puts them in the title are its new words; a new title with its words after the verb is still a new text.
TEST(DevanagariForms, TheTitlesWordsAskedForInOtherOrdersAreItsWords) {
    std::string missed;
    for (const std::string_view request :
         {"टाइटल में लिखो 'Dinner Time'", "मुझे टाइटल में 'Dinner Time' चाहिए", "क्या टाइटल को 'Dinner Time' कर सकते हो?",
          "टाइटल को 'Dinner Time' कर सकते हैं", "टाइटल पर लिख दो 'Dinner Time'", "टायटल बदल कर 'Dinner Time' कर दीजिए"})
        if (const std::string got = read_as(request); got != "text(1Dinner Time) ")
            missed += fmt::format("\n  {} -> {}", request, got);
    EXPECT_EQ(missed, "");
    EXPECT_NE(read_as("टाइटल डालो 'Hello'"), "text(1Hello) ");
}

// A thing not needed ("की ज़रूरत नहीं (है)") is a thing not wanted, taken away, and a thing needed is asked for; who
// wants it may be said last ("नहीं चाहिए मुझे"), and the thing pointed at again before the verb that takes it away.
TEST(DevanagariForms, AThingNotNeededIsTakenAwayAndOneNeededIsMade) {
    EXPECT_EQ(misread({
                  {"तीसरी क्लिप की ज़रूरत नहीं है", "delete() "},
                  {"वॉइस ओवर की ज़रूरत नहीं, हटा दो", "delete() "},
                  {"तीसरी क्लिप की ज़रूरत नहीं है, उसे हटाइए", "delete() "},
                  {"सबटाइटल नहीं चाहिए मुझे", "delete() "},
                  {"मुझे कैप्शन की ज़रूरत है", "captions() "},
              }),
              "");
}

// English's "ai" written "ाय" before a consonant ("टायटल") is the word written "ाइ".
TEST(DevanagariForms, TheEnglishAiWrittenWithYaReadsAlike) {
    EXPECT_EQ(misread({
                  {"टायटल का रंग लाल कर दीजिए", "text_colour(red) "},
                  {"टायटल हटा दो", "delete() "},
              }),
              "");
}

// Devanagari digits are digits wherever ASCII ones would stand, a ratio's and a clock time's colon too; the start gone
// to with any verb of going or taking there puts the playhead at the start.
TEST(DevanagariForms, DevanagariDigitsInARatioAndTheStartGoneToReadAsTheirSteps) {
    EXPECT_EQ(misread({
                  {"वीडियो ९:१६ कर दीजिए", "format(9:16) "},
                  {"वीडियो को १:१ कर दो", "format(1:1) "},
                  {"स्पीड १.५ कर दो", "speed(1.5) "},
                  {"शुरुआत पर चलो", "go_to(0) "},
                  {"शुरू में ले जाओ", "go_to(0) "},
                  {"प्लेहेड को शुरू पर ले चलिए", "go_to(0) "},
              }),
              "");
    // A thing taken to the start is no playhead moved.
    EXPECT_NE(read_as("गाने को शुरुआत पर ले जाओ"), "go_to(0) ");
}

// The video sent to a person or emailed, with no site named, is no step either: the chat says so, in Hindi as in
// English; an email address put in the video is still no sending.
TEST(DevanagariForms, AVideoSentToSomeoneOrEmailedIsSaidSo) {
    std::string missed;
    for (std::string_view request : {"मेरे दोस्त को वीडियो भेज दो", "ये वीडियो मेरे दोस्तों को भेज दो", "वीडियो को ईमेल कर दो",
                                     "send this video to my friends", "email the video to my boss"})
        if (!std::holds_alternative<ReplyReading>(read_typed_request(request)))
            missed += fmt::format("\n  {}", request);
    EXPECT_EQ(missed, "");
    EXPECT_FALSE(std::holds_alternative<ReplyReading>(read_typed_request("add my email at the end")));
}

// Hindi's own plural on an English noun ("क्लिपें", "क्लिपों") is the noun, as the English plural ("क्लिप्स") is: a count
// asked of them is a question about the project.
TEST(DevanagariForms, AHindiPluralOnAnEnglishNounIsThatNoun) {
    std::string missed;
    for (std::string_view request : {"कितनी क्लिपें हैं", "टाइमलाइन पर कितनी क्लिपें हैं?", "वीडियो में कितनी क्लिपें हैं"})
        if (!std::holds_alternative<ContentsReading>(read_typed_request(request)))
            missed += fmt::format("\n  {}", request);
    EXPECT_EQ(missed, "");
}

// A clip named by its neighbour ("दूसरी क्लिप के बाद वाली क्लिप") is the clip one place after or before that one,
// as the same clip named by its number is; the neighbour itself is never the one changed.
TEST(DevanagariForms, AClipNamedByItsNeighbourIsTheClipBesideIt) {
    constexpr std::string_view places[] = {"पहली", "दूसरी", "तीसरी", "चौथी"};
    std::string missed;
    for (std::size_t n = 0; n < std::size(places); ++n)
        for (const auto& [side, step] : {std::pair{"के बाद", 1}, std::pair{"से पहले", -1}}) {
            const std::ptrdiff_t beside = static_cast<std::ptrdiff_t>(n) + step;
            if (beside < 0 || beside >= std::ssize(places)) continue;
            const std::string request = fmt::format("{} क्लिप {} वाली क्लिप हटाओ", places[n], side);
            const std::string usual = fmt::format("क्लिप नंबर {} हटाओ", beside + 1);
            if (read_clip_reference(request).select != read_clip_reference(usual).select)
                missed += fmt::format("\n  {} (want as {})", request, usual);
        }
    EXPECT_EQ(missed, "");
}

// What was just done, taken back, is an undo; what an undo took away, done again, is a redo. Anything else asked
// of the clause ("जो किया उसे लाल कर दो") is not read as either.
TEST(DevanagariForms, WhatWasJustDoneTakenBackOrDoneAgainIsAnUndoOrARedo) {
    EXPECT_EQ(misread({
                  {"जो अभी किया उसे पलट दो", "undo() "},
                  {"जो किया उसे वापस करो", "undo() "},
                  {"जो मैंने किया था वो रद्द कर दो", "undo() "},
                  {"जो अनडू किया उसे दोबारा कर दो", "redo() "},
                  {"जो वापस लिया था वो फिर से कर दो", "redo() "},
                  {"जो किया उसे लाल कर दो", "(no steps)"},
              }),
              "");
}

// The speech put into another language, the language of a song changed, or a song's words changed is no step: the
// chat says so; captions made in a language are still the captions' step.
TEST(DevanagariForms, ASpeechPutIntoALanguageOrASongsWordsChangedIsSaidSo) {
    std::string missed;
    for (std::string_view request :
         {"मेरी आवाज़ को अंग्रेज़ी में बदल दो", "गाने की भाषा बदल दो", "वीडियो को हिंदी में डब कर दो", "ऑडियो को अंग्रेज़ी में अनुवाद करो",
          "गाने के बोल बदल दो", "change the lyrics of the song", "translate the audio to english"})
        if (!std::holds_alternative<ReplyReading>(read_typed_request(request)))
            missed += fmt::format("\n  {}", request);
    for (std::string_view request : {"अंग्रेज़ी में सबटाइटल बनाओ", "हिन्दी सबटाइटल बना दीजिए", "english captions please"})
        if (std::holds_alternative<ReplyReading>(read_typed_request(request)))
            missed += fmt::format("\n  {} (a step)", request);
    EXPECT_EQ(missed, "");
}

// The video's start or end said as the edge of the seconds wanted ("शुरू के 15 सेकंड चाहिए") is its first or last
// seconds, kept as "पहले 15 सेकंड चाहिए" keeps them; a clip's start stays that clip's edge.
TEST(DevanagariForms, TheSecondsOfTheVideosStartOrEndWantedAreTheOnesKept) {
    EXPECT_EQ(misread({
                  {"सिर्फ शुरू के पंद्रह सेकंड चाहिए", "keep_range(0-15) "},
                  {"बस आखिर के दस सेकंड चाहिए", "keep_range(last 10) "},
                  {"दूसरी क्लिप के शुरू के 2 सेकंड चाहिए", "trim_start() "},
              }),
              "");
}

// English's "n" before a consonant is written "न" or with the anusvara ("अनडू", "अंडू"): both are the one word.
TEST(DevanagariForms, AnEnglishNBeforeAConsonantWrittenWithTheAnusvaraReadsAlike) {
    EXPECT_EQ(misread({{"अंडू कर दो", "undo() "}, {"अनडू कर दो", "undo() "}}), "");
}

// A request closed by the wish "हो" (let it be so) asks for it to be made so, where the thing is said first too;
// the words a new text is to say ("जिसमें लिखा हो") are still those words.
TEST(DevanagariForms, ARequestClosedByTheWishToBeSoIsMadeSo) {
    EXPECT_EQ(misread({
                  {"क्लिप में धीरे धीरे ज़ूम इन हो", "movement(zoom-in) "},
                  {"धीरे धीरे ज़ूम इन हो", "movement(zoom-in) "},
                  {"एक टेक्स्ट डालो जिसमें लिखा हो 'Taste it'", "text(Taste it) "},
              }),
              "");
}

// A time taken to ("ले जाओ") or gone to, with nothing else said, is the playhead's place, the time said in digits,
// in words or as a part of a minute.
TEST(DevanagariForms, ATimeTakenToIsThePlaceToGo) {
    EXPECT_EQ(misread({
                  {"बीस सेकंड पर ले जाओ", "go_to(20) "},
                  {"आधे मिनट पर ले जाओ", "go_to(30) "},
                  {"आधे मिनट पर जाओ", "go_to(30) "},
                  {"डेढ़ मिनट पर ले जाओ", "go_to(90) "},
              }),
              "");
}

// The same request said in another register reads alike: the helper "give" as "तू" says it ("कर दे"), politely
// ("कर दीजिए", "कर दें") or plainly, and a change wished for as let-it-become ("हो जाए") as one asked for.
TEST(DevanagariForms, TheSameRequestInAnotherRegisterReadsAlike) {
    std::string missed;
    const auto alike = [&](const std::string& request, const std::string& plain) {
        const std::string want = read_as(plain);
        if (const std::string got = read_as(request); got != want || want == "(no steps)")
            missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    };
    for (std::string_view helper : {"दे", "दें", "दीजिए"}) {
        alike(fmt::format("टाइटल को 'Pasta Party' कर {}", helper), "टाइटल को 'Pasta Party' कर दो");
        alike(fmt::format("टाइटल में 'Pasta Party' लिख {}", helper), "टाइटल में 'Pasta Party' लिख दो");
    }
    for (std::string_view change :
         {"दूसरी क्लिप के रंग ठंडे", "तीसरी क्लिप ब्लैक एंड व्हाइट", "क्लिप में धीरे धीरे ज़ूम आउट", "गाने की आवाज़ थोड़ी कम"})
        for (std::string_view become : {"हो जाए", "हो जाएँ", "हो जाये"})
            alike(fmt::format("{} {}", change, become), fmt::format("{} कर दो", change));
    // Words written "on the video", the place said after the verb as Hindi may.
    alike("'Enjoy' लिख दो वीडियो पर", "वीडियो पर 'Enjoy' लिख दो");
    EXPECT_EQ(missed, "");
}

// A softness said before the music noun is the kind of music wished for ("पीछे हल्का सा संगीत बजना चाहिए"): music
// added, or the writer's where nothing asks to add it, never the music there made softer, which Hindi says with the
// softness after the noun ("गाना हल्का कर दो").
TEST(DevanagariForms, ASoftnessSaidBeforeTheMusicIsItsKindNeverTheMusicSoftened) {
    std::string missed;
    for (std::string_view soft : {"हल्का", "हल्की", "धीमा", "धीमी"})
        for (std::string_view noun : {"संगीत", "गाना", "म्यूज़िक"}) {
            for (std::string_view frame : {"पीछे {} सा {} बजना चाहिए", "{} सा {} बजना चाहिए", "पीछे {} {} चाहिए"})
                if (const std::string request = fmt::format(fmt::runtime(frame), soft, noun), got = read_as(request);
                    got != "music() " && got != "(no steps)")
                    missed += fmt::format("\n  {} -> {}", request, got);
            if (const std::string request = fmt::format("एक {} सा {} डाल दो", soft, noun);
                read_as(request) != "music() ")
                missed += fmt::format("\n  {} -> {} (want music() )", request, read_as(request));
            if (const std::string request = fmt::format("{} {} कर दो", noun, soft);
                read_as(request) != "volume(50relative) ")
                missed += fmt::format("\n  {} -> {} (want volume(50relative) )", request, read_as(request));
        }
    EXPECT_EQ(missed, "");
}

// The video a thing is taken from or put in, said after the verb as Hindi may ("गाना निकाल दो वीडियो से"), reads as
// the same request with the video said first.
TEST(DevanagariForms, TheVideoSaidAfterTheVerbIsReadWhereItIsSaidFirst) {
    std::string missed;
    const std::pair<std::string_view, std::string_view> asked[] = {
        {"गाना निकाल दो", "से"}, {"दूसरी क्लिप मिटा दीजिए", "से"}, {"म्यूज़िक चाहिए", "में"},
        {"कैप्शन डाल दो", "में"},   {"संगीत जोड़ दे", "में"},           {"सबटाइटल लगाइए", "पर"}};
    for (const auto& [request, mark] : asked) {
        const std::string want = read_as(fmt::format("वीडियो {} {}", mark, request));
        if (const std::string said = fmt::format("{} वीडियो {}", request, mark), got = read_as(said);
            got != want || want == "(no steps)")
            missed += fmt::format("\n  {} -> {} (want {})", said, got, want);
    }
    EXPECT_EQ(missed, "");
}

// Sent to anyone of one's own ("मेरे भाई को भेज दो"), whoever they are, the video goes beyond the editor all the same; a
// clip sent to a place of the timeline is no sending.
TEST(DevanagariForms, AVideoSentToAnyoneOfOnesOwnIsSaidSo) {
    std::string missed;
    for (std::string_view person : {"मेरे भाई", "मेरी बहन", "मेरी मम्मी", "मेरे पापा", "मेरे टीचर", "मेरी दीदी"})
        for (std::string_view frame : {"इसे {} को भेज दो", "ये वीडियो {} को भेज दीजिए"})
            if (const std::string request = fmt::format(fmt::runtime(frame), person);
                !std::holds_alternative<ReplyReading>(read_typed_request(request)))
                missed += fmt::format("\n  {}", request);
    EXPECT_EQ(missed, "");
    for (std::string_view request : {"मेरी क्लिप को पीछे भेज दो", "send my clip to the back"})
        EXPECT_FALSE(std::holds_alternative<ReplyReading>(read_typed_request(request))) << request;
}

// Words wished written ("लिखा होना चाहिए", "लिखा आना चाहिए") or shown written ("लिखा हुआ दिखाओ") are words to write, as
// the plain verb asks; what is written asked about is still a question.
TEST(DevanagariForms, WordsWishedOrShownWrittenAreWordsToWrite) {
    std::string missed;
    for (std::string_view place : {"स्क्रीन पर", "टाइटल में", "आखिर में", "वीडियो पर"})
        for (std::string_view tail :
             {"लिखा होना चाहिए", "लिखा आना चाहिए", "लिखा हुआ दिखाओ", "लिखा हुआ होना चाहिए", "लिखा दिखे"}) {
            const std::string want = read_as(fmt::format("{} 'Good Food' लिख दो", place));
            if (const std::string request = fmt::format("{} 'Good Food' {}", place, tail), got = read_as(request);
                got != want || want == "(no steps)")
                missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
        }
    EXPECT_EQ(missed, "");
    EXPECT_TRUE(std::holds_alternative<ContentsReading>(read_typed_request("टाइटल में क्या लिखा है?")));
}

// A verb in the polite future ("हटाइएगा", "कर दीजियेगा") or as a causative ("हटवा दो": have it removed) asks what the
// plain request asks.
TEST(DevanagariForms, AVerbInThePoliteFutureOrAsACausativeAsksThePlainRequest) {
    std::string missed;
    const std::pair<std::string_view, std::string_view> forms[] = {
        {"तीसरी क्लिप हटाइएगा", "तीसरी क्लिप हटाइए"},
        {"तीसरी क्लिप हटाइयेगा", "तीसरी क्लिप हटाइए"},
        {"कैप्शन लगाइएगा", "कैप्शन लगाइए"},
        {"गाने को म्यूट कीजिएगा", "गाने को म्यूट कीजिए"},
        {"दूसरी क्लिप को तेज़ कर दीजियेगा", "दूसरी क्लिप को तेज़ कर दीजिए"},
        {"दूसरी क्लिप हटवा दो", "दूसरी क्लिप हटा दो"},
        {"गाना लगवा दो", "गाना लगा दो"},
        {"पहली क्लिप मिटवा दो", "पहली क्लिप मिटा दो"},
        {"कैप्शन लगवाइए", "कैप्शन लगाइए"}};
    for (const auto& [request, plain] : forms) {
        const std::string want = read_as(plain);
        if (const std::string got = read_as(request); got != want || want == "(no steps)")
            missed += fmt::format("\n  {} -> {} (want {})", request, got, want);
    }
    EXPECT_EQ(missed, "");
    // A number that holds the causative's letters is still the number.
    EXPECT_EQ(read_as("तीसरी क्लिप को सवा गुना तेज़ करो"), "speed(1.25) ");
}

// An amount taken from a clip's back ("पीछे से") or front ("आगे से") is taken from its end or its start: the same
// change as said with "के अंत से" / "की शुरुआत से".
TEST(DevanagariForms, AnAmountTakenFromAClipsBackOrFrontIsTakenFromItsEndOrStart) {
    std::string missed;
    for (std::string_view clip : {"दूसरी क्लिप", "आखिरी क्लिप को"})
        for (const auto& [side, plain] : {std::pair{"पीछे से", "के अंत से"}, std::pair{"आगे से", "की शुरुआत से"}})
            for (std::string_view amount : {"२ सेकंड", "डेढ़ सेकंड"})
                for (std::string_view verb : {"ट्रिम कर दो", "काट दीजिए", "trim करो"}) {
                    const std::string request = fmt::format("{} {} {} {}", clip, side, amount, verb);
                    const std::string said_plainly =
                        fmt::format("{} {} {} {}", clip.substr(0, clip.find(" को")), plain, amount, verb);
                    const TypedReading got = read_typed_request(request);
                    if (!std::holds_alternative<LengthChange>(got) || got != read_typed_request(said_plainly))
                        missed += fmt::format("\n  {} -> {}", request, read_as(request));
                }
    EXPECT_EQ(missed, "");
}

// An amount from within a clip's start or end ("की शुरुआत में से") is the amount from its start or end.
TEST(DevanagariForms, AnAmountFromWithinAStartOrEndIsFromIt) {
    std::string missed;
    for (std::string_view part : {"तीसरी क्लिप की शुरुआत", "दूसरी क्लिप के अंत", "इस क्लिप के शुरू", "वीडियो के आखिर"})
        for (std::string_view rest : {"ढाई सेकंड हटा दीजिए", "एक सेकंड काटो"}) {
            const std::string request = fmt::format("{} में से {}", part, rest);
            const TypedReading want = read_typed_request(fmt::format("{} से {}", part, rest));
            if (std::holds_alternative<ModelReading>(want) || read_typed_request(request) != want)
                missed += fmt::format("\n  {} -> {}", request, read_as(request));
        }
    EXPECT_EQ(missed, "");
}

// Captions switched off with the English word inside a Devanagari sentence ("captions off कर दो", "कैप्शन ऑफ़ करो") are
// taken away, never added; switched on they are made.
TEST(DevanagariForms, CaptionsSwitchedOffInEitherScriptAreTakenAway) {
    std::string missed;
    for (std::string_view noun : {"captions", "कैप्शन", "सबटाइटल"})
        for (std::string_view off : {"off", "ऑफ", "ऑफ़"})
            for (std::string_view verb : {"कर दो", "करो", "कर दीजिए"})
                if (const std::string request = fmt::format("{} {} {}", noun, off, verb);
                    read_as(request) != "delete() ")
                    missed += fmt::format("\n  {} -> {}", request, read_as(request));
    EXPECT_EQ(missed, "");
    EXPECT_EQ(read_as("कैप्शन ऑन कर दो"), "captions() ");
}

// A sound is said to "come" where it is heard: a thing's sound that should not come is the thing muted.
TEST(DevanagariForms, AThingsSoundThatShouldNotComeMutesIt) {
    std::string missed;
    for (std::string_view thing : {"दूसरी क्लिप में", "गाने की", "इसकी"})
        for (std::string_view sound : {"आवाज़", "साउंड"})
            for (std::string_view wish : {"नहीं आनी चाहिए", "नहीं आना चाहिए", "न आए"})
                if (const std::string request = fmt::format("{} {} {}", thing, sound, wish);
                    read_as(request) != "mute() ")
                    missed += fmt::format("\n  {} -> {}", request, read_as(request));
    EXPECT_EQ(missed, "");
}

// A clause telling why, said before the ask, leaves the ask as it is said alone: the pronoun of the ask is the thing
// the first clause names, and with no pronoun and no thing of its own the ask is of that thing. A clause that forbids
// or names the ask's object is no reason, and leaves the request to the writer.
TEST(DevanagariForms, AClauseOfWhyBeforeTheAskLeavesTheAsk) {
    struct Case {
        std::string_view thing, reason, ask, plain;
    };
    const Case cases[] = {
        {"तीसरी क्लिप", "में मैं खाँस रहा हूँ", "उसकी आवाज़ बंद कर दो", "तीसरी क्लिप की आवाज़ बंद कर दो"},
        {"दूसरी क्लिप", "बहुत धीमी चल रही है", "उसे तेज़ करो", "दूसरी क्लिप को तेज़ करो"},
        {"आखिरी क्लिप", "बहुत लंबी लगती है", "इसे म्यूट कर दो", "आखिरी क्लिप को म्यूट कर दो"},
        {"गाना", "बहुत ज़ोर से बज रहा है", "थोड़ा कम करो", "गाना थोड़ा कम करो"},
        {"पहली क्लिप", "अचानक शुरू होती है", "उसमें फेड इन डाल दो", "पहली क्लिप में फेड इन डाल दो"},
        {"मैं", "माँ के जन्मदिन का वीडियो बना रहा हूँ", "गाने की आवाज़ कम कर दो", "गाने की आवाज़ कम कर दो"},
        {"अब आखिरी वाला", "भाग", "उसे तेज़ कर दो", "आखिरी वाला भाग को तेज़ कर दो"},
        {"पिछला वाला बदलाव", "अच्छा नहीं लगा", "वापस करो", "पिछला वाला बदलाव वापस करो"},
    };
    std::string missed;
    for (const Case& c : cases) {
        const std::string request = fmt::format("{} {}, {}", c.thing, c.reason, c.ask);
        if (read_as(c.plain) == "(no steps)" || read_as(request) != read_as(c.plain) ||
            !(read_clip_reference(request) == read_clip_reference(c.plain)))
            missed += fmt::format("\n  {} -> {} (want {})", request, read_as(request), read_as(c.plain));
    }
    for (std::string_view request : {"संगीत को फ़ेड मत करो, बस धीमा करो", "वो जो अभी हटाया, वापस ले आओ"})
        if (read_as(request) != "(no steps)") missed += fmt::format("\n  {} -> {}", request, read_as(request));
    EXPECT_EQ(missed, "");
}

// An English word's last short vowel is written "ि" as often as it is left out: both spellings read alike.
TEST(DevanagariForms, ALoanWordsLastShortVowelWrittenOrNotReadsAlike) {
    const std::pair<std::string_view, std::string_view> spellings[] = {
        {"टाइटिल", "टाइटल"}, {"सबटाइटिल", "सबटाइटल"}, {"कलिप", "क्लिप"}};
    std::string missed;
    for (const auto& [sloppy, usual] : spellings)
        for (std::string_view frame : {"{} का रंग लाल कर दो", "{} बड़ा करो", "{} हटा दो"}) {
            const std::string request = fmt::format(fmt::runtime(frame), sloppy);
            const std::string plain = fmt::format(fmt::runtime(frame), usual);
            if (read_as(request) != read_as(plain) || !(read_clip_reference(request) == read_clip_reference(plain)))
                missed += fmt::format("\n  {} -> {} (want {})", request, read_as(request), read_as(plain));
        }
    EXPECT_EQ(missed, "");
}

// Each request read otherwise than the plain one beside it: its steps or the clip it names.
std::string read_otherwise_than(std::initializer_list<std::pair<std::string_view, std::string_view>> rows) {
    std::string missed;
    for (const auto& [request, plain] : rows)
        if (read_as(request) != read_as(plain) || !(read_clip_reference(request) == read_clip_reference(plain)))
            missed += fmt::format("\n  {} -> {} (want {} as {})", request, read_as(request), read_as(plain), plain);
    return missed;
}

// A clip named by the video's edge with "वाली" ("अंत वाली क्लिप") is the clip at that edge; one named by its place
// and "नंबर" ("तीसरे नंबर की क्लिप") is the clip of that place.
TEST(DevanagariForms, AClipNamedByAnEdgeOrANumberedPlaceIsThatClip) {
    EXPECT_EQ(read_otherwise_than({
                  {"अंत वाली क्लिप हटा दो", "आखिरी क्लिप हटा दो"},
                  {"सबसे आखिर वाली क्लिप की आवाज़ बंद करो", "आखिरी क्लिप की आवाज़ बंद करो"},
                  // Not needed, so named.
                  {"आखिर वाली क्लिप की ज़रूरत नहीं", "आखिरी क्लिप हटा दो"},
                  {"अंत वाली क्लिप की ज़रूरत नहीं है", "आखिरी क्लिप हटा दो"},
                  {"शुरुआत वाली क्लिप तेज़ करो", "पहली क्लिप तेज़ करो"},
                  {"तीसरे नंबर की क्लिप में फेड इन डालो", "तीसरी क्लिप में फेड इन डालो"},
                  {"दूसरे नंबर वाली क्लिप को ब्लैक एंड व्हाइट करो", "दूसरी क्लिप को ब्लैक एंड व्हाइट करो"},
              }),
              "");
}

// A clip counted from a place whose clip noun Hindi leaves out ("पहली के बाद वाली क्लिप", "आखिरी वाली से पहले की
// क्लिप") is the clip beside that place, as the one counted from the place's clip is.
TEST(DevanagariForms, AClipCountedFromAPlaceWithItsNounLeftOutIsTheClipBesideIt) {
    constexpr std::string_view places[] = {"पहली", "दूसरी", "तीसरी"};
    constexpr std::string_view frames[] = {"{} {} वाली क्लिप हटाओ", "{} वाली {} की क्लिप हटाओ", "{} {} वाली को हटाओ"};
    std::string missed;
    for (std::size_t n = 0; n < std::size(places); ++n)
        for (const auto& [side, step] : {std::pair{"के बाद", 1}, std::pair{"से पहले", -1}})
            for (std::string_view frame : frames) {
                const std::ptrdiff_t beside = static_cast<std::ptrdiff_t>(n) + step;
                if (beside < 0) continue;
                const std::string request = fmt::format(fmt::runtime(frame), places[n], side);
                const std::string usual = fmt::format("क्लिप नंबर {} हटाओ", beside + 1);
                if (read_as(request) != read_as(usual) ||
                    read_clip_reference(request).select != read_clip_reference(usual).select)
                    missed += fmt::format("\n  {} -> {} (want as {})", request, read_as(request), usual);
            }
    missed += read_otherwise_than({
        {"आखिरी वाली से पहले की क्लिप मिटा दो", "आखिरी से पहले वाली क्लिप मिटा दो"},
        {"आखिरी से पहले वाली को तेज़ कर दो", "आखिरी से पहले वाली क्लिप को तेज़ कर दो"},
    });
    EXPECT_EQ(missed, "");
}

// "पौना" said alone before a unit is three quarters of it, as "पौने" before a count takes a quarter off.
TEST(DevanagariForms, ThreeQuartersOfAUnitSaidAloneIsThatTime) {
    EXPECT_EQ(read_otherwise_than({
                  {"दूसरी क्लिप पौना सेकंड छोटी कर दो", "दूसरी क्लिप 0.75 सेकंड छोटी कर दो"},
                  {"पौना मिनट पर काटो", "45 सेकंड पर काटो"},
              }),
              "");
}

// Whether a thing can be in the video ("क्या वीडियो में सबटाइटल आ सकते हैं?") asks for it, in any number or gender of
// "can"; it is never answered with what the video holds.
TEST(DevanagariForms, WhetherAThingCanBeInTheVideoIsNoQuestionOfWhatItHolds) {
    std::string answered;
    for (std::string_view request : {"क्या वीडियो में सबटाइटल आ सकते हैं?", "क्या इसमें दो गाने आ सकते हैं?",
                                     "kya video mein captions aa sakte hain?", "क्या टाइटल में मेरा नाम आ सकता है?"})
        if (std::holds_alternative<ContentsReading>(read_typed_request(request)))
            answered += fmt::format("\n  {}", request);
    EXPECT_EQ(answered, "");
}

// Whether a thing can be done, asked in the passive ("धीमा किया जा सकता है क्या?"), asks for it to be done, in any
// number or gender of the participle and of "can".
TEST(DevanagariForms, WhetherAThingCanBeDoneAskedInThePassiveAsksForIt) {
    EXPECT_EQ(read_otherwise_than({
                  {"तीसरी क्लिप को धीमा किया जा सकता है क्या?", "तीसरी क्लिप को धीमा कर दो"},
                  {"क्या गाना हटाया जा सकता है?", "गाना हटा दो"},
                  {"क्या दूसरी क्लिप की आवाज़ बढ़ाई जा सकती है?", "दूसरी क्लिप की आवाज़ बढ़ा दो"},
                  {"आखिरी क्लिप को दस सेकंड पर काटा जा सकता है?", "आखिरी क्लिप को दस सेकंड पर काट दो"},
                  {"क्या सबटाइटल लगाए जा सकते हैं", "सबटाइटल लगा दो"},
              }),
              "");
}

// The regional request ("करियो"), the deferred one ("कर देना") and a purpose told with "जिससे" ask as the plain request
// does; so does "more" said twice over ("और ज़्यादा"), and "fade" spelt with ै or joined to its side.
TEST(DevanagariForms, RegionalAndDeferredOrdersAskAsThePlainOrder) {
    EXPECT_EQ(read_otherwise_than({
                  {"तीसरी क्लिप हटाइयो", "तीसरी क्लिप हटाइए"},
                  {"गाना धीमा करियो", "गाना धीमा करिए"},
                  {"टाइटल नीला कर दीजियो", "टाइटल नीला कर दीजिए"},
                  {"टाइटल को 'Good Morning' कर देना", "टाइटल को 'Good Morning' कर दो"},
                  {"आखिरी क्लिप हटा दो जिससे वीडियो छोटा हो जाए", "आखिरी क्लिप हटा दो"},
                  {"कैप्शन बड़े करो जिससे फ़ोन पर पढ़े जा सकें", "कैप्शन बड़े करो"},
                  {"टाइटल और ज़्यादा बड़ा करो", "टाइटल और बड़ा करो"},
                  {"गाने की आवाज़ और ज़्यादा कम करो", "गाने की आवाज़ और कम करो"},
                  {"तीसरी क्लिप में फैड इन डालो", "तीसरी क्लिप में फेड इन डालो"},
                  {"गाने पर फेडआउट लगाओ", "गाने पर फेड आउट लगाओ"},
              }),
              "");
}

// "Both" said after the two things a request names ("पहली और चौथी दोनों क्लिप") names those two, as without it.
TEST(DevanagariForms, BothAfterTwoThingsNamedNamesThoseTwo) {
    EXPECT_EQ(read_otherwise_than({
                  {"पहली और चौथी दोनों क्लिप हटा दो", "पहली और चौथी क्लिप हटा दो"},
                  {"दूसरी और तीसरी दोनों क्लिप्स को म्यूट करो", "दूसरी और तीसरी क्लिप्स को म्यूट करो"},
              }),
              "");
}

// A request in two sentences ("।", or "." before more words) whose first tells of a thing, or only selects it, asks
// the second of that thing, its pronoun standing for it.
TEST(DevanagariForms, ASecondSentenceAsksOfTheThingTheFirstNames) {
    EXPECT_EQ(read_otherwise_than({
                  {"चौथी क्लिप में बहुत शोर है। उसे म्यूट करो।", "चौथी क्लिप को म्यूट करो"},
                  {"टाइटल बहुत छोटा है. इसे बड़ा कर दो", "टाइटल को बड़ा कर दो"},
                  {"पहली क्लिप चुनो। उसे हटा दो", "पहली क्लिप को हटा दो"},
                  {"वॉइसओवर अचानक खत्म होता है। उसमें फेड आउट लगाओ।", "वॉइसओवर में फेड आउट लगाओ"},
              }),
              "");
}

// A wish told by the infinitive and "be", now or in the past ("मुझे गाना हटाना था"), the one for every thing ("हर
// एक"), at least so long ("कम से कम तीन सेकंड"), and a word written in two with a hyphen that the tables know
// whole ("सब-टाइटल"), each read as its plain form; a hyphen between other words parts them ("धीरे-धीरे").
TEST(DevanagariForms, AWishInThePastEveryOneAtLeastAndHyphenedWordsReadAsTheirPlainForm) {
    EXPECT_EQ(read_otherwise_than({
                  {"मुझे आखिरी क्लिप हटानी थी", "आखिरी क्लिप हटा दो"},
                  {"गाने की आवाज़ कम करनी थी", "गाने की आवाज़ कम करो"},
                  {"वीडियो में कैप्शन जोड़ने हैं", "वीडियो में कैप्शन जोड़ दो"},
                  {"हर एक क्लिप को तेज़ करो", "हर क्लिप को तेज़ करो"},
                  {"कम से कम तीन सेकंड का फ़ेड आउट डालो", "तीन सेकंड का फ़ेड आउट डालो"},
                  {"सब-टाइटल नीले कर दो", "सबटाइटल नीले कर दो"},
                  {"सब-टाइटल हटाओ", "सबटाइटल हटाओ"},
                  {"गाना धीरे-धीरे बंद करो", "गाना धीरे धीरे बंद करो"},
              }),
              "");
}

// "इसपे" written as one word is "इस पे"; the sound of "it", no other thing named, is this clip's; who wants the step
// may be said after the wish ("... हटानी थी मुझे").
TEST(DevanagariForms, AJoinedPronounItsSoundAndTheOneWhoWantsItSaidLastReadAsTheirPlainForm) {
    EXPECT_EQ(read_otherwise_than({
                  {"उसपर विंटेज लुक डालो", "उस पर विंटेज लुक डालो"},
                  {"इसपे फ़ेड इन लगा दो", "इस पे फ़ेड इन लगा दो"},
                  {"इसका ऑडियो हटा दो", "इस क्लिप का ऑडियो हटा दो"},
                  {"गाना हटाना था मुझे", "गाना हटा दो"},
              }),
              "");
}

// A thing taken off the timeline is taken away, as one taken out of the video is; "widescreen", an English word the
// format reader knows, reads in Devanagari too.
TEST(DevanagariForms, AThingTakenOffTheTimelineAndAWidescreenFrameReadAsTheirSteps) {
    EXPECT_EQ(read_otherwise_than({
                  {"इसे टाइमलाइन से निकाल दो", "इसे निकाल दो"},
                  {"इसको वीडियो से हटाओ", "इसको हटाओ"},
                  {"गाना टाइमलाइन से हटाओ", "गाना हटाओ"},
                  {"वीडियो वाइडस्क्रीन कीजिए", "वीडियो 16:9 कीजिए"},
              }),
              "");
}

// The frames that put new words on the video, said in Devanagari as they are in Latin letters: at the video's end or
// start ("अंत में ... लिख दो"), a text "with ... written" ("... लिखा हुआ टेक्स्ट डालो"), words in the title's place
// ("शीर्षक की जगह ... लिखो"), and a voice's words after its verb of saying with no colon. "बोलो" with no voice named
// may be "tell me", and a joiner may start a second ask, so neither is read as words said.
TEST(DevanagariForms, NewWordsFramedInDevanagariReadAsTheirLatinFrames) {
    EXPECT_EQ(read_otherwise_than({
                  {"शुरुआत में Hello Friends लिखो", "shuru mein Hello Friends likho"},
                  {"वीडियो के अंत में Bye Bye लिख दो", "end me Bye Bye likh do"},
                  {"आख़िर में See you लिख दीजिए", "end me See you likh do"},
                  {"See you soon लिखा हुआ टेक्स्ट डालो", "See you soon लिख दो"},
                  {"शुरू में Happy Cooking लिखा टेक्स्ट जोड़ो", "shuru mein Happy Cooking likho"},
                  {"शीर्षक की जगह Family Dinner लिखो", "टाइटल बदलकर 'Family Dinner' करो"},
                  {"वॉइस ओवर में कहिए नमस्ते दोस्तों", "वॉइस ओवर में कहिए: नमस्ते दोस्तों"},
                  {"नैरेशन में बोलो आज पास्ता बनेगा", "नैरेशन में बोलो: आज पास्ता बनेगा"},
              }),
              "");
    EXPECT_EQ(read_as("बोलो नमस्ते दोस्तों"), "(no steps)");
    EXPECT_EQ(read_as("वॉइसओवर में बोलो नमस्ते और गाना हटाओ"), "(no steps)");
}

// A thing named in a clause of what was put on, then pointed at ("जो इफ़ेक्ट डाला था उसे हटाओ"), is that thing; a
// change turned back ("बदलाव पलट दो") is the undo, where "इसे पलट दो" still mirrors the clip; once again ("एक बार
// फिर") is again; "यहा" typed without its nasal is here, not "यह"; black and white is that look without its "and".
TEST(DevanagariForms, AThingOfAClauseATurnedBackChangeAndWordsLeftShortReadAsTheirPlainForm) {
    EXPECT_EQ(read_otherwise_than({
                  {"जो इफ़ेक्ट मैंने डाला था उसे हटाओ", "इफ़ेक्ट हटाओ"},
                  {"जो ट्रांज़िशन जोड़ा था वो निकाल दो", "ट्रांज़िशन निकाल दो"},
                  {"जो टाइटल डाला उसको लाल कर दो", "टाइटल को लाल कर दो"},
                  {"पिछला बदलाव पलट दीजिए", "पिछला बदलाव वापस करो"},
                  {"इसे पलट दो", "इसे फ्लिप करो"},
                  {"दूसरी क्लिप एक बार फिर से लगाओ", "दूसरी क्लिप फिर से लगाओ"},
                  {"यहा से काट दीजिए", "यहाँ से काट दीजिए"},
                  {"तीसरी क्लिप ब्लैक व्हाइट कर दो", "तीसरी क्लिप ब्लैक एंड व्हाइट कर दो"},
              }),
              "");
}

// The end said with a fade out, or the start with a fade in, the fade's length between ("गाने के अंत में चार सेकंड का
// फ़ेड आउट"), is that fade; the sound alone taken away ("साउंड निकाल दो") is the clip at hand muted; an old filter or
// look, however said, is the vintage look.
TEST(DevanagariForms, AFadeAtItsOwnEdgeASoundTakenAwayAndAnOldLookReadAsTheirPlainForm) {
    EXPECT_EQ(read_otherwise_than({
                  {"म्यूज़िक के अंत में चार सेकंड का फ़ेड आउट लगाओ", "म्यूज़िक पर चार सेकंड का फ़ेड आउट लगाओ"},
                  {"वॉइसओवर के आखिर में आधे सेकंड का फेड आउट करो", "वॉइसओवर में आधे सेकंड का फेड आउट करो"},
                  // A fade with no way said is the fade of the edge named.
                  {"म्यूज़िक के आखिर में दो सेकंड का फ़ेड दीजिए", "म्यूज़िक पर दो सेकंड का फ़ेड आउट दीजिए"},
                  {"साउंड निकाल दो", "इस क्लिप की आवाज़ बंद करो"},
                  {"ऑडियो हटाइए", "इस क्लिप की आवाज़ बंद करो"},
                  {"तीसरी क्लिप पर पुराना सा फ़िल्टर डालो", "तीसरी क्लिप पर विंटेज फ़िल्टर डालो"},
              }),
              "");
    // The start keeps what it points at (the video's start), so only the step is compared.
    EXPECT_EQ(read_as("शुरुआत में एक सेकंड का फेड इन लगा दीजिए"), "fade_in(1) ");
}

// A look's name put on with its noun left out ("विंटेज लगाओ", "ब्लैक एंड व्हाइट डाल दो") is that look applied, as
// with "लुक"; a name said of another thing ("कूल म्यूज़िक लगाओ") is no look.
TEST(DevanagariForms, ALooksNamePutOnWithoutItsNounIsThatLook) {
    EXPECT_EQ(read_otherwise_than({
                  {"दूसरी क्लिप पर ब्लैक एंड व्हाइट डाल दो", "दूसरी क्लिप पर ब्लैक एंड व्हाइट लुक डाल दो"},
                  {"सब पर वार्म लगाइए", "सब पर वार्म लुक लगाइए"},
                  {"इस क्लिप में सिनेमैटिक डालो", "इस क्लिप में सिनेमैटिक लुक डालो"},
                  {"कूल म्यूज़िक लगाओ", "म्यूज़िक लगाओ"},
              }),
              "");
}

// A clip's number said before the clip ("नंबर 4 वाली क्लिप", written short "नं. 4") names the clip: it was read as the
// step's amount, and the fourth clip went four times as fast where "faster" was asked.
TEST(DevanagariForms, AClipsNumberSaidBeforeItNamesTheClipAndIsNoAmount) {
    EXPECT_EQ(read_otherwise_than({
                  {"नंबर 4 वाली क्लिप तेज़ करो", "चौथी क्लिप तेज़ करो"},
                  {"नं. 3 वाली क्लिप को तेज़ कर दो", "तीसरी क्लिप को तेज़ कर दो"},
                  {"क्लिप नं. 2 म्यूट करो", "दूसरी क्लिप म्यूट करो"},
                  {"number 4 wali clip tez karo", "चौथी क्लिप तेज़ करो"},
              }),
              "");
}

// A thing that slowly comes into sight or starts fades in; one that slowly ends, vanishes or goes dark fades out,
// however the slowness is said. The sound's "धीमे" doubled is that slowness, never a quieter sound, which was the
// reading of "संगीत धीमे धीमे खत्म हो". Shown slowly ("दिखाओ") may ask it played slowly, so it stays unread.
TEST(DevanagariForms, AThingThatSlowlyAppearsOrEndsFades) {
    EXPECT_EQ(read_otherwise_than({
                  {"तीसरी क्लिप धीरे-धीरे दिखे", "तीसरी क्लिप पर फेड इन करो"},
                  {"म्यूज़िक आहिस्ता आहिस्ता शुरू होना चाहिए", "म्यूज़िक को फेड इन करो"},
                  {"चौथी क्लिप धीरे से गायब हो जाए", "चौथी क्लिप को फेड आउट करो"},
                  {"दूसरी क्लिप फ़ेड होकर खत्म हो", "दूसरी क्लिप को फेड आउट करो"},
                  {"संगीत धीमे धीमे खत्म हो", "संगीत को फेड आउट करो"},
                  {"पहली क्लिप धीरे धीरे अंधेरा हो जाए", "पहली क्लिप को फेड आउट करो"},
              }),
              "");
    EXPECT_EQ(read_as("इसे धीरे धीरे दिखाओ"), "(no steps)");
}

// The words a voice says, said between the voice and the verb of saying ("नैरेशन में Hello friends बोलिए") or after
// "a voice that says" with no colon, are said as typed; a text's words after "on which is written" with the relative's
// postposition written apart ("जिस पे लिखा हो") are its words.
TEST(DevanagariForms, AVoicesWordsAndATextsWordsReadWhereverTheyAreSaid) {
    EXPECT_EQ(read_otherwise_than({
                  {"नैरेशन में Hello friends बोलिए", "नैरेशन में बोलिए: Hello friends"},
                  {"वॉयसओवर में 'चलो चलें' कहो", "वॉयसओवर में कहो: चलो चलें"},
                  {"एक आवाज़ जोड़ो जो कहे स्वागत है दोस्तों", "एक आवाज़ जोड़ो जो कहे: स्वागत है दोस्तों"},
                  {"एक टाइटल डालो जिस पे लिखा हो Big Sale", "एक टाइटल डालो जिसमें लिखा हो 'Big Sale'"},
              }),
              "");
}

// Everyday Devanagari forms read as their plain ones: the playhead's place said as "where it is, there"; "बे-" (without)
// of a clip's sound or colour; a change done to a clip, then pointed at; a step called off; "ै" and "ौ" written as "े"
// and "ो"; a clip played again once more or in a row; music "behind" or a tune put in; a sound not heard.
TEST(DevanagariForms, EverydayFormsReadAsTheirPlainOnes) {
    EXPECT_EQ(read_otherwise_than({
                  {"जहाँ प्लेहेड है वहाँ से काटिए", "यहाँ से काटिए"},
                  {"कर्सर जहां है वहीं से काट दो", "यहाँ से काट दो"},
                  {"तीसरी क्लिप बेआवाज़ कर दीजिए", "तीसरी क्लिप म्यूट कर दीजिए"},
                  {"चौथी क्लिप बेरंग करो", "चौथी क्लिप ब्लैक एंड व्हाइट करो"},
                  {"जो मास्क किया था वो हटा दो", "मास्क हटा दो"},
                  {"आखिरी स्टेप कैंसल कर दो", "अनडू करो"},
                  {"चोथी क्लिप तेज़ करो", "चौथी क्लिप तेज़ करो"},
                  {"इसे ब्लैक ऐंड व्हाइट करो", "इसे ब्लैक एंड व्हाइट करो"},
                  {"दूसरी क्लिप लगातार दो बार चलाओ", "दूसरी क्लिप दोबारा चलाओ"},
                  {"तीसरी क्लिप एक बार फिर से चलनी चाहिए", "तीसरी क्लिप दोबारा चलाओ"},
                  {"पीछे कोई धुन लगा दो", "बैकग्राउंड म्यूज़िक लगा दो"},
                  {"एक गाना चाहिए पीछे", "बैकग्राउंड म्यूज़िक लगा दो"},
                  {"म्यूज़िक ठीक से सुनाई नहीं दे रहा", "म्यूज़िक की आवाज़ बढ़ाओ"},
                  // A tune cut to is the beat, and music put back is made quieter.
                  {"धुन पर कट लगाओ", "बीट पर कट लगाओ"},
                  {"म्यूज़िक को पीछे कर दो", "म्यूज़िक धीमा कर दो"},
              }),
              "");
}

// A count said before "बार" (times) counts how often, never which clip: "ये क्लिप एक बार और चलाओ" pointed at the first
// clip, so the clip at hand was not the one repeated.
TEST(DevanagariForms, ACountOfTimesNamesNoClip) {
    EXPECT_EQ(read_otherwise_than({
                  {"ये क्लिप एक बार और चलाओ", "ये क्लिप दोबारा चलाओ"},
                  {"ये क्लिप एक बार फिर से चलनी चाहिए", "ये क्लिप दोबारा चलाओ"},
                  {"is clip ko ek baar aur chalao", "is clip ko dobara chalao"},
                  {"तीसरी क्लिप दो बार चलाओ", "तीसरी क्लिप दोबारा चलाओ"},
              }),
              "");
}

// Noise or filler words taken out of the sound ("आवाज़ में से शोर हटाओ") are what cleaning the sound takes out: the
// sound named is what the step works on anyway, not a part of a thing left unread. A part taken out of a clip stays
// the writer's.
TEST(DevanagariForms, NoiseTakenOutOfTheSoundIsTheSoundCleaned) {
    constexpr std::string_view sounds[] = {"आवाज़", "आवाज", "ऑडियो", "साउंड"};
    constexpr std::string_view taken[] = {"शोर", "नॉइज़", "उम और आह"};
    constexpr std::string_view verbs[] = {"हटाओ", "हटा दीजिए", "निकाल दो"};
    std::string missed;
    for (std::string_view sound : sounds)
        for (std::string_view what : taken)
            for (std::string_view verb : verbs) {
                const std::string request = fmt::format("{} में से {} {}", sound, what, verb);
                const std::string plain = fmt::format("{} {}", what, verb);
                if (const std::string got = read_as(request); got != read_as(plain) || got == "(no steps)")
                    missed += fmt::format("\n  {} -> {} (want {} as {})", request, got, read_as(plain), plain);
            }
    EXPECT_EQ(missed, "");
    EXPECT_EQ(read_as("दूसरी क्लिप में से शोर हटाओ"), "(no steps)");
}

}  // namespace
}  // namespace chat_devanagari_forms_test
}  // namespace core
