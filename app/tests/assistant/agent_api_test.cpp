// The control API of a headless editor, over real sockets: the switch and its connection file, the
// state snapshot byte for byte, the router and the refusals of POST /v1/do and POST /v1/undo.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "app/tests/assistant/raw_http.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/agent_steps.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/chat.hpp"
#include "core/json.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/view/project_revision.hpp"
#include "app/tests/view_entity.hpp"

namespace app {
namespace {

using app_test::raw_http;
using app_test::RawReply;
using app_test::request_text;
using namespace std::chrono_literals;

// The project the state test spells out byte for byte, so any change here changes the expected
// JSON. The clips go in as b, c, a, d and are expected back in the order of their ids. They cover
// media with and without a known file, a title and captions.
core::Project agent_small_project() {
    core::Project p;
    p.tracks.push_back(core::Track{.id = "t1", .kind = core::TrackKind::Video, .name = "Video 1"});
    p.tracks.push_back(core::Track{.id = "t2", .kind = core::TrackKind::Text, .name = "Text", .locked = true});
    core::Asset a;
    a.id = "a1";
    a.name = "clip.mp4";
    a.duration = 10.0;
    a.has_audio = true;
    // The snapshot is expected to show only the file's name; this path appears nowhere in the
    // expected text.
    a.src = "/secret/path/clip.mp4";
    p.assets.emplace(a.id, a);
    core::MediaClip b;
    b.id = "b";
    b.track_id = "t1";
    b.duration = 5.0;
    b.asset_id = "a1";
    b.volume = 0.5;
    p.clips.emplace("b", core::Clip(b));
    core::MediaClip c;
    c.id = "c";
    c.track_id = "t1";
    c.start = 5.0;
    c.duration = 1.5;
    // No asset has this id, so the clip's "file" must come out as null.
    c.asset_id = "gone";
    c.speed = 2.0;
    c.audio_muted = true;
    p.clips.emplace("c", core::Clip(c));
    core::TextClip t;
    t.id = "a";
    t.track_id = "t2";
    t.start = 1.0;
    t.duration = 2.0;
    t.text = "Hi";
    p.clips.emplace("a", core::Clip(t));
    core::CaptionClip d;
    d.id = "d";
    d.track_id = "t2";
    d.start = 3.0;
    d.duration = 1.0;
    // With words shared, the two are expected as one text joined by a space: "one two".
    d.words = {core::CaptionWord{.text = "one"}, core::CaptionWord{.text = "two"}};
    p.clips.emplace("d", core::Clip(d));
    return p;
}

// Gives an empty string when the file is missing, so a comparison fails with a readable difference
// instead of an exception.
std::string agent_file_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A whole editor view in a headless app, with its files in a temporary folder. Members are
// destroyed in reverse order, so the view goes first, then the app, and the folder last, after the
// view has dealt with its connection file.
struct AgentApi : ::testing::Test {
    shell_test::TempDir dir;
    gui::TestApp t;
    std::optional<gui::Entity<Vexel>> view;

