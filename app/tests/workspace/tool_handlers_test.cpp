// The look and effect choices of the tools panel, the inspector's mask, grading and filter buttons,
// the captions panel's lyrics switches, the backdrops of Home's project menu and the export panel, a
// media item's right press, the ruler's marker pins and the hover of the timeline and the preview,
// each pressed in the real render of a root view. Each row says what the press changes and how many
// undo steps it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/mask.hpp"
#include "core/json.hpp"
#include "core/marker.hpp"
#include "core/ops/queries.hpp"
#include "media/compose/clip_look.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace tool_handlers_test {
namespace {

using frame_test::MainFrame;
using workspace_test::every_kind_project;

const core::Clip& video(const app::Vexel& v) { return project_of(v).clips.at("video"); }
core::ClipLook look(const app::Vexel& v) { return media::read_clip_look(video(v)); }
std::optional<core::Mask> mask(const app::Vexel& v) { return core::clip_mask(video(v)); }

struct Row {
    const char* element;
    std::function<void(app::Vexel&)> before;
    std::function<void(const app::Vexel&)> check;
    std::size_t undo_steps = 1;
};

// One window for the whole table: before each row the project, its undo lists and the status line
// go back to how they started.
void run_rows(app::EditorMode mode, const std::function<void(app::Vexel&)>& open, const std::vector<Row>& rows) {
    const core::Project start = every_kind_project();
    MainFrame f({1400, 1600}, true, start);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        f.update([&](app::Vexel& v) {
            project_of(v) = start;
            ++project_revision_of(v);
            history_of(v).undo.clear();
            history_of(v).redo.clear();
            status_of(v).text.clear();
            panels_of(v).mode = mode;
            frame_of(v).active_tool.reset();
            selection_of(v).selected_clip = "video";
            selection_of(v).also_selected.clear();
            row.before(v);
            open(v);
        });
        const std::size_t depth = history_of(f.vexel()).undo.size();
        ASSERT_TRUE(f.probe(row.element));
        f.click(row.element);
        row.check(f.vexel());
        EXPECT_EQ(history_of(f.vexel()).undo.size(), depth + row.undo_steps);
    }
}

