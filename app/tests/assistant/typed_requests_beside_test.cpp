// Requests typed into the Ask panel on a large magnetic project: their reading costs what they name, not
// what the project holds, and what they do lands as the same request made in the call. The requests are
// made from the reading's own tables: a phrase of every action of the example corpus, and every kind of
// clip reference in each form the rules read (the step alone, a ranged edit, a length change, a plan).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/tests/timeline_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/chat/clip_reference.hpp"
#include "core/chat/suggest.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "gui/test_app.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/view.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace typed_requests_beside_test {
namespace {

using namespace tltest;

// The names of a list of clips cost a look at each named clip and at each other clip once, however
// many are named: every cut of the main track named at once reads each record a few times.
TEST(TypedRequestsBeside, NamingManyClipsReadsEachClipAFewTimes) {
    const core::Project project = long_magnetic();
    const std::vector<std::string> main = core::track_clip_ids(project, "v1");
    ASSERT_EQ(main.size(), 5001u);
    const std::string text = app::clip_list_text(project, main);
    EXPECT_EQ(text, "\u201cclip\u201d (0-2 s), \u201cclip\u201d (2-4 s), \u201cclip\u201d (4-6 s) and 4998 more");
    EXPECT_LE(app::chat_detail::clip_list_work, 8 * (main.size() + project.clips.size()));
}

// A view with executors and the window's hook that ends what is under way before an edit; c10 (20..22 s)
// and c11 are selected and the playhead is inside c10.
struct Window {
    core::ScopedIdSeed seed{11};
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    explicit Window(const core::Project& project) {
        view = app::new_test_vexel(t.app(), project, {});
        t.open_window({.size = {1400, 1000}}, [](gui::Window&, gui::App&) {
            return guitest::fn_view([] { return gui::AnyElement(gui::div().size_full()); });
        });
        update([](app::Vexel& v) {
            edit_of(v).commit_pending_drags = app::end_what_is_under_way;
            lay_out(v);
            app::select_only(v, "c10");
            app::toggle_clip_selection(v, "c11");
            playhead_of(v) = 21.0;
        });
        t.run_until_parked();
    }
    void update(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    }
    const app::Vexel& vexel() { return vexeltest::read_view(t.app(), view); }
    // What went beside the window made on the UI thread at once, as the window's hook makes it, and what
    // that sent beside in turn.
    void at_once() {
        do {
            update([](app::Vexel& v) {
                app::finish_edit_beside(v);
                app::run_edits_after_drag(v);
            });
        } while (edit_of(vexel()).edit_beside);
    }
    bool plan_waits() {
        return std::ranges::any_of(assistant_of(vexel()).chat.entries, [](const app::ChatEntry& e) {
            return e.kind == app::ChatEntryKind::Plan && e.plan_state == app::PlanState::Waiting;
        });
    }
};

// The requests of the reading's tables: the first phrase of every action of the example corpus, and each
// kind of clip reference, in the chat's own words for it, with a step, over a time on either side, in a
// length change and in a plan of four steps.
std::vector<std::string> typed_requests() {
    std::vector<std::string> typed;
    std::vector<std::string> actions;
    for (std::string_view rest = core::chat_phrase_corpus(); !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.starts_with("#")) continue;
        const std::string action(line.substr(0, tab));
        if (std::ranges::find(actions, action) != actions.end()) continue;
        actions.push_back(action);
        typed.emplace_back(line.substr(tab + 1));
    }
    using Kind = core::ClipReference::Kind;
    std::vector<core::ClipReference> refs{{Kind::None, {}, 0.0, {}, {}, {}}};
    for (const char* s : {"first", "last", "next", "previous"})
        refs.push_back({Kind::Select, {core::ChatAction::Select, std::nullopt, s}, 0.0, {}, {}, {}});
    refs.push_back({Kind::Select, {core::ChatAction::Select, 2.0, "clip"}, 0.0, {}, {}, {}});
    refs.push_back({Kind::AtTime, {}, 10.0, {}, {}, {}});
    for (const core::ClipRole role : {core::ClipRole::Video, core::ClipRole::Music, core::ClipRole::Title})
        refs.push_back({Kind::Role, {}, 0.0, role, {}, {}});
    refs.push_back({Kind::VideoEnd, {}, 0.0, {}, {}, {}});
    refs.push_back({Kind::VideoStart, {}, 0.0, {}, {}, {}});
    refs.push_back({Kind::Every, {}, 0.0, {}, {}, {}});
    refs.push_back({Kind::Places, {}, 0.0, {}, {1.0, 4.0}, {}});
    refs.push_back({Kind::Middle, {}, 0.0, {}, {}, {}});
    refs.push_back({Kind::AllBut, {}, 0.0, {}, {-1.0}, {}});
    for (const core::ClipReference& ref : refs) {
        const std::string said = core::clip_reference_words(ref);
        const std::string clip = said.empty() ? "" : " " + said;
        for (const char* edit : {"mute", "delete"}) typed.push_back(edit + clip);
        for (const int at : {5, 21})
            for (const char* edit : {"mute", "fade in", "fade out"})
                for (const char* side : {"after", "before"})
                    typed.push_back(
                        fmt::format("{}{} {} {} seconds", edit, said.empty() ? " everything" : clip, side, at));
        const std::string it = said.empty() ? "it" : said;
        for (const char* change : {"make {} 1 second shorter", "trim a second off the start of {}"})
            typed.push_back(fmt::format(fmt::runtime(change), it));
        typed.push_back("mute" + clip + ", speed it up, fade it in and fade it out");
    }
    return typed;
}

