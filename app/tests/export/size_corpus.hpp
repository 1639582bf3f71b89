#pragma once
// A corpus of projects made from generated media for the export size figure, drawn from a seeded
// stream rather than picked: each source's picture, grain, size, frame rate (steady or varying),
// codec, rate control and key-frame spacing (1 to 10 s) as other programs write them, and projects
// of one such source or of several in a row, with music, captions and titles, exported at 1080 or
// 720 as H.264 or HEVC. The same seed gives the same corpus on any machine.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/tests/export/phone_projects.hpp"
#include "tests/support/media_fixtures.hpp"

namespace export_test {

// splitmix64: the same numbers from a seed wherever it runs.
class CorpusDice {
public:
    explicit CorpusDice(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(next() % n); }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& from) {
        return from[below(N)];
    }
    bool chance(int percent) { return int(below(100)) < percent; }

private:
    std::uint64_t state_;
};

// How one generated source is drawn and written.
struct SourceSettings {
    std::string picture;  // what is drawn: "test picture", "fractal", "automaton", "life", "gradient",
                          // "panned photo"
    int width = 1080, height = 1920;
    int fps = 30;
    bool varying = false;  // a varying frame rate: some frames left out, as phones do
    int grain = 0;         // strength of the grain that changes every frame (0 none)
    std::string codec = "libx264";
    std::string rate;  // "crf N", "bitrate NM" or "q N"
    double key_seconds = 2.0;
    double seconds = 10.0;
    bool b_frames = true;

    [[nodiscard]] std::string text() const {
        return fmt::format("{} {}x{} {}{} fps, grain {}, {} {}, keys {:g} s{}", picture, width, height, fps,
                           varying ? " varying" : "", grain, codec, rate, key_seconds, b_frames ? "" : ", no B");
    }
};

inline std::string corpus_lavfi(const SourceSettings& s) {
    const std::string size = fmt::format("{}x{}", s.width, s.height);
    std::string chain;
    if (s.picture == "fractal")
        chain = fmt::format("mandelbrot=size={}:rate={}:maxiter=160:start_scale=3:end_scale=0.02", size, s.fps);
    else if (s.picture == "automaton")
        chain = fmt::format("cellauto=s={}:rate={}:rule=30:scroll=1:start_full=1:seed=5", size, s.fps);
    else if (s.picture == "life")
        chain = fmt::format("life=s={}:rate={}:ratio=0.15:mold=10:life_color=0xe8c070:death_color=0x203040:seed=7",
                            size, s.fps);
    else if (s.picture == "gradient")
        chain = fmt::format(
            "gradients=s={}:rate={}:speed=0.015:n=4:c0=0x2d5fa8:c1=0xe8b04a:c2=0x3aa66b:c3=0xd35d6e:x0=0:y0=0:x1={}:y1="
            "{}:"
            "seed=3",
            size, s.fps, s.width, s.height);
    else if (s.picture == "panned photo")
        chain = fmt::format("testsrc2=size={}:rate=1,loop=loop=-1:size=1,fps={},scroll=h=0.0015:v=0.001", size, s.fps);
    else chain = fmt::format("testsrc2=size={}:rate={}", size, s.fps);
    if (s.grain > 0) chain += fmt::format(",noise=alls={}:allf=t+u", s.grain);
    // Every third and seventh frame left out, at irregular times: the rate varies as a phone's does.
    if (s.varying) chain += ",select='not(eq(mod(n\\,7)\\,3))*not(eq(mod(n\\,11)\\,5))'";
    return chain;
}

// The file for these settings, made once per build tree.
inline std::filesystem::path corpus_source(const SourceSettings& s) {
    const int key = std::max(1, int(std::lround(s.key_seconds * s.fps)));
    std::vector<std::string> args{"-f", "lavfi", "-i", corpus_lavfi(s), "-t", fmt::format("{:g}", s.seconds)};
    std::string ending = "mp4";
    const auto rate_words = [&](std::string_view crf_name) {
        const auto blank = s.rate.find(' ');
        const std::string kind = s.rate.substr(0, blank), value = s.rate.substr(blank + 1);
        if (kind == "crf") args.insert(args.end(), {std::string(crf_name), value});
        else if (kind == "bitrate") args.insert(args.end(), {"-b:v", value});
        else args.insert(args.end(), {"-q:v", value});
    };
    if (s.codec == "libx264") {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-threads", "2", "-g", std::to_string(key)});
        if (!s.b_frames) args.insert(args.end(), {"-bf", "0"});
        rate_words("-crf");
    } else if (s.codec == "libx265") {
        args.insert(args.end(), {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                 fmt::format("keyint={}:pools=2:frame-threads=1:log-level=error{}", key,
                                             s.b_frames ? "" : ":bframes=0"),
                                 "-tag:v", "hvc1"});
        rate_words("-crf");
    } else if (s.codec == "libvpx-vp9") {
        ending = "webm";
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1",
                                 "-threads", "2", "-g", std::to_string(key)});
        if (s.rate.starts_with("crf")) args.insert(args.end(), {"-b:v", "0"});
        rate_words("-crf");
    } else {
        args.insert(args.end(), {"-c:v", "mpeg4", "-g", std::to_string(key)});
        if (!s.b_frames) args.insert(args.end(), {"-bf", "0"});
        else args.insert(args.end(), {"-bf", "2"});
        rate_words("-q:v");
    }
    args.insert(args.end(), {"-pix_fmt", "yuv420p"});
    if (s.varying) args.insert(args.end(), {"-fps_mode", "vfr"});
    std::string name;
    for (char c : s.text()) name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_';
    return testsupport::make_media(fmt::format("corpus-{}-{:g}s.{}", name, s.seconds, ending), args);
}

