// The clip appearance commands on headless views: one table of cases per command group, the written
// forms checked as JSON text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/appearance_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/ids.hpp"
#include "core/json.hpp"
#include "core/motion/keyframes.hpp"
#include "core/tests/ops_support.hpp"
#include "media/compose/clip_look.hpp"
#include "media/preview/recording_files.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/tests/probes.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace appearance_test {
namespace {

using namespace opstest;
using opstest::media;

// Malformed text is reported as a non-fatal failure that prints the text, and the caller gets a
// default value, so the rest of the case still runs. Stored values, project setup and expected
// texts all pass through here, so a typo in an expected literal shows up as its own failure and
// not just as a mismatch.
core::JsonValue parse(std::string_view text) {
    auto v = core::json_from_str(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : core::JsonValue();
}

// A two-second caption with one word spoken from 0 to 1. The style is left untouched, so it counts
// as unstyled until a command writes one. Cases that check "unstyled" for captions rely on that.
core::CaptionClip caption(std::string id, std::string track, double start) {
    core::CaptionClip c;
    c.id = std::move(id);
    c.track_id = std::move(track);
    c.start = start;
    c.duration = 2.0;
    c.words = {{"hi", 0.0, 1.0, {}}};
    return c;
}

// Duration is fixed at one second; the caller chooses the start and supplies the whole style as
// JSON. The style replaces whatever the text helper set, so a graphic carries exactly the keys
// written at the call.
core::TextClip graphic(std::string id, std::string track, double start, std::string_view style) {
    core::TextClip t = text(std::move(id), std::move(track), start, 1.0);
    t.style = parse(style);
    return t;
}

// Titles and two graphics on a text track, captions on an open and a locked track, pictures on the main,
// overlay and locked tracks, a sound on an audio track. Pictures are 1920x1080, the frame tall 9:16.
core::Project base_project() {
    core::Project p = empty_project();
    // The third argument marks the locked tracks, "capl" and "lk". Cases reach a locked caption
    // through "c2" and a locked picture through "locked", so moving either clip to another track
    // would quietly empty the lock checks of meaning.
    p.tracks = {track("t1", TrackKind::Text),         track("cap", TrackKind::Text),
                track("capl", TrackKind::Text, true), track("ov", TrackKind::Video),
                track("lk", TrackKind::Video, true),  track("main", TrackKind::Video),
                track("a1", TrackKind::Audio)};
    // The size must be set on the asset before it is stored, because the rotation and framing
    // cases depend on a 16:9 picture in a 9:16 frame. Media clips made without an asset id use
    // this asset, which is why tests can change its source path to affect "pic".
    core::Asset v = asset("v", AssetKind::Video, 20.0);
    v.width = 1920;
    v.height = 1080;
    p.assets.emplace("v", v);
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 10.0));
    // Each of the three pictures lasts 4 seconds, which is where the fade limit of 2.0 in the
    // slider cases comes from: half of 4.
    put(p, media("pic", "main", 0.0, 4.0));
    put(p, media("pic2", "ov", 0.0, 4.0));
    put(p, media("locked", "lk", 0.0, 4.0));
    put(p, media("song", "a1", 0.0, 4.0, "snd"));
    // The asset id "gone" is not in the project, so nothing says what kind of media this is. The
    // look cases use it to show that such a clip is passed over. It starts at 5, after "pic" has
    // ended at 4 on the same track.
    put(p, media("orphan", "main", 5.0, 2.0, "gone"));
    put(p, text("title", "t1", 0.0, 1.0));
    put(p, text("title2", "t1", 1.0, 1.0));
    // The two graphics differ on purpose: g1 has its outline on and g2 off, so a toggle that
    // copied one value to both would be caught. Likewise g1 names a font and g2 does not, and g2's
    // size of 0.3 is already above the 0.2 cap of the text tool.
    put(p, graphic("g1", "t1", 2.0, R"({"graphic": {}, "outline": true, "font": "orbitron"})"));
    put(p, graphic("g2", "t1", 3.0, R"({"graphic": {}, "outline": false, "size": 0.3})"));
    put(p, caption("c1", "cap", 0.0));
    put(p, caption("c2", "capl", 2.0));
    return p;
}

// One row of a table. The act is required; setup and check may be null and are then skipped. An
// act may hold expectations of its own between commands, for states that a later command in the
// same act overwrites.
struct Case {
    const char* name;
    // Runs on the bare project before a view exists, so what it changes leaves no undo entry and
    // is part of the starting state.
    std::function<void(core::Project&)> setup;
    std::vector<std::string> selected;  // the first is the primary
    std::function<void(app::Vexel&)> act;
    // An exact count, not a minimum. Commands that are refused or change nothing must add no
    // entry, so an act of four calls with two refused expects 2.
    std::size_t entries;  // undo entries after the act
    std::function<void(const app::Vexel&)> check;
};

// The whole selection state is reset first, so nothing from an earlier selection remains when an
// act selects a second time. The early return for an empty list is needed because front() and
// begin() + 1 are not valid on an empty vector.
void select(app::Vexel& v, const std::vector<std::string>& ids) {
    selection_of(v) = {};
    if (ids.empty()) return;
    selection_of(v).selected_clip = ids.front();
    selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
}

// Every row gets its own id seed, project and view, so rows can be reordered or removed without
// affecting each other. The trace adds the row's name to any failure, including one raised inside
// a shared helper.
void run_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ScopedIdSeed seed(7);
        core::Project p = base_project();
        if (c.setup) c.setup(p);
        // The project is moved into the view only after setup has finished. From here on, changes
        // made through commands count towards the history that is compared below.
        app::TestView v = app::TestView(std::move(p));
        select(v, c.selected);
        c.act(v);
        // The count is compared before the check runs, and the failure is non-fatal, so a wrong
        // count and a wrong result are both reported for the same row.
        EXPECT_EQ(history_of(v).undo.size(), c.entries);
        if (c.check) c.check(v);
    }
}

const core::Clip& clip(const app::Vexel& v, const std::string& id) { return project_of(v).clips.at(id); }
// The mutable overload is for setup, where the project is still a plain value; the const one above
// reads the clip out of a view once commands have run.
core::Clip& clip(core::Project& p, const std::string& id) { return p.clips.at(id); }