// What the chat shows of every entry.
void expect_same_chat(const app::Vexel& a, const app::Vexel& b) {
    const auto& x = assistant_of(a).chat.entries;
    const auto& y = assistant_of(b).chat.entries;
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(x[i].kind, y[i].kind);
        EXPECT_EQ(x[i].text, y[i].text);
        EXPECT_EQ(x[i].note, y[i].note);
        EXPECT_EQ(x[i].outcomes, y[i].outcomes);
        EXPECT_EQ(x[i].plan_state, y[i].plan_state);
        EXPECT_EQ(x[i].made_edit, y[i].made_edit);
        EXPECT_EQ(x[i].revision, y[i].revision);
    }
}

// Every typed request (and its plan's Apply) lands with the project, selection, playhead, undo list and
// chat that the same request made in the call gives; one whose steps went beside the window left the
// window's project as it was until it landed.
TEST(TypedRequestsBeside, EveryTypedRequestLandsAsInTheCall) {
    const core::Project project = long_magnetic();
    ASSERT_GE(project.clips.size(), app::edit_beside_from);
    std::size_t beside = 0;
    for (const std::string& text : typed_requests()) {
        SCOPED_TRACE(text);
        Window here(project);
        here.update([&](app::Vexel& v) { app::submit_chat_request(v, text); });
        here.at_once();
        if (here.plan_waits()) {
            here.update([](app::Vexel& v) { app::apply_plan(v); });
            here.at_once();
        }
        here.t.run_until_parked();

        Window window(project);
        window.update([&](app::Vexel& v) { app::submit_chat_request(v, text); });
        const bool went = edit_of(window.vexel()).edit_beside.has_value();
        if (went) {
            EXPECT_TRUE(project_of(window.vexel()) == project) << "made in the call, on the window's thread";
            ++beside;
        }
        window.t.run_until_parked();
        if (window.plan_waits()) {
            window.update([](app::Vexel& v) { app::apply_plan(v); });
            if (edit_of(window.vexel()).edit_beside) {
                EXPECT_TRUE(project_of(window.vexel()) == project) << "applied in the call, on the window's thread";
                ++beside;
            }
            window.t.run_until_parked();
        }
        const app::Vexel& a = window.vexel();
        const app::Vexel& b = here.vexel();
        EXPECT_TRUE(project_of(a) == project_of(b));
        EXPECT_EQ(selection_of(a).selected_clip, selection_of(b).selected_clip);
        EXPECT_EQ(selection_of(a).also_selected, selection_of(b).also_selected);
        EXPECT_EQ(playhead_of(a), playhead_of(b));
        EXPECT_EQ(history_of(a).undo.size(), history_of(b).undo.size());
        EXPECT_EQ(project_revision_of(a), project_revision_of(b));
        expect_same_chat(a, b);
    }
    EXPECT_GE(beside, 20u);
}

// A request on every cut of the main track: its plan gathers each clip it will change once, and its steps
// select the clips picked for them in one go, not once per clip picked.
TEST(TypedRequestsBeside, ARequestOnEveryCutLooksAtEachCutAFewTimes) {
    const core::Project project = long_magnetic();
    const std::size_t clips = project.clips.size();
    Window window(project);
    window.update(
        [](app::Vexel& v) { app::submit_chat_request(v, "mute every clip, speed it up, fade it in and fade it out"); });
    window.at_once();
    ASSERT_TRUE(window.plan_waits());
    EXPECT_GE(app::chat_detail::plan_clips_work, 5001u);
    EXPECT_LE(app::chat_detail::plan_clips_work, 8 * clips);

    Window muted(project);
    app::step_executor_detail::picked_selection_work = 0;
    muted.update([](app::Vexel& v) { app::submit_chat_request(v, "mute every clip"); });
    muted.at_once();
    EXPECT_FALSE(project_of(muted.vexel()) == project);
    EXPECT_EQ(selection_of(muted.vexel()).also_selected.size(), 5000u);
    EXPECT_LE(app::step_executor_detail::picked_selection_work, 8 * clips);
}

}  // namespace
}  // namespace typed_requests_beside_test
