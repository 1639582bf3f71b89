// The scribbon program as the editor runs it: a child process with pipes, on the tiny test model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/chat.hpp"
#include "core/json.hpp"
#include "platform/child_process.hpp"
#include "writer/request.hpp"
#include "writer/tests/scribbon_run.hpp"

namespace writer {
namespace {

using testing::run_scribbon;
using testing::RunResult;
using testing::ServeSession;
using testing::test_model;

// Sets an environment variable for the children started while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
    ~ScopedEnv() { ::unsetenv(name_); }

private:
    const char* name_;
};

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string grammar_request(const std::string& user, const std::string& grammar, int max_tokens = 50) {
    return "{\"user\":" + json_text(user) + ",\"grammar\":" + json_text(grammar) +
           ",\"greedy\":true,\"max_tokens\":" + std::to_string(max_tokens) + "}";
}

TEST(ScribbonCommandLine, FaultsEndWithOneLineAndExitOne) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{}, "usage: scribbon [--serve] [--ctx N] [--threads N] <model.gguf> < requests"},
        {{"m.gguf", "--threads", "65"}, "--threads needs a number from 1 to 64"},
        {{"m.gguf", "--threads"}, "--threads needs a number from 1 to 64"},
        {{"--ctx", "511", "m.gguf"}, "--ctx needs a number from 512 to 16384"},
        {{"--ctx=4096", "m.gguf"}, "unknown option --ctx=4096"},
        // Batch input is read and refused before any model is looked at.
        {{"/no/such/model.gguf"}, "bad requests: invalid type: map, expected a sequence at line 1 column 1"},
    };
    for (const Case& c : cases) {
        RunResult r = run_scribbon(c.args, R"({"user":"a"})");
        EXPECT_EQ(r.exit_code, 1) << c.error;
        EXPECT_EQ(r.err, c.error + "\n");
        EXPECT_EQ(r.out, "");
    }
    RunResult bad_utf8 = run_scribbon({"/no/such/model.gguf"}, "[\"\xff\"]");
    EXPECT_EQ(bad_utf8.exit_code, 1);
    EXPECT_EQ(bad_utf8.err, "stream did not contain valid UTF-8\n");
    // A batch over the cap is refused without being read to its end.
    RunResult huge =
        run_scribbon({"/no/such/model.gguf"}, "[" + std::string(writer::max_request_batch_bytes, ' ') + "]");
    EXPECT_EQ(huge.exit_code, 1);
    EXPECT_EQ(huge.err, "the requests are larger than 64 MB\n");
}

TEST(ScribbonCommandLine, MissingModelOrLibrariesAreSaidPlainly) {
    RunResult no_model = run_scribbon({"--serve", "/no/such/model.gguf"}, "");
    EXPECT_EQ(no_model.exit_code, 1);
    EXPECT_EQ(no_model.err, "couldn't load the writing model: there is no model file at /no/such/model.gguf\n");

    RunResult not_a_model = run_scribbon({"--serve", WRITER_MODEL_SCRIPT}, "");
    EXPECT_EQ(not_a_model.exit_code, 1);
    // llama.cpp's own reason, without the name of the function that gave it.
    EXPECT_EQ(not_a_model.err, "couldn't load the writing model: invalid magic characters: '#!/u', expected 'GGUF'\n");
    EXPECT_EQ(not_a_model.out, "");

    ScopedEnv env("WRITER_LLAMA_DIR", "/no/such/folder");
    RunResult no_lib = run_scribbon({"--serve", test_model()}, "");
    EXPECT_EQ(no_lib.exit_code, 1);
    EXPECT_EQ(no_lib.err,
              "the llama.cpp libraries are missing: WRITER_LLAMA_DIR names /no/such/folder, which holds no "
              "libllama.v0.4.0.so\n");
}

TEST(ScribbonCommandLine, ModelWithoutChatTemplate) {
    const std::string model = ::testing::TempDir() + "scribbon-no-template.gguf";
    auto gen = platform::ChildProcess::spawn("/usr/bin/env", {"env", "PYTHONPATH=" WRITER_GGUF_PY, "/usr/bin/python3",
                                                              WRITER_MODEL_SCRIPT, model, "--no-template"});
    ASSERT_TRUE(gen) << gen.error();
    ASSERT_EQ(gen->wait().exit_status, 0);
    RunResult r = run_scribbon({"--serve", model}, "");
    std::filesystem::remove(model);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "this model has no chat template: the file holds no tokenizer.chat_template\n");
}

