// Every edit that changes how long a clip of the magnetic main track is leaves the timeline as one repair
// does: the main track end to end from 0, each later clip's linked sound and the titles over it moved with
// it, no clip the edit did not touch trimmed, and no footage read from before its start. The projects are
// drawn at random (frame rates, clips shorter than a frame, stills, compounds, sound laid off its picture,
// titles sharing their clip's link) and the invariants are checked on the result, not against what each
// edit is meant to do.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/ops/beats.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/compound_edit.hpp"
#include "core/ops/delete.hpp"
#include "core/ops/drag.hpp"
#include "core/ops/freeze.hpp"
#include "core/ops/overlaps.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/reverse.hpp"
#include "core/ops/speed.hpp"
#include "core/ops/trim.hpp"
#include "core/tests/ops_support.hpp"

// A namespace of its own: in a unity build this file shares a unit with the other ops tests.
namespace ops_length_repair_test {

using namespace opstest;

namespace {

constexpr std::string_view compound_asset = "compound:k";

// Where the magnetic track starts the clip after one at `start`: its length in whole frames on, and at
// least a frame, so that each clip shows for a frame of its own. A length of a whole and a half frames
// takes the frame above.
double next_start(double start, double duration, double fps) {
    const double frames = duration * fps;
    const double whole = std::abs(frames - std::floor(frames) - 0.5) < 1e-4 ? std::ceil(frames) : std::round(frames);
    return start + std::max(whole, 1.0) / fps;
}

struct Drawn {
    Project project;
    std::vector<std::string> main;  // in track order
};

// A packed main track of 3 to 5 clips (video with or without its sound, stills, a compound), titles over
// some of them, on a frame rate drawn from those people use.
Drawn draw_project(std::mt19937& rng) {
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const std::uint32_t rates[] = {24, 25, 30, 50, 60};
    const std::uint32_t fps = rates[pick(5)];
    const double frame = 1.0 / fps;
    Drawn d;
    Project& p = d.project;
    p = empty_project();
    p.settings.fps = fps;
    p.settings.magnetic = true;
    p.tracks = {track("titles", TrackKind::Text), track("main", TrackKind::Video), track("sound", TrackKind::Audio)};
    p.assets.emplace("video", asset("video", AssetKind::Video, 60.0));
    p.assets.emplace("image", asset("image", AssetKind::Image, 0.0, false));
    p.assets.emplace("short", asset("short", AssetKind::Video, 0.5));
    p.assets.emplace("silent", asset("silent", AssetKind::Video, 30.0, false));

    // A compound off the grid at 25 fps as well as one on it.
    const double inner_length = pick(2) == 0 ? 2.0 : 1.5;
    CompoundTimeline inner;
    inner.name = "Inner";
    inner.tracks = {track("inner main", TrackKind::Video)};
    inner.clips.emplace_back(media("inner clip", "inner main", 0.0, inner_length, "video"));
    store_project_compound(p, "k", inner);
    p.assets.emplace(std::string(compound_asset), asset(std::string(compound_asset), AssetKind::Video, inner_length));

    // Clips under half a frame and over it, on the grid and off it (1.3 s at 24 or 25 fps).
    const double lengths[] = {0.4 * frame, 0.6 * frame, frame, 2 * frame, 12 * frame, 31 * frame, 1.3, 2.0};
    const std::size_t n = 3 + pick(3);
    // Sound recorded with its picture, or laid a frame after it: from some clip on, and on any clip where
    // a frame is short enough for the overlap with the next clip's sound to be let stand.
    const std::size_t late_from = pick(n + 1);
    const bool short_frames = fps >= 30;
    double t = 0.0;
    bool compound_placed = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string id = fmt::format("m{}", i);
        const std::size_t kind = pick(4);
        MediaClip m = media(id, "main", t, lengths[pick(std::size(lengths))], "video");
        if (kind == 1) m.asset_id = "image";
        if (kind == 2 && !compound_placed) {
            m.asset_id = std::string(compound_asset);
            m.duration = inner_length;
            compound_placed = true;
        }
        if (m.asset_id == "video") m.source_in = pick(2) == 0 ? 0.0 : 2.0;
        if (m.asset_id == "video" && kind != 3) {
            m.link_id = "link " + id;
            MediaClip sound = m;
            sound.id = id + " sound";
            sound.track_id = "sound";
            if (i >= late_from || (short_frames && pick(3) == 0)) sound.start += frame;
            put(p, sound);
        }
        // A title on a frame inside the clip, as the editor places one; some share the clip's link, as a
        // talk's title over its first piece does.
        const double over = snap_to_frames(t + m.duration / 2.0, fps);
        if (pick(2) == 0) {
            TextClip title = text(id + " title", "titles", over < t + m.duration - 1e-6 ? over : t, m.duration / 3.0);
            if (pick(2) == 0) {
                if (!m.link_id) m.link_id = "link " + id;
                title.link_id = m.link_id;
            }
            put(p, title);
        }
        t = next_start(t, m.duration, fps);
        put(p, m);
        d.main.push_back(id);
    }
    // As the editor leaves it: the clean-up pass has run (a sound laid late onto the next clip's sound
    // start goes to a track of its own).
    (void)resolve_overlaps(p);
    return d;
}

struct Subject {
    std::string target;  // the main-track clip edited
    std::string next;    // the one after it, or empty
};

using Edit = std::function<void(Project&, const Subject&)>;

double end_of(const Project& p, const std::string& id) { return start_of(p, id) + duration_of(p, id); }

// The compound's inner clip made `by` seconds longer (or shorter), written back as closing it does.
void regrow_compound(Project& p, double by) {
    Project inner = inner_compound_project(p, *read_compound(p, "k"));
    Clip& c = inner.clips.at("inner clip");
    c.common().duration = std::max(c.duration() + by, 0.2);
    write_back_compound(p, "k", std::move(inner));
}

// The edits, each as the editor makes it; the clean-up pass runs after each, as the undo wrapper does.
std::vector<std::pair<std::string, Edit>> length_edits() {
    const auto ids = [](const Subject& s) { return std::vector<std::string>{s.target}; };
    return {
        {"end out",
         [](Project& p, const Subject& s) { trim_edge(p, s.target, TrimEdge::End, end_of(p, s.target) + 0.7); }},
        {"end in",
         [](Project& p, const Subject& s) { trim_edge(p, s.target, TrimEdge::End, end_of(p, s.target) - 0.3); }},
        {"start out",
         [](Project& p, const Subject& s) { trim_edge(p, s.target, TrimEdge::Start, start_of(p, s.target) - 0.7); }},
        {"start in",
         [](Project& p, const Subject& s) { trim_edge(p, s.target, TrimEdge::Start, start_of(p, s.target) + 0.3); }},
        {"own sound end",
         [](Project& p, const Subject& s) {
             trim_edge_with_edge_links(p, s.target, TrimEdge::End, end_of(p, s.target) + 0.4);
         }},
        {"roll",
         [](Project& p, const Subject& s) {
             if (!s.next.empty()) roll_cut(p, s.target, s.next, end_of(p, s.target) + 0.2);
         }},
        {"slower", [](Project& p, const Subject& s) { set_clip_speed(p, s.target, 0.5); }},
        {"faster", [](Project& p, const Subject& s) { set_clip_speed(p, s.target, 2.5); }},
        {"speeds", [=](Project& p, const Subject& s) { set_clips_speed(p, ids(s), 0.4); }},
        {"ramp",
         [](Project& p, const Subject& s) {
             apply_ramp(p, s.target, std::vector<double>{0.5, 2.0, 0.3});
         }},
        {"reverse", [=](Project& p, const Subject& s) { toggle_reversed(p, ids(s)); }},
        {"rewind",
         [](Project& p, const Subject& s) {
             (void)add_rewind(p, s.target, start_of(p, s.target), end_of(p, s.target), 2.0);
         }},
        {"freeze",
         [](Project& p, const Subject& s) {
             (void)insert_freeze_frame(p, s.target, start_of(p, s.target) + duration_of(p, s.target) / 2.0, 1.0);
         }},
        {"compound longer", [](Project& p, const Subject&) { regrow_compound(p, 1.0); }},
        {"compound shorter", [](Project& p, const Subject&) { regrow_compound(p, -1.0); }},
        {"split",
         [=](Project& p, const Subject& s) {
             (void)split_at(p, start_of(p, s.target) + duration_of(p, s.target) / 2.0, ids(s));
         }},
        {"delete", [=](Project& p, const Subject& s) { delete_clips(p, ids(s)); }},
        {"delete closing", [=](Project& p, const Subject& s) { (void)delete_clips_closing_gaps(p, ids(s), false); }},
        {"ripple delete", [=](Project& p, const Subject& s) { ripple_delete_clips(p, ids(s)); }},
        {"insert",
         [](Project& p, const Subject& s) { (void)add_asset_clip(p, "video", "main", start_of(p, s.target)); }},
        {"replace short", [](Project& p, const Subject& s) { (void)replace_clip_media(p, s.target, "short"); }},
        {"replace silent", [](Project& p, const Subject& s) { (void)replace_clip_media(p, s.target, "silent"); }},
        {"replace photo", [](Project& p, const Subject& s) { (void)replace_clip_media(p, s.target, "image"); }},
        {"to beats",
         [](Project& p, const Subject&) {
             set_beat_markers(p, std::vector<double>{0.4, 0.9, 1.7, 2.6, 3.1, 4.4, 5.0, 6.2, 7.7});
             (void)cut_to_beats(p, 1);
         }},
    };
}

// The clips an edit may change the length or footage of: the edited clip with its links, the roll's
// other side, every clip showing the compound, and for the cut to beats every main-track clip.
ClipIdSet touched_by(const Project& p, const std::string& edit, const Subject& s,
                     const std::vector<std::string>& main) {
    std::vector<std::string> ids{s.target};
    if (edit == "roll" && !s.next.empty()) ids.push_back(s.next);
    for (const auto& [id, c] : p.clips)
        if (edit.starts_with("compound") && is_compound_clip(c)) ids.push_back(id);
    if (edit == "to beats") ids.insert(ids.end(), main.begin(), main.end());
    return with_linked_clips(p, ids);
}

// What breaks the repair's invariants in `after`, the edit having been made on `before`. `kept_on` are
// touched clips whose sound and titles still keep their place against them (the cut to beats changes
// only lengths).
std::vector<std::string> broken(const Project& before, const Project& after, const ClipIdSet& touched,
                                const ClipIdSet& kept_on) {
    std::vector<std::string> out;
    const double fps = effective_fps(after);
    // The main track end to end from 0.
    double t = 0.0;
    for (const std::string& id : track_clip_ids(after, "main")) {
        const double s = start_of(after, id);
        if (std::abs(s - t) > 1e-6) out.push_back(fmt::format("main track: {} starts at {:.4f}, not {:.4f}", id, s, t));
        t = next_start(s, duration_of(after, id), fps);
    }
    for (const auto& [id, c] : after.clips) {
        // Footage and stills alike read from 0 on.
        const auto* m = c.get_if<MediaClip>();
        if (m != nullptr && m->source_in < -1e-9)
            out.push_back(fmt::format("{} reads from {:.4f} s of its source", id, m->source_in));
    }
    for (const auto& [id, was] : before.clips) {
        const bool on_main = was.track_id() == "main";
        // A title is drawn over the main-track clip it is named after.
        const std::string anchor = on_main ? std::string() : id.substr(0, id.find(' '));
        const bool rides = !on_main && kept_on.contains(anchor);
        if (touched.contains(id) && !rides) continue;
        const auto it = after.clips.find(id);
        // A title over removed time may go with it; nothing else goes.
        if (it == after.clips.end()) {
            if (on_main || !touched.contains(anchor)) out.push_back(id + " went");
            continue;
        }
        const Clip& now = it->second;
        const auto* m0 = was.get_if<MediaClip>();
        const auto* m1 = now.get_if<MediaClip>();
        if (!touched.contains(id) &&
            (std::abs(now.duration() - was.duration()) > 1e-9 ||
             (m0 != nullptr && m1 != nullptr && std::abs(m1->source_in - m0->source_in) > 1e-9)))
            out.push_back(fmt::format("{} trimmed: {:.4f} s from {:.4f} -> {:.4f} s from {:.4f}", id, was.duration(),
                                      m0 ? m0->source_in : 0.0, now.duration(), m1 ? m1->source_in : 0.0));
        if (on_main) continue;
        // What lay over an untouched main-track clip, or was its sound, keeps its place against it.
        if ((touched.contains(anchor) && !rides) || !after.clips.contains(anchor)) continue;
        const double then = was.start() - start_of(before, anchor);
        const double moved = now.start() - start_of(after, anchor);
        if (std::abs(moved - then) > 1e-6)
            out.push_back(fmt::format("{} at {:+.4f} s from {}, was {:+.4f} s", id, moved, anchor, then));
    }
    return out;
}

}  // namespace

