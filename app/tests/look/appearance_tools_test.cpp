// Keyframe, motion and speed-ramp commands, the quick tools' Reset and the infographic commands on
// headless views, one table of cases per group; then the laws every appearance command keeps: the same
// command twice records once, and the switches undo themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/graphic.hpp"
#include "core/forms/transition.hpp"
#include "core/graphics/diagram_record.hpp"
#include "core/ids.hpp"
#include "core/json.hpp"
#include "core/motion/keyframes.hpp"
#include "core/motion/presets.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace appearance_tools_test {
namespace {

using namespace opstest;
using opstest::media;

// Bad JSON is reported as a failure together with its text, and the default value returned then
// lets the case run on instead of reading an empty result.
core::JsonValue parse(std::string_view text) {
    auto v = core::json_from_str(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : core::JsonValue();
}

// The diagram is carried in the clip's style: whatever `text` put there is replaced whole by the
// diagram's own record. The clips last 2 s, so "flow" at 1.0 and "time" at 3.0 follow the 1 s
// title on t1 without overlapping.
core::TextClip infographic(std::string id, double start, const core::Diagram& d) {
    core::TextClip t = text(std::move(id), "t1", start, 2.0);
    t.style = core::JsonValue(core::diagram_extras(d));
    return t;
}

// Words, palette and paper are set by hand so that a check can tell kept values from fresh ones: a
// newly added infographic has palette 0 and paper on, this one has palette 2 and paper off. The
// labels stay those of the flow sample, which lets the texts case show that they get emptied.
core::Diagram flow_abc() {
    core::Diagram d = core::diagram_sample_texts(core::DiagramKind::Flow);
    d.texts = {"A", "B", "C"};
    d.palette = 2;
    d.paper = false;
    return d;
}

// Pictures on the main, overlay and locked tracks (the main picture linked to a sound on a locked track),
// a sound, a title, and two infographics. 30 fps.
core::Project base_project() {
    core::Project p = empty_project();
    // The trailing `true` marks a locked track. "lk" holds a picture that commands may have to
    // skip, and "al" holds the sound that blocks timing changes to its linked picture.
    p.tracks = {track("t1", TrackKind::Text),    track("ov", TrackKind::Video), track("lk", TrackKind::Video, true),
                track("main", TrackKind::Video), track("a1", TrackKind::Audio), track("al", TrackKind::Audio, true)};
    core::Asset v = asset("v", AssetKind::Video, 60.0);
    v.width = 1920;
    v.height = 1080;
    p.assets.emplace("v", v);
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 60.0));
    // "pic" and "voice" share the link id "L" and the same start and length. Since "voice" lies on
    // the locked "al", a speed change to "pic" cannot take its sound along.
    core::MediaClip pic = media("pic", "main", 1.0, 4.0);
    pic.link_id = "L";
    core::MediaClip voice = media("voice", "al", 1.0, 4.0, "snd");
    voice.link_id = "L";
    // Key times count from the clip's start, not from the start of the timeline. "pic" starts at
    // 1.0, so a key at 1.0 sits under the playhead at 2.0, which is why the cases below use 2.01
    // and 2.02. There is one key on every transform lane, so the transform button meets a complete
    // set.
    core::set_keyframe(pic, "x", 1.0, 0.5);
    core::set_keyframe(pic, "y", 1.0, 0.5);
    core::set_keyframe(pic, "scale", 1.0, 1.0);
    core::set_keyframe(pic, "rotation", 1.0, 0.0);
    core::set_keyframe(pic, "opacity", 1.0, 1.0);
    put(p, pic);
    put(p, voice);
    // "pic2" starts at 0 and has no link, keys or presets, so timeline time equals clip time and
    // whatever a case finds on it was put there by that case's setup or command.
    put(p, media("pic2", "ov", 0.0, 4.0));
    put(p, media("locked", "lk", 0.0, 4.0));
    put(p, media("song", "a1", 0.0, 4.0, "snd"));
    put(p, text("title", "t1", 0.0, 1.0));
    put(p, infographic("flow", 1.0, flow_abc()));
    core::Diagram timeline = core::diagram_sample_texts(core::DiagramKind::Timeline);
    put(p, infographic("time", 3.0, timeline));
    return p;
}

// One row of a table. `entries` is the depth of the undo list once `act` is done, not the number
// of edits made: a row that makes two edits and undoes both expects 0. `setup` and `check` may be
// null, `act` may not.
struct Case {
    const char* name;
    std::function<void(core::Project&)> setup;
    std::vector<std::string> selected;  // the first is the primary
    double playhead;
    std::function<void(app::Vexel&)> act;
    std::size_t entries;
    std::function<void(const app::Vexel&)> check;
};

void select(app::Vexel& v, const std::vector<std::string>& ids) {
    // The whole selection state is reset first, so nothing from an earlier selection remains when
    // a case selects again halfway through. An empty list must stop here, because `front()` and
    // `begin() + 1` need at least one id.
    selection_of(v) = {};
    if (ids.empty()) return;
    selection_of(v).selected_clip = ids.front();
    selection_of(v).also_selected.assign(ids.begin() + 1, ids.end());
}

