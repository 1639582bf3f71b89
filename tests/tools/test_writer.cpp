// test_writer: a stand-in for the writer program that speaks its protocol without a model. Serve mode
// ("--serve", one request per line, "<<<READY>>>" first) and one-shot mode (one JSON array on
// standard input). What it answers is scripted through the environment:
//   TEST_WRITER_START   "EXIT" ends before it is ready; "NOISE" prints a line before "<<<READY>>>";
//                       "ANSWER" prints an answer in place of "<<<READY>>>"
//   TEST_WRITER_SCRIPT  a file, one line per request in turn: the answer text itself, or
//                       "ERROR <message>", "INLINE <text>" (the end marker on the text's line, then
//                       alone), "SLEEP <ms> <answer>" (answers late), "HANG" (never answers), "EXIT"
//                       (ends without answering)
//   TEST_WRITER_LOG     a file that gets "<process id> <user text>" for each request
// Without a script line the answer is a steps object fading in the clip. The editor's warm-up question
// ("undo") is answered without using a script line, so a script means the same with or without it.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/json.hpp"

namespace {

std::vector<std::string> script_lines() {
    std::vector<std::string> out;
    if (const char* path = std::getenv("TEST_WRITER_SCRIPT")) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) out.push_back(line);
    }
    return out;
}

std::string user_text(const core::JsonValue& request) {
    const core::JsonObject* o = request.if_object();
    const core::JsonValue* user = o ? o->find("user") : nullptr;
    return user && user->is_string() ? user->as_string() : std::string();
}

void log_request(const std::string& text) {
    if (const char* path = std::getenv("TEST_WRITER_LOG")) {
        std::ofstream log(path, std::ios::app);
        std::string one_line = text;
        for (char& c : one_line)
            if (c == '\n') c = ' ';
        log << ::getpid() << ' ' << one_line << '\n';
    }
}

// Prints the answer for request `index`; false when the program must end now.
bool answer(const std::vector<std::string>& script, std::size_t index) {
    std::string line = index < script.size() ? script[index] : R"({"steps":[{"a":"fade_in","v":null,"s":""}]})";
    if (line.starts_with("SLEEP ")) {
        const std::size_t space = line.find(' ', 6);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(line.substr(6, space - 6).c_str())));
        line = space == std::string::npos ? std::string() : line.substr(space + 1);
    }
    if (line == "EXIT") return false;
    if (line == "HANG") {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (line.starts_with("ERROR ")) std::cout << "<<<ERROR>>> " << line.substr(6) << "\n<<<END>>>\n";
    else if (line.starts_with("INLINE ")) std::cout << line.substr(7) << " <<<END>>>\n<<<END>>>\n";
    else std::cout << line << "\n<<<END>>>\n";
    std::cout.flush();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool serve = false;
    std::string model;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--serve") serve = true;
        else if ((a == "--ctx" || a == "--threads") && i + 1 < argc) ++i;
        else model = a;
    }
    std::error_code ec;
    if (model.empty() || !std::filesystem::exists(model, ec)) {
        std::cerr << "cannot load the model\n";
        return 1;
    }
    const std::vector<std::string> script = script_lines();
    const std::string start = std::getenv("TEST_WRITER_START") ? std::getenv("TEST_WRITER_START") : "";
    if (!serve) {
        std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        auto doc = core::json_from_str(all);
        if (!doc || !doc->is_array()) return 1;
        std::size_t k = 0;
        for (const core::JsonValue& request : doc->as_array()) {
            log_request(user_text(request));
            if (!answer(script, k++)) return 1;
        }
        return 0;
    }
    if (start == "EXIT") return 1;
    if (start == "NOISE") std::cout << "loading the model\n";
    if (start == "ANSWER") std::cout << "{}\n<<<END>>>\n";
    else std::cout << "<<<READY>>>\n";
    std::cout.flush();
    std::size_t k = 0;
    for (std::string line; std::getline(std::cin, line);) {
        auto doc = core::json_from_str(line);
        const std::string text = doc ? user_text(*doc) : line;
        log_request(text);
        if (text == "undo") {
            std::cout << R"({"steps":[{"a":"undo","v":null,"s":""}]})"
                      << "\n<<<END>>>\n";
            std::cout.flush();
            continue;
        }
        if (!answer(script, k++)) return 1;
    }
    return 0;
}
