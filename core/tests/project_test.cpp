/*
 * Holds the project document to its exact text in both directions. A sample project and its
 * expected JSON are compared as written, compact and read back, and a small document builder
 * supplies the base that other cases splice members into. Refused input is checked by its message
 * and often its line and column, so the layout of the literals is part of the tests. A text of
 * many megabytes must give the same values and fault positions as a short one, and new projects
 * are checked for their defaults and their own round trip.
 */
#include "core/project.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace core {
namespace {

// A project that touches every root record, optional keys present and absent, and open keys at
// every level.
Project sample_project() {
    Project p;
    p.id = "p1";
    p.name = "Demo \"1\"";
    p.created_at = "2024-02-29T12:00:00.000Z";
    p.updated_at = "2024-03-01T08:30:00.000Z";
    p.settings.aspect = FrameFormat::Custom(2592, 1080);
    p.settings.fps = 60;
    p.settings.background = "#112233";
    // The extra members hold keys the record does not know; they are written after the known keys
    // of the same object.
    p.settings.extra.set("grid", JsonObject{{"on", true}});

    Asset music;
    music.id = "a1";
    music.kind = AssetKind::Audio;
    music.name = "beat.mp3";
    music.duration = 120;
    music.has_audio = true;
    music.src = "beat.mp3";
    p.assets["a1"] = music;

    Asset video;
    video.id = "b2";
    video.kind = AssetKind::Video;
    video.name = "clip";
    video.duration = 12.5;
    video.width = 1920;
    video.height = 1080;
    video.has_audio = false;
    video.src = "/m/clip.mp4";
    video.proxy_src = "/p/clip.mp4";
    // A size of 0 is still a value and must be written, while the audio asset above leaves size,
    // width and height unset and gets no such keys.
    video.size = 0;
    // Differs from the known key "id" in case alone, so it must stay an open key.
    video.extra.set("ID", "x");
    p.assets["b2"] = video;

    Track t;
    t.id = "t1";
    t.kind = TrackKind::Text;
    t.name = "Text";
    t.locked = true;
    t.extra.set("height", 40);
    p.tracks.push_back(t);

    Marker m;
    m.id = "m1";
    m.time = 3;
    m.label = "Beat";
    m.color = "#ffb020";
    m.extra.set("beat", true);
    p.markers.push_back(m);

    p.transcripts["a1"] = JsonObject{{"words", JsonArray()}};
    p.cover_time = 1.5;
    p.extra.set("view", JsonObject{{"zoom", 2}});
    p.extra.set("markIn", -0.0);
    return p;
}

// Key order, two-space indentation and number forms all count here. A field held as a double keeps
// its fraction, so 120 is written as 120.0, while the integer 40 in an open key stays 40. Empty
// maps and arrays stay on one line.
constexpr const char* sample_text = R"({
  "schemaVersion": 1,
  "id": "p1",
  "name": "Demo \"1\"",
  "createdAt": "2024-02-29T12:00:00.000Z",
  "updatedAt": "2024-03-01T08:30:00.000Z",
  "settings": {
    "aspect": "2592x1080",
    "fps": 60,
    "background": "#112233",
    "grid": {
      "on": true
    }
  },
  "assets": {
    "a1": {
      "id": "a1",
      "kind": "audio",
      "name": "beat.mp3",
      "duration": 120.0,
      "hasAudio": true,
      "src": "beat.mp3"
    },
    "b2": {
      "id": "b2",
      "kind": "video",
      "name": "clip",
      "duration": 12.5,
      "width": 1920,
      "height": 1080,
      "hasAudio": false,
      "src": "/m/clip.mp4",
      "proxySrc": "/p/clip.mp4",
      "size": 0,
      "ID": "x"
    }
  },
  "tracks": [
    {
      "id": "t1",
      "kind": "text",
      "name": "Text",
      "muted": false,
      "solo": false,
      "locked": true,
      "hidden": false,
      "height": 40
    }
  ],
  "clips": {},
  "markers": [
    {
      "id": "m1",
      "time": 3.0,
      "label": "Beat",
      "color": "#ffb020",
      "beat": true
    }
  ],
  "transcripts": {
    "a1": {
      "words": []
    }
  },
  "coverTime": 1.5,
  "view": {
    "zoom": 2
  },
  "markIn": -0.0
})";

