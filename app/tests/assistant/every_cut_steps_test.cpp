// Steps on every cut of a project: each costs a lookup a cut, however many cuts there are, and gives what
// the step made one cut at a time gives. The projects are generated from a table of what a cut may carry
// (its sound linked or not, music under it, captions over it, a locked track, gaps between the cuts).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/timeline_support.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/clip_map.hpp"
#include "core/motion/keyframes.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/speed.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace every_cut_steps_test {
namespace {

using namespace tltest;
using opstest::media;

// What the cuts of a generated project carry.
struct Shape {
    bool linked = true;         // each cut's sound on a1, linked to it (else the cut plays its own)
    bool music = false;         // one song under everything on m1
    bool captions = false;      // a caption over every tenth cut
    bool locked_sound = false;  // the sound track locked
    bool gaps = false;          // a second between the cuts, the magnet off
    bool titles = false;        // a title over every seventh cut, which follows the main track
};

// `cuts` cuts of 2 s on v1, each from its own place in the recording.
core::Project cuts_project(int cuts, const Shape& shape) {
    core::Project p = two_clips();
    p.clips.clear();
    p.settings.magnetic = !shape.gaps;
    p.assets.at("v").duration = 4.0 * cuts + 10.0;
    p.tracks = {track("t1", TrackKind::Text), track("cap", TrackKind::Text), track("v1", TrackKind::Video),
                track("a1", TrackKind::Audio, shape.locked_sound)};
    if (shape.music) {
        p.tracks.push_back(track("m1", TrackKind::Audio));
        p.assets.emplace("song", asset("song", AssetKind::Audio, 4.0 * cuts + 10.0));
        put(p, media("song", "m1", 0.0, (shape.gaps ? 3.0 : 2.0) * cuts, "song"));
    }
    for (int i = 0; i < cuts; ++i) {
        const std::string n = std::to_string(i);
        const double at = i * (shape.gaps ? 3.0 : 2.0);
        core::MediaClip m = media("c" + n, "v1", at, 2.0);
        m.source_in = i * 4.0;
        if (shape.linked) {
            core::MediaClip s = media("s" + n, "a1", at, 2.0);
            s.source_in = m.source_in;
            m.link_id = s.link_id = "L" + n;
            put(p, s);
        }
        put(p, m);
        if (shape.titles && i % 7 == 3) put(p, text("title" + n, "t1", at + 0.5, 1.0));
        if (shape.captions && i % 10 == 0) {
            core::CaptionClip c;
            c.id = "cap" + n;
            c.track_id = "cap";
            c.start = at;
            c.duration = 1.0;
            c.words.push_back(core::CaptionWord{.text = "word", .start = 0.0, .end = 0.5});
            put(p, c);
        }
    }
    return p;
}

std::vector<std::string> main_cuts(const core::Project& p) { return core::track_clip_ids(p, "v1"); }

// Every cut of the main track selected, as "every clip" picks them.
app::TestView with_every_cut(const core::Project& p) {
    app::TestView v = laid_out_view(p);
    const std::vector<std::string> cuts = main_cuts(p);
    app::select_only(v, cuts.front());
    selection_of(v).also_selected.assign(cuts.begin() + 1, cuts.end());
    return v;
}

// The requests on every cut as the person types them, and how much the lookups read for each: at most a
// few records a clip, on a project four times the size too (a walk per cut grows with the square).
TEST(EveryCutSteps, ARequestOnEveryCutReadsAFewRecordsAClip) {
    const std::vector<std::string> typed{
        "mute every clip",
        "speed up every clip",
        "slow down every clip",
        "set the volume to 50% for every clip",
        "mute every clip but the last",
        "mute everything after 2 seconds",
        "make faster the video after 2 seconds",
        "fade out every clip",
        "delete every clip",
        "mute every clip, speed it up, fade it in and fade it out",
    };
    for (const std::string& text : typed) {
        for (const int cuts : {300, 1200}) {
            SCOPED_TRACE(text + " on " + std::to_string(cuts) + " cuts");
            const core::Project project = cuts_project(cuts, {});
            app::TestView v = laid_out_view(project);
            playhead_of(v) = 1.0;
            core::walk_work = 0;
            app::submit_chat_request(v, text);
            if (std::ranges::any_of(assistant_of(v).chat.entries, [](const app::ChatEntry& e) {
                    return e.kind == app::ChatEntryKind::Plan && e.plan_state == app::PlanState::Waiting;
                }))
                app::apply_plan(v);
            EXPECT_FALSE(project_of(v) == project);
            EXPECT_LE(core::walk_work, 16 * project.clips.size());
        }
    }
}

// The step made the old way: each cut in turn, looked up on the project the cuts before it left.
using OneByOne = std::function<void(core::Project&, const std::vector<std::string>&)>;

void each_sound(core::Project& p, const std::vector<std::string>& ids, const std::function<void(core::MediaClip&)>& f) {
    for (const std::string& id : ids) {
        if (core::clip_is_locked(p, id)) continue;
        auto* m = p.clips.at(core::sound_clip_for(p, id)).get_if<core::MediaClip>();
        if (m != nullptr && !core::clip_is_locked(p, m->id)) f(*m);
    }
}

void each_speed(core::Project& p, const std::vector<std::string>& ids, double speed) {
    for (const std::string& id : ids)
        if (!core::clip_is_locked(p, id)) core::set_clip_speed(p, id, speed);
}

// Every step on every cut, over every shape of project: what it makes is what the step made one cut at a
// time makes, and the undo list gets one entry.
TEST(EveryCutSteps, AStepOnEveryCutMakesWhatItMadeOneCutAtATime) {
    struct Step {
        const char* name;
        std::function<void(app::Vexel&)> step;
        OneByOne old_way;
    };
    const std::vector<Step> steps{
        {"mute", [](app::Vexel& v) { app::edit_with_undo_set_muted(v, true); },
         [](core::Project& p, const std::vector<std::string>& ids) {
             each_sound(p, ids, [](core::MediaClip& m) { m.audio_muted = true; });
         }},
        {"volume 50%", [](app::Vexel& v) { app::edit_with_undo_mute(v, true, 0.5); },
         [](core::Project& p, const std::vector<std::string>& ids) {
             each_sound(p, ids, [](core::MediaClip& m) {
                 m.audio_muted = false;
                 core::set_volume_at(m, std::clamp(1.0 - m.start, 0.0, std::max(0.0, m.duration)), 0.5);
             });
         }},
        {"duck", [](app::Vexel& v) { app::edit_with_undo_duck(v); },
         [](core::Project& p, const std::vector<std::string>& ids) {
             each_sound(p, ids, [](core::MediaClip& m) { m.extra.insert("duck", core::JsonValue(true)); });
         }},
        {"speed 2x", [](app::Vexel& v) { app::edit_with_undo_speed(v, 2.0); },
         [](core::Project& p, const std::vector<std::string>& ids) { each_speed(p, ids, 2.0); }},
        {"speed 1.5x", [](app::Vexel& v) { app::edit_with_undo_speed(v, 1.5); },
         [](core::Project& p, const std::vector<std::string>& ids) { each_speed(p, ids, 1.5); }},
        {"half speed", [](app::Vexel& v) { app::edit_with_undo_speed(v, 0.5); },
         [](core::Project& p, const std::vector<std::string>& ids) { each_speed(p, ids, 0.5); }},
    };
    std::vector<Shape> shapes;
    for (int bits = 0; bits < 64; ++bits)
        shapes.push_back(
            {(bits & 1) == 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0});
    for (const Shape& shape : shapes) {
        const core::Project project = cuts_project(24, shape);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.name) + (shape.linked ? " linked" : " own sound") +
                         (shape.music ? " music" : "") + (shape.captions ? " captions" : "") +
                         (shape.locked_sound ? " locked sound" : "") + (shape.gaps ? " gaps" : "") +
                         (shape.titles ? " titles" : ""));
            app::TestView v = with_every_cut(project);
            playhead_of(v) = 1.0;
            s.step(v);
            core::Project want = project;
            s.old_way(want, app::selected_clip_ids(with_every_cut(project)));
            core::end_edits(want);
            EXPECT_TRUE(project_of(v) == want);
            // Only a locked track keeps the cuts' sound and speed as they were.
            EXPECT_EQ(project_of(v) == project, shape.linked && shape.locked_sound);
            EXPECT_EQ(history_of(v).undo.size(), project_of(v) == project ? 0u : 1u);
        }
    }
}

}  // namespace
}  // namespace every_cut_steps_test

