// Hinglish and Hindi requests read by the rule parser through their English form: times with their
// postpositions and number words, ordinals, verbs, and what a request still can't read.
#include <gtest/gtest.h>

#include "core/chat/hinglish.hpp"
#include "core/chat_rules.hpp"

namespace core {
namespace {

using Steps = std::vector<ChatStep>;

TEST(Hinglish, EnglishFormOfTimesOrdinalsAndVerbs) {
    const std::pair<std::string_view, std::optional<std::string>> rows[] = {
        {"3 second pe split karo", " at 3 seconds split make "},
        {"5 se 10 second tak kaato", " from 5 to 10 seconds cut "},
        {"dhai sec par split kar do", " at 2.5 seconds split make "},
        {"saadhe teen second pe split karo", " at 3.5 seconds split make "},
        {"dusre clip ko black and white karo", " second clip black and white make "},
        {"pehle wale ko mute karo", " first clip mute make "},
        {"end me fade out karo", " at the end fade out make "},
        {"\u0926\u094B \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0938\u094D\u092A\u094D\u0932\u093F\u091F "
         "\u0915\u0930\u094B",
         " at 2 seconds split make "},
        {"\u0969 \u0938\u0947\u0915\u0902\u0921 \u092A\u0947 \u0915\u093E\u091F\u094B", " at 3 seconds cut "},
        // English is read as typed; "me" alone is English ("give me a look").
        {"split at 3 seconds", std::nullopt},
        {"give me a black and white look", std::nullopt},
    };
    for (const auto& [request, english] : rows) EXPECT_EQ(english_form(request), english) << request;
}

TEST(Hinglish, TheRulesReadTheEnglishForm) {
    const std::pair<std::string_view, std::optional<Steps>> rows[] = {
        {"10 sec pe split karo", Steps{{ChatAction::SplitAt, 10.0, ""}}},
        {"2.5 second par cut karo", Steps{{ChatAction::SplitAt, 2.5, ""}}},
        {"20 s pr split kar do", Steps{{ChatAction::SplitAt, 20.0, ""}}},
        {"5 se 10 second tak kaato", Steps{{ChatAction::CutRange, std::nullopt, "5-10"}}},
        {"pehle 5 second kaato", Steps{{ChatAction::CutRange, std::nullopt, "0-5"}}},
        {"teesra clip mute karo", Steps{{ChatAction::Mute, std::nullopt, ""}}},
        {"aakhri clip ko 2x tez karo", Steps{{ChatAction::Speed, 2.0, ""}}},
        {"title ko bada karo", Steps{{ChatAction::Set, 125.0, "text-size relative"}}},
        {"music band karo", Steps{{ChatAction::Mute, std::nullopt, ""}}},
        {"video ko vertical karo", Steps{{ChatAction::Format, std::nullopt, "9:16"}}},
        {"\u092A\u0939\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0915\u094B \u092C\u094D\u0932\u0948\u0915 "
         "\u090F\u0902\u0921 \u0935\u094D\u0939\u093E\u0907\u091F \u0915\u0930\u094B",
         Steps{{ChatAction::Look, std::nullopt, "black and white"}}},
        {"\u092E\u094D\u092F\u0942\u091C\u093F\u0915 \u092C\u0902\u0926 \u0915\u0930\u094B",
         Steps{{ChatAction::Mute, std::nullopt, ""}}},
        // A refusal stays one, and words the tables don't know leave the request to the model.
        {"title mat hatao", std::nullopt},
        {"isko thoda sundar bana do", std::nullopt},
        {"\u0907\u0938\u0947 \u0938\u0941\u0902\u0926\u0930 \u092C\u0928\u093E\u0913", std::nullopt},
    };
    for (const auto& [request, steps] : rows) EXPECT_EQ(chat_rule_parse(request), steps) << request;
    // The grounding reads the English form too: a Hindi delete keeps its step.
    EXPECT_EQ(ground_rule_steps("aakhri clip hatao", {{ChatAction::Delete, std::nullopt, ""}}).size(), 1u);
}

}  // namespace
}  // namespace core