// The extra key as compact JSON text, or "-" when absent.
std::string extra(const app::Vexel& v, const std::string& id, std::string_view key) {
    // The text "-" cannot be confused with a stored value: a JSON string keeps its quotes in this
    // form, so a stored dash would come back as three characters. For the same reason, expected
    // strings are written with quotes, as in "fill".
    const core::JsonValue* value = clip(v, id).extra().find(key);
    return value ? core::json_to_string(*value, core::JsonStyle::compact) : "-";
}
// The same JSON, keys in the same order, numbers equal once narrowed to the records' 32-bit floats.
bool same_value(const core::JsonValue& a, const core::JsonValue& b) {
    // A command that stores 0.35 as a 32-bit float writes back about 0.34999999404, which is not
    // equal to the double 0.35 in an expected text. Narrowing both sides gives the same float, so
    // they match, while differences larger than float rounding still fail.
    if (a.is_number() && b.is_number()) return static_cast<float>(a.as_double()) == static_cast<float>(b.as_double());
    if (a.is_object() && b.is_object()) {
        const auto& x = a.as_object();
        const auto& y = b.as_object();
        // The size test must come before the walk. The loop watches only the first iterator for
        // its end, so with a shorter second object the other iterator would run past its own end.
        if (x.size() != y.size()) return false;
        // Both objects are walked in step and compared pair by pair, so a key that is missing,
        // extra or in a different position fails even if the values agree.
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !same_value(i->second, j->second)) return false;
        return true;
    }
    if (a.is_array() && b.is_array()) {
        const auto& x = a.as_array();
        const auto& y = b.as_array();
        if (x.size() != y.size()) return false;
        // The index is bounded by the first array alone, which works because unequal lengths have
        // already returned false. Order matters here too, as it should for colours and curve
        // points.
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same_value(x[i], y[i])) return false;
        return true;
    }
    // Strings, booleans and nulls end up here, and so do two values of different kinds, such as a
    // number against a string. Those are compared directly, without any narrowing.
    return a == b;
}
::testing::AssertionResult same_json(const std::string& actual, std::string_view expected) {
    // The absent marker is not JSON, so it has to be handled before parsing; otherwise parse would
    // add a misleading failure about bad text. Absent equals absent, and absent against any stored
    // value fails with both texts shown.
    if (actual == "-" || expected == "-") {
        if (actual == expected) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << actual << " vs " << expected;
    }
    // Both sides are parsed, so spacing and the way a number is written do not matter: 2 and 2.0
    // are the same. Where the exact stored text matters, a test compares the result of extra()
    // directly.
    if (same_value(parse(actual), parse(expected))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << "\n  expected " << expected;
}
// Puts a raw value on a clip without going through a command, so it can also plant forms that a
// command would not write itself, such as unknown keys or defaults spelled out.
void set_extra(core::Project& p, const std::string& id, std::string_view key, std::string_view json) {
    clip(p, id).extra().insert(std::string(key), parse(json));
}

// Works for text and caption clips; any clip that is not a text clip is taken to be a caption, so
// do not pass a media clip id. A style that cannot be read is reported with the clip's id and
// replaced by the default one, so later expectations in the same check may fail as a consequence.
core::TextStyle style_of(const app::Vexel& v, const std::string& id) {
    const core::Clip& c = clip(v, id);
    const core::JsonValue& s =
        c.is<core::TextClip>() ? c.get_if<core::TextClip>()->style : c.get_if<core::CaptionClip>()->style;
    auto r = core::TextStyle::from_value(s);
    EXPECT_TRUE(r.has_value()) << id;
    return r ? *r : core::TextStyle{};
}
// Looks at the raw stored value and not at the parsed style. This tells a clip that has no style
// from one whose style was written out with default values, which style_of could not show. It has
// the same precondition: a text or caption clip.
bool unstyled(const app::Vexel& v, const std::string& id) {
    const core::Clip& c = clip(v, id);
    return (c.is<core::TextClip>() ? c.get_if<core::TextClip>()->style : c.get_if<core::CaptionClip>()->style)
        .is_null();
}

// ----- text styles -----

TEST(TextStyleCommands, WhoIsRestyled) {
    // The rows cover who is affected as well as what is written. A caption as primary stands for
    // all captions, a title for itself, and graphics take over the whole command as soon as one is
    // selected.
    const Case cases[] = {
        {"nothing selected", nullptr, {}, app::edit_with_undo_text_bigger, 0, nullptr},
        {"a caption grows every caption, locked ones too, keeping capitals",
         nullptr,
         {"c1"},
         app::edit_with_undo_text_bigger,
         1,
         [](const app::Vexel& v) {
             for (const char* id : {"c1", "c2"}) {
                 // One step multiplies by 1.15, so an unstyled caption starts from 0.044: 0.044 *
                 // 1.15 = 0.0506. Titles start from a different size, as the next row shows. "c2"
                 // is neither selected nor on an open track, yet it must change as well.
                 EXPECT_NEAR(style_of(v, id).size, 0.0506, 1e-6);
                 EXPECT_TRUE(style_of(v, id).uppercase);
             }
             EXPECT_TRUE(unstyled(v, "title"));
         }},
        {"an unstyled title grows alone and stores all 20 keys",
         nullptr,
         {"title"},
         app::edit_with_undo_text_bigger,
         1,
         [](const app::Vexel& v) {
             // The starting size is 0.05, and 0.05 * 1.15 = 0.0575. The key count shows that the
             // first change writes out the complete style and not just the size. A new style field
             // that gets written would change this number.
             EXPECT_NEAR(style_of(v, "title").size, 0.0575, 1e-6);
             EXPECT_EQ(clip(v, "title").get_if<core::TextClip>()->style.as_object().size(), 20u);
             EXPECT_TRUE(unstyled(v, "title2"));
             EXPECT_TRUE(unstyled(v, "c1"));
         }},
        {"two plain titles: neither changes",
         nullptr,
         {"title", "title2"},
         app::edit_with_undo_text_bigger,
         0,
         [](const app::Vexel& v) {
             EXPECT_TRUE(unstyled(v, "title"));
             EXPECT_TRUE(unstyled(v, "title2"));
         }},
        {"text tool caps a big graphic at 0.2",
         nullptr,
         {"g2"},
         app::edit_with_undo_text_bigger,
         1,
         [](const app::Vexel& v) { EXPECT_FLOAT_EQ(style_of(v, "g2").size, 0.2f); }},
        {"graphics panel lets it reach 0.345",
         nullptr,
         {"g2"},
         app::edit_with_undo_graphic_text_bigger,
         1,
         [](const app::Vexel& v) { EXPECT_FLOAT_EQ(style_of(v, "g2").size, 0.3f * 1.15f); }},
        {"smaller stops at 0.015",
         [](core::Project& p) { p.clips.at("title").get_if<core::TextClip>()->style = parse(R"({"size": 0.01})"); },
         {"title"},
         app::edit_with_undo_text_smaller,
         1,
         [](const app::Vexel& v) { EXPECT_FLOAT_EQ(style_of(v, "title").size, 0.015f); }},
        {"title primary with a graphic: the graphic alone",
         nullptr,
         {"title", "g1"},
         [](app::Vexel& v) { app::edit_with_undo_text_colour(v, "#ff3b30"); },
         1,
         [](const app::Vexel& v) {
             // The primary is a plain title, but the selection also holds a graphic, so the
             // command goes to the graphic and the title stays unstyled. Compare the two plain
             // titles above, where no graphic is selected and nothing changes at all.
             EXPECT_TRUE(unstyled(v, "title"));
             EXPECT_EQ(style_of(v, "g1").color, "#ff3b30");
         }},
        {"two graphics and a title: the graphics alone",
         nullptr,
         {"g1", "g2", "title"},
         [](app::Vexel& v) { app::edit_with_undo_text_colour(v, "#ff3b30"); },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(style_of(v, "g1").color, "#ff3b30");
             EXPECT_EQ(style_of(v, "g2").color, "#ff3b30");
             EXPECT_TRUE(unstyled(v, "title"));
         }},
        {"outline toggles each graphic's own flag",
         nullptr,
         {"g1", "g2"},
         app::edit_with_undo_text_toggle_outline,
         1,
         [](const app::Vexel& v) {
             // The flags start out opposite and must end opposite. If the primary's new value were
             // applied to both, g2 would end up false here. The last line confirms that rewriting
             // the style does not lose the graphic part.
             EXPECT_FALSE(style_of(v, "g1").outline);
             EXPECT_TRUE(style_of(v, "g2").outline);
             EXPECT_TRUE(style_of(v, "g1").graphic.has_value());
         }},
        {"a caption with a bad stored size falls back to the default style",
         [](core::Project& p) { p.clips.at("c1").get_if<core::CaptionClip>()->style = parse(R"({"size": "big"})"); },
         {"c1"},
         app::edit_with_undo_text_toggle_shadow,
         1,
         [](const app::Vexel& v) {
             // Here the size is 0.05 and capitals are off, unlike the 0.044 with capitals that an
             // unstyled caption starts from. A style that is stored but unreadable is therefore
             // not treated like a missing one.
             EXPECT_FLOAT_EQ(style_of(v, "c1").size, 0.05f);
             EXPECT_FALSE(style_of(v, "c1").uppercase);
             EXPECT_TRUE(style_of(v, "c1").shadow);
         }},
        {"a media clip as primary changes nothing", nullptr, {"pic"}, app::edit_with_undo_text_bigger, 0, nullptr},
        {"box on, and the assistant's box with alpha",
         nullptr,
         {"title"},
         [](app::Vexel& v) {
             // The toggle writes an opaque black and the word command writes the same black with
             // alpha cc. These are different strings, so the second call is a real change and the
             // row ends with two entries. The first value has to be checked inside the act because
             // the second overwrites it.
             app::edit_with_undo_text_toggle_box(v);
             EXPECT_EQ(style_of(v, "title").background, "#000000");
             app::edit_with_undo_text_style_word(v, "box");
         },
         2,
         [](const app::Vexel& v) { EXPECT_EQ(style_of(v, "title").background, "#000000cc"); }},
        {"slots, font, animation and the diagram kept",
         [](core::Project& p) {
             p.clips.at("title").get_if<core::TextClip>()->style = parse(R"({"diagram": {"kind": "flow"}})");
         },
         {"title"},
         [](app::Vexel& v) {
             // Six calls, each changing a different field, give six entries. All of them rewrite
             // the same style, so this also shows that a later write does not undo an earlier one.
             // The false passed to the animation call selects the outgoing animation, which is the
             // field checked below.
             app::edit_with_undo_text_slot_colour(v, "hl", "#ffd400");
             app::edit_with_undo_text_slot_colour(v, "hlbox", "#34c759");
             app::edit_with_undo_text_slot_colour(v, "box", "#000000");
             app::edit_with_undo_text_set_font(v, "anton");
             app::edit_with_undo_text_animation(v, false, core::Anim::Pop);
             app::edit_with_undo_text_accent(v, core::Accent::Frame);
         },
         6,
         [](const app::Vexel& v) {
             const core::TextStyle s = style_of(v, "title");
             EXPECT_EQ(s.highlight, "#ffd400");
             EXPECT_EQ(s.highlight_box, "#34c759");
             EXPECT_EQ(s.background, "#000000");
             EXPECT_EQ(s.font, "anton");
             EXPECT_EQ(s.anim_out, core::Anim::Pop);
             EXPECT_EQ(s.accent, core::Accent::Frame);
             // Looked up in the stored JSON, because the point is that the key planted by setup is
             // still in the document after six rewrites of the style.
             EXPECT_NE(clip(v, "title").get_if<core::TextClip>()->style.as_object().find("diagram"), nullptr);
         }},
    };
    run_cases(cases);
}

TEST(TextStyleCommands, FontCycleAndSizeStepsInSinglePrecision) {
    // A known id gives the one after it, and an id that is not recognised gives "inter". Matching
    // is exact, so "Inter" counts as unrecognised.
    EXPECT_EQ(app::next_font_id("orbitron"), "inter-black");
    EXPECT_EQ(app::next_font_id("inter-black"), "inter");
    EXPECT_EQ(app::next_font_id("no-such-font"), "inter");
    EXPECT_EQ(app::next_font_id("Inter"), "inter");  // case matters

    core::ScopedIdSeed seed(7);
    app::TestView v = app::TestView(base_project());
    select(v, {"g1", "g2"});
    app::edit_with_undo_text_font(v);
    // Each graphic moves on from its own font: g1 goes from "orbitron" to "inter-black", while g2,
    // which stores no font, arrives at "inter". The primary's new font is not copied to the
    // others.
    EXPECT_EQ(style_of(v, "g1").font, "inter-black");
    EXPECT_EQ(style_of(v, "g2").font, "inter");
    // Ten steps up from the default, each a float multiplication, reach the cap exactly.
    float expect = 0.05f;
    select(v, {"title"});
    for (int i = 0; i < 10; ++i) {
        app::edit_with_undo_text_bigger(v);
        // The expected value has to be computed in float as well, step by step, because the
        // comparison is exact and a double would round differently. After nine steps the size is
        // about 0.176; the tenth would give about 0.202 and is held to 0.2.
        expect = std::min(expect * 1.15f, 0.2f);
        EXPECT_EQ(style_of(v, "title").size, expect) << i;
    }
}

// ----- clip effects -----

constexpr std::string_view kEffect = R"({"kind":"rain","strength":0.5,"handheld":true})";

// Gives the same effect to all three pictures, whether selected or not. A check can then compare
// an untouched clip with kEffect to show that a command stayed within its targets.
void with_effects(core::Project& p) {
    set_extra(p, "pic", "effect", kEffect);
    set_extra(p, "pic2", "effect", kEffect);
    set_extra(p, "locked", "effect", kEffect);
}