TEST(ScribbonServe, ReadyBlankLinesErrorsAndNextAnswer) {
    RunResult empty = run_scribbon({"--serve", "--threads", "1", test_model()}, "");
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_EQ(empty.out, "<<<READY>>>\n");
    EXPECT_EQ(empty.err, "");  // nothing of llama.cpp's loading reaches standard error

    const std::string input = std::string("\n   \r\n\t\n{}\n") + "[\"a\"]\n" + R"({"user":"x"} trailing)" + "\n" +
                              grammar_request("hello", R"(root ::= "ok")") + "\r\n";
    RunResult r = run_scribbon({"--serve", "--threads", "1", test_model()}, input);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(
        r.out,
        "<<<READY>>>\n"
        "\n<<<ERROR>>> bad request: missing field `user` at line 1 column 3\n<<<END>>>\n"
        "\n<<<ERROR>>> bad request: invalid length 1, expected struct Request with 7 elements at line 1 column 6\n"
        "<<<END>>>\n"
        "\n<<<ERROR>>> bad request: trailing characters at line 1 column 14\n<<<END>>>\n"
        "ok\n<<<END>>>\n");
    EXPECT_EQ(r.err, "");

    // A line over the cap ends the program with a sentence; what came before was answered.
    RunResult long_line = run_scribbon(
        {"--serve", "--threads", "1", test_model()},
        grammar_request("x", R"(root ::= "a")") + "\n" + std::string(writer::max_request_line_bytes + 1, ' ') + "\n");
    EXPECT_EQ(long_line.exit_code, 1);
    EXPECT_EQ(long_line.out, "<<<READY>>>\na\n<<<END>>>\n");
    EXPECT_EQ(long_line.err, "a request line is longer than 4 MB\n");

    // A line that is not UTF-8 is a read failure: the program ends with it.
    RunResult broken = run_scribbon({"--serve", "--threads", "1", test_model()},
                                    "\n\xff\n" + grammar_request("x", R"(root ::= "a")") + "\n");
    EXPECT_EQ(broken.exit_code, 1);
    EXPECT_EQ(broken.out, "<<<READY>>>\n");
    EXPECT_EQ(broken.err, "stream did not contain valid UTF-8\n");
}

TEST(ScribbonServe, GrammarFixesTheAnswerAndFailuresStayOnOneLine) {
    ServeSession s;
    ASSERT_EQ(s.read_line(), "<<<READY>>>");
    // Without a grammar the random model writes something, then the end marker.
    s.send(R"({"user":"hi","max_tokens":5,"greedy":true})");
    EXPECT_TRUE(s.read_answer().ends_with("\n<<<END>>>"));
    s.send(grammar_request("say it", "root ::= \"line one\\n\" [a-c]{3}"));
    const std::string multi = s.read_answer();
    EXPECT_TRUE(std::regex_match(multi, std::regex("line one\n[a-c]{3}\n<<<END>>>"))) << multi;
    // max_tokens 0: the grammar is still built, and no text.
    s.send(grammar_request("x", R"(root ::= "a")", 0));
    EXPECT_EQ(s.read_answer(), "\n<<<END>>>");
    s.send(grammar_request("x", "rot ::= \"a\"", 0));
    EXPECT_EQ(s.read_answer(), "\n<<<ERROR>>> bad grammar: the grammar has no rule named root\n<<<END>>>");
    s.send(grammar_request("x", "root ::= \"a\" |\n| (", 5));
    const std::string broken = s.read_answer();
    EXPECT_TRUE(broken.starts_with("\n<<<ERROR>>> bad grammar: error parsing grammar: expecting ')'")) << broken;
    EXPECT_EQ(std::count(broken.begin(), broken.end(), '\n'), 2) << broken;  // one line between the markers
    s.send(grammar_request("after", R"(root ::= "fine")"));
    EXPECT_EQ(s.read_answer(), "fine\n<<<END>>>");
    RunResult end = s.finish();
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.err, "");
}

TEST(ScribbonServe, CharactersAreWrittenWhole) {
    // The byte vocabulary writes "é" as two tokens: after the first alone nothing may appear.
    ServeSession s;
    ASSERT_EQ(s.read_line(), "<<<READY>>>");
    s.send(grammar_request("x", R"(root ::= "é")", 1));
    EXPECT_EQ(s.read_answer(), "\n<<<END>>>");
    s.send(grammar_request("x", R"(root ::= "é")", 2));
    EXPECT_EQ(s.read_answer(), "é\n<<<END>>>");
    s.send(grammar_request("x", R"(root ::= "aक")", 3));
    EXPECT_EQ(s.read_answer(), "a\n<<<END>>>");
}

