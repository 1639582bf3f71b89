// The chat model filters of the person's AI account and the clip start lookup of the clip tools.
#include <gtest/gtest.h>

#include "app/shell/chat_models.hpp"
#include "core/ops/add_clips.hpp"

namespace shell_chat_models_test {
namespace {

// Checks model names against two filters, walks a JSON model list with a cursor and looks up clip
// starts by id. The cursor gives one accepted id per call and passes over entries it cannot use,
// so a bad entry does not end the walk; an empty result does. The clip lookup also takes one id
// per call, and the loop around it gathers the hits.
TEST(ChatModels, FiltersKeepOnlyChatModels) {
    // A name must start with gpt- in lower case and hold none of the words for other uses, such as
    // tts or realtime. The prefix alone passes; gpt without its dash does not.
    const std::pair<const char*, bool> openai[] = {
        {"gpt-x", true},
        {"gpt-", true},
        {"gpt-4o", true},
        {"gpt-x-audio", false},
        {"gpt-x-tts", false},
        {"gpt-image-x", false},
        {"gpt-x-instruct", false},
        {"gpt-4o-realtime", false},
        {"gpt-4o-transcribe", false},
        {"gpt-4o-search-preview", false},
        {"GPT-x", false},
        {"x-gpt-", false},
        {"gpt", false},
        {"", false},
    };
    for (const auto& [name, want] : openai) EXPECT_EQ(app::is_openai_chat_model(name), want) << name;
    // Here the prefix has no dash, so plain gemini passes. gemini-x-delivery is turned down
    // although no whole word in it names another use; delivery does contain the letters live.
    const std::pair<const char*, bool> gemini[] = {
        {"gemini", true},           {"gemini-x", true},  {"gemini-2.5-pro", true},     {"gemini-x-embedding", false},
        {"gemini-x-vision", false}, {"Gemini-x", false}, {"gemini-x-delivery", false}, {"gemini-tts", false},
        {"gemin", false},
    };
    for (const auto& [name, want] : gemini) EXPECT_EQ(app::is_gemini_chat_model(name), want) << name;
}

TEST(ChatModels, TheOpenAiListYieldsItsChatModelsInOrder) {
    const auto names_of = [](std::string_view json) {
        auto doc = core::json_from_str(json);
        EXPECT_TRUE(doc) << json;
        app::ModelListCursor cursor = app::openai_model_cursor(*doc);
        std::vector<std::string> out;
        while (auto n = app::next_openai_chat_model(cursor)) out.push_back(*n);
        return out;
    };
    // Two of six entries survive: 7 is no object, 3 is no text, one has no id and gpt-b-tts fails
    // the filter. The list's own order is kept, with gpt-b ahead of gpt-a.
    EXPECT_EQ(names_of(R"({"data":[{"id":"gpt-b"},7,{"id":3},{"name":"gpt-c"},{"id":"gpt-b-tts"},{"id":"gpt-a"}]})"),
              (std::vector<std::string>{"gpt-b", "gpt-a"}));
    // Only an array under data is read. An object there, another key or a bare array gives an
    // empty list and no error.
    EXPECT_TRUE(names_of(R"({"data":{"id":"gpt-a"}})").empty());
    EXPECT_TRUE(names_of(R"({"models":[{"id":"gpt-a"}]})").empty());
    EXPECT_TRUE(names_of(R"([{"id":"gpt-a"}])").empty());
}

TEST(ChatModels, ClipStartsOfAListOfIds) {
    core::Project p = core::new_project("Trip");
    core::Asset a;
    a.id = "pic";
    a.name = "pic.png";
    a.kind = core::AssetKind::Image;
    a.width = 100;
    a.height = 100;
    a.src = "local:pic.png";
    p.assets.emplace(a.id, a);
    ASSERT_TRUE(core::add_asset_clip(p, "pic", std::nullopt, std::nullopt));
    ASSERT_TRUE(core::add_asset_clip(p, "pic", std::nullopt, std::nullopt));
    std::vector<std::pair<std::string, double>> clips;
    // The test does not choose the clip ids, so it reads them back from the project.
    for (const auto& [id, clip] : p.clips) clips.emplace_back(id, clip.start());
    ASSERT_EQ(clips.size(), 2u);
    // Out of order, with one unknown id and one repeated. Each hit carries the index it was asked
    // with, so the unknown id at 1 leaves a gap and the results hold 0, 2 and 3.
    const std::vector<std::string> ids = {clips[1].first, "gone", clips[0].first, clips[1].first};
    std::vector<app::ClipStart> found;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (auto s = app::clip_start_for_id(p, i, ids[i])) found.push_back(*s);
    EXPECT_EQ(found, (std::vector<app::ClipStart>{{clips[1].second, 0, clips[1].first},
                                                  {clips[0].second, 2, clips[0].first},
                                                  {clips[1].second, 3, clips[1].first}}));
    // With equal starts the comparison above could not tell the two clips' times apart.
    EXPECT_NE(clips[0].second, clips[1].second);
}

}  // namespace
}  // namespace shell_chat_models_test
