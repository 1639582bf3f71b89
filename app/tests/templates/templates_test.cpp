// Templates in the editor, headless: the list, putting a template in as one undoable edit, the sample
// pictures in the cache folder, starting a template with them and swapping them, and the preview that
// sets the person's editor aside and brings it back exactly.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/addons.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/status.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/stage/stage.hpp"
#include "app/vexel/templates/sample_pictures.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/vexel/project/save_state.hpp"
#include "app/shell/store.hpp"
#include "core/forms/builtin_templates.hpp"
#include "core/ops/add_clips.hpp"
#include "core/ops/queries.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/home_state.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace templates_test {
namespace {

namespace fs = std::filesystem;

// Runs the template functions directly on a headless view and compares whole projects as JSON, so
// a change anywhere in the document shows up. Small builders give a cut project with known edges
// at 0, 3 and 7 seconds, fixed clocks and photos to put in. The tests go from the template list
// and the insert time to inserting, applying, samples and previews. They follow the undo list, the
// playhead and the templates state together, because an action has to leave these in step. Tests
// that paint samples send the cache to a temporary folder first.
core::Asset asset(std::string id, core::AssetKind kind, double seconds) {
    core::Asset a;
    a.id = std::move(id);
    a.name = a.id;
    a.kind = kind;
    a.duration = seconds;
    a.src = "local:" + a.id;
    if (kind != core::AssetKind::Audio) {
        a.width = 1920;
        a.height = 1080;
    }
    return a;
}

// Two clips on the main track (0–3 s, 3–7 s), a song and a long video in the media.
core::Project cut_project() {
    core::Project p = core::new_project("Cut");
    p.assets.emplace("v", asset("v", core::AssetKind::Video, 60.0));
    p.assets.emplace("song", asset("song", core::AssetKind::Audio, 60.0));
    const std::string a = *core::add_asset_clip(p, "v", std::nullopt, 0.0);
    // Shortened before the next clip goes in at 3.0, so the two meet there without an overlap.
    p.clips.at(a).common().duration = 3.0;
    const std::string b = *core::add_asset_clip(p, "v", std::nullopt, 3.0);
    p.clips.at(b).common().duration = 4.0;
    return p;
}

app::VexelFakes fakes(const fs::path& store) {
    app::VexelFakes f;
    f.store_dir = store;
    // Fixed date and time of day, so nothing that a test compares depends on when it runs.
    f.now_iso8601 = [] { return std::string("2025-06-01T12:00:00.000Z"); };
    f.local_hour_minute = [] { return std::pair<std::uint16_t, std::uint16_t>{9, 41}; };
    return f;
}

std::vector<std::string> keys(const std::vector<core::Template>& list) {
    std::vector<std::string> out;
    for (const core::Template& t : list) out.push_back(t.key);
    return out;
}

// Covers what happens when pack files reuse a key or can't be read: the earlier template stays and
// the bad file is passed over.
TEST(TemplateList, BuiltInFirstThenPacksOneTemplatePerKey) {
    shell_test::TempDir dir;
    app::set_content_root(dir.path / "Library downloads");
    const std::vector<core::Template> alone = app::all_templates();
    // There is no add-ons folder yet, which must count as having no packs and not as an error.
    EXPECT_EQ(alone, core::builtin_templates());
    ASSERT_GE(alone.size(), 122u);
    const std::vector<std::string> listed = keys(alone);
    // Fixes the order of the first six, which people see at the top of the gallery.
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 6),
              (std::vector<std::string>{"youtube-intro", "study", "travel", "gaming", "reel", "promo"}));

    const fs::path folder = dir.path / "Add-ons" / "templates";
    fs::create_directories(folder);
    core::Template mine = core::builtin_template_list()[2];
    mine.name = "Mine";
    // Writes the smallest useful template, with one slot and no titles, so the files differ in key
    // and name alone.
    const auto write = [&](const std::string& file, const std::string& key, const std::string& name) {
        std::ofstream(folder / file) << R"({"key":")" << key << R"(","name":")" << name
                                     << R"(","about":"","aspect":"9:16","slots":[2],"transition":"none","titles":[]})";
    };
    // Takes the key of a built-in template. Of the four files written here, this one and "c.json"
    // repeat a key and "d.json" is not valid JSON, so the list grows by one.
    write("a.json", "promo", "Pack promo");
    write("b.json", "pack-one", "First");
    write("c.json", "pack-one", "Second");
    std::ofstream(folder / "d.json") << "{not a template";
    // Moves the folder's time a second ahead, so a reader that compares folder times sees a change
    // even where file times are coarse.
    fs::last_write_time(folder, fs::last_write_time(folder) + std::chrono::seconds(1));

    const std::vector<core::Template> all = app::all_templates();
    ASSERT_EQ(all.size(), alone.size() + 1);
    EXPECT_EQ(all.back().key, "pack-one");
    // Two packs share this key, and the one whose file name sorts first is kept.
    EXPECT_EQ(all.back().name, "First");
    EXPECT_EQ(app::template_by_key("promo")->name, "Product Promo");
    // Keys match exactly: another case, a leading space and an empty key each find nothing.
    EXPECT_FALSE(app::template_by_key("Promo"));
    EXPECT_FALSE(app::template_by_key(" promo"));
    EXPECT_FALSE(app::template_by_key(""));
    app::set_content_root({});
}

