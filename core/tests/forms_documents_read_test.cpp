// Records read straight from document text: text styles, line and graphic shapes, titles, templates
// (files and the built-in document), the name-tagged enums, and where each error points.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/builtin_templates.hpp"
#include "core/forms/doc_reader.hpp"
#include "core/forms/graphic.hpp"
#include "core/forms/logo_corner.hpp"
#include "core/forms/template.hpp"
#include "core/forms/template_build.hpp"
#include "core/forms/text_style.hpp"
#include "core/forms/transition.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/project.hpp"

namespace forms_documents_read_test {

using namespace core;

// Reads one value of a whole text with `read`, as the document readers do.
template <class F>
auto whole(std::string_view text, F&& read) {
    // The result passes straight through, so callers can test it for success and then ask it for
    // the error text.
    return doc_read_whole(text, std::forward<F>(read));
}
auto style_of(std::string_view text) {
    return whole(text, [](JsonReader& r) { return TextStyle::from_json(r); });
}
auto line_of(std::string_view text) {
    return whole(text, [](JsonReader& r) { return LineShape::from_json(r); });
}
auto graphic_of(std::string_view text) {
    return whole(text, [](JsonReader& r) { return Graphic::from_json(r); });
}
// Errors are compared by a part only, because the full message also carries the position and often
// the list of accepted names.
bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// A style has a default for every field, so both empty forms are valid. Whatever is present must
// be right, and each failure has to name its cause and its position.
TEST(FormsDocumentsRead, TextStyleFormsDefaultsAndErrors) {
    EXPECT_EQ(style_of("{}"), TextStyle{});
    EXPECT_EQ(style_of(" [ ] "), TextStyle{});
    auto two = style_of(R"(["Bold", 0.08])");
    ASSERT_TRUE(two);
    TextStyle expect;
    expect.font = "Bold";
    expect.size = 0.08f;
    EXPECT_EQ(*two, expect);

    // Mixes the accepted spellings in one object: a whole number for a float, an exponent, null
    // for the optional fields, and an enum written both as a name and as an object with a null
    // value.
    auto styled = style_of(R"({"outline": false, "size": 1, "Font": "x", "background": null,
        "animIn": {"fade": null}, "motion": "drift", "shape": "pill", "line": null,
        "graphic": {}, "letterSpacing": -2e-1})");
    ASSERT_TRUE(styled) << styled.error();
    EXPECT_FALSE(styled->outline);
    EXPECT_EQ(styled->size, 1.0f);
    EXPECT_EQ(styled->font, "inter-black");  // "Font" is another key
    EXPECT_EQ(styled->anim_in, Anim::Fade);
    EXPECT_EQ(styled->motion, Loop::Drift);
    EXPECT_EQ(styled->shape, StyleShape::Pill);
    // An empty object is not the same as null: it gives the style a graphic with all defaults,
    // where null would leave it without one.
    EXPECT_EQ(styled->graphic, Graphic{});
    EXPECT_EQ(styled->letter_spacing, -0.2f);

