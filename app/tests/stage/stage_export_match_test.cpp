// What the stage shows is what the export writes: small projects are drawn by the stage's whole
// element tree in a headless window at the export's frame size, exported by the real export engine,
// and the exported file's frame at the same time is decoded and compared. Texts must sit in the same
// boxes with the same line breaks; pictures must agree up to the encoder's loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <cctype>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/qa/qa.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/stage.hpp"
#include "app/vexel/graphics/graphics.hpp"
#include "app/vexel/look/look_fields.hpp"
#include "app/vexel/stage/playback.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "core/export/settings.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/forms/grade.hpp"
#include "core/forms/layer_steps.hpp"
#include "core/forms/mask.hpp"
#include "core/forms/style_presets.hpp"
#include "core/forms/transition.hpp"
#include "core/motion/bubble_layout.hpp"
#include "core/motion/cursor_track.hpp"
#include "core/json.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/png.hpp"
#include "media/convert.hpp"
#include "media/effects/effects.hpp"
#include "media/compose/clip_look.hpp"
#include "media/compose/layer_at.hpp"
#include "media/compose/layer_place.hpp"
#include "media/export/job_builder.hpp"
#include "media/export/render.hpp"
#include "media/export/run.hpp"
#include "media/preview/make_copy.hpp"
#include "media/preview/preview_engine.hpp"
#include "media/video_reader.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/frame_state.hpp"
#include "app/vexel/view/playhead.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "gui/app.hpp"
#include "app/vexel/vexel.hpp"
#include "app/tests/view_entity.hpp"

#include <unistd.h>

