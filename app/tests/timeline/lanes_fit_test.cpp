// The timeline's lanes in a 1280×720 window as the project gains tracks of every kind (captions and
// titles, music and voice-over, overlays): each lane stays whole between the ruler and the scroll
// bar's strip while the lanes can shrink that far, and past that a lane the view's foot or top cuts
// shows whole on the first wheel notch. Every tool opened on a video or a song shows its block in the
// side panel's view, whole where the panel is tall enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/text/titles.hpp"
#include "core/json.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/open_project.hpp"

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
            project_of(v).assets.at("vid").duration = 60.0;
            project_of(v).assets.at("song").has_audio = true;
            project_of(v).clips.at("c1").get_if<core::MediaClip>()->duration = 47.0;
        });
        ASSERT_TRUE(f.bounds("tl-hscroll"));
        for (int added = 1; added <= 6; ++added) {
            SCOPED_TRACE(std::to_string(added) + " added");
            f.update([&](app::Vexel& v) { ASSERT_TRUE(gain.add(project_of(v))); });
            const app::Vexel& v = f.vexel();
            const app::TimelineGeometry shown = app::timeline_geometry(v);
            const bool least = std::ranges::all_of(shown.rows, [&](const app::TimelineRow& r) {
                return r.lane_height == app::timeline_least_lane_height(r.kind, timeline_of(v).window_height);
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
        MainFrame f({1280, 720}, true, song_with_files());
        for (const app::ToolRow& row : app::tool_table) {
            SCOPED_TRACE(std::string(clip) + " " + std::string(row.label));
            f.update([&](app::Vexel& v) {
                frame_of(v).active_tool.reset();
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

// A talking video with a title over it, two overlays above it and five sounds under it with the
// song: at both window sizes the lanes are at their least height and the rows scroll.
core::Project crowded_talk() {
    core::Project p = song_with_files();
    p.transcripts["vid"] =
        *core::json_from_str(R"({"words":[{"text":"we","start":0.1,"end":0.4},{"text":"built","start":0.5,"end":0.9},)"
                             R"({"text":"a","start":1.0,"end":1.1},{"text":"boat","start":1.2,"end":1.6}]})");
    (void)core::add_text_clip(p, "Hi", 0.0, 3.0);
    for (int i = 0; i < 2; ++i) (void)core::add_overlay_clip(p, "vid", 0.0);
    for (int i = 0; i < 5; ++i) (void)core::add_sound_clip(p, "song", 0.0);
    return p;
}

// The tracks whose lanes lie whole between the ruler and the scroll bar's strip.
std::vector<std::string> whole_lanes(const app::Vexel& v) {
    const app::TimelineGeometry g = app::timeline_geometry(v);
    const float top = g.bounds.origin.y + app::tl_ruler_height;
    const float foot = g.bounds.bottom() - (g.hscrollbar() ? app::tl_hscroll_strip : 0.0f);
    std::vector<std::string> out;
    for (const app::TimelineRow& row : g.rows) {
        const float lane = row.top + app::tl_row_gap;
        if (lane >= top - 0.5f && lane + row.lane_height <= foot + 0.5f) out.push_back(row.track_id);
    }
    return out;
}

// Each feature that adds a track, through its own path, where the lanes cannot shrink any more: the
// lanes it pushed down, whole before, are whole after (a lane then cut is a wheel notch away), as long
// as the main track was among them.
TEST(LanesFit, EachFeatureThatAddsATrackKeepsTheLanesItPushedDownInView) {
    const fs::path voice = testsupport::tone_file(2.0);
    const fs::path library = fs::path(testing::TempDir()) / "lanes_fit_library";
    fs::create_directories(library);
    fs::copy_file(testsupport::tone_file(3.0), library / "night.wav", fs::copy_options::overwrite_existing);
    struct Feature {
        const char* name;
        std::function<void(app::Vexel&)> add;
    };
    const Feature features[] = {
        {"Make captions", [](app::Vexel& v) { app::make_captions(v); }},
        {"a title", [](app::Vexel& v) { (void)app::add_title(v, core::TextStyle{}, "Hello", nullptr); }},
        {"a voice-over", [&](app::Vexel& v) { ASSERT_TRUE(app::add_voiceover(v, voice, 0.0, 0.0)); }},
        {"music from the library",
         [&](app::Vexel& v) {
             app::add_library_item(v, app::LibraryItemKind::Music, {"Night drive", "night.wav", library}, library);
         }},
    };
    for (const gui::Size size : {gui::Size{1280, 720}, gui::Size{1440, 900}}) {
        for (const Feature& feature : features) {
            for (const float scrolled : {0.0f, 100000.0f}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + " " + feature.name +
                             (scrolled > 0.0f ? ", the rows scrolled to the foot" : ", the rows at the top"));
                MainFrame f(size, true, crowded_talk());
                f.update([&](app::Vexel& v) { timeline_of(v).timeline_scroll_y = scrolled; });
                f.update([](app::Vexel&) {});
                const std::vector<std::string> before = whole_lanes(f.vexel());
                const std::size_t tracks = project_of(f.vexel()).tracks.size();
                f.update(feature.add);
                f.update([](app::Vexel&) {});
                const app::Vexel& v = f.vexel();
                ASSERT_GT(project_of(v).tracks.size(), tracks)
                    << "no track was added: " << captions_of(v).caption_error.value_or("");
                const app::TimelineGeometry g = app::timeline_geometry(v);
                ASSERT_TRUE(std::ranges::all_of(g.rows, [&](const app::TimelineRow& r) {
                    return r.lane_height == app::timeline_least_lane_height(r.kind, timeline_of(v).window_height);
                })) << "the lanes could still shrink";
                std::string lost;
                const std::vector<std::string> after = whole_lanes(v);
                for (const std::string& id : before)
                    if (std::ranges::find(after, id) == after.end()) lost += id + " ";
                // The main track's lane is brought into view when the tracks change; else what was seen stays.
                const auto main = core::main_track_id(project_of(v));
                ASSERT_TRUE(main);
                if (std::ranges::find(before, *main) != before.end())
                    EXPECT_EQ(lost, "") << "lanes whole before the track came, out of view after";
                else EXPECT_TRUE(std::ranges::find(after, *main) != after.end()) << "the main track is out of view";
            }
        }
    }
}

// Advanced lists the tools in the inspector's Tools tab: the tool opened there, its row and choices,
// comes into the inspector's view the same way, also after the person scrolled the list away.
TEST(ToolBlockInView, EveryToolOpenedInTheInspectorShowsItsChoicesInItsView) {
    for (const gui::Size size : {gui::Size{1280, 720}, gui::Size{1440, 900}}) {
        for (const char* clip : {"c1", "m1"}) {
            MainFrame f(size, true, song_with_files());
            f.update([&](app::Vexel& v) {
                panels_of(v).mode = app::EditorMode::Advanced;
                inspector_of(v).tab = app::InspectorTab::Tools;
                app::select_only(v, clip);
            });
            for (const app::ToolRow& row : app::tool_table) {
                SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + " " + clip + " " + std::string(row.label));
                f.update([&](app::Vexel& v) { frame_of(v).active_tool.reset(); });
                if (app::tool_refusal(f.vexel(), row.number())) continue;
                f.update([&](app::Vexel& v) {
                    inspector_of(v).scroll.set_offset({0.0f, 0.0f});
                    app::open_tool(v, row.number());
                });
                f.update([](app::Vexel&) {});  // the scroll the block asked for
                const auto view = f.bounds("inspector-scroll");
                const auto block = f.bounds("tool-panel");
                if (!view || !block) continue;  // a tool without choices of its own here
                if (block->size.height <= view->size.height - 24.0f)
                    EXPECT_LE(block->bottom(), view->bottom() + 0.5f) << "its last choices are below the fold";
                else EXPECT_GE(block->top(), view->top() - 0.5f) << "its first choices are above the view";
                EXPECT_GE(block->top(), view->top() - 0.5f) << "its first choices went above the view";
            }
        }
    }
}

}  // namespace
}  // namespace lanes_fit_test
