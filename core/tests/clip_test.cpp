// Clips in the project document: the five kinds written and read back, their alternative forms, defaults,
// open keys and errors, and the value records they hold (keyframes, transforms, crops, focus zooms).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "core/clip.hpp"
#include "core/forms/clip_extras.hpp"
#include "core/project.hpp"

namespace {

using core::Clip;

// Runs the clip through the JSON writer and hands back the finished text. The tests compare this
// text as a string, so key order, indentation and number format all count, not just the values.
// The parameter is a Clip, so a single record such as a MediaClip can be passed and is converted
// on the way in.
std::string write_clip(const Clip& clip) {
    core::JsonWriter w;
    core::clip_to_json(w, clip);
    return w.take();
}

// Reads one clip and then asks the reader whether the text may end there. A parse error is
// returned as it stands. The finish() check comes second because it only means something once the
// clip itself has been read.
core::JsonResult<Clip> read_clip(std::string_view text) {
    core::JsonReader r(text);
    auto clip = core::clip_from_json(r);
    if (!clip) return clip;
    // An error from finish() replaces the clip already parsed, so a text counts as read only when
    // both steps succeed.
    if (auto end = r.finish(); !end) return std::unexpected(end.error());
    return clip;
}

// The pretty text of a compact JSON text: the expected output of the clip writer, written compactly.
std::string pretty(std::string_view compact) {
    // The text passes through the generic JSON value, not through a clip, so the expected output
    // doesn't depend on the code under test. Numbers keep the form they are typed in: 5.0 stays a
    // float and 2 an integer, so expected texts must spell out the ".0" wherever the clip writer
    // gives one.
    auto v = core::json_from_str(compact);
    // A bad expected text is recorded as a failure without ending the test. The ASSERT macros
    // can't be used here, because they return without a value and this function returns a string.
    EXPECT_TRUE(v.has_value()) << compact;
    return v ? core::json_to_string(*v) : std::string();
}

// A media clip as the program writes it, every optional key present.
constexpr std::string_view full_media = R"({
  "type": "media",
  "id": "c1",
  "trackId": "t1",
  "start": 1.5,
  "duration": 2.0,
  "linkId": "L",
  "origin": "user",
  "keyframes": {
    "opacity": [],
    "x": [
      {
        "t": 0.0,
        "v": 0.25,
        "linear": true
      }
    ]
  },
  "assetId": "a1",
  "sourceIn": 0.0,
  "speed": -2.0,
  "volume": 5.0,
  "fadeIn": 0.0,
  "fadeOut": 0.5,
  "audioMuted": false,
  "transform": {
    "x": 0.5,
    "y": 0.5,
    "scale": 1.0,
    "rotation": 0.0,
    "opacity": 1.0
  },
  "crop": {
    "top": 0.0,
    "right": 0.125,
    "bottom": 0.0,
    "left": 0.0
  },
  "reversed": false,
  "speedRamp": [
    0.5,
    1.0
  ],
  "transitionIn": {
    "kind": "fade",
    "duration": 1
  },
  "focusZooms": [
    {
      "id": "z1",
      "start": 3.0,
      "end": 1.0,
      "x": 0.1,
      "y": 0.2,
      "w": -0.5,
      "h": 0.5,
      "zoomIn": 0.4,
      "zoomOut": 0.6,
      "ease": "snappy",
      "follow": true,
      "auto": true,
      "path": [
        [
          0.0,
          0.5,
          0.5
        ]
      ],
      "note": "hand"
    },
    {
      "id": "z2",
      "start": 0.0,
      "end": 1.0,
      "x": 0.0,
      "y": 0.0,
      "w": 1.0,
      "h": 1.0,
      "zoomIn": 0.0,
      "zoomOut": 0.0,
      "ease": "normal",
      "tag": 7
    }
  ],
  "motionBlur": true,
  "mask": {
    "b": 1,
    "a": [
      -1,
      1.5e-7
    ]
  }
})";

// The first word ends at 0.5 though it starts at 1.0, and it must come back unchanged: reading
// doesn't reorder or clamp times. Keys the records don't know are placed where the writer puts
// them, after the known ones: "srcStart" inside a word, and "text" at the end of the clip, since
// that key belongs to text clips. The style is kept whole, with its integer 48 and its nested
// list.
constexpr std::string_view full_caption = R"({
  "type": "caption",
  "id": "k",
  "trackId": "t",
  "start": 0.0,
  "duration": 1.0,
  "origin": "auto",
  "words": [
    {
      "text": "hi",
      "start": 1.0,
      "end": 0.5,
      "asset": "a",
      "srcStart": 2,
      "srcEnd": 2.5
    },
    {
      "text": "",
      "start": 0.5,
      "end": 1.0
    }
  ],
  "preset": "",
  "style": {
    "size": 48,
    "font": "Inter",
    "boxMin": 0.5,
    "mystery": [
      true,
      null
    ]
  },
  "highlightColor": "#ffd400",
  "transform": {
    "x": 0.5,
    "y": 0.8,
    "scale": 1.0,
    "rotation": 0.0,
    "opacity": 1.0
  },
  "text": "stranger"
})";

// Covers values that are easy to lose. An empty "keyframes" object is present, which differs from
// a missing one and must be written again. "style" is null yet required, so the null has to be
// kept as a value. The backslashes are JSON escapes, because a raw string leaves them alone.
// "assetId" belongs to media clips and so lands among the open keys at the end.
constexpr std::string_view full_text = R"({
  "type": "text",
  "id": "x",
  "trackId": "t",
  "start": 0.0,
  "duration": 3.0,
  "keyframes": {},
  "text": "Title \"one\"\n",
  "style": null,
  "transform": {
    "x": 0.5,
    "y": 0.5,
    "scale": 1.0,
    "rotation": 90.0,
    "opacity": 1.0
  },
  "assetId": "a"
})";

// Has a "linkId" but neither "origin" nor "keyframes", so the writer must leave out the absent
// optional keys without disturbing the order of the rest.
constexpr std::string_view full_shape = R"({
  "type": "shape",
  "id": "s",
  "trackId": "t",
  "start": 0.0,
  "duration": 1.0,
  "linkId": "g",
  "shape": "",
  "transform": {
    "x": 0.5,
    "y": 0.5,
    "scale": 1.0,
    "rotation": 0.0,
    "opacity": 1.0
  }
})";

