// Rolling a cut, slipping footage, and placing clips at new starts and tracks on and off the magnetic main
// track.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <span>

#include "core/ids.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/clip_index.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/magnet.hpp"
#include "core/ops/moves.hpp"
#include "core/ops/transcript.hpp"
#include "core/ops/trim.hpp"
#include "core/tests/ops_support.hpp"

using namespace opstest;

namespace {

Project drag_project() {
    Project p = empty_project();
    p.tracks = {track("t", TrackKind::Text), track("o", TrackKind::Video), track("v", TrackKind::Video),
                track("a", TrackKind::Audio)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 10.0));
    p.assets.emplace("pic", asset("pic", AssetKind::Image, 0.0));
    return p;
}

Project roll_project() {
    Project p = drag_project();
    MediaClip l = media("l", "v", 0, 4);
    l.source_in = 2;
    l.link_id = "L";
    MediaClip ls = media("ls", "a", 0, 4);
    ls.source_in = 2;
    ls.link_id = "L";
    MediaClip r = media("r", "v", 4, 2);
    r.source_in = 1;
    put(p, l);
    put(p, ls);
    put(p, r);
    return p;
}

}  // namespace

TEST(OpsDrag, RollCutBounds) {
    struct Case {
        double wanted, want;
    };
    const Case cases[] = {{9, 6 - 1.0 / 30.0}, {1, 3}, {4.51, 4.5}};
    for (const Case& c : cases) {
        Project p = roll_project();
        EXPECT_DOUBLE_EQ(roll_cut(p, "l", "r", c.wanted), c.want);
        EXPECT_DOUBLE_EQ(duration_of(p, "l"), c.want);
        EXPECT_DOUBLE_EQ(duration_of(p, "ls"), c.want);  // the linked sound ends at the cut too
        EXPECT_DOUBLE_EQ(start_of(p, "r"), c.want);
    }
    Project p = roll_project();
    const Project before = p;
    EXPECT_DOUBLE_EQ(roll_cut(p, "missing", "r", 4.513), 4.513);
    EXPECT_EQ(p, before);

    // A text clip cannot grow; a picture and a freeze frame are held only by their one-frame minimums.
    Project q = drag_project();
    put(q, text("title", "o", 0, 2));
    MediaClip r = media("r", "o", 2, 2);
    r.source_in = 5;
    put(q, r);
    EXPECT_DOUBLE_EQ(roll_cut(q, "title", "r", 3), 2.0);
    EXPECT_DOUBLE_EQ(roll_cut(q, "title", "r", 0), 1.0 / 30.0);
    Project s = drag_project();
    put(s, media("pic", "o", 0, 2, "pic"));
    MediaClip f = media("f", "o", 2, 2);
    f.extra.set("freeze", JsonValue(true));
    put(s, f);
    EXPECT_DOUBLE_EQ(roll_cut(s, "pic", "f", 100), 4 - 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(roll_cut(s, "pic", "f", -5), 1.0 / 30.0);

    // A roll over a clip of a locked track changes nothing.
    Project t = roll_project();
    t.tracks[2].locked = true;
    const Project locked_before = t;
    EXPECT_DOUBLE_EQ(roll_cut(t, "l", "r", 5), 4.0);
    EXPECT_EQ(t, locked_before);
}

TEST(OpsDrag, SlipBounds) {
    struct Case {
        bool reversed;
        double shift, want_applied, want_source;
    };
    const Case cases[] = {{false, 0.5, 0.5, 3}, {false, 2, 1, 4}, {false, -5, -1, 0}, {true, 0.5, 0.5, 1}};
    for (const Case& c : cases) {
        Project p = drag_project();
        MediaClip m = media("c", "v", 0, 3);
        m.source_in = 2;
        m.speed = 2;
        if (c.reversed) m.reversed = true;
        put(p, m);
        EXPECT_DOUBLE_EQ(slip_clip(p, "c", c.shift), c.want_applied);
        EXPECT_DOUBLE_EQ(media_of(p, "c").source_in, c.want_source);
        EXPECT_DOUBLE_EQ(start_of(p, "c"), 0.0);
    }
    Project p = drag_project();
    MediaClip m = media("c", "v", 0, 3);
    m.link_id = "L";
    MediaClip lost = media("lost", "a", 0, 3, "gone");
    lost.link_id = "L";
    put(p, m);
    put(p, lost);
    put(p, text("title", "t", 0, 1));
    EXPECT_EQ(slip_clip(p, "c", 1.0), 0.0);
    EXPECT_EQ(slip_clip(p, "title", 1.5), 1.5);
    EXPECT_EQ(slip_clip(p, "missing", -2), -2);

    // Locked tracks keep their footage: a locked clip does not slip, a locked partner is left out.
    Project q = drag_project();
    q.tracks.push_back(track("alock", TrackKind::Audio, true));
    MediaClip free_clip = media("free", "v", 0, 3);
    free_clip.source_in = 2;
    free_clip.link_id = "L";
    MediaClip held = media("held", "alock", 0, 3);
    held.source_in = 2;
    held.link_id = "L";
    put(q, free_clip);
    put(q, held);
    EXPECT_EQ(slip_clip(q, "held", 1.0), 0.0);
    EXPECT_EQ(slip_clip(q, "free", 1.0), 1.0);
    EXPECT_EQ(media_of(q, "free").source_in, 3.0);
    EXPECT_EQ(media_of(q, "held").source_in, 2.0);
}

TEST(OpsDrag, MagnetTrackQuestion) {
    Project p = drag_project();
    EXPECT_FALSE(is_magnet_track(p, "v"));
    p.settings.magnetic = true;
    EXPECT_TRUE(is_magnet_track(p, "v"));
    EXPECT_FALSE(is_magnet_track(p, "o"));
}

TEST(OpsShift, PlacementsOffTheMagneticTrack) {
    Project p = drag_project();
    p.tracks.insert(p.tracks.begin(), track("olock", TrackKind::Video, true));
    p.assets.emplace("snd", asset("snd", AssetKind::Audio, 10.0));
    put(p, media("long", "o", 0, 10));
    put(p, media("d1", "a", 0, 1, "snd"));
    put(p, media("d2", "a", 5, 1, "snd"));
    put(p, media("stay", "olock", 0, 1));
    put(p, text("title", "t", 0, 1));
    const ShiftPlacement moves[] = {
        {"d1", "o", 2.51}, {"d2", "o", 3.0}, {"stay", "o", 7}, {"title", "a", -0.4}, {"ghost", "o", 1}};
    shift_clips(p, moves);
    EXPECT_EQ(track_of(p, "d1"), "a");  // a sound clip may not sit on a video track
    EXPECT_DOUBLE_EQ(start_of(p, "d1"), 2.5);
    EXPECT_DOUBLE_EQ(start_of(p, "d2"), 3.0);
    EXPECT_DOUBLE_EQ(duration_of(p, "long"), 10.0);
    EXPECT_DOUBLE_EQ(start_of(p, "stay"), 0.0);
    EXPECT_EQ(track_of(p, "title"), "t");
    EXPECT_DOUBLE_EQ(start_of(p, "title"), 0.0);

    Project q = drag_project();
    put(q, media("long", "o", 0, 10));
    put(q, media("m1", "v", 0, 1));
    put(q, media("m2", "v", 1, 1));
    const ShiftPlacement over[] = {{"m1", "o", 4}, {"m2", "o", 4.5}};
    shift_clips(q, over);
    // The clip under the dragged ones is cut around them; the dragged clips keep each other.
    EXPECT_DOUBLE_EQ(duration_of(q, "long"), 4.0);
    EXPECT_DOUBLE_EQ(start_of(q, "m2"), 4.5);
    EXPECT_EQ(track_clip_ids(q, "o").size(), 4u);
}

TEST(OpsShift, MagneticMainTrackOrderAndGap) {
    struct Case {
        double to;
        std::vector<std::string> order;
        std::vector<double> starts;  // a, b, c
        bool magnet_after;
    };
    const Case cases[] = {
        {4.6, {"a", "c", "b"}, {0, 4, 2}, true},
        {2.8, {"a", "b", "c"}, {0, 2.8, 4.8}, false},
        {2.06, {"a", "b", "c"}, {0, 2, 4}, true},
        {0.5, {"b", "a", "c"}, {2, 0, 4}, true},
    };
    for (const Case& c : cases) {
        Project p = drag_project();
        p.settings.magnetic = true;
        put(p, media("a", "v", 0, 2));
        put(p, media("b", "v", 2, 2));
        put(p, media("c", "v", 4, 2));
        const ShiftPlacement move[] = {{"b", "v", c.to}};
        shift_clips(p, move);
        EXPECT_EQ(track_clip_ids(p, "v"), c.order) << c.to;
        EXPECT_NEAR(start_of(p, "a"), c.starts[0], 1e-9) << c.to;
        EXPECT_NEAR(start_of(p, "b"), c.starts[1], 1e-9) << c.to;
        EXPECT_NEAR(start_of(p, "c"), c.starts[2], 1e-9) << c.to;
        EXPECT_EQ(magnet_on(p), c.magnet_after) << c.to;
    }

    // From another track onto the main track: inserted by its start.
    Project p = drag_project();
    p.settings.magnetic = true;
    put(p, media("a", "v", 0, 2));
    put(p, media("b", "v", 2, 2));
    put(p, media("x", "o", 0, 1));
    const ShiftPlacement in[] = {{"x", "v", 1.5}};
    shift_clips(p, in);
    EXPECT_EQ(track_clip_ids(p, "v"), (std::vector<std::string>{"a", "x", "b"}));
    EXPECT_DOUBLE_EQ(start_of(p, "b"), 3.0);
}

TEST(OpsShift, LinkedSoundOfMovedMainClipClearsItsRange) {
    Project p = drag_project();
    p.settings.magnetic = true;
    MediaClip a = media("a", "v", 0, 2);
    MediaClip b = media("b", "v", 2, 2);
    b.link_id = "L";
    MediaClip bs = media("bs", "a", 2, 2);
    bs.link_id = "L";
    put(p, a);
    put(p, b);
    put(p, bs);
    put(p, media("music", "a", 0, 1.5));
    put(p, text("title", "t", 0, 2));
    const ShiftPlacement move[] = {{"b", "v", 0.5}, {"bs", "a", 0.5}};
    shift_clips(p, move);
    EXPECT_DOUBLE_EQ(start_of(p, "b"), 0.0);
    EXPECT_DOUBLE_EQ(start_of(p, "bs"), 0.0);
    EXPECT_FALSE(p.clips.contains("music"));  // cleared under the moved sound
    EXPECT_TRUE(p.clips.contains("title"));
}

// A long magnetic main track whose clips each have their sound linked on the audio track, moved by
// one clip or a run of clips across many others: the track is packed again, only the clips between
// the old and new place change starts, and every sound stays under its picture.
TEST(OpsShift, LongLinkedMainTrackMoves) {
    constexpr int n = 40;
    const auto name = [](int i) { return "m" + std::to_string(100 + i); };
    const auto length = [](int i) { return 1.0 + (i % 3) * 0.5; };
    const auto make = [&] {
        Project p = drag_project();
        p.settings.magnetic = true;
        double t = 0;
        for (int i = 0; i < n; ++i) {
            MediaClip m = media(name(i), "v", t, length(i));
            m.link_id = "L" + name(i);
            MediaClip s = media("s" + name(i), "a", t, length(i));
            s.link_id = m.link_id;
            put(p, m);
            put(p, s);
            t += length(i);
        }
        return p;
    };
    struct Case {
        std::vector<int> moved;  // a run of neighbouring clips, moved together by `by` seconds
        double by;
        std::vector<int> order;  // the main track's order after the move
        bool magnet_after;
    };
    std::vector<int> identity(n);
    for (int i = 0; i < n; ++i) identity[i] = i;
    const auto order_with = [&](int from, int to) {
        std::vector<int> o = identity;
        o.erase(o.begin() + from);
        o.insert(o.begin() + to, from);
        return o;
    };
    const Case cases[] = {
        {{30}, -1000.0, order_with(30, 0), true},  // to the very start, past 30 clips
        {{2}, 45.0, order_with(2, 32), true},      // far later, past 30 clips
        {{10}, -2.9, order_with(10, 8), true},     // back past two clips
        {{20, 21}, 0.4, identity, false},          // a little later: the gap stays
        {{5}, 0.02, identity, true},               // too little to keep a gap: packed again
    };
    for (const Case& c : cases) {
        Project p = make();
        const Project before = p;
        std::vector<ShiftPlacement> moves;
        for (int i : c.moved) {
            moves.push_back({name(i), "v", start_of(p, name(i)) + c.by});
            moves.push_back({"s" + name(i), "a", start_of(p, name(i)) + c.by});
        }
        shift_clips(p, moves);
        const std::string what = "moved " + name(c.moved.front()) + " by " + std::to_string(c.by);
        std::vector<std::string> order;
        for (int i : c.order) order.push_back(name(i));
        EXPECT_EQ(track_clip_ids(p, "v"), order) << what;
        EXPECT_EQ(magnet_on(p), c.magnet_after) << what;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(start_of(p, "s" + name(i)), start_of(p, name(i)), 1e-9) << what << " sound of " << name(i);
            EXPECT_DOUBLE_EQ(duration_of(p, "s" + name(i)), length(i)) << what;
        }
        if (c.magnet_after) {
            // Packed end to end, and whatever kept its place in the order kept its start.
            double t = 0;
            for (const std::string& id : order) {
                EXPECT_NEAR(start_of(p, id), t, 1e-9) << what << " " << id;
                t = snap_to_frames(t + duration_of(p, id), 30.0);
            }
        } else {
            // The run and everything after it went later by the same amount; what lay before stayed.
            for (int i = 0; i < n; ++i) {
                const double shift = i >= c.moved.front() ? c.by : 0.0;
                EXPECT_NEAR(start_of(p, name(i)), start_of(before, name(i)) + shift, 1e-6) << what << " " << name(i);
            }
        }
        EXPECT_EQ(p.clips.size(), before.clips.size()) << what;
    }

    // A sound of its own under the moved clip's sound is cut back; a sound linked to another
    // main-track clip is not cut.
    Project p = make();
    put(p, media("music", "a", start_of(p, name(0)) + 0.5, 0.8));
    const double to = start_of(p, name(0)) + 0.1;
    const ShiftPlacement move[] = {{name(6), "v", to}, {"s" + name(6), "a", to}};
    shift_clips(p, move);
    EXPECT_EQ(track_clip_ids(p, "v").front(), name(6));
    EXPECT_DOUBLE_EQ(start_of(p, "s" + name(6)), 0.0);
    EXPECT_NEAR(start_of(p, "music"), 1.0, 1e-9);  // cut back to the moved sound's end
    EXPECT_NEAR(duration_of(p, "music"), 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(duration_of(p, "s" + name(0)), length(0));  // linked to a main-track clip: kept whole
    EXPECT_EQ(p.clips.size(), 2u * n + 1);
}

namespace {

// shift_clips worked out plainly: ids, lookups by name and whole sorts, every time read from the
// project. The placing keeps its order and rules; only the way there differs.
void plain_shift(Project& project, std::span<const ShiftPlacement> placements) {
    std::vector<ShiftPlacement> kept;
    ClipIdSet ids;
    for (const ShiftPlacement& p : placements) {
        if (clip_is_locked(project, p.id)) continue;
        kept.push_back(p);
        ids.insert(p.id);
    }
    const std::optional<std::string> main = main_track_id(project);
    std::map<std::string, double, std::less<>> old;
    for (const ShiftPlacement& p : kept) {
        if (main && project.clips.contains(p.id) && track_of(project, p.id) == *main)
            old[p.id] = start_of(project, p.id);
    }
    for (const ShiftPlacement& p : kept) {
        if (!project.clips.contains(p.id)) continue;
        Clip& c = project.clips.at(p.id);
        const Track* t = find_track(project, p.track_id);
        const auto kinds = allowed_track_kinds(project, c);
        if (t != nullptr && !t->locked && std::find(kinds.begin(), kinds.end(), t->kind) != kinds.end())
            c.set_track_id(p.track_id);
        c.common().start = std::max(snap_to_frames(project, p.start), 0.0);
    }
    const bool magnet = magnet_on(project) && main.has_value();
    ClipIdSet on_main;
    std::set<std::string> main_moved_links;
    for (const std::string& id : ids) {
        if (!magnet || !project.clips.contains(id) || track_of(project, id) != *main) continue;
        on_main.insert(id);
        if (const auto& l = project.clips.at(id).link_id()) main_moved_links.insert(*l);
    }
    for (const ShiftPlacement& p : kept) {
        if (!project.clips.contains(p.id)) continue;
        const Clip c = project.clips.at(p.id);
        if (magnet && c.track_id() == *main) continue;
        if (c.link_id() && main_moved_links.contains(*c.link_id())) continue;
        clear_track_range(project, c.track_id(), c.start(), c.start() + c.duration(), ids);
    }
    if (!magnet) return;
    const std::vector<std::string> order = track_clip_ids(project, *main);
    std::vector<std::string> moved;
    std::vector<std::string> after;
    for (const std::string& id : order) (ids.contains(id) ? moved : after).push_back(id);
    const auto midpoint = [&](const std::string& id) { return start_of(project, id) + 0.5 * duration_of(project, id); };
    for (const std::string& id : moved) {
        const double s = start_of(project, id);
        const double key = old.contains(id) && !(old.at(id) > s) ? s + duration_of(project, id) : s;
        const auto before =
            std::count_if(after.begin(), after.end(), [&](const std::string& o) { return midpoint(o) < key; });
        after.insert(after.begin() + before, id);
    }
    bool gap_kept = false;
    if (!moved.empty() && std::all_of(moved.begin(), moved.end(), [&](const auto& id) { return old.contains(id); })) {
        std::string first = moved.front();
        for (const std::string& id : moved) {
            if (total_less(old.at(id), old.at(first))) first = id;
        }
        const double delta = start_of(project, first) - old.at(first);
        bool together = delta >= 0.1;
        for (const std::string& id : moved) {
            if (std::abs(start_of(project, id) - old.at(id) - delta) > 1e-6) together = false;
        }
        std::vector<std::string> by_old = order;
        const auto key = [&](const std::string& id) { return ids.contains(id) ? old.at(id) : start_of(project, id); };
        std::stable_sort(by_old.begin(), by_old.end(),
                         [&](const auto& a, const auto& b) { return total_less(key(a), key(b)); });
        if (together && by_old == after) {
            gap_kept = true;
            std::vector<std::string> followers;
            for (const std::string& id : order) {
                if (!ids.contains(id) && start_of(project, id) >= old.at(first) - 1e-6) followers.push_back(id);
            }
            std::vector<PlannedMove> moves;
            for (const std::string& id : with_linked_clips(project, followers))
                moves.push_back({id, start_of(project, id) + delta});
            apply_clip_moves(project, *main, moves, true);
            project.settings.magnetic = false;
        }
    }
    if (!gap_kept && !moved.empty()) pack_clips(project, after, ids);
    std::vector<std::string> partners;
    for (const std::string& id : on_main) {
        const auto& link = project.clips.at(id).link_id();
        if (!link) continue;
        for (const auto& [other, c] : project.clips) {
            if (other != id && c.link_id() == link) partners.push_back(other);
        }
    }
    std::set<std::string> main_links;
    for (const auto& [id, c] : project.clips) {
        if (c.track_id() == *main && c.link_id()) main_links.insert(*c.link_id());
    }
    for (const std::string& member : partners) {
        if (!project.clips.contains(member) || track_of(project, member) == *main) continue;
        const Track* t = find_track(project, track_of(project, member));
        if (t == nullptr || t->locked || t->kind == TrackKind::Text) continue;
        const Clip c = project.clips.at(member);
        clear_track_range_keeping(project, c.track_id(), c.start(), c.start() + c.duration(),
                                  [&](const std::string& id, const Clip& k) {
                                      return ids.contains(id) || (k.link_id() && main_links.contains(*k.link_id()));
                                  });
    }
}

// The clips on which two projects differ, with their starts, lengths and tracks there; and the magnet.
std::string differences(const Project& a, const Project& b) {
    std::string out;
    const auto show = [](const Project& p, const std::string& id) {
        if (!p.clips.contains(id)) return std::string("none");
        const Clip& c = p.clips.at(id);
        return c.track_id() + "@" + std::to_string(c.start()) + "+" + std::to_string(c.duration());
    };
    std::set<std::string> all;
    for (const auto& [id, c] : a.clips) all.insert(id);
    for (const auto& [id, c] : b.clips) all.insert(id);
    for (const std::string& id : all) {
        if (a.clips.contains(id) && b.clips.contains(id) && a.clips.at(id) == b.clips.at(id)) continue;
        out += " " + id + ": " + show(a, id) + " / " + show(b, id) + ";";
    }
    if (magnet_on(a) != magnet_on(b)) out += " magnet differs;";
    return out;
}

}  // namespace

// Moves on a varied magnetic project (linked sounds, a locked track, a gap, ties, an overlap, a title
// and a transcript) give what the plain working-out gives: one clip or a run by many amounts, a clip
// from another track, one off the main track. So do the same moves read through an index of the
// project, and through one of an older state of it (clips since moved, removed, added and relinked);
// and all of them on the project with its main track packed, as the magnet leaves it.
static void moves_match_the_plain_working_out(bool packed);

TEST(OpsShift, MovesMatchThePlainWorkingOut) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "as made");
        moves_match_the_plain_working_out(packed);
    }
}

