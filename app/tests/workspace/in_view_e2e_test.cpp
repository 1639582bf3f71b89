// The real editor under a private X server at 1280×720 and 1440×900: what a step of the work brings
// forward is in view, and nothing of the window's own covers it. The words field of a title just
// added comes into view in a side panel scrolled away from it; a captioned Short's every track lies
// above the timeline's scroll bar, and the title styles keep room for their tiles; the tour's card
// stands over the picture beside each step's target, never over a bar or panel of controls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/tests/window_shots.hpp"
#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace in_view_e2e_test {
namespace {

using e2e::member;
using e2e::text;

constexpr std::pair<int, int> sizes[] = {{1280, 720}, {1440, 900}};

std::string size_text(std::pair<int, int> s) { return std::to_string(s.first) + "x" + std::to_string(s.second); }

// A probe's visible and full boxes from a QA map.
struct Seen {
    e2e::Box visible, full;
    [[nodiscard]] bool whole() const {
        const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
        return full.h > 0 && near(visible.x, full.x) && near(visible.y, full.y) && near(visible.w, full.w) &&
               near(visible.h, full.h);
    }
};
std::optional<Seen> seen(const core::JsonValue& map, std::string_view name) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, name) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 8) return std::nullopt;
    const auto& a = b->as_array();
    return Seen{{a[0].as_double(), a[1].as_double(), a[2].as_double(), a[3].as_double()},
                {a[4].as_double(), a[5].as_double(), a[6].as_double(), a[7].as_double()}};
}
std::string box_text(const e2e::Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

testsupport::EditorLaunch at_size(const std::filesystem::path& project, std::pair<int, int> size) {
    auto l = e2e::fixture_launch(project);
    l.env = {{"VEXEL_WINDOW", size_text(size)}};
    return l;
}

// The fixture project as a captioned Short has it: a "Captions" track made on top, then a title's
// track, the video, its sound and the music.
std::filesystem::path captioned_project(const std::filesystem::path& folder) {
    const auto path = e2e::fixture_project(folder);
    std::ifstream in(path);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto p = core::project_from_json(json);
    EXPECT_TRUE(p.has_value());
    if (!p) return path;
    core::Track captions = opstest::track("cap", core::TrackKind::Text);
    captions.name = "Captions";
    p->tracks.insert(p->tracks.begin(), {captions, opstest::track("t1", core::TrackKind::Text)});
    core::CaptionClip caption;
    caption.id = "k1";
    caption.track_id = "cap";
    caption.duration = 2.0;
    caption.words = {{"hello", 0.0, 0.8, {}}, {"there", 0.8, 2.0, {}}};
    opstest::put(*p, caption);
    opstest::put(*p, opstest::text("title1", "t1", 0.0, 3.0));
    std::ofstream(path) << core::project_to_json(*p);
    return path;
}

// Every track row, as far as it is drawn, ends above the horizontal scroll bar's strip; scrolling down
// brings the last (the music) whole above it. The text drawer's style grid keeps two rows of tiles in view.
TEST(InViewE2E, ACaptionedShortsTracksStandAboveTheScrollBarAndTitleStylesKeepTwoRows) {
    for (const auto& size : sizes) {
        SCOPED_TRACE(size_text(size));
        const auto folder = testsupport::own_test_folder("in_view_tracks_" + size_text(size));
        testsupport::EditorWindow editor(at_size(captioned_project(folder), size));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(e2e::settled_probe(editor, "clip-k1"));
        const auto timeline = e2e::settled_probe(editor, "timeline");
        ASSERT_TRUE(timeline && e2e::settled_probe(editor, "tl-hscroll"));
        const double strip_top = timeline->y + timeline->h - 14.0;
        const auto rows_clear = [&](const core::JsonValue& m) {
            std::string out;
            for (int i = 0; i < 5; ++i) {
                const auto row = seen(m, "track-name-" + std::to_string(i));
                if (row && row->visible.h > 0 && row->visible.y + row->visible.h > strip_top + 0.5)
                    out += "track " + std::to_string(i) + " drawn to " +
                           std::to_string(row->visible.y + row->visible.h) + "; ";
            }
            return out;
        };
        const auto map = editor.qa_json("map");
        ASSERT_TRUE(map);
        e2e::keep_window_shot(editor, "captioned-tracks-" + size_text(size), size.first, size.second);
        EXPECT_EQ(rows_clear(*map), "") << "under the scroll bar at " << strip_top;

        // Down the lanes to the music track.
        ASSERT_TRUE(editor.click("Korvane", timeline->cx(), timeline->cy(), 5));
        std::optional<Seen> music;
        EXPECT_TRUE(editor.wait_until([&] {
            if (!editor.xdotool({"click", "--repeat", "4", "--delay", "20", "5"})) return false;
            const auto m = editor.qa_json("map");
            music = m ? seen(*m, "track-name-4") : std::nullopt;
            return music && music->whole() && music->full.y + music->full.h <= strip_top + 0.5;
        })) << "the music track: "
            << (music ? box_text(music->visible) : "none");

        ASSERT_TRUE(e2e::click_probe(editor, "rail-text"));
        ASSERT_TRUE(e2e::settled_probe(editor, "text-templates"));
        const auto drawer = editor.qa_json("map");
        ASSERT_TRUE(drawer);
        e2e::keep_window_shot(editor, "text-drawer-" + size_text(size), size.first, size.second);
        for (const char* tile : {"template-0", "template-1", "template-2", "template-3"}) {
            const auto t = seen(*drawer, tile);
            ASSERT_TRUE(t) << tile;
            EXPECT_TRUE(t->whole()) << tile << " shows " << box_text(t->visible) << " of " << box_text(t->full);
        }
        const auto more = seen(*drawer, "titles-more");
        EXPECT_TRUE(more && more->whole()) << "\"More…\" is out of view";
    }
}

// A second "Add a title" while the side panel shows the first title's fonts: the new title's words
// field, which has the keys, comes into view.
TEST(InViewE2E, TheWordsFieldOfATitleJustAddedIsScrolledIntoView) {
    for (const auto& size : sizes) {
        SCOPED_TRACE(size_text(size));
        const auto folder = testsupport::own_test_folder("in_view_title_" + size_text(size));
        testsupport::EditorWindow editor(at_size(e2e::fixture_project(folder), size));
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        ASSERT_TRUE(e2e::click_probe(editor, "rail-text"));
        ASSERT_TRUE(e2e::click_probe(editor, "add-title"));
        const auto first = editor.wait_for("map", [](const core::JsonValue& m) {
            const auto words = seen(m, "title-words");
            return words && words->whole() && e2e::probe(m, "edit-panel");
        });
        ASSERT_TRUE(first) << "the first title's words field is not in view";
        const std::string first_id = text(member(*editor.qa_json("state"), "selection"));

        // "More…" shows the fonts; then down to them, wheel by wheel, until the words field is out of view.
        ASSERT_TRUE(e2e::click_probe(editor, "text-more"));
        ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) {
            const auto panel = seen(m, "edit-panel");
            const auto card = seen(m, "text-card");
            return panel && card && card->full.h > panel->full.h;
        })) << "the side panel has nothing to scroll";
        const e2e::Box panel = *e2e::probe(*editor.qa_json("map"), "edit-panel");
        std::optional<Seen> words;
        const bool scrolled = editor.wait_until(
            [&] {
                // In the panel's own padding, where no list inside it takes the wheel.
                if (!editor.click("Korvane", panel.x + 5, panel.cy(), 5) ||
                    !editor.xdotool({"click", "--repeat", "8", "--delay", "20", "5"}))
                    return false;
                const auto m = editor.qa_json("map");
                words = m ? seen(*m, "title-words") : std::nullopt;
                return words && words->visible.h <= 0.5;
            },
            std::chrono::seconds(40));
        e2e::keep_window_shot(editor, "title-scrolled-" + size_text(size), size.first, size.second);
        ASSERT_TRUE(scrolled) << "the side panel did not scroll: the words field "
                              << (words ? box_text(words->visible) : "none");
        e2e::keep_window_shot(editor, "title-scrolled-" + size_text(size), size.first, size.second);

        ASSERT_TRUE(e2e::click_probe(editor, "add-title"));
        ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
            const std::string sel = text(member(s, "selection"));
            return !sel.empty() && sel != first_id && sel != "c1";
        }));
        EXPECT_TRUE(editor.wait_for(
            "map",
            [&](const core::JsonValue& m) {
                words = seen(m, "title-words");
                return words && words->whole();
            },
            std::chrono::seconds(10)))
            << "the new title's words field: visible " << (words ? box_text(words->visible) : "none") << " of "
            << (words ? box_text(words->full) : "none");
        e2e::keep_window_shot(editor, "title-added-" + size_text(size), size.first, size.second);
    }
}

