// The click handlers no other test presses: the inspector's look, film and section rows, its scope,
// graph, ramp and volume-key chips, the Ask tab's plan, download and assistants rows, the feedback
// dialogs' Back, and the cinematic tool's strength pills on a clip without a film look. Each is
// pressed in the real render of a root view; each row says what changes and how many undo steps stay.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/clip_tools_state.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/motion/keyframes.hpp"
#include "media/compose/clip_look.hpp"
#include "media/effects/effects.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "core/ops/transcript.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace callback_audit_test {
namespace {

using frame_test::MainFrame;
using workspace_test::every_kind_project;

const core::Clip& video(const app::Vexel& v) { return project_of(v).clips.at("video"); }
core::ClipLook look(const app::Vexel& v) { return media::read_clip_look(video(v)); }

struct Row {
    const char* element;
    std::function<void(app::Vexel&)> before;
    std::function<void(const app::Vexel&)> check;
    std::size_t undo_steps = 0;
    bool at_edge = false;  // a backdrop: pressed beside the card it lies under
};

// One window for a table: before each row the project, its undo lists and the status line go back to
// how they started, `open` shows the panel and `before` sets the row's own state.
void run_rows(gui::Size size, const std::function<void(app::Vexel&)>& open, const std::vector<Row>& rows) {
    const core::Project start = every_kind_project();
    MainFrame f(size, true, start);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        f.update([&](app::Vexel& v) {
            project_of(v) = start;
            ++project_revision_of(v);
            home_of(v).editor_open = true;
            app::select_only(v, "video");
            open(v);
            row.before(v);
            history_of(v).undo.clear();
            history_of(v).redo.clear();
            status_of(v).text.clear();
        });
        const auto b = f.bounds(row.element);
        ASSERT_TRUE(b) << "no element " << row.element;
        if (row.at_edge) {
            f.kit.t.click({b->origin.x + 5.0f, b->origin.y + b->size.height - 5.0f});
            f.kit.t.run_until_parked();
        } else {
            f.click(row.element);
        }
        row.check(f.vexel());
        EXPECT_EQ(history_of(f.vexel()).undo.size(), row.undo_steps);
    }
}

std::function<void(app::Vexel&)> inspector(app::InspectorTab tab, const char* section) {
    return [tab, section](app::Vexel& v) {
        panels_of(v).mode = app::EditorMode::Advanced;
        inspector_of(v).tab = tab;
        inspector_of(v).all_sections_open = false;
        inspector_of(v).open_section = section;
    };
}

void warm_filter(app::Vexel& v) {
    core::ClipLook l = media::read_clip_look(project_of(v).clips.at("video"));
    l.filter = "warm";
    l.adjust.exposure = 0.3f;
    media::write_clip_look(project_of(v).clips.at("video"), l);
}

TEST(CallbackAudit, InspectorLookAndFilmRows) {
    const auto nothing = [](app::Vexel&) {};
    run_rows({1600, 1400}, inspector(app::InspectorTab::Colour, "Colour"),
             {
                 {"insp-filter-none", warm_filter,
                  [](const app::Vexel& v) {
                      EXPECT_FALSE(look(v).filter);
                      EXPECT_FLOAT_EQ(look(v).adjust.exposure, 0.3f) << "the sliders stay";
                  },
                  1},
                 {"insp-colour-reset", warm_filter,
                  [](const app::Vexel& v) { EXPECT_FALSE(video(v).get_if<core::MediaClip>()->extra.find("look")); }, 1},
             });
    run_rows({1600, 1400}, inspector(app::InspectorTab::Colour, "Film look"),
             {
                 {"insp-cinematic", nothing,
                  [](const app::Vexel& v) {
                      EXPECT_TRUE(core::json_flag_on(video(v).get_if<core::MediaClip>()->extra, "cinematic"));
                  },
                  1},
                 {"insp-cinematic-look-warm-print", nothing,
                  [](const app::Vexel& v) { EXPECT_EQ(look(v).adjust.film_look, core::FilmLookPreset::WarmPrint); }, 1},
                 // The chosen look's chip takes it off again.
                 {"insp-cinematic-look-warm-print",
                  [](app::Vexel& v) { app::edit_with_undo_film_look(v, core::FilmLookPreset::WarmPrint); },
                  [](const app::Vexel& v) { EXPECT_FALSE(look(v).adjust.film_look); }, 1},
             });
}