// The cinematic tool with its finer rows unfolded, on the video clip.
TEST(ToolHandlers, CinematicRowsEachMakeOneUndoStep) {
    const auto nothing = [](app::Vexel&) {};
    const auto hand_made_mask = [](app::Vexel& v) { app::set_mask_shape(v, core::MaskShape::Rect); };
    const std::vector<Row> rows{
        {"cinematic-blur-strong", nothing,
         [](const app::Vexel& v) {
             const auto m = mask(v);
             ASSERT_TRUE(m);
             EXPECT_EQ(m->shape, core::MaskShape::Person);
             EXPECT_EQ(m->effect, core::MaskEffect::Blur);
             EXPECT_TRUE(m->invert);
             EXPECT_FLOAT_EQ(m->amount, 0.9f);
         }},
        {"cinematic-blur-soft", nothing, [](const app::Vexel& v) { EXPECT_FLOAT_EQ(mask(v)->amount, 0.35f); }},
        {"cinematic-blur-off", [](app::Vexel& v) { app::edit_with_undo_background_blur(v, true, 0.6f); },
         [](const app::Vexel& v) { EXPECT_FALSE(mask(v)); }},
        // A mask someone drew stays; the blur is refused with a sentence and no step.
        {"cinematic-blur-medium", hand_made_mask,
         [](const app::Vexel& v) {
             EXPECT_EQ(mask(v)->shape, core::MaskShape::Rect);
             EXPECT_EQ(status_of(v).text,
                       "This clip has a mask you made, so the background blur wasn't added. Remove your mask "
                       "first if you want it.");
         },
         0},
        {"cinematic-blur-off", hand_made_mask,
         [](const app::Vexel& v) { EXPECT_EQ(mask(v)->shape, core::MaskShape::Rect) << "only the blur mask goes"; }, 0},
        {"cinematic-colour", nothing,
         [](const app::Vexel& v) { EXPECT_TRUE(app::cinematic_part_on(video(v), app::CinematicPart::Colour)); }},
        {"cinematic-grain", nothing,
         [](const app::Vexel& v) { EXPECT_TRUE(app::cinematic_part_on(video(v), app::CinematicPart::Grain)); }},
        {"cinematic-strength-50",
         [](app::Vexel& v) { app::edit_with_undo_film_look(v, core::FilmLookPreset::SoftFilm); },
         [](const app::Vexel& v) { EXPECT_FLOAT_EQ(look(v).adjust.film_strength, 0.5f); }},
        {"cinematic-grain-16mm", nothing,
         [](const app::Vexel& v) {
             EXPECT_EQ(media::read_clip_grade(video(v))->grain_gauge, core::GrainGauge::Gauge16mm);
         }},
        {"cinematic-grain-8mm", nothing,
         [](const app::Vexel& v) {
             EXPECT_EQ(media::read_clip_grade(video(v))->grain_gauge, core::GrainGauge::Gauge8mm);
         }},
        {"cinematic-halation", nothing,
         [](const app::Vexel& v) { EXPECT_GT(media::read_clip_grade(video(v))->halation, 0.0f); }},
        {"cinematic-ratio-43", nothing,
         [](const app::Vexel& v) { EXPECT_EQ(look(v).adjust.bars_ratio, core::FilmBarRatio::Academy43); }},
        {"cinematic-reframe-up", nothing,
         [](const app::Vexel& v) { EXPECT_FLOAT_EQ(look(v).adjust.bars_y_offset, -0.4f); }},
        {"cinematic-motion-blur", nothing,
         [](const app::Vexel& v) {
             EXPECT_TRUE(core::json_flag_on(video(v).get_if<core::MediaClip>()->extra, "motionBlur"));
         }},
        {"cinematic-shutter-360", nothing,
         [](const app::Vexel& v) {
             const core::JsonValue* a = video(v).get_if<core::MediaClip>()->extra.find("shutterAngle");
             ASSERT_TRUE(a);
             EXPECT_DOUBLE_EQ(a->as_double(), 360.0);
         }},
        {"cinematic-log-sony-slog3", nothing,
         [](const app::Vexel& v) { EXPECT_EQ(look(v).adjust.log_profile, core::LogProfile::SonySLog3); }},
        // The pill of the profile already set clears it.
        {"cinematic-log-canon-clog3",
         [](app::Vexel& v) { app::edit_with_undo_log_profile(v, core::LogProfile::CanonCLog3); },
         [](const app::Vexel& v) { EXPECT_FALSE(look(v).adjust.log_profile); }},
    };
    run_rows(
        app::EditorMode::Simple,
        [](app::Vexel& v) {
            app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Cinematic));
            inspector_of(v).show_all_filters = true;
        },
        rows);
}

TEST(ToolHandlers, CropResetPutsTheWholePictureBack) {
    const std::vector<Row> rows{
        {"crop-reset",
         [](app::Vexel& v) { project_of(v).clips.at("video").get_if<core::MediaClip>()->crop.left = 0.25; },
         [](const app::Vexel& v) { EXPECT_EQ(video(v).get_if<core::MediaClip>()->crop, core::Crop{}); }},
        // Nothing to crop back: the step that changed nothing is not kept.
        {"crop-reset", [](app::Vexel&) {}, [](const app::Vexel&) {}, 0},
    };
    run_rows(
        app::EditorMode::Simple, [](app::Vexel& v) { app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Crop)); },
        rows);
}