    void SetUp() override {
        VexelFakes fakes;
        // The connection file is expected one level above this folder, beside "Projects";
        // agent_file() relies on that.
        fakes.store_dir = dir.path / "Korvane" / "Projects";
        view = new_test_vexel(t.app(), agent_small_project(), std::move(fakes));
    }
    std::filesystem::path agent_file() const { return dir.path / "Korvane" / "agent.json"; }
    // Changes the view and then drains the UI thread, so what the change set off there has
    // happened before the test looks.
    void act(const std::function<void(Vexel&)>& f) {
        vexeltest::update_view(t.app(), *view, [&](app::Vexel& v, gui::Context<app::Vexel>&) { f(v); });
        t.run_ui_until_idle();
    }
    const Vexel& vexel() { return vexeltest::read_view(t.app(), *view); }
    // port() and key() reach into the running server, so they may be used only while the switch is
    // on. Tests that turn it off save the values first.
    std::uint16_t port() { return assistant_of(vexel()).agent.server->port; }
    std::string key() { return assistant_of(vexel()).agent.server->key; }
    // Runs the UI thread while the request waits for its answer on another thread.
    RawReply call(std::string request) {
        // The port is read here on the test's thread, and the request is copied, so the helper
        // thread touches neither the view nor the app. Blocking on the reply without running the
        // UI thread would leave the server's question to the editor unanswered.
        auto reply = std::async(std::launch::async, [p = port(), request] { return raw_http(p, request); });
        while (reply.wait_for(2ms) != std::future_status::ready) t.run_ui_until_idle();
        return reply.get();
    }
    RawReply call(std::string_view method, std::string_view path, std::string_view body = {}) {
        // Asks for port and key on each call, so requests follow a server that was restarted with
        // new ones.
        return call(request_text(method, path, port(), key(), body));
    }
};

// The end of the state object, including its closing brace: the names an assistant may use, in the
// order they are sent. Adding, renaming or reordering an action or effect in the editor has to be
// matched here. The list is what the editor knows, not what the API permits: "undo" is in it, yet
// POST /v1/do refuses that step.
constexpr std::string_view names_tail =
    R"("actions":["split","delete","trim_start","trim_end","speed","ramp","rewind","reverse","freeze","volume","mute","fade_in","fade_out","captions","caption_style","silences","fillers","loudness","chapters","infographic","shorten","set","flip","duplicate","marker","steady","auto_colour","remove","fit","split_at","text_style","text_colour","text_animation","text_animation_out","caption_animation","green_screen","brand","face_blur","beat_cut","make_short","best_moments","podcast","animate","select","go_to","zoom_here","shape","track","add_track","bleep","templates","text","transition","transition_all","effect","movement","cinematic","blur_background","cut_range","keep_range","look","format","reframe","voice_clean","narrate","music","export","undo","redo","help","unknown"],)"
    R"("transitions":["fade","dissolve","slide","wipe","zoom","blur","flash","whip","spin","cross zoom","spin blur","glitch","rgb split","cover","slide over","squeeze","circle","clock wipe","blinds","doors","diagonal","pixelate","shake","light leak","film burn","heartbeat","tv off","rewind","film roll","heart","star","flashback","slices","iris","roll","offset","spyglass"],)"
    R"("effects":["glitch","vhs","camera-shake","light-leak","old-film","rgb-split","zoom-blur","sparkle","film-burn","old-tv","chromatic-aberration","ghost","heartbeat","blur-pulse","bw-flash","strobe","rain","snow","neon-glow","duotone","posterize","pixelate","mirror","mirror-four","lightning","electric-sparks","embers","smoke","energy-ring","magic-particles","rewind","fisheye","squish","speed-lines","lens-streak","dream-glow","cinema-bars","vertigo"],)"
    R"("movements":["zoom-in","zoom-out","pan-left","pan-right","pop-in","slide-in-left","slide-in-right","slide-in-up","drop-in","spin-in","punch-in","bounce","pulse","spin","wiggle","float"],)"
    R"("ramps":["hero","slow-fast","fast-slow","bullet","montage","flash-in","flash-out"]})";

// Compares the whole reply as text, so member order, number format (5.0, not 5) and the absence of
// extra members are all part of what is kept.
TEST_F(AgentApi, StateOfASmallProjectByteForByte) {
    act([](Vexel& v) {
        set_assistants_enabled(v, true);
        playhead_of(v) = 2.5;
        selection_of(v).selected_clip = "c";
        // "gone" names no clip and "c" is already the main selection, so the expected list is
        // ["c","a"]: the main clip first, then the others without strays or repeats.
        selection_of(v).also_selected = {"a", "gone", "c"};
    });
    // The guide text goes through the JSON writer so that its quotes and line ends are escaped as
    // in the reply.
    const std::string how = core::json_to_string(core::JsonValue(agent_how_to_edit), core::JsonStyle::compact);
    // Revision 0 also shows that turning the switch on, moving the playhead and selecting do not
    // count as project changes.
    const std::string clips_prefix =
        R"({"status":"ok","revision":0,"playhead":2.5,"selection":["c","a"],)"
        R"("tracks":[{"id":"t1","kind":"video","name":"Video 1","locked":false},{"id":"t2","kind":"text","name":"Text","locked":true}],)"
        R"("clips":[)";
    const std::string files_and_flags =
        R"(],"files":[{"name":"clip.mp4","kind":"video","duration":10.0,"has_sound":true}],"waiting_for_the_person":false,)";
    // The second clip is muted but still reports volume 1.0: muting and volume are separate
    // values. Both clips are the same whether or not words are shared, so the two comparisons use
    // this one text.
    const std::string media =
        R"({"id":"b","track":"t1","start":0.0,"duration":5.0,"kind":"media","file":"clip.mp4","speed":1.0,"volume":0.5,"muted":false},)"
        R"({"id":"c","track":"t1","start":5.0,"duration":1.5,"kind":"media","file":null,"speed":2.0,"volume":1.0,"muted":true},)";

    // The query is there to show that the router looks at the path alone.
    const RawReply hidden = call("GET", "/v1/state?ignored=1");
    EXPECT_EQ(hidden.status, 200);
    // With words not shared, the title and the captions are listed with their times but carry no
    // "text" member at all.
    EXPECT_EQ(hidden.body, clips_prefix + R"({"id":"a","track":"t2","start":1.0,"duration":2.0,"kind":"title"},)" +
                               media + R"({"id":"d","track":"t2","start":3.0,"duration":1.0,"kind":"captions"})" +
                               files_and_flags + R"("words_shared":false,"how_to_edit":)" + how + "," +
                               std::string(names_tail));

    // Only the flag changes between the two requests; the second snapshot gains the two texts and
    // "words_shared":true, and nothing else.
    act([](Vexel& v) { assistant_of(v).agent.words_shared = true; });
    const RawReply shared = call("GET", "/v1/state");
    EXPECT_EQ(shared.body,
              clips_prefix + R"({"id":"a","track":"t2","start":1.0,"duration":2.0,"kind":"title","text":"Hi"},)" +
                  media + R"({"id":"d","track":"t2","start":3.0,"duration":1.0,"kind":"captions","text":"one two"})" +
                  files_and_flags + R"("words_shared":true,"how_to_edit":)" + how + "," + std::string(names_tail));
}

// Sends one malformed or refused request after another to the same editor, and checks at the end
// that the project is still what it was.
TEST_F(AgentApi, RouterAndRefusalsKeepTheirEnvelopes) {
    act([](Vexel& v) { set_assistants_enabled(v, true); });
    const core::Project before = project_of(vexel());
    // Shared by two cases: a missing "steps" member and an action name that does not exist. An
    // empty list has a sentence of its own.
    const std::string not_understood =
        R"({"status":"error","message":"The steps are not understood: each is {\"a\": action, \"v\": number or null, \"s\": text}, with names from GET /v1/state."})";
    struct Case {
        std::string method, path, body;
        int status;
        std::string reply;
    };
    const std::string unknown =
        R"({"status":"error","message":"Unknown call. Use GET /v1/state, GET /v1/commands, POST /v1/do or POST /v1/undo."})";
    // The cases also fix the order of the checks: the one with revision 7 has an empty step list
    // too, yet the 409 about the revision is what comes back. A revision must be a whole number
    // from 0 up, so 3.0 and -1 are refused as if it were missing. Only the "rejected" replies
    // carry the current revision. It stays 0 throughout, because no case gets as far as an edit.
    const Case cases[] = {
        {"GET", "/v1/state/", "", 404, unknown},
        {"POST", "/v1/state", "", 404, unknown},
        {"DELETE", "/v1/do", "", 404, unknown},
        {"POST", "/v1/do", "{not json", 400, R"({"status":"error","message":"The body must be JSON."})"},
        {"POST", "/v1/do", R"({"expect_revision":3.0,"steps":[]})", 400,
         R"({"status":"error","message":"Send \"expect_revision\": the revision from GET /v1/state."})"},
        {"POST", "/v1/do", R"({"expect_revision":-1,"steps":[]})", 400,
         R"({"status":"error","message":"Send \"expect_revision\": the revision from GET /v1/state."})"},
        {"POST", "/v1/do", R"({"expect_revision":7,"steps":[]})", 409,
         R"({"status":"rejected","message":"The project changed since you read it. Read GET /v1/state again.","revision":0})"},
        {"POST", "/v1/do", R"({"expect_revision":0,"steps":[]})", 400,
         R"({"status":"error","message":"No steps were given."})"},
        {"POST", "/v1/do", R"({"expect_revision":0})", 400, not_understood},
        {"POST", "/v1/do", R"({"expect_revision":0,"steps":[{"a":"fly","v":null,"s":""}]})", 400, not_understood},
        {"POST", "/v1/do", R"({"expect_revision":0,"steps":[{"a":"undo","v":null,"s":""}]})", 400,
         R"({"status":"error","message":"Undo and Redo can only be done by the person (or by /undo for your own last edit)."})"},
        {"POST", "/v1/do", R"({"expect_revision":0,"steps":[{"a":"delete","v":null,"s":""}],"target":[]})", 400,
         R"({"status":"error","message":"\"target\" is an empty list: leave it out to edit the person's selection, or list clip ids from GET /v1/state."})"},
        {"POST", "/v1/do", R"({"expect_revision":0,"steps":[{"a":"delete","v":null,"s":""}],"target":["b",3]})", 400,
         R"({"status":"error","message":"A clip in \"target\" doesn't exist: 3."})"},
        {"POST", "/v1/do", R"({"expect_revision":0,"steps":[{"a":"delete","v":null,"s":""}],"target":["b","b 2"]})",
         400, R"({"status":"error","message":"A clip in \"target\" doesn't exist: \"b 2\"."})"},
        // A target that is no list never falls back on the selection.
        {"POST", "/v1/do", R"({"expect_revision":0,"steps":[{"a":"delete","v":null,"s":""}],"target":"b"})", 400,
         R"({"status":"error","message":"\"target\" must be a list of clip ids."})"},
        {"POST", "/v1/undo", "", 409,
         R"({"status":"rejected","message":"Only your own last edit can be undone, and only while nothing has changed since.","revision":0})"},
    };
    for (const Case& c : cases) {
        const RawReply r = call(c.method, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body;
        EXPECT_EQ(r.body, c.reply) << c.method << " " << c.path << " " << c.body;
    }
    std::string many_targets = R"({"expect_revision":0,"steps":[{"a":"delete","v":null,"s":""}],"target":[)";
    // 201 entries, one above the limit. They all name the same existing clip, so the count is
    // taken before repeats are dropped and no other refusal can answer first. The closing "]}" is
    // added when the request is sent.
    for (int i = 0; i < 201; ++i) many_targets += std::string(i ? "," : "") + "\"b\"";
    EXPECT_EQ(call("POST", "/v1/do", many_targets + "]}").body,
              R"({"status":"error","message":"Too many clips in \"target\" (at most 200)."})");
    // HEAD goes nowhere either; its reply has no body to compare.
    EXPECT_EQ(call("HEAD", "/v1/state").status, 404);
    const RawReply commands = call("GET", "/v1/commands");
    EXPECT_EQ(commands.status, 200);
    // Inside the raw string, \n is a backslash and an n: the escape as it stands in the JSON, not
    // a line end.
    EXPECT_TRUE(commands.body.starts_with(R"({"commands":"# Korvane chat commands\n)")) << commands.body.substr(0, 80);
    EXPECT_EQ(project_of(vexel()), before);
    // Refused calls count as well. The three beyond the table are the long target list, the HEAD
    // request and the commands request.
    EXPECT_EQ(assistant_of(vexel()).agent.calls, std::size(cases) + 3);
    EXPECT_EQ(agent_ready_text(vexel()),
              fmt::format("Ready. {} calls so far. Switch it off and on again for a new key.", std::size(cases) + 3));
}

// A stand-in for the chat's step runner: runs at once by counting a revision, or plans.
AgentStepsOutcome agent_fake_runner(Vexel& v, std::string_view note, const std::vector<core::ChatStep>& steps,
                                    bool plan) {
    // Keeps the note where the tests can read it, in the status text.
    status_of(v).text = std::string(note);
    // A plan has been carried out by nobody, so it gives no results and leaves the revision alone.
    if (plan) return {true, {}};
    // Stands for the edit: the API notices a change by the revision, so raising it is enough and
    // the project itself stays as it is.
    ++project_revision_of(v);
    AgentStepsOutcome out;
    for (const auto& s : steps) out.results.emplace_back(true, core::chat_step_plan_text(s));
    return out;
}

TEST_F(AgentApi, StepsGoThroughTheRunnerAndOnlyTheOwnEditIsUndone) {
    act([](Vexel& v) {
        set_assistants_enabled(v, true);
        assistant_of(v).hooks.run_steps = agent_fake_runner;
        // Undoing also moves the revision forward, never back, so an assistant holding an older
        // number is told to read again.
        assistant_of(v).hooks.undo_assistant_edit = [](Vexel& x) { ++project_revision_of(x); };
    });
    const RawReply done = call(
        "POST", "/v1/do",
        R"({"expect_revision":0,"target":["b","b"],"steps":[{"a":"effect","v":null,"s":"glitch"},{"a":"effect","v":null,"s":"vhs"}]})");
    EXPECT_EQ(done.status, 200);
    EXPECT_TRUE(done.body.starts_with(R"({"status":"done","results":[{"ok":true,"text":)")) << done.body;
    EXPECT_TRUE(done.body.ends_with(R"(],"revision":1})")) << done.body;
    // The target names "b" twice; it becomes the main selection once, with nothing selected beside
    // it.
    EXPECT_EQ(selection_of(vexel()).selected_clip, "b");
    EXPECT_TRUE(selection_of(vexel()).also_selected.empty());
    EXPECT_TRUE(status_of(vexel()).text.starts_with("An AI assistant is editing: ")) << status_of(vexel()).text;
    EXPECT_EQ(call("POST", "/v1/undo").body, R"({"status":"done","revision":2})");
    // The first undo used up the assistant's own last edit, so a second one has nothing of its own
    // to take back.
    EXPECT_EQ(call("POST", "/v1/undo").status, 409);

    // A delete goes to the runner as a plan, unlike the effects above: the reply has no results
    // and the revision it was sent with.
    const RawReply plan =
        call("POST", "/v1/do", R"({"expect_revision":2,"target":["c"],"steps":[{"a":"delete","v":null,"s":""}]})");
    EXPECT_EQ(plan.body, R"({"status":"needs_approval","results":[],"revision":2})");
    EXPECT_TRUE(status_of(vexel()).text.ends_with(
        " (on the clips it selected). Check the plan below and press Apply if you agree."))
        << status_of(vexel()).text;

    // Replaces the question whether the chat is waiting. A step that ran at once earlier in this
    // test is now refused, and the state reports the same condition in its own member.
    act([](Vexel& v) { assistant_of(v).hooks.chat_waits_for_person = [](const Vexel&) { return true; }; });
    EXPECT_EQ(
        call("POST", "/v1/do", R"({"expect_revision":2,"steps":[{"a":"effect","v":null,"s":"vhs"}]})").body,
        R"({"status":"busy","message":"Korvane is waiting for the person (a plan or a question is on screen). Try again after they answer.","revision":2})");
    EXPECT_NE(call("GET", "/v1/state").body.find(R"("waiting_for_the_person":true)"), std::string::npos);
}

// The same exchange with the editor's real step runner, so that the project, the undo list and the
// chat change for real.
TEST_F(AgentApi, TheEditorsOwnRunnerCarriesStepsOutAsOneUndoEntry) {
    act([](Vexel& v) {
        set_assistants_enabled(v, true);
        attach_agent_step_runner(v);
    });
    // Taken before the request, so the check below measures only what the two steps add: one entry
    // for both, which lets the person undo the whole request in one go.
    const std::size_t entries = history_of(vexel()).undo.size();
    const RawReply done = call(
        "POST", "/v1/do",
        R"({"expect_revision":0,"target":["b"],"steps":[{"a":"effect","v":null,"s":"glitch"},{"a":"effect","v":null,"s":"vhs"}]})");
    EXPECT_EQ(done.status, 200) << done.body;
    EXPECT_TRUE(done.body.starts_with(R"({"status":"done","results":[{"ok":true,)")) << done.body;
    // A freshly built project equals the one the view started with, so a difference proves the
    // effects reached it.
    EXPECT_FALSE(project_of(vexel()) == agent_small_project());
    EXPECT_EQ(history_of(vexel()).undo.size(), entries + 1);
    EXPECT_TRUE(status_of(vexel()).text.starts_with("An AI assistant is editing: ")) << status_of(vexel()).text;

    // A step that needs the person's approval waits as a plan in the Ask tab; the person's Apply runs it.
    const std::uint64_t revision = project_revision_of(vexel());
    // Uses the revision as it is now, so the test does not depend on how far the real runner
    // raised it.
    const RawReply plan = call("POST", "/v1/do",
                               R"({"expect_revision":)" + std::to_string(revision) +
                                   R"(,"target":["b"],"steps":[{"a":"delete","v":null,"s":""}]})");
    EXPECT_EQ(plan.body, R"({"status":"needs_approval","results":[],"revision":)" + std::to_string(revision) + "}");
    // Waiting for approval must leave the clip and the revision untouched.
    EXPECT_TRUE(project_of(vexel()).clips.contains("b"));
    EXPECT_EQ(project_revision_of(vexel()), revision);
    // While the plan waits, the API is refused as busy.
    EXPECT_EQ(
        call("POST", "/v1/do",
             R"({"expect_revision":)" + std::to_string(revision) + R"(,"steps":[{"a":"effect","v":null,"s":"vhs"}]})")
            .status,
        409);
    // Plays the person's part: the plan is applied from inside the editor, a way the API does not
    // offer.
    act([](Vexel& v) { apply_plan(v); });
    EXPECT_FALSE(project_of(vexel()).clips.contains("b"));
    // The outcome has to appear in the chat as its latest entry, where the person can read it.
    EXPECT_EQ(assistant_of(vexel()).chat.entries.back().kind, ChatEntryKind::Results);
}

TEST_F(AgentApi, SwitchWritesTheFileAndOnOffOnChangesKeyAndPort) {
    act([](Vexel& v) { set_assistants_enabled(v, true); });
    struct stat st {};
    ASSERT_EQ(::stat(agent_file().c_str(), &st), 0);
    // The file holds the key, so only its owner may read or write it; the mask drops the file-type
    // bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // Copied now, because the server they belong to is gone once the switch is off.
    const std::uint16_t first_port = port();
    const std::string first_key = key();
    EXPECT_EQ(agent_file_text(agent_file()),
              R"({"port":)" + std::to_string(first_port) + R"(,"token":")" + first_key + "\"}");
    EXPECT_EQ(call("GET", "/v1/state").status, 200);

    act([](Vexel& v) {
        // Set just before switching off, to show that the permission to share words ends with the
        // server and must be given anew.
        assistant_of(v).agent.words_shared = true;
        set_assistants_enabled(v, false);
    });
    EXPECT_FALSE(std::filesystem::exists(agent_file()));
    EXPECT_FALSE(assistant_of(vexel()).agent.words_shared);
    // Deleting the file is not enough; the socket itself has to be closed.
    EXPECT_TRUE(app_test::port_refuses(first_port));

    act([](Vexel& v) { set_assistants_enabled(v, true); });
    // Whoever kept the old file can use neither its key nor its port after the switch was off and
    // on.
    EXPECT_NE(key(), first_key);
    EXPECT_NE(port(), first_port);
    EXPECT_EQ(agent_file_text(agent_file()), R"({"port":)" + std::to_string(port()) + R"(,"token":")" + key() + "\"}");
    // Saved before the view goes, since port() reads it from the view.
    const std::uint16_t second_port = port();
    // The view's end stops the server and deletes its file.
    view.reset();
    // Lets the work set off by dropping the view finish before its traces are looked for.
    t.run_until_parked();
    EXPECT_FALSE(std::filesystem::exists(agent_file()));
    EXPECT_TRUE(app_test::port_refuses(second_port));
}

