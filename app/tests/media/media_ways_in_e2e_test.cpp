// The real editor under a private X server: a video or a photo put on an empty timeline by any way the
// window has gives the clip the import gives for the same file: its place, length, framing and fades,
// one step for Undo, and the project's format and length. The ways in are found from the window: in
// every drawer the rail opens and on the stage, the controls whose names say they add, import, insert
// or drop and that name the file's media or no media at all; the menus' items that say so; the
// shortcuts of the commands that say so; the items of the file tile's menu; and the tile dragged onto
// the stage, onto each timeline row and below the rows. The file windows are answered by a stand-in
// `zenity` with the file being tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/e2e_fixture.hpp"
#include "app/tests/media/ways_in_support.hpp"
#include "core/json.hpp"
#include "core/tests/ops_support.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace media_ways_in_e2e_test {
namespace {

namespace fs = std::filesystem;
using e2e::Box;
using e2e::member;
using e2e::number;
using e2e::probe;
using e2e::text;
using ways_in::drag;
using ways_in::has_word;
using ways_in::inside;
using ways_in::object_of;
using ways_in::probes;
using ways_in::Use;
using ways_in::used_if;

// A file of the media and how the project lists it before any clip uses it.
struct Media {
    std::string id;
    core::AssetKind kind;
    fs::path file;
    double seconds;
    int width;
    int height;
};

// The media in the drawer and an empty timeline.
fs::path media_project(const fs::path& folder, const std::vector<Media>& media) {
    using namespace opstest;
    core::Project p = empty_project();
    p.name = "Ways in";
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    for (const Media& m : media) {
        core::Asset a = asset(m.id, m.kind, m.seconds, false, m.file.filename().string());
        a.width = m.width;
        a.height = m.height;
        a.src = m.file.string();
        p.assets.emplace(a.id, a);
    }
    const fs::path path = folder / "ways.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// A `zenity` that answers any file window with the path in `answer` and leaves a mark that it was asked.
std::string path_with_chooser(const fs::path& folder, const fs::path& answer, const fs::path& asked) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "zenity") << "#!/bin/sh\ntouch '" << asked.string() << "'\ncat '" << answer.string() << "'\n";
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
}

bool says_add(std::string_view name) {
    return has_word(name, "add") || has_word(name, "import") || has_word(name, "insert") || has_word(name, "drop");
}

// A clip as the project stores it, member by member, without what names it or its media; a drop at
// the pointer decides the start and the track itself.
using ClipText = std::map<std::string, std::string>;
ClipText clip_text(const core::JsonValue& clip) {
    ClipText out;
    for (const auto& [key, value] : clip.as_object())
        if (key != "id" && key != "assetId" && key != "linkId")
            out.emplace(key, core::json_to_string(value, core::JsonStyle::compact));
    return out;
}
ClipText by_pointer(ClipText c) {
    c.erase("start");
    c.erase("trackId");
    return c;
}
std::string shown(const ClipText& c) {
    std::string out;
    for (const auto& [k, v] : c) out += (out.empty() ? "" : ", ") + k + ": " + v;
    return out;
}

// What one way in left: the clips it added for the file, the selection, the project's settings and length.
struct Landing {
    std::vector<ClipText> clips;
    std::optional<ClipText> selected;
    std::string settings;
    double length = 0;
};

bool typing(const core::JsonValue& tabs) {
    const core::JsonValue* t = member(tabs, "typing");
    return t && t->is_bool() && t->as_bool();
}

// Closes whatever a press brought up on top, so that the next way in starts from the editor.
void close_tops(testsupport::EditorWindow& editor) {
    for (int i = 0; i < 4; ++i) {
        const auto tabs = editor.qa_json("tabs");
        if (!tabs || (text(member(*tabs, "front")).empty() && !typing(*tabs))) return;
        (void)editor.xdotool({"key", "Escape"});
    }
}

class MediaWays {
public:
    MediaWays(testsupport::EditorWindow& editor, core::JsonValue baseline, fs::path asked)
        : editor_(editor), baseline_(std::move(baseline)), asked_(std::move(asked)) {}

    // The file tried next; the first way in that asks a file window sets what the import gives for it.
    void try_file(const Media& m) {
        media_ = m;
        import_.reset();
    }