TEST(TemplateList, GalleryTextsAndCategories) {
    const std::vector<std::string> cats = app::template_categories(core::builtin_templates());
    // The categories come in the order of the list, not by alphabet, which is also the order of
    // the chips.
    EXPECT_EQ(cats, (std::vector<std::string>{"Classics", "Social", "Fun", "Business", "Lifestyle", "Education",
                                              "Travel", "Food", "Fitness", "Gaming", "Events"}));
    // Each space becomes its own hyphen, so two spaces give two, and letters outside ASCII are put
    // in lower case too.
    EXPECT_EQ(app::template_category_id("Road  Trip Ä"), "template-cat-road--trip-ä");
    // Seconds are rounded before they are split: 59.5 becomes 60 and reads 1:00, not 0:60. There
    // is no hour part, so 3600 reads 60:00, and a negative time reads as zero.
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
             {75.4, "1:15"}, {59.5, "1:00"}, {5.0, "0:05"}, {3600.0, "60:00"}, {-2.0, "0:00"}})
        EXPECT_EQ(app::template_time_text(seconds), text) << seconds;
}

TEST(TemplateInsertTime, EdgesOfTheMainTrack) {
    shell_test::TempDir dir;
    app::TestView v = app::TestView(cut_project(), fakes(dir.path));
    // The edges are 0, 3 and 7. A playhead at 5.0 is as far from 3 as from 7 and takes the earlier
    // one, while 5.1 tips over to 7. Start and End ignore the playhead.
    const struct {
        double playhead;
        app::TemplatePlace place;
        double want;
    } rows[] = {{4.0, app::TemplatePlace::NearPlayhead, 3.0}, {100.0, app::TemplatePlace::NearPlayhead, 7.0},
                {100.0, app::TemplatePlace::End, 7.0},        {5.0, app::TemplatePlace::Start, 0.0},
                {5.0, app::TemplatePlace::NearPlayhead, 3.0}, {5.1, app::TemplatePlace::NearPlayhead, 7.0}};
    for (const auto& row : rows) {
        playback_of(v).playhead = row.playhead;
        EXPECT_DOUBLE_EQ(app::template_insert_time(v, row.place), row.want) << row.playhead;
    }
    // Takes the main track away altogether; without one the end of the video is 0.
    project_of(v).tracks.erase(std::remove_if(project_of(v).tracks.begin(), project_of(v).tracks.end(),
                                              [](const core::Track& t) { return t.kind == core::TrackKind::Video; }),
                               project_of(v).tracks.end());
    EXPECT_EQ(app::template_insert_time(v, app::TemplatePlace::End), 0.0);
}

