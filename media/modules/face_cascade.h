#pragma once
// The face finder's module: OpenCV's cascade detector behind a C interface, built apart from the
// media library so that OpenCV and the libraries it names load only when faces are first searched.
#include <cstdint>

extern "C" {

// A cascade read from `path`, or null when it cannot be read.
void* korvane_face_cascade_open(const char* path);
// Searches the grey picture (one byte a pixel, rows without gaps) for faces of at least `min_side`
// pixels, the pyramid shrinking by `factor` a step. Writes up to `capacity` boxes as left, top,
// width, height and returns how many were found (more than `capacity` when they did not all fit),
// or -1 when the picture cannot be searched.
int korvane_face_cascade_detect(void* cascade, const std::uint8_t* pixels, int width, int height, int min_side,
                                double factor, std::int32_t* boxes, int capacity);
void korvane_face_cascade_close(void* cascade);
}

// The module's file name and the functions' names, as the media library opens them.
inline constexpr const char* kFaceCascadeModule = "korvane-faces.so";
