#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/settings_files.hpp"
#include "app/shell/storage_settings.hpp"
#include "app/shell/store.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/ui/home.hpp"
#include "app/ui/root_view.hpp"
#include "app/ui/status_notice.hpp"
#include "app/vexel/media/relink.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/media/asset_menu.hpp"
#include "app/vexel/project/autosave.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/media/timeline_pictures.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/frame.hpp"
#include "app/vexel/shortcuts/keymap.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "gui/test_keys.hpp"
#include "tests/support/media_fixtures.hpp"
#include "core/frame_format.hpp"
#include "app/qa/qa.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/import_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/vexel/view/interactive.hpp"
#include "app/tests/view_entity.hpp"

namespace main_frame_test {
namespace {

using namespace frame_test;

void store_project(const fs::path& dir, const std::string& name, const std::string& updated) {
    core::Project p = project_with_media(name);
    p.updated_at = updated;
    ASSERT_TRUE(app::project_store_save(app::ProjectStore{dir}, p));
}

// ----- Home -----

TEST(HomePage, StartTilesQuickTilesDropAreaAndEmptyText) {
    MainFrame f({1440, 900});
    for (const char* probe :
         {"nav-home", "nav-templates", "nav-brand", "nav-help", "start-short", "start-moments", "start-template",
          "start-blank", "quick-0", "quick-1", "quick-screen", "home-drop-area", "home-open-file", "home-scroll"})
        EXPECT_TRUE(f.probe(probe)) << probe;
    EXPECT_TRUE(f.shows("What do you want to make?"));
    EXPECT_TRUE(f.shows("Projects you make will show up here. They save as you go."));
    EXPECT_FALSE(f.probe("recently-deleted"));
    EXPECT_FALSE(f.probe("top-bar"));

    // The four start cards share one row in equal widths, at most 1040 px in all.
    const auto first = *f.bounds("start-short");
    for (const char* id : {"start-moments", "start-template", "start-blank"}) {
        const auto b = *f.bounds(id);
        EXPECT_FLOAT_EQ(b.top(), first.top()) << id;
        EXPECT_NEAR(b.size.width, first.size.width, 0.5) << id;
    }
    EXPECT_LE(f.bounds("start-blank")->left() + f.bounds("start-blank")->size.width - first.left(), 1040.5f);
    // The left column is 232 px wide; Home's own item does nothing.
    EXPECT_NEAR(f.bounds("home-scroll")->left(), 232, 0.5);
    f.click("nav-home");
    EXPECT_FALSE(home_of(f.vexel()).editor_open);
    f.click("nav-help");
    EXPECT_TRUE(shortcuts_of(f.vexel()).help_open);
}

TEST(HomePage, StoredProjectsNewestFirstThenByNameAndTheirCards) {
    MainFrame f({1440, 900});
    store_project(f.store_dir, "older", "2026-03-01T10:00:00.000Z");
    store_project(f.store_dir, "a same second", "2026-03-06T11:40:00.000Z");
    store_project(f.store_dir, "B same second", "2026-03-06T11:40:00.000Z");
    store_project(f.store_dir, "just now", "2026-03-06T11:59:40.000Z");
    f.update([](app::Vexel& v) { app::reload_home_lists(v); });

    std::vector<std::string> names;
    for (const auto& p : home_of(f.vexel()).home_projects) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"just now", "B same second", "a same second", "older"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(f.probe("recent-" + std::to_string(i)));
        EXPECT_TRUE(f.probe("recent-menu-" + std::to_string(i)));
    }
    EXPECT_LT(f.bounds("recent-0")->left(), f.bounds("recent-1")->left());
    EXPECT_NEAR(f.bounds("recent-0")->size.width, 150, 0.5);
    EXPECT_TRUE(f.shows("Just now"));
    EXPECT_TRUE(f.shows("20 min ago"));
    EXPECT_FALSE(f.shows("Projects you make will show up here. They save as you go."));

