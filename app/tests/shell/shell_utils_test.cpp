// The small utilities and shell services, and the default text style's equality.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <thread>

#include "app/shell/shell_utils.hpp"
#include "base/hex.hpp"
#include "app/tests/shell_support.hpp"
#include "core/forms/text_style.hpp"
#include "core/ops/transcript.hpp"
#include "tests/support/media_fixtures.hpp"

namespace shell_utils_test {
namespace {

namespace fs = std::filesystem;

// Checks small helpers for text, time spans, alignment and clip labels, then the content root, the
// memory figure, text style equality and the camera sound reader. Many tests walk a table of
// inputs and expected results, with the odd row printed on failure. The content root belongs to
// the whole process, so its test changes it while other threads read it. The PNG listing and the
// camera sounds work on real files, made in a temporary folder or by the media fixtures.
TEST(ShellUtils, HexNumberedLinesAndStepResults) {
    std::string out = "id:";
    // The length is given because the first byte is zero and would end a plain C string. The
    // result is appended, so "id:" survives.
    base::to_hex(std::string_view("\x00\xff\x0a", 3), out);
    EXPECT_EQ(out, "id:00ff0a");
    std::string empty;
    base::to_hex("", empty);
    EXPECT_EQ(empty, "");

    // A line break inside a text becomes one blank, and "\r\n" counts as a single break, which
    // keeps each text on its own numbered line.
    const std::vector<std::string> texts{"Hello", "Hi\nthere", "a\r\nb"};
    EXPECT_EQ(app::numbered_lines(texts), (std::vector<std::string>{"1. Hello", "2. Hi there", "3. a b"}));

    const std::vector<std::pair<bool, std::string>> results{{true, "Split"}, {false, "No clip \"x\""}};
    EXPECT_EQ(core::json_to_string(app::step_results_json(results), core::JsonStyle::compact),
              R"([{"ok":true,"text":"Split"},{"ok":false,"text":"No clip \"x\""}])");
}

TEST(ShellUtils, PngFileNamesInListingOrder) {
    shell_test::TempDir dir;
    for (const char* name : {"Star.PNG", "notes.txt", "b.png", "c.png.txt", "d.Png"})
        shell_test::write_text(dir.path / name, "x");
    // A folder with a matching name is listed too: the name decides, not the kind of entry.
    fs::create_directories(dir.path / "folder.png");
    std::vector<std::string> listed;
    // Directory order is unspecified, so the expected order is taken from a listing of the same
    // unchanged folder instead of being written down.
    for (const auto& e : fs::directory_iterator(dir.path)) listed.push_back(e.path().filename().string());
    std::vector<std::string> want;
    for (const std::string& n : listed) {
        std::string lower = n;
        // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can
        // be.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.ends_with(".png")) want.push_back(n);
    }
    fs::directory_iterator it(dir.path);
    std::vector<std::string> got;
    while (auto name = app::png_file_names(it)) got.push_back(*name);
    EXPECT_EQ(got, want);
    // The names are also spelled out, so the check does not rest only on the suffix rule repeated
    // above.
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()),
              (std::set<std::string>{"Star.PNG", "b.png", "d.Png", "folder.png"}));
}

TEST(ShellUtils, AlignOffsets) {
    const std::vector<app::AlignBox> boxes{{0.1f, 0.2f, 0.3f, 0.4f}};
    const app::AlignBox ref{0.5f, 0.5f, 0.9f, 0.7f};
    // Modes 0 to 2 line up left edges, centres and right edges: 0.5 - 0.1 = 0.4, 0.7 - 0.2 = 0.5,
    // 0.9 - 0.3 = 0.6. Modes 3 to 5 move vertically, and as both boxes are 0.2 high, top, centre
    // and bottom all give 0.3. An unknown mode such as 9 acts like 4.
    const std::pair<std::uint32_t, std::pair<float, float>> cases[] = {
        {0, {0.4f, 0.0f}}, {1, {0.5f, 0.0f}}, {2, {0.6f, 0.0f}}, {3, {0.0f, 0.3f}},
        {4, {0.0f, 0.3f}}, {5, {0.0f, 0.3f}}, {9, {0.0f, 0.3f}}};
    for (const auto& [mode, want] : cases) {
        const auto got = app::align_offsets(boxes, ref, mode);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NEAR(got[0].first, want.first, 1e-6) << mode;
        EXPECT_NEAR(got[0].second, want.second, 1e-6) << mode;
    }
    EXPECT_EQ(app::align_offsets(boxes, ref, 4), app::align_offsets(boxes, ref, 9));
}