TEST(OpsLengthRepair, EveryLengthEditLeavesTheMainTrackAndWhatRidesOnItInPlace) {
    std::map<std::string, std::size_t> failing;  // edit: failing cases
    std::vector<std::string> first;
    std::size_t cases = 0;
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
        std::mt19937 rng(seed);
        const Drawn drawn = draw_project(rng);
        for (std::size_t i = 0; i < drawn.main.size(); ++i) {
            const Subject s{drawn.main[i], i + 1 < drawn.main.size() ? drawn.main[i + 1] : std::string()};
            for (const auto& [name, edit] : length_edits()) {
                if (name.starts_with("compound") && !is_compound_clip(drawn.project.clips.at(s.target))) continue;
                Project p = drawn.project;
                const ClipIdSet touched = touched_by(p, name, s, drawn.main);
                const ClipIdSet kept_on =
                    name == "to beats" ? ClipIdSet(drawn.main.begin(), drawn.main.end()) : ClipIdSet();
                edit(p, s);
                (void)resolve_overlaps(p);
                ++cases;
                const std::vector<std::string> faults = broken(drawn.project, p, touched, kept_on);
                if (faults.empty()) continue;
                ++failing[name];
                if (failing[name] <= 2)
                    first.push_back(fmt::format("seed {} ({} fps), {} on {} ({}, {:.4f} s): {}", seed,
                                                drawn.project.settings.fps, name, s.target,
                                                media_of(drawn.project, s.target).asset_id,
                                                duration_of(drawn.project, s.target), fmt::join(faults, "; ")));
            }
        }
    }
    std::string by_edit;
    for (const auto& [name, n] : failing) by_edit += fmt::format("{}: {}, ", name, n);
    EXPECT_TRUE(failing.empty()) << "of " << cases << " cases, failing by edit: " << by_edit << "\n"
                                 << fmt::format("{}", fmt::join(first, "\n"));
}