    // Runs one way in and holds what it did to the import's; then takes it all back. A way in that asks
    // for no file and adds no clip of the file's media is no way in for it, and is only taken back.
    // A way in that names the file's media or its kind, or that the file's tile starts, must add it.
    void run(const std::string& what, const std::function<Use()>& act, bool placed_by_pointer = false,
             bool for_file = true) {
        SCOPED_TRACE(media_.id + ": " + what);
        std::error_code gone;
        fs::remove(asked_, gone);
        const Use used = act();
        ASSERT_NE(used, Use::failed) << "could not use it";
        if (used == Use::refused) return;
        const std::optional<core::JsonValue> changed = change_made();
        const bool asked = fs::exists(asked_);
        if (!changed) {
            ASSERT_FALSE(asked) << "it asked for the file and added nothing";
            EXPECT_FALSE(for_file) << "it names the file or its kind and added nothing";
            return;
        }
        const std::optional<Landing> landing = landed(*changed, placed_by_pointer);
        ASSERT_TRUE(landing);
        if (asked || !landing->clips.empty()) {
            walked_.push_back(media_.id + ": " + what);
            if (asked && !import_) {
                import_ = *landing;
                std::printf("%s: the import gives %s\n", media_.id.c_str(),
                            landing->clips.empty() ? "no clip" : shown(landing->clips.front()).c_str());
            }
            ASSERT_TRUE(import_) << "tried before the import";
            const Landing& want = placed_by_pointer ? landed_as(*import_) : *import_;
            EXPECT_EQ(landing->clips.size(), want.clips.size()) << "it adds another number of clips than the import";
            for (std::size_t i = 0; i < std::min(landing->clips.size(), want.clips.size()); ++i)
                EXPECT_EQ(shown(landing->clips[i]), shown(want.clips[i])) << "its clip is not the import's";
            // The import may bring many files and selects none of them; a way in for one file selects its clip.
            if (asked) {
                EXPECT_EQ(landing->selected.has_value(), want.selected.has_value())
                    << "its selection is not the import's";
            } else {
                EXPECT_TRUE(landing->selected) << "its clip is not selected";
            }
            EXPECT_EQ(landing->settings, want.settings) << "the project's settings are not the import's";
            if (!placed_by_pointer) {
                EXPECT_NEAR(landing->length, want.length, 1e-6) << "the project's length is not the import's";
            }
            undo_once_takes_back();
        } else {
            take_back();
        }
    }

    // Adders inside `within` not tried before that are for this file: they name its media or no media.
    std::vector<std::pair<std::string, Box>> adders(const core::JsonValue& map, const Box& within) {
        std::vector<std::pair<std::string, Box>> out;
        for (auto& [name, box] : probes(map)) {
            if (!inside(box, within) || !says_add(name)) continue;
            bool other = false;
            for (const auto& [id, a] : object_of(baseline_, "assets"))
                other = other || (id != media_.id && has_word(name, id));
            // A sound's own ways in (a song, a voice) are held to a song's import by their own test.
            bool sound = false, picture = false;
            for (const char* w : {"audio", "music", "song", "voice", "sound"}) sound = sound || has_word(name, w);
            for (const char* w : {"video", "videos", "videos,", "photo", "photos", "photos,", "sticker", "stickers"})
                picture = picture || has_word(name, w);
            other = other || (sound && !picture);
            if (!other && seen_.insert(media_.id + name).second) out.emplace_back(name, box);
        }
        return out;
    }

    [[nodiscard]] bool names_file(std::string_view name) const {
        if (has_word(name, media_.id)) return true;
        for (const char* w : {"video", "videos", "videos,", "photo", "photos", "photos,", "sticker", "stickers"})
            if (has_word(name, w)) return true;
        return false;
    }

    void tried(const std::string& name) { seen_.insert(media_.id + name); }

    [[nodiscard]] const std::vector<std::string>& walked() const { return walked_; }

private:
    // What the way in did to the project, once it is done: the input is handled when xdotool returns, and a
    // file window it opened or an import it started ends in a change, waited for; a way in that started
    // neither has done all it does by the next frame.
    std::optional<core::JsonValue> change_made() {
        const auto idle = editor_.wait_for("state", [](const core::JsonValue& s) {
            const core::JsonValue* open = member(s, "fileWindowOpen");
            return !(open && open->is_bool() && open->as_bool()) && number(member(s, "importing")) == 0;
        });
        if (!idle) return std::nullopt;
        if (fs::exists(asked_))
            return editor_.wait_for("project", [&](const core::JsonValue& p) { return differs(p); });
        if (!editor_.sync_input()) return std::nullopt;
        auto now = editor_.qa_json("project");
        if (now && differs(*now)) return now;
        return std::nullopt;
    }

