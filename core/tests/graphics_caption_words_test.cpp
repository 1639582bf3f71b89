// Caption words as shown: bleeped words masked by the project's setting.
#include <gtest/gtest.h>

#include "core/graphics/caption_words.hpp"
#include "core/project.hpp"

namespace core_graphics_caption_words_cases {

TEST(GraphicsCaptionWords, MaskWordForms) {
    EXPECT_EQ(core::mask_word("damn,", "first"), "d***,");
    EXPECT_EQ(core::mask_word("x", "first"), "*");
    EXPECT_EQ(core::mask_word("it's", "first"), "i*'*");
    EXPECT_EQ(core::mask_word("!!", "first"), "!!");
    EXPECT_EQ(core::mask_word("héé", "first"), "h**");  // one star per character, not per byte
    EXPECT_EQ(core::mask_word("damn", "tag"), "[bleep]");
    EXPECT_EQ(core::mask_word("damn", "none"), "damn");
}

core::Project caption_project(double bleep_start, double bleep_len) {
    core::Project p = core::new_project("t");
    core::CaptionClip cap;
    cap.id = "cap";
    cap.track_id = p.tracks.front().id;
    cap.start = 10.0;
    cap.duration = 3.0;
    cap.words = {{"well", 0.0, 0.4, {}}, {"damn", 1.0, 1.4, {}}};
    p.clips.emplace("cap", core::Clip(cap));
    core::BleepClip b;
    b.id = "b";
    b.track_id = p.tracks.front().id;
    b.start = bleep_start;
    b.duration = bleep_len;
    p.clips.emplace("b", core::Clip(b));
    return p;
}

TEST(GraphicsCaptionWords, HalfTheWordMustBeCovered) {
    // The word "damn" plays 11.0–11.4 s: 0.19 s of bleep leaves it, 0.2 s masks it.
    {
        const core::Project p = caption_project(11.21, 1.0);
        const auto words = core::masked_caption_words(p, *p.clips.at("cap").get_if<core::CaptionClip>());
        EXPECT_EQ(words, (std::vector<std::string>{"well", "damn"}));
    }
    {
        core::Project p = caption_project(11.2, 1.0);
        const core::CaptionClip& cap = *p.clips.at("cap").get_if<core::CaptionClip>();
        EXPECT_EQ(core::masked_caption_words(p, cap), (std::vector<std::string>{"well", "d***"}));
        p.extra.set("bleepMask", core::JsonValue("tag"));
        EXPECT_EQ(core::masked_caption_words(p, cap), (std::vector<std::string>{"well", "[bleep]"}));
        p.extra.set("bleepMask", core::JsonValue("none"));
        EXPECT_EQ(core::masked_caption_words(p, cap), (std::vector<std::string>{"well", "damn"}));
        p.extra.set("bleepMask", core::JsonValue("FIRST"));  // unknown texts read as "first"
        EXPECT_EQ(core::bleep_mask(p), "first");
        p.extra.set("bleepMask", core::JsonValue(3));
        EXPECT_EQ(core::bleep_mask(p), "first");
    }
}

}  // namespace core_graphics_caption_words_cases