namespace stage_export_match_test {
namespace {

using namespace std::chrono_literals;
using namespace opstest;
namespace fs = std::filesystem;

constexpr double kTime = 1.5;  // a frame boundary at 30 fps, past every entrance animation

// Where both renderers place a layer at t, with its transform and transition look worked out then.
media::LayerPlaceAt place_at(const media::Layer& layer, double t, float width, float height) {
    return media::layer_place(layer, t, media::clip_placement_at(layer, t),
                              media::transition_look_at(layer.transition, t), width, height);
}

// ----- projects -----

core::TextStyle preset(std::string_view label) {
    for (const auto& list : {core::text_look_presets(), core::title_style_presets(), core::caption_style_presets()})
        for (const core::CaptionStylePreset& p : list)
            if (p.label == label) return p.style;
    ADD_FAILURE() << "no style " << label;
    return core::TextStyle::default_style();
}

core::Project titled(core::FrameFormat format, std::string words, core::TextStyle style) {
    core::Project p = empty_project();
    p.settings.aspect = format;
    p.tracks = {track("t1", TrackKind::Text)};
    core::TextClip t = text("t", "t1", 0.0, 4.0);
    t.text = std::move(words);
    t.style = style.to_value();
    put(p, t);
    return p;
}

// A caption whose third word is spoken at kTime; a lyric line lights its sung word in its own colour.
core::Project captioned(core::FrameFormat format, core::TextStyle style, bool lyric = false) {
    core::Project p = empty_project();
    p.settings.aspect = format;
    p.tracks = {track("t1", TrackKind::Text)};
    core::CaptionClip c;
    c.id = "cap";
    c.track_id = "t1";
    c.start = 0.0;
    c.duration = 4.0;
    c.words = {{"walking", 0.0, 1.0, {}},
               {"into", 1.0, 1.4, {}},
               {"the", 1.4, 1.6, {}},
               {"golden", 1.6, 2.2, {}},
               {"hour", 2.2, 3.0, {}}};
    c.style = style.to_value();
    if (lyric) {
        c.origin = "lyrics";
        c.highlight_color = "#ff4d3d";
    }
    put(p, c);
    return p;
}

core::Project video(core::FrameFormat format, int width, int height,
                    const std::function<void(const core::Project&, core::MediaClip&)>& set) {
    core::Project p = empty_project();
    p.settings.aspect = format;
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("v", AssetKind::Video, 4.0, false);
    a.width = width;
    a.height = height;
    a.src = testsupport::video_file({.width = width, .height = height, .seconds = 4.0}).string();
    p.assets.emplace("v", a);
    core::MediaClip m = opstest::media("c1", "v1", 0.0, 4.0);
    set(p, m);
    put(p, m);
    return p;
}

// A still picture `width` × `height` from `src` as one clip in a tall frame, set by `set`.
core::Project still(int width, int height, const fs::path& src,
                    const std::function<void(const core::Project&, core::MediaClip&)>& set) {
    core::Project p = empty_project();
    p.settings.aspect = core::FrameFormat::Portrait;
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = asset("s", AssetKind::Image, 4.0, false);
    a.width = width;
    a.height = height;
    a.src = src.string();
    p.assets.emplace("s", a);
    core::MediaClip m = opstest::media("st", "v1", 0.0, 4.0, "s");
    set(p, m);
    put(p, m);
    return p;
}

// Two clips of different pictures, the second coming in through `kind` over a second from 2 s.
// Puts "w" in the project: a tall 480 × 854 video, 4 s, of the test picture through `filter`.
void add_tall_video(core::Project& p, std::string filter) {
    core::Asset b = asset("w", AssetKind::Video, 4.0, false);
    b.width = 480;
    b.height = 854;
    b.src = testsupport::video_file({.width = 480, .height = 854, .seconds = 4.0, .extra = {"-vf", std::move(filter)}})
                .string();
    p.assets.emplace("w", b);
}

core::Project transition(std::string_view kind) {
    core::Project p = video(core::FrameFormat::Portrait, 360, 640,
                            [](const core::Project&, core::MediaClip& m) { m.duration = 2.0; });
    add_tall_video(p, "negate");
    core::MediaClip m = opstest::media("c2", "v1", 2.0, 2.0, "w");
    m.source_in = 1.0;
    m.transition_in = core::json_from_str("{\"kind\": \"" + std::string(kind) + "\", \"duration\": 1.0}").value();
    put(p, m);
    return p;
}

// A project made by the editor's own commands, nothing selected.
core::Project made(core::FrameFormat format, const std::function<void(app::Vexel&)>& make) {
    core::Project p = empty_project();
    p.settings.aspect = format;
    p.tracks = {track("t1", TrackKind::Text), track("v1", TrackKind::Video)};
    app::TestView v = app::TestView(std::move(p));
    make(v);
    return project_of(v);
}

// The files the cases read, in a folder of this run's own that goes when the run ends.
const fs::path& run_folder() {
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("korvane-match-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A 2 × 2 × 2 look table that swaps red and blue.
fs::path swap_lut() {
    const fs::path path = run_folder() / "match.cube";
    std::ofstream out(path);
    out << "LUT_3D_SIZE 2\n";
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r) out << b << ' ' << g << ' ' << r << '\n';
    return path;
}

// A 240 × 240 sticker: a disc of colour bands on a clear ground, its edge softened over 3 px.
fs::path sticker_png() {
    const fs::path path = run_folder() / "match-sticker.png";
    gui::BgraImage image{240, 240, std::vector<std::uint8_t>(240u * 240u * 4u, 0)};
    for (std::uint32_t y = 0; y < 240; ++y)
        for (std::uint32_t x = 0; x < 240; ++x) {
            const double r = std::hypot(x + 0.5 - 120.0, y + 0.5 - 120.0);
            const double a = std::clamp((110.0 - r) / 3.0, 0.0, 1.0);
            std::uint8_t* q = image.bytes.data() + (static_cast<std::size_t>(y) * 240 + x) * 4;
            q[0] = static_cast<std::uint8_t>(40 + x / 2);
            q[1] = (y / 30) % 2 == 0 ? 220 : 60;
            q[2] = static_cast<std::uint8_t>(255 - y);
            q[3] = static_cast<std::uint8_t>(std::lround(a * 255.0));
        }
    EXPECT_TRUE(gui::write_png(image, path).has_value());
    return path;
}

// A screen recording (its cursor path beside it) with the recorded cursor drawn smoothed and lit.
core::Project recording_with_cursor() {
    return video(core::FrameFormat::Portrait, 640, 360, [](const core::Project&, core::MediaClip& m) {
        core::CursorFx fx;
        fx.smooth = true;
        fx.highlight = true;
        fx.size = core::CursorSize::Large;
        core::CursorFx::store_in_clip(m, fx);
    });
}

// ----- pictures -----

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
    [[nodiscard]] const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
        return bgra.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// KORVANE_MATCH_PRORES=1 measures every case against a ProRes export (nearly lossless), to tell
// the H.264 encoder's loss from a difference of the roads when a case is looked into.
bool prores_asked() {
    const char* prores = std::getenv("KORVANE_MATCH_PRORES");
    return prores != nullptr && std::string_view(prores) == "1";
}

// The frame of the exported file at the project time `t`: the export covers a few frames from `t`,
// as H.264 in an MP4 file or, `near_lossless`, as ProRes.
Picture exported_frame(const core::Project& p, double t, std::uint32_t short_side, const fs::path& dir,
                       bool near_lossless) {
    core::Quality q = core::DEFAULT_QUALITY;
    q.short_side = short_side;
    q.level = core::QualityLevel::High;
    if (near_lossless) q.format = core::ExportFormat::ProRes;
    const fs::path out = dir / (near_lossless ? "out.mov" : "out.mp4");
    media::ExportJob job = media::build_export_job(p, out, q, media::build_mix_sources(p), std::pair{t, t + 0.2});
    const std::atomic<bool> cancel{false};
    auto done = media::export_video_parallel(std::move(job), cancel, nullptr);
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error().message());
    auto reader = media::VideoReader::open(out, 8192, 8192);  // a box larger than the frame: its own size
    EXPECT_TRUE(reader.has_value());
    if (!reader) return {};
    auto frame = reader->frame_at(0.0);
    EXPECT_TRUE(frame.has_value());
    if (!frame) return {};
    return {frame->width, frame->height, std::vector<std::uint8_t>(frame->data.begin(), frame->data.end())};
}

// The stage of a view over `p` at playhead `t` in a window sized so the preview box is W × H, as
// the main window draws it (the real preview engine's picture, live text, the cached text image).
// `through_copy`: each video is shown through its preview copy, as the stage shows a phone's footage
// once its copy is made.
Picture stage_frame(core::Project p, double t, std::uint32_t W, std::uint32_t H, bool through_copy = false) {
    auto copies = std::make_shared<media::PreviewCopyMap>();
    if (through_copy) {
        for (const auto& [id, a] : p.assets) {
            if (a.kind != AssetKind::Video) continue;
            const fs::path copy = media::preview_copy_path(run_folder(), a.src);
            const std::atomic<bool> cancel{false};
            const auto made = media::make_preview_copy(a.src, copy, cancel, {});
            EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message());
            copies->ready.emplace_back(a.src, copy);
        }
    }
    const bool pictures = !p.assets.empty();
    kittest::KitApp k;
    gui::Entity<app::Vexel> view = app::new_test_vexel(k.t.app(), std::move(p), {});
    const auto with = [&](const std::function<void(app::Vexel&)>& f) {
        vexeltest::change_view(k.t.app(), view, [&](app::Vexel& v) { f(v); });
        k.t.run_until_parked();
    };
    with([&](app::Vexel& v) {
        frame_of(v).work_height = 1200;
        playhead_of(v) = t;
    });
    app::qa_clear_probes();
    // The height sets the scale (98 px go to the transport row, 44 more to a framing offer above the
    // picture); the width leaves room for the full-screen button beside the picture.
    const float offer = app::framing_offer_due(vexeltest::read_view(k.t.app(), view)) ? 44.0f : 0.0f;
    const gui::Size size{static_cast<float>(W) + 600.0f, static_cast<float>(H) + 98.0f + offer};
    k.open(size, [&] {
        gui::Window* w = gui::Window::current();
        w->note_rendered_entity(view.id());
        return k.t.app().update(view, [&](app::Vexel& v, gui::Context<app::Vexel>&) {
            app::qa_frame_begin();
            app::begin_render_pass(v);
            (void)app::request_stage_pictures(v);
            gui::AnyElement stage = app::render_stage(v, *w);
            app::end_render_pass(v);
            return gui::AnyElement(
                gui::div().size_full().flex_row().child(std::move(stage)).child(app::qa_frame_end_element()));
        });
    });
    k.t.run_until_parked();
    with([](app::Vexel&) {});  // the measured stage size takes effect
    if (pictures) {
        // The engine comes once the stage has its size, so its first request already asks for
        // the pictures at the stage's size.
        with([&](app::Vexel& v) {
            stage_of(v).engine = std::make_shared<media::PreviewEngine>(media::start_preview_decoder(copies));
        });
        // Each answer of the engine is taken until the window shows one for the last request.
        bool shown = false;
        for (int i = 0; i < 8 && !shown; ++i) {
            auto frame = stage_of(vexeltest::read_view(k.t.app(), view)).engine->frames().recv_timeout(30s);
            if (!frame) break;
            with([&](app::Vexel& v) { shown = app::take_preview_frame(v, std::move(*frame)); });
        }
        EXPECT_TRUE(shown) << "the preview engine never answered";
        with([](app::Vexel& v) { (void)app::drain_preview_frames(v); });
        with([](app::Vexel&) {});
    }
    const auto probes = app::qa_probe_snapshot();
    EXPECT_TRUE(probes.contains("preview"));
    if (!probes.contains("preview")) return {};
    const gui::Bounds box = probes.at("preview").full;
    // The probe is the box inside its 1 px border; its children are placed from that corner.
    EXPECT_NEAR(box.size.width + 2.0f, static_cast<float>(W), 0.6f) << "the preview box is not the export's size";
    EXPECT_NEAR(box.size.height + 2.0f, static_cast<float>(H), 0.6f);
    const gui::BgraImage shot = k.t.snapshot();
    Picture out{W, H, std::vector<std::uint8_t>(static_cast<std::size_t>(W) * H * 4, 0)};
    const auto x0 = static_cast<std::uint32_t>(std::lround(box.left()));
    const auto y0 = static_cast<std::uint32_t>(std::lround(box.top()));
    for (std::uint32_t y = 0; y < H && y0 + y < shot.height; ++y)
        for (std::uint32_t x = 0; x < W && x0 + x < shot.width; ++x)
            std::copy_n(shot.bytes.data() + (static_cast<std::size_t>(y0 + y) * shot.width + x0 + x) * 4, 4,
                        out.bgra.data() + (static_cast<std::size_t>(y) * W + x) * 4);
    return out;
}

// The picture as the export writes it into its file and the file is read: through the export's
// own conversion to the encoder's 4:2:0 planes and back. The colour edges of the busy test pictures
// lose up to 8 dB to the halved colour planes alone; compared after the same step, what remains is
// the encoder's loss and whatever the two roads draw differently.
// A ProRes file keeps 10-bit 4:2:2 planes.
Picture as_written(const Picture& p, bool near_lossless) {
    media::OutputConverter converter(1);
    auto planes =
        converter.convert(p.bgra, p.width, p.height, near_lossless ? AV_PIX_FMT_YUV422P10LE : AV_PIX_FMT_NV12, 0);
    EXPECT_TRUE(planes.has_value());
    if (!planes) return p;
    media::FrameScaler scaler{media::SwsSlot(SWS_BILINEAR, 1), media::SwsSlot(SWS_BILINEAR, 1), nullptr, nullptr,
                              nullptr};
    auto back = media::convert_frame(planes->get(), 0.0, 0, media::CropRect{}, p.width, p.height, scaler, false);
    EXPECT_TRUE(back.has_value());
    if (!back) return p;
    return {back->width, back->height, std::vector<std::uint8_t>(back->data.begin(), back->data.end())};
}

// ----- measures -----

// The boxes of the text's lines: rows with text pixels (any channel at half strength or more over
// the black background) in runs, each run's columns.
struct LineBox {
    int x0, y0, x1, y1;
};
std::vector<LineBox> text_lines(const Picture& p) {
    const auto lit = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* q = p.at(x, y);
        return std::max({q[0], q[1], q[2]}) >= 128;
    };
    std::vector<LineBox> out;
    bool in = false;
    for (std::uint32_t y = 0; y < p.height; ++y) {
        int first = -1, last = -1;
        for (std::uint32_t x = 0; x < p.width; ++x)
            if (lit(x, y)) {
                if (first < 0) first = static_cast<int>(x);
                last = static_cast<int>(x);
            }
        if (first < 0) {
            in = false;
            continue;
        }
        if (!in) out.push_back({first, static_cast<int>(y), last, static_cast<int>(y)});
        in = true;
        LineBox& b = out.back();
        b.x0 = std::min(b.x0, first);
        b.x1 = std::max(b.x1, last);
        b.y1 = static_cast<int>(y);
    }
    return out;
}

