// The brand kit: its operations on the view and the file they write at once (never through undo),
// the colour check of its code fields, and the panel opened from Home with its rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/qa/qa.hpp"
#include "app/tests/element_window.hpp"
#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/kit/theme.hpp"
#include "app/ui/text/brand_panel.hpp"
#include "app/vexel/kit/text_input.hpp"
#include "app/vexel/text/brand.hpp"
#include "app/vexel/text/brand_kit_ops.hpp"
#include "app/vexel/text/text_state.hpp"
#include "app/vexel/view/timeline_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/forms/settings_docs.hpp"
#include "gui/test_keys.hpp"
#include "gui/test_app.hpp"
#include "app/vexel/view/fakes.hpp"
#include "app/vexel/view/services.hpp"
#include "app/vexel/view/status_state.hpp"
#include "app/tests/test_view.hpp"

namespace brand_kit_test {
namespace {

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparisons need. A
// file that can't be opened gives an empty string instead of an error, so a comparison against it
// fails with an empty side.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// dir is declared before v because v is built from dir.path and members are initialised in
// declaration order. Swapping the two would read a path that doesn't exist yet. On destruction the
// view goes first, then the folder.
struct KitView {
    shell_test::TempDir dir;
    app::TestView v;
    KitView() : v(make(dir.path)) {}
    static app::TestView make(const std::filesystem::path& dir) {
        app::VexelFakes fakes;
        // The store is a subfolder, while file() looks for brand.json in the folder above it: the
        // kit lies beside Projects, not inside it.
        fakes.store_dir = dir / "Projects";
        return app::TestView(core::new_project("Brand"), std::move(fakes));
    }
    std::filesystem::path file() const { return dir.path / "brand.json"; }
};

TEST(BrandKitFile, EveryChangeWritesTheWholeKitByteForByteAndReadsBackEqual) {
    KitView k;
    EXPECT_EQ(app::brand_kit_path(k.v), k.file());
    EXPECT_FALSE(std::filesystem::exists(k.file()));  // nothing until the first change
    // The blanks at both ends and the quotes are deliberate: the name is stored untrimmed, and
    // only the JSON text escapes the quotes.
    app::set_brand_name(k.v, " Maya's \"Kitchen\" ");
    app::set_brand_font(k.v, "bebas");
    // Slot 2 is set while the list is still empty, so slots 0 and 1 are filled with empty strings.
    // That is where the two "" entries in the expected file come from.
    app::set_brand_colour(k.v, 2, "#ffd400");
    app::set_logo_corner(k.v, core::LogoCorner::BottomLeft);
    app::set_logo_size(k.v, core::LogoSize::Large);
    // See-through is given in percent and stored as a fraction, so 30 is written as 0.3.
    app::set_logo_see_through(k.v, 30);
    app::set_brand_file(k.v, app::BrandFileSlot::logo, "C:\\brand\\logo.png");
    app::set_brand_file(k.v, app::BrandFileSlot::outro, "/clips/outro.mp4");
    // The whole text is compared, so the key order, the two-space indent, null for the intro that
    // was never set and the absence of a newline after the last brace are all fixed here. A new
    // field in the kit has to be added to this text and to the one after the reset.
    EXPECT_EQ(read_text(k.file()),
              "{\n"
              "  \"logo\": \"C:\\\\brand\\\\logo.png\",\n"
              "  \"name\": \" Maya's \\\"Kitchen\\\" \",\n"
              "  \"font\": \"bebas\",\n"
              "  \"colors\": [\n"
              "    \"\",\n"
              "    \"\",\n"
              "    \"#ffd400\"\n"
              "  ],\n"
              "  \"intro\": null,\n"
              "  \"outro\": \"/clips/outro.mp4\",\n"
              "  \"logoCorner\": \"bottom-left\",\n"
              "  \"logoSize\": \"large\",\n"
              "  \"logoOpacity\": 0.3\n"
              "}");
    // Loading the file must give back exactly the kit in memory, so no field may be written
    // without also being read.
    EXPECT_EQ(core::BrandKit::load(k.file()), brand_of(k.v).kit);
    EXPECT_TRUE(history_of(k.v).undo.empty());  // kit changes are not project edits

    // Clearing the accent again leaves the empty list; Reset writes the default kit in eleven lines.
    app::set_brand_colour(k.v, 2, std::nullopt);
    // Emptying slot 2 of {"", "", "#ffd400"} would leave three empty strings. Empty entries at the
    // end are dropped, so nothing remains.
    EXPECT_TRUE(brand_of(k.v).kit.colors.empty());
    app::clear_brand_file(k.v, app::BrandFileSlot::outro);
    EXPECT_FALSE(brand_of(k.v).kit.outro);
    // These lines put panel state in place by hand: the pending question, a picked slot, a note
    // and a cached logo picture. Without them the checks after the reset would pass even if it
    // cleared only the kit.
    brand_of(k.v).reset_asked = true;
    brand_of(k.v).colour_slot = 2;
    brand_of(k.v).colour_notes[1] = "old";
    timeline_of(k.v).thumbnails.emplace("brand:logo", gui::Image{});
    // A picture under another key shows that the reset drops the brand's entry and not the whole
    // thumbnail cache.
    timeline_of(k.v).thumbnails.emplace("asset-1", gui::Image{});
    app::reset_brand_kit(k.v);
    EXPECT_EQ(read_text(k.file()),
              "{\n  \"logo\": null,\n  \"name\": \"\",\n  \"font\": \"inter-black\",\n  \"colors\": [],\n"
              "  \"intro\": null,\n  \"outro\": null,\n  \"logoCorner\": \"top-right\",\n  \"logoSize\": \"medium\",\n"
              "  \"logoOpacity\": 1.0\n}");
    EXPECT_FALSE(brand_of(k.v).reset_asked);
    EXPECT_EQ(brand_of(k.v).colour_slot, 0u);
    EXPECT_FALSE(brand_of(k.v).colour_notes[1]);
    EXPECT_FALSE(timeline_of(k.v).thumbnails.contains("brand:logo"));
    EXPECT_TRUE(timeline_of(k.v).thumbnails.contains("asset-1"));
}

TEST(BrandKitFile, TheKitIsReadOnceAndAFailedSaveKeepsTheChangeWithoutAMessage) {
    shell_test::TempDir dir;
    // The file has to be there before the view is made, since the view already holds its values
    // without a load call in the test. The temporary stream closes at the end of the statement, so
    // the text is on disk by then.
    std::ofstream(dir.path / "brand.json") << R"({"name":"Studio","font":"anton","logoOpacity":1})";
    app::VexelFakes fakes;
    fakes.store_dir = dir.path / "Projects";
    app::TestView v = app::TestView(core::new_project("Brand"), std::move(fakes));
    EXPECT_EQ(brand_of(v).kit.name, "Studio");
    // Comparing addresses shows that current_brand_kit hands out the view's own kit and not a copy
    // that could fall behind it.
    EXPECT_EQ(&app::current_brand_kit(v), &brand_of(v).kit);
    // A hand edit during the run is not read again.
    std::ofstream(dir.path / "brand.json") << R"({"name":"Other"})";
    EXPECT_EQ(app::current_brand_kit(v).name, "Studio");

    // brand.json cannot be replaced (a folder holds its place): the change stays, nothing is said.
    std::filesystem::remove(dir.path / "brand.json");
    // The inner folder keeps brand.json from being empty, so a plain remove, which would take away
    // an empty folder, fails on it too.
    std::filesystem::create_directories(dir.path / "brand.json" / "kept");
    app::set_brand_name(v, "Studio Two");
    EXPECT_EQ(brand_of(v).kit.name, "Studio Two");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "brand.json" / "kept"));
    EXPECT_TRUE(status_of(v).text.empty());
}