// A clip under a frame long with no footage before it: dragging its start either way moves neither it nor
// its sound past the footage, nor the other way from the drag.
TEST(OpsLengthRepair, AStartDragOfAClipUnderAFrameStaysInsideItsFootage) {
    for (const std::uint32_t fps : {24u, 25u, 30u, 60u}) {
        for (const double by : {-0.5, 0.3}) {
            Project p = empty_project();
            p.settings.fps = fps;
            p.settings.magnetic = true;
            p.tracks = {track("main", TrackKind::Video), track("sound", TrackKind::Audio)};
            p.assets.emplace("video", asset("video", AssetKind::Video, 60.0));
            put(p, media("before", "main", 0.0, 1.0, "video"));
            MediaClip tiny = media("tiny", "main", 1.0, 0.4 / fps, "video");
            tiny.link_id = "l";
            put(p, tiny);
            tiny.id = "tiny sound";
            tiny.track_id = "sound";
            put(p, tiny);
            (void)trim_edge(p, "tiny", TrimEdge::Start, 1.0 + by);
            for (const char* id : {"tiny", "tiny sound"}) {
                SCOPED_TRACE(fmt::format("{} fps, drag by {}: {}", fps, by, id));
                EXPECT_GE(media_of(p, id).source_in, 0.0);
                EXPECT_NEAR(duration_of(p, id), 0.4 / fps, 1e-9);
            }
        }
    }
}