// Peak signal to noise over the frame inside a band that skips the box's rounded corners and border.
double psnr(const Picture& a, const Picture& b, std::uint32_t band) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::uint32_t y = band; y + band < a.height; ++y)
        for (std::uint32_t x = band; x + band < a.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = static_cast<double>(a.at(x, y)[c]) - static_cast<double>(b.at(x, y)[c]);
                sum += d * d;
                ++n;
            }
    if (n == 0) return 0.0;
    const double mse = sum / static_cast<double>(n);
    return mse <= 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// How far `a` lies above `b` on average in each of blue, green and red, in 8-bit levels.
std::array<double, 3> mean_shift(const Picture& a, const Picture& b) {
    std::array<double, 3> sum{};
    for (std::size_t i = 0; i + 3 < a.bgra.size() && i + 3 < b.bgra.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c) sum[c] += double(a.bgra[i + c]) - double(b.bgra[i + c]);
    const double n = std::max<double>(1.0, double(std::min(a.bgra.size(), b.bgra.size()) / 4));
    for (double& s : sum) s /= n;
    return sum;
}

// ----- the corpus -----

enum class Check { Text, Picture };

struct Case {
    const char* name;
    Check check;
    std::uint32_t short_side;  // of the export, and so of the preview box
    std::function<core::Project()> make;
    double time = kTime;
    // A picture difference between the two roads not mended yet: its measured PSNR less about 1 dB,
    // so the case still fails when it grows. The aim stays 35 dB (encoding loss only).
    double open_gap_db = 0.0;
    // Measured against the export's ProRes file: pictures whose every band or bar edge runs across
    // the frame, where H.264 alone loses more than 1.5 dB below the aim to its colour planes.
    bool near_lossless = false;
    bool through_copy = false;  // the stage reads the videos' preview copies
};

const core::FrameFormat kTall = core::FrameFormat::Portrait;
const core::FrameFormat kWide = core::FrameFormat::Landscape;
const core::FrameFormat kSquare = core::FrameFormat::Square;

// The generated cases' names, kept for the whole run (the corpus is made more than once; a deque
// never moves what it holds).
std::deque<std::string>& generated_names() {
    static std::deque<std::string> names;
    return names;
}

// Transitions whose picture puts sharp colour edges across the whole frame, measured against ProRes
// (on the MP4 file heart 34.4, star 34.7, slices 30.1 dB; against ProRes 49.5, 50.7, 51.1 dB).
constexpr std::array<std::string_view, 6> kSharpTransitions{"spin", "glitch", "circle", "heart", "star", "slices"};
// Transitions that pass through black at their middle, where nothing shows: measured earlier.
constexpr std::array<std::string_view, 2> kThroughBlack{"fade", "iris"};

