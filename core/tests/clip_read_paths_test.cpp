// The fast ways of reading clips (a clip read straight from the text, a large clips map read in pieces
// in place) against the general reading, on generated documents: every clip kind with every key in its
// forms and in faulty ones, in any order and layout, then mutated byte by byte. Each text must give the
// same clip and leave the reader at the same place, or fail with the same sentence.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/clip.hpp"
#include "core/project.hpp"

namespace {

using Rng = std::mt19937_64;

std::size_t below(Rng& rng, std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }
bool chance(Rng& rng, int percent) { return below(rng, 100) < static_cast<std::size_t>(percent); }

std::string digits(Rng& rng, std::size_t count, bool lead_zero_ok) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += static_cast<char>('0' + ((i == 0 && !lead_zero_ok) ? 1 + below(rng, 9) : below(rng, 10)));
    return out;
}

// Numbers in every form the grammar takes, at the edges of the short forms and past them, and now and
// then a text that is not a number or is out of range.
std::string number_text(Rng& rng) {
    static constexpr std::array<std::string_view, 16> fixed{"0",
                                                            "-0",
                                                            "1",
                                                            "4.0",
                                                            "0.5",
                                                            "-2.25",
                                                            "0.0",
                                                            "-0.0",
                                                            "1e0",
                                                            "1E+2",
                                                            "2.5e-3",
                                                            "1e22",
                                                            "1e23",
                                                            "9007199254740993",
                                                            "123456789012345678901234",
                                                            "1e-400"};
    static constexpr std::array<std::string_view, 6> faulty{"1e400", "01", "1.", ".5", "-", "Infinity"};
    if (chance(rng, 1)) return std::string(faulty[below(rng, faulty.size())]);
    switch (below(rng, 6)) {
    case 0: return std::string(fixed[below(rng, fixed.size())]);
    case 1: return (chance(rng, 30) ? "-" : "") + digits(rng, 1 + below(rng, 22), false);
    case 2: {
        std::string s = (chance(rng, 30) ? "-" : "") + (chance(rng, 40) ? "0" : digits(rng, 1 + below(rng, 17), false));
        s += "." + digits(rng, 1 + below(rng, 20), true);
        return s;
    }
    case 3: {
        std::string s = (chance(rng, 30) ? "-" : "") + digits(rng, 1 + below(rng, 8), false);
        if (chance(rng, 60)) s += "." + digits(rng, 1 + below(rng, 8), true);
        s += chance(rng, 50) ? "e" : "E";
        if (chance(rng, 60)) s += chance(rng, 50) ? "-" : "+";
        s += digits(rng, 1 + below(rng, 3), true);
        return s;
    }
    default: return std::to_string(below(rng, 200)) + "." + std::to_string(below(rng, 100));
    }
}

// Plain texts mostly; escapes and non-ASCII now and then, and more rarely a broken escape, a broken
// byte or a raw control byte.
std::string string_text(Rng& rng) {
    static constexpr std::array<std::string_view, 8> odd{"a\\\"b",         "\\\\",        "tab\\t", "\\u0041",
                                                         "\\ud83d\\ude00", "caf\xc3\xa9", "/",      ""};
    static constexpr std::array<std::string_view, 5> faulty{"\xff", "\x01", "\\x", "\\u12", "\\ud83d"};
    std::string s;
    if (chance(rng, 1)) {
        s = std::string(faulty[below(rng, faulty.size())]);
    } else if (chance(rng, 88)) {
        for (std::size_t i = 0, n = 1 + below(rng, 12); i < n; ++i)
            s += "abcdefghijklmnopqrstuvwxyz0123456789-_ "[below(rng, 39)];
    } else {
        s = std::string(odd[below(rng, odd.size())]);
    }
    return '"' + s + '"';
}

std::string any_value(Rng& rng, int depth);

std::string list_of(Rng& rng, int depth, std::size_t n, const auto& element) {
    std::string s = "[";
    for (std::size_t i = 0; i < n; ++i) s += (i ? "," : "") + element(rng, depth);
    return s + "]";
}

std::string any_value(Rng& rng, int depth) {
    switch (below(rng, depth > 3 ? 6 : 8)) {
    case 0: return "null";
    case 1: return chance(rng, 50) ? "true" : "false";
    case 2:
    case 3: return number_text(rng);
    case 4:
    case 5: return string_text(rng);
    case 6: return list_of(rng, depth + 1, below(rng, 4), any_value);
    default: {
        std::string s = "{";
        for (std::size_t i = 0, n = below(rng, 4); i < n; ++i)
            s += (i ? "," : "") + string_text(rng) + ":" + any_value(rng, depth + 1);
        return s + "}";
    }
    }
}