static void moves_match_the_plain_working_out(bool packed) {
    Project base = drag_project();
    base.settings.magnetic = true;
    base.tracks.push_back(track("lock", TrackKind::Audio, true));
    std::vector<std::string> main_ids;
    double t = 0;
    for (int i = 0; i < 24; ++i) {
        const std::string id = "m" + std::to_string(10 + i);
        const double length = 0.5 + (i * 7 % 5) * 0.37;
        MediaClip m = media(id, "v", t, length);
        MediaClip s = media("s" + id, i % 6 == 5 ? "lock" : "a", t, length);
        if (i % 4 != 3) m.link_id = s.link_id = "L" + id;
        put(base, m);
        put(base, s);
        main_ids.push_back(id);
        t += length;
        if (i == 9) t += 1.3;      // a gap the magnet closes
        if (i == 15) t -= length;  // two clips starting together
    }
    put(base, media("music", "a", 3.1, 4.0));
    put(base, text("title", "t", 1.0, 2.0));
    put(base, media("other", "o", 2.0, 1.5));
    core::words_to_json(base, "v", std::vector<TranscriptWord>{{"one", 0.1, 0.4}, {"two", 0.5, 0.9}}, "en");
    if (packed) apply_magnet(base);

    end_edits(base);
    const ClipIndex index(base);
    Project older = base;
    older.clips.at("m14").common().start += 0.7;
    older.clips.at("sm16").set_track_id("lock");
    older.clips.erase("sm20");
    put(older, media("gone", "a", 4.0, 3.0));
    older.clips.at("sm11").common().link_id = "Lm20";
    const ClipIndex older_index(older);

    const double shifts[] = {-9.0, -2.2, -0.6, -0.04, 0.03, 0.12, 0.45, 1.1, 2.5, 7.0};
    for (std::size_t at = 0; at < main_ids.size(); at += 3) {
        for (const double by : shifts) {
            for (const std::size_t run : {1u, 3u}) {
                std::vector<ShiftPlacement> moves;
                for (std::size_t k = 0; k < run && at + k < main_ids.size(); ++k) {
                    const std::string& id = main_ids[at + k];
                    for (const std::string& c : {id, "s" + id})
                        moves.push_back({c, track_of(base, c), start_of(base, c) + by});
                }
                if (run == 3 && at == 6) moves.push_back({"other", "v", start_of(base, main_ids[at]) + by});
                if (run == 3 && at == 12) moves[moves.size() - 2].track_id = "o";  // a picture leaves the main track
                Project plain = base;
                // Pieces cut off a clip get fresh ids: the same ones on every side.
                {
                    const ScopedIdSeed seed(11);
                    plain_shift(plain, moves);
                }
                for (const ClipIndex* through : {static_cast<const ClipIndex*>(nullptr), &index, &older_index}) {
                    Project fast = base;
                    {
                        const ScopedIdSeed seed(11);
                        shift_clips(fast, moves, through);
                    }
                    EXPECT_TRUE(fast == plain) << main_ids[at] << " run " << run << " by " << by << " index "
                                               << (through == &index ? "same"
                                                   : through         ? "older"
                                                                     : "none")
                                               << ":" << differences(fast, plain);
                }
            }
        }
    }
}

