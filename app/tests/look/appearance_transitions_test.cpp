// Incoming transitions on the selection and at every cut, the saved looks of the add-ons folder, and
// the speed ramp dropping the shown picture's clip records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/addons.hpp"
#include "app/shell/shell_utils.hpp"
#include "app/tests/shell_support.hpp"
#include "app/vexel/edit/edit_state.hpp"
#include "app/vexel/edit/undo.hpp"
#include "app/vexel/look/appearance.hpp"
#include "app/vexel/stage/stage_state.hpp"
#include "app/vexel/edit/undo_list.hpp"
#include "core/json.hpp"
#include "core/tests/ops_support.hpp"
#include "app/vexel/view/selection_state.hpp"
#include "app/tests/test_view.hpp"
#include "app/vexel/view/open_project.hpp"

namespace appearance_transitions_test {
namespace {

using namespace opstest;
using opstest::media;
namespace fs = std::filesystem;

// Main track: A 0-2, B 2-5, C 6-8 (30 fps); an overlay clip O 0-4; a locked track with L 0-3.
core::Project cuts() {
    core::Project p = empty_project();
    p.tracks = {track("ov", TrackKind::Video), track("lk", TrackKind::Video, true), track("main", TrackKind::Video)};
    p.assets.emplace("v", asset("v", AssetKind::Video, 30.0));
    put(p, media("A", "main", 0.0, 2.0));
    put(p, media("B", "main", 2.0, 3.0));
    put(p, media("C", "main", 6.0, 2.0));
    put(p, media("O", "ov", 0.0, 4.0));
    put(p, media("L", "lk", 0.0, 3.0));
    put(p, media("L2", "lk", 3.0, 1.0));
    return p;
}

app::TestView view(core::Project p, std::optional<std::string> primary, std::vector<std::string> rest = {}) {
    app::TestView v = app::TestView(std::move(p));
    selection_of(v).selected_clip = std::move(primary);
    selection_of(v).also_selected = std::move(rest);
    return v;
}

// The clip's transitionIn as compact JSON text; "-" when absent.
std::string tr(const app::Vexel& v, const std::string& id) {
    const auto& t = media_of(project_of(v), id).transition_in;
    return t ? core::json_to_string(*t, core::JsonStyle::compact) : "-";
}

void set_tr(core::Project& p, const std::string& id, std::string_view json) {
    p.clips.at(id).get_if<core::MediaClip>()->transition_in = *core::json_from_str(json);
}

using K = core::TransitionKind;

TEST(TransitionIn, OnTheSelectionCarryingDirectionAndStrength) {
    app::TestView v = view(cuts(), "A", {"O"});
    app::edit_with_undo_transition_in(v, K::Fade, 0.5, false);
    EXPECT_EQ(tr(v, "A"), R"({"kind":"fade","duration":0.5})");
    EXPECT_EQ(tr(v, "O"), R"({"kind":"fade","duration":0.5})");
    EXPECT_EQ(tr(v, "B"), "-");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    // The same again records nothing.
    app::edit_with_undo_transition_in(v, K::Fade, 0.5, false);
    EXPECT_EQ(history_of(v).undo.size(), 1u);

    struct Row {
        K kind;
        const char* written;
    };
    for (const Row& r : {Row{K::Wipe, R"({"kind":"wipe","duration":1.0,"direction":"right"})"},
                         Row{K::Zoom, R"({"kind":"zoom","duration":1.0})"},
                         Row{K::Whip, R"({"kind":"whip","duration":1.0,"direction":"right","strength":"bold"})"},
                         Row{K::Glitch, R"({"kind":"glitch","duration":1.0,"strength":"bold"})"}}) {
        core::Project p = cuts();
        set_tr(p, "A", R"({"kind":"whip","duration":0.5,"direction":"right","strength":"bold"})");
        app::TestView w = view(p, "A");
        app::edit_with_undo_transition_in(w, r.kind, 1.0, false);
        EXPECT_EQ(tr(w, "A"), r.written);
    }
    // Without a transition on the primary clip a new slide has no direction.
    app::TestView plain = view(cuts(), "B");
    app::edit_with_undo_transition_in(plain, K::Slide, 0.5, false);
    EXPECT_EQ(tr(plain, "B"), R"({"kind":"slide","duration":0.5})");

    // None removes; a locked clip stays and the notice says why; a bad length changes nothing.
    core::Project p = cuts();
    set_tr(p, "A", R"({"kind":"fade","duration":0.5})");
    set_tr(p, "L", R"({"kind":"fade","duration":0.5})");
    app::TestView none = view(p, "A", {"L"});
    app::edit_with_undo_transition_in(none, K::Fade, std::nan(""), false);
    EXPECT_EQ(history_of(none).undo.size(), 0u);
    app::edit_with_undo_transition_in(none, K::None, 0.5, false);
    EXPECT_EQ(tr(none, "A"), "-");
    EXPECT_NE(tr(none, "L"), "-");
    EXPECT_EQ(edit_of(none).pending_notice, std::string(app::locked_track_notice));
    EXPECT_EQ(history_of(none).undo.size(), 1u);
    // Nothing selected: nothing happens.
    app::TestView nothing = view(cuts(), std::nullopt);
    app::edit_with_undo_transition_in(nothing, K::Fade, 0.5, false);
    EXPECT_EQ(history_of(nothing).undo.size(), 0u);
}

TEST(TransitionIn, EveryCutOfThePrimaryTrack) {
    struct Row {
        const char* name;
        double b_start;  // where B starts (A ends at 2)
        const char* primary;
        std::vector<std::string> changed;
    };
    const Row rows[] = {
        {"only B follows a cut", 2.0, "C", {"B"}},
        {"half a frame away still counts", 2.0 + 1.0 / 60.0, "A", {"B"}},
        // Just past a frame (exactly a frame is lost to rounding of the sum).
        {"a frame away does not", 2.0 + 1.001 / 30.0, "A", {}},
        {"a locked track changes nothing", 2.0, "L", {}},
    };
    for (const Row& r : rows) {
        core::Project p = cuts();
        p.clips.at("B").common().start = r.b_start;
        app::TestView v = view(p, r.primary);
        app::edit_with_undo_transition_in(v, K::Dissolve, 0.5, true);
        for (const char* id : {"A", "B", "C", "O", "L", "L2"}) {
            const bool want = std::find(r.changed.begin(), r.changed.end(), id) != r.changed.end();
            EXPECT_EQ(tr(v, id) != "-", want) << r.name << " " << id;
        }
        EXPECT_FALSE(edit_of(v).pending_notice.has_value()) << r.name;
    }
    // The tool's Reset removes the selection's transitions.
    core::Project p = cuts();
    set_tr(p, "B", R"({"kind":"fade","duration":0.5})");
    app::TestView v = view(p, "B");
    app::reset_tool(v, app::Tool::Transition);
    EXPECT_EQ(tr(v, "B"), "-");
}

TEST(AddonLooks, ListedFromTheLooksFolderCachedUntilTheFolderChanges) {
    shell_test::TempDir dir;
    const fs::path looks = dir.path / "Add-ons" / "looks";
    app::set_content_root(dir.path / "Library downloads");
    ASSERT_EQ(app::addons_dir(), dir.path / "Add-ons");
    EXPECT_TRUE(app::list_addon_looks().empty());  // no folder yet

    fs::create_directories(looks);
    const auto write = [&](const std::string& name, const std::string& text) { std::ofstream(looks / name) << text; };
    write("a.json", R"({"name": "Teal", "look": {"filter": "teal"}})");
    write("b.JSON", R"({"grade": {"glow": 0.5}})");
    write("bad.json", "{not json");
    write("notes.txt", R"({"name": "Not a look"})");
    // Stamp the folder afresh: the files above were made in the same instant as the folder.
    fs::last_write_time(looks, fs::last_write_time(looks) + std::chrono::seconds(1));
    std::vector<app::AddonLook> listed = app::list_addon_looks();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "Teal");
    EXPECT_EQ(listed[1].name, "b");  // no name: the file's stem