// Effects are written with kind, strength and handheld, and other settings appear only when they
// differ from their defaults. Many rows depend on this, because whether an undo entry is made
// follows from whether the stored form changes.
TEST(ClipEffectCommands, ChangesAndWrittenForms) {
    const Case cases[] = {
        {"nothing selected",
         with_effects,
         {},
         [](app::Vexel& v) { app::edit_with_undo_effect_speed(v, 2.0f); },
         0,
         nullptr},
        {"speed and angle written, defaults left out",
         with_effects,
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_effect_speed(v, 2.0f);
             app::edit_with_undo_effect_angle(v, -25.0f);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_TRUE(same_json(extra(v, "pic", "effect"),
                                   R"({"kind":"rain","strength":0.5,"handheld":true,"speed":2,"angle":-25})"));
         }},
        {"the chip already chosen records nothing",
         with_effects,
         {"pic"},
         [](app::Vexel& v) {
             // The effect in kEffect names no mix, angle, centre or colour. Setting mix to 1 or
             // clearing the other three leads to the same stored form as before, so none of the
             // four calls adds an entry.
             app::edit_with_undo_effect_param(v, app::EffectParam::Mix, 1.0f);
             app::edit_with_undo_effect_clear_angle(v);
             app::edit_with_undo_effect_clear_centre(v);
             app::edit_with_undo_effect_clear_colour(v);
         },
         0,
         nullptr},
        {"unknown key and written-out speed 1 are dropped",
         [](core::Project& p) {
             // The same clear-angle call that recorded nothing in the previous row makes an entry
             // here. The angle does not change, but rewriting the effect drops "wobble" and the
             // default speed, so the stored form differs and ends equal to kEffect.
             set_extra(p, "pic", "effect", R"({"kind":"rain","strength":0.5,"handheld":true,"speed":1,"wobble":3})");
         },
         {"pic"},
         app::edit_with_undo_effect_clear_angle,
         1,
         [](const app::Vexel& v) { EXPECT_TRUE(same_json(extra(v, "pic", "effect"), kEffect)); }},
        {"locked target skipped with the notice",
         with_effects,
         {"pic", "locked"},
         [](app::Vexel& v) { app::edit_with_undo_effect_colour(v, 255, 200, 60); },
         1,
         [](const app::Vexel& v) {
             // A locked clip in the selection does not block the others: "pic" gets its colour and
             // one entry is made. "locked" keeps the exact effect from setup, and the notice tells
             // the user why part of the selection stayed as it was.
             EXPECT_TRUE(same_json(extra(v, "pic", "effect"),
                                   R"({"kind":"rain","strength":0.5,"handheld":true,"colour":[255,200,60]})"));
             EXPECT_TRUE(same_json(extra(v, "locked", "effect"), kEffect));
             EXPECT_EQ(edit_of(v).pending_notice, app::locked_track_notice);
         }},
        {"all locked: nothing, notice still set",
         with_effects,
         {"locked"},
         app::edit_with_undo_effect_reroll,
         0,
         [](const app::Vexel& v) { EXPECT_EQ(edit_of(v).pending_notice, app::locked_track_notice); }},
        {"adjustment layer primary: only its range effect, lock ignored",
         [](core::Project& p) {
             // The layer is placed at 5 because "locked" already fills 0 to 4 on that track. Its
             // asset id is not in the project's assets; that id is what sets this clip apart from
             // an ordinary picture.
             with_effects(p);
             put(p, media("layer", "lk", 5.0, 2.0, "adjustment-layer"));
             set_extra(p, "layer", "rangeEffect", R"({"kind":"glitch","strength":1,"handheld":true})");
         },
         {"layer", "pic"},
         [](app::Vexel& v) { app::edit_with_undo_effect_centre(v, 0.25f, 0.5f); },
         1,
         [](const app::Vexel& v) {
             // With the layer as primary, the centre goes into "rangeEffect" and not into
             // "effect". The also selected "pic" is left out altogether. The lock on the layer's
             // track neither stops the change nor produces a notice.
             EXPECT_TRUE(same_json(extra(v, "layer", "rangeEffect"),
                                   R"({"kind":"glitch","strength":1,"handheld":true,"centre":[0.25,0.5]})"));
             EXPECT_TRUE(same_json(extra(v, "pic", "effect"), kEffect));
             EXPECT_FALSE(edit_of(v).pending_notice);
         }},
        {"re-roll wraps to no seed; reset restores handheld",
         [](core::Project& p) {
             // The seed is the largest 32-bit unsigned value, so adding one gives 0, and a seed of
             // 0 is left out of the written form. The stored text has no handheld key, and the
             // rewritten one says false, so a missing key reads as off.
             set_extra(p, "pic", "effect", R"({"kind":"smoke","strength":0.2,"seed":4294967295,"size":2})");
         },
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_effect_reroll(v);
             EXPECT_TRUE(
                 same_json(extra(v, "pic", "effect"), R"({"kind":"smoke","strength":0.2,"handheld":false,"size":2})"));
             // Reset goes back to the defaults for everything but the kind: strength from 0.2 to
             // 1, the size of 2 dropped, and handheld on. The intermediate form is checked before
             // this call because the reset replaces it.
             app::edit_with_undo_effect_reset(v);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_TRUE(same_json(extra(v, "pic", "effect"), R"({"kind":"smoke","strength":1,"handheld":true})"));
         }},
        {"values beyond the chips stored as given; not finite refused",
         with_effects,
         {"pic"},
         [](app::Vexel& v) {
             // A finite value is stored without being limited, even at 7.5. NaN and infinity are
             // refused before anything is written, so three calls leave a single entry.
             app::edit_with_undo_effect_param(v, app::EffectParam::Ease, 7.5f);
             app::edit_with_undo_effect_param(v, app::EffectParam::Size, NAN);
             app::edit_with_undo_effect_angle(v, INFINITY);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_TRUE(
                 same_json(extra(v, "pic", "effect"), R"({"kind":"rain","strength":0.5,"handheld":true,"ease":7.5})"));
         }},
        {"sound and text clips and clips without effect left alone",
         nullptr,
         {"song", "title", "pic"},
         app::edit_with_undo_effect_reset,
         0,
         nullptr},
    };
    run_cases(cases);
}

// ----- looks -----

TEST(LookCommands, SelectionAndFilmLooks) {
    const Case cases[] = {
        {"nothing selected",
         nullptr,
         {},
         [](app::Vexel& v) { app::edit_with_undo_look_filter(v, "vintage"); },
         0,
         [](const app::Vexel& v) { EXPECT_FALSE(app::primary_film_look(v)); }},
        {"inspector filter sets strength 1, start option keeps it",
         [](core::Project& p) {
             // Both pictures start with strength 0.3, so that the two ways of choosing "vintage"
             // can be told apart by what they do to the strength.
             set_extra(p, "pic", "look", R"({"filter":"warm","strength":0.3})");
             set_extra(p, "pic2", "look", R"({"filter":"warm","strength":0.3})");
         },
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_look_filter(v, "vintage");
             // Changing the selection in the middle of an act adds no undo entry, so the two
             // entries expected belong to the two look commands, one for each clip.
             select(v, {"pic2"});
             app::edit_with_undo_vintage_look(v);
         },
         2,
         [](const app::Vexel& v) {
             // The inspector's filter command goes back to full strength, and the other command
             // keeps the 0.3 that was there. Both set the filter itself to "vintage".
             EXPECT_EQ(media::read_clip_look(clip(v, "pic")).strength, 1.0f);
             EXPECT_EQ(media::read_clip_look(clip(v, "pic2")).strength, 0.3f);
             EXPECT_EQ(media::read_clip_look(clip(v, "pic2")).filter, "vintage");
         }},
        {"only picture clips, locked skipped with notice",
         nullptr,
         {"pic", "song", "title", "locked", "orphan"},
         [](app::Vexel& v) { app::edit_with_undo_look_filter(v, "vintage"); },
         1,
         [](const app::Vexel& v) {
             // Each clip that must stay without a look has its own reason: "song" is sound,
             // "title" is text, "locked" is on a locked track and "orphan" names an asset the
             // project does not have. Only the locked one calls for the notice.
             EXPECT_NE(extra(v, "pic", "look"), "-");
             for (const char* id : {"song", "title", "locked", "orphan"}) EXPECT_EQ(extra(v, id, "look"), "-") << id;
             EXPECT_EQ(edit_of(v).pending_notice, app::locked_track_notice);
         }},
        {"strength only where a filter is",
         [](core::Project& p) { set_extra(p, "pic", "look", R"({"filter":"warm","strength":1})"); },
         {"pic", "pic2"},
         [](app::Vexel& v) { app::edit_with_undo_look_strength(v, 0.5f); },
         1,
         [](const app::Vexel& v) {
             // A strength without a filter has nothing to act on, so "pic2" must not gain a look
             // just to hold the number.
             EXPECT_EQ(media::read_clip_look(clip(v, "pic")).strength, 0.5f);
             EXPECT_EQ(extra(v, "pic2", "look"), "-");
         }},
        {"None keeps sliders; a look of only a filter goes",
         [](core::Project& p) {
             // The two looks differ in one respect: the first also has a slider value. That
             // decides whether removing the filter leaves something worth storing.
             set_extra(p, "pic", "look", R"({"filter":"warm","strength":1,"adjust":{"exposure":0.2}})");
             set_extra(p, "pic2", "look", R"({"filter":"warm","strength":1})");
         },
         {"pic", "pic2"},
         app::edit_with_undo_clear_filter,
         1,
         [](const app::Vexel& v) {
             // The filter is written as null and not left out, since the look still has to exist
             // for the exposure of 0.2. On "pic2" nothing would remain, so the whole key is
             // removed and no empty look is stored.
             EXPECT_TRUE(extra(v, "pic", "look").starts_with(R"({"filter":null,)")) << extra(v, "pic", "look");
             EXPECT_EQ(media::read_clip_look(clip(v, "pic")).adjust.exposure, 0.2f);
             EXPECT_EQ(extra(v, "pic2", "look"), "-");
         }},
        {"reset colour removes the whole look",
         [](core::Project& p) {
             set_extra(p, "pic", "look",
                       R"({"filter":"warm","strength":1,"adjust":{"exposure":0.2,"bars":1,"filmLook":"soft-film"}})");
         },
         {"pic"},
         app::edit_with_undo_reset_look,
         1,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "look"), "-"); }},
        {"the strength button without a filter asks for one",
         nullptr,
         {"pic"},
         [](app::Vexel& v) { app::look_strength_button(v, 0.5f); },
         0,
         [](const app::Vexel& v) { EXPECT_EQ(status_of(v).text, app::pick_filter_first_text); }},
        {"warm print replaces vintage, again turns it off",
         [](core::Project& p) {
             // The clip is on a locked track, so this row also shows that the film look command
             // ignores the lock. The stored film strength of 0 is there to show that it is raised
             // when a look is chosen.
             set_extra(p, "locked", "look", R"({"filter":"vintage","strength":1,"adjust":{"filmStrength":0}})");
         },
         {"locked"},
         [](app::Vexel& v) {
             // Choosing the film look sets three things together: the filter "warm-print", the
             // film look itself and a strength of 0.8 in place of 0. The earlier "vintage" is
             // replaced, not remembered, so turning the film look off afterwards leaves no look at
             // all.
             app::edit_with_undo_film_look(v, core::FilmLookPreset::WarmPrint);
             const core::ClipLook l = media::read_clip_look(clip(v, "locked"));
             EXPECT_EQ(l.filter, "warm-print");
             EXPECT_EQ(l.adjust.film_look, core::FilmLookPreset::WarmPrint);
             EXPECT_EQ(l.adjust.film_strength, 0.8f);
             EXPECT_EQ(app::primary_film_look(v), core::FilmLookPreset::WarmPrint);
             app::edit_with_undo_film_look(v, std::nullopt);
         },
         2,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "locked", "look"), "-"); }},
        {"film look off keeps another filter",
         [](core::Project& p) {
             set_extra(p, "pic", "look", R"({"filter":"vintage","strength":1,"adjust":{"filmLook":"soft-film"}})");
         },
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_film_look(v, std::nullopt); },
         1,
         [](const app::Vexel& v) {
             // The film look goes, but "vintage" is not the filter that belongs to "soft-film", so
             // it is taken as the user's own choice and stays. In the previous row the filter was
             // the film look's own and went with it.
             EXPECT_EQ(media::read_clip_look(clip(v, "pic")).filter, "vintage");
             EXPECT_FALSE(media::read_clip_look(clip(v, "pic")).adjust.film_look);
         }},
        {"bar shape shows the bars and flags the clip; positions and strengths held",
         nullptr,
         {"pic"},
         [](app::Vexel& v) {
             // Three of the four calls record: the shape, a position of 3.0 held to 1.0, and a
             // strength of 1.4 held to 1.0. NaN cannot be held to a range, so it is refused and
             // the strength keeps the value from the call before.
             app::edit_with_undo_bars_ratio(v, core::FilmBarRatio::Scope239);
             app::edit_with_undo_bars_position(v, 3.0f);
             app::edit_with_undo_film_strength(v, 1.4f);
             app::edit_with_undo_film_strength(v, NAN);
         },
         3,
         [](const app::Vexel& v) {
             const core::ClipLook l = media::read_clip_look(clip(v, "pic"));
             EXPECT_EQ(l.adjust.bars, 1.0f);
             EXPECT_EQ(l.adjust.bars_ratio, core::FilmBarRatio::Scope239);
             EXPECT_EQ(l.adjust.bars_y_offset, 1.0f);
             EXPECT_EQ(l.adjust.film_strength, 1.0f);
             // Changing the film bars marks the clip as cinematic. This flag is what the cinematic
             // button goes by, as the blur row in the cinematic cases shows, so settings made one
             // at a time can also be switched off together.
             EXPECT_EQ(extra(v, "pic", "cinematic"), "true");
         }},
        {"a file naming no profile changes nothing",
         nullptr,
         {"pic"},
         [](app::Vexel& v) { EXPECT_FALSE(app::detect_log_profile(v)); },
         0,
         nullptr},
    };
    run_cases(cases);
}