// The sound "kazoo" isn't one that the label test at the end knows, yet it is read and written
// back as it is: the sound is kept as free text and not checked against a list. The optional asset
// and source times are present here, while the alternative forms test below gives them as null.
constexpr std::string_view full_bleep = R"({
  "type": "bleep",
  "id": "b",
  "trackId": "t",
  "start": 4.0,
  "duration": 0.25,
  "sound": "kazoo",
  "mute": "all",
  "asset": "a",
  "srcStart": 3.0,
  "srcEnd": 3.25,
  "word": "darn"
})";

// The constants must be typed exactly as the writer prints them, because the comparison is on the
// text. A change to indentation, key order or float format in the writer breaks this test even if
// the values still read correctly.
TEST(ClipDocument, ProgramWrittenClipsReadAndWriteBackToTheSameBytes) {
    for (auto text : {full_media, full_caption, full_text, full_shape, full_bleep}) {
        auto clip = read_clip(text);
        ASSERT_TRUE(clip.has_value()) << clip.error() << "\n" << text;
        EXPECT_EQ(write_clip(*clip), text);
    }
}

// The round trip alone would also pass if known keys were merely kept as open ones. This test
// shows that values land in the typed fields, and that only unknown keys land in extra.
TEST(ClipDocument, ReadsIntoTheRecordsFields) {
    auto clip = read_clip(full_media);
    ASSERT_TRUE(clip.has_value());
    ASSERT_EQ(clip->kind(), core::ClipKind::Media);
    const auto& m = *clip->get_if<core::MediaClip>();
    EXPECT_EQ(m.id, "c1");
    EXPECT_EQ(m.track_id, "t1");
    EXPECT_EQ(m.speed, -2.0);
    // The optional must hold false, not be empty: "reversed": false in the document is distinct
    // from the key being absent, and the writer would drop the key if the two were mixed up.
    EXPECT_EQ(m.reversed, std::optional<bool>(false));
    EXPECT_EQ(m.crop.right, 0.125);
    ASSERT_TRUE(m.keyframes.has_value());
    // A property with no keyframes stays in the map with an empty list instead of being dropped.
    EXPECT_TRUE(m.keyframes->at("opacity").empty());
    EXPECT_EQ(m.keyframes->at("x").at(0).v, 0.25);
    ASSERT_TRUE(m.focus_zooms.has_value());
    const auto& z = m.focus_zooms->at(0);
    EXPECT_EQ(z.ease, core::ZoomEase::Snappy);
    EXPECT_TRUE(z.follow);
    EXPECT_TRUE(z.automatic);
    EXPECT_EQ(z.path, (std::vector<core::PathPoint>{{0.0, 0.5, 0.5}}));
    // Open keys keep the order of the document, so "motionBlur" is at index 0 and "mask" follows
    // it. The count of 2 then proves that none of the media clip's own keys slipped in among them.
    EXPECT_EQ(m.extra.at_index(0).first, "motionBlur");
    EXPECT_EQ(clip->extra().size(), 2u);

    auto caption = read_clip(full_caption);
    ASSERT_TRUE(caption.has_value());
    const auto& c = *caption->get_if<core::CaptionClip>();
    ASSERT_EQ(c.words.size(), 2u);
    EXPECT_EQ(c.words[0].end, 0.5);
    EXPECT_TRUE(c.words[0].extra.find("srcStart")->is_unsigned());  // integers stay integers in open keys
    EXPECT_TRUE(c.extra.contains("text"));                          // another kind's key is an open key
}

// One accepted input and the single form it must be written back in. The input may use any order
// or shorthand the reader takes. The expected text is laid out freely, because pretty() normalises
// its spacing before the comparison.
struct FormCase {
    const char* name;
    std::string_view input;
    std::string_view expected;  // compact form of the text the clip is written back as
};

