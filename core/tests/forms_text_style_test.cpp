// Text styles and their nested drawing records: the default written byte for byte, the style merge
// over a base style, enum names, the line/graphic/diagram forms and template titles.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "core/tests/forms_support.hpp"
#include "core/forms/graphic.hpp"
#include "core/forms/text_style.hpp"

namespace forms_text_style_test {

using namespace core;

using forms_support::compact;
using forms_support::json;

TEST(FormsTextStyle, DefaultStyleWrittenExactlyAndReadBack) {
    const TextStyle d = TextStyle::default_style();
    EXPECT_EQ(compact(d.to_value()),
              R"({"font":"inter-black","size":0.05000000074505806,"color":"#ffffff","background":null,)"
              R"("outline":true,"shadow":false,"uppercase":false,"animIn":"none","animOut":"none","highlight":null,)"
              R"("highlightBox":null,"motion":"none","accent":"none","accentColor":null,"shape":"rounded",)"
              R"("boxMin":0.0,"line":null,"paper":false,"graphic":null,"letterSpacing":0.0})");
    EXPECT_EQ(TextStyle::from_value(json("{}")), d);
    EXPECT_EQ(TextStyle::from_value(json("[]")), d);
    EXPECT_EQ(TextStyle::from_value(json(R"({"Font":"x","unknown":[1,{}]})")), d);

    TextStyle s;
    s.font = "bebas";
    s.size = 0.123f;
    s.background = "#000000";
    s.highlight = "";
    s.anim_in = Anim::PopLetters;
    s.anim_out = Anim::RollUp;
    s.motion = Loop::Drift;
    s.accent = Accent::Frame;
    s.shape = StyleShape::Circle;
    s.box_min = -2.5f;
    s.line = LineShape{0.1f, -0.2f, 0.3f, true, false};
    s.graphic = Graphic{};
    s.graphic->kind = GKind::Star;
    s.graphic->fill.reset();
    s.letter_spacing = 0.02f;
    EXPECT_EQ(TextStyle::from_value(json(compact(s.to_value()))), s);
    EXPECT_EQ(TextStyle::merge_json(TextStyle::uppercase_default(), s.to_value()), s);
}

TEST(FormsTextStyle, ArrayAndEnumForms) {
    auto three = TextStyle::from_value(json(R"(["serif",1,"#ff0000"])"));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->font, "serif");
    EXPECT_EQ(three->size, 1.0f);
    EXPECT_EQ(three->color, "#ff0000");
    EXPECT_TRUE(three->outline);

    EXPECT_EQ(TextStyle::from_value(json(R"({"animIn":"pop"})"))->anim_in, Anim::Pop);
    EXPECT_EQ(TextStyle::from_value(json(R"({"animOut":{"rise":null}})"))->anim_out, Anim::Rise);
    EXPECT_EQ(TextStyle::from_value(json(R"({"background":null,"line":null})")), TextStyle{});

    const std::string_view failing[] = {
        R"({"animIn":"Pop"})",
        R"({"animOut":{"rise":1}})",
        R"({"animOut":{"rise":null,"pop":null}})",
        R"({"shape":"square"})",
        R"({"font":null})",
        R"({"size":null})",
        R"({"outline":0})",
        R"({"line":{"dx":0,"dy":0,"bend":0,"dashed":false}})",
        R"({"graphic":{"kind":"Star"}})",
        R"([null])",
        "[\"a\",1,\"b\",null,true,false,false,\"none\",\"none\",null,null,\"none\",\"none\",null,"
        "\"rounded\",0,null,false,null,0,1]",
        "\"style\""};
    for (std::string_view text : failing) EXPECT_FALSE(TextStyle::from_value(json(text))) << text;
    auto err = TextStyle::from_value(json(R"({"shape":"square"})"));
    EXPECT_NE(err.error().find("`rounded`, `pill`, `circle`"), std::string::npos) << err.error();

    EXPECT_EQ(anim_names.size(), 19u);
    for (std::size_t i = 0; i < anim_names.size(); ++i)
        EXPECT_EQ(anim_from_value(JsonValue(std::string(anim_names[i]))), static_cast<Anim>(i));
    EXPECT_EQ(anim_find_by_label("word by word"), Anim::Words);
    EXPECT_EQ(anim_find_by_label("rolls up"), Anim::RollUp);
    EXPECT_FALSE(anim_find_by_label("words"));
    EXPECT_EQ(loop_from_value(JsonValue("flicker")), Loop::Flicker);
    EXPECT_EQ(accent_from_value(JsonValue("bar")), Accent::Bar);
    EXPECT_FALSE(loop_from_value(JsonValue("Pulse")));

    JsonReader r(R"(  {"glitch" : null } )");
    EXPECT_EQ(anim_from_json(r), Anim::Glitch);
    JsonReader bad(R"({"glitch": null, "pop": null})");
    EXPECT_FALSE(anim_from_json(bad));
}

TEST(FormsTextStyle, MergeOverBaseStyle) {
    const TextStyle caption = TextStyle::uppercase_default();
    auto merged = TextStyle::merge_json(caption, json(R"({"color":"#00ff00","note":"kept nowhere"})"));
    EXPECT_EQ(merged.size, 0.044f);
    EXPECT_TRUE(merged.uppercase);
    EXPECT_EQ(merged.color, "#00ff00");

    // One bad member gives the plain default style: the base and the other members are lost together.
    auto fallback = TextStyle::merge_json(caption, json(R"({"color":"#00ff00","animIn":"Fade"})"));
    EXPECT_EQ(fallback, TextStyle{});

    for (std::string_view patch : {"null", "{}", "[1,2]", "\"x\""})
        EXPECT_EQ(TextStyle::merge_json(caption, json(patch)), caption) << patch;

    TextStyle with_line;
    with_line.line = LineShape{1, 2, 3, false, true};
    auto replaced =
        TextStyle::merge_json(with_line, json(R"({"line":{"dx":5,"dy":6,"bend":7,"dashed":true,"head":false,"x":0}})"));
    EXPECT_EQ(replaced.line, (LineShape{5, 6, 7, true, false}));
    EXPECT_EQ(TextStyle::merge_json(with_line, json(R"({"line":{"dx":5}})")), TextStyle{});

    TextStyle broken;
    broken.size = std::numeric_limits<float>::infinity();
    EXPECT_NE(compact(broken.to_value()).find(R"("size":null,)"), std::string::npos);
    EXPECT_EQ(TextStyle::merge_json(broken, JsonValue()), TextStyle{});
}

TEST(FormsTextStyle, LineGraphicAndDiagramForms) {
    EXPECT_EQ(compact(Graphic{}.to_value()),
              R"({"kind":"rect","w":0.30000001192092896,"h":0.11999999731779099,"dx":0.25,"dy":0.0,"bend":0.0,)"
              R"("fill":"#E8852B","stroke":null,"thick":0.00800000037997961,"round":0.3499999940395355,)"
              R"("dashed":false,"headStart":false,"headEnd":false,"count":false})");
    EXPECT_EQ(Graphic::from_value(json("{}")), Graphic{});
    auto no_fill = Graphic::from_value(json(R"({"fill":null})"));
    ASSERT_TRUE(no_fill);
    EXPECT_FALSE(no_fill->fill);
    EXPECT_TRUE(no_fill->to_value().as_object().find("fill")->is_null());
    auto star = Graphic::from_value(json(R"(["star",1,1])"));
    EXPECT_EQ(star->kind, GKind::Star);
    EXPECT_EQ(star->h, 1.0f);
    EXPECT_EQ(star->dx, 0.25f);
    EXPECT_EQ(Graphic::from_value(json(R"({"kind":{"star":null}})"))->kind, GKind::Star);
    for (std::string_view text : {R"({"kind":"star "})", R"({"kind":{"star":1}})", R"({"fill":1})"})
        EXPECT_FALSE(Graphic::from_value(json(text))) << text;

    EXPECT_FALSE(LineShape::from_value(json("{}")));
    EXPECT_FALSE(LineShape::from_value(json("[0,0,0,true]")));
    EXPECT_FALSE(LineShape::from_value(json("[0,0,0,true,true,1]")));
    EXPECT_EQ(LineShape::from_value(json(R"({"dx":1,"dy":2,"bend":3,"dashed":true,"head":true})")),
              (LineShape{1, 2, 3, true, true}));

    Diagram d{DiagramKind::OneToFour, {"a", "b"}, {}, 7, true};
    EXPECT_EQ(compact(d.to_value()), R"({"kind":"oneToFour","texts":["a","b"],"labels":[],"palette":7,"paper":true})");
    EXPECT_EQ(Diagram::from_value(d.to_value()), d);
    EXPECT_EQ(Diagram::from_value(json(R"(["timeline"])")), (Diagram{DiagramKind::Timeline, {}, {}, 0, false}));
    for (std::string_view text :
         {R"({"palette":-1})", R"({"palette":1.5})", R"({"texts":[1]})", R"({"texts":null})", R"({"kind":"Flow"})"})
        EXPECT_FALSE(Diagram::from_value(json(text))) << text;
}

TEST(FormsTextStyle, TitlesAndTextReaders) {
    auto t =
        Title::from_value(json(R"({"text":"Hi","start":1,"duration":2.5,"y":0.8,"style":{"font":"x","size":0.1}})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->start, 1.0);
    EXPECT_EQ(t->style.font, "x");
    EXPECT_TRUE(t->style.outline);
    EXPECT_EQ(Title::from_value(json(R"(["Hi",0,1,0.5])"))->style, TextStyle{});

    struct Row {
        std::string_view text;
        std::string_view error_part;
    };
    const Row failing[] = {
        {R"({"text":"Hi","duration":1})", "`start`"},
        {R"({"text":"Hi","start":0,"duration":1,"y":0,"style":null})", "invalid type"},
        {R"(["Hi",0,1])", "invalid length 3"},
        {R"(["Hi",0,1,0,{},1])", "invalid length 6"},
    };
    for (const Row& row : failing) {
        auto r = Title::from_value(json(row.text));
        ASSERT_FALSE(r) << row.text;
        EXPECT_NE(r.error().find(row.error_part), std::string::npos) << r.error();
    }

    JsonReader list_text(R"([["A",0,1,0.1],{"text":"B","start":1,"duration":1,"y":0.2}])");
    auto list = Title::list_from_json(list_text);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    JsonReader bad_list(R"([["A",0,1,0.1],{"text":"B"}])");
    EXPECT_FALSE(Title::list_from_json(bad_list));

    // From text a key written twice fails; the same object read into a value tree keeps the last value.
    const std::string_view twice = R"({"font":"a","font":"b"})";
    JsonReader r(twice);
    EXPECT_FALSE(TextStyle::from_json(r));
    EXPECT_EQ(TextStyle::from_value(json(twice))->font, "b");
}

}  // namespace forms_text_style_test
