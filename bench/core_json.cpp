// Reads and writes a generated project of 10,000 clips and reports MB/s for each, beside simdjson
// parsing the same text into its DOM. Prints the ratio of our strict reader to simdjson.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <simdjson.h>

#include "core/project.hpp"

namespace {

// Mixes two kinds of clip so that the text holds varied JSON: nested objects, arrays, escaped
// strings, booleans and long fractions. With 10,000 clips, 2,500 are titles and 7,500 are media.
core::Project generated_project(int clip_count) {
    core::ScopedIdSeed seed(1);
    core::Project p = core::new_project("Benchmark");
    for (int a = 0; a < 50; ++a) {
        core::Asset asset;
        asset.id = "asset" + std::to_string(a);
        asset.kind = core::AssetKind::Video;
        asset.name = "clip " + std::to_string(a) + ".mp4";
        asset.duration = 30.0 + a * 0.37;
        asset.width = 1920;
        asset.height = 1080;
        asset.has_audio = true;
        asset.src = "/home/me/Videos/clip " + std::to_string(a) + ".mp4";
        asset.size = 123456789u + static_cast<unsigned>(a);
        p.assets[asset.id] = asset;
    }
    for (int i = 0; i < clip_count; ++i) {
        // The step equals the media clips' duration, so a media clip ends about where the next
        // clip starts. The long fraction gives the number writer and reader many digits to handle.
        const double start = i * 1.0333333333333334;
        if (i % 4 == 3) {
            core::TextClip t;
            t.id = core::new_id();
            t.track_id = p.tracks[0].id;
            t.start = start;
            t.duration = 0.9;
            // The inner quotes have to be escaped on writing and unescaped on reading, so the
            // string path is measured as well.
            t.text = "Title number " + std::to_string(i) + " with \"quotes\"";
            t.style = core::JsonObject{{"font", "Inter"}, {"size", 64}, {"color", "#ffffff"}, {"outline", 0.08}};
            t.transform = core::Transform{0.5, 0.2, 1.0, 0.0, 1.0};
            p.clips[t.id] = core::Clip(t);
            continue;
        }
        core::MediaClip m;
        m.id = core::new_id();
        m.track_id = p.tracks[1].id;
        m.start = start;
        m.duration = 1.0333333333333334;
        m.origin = "user";
        m.asset_id = "asset" + std::to_string(i % 50);
        m.source_in = i * 0.01;
        m.fade_in = 0.1;
        // The scale goes through seven values from 1.0 to 1.3 so that the clips don't all hold the
        // same numbers.
        m.transform = core::Transform{0.5, 0.5, 1.0 + (i % 7) * 0.05, 0.0, 1.0};
        m.keyframes = core::KeyframesMap{{"scale", {core::Keyframe{0.0, 1.0, {}}, core::Keyframe{1.0, 1.2, {}}}}};
        m.extra.set("motionBlur", true);
        m.extra.set("grade", core::JsonObject{{"exposure", 0.25}, {"contrast", -0.1}});
        p.clips[m.id] = core::Clip(m);
    }
    return p;
}

// Returns the fastest run, not the mean, because interruptions by other programs can only make a
// run slower. With runs at 0 it would return the starting 1e30.
template <class F>
double best_seconds(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    const core::Project project = generated_project(10000);
    // This one text is the input of both readers and its size gives the MB, in units of 10^6
    // bytes, for all three rates.
    const std::string text = core::project_to_json(project);
    const double mb = static_cast<double>(text.size()) / 1e6;
    constexpr int runs = 15;

    std::size_t sink = 0;
    const double write_s = best_seconds(runs, [&] { sink += core::project_to_json(project).size(); });
    const double read_s = best_seconds(runs, [&] {
        // The parsed project is destroyed inside the callback, so the time includes freeing it. A
        // failed read ends the program before any rate is printed.
        auto p = core::project_from_json(text);
        if (!p) {
            std::fprintf(stderr, "read failed: %s\n", p.error().c_str());
            std::exit(1);
        }
        sink += p->clips.size();
    });

    // Kept outside the timing so that its buffers are reused from run to run; the best run then
    // carries no allocation cost for them.
    simdjson::dom::parser parser;
    // simdjson may read a little past the end of its input, so it needs this padded copy, which is
    // made before the clock starts.
    const simdjson::padded_string padded(text);
    const double simd_s = best_seconds(runs, [&] {
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc) != simdjson::SUCCESS) std::exit(1);
        sink += doc.is_object() ? 1 : 0;
    });

    std::printf("document: %.2f MB, %zu clips\n", mb, project.clips.size());
    std::printf("project_to_json:   %8.1f MB/s\n", mb / write_s);
    std::printf("project_from_json: %8.1f MB/s\n", mb / read_s);
    std::printf("simdjson DOM parse: %7.1f MB/s\n", mb / simd_s);
    // Both times are for the same text, so dividing them compares the speeds: 60 ms against 30 ms
    // prints 2.00x, and lower is better for our reader.
    std::printf("ratio simdjson / our reader: %.2fx (aim: within 2x)\n", read_s / simd_s);
    // Using sink in the exit code keeps the measured work from being optimized away.
    return sink == 0 ? 1 : 0;
}
