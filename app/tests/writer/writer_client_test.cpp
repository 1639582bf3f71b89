// The assistant's writer client against a scripted writer program run as a real child process: the
// start, two questions on one process, errors, markers, the time-out, Stop through the slot, and the
// request job's routing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/ask_job.hpp"
#include "app/vexel/assistant/chat_state.hpp"
#include "app/vexel/writer/writer_client.hpp"
#include "core/chat.hpp"
#include "app/tests/probes.hpp"

namespace writer_client_test {
namespace {

using namespace std::chrono_literals;
using app::WriterLine;

// The scripted writer with its script, log and a model file it accepts.
struct Writer {
    shell_test::TempDir dir;
    std::filesystem::path model = dir.path / "model.gguf";
    std::filesystem::path script = dir.path / "script.txt";
    std::filesystem::path log = dir.path / "log.txt";
    shell_test::EnvGuard env;
    explicit Writer(const std::vector<std::string>& answers = {}, const char* start = nullptr)
        : env{{"TEST_WRITER_SCRIPT", script.string()},
              {"TEST_WRITER_LOG", log.string()},
              {"TEST_WRITER_START", start ? std::optional<std::string>(start) : std::nullopt}} {
        std::ofstream(model) << "GGUF stand-in";
        std::ofstream out(script);
        for (const std::string& a : answers) out << a << '\n';
    }
    std::vector<std::string> log_lines() const {
        std::ifstream in(log);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    auto start() const { return app::writer_command_line(TEST_WRITER, model, 20s); }
};

core::JsonObject request(std::string_view text) { return core::chat_model_prompt(text); }

TEST(WriterLines, MarkersCountOnlyAsWholeLines) {
    app::WriterLineReader r;
    std::vector<WriterLine> got = r.feed("noise\r\n<<<READY>>>\r\n{\"steps\":[]}\n<<<END>>>\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, WriterLine::Kind::Ready);
    EXPECT_EQ(got[1].kind, WriterLine::Kind::Answer);
    EXPECT_EQ(got[1].text, "noise\n{\"steps\":[]}");  // text before the ready line stays gathered

    got = r.feed("half an ans");
    EXPECT_TRUE(got.empty());
    got = r.feed("wer <<<END>>> \n<<<END>>>\n  <<<ERROR>>>  out of memory \n<<<END>>>\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "half an answer <<<END>>>");
    EXPECT_EQ(got[1].kind, WriterLine::Kind::Failed);
    EXPECT_EQ(got[1].text, "out of memory");
}

// A line that is not UTF-8 is not the writer's text: the stream ends there, and nothing after it is
// read as an answer.
TEST(WriterLines, ALineThatIsNotUtf8EndsTheStream) {
    app::WriterLineReader r;
    std::vector<WriterLine> got = r.feed("<<<READY>>>\ncaf\xe9 au lait\n<<<END>>>\nlater\n<<<END>>>\n");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, WriterLine::Kind::Ready);
    EXPECT_EQ(got[1].kind, WriterLine::Kind::Closed);
    EXPECT_TRUE(r.feed("more\n<<<END>>>\n").empty());

    // Through a real process: the question ends as a stopped writer, not as the gathered bytes.
    Writer w({"caf\xe9 au lait", "fine"});
    auto writer = w.start();
    ASSERT_TRUE(writer) << writer.error();
    EXPECT_EQ(app::ask_assistant_writer(**writer, request("x"), 20s),
              std::unexpected(std::string(app::writer_texts::stopped)));
}

// The start option counts when it holds text, the empty text included; a value that is not text is
// as good as absent.
TEST(WriterLines, TheNoModelOptionCountsOnlyAsText) {
    const std::pair<std::optional<std::string>, app::ChatModelUse> rows[] = {
        {std::nullopt, app::ChatModelUse::WhenDownloaded},
        {"", app::ChatModelUse::Off},
        {"1", app::ChatModelUse::Off},
        {"caf\xc3\xa9", app::ChatModelUse::Off},
        {"\xff\xfe", app::ChatModelUse::WhenDownloaded},
        {"caf\xe9", app::ChatModelUse::WhenDownloaded},
    };
    for (const auto& [value, use] : rows) {
        shell_test::EnvGuard env({{"VEXEL_CHAT_NO_MODEL", value}});
        EXPECT_EQ(app::initial_model_use(), use) << value.value_or("(absent)");
    }
}

TEST(WriterLines, ThreadCountFollowsTheProcessors) {
    struct Row {
        std::optional<unsigned> processors;
        unsigned threads;
    };
    for (const Row r : {Row{2, 2}, Row{5, 2}, Row{6, 3}, Row{8, 4}, Row{12, 6}, Row{16, 6}, Row{std::nullopt, 2}})
        EXPECT_EQ(app::writer_thread_count(r.processors), r.threads) << r.processors.value_or(0);
    EXPECT_EQ(app::writer_arguments("/m/x.gguf", 4),
              (std::vector<std::string>{"--serve", "--ctx", "2048", "--threads", "4", "/m/x.gguf"}));
}

TEST(WriterClient, TwoQuestionsOnOneProcessAndTheWritersOwnErrors) {
    Writer w({R"({"steps":[{"a":"mute","v":null,"s":""}]})", "ERROR the model ran out of room", "INLINE part"});
    auto writer = w.start();
    ASSERT_TRUE(writer) << writer.error();
    auto first = app::ask_assistant_writer(**writer, request("make it quiet"), 20s);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, R"({"steps":[{"a":"mute","v":null,"s":""}]})");
    auto second = app::ask_assistant_writer(**writer, request("line one\nline two"), 20s);
    EXPECT_EQ(second, std::unexpected(std::string("the model ran out of room")));
    auto third = app::ask_assistant_writer(**writer, request("x"), 20s);
    EXPECT_EQ(third, std::string("part <<<END>>>"));

    const std::vector<std::string> lines = w.log_lines();
    ASSERT_EQ(lines.size(), 3u);
    std::set<std::string> pids;
    for (const std::string& l : lines) pids.insert(l.substr(0, l.find(' ')));
    EXPECT_EQ(pids.size(), 1u) << "one process answers every question";
    EXPECT_NE(lines[1].find("line one line two"), std::string::npos) << "a request travels as one line";
}

TEST(WriterClient, StartFailuresNameWhatHappened) {
    {
        Writer w({}, "EXIT");
        EXPECT_EQ(w.start().error(), app::writer_texts::died_starting);
    }
    {
        Writer w({}, "ANSWER");
        EXPECT_EQ(w.start().error(), app::writer_texts::odd_start);
    }
    {
        Writer w({}, "NOISE");
        EXPECT_TRUE(w.start().has_value());
    }
    Writer w;
    auto missing = app::writer_command_line("/nonexistent/writer", w.model, 5s);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with(app::writer_texts::start_failed)) << missing.error();
}

TEST(WriterClient, TheTimeOutAndStopEndTheProcess) {
    Writer w({"HANG", "HANG"});
    auto writer = w.start();
    ASSERT_TRUE(writer) << writer.error();
    EXPECT_EQ(app::ask_assistant_writer(**writer, request("x"), 200ms).error(), app::writer_texts::too_long);
    EXPECT_FALSE(app::TestProbe::holds_process((*writer)->slot()));

    // Stop from another thread while a question waits: the question ends at once.
    auto again = w.start();
    ASSERT_TRUE(again);
    app::AssistantWriter& live = **again;
    auto asked = std::async(std::launch::async, [&] { return app::ask_assistant_writer(live, request("x"), 60s); });
    while (w.log_lines().size() < 2) std::this_thread::sleep_for(5ms);
    const auto t0 = std::chrono::steady_clock::now();
    app::stop_child_process(live.slot());
    EXPECT_EQ(asked.get().error(), app::writer_texts::stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    app::stop_child_process(live.slot());  // a second stop finds nothing
}

app::AssistantAsk local_ask(const Writer& w, std::string request) {
    app::AssistantAsk ask;
    ask.request = std::move(request);
    ask.model = w.model;
    ask.writer = std::filesystem::path(TEST_WRITER);
    return ask;
}

TEST(AskJob, KeepsAGoodWriterDropsAFailedOneAndTheWarmUpReusesIt) {
    Writer w({R"({"steps":[{"a":"mute","v":null,"s":""}]})", "EXIT"});
    app::AssistantAsk ask = local_ask(w, "a");
    ASSERT_TRUE(app::assistant_ask_job(ask));
    EXPECT_TRUE(ask.hold->writer) << "kept between requests";
    ask.request = "b";
    EXPECT_EQ(app::assistant_ask_job(ask).error(), app::writer_texts::stopped);
    EXPECT_FALSE(ask.hold->writer);

    // The warm-up starts a new process, asks its throw-away question, and the next request reuses it.
    std::ofstream(w.script) << R"({"steps":[{"a":"mute","v":null,"s":""}]})" << '\n';
    app::assistant_warm_up_job(ask);
    ASSERT_TRUE(ask.hold->writer);
    ask.request = "c";
    EXPECT_TRUE(app::assistant_ask_job(ask));
    const std::vector<std::string> lines = w.log_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, lines[2].find(' ')), lines[3].substr(0, lines[3].find(' ')));

