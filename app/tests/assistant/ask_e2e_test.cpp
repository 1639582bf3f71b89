// The real editor under a private X server: a request typed into the Ask tab with xdotool. "fade in"
// runs at once as one undo entry that the results card's Undo takes back; a request the rule parser
// does not know goes to the scripted writer program (the QA state shows the assistant thinking), its
// steps wait as a plan, Apply runs them and Ctrl+Z in the Ask box takes them back; a writer that ends early leaves
// its sentence in the chat and the project unchanged; Escape gives the keys back to the editor.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/assistant/writer_client.hpp"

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

}  // namespace
}  // namespace ask_e2e_test
