// Tracks and clips as JSON values (compound clips' inner timelines), the compact project text, and
// the project copy and comparison behind undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "core/tests/forms_support.hpp"
#include "core/forms/compound.hpp"
#include "core/forms/snapshot.hpp"
#include "core/project.hpp"

// Counts allocations on this thread while a comparison runs, to show that comparing allocates nothing.
// Every form is replaced so that allocation and release always pair up (also under the sanitizers).
namespace forms_project_test {
// Never set back to zero, so a reader takes the difference of two readings. Being per thread, it
// needs no atomic and isn't moved by what other threads allocate.
thread_local std::size_t allocations = 0;
// Serves the two throwing forms of operator new. malloc may answer a request for zero bytes with
// null, which would be taken here for exhausted memory and thrown as bad_alloc, so zero is raised
// to one byte.
void* counted_alloc(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
}  // namespace forms_project_test

void* operator new(std::size_t n) { return forms_project_test::counted_alloc(n); }
void* operator new[](std::size_t n) { return forms_project_test::counted_alloc(n); }
// The nothrow forms call malloc directly: they must hand null back to the caller, and a bad_alloc
// leaving counted_alloc would end the program at this noexcept boundary.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++forms_project_test::allocations;
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++forms_project_test::allocations;
    return std::malloc(n == 0 ? 1 : n);
}
// Each release form below ends in free, because each replacement of operator new above takes its
// memory from malloc. The size and the nothrow tag play no part, and releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace forms_project_test {

using namespace core;

using forms_support::compact;
using forms_support::json;

// The pretty text with every blank, tab and line break outside strings removed.
std::string strip_white_space(std::string_view text) {
    std::string out;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            out += c;
            // An escaped character is copied together with its backslash, so the quote in "a\"b"
            // does not end the string. The index moves on without a bounds check: the text must be
            // valid JSON, where a character always follows a backslash.
            if (c == '\\') out += text[++i];
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
            out += c;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            out += c;
        }
    }
    return out;
}

// One clip each of the media, text, caption and bleep kinds, under the ids c1 to c4 that the tests
// below look up. Line breaks and a tab inside the strings exercise escaping. new_project must
// supply at least three tracks, since indices 0 to 2 are used.
Project sample_project() {
    Project p = new_project("Sample\nproject");
    MediaClip media;
    media.id = "c1";
    media.track_id = p.tracks[1].id;
    media.start = 1.5;
    media.duration = 3;
    media.asset_id = "a1";
    // Listed with y first, while the round trip test expects opacity first in the written text:
    // the order given here must not reach the output.
    media.keyframes = KeyframesMap{{"y", {Keyframe{0, 1, {}}}}, {"opacity", {Keyframe{0.5, 0.25, {}}}}};
    media.focus_zooms = std::vector<FocusZoom>{FocusZoom{}};
    media.focus_zooms->front().id = "z1";
    media.focus_zooms->front().follow = true;
    // Extra keys such as this mask are expected after the clip's own fields when it is written.
    media.extra.set("mask", json(R"({"shape":"rect","x":0.25})"));
    p.clips.emplace("c1", Clip(media));
    TextClip text;
    text.id = "c2";
    text.track_id = p.tracks[0].id;
    text.text = "line one\nline two";
    text.style = json(R"({"font":"serif"})");
    p.clips.emplace("c2", Clip(text));
    CaptionClip caption;
    caption.id = "c3";
    caption.track_id = p.tracks[0].id;
    caption.words = {CaptionWord{"hi", 0, 0.5, {}}};
    caption.preset = "bold";
    caption.highlight_color = "#ff0";
    p.clips.emplace("c3", Clip(caption));
    BleepClip bleep;
    bleep.id = "c4";
    bleep.track_id = p.tracks[2].id;
    bleep.src_start = 2;
    p.clips.emplace("c4", Clip(bleep));
    p.markers.push_back(Marker{"m1", 2.0, "Beat\tdrop", "#fff", {}});
    p.extra.set("view", json(R"({"zoom":2,"scroll":[1,2.5]})"));
    return p;
}