    ask.hold->broken = true;
    EXPECT_EQ(app::assistant_ask_job(ask).error(), app::ask_texts::busy);
}

TEST(AskJob, RoutesBetweenTheServerAndTheLocalWriter) {
    Writer w({R"({"steps":[{"a":"mute","v":null,"s":""}]})"});
    app::AssistantAsk ask = local_ask(w, "a");
    // A server that cannot be reached: the local writer answers and the server's failure is not told.
    ask.server = app::AssistantServer{"http://127.0.0.1:9/", std::nullopt};
    EXPECT_TRUE(app::assistant_ask_job(ask));
    // Without a local model the server's failure is the answer.
    ask.writer.reset();
    EXPECT_EQ(app::assistant_ask_job(ask).error(), app::chat_server_texts::unreachable);
    ask.server.reset();
    EXPECT_EQ(app::assistant_ask_job(ask).error(), app::ask_texts::not_installed);
}

// A file of the model's name is the model only when it could be one: an empty, cut-off or wrong file
// (or a FIFO) reads as not installed, with that sentence, and the writer is never started on it.
TEST(AskJob, AModelFileThatCannotBeOneReadsAsNotInstalled) {
    Writer w({R"({"steps":[{"a":"mute","v":null,"s":""}]})"});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"cut off", "GG"}, {"wrong", "<html>not found</html>"}};
    for (const auto& c : cases) {
        std::ofstream(w.model, std::ios::trunc) << c.bytes;
        EXPECT_EQ(app::assistant_ask_job(local_ask(w, "a")).error(), app::ask_texts::not_installed) << c.name;
    }
    std::filesystem::remove(w.model);
    ASSERT_EQ(::mkfifo(w.model.c_str(), 0644), 0);
    EXPECT_EQ(app::assistant_ask_job(local_ask(w, "a")).error(), app::ask_texts::not_installed) << "fifo";
    EXPECT_TRUE(w.log_lines().empty());
    std::filesystem::remove(w.model);
    std::ofstream(w.model) << "GGUF stand-in";
    EXPECT_TRUE(app::assistant_ask_job(local_ask(w, "a")));
}

}  // namespace
}  // namespace writer_client_test