TEST(ProjectDocument, WritesTheExactText) {
    const Project p = sample_project();
    EXPECT_EQ(project_to_json(p), sample_text);

    std::string stripped;
    bool in_string = false;
    for (std::size_t i = 0; i < std::char_traits<char>::length(sample_text); ++i) {
        const char c = sample_text[i];
        // A quote after a backslash belongs to the string and must not toggle the flag. Looking
        // one character back is enough because the sample has no escaped backslash before a quote.
        if (c == '"' && (i == 0 || sample_text[i - 1] != '\\')) in_string = !in_string;
        if (in_string || (c != ' ' && c != '\n')) stripped += c;
    }
    EXPECT_EQ(project_to_compact_json(p), stripped);
}

TEST(ProjectDocument, ReadsBackWhatItWrote) {
    auto read = project_from_json(sample_text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, sample_project());
    // Comparing the text as well pins the order of the open keys and the sign of markIn, whatever
    // operator== makes of them.
    EXPECT_EQ(project_to_json(*read), sample_text);
}

TEST(ProjectDocument, ClipsRoundTripThroughTheClipReaderAndWriter) {
    Project p = new_project("With clips");
    MediaClip media;
    media.id = "c2";
    media.track_id = p.tracks[1].id;
    media.start = 0;
    media.duration = 2.5;
    media.asset_id = "a1";
    media.extra.set("motionBlur", true);
    p.clips["c2"] = Clip(media);
    TextClip title;
    title.id = "c1";
    title.track_id = p.tracks[0].id;
    title.start = 1;
    title.duration = 2;
    title.text = "Hello";
    title.style = JsonObject{{"font", "Inter"}, {"size", 64}};
    p.clips["c1"] = Clip(title);

    const std::string text = project_to_json(p);
    // c2 was added first, yet c1 must come first in the text: clips are written in id order, each
    // with its type as the leading key.
    EXPECT_LT(text.find("\"c1\": {\n      \"type\": \"text\""), text.find("\"c2\": {\n      \"type\": \"media\""));
    auto read = project_from_json(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, p);
    EXPECT_EQ(project_to_json(*read), text);
}

// A minimal valid document with `members` spliced in after the required keys.
std::string doc(std::string_view members = "", int version = 1) {
    std::string s = "{\"schemaVersion\": " + std::to_string(version) +
                    R"(, "id": "p", "name": "n", "createdAt": "c", "updatedAt": "u",
 "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
 "assets": {}, "tracks": [], "clips": {})";
    if (!members.empty()) s += std::string(", ") + std::string(members);
    return s + "}";
}

TEST(ProjectDocument, FillsDefaultsAndWritesEveryRootKey) {
    auto p = project_from_json(doc());
    ASSERT_TRUE(p.has_value()) << p.error();
    EXPECT_TRUE(p->markers.empty());
    EXPECT_TRUE(p->transcripts.empty());
    EXPECT_EQ(p->cover_time, 0.0);
    EXPECT_FALSE(p->settings.magnetic.has_value());
    const std::string text = project_to_json(*p);
    EXPECT_NE(text.find("  \"markers\": [],\n  \"transcripts\": {},\n  \"coverTime\": 0.0\n}"), std::string::npos);
    EXPECT_EQ(text.find("magnetic"), std::string::npos);
}