TEST(FormsCompound, TracksAndClipsRoundTripThroughValues) {
    const Project p = sample_project();
    CompoundTimeline inner{"Inner", p.tracks, {}};
    for (const auto& [id, clip] : p.clips) inner.clips.push_back(clip);
    // An extra key on a track as well, so that the round trip and the check on the end of the
    // track's text both cover it.
    inner.tracks[1].extra.set("color", JsonValue("red"));

    Project host = new_project("Host");
    store_project_compound(host, "k1", inner);
    // The store survives the document text too.
    auto reread = project_from_json(project_to_json(host));
    ASSERT_TRUE(reread);
    auto back = project_compound(*reread, "k1");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, inner);
    EXPECT_FALSE(project_compound(*reread, "missing"));

    const JsonValue track = track_to_value(inner.tracks[1]);
    EXPECT_TRUE(compact(track).ends_with(R"("hidden":false,"color":"red"})")) << compact(track);

    const JsonValue media = clip_to_value(p.clips.at("c1"));
    const std::string text = compact(media);
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind(R"({"type":"media","id":"c1",)", 0), 0u) << text;
    // The fields shared by the clip kinds come before those of the media kind. If keyframes were
    // absent, find would give npos, the largest value, and the check would fail too.
    EXPECT_LT(text.find(R"("keyframes":{"opacity")"), text.find(R"("assetId")"));
    // The sample sets neither reversed nor transitionIn, and the text must leave both out instead
    // of writing a default.
    EXPECT_EQ(text.find("reversed"), std::string::npos);
    EXPECT_EQ(text.find("transitionIn"), std::string::npos);
    EXPECT_NE(text.find(R"("ease":"normal","follow":true})"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(
        R"("crop":{"top":0.0,"right":0.0,"bottom":0.0,"left":0.0},"focusZooms":[{"id":"z1","start":0.0,"end":0.0,"x":0.0,"y":0.0,"w":0.0,"h":0.0,"zoomIn":0.0,"zoomOut":0.0,"ease":"normal","follow":true}],"mask":{"shape":"rect","x":0.25}})"))
        << text;

    // "type" may stand anywhere in the object.
    JsonObject moved = media.as_object();
    JsonValue type = *moved.remove("type");
    moved.set("type", type);
    EXPECT_EQ(clip_from_value(JsonValue(moved)), p.clips.at("c1"));
}