std::string number_or_null(Rng& rng) { return chance(rng, 8) ? "null" : number_text(rng); }

// An object of the given number keys: all of them in order mostly, else shuffled, one missing, one
// twice, an open key, or another type in a place.
std::string numbers_object(Rng& rng, std::vector<std::string_view> keys) {
    if (chance(rng, 3))
        return list_of(rng, 0, keys.size() - 1 + below(rng, 3), [](Rng& g, int) { return number_text(g); });
    if (chance(rng, 15)) std::shuffle(keys.begin(), keys.end(), rng);
    std::vector<std::string> members;
    for (auto k : keys)
        members.push_back('"' + std::string(k) + "\":" + (chance(rng, 1) ? any_value(rng, 2) : number_or_null(rng)));
    if (chance(rng, 2)) members.erase(members.begin() + static_cast<long>(below(rng, members.size())));
    if (chance(rng, 2)) members.push_back(members[below(rng, members.size())]);
    if (chance(rng, 8)) members.push_back(string_text(rng) + ":" + any_value(rng, 2));
    std::string s = "{";
    for (std::size_t i = 0; i < members.size(); ++i) s += (i ? "," : "") + members[i];
    return s + "}";
}

std::string transform_value(Rng& rng) { return numbers_object(rng, {"x", "y", "scale", "rotation", "opacity"}); }

std::string keyframes_value(Rng& rng) {
    if (chance(rng, 20)) return chance(rng, 50) ? "null" : "{}";
    return "{\"scale\":" +
           list_of(rng, 0, below(rng, 3),
                   [](Rng& g, int) {
                       return "{\"t\":" + number_text(g) + ",\"v\":" + number_text(g) +
                              (chance(g, 30) ? ",\"linear\":true" : "") + "}";
                   }) +
           "}";
}

// A value of the key's own type mostly, anything now and then.
std::string value_for(Rng& rng, std::string_view key) {
    if (chance(rng, 1)) return any_value(rng, 1);
    const auto is = [&](std::initializer_list<std::string_view> names) {
        for (auto n : names)
            if (n == key) return true;
        return false;
    };
    if (is({"start", "duration", "sourceIn", "speed", "volume", "fadeIn", "fadeOut", "srcStart", "srcEnd"}))
        return number_or_null(rng);
    if (is({"linkId", "origin", "asset"})) return chance(rng, 15) ? "null" : string_text(rng);
    if (is({"audioMuted", "reversed"})) return chance(rng, 10) ? "null" : chance(rng, 50) ? "true" : "false";
    if (key == "transform") return transform_value(rng);
    if (key == "crop") return numbers_object(rng, {"top", "right", "bottom", "left"});
    if (key == "keyframes") return keyframes_value(rng);
    if (key == "speedRamp")
        return chance(rng, 20) ? "null" : list_of(rng, 0, below(rng, 4), [](Rng& g, int) { return number_or_null(g); });
    if (key == "focusZooms")
        return chance(rng, 30)
                   ? "null"
                   : R"([{"id":"z","start":0,"end":1,"x":0,"y":0,"w":1,"h":1,"zoomIn":0.5,"zoomOut":0.5,"ease":"normal"}])";
    if (key == "transitionIn" || key == "style") return any_value(rng, 1);
    if (key == "words")
        return list_of(rng, 0, below(rng, 3), [](Rng& g, int) {
            return "{\"text\":" + string_text(g) + ",\"start\":" + number_text(g) + ",\"end\":" + number_text(g) +
                   (chance(g, 20) ? ",\"asset\":\"a\"" : "") + "}";
        });
    return string_text(rng);
}

struct KindKeys {
    std::string_view tag;
    std::vector<std::string_view> keys;  // in the writer's order
};

const std::vector<KindKeys>& kinds() {
    static const std::vector<KindKeys> all{
        {"media", {"id",        "trackId",  "start",    "duration",  "linkId",       "origin",    "keyframes",
                   "assetId",   "sourceIn", "speed",    "volume",    "fadeIn",       "fadeOut",   "audioMuted",
                   "transform", "crop",     "reversed", "speedRamp", "transitionIn", "focusZooms"}},
        {"text", {"id", "trackId", "start", "duration", "linkId", "origin", "keyframes", "text", "style", "transform"}},
        {"caption",
         {"id", "trackId", "start", "duration", "linkId", "origin", "keyframes", "words", "preset", "style",
          "highlightColor", "transform"}},
        {"shape", {"id", "trackId", "start", "duration", "linkId", "origin", "keyframes", "shape", "transform"}},
        {"bleep",
         {"id", "trackId", "start", "duration", "linkId", "origin", "keyframes", "sound", "mute", "asset", "srcStart",
          "srcEnd"}},
    };
    return all;
}

