// The tool server mode: the message handler on its own, and the real "korvane --mcp" as a child
// process with pipes, against no editor and against a headless editor with the API on.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/agent.hpp"
#include "app/vexel/assistant/agent_steps.hpp"
#include "app/vexel/assistant/chat.hpp"
#include "app/vexel/assistant/mcp_server.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "gui/test_app.hpp"
#include "platform/child_process.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"

namespace app {
namespace {

using namespace std::chrono_literals;

std::string mcp_not_ready_result(std::string_view id) {
    return R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"result":{"content":[{"type":"text","text":")" +
           std::string(mcp_not_ready) + R"("}],"isError":true}})";
}

// "korvane --mcp" with its store folder in a temporary place.
struct McpChild {
    platform::ChildProcess child;
    std::string pending;

    explicit McpChild(const std::filesystem::path& store) {
        platform::ChildOptions options;
        options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = true;
        options.set_env = {{"VEXEL_DATA_DIR", store.string()}};
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed blocks resident for a while to catch late uses: without that
        // the child's peak memory tells again what its reader holds.
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.set_env.emplace_back("ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=0");
#endif
        child = *platform::ChildProcess::spawn(KORVANE_EXE, {"korvane", "--mcp", "ignored"}, options);
    }
    void send(std::string_view bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(child.stdin_fd(), bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
    // The next reply line; empty after 10 s or at the end of output. `pump` runs between waits.
    std::string line(const std::function<void()>& pump = {}) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            if (const auto nl = pending.find('\n'); nl != std::string::npos) {
                std::string out = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                return out;
            }
            if (std::chrono::steady_clock::now() > deadline) return {};
            pollfd p{child.stdout_fd(), POLLIN, 0};
            if (::poll(&p, 1, pump ? 2 : 100) == 1) {
                char buf[65536];
                const ssize_t n = ::read(child.stdout_fd(), buf, sizeof buf);
                if (n <= 0) return {};
                pending.append(buf, static_cast<std::size_t>(n));
            } else if (pump) {
                pump();
            }
        }
    }
    std::string ask(std::string_view message, const std::function<void()>& pump = {}) {
        send(std::string(message) + "\n");
        return line(pump);
    }
};

