// Caption building on a project document read from a fixture, written back by the project writer.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/ops/captions.hpp"

namespace caption_fixture_test {

using namespace core;

std::string read_text(const std::string& name) {
    std::ifstream in(std::string(KORVANE_CORE_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The caption clips of a written document, each as its own pretty text, in document order.
std::vector<std::string> caption_clips_of(const std::string& document) {
    const auto value = json_from_str(document);
    EXPECT_TRUE(value.has_value());
    std::vector<std::string> out;
    for (const auto& [id, clip] : value->as_object().find("clips")->as_object()) {
        if (clip.as_object().find("type")->as_string() == "caption")
            out.push_back(json_to_string(clip, JsonStyle::pretty));
    }
    return out;
}

TEST(CaptionFixture, BuildGivesTheExactCaptionClips) {
    auto project = project_from_json(read_text("captions_project.json"));
    ASSERT_TRUE(project.has_value()) << project.error();
    const ScopedIdSeed seed(30);
    EXPECT_EQ(build_caption_clips(*project, 3, false), 1u);
    const std::string written = project_to_json(*project);
    const std::vector<std::string> got = caption_clips_of(written);
    const std::vector<std::string> want = caption_clips_of(read_text("captions_project.expected.json"));
    EXPECT_EQ(got, want) << written;
}

}  // namespace caption_fixture_test