TEST(BrandKitFile, ColourSlotsPadAndTrim) {
    struct Row {
        std::vector<std::string> before;
        std::size_t slot;
        std::optional<std::string> colour;
        std::vector<std::string> after;
    };
    // Only empty entries at the end are trimmed. Clearing slot 0 of {"#1e6bff", "#ffffff"}
    // therefore leaves "" in front, because removing it would move the second colour into the
    // first slot.
    const Row rows[] = {
        {{}, 2, "#ffd400", {"", "", "#ffd400"}},
        {{"", "", "#ffd400"}, 2, std::nullopt, {}},
        {{"#1e6bff", "#ffffff"}, 0, std::nullopt, {"", "#ffffff"}},
        {{"#1e6bff"}, 0, "#000000", {"#000000"}},
        {{"a", "b", "c", "d"}, 1, std::nullopt, {"a", "", "c", "d"}},  // a longer list read from the file stays
    };
    for (const Row& row : rows) {
        core::BrandKit kit;
        kit.colors = row.before;
        kit.set_color(row.slot, row.colour);
        EXPECT_EQ(kit.colors, row.after);
    }
}

TEST(BrandKitPanel, SeeThroughMarkAndLightBackdrop) {
    struct Mark {
        float opacity;
        std::uint32_t marked;
    };
    // The mark is the nearest of 30, 50, 75 and 100, and a tie goes to the lower one: 0.4 lies 10
    // from both 30 and 50 and marks 30, and 0.875 marks 75. Values outside the choices take the
    // nearest end, so 0.0 marks 30 and 1.5 marks 100.
    for (const Mark m : {Mark{1.0f, 100}, Mark{0.3f, 30}, Mark{0.4f, 30}, Mark{0.45f, 50}, Mark{0.625f, 50},
                         Mark{0.875f, 75}, Mark{0.9f, 100}, Mark{0.0f, 30}, Mark{1.5f, 100}})
        EXPECT_EQ(app::marked_see_through(m.opacity), m.marked) << m.opacity;
    core::BrandKit kit = core::BrandKit::startup();
    EXPECT_FALSE(app::brand_preview_light(kit));  // white text
    kit.colors = {"#000000"};
    EXPECT_TRUE(app::brand_preview_light(kit));
    kit.colors = {"#000000", "#ffffff"};
    EXPECT_FALSE(app::brand_preview_light(kit));  // a box behind the text
    // The two greys sit on either side of the switch: 0x80 (128) still keeps the dark backdrop,
    // while 0x7f (127) is dark enough to need the light one.
    kit.colors = {"#808080"};
    EXPECT_FALSE(app::brand_preview_light(kit));
    kit.colors = {"#7f7f7f"};
    EXPECT_TRUE(app::brand_preview_light(kit));
}

