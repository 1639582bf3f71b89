// Renders 30 s of an 8-track mix (volume keys, fades, one reversed and one stretched track,
// one live-denoised track) in playback blocks, and compares it with decoding the same files
// alone through the audio reader.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "media/audio_reader.hpp"
#include "media/mix.hpp"

namespace {

// Makes a stereo 48 kHz float WAV of a sine with noise. The track number sets both pitch (track 2
// is 330 Hz) and random seed, so each track gets the same noise on every run.
std::filesystem::path bench_wav(const std::filesystem::path& dir, int i, double seconds) {
    auto path = dir / ("track" + std::to_string(i) + ".wav");
    // An existing file is used as it is, so a change to the signal or the length shows only once
    // the old file is gone.
    if (std::filesystem::exists(path)) return path;
    const auto frames = static_cast<std::uint32_t>(seconds * 48000);
    std::vector<float> s(2 * frames);
    std::mt19937 rng(static_cast<unsigned>(i));
    std::uniform_real_distribution<float> u(-0.05f, 0.05f);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const float v = 0.1f * std::sin(2.0f * 3.14159265f * (220.0f + 55.0f * i) * f / 48000.0f) + u(rng);
        s[2 * f] = v;
        s[2 * f + 1] = v * 0.8f;
    }
    std::ofstream out(path, std::ios::binary);
    // Writes the host's byte order, which matches WAV's on little-endian machines.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 header bytes plus 8 bytes per frame. For 31
    // s that is 1,488,000 frames and 11,904,036 bytes.
    u32(36 + frames * 8);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(3);
    u16(2);
    u32(48000);
    u32(48000 * 8);
    u16(8);
    u16(32);
    out.write("data", 4);
    u32(frames * 8);
    out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size() * 4));
    return path;
}

}  // namespace

int main() {
    const double seconds = 30.0;
    auto dir = std::filesystem::temp_directory_path() / "korvane-bench-audio-mix";
    std::filesystem::create_directories(dir);
    std::vector<media::MixSource> sources;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 8; ++i) {
        // The spare second matters to the decode loop: its 2,813 blocks of 512 frames reach
        // slightly past 30 s.
        files.push_back(bench_wav(dir, i, seconds + 1));
        media::MixSource s;
        s.path = files.back();
        s.start = 0;
        s.duration = seconds;
        s.fade_in = 0.5;
        s.fade_out = 0.5;
        s.volume = 0.3f;
        // Tracks 1 to 6 each add one feature; 0 and 7 keep just the common volume and fades.
        if (i == 1) s.reversed = true;
        if (i == 2) s.speed = 1.25;  // keeps its pitch: time-stretched
        if (i == 3)
            s.denoise =
                std::make_shared<media::DenoiseSettings>(media::DenoiseSettings{std::vector<float>(48, 1e-4f), 0.7f});
        if (i == 4)
            s.volume_keys = std::make_shared<std::vector<core::KeyPoint>>(
                std::vector<core::KeyPoint>{{0, 0.1, false}, {10, 1.0, true}, {30, 0.5, false}});
        if (i == 5) s.duck = media::kDuckVoice;
        if (i == 6) s.duck = media::kDuckDucked;
        sources.push_back(std::move(s));
    }

    using clock = std::chrono::steady_clock;
    // Creating the mix is timed, as opening the readers is below; making the WAV files is not.
    auto t0 = clock::now();
    media::Mix mix = media::Mix::create(sources, 48000, 0.0);
    std::vector<float> block(1024);
    double energy = 0;
    while (mix.time() < seconds) {
        media::render_mix(mix, block);
        // Not a real energy: one sample per block is summed and printed, so the rendering has a
        // visible result.
        energy += block[0];
    }
    const double mix_s = std::chrono::duration<double>(clock::now() - t0).count();

    t0 = clock::now();
    std::vector<float> buf(1024);
    for (const auto& f : files) {
        auto r = media::AudioReader::open(f, 48000);
        if (!r) return 1;
        // The buffer's 1024 floats are 512 stereo frames, hence the step.
        for (double t = 0; t < seconds; t += 512.0 / 48000) {
            if (!r->read(buf)) return 1;
            energy += buf[0];
        }
    }
    const double decode_s = std::chrono::duration<double>(clock::now() - t0).count();

    std::printf("audio_mix: 8 tracks, %.0f s of sound\n", seconds);
    std::printf("  mix:            %.3f s of work, %.1f s of sound per second\n", mix_s, seconds / mix_s);
    std::printf("  decode only:    %.3f s of work, %.1f s of sound per second\n", decode_s, seconds / decode_s);
    // Above 1, the mix takes longer than decoding alone.
    std::printf("  ratio mix/decode time: %.2f (checksum %.3g)\n", mix_s / decode_s, energy);
    return 0;
}
