// Every slider setting written on a clip and read back, with the limits, snapping and records each
// one keeps; the look and grade settings are checked through the clip look accessors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/mask.hpp"
#include "core/motion/keyframes.hpp"
#include "core/tests/ops_support.hpp"
#include "media/compose/clip_look.hpp"

namespace slider_settings_test {
namespace {

using namespace opstest;
using opstest::media;
using K = app::SliderKind;

// A 4 s media clip that carries every record a slider can change: a filter (so the look is never
// empty), a green-screen key, an effect and the built-in voice clean-up.
core::Clip full_clip() {
    // The 4 s length matters to the fade rows: a fade is held to half the clip, so 5.0 written
    // becomes 2.0.
    core::MediaClip m = media("c", "v1", 10.0, 4.0);
    core::ClipLook look;
    look.filter = "warm";
    look.strength = 1.0f;
    m.extra.insert("look", look.to_value());
    m.extra.insert("chromaKey", core::ChromaKey{}.to_value());
    core::ClipEffect e;
    e.kind = core::ClipEffectKind::Vhs;
    m.extra.insert("effect", e.to_value());
    core::JsonObject d;
    d.insert("amount", core::JsonValue(0.5));
    d.insert("engine", core::JsonValue("vexel"));
    // A key the slider does not know, there to show later that writing the amount replaces the
    // whole record.
    d.insert("extra", core::JsonValue(true));
    m.extra.insert("denoise", core::JsonValue(std::move(d)));
    return core::Clip(m);
}

// The clip must be a media clip, since the pointer is dereferenced unchecked. The reference points
// into the clip passed in, so that clip has to outlive it.
const core::MediaClip& mc(const core::Clip& c) { return *c.get_if<core::MediaClip>(); }

TEST(SliderSettings, EveryKindIsWrittenAndReadBackOnAMediaClip) {
    struct Case {
        K kind;
        double in;
        double read;  // what the reader gives back (held, snapped, narrowed)
        // Differs from the value read in two rows: TextY, where a media clip reads 0.0 but keeps
        // its y of 0.5, and Glow, where no grade is left to hold the value.
        double kept;  // what the record itself holds afterwards
        // Goes to the record without the slider reader, so a mistake shared by the slider's writer
        // and reader cannot hide.
        std::function<double(const core::Clip&)> stored;
    };
    // Wraps a field picker into a reader of the whole look. The picker is captured by value
    // because the returned function outlives this call. Float fields are widened to double, which
    // is why the table expects 0.1f and not 0.1: the two differ by more than EXPECT_DOUBLE_EQ
    // allows.
    const auto look = [](auto field) {
        return [field](const core::Clip& c) { return static_cast<double>(field(::media::read_clip_look(c))); };
    };
    // Gives -99 when the clip has no grade, a number none of the settings is expected to hold. The
    // Glow row relies on it: -1.0 is held to 0, the grade is then neutral, and none is stored.
    const auto grade = [](auto field) {
        return [field](const core::Clip& c) {
            const auto g = ::media::read_clip_grade(c);
            return g ? static_cast<double>(field(*g)) : -99.0;
        };
    };
    // The full clip starts without a mask, so the mask rows also show that writing a mask setting
    // makes one; -99 would mean it did not.
    const auto mask = [](auto field) {
        return [field](const core::Clip& c) {
            const auto m = core::clip_mask(c);
            return m ? static_cast<double>(field(*m)) : -99.0;
        };
    };
    // The inputs cover values in range, values past a limit and values near zero. Tint at -0.02
    // falls in a dead zone and becomes 0, while FilterStrength keeps its 0.02, so the dead zone is
    // not shared by every slider. A mask width of 0 is raised to 0.02.
    const Case cases[] = {
        {K::X, 0.3, 0.3, 0.3, [](const core::Clip& c) { return mc(c).transform.x; }},
        {K::Y, 1.7, 1.0, 1.0, [](const core::Clip& c) { return mc(c).transform.y; }},
        {K::Zoom, 0.1, 0.25, 0.25, [](const core::Clip& c) { return mc(c).transform.scale; }},
        {K::Opacity, 0.4, 0.4, 0.4, [](const core::Clip& c) { return mc(c).transform.opacity; }},
        {K::Volume, 3.0, 2.0, 2.0, [](const core::Clip& c) { return mc(c).volume; }},
        {K::FadeIn, 5.0, 2.0, 2.0, [](const core::Clip& c) { return mc(c).fade_in; }},
        {K::FadeOut, 0.5, 0.5, 0.5, [](const core::Clip& c) { return mc(c).fade_out; }},
        {K::TextY, 0.3, 0.0, 0.5, [](const core::Clip& c) { return mc(c).transform.y; }},  // not a title: untouched
        {K::Rotation, 88.0, 90.0, 90.0, [](const core::Clip& c) { return mc(c).transform.rotation; }},
        {K::CropLeft, 0.9, 0.45, 0.45, [](const core::Clip& c) { return mc(c).crop.left; }},
        {K::CropRight, 0.1, 0.1, 0.1, [](const core::Clip& c) { return mc(c).crop.right; }},
        {K::CropTop, -1.0, 0.0, 0.0, [](const core::Clip& c) { return mc(c).crop.top; }},
        {K::CropBottom, 0.2, 0.2, 0.2, [](const core::Clip& c) { return mc(c).crop.bottom; }},
        {K::Speed, 0.05, 0.1, 0.1, [](const core::Clip& c) { return mc(c).speed; }},
        {K::FilterStrength, 0.02, 0.02f, 0.02f, look([](const core::ClipLook& l) { return l.strength; })},
        {K::Exposure, 0.5, 0.5, 0.5, look([](const core::ClipLook& l) { return l.adjust.exposure; })},
        {K::Contrast, -2.0, -1.0, -1.0, look([](const core::ClipLook& l) { return l.adjust.contrast; })},
        {K::Highlights, 0.25, 0.25, 0.25, look([](const core::ClipLook& l) { return l.adjust.highlights; })},
        {K::Shadows, -0.25, -0.25, -0.25, look([](const core::ClipLook& l) { return l.adjust.shadows; })},
        {K::Saturation, 0.1, 0.1f, 0.1f, look([](const core::ClipLook& l) { return l.adjust.saturation; })},
        {K::Temperature, 0.75, 0.75, 0.75, look([](const core::ClipLook& l) { return l.adjust.temperature; })},
        {K::Tint, -0.02, 0.0, 0.0, look([](const core::ClipLook& l) { return l.adjust.tint; })},
        {K::Fade, -0.5, 0.0, 0.0, look([](const core::ClipLook& l) { return l.adjust.fade; })},
        {K::Vignette, 0.6, 0.6f, 0.6f, look([](const core::ClipLook& l) { return l.adjust.vignette; })},
        {K::KeyStrength, 0.7, 0.7f, 0.7f,
         [](const core::Clip& c) { return double(core::clip_chroma_key(c)->strength); }},
        {K::KeySoft, 1.5, 1.0, 1.0, [](const core::Clip& c) { return double(core::clip_chroma_key(c)->soft); }},
        {K::MaskX, 0.25, 0.25, 0.25, mask([](const core::Mask& m) { return m.x; })},
        {K::MaskY, 0.75, 0.75, 0.75, mask([](const core::Mask& m) { return m.y; })},
        {K::MaskW, 0.0, 0.02f, 0.02f, mask([](const core::Mask& m) { return m.w; })},
        {K::MaskH, 0.5, 0.5, 0.5, mask([](const core::Mask& m) { return m.h; })},
        {K::MaskSoft, 0.125, 0.125, 0.125, mask([](const core::Mask& m) { return m.feather; })},
        {K::MaskAmount, 0.875, 0.875, 0.875, mask([](const core::Mask& m) { return m.amount; })},
        {K::GradeShadows, -0.5, -0.5, -0.5, grade([](const core::Grade& g) { return g.shadows.level; })},
        {K::GradeMids, 0.25, 0.25, 0.25, grade([](const core::Grade& g) { return g.mids.level; })},
        {K::GradeHighlights, 2.0, 1.0, 1.0, grade([](const core::Grade& g) { return g.highlights.level; })},
        {K::Grain, 0.3, 0.3f, 0.3f, grade([](const core::Grade& g) { return g.grain; })},
        {K::Glow, -1.0, 0.0, -99.0, grade([](const core::Grade& g) { return g.glow; })},  // neutral: no grade
        {K::EffectStrength, 0.6, 0.6f, 0.6f,
         [](const core::Clip& c) { return double(core::clip_effect(c)->strength); }},
        {K::NoiseStrength, 1.0, 0.99, 0.99,
         [](const core::Clip& c) { return mc(c).extra.find("denoise")->as_object().find("amount")->as_double(); }},
    };
    // Adding a setting before Count without a row here stops the build. Together with the order
    // check in the loop, this gives each setting exactly one row.
    static_assert(std::size(cases) == static_cast<std::size_t>(K::Count));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        ASSERT_EQ(static_cast<std::size_t>(k.kind), i) << "rows in setting order";
        const std::string name(app::slider_id(k.kind));
        // A fresh clip for each row, so that no setting is affected by one written before it.
        core::Clip c = full_clip();
        app::set_slider_value(k.kind, c, k.in, 1.0);
        EXPECT_DOUBLE_EQ(app::slider_value(k.kind, c, 1.0), k.read) << name;
        EXPECT_DOUBLE_EQ(k.stored(c), k.kept) << name;
    }
}

TEST(SliderSettings, RotationSnapsOnlyWithinThreeDegreesOfAQuarterTurn) {
    // The snap distance is exclusive: 92.9 is 2.9 away from 90 and snaps, while 93 is exactly 3
    // away and stays. 200 is too far from 180 to snap and is held there as the limit, and -179
    // goes to -180 without turning into 180. The 44.6 row gives 45, so quarter turns are not the
    // only angles at which the written number changes.
    const std::pair<double, double> cases[] = {{88, 90},     {92.9, 90}, {93, 93},     {44.6, 45},
                                               {-179, -180}, {200, 180}, {-87.5, -90}, {2.99, 0}};
    for (const auto& [in, out] : cases) {
        core::Clip c = full_clip();
        app::set_slider_value(K::Rotation, c, in, 0.0);
        EXPECT_EQ(mc(c).transform.rotation, out) << in;
    }
}

TEST(SliderSettings, RecordsThatAreMissingOrKeyedOrOfAnotherKind) {
    // No green-screen key: nothing is made, and the default reads back.
    core::Clip bare(media("b", "v1", 0.0, 10.0));
    app::set_slider_value(K::KeyStrength, bare, 0.9, 0.0);
    EXPECT_FALSE(mc(bare).extra.find("chromaKey"));
    // The 0.9 just written is lost, and reading gives 0.5 although the clip has no key record.
    EXPECT_EQ(app::slider_value(K::KeyStrength, bare, 0.0), 0.5);
    // A long clip's fade stops at 3 s.
    app::set_slider_value(K::FadeIn, bare, 5.0, 0.0);
    // Half of this 10 s clip would allow the full 5.0, so here the fixed limit is the tighter one.
    // On the 4 s clip above it is the half that decides.
    EXPECT_EQ(mc(bare).fade_in, 3.0);
    // An effect strength needs an effect; a clean-up amount needs the built-in engine.
    app::set_slider_value(K::EffectStrength, bare, 0.2, 0.0);
    EXPECT_FALSE(mc(bare).extra.find("effect"));
    core::MediaClip other = media("o", "v1", 0.0, 4.0);
    core::JsonObject d;
    d.insert("engine", core::JsonValue("studio"));
    other.extra.insert("denoise", core::JsonValue(std::move(d)));
    core::Clip oc(other);
    app::set_slider_value(K::NoiseStrength, oc, 0.5, 0.0);
    // With another engine's name in the record the write is dropped, and the amount reads as 0.0.
    EXPECT_FALSE(mc(oc).extra.find("denoise")->as_object().find("amount"));
    EXPECT_EQ(app::slider_value(K::NoiseStrength, oc, 0.0), 0.0);
    // The built-in engine's settings are written afresh: amount, engine, nothing else.
    core::Clip full = full_clip();
    app::set_slider_value(K::NoiseStrength, full, 0.4, 0.0);
    // The record had three keys, amount, engine and "extra"; the last one is gone after the write.
    EXPECT_EQ(mc(full).extra.find("denoise")->as_object().size(), 2u);

    // A keyed mask centre takes a key at t and keeps the mask's own x.
    core::MediaClip keyed = media("k", "v1", 0.0, 4.0);
    core::set_keyframe(keyed, "maskX", 0.0, 0.1);
    core::set_keyframe(keyed, "maskX", 2.0, 0.9);
    core::Clip kc(keyed);
    // The time 1.0 lies between the keys at 0 and 2, so a third key is added and neither of the
    // others is moved.
    app::set_slider_value(K::MaskX, kc, 0.3, 1.0);
    EXPECT_DOUBLE_EQ(app::slider_value(K::MaskX, kc, 1.0), 0.3);
    ASSERT_TRUE(core::clip_mask(kc));
    // The mask is made by this write, as the clip had none, but its still x stays at 0.5: the 0.3
    // went into the keyframes.
    EXPECT_EQ(core::clip_mask(kc)->x, 0.5f);
    EXPECT_EQ(core::keyframes_of(mc(kc), "maskX").size(), 3u);

    // Exposure below the dead zone on an otherwise plain look removes "look".
    core::Clip lc(media("l", "v1", 0.0, 4.0));
    app::set_slider_value(K::Exposure, lc, 0.5, 0.0);
    EXPECT_TRUE(mc(lc).extra.find("look"));
    // 0.02 counts as 0, which leaves a look with nothing set, so the whole record goes. On the
    // full clip the filter would keep it.
    app::set_slider_value(K::Exposure, lc, 0.02, 0.0);
    EXPECT_FALSE(mc(lc).extra.find("look"));

    // Volume unmutes; an adjustment layer's strength goes to its range effect only.
    core::MediaClip muted = media("m", "v1", 0.0, 4.0);
    muted.audio_muted = true;
    core::Clip mu(muted);
    app::set_slider_value(K::Volume, mu, 0.5, 0.0);
    EXPECT_FALSE(mc(mu).audio_muted);
    // The asset id alone makes this media clip an adjustment layer.
    core::MediaClip layer = media("a", "v1", 0.0, 4.0, std::string(core::adjustment_layer_asset));
    core::ClipEffect e;
    layer.extra.insert("rangeEffect", e.to_value());
    // Both records are present and start at full strength, so the checks can tell which of them
    // the slider reached.
    layer.extra.insert("effect", e.to_value());
    core::Clip al(layer);
    app::set_slider_value(K::EffectStrength, al, 0.25, 0.0);
    EXPECT_EQ(core::clip_range_effect(al)->strength, 0.25f);
    EXPECT_EQ(core::clip_effect(al)->strength, 1.0f);

    // Text-y belongs to titles and captions; x is a media clip's only.
    core::Clip title(text("t", "v2", 0.0, 3.0));
    app::set_slider_value(K::TextY, title, 0.99, 0.0);
    app::set_slider_value(K::X, title, 0.2, 0.0);
    // 0.99 is held to the upper limit of 0.95. The title is read through slider_value because mc()
    // works on media clips only.
    EXPECT_EQ(app::slider_value(K::TextY, title, 0.0), 0.95);
    // The write of 0.2 had no effect: a setting the clip's kind does not have reads as 0.0, as
    // TextY does on a media clip.
    EXPECT_EQ(app::slider_value(K::X, title, 0.0), 0.0);
}

}  // namespace
}  // namespace slider_settings_test