// Each row gets its own project, view and id seed, so rows cannot affect one another and may be
// reordered or removed freely. The row's name is put on the trace, since the expectations in the
// lambdas would not otherwise tell which row failed.
void run_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ScopedIdSeed seed(7);
        core::Project p = base_project();
        // Setup works on the bare project before a view exists, so its changes add no undo entries
        // and `entries` counts the work of `act` alone.
        if (c.setup) c.setup(p);
        app::TestView v = app::TestView(std::move(p));
        select(v, c.selected);
        playhead_of(v) = c.playhead;
        c.act(v);
        // The depth is compared before `check` runs. For rows with a null `check` this is the
        // whole test, so an expected 0 there means that the command recorded nothing.
        EXPECT_EQ(history_of(v).undo.size(), c.entries);
        if (c.check) c.check(v);
    }
}

const core::MediaClip& m(const app::Vexel& v, const std::string& id) { return media_of(project_of(v), id); }
// For setup code that changes a clip directly, past the undo list. The id must name an existing
// media clip: `at` throws on an unknown id, and the result of `get_if` is used without a test for
// null, so titles and infographics must not be asked for here.
core::MediaClip& m(core::Project& p, const std::string& id) { return *p.clips.at(id).get_if<core::MediaClip>(); }
std::size_t keys(const app::Vexel& v, const std::string& id, std::string_view lane) {
    return core::keyframes_of(m(v, id), lane).size();
}
// Looks among the clip's extra keys, where settings such as "motionPreset", "look" and "mask" are
// kept. Settings with a member of their own, such as `transition_in` or `speed`, are not found
// this way and have to be read through `m`.
bool has(const app::Vexel& v, const std::string& id, std::string_view key) {
    return project_of(v).clips.at(id).extra().contains(key);
}
// A clip without a diagram is reported as a failure and gives an empty diagram, so the comparisons
// that follow fail too but do not read a missing value.
core::Diagram diagram(const app::Vexel& v, const std::string& id) {
    auto d = core::edited_diagram(project_of(v), id);
    EXPECT_TRUE(d) << id;
    return d ? d->second : core::Diagram{};
}

// ----- keyframes, motion presets, speed ramps -----