// The inspector's "Mask & blur" and "Colour wheels" sections of the Advanced panel.
TEST(ToolHandlers, MaskAndGradeButtonsEachMakeOneUndoStep) {
    const auto nothing = [](app::Vexel&) {};
    const std::vector<Row> rows{
        {"mask-person-remove", nothing,
         [](const app::Vexel& v) {
             const auto m = mask(v);
             ASSERT_TRUE(m);
             EXPECT_EQ(m->shape, core::MaskShape::Person);
             EXPECT_EQ(m->effect, core::MaskEffect::Hide);
             EXPECT_FALSE(m->invert);
             EXPECT_FLOAT_EQ(m->feather, 0.3f);
             EXPECT_FLOAT_EQ(m->w, 1.0f);
         }},
        {"mask-none", [](app::Vexel& v) { app::set_mask_shape(v, core::MaskShape::Ellipse); },
         [](const app::Vexel& v) { EXPECT_FALSE(mask(v)); }},
        {"mask-rect", [](app::Vexel& v) { app::set_mask_effect(v, core::MaskEffect::Pixelate); },
         [](const app::Vexel& v) {
             EXPECT_EQ(mask(v)->shape, core::MaskShape::Rect);
             EXPECT_EQ(mask(v)->effect, core::MaskEffect::Pixelate) << "only the shape changes";
         }},
        {"mask-pixelate", nothing, [](const app::Vexel& v) { EXPECT_EQ(mask(v)->effect, core::MaskEffect::Pixelate); }},
        {"mask-colour", nothing, [](const app::Vexel& v) { EXPECT_EQ(mask(v)->effect, core::MaskEffect::Colour); }},
        {"mask-hide", [](app::Vexel& v) { app::set_mask_effect(v, core::MaskEffect::Blur); },
         [](const app::Vexel& v) { EXPECT_EQ(mask(v)->effect, core::MaskEffect::Hide); }},
        // A clip without a mask gets an inverted circle that hides its inside.
        {"mask-invert", nothing,
         [](const app::Vexel& v) {
             const auto m = mask(v);
             ASSERT_TRUE(m);
             EXPECT_TRUE(m->invert);
             EXPECT_EQ(m->shape, core::MaskShape::Ellipse);
             EXPECT_EQ(m->effect, core::MaskEffect::Hide);
         }},
    };
    run_rows(
        app::EditorMode::Advanced,
        [](app::Vexel& v) {
            inspector_of(v).all_sections_open = false;
            inspector_of(v).open_section = "Mask & blur";
        },
        rows);

    // "Reset wheels" zeroes the wheels, the gauge and the halation and keeps grain and glow.
    const std::vector<Row> grade_rows{
        {"grade-reset",
         [](app::Vexel& v) {
             core::Grade g;
             g.shadows = {0.2f, 0.1f, 0.3f};
             g.highlights = {0.0f, 0.4f, 0.0f};
             g.grain = 0.3f;
             g.glow = 0.4f;
             g.halation = 0.5f;
             g.grain_gauge = core::GrainGauge::Gauge16mm;
             media::set_clip_grade(project_of(v).clips.at("video"), g);
         },
         [](const app::Vexel& v) {
             const auto g = media::read_clip_grade(video(v));
             ASSERT_TRUE(g);
             EXPECT_FLOAT_EQ(g->shadows.level, 0.0f);
             EXPECT_FLOAT_EQ(g->highlights.y, 0.0f);
             EXPECT_FLOAT_EQ(g->halation, 0.0f);
             EXPECT_EQ(g->grain_gauge, core::GrainGauge::Classic);
             EXPECT_FLOAT_EQ(g->grain, 0.3f);
             EXPECT_FLOAT_EQ(g->glow, 0.4f);
         }},
    };
    run_rows(
        app::EditorMode::Advanced,
        [](app::Vexel& v) {
            inspector_of(v).tab = app::InspectorTab::Colour;
            inspector_of(v).all_sections_open = false;
            inspector_of(v).open_section = "Colour wheels";
        },
        grade_rows);
}

