// The clip index a frame reads in place of walking the project: the same order, gaps and end as the
// project's own queries, and exactly the clips over a span.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    put(p, media("b", "v1", 2.0, 1.0));
    put(p, media("a", "v1", 2.0, 0.5));
    put(p, media("c", "v1", 2.8, 3.0));
    put(p, media("d", "v1", 5.81, 1.0));
    put(p, media("e", "v1", 10.0, 1.0));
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
        for (const core::IndexedClip& c : index.track(t.id)) ids.push_back(c.clip.id());
        EXPECT_EQ(ids, core::track_clip_ids(p, t.id)) << t.id;
        const auto gaps = index.gaps(t.id);
        EXPECT_EQ(std::vector(gaps.begin(), gaps.end()), core::track_gaps(p, t.id)) << t.id;
    }
    EXPECT_TRUE(index.track("none").empty());
    EXPECT_DOUBLE_EQ(index.duration(), core::duration(p));
    EXPECT_EQ(index.clip_count(), p.clips.size());
}

TEST(ClipIndex, FindsExactlyTheClipsOverASpan) {
    const core::Project p = awkward();
    const core::ClipIndex index(p);
    struct Case {
        double from, to;
    };
    const Case cases[] = {{0, 0}, {2.4, 2.4}, {2.5, 2.7}, {3.0, 5.81}, {6.0, 9.9}, {41.5, 60}, {-5, -1}, {200, 300}};
    for (const Case& c : cases) {
        for (const core::Track& t : p.tracks) {
            std::vector<std::string> found, wanted;
            for (const core::IndexedClip* k : index.meeting(t.id, c.from, c.to)) found.push_back(k->clip.id());
            for (const std::string& id : core::track_clip_ids(p, t.id)) {
                const core::Clip& k = p.clips.at(id);
                if (k.start() <= c.to && k.start() + k.duration() >= c.from) wanted.push_back(id);
            }
            EXPECT_EQ(found, wanted) << t.id << " " << c.from << ".." << c.to;
        }
        std::size_t all = 0;
        for (const core::Track& t : p.tracks) all += index.meeting(t.id, c.from, c.to).size();
        EXPECT_EQ(index.meeting(c.from, c.to).size(), all);
    }
}

TEST(ClipIndex, AProjectWithOnlyTheFoundClipsKeepsTheRest) {
    core::Project p = awkward();
    p.markers.push_back({});
    const core::ClipIndex index(p);
    const auto near = index.meeting(2.0, 3.0);
    const core::Project part = core::with_clips(p, near);
    core::Project expected = p;
    erase_if(expected.clips, [&](const auto& e) {
        return std::ranges::none_of(near, [&](const core::IndexedClip* k) { return k->clip.id() == e.first; });
    });
    EXPECT_EQ(part, expected);
}

}  // namespace
}  // namespace ops_clip_index_test