    // Failing texts, each with a part its error must name.
    struct Bad {
        std::string_view text;
        std::string_view names;
    };
    // A repeated key is an error even when its first value was null. The value of an unknown key
    // is skipped but must still be valid JSON, as the "zzz" case shows. An array with too many
    // values is reported as trailing characters, not as a wrong length.
    const Bad bad[] = {
        {R"({"size": "0.05"})", "invalid type"},
        {R"({"background": null, "background": "#000"})", "duplicate field `background`"},
        {R"({"animIn": "Fade"})", "unknown variant `Fade`"},
        {R"({"animIn": {"fade": 1}})", "unit variant"},
        {R"({"line": {"dx": 0.1}})", "missing field `dy`"},
        {R"({"zzz": [1, }})", "expected value"},
        {"null", "struct TextStyle"},
        {R"(["f",0.05,"#fff",null,true,false,false,"none","none",null,null,"none","none",null,"rounded",0,null,false,null,0,1])",
         "trailing characters"},
        {R"({"font": "a",})", "trailing comma"},
        {"", "EOF"},
    };
    for (const Bad& b : bad) {
        auto r = style_of(b.text);
        ASSERT_FALSE(r) << b.text;
        EXPECT_TRUE(contains(r.error(), b.names)) << b.text << " -> " << r.error();
        // The position has to be there for every kind of failure, including an empty text.
        EXPECT_TRUE(contains(r.error(), " at line ")) << r.error();
    }
}

TEST(FormsDocumentsRead, ErrorsPointAtLineAndColumn) {
    // Lines and columns count from 1. On the third line two spaces, the quoted key, the colon and
    // a space take up ten columns, so column 11 is the t of true: the error points at the value
    // and not at its key.
    auto r = style_of("{\n  \"font\": \"a\",\n  \"size\": true\n}");
    ASSERT_FALSE(r);
    EXPECT_TRUE(contains(r.error(), "at line 3 column 11")) << r.error();
    // A repeated key is reported at its second occurrence; column 2 is the opening quote after the
    // one leading space.
    auto dup = style_of("{\"shadow\": true,\n \"shadow\": false}");
    ASSERT_FALSE(dup);
    EXPECT_TRUE(contains(dup.error(), "line 2 column 2")) << dup.error();
}

TEST(FormsDocumentsRead, LineShapeNeedsEveryKeyGraphicNone) {
    // Keys may come in any order and the unknown "x" is skipped together with its list.
    auto line = line_of(R"({"head": true, "x": [1], "bend": 0.5, "dashed": false, "dy": 1, "dx": -1})");
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(*line, (LineShape{-1.0f, 1.0f, 0.5f, false, true}));
    // The array order is dx, dy, bend, dashed, head, the same as in the struct's braces.
    EXPECT_EQ(line_of("[0.1, 0.2, 0.3, true, false]"), (LineShape{0.1f, 0.2f, 0.3f, true, false}));

    struct Bad {
        std::string_view text;
        std::string_view names;
    };
    // Nothing in a line shape has a default, so every absent key is an error. Too few array values
    // give a length error that states how many were expected, while too many give trailing
    // characters.
    const Bad bad[] = {
        {R"({"dx": 0, "dy": 0, "bend": 0, "dashed": true})", "missing field `head`"},
        {R"({"dy": 0, "bend": 0, "dashed": true})", "missing field `dx`"},
        {"[0, 0, 0, true]", "invalid length 4, expected struct LineShape with 5 elements"},
        {"[0, 0, 0, true, true, 1]", "trailing characters"},
        {R"({"dx": "0.5", "dy": 0, "bend": 0, "dashed": true, "head": true})", "invalid type"},
        {"3", "struct LineShape"},
    };
    for (const Bad& b : bad) {
        auto r = line_of(b.text);
        ASSERT_FALSE(r) << b.text;
        EXPECT_TRUE(contains(r.error(), b.names)) << b.text << " -> " << r.error();
    }

    const Graphic defaults{};
    EXPECT_EQ(defaults.kind, GKind::Rect);
    EXPECT_EQ(defaults.fill, std::optional<std::string>("#E8852B"));
    EXPECT_EQ(graphic_of("{}"), defaults);
    EXPECT_EQ(graphic_of("[]"), defaults);
    // Null and absence differ for the fill: leaving the key out keeps the default colour, and null
    // removes the fill.
    auto no_fill = graphic_of(R"({"fill": null, "w": 1})");
    ASSERT_TRUE(no_fill);
    EXPECT_FALSE(no_fill->fill);
    EXPECT_EQ(no_fill->w, 1.0f);
    // Three values fill kind, w and h; dx and what follows keep their defaults.
    auto short_array = graphic_of(R"(["star", 0.5, 0.25])");
    ASSERT_TRUE(short_array);
    EXPECT_EQ(short_array->kind, GKind::Star);
    EXPECT_EQ(short_array->h, 0.25f);
    EXPECT_EQ(short_array->dx, defaults.dx);
    EXPECT_EQ(graphic_of(R"({"kind": {"star": null}})")->kind, GKind::Star);
    // A null is accepted only where the field is optional, so "w" refuses it although "fill" takes
    // it. A second "fill" fails even after a null.
    for (std::string_view text : {R"({"kind": "circle"})", R"({"kind": "Rect"})", R"({"w": null})",
                                  R"({"fill": null, "fill": "#fff"})", R"({"count": 1})"})
        EXPECT_FALSE(graphic_of(text)) << text;
    EXPECT_EQ(Graphic::field_index("headEnd"), 12u);
    // A name that is not found gives the number of keys, one past the last valid index, so a
    // caller must compare with keys.size() before using the result. The match is case-sensitive.
    EXPECT_EQ(Graphic::field_index("HeadEnd"), Graphic::keys.size());
}

TEST(FormsDocumentsRead, NameTaggedEnums) {
    auto transition = [](std::string_view text) {
        return doc_read_whole(text, [](JsonReader& r) { return transition_kind_from_json(r); });
    };
    auto anim = [](std::string_view text) {
        return doc_read_whole(text, [](JsonReader& r) { return anim_from_json(r); });
    };
    auto corner = [](std::string_view text) {
        return doc_read_whole(text, [](JsonReader& r) { return logo_corner_from_json(r); });
    };
    // The same text is read by two enums with separate name tables; the function that is called
    // decides the type.
    EXPECT_EQ(transition(R"("fade")"), TransitionKind::Fade);
    EXPECT_EQ(anim(R"("fade")"), Anim::Fade);
    // The name is compared after JSON escapes are decoded, so an escaped "a" still spells fade.
    EXPECT_EQ(transition(R"("f\u0061de")"), TransitionKind::Fade);
    EXPECT_EQ(transition(R"( { "spyglass" : null } )"), TransitionKind::Spyglass);
    EXPECT_EQ(corner(R"("topRight")"), LogoCorner::TopRight);
    EXPECT_EQ(corner(R"("top-right")"), LogoCorner::TopRight);
    EXPECT_EQ(corner(R"({"bottomLeft": null})"), LogoCorner::BottomLeft);

    auto unknown = corner(R"("Top-Left")");
    ASSERT_FALSE(unknown);
    // Walks the table of spellings itself, so a corner added there must also appear in the
    // message.
    for (std::string_view s : logo_corner_spellings) EXPECT_TRUE(contains(unknown.error(), s)) << s;
    // "pop" is the name of a text animation but not of a transition, so the tables must not be
    // shared.
    auto pop = transition(R"("pop")");
    ASSERT_FALSE(pop);
    EXPECT_TRUE(contains(pop.error(), "unknown variant `pop`")) << pop.error();

    // Covers wrong case, a trailing space, an object with a value other than null, with two keys
    // or with none, other JSON types, and texts that break off at different points.
    for (std::string_view text : {R"("Fade")", R"("fade ")", R"({"fade": 0})", R"({"fade": null, "wipe": null})", "{}",
                                  R"({"fade" null})", "1", "[]", "true", "null", "{", R"({"fade")", ""})
        EXPECT_FALSE(transition(text)) << text;
}

TEST(FormsDocumentsRead, TitlesAndTemplates) {
    auto title = [](std::string_view text) {
        return doc_read_whole(text, [](JsonReader& r) { return Title::from_json(r); });
    };
    auto four = title(R"(["Hi", 1, 2.5, 0.9])");
    // The style is the only part of a title that may be left out; y is the last required one, as
    // the next case shows.
    ASSERT_TRUE(four);
    EXPECT_EQ(four->style, TextStyle{});
    EXPECT_EQ(four->duration, 2.5);
    auto no_y = title(R"({"text": "Hi", "start": 0, "duration": 1})");
    ASSERT_FALSE(no_y);
    EXPECT_TRUE(contains(no_y.error(), "missing field `y`")) << no_y.error();
    EXPECT_FALSE(title(R"(["Hi", 1, 2, 0.5, {}, 1])"));

    const std::string_view minimal = R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": []})";
    auto t = Template::from_json(minimal);
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t->transition, TransitionKind::None);
    EXPECT_FALSE(t->filter || t->motion || t->category);
    EXPECT_TRUE(t->titles.empty() && t->slots.empty());
    // The shortest array stops after slots and must equal the shortest object, which shows that
    // both forms fill the same defaults.
    EXPECT_EQ(Template::from_json(R"(["k", "N", "A", "9:16", []])"), t);

    // The keys are out of order, and the unknown one holds nested lists and objects that must be
    // skipped as a whole for the reader to find the next key. Null is fine for the filter, which
    // is optional.
    auto with = Template::from_json(R"({"slots": [3, 2.5], "unknown": {"a": [1, {"b": null}]}, "key": "k",
        "name": "N", "about": "A", "aspect": "1080x1350", "transition": {"fade": null}, "filter": null,
        "motion": "warp", "titles": [["T", 0, 1, 0.5]], "category": "Fun"})");
    ASSERT_TRUE(with) << with.error();
    // The proportions are those of 4:5, but a size in pixels is not turned into Feed.
    EXPECT_EQ(with->aspect, FrameFormat::Custom(1080, 1350));
    EXPECT_EQ(with->slots, (std::vector<double>{3.0, 2.5}));
    EXPECT_EQ(with->transition, TransitionKind::Fade);
    EXPECT_EQ(with->motion, std::optional<std::string>("warp"));
    EXPECT_EQ(with->category, std::optional<std::string>("Fun"));
    ASSERT_EQ(with->titles.size(), 1u);

    // The aspect texts.
    auto aspect = [](std::string_view a) {
        std::string text = R"({"key":"k","name":"N","about":"A","slots":[],"aspect":")" + std::string(a) + "\"}";
        return Template::from_json(text);
    };
    // The x makes it a size in pixels: this is a frame of 9 by 16 and not Portrait, which is
    // written with a colon.
    EXPECT_EQ(aspect("9x16")->aspect, FrameFormat::Custom(9, 16));
    // A plus sign is accepted before either number, and these sides are the smallest sizes read
    // here; a side of 1 is refused below.
    EXPECT_EQ(aspect("+2x+3")->aspect, FrameFormat::Custom(2, 3));
    EXPECT_EQ(aspect("4:5")->aspect, FrameFormat::Feed);
    // A pair with a colon must be one of the named shapes, so 16:10 fails. Spaces are not trimmed,
    // a minus sign or an empty side is refused, and 70000 does not fit into 16 bits, whose largest
    // value is 65535.
    for (std::string_view a : {"1x1", "0x5", "16:10", "70000x10", "10 x10", "9:16 ", "2x-3", "x5", "5x"}) {
        auto r = aspect(a);
        ASSERT_FALSE(r) << a;
        // Compares only the beginning, which leaves room for more text after the shape. The value
        // reader in the catalog test is held to the exact message.
        EXPECT_TRUE(r.error().starts_with("unknown frame shape " + std::string(a))) << r.error();
    }