// The gallery draws its "near the playhead" time on every frame: on a large project it is read through the
// index the timeline draws from, and gives the time the walk along the whole main track gives, at every
// playhead (on an edge, between two as near, in a gap, over overlapping clips, before the start and past
// the end).
TEST(TemplateInsertTime, TheGallerysNearThePlayheadTimeIsReadFromTheDrawnIndexAsTheWalkFindsIt) {
    shell_test::TempDir dir;
    core::Project p = cut_project();
    const std::string main = *core::main_track_id(p);
    // Gaps and overlaps are wanted here, so the magnetic setting goes off before the clips are
    // added.
    p.settings.magnetic = false;
    std::vector<std::string> ids;
    double at = 7.0;
    for (int i = 0; i < 3000; ++i) {
        // Each clip first goes in far past the end and is then moved to its real start. The
        // finished track stays below ten thousand seconds, so the temporary place at a million
        // never meets a clip already laid down.
        core::Clip& c = p.clips.at(*core::add_asset_clip(p, "v", main, 1e6 + i * 10.0));
        // Lengths of 1..4 s, a gap after every seventh, an overlap of the next after every eleventh.
        c.common().start = at;
        c.common().duration = 1.0 + (i % 4);
        // The clip at i = 6 starts at 20 and lasts 3 seconds; the gap of 2.5 then puts the next
        // one at 25.5 instead of 23. After i = 10 the next start moves back by half a second
        // instead.
        at += c.duration() + (i % 7 == 6 ? 2.5 : 0.0) - (i % 11 == 10 ? 0.5 : 0.0);
        ids.push_back(c.id());
    }
    // This view never builds the index, so it gives the answer of the plain walk to compare with.
    app::TestView walked = app::TestView(p, fakes(dir.path));
    app::TestView drawn = app::TestView(p, fakes(dir.path));
    (void)app::clip_index(drawn);  // as a frame of the timeline leaves it
    // Without a current index both views would walk the clips and the comparison would prove
    // nothing.
    ASSERT_TRUE(app::current_clip_index(drawn));
    std::vector<double> playheads{-5.0, 0.0, 1.5, 3.0, 1e9};
    for (const std::string& id : ids) {
        const core::Clip& c = p.clips.at(id);
        // The middle is the hard case: it is equally far from both ends of the clip, so both ways
        // of looking must settle a tie alike.
        for (const double t : {c.start(), c.start() + c.duration(), c.start() + 0.5 * c.duration(), c.start() + 0.3})
            playheads.push_back(t);
    }
    for (const double t : playheads) {
        playback_of(walked).playhead = playback_of(drawn).playhead = t;
        // Exact equality is meant: both ways must pick the same stored edge, not a time close to
        // it.
        ASSERT_EQ(app::template_insert_time(drawn, app::TemplatePlace::NearPlayhead),
                  app::template_insert_time(walked, app::TemplatePlace::NearPlayhead))
            << t;
    }
    // It reads what the timeline draws: a clip moved without an edit, which the drawn index does not hold
    // yet, leaves the time as drawn, where a walk of the clips would find the moved one.
    // The clip after the 15th gap.
    const core::Clip& after_gap = p.clips.at(ids[105]);
    // Every seventh clip is followed by a gap, so the 15th gap comes after index 104 and clip 105
    // starts behind it. Just before that start, the nearest edge is the start itself.
    playback_of(drawn).playhead = after_gap.start() - 0.01;
    const double shown = app::template_insert_time(drawn, app::TemplatePlace::NearPlayhead);
    EXPECT_DOUBLE_EQ(shown, after_gap.start());
    // Changed straight in the project without an edit, so nothing tells the index that it is out
    // of date. A walk would now find the start half a second later.
    project_of(drawn).clips.at(ids[105]).common().start += 0.5;
    EXPECT_DOUBLE_EQ(app::template_insert_time(drawn, app::TemplatePlace::NearPlayhead), shown)
        << "worked out by walking the project, on every draw";
}