// Reading is lenient while writing has one form. The inputs cover a tag that comes after the other
// keys, arrays in place of objects, nulls for optional keys and repeated open keys, each checked
// against the one output that must result.
TEST(ClipDocument, AlternativeFormsAndDefaultsAreWrittenBackInTheOneForm) {
    // A repeated key keeps its first place and takes its last value. In the open keys case "x" is
    // first 1, then an object, so the object is written ahead of "y"; inside it "q" is 1, then 3,
    // giving {"q":3,"p":2}. Keyframe properties are sorted instead, with capitals first: "X", "x",
    // "y". In a zoom, follow and auto set to false and an empty path are left out, whereas an
    // empty "speedRamp" is written.
    const FormCase cases[] = {
        {"type last, integers as floats, arrays as objects",
         R"({"id":"s","trackId":"t","start":5,"duration":-1,"shape":"star","transform":[0.5,0.5,1,0,1],"type":"shape"})",
         R"({"type":"shape","id":"s","trackId":"t","start":5.0,"duration":-1.0,"shape":"star",
             "transform":{"x":0.5,"y":0.5,"scale":1.0,"rotation":0.0,"opacity":1.0}})"},
        {"bleep defaults and null optionals",
         R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"linkId":null,"origin":null,
             "keyframes":null,"asset":null,"srcStart":null,"srcEnd":null})",
         R"({"type":"bleep","id":"b","trackId":"t","start":0.0,"duration":1.0,"sound":"tone","mute":"main"})"},
        {"keyframe maps sorted, later property wins, keys in any order",
         R"({"type":"shape","id":"s","trackId":"t","start":0,"duration":1,"shape":"a",
             "transform":{"opacity":1,"z":{"deep":[1]},"rotation":0,"scale":1,"y":0,"x":0},
             "keyframes":{"y":[],"x":[{"t":9,"v":9}],"X":[{"v":0.5,"t":1,"tag":"a"}],"x":[{"t":0,"v":1}]}})",
         R"({"type":"shape","id":"s","trackId":"t","start":0.0,"duration":1.0,
             "keyframes":{"X":[{"t":1.0,"v":0.5,"tag":"a"}],"x":[{"t":0.0,"v":1.0}],"y":[]},"shape":"a",
             "transform":{"x":0.0,"y":0.0,"scale":1.0,"rotation":0.0,"opacity":1.0,"z":{"deep":[1]}}})"},
        {"type last: a transform's unknown keys kept after its own, first place and last value",
         R"({"id":"s","trackId":"t","start":0,"duration":1,"shape":"a","type":"shape",
             "transform":{"pivot":"top","opacity":1,"rotation":0,"scale":1,"y":0,"x":0,"anchor":2,"pivot":[1]}})",
         R"({"type":"shape","id":"s","trackId":"t","start":0.0,"duration":1.0,"shape":"a",
             "transform":{"x":0.0,"y":0.0,"scale":1.0,"rotation":0.0,"opacity":1.0,"pivot":[1],"anchor":2}})"},
        {"open keys keep first place and last value",
         R"({"type":"text","id":"x","trackId":"t","start":0,"duration":1,"x":1,"text":"","y":2,"style":"bold",
             "x":{"q":1,"p":2,"q":3},"transform":[0,0,1,0,1],"Text":1e2,"n":-0})",
         R"({"type":"text","id":"x","trackId":"t","start":0.0,"duration":1.0,"text":"","style":"bold",
             "transform":{"x":0.0,"y":0.0,"scale":1.0,"rotation":0.0,"opacity":1.0},
             "x":{"q":3,"p":2},"y":2,"Text":100.0,"n":-0.0})"},
        {"media clip: transition held whole, empty lists present, zoom ease objects, crop array",
         R"({"type":"media","id":"m","trackId":"t","start":0,"duration":1,"assetId":"a","sourceIn":0,"speed":2,
             "volume":1,"fadeIn":0,"fadeOut":0,"audioMuted":true,"transform":[0.5,0.5,1,0,1],"crop":[0,0,0,0],
             "reversed":null,"speedRamp":[],"transitionIn":[1,2],
             "focusZooms":[{"ease":{"gentle":{}},"id":"z","start":2,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,
                            "zoomOut":0,"follow":false,"auto":false,"path":[]},
                           {"ease":{"snappy":null},"id":"y","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,
                            "zoomIn":0,"zoomOut":0}]})",
         R"({"type":"media","id":"m","trackId":"t","start":0.0,"duration":1.0,"assetId":"a","sourceIn":0.0,
             "speed":2.0,"volume":1.0,"fadeIn":0.0,"fadeOut":0.0,"audioMuted":true,
             "transform":{"x":0.5,"y":0.5,"scale":1.0,"rotation":0.0,"opacity":1.0},
             "crop":{"top":0.0,"right":0.0,"bottom":0.0,"left":0.0},"speedRamp":[],"transitionIn":[1,2],
             "focusZooms":[{"id":"z","start":2.0,"end":1.0,"x":0.0,"y":0.0,"w":1.0,"h":1.0,"zoomIn":0.0,
                            "zoomOut":0.0,"ease":"gentle"},
                           {"id":"y","start":0.0,"end":1.0,"x":0.0,"y":0.0,"w":1.0,"h":1.0,"zoomIn":0.0,
                            "zoomOut":0.0,"ease":"snappy"}]})"},
    };
    for (const auto& c : cases) {
        auto clip = read_clip(c.input);
        ASSERT_TRUE(clip.has_value()) << c.name << ": " << clip.error();
        // Compares text and not clips, so that a wrong key order or a default written needlessly
        // is caught as well.
        EXPECT_EQ(write_clip(*clip), pretty(c.expected)) << c.name;
    }
}

// The input owns its text because many cases are joined together at run time from a shared
// beginning. The message can be a view, since it points at a literal.
struct ErrorCase {
    std::string input;
    std::string_view message;  // a part of the error text
};

// The required media keys are split in two pieces without braces. This one ends in a comma so that
// the tail can follow directly.
constexpr std::string_view media_head =
    R"("type":"media","id":"m","trackId":"t","start":0,"duration":1,"assetId":"a","sourceIn":0,"speed":1,)";
// Completes the required keys and has no trailing comma, so whatever is added after it must start
// with one.
constexpr std::string_view media_tail =
    R"("volume":1,"fadeIn":0,"fadeOut":0,"audioMuted":false,"transform":[0,0,1,0,1],"crop":[0,0,0,0])";

// Builds a media clip that is valid by itself, so an error can only come from the added text. The
// extra keys go last and start with a comma, as in ,"speedRamp":1. Adding a key that is already in
// the head or tail, such as "audioMuted", makes a duplicate.
std::string media_with(std::string_view extra) {
    return "{" + std::string(media_head) + std::string(media_tail) + std::string(extra) + "}";
}