// The captions panel's lyrics switches, and Cancel of a tap timing that drops the taps and stops playing.
TEST(ToolHandlers, LyricsSwitchesAndTapCancel) {
    // Tall enough that the whole open section stands above the timeline.
    MainFrame f({1440, 2600}, true, every_kind_project());
    f.update([](app::Vexel& v) { panels_of(v).panel = "captions"; });
    f.click("lyrics-toggle");
    EXPECT_TRUE(captions_of(f.vexel()).lyrics.open);
    f.click("lyrics-fine");
    EXPECT_TRUE(captions_of(f.vexel()).lyrics.mix_open);
    f.click("lyrics-fine");
    EXPECT_FALSE(captions_of(f.vexel()).lyrics.mix_open);

    f.update([](app::Vexel& v) {
        captions_of(v).lyrics.text = "First line\nSecond line";
        captions_of(v).lyrics.taps = std::vector<double>{0.5};
        playback_of(v).playback_rate = 2.0;
    });
    f.click("lyrics-tap-cancel");
    EXPECT_FALSE(captions_of(f.vexel()).lyrics.taps);
    EXPECT_FALSE(playback_of(f.vexel()).playing);
    EXPECT_DOUBLE_EQ(playback_of(f.vexel()).playback_rate, 1.0);
    EXPECT_TRUE(captions_of(f.vexel()).lyrics.open);
    f.click("lyrics-toggle");
    EXPECT_FALSE(captions_of(f.vexel()).lyrics.open);
}

// A press beside Home's project menu closes it and runs none of its rows.
TEST(ToolHandlers, HomeProjectMenuBackdropCloses) {
    MainFrame f({1440, 900});
    f.update([](app::Vexel& v) { home_of(v).project_menu = app::ProjectMenu{"", 600.0f, 300.0f}; });
    ASSERT_TRUE(f.probe("project-menu-scrim"));
    const auto scrim = f.bounds("project-menu-scrim");
    ASSERT_TRUE(scrim);
    f.kit.t.click({scrim->origin.x + 5.0f, scrim->origin.y + scrim->size.height - 5.0f});
    f.kit.t.run_until_parked();
    EXPECT_FALSE(home_of(f.vexel()).project_menu);
    EXPECT_FALSE(f.probe("project-menu"));
}

// A right press on a ruler pin removes that marker in one undo step and starts no box selection.
TEST(ToolHandlers, RightPressOnAMarkerPinRemovesIt) {
    core::Project p = every_kind_project();
    p.markers = {core::Marker{"m1", 1.0, "Intro", "#FFC857", {}}, core::Marker{"m2", 2.0, "Drop", "#FFC857", {}}};
    MainFrame f({1440, 900}, true, std::move(p));
    f.update([](app::Vexel& v) { selection_of(v).selected_clip = "video"; });
    const gui::Point pin = f.centre("marker-0");
    f.kit.t.mouse_down(pin, gui::MouseButton::Right);
    f.kit.t.mouse_up(pin, gui::MouseButton::Right);
    f.kit.t.run_until_parked();
    ASSERT_EQ(project_of(f.vexel()).markers.size(), 1u);
    EXPECT_EQ(project_of(f.vexel()).markers[0].id, "m2");
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    EXPECT_EQ(selection_of(f.vexel()).band.phase, app::BandPhase::Idle);
    EXPECT_EQ(selection_of(f.vexel()).selected_clip, "video") << "the timeline beneath did not clear the selection";
}

// The pointer over the timeline and over the stage preview is remembered, and forgotten when it leaves.
TEST(ToolHandlers, HoverOverTheTimelineAndThePreview) {
    MainFrame f({1440, 900}, true, every_kind_project());
    const gui::Point lanes = f.centre("timeline");
    const gui::Point picture = f.centre("preview");
    f.kit.t.mouse_move(lanes);
    f.kit.t.run_until_parked();
    EXPECT_TRUE(timeline_of(f.vexel()).pointer_over);
    EXPECT_FALSE(stage_of(f.vexel()).pointer_over_stage);
    f.kit.t.mouse_move(picture);
    f.kit.t.run_until_parked();
    EXPECT_FALSE(timeline_of(f.vexel()).pointer_over);
    EXPECT_TRUE(stage_of(f.vexel()).pointer_over_stage);
}