// A section title opens its section; pressing the open one keeps it open. The view changes, the
// project not.
TEST(CallbackAudit, InspectorSectionTitlesOpenTheirSection) {
    run_rows({1600, 2600}, inspector(app::InspectorTab::Video, "Fit, position & size"),
             {
                 {"sec-blend", [](app::Vexel&) {},
                  [](const app::Vexel& v) { EXPECT_EQ(inspector_of(v).open_section, "Blend"); }},
                 {"sec-fit--position---size", [](app::Vexel&) {},
                  [](const app::Vexel& v) { EXPECT_EQ(inspector_of(v).open_section, "Fit, position & size"); }},
             });
}

// The scope chips store the scope and empty the stage's pictures; the graph chips choose the graph's
// property; neither is an edit.
TEST(CallbackAudit, ScopeAndGraphChips) {
    const auto nothing = [](app::Vexel&) {};
    run_rows({1600, 1600}, inspector(app::InspectorTab::Colour, "Curves & scopes"),
             {
                 {"scope-wave", nothing,
                  [](const app::Vexel& v) { EXPECT_EQ(clip_tools_of(v).scope_mode, app::scope_waveform); }},
                 {"scope-vector", nothing,
                  [](const app::Vexel& v) { EXPECT_EQ(clip_tools_of(v).scope_mode, app::scope_vectorscope); }},
                 {"scope-hist", nothing,
                  [](const app::Vexel& v) { EXPECT_EQ(clip_tools_of(v).scope_mode, app::scope_histogram); }},
             });
    run_rows(
        {1600, 1600}, inspector(app::InspectorTab::Video, "Fit, position & size"),
        {
            {"graph-opacity", nothing, [](const app::Vexel& v) { EXPECT_NE(inspector_of(v).graphs.key_property, 0); }},
        });
}

TEST(CallbackAudit, RampResetAndVolumeKey) {
    run_rows({1600, 1600}, inspector(app::InspectorTab::Speed, "Speed ramp"),
             {
                 {"speed-curve-reset",
                  [](app::Vexel& v) { app::edit_with_undo_speed_ramp(v, app::speed_ramp_preset("hero")); },
                  [](const app::Vexel& v) { EXPECT_FALSE(video(v).get_if<core::MediaClip>()->speed_ramp); }, 1},
             });
    run_rows({1600, 1600}, inspector(app::InspectorTab::Audio, "Sound"),
             {
                 {"volume-key", [](app::Vexel&) {},
                  [](const app::Vexel& v) {
                      EXPECT_EQ(core::keyframes_for(*video(v).get_if<core::MediaClip>(), "volume").size(), 1u);
                  },
                  1},
             });
}

// On a clip whose look is still empty the strength would be dropped at once: the status line asks
// for a film look and nothing changes. With a film look the pill sets the strength in one step.
TEST(CallbackAudit, CinematicStrengthNeedsAFilmLook) {
    const auto tool = [](app::Vexel& v) {
        panels_of(v).mode = app::EditorMode::Simple;
        frame_of(v).active_tool.reset();
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Cinematic));
        inspector_of(v).show_all_filters = true;
    };
    run_rows({1400, 1600}, tool,
             {
                 {"cinematic-strength-100", [](app::Vexel&) {},
                  [](const app::Vexel& v) {
                      EXPECT_EQ(status_of(v).text, "Pick a film look first, then choose how strong it is.");
                      EXPECT_FALSE(video(v).get_if<core::MediaClip>()->extra.find("look"));
                  }},
                 {"cinematic-strength-100",
                  [](app::Vexel& v) { app::edit_with_undo_film_look(v, core::FilmLookPreset::WarmPrint); },
                  [](const app::Vexel& v) { EXPECT_FLOAT_EQ(look(v).adjust.film_strength, 1.0f); }, 1},
             });
}

