// The timeline's lanes in a 1280×720 window as the project gains tracks of every kind (captions and
// titles, music and voice-over, overlays): each lane stays whole between the ruler and the scroll
// bar's strip while the lanes can shrink that far, and past that a lane the view's foot or top cuts
// shows whole on the first wheel notch. Every tool opened on a video or a song shows its block in the
// side panel's view, whole where the panel is tall enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/timeline_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "core/ops/add_clips.hpp"

namespace lanes_fit_test {
namespace {

using namespace frame_test;

// What each row's lane shows of itself in the lanes' view, as "name top+height" for the cut ones.
std::string cut_lanes(const app::Vexel& v) {
    const app::TimelineGeometry g = app::timeline_geometry(v);
    const float top = g.bounds.origin.y + app::tl_ruler_height;
    const float foot = g.bounds.bottom() - (g.hscrollbar() ? app::tl_hscroll_strip : 0.0f);
    std::string out;
    for (const app::TimelineRow& row : g.rows) {
        const float lane = row.top + app::tl_row_gap;
        if (lane < top - 0.01f || lane + row.lane_height > foot + 0.01f)
            out += row.track_id + " " + std::to_string(lane) + "+" + std::to_string(row.lane_height) + "; ";
    }
    return out;
}

TEST(LanesFit, EveryTrackKindAProjectGainsLeavesEachLaneWholeOrAWheelNotchAway) {
    struct Gain {
        const char* what;
        core::AddResult (*add)(core::Project&);
    };
    const Gain gains[] = {
        {"a caption or title line", [](core::Project& p) { return core::add_text_clip(p, "Hello", 0.0, 2.0); }},
        {"music or a voice-over", [](core::Project& p) { return core::add_sound_clip(p, "song", 0.0); }},
        {"an overlay", [](core::Project& p) { return core::add_overlay_clip(p, "vid", 0.0); }},
    };
    for (const Gain& gain : gains) {
        SCOPED_TRACE(gain.what);
        MainFrame f({1280, 720}, true, project_with_song());
        // A 47 s Short: its scroll bar shows under the lanes.
        f.update([](app::Vexel& v) {
            v.project.assets.at("vid").duration = 60.0;
            v.project.assets.at("song").has_audio = true;
            v.project.clips.at("c1").get_if<core::MediaClip>()->duration = 47.0;
        });
        ASSERT_TRUE(f.bounds("tl-hscroll"));
        for (int added = 1; added <= 6; ++added) {
            SCOPED_TRACE(std::to_string(added) + " added");
            f.update([&](app::Vexel& v) { ASSERT_TRUE(gain.add(v.project)); });
            const app::Vexel& v = f.vexel();
            const app::TimelineGeometry shown = app::timeline_geometry(v);
            const bool least = std::ranges::all_of(shown.rows, [&](const app::TimelineRow& r) {
                return r.lane_height == app::timeline_least_lane_height(r.kind, v.timeline->window_height);
            });
            if (!least) {
                EXPECT_EQ(cut_lanes(v), "");
                continue;
            }
            // Every lane is at its least height: a notch down shows whole the lane the foot cut, and a
            // notch back up the one the top then cut.
            const gui::Point over = f.centre("timeline");
            for (const float lines : {-1.0f, 1.0f}) {
                const app::TimelineGeometry before = app::timeline_geometry(f.vexel());
                f.kit.t.scroll(over, gui::ScrollDelta{{0.0f, lines}, true});
                f.kit.t.run_until_parked();
                const app::TimelineGeometry g = app::timeline_geometry(f.vexel());
                const float top = g.bounds.origin.y + app::tl_ruler_height;
                const float foot = g.bounds.bottom() - app::tl_hscroll_strip;
                for (std::size_t i = 0; i < g.rows.size(); ++i) {
                    const float was = before.rows[i].top + app::tl_row_gap;
                    const bool cut = lines < 0.0f ? was < foot && was + before.rows[i].lane_height > foot + 0.5f
                                                  : was < top - 0.5f && was + before.rows[i].lane_height > top;
                    if (!cut) continue;
                    const float lane = g.rows[i].top + app::tl_row_gap;
                    EXPECT_TRUE(lane >= top - 0.01f && lane + g.rows[i].lane_height <= foot + 0.01f)
                        << g.rows[i].track_id << " at " << lane << " after a notch " << lines;
                }
            }
        }
    }
}

TEST(ToolBlockInView, EveryToolOpenedShowsItsChoicesInTheSidePanel) {
    for (const char* clip : {"c1", "m1"}) {
        MainFrame f({1280, 720}, true, project_with_song());
        for (const app::ToolRow& row : app::tool_table) {
            SCOPED_TRACE(std::string(clip) + " " + std::string(row.label));
            f.update([&](app::Vexel& v) {
                v.frame.active_tool.reset();
                app::select_only(v, clip);
            });
            if (app::tool_refusal(f.vexel(), row.number())) continue;
            f.update([&](app::Vexel& v) { app::open_tool(v, row.number()); });
            f.update([](app::Vexel&) {});  // the scroll the block asked for
            const auto panel = f.bounds("edit-panel");
            const auto block = f.bounds("tool-panel");
            if (!panel || !block) continue;  // a tool without choices of its own here
            if (block->size.height <= panel->size.height - 24.0f)
                EXPECT_LE(block->bottom(), panel->bottom() + 0.5f) << "its last choices are below the fold";
            else EXPECT_GE(block->top(), panel->top() - 0.5f) << "its first choices are above the view";
        }
    }
}

}  // namespace
}  // namespace lanes_fit_test
