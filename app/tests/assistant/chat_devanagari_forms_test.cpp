// Requests typed in Hindi's own script whose thing is known only from the project (which clip "my voice" or "the
// rest of the clip" is), typed into the Ask box of a new user's project: each changes the clip it means and
// nothing else. Every list is written here, apart from the reading's tables.
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/view/open_project.hpp"

namespace chat_devanagari_forms_app_test {
namespace {

// The person's own voice ("मेरी आवाज़", "अपनी आवाज़") is the voice laid over the video, not the piece in hand.
TEST(DevanagariFormsOnAProject, MyVoiceIsTheVoiceOver) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view whose : {"मेरी आवाज़", "मेरी आवाज", "अपनी आवाज़", "हमारी आवाज़"})
        for (std::string_view done : {"तेज़ करो", "धीमी कर दो", "थोड़ी बढ़ा दो", "कम करो", "लाउड कर दीजिए", "को ज़ोर से करो",
                                      "में फेड इन करो", "धीरे-धीरे बंद करो"})
            rows.emplace_back(fmt::format("{} {}", whose, done), "v1 ");
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// The rest of a clip from here ("क्लिप का बाकी हिस्सा यहाँ से") is what comes after the playhead in the clip in
// hand, its start part up to here what comes before it: that clip is shortened, never deleted.
TEST(DevanagariFormsOnAProject, TheRestOfTheClipFromHereIsCutOffTheClipInHand) {
    for (const std::string_view request :
         {"क्लिप का बाकी हिस्सा यहाँ से हटा दो", "क्लिप का बाक़ी हिस्सा यहां से हटा दो", "यहाँ से क्लिप का बाकी हिस्सा काट दो",
          "क्लिप का बाकी भाग यहाँ से डिलीट करो", "क्लिप का शुरू वाला हिस्सा यहाँ तक हटा दो"}) {
        pasta_project::AskView f;
        EXPECT_EQ(pasta_project::request_changed(f, request), "p1 ") << request;
        ASSERT_TRUE(project_of(f.v).clips.contains("p1")) << request;
        EXPECT_NEAR(project_of(f.v).clips.at("p1").duration(), request.find("शुरू") == std::string_view::npos ? 5.0 : 3.0,
                    1e-6)
            << request;
    }
}

// Everything behind ("पीछे का सब") is the background of the clip in hand, not every clip.
TEST(DevanagariFormsOnAProject, EverythingBehindIsTheBackgroundOfTheClipInHand) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::string_view behind : {"पीछे का सब", "पीछे का सारा", "पीछे की सब चीज़ें"})
        for (std::string_view done : {"धुंधला कर दो", "ब्लर करो", "धुंधला कर दीजिए"})
            rows.emplace_back(fmt::format("{} {}", behind, done), "p1 ");
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// The part of the clip named by where it lies ("पहला हिस्सा", "आखिरी हिस्सा", "बाद वाला हिस्सा"), up to or from here or
// the playhead, is that part of the clip in hand: the clip is shortened at that edge, never deleted.
TEST(DevanagariFormsOnAProject, APartNamedByWhereItLiesIsCutOffThatEdgeOfTheClipInHand) {
    std::string missed;
    for (const auto& [part, place, left] :
         {std::tuple{"पहला हिस्सा", "तक", 3.0}, std::tuple{"शुरू का हिस्सा", "तक", 3.0},
          std::tuple{"शुरू वाला भाग", "तक", 3.0}, std::tuple{"आखिरी हिस्सा", "से", 5.0},
          std::tuple{"बाद वाला हिस्सा", "से", 5.0}, std::tuple{"अंत वाला हिस्सा", "से", 5.0}})
        for (const std::string_view here : {"यहाँ", "प्लेहेड"})
            for (const std::string_view done : {"हटा दें", "काट दो"}) {
                const std::string request = fmt::format("इस क्लिप का {} {} {} {}", part, here, place, done);
                pasta_project::AskView f;
                const std::string changed = pasta_project::request_changed(f, request);
                const bool kept = project_of(f.v).clips.contains("p1");
                if (changed != "p1 " || !kept || std::abs(project_of(f.v).clips.at("p1").duration() - left) > 1e-6)
                    missed += fmt::format("\n  {} -> {}{}", request, changed, kept ? "" : "(deleted)");
            }
    EXPECT_EQ(missed, "");
}