// A freeze frame holds the frame at its source-in: a trim of either edge, a split or a roll keeps it.
TEST(OpsLengthRepair, AFreezeFrameKeepsItsFrameThroughEveryLengthEdit) {
    const std::vector<std::pair<std::string, std::function<void(Project&, const std::string&)>>> edits = {
        {"start out",
         [](Project& p, const std::string& id) { trim_edge(p, id, TrimEdge::Start, start_of(p, id) - 0.4); }},
        {"start in",
         [](Project& p, const std::string& id) { trim_edge(p, id, TrimEdge::Start, start_of(p, id) + 0.4); }},
        {"end out", [](Project& p, const std::string& id) { trim_edge(p, id, TrimEdge::End, end_of(p, id) + 0.4); }},
        {"split", [](Project& p, const std::string& id) { (void)split_at(p, start_of(p, id) + 0.5); }},
        {"roll", [](Project& p, const std::string& id) { roll_cut(p, "left", id, start_of(p, id) - 0.3); }},
    };
    for (const bool magnetic : {false, true}) {
        for (const auto& [name, edit] : edits) {
            Project p = empty_project();
            p.settings.magnetic = magnetic;
            p.tracks = {track("main", TrackKind::Video)};
            p.assets.emplace("video", asset("video", AssetKind::Video, 60.0));
            MediaClip left = media("left", "main", 0.0, 2.0, "video");
            left.source_in = 5.0;
            put(p, left);
            const std::optional<std::string> still = insert_freeze_frame(p, "left", 1.0, 1.5);
            ASSERT_TRUE(still);
            const double held = media_of(p, *still).source_in;
            edit(p, *still);
            for (const auto& [id, c] : p.clips) {
                const auto* m = c.get_if<MediaClip>();
                if (m == nullptr || !is_freeze(*m)) continue;
                EXPECT_DOUBLE_EQ(m->source_in, held) << name << (magnetic ? ", magnet on: " : ": ") << id;
            }
        }
    }
}

