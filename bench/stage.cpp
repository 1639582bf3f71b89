// The stage against the preview engine alone, in one run:
// - seek: from a seek (the playhead jumps several seconds) to the new picture taken by the stage
//   (layer boxes paired and turned into UI images), on a 1920 × 1080 H.264 source with key frames 10 s
//   apart and on an all-key-frame copy of it; the reference is the engine's request-to-frame time.
// - playing: pictures shown per second while playing a 1080 × 1920 clip with one boxed title, each
//   render asking for the playhead's picture and drawing the title's layers; the reference is the
//   engine answering requests for successive frames as fast as it can.
// Prints medians (ms) and frame rates with the ratios stage / engine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/text/titles.hpp"
#include "app/vexel/timeline/clip_labels.hpp"
#include "media/preview/preview_engine.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kSeconds = 12.0;

// Takes a copy, so the caller's order survives the sort. It needs at least one value; for an even
// count it returns the upper of the two middle ones, and for the 15 seeks it returns the eighth
// smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Builds the smallest project the stage can play: one video clip as long as its asset and, if
// asked for, a text clip of the same length, so the title is on screen at every playhead the
// playing run uses.
core::Project project_of(const fs::path& file, double seconds, uint32_t w, uint32_t h, core::FrameFormat format,
                         bool title) {
    core::Project p;
    p.settings.aspect = format;
    core::Track v1;
    v1.id = "v1";
    v1.kind = core::TrackKind::Video;
    core::Track t1;
    t1.id = "t1";
    t1.kind = core::TrackKind::Text;
    p.tracks = {t1, v1};
    core::Asset a;
    a.id = "a";
    a.kind = core::AssetKind::Video;
    a.duration = seconds;
    a.width = w;
    a.height = h;
    a.src = file.string();
    p.assets.emplace("a", a);
    core::MediaClip c;
    c.id = "c1";
    c.track_id = "v1";
    c.duration = seconds;
    c.asset_id = "a";
    p.clips.emplace("c1", core::Clip(c));
    if (title) {
        core::TextClip t;
        t.id = "t";
        t.track_id = "t1";
        t.duration = seconds;
        t.text = "Watch this till the end";
        core::TextStyle style;
        style.background = "#101010";
        t.style = style.to_value();
        p.clips.emplace("t", core::Clip(t));
    }
    return p;
}

// Gives the view an engine with a copy map of its own, so no two measurements share one. The sizes
// are set by hand, as no window lays the stage out here.
app::TestView stage_view(core::Project p) {
    app::TestView v = app::TestView(std::move(p));
    stage_of(v).engine =
        std::make_shared<media::PreviewEngine>(media::start_preview_decoder(std::make_shared<media::PreviewCopyMap>()));
    stage_of(v).stage_size = {900, 1000};
    frame_of(v).work_height = 1200;
    return v;
}

// One render of the stage's share: the request, the frames waiting, the titles and the pieces.
bool render_once(app::Vexel& v) {
    app::begin_render_pass(v);
    (void)app::request_stage_pictures(v);
    const bool shown = app::drain_preview_frames(v);
    const auto [w, h] = app::preview_canvas_size(v);
    auto text = app::split_text_layers(app::stage_text_layers(v, playback_of(v).playhead));
    (void)app::styled_text_image(v, text.styled, w, h);
    const auto pieces = app::blend_preview_pieces(v, app::layer_boxes_at_playhead(v));
    app::end_render_pass(v);
    // A render counts only if a new frame came in and there was something to draw, so drawing the
    // previous picture again does not raise the frame rate.
    return shown && !pieces.empty();
}

// Milliseconds from the seek to the stage holding the new picture.
double stage_seek_ms(app::Vexel& v, double t) {
    // The clock starts before the seek itself, so the time covers moving the playhead, building
    // the request, the decoding and the pairing of layer boxes.
    const auto t0 = Clock::now();
    (void)app::seek_to(v, t);
    app::begin_render_pass(v);
    (void)app::request_stage_pictures(v);
    app::end_render_pass(v);
    for (;;) {
        // Blocks on the engine's queue instead of polling it as a render does, so no render
        // interval is added to the measured time. The 60 s limit applies to each wait, not to the
        // whole seek.
        auto frame = stage_of(v).engine->frames().recv_timeout(std::chrono::seconds(60));
        if (!frame) {
            std::fprintf(stderr, "no frame at %.3f\n", t);
            std::exit(1);
        }
        // A frame the stage does not accept is dropped and the wait goes on; so does an accepted
        // one that yields no layer boxes. Only a picture that could be drawn stops the clock.
        if (!app::take_preview_frame(v, std::move(*frame))) continue;
        app::begin_render_pass(v);
        const auto boxes = app::layer_boxes_at_playhead(v);
        app::end_render_pass(v);
        if (!boxes.empty()) return ms_since(t0);
    }
}

// The first frame to arrive ends the timing, with no check of which time it shows, so each request
// must be answered before the next is sent.
double engine_seek_ms(media::PreviewEngine& engine, const fs::path& file, double t) {
    media::PreviewLayer layer;
    layer.id = "c1";
    layer.source_path = file;
    layer.source_time = t;
    const auto t0 = Clock::now();
    engine.send_layers({layer});
    auto frame = engine.frames().recv_timeout(std::chrono::seconds(60));
    if (!frame || frame->images.empty()) {
        std::fprintf(stderr, "no engine frame at %.3f\n", t);
        std::exit(1);
    }
    return ms_since(t0);
}