app::ChatEntry waiting_plan() {
    app::ChatEntry e;
    e.kind = app::ChatEntryKind::Plan;
    e.steps = {core::ChatStep{}};
    return e;
}

// The stop flag of the download the Cancel row stops, read back after the press.
std::shared_ptr<std::atomic<bool>> download_stop() {
    static const auto flag = std::make_shared<std::atomic<bool>>(false);
    return flag;
}

// The progress row's percent: whole, halves away from zero, never below 0.
TEST(CallbackAudit, AssistantDownloadPercent) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0%"}, {0.425, "43%"}, {0.994, "99%"}, {1.0, "100%"}, {-0.3, "0%"}};
    for (const auto& [progress, tail] : cases)
        EXPECT_EQ(app::assistant_download_text(progress), std::string("Downloading the assistant\u2026 ") + tail)
            << progress;
}

TEST(CallbackAudit, AskTabRows) {
    const auto ask = [](app::Vexel& v) { app::open_ask_tab(v, false); };
    run_rows({1440, 1000}, ask,
             {
                 // Every waiting plan is cancelled, the others stay as they were.
                 {"ask-cancel",
                  [](app::Vexel& v) {
                      app::ChatEntry applied = waiting_plan();
                      applied.plan_state = app::PlanState::Applied;
                      assistant_of(v).chat.entries = {waiting_plan(), applied, waiting_plan()};
                  },
                  [](const app::Vexel& v) {
                      const auto& e = assistant_of(v).chat.entries;
                      ASSERT_EQ(e.size(), 3u);
                      EXPECT_EQ(e[0].plan_state, app::PlanState::Cancelled);
                      EXPECT_EQ(e[1].plan_state, app::PlanState::Applied);
                      EXPECT_EQ(e[2].plan_state, app::PlanState::Cancelled);
                  }},
                 {"ask-download-no",
                  [](app::Vexel& v) {
                      assistant_of(v).chat.download.stage = app::ModelDownload::Stage::OfferMade;
                      assistant_of(v).chat.download.request = "add captions";
                  },
                  [](const app::Vexel& v) {
                      EXPECT_EQ(assistant_of(v).chat.download.stage, app::ModelDownload::Stage::None);
                      EXPECT_TRUE(assistant_of(v).chat.download.request.empty());
                  }},
                 // Cancel tells the running download to stop; what it fetched stays for the next one.
                 {"ask-download-cancel",
                  [](app::Vexel& v) {
                      assistant_of(v).chat.download = {app::ModelDownload::Stage::Downloading, "add captions", 0.425,
                                                       download_stop()};
                  },
                  [](const app::Vexel& v) {
                      EXPECT_EQ(assistant_of(v).chat.download.stage, app::ModelDownload::Stage::None);
                      EXPECT_TRUE(download_stop()->load());
                      ASSERT_FALSE(assistant_of(v).chat.entries.empty());
                      EXPECT_EQ(assistant_of(v).chat.entries.back().text, app::ask_texts::download_stopped);
                  }},
                 // The assistants section flips and its error line empties either way.
                 {"ask-agents", [](app::Vexel& v) { assistant_of(v).agent.status_message = "Port in use"; },
                  [](const app::Vexel& v) {
                      EXPECT_TRUE(assistant_of(v).agent.section_open);
                      EXPECT_FALSE(assistant_of(v).agent.status_message);
                  }},
                 {"ask-agents",
                  [](app::Vexel& v) {
                      assistant_of(v).agent.section_open = true;
                      assistant_of(v).agent.status_message = "Port in use";
                  },
                  [](const app::Vexel& v) {
                      EXPECT_FALSE(assistant_of(v).agent.section_open);
                      EXPECT_FALSE(assistant_of(v).agent.status_message);
                  }},
             });
}