TEST(ProjectDocument, RefusesWhatItMust) {
    struct Case {
        std::string text;
        std::string error;  // the whole error, or its start when it ends in '…'
    };
    // The depth limit has to stop this input early; 100000 open brackets would otherwise mean as
    // many nested levels to read.
    std::string deep = "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The order of checks shows in the messages: with version 2, a missing field or trailing
    // characters are reported before the unsupported version, so the version is judged after the
    // whole text has been read. A missing field is placed one column past the closing brace, which
    // is column 3 for "{}". Key names match by exact case, so neither "SchemaVersion" nor
    // "schemaversion" stands in for the required key.
    const Case cases[] = {
        {"{}", "missing field `schemaVersion` at line 1 column 3"},
        {"[]", "invalid type: sequence, expected struct Project at line 1 column 1"},
        {"\"p\"", "invalid type: string \"p\", expected struct Project at line 1 column 1"},
        {"5", "invalid type: integer `5`, expected struct Project at line 1 column 1"},
        {doc("", 2), "Unsupported project version 2"},
        {doc("", 2) + " x", "trailing characters at line 3 column 43"},
        {doc("\"x\": 1,"), "trailing comma at line 3 column 50"},
        {R"({"schemaVersion": 2, "id": "p", "name": "n", "createdAt": "c", "updatedAt": "u",
 "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"}, "assets": {}, "clips": {}})",
         "missing field `tracks` at line 2 column 96"},
        {doc("\"SchemaVersion\": 1").replace(1, 18, "\"schemaversion\": 1"), "missing field `schemaVersion`…"},
        {doc("\"id\": \"q\""), "duplicate field `id` at line 3 column 43"},
        {doc("\"markers\": null"), "invalid type: null, expected a sequence…"},
        {doc("\"transcripts\": null"), "invalid type: null, expected a map…"},
        {doc("\"coverTime\": \"0\""), "invalid type: string \"0\", expected f64…"},
        {doc("\"markers\": [{\"id\": \"m\", \"time\": 1, \"color\": \"#fff\", \"label\": null}]"),
         "invalid type: null, expected a string…"},
        {doc("\"markers\": [{\"id\": \"m\", \"time\": 1, \"label\": \"l\"}]"), "missing field `color`…"},
        {doc("\"markers\": [{\"id\": \"m\", \"id\": \"m\"}]"), "duplicate field `id`…"},
        {doc("\"markers\": [1]"), "invalid type: integer `1`, expected struct Marker…"},
        {doc("\"x\": " + std::string(127, '[') + std::string(127, ']')), "recursion limit exceeded…"},
        {deep, "recursion limit exceeded…"},
    };
    for (const auto& c : cases) {
        auto p = project_from_json(c.text);
        ASSERT_FALSE(p.has_value()) << c.text;
        if (c.error.ends_with("…")) {
            // The ellipsis takes three bytes in UTF-8, hence the 3.
            EXPECT_TRUE(p.error().starts_with(c.error.substr(0, c.error.size() - 3))) << p.error();
        } else {
            EXPECT_EQ(p.error(), c.error) << c.text;
        }
    }
    // The root object counts as a level: 126 arrays inside it make 127 and are read, while the 127
    // arrays in the table make 128 and are refused.
    EXPECT_TRUE(project_from_json(doc("\"x\": " + std::string(126, '[') + std::string(126, ']'))).has_value());
    EXPECT_TRUE(project_from_json(doc() + "\n\r\n  ").has_value());
}

// A project whose clips are many megabytes of text (read in pieces at once) reads as it was written,
// a repeated clip keeps its last value, and a fault anywhere is told at its place in the whole text.
TEST(ProjectDocument, AHugeClipsMapReadsAsItWasWritten) {
    Project big = sample_project();
    const std::string track = big.tracks.front().id;
    for (int i = 0; i < 14000; ++i) {
        MediaClip c;
        // Counting from 100000 keeps each id at six digits, so byte order and number order agree
        // and clip i starts at 1000 + i.
        c.id = "m" + std::to_string(100000 + i);
        c.asset_id = "b2";
        c.track_id = track;
        c.start = 1000.0 + i;
        c.duration = 1.0;
        c.origin = "user";
        c.extra.set("note", JsonValue("take " + std::to_string(i)));
        big.clips[c.id] = Clip(c);
    }
    const std::string pretty = project_to_json(big);
    const std::string compact = project_to_compact_json(big);
    ASSERT_GT(compact.size(), std::size_t(4) << 20);
    for (const std::string* text : {&pretty, &compact}) {
        const auto read = project_from_json(*text);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, big);
    }
    // A clip given again keeps the last of its values: the first clip again after every other (the
    // pieces are read apart), and the second twice more beside itself (in one piece).
    const std::size_t clips_end = compact.find("},\"markers\"");
    ASSERT_NE(clips_end, std::string::npos);
    // Cuts out the value of one clip without its key: it starts after the two quotes and the
    // colon, hence the 3, and ends at the comma before the next clip's key.
    const auto body = [&](const std::string& id, const std::string& next) {
        const std::size_t from = compact.find("\"" + id + "\":") + id.size() + 3;
        return compact.substr(from, compact.find(",\"" + next + "\"") - from);
    };
    std::string repeated = compact;
    repeated.insert(clips_end, ",\"m100000\":" + body("m100001", "m100002"));
    // m100001 now has three values in a row, with starts 1001, 1003 and 1004, and the last must
    // win. m100002 right after them has to keep its own 1002.
    repeated.insert(repeated.find(",\"m100002\""),
                    ",\"m100001\":" + body("m100003", "m100004") + ",\"m100001\":" + body("m100004", "m100005"));
    const auto again = project_from_json(repeated);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->clips.size(), big.clips.size());
    EXPECT_EQ(again->clips.at("m100000").start(), 1001.0);
    EXPECT_EQ(again->clips.at("m100001").start(), 1004.0);
    EXPECT_EQ(again->clips.at("m100002").start(), 1002.0);
    std::string previous;
    for (const auto& [id, clip] : again->clips) {
        EXPECT_LT(previous, id);
        previous = id;
    }

    // Where the reading in order puts a fault: its line in the whole text.
    const auto line_of = [](const std::string& text, std::size_t at) {
        return std::to_string(1 + std::count(text.begin(), text.begin() + long(at), '\n'));
    };
    struct Fault {
        std::string find, put, error;
    };
    // The faults lie in a clip near the end, behind the clips map and in the last clip. A reader
    // that counts lines from the start of a piece would give too small a number for them.
    const Fault faults[] = {
        {"\"start\": 14990.0", "\"start\": \"x\"", "invalid type: string \"x\", expected f64 at line "},
        {"\"markers\": [", "\"markers\": [1, ", "invalid type: integer `1`, expected struct Marker at line "},
        {"\"m113999\": {", "\"m113999\": {\"start\": 1, \"start\": 2, ", "duplicate field `start` at line "},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.put);
        std::string text = pretty;
        const std::size_t at = text.find(f.find);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, f.find.size(), f.put);
        const auto p = project_from_json(text);
        ASSERT_FALSE(p);
        EXPECT_TRUE(p.error().starts_with(f.error + line_of(text, at) + " column ")) << p.error();
    }
    std::string trailing = compact;
    trailing.insert(clips_end, ",");
    const auto t = project_from_json(trailing);
    ASSERT_FALSE(t);
    // The position is that of the closing brace after the comma: the comma sits at offset
    // clips_end, the brace one further, and columns count from 1.
    EXPECT_EQ(t.error(), "trailing comma at line 1 column " + std::to_string(clips_end + 2));
}

