// The style records kept in a clip's extras: default written byte for byte, read back from {} and [],
// the alternative forms, the failures that make a record unreadable, and write-read round trips.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "core/tests/forms_support.hpp"
#include "core/clip.hpp"
#include "core/forms/clip_effect.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/look.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/transition.hpp"

namespace forms_styles_test {

using namespace core;

using forms_support::compact;
using forms_support::json;

// Reads `text` as R, writes it and returns the compact text, or "error" when the read fails.
template <class R>
std::string reread(std::string_view text) {
    auto r = R::from_value(json(text));
    return r ? compact(r->to_value()) : std::string("error");
}

TEST(FormsStyles, DefaultsWrittenExactlyAndReadFromEmptyForms) {
    struct Row {
        std::string written;
        std::string expected;
    };
    const Row rows[] = {
        {compact(Mask{}.to_value()),
         R"({"shape":"ellipse","effect":"hide","x":0.5,"y":0.5,"w":0.5,"h":0.5,"feather":0.20000000298023224,)"
         R"("invert":false,"amount":0.5})"},
        {compact(Grade{}.to_value()),
         R"({"shadows":{"x":0.0,"y":0.0,"level":0.0},"mids":{"x":0.0,"y":0.0,"level":0.0},)"
         R"("highlights":{"x":0.0,"y":0.0,"level":0.0},"grain":0.0,"grain_gauge":"classic","grain_size":1.0,)"
         R"("glow":0.0,"halation":0.0,"halation_threshold":0.800000011920929})"},
        {compact(ChromaKey{}.to_value()), R"({"r":0,"g":200,"b":60,"strength":0.5,"soft":0.4000000059604645})"},
        {compact(Curves{}.to_value()), R"({"master":[],"red":[],"green":[],"blue":[]})"},
        {compact(Look{}.to_value()),
         R"({"exposure":0.0,"brightness":0.0,"contrast":0.0,"highlights":0.0,"shadows":0.0,"saturation":0.0,)"
         R"("temperature":0.0,"tint":0.0,"fade":0.0,"vignette":0.0,"bars":0.0,"split":0.0,"filmLook":null,)"
         R"("filmStrength":0.800000011920929,"barsRatio":"classic","barsYOffset":0.0,"logProfile":null})"},
        {compact(ClipEffect{}.to_value()), R"({"kind":"glitch","strength":1.0,"handheld":false})"},
        {compact(TransitionIn{}.to_value()), R"({"kind":"none","duration":0.5})"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.written, row.expected);

    for (std::string_view empty : {"{}", "[]"}) {
        EXPECT_EQ(Mask::from_value(json(empty)), Mask{});
        EXPECT_EQ(Grade::from_value(json(empty)), Grade{});
        EXPECT_EQ(ChromaKey::from_value(json(empty)), ChromaKey{});
        EXPECT_EQ(Curves::from_value(json(empty)), Curves{});
        EXPECT_EQ(Look::from_value(json(empty)), Look{});
        EXPECT_EQ(ClipLook::from_value(json(empty)), ClipLook{});
        EXPECT_EQ(ClipEffect::from_value(json(empty)), ClipEffect{});
        EXPECT_EQ(TransitionIn::from_value(json(empty)), TransitionIn{});
    }
    EXPECT_FLOAT_EQ(ClipLook::from_value(json(R"({"filter":"teal"})"))->adjust.film_strength, 0.8f);
}

TEST(FormsStyles, AlternativeFormsAndPartialInput) {
    struct Row {
        std::string got;
        std::string expected;
    };
    const Row rows[] = {
        // Arrays fill fields in order and leave the rest at their defaults.
        {reread<Mask>(R"(["person","blur"])"),
         R"({"shape":"person","effect":"blur","x":0.5,"y":0.5,"w":0.5,"h":0.5,"feather":0.20000000298023224,)"
         R"("invert":false,"amount":0.5})"},
        {reread<Mask>(R"({"effect":{"colour":null},"x":1})"),
         R"({"shape":"ellipse","effect":"colour","x":1.0,"y":0.5,"w":0.5,"h":0.5,"feather":0.20000000298023224,)"
         R"("invert":false,"amount":0.5})"},
        {reread<ChromaKey>("[255]"), R"({"r":255,"g":200,"b":60,"strength":0.5,"soft":0.4000000059604645})"},
        {reread<TransitionIn>(R"(["wipe",1,"up"])"), R"({"kind":"wipe","duration":1.0,"direction":"up"})"},
        {reread<TransitionIn>(R"({"kind":"slide","direction":null,"strength":"bold"})"),
         R"({"kind":"slide","duration":0.5,"strength":"bold"})"},
        {reread<ClipEffect>(R"({"kind":"vhs","color":[1,2,3],"speed":2,"seed":7})"),
         R"({"kind":"vhs","strength":1.0,"handheld":false,"speed":2.0,"seed":7})"},
        {reread<ClipEffect>(R"(["mirror",1,false,1,1,1,1,null,null,0,0,[0.25,0.75]])"),
         R"({"kind":"mirror","strength":1.0,"handheld":false,"centre":[0.25,0.75]})"},
        {reread<ClipEffect>(R"({"colour":[255,128,0],"angle":null})"),
         R"({"kind":"glitch","strength":1.0,"handheld":false,"colour":[255,128,0]})"},
        {reread<Grade>(R"({"grain":0.25,"grain_gauge":"gauge8mm","grainSize":9,"mids":[0.2]})"),
         R"({"shadows":{"x":0.0,"y":0.0,"level":0.0},"mids":{"x":0.20000000298023224,"y":0.0,"level":0.0},)"
         R"("highlights":{"x":0.0,"y":0.0,"level":0.0},"grain":0.25,"grain_gauge":"gauge8mm","grain_size":1.0,)"
         R"("glow":0.0,"halation":0.0,"halation_threshold":0.800000011920929})"},
        {reread<Curves>(R"({"red":[[0.5,0.2],[0.5,0.1],[0,1]]})"),
         R"({"master":[],"red":[[0.5,0.20000000298023224],[0.5,0.10000000149011612],[0.0,1.0]],"green":[],"blue":[]})"},
        {reread<ClipLook>(R"(["warm"])"), compact(ClipLook{"warm", 0.0f, Look{}}.to_value())},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected);

    auto look = Look::from_value(json(R"([1,2,3,4,5,6,7,8,9,10,11,12,"classic-bw"])"));
    ASSERT_TRUE(look);
    EXPECT_EQ(look->film_look, FilmLookPreset::ClassicBw);
    EXPECT_FLOAT_EQ(look->film_strength, 0.8f);
    EXPECT_EQ(look->bars_ratio, FilmBarRatio::Classic);
    EXPECT_FALSE(look->log_profile);
    EXPECT_EQ(Look::from_value(json(R"({"barsRatio":{"scope239":null}})"))->bars_ratio, FilmBarRatio::Scope239);
}

TEST(FormsStyles, UnreadableInputFailsTheWholeRecord) {
    const std::pair<const char*, std::string_view> mask_cases[] = {
        {"invert 1", R"({"invert":1})"},
        {"invert null", R"({"invert":null})"},
        {"shape null", R"({"shape":null})"},
        {"color spelling", R"({"effect":"color"})"},
        {"ten elements", "[\"rect\",\"hide\",0,0,0,0,0,false,0,0]"},
        {"enum object with value", R"({"shape":{"rect":1}})"},
        {"enum object of two", R"({"shape":{"rect":null,"ellipse":null}})"},
        {"number as text", R"({"x":"0.5"})"},
        {"not a record", "\"mask\""},
    };
    for (const auto& [what, text] : mask_cases) EXPECT_FALSE(Mask::from_value(json(text))) << what;

    for (std::string_view text :
         {R"({"grain_gauge":"35mm"})", R"({"grain_gauge":"Classic"})", R"({"mids":[0.2,0.1,0.05,0]})",
          R"({"mids":null})", R"({"grain_size":"1"})", "[{},{},{},0,\"classic\",1,0,0,0.8,0]"})
        EXPECT_FALSE(Grade::from_value(json(text))) << text;
    for (std::string_view text : {R"({"g":200.0})", R"({"g":256})", R"({"g":-1})", "[0,200,60,0.5,0.4,1]"})
        EXPECT_FALSE(ChromaKey::from_value(json(text))) << text;
    for (std::string_view text : {R"({"master":null})", R"({"master":[{"x":0,"y":1}]})", R"({"master":[[0.5]]})",
                                  R"({"master":[[0.2,0.3,0.4]]})"})
        EXPECT_FALSE(Curves::from_value(json(text))) << text;
    for (std::string_view text :
         {R"({"barsRatio":null})", R"({"adjust":null})", R"({"filter":3})", R"({"barsRatio":"Scope239"})",
          "[0,0,0,0,0,0,0,0,0,0,0,0,null,0,\"classic\",0,null,1]"})
        EXPECT_FALSE(ClipLook::from_value(json(text)) && Look::from_value(json(text))) << text;
    for (std::string_view text :
         {R"({"kind":"VHS"})", R"({"colour":[255,128]})", R"({"colour":[256,0,0]})", R"({"colour":[1.5,0,0]})",
          R"({"colour":"#ff0000"})", R"({"centre":[1]})", R"({"seed":4294967296})", R"({"seed":-1})", R"({"seed":3.0})",
          "[\"glitch\",1,false,1,1,1,1,null,null,0,0,null,1]"})
        EXPECT_FALSE(ClipEffect::from_value(json(text))) << text;
    for (std::string_view text :
         {R"({"kind":"light-leak"})", R"({"strength":"Normal"})", R"({"duration":"1"})", R"({"duration":null})",
          R"({"duration":true})", R"({"duration":[0.5]})", "[\"fade\",null]", "[\"fade\",1,null,null,1]"})
        EXPECT_FALSE(TransitionIn::from_value(json(text))) << text;
    EXPECT_TRUE(ClipEffect::from_value(json(R"({"seed":4294967295})")));
}

TEST(FormsStyles, NullNumbersReadAsDefaultsAndHugeNumbersClamp) {
    // A number that was not finite is written as null; reading it back must not lose the whole record.
    Mask m;
    m.x = std::numeric_limits<float>::quiet_NaN();
    m.feather = 0.7f;
    auto back = Mask::from_value(m.to_value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 0.5f);
    EXPECT_EQ(back->feather, 0.7f);

    TransitionIn t;
    t.duration = std::numeric_limits<double>::infinity();
    EXPECT_EQ(compact(t.to_value()), R"({"kind":"none","duration":null})");
    // A transition's length is no optional number: unlike the style records, null fails the record,
    // and the clip's reader falls back to the default transition as a whole.
    EXPECT_FALSE(TransitionIn::from_value(t.to_value()));

    Grade g;
    g.halation_threshold = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(Grade::from_value(g.to_value())->halation_threshold, 0.8f);

    auto huge = Grade::from_value(json(R"({"glow":1e300,"grain":-1e39})"));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->glow, std::numeric_limits<float>::max());
    EXPECT_EQ(huge->grain, -std::numeric_limits<float>::max());
    EXPECT_TRUE(Grade::from_value(huge->to_value()));
}

TEST(FormsStyles, RoundTripsKeepEverySinglePrecisionValue) {
    Mask m{MaskShape::Rect, MaskEffect::Pixelate, 0.1f, 0.3f, 0.7f, 0.9f, 0.33f, true, 0.01f};
    EXPECT_EQ(Mask::from_value(m.to_value()), m);
    EXPECT_EQ(compact(json(compact(m.to_value()))), compact(m.to_value()));

    Grade g;
    g.shadows = {0.1f, -0.2f, 0.3f};
    g.grain_gauge = GrainGauge::Gauge16mm;
    g.halation = 0.45f;
    EXPECT_EQ(Grade::from_value(json(compact(g.to_value()))), g);

    Curves c;
    c.master = {{0.0f, 0.1f}, {1.0f, 0.9f}};
    c.blue = {{0.5f, 0.5f}};
    EXPECT_EQ(Curves::from_value(c.to_value()), c);
    EXPECT_FALSE(c.is_identity());
    EXPECT_TRUE(Curves{}.is_identity());

    ClipLook look{"warm-print", 0.6f, {}};
    look.adjust.exposure = 0.3f;
    look.adjust.film_look = FilmLookPreset::TealOrange;
    look.adjust.log_profile = LogProfile::SonySLog3;
    look.adjust.bars_ratio = FilmBarRatio::Academy43;
    EXPECT_EQ(ClipLook::from_value(json(compact(look.to_value()))), look);

    ClipEffect e;
    e.kind = ClipEffectKind::Vertigo;
    e.speed = 1.0000001f;
    e.colour = std::array<std::uint8_t, 3>{1, 2, 3};
    e.angle = 45.5f;
    e.seed = 9;
    e.ease = 0.25f;
    e.centre = std::array<float, 2>{0.1f, 0.2f};
    EXPECT_EQ(ClipEffect::from_value(e.to_value()), e);
    EXPECT_TRUE(e.to_value().as_object().contains("speed"));

    TransitionIn t{TransitionKind::Spyglass, 0.75, TransitionDirection::Down, TransitionStrength::Soft};
    EXPECT_EQ(TransitionIn::from_value(t.to_value()), t);
}

TEST(FormsStyles, EnumTablesMatchTheirNamesOnlyExactly) {
    EXPECT_EQ(clip_effect_kind_names.size(), 38u);
    EXPECT_EQ(transition_kind_names.size(), 38u);
    for (std::size_t i = 0; i < clip_effect_kind_names.size(); ++i) {
        EXPECT_EQ(clip_effect_kind_from_value(JsonValue(std::string(clip_effect_kind_names[i]))),
                  static_cast<ClipEffectKind>(i));
        EXPECT_EQ(transition_kind_from_value(JsonValue(std::string(transition_kind_names[i]))),
                  static_cast<TransitionKind>(i));
    }
    EXPECT_EQ(clip_effect_kind_name(ClipEffectKind::ChromaticAberration), "chromatic-aberration");
    EXPECT_EQ(transition_kind_name(TransitionKind::LightLeak), "lightleak");
    EXPECT_FALSE(transition_kind_from_value(JsonValue("light-leak")));
    EXPECT_FALSE(clip_effect_kind_from_value(JsonValue("lightleak")));
    EXPECT_EQ(log_profile_name(LogProfile::CanonCLog3), "canon-c-log3");
    EXPECT_EQ(grain_gauge_name(GrainGauge::Gauge35mm), "gauge35mm");
    EXPECT_EQ(mask_effect_name(MaskEffect::Colour), "colour");
    auto err = transition_kind_from_value(JsonValue("Fade"));
    ASSERT_FALSE(err);
    EXPECT_NE(err.error().find("`spyglass`"), std::string::npos) << err.error();
}

TEST(FormsStyles, ClipExtrasReadThroughTheirReaders) {
    MediaClip media;
    media.extra.set("mask", json(R"({"shape":"rect"})"));
    EXPECT_EQ(clip_mask(Clip(media))->shape, MaskShape::Rect);
    media.extra.set("mask", json(R"({"shape":"square"})"));
    EXPECT_FALSE(clip_mask(Clip(media)));

    EXPECT_EQ(media_clip_transition(media), TransitionIn{});
    media.transition_in = json(R"({"kind":"dissolve"})");
    EXPECT_EQ(media_clip_transition(media).kind, TransitionKind::Dissolve);
    media.transition_in = json(R"({"kind":"dissolve","duration":"long"})");
    EXPECT_EQ(media_clip_transition(media), TransitionIn{});
}

}  // namespace forms_styles_test