    // The menu button opens the project menu without opening the project; the card opens it.
    f.click("recent-menu-1");
    ASSERT_TRUE(home_of(f.vexel()).project_menu);
    EXPECT_EQ(home_of(f.vexel()).project_menu->id, home_of(f.vexel()).home_projects[1].id);
    EXPECT_FALSE(home_of(f.vexel()).editor_open);
    f.kit.t.click({1400, 880});  // closes the menu
    f.click("recent-3");
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_EQ(project_of(f.vexel()).name, "older");
}

TEST(HomePage, TheDropAreaKeepsItsHeightWhenRecentProjectsFollow) {
    // In a 1280 × 720 window the recent cards overflow the column; it used to shrink the drop area to
    // 16 px, its border through its words.
    MainFrame f({1280, 720});
    for (int i = 0; i < 12; ++i) store_project(f.store_dir, "project " + std::to_string(i), "2026-03-01T10:00:00.000Z");
    f.update([](app::Vexel& v) { app::reload_home_lists(v); });
    ASSERT_TRUE(f.probe("recent-11"));
    const auto drop = *f.bounds("home-drop-area");
    EXPECT_FLOAT_EQ(drop.size.height, 64);
    EXPECT_LE(drop.top() + drop.size.height, f.bounds("recent-0")->top());
}

TEST(HomePage, CardLengthBadge) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "00:00"}, Case{75.4, "01:15"}, Case{6000, "100:00"}, Case{-3, "00:00"}})
        EXPECT_EQ(app::card_length_text(c.seconds), c.text) << c.seconds;
}

TEST(HomePage, RecentlyDeletedUnfoldsAndBringsBack) {
    MainFrame f({1440, 900});
    for (const char* name : {"x", "y", "z"}) store_project(f.store_dir, name, "2026-03-01T10:00:00.000Z");
    f.update([](app::Vexel& v) {
        for (const auto& p : app::project_store_list(store_of(v)))
            ASSERT_TRUE(app::project_store_trash(store_of(v), p.id));
        app::reload_home_lists(v);
    });
    EXPECT_TRUE(f.shows("▸ Recently deleted (3)"));
    EXPECT_FALSE(f.probe("restore-0"));
    f.click("recently-deleted");
    EXPECT_TRUE(f.shows("▾ Recently deleted (3)"));
    for (const char* id : {"restore-0", "restore-1", "restore-2"}) EXPECT_TRUE(f.probe(id)) << id;
    f.click("restore-1");
    EXPECT_EQ(status_of(f.vexel()).text, "Brought back.");
    EXPECT_EQ(home_of(f.vexel()).home_projects.size(), 1u);
    EXPECT_TRUE(f.shows("▾ Recently deleted (2)"));
}

TEST(HomePage, ProjectMenuDuplicatesAndDeletesAfterAsking) {
    MainFrame f({1440, 900});
    store_project(f.store_dir, "Trip", "2026-03-01T10:00:00.000Z");
    f.update([](app::Vexel& v) { app::reload_home_lists(v); });
    f.click("recent-menu-0");
    f.click("project-duplicate");
    EXPECT_EQ(status_of(f.vexel()).text, "Made a copy: “Trip copy”.");
    ASSERT_EQ(home_of(f.vexel()).home_projects.size(), 2u);
    EXPECT_FALSE(f.probe("project-menu-scrim"));

    f.click("recent-menu-0");
    f.kit.t.click({1400, 880});  // beside the menu: it closes, nothing else happens
    EXPECT_FALSE(home_of(f.vexel()).project_menu);
    EXPECT_FALSE(home_of(f.vexel()).editor_open);

    f.click("recent-menu-1");
    f.click("project-delete");
    EXPECT_TRUE(f.shows("Delete “" + home_of(f.vexel()).home_projects[1].name + "”?"));
    f.click("delete-cancel");
    EXPECT_FALSE(home_of(f.vexel()).pending_delete);
    EXPECT_EQ(home_of(f.vexel()).home_projects.size(), 2u);
    f.click("recent-menu-1");
    f.click("project-delete");
    f.click("delete-confirm");
    EXPECT_EQ(home_of(f.vexel()).home_projects.size(), 1u);
    EXPECT_TRUE(f.shows("▸ Recently deleted (1)"));
}