TEST(McpMode, AnswersTheProtocolAndSaysNotReadyWithoutAnEditor) {
    shell_test::TempDir dir;
    McpChild mcp(dir.path / "Projects");
    struct Case {
        std::string_view in;
        std::string out;
    };
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"jsonrpc":"2.0","id":1,"result":{}})"},
        {R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{"protocolVersion":"2025-06-18"}})",
         R"({"jsonrpc":"2.0","id":"a","result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},"serverInfo":{"name":"korvane","version":"1.3.1"}}})"},
        {R"({"id":2,"method":"initialize","params":{"protocolVersion":5}})",
         R"({"jsonrpc":"2.0","id":2,"result":{"protocolVersion":"2024-11-05","capabilities":{"tools":{}},"serverInfo":{"name":"korvane","version":"1.3.1"}}})"},
        {"not json", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error."}})"},
        {"[]",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Batches are not supported: send one message per line."}})"},
        {R"([{"id":1,"method":"ping"}])",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Batches are not supported: send one message per line."}})"},
        // No method: no request, answered to its id, or to id null without one.
        {R"({"id":7})",
         R"({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"Invalid Request: there is no method."}})"},
        {"{}",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: there is no method."}})"},
        {R"({"id":{"n":1},"method":"ping"})",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: the id must be a text or a number."}})"},
        {R"({"id":[1],"method":"ping"})",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: the id must be a text or a number."}})"},
        {R"({"id":16,"method":"tools/call","params":"korvane_state"})",
         R"({"jsonrpc":"2.0","id":16,"error":{"code":-32602,"message":"Invalid params: params must be an object, not a text."}})"},
        {R"({"id":17,"method":"korvane/fly"})",
         R"({"jsonrpc":"2.0","id":17,"error":{"code":-32601,"message":"Method not found: \"korvane/fly\"."}})"},
        {R"({"id":null,"method":"ping"})", R"({"jsonrpc":"2.0","id":null,"result":{}})"},
        // A bare value is no request: it is answered, though no client can match it.
        {"42", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
        {R"("hi")", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
        {"null", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
        {R"({"id":8,"method":"tools/call","params":{"name":"korvane_fly"}})",
         R"({"jsonrpc":"2.0","id":8,"error":{"code":-32602,"message":"Unknown tool \"korvane_fly\". The tools are korvane_state, korvane_commands, korvane_do and korvane_undo."}})"},
        {R"({"id":9,"method":"tools/call"})",
         R"({"jsonrpc":"2.0","id":9,"error":{"code":-32602,"message":"Unknown tool."}})"},
        {R"({"id":10,"method":"tools/call","params":{"name":"korvane_state"}})", mcp_not_ready_result("10")},
        {R"({"id":11,"method":"tools/call","params":{"name":"korvane_do","arguments":{"steps":[]}}})",
         mcp_not_ready_result("11")},
    };
    for (const Case& c : cases) EXPECT_EQ(mcp.ask(c.in), c.out) << c.in;
    // Lines that get no reply: blanks and notifications. The ping after them shows nothing was
    // written for them.
    mcp.send(" \t\r\n\n{\"method\":\"ping\"}\n{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n");
    EXPECT_EQ(mcp.ask(R"({"id":12,"method":"ping"})"), R"({"jsonrpc":"2.0","id":12,"result":{}})");
    const std::string list = mcp.ask(R"({"id":13,"method":"tools/list"})");
    EXPECT_TRUE(list.starts_with(
        R"({"jsonrpc":"2.0","id":13,"result":{"tools":[{"name":"korvane_state","description":"Read the open Korvane project)"))
        << list;
    EXPECT_NE(list.find(R"("inputSchema":{"type":"object","properties":{"expect_revision":{"type":"integer",)"),
              std::string::npos);
    // Bytes that are not UTF-8, alone or inside a JSON text, are a parse error; the server goes on.
    const std::string parse_error = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error."}})";
    mcp.send("\xff\xfe\x80\n{\"id\":14,\"method\":\"ping\",\"x\":\"\xff\"}\n{\"id\":15,\"method\":\"ping\"}\n");
    EXPECT_EQ(mcp.line(), parse_error);
    EXPECT_EQ(mcp.line(), parse_error);
    EXPECT_EQ(mcp.line(), R"({"jsonrpc":"2.0","id":15,"result":{}})");
    // The end of input ends the process quietly, with code 0. (The pipe's end is replaced, not
    // closed, so the handle still owns the number it closes later.)
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(::dup2(null_fd, mcp.child.stdin_fd()), 0);
    ::close(null_fd);
    EXPECT_EQ(mcp.child.wait().exit_status, 0);
    char buf[16];
    EXPECT_EQ(::read(mcp.child.stderr_fd(), buf, sizeof buf), 0);
}

// The peak memory of a process, in bytes, from /proc.
std::size_t peak_memory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// The bytes a process has read, from /proc.
std::size_t bytes_read(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.starts_with("rchar:")) return std::stoul(line.substr(6));
    return 0;
}

TEST(McpMode, ALineOverFourMegabytesIsAnsweredWithAnErrorAndSkipped) {
    const auto too_long_with = [](std::string_view id) {
        return R"({"jsonrpc":"2.0","id":)" + std::string(id) +
               R"(,"error":{"code":-32600,"message":"That message is longer than 4 MB, so it was not read."}})";
    };
    const std::string too_long = too_long_with("null");
    shell_test::TempDir dir;
    {
        McpChild mcp(dir.path / "Projects");
        EXPECT_EQ(mcp.ask(R"({"id":1,"method":"ping"})"), R"({"jsonrpc":"2.0","id":1,"result":{}})");
        const std::size_t before = peak_memory(mcp.child.pid());
        mcp.send(std::string(5u << 20, 'x'));
        EXPECT_EQ(mcp.line(), too_long);
        // The rest of that line is thrown away as it comes, and the next line is a message again.
        for (int i = 0; i < 8; ++i) mcp.send(std::string(4u << 20, '\0'));
        EXPECT_EQ(mcp.ask("\n"
                          R"({"id":2,"method":"ping"})"),
                  R"({"jsonrpc":"2.0","id":2,"result":{}})");
        // A message over the cap is answered with its id, read as the line passes, wherever it
        // stands among the members (the SDK writes it last).
        const std::string big(5u << 20, 'x');
        EXPECT_EQ(
            mcp.ask(
                R"({"jsonrpc":"2.0","id":41,"method":"tools/call","params":{"name":"korvane_do","arguments":{"steps":[{"a":"text","s":")" +
                big + R"("}]}}})"),
            too_long_with("41"));
        EXPECT_EQ(mcp.ask(R"({"method":"tools/call","params":{"id":"inner","arguments":{"s":"\"id\":1,)" + big +
                          R"("}},"jsonrpc":"2.0","id":"sdk-7"})"),
                  too_long_with(R"("sdk-7")"));
        // Exactly at the cap a line is still read.
        EXPECT_EQ(mcp.ask(std::string(4u << 20, ' ') + "\n"
                                                       R"({"id":3,"method":"ping"})"),
                  R"({"jsonrpc":"2.0","id":3,"result":{}})");
        // A reader that kept the skipped line would hold its 37 MB; a line at the cap is read in
        // a few copies of its 4 MB. ThreadSanitizer's shadow grows with every byte the child
        // touches, reader or not, so there the peak tells nothing; the other builds check it.
