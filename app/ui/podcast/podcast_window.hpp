#pragma once
// The multi-camera podcast on screen: the podcast window (its bullet lines, the chosen files' rows and
// the project's video rows) and the stage's strip of camera tiles.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/ops/podcast_cut.hpp"
#include "gui/element.hpp"

namespace app {

struct Vexel;

inline constexpr std::string_view podcast_offer_tip =
    "Recorded one conversation with two or more cameras? Pick each camera's video: Korvane lines them up by "
    "their sound and cuts to whoever is talking.";

// Whether the files drawer offers the podcast: two or more videos with sound, and no template preview.
[[nodiscard]] bool podcast_offer_shown(const Vexel& v);

// One bullet line; `id` is its element id and probe name.
gui::Div podcast_bullet_line(std::size_t id, std::string_view text);
// The row of chosen file i: "Camera {i + 1}", the file's name and, while not busy, its remove button.
gui::Div podcast_file_row(const Vexel& v, std::size_t i, const std::filesystem::path& path, bool busy);
// The row of project video i: a click chooses it, or takes it out when chosen.
gui::Div podcast_asset_row(const Vexel& v, std::size_t i, std::string_view name, const std::filesystem::path& path);
// Camera tile i of the stage's strip.
gui::Div camera_tile(const Vexel& v, std::size_t i, std::optional<std::size_t> showing);

// The window with its scrim; nothing while it is closed.
gui::AnyElement render_podcast_window(const Vexel& v);
// The stage's "Cameras" strip (or its "Show" button once hidden); nothing with fewer than two cameras.
std::optional<gui::Div> render_camera_strip(const Vexel& v);

}  // namespace app