    // Most of these differ from the minimal template by one detail. The null key shows that a
    // repeated key fails whatever its first value was, "x" that a skipped value must still be
    // valid JSON, and the last text that a second document after the template is not ignored.
    const std::string_view failing[] = {
        R"(["k", "N", "A", "9:16"])",
        R"(["k", "N", "A", "9:16", [], "none", null, [], null, null, 1])",
        R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": [], "transition": "Fade"})",
        R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": [], "transition": null})",
        R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": ["3"]})",
        R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": [null]})",
        R"({"key": null, "key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": []})",
        R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": [], "x": [1,]})",
        R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": [], "titles": [["T", 0, 1]]})",
        R"({"key": "k", "name": "N", "about": "A", "aspect": "9:16", "slots": []} {"key": "k"})",
    };
    for (std::string_view text : failing) EXPECT_FALSE(Template::from_json(text)) << text;
    auto missing = Template::from_json(R"({"slots": [], "about": "A"})");
    ASSERT_FALSE(missing);
    // Name and aspect are missing as well, but the error names the first missing field in the
    // template's own order.
    EXPECT_TRUE(contains(missing.error(), "missing field `key`")) << missing.error();

    // Reader-positioned: the reader stands just after the template.
    const std::string followed = std::string(minimal) + " , 7";
    JsonReader r(followed);
    // Unlike the overload that takes a text, this one does not require the end of the input, so a
    // caller can read templates one after another from a larger document. A comma starts no value,
    // so peek reports it as invalid and leaves it to the caller.
    ASSERT_TRUE(Template::from_json(r));
    EXPECT_EQ(r.peek(), JsonToken::invalid);  // the comma the caller deals with
}

