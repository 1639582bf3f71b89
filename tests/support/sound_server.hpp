#pragma once
// A private PulseAudio server for tests that record sound: `pulseaudio` runs in the foreground with
// a configuration of its own (no default modules, no autospawn, a socket in a temporary folder), in a
// login session of its own as a desktop's sound server is (the system shares the processors between
// sessions first), and is always stopped when the object goes away. It works as root too, as CI runs.
//
//   testsupport::SoundServer server({.input = testsupport::SoundInput::Tone});
//   if (server.missing()) GTEST_SKIP() << server.failure();
//   ASSERT_TRUE(server.ready()) << server.failure();
//   testsupport::SoundServerEnv env(server);   // PULSE_SERVER of this process, put back afterwards
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

enum class SoundInput : std::uint8_t {
    Tone,     // a sine source "mic" is the default input
    Silence,  // a silent source "mic" is the default input
    None,     // no input at all: the server falls back to the speakers' monitor
    Pipe,     // the source "mic" plays what a test writes into pipe() (mono 32-bit float at input_rate);
              // while the test holds the pipe open and writes nothing, the source delivers nothing
};

struct SoundServerSetup {
    SoundInput input = SoundInput::Tone;
    int tone_hz = 1000;
    std::uint32_t input_rate = 44100;
    bool speakers = true;  // a null sink "speakers" is the default output
    std::uint32_t speaker_rate = 48000;
};

class SoundServer {
public:
    explicit SoundServer(SoundServerSetup setup = {});
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    // The server program is not installed: the only reason for a test to skip.
    [[nodiscard]] bool missing() const { return missing_; }
    [[nodiscard]] const std::string& failure() const { return failure_; }
    // "unix:<socket>": the value for PULSE_SERVER.
    [[nodiscard]] const std::string& address() const { return address_; }
    // The named pipe of a Pipe input.
    [[nodiscard]] std::filesystem::path pipe() const { return root_ / "mic.fifo"; }

    // Starts playing a sound file into the default output with paplay; it is not waited for (the
    // server drains its output slowly), and it is stopped with the server.
    bool play(const std::filesystem::path& file);
    // Runs pactl against this server; its standard output, none when it failed.
    std::optional<std::string> pactl(const std::vector<std::string>& args) const;
    void stop();

private:
    std::optional<std::string> run(const std::string& program, const std::vector<std::string>& args) const;

    std::filesystem::path root_;
    std::string address_;
    pid_t pid_ = -1;
    std::vector<pid_t> players_;
    bool ready_ = false;
    bool missing_ = false;
    std::string failure_;
};

// Points this process's PULSE_SERVER at a server (or at `address`) while it lives.
class SoundServerEnv {
public:
    explicit SoundServerEnv(const SoundServer& server) : SoundServerEnv(server.address()) {}
    explicit SoundServerEnv(const std::string& address);
    ~SoundServerEnv();
    SoundServerEnv(const SoundServerEnv&) = delete;
    SoundServerEnv& operator=(const SoundServerEnv&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace testsupport