TEST(HomePage, OnlyTheNewestReloadIsShown) {
    MainFrame f({1440, 900});
    store_project(f.store_dir, "first", "2026-03-01T10:00:00.000Z");
    // Two reloads in flight: the store changes between them, and the older one finishes last.
    vexeltest::update_view(f.kit.t.app(), f.view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
        services_of(v).app = nullptr;  // lists at once, as an older reload that already read the store
        app::reload_home_lists(v);
        services_of(v).app = &f.kit.t.app();
    });
    store_project(f.store_dir, "second", "2026-03-02T10:00:00.000Z");
    f.update([](app::Vexel& v) {
        app::reload_home_lists(v);  // generation 2, in the background
        home_of(v).home_projects.clear();
        ++home_of(v).list_generation;  // a newer reload has started since
    });
    EXPECT_TRUE(home_of(f.vexel()).home_projects.empty());  // the older result was dropped
    f.update([](app::Vexel& v) { app::reload_home_lists(v); });
    EXPECT_EQ(home_of(f.vexel()).home_projects.size(), 2u);
}

// Cards get the picture of their project's first file: asked once per file and moment, never for a
// file that cannot be read, and a picture that arrives after its project left the list is not kept.
TEST(HomePage, CardPicturesComeFromReadableFilesOnce) {
    MainFrame f({1440, 900});
    const std::string video = testsupport::video_file({.seconds = 2.0}).string();
    const auto card = [](std::string id, std::optional<std::string> file) {
        core::ProjectSummary s;
        s.id = std::move(id);
        s.name = s.id;
        if (file) s.thumbnail = std::pair{*file, 0.5};
        return s;
    };
    f.update([&](app::Vexel& v) {
        home_of(v).home_projects = {card("real", video), card("gone", "/nowhere/missing.mp4"),
                                    card("blank", std::nullopt)};
        app::request_home_pictures(v);
    });
    ASSERT_TRUE(
        kittest::pump_until(f.kit.t, [&] { return home_of(f.vexel()).thumbnail_cache.contains("project:real"); }));
    EXPECT_EQ(home_of(f.vexel()).thumbnail_cache.size(), 1u);
    EXPECT_EQ(home_of(f.vexel()).thumbnail_sources.size(), 1u);  // the missing file and the blank project asked nothing
    EXPECT_TRUE(f.window().bounds_of("recent-menu-0"));

    // A cached picture of the same file is not asked again; a project gone from the list keeps none.
    f.update([&](app::Vexel& v) {
        home_of(v).thumbnail_sources.clear();
        home_of(v).thumbnail_sources.insert_or_assign("project:real", std::pair{video, 0.5});
        home_of(v).home_projects.push_back(card("later", video));
        app::request_home_pictures(v);
        home_of(v).home_projects.pop_back();
    });
    ASSERT_EQ(home_of(f.vexel()).thumbnail_sources.size(), 2u);
    f.update([&](app::Vexel& v) {
        home_of(v).home_projects.push_back(card("other", video));
        app::request_home_pictures(v);
    });
    ASSERT_TRUE(
        kittest::pump_until(f.kit.t, [&] { return home_of(f.vexel()).thumbnail_cache.contains("project:other"); }));
    EXPECT_FALSE(home_of(f.vexel()).thumbnail_cache.contains("project:later"));
}

TEST(HomePage, GoingHomeReloadsOnceAndFilesDroppedOnHomeStartAProject) {
    MainFrame f({1440, 900}, /*editor=*/true);
    EXPECT_TRUE(f.probe("top-bar"));
    f.update([](app::Vexel& v) {
        interactive_of(v) = true;
        ++project_revision_of(v);
    });
    f.click("back");
    EXPECT_FALSE(home_of(f.vexel()).editor_open);
    EXPECT_FALSE(home_of(f.vexel()).lists_stale);
    EXPECT_EQ(home_of(f.vexel()).list_generation, 1u);
    ASSERT_EQ(home_of(f.vexel()).home_projects.size(), 1u);  // the project just left, written on the way

    f.kit.t.drop_files({700, 500}, {"/media/one.mp4", "/media/two.png"});
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_TRUE(project_of(f.vexel()).extra.contains("formatUndecided"));
    // Both went through the import, which could open neither.
    EXPECT_EQ(imports_of(f.vexel()).pending_imports, 0u);
    EXPECT_EQ(status_of(f.vexel()).text, "Couldn't open 2 files. They may not be videos, photos or audio.");
}

