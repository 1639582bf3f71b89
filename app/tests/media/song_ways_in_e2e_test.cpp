// The real editor under a private X server: a song put on the timeline by any way the window has
// ends with the video and fades, as the import puts it. The ways in are found from the window: the
// controls whose names say they add or insert, in every drawer the rail opens, that name the song or
// sit in a drawer that lists music; every such item of the song tile's menu, and the tile dragged onto the stage, onto
// each timeline row and below the rows. The file windows are answered by a stand-in `zenity` with the song (its folder
// for a folder window).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

namespace song_ways_in_e2e_test {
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

constexpr double kVideoSeconds = 4.0;
constexpr double kSongSeconds = 12.0;

// 4 s of video on the main track and a 12 s song in the media, not yet on the timeline.
fs::path song_project(const fs::path& folder, const fs::path& song) {
    using namespace opstest;
    core::Project p = empty_project();
    p.name = "Songs";
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio)};
    core::Asset video = asset("clip", AssetKind::Video, kVideoSeconds, false, "clip.mp4");
    video.width = 320;
    video.height = 240;
    video.src = testsupport::video_file({.seconds = kVideoSeconds}).string();
    p.assets.emplace(video.id, video);
    core::Asset music = asset("song", AssetKind::Audio, kSongSeconds, true, song.filename().string());
    music.src = song.string();
    p.assets.emplace(music.id, music);
    put(p, opstest::media("c1", "v1", 0.0, kVideoSeconds, "clip"));
    const fs::path path = folder / "songs.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// A `zenity` that answers a folder window with the song's folder and any other with the song.
std::string path_with_song_chooser(const fs::path& folder, const fs::path& song) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "zenity") << "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = --directory ] && { printf '%s\\n' '"
                                  << song.parent_path().string() << "'; exit 0; }; done\nprintf '%s\\n' '"
                                  << song.string() << "'\n";
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
}

class SongWays {
public:
    SongWays(testsupport::EditorWindow& editor, core::JsonValue baseline)
        : editor_(editor), baseline_(std::move(baseline)) {}

    // Runs one way in: `act` must change the project. A song's new clip is held to the import's
    // placing; then everything it did is taken back.
    void run(const std::string& what, const std::function<Use()>& act) {
        SCOPED_TRACE(what);
        const Use used = act();
        ASSERT_NE(used, Use::failed) << "could not use it";
        if (used == Use::refused) return;
        walked_.push_back(what);
        const auto changed = editor_.wait_for("project", [&](const core::JsonValue& p) { return differs(p); });
        ASSERT_TRUE(changed) << "it changed nothing in the project";
        for (const auto& [id, clip] : object_of(*changed, "clips")) {
            if (object_of(baseline_, "clips").find(id)) continue;
            const core::JsonValue* asset = object_of(*changed, "assets").find(text(member(clip, "assetId")));
            if (!asset || text(member(*asset, "kind")) != "audio") continue;
            ++songs_placed_;
            const double end = number(member(clip, "start")) + number(member(clip, "duration"));
            EXPECT_NEAR(end, kVideoSeconds, 0.5 / 30) << "the song does not end with the video";
            EXPECT_GT(number(member(clip, "fadeIn")), 0.0) << "the song does not fade in";
            EXPECT_GT(number(member(clip, "fadeOut")), 0.0) << "the song does not fade out";
        }
        take_back();
    }

    // The adders of `within` not met before that are a song's: those that name a song of the project,
    // and, in a box of a song's own (a song's menu) or one that lists music (a probe with the word
    // "music" in it), those that name no media.
    std::vector<std::pair<std::string, Box>> song_adders(const core::JsonValue& map, const Box& within,
                                                         bool songs_own = false) {
        std::vector<std::pair<std::string, Box>> in_box;
        bool lists_music = songs_own;
        for (auto& [name, box] : probes(map)) {
            if (!inside(box, within)) continue;
            lists_music = lists_music || has_word(name, "music");
            if (has_word(name, "add") || has_word(name, "insert")) in_box.emplace_back(name, box);
        }
        std::vector<std::pair<std::string, Box>> out;
        for (auto& [name, box] : in_box) {
            std::optional<bool> names_song;
            for (const auto& [id, a] : object_of(baseline_, "assets"))
                if (name.find(id) != std::string::npos)
                    names_song = names_song.value_or(false) || text(member(a, "kind")) == "audio";
            if (!names_song.value_or(lists_music)) continue;
            if (seen_.insert(name).second) out.emplace_back(name, box);
        }
        return out;
    }

    [[nodiscard]] int songs_placed() const { return songs_placed_; }
    [[nodiscard]] const std::vector<std::string>& walked() const { return walked_; }

private:
    // Whether the project has other clips or media than it started with (a clip put over another one
    // takes its place).
    bool differs(const core::JsonValue& p) const {
        const auto keys = [](const core::JsonObject& o) {
            std::set<std::string> out;
            for (const auto& [k, v] : o) out.insert(k);
            return out;
        };
        return keys(object_of(p, "clips")) != keys(object_of(baseline_, "clips")) ||
               keys(object_of(p, "assets")) != keys(object_of(baseline_, "assets"));
    }

    // Undo, as often as it takes, until the project is as it was.
    void take_back() {
        for (int step = 0; step < 4; ++step) {
            ASSERT_TRUE(
                editor_.xdotool({"search", "--sync", "--name", "^Korvane$", "key", "--window", "%1", "ctrl+z"}));
            if (editor_.wait_for(
                    "project", [&](const core::JsonValue& p) { return !differs(p); }, std::chrono::seconds(5)))
                return;
        }
        FAIL() << "Undo did not take it back";
    }