#ifdef SCRIBBON_PATH
namespace writer_client_test {
namespace {

// The tiny model the writer tests generate (made here when they have not run yet).
std::filesystem::path tiny_model() {
    const std::filesystem::path model = WRITER_TEST_MODEL;
    if (!std::filesystem::exists(model)) {
        auto child = platform::ChildProcess::spawn(
            "/usr/bin/env",
            {"env", "PYTHONPATH=" WRITER_GGUF_PY, "/usr/bin/python3", WRITER_MODEL_SCRIPT, model.string()});
        if (child) (void)child->wait();
    }
    return model;
}

// With the context the assistant gives the writer (2,048 tokens), the tiny byte-vocabulary model has no
// room for the assistant's instructions: the real program starts, says it is ready, and answers the
// request with its own error, which reaches the person as it is; the failed writer is not kept.
TEST(AskJob, TheRealWriterStartsAndItsOwnErrorComesBack) {
    app::AssistantAsk ask;
    ask.model = tiny_model();
    ASSERT_TRUE(std::filesystem::exists(ask.model)) << "no tiny model";
    ask.writer = std::filesystem::path(SCRIBBON_PATH);
    ask.request = "make it 2x faster";
    auto answer = app::assistant_ask_job(ask);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().starts_with("the request is too long")) << answer.error();
    EXPECT_FALSE(ask.hold->writer);

    // A short request fits: the same program answers it through the client.
    auto writer = app::writer_command_line(SCRIBBON_PATH, ask.model, 60s);
    ASSERT_TRUE(writer) << writer.error();
    core::JsonObject small;
    small.set("system", "Answer.");
    small.set("user", "hi");
    small.set("max_tokens", 4);
    auto first = app::ask_assistant_writer(**writer, small, 60s);
    ASSERT_TRUE(first) << first.error();
    auto second = app::ask_assistant_writer(**writer, small, 60s);
    EXPECT_TRUE(second) << second.error();
}

}  // namespace
}  // namespace writer_client_test
#endif