#if !defined(__SANITIZE_THREAD__)
        EXPECT_LT(peak_memory(mcp.child.pid()) - before, 32u << 20);
#else
        (void)before;
#endif
        mcp.child.close_handles();
        EXPECT_EQ(mcp.child.wait().exit_status, 0);
    }
    // Endless input with no line end: one error, then memory stays put however much is read.
    platform::ChildOptions options;
    options.pipe_stdout = true;
    options.set_env = {{"VEXEL_DATA_DIR", (dir.path / "Projects").string()}};
    auto zero =
        *platform::ChildProcess::spawn("/bin/sh", {"sh", "-c", "exec \"$0\" --mcp </dev/zero", KORVANE_EXE}, options);
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{zero.stdout_fd(), POLLIN, 0};
        if (::poll(&p, 1, 100) != 1) continue;
        char buf[4096];
        const ssize_t n = ::read(zero.stdout_fd(), buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, too_long + "\n");
    if (got.empty()) {
        ::kill(zero.pid(), SIGKILL);
        (void)zero.wait();
        return;
    }
    // Past the cap: whatever more is read, the peak stays where it was.
    const std::size_t at_cap = peak_memory(zero.pid());
    while (bytes_read(zero.pid()) < (256u << 20) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(bytes_read(zero.pid()), 256u << 20);
    EXPECT_LT(peak_memory(zero.pid()) - at_cap, 16u << 20);
    ::kill(zero.pid(), SIGKILL);
    (void)zero.wait();
}