// Pins the contents of the built-in document. Besides the totals it checks that every name a
// template uses is in a known set, since a misspelt filter or font would still be read as plain
// text.
TEST(FormsDocumentsRead, BuiltInTemplateDocument) {
    auto read = read_builtin_templates();
    ASSERT_TRUE(read) << read.error();
    const std::vector<Template>& all = *read;
    ASSERT_EQ(all.size(), 116u);
    // Both calls must return the same object, so the list is not rebuilt each time and references
    // into it stay usable.
    EXPECT_EQ(&builtin_templates(), &builtin_templates());
    // The six made in code come first, and none of their keys occurs in the document.
    std::vector<Template> joined = builtin_template_list();
    ASSERT_EQ(joined.size(), 6u);
    // A key in both sets would leave a search by key with two matches.
    for (const Template& t : all)
        for (const Template& own : builtin_template_list()) EXPECT_NE(t.key, own.key);
    joined.insert(joined.end(), all.begin(), all.end());
    EXPECT_EQ(builtin_templates(), joined);

    const std::set<std::string_view> transitions{"slide", "dissolve", "blur", "zoom", "flash",
                                                 "wipe",  "fade",     "spin", "whip"};
    const std::set<std::string> filters{"bright", "vibrant", "dramatic",  "warm",  "fade", "vintage",
                                        "cool",   "sunset",  "cinematic", "moody", "bw"};
    const std::set<std::string> motions{"zoom-in", "zoom-out", "pan-left", "pan-right", "pop-in"};
    const std::set<std::string> fonts{"inter-black", "inter", "bangers", "pacifico", "anton", "bebas"};
    const std::vector<std::string> categories{"Social", "Fun",  "Business", "Lifestyle", "Education",
                                              "Travel", "Food", "Fitness",  "Gaming",    "Events"};
    std::set<std::string> keys;
    std::vector<std::string> seen_categories;
    std::size_t titles = 0, portrait = 0, landscape = 0, feed = 0, square = 0, with_filter = 0, with_motion = 0,
                with_transition = 0;
    for (const Template& t : all) {
        SCOPED_TRACE(t.key);
        // The insert fails on a key that was already seen, so this is the check that keys are
        // unique within the document.
        EXPECT_TRUE(keys.insert(t.key).second);
        ASSERT_TRUE(t.category);
        // Adds a category only when it differs from the one before. Comparing the result with the
        // list below therefore checks order and grouping as well: a category split into two runs
        // would appear twice.
        if (seen_categories.empty() || seen_categories.back() != *t.category) seen_categories.push_back(*t.category);
        // The comparison adds 1 or 0. The four counts expected below, 84, 15, 9 and 8, make 116,
        // so no template has any other shape.
        portrait += t.aspect == FrameFormat::Portrait;
        landscape += t.aspect == FrameFormat::Landscape;
        feed += t.aspect == FrameFormat::Feed;
        square += t.aspect == FrameFormat::Square;
        ASSERT_GE(t.slots.size(), 1u);
        ASSERT_LE(t.slots.size(), 14u);
        // The sum of the slots is the length of the template's footage, which also limits where
        // its titles may start.
        double length = 0;
        for (double s : t.slots) {
            EXPECT_GT(s, 0.0);
            length += s;
        }
        EXPECT_GE(length, 6.0);
        EXPECT_LE(length, 54.0);
        EXPECT_GE(t.titles.size(), 1u);
        EXPECT_LE(t.titles.size(), 14u);
        titles += t.titles.size();
        with_transition += t.transition != TransitionKind::None;
        // "none" is not in the set of names, so templates without a transition are left out of the
        // lookup.
        if (t.transition != TransitionKind::None) {
            EXPECT_TRUE(transitions.contains(transition_kind_name(t.transition)));
        }
        if (t.filter) {
            EXPECT_TRUE(filters.contains(*t.filter)) << *t.filter;
        }
        if (t.motion) {
            EXPECT_TRUE(motions.contains(*t.motion)) << *t.motion;
        }
        with_filter += t.filter.has_value();
        with_motion += t.motion.has_value();
        for (const Title& title : t.titles) {
            EXPECT_TRUE(fonts.contains(title.style.font)) << title.style.font;
            EXPECT_FALSE(title.text.empty());
            EXPECT_GT(title.duration, 0.0);
            // Each title shows while the template's clips play (the last one may run past them).
            EXPECT_GE(title.start, 0.0);
            EXPECT_LT(title.start, length);
            EXPECT_TRUE(title.y >= 0.0 && title.y <= 1.0);
        }
    }
    EXPECT_EQ(seen_categories, categories);
    // These totals depend on the document's contents and have to be updated together with it. 110
    // with a transition leaves 6 of the 116 without one.
    EXPECT_EQ(titles, 561u);
    EXPECT_EQ(portrait, 84u);
    EXPECT_EQ(landscape, 15u);
    EXPECT_EQ(feed, 9u);
    EXPECT_EQ(square, 8u);
    EXPECT_EQ(with_transition, 110u);
    EXPECT_EQ(with_filter, 100u);
    EXPECT_EQ(with_motion, 43u);

    const Template& top = all.front();
    EXPECT_EQ(top.key, "top-5");
    EXPECT_EQ(top.name, "Top 5 Countdown");
    EXPECT_EQ(top.slots, (std::vector<double>{3, 3, 3, 3, 4}));
    EXPECT_EQ(top.transition, TransitionKind::Zoom);
    EXPECT_EQ(top.filter, std::optional<std::string>("vibrant"));
    EXPECT_FALSE(top.motion);
    ASSERT_EQ(top.titles.size(), 6u);
    EXPECT_EQ(top.titles[0].text, "TOP 5");
    EXPECT_EQ(top.titles[0].style.color, "#ffd400");
    EXPECT_TRUE(top.titles[0].style.uppercase);
    // The first four slots of 3 seconds end at 12, so the last title comes in 0.2 seconds into the
    // fifth clip.
    EXPECT_EQ(top.titles[5].start, 12.2);
    EXPECT_EQ(top.titles[5].style.size, 0.09f);
    for (const Title& title : top.titles) {
        EXPECT_EQ(title.style.font, "anton");
        EXPECT_EQ(title.style.anim_in, Anim::Pop);
    }
    // An unknown key records a failure and returns the first template, so that there is always
    // something to refer to. The checks on it that follow may then fail too, and the key in the
    // first message is the real cause.
    auto find = [&](std::string_view key) -> const Template& {
        for (const Template& t : all)
            if (t.key == key) return t;
        ADD_FAILURE() << key;
        return all.front();
    };
    const Template& hype = find("hype-montage");
    EXPECT_EQ(hype.slots.size(), 8u);
    EXPECT_EQ(hype.transition, TransitionKind::Flash);
    ASSERT_EQ(hype.titles.size(), 1u);
    EXPECT_DOUBLE_EQ(hype.titles[0].start + hype.titles[0].duration, 7.8);  // 0.2 s after the last clip
    const Template& year = find("year-in-review");
    EXPECT_EQ(year.titles.size(), 14u);
    EXPECT_EQ(year.motion, std::optional<std::string>("pan-right"));
    EXPECT_EQ(find("meme").aspect, FrameFormat::Square);
    EXPECT_EQ(find("quote-card").filter, std::optional<std::string>("bw"));
    EXPECT_EQ(find("pov").motion, std::optional<std::string>("zoom-in"));
}

