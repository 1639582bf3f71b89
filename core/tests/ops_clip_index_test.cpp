// The clip index a frame reads in place of walking the project: the same order, gaps and end as the
// project's own queries, and exactly the clips over a span.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/ops/clip_index.hpp"
#include "core/ops/clip_props.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"

namespace ops_clip_index_test {
namespace {

using namespace opstest;

// Equal starts (kept in id order), an overlap, a long clip under short ones, a gap shorter than a
// frame, a clip with no start, and a track of its own.
core::Project awkward() {
    core::Project p = empty_project();
    p.tracks = {track("v1"), track("v2"), track("a1", TrackKind::Audio)};
    // On "v1" the clips run a 2.0..2.5, b 2.0..3.0, c 2.8..5.8, d 5.81..6.81 and e 10.0..11.0, so
    // a and b tie on start, c overlaps b, and only 0.01 s lies between c and d.
    put(p, media("b", "v1", 2.0, 1.0));
    put(p, media("a", "v1", 2.0, 0.5));
    put(p, media("c", "v1", 2.8, 3.0));
    put(p, media("d", "v1", 5.81, 1.0));
    put(p, media("e", "v1", 10.0, 1.0));
    // This clip ends long after "s1" does, so a search that looked only at the clips starting
    // nearest before a time would miss it: at 41.5 "s1" (40..41) is over while "long" still runs.
    put(p, media("long", "v2", 0.0, 100.0));
    put(p, media("s1", "v2", 40.0, 1.0));
    put(p, media("nan", "v2", NAN, 1.0));
    put(p, media("m", "a1", 7.0, 2.0));
    return p;
}

TEST(ClipIndex, OrdersGapsAndEndsAsTheProjectsQueries) {
    const core::Project p = awkward();
    const core::ClipIndex index(p);
    for (const core::Track& t : p.tracks) {
        std::vector<std::string> ids;
        for (const core::IndexedClip& c : index.track(t.id)) ids.push_back(c.clip().id());
        // The lists are compared in order, so this checks the tie between a and b and the place
        // given to "nan" as well as which clips are there.
        EXPECT_EQ(ids, core::track_clip_ids(p, t.id)) << t.id;
        const auto gaps = index.gaps(t.id);
        EXPECT_EQ(std::vector(gaps.begin(), gaps.end()), core::track_gaps(p, t.id)) << t.id;
    }
    // A track id the project doesn't have gives an empty list, not a failure.
    EXPECT_TRUE(index.track("none").empty());
    // EXPECT_DOUBLE_EQ never holds for NaN, so this also requires that the clip with no start
    // leaves the project's end an ordinary number.
    EXPECT_DOUBLE_EQ(index.duration(), core::duration(p));
    EXPECT_EQ(index.clip_count(), p.clips.size());
}

TEST(ClipIndex, FindsExactlyTheClipsOverASpan) {
    const core::Project p = awkward();
    const core::ClipIndex index(p);
    struct Case {
        double from, to;
    };
    // Several spans sit on exact ends: 2.5..2.7 begins where a ends, and 3.0..5.81 begins where b
    // ends and stops where d starts. The last two lie wholly before and wholly after every clip
    // that has a start.
    const Case cases[] = {{0, 0}, {2.4, 2.4}, {2.5, 2.7}, {3.0, 5.81}, {6.0, 9.9}, {41.5, 60}, {-5, -1}, {200, 300}};
    for (const Case& c : cases) {
        for (const core::Track& t : p.tracks) {
            std::vector<std::string> found, wanted;
            for (const core::IndexedClip* k : index.meeting(t.id, c.from, c.to)) found.push_back(k->clip().id());
            for (const std::string& id : core::track_clip_ids(p, t.id)) {
                const core::Clip& k = p.clips.at(id);
                // Both ends count, so a clip that merely touches the span meets it, as a does at
                // 2.5. Comparisons with NaN are false, so the clip "nan" is never wanted.
                if (k.start() <= c.to && k.start() + k.duration() >= c.from) wanted.push_back(id);
            }
            EXPECT_EQ(found, wanted) << t.id << " " << c.from << ".." << c.to;
        }
        // The form without a track is checked by its count alone: it must find as many clips as
        // the per-track searches do together.
        std::size_t all = 0;
        for (const core::Track& t : p.tracks) all += index.meeting(t.id, c.from, c.to).size();
        EXPECT_EQ(index.meeting(c.from, c.to).size(), all);
    }
}

TEST(ClipIndex, AProjectWithOnlyTheFoundClipsKeepsTheRest) {
    core::Project p = awkward();
    // A marker gives the project something besides clips and tracks, so the comparison at the end
    // shows that it is carried over too.
    p.markers.push_back({});
    const core::ClipIndex index(p);
    // This span meets a, b, c and "long", four of the nine clips, so there is something both to
    // keep and to drop.
    const auto near = index.meeting(2.0, 3.0);
    const core::Project part = core::with_clips(p, near);
    core::Project expected = p;
    erase_if(expected.clips, [&](const auto& e) {
        return std::ranges::none_of(near, [&](const core::IndexedClip* k) { return k->clip().id() == e.first; });
    });
    EXPECT_EQ(part, expected);
}

// An index worked out from the one before each change answers as one made afresh: every track's clips
// named by its own copy of the clips, their gaps, the clips over a span and across a range, the end.
void expect_same_index(const core::ClipIndex& derived, const core::Project& p, const std::string& what) {
    const core::ClipIndex fresh(p);
    EXPECT_EQ(derived.clip_count(), fresh.clip_count()) << what;
    // Comparing bit patterns is stricter than ==: it tells 0.0 from -0.0, and it lets a NaN equal
    // the same NaN.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(derived.duration()), std::bit_cast<std::uint64_t>(fresh.duration())) << what;
    // The tracks are gathered from the clips and not from the project's track list, because one
    // change puts a clip on "t9", which that list never gets. "gone" stands for a track with no
    // clips.
    std::vector<std::string> tracks = {"gone"};
    for (const auto& [id, c] : p.clips) tracks.push_back(c.track_id());
    // std::unique removes only neighbouring duplicates, so the names must be sorted first.
    std::ranges::sort(tracks);
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    const auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d); };
    for (const std::string& t : tracks) {
        const auto a = derived.track(t);
        const auto b = fresh.track(t);
        // The loop below reads both lists by one index, so a difference in length has to end this
        // function here.
        ASSERT_EQ(a.size(), b.size()) << t << " " << what;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_TRUE(*a[i].key() == *b[i].key() && bits(a[i].start) == bits(b[i].start) &&
                        bits(a[i].end) == bits(b[i].end) && bits(a[i].duration) == bits(b[i].duration) &&
                        a[i].clip().shares_record_with(b[i].clip()))
                << t << " " << i << " " << *b[i].key() << " " << what;
            // Each entry must be the very element inside the derived index's own clips, checked by
            // address. The test lets go of the earlier index after each step, so an entry still
            // pointing into that one could be left dangling.
            const auto own = derived.clips().find(*a[i].key());
            EXPECT_TRUE(own != derived.clips().end() && &*own == a[i].entry) << *a[i].key() << " " << what;
        }
        const auto ga = derived.gaps(t);
        const auto gb = fresh.gaps(t);
        EXPECT_EQ(std::vector(ga.begin(), ga.end()), std::vector(gb.begin(), gb.end())) << t << " " << what;
        const core::CurrentClips through_a(derived, p.clips), through_b(fresh, p.clips);
        for (const auto& [from, to] :
             std::vector<std::pair<double, double>>{{0, 1e9}, {2.0, 2.5}, {5.9, 6.1}, {39, 41}}) {
            std::vector<std::string> ma, mb, ca, cb;
            for (const core::IndexedClip* c : derived.meeting(t, from, to)) ma.push_back(*c->key());
            for (const core::IndexedClip* c : fresh.meeting(t, from, to)) mb.push_back(*c->key());
            for (const auto& slot : through_a.across(t, from, to)) ca.push_back(*slot.id);
            for (const auto& slot : through_b.across(t, from, to)) cb.push_back(*slot.id);
            EXPECT_EQ(ma, mb) << t << " " << from << " " << what;
            EXPECT_EQ(ca, cb) << t << " " << from << " " << what;
        }
    }
}