TEST(ShellUtils, WordCutSpansAndKeptPhrases) {
    auto word = [](double s, double e) {
        core::TimelineWord w;
        w.start = s;
        w.end = e;
        return w;
    };
    const std::vector<core::TimelineWord> words{word(0.0, 0.4), word(1.0, 1.3), word(1.5, 2.0)};
    auto near = [](std::pair<double, double> got, double a, double b) {
        return std::abs(got.first - a) < 1e-9 && std::abs(got.second - b) < 1e-9;
    };
    // A cut starts 0.05 s before its first word, but not below 0. After its last word it takes up
    // to 0.3 s of the pause, stopping at the next word: 0.4 + 0.3 = 0.7 for word 0, but 1.5 for
    // word 1, as 1.3 + 0.3 would pass the next start. With no word after it, the cut ends 0.05 s
    // later, at 2.05.
    EXPECT_TRUE(near(core::word_cut_span(words, 1, 1), 0.95, 1.5));
    EXPECT_TRUE(near(core::word_cut_span(words, 0, 0), 0.0, 0.7));
    EXPECT_TRUE(near(core::word_cut_span(words, 2, 2), 1.45, 2.05));
    EXPECT_TRUE(near(core::word_cut_span(words, 0, 2), 0.0, 2.05));
    // Touching words: the cut never eats into the previous word.
    const std::vector<core::TimelineWord> touching{word(0.0, 0.98), word(1.0, 1.2)};
    // 1.0 - 0.05 = 0.95 would fall inside the word that ends at 0.98, so the cut starts at 0.98.
    EXPECT_TRUE(near(core::word_cut_span(touching, 1, 1), 0.98, 1.25));

    // The numbers are the first and last word of each phrase, and true means skipped. "bad" names
    // word 7 of a three-word list and is dropped whole, not clamped.
    const std::vector<app::SpanPhrase> phrases{
        {"a", 0, 0, true}, {"b", 1, 2, false}, {"c", 0, 0, false}, {"bad", 2, 7, false}};
    const auto spans = app::kept_span_times(words, phrases);
    ASSERT_EQ(spans.size(), 2u);
    // Spans follow the order of the phrases, not of time: "b" comes before "c" although its words
    // are later.
    EXPECT_TRUE(near(spans[0], 0.95, 2.05));
    EXPECT_TRUE(near(spans[1], 0.0, 0.7));
    const std::vector<app::SpanPhrase> skipped{{"a", 0, 0, true}};
    EXPECT_TRUE(app::kept_span_times(words, skipped).empty());
}

TEST(ShellUtils, PostLineFilter) {
    // A line of two or three words ending in "post" or "caption" is dropped, but the single word
    // and the four-word "This is my post" stay. With a closing colon, four words still go and five
    // stay. Title and description headings are kept, as are blank lines.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"   ", true},
        {"Caption:", false},
        {"Hashtags:", false},
        {"Subtitles:", false},
        {"Here is your post:", false},
        {"Here is your new post:", true},
        {"Title:", true},
        {"Titles:", true},
        {"Title ideas:", true},
        {"Description:", true},
        {"Descriptions:", true},
        {"TITLE: My trip", true},
        {"Instagram post", false},
        {"TikTok caption", false},
        {"My LinkedIn post", false},
        {"This is my post", true},
        {"post", true},
        {"Caption", true},
        {"  YouTube Caption  ", false},
        {"\u00a0\u00c9T\u00c9 POST\u3000", false},  // Unicode blanks and capitals
        {"Great day at the beach!", true},
    };
    for (const auto& [line, keep] : cases) EXPECT_EQ(app::keep_post_line(line), keep) << "'" << line << "'";
}