    bool differs(const core::JsonValue& p) const {
        return core::json_to_string(core::JsonValue(object_of(p, "clips"))) !=
                   core::json_to_string(core::JsonValue(object_of(baseline_, "clips"))) ||
               object_of(p, "assets").size() != object_of(baseline_, "assets").size();
    }

    // The new clips of the file's media (the project's, or media the way in brought in for the file).
    std::optional<Landing> landed(const core::JsonValue& p, bool placed_by_pointer) {
        const auto state = editor_.qa_json("state");
        if (!state) return std::nullopt;
        Landing out;
        for (const auto& [id, clip] : object_of(p, "clips")) {
            const std::string asset = text(member(clip, "assetId"));
            const bool fresh = !asset.empty() && !object_of(baseline_, "assets").find(asset);
            if (asset != media_.id && !fresh) continue;
            out.clips.push_back(placed_by_pointer ? by_pointer(clip_text(clip)) : clip_text(clip));
            if (text(member(*state, "selection")) == id) out.selected = out.clips.back();
        }
        std::sort(out.clips.begin(), out.clips.end());
        const core::JsonValue* settings = member(p, "settings");
        out.settings = settings ? core::json_to_string(*settings) : std::string();
        out.length = number(member(*state, "duration"));
        return out;
    }

    // The import's landing with what a drop at the pointer decides left out.
    Landing landed_as(const Landing& import) const {
        Landing out = import;
        for (ClipText& c : out.clips) c = by_pointer(std::move(c));
        if (out.selected) out.selected = by_pointer(std::move(*out.selected));
        return out;
    }

