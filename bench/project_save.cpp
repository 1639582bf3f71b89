// Saves a generated 20-minute project (300 media clips, 100 captions, 3,000 transcript words) through
// the project store and its project file, and writes the same bytes with a plain unflushed write.
// Prints the time per save, the bytes written and the ratio of the two.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "app/shell/project_files.hpp"
#include "app/shell/store.hpp"
#include "core/project.hpp"

namespace {

// Times four operations on one fixed project, 15 rounds each, and keeps the fastest round of each.
// twenty_minutes builds the project in memory, and best_ms runs a lambda repeatedly and times it.
// main encodes the text once for the two plain writes, while the encode and save measures start
// from the project itself. The project file path is set before that encoding, so the text carries
// it too. The writes go into one temporary folder, removed at the end.
core::Project twenty_minutes() {
    core::ScopedIdSeed seed(1);
    core::Project p = core::new_project("Twenty minutes");
    for (int a = 0; a < 12; ++a) {
        core::Asset asset;
        asset.id = "asset" + std::to_string(a);
        asset.name = "take " + std::to_string(a) + ".mp4";
        asset.duration = 600;
        asset.width = 1920;
        asset.height = 1080;
        asset.has_audio = true;
        asset.src = "/home/me/Videos/take " + std::to_string(a) + ".mp4";
        p.assets[asset.id] = asset;
    }
    // 300 clips of 4 s laid end to end fill 0 to 1200 s, which is the 20 minutes.
    for (int i = 0; i < 300; ++i) {
        core::MediaClip m;
        m.id = core::new_id();
        m.track_id = p.tracks[1].id;
        m.start = i * 4.0;
        m.duration = 4.0;
        m.asset_id = "asset" + std::to_string(i % 12);
        // Wraps every 150 clips so the source range stays inside the 600 s asset: clip 149 reads
        // 596 to 600 s, clip 150 starts again at 0.
        m.source_in = (i % 150) * 4.0;
        m.fade_in = 0.1;
        m.keyframes = core::KeyframesMap{{"scale", {core::Keyframe{0.0, 1.0, {}}, core::Keyframe{2.0, 1.1, {}}}}};
        p.clips[m.id] = core::Clip(m);
    }
    for (int i = 0; i < 100; ++i) {
        core::CaptionClip c;
        c.id = core::new_id();
        c.track_id = p.tracks[0].id;
        c.start = i * 12.0;
        c.duration = 3.0;
        c.preset = "highlight";
        c.highlight_color = "#ffd400";
        // Word times start from 0 in each caption, and six words of 0.5 s fill its 3 s exactly.
        for (int w = 0; w < 6; ++w)
            c.words.push_back(
                core::CaptionWord{.text = "word" + std::to_string(w), .start = w * 0.5, .end = w * 0.5 + 0.5});
        p.clips[c.id] = core::Clip(c);
    }
    core::JsonArray words;
    // A word every 0.4 s spans the same 1200 s; the last one, 2999, ends at 1199.95 s.
    for (int w = 0; w < 3000; ++w)
        words.push_back(core::JsonObject{{"text", core::JsonValue("spoken" + std::to_string(w % 97))},
                                         {"start", core::JsonValue(w * 0.4)},
                                         {"end", core::JsonValue(w * 0.4 + 0.35)}});
    p.transcripts["asset0"] = core::JsonObject{{"language", core::JsonValue("en")}, {"words", core::JsonValue(words)}};
    return p;
}

template <class F>
double best_ms(int rounds, F&& f) {
    // Larger than a real timing, so the first round replaces it. The minimum is kept because other
    // work on the machine can only lengthen a round.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, ms);
    }
    return best;
}

}  // namespace

int main() {
    // A writable array, since mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/korvane-bench-save-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    core::Project p = twenty_minutes();
    p.extra.set("projectFile", core::JsonValue((dir / "Twenty.korvane").string()));
    const app::ProjectStore store{dir / "Projects"};
    const std::string text = core::project_to_json(p);
    constexpr int rounds = 15;

    const double encode = best_ms(rounds, [&] { (void)core::project_to_json(p); });
    const double save = best_ms(rounds, [&] {
        if (!app::save_project_files(store, p, app::next_save_ticket())) std::fprintf(stderr, "save failed\n");
    });
    const double plain = best_ms(rounds, [&] {
        // Each temporary stream closes at the end of its statement, so the close is timed, but
        // nothing forces the bytes to disk.
        for (const char* name : {"plain-a.json", "plain-b.json"}) std::ofstream(dir / name, std::ios::binary) << text;
    });
    const double flushed = best_ms(rounds, [&] {
        for (const char* name : {"flushed-a.json", "flushed-b.json"}) {
            std::FILE* f = std::fopen((dir / name).c_str(), "wb");
            std::fwrite(text.data(), 1, text.size(), f);
            // Hands stdio's buffer to the kernel first: fsync covers only what the kernel already
            // holds, so the tail of the text could miss it.
            std::fflush(f);
            ::fsync(::fileno(f));
            std::fclose(f);
        }
    });
    std::printf("project document: %zu bytes, written twice per save (store copy and project file)\n", text.size());
    std::printf("encode only:            %8.2f ms\n", encode);
    std::printf("save (temp, fsync, rename, folder fsync, both files): %8.2f ms\n", save);
    std::printf("plain write of the same bytes (no flush): %8.2f ms\n", plain);
    std::printf("plain write of the same bytes, flushed to disk: %8.2f ms\n", flushed);
    std::printf("ratio save / plain write: %.1f\n", save / plain);
    std::printf("ratio save / flushed plain write: %.2f\n", save / flushed);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing after the figures are printed.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