TEST(ShellUtils, ContentRootAndTotalMemory) {
    // Set before the readers start, so that each of their reads must find a root.
    app::set_content_root("/data/Korvane/Library downloads");
    std::vector<std::thread> readers;
    std::atomic<int> seen{0};
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            for (int k = 0; k < 1000; ++k) {
                if (app::content_root()) ++seen;
            }
        });
    }
    // Replaces the root while readers may still be running. All 4 x 1000 reads must find either
    // the old or the new one, never an empty value.
    app::set_content_root("/other/Library downloads");
    for (auto& t : readers) t.join();
    EXPECT_EQ(seen.load(), 4000);
    EXPECT_EQ(app::content_root(), fs::path("/other/Library downloads"));

    const app::TotalMemory m = app::total_memory_gib();
    EXPECT_TRUE(m.known);
    EXPECT_GT(m.gib, 0.1);
    EXPECT_EQ(app::total_memory_gib().gib, m.gib);
}

TEST(ShellUtils, GraphicClipLabels) {
    auto clip = [](const std::string& text, const char* style) {
        core::TextClip c;
        c.text = text;
        c.style = core::json_from_str(style).value();
        return c;
    };
    // No graphic means no label. The text is trimmed and added after the shape's name if anything
    // is left. "headEnd" makes a line an arrow, a "round" of 0.99 makes a box a pill, and "count"
    // makes a star a number. "paper" wins over the graphic and leaves the text out.
    const std::tuple<std::string, const char*, std::optional<std::string>> cases[] = {
        {"Hello", "null", std::nullopt},
        {"Hello", R"({"size":0.1})", std::nullopt},
        {"  ", R"({"graphic":{"kind":"line","headEnd":true}})", "Arrow"},
        {"x", R"({"graphic":{"kind":"line"}})", "Line - x"},
        {"Sale today", R"({"graphic":{"kind":"rect","round":0.2}})", "Box - Sale today"},
        {" Sale ", R"({"graphic":{"kind":"rect","round":0.99}})", "Pill - Sale"},
        {"", R"({"graphic":{"kind":"ellipse"}})", "Circle"},
        {"", R"({"graphic":{"kind":"star","count":true}})", "Number"},
        {"", R"({"graphic":{"kind":"diamond"}})", "Diamond"},
        {"", R"({"graphic":{"kind":"triangle"}})", "Triangle"},
        {"Note", R"({"paper":true,"graphic":{"kind":"star"}})", "Paper"},
    };
    for (const auto& [text, style, want] : cases) EXPECT_EQ(app::graphic_clip_label(clip(text, style)), want) << style;
}