// ----- the format chooser -----

TEST(FormatChooser, CardsInOrderAndEveryWayOut) {
    MainFrame f({1440, 900});
    EXPECT_FALSE(f.probe("format-chooser"));
    f.click("start-blank");
    ASSERT_TRUE(f.probe("format-chooser"));
    const std::vector<std::string> order{"fmt-youtube", "fmt-shorts", "fmt-square", "fmt-portrait", "fmt-same"};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(f.bounds(order[i - 1])->left(), f.bounds(order[i])->left()) << order[i];
    EXPECT_NEAR(f.bounds("fmt-youtube")->size.width, 180, 0.5);

    // Inside the card's padding: stays; on the dimmed area: closes.
    const auto card = *f.bounds("format-chooser-card");
    f.kit.t.click({card.left() + 6, card.top() + 6});
    EXPECT_TRUE(frame_of(f.vexel()).format_chooser_open);
    f.kit.t.click({5, 5});
    EXPECT_FALSE(frame_of(f.vexel()).format_chooser_open);
    EXPECT_FALSE(home_of(f.vexel()).editor_open);

    f.click("start-blank");
    f.click("fmt-cancel");
    EXPECT_FALSE(frame_of(f.vexel()).format_chooser_open);

    f.click("start-blank");
    EXPECT_TRUE(f.dispatch(vexel::Dismiss{}));  // Escape closes it too
    EXPECT_FALSE(frame_of(f.vexel()).format_chooser_open);

    f.click("start-blank");
    f.click("fmt-later");
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_TRUE(project_of(f.vexel()).extra.contains("formatUndecided"));
    EXPECT_FALSE(f.probe("format-chooser"));
}

TEST(FormatChooser, EachChoiceStartsItsProject) {
    struct Case {
        const char* card;
        core::FrameFormat format;
        bool undecided;
    };
    const Case cases[] = {{"fmt-youtube", core::FrameFormat::Landscape, false},
                          {"fmt-shorts", core::FrameFormat::Portrait, false},
                          {"fmt-square", core::FrameFormat::Square, false},
                          {"fmt-portrait", core::FrameFormat::Feed, false},
                          {"fmt-same", core::FrameFormat::Portrait, true}};
    for (const Case& c : cases) {
        MainFrame f({1440, 900});
        f.click("start-blank");
        f.click(c.card);
        EXPECT_TRUE(home_of(f.vexel()).editor_open) << c.card;
        EXPECT_FALSE(frame_of(f.vexel()).format_chooser_open) << c.card;
        EXPECT_EQ(project_of(f.vexel()).settings.aspect, c.format) << c.card;
        EXPECT_EQ(project_of(f.vexel()).extra.contains("formatSameAsVideo"), c.undecided) << c.card;
    }
}

TEST(FormatChooser, NarrowWindowWrapsTheCards) {
    MainFrame f({700, 900});
    f.click("start-blank");
    const auto card = *f.bounds("format-chooser-card");
    EXPECT_LE(card.size.width, 0.96f * 700 + 0.5f);
    EXPECT_GT(f.bounds("fmt-same")->top(), f.bounds("fmt-youtube")->top());
}

TEST(StartKinds, FormatTravelsInTheKind) {
    for (core::FrameFormat fmt : {core::FrameFormat::Portrait, core::FrameFormat::Square, core::FrameFormat::Feed,
                                  core::FrameFormat::Landscape, core::FrameFormat::Custom(1440, 1080)}) {
        const std::uint64_t kind = app::start_kind_with_format(app::start_kind::format, fmt);
        EXPECT_EQ(kind & 0xffff, app::start_kind::format);
        EXPECT_EQ(app::start_kind_format(kind), fmt) << fmt.label();
    }
}

// A file window that answers every open with one chosen file.
struct PickOne final : app::FileWindows {
    fs::path answer = "/media/clip.mp4";
    std::vector<platform::OpenPathsOptions> asked;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        return gui::one_shot<platform::PathAnswer>().second;
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions o) override {
        asked.push_back(o);
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        tx.send(std::vector<fs::path>{answer});
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
};

