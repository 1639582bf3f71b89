// The small pure helpers of the panels: typed times, searches, relative times, the headline scale,
// frame rectangles, the curve samplers and the little record builders.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/graphics/clip_geometry.hpp"
#include "core/graphics/search_and_times.hpp"
#include "core/motion/keyframes.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace small_ops_test {

// Checks small functions that work from their arguments alone, mostly as tables of inputs and
// wanted results. Text helpers turn typed or stored values into times, matches and phrases;
// geometry helpers fit a clip's picture into a frame; curve helpers sample lines at a fixed number
// of points; and record builders produce keyframes, assets and id lists. The tables concentrate on
// the borders where a rule changes, so a changed threshold shows up as one failing row. Geometry
// cases share a project builder, but the clip is passed beside the project and is not stored in
// it.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The number of parts decides their meaning: seconds, minutes:seconds, minutes:seconds:frames, or
// hours:minutes:seconds:frames. With 30 frames a second, 1:02:03:12 is 3600 + 120 + 3 + 12/30 =
// 3723.4.
TEST(SmallOpsText, TypedTimes) {
    struct Case {
        const char* text;
        double fps;
        std::optional<double> want;
    };
    // Parts are not limited to 59, so 0:90 is 90 seconds, and a semicolon separates like a colon.
    // Blanks are trimmed around the whole text but refused inside it. A frame rate of 0 matters
    // only when a frame part is present: 0:0:30 then fails while 1:23 still reads. Numbers too
    // large become infinity and are kept.
    const Case cases[] = {
        {"83", 30, 83.0},
        {"1:23", 30, 83.0},
        {"1:23:12", 30, 83.4},
        {"1:02:03:12", 30, 3723.4},
        {"  1:23\t", 30, 83.0},
        {"1 :23", 30, std::nullopt},
        {"1: 23", 30, std::nullopt},
        {"1;23", 30, 83.0},
        {"1:23;12", 30, 83.4},
        {"0:90", 30, 90.0},
        {"1.5:0", 30, 90.0},
        {"0:0:45", 30, 1.5},
        {"", 30, std::nullopt},
        {"   ", 30, std::nullopt},
        {"1:23:", 30, std::nullopt},
        {":23", 30, std::nullopt},
        {"1::3", 30, std::nullopt},
        {"1:2:3:4:5", 30, std::nullopt},
        {"-5", 30, std::nullopt},
        {"1:-5", 30, std::nullopt},
        {"abc", 30, std::nullopt},
        {"1,000", 30, std::nullopt},
        {"5s", 30, std::nullopt},
        {"-0", 30, 0.0},
        {"-0:5", 30, 5.0},
        {"+5", 30, 5.0},
        {"1e2", 30, 100.0},
        {".5", 30, 0.5},
        {"5.", 30, 5.0},
        {".", 30, std::nullopt},
        {"1e", 30, std::nullopt},
        {"0x10", 30, std::nullopt},
        {"nan", 30, std::nullopt},
        {"NaN", 30, std::nullopt},
        {"inf", 30, kInf},
        {"Infinity", 30, kInf},
        {"-inf", 30, std::nullopt},
        {"1e400", 30, kInf},
        {"1e-400", 30, 0.0},
        {"1:23:0", 30, 83.0},
        {"0:1:0:0", 30, 60.0},
        {"0:0:30", 0, std::nullopt},
        {"1:23", 0, 83.0},
    };
    for (const Case& c : cases) {
        const auto got = core::parse_typed_time(c.text, c.fps);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << '"' << c.text << '"';
        if (!c.want) continue;
        // Infinity minus infinity is NaN, so a distance check cannot judge those rows and they are
        // compared for equality.
        if (std::isfinite(*c.want)) {
            EXPECT_NEAR(*got, *c.want, 1e-9) << c.text;
        } else {
            EXPECT_EQ(*got, *c.want) << c.text;
        }
        // Negative zero equals zero in a comparison, so only the sign bit shows whether "-0" was
        // turned into plain 0.
        if (*c.want == 0.0) {
            EXPECT_FALSE(std::signbit(*got)) << c.text;
        }
    }
}