// Every step's card at both sizes, from a first start's tour over the fixture project: inside the
// stage's area (which holds the picture, no control of a bar or panel), clear of the step's target.
TEST(InViewE2E, TheTourCardStandsOverTheStageBesideEachStepsTarget) {
    for (const auto& size : sizes) {
        SCOPED_TRACE(size_text(size));
        const auto folder = testsupport::own_test_folder("in_view_tour_" + size_text(size));
        const std::filesystem::path data = folder / "data";
        std::filesystem::create_directories(data / "Projects");
        std::ofstream(data / "welcome-seen") << "seen";
        auto launch = at_size(e2e::fixture_project(folder), size);
        launch.env.emplace_back("VEXEL_DATA_DIR", (data / "Projects").string());
        launch.unset_env = {"VEXEL_NO_WELCOME"};
        testsupport::EditorWindow editor(launch);
        if (editor.no_display()) GTEST_SKIP() << editor.failure();
        ASSERT_TRUE(editor.ready()) << editor.failure();
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE("step " + std::to_string(step + 1));
            ASSERT_TRUE(editor.wait_for("state", [&](const core::JsonValue& s) {
                return e2e::number(member(s, "tourStep")) == step;
            })) << "the tour is not at this step";
            const auto card = e2e::settled_probe(editor, "tour");
            const auto ring = e2e::settled_probe(editor, "tour-ring");
            const auto map = editor.qa_json("map");
            ASSERT_TRUE(card && ring && map);
            const auto stage = e2e::probe(*map, "stage-area");
            ASSERT_TRUE(stage);
            e2e::keep_window_shot(editor, "tour-step-" + std::to_string(step + 1) + "-" + size_text(size), size.first,
                                  size.second);
            EXPECT_TRUE(card->x >= stage->x - 0.5 && card->y >= stage->y - 0.5 &&
                        card->x + card->w <= stage->x + stage->w + 0.5 &&
                        card->y + card->h <= stage->y + stage->h + 0.5)
                << "the card " << box_text(*card) << " leaves the stage " << box_text(*stage);
            const auto apart = [&](const e2e::Box& o) {
                return card->x >= o.x + o.w || o.x >= card->x + card->w || card->y >= o.y + o.h ||
                       o.y >= card->y + card->h;
            };
            EXPECT_TRUE(apart(*ring)) << "the card " << box_text(*card) << " covers its target " << box_text(*ring);
            const auto corner = e2e::probe(*map, "big-preview");
            EXPECT_TRUE(corner && apart(*corner)) << "the card covers the stage's full-screen button";
            ASSERT_TRUE(e2e::click_probe(editor, "tour-next"));
        }
        EXPECT_TRUE(editor.wait_for("state", [](const core::JsonValue& s) {
            return !member(s, "tourStep") || !member(s, "tourStep")->is_number();
        }));
    }
}

}  // namespace
}  // namespace in_view_e2e_test