inline SourceSettings draw_source(CorpusDice& dice, double seconds, bool tall) {
    static constexpr std::array<const char*, 6> pictures{"test picture", "fractal",  "automaton",
                                                         "life",         "gradient", "panned photo"};
    static constexpr std::array<std::pair<int, int>, 4> tall_sizes{
        {{720, 1280}, {1080, 1920}, {1080, 1920}, {540, 960}}};
    static constexpr std::array<std::pair<int, int>, 4> wide_sizes{
        {{1280, 720}, {1920, 1080}, {1920, 1080}, {1080, 1080}}};
    static constexpr std::array<int, 6> rates{24, 25, 30, 30, 50, 60};
    static constexpr std::array<int, 5> grains{0, 0, 3, 8, 16};
    static constexpr std::array<double, 6> keys{1.0, 2.0, 4.0, 250.0 / 30.0, 10.0, 1.0};
    static constexpr std::array<const char*, 6> codecs{"libx264", "libx264",    "libx264",
                                                       "libx265", "libvpx-vp9", "mpeg4"};
    SourceSettings s;
    s.picture = dice.pick(pictures);
    std::tie(s.width, s.height) = tall ? dice.pick(tall_sizes) : dice.pick(wide_sizes);
    s.fps = dice.pick(rates);
    s.varying = dice.chance(20);
    s.grain = dice.pick(grains);
    s.codec = dice.pick(codecs);
    s.key_seconds = dice.pick(keys);
    s.b_frames = dice.chance(70);
    s.seconds = seconds;
    if (s.codec == "mpeg4") {
        static constexpr std::array<const char*, 3> q{"q 2", "q 4", "q 8"};
        s.rate = dice.pick(q);
    } else if (s.codec == "libvpx-vp9") {
        static constexpr std::array<const char*, 3> r{"crf 30", "crf 38", "bitrate 6M"};
        s.rate = dice.pick(r);
    } else {
        static constexpr std::array<const char*, 5> r{"crf 18", "crf 23", "crf 28", "bitrate 6M", "bitrate 16M"};
        s.rate = dice.pick(r);
    }
    return s;
}

struct GeneratedCase {
    SizeCase size_case;
    std::vector<SourceSettings> sources;
};

// Row `row` of the corpus of `seed`: one source all along or two or three in a row (the picture of a
// photo among them now and then), music under them, and now and then captions and a title; 5 to 60 s
// long, exported at 1080 or 720.
inline GeneratedCase generated_case(std::uint64_t seed, std::size_t row) {
    CorpusDice dice(seed * 1000003u + row);
    static constexpr std::array<double, 8> lengths{5, 6, 9, 15, 24, 38.8, 45, 60};
    const double seconds = dice.pick(lengths);
    const bool tall = dice.chance(75);
    const std::size_t pieces = seconds < 9 ? 1 : 1 + dice.below(3);
    GeneratedCase out;
    core::Project p = core::new_project("Corpus");
    if (!tall) p.settings.aspect = core::FrameFormat::from_size(1920, 1080);
    const double piece = seconds / double(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::string id = fmt::format("src{}", i);
        const double at = piece * double(i);
        if (pieces > 1 && dice.chance(15)) {
            add_phone_asset(p, id, core::AssetKind::Image, testsupport::phone_photo(), 0, false);
        } else {
            SourceSettings s = draw_source(dice, piece, tall);
            add_phone_asset(p, id, core::AssetKind::Video, corpus_source(s), piece, false);
            p.assets.at(id).width = std::uint32_t(s.width);
            p.assets.at(id).height = std::uint32_t(s.height);
            out.sources.push_back(std::move(s));
        }
        p.clips.emplace("c" + id, media_clip("c" + id, id, p.tracks[1].id, at, piece));
    }
    add_phone_asset(p, "song", core::AssetKind::Audio, testsupport::music_file(seconds), seconds, true);
    p.clips.emplace("m1", media_clip("m1", "song", p.tracks[2].id, 0, seconds));
    if (dice.chance(40)) add_captions(p, seconds);
    if (dice.chance(30)) {
        p.tracks.push_back(core::Track::create(core::TrackKind::Text, "Titles"));
        core::TextClip title;
        title.id = "title";
        title.track_id = p.tracks.back().id;
        title.duration = std::min(3.0, seconds);
        title.text = "Weekend in the hills";
        p.clips.emplace(title.id, core::Clip(std::move(title)));
    }
    static constexpr std::array<std::uint32_t, 3> sides{1080, 1080, 720};
    const std::uint32_t side = dice.pick(sides);
    const core::ExportFormat format = dice.chance(20) ? core::ExportFormat::Hevc : core::ExportFormat::Mp4;
    std::string what = fmt::format("{:g} s at {}{}:", seconds, side, format == core::ExportFormat::Hevc ? " HEVC" : "");
    for (const SourceSettings& s : out.sources) what += " [" + s.text() + "]";
    if (out.sources.size() < pieces) what += " [a photo]";
    out.size_case = SizeCase{what, seconds, side, std::move(p), format};
    return out;
}

}  // namespace export_test