TEST(LookCommands, LogProfileFoundInARealFile) {
    testsupport::VideoSpec spec;
    spec.seconds = 0.2;
    // The profile is named in the file's metadata, so a real file has to be written for detection
    // to read. A short clip of 0.2 seconds is enough because the picture content does not matter.
    spec.extra = {"-metadata", "comment=Shot in Apple Log"};
    const std::filesystem::path file = testsupport::video_file(spec);
    core::Project p = base_project();
    // Must happen before the project is moved into the view. "pic" uses asset "v", so giving that
    // asset a new source is what connects the selected clip with the generated file.
    p.assets.at("v").src = file.string();
    app::TestView v = app::TestView(std::move(p));
    select(v, {"pic"});
    // One call both returns the profile it found and stores it in the look with one undo entry.
    // With nothing found it returns empty, as the last expectation shows for a text clip.
    EXPECT_EQ(app::detect_log_profile(v), core::LogProfile::AppleLog);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(media::read_clip_look(clip(v, "pic")).adjust.log_profile, core::LogProfile::AppleLog);
    EXPECT_EQ(extra(v, "pic", "cinematic"), "-") << "a camera profile is not a cinematic part";
    select(v, {"title"});
    EXPECT_FALSE(app::detect_log_profile(v));
}

// ----- grade and curves -----

TEST(GradeCommands, GaugesHalationWheelsCurves) {
    // Grade commands act on the primary clip even if its track is locked. A grade that has nothing
    // left worth keeping is removed from the clip, so several rows end with the key absent.
    const Case cases[] = {
        {"nothing selected",
         nullptr,
         {},
         [](app::Vexel& v) {
             app::edit_with_undo_grain_gauge(v, core::GrainGauge::Gauge16mm);
             app::edit_with_undo_toggle_halation(v);
             app::edit_with_undo_grade(v);
             app::edit_with_undo_reset_curves(v);
         },
         0,
         nullptr},
        {"16mm on a clip without a grade",
         nullptr,
         {"locked"},
         [](app::Vexel& v) { app::edit_with_undo_grain_gauge(v, core::GrainGauge::Gauge16mm); },
         1,
         [](const app::Vexel& v) {
             // On a clip without a grade, the whole record is written, zeros included. Choosing
             // 16mm brings grain 0.28 and size 1.6 with it. The grain amount is filled in only
             // because there was none; the next row starts with 0.5 and keeps it.
             EXPECT_TRUE(same_json(
                 extra(v, "locked", "grade"),
                 R"({"shadows":{"x":0,"y":0,"level":0},"mids":{"x":0,"y":0,"level":0},"highlights":{"x":0,"y":0,"level":0},)"
                 R"("grain":0.28,"grain_gauge":"gauge16mm","grain_size":1.6,"glow":0,"halation":0,"halation_threshold":0})"));
             EXPECT_EQ(extra(v, "locked", "cinematic"), "true");
             EXPECT_FALSE(edit_of(v).pending_notice);
         }},
        {"8mm keeps a positive grain",
         [](core::Project& p) { set_extra(p, "pic", "grade", R"({"grain":0.5})"); },
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_grain_gauge(v, core::GrainGauge::Gauge8mm); },
         1,
         [](const app::Vexel& v) {
             auto g = media::read_clip_grade(clip(v, "pic"));
             // The fatal form guards the dereferences below. It returns from this lambda alone, so
             // the remaining rows of the table still run.
             ASSERT_TRUE(g);
             EXPECT_EQ(g->grain, 0.5f);
             EXPECT_EQ(g->grain_size, 2.4f);
         }},
        {"halation on, off, and the grade goes",
         nullptr,
         {"pic"},
         [](app::Vexel& v) {
             // Switching on sets the amount to 0.35 and the threshold to 0.8, checked here because
             // the second toggle wipes both. Switching off leaves a grade with nothing in it, and
             // the key is then removed, so the clip ends as it began.
             app::edit_with_undo_toggle_halation(v);
             auto g = media::read_clip_grade(clip(v, "pic"));
             ASSERT_TRUE(g);
             EXPECT_EQ(g->halation, 0.35f);
             EXPECT_EQ(g->halation_threshold, 0.8f);
             app::edit_with_undo_toggle_halation(v);
         },
         2,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "grade"), "-"); }},
        {"halation of exactly 0.001 counts as off",
         [](core::Project& p) { set_extra(p, "pic", "grade", R"({"halation":0.001,"glow":0.5})"); },
         {"pic"},
         app::edit_with_undo_toggle_halation,
         1,
         [](const app::Vexel& v) { EXPECT_EQ(media::read_clip_grade(clip(v, "pic"))->halation, 0.35f); }},
        {"reset wheels without grain or glow removes the grade",
         [](core::Project& p) {
             // Halation does not count as a reason to keep the grade: although it is 0.35 here,
             // resetting the wheels removes the whole record. Grain or glow would have kept it.
             set_extra(p, "pic", "grade", R"({"shadows":{"x":0.3,"y":0,"level":0},"halation":0.35})");
         },
         {"pic"},
         app::edit_with_undo_grade,
         1,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "grade"), "-"); }},
        {"reset wheels keeps grain, zeroes size and gauge",
         [](core::Project& p) {
             // This grade has grain, so it survives the reset. The size and gauge are planted with
             // it to show that they do not survive, although they belong to the grain.
             set_extra(p, "pic", "grade",
                       R"({"mids":{"x":0.3,"y":0,"level":0},"grain":0.3,"grain_gauge":"gauge8mm","grain_size":2.4})");
         },
         {"pic"},
         app::edit_with_undo_grade,
         1,
         [](const app::Vexel& v) {
             auto g = media::read_clip_grade(clip(v, "pic"));
             ASSERT_TRUE(g);
             EXPECT_EQ(g->grain, 0.3f);
             EXPECT_EQ(g->grain_size, 0.0f);
             EXPECT_EQ(g->grain_gauge, core::GrainGauge::Classic);
             EXPECT_EQ(g->mids, core::Wheel{});
         }},
        {"curves reset removes them; again records nothing",
         [](core::Project& p) {
             set_extra(p, "pic", "curves", R"({"master":[[0.2,0.5]],"red":[],"green":[],"blue":[]})");
         },
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_reset_curves(v);
             // The first call has already removed the key, so this one finds nothing to do and the
             // count stays at 1.
             app::edit_with_undo_reset_curves(v);
         },
         1,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "curves"), "-"); }},
        {"a text clip is never graded",
         nullptr,
         {"title"},
         [](app::Vexel& v) { app::edit_with_undo_grain_gauge(v, core::GrainGauge::Gauge8mm); },
         0,
         nullptr},
    };
    run_cases(cases);
}

