// Escape in the main window drawn by its real render: each press closes the one thing drawn in front
// (menus, dialogs, cards, boxes, whatever the frame paints last), never one behind it; a window that
// cannot close now (its job runs) takes the key and closes nothing in its place; with nothing drawn
// over the window the editor's own states go one at a time, the selection last.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/storage_settings.hpp"
#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/clips/clip_menu.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/shortcuts/shortcuts_state.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/workspace/tool_gate.hpp"
#include "app/vexel/export/export_state.hpp"
#include "app/vexel/help/feedback_form.hpp"
#include "app/vexel/help/help_state.hpp"
#include "app/vexel/inspector/inspector_state.hpp"
#include "app/vexel/look/paste_look.hpp"
#include "app/vexel/podcast/podcast_state.hpp"
#include "app/vexel/posts/posts_state.hpp"
#include "app/vexel/project/storage.hpp"
#include "app/vexel/recording/screen_recording_state.hpp"
#include "app/vexel/shortcuts/actions.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/templates/templates_state.hpp"
#include "app/vexel/workspace/menu_bar_state.hpp"
#include "app/vexel/workspace/workspace_state.hpp"
#include "app/vexel/writer/download_question.hpp"
#include "app/shell/settings_files.hpp"
#include "app/vexel/project/save_state.hpp"
#include "core/project.hpp"
#include "gui/escape_layers.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/selection_state.hpp"