// Builds a timeline from every template, including those made in code, and checks that the clips
// match what the template promises and that the project survives being written and read again.
TEST(FormsDocumentsRead, EveryBuiltInTemplateBuildsAProject) {
    const ScopedIdSeed seed(7);
    Project base = new_project("From a template");
    // One wide video with a length and one square photo without, so that a template meets both
    // kinds of file and two different proportions.
    Asset video;
    video.id = "v";
    video.kind = AssetKind::Video;
    video.duration = 12.0;
    video.width = 1920;
    video.height = 1080;
    Asset photo;
    photo.id = "p";
    photo.kind = AssetKind::Image;
    photo.width = 1080;
    photo.height = 1080;
    base.assets.emplace("v", video);
    base.assets.emplace("p", photo);
    // Most templates have more slots than this, so the files have to be used again in turn.
    const std::vector<std::string> files{"v", "p"};

    for (const Template& t : builtin_templates()) {
        SCOPED_TRACE(t.key);
        // Each template starts from a fresh copy; clips left from the one before would spoil the
        // counts below.
        Project p = base;
        fill_template_timeline(p, t, files);
        EXPECT_EQ(p.settings.aspect, t.aspect);
        // One clip for each slot and one for each title. Fatal, because the counts after it mean
        // nothing if this is wrong.
        ASSERT_EQ(p.clips.size(), t.slots.size() + t.titles.size());
        std::size_t media = 0, with_transition = 0, with_look = 0;
        for (const auto& [id, clip] : p.clips) {
            if (const MediaClip* m = clip.get_if<MediaClip>()) {
                ++media;
                EXPECT_EQ(m->track_id, *main_track_id(p));
                // Pictures may be enlarged to suit the frame but never shrunk below their normal
                // size.
                EXPECT_GE(m->transform.scale, 1.0);
                with_transition += m->transition_in.has_value();
                with_look += m->extra.contains("look");
                EXPECT_GT(m->duration, 0.0);
            } else {
                const TextClip* text = clip.get_if<TextClip>();
                ASSERT_TRUE(text);
                EXPECT_EQ(text->transform.x, 0.5);
                // The clip keeps its style as a JSON value, so it has to be readable again by the
                // same rules as any other style.
                auto style = TextStyle::from_value(text->style);
                ASSERT_TRUE(style) << style.error();
            }
        }
        EXPECT_EQ(media, t.slots.size());
        // A transition leads in from the clip before, so the first clip has none: five slots give
        // four transitions.
        EXPECT_EQ(with_transition, t.transition == TransitionKind::None ? 0 : t.slots.size() - 1);
        // The template's filter arrives as the "look" extra, on every media clip or on none.
        EXPECT_EQ(with_look, t.filter ? t.slots.size() : 0);
        // The built project is a sound document.
        auto reread = project_from_json(project_to_json(p));
        ASSERT_TRUE(reread) << reread.error();
        EXPECT_EQ(reread->clips.size(), p.clips.size());
    }

    // The second use of the 12-second video starts one slot later in its source when it fits.
    Template two = read_builtin_templates()->front();  // slots 3, 3, 3, 3, 4
    Project p = base;
    const std::vector<std::string> one_file{"v"};
    fill_template_timeline(p, two, one_file);
    std::vector<double> source_ins;
    // Goes through the main track's ids and not through the clip map, whose order says nothing
    // about the order in time.
    for (const auto& id : track_clip_ids(p, *main_track_id(p)))
        source_ins.push_back(p.clips.at(id).get_if<MediaClip>()->source_in);
    // Each use continues where the last one stopped as long as the slot fits. The fourth takes 9
    // to 12 and ends exactly with the video; the fifth would need 12 to 16, so it starts again at
    // 0.
    EXPECT_EQ(source_ins, (std::vector<double>{0, 3, 6, 9, 0}));
    Project untouched = base;
    // With no usable file nothing is changed at all, neither the frame shape nor the titles; the
    // project must equal its original.
    fill_template_timeline(untouched, two, std::vector<std::string>{"missing"});
    EXPECT_EQ(untouched, base);
}

}  // namespace forms_documents_read_test
