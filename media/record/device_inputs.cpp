/*
 * Loads FFmpeg's device library at run time, looks up the functions needed and registers its
 * inputs with libavformat. `device_inputs` first readies FFmpeg, then reads the one result that
 * `register_device_inputs` keeps for the whole process, and turns it into a pointer or an error
 * text.
 */
#include "media/record/device_inputs.hpp"

extern "C" {
#include <libavdevice/version_major.h>
}

#include <dlfcn.h>

#include "base/late_library.hpp"
#include "media/ffmpeg.hpp"

namespace media {

// The major version comes from the headers compiled against, so the library asked for has the
// matching binary interface.
std::string device_library_name() { return "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR); }

std::expected<DeviceInputs, std::string> open_device_inputs(const std::string& path) {
    const auto cannot = [](const std::string& why) {
        return std::unexpected("Recording can't start: FFmpeg's device library could not be opened (" + why + ").");
    };
    // Kept open for the life of the process, as its inputs are then registered with libavformat.
    auto library = base::open_late_library(path);
    if (!library) return cannot(library.error());
    DeviceInputs d;
    d.library = library->path;
    auto register_all = reinterpret_cast<void (*)()>(base::late_symbol(*library, "avdevice_register_all"));
    d.list_input_sources =
        reinterpret_cast<decltype(d.list_input_sources)>(base::late_symbol(*library, "avdevice_list_input_sources"));
    d.free_list_devices =
        reinterpret_cast<decltype(d.free_list_devices)>(base::late_symbol(*library, "avdevice_free_list_devices"));
    // Closing is possible here only because nothing is registered yet; after `register_all` runs,
    // libavformat holds pointers into the library.
    if (register_all == nullptr || d.list_input_sources == nullptr || d.free_list_devices == nullptr) {
        ::dlclose(library->handle);
        return cannot(d.library + " is not a usable version");
    }
    register_all();
    return d;
}

const std::expected<DeviceInputs, std::string>& register_device_inputs() {
    // Made on the first call, with other threads waiting for it. A failure is kept as well, so
    // later calls give the same error without trying again.
    static const std::expected<DeviceInputs, std::string> opened = open_device_inputs(device_library_name());
    return opened;
}

std::expected<const DeviceInputs*, std::string> device_inputs() {
    if (auto ready = ffmpeg_init_once(); !ready) return std::unexpected("Recording can't start: " + ready.error().text);
    const std::expected<DeviceInputs, std::string>& opened = register_device_inputs();
    if (!opened) return std::unexpected(opened.error());
    return &*opened;
}

}  // namespace media
