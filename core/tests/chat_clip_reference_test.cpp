// Reading the clip a request names, and the time with its unit it holds, in English, Hinglish and
// Hindi; and the "Did you mean" step that takes that time.
#include <gtest/gtest.h>

#include "core/chat/clip_reference.hpp"
#include "core/chat/suggest.hpp"

namespace core {
namespace {

using Kind = ClipReference::Kind;

// Holds a Select step in one of two shapes: a number with the word "clip", as pick(3, "clip"), or
// a bare word with no number, as "last" or "next". "1st" is expected as the word "first", never as
// the number 1, so a row written pick(1, "clip") would not match.
ClipReference pick(std::optional<double> v, std::string s) {
    return {Kind::Select, {ChatAction::Select, v, std::move(s)}, 0.0};
}
ClipReference at(double t) { return {Kind::AtTime, {}, t}; }
// A clip was named but can't be told, as in "the longest clip". It has to stay distinct from none,
// where no clip was named and the step works on the selection.
const ClipReference unread{Kind::Unread, {}, 0.0};
const ClipReference none{};
ClipReference role(ClipRole r) { return {Kind::Role, {}, 0.0, r}; }
const ClipReference video_end{Kind::VideoEnd, {}, 0.0};
const ClipReference video_start{Kind::VideoStart, {}, 0.0};
const ClipReference every{Kind::Every, {}, 0.0};
// The same kind as every, with the last flag set. The row that says "everything" expects this one,
// and those that say "all the clips" or "sab clips" expect every.
const ClipReference everything{Kind::Every, {}, 0.0, ClipRole::Clip, {}, {}, true};
// Takes a positive count and stores it negated: from_end(3) holds the place -3, the third last
// clip. The last clip itself is written pick(std::nullopt, "last") in these rows.
ClipReference from_end(double n) { return {Kind::Places, {}, 0.0, ClipRole::Clip, {-n}, {}}; }

TEST(ClipReference, ReadsPlacesTimesAndWhatItCannotRead) {
    struct Row {
        std::string_view request;
        ClipReference ref;
    };
    // Near-identical wording can mean different things here. "10 second pe jo clip hai" names the
    // clip lying at 10 seconds, while in "3 second pe split karo" the time says where to cut, so
    // no clip is named. Likewise "last" names a clip in "the last clip" but a stretch of time in
    // "cut the last 5 seconds".
    const Row rows[] = {
        {"delete the last clip", pick(std::nullopt, "last")},
        {"remove the final shot", pick(std::nullopt, "last")},
        {"Delete the FIRST clip", pick(std::nullopt, "first")},
        {"mute the 1st clip", pick(std::nullopt, "first")},
        {"reverse the third clip", pick(3, "clip")},
        {"speed up the 2nd clip", pick(2, "clip")},
        {"delete the next clip", pick(std::nullopt, "next")},
        {"mute the previous clip", pick(std::nullopt, "previous")},
        {"delete clip 4", pick(4, "clip")},
        {"delete clip number 12", pick(12, "clip")},
        {"delete the clip at 10 seconds", at(10)},
        {"mute the clip at 2.5 s", at(2.5)},
        {"last clip hatao", pick(std::nullopt, "last")},
        {"aakhri clip delete karo", pick(std::nullopt, "last")},
        {"pehli wali clip hatao", pick(std::nullopt, "first")},
        {"doosri clip mute karo", pick(2, "clip")},
        {"agli clip hatao", pick(std::nullopt, "next")},
        {"10 second wali clip hatao", at(10)},
        {"10 second pe jo clip hai usko hatao", at(10)},
        {"\u0906\u0916\u093F\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
         pick(std::nullopt, "last")},
        {"\u0905\u0902\u0924\u093F\u092E \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
         pick(std::nullopt, "last")},
        {"\u092A\u0939\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u092E\u094D\u092F\u0942\u091F \u0915\u0930\u094B",
         pick(std::nullopt, "first")},
        {"\u0924\u0940\u0938\u0930\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913", pick(3, "clip")},
        {"10 \u0938\u0947\u0915\u0902\u0921 \u0935\u093E\u0932\u0940 \u0915\u094D\u0932\u093F\u092A "
         "\u0939\u091F\u093E\u0913",
         at(10)},
        // Counted back from the end: -2 is the one before the last.
        {"delete the second to last clip", from_end(2)},
        {"delete the second last clip", from_end(2)},
        {"mute the 3rd last clip", from_end(3)},
        {"aakhri se pehli clip hatao", from_end(2)},
        {"starting wali clip ko slow karo", pick(std::nullopt, "first")},
        {"last se doosri clip mute karo", from_end(2)},
        {"delete the seventh clip", pick(7, "clip")},
        {"make the 7th clip black and white", pick(7, "clip")},
        {"3rd clip hatao", pick(3, "clip")},
        {"delete the 21st clip", pick(21, "clip")},
        // Every piece of the video.
        {"speed up everything 1.5x", everything},
        {"mute all the clips", every},
        {"sab clips ko 1.5x karo", every},
        {"सभी क्लिप को म्यूट करो", every},
        {"end pe fade out karo", video_end},
        {"gaane ki awaaz badhao", role(ClipRole::Music)},
        {"mute the narration", role(ClipRole::VoiceOver)},
        {"delete the middle clip", {ClipReference::Kind::Middle, {}, 0.0}},
        {"delete the longest clip", unread},
        {"delete the clip with the dog", unread},
        // The clip at the video's end is its last clip.
        {"delete the clip at the end", pick(std::nullopt, "last")},
        {"dusre clip ko black and white karo", pick(2, "clip")},
        {"teesre clip ko ulta karo", pick(3, "clip")},
        {"pehle wale ko mute karo", pick(std::nullopt, "first")},
        {"aakhri wala hatao", pick(std::nullopt, "last")},
        {"दूसरे वाले को म्यूट करो", pick(2, "clip")},
        // What a clip is, and the video's own end and start.
        {"make the title bigger", role(ClipRole::Title)},
        {"title ko bada karo", role(ClipRole::Title)},
        {"टाइटल को बड़ा करो", role(ClipRole::Title)},
        {"mute the music", role(ClipRole::Music)},
        {"music band karo", role(ClipRole::Music)},
        {"म्यूजिक बंद करो", role(ClipRole::Music)},
        {"fade out the captions", role(ClipRole::Captions)},
        {"mute the voice-over", role(ClipRole::VoiceOver)},
        {"fade out at the end", video_end},
        {"end me fade out karo", video_end},
        {"अंत में फेड आउट करो", video_end},
        {"fade in at the start", video_start},
        {"shuru me fade in karo", video_start},
        {"beech wali clip hatao", {ClipReference::Kind::Middle, {}, 0.0}},
        {"\u092C\u0940\u091A \u0935\u093E\u0932\u0940 \u0915\u094D\u0932\u093F\u092A \u0939\u091F\u093E\u0913",
         {ClipReference::Kind::Middle, {}, 0.0}},
        // No clip named: the steps keep working on the selection.
        {"delete this clip", none},
        {"delete the selected clip", none},
        {"cut the last 5 seconds", none},
        {"make the clip 2x faster", none},
        {"make the clip 2 seconds longer", none},
        {"select all clips", every},
        {"3 second pe split karo", none},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed request tells which
    // row failed.
    for (const Row& row : rows) EXPECT_EQ(read_clip_reference(row.request), row.ref) << row.request;
}

// A clip told by its place in the whole it belongs to is that clip; a clip told by what it shows is still unread.
TEST(ClipReference, AClipsPlaceOfTheWholeIsThatPlace) {
    // Four verbs, seven placed clips and six wholes give 168 phrases, each read with and without
    // "please".
    const std::string_view verbs[] = {"speed up", "delete", "mute", "reverse"};
    const std::string_view placed[] = {"the second clip", "the 3rd clip", "the last clip",   "the final shot",
                                       "the first clip",  "clip 2",       "clip number four"};
    const std::string_view wholes[] = {"of the video",       "of my project", "of the timeline",
                                       "of the whole video", "of this edit",  "of our entire movie"};
    for (std::string_view verb : verbs)
        for (std::string_view clip : placed) {
            const std::string plain = std::string(verb) + " " + std::string(clip);
            // The expected value comes from the reader itself, given the phrase without its whole:
            // "mute clip 2 of the timeline" must read as "mute clip 2" does.
            const ClipReference want = read_clip_reference(plain);
            // Without this guard the comparisons below would also pass if both phrases were
            // equally unread. Being an ASSERT, it ends the whole test at the first phrase that
            // names no clip.
            ASSERT_EQ(want.kind, Kind::Select) << plain;
            for (std::string_view whole : wholes) {
                const std::string said = plain + " " + std::string(whole);
                EXPECT_EQ(read_clip_reference(said), want) << said;
                // The added word moves the whole away from the end of the request, so a reader
                // that only strips it as a suffix fails here.
                EXPECT_EQ(read_clip_reference(said + " please"), want) << said << " please";
            }
        }
    // These name no place, only what the clip is of. The check rules out Select and leaves open
    // which other kind is returned.
    for (std::string_view shown :
         {"delete the clip of me cooking", "mute the clip of the dog", "cut the clip of the video"})
        EXPECT_NE(read_clip_reference(shown).kind, Kind::Select) << shown;
}

// Each clause its own reference; "it" points back at the clause before.
TEST(ClipReference, EachClauseNamesItsOwnClips) {
    // One entry per clause, in spoken order. The parentheses around the vector are needed because
    // the preprocessor would otherwise split the macro's arguments at the commas inside the
    // braces.
    EXPECT_EQ(read_clause_references("add a fade in at the start and a fade out at the end"),
              (std::vector<ClipReference>{video_start, video_end}));
    EXPECT_EQ(read_clause_references("mute the second clip, then make it black and white"),
              (std::vector<ClipReference>{pick(2, "clip"), pick(2, "clip")}));
    // Only a pointing word carries a reference forward: "fade out" has no "it", so its clause
    // names nothing instead of taking over the music.
    EXPECT_EQ(read_clause_references("mute the music and fade out"),
              (std::vector<ClipReference>{role(ClipRole::Music), none}));
    EXPECT_EQ(read_clause_references("pehli clip mute karo aur aakhri clip hatao"),
              (std::vector<ClipReference>{pick(std::nullopt, "first"), pick(std::nullopt, "last")}));
    // A place said alone after a clip named by its place.
    EXPECT_EQ(read_clause_references("speed up the first clip and slow down the third"),
              (std::vector<ClipReference>{pick(std::nullopt, "first"), pick(3, "clip")}));
}

// The reverse direction, from a reference to the English words shown for it.
TEST(ClipReference, WordsForThePlan) {
    EXPECT_EQ(clip_reference_words(pick(std::nullopt, "last")), "the last clip");
    EXPECT_EQ(clip_reference_words(pick(3, "clip")), "the third clip");
    // Place 3 is spelled as an ordinal but 12 falls back to "clip 12". Where between them the
    // wording changes is not fixed by this test.
    EXPECT_EQ(clip_reference_words(pick(12, "clip")), "clip 12");
    EXPECT_EQ(clip_reference_words(at(2.5)), "the clip at 2.5 seconds");
    EXPECT_EQ(clip_reference_words(role(ClipRole::Music)), "the music");
    EXPECT_EQ(clip_reference_words(video_end), "the end of the video");
    EXPECT_EQ(clip_reference_words(from_end(2)), "the second last clip");
}

// One grounding for the rules and the video map: what each clip is, and the clips a reference picks.
TEST(ClipReference, GroundsEachReferenceInTheProject) {
    // The timeline built below, in seconds: main has a 0-5, b 5-10, c 10-15, a gap, then x 20-21;
    // music has m 0-15 and n 16-17; vo has v 2-5. The expected ids further down depend on these
    // times, so moving a clip means working them out again.
    Project p;
    p.tracks = {Track{}, Track{}, Track{}, Track{}};
    p.tracks[0].id = "text";
    p.tracks[0].kind = TrackKind::Text;
    p.tracks[1].id = "main";
    p.tracks[2].id = "music";
    p.tracks[2].kind = TrackKind::Audio;
    p.tracks[3].id = "vo";
    p.tracks[3].kind = TrackKind::Audio;
    // Both audio tracks have the same kind, and so do the assets "song" and "take", so neither
    // kind can separate the music from the voice-over.
    p.tracks[3].name = "Voiceover";
    // The id doubles as the asset's name. emplace keeps an entry that already exists, so a second
    // asset under the same id would be dropped silently.
    const auto asset = [&](std::string id, AssetKind kind) {
        Asset a;
        a.id = id;
        a.kind = kind;
        a.name = id;
        p.assets.emplace(id, a);
    };
    asset("talk", AssetKind::Video);
    asset("pic", AssetKind::Image);
    asset("song", AssetKind::Audio);
    asset("take", AssetKind::Audio);
    // The map key is the separate id, not m.id: the order in which the arguments are evaluated is
    // unspecified, so m could already be moved from when the key is read.
    const auto media = [&](std::string id, std::string track, double start, double duration, std::string asset_id) {
        MediaClip m;
        m.id = id;
        m.track_id = std::move(track);
        m.start = start;
        m.duration = duration;
        m.asset_id = std::move(asset_id);
        p.clips.insert_or_assign(id, Clip(std::move(m)));
    };
    media("a", "main", 0, 5, "talk");
    media("b", "main", 5, 5, "pic");
    media("c", "main", 10, 5, "talk");
    media("m", "music", 0, 15, "song");
    media("v", "vo", 2, 3, "take");
    // No asset called "gone" is added. The clip is still a piece of the video, but with nothing to
    // tell a video from a photo its role is the plain Clip.
    media("x", "main", 20, 1, "gone");
    // A narration made from typed words, on a track of music: still a voice-over.
    asset("said", AssetKind::Audio);
    // at() throws for an unknown id, so the asset has to be added before its extra data is set.
    p.assets.at("said").extra.set("aiVoice", JsonObject{{"text", JsonValue("hello")}});
    media("n", "music", 16, 1, "said");
    TextClip title;
    title.id = "t";
    title.track_id = "text";
    title.duration = 3;
    p.clips.insert_or_assign("t", Clip(title));
    // Shares the text track with the title, so the two roles checked below cannot come from the
    // track.
    CaptionClip caption;
    caption.id = "k";
    caption.track_id = "text";
    caption.start = 1;
    caption.duration = 2;
    p.clips.insert_or_assign("k", Clip(caption));

    const std::pair<std::string, ClipRole> roles[] = {
        {"a", ClipRole::Video}, {"b", ClipRole::Photo},    {"m", ClipRole::Music}, {"v", ClipRole::VoiceOver},
        {"t", ClipRole::Title}, {"k", ClipRole::Captions}, {"x", ClipRole::Clip},  {"n", ClipRole::VoiceOver}};
    for (const auto& [id, r] : roles) EXPECT_EQ(clip_role(p, p.clips.at(id)), r) << id;
    EXPECT_EQ(clip_role_word(ClipRole::VoiceOver), "voice-over");

    using Ids = std::vector<std::string>;
    // n lies on the music track as well, but it counts as a voice-over and must not be picked
    // here.
    EXPECT_EQ(grounded_clip_ids(p, role(ClipRole::Music)), Ids{"m"});
    EXPECT_EQ(grounded_clip_ids(p, role(ClipRole::Title)), Ids{"t"});
    EXPECT_EQ(grounded_clip_ids(p, role(ClipRole::Captions)), Ids{"k"});
    EXPECT_EQ(grounded_clip_ids(p, role(ClipRole::VoiceOver)), (Ids{"v", "n"}));
    // The music that starts with the picture goes with the video's start.
    EXPECT_EQ(grounded_clip_ids(p, video_start), (Ids{"a", "m"}));
    // Every piece on the main track in time order, including x with its missing asset; sound,
    // title and captions are left out.
    EXPECT_EQ(grounded_clip_ids(p, every), (Ids{"a", "b", "c", "x"}));
    // x ends at 21, after the song at 15 and the narration at 17, so unlike the start, the end
    // brings no sound with it.
    EXPECT_EQ(grounded_clip_ids(p, video_end), Ids{"x"});
    EXPECT_EQ(grounded_clip_ids(p, pick(2, "clip")), Ids{"b"});
    // Main holds four clips, so a fifth place gives an empty list rather than the nearest clip.
    EXPECT_EQ(grounded_clip_ids(p, pick(5, "clip")), Ids{});
    // The song also covers 12 seconds, yet only the main track's clip, running from 10 to 15, is
    // picked.
    EXPECT_EQ(grounded_clip_ids(p, at(12)), Ids{"c"});
    // 17 lies in main's gap between 15 and 20, and no neighbour is chosen in its stead.
    EXPECT_EQ(grounded_clip_ids(p, at(17)), Ids{});
    // "next" needs a clip to count from, and the call is given only the project and the reference.
    EXPECT_EQ(grounded_clip_ids(p, pick(std::nullopt, "next")), Ids{});
}

TEST(ClipReference, SecondsInAnyLanguageOfThePhrasesAndTheChoiceThatUsesThem) {
    struct Row {
        std::string_view request;
        std::optional<double> seconds;
    };
    // An empty value means no time in seconds was found. "2 minutes" is expected to give none, not
    // 120.
    const Row rows[] = {
        {"split at 12 seconds", 12},
        {"3 second pe split karo", 3},
        {"3 sec pe cut karo", 3},
        {"2.5 s par kaato", 2.5},
        {"3 \u0938\u0947\u0915\u0902\u0921 \u092A\u0930 \u0915\u093E\u091F\u094B", 3},
        {"4 \u0938\u0947\u0915\u0947\u0902\u0921 \u092A\u0930 \u091C\u093E\u0913", 4},
        {"5 sekand pe jao", 5},
        {"split at 2 minutes", std::nullopt},
        {"split here", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(request_seconds(row.request), row.seconds) << row.request;
        // The suggestion's action is kept even when the request holds no usable time: "split here"
        // still gives SplitAt, with an empty value.
        EXPECT_EQ(step_for_suggestion(ChatAction::SplitAt, row.request),
                  (ChatStep{ChatAction::SplitAt, row.seconds, ""}))
            << row.request;
        // The same requests under another action. The action passed in decides the step, not the
        // verb typed: "split at 12 seconds" offered as GoTo becomes a move to 12.
        EXPECT_EQ(step_for_suggestion(ChatAction::GoTo, row.request), (ChatStep{ChatAction::GoTo, row.seconds, ""}))
            << row.request;
    }
}

}  // namespace
}  // namespace core