TEST(ShellUtils, DefaultTextStyleAndItsEquality) {
    const core::TextStyle d = core::TextStyle::default_style();
    EXPECT_EQ(d.font, "inter-black");
    float size = 0.05f;
    std::uint32_t bits = 0;
    // Copies the bits out to pin the exact single-precision value that the default size is then
    // compared with.
    std::memcpy(&bits, &size, 4);
    EXPECT_EQ(bits, 0x3D4CCCCDu);
    EXPECT_EQ(d.size, 0.05f);
    EXPECT_EQ(d.color, "#ffffff");
    EXPECT_TRUE(d.outline);
    EXPECT_FALSE(d.shadow || d.uppercase || d.paper || d.background || d.line || d.graphic);
    EXPECT_EQ(d, core::TextStyle::from_value(core::JsonValue(core::JsonObject{})).value());

    using Change = void (*)(core::TextStyle&);
    // An empty background differs from none at all, and colours compare as text, so capitals
    // count.
    const std::pair<const char*, Change> differ[] = {
        {"outline off", [](core::TextStyle& s) { s.outline = false; }},
        {"background", [](core::TextStyle& s) { s.background = "#000000"; }},
        {"empty background", [](core::TextStyle& s) { s.background = ""; }},
        {"colour in capitals", [](core::TextStyle& s) { s.color = "#FFFFFF"; }},
        {"size NaN", [](core::TextStyle& s) { s.size = std::nanf(""); }},
        {"line present", [](core::TextStyle& s) { s.line = core::LineShape{}; }},
        {"graphic stroke", [](core::TextStyle& s) { s.graphic = core::Graphic{}; }},
        {"letter spacing", [](core::TextStyle& s) { s.letter_spacing = 0.1f; }},
    };
    for (const auto& [what, change] : differ) {
        // Every change starts from a fresh default, so one difference cannot hide behind another.
        core::TextStyle s = d;
        change(s);
        EXPECT_NE(s, d) << what;
    }
    core::TextStyle nan_style = d;
    nan_style.size = std::nanf("");
    // The copy holds the same NaN and still differs, so equality must compare values, not bytes;
    // negative zero below shows the same from the other side.
    const core::TextStyle copy = nan_style;
    EXPECT_NE(nan_style, copy) << "a NaN equals nothing, itself included";
    core::TextStyle neg_zero = d;
    neg_zero.box_min = -0.0f;
    EXPECT_EQ(neg_zero, d);
    auto with_line = [&](bool head) {
        core::TextStyle s = d;
        core::LineShape l;
        l.head = head;
        s.line = l;
        return s;
    };
    // Both styles have a line, so what the shape holds is compared, not just its presence.
    EXPECT_NE(with_line(false), with_line(true));
    EXPECT_EQ(with_line(true), with_line(true));
    auto with_graphic = [&](std::optional<std::string> stroke, float rotation) {
        core::TextStyle s = d;
        core::Graphic g;
        g.stroke = std::move(stroke);
        g.rotation = rotation;
        s.graphic = g;
        return s;
    };
    EXPECT_EQ(with_graphic(std::nullopt, 0.0f), with_graphic(std::nullopt, 0.0f));
    EXPECT_NE(with_graphic(std::nullopt, 0.0f), with_graphic("#000000", 0.0f));
    // The number the document form does not carry counts too.
    EXPECT_NE(with_graphic(std::nullopt, 0.0f), with_graphic(std::nullopt, 3.0f));
}

TEST(ShellUtils, CameraSoundsAreReadInOrderAndTheFirstFailureNamesItsFile) {
    // The two tones differ in length, sample rate and channel count, yet the number of levels must
    // follow the length alone: 1 s / 10 ms = 100 and 2 s / 10 ms = 200.
    const std::filesystem::path one = testsupport::tone_file(1.0, 48000, 440.0, 2);
    const std::filesystem::path three = testsupport::tone_file(2.0, 44100, 220.0, 1);
    const std::filesystem::path missing = testsupport::fixture_dir() / "no-such-camera.mp4";

    const auto sounds = app::read_camera_sounds(std::vector{one, three});
    ASSERT_TRUE(sounds) << sounds.error();
    ASSERT_EQ(sounds->size(), 2u);
    // One level per 10 ms; a steady tone is steady.
    EXPECT_NEAR(static_cast<double>((*sounds)[0].size()), 100.0, 2.0);
    EXPECT_NEAR(static_cast<double>((*sounds)[1].size()), 200.0, 2.0);
    EXPECT_NEAR((*sounds)[0][50], (*sounds)[0][60], 1e-3);
    // Rules out silence, which would pass the steadiness check too.
    EXPECT_GT((*sounds)[0][50], 0.01f);

    // The missing file stands between two good ones: a single failure fails the whole call, and no
    // partial list comes back.
    const auto failed = app::read_camera_sounds(std::vector{one, missing, three});
    ASSERT_FALSE(failed);
    const std::string prefix = "Couldn't read the sound of " + missing.string() + ": ";
    EXPECT_EQ(failed.error().rfind(prefix, 0), 0u) << failed.error();
    EXPECT_GT(failed.error().size(), prefix.size());  // the reader's own words follow

    // An empty list is a success with no sounds, not an error.
    const auto none = app::read_camera_sounds({});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace shell_utils_test