TEST(StartKinds, QuickTileAsksForFilesToAdd) {
    auto windows = std::make_shared<PickOne>();
    MainFrame f({1440, 900}, false, project_with_media(), windows);
    f.click("quick-1");
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_EQ(project_of(f.vexel()).settings.aspect, core::FrameFormat::Landscape);
    ASSERT_EQ(windows->asked.size(), 1u);
    EXPECT_EQ(windows->asked[0].prompt, "Add");
    EXPECT_TRUE(windows->asked[0].multiple);
    EXPECT_EQ(status_of(f.vexel()).text, "Couldn't open clip.mp4. It may not be a video, photo or audio file.");
}

// A file window the person closes without choosing.
struct CancelEvery final : app::FileWindows {
    std::vector<platform::OpenPathsOptions> asked;
    gui::OneShot<platform::PathAnswer> ask_new_path(platform::NewPathOptions) override {
        return gui::one_shot<platform::PathAnswer>().second;
    }
    gui::OneShot<platform::PathsAnswer> ask_paths(platform::OpenPathsOptions o) override {
        asked.push_back(std::move(o));
        auto [tx, rx] = gui::one_shot<platform::PathsAnswer>();
        tx.send(std::optional<std::vector<fs::path>>{});
        return std::move(rx);
    }
    std::optional<std::string> reveal(const fs::path&) override { return std::nullopt; }
};

// The starts that pick a video first make nothing until one is picked: a cancel stays on Home. Each
// file window is named for its start: a Short takes one or more videos, the best moments one.
TEST(StartKinds, ACancelledVideoChoiceLeavesHomeWithNothingMade) {
    struct Start {
        const char* id;
        const char* prompt;
        bool multiple;
    };
    for (const Start start :
         {Start{"start-short", "Make my Short", true}, Start{"start-moments", "Find the best moments", false},
          Start{"home-drop-area", "Make my Short", true}}) {
        SCOPED_TRACE(start.id);
        auto windows = std::make_shared<CancelEvery>();
        MainFrame f({1440, 900}, false, project_with_media(), windows);
        const std::string before = project_of(f.vexel()).id;
        const std::size_t stored = app::project_store_list(store_of(f.vexel())).size();
        f.click(start.id);
        ASSERT_EQ(windows->asked.size(), 1u);
        EXPECT_EQ(windows->asked[0].prompt, start.prompt);
        EXPECT_EQ(windows->asked[0].multiple, start.multiple);
        EXPECT_FALSE(home_of(f.vexel()).editor_open);
        EXPECT_EQ(project_of(f.vexel()).id, before);
        EXPECT_EQ(app::project_store_list(store_of(f.vexel())).size(), stored);
    }
    // A picked video opens the new project in the editor and imports it.
    auto windows = std::make_shared<PickOne>();
    MainFrame f({1440, 900}, false, project_with_media(), windows);
    f.click("start-short");
    ASSERT_EQ(windows->asked.size(), 1u);
    EXPECT_EQ(windows->asked[0].prompt, "Make my Short");
    EXPECT_TRUE(home_of(f.vexel()).editor_open);
    EXPECT_EQ(project_of(f.vexel()).name, "Untitled");
}

// "?" opens the help overlay on Home as in the editor.
TEST(StartKinds, QuestionMarkOpensTheHelpOnHome) {
    for (const bool editor : {false, true}) {
        MainFrame f({1440, 900}, editor);
        app::register_key_bindings(f.kit.t.app(), app::keymap());
        EXPECT_FALSE(app::overlay_holds_keys(f.vexel())) << "nothing stands over the window yet";
        ASSERT_TRUE(gui::simulate_keystrokes(f.kit.t, "shift-/").has_value());
        EXPECT_TRUE(shortcuts_of(f.vexel()).help_open) << (editor ? "editor" : "Home");
    }
}

// ----- the status notice -----