// Goes through one insert that works and then the cases that must change nothing: no usable media,
// a locked track and an unknown key.
TEST(TemplateInsert, OneUndoTakesTheWholeTemplateOut) {
    shell_test::TempDir dir;
    app::TestView v = app::TestView(cut_project(), fakes(dir.path));
    const std::string before = core::project_to_json(project_of(v));
    // Just before the cut, so the template goes in at 3.0 and the playhead moves there with it;
    // the status text then says 0:03.
    playback_of(v).playhead = 2.9;
    app::insert_template(v, "travel", {"v"}, app::TemplatePlace::NearPlayhead);
    EXPECT_EQ(status_of(v).text, "\u201CTravel Reel\u201D is in your video at 0:03 (10 s). Undo takes it out again.");
    EXPECT_DOUBLE_EQ(playback_of(v).playhead, 3.0);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    const auto main = core::track_clip_ids(project_of(v), *core::main_track_id(project_of(v)));
    EXPECT_EQ(main.size(), 8u);  // the two clips and six slots
    app::undo(v);
    // The whole document is compared, so assets, tracks and settings must come back along with the
    // clips.
    EXPECT_EQ(core::project_to_json(project_of(v)), before);

    // Only a song: nothing changes and the playhead stays.
    playback_of(v).playhead = 1.0;
    // A song can't fill a picture slot. The refusal must leave no undo entry, or the next undo
    // would seem to do nothing.
    app::insert_template(v, "travel", {"song"}, app::TemplatePlace::End);
    EXPECT_EQ(status_of(v).text, app::template_texts::needs_media);
    EXPECT_EQ(history_of(v).undo.size(), 0u);
    EXPECT_DOUBLE_EQ(playback_of(v).playhead, 1.0);

    // A locked main track takes nothing and says why.
    for (core::Track& t : project_of(v).tracks)
        if (t.kind == core::TrackKind::Video) t.locked = true;
    // Taken after the track is locked, so the lock itself does not count as a change.
    const std::string locked = core::project_to_json(project_of(v));
    app::insert_template(v, "travel", {"v"}, app::TemplatePlace::Start);
    EXPECT_EQ(status_of(v).text, app::locked_track_notice);
    EXPECT_EQ(core::project_to_json(project_of(v)), locked);

    // An unknown key changes nothing and says nothing.
    app::set_status(v, "");
    app::insert_template(v, "no-such-template", {"v"}, app::TemplatePlace::Start);
    app::apply_template(v, "no-such-template", {"v"});
    EXPECT_EQ(core::project_to_json(project_of(v)), locked);
    EXPECT_EQ(status_of(v).text, "");
}

// Applying differs from inserting: the template takes over the whole video, including its frame
// format, and one undo brings both back.
TEST(TemplateApply, RebuildsTheVideoAsOneEdit) {
    shell_test::TempDir dir;
    app::TestView v = app::TestView(cut_project(), fakes(dir.path));
    const std::string before = core::project_to_json(project_of(v));
    playback_of(v).playhead = 5.0;
    app::apply_template(v, "promo", {"v"});
    EXPECT_EQ(project_of(v).settings.aspect, core::FrameFormat::Square);
    // The old position at 5 seconds means nothing in the rebuilt video, so the playhead goes to
    // the start and the timeline is asked to fit the new length.
    EXPECT_EQ(playback_of(v).playhead, 0.0);
    EXPECT_TRUE(timeline_of(v).pending_fit);
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    app::undo(v);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
}

