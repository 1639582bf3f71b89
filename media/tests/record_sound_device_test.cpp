// Sound capture from real devices: a private PulseAudio server per test with a 1 kHz source, a silent
// source or none, and a null sink that paplay plays into.
#include "media/tests/record_sound_support.hpp"
#include "media/tests/record_support.hpp"
#include "tests/support/media_fixtures.hpp"
#include "tests/support/sound_server.hpp"

#include <chrono>

namespace record_sound_device_test {
namespace {

using namespace soundtest;
using namespace std::chrono_literals;
using recordtest::wait_until;
using testsupport::SoundInput;

#define START_SERVER(server)                                    \
    if ((server).missing()) GTEST_SKIP() << (server).failure(); \
    ASSERT_TRUE((server).ready()) << (server).failure();        \
    testsupport::SoundServerEnv env_of_##server(server)

// Rising edges through zero per second of the 16-bit samples.
double crossings_per_second(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    std::size_t rises = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) rises += samples[i - 1] < 0 && samples[i] >= 0;
    return double(rises) * double(rate) / double(samples.size());
}

TEST(SoundDevices, TheMicrophoneRecordsItsToneAsMonoAtItsOwnRate) {
    testsupport::SoundServer server({.input = SoundInput::Tone, .tone_hz = 1000, .input_rate = 44100});
    START_SERVER(server);
    ScratchDir dir("pulse-mic");
    const fs::path file = dir.path / "Recordings" / "voice.wav";
    auto mic = media::start_microphone_capture(file);
    ASSERT_TRUE(mic) << mic.error();
    ASSERT_TRUE(wait_until([&] { return mic->recorded_seconds() >= 0.6; }, 10s));
    // The source's sine has an amplitude of one half.
    EXPECT_GT(mic->meter_level(), 0.4f);
    EXPECT_GE(mic->peak_level(), mic->meter_level());
    EXPECT_LT(mic->peak_level(), 0.55f);
    EXPECT_TRUE(mic->first_sound_at());
    EXPECT_FALSE(mic->heard_nothing());
    EXPECT_FALSE(mic->write_error());
    auto done = std::move(*mic).finish();
    ASSERT_TRUE(done) << done.error();
    EXPECT_GE(done->seconds, 0.6);
    const WavFile wav = read_wav(file);
    EXPECT_EQ(wav.channels(), 1u);
    EXPECT_EQ(wav.rate(), 44100u);
    EXPECT_NEAR(crossings_per_second(wav.samples(), 44100), 1000.0, 25.0);
    EXPECT_NEAR(probe_seconds(file), done->seconds, 1e-3);
}

TEST(SoundDevices, ASilentMicrophoneIsNoticedAfterThreeSeconds) {
    testsupport::SoundServer server({.input = SoundInput::Silence, .input_rate = 16000});
    START_SERVER(server);
    ScratchDir dir("pulse-silence");
    auto mic = media::start_microphone_capture(dir.path / "quiet.wav");
    ASSERT_TRUE(mic) << mic.error();
    ASSERT_TRUE(wait_until([&] { return mic->recorded_seconds() >= 2.8; }, 15s));
    EXPECT_FALSE(mic->heard_nothing());
    ASSERT_TRUE(wait_until([&] { return mic->heard_nothing(); }, 5s));
    EXPECT_GT(mic->recorded_seconds(), 3.0);
    EXPECT_EQ(mic->peak_level(), 0.0f);
    auto done = std::move(*mic).finish();
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(read_wav(done->path).rate(), 16000u);
}

TEST(SoundDevices, TheComputersSoundIsHeardWhenSomethingPlaysAndSavedInStereo) {
    testsupport::SoundServer server({.input = SoundInput::None, .speaker_rate = 48000});
    START_SERVER(server);
    ScratchDir dir("pulse-monitor");
    const fs::path file = dir.path / "system.wav";
    auto system = media::start_computer_sound_capture(file);
    ASSERT_TRUE(system) << system.error();
    // Nothing plays yet: the idle output's silence (rendered in bursts about two seconds apart) comes
    // and is not taken for sound.
    ASSERT_TRUE(wait_until([&] { return system->first_sound_at().has_value(); }, 10s));
    EXPECT_FALSE(system->heard_anything()) << "nothing plays yet";
    ASSERT_TRUE(server.play(testsupport::tone_file(1.0, 48000, 440.0, 2)));
    ASSERT_TRUE(wait_until([&] { return system->heard_anything(); }, 10s));
    // Some more of the tone while it still plays (once it ends, a null output renders in slow bursts).
    const double heard_at = system->recorded_seconds();
    ASSERT_TRUE(wait_until([&] { return system->recorded_seconds() >= heard_at + 0.3; }, 10s));
    EXPECT_TRUE(system->first_sound_at());
    auto done = std::move(*system).finish();
    ASSERT_TRUE(done) << done.error();
    EXPECT_FALSE(done->write_error);
    EXPECT_EQ(probe_sound(file).substr(0, 18), "pcm_s16le,48000,2\n");
    // The tone (amplitude 1/8, softened a little by the server's mixing) is in the file.
    int loud = 0;
    for (const std::int16_t s : read_wav(file).samples()) loud += s > 1500 || s < -1500;
    EXPECT_GT(loud, 1000);
}

TEST(SoundDevices, WithoutDevicesEachCaptureSaysWhatIsMissing) {
    const std::string no_mic = "No microphone was found.";
    const std::string no_speakers = "No speakers or headphones were found to record the sound of.";
    ScratchDir dir("pulse-missing");
    {
        // No server at all (and none is started for us).
        testsupport::SoundServerEnv nowhere("unix:" + (dir.path / "no-server").string());
        auto mic = media::start_microphone_capture(dir.path / "mic.wav");
        ASSERT_FALSE(mic);
        EXPECT_EQ(mic.error().sentence, no_mic);
        auto system = media::start_computer_sound_capture(dir.path / "system.wav");
        ASSERT_FALSE(system);
        EXPECT_EQ(system.error().sentence, no_speakers);
        EXPECT_FALSE(fs::exists(dir.path / "mic.wav"));
        EXPECT_FALSE(fs::exists(dir.path / "system.wav"));
    }
    {
        // A server with speakers only: their monitor is no microphone.
        testsupport::SoundServer server({.input = SoundInput::None});
        START_SERVER(server);
        auto mic = media::start_microphone_capture(dir.path / "mic.wav");
        ASSERT_FALSE(mic);
        EXPECT_EQ(mic.error().sentence, no_mic);
    }
    {
        // A microphone and no speakers.
        testsupport::SoundServer server({.input = SoundInput::Tone, .speakers = false});
        START_SERVER(server);
        auto system = media::start_computer_sound_capture(dir.path / "system.wav");
        ASSERT_FALSE(system);
        EXPECT_EQ(system.error().sentence, no_speakers);
    }
}

TEST(SoundDevices, AnUnwritableRecordingsFolderIsRefusedBeforeTheDeviceRuns) {
    testsupport::SoundServer server;
    START_SERVER(server);
    ScratchDir dir("pulse-unwritable");
    previewtest::write_bytes(dir.path / "Recordings", 3);
    auto mic = media::start_microphone_capture(dir.path / "Recordings" / "voice.wav");
    ASSERT_FALSE(mic);
    EXPECT_TRUE(mic.error().detail.starts_with("making the sound file's folder: ")) << mic.error();
    auto system = media::start_computer_sound_capture(dir.path / "Recordings" / "system.wav");
    ASSERT_FALSE(system);
    EXPECT_TRUE(system.error().detail.starts_with("making the sound file's folder: ")) << system.error();
}

}  // namespace
}  // namespace record_sound_device_test
