// Whether the window's texts fit their boxes at the usual window sizes: every text leaf inside the
// checked elements is drawn whole (its one-line width fits its leaf, it is not wrapped or cut with
// "…", nothing around it clips it) and sits inside the element's own box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/tests/main_frame_support.hpp"
#include "app/tests/workspace_support.hpp"
#include "app/vexel/export/export.hpp"
#include "app/vexel/templates/templates.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/tests/workspace/framing_support.hpp"
#include "app/vexel/workspace/framing_offer.hpp"
#include "app/vexel/workspace/workspace.hpp"
#include "app/vexel/project/save_state.hpp"
#include "core/ops/queries.hpp"
#include "gui/tests/text_fixture.hpp"
#include "app/vexel/view/panel_state.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/vexel/view/open_project.hpp"
#include "app/vexel/view/project_revision.hpp"

namespace text_fit_test {
namespace {

using namespace frame_test;

struct Fit {
    bool whole = true;
    std::string why;
};

// Every text leaf under `node`: drawn on one line at its full width, inside its mask and inside `box`.
// `wraps`: the text is laid out to wrap (a hint under a row); then only a cut counts. `in_list`: the
// element sits in a scrolling list that must show it whole, so a cut at its top or bottom counts too.
void check_texts(const gui::ElementNode& node, const gui::Bounds& box, Fit& fit, bool wraps = false,
                 bool in_list = false) {
    if (node.kind == gui::NodeKind::Text && !node.text.empty()) {
        gui::TextStyle whole = node.layout.text;
        whole.ellipsis = false;
        const gui::Size want = guitest::embedded_text().measure(node.text, whole, std::nullopt);
        const gui::Bounds& b = node.layout.bounds;
        const gui::Bounds& mask = node.layout.content_mask;
        const auto fail = [&](const std::string& how) {
            fit.whole = false;
            fit.why += "\"" + node.text + "\" " + how + "; ";
        };
        if (!wraps && want.width > b.size.width + 0.5f)
            fail("needs " + std::to_string(want.width) + " px, has " + std::to_string(b.size.width));
        if (!wraps && b.size.height > want.height * 1.5f) fail("wraps onto more lines");
        // Scrolled out of its list is not cut; cut at the side by an ancestor that clips is.
        const bool shown = mask.size.height > 0 && b.bottom() > mask.top() && b.top() < mask.bottom();
        if (shown && (b.left() < mask.left() - 0.5f || b.right() > mask.right() + 0.5f))
            fail("is clipped by the box around it");
        if (in_list && shown && (b.top() < mask.top() - 0.5f || b.bottom() > mask.bottom() + 0.5f))
            fail("is cut at the top or bottom of its list");
        if (b.top() < box.top() - 0.5f || b.top() + b.size.height > box.top() + box.size.height + 0.5f)
            fail("sticks out of its box (" + std::to_string(box.size.height) + " px high)");
    }
    for (const auto& c : node.children) check_texts(*c, box, fit, wraps, in_list);
}

// The tops of the text leaves under `node`: a line meant to stay on one row has one.
void text_tops(const gui::ElementNode& node, std::vector<float>& out) {
    if (node.kind == gui::NodeKind::Text && !node.text.empty()) out.push_back(node.layout.bounds.top());
    for (const auto& c : node.children) text_tops(*c, out);
}

// The elements named `id`, or every element whose id starts with it when it ends in "*".
void find(const gui::ElementNode& n, const std::string& id, std::vector<const gui::ElementNode*>& out) {
    if (n.id) {
        const std::string text = n.id->text();
        const bool prefix = id.ends_with('*');
        if (prefix ? text.starts_with(id.substr(0, id.size() - 1)) : text == id) out.push_back(&n);
    }
    for (const auto& c : n.children) find(*c, id, out);
}

struct Case {
    const char* name;
    bool editor;
    std::function<void(app::Vexel&)> setup;
    std::vector<std::string> ids;
    std::vector<std::string> one_row = {};  // lines whose texts stay on one row
    bool in_list = false;                   // the elements must show whole in their scrolling list
    std::function<core::Project()> project = project_with_song;
};

// Every kind of clip, three files in the drawer (a video, a song, a photo) and the title's words.
core::Project project_with_title() {
    core::Project p = workspace_test::every_kind_project();
    if (auto* title = p.clips.at("title").get_if<core::TextClip>()) title->text = "Hello";
    return p;
}

void open_files_drawer(app::Vexel& v) {
    app::set_drawer_page(v, app::DrawerPage::Media);
    workspace_of(v).drawer_open = true;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> list{
        {"export platform cards",
         true,
         [](app::Vexel& v) { app::open_export_panel(v); },
         {"platform-0", "platform-1", "platform-2", "platform-3", "platform-4"},
         {"platform-limits-*"}},
        {"fit bar over a tall frame",
         true,
         [](app::Vexel& v) {
             project_of(v).settings.aspect = core::FrameFormat::Portrait;
             ++project_revision_of(v);
             const std::vector<std::string> added{"video"};
             framingtest::frame_imported_clips(v, added);
         },
         {"framing-offer-scroll", "offer-keep"},
         {},
         false,
         project_with_title},
        {"files drawer with three files",
         true,
         open_files_drawer,
         {"import", "image-sequence", "record-screen", "template-insert", "add-brand", "asset-*"},
         {},
         true,
         project_with_title},
        {"files drawer in Advanced",
         true,
         [](app::Vexel& v) {
             panels_of(v).mode = app::EditorMode::Advanced;
             open_files_drawer(v);
         },
         {"image-sequence", "asset-*"},
         {},
         true,
         project_with_title},
        {"safe areas while a title is selected",
         true,
         [](app::Vexel& v) {
             project_of(v).settings.aspect = core::FrameFormat::Portrait;
             ++project_revision_of(v);
             selection_of(v).selected_clip = "title";
         },
         {"safe-band-*"},
         {},
         false,
         project_with_title},
        {"template cards",
         false,
         [](app::Vexel& v) { app::open_template_gallery(v, std::nullopt); },
         {"template-footer-*"}},
        {"brand kit logo hint",
         false,
         [](app::Vexel& v) { app::open_brand_panel(v); },
         {"brand-row-logo", "brand-row-intro", "brand-row-outro"}},
        {"advanced track headers",
         true,
         [](app::Vexel& v) { panels_of(v).mode = app::EditorMode::Advanced; },
         {"track-label-0", "track-label-1", "track-label-2", "track-word-2", "main-badge"}},
        {"text drawer buttons",
         true,
         [](app::Vexel& v) {
             app::set_drawer_page(v, app::DrawerPage::Text);
             workspace_of(v).drawer_open = true;
         },
         {"add-title", "text-to-infographic"}},
        {"save text, saving",
         true,
         [](app::Vexel& v) { project_revision_of(v) = save_of(v).saved_revision + 1; },
         {"save-status"}},
        {"save text, saved",
         true,
         [](app::Vexel& v) {
             save_of(v).last_saved_at = std::pair<std::uint16_t, std::uint16_t>{13, 37};
         },
         {"save-status"}},
        {"save text, failed", true, [](app::Vexel& v) { save_of(v).save_failed = true; }, {"save-status"}},
    };
    return list;
}

struct TextFit : ::testing::TestWithParam<gui::Size> {};

TEST_P(TextFit, EveryCheckedTextIsDrawnWhole) {
    const gui::Size size = GetParam();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        MainFrame f(size, c.editor, c.project());
        f.update(c.setup);
        const gui::ElementNode& root = f.window().frame()->root();
        for (const std::string& id : c.ids) {
            std::vector<const gui::ElementNode*> found;
            find(root, id, found);
            ASSERT_FALSE(found.empty()) << id;
            for (const gui::ElementNode* n : found) {
                Fit fit;
                check_texts(*n, n->layout.bounds, fit, id.starts_with("brand-row-"), c.in_list);
                EXPECT_TRUE(fit.whole) << (n->id ? n->id->text() : id) << ": " << fit.why;
            }
        }
        for (const std::string& id : c.one_row) {
            std::vector<const gui::ElementNode*> found;
            find(root, id, found);
            ASSERT_FALSE(found.empty()) << id;
            for (const gui::ElementNode* n : found) {
                std::vector<float> tops;
                text_tops(*n, tops);
                const auto [low, high] = std::ranges::minmax(tops);
                EXPECT_LT(high - low, 0.5f) << (n->id ? n->id->text() : id) << " wraps onto a second row";
            }
        }
        // A snapshot of the window, as a person sees it, for a failure's eye.
        if (::testing::Test::HasFailure()) {
            const auto shot = f.kit.t.snapshot();
            (void)gui::write_png(shot, f.dir.path / "window.png");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TextFit,
                         ::testing::Values(gui::Size{1280, 720}, gui::Size{1440, 900}, gui::Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<gui::Size>& size) {
                             return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                    std::to_string(static_cast<int>(size.param.height));
                         });

// The mode switch stays where it is while the save text changes.
TEST(TopBar, TheModeSwitchKeepsItsPlaceWhateverTheSaveTextSays) {
    MainFrame f({1440, 900}, true, project_with_song());
    f.update([](app::Vexel& v) { project_revision_of(v) = save_of(v).saved_revision + 1; });
    const auto saving = f.bounds("mode-simple");
    f.update([](app::Vexel& v) {
        save_of(v).saved_revision = project_revision_of(v);
        save_of(v).last_saved_at = std::pair<std::uint16_t, std::uint16_t>{13, 37};
    });
    const auto saved = f.bounds("mode-simple");
    f.update([](app::Vexel& v) { save_of(v).save_failed = true; });
    const auto failed = f.bounds("mode-simple");
    ASSERT_TRUE(saving && saved && failed);
    EXPECT_FLOAT_EQ(saving->left(), saved->left());
    EXPECT_FLOAT_EQ(saving->left(), failed->left());
}

}  // namespace
}  // namespace text_fit_test