TEST(SamplePictures, PaintedOnceIntoTheCacheAndReused) {
    shell_test::TempDir dir;
    shell_test::EnvGuard env{{"VEXEL_CACHE_DIR", (dir.path / "cache").string()}};
    EXPECT_EQ(app::template_sample_folder(), dir.path / "cache" / "Template preview");
    const std::vector<fs::path> first = app::template_sample_pictures();
    ASSERT_EQ(first.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(first[i], dir.path / "cache" / "Template preview" / fmt::format("sample-{}.png", i + 1));

    // Picture numbers count from 0 here, so 2 reads "sample-3.png". Exact colours are compared at
    // corners and inside, which catches a shift in the painting that a look at the size alone
    // would miss.
    const struct {
        std::size_t picture;
        std::uint32_t x, y;
        std::uint32_t argb;
    } points[] = {{0, 0, 0, 0xFFFF7A59},
                  {0, 340, 432, 0xFFFFBA91},
                  {0, 0, 1079, 0xFF85613E},
                  {2, 1079, 0, 0xFFA54DD9},
                  {5, 1000, 1000, 0xFF4C5566}};
    for (const auto& p : points) {
        auto image = gui::read_png(first[p.picture]);
        ASSERT_TRUE(image) << image.error();
        EXPECT_EQ(image->width, 1080u);
        EXPECT_EQ(image->height, 1080u);
        EXPECT_EQ(image->pixel(p.x, p.y), p.argb) << p.picture << " " << p.x << "," << p.y;
    }
    // The digit lifts the sun's middle row towards white.
    auto one = gui::read_png(first[0]);
    std::uint32_t brightest = 0;
    // Shifting by 8 takes the green part of the pixel. The plain sun at x = 340 has 0xBA there, so
    // a value above 0xF0 on the same row must come from the digit. A stretch is searched because
    // the digit's exact shape is not fixed.
    for (std::uint32_t x = 440; x < 640; ++x) brightest = std::max(brightest, (one->pixel(x, 432) >> 8) & 0xFF);
    EXPECT_GT(brightest, 0xF0u);

    // An existing file is never painted again, whatever it holds.
    std::ofstream(first[2], std::ios::trunc) << "not a picture";
    const auto stamp = fs::last_write_time(first[0]);
    EXPECT_EQ(app::template_sample_pictures(), first);
    EXPECT_EQ(fs::file_size(first[2]), 13u);
    // The size proves that the spoiled file was kept; the unchanged time proves that a good one
    // was not written again either.
    EXPECT_EQ(fs::last_write_time(first[0]), stamp);
}

TEST(SamplePictures, AnUnwritableCacheGivesNoPicturesAndTheSentence) {
    shell_test::TempDir dir;
    std::ofstream(dir.path / "file") << "x";
    // The cache path leads to an ordinary file, so the folder for the samples can't be made inside
    // it.
    shell_test::EnvGuard env{{"VEXEL_CACHE_DIR", (dir.path / "file").string()}};
    EXPECT_TRUE(app::template_sample_pictures().empty());

    app::TestView v = app::TestView(cut_project(), fakes(dir.path / "store"));
    const std::string before = core::project_to_json(project_of(v));
    app::open_template_gallery(v, app::TemplatePlace::End);
    app::start_template_at_place(v, "travel");
    EXPECT_EQ(status_of(v).text, app::template_texts::samples_failed);
    // The place noted for the coming insert must be dropped on failure, or a later import could
    // still act on it.
    EXPECT_FALSE(templates_of(v).pending_at);
    EXPECT_EQ(core::project_to_json(project_of(v)), before);

    app::open_template_gallery(v, app::TemplatePlace::End);
    app::start_template_preview(v, "travel");
    EXPECT_EQ(status_of(v).text, app::template_texts::preview_failed);
    // A preview that can't start leaves the gallery open, so another template can be tried, and
    // the person's project is never set aside.
    EXPECT_TRUE(templates_of(v).gallery_open);
    EXPECT_FALSE(template_preview_of(v));
    EXPECT_EQ(core::project_to_json(project_of(v)), before);
}

// Small PNG files standing for the person's own photos.
std::vector<fs::path> own_photos(const fs::path& folder, int n) {
    std::vector<fs::path> out;
    for (int i = 0; i < n; ++i) {
        gui::BgraImage image;
        image.width = 64;
        image.height = 48;
        // Four bytes per pixel, with one grey per photo: 20, 60, 100 and so on. The value fits a
        // byte up to the sixth photo.
        image.bytes.assign(64 * 48 * 4, static_cast<std::uint8_t>(40 * i + 20));
        out.push_back(folder / fmt::format("own-{}.png", i));
        EXPECT_TRUE(gui::write_png(image, out.back()));
    }
    return out;
}

// Swapping works by going back over the sample steps and building the template again with the
// person's files, so the undo counts are checked at each stage.
TEST(TemplateSamples, FromHomeSixSlotsThenOwnFilesTakeTheirPlaces) {
    shell_test::TempDir dir;
    shell_test::EnvGuard env{{"VEXEL_CACHE_DIR", (dir.path / "cache").string()}};
    app::TestView v = app::TestView(cut_project(), fakes(dir.path / "store"));
    home_of(v).editor_open = false;
    app::open_template_gallery(v, std::nullopt);
    // From Home this starts a new project: six assets, without the two of the project that was
    // open before.
    app::use_template(v, "travel");
    EXPECT_FALSE(templates_of(v).gallery_open);
    EXPECT_EQ(project_of(v).name, "Travel Reel");
    EXPECT_EQ(project_of(v).settings.aspect, core::FrameFormat::Portrait);
    EXPECT_EQ(project_of(v).assets.size(), 6u);
    const auto main = core::track_clip_ids(project_of(v), *core::main_track_id(project_of(v)));
    ASSERT_EQ(main.size(), 6u);
    EXPECT_EQ(history_of(v).undo.size(), 2u);  // the import and the template
    ASSERT_TRUE(templates_of(v).sample_apply);
    // The undo depths on either side of the sample step: 0 before it and 2 after it. They tell a
    // later swap which entries belong to the samples.
    EXPECT_EQ(templates_of(v).sample_apply->before, 0u);
    EXPECT_EQ(templates_of(v).sample_apply->after, 2u);

    // Files that are no media: the samples come back, ready to be swapped again.
    const std::string with_samples = core::project_to_json(project_of(v));
    // An empty file has a video's name but nothing that can be read, so its import fails after the
    // swap has begun.
    std::ofstream(dir.path / "empty.mp4").close();
    app::replace_template_samples(v, {dir.path / "empty.mp4"});
    EXPECT_EQ(core::project_to_json(project_of(v)), with_samples);
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    // An entry left here would show that the samples were undone and not put back properly.
    EXPECT_TRUE(history_of(v).redo.empty());
    ASSERT_TRUE(templates_of(v).sample_apply);
    // A template left waiting here would be started by the next import, whatever that import was
    // for.
    EXPECT_FALSE(templates_of(v).pending_new);

    // Three photos for six slots: they are used in the order given and then start over, as the
    // list of names below shows.
    app::replace_template_samples(v, own_photos(dir.path, 3));
    EXPECT_FALSE(templates_of(v).sample_apply);
    EXPECT_EQ(history_of(v).undo.size(), 2u);  // the empty project, then the three photos as assets
    const auto mine = core::track_clip_ids(project_of(v), *core::main_track_id(project_of(v)));
    ASSERT_EQ(mine.size(), 6u);
    std::vector<std::string> names;
    for (const std::string& id : mine)
        names.push_back(project_of(v).assets.at(project_of(v).clips.at(id).get_if<core::MediaClip>()->asset_id).name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"own-0.png", "own-1.png", "own-2.png", "own-0.png", "own-1.png", "own-2.png"}));
}