// A drag has three stages: start, any number of moves, and commit. The moves change the project at
// once so that the picture follows the pointer, but history and revision must see the whole
// gesture as a single change.
TEST(GradeCommands, CurveDragIsOneUndoEntry) {
    core::ScopedIdSeed seed(7);
    app::TestView v = app::TestView(base_project());
    app::commit_curves_drag(v);  // released without a drag: nothing
    EXPECT_TRUE(history_of(v).undo.empty());
    select(v, {"pic"});
    // The history is empty at this point, so this undo must have no effect. If it left anything
    // behind, the redo count asserted below would not be 1.
    app::undo(v);
    // Making a change and undoing it leaves one redo entry. The drag needs this starting point,
    // because committing it is expected to clear the redo list.
    app::edit_with_undo_grain_gauge(v, core::GrainGauge::Gauge8mm);
    app::undo(v);
    ASSERT_EQ(history_of(v).redo.size(), 1u);
    // Taken just before the drag, so that the check after the commit can show that one start and
    // two moves together raise the revision by exactly one.
    const std::uint64_t revision = project_revision_of(v);

    app::start_curves_drag(v, app::CurveChannel::Red, 0.5f, 0.5f);
    app::move_curves_drag(v, 0.5f, 0.7f);
    app::move_curves_drag(v, 0.5f, 0.8f);
    // Already visible on the clip before the commit. The point holds the last position alone, 0.8,
    // and not a trail through 0.7, and the channels that were not touched are written as empty
    // lists.
    EXPECT_TRUE(same_json(extra(v, "pic", "curves"), R"({"master":[],"red":[[0.5,0.8]],"green":[],"blue":[]})"));
    EXPECT_TRUE(history_of(v).undo.empty()) << "moves record nothing";
    app::commit_curves_drag(v);
    // The drag state has to be cleared, or a later commit without a new start could record the
    // same gesture again. The first call in this test shows that such a commit does nothing.
    EXPECT_FALSE(appearance_of(v).curve_drag);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_TRUE(history_of(v).redo.empty());
    EXPECT_EQ(project_revision_of(v), revision + 1);
    // One undo goes back to the state before the drag started, not to the first move at 0.7. There
    // were no curves then, so the key is gone again.
    app::undo(v);
    EXPECT_EQ(extra(v, "pic", "curves"), "-");

    // A drag that ends where it began (an identity point) leaves nothing.
    app::start_curves_drag(v, app::CurveChannel::Master, 0.3f, 0.3f);
    // A point at (0.3, 0.3) maps the value to itself, so the curve is the same as none. The undo
    // above emptied the list, so a count of 0 means that this commit added nothing.
    app::commit_curves_drag(v);
    EXPECT_EQ(history_of(v).undo.size(), 0u);
}

// ----- sliders and fades -----

TEST(SliderCommands, ValuesRangesAndRefit) {
    // Defined outside the table because several checks need it; those lambdas capture by
    // reference, which works since the table is run before this scope ends. In the slider calls
    // below, the third argument is the time at which a key is set if the property has keys.
    const auto scale = [](const app::Vexel& v, const char* id) { return media_of(project_of(v), id).transform.scale; };
    const Case cases[] = {
        {"nothing selected",
         nullptr,
         {},
         [](app::Vexel& v) {
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Opacity, 0.5);
             app::edit_with_undo_selected_fades(v, 1.0, true);
         },
         0,
         nullptr},
        {"rotation 88 snaps to 90 and refills the frame",
         [](core::Project& p) {
             // This is the scale at which the unturned picture fills the frame. Fitted to a width
             // of 1080 it is 607.5 high, and 1920 / 607.5 is about 3.16, the same as 1920 * 1920 /
             // (1080 * 1080). The turn should replace it with the fill scale for the new angle.
             p.clips.at("pic").get_if<core::MediaClip>()->transform.scale = 1920.0 * 1920 / (1080.0 * 1080);
         },
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Rotation, 88.0); },
         1,
         [&](const app::Vexel& v) {
             // The value given was 88, close enough to a right angle to be pulled to it. After the
             // turn the fitted picture is 607.5 wide and 1080 high, so a scale of about 1.778
             // makes it 1080 by 1920.
             EXPECT_EQ(media_of(project_of(v), "pic").transform.rotation, 90.0);
             // Scales count from the unturned fit: upright, the 1080-pixel-wide fitted picture spans
             // 1080 x 1920 at 1920/1080.
             EXPECT_NEAR(scale(v, "pic"), 1920.0 / 1080.0, 1e-9) << "turned, the picture covers the frame";
         }},
        {"rotation 44 stays 44",
         nullptr,
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Rotation, 44.4); },
         1,
         [&](const app::Vexel& v) {
             // 44.4 becomes a whole degree, but it is too far from a right angle to be pulled to
             // one. The picture was not filling the frame before, and its scale stays at 1.
             EXPECT_EQ(media_of(project_of(v), "pic").transform.rotation, 44.0);
             EXPECT_EQ(scale(v, "pic"), 1.0);
         }},
        {"keyed rotation sets a key and leaves the scale",
         [](core::Project& p) {
             auto& m = *p.clips.at("pic").get_if<core::MediaClip>();
             // A first key is enough to make rotation an animated property, so the slider adds a
             // key at the given time of 2.0 and does not change the fixed value. The scale of 1.5
             // is planted so that an unwanted refit would show.
             core::set_keyframe(m, "rotation", 0.0, 0.0);
             m.transform.scale = 1.5;
         },
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, false, 2.0, app::SliderKind::Rotation, 90.0); },
         1,
         [&](const app::Vexel& v) {
             EXPECT_TRUE(core::has_keyframe_at(media_of(project_of(v), "pic"), "rotation", 2.0));
             EXPECT_EQ(scale(v, "pic"), 1.5);
         }},
        {"crop 0.6 stored as 0.45",
         nullptr,
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::CropLeft, 0.6); },
         1,
         [](const app::Vexel& v) { EXPECT_EQ(media_of(project_of(v), "pic").crop.left, 0.45); }},
        {"caption height moves every caption; media untouched",
         nullptr,
         {"c1", "pic"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, true, 0.0, app::SliderKind::TextY, 0.3); },
         1,
         [](const app::Vexel& v) {
             // Captions share their height: moving "c1" moves "c2" too, although that one is not
             // selected and its track is locked. The media clip in the selection keeps its y of
             // 0.5.
             EXPECT_EQ(clip(v, "c1").get_if<core::CaptionClip>()->transform.y, 0.3);
             EXPECT_EQ(clip(v, "c2").get_if<core::CaptionClip>()->transform.y, 0.3);
             EXPECT_EQ(media_of(project_of(v), "pic").transform.y, 0.5);
         }},
        {"title height moves the title alone",
         nullptr,
         {"title"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, true, 0.0, app::SliderKind::TextY, 0.3); },
         1,
         [](const app::Vexel& v) {
             // Unlike captions, titles are placed one by one, so "title2" on the same track keeps
             // the default height of 0.5.
             EXPECT_EQ(clip(v, "title").get_if<core::TextClip>()->transform.y, 0.3);
             EXPECT_EQ(clip(v, "title2").get_if<core::TextClip>()->transform.y, 0.5);
         }},
        {"exposure near 0 stored as 0: no look",
         nullptr,
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Exposure, 0.02); },
         0,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "look"), "-"); }},
        {"look, grade, mask and effect sliders",
         [](core::Project& p) { set_extra(p, "pic", "effect", kEffect); },
         {"pic"},
         [](app::Vexel& v) {
             // Seven calls, four entries: one each for look, grade, mask and effect. The last
             // three are there to show what is not recorded, namely a property of a key the clip
             // lacks, a kind this command does not handle, and a value that is not a number.
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Vignette, 0.5);
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Glow, 2.0);
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::MaskW, 0.0);
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::EffectStrength, 0.25);
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::KeySoft, 0.25);  // no key: nothing
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Speed, 3.0);     // nothing
             app::edit_with_undo_slider_value(v, false, 0.0, app::SliderKind::Opacity, NAN);   // refused
         },
         4,
         [](const app::Vexel& v) {
             EXPECT_EQ(media::read_clip_look(clip(v, "pic")).adjust.vignette, 0.5f);
             // The slider gave 2.0, which is held to 1.0. The mask width below is held from the
             // other side: 0.0 becomes 0.02, so the mask cannot shrink to nothing. As there was no
             // mask before, its remaining fields come from the default one.
             EXPECT_EQ(media::read_clip_grade(clip(v, "pic"))->glow, 1.0f);
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "mask"),
                 R"({"shape":"ellipse","effect":"hide","x":0.5,"y":0.5,"w":0.02,"h":0.5,"feather":0.2,"invert":false,"amount":0.5})"));
             EXPECT_TRUE(same_json(extra(v, "pic", "effect"), R"({"kind":"rain","strength":0.25,"handheld":true})"));
             EXPECT_EQ(media_of(project_of(v), "pic").transform.opacity, 1.0);
         }},
        {"fades held to half the clip; locked skipped",
         nullptr,
         {"pic", "locked"},
         [](app::Vexel& v) {
             // The clip lasts 4 seconds and a fade may take up half of it, so 5.0 is stored as
             // 2.0. The second call is within the limit and stays 1.0. The flag selects which end:
             // true for the fade in, false for the fade out.
             app::edit_with_undo_selected_fades(v, 5.0, true);
             app::edit_with_undo_selected_fades(v, 1.0, false);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_EQ(media_of(project_of(v), "pic").fade_in, 2.0);
             EXPECT_EQ(media_of(project_of(v), "pic").fade_out, 1.0);
             EXPECT_EQ(media_of(project_of(v), "locked").fade_in, 0.0);
             EXPECT_EQ(edit_of(v).pending_notice, app::locked_track_notice);
         }},
    };
    run_cases(cases);
}

// ----- masks and the cinematic look -----

constexpr std::string_view kRect =
    R"({"shape":"rect","effect":"pixelate","x":0.2,"y":0.3,"w":0.4,"h":0.1,"feather":0.1,"invert":true,"amount":0.9})";

// Adds four mask lanes, one of them for a later mask, and an opacity lane that has nothing to do
// with masks and serves as the control. The single entry in "moreMasks" shows whether a command
// also reaches the masks after the first.
void mask_lanes(core::Project& p) {
    auto& m = *p.clips.at("pic").get_if<core::MediaClip>();
    for (const char* lane : {"maskX", "maskY", "maskScale", "maskX1", "opacity"}) core::set_keyframe(m, lane, 0.0, 0.5);
    m.extra.insert("moreMasks", parse("[{}]"));
}