TEST(MotionCommands, KeysPresetsAndRamps) {
    const Case cases[] = {
        {"nothing selected",
         nullptr,
         {},
         2.0,
         [](app::Vexel& v) {
             // Three commands of different kinds share the row, so a total of 0 shows that none of
             // them records an entry when there is no clip to work on.
             app::edit_with_undo_toggle_transform_keyframe(v);
             app::edit_with_undo_motion_in_preset(v, 1);
             app::edit_with_undo_speed_ramp(v, std::nullopt);
         },
         0,
         nullptr},
        {"0.01 s from a key removes the set",
         nullptr,
         {"pic"},
         2.01,
         app::edit_with_undo_toggle_transform_keyframe,
         1,
         [](const app::Vexel& v) {
             // The playhead at 2.01 is 1.01 in clip time, 0.01 from the keys at 1.0, which still
             // counts as standing on them. A missing keyframe map and an empty one are both
             // accepted as removed.
             EXPECT_FALSE(m(v, "pic").keyframes.has_value() && !m(v, "pic").keyframes->empty());
         }},
        {"0.02 s from a key adds a second set",
         nullptr,
         {"pic"},
         2.02,
         app::edit_with_undo_toggle_transform_keyframe,
         1,
         [](const app::Vexel& v) {
             // At 2.02 the distance is 0.02, too far to count as the same key, so the set at 1.0
             // stays and another is added at 1.02. Together with the row above this places the
             // limit between 0.01 and 0.02 s.
             for (std::string_view lane : core::transform_properties) EXPECT_EQ(keys(v, "pic", lane), 2u) << lane;
         }},
        {"before the start keys at 0, after the end at the duration",
         nullptr,
         {"pic2"},
         -3.0,
         [](app::Vexel& v) {
             // The playhead is held within the clip before the key is placed: -3.0 becomes 0, and
             // 99.0 becomes 4.0, the clip's length. The two positions differ, so the second press
             // adds a key instead of removing the first.
             app::edit_with_undo_toggle_property_keyframe(v, "opacity");
             playhead_of(v) = 99.0;
             app::edit_with_undo_toggle_property_keyframe(v, "opacity");
         },
         2,
         [](const app::Vexel& v) {
             const auto k = core::keyframes_of(m(v, "pic2"), "opacity");
             // ASSERT leaves just this lambda, which is enough to keep the two index reads below
             // from running on a shorter list.
             ASSERT_EQ(k.size(), 2u);
             EXPECT_EQ(k[0].t, 0.0);
             EXPECT_EQ(k[1].t, 4.0);
         }},
        {"the transform button clears the preset names, keeps its keys",
         [](core::Project& p) {
             auto& c = m(p, "pic2");
             core::set_motion_in_preset(c, core::MotionInPreset::zoom_in);
         },
         {"pic2"},
         2.0,
         app::edit_with_undo_toggle_transform_keyframe,
         1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(has(v, "pic2", "motionPreset"));
             // The preset's own scale keys must outlive its name. The bound is a minimum because
             // the test does not fix how many keys a preset writes.
             EXPECT_GE(keys(v, "pic2", "scale"), 2u);
         }},
        {"volume buttons leave the preset; the x button clears it",
         [](core::Project& p) {
             auto& c = m(p, "pic2");
             // The volume is moved off 1.0 so that the key's value can be recognised: a key of 0.5
             // must have been read from the clip and cannot be a default.
             c.volume = 0.5;
             core::set_motion_in_preset(c, core::MotionInPreset::zoom_in);
         },
         {"pic2"},
         2.0,
         [](app::Vexel& v) {
             // The volume button and the property button with "volume" work on the same lane, so
             // the presses go add, remove, add and leave one key. With the "x" press that makes
             // four entries.
             app::edit_with_undo_toggle_volume_keyframe(v);
             app::edit_with_undo_toggle_property_keyframe(v, "volume");  // removes it again
             app::edit_with_undo_toggle_volume_keyframe(v);
             // This has to be checked inside `act`, between the presses, because the "x" press
             // below clears the preset name that the volume presses must leave alone.
             EXPECT_TRUE(has(v, "pic2", "motionPreset"));
             ASSERT_EQ(keys(v, "pic2", "volume"), 1u);
             EXPECT_EQ(core::keyframes_of(m(v, "pic2"), "volume")[0].v, 0.5);
             app::edit_with_undo_toggle_property_keyframe(v, "x");
         },
         4,
         [](const app::Vexel& v) { EXPECT_FALSE(has(v, "pic2", "motionPreset")); }},
        {"keys on the primary only, even when locked; presets on the open tracks with the notice",
         nullptr,
         {"locked", "pic2"},
         1.0,
         [](app::Vexel& v) {
             // The primary is the locked clip. The key and the steady switch still reach it, while
             // the preset skips it, lands on "pic2" and leaves the notice. Each command records
             // one entry, three in all.
             app::edit_with_undo_toggle_transform_keyframe(v);
             app::edit_with_undo_set_steady(v, true);
             app::edit_with_undo_motion_in_preset(v, 5);
         },
         3,
         [](const app::Vexel& v) {
             EXPECT_EQ(keys(v, "locked", "x"), 1u);
             EXPECT_FALSE(has(v, "locked", "motionPreset"));
             EXPECT_TRUE(has(v, "pic2", "motionPreset"));
             EXPECT_EQ(core::between_mode(m(v, "locked")), core::BetweenMode::Steady);
             EXPECT_EQ(edit_of(v).pending_notice, app::locked_track_notice);
         }},
        {"in-preset 0 keeps the out-preset; steady off on a plain clip records nothing",
         [](core::Project& p) {
             core::set_motion_in_preset(m(p, "pic2"), 5);
             core::set_motion_out_preset(m(p, "pic2"), 1);
         },
         {"pic2"},
         0.0,
         [](app::Vexel& v) {
             // Index 0 takes the in-preset off, and the out-preset has to survive that. Steady is
             // already off on this clip, so the second command changes nothing and the total stays
             // at 1.
             app::edit_with_undo_motion_in_preset(v, 0);
             app::edit_with_undo_set_steady(v, false);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(has(v, "pic2", "motionPreset"));
             EXPECT_TRUE(has(v, "pic2", "motionOutPreset"));
         }},
        {"a picture whose sound lies on a locked track keeps its timing whole, with the notice",
         nullptr,
         {"pic"},
         0.0,
         [](app::Vexel& v) {
             // Both commands are refused whole instead of being applied to the picture alone,
             // which would put it out of step with its sound. The check therefore looks at both
             // clips: ramp, duration and speed must be as they were.
             app::edit_with_undo_speed_ramp(v, app::speed_ramp_preset("hero"));
             app::edit_with_undo_speed(v, 2.0);
         },
         0,
         [](const app::Vexel& v) {
             for (const char* id : {"pic", "voice"}) {
                 EXPECT_FALSE(m(v, id).speed_ramp.has_value()) << id;
                 EXPECT_EQ(m(v, id).duration, 4.0) << id;
                 EXPECT_EQ(m(v, id).speed, 1.0) << id;
             }
             EXPECT_EQ(edit_of(v).pending_notice, std::string(app::locked_track_notice));
         }},
        {"no ramp without a ramp records nothing; 1x after a speed change applies",
         nullptr,
         {"pic2"},
         0.0,
         [](app::Vexel& v) {
             app::edit_with_undo_speed_ramp(v, std::nullopt);
             EXPECT_TRUE(history_of(v).undo.empty());
             // The speed is written straight into the project so that it leaves no entry. The one
             // entry expected comes from the second call, which has something to do now: asking
             // for no ramp also brings the speed back to 1.
             project_of(v).clips.at("pic2").get_if<core::MediaClip>()->speed = 2.0;
             app::edit_with_undo_speed_ramp(v, std::nullopt);
         },
         1,
         [](const app::Vexel& v) { EXPECT_EQ(m(v, "pic2").speed, 1.0); }},
        {"a ramp with a point that is not a number is refused",
         nullptr,
         {"pic2"},
         0.0,
         [](app::Vexel& v) {
             // NaN compares false with everything, so a plain range test written as two
             // comparisons can let it through. The remaining points are ordinary values, which
             // leaves the NaN as the reason for the refusal.
             app::edit_with_undo_speed_ramp(v, std::vector<double>{1, NAN, 1, 1, 1});
         },
         0,
         nullptr},
    };
    run_cases(cases);
    // An unknown preset name gives no value, and as a ramp argument no value means "no ramp".
    EXPECT_FALSE(app::speed_ramp_preset("warp"));
    EXPECT_EQ(app::speed_ramp_preset("bullet"), (std::vector<double>{1.6, 0.3, 0.3, 0.3, 1.6}));
}

