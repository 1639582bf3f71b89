// Templates, library and catalog items, the logo corner, number lists kept in clip extras, the
// assistant's lookup steps and the shared text operations.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/forms/logo_corner.hpp"
#include "core/forms/lookup.hpp"
#include "core/forms/number_lists.hpp"
#include "core/forms/template.hpp"
#include "core/forms/text_ops.hpp"

namespace forms_catalog_test {

using namespace core;

// A text that does not parse records a failure naming the text and yields a default JsonValue, so
// the calling test runs on. EXPECT is needed here because the fatal ASSERT form cannot be used in
// a function that returns a value.
JsonValue json(std::string_view text) {
    auto v = json_from_str(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : JsonValue();
}

// Covers the ways into a template: an already parsed value in object or positional array form, a
// single document text, and a list text. The refusals matter as much as the reads, since one wrong
// field must fail the whole template and not fall back to a default.
TEST(FormsTemplates, ObjectArrayAndTextForms) {
    auto t = Template::from_value(json(R"({"key":"k","name":"N","about":"A","aspect":"9:16","slots":[3,2.5]})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->aspect, FrameFormat::Portrait);
    EXPECT_EQ(t->slots, (std::vector<double>{3.0, 2.5}));
    EXPECT_EQ(t->transition, TransitionKind::None);
    // Keys that are absent leave the optionals unset. Null is not a general substitute for
    // absence, as the failing texts below show for slots, transition and titles.
    EXPECT_FALSE(t->filter || t->motion || t->category);
    EXPECT_TRUE(t->titles.empty());

    // In the array form the position names the field: key, name, about, aspect, slots, transition,
    // filter, titles. The null in seventh place leaves the filter unset, and trailing places may
    // be left out.
    auto custom = Template::from_value(json(R"(["k","N","A","1080x1920",[4],"fade",null,[["Hi",0,1,0.5]]])"));
    ASSERT_TRUE(custom);
    // A shape written in pixels stays Custom even when it has the proportions of a named one:
    // 1080x1920 is 9:16 but does not become Portrait.
    EXPECT_EQ(custom->aspect, FrameFormat::Custom(1080, 1920));
    EXPECT_EQ(custom->transition, TransitionKind::Fade);
    ASSERT_EQ(custom->titles.size(), 1u);
    // A title of four values (text, start, duration, y) takes the default style.
    EXPECT_EQ(custom->titles[0].style, TextStyle{});

    // In order: slots missing, slots null, a slash in place of the colon, a side of 1 pixel, null
    // for transition, null for titles, a number given as text, an array that stops before slots,
    // and an array of eleven values, one more than a template takes.
    const std::string_view failing[] = {
        R"({"key":"k","name":"N","about":"A","aspect":"9:16"})",
        R"({"key":"k","name":"N","about":"A","aspect":"9:16","slots":null})",
        R"({"key":"k","name":"N","about":"A","aspect":"9/16","slots":[]})",
        R"({"key":"k","name":"N","about":"A","aspect":"1x1920","slots":[]})",
        R"({"key":"k","name":"N","about":"A","aspect":"9:16","slots":[],"transition":null})",
        R"({"key":"k","name":"N","about":"A","aspect":"9:16","slots":[],"titles":null})",
        R"({"key":"k","name":"N","about":"A","aspect":"9:16","slots":["3"]})",
        R"(["k","N","A","16:9"])",
        R"(["k","N","A","16:9",[4],"none",null,[],null,null,1])",
    };
    for (std::string_view text : failing) EXPECT_FALSE(Template::from_value(json(text))) << text;
    auto shape = Template::from_value(json(R"({"key":"k","name":"N","about":"A","aspect":"wide","slots":[]})"));
    // The value reader's message is exactly this text, ending with the refused shape; the text
    // reader's version is only compared by its beginning in the documents tests.
    EXPECT_EQ(shape.error(), "unknown frame shape wide");
    auto missing = Template::from_value(json(R"({"aspect":"9:16","about":"A"})"));
    EXPECT_NE(missing.error().find("`key`"), std::string::npos);

    // The two forms may be mixed in one list: the first entry is an object, the second an array
    // whose sixth value is the transition.
    const std::string_view list = R"([{"key":"a","name":"A","about":"","aspect":"1:1","slots":[1],"filter":"bw"},
                                      ["b","B","","4:5",[1,2],"lightleak"]])";
    auto templates = Template::list_from_json(list);
    ASSERT_TRUE(templates);
    EXPECT_EQ((*templates)[1].transition, TransitionKind::LightLeak);
    // Reading from text is stricter than reading one value out of it: anything after the template
    // fails the call, here the stray x. The next line shows that a repeated key fails too, even
    // when both values are the same.
    EXPECT_FALSE(Template::from_json(R"(["b","B","","4:5",[1]] x)"));
    EXPECT_FALSE(Template::from_json(R"({"key":"k","key":"k","name":"N","about":"A","aspect":"9:16","slots":[]})"));
}

TEST(FormsTemplates, LibraryAndCatalogItems) {
    // Only title and file are required. The two texts that follow them default to empty and the
    // seconds to 0.
    EXPECT_EQ(LibraryItem::from_value(json(R"({"title":"T","file":"f.mp3"})")), (LibraryItem{"T", "f.mp3", "", "", 0}));
    EXPECT_EQ(LibraryItem::from_value(json(R"(["T","f","calm","g",31])"))->seconds, 31.0);
    // In order: no title, seconds given as text, an array without the file, an array with a sixth
    // value, and null where a text is expected.
    for (std::string_view text : {R"({"file":"f"})", R"({"title":"T","file":"f","seconds":"3"})", R"(["T"])",
                                  R"(["T","f","","",0,1])", R"({"title":"T","file":"f","mood":null})"})
        EXPECT_FALSE(LibraryItem::from_value(json(text))) << text;
    // One bad entry fails the whole list; it is not skipped, so a caller never gets a list that is
    // silently shorter than its document.
    EXPECT_FALSE(LibraryItem::list_from_json(R"([{"title":"a","file":"1"},{"title":"b"},{"title":"c","file":"3"}])"));
    EXPECT_EQ(LibraryItem::list_from_json("[]")->size(), 0u);

    auto item = CatalogItem::from_json(R"({"id":"i","kind":"music","name":"N"})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, CatalogKind::Music);
    EXPECT_TRUE(item->about.empty() && item->data.is_null() && item->files.empty() && item->sha256.empty());
    // An enum value may also be written as an object with the name as its only key and null as its
    // value.
    EXPECT_EQ(CatalogItem::from_json(R"({"id":"i","kind":{"music":null},"name":"N"})")->kind, CatalogKind::Music);
    // Names are matched with their case, so "Music" is unknown, and the error lists the accepted
    // names for whoever wrote the document.
    auto bad_kind = CatalogItem::from_json(R"({"id":"i","kind":"Music","name":"N"})");
    ASSERT_FALSE(bad_kind);
    EXPECT_NE(bad_kind.error().find("`template`, `captionStyle`, `stickers`, `music`"), std::string::npos);
    // The fifth place holds the item's data, which is kept as plain JSON whatever the kind. That
    // is why the template inside it is read in a second step below, where its own rules apply.
    auto with_data = CatalogItem::list_from_json(
        R"([["t","template","T","about",{"key":"k","name":"N","about":"A","aspect":"9:16","slots":[1]},["a.json"],"CC0",["ab"]]])");
    ASSERT_TRUE(with_data);
    EXPECT_TRUE(Template::from_value((*with_data)[0].data));
    EXPECT_FALSE(CatalogItem::from_json(R"({"id":"i","kind":"music","name":"N","files":[1]})"));
}

TEST(FormsTemplates, LogoCornerSpellings) {
    // Each corner has a hyphenated and a camel-case spelling, and both work as a plain string or
    // as the single key of an object with a null value. Spaces around the value and the colon are
    // allowed.
    for (auto [text, corner] : {std::pair{"\"topLeft\"", LogoCorner::TopLeft},
                                {"\"top-left\"", LogoCorner::TopLeft},
                                {" {\"bottomRight\" : null} ", LogoCorner::BottomRight},
                                {"\"bottom-left\"", LogoCorner::BottomLeft}}) {
        JsonReader r(text);
        EXPECT_EQ(logo_corner_from_json(r), corner) << text;
    }
    // No spelling is guessed at: other capitals and underscores fail, and the object form needs
    // exactly one key with null beside it.
    for (std::string_view text :
         {"\"Top-Left\"", "\"top_left\"", "{\"topLeft\":1}", "{\"topLeft\":null,\"x\":null}", "", "3"}) {
        JsonReader r(text);
        EXPECT_FALSE(logo_corner_from_json(r)) << text;
    }
    auto err = logo_corner_parse("top left");
    EXPECT_NE(err.error().find("`top-left`, `topLeft`, `top-right`, `topRight`, `bottom-left`, `bottomLeft`, "
                               "`bottom-right`, `bottomRight`"),
              std::string::npos)
        << err.error();
    // Either spelling is read but only the hyphenated one is written, so "topRight" comes back as
    // "top-right". The field writer adds the key itself and therefore needs an object that is
    // already open.
    JsonWriter w(JsonStyle::compact);
    w.begin_object();
    json_text_field_logo_corner(w, *logo_corner_parse("topRight"));
    w.end_object();
    EXPECT_EQ(w.text(), R"({"logoCorner":"top-right"})");
}

TEST(FormsNumberLists, FaceMomentsAndNoiseProfile) {
    MediaClip media;
    media.extra.set("faceMoments", json("[[1.5,0.4],[2,0.6]]"));
    const Clip clip(media);
    EXPECT_EQ(clip_face_moments(clip), (std::vector<std::array<double, 2>>{{1.5, 0.4}, {2.0, 0.6}}));
    // One entry that is not a pair of numbers empties the whole result. The good pair in the first
    // text is dropped along with the short one, and a value that is no list at all also reads as
    // no moments.
    for (std::string_view bad : {"[[1.5,0.4],[2]]", "[[1,2,3]]", "[[1,2],3]", "null", "{}"}) {
        media.extra.set("faceMoments", json(bad));
        EXPECT_TRUE(clip_face_moments(Clip(media)).empty()) << bad;
    }

    media.extra.set("denoise", json(R"({"engine":"x","amount":1,"bands":[0.1,0.2]})"));
    auto profile = clip_noise_profile(media.extra);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->amount, 1.0);
    // Bands are stored as floats, so the comparison must use 0.1f; the double 0.1 is a different
    // number.
    EXPECT_EQ(profile->bands, (std::vector<float>{0.1f, 0.2f}));
    // Both fields must be there and of the right type. The engine is not required: the record
    // after this loop has none and is still read.
    for (std::string_view bad : {R"({"bands":[0.1]})", R"({"bands":[0.1],"amount":"1"})",
                                 R"({"bands":["a"],"amount":1})", R"({"bands":null,"amount":1})", "[]"}) {
        media.extra.set("denoise", json(bad));
        EXPECT_FALSE(clip_noise_profile(media.extra)) << bad;
    }
    // An empty band list is a valid profile, which is different from having no profile.
    media.extra.set("denoise", json(R"({"bands":[],"amount":0.5})"));
    EXPECT_TRUE(clip_noise_profile(media.extra)->bands.empty());
}

TEST(FormsLookup, ClipsAndNames) {
    ClipMap clips;
    MediaClip a;
    a.id = "a";
    a.start = 2.0;
    a.duration = 3.0;
    clips.emplace("a", Clip(a));
    // The first id has no clip in the map. Lookups step over such ids, otherwise the clip "a"
    // behind it would not be found.
    const std::vector<std::string> ids{"missing", "a"};
    // The clip runs from 2.0 to 5.0 and both ends are excluded: 2.5 and 4.99 are inside, while
    // exactly 2.0 and exactly 5.0 are not. NaN compares false with everything and so covers
    // nothing.
    for (double t : {2.5, 4.99}) EXPECT_TRUE(clip_covering_time(ids, clips, t)) << t;
    for (double t : {2.0, 5.0, 6.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(clip_covering_time(ids, clips, t)) << t;
    EXPECT_FALSE(clip_covering_time(std::vector<std::string>{"missing"}, clips, 3.0));

    EXPECT_FALSE(clip_with_mask(ids, clips));
    // An inverted mask does not count as a match; the same record without invert does.
    clips.at("a").extra().set("mask", json(R"({"shape":"person","effect":"blur","invert":true})"));
    EXPECT_FALSE(clip_with_mask(ids, clips));
    clips.at("a").extra().set("mask", json(R"({"shape":"person","effect":"blur"})"));
    EXPECT_TRUE(clip_with_mask(ids, clips));
    TextClip title;
    title.extra.set("mask", json("{}"));
    clips.emplace("t", Clip(title));
    EXPECT_FALSE(clip_with_mask(std::vector<std::string>{"t"}, clips));

    struct Row {
        std::string name;
    };
    const std::vector<Row> rows{{"Bold"}, {"Karaoke pink"}};
    auto name_of = [](const Row& r) -> const std::string& { return r.name; };
    // The search ignores case on one side only. The row's name is lowered but the wanted text is
    // taken as it is, so the caller must pass it in lower case: "Karaoke pink" finds nothing
    // although a row has exactly that name. The result points into the caller's rows and lives no
    // longer than they do.
    EXPECT_EQ(find_by_name_ci(std::span<const Row>(rows), "karaoke pink", name_of), &rows[1]);
    EXPECT_EQ(find_by_name_ci(std::span<const Row>(rows), "Karaoke pink", name_of), nullptr);
    EXPECT_TRUE(find_by_name(std::span<const Row>(rows), "Bold", name_of));
    EXPECT_FALSE(find_by_name(std::span<const Row>(rows), "bold", name_of));

    EXPECT_EQ(clip_effect_kind_find_by_name("rgb-split"), ClipEffectKind::RgbSplit);
    EXPECT_FALSE(clip_effect_kind_find_by_name("RGB-split"));
    EXPECT_EQ(motion_in_preset_find_by_name("none"), 0u);
    // The result is the preset's position in its table, so inserting or reordering presets changes
    // these numbers.
    EXPECT_EQ(motion_in_preset_find_by_name("float"), 16u);
    EXPECT_FALSE(motion_in_preset_find_by_name(""));
    EXPECT_EQ(diagram_kind_find_by_name("one-to-four"), DiagramKind::OneToFour);
    EXPECT_FALSE(diagram_kind_find_by_name("oneToFour"));
}

TEST(FormsTextOps, UnicodeInput) {
    struct Row {
        std::string got;
        std::string expected;
    };
    // A number starts at an ASCII digit and runs on through digits and dots, so ".5" gives "5" and
    // "12..3x" gives "12..3"; the result need not be a number that parses. Leading digits must be
    // the very first characters, without a space before them. take_chars counts code points and
    // not bytes, so the two-byte é and the four-byte emoji each count as one.
    // keep_alnum_apostrophe keeps the straight apostrophe and drops the curly one, and it keeps
    // letters and numerals beyond ASCII.
    const Row rows[] = {
        {first_number_text("score: 8.5/10"), "8.5"},
        {first_number_text("version 2.10.4 (beta)"), "2.10.4"},
        {first_number_text(".5"), "5"},
        {first_number_text("12..3x"), "12..3"},
        {first_number_text("no number"), ""},
        {first_number_text("é٣ 7"), "7"},
        {take_leading_digits("12. Intro"), "12"},
        {take_leading_digits(" 12"), ""},
        {take_leading_digits("١٢"), ""},
        {take_chars("héllo", 2), "hé"},
        {take_chars("héllo", 0), ""},
        {take_chars("héllo", 80), "héllo"},
        {take_chars("😀a", 1), "😀"},
        {keep_alnum_apostrophe("don't!"), "don't"},
        {keep_alnum_apostrophe("don’t"), "dont"},
        {keep_alnum_apostrophe("café-2"), "café2"},
        {keep_alnum_apostrophe("ⅻ ²"), "ⅻ²"},
        {reversed_chars_to_string(std::u32string_view(U"dcb€")), "€bcd"},
        {reversed_chars_to_string({}), ""},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected);

    std::vector<std::string> pieces;
    // Wraps each piece in brackets, so the joined result shows where the text was split, and
    // records the piece to show what the callback was given.
    auto record = [&](std::string_view line) {
        pieces.emplace_back(line);
        return "[" + std::string(line) + "]";
    };
    // A piece includes the newline that ends it. Text that ends in a newline gives no extra empty
    // piece after it, so "\n\n" is two pieces and not three.
    EXPECT_EQ(scrub_split_pieces("a\nb", record), "[a\n][b]");
    EXPECT_EQ(pieces, (std::vector<std::string>{"a\n", "b"}));
    pieces.clear();
    EXPECT_EQ(scrub_split_pieces("\n\n", record), "[\n][\n]");
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_EQ(scrub_split_pieces("a\n", record), "[a\n]");
    pieces.clear();
    EXPECT_EQ(scrub_split_pieces("", record), "");
    EXPECT_TRUE(pieces.empty());
}

}  // namespace forms_catalog_test