TEST(MaskCommands, SetAndProperties) {
    const Case cases[] = {
        {"nothing selected",
         nullptr,
         {},
         [](app::Vexel& v) {
             app::edit_with_undo_set_mask(v, std::nullopt);
             app::edit_with_undo_set_mask(v, app::background_blur_mask());
             app::toggle_mask_invert(v);
         },
         0,
         nullptr},
        {"no mask clears mask, more masks and mask lanes only",
         [](core::Project& p) {
             mask_lanes(p);
             set_extra(p, "pic", "mask", kRect);
         },
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_set_mask(v, std::nullopt); },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(extra(v, "pic", "mask"), "-");
             EXPECT_EQ(extra(v, "pic", "moreMasks"), "-");
             // Four of the five lanes are removed. The lane container itself must remain because
             // opacity still has a key in it; dereferencing it here depends on that.
             const auto& lanes = *media_of(project_of(v), "pic").keyframes;
             EXPECT_EQ(lanes.size(), 1u);
             EXPECT_TRUE(lanes.contains("opacity"));
         }},
        {"blur background replaces only the first mask",
         mask_lanes,
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_set_mask(v, app::background_blur_mask()); },
         1,
         [](const app::Vexel& v) {
             // Setting a mask is narrower than clearing it: the first mask is written, while the
             // later masks and all five lanes from setup stay in place.
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "mask"),
                 R"({"shape":"person","effect":"blur","x":0.5,"y":0.5,"w":1,"h":1,"feather":0.5,"invert":true,"amount":0.6})"));
             EXPECT_NE(extra(v, "pic", "moreMasks"), "-");
             EXPECT_EQ(media_of(project_of(v), "pic").keyframes->size(), 5u);
         }},
        {"invert from no mask",
         nullptr,
         {"pic"},
         app::toggle_mask_invert,
         1,
         [](const app::Vexel& v) {
             // With no mask to invert, the command starts from the default one and flips the flag,
             // so the result is the default ellipse with only invert changed.
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "mask"),
                 R"({"shape":"ellipse","effect":"hide","x":0.5,"y":0.5,"w":0.5,"h":0.5,"feather":0.2,"invert":true,"amount":0.5})"));
         }},
        {"circle keeps the rest of a pixelated inverted rectangle",
         [](core::Project& p) { set_extra(p, "pic", "mask", kRect); },
         {"pic"},
         [](app::Vexel& v) { app::set_mask_shape(v, core::MaskShape::Ellipse); },
         1,
         [](const app::Vexel& v) {
             // Compared with kRect, the shape is the single difference. Position, size, feather
             // and effect all stay, so changing the shape does not lose the user's placement.
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "mask"),
                 R"({"shape":"ellipse","effect":"pixelate","x":0.2,"y":0.3,"w":0.4,"h":0.1,"feather":0.1,"invert":true,"amount":0.9})"));
         }},
        {"the primary's whole mask goes to every target; locked skipped",
         [](core::Project& p) { set_extra(p, "pic", "mask", kRect); },
         {"pic", "pic2", "locked"},
         [](app::Vexel& v) { app::set_mask_effect(v, core::MaskEffect::Blur); },
         1,
         [](const app::Vexel& v) {
             // "pic2" had no mask of its own and still receives the rectangle's position and size,
             // because the primary's complete mask is changed and then given to each target. The
             // two texts must be identical.
             EXPECT_EQ(extra(v, "pic2", "mask"), extra(v, "pic", "mask"));
             EXPECT_EQ(extra(v, "locked", "mask"), "-");
             EXPECT_EQ(edit_of(v).pending_notice, app::locked_track_notice);
         }},
        {"a text primary starts from the default mask",
         nullptr,
         {"title", "pic"},
         [](app::Vexel& v) { app::set_mask_effect(v, core::MaskEffect::Pixelate); },
         1,
         [](const app::Vexel& v) {
             // The primary is a text clip and has no mask to start from, so the default is used
             // with the new effect, and "pic" receives it.
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "mask"),
                 R"({"shape":"ellipse","effect":"pixelate","x":0.5,"y":0.5,"w":0.5,"h":0.5,"feather":0.2,"invert":false,"amount":0.5})"));
         }},
        {"the effect it already has records nothing",
         [](core::Project& p) {
             // The mask is passed through the typed record so that it is stored in the form
             // to_value produces. Setting the same effect then gives identical JSON. The raw
             // text's 0.2 need not equal a 0.2 that has been through a 32-bit float, and that
             // difference alone could count as a change.
             clip(p, "pic").extra().insert("mask", core::Mask::from_value(parse(kRect))->to_value());
         },
         {"pic"},
         [](app::Vexel& v) { app::set_mask_effect(v, core::MaskEffect::Pixelate); },
         0,
         nullptr},
        {"manual face blur keeps the place of an earlier mask",
         [](core::Project& p) { set_extra(p, "pic", "mask", kRect); },
         {"pic"},
         app::add_manual_face_blur,
         1,
         [](const app::Vexel& v) {
             // Shape and effect become ellipse and blur, and everything else comes from the
             // earlier rectangle, including its invert flag and the amount of 0.9.
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "mask"),
                 R"({"shape":"ellipse","effect":"blur","x":0.2,"y":0.3,"w":0.4,"h":0.1,"feather":0.1,"invert":true,"amount":0.9})"));
         }},
    };
    run_cases(cases);
}

// The cinematic look is made of parts stored under separate keys: mask, look, grade and a flag.
// Switching it off has to remove what it added while leaving what the user made or changed, and
// most rows test that border.
TEST(CinematicCommands, WholeLookPartsAndBlur) {
    const Case cases[] = {
        {"turn on a plain clip",
         nullptr,
         {"pic"},
         app::edit_with_undo_cinematic,
         1,
         [](const app::Vexel& v) {
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "mask"),
                 R"({"shape":"person","effect":"blur","x":0.5,"y":0.5,"w":1,"h":1,"feather":0.5,"invert":true,"amount":0.6})"));
             const core::ClipLook l = media::read_clip_look(clip(v, "pic"));
             // On a clip without a filter, all parts are set in one undo entry: the blur mask, the
             // "cinematic" filter at 0.7, full bars, the wheels with grain and glow, and the flag
             // that marks the clip.
             EXPECT_EQ(l.filter, "cinematic");
             EXPECT_EQ(l.strength, 0.7f);
             EXPECT_EQ(l.adjust.bars, 1.0f);
             EXPECT_TRUE(same_json(
                 extra(v, "pic", "grade"),
                 R"({"shadows":{"x":0.22,"y":-0.18,"level":-0.05},"mids":{"x":0,"y":0,"level":0},)"
                 R"("highlights":{"x":-0.2,"y":0.12,"level":0},"grain":0.28,"grain_gauge":"gauge35mm","grain_size":0,)"
                 R"("glow":0.25,"halation":0,"halation_threshold":0})"));
             EXPECT_EQ(extra(v, "pic", "cinematic"), "true");
         }},
        {"another filter is kept and gets the wheels, and comes back",
         [](core::Project& p) { set_extra(p, "pic", "look", R"({"filter":"vintage","strength":0.4})"); },
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_cinematic(v);
             // The filter the user chose is not replaced, so the colour has to come from the
             // wheels alone. Checked between the two calls, since the second removes the grade
             // again.
             EXPECT_EQ(media::read_clip_look(clip(v, "pic")).filter, "vintage");
             EXPECT_EQ(media::read_clip_grade(clip(v, "pic"))->shadows, (core::Wheel{0.22f, -0.18f, -0.05f}));
             app::edit_with_undo_cinematic(v);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_EQ(extra(v, "pic", "grade"), "-");
             // The user's filter and its 0.4 come back, but the look now also contains its
             // adjustments written out with neutral values. These are built from a default record,
             // so the expectation follows the record when fields are added.
             EXPECT_TRUE(same_json(extra(v, "pic", "look"),
                                   R"({"filter":"vintage","strength":0.4,"adjust":)" +
                                       core::json_to_string(core::Look{}.to_value(), core::JsonStyle::compact) + "}"));
             EXPECT_EQ(extra(v, "pic", "cinematic"), "-");
         }},
        {"a moved shadows wheel survives film colour off",
         nullptr,
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_cinematic_part(v, app::CinematicPart::Colour);
             // This edits the project directly and so makes no undo entry, which is why the row
             // still expects 2. It stands for a user who moved the wheel after film colour was
             // turned on.
             core::Clip& c = project_of(v).clips.at("pic");
             core::Grade g = *media::read_clip_grade(c);
             // The wheel was written with x at 0.22. Once it is 0.3 it no longer matches what the
             // command put there, so switching the part off treats the whole wheel as the user's
             // and keeps it. The filter was not touched and is removed.
             g.shadows.x = 0.3f;
             media::set_clip_grade(c, g);
             app::edit_with_undo_cinematic_part(v, app::CinematicPart::Colour);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_EQ(media::read_clip_grade(clip(v, "pic"))->shadows, (core::Wheel{0.3f, -0.18f, -0.05f}));
             EXPECT_FALSE(media::read_clip_look(clip(v, "pic")).filter);
         }},
        {"hand-made mask: kept with a message, blur refused",
         [](core::Project& p) { set_extra(p, "pic", "mask", kRect); },
         {"pic"},
         [](app::Vexel& v) {
             // The look is applied without its blur and the message explains why, which gives the
             // one entry of this row. The blur command on its own has nothing else to apply, so it
             // is refused outright and records nothing.
             app::edit_with_undo_cinematic(v);
             EXPECT_EQ(status_of(v).text, app::cinematic_kept_mask_text);
             app::edit_with_undo_background_blur(v, true, 0.35f);
             EXPECT_EQ(status_of(v).text, app::blur_refused_mask_text);
         },
         1,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "mask"), kRect); }},
        {"medium after soft, then sharp clears blur and flag",
         nullptr,
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_background_blur(v, true, 0.35f);
             EXPECT_EQ(extra(v, "pic", "cinematic"), "true");
             // A mask is in place here too, but it is the background blur that the command itself
             // made, so it is updated and not refused. The amount goes from 0.35 to 0.6.
             app::edit_with_undo_background_blur(v, true, 0.6f);
             EXPECT_EQ(core::clip_mask(clip(v, "pic"))->amount, 0.6f);
             // Passing false removes the blur. Nothing else cinematic is on the clip, so the flag
             // goes with it.
             app::edit_with_undo_background_blur(v, false, 0.0f);
         },
         3,
         [](const app::Vexel& v) {
             EXPECT_EQ(extra(v, "pic", "mask"), "-");
             EXPECT_EQ(extra(v, "pic", "cinematic"), "-");
         }},
        {"blur alone flags the clip, so the main button takes it off",
         nullptr,
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_background_blur(v, true, 0.9f);
             app::edit_with_undo_cinematic(v);
         },
         2,
         [](const app::Vexel& v) {
             // The whole project is compared with the first state in the undo list, not just the
             // mask. Any key left behind by either command would make the two differ.
             EXPECT_EQ(project_of(v), app::TestProbe::undo_states(history_of(v), project_of(v)).front());
         }},
        {"turning off, or Sharp, keeps face blurs and later masks",
         nullptr,
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_cinematic(v);
             // A later mask and a key on its lane are added directly, after the look was turned
             // on. They make no undo entry, so the four expected entries are the four commands.
             project_of(v).clips.at("pic").extra().insert("moreMasks",
                                                          parse(R"([{"shape":"ellipse","effect":"blur"}])"));
             core::set_keyframe(*project_of(v).clips.at("pic").get_if<core::MediaClip>(), "maskX1", 0.0, 0.3);
             app::edit_with_undo_cinematic(v);
             EXPECT_EQ(extra(v, "pic", "mask"), "-");
             app::edit_with_undo_background_blur(v, true, 0.35f);
             app::edit_with_undo_background_blur(v, false, 0.0f);
         },
         4,
         [](const app::Vexel& v) {
             EXPECT_EQ(extra(v, "pic", "mask"), "-");
             // Both ways of switching off, the main button and the blur command, have run by now.
             // Each may remove the first mask, but the later mask and its lane must have survived
             // both.
             EXPECT_NE(extra(v, "pic", "moreMasks"), "-");
             EXPECT_TRUE(core::has_keyframes(media_of(project_of(v), "pic"), "maskX1"));
         }},
        {"grain keeps a 16mm gauge",
         [](core::Project& p) { set_extra(p, "pic", "grade", R"({"grain_gauge":"gauge16mm","glow":0.5})"); },
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_cinematic_part(v, app::CinematicPart::Grain); },
         1,
         [](const app::Vexel& v) {
             // On a plain clip the look writes the 35mm gauge, as the first row shows. Here a
             // gauge was already chosen, so turning the grain on must not replace it.
             EXPECT_EQ(media::read_clip_grade(clip(v, "pic"))->grain_gauge, core::GrainGauge::Gauge16mm);
         }},
        {"a text primary records nothing",
         nullptr,
         {"title"},
         [](app::Vexel& v) {
             app::edit_with_undo_cinematic(v);
             app::edit_with_undo_cinematic_part(v, app::CinematicPart::Bars);
             app::edit_with_undo_background_blur(v, true, 0.6f);
         },
         0,
         nullptr},
        {"a locked primary changes like any other",
         nullptr,
         {"locked"},
         [](app::Vexel& v) { app::edit_with_undo_cinematic_part(v, app::CinematicPart::Bars); },
         1,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "locked", "cinematic"), "true"); }},
    };
    run_cases(cases);
}

