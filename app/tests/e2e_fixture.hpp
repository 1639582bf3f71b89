#pragma once
// What the end-to-end tests of the real editor share: a small project file with ffmpeg-made media
// in the test's own folder, readers of the QA port's JSON replies, clicks on probes and pictures of them.
//
// The project (30 fps, magnet off): video track "v1" with "c1" (0-2 s, linked to its sound "s1" on
// "a1") and "c2" (3-5 s) with a gap between them; audio track "a2" with a sine tone "m1" (0-3 s).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "core/json.hpp"
#include "core/project.hpp"
#include "core/tests/ops_support.hpp"
#include "gui/image.hpp"
#include "gui/png.hpp"
#include "gui/test_images.hpp"
#include "tests/support/editor_window.hpp"
#include "tests/support/media_fixtures.hpp"

namespace e2e {

inline std::filesystem::path fixture_project(const std::filesystem::path& folder) {
    using namespace opstest;
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.name = "Fixture run";
    p.tracks = {track("v1", TrackKind::Video), track("a1", TrackKind::Audio), track("a2", TrackKind::Audio)};
    const auto add = [&](const std::string& id, AssetKind kind, double seconds, bool sound,
                         const std::filesystem::path& file) {
        core::Asset a = asset(id, kind, seconds, sound, file.filename().string());
        if (kind == AssetKind::Video) {
            a.width = 320;
            a.height = 240;
        }
        a.src = file.string();
        p.assets.emplace(id, a);
    };
    add("va", AssetKind::Video, 2.0, true, testsupport::video_file({.seconds = 2.0, .audio = true}));
    add("vb", AssetKind::Video, 3.0, false, testsupport::video_file({.seconds = 3.0}));
    add("tone", AssetKind::Audio, 3.0, true, testsupport::tone_file(3.0));
    core::MediaClip c1 = opstest::media("c1", "v1", 0.0, 2.0, "va");
    c1.link_id = "L1";
    c1.audio_muted = true;
    core::MediaClip s1 = opstest::media("s1", "a1", 0.0, 2.0, "va");
    s1.link_id = "L1";
    put(p, c1);
    put(p, s1);
    put(p, opstest::media("c2", "v1", 3.0, 2.0, "vb"));
    put(p, opstest::media("m1", "a2", 0.0, 3.0, "tone"));
    const auto path = folder / "fixture.korvane";
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// The fixture project with words heard in the sound of its first clip (what the post writer and the
// other tools that read the words need).
inline std::filesystem::path fixture_project_with_words(const std::filesystem::path& folder) {
    const auto path = fixture_project(folder);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = core::json_from_str(text.str());
    if (!doc || !doc->is_object()) return path;
    core::JsonObject transcripts;
    transcripts.set("va", *core::json_from_str(R"({"words":[{"text":"we","start":0.1,"end":0.4},)"
                                               R"({"text":"built","start":0.5,"end":0.9},)"
                                               R"({"text":"a","start":1.0,"end":1.1},)"
                                               R"({"text":"boat","start":1.2,"end":1.6}]})"));
    doc->if_object()->set("transcripts", core::JsonValue(std::move(transcripts)));
    std::ofstream(path) << core::json_to_string(*doc);
    return path;
}

// A project with one clip "c1" on track "v1" playing `seconds` of the video `source` (named by its
// file name, with sound when `sound`), written as `folder`/`file`.
inline std::filesystem::path one_clip_project(const std::filesystem::path& folder, const std::string& file,
                                              const std::filesystem::path& source, double seconds, int width,
                                              int height, bool sound = false) {
    using namespace opstest;
    std::filesystem::create_directories(folder);
    core::Project p = empty_project();
    p.id = std::filesystem::path(file).stem().string();
    p.name = "One clip";
    p.tracks = {track("v1", TrackKind::Video)};
    core::Asset a = opstest::asset("v", AssetKind::Video, seconds, sound, source.filename().string());
    a.src = source.string();
    a.width = width;
    a.height = height;
    p.assets.emplace("v", a);
    put(p, opstest::media("c1", "v1", 0.0, seconds));
    const auto path = folder / file;
    std::ofstream(path) << core::project_to_json(p);
    return path;
}

// The same with a 2 s ffmpeg-made video of that size.
inline std::filesystem::path one_clip_project(const std::filesystem::path& folder, const std::string& file, int width,
                                              int height) {
    return one_clip_project(folder, file, testsupport::video_file({.width = width, .height = height, .seconds = 2.0}),
                            2.0, width, height);
}

inline const core::JsonValue* member(const core::JsonValue& v, std::string_view key) {
    return v.is_object() ? v.as_object().find(key) : nullptr;
}
inline double number(const core::JsonValue* v) { return v && v->is_number() ? v->as_double() : std::nan(""); }
inline std::string text(const core::JsonValue* v) { return v && v->is_string() ? v->as_string() : std::string(); }

// A clip of the QA "project" reply by id; null when it is not there.
inline const core::JsonValue* clip_of(const core::JsonValue& project, std::string_view id) {
    const core::JsonValue* clips = member(project, "clips");
    return clips ? member(*clips, id) : nullptr;
}

// Where each clip of the fixture project lies, start and length: what a stray key would change.
inline std::string fixture_timing(const core::JsonValue& project) {
    std::string out;
    for (const char* id : {"c1", "s1", "c2", "m1"}) {
        const core::JsonValue* c = clip_of(project, id);
        if (!c) return "no " + std::string(id);
        out += std::string(id) + " " + std::to_string(number(member(*c, "start"))) + "+" +
               std::to_string(number(member(*c, "duration"))) + "; ";
    }
    return out;
}

// A probe's window bounds (x, y, width, height) from the QA "map" reply.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] int cx() const { return static_cast<int>(x + w / 2); }
    [[nodiscard]] int cy() const { return static_cast<int>(y + h / 2); }
};
inline std::optional<Box> probe(const core::JsonValue& map, std::string_view name) {
    const core::JsonValue* items = member(map, "items");
    const core::JsonValue* b = items ? member(*items, name) : nullptr;
    if (!b || !b->is_array() || b->as_array().size() < 4) return std::nullopt;
    const auto& a = b->as_array();
    return Box{a[0].as_double(), a[1].as_double(), a[2].as_double(), a[3].as_double()};
}

// A stand-in `zenity` in `folder`/bin that answers every file window with `answer`; the PATH value
// that puts it first.
inline std::string path_with_chooser(const std::filesystem::path& folder, const std::filesystem::path& answer) {
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "zenity") << "#!/bin/sh\nprintf '%s\\n' '" << answer.string() << "'\n";
    std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
}