TEST(FormsCompound, UnreadableClipsAndTracks) {
    // Type names are case sensitive, and a clip must be an object. A missing sound gets a default,
    // but a null one is refused. The caption entry fails for want of preset: the readable caption
    // further down has the same null style and array transform.
    const std::string_view bad_clips[] = {
        R"({"id":"x","trackId":"t","start":0,"duration":1})",
        R"({"type":"Caption","id":"x","trackId":"t","start":0,"duration":1})",
        R"({"type":2,"id":"x"})",
        R"(["bleep","x","t",0,1])",
        "null",
        R"({"type":"bleep","id":"x","trackId":"t","start":"3","duration":1})",
        R"({"type":"bleep","id":"x","trackId":"t","start":0,"duration":1,"sound":null})",
        R"({"type":"bleep","id":"x","trackId":"t","start":0,"duration":1,"linkId":5})",
        R"({"type":"caption","id":"x","trackId":"t","start":0,"duration":1,"words":[],"style":null,"highlightColor":"","transform":[0.5,0.5,1,0,1]})",
        R"({"type":"shape","id":"x","trackId":"t","start":0,"duration":1,"shape":"star"})",
    };
    for (std::string_view text : bad_clips) EXPECT_FALSE(clip_from_value(json(text))) << text;

    // Here type stands last, a null linkId reads as no link, and the absent sound and mute take
    // their defaults.
    auto bleep =
        clip_from_value(json(R"({"id":"x","trackId":"t","start":3,"duration":1,"type":"bleep","linkId":null})"));
    ASSERT_TRUE(bleep);
    EXPECT_EQ(bleep->get_if<BleepClip>()->sound, "tone");
    EXPECT_EQ(bleep->get_if<BleepClip>()->mute, "main");
    EXPECT_FALSE(bleep->link_id());

    auto caption = clip_from_value(json(R"({"type":"caption","id":"x","trackId":"t","start":0,"duration":1,"words":[],)"
                                        R"("preset":"p","style":null,"highlightColor":"","transform":[0.5,0.5,1,0,1],)"
                                        R"("assetId":"a","mask":{}})"));
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->get_if<CaptionClip>()->style.is_null());
    // assetId and mask are not caption fields, so they are kept as extra keys in the order they
    // were read.
    EXPECT_EQ(compact(JsonValue(caption->extra())), R"({"assetId":"a","mask":{}})");

    // This track lacks solo, which has no default when reading.
    EXPECT_FALSE(
        track_from_value(json(R"({"id":"t","kind":"video","name":"V","muted":false,"locked":false,"hidden":false})")));
    EXPECT_FALSE(track_from_value(json(R"(["t","video","V",false,false,false,false])")));
    EXPECT_FALSE(track_from_value(
        json(R"({"id":"t","kind":"Video","name":"V","muted":false,"solo":false,"locked":false,"hidden":false})")));
    // Besides a plain string, the kind may be an object whose single key names it, with null as
    // the value.
    auto audio = track_from_value(
        json(R"({"id":"t","kind":{"audio":null},"name":"A","muted":true,"solo":false,"locked":false,"hidden":false})"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->kind, TrackKind::Audio);

    // One failing clip makes the whole inner timeline absent.
    EXPECT_FALSE(compound_from_value(json(R"({"name":"n","tracks":[],"clips":[{"type":"bleep"}]})")));
    auto empty = compound_from_value(json(R"({"name":"n","tracks":[],"clips":[]})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->clips.empty());

    // A crop may be an array of four numbers, unlike a clip or a track. In object form all four
    // sides are required; here left is missing.
    EXPECT_EQ(crop_from_value(json("[0,0,0,0]")), Crop{});
    EXPECT_FALSE(crop_from_value(json(R"({"top":0,"right":0,"bottom":0})")));
}

TEST(FormsCompound, NonFiniteNumberDoesNotLoseTheTimeline) {
    Project p = sample_project();
    Clip clip = p.clips.at("c2");
    // JSON has no NaN, so the number is written as null and read back as 0.0. If null were refused
    // like the string "3" above, this one clip would make the whole inner timeline unreadable.
    clip.common().start = std::numeric_limits<double>::quiet_NaN();
    const JsonValue v = clip_to_value(clip);
    EXPECT_TRUE(v.as_object().find("start")->is_null());
    auto back = clip_from_value(v);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->start(), 0.0);
}

TEST(FormsCompactText, IsThePrettyTextWithoutWhiteSpace) {
    const Project p = sample_project();
    const std::string text = project_to_compact_json(p);
    EXPECT_EQ(text.rfind(R"({"schemaVersion":1,"id":)", 0), 0u);
    // The sample has line breaks in its name and in a text clip, so this also shows that they are
    // written as escapes.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text, strip_white_space(project_to_json(p)));

    // Empty containers are written out, not skipped.
    const std::string empty = project_to_compact_json(new_project("Empty"));
    for (std::string_view part : {R"("assets":{})", R"("clips":{})", R"("markers":[])", R"("transcripts":{})"})
        EXPECT_NE(empty.find(part), std::string::npos) << part;
}

TEST(FormsSnapshot, CopiesCompareEqualAndEveryEditIsAChange) {
    const Project p = sample_project();
    Project copy = project_clone(p);
    EXPECT_TRUE(project_eq(p, copy));

    using Edit = void (*)(Project&);
    // Each edit touches one place, from the project's name down to a keyframe inside a clip.
    // Changing zoom from the integer 2 to 2.0 counts as an edit, because the number type is
    // compared too.
    const Edit edits[] = {
        [](Project& q) { q.name += "!"; },
        [](Project& q) { q.settings.aspect = FrameFormat::Custom(1080, 1920); },
        [](Project& q) { q.settings.magnetic.reset(); },
        [](Project& q) { q.tracks[0].locked = true; },
        [](Project& q) { q.clips.at("c1").common().keyframes->at("y")[0].v = 2; },
        [](Project& q) { q.clips.at("c1").extra().set("mask", JsonValue(JsonObject{})); },
        [](Project& q) { q.clips.at("c3").get_if<CaptionClip>()->words[0].extra.set("a", JsonValue(1)); },
        [](Project& q) { q.clips.at("c4").get_if<BleepClip>()->src_end = 3.0; },
        [](Project& q) { q.markers[0].label = "Beat"; },
        [](Project& q) { q.extra.find("view")->as_object().set("zoom", JsonValue(2.0)); },
        [](Project& q) {
            // Same shared fields, another kind.
            const ClipCommon common = q.clips.at("c2").common();
            ShapeClip shape;
            // Assigns only the ClipCommon base, so the new shape clip matches the text clip in
            // each shared field and only the kind can tell them apart.
            static_cast<ClipCommon&>(shape) = common;
            q.clips.at("c2") = Clip(shape);
        },
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        // A fresh clone for each edit keeps changes from adding up. If a clone shared storage with
        // p, the edit would alter p as well, and one of the two comparisons below would fail.
        Project edited = project_clone(p);
        edits[i](edited);
        EXPECT_FALSE(project_eq(p, edited)) << "edit " << i;
        EXPECT_TRUE(project_eq(p, copy)) << "the copy shares nothing, edit " << i;
    }

    // Neither an equal nor an unequal comparison allocates.
    Project far = project_clone(p);
    far.extra.find("view")->as_object().set("zoom", JsonValue(3));
    // Read after the clones and the edit, which may allocate. The two results go into plain bools
    // and are checked after the counter, so that nothing but the comparisons runs in between.
    const std::size_t before = allocations;
    const bool same = project_eq(p, copy);
    const bool differs = project_eq(p, far);
    EXPECT_EQ(allocations, before);
    EXPECT_TRUE(same);
    EXPECT_FALSE(differs);

    Project zero = project_clone(p);
    // Numbers are compared by value, not by bits: -0.0 equals the sample's zero.
    zero.cover_time = -0.0;
    EXPECT_TRUE(project_eq(p, zero));
    // NaN is unequal to itself, so a project holding one differs even from its own clone.
    zero.cover_time = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(project_eq(zero, project_clone(zero)));
}

TEST(FormsSnapshot, JsonObjectsCompareRegardlessOfOrder) {
    EXPECT_TRUE(
        json_value_eq(json(R"({"a":1,"b":[1,{"x":null,"y":true}]})"), json(R"({"b":[1,{"y":true,"x":null}],"a":1})")));
    EXPECT_FALSE(json_value_eq(json(R"({"a":1})"), json(R"({"a":1.0})")));
    EXPECT_FALSE(json_value_eq(json("[1,2]"), json("[2,1]")));
    // The second object has all of the first one's entries and one more, so a lookup from the
    // first side alone would not notice the difference.
    EXPECT_FALSE(json_value_eq(json(R"({"a":1})"), json(R"({"a":1,"b":1})")));
    // Same size and same value, but under another key.
    EXPECT_FALSE(json_value_eq(json(R"({"a":-1})"), json(R"({"b":-1})")));

    Settings a;
    Settings b;
    // The same two entries set in opposite orders: the order of extra keys doesn't matter inside
    // settings either.
    a.extra = JsonObject{{"x", JsonValue(1)}, {"y", JsonValue("s")}};
    b.extra = JsonObject{{"y", JsonValue("s")}, {"x", JsonValue(1)}};
    EXPECT_TRUE(settings_eq(a, b));
    a.magnetic = false;
    EXPECT_FALSE(settings_eq(a, b));
}

}  // namespace forms_project_test