TEST(StatusNotice, UnderEveryDialogAndGoneAfterSevenSeconds) {
    MainFrame f({1440, 900});
    f.click("start-blank");
    f.update([](app::Vexel& v) { app::set_status(v, "Hello there"); });
    ASSERT_TRUE(f.probe("notice"));
    // On Home it stands at the foot of the column of links, where it hides no card or button.
    const auto b = app::qa_probe_snapshot().at("notice").full;
    EXPECT_NEAR(b.top() + b.size.height, 900 - 16, 1.0);  // the probe lies inside the 1 px border
    EXPECT_GE(b.left(), 0.0f);
    EXPECT_LE(b.left() + b.size.width, app::home_nav_width);

    f.wait(6999ms);
    EXPECT_TRUE(f.probe("notice"));
    f.wait(1ms);
    EXPECT_FALSE(f.probe("notice"));

    // The chooser stands over the notice: a click where the notice's close button lies is the chooser's
    // (its scrim closes it) and the status stays.
    f.update([](app::Vexel& v) { app::set_status(v, "Again"); });
    ASSERT_TRUE(frame_of(f.vexel()).format_chooser_open);
    f.click("notice-close");
    EXPECT_EQ(status_of(f.vexel()).text, "Again") << "the notice took a click over the chooser";
    EXPECT_FALSE(frame_of(f.vexel()).format_chooser_open);
    f.click("notice-close");
    EXPECT_TRUE(status_of(f.vexel()).text.empty());
}

TEST(StatusNotice, PlaceAndWidthFollowTheTimelineAndThePanel) {
    MainFrame f({1000, 1200}, /*editor=*/true);
    struct Case {
        float timeline;
        app::EditorMode mode;
        bool selected;
        float lift;
        float max_width;
    };
    const Case cases[] = {{0, app::EditorMode::Simple, false, 24, 800},
                          {200, app::EditorMode::Advanced, false, 212, 800},
                          {200, app::EditorMode::Simple, true, 252, 560}};
    for (const Case& c : cases) {
        // Read before the next render, which sets the timeline's height again.
        float lift = 0, max_width = 0;
        f.update([&](app::Vexel& v) {
            frame_of(v).timeline_panel_height = c.timeline;
            panels_of(v).mode = c.mode;
            selection_of(v).selected_clip = c.selected ? std::optional<std::string>("c1") : std::nullopt;
            lift = app::status_notice_lift(v);
            max_width = app::status_notice_max_width(v);
        });
        EXPECT_FLOAT_EQ(lift, c.lift);
        EXPECT_FLOAT_EQ(max_width, c.max_width);
    }
}

TEST(StatusNotice, CloseAndChangeFormat) {
    MainFrame f({1440, 900}, /*editor=*/true);
    f.update([](app::Vexel& v) { app::set_status(v, std::string(400, 'w') + " long"); });
    EXPECT_LE(f.bounds("notice-close")->left() + 34, 1440 * 0.9f);  // the text wraps; the close button stays in
    f.click("notice-close");
    EXPECT_TRUE(status_of(f.vexel()).text.empty());
    EXPECT_FALSE(status_of(f.vexel()).task);

    f.update([](app::Vexel& v) {
        app::set_status(v, "Project set to 16:9 to match your video.");
        status_of(v).offers_format = true;
    });
    f.click("notice-change-format");
    EXPECT_TRUE(status_of(f.vexel()).text.empty());
    EXPECT_TRUE(frame_of(f.vexel()).format_menu_open);
}

}  // namespace
}  // namespace main_frame_test

