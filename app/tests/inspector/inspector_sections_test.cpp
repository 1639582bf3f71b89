// The inspector's sections in a headless window: reference pictures for a video, a picture and a
// text clip; the moving sample under a hovered direction chip, made off the UI thread and following
// the pointer from chip to chip; and the paste-look dialog's rows and buttons.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/vexel_window.hpp"
#include "app/ui/inspector/inspector.hpp"
#include "app/ui/paste_look_dialog.hpp"
#include "app/vexel/inspector/inspector.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "app/vexel/look/previews.hpp"
#include "app/vexel/look/previews_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/transition.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/clip_command_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"
#include "app/vexel/view/services.hpp"

namespace inspector_sections_test {
namespace {

using namespace opstest;
using opstest::media;

// The inspector filling a 300 px wide window, with the paste-look dialog over it when open.
class Host final : public gui::View {
public:
    explicit Host(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            app::sync_effect_scope(v);
            auto root = gui::div().relative().size_full().flex_row().child(app::render_inspector(v, *w));
            if (auto dialog = app::render_paste_look_dialog(v, services_of(v).self))
                root = std::move(root).child(std::move(*dialog));
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
};

core::JsonValue transition(core::TransitionKind kind, double length) {
    core::TransitionIn t;
    t.kind = kind;
    t.duration = length;
    return t.to_value();
}

// "video" (a Wipe in, 1 s) on v1 over "photo" (blend screen) on v2 over "under" on v3; "title" on t1.
core::Project sample() {
    core::Project p = empty_project();
    p.tracks = {track("v1"), track("v2"), track("v3"), track("t1", TrackKind::Text)};
    core::Asset video = asset("v", AssetKind::Video, 20.0, true);
    video.width = 1920;
    video.height = 1080;
    core::Asset photo = asset("p", AssetKind::Image, 0.0, false);
    photo.width = 1080;
    photo.height = 1920;
    p.assets.emplace("v", video);
    p.assets.emplace("p", photo);
    core::MediaClip v = media("video", "v1", 0.0, 4.0, "v");
    v.transition_in = transition(core::TransitionKind::Wipe, 1.0);
    put(p, v);
    core::MediaClip ph = media("photo", "v2", 0.0, 4.0, "p");
    ph.extra.insert("blend", core::JsonValue("screen"));
    put(p, ph);
    put(p, media("under", "v3", 0.0, 4.0, "v"));
    put(p, text("title", "t1", 0.0, 4.0));
    return p;
}

struct Sections : ::testing::Test, vexeltest::VexelWindow {
    void SetUp() override {
        core::Project p = sample();
        open<Host>(std::move(p), {300, 900}, [](app::Vexel& v) {
            panels_of(v).mode = app::EditorMode::Advanced;
            selection_of(v).selected_clip = "video";
            playhead_of(v) = 1.0;
        });
    }
};

TEST_F(Sections, ReferencePicturesOfAVideoAPictureAndATextClip) {
    act([](app::Vexel& v) { inspector_of(v).open_section = "Transition in"; });
    kittest::expect_reference_picture(kit.t, "inspector_video_transition");
    act([](app::Vexel& v) {
        selection_of(v).selected_clip = "photo";
        inspector_of(v).open_section = "Blend";
    });
    kittest::expect_reference_picture(kit.t, "inspector_picture_blend");
    act([](app::Vexel& v) { selection_of(v).selected_clip = "title"; });
    kittest::expect_reference_picture(kit.t, "inspector_text_position");
}

TEST_F(Sections, AHoveredDirectionShowsItsSampleMadeInTheBackground) {
    act([](app::Vexel& v) { inspector_of(v).open_section = "Transition in"; });
    // The hover only starts a job: the frames are drawn off the UI thread and arrive later.
    vexeltest::update_view(kit.t.app(), entity, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        app::hover_inspector_direction(v, static_cast<std::uint8_t>(core::TransitionKind::Wipe), 0);
        EXPECT_TRUE(previews_of(v).preview_pending.contains("Wipe-left"));
        EXPECT_TRUE(previews_of(v).preview_cache.empty());
    });
    kit.t.run_until_parked();
    ASSERT_EQ(previews_of(vexel()).preview_cache.count("Wipe-left"), 1u);
    EXPECT_EQ(previews_of(vexel()).preview_cache.at("Wipe-left").size(), 24u);
    EXPECT_TRUE(previews_of(vexel()).preview_pending.empty());
    act([](app::Vexel& v) { app::hover_inspector_direction(v, 255, 255); });

