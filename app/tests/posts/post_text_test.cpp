// The pure side of post writing: the request record, the video text for long videos, the clean-up
// of an answer, the script check and filter, the reseeding of foreign answers, the download question's
// size rule and the used range of a long source.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/vexel/captions/listening.hpp"
#include "app/vexel/posts/post_requests.hpp"
#include "app/vexel/posts/posts.hpp"
#include "core/tests/ops_support.hpp"
#include "app/tests/test_view.hpp"

namespace post_text_test {
namespace {

TEST(CleanPostText, TidiesWhatModelsWrapAroundAPost) {
    struct Case {
        const char* raw;
        const char* clean;
    };
    // Bold words at the start become a title line when a new sentence follows on the same line.
    // They stay in the line when they end in a colon, or when a small letter or a hashtag comes
    // next. A lead-in such as "Caption:" goes when the post follows it, but "Title:" with its text
    // stays. The text with five quote marks is left as it is.
    const Case cases[] = {
        {"A **bold** and __under__ word", "A bold and under word"},
        {"**Sunset sail** We took the boat out at dusk.", "Sunset sail\nWe took the boat out at dusk."},
        {"__Sunset sail__ We took the boat out.\nSecond line", "Sunset sail\nWe took the boat out.\nSecond line"},
        {"**Sunset sail:** We took the boat out.", "Sunset sail: We took the boat out."},
        {"**Boat** day at the lake", "Boat day at the lake"},
        {"**We built a boat** #boats", "We built a boat #boats"},
        {"**Title alone**\nThe first sentence.", "Title alone\nThe first sentence."},
        {"Caption:\nThe real thing", "The real thing"},
        {"Instagram post\nThe real thing\r\nsecond line", "The real thing\nsecond line"},
        {"My first post", ""},
        {"Title: Big day\n\nDescription: it went well", "Title: Big day\n\nDescription: it went well"},
        {"Here is a short caption for your video:\nBoats are great", "Boats are great"},
        {"HERE is a short caption for your video:", "HERE is a short caption for your video:"},
        {"Sure, here you go with the post:\nLine one\nLine two", "Line one\nLine two"},
        {"\"Wrapped in quotes\"", "Wrapped in quotes"},
        {"\u201CCurly wrapped\u201D", "Curly wrapped"},
        {"\"Quoted start\" and more after", "Quoted start and more after"},
        {"\"one\" \"two\" \"three", "\"one\" \"two\" \"three"},
        {"\n  plain words here  \n", "plain words here"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::clean_post_text(c.raw), c.clean) << c.raw;
}

TEST(PostRequests, RecordKeysSeedAndVideoText) {
    const core::JsonValue a = app::build_post_request(1, 2, "hello there", 77);
    // Building the record twice must give the same text, so nothing random or tied to the time may
    // get in.
    EXPECT_EQ(core::json_to_string(a, core::JsonStyle::compact),
              core::json_to_string(app::build_post_request(1, 2, "hello there", 77), core::JsonStyle::compact));
    std::vector<std::string> keys;
    for (const auto& [k, value] : a.as_object()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"system", "user", "max_tokens", "seed"}));
    EXPECT_EQ(a.as_object().find("max_tokens")->as_double(), 120);
    EXPECT_EQ(a.as_object().find("seed")->as_double(), 77);
    EXPECT_EQ(a.as_object().find("user")->as_string(),
              std::string(app::post_platforms[1].instruction) +
                  "\nThe tone: light and funny, with a little wit.\n\nWhat's said in the video:\nhello there");