// "Back" of a failed send takes the dialog back to its form, its failure sentence dropped.
TEST(CallbackAudit, FeedbackBackReturnsToTheForm) {
    const app::FeedbackState failed{app::FeedbackState::Kind::Failed, "No connection."};
    run_rows({1440, 1000}, [](app::Vexel&) {},
             {
                 {"rate-back",
                  [&](app::Vexel& v) {
                      app::open_rating_dialog(v);
                      help_of(v).rating->state = failed;
                  },
                  [](const app::Vexel& v) {
                      ASSERT_TRUE(help_of(v).rating);
                      EXPECT_EQ(help_of(v).rating->state, app::FeedbackState{});
                  }},
                 {"report-back",
                  [&](app::Vexel& v) {
                      app::open_problem_report(v, "");
                      help_of(v).report->state = failed;
                  },
                  [](const app::Vexel& v) {
                      ASSERT_TRUE(help_of(v).report);
                      EXPECT_EQ(help_of(v).report->state, app::FeedbackState{});
                  }},
             });
}

// Backdrops, small cards and drawer buttons whose rows only close, open or switch something.
TEST(CallbackAudit, BackdropsCardsAndDrawerButtons) {
    const auto drawer = [](const char* panel) {
        return [panel](app::Vexel& v) {
            panels_of(v).panel = panel;
            workspace_of(v).drawer_open = true;
        };
    };
    run_rows({1440, 1000}, [](app::Vexel&) {},
             {
                 {"settings-scrim", [](app::Vexel& v) { app::open_storage_settings(v); },
                  [](const app::Vexel& v) { EXPECT_FALSE(storage_of(v).page.settings.shown); }, 0, true},
                 {"format-chooser-scrim",
                  [](app::Vexel& v) {
                      home_of(v).editor_open = false;
                      frame_of(v).format_chooser_open = true;
                  },
                  [](const app::Vexel& v) { EXPECT_FALSE(frame_of(v).format_chooser_open); }, 0, true},
                 {"brand-scrim", [](app::Vexel& v) { app::open_brand_panel(v); },
                  [](const app::Vexel& v) { EXPECT_FALSE(frame_of(v).brand_kit_open); }, 0, true},
                 {"posts-scrim", [](app::Vexel& v) { app::open_posts_panel(v); },
                  [](const app::Vexel& v) { EXPECT_FALSE(posts_of(v).panel_open); }, 0, true},
                 {"review-no", [](app::Vexel& v) { help_of(v).review_card_shown = true; },
                  [](const app::Vexel& v) {
                      EXPECT_FALSE(help_of(v).review_card_shown);
                      EXPECT_FALSE(help_of(v).rating);
                  }},
                 {"review-x", [](app::Vexel& v) { help_of(v).review_card_shown = true; },
                  [](const app::Vexel& v) { EXPECT_FALSE(help_of(v).review_card_shown); }},
                 {"rate-notnow", [](app::Vexel& v) { app::open_rating_dialog(v); },
                  [](const app::Vexel& v) { EXPECT_FALSE(help_of(v).rating); }},
                 {"report-cancel", [](app::Vexel& v) { app::open_problem_report(v, ""); },
                  [](const app::Vexel& v) { EXPECT_FALSE(help_of(v).report); }},
                 {"template-insert", drawer("media"),
                  [](const app::Vexel& v) {
                      EXPECT_TRUE(templates_of(v).gallery_open);
                      EXPECT_EQ(templates_of(v).place, app::TemplatePlace::NearPlayhead);
                  }},
                 // The gallery the row before opened stands over the drawer: it is closed first.
                 {"text-to-infographic",
                  [drawer](app::Vexel& v) {
                      templates_of(v).gallery_open = false;
                      drawer("text")(v);
                  },
                  [](const app::Vexel& v) { EXPECT_EQ(panels_of(v).panel, "infographic"); }},
                 // Last: the kit stays open over the workspace.
                 {"brand-reset-cancel",
                  [](app::Vexel& v) {
                      app::open_brand_panel(v);
                      brand_of(v).reset_asked = true;
                  },
                  [](const app::Vexel& v) {
                      EXPECT_FALSE(brand_of(v).reset_asked);
                      EXPECT_TRUE(frame_of(v).brand_kit_open);
                  }},
             });
}

