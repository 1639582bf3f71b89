// Home's project card menu in the real editor under a private X server: the card's "…" opens the
// menu a test driver finds as "project-menu"; its Delete row asks through the "delete-project" card,
// and confirming moves the stored project, byte for byte, to Recently deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/store.hpp"
#include "app/tests/e2e_fixture.hpp"

namespace home_menu_e2e_test {
namespace {

using namespace std::chrono_literals;

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HomeMenuE2E, TheCardMenuIsFoundAndItsDeleteMovesTheProjectUnchanged) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "home_menu_e2e";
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
        const auto map = editor.wait_for("map", [&](const core::JsonValue& m) { return e2e::probe(m, probe).has_value(); });
        if (!map) return false;
        const e2e::Box b = *e2e::probe(*map, probe);
        return editor.click("Korvane", b.cx(), b.cy());
    };
    ASSERT_TRUE(click("recent-menu-0"));
    const auto menu = editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "project-menu").has_value(); }, 10s);
    ASSERT_TRUE(menu) << "no project-menu probe";
    // The rows lie inside the menu.
    const e2e::Box box = *e2e::probe(*menu, "project-menu");
    for (const char* row : {"project-rename", "project-duplicate", "project-delete"}) {
        const auto r = e2e::probe(*menu, row);
        ASSERT_TRUE(r) << row;
        EXPECT_TRUE(r->y >= box.y && r->y + r->h <= box.y + box.h) << row;
    }
    ASSERT_TRUE(click("project-delete"));
    ASSERT_TRUE(editor.wait_for("map", [](const core::JsonValue& m) { return e2e::probe(m, "delete-project").has_value(); }, 10s))
        << "no delete-project probe";
    ASSERT_TRUE(click("delete-confirm"));
    const auto trashed = store / app::recently_deleted_folder / "trip.json";
    ASSERT_TRUE(editor.wait_until([&] { return std::filesystem::exists(trashed); }, 10s));
    EXPECT_EQ(read_text(trashed), stored);
    EXPECT_FALSE(std::filesystem::exists(store / "trip.json"));
}

}  // namespace
}  // namespace home_menu_e2e_test