    testsupport::EditorWindow& editor_;
    core::JsonValue baseline_;
    std::set<std::string> seen_;
    std::vector<std::string> walked_;
    int songs_placed_ = 0;
};

TEST(SongWaysInE2E, EveryWayInPutsTheSongUnderTheVideoAsTheImportDoes) {
    const fs::path folder = testsupport::own_test_folder("song_ways_in_e2e");
    const fs::path songs = folder / "songs";
    fs::create_directories(songs);
    const fs::path song = songs / "Summer song.wav";
    fs::copy_file(testsupport::tone_file(kSongSeconds), song, fs::copy_options::overwrite_existing);
    auto launch = e2e::fixture_launch(song_project(folder, song));
    launch.env.emplace_back("PATH", path_with_song_chooser(folder, song));
    testsupport::EditorWindow editor(launch);
    if (editor.no_display()) GTEST_SKIP() << editor.failure();
    ASSERT_TRUE(editor.ready()) << editor.failure();
    ASSERT_TRUE(e2e::fitted_clip_bar(editor, "c1"));
    const auto baseline = editor.qa_json("project");
    ASSERT_TRUE(baseline);
    SongWays ways(editor, *baseline);

    const auto first = editor.qa_json("map");
    ASSERT_TRUE(first);
    std::vector<std::string> rails;
    for (const auto& [name, box] : probes(*first))
        if (name.starts_with("rail-")) rails.push_back(name);
    ASSERT_FALSE(rails.empty()) << "no rail in the map";
    for (const std::string& rail : rails) {
        SCOPED_TRACE(rail);
        ASSERT_TRUE(e2e::click_probe(editor, rail));
        const std::string drawer = rail.substr(5) + "-drawer";
        const auto shown = e2e::settled_probe(editor, drawer);
        if (!shown) continue;  // a rail button that opens no drawer
        const auto map = editor.qa_json("map");
        ASSERT_TRUE(map);
        for (const auto& [name, box] : ways.song_adders(*map, *shown))
            ways.run("the drawer's " + name, [&, item = name] {
                // The way in before may have left another drawer open.
                const auto now = editor.qa_json("map");
                if (!(now && probe(*now, drawer)) && !e2e::click_probe(editor, rail)) return Use::failed;
                return used_if(e2e::settled_probe(editor, drawer) && e2e::click_probe(editor, item));
            });
    }

    // The song's tile in the media drawer: its menu's adders, then dragged onto each place that takes it.
    ASSERT_TRUE(e2e::click_probe(editor, "rail-media"));
    const std::string tile = "asset-song";
    const auto tile_box = e2e::settled_probe(editor, tile);
    ASSERT_TRUE(tile_box) << "no tile for the song";
    const auto open_menu = [&]() -> std::optional<core::JsonValue> {
        const auto b = e2e::settled_probe(editor, tile);
        if (!b || !editor.click("Korvane", b->cx(), b->cy(), 3)) return std::nullopt;
        return editor.wait_for("map", [](const core::JsonValue& m) { return probe(m, "context-menu").has_value(); });
    };
    const auto menu = open_menu();
    ASSERT_TRUE(menu) << "the song's tile opens no menu";
    const auto menu_box = probe(*menu, "context-menu");
    ASSERT_TRUE(menu_box);
    const std::vector<std::pair<std::string, Box>> menu_adders = ways.song_adders(*menu, *menu_box, true);
    ASSERT_TRUE(editor.xdotool({"key", "Escape"}));
    for (const auto& [name, box] : menu_adders)
        ways.run("the tile's menu " + name, [&, item = name] {
            if (!open_menu() || !e2e::click_probe(editor, item)) return Use::failed;
            // An item that is off leaves the menu open.
            const auto after = editor.qa_json("map");
            if (!after || !probe(*after, "context-menu")) return Use::used;
            return editor.xdotool({"key", "Escape"}) ? Use::refused : Use::failed;
        });

    const auto map = editor.qa_json("map");
    ASSERT_TRUE(map);
    const auto stage = probe(*map, "stage");
    ASSERT_TRUE(stage);
    ways.run("the tile dropped on the stage",
             [&] { return used_if(drag(editor, *tile_box, stage->cx(), stage->cy())); });
    const auto state = editor.qa_json("state");
    const auto timeline = probe(*map, "timeline");
    ASSERT_TRUE(state && timeline);
    // Just after the start of the lanes, on each row by its name's height, and below the last row.
    const double lane_x = number(member(*state, "timeX0")) + 3;
    double below = 0;
    for (const auto& [name, box] : probes(*map)) {
        if (!name.starts_with("track-name-")) continue;
        below = std::max(below, box.y + box.h);
        ways.run("the tile dropped on the row of " + name,
                 [&, y = box.cy()] { return used_if(drag(editor, *tile_box, lane_x, y)); });
    }
    ASSERT_GT(below, 0.0) << "no timeline rows in the map";
    if (below + 24 < timeline->y + timeline->h)
        ways.run("the tile dropped below the rows",
                 [&] { return used_if(drag(editor, *tile_box, lane_x, below + 24)); });

    std::string walked;
    for (const std::string& w : ways.walked()) walked += "\n  " + w;
    std::printf("ways in walked:%s\n", walked.c_str());
    EXPECT_GT(ways.songs_placed(), 0) << "no way in put the song on the timeline";
}

}  // namespace
}  // namespace song_ways_in_e2e_test