// Blanks between tokens as pretty text has them, or none.
std::string laid_out(Rng& rng, const std::string& compact) {
    if (chance(rng, 50)) return compact;
    std::string out;
    bool in_string = false;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        out += c;
        if (in_string) {
            if (c == '\\' && i + 1 < compact.size()) out += compact[++i];
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == ',' || c == '{' || c == '[') out += "\n" + std::string(below(rng, 9), ' ');
        else if (c == ':') out += chance(rng, 90) ? " " : "\t\r ";
    }
    return out;
}

// One clip object: its tag first mostly, keys in the writer's order mostly, some left out, some twice,
// open keys among them.
std::string clip_text(Rng& rng) {
    const KindKeys& kind = kinds()[below(rng, kinds().size())];
    std::vector<std::string> members;
    for (auto key : kind.keys) {
        const bool optional_key = key == "linkId" || key == "origin" || key == "keyframes" || key == "reversed" ||
                                  key == "speedRamp" || key == "transitionIn" || key == "focusZooms" ||
                                  key == "asset" || key == "srcStart" || key == "srcEnd";
        if (chance(rng, optional_key ? 55 : 2)) continue;
        members.push_back('"' + std::string(key) + "\":" + value_for(rng, key));
    }
    if (chance(rng, 20)) {
        const std::size_t at = below(rng, members.size() + 1);
        members.insert(members.begin() + static_cast<long>(at), string_text(rng) + ":" + any_value(rng, 1));
    }
    if (chance(rng, 4) && !members.empty()) members.push_back(members[below(rng, members.size())]);
    if (chance(rng, 10)) std::shuffle(members.begin(), members.end(), rng);
    const std::string tag = "\"type\":" + (chance(rng, 95) ? '"' + std::string(kind.tag) + '"' : string_text(rng));
    if (chance(rng, 94)) members.insert(members.begin(), tag);
    else if (chance(rng, 80)) members.insert(members.begin() + static_cast<long>(below(rng, members.size() + 1)), tag);
    if (chance(rng, 2)) members.push_back(tag);
    std::string s = "{";
    for (std::size_t i = 0; i < members.size(); ++i) s += (i ? "," : "") + members[i];
    return laid_out(rng, s + "}");
}

// A few edits of single bytes: taken out, put in, changed, or the text cut short.
std::string mutated(Rng& rng, std::string text) {
    static constexpr std::string_view bytes = "{}[],:\"\\ \n0123456789.eE+-ntrufals\x7f\x80";
    for (std::size_t n = 1 + below(rng, 3); n > 0 && !text.empty(); --n) {
        const std::size_t at = below(rng, text.size());
        switch (below(rng, 4)) {
        case 0: text.erase(at, 1); break;
        case 1: text.insert(at, 1, bytes[below(rng, bytes.size())]); break;
        case 2: text[at] = bytes[below(rng, bytes.size())]; break;
        default: text.resize(at); break;
        }
    }
    return text;
}

std::string written(const core::Clip& clip) {
    core::JsonWriter w(core::JsonStyle::compact);
    core::clip_to_json(w, clip);
    return w.take();
}

// Both reads of one text at a depth: the same clip, written the same (number classes and signs
// included), the reader at the same place; or the same sentence.
bool same_reading(std::string_view text, int depth) {
    core::JsonReader fast(text, depth), general(text, depth);
    const auto a = core::clip_from_json(fast);
    const auto b = core::clip_from_json_general(general);
    EXPECT_EQ(a.has_value(), b.has_value()) << (a ? b.error() : a.error()) << "\n" << text;
    if (!a || !b) {
        if (!a && !b) {
            EXPECT_EQ(a.error(), b.error()) << text;
        }
        return false;
    }
    EXPECT_EQ(*a, *b) << text;
    EXPECT_EQ(written(*a), written(*b)) << text;
    EXPECT_EQ(fast.offset(), general.offset()) << text;
    EXPECT_EQ(fast.pos().line, general.pos().line) << text;
    EXPECT_EQ(fast.pos().column, general.pos().column) << text;
    EXPECT_EQ(fast.finish().has_value(), general.finish().has_value()) << text;
    return true;
}