TEST(ScribbonServe, GrammarRequestsReuseTheEvaluatedPrompt) {
    ScopedEnv count("WRITER_PROMPT_COUNT", "");
    ScopedEnv timing("WRITER_TIMING", "");
    const std::string system = std::string(300, 'r');
    auto request = [&](const std::string& user, bool grammar) {
        std::string r =
            "{\"system\":\"" + system + "\",\"user\":" + json_text(user) + ",\"greedy\":true,\"max_tokens\":4";
        if (grammar) r += R"(,"grammar":"root ::= \"ab\"")";
        return r + "}";
    };
    const std::string input = request("first", true) + "\n" + request("first", true) + "\n" + request("second", true) +
                              "\n" + "[\"other\",\"first\",4,0,\"root ::= \\\"ab\\\"\",true]\n" +
                              request("first", false) + "\n";
    RunResult r = run_scribbon({"--serve", "--threads", "1", test_model()}, input);
    EXPECT_EQ(r.exit_code, 0);
    std::smatch m;
    std::vector<int> decoded;
    std::string err = r.err;
    int timed = 0;
    while (std::regex_search(err, m, std::regex("decoded (\\d+) prompt tokens\ntook \\d+ ms\n"))) {
        decoded.push_back(std::stoi(m[1]));
        ++timed;
        err = m.suffix();
    }
    EXPECT_EQ(err, "");
    ASSERT_EQ(decoded.size(), 5u) << r.err;
    const int full = decoded[0];
    EXPECT_GT(full, 300);
    EXPECT_EQ(decoded[1], 1);  // the same prompt again: only its last token
    // Same system text: only what follows the shared start ("first" and "second" share nothing).
    const int tail = full - 300 - 1;  // the system text is one token a byte
    EXPECT_GT(decoded[2], 1);
    EXPECT_LT(decoded[2], tail + 10);
    // A different system text: everything after the system turn's opening again.
    EXPECT_GT(decoded[3], decoded[2]);
    EXPECT_LT(decoded[3], full - 300 + 5);
    EXPECT_EQ(decoded[4], full);  // no grammar: a fresh context
    EXPECT_EQ(r.out, "<<<READY>>>\nab\n<<<END>>>\nab\n<<<END>>>\nab\n<<<END>>>\nab\n<<<END>>>\n" +
                         r.out.substr(r.out.rfind("ab\n<<<END>>>\n") + 13));
}

TEST(ScribbonServe, RoomCheckNamesBothNumbers) {
    ServeSession s({"--ctx", "512"});
    ASSERT_EQ(s.read_line(), "<<<READY>>>");
    s.send(R"({"user":"hello","max_tokens":600})");
    EXPECT_EQ(s.read_answer(), "\n<<<ERROR>>> the request is too long (33 tokens, room for 0)\n<<<END>>>");
    // room = 512 - max_tokens - 8: exactly the prompt's length is answered, one less is refused.
    s.send(R"({"user":"hello","max_tokens":471,"greedy":true,"grammar":"root ::= \"k\""})");
    EXPECT_EQ(s.read_answer(), "k\n<<<END>>>");
    s.send(R"({"user":"hello","max_tokens":472,"greedy":true,"grammar":"root ::= \"k\""})");
    EXPECT_EQ(s.read_answer(), "\n<<<ERROR>>> the request is too long (33 tokens, room for 32)\n<<<END>>>");
    s.send(R"({"user":"hello","max_tokens":18446744073709551615})");
    EXPECT_EQ(s.read_answer(), "\n<<<ERROR>>> the request is too long (33 tokens, room for 0)\n<<<END>>>");
}

TEST(ScribbonBatch, AnswersInOrderAndStopsAtTheFirstFailure) {
    RunResult empty = run_scribbon({test_model()}, " [ ] ");
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "");

    const std::string input =
        "[" + grammar_request("a", R"(root ::= "one")") + "," + R"(["","b",0,0,"root ::= \"two\"",true,true])" + "," +
        R"({"user":"c","max_tokens":5000})" + "," + grammar_request("d", R"(root ::= "four")") + "]";
    RunResult r = run_scribbon({"--threads", "1", "--ctx", "512", test_model()}, input);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "one\n<<<END>>>\n\n<<<END>>>\n");
    EXPECT_TRUE(
        std::regex_match(r.err, std::regex("took \\d+ ms\nthe request is too long \\(\\d+ tokens, room for 0\\)\n")))
        << r.err;
}

}  // namespace
}  // namespace writer

namespace writer {
namespace {

TEST(ScribbonSteps, TheStepsGrammarGivesStepsTheReaderTakes) {
    // The assistant's own request, as the editor sends it, on the tiny model: whatever the random
    // weights prefer, the grammar holds the answer to a steps object.
    const std::string request = core::json_to_string(core::chat_model_prompt("cut it here"), core::JsonStyle::compact);
    ServeSession s({"--ctx", "8192"});
    ASSERT_EQ(s.read_line(), "<<<READY>>>");
    s.send(request);
    const std::string answer = s.read_answer();
    ASSERT_TRUE(answer.ends_with("\n<<<END>>>")) << answer;
    const std::string text = answer.substr(0, answer.size() - 10);
    EXPECT_TRUE(text.starts_with("{\"steps\":[")) << text;
    auto steps = core::chat_parse_steps(text);
    ASSERT_TRUE(steps) << text;
    EXPECT_GE(steps->size(), 1u);
    EXPECT_LE(steps->size(), 6u);
}

}  // namespace
}  // namespace writer