// ----- tool reset -----

TEST(ToolReset, EachToolTakesItsWorkOff) {
    using app::Tool;
    const Case cases[] = {
        {"volume: unmuted, full, no fades, no keyframes key",
         [](core::Project& p) {
             auto& c = m(p, "pic2");
             c.audio_muted = true;
             c.volume = 0.3;
             c.fade_in = c.fade_out = 1.0;
             core::set_keyframe(c, "volume", 0.0, 0.3);
         },
         {"pic2"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Volume); },
         1,
         [](const app::Vexel& v) {
             const auto& c = m(v, "pic2");
             EXPECT_FALSE(c.audio_muted);
             EXPECT_EQ(c.volume, 1.0);
             EXPECT_EQ(c.fade_in + c.fade_out, 0.0);
             // The volume lane was the clip's only one, so the whole keyframes member must go and
             // not stay behind as an empty map. The next row covers a clip with other lanes, where
             // the map must stay.
             EXPECT_FALSE(c.keyframes);
         }},
        {"volume: other lanes stay; a locked clip is reported",
         [](core::Project& p) {
             core::set_keyframe(m(p, "pic"), "volume", 0.0, 0.3);
             m(p, "locked").volume = 0.2;
         },
         {"pic", "locked"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Volume); },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(keys(v, "pic", "volume"), 0u);
             EXPECT_EQ(keys(v, "pic", "scale"), 1u);
             // The open clip is reset and the locked one keeps its 0.2, all in one call: a mixed
             // selection is neither refused nor applied in full, and the notice tells of the part
             // left out.
             EXPECT_EQ(m(v, "locked").volume, 0.2);
             EXPECT_EQ(edit_of(v).pending_notice, app::locked_track_notice);
         }},
        {"rewind: the copy goes with its links, the gap closes, selection empty",
         [](core::Project& p) {
             auto& c = m(p, "pic2");
             c.extra.insert("rewindCopy", core::JsonValue(true));
             c.link_id = "R";
             m(p, "song").link_id = "R";
             // "after" starts at 4.0, exactly where "pic2" ends. Deleting "pic2" leaves a gap of 4
             // s, and closing it moves "after" from 4.0 to 0.0. "song" goes too, through the
             // shared link id "R", although it was not selected.
             put(p, media("after", "ov", 4.0, 2.0));
         },
         {"pic2"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Rewind); },
         1,
         [](const app::Vexel& v) {
             EXPECT_FALSE(project_of(v).clips.contains("pic2"));
             EXPECT_FALSE(project_of(v).clips.contains("song"));
             EXPECT_EQ(m(v, "after").start, 0.0);
             EXPECT_FALSE(selection_of(v).selected_clip);
         }},
        {"rewind: a reversed primary flips every selected clip",
         [](core::Project& p) { m(p, "pic2").reversed = true; },
         {"pic2", "song"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Rewind); },
         1,
         [](const app::Vexel& v) {
             // The primary decides whether the command runs, but each clip is flipped from its own
             // state: "pic2" goes from reversed to not, "song" from not reversed to reversed.
             // Comparing with `true` leaves open how "not reversed" is stored.
             EXPECT_NE(m(v, "pic2").reversed, true);
             EXPECT_EQ(m(v, "song").reversed, true);
         }},
        {"rewind: neither copy nor reversed, nothing",
         nullptr,
         {"pic2"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Rewind); },
         0,
         nullptr},
        {"filters: a sound keeps its look",
         [](core::Project& p) { m(p, "song").extra.insert("look", parse(R"({"filter":"x","strength":1})")); },
         {"song"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Filters); },
         0,
         nullptr},
        {"animate: two entries, two undos bring both back",
         [](core::Project& p) {
             core::set_motion_in_preset(m(p, "pic2"), 5);
             core::set_motion_out_preset(m(p, "pic2"), 1);
         },
         {"pic2"},
         0.0,
         [](app::Vexel& v) {
             app::reset_tool(v, Tool::Animate);
             // The row ends with an undo depth of 0 and both presets present, which would also
             // hold if the reset did nothing. This check in the middle proves that the reset took
             // effect.
             EXPECT_FALSE(has(v, "pic2", "motionOutPreset"));
             // The in-preset and the out-preset come off in separate entries, so a single undo
             // would bring back just one of them.
             app::undo(v);
             app::undo(v);
         },
         0,
         [](const app::Vexel& v) {
             EXPECT_TRUE(has(v, "pic2", "motionPreset"));
             EXPECT_TRUE(has(v, "pic2", "motionOutPreset"));
         }},
        {"cinematic: a film look alone goes in one entry",
         [](core::Project& p) {
             // The look holds nothing but the film look, so taking that off empties it and the key
             // goes as well. Nothing is left for a second step, hence one entry.
             m(p, "pic2").extra.insert(
                 "look", parse(R"({"filter":"warm-print","strength":1,"adjust":{"filmLook":"warm-print"}})"));
         },
         {"pic2"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Cinematic); },
         1,
         [](const app::Vexel& v) { EXPECT_FALSE(has(v, "pic2", "look")); }},
        {"cinematic: the whole look comes off in a second entry",
         nullptr,
         {"pic2"},
         0.0,
         [](app::Vexel& v) {
             // Two entries come from switching on the cinematic look and the film look, and two
             // from the reset, which makes the 4 expected.
             app::edit_with_undo_cinematic(v);
             app::edit_with_undo_film_look(v, core::FilmLookPreset::SoftFilm);
             app::reset_tool(v, Tool::Cinematic);
         },
         4,
         [](const app::Vexel& v) {
             for (const char* key : {"look", "grade", "mask", "cinematic"}) EXPECT_FALSE(has(v, "pic2", key)) << key;
         }},
        {"effects: an adjustment layer is deleted",
         [](core::Project& p) {
             // The layer starts at 5.0, clear of "pic2", which ends at 4.0 on the same track. Its
             // effect is kept under "rangeEffect", while an ordinary clip uses "effect"; the layer
             // is removed as a whole, the ordinary clip stays and loses the key.
             put(p, media("layer", "ov", 5.0, 2.0, "adjustment-layer"));
             m(p, "layer").extra.insert("rangeEffect", parse(R"({"kind":"glitch","strength":1})"));
         },
         {"layer"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Effects); },
         1,
         [](const app::Vexel& v) { EXPECT_FALSE(project_of(v).clips.contains("layer")); }},
        {"effects: an ordinary clip loses its effect",
         [](core::Project& p) { m(p, "pic2").extra.insert("effect", parse(R"({"kind":"glitch","strength":1})")); },
         {"pic2"},
         0.0,
         [](app::Vexel& v) { app::reset_tool(v, Tool::Effects); },
         1,
         [](const app::Vexel& v) { EXPECT_FALSE(has(v, "pic2", "effect")); }},
        {"mask, zoom, crop, fit, transition, speed",
         [](core::Project& p) {
             auto& c = m(p, "pic2");
             c.extra.insert("mask", parse(R"({"shape":"rect"})"));
             c.crop.left = 0.2;
             c.transform.scale = 2.0;
             c.extra.insert("fillsFrame", core::JsonValue(true));
             c.transition_in = parse(R"({"kind":"fade"})");
             c.focus_zooms = std::vector<core::FocusZoom>(1);
             c.speed = 2.0;
         },
         {"pic2"},
         0.0,
         [](app::Vexel& v) {
             // Six tools and six entries: every reset must still find work of its own after the
             // ones before it. A reset that also cleared a later tool's setting would leave that
             // tool nothing to record, and the total would fall short.
             for (Tool t : {Tool::Mask, Tool::Zoom, Tool::Crop, Tool::FitFill, Tool::Transition, Tool::Speed})
                 app::reset_tool(v, t);
         },
         6,
         [](const app::Vexel& v) {
             const auto& c = m(v, "pic2");
             EXPECT_FALSE(has(v, "pic2", "mask"));
             EXPECT_FALSE(c.focus_zooms) << "Remove zoom leaves no zoom list behind";
             EXPECT_EQ(c.crop.left, 0.0);
             EXPECT_EQ(c.transform.scale, 1.0);
             EXPECT_FALSE(has(v, "pic2", "fillsFrame"));
             EXPECT_FALSE(c.transition_in);
             EXPECT_EQ(c.speed, 1.0);
         }},
        {"tools without a Reset",
         [](core::Project& p) { m(p, "pic2").volume = 0.2; },
         {"pic2"},
         0.0,
         [](app::Vexel& v) {
             for (Tool t : {Tool::Beats, Tool::Bubble, Tool::Cursor}) app::reset_tool(v, t);
         },
         0,
         nullptr},
    };
    run_cases(cases);
}