// A project of several chunks: moves that keep a gap before many later clips, or before a few at the
// end, that reorder the track or pack it again give what the plain working-out gives, read through an
// index of the project or by walks.
TEST(OpsShift, ALongProjectMovesAsThePlainWorkingOut) {
    Project base = drag_project();
    base.settings.magnetic = true;
    constexpr int n = 800;
    std::vector<std::string> main_ids;
    for (int i = 0; i < n; ++i) {
        const std::string id = "m" + std::to_string(1000 + i);
        MediaClip m = media(id, "v", i * 2.0, 2.0);
        MediaClip a = media("s" + id, "a", i * 2.0, 2.0);
        m.link_id = a.link_id = "L" + id;
        put(base, m);
        put(base, a);
        main_ids.push_back(id);
    }
    put(base, media("music", "a", 11.0, 0.6));
    end_edits(base);
    const ClipIndex index(base);
    const struct {
        int at;
        double by;
    } cases[] = {{10, 0.4}, {797, 0.4}, {400, -2.9}, {300, 5.1}, {500, -1000.0}, {20, 0.02}};
    for (const auto& c : cases) {
        const std::string& id = main_ids[static_cast<std::size_t>(c.at)];
        const std::vector<ShiftPlacement> moves = {{id, "v", start_of(base, id) + c.by},
                                                   {"s" + id, "a", start_of(base, id) + c.by}};
        Project plain = base;
        {
            const ScopedIdSeed seed(11);
            plain_shift(plain, moves);
        }
        for (const ClipIndex* through : {static_cast<const ClipIndex*>(nullptr), &index}) {
            Project fast = base;
            {
                const ScopedIdSeed seed(11);
                shift_clips(fast, moves, through);
            }
            EXPECT_TRUE(fast == plain) << id << " by " << c.by << (through ? " through the index" : "") << ":"
                                       << differences(fast, plain);
        }
    }
}
