// The real editor under a private X server: a request typed into the Ask tab with xdotool. "fade in"
// runs at once as one undo entry that the results card's Undo takes back; a request the rule parser
// does not know goes to the scripted writer program (the QA state shows the assistant thinking), its
// steps wait as a plan, Apply runs them and Ctrl+Z in the Ask box takes them back; a writer that ends early leaves
// its sentence in the chat and the project unchanged; Escape gives the keys back to the editor. A
// request that names its clip cuts that clip alone, and one that names the video's last seconds cuts
// them from every track and says what each lost.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/writer/writer_client.hpp"

namespace ask_e2e_test {
namespace {

using e2e::member;
using e2e::number;

using e2e::click_probe;

bool thinking(const core::JsonValue& state) {
    const core::JsonValue* t = member(state, "chatThinking");
    return t && t->if_bool() == true;
}

double undo_count(testsupport::EditorWindow& editor) { return number(member(*editor.qa_json("state"), "undo")); }

bool wait_undo(testsupport::EditorWindow& editor, double n) {
    return editor.wait_for("state", [&](const core::JsonValue& s) { return number(member(s, "undo")) == n; })
        .has_value();
}

// Clicks the Ask box, types the request and sends it; empty when each step went, else which failed.
std::string type_request(testsupport::EditorWindow& editor, const std::string& text) {
    if (!click_probe(editor, "ask-input")) return "the Ask box was not found or not clicked";
    const auto said = [&] {
        std::ifstream in(editor.root() / "xdotool.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    if (!editor.xdotool({"type", "--delay", "20", text})) return "typing \"" + text + "\" failed: " + said();
    if (!editor.xdotool({"key", "Return"})) return "Return failed: " + said();
    return {};
}

TEST(AskE2E, TypedRequestsRunAsOneUndoEntryThroughTheRulesAndTheWriter) {
    const auto folder = testsupport::own_test_folder("ask_e2e");
    std::filesystem::create_directories(folder / "models");
    std::ofstream(folder / "models" / std::string(app::assistant_model_file)) << "GGUF stand-in";
    std::ofstream(folder / "script.txt") << R"(SLEEP 1500 {"steps":[{"a":"fade_in","v":null,"s":""}]})"
                                         << "\nEXIT\n";
    auto launch = e2e::fixture_launch(e2e::fixture_project(folder));
    launch.env.emplace_back("VEXEL_WRITER", TEST_WRITER);
    launch.env.emplace_back("VEXEL_MODEL_DIR", (folder / "models").string());
    launch.env.emplace_back("TEST_WRITER_SCRIPT", (folder / "script.txt").string());
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    ASSERT_TRUE(click_probe(editor, "tab-ask"));
    const double start = undo_count(editor);
    ASSERT_EQ(type_request(editor, "fade in"), "");
    ASSERT_TRUE(wait_undo(editor, start + 1)) << "the request made no undo entry";
    ASSERT_TRUE(click_probe(editor, "ask-undo"));
    ASSERT_TRUE(wait_undo(editor, start)) << "the results card's Undo did not take it back";

    // The writer route: thinking, then a plan; Apply runs it and the results card's Undo takes it back.
    ASSERT_EQ(type_request(editor, "let it fade up from black"), "");
    EXPECT_TRUE(editor.wait_for("state", thinking)) << "chatThinking never showed";
    // The tab's badge tells that the assistant works, then that a plan waits.
    EXPECT_TRUE(
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "tab-ask-badge").has_value(); }));
    ASSERT_TRUE(click_probe(editor, "ask-apply")) << "no plan from the writer's answer";
    ASSERT_TRUE(wait_undo(editor, start + 1));
    const auto muted = editor.qa_json("project");
    ASSERT_TRUE(muted);
    // Ctrl+Z in the Ask box, which has nothing typed to take back, takes back the applied plan.
    ASSERT_TRUE(click_probe(editor, "ask-input"));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    ASSERT_TRUE(wait_undo(editor, start)) << "Ctrl+Z in the Ask box did not reach the editor";

    // The writer ends before answering: its sentence, and nothing changed.
    const auto before = editor.qa_json("project");
    ASSERT_EQ(type_request(editor, "let it fade up from black"), "");
    // Entries so far: 0-1 "fade in" and its results, 2-4 the request, its plan and results, 5 this one.
    EXPECT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "ask-say-6").has_value(); }))
        << "no answer after the writer ended";
    EXPECT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) { return !thinking(s); }));
    EXPECT_EQ(undo_count(editor), start);
    const auto after = editor.qa_json("project");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(core::json_to_string(*member(*before, "clips")), core::json_to_string(*member(*after, "clips")));

    // Escape gives the keys back to the editor: its own shortcuts work again.
    ASSERT_EQ(type_request(editor, "fade in"), "");
    ASSERT_TRUE(wait_undo(editor, start + 1));
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    ASSERT_TRUE(editor.xdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(wait_undo(editor, start)) << "Ctrl+Z after Escape did not reach the editor";
}