// ----- infographics -----

TEST(InfographicCommands, AddAndEdit) {
    const Case cases[] = {
        {"nothing selected, or a plain title",
         nullptr,
         {"title"},
         0.0,
         [](app::Vexel& v) {
             // The title is a text clip too, but it holds no diagram, so being a text clip is not
             // enough for these commands. The last one is tried with the selection emptied.
             app::edit_with_undo_infographic_palette(v, 1);
             app::edit_with_undo_infographic_on_paper(v);
             app::edit_with_undo_infographic_kind(v, 4);
             const std::string words[] = {"x"};
             app::edit_with_undo_infographic_texts(v, words);
             select(v, {});
             app::edit_with_undo_infographic_over_video(v);
         },
         0,
         nullptr},
        {"flow to numbered steps keeps the words",
         nullptr,
         {"flow"},
         0.0,
         [](app::Vexel& v) { app::edit_with_undo_infographic_kind(v, 4); },
         1,
         [](const app::Vexel& v) {
             const core::Diagram d = diagram(v, "flow");
             EXPECT_EQ(d.kind, core::DiagramKind::Steps);
             // Steps takes four texts and the flow had three, so A, B and C carry over in order
             // and the fourth place is filled with "Post it". Palette and paper are checked
             // because a change of kind must not bring back the defaults.
             EXPECT_EQ(d.texts, (std::vector<std::string>{"A", "B", "C", "Post it"}));
             EXPECT_TRUE(d.labels.empty());
             EXPECT_EQ(d.palette, 2u);
             EXPECT_FALSE(d.paper);
         }},
        {"timeline to compare drops the rest; the same kind keeps all",
         nullptr,
         {"time"},
         0.0,
         [](app::Vexel& v) {
             // Kind 5 is the timeline the clip already shows, so this call records nothing. Kind 3
             // has room for three texts and keeps the first three.
             app::edit_with_undo_infographic_kind(v, 5);
             app::edit_with_undo_infographic_kind(v, 3);
         },
         1,
         [](const app::Vexel& v) {
             EXPECT_EQ(diagram(v, "time").texts, (std::vector<std::string>{"2021", "2022", "2023"}));
         }},
        {"texts replace the first, labels emptied",
         nullptr,
         {"flow"},
         0.0,
         [](app::Vexel& v) {
             const std::string two[] = {"One", "Two"};
             // A list shorter than the diagram replaces from the front and leaves the rest, so "C"
             // stays. A longer one is cut to the diagram's size: of six words the first three are
             // used. Neither changes the number of texts, and the two labels remain as empty
             // strings.
             app::edit_with_undo_infographic_texts(v, two);
             EXPECT_EQ(diagram(v, "flow").texts, (std::vector<std::string>{"One", "Two", "C"}));
             const std::string six[] = {"1", "2", "3", "4", "5", "6"};
             app::edit_with_undo_infographic_texts(v, six);
         },
         2,
         [](const app::Vexel& v) {
             const core::Diagram d = diagram(v, "flow");
             EXPECT_EQ(d.texts, (std::vector<std::string>{"1", "2", "3"}));
             EXPECT_EQ(d.labels, (std::vector<std::string>{"", ""}));
         }},
        {"the palette already chosen records nothing; paper switches",
         nullptr,
         {"flow"},
         0.0,
         [](app::Vexel& v) {
             // Palette 2 is what `flow_abc` starts with, so the one entry expected belongs to the
             // paper switch.
             app::edit_with_undo_infographic_palette(v, 2);
             app::edit_with_undo_infographic_on_paper(v);
         },
         1,
         [](const app::Vexel& v) { EXPECT_TRUE(diagram(v, "flow").paper); }},
        {"added at 3 s, eight seconds, selected, with its message",
         nullptr,
         {},
         3.0,
         [](app::Vexel& v) { app::edit_with_undo_add_infographic(v, 5); },
         1,
         [](const app::Vexel& v) {
             // The new clip's id is made by the command, so the clip is found through the
             // selection. Without a selected clip the reads below would have nothing to refer to,
             // hence ASSERT.
             ASSERT_TRUE(selection_of(v).selected_clip);
             const auto& c = *project_of(v).clips.at(*selection_of(v).selected_clip).get_if<core::TextClip>();
             EXPECT_EQ(c.start, 3.0);
             EXPECT_EQ(c.duration, 8.0);
             EXPECT_EQ(c.text, "Infographic: Timeline");
             // The style of an added infographic holds one key and no ordinary text styling beside
             // it.
             EXPECT_EQ(c.style.as_object().size(), 1u);
             const core::Diagram d = diagram(v, c.id);
             EXPECT_TRUE(d.paper);
             EXPECT_EQ(d.palette, 0u);
             EXPECT_EQ(status_of(v).text, app::infographic_added_text);
             EXPECT_EQ(panels_of(v).panel, "text");
         }},
    };
    run_cases(cases);
}

