// Home's project card menu in the real editor under a private X server: the card's "…" opens the
// menu a test driver finds as "project-menu"; its Delete row asks through the "delete-project" card,
// and confirming moves the stored project, byte for byte, to Recently deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/shell/store.hpp"
#include "app/tests/e2e_fixture.hpp"
#include "app/tests/kit_fixture.hpp"
#include "gui/test_images.hpp"

namespace home_menu_e2e_test {
namespace {

using namespace std::chrono_literals;

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HomeMenuE2E, TheCardMenuIsFoundAndItsDeleteMovesTheProjectUnchanged) {
    const auto folder = testsupport::own_test_folder("home_menu_e2e");
    std::filesystem::remove_all(folder);
    const auto store = folder / "data" / "Projects";
    std::filesystem::create_directories(store);
    core::Project p = opstest::empty_project();
    p.id = "trip";
    p.name = "Trip";
    ASSERT_TRUE(app::project_store_save(app::ProjectStore{store}, p));
    const std::string stored = read_text(store / "trip.json");
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .env = {{"VEXEL_WINDOW", "1440x900"}, {"VEXEL_DATA_DIR", store.string()}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto click = [&](std::string_view probe) {
        const auto map =
            editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, probe);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    ASSERT_TRUE(click("recent-menu-0"));
    const auto menu = editor.wait_for(
        "map", [](const core::JsonValue& m) { return e2e::probe(m, "project-menu").has_value(); }, 10s);
    ASSERT_TRUE(menu) << "no project-menu probe";
    // The rows lie inside the menu.
    const e2e::Box box = *e2e::probe(*menu, "project-menu");
    for (const char* row : {"project-rename", "project-duplicate", "project-delete"}) {
        const auto r = e2e::probe(*menu, row);
        ASSERT_TRUE(r) << row;
        EXPECT_TRUE(r->y >= box.y && r->y + r->h <= box.y + box.h) << row;
    }
    ASSERT_TRUE(click("project-delete"));
    ASSERT_TRUE(editor.wait_for(
        "map", [](const core::JsonValue& m) { return e2e::probe(m, "delete-project").has_value(); }, 10s))
        << "no delete-project probe";
    ASSERT_TRUE(click("delete-confirm"));
    const auto trashed = store / app::recently_deleted_folder / "trip.json";
    ASSERT_TRUE(editor.wait_until([&] { return std::filesystem::exists(trashed); }, 10s));
    EXPECT_EQ(read_text(trashed), stored);
    EXPECT_FALSE(std::filesystem::exists(store / "trip.json"));
}

// A stored project whose first file is a readable video shows that video's picture on its card.
TEST(HomeMenuE2E, AProjectCardShowsItsFirstVideosPicture) {
    const auto folder = testsupport::own_test_folder("home_card_e2e");
    std::filesystem::remove_all(folder);
    const auto store = folder / "data" / "Projects";
    std::filesystem::create_directories(store);
    core::Project p = opstest::empty_project();
    p.id = "bars";
    p.name = "Bars";
    p.tracks = {opstest::track("v1")};
    core::Asset a = opstest::asset("v", opstest::AssetKind::Video, 2.0, false);
    a.src = testsupport::video_file({.width = 320, .height = 240, .seconds = 2.0}).string();
    a.width = 320;
    a.height = 240;
    p.assets.emplace("v", a);
    opstest::put(p, opstest::media("c1", "v1", 0.0, 2.0));
    ASSERT_TRUE(app::project_store_save(app::ProjectStore{store}, p));
    testsupport::EditorWindow editor(
        {.program = KORVANE_EXE, .env = {{"VEXEL_WINDOW", "1440x900"}, {"VEXEL_DATA_DIR", store.string()}}});
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();

    const auto map =
        editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "recent-0").has_value(); });
    ASSERT_TRUE(map);
    const e2e::Box card = *e2e::probe(*map, "recent-0");
    const auto origin = editor.window_origin("Korvane");
    ASSERT_TRUE(origin);
    // The picture and the name; the age line below them changes from day to day.
    const auto crop = [&]() -> std::optional<gui::BgraImage> {
        const auto shot = editor.screenshot();
        if (!shot) return std::nullopt;
        gui::BgraImage out{150, 290, {}};
        const int x0 = origin->first + static_cast<int>(card.x), y0 = origin->second + static_cast<int>(card.y);
        for (int y = y0; y < y0 + 290; ++y) {
            const auto row = shot->bgra.begin() + (static_cast<std::ptrdiff_t>(y) * shot->width + x0) * 4;
            out.bytes.insert(out.bytes.end(), row, row + 150 * 4);
        }
        return out;
    };
    const auto reference = std::filesystem::path(APP_TEST_DATA_DIR) / "home_card_e2e.png";
    std::optional<gui::BgraImage> shown;
    // The picture is made in the background; the card is read until it matches (a new reference is
    // taken once the card has stopped changing).
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        shown = e2e::settled_picture(editor, crop);
    } else {
        (void)editor.wait_until(
            [&] {
                shown = crop();
                return shown && gui::images_match(*shown, reference, 8, 0.001);
            },
            20s);
    }
    ASSERT_TRUE(shown);
    kittest::expect_reference_picture(*shown, "home_card_e2e");
}

}  // namespace
}  // namespace home_menu_e2e_test