// A thing said not to be wanted ("सबटाइटल नहीं चाहिए", "म्यूज़िक नहीं चाहिए, हटा दो"), alone or before a verb of taking
// away, is that thing taken away; a step not wanted ("म्यूट नहीं चाहिए") takes nothing away.
TEST(DevanagariFormsOnAProject, AThingNotWantedIsTakenAway) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [thing, ids] : {std::pair{"सबटाइटल", "k1 k2 k3 k4 "}, std::pair{"म्यूज़िक", "m1 "},
                                     std::pair{"तीसरी क्लिप", "p3 "}, std::pair{"मुझे वॉइसओवर", "v1 "}})
        for (const std::string_view unwanted : {"नहीं चाहिए", "नहीं चाहिए, हटा दो", "नहीं चाहिए, निकाल दीजिए"})
            rows.emplace_back(fmt::format("{} {}", thing, unwanted), ids);
    std::string missed = pasta_project::rows_changed_otherwise(rows);
    for (const std::string_view refused : {"म्यूट नहीं चाहिए", "मुझे ये नहीं चाहिए"}) {
        pasta_project::AskView f;
        if (const std::string changed = pasta_project::request_changed(f, refused); !changed.starts_with("nothing"))
            missed += fmt::format("\n  {} -> {}", refused, changed);
    }
    EXPECT_EQ(missed, "");
}

// A place past the last clip said as a Hindi ordinal, in any ending of its agreement and before any step's words, says
// how many clips there are and changes nothing: never "Did you mean", never the place's number taken for an amount.
TEST(DevanagariFormsOnAProject, AnOrdinalPastTheLastClipSaysHowManyThereAre) {
    std::vector<std::string> ordinals = {"छठी", "छठा", "छठे"};
    for (const std::string_view stem : {"पाँच", "पांच", "छठ", "सात", "आठ", "नौ", "दस"})
        for (const std::string_view ending : {"वीं", "वें", "वाँ"}) ordinals.push_back(fmt::format("{}{}", stem, ending));
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& place : ordinals)
        for (const std::string_view ask : {"{} क्लिप हटाओ", "{} क्लिप को म्यूट कर दो", "{} क्लिप का वॉल्यूम कम करो",
                                           "{} क्लिप की स्पीड बढ़ा दीजिए", "{} क्लिप उल्टी चलाओ"})
            rows.emplace_back(fmt::vformat(ask, fmt::make_format_args(place)), "nothing: There are only 4 clips.");
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

// A word of degree takes "सा" in its agreement ("थोड़ी सी", "ज़रा से", "हल्की सी"): the particle leaves the amount
// and the step as the word alone says them.
TEST(DevanagariFormsOnAProject, ADegreesSofteningParticleLeavesTheStepAsTheWordAlone) {
    std::vector<std::pair<std::string, std::string>> rows;
    const auto add = [&](std::string_view degree, std::string_view ask, const char* ids) {
        for (const std::string_view particle : {"", " सा", " सी", " से"}) {
            const std::string said = fmt::format("{}{}", degree, particle);
            rows.emplace_back(fmt::vformat(ask, fmt::make_format_args(said)), ids);
        }
    };
    for (const std::string_view degree : {"थोड़ी", "थोड़ा", "थोड़े", "थोडी", "ज़रा", "जरा"})
        for (const auto& [ask, ids] :
             {std::pair{"म्यूज़िक की आवाज़ {} कम करो", "m1 "}, std::pair{"इसकी स्पीड {} बढ़ाओ", "p1 "},
              std::pair{"तीसरी क्लिप {} धीमी कर दो", "p3 "}, std::pair{"टाइटल {} बड़ा कीजिए", "t1 "}})
            add(degree, ask, ids);
    // "हल्का" (light) says a degree of a sound.
    for (const std::string_view degree : {"हल्की", "हल्का"}) add(degree, "म्यूज़िक की आवाज़ {} कम करो", "m1 ");
    EXPECT_EQ(pasta_project::rows_changed_otherwise(rows), "");
}

}  // namespace
}  // namespace chat_devanagari_forms_app_test
