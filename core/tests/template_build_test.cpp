/*
 * Checks how a template turns a list of asset ids into timeline clips, either by replacing the
 * project's content (fill_template_timeline) or by opening a gap inside it (insert_template_at).
 * The tests build a small project with fixture, take a template by key with builtin, run one of
 * the two calls and read the result back through main_clips or by scanning p.clips for text clips.
 * The expected times follow from the built-in templates' slot lengths, so changing a built-in
 * template means working these numbers out again. Runs that must do nothing are checked by
 * comparing the whole project with a copy made beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/forms/builtin_templates.hpp"
#include "core/forms/look.hpp"
#include "core/forms/template_build.hpp"
#include "core/ids.hpp"
#include "core/motion/presets.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "core/project.hpp"

namespace template_build_test {

using namespace core;

// An unknown key records a failure and hands back an empty Template, so the log names the missing
// key.
Template builtin(std::string_view key) {
    for (const Template& t : builtin_template_list())
        if (t.key == key) return t;
    ADD_FAILURE() << key;
    return {};
}

// The id doubles as the name and as the last part of the source path. Width and height default to
// a landscape video, which is why the photo and the song pass their own.
Asset asset(std::string id, AssetKind kind, double seconds, int w = 1920, int h = 1080) {
    Asset a;
    a.id = std::move(id);
    a.kind = kind;
    a.duration = seconds;
    a.width = w;
    a.height = h;
    a.name = a.id;
    a.src = "/media/" + a.id;
    return a;
}

// Lengths and kinds are picked against the template slots: "long" outlasts them, "short" (1.2 s)
// is below some of them, "photo" is a square still and "song" has no picture, so it cannot fill a
// slot.
Project fixture() {
    Project p = new_project("Fixture");
    p.assets.emplace("long", asset("long", AssetKind::Video, 30.0));
    p.assets.emplace("short", asset("short", AssetKind::Video, 1.2));
    p.assets.emplace("photo", asset("photo", AssetKind::Image, 5.0, 1080, 1080));
    p.assets.emplace("song", asset("song", AssetKind::Audio, 60.0, 0, 0));
    return p;
}

// The pointers lead into p.clips, so fetch them after the last change to the project. The main
// track must exist, because its id is dereferenced unchecked.
std::vector<const MediaClip*> main_clips(const Project& p) {
    std::vector<const MediaClip*> out;
    for (const std::string& id : track_clip_ids(p, *main_track_id(p)))
        out.push_back(p.clips.at(id).get_if<MediaClip>());
    return out;
}

TEST(TemplateBuild, TheSixMadeInCodeInTheirOrder) {
    std::vector<std::string> keys;
    for (const Template& t : builtin_template_list()) keys.push_back(t.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"youtube-intro", "study", "travel", "gaming", "reel", "promo"}));
    const Template promo = builtin("promo");
    EXPECT_EQ(promo.aspect, FrameFormat::Square);
    // Stops the test here on a wrong count, since the next lines index up to titles[2].
    ASSERT_EQ(promo.titles.size(), 3u);
    EXPECT_EQ(promo.titles[2].style.color, "#ffd400");
    EXPECT_FLOAT_EQ(promo.titles[1].style.size, 0.038f);
    EXPECT_EQ(promo.titles[1].style.background, std::optional<std::string>("#000000"));
    EXPECT_FALSE(builtin("study").filter);
    EXPECT_EQ(builtin("travel").titles[0].style.font, "bebas");
}

TEST(TemplateBuild, FillingCyclesAssetsWithPassesTransitionsAndLook) {
    const ScopedIdSeed seed(3);
    Project p = fixture();
    // Starts from a different format than the template's, so the switch to Portrait below shows
    // that the fill set it.
    p.settings.aspect = FrameFormat::Landscape;
    (void)add_text_clip(p, "old title", 0.0, 2.0);
    const Template travel = builtin("travel");
    // "song" is audio and "unknown" has no asset, so both are passed over. That leaves long,
    // photo, short, which repeat in that order until the six slots are full.
    const std::vector<std::string> ids{"long", "song", "photo", "unknown", "short"};
    fill_template_timeline(p, travel, ids);

    EXPECT_EQ(p.settings.aspect, FrameFormat::Portrait);
    const auto clips = main_clips(p);
    ASSERT_EQ(clips.size(), 6u);
    const std::vector<std::string> want_assets{"long", "photo", "short", "long", "photo", "short"};
    double at = 0.0;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Adds the clip's index to any failure message from this loop.
        SCOPED_TRACE(i);
        EXPECT_EQ(clips[i]->asset_id, want_assets[i]);
        EXPECT_NEAR(clips[i]->start, at, 1e-9);  // end to end
        at = clips[i]->start + clips[i]->duration;
        // A transition joins a clip to the one before it, so the first clip has none.
        EXPECT_EQ(clips[i]->transition_in.has_value(), i > 0);
        auto look = ClipLook::from_value(*clips[i]->extra.find("look"));
        ASSERT_TRUE(look);
        EXPECT_EQ(look->filter, std::optional<std::string>("sunset"));
        EXPECT_FLOAT_EQ(look->strength, 0.8f);
        EXPECT_GT(clips[i]->transform.scale, 1.0);  // a landscape video covers the tall frame
    }
    // Second pass: the long video starts one slot (1.6 s) later; the photo and the short video stay.
    EXPECT_DOUBLE_EQ(clips[0]->source_in, 0.0);
    EXPECT_DOUBLE_EQ(clips[3]->source_in, 1.6);
    EXPECT_DOUBLE_EQ(clips[4]->source_in, 0.0);  // a picture has no later stretch
    // The first pass already used the whole 1.2 s file, so there is no later stretch to take and
    // it plays from 0 again.
    EXPECT_DOUBLE_EQ(clips[5]->source_in, 0.0);
    EXPECT_DOUBLE_EQ(clips[2]->duration, 1.2);  // shorter than its 1.4 s slot
    // Only the template's title stays.
    std::vector<std::string> texts;
    // Collects every text clip in the project, so a leftover "old title" would make the list
    // differ from the single expected text.
    for (const auto& [id, c] : p.clips)
        if (const TextClip* t = c.get_if<TextClip>()) {
            texts.push_back(t->text);
            EXPECT_DOUBLE_EQ(t->transform.y, 0.2);
        }
    EXPECT_EQ(texts, std::vector<std::string>{"WEEKEND AWAY"});
}

TEST(TemplateBuild, NothingUsableChangesNothing) {
    // Two ways to have nothing to place: an empty list, and a list holding just an audio asset and
    // an id without an asset. The project gets a clip first, so a fill that cleared the timeline
    // before checking its input would be caught.
    for (const auto& ids : {std::vector<std::string>{}, std::vector<std::string>{"song", "nope"}}) {
        Project p = fixture();
        (void)add_asset_clip(p, "long", std::nullopt, 0.0);
        const Project before = p;
        fill_template_timeline(p, builtin("travel"), ids);
        EXPECT_EQ(p, before);
        // The return value is the number of seconds added, so 0.0 reports that nothing was
        // inserted.
        EXPECT_EQ(insert_template_at(p, builtin("travel"), ids, 1.0), 0.0);
        EXPECT_EQ(p, before);
    }
}

TEST(TemplateBuild, MotionNamesMatchExactly) {
    // The second value is the preset number read back from the clips. A name differing just in
    // case matches no motion and gives 0, while the fill itself still goes ahead.
    for (const auto& [name, preset] : std::vector<std::pair<std::string, int>>{{"zoom-in", 1}, {"Zoom-in", 0}}) {
        Template t = builtin("reel");
        t.motion = name;
        Project p = fixture();
        fill_template_timeline(p, t, std::vector<std::string>{"long"});
        for (const MediaClip* c : main_clips(p)) EXPECT_EQ(motion_in_preset(*c), preset) << name;
    }
}

TEST(TemplateBuild, InsertingRoundsTheTimeMovesUnlockedClipsAndCutsTitles) {
    const ScopedIdSeed seed(9);
    Project p = fixture();
    p.settings.magnetic = false;
    const std::string first = *add_asset_clip(p, "long", std::nullopt, 0.0);
    // Shortened before the next clip is added, so the two clips meet at 4.0 although the asset
    // lasts 30 s.
    p.clips.at(first).common().duration = 4.0;
    const std::string later = *add_asset_clip(p, "long", std::nullopt, 4.0);
    p.clips.at(later).common().duration = 3.0;
    // A locked overlay track's clip after the point keeps its place.
    Track locked = Track::create(TrackKind::Video, "Locked");
    locked.locked = true;
    // The locked track goes in front of the others, so main_clips must still find the main track
    // behind it.
    p.tracks.insert(p.tracks.begin(), locked);
    MediaClip pinned;
    pinned.id = "pinned";
    pinned.track_id = locked.id;
    pinned.asset_id = "photo";
    pinned.start = 6.0;
    pinned.duration = 1.0;
    p.clips.emplace("pinned", Clip(pinned));

    Template promo = builtin("promo");
    // The point lies inside the first clip (0 to 4 s), so that clip is split. The requested 2.01
    // becomes 2.0, and the promo's slots add 10.5 s.
    const double added = insert_template_at(p, promo, std::vector<std::string>{"long"}, 2.01);
    EXPECT_DOUBLE_EQ(added, 10.5);
    const auto clips = main_clips(p);
    ASSERT_EQ(clips.size(), 7u);  // first half, four slots, second half, the later clip
    EXPECT_NEAR(clips[1]->start, 2.0, 1e-9);
    EXPECT_FALSE(clips[1]->transition_in);
    EXPECT_TRUE(clips[2]->transition_in);
    // 2.0 + 10.5 = 12.5. The later clip moves by the same amount, from 4.0 to 14.5.
    EXPECT_NEAR(clips[5]->start, 12.5, 1e-9);  // the cut-off half of the first clip
    EXPECT_NEAR(p.clips.at(later).start(), 14.5, 1e-9);
    EXPECT_DOUBLE_EQ(p.clips.at("pinned").start(), 6.0);
    std::vector<std::pair<double, double>> titles;
    for (const auto& [id, c] : p.clips)
        if (c.get_if<TextClip>()) titles.emplace_back(c.start(), c.duration());
    // p.clips is keyed by id, not by time, so the pairs are sorted by start before they are
    // indexed.
    std::sort(titles.begin(), titles.end());
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_NEAR(titles[0].first, 2.2, 1e-9);
    // Title times count from the insertion point: the last title sits 7.7 s into the template, so
    // it starts at 9.7. Its 2.8 s run to 12.5, exactly where the inserted stretch ends.
    EXPECT_NEAR(titles[2].first, 9.7, 1e-9);
    EXPECT_NEAR(titles[2].second, 2.8, 1e-9);
}

TEST(TemplateBuild, InsertedTitlesAreCutOrLeftOutWhenSlotsRunShort) {
    // Slots cut short by a short file: totals 9 s and 7.8 s.
    for (const auto& [last_slot, want_count, want_last] :
         std::vector<std::tuple<double, std::size_t, double>>{{1.5, 3, 1.3}, {0.3, 2, 0.0}}) {
        Template promo = builtin("promo");
        // The full promo adds 10.5 s and the other slots make up 7.5 s of it, so the replaced slot
        // was 3 s. With 1.5 the total is 9.0 and the title at 7.7 keeps 1.3 s; with 0.3 the total
        // is 7.8 and the 0.1 s left is too little, so the title is left out.
        promo.slots.back() = last_slot;
        Project p = fixture();
        // A still has no length limit that would shorten the slots further, and the negative time
        // is raised to 0.
        const double added = insert_template_at(p, promo, std::vector<std::string>{"photo"}, -3.0);
        EXPECT_NEAR(added, 7.5 + last_slot, 1e-9);
        std::vector<std::pair<double, double>> titles;
        for (const auto& [id, c] : p.clips)
            if (c.get_if<TextClip>()) titles.emplace_back(c.start(), c.duration());
        std::sort(titles.begin(), titles.end());
        ASSERT_EQ(titles.size(), want_count);
        // With two titles there is no titles[2] to read.
        if (want_count == 3) {
            EXPECT_NEAR(titles[2].second, want_last, 1e-9);
        }
        EXPECT_NEAR(titles[0].first, 0.2, 1e-9);  // inserted at 0
    }
}

TEST(TemplateBuild, LockedMainTrackTakesNothing) {
    Project p = fixture();
    // Locks every video track, the main one among them; the call must then return 0.0 and leave
    // the project equal to its copy.
    for (Track& t : p.tracks)
        if (t.kind == TrackKind::Video) t.locked = true;
    const Project before = p;
    EXPECT_EQ(insert_template_at(p, builtin("travel"), std::vector<std::string>{"long"}, 0.0), 0.0);
    EXPECT_EQ(p, before);
}

}  // namespace template_build_test
