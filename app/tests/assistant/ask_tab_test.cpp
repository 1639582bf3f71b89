// The Ask tab under the headless test app: a typed request with Enter, the results card's Undo, the
// plan card's Apply, a question's choice buttons, the writer route through a scripted writer program,
// and Stop ending the running child at once; the cards as reference pictures.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/qa/qa.hpp"
#include "app/tests/assistant/pasta_project.hpp"
#include "app/tests/vexel_window.hpp"
#include "app/ui/assistant/ask_tab.hpp"
#include "app/vexel/assistant/agent_server.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/chat_server.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/selected_clips.hpp"
#include "app/vexel/posts/posts.hpp"
#include "app/vexel/timeline/selection.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/store.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/keys_layer.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

namespace ask_tab_test {
namespace {

using namespace opstest;
using opstest::media;
using A = core::ChatAction;
using kittest::expect_reference_picture;

// The clips lie end to end on the video track: c1 covers 0 to 4 seconds and c2 starts at 4. The
// Tab's playhead at 1.0 therefore falls inside c1, and the text track stays empty.
core::Project project() {
    core::Project p = empty_project();
    p.tracks = {track("t1", TrackKind::Text), track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    p.assets.at("v").name = "beach.mp4";
    put(p, media("c1", "main", 0.0, 4.0));
    put(p, media("c2", "main", 4.0, 6.0));
    return p;
}

// The Ask tab alone, as wide as the side panel.
class AskHost final : public gui::View {
public:
    explicit AskHost(gui::Entity<app::Vexel> e) : entity_(std::move(e)) {}
    // Rendering goes through the entity, so render_chat gets the live Vexel. The qa frame is
    // opened before the chat's elements are built, and its end element goes in as the last child,
    // so the whole chat lies between the two.
    gui::AnyElement render() override {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(entity_.id());
        app::qa_frame_begin();
        return w->app().update(entity_, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            auto root = gui::div().size_full().flex_col().bg(app::kit::DEEP).child(app::render_chat(v, *w));
            return gui::AnyElement(std::move(root).child(app::qa_frame_end_element()));
        });
    }

private:
    gui::Entity<app::Vexel> entity_;
};

// The window each test drives. The model is off unless a test's setup turns it on, so a plain Tab
// answers from the rules alone. A test that needs environment variables has to set them before it
// declares its Tab.
struct Tab : vexeltest::VexelWindow {
    explicit Tab(const std::function<void(app::Vexel&)>& setup = {}) {
        open<AskHost>(project(), {300, 560}, [&](app::Vexel& v) {
            assistant_of(v).chat.model_use = app::ChatModelUse::Off;
            playhead_of(v) = 1.0;
            // Puts the keyboard focus in the request box when the tab opens. type() depends on it,
            // because it sends keys without clicking the box first.
            frame_of(v).ask_focus_pending = true;
            // Runs last, so a setup can override the defaults above: the writer tests set
            // model_use to WhenDownloaded here, and others replace the whole project.
            if (setup) setup(v);
        });
    }
    // Gives a reference into the live state, not a copy. Numbers or text to be compared after a
    // later step have to be copied out before it.
    const app::ChatState& chat() { return assistant_of(vexel()).chat; }
    // The text and the Enter key are two separate events, as from a keyboard, and both go to
    // whatever has the focus. Enter is what sends the request.
    void type(const std::string& text) {
        kit.t.inject(gui::TextInput{text});
        kit.t.inject(gui::KeyInput{"enter", std::nullopt, {}, true, false});
    }
    std::string box_text() { return chat().input->read(kit.t.app()).str(); }
};

// "fade in" is understood by the rules and carried out at once, without a plan to confirm. The
// test follows one conversation from the welcome view through Send, Undo and Clear back to the
// suggestions.
TEST(AskTab, ATypedRequestRunsAndTheResultsUndoTakesItBack) {
    Tab t;
    expect_reference_picture(t.kit.t, "ask_welcome");
    // A full copy taken before the request, so the check after Undo compares the whole project and
    // not just the clip that got the fade.
    const core::Project before = project_of(t.vexel());
    t.type("fade in");
    EXPECT_EQ(t.box_text(), "");
    // One entry is the request itself and the other its results card, which is why the kind is
    // read from the back.
    ASSERT_EQ(t.chat().entries.size(), 2u);
    EXPECT_EQ(t.chat().entries.back().kind, app::ChatEntryKind::Results);
    // The whole request makes a single undo step, so one press of Undo is enough to return to the
    // copy above.
    EXPECT_EQ(history_of(t.vexel()).undo.size(), 1u);
    EXPECT_TRUE(t.probe("ask-clear"));
    expect_reference_picture(t.kit.t, "ask_results");

    t.click("ask-undo");
    EXPECT_TRUE(project_of(t.vexel()) == before);
    // The card's button goes away once used, so the same request can't be undone twice. The
    // entries stay, as the count of 2 further down shows.
    EXPECT_FALSE(t.probe("ask-undo"));

    // A blank Send keeps the box as it is; Clear empties the conversation.
    t.chat().input->update(t.kit.t.app(),
                           [](app::kit::TextInput& f, app::kit::TextInput::Cx& cx) { f.set_text("   ", cx); });
    t.click("ask-send");
    EXPECT_EQ(t.box_text(), "   ");
    EXPECT_EQ(t.chat().entries.size(), 2u);
    t.click("ask-clear");
    EXPECT_TRUE(t.chat().entries.empty());
    // With no entries left there is nothing to clear, so that button is hidden and the suggestions
    // of the welcome view come back.
    EXPECT_FALSE(t.probe("ask-clear"));
    EXPECT_TRUE(t.probe("ask-suggest-0"));
}

// Covers the keys the box shares with the editor: undo and redo pass through when the box has no
// typing of its own to step through, and Escape moves the focus out.
TEST(AskTab, CtrlZInTheEmptyBoxStepsTheEditorAndEscapeGivesTheKeysBack) {
    Tab t;
    // Sends the key to the focused box and then lets all pending work finish, so the project can
    // be checked straight after the call.
    const auto ctrl_z = [&] {
        gui::Modifiers ctrl;
        ctrl.ctrl = true;
        t.kit.t.inject(gui::KeyInput{"z", std::nullopt, ctrl, true, false});
        t.kit.t.run_until_parked();
    };
    const core::Project before = project_of(t.vexel());
    t.type("fade in");
    ASSERT_EQ(history_of(t.vexel()).undo.size(), 1u);
    // Makes sure the request changed something. Otherwise the equality after Ctrl+Z would hold
    // even if the key did nothing.
    ASSERT_NE(project_of(t.vexel()), before);

    // The box has nothing typed to take back (a sent request empties it and its history): Ctrl+Z
    // takes back the editor's last step, Ctrl+Shift+Z steps forward again.
    ctrl_z();
    EXPECT_EQ(project_of(t.vexel()), before);
    EXPECT_TRUE(history_of(t.vexel()).undo.empty());
    gui::Modifiers ctrl_shift;
    ctrl_shift.ctrl = ctrl_shift.shift = true;
    t.kit.t.inject(gui::KeyInput{"z", std::nullopt, ctrl_shift, true, false});
    t.kit.t.run_until_parked();
    EXPECT_NE(project_of(t.vexel()), before);
    EXPECT_EQ(history_of(t.vexel()).undo.size(), 1u);

    // The box must still hold the focus here. That shows the undo keys above went through it, and
    // it gives the Escape check a starting point that can change.
    const gui::FocusHandle box = t.chat().input->read(t.kit.t.app()).focus_handle;
    EXPECT_EQ(gui::focused(t.kit.t.main_window()), std::optional(box));
    t.kit.t.inject(gui::KeyInput{"escape", std::nullopt, {}, true, false});
    t.kit.t.run_until_parked();
    EXPECT_NE(gui::focused(t.kit.t.main_window()), std::optional(box)) << "Escape left the keys in the box";
}

// Two ways a request can wait for the user: deleting a clip waits as a plan until Apply, and a
// step that lacks its value asks a question with choices.
TEST(AskTab, PlanCardApplyAndQuestionChoices) {
    Tab t([](app::Vexel& v) {
        app::select_only(v, "c1");
        app::submit_chat_request(v, "delete this clip");
    });
    // The number in the id is the entry's index in the chat. The request is entry 0, so its plan
    // is entry 1.
    ASSERT_TRUE(t.probe("ask-plan-1"));
    expect_reference_picture(t.kit.t, "ask_plan");
    t.click("ask-apply");
    EXPECT_FALSE(project_of(t.vexel()).clips.contains("c1"));
    EXPECT_FALSE(t.probe("ask-apply"));

    // Clearing first restarts the numbering. carry_out_steps is called directly and adds no
    // request entry, so the question becomes entry 0. The speed step has no value (nullopt), and
    // that is what makes the tab ask instead of act.
    t.act([](app::Vexel& v) {
        app::clear_chat(v);
        app::select_only(v, "c2");
        app::carry_out_steps(v, "speed it up", {{A::Speed, std::nullopt, ""}}, std::nullopt, false);
    });
    ASSERT_TRUE(t.probe("ask-choices-0"));
    expect_reference_picture(t.kit.t, "ask_question");
    // Copied as a number before the click. Any change of speed changes the clip's length, so the
    // test needs no knowledge of which speed the first choice stands for.
    const double before = project_of(t.vexel()).clips.at("c2").duration();
    // The id holds the entry and then the choice: 0-0 is the first choice of entry 0. Answering
    // removes the other choices too, checked below with 0-1.
    t.click("ask-choice-0-0");
    EXPECT_EQ(t.chat().entries.front().question_state, app::QuestionState::Answered);
    EXPECT_NE(project_of(t.vexel()).clips.at("c2").duration(), before);
    EXPECT_FALSE(t.probe("ask-choice-0-1"));
}

// Compares top and bottom only, because the chat scrolls vertically. Half a pixel of rounding is
// allowed: against an outer box of 100 to 400, an inner one of 99.6 to 400.4 counts as inside, but
// one starting at 99.4 does not.
bool inside(const gui::Bounds& inner, const gui::Bounds& outer) {
    return inner.top() >= outer.top() - 0.5f && inner.bottom() <= outer.bottom() + 0.5f;
}

// A plan after a long chat is scrolled into view with its Apply; a chat that fits is not moved. What
// the chat shows is its scroll viewport (the list's own probe moves with its content).
TEST(AskTab, TheNewestReplyIsInsideTheVisibleChat) {
    Tab t;
    t.act([](app::Vexel& v) { app::add_assistant_text(v, "A first answer."); });
    const auto first = t.probe("ask-say-0");
    ASSERT_TRUE(first);
    // The short chat comes first, as the offset must still be zero. The 12 added below is the
    // chat's top padding, so the first answer sits right under it.
    EXPECT_FLOAT_EQ(t.chat().scroll.offset().y, 0.0f);
    EXPECT_FLOAT_EQ(first->top(), t.chat().scroll.viewport().top() + 12.0f)
        << "a chat that fits stays at its top padding";

    // Each answer takes its own act, so the tab handles them one after another as in a real chat.
    // Together they are taller than the 560 pixel window.
    for (int i = 0; i < 14; ++i)
        t.act([i](app::Vexel& v) {
            app::add_assistant_text(v, fmt::format("Answer {}: a reply long enough to take two lines of the chat.", i));
        });
    t.act([](app::Vexel& v) {
        app::select_only(v, "c1");
        app::submit_chat_request(v, "delete this clip");
    });
    // Read after the plan has arrived, so both rectangles describe the same final layout.
    const gui::Bounds shown = t.chat().scroll.viewport();
    const auto apply = t.probe("ask-apply");
    ASSERT_TRUE(apply);
    // The offset turns negative as the content moves up, so a value below zero means the chat has
    // scrolled down.
    EXPECT_LT(t.chat().scroll.offset().y, 0.0f) << "the chat is longer than the panel";
    EXPECT_TRUE(inside(*apply, shown)) << "Apply at " << apply->top() << ".." << apply->bottom() << ", the chat shows "
                                       << shown.top() << ".." << shown.bottom();
    // The first answer has to be out of view. This proves that the chat really scrolled, and that
    // inside() can fail for something the chat holds but does not show.
    EXPECT_FALSE(inside(*t.probe("ask-say-0"), shown));
    // Apply works where it is, without scrolling.
    t.kit.t.click(vexeltest::VexelWindow::centre(*apply));
    // The click may leave work pending, and the project is read right after it.
    t.kit.t.run_until_parked();
    EXPECT_FALSE(project_of(t.vexel()).clips.contains("c1"));
}

// The model route with the scripted writer program and a stand-in model file.
// The variables are put back as they were, not unset: a test program may set them for all its tests.
struct WriterRoute {
    // Must stay above env: members are built in order of declaration, and env's values are made
    // from this folder's path. Declare the route before the Tab as well, so that the variables are
    // set when the window opens and outlive it.
    shell_test::TempDir models;
    shell_test::EnvGuard env;
    explicit WriterRoute(const std::string& script)
        : env{{"VEXEL_MODEL_DIR", models.path.string()},
              {"VEXEL_WRITER", std::string(TEST_WRITER)},
              {"TEST_WRITER_SCRIPT", (models.path / "script.txt").string()}} {
        // Written under the name the app expects in VEXEL_MODEL_DIR. Both streams are temporaries,
        // closed at the end of their statement, so the files are complete before a test goes on.
        std::ofstream(models.path / std::string(app::assistant_model_file)) << "GGUF stand-in";
        std::ofstream(models.path / "script.txt") << script;
    }
};

// The rules can't read this request, so it goes to the writer, whose answer is one line of JSON
// with a list of steps. Steps from the writer are not carried out at once: they become a plan.
TEST(AskTab, ANotUnderstoodRequestGoesToTheWriterAndItsStepsWaitAsAPlan) {
    WriterRoute route(R"({"steps":[{"a":"mute","v":null,"s":""}]})"
                      "\n");
    Tab t([](app::Vexel& v) { assistant_of(v).chat.model_use = app::ChatModelUse::WhenDownloaded; });
    t.type("give that clip the treatment");
    EXPECT_FALSE(t.chat().busy);
    // A reference into the entry list, good only until the list changes. It is used up before the
    // next act.
    const app::ChatEntry& last = t.chat().entries.back();
    ASSERT_EQ(last.kind, app::ChatEntryKind::Plan) << last.text;
    EXPECT_EQ(last.steps.front().a, A::Mute);
    // The program is kept running after its answer and ends only when something stops it, here
    // stop_writer.
    EXPECT_TRUE(assistant_of(t.vexel()).chat.writer->writer) << "the writer stays for the next request";
    t.act([](app::Vexel& v) { app::stop_writer(v); });
    EXPECT_FALSE(assistant_of(t.vexel()).chat.writer->writer);
}

// Each answer arms a timer, and the writer is stopped when the timer runs out.
TEST(AskTab, TheIdleWriterIsStoppedAfterItsIdleTime) {
    const std::string mute = R"({"steps":[{"a":"mute","v":null,"s":""}]})"
                             "\n";
    WriterRoute route(mute + mute);
    Tab t([](app::Vexel& v) { assistant_of(v).chat.model_use = app::ChatModelUse::WhenDownloaded; });
    const auto limit = t.chat().idle_limit;
    t.type("give that clip the treatment");
    ASSERT_TRUE(assistant_of(t.vexel()).chat.writer->writer) << "the writer stays loaded after its answer";
    EXPECT_TRUE(t.chat().idle_task) << "the answer arms the idle stop";
    // Moves the test app's clock, so nothing really waits. One second past the limit makes sure
    // the timer is due.
    t.kit.t.advance_clock(limit + std::chrono::seconds(1));
    EXPECT_FALSE(assistant_of(t.vexel()).chat.writer->writer);
    EXPECT_FALSE(t.chat().idle_task);

    // An answer that arrives once a stop is wanted stops the writer and arms no timer.
    t.act([](app::Vexel& v) {
        // The answer is handed in directly, without a request being typed, to reach the case where
        // a stop was asked for while the answer was on its way. The flag is used up by that
        // answer, as the last check shows.
        assistant_of(v).chat.stop_wanted = true;
        app::finish_assistant_answer(v, std::string("not steps"), "give that clip the treatment",
                                     app::current_request_context(v));
    });
    EXPECT_FALSE(assistant_of(t.vexel()).chat.writer->writer);
    EXPECT_FALSE(t.chat().idle_task);
    EXPECT_FALSE(t.chat().stop_wanted);
}

TEST(AskTab, TheWriterIsAskedWithTheVideoMap) {
    WriterRoute route(R"({"steps":[{"a":"mute","v":null,"s":""}]})"
                      "\n");
    const std::filesystem::path log = route.models.path / "asked.txt";
    // Tells the scripted writer where to record what it is asked. It has to be set before the
    // request starts the program.
    const shell_test::EnvVar logging("TEST_WRITER_LOG", log.string());
    Tab t([](app::Vexel& v) { assistant_of(v).chat.model_use = app::ChatModelUse::WhenDownloaded; });
    t.type("give that clip the treatment");
    ASSERT_EQ(t.chat().entries.back().kind, app::ChatEntryKind::Plan);
    std::ifstream in(log);
    // Reads the whole log, spaces and line breaks included. The extra parentheses around the first
    // argument keep the line from being parsed as a function declaration.
    const std::string asked((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(asked.find("give that clip the treatment"), std::string::npos) << asked;
    EXPECT_NE(asked.find("VIDEO MAP"), std::string::npos) << asked;
    EXPECT_NE(asked.find("SPEECH: none heard yet"), std::string::npos) << asked;
    // A project without clips has no map at all, rather than an empty one.
    EXPECT_FALSE(app::assistant_video_map(empty_project()));
}

// Clauses naming different things that the rules read as fewer steps ("the captions blue", "clip 1 muted", read as one
// colour step): no step is sure to be the one a clause meant, so the writer is asked, not the selection edited.
TEST(AskTab, ARequestWhoseStepsCantBeGivenTheirClausesThingsGoesToTheWriter) {
    WriterRoute route(R"({"steps":[{"a":"mute","v":null,"s":""}]})"
                      "\n");
    const std::filesystem::path log = route.models.path / "asked.txt";
    const shell_test::EnvVar logging("TEST_WRITER_LOG", log.string());
    Tab t([](app::Vexel& v) {
        assistant_of(v).chat.model_use = app::ChatModelUse::WhenDownloaded;
        project_of(v) = pasta_project::project();
        app::select_only(v, "p2");
    });
    // Taken after setup has swapped in the other project and selected p2, so any difference later
    // comes from the request alone.
    const core::Project before = project_of(t.vexel());
    const std::string request =
        "\u0915\u0948\u092A\u094D\u0936\u0928 \u0915\u094B \u0928\u0940\u0932\u093E "
        "\u0915\u0930\u094B, \u0915\u094D\u0932\u093F\u092A 1 \u0915\u094B "
        "\u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B";
    t.type(request);
    std::ifstream in(log);
    const std::string asked((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The request must appear in the log exactly as typed, which shows it reached the writer and
    // wasn't settled by the rules.
    EXPECT_NE(asked.find(request), std::string::npos) << "the writer was not asked";
    ASSERT_EQ(t.chat().entries.back().kind, app::ChatEntryKind::Plan) << t.chat().entries.back().text;
    // No clip may differ, not even the selected p2: the writer's step is still waiting for Apply.
    EXPECT_EQ(pasta_project::changed_clips(before, project_of(t.vexel())), std::vector<std::string>{});
    t.act([](app::Vexel& v) { app::stop_writer(v); });
}

// The map lists every track's clips, each by what a request calls it, so a model can aim at the
// title, the music or the captions too.
TEST(AskTab, TheVideoMapListsEveryTracksClipsWithTheirKindAndTimes) {
    WriterRoute route(R"({"steps":[{"a":"mute","v":null,"s":""}]})"
                      "\n");
    const std::filesystem::path log = route.models.path / "asked.txt";
    const shell_test::EnvVar logging("TEST_WRITER_LOG", log.string());
    Tab t([](app::Vexel& v) {
        assistant_of(v).chat.model_use = app::ChatModelUse::WhenDownloaded;
        project_of(v) = pasta_project::project();
    });
    t.type("make this part feel like a dream");
    std::ifstream in(log);
    const std::string asked((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Times are minutes, seconds and tenths, so 00:36.7 is 36.7 seconds. The four video clips last
    // 8, 9, 10 and 9.7 seconds and end there, while the music makes the video 40 long. The four
    // caption lines share one entry. Each text is searched for separately, so their order is not
    // checked.
    for (const char* line : {"VIDEO 00:40.0 long", "video [00:00.0-00:08.0] talk.mp4",
                             "video [00:08.0-00:17.0] talk.mp4", "video [00:17.0-00:27.0] talk.mp4",
                             "video [00:27.0-00:36.7] talk.mp4", "music [00:00.0-00:40.0] music.mp3 (track: Audio 1)",
                             // A narration is a voice-over, and a clip of a second or two reads where it is.
                             "voice-over [00:00.9-00:02.1] Narration 1 (track: Voice)",
                             R"(title [00:00.0-00:03.0] "Pasta night" (track: Text 1))",
                             "captions [00:00.0-00:36.7] 4 caption lines (track: Captions)"})
        EXPECT_NE(asked.find(line), std::string::npos) << line << "\n" << asked;
}

// The script makes the writer hang, so no answer comes and only Stop can end the request. The test
// steps through three moments: the job running, the stop shown in the chat, and the job itself
// ending.
TEST(AskTab, StopEndsTheRunningWriterAtOnce) {
    WriterRoute route("HANG\n");
    Tab t([](app::Vexel& v) { assistant_of(v).chat.model_use = app::ChatModelUse::WhenDownloaded; });
    // The job waits for the writer, so the test runs the UI without waiting for background jobs.
    vexeltest::change_view(t.kit.t.app(), t.entity,
                           [](app::Vexel& v) { app::submit_chat_request(v, "give that clip the treatment"); });
    t.kit.t.run_ui_until_idle();
    ASSERT_TRUE(t.chat().busy);
    ASSERT_TRUE(t.probe("ask-thinking"));
    // Waits for the job's thread to fill the slot, for at most 400 times 5 ms, about two seconds.
    // The inner braces free the lock before the sleep, so the job can take it to fill the slot.
    for (int i = 0; i < 400; ++i) {
        {
            std::lock_guard lock(t.chat().running->mutex);
            if (t.chat().running->slot) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(t.probe("ask-stop"));
    vexeltest::change_view(t.kit.t.app(), t.entity, [](app::Vexel& v) { app::stop_assistant_request(v); });
    t.kit.t.run_ui_until_idle();
    // Background jobs have not been waited for yet, so this shows that the chat is free again
    // without the job having ended.
    EXPECT_FALSE(t.chat().busy);
    EXPECT_EQ(t.chat().entries.back().text, app::chat_texts::stopped);
    t.kit.t.run_until_parked();  // the job ends because its process was killed
    EXPECT_FALSE(assistant_of(t.vexel()).chat.writer->writer);
    EXPECT_EQ(t.chat().entries.back().text, app::chat_texts::stopped) << "a stopped request adds no answer";
}

// One card is taken through refused input, a saved key, a saved address, a test against a local
// server and the switches. Later steps rely on what earlier ones stored, so their order matters.
TEST(AskTab, ServerCardSavesTestsAndSwitches) {
    shell_test::EnvGuard env({{"VEXEL_AI_KEYS", "memory"}});
    Tab t;
    t.click("ask-server");
    ASSERT_TRUE(t.probe("server-card"));
    expect_reference_picture(t.kit.t, "ask_server_card");
    // The settings are read back from this folder, which shows they were saved and not only
    // changed in the window.
    const auto folder = app::agent_file_folder(store_of(t.vexel()).dir);
    const auto note = [&] { return t.chat().server.message.value_or(""); };

    // Plain http to another computer is refused, and the key given with it is not kept either. The
    // address on this computer further down is accepted without https.
    t.act([](app::Vexel& v) { app::save_chat_server(v, "http://example.com/", "sk-1"); });
    EXPECT_EQ(note(), app::server_card_texts::not_https);
    EXPECT_FALSE(app::read_chat_server_key());
    // Without a saved address the switch stays off and the card asks for one.
    t.act([](app::Vexel& v) { app::set_chat_server_enabled(v, true); });
    EXPECT_EQ(note(), app::server_card_texts::type_first);
    EXPECT_FALSE(t.chat().server.enabled);

    // An empty address clears the address but still saves the key, with the spaces around it
    // trimmed.
    t.act([](app::Vexel& v) { app::save_chat_server(v, "", " sk-1 "); });
    EXPECT_EQ(note(), app::server_card_texts::cleared);
    EXPECT_EQ(app::read_chat_server_key(), std::optional<std::string>("sk-1"));
    EXPECT_TRUE(t.probe("server-forget"));

    // A server on this computer that answers with steps passes the test; one without steps does not.
    httplib::Server server;
    // The handler captures this by reference, so changing it below changes the next reply.
    bool with_steps = true;
    server.Post("/steps", [&](const httplib::Request& req, httplib::Response& res) {
        // The key was saved in an earlier step and is not passed again, so this shows that the
        // test request uses the stored one.
        EXPECT_EQ(req.get_header_value("Authorization"), "Bearer sk-1");
        res.set_content(with_steps ? R"({"steps":[{"a":"speed","v":2,"s":""}]})" : R"({"steps":[]})",
                        "application/json");
    });
    // The system picks a free port, which has to be known before the address can be put together.
    // listen_after_bind doesn't return until the server is stopped, hence the thread of its own.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/steps";
    t.act([&](app::Vexel& v) { app::save_chat_server(v, address, ""); });
    EXPECT_EQ(note(), app::server_card_texts::saved);
    EXPECT_EQ(app::read_chat_server_settings(folder).url, address);
    // Both fields are empty, so the saved address and key are used.
    t.act([](app::Vexel& v) { app::test_chat_server(v, "", ""); });
    EXPECT_EQ(note(), app::server_card_texts::works);
    // The next reply is valid JSON, but its list of steps is empty, and that counts as the wrong
    // form.
    with_steps = false;
    t.act([](app::Vexel& v) { app::test_chat_server(v, "", ""); });
    EXPECT_EQ(note(), app::server_card_texts::wrong_form);
    // Stop comes first, as it is what lets the thread return. The join must follow, because
    // destroying a thread that was not joined ends the whole program.
    server.stop();
    serving.join();

    // Turning it on works now, unlike earlier, because an address has been saved.
    t.click("server-on");
    EXPECT_TRUE(app::read_chat_server_settings(folder).enabled);
    t.click("server-footage");
    EXPECT_TRUE(app::read_chat_server_settings(folder).send_footage);
    t.click("server-forget");
    EXPECT_EQ(note(), app::server_card_texts::key_removed);
    EXPECT_FALSE(app::read_chat_server_key());
    // Closing and opening forgets the note.
    t.click("ask-server");
    t.click("ask-server");
    EXPECT_FALSE(t.chat().server.message);
}

}  // namespace
}  // namespace ask_tab_test

namespace ask_tab_test {
namespace {

using Stage = app::ModelDownload::Stage;

// The model download's messages as the Ask tab takes them: a channel that closes with no last
// message changes nothing; a finished download while the model is only offered clears the offer
// without asking anything; a failure without words changes the state and adds no entry.
TEST(AskTabDownload, TheLastMessageOrItsAbsenceDecides) {
    Tab t;
    // Plays one download from start to end: before sets the chat's state, the follower is
    // attached, send puts the messages in, and then the channel closes.
    const auto follow = [&](const std::function<void(base::Sender<app::ModelDownloadMessage>&)>& send,
                            const std::function<void(app::Vexel&)>& before) {
        auto [tx, rx] = base::Channel<app::ModelDownloadMessage>::unbounded();
        auto mine = std::make_shared<std::atomic<bool>>(false);
        t.act([&](app::Vexel& v) {
            before(v);
            // Has to come after before(v), which replaces the whole download state and its cancel
            // flag with it. The state and the follower then share the same flag, as they would for
            // a download that is under way.
            if (assistant_of(v).chat.download.stage == Stage::Downloading) assistant_of(v).chat.download.cancel = mine;
            app::follow_model_download(v, std::move(rx), mine);
        });
        send(tx);
        // Dropping the sender closes the channel, which is how the follower learns that nothing
        // more will come. The empty act after it gives the follower its turn before the checks.
        tx.reset();
        t.act([](app::Vexel&) {});
    };
    // Each case is measured against this count. The first three must leave it alone, and only the
    // last adds to it.
    const std::size_t entries = t.chat().entries.size();

    // A progress message and then silence: the number is taken over, but the stage stays at
    // Downloading because no last message came.
    follow(
        [](auto& tx) {
            (void)tx.send({false, 0.4, {}});
        },
        [](app::Vexel& v) {
            assistant_of(v).chat.download = {Stage::Downloading, "make it faster", 0.0, {}};
        });
    EXPECT_EQ(t.chat().download.stage, Stage::Downloading) << "no last message: left as it was";
    EXPECT_DOUBLE_EQ(t.chat().download.progress, 0.4);
    EXPECT_EQ(t.chat().entries.size(), entries);

    // The state is only an offer here, so follow leaves its cancel flag alone. The remembered
    // request is not sent when the download finishes.
    follow(
        [](auto& tx) {
            (void)tx.send({false, 2.0, {}});
        },
        [](app::Vexel& v) {
            assistant_of(v).chat.download = {Stage::OfferMade, "make it faster", 0.0, {}};
        });
    EXPECT_EQ(t.chat().download.stage, Stage::None) << "the offer is cleared";
    EXPECT_EQ(t.chat().entries.size(), entries) << "nothing said, nothing asked";

    // The first value marks a failure. With no text to show, the stage still returns to None but
    // the chat stays silent.
    follow(
        [](auto& tx) {
            (void)tx.send({true, 0.0, {}});
        },
        [](app::Vexel& v) {
            assistant_of(v).chat.download = {Stage::Downloading, "make it faster", 0.0, {}};
        });
    EXPECT_EQ(t.chat().download.stage, Stage::None);
    EXPECT_EQ(t.chat().entries.size(), entries);

    // The same failure with words: the stage is reset in the same way, and the text is added to
    // the chat unchanged as exactly one entry.
    follow(
        [](auto& tx) {
            (void)tx.send({true, 0.0, "The download stopped before the end. Try again."});
        },
        [](app::Vexel& v) {
            assistant_of(v).chat.download = {Stage::Downloading, "make it faster", 0.0, {}};
        });
    EXPECT_EQ(t.chat().download.stage, Stage::None);
    ASSERT_EQ(t.chat().entries.size(), entries + 1);
    EXPECT_EQ(t.chat().entries.back().text, "The download stopped before the end. Try again.");
}

}  // namespace
}  // namespace ask_tab_test
