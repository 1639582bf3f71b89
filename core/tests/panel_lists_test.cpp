// The browsers' catalogue and the panels' small lists: orders, searches, ids and keys from the tables
// people see; templates, catalog items on disk, media order; main-track clips under a time, missing
// brand files and question keywords.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/browse_lists.hpp"
#include "core/panel_lists.hpp"
#include "core/tests/ops_support.hpp"

namespace panel_lists_test {
namespace {

namespace fs = std::filesystem;
using namespace opstest;

// Builds owned strings, so that a whole browser order can be compared with a list of literals in
// one check.
std::vector<std::string> names(const std::vector<BrowseItem>& items) {
    std::vector<std::string> out;
    for (const BrowseItem i : items) out.emplace_back(browse_item_name(i));
    return out;
}

TEST(BrowseLists, OrdersOfBothBrowsers) {
    // True asks for the transitions, false for the effects. Counts, first and last names are fixed
    // here, so adding or moving a tile means changing these numbers too.
    const auto transitions = browse_items(true);
    ASSERT_EQ(transitions.size(), 37u);
    EXPECT_EQ(browse_item_name(transitions.front()), "Fade");
    EXPECT_EQ(browse_item_name(transitions.back()), "Spyglass");
    const auto effects = names(browse_items(false));
    // Must be fatal: the range of the first 25 names below would run past the end of a shorter
    // list.
    ASSERT_EQ(effects.size(), 38u);
    const std::vector<std::string> lead{"Glitch",        "VHS",       "Shake",     "Light leak",   "Old film",
                                        "RGB split",     "Zoom blur", "Sparkle",   "Film burn",    "Old TV",
                                        "Colour fringe", "Ghost",     "Heartbeat", "Blur pulse",   "B&W flash",
                                        "Strobe",        "Rain",      "Snow",      "Neon edges",   "Duotone",
                                        "Posterize",     "Pixelate",  "Mirror",    "Four mirrors", "Lightning"};
    EXPECT_EQ(std::vector<std::string>(effects.begin(), effects.begin() + 25), lead);
    EXPECT_EQ(effects.back(), "Vertigo zoom");
}

TEST(BrowseLists, SearchAndCategoryFilters) {
    struct Case {
        bool transitions;
        std::string query;
        std::optional<std::string_view> category;
        std::vector<std::string> want;
    };
    // Case is ignored, and more than the name is searched: "SPIN" also finds "Clock wipe". Results
    // are not ranked by closeness, since "Slide over" comes last for its own name. A query of
    // spaces counts as no query, so the category then decides; with neither query nor category the
    // whole list comes back.
    const std::vector<Case> cases{
        {true, "SPIN", std::nullopt, {"Spin", "Spin blur", "Clock wipe"}},
        {true, "slide over", std::nullopt, {"Wipe", "Cover", "Slide over"}},
        {true, "   ", "Fun", {"Pixelate", "Heartbeat", "TV off", "Heart", "Star", "Offset"}},
        {true, "", "Fun", {"Pixelate", "Heartbeat", "TV off", "Heart", "Star", "Offset"}},
        {true, "glitch", "Fun", {"Glitch"}},  // a search ignores the category
        {false, "smoke", std::nullopt, {"Smoke & fog"}},
        {false, "zzz", std::nullopt, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(filter_browse_items(browse_items(c.transitions), c.query, c.category)), c.want) << c.query;
    // Words match inside longer words.
    const auto ip = names(filter_browse_items(browse_items(true), "ip", std::nullopt));
    // Only the presence of "Whip" is checked, because two letters may match other tiles as well.
    EXPECT_NE(std::find(ip.begin(), ip.end(), "Whip"), ip.end());
    EXPECT_EQ(filter_browse_items(browse_items(false), "", std::nullopt).size(), 38u);
}

TEST(BrowseLists, TileIdsAndPreviewKeys) {
    // An item is a group number, 0 for transitions and 1 for effects, followed by the kind as a
    // byte. Kind numbers may repeat between the groups, so the first field has to be right.
    const auto tr = [](TransitionKind k) { return BrowseItem{0, static_cast<std::uint8_t>(k)}; };
    const auto fx = [](ClipEffectKind k) { return BrowseItem{1, static_cast<std::uint8_t>(k)}; };
    // Ids are a group prefix and the hyphenated lower-case name, so "TV off" becomes
    // "transition-tv-off".
    EXPECT_EQ(browse_item_id(tr(TransitionKind::TvOff)), "transition-tv-off");
    EXPECT_EQ(browse_item_id(tr(TransitionKind::CrossZoom)), "transition-cross-zoom");
    EXPECT_EQ(browse_item_id(fx(ClipEffectKind::Smoke)), "effect-smoke");
    EXPECT_EQ(browse_item_id(fx(ClipEffectKind::RgbSplit)), "effect-rgb-split");
    // A transition's preview key is its shown name and a direction, and the direction used when
    // none is given differs by kind: right for Blinds, up for Roll, left for Offset. Effects have
    // no direction and use "fx-" with the hyphenated name.
    EXPECT_EQ(browse_preview_key(tr(TransitionKind::Blinds)), "Blinds-right");
    EXPECT_EQ(browse_preview_key(tr(TransitionKind::Roll)), "Roll-up");
    EXPECT_EQ(browse_preview_key(tr(TransitionKind::Offset)), "Offset-left");
    EXPECT_EQ(browse_preview_key(fx(ClipEffectKind::OldTv)), "fx-old-tv");
    // With a direction given, the name still keeps its capital and its space, unlike in the tile
    // id.
    EXPECT_EQ(transition_preview_key(TransitionKind::FilmRoll, TransitionDirection::Up), "Film roll-up");
    const BrowseTexts t = browse_item_texts(tr(TransitionKind::Iris));
    EXPECT_EQ(t.category, "Cinema");
    EXPECT_EQ(t.search_words, "circle close silent movie");
}

TEST(LibraryLists, TemplateCategoriesAndMediaOrder) {
    std::vector<Template> ts(3);
    ts[0].key = "a";
    ts[0].category = "Fun";
    ts[1].key = "b";
    ts[2].key = "c";
    ts[2].category = "Fun";
    const auto keys = [](const std::vector<Template>& v) {
        std::string s;
        for (const Template& t : v) s += t.key;
        return s;
    };
    // Template "b" has no category set and is listed under "Classics". The filter keeps the order
    // of the input, and no category at all means no filter.
    EXPECT_EQ(keys(templates_in_category(ts, "Classics")), "b");
    EXPECT_EQ(keys(templates_in_category(ts, "Fun")), "ac");
    EXPECT_EQ(keys(templates_in_category(ts, std::nullopt)), "abc");

    const auto with_order = [](std::string id, std::string name, std::optional<JsonValue> order) {
        Asset a = asset(std::move(id), AssetKind::Video, 1.0, true, std::move(name));
        // The order is a loose JSON value in the asset's extra fields, so it can be of any number
        // type or be absent. The list below tries each of these.
        if (order) a.extra.set("importOrder", *order);
        return a;
    };
    // Only whole numbers that are not negative count as an order: "a" with 1 and "b" with 2 come
    // first. The values 1.5 and -1 are treated like a missing one, and those three assets follow
    // by name in byte order, where "Zed" precedes "apple" because capitals have lower codes.
    std::vector<Asset> list{with_order("1", "b", JsonValue(std::uint64_t{2})),
                            with_order("2", "a", JsonValue(std::uint64_t{1})), with_order("3", "c", std::nullopt),
                            with_order("4", "apple", JsonValue(1.5)),
                            with_order("5", "Zed", JsonValue(std::int64_t{-1}))};
    std::ranges::stable_sort(list, compare_assets_for_list);
    std::string order;
    for (const Asset& a : list) order += a.name + ",";
    EXPECT_EQ(order, "a,b,Zed,apple,c,");
}

TEST(LibraryLists, CatalogItemsInstalledByTheirFileOnly) {
    // The process id in the folder name keeps test runs at the same time from sharing, and
    // removing, each other's files.
    const fs::path root = fs::temp_directory_path() / ("korvane-catalog-" + std::to_string(::getpid()));
    fs::create_directories(root / "templates");
    fs::create_directories(root / "stickers" / "cats");
    // The text is not JSON on purpose: only the presence of the file decides, its content is not
    // read. The stream is a temporary, so the file is closed by the end of this statement.
    std::ofstream(root / "templates" / "t1.json") << "not even json";
    // The kind is left at its default, which is looked up as templates/<id>.json. Sticker packs
    // are looked up as stickers/<id>/pack.json.
    CatalogItem tmpl;
    tmpl.id = "t1";
    CatalogItem stickers;
    stickers.id = "cats";
    stickers.kind = CatalogKind::Stickers;
    EXPECT_TRUE(catalog_item_installed(tmpl, root));
    // Without a catalogue folder nothing counts as installed, even an item whose file exists.
    EXPECT_FALSE(catalog_item_installed(tmpl, std::nullopt));
    EXPECT_FALSE(catalog_item_installed(stickers, root));  // the folder without pack.json
    std::ofstream(root / "stickers" / "cats" / "pack.json") << "{}";
    EXPECT_TRUE(catalog_item_installed(stickers, root));
    // The checks above do not end the test when they fail, so this clean-up is still reached.
    fs::remove_all(root);
}

TEST(LibraryLists, CatalogIdsMustBePlainNames) {
    // The id becomes part of a path on disk, as in the test above, so separators and the dot names
    // must be refused when the item is read.
    for (const std::string id : {"", "../x", "a/b", "a\\b", "..", "."}) {
        // The backslash has to be doubled inside the JSON text. A single one would make \b, the
        // escape for a backspace, and the id under test would no longer hold a backslash.
        const std::string doc =
            R"({"id":")" + std::string(id == "a\\b" ? "a\\\\b" : id) + R"(","kind":"template","name":"n"})";
        EXPECT_FALSE(CatalogItem::from_json(doc)) << id;
    }
    // The same document with a plain id is accepted, which shows that the refusals above come from
    // the id and not from the other fields.
    EXPECT_TRUE(CatalogItem::from_json(R"({"id":"summer-pack","kind":"template","name":"n"})"));
}

TEST(PanelLookups, MainTrackClipsUnderATime) {
    Project p = empty_project();
    p.tracks = {track("top", TrackKind::Video), track("main", TrackKind::Video, true), track("a", TrackKind::Audio),
                track("t", TrackKind::Text)};
    put(p, media("A", "main", 0.0, 2.0));
    // The clips are put in an order that is neither sorted by id nor by start, so the expected
    // "B2", "a9", "b7" can only come from sorting the ids.
    put(p, media("b7", "main", 2.0, 3.0));
    put(p, media("a9", "main", 1.5, 3.0));
    put(p, media("B2", "main", 1.8, 3.0));
    // A clip of no length covers no time, not even its own start, so 6.0 finds nothing.
    put(p, media("zero", "main", 6.0, 0.0));
    // This clip and the next cover the tested times on other tracks and must not appear in the
    // results.
    put(p, media("over", "top", 0.0, 10.0));
    put(p, media("snd", "a", 0.0, 10.0));
    const auto at = [&](double t) { return main_track_clip_ids_at(p, t); };
    // The start of a clip counts and its end does not: "A" runs from 0 to 2 and is out at 2.0,
    // while "b7" begins there and is in.
    EXPECT_EQ(at(2.0), (std::vector<std::string>{"B2", "a9", "b7"}));  // locked, byte order
    EXPECT_EQ(at(0.0), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(at(6.0).empty());
    // Every ordered comparison with NaN is false, so no clip can contain it.
    EXPECT_TRUE(at(std::nan("")).empty());
    Project no_video = empty_project();
    no_video.tracks = {track("a", TrackKind::Audio)};
    put(no_video, media("s", "a", 0.0, 5.0));
    // Without a video track there is no main track, and the audio clip is not used in its place.
    EXPECT_TRUE(main_track_clip_ids_at(no_video, 1.0).empty());
}

TEST(PanelLookups, MissingBrandFiles) {
    const fs::path here = fs::temp_directory_path();
    BrandKit kit;
    // A path that is not set is not a missing file.
    EXPECT_TRUE(missing_brand_file_names(kit).empty());
    // Backslashes separate folders on every platform here, because a kit may hold paths written on
    // another system. The names come out in the order logo, intro, outro.
    kit.logo = "C:\\kit\\logo.png";
    kit.intro = here.string();  // an existing folder counts as found
    kit.outro = "D:\\clips\\end.mp4";
    EXPECT_EQ(missing_brand_file_names(kit), (std::vector<std::string>{"logo.png", "end.mp4"}));
    // A trailing slash is ignored, so the last folder's name is used. This "intro" comes from the
    // logo path; the kit's own intro still points at a folder that exists.
    kit.logo = "/nowhere/kit/intro/";
    // A path ending in ".." has no name to show, but its entry stays in the list as an empty text,
    // so the file still counts as missing.
    kit.outro = "/nowhere/up/..";
    EXPECT_EQ(missing_brand_file_names(kit), (std::vector<std::string>{"intro", ""}));
    kit.logo = "/nowhere/same.png";
    kit.outro = "C:/other/same.png";
    // Equal names are both reported, one for each missing file.
    EXPECT_EQ(missing_brand_file_names(kit), (std::vector<std::string>{"same.png", "same.png"}));
}

TEST(PanelLookups, QuestionKeywords) {
    struct Case {
        std::string text;
        std::vector<std::string> want;
    };
    // Words under three characters are dropped before the plural is cut, and then every trailing s
    // goes: "sss" passes the length test and ends up empty, "ss" does not pass, "class" becomes
    // "cla". An apostrophe, hyphen or underscore splits a word. Case is left alone, so "How"
    // misses the lower-case list of words to ignore. Repeats are kept.
    const std::vector<Case> cases{
        {"how do i add captions?", {"caption"}},
        {"where is the export button", {"export", "button"}},
        {"speed ramps", {"speed", "ramp"}},
        {"slow-motion", {"slow", "motion"}},
        {"don't", {"don"}},
        {"uses", {"use"}},
        {"works work", {}},
        {"sss", {""}},
        {"ss", {}},
        {"text text", {"text", "text"}},
        {"class 60fps 4k hi", {"cla", "60fp"}},
        {"How", {"How"}},
        {"कैसे जोड़ें", {"कैसे", "जोड़ें"}},  // vowel signs and the nukta stay in the word
        {"kaise kahan captions_here", {"caption", "here"}},
    };
    for (const Case& c : cases) EXPECT_EQ(question_keywords(c.text), c.want) << c.text;
}

TEST(PanelLookups, WhereQuestionsAnsweredFromTheGuide) {
    // Each entry holds a title, a place and an explanation, and the answer joins them as "title:
    // find it in place. explanation".
    const std::vector<GuideEntry> guide{
        {"Stickers", "the Stickers panel", "Fun pictures on top."},
        {"Remove pauses", "Words and captions", "Cuts the silent pauses."},
        {"Pause", "the transport", "Stops playing."},
        {"Voice-over", "the Voiceover button", "It records from your microphone."},
    };
    // Both "Remove pauses" and "Pause" share the stem "pause", but the first also has "remove", so
    // it wins.
    EXPECT_EQ(answer_where_question("how do I remove pauses", guide),
              "Remove pauses: find it in Words and captions. Cuts the silent pauses.");
    // Capitals in the question do not matter here, although question_keywords itself keeps them.
    EXPECT_EQ(answer_where_question("Where are the STICKERS?", guide),
              "Stickers: find it in the Stickers panel. Fun pictures on top.");
    // The first question does not ask where or how. The second does, but no entry has its keyword.
    // Both give no answer.
    EXPECT_FALSE(answer_where_question("what is this", guide));
    EXPECT_FALSE(answer_where_question("where is the rocket", guide));
    // A keyword is a word's stem, never a piece inside another word ("crop", "phone" in "microphone").
    EXPECT_FALSE(answer_where_question("how do i crop", guide));
    EXPECT_FALSE(answer_where_question("where do i plug in my phone", guide));
    // Neither "record" nor "microphone" is in the title or the place of this entry, so the
    // explanation must be searched too.
    EXPECT_EQ(answer_where_question("how do i record with my microphone", guide),
              "Voice-over: find it in the Voiceover button. It records from your microphone.");
}

}  // namespace
}  // namespace panel_lists_test