// The panel over a view of its own, as the main window draws it.
struct PanelApp : vexeltest::ViewFolder, vexeltest::ElementWindow {
    // Bases are built in the order they are listed, so ViewFolder is complete by the time
    // store_fakes() is evaluated for the ElementWindow constructor.
    PanelApp()
        : vexeltest::ElementWindow(core::new_project("Brand"), store_fakes(), {1200, 1400}, [](app::Vexel& v) {
              auto root = gui::div().relative().size_full().bg(app::kit::PANEL);
              // A closed panel yields no element and the root is drawn alone, which is why a
              // closed panel has no "brand-window" to find.
              if (auto panel = app::render_brand_panel(v, *gui::Window::current(), services_of(v).self))
                  root = std::move(root).child(std::move(*panel));
              return gui::AnyElement(std::move(root));
          }) {}
    void type(std::string_view text) {
        gui::simulate_typing(kit.t, text);
        kit.t.run_until_parked();
    }
    // ASSERT_TRUE returns from this helper only. A keystroke that can't be parsed marks the test
    // as failed, but the caller goes on with its next line.
    void keys(std::string_view k) {
        ASSERT_TRUE(gui::simulate_keystrokes(kit.t, k).has_value());
        kit.t.run_until_parked();
    }
    // Reads what stands in the input itself, which can differ from the stored colour: "1E6BFF" in
    // the field is "#1e6bff" in the kit.
    std::string field_text(std::size_t slot) {
        return brand_of(v()).colour_inputs.at(slot).input.read(kit.t.app()).str();
    }
    std::string saved() { return read_text(dir.path / "brand.json"); }
};