// Words may come in any order and match inside longer words, without regard to the entry's case:
// "trim" is found in TRIMMING. One word that is not found fails the entry, and an empty list
// matches.
TEST(SmallOpsText, HelpSearchMatchesEveryWordAnywhere) {
    const core::HelpEntry entry{"Keyframe graph", "Adjust panel", "Draws TRIMMING values over time", 3};
    struct Case {
        std::vector<std::string> words;
        bool want;
    };
    // The entry's texts are searched as if joined by a space. "graph adjust" therefore matches
    // across the end of the title and the start of the next text, while "graphadjust" does not.
    const Case cases[] = {
        {{}, true},
        {{"key", "frame"}, true},
        {{"frame", "key"}, true},
        {{"adjust"}, true},
        {{"trim"}, true},
        {{"graph", "missing"}, false},
        {{"graphadjust"}, false},
        {{"graph adjust"}, true},
        {{"panel draws"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::help_entry_matches(c.words, entry), c.want) << (c.words.empty() ? "" : c.words[0]);
    }
}

// Minutes and hours go by elapsed seconds, but a change of calendar day takes over from them.
// Times in the future read as "Just now".
TEST(SmallOpsText, RelativeTimes) {
    const std::int64_t noon = core::days_from_civil(2024, 1, 10) * 86400 + 12 * 3600;
    const std::int64_t monday = core::days_from_civil(2024, 1, 1) * 86400 + 9 * 3600;
    const std::int64_t saturday = core::days_from_civil(2024, 1, 6) * 86400 + 20 * 3600;
    // Half past eleven at night, so adding 4200 seconds crosses midnight. Only 70 minutes have
    // passed, yet the answer is "Yesterday" and not "1 hour ago".
    const std::int64_t late = core::days_from_civil(2024, 3, 6) * 86400 + 23 * 3600 + 1800;
    struct Case {
        std::int64_t then;
        std::int64_t now;
        const char* want;
    };
    // Weekday names reach back six days; at seven the text becomes a month and day without a year.
    // The rows before 1970 need days rounded down: -604700 seconds is day -7, a Thursday, whereas
    // rounding toward zero gives day -6, a Friday.
    const Case cases[] = {
        {noon - 59, noon, "Just now"},
        {noon - 60, noon, "1 min ago"},
        {noon - 3599, noon, "59 min ago"},
        {noon - 3600, noon, "1 hour ago"},
        {noon - 7199, noon, "1 hour ago"},
        {noon - 7200, noon, "2 hours ago"},
        {noon + 5000, noon, "Just now"},
        {late, late + 4200, "Yesterday"},
        {monday, saturday, "Mon"},
        {monday, monday + 6 * 86400, "Mon"},
        {core::days_from_civil(2021, 1, 1) * 86400, core::days_from_civil(2021, 1, 8) * 86400, "Jan 1"},
        {late, late + 30 * 86400, "Mar 6"},
        {core::days_from_civil(1969, 12, 25) * 86400 + 100, core::days_from_civil(1969, 12, 29) * 86400, "Thu"},
        {-86400 * 400, 0, "Nov 27"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::relative_time_text(c.then, c.now), c.want) << c.then << " " << c.now;
}

TEST(SmallOpsText, GraphicCatalogueSearch) {
    // Gathers matches from the graphic catalogue first and the diagram layout labels second, so
    // the expected lists below depend on that order as well as on the order within each table.
    auto hits = [](std::string_view query) {
        std::vector<std::string> out;
        for (const auto& e : core::graphic_catalog) {
            if (core::catalog_entry_matches(e, query)) out.emplace_back(e.title);
        }
        // Layout labels have no catalogue entry of their own, so the group name and the shared
        // search words are passed in beside each label.
        for (std::string_view label : core::diagram_layout_labels) {
            if (core::catalog_entry_matches(label, "Templates", core::diagram_layout_search_words, query)) {
                out.emplace_back(label);
            }
        }
        return out;
    };
    using V = std::vector<std::string>;
    // An empty or blank query matches everything, so 27 is the size of both tables together and
    // changes when either one grows.
    EXPECT_EQ(hits("").size(), 27u);
    EXPECT_EQ(hits("  \t ").size(), 27u);
    EXPECT_EQ(hits("ARROW"), (V{"Arrow", "Double arrow", "Curved arrow", "Dashed arrow"}));
    EXPECT_EQ(hits("line"),
              (V{"Line", "Arrow", "Double arrow", "Curved arrow", "Dashed arrow", "Underline", "Timeline"}));
    // Neither circle has "round" in its title, so these hits come through the entry's other
    // searchable text.
    EXPECT_EQ(hits("round"), (V{"Rounded box", "Circle", "Highlight circle"}));
    EXPECT_EQ(hits("highlighter"), (V{"Highlight box"}));
    EXPECT_TRUE(hits("highlighter pen").empty());
    // The group name is searchable too, which is how one word brings up the layouts.
    EXPECT_EQ(hits("template").size(), 7u);
    EXPECT_EQ(hits("timeline"), (V{"Timeline"}));
    EXPECT_TRUE(hits("rbox").empty());
    EXPECT_EQ(core::graphic_catalog.front().name, "box");
    EXPECT_EQ(core::graphic_catalog.back().name, "growth");
}

// A width or height of nullopt stands for an asset whose size is not known, which is a different
// case from a size of 0.
Project sized_project(core::FrameFormat format, std::optional<std::uint32_t> w, std::optional<std::uint32_t> h,
                      AssetKind kind = AssetKind::Video) {
    Project p = empty_project();
    p.settings.aspect = format;
    Asset a = asset("v", kind, 10.0);
    a.width = w;
    a.height = h;
    p.assets.emplace("v", a);
    return p;
}

double aspect_of(core::FrameFormat f) {
    const auto [w, h] = f.frame_size();
    // The cast comes before the division; two integers would be divided as integers and a portrait
    // frame would give 0.
    return static_cast<double>(w) / h;
}

// The scale brings the fitted picture to 0.6 of the frame's height, but never enlarges it beyond
// 1. A 1080 x 1350 picture in a 1080 x 1920 frame fills 1350/1920 = 0.703125 of the height, so its
// scale is 0.6 / 0.703125 = 0.8533.
TEST(SmallOpsGeometry, HeadlineScales) {
    using F = core::FrameFormat;
    struct Case {
        F format;
        std::optional<std::uint32_t> w, h;
        double left, right;
        std::optional<double> want;
        AssetKind kind = AssetKind::Video;
    };
    // Cropping counts before fitting: taking a quarter off each side of 1920 x 1080 leaves 960 x
    // 1080, which fills 0.6328 of a portrait frame's height and gives 0.948. Crops that add up to
    // more than the whole width still leave a usable sliver. A side of 0 gets an answer, while an
    // unknown side or an audio asset gets none.
    const Case cases[] = {
        {F::Portrait, 1920, 1080, 0, 0, 1.0},
        {F::Portrait, 1080, 1350, 0, 0, 0.8533333333},
        {F::Portrait, 1080, 1920, 0, 0, 0.6},
        {F::Portrait, 1080, 1080, 0, 0, 1.0},
        {F::Landscape, 1920, 1080, 0, 0, 0.6},
        {F::Landscape, 1080, 1920, 0, 0, 0.6},
        {F::Square, 1440, 1080, 0, 0, 0.8},
        {F::Feed, 1080, 1080, 0, 0, 0.75},
        {F::Portrait, 1920, 1080, 0.25, 0.25, 0.9481481481},
        {F::Portrait, 1920, 1080, 0.6, 0.6, 0.6},
        {F::Portrait, 1920, 0, 0, 0, 1.0},
        {F::Portrait, 0, 1080, 0, 0, 0.6},
        {F::Portrait, 0, 0, 0, 0, 0.6},
        {F::Portrait, std::nullopt, 1080, 0, 0, std::nullopt},
        {F::Portrait, 1920, std::nullopt, 0, 0, std::nullopt},
        {F::Portrait, 1920, 1080, 0, 0, std::nullopt, AssetKind::Audio},
        {F::Portrait, 1920, 1080, 0, 0, 1.0, AssetKind::Image},
    };
    for (const Case& c : cases) {
        const Project p = sized_project(c.format, c.w, c.h, c.kind);
        MediaClip m = media("c1", "v1", 0, 5);
        m.crop.left = c.left;
        m.crop.right = c.right;
        const auto got = core::headline_clip_scale(p, aspect_of(c.format), m);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.format.label() << " " << c.w.value_or(99);
        if (!got) continue;
        EXPECT_EQ(got->clip_id, "c1");
        EXPECT_NEAR(got->scale, *c.want, 1e-9)
            << c.format.label() << " " << c.w.value_or(99) << "x" << c.h.value_or(99);
    }
    // The clip names an asset the project does not hold, so there is no picture size to work from.
    MediaClip orphan = media("c2", "v1", 0, 5, "gone");
    EXPECT_FALSE(core::headline_clip_scale(sized_project(F::Portrait, 1, 1), 0.5625, orphan));
}

TEST(SmallOpsGeometry, ClipFrameRectangles) {
    using F = core::FrameFormat;
    struct Case {
        F format;
        std::optional<std::uint32_t> w, h;
        double left, right, scale;
        double want_w, want_h;
    };
    // The cropped picture is fitted whole inside the frame and then scaled. In the 1000 x 500
    // frame, a 1000 x 1000 source cropped to 500 x 1000 is halved to 250 x 500. Crops of 0.6 on
    // both sides keep 0.02 of the width, and an unknown size is treated as 16:9, hence 1080 x
    // 607.5 in the square.
    const Case cases[] = {
        {F::Portrait, 1920, 1080, 0, 0, 1, 1080, 607.5},
        {F::Landscape, 1920, 1080, 0, 0, 1, 1920, 1080},
        {F::Landscape, 1920, 1080, 0.6, 0.6, 1, 0.02 * 1920 * 1.0, 1080},
        {F::Square, std::nullopt, std::nullopt, 0, 0, 1, 1080, 607.5},
        {F::Portrait, 1920, 1080, 0, 0, 2, 2160, 1215},
        {F::Custom(1000, 500), 1000, 1000, 0.25, 0.25, 1, 250, 500},
    };
    for (const Case& c : cases) {
        const Project p = sized_project(c.format, c.w, c.h);
        MediaClip m = media("c1", "v1", 0, 5);
        m.crop.left = c.left;
        m.crop.right = c.right;
        m.transform.scale = c.scale;
        m.transform.x = 0.5;
        m.transform.y = 0.25;
        // Rotation is handed through as an angle; the width and height stay those of the unrotated
        // picture.
        m.transform.rotation = 30;
        const auto r = core::clip_frame_rect(p, m, 1.0);
        ASSERT_TRUE(r);
        const auto [fw, fh] = c.format.frame_size();
        EXPECT_EQ(r->frame_w, fw);
        EXPECT_EQ(r->frame_h, fh);
        // The position is a fraction of the frame and marks the picture's centre, not its corner.
        EXPECT_DOUBLE_EQ(r->centre_x, fw * 0.5);
        EXPECT_DOUBLE_EQ(r->centre_y, fh * 0.25);
        EXPECT_NEAR(r->width, c.want_w, 1e-9) << c.format.label();
        EXPECT_NEAR(r->height, c.want_h, 1e-9) << c.format.label();
        EXPECT_EQ(r->rotation, 30);
    }
    // Keyed scale is read at the asked time.
    const Project p = sized_project(F::Portrait, 1920, 1080);
    MediaClip keyed = media("c1", "v1", 0, 5);
    // Time 1.0 lies half way between the keys, so the scale is 2 and the fitted width of 1080
    // doubles to 2160.
    core::set_keyframes(keyed, "scale", {{0.0, 1.0, true}, {2.0, 3.0, true}});
    EXPECT_NEAR(core::clip_frame_rect(p, keyed, 1.0)->width, 2160, 1e-9);
    EXPECT_FALSE(core::clip_frame_rect(p, media("c2", "v1", 0, 5, "gone"), 0));
}

// Height follows the logarithm of the speed: 1 lies in the middle, 0.2 at the bottom and 5 at the
// top. Speed 2 gives 0.5 + 0.5 * ln 2 / ln 5 = 0.7153, and speed 0.5 mirrors it below the middle.
TEST(SmallOpsCurves, SpeedRampLine) {
    struct Case {
        std::vector<double> factors;
        std::vector<std::pair<int, float>> want;  // point index, y
    };
    // Factors are spread evenly over the 40 steps, so five of them sit on points 0, 10, 20, 30 and
    // 40. A factor of 8 is held at the top edge, and an empty list draws the line of speed 1.
    const Case cases[] = {
        {{1, 1, 1}, {{0, 0.5f}, {17, 0.5f}, {40, 0.5f}}},
        {{0.2, 1, 1, 1, 5}, {{0, 0.0f}, {10, 0.5f}, {20, 0.5f}, {30, 0.5f}, {40, 1.0f}}},
        {{8}, {{0, 1.0f}, {40, 1.0f}}},
        {{}, {{0, 0.5f}, {40, 0.5f}}},
        {{2}, {{5, 0.7153383f}}},
        {{0.5}, {{5, 0.2846617f}}},
    };
    for (const Case& c : cases) {
        const auto pts = core::speed_ramp_curve_points(c.factors);
        ASSERT_EQ(pts.size(), 41u);
        for (const auto& [i, y] : c.want) EXPECT_NEAR(pts[i][1], y, 1e-6f) << i;
        // The x values are compared exactly, so they must be divided as doubles and narrowed to
        // float afterwards.
        for (int i = 0; i <= 40; ++i) EXPECT_EQ(pts[i][0], static_cast<float>(i / 40.0));
    }
}

TEST(SmallOpsCurves, LineCurveBoxAndHits) {
    // Flat line from (100, 200) to (500, 200) on a 1000 x 1000 canvas.
    const core::LineCurve flat = core::line_curve(0.1f, 0.2f, 0.4f, 0.0f, 0.0f, 1000.0f, 1000.0f);
    EXPECT_FLOAT_EQ(flat.control[0], 300.0f);
    EXPECT_FLOAT_EQ(flat.control[1], 200.0f);
    const auto thirteen = core::sample_line_curve(flat, 12);
    // Twelve steps make thirteen points, because both ends are included.
    ASSERT_EQ(thirteen.size(), 13u);
    for (std::size_t i = 0; i < thirteen.size(); ++i) {
        EXPECT_NEAR(thirteen[i][0], 100.0f + 400.0f * static_cast<float>(i) / 12.0f, 1e-3f);
    }
    EXPECT_EQ(thirteen.back(), flat.end);
    const core::CurveBox box = core::curve_points_box(thirteen);
    EXPECT_FLOAT_EQ(box.centre[0], 300.0f);
    EXPECT_FLOAT_EQ(box.centre[1], 200.0f);
    EXPECT_FLOAT_EQ(box.size[0], 400.0f);
    // A flat line has no height, so the box is given at least one pixel in each direction.
    EXPECT_FLOAT_EQ(box.size[1], 1.0f);

    const auto hit_pts = core::sample_line_curve(flat, 24);
    ASSERT_EQ(hit_pts.size(), 25u);
    // The reach is 10 pixels with the border included, measured to the nearest part of the line.
    // That also rounds off the ends: x = 90 is 10 before the start and hits, x = 89 does not.
    EXPECT_TRUE(core::curve_points_hit(hit_pts, {300.0f, 210.0f}));
    EXPECT_FALSE(core::curve_points_hit(hit_pts, {300.0f, 210.5f}));
    EXPECT_TRUE(core::curve_points_hit(hit_pts, {90.0f, 200.0f}));  // past the start, along the line
    EXPECT_FALSE(core::curve_points_hit(hit_pts, {89.0f, 200.0f}));

    // A bent curve: its middle point lies half way to the control point.
    const core::LineCurve bent = core::line_curve(0.1f, 0.2f, 0.4f, 0.0f, 0.5f, 1000.0f, 1000.0f);
    // The bend is a share of the line's length: 0.5 * 400 moves the control point 200 pixels off
    // the line, from 200 to 400.
    EXPECT_FLOAT_EQ(bent.control[1], 400.0f);
    // Point 6 of 12 is the curve's half-way parameter, where y is (200 + 2 * 400 + 200) / 4 = 300.
    EXPECT_NEAR(core::sample_line_curve(bent, 12)[6][1], 300.0f, 1e-3f);

    // With no length the bend has nothing to scale, so the control point and the samples fall on
    // the start and the result must stay finite.
    const core::LineCurve dot = core::line_curve(0.5f, 0.5f, 0.0f, 0.0f, 0.3f, 800.0f, 600.0f);
    const auto same = core::sample_line_curve(dot, 12);
    for (const auto& p : same) {
        EXPECT_NEAR(p[0], 400.0f, 1e-3f);
        EXPECT_NEAR(p[1], 300.0f, 1e-3f);
    }
    const core::CurveBox dot_box = core::curve_points_box(same);
    EXPECT_NEAR(dot_box.centre[0], 400.0f, 1e-3f);
    EXPECT_NEAR(dot_box.centre[1], 300.0f, 1e-3f);
    EXPECT_EQ(dot_box.size, (core::CurvePoint{1.0f, 1.0f}));
}

TEST(SmallOpsCurves, KeyframeGraphLine) {
    MediaClip m = media("c1", "v1", 0, 8);
    // The values run past the shown range of 0 to 2 at both ends, so the first and last points are
    // held to the graph's edges.
    core::set_keyframes(m, "scale", {{0.0, -1.0, true}, {8.0, 5.0, true}});
    const auto pts = core::keyframe_graph_points(m, "scale", 8.0, {0.0, 2.0});
    ASSERT_EQ(pts.size(), 65u);
    EXPECT_EQ(pts[0][1], 0.0f);
    EXPECT_EQ(pts[64][1], 1.0f);
    // The 65 points span 64 equal steps across the clip, so the first step is 1/64. Point 16 is at
    // 2 seconds, where the value is -1 + 6 * 0.25 = 0.5, a quarter of the range.
    EXPECT_EQ(pts[1][0], 0.015625f);
    EXPECT_EQ(pts[64][0], 1.0f);
    EXPECT_NEAR(pts[16][1], 0.25f, 1e-6f);  // value 0.5 at a quarter of the clip
    // Without keys the stored value, whatever the duration.
    MediaClip plain = media("c2", "v1", 0, 1);
    plain.transform.opacity = 0.25;
    for (const auto& p : core::keyframe_graph_points(plain, "opacity", 1e-6, {0.0, 1.0})) EXPECT_EQ(p[1], 0.25f);
    // A range without height gives 0/0 at its own value: the line lies on the bottom edge, not at NaN.
    for (const auto& p : core::keyframe_graph_points(plain, "opacity", 1.0, {0.25, 0.25})) EXPECT_EQ(p[1], 0.0f);
}

TEST(SmallOpsRecords, KeyframesDemoAssetsAndPlacedCopies) {
    EXPECT_TRUE(core::keyframes_from_points({}).empty());
    // The third value of each point is false, yet the keys built from them are written with
    // "linear":true.
    const std::vector<core::KeyPoint> points{{0.0, 1.0, false}, {2.0, 3.0, false}};
    const auto keys = core::keyframes_from_points(points);
    ASSERT_EQ(keys.size(), 2u);
    core::JsonWriter w(core::JsonStyle::compact);
    w.begin_array();
    for (const auto& k : keys) core::keyframe_to_json(w, k);
    w.end_array();
    // Whole numbers keep their ".0" in the written text.
    EXPECT_EQ(w.text(), R"([{"t":0.0,"v":1.0,"linear":true},{"t":2.0,"v":3.0,"linear":true}])");

    const Asset ep = core::demo_asset("ep42", AssetKind::Video, "ep42.mp4", 3492);
    EXPECT_EQ(ep.src, "local:ep42");
    EXPECT_EQ(ep.width, 1920u);
    EXPECT_EQ(ep.height, 1080u);
    EXPECT_EQ(ep.duration, 3492);
    EXPECT_TRUE(ep.has_audio);
    // The proxy source and file size stay unset; a demo asset carries only what its kind, name and
    // length supply.
    EXPECT_FALSE(ep.proxy_src || ep.size);
    const Asset music = core::demo_asset("music", AssetKind::Audio, "lofi-beat.mp3", 120);
    EXPECT_EQ(music.src, "local:music");
    // An audio asset has no picture, so its width and height are absent and not 0.
    EXPECT_FALSE(music.width || music.height);
    EXPECT_TRUE(music.has_audio);
    EXPECT_EQ(music.name, "lofi-beat.mp3");

    Project p = empty_project();
    put(p, media("copyA", "v1", 0, 1));
    put(p, media("copyB", "v1", 1, 1));
    using Pairs = std::vector<core::CopyPair>;
    using Ids = std::vector<std::string>;
    struct Case {
        Pairs pairs;
        Ids want;
    };
    // Only the second id of a pair is looked up, by exact case, in the project. The first may name
    // a clip that is gone. Results keep the order of the pairs and their duplicates, so two pairs
    // with the same copy give its id twice.
    const Case cases[] = {
        {{}, {}},
        {{{"a", "x1"}, {"b", "x2"}}, {}},
        {{{"a", "COPYA"}}, {}},
        {{{"a", "copyB"}, {"gone", "copyA"}, {"z", "nope"}}, {"copyB", "copyA"}},
        {{{"a", "copyA"}, {"b", "copyA"}}, {"copyA", "copyA"}},
    };
    for (const Case& c : cases) EXPECT_EQ(core::placed_copy_ids(c.pairs, p), c.want);
}

}  // namespace small_ops_test
