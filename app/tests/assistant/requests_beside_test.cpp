// A request to the assistant on a large magnetic project, in a view with executors, is worked out beside
// the window as one change: the call leaves the project as it was, and the request lands with the same
// project, selection, playhead, undo list and results as the request made in the call. Keys pressed
// meanwhile act after it; a project changed meanwhile has the request made again on it in the call. Make my
// Short's finish is worked out beside the window the same way; the control API, which reads the outcomes
// as its call returns, has the request made in the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/tests/timeline_support.hpp"
#include "app/ui/root_view.hpp"
#include "app/vexel/assistant/agent_steps.hpp"
#include "app/vexel/assistant/assistant_state.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/edit_beside.hpp"
#include "app/vexel/edit/edit_commands.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/shorts/make_short.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/voice/voice_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "base/unicode.hpp"
#include "core/chat.hpp"
#include "core/ids.hpp"
#include "core/ops/beats.hpp"
#include "core/ops/transcript.hpp"
#include "gui/test_app.hpp"
#include "gui/tests/app_fixture.hpp"
#include "gui/view.hpp"
#include "app/tests/probes.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace requests_beside_test {
namespace {

using namespace tltest;
using A = core::ChatAction;

// The large project with c10 and its sound cut from a recording whose speech is heard (an "um" in it), so
// the steps on words act too.
core::Project talking() {
    core::Project p = long_magnetic();
    p.assets.emplace("talk", asset("talk", AssetKind::Video, 20.0));
    for (const char* id : {"c10", "s10"}) p.clips.at(id).get_if<core::MediaClip>()->asset_id = "talk";
    std::vector<core::TranscriptWord> heard{
        {"so", 0.1, 0.4}, {"um", 0.6, 0.9}, {"this", 1.1, 1.4}, {"works.", 1.5, 1.8}};
    core::words_to_json(p, "talk", heard, "en");
    return p;
}

// A view with executors and the window's hook that ends what is under way before an edit. c10 (20..22 s)
// and c11 are selected, the playhead is inside c10 and the stage's animation list is open.
struct Window {
    core::ScopedIdSeed seed{11};
    gui::TestApp t;
    gui::Entity<app::Vexel> view;

