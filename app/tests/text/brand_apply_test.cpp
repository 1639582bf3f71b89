// Putting the brand kit's intro, outro and logo into a project: headless views, real media files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/shell_support.hpp"
#include "app/vexel/assistant/step_executor.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/ids.hpp"
#include "core/ops/queries.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace brand_apply_test {
namespace {

using namespace opstest;
using opstest::media;  // the media namespace shares the name

std::filesystem::path intro_file() { return testsupport::video_file({.width = 160, .height = 90, .seconds = 1.0}); }
std::filesystem::path logo_file() {
    return testsupport::make_media("brand-logo.png", {"-f", "lavfi", "-i", "color=c=red:s=64x64", "-frames:v", "1"});
}

// The main track with one 5 s clip.
core::Project five_seconds() {
    core::Project p = empty_project();
    p.tracks = {track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 5.0));
    put(p, media("c1", "main", 0.0, 5.0));
    return p;
}

// Member order matters: the folder and the id seed are built before the view, because the view's
// constructor argument uses dir.path and its ids should come from the seed. Destruction runs the
// other way, so the view is gone before its folder.
struct BrandView {
    shell_test::TempDir dir;
    core::ScopedIdSeed seed{5};
    app::TestView v;
    explicit BrandView(core::Project p) : v(make(std::move(p), dir.path)) {}
    static app::TestView make(core::Project p, const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        // The store is a subfolder, so brand.json stands beside it and not among the projects.
        fakes.store_dir = dir / "projects";
        return app::TestView(std::move(p), std::move(fakes));
    }
    // The editor reads the kit once, when the view is built: read it again as a new view would.
    void write_kit(const std::string& json) {
        // The stream is a temporary that closes at the end of this statement, so the load below
        // finds the whole file.
        std::ofstream(dir.path / "brand.json") << json << std::flush;
        brand_of(v).kit = core::BrandKit::load(dir.path / "brand.json");
    }
};

// Finds media clips by their asset's path, compared as an exact string. The pointers lead into
// p.clips, so they hold only until the project is next edited. A clip whose asset is not in the
// project makes at() throw.
std::vector<const core::MediaClip*> clips_of(const core::Project& p, const std::filesystem::path& file) {
    std::vector<const core::MediaClip*> out;
    for (const auto& [id, clip] : p.clips) {
        const auto* m = clip.get_if<core::MediaClip>();
        if (m && p.assets.at(m->asset_id).src == file.string()) out.push_back(m);
    }
    return out;
}

TEST(BrandApply, IntroAndLogoGoInOnceAsOneUndoStep) {
    BrandView b(five_seconds());
    b.write_kit(R"({"intro":")" + intro_file().string() + R"(","logo":")" + logo_file().string() +
                R"(","logoCorner":"bottomLeft","logoSize":"large","logoOpacity":0.1})");
    // A full copy, so the edits below don't touch it and the undo can be compared with the whole
    // project.
    const core::Project before = project_of(b.v);
    app::on_add_brand(b.v);
    EXPECT_EQ(status_of(b.v).text, "Added your intro and logo.");
    ASSERT_EQ(history_of(b.v).undo.size(), 1u);

    const auto intro = clips_of(project_of(b.v), intro_file());
    ASSERT_EQ(intro.size(), 1u);
    EXPECT_EQ(intro[0]->track_id, "main");
    EXPECT_EQ(intro[0]->start, 0.0);
    const auto logo = clips_of(project_of(b.v), logo_file());
    ASSERT_EQ(logo.size(), 1u);
    // The logo lies over the picture on another track, while the intro joins the main one.
    EXPECT_NE(logo[0]->track_id, "main");
    EXPECT_EQ(logo[0]->start, 0.0);
    // With the 1 s intro in front of the 5 s clip this is about 6 s, so the logo covers both.
    EXPECT_EQ(logo[0]->duration, core::duration(project_of(b.v)));  // the length before the logo: intro + 5 s
    // The bottom left corner comes out as a small x and a y near 1: y grows downwards.
    EXPECT_EQ(logo[0]->transform.x, 0.14);
    EXPECT_EQ(logo[0]->transform.y, 0.92);
    EXPECT_EQ(logo[0]->transform.scale, 0.24);
    // The kit asks for 0.1, but the clip is expected at 0.3: the kit's opacity is not taken over
    // as it is.
    EXPECT_EQ(logo[0]->transform.opacity, 0.3);

    // Again: nothing new, no undo entry.
    app::on_add_brand(b.v);
    EXPECT_EQ(status_of(b.v).text, "Your brand is already on this video.");
    EXPECT_EQ(history_of(b.v).undo.size(), 1u);
    app::undo(b.v);
    // One undo has to take out both clips, their assets and the shift the intro caused, since the
    // whole project is compared.
    EXPECT_EQ(project_of(b.v), before);
}