TEST(ClipIndex, WorkedOutFromTheOneBeforeEachChangeItIsTheOneMadeAfresh) {
    // The change is a plain function pointer, so the lambdas below can't capture anything.
    struct Change {
        const char* what;
        void (*apply)(core::Project&);
    };
    // The changes add up on one project, each index being worked out from the previous one, so
    // their order matters: the last one moves "y1699", which the one before it adds.
    const Change changes[] = {
        {"a clip later on its track", [](core::Project& p) { p.clips.at("b").common().start = 6.0; }},
        {"to another track",
         [](core::Project& p) {
             p.clips.at("c").set_track_id("v2");
             p.clips.at("c").common().start = 39.5;
         }},
        {"a clip gone", [](core::Project& p) { p.clips.erase("d"); }},
        {"a clip the index lacks, starting with others",
         [](core::Project& p) { put(p, media("new", "v1", 2.0, 4.0)); }},
        {"a length that is not a number", [](core::Project& p) { p.clips.at("s1").common().duration = NAN; }},
        {"a track's last clip gone", [](core::Project& p) { p.clips.erase("m"); }},
        {"a clip on a track with none", [](core::Project& p) { put(p, media("t9clip", "t9", 3.0, 1.0)); }},
        {"a record copied, its clip the same", [](core::Project& p) { p.clips.at("e").common().start = 10.0; }},
        {"nothing", [](core::Project&) {}},
        {"another frame rate", [](core::Project& p) { p.settings.fps = 24; }},
        {"many clips of many chunks",
         [](core::Project& p) {
             // With 900 extra clips this picks the 90 from x1007 to x1897. They all have odd
             // numbers and so sit on "a1", 1.0 s apart; moving each by 0.75 s changes their starts
             // but not their order.
             for (auto& [id, clip] : p.clips.edit_all())
                 if (id.starts_with("x1") && id.ends_with("7")) clip.common().start += 0.75;
         }},
        {"many clips more",
         [](core::Project& p) {
             for (int i = 0; i < 700; ++i) put(p, media("y" + std::to_string(1000 + i), "v2", 50.0 + i, 0.5));
         }},
        {"a clip far along", [](core::Project& p) { p.clips.at("y1699").common().start = 1.0; }},
    };
    for (const int extra : {0, 900}) {
        core::Project p = awkward();
        // For example, x1000 is on "v1" at 20.0 for 0.5 s, x1001 on "a1" at 20.5 for 1.5 s, and
        // x1002 on "v1" at 21.0 for 2.5 s, which overlaps x1004 at 22.0. Four-digit numbers keep
        // id order the same as number order.
        for (int i = 0; i < extra; ++i)
            put(p, media("x" + std::to_string(1000 + i), i % 2 ? "a1" : "v1", 20.0 + i * 0.5, 0.5 + i % 3));
        core::end_edits(p);
        auto index = std::make_shared<const core::ClipIndex>(p);
        for (const Change& c : changes) {
            // The labels also select: the two that begin with "m" are the bulk changes, left out
            // of the small project. Rewording a label can change which cases run.
            if (extra == 0 && c.what[0] == 'm') continue;
            if (extra == 0 && std::string_view(c.what) == "a clip far along") continue;
            c.apply(p);
            core::end_edits(p);
            // The new index is fully built from the old one before the assignment releases the
            // test's hold on the old one.
            index = std::make_shared<const core::ClipIndex>(*index, p);
            expect_same_index(*index, p, std::string(c.what) + " " + std::to_string(extra));
        }
    }
}