// ----- laws -----

struct Law {
    const char* name;
    std::vector<std::string> selected;
    std::function<void(app::Vexel&)> act;
};

// The same command twice records one entry at most, and the second leaves the project as the first did.
// Strength and direction change only a transition that has them, by the kinds' own lists; "normal"
// is the strength of a transition that names none. A blend picked on a clip of a locked track says so.
TEST(TransitionEdits, StrengthAndDirectionFollowTheKindAndBlendTellsOfALock) {
    // These names are written out here and not taken from the code under test, so a kind that
    // gains or loses strength or direction makes the test fail until the list is changed on
    // purpose.
    const std::set<std::string, std::less<>> with_strength = {
        "blur",  "flash",     "whip",     "crosszoom", "spinblur",  "glitch", "rgbsplit", "pageslide", "pixelate",
        "shake", "lightleak", "filmburn", "rewind",    "flashback", "roll",   "offset",   "spyglass"};
    const std::set<std::string, std::less<>> with_direction = {"slide",   "wipe",   "whip",     "cover", "pageslide",
                                                               "squeeze", "blinds", "filmroll", "roll",  "offset"};
    // The transition may be missing or may be a value other than an object, so both are ruled out
    // before the key is looked up.
    const auto stored = [](const app::Vexel& v, std::string_view key) {
        const auto& t = m(v, "pic2").transition_in;
        return t && t->is_object() && t->as_object().contains(key);
    };
    // The position in the name list is also used as the enum value, so names and enum must keep
    // the same order. The loop begins at 1 and leaves the first entry out.
    for (std::size_t i = 1; i < core::transition_kind_names.size(); ++i) {
        const std::string name(core::transition_kind_names[i]);
        SCOPED_TRACE(name);
        core::Project p = base_project();
        // Strength and direction start unset, so a key found later was stored by the command.
        // Equality with the list's answer tests both ways: kinds listed must store it, the others
        // must not.
        m(p, "pic2").transition_in = core::TransitionIn{static_cast<core::TransitionKind>(i), 0.5, {}, {}}.to_value();
        app::TestView v = app::TestView(std::move(p));
        select(v, {"pic2"});
        app::edit_with_undo_transition_strength(v, core::TransitionStrength::Bold);
        EXPECT_EQ(stored(v, "strength"), with_strength.contains(name));
        app::edit_with_undo_transition_direction(v, core::TransitionDirection::Up);
        EXPECT_EQ(stored(v, "direction"), with_direction.contains(name));
        // Where strength was never stored, its absence after Normal would prove nothing, so those
        // kinds stop here.
        if (!with_strength.contains(name)) continue;
        app::edit_with_undo_transition_strength(v, core::TransitionStrength::Normal);
        EXPECT_FALSE(stored(v, "strength")) << "normal is stored as no strength";
    }
    app::TestView v = app::TestView(base_project());
    select(v, {"locked"});
    app::edit_with_undo_blend(v, 1);
    EXPECT_FALSE(has(v, "locked", "blend"));
    EXPECT_EQ(edit_of(v).pending_notice, std::optional<std::string>(app::locked_track_notice));
}