TEST(CinematicCommands, OnThenOffRestoresTheExactDocumentOfAPlainClip) {
    core::ScopedIdSeed seed(7);
    core::Project p = base_project();
    // The two extra keys have nothing to do with the cinematic look. They are there so that the
    // comparison of the whole document would notice if switching on and off dropped, changed or
    // moved other data on the clip.
    set_extra(p, "pic", "label", R"("keep me")");
    set_extra(p, "pic", "blurFill", "true");
    app::TestView v = app::TestView(std::move(p));
    select(v, {"pic"});
    const std::string before = core::project_to_json(project_of(v));
    app::edit_with_undo_cinematic(v);
    // Fatal on purpose: if the first call had changed nothing, the equality below would hold
    // without proving anything.
    ASSERT_NE(core::project_to_json(project_of(v)), before);
    app::edit_with_undo_cinematic(v);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
    // Switching off is an edit of its own and not an undo, so the history grows to two entries
    // although the document is back where it started.
    EXPECT_EQ(history_of(v).undo.size(), 2u);
}

// ----- green screen, switches, framing, saved looks -----

TEST(ClipSwitchCommands, KeysSwitchesFramingLooks) {
    // A default key, shared by the rows that capture it by reference. It has to outlive the table,
    // which it does because run_cases is called in this same scope.
    const core::ChromaKey green{};
    const Case cases[] = {
        {"a job's clip outside the selection is keyed alone",
         nullptr,
         {"pic2"},
         [&](app::Vexel& v) { app::edit_with_undo_chroma_key(v, "pic", green); },
         1,
         [](const app::Vexel& v) {
             // The command names the clip it is meant for. As "pic" is not part of the selection,
             // it is keyed alone and the selected "pic2" stays without a key. In the next row the
             // named clip is selected, and the key spreads to the selected pictures.
             EXPECT_TRUE(
                 same_json(extra(v, "pic", "chromaKey"), R"({"r":0,"g":200,"b":60,"strength":0.5,"soft":0.4})"));
             EXPECT_EQ(extra(v, "pic2", "chromaKey"), "-");
         }},
        {"inside the selection all pictures are keyed; sound and locked silently skipped",
         nullptr,
         {"pic", "pic2", "song", "locked"},
         [&](app::Vexel& v) { app::edit_with_undo_chroma_key(v, "pic2", green); },
         1,
         [](const app::Vexel& v) {
             EXPECT_NE(extra(v, "pic", "chromaKey"), "-");
             EXPECT_NE(extra(v, "pic2", "chromaKey"), "-");
             EXPECT_EQ(extra(v, "song", "chromaKey"), "-");
             EXPECT_EQ(extra(v, "locked", "chromaKey"), "-");
             // Skipping a locked clip is silent here, unlike the effect and look commands, which
             // set the notice in the same situation.
             EXPECT_FALSE(edit_of(v).pending_notice);
         }},
        {"off removes the key, twice records once",
         [](core::Project& p) {
             set_extra(p, "pic", "chromaKey", R"({"r":0,"g":200,"b":60,"strength":0.5,"soft":0.4})");
         },
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_chroma_key(v, "pic", std::nullopt);
             app::edit_with_undo_chroma_key(v, "pic", std::nullopt);
         },
         1,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "chromaKey"), "-"); }},
        {"linked picture and sound switch together",
         [](core::Project& p) {
             p.clips.at("pic").get_if<core::MediaClip>()->link_id = "L";
             p.clips.at("song").get_if<core::MediaClip>()->link_id = "L";
             // The linked sound starts out disabled while the picture is enabled. If each clip
             // flipped its own state, they would swap; the new state is taken from the selected
             // picture and given to both.
             set_extra(p, "song", "disabled", "true");
         },
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_toggle_disabled(v);
             EXPECT_EQ(extra(v, "pic", "disabled"), "true");
             EXPECT_EQ(extra(v, "song", "disabled"), "true");
             app::edit_with_undo_toggle_disabled(v);
         },
         2,
         [](const app::Vexel& v) {
             // Enabled is stored by removing the key, not by writing false, so a clip switched off
             // and on again has nothing left of it.
             EXPECT_EQ(extra(v, "pic", "disabled"), "-");
             EXPECT_EQ(extra(v, "song", "disabled"), "-");
         }},
        {"fill, then blurred background",
         [](core::Project& p) { set_extra(p, "pic", "blurFill", "true"); },
         {},
         [](app::Vexel& v) {
             // This command works on the ids it is given, and nothing is selected in this row. The
             // list includes a text clip and an id that does not exist, both of which must be
             // passed over without stopping the change to "pic".
             const std::string ids[] = {"pic", "title", "gone"};
             app::edit_with_undo_set_framing(v, ids, true);
             EXPECT_EQ(extra(v, "pic", "blurFill"), "-");
             EXPECT_EQ(extra(v, "pic", "fillsFrame"), "true");
             EXPECT_EQ(extra(v, "pic", "autoFrame"), R"("fill")");
             // A 16:9 picture needs a scale of about 3.16 to fill a 9:16 frame. The call below
             // goes back to the fitted scale of 1 and removes the fill flag.
             EXPECT_GT(media_of(project_of(v), "pic").transform.scale, 3.0);
             app::edit_with_undo_set_framing(v, ids, false);
         },
         2,
         [](const app::Vexel& v) {
             EXPECT_EQ(media_of(project_of(v), "pic").transform.scale, 1.0);
             EXPECT_EQ(extra(v, "pic", "autoFrame"), R"("blur")");
             EXPECT_EQ(extra(v, "pic", "fillsFrame"), "-");
         }},
        {"a saved look replaces the whole colour treatment",
         [](core::Project& p) {
             set_extra(p, "pic", "curves", R"({"master":[[0.2,0.5]]})");
             set_extra(p, "pic", "grade", R"({"glow":0.5})");
         },
         {"pic", "title"},
         [](app::Vexel& v) {
             const app::SavedLook looks[] = {{"Teal", parse(R"({"look":{"filter":"x"},"lut":"a.cube"})")}};
             // A name that is not in the list changes nothing and records nothing, so the single
             // entry belongs to the second call.
             app::edit_with_undo_apply_saved_look(v, looks, "Nope");
             app::edit_with_undo_apply_saved_look(v, looks, "Teal");
         },
         1,
         [](const app::Vexel& v) {
             // The saved look is taken over as stored. Curves and grade were on the clip but are
             // not in the saved look, so they are removed: the saved look replaces the colour
             // treatment and is not merged into it.
             EXPECT_TRUE(same_json(extra(v, "pic", "look"), R"({"filter":"x"})"));
             EXPECT_EQ(extra(v, "pic", "lut"), R"("a.cube")");
             EXPECT_EQ(extra(v, "pic", "curves"), "-");
             EXPECT_EQ(extra(v, "pic", "grade"), "-");
         }},
        {"shutter held to 0..360, motion blur toggles and stays",
         nullptr,
         {"locked"},
         [](app::Vexel& v) {
             // Held at the top to 360, then at the bottom to 0. NaN is refused, so the three angle
             // calls give two entries and the two toggles bring the total to 4. The clip's track
             // is locked, which does not matter to these commands.
             app::edit_with_undo_shutter_angle(v, 500.0);
             EXPECT_TRUE(same_json(extra(v, "locked", "shutterAngle"), "360"));
             app::edit_with_undo_shutter_angle(v, -10.0);
             app::edit_with_undo_shutter_angle(v, NAN);
             app::edit_with_undo_toggle_motion_blur(v);
             EXPECT_EQ(extra(v, "locked", "motionBlur"), "true");
             app::edit_with_undo_toggle_motion_blur(v);
         },
         4,
         [](const app::Vexel& v) {
             EXPECT_TRUE(same_json(extra(v, "locked", "shutterAngle"), "0"));
             // Motion blur that is off stays stored as false, unlike the disabled switch above,
             // whose key is removed. Do not expect an absent key here.
             EXPECT_EQ(extra(v, "locked", "motionBlur"), "false");
         }},
    };
    run_cases(cases);
}