TEST(McpMode, ToolsReachAHeadlessEditorThroughItsConnectionFile) {
    shell_test::TempDir dir;
    gui::TestApp t;
    VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    auto view = new_test_vexel(t.app(), core::new_project("Trip"), std::move(fakes));
    vexeltest::update_view(t.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { set_assistants_enabled(v, true); });
    McpChild mcp(dir.path / "Projects");
    const auto pump = [&] { t.run_ui_until_idle(); };
    auto text_of = [](const std::string& reply) {
        auto doc = core::json_from_str(reply);
        EXPECT_TRUE(doc) << reply;
        if (!doc) return std::pair<std::string, bool>{};
        const auto& result = doc->as_object().find("result")->as_object();
        return std::pair{result.find("content")->as_array()[0].as_object().find("text")->as_string(),
                         result.find("isError")->as_bool()};
    };
    const auto state = text_of(mcp.ask(R"({"id":1,"method":"tools/call","params":{"name":"korvane_state"}})", pump));
    EXPECT_EQ(state.first,
              core::json_to_string(agent_state_json(vexeltest::read_view(t.app(), view)), core::JsonStyle::compact));
    EXPECT_FALSE(state.second);
    const auto commands =
        text_of(mcp.ask(R"({"id":2,"method":"tools/call","params":{"name":"korvane_commands"}})", pump));
    EXPECT_TRUE(commands.first.starts_with(R"({"commands":"# Korvane chat commands)"));
    // korvane_do without arguments sends {}.
    const auto refused = text_of(mcp.ask(R"({"id":3,"method":"tools/call","params":{"name":"korvane_do"}})", pump));
    // The control API's sentence names the tool that reads the revision, not its HTTP call.
    EXPECT_EQ(refused.first,
              R"({"status":"error","message":"Send \"expect_revision\": the revision from korvane_state."})");
    EXPECT_TRUE(refused.second);
    const auto undo = text_of(mcp.ask(R"({"id":4,"method":"tools/call","params":{"name":"korvane_undo"}})", pump));
    EXPECT_TRUE(undo.first.starts_with(R"({"status":"rejected","message":"Only your own last edit)"));
    EXPECT_TRUE(undo.second);
    // A notification's call still reaches the editor.
    mcp.send(R"({"method":"tools/call","params":{"name":"korvane_state"}})"
             "\n");
    EXPECT_EQ(mcp.ask(R"({"id":5,"method":"tools/call","params":{"name":"korvane_state"}})", pump).empty(), false);
    EXPECT_EQ(assistant_of(vexeltest::read_view(t.app(), view)).agent.calls, 6u);

    vexeltest::update_view(t.app(), view,
                           [](app::Vexel& v, gui::Context<app::Vexel>&) { set_assistants_enabled(v, false); });
    EXPECT_EQ(mcp.ask(R"({"id":6,"method":"tools/call","params":{"name":"korvane_state"}})", pump),
              mcp_not_ready_result("6"));
    mcp.child.close_handles();
    EXPECT_EQ(mcp.child.wait().exit_status, 0);
}

// A real outside client: the protocol's own SDK (pinned in package.json for this test) starts
// "korvane --mcp" over stdio, lists the four tools with their schemas and calls each against a headless
// editor. The SDK is what assistants run, so a disagreement with it is a fault here.
TEST(McpMode, TheProtocolsOwnSdkListsAndCallsEveryTool) {
    shell_test::TempDir dir;
    gui::TestApp t;
    VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    core::Project p = core::new_project("Trip");
    p.tracks.push_back(core::Track{.id = "t1", .kind = core::TrackKind::Video, .name = "Video 1"});
    core::Asset a;
    a.id = "a1";
    a.name = "clip.mp4";
    a.duration = 10.0;
    a.src = "/nowhere/clip.mp4";
    p.assets.emplace(a.id, a);
    core::MediaClip b;
    b.id = "b";
    b.track_id = "t1";
    b.duration = 5.0;
    b.asset_id = "a1";
    p.clips.emplace("b", core::Clip(b));
    core::MediaClip c = b;
    c.id = "c";
    c.start = 5.0;
    p.clips.emplace("c", core::Clip(c));
    p.tracks.push_back(core::Track{.id = "t2", .kind = core::TrackKind::Text, .name = "Captions"});
    core::CaptionClip cap;
    cap.id = "cap";
    cap.track_id = "t2";
    cap.duration = 2.0;
    cap.words = {core::CaptionWord{.text = "hello", .start = 0.0, .end = 1.0}};
    p.clips.emplace("cap", core::Clip(cap));
    auto view = new_test_vexel(t.app(), std::move(p), std::move(fakes));
    vexeltest::update_view(t.app(), view, [](app::Vexel& v, gui::Context<app::Vexel>&) {
        set_assistants_enabled(v, true);
        attach_agent_step_runner(v);
    });
    const std::size_t entries = history_of(vexeltest::read_view(t.app(), view)).undo.size();

    platform::ChildOptions options;
    options.pipe_stdout = true;
    options.pipe_stdin = true;  // where the client hears that the person applied the plan
    // Calls an assistant may get wrong, each with the answer it must get, word for word; none of
    // them may touch the project (a target that is no list must not fall back on the selection).
    struct Bad {
        std::string_view arguments;
        std::string_view message;
    };
    const Bad bad[] = {
        {R"({"target":"b","steps":[{"a":"effect","v":null,"s":"glitch"}]})",
         "The argument target must be a list of clip ids (texts) from korvane_state."},
        {R"({"target":[7],"steps":[{"a":"effect","v":null,"s":"glitch"}]})",
         "The argument target must be a list of clip ids (texts) from korvane_state."},
        {R"({"expect_revision":"1","steps":[{"a":"effect","v":null,"s":"glitch"}]})",
         "The argument expect_revision must be a whole number: the revision from korvane_state."},
        {R"({"steps":{"a":"effect","s":"glitch"}})", "The argument steps must be a list of steps, each {a, v, s}."},
        {R"({"steps":[{"a":"mute"},{"a":"zoomify"}]})",
         "The step at index 1 names the action \"zoomify\", which there is none of. korvane_commands lists the "
         "actions."},
        {R"({"steps":[{"a":"effect","s":"sparkly"}]})",
         "The step at index 0 (effect) names \"sparkly\", which is not one of its names. korvane_state lists them."},
        {R"({"steps":[{"a":"speed","v":"2"}]})", "The step at index 0 (speed) has a v that is not a number or null."},
        {R"({"steps":[{"a":"fade_in","s":5}]})", "The step at index 0 (fade_in) has an s that is not a text."},
        {R"({"steps":[{"a":"undo"}]})",
         "Undo and Redo can only be done by the person (or by korvane_undo for your own last edit)."},
        {R"({"__text_of":100000})", "That request is too big."},
        {R"({"__text_of":1000000})", "That request is too big."},
        {R"({"__text_of":3000000})", "That request is too big."},
        {R"({"target":[],"steps":[{"a":"effect","v":null,"s":"glitch"}]})",
         "The argument target is an empty list: leave it out to edit the person's selection, or list clip ids from "
         "korvane_state."},
        {R"({"target":["b","nope"],"steps":[{"a":"effect","v":null,"s":"glitch"}]})",
         "A clip in \"target\" doesn't exist: \"nope\"."},
        // A speed change can't be done to captions: refused before any plan, the selection kept.
        {R"({"target":["cap"],"steps":[{"a":"speed","v":2}]})",
         "That only works on a video, picture or sound clip, not on the captions. Pick one of those, or name it. "
         "Leave \"cap\" out of \"target\"."},
    };
    std::string bad_list = "[";
    for (const Bad& call : bad) bad_list += std::string(bad_list.size() > 1 ? "," : "") + std::string(call.arguments);
    bad_list += "]";
    auto node =
        platform::ChildProcess::spawn("/usr/bin/env",
                                      {"env", "node", KORVANE_SOURCE_DIR "/tests/tools/mcp_sdk_client.mjs", KORVANE_EXE,
                                       (dir.path / "Projects").string(),
                                       R"({"target":["b"],"steps":[{"a":"effect","v":null,"s":"glitch"}]})", bad_list,
                                       // A speed change waits for the person's Apply.
                                       R"({"target":["c"],"steps":[{"a":"speed","v":2,"s":""}]})"},
                                      options);
    ASSERT_TRUE(node) << node.error();
    std::string output;
    // The selection while the assistant's plan waited, and the plan applied as the person would.
    std::optional<std::optional<std::string>> selected_while_waiting;
    std::size_t also_selected_while_waiting = 0;
    bool applied = false, told = false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (applied && !told) told = ::write(node->stdin_fd(), "applied\n", 8) == 8;
        pollfd pfd{node->stdout_fd(), POLLIN, 0};
        if (::poll(&pfd, 1, 2) == 1) {
            char buf[65536];
            const ssize_t n = ::read(node->stdout_fd(), buf, sizeof buf);
            if (n <= 0) break;
            output.append(buf, static_cast<std::size_t>(n));
        } else {
            t.run_ui_until_idle();
            vexeltest::update_view(t.app(), view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
                if (!app::chat_waits_for_person(v)) return;
                selected_while_waiting = selection_of(v).selected_clip;
                also_selected_while_waiting = selection_of(v).also_selected.size();
                app::apply_plan(v);
                applied = true;
            });
        }
    }
    EXPECT_EQ(node->wait().exit_status, 0);
    auto doc = core::json_from_str(output);
    ASSERT_TRUE(doc) << output;
    const core::JsonObject& out = doc->as_object();
    ASSERT_EQ(out.find("error"), nullptr) << output;

    EXPECT_EQ(out.find("server")->as_object().find("name")->as_string(), "korvane") << output;
    std::vector<std::string> names;
    for (const core::JsonValue& tool : out.find("tools")->as_array()) {
        const core::JsonObject& o = tool.as_object();
        names.push_back(o.find("name")->as_string());
        EXPECT_EQ(o.find("inputSchema")->as_object().find("type")->as_string(), "object");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"korvane_state", "korvane_commands", "korvane_do", "korvane_undo"}));
    const auto text = [&](std::string_view call) { return out.find(call)->as_object().find("text")->as_string(); };
    const auto failed = [&](std::string_view call) { return out.find(call)->as_object().find("isError")->as_bool(); };
    EXPECT_TRUE(text("state").starts_with("{")) << output;
    EXPECT_FALSE(failed("state"));
    EXPECT_TRUE(text("commands").starts_with(R"({"commands":"# Korvane chat commands)"));
    EXPECT_TRUE(text("do").starts_with(R"({"status":"done")")) << text("do");
    EXPECT_FALSE(failed("do"));
    EXPECT_FALSE(failed("undo")) << text("undo");
    // The effect went on and came off again through the assistant's own undo.
    EXPECT_EQ(history_of(vexeltest::read_view(t.app(), view)).undo.size(), entries);
    EXPECT_EQ(history_of(vexeltest::read_view(t.app(), view)).redo.size(), 1u);

    const core::JsonArray& answers = out.find("bad")->as_array();
    ASSERT_EQ(answers.size(), std::size(bad)) << output;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        core::JsonObject expected;
        expected.set("status", "error");
        expected.set("message", bad[i].message);
        EXPECT_EQ(answers[i].as_object().find("text")->as_string(),
                  core::json_to_string(core::JsonValue(std::move(expected)), core::JsonStyle::compact))
            << bad[i].arguments;
        EXPECT_TRUE(answers[i].as_object().find("isError")->as_bool()) << bad[i].arguments;
    }
    EXPECT_EQ(history_of(vexeltest::read_view(t.app(), view)).undo.size(), entries);
    // The first call's target was still the selection when the last call's plan waited: no refused
    // call moved it, nor did the waiting plan's target.
    EXPECT_EQ(selected_while_waiting, std::optional<std::optional<std::string>>(std::optional<std::string>("b")));
    EXPECT_EQ(also_selected_while_waiting, 0u);

    // The broken client's lines were each answered (with no id, so the SDK could match none of
    // them), and the server went on.
    EXPECT_EQ(out.find("unmatched_bad_bytes")->as_double(), 3.0) << output;
    EXPECT_FALSE(out.find("after_bad_bytes")->as_object().find("isError")->as_bool()) << output;
    const core::JsonObject& five_mb = out.find("five_mb")->as_object();
    EXPECT_EQ(*five_mb.find("error")->if_string(),
              "MCP error -32600: That message is longer than 4 MB, so it was not read.")
        << output;
    EXPECT_LT(five_mb.find("ms")->as_double(), 2000.0) << output;
    // Messages that are no request each got an answer, and the server went on: one without a method
    // (with its id when it has one), ids that are an object or a list, params as a text.
    EXPECT_EQ(out.find("unmatched")->as_double(), 8.0) << output;
    std::string unmatched;
    for (const core::JsonValue& e : out.find("unmatched_text")->as_array()) unmatched += e.as_string() + "\n";
    for (std::string_view said : {R"("id":902,"error":{"code":-32600)", R"(params must be an object, not a text)"})
        EXPECT_NE(unmatched.find(said), std::string::npos) << said << "\n" << unmatched;
    EXPECT_FALSE(out.find("after_no_requests")->as_object().find("isError")->as_bool()) << output;
    EXPECT_EQ(*out.find("unknown_method")->if_string(), R"(MCP error -32601: Method not found: "korvane/fly".)")
        << output;
    // The description says what is done at once as the control API decides it.
    for (const core::JsonValue& tool : out.find("tools")->as_array())
        if (tool.as_object().find("name")->as_string() == "korvane_do") {
            EXPECT_EQ(tool.as_object().find("description")->as_string().find("a look"), std::string::npos);
        }
    // The plan waited with the person's selection left as it was, ran on its target when applied,
    // and the assistant took it back as its own edit.
    EXPECT_TRUE(text("plan").starts_with(R"({"status":"needs_approval")")) << text("plan");
    const core::JsonValue* plan_applied = out.find("plan_applied");
    EXPECT_TRUE(plan_applied && plan_applied->is_bool() && plan_applied->as_bool())
        << "the state did not show the applied plan";
    EXPECT_FALSE(failed("plan_undo")) << text("plan_undo");
    const auto& after_plan = vexeltest::read_view(t.app(), view);
    EXPECT_EQ(project_of(after_plan).clips.at("c").get_if<core::MediaClip>()->speed, 1.0);
    EXPECT_EQ(history_of(after_plan).redo.size(), 1u) << "the applied plan was taken back";
    EXPECT_EQ(*out.find("unknown_tool")->if_string(),
              "MCP error -32602: Unknown tool \"korvane_fly\". The tools are korvane_state, korvane_commands, "
              "korvane_do and korvane_undo.")
        << output;
}