// Each input must fail and its error must contain the given part. The cases also pin down which of
// several possible errors is reported, so a change to the order of checks in the reader shows up
// here.
TEST(ClipDocument, RefusesWhatTheRecordsDoNotTake) {
    // Stops after "shape" and its comma. The cases supply the transform and the closing brace.
    const std::string shape_head = R"({"type":"shape","id":"s","trackId":"t","start":0,"duration":1,"shape":"a",)";
    // Leaves out "words" and "highlightColor". A case that adds a valid word list therefore still
    // fails, on the missing colour, while a bad word list fails earlier, at its own value.
    const std::string caption_head =
        R"({"type":"caption","id":"k","trackId":"t","start":0,"duration":1,"preset":"p","style":null,)"
        R"("transform":[0,0,1,0,1],)";
    // Errors met while reading win over missing fields: a repeated "x" in a zoom is reported
    // although "y" is missing too. A repeated key is reported before its value is looked at, so
    // "audioMuted":0 added to a full clip gives the duplicate and not the wrong type. Among
    // several missing fields the first in the record's order is named: a transform without "y" and
    // "opacity" reports `y`. Keys are case-sensitive, so "Speed" leaves `speed` missing.
    const ErrorCase cases[] = {
        // The union.
        {"{}", "missing field `type`"},
        {"[]", "missing field `type`"},
        {R"("media")", "expected internally tagged enum Clip"},
        {"null", "expected internally tagged enum Clip"},
        {"", "EOF"},
        {R"({"type":"Media"})",
         "unknown variant `Media`, expected one of `media`, `text`, `caption`, `shape`, `bleep`"},
        {R"({"type":1})", "expected variant identifier"},
        {R"({"type":"text","type":"text"})", "duplicate field `type`"},
        {R"(["text","x","t",0,1])", "invalid type: sequence, expected struct TextClip"},
        {R"(["media"])", "expected struct MediaClip"},
        {R"({"type":"shape","id":"s","junk":[1,}])", "at line 1"},
        // Shared keys.
        {R"({"type":"bleep","id":5,"trackId":"t","start":0,"duration":1})", "expected a string"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":"5","duration":1})", "expected f64"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"linkId":null,"linkId":"x"})",
         "duplicate field `linkId`"},
        {R"({"type":"bleep","trackId":"t","duration":1})", "missing field `id`"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"keyframes":[]})", "expected a map"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"keyframes":{"x":{}}})",
         "expected a sequence"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"keyframes":{"x":[[1,0.5]]}})",
         "expected struct Keyframe"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"keyframes":{"x":[{"T":1,"v":1}]}})",
         "missing field `t`"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"keyframes":{"x":[{"t":1}]}})",
         "missing field `v`"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"keyframes":{"x":[{"t":1,"t":1,"v":0}]}})",
         "duplicate field `t`"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"keyframes":{"x":[{"t":1,"v":true}]}})",
         "expected f64"},
        // Media clips.
        {R"({"type":"media","id":"m","trackId":"t","start":0,"assetId":"a"})", "missing field `duration`"},
        {R"({"type":"media","id":"m","trackId":"t","start":0,"duration":1,"assetId":"a","sourceIn":0,"speed":1,"fadeIn":0,"fadeOut":0,"audioMuted":false,"transform":[0,0,1,0,1]})",
         "missing field `volume`"},
        {R"({"type":"media","id":"m","trackId":"t","start":0,"duration":1,"assetId":"a","sourceIn":0,"Speed":1})",
         "missing field `speed`"},
        {media_with(R"(,"audioMuted":0)"), "duplicate field `audioMuted`"},
        {R"({"type":"media","id":"m","trackId":"t","start":0,"duration":1,"assetId":"a","sourceIn":0,"speed":1,"volume":1,"fadeIn":0,"fadeOut":0,"audioMuted":0})",
         "expected a boolean"},
        {media_with(R"(,"reversed":"yes")"), "expected a boolean"},
        {media_with(R"(,"speedRamp":[1,"2"])"), "expected f64"},
        {media_with(R"(,"speedRamp":1)"), "expected a sequence"},
        {media_with(
             R"(,"focusZooms":[{"id":"a","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0},{"start":0}])"),
         "missing field `id`"},
        {media_with(R"(,"focusZooms":[["z"]])"), "expected struct FocusZoom"},
        // Transforms and crops.
        {R"({"type":"shape","id":"s","trackId":"t","start":0,"duration":1,"shape":"a","transform":[0.5,0.5,1,0]})",
         "invalid length 4, expected struct Transform with 5 elements"},
        {shape_head + R"("transform":[0.5,0.5,1,0,1,7]})",
         "invalid length 6, expected struct Transform with 5 elements"},
        {shape_head + R"("transform":[0.5,null,1,0,1]})", "expected f64"},
        {shape_head + R"("transform":null})", "expected struct Transform"},
        {shape_head + R"("transform":"0"})", "expected struct Transform"},
        {shape_head + R"("transform":{"X":0,"y":0,"scale":1,"rotation":0,"opacity":1}})", "missing field `x`"},
        {shape_head + R"("transform":{"x":0,"scale":1,"rotation":0}})", "missing field `y`"},
        {shape_head + R"("transform":{"x":0,"x":0,"y":0,"scale":1,"rotation":0,"opacity":1}})", "duplicate field `x`"},
        {shape_head + R"("transform":{"x":"0.5","y":0,"scale":1,"rotation":0,"opacity":1}})", "expected f64"},
        {R"({"type":"media","id":"m","trackId":"t","start":0,"duration":1,"assetId":"a","sourceIn":0,"speed":1,"volume":1,"fadeIn":0,"fadeOut":0,"audioMuted":false,"transform":[0,0,1,0,1],"crop":[0,0,0]})",
         "invalid length 3, expected struct Crop with 4 elements"},
        {R"({"type":"media","id":"m","trackId":"t","start":0,"duration":1,"assetId":"a","sourceIn":0,"speed":1,"volume":1,"fadeIn":0,"fadeOut":0,"audioMuted":false,"transform":[0,0,1,0,1],"crop":true})",
         "expected struct Crop"},
        // Text, caption, shape and bleep keys.
        {R"({"type":"text","id":"x","trackId":"t","start":0,"duration":1,"text":"a","transform":[0,0,1,0,1]})",
         "missing field `style`"},
        {R"({"type":"text","id":"x","trackId":"t","start":0,"duration":1,"text":null,"style":1,"transform":[0,0,1,0,1]})",
         "expected a string"},
        {R"({"type":"text","id":"x","trackId":"t","start":0,"duration":1,"text":"a","text":"b"})",
         "duplicate field `text`"},
        {R"({"type":"caption","id":"k","trackId":"t","start":0,"duration":1,"preset":"p"})", "missing field `words`"},
        {R"({"type":"caption","id":"k","start":0,"duration":1})", "missing field `trackId`"},
        {caption_head + R"("words":[]})", "missing field `highlightColor`"},
        {caption_head + R"("words":null})", "expected a sequence"},
        {caption_head + R"("words":{}})", "expected a sequence"},
        {caption_head + R"("words":[["hi",0,1]]})", "expected struct CaptionWord"},
        {caption_head + R"("words":[{"text":"hi","start":0}]})", "missing field `end`"},
        {caption_head + R"("words":[{"text":"hi","start":0,"start":1,"end":1}]})", "duplicate field `start`"},
        {R"({"type":"shape","id":"s","duration":1,"start":0})", "missing field `trackId`"},
        {R"({"type":"shape","id":"s","trackId":"t","start":0,"duration":1,"Shape":"a","transform":[0,0,1,0,1]})",
         "missing field `shape`"},
        {R"({"type":"shape","id":"s","trackId":"t","start":0,"duration":1,"shape":3})", "expected a string"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"duration":1,"sound":null})", "expected a string"},
        {R"({"type":"bleep","id":"b","trackId":"t","start":0,"start":0,"duration":1})", "duplicate field `start`"},
        // Focus zooms.
        {media_with(R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"x":0}])"), "duplicate field `x`"},
        {media_with(R"(,"focusZooms":[{"start":0,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0}])"),
         "missing field `id`"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":"Normal"}])"),
         "unknown variant `Normal`, expected one of `gentle`, `normal`, `snappy`"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":{"snappy":1}}])"),
         "unit variant"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":{}}])"),
         "invalid length 0"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":{"gentle":null,"snappy":null}}])"),
         "invalid length 2"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":null}])"),
         "variant identifier"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":3}])"),
         "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":-1}])"),
         "invalid type"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":1.5}])"),
         "invalid type"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":true}])"),
         "invalid type"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":"Snappy"}])"),
         "unknown variant `Snappy`"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"follow":null}])"),
         "expected a boolean"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"path":[[0,1]]}])"),
         "invalid length 2"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"path":[[0,1,2,3]]}])"),
         "invalid length 4"},
        {media_with(
             R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"path":null}])"),
         "expected a sequence"},
    };
    // The messages are matched as a part of the error, which leaves room for the position in the
    // text that the reader adds.
    for (const auto& c : cases) {
        auto clip = read_clip(c.input);
        // Ends the test at the first input that is wrongly accepted, because error() may not be
        // called on a result that holds a clip.
        ASSERT_FALSE(clip.has_value()) << c.input;
        EXPECT_NE(clip.error().find(c.message), std::string::npos) << c.input << "\n  gave: " << clip.error();
    }
}