namespace main_frame_test {
namespace {

// The media item menu's file line opens the file window and points the asset at the chosen file, with
// the other missing files found beside it, as one undo step; a chosen file that is gone changes nothing.
TEST(MediaMenu, PointingToAnotherFileRelinksInOneStep) {
    shell_test::TempDir media;
    core::Project p = core::new_project("Moved");
    for (const char* id : {"a", "b"}) {
        core::Asset a;
        a.id = id;
        a.name = std::string(id) + ".mp4";
        a.src = (media.path / "old" / a.name).string();
        a.kind = core::AssetKind::Video;
        p.assets.emplace(a.id, a);
    }
    fs::create_directories(media.path / "new");
    // Real videos: a file the import's reading can't read is marked and told apart.
    for (const char* name : {"a.mp4", "b.mp4"})
        fs::copy_file(testsupport::video_file({.seconds = 1.0}), media.path / "new" / name);
    auto windows = std::make_shared<PickOne>();
    windows->answer = media.path / "new" / "a.mp4";
    MainFrame f({1440, 900}, true, p, windows);
    f.update([](app::Vexel& v) {
        interactive_of(v) = true;
        app::run_asset_command(v, {app::menu_action::AssetCommand::Kind::PointToFile, "a", 0});
    });
    ASSERT_EQ(windows->asked.size(), 1u);
    EXPECT_FALSE(windows->asked[0].multiple);
    EXPECT_EQ(project_of(f.vexel()).assets.at("a").src, (media.path / "new" / "a.mp4").string());
    EXPECT_EQ(project_of(f.vexel()).assets.at("b").src, (media.path / "new" / "b.mp4").string());
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
    EXPECT_EQ(status_of(f.vexel()).text, "Found 2 files. Everything in this project is back.");

    windows->answer = media.path / "new" / "gone.mp4";
    f.update([](app::Vexel& v) {
        app::run_asset_command(v, {app::menu_action::AssetCommand::Kind::PointToFile, "a", 0});
    });
    EXPECT_EQ(status_of(f.vexel()).text, app::relink_chosen_missing_text);
    EXPECT_EQ(history_of(f.vexel()).undo.size(), 1u);
}

}  // namespace
}  // namespace main_frame_test

