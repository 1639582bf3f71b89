#pragma once
// The main window on the headless back end: a root view with a private project store, drawn by its
// real render, with probes on and the embedded fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/kit_fixture.hpp"
#include "app/tests/shell_support.hpp"
#include "app/ui/main_window.hpp"
#include "gui/view.hpp"
#include "tests/support/media_fixtures.hpp"
#include "app/vexel/view/file_windows.hpp"
#include "gui/app.hpp"
#include "app/tests/view_entity.hpp"
#include "core/project.hpp"

namespace app {
struct Vexel;
}  // namespace app

namespace frame_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline constexpr const char* frame_now = "2026-03-06T12:00:00.000Z";

// A project with one medium, so it counts as worth saving.
inline core::Project project_with_media(std::string name = "Trip") {
    core::Project p = core::new_project(std::move(name));
    core::Asset a;
    a.id = "clipA";
    a.name = "a.mp4";
    a.src = "local:a.mp4";
    p.assets.emplace(a.id, a);
    return p;
}

// A 7.6 s video ("c1") on the main track and a song of the person's own ("m1") on "Audio 1".
inline core::Project project_with_song() {
    core::Project p = core::new_project("Trip");
    core::Asset video;
    video.id = "vid";
    video.name = "a.mp4";
    video.src = "local:a.mp4";
    video.kind = core::AssetKind::Video;
    video.duration = 20.0;
    core::Asset song = video;
    song.id = "song";
    song.name = "song.mp3";
    song.src = "local:song.mp3";
    song.kind = core::AssetKind::Audio;
    song.duration = 7.6;
    p.assets.emplace(video.id, video);
    p.assets.emplace(song.id, song);
    const auto on_track = [&](std::string id, std::string_view track, std::string asset) {
        core::MediaClip c;
        c.id = std::move(id);
        for (const core::Track& t : p.tracks)
            if (t.name == track) c.track_id = t.id;
        c.start = 0.0;
        c.duration = 7.6;
        c.asset_id = std::move(asset);
        p.clips.insert_or_assign(c.id, core::Clip(c));
    };
    on_track("c1", "Video 1", "vid");
    on_track("m1", "Audio 1", "song");
    return p;
}

// project_with_song on real files: a 20 s talking video and the 7.6 s song, so the tools that need
// the file (the Volume tool's chips, Make captions) show what they show a person.
inline core::Project song_with_files() {
    core::Project p = project_with_song();
    core::Asset& video = p.assets.at("vid");
    video.src = testsupport::video_file({.seconds = 20.0, .audio = true}).string();
    video.has_audio = true;
    video.width = 320;
    video.height = 240;
    core::Asset& song = p.assets.at("song");
    song.src = testsupport::tone_file(7.6).string();
    song.has_audio = true;
    return p;
}

struct MainFrame {
    kittest::KitApp kit;
    shell_test::TempDir dir;
    fs::path store_dir = dir.path / "Projects";
    gui::Entity<app::Vexel> view;

    // Home (`editor` false) or the editor with `project` open (main_frame_support.cpp, so that a test
    // of the window need not see the fakes or the states it sets).
    explicit MainFrame(gui::Size size, bool editor = false, core::Project project = project_with_media(),
                       std::shared_ptr<app::FileWindows> windows = nullptr, bool menu_bar = false);

    template <class F>
    void update(F&& f) {
        vexeltest::change_view(kit.t.app(), view, [&](app::Vexel& v) { f(v); });
        kit.t.run_until_parked();
    }
    const app::Vexel& vexel() { return vexeltest::read_view(kit.t.app(), view); }
    gui::Window& window() { return kit.t.main_window(); }

    std::optional<gui::Bounds> bounds(const std::string& id) { return window().bounds_of(id); }
    gui::Point centre(const std::string& id) {
        auto b = bounds(id);
        EXPECT_TRUE(b) << "no element " << id;
        return b ? gui::Point{b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2} : gui::Point{};
    }
    void click(const std::string& id) { kit.t.click(centre(id)); }
    bool probe(const std::string& name);  // main_frame_support.cpp
    void wait(gui::Duration d) {
        kit.t.advance_clock(d);
        kit.t.run_until_parked();
    }
    bool dispatch(const gui::Action& a) {
        const bool ran = gui::dispatch_action(window(), a);
        kit.t.run_until_parked();
        return ran;
    }

    std::vector<std::string> texts() {
        std::vector<std::string> out;
        collect(window().frame()->root(), out);
        return out;
    }
    bool shows(const std::string& s) {
        const auto all = texts();
        return std::find(all.begin(), all.end(), s) != all.end();
    }

private:
    static void collect(const gui::ElementNode& n, std::vector<std::string>& out) {
        if (n.kind == gui::NodeKind::Text) out.push_back(n.text);
        for (const auto& c : n.children) collect(*c, out);
    }
};

}  // namespace frame_test
