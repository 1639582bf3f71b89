// Words said beside an ask that change what it is about: the whole video faded at one of its edges, a thing said to
// be kept as it is, and an opinion asked or a moment waited on. The requests are composed from this file's own words
// for the things of the new user's project and the steps of the step language, in the three languages, and carried
// out on that project as the Ask box does.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/tests/assistant/pasta_project.hpp"
#include "core/chat/typed_request.hpp"

namespace chat_said_beside_test {
namespace {

using pasta_project::AskView;
using pasta_project::request_changed;

// The video ends with the end of the fourth piece under the music, and starts with the first piece and the music;
// "everything" at an edge is that edge, never every clip faded on its own.
TEST(ChatSaidBeside, TheWholeVideoFadedAtAnEdgeFadesThatEdge) {
    const std::vector<std::string> whole_en = {"everything", "it all", "the whole thing", "the whole video"};
    const std::vector<std::string> whole_hl = {"sab kuch", "poora video", "sab"};
    const std::vector<std::string> whole_hi = {"सब कुछ", "पूरा वीडियो"};
    std::vector<std::string> requests;
    for (const std::string& w : whole_en) {
        requests.push_back(fmt::format("fade {} out at the end", w));
        requests.push_back(fmt::format("fade out {} at the very end", w));
        requests.push_back(fmt::format("fade {} in at the start", w));
    }
    for (const std::string& w : whole_hl) {
        requests.push_back(fmt::format("end mein {} fade out karo", w));
        requests.push_back(fmt::format("shuru mein {} fade in kar do", w));
    }
    for (const std::string& w : whole_hi) requests.push_back(fmt::format("आखिर में {} फेड आउट करो", w));
    std::string failures;
    for (const std::string& request : requests) {
        AskView f;
        const std::string got = request_changed(f, request);
        const bool at_end = request.find("out") != std::string::npos || request.find("आउट") != std::string::npos;
        if (got != (at_end ? "m1 p4 " : "m1 p1 ")) failures += fmt::format("\n  {} -> {}", request, got);
    }
    EXPECT_EQ(failures, "");
    // Every clip named as such is each clip's own fade.
    AskView f;
    EXPECT_EQ(request_changed(f, "fade out every clip"), "p1 p2 p3 p4 ");
}

// A thing kept as it is, said after the ask, is left alone and nothing is put on ("leave the music" adds none): each
// ask changes what it changes said alone, and the project keeps as many clips, whichever way the thing kept is said.
TEST(ChatSaidBeside, AThingKeptBesideAnAskIsLeftAsItIs) {
    const std::vector<std::string> asks = {"mute the voiceover", "fade the voiceover in", "turn the music down",
                                           "speed up clip 3",    "delete clip 2",         "make the title red"};
    const std::vector<std::string> kept = {"the music", "the captions", "clip 4", "the voiceover", "the title"};
    const std::vector<std::string> frames = {"{} and leave {}", "{}, keep {}", "{} but leave {} alone",
                                             "{} and keep {} as it is", "{}, leave {} the same"};
    const auto outcome = [](const std::string& request) {
        AskView f;
        const std::string changed = request_changed(f, request);
        return fmt::format("{}({} clips)", changed, project_of(f.v).clips.size());
    };
    std::string failures;
    int composed = 0;
    for (const std::string& ask : asks) {
        const std::string alone = outcome(ask);
        ASSERT_EQ(alone.find("nothing"), std::string::npos) << ask << " -> " << alone;
        for (const std::string& thing : kept) {
            if (ask.find(thing.substr(4)) != std::string::npos) continue;
            for (const std::string& frame : frames) {
                const std::string request = fmt::format(fmt::runtime(frame), ask, thing);
                ++composed;
                if (const std::string got = outcome(request); got != alone)
                    failures += fmt::format("\n  {} -> {} (want {})", request, got, alone);
            }
        }
    }
    EXPECT_EQ(failures, "");
    EXPECT_GT(composed, 100);
}

// An opinion asked of a step, or a step put off until a moment told by what happens then, is no step now.
TEST(ChatSaidBeside, AnOpinionOrAMomentWaitedOnAsksNoStep) {
    const std::vector<std::string> heads = {
        "do you think i should {}",        "do you think we should {}",      "is it a good idea to {}",
        "would it be better to {}",        "when clip 2 ends, {}",           "once the title is gone, {}",
        "as soon as the music starts, {}", "until the voiceover is done, {}"};
    const std::vector<std::string> steps = {"mute the music",           "speed up clip 2",
                                            "delete the last clip",     "fade out the voiceover",
                                            "make the captions yellow", "split clip 3"};
    for (const std::string& head : heads)
        for (const std::string& step : steps) {
            const std::string request = fmt::format(fmt::runtime(head), step);
            EXPECT_FALSE(std::holds_alternative<core::StepsReading>(core::read_typed_request(request))) << request;
        }
    // The step alone is read.
    for (const std::string step : {"mute the music", "speed up clip 2"})
        EXPECT_TRUE(std::holds_alternative<core::StepsReading>(core::read_typed_request(step))) << step;
}

// A neighbour told with "just" ("clip 3 se theek pehle wali", "ठीक बाद वाली") is that neighbour: the word says nothing
// of which one it is, and the step changes the clip next to the one named.
TEST(ChatSaidBeside, ANeighbourToldWithJustIsThatNeighbour) {
    const std::vector<std::string> ordinals_hi = {"पहली", "दूसरी", "तीसरी", "चौथी"};
    std::string failures;
    for (int n = 1; n <= 4; ++n)
        for (const bool before : {true, false}) {
            const int neighbour = before ? n - 1 : n + 1;
            if (neighbour < 1 || neighbour > 4) continue;
            const std::string want = fmt::format("p{} ", neighbour);
            const std::string place_hl = before ? "se theek pehle" : "ke theek baad";
            const std::string place_hi = before ? "से ठीक पहले" : "के ठीक बाद";
            for (const std::string& request :
                 {fmt::format("clip {} {} wali clip mute karo", n, place_hl),
                  fmt::format("clip {} {} wali clip ko fast kar do", n, place_hl),
                  fmt::format("{} क्लिप {} वाली क्लिप म्यूट करो", ordinals_hi[n - 1], place_hi),
                  fmt::format("{} क्लिप {} वाली क्लिप तेज़ चलाओ", ordinals_hi[n - 1], place_hi)}) {
                AskView f;
                if (const std::string got = request_changed(f, request); got != want)
                    failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
            }
        }
    EXPECT_EQ(failures, "");
}

// "clip 3 ki jagah clip 2 fast karo", "तीसरी की जगह दूसरी क्लिप तेज़ करो": the thing named before "ki jagah" (in place
// of) or "ke bajaye" is the one not meant; the step changes the one after it, never the one not meant.
TEST(ChatSaidBeside, AThingNamedInPlaceOfAnotherIsTheOneChanged) {
    const std::vector<std::string> ordinals_hl = {"pehli", "doosri", "teesri", "chauthi"};
    const std::vector<std::string> ordinals_hi = {"पहली", "दूसरी", "तीसरी", "चौथी"};
    std::string failures;
    for (int not_meant = 1; not_meant <= 4; ++not_meant)
        for (int meant = 1; meant <= 4; ++meant) {
            if (meant == not_meant) continue;
            const std::string want = fmt::format("p{} ", meant);
            for (const std::string& request :
                 {fmt::format("clip {} ki jagah clip {} mute karo", not_meant, meant),
                  fmt::format("clip {} ke bajaye clip {} fast karo", not_meant, meant),
                  fmt::format("{} clip ki jagah {} clip ko slow kar do", ordinals_hl[not_meant - 1],
                              ordinals_hl[meant - 1]),
                  fmt::format("{} की जगह {} क्लिप म्यूट करो", ordinals_hi[not_meant - 1], ordinals_hi[meant - 1]),
                  fmt::format("{} क्लिप के बजाय {} क्लिप तेज़ करो", ordinals_hi[not_meant - 1], ordinals_hi[meant - 1])}) {
                AskView f;
                if (const std::string got = request_changed(f, request); got != want)
                    failures += fmt::format("\n  {} -> {} (want {})", request, got, want);
            }
        }
    for (const std::string& request :
         {std::string("music ki jagah voiceover mute karo"), std::string("म्यूज़िक की जगह वॉइसओवर म्यूट करो")}) {
        AskView f;
        if (const std::string got = request_changed(f, request); got != "v1 ")
            failures += fmt::format("\n  {} -> {} (want v1)", request, got);
    }
    EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace chat_said_beside_test
