// Compound clips on headless views: making and breaking apart from the selection; editing inside: what
// the inner timeline shows, what closing writes back and records, nested levels, saving the outermost
// project, and drags committed first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/vexel/clips/compounds.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/project/projects.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "app/shell/store.hpp"
#include "core/forms/compound.hpp"
#include "core/ops/compound.hpp"
#include "core/ops/compound_edit.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/playback_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace compound_edit_test {
namespace {

namespace fs = std::filesystem;
using namespace opstest;
using opstest::media;  // the media namespace shares the name

core::CompoundTimeline record(std::string name, std::vector<core::Clip> clips) {
    core::CompoundTimeline c;
    c.name = std::move(name);
    c.tracks = {track("v2", TrackKind::Video)};
    c.clips = std::move(clips);
    return c;
}

// Compound K1 (4 s: two 2-s clips) shown whole by "whole" and trimmed to 1..3 s by "trim"; K1 holds a
// compound clip of K2 (one 3-s clip). The compound asset of K1 says it has no sound.
core::Project parent() {
    core::Project p = empty_project();
    p.tracks = {track("v2", TrackKind::Video), track("v3", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 20.0));
    p.assets.emplace("compound:K1", asset("compound:K1", AssetKind::Video, 4.0, false));
    p.assets.emplace("compound:K2", asset("compound:K2", AssetKind::Video, 3.0, true));
    put(p, media("whole", "v2", 0.0, 4.0, "compound:K1"));
    core::MediaClip trim = media("trim", "v3", 5.0, 2.0, "compound:K1");
    trim.source_in = 1.0;
    put(p, trim);
    core::Marker m;
    m.id = "m1";
    m.time = 1.0;
    p.markers.push_back(m);
    p.extra.set("markIn", core::JsonValue(0.5));
    core::store_project_compound(p, "K1",
                                 record("Intro", {media("i1", "v2", 0.0, 2.0), media("i2", "v2", 2.0, 2.0),
                                                  media("n", "v2", 4.0, 3.0, "compound:K2")}));
    core::store_project_compound(p, "K2", record("Deep", {media("d1", "v2", 0.0, 3.0)}));
    return p;
}

app::TestView view(core::Project p = parent()) {
    app::TestView v = app::TestView(std::move(p));
    selection_of(v).selected_clip = "whole";
    return v;
}

TEST(CompoundCommands, MakeAndBreakApartAreOneUndoEntryEach) {
    app::TestView v = view();
    // "whole" (a compound clip itself) and "trim" go into a new compound; the new clip is selected.
    selection_of(v).also_selected = {"trim"};
    app::make_compound(v);
    EXPECT_EQ(status_of(v).text, app::compound_made_text);
    ASSERT_EQ(history_of(v).undo.size(), 1u);
    const std::optional<std::string> made = selection_of(v).selected_clip;
    ASSERT_TRUE(made);
    EXPECT_TRUE(selection_of(v).also_selected.empty());
    EXPECT_FALSE(project_of(v).clips.contains("whole"));
    const std::optional<std::string> key = app::selected_compound_id(v);
    ASSERT_TRUE(key);
    EXPECT_EQ(core::compound_name(project_of(v), *key), "Compound 3");  // K1 and K2 are counted

    // Break apart puts both back under the new clip's id, with no message, and clears the selection.
    status_of(v).text.clear();
    app::break_apart_compound(v);
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    EXPECT_TRUE(project_of(v).clips.contains(*made + "/whole"));
    EXPECT_TRUE(project_of(v).clips.contains(*made + "/trim"));
    EXPECT_FALSE(project_of(v).clips.contains(*made));
    EXPECT_FALSE(selection_of(v).selected_clip);
    EXPECT_TRUE(status_of(v).text.empty());
    app::undo(v);
    app::undo(v);
    EXPECT_EQ(project_of(v), parent());

    // Refusals: a message and no entry; break apart on a plain clip does nothing at all.
    selection_of(v).selected_clip.reset();
    app::make_compound(v);
    EXPECT_EQ(status_of(v).text, core::compound_nothing_chosen);
    core::Project words = parent();
    words.tracks.push_back(track("tx", TrackKind::Text));
    put(words, text("t1", "tx", 9.0, 1.0));
    app::TestView w = view(words);
    selection_of(w).selected_clip = "t1";
    app::make_compound(w);
    EXPECT_EQ(status_of(w).text, core::compound_needs_picture);
    EXPECT_TRUE(history_of(w).undo.empty());
    put(project_of(w), media("plain", "v3", 12.0, 1.0));
    selection_of(w).selected_clip = "plain";
    app::break_apart_compound(w);
    EXPECT_TRUE(history_of(w).undo.empty());
    EXPECT_EQ(selection_of(w).selected_clip, std::optional<std::string>("plain"));
}

TEST(CompoundEdit, OpeningShowsTheInnerTimelineWithHistoryOfItsOwn) {
    app::TestView v = view();
    app::edit_with_undo(v, [](core::Project& p) { p.name = "Renamed"; });
    playback_of(v).playhead = 2.5;
    playback_of(v).playing = true;
    const core::Project outer = project_of(v);
    const auto revision = project_revision_of(v);

    ASSERT_TRUE(app::open_compound(v));
    EXPECT_EQ(project_of(v).clips.size(), 3u);
    EXPECT_TRUE(project_of(v).clips.contains("i1"));
    EXPECT_TRUE(project_of(v).markers.empty());
    ASSERT_EQ(project_of(v).extra.size(), 1u);  // only the compound store
    EXPECT_TRUE(project_of(v).extra.contains("compounds"));
    EXPECT_EQ(project_of(v).name, "Renamed");
    EXPECT_TRUE(history_of(v).undo.empty());
    EXPECT_EQ(project_revision_of(v), revision + 1);
    EXPECT_FALSE(selection_of(v).selected_clip);
    EXPECT_FALSE(playback_of(v).playing);
    EXPECT_EQ(playback_of(v).playhead, 0.0);

    // Undo inside reaches back only to the opening.
    app::edit_with_undo(v, [](core::Project& p) { p.clips.at("i1").common().duration = 1.0; });
    app::undo(v);
    app::undo(v);
    EXPECT_TRUE(history_of(v).undo.empty());

    // Opened and closed unchanged, only the sound flag of the compound asset is set: one entry.
    ASSERT_TRUE(app::close_compound(v));
    EXPECT_EQ(history_of(v).undo.size(), 2u);
    EXPECT_TRUE(project_of(v).assets.at("compound:K1").has_audio);
    EXPECT_EQ(playback_of(v).playhead, 2.5);
    EXPECT_EQ(project_of(v).markers, outer.markers);
    app::undo(v);
    EXPECT_EQ(project_of(v), outer);

    // Now that the flag is right, a visit without changes records nothing.
    app::redo(v);
    const auto depth = history_of(v).undo.size();
    selection_of(v).selected_clip = "whole";
    ASSERT_TRUE(app::open_compound(v));
    ASSERT_TRUE(app::close_compound(v));
    EXPECT_EQ(history_of(v).undo.size(), depth);
    EXPECT_FALSE(app::close_compound(v));
}

TEST(CompoundEdit, NothingOpensWithoutAReadableCompound) {
    core::Project p = parent();
    put(p, media("broken", "v3", 9.0, 1.0, "compound:nope"));
    app::TestView v = view(p);
    const core::Project before = project_of(v);
    for (const char* id : {"i-do-not-exist", "broken"}) {
        selection_of(v).selected_clip = id;
        EXPECT_FALSE(app::open_compound(v)) << id;
    }
    selection_of(v).selected_clip = "broken";
    EXPECT_EQ(app::selected_compound_id(v), "nope");
    EXPECT_EQ(project_revision_of(v), 0u);
    EXPECT_EQ(project_of(v), before);
}

// How the clips showing a compound follow new content of each length.
TEST(CompoundEdit, ClosingFitsEveryClipShowingTheCompound) {
    struct Case {
        const char* what;
        std::vector<std::string> keep;  // inner clips kept
        double whole_duration, trim_in, trim_duration;
    };
    const Case cases[] = {
        {"shorter content: the whole follows, the trimmed keeps its in-point", {"i1", "n"}, 7.0, 1.0, 2.0},
        {"content below the trimmed clip's in-point", {"i1"}, 2.0, 1.0, 1.0},
        {"emptied", {}, 0.05, 0.0, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::TestView v = view();
        ASSERT_TRUE(app::open_compound(v));
        app::edit_with_undo(v, [&](core::Project& p) {
            erase_if(p.clips, [&](const auto& kv) { return std::ranges::find(c.keep, kv.first) == c.keep.end(); });
        });
        ASSERT_TRUE(app::close_compound(v));
        EXPECT_DOUBLE_EQ(duration_of(project_of(v), "whole"), c.whole_duration);
        EXPECT_DOUBLE_EQ(media_of(project_of(v), "trim").source_in, c.trim_in);
        EXPECT_DOUBLE_EQ(duration_of(project_of(v), "trim"), c.trim_duration);
        EXPECT_EQ(history_of(v).undo.size(), 1u);
        const auto inner = core::project_compound(project_of(v), "K1");
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->clips.size(), c.keep.size());
        EXPECT_EQ(inner->name, "Intro");
    }
}

TEST(CompoundEdit, NestedLevelsSaveTheOutermostProjectAndCloseInnermostFirst) {
    char tmpl[] = "/tmp/korvane-compound-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    app::VexelFakes fakes;
    fakes.store_dir = dir / "Projects";
    app::TestView v = app::TestView(parent(), std::move(fakes));
    selection_of(v).selected_clip = "whole";
    ASSERT_TRUE(app::open_compound(v));
    selection_of(v).selected_clip = "n";
    ASSERT_TRUE(app::open_compound(v));
    ASSERT_EQ(edit_of(v).open_compounds.size(), 2u);
    app::edit_with_undo(v, [](core::Project& p) { p.clips.at("d1").common().duration = 1.5; });

    // Saving writes the top-level project with both levels in it; the editor stays inside.
    ASSERT_TRUE(app::save_project_now(v));
    const auto stored = app::project_store_load(store_of(v), "proj");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, app::project_to_save(v));
    EXPECT_TRUE(stored->clips.contains("whole"));
    EXPECT_EQ(stored->markers.size(), 1u);
    EXPECT_TRUE(stored->extra.contains("view"));
    EXPECT_DOUBLE_EQ(core::project_compound(*stored, "K2")->clips.at(0).duration(), 1.5);
    EXPECT_TRUE(project_of(v).clips.contains("d1"));

