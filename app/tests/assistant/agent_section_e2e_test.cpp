// The Ask tab's AI assistants section in the real editor under a private X server: the switch starts
// the control API, the words switch and a Copy button do what they say, and "korvane --mcp" started
// beside the window reads the project the QA port reports; once the window closes the tool server
// says the editor is not ready and the connection file is gone.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "app/tests/e2e_fixture.hpp"
#include "app/vexel/assistant/mcp_server.hpp"
#include "platform/child_process.hpp"

namespace agent_section_e2e_test {
namespace {

using e2e::member;
using namespace std::chrono_literals;

// One request line to "korvane --mcp", its one reply line (empty after 20 s).
std::string ask_mcp(platform::ChildProcess& mcp, const std::string& request) {
    const std::string line = request + "\n";
    if (::write(mcp.stdin_fd(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{mcp.stdout_fd(), POLLIN, 0};
        if (::poll(&p, 1, 100) != 1) continue;
        char buf[65536];
        const ssize_t n = ::read(mcp.stdout_fd(), buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got.substr(0, got.find('\n'));
}

// The text of a tools/call reply and its isError flag.
std::pair<std::string, bool> tool_text(const std::string& reply) {
    const auto doc = core::json_from_str(reply);
    if (!doc) return {"unreadable: " + reply, true};
    const core::JsonValue* result = member(*doc, "result");
    const core::JsonValue* content = result ? member(*result, "content") : nullptr;
    if (!content || !content->is_array() || content->as_array().empty()) return {"no content: " + reply, true};
    const core::JsonValue* error = member(*result, "isError");
    return {e2e::text(member(content->as_array()[0], "text")), error && error->is_bool() && error->as_bool()};
}

TEST(AgentSectionE2E, SwitchesCopyAndAToolServerBesideTheWindow) {
    const auto folder = testsupport::own_test_folder("agent_section_e2e");
    testsupport::EditorWindow editor(e2e::fixture_launch(e2e::fixture_project(folder)));
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto click = [&](std::string_view probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, probe);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    const auto agent_file = editor.data_dir() / "agent.json";

    ASSERT_TRUE(click("tab-ask"));
    ASSERT_TRUE(click("ask-agents"));  // the section opens from its pill in the Ask tab's header
    ASSERT_TRUE(click("agent-on"));
    ASSERT_TRUE(editor.wait_until([&] { return std::filesystem::exists(agent_file); })) << "agent.json not written";
    ASSERT_TRUE(click("agent-words"));
    ASSERT_TRUE(click("agent-copy-0"));
    ASSERT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
        return e2e::text(member(s, "notice")) == "Copied. Paste it where your assistant asks for a connection.";
    }));

    platform::ChildOptions options;
    options.pipe_stdin = options.pipe_stdout = true;
    options.set_env = {{"VEXEL_DATA_DIR", editor.store_dir().string()}};
    auto mcp = platform::ChildProcess::spawn(KORVANE_EXE, {"korvane", "--mcp"}, options);
    ASSERT_TRUE(mcp) << mcp.error();
    const auto [state_text, state_failed] =
        tool_text(ask_mcp(*mcp, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"korvane_state"}})"));
    ASSERT_FALSE(state_failed) << state_text;
    const auto state = core::json_from_str(state_text);
    ASSERT_TRUE(state) << state_text;
    EXPECT_EQ(e2e::text(member(*state, "status")), "ok");
    const core::JsonValue* shared = member(*state, "words_shared");
    EXPECT_TRUE(shared && shared->is_bool() && shared->as_bool());  // the words switch was clicked
    const auto project = editor.qa_json("project");
    ASSERT_TRUE(project);
    const core::JsonValue* clips = member(*state, "clips");
    ASSERT_TRUE(clips && clips->is_array());
    const core::JsonValue* qa_clips = member(*project, "clips");
    ASSERT_TRUE(qa_clips && qa_clips->is_object());
    EXPECT_EQ(clips->as_array().size(), qa_clips->as_object().size());
    for (const core::JsonValue& c : clips->as_array()) {
        const std::string id = e2e::text(member(c, "id"));
        const core::JsonValue* same = e2e::clip_of(*project, id);
        ASSERT_TRUE(same) << id;
        EXPECT_DOUBLE_EQ(e2e::number(member(c, "start")), e2e::number(member(*same, "start"))) << id;
    }

    ASSERT_TRUE(editor.close_window("Korvane"));
    ASSERT_TRUE(editor.wait_exit(30s).has_value());
    EXPECT_FALSE(std::filesystem::exists(agent_file));
    const auto [after, after_failed] =
        tool_text(ask_mcp(*mcp, R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"korvane_state"}})"));
    EXPECT_EQ(after, app::mcp_not_ready);
    EXPECT_TRUE(after_failed);
    mcp->close_handles();
    EXPECT_EQ(mcp->wait().exit_status, 0);
}

}  // namespace
}  // namespace agent_section_e2e_test