TEST(ClipReadPaths, AClipReadStraightFromTheTextIsTheClipTheGeneralReadGives) {
    Rng rng(20270101);
    int read = 0;
    constexpr int cases = 30000;
    for (int i = 0; i < cases && !testing::Test::HasFailure(); ++i) {
        std::string text = clip_text(rng);
        if (chance(rng, 40)) text = mutated(rng, std::move(text));
        // Mostly as deep as clips stand in a document; now and then at the edge of the nesting limit.
        const int depth = chance(rng, 90) ? 2 : core::json_max_depth - static_cast<int>(below(rng, 4));
        if (same_reading(text, depth)) ++read;
    }
    // The generated texts reach both outcomes often.
    EXPECT_GT(read, cases / 5);
    EXPECT_LT(read, cases * 4 / 5);
}

// A clips map large enough to be read in pieces, with faults put anywhere in it: the same project, or
// the same sentence with the same place in the whole text, as the plain reading in order.
TEST(ClipReadPaths, AClipsMapReadInPiecesIsTheMapTheReadingInOrderGives) {
    Rng rng(7);
    std::string clips;
    // Valid clips only, so that a single fault decides the outcome.
    for (int n = 0; clips.size() < (std::size_t{9} << 19);) {
        const std::string clip = clip_text(rng);
        core::JsonReader r(clip, 2);
        if (!core::clip_from_json_general(r) || !r.finish()) continue;
        clips += (n ? ",\n    \"c" : "\n    \"c") + std::to_string(n % 9000) + "\": " + clip;
        ++n;
    }
    const std::string head = R"({"schemaVersion": 1, "id": "p", "name": "P", "createdAt": "", "updatedAt": "", )"
                             R"("settings": {"aspect": "9:16", "fps": 30, "background": "#000000", "magnetic": true}, )"
                             R"("assets": {}, "tracks": [], "clips": {)";
    const std::string text = head + clips + "\n  }, \"markers\": []}";
    int read = 0;
    for (int i = 0; i < 24 && !testing::Test::HasFailure(); ++i) {
        const std::string faulty = i == 0 ? text
                                          : text.substr(0, head.size()) +
                                                mutated(rng, text.substr(head.size(), clips.size())) +
                                                text.substr(head.size() + clips.size());
        const auto a = core::project_from_json(faulty);
        const auto b = core::project_from_json_in_order(faulty);
        ASSERT_EQ(a.has_value(), b.has_value()) << (a ? b.error() : a.error());
        if (!a) {
            EXPECT_EQ(a.error(), b.error());
            continue;
        }
        ++read;
        ASSERT_EQ(a->clips.size(), b->clips.size());
        // The first clip that differs, rather than the whole project.
        for (auto x = a->clips.begin(), y = b->clips.begin(); x != a->clips.end(); ++x, ++y) {
            ASSERT_EQ(x->first, y->first);
            ASSERT_EQ(written(x->second), written(y->second)) << "clip " << x->first;
        }
        EXPECT_EQ(*a, *b);
    }
    EXPECT_GT(read, 0);
}

// A clips map whose clips hold what looks like the start of a clip after a cut: a transition, an open
// key's object and a text holding the bytes of one. The pieces are cut there first; the project is the
// one the reading in order gives, laid out compact and pretty.
TEST(ClipReadPaths, AClipsMapWhoseClipsHoldClipLikeTextsReadsAsInOrder) {
    std::string clips;
    for (int n = 0; clips.size() < (std::size_t{5} << 20); ++n) {
        const std::string id = "c" + std::to_string(n);
        std::string clip;
        switch (n % 3) {
        case 0:
            clip = R"({"type":"media","id":")" + id + R"(","trackId":"v1","start":)" + std::to_string(n) +
                   R"(,"duration":1,"assetId":"rec","sourceIn":0,"speed":1,"volume":1,"fadeIn":0,"fadeOut":0,)"
                   R"("audioMuted":false,"transform":{"x":0.5,"y":0.5,"scale":1,"rotation":0,"opacity":1},)"
                   R"("crop":{"top":0,"right":0,"bottom":0,"left":0},"transitionIn":{"type":"media","d":0.5}})";
            break;
        case 1:
            clip =
                R"({"type":"text","id":")" + id + R"(","trackId":"t1","start":)" + std::to_string(n) +
                R"(,"duration":1,"text":"},\"c9\":{\"type\":\"text\"","style":null,)"
                R"("transform":{"x":0.5,"y":0.5,"scale":1,"rotation":0,"opacity":1},"later":{"a":[],"b":{"type":"shape"}}})";
            break;
        default:
            clip = R"({"type":"bleep","id":")" + id + R"(","trackId":"a1","start":)" + std::to_string(n) +
                   R"(,"duration":1,"sound":"beep","mute":"none","keyframes":{"volume":[]},"x":{"type":"bleep"}})";
            break;
        }
        clips += (n ? ",\"" : "\"") + id + "\":" + clip;
    }
    const std::string compact = R"({"schemaVersion":1,"id":"p","name":"P","createdAt":"","updatedAt":"",)"
                                R"("settings":{"aspect":"9:16","fps":30,"background":"#000000","magnetic":true},)"
                                R"("assets":{},"tracks":[],"clips":{)" +
                                clips + R"(},"markers":[]})";
    const auto in_order = core::project_from_json_in_order(compact);
    ASSERT_TRUE(in_order) << in_order.error();
    for (const std::string& text : {compact, core::project_to_json(*in_order)}) {
        const auto a = core::project_from_json(text);
        const auto b = core::project_from_json_in_order(text);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->clips.size(), b->clips.size());
        for (auto x = a->clips.begin(), y = b->clips.begin(); x != a->clips.end(); ++x, ++y) {
            ASSERT_EQ(x->first, y->first);
            ASSERT_EQ(written(x->second), written(y->second)) << "clip " << x->first;
        }
        EXPECT_EQ(*a, *b);
    }
}