// The side panel's Delete takes the selected clip out in one step.
TEST(CallbackAudit, SidePanelDelete) {
    run_rows({1440, 1000}, [](app::Vexel&) {},
             {
                 {"ctx-delete", [](app::Vexel&) {},
                  [](const app::Vexel& v) { EXPECT_FALSE(project_of(v).clips.contains("video")); }, 1},
             });
}

// The effect's own controls under "More controls": a direction, a place and a colour chip each set
// their field in one step, and "Reset the effect" puts every field back but the kind.
TEST(CallbackAudit, EffectControls) {
    using K = core::ClipEffectKind;
    const auto effect = [](K kind) {
        return [kind](app::Vexel& v) {
            app::set_effect_scope(v, false);
            inspector_of(v).effect_more_controls = true;
            app::edit_with_undo_effect(v, media::clip_effect_new(kind, 1.0f));
        };
    };
    const auto shown = [](const app::Vexel& v) { return core::clip_effect(video(v)).value_or(core::ClipEffect{}); };
    run_rows({1600, 2600}, inspector(app::InspectorTab::Video, "Effects"),
             {
                 {"effectctl-angle-up-left", effect(K::Smoke),
                  [&](const app::Vexel& v) { EXPECT_EQ(shown(v).angle, std::optional<float>(210.0f)); }, 1},
                 {"effectctl-colour-red", effect(K::Smoke),
                  [&](const app::Vexel& v) {
                      EXPECT_EQ(shown(v).colour, (std::optional<std::array<std::uint8_t, 3>>{{0xEB, 0x32, 0x32}}));
                  },
                  1},
                 {"effectctl-place-left", effect(K::Lightning),
                  [&](const app::Vexel& v) {
                      EXPECT_EQ(shown(v).centre, (std::optional<std::array<float, 2>>{{0.25f, 0.5f}}));
                  },
                  1},
                 {"effectctl-reset",
                  [&](app::Vexel& v) {
                      effect(K::Smoke)(v);
                      app::edit_with_undo_effect_angle(v, 150.0f);
                  },
                  [&](const app::Vexel& v) {
                      EXPECT_EQ(shown(v).kind, K::Smoke);
                      EXPECT_FALSE(shown(v).angle);
                  },
                  1},
             });
    // With "Part of the clip" chosen the new part can go on a track of its own; a view choice, not an edit.
    run_rows({1600, 2600}, inspector(app::InspectorTab::Video, "Effects"),
             {
                 {"insp-effect-lane-new", [](app::Vexel& v) { app::set_effect_scope(v, true); },
                  [](const app::Vexel& v) { EXPECT_TRUE(edit_of(v).effect_on_new_track); }},
             });
}

// Rows of the side panel on a title, a shape and a diagram: each is one edit of the selected clip;
// the export window's Close after a failure closes it.
TEST(CallbackAudit, SidePanelTextGraphicAndExportRows) {
    const auto select = [](const char* id) { return [id](app::Vexel& v) { app::select_only(v, id); }; };
    const auto changed = [](const char* id) {
        return [id](const app::Vexel& v) { EXPECT_NE(project_of(v).clips.at(id), every_kind_project().clips.at(id)); };
    };
    const auto diagram = [](app::Vexel& v) {
        app::select_only(v, "info");
        app::open_infographic_editor(v);
    };
    run_rows({1440, 1400}, [](app::Vexel&) {},
             {
                 {"text-outline",
                  [](app::Vexel& v) {
                      app::select_only(v, "title");
                      workspace_of(v).title_more_open = true;
                  },
                  changed("title"), 1},
                 {"gfx-font", select("shape"), changed("shape"), 1},
                 {"infographic-paper", diagram, changed("info"), 1},
                 {"infographic-video",
                  [&](app::Vexel& v) {
                      diagram(v);
                      app::edit_with_undo_infographic_on_paper(v);
                  },
                  changed("info"), 1},
                 {"export-close",
                  [](app::Vexel& v) {
                      app::open_export_panel(v);
                      exporting_of(v).panel->screen = app::ExportFailed{"Encoder not found", AVERROR_ENCODER_NOT_FOUND};
                  },
                  [](const app::Vexel& v) { EXPECT_FALSE(exporting_of(v).panel); }},
             });
}

