// Extras maps, id sets, track and lock filters, and the gatherings behind moving clips.

#include <gtest/gtest.h>

#include "core/passes/json_extras.hpp"
#include "core/passes/ripple.hpp"
#include "core/tests/passes_support.hpp"

namespace passtest {

namespace {

// Returns the keys in entry order, so a test can check the order itself and not just the contents.
std::vector<std::string> extras_keys(const JsonMap& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

// Builds a new map on each call, so every removal case starts with a to d at positions 0 to 3.
JsonMap extras_abcd() {
    JsonMap m;
    for (const char* k : {"a", "b", "c", "d"}) json_map_put(m, k, JsonValue(1));
    return m;
}

// Copies a set into a vector in its iteration order, so one comparison checks both the members and
// how they are sorted.
template <class Set>
std::vector<std::string> set_list(const Set& s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST(PassesExtras, InsertKeepsPlaceAndRemoveMovesTheLastEntryIntoTheHole) {
    JsonMap m = extras_abcd();
    // Putting an existing key overwrites the value in place: b stays at position 1 and the old
    // value is handed back.
    const JsonMapPut again = json_map_put(m, "b", JsonValue("new"));
    EXPECT_EQ(again.position, 1u);
    EXPECT_EQ(again.replaced, JsonValue(1));
    EXPECT_EQ(extras_keys(m), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A new key goes to the end, so its position equals the former size of 4.
    EXPECT_EQ(json_map_put(m, "e", JsonValue(2)).position, 4u);

    // Removal fills the hole with the last entry and shifts nothing else: without a, d takes slot
    // 0 and the order is d, b, c. Removing the last entry moves nothing, and an unknown key
    // changes nothing.
    const struct {
        const char* key;
        std::vector<std::string> left;
    } cases[] = {{"a", {"d", "b", "c"}}, {"b", {"a", "d", "c"}}, {"d", {"a", "b", "c"}}, {"zz", {"a", "b", "c", "d"}}};
    for (const auto& c : cases) {
        JsonMap fresh = extras_abcd();
        const auto removed = json_map_remove(fresh, c.key);
        EXPECT_EQ(removed.has_value(), std::string(c.key) != "zz") << c.key;
        EXPECT_EQ(extras_keys(fresh), c.left) << c.key;
        // The index follows the moved entry.
        for (std::size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(fresh.index_of(c.left[i]), i) << c.key;
    }
    // With a single entry, the removed one is also the last, so there is nothing to move into the
    // hole.
    JsonMap one;
    json_map_put(one, "only", JsonValue(nullptr));
    json_map_remove(one, "only");
    EXPECT_TRUE(one.empty());
    // A missing key gives a null pointer, which differs from a stored JSON null such as the one
    // put above.
    EXPECT_EQ(json_map_get(m, "missing"), nullptr);
    EXPECT_EQ(json_map_clone(m), m);
}

TEST(PassesIdSets, ByteOrderDuplicatesAndLastValueWins) {
    const std::vector<ClipMove> moves = {{"c10", "t", 0}, {"c2", "t", 0}, {"C", "t", 0}, {"c", "t", 0}, {"c2", "u", 1}};
    // Ids compare byte by byte: upper case C comes before lower case, and c10 before c2 because 1
    // is less than 2. The clip moved twice appears once.
    EXPECT_EQ(set_list(moved_clip_ids(moves)), (std::vector<std::string>{"C", "c", "c10", "c2"}));

    Project p = project();
    p.tracks = {track("v")};
    put(p, media("a", "v", 1.0, 1.0));
    put(p, media("b", "v", 3.0, 1.0));
    // Each request is compared with the current start of its clip, and a difference of up to 1e-6
    // s does not count as a move.
    const std::vector<std::pair<std::string, double>> requests = {
        {"a", 1.0 + 1e-6}, {"a", 2.0}, {"b", 3.0 + 2e-6}, {"b", 3.0 - 1e-7}};
    const TimeMap moved = moved_clip_starts(p, requests);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved.at("a"), 2.0);
    // The last request for b differs by only 1e-7 s. It is skipped rather than taken as the newest
    // value, so the earlier one stands.
    EXPECT_EQ(moved.at("b"), 3.0 + 2e-6);

    const std::vector<std::pair<std::string, std::string>> owned = {{"x", "me"}, {"y", "other"}, {"y", "other"}};
    // An id listed twice under another owner is returned once.
    EXPECT_EQ(set_list(ids_with_other_owner(owned, "me")), (std::vector<std::string>{"y"}));
}

TEST(PassesIdSets, MusicClipsAreUnlinkedAudioWithoutSpeech) {
    Project p = project();
    p.tracks = {track("v"), track("a", TrackKind::Audio)};
    p.assets["song"] = asset("song", AssetKind::Audio, "song.mp3");
    p.assets["vo"] = asset("vo", AssetKind::Audio, "Voiceover 1");
    p.assets["cam"] = asset("cam", AssetKind::Video, "cam.mp4");
    p.assets["pic"] = asset("pic", AssetKind::Image, "pic.png", false);
    put(p, media("m1", "a", 0, 5, std::nullopt, "song"));
    put(p, media("m2", "a", 0, 5, "L", "song"));           // linked
    put(p, media("m3", "a", 0, 5, std::nullopt, "vo"));    // voice-over
    put(p, media("m4", "v", 0, 5, std::nullopt, "cam"));   // video
    put(p, media("m5", "v", 0, 5, std::nullopt, "pic"));   // image
    put(p, media("m6", "a", 0, 5, std::nullopt, "gone"));  // asset missing
    // Only m1 meets all the conditions: an unlinked clip of an existing audio asset that is not
    // taken for speech.
    EXPECT_EQ(set_list(music_clip_ids(p)), (std::vector<std::string>{"m1"}));
}

TEST(PassesIdSets, MainTrackClipsNeedTheMagnetAndAVideoTrack) {
    Project p = project();
    // The main track is the last video track of the list, here v2; the audio track behind it does
    // not count.
    p.tracks = {track("v1"), track("v2"), track("a", TrackKind::Audio)};
    put(p, media("x", "v2", 0, 1));
    put(p, media("y", "v1", 0, 1));
    const TextSet ids = {"x", "y", "ghost"};
    EXPECT_TRUE(main_track_clip_ids(p, ids).empty());  // magnet off
    p.settings.magnetic.reset();
    EXPECT_TRUE(main_track_clip_ids(p, ids).empty());  // absent counts as off
    p.settings.magnetic = true;
    // Clip y is on a video track too, but not on the main one, and the unknown id is ignored.
    EXPECT_EQ(set_list(main_track_clip_ids(p, ids)), (std::vector<std::string>{"x"}));
    // The magnet is still on, but without a video track there is no main track.
    p.tracks = {track("a", TrackKind::Audio)};
    EXPECT_TRUE(main_track_clip_ids(p, ids).empty());
}

TEST(PassesIdSets, LinkAndTrackGatherings) {
    Project p = project();
    p.tracks = {track("v"), track("a", TrackKind::Audio, true)};
    put(p, media("v1", "v", 0, 1, "L1"));
    put(p, media("a1", "a", 0, 1, "L1"));
    put(p, media("v2", "v", 2, 1, "L2"));
    put(p, media("v3", "v", 4, 1));
    // Clip v3 has no link and so adds nothing to the set.
    EXPECT_EQ(set_list(link_ids_on_track(p, "v")), (std::vector<std::string>{"L1", "L2"}));
    const BorrowedTextSet links = {"L1"};
    // The result keeps the ids passed in and adds every clip with one of the links, including a1
    // on the locked track.
    EXPECT_EQ(set_list(ids_with_linked_clips(p, TextSet{"v3"}, links)), (std::vector<std::string>{"a1", "v1", "v3"}));
    const std::vector<std::string> ids = {"a1", "v3", "v1", "none"};
    EXPECT_EQ(set_list(unlocked_ids_on_track(p, ids, "v")), (std::vector<std::string>{"v1", "v3"}));
    EXPECT_TRUE(unlocked_ids_on_track(p, ids, "a").empty());  // locked
    const std::vector<ClipMove> moves = {{"v2", "v", 9}, {"a1", "v", 9}, {"ghost", "v", 9}};
    const TimeMap starts = clip_starts_on_track(p, moves, "v");
    // The map holds the present start 2.0, not the target 9. The track is the present one as well,
    // so a1 is left out although its move leads to v.
    EXPECT_EQ(starts, (TimeMap{{"v2", 2.0}}));
    EXPECT_TRUE(clip_starts_on_track(p, moves, std::nullopt).empty());
    // Two of the three clips share track z, which appears once in the set.
    EXPECT_EQ(set_list(track_id_set_of_clips(
                  std::vector<Clip>{media("q", "z", 0, 1), media("r", "b", 0, 1), media("s", "z", 0, 1)})),
              (std::vector<std::string>{"b", "z"}));
}

TEST(PassesTrackFilters, TrackOrderTiesByIdAndNegativeZeroFirst) {
    Project p = project();
    p.tracks = {track("T"), track("U")};
    put(p, media("b", "T", 2.0, 1));
    put(p, media("a", "T", 2.0, 1));
    put(p, media("c", "T", 1.0, 1));
    put(p, media("z", "T", 0.0, 1));
    put(p, media("y", "T", -0.0, 1));
    put(p, media("o", "U", 0.5, 1));
    // Chains the track filter and the sort, so both are checked through the resulting id order.
    const auto ordered = [&](const TextSet& excluded) {
        return clip_ids_of(sort_clips_by_start(clips_on_track_except(p, "T", excluded)));
    };
    // Clips a and b both start at 2.0 and go by id; y at -0.0 leads z at 0.0.
    EXPECT_EQ(ordered({}), (std::vector<std::string>{"y", "z", "c", "a", "b"}));
    EXPECT_EQ(ordered({"c"}), (std::vector<std::string>{"y", "z", "a", "b"}));
    // This filter covers the clips of all tracks, so o from track U is listed too.
    EXPECT_EQ(clip_ids_except(p, {}), (std::vector<std::string>{"a", "b", "c", "o", "y", "z"}));
    EXPECT_EQ(clip_ids_except(p, {"o", "a"}), (std::vector<std::string>{"b", "c", "y", "z"}));
    // A clip is not counted among its own neighbours, so o, alone on its track, has none.
    EXPECT_EQ(clip_ids_of(other_clips_on_track(p, p.clips.at("o"))), std::vector<std::string>{});
    // The neighbours come in id order, not by start: c at 1.0 stands behind b at 2.0.
    EXPECT_EQ(clip_ids_of(other_clips_on_track(p, p.clips.at("a"))), (std::vector<std::string>{"b", "c", "y", "z"}));
    const auto timed = clips_on_track_timed(p, "U");
    // The last number is the duration, not the end, which would be 1.5.
    EXPECT_EQ(timed, (std::vector<TimedClip>{{"o", 0.5, 1.0}}));
}

TEST(PassesTrackFilters, LockTestTakesTheFirstTrackWithTheId) {
    Project p = project();
    // Two tracks share the id D, the first unlocked and the second locked. The first one found
    // decides, so on_dup counts as unlocked.
    p.tracks = {track("L", TrackKind::Video, true), track("D", TrackKind::Video, false),
                track("D", TrackKind::Video, true), track("U")};
    put(p, media("on_locked", "L", 0, 1));
    put(p, media("on_dup", "D", 0, 1));
    put(p, media("no_track", "gone", 0, 1));
    put(p, media("free", "U", 0, 1));
    const TextSet ids = {"on_locked", "on_dup", "no_track", "free", "ghost"};
    // Ids of unknown clips, and of clips whose track is missing, are kept, because no locked track
    // is found for them.
    EXPECT_EQ(ids_off_locked_tracks(p, ids), (std::vector<std::string>{"free", "ghost", "no_track", "on_dup"}));
    const std::vector<ClipMove> moves = {{"free", "U", 3}, {"on_locked", "U", 1}, {"ghost", "U", 2}};
    // The lock of the track the clip is on now decides, not that of the target: on_locked stays
    // out although U is free. The remaining moves keep their order.
    EXPECT_EQ(unlocked_moves(p, moves), (std::vector<ClipMove>{{"free", "U", 3}, {"ghost", "U", 2}}));
    p.tracks.clear();  // without tracks nothing is locked
    EXPECT_EQ(ids_off_locked_tracks(p, ids).size(), 5u);
}

TEST(PassesTrackFilters, SpansKeepListOrder) {
    const std::vector<Clip> removed = {media("b", "M", 5, 1), media("x", "O", 0, 1), media("a", "M", 1, 2)};
    // The spans are not sorted by time: 5 to 6 comes before 1 to 3, as in the list.
    EXPECT_EQ(spans_on_track(std::span<const Clip>(removed), "M"), (std::vector<TimeSpan>{{5, 6}, {1, 3}}));
}

TEST(PassesRipple, PlannedStartsAndTheirOrder) {
    Project p = project();
    p.tracks = {track("T"), track("O")};
    put(p, media("a", "T", 1.0, 1));
    put(p, media("b", "T", 3.0, 1));
    put(p, media("c", "T", 3.0, 1));
    put(p, media("d", "O", 0.5, 1));
    // A planned start replaces the current one, so a counts as 5.0. Clips b and c have no plan and
    // tie at their current 3.0, where the input order c, b is kept.
    EXPECT_EQ(sort_ids_by_planned_start(p, TimeMap{{"a", 5.0}}, {"a", "c", "b"}),
              (std::vector<std::string>{"c", "b", "a"}));

    Project q = project();
    q.tracks = {track("T")};
    put(q, media("near", "T", 9.9999995, 1));
    put(q, media("far", "T", 9.999998, 1));
    put(q, media("moving", "T", 12.0, 1));
    put(q, media("nan", "T", qnan, 1));
    const std::vector<std::string> list = {"far", "near", "moving", "nan"};
    // The start of near is 5e-7 s short of 10 and still counts, while far is 2e-6 s short and does
    // not. The excluded id and the NaN start drop out as well.
    EXPECT_EQ(ids_starting_from(q, list, {"moving"}, 10.0), (std::vector<std::string>{"near"}));

    // The new starts are not held at zero here: 1.0 - 2.0 gives -1.0. The unknown id is skipped.
    EXPECT_EQ(shift_targets(p, {"b", "a", "ghost"}, -2.0), (std::vector<TimedId>{{"a", -1.0}, {"b", 1.0}}));
    // d is a linked partner on another track: it moves though it starts before the room.
    EXPECT_EQ(push_targets(p, {"a", "b", "d"}, "T", {"b"}, 2.0), (std::vector<TimedId>{{"b", 5.0}, {"d", 2.5}}));

    const std::vector<TimedId> entries = {{"b", 7}, {"deleted", 1}, {"a", 2}};
    // The entries keep their list order and times, while the plain id filter below returns its ids
    // sorted.
    EXPECT_EQ(existing_timed_ids(p, entries), (std::vector<TimedId>{{"b", 7}, {"a", 2}}));
    EXPECT_EQ(existing_clip_ids(p, {"z", "c", "a"}), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(time_map_ids(TimeMap{{"b", 1}, {"a", 2}}), (std::vector<std::string>{"a", "b"}));
    const std::vector<std::string> mixed = {"c", "a", "x", "b"};
    EXPECT_EQ(ids_in_set(mixed, {"a", "b"}), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ids_not_in_set(mixed, {"a", "b"}), (std::vector<std::string>{"c", "x"}));
    // The result holds views into the strings of the list, so the list has to outlive it.
    EXPECT_EQ(ids_in_set_refs(mixed, {"c"}), (std::vector<std::string_view>{"c"}));
}

TEST(PassesRipple, PlacementsByStartThenEnd) {
    const TimedClip x{"x", 1, 2}, y{"y", 1, 1}, z{"z", 0, 1}, w{"w", 0, 1};
    // The placements point to the clips above and carry a start and an end of their own: x starts
    // at 1, lasts 2 and so ends at 3.
    std::vector<ClipPlacement> list = {
        {&x, 1.0, 3.0, false}, {&y, 1.0, 2.0, true}, {&z, 0.0, 1.0, false}, {&w, -0.0, 1.0, false}};
    std::vector<std::string> order;
    for (const ClipPlacement& c : sort_placements(list)) order.push_back(c.clip->id);
    // Clips x and y tie at 1.0 and the earlier end puts y first. For w and z the ends are equal
    // too, and -0.0 goes before 0.0.
    EXPECT_EQ(order, (std::vector<std::string>{"w", "z", "y", "x"}));
}

}  // namespace passtest