// An ease can be given as a name, as an index or as an object with the name as its key and null as
// its value. The indexes follow the order gentle, normal, snappy, so reordering the names would
// change what an index in a document means. The refusal test above covers the neighbouring bad
// values, such as 3, -1 and 1.5.
TEST(ClipDocument, FocusZoomEaseReadsItsNamesAndIndexes) {
    const std::pair<std::string_view, core::ZoomEase> cases[] = {
        {R"("gentle")", core::ZoomEase::Gentle},
        {R"("normal")", core::ZoomEase::Normal},
        {R"("snappy")", core::ZoomEase::Snappy},
        {"0", core::ZoomEase::Gentle},
        {"1", core::ZoomEase::Normal},
        {"2", core::ZoomEase::Snappy},
        {R"({"snappy":null})", core::ZoomEase::Snappy},
    };
    for (const auto& [ease, want] : cases) {
        // The ease is spliced in as the last key of the zoom. The "}]" then closes the zoom and
        // its list, and media_with adds the brace of the clip.
        auto clip = read_clip(media_with(
            R"(,"focusZooms":[{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0,"zoomOut":0,"ease":)" +
            std::string(ease) + "}]"));
        ASSERT_TRUE(clip.has_value()) << ease << ": " << clip.error();
        EXPECT_EQ(clip->get_if<core::MediaClip>()->focus_zooms->at(0).ease, want) << ease;
    }
}

// The text is spread over three lines so that both line and column are tested. Counting columns
// from 1, the opening bracket of the two-element transform is at column 29 of the third line, and
// the length error points there, not at the end of the clip.
TEST(ClipDocument, ErrorsNameTheirPlaceInTheText) {
    auto clip = read_clip(
        "{\"type\": \"shape\",\n \"id\": \"s\", \"trackId\": \"t\", \"start\": 0, \"duration\": 1,\n"
        " \"shape\": \"a\", \"transform\": [1, 2]}");
    ASSERT_FALSE(clip.has_value());
    EXPECT_NE(clip.error().find("at line 3 column 29"), std::string::npos) << clip.error();
}

// A saved project must open again: a number that was not finite is written as null, and every required
// number of a clip reads that null as its neutral value.
TEST(ClipDocument, NonFiniteNumbersWrittenAsNullReadBackAsNeutralValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Puts a non-finite number into the required numbers and the nested lists of a media clip,
    // mixing NaN and both infinities because JSON can write none of them.
    core::MediaClip m;
    m.id = "m";
    m.track_id = "t";
    m.start = nan;
    m.duration = inf;
    m.asset_id = "a";
    m.source_in = nan;
    m.speed = nan;
    m.volume = -inf;
    m.fade_in = nan;
    m.fade_out = nan;
    // Aggregate initialisation in field order. The whole transform is spoiled, so after reading it
    // must equal a default one.
    m.transform = {nan, nan, nan, nan, nan};
    m.crop = {nan, inf, nan, nan};
    m.keyframes = core::KeyframesMap{{"x", {core::Keyframe{nan, inf, {}}}}};
    m.speed_ramp = std::vector<double>{nan, 2.0};
    core::FocusZoom z;
    z.id = "z";
    // One chained assignment spoils the zoom's numbers together. A number field added to the zoom
    // has to be added here to be covered.
    z.start = z.end = z.x = z.y = z.w = z.h = z.zoom_in = z.zoom_out = nan;
    z.path = {{nan, nan, nan}};
    m.focus_zooms = std::vector<core::FocusZoom>{z};

    core::CaptionClip c;
    c.id = "k";
    c.track_id = "t";
    c.words = {core::CaptionWord{"w", nan, inf, {}}};
    core::BleepClip b;
    b.id = "b";
    // An optional number behaves differently from the required ones: there is no neutral value to
    // fall back on, so it is expected to come back empty.
    b.src_start = nan;

    // Checks the null in the text first. Without this, the values below could look right for some
    // other reason, for example if the writer left the key out.
    const std::string written = write_clip(m);
    EXPECT_NE(written.find("\"speed\": null"), std::string::npos);
    auto media = read_clip(written);
    ASSERT_TRUE(media.has_value()) << media.error();
    const auto& r = *media->get_if<core::MediaClip>();
    // The neutral value depends on the field: times become 0, whereas speed and volume become 1 so
    // that the clip still plays normally. The sign of an infinity isn't kept, so a volume of minus
    // infinity also reads as 1.
    EXPECT_EQ(r.start, 0.0);
    EXPECT_EQ(r.duration, 0.0);
    EXPECT_EQ(r.speed, 1.0);
    EXPECT_EQ(r.volume, 1.0);
    EXPECT_EQ(r.transform, core::Transform{});
    EXPECT_EQ(r.crop, core::Crop{});
    EXPECT_EQ(r.keyframes->at("x").at(0).t, 0.0);
    // Only the spoiled element changes: {NaN, 2.0} comes back as {1.0, 2.0}. The list keeps its
    // length, and the ramp's neutral value is 1, as for the speed.
    EXPECT_EQ(r.speed_ramp, (std::vector<double>{1.0, 2.0}));
    // A zoom's width falls back to 1 and not to 0, so the zoom doesn't collapse to nothing.
    EXPECT_EQ(r.focus_zooms->at(0).w, 1.0);
    EXPECT_EQ(r.focus_zooms->at(0).path.at(0), (core::PathPoint{0.0, 0.0, 0.0}));
    // After one read the numbers are finite, so writing and reading again must change nothing
    // more. The nulls are replaced once and the text then stays stable.
    EXPECT_EQ(write_clip(*media), write_clip(*read_clip(write_clip(*media))));

    auto caption = read_clip(write_clip(c));
    ASSERT_TRUE(caption.has_value()) << caption.error();
    EXPECT_EQ(caption->get_if<core::CaptionClip>()->words.at(0).end, 0.0);

    auto bleep = read_clip(write_clip(b));
    ASSERT_TRUE(bleep.has_value()) << bleep.error();
    EXPECT_FALSE(bleep->get_if<core::BleepClip>()->src_start.has_value());
}