std::vector<Case> corpus() {
    std::vector<Case> cases;
    const std::pair<const char*, core::FrameFormat> formats[] = {{"9:16", kTall}, {"16:9", kWide}, {"1:1", kSquare}};
    for (const char* style : {"Yellow pop", "Big bold"})
        for (const auto& [fname, format] : formats)
            cases.push_back(
                {nullptr, Check::Text, 1080, [style, format] { return titled(format, "Sunset walk", preset(style)); }});
    for (const char* style : {"Compact uppercase", "Poster outline"})
        for (const auto& [fname, format] : formats)
            cases.push_back({nullptr, Check::Text, 1080, [style, format] { return captioned(format, preset(style)); }});
    cases.push_back({"lyric line with its sung word, 9:16", Check::Text, 1080,
                     [] { return captioned(kTall, preset("Big bold"), true); }});
    // Near the fit width: the renderer's line breaks must be the stage's.
    cases.push_back({"two lines near the fit width, 9:16", Check::Text, 1080,
                     [] { return titled(kTall, "SUNSET WALK DOWNTOWN AT DUSK", preset("Yellow pop")); }});
    cases.push_back({"three lines near the fit width, 9:16", Check::Text, 1080, [] {
                         return titled(kTall, "Golden light over the old harbour at dusk tonight", preset("Big bold"));
                     }});
    cases.push_back({"blur fill, 16:9 clip in 9:16", Check::Picture, 540, [] {
                         return video(kTall, 640, 360, [](const core::Project&, core::MediaClip& m) {
                             m.extra.insert("blurFill", core::JsonValue(true));
                         });
                     }});
    cases.push_back({"fit, 16:9 clip in 9:16", Check::Picture, 540,
                     [] { return video(kTall, 640, 360, [](const core::Project&, core::MediaClip&) {}); }});
    cases.push_back({"fill, 4:3 clip in 16:9", Check::Picture, 540, [] {
                         return video(kWide, 640, 480, [](const core::Project& p, core::MediaClip& m) {
                             m.transform.scale = core::fill_frame_scale(p, m);
                             m.extra.insert("fillsFrame", core::JsonValue(true));
                         });
                     }});
    const auto clip_with = [](std::function<void(core::MediaClip&)> set) {
        return [set] {
            return video(kTall, 640, 360, [&](const core::Project& p, core::MediaClip& m) {
                m.transform.scale = core::fill_frame_scale(p, m);
                m.extra.insert("fillsFrame", core::JsonValue(true));
                set(m);
            });
        };
    };
    cases.push_back({"effect (vhs)", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         m.extra.insert("effect", core::json_from_str(R"({"kind":"vhs"})").value());
                     })});
    cases.push_back({"look (warm)", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         m.extra.insert("look", core::json_from_str(R"({"filter":"warm","strength":1})").value());
                     })});
    cases.push_back({"LUT", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         m.extra.insert("lut", core::JsonValue(swap_lut().string()));
                     })});
    // Every mask shape with every mask effect; the stage keeps a person mask's coverage between frames.
    for (std::size_t shape = 0; shape < core::mask_shape_names.size(); ++shape)
        for (std::size_t effect = 0; effect < core::mask_effect_names.size(); ++effect) {
            generated_names().push_back("mask (" + std::string(core::mask_shape_names[shape]) + ", " +
                                        std::string(core::mask_effect_names[effect]) + ")");
            cases.push_back({nullptr, Check::Picture, 540, clip_with([shape, effect](core::MediaClip& m) {
                                 core::Mask mask;
                                 mask.shape = static_cast<core::MaskShape>(shape);
                                 mask.effect = static_cast<core::MaskEffect>(effect);
                                 if (mask.effect == core::MaskEffect::Colour)
                                     m.extra.insert("look",
                                                    core::json_from_str(R"({"filter":"warm","strength":1})").value());
                                 m.extra.insert("mask", mask.to_value());
                             })});
            cases.back().name = generated_names().back().c_str();
        }
    cases.push_back({"further masks", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         core::Mask a, b;
                         a.x = 0.3f;
                         a.w = 0.3f;
                         b.shape = core::MaskShape::Rect;
                         b.x = 0.7f;
                         b.invert = true;
                         m.extra.insert("mask", a.to_value());
                         m.extra.insert("moreMasks", core::JsonValue(core::JsonArray{b.to_value()}));
                         // A further mask shows where it was followed: over its keys.
                         if (!m.keyframes) m.keyframes = core::KeyframesMap{};
                         core::clip_replace_keyframes(m, "maskX1", {{0.0, 0.6}, {4.0, 0.8}});
                         core::clip_replace_keyframes(m, "maskY1", {{0.0, 0.4}, {4.0, 0.5}});
                     })});
    cases.push_back({"mirrored", Check::Picture, 540,
                     clip_with([](core::MediaClip& m) { m.extra.insert("flipH", core::JsonValue(true)); })});
    cases.push_back({"chroma key", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         core::ChromaKey key;
                         key.r = 200;
                         key.g = 40;
                         key.b = 40;
                         m.extra.insert("chromaKey", key.to_value());
                     })});
    cases.push_back({"curves", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         core::Curves curves;
                         curves.master = {{0.0, 0.1}, {0.5, 0.7}, {1.0, 0.9}};
                         curves.red = {{0.0, 0.0}, {0.4, 0.2}, {1.0, 1.0}};
                         m.extra.insert("curves", curves.to_value());
                     })});
    // Placement keyed over the clip: it moves, grows and turns.
    cases.push_back({"keyframed placement", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         if (!m.keyframes) m.keyframes = core::KeyframesMap{};
                         core::clip_replace_keyframes(m, "x", {{0.0, 0.3}, {4.0, 0.7}});
                         core::clip_replace_keyframes(m, "scale", {{0.0, 0.8}, {4.0, 1.3}});
                         core::clip_replace_keyframes(m, "rotation", {{0.0, -10.0}, {4.0, 14.0}});
                     })});
    // An adjustment layer over two clips: a full one and a smaller one above it.
    cases.push_back({"adjustment layer over two clips", Check::Picture, 540, [] {
                         core::Project p = video(kTall, 640, 360, [](const core::Project&, core::MediaClip&) {});
                         p.tracks.insert(p.tracks.begin(), track("v2", TrackKind::Video));
                         p.tracks.insert(p.tracks.begin(), track("adj", TrackKind::Video));
                         add_tall_video(p, "negate");
                         core::MediaClip small = opstest::media("c2", "v2", 0.0, 4.0, "w");
                         small.transform.scale = 0.4;
                         small.transform.y = 0.7;
                         put(p, small);
                         core::MediaClip adjust = opstest::media("adjust", "adj", 0.5, 3.0, "adjustment-layer");
                         adjust.extra.insert("look", core::json_from_str(R"({"filter":"warm","strength":1})").value());
                         core::Curves curves;
                         curves.master = {{0.0, 0.05}, {1.0, 0.85}};
                         adjust.extra.insert("curves", curves.to_value());
                         put(p, adjust);
                         return p;
                     }});
    // A steadied clip: the stored correction moves, turns and zooms every frame.
    cases.push_back({"steadied clip", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         m.extra.set("steady", core::JsonValue(core::JsonObject{{"zoom", core::JsonValue(1.2)},
                                                                                {"strength", core::JsonValue(1.0)}}));
                         if (!m.keyframes) m.keyframes = core::KeyframesMap{};
                         core::clip_replace_keyframes(m, "steadyX", {{0.0, 0.06, true}, {4.0, 0.06, true}});
                         core::clip_replace_keyframes(m, "steadyY", {{0.0, 0.08, true}, {4.0, 0.08, true}});
                         core::clip_replace_keyframes(m, "steadyTurn", {{0.0, 4.0, true}, {4.0, 4.0, true}});
                     })});
    // Halfway through the picture's fade to black, its sound fading over a shorter end of its own.
    cases.push_back({"picture fading out apart from its sound", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         m.picture_fade_out = 2.0;
                         m.fade_out = 0.5;
                     }),
                     3.0});
    cases.push_back({"speed ramp", Check::Picture, 540, clip_with([](core::MediaClip& m) {
                         m.speed_ramp = std::vector<double>{0.5, 2.0, 0.5};
                     })});
    cases.push_back({"shape (box)", Check::Picture, 540,
                     [] { return made(kTall, [](app::Vexel& v) { app::add_graphic(v, "box", std::nullopt); }); }});
    cases.push_back({"diagram (flow)", Check::Picture, 540,
                     [] { return made(kTall, [](app::Vexel& v) { app::add_diagram(v, 0); }); }, 8.5});
    // Every transition takes one road on both sides (look, wipe window, fit, picture size, the
    // transition's scale and pixel passes). Spin, glitch and circle are measured against the
    // export's ProRes file: the turned picture's bars, glitch's shifted bands (rows of 32) and the
    // circle's edge put sharp colour edges across the whole frame, and H.264 alone loses them to
    // 31-34 dB (measured on the MP4 file: spin 33.5, glitch 31.3, circle 34.1 dB; against ProRes
    // 50.6, 46.5 and 50.4 dB, the other transitions 47-99 dB).
    for (const std::string_view k : core::transition_kind_names) {
        if (k == "none") continue;
        const bool black = std::find(kThroughBlack.begin(), kThroughBlack.end(), k) != kThroughBlack.end();
        Case c{nullptr, Check::Picture, 540, [k] { return transition(k); }, black ? 2.3 : 2.5};
        c.near_lossless = std::find(kSharpTransitions.begin(), kSharpTransitions.end(), k) != kSharpTransitions.end();
        cases.push_back(std::move(c));
    }
    // Film bars of every ratio over a wide frame, the picture moved down in the gap they leave; and
    // bars on a clip fading in, which fade with it.
    const auto barred = [](core::Clip& clip, core::FilmBarRatio ratio) {
        core::ClipLook look;
        look.adjust.bars = 1.0f;
        look.adjust.bars_ratio = ratio;
        look.adjust.bars_y_offset = 0.6f;
        media::write_clip_look(clip, look);
    };
    for (std::size_t r = 0; r < core::film_bar_ratio_names.size(); ++r) {
        generated_names().push_back("film bars (" + std::string(core::film_bar_ratio_names[r]) + ", moved down)");
        cases.push_back({nullptr, Check::Picture, 540, [r, barred] {
                             core::Project p = video(kWide, 640, 360, [](const core::Project&, core::MediaClip& m) {
                                 m.transform.scale = 0.8;
                             });
                             barred(p.clips.at("c1"), static_cast<core::FilmBarRatio>(r));
                             return p;
                         }});
        cases.back().name = generated_names().back().c_str();
    }
    cases.push_back({"film bars on a clip fading in", Check::Picture, 540,
                     [barred] {
                         core::Project p = transition("fade");
                         barred(p.clips.at("c2"), core::FilmBarRatio::Scope239);
                         return p;
                     },
                     2.6});
    // A smaller clip over a full one in every blend mode.
    for (const std::string_view mode : media::kBlendModeNames) {
        if (mode == "normal") continue;
        generated_names().push_back("blend (" + std::string(mode) + ")");
        cases.push_back({nullptr, Check::Picture, 540, [mode] {
                             core::Project p = video(kTall, 640, 360, [](const core::Project& q, core::MediaClip& m) {
                                 m.transform.scale = core::fill_frame_scale(q, m);
                                 m.extra.insert("fillsFrame", core::JsonValue(true));
                             });
                             p.tracks.insert(p.tracks.begin(), track("v2", TrackKind::Video));
                             add_tall_video(p, "hue=h=200");
                             core::MediaClip top = opstest::media("c2", "v2", 0.0, 4.0, "w");
                             top.transform.scale = 0.6;
                             top.transform.x = 0.45;
                             top.extra.insert("blend", core::JsonValue(std::string(mode)));
                             put(p, top);
                             return p;
                         }});
        cases.back().name = generated_names().back().c_str();
    }
    // A clip that moves, grows and turns fast with the shutter open half and whole frames.
    for (const double shutter : {180.0, 360.0}) {
        generated_names().push_back("motion blur (shutter " + std::to_string(static_cast<int>(shutter)) + ")");
        cases.push_back({nullptr, Check::Picture, 540, clip_with([shutter](core::MediaClip& m) {
                             m.transform.scale = 0.6;
                             if (!m.keyframes) m.keyframes = core::KeyframesMap{};
                             core::clip_replace_keyframes(m, "x", {{0.0, 0.1}, {4.0, 0.9}});
                             core::clip_replace_keyframes(m, "scale", {{0.0, 0.4}, {4.0, 1.0}});
                             core::clip_replace_keyframes(m, "rotation", {{0.0, -30.0}, {4.0, 30.0}});
                             m.extra.insert("motionBlur", core::JsonValue(true));
                             m.extra.insert("shutterAngle", core::JsonValue(shutter));
                         })});
        cases.back().name = generated_names().back().c_str();
    }
    // A sticker: a still picture with a clear ground, smaller than the frame and off its centre.
    cases.push_back({"sticker (an image clip)", Check::Picture, 540, [] {
                         return still(240, 240, sticker_png(), [](const core::Project&, core::MediaClip& m) {
                             m.transform.x = 0.6;
                             m.transform.y = 0.4;
                             m.transform.scale = 0.5;
                         });
                     }});
    cases.push_back({"cursor of a screen recording", Check::Picture, 540,
                     [] {
                         core::Project p = recording_with_cursor();
                         core::CursorTrack track;
                         track.samples = {{0.0, 0.2, 0.2}, {1.0, 0.4, 0.5}, {2.0, 0.7, 0.6}, {4.0, 0.8, 0.8}};
                         const fs::path file = run_folder() / "match.cursor.json";
                         std::ofstream(file) << core::cursor_track_to_json(track);
                         p.assets.at("v").extra.set("cursorTrack", core::JsonValue(file.string()));
                         return p;
                     },
                     kTime});
    // The camera over a screen recording: a round bubble in its corner, the camera's picture cut to it.
    cases.push_back({"camera bubble over a screen recording", Check::Picture, 540,
                     [] {
                         core::Project p = video(kWide, 640, 360, [](const core::Project&, core::MediaClip&) {});
                         p.tracks.insert(p.tracks.begin(), track("cam", TrackKind::Video));
                         core::Asset cam = asset("camera", AssetKind::Video, 4.0, false);
                         cam.width = 480;
                         cam.height = 360;
                         cam.src = testsupport::video_file(
                                       {.width = 480, .height = 360, .seconds = 4.0, .extra = {"-vf", "hue=h=120"}})
                                       .string();
                         p.assets.emplace("camera", cam);
                         put(p, opstest::media("face", "cam", 0.0, 4.0, "camera"));
                         EXPECT_TRUE(core::set_camera_bubble(p, "face", core::Bubble{}));
                         return p;
                     },
                     kTime});
    cases.push_back({"crop at every edge", Check::Picture, 540, [] {
                         return video(kWide, 640, 360, [](const core::Project&, core::MediaClip& m) {
                             m.crop = {.top = 0.05, .right = 0.2, .bottom = 0.15, .left = 0.1};
                         });
                     }});
    // A large photo filling a tall frame: a still is sized and converted as a video layer is.
    cases.push_back({"photo filling a 9:16 frame", Check::Picture, 540, [] {
                         const fs::path photo = testsupport::make_media(
                             "match-photo-1920x1080.png",
                             {"-f", "lavfi", "-i", "testsrc2=size=1920x1080", "-frames:v", "1"});
                         return still(1920, 1080, photo, [](const core::Project& p, core::MediaClip& m) {
                             m.transform.scale = core::fill_frame_scale(p, m);
                             m.extra.insert("fillsFrame", core::JsonValue(true));
                         });
                     }});
    // Film grain changes with the frame's time: a clip that starts at 0.5 s shows at 1.5 s the
    // grain of the frame's time on the timeline, not of its source's time (1 s).
    cases.push_back({"grade with grain, clip starting at 0.5 s", Check::Picture, 540, [] {
                         return video(kTall, 640, 360, [](const core::Project& p, core::MediaClip& m) {
                             m.start = 0.5;
                             m.duration = 3.5;
                             m.transform.scale = core::fill_frame_scale(p, m);
                             m.extra.insert("fillsFrame", core::JsonValue(true));
                             core::Grade grade;
                             grade.grain = 0.6f;
                             m.extra.insert("grade", grade.to_value());
                         });
                     }});
    // A phone's footage is shown through its preview copy: its colours must stay the source's, as the
    // export reads them (a 10-bit HEVC clip and an 8-bit one, both tagged BT.709). Written with BT.601
    // into a stream tagged BT.709 they measured 25 dB; through 8-bit RGB green came out about 1.3
    // levels low (32.7 and 30.8 dB). The copy is smaller than its source (fitted inside 1080 × 1080)
    // and encoded again, which costs detail: 33.9 and 32.0 dB measured (32.5 for the turned clip
    // below), the thresholds 1 dB under.
    const auto phone = [](testsupport::VideoSpec spec, bool turned = false) {
        return [spec, turned] {
            core::Project p = empty_project();
            p.settings.aspect = kTall;
            p.tracks = {track("v1", TrackKind::Video)};
            core::Asset a = asset("v", AssetKind::Video, spec.seconds, false);
            a.width = turned ? spec.height : spec.width;
            a.height = turned ? spec.width : spec.height;
            a.src = testsupport::video_file(spec).string();
            // The turn is set on the stream as it is copied over: ffmpeg drops it from a stream it encodes.
            if (turned)
                a.src = testsupport::make_media(fs::path(a.src).stem().string() + "-turned.mp4",
                                                {"-i", a.src, "-c", "copy", "-metadata:s:v:0", "rotate=90"})
                            .string();
            p.assets.emplace("v", a);
            put(p, opstest::media("c1", "v1", 0.0, spec.seconds));
            return p;
        };
    };
    const std::vector<std::string> bt709{"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"};
    std::vector<std::string> hevc = bt709;
    for (const char* a : {"-x265-params", "log-level=error", "-tag:v", "hvc1"}) hevc.emplace_back(a);
    cases.push_back({"preview copy of a 10-bit HEVC phone clip", Check::Picture, 540,
                     phone({.width = 720,
                            .height = 1280,
                            .seconds = 2.0,
                            .codec = "libx265",
                            .pix_fmt = "yuv420p10le",
                            .extra = hevc}),
                     kTime, 32.9, false, true});
    cases.push_back({"preview copy of an 8-bit BT.709 clip", Check::Picture, 540,
                     phone({.width = 720, .height = 1280, .seconds = 2.0, .extra = bt709}), kTime, 31.0, false, true});
    // Phones store an upright video turned, with a quarter turn to apply when shown.
    cases.push_back({"preview copy of a phone clip stored turned", Check::Picture, 540,
                     phone({.width = 1280, .height = 720, .seconds = 2.0, .extra = bt709}, true), kTime, 31.5, false,
                     true});
    // Caption styles with a box behind the line, a box behind the spoken word, or both.
    for (const char* style : {"Boxed", "Green box", "Dark pill", "Soft bubble"})
        cases.push_back({nullptr, Check::Text, 1080, [style] { return captioned(kTall, preset(style)); }});
    // A title halfway through its entrance and halfway through its exit (0.45 s each, frame times).
    cases.push_back({"title sliding in, mid-way", Check::Text, 1080,
                     [] { return titled(kTall, "Sunset walk", preset("Smooth slide left")); }, 0.2});
    cases.push_back({"title sliding out, mid-way", Check::Text, 1080,
                     [] { return titled(kTall, "Sunset walk", preset("Smooth slide left")); }, 3.8});
    // Letters rise and light one after another. At 0.2 s a fading letter is 127 on the stage and 129
    // in the export, right at the measure's half strength, so it would count on one side only; at
    // 0.3 s no letter is that close to it.
    cases.push_back({"title rising in, mid-way", Check::Text, 1080,
                     [] { return titled(kTall, "Sunset walk", preset("Rising")); }, 0.3});
    // Names of the generated cases.
    std::vector<std::string> names;
    for (const char* style : {"Yellow pop", "Big bold"})
        for (const auto& f : formats) names.push_back(std::string(style) + ", " + f.first);
    for (const char* style : {"Compact uppercase", "Poster outline"})
        for (const auto& f : formats) names.push_back(std::string("caption ") + style + ", " + f.first);
    for (const std::string_view k : core::transition_kind_names)
        if (k != "none")
            names.push_back("transition " + std::string(k) +
                            (std::find(kThroughBlack.begin(), kThroughBlack.end(), k) != kThroughBlack.end()
                                 ? ", three tenths in"
                                 : ", mid-way"));
    for (const char* style : {"Boxed", "Green box", "Dark pill", "Soft bubble"})
        names.push_back(std::string("caption ") + style + ", 9:16");
    std::size_t named = 0;
    for (Case& c : cases) {
        if (c.name != nullptr) continue;
        generated_names().push_back(names[named++]);
        c.name = generated_names().back().c_str();
    }
    return cases;
}