TEST(BrandKitPanel, TheDefaultKitShowsItsRowsAndTheNameIsSavedAsTyped) {
    PanelApp p;
    EXPECT_FALSE(p.shows("brand-window"));
    p.act(app::open_brand_panel);
    for (const char* probe :
         {"brand-window", "brand-preview", "brand-preview-logo", "brand-name", "brand-slot-text", "brand-slot-bg",
          "brand-slot-accent", "brand-hex-text", "brand-palette", "brand-colour-ffd400", "brand-pick-logo",
          "brand-pick-intro", "brand-pick-outro", "brand-no-files", "brand-font-inter-black", "brand-font-orbitron",
          "brand-saved", "brand-reset", "brand-done"})
        EXPECT_TRUE(p.shows(probe)) << probe;
    // These parts depend on content: a clear button needs a file or a colour, the placement row
    // needs a logo, and the error line needs a note.
    for (const char* probe :
         {"brand-clear-logo", "brand-clear-slot-text", "brand-logo-options", "brand-hex-error-text"})
        EXPECT_FALSE(p.shows(probe)) << probe;
    EXPECT_EQ(brand_of(p.v()).colour_inputs.size(), 3u);

    // The name field has the keyboard: every edit writes the file.
    p.type("Maya");
    EXPECT_EQ(brand_of(p.v()).kit.name, "Maya");
    EXPECT_NE(p.saved().find("\"name\": \"Maya\""), std::string::npos);
    p.click("brand-font-bebas");
    EXPECT_EQ(brand_of(p.v()).kit.font, "bebas");
    EXPECT_TRUE(history_of(p.v()).undo.empty());

    // A logo shows the placement row; its chips set corner, size and see-through.
    p.act([](app::Vexel& v) { app::set_brand_file(v, app::BrandFileSlot::logo, "/nowhere/logo.png"); });
    EXPECT_TRUE(p.shows("brand-logo-options"));
    EXPECT_TRUE(p.shows("brand-clear-logo"));
    EXPECT_FALSE(p.shows("brand-no-files"));
    p.click("brand-logo-corner-bottom-left");
    p.click("brand-logo-size-small");
    p.click("brand-logo-opacity-50");
    EXPECT_EQ(brand_of(p.v()).kit.logo_corner, core::LogoCorner::BottomLeft);
    EXPECT_EQ(brand_of(p.v()).kit.logo_size, core::LogoSize::Small);
    EXPECT_EQ(core::BrandKit::load(p.dir.path / "brand.json"), brand_of(p.v()).kit);
    // The chip's 50 percent reaches the file as the fraction 0.5.
    EXPECT_NE(p.saved().find("\"logoOpacity\": 0.5"), std::string::npos);
    p.click("brand-clear-logo");
    EXPECT_FALSE(brand_of(p.v()).kit.logo);

    // Done closes it; the next draw drops the fields.
    p.click("brand-done");
    EXPECT_FALSE(p.shows("brand-window"));
    EXPECT_FALSE(brand_of(p.v()).name_input);
    EXPECT_TRUE(brand_of(p.v()).colour_inputs.empty());
}