// The fixed seed gives the same list on every run, so both files are measured at the same
// positions.
std::vector<double> seek_times(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pick(0.5, kSeconds - 1.0);
    std::vector<double> out;
    double last = 0.5;
    for (int i = 0; i < 15; ++i) {
        double t = pick(rng);
        // A time within 3 s of the last one is moved on by 6 s, wrapping at 11 s: after 2.0, a
        // pick of 3.0 becomes 9.0; after 9.0, a pick of 8.0 becomes 14.0 and wraps to 3.0. The
        // jump is then always more than 2 s.
        if (std::abs(t - last) < 3.0) t = std::fmod(t + kSeconds / 2, kSeconds - 1.0);
        last = t;
        // Rounds to the 30 fps grid, so 3.3456 becomes 100/30 = 3.3333.
        out.push_back(std::round(t * 30.0) / 30.0);
    }
    return out;
}

struct SeekResult {
    double stage_ms, engine_ms;
};

SeekResult measure_seeks(const fs::path& file) {
    const auto times = seek_times(11);
    app::TestView v = stage_view(project_of(file, kSeconds, 1920, 1080, core::FrameFormat::Landscape, false));
    (void)stage_seek_ms(v, 0.5);  // opens the reader
    std::vector<double> stage;
    for (const double t : times) stage.push_back(stage_seek_ms(v, t));
    auto engine = media::start_preview_decoder(std::make_shared<media::PreviewCopyMap>());
    // The bare engine works at the height the stage settled on; otherwise the ratio would also
    // compare picture sizes.
    engine.set_render_height(stage_of(v).engine->render_height());
    (void)engine_seek_ms(engine, file, 0.5);
    std::vector<double> alone;
    // Same times in the same order, after the same first seek to 0.5 s, so opening the file counts
    // for neither side.
    for (const double t : times) alone.push_back(engine_seek_ms(engine, file, t));
    return {median(stage), median(alone)};
}

struct PlayResult {
    double stage_fps, engine_fps;
};

PlayResult measure_playing(const fs::path& tall) {
    constexpr double kRun = 3.0;
    app::TestView v = stage_view(project_of(tall, 6.0, 1080, 1920, core::FrameFormat::Portrait, true));
    playback_of(v).playing = true;  // frames are taken whatever list they were drawn for
    int shown = 0;
    const auto t0 = Clock::now();
    for (;;) {
        const double elapsed = ms_since(t0) / 1000.0;
        if (elapsed >= kRun) break;
        // The playhead follows the clock, not a frame count: 1.2 s into the run it stands at 1.7
        // s, and a slow render skips source frames instead of slowing playback. It stays below 3.5
        // s.
        playback_of(v).playhead = 0.5 + elapsed;
        if (render_once(v)) ++shown;
    }
    const double stage_fps = shown / kRun;

    auto engine = media::start_preview_decoder(std::make_shared<media::PreviewCopyMap>());
    engine.set_render_height(stage_of(v).engine->render_height());
    int answered = 0;
    const auto t1 = Clock::now();
    for (int k = 0;; ++k) {
        if (ms_since(t1) / 1000.0 >= kRun) break;
        media::PreviewLayer layer;
        layer.id = "c1";
        layer.source_path = tall;
        // Steps one frame per request from 0.5 s to 0.5 + 149/30 = 5.47 s, then jumps back to 0.5
        // s at k = 150.
        layer.source_time = 0.5 + (k % 150) / 30.0;  // stays inside the 6 s clip
        engine.send_layers({layer});
        // One request is in flight at a time; a wait that runs out is not counted as an answer.
        if (engine.frames().recv_timeout(std::chrono::seconds(10))) ++answered;
    }
    return {stage_fps, answered / kRun};
}

}  // namespace

int main() {
    // 300 frames at 30 fps put key frames 10 s apart, and `scenecut=0` keeps x264 from adding more
    // at scene changes.
    const fs::path source = testsupport::video_file({.width = 1920,
                                                     .height = 1080,
                                                     .fps = 30,
                                                     .seconds = kSeconds,
                                                     .gop = 300,
                                                     .extra = {"-x264-params", "scenecut=0"}});
    // `-g 1` makes every frame a key frame, so a seek in this copy needs no earlier frames
    // decoded.
    const fs::path copy = testsupport::make_media(
        "preview_bench_allkey.mp4",
        {"-i", source.string(), "-c:v", "libx264", "-g", "1", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
    const fs::path tall = testsupport::video_file({.width = 1080, .height = 1920, .fps = 30, .seconds = 6.0});

    const SeekResult s = measure_seeks(source);
    const SeekResult c = measure_seeks(copy);
    const PlayResult p = measure_playing(tall);
    std::printf("%-34s stage %8.2f ms   engine alone %8.2f ms   stage/engine %5.2f\n",
                "seek, source (key frame every 10 s)", s.stage_ms, s.engine_ms, s.stage_ms / s.engine_ms);
    std::printf("%-34s stage %8.2f ms   engine alone %8.2f ms   stage/engine %5.2f\n", "seek, all-key-frame copy",
                c.stage_ms, c.engine_ms, c.stage_ms / c.engine_ms);
    // This ratio reads the other way from the two above: these are rates, so a value under 1 means
    // the stage is slower than the engine, while for seek times that is a value over 1.
    std::printf("%-34s stage %8.1f fps  engine alone %8.1f fps  stage/engine %5.2f\n", "playing 1080x1920 with a title",
                p.stage_fps, p.engine_fps, p.stage_fps / p.engine_fps);
    return 0;
}
