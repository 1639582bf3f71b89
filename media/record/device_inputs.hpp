#pragma once
// Screen and camera recording read their inputs through FFmpeg's device library, which brings some
// fifty further libraries (the filters, speech voices, device and sound layers) into the process.
// It is opened when a recording first asks for its devices (device_inputs), not linked and not by
// FFmpeg's one-time set-up: Home and a project's first picture, which record nothing, carry none of them.
#include <expected>
#include <string>

extern "C" {
struct AVInputFormat;
struct AVDictionary;
struct AVDeviceInfoList;
}

namespace media {

// The device library's functions the recorders call; its input formats (x11grab, video4linux2,
// pulse, lavfi) are found by av_find_input_format once it is open.
struct DeviceInputs {
    std::string library;  // as the loader resolved it
    int (*list_input_sources)(const AVInputFormat*, const char*, AVDictionary*, AVDeviceInfoList**) = nullptr;
    void (*free_list_devices)(AVDeviceInfoList**) = nullptr;
};

// The process's device library, opened and its inputs registered on the first call, after
// ffmpeg_init_once; every input format a recorder looks up needs this first. The error is a sentence for
// the person.
[[nodiscard]] std::expected<const DeviceInputs*, std::string> device_inputs();

// device_inputs' step: opens the process's device library and registers its inputs on the first call
// (callers arriving meanwhile wait); the same answer after.
const std::expected<DeviceInputs, std::string>& register_device_inputs();

// Opens the library at `path` (a name the loader searches for, or a file) and registers its inputs.
[[nodiscard]] std::expected<DeviceInputs, std::string> open_device_inputs(const std::string& path);

// The name of the device library that FFmpeg's headers here were made for.
[[nodiscard]] std::string device_library_name();

}  // namespace media