// The project the index was made from, a copy changed in every way a drag step changes one, and the
// copy's clips read through the index: the same as its own walk gives, for a project of one chunk and
// for one of several.
TEST(CurrentClips, ReadThroughTheIndexAsTheChangedProjectIsWalked) {
    for (const int extra : {0, 900}) {
        core::Project p = awkward();
        p.tracks.push_back(track("a2", TrackKind::Audio));
        for (int i = 0; i < extra; ++i) {
            core::MediaClip m = media("x" + std::to_string(1000 + i), i % 2 ? "a2" : "v1", 20.0 + i * 0.5, 0.5 + i % 3);
            // Each link joins two clips, one on each track: "L0" is x1000 on "v1" and x1003 on
            // "a2", and "L50" is x1300 and x1303.
            if (i % 3 == 0) m.link_id = "L" + std::to_string(i / 6);
            put(p, m);
        }
        core::MediaClip linked = media("m2", "a2", 7.0, 2.0);
        linked.link_id = "Lm";
        put(p, linked);
        p.clips.at("m").common().link_id = "Lm";
        core::end_edits(p);
        const core::ClipIndex index(p);

        // The edits go to a copy, so the project the index was made from stays as it was.
        core::Project live = p;
        live.clips.at("b").common().start = 6.0;  // later on its track
        live.clips.at("c").set_track_id("v2");    // to another track
        live.clips.at("c").common().start = 39.5;
        live.clips.erase("d");
        put(live, media("new", "v1", 2.0, 4.0));  // a clip the index lacks, starting with others
        // The index knows "Lm" as m and m2. After these two edits it is e and m, so a lookup must
        // both drop a clip the index lists and add one it doesn't.
        live.clips.at("m2").common().link_id.reset();
        live.clips.at("e").common().link_id = "Lm";
        live.clips.at("s1").common().duration = NAN;
        if (extra > 0) {
            live.clips.at("x1004").common().start = 0.25;
            live.clips.erase("x1500");
            live.clips.at("x1301").set_track_id("v1");
        }
        const core::CurrentClips now(index, live.clips);

        for (const core::Track& t : live.tracks) {
            std::vector<std::string> ids;
            for (const core::CurrentClips::Slot& s : now.track(t.id)) {
                ids.push_back(*s.id);
                const core::Clip& c = live.clips.at(*s.id);
                // Bits are compared because "s1" now has a NaN duration and "nan" a NaN start, and
                // == would fail even when both sides agree.
                EXPECT_TRUE(std::bit_cast<std::uint64_t>(s.start) == std::bit_cast<std::uint64_t>(c.start()) &&
                            std::bit_cast<std::uint64_t>(s.duration) == std::bit_cast<std::uint64_t>(c.duration()))
                    << *s.id;
            }
            EXPECT_EQ(ids, core::track_clip_ids(live, t.id)) << t.id << " " << extra;
            for (const auto& [from, to] : std::vector<std::pair<double, double>>{{0, 100},
                                                                                 {2.0, 2.5},
                                                                                 {2.5, 2.7},
                                                                                 {5.9, 6.1},
                                                                                 {39.0, 40.5},
                                                                                 {41.2, 45},
                                                                                 {-3, 0},
                                                                                 {200, 250},
                                                                                 {20.2, 21}}) {
                std::vector<std::string> across;
                for (const core::CurrentClips::Slot& s : now.across(t.id, from, to)) across.push_back(*s.id);
                std::vector<std::string> wanted;
                for (const std::string& id : core::track_clip_ids(live, t.id)) {
                    const core::Clip& c = live.clips.at(id);
                    const double e = c.start() + c.duration();
                    // Unlike a meeting, touching is not enough: a clip must reach more than 1e-6 s
                    // into the range, so a, ending at 2.5, is not across 2.5..2.7. The condition
                    // is written as a negation so that a NaN keeps the clip: "nan" is across every
                    // range, and "s1" across 39.0..40.5 but not -3..0.
                    if (!(c.start() >= to - 1e-6 || e <= from + 1e-6)) wanted.push_back(id);
                }
                EXPECT_EQ(across, wanted) << t.id << " " << from << ".." << to << " " << extra;
            }
            // The nearest clips on each side of a place, leaving out the clip there and short ones.
            const std::vector<std::string> order = core::track_clip_ids(live, t.id);
            // Every place is tried on every track, so the id left out need not be on that track or
            // even exist, as with "zz".
            for (const auto& [start, id] : std::vector<std::pair<double, std::string>>{
                     {6.0, "b"}, {2.0, "new"}, {2.0, "a"}, {0.0, "zz"}, {39.5, "c"}, {500.0, "x"}, {20.5, "x1001"}}) {
                for (const double shortest : {0.0, 1.0}) {
                    std::optional<std::string> before, after;
                    for (const std::string& other : order) {
                        const core::Clip& c = live.clips.at(other);
                        // A clip exactly as long as the limit stays, and so does one with a NaN
                        // duration, since NaN < 1.0 is false.
                        if (other == id || c.duration() < shortest) continue;
                        // Equal starts are settled by id: for a place at 2.0 named "new", a comes
                        // before it, while for one named "a", "new" comes after it.
                        const bool ahead =
                            core::total_less(c.start(), start) || (!core::total_less(start, c.start()) && other < id);
                        // The walk is in track order, so the last clip ahead is the nearest
                        // before, and the first one not ahead is the nearest after.
                        if (ahead) before = other;
                        else if (!after) after = other;
                    }
                    const core::CurrentClips::Beside b = now.beside(t.id, start, id, shortest);
                    EXPECT_EQ(b.before ? std::optional<std::string>(*b.before->id) : std::nullopt, before)
                        << t.id << " " << id << " " << shortest << " " << extra;
                    EXPECT_EQ(b.after ? std::optional<std::string>(*b.after->id) : std::nullopt, after)
                        << t.id << " " << id << " " << shortest << " " << extra;
                }
            }
        }
        // In the small project only "Lm" has clips; the other names must then give an empty list,
        // as "none" does in both.
        for (const std::string link : {"Lm", "L0", "L50", "L83", "none"}) {
            std::vector<std::string> found, wanted;
            for (const core::CurrentClips::Linked& l : now.linked(link)) {
                found.push_back(*l.id);
                EXPECT_EQ(l.track_id, live.clips.at(*l.id).track_id()) << *l.id;
            }
            for (const auto& [id, c] : live.clips)
                if (c.link_id() == link) wanted.push_back(id);
            EXPECT_EQ(found, wanted) << link << " " << extra;
        }
        // One clip, one name: a changed clip the index has is named by the index's key.
        for (const core::CurrentClips::Slot& s : now.track("v1")) {
            if (*s.id == "b") {
                // This compares addresses, not text. The order check above has already shown that
                // the moved "b" is on this track.
                EXPECT_EQ(s.id, &index.clips().find("b")->first);
            }
        }
    }
}

}  // namespace
}  // namespace ops_clip_index_test