// A saved look's pill is named by the look in lower case with dashes and applies it by its full name.
TEST(ToolHandlers, ASavedLookPillAppliesItsLook) {
    MainFrame f({1400, 1600}, true, every_kind_project());
    app::set_content_root(f.dir.path / "Library downloads");
    const std::filesystem::path looks = f.dir.path / "Add-ons" / "looks";
    std::filesystem::create_directories(looks);
    std::ofstream(looks / "Warm Day.json") << R"({"name":"Warm Day","look":{"filter":"warm"}})";
    f.update([](app::Vexel& v) {
        selection_of(v).selected_clip = "video";
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Filters));
    });
    const std::size_t depth = history_of(f.vexel()).undo.size();
    f.click("saved-look-warm-day");
    app::set_content_root({});
    EXPECT_EQ(look(f.vexel()).filter, "warm");
    EXPECT_EQ(history_of(f.vexel()).undo.size(), depth + 1);
}

// The inspector's "More…" under the filters shows the rarer looks and folds them again.
TEST(ToolHandlers, TheInspectorsFilterMoreUnfoldsAndFolds) {
    MainFrame f({1600, 1100}, true, every_kind_project());
    f.update([](app::Vexel& v) {
        panels_of(v).mode = app::EditorMode::Advanced;
        selection_of(v).selected_clip = "video";
        inspector_of(v).tab = app::InspectorTab::Colour;
        inspector_of(v).all_sections_open = false;
        inspector_of(v).open_section = "Colour";
    });
    ASSERT_TRUE(f.bounds("insp-filter-more"));
    EXPECT_FALSE(f.bounds("insp-filter-noir"));
    f.click("insp-filter-more");
    EXPECT_TRUE(inspector_of(f.vexel()).show_all_filters);
    EXPECT_TRUE(f.bounds("insp-filter-noir"));
    f.click("insp-filter-more");
    EXPECT_FALSE(inspector_of(f.vexel()).show_all_filters);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 0u);
}

// A press beside the export panel leaves it open while the export runs and closes it afterwards.
TEST(ToolHandlers, TheExportBackdropWaitsForARunningExport) {
    MainFrame f({1440, 900}, true, every_kind_project());
    f.update([](app::Vexel& v) {
        app::open_export_panel(v);
        exporting_of(v).panel->screen = app::ExportRunning{};
    });
    ASSERT_TRUE(f.probe("export-window"));
    f.kit.t.click({5, 5});
    f.kit.t.run_until_parked();
    EXPECT_TRUE(exporting_of(f.vexel()).panel);
    f.update([](app::Vexel& v) { exporting_of(v).panel->screen = app::ExportDone{"/tmp/out.mp4"}; });
    f.kit.t.click({5, 5});
    f.kit.t.run_until_parked();
    EXPECT_FALSE(exporting_of(f.vexel()).panel);
}

// A right press on a media item opens its menu where the pointer is and changes nothing else.
TEST(ToolHandlers, RightPressOnAMediaItemOpensItsMenu) {
    MainFrame f({1440, 900}, true, every_kind_project());
    f.update([](app::Vexel& v) {
        panels_of(v).panel = "media";
        workspace_of(v).drawer_open = true;
    });
    const std::size_t clips = project_of(f.vexel()).clips.size();
    const gui::Point at = f.centre("asset-v");
    f.kit.t.mouse_down(at, gui::MouseButton::Right);
    f.kit.t.mouse_up(at, gui::MouseButton::Right);
    f.kit.t.run_until_parked();
    const auto& menu = timeline_of(f.vexel()).context_menu;
    ASSERT_TRUE(menu);
    EXPECT_FLOAT_EQ(menu->origin.x, at.x);
    EXPECT_FLOAT_EQ(menu->origin.y, at.y);
    ASSERT_FALSE(menu->entries.empty());
    EXPECT_EQ(menu->entries.front().label, "Add at playhead");
    EXPECT_EQ(project_of(f.vexel()).clips.size(), clips);
    EXPECT_TRUE(history_of(f.vexel()).undo.empty());
}

}  // namespace
}  // namespace tool_handlers_test