// The same five texts now go through the whole project, which reads and writes its clips as part
// of a larger document. Both the equality of the projects and that of their texts are checked,
// since either could fail alone.
TEST(ClipDocument, ClipsTravelThroughTheProjectDocument) {
    core::Project project = core::new_project("clips");
    for (auto text : {full_media, full_caption, full_text, full_shape, full_bleep}) {
        auto clip = read_clip(text);
        ASSERT_TRUE(clip.has_value()) << clip.error();
        // Clips are stored under their own id. The five texts have different ids, so none
        // overwrites another.
        project.clips[clip->id()] = *clip;
    }
    const std::string text = core::project_to_json(project);
    auto read = core::project_from_json(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, project);
    EXPECT_EQ(core::project_to_json(*read), text);

    // A clip holding a number that is not finite does not make the saved project unreadable.
    core::MediaClip broken = *project.clips.at("c1").get_if<core::MediaClip>();
    // The id is changed along with the map key, so this clip sits beside the sound one, which
    // stays in the project.
    broken.id = "nan";
    broken.transform.opacity = std::numeric_limits<double>::quiet_NaN();
    project.clips["nan"] = broken;
    auto reopened = core::project_from_json(core::project_to_json(project));
    ASSERT_TRUE(reopened.has_value()) << reopened.error();
    // The default opacity is 1, so a spoiled value leaves the picture visible instead of hiding
    // it.
    EXPECT_EQ(reopened->clips.at("nan").get_if<core::MediaClip>()->transform.opacity, 1.0);
}

// The picture's fade out at a clip's end is kept apart from its sound's: a document gives it only where
// the two differ, so one written before they were apart, with only "fadeOut", fades both alike. Each
// form is read by each road a clip takes: its tag first, its tag last, and inside a project.
TEST(ClipDocument, ThePicturesFadeOutIsItsOwnAndFollowsTheSoundsWhereAbsent) {
    // The picture and sound lengths are what the clip must report after reading. The last field
    // concerns writing, and is true only where the two lengths differ.
    struct Case {
        const char* name;
        std::string_view fades;  // the clip's fade keys, after its other keys
        double picture, sound;
        bool written;  // the writer gives the picture's own key
    };
    // The rows with equal lengths matter most for writing: with 1 and 1 the picture's key is given
    // in the input but dropped from the output, because the sound's value already says it. A null
    // picture key counts as absent and follows the sound, 0.75 here. An explicit 0 doesn't: it
    // switches the picture's fade off while the sound still fades over 1.5.
    const Case cases[] = {
        {"only the sound's, as before", R"("fadeOut":1.5)", 1.5, 1.5, false},
        {"the picture's off, the sound's on", R"("fadeOut":1.5,"pictureFadeOut":0)", 0.0, 1.5, true},
        {"the picture's on, the sound's off", R"("fadeOut":0,"pictureFadeOut":2)", 2.0, 0.0, true},
        {"the picture's key first", R"("pictureFadeOut":0.5,"fadeOut":3)", 0.5, 3.0, true},
        {"both alike", R"("fadeOut":1,"pictureFadeOut":1)", 1.0, 1.0, false},
        {"the picture's null", R"("fadeOut":0.75,"pictureFadeOut":null)", 0.75, 0.75, false},
    };
    // Holds the required media keys except "fadeOut", which the cases supply. It ends with a
    // comma, so the fade keys follow directly, and it has no type key, so that the tag can be put
    // at either end.
    const std::string head = R"("id":"m","trackId":"t","start":0,"duration":4,"assetId":"a","sourceIn":0,"speed":1,)"
                             R"("volume":1,"fadeIn":0,"audioMuted":false,"transform":[0,0,1,0,1],"crop":[0,0,0,0],)";
    // A new project's own text serves as the frame, so this test needn't know the other keys a
    // project requires.
    const std::string empty = core::project_to_json(core::new_project("fades"));
    const std::string no_clips = "\"clips\": {}";
    // The replacement below relies on finding this exact piece of text. If the project writer
    // changed its spacing, find() would return npos and replace() would throw, so the test stops
    // here with the text shown.
    ASSERT_NE(empty.find(no_clips), std::string::npos) << empty;
    for (const Case& c : cases) {
        const std::string tag_first = "{\"type\":\"media\"," + head + std::string(c.fades) + "}";
        const std::string tag_last = "{" + head + std::string(c.fades) + ",\"type\":\"media\"}";
        std::string project = empty;
        project.replace(project.find(no_clips), no_clips.size(), "\"clips\": {\"m\": " + tag_first + "}");
        auto in_project = core::project_from_json(project);
        ASSERT_TRUE(in_project.has_value()) << c.name << ": " << in_project.error();
        // The three results are gathered first so that the same checks run on each. The clip from
        // the project has already been read and is simply wrapped as a successful result.
        const std::pair<const char*, core::JsonResult<Clip>> roads[] = {{"tag first", read_clip(tag_first)},
                                                                        {"tag last", read_clip(tag_last)},
                                                                        {"in a project", in_project->clips.at("m")}};
        for (const auto& [road, clip] : roads) {
            SCOPED_TRACE(std::string(c.name) + ", " + road);
            ASSERT_TRUE(clip.has_value()) << clip.error();
            const core::MediaClip& m = *clip->get_if<core::MediaClip>();
            // The picture's length is asked of the function, which settles the fallback to the
            // sound's, while the record's fade_out is the sound's alone.
            EXPECT_EQ(core::clip_fade_out_len(*clip), c.picture);
            EXPECT_EQ(m.fade_out, c.sound);
            // A key that was read but not recognised on one of the roads would still survive a
            // round trip as an open key. An empty extra rules that out.
            EXPECT_TRUE(m.extra.empty()) << "the key is not an open one";
            const std::string written = write_clip(*clip);
            EXPECT_EQ(written.find("pictureFadeOut") != std::string::npos, c.written) << written;
            auto again = read_clip(written);
            ASSERT_TRUE(again.has_value()) << again.error();
            // Equality must hold even where the writer dropped the key. A clip read with 1 and 1
            // therefore has to equal one read with only "fadeOut":1.
            EXPECT_EQ(*again, *clip);
        }
    }
    // The key is typed like the other lengths: text is refused, not ignored as a strange key would
    // be.
    auto wrong = read_clip(media_with(R"(,"pictureFadeOut":"soon")"));
    ASSERT_FALSE(wrong.has_value());
    EXPECT_NE(wrong.error().find("expected f64"), std::string::npos) << wrong.error();
}

