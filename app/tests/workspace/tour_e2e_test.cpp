// The guided tour in the real editor under a private X server: the first project of a run that has
// not seen it starts it, its card is drawn beside the import button, Next and Skip are clicked through
// the QA map, and the marker it writes keeps the next start's first project free of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "core/json.hpp"
#include "gui/png.hpp"
#include "tests/support/editor_window.hpp"

namespace tour_e2e_test {
namespace {

using testsupport::EditorLaunch;
using testsupport::EditorWindow;

// Gives null both for a value that is not an object and for an absent key, so callers need a
// single check. The pointer refers into v's own tree, so v must outlive it.
const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}

// A probe is an array that starts with x, y, width and height in window coordinates. The size
// check here is what lets callers index 0 to 3 without one of their own, and a null result doubles
// as "not in the map".
const core::JsonValue* probe_of(const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* r = items ? member(*items, probe) : nullptr;
    return r && r->is_array() && r->as_array().size() >= 4 ? r : nullptr;
}

// Clicks the centre of the rectangle: a probe of [100, 40, 60, 20] is clicked at 130, 50. A
// missing probe gives false and no click is sent.
bool click_probe(EditorWindow& editor, const core::JsonValue& map, std::string_view probe) {
    const core::JsonValue* r = probe_of(map, probe);
    if (!r) return false;
    const auto& a = r->as_array();
    return editor.click("Korvane", a[0].as_double() + a[2].as_double() / 2, a[1].as_double() + a[3].as_double() / 2);
}

// An optional keeps step 0, the first card, apart from no tour at all. A missing or non-numeric
// "tourStep" reads as no tour.
std::optional<double> tour_step(const core::JsonValue& state) {
    const core::JsonValue* step = member(state, "tourStep");
    if (!step || !step->is_number()) return std::nullopt;
    return step->as_double();
}

// Two launches given the same store share what lies on disk, which is how the second run can find
// the first one's marker.
std::unique_ptr<EditorWindow> launch(const std::filesystem::path& store) {
    EditorLaunch options;
    options.program = KORVANE_EXE;
    options.env = {{"VEXEL_DATA_DIR", store.string()}};
    options.unset_env = {"VEXEL_NO_WELCOME"};
    return std::make_unique<EditorWindow>(std::move(options));
}

// The card's pixels, cut from the screen by its probe rectangle.
std::optional<gui::BgraImage> card_picture(EditorWindow& editor, const core::JsonValue& map) {
    const core::JsonValue* r = probe_of(map, "tour");
    // The probe is relative to the window and the screenshot covers the whole screen, so the
    // window's origin has to be added.
    const auto origin = editor.window_origin("Korvane");
    const auto shot = editor.screenshot();
    if (!r || !origin || !shot) return std::nullopt;
    const auto& a = r->as_array();
    const int x0 = origin->first + static_cast<int>(a[0].as_double());
    const int y0 = origin->second + static_cast<int>(a[1].as_double());
    const int w = static_cast<int>(a[2].as_double());
    const int h = static_cast<int>(a[3].as_double());
    // A card that is tiny or partly off the screen gives no picture. The row copy below relies on
    // this, as its iterators would otherwise leave the screenshot's buffer.
    if (w < 20 || h < 20 || x0 < 0 || y0 < 0 || x0 + w > shot->width || y0 + h > shot->height) return std::nullopt;
    gui::BgraImage crop{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {}};
    crop.bytes.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = y0; y < y0 + h; ++y) {
        // Pixels are four bytes each, row after row: on a screen 1440 wide, x0 = 314 and y = 100
        // start at byte (144000 + 314) * 4 = 577256.
        const auto row = shot->bgra.begin() + (static_cast<std::ptrdiff_t>(y) * shot->width + x0) * 4;
        crop.bytes.insert(crop.bytes.end(), row, row + static_cast<std::ptrdiff_t>(w) * 4);
    }
    return crop;
}

TEST(TourE2E, TheFirstProjectStartsItAndNextAndSkipEndIt) {
    shell_test::TempDir data;
    // The store is a subfolder because the seen markers are kept beside it, in data.path.
    const std::filesystem::path store = data.path / "Projects";
    // The welcome was seen in an earlier run; the tour was not.
    std::filesystem::create_directories(store);
    shell_test::write_text(data.path / "welcome-seen", "seen");
    {
        // This editor lives only to the end of the block, so it is gone before the second one
        // starts on the same store.
        auto editor = launch(store);
        if (editor->no_display()) GTEST_SKIP() << editor->failure();
        ASSERT_TRUE(editor->ready()) << editor->failure();
        EXPECT_FALSE(tour_step(*editor->qa_json("state"))) << "no tour on Home";
        ASSERT_TRUE(editor->xdotool({"key", "ctrl+n"}));
        auto map = editor->wait_for("map", [](const core::JsonValue& m) { return probe_of(m, "tour") != nullptr; });
        ASSERT_TRUE(map) << "the first project started no tour";
        EXPECT_EQ(tour_step(*editor->qa_json("state")), 0.0);

        // The card stands beside the import button it points at, clear of the drawer's other buttons.
        const core::JsonValue* card = probe_of(*map, "tour");
        const core::JsonValue* import = probe_of(*map, "import");
        ASSERT_TRUE(card && import);
        // The gap between button and card is 14 px: a button at 60 that is 240 wide puts the card
        // at 314.
        EXPECT_NEAR(card->as_array()[0].as_double(),
                    import->as_array()[0].as_double() + import->as_array()[2].as_double() + 14.0, 1.0);
        EXPECT_NEAR(card->as_array()[1].as_double(), import->as_array()[1].as_double(), 1.0);
        std::optional<gui::BgraImage> picture;
        // Each try reads a fresh map, so the crop follows the card if it moves between tries.
        ASSERT_TRUE(editor->wait_until([&] {
            const auto now = editor->qa_json("map");
            picture = now ? card_picture(*editor, *now) : std::nullopt;
            return picture.has_value();
        }));
        kittest::expect_reference_picture(*picture, "tour_e2e_card_import");

        ASSERT_TRUE(click_probe(*editor, *map, "tour-next"));
        ASSERT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) { return tour_step(s) == 1.0; }));
        // The card has moved to the next step's target, so Skip needs its new rectangle. The
        // assignment also drops the tree that card and import point into; neither is used from
        // here on.
        map = editor->qa_json("map");
        ASSERT_TRUE(map && click_probe(*editor, *map, "tour-skip"));
        ASSERT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) { return !tour_step(s); }));
        EXPECT_TRUE(editor->wait_until([&] { return std::filesystem::exists(data.path / "tour-seen"); }));
        EXPECT_TRUE(editor->wait_for("map", [](const core::JsonValue& m) { return !probe_of(m, "tour"); }));
    }
    // The next start's first project starts none.
    auto editor = launch(store);
    ASSERT_TRUE(editor->ready()) << editor->failure();
    ASSERT_TRUE(editor->xdotool({"key", "ctrl+n"}));
    // Home shows no tour either, so the two checks below mean something only once the editor
    // screen is up.
    ASSERT_TRUE(editor->wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* screen = member(s, "screen");
        return screen && screen->is_string() && screen->as_string() == "Editor";
    }));
    EXPECT_FALSE(tour_step(*editor->qa_json("state")));
    EXPECT_FALSE(probe_of(*editor->qa_json("map"), "tour"));
}

}  // namespace
}  // namespace tour_e2e_test