// The offer to swap holds while the samples are the latest step. Once the undo list has moved on,
// swapping could take back the wrong edit.
TEST(TemplateSamples, InTheEditorAfterAnEditOwnFilesAreIgnored) {
    shell_test::TempDir dir;
    shell_test::EnvGuard env{{"VEXEL_CACHE_DIR", (dir.path / "cache").string()}};
    app::TestView v = app::TestView(cut_project(), fakes(dir.path / "store"));
    app::open_template_gallery(v, app::TemplatePlace::End);
    app::use_template(v, "reel");
    ASSERT_TRUE(templates_of(v).sample_apply);
    EXPECT_EQ(templates_of(v).sample_apply->place, app::TemplatePlace::End);
    const auto main = core::track_clip_ids(project_of(v), *core::main_track_id(project_of(v)));
    EXPECT_EQ(main.size(), 7u);  // two clips and five slots after them
    // The main track ends at 7.0, so the template starts there and the playhead goes with it.
    EXPECT_NEAR(playback_of(v).playhead, 7.0, 1e-9);

    app::undo(v);
    const std::string undone = core::project_to_json(project_of(v));
    // The template has been undone, so the files are ignored. The note about the samples stays
    // until the person closes it, which keep_template_samples does next.
    app::replace_template_samples(v, own_photos(dir.path, 1));
    EXPECT_EQ(core::project_to_json(project_of(v)), undone);
    EXPECT_TRUE(templates_of(v).sample_apply);
    app::keep_template_samples(v);
    EXPECT_FALSE(templates_of(v).sample_apply);
}