// KORVANE_MATCH_PICTURES=<folder> keeps both pictures of every case there as PNG files (and the
// stage's picture after the export's 4:2:0 step, the one measured), to be looked at
// (--gtest_filter picks the cases).
void keep_pictures(const Case& c, const Picture& stage, const Picture& written, const Picture& exported) {
    const char* folder = std::getenv("KORVANE_MATCH_PICTURES");
    if (folder == nullptr || *folder == '\0') return;
    std::string name = c.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    fs::create_directories(folder);
    for (const auto& [picture, side] :
         {std::pair{&stage, "stage"}, std::pair{&written, "stage_as_written"}, std::pair{&exported, "export"}}) {
        gui::BgraImage image{picture->width, picture->height, picture->bgra};
        for (std::size_t i = 3; i < image.bytes.size(); i += 4) image.bytes[i] = 255;
        (void)gui::write_png(image, fs::path(folder) / (name + "_" + side + ".png"));
    }
}

// Each case is a test of its own, so the cases run side by side and each has its own time limit.
class StageMatchesExport : public testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string case_test_name(const testing::TestParamInfo<Case>& info) {
    std::string out;
    for (const char ch : std::string_view(info.param.name))
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}

TEST_P(StageMatchesExport, EveryCaseOfTheCorpus) {
    shell_test::TempDir dir;
    {
        const Case& c = GetParam();
        SCOPED_TRACE(c.name);
        const core::Project p = c.make();
        const auto [fw, fh] = p.settings.aspect.frame_size();
        const bool near_lossless = c.near_lossless || prores_asked();
        const Picture exported = exported_frame(p, c.time, c.short_side, dir.path, near_lossless);
        ASSERT_GT(exported.width, 0u);
        const Picture stage = stage_frame(p, c.time, exported.width, exported.height, c.through_copy);
        ASSERT_EQ(stage.width, exported.width);
        const Picture written = c.check == Check::Picture ? as_written(stage, near_lossless) : stage;
        keep_pictures(c, stage, written, exported);
        // Differences are told in pixels of a 1080-wide frame.
        const double to_1080 = 1080.0 / static_cast<double>(exported.width);
        (void)fw;
        (void)fh;
        if (c.check == Check::Text) {
            const std::vector<LineBox> a = text_lines(stage);
            const std::vector<LineBox> b = text_lines(exported);
            double worst = 0.0;
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                worst = std::max({worst, std::abs(a[i].x0 - b[i].x0) * to_1080, std::abs(a[i].x1 - b[i].x1) * to_1080,
                                  std::abs(a[i].y0 - b[i].y0) * to_1080, std::abs(a[i].y1 - b[i].y1) * to_1080});
            std::printf("[match] %-40s lines stage %zu export %zu, text box difference %.1f px\n", c.name, a.size(),
                        b.size(), worst);
            EXPECT_EQ(a.size(), b.size()) << "line count";
            EXPECT_LE(worst, 2.0) << "text box difference at 1080 wide";
        } else {
            const double db = psnr(written, exported, 16);
            std::printf("[match] %-40s PSNR %.1f dB%s\n", c.name, db, c.open_gap_db > 0.0 ? " (open difference)" : "");
            EXPECT_GE(db, c.open_gap_db > 0.0 ? c.open_gap_db : 35.0);
            if (c.through_copy) {
                // The copy is smaller than its source and encoded once more, so it may lose detail, but it
                // must not move the colours: on average the stage lies no further from the export through
                // the copy than it does showing the source itself.
                const Picture direct = stage_frame(p, c.time, exported.width, exported.height, false);
                const std::array<double, 3> copied = mean_shift(stage, exported);
                const std::array<double, 3> itself = mean_shift(direct, exported);
                std::printf(
                    "[match] %-40s off the export through the copy B %.2f G %.2f R %.2f, directly B %.2f "
                    "G %.2f R %.2f\n",
                    c.name, copied[0], copied[1], copied[2], itself[0], itself[1], itself[2]);
                for (std::size_t ch = 0; ch < 3; ++ch)
                    EXPECT_LE(std::abs(copied[ch]), std::abs(itself[ch]) + 0.25)
                        << "BGR"[ch] << " moved through the preview copy";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, StageMatchesExport, testing::ValuesIn(corpus()), case_test_name);

// The clip whose picture and sound fade apart: both roads draw its picture half faded at 3 s, by the
// picture's fade, and both hear its sound by the sound's (the stage plays the export's sound sources).
TEST(StageMatchesExportCorpus, APictureAndItsSoundFadeOutEachByItsOwnLength) {
    const std::vector<Case> all = corpus();
    const auto row = std::ranges::find_if(all, [](const Case& c) {
        return c.name != nullptr && std::string_view(c.name) == "picture fading out apart from its sound";
    });
    ASSERT_NE(row, all.end());
    core::Project p = row->make();
    p.assets.at("v").has_audio = true;
    const auto [fw, fh] = p.settings.aspect.frame_size();
    const std::vector<media::LayerItem> layers = media::build_layers(p);
    ASSERT_EQ(layers.size(), 1u);
    const float opacity = place_at(layers[0].layer, 3.0, static_cast<float>(fw), static_cast<float>(fh)).opacity;
    EXPECT_NEAR(opacity, 0.5, 1e-6);
    const std::vector<media::MixSource> sounds = media::build_mix_sources(p);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_DOUBLE_EQ(sounds[0].fade_out, 0.5);
}

// The look's fields one by one, each: does it differ from a look that sets nothing. The binding names
// every field, so a field added to the look does not build here until it is named, with a corpus row
// that sets it.
constexpr std::array<const char*, 21> kLookFields{
    "frame time",        "source", "still", "rotation",      "mirror",       "blur",      "flash", "transition",
    "steadying",         "crop",   "look",  "key",           "curves",       "look file", "grade", "effect",
    "adjustment layers", "cursor", "mask",  "further masks", "camera bubble"};
std::array<bool, kLookFields.size()> look_fields_set(const media::LayerLookAt& at) {
    const media::LayerLookAt none;
    const auto& [a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20] = at;
    const auto& [b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15, b16, b17, b18, b19, b20] = none;
    return {!(a0 == b0),   !(a1 == b1),   !(a2 == b2),   !(a3 == b3),   !(a4 == b4),   !(a5 == b5),   !(a6 == b6),
            !(a7 == b7),   !(a8 == b8),   !(a9 == b9),   !(a10 == b10), !(a11 == b11), !(a12 == b12), !(a13 == b13),
            !(a14 == b14), !(a15 == b15), !(a16 == b16), !(a17 == b17), !(a18 == b18), !(a19 == b19), !(a20 == b20)};
}

// Every field of a layer's look is set by some picture row of the corpus at its time, so no clip
// setting the look reads goes unmeasured between the stage and the export.
TEST(StageMatchesExportCorpus, EveryFieldOfTheLookHasARow) {
    std::array<bool, kLookFields.size()> set{};
    for (const Case& c : corpus()) {
        if (c.check != Check::Picture) continue;
        const core::Project p = c.make();
        for (const media::LayerItem& item : media::build_layers(p)) {
            const media::Layer& layer = item.layer;
            if (!(layer.start <= c.time && c.time < layer.start + layer.duration)) continue;
            const auto fields = look_fields_set(media::layer_at(layer, c.time));
            for (std::size_t i = 0; i < set.size(); ++i) set[i] = set[i] || fields[i];
        }
    }
    for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_TRUE(set[i]) << "no corpus row sets the look's " << kLookFields[i];
}

// The same for the layer's place on the canvas: a field added to it does not build here until it is
// named, with a corpus row that sets it.
constexpr std::array<const char*, 9> kPlaceFields{"x",    "y",           "scale", "opacity",    "bars' shift",
                                                  "bars", "bars' ratio", "blend", "motion blur"};
std::array<bool, kPlaceFields.size()> place_fields_set(const media::LayerPlaceAt& at) {
    const media::LayerPlaceAt none;
    const auto& [a0, a1, a2, a3, a4, a5, a6, a7, a8] = at;
    const auto& [b0, b1, b2, b3, b4, b5, b6, b7, b8] = none;
    return {!(a0 == b0), !(a1 == b1), !(a2 == b2), !(a3 == b3), !(a4 == b4),
            !(a5 == b5), !(a6 == b6), !(a7 == b7), !(a8 == b8)};
}

TEST(StageMatchesExportCorpus, EveryFieldOfThePlacementHasARow) {
    std::array<bool, kPlaceFields.size()> set{};
    for (const Case& c : corpus()) {
        if (c.check != Check::Picture) continue;
        const core::Project p = c.make();
        const auto [fw, fh] = p.settings.aspect.frame_size();
        for (const media::LayerItem& item : media::build_layers(p)) {
            const media::Layer& layer = item.layer;
            if (!(layer.start <= c.time && c.time < layer.start + layer.duration)) continue;
            const auto fields =
                place_fields_set(place_at(layer, c.time, static_cast<float>(fw), static_cast<float>(fh)));
            for (std::size_t i = 0; i < set.size(); ++i) set[i] = set[i] || fields[i];
        }
    }
    for (std::size_t i = 0; i < set.size(); ++i)
        EXPECT_TRUE(set[i]) << "no corpus row sets the placement's " << kPlaceFields[i];
}

// The list of a clip's look fields and the fields above name each other: each clip field becomes one
// of them, so the rows that set it measure it; and each of them comes from a clip field of the list,
// so a setting added to the records is added to the list (and to its Reset, paste and inspector
// tests) too. Some come from elsewhere, or come along with a field that names another.
TEST(StageMatchesExportCorpus, TheLookFieldsOfAClipAndTheDrawnFieldsNameEachOther) {
    const auto is = [](std::string_view name) { return [name](const char* n) { return name == n; }; };
    for (const app::LookField& field : app::look_fields)
        EXPECT_TRUE(std::ranges::any_of(kLookFields, is(field.drawn)) ||
                    std::ranges::any_of(kPlaceFields, is(field.drawn)))
            << field.key << " becomes " << field.drawn;
    constexpr std::array<std::string_view, 13> kNotOwn{
        "frame time",  "source", "still",      "adjustment layers", "cursor",  // the project's, the asset's, others'
        "rotation",    "y",      "scale",      "opacity",                      // with "transform"
        "flash",                                                               // with "transitionIn"
        "bars' shift", "bars",   "bars' ratio"};                               // with "look"
    std::vector<const char*> drawn(kLookFields.begin(), kLookFields.end());
    drawn.insert(drawn.end(), kPlaceFields.begin(), kPlaceFields.end());
    for (const char* name : drawn) {
        if (std::ranges::find(kNotOwn, std::string_view(name)) != kNotOwn.end()) continue;
        EXPECT_TRUE(std::ranges::any_of(app::look_fields, [&](const app::LookField& f) { return f.drawn == name; }))
            << "no field of a clip's look becomes the " << name;
    }
}

}  // namespace
}  // namespace stage_export_match_test
