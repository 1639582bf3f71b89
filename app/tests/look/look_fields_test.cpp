// The list of a clip's look fields holds for what the editor does with them: each quick tool's Reset
// takes off exactly the fields the list gives it, and each part of "Paste look" brings exactly the
// fields the list puts in it. Every field is set on one clip from a sample of its own, so a field
// added to the list without a sample here fails.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/vexel.hpp"
#include "core/bubble.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/transition.hpp"
#include "core/json.hpp"
#include "core/tests/ops_support.hpp"

namespace look_fields_test {
namespace {

using namespace opstest;
using opstest::media;

struct Sample {
    std::function<void(const core::Project&, core::MediaClip&)> set;
    // Whether the clip holds the sample's setting; for an extra key, that the key is there.
    std::function<bool(const core::MediaClip&)> held;
};

core::JsonValue parsed(std::string_view text) { return core::json_from_str(text).value(); }

std::function<void(const core::Project&, core::MediaClip&)> extra(std::string key, core::JsonValue value) {
    return [key, value](const core::Project&, core::MediaClip& m) { m.extra.insert(key, value); };
}

// One setting for every field, none of them what a new clip has.
const std::map<std::string_view, Sample>& samples() {
    static const std::map<std::string_view, Sample> all{
        {"look", {extra("look", parsed(R"({"filter":"warm","strength":1})")), nullptr}},
        {"lut", {extra("lut", core::JsonValue("/luts/warm.cube")), nullptr}},
        {"curves", {extra("curves", parsed(R"({"master":[[0,0.1],[1,0.9]]})")), nullptr}},
        {"grade", {extra("grade", parsed(R"({"grain":0.4})")), nullptr}},
        {"transform",
         {[](const core::Project&, core::MediaClip& m) {
              m.transform.x = 0.3;
              m.transform.y = 0.6;
          },
          [](const core::MediaClip& m) { return m.transform.x == 0.3 && m.transform.y == 0.6; }}},
        {"fillsFrame",
         {[](const core::Project& p, core::MediaClip& m) {
              m.transform.scale = core::fill_frame_scale(p, m);
              m.extra.insert("fillsFrame", core::JsonValue(true));
          },
          nullptr}},
        {"blurFill", {extra("blurFill", core::JsonValue(true)), nullptr}},
        {"crop",
         {[](const core::Project&, core::MediaClip& m) { m.crop.left = 0.1; },
          [](const core::MediaClip& m) { return m.crop.left == 0.1; }}},
        {"transitionIn",
         {[](const core::Project&, core::MediaClip& m) {
              core::TransitionIn t;
              t.kind = core::TransitionKind::Wipe;
              t.duration = 1.0;
              m.transition_in = t.to_value();
          },
          [](const core::MediaClip& m) {
              if (!m.transition_in) return false;
              const auto t = core::TransitionIn::from_value(*m.transition_in);
              return t && t->kind == core::TransitionKind::Wipe;
          }}},
        {"pictureFadeOut",
         {[](const core::Project&, core::MediaClip& m) { m.picture_fade_out = 1.0; },
          [](const core::MediaClip& m) { return m.picture_fade_out == 1.0; }}},
        {"flipH", {extra("flipH", core::JsonValue(true)), nullptr}},
        {"chromaKey", {extra("chromaKey", core::ChromaKey{}.to_value()), nullptr}},
        {"effect", {extra("effect", parsed(R"({"kind":"vhs"})")), nullptr}},
        {"mask", {extra("mask", core::Mask{}.to_value()), nullptr}},
        {"moreMasks", {extra("moreMasks", core::JsonValue(core::JsonArray{core::Mask{}.to_value()})), nullptr}},
        {"cinematic", {extra("cinematic", core::JsonValue(true)), nullptr}},
        {"steady", {extra("steady", parsed(R"({"zoom":1.2,"strength":1})")), nullptr}},
        {"bubble",
         {[](const core::Project&, core::MediaClip& m) { core::Bubble::store_in_clip(m, core::Bubble{}); }, nullptr}},
        {"blend", {extra("blend", core::JsonValue("screen")), nullptr}},
        {"motionBlur", {extra("motionBlur", core::JsonValue(true)), nullptr}},
        {"shutterAngle", {extra("shutterAngle", core::JsonValue(90.0)), nullptr}},
    };
    return all;
}

bool holds(const core::MediaClip& m, const app::LookField& field) {
    const auto s = samples().find(field.key);
    if (s == samples().end()) return false;  // told where the clip is made
    return s->second.held ? s->second.held(m) : m.extra.find(field.key) != nullptr;
}

// "full" on v1 sets every field of the list; "plain" on v1 and "under" on v2 set none.
core::Project sample_project() {
    core::Project p = empty_project();
    p.tracks = {track("v1"), track("v2")};
    core::Asset a = asset("v", AssetKind::Video, 60.0);
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace("v", a);
    core::MediaClip full = media("full", "v1", 0.0, 4.0);
    for (const app::LookField& field : app::look_fields) {
        const auto sample = samples().find(field.key);
        if (sample == samples().end()) {
            ADD_FAILURE() << "no sample for the look field " << field.key;
            continue;
        }
        sample->second.set(p, full);
    }
    put(p, full);
    put(p, media("plain", "v1", 5.0, 4.0));
    put(p, media("under", "v2", 0.0, 9.0));
    return p;
}

TEST(LookFields, EachResetTakesOffTheFieldsTheListGivesItAndNoOther) {
    for (std::uint8_t k = 0; k <= static_cast<std::uint8_t>(app::Tool::Effects); ++k) {
        const auto tool = static_cast<app::Tool>(k);
        app::Vexel v = app::Vexel::for_tests(sample_project(), {});
        v.selection.selected_clip = "full";
        app::reset_tool(v, tool);
        const core::MediaClip& after = media_of(v.project, "full");
        for (const app::LookField& field : app::look_fields)
            EXPECT_EQ(holds(after, field), field.reset != tool)
                << "the Reset of tool " << int(k) << (holds(after, field) ? " keeps " : " takes off ") << field.key;
    }
}

TEST(LookFields, EachPartOfPasteLookBringsTheFieldsTheListPutsInIt) {
    for (std::size_t part = 0; part < app::paste_look_parts.size(); ++part) {
        app::Vexel v = app::Vexel::for_tests(sample_project(), {});
        v.selection.selected_clip = "full";
        ASSERT_TRUE(app::copy_look(v));
        v.selection.selected_clip = "plain";
        v.clip_commands.paste_parts = {};
        v.clip_commands.paste_parts[part] = true;
        app::apply_paste_look(v);
        const core::MediaClip& after = media_of(v.project, "plain");
        for (const app::LookField& field : app::look_fields)
            EXPECT_EQ(holds(after, field), field.paste == app::paste_look_parts[part].key)
                << "pasting " << app::paste_look_parts[part].key << (holds(after, field) ? " brings " : " leaves ")
                << field.key;
    }
}

// A part misspelt would leave its field out of every paste, which the paste test takes for the list's word.
TEST(LookFields, EveryPartNamedIsOneOfThePasteDialog) {
    for (const app::LookField& field : app::look_fields) {
        if (field.paste.empty()) continue;
        bool found = false;
        for (const app::PasteLookPart& part : app::paste_look_parts) found = found || part.key == field.paste;
        EXPECT_TRUE(found) << field.key << " names the paste part " << field.paste;
    }
}

}  // namespace
}  // namespace look_fields_test