// A probe's box once two map replies in a row agree on it: a box read while a panel still opens or
// the layout still follows the last input would send a click elsewhere. None when it never settled.
inline std::optional<Box> settled_probe(testsupport::EditorWindow& editor, std::string_view name) {
    std::optional<Box> last;
    std::optional<Box> settled;
    (void)editor.wait_for("map", [&](const core::JsonValue& m) {
        const std::optional<Box> now = probe(m, name);
        if (now && last && now->x == last->x && now->y == last->y && now->w == last->w && now->h == last->h) {
            settled = now;
            return true;
        }
        last = now;
        return false;
    });
    return settled;
}

// Waits until the timeline has fitted the project it opened with (its bars then stay where they are)
// and gives a clip bar's settled box.
inline std::optional<Box> fitted_clip_bar(testsupport::EditorWindow& editor, std::string_view clip_id) {
    const auto fitted = editor.wait_for("state", [](const core::JsonValue& s) {
        const core::JsonValue* f = member(s, "timelineFitting");
        return f && f->is_bool() && !f->as_bool();
    });
    if (!fitted) return std::nullopt;
    return settled_probe(editor, "clip-" + std::string(clip_id));
}

// Clicks the middle of a probe of the main window once the QA map has it settled; false when it never came.
inline bool click_probe(testsupport::EditorWindow& editor, std::string_view name) {
    const std::optional<Box> b = settled_probe(editor, name);
    return b && editor.click("Korvane", b->cx(), b->cy());
}