namespace every_cut_steps_test {
namespace {

// A slower cut on the magnetic main track pushes the cuts after it, and their sound goes with them: no
// sound is covered by the longer sound before it, for one cut slowed or every cut.
TEST(EveryCutSteps, ASlowerCutKeepsEverySoundWithItsPicture) {
    for (const bool every : {false, true}) {
        for (const double speed : {0.5, 0.8}) {
            SCOPED_TRACE(std::string(every ? "every cut" : "one cut") + " at " + std::to_string(speed));
            const core::Project project = cuts_project(6, {});
            app::TestView v = every ? with_every_cut(project) : laid_out_view(project);
            if (!every) app::select_only(v, "c2");
            app::edit_with_undo_speed(v, speed);
            for (int i = 0; i < 6; ++i) {
                const std::string n = std::to_string(i);
                ASSERT_TRUE(project_of(v).clips.contains("s" + n)) << "s" + n;
                const core::Clip& picture = project_of(v).clips.at("c" + n);
                const core::Clip& sound = project_of(v).clips.at("s" + n);
                EXPECT_DOUBLE_EQ(sound.start(), picture.start()) << n;
                EXPECT_DOUBLE_EQ(sound.duration(), picture.duration()) << n;
                EXPECT_DOUBLE_EQ(sound.get_if<core::MediaClip>()->source_in, 4.0 * i) << n;
            }
        }
    }
}

}  // namespace
}  // namespace every_cut_steps_test
