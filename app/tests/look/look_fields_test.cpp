// The list of a clip's look fields holds for what the editor does with them: each quick tool's Reset
// takes off exactly the fields the list gives it, and each part of "Paste look" brings exactly the
// fields the list puts in it. Every field is set on one clip from a sample of its own, so a field
// added to the list without a sample here fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "app/tests/project/document_forms.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "core/bubble.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/transition.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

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

core::JsonValue warm_look() {
    core::ClipLook look;
    look.filter = "warm";
    return look.to_value();
}

// One setting for every field, none of them what a new clip has.
const std::map<std::string_view, Sample>& samples() {
    static const std::map<std::string_view, Sample> all{
        // As the editor writes a look, which a Reset that keeps it writes back alike.
        {"look", {extra("look", warm_look()), nullptr}},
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
        app::TestView v = app::TestView(sample_project());
        selection_of(v).selected_clip = "full";
        app::reset_tool(v, tool);
        const core::MediaClip& after = media_of(project_of(v), "full");
        for (const app::LookField& field : app::look_fields)
            EXPECT_EQ(holds(after, field), field.reset != tool)
                << "the Reset of tool " << int(k) << (holds(after, field) ? " keeps " : " takes off ") << field.key;
    }
}

TEST(LookFields, EachPartOfPasteLookBringsTheFieldsTheListPutsInIt) {
    for (std::size_t part = 0; part < app::paste_look_parts.size(); ++part) {
        app::TestView v = app::TestView(sample_project());
        selection_of(v).selected_clip = "full";
        ASSERT_TRUE(app::copy_look(v));
        selection_of(v).selected_clip = "plain";
        clip_commands_of(v).paste_parts = {};
        clip_commands_of(v).paste_parts[part] = true;
        app::apply_paste_look(v);
        const core::MediaClip& after = media_of(project_of(v), "plain");
        for (const app::LookField& field : app::look_fields)
            EXPECT_EQ(holds(after, field), field.paste == app::paste_look_parts[part].key)
                << "pasting " << app::paste_look_parts[part].key << (holds(after, field) ? " brings " : " leaves ")
                << field.key;
    }
}

// The document's own media clip, written and read apart from the editor's tables: the schema's sample.
const document_forms::Schema& schema() {
    static const document_forms::Schema s = document_forms::load_schema(std::filesystem::path(KORVANE_SOURCE_DIR) /
                                                                        "app/tests/project/document_schema.json");
    return s;
}

// The clip's keys as the editor writes it: the schema's typed keys of a media clip, then its open keys.
std::map<std::string, document_forms::Json> written_keys(const core::Project& p, const std::string& id) {
    const auto doc = document_forms::parse(core::project_to_json(p));
    const document_forms::Json* clip = doc ? doc->find("clips") : nullptr;
    clip = clip ? clip->find(id) : nullptr;
    std::map<std::string, document_forms::Json> keys;
    if (clip == nullptr) {
        ADD_FAILURE() << "the written project has no clip " << id;
        return keys;
    }
    for (const auto& [key, value] : clip->members) keys.emplace(key, value);
    for (const document_forms::KeySpec& spec : schema().records.at("MediaClip").keys)
        keys.try_emplace(spec.key, document_forms::Json::null());  // an optional key left out
    return keys;
}

std::string shown(const document_forms::Json& value) {
    std::string text = document_forms::write(value);
    std::erase_if(text, [](char c) { return c == '\n' || c == ' '; });
    return text;
}

const app::LookField* field_of(std::string_view key) {
    for (const app::LookField& field : app::look_fields)
        if (field.key == key) return &field;
    return nullptr;
}

// Every Reset in the real window's operations, on the schema's sample clip "med1" with every extra field
// of the look set besides: each key of the written clip that the list gives the tool is taken off (an
// extra key gone, a typed member whole back to what the sample's plain clip "med2" has), and every other
// key the document has stays as it was, so a Reset that takes a key the list does not give it, or leaves
// one it does, fails here with the key's name whether or not the list knows the key.
TEST(LookFields, EachResetTakesOffItsFieldsAndKeepsEveryOtherKeyOfTheDocument) {
    auto read = core::project_from_json(document_forms::write(schema().sample));
    ASSERT_TRUE(read.has_value()) << read.error();
    core::Project p = std::move(*read);
    core::MediaClip& m = *p.clips.at("med1").get_if<core::MediaClip>();
    // Its keys go: under keyed lanes the Animate Reset sets the still transform to what shows at the start,
    // which is the motion's own rule and shows no change.
    m.keyframes.reset();
    const core::Transform framing = m.transform;
    for (const auto& [key, sample] : samples())
        if (!m.extra.contains(key) && field_of(key) && field_of(key)->kept == app::LookFieldKept::Extra)
            sample.set(p, m);
    m.transform = framing;  // the sample's own framing
    const auto before = written_keys(p, "med1");
    const auto plain = written_keys(p, "med2");
    std::set<std::uint8_t> look_tools;
    for (const app::LookField& field : app::look_fields)
        if (field.reset) look_tools.insert(static_cast<std::uint8_t>(*field.reset));

    for (std::uint8_t k = 0; k <= static_cast<std::uint8_t>(app::Tool::Effects); ++k) {
        const auto tool = static_cast<app::Tool>(k);
        app::TestView v = app::TestView(p);
        selection_of(v).selected_clip = "med1";
        app::reset_tool(v, tool);
        const auto after = written_keys(project_of(v), "med1");
        for (const auto& [key, was] : before) {
            const auto now = after.find(key);
            const document_forms::Json gone = document_forms::Json::null();
            const document_forms::Json& is = now == after.end() ? gone : now->second;
            const app::LookField* field = field_of(key);
            if (field != nullptr && field->reset == tool) {
                EXPECT_NE(is, was) << "the Reset of tool " << int(k) << " leaves " << key << " " << shown(was);
                if (field->off != app::LookFieldOff::Whole) continue;
                const auto fresh = plain.find(key);
                EXPECT_EQ(is, fresh == plain.end() ? gone : fresh->second)
                    << "the Reset of tool " << int(k) << " leaves part of " << key << ": " << shown(is);
            } else if (field != nullptr || look_tools.contains(k)) {
                EXPECT_EQ(is, was) << "the Reset of tool " << int(k) << " changes " << key << " from " << shown(was)
                                   << " to " << shown(is);
            }
        }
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