TEST(BrandApply, AFileThatCannotBeReadIsNamedAndTheOthersAreAdded) {
    BrandView b(core::Project{empty_project()});
    // A path written with a slash at its end still names its file.
    b.write_kit(R"({"logo":")" + logo_file().string() +
                R"(","intro":"/nowhere/intro.mp4/","outro":"/nowhere/outro-take2.mp4"})");
    app::on_add_brand(b.v);
    // Both missing files share one message, intro first. The name for the path with the closing
    // slash needs care, as std::filesystem gives an empty filename() for such a path.
    EXPECT_EQ(status_of(b.v).text,
              "Couldn't find intro.mp4, outro-take2.mp4. Choose it again in the Brand kit on Home.");
    const auto logo = clips_of(project_of(b.v), logo_file());
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(logo[0]->duration, 1.0);  // an empty project: the logo lasts 1 s
    // The missing files don't hold back the logo, and its addition is still a single undo step.
    EXPECT_EQ(history_of(b.v).undo.size(), 1u);
}

TEST(BrandApply, NothingToAddSaysSoAndChangesNothing) {
    const struct {
        const char* kit;
        const char* status;
    } cases[] = {
        {R"({"name":"Studio"})",
         "Your brand kit has no logo, intro or outro yet. Open Brand kit on Home to choose them."},
        {R"({"logo":"/nowhere/logo.png"})", "Couldn't find logo.png. Choose it again in the Brand kit on Home."},
    };
    // Each case gets its own view, so neither the status nor the undo list of one can satisfy the
    // checks of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kit);
        BrandView b(five_seconds());
        b.write_kit(c.kit);
        const core::Project before = project_of(b.v);
        app::on_add_brand(b.v);
        EXPECT_EQ(status_of(b.v).text, c.status);
        EXPECT_EQ(project_of(b.v), before);
        EXPECT_TRUE(history_of(b.v).undo.empty());
    }
}

TEST(BrandApply, TheAssistantStepWordsItsOwnReplies) {
    const core::ChatStep brand{core::ChatAction::Brand, std::nullopt, {}};
    BrandView named(five_seconds());
    named.write_kit(R"({"name":"Studio","font":"inter-black"})");
    // This kit and the next differ only in the name: with it the step takes the brand as set up
    // and already applied, without it the font alone does not count as a kit.
    EXPECT_EQ(app::run_chat_step(named.v, brand), app::StepResult::refusal("Your brand is already on the project."));

    BrandView font_only(five_seconds());
    font_only.write_kit(R"({"font":"inter-black"})");
    EXPECT_EQ(
        app::run_chat_step(font_only.v, brand),
        app::StepResult::refusal("There is no brand kit yet. Set one up from the Home screen (Brand kit) first."));

    BrandView logo(five_seconds());
    logo.write_kit(R"({"logo":")" + logo_file().string() + R"("})");
    // A kit with a file to add makes the step report done, and the clip count shows that the
    // project really changed.
    const app::StepResult r = app::run_chat_step(logo.v, brand);
    EXPECT_TRUE(r.done) << r.text;
    EXPECT_EQ(clips_of(project_of(logo.v), logo_file()).size(), 1u);
}

}  // namespace
}  // namespace brand_apply_test