// The Words drawer on a video with a transcript: "Bleep" covers the selected words in one step and
// says so, "Remove" cuts the found filler word in one step, "Best moments" opens its window.
TEST(CallbackAudit, WordsDrawerRows) {
    const auto words = [](app::Vexel& v) {
        const std::vector<core::TranscriptWord> w{
            {"one", 0.2, 0.95}, {"um", 1.2, 1.5}, {"two", 1.65, 2.2}, {"three", 2.3, 2.9}};
        core::words_to_json(project_of(v), "v", w, "en");
        ++project_revision_of(v);
        panels_of(v).panel = "words";
        workspace_of(v).drawer_open = true;
    };
    run_rows(
        {1440, 1000}, [](app::Vexel&) {},
        {
            {"bleep-words",
             [&](app::Vexel& v) {
                 words(v);
                 edit_of(v).word_selection = app::WordSelection{0, 1, project_revision_of(v)};
             },
             [](const app::Vexel& v) { EXPECT_EQ(status_of(v).text, "Bleeped. Ctrl+Z to undo."); }, 1},
            {"review-apply",
             [&](app::Vexel& v) {
                 words(v);
                 app::open_review(v, app::ReviewKind::Fillers);
             },
             [](const app::Vexel& v) { EXPECT_TRUE(status_of(v).text.starts_with("Cut ")) << status_of(v).text; }, 1},
            {"moments-open", words, [](const app::Vexel& v) { EXPECT_TRUE(moments_of(v).window_open); }},
        });
}

// A transition bar on the timeline selects its clip alone and opens its Transition tool, on the
// Tools tab in Advanced mode; nothing is edited.
TEST(CallbackAudit, TransitionBarOpensTheTransitionTool) {
    const auto bar = [](app::EditorMode mode) {
        return [mode](app::Vexel& v) {
            app::edit_with_undo_transition_in(v, core::TransitionKind::Fade, 1.0, false);
            app::select_only(v, "photo");
            frame_of(v).active_tool.reset();
            panels_of(v).mode = mode;
            inspector_of(v).tab = app::InspectorTab::Video;
            playhead_of(v) = 3.0;  // the playhead's handle stays off the bar
        };
    };
    const auto check = [](bool tools_tab) {
        return [tools_tab](const app::Vexel& v) {
            EXPECT_EQ(app::selected_clip_ids(v), std::vector<std::string>{"video"});
            EXPECT_EQ(frame_of(v).active_tool, static_cast<std::uint8_t>(app::Tool::Transition));
            EXPECT_EQ(inspector_of(v).tab == app::InspectorTab::Tools, tools_tab);
        };
    };
    // The bar's operation, on the bar's own clip, as its click handler calls it.
    for (const bool advanced : {false, true}) {
        MainFrame f({1600, 1000}, true, every_kind_project());
        f.update([&](app::Vexel& v) {
            app::select_only(v, "video");
            bar(advanced ? app::EditorMode::Advanced : app::EditorMode::Simple)(v);
        });
        ASSERT_TRUE(f.bounds("transition-bar-video"));
        const std::size_t steps = history_of(f.vexel()).undo.size();
        f.update([](app::Vexel& v) { app::open_clip_transition(v, "video"); });
        check(advanced)(f.vexel());
        EXPECT_EQ(history_of(f.vexel()).undo.size(), steps);
    }
}

}  // namespace
}  // namespace callback_audit_test
