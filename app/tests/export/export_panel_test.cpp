// The export panel's elements on the headless test app: reference pictures of its screens, what its
// buttons do when clicked, and the small texts of the progress and done screens.
#include <cstdlib>

#include <fmt/format.h>

#include "app/qa/qa.hpp"
#include "app/tests/export_support.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/ui/export_panel.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/export/export_size.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "gui/png.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/vexel.hpp"
#include "app/vexel/view/project_revision.hpp"

extern "C" {
#include <libavutil/error.h>
}

namespace export_panel_test {
namespace {

using namespace export_test;

// The editor's window reduced to the panel: the view draws it over a plain page.
struct PanelApp : Fixture {
    // The kit is set up on the app before the window opens, because the window's view builds the
    // panel as soon as it is drawn.
    explicit PanelApp(core::Project p, gui::Size size = {720, 940}) : Fixture(std::move(p)) {
        kittest::set_up_kit(t.app());
        t.open_window({.size = size}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([this] {
                gui::Window* w = gui::Window::current();
                w->note_rendered_entity(view->id());
                return w->app().update(*view, [w](app::Vexel& v, gui::Context<app::Vexel>&) {
                    // The result is empty while no panel is open; an empty element then takes its
                    // place and only the page colour is drawn.
                    auto panel = app::render_export_panel(v, *w);
                    return gui::AnyElement(gui::div()
                                               .size_full()
                                               .relative()
                                               .bg(app::kit::PANEL)
                                               .child(panel ? std::move(*panel) : gui::AnyElement()));
                });
            });
        });
    }
    // Presses the middle of the element as the window laid it out, so the press reaches whatever
    // lies there on screen. The element has to be on screen when this is called.
    void click(const std::string& id) {
        const gui::Bounds b = guitest::bounds(t, id);
        t.click({b.left() + b.size.width / 2, b.top() + b.size.height / 2});
    }
    // An element id or a probe name of a freshly drawn frame.
    bool shows(const std::string& name) {
        // Probes are cleared before the redraw so that the snapshot holds names from this frame
        // alone. Without that, a name left from an earlier screen would still be found and the
        // checks that something is gone would fail.
        app::qa_clear_probes();
        t.main_window().refresh();
        t.run_until_parked();
        app::qa_frame_end();
        // Element ids are found through the window's layout and probe names through the snapshot,
        // so either kind of name may be passed.
        return t.main_window().bounds_of(name).has_value() || app::qa_probe_snapshot().contains(name);
    }
    // The size figure is put in place before the panel is first drawn, so no trial encode races the
    // picture.
    static void settle_size(app::Vexel& v, double bytes) {
        // The figure is stored under a key made of the quality, the range and the project's
        // revision. Call this with the panel open and after the choices are set: a later change of
        // format or size gives another key, under which this figure is not found.
        const auto [start, end] = app::export_range(v);
        exporting_of(v)
            .panel->size.cache[app::size_key(exporting_of(v).panel->quality, start, end, project_revision_of(v))] =
            bytes;
    }
};

using kittest::expect_reference_picture;

TEST(ExportPanelPictures, ChoicesScreenInBothModesForTallAndWideProjects) {
    struct Case {
        const char* name;
        core::FrameFormat format;
        app::EditorMode mode;
        std::size_t platform;
    };
    // Platform 1 is Shorts for tall and wide projects alike. The last row takes platform 0,
    // YouTube, so that one wide picture is drawn without the shape note.
    for (const Case& c :
         {Case{"export_choices_tall_simple", core::FrameFormat::Portrait, app::EditorMode::Simple, 1},
          Case{"export_choices_tall_advanced", core::FrameFormat::Portrait, app::EditorMode::Advanced, 1},
          Case{"export_choices_wide_simple", core::FrameFormat::Landscape, app::EditorMode::Simple, 1},
          Case{"export_choices_wide_advanced", core::FrameFormat::Landscape, app::EditorMode::Advanced, 0}}) {
        // Each row gets an app of its own, so no choice or open section carries over from the row
        // before.
        PanelApp a(video_project(2.0, c.format), {820, 1000});
        a.act([&](app::Vexel& v) {
            panels_of(v).mode = c.mode;
            app::open_export_panel(v);
            app::on_platform_click(v, c.platform);
            app::on_more_click(v);
            // HEVC is offered or not depending on this computer's encoders: keep the picture to H.264.
            exporting_of(v).panel->quality.format = core::ExportFormat::Mp4;
            // Comes last because the platform click and the format line above both change the
            // quality that the key is made from.
            PanelApp::settle_size(v, 3'400'000);
        });
        expect_reference_picture(a.t, c.name);
        EXPECT_TRUE(a.shows("export-go"));
        // The note needs both a wide project and Shorts: the wide simple row shows it, while the
        // wide advanced row, on YouTube, does not.
        EXPECT_EQ(a.shows("export-shape-note"), c.format == core::FrameFormat::Landscape && c.platform == 1) << c.name;
        // The two modes offer different controls: resolution buttons in Advanced, quality cards in
        // Simple. Checking both ids in each row shows that one set replaces the other.
        EXPECT_EQ(a.shows("res-1080"), c.mode == app::EditorMode::Advanced) << c.name;
        EXPECT_EQ(a.shows("quality-high"), c.mode == app::EditorMode::Simple) << c.name;
    }
}

TEST(ExportPanelPictures, DoneAndFailedScreens) {
    PanelApp a(video_project(2.0));
    // The screens are put in place by hand, with no export run, so the pictures don't depend on an
    // encoder or on the path existing.
    a.act([&](app::Vexel& v) {
        app::open_export_panel(v);
        exporting_of(v).panel->notice = std::string(app::export_texts::prores_notice);
        exporting_of(v).panel->screen = app::ExportDone{"/videos/holiday/Trip.mov"};
        // This flag sits beside the panel, not inside it, so closing or replacing the panel is not
        // what sets or clears it here.
        exporting_of(v).rate_prompt = true;
    });
    expect_reference_picture(a.t, "export_done");
    EXPECT_TRUE(a.shows("export-rate-link"));

    // Only the screen is replaced; it is the same open panel, and the notice set for the done
    // screen is still in it.
    a.act([&](app::Vexel& v) {
        // The text is what the details show, while the code is what picks the sentence the user
        // reads.
        exporting_of(v).panel->screen = app::ExportFailed{"No space left on device", AVERROR(ENOSPC)};
        exporting_of(v).panel->show_error_details = true;
    });
    expect_reference_picture(a.t, "export_failed");
}

// The size figure stays known when the panel opens again on the unchanged project with the same
// choices; an edit, other choices or another project need it worked out again.
TEST(ExportPanelSize, TheFigureIsKeptUntilTheProjectOrTheChoicesChange) {
    PanelApp a(video_project(2.0));
    // The steps run in one call on the app's thread, and each check looks at the cache directly
    // instead of waiting for an estimate to finish.
    a.act([](app::Vexel& v) {
        // Asks again with the choices, range and revision of the moment, so each call tells
        // whether a figure is held for the panel as it stands now.
        const auto known = [&v] {
            const auto [start, end] = app::export_range(v);
            return app::cached_export_size(v, exporting_of(v).panel->quality, start, end).first;
        };
        const auto reopen = [&v] {
            app::close_export_panel(v);
            app::open_export_panel(v);
        };
        app::open_export_panel(v);
        exporting_of(v).panel->quality.format = core::ExportFormat::Mp4;
        PanelApp::settle_size(v, 1'000'000);
        ASSERT_TRUE(known());
        reopen();
        // A reopened panel starts with choices of its own, so the format is set again to match the
        // key the figure was stored under.
        exporting_of(v).panel->quality.format = core::ExportFormat::Mp4;
        EXPECT_TRUE(known()) << "the figure was worked out again for the unchanged project";
        exporting_of(v).panel->quality.short_side = 720;
        EXPECT_FALSE(known()) << "other choices kept the old figure";
        // Going back to 1080 finds the first figure again: asking for 720 in between neither
        // replaced it nor dropped it.
        exporting_of(v).panel->quality.short_side = 1080;
        ASSERT_TRUE(known());

        // Raising the revision by hand is enough to stand for an edit, since the revision is part
        // of the key; the project's content stays the same.
        ++project_revision_of(v);  // an edit
        reopen();
        exporting_of(v).panel->quality.format = core::ExportFormat::Mp4;
        EXPECT_FALSE(known()) << "an edited project kept the old figure";
        // Stores a figure for the new revision, so the last check has something that could wrongly
        // be found.
        PanelApp::settle_size(v, 2'000'000);
        app::close_export_panel(v);
        // Quality, range and revision still match the figure just stored, so the project's id is
        // the only thing left to tell the two apart.
        project_of(v).id = "another";  // opened in its place, at the same revision
        app::open_export_panel(v);
        exporting_of(v).panel->quality.format = core::ExportFormat::Mp4;
        EXPECT_FALSE(known()) << "another project took this one's figure";
        app::close_export_panel(v);
    });
}

TEST(ExportPanelClicks, ButtonsChangeThePanelAsTheyShould) {
    PanelApp a(video_project(2.0));
    a.act([](app::Vexel& v) {
        app::open_export_panel(v);
        PanelApp::settle_size(v, 1'000'000);
    });
    ASSERT_TRUE(a.shows("export-window"));

    // The number in the id is a place in the platform list, counted from 0.
    a.click("platform-2");  // TikTok
    EXPECT_EQ(a.panel().platform, 2u);
    EXPECT_EQ(a.panel().quality, (core::Quality{1080, 30, core::QualityLevel::Standard, core::ExportFormat::Mp4}));
    a.click("quality-audio");
    EXPECT_EQ(a.panel().quality.format, core::ExportFormat::Audio);
    a.click("export-more");
    EXPECT_TRUE(a.panel().more_open);
    // A quality card brings the picture back and keeps rate and level.
    a.click("quality-standard");
    // The card changes the short side from 1080 to 720 and the file kind from Audio back to Mp4;
    // 30 and Standard are still those TikTok set.
    EXPECT_EQ(a.panel().quality, (core::Quality{720, 30, core::QualityLevel::Standard, core::ExportFormat::Mp4}));
    a.click("savetype-prores");
    EXPECT_EQ(a.panel().quality.format, core::ExportFormat::ProRes);
    a.click("platform-4");  // Other / custom keeps the file kind
    // There are four presets, 0 to 3, so 4 lies past the list. It sets 1080, rate 0 and Standard,
    // and ProRes stays from the click before.
    EXPECT_EQ(a.panel().quality, (core::Quality{1080, 0, core::QualityLevel::Standard, core::ExportFormat::ProRes}));

    // A press inside the window stays there; one on the scrim closes the choices screen.
    a.click("export-size");
    EXPECT_TRUE(exporting_of(a.vexel()).panel);
    // A point near the window's corner lies outside the panel's own box, so the press lands on the
    // scrim.
    a.t.click({5, 5});
    EXPECT_FALSE(exporting_of(a.vexel()).panel);

    // Failed: details open and close, "Try again" keeps the choices; the cross closes.
    a.act([](app::Vexel& v) {
        app::open_export_panel(v);
        // 480 differs from the 1080 a fresh panel starts with, so finding it after "Try again"
        // proves the choices were kept and not set up anew.
        exporting_of(v).panel->quality.short_side = 480;
        exporting_of(v).panel->screen = app::ExportFailed{"Encoder not found", AVERROR_ENCODER_NOT_FOUND};
    });
    a.click("export-details");
    EXPECT_TRUE(a.shows("export-error-details"));
    a.click("export-details");
    EXPECT_FALSE(a.shows("export-error-details"));
    a.click("export-retry");
    EXPECT_TRUE(a.on_screen<app::ExportChoices>());
    EXPECT_EQ(a.panel().quality.short_side, 480u);
    a.click("export-x");
    EXPECT_FALSE(exporting_of(a.vexel()).panel);
}

TEST(ExportPanelClicks, ExportFromThePanelRunsToTheDoneScreen) {
    PanelApp a(video_project(1.0));
    // The answer has to be ready before the click below, because the save window is asked for
    // while that click is handled.
    a.windows->answer = platform::PathAnswer(std::optional<fs::path>(a.dir.path / "made.mp4"));
    a.act([](app::Vexel& v) {
        app::open_export_panel(v);
        // A small picture keeps the real encode short, and 360 also marks this panel's choices for
        // the last check of the test.
        exporting_of(v).panel->quality.short_side = 360;
        PanelApp::settle_size(v, 1'000'000);
    });
    a.click("export-go");
    ASSERT_EQ(a.windows->asked.size(), 1u);
    // A one-second video can be finished by the time the click returns, so the running screen is
    // checked only if it is still up.
    if (a.on_screen<app::ExportRunning>()) {
        EXPECT_TRUE(a.shows("export-progress"));
        EXPECT_TRUE(a.shows("export-stop"));
        EXPECT_FALSE(a.shows("export-cancel"));
    }
    // Waits for the export to end in whichever way; the assertion after it tells success from
    // failure.
    a.wait_for([&] { return !a.on_screen<app::ExportRunning>(); });
    ASSERT_TRUE(a.on_screen<app::ExportDone>());
    EXPECT_TRUE(fs::exists(a.dir.path / "made.mp4"));
    a.click("export-reveal");
    EXPECT_EQ(a.windows->revealed, std::vector<fs::path>{a.dir.path / "made.mp4"});
    a.click("export-another");
    EXPECT_TRUE(a.on_screen<app::ExportChoices>());
    // The 360 set before the export is gone, so "another" starts from a new panel's choices,
    // unlike "Try again", which keeps them.
    EXPECT_EQ(a.panel().quality.short_side, 1080u) << "a fresh panel";
}

// The done screen of a video kept beside another export's asks first, and its buttons answer.
TEST(ExportPanelClicks, TheQuestionOfAVideoKeptBesideAnothersIsAnsweredByItsButtons) {
    // Each button changes the files on disk, so each gets a new app and folder.
    for (const char* button : {"export-keep-both", "export-keep-theirs", "export-replace-theirs"}) {
        PanelApp a(video_project(1.0));
        const fs::path target = a.dir.path / "clip.mp4";
        const fs::path beside = a.dir.path / "clip (2).mp4";
        // The two files hold different words, so reading the target afterwards tells whose video
        // is there.
        shell_test::write_text(target, "theirs");
        shell_test::write_text(beside, "mine");
        a.act([&](app::Vexel& v) {
            app::open_export_panel(v);
            // The second path is the name another video already holds; while it is set, the
            // question stands in place of the plain done screen.
            exporting_of(v).panel->screen = app::ExportDone{beside, target};
        });
        EXPECT_TRUE(a.shows("export-taken")) << button;
        EXPECT_FALSE(a.shows("export-done")) << button;
        a.click(button);
        EXPECT_FALSE(std::get<app::ExportDone>(a.panel().screen).taken) << button;
        EXPECT_TRUE(a.shows("export-done")) << button;
        // Only the replace button puts this export's video under the wanted name; the other two
        // leave the target as it was.
        EXPECT_EQ(shell_test::read_text(target), std::string(button) == "export-replace-theirs" ? "mine" : "theirs")
            << button;
        // The second file stays only when both are kept. Keeping theirs removes it, and replacing
        // theirs leaves just the one file under the target's name.
        EXPECT_EQ(fs::exists(beside), std::string(button) == "export-keep-both") << button;
    }
}

TEST(ExportPanelClicks, MissingFilesAreListedAndCanBeFound) {
    core::Project p = video_project(1.0);
    // Taken before the project is moved into the app, as it is needed later as the file that gets
    // found.
    const fs::path real = p.assets.at("vid").src;
    for (int i = 0; i < 7; ++i) {
        core::Asset a = p.assets.at("vid");
        a.id = fmt::format("gone{}", i);
        a.name = fmt::format("gone{}.mp4", i);
        a.src = fmt::format("/nonexistent/gone{}.mp4", i);
        p.assets.emplace(a.id, a);
        // Each lost file is used by a clip of its own, so all seven matter to the video that would
        // be made.
        p.clips.emplace(a.id, media_clip(a.id, a.id, p.tracks[1].id, 1 + i, 1));
    }
    PanelApp a(std::move(p));
    a.act([](app::Vexel& v) { app::open_export_panel(v); });
    // Both halves are needed: the running flag is also false before the first check has started.
    a.wait_for([&] { return !a.panel().file_check_running && a.panel().last_file_check; });
    EXPECT_EQ(a.panel().missing_files.size(), 7u);
    EXPECT_TRUE(a.shows("export-problem"));
    // Seven files are lost but only five rows, 0 to 4, have a find button.
    EXPECT_TRUE(a.shows("export-find-4"));
    EXPECT_FALSE(a.shows("export-find-5"));

    a.windows->paths_answer = platform::PathsAnswer(std::optional(std::vector<fs::path>{real}));
    a.click("export-find-0");
    ASSERT_EQ(a.windows->asked_paths.size(), 1u);
    EXPECT_EQ(a.windows->asked_paths[0].prompt, "Find gone0.mp4");
    EXPECT_EQ(project_of(a.vexel()).assets.at("gone0").src, real.string());
    // Pointing the asset at its new file is a single step in the undo list.
    EXPECT_EQ(history_of(a.vexel()).undo.size(), 1u);
    // The files are checked again in the background, so the shorter list is waited for. Six left
    // means that one find settled one file.
    a.wait_for([&] { return a.panel().missing_files.size() == 6; });
}

TEST(ExportPanelTexts, TimeLeftFolderLineAndRangeLabel) {
    using std::chrono::duration;
    struct Case {
        double progress;
        double elapsed;
        const char* text;
    };
    // The time left is the elapsed time scaled by what remains: 60 s at 0.1 gives 540 s, or 9 min.
    // From 60 s on, minutes are rounded up, so 61 s reads as 2 min; progress past 1 gives 0s
    // instead of a negative time.
    for (const Case& c : {Case{0.05, 10, "Starting…"}, Case{0.5, 30, "30s left"}, Case{0.1, 60, "about 9 min left"},
                          Case{0.5, 59, "59s left"}, Case{0.5, 60, "about 1 min left"},
                          Case{0.5, 61, "about 2 min left"}, Case{1.2, 60, "0s left"}}) {
        EXPECT_EQ(app::export_time_left_text(c.progress, duration<double>(c.elapsed)), c.text) << c.progress;
    }
    const std::optional<fs::path> home = fs::path("/home/ann");
    EXPECT_EQ(app::short_folder_text("/home/ann", home), "~");
    EXPECT_EQ(app::short_folder_text("/home/ann/Videos", home), "~/Videos");
    // This path begins with the same letters as the home folder but isn't inside it, so whole
    // folder names have to be compared, not just text.
    EXPECT_EQ(app::short_folder_text("/home/annie/Videos", home), "/home/annie/Videos");
    // A path too long for the line keeps its last two folders behind an ellipsis.
    EXPECT_EQ(app::short_folder_text("/media/ann/a-rather-long-drive-name/projects/2026/holiday/edits", home),
              "…/holiday/edits");
    EXPECT_EQ(app::short_folder_text("/srv/x", std::nullopt), "/srv/x");
    // Both ends are rounded to the nearest second: 59.6 becomes 60 and reads 01:00, while 3599.4
    // becomes 3599 and reads 59:59.
    EXPECT_EQ(app::range_chip_label(59.6, 3599.4), "In to Out (01:00 – 59:59)");
}

}  // namespace
}  // namespace export_panel_test