    // A file rewritten in place keeps the listing; a new file in the folder brings a fresh one.
    write("a.json", R"({"name": "Changed"})");
    EXPECT_EQ(app::list_addon_looks()[0].name, "Teal");
    write("c.json", R"({"name": "Warm"})");
    fs::last_write_time(looks, fs::last_write_time(looks) + std::chrono::seconds(2));
    listed = app::list_addon_looks();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "Changed");
    EXPECT_EQ(listed[2].name, "Warm");

    // The saved-look command takes the first look of that name from the folder.
    core::Project p = cuts();
    app::TestView v = view(p, "A");
    app::edit_with_undo_apply_saved_look(v, "Nope");
    EXPECT_EQ(history_of(v).undo.size(), 0u);
    app::edit_with_undo_apply_saved_look(v, "b");
    EXPECT_EQ(history_of(v).undo.size(), 1u);
    const core::JsonValue* grade = media_of(project_of(v), "A").extra.find("grade");
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(core::json_to_string(*grade, core::JsonStyle::compact), R"({"glow":0.5})");
}

TEST(SpeedRamp, DropsTheShownPicturesClipRecords) {
    app::TestView v = view(cuts(), "A");
    stage_of(v).shown.layers.resize(2);
    app::edit_with_undo_speed_ramp(v, app::speed_ramp_preset("hero"));
    EXPECT_TRUE(stage_of(v).shown.layers.empty());
    EXPECT_EQ(history_of(v).undo.size(), 1u);
}

}  // namespace
}  // namespace appearance_transitions_test