// Gives depth opening brackets followed by as many closing ones: 3 gives [[[]]], which is three
// levels deep.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ClipDocument, NestingLimitCountsEveryValueOfTheClip) {
    // The clip object is the first level here; 127 levels in all are read, 128 fail, whether the deep value
    // is an open key of the clip or of its transform.
    const std::string head = R"({"type":"shape","id":"s","trackId":"t","start":0,"duration":1,"shape":"a",)";
    const std::string transform = R"("transform":[0,0,1,0,1])";
    // The clip is one level and the arrays add 126, which makes 127 and is read. With 127 arrays
    // the total is 128 and the read fails.
    EXPECT_TRUE(read_clip(head + transform + ",\"deep\":" + nested_arrays(126) + "}").has_value());
    auto open_key = read_clip(head + transform + ",\"deep\":" + nested_arrays(127) + "}");
    ASSERT_FALSE(open_key.has_value());
    EXPECT_NE(open_key.error().find("recursion limit"), std::string::npos) << open_key.error();

    // The text is left open inside the transform, so the transform object counts as a second
    // level: 1 + 1 + 125 = 127 is read, and one array more is refused. The limit is thus shared by
    // the nested records and doesn't start afresh in each.
    const std::string dropped = R"("transform":{"x":0,"y":0,"scale":1,"rotation":0,"opacity":1,"z":)";
    EXPECT_TRUE(read_clip(head + dropped + nested_arrays(125) + "}}").has_value());
    EXPECT_FALSE(read_clip(head + dropped + nested_arrays(126) + "}}").has_value());

    // Crafted depth far beyond the limit fails cleanly instead of exhausting the stack.
    EXPECT_FALSE(read_clip(head + dropped + std::string(100000, '[')).has_value());
}

// The accessors for the fields common to the kinds work without knowing which kind is held, and
// they change the same record that get_if returns. The test also fixes the lookups from names to
// kinds and to fields.
TEST(ClipUnion, SharedFieldsWhateverTheKind) {
    Clip clip = core::CaptionClip{};
    EXPECT_EQ(clip.kind(), core::ClipKind::Caption);
    clip.set_id("c9");
    clip.set_track_id("t2");
    clip.set_link_id("L");
    // common() gives a reference through which a shared field can be changed. The result is read
    // back below through start().
    clip.common().start = 2.5;
    EXPECT_EQ(clip.id(), "c9");
    EXPECT_EQ(clip.get_if<core::CaptionClip>()->track_id, "t2");
    EXPECT_EQ(clip.link_id(), std::optional<std::string>("L"));
    // An empty link id removes the key from the written text instead of writing null.
    clip.set_link_id(std::nullopt);
    EXPECT_EQ(write_clip(clip).find("linkId"), std::string::npos);
    EXPECT_EQ(clip.start(), 2.5);
    // Asking for another kind gives a null pointer, so a caller that isn't sure of the kind must
    // test the result before using it.
    EXPECT_EQ(clip.get_if<core::MediaClip>(), nullptr);

    EXPECT_EQ(core::clip_kind_from_name("bleep"), core::ClipKind::Bleep);
    EXPECT_FALSE(core::clip_kind_from_name("TEXT").has_value());
    // Checks that names and kinds map back onto each other. The list is written by hand, so a new
    // kind has to be added here to be covered.
    for (auto kind : {core::ClipKind::Media, core::ClipKind::Text, core::ClipKind::Caption, core::ClipKind::Shape,
                      core::ClipKind::Bleep})
        EXPECT_EQ(core::clip_kind_from_name(core::clip_kind_name(kind)), kind);

    // field_index turns a document key into the record's own field, and gives nothing for a key
    // that record doesn't have. Case counts, so "Speed" isn't found, and "words" is unknown to a
    // text clip although a caption has it. Keys without a field are the ones that end up open.
    EXPECT_EQ(core::MediaClip::field_index("focusZooms"), core::MediaClip::Field::FocusZooms);
    EXPECT_EQ(core::MediaClip::field_index("Speed"), std::nullopt);
    EXPECT_EQ(core::CaptionClip::field_index("highlightColor"), core::CaptionClip::Field::HighlightColor);
    EXPECT_EQ(core::TextClip::field_index("words"), std::nullopt);
    EXPECT_EQ(core::CaptionWord::field_index("end"), core::CaptionWord::Field::End);
    EXPECT_EQ(core::Keyframe::field_index("T"), std::nullopt);
}

