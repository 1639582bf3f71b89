#include "media/record/device_inputs.hpp"

extern "C" {
#include <libavdevice/version_major.h>
}

#include <dlfcn.h>
#include <link.h>

#include "media/ffmpeg.hpp"

namespace media {

std::string device_library_name() { return "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR); }

std::expected<DeviceInputs, std::string> open_device_inputs(const std::string& path) {
    ffmpeg_init_once();
    const auto cannot = [](const std::string& why) {
        return std::unexpected("Recording can't start: FFmpeg's device library could not be opened (" + why + ").");
    };
    // Local: its symbols serve only the pointers taken here. Kept open for the life of the process,
    // as its inputs are then registered with libavformat.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return cannot(why ? why : path);
    }
    DeviceInputs d;
    d.library = path;
    if (link_map* map = nullptr; ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        d.library = map->l_name;
    auto register_all = reinterpret_cast<void (*)()>(::dlsym(handle, "avdevice_register_all"));
    d.list_input_sources =
        reinterpret_cast<decltype(d.list_input_sources)>(::dlsym(handle, "avdevice_list_input_sources"));
    d.free_list_devices =
        reinterpret_cast<decltype(d.free_list_devices)>(::dlsym(handle, "avdevice_free_list_devices"));
    if (register_all == nullptr || d.list_input_sources == nullptr || d.free_list_devices == nullptr) {
        ::dlclose(handle);
        return cannot(d.library + " is not a usable version");
    }
    register_all();
    return d;
}

std::expected<const DeviceInputs*, std::string> device_inputs() {
    static const std::expected<DeviceInputs, std::string> opened = open_device_inputs(device_library_name());
    if (!opened) return std::unexpected(opened.error());
    return &*opened;
}

}  // namespace media