TEST(ProjectDocument, SchemaVersionMustBeAWholeNumber) {
    // 4294967296 is 2^32, one more than an unsigned 32-bit number can hold. 1.0 and 1e0 are
    // refused although their value is whole.
    for (const char* v : {"1.0", "-1", "\"1\"", "null", "1e0", "4294967296"}) {
        std::string text = doc();
        text.replace(text.find("1"), 1, v);
        EXPECT_FALSE(project_from_json(text).has_value()) << v;
    }
}

TEST(ProjectDocument, RecordsBelowTheRoot) {
    struct Case {
        std::string members;
        bool ok;
    };
    const std::string a = R"("assets": {"a": {"id": "a", "name": "n", "duration": 12, "hasAudio": true, "src": "s", )";
    const std::string t =
        R"("tracks": [{"id": "t", "kind": "video", "name": "n", "muted": false, "solo": false, "locked": false)";
    const std::string s = R"("settings": {"fps": 30, "background": "#000", )";
    // Each case closes the brackets its prefix leaves open. A kind may be a name or an object with
    // that name and null, but not with an empty object. Null counts as absent for optional keys
    // such as width and magnetic, whereas a track without "hidden" is refused. A custom aspect
    // takes a plus sign and leading zeros but needs a small x.
    const Case cases[] = {
        {a + R"("kind": "image"}})", true},
        {a + R"("kind": {"image": null}}})", true},
        {a + R"("kind": {"image": {}}}})", false},
        {a + R"("kind": "Image"}})", false},
        {a + R"("kind": 2}})", false},
        {a + R"("kind": "video", "width": 1920.0}})", false},
        {a + R"("kind": "video", "size": -1}})", false},
        {a + R"("kind": "video", "width": null, "proxySrc": null}})", true},
        {t + R"(, "hidden": false}])", true},
        {t + "}]", false},
        {s + R"("aspect": "+1920x01080"})", true},
        {s + R"("aspect": "4:3"})", false},
        {s + R"("aspect": "1920X1080"})", false},
        {s + R"("aspect": "9:16", "fps": 30.0})", false},
        {s + R"("aspect": "9:16", "magnetic": null})", true},
        {s + R"("aspect": "9:16", "magnetic": 1})", false},
    };
    for (const auto& c : cases) {
        // Later members replace the doc's own assets/tracks/settings only as duplicates, so build
        // the document by hand.
        std::string text = doc();
        // Replaces a whole member, from its key to the first closing bracket after the opening
        // one. That works because the document's own assets, tracks and settings have no brackets
        // nested inside them.
        const auto cut = [&](std::string_view key, std::string_view open, std::string_view close) {
            auto at = text.find(key);
            auto end = text.find(close, text.find(open, at)) + close.size();
            text.erase(at, end - at);
            text.insert(at, c.members);
        };
        if (c.members.starts_with("\"assets\"")) cut("\"assets\"", "{", "}");
        else if (c.members.starts_with("\"tracks\"")) cut("\"tracks\"", "[", "]");
        else cut("\"settings\"", "{", "}");
        auto p = project_from_json(text);
        EXPECT_EQ(p.has_value(), c.ok) << c.members << (p ? "" : "\n" + p.error());
        if (p) {
            // Accepted input need not be in the form the writer uses, so this compares one writing
            // with the next: after a first write, reading and writing again must change nothing.
            EXPECT_EQ(project_to_json(*project_from_json(project_to_json(*p))), project_to_json(*p));
        }
    }
    auto bad_shape = project_from_json(doc().replace(doc().find("9:16"), 4, "4:3"));
    ASSERT_FALSE(bad_shape.has_value());
    EXPECT_TRUE(bad_shape.error().starts_with("unknown frame shape 4:3 at line")) << bad_shape.error();
}