TEST(BrandKitPanel, ColourCodesAreCheckedAsTypedAndSwatchesFillThePickedSlot) {
    PanelApp p;
    p.act(app::open_brand_panel);
    p.click("brand-hex-text");
    EXPECT_EQ(brand_of(p.v()).colour_slot, 0u);
    p.type("#1E6");  // a code still being typed: no note yet
    EXPECT_FALSE(p.shows("brand-hex-error-text"));
    EXPECT_TRUE(brand_of(p.v()).kit.colors.empty());
    p.keys("enter");  // too short on Enter: the note, nothing saved
    EXPECT_TRUE(p.shows("brand-hex-error-text"));
    EXPECT_EQ(brand_of(p.v()).colour_notes[0], std::string(app::bad_colour_note));
    EXPECT_TRUE(brand_of(p.v()).kit.colors.empty());
    p.type("1E6BFF");  // the whole text was selected on Enter: typing replaces it
    EXPECT_FALSE(p.shows("brand-hex-error-text"));
    // The code was typed in capitals and without a #. The stored form is always lower case with
    // the # in front, here and in the file.
    EXPECT_EQ(brand_of(p.v()).kit.colors, (std::vector<std::string>{"#1e6bff"}));
    EXPECT_EQ(p.field_text(0), "1E6BFF");  // the field keeps what was typed
    EXPECT_NE(p.saved().find("\"#1e6bff\""), std::string::npos);
    // A wrong character can't be mended by typing on, so the note doesn't wait for Enter as it
    // does for a code that is merely too short.
    p.type("g");  // not a hexadecimal digit: the note at once, the stored colour stays
    EXPECT_TRUE(p.shows("brand-hex-error-text"));
    EXPECT_EQ(brand_of(p.v()).kit.colors, (std::vector<std::string>{"#1e6bff"}));

    // Picking the background slot, then a swatch: slot 1 takes it and its field shows it.
    p.click("brand-slot-bg");
    EXPECT_EQ(brand_of(p.v()).colour_slot, 1u);
    p.click("brand-colour-ffd400");
    EXPECT_EQ(brand_of(p.v()).kit.colors, (std::vector<std::string>{"#1e6bff", "#ffd400"}));
    EXPECT_EQ(p.field_text(1), "#ffd400");
    p.click("brand-clear-slot-bg");
    // Slot 1 is now the last entry, so clearing it shortens the list to one colour instead of
    // leaving "" behind it.
    EXPECT_EQ(brand_of(p.v()).kit.colors, (std::vector<std::string>{"#1e6bff"}));
    EXPECT_EQ(p.field_text(1), "");

    // Reset asks first; confirming empties the kit, the fields and the notes.
    p.click("brand-reset");
    EXPECT_TRUE(p.shows("brand-reset-note"));
    p.click("brand-reset-confirm");
    EXPECT_EQ(brand_of(p.v()).kit, core::BrandKit::startup());
    // The field still held the rejected text, which never reached the kit, so the reset has to
    // empty the input as well as the stored colours.
    EXPECT_EQ(p.field_text(0), "");
    EXPECT_FALSE(brand_of(p.v()).colour_notes[0]);
    EXPECT_TRUE(p.shows("brand-reset"));
}

TEST(BrandKitPanel, AMissingFileKeepsItsNameWithTheSentenceAndTheRestOfTheKitLoads) {
    shell_test::TempDir dir;
    const std::filesystem::path logo = dir.path / "logo.png";
    // The content is no real picture. The line shown for a file depends on whether the file
    // exists, not on whether it can be decoded.
    std::ofstream(logo) << "png";
    std::ofstream(dir.path / "brand.json")
        << R"({"logo":")" + logo.string() + R"(","intro":"/gone/intro.mp4","name":"Ada","colors":["#ff0000"]})";
    const core::BrandKit kit = core::BrandKit::load(dir.path / "brand.json");
    EXPECT_EQ(kit.name, "Ada");
    EXPECT_EQ(kit.colors, (std::vector<std::string>{"#ff0000"}));
    // The three results side by side: a file that exists gives its bare name, a missing one gives
    // its name and the sentence, and no file at all gives the caller's hint. The load keeps the
    // missing intro's path, otherwise its name could not be shown.
    EXPECT_EQ(app::brand_file_line(kit.logo, "hint"), "logo.png");
    EXPECT_EQ(app::brand_file_line(kit.intro, "hint"), "intro.mp4 (can't be found: choose it again)");
    EXPECT_EQ(app::brand_file_line(std::nullopt, "hint"), "hint");
}

}  // namespace
}  // namespace brand_kit_test
