// The texts of a time: which clips give layers, in which order, and their animation state.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/graphics/diagram_record.hpp"
#include "core/ops/captions.hpp"
#include "media/tests/text_reference.hpp"
#include "media/text/overlay.hpp"
#include "media/text/raster.hpp"

namespace text_overlay_cases {

core::JsonValue style_json(std::string_view text) {
    // A parse failure is recorded and the test goes on with an empty value, so a typo in a style
    // shows up as its text in the report.
    auto v = core::json_from_str(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : core::JsonValue();
}

// Builds a project clip by clip for the tests below. Clips are keyed by id, so adding one under an
// id already in use replaces the old clip; several tests swap a style this way. The returned
// reference points at the clip stored in the project, so changes made through it show in the next
// text_overlays_at call.
struct ProjectBuilder {
    core::Project p = core::new_project("overlays");

    const std::string& track(std::size_t i) { return p.tracks.at(i).id; }

    core::TextClip& title(std::string id, std::size_t track_index, double start, double duration, std::string text,
                          std::string_view style = "{}") {
        core::TextClip c;
        c.id = id;
        c.track_id = track(track_index);
        c.start = start;
        c.duration = duration;
        c.text = std::move(text);
        c.style = style_json(style);
        p.clips.insert_or_assign(id, core::Clip(c));
        return *p.clips.at(id).get_if<core::TextClip>();
    }

    // Word times count from the clip's start: a word at 0.5 in a clip at 2.0 begins at 2.5. Every
    // caption made here lasts 5 s, sits on track 0 and carries the yellow highlight #ffd400 that
    // the lyrics test looks for.
    core::CaptionClip& caption(std::string id, double start, std::vector<core::CaptionWord> words,
                               std::string_view style = "{}") {
        core::CaptionClip c;
        c.id = id;
        c.track_id = track(0);
        c.start = start;
        c.duration = 5.0;
        c.words = std::move(words);
        c.style = style_json(style);
        c.preset = "auto";
        c.highlight_color = "#ffd400";
        p.clips.insert_or_assign(id, core::Clip(c));
        return *p.clips.at(id).get_if<core::CaptionClip>();
    }
};

std::vector<std::string> ids_at(const core::Project& p, double t) {
    std::vector<std::string> ids;
    for (const media::TextLayer& l : media::text_overlays_at(p, t, std::nullopt)) ids.push_back(l.clip_id);
    return ids;
}

TEST(TextOverlay, AnimationDurations) {
    const std::string hundred(100, 'x');
    // Durations that grow with the text have limits: 100 typed characters stop at 2.5 s, four take
    // 0.4 s, and 22 words stop at 3 s.
    EXPECT_FLOAT_EQ(media::anim_duration(core::Anim::Typewriter, hundred), 2.5f);
    EXPECT_FLOAT_EQ(media::anim_duration(core::Anim::Typewriter, "abcd"), 0.4f);
    EXPECT_FLOAT_EQ(media::anim_duration(core::Anim::Words, "a b c d e f g h i j k l m n o p q r s t u v"), 3.0f);
    // 20 letters at 0.025 s each plus 0.3 s make 0.8 s; the space adds nothing.
    EXPECT_FLOAT_EQ(media::anim_duration(core::Anim::Rise, "abcdefghij klmnopqrst"), 0.3f + 0.025f * 20.0f);
    // Two words would come to 0.2 + 0.24 = 0.44 s, just below the floor of 0.45 s; four give 0.68
    // s.
    EXPECT_FLOAT_EQ(media::anim_duration(core::Anim::PopWords, "one two"), 0.45f);
    EXPECT_FLOAT_EQ(media::anim_duration(core::Anim::PopWords, "1 2 3 4"), 0.2f + 0.12f * 4.0f);
    EXPECT_FLOAT_EQ(media::anim_duration(core::Anim::PopLetters, ""), 0.45f);
    const std::pair<core::Anim, float> fixed[] = {{core::Anim::None, 0.4f},   {core::Anim::Slide, 0.4f},
                                                  {core::Anim::Bounce, 0.5f}, {core::Anim::Glitch, 0.5f},
                                                  {core::Anim::Draw, 0.7f},   {core::Anim::RollUp, 0.45f}};
    for (auto [kind, secs] : fixed) EXPECT_FLOAT_EQ(media::anim_duration(kind, "text"), secs) << int(kind);
}

TEST(TextOverlay, AnimationCurves) {
    // apply_anim builds on the state it is given, so s is reset between the single-curve checks.
    media::AnimState s;
    media::apply_anim(s, core::Anim::Fade, 0.5f);
    // Progress is eased out: 1 − (1 − 0.5)² = 0.75.
    EXPECT_FLOAT_EQ(s.alpha, 0.75f);
    s = {};
    media::apply_anim(s, core::Anim::Pop, 1.0f);
    EXPECT_FLOAT_EQ(s.scale, 1.0f);
    EXPECT_FLOAT_EQ(s.alpha, 1.0f);
    s = {};
    media::apply_anim(s, core::Anim::Pop, 0.0f);
    EXPECT_FLOAT_EQ(s.scale, 0.5f);
    EXPECT_FLOAT_EQ(s.alpha, 0.0f);
    s = {};
    media::apply_anim(s, core::Anim::Drop, 1.0f);
    EXPECT_NEAR(s.dy, 0.0f, 1e-6f);
    s = {};
    media::apply_anim(s, core::Anim::Zoom, 0.0f);
    EXPECT_FLOAT_EQ(s.scale, 2.2f);
    s = {};
    media::apply_anim(s, core::Anim::Glitch, 0.5f);
    EXPECT_FLOAT_EQ(s.glitch, 0.5f);
    s = {};
    media::apply_anim(s, core::Anim::Blur, 0.0f);
    EXPECT_FLOAT_EQ(s.blur, 1.0f);
    s = {};
    media::apply_anim(s, core::Anim::Draw, 0.5f);
    // The draw amount is the raw progress, while the letter wipe takes the eased value, 0.75.
    EXPECT_FLOAT_EQ(s.draw, 0.5f);
    EXPECT_EQ(s.letter_mode, media::LetterMode::Wipe);
    EXPECT_FLOAT_EQ(s.letter_param, 0.75f);

    // Entrance and exit share one letter slot: the less revealed one wins; a finished one changes nothing.
    s = {};
    // No reset from here to the end: 0.3 holds against 0.5, gives way to 0.2, and Rise at 1.0
    // leaves both mode and value alone.
    media::apply_anim(s, core::Anim::Typewriter, 0.3f);
    media::apply_anim(s, core::Anim::Words, 0.5f);
    EXPECT_EQ(s.letter_mode, media::LetterMode::Typewriter);
    EXPECT_FLOAT_EQ(s.letter_param, 0.3f);
    media::apply_anim(s, core::Anim::Words, 0.2f);
    EXPECT_EQ(s.letter_mode, media::LetterMode::Words);
    media::apply_anim(s, core::Anim::Rise, 1.0f);
    EXPECT_EQ(s.letter_mode, media::LetterMode::Words);
    EXPECT_FLOAT_EQ(s.letter_param, 0.2f);
}

TEST(TextOverlay, WhichClipsShowAndInWhatOrder) {
    ProjectBuilder b;
    b.title("a", 0, 1.0, 2.0, "on first track");
    b.title("b", 1, 0.5, 3.0, "on second track");
    b.title("c", 0, 1.5, 1.0, "later start, same track");
    b.title("ends", 0, 0.0, 2.0, "ends at 2");
    EXPECT_EQ(ids_at(b.p, 2.0), (std::vector<std::string>{"b", "a", "c"}));     // "ends" is gone at 2.0
    EXPECT_EQ(ids_at(b.p, 1.0), (std::vector<std::string>{"b", "ends", "a"}));  // "a" starts at 1.0
    b.p.tracks[1].hidden = true;
    EXPECT_EQ(ids_at(b.p, 2.0), (std::vector<std::string>{"a", "c"}));
    // Equal starts keep the order of the ids.
    b.title("a2", 0, 1.0, 2.0, "same start");
    EXPECT_EQ(ids_at(b.p, 2.0), (std::vector<std::string>{"a", "a2", "c"}));
}

TEST(TextOverlay, CaptionsWordsStyleAndCurrentWord) {
    ProjectBuilder b;
    b.caption("cap", 2.0, {{"hello", 0.5, 0.9, {}}, {"damn", 1.0, 1.4, {}}, {"world", 1.5, 2.0, {}}});
    // The bleep covers 3.0 to 3.4, exactly where the second word is spoken: 2.0 + 1.0 to 2.0 +
    // 1.4.
    core::BleepClip bleep;
    bleep.id = "bleep";
    bleep.track_id = b.track(2);
    bleep.start = 3.0;
    bleep.duration = 0.4;
    b.p.clips.emplace("bleep", core::Clip(bleep));

    auto at = [&](double t) { return media::text_overlays_at(b.p, t, std::nullopt).at(0); };
    const media::TextLayer early = at(2.2);
    EXPECT_FALSE(early.current_word);
    // The time is 2.2, before the bleep starts: the word is masked already, not only while the
    // sound runs.
    EXPECT_EQ(early.text, "HELLO D*** WORLD");  // bleeped and upper-cased by the caption default
    EXPECT_FLOAT_EQ(early.style.size, 0.044f);
    EXPECT_TRUE(early.style.outline);
    EXPECT_EQ(at(3.0 - 0.0000005).current_word, 1u);  // within 0.000001 of the word's start
    EXPECT_EQ(at(3.6).current_word, 2u);

    // popwords: each word pops over 0.18 s from its own start.
    b.caption("cap", 2.0, {{"one", 0.0, 0.5, {}}, {"two", 0.5, 1.0, {}}}, R"({"animIn": "popwords"})");
    const media::TextLayer pop = at(2.59);
    EXPECT_EQ(pop.letter_mode, media::LetterMode::CaptionWords);
    // The whole part counts the words that are done and the fraction is the progress of the
    // current one: "two" starts at 2.5, so at 2.59 it is half way, giving 1.5.
    EXPECT_NEAR(pop.letter_param, 1.0f + 0.09f / 0.18f, 1e-4f);
}

TEST(TextOverlay, EntranceExitAndTheSelectedClip) {
    ProjectBuilder b;
    b.title("t", 0, 0.0, 0.6, "Pop", R"({"animIn": "pop", "animOut": "fade"})");
    const auto at = [&](double t, std::optional<std::string_view> sel = std::nullopt) {
        return media::text_overlays_at(b.p, t, sel).at(0);
    };
    // The pop takes half the clip: 0.3 s.
    EXPECT_LT(at(0.05).scale, 0.9f);
    EXPECT_NEAR(at(0.3).scale, 1.0f, 1e-6f);
    // At 0.3 the entrance has just finished and the exit is only about to begin, so neither dims
    // the clip.
    EXPECT_NEAR(at(0.3).opacity, 1.0f, 1e-6f);
    // The fade runs over the last 0.3 s.
    EXPECT_NEAR(at(0.45).opacity, 1.0f - 0.25f, 1e-5f);
    // Selected while stopped: shown fully at every time.
    for (double t : {0.0, 0.1, 0.5, 0.59}) {
        EXPECT_NEAR(at(t, "t").scale, 1.0f, 1e-6f) << t;
        EXPECT_NEAR(at(t, "t").opacity, 1.0f, 1e-6f) << t;
    }
    // Another clip being selected changes nothing.
    EXPECT_LT(at(0.05, "other").scale, 0.9f);
}

TEST(TextOverlay, LoopingMotion) {
    ProjectBuilder b;
    b.title("t", 0, 0.0, 10.0, "Loop", R"({"motion": "pulse"})");
    EXPECT_FLOAT_EQ(media::text_overlays_at(b.p, 0.0, std::nullopt)[0].scale, 1.0f);

    b.title("t", 0, 0.0, 10.0, "Loop", R"({"motion": "flicker"})");
    std::set<float> alphas;
    for (int i = 0; i < 300; ++i) {
        // 150 samples a second put ten in each step of a fifteenth, and each is compared with the
        // middle of its own step.
        const double t = i / 150.0;
        const float a = media::text_overlays_at(b.p, t, std::nullopt)[0].opacity;
        alphas.insert(a);
        // Constant within each fifteenth of a second.
        const double next = (std::floor(t * 15.0) + 0.5) / 15.0;
        EXPECT_FLOAT_EQ(media::text_overlays_at(b.p, next, std::nullopt)[0].opacity, a);
    }
    for (float a : alphas) EXPECT_TRUE(a == 1.0f || a == 0.8f || a == 0.45f) << a;
    EXPECT_GE(alphas.size(), 2u);

    b.title("t", 0, 0.0, 10.0, "Loop", R"({"motion": "shake"})");
    // The offset is held in steps: 1.00 and 1.04 share one, and by 1.06 the next has begun.
    const float x0 = media::text_overlays_at(b.p, 1.0, std::nullopt)[0].x;
    EXPECT_FLOAT_EQ(media::text_overlays_at(b.p, 1.04, std::nullopt)[0].x, x0);
    EXPECT_NE(media::text_overlays_at(b.p, 1.06, std::nullopt)[0].x, x0);

    b.title("t", 0, 0.0, 10.0, "Loop", R"({"motion": "wiggle"})");
    const media::TextLayer w = media::text_overlays_at(b.p, 2.5, std::nullopt)[0];
    EXPECT_EQ(w.wiggle_mode, 1u);
    EXPECT_FLOAT_EQ(w.wiggle_time, 2.5f);
}

TEST(TextOverlay, PositionsKeysGraphicsAndCounting) {
    ProjectBuilder b;
    core::TextClip& t = b.title("t", 0, 0.0, 4.0, "Keyed");
    // Only x is keyed, so it comes from the keyframes, 0.2 to 0.6 over 2 s, while y still comes
    // from the transform.
    t.keyframes = core::KeyframesMap{{"x", {core::Keyframe{0.0, 0.2, {}}, core::Keyframe{2.0, 0.6, {}}}}};
    t.transform.y = 0.3;
    const media::TextLayer l = media::text_overlays_at(b.p, 1.0, std::nullopt)[0];
    EXPECT_NEAR(l.x, 0.4f, 1e-6f);  // straight, never eased
    EXPECT_FLOAT_EQ(l.y, 0.3f);
    EXPECT_FLOAT_EQ(l.accent_progress, 1.0f);

    core::TextClip& g = b.title("g", 0, 0.0, 4.0, "$4,800", R"({"graphic": {"kind": "star", "count": true}})");
    g.transform.rotation = 30.0;
    g.transform.opacity = 1.7;
    const auto layers = media::text_overlays_at(b.p, 0.75, std::nullopt);
    ASSERT_EQ(layers.size(), 2u);
    const media::TextLayer& gl = layers[0];  // equal starts: "g" before "t"
    EXPECT_EQ(gl.clip_id, "g");
    ASSERT_TRUE(gl.style.graphic);
    EXPECT_FLOAT_EQ(gl.style.graphic->rotation, 30.0f);
    EXPECT_FLOAT_EQ(gl.opacity, 1.0f);
    // The count eases out: at half time it stands at 1 − 0.5³ = 0.875, and 0.875 × 4800 = 4200.
    // The dollar sign and the comma are kept.
    EXPECT_EQ(gl.text, "$4,200");  // half of the 1.5 s count
}

TEST(TextOverlay, DiagramClipsGiveOnlyTheirParts) {
    ProjectBuilder b;
    core::TextClip& d = b.title("d", 0, 0.0, 3.0, "ignored text");
    d.extra = core::diagram_extras(core::diagram_sample_texts(core::DiagramKind::Flow));
    const auto layers = media::text_overlays_at(b.p, 2.5, std::nullopt);
    ASSERT_FALSE(layers.empty());
    for (const media::TextLayer& l : layers) {
        EXPECT_EQ(l.clip_id, "d");
        EXPECT_NE(l.text, "ignored text");
    }
    EXPECT_TRUE(layers.front().style.paper);
    // The style object holds the diagram too; there it wins over the open keys.
    d.style = style_json(R"({"diagram": {"kind": "compare", "texts": ["A", "B", "vs"]}})");
    const auto from_style = media::text_overlays_at(b.p, 2.5, std::nullopt);
    // The flow diagram is still in extra here, so getting the three parts of the comparison shows
    // that the style is read first.
    EXPECT_EQ(from_style.size(), 3u);  // no paper, three boxes
    // An unreadable diagram draws nothing at all.
    d.style = style_json(R"({"diagram": {"kind": "grid"}})");
    EXPECT_TRUE(media::text_overlays_at(b.p, 2.5, std::nullopt).empty());
}

TEST(TextOverlay, DrawingTheTimeIntoAFrame) {
    ProjectBuilder b;
    b.title("t", 0, 0.0, 2.0, "Title", R"({"color": "#ff0000", "outline": false, "size": 0.3})");
    media::BgraFrame f = texttest::blank_frame(160, 90, 0, 0, 0, 255);
    media::draw_text_premultiplied(media::shared_font_book(), f, media::text_overlays_at(b.p, 1.0, std::nullopt));
    std::size_t red = 0;
    // Pixels are in BGRA order, so i + 2 is red and i + 1 is green; the comparison adds 1 for each
    // red pixel.
    for (std::size_t i = 0; i < f.data.size(); i += 4) red += f.data[i + 2] > 200 && f.data[i + 1] < 30;
    EXPECT_GT(red, 20u);
}

// Where the lit word sits on a drawn frame: the middle column of its yellow pixels, or none.
std::optional<double> yellow_middle(const media::BgraFrame& f) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::uint32_t y = 0; y < f.height; ++y)
        for (std::uint32_t x = 0; x < f.width; ++x) {
            const std::uint8_t* px = f.data.data() + (std::size_t(y) * f.width + x) * 4;
            // #ffd400 is red 255, green 212, blue 0 and passes; white fails on blue and the dark
            // background on red. The comma keeps both updates under the if.
            if (px[2] > 200 && px[1] > 170 && px[0] < 80) sum += x, ++n;
        }
    // This also keeps the division below from running with n at 0.
    if (n < 10) return std::nullopt;
    return sum / static_cast<double>(n);
}

TEST(TextOverlay, LyricLinesLightUpTheSungWord) {
    ProjectBuilder b;
    const std::vector<core::LyricLine> lines = {{"sing along now", 0.0, 3.0}};
    const core::JsonValue plain = style_json(R"({"outline": false, "size": 0.12})");
    ASSERT_EQ(core::replace_lyrics(b.p, lines, plain, 0.5).second, 1u);
    // Draws whatever b holds at the time of the call, so the later checks can swap the clips and
    // reuse it.
    const auto frame_at = [&](double t) {
        media::BgraFrame f = texttest::blank_frame(320, 180, 20, 20, 20, 255);
        media::draw_text_premultiplied(media::shared_font_book(), f, media::text_overlays_at(b.p, t, std::nullopt));
        return f;
    };
    // The look has no highlight of its own: the clip's yellow lights the sung word, moving with the song.
    const auto first = yellow_middle(frame_at(0.2));
    const auto last = yellow_middle(frame_at(2.9));
    ASSERT_TRUE(first && last);
    EXPECT_LT(*first + 60.0, *last);

    // A spoken caption of the same look is drawn without it, and a look's own highlight wins.
    b.p.clips.clear();
    // The builder gives this caption the same yellow highlight_color; no yellow on the frame means
    // that a spoken caption does not take it from the clip.
    b.caption("spoken", 0.0, {{"sing", 0.0, 1.0, {}}, {"along", 1.0, 2.0, {}}}, R"({"outline": false, "size": 0.12})");
    EXPECT_FALSE(yellow_middle(frame_at(0.2)));
    b.p.clips.clear();
    core::replace_lyrics(b.p, lines, style_json(R"({"outline": false, "size": 0.12, "highlight": "#00ff00"})"), 0.5);
    // Pure green has no red and cannot pass as yellow, so this only rules out the clip's colour;
    // the next check confirms the look's own.
    EXPECT_FALSE(yellow_middle(frame_at(0.2)));
    EXPECT_EQ(media::text_overlays_at(b.p, 0.2, std::nullopt).at(0).style.highlight, "#00ff00");
}

}  // namespace text_overlay_cases
