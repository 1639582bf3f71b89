// On a large project the Shorts of the ticked moments are built beside the window: the press leaves the
// open project and the store as they were, and once the work lands the store holds the same Shorts as
// building them in the call makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/store.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/timeline_support.hpp"
#include "app/vexel/shorts/find_moments.hpp"
#include "app/vexel/shorts/moments.hpp"
#include "app/vexel/timeline/clip_drag.hpp"
#include "app/vexel/vexel.hpp"
#include "core/ids.hpp"
#include "core/ops/transcript.hpp"
#include "gui/test_app.hpp"

namespace moment_shorts_beside_test {
namespace {

// The large magnetic project with the video's speech heard, four words in every 2 s, and a moment over
// c10 to c19 ticked.
core::Project talking() {
    core::Project p = tltest::long_magnetic();
    std::vector<core::TranscriptWord> heard;
    for (int i = 0; i < 4; ++i) heard.push_back({"word" + std::to_string(i), 0.1 + i * 0.5, 0.4 + i * 0.5});
    core::words_to_json(p, "v", heard, "en");
    return p;
}

void tick_moment(app::Vexel& v) {
    core::Moment moment;
    moment.title = "The middle";
    moment.text = "word0 word1";
    moment.start = 20.0;
    moment.end = 40.0;
    v.moments->moments = {moment};
    v.moments->chosen = {true};
}

app::VexelFakes in_store(const std::filesystem::path& dir) {
    app::VexelFakes fakes;
    fakes.store_dir = dir / "projects";
    return fakes;
}

// The saved Short, with what is new in every save (its id and times) left out.
core::Project saved_short(const std::filesystem::path& dir) {
    const app::ProjectStore store{dir / "projects"};
    const std::vector<core::ProjectSummary> listed = app::project_store_list(store);
    EXPECT_EQ(listed.size(), 1u);
    if (listed.empty()) return {};
    auto loaded = app::project_store_load(store, listed.front().id);
    EXPECT_TRUE(loaded);
    if (!loaded) return {};
    core::Project p = std::move(*loaded);
    p.id.clear();
    p.created_at.clear();
    p.updated_at.clear();
    return p;
}

TEST(MomentShortsBeside, TheTickedMomentsShortIsBuiltBesideTheWindowAndSavedAsInTheCall) {
    const core::Project project = talking();
    shell_test::TempDir here_dir;
    {
        // The same press, with what it sent away made on the window's thread at once.
        core::ScopedIdSeed seed{3};
        gui::TestApp t;
        gui::Entity<app::Vexel> here = app::new_test_vexel(t.app(), project, in_store(here_dir.path));
        here.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>&) {
            tick_moment(v);
            app::make_moment_shorts(v);
            app::finish_edit_beside(v);
        });
        t.run_until_parked();
        ASSERT_EQ(here.read(t.app()).moments->saved_count, 1u);
    }
    const core::Project made = saved_short(here_dir.path);
    ASSERT_FALSE(made.clips.empty());

    shell_test::TempDir window_dir;
    core::ScopedIdSeed seed{3};
    gui::TestApp t;
    gui::Entity<app::Vexel> view = app::new_test_vexel(t.app(), project, in_store(window_dir.path));
    view.update(t.app(), [](app::Vexel& v, gui::Context<app::Vexel>&) {
        tick_moment(v);
        app::make_moment_shorts(v);
    });
    EXPECT_TRUE(view.read(t.app()).project == project);
    EXPECT_EQ(view.read(t.app()).moments->saved_count, 0u) << "built and saved in the call, on the window's thread";
    EXPECT_TRUE(app::project_store_list(app::ProjectStore{window_dir.path / "projects"}).empty());
    t.run_until_parked();
    EXPECT_EQ(view.read(t.app()).moments->saved_count, 1u);
    EXPECT_TRUE(view.read(t.app()).project == project);
    EXPECT_TRUE(view.read(t.app()).history.undo.empty());
    EXPECT_TRUE(saved_short(window_dir.path) == made);
}

}  // namespace
}  // namespace moment_shorts_beside_test