// A project stored as the magnet used to pack it (a clip under half a frame sharing its start with the
// next, a clip off the grid followed on the frame its end rounds down to) opens as it was: the clean-up
// pass that opening runs finds nothing to move. Only an edit repacks it.
TEST(OpsLengthRepair, AProjectPackedOffTheGridOpensAsStored) {
    Project p = empty_project();
    p.settings.fps = 24;
    p.settings.magnetic = true;
    p.tracks = {track("titles", TrackKind::Text), track("main", TrackKind::Video), track("sound", TrackKind::Audio)};
    p.assets.emplace("video", asset("video", AssetKind::Video, 60.0));
    put(p, media("tiny", "main", 0.0, 0.4 / 24, "video"));
    put(p, media("off grid", "main", 0.0, 1.3, "video"));
    MediaClip after = media("after", "main", 31.0 / 24, 2.0, "video");
    after.link_id = "l";
    put(p, after);
    after.id = "after sound";
    after.track_id = "sound";
    put(p, after);
    put(p, text("after title", "titles", 31.0 / 24 + 0.5, 1.0));
    const auto read = project_from_json(project_to_json(p));
    ASSERT_TRUE(read) << read.error();
    Project opened = *read;
    EXPECT_EQ(resolve_overlaps(opened), 0u);
    EXPECT_EQ(opened.clips, p.clips);
}

}  // namespace ops_length_repair_test
