// The edits a person makes on a huge magnetic timeline from the window, in a view with executors: how
// long each holds the UI thread. A project of 100,000 or 1,000,000 clips (4-second cuts of one
// recording on the main track, each linked to its sound), the magnet on; the middle cut and the one
// after it are selected, the playhead is inside the first, and the clipboard holds them.
//
// Every command of the window's key table (its editing, clipboard and timeline rows) is fired as its
// key fires it, through the window's own handlers, each on a fresh view; then every entry of the clip's
// menu, the drags (a trim of an edge, a move), the speed the inspector sets, the panels' edits, every
// entry of the track menu, the gap's menu and the media items' menus, and drops of the media items. A
// row that changes nothing here is listed as such, with the time until what it sent away was shown.
//
// The UI thread's longest stretch is the larger of the longest call and the UI thread's CPU time until
// everything the calls sent away has landed: an upper bound on any one stretch, set against the 0.25 s
// goal. The reference, printed beside it, is one copy of the project's clip map in the same run.
// EDIT_WINDOW_ONLY=<text>[|<text>...] measures only the rows whose names hold one of the texts; with
// EDIT_WINDOW_CAPTIONED set, the project also holds a hundred captions over the selection and the words
// heard there.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/ui/root_view.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/captions/transcript_edit.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/clips/clip_settings.hpp"
#include "app/vexel/clips/clipboard.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/look/grading.hpp"
#include "app/vexel/look/keygraph.hpp"
#include "app/vexel/look/speed_ramp.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "core/motion/retime.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/media/relink.hpp"
#include "app/vexel/media/window_helpers.hpp"
#include "app/vexel/shortcuts/shortcut_commands.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/stage/canvas.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/timeline/drop.hpp"
#include "app/vexel/timeline/timeline_geometry.hpp"
#include "app/vexel/timeline/track_menu.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/moments_listen.hpp"
#include "app/vexel/shorts/moments_writer.hpp"
#include "app/vexel/shorts/shorts_export.hpp"
#include "app/vexel/captions/captions_state.hpp"
#include "core/graphics/search_and_times.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/look/tracking.hpp"
#include "app/vexel/look/green_screen.hpp"
#include "app/vexel/captions/caption_edits.hpp"
#include "app/vexel/captions/caption_ops.hpp"
#include "app/vexel/voice/noise.hpp"
#include "app/vexel/graphics/arrange.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/timeline/focus_zooms.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/workspace/tool_edits.hpp"
#include "app/vexel/clips/quick_tools.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/captions/lyrics.hpp"
#include "app/vexel/look/face_follow.hpp"
#include "app/vexel/media/media.hpp"
#include "app/vexel/recording/screen_recording.hpp"
#include "app/vexel/recording/voiceover.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/timeline/beats.hpp"
#include "app/vexel/voice/loudness.hpp"
#include "app/vexel/voice/text_to_voice.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/settings_files.hpp"
#include "media/beats.hpp"
#include "core/ops/beats.hpp"
#include "media/compose/stabilize.hpp"
#include "bench/two_hour_project.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/queries.hpp"
#include "core/ops/transcript.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/suggest.hpp"
#include "core/project.hpp"
#include "gui/keys_layer.hpp"
#include "gui/test_app.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace {

constexpr double goal_seconds = 0.25;

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A window whose root carries the window's own key handlers for a view of `project`, with the window's
// hook that ends what is under way before an edit that comes another way.
struct Window {
    gui::TestApp t;
    gui::Entity<app::Vexel> view;
    std::string first, second;  // the selected cuts
    double first_start = 0.0;

    explicit Window(const core::Project& project) {
        view = app::new_test_vexel(t.app(), project, {});
        t.open_window({.size = {1400, 1000}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Div root = gui::div().size_full();
                app::attach_action_handlers(root, vexeltest::read_view(t.app(), view), view.downgrade());
                return gui::AnyElement(std::move(root));
            });
        });
        on_view([&](app::Vexel& v) {
            edit_of(v).commit_pending_drags = app::end_what_is_under_way;
            const std::string video = project_of(v).tracks[1].id;
            const int middle = static_cast<int>(project_of(v).clips.size() / 4);
            const double cut = benchsupport::two_hour_cut_length;
            first_start = middle * cut;
            for (const auto& [id, clip] : project_of(v).clips) {
                if (clip.track_id() != video) continue;
                if (clip.start() == middle * cut) first = id;
                if (clip.start() == (middle + 1) * cut) second = id;
            }
            timeline_of(v).bounds = {{0.0f, 600.0f}, {1400.0f, 290.0f}};
            timeline_of(v).window_height = 1000.0f;
            timeline_of(v).timeline_zoom = 20.0f;
            timeline_of(v).timeline_scroll_x = static_cast<float>(first_start * timeline_of(v).timeline_zoom - 500.0);
            app::select_only(v, first);
            app::toggle_clip_selection(v, second);
            (void)app::copy_clips(v);
            playhead_of(v) = first_start + cut / 2.0;
            // As an open leaves the project: the overlap pass's settled project, made beside the window.
            edit_of(v).settled_overlaps = app::prepare_clips(project_of(v)).settled;
            // The index of the project a frame of the window has drawn, which a press takes.
            (void)app::clip_index(v);
        });
        t.run_until_parked();
    }
    void on_view(const std::function<void(app::Vexel&)>& act) {
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { act(v); });
    }
    const app::Vexel& read() { return vexeltest::read_view(t.app(), view); }
};

struct Figures {
    std::string name;
    double call = 0.0;     // the longest call, until the UI thread was back
    double landing = 0.0;  // the UI thread's CPU time until everything sent away landed
    double landed = 0.0;   // from the first call until everything was shown
    bool changed = false;
    bool skipped = false;  // left out by EDIT_WINDOW_ONLY
};

// Runs `calls` one after another on a fresh view, each followed by what it sent away.
Figures measure(const core::Project& project, std::string name,
                const std::vector<std::function<void(Window&)>>& calls) {
    Figures f;
    f.name = std::move(name);
    if (const char* only = std::getenv("EDIT_WINDOW_ONLY")) {
        bool held = false;
        for (std::string_view rest = only; !held;) {
            const std::size_t bar = std::min(rest.find('|'), rest.size());
            held = f.name.find(rest.substr(0, bar)) != std::string::npos;
            if (bar == rest.size()) break;
            rest.remove_prefix(bar + 1);
        }
        if (!held) {
            f.skipped = true;
            return f;
        }
    }
    Window w(project);
    const std::size_t entries = history_of(w.read()).undo.size();
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& call : calls) {
        const auto t = std::chrono::steady_clock::now();
        call(w);
        f.call = std::max(f.call, since(t));
        const double c = benchsupport::thread_seconds();
        w.t.run_until_parked();
        f.landing += benchsupport::thread_seconds() - c;
    }
    f.landed = since(t0);
    f.changed = history_of(w.read()).undo.size() != entries;
    return f;
}

std::function<void(Window&)> fire(const app::ShortcutCommand& row) {
    return [&row](Window& w) {
        const std::unique_ptr<gui::Action> action = row.build_action();
        if (action) (void)gui::dispatch_action(w.t.main_window(), *action);
    };
}

// A drag of the first cut's body (`edge` none; pressed away from the playhead, which a press there
// grabs) or of its end edge, by `steps` moves, let go of.
std::vector<std::function<void(Window&)>> drag(std::optional<app::DragEdge> edge, int steps) {
    std::vector<std::function<void(Window&)>> calls;
    const auto at = [edge](app::Vexel& v) {
        const app::TimelineGeometry g = app::timeline_geometry(v);
        const double start = project_of(v).clips.at(selection_of(v).selected_clip.value()).start();
        return gui::Point{g.window_x(start + (edge ? benchsupport::two_hour_cut_length - 0.05 : 1.0)),
                          g.rows[1].top + 20.0f};
    };
    calls.emplace_back([edge, at](Window& w) {
        w.on_view([&](app::Vexel& v) {
            gui::MouseDownEvent press;
            press.position = at(v);
            press.click_count = 1;
            app::select_only(v, w.first);
            if (edge) app::press_trim_handle(v, w.first, *edge, press);
            else app::press_clip_body(v, w.first, w.first_start, press);
        });
    });
    for (int i = 1; i <= steps; ++i) {
        calls.emplace_back([i, edge](Window& w) {
            w.on_view([&](app::Vexel& v) {
                const app::TimelineGeometry g = app::timeline_geometry(v);
                const double from = w.first_start + (edge ? benchsupport::two_hour_cut_length - 0.05 : 1.0);
                // A trim shortens the cut; a move goes past the next cut's middle, which reorders the track.
                const float dx = edge ? -5.0f * static_cast<float>(i) : 25.0f * static_cast<float>(i);
                app::drag_clips(v, {g.window_x(from) + dx, g.rows[1].top + 20.0f});
            });
        });
    }
    calls.emplace_back([](Window& w) { w.on_view([](app::Vexel& v) { app::release_clip_drag(v); }); });
    return calls;
}