TEST(TemplatePreview, FromTheEditorEverythingComesBackAfterBack) {
    shell_test::TempDir dir;
    shell_test::EnvGuard env{{"VEXEL_CACHE_DIR", (dir.path / "cache").string()}};
    app::TestView v = app::TestView(cut_project(), fakes(dir.path / "store"));
    app::edit_with_undo(v, [](core::Project& p) { p.name = "Mine"; });
    app::edit_with_undo(v, [](core::Project& p) { p.name = "Mine again"; });
    // Two edits and one undo leave one entry on each list, so the way back must restore redo as
    // well as undo.
    app::undo(v);
    playback_of(v).playhead = 4.5;
    app::save_if_changed(v);  // what the preview's own save will find
    const std::string project = core::project_to_json(project_of(v));
    // The revision has to come back along with the project, since comparing it with the saved one
    // is how unsaved changes are told.
    const std::uint64_t revision = project_revision_of(v);
    const std::string mine_id = project_of(v).id;
    app::open_template_gallery(v, app::TemplatePlace::End);

    app::start_template_preview(v, "travel");
    ASSERT_TRUE(template_preview_of(v));
    EXPECT_FALSE(templates_of(v).gallery_open);
    EXPECT_TRUE(playback_of(v).loop_playback);
    EXPECT_EQ(project_of(v).name, "Travel Reel");
    EXPECT_EQ(core::track_clip_ids(project_of(v), *core::main_track_id(project_of(v))).size(), 6u);
    // The person's project was stored first; the preview never is.
    EXPECT_EQ(app::project_store_load(store_of(v), mine_id)->name, "Mine");
    const std::string preview_id = project_of(v).id;
    app::save_draft(v);
    EXPECT_EQ(status_of(v).text, app::project_texts::preview_only);
    // Makes the preview look changed, since without that the save would have nothing to do and the
    // check would prove nothing.
    ++project_revision_of(v);
    app::save_if_changed(v);
    EXPECT_FALSE(app::project_store_exists(store_of(v), preview_id));
    // The lock file counts too: a preview that is never stored must not leave one behind for its
    // id.
    EXPECT_FALSE(fs::exists(dir.path / "store" / ("." + preview_id + ".lock")));

    app::back_to_templates(v);
    EXPECT_FALSE(template_preview_of(v));
    EXPECT_EQ(core::project_to_json(project_of(v)), project);
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(history_of(v).redo.size(), 1u);
    EXPECT_EQ(project_revision_of(v), revision);
    // Equal to the restored revision, so the project counts as saved and is not written again just
    // for having been previewed.
    EXPECT_EQ(save_of(v).saved_revision, revision);
    EXPECT_DOUBLE_EQ(playback_of(v).playhead, 4.5);
    EXPECT_FALSE(playback_of(v).loop_playback);
    EXPECT_TRUE(templates_of(v).gallery_open);
    EXPECT_EQ(templates_of(v).place, app::TemplatePlace::End);
    EXPECT_TRUE(home_of(v).editor_open);
}

// Coming from Home there is no place to remember, so going back must restore both the Home screen
// and a gallery without a place.
TEST(TemplatePreview, FromHomeBackGoesHomeAndUseMakesANewProject) {
    shell_test::TempDir dir;
    shell_test::EnvGuard env{{"VEXEL_CACHE_DIR", (dir.path / "cache").string()}};
    app::TestView v = app::TestView(core::new_project("Untitled"), fakes(dir.path / "store"));
    home_of(v).editor_open = false;
    app::open_template_gallery(v, std::nullopt);
    app::start_template_preview(v, "gaming");
    ASSERT_TRUE(template_preview_of(v));
    // The preview plays in the editor, so the editor is open for now although the person came from
    // Home.
    EXPECT_TRUE(home_of(v).editor_open);
    app::go_home(v);  // Home during a preview is Back to templates
    EXPECT_FALSE(template_preview_of(v));
    EXPECT_FALSE(home_of(v).editor_open);
    EXPECT_EQ(project_of(v).name, "Untitled");
    EXPECT_TRUE(templates_of(v).gallery_open);
    EXPECT_FALSE(templates_of(v).place);
    // Neither the untouched empty project nor the preview has been stored, so Home gets no new
    // card.
    EXPECT_TRUE(app::project_store_list(store_of(v)).empty());

    // Uses the gallery that the way back has just reopened, without opening it again.
    app::start_template_preview(v, "gaming");
    app::use_previewed_template(v);
    EXPECT_EQ(project_of(v).name, "Gaming Clip");
    // This template has a single slot, so one clip on the main track is the complete result.
    EXPECT_EQ(core::track_clip_ids(project_of(v), *core::main_track_id(project_of(v))).size(), 1u);
    EXPECT_TRUE(templates_of(v).sample_apply);

    // Closing the gallery while pictures are made: a late result opens nothing.
    app::close_template_gallery(v);
    const std::string open = core::project_to_json(project_of(v));
    // Called directly, as a result that comes in after the gallery was closed would call it. The
    // new project must not be set aside for it.
    app::open_template_preview(v, "gaming", {});
    EXPECT_FALSE(template_preview_of(v));
    EXPECT_EQ(core::project_to_json(project_of(v)), open);
}

}  // namespace
}  // namespace templates_test