// A clips map read in pieces, its keys given in the orders documents give them: the saved one (key
// order), the reverse, and one that interleaves the pieces, each with keys given again, next to each
// other or pieces apart. The map and its count of repeats are the ones the reading in order gives.
TEST(ClipReadPaths, AClipsMapReadInPiecesKeepsTheLastOfEachKeyInAnyOrder) {
    constexpr int ids = 16000;  // about 5 MB of clips: more than one piece
    const auto key = [](int i) { return "c" + std::to_string(i); };
    std::vector<int> sorted(ids);
    for (int i = 0; i < ids; ++i) sorted[i] = i;
    std::ranges::sort(sorted, [&](int a, int b) { return key(a) < key(b); });
    struct Case {
        const char* name;
        std::vector<int> given;  // the ids in the order the text gives them
    };
    std::vector<Case> cases(3);
    cases[0].name = "key order, every third key twice in a row";
    for (const int i : sorted) {
        cases[0].given.push_back(i);
        if (i % 3 == 0) cases[0].given.push_back(i);
    }
    cases[1].name = "reverse key order";
    cases[1].given.assign(sorted.rbegin(), sorted.rend());
    cases[2].name = "numbers in order, every seventh given again at the end";
    for (int i = 0; i < ids; ++i) cases[2].given.push_back(i);
    for (int i = ids - 1; i >= 0; i -= 7) cases[2].given.push_back(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = R"({"schemaVersion": 1, "id": "p", "name": "P", "createdAt": "", "updatedAt": "", )"
                           R"("settings": {"aspect": "9:16", "fps": 30, "background": "#000000", "magnetic": true}, )"
                           R"("assets": {}, "tracks": [], "clips": {)";
        for (std::size_t n = 0; n < c.given.size(); ++n) {
            const std::string id = key(c.given[n]);
            // Each copy of a key its own start, so the copy kept shows.
            text += (n ? ",\"" : "\"") + id + R"(":{"type":"media","id":")" + id + R"(","trackId":"v1","start":)" +
                    std::to_string(n) +
                    R"(,"duration":4.0,"origin":"user","assetId":"rec","sourceIn":0.0,"speed":1.0,"volume":1.0,)"
                    R"("fadeIn":0.0,"fadeOut":0.0,"audioMuted":false,"transform":{"x":0.5,"y":0.5,"scale":1,)"
                    R"("rotation":0,"opacity":1},"crop":{"top":0,"right":0,"bottom":0,"left":0},"linkId":"l1"})";
        }
        text += "}, \"markers\": []}";
        core::ProjectReadNotes notes;
        const auto a = core::project_from_json(text, &notes);
        const auto b = core::project_from_json_in_order(text);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->clips.size(), static_cast<std::size_t>(ids));
        EXPECT_EQ(notes.count(core::ReadChange::repeated, core::DocumentRecord::clip), c.given.size() - ids);
        for (auto x = a->clips.begin(), y = b->clips.begin(); x != a->clips.end(); ++x, ++y) {
            ASSERT_EQ(x->first, y->first);
            ASSERT_EQ(written(x->second), written(y->second)) << "clip " << x->first;
        }
        EXPECT_EQ(*a, *b);
    }
}

}  // namespace