// A hundred captions over the cuts from the selected one on, "caption0" first, and the recording's words
// heard there (a thousand, from 50 cuts before the selection).
void add_captions(core::Project& project) {
    const auto middle = static_cast<double>(project.clips.size() / 4);
    if (project.transcripts.empty()) {
        std::vector<core::TranscriptWord> heard;
        for (int i = static_cast<int>(middle - 50) * 10; i < static_cast<int>(middle + 50) * 10; ++i)
            heard.push_back({"word" + std::to_string(i % 97), i * 0.4, i * 0.4 + 0.3});
        core::words_to_json(project, "rec", heard, "en");
    }
    for (int i = 0; i < 100; ++i) {
        core::CaptionClip c;
        c.id = "caption" + std::to_string(i);
        c.track_id = project.tracks[0].id;
        c.start = (middle + i) * benchsupport::two_hour_cut_length;
        c.duration = 3.0;
        c.words.push_back(core::CaptionWord{.text = "word", .start = 0.0, .end = 0.5});
        project.clips[c.id] = core::Clip(c);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes{100000, 1000000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(static_cast<std::size_t>(std::max(std::atol(argv[i]), 8L)));
    }
    for (const std::size_t clips : sizes) {
        core::Project project = benchsupport::two_hours(static_cast<int>(clips / 2), false);
        project.settings.magnetic = true;
        if (std::getenv("EDIT_WINDOW_CAPTIONED") != nullptr) add_captions(project);
        double copy = 0.0;
        {
            const auto t = std::chrono::steady_clock::now();
            core::Project copied = project;
            copy = since(t);
        }
        std::printf("%zu clips, magnet on; one copy of the clip map (reference): %.3f ms\n", project.clips.size(),
                    copy * 1e3);
        std::printf("  %-44s %10s %10s %10s %8s %8s\n", "edit", "call ms", "landing ms", "shown ms", "/goal", "/copy");
        std::vector<Figures> all;
        for (const app::ShortcutCommand& row : app::shortcut_commands()) {
            if (row.group != "Editing" && row.group != "Clipboard" && row.group != "Timeline") continue;
            // Undo and Redo: delete_window. The rest of these open windows or change only the view.
            if (row.id == "undo" || row.id == "redo" || row.global) continue;
            all.push_back(measure(project, "key " + std::string(row.id), {fire(row)}));
        }
        // The clip's menu in its long form, each entry as a click on it runs it.
        std::vector<app::MenuEntry> entries;
        {
            Window w(project);
            entries = app::clip_menu_entries(w.read(), true);
        }
        for (const app::MenuEntry& entry : entries) {
            if (!entry.label || !entry.action || !entry.enabled) continue;
            all.push_back(measure(project, "menu " + *entry.label, {[action = *entry.action](Window& w) {
                                      w.on_view([&](app::Vexel& v) { app::run_menu_action(v, action); });
                                  }}));
        }
        all.push_back(measure(project, "drag: trim of the end edge", drag(app::DragEdge::End, 3)));
        all.push_back(measure(project, "drag: move", drag(std::nullopt, 4)));
        // As the inspector's speed chip calls it.
        all.push_back(measure(project, "inspector: speed 2x", {[](Window& w) {
                                  w.on_view([](app::Vexel& v) { app::edit_with_undo_speed(v, 2.0); });
                              }}));
        all.push_back(measure(project, "inspector: effect on a part", {[](Window& w) {
                                  w.on_view([](app::Vexel& v) {
                                      core::ClipEffect glitch;
                                      glitch.kind = core::ClipEffectKind::Glitch;
                                      app::sync_effect_scope(v);
                                      app::apply_effect_choice(v, glitch);
                                  });
                              }}));
        // Edits of the panels, as their controls call them.
        const auto panel = [&](std::string name, std::function<void(app::Vexel&)> edit) {
            all.push_back(measure(project, "panel: " + name, {[edit = std::move(edit)](Window& w) {
                                      w.on_view([&](app::Vexel& v) { edit(v); });
                                  }}));
        };
        panel("mute", [](app::Vexel& v) { app::edit_with_undo_set_muted(v, true); });
        panel("blend", [](app::Vexel& v) { app::edit_with_undo_blend(v, 2); });
        panel("transition in",
              [](app::Vexel& v) { app::edit_with_undo_transition_in(v, core::TransitionKind::Dissolve, 0.5); });
        panel("marker", [](app::Vexel& v) { app::edit_with_undo_add_marker(v); });
        panel("magnet off", [](app::Vexel& v) { app::edit_with_undo_toggle_magnet(v); });
        panel("rename track",
              [](app::Vexel& v) { app::edit_with_undo_rename_track(v, project_of(v).tracks[1].id, "Main"); });
        panel("targets: volume", [](app::Vexel& v) {
            app::edit_targets_with_undo(v, [](core::Project& p, const std::string& id) {
                if (auto* m = std::get_if<core::MediaClip>(&p.clips.at(id).variant())) m->volume = 0.5;
            });
        });
        panel("keep pitch", [](app::Vexel& v) { app::edit_with_undo_keep_pitch(v); });
        panel("duck", [](app::Vexel& v) { app::edit_with_undo_duck(v); });
        panel("transition direction",
              [](app::Vexel& v) { app::edit_with_undo_transition_direction(v, core::TransitionDirection{}); });
        panel("add title", [](app::Vexel& v) {
            std::optional<std::string> made;
            app::edit_with_undo_add_title(v, "Title", playhead_of(v), made);
        });
        panel("adjustment layer", [](app::Vexel& v) { app::edit_with_undo_add_adjustment_layer(v); });
        panel("track: lock",
              [](app::Vexel& v) { app::edit_with_undo_track_flags(v, project_of(v).tracks[1].id, "lock"); });
        panel("track: mute",
              [](app::Vexel& v) { app::edit_with_undo_track_flags(v, project_of(v).tracks[1].id, "mute"); });
        panel("add track", [](app::Vexel& v) { (void)app::edit_with_undo_add_track(v, "video"); });
        panel("look filter", [](app::Vexel& v) { app::edit_with_undo_look_filter(v, "warm"); });
        panel("cinematic", [](app::Vexel& v) { app::edit_with_undo_cinematic(v); });
        panel("effect on the clip", [](app::Vexel& v) {
            core::ClipEffect glitch;
            glitch.kind = core::ClipEffectKind::Glitch;
            app::edit_with_undo_effect(v, glitch);
        });
        panel("reset curves", [](app::Vexel& v) { app::edit_with_undo_reset_curves(v); });
        panel("transform keyframe", [](app::Vexel& v) { app::edit_with_undo_toggle_transform_keyframe(v); });
        panel("motion in", [](app::Vexel& v) { app::edit_with_undo_motion_in_preset(v, 1); });
        panel("speed ramp", [](app::Vexel& v) { app::apply_ramp_preset(v, core::ramp_presets().front().id); });
        panel("insert asset",
              [](app::Vexel& v) { app::edit_with_undo_insert_asset(v, project_of(v).assets.begin()->first); });
        // The edits whose own work moves every later clip or walks the whole project: the transcript's
        // and the review's cuts and bleeps (on the project with the recording's words heard around the
        // selection, 100 cuts' worth), the tools panel's backwards-playing tools, the chapter list, a
        // relinked file, and a drag of the speed ramp's graph.
        core::Project worded = project;
        const int middle = static_cast<int>(project.clips.size() / 4);
        {
            std::vector<core::TranscriptWord> heard;
            for (int i = (middle - 50) * 10; i < (middle + 50) * 10; ++i)
                heard.push_back({"word" + std::to_string(i % 97), i * 0.4, i * 0.4 + 0.3});
            core::words_to_json(worded, "rec", heard, "en");
        }
        // The words placed before the selected cut's: its own are 500 on.
        const auto words_panel = [&](std::string name, std::function<void(app::Vexel&)> edit) {
            all.push_back(
                measure(worded, "panel: words: " + name, {[edit = std::move(edit)](Window& w) {
                            w.on_view([&](app::Vexel& v) {
                                panels_of(v).panel = "words";
                                edit_of(v).word_selection = app::WordSelection{501, 503, project_revision_of(v)};
                                edit(v);
                            });
                        }}));
        };
        words_panel("Delete", [](app::Vexel& v) { app::delete_key_pressed(v); });
        words_panel("bleep", [](app::Vexel& v) { app::bleep_words_clicked(v); });
        panel("review: cut", [middle](app::Vexel& v) {
            app::CutReview review;
            review.revision = project_revision_of(v);
            for (int i = 0; i < 3; ++i) {
                const double at = (middle + 2 * i) * benchsupport::two_hour_cut_length + 1.0;
                review.entries.push_back({"pause", at, at + 0.5, true});
            }
            edit_of(v).cut_review = std::move(review);
            app::apply_review(v);
        });
        panel("tools: play it backwards", [](app::Vexel& v) { app::edit_with_undo_reverse(v); });
        panel("tools: rewind", [](app::Vexel& v) { app::edit_with_undo_rewind(v); });
        panel("chapters", [](app::Vexel& v) {
            edit_of(v).chapter_text = "0:00 Start\n10:00 Middle\n1:00:00 End";
            (void)app::edit_with_undo_chapters(v);
        });
        const std::filesystem::path found = std::filesystem::temp_directory_path() / "edit_window_recording.mp4";
        {
            std::FILE* f = std::fopen(found.c_str(), "wb");
            if (f) std::fclose(f);
        }
        panel("relink", [found](app::Vexel& v) { app::relink_missing_file(v, "rec", found); });
        {
            // The graph's third point pressed, dragged up in three moves, let go of.
            std::vector<std::function<void(Window&)>> calls;
            const app::GraphBounds box{100.0f, 100.0f, 200.0f, 100.0f};
            calls.emplace_back([box](Window& w) {
                w.on_view([&](app::Vexel& v) {
                    app::note_ramp_graph(v, box);
                    app::ramp_graph_press(v, 200.0f, 150.0f, 1);
                });
            });
            for (int i = 1; i <= 3; ++i)
                calls.emplace_back([i](Window& w) {
                    w.on_view([&](app::Vexel& v) { app::ramp_graph_drag(v, 150.0f - 10.0f * static_cast<float>(i)); });
                });
            // The moves alone (each applies the ramp to the press-time project), then with the let go.
            all.push_back(measure(project, "inspector: speed ramp graph drag, its moves", calls));
            calls.emplace_back([](Window& w) { w.on_view([](app::Vexel& v) { (void)app::finish_ramp_drag(v); }); });
            all.push_back(measure(project, "inspector: speed ramp graph drag", calls));
        }
        // Every slider of the inspector dragged on the selected cut: pressed at a third of its track, moved
        // in three steps, let go of.
        for (std::uint8_t k = 0; k < static_cast<std::uint8_t>(app::SliderKind::Count); ++k) {
            const auto kind = static_cast<app::SliderKind>(k);
            std::vector<std::function<void(Window&)>> calls;
            calls.emplace_back([kind](Window& w) {
                w.on_view([&](app::Vexel& v) {
                    app::note_slider_track(v, kind, 100.0f, 300.0f);
                    app::begin_slider_drag(v, kind, 200.0f);
                });
            });
            for (int i = 1; i <= 3; ++i)
                calls.emplace_back([i](Window& w) {
                    w.on_view([&](app::Vexel& v) { app::drag_slider_to(v, 200.0f + 30.0f * static_cast<float>(i)); });
                });
            calls.emplace_back([](Window& w) { w.on_view([](app::Vexel& v) { app::end_slider_drag(v); }); });
            all.push_back(measure(
                project,
                "inspector: slider drag " + std::string(app::slider_info(kind).label) + " (" + std::to_string(k) + ")",
                calls));
        }
        {
            // The captions' height, which moves every caption: on the project with a hundred captions
            // over the selection, the first selected.
            core::Project captioned = project;
            add_captions(captioned);
            std::vector<std::function<void(Window&)>> calls;
            calls.emplace_back([](Window& w) {
                w.on_view([&](app::Vexel& v) {
                    app::select_only(v, "caption0");
                    app::note_slider_track(v, app::SliderKind::TextY, 100.0f, 300.0f);
                    app::begin_slider_drag(v, app::SliderKind::TextY, 200.0f);
                });
            });
            for (int i = 1; i <= 3; ++i)
                calls.emplace_back([i](Window& w) {
                    w.on_view([&](app::Vexel& v) { app::drag_slider_to(v, 200.0f + 30.0f * static_cast<float>(i)); });
                });
            calls.emplace_back([](Window& w) { w.on_view([](app::Vexel& v) { app::end_slider_drag(v); }); });
            all.push_back(measure(captioned, "inspector: slider drag of the captions' height", calls));
        }
        // The other drags that edit the selected cut: its picture on the stage (every grab a media layer
        // offers), a colour wheel, the curve, a key of the keyframe graph.
        const auto pointer_drag = [&](std::string name, std::function<void(app::Vexel&)> press,
                                      std::function<void(app::Vexel&, int)> move,
                                      std::function<void(app::Vexel&)> end) {
            std::vector<std::function<void(Window&)>> calls;
            calls.emplace_back([press](Window& w) { w.on_view(press); });
            for (int i = 1; i <= 3; ++i)
                calls.emplace_back([i, move](Window& w) { w.on_view([&](app::Vexel& v) { move(v, i); }); });
            calls.emplace_back([end](Window& w) { w.on_view(end); });
            all.push_back(measure(project, name, calls));
        };
        for (const app::CanvasDragKind kind :
             {app::CanvasDragKind::Move, app::CanvasDragKind::Scale, app::CanvasDragKind::Rotate,
              app::CanvasDragKind::MaskMove, app::CanvasDragKind::MaskResize})
            pointer_drag(
                "stage: drag of kind " + std::to_string(static_cast<int>(kind)),
                [kind](app::Vexel& v) {
                    app::begin_canvas_drag(v, selection_of(v).selected_clip.value(), app::CanvasGrab{kind}, 300.0f,
                                           300.0f);
                },
                [](app::Vexel& v, int i) { app::canvas_drag_move(v, 300.0f + 10.0f * i, 300.0f + 5.0f * i, false); },
                [](app::Vexel& v) { app::finish_canvas_drag(v); });
        pointer_drag(
            "grading: colour wheel drag",
            [](app::Vexel& v) {
                app::store_wheel_bounds(v, 0, gui::Bounds{{100.0f, 100.0f}, {100.0f, 100.0f}});
                app::wheel_press(v, 0, {150.0f, 150.0f}, 1);
            },
            [](app::Vexel& v, int i) {
                app::move_wheel(v, 0, {150.0f + 8.0f * i, 150.0f - 4.0f * i});
            },
            [](app::Vexel& v) { (void)app::finish_grading_drags(v); });
        pointer_drag(
            "grading: curve drag",
            [](app::Vexel& v) {
                app::store_curve_bounds(v, gui::Bounds{{100.0f, 100.0f}, {200.0f, 200.0f}});
                app::curve_press(v, {200.0f, 200.0f}, 1);
            },
            [](app::Vexel& v, int i) {
                app::move_curve_point(v, {200.0f, 200.0f - 10.0f * i});
            },
            [](app::Vexel& v) { (void)app::finish_grading_drags(v); });
        pointer_drag(
            "inspector: keyframe graph drag",
            [](app::Vexel& v) {
                app::note_key_graph(v, {100.0f, 100.0f, 200.0f, 100.0f});
                app::key_graph_press(v, 150.0f, 150.0f, 1);
            },
            [](app::Vexel& v, int i) { app::key_graph_drag(v, 150.0f + 10.0f * i, 150.0f - 5.0f * i); },
            [](app::Vexel& v) { (void)app::finish_key_graph_drag(v); });
        // The menus of the timeline and the media drawer, and drops from the drawer, on the project with
        // a picture in the drawer and a gap on the sound track, ten cuts after the selection: every entry
        // of the track menu opened in the gap and on the main track, of each item's menu, and a drop of
        // each item on each row, above the rows and below them.
        const double gap = (static_cast<int>(project.clips.size() / 4) + 10) * benchsupport::two_hour_cut_length;
        core::Project menus = project;
        {
            const std::string audio = menus.tracks[2].id;
            for (const auto& [id, clip] : project.clips) {
                if (clip.track_id() == audio && clip.start() == gap) {
                    menus.clips.erase(id);
                    break;
                }
            }
            core::Asset picture;
            picture.id = "picture";
            picture.kind = core::AssetKind::Image;
            picture.name = "picture.png";
            picture.src = "/home/me/Pictures/picture.png";
            menus.assets[picture.id] = picture;
        }
        const auto menu_rows = [&](const std::string& menu, const std::function<void(app::Vexel&)>& open) {
            std::vector<app::MenuEntry> listed;
            {
                Window w(menus);
                w.on_view([&](app::Vexel& v) {
                    open(v);
                    if (timeline_of(v).context_menu) listed = timeline_of(v).context_menu->entries;
                });
            }
            for (const app::MenuEntry& entry : listed) {
                if (!entry.label || !entry.action || !entry.enabled) continue;
                all.push_back(measure(menus, menu + ": " + *entry.label, {[action = *entry.action](Window& w) {
                                          w.on_view([&](app::Vexel& v) { app::run_menu_action(v, action); });
                                      }}));
            }
        };
        const auto gap_x = [gap](const app::Vexel& v) { return app::timeline_geometry(v).window_x(gap + 1.0); };
        const auto row_y = [](const app::Vexel& v, std::size_t row) {
            return app::timeline_geometry(v).rows.at(row).top + 10.0f;
        };
        menu_rows("gap menu", [&](app::Vexel& v) { app::open_track_menu(v, gap_x(v), row_y(v, 2)); });
        menu_rows("track menu", [&](app::Vexel& v) { app::open_track_menu(v, gap_x(v), row_y(v, 1)); });
        for (const std::string asset : {"rec", "picture"}) {
            menu_rows("item menu (" + asset + ")", [&](app::Vexel& v) { app::open_asset_menu(v, asset, 100, 100); });
            const std::pair<std::string, std::function<float(const app::Vexel&)>> places[] = {
                {"main track", [&](const app::Vexel& v) { return row_y(v, 1); }},
                {"sound track", [&](const app::Vexel& v) { return row_y(v, 2); }},
                {"above the rows",
                 [](const app::Vexel& v) { return app::timeline_geometry(v).bounds.origin.y + 2.0f; }},
                {"below the rows", [](const app::Vexel& v) {
                     const app::TimelineGeometry g = app::timeline_geometry(v);
                     return g.bounds.origin.y + g.bounds.size.height - 4.0f;
                 }}};
            for (const auto& [where, y] : places) {
                // The ghost a drag over the timeline shows at each move, before the drop.
                all.push_back(measure(menus, "drop " + asset + ": ghost over the " + where, {[&, asset, y](Window& w) {
                                          w.on_view([&](app::Vexel& v) {
                                              app::update_drop_ghost(v, {asset, asset}, gui::Point{gap_x(v), y(v)});
                                          });
                                      }}));
                all.push_back(
                    measure(menus, "drop " + asset + ": " + where, {[&, asset, y](Window& w) {
                                w.on_view([&](app::Vexel& v) { app::drop_asset(v, {asset, asset}, gap_x(v), y(v)); });
                            }}));
            }
        }
        // Opening the menus, and asking to remove an item no clip uses: not edits, but the window waits.
        for (const auto& [name, open] : std::vector<std::pair<std::string, std::function<void(app::Vexel&)>>>{
                 {"track menu", [&](app::Vexel& v) { app::open_track_menu(v, gap_x(v), row_y(v, 1)); }},
                 {"item menu (rec)", [](app::Vexel& v) { app::open_asset_menu(v, "rec", 100, 100); }},
                 {"item menu (picture)", [](app::Vexel& v) { app::open_asset_menu(v, "picture", 100, 100); }},
                 {"remove an unused item", [](app::Vexel& v) { app::remove_media(v, "picture"); }}})
            all.push_back(measure(menus, "open: " + name, {[open](Window& w) { w.on_view(open); }}));
        // The item clips use, removed with them once the person says yes.
        all.push_back(measure(menus, "item menu (rec): removed with its clips after the yes",
                              {[](Window& w) { w.on_view([](app::Vexel& v) { app::remove_asset(v, "rec"); }); }}));
        all.push_back(measure(menus, "drawer: picture as a layer at the playhead", {[](Window& w) {
                                  w.on_view([](app::Vexel& v) { app::add_asset_at_playhead(v, "picture"); });
                              }}));
        // A request to the assistant, its steps on the selected cuts, as the chat runs it: worked out on a view
        // of its own beside the window, as one change that lands whole.
        for (const auto& [name, action] :
             std::vector<std::pair<std::string, core::ChatAction>>{{"split", core::ChatAction::Split},
                                                                   {"delete", core::ChatAction::Delete},
                                                                   {"volume", core::ChatAction::Volume}}) {
            all.push_back(measure(
                project, "assistant: " + name, {[action](Window& w) {
                    w.on_view([&](app::Vexel& v) {
                        const core::ChatStep step{
                            action, action == core::ChatAction::Volume ? std::optional<double>(50.0) : std::nullopt,
                            ""};
                        app::run_assistant_app_step(v, {step});
                    });
                }}));
        }
        // Requests that step through the undo list, after a Delete made first and landed: alone, and mixed with
        // edits, whose runs apart at the undo and redo steps go beside the window one after another.
        const auto step = [](core::ChatAction a) {
            return core::ChatStep{a, a == core::ChatAction::Volume ? std::optional<double>(50.0) : std::nullopt, ""};
        };
        using A = core::ChatAction;
        for (const auto& [name, steps] : std::vector<std::pair<std::string, std::vector<core::ChatStep>>>{
                 {"undo", {step(A::Undo)}},
                 {"undo, then delete", {step(A::Undo), step(A::Delete)}},
                 {"delete, then undo", {step(A::Delete), step(A::Undo)}},
                 {"volume, undo, redo", {step(A::Volume), step(A::Undo), step(A::Redo)}},
                 {"undo, split, undo, redo", {step(A::Undo), step(A::Split), step(A::Undo), step(A::Redo)}}})
            all.push_back(measure(
                project, "assistant: " + name + ", after a delete",
                {[](Window& w) { w.on_view([](app::Vexel& v) { app::delete_key_pressed(v); }); },
                 [steps](Window& w) { w.on_view([&](app::Vexel& v) { app::run_assistant_app_step(v, steps); }); }}));
        // Requests as the person types them into the Ask panel, read by the rules on the selected cuts: a
        // phrase of every action of the example corpus, and every kind of clip reference in each form the
        // reading knows (the step alone, a ranged edit on either side of a time, a length change, a plan of
        // four steps), in the words the chat itself says for that reference. A plan waiting after the
        // request is applied, as its Apply button does; the row's name says what the request came to.
        {
            std::vector<std::string> typed;
            std::vector<std::string> seen_actions;
            for (std::string_view rest = core::chat_phrase_corpus(); !rest.empty();) {
                const std::size_t end = std::min(rest.find('\n'), rest.size());
                const std::string_view line = rest.substr(0, end);
                rest.remove_prefix(std::min(end + 1, rest.size()));
                const std::size_t tab = line.find('\t');
                if (tab == std::string_view::npos || line.starts_with("#")) continue;
                const std::string action(line.substr(0, tab));
                if (std::ranges::find(seen_actions, action) != seen_actions.end()) continue;
                seen_actions.push_back(action);
                typed.emplace_back(line.substr(tab + 1));
            }
            using Kind = core::ClipReference::Kind;
            std::vector<core::ClipReference> refs{{Kind::None, {}, 0.0, {}, {}, {}}};
            for (const char* s : {"first", "last", "next", "previous"})
                refs.push_back({Kind::Select, {core::ChatAction::Select, std::nullopt, s}, 0.0, {}, {}, {}});
            refs.push_back({Kind::Select, {core::ChatAction::Select, 2.0, "clip"}, 0.0, {}, {}, {}});
            refs.push_back({Kind::AtTime, {}, 10.0, {}, {}, {}});
            for (const core::ClipRole role :
                 {core::ClipRole::Video, core::ClipRole::Photo, core::ClipRole::Music, core::ClipRole::VoiceOver,
                  core::ClipRole::Title, core::ClipRole::Captions})
                refs.push_back({Kind::Role, {}, 0.0, role, {}, {}});
            refs.push_back({Kind::VideoEnd, {}, 0.0, {}, {}, {}});
            refs.push_back({Kind::VideoStart, {}, 0.0, {}, {}, {}});
            refs.push_back({Kind::Every, {}, 0.0, {}, {}, {}});
            refs.push_back({Kind::Places, {}, 0.0, {}, {1.0, 4.0}, {}});
            refs.push_back({Kind::Middle, {}, 0.0, {}, {}, {}});
            refs.push_back({Kind::AllBut, {}, 0.0, {}, {-1.0}, {}});
            refs.push_back({Kind::AllBut, {}, 0.0, {}, {}, {core::ClipRole::Music}});
            for (const core::ClipReference& ref : refs) {
                const std::string said = core::clip_reference_words(ref);
                const std::string clip = said.empty() ? "" : " " + said;
                for (const char* edit : {"mute", "speed up", "fade out", "delete"}) typed.push_back(edit + clip);
                // A time inside the first cut, and one inside the selected cut in the middle.
                const long inside = static_cast<long>(static_cast<double>(project.clips.size() / 4) *
                                                      benchsupport::two_hour_cut_length) +
                                    2;
                for (const long at : {2L, inside})
                    for (const char* edit : {"mute", "set the volume to 50% for", "make faster", "fade in", "fade out"})
                        for (const char* side : {"after", "before"})
                            typed.push_back(
                                fmt::format("{}{} {} {} seconds", edit, said.empty() ? " everything" : clip, side, at));
                const std::string it = said.empty() ? "it" : said;
                for (const char* change : {"make {} 2 seconds shorter", "make {} 1 second longer",
                                           "trim a second off the start of {}", "make {} 3 seconds long"})
                    typed.push_back(fmt::format(fmt::runtime(change), it));
                typed.push_back("mute" + clip + ", speed it up, fade it in and fade it out");
            }
            for (const std::string& text : typed) {
                auto said = std::make_shared<std::string>();
                // EDIT_WINDOW_TELL names each request as it starts, for a row that does not end.
                if (std::getenv("EDIT_WINDOW_TELL") != nullptr) std::fprintf(stderr, "typed: %s\n", text.c_str());
                Figures f = measure(
                    project, "typed: " + text,
                    {[text](Window& w) { w.on_view([&](app::Vexel& v) { app::submit_chat_request(v, text); }); },
                     [said](Window& w) {
                         w.on_view([&](app::Vexel& v) {
                             const auto& chat = assistant_of(v).chat.entries;
                             const auto plan = std::ranges::find_if(chat, [](const app::ChatEntry& e) {
                                 return e.kind == app::ChatEntryKind::Plan && e.plan_state == app::PlanState::Waiting;
                             });
                             if (plan != chat.end()) {
                                 *said = "plan, applied";
                                 app::apply_plan(v);
                             } else if (!chat.empty()) {
                                 const app::ChatEntry& e = chat.back();
                                 *said = e.kind == app::ChatEntryKind::Results ? "results" : e.text.substr(0, 40);
                             }
                         });
                     },
                     // Once it has landed: what the chat says was done, its last result line.
                     [said](Window& w) {
                         w.on_view([&](app::Vexel& v) {
                             const auto& chat = assistant_of(v).chat.entries;
                             if (chat.empty() || chat.back().kind != app::ChatEntryKind::Results ||
                                 chat.back().outcomes.empty())
                                 return;
                             const app::ResultLine& line = chat.back().outcomes.back();
                             *said += fmt::format(": {}{}", line.ok ? "" : "not done, ", line.text.substr(0, 40));
                         });
                     }});
                if (!f.skipped) f.name += " [" + *said + "]";
                all.push_back(std::move(f));
            }
        }
        // The features the assistant runs, asked for through the chat on the recording where each has its
        // real work: the recording on the disk with words heard around the selected cut (the captions are
        // made from them), the sound's peaks known with a quiet stretch there (a pause to cut), beats marked
        // over the first cuts, a template named, words to speak.
        {
            core::Project working = project;
            const double at = static_cast<double>(clips / 4) * benchsupport::two_hour_cut_length;
            if (!working.transcripts.contains("rec")) {
                std::vector<core::TranscriptWord> heard;
                for (int i = 0; i < 1000; ++i)
                    heard.push_back({"word" + std::to_string(i % 97) + (i % 10 == 9 ? "." : ""), at - 200.0 + i * 0.4,
                                     at - 200.0 + i * 0.4 + 0.3});
                core::words_to_json(working, "rec", heard, "en");
            }
            const std::filesystem::path file = std::filesystem::temp_directory_path() / "edit-window-app-steps.mp4";
            std::ofstream(file).put('\0');
            working.assets.at("rec").src = file.string();
            std::vector<double> beat_times;
            for (int i = 0; i < 64; ++i) beat_times.push_back(1.0 + i * 0.7);
            core::set_beat_markers(working, beat_times);
            // Twenty peaks a second over the recording, silent for two seconds inside the selected cut.
            const double length = working.assets.at("rec").duration;
            auto peaks = std::make_shared<std::vector<float>>(static_cast<std::size_t>(length * 20.0), 0.5f);
            for (std::size_t i = static_cast<std::size_t>((at + 1.0) * 20.0);
                 i < std::min(peaks->size(), static_cast<std::size_t>((at + 3.0) * 20.0)); ++i)
                (*peaks)[i] = 0.0f;
            const std::shared_ptr<const std::vector<float>> heard_peaks = std::move(peaks);
            const std::string template_name = app::all_templates().front().name;
            for (std::size_t i = 0; i < core::chat_action_count; ++i) {
                const auto a = static_cast<core::ChatAction>(i);
                if (app::chat_step_route(a) != app::StepRoute::HandedBack) continue;
                const core::ChatStep asked{a, std::nullopt,
                                           a == core::ChatAction::Templates ? template_name
                                           : a == core::ChatAction::Narrate ? "Hello there"
                                                                            : ""};
                auto said = std::make_shared<std::string>();
                Figures f = measure(working, "app step: " + std::string(core::chat_action_name(a)),
                                    {[asked, heard_peaks](Window& w) {
                                         w.on_view([&](app::Vexel& v) {
                                             timeline_of(v).waveforms["rec"] = heard_peaks;
                                             app::run_assistant_app_step(v, {asked});
                                         });
                                     },
                                     [said](Window& w) {
                                         w.on_view([&](app::Vexel& v) {
                                             const auto& chat = assistant_of(v).chat.entries;
                                             if (chat.empty()) return;
                                             const app::ChatEntry& e = chat.back();
                                             *said =
                                                 (e.outcomes.empty() ? e.text : e.outcomes.front().text).substr(0, 40);
                                         });
                                     }});
                if (!f.skipped) f.name += " [" + *said + "]";
                all.push_back(std::move(f));
            }
            std::filesystem::remove(file);
        }
        // Make my Short's finish on the recording with a few words heard at the selected cuts, an "um" among
        // them: the filler cut out (which moves every later cut), captions made, the playhead at the start.
        {
            core::Project talk = project;
            std::vector<core::TranscriptWord> heard;
            const double at = static_cast<double>(clips / 4) * benchsupport::two_hour_cut_length;
            for (int i = 0; i < 8; ++i)
                heard.push_back({i == 3 ? "um" : "word" + std::to_string(i), at + i * 0.4, at + i * 0.4 + 0.3});
            core::words_to_json(talk, "rec", heard, "en");
            all.push_back(measure(talk, "shorts: finish (polish)", {[](Window& w) {
                                      w.on_view([](app::Vexel& v) {
                                          moments_of(v).short_step = app::ShortStep::Finishing;
                                          app::make_short_finish_step(v);
                                      });
                                  }}));
        }
        // The edits the panels, the tool strip and the inspector's buttons make in the call, from the list of
        // every place an element edits the project without edit_beside: each tool's Reset, the look pasted,
        // the tools' and the inspector's switches and buttons, every frame shape the format button offers,
        // the export's Make tall, the captions' buttons, every diagram of the shapes drawer, the graphics'
        // buttons.
        {
            const auto in_call = [&](std::string name, std::function<void(app::Vexel&)> edit) {
                all.push_back(measure(project, "in call: " + name, {[edit = std::move(edit)](Window& w) {
                                          w.on_view([&](app::Vexel& v) { edit(v); });
                                      }}));
            };
            // The selected cuts and their sound with work on: the sound at half with a fade in, the picture
            // played backwards; set as an open would leave it, before the measured press.
            const auto worked = [](Window& w) {
                w.on_view([&](app::Vexel& v) {
                    for (const std::string& id : {w.first, w.second}) {
                        for (const std::string& each : core::with_linked_clips(project_of(v), id)) {
                            auto* m = project_of(v).clips.at(each).get_if<core::MediaClip>();
                            if (m == nullptr) continue;
                            m->volume = id == w.first ? 0.5 : 0.8;
                            m->fade_in = 0.3;
                            if (each == id) m->reversed = true;
                        }
                    }
                    core::end_edits(project_of(v));
                    ++project_revision_of(v);
                });
            };
            const auto on_worked = [&](std::string name, std::function<void(app::Vexel&)> edit) {
                all.push_back(measure(project, "in call: " + name, {worked, [edit = std::move(edit)](Window& w) {
                                                                        w.on_view([&](app::Vexel& v) { edit(v); });
                                                                    }}));
            };
            for (std::uint8_t k = 0; k <= static_cast<std::uint8_t>(app::Tool::Effects); ++k)
                on_worked("tool reset " + std::to_string(k) + ", its work on",
                          [k](app::Vexel& v) { app::reset_tool(v, static_cast<app::Tool>(k)); });
            on_worked("paste look, every part", [](app::Vexel& v) {
                (void)app::copy_look(v);
                clip_commands_of(v).paste_parts.fill(true);
                app::apply_paste_look(v);
            });
            // Every slider of the inspector let go of at either end of its track.
            for (std::uint8_t k = 0; k < static_cast<std::uint8_t>(app::SliderKind::Count); ++k) {
                const auto kind = static_cast<app::SliderKind>(k);
                if (kind == app::SliderKind::Speed) continue;  // the retime drags, measured above
                for (const float end : {100.0f, 300.0f})
                    on_worked("slider " + std::string(app::slider_info(kind).label) + " (" + std::to_string(k) +
                                  ") let go at " + (end < 200.0f ? "0" : "the top"),
                              [kind, end](app::Vexel& v) {
                                  app::note_slider_track(v, kind, 100.0f, 200.0f);
                                  app::begin_slider_drag(v, kind, 200.0f);
                                  app::drag_slider_to(v, end);
                                  app::end_slider_drag(v);
                              });
            }
            in_call("arrange to the back", [](app::Vexel& v) { app::arrange_graphics(v, false); });
            in_call("paste look", [](app::Vexel& v) {
                (void)app::copy_look(v);
                app::apply_paste_look(v);
            });
            in_call("mirror", [](app::Vexel& v) { app::mirror_selected(v); });
            in_call("quarter turn", [](app::Vexel& v) { app::edit_with_undo_quarter_turn(v); });
            in_call("fill frame", [](app::Vexel& v) { app::edit_with_undo_fill_frame(v, true); });
            in_call("blurred background", [](app::Vexel& v) { app::edit_with_undo_blurred_background(v); });
            in_call("fade out at end", [](app::Vexel& v) { app::edit_with_undo_fade_out_at_end(v, 1.0); });
            in_call("selected fades", [](app::Vexel& v) { app::edit_with_undo_selected_fades(v, 0.5, true); });
            in_call("mask", [](app::Vexel& v) { app::edit_with_undo_set_mask(v, core::Mask{}); });
            in_call("background blur", [](app::Vexel& v) { app::edit_with_undo_background_blur(v, true, 0.5f); });
            in_call("cinematic glow",
                    [](app::Vexel& v) { app::edit_with_undo_cinematic_part(v, app::CinematicPart::Glow); });
            in_call("motion out", [](app::Vexel& v) { app::edit_with_undo_motion_out_preset(v, 1); });
            in_call("between mode",
                    [](app::Vexel& v) { app::edit_with_undo_between_mode(v, core::BetweenMode::Hold); });
            in_call("motion blur", [](app::Vexel& v) { app::edit_with_undo_toggle_motion_blur(v); });
            in_call("shutter angle", [](app::Vexel& v) { app::edit_with_undo_shutter_angle(v, 90.0); });
            in_call("transition off", [](app::Vexel& v) {
                app::edit_with_undo_remove_transition(v, selection_of(v).selected_clip.value());
            });
            in_call("rename project", [](app::Vexel& v) { app::edit_with_undo_rename_project(v, "Renamed"); });
            in_call("clear beat markers", [](app::Vexel& v) { app::edit_with_undo_clear_beat_markers(v); });
            // The edits of the titles, the templates, the beats and the zooms, as their buttons make them,
            // and the results of imports and of the jobs that land on the window: a title and its styles and
            // words, every template at every place, the beats found and the cut to them, every zoom button,
            // a file imported each way, and what the voice, the listening, the tracking and the face jobs
            // bring back.
            {
                // A title over the selected cut, selected, for the title and text style rows: its track found
                // through the drawn project's index, as the title tile finds it.
                const auto titled = [](Window& w) {
                    w.on_view([&](app::Vexel& v) {
                        if (const core::AddResult id = core::add_text_clip(project_of(v), "Title", w.first_start, 2.0,
                                                                           core::track_free_in(*app::clip_index(v)))) {
                            core::end_edits(project_of(v));
                            ++project_revision_of(v);
                            app::select_only(v, *id);
                        }
                    });
                };
                const auto on_titled = [&](std::string name, std::function<void(app::Vexel&)> edit) {
                    all.push_back(measure(project, "in call: " + name, {titled, [edit = std::move(edit)](Window& w) {
                                                                            w.on_view([&](app::Vexel& v) { edit(v); });
                                                                        }}));
                };
                in_call("title tile", [](app::Vexel& v) { (void)app::add_title(v, core::TextStyle{}, "Title"); });
                on_titled("title style on a title",
                          [](app::Vexel& v) { app::apply_title_style(v, core::TextStyle{}, "Title"); });
                on_titled("text bigger", [](app::Vexel& v) { app::edit_with_undo_text_bigger(v); });
                on_titled("text colour", [](app::Vexel& v) { app::edit_with_undo_text_colour(v, "#ff0000"); });
                on_titled("text box", [](app::Vexel& v) { app::edit_with_undo_text_toggle_box(v); });
                on_titled("text animation in",
                          [](app::Vexel& v) { app::edit_with_undo_text_animation_in(v, core::Anim::Pop); });
                on_titled("title's words typed", [](app::Vexel& v) {
                    app::start_canvas_text_edit(v, false);
                    app::on_canvas_text_event(v, app::CanvasTextEvent::Changed, "New words");
                });
                for (const core::Template& t : app::all_templates()) {
                    in_call("template " + t.key + " applied",
                            [key = t.key](app::Vexel& v) { app::apply_template(v, key, {"rec"}); });
                    for (const app::TemplatePlace place :
                         {app::TemplatePlace::Start, app::TemplatePlace::NearPlayhead, app::TemplatePlace::End})
                        in_call("template " + t.key + " inserted at " + std::to_string(static_cast<int>(place)),
                                [key = t.key, place](app::Vexel& v) { app::insert_template(v, key, {"rec"}, place); });
                    break;  // one of each: they differ only in the clips they make
                }
                in_call("beats found", [](app::Vexel& v) {
                    media::BeatAnalysis heard;
                    for (int i = 0; i < 16; ++i) heard.beats.push_back(i * 0.5);
                    heard.tempo = 120.0;
                    const double start = project_of(v).clips.at(selection_of(v).selected_clip.value()).start();
                    app::apply_beat_result(v, app::BeatOutcome(heard), app::BeatClipTiming{start, 4.0, 0.0, 1.0});
                });
                {
                    core::Project beats = project;
                    for (int i = 0; i < 64; ++i) {
                        core::Marker m;
                        m.id = "beat" + std::to_string(i);
                        m.time = i * 0.5;
                        m.label = "Beat";
                        m.extra.set("beat", core::JsonValue(true));
                        beats.markers.push_back(std::move(m));
                    }
                    all.push_back(measure(beats, "in call: cut to beats", {[](Window& w) {
                                              w.on_view([](app::Vexel& v) { app::cut_to_beats_clicked(v, 1); });
                                          }}));
                }
                const core::FocusBox box{0.25, 0.25, 0.5, 0.5};
                in_call("zoom added", [box](app::Vexel& v) { (void)app::edit_with_undo_add_focus_zoom(v, box); });
                // A zoom on the selected cut, selected, for the zoom's own buttons.
                const auto zoomed = [box](Window& w) {
                    w.on_view([&](app::Vexel& v) {
                        if (const auto id = core::add_focus_zoom(project_of(v), w.first, 1.0, box)) {
                            core::end_edits(project_of(v));
                            ++project_revision_of(v);
                            selection_of(v).selected_zoom = app::SelectedZoom{w.first, *id};
                        }
                    });
                };
                for (const auto& [name, edit] : std::vector<std::pair<std::string, std::function<void(app::Vexel&)>>>{
                         {"zoom level", [](app::Vexel& v) { app::edit_with_undo_focus_zoom_step(v, 0.5); }},
                         {"zoom ease",
                          [](app::Vexel& v) { app::edit_with_undo_focus_zoom_ease(v, core::ZoomEase::Snappy); }},
                         {"zoom follow", [](app::Vexel& v) { app::edit_with_undo_focus_zoom_follow(v, true); }},
                         {"zoom removed", [](app::Vexel& v) { app::remove_zoom(v); }}})
                    all.push_back(
                        measure(project, "in call: " + name, {zoomed, [edit](Window& w) { w.on_view(edit); }}));
                in_call("slow zoom in", [](app::Vexel& v) { app::apply_slow_zoom(v, true); });
                // The amount of the slow zoom made first.
                all.push_back(
                    measure(project, "in call: slow zoom amount",
                            {[](Window& w) { w.on_view([](app::Vexel& v) { app::apply_slow_zoom(v, true); }); },
                             [](Window& w) { w.on_view([](app::Vexel& v) { app::set_slow_zoom_amount(v, 1.3); }); }}));
                // The files the jobs hand back: a second of sound, and a second of picture where FFmpeg's
                // program is there to make one.
                const std::filesystem::path dir = std::filesystem::temp_directory_path() / "edit-window-results";
                std::filesystem::create_directories(dir);
                const std::filesystem::path wav = dir / "take.wav";
                {
                    std::ofstream out(wav, std::ios::binary);
                    const auto put = [&](std::uint32_t value, int bytes) {
                        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
                    };
                    const std::uint32_t samples = 48000;
                    out.write("RIFF", 4);
                    put(36 + samples * 2, 4);
                    out.write("WAVEfmt ", 8);
                    put(16, 4);
                    put(1, 2);
                    put(1, 2);
                    put(48000, 4);
                    put(96000, 4);
                    put(2, 2);
                    put(16, 2);
                    out.write("data", 4);
                    put(samples * 2, 4);
                    for (std::uint32_t i = 0; i < samples; ++i) put((i * 97) & 0x0fff, 2);
                }
                const std::filesystem::path screen = dir / "screen.mp4";
                std::fflush(stdout);
                const bool have_screen =
                    std::system(fmt::format("ffmpeg -nostdin -loglevel quiet -y -f lavfi -i color=c=blue:s=320x240:d=1 "
                                            "-pix_fmt yuv420p '{}' </dev/null >/dev/null 2>&1",
                                            screen.string())
                                    .c_str()) == 0;
                const auto probed = [](const std::filesystem::path& path, int kind) {
                    media::MediaInfo info;
                    info.codec = kind == 0 ? "h264" : "";
                    info.duration = kind == 2 ? 0.0 : 10.0;
                    info.fps = kind == 0 ? 30.0 : 0.0;
                    info.width = kind == 1 ? 0 : 1080;
                    info.height = kind == 1 ? 0 : 1920;
                    info.has_audio = kind != 2;
                    info.kind = kind;
                    return std::vector<app::ProbedFile>{{path, info, std::nullopt}};
                };
                in_call("import landing: a video added to the media", [probed](app::Vexel& v) {
                    app::add_imported_media(v, probed("/home/me/Videos/more.mp4", 0), {});
                });
                in_call("import landing: the selected cut's media replaced", [probed](app::Vexel& v) {
                    app::add_imported_media(v, probed("/home/me/Videos/other.mp4", 0),
                                            {selection_of(v).selected_clip, std::nullopt});
                });
                for (const app::LibraryItemKind kind :
                     {app::LibraryItemKind::Music, app::LibraryItemKind::Sound, app::LibraryItemKind::Sticker})
                    in_call("import landing: library item " + std::to_string(static_cast<int>(kind)) + " placed",
                            [probed, kind](app::Vexel& v) {
                                app::add_imported_media(
                                    v, probed("/home/me/Music/song.mp3", kind == app::LibraryItemKind::Sticker ? 2 : 1),
                                    {std::nullopt, app::PlacementRequest{"Song", playhead_of(v), kind, 1}});
                            });
                in_call("job landing: text to voice", [wav](app::Vexel& v) {
                    (void)app::add_narration(v, wav, {{"hello", 0.1, 0.4}}, "hello", "voice", 1.0f,
                                             app::PauseLength::Normal, playhead_of(v));
                });
                in_call("job landing: voice-over take",
                        [wav](app::Vexel& v) { (void)app::add_voiceover(v, wav, playhead_of(v)); });
                if (have_screen)
                    in_call("job landing: screen recording", [screen, wav](app::Vexel& v) {
                        app::RecordingFiles files;
                        files.screen = screen;
                        files.voice = std::pair{wav, 0.0};
                        app::add_recording_to_project(v, files);
                    });
                in_call("job landing: noise listened to", [](app::Vexel& v) {
                    const std::vector<app::NoiseResult> results{
                        {selection_of(v).selected_clip.value(), std::vector<float>(16, 0.1f), ""}};
                    app::on_noise_result(v, results, 0.5f);
                });
                in_call("job landing: loudness", [](app::Vexel& v) {
                    app::finish_loudness(v, {{selection_of(v).selected_clip.value(), -20.0}}, 0);
                });
                in_call("job landing: steadied", [](app::Vexel& v) {
                    media::StabilizationPlan plan;
                    for (int i = 0; i < 8; ++i) plan.points.push_back({i * 0.5, 0.01, -0.01, 0.2});
                    plan.zoom = 1.04;
                    app::on_steady_done(v, plan, selection_of(v).selected_clip.value(), 0.5);
                });
                std::vector<app::TrackRecord> records;
                for (int i = 0; i < 8; ++i) records.push_back({i * 0.5, 0.5 + 0.01 * i, 0.5, 1.0, true});
                in_call("job landing: mask followed", [records](app::Vexel& v) {
                    app::on_mask_follow_done(v, records, selection_of(v).selected_clip.value());
                });
                all.push_back(measure(project, "in call: job landing: pinned to the video",
                                      {titled, [records](Window& w) {
                                           w.on_view([&](app::Vexel& v) {
                                               app::on_pin_done(v, records, selection_of(v).selected_clip.value(),
                                                                w.first);
                                           });
                                       }}));
                // On the recording as wide as a landscape video, which leaves the follow room in the frame.
                const auto landscape = [](Window& w) {
                    w.on_view([](app::Vexel& v) {
                        core::Asset& rec = project_of(v).assets.at("rec");
                        rec.width = 1920;
                        rec.height = 1080;
                        ++project_revision_of(v);
                    });
                };
                all.push_back(measure(project, "in call: job landing: face followed",
                                      {landscape, [](Window& w) {
                                           w.on_view([](app::Vexel& v) {
                                               const std::string& id = selection_of(v).selected_clip.value();
                                               app::ClipFaceTrack track{id, {}};
                                               const double from =
                                                   project_of(v).clips.at(id).get_if<core::MediaClip>()->source_in;
                                               for (int i = 0; i < 8; ++i)
                                                   track.samples.push_back({from + i * 0.5, 0.4, 0.4, 0.3});
                                               (void)app::apply_face_follow(v, std::span(&track, 1));
                                           });
                                       }}));
                in_call("job landing: lyrics", [](app::Vexel& v) {
                    const double at = playhead_of(v);
                    app::apply_lyric_lines(v, {{"la la la", at, at + 2.0}, {"la la", at + 2.0, at + 4.0}});
                });
                std::filesystem::remove_all(dir);
            }
            for (const core::FrameFormat format :
                 {core::FrameFormat::Square, core::FrameFormat::Feed, core::FrameFormat::Landscape})
                in_call("format " + format.label(), [format](app::Vexel& v) { app::set_frame_format(v, format); });
            in_call("format matched to the video", [](app::Vexel& v) { app::match_frame_to_video(v); });
            in_call("export: make tall", [](app::Vexel& v) {
                exporting_of(v).make_tall = [](app::Vexel& x) {
                    app::set_frame_format(x, core::FrameFormat::Portrait);
                };
                app::edit_with_undo_frame_format(v, core::FrameFormat::Square, false, 0);
                app::on_make_tall_click(v);
            });
            in_call("format as the video", [](app::Vexel& v) { app::set_format_same_as_video(v); });
            in_call("headline layout", [](app::Vexel& v) { app::edit_with_undo_headline_layout(v); });
            in_call("text position", [](app::Vexel& v) { app::edit_with_undo_text_position(v, 0.3); });
            in_call("auto focus zooms", [](app::Vexel& v) { (void)app::edit_with_undo_auto_focus_zooms(v); });
            in_call("infographic", [](app::Vexel& v) { app::edit_with_undo_add_infographic(v, 0); });
            for (std::uint8_t kind = 0; kind < core::diagram_layout_labels.size(); ++kind)
                in_call("diagram " + std::to_string(kind), [kind](app::Vexel& v) { app::add_diagram(v, kind); });
            for (const core::GraphicCatalogEntry& entry : core::graphic_catalog)
                if (!entry.soon)
                    in_call("graphic " + std::string(entry.name), [name = std::string(entry.name)](app::Vexel& v) {
                        app::add_graphic(v, name, std::nullopt);
                    });
            in_call("arrange to front", [](app::Vexel& v) { app::arrange_graphics(v, true); });
            in_call("stagger", [](app::Vexel& v) { app::stagger_graphics(v); });
            in_call("transition on every cut", [](app::Vexel& v) {
                app::edit_with_undo_transition_in(v, core::TransitionKind::Dissolve, 0.5, true);
            });
            in_call("duplicate graphics", [](app::Vexel& v) { app::duplicate_graphics(v); });
            in_call("noise reduction", [](app::Vexel& v) { app::set_noise_reduction(v, true, 0.5f, false); });
            in_call("bleep mask", [](app::Vexel& v) { app::edit_with_undo_bleep_mask(v, "grawlix"); });
            in_call("caption animation", [](app::Vexel& v) { app::set_caption_animation(v, core::Anim::Pop); });
            in_call("captions off", [](app::Vexel& v) { app::turn_captions_off(v); });
            in_call("make captions", [](app::Vexel& v) { app::make_captions(v); });
            // The same with the recording on the disk and its words heard: the button then weighs what is
            // left to hear.
            {
                core::Project heard = project;
                const std::filesystem::path file = std::filesystem::temp_directory_path() / "edit-window-rec.mp4";
                std::ofstream(file).put('\0');
                heard.assets.at("rec").src = file.string();
                if (!heard.transcripts.contains("rec"))
                    core::words_to_json(heard, "rec", std::vector<core::TranscriptWord>{{"word", 1.0, 1.3}}, "en");
                all.push_back(measure(heard, "in call: make captions, the recording heard",
                                      {[](Window& w) { w.on_view([](app::Vexel& v) { app::make_captions(v); }); }}));
                std::filesystem::remove(file);
            }
            in_call("caption style", [](app::Vexel& v) { app::apply_caption_style(v, core::TextStyle{}); });
            in_call("lut off", [](app::Vexel& v) { app::set_clip_lut(v, std::nullopt); });
            in_call("steady", [](app::Vexel& v) { app::steady_selected_clip(v, true, 0.5); });
            in_call("unpin", [](app::Vexel& v) { app::unpin_selected_clip(v); });
            // Make my Short's Shorts of the ticked moments, each built and polished from a copy of the project
            // and saved to the store.
            in_call("shorts: a ticked moment's Short", [](app::Vexel& v) {
                core::Moment moment;
                moment.title = "A moment";
                moment.start = playhead_of(v);
                moment.end = moment.start + 30.0;
                moments_of(v).moments = {moment};
                moments_of(v).chosen = {true};
                app::make_moment_shorts(v);
            });
            // The moments window and the search's entry points, as their clicks and the jobs' ends call them, on
            // the recording with words heard over the cuts around the selection (a sentence every ten), on the
            // project without words, and with the recording on the disk and not heard yet. The window's list
            // holds ten moments where a press works on it.
            {
                core::Project talk = project;
                {
                    std::vector<core::TranscriptWord> heard;
                    const int from = static_cast<int>(clips / 4 - 50) * 10;
                    for (int i = from; i < from + 1000; ++i)
                        heard.push_back(
                            {"word" + std::to_string(i % 97) + (i % 10 == 9 ? "." : ""), i * 0.4, i * 0.4 + 0.3});
                    core::words_to_json(talk, "rec", heard, "en");
                }
                core::Project unheard = project;
                const std::filesystem::path file = std::filesystem::temp_directory_path() / "edit-window-talk.mp4";
                std::ofstream(file).put('\0');
                unheard.assets.at("rec").src = file.string();
                unheard.transcripts.clear();
                const app::MomentsFingerprint found_in = app::moments_fingerprint(talk);
                const auto listed = [found_in](app::Vexel& v) {
                    moments_of(v).moments.clear();
                    for (int i = 0; i < 10; ++i) {
                        core::Moment moment;
                        moment.title = "Moment " + std::to_string(i);
                        moment.start = playhead_of(v) + i * 60.0;
                        moment.end = moment.start + 30.0;
                        moments_of(v).moments.push_back(moment);
                    }
                    moments_of(v).chosen.assign(10, false);
                    moments_of(v).chosen[0] = moments_of(v).chosen[1] = true;
                    moments_of(v).fingerprint = found_in;
                    moments_of(v).window_open = true;
                };
                const auto moments_row = [&](const core::Project& on, std::string name,
                                             std::function<void(app::Vexel&)> press) {
                    all.push_back(measure(on, "moments: " + name, {[press = std::move(press)](Window& w) {
                                              w.on_view([&](app::Vexel& v) { press(v); });
                                          }}));
                };
                for (const auto& [on, words] : std::vector<std::pair<const core::Project*, std::string>>{
                         {&talk, "words heard"}, {&project, "no words"}, {&unheard, "not heard yet"}}) {
                    moments_row(*on, "find, " + words, [](app::Vexel& v) { app::find_moments(v); });
                    moments_row(*on, "find, quick look, " + words, [](app::Vexel& v) {
                        moments_of(v).quick_look = true;
                        app::find_moments(v);
                    });
                    moments_row(*on, "open the window, " + words, [](app::Vexel& v) { app::open_moments_window(v); });
                    moments_row(*on, "the listening ended, " + words, [](app::Vexel& v) {
                        moments_of(v).find_after_listening = true;
                        app::moments_listening_ended(v);
                    });
                    moments_row(*on, "the import ended, " + words, [](app::Vexel& v) {
                        moments_of(v).find_after_import = true;
                        app::moments_import_ended(v);
                    });
                    moments_row(*on, "assistant step, " + words, [](app::Vexel& v) {
                        app::run_assistant_app_step(v,
                                                    {core::ChatStep{core::ChatAction::BestMoments, std::nullopt, ""}});
                    });
                }
                moments_row(talk, "Not now to the writer's download", [](app::Vexel& v) {
                    app::find_moments_download_follow_up().refused(
                        v, app::PendingDownload{"writer", 2000, std::nullopt, app::DownloadAction::FindMoments,
                                                std::nullopt});
                });
                moments_row(talk, "from Home, a video chosen",
                            [file](app::Vexel& v) { app::find_moments_from_home(v, {file}); });
                moments_row(talk, "quick look",
                            [](app::Vexel& v) { moments_of(v).quick_look = !moments_of(v).quick_look; });
                moments_row(talk, "toggle", [listed](app::Vexel& v) {
                    listed(v);
                    app::toggle_moment(v, 4);
                });
                moments_row(talk, "preview", [listed](app::Vexel& v) {
                    listed(v);
                    app::preview_moment(v, 4);
                });
                moments_row(talk, "stop", [listed](app::Vexel& v) {
                    listed(v);
                    app::stop_moments(v);
                });
                moments_row(talk, "close", [listed](app::Vexel& v) {
                    listed(v);
                    app::close_moments_window(v);
                });
                moments_row(talk, "make Shorts of the ticked", [listed](app::Vexel& v) {
                    listed(v);
                    app::make_moment_shorts(v);
                });
                // Found on a quick listen: the ticked moments are heard again closely first.
                moments_row(talk, "make Shorts, heard quickly", [listed](app::Vexel& v) {
                    listed(v);
                    project_of(v).extra.set("roughTranscript", core::JsonValue(true));
                    captions_of(v).settings.model = app::SpeechModel::Base;
                    app::make_moment_shorts(v);
                });
                moments_row(talk, "make and export them all", [listed](app::Vexel& v) {
                    listed(v);
                    app::export_chosen_moments(v, std::filesystem::temp_directory_path());
                });
                // The writer's rating ended with the Make pressed meanwhile, and the close listening ended with
                // the words it heard: both go on with the Shorts.
                moments_row(talk, "the rating ended, Make pressed meanwhile", [listed](app::Vexel& v) {
                    listed(v);
                    std::vector<core::Moment> candidates = moments_of(v).moments;
                    moments_of(v).pending_export = std::vector<app::SecondsRange>{
                        {candidates[0].start, candidates[0].end}, {candidates[1].start, candidates[1].end}};
                    app::apply_moments_message(v, candidates, app::MomentsDoneMsg{});
                });
                moments_row(talk, "the close listening ended", [listed](app::Vexel& v) {
                    listed(v);
                    app::MomentsListenRun run{app::ticked_moments(moments_of(v)), "en", std::nullopt, {}};
                    const double at = run.moments[0].start;
                    run.heard.push_back(app::MomentsWordsMsg{"rec", {{"again", at + 1.0, at + 1.3}}, at, at + 30.0});
                    app::apply_moments_listen_message(v, run, app::MomentsDoneMsg{});
                });
                // Make my Short's steps after the import, on the recording not heard yet: the frame filled and the
                // wide clips handed to the face following, the listening after it, the wait for the sound levels.
                moments_row(unheard, "short: the import ended", [](app::Vexel& v) {
                    moments_of(v).short_step = app::ShortStep::Importing;
                    app::short_import_ended(v);
                });
                moments_row(unheard, "short: the face following ended", [](app::Vexel& v) {
                    moments_of(v).short_step = app::ShortStep::Reframing;
                    app::short_reframe_ended(v, false);
                });
                moments_row(talk, "short: the listening ended", [](app::Vexel& v) {
                    moments_of(v).short_step = app::ShortStep::Listening;
                    app::short_listening_ended(v);
                });
                moments_row(talk, "short: the sound levels looked for",
                            [](app::Vexel& v) { (void)app::short_media_ready(v); });
                moments_row(talk, "short: the finish", [](app::Vexel& v) {
                    moments_of(v).short_step = app::ShortStep::Finishing;
                    app::make_short_finish_step(v);
                });
                std::filesystem::remove(file);
            }
            in_call("remove adjustment layer", [](app::Vexel& v) { app::edit_with_undo_remove_adjustment_layer(v); });
        }
        for (const Figures& f : all) {
            if (f.skipped) continue;
            const double longest = std::max(f.call, f.landing);
            if (!f.changed) {
                // Not an edit here, but what holds the window all the same is set against the goal.
                std::printf("  %-44s %10.3f %10.3f %10.3f (changes nothing here)%s\n", f.name.c_str(), f.call * 1e3,
                            f.landing * 1e3, f.landed * 1e3, longest > goal_seconds ? "  OVER" : "");
                continue;
            }
            std::printf("  %-44s %10.3f %10.3f %10.3f %8.2f %8.2f%s\n", f.name.c_str(), f.call * 1e3, f.landing * 1e3,
                        f.landed * 1e3, longest / goal_seconds, longest / copy, longest > goal_seconds ? "  OVER" : "");
        }
        std::fflush(stdout);
    }
    return 0;
}