// ----- cursor and bubble -----

struct TempRecording {
    // The process id in the name keeps test programs that run at the same time from sharing, and
    // deleting, each other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvane-appearance-" + std::to_string(::getpid()));
    // The directory has to exist before the cursor file is written. No video is created: "rec.mp4"
    // is just the path that the cursor track belongs to, which is all these commands need.
    TempRecording() {
        std::filesystem::create_directories(dir);
        core::CursorTrack track;
        track.version = 1;
        track.samples = {{0.0, 0.5, 0.5}, {0.1, 0.6, 0.5}};
        EXPECT_TRUE(media::write_cursor_file(dir / "rec.mp4", track));
    }
    // Removes the directory together with the cursor file in it. The object must therefore stay
    // alive until all rows have run, which is why the test declares it first.
    ~TempRecording() { std::filesystem::remove_all(dir); }
};

TEST(CursorCommands, StoredOnlyWhileEffectsAreOn) {
    TempRecording rec;
    // Gives asset "v" a source that has a cursor track. All clips using that asset get one,
    // including "pic2" and "locked". Rows without this setup show that the commands do nothing
    // when no track is found.
    const auto with_track = [&](core::Project& p) { p.assets.at("v").src = (rec.dir / "rec.mp4").string(); };
    const Case cases[] = {
        {"no cursor track beside the file: nothing",
         nullptr,
         {"pic"},
         app::edit_with_undo_toggle_cursor_effects,
         0,
         nullptr},
        {"smooth plus ripple, then all off",
         with_track,
         {"pic", "pic2"},
         [](app::Vexel& v) {
             // From nothing, the toggle turns on smoothing and ripple together. Only the primary
             // clip changes: "pic2" is selected and has the same cursor track, but stays without
             // the key.
             app::edit_with_undo_toggle_cursor_effects(v);
             EXPECT_TRUE(
                 same_json(extra(v, "pic", "cursorFx"),
                           R"({"smooth":true,"size":"normal","click":"ripple","highlight":false,"hideStill":false})"));
             EXPECT_EQ(extra(v, "pic2", "cursorFx"), "-");
             app::edit_with_undo_toggle_cursor_effects(v);
         },
         2,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "cursorFx"), "-"); }},
        {"all off drops size and hide-when-still",
         [&](core::Project& p) {
             with_track(p);
             // Of the things that count as effects, only the highlight is on here, and that is
             // enough for the toggle to mean "turn off". The huge size and hide-when-still are not
             // effects in this sense, so they are dropped with the rest.
             set_extra(p, "locked", "cursorFx",
                       R"({"smooth":false,"size":"huge","click":"none","highlight":true,"hideStill":true})");
         },
         {"locked"},
         app::edit_with_undo_toggle_cursor_effects,
         1,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "locked", "cursorFx"), "-"); }},
        {"size alone is not kept",
         with_track,
         {"pic"},
         [](app::Vexel& v) {
             // Neither a size nor hiding a still cursor is stored while smoothing, click effect
             // and highlight are all off. Both calls therefore leave the clip unchanged and make
             // no entry.
             app::edit_with_undo_cursor_size(v, core::CursorSize::Large);
             app::edit_with_undo_toggle_cursor_hide_still(v);
         },
         0,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "cursorFx"), "-"); }},
        {"highlight alone kept, and off again",
         with_track,
         {"pic"},
         [](app::Vexel& v) {
             app::edit_with_undo_toggle_cursor_highlight(v);
             EXPECT_TRUE(
                 same_json(extra(v, "pic", "cursorFx"),
                           R"({"smooth":false,"size":"normal","click":"none","highlight":true,"hideStill":false})"));
             // Each call switches one effect while at least one other keeps the record alive:
             // spotlight on, smooth on, spotlight off, smooth off. The last call turns off the
             // highlight, the only effect left, and the record goes. With the first call that
             // makes six entries.
             app::edit_with_undo_cursor_click(v, core::ClickFx::Spotlight);
             app::edit_with_undo_toggle_cursor_smooth(v);
             app::edit_with_undo_cursor_click(v, core::ClickFx::None);
             app::edit_with_undo_toggle_cursor_smooth(v);
             app::edit_with_undo_toggle_cursor_highlight(v);
         },
         6,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "cursorFx"), "-"); }},
    };
    run_cases(cases);
}

// A clip without a bubble reads as one with default values here. To check that there is no bubble
// at all, use extra(), as the first row of the table does.
core::Bubble bubble_of(const app::Vexel& v) { return clip(v, "pic").bubble().value_or(core::Bubble{}); }

TEST(BubbleCommands, StepsAndLayout) {
    const auto bubble = [](core::Project& p, std::string_view json) { set_extra(p, "pic", "bubble", json); };
    struct Zoom {
        double from, step, to;
    };
    // The result is rounded to steps of 0.05 and held between 1 and 3. 2.97 + 0.1 would be 3.07
    // and stops at 3.0; 1.02 - 0.1 would be 0.92 and stops at 1.0; 1.23 + 0.1 is 1.33, which
    // rounds to 1.35.
    for (const Zoom z : {Zoom{1.0, 0.1, 1.1}, Zoom{2.97, 0.1, 3.0}, Zoom{1.02, -0.1, 1.0}, Zoom{1.23, 0.1, 1.35}}) {
        core::Project p = base_project();
        bubble(p, R"({"shape":"circle","size":"M","corner":"bottom-right","zoom":)" + std::to_string(z.from) + "}");
        app::TestView v = app::TestView(std::move(p));
        select(v, {"pic"});
        app::edit_with_undo_bubble_zoom(v, z.step);
        EXPECT_NEAR(bubble_of(v).zoom, z.to, 1e-9) << z.from << " + " << z.step;
    }

    const Case cases[] = {
        {"no bubble: nothing is created",
         nullptr,
         {"pic"},
         [](app::Vexel& v) { app::edit_with_undo_bubble_zoom(v, 0.1); },
         0,
         [](const app::Vexel& v) { EXPECT_EQ(extra(v, "pic", "bubble"), "-"); }},
        {"pan steps stop at the edge",
         [&](core::Project& p) { bubble(p, R"({})"); },
         {"pic"},
         [](app::Vexel& v) {
             // The pan moves against the step, so -0.25 raises x by 0.25. It reaches the limit of
             // 1.0 after four calls, and the last two change nothing. The vertical step below adds
             // one more, for five entries in all.
             for (int i = 0; i < 6; ++i) app::edit_with_undo_bubble_pan(v, -0.25, 0.0);
             app::edit_with_undo_bubble_pan(v, 0.0, 0.25);
         },
         5,
         [&](const app::Vexel& v) {
             EXPECT_EQ(bubble_of(v).pan, (std::array<double, 2>{1.0, -0.25}));
         }},
        {"a corner clears the dragged place; reset keeps it",
         [&](core::Project& p) { bubble(p, R"({"at":[0.3,0.3],"zoom":2,"pan":[0.5,0]})"); },
         {"pic", "pic2"},
         [](app::Vexel& v) {
             // Resetting the framing concerns zoom and pan, so the dragged place is still there
             // afterwards. Choosing a corner is what gives up the dragged place, as the two would
             // contradict each other.
             app::edit_with_undo_bubble_reset_framing(v);
             EXPECT_TRUE(bubble_of(v).at.has_value());
             EXPECT_EQ(bubble_of(v).zoom, 1.0);
             app::edit_with_undo_bubble_corner(v, core::Bubble::Corner::TopLeft);
         },
         2,
         [&](const app::Vexel& v) {
             EXPECT_FALSE(bubble_of(v).at);
             EXPECT_EQ(bubble_of(v).corner, core::Bubble::Corner::TopLeft);
             // This clip was selected as well but had no bubble, and changing the corner must not
             // create one.
             EXPECT_EQ(extra(v, "pic2", "bubble"), "-");
         }},
        {"shape off keeps the rest, circle brings it back",
         [&](core::Project& p) { bubble(p, R"({"size":"L","corner":"top-left","zoom":2})"); },
         {"pic"},
         [](app::Vexel& v) {
             // Off is stored as a shape, so the size, corner and zoom stay in the record and are
             // there when the circle returns. The size call at the end sets the L it already has,
             // which is why three calls after the first check's setup are not three entries but
             // two.
             app::edit_with_undo_bubble_shape(v, core::Bubble::Shape::Off);
             EXPECT_EQ(bubble_of(v).shape, core::Bubble::Shape::Off);
             app::edit_with_undo_bubble_shape(v, core::Bubble::Shape::Circle);
             app::edit_with_undo_bubble_size(v, core::Bubble::Size::L);
         },
         2,
         [&](const app::Vexel& v) {
             EXPECT_EQ(bubble_of(v).size, core::Bubble::Size::L);
             EXPECT_EQ(bubble_of(v).zoom, 2.0);
             // A bubble takes up part of the frame, so bringing the shape back also has to scale
             // the clip below its full size, not just change the stored record.
             EXPECT_LT(media_of(project_of(v), "pic").transform.scale, 1.0);
         }},
        {"a locked bubble is left alone",
         [](core::Project& p) { set_extra(p, "locked", "bubble", "{}"); },
         {"locked"},
         [](app::Vexel& v) { app::edit_with_undo_bubble_size(v, core::Bubble::Size::S); },
         0,
         nullptr},
    };
    run_cases(cases);
}

}  // namespace
}  // namespace appearance_test