namespace main_frame_test {
namespace {

// The welcome sheet: Next through the pages, a press on the card keeps it, and every way out (Escape,
// the dimmed area, the start buttons) closes it and writes the marker that keeps it from coming back.
TEST(WelcomeSheet, PagesAndEveryWayOutMarkItSeen) {
    MainFrame f({1440, 900});
    const fs::path marker = app::welcome_marker_path(f.store_dir);
    f.update([](app::Vexel& v) { tour_of(v).welcome_step = 0; });
    EXPECT_TRUE(f.shows("Welcome to Korvane"));
    f.click("welcome-next");
    EXPECT_TRUE(f.shows("Your work stays on this computer"));
    f.click("welcome-next");
    EXPECT_TRUE(f.shows("Where to start"));
    for (const char* id : {"welcome-skip", "welcome-templates", "welcome-moments", "welcome-short"})
        EXPECT_TRUE(f.bounds(id)) << id;
    EXPECT_FALSE(f.bounds("welcome-next"));

    const gui::Bounds card = *f.bounds("welcome");
    f.kit.t.click({card.origin.x + 4, card.origin.y + 4});
    EXPECT_TRUE(tour_of(f.vexel()).welcome_step);
    EXPECT_FALSE(fs::exists(marker));
    f.dispatch(vexel::Dismiss{});  // Escape
    EXPECT_FALSE(tour_of(f.vexel()).welcome_step);
    EXPECT_EQ(shell_test::read_text(marker), "seen");

    // The dimmed area closes it; Templates closes it and opens the gallery.
    fs::remove(marker);
    f.update([](app::Vexel& v) { tour_of(v).welcome_step = 0; });
    f.kit.t.click({6, 890});
    EXPECT_FALSE(tour_of(f.vexel()).welcome_step);
    EXPECT_TRUE(fs::exists(marker));
    f.update([](app::Vexel& v) { tour_of(v).welcome_step = 2; });
    f.click("welcome-templates");
    EXPECT_FALSE(tour_of(f.vexel()).welcome_step);
    EXPECT_TRUE(templates_of(f.vexel()).gallery_open);
}

// The last page's four buttons keep one row, each on one line, at every window size.
TEST(WelcomeSheet, TheLastPageKeepsItsButtonsInOneRow) {
    for (const gui::Size size : {gui::Size{1280, 720}, gui::Size{1440, 900}, gui::Size{1920, 1080}}) {
        MainFrame f(size);
        f.update([](app::Vexel& v) { tour_of(v).welcome_step = 2; });
        const auto skip = f.bounds("welcome-skip");
        ASSERT_TRUE(skip);
        for (const char* id : {"welcome-skip", "welcome-templates", "welcome-moments", "welcome-short"}) {
            const auto b = f.bounds(id);
            ASSERT_TRUE(b) << id;
            EXPECT_NEAR(b->origin.y, skip->origin.y, 0.5) << id << " at " << size.width;
            EXPECT_NEAR(b->size.height, skip->size.height, 0.5) << id << " at " << size.width;
        }
    }
}

class SizedEngine final : public app::PreviewCopyEngine {
public:
    fs::path folder() const override { return folder_; }
    std::expected<void, std::string> set_folder(const fs::path& f) override {
        folder_ = f;
        return {};
    }
    void set_limit(std::uint64_t) override {}
    void stop_queue() override {}
    bool release_preview_files(std::chrono::milliseconds) override { return true; }
    std::pair<std::uint64_t, std::uint64_t> clear_all() override { return {0, 0}; }
    void prune_queue() override {}
    std::uint64_t jobs_in_progress() const override { return 0; }
    std::uint64_t measure(const fs::path&) const override { return bytes; }
    void request(const fs::path&, bool) override {}
    void forget_source(const fs::path&) override {}
    fs::path folder_ = "/cache/Preview copies";
    std::uint64_t bytes = 1'048'576'000;  // 1000 MB
};

// The settings dialog shows the storage page: sizes, one chosen limit, the folder line, and it closes
// by Done or the dimmed area but not by a press on the card; "Move" opens nothing without windows.
TEST(SettingsDialog, StorageRowsChipsFolderAndClosing) {
    auto windows = std::make_shared<PickOne>();
    MainFrame f({1440, 900}, true, project_with_media(), windows);
    f.update([&](app::Vexel& v) {
        storage_of(v).page.engine = std::make_shared<SizedEngine>();
        storage_of(v).page.data_folder = f.dir.path;
        app::open_storage_settings(v);
    });
    EXPECT_TRUE(f.shows("Preview copies: 1.0 GB"));
    EXPECT_TRUE(f.shows("Voice clean-up: 0 MB"));
    EXPECT_TRUE(f.shows("Kept in the usual folder on this computer"));
    EXPECT_FALSE(f.bounds("storage-usual"));
    f.click("storage-limit-20");
    EXPECT_EQ(storage_of(f.vexel()).page.settings.limit_gb, 20u);
    f.update([](app::Vexel& v) { interactive_of(v) = false; });
    f.click("storage-move");  // without the system's windows: nothing opens
    EXPECT_TRUE(windows->asked.empty());

    f.update([](app::Vexel& v) { storage_of(v).page.settings.custom_folder = fs::path("/media/disk"); });
    EXPECT_TRUE(f.shows("Kept in /media/disk"));
    f.click("storage-usual");
    EXPECT_FALSE(storage_of(f.vexel()).page.settings.custom_folder);
    EXPECT_TRUE(f.bounds("storage-message"));

    const gui::Bounds card = *f.bounds("settings-window");
    f.kit.t.click({card.origin.x + 4, card.origin.y + 4});
    EXPECT_TRUE(storage_of(f.vexel()).page.settings.shown);
    f.kit.t.click({6, 890});
    EXPECT_FALSE(storage_of(f.vexel()).page.settings.shown);
    f.update([](app::Vexel& v) { app::open_storage_settings(v); });
    f.click("settings-close");
    EXPECT_FALSE(storage_of(f.vexel()).page.settings.shown);

    // Without the copy engine (no copies are made) the page still opens and keeps its choices; a folder
    // that cannot be written is refused and the old one kept.
    f.update([&](app::Vexel& v) {
        storage_of(v).page.engine = nullptr;
        storage_of(v).page.settings.shared = std::make_shared<media::StorageSettings>(f.dir.path / "copies");
        app::open_storage_settings(v);
        app::set_preview_folder(storage_of(v).page, fs::path("/proc/no-such-place"));
    });
    EXPECT_TRUE(f.shows("Preview copies: 0 MB"));
    EXPECT_FALSE(storage_of(f.vexel()).page.settings.custom_folder);
    EXPECT_EQ(storage_of(f.vexel()).page.settings.status,
              "Couldn't use that folder (it cannot be written to). Nothing was moved.");
    f.click("storage-limit-2");
    EXPECT_EQ(storage_of(f.vexel()).page.settings.shared->size_limit.load(), 2 * media::kGiB);
    EXPECT_NE(shell_test::read_text(f.dir.path / "storage.json").find("\"previewLimitGb\":2"), std::string::npos);
}

}  // namespace
}  // namespace main_frame_test
