// The inspector in a headless window, read through its probes and pixels and driven by the mouse:
// which tabs each clip kind gets, the accordion, slider drags with their one undo entry, keyframe
// buttons, effect chips and the chip choices that depend on thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/vexel_window.hpp"
#include "app/ui/inspector/inspector.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/templates/addon_actions.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/motion/keyframes.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "media/compose/clip_look.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"

namespace inspector_ui_test {
namespace {

using namespace opstest;
using opstest::media;

// "v1" over "v2" (video) over "a1" (audio); "c1" a 4 s video clip with sound on v1, "c2" under it on v2.
core::Project sample() {
    core::Project p = empty_project();
    p.tracks = {track("v1", TrackKind::Video), track("v2", TrackKind::Video), track("a1", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0, true));
    p.assets.emplace("m", asset("m", AssetKind::Audio, 20.0, true));
    p.assets.emplace("photo", asset("photo", AssetKind::Image, 0.0, false));
    p.assets.emplace("photo-sound", asset("photo-sound", AssetKind::Image, 0.0, true));
    put(p, media("c1", "v1", 0.0, 4.0));
    put(p, media("c2", "v2", 0.0, 4.0));
    put(p, media("song", "a1", 0.0, 4.0, "m"));
    return p;
}

struct InspectorWindow : ::testing::Test, vexeltest::VexelWindow {
    void SetUp() override {
        core::Project p = sample();
        open<vexeltest::InspectorHost>(std::move(p), {1000, 1400}, [](app::Vexel& v) {
            panels_of(v).mode = app::EditorMode::Advanced;
            selection_of(v).selected_clip = "c1";
            playhead_of(v) = 1.0;
        });
    }
    const core::MediaClip& clip(const std::string& id) { return media_of(project_of(vexel()), id); }
    // A press on the track at fraction `from`, moves to `to`, release there (inside the 1000 px window,
    // or the window never sees the release).
    void drag_slider(const std::string& name, double from, double to, int steps = 4) {
        const auto b = probe(name);
        ASSERT_TRUE(b) << name;
        const auto at = [&](double f) {
            return gui::Point{b->origin.x + static_cast<float>(f) * b->size.width, b->origin.y + b->size.height / 2};
        };
        kit.t.mouse_down(at(from));
        for (int i = 1; i <= steps; ++i) kit.t.mouse_move(at(from + (to - from) * i / steps), gui::MouseButton::Left);
        kit.t.mouse_up(at(to));
        kit.t.run_until_parked();
    }
    // A chip is drawn chosen with the accent tint inside its border; an unchosen one on the panel grey.
    bool chosen(const std::string& name) {
        const auto b = probe(name);
        EXPECT_TRUE(b) << name;
        if (!b) return false;
        const gui::BgraImage shot = kit.t.snapshot();
        const auto x = static_cast<std::uint32_t>(b->origin.x) + 5;
        const auto y = static_cast<std::uint32_t>(b->origin.y + b->size.height / 2);
        return (shot.pixel(x, y) & 0xFFFFFF) != 0x1C1F25;
    }
};

TEST_F(InspectorWindow, EachClipKindGetsItsTabsAndAStoredTabIsKeptWhileFallingBack) {
    act([](app::Vexel& v) {
        put(project_of(v), media("pic", "v1", 5.0, 3.0, "photo"));
        put(project_of(v), media("pics", "v1", 9.0, 3.0, "photo-sound"));
        core::MediaClip layer = media("adj", "v1", 13.0, 2.0, "adjustment-layer");
        put(project_of(v), layer);
        layer.id = "adj-fx";
        layer.start = 16.0;
        layer.extra.insert("rangeEffect", core::ClipEffect{}.to_value());
        put(project_of(v), layer);
        put(project_of(v), media("lost", "v1", 19.0, 1.0, "gone"));
    });
    struct Case {
        std::string clip;
        std::vector<std::string> tabs;
    };
    const Case cases[] = {
        {"c1", {"video", "colour", "speed", "audio", "tools"}},
        {"song", {"speed", "audio", "tools"}},
        {"pic", {"video", "colour", "tools"}},
        {"pics", {"video", "colour", "audio", "tools"}},
        {"adj", {"colour", "speed", "tools"}},
        {"adj-fx", {"video", "colour", "speed", "tools"}},
        {"lost", {"video", "colour", "speed", "tools"}},
    };
    for (const Case& c : cases) {
        act([&](app::Vexel& v) { selection_of(v).selected_clip = c.clip; });
        for (const std::string name : {"video", "colour", "speed", "audio", "tools"}) {
            const bool shown = std::ranges::find(c.tabs, name) != c.tabs.end();
            EXPECT_EQ(probe("tab-" + name).has_value(), shown) << c.clip << " tab " << name;
        }
    }
    // Sound chosen on the video; the photo has no Sound tab and shows its first tab, Picture, while
    // Sound stays the choice for the next clip with sound.
    act([](app::Vexel& v) { selection_of(v).selected_clip = "c1"; });
    click("tab-audio");
    EXPECT_EQ(inspector_of(vexel()).tab, app::InspectorTab::Audio);
    EXPECT_TRUE(probe("slider-volume"));
    act([](app::Vexel& v) { selection_of(v).selected_clip = "pic"; });
    EXPECT_TRUE(probe("sec-fit--position---size"));
    EXPECT_FALSE(probe("slider-volume"));
    EXPECT_EQ(inspector_of(vexel()).tab, app::InspectorTab::Audio);
    act([](app::Vexel& v) { selection_of(v).selected_clip = "song"; });
    EXPECT_TRUE(probe("slider-volume"));
    // Nothing selected, or an id naming no clip: the empty state.
    act([](app::Vexel& v) { selection_of(v).selected_clip = "nowhere"; });
    EXPECT_TRUE(probe("inspector"));
    EXPECT_FALSE(probe("tab-tools"));
}

TEST_F(InspectorWindow, PickingAFilterLeavesEverySliderWhereItWas) {
    // The strength row appears with the filter; a row inserted above the sliders moved the one under
    // the pointer, so the next drag took the wrong slider.
    click("tab-colour");
    const char* sliders[] = {"slider-exposure", "slider-contrast", "slider-saturation", "slider-vignette"};
    std::vector<gui::Bounds> before;
    for (const char* name : sliders) {
        ASSERT_TRUE(probe(name)) << name;
        before.push_back(*probe(name));
    }
    EXPECT_FALSE(probe("slider-filter-strength"));
    click("insp-filter-warm");
    ASSERT_TRUE(probe("slider-filter-strength"));
    for (std::size_t i = 0; i < std::size(sliders); ++i) EXPECT_EQ(*probe(sliders[i]), before[i]) << sliders[i];
    const core::ClipLook picked = media::read_clip_look(core::Clip(clip("c1")));
    EXPECT_EQ(picked.filter, std::optional<std::string>("warm"));
    drag_slider("slider-exposure", 0.5, 0.75);
    const core::ClipLook dragged = media::read_clip_look(core::Clip(clip("c1")));
    EXPECT_GT(dragged.adjust.exposure, 0.0f);
    EXPECT_EQ(dragged.strength, picked.strength);
}

TEST_F(InspectorWindow, SectionHeadersWorkAsAnAccordionAndBlendNeedsAVideoTrackBelow) {
    // Picture tab of c1: the first section is open, the others show only their headers.
    EXPECT_TRUE(probe("sec-fit--position---size"));
    EXPECT_TRUE(probe("sec-blend"));
    EXPECT_TRUE(probe("sec-transition-in"));
    EXPECT_TRUE(probe("sec-crop"));
    EXPECT_TRUE(probe("sec-effects"));
    EXPECT_TRUE(probe("slider-zoom"));
    EXPECT_FALSE(probe("slider-crop-left"));
    click("sec-crop");
    EXPECT_EQ(inspector_of(vexel()).open_section, "Crop");
    EXPECT_TRUE(probe("slider-crop-left"));
    EXPECT_FALSE(probe("slider-zoom"));
    // A click on the open header keeps it open; on another tab its name is no choice, so that tab's
    // first section opens.
    click("sec-crop");
    EXPECT_EQ(inspector_of(vexel()).open_section, "Crop");
    EXPECT_TRUE(probe("slider-crop-left"));
    EXPECT_FALSE(probe("slider-zoom"));
    click("tab-colour");
    EXPECT_TRUE(probe("slider-exposure"));
    act([](app::Vexel& v) { inspector_of(v).all_sections_open = true; });
    EXPECT_TRUE(probe("slider-glow"));
    EXPECT_TRUE(probe("key-green"));
    // c2 lies on the last video track: nothing under it to blend with.
    act([](app::Vexel& v) {
        inspector_of(v).tab = app::InspectorTab::Video;
        selection_of(v).selected_clip = "c2";
    });
    EXPECT_FALSE(probe("sec-blend"));
    act([](app::Vexel& v) { project_of(v).tracks.push_back(track("v3", TrackKind::Video)); });
    EXPECT_TRUE(probe("sec-blend"));
    click("insp-blend-screen");
    EXPECT_EQ(core::blend_mode(clip("c2")), "screen");
    // A caption's only section shows without a header; its slider moves every caption.
    act([](app::Vexel& v) {
        core::CaptionClip a;
        a.id = "cap-a";
        a.track_id = "t";
        a.duration = 2;
        core::CaptionClip b = a;
        b.id = "cap-b";
        b.start = 3;
        put(project_of(v), a);
        put(project_of(v), b);
        selection_of(v).selected_clip = "cap-a";
    });
    EXPECT_FALSE(probe("sec-position"));
    drag_slider("slider-text-y", 0.5, 1.2);
    for (const char* id : {"cap-a", "cap-b"})
        EXPECT_DOUBLE_EQ(project_of(vexel()).clips.at(id).get_if<core::CaptionClip>()->transform.y, 0.95) << id;
    EXPECT_EQ(history_of(vexel()).undo.size(), 2u);  // the blend, then the drag
}

TEST_F(InspectorWindow, SliderDragsSetTheValueAtThePointerWithOneUndoEntryPerChangingDrag) {
    // Half way along the size track: 0.25 + 0.5 × 3.75, changing live while the button is held.
    drag_slider("slider-zoom", 0.1, 0.5);
    EXPECT_NEAR(clip("c1").transform.scale, 2.125, 0.01);
    EXPECT_EQ(history_of(vexel()).undo.size(), 1u);
    EXPECT_FALSE(inspector_of(vexel()).slider_drag);
    // Past the ends: exactly the limits.
    drag_slider("slider-zoom", 0.5, 1.2);
    EXPECT_EQ(clip("c1").transform.scale, 4.0);
    drag_slider("slider-zoom", 0.5, -2.0);
    EXPECT_EQ(clip("c1").transform.scale, 0.25);
    EXPECT_EQ(history_of(vexel()).undo.size(), 3u);
    // Out and back to where it started: no entry.
    act([](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->transform.scale = 0.25; });
    const std::size_t before = history_of(vexel()).undo.size();
    const auto b = probe("slider-zoom");
    ASSERT_TRUE(b);
    kit.t.mouse_down({b->origin.x + 1, b->origin.y + 9});
    kit.t.mouse_move({b->origin.x + b->size.width * 0.6f, b->origin.y + 9}, gui::MouseButton::Left);
    kit.t.run_until_parked();
    EXPECT_GT(clip("c1").transform.scale, 2.0);  // live, before the release
    kit.t.mouse_move({b->origin.x - 50, b->origin.y + 9}, gui::MouseButton::Left);
    kit.t.mouse_up({b->origin.x - 50, b->origin.y + 9});
    kit.t.run_until_parked();
    EXPECT_EQ(clip("c1").transform.scale, 0.25);
    EXPECT_EQ(history_of(vexel()).undo.size(), before);

    // The speed track at 37 %: 0.1 + 0.37 × 3.9 = 1.543, stored in steps of 0.05.
    click("tab-speed");
    drag_slider("slider-speed", 0.2, 0.37);
    EXPECT_DOUBLE_EQ(clip("c1").speed, 1.55);
    // A 1 s clip fades for at most half a second.
    act([](app::Vexel& v) {
        project_of(v).clips.at("c1").get_if<core::MediaClip>()->duration = 1.0;
        project_of(v).clips.at("c1").get_if<core::MediaClip>()->speed = 1.0;
        inspector_of(v).tab = app::InspectorTab::Audio;
        playhead_of(v) = 0.5;
    });
    drag_slider("slider-fade-in", 0.5, 1.2);
    EXPECT_DOUBLE_EQ(clip("c1").fade_in, 0.5);
    // A release unseen by the window: the next move without the button ends the drag, with its entry.
    const std::size_t at = history_of(vexel()).undo.size();
    const auto vol = probe("slider-volume");
    ASSERT_TRUE(vol);
    kit.t.mouse_down({vol->origin.x + vol->size.width * 0.25f, vol->origin.y + 9});
    kit.t.mouse_move({vol->origin.x, vol->origin.y + 9});
    kit.t.run_until_parked();
    EXPECT_FALSE(inspector_of(vexel()).slider_drag);
    EXPECT_DOUBLE_EQ(clip("c1").volume, 0.5);
    EXPECT_EQ(history_of(vexel()).undo.size(), at + 1);
}

TEST_F(InspectorWindow, VolumeAndFadesOfAVideoWithSplitSoundChangeTheLinkedClip) {
    act([](app::Vexel& v) {
        auto& c1 = *project_of(v).clips.at("c1").get_if<core::MediaClip>();
        c1.link_id = "L";
        core::MediaClip sound = c1;
        sound.id = "c1-sound";
        sound.track_id = "a1";
        sound.start = 0.0;
        sound.audio_muted = true;
        put(project_of(v), sound);
        project_of(v).clips.erase("song");
        inspector_of(v).tab = app::InspectorTab::Audio;
    });
    EXPECT_TRUE(chosen("insp-mute"));
    drag_slider("slider-volume", 0.1, 1.0);
    EXPECT_DOUBLE_EQ(clip("c1-sound").volume, 2.0);
    EXPECT_FALSE(clip("c1-sound").audio_muted);  // a volume change unmutes
    EXPECT_DOUBLE_EQ(clip("c1").volume, 1.0);
    click("insp-mute");
    EXPECT_TRUE(clip("c1-sound").audio_muted);
    EXPECT_TRUE(chosen("insp-mute"));
}

TEST_F(InspectorWindow, BackgroundNoiseShowsTheChoiceThePlainFilterAndTheCleanUpStrength) {
    const auto set_denoise = [&](std::string_view json) {
        act([&](app::Vexel& v) {
            auto& m = *project_of(v).clips.at("c1").get_if<core::MediaClip>();
            if (json.empty()) (void)m.extra.remove("denoise");
            else m.extra.set("denoise", *core::json_from_str(json));
        });
    };
    act([](app::Vexel& v) { inspector_of(v).tab = app::InspectorTab::Audio; });
    EXPECT_TRUE(probe("insp-volume-level"));
    EXPECT_FALSE(probe("noise-off"));  // the first section is the open one
    click("sec-background-noise");
    EXPECT_FALSE(probe("slider-volume"));
    EXPECT_TRUE(chosen("noise-off"));
    EXPECT_FALSE(chosen("noise-classic"));
    EXPECT_FALSE(probe("slider-noise-strength"));

    struct Case {
        std::string_view denoise;
        bool classic, strength;
    };
    for (const Case& c : {Case{R"({"amount":0.4,"engine":"vexel"})", false, true},
                          Case{R"({"amount":0.4})", true, false}, Case{R"({"amount":"loud"})", false, false}}) {
        set_denoise(c.denoise);
        EXPECT_EQ(chosen("noise-classic"), c.classic) << c.denoise;
        EXPECT_EQ(probe("slider-noise-strength").has_value(), c.strength) << c.denoise;
    }
    // The strength slider writes the clean-up's amount.
    set_denoise(R"({"amount":0.4,"engine":"vexel"})");
    drag_slider("slider-noise-strength", 0.4, 0.99);
    const core::JsonValue* d = clip("c1").extra.find("denoise");
    ASSERT_TRUE(d && d->is_object());
    EXPECT_GT(d->as_object().find("amount")->as_double(), 0.9);
    // The chosen plain filter's chip turns it off, as one step.
    set_denoise(R"({"amount":0.5,"bands":[0.1,0.2]})");
    const std::size_t at = history_of(vexel()).undo.size();
    click("noise-classic");
    EXPECT_EQ(clip("c1").extra.find("denoise"), nullptr);
    EXPECT_EQ(history_of(vexel()).undo.size(), at + 1);

    // The loudness chip measures the selected clips: muted ones have nothing to level.
    click("sec-sound");
    act([](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->audio_muted = true; });
    click("insp-volume-level");
    EXPECT_EQ(status_of(vexel()).text, app::muted_only_text);
}

TEST_F(InspectorWindow, SaveThisLookKeepsTheClipsLookAsAnAddOn) {
    shell_test::TempDir dir;
    app::set_content_root(dir.path / "Library downloads");
    click("tab-colour");
    click("insp-look-save");
    EXPECT_EQ(status_of(vexel()).text, app::addon_texts::no_look);
    click("insp-filter-warm");
    click("insp-look-save");
    EXPECT_TRUE(status_of(vexel()).text.starts_with("Saved as \u201CMy look 1\u201D")) << status_of(vexel()).text;
    EXPECT_TRUE(std::filesystem::exists(dir.path / "Add-ons" / "looks" / "My look 1.json"));
    app::set_content_root({});
}

TEST_F(InspectorWindow, KeyTogglesAndJumpArrowsOfASetting) {
    EXPECT_TRUE(probe("key-x"));
    EXPECT_FALSE(probe("key-prev-x"));
    click("key-x");
    EXPECT_TRUE(core::has_keyframe_at(clip("c1"), "x", 1.0));
    // Keyed: both arrows, neither with a key to go to.
    EXPECT_TRUE(probe("key-prev-x"));
    EXPECT_TRUE(probe("key-next-x"));
    act([](app::Vexel& v) { playhead_of(v) = 3.0; });
    drag_slider("slider-x", 0.5, 0.8);  // a keyed setting gets a key where the playhead is
    EXPECT_TRUE(core::has_keyframe_at(clip("c1"), "x", 3.0));
    EXPECT_NEAR(core::value_at(clip("c1"), "x", 1.0), 0.5, 1e-9);
    click("key-prev-x");
    EXPECT_NEAR(playhead_of(vexel()), 1.0, 1e-9);
    click("key-next-x");
    EXPECT_NEAR(playhead_of(vexel()), 3.0, 1e-9);
    // 10 ms after the key still counts as on it: the toggle removes it.
    act([](app::Vexel& v) { playhead_of(v) = 3.01; });
    click("key-x");
    EXPECT_FALSE(core::has_keyframe_at(clip("c1"), "x", 3.0));
    // The block's toggle keys all five settings and counts the key times.
    act([](app::Vexel& v) { playhead_of(v) = 2.0; });
    click("keyframe-toggle");
    for (const char* p : {"x", "y", "scale", "rotation", "opacity"})
        EXPECT_TRUE(core::has_keyframe_at(clip("c1"), p, 2.0)) << p;
    click("keyframe-prev");
    EXPECT_NEAR(playhead_of(vexel()), 1.0, 1e-9);
}

TEST_F(InspectorWindow, EffectChipsCarrySettingsOverWithinTheNewKindsLimits) {
    click("sec-effects");
    // A new clip starts at "Part of the clip"; the whole clip is chosen here.
    EXPECT_TRUE(chosen("insp-effect-scope-part"));
    EXPECT_FALSE(probe("insp-effect-none"));
    click("insp-effect-scope-whole");
    EXPECT_TRUE(chosen("insp-effect-none"));
    click("insp-effect-vhs");
    auto effect = core::clip_effect(project_of(vexel()).clips.at("c1"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->kind, core::ClipEffectKind::Vhs);
    EXPECT_FLOAT_EQ(effect->strength, 1.0f);
    click("effectctl-more");
    click("effectctl-speed-faster");
    click("effectctl-mix-50%");
    EXPECT_FLOAT_EQ(core::clip_effect(project_of(vexel()).clips.at("c1"))->speed, 2.0f);
    drag_slider("slider-effect-strength", 0.5, 0.4);
    // Strobe goes no faster than 1: its speed chips stop at Normal; the mix carries over.
    click("insp-effect-strobe");
    effect = core::clip_effect(project_of(vexel()).clips.at("c1"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->kind, core::ClipEffectKind::Strobe);
    EXPECT_FLOAT_EQ(effect->speed, 1.0f);
    EXPECT_FLOAT_EQ(effect->mix, 0.5f);
    EXPECT_NEAR(effect->strength, 0.4f, 0.01f);
    EXPECT_TRUE(chosen("effectctl-speed-normal"));
    EXPECT_FALSE(probe("effectctl-speed-fast"));
    // Mirror has no strength: no slider, and Sparkle offers amounts up to "More".
    click("insp-effect-mirror");
    EXPECT_FALSE(probe("slider-effect-strength"));
    EXPECT_FALSE(probe("effectctl-speed-slow"));
    click("insp-effect-sparkle");
    EXPECT_TRUE(probe("effectctl-amount-more"));
    EXPECT_FALSE(probe("effectctl-amount-lots"));
    EXPECT_FALSE(probe("effectctl-size-huge"));
    const std::size_t entries = history_of(vexel()).undo.size();
    click("insp-effect-sparkle");  // already chosen: nothing
    EXPECT_EQ(history_of(vexel()).undo.size(), entries);
    click("effectctl-reroll");
    click("effectctl-reroll");
    EXPECT_EQ(core::clip_effect(project_of(vexel()).clips.at("c1"))->seed, 2u);
    click("insp-effect-none");
    EXPECT_FALSE(core::clip_effect(project_of(vexel()).clips.at("c1")));
}

TEST_F(InspectorWindow, APartEffectGoesOnANewLayerAndAWholeClipEffectIsNoted) {
    act([](app::Vexel& v) {
        project_of(v).clips.at("c1").extra().insert("effect", core::ClipEffect{}.to_value());  // a whole-clip glitch
        inspector_of(v).open_section = "Effects";
    });
    EXPECT_TRUE(probe("insp-effect-whole-remove"));
    EXPECT_TRUE(probe("insp-effect-lane-shared"));
    EXPECT_FALSE(chosen("insp-effect-glitch"));
    click("insp-effect-rain");
    const std::string layer = selection_of(vexel()).selected_clip.value_or("");
    ASSERT_NE(layer, "c1");
    const auto part = core::clip_range_effect(project_of(vexel()).clips.at(layer));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->kind, core::ClipEffectKind::Rain);
    EXPECT_EQ(project_of(vexel()).clips.at(layer).duration(), 3.0);
    EXPECT_NE(status_of(vexel()).text.find("The effect runs from 0:00 to 0:03."), std::string::npos)
        << status_of(vexel()).text;
    // The layer shows its part effect: only "Part of the clip", and None takes the layer away.
    EXPECT_FALSE(probe("insp-effect-scope-whole"));
    EXPECT_TRUE(chosen("insp-effect-rain"));
    click("insp-effect-none");
    EXPECT_FALSE(project_of(vexel()).clips.contains(layer));
    EXPECT_EQ(selection_of(vexel()).selected_clip, "c1");
}

TEST_F(InspectorWindow, ChipChoicesFollowTheirThresholds) {
    act([](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->transform.scale = 1.0005; });
    EXPECT_TRUE(chosen("insp-fit"));
    EXPECT_FALSE(chosen("insp-fill"));
    act([](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->transform.scale = 1.002; });
    EXPECT_FALSE(chosen("insp-fit"));
    EXPECT_FALSE(chosen("insp-fill"));
    click("insp-fill");
    EXPECT_TRUE(core::json_flag_on(clip("c1").extra, "fillsFrame"));

    // Green screen chips by colour: the green preset, then one step off it counts as a picked colour.
    act([](app::Vexel& v) {
        inspector_of(v).tab = app::InspectorTab::Colour;
        inspector_of(v).open_section = "Green screen";
    });
    EXPECT_TRUE(chosen("key-off"));
    EXPECT_FALSE(probe("slider-key-strength"));
    click("key-green");
    EXPECT_TRUE(chosen("key-green"));
    EXPECT_TRUE(probe("slider-key-strength"));
    act([](app::Vexel& v) {
        core::ChromaKey k;
        k.g = 201;
        project_of(v).clips.at("c1").extra().insert("chromaKey", k.to_value());
    });
    EXPECT_FALSE(chosen("key-green"));
    EXPECT_TRUE(chosen("key-auto"));
    click("key-blue");
    const auto key = core::clip_chroma_key(project_of(vexel()).clips.at("c1"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->b, 220);

    // Speed presets: within a millionth counts as the preset; a click retimes the clip.
    act([](app::Vexel& v) {
        inspector_of(v).tab = app::InspectorTab::Speed;
        project_of(v).clips.at("c1").get_if<core::MediaClip>()->speed = 1.0000001;
    });
    EXPECT_TRUE(chosen("insp-speed-1"));
    act([](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->speed = 1.00001; });
    EXPECT_FALSE(chosen("insp-speed-1"));
    act([](app::Vexel& v) { project_of(v).clips.at("c1").get_if<core::MediaClip>()->speed = 1.0; });
    click("insp-speed-2");
    EXPECT_DOUBLE_EQ(clip("c1").speed, 2.0);
    EXPECT_DOUBLE_EQ(clip("c1").duration, 2.0);
    EXPECT_TRUE(chosen("insp-keep-pitch"));
    click("insp-keep-pitch");
    EXPECT_TRUE(core::json_flag_on(clip("c1").extra, "pitchShift"));
}

}  // namespace
}  // namespace inspector_ui_test