// Copying a clip is cheap because both sides point at one record until a changing accessor is
// used. The steps build on each other: share, change one side, hold a reference across a copy and
// an assignment, then end the edits so that sharing is possible again.
TEST(ClipUnion, CopiesShareTheRecordUntilOneSideChangesIt) {
    core::MediaClip m;
    m.id = "c1";
    m.volume = 0.5;
    m.extra.set("motionBlur", core::JsonValue(true));
    const Clip original(m);
    Clip copy = original;
    EXPECT_TRUE(copy.shares_record_with(original));
    // Reading, and asking for a kind the clip is not, copy nothing.
    Clip& same = copy;
    // The accessors are called through a non-const reference on purpose, since that is where an
    // accessor might make a copy. start() only reads, and get_if for the wrong kind has nothing to
    // hand out, so the record is still shared afterwards.
    EXPECT_EQ(same.start(), 0.0);
    EXPECT_EQ(same.get_if<core::TextClip>(), nullptr);
    EXPECT_TRUE(copy.shares_record_with(original));

    // get_if on a changeable clip gives out a pointer that can be written through, so the copy
    // gets its own record before the write. Otherwise the original's 0.5 would become 0.25 as
    // well.
    copy.get_if<core::MediaClip>()->volume = 0.25;
    EXPECT_FALSE(copy.shares_record_with(original));
    EXPECT_EQ(original.get_if<core::MediaClip>()->volume, 0.5);
    EXPECT_NE(copy, original);
    copy.get_if<core::MediaClip>()->volume = 0.5;
    // The two hold separate records here, so equality has to compare the contents and not merely
    // the pointers.
    EXPECT_EQ(copy, original) << "equal by value once the values agree again";
    EXPECT_EQ(write_clip(copy), write_clip(original));

    // A reference a changing accessor gave out is never shared: a copy made while it is held gets a
    // record of its own, and assigning to the clip writes through to the reference.
    core::JsonObject& extra = copy.extra();
    // The copy is made while extra can still change the record. If they shared it, setting "mask"
    // through extra would also appear in the later clip.
    Clip later = copy;
    EXPECT_FALSE(later.shares_record_with(copy));
    extra.set("mask", core::JsonValue(1));
    EXPECT_EQ(later.extra().find("mask"), nullptr);
    // The assignment must put its values into the record that extra refers to, not swap that
    // record for another, or extra would be left dangling. The original has no "mask", so the key
    // vanishes from what extra shows. The two clips stay unshared because the reference is still
    // held.
    copy = original;
    EXPECT_EQ(extra.find("mask"), nullptr);
    EXPECT_FALSE(copy.shares_record_with(original));
    // Tells the clip that the references it gave out are finished with, after which a copy shares
    // the record again. The test doesn't use extra beyond this point, and neither should other
    // code use a reference once it has ended the edits.
    copy.end_edits();
    Clip shared = copy;
    EXPECT_TRUE(shared.shares_record_with(copy));

    // A default clip is an empty media clip, and a moved-from one reads as one too.
    Clip moved = std::move(shared);
    // Reading a moved-from clip is deliberate here: the type promises a usable empty media clip,
    // so the accessors need no check for a missing record.
    EXPECT_EQ(shared, Clip());
    EXPECT_EQ(moved, original);
    EXPECT_EQ(Clip().kind(), core::ClipKind::Media);
}

// Runs each change on three kinds of copy: a copied clip, an assigned record and a
// copy-constructed record. If one of them shared the separately held fields, a change would leak
// into the others or into the original.
TEST(ClipUnion, AChangeToASeldomUsedFieldOfACopyLeavesTheOriginalAlone) {
    // The fields most clips lack are held apart from the record; a copy must still be a copy of them.
    const auto read = read_clip(full_media);
    ASSERT_TRUE(read.has_value()) << read.error();
    const Clip original = *read;
    // The text taken before any change is the yardstick. Comparing with it later reveals a leak
    // even in a field that equality might overlook.
    const std::string written = write_clip(original);
    // The change is a plain function pointer. The lambdas below capture nothing, so they convert
    // to it.
    struct Case {
        const char* field;
        void (*change)(core::MediaClip&);
    };
    // A seldom used field is changed in place, replaced or dropped, as these reach the separately
    // held data by different ways. Each change must alter the written text, or the inequality
    // checks below would fail. The replaced ramp, for instance, has two elements like the
    // original's {0.5, 1.0}, but other values.
    const Case cases[] = {
        {"keyframes", [](core::MediaClip& m) { (*m.keyframes)["x"].front().v = 0.75; }},
        {"keyframes dropped", [](core::MediaClip& m) { m.keyframes.reset(); }},
        {"speedRamp", [](core::MediaClip& m) { m.speed_ramp->push_back(3.0); }},
        {"speedRamp replaced",
         [](core::MediaClip& m) {
             m.speed_ramp = std::vector<double>{2.0, 2.0};
         }},
        {"transitionIn", [](core::MediaClip& m) { *m.transition_in = core::JsonValue("wipe"); }},
        {"transitionIn dropped", [](core::MediaClip& m) { m.transition_in = std::nullopt; }},
        {"focusZooms", [](core::MediaClip& m) { m.focus_zooms->front().x = 0.125; }},
        {"focusZooms emptied", [](core::MediaClip& m) { m.focus_zooms->clear(); }},
        {"open keys", [](core::MediaClip& m) { m.extra.set("mask", core::JsonValue(1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Through the clip's copy on change, and through a plain copy and assignment of the record.
        Clip copy = original;
        c.change(*copy.get_if<core::MediaClip>());
        core::MediaClip assigned;
        // Assigns over a record that already exists and lacks these fields, which is a different
        // path from building a new one as the next step does.
        assigned = *original.get_if<core::MediaClip>();
        // The second record is made from the first before either is changed. If they shared a
        // ramp, the two appends of 3.0 would land in one list and give {0.5, 1.0, 3.0, 3.0}
        // instead of one 3.0 in each.
        core::MediaClip constructed(assigned);
        c.change(assigned);
        c.change(constructed);
        // The original is checked after the three changes, so a leak from any of them is caught in
        // one place.
        EXPECT_EQ(write_clip(original), written);
        EXPECT_NE(write_clip(copy), written);
        EXPECT_NE(copy, original);
        EXPECT_EQ(write_clip(Clip(assigned)), write_clip(copy));
        EXPECT_EQ(Clip(constructed), copy);
        // Read back, the changed clip is the clip it was written from.
        const auto again = read_clip(write_clip(copy));
        ASSERT_TRUE(again.has_value()) << again.error();
        // Guards the fields in changed states too: an emptied zoom list must come back as an empty
        // list and a dropped transition as an absent one, or the clips would differ.
        EXPECT_EQ(*again, copy);
    }
}

TEST(ClipUnion, BleepSoundLabels) {
    // Sounds without a label of their own get the same one as "tone", which is also the default
    // sound of a bleep. The match is case-sensitive, so "quack" has its own label while "Quack"
    // falls back to "TV beep". A caller thus gets a label to show for an unknown sound as well.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"silence", "Silence"}, {"scratch", "Record scratch"}, {"boing", "Boing"}, {"quack", "Quack"},
        {"tone", "TV beep"},    {"Quack", "TV beep"},          {"", "TV beep"},
    };
    for (auto [sound, label] : cases) EXPECT_EQ(core::bleep_sound_label(sound), label) << sound;
}

}  // namespace
