// A stand-in for the captions worker: prints the lines of a script instead of hearing anything.
// FAKE_CAPTIONS_SCRIPT names the script; its runs are split by lines "---", and each start of the
// program plays the next run (counted in "<script>.runs"). In a run, "sleep <ms>" waits, "wait <path>"
// waits until that file exists (a test lets the worker go on once it has seen what it checks; at
// most two minutes, so a failed test leaves no worker behind), "exit <n>" ends the program with that
// status, and every other line is printed as it is. With
// FAKE_CAPTIONS_LOG set, each start appends the number of sound samples it was handed to that file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

int main() {
    const char* script = std::getenv("FAKE_CAPTIONS_SCRIPT");
    if (script == nullptr) return 2;
    std::vector<std::vector<std::string>> runs(1);
    {
        std::ifstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            if (line == "---") runs.emplace_back();
            else runs.back().push_back(line);
        }
    }
    if (const char* log = std::getenv("FAKE_CAPTIONS_LOG"); log != nullptr) {
        // The request names the raw sound file (32-bit floats) as "sound":"<path>".
        std::ifstream request(std::getenv("VEXEL_CAPTIONS_REQUEST") ? std::getenv("VEXEL_CAPTIONS_REQUEST") : "");
        std::stringstream text;
        text << request.rdbuf();
        const std::string body = text.str();
        const std::string key = "\"sound\":\"";
        std::uintmax_t samples = 0;
        if (const auto at = body.find(key); at != std::string::npos) {
            const auto from = at + key.size();
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(body.substr(from, body.find('"', from) - from), ec);
            if (!ec) samples = bytes / 4;
        }
        std::ofstream(log, std::ios::app) << samples << "\n";
    }
    const std::string counter = std::string(script) + ".runs";
    std::size_t run = 0;
    {
        std::ifstream in(counter);
        in >> run;
    }
    {
        std::ofstream out(counter, std::ios::trunc);
        out << run + 1;
    }
    if (run >= runs.size()) {
        std::puts("{\"done\":true}");
        return 0;
    }
    for (const std::string& line : runs[run]) {
        if (line.rfind("sleep ", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(line.c_str() + 6)));
        } else if (line.rfind("wait ", 0) == 0) {
            const std::filesystem::path gate = line.substr(5);
            for (int i = 0; i < 6000 && !std::filesystem::exists(gate); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (line.rfind("exit ", 0) == 0) {
            std::fflush(stdout);
            return std::atoi(line.c_str() + 5);
        } else {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}