// Clicks a probe and waits until `done` holds for the QA `command` reply. A heavily loaded machine
// has now and then let such a click change nothing; then the probe is read afresh and clicked once
// more, and stderr says what the editor showed the first time, so a fault that loses every click
// still fails and one lost click leaves its trace.
inline std::optional<core::JsonValue> click_until(testsupport::EditorWindow& editor, std::string_view name,
                                                  std::string_view command,
                                                  const std::function<bool(const core::JsonValue&)>& done) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<Box> settled = settled_probe(editor, name);
        if (!settled) return std::nullopt;
        const Box b = *settled;
        if (!editor.click("Korvane", b.cx(), b.cy())) return std::nullopt;
        if (auto v = editor.wait_for(command, done, attempt == 0 ? std::chrono::seconds(12) : std::chrono::seconds(20)))
            return v;
        if (!editor.running()) return std::nullopt;
        const auto state = editor.qa("state");
        std::fprintf(stderr, "the click on %.*s at (%d, %d) changed nothing in 12 s; state then: %.600s\n",
                     static_cast<int>(name.size()), name.data(), b.cx(), b.cy(),
                     state ? state->c_str() : "(no answer)");
    }
    return std::nullopt;
}

// The screen's pixels under one probe of the main window, as the QA map places it now.
inline std::optional<gui::BgraImage> probe_picture(testsupport::EditorWindow& editor, std::string_view name) {
    const auto map = editor.qa_json("map");
    const auto box = map ? probe(*map, name) : std::nullopt;
    const auto origin = editor.window_origin("Korvane");
    const auto shot = editor.screenshot();
    if (!box || !origin || !shot) return std::nullopt;
    gui::BgraImage crop;
    crop.width = static_cast<std::uint32_t>(box->w);
    crop.height = static_cast<std::uint32_t>(box->h);
    for (std::uint32_t y = 0; y < crop.height; ++y) {
        const auto row =
            static_cast<std::size_t>((origin->second + static_cast<int>(box->y) + static_cast<int>(y)) * shot->width +
                                     origin->first + static_cast<int>(box->x)) *
            4;
        crop.bytes.insert(crop.bytes.end(), shot->bgra.begin() + static_cast<std::ptrdiff_t>(row),
                          shot->bgra.begin() + static_cast<std::ptrdiff_t>(row + crop.width * 4));
    }
    return crop;
}

// The picture `read` gives once it has stopped changing (the same on every read, each after the
// program drew a frame, for half a second); none when it never settles within 20 s. New references
// are taken from it.
inline std::optional<gui::BgraImage> settled_picture(testsupport::EditorWindow& editor,
                                                     const std::function<std::optional<gui::BgraImage>()>& read) {
    std::optional<gui::BgraImage> last;
    auto same_since = std::chrono::steady_clock::now();
    const bool settled = editor.wait_until(
        [&] {
            (void)editor.sync_input();
            std::optional<gui::BgraImage> now = read();
            const auto at = std::chrono::steady_clock::now();
            if (!now || !last || now->width != last->width || now->bytes != last->bytes) {
                last = std::move(now);
                same_since = at;
                return false;
            }
            return at - same_since >= std::chrono::milliseconds(500);
        },
        std::chrono::seconds(20));
    return settled ? last : std::nullopt;
}

// Waits (up to 20 s) until the pixels under a probe match the reference tests/golden/<name>.png;
// KORVANE_UPDATE_REFERENCE=1 writes the reference from the settled picture. Empty when they match, else
// the last difference, with the last picture left in the test's temporary folder.
inline std::string probe_against_reference(testsupport::EditorWindow& editor, std::string_view probe_name,
                                           const std::string& name) {
    const std::filesystem::path reference = std::filesystem::path(APP_TEST_DATA_DIR) / (name + ".png");
    if (std::getenv("KORVANE_UPDATE_REFERENCE")) {
        const auto crop = settled_picture(editor, [&] { return probe_picture(editor, probe_name); });
        if (!crop || !gui::write_png(*crop, reference)) return "the reference could not be written";
    }
    std::string last = "no picture";
    const bool matched = editor.wait_until(
        [&] {
            const auto crop = probe_picture(editor, probe_name);
            if (!crop) return false;
            const auto verdict = gui::images_match(*crop, reference, 12, 0.01);
            if (verdict) return true;
            last = verdict.error();
            (void)gui::write_png(*crop, std::filesystem::path(testing::TempDir()) / (name + "_actual.png"));
            return false;
        },
        std::chrono::seconds(20));
    return matched ? std::string() : last;
}

// The editor on the fixture project, opened in the editor at a fixed window size.
inline testsupport::EditorLaunch fixture_launch(const std::filesystem::path& project) {
    return {.program = KORVANE_EXE, .args = {project.string()}, .env = {{"VEXEL_WINDOW", "1600x900"}}};
}

}  // namespace e2e