TEST(ProjectDocument, SortedMapsUseByteOrderAndKeepTheLastRepeat) {
    // The bytes run 0x2D for the dash, 0x30 for 0, 0x41 for A, 0x5F for the underscore, 0x61 for a
    // and 0xC3 for the accented letter, which gives the order expected below.
    auto p = project_from_json(doc(R"("transcripts": {"a": 1, "_a": 2, "A": 3, "0": 4, "-": 5, "\u00e9": 6, "a": 7})"));
    ASSERT_TRUE(p.has_value()) << p.error();
    std::string order;
    for (const auto& [k, v] : p->transcripts) order += k + ",";
    EXPECT_EQ(order, "-,0,A,_a,a,\xc3\xa9,");
    EXPECT_EQ(p->transcripts.at("a"), JsonValue(7));
}

TEST(ProjectDocument, RootOpenKeysKeepOrderAndClasses) {
    // The repeated "view" keeps its first place, before "SchemaVersion", but takes its last value.
    // The bare -0 must come back as -0.0 so that its sign is not lost, while 7 stays an integer.
    auto p = project_from_json(doc(R"("view": {"b": 1, "a": 1e2}, "SchemaVersion": 7, "view": [-0, 7])"));
    ASSERT_TRUE(p.has_value()) << p.error();
    EXPECT_EQ(p->schema_version, 1u);
    const std::string text = project_to_json(*p);
    EXPECT_TRUE(text.ends_with("\"coverTime\": 0.0,\n  \"view\": [\n    -0.0,\n    7\n  ],\n  \"SchemaVersion\": 7\n}"))
        << text;
}

TEST(ProjectDocument, NonFiniteNumbersNeverMakeADocumentUnreadable) {
    // A non-finite number is written as null; the reader takes null in a required number as its
    // default so the saved project still opens.
    Project p = sample_project();
    p.cover_time = std::nan("");
    p.markers[0].time = std::numeric_limits<double>::infinity();
    p.assets["a1"].duration = -std::numeric_limits<double>::infinity();
    const std::string text = project_to_json(p);
    EXPECT_NE(text.find("\"coverTime\": null"), std::string::npos);
    auto read = project_from_json(text);
    ASSERT_TRUE(read.has_value()) << read.error();
    // Null stands for the default with these numbers alone; a null list, map or label is refused
    // in RefusesWhatItMust.
    EXPECT_EQ(read->cover_time, 0.0);
    EXPECT_EQ(read->markers[0].time, 0.0);
    EXPECT_EQ(read->assets["a1"].duration, 0.0);
}

TEST(NewProject, DefaultsAndFreshIds) {
    const Project a = new_project("First");
    const Project b = new_project("");
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.id.size(), 10u);
    EXPECT_EQ(a.created_at, a.updated_at);
    // A new project sets magnetic to true, unlike a document without that key, where it stays
    // unset and is not written.
    EXPECT_EQ(a.settings, (Settings{FrameFormat::Portrait, 30, "#000000", true, {}}));
    ASSERT_EQ(a.tracks.size(), 3u);
    const std::pair<const char*, TrackKind> tracks[] = {
        {"Text", TrackKind::Text}, {"Video 1", TrackKind::Video}, {"Audio 1", TrackKind::Audio}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.tracks[i].name, tracks[i].first);
        EXPECT_EQ(a.tracks[i].kind, tracks[i].second);
        EXPECT_NE(a.tracks[i].id, b.tracks[i].id);
        // Comparing addresses shows that the lookup returns the project's own track and not a
        // copy, so the pointer is good only as long as that element stays in place.
        EXPECT_EQ(a.track_by_id(a.tracks[i].id), &a.tracks[i]);
    }
    EXPECT_EQ(a.track_by_id("nope"), nullptr);
    EXPECT_EQ(b.name, "");
    auto back = project_from_json(project_to_json(a));
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, a);
}

}  // namespace
}  // namespace core