namespace escape_layers_test {
namespace {

using frame_test::MainFrame;

// A layer is judged two ways: by the state flag that open sets and shown reads, and by the element
// the frame paints. The two can differ, because a layer may be open in the state while another one
// keeps it from being drawn.
struct Layer {
    const char* what;
    const char* element;  // the id of an element the layer draws
    // Writes the state directly instead of clicking through the interface, so layers that a user
    // could hardly have open together can still be stacked.
    std::function<void(app::Vexel&)> open;
    // Reads the state only, so it stays true for a layer that is open but not drawn. Whether it is
    // drawn comes from painted_at.
    std::function<bool(const app::Vexel&)> shown;
    bool home = true;    // drawn over Home
    bool editor = true;  // drawn over the editor
};

// Everything that can stand over the window at once.
const std::vector<Layer>& layers() {
    // Built once and kept for the whole run, which lets close_in_front_one_by_one hold plain
    // pointers to the entries. The two trailing booleans of an entry are home and editor. An entry
    // without them counts in both places, which gives 16 layers over Home and 18 over the editor.
    static const std::vector<Layer> all{
        {"menu", "menu-list", [](app::Vexel& x) { menus_of(x).open_menu = 0; },
         [](const app::Vexel& x) { return menus_of(x).open_menu.has_value(); }},
        {"welcome", "welcome", [](app::Vexel& x) { tour_of(x).welcome_step = 0; },
         [](const app::Vexel& x) { return tour_of(x).welcome_step.has_value(); }},
        {"format chooser", "format-chooser-card", [](app::Vexel& x) { frame_of(x).format_chooser_open = true; },
         [](const app::Vexel& x) { return frame_of(x).format_chooser_open; }, true, false},
        {"tour", "tour-card", [](app::Vexel& x) { tour_of(x).tour_step = 1; },
         [](const app::Vexel& x) { return tour_of(x).tour_step.has_value(); }, false, true},
        {"rating", "rate-window", [](app::Vexel& x) { help_of(x).rating = app::RatingDialog{}; },
         [](const app::Vexel& x) { return help_of(x).rating.has_value(); }},
        {"podcast", "podcast-window", [](app::Vexel& x) { podcast_of(x).setup = app::PodcastSetup{}; },
         [](const app::Vexel& x) { return podcast_of(x).setup.has_value(); }},
        {"settings", "settings-window", [](app::Vexel& x) { storage_of(x).page.settings.shown = true; },
         [](const app::Vexel& x) { return storage_of(x).page.settings.shown; }},
        {"recording", "screen-setup-box", [](app::Vexel& x) { screen_rec_of(x).pending = core::RecordWith{}; },
         [](const app::Vexel& x) { return screen_rec_of(x).pending.has_value(); }},
        {"content library", "content-window", [](app::Vexel& x) { templates_of(x).catalog_panel_open = true; },
         [](const app::Vexel& x) { return templates_of(x).catalog_panel_open; }},
        {"context menu", "context-menu",
         [](app::Vexel& x) { timeline_of(x).context_menu = std::make_shared<const app::ContextMenu>(); },
         [](const app::Vexel& x) { return timeline_of(x).context_menu != nullptr; }, false, true},
        {"moments", "moments-window", [](app::Vexel& x) { moments_of(x).window_open = true; },
         [](const app::Vexel& x) { return moments_of(x).window_open; }},
        {"templates", "template-scrim",
         [](app::Vexel& x) {
             // Both fields are set and shown is true while either remains, so the one press meant
             // for this layer has to clear the two together. Clearing just the category would
             // leave it counted as open and fail the round.
             templates_of(x).gallery_open = true;
             templates_of(x).category = "Intro";
         },
         [](const app::Vexel& x) { return templates_of(x).gallery_open || templates_of(x).category; }, true, false},
        {"brand kit", "brand-window", [](app::Vexel& x) { frame_of(x).brand_kit_open = true; },
         [](const app::Vexel& x) { return frame_of(x).brand_kit_open; }},
        {"export done", "export-scrim",
         [](app::Vexel& x) {
             // The panel has to exist before its screen can be assigned. The finished screen is
             // used because it closes on Escape; a running export keeps its window and has its own
             // test below.
             exporting_of(x).panel.emplace();
             exporting_of(x).panel->screen = app::ExportDone{};
         },
         [](const app::Vexel& x) { return exporting_of(x).panel.has_value(); }, false, true},
        {"help", "shortcuts-window", [](app::Vexel& x) { shortcuts_of(x).help_open = true; },
         [](const app::Vexel& x) { return shortcuts_of(x).help_open; }},
        {"posts", "posts-window", [](app::Vexel& x) { posts_of(x).panel_open = true; },
         [](const app::Vexel& x) { return posts_of(x).panel_open; }, false, true},
        {"download question", "download-ask",
         [](app::Vexel& x) {
             writing_of(x).pending_download =
                 app::PendingDownload{"speech model", 574, std::nullopt, app::DownloadAction::StartTranscript};
         },
         [](const app::Vexel& x) { return writing_of(x).pending_download.has_value(); }},
        {"paste look", "paste-look-scrim", [](app::Vexel& x) { clip_commands_of(x).paste_look_open = true; },
         [](const app::Vexel& x) { return clip_commands_of(x).paste_look_open; }, false, true},
        {"format menu", "format-menu", [](app::Vexel& x) { frame_of(x).format_menu_open = true; },
         [](const app::Vexel& x) { return frame_of(x).format_menu_open; }, false, true},
        {"project menu", "project-menu-scrim",
         [](app::Vexel& x) {
             home_of(x).project_menu = app::ProjectMenu{"p", 200, 200};
         },
         [](const app::Vexel& x) { return home_of(x).project_menu.has_value(); }, true, false},
        {"delete question", "delete-project-scrim", [](app::Vexel& x) { home_of(x).pending_delete = "p"; },
         [](const app::Vexel& x) { return home_of(x).pending_delete.has_value(); }, true, false},
        {"quit question", "quit-prompt-scrim", [](app::Vexel& x) { save_of(x).quit_prompt = true; },
         [](const app::Vexel& x) { return save_of(x).quit_prompt; }},
    };
    return all;
}

// Depth-first search that tests a node before its children, so the outermost and earliest match
// wins if an id occurs twice. Returns null when nothing matches. The pointer leads into the
// frame's own tree and must not be kept across an update or a key press.
const gui::ElementNode* find_element(const gui::ElementNode& n, std::string_view id) {
    // Elements without an id are common, so the id is checked before its text is read.
    if (n.id && n.id->text() == id) return &n;
    for (const auto& c : n.children)
        if (const gui::ElementNode* found = find_element(*c, id)) return found;
    return nullptr;
}

// Where the frame painted the layer's element: later is in front. None when it is not drawn.
std::optional<std::uint32_t> painted_at(MainFrame& f, const Layer& l) {
    // Looks at the window's current frame on each call, so the answer holds only until the next
    // update or dispatch.
    const gui::ElementNode* n = find_element(f.window().frame()->root(), l.element);
    if (!n) return std::nullopt;
    return n->layout.paint_order;
}

// The editor with the video clip selected.
struct EditorFrame : MainFrame {
    // Every test built on this frame starts with a selected clip, which serves as a tripwire: the
    // selection is the last thing Escape clears, so a press that slips past an open layer can show
    // up as a lost selection.
    EditorFrame() : MainFrame({1440, 900}, true, workspace_test::every_kind_project()) {
        update([](app::Vexel& v) { selection_of(v).selected_clip = "video"; });
    }
};

// Opens every layer that can stand where `f` is, all at once, then presses Escape until none is
// left: each time the one painted in front of those drawn closes, and nothing else changes (one that
// another hides stays open, undrawn, until its turn).
void close_in_front_one_by_one(MainFrame& f, bool editor) {
    std::vector<const Layer*> here;
    // Keeps the layers that can be drawn in this place. One that cannot would be open in the state
    // with no element on the screen, and no press could be expected to close it.
    for (const Layer& l : layers())
        if (editor ? l.editor : l.home) here.push_back(&l);
    // All are opened in a single update, in list order. That order says nothing about which is in
    // front; the paint order alone decides it.
    f.update([&](app::Vexel& v) {
        for (const Layer* l : here) l->open(v);
    });
    // Each press should close exactly one layer, so as many rounds as layers are enough. The bound
    // also ends the loop when a press closes nothing.
    for (std::size_t round = 0; round < here.size(); ++round) {
        std::vector<const Layer*> open;
        const Layer* front = nullptr;
        std::uint32_t front_at = 0;
        // The front is worked out afresh each round, since closing one layer can bring a hidden
        // one into the frame. With paint orders 40, not drawn and 55, all three count as open and
        // the third is the front.
        for (const Layer* l : here) {
            if (!l->shown(f.vexel())) continue;
            open.push_back(l);
            const std::optional<std::uint32_t> at = painted_at(f, *l);
            // The test for a missing front lets the first drawn layer qualify even at paint order
            // 0, which would not be greater than the starting value.
            if (at && (!front || *at > front_at)) {
                front = l;
                front_at = *at;
            }
        }
        if (open.empty()) break;
        // Layers still open with none of them drawn would leave nothing to expect of the next
        // press. A failure here leaves this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(front) << open.front()->what << " and the others open are not drawn";
        SCOPED_TRACE(front->what);
        f.dispatch(vexel::Dismiss{});
        // Checks both directions at once: the front layer must now read closed, and each of the
        // others must still read open. A press that closes two layers fails here, and so does one
        // that closes the wrong one.
        for (const Layer* l : open) EXPECT_EQ(l->shown(f.vexel()), l != front) << l->what;
    }
    // Catches what the rounds cannot, such as a layer still open because an earlier press was used
    // up without closing anything.
    for (const Layer* l : here) EXPECT_FALSE(l->shown(f.vexel())) << l->what << " never closed";
}

// The frame is built without a project, so the layers marked for Home are the ones opened.
TEST(EscapeLayers, OnHomeEachEscapeClosesTheOneDrawnInFront) {
    MainFrame f({1440, 900});
    close_in_front_one_by_one(f, false);
}

TEST(EscapeLayers, InTheEditorEachEscapeClosesTheOneInFrontThenTheEditorsStatesThenTheSelection) {
    EditorFrame f;
    close_in_front_one_by_one(f, true);
    // The clip is still selected after a press for each of the layers, so none of those presses
    // reached the editor beneath.
    EXPECT_EQ(selection_of(f.vexel()).selected_clip, "video");
    // Nothing over the window: the editor's states, one Escape each, then the selection.
    f.update([](app::Vexel& v) {
        // Both states are set together with the clip still selected, so the three presses below
        // show their order: the big preview, then the gap, then the clip.
        frame_of(v).big_preview = true;
        edit_of(v).selected_gap = app::SelectedGap{"t", 1, 2};
    });
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(frame_of(f.vexel()).big_preview);
    EXPECT_TRUE(edit_of(f.vexel()).selected_gap);
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(edit_of(f.vexel()).selected_gap);
    EXPECT_EQ(selection_of(f.vexel()).selected_clip, "video");
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(selection_of(f.vexel()).selected_clip);
}

// A window whose job runs stays, and Escape closes nothing behind it in its place.
TEST(EscapeLayers, AWindowThatCannotCloseNowTakesTheKeyAndNothingBehindItCloses) {
    // Like Layer but without an element id, since the paint order is checked by hand in the loop.
    struct Busy {
        const char* what;
        std::function<void(app::Vexel&)> open;
        std::function<bool(const app::Vexel&)> shown;
    };
    const Busy busy[] = {
        {"a running export",
         [](app::Vexel& v) {
             exporting_of(v).panel.emplace();
             exporting_of(v).panel->screen = app::ExportRunning{};
         },
         [](const app::Vexel& v) { return exporting_of(v).panel.has_value(); }},
        {"the podcast window lining its cameras up",
         [](app::Vexel& v) {
             // The pending flag is what makes the difference: the same window without it is in
             // layers() and closes on one press.
             podcast_of(v).setup = app::PodcastSetup{};
             podcast_of(v).pending = true;
         },
         [](const app::Vexel& v) { return podcast_of(v).setup.has_value(); }},
    };
    for (const Busy& b : busy) {
        SCOPED_TRACE(b.what);
        // A new frame for each case, because the busy window stays open at the end and would
        // otherwise stand over the next one.
        EditorFrame f;
        f.update([&](app::Vexel& v) {
            screen_rec_of(v).pending = core::RecordWith{};  // drawn under both
            b.open(v);
        });
        // Only one of the two busy windows is open in a case and the other adds 0, so the sum is
        // the paint order of the one that is. With 120 for the podcast window and 80 for the setup
        // box, 0 + 120 > 80 holds. The layers made here carry empty functions, which is fine
        // because painted_at reads nothing but the element.
        ASSERT_GT(painted_at(f, {"", "export-scrim", {}, {}}).value_or(0) +
                      painted_at(f, {"", "podcast-window", {}, {}}).value_or(0),
                  painted_at(f, {"", "screen-setup-box", {}, {}}).value_or(0));
        f.dispatch(vexel::Dismiss{});
        // Three things must survive the press: the busy window, the recording setup behind it, and
        // the clip selection behind both.
        EXPECT_TRUE(b.shown(f.vexel()));
        EXPECT_TRUE(screen_rec_of(f.vexel()).pending);
        EXPECT_EQ(selection_of(f.vexel()).selected_clip, "video");
    }
}

// Of two things open in the editor's panels and a menu over them, the menu goes first; the panels'
// own lists fold before the selection clears.
TEST(EscapeLayers, TheEditorsOwnListsFoldAfterWhatStandsOverThemAndBeforeTheSelection) {
    EditorFrame f;
    f.update([](app::Vexel& v) {
        app::select_only(v, "video");
        app::open_tool(v, static_cast<std::uint8_t>(app::Tool::Speed));
        inspector_of(v).show_all_filters = true;
        timeline_of(v).context_menu = std::make_shared<const app::ContextMenu>();
    });
    // Stops the test before any press if the tool panel did not open, since the order checked
    // below is meant to hold with that panel on the screen.
    ASSERT_TRUE(f.probe("tool-panel"));
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(timeline_of(f.vexel()).context_menu);
    EXPECT_TRUE(inspector_of(f.vexel()).show_all_filters);
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(inspector_of(f.vexel()).show_all_filters);
    EXPECT_EQ(selection_of(f.vexel()).selected_clip, "video");
    // The third press goes straight to the selection: the open tool panel does not take a press of
    // its own.
    f.dispatch(vexel::Dismiss{});
    EXPECT_FALSE(selection_of(f.vexel()).selected_clip);
}

}  // namespace
}  // namespace escape_layers_test