// A talk cut into four pieces with music running on past its end and a title over the first piece,
// as a new user tries the Ask tab: the pieces 0-2, 2-5, 5-8 and 8-12 s of one file on "main", the
// music 0-14 s, the title 0-2 s. `short_song_and_linked_title`: the music 0-1.2 s instead, and the title
// linked to the first piece.
std::filesystem::path talk_project(const std::filesystem::path& folder, bool short_song_and_linked_title = false) {
    using namespace opstest;
    core::Project p = empty_project();
    p.name = "Talk";
    p.settings.magnetic = true;
    core::Track main = track("main", TrackKind::Video);
    main.name = "Layer 1";
    core::Track music = track("music", TrackKind::Audio);
    music.name = "Audio 1";
    core::Track text = track("text", TrackKind::Text);
    text.name = "Text 1";
    p.tracks = {text, main, music};
    core::Asset talk = asset("talk", AssetKind::Video, 12.0, true, "talk.mp4");
    talk.width = 320;
    talk.height = 240;
    talk.src = testsupport::video_file({.fps = 10, .seconds = 12.0, .audio = true}).string();
    p.assets.emplace("talk", talk);
    core::Asset song = asset("song", AssetKind::Audio, 14.0, true, "music.wav");
    song.src = testsupport::tone_file(14.0).string();
    p.assets.emplace("song", song);
    const double cuts[] = {0.0, 2.0, 5.0, 8.0, 12.0};
    for (int i = 0; i < 4; ++i) {
        core::MediaClip piece =
            opstest::media("p" + std::to_string(i + 1), "main", cuts[i], cuts[i + 1] - cuts[i], "talk");
        piece.source_in = cuts[i];
        if (i == 0 && short_song_and_linked_title) piece.link_id = "first";
        put(p, piece);
    }
    put(p, opstest::media("m1", "music", 0.0, short_song_and_linked_title ? 1.2 : 14.0, "song"));
    core::TextClip title = opstest::text("t1", "text", 0.0, 2.0);
    title.text = "Pasta night";
    if (short_song_and_linked_title) title.link_id = "first";
    put(p, title);
    const auto path = folder / "talk.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

double clip_number(const core::JsonValue& project, std::string_view id, std::string_view key) {
    const core::JsonValue* c = e2e::clip_of(project, id);
    return c ? number(member(*c, key)) : std::nan("");
}

// A split aimed at a clip cuts that clip at its middle and nothing else; the last seconds of the
// video are every track's, and the reply says what each track lost.
TEST(AskE2E, TypedReferencesCutTheNamedClipAndTheVideosLastSeconds) {
    const auto folder = testsupport::own_test_folder("ask_e2e_refs");
    testsupport::EditorWindow editor(e2e::fixture_launch(talk_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(click_probe(editor, "tab-ask"));
    const double start = undo_count(editor);

    ASSERT_EQ(type_request(editor, "split the third clip in half"), "");
    ASSERT_TRUE(wait_undo(editor, start + 1)) << "the split made no undo entry";
    auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_NEAR(clip_number(*project, "p3", "duration"), 1.5, 0.05);
    for (const auto& [id, length] : {std::pair{"p1", 2.0}, {"p2", 3.0}, {"p4", 4.0}, {"m1", 14.0}, {"t1", 2.0}})
        EXPECT_NEAR(clip_number(*project, id, "duration"), length, 1e-6) << id << " was cut too";
    EXPECT_EQ(member(*project, "clips")->as_object().size(), 7u);
    const auto said = [&] { return e2e::text(member(*editor.qa_json("state"), "chatSaid")); };
    EXPECT_NE(said().find("\u201ctalk.mp4\u201d (5-8 s)"), std::string::npos) << said();
    EXPECT_EQ(said().find("music"), std::string::npos) << said();

    ASSERT_EQ(type_request(editor, "remove the last 3 seconds"), "");
    ASSERT_TRUE(click_probe(editor, "ask-apply")) << "no plan for the cut: " << said();
    ASSERT_TRUE(wait_undo(editor, start + 2)) << "the cut made no undo entry";
    project = editor.qa_json("project");
    ASSERT_TRUE(project);
    EXPECT_NEAR(clip_number(*project, "m1", "duration"), 11.0, 0.05);
    EXPECT_NEAR(clip_number(*project, "p4", "duration"), 3.0, 0.05);
    EXPECT_NEAR(clip_number(*project, "t1", "duration"), 2.0, 1e-6);
    EXPECT_NEAR(number(member(*editor.qa_json("state"), "duration")), 11.0, 0.05);
    EXPECT_NE(said().find("1.0 s from Layer 1 and 3.0 s from Audio 1"), std::string::npos) << said();
}

// The reply says what the project got: a fade longer than half its clip is cut to fit and the reply
// says the length it got; deleting clips counts the title linked to the first one, which goes along.
TEST(AskE2E, TheReplySaysTheFadeAndTheDeleteTheProjectGot) {
    const auto folder = testsupport::own_test_folder("ask_e2e_truth");
    testsupport::EditorWindow editor(e2e::fixture_launch(talk_project(folder, true)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(click_probe(editor, "tab-ask"));
    const double start = undo_count(editor);
    const auto said = [&] { return e2e::text(member(*editor.qa_json("state"), "chatSaid")); };

    ASSERT_EQ(type_request(editor, "fade out the music over 2 seconds"), "");
    ASSERT_TRUE(wait_undo(editor, start + 1)) << "the fade made no undo entry: " << said();
    EXPECT_NEAR(clip_number(*editor.qa_json("project"), "m1", "fadeOut"), 0.6, 1e-6);
    EXPECT_NE(said().find("Fade out over 0.6 seconds"), std::string::npos) << said();

    ASSERT_EQ(type_request(editor, "delete the first 2 clips"), "");
    // Deleting several clips waits as a plan.
    ASSERT_TRUE(click_probe(editor, "ask-apply")) << "no plan for the delete: " << said();
    ASSERT_TRUE(wait_undo(editor, start + 2)) << "the delete made no undo entry: " << said();
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    for (const char* id : {"p1", "p2", "t1"}) EXPECT_FALSE(e2e::clip_of(*project, id)) << id << " is still there";
    EXPECT_NE(said().find("Deleted 3 clips"), std::string::npos) << said();
}

// Voice clean-up asked of the music beside a talk: the music is not speech, so its background noise is
// measured first and reduced once measured; the reply says that is under way, not that there is nothing
// to clean.
TEST(AskE2E, VoiceCleanUpOfTheMusicSaysItsNoiseIsBeingMeasured) {
    const auto folder = testsupport::own_test_folder("ask_e2e_noise");
    testsupport::EditorWindow editor(e2e::fixture_launch(talk_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(e2e::fitted_clip_bar(editor, "m1"));
    ASSERT_TRUE(click_probe(editor, "clip-m1"));
    ASSERT_TRUE(
        editor.wait_for("state", [](const core::JsonValue& s) { return e2e::text(member(s, "selection")) == "m1"; }));
    ASSERT_TRUE(click_probe(editor, "tab-ask"));
    const auto said = [&] { return e2e::text(member(*editor.qa_json("state"), "chatSaid")); };

    ASSERT_EQ(type_request(editor, "remove the echo"), "");
    // The clean-up of a sound waits as a plan.
    ASSERT_TRUE(click_probe(editor, "ask-apply")) << "no plan for the clean-up: " << said();
    const auto reduced = editor.wait_for("project", [](const core::JsonValue& project) {
        const core::JsonValue* clip = e2e::clip_of(project, "m1");
        const core::JsonValue* denoise = clip ? member(*clip, "denoise") : nullptr;
        return denoise != nullptr && member(*denoise, "bands") != nullptr;
    });
    ASSERT_TRUE(reduced) << "the music's noise was never reduced: " << said();
    EXPECT_EQ(said().find("has no sound to clean"), std::string::npos) << said();
    EXPECT_NE(said().find("background noise"), std::string::npos) << said();
}

}  // namespace
}  // namespace ask_e2e_test

namespace ask_e2e_test {
namespace {

// A where question and a Hindi how question in the real window: each answer names a control, and that
// control is on screen where the answer says.
TEST(AskE2E, WhereAndHowAnswersNameAControlOnScreen) {
    const auto folder = testsupport::own_test_folder("ask_e2e_where");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(click_probe(editor, "tab-ask"));
    struct Asked {
        const char* question;
        const char* says;   // the place the answer gives
        const char* probe;  // the control there
    };
    const Asked asked[] = {{"where do i find captions", "the Captions page of the rail", "rail-captions"},
                           {"transition kaise lagaye", "the Transition tool in the tool strip", "ctx-transition"}};
    for (const Asked& a : asked) {
        ASSERT_EQ(type_request(editor, a.question), "");
        const auto said = editor.wait_for("state", [&](const core::JsonValue& s) {
            return e2e::text(member(s, "chatSaid")).find(a.says) != std::string::npos;
        });
        ASSERT_TRUE(said) << a.question << ": the answer never named " << a.says;
        const auto map = editor.qa_json("map");
        ASSERT_TRUE(map);
        const auto box = e2e::probe(*map, a.probe);
        ASSERT_TRUE(box) << a.probe << " is not drawn";
        EXPECT_TRUE(box->w > 0 && box->h > 0) << a.probe << " is not on screen";
    }
}

}  // namespace
}  // namespace ask_e2e_test
