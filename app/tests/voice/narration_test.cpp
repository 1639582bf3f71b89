// The voice drawer's list of narrations: which assets count, their words as stored, and the order of
// the one joined key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vexel/voice/narration.hpp"
#include "core/json.hpp"
#include "core/tests/forms_support.hpp"
#include "core/project.hpp"
#include "app/tests/test_view.hpp"

namespace narration_test {
namespace {

core::Asset voiced(std::string id, std::string name, const char* ai_voice_json) {
    core::Asset a;
    a.id = std::move(id);
    a.name = std::move(name);
    a.kind = core::AssetKind::Audio;
    if (ai_voice_json != nullptr) a.extra.set("aiVoice", forms_support::json(ai_voice_json));
    return a;
}

TEST(Narration, ListsTheStoredWordsInTheOrderOfNameBarText) {
    core::Project p = core::new_project("Voices");
    const std::vector<core::Asset> assets = {
        // Passed over: no record, not an object, no text, text not a string, the key spelt otherwise.
        voiced("n0", "A", nullptr),
        voiced("n1", "A", R"("hello")"),
        voiced("n2", "A", "3"),
        voiced("n3", "A", "[1]"),
        voiced("n4", "A", "null"),
        voiced("n5", "A", R"({"voice":"amy"})"),
        voiced("n6", "A", R"({"text":7})"),
        voiced("n7", "A", R"({"text":null})"),
        voiced("n8", "A", R"({"text":["a"]})"),
        // Listed.
        voiced("k2", "B", R"({"text":"same"})"),
        voiced("k1", "A", R"({"voice":"amy","text":"same"})"),
        voiced("k3", "A2", R"({"text":"same"})"),
        voiced("k5", "A", R"({"text":""})"),
        voiced("k4", "A", R"({"text":" two\nlines | kept "})"),
        voiced("k0", "A", R"({"text":"same"})"),
        voiced("k6", "Pipe|name", R"({"text":"x"})"),
    };
    for (const core::Asset& a : assets) p.assets.emplace(a.id, a);
    core::Asset other_case = voiced("n9", "A", R"({"text":"x"})");
    other_case.extra = core::JsonObject{};
    other_case.extra.set("aivoice", core::JsonValue(core::JsonObject{}));
    p.assets.emplace(other_case.id, other_case);
    const app::TestView v = app::TestView(p);

    // "A|" sorts after "A2|", since "|" is above the digits and letters; equal keys keep id order.
    const std::vector<app::NarrationEntry> expected = {
        {"k3", "same", "A2|same"},  {"k5", "", "A|"},         {"k4", " two\nlines | kept ", "A| two\nlines | kept "},
        {"k0", "same", "A|same"},   {"k1", "same", "A|same"}, {"k2", "same", "B|same"},
        {"k6", "x", "Pipe|name|x"},
    };
    EXPECT_EQ(app::narration_texts(v), expected);
    EXPECT_TRUE(app::narration_texts(app::TestView(core::new_project("Empty"))).empty());
}

}  // namespace
}  // namespace narration_test