    // Home closes both levels, each leaving one entry on the level below, and saves the top level.
    app::go_home(v);
    EXPECT_TRUE(edit_of(v).open_compounds.empty());
    EXPECT_TRUE(project_of(v).clips.contains("whole"));
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    EXPECT_EQ(core::project_compound(project_of(v), "K2")->clips.at(0).duration(), 1.5);
    EXPECT_EQ(*app::project_store_load(store_of(v), "proj"), project_of(v));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(CompoundEdit, PendingDragsAreCommittedBeforeHistoryMoves) {
    app::TestView v = view();
    int commits = 0;
    bool drag_pending = false;
    edit_of(v).commit_pending_drags = [&](app::Vexel& view) {
        if (!drag_pending) return;
        drag_pending = false;
        ++commits;
        app::edit_with_undo(view, [](core::Project& p) { p.clips.at("trim").common().start = 9.0; });
    };
    // Undo during a drag takes back the drag itself, never an older change.
    app::edit_with_undo(v, [](core::Project& p) { p.name = "First"; });
    drag_pending = true;
    app::undo(v);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(project_of(v).name, "First");
    EXPECT_DOUBLE_EQ(start_of(project_of(v), "trim"), 5.0);
    // Opening a compound during a drag keeps the drag on the outer level.
    drag_pending = true;
    ASSERT_TRUE(app::open_compound(v));
    EXPECT_DOUBLE_EQ(start_of(edit_of(v).open_compounds.back().parent, "trim"), 9.0);
}

}  // namespace
}  // namespace compound_edit_test