    // The pointer on a chip shows that direction's sample, and it keeps moving.
    const auto left = probe("insp-transition-left");
    const auto up = probe("insp-transition-up");
    ASSERT_TRUE(left && up);
    kit.t.mouse_move(centre(*left));
    EXPECT_TRUE(probe("insp-transition-preview"));
    EXPECT_TRUE(previews_of(vexel()).preview_ticker) << "the sample moves outside the transition tool too";
    // On to the next chip: the hover follows it and the card shows the new direction's frames.
    kit.t.mouse_move(centre(*up));
    EXPECT_EQ(previews_of(vexel()).hovered_transition.direction, 2);
    EXPECT_EQ(previews_of(vexel()).preview_cache.count("Wipe-up"), 1u);
    EXPECT_TRUE(probe("insp-transition-preview"));

    // Off the row: nothing is shown and the next tick of the loop ends it.
    kit.t.mouse_move({150, 880});
    EXPECT_FALSE(probe("insp-transition-preview"));
    kit.t.advance_clock(std::chrono::milliseconds(70));
    EXPECT_FALSE(previews_of(vexel()).preview_ticker);
}

// Every field of a clip's look that names an inspector section is shown there: the video, over two
// tracks, has a section of that title in one of its tabs.
TEST_F(Sections, EveryLookFieldsSectionIsInATab) {
    std::set<std::string> shown;
    for (const app::InspectorTab tab : {app::InspectorTab::Video, app::InspectorTab::Colour, app::InspectorTab::Speed,
                                        app::InspectorTab::Audio, app::InspectorTab::Tools}) {
        act([tab](app::Vexel& v) { inspector_of(v).tab = tab; });
        for (const auto& [name, bounds] : app::qa_probe_snapshot()) shown.insert(name);
    }
    for (const app::LookField& field : app::look_fields) {
        if (field.section.empty()) continue;
        EXPECT_TRUE(shown.contains(app::section_element_id(field.section)))
            << field.key << "'s section \"" << field.section << "\" is in no tab";
    }
}

TEST_F(Sections, PasteLookDialogRowsToggleAndApplyPastesOnce) {
    act([](app::Vexel& v) {
        core::MediaClip& src = *project_of(v).clips.at("under").get_if<core::MediaClip>();
        src.volume = 0.25;
        src.transform.x = 0.2;
        clip_commands_of(v).copied_look = project_of(v).clips.at("under");
        clip_commands_of(v).paste_look_open = true;
    });
    ASSERT_TRUE(probe("paste-look-scrim"));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(probe("paste-part-" + std::to_string(i))) << i;
    click("paste-part-1");  // framing off
    click("paste-part-3");  // sound on
    EXPECT_EQ(clip_commands_of(vexel()).paste_parts, (std::array<bool, 6>{true, false, true, true, false, false}));
    const std::size_t undo_before = history_of(vexel()).undo.size();
    click("paste-look-apply");
    EXPECT_FALSE(probe("paste-look-scrim"));
    EXPECT_EQ(history_of(vexel()).undo.size(), undo_before + 1);
    const core::MediaClip& video = media_of(project_of(vexel()), "video");
    EXPECT_EQ(video.volume, 0.25);
    EXPECT_EQ(video.transform.x, 0.5);

    // Cancel closes without a change.
    act([](app::Vexel& v) { clip_commands_of(v).paste_look_open = true; });
    click("paste-look-cancel");
    EXPECT_FALSE(clip_commands_of(vexel()).paste_look_open);
    EXPECT_EQ(history_of(vexel()).undo.size(), undo_before + 1);
}

}  // namespace
}  // namespace inspector_sections_test