    explicit Window(const core::Project& project) {
        view = app::new_test_vexel(t.app(), project, {});
        t.open_window({.size = {1400, 1000}}, [this](gui::Window&, gui::App&) {
            return guitest::fn_view([] { return gui::AnyElement(gui::div().size_full()); });
        });
        update([](app::Vexel& v) {
            edit_of(v).commit_pending_drags = app::end_what_is_under_way;
            lay_out(v);
            app::select_only(v, "c10");
            app::toggle_clip_selection(v, "c11");
            playhead_of(v) = 21.0;
            text_tool_of(v).anim_picker = app::AnimSide::in;  // the stage's animation list is open
        });
        t.run_until_parked();
    }
    void update(const std::function<void(app::Vexel&)>& f) {
        vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
    }
    const app::Vexel& vexel() { return vexeltest::read_view(t.app(), view); }
    void ask(const std::vector<core::ChatStep>& steps) {
        update([&](app::Vexel& v) { app::run_assistant_app_step(v, steps); });
    }
    // As `ask`, with what it sent away made on the UI thread at once, as the window's hook makes it.
    void ask_at_once(const std::vector<core::ChatStep>& steps) {
        ask(steps);
        update([](app::Vexel& v) {
            app::finish_edit_beside(v);
            app::run_edits_after_drag(v);
        });
    }
};

// The values a plan gives the steps that take one.
core::ChatStep step_of(A a) {
    static const std::map<A, std::pair<std::optional<double>, std::string>> values{
        {A::Speed, {2.0, ""}},
        {A::Ramp, {{}, "hero"}},
        {A::Volume, {50.0, ""}},
        {A::FadeOut, {0.5, ""}},
        {A::CaptionStyle, {{}, "classic"}},
        {A::Infographic, {{}, "flow|record;edit;post"}},
        {A::Shorten, {30.0, ""}},
        {A::Set, {30.0, "contrast"}},
        {A::Marker, {2.0, ""}},
        {A::Remove, {{}, "effect"}},
        {A::Fit, {{}, "fill"}},
        {A::SplitAt, {6.0, ""}},
        {A::TextStyle, {{}, "uppercase"}},
        {A::TextColour, {{}, "yellow"}},
        {A::TextAnimation, {{}, "pop"}},
        {A::TextAnimationOut, {{}, "fade"}},
        {A::CaptionAnimation, {{}, "pop"}},
        {A::Animate, {{}, "size|100|150"}},
        {A::Select, {{}, "last"}},
        {A::GoTo, {3.0, ""}},
        {A::ZoomHere, {{}, "center"}},
        {A::Shape, {{}, "star"}},
        {A::Track, {1.0, "hide"}},
        {A::AddTrack, {{}, "audio"}},
        {A::Bleep, {{}, "um"}},
        {A::Text, {{}, "Hello"}},
        {A::TransitionAll, {{}, "fade"}},
        {A::Effect, {{}, "glitch"}},
        {A::Movement, {{}, "zoom-in"}},
        {A::CutRange, {{}, "5-8"}},
        {A::KeepRange, {{}, "0-5"}},
        {A::Look, {{}, "warm"}},
        {A::Format, {{}, "16:9"}},
    };
    const auto it = values.find(a);
    return it == values.end() ? core::ChatStep{a, std::nullopt, ""}
                              : core::ChatStep{a, it->second.first, it->second.second};
}

const app::ChatEntry* last_results(const app::Vexel& v) {
    const auto& entries = assistant_of(v).chat.entries;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (e->kind == app::ChatEntryKind::Results) return &*e;
    return nullptr;
}

// Both views came to the same place: project, selection, playhead, undo list, what the window shows of
// the request (its results, the status line, the panel).
void expect_same(Window& window, Window& here) {
    const app::Vexel& a = window.vexel();
    const app::Vexel& b = here.vexel();
    EXPECT_TRUE(project_of(a) == project_of(b));
    EXPECT_EQ(selection_of(a).selected_clip, selection_of(b).selected_clip);
    EXPECT_EQ(selection_of(a).also_selected, selection_of(b).also_selected);
    EXPECT_EQ(playhead_of(a), playhead_of(b));
    EXPECT_EQ(history_of(a).undo.size(), history_of(b).undo.size());
    EXPECT_EQ(history_of(a).redo.size(), history_of(b).redo.size());
    EXPECT_EQ(project_revision_of(a), project_revision_of(b));
    EXPECT_EQ(status_of(a).text, status_of(b).text);
    EXPECT_EQ(panels_of(a).panel, panels_of(b).panel);
    EXPECT_EQ(edit_of(a).chapter_error, edit_of(b).chapter_error);
    EXPECT_EQ(text_tool_of(a).anim_picker, text_tool_of(b).anim_picker);
    EXPECT_EQ(assistant_of(a).chat.entries.size(), assistant_of(b).chat.entries.size());
    const app::ChatEntry* ra = last_results(a);
    const app::ChatEntry* rb = last_results(b);
    ASSERT_EQ(ra == nullptr, rb == nullptr);
    if (ra == nullptr) return;
    EXPECT_EQ(ra->outcomes, rb->outcomes);
    EXPECT_EQ(ra->note, rb->note);
    EXPECT_EQ(ra->made_edit, rb->made_edit);
    EXPECT_EQ(ra->revision, rb->revision);
}

TEST(RequestsBeside, EveryStepTheExecutorRunsLandsAsInTheCallAsOneChange) {
    const core::Project project = talking();
    ASSERT_GE(project.clips.size(), app::edit_beside_from);
    std::size_t edits = 0;
    for (std::size_t i = 0; i < core::chat_action_count; ++i) {
        const auto a = static_cast<A>(i);
        if (app::chat_step_route(a) != app::StepRoute::Executor) continue;
        SCOPED_TRACE(std::string(core::chat_action_name(a)));
        const std::vector<core::ChatStep> steps{step_of(a)};
        Window here(project);
        here.ask_at_once(steps);
        here.t.run_until_parked();
        const bool edited = !history_of(here.vexel()).undo.empty();

        Window window(project);
        window.ask(steps);
        if (edited) {
            EXPECT_TRUE(project_of(window.vexel()) == project) << "made in the call, on the window's thread";
            ++edits;
        }
        window.t.run_until_parked();
        expect_same(window, here);
        if (!edited) continue;
        // One entry: one Undo takes the whole request back.
        EXPECT_EQ(history_of(window.vexel()).undo.size(), 1u);
        window.update([](app::Vexel& v) { app::undo(v); });
        EXPECT_TRUE(project_of(window.vexel()) == project);
    }
    EXPECT_GE(edits, 30u);
}

// A request that only steps through the undo list, after two requests that edited: its steps are made as
// the Undo and Redo keys make theirs, beside the window, and it lands as when they are made at once.
TEST(RequestsBeside, ARequestThatOnlyStepsThroughTheUndoListLandsAsInTheCall) {
    const core::Project project = talking();
    const core::ChatStep undo{A::Undo, std::nullopt, ""};
    const core::ChatStep redo{A::Redo, std::nullopt, ""};
    const std::vector<std::vector<core::ChatStep>> requests{{undo},       {undo, undo}, {undo, undo, undo},
                                                            {undo, redo}, {redo},       {undo, undo, redo}};
    for (const std::vector<core::ChatStep>& steps : requests) {
        SCOPED_TRACE(std::to_string(steps.size()) + " steps, " + std::string(core::chat_action_name(steps.back().a)) +
                     " last");
        const auto edited = [](Window& w) {
            for (const A a : {A::Volume, A::Split}) {
                w.ask({step_of(a)});
                w.t.run_until_parked();
            }
            ASSERT_EQ(history_of(w.vexel()).undo.size(), 2u);
        };
        Window here(project);
        edited(here);
        here.ask_at_once(steps);
        here.t.run_until_parked();

        Window window(project);
        edited(window);
        const core::Project before = project_of(window.vexel());
        window.ask(steps);
        if (steps.front().a == A::Undo) {
            EXPECT_TRUE(project_of(window.vexel()) == before) << "stepped in the call, on the window's thread";
        }
        window.t.run_until_parked();
        expect_same(window, here);
        EXPECT_EQ(history_of(window.vexel()).undo.size() + history_of(window.vexel()).redo.size(), 2u);
    }
}

// A request that mixes undo and redo steps with edits, after two requests that edited: every order of up to
// three of them (an edit, a delete, undo, redo, and a move of the playhead that fails before a step that
// works there) lands as the request made in the call, where the steps between two undo or redo steps are
// one change each.
TEST(RequestsBeside, ARequestThatMixesUndoAndRedoWithEditsLandsAsInTheCall) {
    const core::Project project = talking();
    const std::vector<core::ChatStep> alphabet{{A::Undo, std::nullopt, ""}, {A::Redo, std::nullopt, ""},
                                               step_of(A::Volume),          step_of(A::Delete),
                                               {A::GoTo, 1e6, ""},          step_of(A::TrimEnd)};
    std::vector<std::vector<core::ChatStep>> requests;
    for (std::size_t n = 2; n <= 3; ++n) {
        std::vector<std::size_t> at(n, 0);
        for (;;) {
            std::vector<core::ChatStep> steps;
            for (const std::size_t i : at) steps.push_back(alphabet[i]);
            const auto history = [](const core::ChatStep& s) { return s.a == A::Undo || s.a == A::Redo; };
            if (std::ranges::any_of(steps, history) && !std::ranges::all_of(steps, history))
                requests.push_back(std::move(steps));
            std::size_t k = 0;
            while (k < n && ++at[k] == alphabet.size()) at[k++] = 0;
            if (k == n) break;
        }
    }
    ASSERT_GT(requests.size(), 100u);
    const auto edited = [](Window& w) {
        for (const A a : {A::Volume, A::Split}) {
            w.ask({step_of(a)});
            w.t.run_until_parked();
        }
        ASSERT_EQ(history_of(w.vexel()).undo.size(), 2u);
    };
    for (const std::vector<core::ChatStep>& steps : requests) {
        std::string name;
        for (const core::ChatStep& s : steps) name += std::string(core::chat_action_name(s.a)) + " ";
        SCOPED_TRACE(name);
        // Made in the call: a view without executors.
        Window here(project);
        edited(here);
        here.update([&](app::Vexel& v) {
            gui::App* app = std::exchange(services_of(v).app, nullptr);
            app::run_assistant_app_step(v, steps);
            services_of(v).app = app;
        });
        here.t.run_until_parked();

        Window window(project);
        edited(window);
        const core::Project before = project_of(window.vexel());
        window.ask(steps);
        EXPECT_TRUE(project_of(window.vexel()) == before) << "made in the call, on the window's thread";
        window.t.run_until_parked();
        expect_same(window, here);
        ASSERT_TRUE(app::TestProbe::undo_states(history_of(window.vexel()), project_of(window.vexel())) ==
                    app::TestProbe::undo_states(history_of(here.vexel()), project_of(here.vexel())));
        ASSERT_TRUE(app::TestProbe::redo_states(history_of(window.vexel()), project_of(window.vexel())) ==
                    app::TestProbe::redo_states(history_of(here.vexel()), project_of(here.vexel())));
    }
}

// A key pressed while such a request is out acts after the whole request, as after the request made in the
// call: an Undo pressed meanwhile takes back what the request left, not an edit between its runs.
TEST(RequestsBeside, AKeyPressedMeanwhileFollowsTheWholeRequestThatMixesUndoWithEdits) {
    const core::Project project = talking();
    const core::ChatStep undo{A::Undo, std::nullopt, ""};
    const core::ChatStep redo{A::Redo, std::nullopt, ""};
    const auto key = [](app::Vexel& v) { app::undo_key_pressed(v); };
    for (const std::vector<core::ChatStep>& steps :
         std::vector<std::vector<core::ChatStep>>{{step_of(A::Volume), undo, step_of(A::Delete)},
                                                  {step_of(A::Delete), undo},
                                                  {undo, step_of(A::Volume), redo}}) {
        std::string name;
        for (const core::ChatStep& s : steps) name += std::string(core::chat_action_name(s.a)) + " ";
        SCOPED_TRACE(name);
        Window here(project);
        here.ask({step_of(A::Split)});
        here.t.run_until_parked();
        here.update([&](app::Vexel& v) {
            gui::App* app = std::exchange(services_of(v).app, nullptr);
            app::run_assistant_app_step(v, steps);
            services_of(v).app = app;
        });
        here.update(key);
        here.t.run_until_parked();

        Window window(project);
        window.ask({step_of(A::Split)});
        window.t.run_until_parked();
        window.ask(steps);
        window.update(key);
        window.t.run_until_parked();
        expect_same(window, here);
        EXPECT_TRUE(app::TestProbe::undo_states(history_of(window.vexel()), project_of(window.vexel())) ==
                    app::TestProbe::undo_states(history_of(here.vexel()), project_of(here.vexel())));
    }
}

// A request of several steps, each on what the one before left: still one change.
TEST(RequestsBeside, ARequestOfSeveralStepsLandsAsOneChange) {
    const core::Project project = talking();
    const std::vector<core::ChatStep> steps{step_of(A::Split), step_of(A::Volume), step_of(A::Text),
                                            step_of(A::Delete)};
    Window here(project);
    here.ask_at_once(steps);
    Window window(project);
    window.ask(steps);
    EXPECT_TRUE(project_of(window.vexel()) == project);
    window.t.run_until_parked();
    expect_same(window, here);
    ASSERT_EQ(history_of(window.vexel()).undo.size(), 1u);
    window.update([](app::Vexel& v) { app::undo(v); });
    EXPECT_TRUE(project_of(window.vexel()) == project);
}

// What the person does while the request is out: a key's edit waits and acts on what the request leaves;
// a change of the project that is not an edit (a track renamed) has the request made again on it.
TEST(RequestsBeside, AKeyMeanwhileFollowsTheRequestAndAChangedProjectHasItMadeAgain) {
    const core::Project project = talking();
    const std::vector<core::ChatStep> steps{step_of(A::Delete)};
    const struct {
        const char* name;
        std::function<void(app::Vexel&)> meanwhile;
        bool after;  // it acts after the request, as in the call; else the request is made on what it left
    } cases[] = {
        {"a key's edit",
         [](app::Vexel& v) { app::edit_after_drag(v, [](app::Vexel& x) { app::split_at_playhead(x); }); }, true},
        {"the project changed",
         [](app::Vexel& v) {
             project_of(v).tracks[0].name = "Renamed";
             ++project_revision_of(v);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window here(project);
        if (!c.after) here.update(c.meanwhile);
        here.ask_at_once(steps);
        if (c.after) here.update(c.meanwhile);
        here.t.run_until_parked();
        Window window(project);
        window.ask(steps);
        window.update(c.meanwhile);
        window.t.run_until_parked();
        expect_same(window, here);
    }
}

// The control API reads a request's outcomes as its call returns: there, what went beside the window is
// made in the call, with the same project and results as the chat's request that landed.
TEST(RequestsBeside, TheControlAPIsRequestIsMadeInTheCallWithItsOutcomes) {
    const core::Project project = talking();
    const std::vector<core::ChatStep> steps{step_of(A::Split), step_of(A::Volume)};
    Window window(project);
    window.ask(steps);
    window.t.run_until_parked();
    Window api(project);
    app::AgentStepsOutcome outcome;
    api.update([&](app::Vexel& v) { outcome = app::run_agent_steps(v, "Splitting", steps, false); });
    EXPECT_FALSE(edit_of(api.vexel()).edit_beside.has_value());
    EXPECT_TRUE(project_of(api.vexel()) == project_of(window.vexel()));
    ASSERT_EQ(outcome.results.size(), 2u);
    const app::ChatEntry* card = last_results(window.vexel());
    ASSERT_NE(card, nullptr);
    for (std::size_t i = 0; i < outcome.results.size(); ++i) {
        EXPECT_EQ(outcome.results[i].first, card->outcomes[i].ok);
        EXPECT_EQ(outcome.results[i].second, card->outcomes[i].text);
    }
}

// Make my Short's finish on the large talking project, its sound's peaks known: a quiet stretch and the
// "um" of c10 are taken out, captions made, the playhead put at the start, one entry each.
TEST(RequestsBeside, TheShortsFinishLandsAsInTheCall) {
    const core::Project project = talking();
    std::vector<float> peaks(400, 0.5f);
    for (std::size_t i = 24; i < 36; ++i) peaks[i] = 0.0f;  // 1.2 .. 1.8 s of the recording
    const auto finishing = [&](app::Vexel& v) {
        timeline_of(v).waveforms["talk"] = std::make_shared<const std::vector<float>>(peaks);
        moments_of(v).short_step = app::ShortStep::Finishing;
    };
    Window here(project);
    here.update(finishing);
    here.update([](app::Vexel& v) {
        app::make_short_finish_step(v);
        app::finish_edit_beside(v);
    });
    here.t.run_until_parked();
    ASSERT_GE(history_of(here.vexel()).undo.size(), 2u);

    Window window(project);
    window.update(finishing);
    window.update(app::make_short_finish_step);
    EXPECT_TRUE(project_of(window.vexel()) == project) << "made in the call, on the window's thread";
    EXPECT_EQ(moments_of(window.vexel()).short_step, app::ShortStep::Finishing);
    window.t.run_until_parked();
    expect_same(window, here);
    EXPECT_EQ(moments_of(window.vexel()).short_step, app::ShortStep::None);
    EXPECT_TRUE(timeline_of(window.vexel()).pending_fit);
}

// The large project where every feature the assistant runs has its real work: every recording on the disk
// with its words heard (the captions are made from them), beats marked (the cut to them moves cuts), and
// the sound's peaks of c10's recording known with a quiet stretch in it (a pause to cut).
core::Project working(const std::string& file) {
    core::Project p = talking();
    std::vector<core::TranscriptWord> heard{
        {"so", 0.1, 0.4}, {"um", 0.6, 0.9}, {"this", 1.1, 1.4}, {"works.", 1.5, 1.8}};
    for (auto& [id, a] : p.assets) {
        a.src = file;
        a.has_audio = true;
        if (!p.transcripts.contains(id)) core::words_to_json(p, id, heard, "en");
    }
    std::vector<double> beat_times;
    for (int i = 0; i < 64; ++i) beat_times.push_back(19.0 + i * 0.7);
    core::set_beat_markers(p, beat_times);
    return p;
}

// Every step the assistant hands to a feature of the window, asked for through the chat on the large
// project: it lands with the same project, undo list and chat replies as when everything it sends beside
// the window is made at once, one Undo takes the whole step back and one Redo makes it again; the features
// whose buttons make their edit beside the window make it there for the assistant too, so the window's
// project is untouched right after the step started.
TEST(RequestsBeside, EveryAppStepLandsAsInTheCallAsOneChange) {
    const std::string file = ::testing::TempDir() + "requests-beside-recording.wav";
    std::ofstream(file).put('\0');
    const core::Project project = working(file);
    std::vector<float> peaks(400, 0.5f);
    for (std::size_t i = 24; i < 36; ++i) peaks[i] = 0.0f;  // 1.2 .. 1.8 s of the recording
    const auto heard = [&](app::Vexel& v) {
        timeline_of(v).waveforms["talk"] = std::make_shared<const std::vector<float>>(peaks);
    };
    const auto at_once = [](app::Vexel& v) {
        do {
            app::finish_edit_beside(v);
            app::run_edits_after_drag(v);
        } while (edit_of(v).edit_beside);
    };
    // What a feature leaves running (the loudness measured on its own thread) has ended.
    const auto settled = [](Window& w) {
        w.t.run_until_parked();
        while (voice_of(w.vexel()).loudness_running) {
            std::this_thread::yield();
            w.t.run_until_parked();
        }
    };
    // The features whose buttons send their edit beside the window.
    const std::set<A> beside{A::Captions, A::Silences, A::BeatCut, A::Templates};
    const std::string template_name = base::to_lower(app::all_templates().front().name);
    std::size_t edits_beside = 0;
    for (std::size_t i = 0; i < core::chat_action_count; ++i) {
        const auto a = static_cast<A>(i);
        if (app::chat_step_route(a) != app::StepRoute::HandedBack) continue;
        SCOPED_TRACE(std::string(core::chat_action_name(a)));
        const core::ChatStep step{a, std::nullopt,
                                  a == A::Templates ? template_name
                                  : a == A::Narrate ? "Hello there"
                                                    : ""};
        Window here(project);
        here.update(heard);
        here.ask({step});
        here.update(at_once);
        settled(here);
        const app::Vexel& made = here.vexel();
        const bool edited = !history_of(made).undo.empty();

        Window window(project);
        window.update(heard);
        window.ask({step});
        // The request's own steps land: the feature starts.
        window.update([](app::Vexel& v) { app::finish_edit_beside(v); });
        if (edited && beside.contains(a)) {
            EXPECT_TRUE(project_of(window.vexel()) == project) << "made in the call, on the window's thread";
            ++edits_beside;
        }
        settled(window);
        expect_same(window, here);
        const app::Vexel& landed = window.vexel();
        ASSERT_EQ(assistant_of(landed).chat.entries.size(), assistant_of(made).chat.entries.size());
        for (std::size_t k = 0; k < assistant_of(landed).chat.entries.size(); ++k) {
            EXPECT_EQ(assistant_of(landed).chat.entries[k].text, assistant_of(made).chat.entries[k].text);
            EXPECT_EQ(assistant_of(landed).chat.entries[k].outcomes, assistant_of(made).chat.entries[k].outcomes);
        }
        EXPECT_TRUE(app::TestProbe::undo_states(history_of(landed), project_of(landed)) ==
                    app::TestProbe::undo_states(history_of(made), project_of(made)));
        if (!edited) continue;
        EXPECT_EQ(history_of(landed).undo.size(), 1u);
        const core::Project after = project_of(landed);
        window.update([](app::Vexel& v) { app::undo(v); });
        EXPECT_TRUE(project_of(window.vexel()) == project);
        window.update([](app::Vexel& v) { app::redo(v); });
        EXPECT_TRUE(project_of(window.vexel()) == after);
    }
    EXPECT_EQ(edits_beside, beside.size());
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace requests_beside_test