TEST(McpBridge, StatusWordAndBody) {
    struct Case {
        std::string_view raw;
        std::uint16_t status;
    };
    const Case cases[] = {{"HTTP/1.1 200 OK\r\n", 200},
                          {"HTTP/1.1 +409 Conflict", 409},
                          {"HTTP/1.1 65536 x", 0},
                          {"HTTP/1.1 2O0 x", 0},
                          {"garbage", 0},
                          {"  HTTP/1.1\t204\r\n", 204}};
    for (const Case& c : cases) EXPECT_EQ(raw_reply_status(c.raw), c.status) << c.raw;

    std::string sent_body;
    const LocalApiBridge bridge = [&](std::string_view, std::string_view,
                                      std::optional<std::string> body) -> LocalApiResult {
        sent_body = body.value_or("<none>");
        return LocalApiReply{409, R"({"status":"rejected"})"};
    };
    EXPECT_EQ(
        *handle_mcp_message(
            R"({"id":1,"method":"tools/call","params":{"name":"korvane_do","arguments":{"steps":[{"a":"mute"}]}}})",
            bridge),
        R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"{\"status\":\"rejected\"}"}],"isError":true}})");
    EXPECT_EQ(sent_body, R"({"steps":[{"a":"mute"}]})");
    // Steps that are no steps are refused here, naming the first one, and never reach the editor.
    sent_body = "<none>";
    EXPECT_EQ(
        *handle_mcp_message(
            R"({"id":2,"method":"tools/call","params":{"name":"korvane_do","arguments":{"steps":[1, 2]}}})", bridge),
        R"({"jsonrpc":"2.0","id":2,"result":{"content":[{"type":"text","text":"{\"status\":\"error\",\"message\":\"The step at index 0 must be an object {a, v, s}.\"}"}],"isError":true}})");
    EXPECT_EQ(sent_body, "<none>");
    (void)handle_mcp_message(R"({"id":1,"method":"tools/call","params":{"name":"korvane_state","arguments":{"a":1}}})",
                             bridge);
    EXPECT_EQ(sent_body, "<none>");
}

