#pragma once
// KORVANE_WINDOW_SHOTS=<folder> keeps a picture of the main window at the moments a window test
// names, as <folder>/<name>.png, to be looked at (the tests check what they check without it).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/image.hpp"
#include "gui/png.hpp"
#include "tests/support/editor_window.hpp"

namespace e2e {

inline void keep_window_shot(testsupport::EditorWindow& editor, const std::string& name, int width, int height) {
    const char* folder = std::getenv("KORVANE_WINDOW_SHOTS");
    if (folder == nullptr || *folder == '\0') return;
    const auto origin = editor.window_origin("Korvane");
    const auto shot = editor.screenshot();
    if (!origin || !shot) return;
    gui::BgraImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.bytes.assign(image.width * image.height * 4u, 255);
    for (int y = 0; y < height && origin->second + y < shot->height; ++y)
        for (int x = 0; x < width && origin->first + x < shot->width; ++x) {
            const std::size_t from =
                (static_cast<std::size_t>(origin->second + y) * static_cast<std::size_t>(shot->width) +
                 static_cast<std::size_t>(origin->first + x)) *
                4;
            const std::size_t to = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) image.bytes[to + c] = shot->bgra[from + c];
        }
    std::filesystem::create_directories(folder);
    (void)gui::write_png(image, std::filesystem::path(folder) / (name + ".png"));
}

}  // namespace e2e