    const auto words = [](std::size_t n) {
        std::vector<std::string> w;
        for (std::size_t i = 0; i < n; ++i) w.push_back("w" + std::to_string(i));
        return w;
    };
    const std::string whole = app::post_video_text(words(1500));
    EXPECT_EQ(whole.find("[\u2026]"), std::string::npos);
    EXPECT_TRUE(whole.ends_with("w1499"));
    // One word over the limit costs one word: w0 to w999 and w1001 to w1500 are kept, 1000 + 500,
    // and the mark stands where w1000 was.
    const std::string cut = app::post_video_text(words(1501));
    EXPECT_NE(cut.find("w999 [\u2026] w1001"), std::string::npos);
    EXPECT_EQ(cut.find(" w1000 "), std::string::npos);
    EXPECT_TRUE(cut.ends_with("w1500"));
}

TEST(PostScripts, ForeignLettersAreFoundAndRemoved) {
    struct Case {
        const char* post;
        const char* video;
        bool foreign;
        const char* stripped;
    };
    // A letter is foreign when its script doesn't fit the video's text. The emoji and the e with
    // an acute accent stay, but the Vietnamese e counts as foreign to an English video. Taking
    // letters out leaves a double space inside a line, but no spaces at a line's end.
    const Case cases[] = {
        {"Great day \u4F60\u597D at the park", "a great day at the park", true, "Great day  at the park"},
        {"Caf\u00E9 time \U0001F600 #fun", "coffee time", false, "Caf\u00E9 time \U0001F600 #fun"},
        {"Vi\u1EC7t post", "an english video", true, "Vit post"},
        {"\u041F\u0440\u0438\u0432\u0435\u0442 \u0434\u0440\u0443\u0437\u044C\u044F",
         "\u041F\u0440\u0438\u0432\u0435\u0442", false,
         "\u041F\u0440\u0438\u0432\u0435\u0442 \u0434\u0440\u0443\u0437\u044C\u044F"},
        {"\u3053\u3093\u306B\u3061\u306F\u3001\uFF01", "\u4ECA\u65E5\u306F\u3001\u3053\u3093\u306B\u3061\u306F\uFF01",
         false, "\u3053\u3093\u306B\u3061\u306F\u3001\uFF01"},
        {"\u0928\u092E\u0938\u094D\u0924\u0947 \u0986\u09AE\u09BF", "\u0928\u092E\u0938\u094D\u0924\u0947", true,
         "\u0928\u092E\u0938\u094D\u0924\u0947"},
        {"Hi \u4F60  \nnext \u597D\n", "hi", true, "Hi\nnext"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::has_foreign_script(c.post, c.video), c.foreign) << c.post;
        EXPECT_EQ(app::strip_foreign_script(c.post, c.video), c.stripped) << c.post;
    }
}

TEST(PostRequests, ForeignAnswersAreAskedAgainWithNewSeeds) {
    // Each request's seed is the base plus its platform number, here 1000 to 1004, so no two
    // platforms share one.
    const auto requests = app::post_requests_for_writer({0, 1, 2, 3, 4}, 0, "english words", 1000);
    ASSERT_EQ(requests.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(requests[i].request.as_object().find("seed")->as_double(), 1000 + static_cast<double>(i));
    // Seeds are 32 bits wide: 0xFFFFFFFF + 4 wraps round to 3.
    const auto wrapped = app::post_requests_for_writer({4}, 0, "x", 0xFFFFFFFFu);
    EXPECT_EQ(wrapped[0].request.as_object().find("seed")->as_double(), 3);

    // Platforms 2 and 4 have no reply. A missing answer isn't a foreign one, so only 1 and 3 are
    // returned.
    const std::map<std::uint64_t, std::string> replies = {{0, "fine"}, {1, "\u4F60\u597D"}, {3, "\u0416"}};
    const std::vector<std::size_t> foreign = app::foreign_answers(requests, replies, "english words");
    EXPECT_EQ(foreign, (std::vector<std::size_t>{1, 3}));

    struct Run {
        std::uint32_t run;
        double tiktok_seed;
    };
    // Each round adds another 7919, starting with run 0: platform 1 gets 1001 + 7919 = 8920, then
    // 1001 + 15838 = 16839. The text asked stays the same, so the seed is what can bring a
    // different answer.
    for (const Run r : {Run{0, 1000 + 1 + 7919}, Run{1, 1000 + 1 + 2 * 7919}}) {
        const auto again = app::keep_and_reseed(requests, foreign, r.run, 1000);
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(again[0].key, 1u);
        EXPECT_EQ(again[0].request.as_object().find("seed")->as_double(), r.tiktok_seed);
        EXPECT_EQ(again[0].request.as_object().find("user")->as_string(),
                  requests[1].request.as_object().find("user")->as_string());
    }
    // This variant takes no base: the seed is the platform number itself.
    const auto account = app::post_requests_for_ai({2, 4}, 1, "x");
    EXPECT_EQ(account[0].request.as_object().find("seed")->as_double(), 2);
    EXPECT_EQ(account[1].request.as_object().find("seed")->as_double(), 4);
}

TEST(DownloadQuestion, AsksFromOneHundredAndOneMegabytes) {
    app::TestView v = app::TestView(opstest::empty_project());
    EXPECT_FALSE(app::ask_before_download(v, false, "writer", 100, std::nullopt));
    EXPECT_FALSE(writing_of(v).pending_download);
    // With the second argument true the size no longer matters, so even 1066 passes without a
    // question.
    EXPECT_FALSE(app::ask_before_download(v, true, "writer", 1066, std::nullopt));
    EXPECT_TRUE(app::ask_before_download(v, false, "writer", 101, std::size_t{3}));
    ASSERT_TRUE(writing_of(v).pending_download);
    EXPECT_EQ(writing_of(v).pending_download->size_mb, 101u);
    EXPECT_EQ(writing_of(v).pending_download->sites, std::optional<std::size_t>(3));
    // Once confirmed, a size far over the limit no longer asks either.
    writing_of(v).download_confirmed = true;
    EXPECT_FALSE(app::ask_before_download(v, false, "writer", 2382, std::nullopt));
}

TEST(UsedSourceRange, OnlyThePartOfALongSourceThatIsUsed) {
    using namespace opstest;
    struct ClipUse {
        double source_in;
        double duration;
        double speed;
    };
    struct Case {
        double length;
        std::vector<ClipUse> clips;
        std::optional<std::pair<double, double>> range;
    };
    // The used part runs from source_in to source_in + duration * speed, with 5 s added on both
    // sides and held within the file. 30 s at speed 2 from 100 uses 100 to 160, giving 95 to 165.
    // From 2 s the lower edge would be -3, so it is 0; from 1190 the upper edge would be 1215, so
    // it is 1200.
    const Case cases[] = {
        {599.0, {{100.0, 30.0, 2.0}}, std::nullopt},
        {1200.0, {{100.0, 30.0, 2.0}}, std::pair{95.0, 165.0}},
        {1200.0, {{0.0, 10.0, 1.0}, {1150.0, 50.0, 1.0}}, std::nullopt},
        {1200.0, {{2.0, 60.0, 1.0}}, std::pair{0.0, 67.0}},
        {700.0, {}, std::nullopt},
        {1200.0, {{1190.0, 20.0, 1.0}}, std::pair{1185.0, 1200.0}},
        {1200.0, {{std::nan(""), 10.0, 1.0}, {100.0, 30.0, 2.0}}, std::pair{95.0, 165.0}},
    };
    // No range comes back for the 599 s source, for one without clips, or when the clips reach
    // from end to end: 0 to 10 and 1150 to 1200 count as one stretch, gap included. A clip whose
    // start is not a number is passed over, and the other clip still gives its range.
    for (const Case& c : cases) {
        core::Project p = empty_project();
        p.tracks = {track("v1", TrackKind::Video)};
        p.assets.emplace("long", asset("long", AssetKind::Video, c.length, true));
        double at = 0.0;
        int n = 0;
        for (const ClipUse& u : c.clips) {
            core::MediaClip m = opstest::media("c" + std::to_string(n++), "v1", at, u.duration, "long");
            m.source_in = u.source_in;
            m.speed = u.speed;
            put(p, m);
            // Clips are laid end to end by their time on the track; speed changes how much source
            // they use, not this.
            at += u.duration;
        }
        const auto got = app::listen_range(p, "long");
        ASSERT_EQ(got.has_value(), c.range.has_value()) << c.length;
        if (got) {
            EXPECT_DOUBLE_EQ(got->first, c.range->first);
            EXPECT_DOUBLE_EQ(got->second, c.range->second);
        }
    }
}

}  // namespace
}  // namespace post_text_test