TEST(McpConfigs, QuotingFollowsThePath) {
    struct Case {
        std::optional<std::string> path;
        std::string claude_code;
        std::string desktop;
    };
    const Case cases[] = {
        {"/opt/Korvane/korvane", R"(claude mcp add korvane -- "/opt/Korvane/korvane" --mcp)",
         R"({"mcpServers":{"korvane":{"command":"/opt/Korvane/korvane","args":["--mcp"]}}})"},
        {R"(/home/a"b/$x\k)", R"(claude mcp add korvane -- '/home/a"b/$x\k' --mcp)",
         R"({"mcpServers":{"korvane":{"command":"/home/a\"b/$x\\k","args":["--mcp"]}}})"},
        {"/it's/k!", R"(claude mcp add korvane -- '/it'\''s/k!' --mcp)",
         R"({"mcpServers":{"korvane":{"command":"/it's/k!","args":["--mcp"]}}})"},
        {std::nullopt, R"(claude mcp add korvane -- "Korvane" --mcp)",
         R"({"mcpServers":{"korvane":{"command":"Korvane","args":["--mcp"]}}})"},
    };
    for (const Case& c : cases) {
        const auto configs = mcp_client_configs_for(c.path);
        ASSERT_EQ(configs.size(), 2u);
        EXPECT_EQ(configs[0], (std::pair<std::string, std::string>{"Claude Code", c.claude_code}));
        EXPECT_EQ(configs[1], (std::pair<std::string, std::string>{"Claude Desktop and other apps", c.desktop}));
    }
}

}  // namespace
}  // namespace app