TEST(AppearanceLaws, IdempotentCommandsRecordOnce) {
    const Law laws[] = {
        {"text colour", {"title"}, [](app::Vexel& v) { app::edit_with_undo_text_colour(v, "#ffd400"); }},
        {"text font", {"title"}, [](app::Vexel& v) { app::edit_with_undo_text_set_font(v, "anton"); }},
        {"look filter", {"pic2", "locked"}, [](app::Vexel& v) { app::edit_with_undo_look_filter(v, "vintage"); }},
        {"reset look", {"pic2"}, app::edit_with_undo_reset_look},
        {"film look",
         {"pic2"},
         [](app::Vexel& v) { app::edit_with_undo_film_look(v, core::FilmLookPreset::TealOrange); }},
        {"bars ratio", {"pic2"}, [](app::Vexel& v) { app::edit_with_undo_bars_ratio(v, core::FilmBarRatio::Flat185); }},
        {"grain gauge",
         {"pic2"},
         [](app::Vexel& v) { app::edit_with_undo_grain_gauge(v, core::GrainGauge::Gauge8mm); }},
        {"reset wheels", {"pic2"}, app::edit_with_undo_grade},
        {"set mask",
         {"pic2", "pic"},
         [](app::Vexel& v) { app::edit_with_undo_set_mask(v, app::background_removal_mask()); }},
        {"mask shape", {"pic2"}, [](app::Vexel& v) { app::set_mask_shape(v, core::MaskShape::Rect); }},
        {"background blur", {"pic2"}, [](app::Vexel& v) { app::edit_with_undo_background_blur(v, true, 0.35f); }},
        {"slider",
         {"pic2", "pic"},
         [](app::Vexel& v) { app::edit_with_undo_slider_value(v, false, 1.0, app::SliderKind::CropTop, 0.2); }},
        {"fades", {"pic2"}, [](app::Vexel& v) { app::edit_with_undo_selected_fades(v, 1.0, true); }},
        {"chroma key", {"pic2"}, [](app::Vexel& v) { app::edit_with_undo_chroma_key(v, "pic2", core::ChromaKey{}); }},
        {"framing",
         {},
         [](app::Vexel& v) {
             // This command is given its ids directly, which is why the row selects nothing.
             const std::string ids[] = {"pic2"};
             app::edit_with_undo_set_framing(v, ids, true);
         }},
        {"shutter", {"pic2"}, [](app::Vexel& v) { app::edit_with_undo_shutter_angle(v, 90.0); }},
        {"motion preset", {"pic2"}, [](app::Vexel& v) { app::edit_with_undo_motion_in_preset(v, 3); }},
        {"speed ramp",
         {"pic2"},
         [](app::Vexel& v) { app::edit_with_undo_speed_ramp(v, app::speed_ramp_preset("montage")); }},
        {"reset crop", {"pic2"}, app::edit_with_undo_reset_crop},
        {"infographic palette", {"flow"}, [](app::Vexel& v) { app::edit_with_undo_infographic_palette(v, 1); }},
        {"tool reset volume", {"pic"}, [](app::Vexel& v) { app::reset_tool(v, app::Tool::Volume); }},
    };
    for (const Law& law : laws) {
        SCOPED_TRACE(law.name);
        core::ScopedIdSeed seed(7);
        app::TestView v = app::TestView(base_project());
        select(v, law.selected);
        playhead_of(v) = 1.0;
        law.act(v);
        const std::size_t after_one = history_of(v).undo.size();
        // A full copy taken after the first run. The undo count alone would miss a second run that
        // changed the project without recording it, and the comparison alone would miss an entry
        // that changed nothing.
        const core::Project once = project_of(v);
        law.act(v);
        // At most one, not exactly one: resets on a clip with nothing to reset may record none,
        // and then the second run must record none as well.
        EXPECT_LE(after_one, 1u);
        EXPECT_EQ(history_of(v).undo.size(), after_one);
        EXPECT_EQ(project_of(v), once);
    }
}