    void undo_once_takes_back() {
        ASSERT_TRUE(editor_.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+z"}));
        EXPECT_TRUE(editor_.wait_for(
            "project", [&](const core::JsonValue& p) { return !differs(p); }, std::chrono::seconds(5)))
            << "one Undo does not take it back";
        take_back();
    }

    void take_back() {
        close_tops(editor_);
        // Each Undo is handled and drawn when xdotool returns, so the project is read once after it.
        for (int step = 0; step < 4; ++step) {
            if (!editor_.sync_input()) break;
            const auto now = editor_.qa_json("project");
            ASSERT_TRUE(now) << "no project";
            if (!differs(*now)) return;
            ASSERT_TRUE(
                editor_.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+z"}));
        }
        FAIL() << "Undo did not take it back";
    }

    testsupport::EditorWindow& editor_;
    core::JsonValue baseline_;
    fs::path asked_;
    Media media_;
    std::optional<Landing> import_;
    std::set<std::string> seen_;
    std::vector<std::string> walked_;
};

// The ways in of the drawers: each rail drawer's adders.
void drawer_ways(testsupport::EditorWindow& editor, MediaWays& ways, const std::vector<std::string>& rails) {
    for (const std::string& rail : rails) {
        SCOPED_TRACE(rail);
        const std::string drawer = rail.substr(5) + "-drawer";
        const auto open = [&] {
            close_tops(editor);
            const auto now = editor.qa_json("map");
            if (now && probe(*now, drawer)) return true;
            // The click is handled and drawn when it returns: a rail that opens no drawer shows none now.
            if (!e2e::click_probe(editor, rail)) return false;
            const auto after = editor.qa_json("map");
            return after && probe(*after, drawer) && e2e::settled_probe(editor, drawer).has_value();
        };
        if (!open()) continue;  // a rail button that opens no drawer
        const auto map = editor.qa_json("map");
        const auto shown = map ? probe(*map, drawer) : std::nullopt;
        ASSERT_TRUE(shown);
        for (const auto& [name, box] : ways.adders(*map, *shown))
            ways.run(
                "the drawer's " + name, [&, item = name] { return used_if(open() && e2e::click_probe(editor, item)); },
                false, ways.names_file(name));
    }
}

// The menus' items that say they add, import or insert. F10 brings up the menus (the strip may be
// hidden), and each menu is opened from its own tab.
void menu_ways(testsupport::EditorWindow& editor, MediaWays& ways) {
    const auto bring_up = [&]() -> std::optional<core::JsonValue> {
        close_tops(editor);
        if (!editor.xdotool({"key", "F10"})) return std::nullopt;
        return editor.wait_for(
            "map", [](const core::JsonValue& m) { return probe(m, "menu-list").has_value(); }, std::chrono::seconds(5));
    };
    const auto first = bring_up();
    ASSERT_TRUE(first) << "F10 brings up no menu";
    std::vector<std::string> tabs;
    for (const auto& [name, box] : probes(*first))
        if (name.starts_with("menu-") && !name.starts_with("menu-item-") && name != "menu-bar" && name != "menu-list")
            tabs.push_back(name);
    ASSERT_FALSE(tabs.empty()) << "the menus have no tabs";
    for (const std::string& tab : tabs) {
        // The open menu's list stands under its tab; a press on the tab of the open menu closes it.
        const auto under_tab = [&](const core::JsonValue& m) {
            const auto list = probe(m, "menu-list");
            const auto at = probe(m, tab);
            return list && at && list->x >= at->x - 12 && list->x < at->x + at->w;
        };
        const auto open = [&]() -> std::optional<core::JsonValue> {
            if (!bring_up()) return std::nullopt;
            for (int press = 0; press < 3; ++press) {
                const auto now = editor.qa_json("map");
                if (now && under_tab(*now)) return now;
                if (!e2e::click_probe(editor, tab)) return std::nullopt;
            }
            return std::nullopt;
        };
        const auto menu = open();
        if (!menu) continue;  // a tab that opens no list
        const auto items = ways.adders(*menu, *probe(*menu, "menu-list"));
        close_tops(editor);
        for (const auto& [name, item_box] : items)
            ways.run(
                "the menu " + tab + "'s " + name,
                [&, item = name] { return used_if(open() && e2e::click_probe(editor, item)); }, false,
                ways.names_file(name));
    }
    close_tops(editor);
}

// The shortcuts: each command of the help's shortcut list whose name says it adds, imports or
// inserts gets a key of the test's own (its chip is clicked and the key pressed), and that key is
// pressed in the editor.
void shortcut_ways(testsupport::EditorWindow& editor, MediaWays& ways) {
    const auto show_list = [&]() -> std::optional<core::JsonValue> {
        close_tops(editor);
        if (!e2e::click_probe(editor, "shortcuts") || !e2e::click_probe(editor, "help-shortcuts")) return std::nullopt;
        return editor.wait_for(
            "map", [](const core::JsonValue& m) { return probe(m, "help-body").has_value(); }, std::chrono::seconds(5));
    };
    const auto list = show_list();
    ASSERT_TRUE(list) << "no shortcut list";
    std::vector<std::string> chips;
    for (const auto& [name, item] : object_of(*list, "items"))
        if (name.starts_with("key-") && name.ends_with("-0")) chips.push_back(name);
    ASSERT_FALSE(chips.empty()) << "the shortcut list has no keys";
    const std::vector<std::string> keys = {"ctrl+shift+F9", "ctrl+shift+F11", "ctrl+shift+F12"};
    std::size_t next = 0;
    const auto body = probe(*list, "help-body");
    for (const std::string& chip : chips) {
        const std::string command = chip.substr(4, chip.size() - 6);
        if (!says_add(command) || next == keys.size()) continue;
        const std::string key = keys[next++];
        ways.run("the shortcut of " + command, [&] {
            if (!show_list()) return Use::failed;
            // The list scrolls: down until the chip is seen.
            for (int notch = 0; notch < 60; ++notch) {
                const auto now = editor.qa_json("map");
                const auto at = now ? probe(*now, chip) : std::nullopt;
                if (at && at->w > 0 && at->h > 0 && inside(*at, *body)) break;
                if (!editor.click("Korvane", body->cx(), body->cy(), 5)) return Use::failed;
            }
            if (!e2e::click_probe(editor, chip) || !editor.xdotool({"key", key})) return Use::failed;
            close_tops(editor);
            return used_if(editor.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", key}));
        });
    }
}

// The file's tile in the media drawer: its menu's adders (an item that is off leaves the menu open),
// then the tile dragged onto the stage, onto each row and below the rows.
void tile_ways(testsupport::EditorWindow& editor, MediaWays& ways, const std::string& asset) {
    const std::string tile = "asset-" + asset;
    const auto show_tile = [&] {
        close_tops(editor);
        const auto now = editor.qa_json("map");
        if (!(now && probe(*now, "media-drawer")) && !e2e::click_probe(editor, "rail-media"))
            return std::optional<Box>();
        return e2e::settled_probe(editor, tile);
    };
    const auto open_menu = [&]() -> std::optional<core::JsonValue> {
        const auto b = show_tile();
        if (!b || !editor.click("Korvane", b->cx(), b->cy(), 3)) return std::nullopt;
        return editor.wait_for("map", [](const core::JsonValue& m) { return probe(m, "context-menu").has_value(); });
    };
    const auto menu = open_menu();
    ASSERT_TRUE(menu) << "the tile opens no menu";
    const auto items = ways.adders(*menu, *probe(*menu, "context-menu"));
    close_tops(editor);
    for (const auto& [name, box] : items)
        ways.run("the tile's menu " + name, [&, item = name] {
            if (!open_menu() || !e2e::click_probe(editor, item)) return Use::failed;
            const auto after = editor.qa_json("map");
            if (!after || !probe(*after, "context-menu")) return Use::used;
            return editor.xdotool({"key", "Escape"}) ? Use::refused : Use::failed;
        });

    const auto tile_box = show_tile();
    ASSERT_TRUE(tile_box) << "no tile for " << asset;
    const auto map = editor.qa_json("map");
    const auto state = editor.qa_json("state");
    ASSERT_TRUE(map && state);
    const auto stage = probe(*map, "stage");
    const auto timeline = probe(*map, "timeline");
    ASSERT_TRUE(stage && timeline);
    ways.run("the tile dropped on the stage",
             [&] { return used_if(drag(editor, *tile_box, stage->cx(), stage->cy())); });
    // Just after the start of the lanes: a drop places at the pointer, which is the start there.
    const double lane_x = number(member(*state, "timeX0")) + 3;
    double below = 0;
    for (const auto& [name, box] : probes(*map)) {
        if (!name.starts_with("track-name-")) continue;
        below = std::max(below, box.y + box.h);
        ways.run(
            "the tile dropped on the row of " + name,
            [&, y = box.cy()] { return used_if(show_tile() && drag(editor, *tile_box, lane_x, y)); }, true);
    }
    ASSERT_GT(below, 0.0) << "no timeline rows in the map";
    if (below + 24 < timeline->y + timeline->h)
        ways.run(
            "the tile dropped below the rows",
            [&] { return used_if(show_tile() && drag(editor, *tile_box, lane_x, below + 24)); }, true);
}

TEST(MediaWaysInE2E, EveryWayInPutsAVideoOrAPhotoWhereTheImportPutsIt) {
    const fs::path folder = testsupport::own_test_folder("media_ways_in_e2e");
    const fs::path files = folder / "files";
    fs::create_directories(files);
    const std::vector<Media> media = {
        {"shot", core::AssetKind::Video, testsupport::video_file({.width = 320, .height = 240, .seconds = 3.0}), 3.0,
         320, 240},
        {"photo", core::AssetKind::Image,
         testsupport::make_media("photo-640x480.png",
                                 {"-f", "lavfi", "-i", "testsrc2=size=640x480", "-frames:v", "1", "-update", "1"}),
         5.0, 640, 480},
    };
    const fs::path answer = folder / "answer.txt", asked = folder / "asked";
    auto launch = e2e::fixture_launch(media_project(folder, media));
    launch.env.emplace_back("PATH", path_with_chooser(folder, answer, asked));
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    const auto baseline =
        editor.wait_for("project", [](const core::JsonValue& p) { return object_of(p, "assets").size() == 2; });
    ASSERT_TRUE(baseline);
    MediaWays ways(editor, *baseline, asked);

    const auto first = editor.qa_json("map");
    ASSERT_TRUE(first);
    std::vector<std::string> rails;
    for (const auto& [name, box] : probes(*first))
        if (name.starts_with("rail-")) rails.push_back(name);
    ASSERT_FALSE(rails.empty()) << "no rail in the map";

    for (const Media& m : media) {
        std::ofstream(answer) << m.file.string() << "\n";
        ways.try_file(m);
        ASSERT_TRUE(e2e::click_probe(editor, "rail-media"));
        ASSERT_TRUE(e2e::settled_probe(editor, "media-drawer"));
        // The import first: what every other way in is held to.
        ways.run("the import", [&] { return used_if(e2e::click_probe(editor, "import")); });
        ways.tried("import");
        drawer_ways(editor, ways, rails);
        // The stage's own adders (the empty stage's import).
        if (const auto map = editor.qa_json("map"); map && probe(*map, "stage"))
            for (const auto& [name, box] : ways.adders(*map, *probe(*map, "stage")))
                ways.run(
                    "the stage's " + name,
                    [&, item = name] {
                        close_tops(editor);
                        return used_if(e2e::click_probe(editor, item));
                    },
                    false, ways.names_file(name));
        menu_ways(editor, ways);
        shortcut_ways(editor, ways);
        tile_ways(editor, ways, m.id);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }

    std::string walked;
    for (const std::string& w : ways.walked()) walked += "\n  " + w;
    std::printf("ways in walked:%s\n", walked.c_str());
}

}  // namespace
}  // namespace media_ways_in_e2e_test