TEST_F(AgentApi, AFileThatCannotBeWrittenStopsTheNewServer) {
    std::filesystem::create_directories(dir.path / "Korvane");
    // Without the write permission no file can be created in the folder, which makes writing the
    // connection file fail.
    std::filesystem::permissions(dir.path / "Korvane",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root may write regardless of the permission bits, so the failure could not be brought about
    // and the test would say nothing.
    if (::access((dir.path / "Korvane").c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights over every folder";
    act([](Vexel& v) { set_assistants_enabled(v, true); });
    // A server whose port and key could not be written down is not kept running; the reason is
    // left as a message for the person.
    EXPECT_FALSE(assistant_of(vexel()).agent.server);
    ASSERT_TRUE(assistant_of(vexel()).agent.status_message);
    EXPECT_TRUE(assistant_of(vexel()).agent.status_message->starts_with("Couldn't write the connection file: "));
}

// Each case writes a connection file as an earlier run could have left it, runs the start-up check
// on the folder and looks whether the file is still there.
TEST(AgentFileAtStart, KeptOnlyWhileItsPortAnswers) {
    shell_test::TempDir dir;
    // Has to live until the loop is over, because its port must answer for the first case.
    auto live = *start_agent_server(make_agent_key());
    struct Case {
        std::string text;
        bool kept;
    };
    // Starting and stopping a server yields a port number that was just valid but has no listener
    // any more.
    const std::uint16_t closed_port = [] {
        auto s = *start_agent_server(make_agent_key());
        return s.port;  // stopped when `s` goes
    }();
    // Only the first file is kept. Its token "x" is not the live server's key, so it is the
    // answering port that counts. A file that is not JSON, or has no usable port, is removed like
    // one whose server is gone.
    const Case cases[] = {
        {R"({"port":)" + std::to_string(live.port) + R"(,"token":"x"})", true},
        {R"({"port":)" + std::to_string(closed_port) + R"(,"token":"x"})", false},
        {"not json", false},
        {R"({"port":-3})", false},
        {R"({"token":"x"})", false},
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the check reads it. Opening it also empties a file kept from the case before.
        std::ofstream(dir.path / "agent.json") << c.text;
        check_stale_agent_file(dir.path);
        EXPECT_EQ(std::filesystem::exists(dir.path / "agent.json"), c.kept) << c.text;
    }
}

}  // namespace
}  // namespace app