// Switches applied twice bring back the exact project, in two entries.
TEST(AppearanceLaws, SwitchesUndoThemselves) {
    const Law laws[] = {
        {"outline", {"title"}, app::edit_with_undo_text_toggle_outline},
        {"shadow", {"c1"}, app::edit_with_undo_text_toggle_shadow},
        {"caps", {"title"}, app::edit_with_undo_text_toggle_caps},
        {"box", {"title"}, app::edit_with_undo_text_toggle_box},
        {"mask invert", {"pic2"}, app::toggle_mask_invert},
        {"disable", {"pic", "pic2"}, app::edit_with_undo_toggle_disabled},
        {"reverse without marks", {"pic2"}, app::edit_with_undo_reverse},
        {"cinematic", {"pic2"}, app::edit_with_undo_cinematic},
        {"cinematic part",
         {"pic2"},
         [](app::Vexel& v) { app::edit_with_undo_cinematic_part(v, app::CinematicPart::Grain); }},
        {"halation", {"pic2"}, app::edit_with_undo_toggle_halation},
        {"transform key", {"pic2"}, app::edit_with_undo_toggle_transform_keyframe},
    };
    for (const Law& law : laws) {
        SCOPED_TRACE(law.name);
        core::ScopedIdSeed seed(7);
        core::Project p = base_project();
        // Styles and the mask already in their written forms, so a switch and its return match byte for byte.
        p.clips.at("title").get_if<core::TextClip>()->style = core::TextStyle{}.to_value();
        // The shadow row needs a caption, which the base project lacks. It starts at 6.0, after
        // "time" has ended at 5.0 on the same track.
        core::CaptionClip c;
        c.id = "c1";
        c.track_id = "t1";
        c.start = 6.0;
        c.duration = 1.0;
        c.style = core::TextStyle::uppercase_default().to_value();
        put(p, c);
        m(p, "pic2").extra.insert("mask", core::Mask{}.to_value());
        app::TestView v = app::TestView(std::move(p));
        select(v, law.selected);
        // Both presses happen at the same playhead, so the transform key is added at 2.0 and then
        // removed. "pic2" began without keyframes, and the comparison below fails if an empty map
        // is left behind.
        playhead_of(v) = 2.0;
        const core::Project start = project_of(v);
        law.act(v);
        // Without this a command that did nothing would also end on the starting project.
        EXPECT_FALSE(project_of(v) == start);
        law.act(v);
        // The way back is an edit of its own, recorded as a second entry; it does not take the
        // first one off the undo list.
        EXPECT_EQ(history_of(v).undo.size(), 2u);
        EXPECT_TRUE(project_of(v) == start);
    }
}

}  // namespace
}  // namespace appearance_tools_test
